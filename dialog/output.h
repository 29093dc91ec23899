#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "dialog/byte_stream.h"

namespace dialog {

// Collects output until it is flushed, so that a prompt and the line before it leave in one write.
class Output {
public:
    constexpr explicit Output(ByteSink& sink) noexcept : sink_(sink) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { flush(); }

    void write(std::string_view text);
    void flush();

private:
    ByteSink& sink_;
    std::array<char, 512> buffer_{};
    std::size_t used_ = 0;
};

}  // namespace dialog
