#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "dialog/byte_stream.h"
#include "dialog/character_runs.h"

namespace dialog {

class DecimalNumber;

enum class InputState {
    good,    // every read so far has succeeded, and the input may go on
    ended,   // the last read succeeded and met the end of input right after its value
    failed,  // a read found no complete number or one out of range, met the end of input before its value,
             // or came after the input had ended; it stays so
};

// Reads one value at a time from a byte source by the console's reading rules. It holds no more of the
// input than its buffer, however long a number or a run of blanks is.
class Reader {
public:
    // The buffer is the caller's, so that a constant-initialised reader can keep it out of the
    // program file.
    constexpr Reader(ByteSource& source, std::span<char> buffer) noexcept : source_(source), buffer_(buffer) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() = default;

    char read_choice();
    float read_real();
    std::int32_t read_whole();

    [[nodiscard]] InputState state() const { return state_; }

    // The bytes taken from the source and not yet consumed by a read.
    [[nodiscard]] std::string_view unread() const { return {buffer_.data() + position_, filled_ - position_}; }

    static constexpr std::size_t standard_buffer_size = 131'072;

private:
    template <typename Collect, typename Convert>
    auto read_number(Collect collect, Convert convert);
    bool start_value();
    bool collect_real(DecimalNumber& number);
    bool collect_whole(DecimalNumber& number);
    template <typename UsePiece>
    bool take_run(CharacterClass members, UsePiece use);
    bool take_sign_is_minus();
    bool take(char expected) {
        if (!has_unread() || buffer_[position_] != expected) {
            return false;
        }
        ++position_;
        return true;
    }
    void finish_value(bool succeeded);
    void give_back_unread();

    // Whether a byte is there to look at, reading more when the buffer is used up.
    bool has_unread() { return position_ < filled_ || refill(); }
    bool refill();

    ByteSource& source_;
    std::span<char> buffer_;
    InputState state_ = InputState::good;
    // The source has reported its end. That is not yet the ended state: bytes may still be unread.
    bool source_ended_ = false;
    // The source has once refused to take unread bytes back, and is not asked again.
    bool source_keeps_unread_ = false;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
};

// A reader that owns its buffer, for readers that come and go while a process runs: in-process runs
// of the dialogs and tests.
template <std::size_t BufferSize = Reader::standard_buffer_size>
class ReaderWithBuffer {
public:
    explicit ReaderWithBuffer(ByteSource& source) : reader_(source, buffer_) {}
    ReaderWithBuffer(const ReaderWithBuffer&) = delete;
    ReaderWithBuffer& operator=(const ReaderWithBuffer&) = delete;
    ~ReaderWithBuffer() = default;

    Reader& operator*() { return reader_; }
    const Reader& operator*() const { return reader_; }
    Reader* operator->() { return &reader_; }

private:
    std::array<char, BufferSize> buffer_{};
    Reader reader_;
};

}  // namespace dialog
