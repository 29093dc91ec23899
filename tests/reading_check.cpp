// The hardest texts of single precision, read through the dialog's reader and formatted by its
// number format, each judged by exact rounding, on every platform the programs are built for. It uses
// no more of the C++ library than its headers, so that the static musl programs' toolchain and
// WebAssembly build it as they build the programs, and its oracle is integer arithmetic alone.
//
// A finite value v = m * 2^q, whose neighbour away from zero is (m + 1) * 2^q (the largest value's is
// 2^128, out of range), gives the texts of (4m + k) * 2^(q - 2) for k = 1, 2, 3: a quarter past v
// reads as v; the midpoint, as the neighbour whose significand is even; three quarters past, as the
// neighbour. The midpoint with a 1 written far past its last digit reads as the neighbour, and with
// its last digit one less and nines after it, as v. A text that rounds to 2^128 gives the largest
// value and fails the input. Each text is written in one of three forms: digits and an exponent,
// d.ddd and an exponent, or plain digits with a point where one is needed.
//
// The values: the first, second, middle, last but one and last of every binade's significands, of
// every exponent; every subnormal 2^j - 1 and 2^j, whose midpoints are the ties (2^n - 1) * 2^-150;
// and subnormals spread over the top binade, [2^-127, 2^-126), below the smallest normal value.
// Each with both signs, and each value and midpoint formatted, against the digits of its exact
// decimal expansion rounded to six, ties to even.

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "dialog/dialog.h"
#include "dialog/reader.h"

namespace {

using Bits = std::uint32_t;
constexpr Bits sign_bit = 0x8000'0000;
constexpr Bits infinity_bits = 0x7f80'0000;
constexpr Bits largest_bits = 0x7f7f'ffff;
constexpr int significand_bits = 23;

// An exact decimal: digits[0] is the most significant, and the value is digits * 10^power. An exact
// product of a small integer and a power of 2 or 5 within single precision's range has fewer than
// 160 digits; the far sticky digit and the nines of a text below a midpoint add 41 more.
struct Decimal {
    std::array<char, 256> digits{};
    std::size_t size = 0;
    int power = 0;

    [[nodiscard]] std::string_view view() const { return {digits.data(), size}; }
    void append(char digit, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            digits[size++] = digit;
        }
        power -= static_cast<int>(count);
    }
};

// n * 2^exponent exactly, by doubling or by multiplying by five and dividing the power of ten.
Decimal exact_decimal(std::uint64_t n, int exponent) {
    std::array<unsigned char, 256> reversed{};  // least significant digit first
    std::size_t size = 0;
    for (; n != 0; n /= 10) {
        reversed[size++] = static_cast<unsigned char>(n % 10);
    }
    const unsigned factor = exponent >= 0 ? 2 : 5;
    for (int i = 0; i < (exponent >= 0 ? exponent : -exponent); ++i) {
        unsigned carry = 0;
        for (std::size_t d = 0; d < size; ++d) {
            const unsigned product = reversed[d] * factor + carry;
            reversed[d] = static_cast<unsigned char>(product % 10);
            carry = product / 10;
        }
        for (; carry != 0; carry /= 10) {
            reversed[size++] = static_cast<unsigned char>(carry % 10);
        }
    }
    Decimal decimal;
    decimal.power = exponent >= 0 ? 0 : exponent;
    std::size_t low = 0;
    for (; low < size && reversed[low] == 0; ++low) {
        ++decimal.power;  // trailing zeros are dropped
    }
    for (std::size_t d = size; d > low; --d) {
        decimal.digits[decimal.size++] = static_cast<char>('0' + reversed[d - 1]);
    }
    return decimal;
}

// A text and what reading it must give.
struct Text {
    std::array<char, 512> characters{};
    std::size_t size = 0;
    void put(std::string_view part) {
        std::copy(part.begin(), part.end(), characters.begin() + static_cast<std::ptrdiff_t>(size));
        size += part.size();
    }
    void put_number(int value) {
        std::array<char, 16> digits{};
        put({digits.data(), static_cast<std::size_t>(snprintf(digits.data(), digits.size(), "%d", value))});
    }
    [[nodiscard]] std::string_view view() const { return {characters.data(), size}; }
};

// Characters of a text from `from` on, at most `count`: string_view's substr would bring its range
// check, and with it the C++ library's exceptions, into a program that has the C library alone.
std::string_view part(std::string_view text, std::size_t from, std::size_t count = std::string_view::npos) {
    return {text.data() + from, std::min(count, text.size() - from)};
}

enum class Form { exponent, scientific, plain };

Text written(bool negative, const Decimal& decimal, Form form) {
    Text text;
    if (negative) {
        text.put("-");
    }
    const std::string_view digits = decimal.view();
    const int point = static_cast<int>(digits.size()) + decimal.power;  // digits before the point
    if (form == Form::exponent) {
        text.put(digits);
        text.put("e");
        text.put_number(decimal.power);
    } else if (form == Form::scientific) {
        text.put(part(digits, 0, 1));
        text.put(".");
        text.put(part(digits, 1));
        text.put(point > 0 ? "E+" : "E");
        text.put_number(point - 1);
    } else if (point <= 0) {
        text.put("0.");
        for (int i = 0; i < -point; ++i) {
            text.put("0");
        }
        text.put(digits);
    } else if (decimal.power >= 0) {
        text.put(digits);
        for (int i = 0; i < decimal.power; ++i) {
            text.put("0");
        }
    } else {
        text.put(part(digits, 0, static_cast<std::size_t>(point)));
        text.put(".");
        text.put(part(digits, static_cast<std::size_t>(point)));
    }
    return text;
}

// Hands out a text through the reader's small buffer, so that long texts cross refills.
class TextSource final : public dialog::ByteSource {
public:
    explicit TextSource(std::string_view text) : text_(text) {}
    std::size_t read_some(std::span<char> buffer) override {
        const std::size_t count = std::min(buffer.size(), text_.size());
        std::copy_n(text_.begin(), count, buffer.begin());
        text_.remove_prefix(count);
        return count;
    }

private:
    std::string_view text_;
};

struct Failures {
    unsigned long checked = 0;
    unsigned long wrong = 0;
    void report(const char* what, std::string_view text, std::string_view got, std::string_view expected) {
        if (++wrong <= 20) {
            printf("  %s \"%.*s\": %.*s, expected %.*s\n", what, static_cast<int>(text.size()), text.data(),
                   static_cast<int>(got.size()), got.data(), static_cast<int>(expected.size()), expected.data());
        }
    }
};

struct Read {
    Bits bits;
    dialog::InputState state;
};

void describe(Read read, std::array<char, 32>& text) {
    snprintf(text.data(), text.size(), "0x%08lx %s", static_cast<unsigned long>(read.bits),
             read.state == dialog::InputState::ended ? "ended" : "failed");
}

void check_read(const Text& text, Bits rounded_bits, Failures& failures) {
    TextSource source(text.view());
    dialog::ReaderWithBuffer<64> reader(source);
    const float value = reader->read_real();
    const Read got{std::bit_cast<Bits>(value), reader->state()};
    // Rounded to 2^128, a number is too large: the largest value with its sign, and the input fails.
    const bool too_large = (rounded_bits & ~sign_bit) == infinity_bits;
    const Read expected{too_large ? (rounded_bits & sign_bit) | largest_bits : rounded_bits,
                        too_large ? dialog::InputState::failed : dialog::InputState::ended};
    ++failures.checked;
    if (got.bits != expected.bits || got.state != expected.state) {
        std::array<char, 32> got_text{};
        std::array<char, 32> expected_text{};
        describe(got, got_text);
        describe(expected, expected_text);
        failures.report("read", text.view(), got_text.data(), expected_text.data());
    }
}

// The number format's text of an exact decimal: six significant digits, ties to even, in fixed
// notation for decimal exponents from -4 to 5 and otherwise with an exponent of three digits.
Text formatted(bool negative, Decimal decimal) {
    Text text;
    if (negative) {
        text.put("-");
    }
    if (decimal.size == 0) {
        text.put("0");
        return text;
    }
    if (decimal.size > 6) {
        const std::string_view rest = part(decimal.view(), 7);
        const char first_dropped = decimal.digits[6];
        const bool above_half =
            first_dropped > '5' || (first_dropped == '5' && rest.find_first_not_of('0') != rest.npos);
        const bool tie = first_dropped == '5' && !above_half;
        const bool round_up = above_half || (tie && (decimal.digits[5] - '0') % 2 == 1);
        decimal.power += static_cast<int>(decimal.size) - 6;
        decimal.size = 6;
        for (std::size_t d = 6; round_up && d-- > 0;) {
            if (decimal.digits[d] != '9') {
                ++decimal.digits[d];
                break;
            }
            decimal.digits[d] = '0';
            if (d == 0) {  // 999999 became 000000: it is 100000 with a power of ten more
                decimal.digits[0] = '1';
                ++decimal.power;
            }
        }
        while (decimal.digits[decimal.size - 1] == '0') {
            --decimal.size;
            ++decimal.power;
        }
    }
    const int exponent = static_cast<int>(decimal.size) - 1 + decimal.power;
    const std::string_view digits = decimal.view();
    if (exponent >= -4 && exponent < 6) {
        text.put(written(false, decimal, Form::plain).view());
        return text;
    }
    text.put(part(digits, 0, 1));
    if (digits.size() > 1) {
        text.put(".");
        text.put(part(digits, 1));
    }
    text.put(exponent < 0 ? "e-" : "e+");
    const int magnitude = exponent < 0 ? -exponent : exponent;
    std::array<char, 16> exponent_digits{};
    snprintf(exponent_digits.data(), exponent_digits.size(), "%03d", magnitude);
    text.put(exponent_digits.data());
    return text;
}

void check_format(double value, bool negative, const Decimal& exact, Failures& failures) {
    const dialog::NumberText got = dialog::format_number(negative ? -value : value);
    const Text expected = formatted(negative, exact);
    ++failures.checked;
    if (got.view() != expected.view()) {
        std::array<char, 40> value_text{};
        snprintf(value_text.data(), value_text.size(), "%a", negative ? -value : value);
        failures.report("format", value_text.data(), got.view(), expected.view());
    }
}

// Every text around the positive finite value of `bits`, with both signs, and the value and its
// midpoint formatted.
void check_value(Bits bits, Failures& failures) {
    const Bits exponent_field = bits >> significand_bits;
    const std::uint64_t m = (bits & 0x7f'ffff) | (exponent_field == 0 ? 0 : 1U << significand_bits);
    const int q = (exponent_field == 0 ? 1 : static_cast<int>(exponent_field)) - 150;
    const Bits even = (bits & 1U) == 0 ? bits : bits + 1;
    const Decimal midpoint = exact_decimal(4 * m + 2, q - 2);
    Decimal sticky = midpoint;
    sticky.append('0', 40);
    sticky.append('1', 1);
    Decimal below = midpoint;
    --below.digits[below.size - 1];
    below.append('9', 40);
    const struct {
        Decimal decimal;
        Bits rounded;
    } rows[] = {
        {exact_decimal(4 * m + 1, q - 2), bits},
        {midpoint, even},
        {exact_decimal(4 * m + 3, q - 2), bits + 1},
        {sticky, bits + 1},
        {below, bits},
    };
    for (const bool negative : {false, true}) {
        const Bits sign = negative ? sign_bit : 0;
        int form = 0;
        for (const auto& row : rows) {
            check_read(written(negative, row.decimal, static_cast<Form>(form++ % 3)), row.rounded | sign, failures);
        }
        check_format(ldexp(static_cast<double>(m), q), negative, exact_decimal(m, q), failures);
        check_format(ldexp(static_cast<double>(2 * m + 1), q - 1), negative, midpoint, failures);
    }
}

Bits bits_of(std::uint64_t m, Bits exponent_field) {
    return static_cast<Bits>(exponent_field << significand_bits | (m & 0x7f'ffff));
}

}  // namespace

int main() {
#ifdef _WIN32
    _putenv_s("PRINTF_EXPONENT_DIGITS", "");
#else
    unsetenv("PRINTF_EXPONENT_DIGITS");
#endif
    Failures failures;
    constexpr std::uint64_t binade = 1U << significand_bits;
    for (Bits exponent_field = 0; exponent_field < 255; ++exponent_field) {
        const std::uint64_t first = exponent_field == 0 ? 0 : binade;
        for (const std::uint64_t m : {first, first + 1, first + binade / 2 + 1, 2 * binade - 2, 2 * binade - 1}) {
            check_value(bits_of(m, exponent_field), failures);
        }
    }
    for (unsigned j = 0; j < significand_bits; ++j) {
        check_value(bits_of((std::uint64_t{1} << j) - 1, 0), failures);
        check_value(bits_of(std::uint64_t{1} << j, 0), failures);
    }
    for (std::uint64_t m = binade / 2; m < binade; m += 4099) {
        check_value(bits_of(m, 0), failures);
        check_value(bits_of(m + 1, 0), failures);
    }
    printf("reals converted by %s: %lu reads and formats, %lu wrong\n", CALCULATOR_REAL_CONVERTER_NAME,
           failures.checked, failures.wrong);
    return failures.wrong == 0 ? 0 : 1;
}
