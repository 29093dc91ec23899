#pragma once

#include <cstddef>
#include <span>

namespace dialog {

// Where input bytes come from: standard input in the programs, memory in tests.
class ByteSource {
public:
    // Waits until at least one byte is available and stores what there is, up to the buffer's size.
    // Returns how many bytes were stored; 0 means the input has ended (or can no longer be read).
    virtual std::size_t read_some(std::span<char> buffer) = 0;

protected:
    ByteSource() = default;
    ByteSource(const ByteSource&) = default;
    ByteSource& operator=(const ByteSource&) = default;
    ~ByteSource() = default;
};

// Where output bytes go.
class ByteSink {
public:
    // Writes the bytes; a failure to write is ignored.
    virtual void write_all(std::span<const char> bytes) = 0;

protected:
    ByteSink() = default;
    ByteSink(const ByteSink&) = default;
    ByteSink& operator=(const ByteSink&) = default;
    ~ByteSink() = default;
};

}  // namespace dialog
