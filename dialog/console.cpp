#include <array>

#include "dialog/console_redirect.h"
#include "dialog/dialog.h"
#include "dialog/number_format.h"
#include "dialog/output.h"
#include "dialog/reader.h"
#include "dialog/standard_streams.h"

namespace dialog {
namespace {

// Constant-initialised, so that starting a program runs no constructor of theirs. The input buffer
// is zero-initialised apart from the reader, so that it takes no room in the program file, and
// aligned to a page: an input opened for direct I/O (O_DIRECT) is read only into memory aligned to
// its block size, and the kernel copies any read fastest into a buffer aligned to a cache line at
// least (glibc's linker had placed it at 32 bytes, and long inputs took about 10 % longer there).
// In a section of its own, the buffer lies after all of the C library's zero-initialised data, which
// then shares the page of the initialised data, not one of its own past the buffer: a page fewer to
// touch at every start. GCC makes ".noinit" a section of zero-initialised data that Linux's linker
// scripts do not name, and so place after .bss; clang makes it one of initialised data, 128 KiB of
// zeros in the program file, and keeps the buffer in .bss.
#if defined(__ELF__) && !defined(__clang__)
#define INPUT_BUFFER_SECTION [[gnu::section(".noinit")]]
#else
#define INPUT_BUFFER_SECTION
#endif
constexpr std::size_t page_size = 4096;
static_assert(Reader::standard_buffer_size % page_size == 0, "a direct read asks for whole blocks");
constinit StandardInputSource standard_input_source;
constinit StandardOutputSink standard_output_sink;
INPUT_BUFFER_SECTION alignas(page_size) constinit std::array<char, Reader::standard_buffer_size> standard_input_bytes{};
constinit Reader standard_reader(standard_input_source, standard_input_bytes);
constinit Output standard_output(standard_output_sink);

// What the console operations use: the standard streams, or the streams of a ConsoleRedirect.
constinit Reader* current_reader = &standard_reader;
constinit Output* current_output = &standard_output;

}  // namespace

void write_line(std::string_view text) {
    current_output->write(text);
    current_output->write("\n");
    current_output->flush();
}

void write_prompt(std::string_view text) {
    current_output->write(text);
}

char read_choice() {
    current_output->flush();
    return current_reader->read_choice();
}

float read_real() {
    current_output->flush();
    return current_reader->read_real();
}

std::int32_t read_whole() {
    current_output->flush();
    return current_reader->read_whole();
}

void write_result(double value) {
    current_output->write("Vysledek je: ");
    write_line(format_number(value).view());
}

ConsoleRedirect::ConsoleRedirect(ByteSource& source, ByteSink& sink)
    : reader_(source), output_(sink), previous_reader_(current_reader), previous_output_(current_output) {
    current_reader = &*reader_;
    current_output = &output_;
}

ConsoleRedirect::~ConsoleRedirect() {
    output_.flush();
    current_reader = previous_reader_;
    current_output = previous_output_;
}

}  // namespace dialog
