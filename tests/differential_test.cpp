// The number format and the reader against oracles: the C++ library's std::to_chars for formatting,
// and for reading, short numbers and numbers far too long for any parser alike, the slow exact
// reference of support/exact_reference.h, which the fuzzer shares. Each test's work is shared among
// the seeds of test_seed.h, and each seed is printed; set CALCULATOR_TEST_SEED to give the whole work
// to one seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/dialog.h"
#include "dialog/reader.h"
#include "support/exact_reference.h"
#include "support/format_oracle.h"
#include "support/midpoints.h"
#include "support/reading.h"
#include "support/test_seed.h"

namespace dialog {
namespace {

using test_support::read_real_from;
using test_support::RealRead;
using test_support::test_seeds;

// FNV-1a of a test's name: unlike std::hash, the same on every library and CPU, so that one seed gives
// every platform the same cases.
std::uint64_t name_hash(std::string_view name) {
    std::uint64_t hash = 0xcbf2'9ce4'8422'2325;
    for (const char character : name) {
        hash = (hash ^ static_cast<unsigned char>(character)) * 0x100'0000'01b3;
    }
    return hash;
}

class Differential : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("PRINTF_EXPONENT_DIGITS"); }

    void TearDown() override { std::printf("%ld %s\n", checked, compared); }

    // Runs the test's body once for each seed, with the random numbers of that seed and this test.
    template <typename Body>
    void for_each_seed(Body body) {
        const std::uint64_t test_hash = name_hash(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const std::uint64_t seed : seeds) {
            random.seed(seed ^ test_hash);
            seed_note = "CALCULATOR_TEST_SEED=" + std::to_string(seed);
            std::printf("%s\n", seed_note.c_str());
            body();
        }
    }
    // The share of each seed in a body that makes `count` random cases in all.
    [[nodiscard]] int share(int count) const { return std::max(1, count / static_cast<int>(seeds.size())); }

    std::uint64_t bits() { return random(); }
    std::uint64_t below(std::uint64_t bound) { return random() % bound; }
    // A count or a length below the bound, which fits a size on every CPU.
    std::size_t size_below(std::size_t bound) { return static_cast<std::size_t>(random() % bound); }

    // Counts a comparison; tells whether a mismatch is still among the first ten, which are reported.
    bool count(bool matched) {
        ++checked;
        return !matched && ++mismatches <= 10;
    }

    const std::vector<std::uint64_t> seeds = test_seeds();
    std::mt19937_64 random;
    std::string seed_note;
    const char* compared = "compared";  // what the figure of the closing line counts

private:
    long checked = 0;
    long mismatches = 0;
};

// --- The number format against std::to_chars -----------------------------------------------------

using test_support::reference_format;

class FormatDifferential : public Differential {
protected:
    FormatDifferential() { compared = "values compared with std::to_chars"; }

    void check(double value) {
        const std::string expected = reference_format(value);
        const std::string formatted(format_number(value).view());
        if (count(formatted == expected)) {
            ADD_FAILURE() << seed_note << ": " << std::hexfloat << value << " gave " << formatted << ", std::to_chars "
                          << expected;
        }
    }
};

TEST_F(FormatDifferential, RandomBitPatterns) {
    for_each_seed([this] {
        for (int i = 0; i < share(1'000'000); ++i) {
            const double value = std::bit_cast<double>(bits());
            if (!std::isnan(value)) {
                check(value);
            }
        }
    });
}

TEST_F(FormatDifferential, EveryBinadeAndTheSubnormals) {
    for_each_seed([this] {
        for (int exponent = -1022; exponent <= 1023; ++exponent) {
            for (int i = 0; i < share(400); ++i) {
                const std::uint64_t mantissa = bits() >> 12;
                const double value = std::ldexp(1.0 + std::ldexp(static_cast<double>(mantissa), -52), exponent);
                check(i % 2 == 0 ? value : -value);
            }
        }
        for (int i = 0; i < share(200'000); ++i) {
            check(std::bit_cast<double>(bits() >> 12));  // exponent field zero: subnormal
        }
    });
}

// m / 2^t with 5^t dividing a seven-digit N = m * 5^t that ends in 5 has exactly seven significant
// digits, the last a 5: an exact tie at the sixth digit. Powers of ten keep it one.
TEST_F(FormatDifferential, ExactTiesAtTheSixthDigit) {
    for_each_seed([this] {
        for (int t = 1; t <= 10; ++t) {
            const auto power_of_five = static_cast<std::uint64_t>(std::pow(5.0, t));
            const std::uint64_t first = (1'000'000 + power_of_five - 1) / power_of_five;
            const std::uint64_t last = (10'000'000 - 1) / power_of_five;
            for (int i = 0; i < share(5'000); ++i) {
                const std::uint64_t m = (first + below(last - first + 1)) | 1;
                if (m > last) {
                    continue;
                }
                double scaled = static_cast<double>(m);
                for (int j = 0; j <= 8; ++j, scaled *= 10) {
                    check(std::ldexp(scaled, -t));
                    check(-std::ldexp(scaled, -t));
                }
            }
        }
    });
}

TEST_F(FormatDifferential, NextToPowersOfTenAndRoundingBoundaries) {
    for (int exponent = -310; exponent <= 308; ++exponent) {
        for (const char* mantissa : {"1", "9.999995", "9.9999949999999", "5", "1.000005"}) {
            double value = std::strtod((std::string(mantissa) + "e" + std::to_string(exponent)).c_str(), nullptr);
            for (int i = 0; i < 20; ++i) {
                value = std::nextafter(value, 0.0);
            }
            for (int i = 0; i < 40; ++i) {
                check(value);
                value = std::nextafter(value, std::numeric_limits<double>::infinity());
            }
        }
    }
}

TEST_F(FormatDifferential, CuboidProducts) {
    const auto random_float = [this](bool any_bits) {
        if (any_bits) {
            const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
            return std::isfinite(value) ? value : 1.0f;
        }
        return static_cast<float>(below(1'000'000)) / static_cast<float>(1 + below(1000));
    };
    for_each_seed([&] {
        for (int i = 0; i < share(1'000'000); ++i) {
            const bool any_bits = i % 2 == 0;
            const double a = random_float(any_bits);
            const double b = random_float(any_bits);
            const double c = random_float(any_bits);
            check(static_cast<float>((a * b) * c));
        }
    });
}

// --- The reader against an exact reference, for short numbers -------------------------------------

// What a read must give for a number whose correctly rounded value is `rounded`: that value, where one
// beyond the range becomes the largest finite value and fails the input.
RealRead expected_read(float rounded, bool followed_by_more) {
    if (std::isinf(rounded)) {
        return {std::copysign(std::numeric_limits<float>::max(), rounded), InputState::failed};
    }
    return {rounded, followed_by_more ? InputState::good : InputState::ended};
}

class ReadDifferential : public Differential {
protected:
    std::string digits(std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            text += static_cast<char>('0' + below(10));
        }
        return text;
    }

    // A text of the accepted form: sign, digits with at most one point, maybe an exponent.
    std::string random_number(std::size_t most_digits) {
        std::string text = std::string(below(3) == 0 ? "-" : below(2) == 0 ? "+" : "");
        text += std::string(below(4) == 0 ? size_below(30) : 0, '0');
        const std::string integer = digits(size_below(most_digits));
        const std::string fraction = below(2) == 0 ? digits(size_below(most_digits)) : "";
        text += integer;
        if (!fraction.empty() || integer.empty() || below(4) == 0) {
            text += "." + fraction;
        }
        if (integer.empty() && fraction.empty()) {
            text += digits(1 + size_below(3));
        }
        if (below(2) == 0) {
            text += below(2) == 0 ? "e" : "E";
            text += std::string(below(3) == 0 ? "-" : below(2) == 0 ? "+" : "");
            text += std::string(size_below(3), '0');
            text += std::to_string(below(below(4) == 0 ? 100'000 : 400));
        }
        return text;
    }

    ReadDifferential() { compared = "texts compared"; }

    void check(const std::string& number, float rounded) {
        const std::string_view stops[] = {"", " ", "\n", ",5", "x"};
        const std::string_view stop = stops[below(std::size(stops))];
        const RealRead expected = expected_read(rounded, !stop.empty());
        const RealRead result = read_real_from(number + std::string(stop));
        if (count(std::bit_cast<std::uint32_t>(result.value) == std::bit_cast<std::uint32_t>(expected.value) &&
                  result.state == expected.state)) {
            ADD_FAILURE() << seed_note << ": \"" << number.substr(0, 200) << (number.size() > 200 ? "...\"" : "\"")
                          << " (" << number.size() << " characters) read as " << result.value << ", expected "
                          << expected.value << "; states " << ::testing::PrintToString(result.state) << " and "
                          << ::testing::PrintToString(expected.state);
        }
    }
};

TEST_F(ReadDifferential, ShortNumbersAgainstAnExactReference) {
    for_each_seed([this] {
        for (int i = 0; i < share(200'000); ++i) {
            const std::string number = random_number(i % 10 == 0 ? 200 : 12);
            check(number, test_support::exact_round(number));
        }
    });
}

// --- The reader against an exact reference, for long numbers -------------------------------------

TEST_F(ReadDifferential, LongNumbersAgainstAnExactReference) {
    for_each_seed([this] {
        for (int i = 0; i < share(400); ++i) {
            // Around the exact midpoint next to a random single-precision value, where rounding is hardest.
            float value = std::abs(std::bit_cast<float>(static_cast<std::uint32_t>(bits())));
            if (!std::isfinite(value)) {
                value = std::numeric_limits<float>::max();
            }
            const auto [mantissa, exponent] = test_support::exact_midpoint_text(value);
            const std::size_t padding = 1000 + size_below(50'000);
            const std::string variants[] = {
                mantissa + exponent,                                    // the midpoint itself
                mantissa + std::string(padding, '0') + exponent,        // still the midpoint
                mantissa + std::string(padding, '0') + "1" + exponent,  // just above it
                test_support::mantissa_just_below(mantissa) + std::string(padding, '9') + exponent,  // just below it
                "0." + std::string(padding, '0') + digits(2 + size_below(2000)) + "e" +
                    std::to_string(padding - 30 + size_below(80)),                      // many leading zeros
                digits(1 + size_below(20'000)) + "e-" + std::to_string(below(20'100)),  // long digit strings
            };
            for (const std::string& number : variants) {
                check(number, test_support::exact_round(test_support::parse_decimal(number)));
            }
        }
    });
}

}  // namespace
}  // namespace dialog
