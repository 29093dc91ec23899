#pragma once

#include "dialog/byte_stream.h"

namespace dialog {

class StandardInput final : public ByteSource {
public:
    std::size_t read_some(std::span<char> buffer) override;
};

// Writes go straight to the descriptor, with the platform's text-mode line-end translation.
class StandardOutput final : public ByteSink {
public:
    void write_all(std::span<const char> bytes) override;

private:
    bool broken_pipe_ignored_ = false;
};

}  // namespace dialog
