#pragma once

// The exact midpoints between neighbouring single-precision values, where rounding is hardest.

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace test_support {

// The point halfway between a finite single-precision value and its neighbour away from zero, exact
// in double precision. Beyond the largest value it is halfway to the next power of two.
inline double midpoint_away_from_zero(float value) {
    const float away = std::nextafter(value, std::copysign(std::numeric_limits<float>::infinity(), value));
    return std::isinf(away) ? static_cast<double>(value) + std::copysign(std::ldexp(1.0, 103), value)
                            : (static_cast<double>(value) + static_cast<double>(away)) / 2;
}

// A midpoint's exact decimal form in scientific notation: the mantissa keeps its point and drops its
// trailing zeros, so that it ends in a digit that is not zero. A midpoint has far fewer significant
// digits than the 200 asked for (decimal_number.h counts them), so the digits are exact.
struct ExactText {
    std::string mantissa;
    std::string exponent;
};

inline ExactText exact_midpoint_text(float value) {
    std::array<char, 256> text{};
    char* end = std::to_chars(text.data(), text.data() + text.size(), midpoint_away_from_zero(value),
                              std::chars_format::scientific, 200)
                    .ptr;
    const std::string written(text.data(), end);
    const std::size_t mark = written.find('e');
    ExactText exact{written.substr(0, mark), written.substr(mark)};
    while (exact.mantissa.back() == '0') {
        exact.mantissa.pop_back();
    }
    return exact;
}

// The mantissa with its last digit one less: followed by nines, it is just below the midpoint.
inline std::string mantissa_just_below(std::string mantissa) {
    char& last_digit = mantissa[mantissa.find_last_not_of('.')];
    last_digit = static_cast<char>(last_digit - 1);
    return mantissa;
}

}  // namespace test_support
