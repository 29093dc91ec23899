#include "dialog/character_runs.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>

namespace dialog {
namespace {

constexpr CharacterClass classes[] = {CharacterClass::blank, CharacterClass::digit, CharacterClass::zero};
// Each class's members, written out, and one of them to make runs of.
constexpr std::string_view all_members[] = {" \t\n\v\f\r", "0123456789", "0"};
constexpr char sample_members[] = {' ', '5', '0'};

// The reference: how many characters at the start of the text are among the written-out members.
std::size_t reference_run_length(std::size_t class_index, std::string_view text) {
    return std::min(text.find_first_not_of(all_members[class_index]), text.size());
}

TEST(CharacterRuns, MembersAreTheBlanksTheDigitsAndZero) {
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<char>(c);
        SCOPED_TRACE(c);
        EXPECT_EQ(is_member(CharacterClass::blank, byte),
                  std::string_view(" \t\n\r\v\f").find(byte) != std::string_view::npos);
        EXPECT_EQ(is_member(CharacterClass::digit, byte), c >= '0' && c <= '9');
        EXPECT_EQ(is_member(CharacterClass::zero, byte), c == '0');
    }
}

// Every byte value ends or continues a run at every place in a block, after runs of every length up to
// two blocks and more, at several alignments: the scan agrees with the reference.
TEST(CharacterRuns, AgreesWithTheReferenceForEveryByteAtEveryPlace) {
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        for (const std::size_t alignment : std::initializer_list<std::size_t>{0, 1, 7}) {
            for (std::size_t length = 0; length <= 200; ++length) {
                for (int c = 0; c < 256; ++c) {
                    const std::string text = std::string(alignment, 'x') + std::string(length, sample_members[i]) +
                                             static_cast<char>(c) + std::string(70, sample_members[i]) + "x";
                    const std::string_view run = std::string_view(text).substr(alignment);
                    for (const std::size_t end : {length, length + 1, run.size() - 1, run.size()}) {
                        ASSERT_EQ(run_length(classes[i], run.substr(0, end)),
                                  reference_run_length(i, run.substr(0, end)))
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

TEST(CharacterRuns, AgreesWithTheReferenceOnMixedText) {
    std::mt19937 random(12345);
    const std::string alphabet = " \t\n\r\v\f0000123456789x.\x80\xff";
    for (int i = 0; i < 20'000; ++i) {
        std::string text(random() % 300, ' ');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        for (std::size_t members = 0; members < std::size(classes); ++members) {
            ASSERT_EQ(run_length(classes[members], text), reference_run_length(members, text)) << text;
        }
    }
}

}  // namespace
}  // namespace dialog
