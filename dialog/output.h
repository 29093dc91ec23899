#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "dialog/byte_stream.h"

namespace dialog {

// Collects output until it is flushed, so that a line and its line end, or a result and its label,
// leave in one write. It does not flush when it is destroyed: whoever writes flushes (see dialog.h).
class Output {
public:
    // Room for the longest line or prompt of the dialogs, and the result line, many times over.
    static constexpr std::size_t buffer_size = 512;

    constexpr explicit Output(ByteSink& sink) noexcept : sink_(sink) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() = default;

    void write(std::string_view text) {
        if (text.size() <= buffer_.size() - used_) {
            append(text);
        } else {
            write_past_buffer(text);
        }
    }
    void flush();

private:
    void append(std::string_view text) {
        std::memcpy(buffer_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }
    void write_past_buffer(std::string_view text);

    ByteSink& sink_;
    std::array<char, buffer_size> buffer_{};
    std::size_t used_ = 0;
};

}  // namespace dialog
