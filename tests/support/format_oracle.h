#pragma once

// An oracle for the number format that shares no code with it: the C++ library's std::to_chars in
// the general notation with six significant digits (the programs format with the C library's
// snprintf), with the exponent widened to three digits or to the width asked for.

#include <array>
#include <charconv>
#include <string>

namespace test_support {

inline std::string reference_format(double value, int exponent_digits = 3) {
    std::array<char, 64> text{};
    char* const end = std::to_chars(text.begin(), text.end(), value, std::chars_format::general, 6).ptr;
    std::string written(text.begin(), end);
    const std::size_t mark = written.find('e');
    if (mark == std::string::npos) {
        return written;
    }
    const std::size_t exponent_start = mark + 2;  // after the e and the exponent's sign
    const std::size_t digits = written.size() - exponent_start;
    if (digits < static_cast<std::size_t>(exponent_digits)) {
        written.insert(exponent_start, static_cast<std::size_t>(exponent_digits) - digits, '0');
    }
    return written;
}

}  // namespace test_support
