#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/byte_stream.h"
#include "dialog/input.h"
#include "runs.h"

namespace dialog {

// Lets GoogleTest print an input state by its name.
inline void PrintTo(InputState state, std::ostream* out) {
    switch (state) {
        case InputState::good: *out << "good"; return;
        case InputState::ended: *out << "ended"; return;
        case InputState::failed: *out << "failed"; return;
    }
    *out << "InputState(" << static_cast<int>(state) << ")";
}

}  // namespace dialog

namespace test_support {

// Hands out a text in pieces of at most piece_size bytes, as a pipe may, and counts the reads that
// were attempted after it had already reported the end.
class TextSource final : public dialog::ByteSource {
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

// Hands out a long input made of runs, filling each buffer.
class RunsSource final : public dialog::ByteSource {
public:
    explicit RunsSource(std::vector<Runs::Run> runs) : runs_(std::move(runs)) {}

    std::size_t read_some(std::span<char> buffer) override {
        std::size_t count = 0;
        for (std::string_view piece = runs_.next(buffer.size()); !piece.empty();
             piece = count < buffer.size() ? runs_.next(buffer.size() - count) : std::string_view()) {
            std::copy(piece.begin(), piece.end(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
            count += piece.size();
        }
        return count;
    }

private:
    Runs runs_;
};

// Keeps everything written to it.
class TextSink final : public dialog::ByteSink {
public:
    void write_all(std::span<const char> bytes) override { text.append(bytes.begin(), bytes.end()); }
    std::string text;
};

// A reader with a buffer of its own.
class BufferedInput {
public:
    explicit BufferedInput(dialog::ByteSource& source) : buffer_(dialog::Input::standard_buffer_size), input_(source, buffer_) {}

    dialog::Input& operator*() { return input_; }
    dialog::Input* operator->() { return &input_; }

private:
    std::vector<char> buffer_;
    dialog::Input input_;
};

}  // namespace test_support
