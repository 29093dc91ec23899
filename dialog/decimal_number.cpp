#include "dialog/decimal_number.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace dialog {
namespace {

constexpr int digit_value(char digit) {
    return digit - '0';
}

}  // namespace

void DecimalNumber::keep_digit(char digit) {
    if (kept_ < kept_digit_limit) {
        digits_[kept_++] = digit;
    } else {
        dropped_nonzero_ = dropped_nonzero_ || digit != '0';
        ++scale_;
    }
}

void DecimalNumber::add_integer_digit(char digit) {
    if (kept_ > 0 || digit != '0') {
        keep_digit(digit);
    }
}

void DecimalNumber::add_fraction_digit(char digit) {
    // Leading zeros and every kept digit move the decimal point; a dropped digit does not.
    if (kept_ > 0 || digit != '0') {
        keep_digit(digit);
    }
    --scale_;
}

void DecimalNumber::add_exponent_digit(char digit) {
    exponent_ = std::min(exponent_ * 10 + digit_value(digit), exponent_limit);
}

DecimalNumber::Real DecimalNumber::to_real() const {
    const float sign = negative_ ? -1.0f : 1.0f;
    if (kept_ == 0) {
        return {sign * 0.0f, false};
    }
    std::array<char, kept_digit_limit + 1 + 24> text{};
    char* end = std::copy_n(digits_.data(), kept_, text.data());
    std::int64_t power = scale_ + (exponent_negative_ ? -exponent_ : exponent_);
    if (dropped_nonzero_) {
        *end++ = '1';
        --power;
    }
    const std::int64_t digit_count = end - text.data();
    // With at most 121 digits, any power beyond this bound overflows or underflows all the same.
    constexpr std::int64_t power_limit = 100'000;
    power = std::clamp(power, -power_limit, power_limit);
    *end++ = 'e';
    end = std::to_chars(end, text.data() + text.size(), power).ptr;

    float magnitude = 0.0f;
    if (std::from_chars(text.data(), end, magnitude).ec == std::errc::result_out_of_range) {
        // Too large: the largest finite value, and the read fails. Too small: zero, like any other
        // value that rounds to it.
        const bool too_large = digit_count + power > 0;
        return {sign * (too_large ? std::numeric_limits<float>::max() : 0.0f), too_large};
    }
    return {sign * magnitude, false};
}

DecimalNumber::Whole DecimalNumber::to_whole() const {
    constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t smallest = std::numeric_limits<std::int32_t>::min();
    const Whole saturated{negative_ ? smallest : largest, true};
    // Ten digits hold every 32-bit value; more kept or dropped digits are out of range for sure.
    if (scale_ > 0 || kept_ > 10) {
        return saturated;
    }
    if (kept_ == 0) {
        return {0, false};
    }
    std::array<char, 12> text{};
    char* end = text.data();
    if (negative_) {
        *end++ = '-';
    }
    end = std::copy_n(digits_.data(), kept_, end);
    std::int32_t value = 0;
    if (std::from_chars(text.data(), end, value).ec == std::errc::result_out_of_range) {
        return saturated;
    }
    return {value, false};
}

}  // namespace dialog
