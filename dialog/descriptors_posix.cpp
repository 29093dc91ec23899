#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#ifndef __wasi__
#include <sys/select.h>

#include <csignal>
#endif

#include "dialog/descriptors.h"

namespace dialog::descriptors {
namespace {

// Linux's poll refuses to watch more descriptors than RLIMIT_NOFILE allows, so under a limit of 0 it
// cannot wait even on standard input; select has no such rule for a descriptor below FD_SETSIZE.
// WASI has no select, and its poll has no such limit.
bool wait_without_poll(int descriptor, bool for_reading) {
#ifdef __wasi__
    static_cast<void>(descriptor);
    static_cast<void>(for_reading);
    return false;
#else
    fd_set watched;
    FD_ZERO(&watched);
    FD_SET(descriptor, &watched);
    return select(descriptor + 1, for_reading ? &watched : nullptr, for_reading ? nullptr : &watched, nullptr,
                  nullptr) >= 0 ||
           errno == EINTR;
#endif
}

// Waits with poll, or with select where poll refuses; returns whether to try again: also when the
// wait is interrupted, or fails for the moment (EAGAIN, which POSIX allows poll to report).
bool wait(int descriptor, bool for_reading) {
    pollfd watched{descriptor, static_cast<short>(for_reading ? POLLIN : POLLOUT), 0};
    if (poll(&watched, 1, -1) >= 0) {
        return true;
    }
    if (errno == EINVAL) {
        return wait_without_poll(descriptor, for_reading);
    }
    return errno == EINTR || errno == EAGAIN;
}

}  // namespace

void prepare_input() {}

// An output pipe whose other end has closed, or an output file that has reached its size limit, must
// not end the program: the failed write is ignored like any other. WASI has no signals.
// Out of line, as wait_until_ready below: its struct sigaction would otherwise put a stack guard on
// every write.
[[gnu::noinline]] void prepare_output() {
#ifndef __wasi__
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    static_cast<void>(sigaction(SIGPIPE, &ignore, nullptr));
    static_cast<void>(sigaction(SIGXFSZ, &ignore, nullptr));
#endif
}

long read(int descriptor, char* buffer, std::size_t size) {
    return ::read(descriptor, buffer, size);
}

long write(int descriptor, const char* bytes, std::size_t size) {
    return ::write(descriptor, bytes, size);
}

// A descriptor that is not ready reports EAGAIN or EWOULDBLOCK, which is neither an error nor the end.
// Out of line: its pollfd would otherwise put a stack guard on every read and write.
[[gnu::noinline]] bool wait_until_ready(int descriptor, bool for_reading) {
    return (errno == EAGAIN || errno == EWOULDBLOCK) && wait(descriptor, for_reading);
}

std::int64_t offset(int descriptor) {
    return lseek(descriptor, 0, SEEK_CUR);
}

bool reads_directly(int descriptor) {
#ifdef O_DIRECT
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the C library's one way to read the flags
    const int flags = fcntl(descriptor, F_GETFL);
    return flags >= 0 && (flags & O_DIRECT) != 0;
#else
    static_cast<void>(descriptor);
    return false;
#endif
}

bool seek_to(int descriptor, std::int64_t target) {
    return lseek(descriptor, static_cast<off_t>(target), SEEK_SET) == target;
}

}  // namespace dialog::descriptors
