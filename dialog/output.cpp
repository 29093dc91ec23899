#include "dialog/output.h"

namespace dialog {

void Output::flush() {
    if (used_ > 0) {
        sink_.write_all(std::span(buffer_.data(), used_));
        used_ = 0;
    }
}

// A text that does not fit goes out after what is buffered, and straight to the sink if it is
// larger than the whole buffer.
void Output::write_past_buffer(std::string_view text) {
    flush();
    if (text.size() > buffer_.size()) {
        sink_.write_all(text);
    } else {
        append(text);
    }
}

}  // namespace dialog
