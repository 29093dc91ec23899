#include "dialog/reader.h"

#include "dialog/decimal_number.h"

namespace dialog {

char Reader::read_choice() {
    if (!start_value()) {
        return '\0';
    }
    return buffer_[position_++];
}

float Reader::read_real() {
    return read_number(&Reader::collect_real, &DecimalNumber::to_real).value;
}

std::int32_t Reader::read_whole() {
    return read_number(&Reader::collect_whole, &DecimalNumber::to_whole).value;
}

// An incomplete number gives 0 and fails the input; so does one out of range, with its saturated value.
template <typename Converted>
Converted Reader::read_number(bool (Reader::*collect)(DecimalNumber&), Converted (DecimalNumber::*convert)() const) {
    if (!start_value()) {
        return {};
    }
    DecimalNumber number;
    const bool complete = (this->*collect)(number);
    const Converted converted = complete ? (number.*convert)() : Converted{};
    finish_value(complete && !converted.out_of_range);
    return converted;
}

// A read that comes after a failure or the end of input does nothing and leaves the input failed,
// as does one that meets the end of input while skipping blanks. On success the next unread byte is
// in the buffer and is not a blank.
bool Reader::start_value() {
    if (state_ == InputState::good) {
        take_run(CharacterClass::blank, [](std::string_view /*blanks*/) {});
        if (has_unread()) {
            return true;
        }
    }
    state_ = InputState::failed;
    return false;
}

// Takes characters while they can continue a number: a sign, digits with at most one point, then, after
// at least one digit, an exponent mark, its sign and digits. Returns whether the text is a complete number.
bool Reader::collect_real(DecimalNumber& number) {
    take_sign(number, &DecimalNumber::set_negative);
    bool has_digits = take_digits(number, &DecimalNumber::add_integer_digits);
    if (take('.')) {
        has_digits = take_digits(number, &DecimalNumber::add_fraction_digits) || has_digits;
    }
    if (!has_digits) {
        return false;
    }
    if (!take('e') && !take('E')) {
        return true;
    }
    take_sign(number, &DecimalNumber::set_exponent_negative);
    return take_digits(number, &DecimalNumber::add_exponent_digits);
}

// A sign and digits; a lone sign is not a number.
bool Reader::collect_whole(DecimalNumber& number) {
    take_sign(number, &DecimalNumber::set_negative);
    return take_digits(number, &DecimalNumber::add_integer_digits);
}

// Consumes a run of digits and adds it to the number.
bool Reader::take_digits(DecimalNumber& number, void (DecimalNumber::*add)(std::string_view)) {
    return take_run(CharacterClass::digit, [&number, add](std::string_view digits) { (number.*add)(digits); });
}

// Consumes the run of the class that starts here, handing it to `use` in the pieces that the buffer
// holds; tells whether the run had at least one character.
template <typename UsePiece>
bool Reader::take_run(CharacterClass members, UsePiece use) {
    bool any = false;
    while (has_unread()) {
        const std::string_view piece = unread().substr(0, run_length(members, unread()));
        if (piece.empty()) {
            break;
        }
        use(piece);
        any = true;
        position_ += piece.size();
    }
    return any;
}

// Consumes a sign if one is next; a minus makes the number, or its exponent, negative.
void Reader::take_sign(DecimalNumber& number, void (DecimalNumber::*set_negative)()) {
    if (take('-')) {
        (number.*set_negative)();
    } else {
        static_cast<void>(take('+'));
    }
}

void Reader::finish_value(bool succeeded) {
    if (!succeeded) {
        state_ = InputState::failed;
    } else if (position_ == filled_ && source_ended_) {
        state_ = InputState::ended;
    }
}

// Once the source has ended it is never asked again, so a read after the end does not wait.
bool Reader::refill() {
    if (source_ended_) {
        return false;
    }
    position_ = 0;
    filled_ = source_.read_some(buffer_);
    source_ended_ = filled_ == 0;
    return !source_ended_;
}

}  // namespace dialog
