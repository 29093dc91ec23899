#include "dialog/character_runs.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <random>
#include <string>

namespace dialog {
namespace {

// Each class's members, written out.
constexpr CharacterClass classes[] = {CharacterClass::blank, CharacterClass::digit};
constexpr std::string_view all_members[] = {" \t\n\v\f\r", "0123456789"};
// Runs made of one member: blanks, digits other than zero, and zeros, whose runs count their zeros.
struct Sample {
    std::size_t class_index;
    char member;
};
constexpr Sample samples[] = {{0, ' '}, {1, '5'}, {1, '0'}};

// The reference: the characters at the start of the text that are among the written-out members, and
// for digits the zeros at the start and at the end of them.
CharacterRun reference_run(std::size_t class_index, std::string_view text) {
    // A table of the written-out members, for speed: the every-byte test below runs under emulators.
    static const auto written_out = [] {
        std::array<std::array<bool, 256>, std::size(all_members)> tables{};
        for (std::size_t i = 0; i < std::size(all_members); ++i) {
            for (const char member : all_members[i]) {
                tables[i][static_cast<unsigned char>(member)] = true;
            }
        }
        return tables;
    }();
    std::size_t length = 0;
    while (length < text.size() && written_out[class_index][static_cast<unsigned char>(text[length])]) {
        ++length;
    }
    CharacterRun run{text.substr(0, length)};
    if (classes[class_index] == CharacterClass::digit) {
        run.leading_zeros = std::min(run.text.find_first_not_of('0'), run.text.size());
        const std::size_t last_nonzero = run.text.find_last_not_of('0');
        run.trailing_zeros =
            last_nonzero == std::string_view::npos ? run.text.size() : run.text.size() - last_nonzero - 1;
    }
    return run;
}

::testing::AssertionResult same_run(const CharacterRun& found, const CharacterRun& expected) {
    if (found.text.data() == expected.text.data() && found.text.size() == expected.text.size() &&
        found.leading_zeros == expected.leading_zeros && found.trailing_zeros == expected.trailing_zeros) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "found " << found.text.size() << " characters, zeros "
                                         << found.leading_zeros << " leading and " << found.trailing_zeros
                                         << " trailing; expected " << expected.text.size() << ", "
                                         << expected.leading_zeros << " and " << expected.trailing_zeros;
}

TEST(CharacterRuns, MembersAreTheBlanksAndTheDigits) {
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<char>(c);
        SCOPED_TRACE(c);
        EXPECT_EQ(is_member(CharacterClass::blank, byte),
                  std::string_view(" \t\n\r\v\f").find(byte) != std::string_view::npos);
        EXPECT_EQ(is_member(CharacterClass::digit, byte), c >= '0' && c <= '9');
    }
}

// Every byte value ends or continues a run at every place in a block, after runs of every length up to
// a block and more, with members after it that carry the run on across the next block's edge, at
// several alignments: the scan agrees with the reference.
TEST(CharacterRuns, AgreesWithTheReferenceForEveryByteAtEveryPlace) {
    for (const Sample& sample : samples) {
        for (const std::size_t alignment : std::initializer_list<std::size_t>{0, 1, 7}) {
            for (std::size_t length = 0; length <= run_block_size + 72; ++length) {
                std::string text = std::string(alignment, 'x') + std::string(length, sample.member) + '?' +
                                   std::string(70, sample.member) + "x";
                const std::string_view run = std::string_view(text).substr(alignment);
                for (int c = 0; c < 256; ++c) {
                    text[alignment + length] = static_cast<char>(c);
                    for (const std::size_t end : {length, length + 1, run.size() - 1, run.size()}) {
                        ASSERT_TRUE(same_run(find_run(classes[sample.class_index], run.substr(0, end)),
                                             reference_run(sample.class_index, run.substr(0, end))))
                            << "runs of " << sample.member << ", byte " << c << " after " << length << ", cut at "
                            << end;
                    }
                }
            }
        }
    }
}

// A run of a byte that is not a member stops where it starts, whether it fills whole blocks alone or
// comes after a block of any one member: a block of control bytes is no block of blanks, nor a block
// of bytes just below or above the digits in some arithmetic a block of digits.
TEST(CharacterRuns, ARunOfANonMemberStopsWhereItStarts) {
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        for (int c = 0; c < 256; ++c) {
            const auto byte = static_cast<char>(c);
            if (all_members[i].find(byte) != std::string_view::npos) {
                continue;
            }
            for (const std::size_t length : {run_block_size, run_block_size + 1, 2 * run_block_size + 44}) {
                EXPECT_EQ(find_run(classes[i], std::string(length, byte)).text.size(), 0)
                    << "class " << i << ", " << length << " bytes " << c;
                for (const char member : all_members[i]) {
                    EXPECT_EQ(find_run(classes[i], std::string(run_block_size, member) + std::string(length, byte))
                                  .text.size(),
                              run_block_size)
                        << "class " << i << ", a block of " << static_cast<int>(member) << " then " << length
                        << " bytes " << c;
                }
            }
        }
    }
}

// One non-zero digit, each of them, among zeros, at every place of three blocks and more: the zeros
// before it and after it are counted exactly, inside a block and across the blocks' edges.
TEST(CharacterRuns, CountsTheZerosAroundANonZeroDigitAtEveryPlace) {
    constexpr std::size_t length = 3 * run_block_size + 5;
    for (char digit = '1'; digit <= '9'; ++digit) {
        for (std::size_t place = 0; place < length; ++place) {
            std::string digits(length, '0');
            digits[place] = digit;
            const CharacterRun run = find_run(CharacterClass::digit, digits + "x");
            EXPECT_EQ(run.text.size(), length);
            EXPECT_EQ(run.leading_zeros, place) << digit;
            EXPECT_EQ(run.trailing_zeros, length - place - 1) << digit;
        }
    }
}

TEST(CharacterRuns, AgreesWithTheReferenceOnMixedText) {
    std::mt19937 random(12345);
    const std::string alphabet = " \t\n\r\v\f0000123456789x.\x80\xff";
    const std::string digits_and_zeros = "000000000123456789";
    for (int i = 0; i < 20'000; ++i) {
        // Texts of any characters, and texts of digits with many zeros, which make long runs.
        const std::string& letters = i % 2 == 0 ? alphabet : digits_and_zeros;
        std::string text(random() % (3 * run_block_size), ' ');
        for (char& c : text) {
            c = letters[random() % letters.size()];
        }
        for (std::size_t members = 0; members < std::size(classes); ++members) {
            ASSERT_TRUE(same_run(find_run(classes[members], text), reference_run(members, text))) << text;
        }
    }
}

}  // namespace
}  // namespace dialog
