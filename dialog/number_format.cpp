#include "dialog/number_format.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dialog {
namespace {

// Exponents have three digits unless the environment asks for two; it is asked at every call.
std::size_t exponent_width() {
    const char* setting = std::getenv("PRINTF_EXPONENT_DIGITS");
    const bool two_digits = setting != nullptr && (setting[0] == '0' || setting[0] == '1' || setting[0] == '2');
    return two_digits ? 2 : 3;
}

// The longest text (see NumberText) and the NUL that snprintf writes after it.
static_assert(NumberText::capacity >= 1 + 6 + 1 + 1 + 1 + 3 + 1);

}  // namespace

// The C library's %.6g gives all of the format but the exponent's width: inf and -inf; rounding of
// the exact binary value to six digits, ties to even; fixed notation for decimal exponents from -4 to
// 5 and exponent notation otherwise; no trailing zeros, and no point with no digit after it; a minus
// sign for negative values, negative zero included. The programs never set a locale, so the point is
// a point. Its exponent has at least two digits (three in some C libraries): here the exponent is
// written again with the width asked for.
NumberText format_number(double value) {
    NumberText text;
    char* const begin = text.characters_.data();
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the C library's formatter, with a constant format
    const int written = std::snprintf(begin, NumberText::capacity, "%.6g", value);
    text.size_ = static_cast<std::size_t>(std::clamp(written, 0, static_cast<int>(NumberText::capacity) - 1));
    const std::string_view number(begin, text.size_);
    const std::size_t mark = number.find('e');
    if (mark == std::string_view::npos) {
        return text;
    }
    char* const exponent = begin + mark + 2;  // after the e and the exponent's sign
    char* const end = begin + text.size_;
    const char* const significant = std::find_if(exponent, end - 1, [](char digit) { return digit != '0'; });
    const auto significant_digits = static_cast<std::size_t>(end - significant);
    const std::size_t digits = std::max(significant_digits, exponent_width());
    const std::size_t padding = digits - significant_digits;
    std::memmove(exponent + padding, significant, significant_digits);
    std::fill_n(exponent, padding, '0');
    text.size_ = static_cast<std::size_t>(exponent + digits - begin);
    return text;
}

}  // namespace dialog
