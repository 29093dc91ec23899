#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialog/character_runs.h"

namespace dialog {

// A decimal number of any length held in bounded memory: its leading significant digits, whether a
// non-zero digit after them was dropped, and the power of ten that scales them. The conversions hand
// a parser (fast_float or the C library's strtof for reals, std::from_chars for whole numbers) a short text that
// rounds exactly as the whole number would.
//
// The digits arrive in runs, as the reader finds them, with their leading and trailing zeros counted;
// a run may be split anywhere.
class DecimalNumber {
public:
    struct Real {
        float value;
        bool out_of_range;  // too large: the value is the largest finite one with the number's sign
    };
    struct Whole {
        std::int32_t value;
        bool out_of_range;  // the value is saturated to the 32-bit range
    };

    void set_negative() { negative_ = true; }
    void add_integer_digits(const CharacterRun& digits);
    void add_fraction_digits(const CharacterRun& digits);
    void set_exponent_negative() { exponent_negative_ = true; }
    void add_exponent_digits(const CharacterRun& digits);

    [[nodiscard]] Real to_real() const;
    [[nodiscard]] Whole to_whole() const;

    // The exact decimal form of a point halfway between two single-precision values has at most 113
    // significant digits; keeping more makes such ties round as the full text does. Dropped digits
    // only matter by whether one was non-zero: that is kept as one extra digit 1 after the others.
    static constexpr std::size_t kept_digit_limit = 120;

private:
    // The written exponent saturates here. It is far beyond any power of ten that a number of at most
    // kept_digit_limit + 1 digits survives, so saturating changes no result; and it leaves room for
    // scale_, whose size is bounded by the length of the input, to be added without overflow.
    static constexpr std::int64_t exponent_limit = 1'000'000'000'000'000;

    [[nodiscard]] CharacterRun without_leading_zeros(const CharacterRun& digits) const;
    std::size_t keep_digits(const CharacterRun& digits);

    std::array<char, kept_digit_limit> digits_{};  // the first kept_ are the digits
    std::size_t kept_ = 0;
    bool dropped_nonzero_ = false;
    // The number is digits_ times ten to the power scale_ + exponent_ (with the exponent's sign).
    std::int64_t scale_ = 0;
    std::int64_t exponent_ = 0;
    bool exponent_negative_ = false;
    bool negative_ = false;
};

}  // namespace dialog
