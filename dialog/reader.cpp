#include "dialog/reader.h"

#include "dialog/decimal_number.h"

namespace dialog {

char Reader::read_choice() {
    if (!start_value()) {
        return '\0';
    }
    const char choice = buffer_[position_++];
    give_back_unread();
    return choice;
}

// An incomplete number gives 0 and fails the input; so does one out of range, with its saturated value.
template <typename Collect, typename Convert>
auto Reader::read_number(Collect collect, Convert convert) {
    using Converted = decltype(convert(DecimalNumber{}));
    if (!start_value()) {
        return Converted{};
    }
    DecimalNumber number;
    const bool complete = collect(number);
    const Converted converted = complete ? convert(number) : Converted{};
    finish_value(complete && !converted.out_of_range);
    return converted;
}

float Reader::read_real() {
    return read_number([this](DecimalNumber& number) { return collect_real(number); },
                       [](const DecimalNumber& number) { return number.to_real(); })
        .value;
}

std::int32_t Reader::read_whole() {
    return read_number([this](DecimalNumber& number) { return collect_whole(number); },
                       [](const DecimalNumber& number) { return number.to_whole(); })
        .value;
}

// A read that comes after a failure or the end of input does nothing and leaves the input failed,
// as does one that meets the end of input while skipping blanks. On success the next unread byte is
// in the buffer and is not a blank.
bool Reader::start_value() {
    if (state_ == InputState::good) {
        take_run(CharacterClass::blank, [](const CharacterRun& /*blanks*/) {});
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
    if (take_sign_is_minus()) {
        number.set_negative();
    }
    bool has_digits =
        take_run(CharacterClass::digit, [&number](const CharacterRun& digits) { number.add_integer_digits(digits); });
    if (take('.')) {
        has_digits = take_run(CharacterClass::digit,
                              [&number](const CharacterRun& digits) { number.add_fraction_digits(digits); }) ||
                     has_digits;
    }
    if (!has_digits) {
        return false;
    }
    if (!take('e') && !take('E')) {
        return true;
    }
    if (take_sign_is_minus()) {
        number.set_exponent_negative();
    }
    return take_run(CharacterClass::digit,
                    [&number](const CharacterRun& digits) { number.add_exponent_digits(digits); });
}

// A sign and digits; a lone sign is not a number.
bool Reader::collect_whole(DecimalNumber& number) {
    if (take_sign_is_minus()) {
        number.set_negative();
    }
    return take_run(CharacterClass::digit,
                    [&number](const CharacterRun& digits) { number.add_integer_digits(digits); });
}

// Consumes the run of the class that starts here, handing it to `use` in the pieces that the buffer
// holds; tells whether the run had at least one character.
template <typename UsePiece>
bool Reader::take_run(CharacterClass members, UsePiece use) {
    bool any = false;
    while (has_unread()) {
        const CharacterRun piece = find_run(members, unread());
        if (piece.text.empty()) {
            break;
        }
        use(piece);
        any = true;
        position_ += piece.text.size();
    }
    return any;
}

// Consumes a sign if one is next; tells whether it was a minus.
bool Reader::take_sign_is_minus() {
    if (take('-')) {
        return true;
    }
    static_cast<void>(take('+'));
    return false;
}

void Reader::finish_value(bool succeeded) {
    if (!succeeded) {
        state_ = InputState::failed;
    } else if (position_ == filled_ && source_ended_) {
        state_ = InputState::ended;
    }
    give_back_unread();
}

// A program that stops before the end of a file leaves its offset just past the last byte that it
// used, so that the next program of a script reads on from there. After each value the bytes read
// past it go back to a source that can take them, and are read again if another value is asked for.
void Reader::give_back_unread() {
    if (source_keeps_unread_ || position_ == filled_) {
        return;
    }
    if (source_.give_back(filled_ - position_)) {
        filled_ = position_;
    } else {
        source_keeps_unread_ = true;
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
