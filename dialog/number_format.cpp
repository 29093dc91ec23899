#include <array>
#include <charconv>
#include <cstdlib>

#include "dialog/dialog.h"

namespace dialog {
namespace {

// Exponents have three digits unless the environment asks for two; it is asked at every call.
std::size_t exponent_width() {
    const char* setting = std::getenv("PRINTF_EXPONENT_DIGITS");
    const bool two_digits = setting != nullptr && (setting[0] == '0' || setting[0] == '1' || setting[0] == '2');
    return two_digits ? 2 : 3;
}

}  // namespace

std::string format_number(double value) {
    // std::to_chars rounds the exact binary value to six significant digits, ties to even, and writes
    // the general notation with an exponent of at least two digits.
    std::array<char, 32> text{};
    const char* end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 6).ptr;
    const std::string_view written(text.data(), static_cast<std::size_t>(end - text.data()));
    const std::size_t mark = written.find('e');
    if (mark == std::string_view::npos) {
        return std::string(written);
    }
    const std::string_view exponent_digits = written.substr(mark + 2);
    const std::size_t width = exponent_width();
    std::string formatted(written.substr(0, mark + 2));
    if (exponent_digits.size() < width) {
        formatted.append(width - exponent_digits.size(), '0');
    }
    formatted.append(exponent_digits);
    return formatted;
}

}  // namespace dialog
