#include "dialog/number_format.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace dialog {
namespace {

// Exponents have three digits unless the environment asks for two; it is asked at every call.
std::size_t exponent_width() {
    const char* setting = std::getenv("PRINTF_EXPONENT_DIGITS");
    const bool two_digits = setting != nullptr && (setting[0] == '0' || setting[0] == '1' || setting[0] == '2');
    return two_digits ? 2 : 3;
}

// The longest text: a sign, six digits, a point, e, the exponent's sign and three digits.
static_assert(NumberText::capacity >= 1 + 6 + 1 + 1 + 1 + 3);

}  // namespace

// std::to_chars in the general notation with six significant digits gives all of the format but the
// exponent's width: inf and -inf; rounding of the exact binary value to six digits, ties to even; the
// choice of fixed notation for decimal exponents from -4 to 5 and of exponent notation otherwise;
// dropping trailing zeros and a point with no digit after it; a minus sign for negative values,
// negative zero included. It writes at least two exponent digits; here they are padded to the width.
NumberText format_number(double value) {
    NumberText text;
    char* const begin = text.characters_.data();
    char* const end = std::to_chars(begin, begin + text.characters_.size(), value, std::chars_format::general, 6).ptr;
    text.size_ = static_cast<std::size_t>(end - begin);
    const std::string_view written(begin, text.size_);
    const std::size_t mark = written.find('e');
    if (mark == std::string_view::npos) {
        return text;
    }
    const std::size_t exponent_start = mark + 2;  // after the e and the exponent's sign
    const std::size_t exponent_digits = text.size_ - exponent_start;
    const std::size_t width = exponent_width();
    if (exponent_digits < width) {
        const std::size_t padding = width - exponent_digits;
        std::copy_backward(begin + exponent_start, end, end + padding);
        std::fill_n(begin + exponent_start, padding, '0');
        text.size_ += padding;
    }
    return text;
}

}  // namespace dialog
