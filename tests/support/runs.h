#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

// A long text made of runs of repeated text, handed out piece by piece without being held in memory.
class Runs {
public:
    struct Run {
        std::string text;
        std::uint64_t times = 1;
    };

    explicit Runs(std::vector<Run> runs) : runs_(std::move(runs)) {}

    // The next piece, of at most `most` bytes and never across the end of one repetition; empty at the end.
    std::string_view next(std::size_t most = std::numeric_limits<std::size_t>::max()) {
        while (run_ < runs_.size() && (runs_[run_].times == 0 || runs_[run_].text.empty())) {
            ++run_;
        }
        if (run_ == runs_.size()) {
            return {};
        }
        const Run& run = runs_[run_];
        const std::string_view piece = std::string_view(run.text).substr(offset_, most);
        offset_ += piece.size();
        if (offset_ == run.text.size()) {
            offset_ = 0;
            if (++repeat_ == run.times) {
                repeat_ = 0;
                ++run_;
            }
        }
        return piece;
    }

private:
    std::vector<Run> runs_;
    std::size_t run_ = 0;
    std::size_t offset_ = 0;
    std::uint64_t repeat_ = 0;
};

}  // namespace test_support
