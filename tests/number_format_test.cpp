/*
 * Checks the text that format_number gives for a double: six significant digits, and an exponent
 * of three digits unless PRINTF_EXPONENT_DIGITS asks for two. Tables pair values or settings with
 * the expected text. The variable belongs to the whole process, so the tests hold an
 * ExponentDigitsSetting while they format, and its destructor puts the earlier state back before
 * the next row or test runs.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include "dialog/dialog.h"
#include "support/row_names.h"

namespace dialog {
namespace {

// Sets or removes PRINTF_EXPONENT_DIGITS for one test and restores it afterwards.
class ExponentDigitsSetting {
public:
    explicit ExponentDigitsSetting(const char* value) {
        // The old value is copied into a string first, because setenv or unsetenv may invalidate
        // the pointer that getenv returned. saved_ stays empty if the variable was not set, which
        // is a different state from being set to "".
        if (const char* old = getenv(name)) {
            saved_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // A copy would restore the variable a second time, when its own life ends.
    ExponentDigitsSetting(const ExponentDigitsSetting&) = delete;
    ExponentDigitsSetting& operator=(const ExponentDigitsSetting&) = delete;
    ~ExponentDigitsSetting() {
        if (saved_) {
            setenv(name, saved_->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    static constexpr const char* name = "PRINTF_EXPONENT_DIGITS";
    std::optional<std::string> saved_;
};

struct FormatCase {
    double value;
    const char* text;
};

constexpr double infinity = std::numeric_limits<double>::infinity();

// The decimal exponent picks the notation: 123456 (10^5) and 0.0001 (10^-4) stay fixed, while
// 1234567 (10^6) and 0.00001 (10^-5) get an exponent.
const FormatCase format_cases[] = {
    {12.56, "12.56"},
    {314, "314"},
    {31400, "31400"},
    {0.000314, "0.000314"},
    {19.625, "19.625"},
    {0, "0"},
    {-0.0, "-0"},
    {3.14e6, "3.14e+006"},
    {1e9, "1e+009"},
    {3.14e-6, "3.14e-006"},
    {3.14 * 3.4028234663852886e38 * 3.4028234663852886e38, "3.63587e+077"},
    {-2.5, "-2.5"},
    {123456, "123456"},
    {1234567, "1.23457e+006"},
    {0.0001, "0.0001"},
    {0.00001, "1e-005"},
    {1e100, "1e+100"},
    {1e-300, "1e-300"},
    {4.9406564584124654e-324, "4.94066e-324"},
    // Exact ties at the sixth digit go to the even neighbour.
    {1234565, "1.23456e+006"},
    {1234575, "1.23458e+006"},
    {294760500, "2.9476e+008"},
    {0.5078125, "0.507812"},
    // Rounding up across a power of ten changes the notation.
    {999999.7, "1e+006"},
    {999999.4, "999999"},
    {0.000099999996, "0.0001"},
    {infinity, "inf"},
    {-infinity, "-inf"},
};

void PrintTo(const FormatCase& row, std::ostream* out) {
    *out << row.text;
}

// Each row a case of its own, named after the text it must give.
class FormatRow : public ::testing::TestWithParam<FormatCase> {};
TEST_P(FormatRow, WritesSixSignificantDigitsAndThreeExponentDigits) {
    const ExponentDigitsSetting unset(nullptr);
    EXPECT_EQ(format_number(GetParam().value).view(), GetParam().text) << "for " << GetParam().value;
}
INSTANTIATE_TEST_SUITE_P(Rows, FormatRow, ::testing::ValuesIn(format_cases),
                         [](const auto& row) { return test_support::row_name(row.index, row.param.text); });

struct SettingCase {
    const char* setting;
    const char* million;  // 3.14e6 written with it
};

// The rows fit a rule on the first character alone: 0, 1 or 2 gives two digits, so "20" does too,
// while " 2" and "x2" keep three.
const SettingCase setting_cases[] = {
    {"2", "3.14e+06"}, {"0", "3.14e+06"},   {"1", "3.14e+06"},   {"20", "3.14e+06"}, {"3", "3.14e+006"},
    {"", "3.14e+006"}, {"x2", "3.14e+006"}, {" 2", "3.14e+006"}, {"9", "3.14e+006"},
};

TEST(FormatNumber, ExponentDigitsFollowTheEnvironment) {
    for (const auto& row : setting_cases) {
        const ExponentDigitsSetting setting(row.setting);
        EXPECT_EQ(format_number(3.14e6).view(), row.million) << "PRINTF_EXPONENT_DIGITS=\"" << row.setting << "\"";
        // The width is a minimum: an exponent of 100 keeps its three digits under every setting,
        // and fixed notation is not affected.
        EXPECT_EQ(format_number(-1e-100).view(), "-1e-100");
        EXPECT_EQ(format_number(12.56).view(), "12.56");
    }
}

TEST(FormatNumber, LooksTheSettingUpAtEveryCall) {
    const ExponentDigitsSetting two("2");
    EXPECT_EQ(format_number(1e9).view(), "1e+09");
    // Changes the variable behind the guard, which still restores the state from before the test,
    // not "2". A setting cached at the first call would give "1e+09" again here.
    setenv("PRINTF_EXPONENT_DIGITS", "3", 1);
    EXPECT_EQ(format_number(1e9).view(), "1e+009");
}

}  // namespace
}  // namespace dialog
