#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialog/byte_stream.h"

namespace dialog {

class DecimalNumber;

enum class InputState { good, ended, failed };

// Reads one value at a time from a byte source by the console's reading rules. It holds at most one
// buffer of input, however long a number or a run of blanks is.
class Input {
public:
    constexpr explicit Input(ByteSource& source) noexcept : source_(source) {}
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() = default;

    char read_choice();
    float read_real();
    std::int32_t read_whole();

    [[nodiscard]] InputState state() const { return state_; }

    // The bytes taken from the source and not yet consumed by a read.
    [[nodiscard]] std::string_view buffered() const { return {buffer_.data() + position_, filled_ - position_}; }

private:
    static constexpr int end_of_input = -1;

    bool start_value();
    bool skip_blanks();
    bool take_minus();
    bool collect_real(DecimalNumber& number);
    void finish_value(bool succeeded);
    int peek();
    void consume() { ++position_; }
    bool refill();

    ByteSource& source_;
    InputState state_ = InputState::good;
    bool source_ended_ = false;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    std::array<char, 65'536> buffer_{};
};

}  // namespace dialog
