#pragma once

// Byte streams for running the console in-process: sources that hand out a text or a long run of
// texts as a pipe may, and a sink that keeps what is written.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialog/byte_stream.h"
#include "repeated_text.h"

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

// A file, or a pipe that cannot seek: hands out a text a buffer at a time, takes back what the reader
// gives back where it can seek, as a file's offset moves back, and counts how often it was offered.
class FileSource final : public dialog::ByteSource {
public:
    enum class Kind { file, pipe };
    explicit FileSource(std::string_view text, Kind kind = Kind::file) : text_(text), kind_(kind) {}

    std::size_t read_some(std::span<char> buffer) override {
        const std::size_t count = std::min(buffer.size(), text_.size() - offset_);
        std::copy_n(text_.begin() + static_cast<std::ptrdiff_t>(offset_), count, buffer.begin());
        offset_ += count;
        return count;
    }
    bool give_back(std::size_t count) override {
        ++offers_;
        if (kind_ == Kind::pipe || count > offset_) {
            return false;
        }
        offset_ -= count;
        return true;
    }

    [[nodiscard]] std::string_view rest() const { return text_.substr(offset_); }
    [[nodiscard]] int offers() const { return offers_; }

private:
    std::string_view text_;
    Kind kind_;
    std::size_t offset_ = 0;
    int offers_ = 0;
};

// Hands out a long repeated text, filling each buffer.
class RepeatedTextSource final : public dialog::ByteSource {
public:
    explicit RepeatedTextSource(std::vector<RepeatedText::Part> parts) : text_(std::move(parts)) {}

    std::size_t read_some(std::span<char> buffer) override {
        std::size_t count = 0;
        for (std::string_view piece = text_.next(buffer.size()); !piece.empty();
             piece = count < buffer.size() ? text_.next(buffer.size() - count) : std::string_view()) {
            std::copy(piece.begin(), piece.end(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
            count += piece.size();
        }
        return count;
    }

private:
    RepeatedText text_;
};

// Keeps everything written to it.
class TextSink final : public dialog::ByteSink {
public:
    void write_all(std::span<const char> bytes) override { text.append(bytes.begin(), bytes.end()); }
    std::string text;
};

}  // namespace test_support
