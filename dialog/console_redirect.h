#pragma once

#include "dialog/byte_stream.h"
#include "dialog/output.h"
#include "dialog/reader.h"

namespace dialog {

// The in-process seam of the console, for the tests and the fuzzer: while it lives, the console
// operations read from and write to the given streams instead of the standard ones, with an input
// state of their own.
class ConsoleRedirect {
public:
    ConsoleRedirect(ByteSource& source, ByteSink& sink);
    ConsoleRedirect(const ConsoleRedirect&) = delete;
    ConsoleRedirect& operator=(const ConsoleRedirect&) = delete;
    ~ConsoleRedirect();

    [[nodiscard]] const Reader& reader() const { return *reader_; }

private:
    ReaderWithBuffer<> reader_;
    Output output_;
    Reader* previous_reader_;
    Output* previous_output_;
};

}  // namespace dialog
