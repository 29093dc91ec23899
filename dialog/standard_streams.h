#pragma once

#include <cstdint>

#include "dialog/byte_stream.h"

namespace dialog {

// The bytes of standard input, as the process's descriptor gives them.
class StandardInputSource final : public ByteSource {
public:
    std::size_t read_some(std::span<char> buffer) override;
    bool give_back(std::size_t count) override;

private:
    bool prepared_ = false;
    // The descriptor's offset, once the first give-back has asked for it: each read moves it on by
    // what it gave, each give-back back by what it took. -1 before, and where it cannot be given back.
    std::int64_t offset_ = -1;
};

// Writes go straight to the descriptor, with the platform's text-mode line-end translation.
class StandardOutputSink final : public ByteSink {
public:
    void write_all(std::span<const char> bytes) override;

private:
    bool prepared_ = false;
};

}  // namespace dialog
