#include "dialog/standard_streams.h"

#include <cerrno>
#include <csignal>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace dialog {
namespace {

constexpr int standard_input_descriptor = 0;
constexpr int standard_output_descriptor = 1;

#ifdef _WIN32
// The C runtime's descriptors apply text-mode translation, as stdio does.
long read_descriptor(int descriptor, char* buffer, std::size_t size) {
    return _read(descriptor, buffer, static_cast<unsigned>(size));
}
long write_descriptor(int descriptor, const char* bytes, std::size_t size) {
    return _write(descriptor, bytes, static_cast<unsigned>(size));
}
#else
long read_descriptor(int descriptor, char* buffer, std::size_t size) {
    return ::read(descriptor, buffer, size);
}
long write_descriptor(int descriptor, const char* bytes, std::size_t size) {
    return ::write(descriptor, bytes, size);
}
#endif

}  // namespace

std::size_t StandardInput::read_some(std::span<char> buffer) {
    for (;;) {
        const long count = read_descriptor(standard_input_descriptor, buffer.data(), buffer.size());
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            return 0;  // an input that cannot be read is treated as ended
        }
    }
}

void StandardOutput::write_all(std::span<const char> bytes) {
#ifdef SIGPIPE
    // A reader that has gone away must not end the program: the failed write is ignored like any other.
    if (!broken_pipe_ignored_) {
        static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
        broken_pipe_ignored_ = true;
    }
#endif
    while (!bytes.empty()) {
        const long count = write_descriptor(standard_output_descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
}

}  // namespace dialog
