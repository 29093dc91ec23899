#pragma once

// A slow, exact reference for reading a decimal of any length as single precision: the decimal is
// compared digit by digit with the exact midpoints between neighbouring single-precision values,
// which printf writes out in full.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "midpoints.h"

namespace test_support {

// A non-negative decimal as its significant digits d1 d2 ... and the power p with value 0.d1d2... * 10^p.
struct Decimal {
    std::string digits;  // no leading or trailing zeros; empty for zero
    std::int64_t power = 0;
};

// An exponent's digits, held at a bound far beyond any power that matters to single precision and
// any digit count that an input can have.
inline std::int64_t saturated_exponent(std::string_view text) {
    constexpr std::int64_t bound = 1'000'000'000'000;
    const bool negative = text.starts_with('-');
    if (text.starts_with('-') || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    std::int64_t exponent = 0;
    for (const char digit : text) {
        exponent = std::min(bound, exponent * 10 + (digit - '0'));
    }
    return negative ? -exponent : exponent;
}

// A number of the form [sign] digits [. digits] [e [sign] digits]; the sign is left out.
inline Decimal parse_decimal(std::string_view text) {
    Decimal decimal;
    std::int64_t point_shift = 0;
    bool in_fraction = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            in_fraction = true;
        } else if (decimal.digits.empty() && text[i] == '0') {
            point_shift -= in_fraction ? 1 : 0;
        } else {
            decimal.digits += text[i];
            point_shift += in_fraction ? 0 : 1;
        }
    }
    const std::int64_t exponent = i < text.size() ? saturated_exponent(text.substr(i + 1)) : 0;
    while (!decimal.digits.empty() && decimal.digits.back() == '0') {
        decimal.digits.pop_back();
    }
    decimal.power = decimal.digits.empty() ? 0 : point_shift + exponent;
    return decimal;
}

// printf writes the exact decimal expansion of a double when asked for enough digits.
inline std::string exact_expansion(double value) {
    std::array<char, 1200> text{};
    std::snprintf(text.data(), text.size(), "%.1100e", value);
    return text.data();
}

inline Decimal exact_decimal(double value) {
    return parse_decimal(exact_expansion(value));
}

inline int compare(const Decimal& a, const Decimal& b) {
    if (a.digits.empty() || b.digits.empty()) {
        return a.digits.empty() ? (b.digits.empty() ? 0 : -1) : 1;
    }
    if (a.power != b.power) {
        return a.power < b.power ? -1 : 1;
    }
    const int order = a.digits.compare(b.digits);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// The binary32 value nearest to a decimal, ties to even, by comparing the decimal with the exact
// midpoints around a first guess; infinity beyond the range.
inline float exact_round(const Decimal& decimal) {
    if (decimal.digits.empty()) {
        return 0.0f;
    }
    // A guess far out of range is held at a power that strtof reads as infinity or zero.
    const std::int64_t guess_power = std::clamp<std::int64_t>(decimal.power, -100, 100);
    const std::string guess_text = "0." + decimal.digits.substr(0, 30) + "e" + std::to_string(guess_power);
    float candidate = std::min(std::strtof(guess_text.c_str(), nullptr), std::numeric_limits<float>::max());
    const float infinity = std::numeric_limits<float>::infinity();
    for (;;) {
        const bool odd = (std::bit_cast<std::uint32_t>(candidate) & 1U) != 0;
        const float above = std::nextafter(candidate, infinity);
        const int against_upper = compare(decimal, exact_decimal(midpoint_away_from_zero(candidate)));
        if (against_upper > 0 || (against_upper == 0 && odd)) {
            candidate = above;
            if (std::isinf(candidate)) {
                return candidate;
            }
            continue;
        }
        if (candidate > 0.0f) {
            const float below_candidate = std::nextafter(candidate, 0.0f);
            const int against_lower =
                compare(decimal, exact_decimal((static_cast<double>(candidate) + below_candidate) / 2));
            if (against_lower < 0 || (against_lower == 0 && odd)) {
                candidate = below_candidate;
                continue;
            }
        }
        return candidate;
    }
}

// A number of the form [sign] digits [. digits] [e [sign] digits], rounded with its sign.
inline float exact_round(std::string_view text) {
    const float magnitude = exact_round(parse_decimal(text));
    return text.starts_with('-') ? -magnitude : magnitude;
}

}  // namespace test_support
