#pragma once

#include <cstddef>
#include <span>

namespace dialog {

// Where input bytes come from: standard input in the programs, memory in tests.
class ByteSource {
public:
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Waits until at least one byte is available and stores what there is, up to the buffer's size.
    // Returns how many bytes were stored; 0 means the input has ended (or can no longer be read).
    virtual std::size_t read_some(std::span<char> buffer) = 0;

    // Takes back the last `count` bytes that read_some stored, which the reader has not used, where
    // the source can (a file moves its offset back), so that whatever reads the input next gets them.
    // Returns whether it did; a source that cannot returns false.
    virtual bool give_back(std::size_t /*count*/) { return false; }

protected:
    constexpr ByteSource() noexcept = default;
    ~ByteSource() = default;
};

// Where output bytes go.
class ByteSink {
public:
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    // Writes the bytes; a failure to write is ignored.
    virtual void write_all(std::span<const char> bytes) = 0;

protected:
    constexpr ByteSink() noexcept = default;
    ~ByteSink() = default;
};

}  // namespace dialog
