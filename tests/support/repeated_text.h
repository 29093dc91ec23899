#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

// A long text made of parts, each a text repeated a number of times, handed out piece by piece without
// being held in memory.
class RepeatedText {
public:
    struct Part {
        std::string text;
        std::uint64_t times = 1;
    };

    explicit RepeatedText(std::vector<Part> parts) : parts_(std::move(parts)) {}

    // The next piece, of at most `most` bytes and never across the end of one repetition; empty at the end.
    std::string_view next(std::size_t most = std::numeric_limits<std::size_t>::max()) {
        while (part_ < parts_.size() && (parts_[part_].times == 0 || parts_[part_].text.empty())) {
            ++part_;
        }
        if (part_ == parts_.size()) {
            return {};
        }
        const Part& part = parts_[part_];
        const std::string_view piece = std::string_view(part.text).substr(offset_, most);
        offset_ += piece.size();
        if (offset_ == part.text.size()) {
            offset_ = 0;
            if (++repeat_ == part.times) {
                repeat_ = 0;
                ++part_;
            }
        }
        return piece;
    }

private:
    std::vector<Part> parts_;
    std::size_t part_ = 0;
    std::size_t offset_ = 0;
    std::uint64_t repeat_ = 0;
};

}  // namespace test_support
