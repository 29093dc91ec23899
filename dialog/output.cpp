#include "dialog/output.h"

#include <algorithm>

namespace dialog {

void Output::write(std::string_view text) {
    if (text.size() > buffer_.size() - used_) {
        flush();
        if (text.size() > buffer_.size()) {
            sink_.write_all(text);
            return;
        }
    }
    std::copy(text.begin(), text.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
    used_ += text.size();
}

void Output::flush() {
    if (used_ > 0) {
        sink_.write_all(std::span(buffer_.data(), used_));
        used_ = 0;
    }
}

}  // namespace dialog
