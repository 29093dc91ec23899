#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/byte_stream.h"

namespace dialog::testing {

// Hands out a text in pieces of at most piece_size bytes, as a pipe may, and counts the reads that
// were attempted after it had already reported the end.
class TextSource final : public ByteSource {
public:
    explicit TextSource(std::string_view text, std::size_t piece_size = std::numeric_limits<std::size_t>::max())
        : text_(text), piece_size_(piece_size) {}

    std::size_t read_some(std::span<char> buffer) override {
        if (ended_) {
            ++reads_after_end_;
        }
        const std::size_t count = std::min({buffer.size(), piece_size_, text_.size()});
        std::copy_n(text_.begin(), count, buffer.begin());
        text_.remove_prefix(count);
        ended_ = count == 0;
        return count;
    }

    [[nodiscard]] std::string_view rest() const { return text_; }
    [[nodiscard]] int reads_after_end() const { return reads_after_end_; }

private:
    std::string_view text_;
    std::size_t piece_size_;
    bool ended_ = false;
    int reads_after_end_ = 0;
};

// Generates a long input from runs of repeated text without holding it in memory.
class RunsSource final : public ByteSource {
public:
    struct Run {
        std::string text;
        std::uint64_t times = 1;
    };

    explicit RunsSource(std::vector<Run> runs) : runs_(std::move(runs)) {}

    std::size_t read_some(std::span<char> buffer) override {
        std::size_t count = 0;
        while (count < buffer.size() && run_ < runs_.size()) {
            const Run& run = runs_[run_];
            const std::string_view piece = std::string_view(run.text).substr(offset_);
            const std::size_t taken = std::min(piece.size(), buffer.size() - count);
            std::copy_n(piece.begin(), taken, buffer.begin() + static_cast<std::ptrdiff_t>(count));
            count += taken;
            offset_ += taken;
            if (offset_ == run.text.size()) {
                offset_ = 0;
                if (++repeat_ == run.times) {
                    repeat_ = 0;
                    ++run_;
                }
            }
        }
        return count;
    }

private:
    std::vector<Run> runs_;
    std::size_t run_ = 0;
    std::size_t offset_ = 0;
    std::uint64_t repeat_ = 0;
};

// Keeps everything written to it.
class TextSink final : public ByteSink {
public:
    void write_all(std::span<const char> bytes) override { text.append(bytes.begin(), bytes.end()); }
    std::string text;
};

}  // namespace dialog::testing
