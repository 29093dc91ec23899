#include "dialog/decimal_number.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "dialog/real_conversion.h"

namespace dialog {
namespace {

// With at most kept_digit_limit + 1 digits, a power of ten beyond this bound overflows or underflows
// the single-precision range all the same, so the text given to the parser clamps its power here.
// It is much smaller than the exponent limit, and its text is short.
constexpr std::int64_t power_limit = 100'000;

constexpr std::size_t decimal_digits(std::int64_t value) {
    std::size_t digits = 1;
    for (; value >= 10; value /= 10) {
        ++digits;
    }
    return digits;
}

// The kept digits, a sticky digit for the dropped ones, "e", the power's sign and digits, and a NUL.
constexpr std::size_t real_text_size = DecimalNumber::kept_digit_limit + 1 + 1 + 1 + decimal_digits(power_limit) + 1;

// A sign and ten digits hold every 32-bit value.
constexpr std::size_t whole_digit_limit = 10;

std::int64_t signed_size(std::string_view text) {
    return static_cast<std::int64_t>(text.size());
}

}  // namespace

// Leading zeros do not change the value and are not kept.
CharacterRun DecimalNumber::without_leading_zeros(const CharacterRun& digits) const {
    if (kept_ != 0 || digits.leading_zeros == 0) {
        return digits;
    }
    std::string_view significant = digits.text;
    significant.remove_prefix(digits.leading_zeros);
    return {significant, 0, significant.empty() ? 0 : digits.trailing_zeros};
}

// Keeps digits up to the limit and drops the rest, noting whether one of them was not zero (whether
// the last non-zero digit comes after the kept ones); returns how many were kept.
std::size_t DecimalNumber::keep_digits(const CharacterRun& digits) {
    const std::size_t kept = std::min(digits.text.size(), kept_digit_limit - kept_);
    std::copy_n(digits.text.begin(), kept, digits_.begin() + static_cast<std::ptrdiff_t>(kept_));
    kept_ += kept;
    dropped_nonzero_ = dropped_nonzero_ || kept + digits.trailing_zeros < digits.text.size();
    return kept;
}

// A dropped digit before the point scales the kept ones by ten.
void DecimalNumber::add_integer_digits(const CharacterRun& digits) {
    const CharacterRun significant = without_leading_zeros(digits);
    scale_ += signed_size(significant.text) - static_cast<std::int64_t>(keep_digits(significant));
}

// A leading zero or a kept digit after the point divides by ten; a dropped one changes nothing.
void DecimalNumber::add_fraction_digits(const CharacterRun& digits) {
    const CharacterRun significant = without_leading_zeros(digits);
    scale_ -=
        signed_size(digits.text) - signed_size(significant.text) + static_cast<std::int64_t>(keep_digits(significant));
}

void DecimalNumber::add_exponent_digits(const CharacterRun& digits) {
    std::string_view text = digits.text;
    if (exponent_ == 0) {
        text.remove_prefix(digits.leading_zeros);
    }
    for (const char digit : text) {
        if (exponent_ == exponent_limit) {
            return;
        }
        exponent_ = std::min(exponent_ * 10 + (digit - '0'), exponent_limit);
    }
}

DecimalNumber::Real DecimalNumber::to_real() const {
    const float sign = negative_ ? -1.0f : 1.0f;
    if (kept_ == 0) {
        return {sign * 0.0f, false};
    }
    std::array<char, real_text_size> text{};
    char* end = std::copy_n(digits_.data(), kept_, text.data());
    std::int64_t power = scale_ + (exponent_negative_ ? -exponent_ : exponent_);
    if (dropped_nonzero_) {
        *end++ = '1';
        --power;
    }
    power = std::clamp(power, -power_limit, power_limit);
    if (power != 0) {
        *end++ = 'e';
        end = std::to_chars(end, text.data() + text.size() - 1, power).ptr;
    }
    const float magnitude = convert_real(text.data(), end);
    if (magnitude == std::numeric_limits<float>::infinity()) {
        return {sign * std::numeric_limits<float>::max(), true};
    }
    return {sign * magnitude, false};
}

DecimalNumber::Whole DecimalNumber::to_whole() const {
    constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t smallest = std::numeric_limits<std::int32_t>::min();
    const Whole saturated{negative_ ? smallest : largest, true};
    // More kept or dropped digits than a 32-bit value has are out of range for sure.
    if (scale_ > 0 || kept_ > whole_digit_limit) {
        return saturated;
    }
    if (kept_ == 0) {
        return {0, false};
    }
    std::array<char, 1 + whole_digit_limit> text{};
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
