#include "dialog/character_runs.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>

namespace dialog {
namespace {

constexpr CharacterClass classes[] = {CharacterClass::blank, CharacterClass::digit, CharacterClass::zero};
constexpr char members[] = {' ', '5', '0'};

TEST(CharacterRuns, MembersAreTheBlanksTheDigitsAndZero) {
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<char>(c);
        SCOPED_TRACE(c);
        EXPECT_EQ(is_member(CharacterClass::blank, byte), std::string_view(" \t\n\r\v\f").find(byte) != std::string_view::npos);
        EXPECT_EQ(is_member(CharacterClass::digit, byte), c >= '0' && c <= '9');
        EXPECT_EQ(is_member(CharacterClass::zero, byte), c == '0');
    }
}

// Every byte value ends or continues a run at every place in a block, after runs of every length up to
// two blocks and more, at several alignments: the block scan agrees with the byte-by-byte one.
TEST(CharacterRuns, BlockScanAgreesWithByteScanForEveryByteAtEveryPlace) {
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        for (const std::size_t alignment : std::initializer_list<std::size_t>{0, 1, 7}) {
            for (std::size_t length = 0; length <= 200; ++length) {
                for (int c = 0; c < 256; ++c) {
                    const std::string text = std::string(alignment, 'x') + std::string(length, members[i]) +
                                             static_cast<char>(c) + std::string(70, members[i]) + "x";
                    const std::string_view run = std::string_view(text).substr(alignment);
                    for (const std::size_t end : {length, length + 1, run.size() - 1, run.size()}) {
                        ASSERT_EQ(run_length(classes[i], run.substr(0, end)),
                                  run_length_bytewise(classes[i], run.substr(0, end)))
                            << "class " << i << ", byte " << c << " after " << length << ", cut at " << end;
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
    const std::string_view all_members[] = {" \t\n\v\f\r", "0123456789", "0"};
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        for (int c = 0; c < 256; ++c) {
            const auto byte = static_cast<char>(c);
            if (all_members[i].find(byte) != std::string_view::npos) {
                continue;
            }
            for (const std::size_t length : std::initializer_list<std::size_t>{128, 129, 300}) {
                EXPECT_EQ(run_length(classes[i], std::string(length, byte)), 0)
                    << "class " << i << ", " << length << " bytes " << c;
                for (const char member : all_members[i]) {
                    EXPECT_EQ(run_length(classes[i], std::string(128, member) + std::string(length, byte)), 128)
                        << "class " << i << ", 128 bytes " << static_cast<int>(member) << " then " << length
                        << " bytes " << c;
                }
            }
        }
    }
}

TEST(CharacterRuns, BlockScanAgreesWithByteScanOnMixedText) {
    std::mt19937 random(12345);
    const std::string alphabet = " \t\n\r\v\f0000123456789x.\x80\xff";
    for (int i = 0; i < 20'000; ++i) {
        std::string text(random() % 300, ' ');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        for (const CharacterClass members_class : classes) {
            ASSERT_EQ(run_length(members_class, text), run_length_bytewise(members_class, text)) << text;
        }
    }
}

}  // namespace
}  // namespace dialog
