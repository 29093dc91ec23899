#pragma once

// The C library as an independent oracle for the number format: printf's %.6g with the exponent
// widened to three digits.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace test_support {

inline std::string printf_format(double value, int exponent_digits = 3) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.6g", value);
    std::string written(text.data());
    const std::size_t mark = written.find('e');
    if (mark == std::string::npos) {
        return written;
    }
    const long exponent = std::strtol(written.c_str() + mark + 1, nullptr, 10);
    std::snprintf(text.data(), text.size(), "%c%0*ld", exponent < 0 ? '-' : '+', exponent_digits, std::labs(exponent));
    return written.substr(0, mark + 1) + text.data();
}

}  // namespace test_support
