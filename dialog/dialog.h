#pragma once

// The console dialog shared by the calculator programs: fixed lines and prompts on standard output,
// one value at a time from standard input, results in one number format.

#include <cstdint>
#include <string>
#include <string_view>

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

// General notation with six significant digits and an exponent of at least three digits
// (two when PRINTF_EXPONENT_DIGITS starts with 0, 1 or 2).
std::string format_number(double value);

// Writes "Vysledek je: ", the formatted value and a line end, then flushes.
void write_result(double value);

// Asks for a radius and writes the area of the circle.
void run_circle_dialog();

// Asks for three edges and writes their product, twice.
void run_cuboid_dialog();

}  // namespace dialog
