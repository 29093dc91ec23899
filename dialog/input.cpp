#include "dialog/input.h"

#include <algorithm>

#include "dialog/decimal_number.h"

namespace dialog {
namespace {

constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

constexpr bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

}  // namespace

char Input::read_choice() {
    if (!start_value()) {
        return '\0';
    }
    return buffer_[position_++];
}

float Input::read_real() {
    if (!start_value()) {
        return 0.0f;
    }
    DecimalNumber number;
    const bool complete = collect_real(number);
    const auto [value, out_of_range] = complete ? number.to_real() : DecimalNumber::Real{0.0f, false};
    finish_value(complete && !out_of_range);
    return value;
}

std::int32_t Input::read_whole() {
    if (!start_value()) {
        return 0;
    }
    DecimalNumber number;
    if (take_minus()) {
        number.set_negative();
    }
    bool has_digits = false;
    for (int c = peek(); is_digit(c); c = peek()) {
        number.add_integer_digit(static_cast<char>(c));
        has_digits = true;
        consume();
    }
    const auto [value, out_of_range] = has_digits ? number.to_whole() : DecimalNumber::Whole{0, false};
    finish_value(has_digits && !out_of_range);
    return value;
}

// A read that comes after a failure or the end of input does nothing and leaves the input failed,
// as does one that meets the end of input while skipping blanks.
bool Input::start_value() {
    if (state_ == InputState::good && skip_blanks()) {
        return true;
    }
    state_ = InputState::failed;
    return false;
}

bool Input::skip_blanks() {
    do {
        const char* const begin = buffer_.data();
        const char* const end = begin + filled_;
        const char* const first = std::find_if_not(begin + position_, end, is_blank);
        position_ = static_cast<std::size_t>(first - begin);
        if (first != end) {
            return true;
        }
    } while (refill());
    return false;
}

// Consumes an optional sign and tells whether it was a minus.
bool Input::take_minus() {
    const int c = peek();
    if (c != '+' && c != '-') {
        return false;
    }
    consume();
    return c == '-';
}

// Takes characters while they can continue a number: sign, digits with at most one point, then, after
// at least one digit, an exponent mark, its sign and digits. Returns whether the text is a complete number.
bool Input::collect_real(DecimalNumber& number) {
    if (take_minus()) {
        number.set_negative();
    }
    bool has_digits = false;
    bool in_fraction = false;
    for (int c = peek();; c = peek()) {
        if (is_digit(c)) {
            if (in_fraction) {
                number.add_fraction_digit(static_cast<char>(c));
            } else {
                number.add_integer_digit(static_cast<char>(c));
            }
            has_digits = true;
        } else if (c == '.' && !in_fraction) {
            in_fraction = true;
        } else {
            break;
        }
        consume();
    }
    if (!has_digits) {
        return false;
    }
    if (const int c = peek(); c != 'e' && c != 'E') {
        return true;
    }
    consume();
    if (take_minus()) {
        number.set_exponent_negative();
    }
    bool has_exponent_digits = false;
    for (int c = peek(); is_digit(c); c = peek()) {
        number.add_exponent_digit(static_cast<char>(c));
        has_exponent_digits = true;
        consume();
    }
    return has_exponent_digits;
}

void Input::finish_value(bool succeeded) {
    if (!succeeded) {
        state_ = InputState::failed;
    } else if (position_ == filled_ && source_ended_) {
        state_ = InputState::ended;
    }
}

int Input::peek() {
    if (position_ == filled_ && !refill()) {
        return end_of_input;
    }
    return static_cast<unsigned char>(buffer_[position_]);
}

// Once the source has ended it is never asked again, so a read after the end does not wait.
bool Input::refill() {
    if (source_ended_) {
        return false;
    }
    position_ = 0;
    filled_ = source_.read_some(buffer_);
    source_ended_ = filled_ == 0;
    return !source_ended_;
}

}  // namespace dialog
