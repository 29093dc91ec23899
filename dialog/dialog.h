#pragma once

// The console dialog shared by the calculator programs: fixed lines and prompts on standard output,
// one value at a time from standard input, results in one number format.
//
// Where each rule lives:
// - The reading rules: reader.cpp. Blanks are skipped and a value is collected there (a sign, digits,
//   a point, an exponent), the "incomplete number" rule is decided in Reader::read_number, and the
//   input state moves there alone. Which characters are blanks and digits: character_runs.h; how a run
//   of them is scanned a block at a time: character_runs.cpp.
// - Range and rounding of numbers of any length: decimal_number.cpp, which keeps the leading digits
//   and hands them to the build's converter of reals (real_conversion.h: fast_float or, where it
//   rounds correctly, the C library's strtof), and to std::from_chars (whole numbers).
// - The number format: number_format.cpp, where the C library's snprintf does all but the exponent's
//   width and PRINTF_EXPONENT_DIGITS is looked up.
// - Line and prompt output, and the flush before every read: console.cpp over output.cpp.
// - Bytes in and out of the process, and the bytes read past a value given back to a file:
//   standard_streams.cpp, over the platform's descriptors (descriptors.h), where an output whose
//   other end has closed (SIGPIPE) and a non-blocking descriptor are kept from ending the program.
// - The program end: each entry in programs/ returns 0. Nothing is left to flush then: every line is
//   flushed as it is written and every prompt by the read that follows it (console.cpp).
// - The dialogs: circle_dialog.cpp and cuboid_dialog.cpp.
// - Running all of this in-process, for the tests and the fuzzer: console_redirect.h.

#include <cstdint>
#include <string_view>

#include "dialog/number_format.h"

namespace dialog {

// Writes the text and a line end, then flushes standard output.
void write_line(std::string_view text);

// Writes the text with no line end; the next read flushes it.
void write_prompt(std::string_view text);

// Every read first flushes standard output, skips blanks and consumes only the characters of its value.
// Once a read has failed or met the end of input, every later read returns 0 without touching the input:
// each target starts as 0 and a read that does nothing leaves it so.
char read_choice();
float read_real();
std::int32_t read_whole();

// The number format: format_number, in number_format.h.

// Writes "Vysledek je: ", the formatted value and a line end, then flushes.
void write_result(double value);

// Asks for a radius and writes the area of the circle.
void run_circle_dialog();

// Asks for three edges and writes their product, twice.
void run_cuboid_dialog();

}  // namespace dialog
