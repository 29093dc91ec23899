#include "dialog/standard_streams.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif
#if !defined(_WIN32) && !defined(__wasi__)
#include <sys/select.h>
#endif
#if !defined(_WIN32) && !defined(__wasi__)
#include <csignal>
#endif

namespace dialog {
namespace {

constexpr int standard_input_descriptor = 0;
constexpr int standard_output_descriptor = 1;

#ifdef _WIN32
long read_descriptor(int descriptor, char* buffer, std::size_t size) {
    return _read(descriptor, buffer, static_cast<unsigned>(size));
}
long write_descriptor(int descriptor, const char* bytes, std::size_t size) {
    return _write(descriptor, bytes, static_cast<unsigned>(size));
}

// In text mode the C runtime reads one byte past a carriage return to see whether a line feed follows,
// which waits on a pipe although the value before it is complete. A carriage return is a blank to every
// read, so input from a pipe or a file is read untranslated. A console keeps text mode, where it turns
// the end of input typed at the keyboard into the end of the stream.
void prepare_input() {
    if (_isatty(standard_input_descriptor) == 0) {
        static_cast<void>(_setmode(standard_input_descriptor, _O_BINARY));
    }
}
// Output stays in text mode, so that a line end is written as CR LF.
void prepare_output() {}
bool wait_until_ready(int /*descriptor*/, bool /*for_reading*/) {
    return false;
}
#else
long read_descriptor(int descriptor, char* buffer, std::size_t size) {
    return ::read(descriptor, buffer, size);
}
long write_descriptor(int descriptor, const char* bytes, std::size_t size) {
    return ::write(descriptor, bytes, size);
}

void prepare_input() {}
#ifdef __wasi__
// WASI has no signals: a write that fails returns an error, ignored like any other.
void prepare_output() {}
#else
// An output pipe whose other end has closed, or an output file that has reached its size limit, must
// not end the program: the failed write is ignored like any other.
// Out of line, as wait_until_ready below: its struct sigaction would otherwise put a stack guard on
// every write.
[[gnu::noinline]] void prepare_output() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    static_cast<void>(sigaction(SIGPIPE, &ignore, nullptr));
    static_cast<void>(sigaction(SIGXFSZ, &ignore, nullptr));
}
#endif

#ifdef __wasi__
bool wait_without_poll(int /*descriptor*/, bool /*for_reading*/) {
    return false;
}
#else
// Linux's poll refuses to watch more descriptors than RLIMIT_NOFILE allows, so under a limit of 0 it
// cannot wait even on standard input; select has no such rule for a descriptor below FD_SETSIZE.
bool wait_without_poll(int descriptor, bool for_reading) {
    fd_set watched;
    FD_ZERO(&watched);
    FD_SET(descriptor, &watched);
    return select(descriptor + 1, for_reading ? &watched : nullptr, for_reading ? nullptr : &watched, nullptr,
                  nullptr) >= 0 ||
           errno == EINTR;
}
#endif

// A descriptor that the parent left non-blocking reports that it is not ready, which is neither an
// error nor the end: wait until it is ready. Returns whether to try again: also when the wait is
// interrupted, or fails for the moment (EAGAIN, which POSIX allows poll to report).
// Out of line: its pollfd would otherwise put a stack guard on every read and write.
[[gnu::noinline]] bool wait_until_ready(int descriptor, bool for_reading) {
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
        return false;
    }
    pollfd watched{descriptor, static_cast<short>(for_reading ? POLLIN : POLLOUT), 0};
    if (poll(&watched, 1, -1) >= 0) {
        return true;
    }
    if (errno == EINVAL) {
        return wait_without_poll(descriptor, for_reading);
    }
    return errno == EINTR || errno == EAGAIN;
}
#endif

}  // namespace

std::size_t StandardInputSource::read_some(std::span<char> buffer) {
    if (!prepared_) {
        prepare_input();
        prepared_ = true;
    }
    for (;;) {
        const long count = read_descriptor(standard_input_descriptor, buffer.data(), buffer.size());
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR && !wait_until_ready(standard_input_descriptor, true)) {
            return 0;  // an input that cannot be read is treated as ended
        }
    }
}

void StandardOutputSink::write_all(std::span<const char> bytes) {
    if (!prepared_) {
        prepare_output();
        prepared_ = true;
    }
    while (!bytes.empty()) {
        const long count = write_descriptor(standard_output_descriptor, bytes.data(), bytes.size());
        if (count < 0 && (errno == EINTR || wait_until_ready(standard_output_descriptor, false))) {
            continue;
        }
        // A write that fails, or that takes nothing and so makes no progress, loses the rest of the
        // text; the next text is tried afresh.
        if (count <= 0) {
            return;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
}

}  // namespace dialog
