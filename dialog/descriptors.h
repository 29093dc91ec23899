#pragma once

#include <cstddef>
#include <cstdint>

// The process's descriptors, as each platform has them: descriptors_posix.cpp for POSIX systems and
// WASI, descriptors_windows.cpp for Windows; the build compiles one. standard_streams.cpp reads and
// writes through them.
namespace dialog::descriptors {

constexpr int standard_input = 0;
constexpr int standard_output = 1;

// Before the first read or write.
void prepare_input();
void prepare_output();

// As read and write: the count, or -1 with errno set.
long read(int descriptor, char* buffer, std::size_t size);
long write(int descriptor, const char* bytes, std::size_t size);

// After a read or write that failed with a descriptor that is not ready, which a parent may have
// left non-blocking: waits until it is. Returns whether to try again (also when the wait itself was
// interrupted or failed for the moment); false when the failure was of another kind.
bool wait_until_ready(int descriptor, bool for_reading);

// A file's offset, or -1 where the descriptor cannot seek (a pipe, a terminal, a console).
std::int64_t offset(int descriptor);

// Whether the input is read directly (O_DIRECT), and so only at offsets of whole blocks.
bool reads_directly(int descriptor);

// Moves a file's offset to `target`; returns whether it is there now. Some descriptors take any seek
// as done and stay where they are (an eventfd, /dev/zero).
bool seek_to(int descriptor, std::int64_t target);

}  // namespace dialog::descriptors
