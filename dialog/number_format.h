#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace dialog {

// A number in the console's format, held without allocating: the longest is a sign, six digits, a
// point, e, the exponent's sign and three digits, as in -1.23457e-308.
class NumberText {
public:
    static constexpr std::size_t capacity = 16;

    [[nodiscard]] std::string_view view() const { return {characters_.data(), size_}; }

private:
    friend NumberText format_number(double value);

    std::array<char, capacity> characters_{};
    std::size_t size_ = 0;
};

// General notation with six significant digits and an exponent of at least three digits (two when
// PRINTF_EXPONENT_DIGITS starts with 0, 1 or 2).
NumberText format_number(double value);

}  // namespace dialog
