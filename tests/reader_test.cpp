#include "dialog/reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "dialog/decimal_number.h"
#include "support/reading.h"
#include "support/row_names.h"

namespace dialog {
namespace {

using test_support::FileSource;
using test_support::RepeatedTextSource;
using test_support::TextSource;

constexpr float largest_float = std::numeric_limits<float>::max();
constexpr std::int32_t largest_whole = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t smallest_whole = std::numeric_limits<std::int32_t>::min();

// Each case is read with the whole text at hand, and arriving in pieces of every size up to its length,
// so that the end of a piece, where the reader refills its buffer, falls at every place in the text.
std::vector<std::size_t> piece_sizes(std::string_view input) {
    std::vector<std::size_t> sizes{std::numeric_limits<std::size_t>::max()};
    for (std::size_t size = 1; size <= input.size(); ++size) {
        sizes.push_back(size);
    }
    return sizes;
}

template <typename Value>
struct ReadCase {
    std::string input;
    Value value;
    InputState state;
    std::string_view unread;
};

// Each case is also read after blanks that fill more than two blocks of the run scanner: every read
// skips them, so the case crosses the scanner's block path and the boundaries between its blocks.
const std::string blank_blocks = std::string(2 * run_block_size + 44, ' ');

template <typename Value, typename Read>
void check_read_of(const ReadCase<Value>& row, const std::string& text, Read read) {
    for (const std::size_t piece_size : piece_sizes(text)) {
        SCOPED_TRACE(::testing::Message() << "input \"" << text << "\", pieces of " << piece_size);
        TextSource source(text, piece_size);
        ReaderWithBuffer<> reader(source);
        const Value value = read(*reader);
        if constexpr (std::is_floating_point_v<Value>) {
            // Bit patterns, so that -0 differs from 0.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(row.value))
                << value << " instead of " << row.value;
        } else {
            EXPECT_EQ(value, row.value);
        }
        EXPECT_EQ(reader->state(), row.state);
        EXPECT_EQ(std::string(reader->unread()) + std::string(source.rest()), row.unread);
    }
}

template <typename Value, typename Read>
void check_read(const ReadCase<Value>& row, Read read) {
    check_read_of(row, row.input, read);
    check_read_of(row, blank_blocks + row.input, read);
}

// Each read's tables, as suites of one test whose rows are cases named after their inputs: a table
// is instantiated under a name of its own (CompleteNumbers/ReadReal.FollowsTheReadingRules/03_2_5).
template <typename Value>
class ReadRow : public ::testing::TestWithParam<ReadCase<Value>> {};
using ReadReal = ReadRow<float>;
using ReadChoice = ReadRow<char>;
using ReadWhole = ReadRow<std::int32_t>;
TEST_P(ReadReal, FollowsTheReadingRules) {
    check_read(GetParam(), [](Reader& reader) { return reader.read_real(); });
}
TEST_P(ReadChoice, FollowsTheReadingRules) {
    check_read(GetParam(), [](Reader& reader) { return reader.read_choice(); });
}
TEST_P(ReadWhole, FollowsTheReadingRules) {
    check_read(GetParam(), [](Reader& reader) { return reader.read_whole(); });
}

template <typename Value>
void PrintTo(const ReadCase<Value>& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.input);
}

#define READ_ROWS(table_name, suite, table)                                 \
    INSTANTIATE_TEST_SUITE_P(table_name, suite, ::testing::ValuesIn(table), \
                             [](const auto& row) { return test_support::row_name(row.index, row.param.input); })

constexpr InputState good = InputState::good;
constexpr InputState ended = InputState::ended;
constexpr InputState failed = InputState::failed;

using namespace std::string_literals;
using namespace std::string_view_literals;

// clang-format off
const ReadCase<float> complete_numbers[] = {
    {"2", 2.0f, ended, ""},
    {"2\n", 2.0f, good, "\n"},
    {" \t\n\r\v\f2.5 x", 2.5f, good, " x"},
    {"2,5", 2.0f, good, ",5"},
    {"5.", 5.0f, ended, ""},
    {".5", 0.5f, ended, ""},
    {"+.5e+1", 5.0f, ended, ""},
    {"-0", -0.0f, ended, ""},
    {"-0.000", -0.0f, ended, ""},
    {"00012.50", 12.5f, ended, ""},
    {"0.1", 0.1f, ended, ""},
    {"1.2.3", 1.2f, good, ".3"},
    {"1.e2", 100.0f, ended, ""},
    {"1e5.5", 1e5f, good, ".5"},
    {"1E-2x", 0.01f, good, "x"},
    {"1e+5+3", 1e5f, good, "+3"},
    {"1e0000000000000000000000000001", 10.0f, ended, ""},
    // Zeros inside and at the end of an exponent, which a piece may begin with.
    {"1e10", 1e10f, ended, ""},
    {"1.5e-0010\n", 1.5e-10f, good, "\n"},
    {"25e+00100", largest_float, failed, ""},
    {"16777219", 16777220.0f, ended, ""},
    {"1\0"s, 1.0f, good, "\0"sv},
    {"1\xe9", 1.0f, good, "\xe9"},
};
// clang-format on

READ_ROWS(CompleteNumbers, ReadReal, complete_numbers);

// Not a complete number: 0, and the collected characters are gone.
// clang-format off
const ReadCase<float> incomplete_numbers[] = {
    {"abc", 0.0f, failed, "abc"},
    {"", 0.0f, failed, ""},
    {" \n\t ", 0.0f, failed, ""},
    {"-", 0.0f, failed, ""},
    {"+x", 0.0f, failed, "x"},
    {".", 0.0f, failed, ""},
    {".e5", 0.0f, failed, "e5"},
    {"1e", 0.0f, failed, ""},
    {"2e+ 3", 0.0f, failed, " 3"},
    {"e5", 0.0f, failed, "e5"},
    {"inf", 0.0f, failed, "inf"},
    {"nan", 0.0f, failed, "nan"},
    {"--1", 0.0f, failed, "-1"},
};
// clang-format on

READ_ROWS(IncompleteNumbers, ReadReal, incomplete_numbers);

// Beyond the single-precision range: the largest finite value with the input's sign.
// clang-format off
const ReadCase<float> beyond_the_range[] = {
    {"1e39", largest_float, failed, ""},
    {"-1e39 ", -largest_float, failed, " "},
    {"3.4028235e38", largest_float, ended, ""},   // below the midpoint to the next power of two
    {"3.4028236e38", largest_float, failed, ""},  // above it
    {"1e99999999999999999999999", largest_float, failed, ""},
};
// clang-format on

READ_ROWS(BeyondTheRange, ReadReal, beyond_the_range);

// Too small: rounds to zero or a subnormal value like any other value, and succeeds.
// clang-format off
const ReadCase<float> too_small[] = {
    {"1e-50", 0.0f, ended, ""},
    {"-1e-50", -0.0f, ended, ""},
    {"1e-99999999999999999999999", 0.0f, ended, ""},
    {"7e-46", 0.0f, ended, ""},
    {"7.1e-46", std::numeric_limits<float>::denorm_min(), ended, ""},
};
// clang-format on

READ_ROWS(TooSmall, ReadReal, too_small);

// Exactly halfway between two neighbours: the one with the even significand. Anything above or below
// the exact midpoint, however far out, decides.
// clang-format off
const ReadCase<float> ties_to_even[] = {
    {"16777217", 16777216.0f, ended, ""},
    // Halfway above 1, then a non-zero digit far beyond the kept ones and more zeros: above the tie.
    {"1.000000059604644775390625" + std::string(150, '0') + "1" + std::string(150, '0'), std::nextafter(1.0f, 2.0f),
     ended, ""},
    // Exactly halfway between 0 and the smallest subnormal: ties to even, which is 0.
    {"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625e-46",
     0.0f, ended, ""},
    {"7.006492321624085354618647916449580656401309709382578858785341419448955413429303007433190941810607910156251e-46",
     std::numeric_limits<float>::denorm_min(), ended, ""},
    // Halfway between the largest subnormal and the smallest normal value, the most significant digits:
    // ties to the even neighbour, the smallest normal value. One digit less rounds down.
    {"0."
     "00000000000000000000000000000000000001175494280757364291727882991035766513322858992758990427682963118425003064965"
     "1730385585324256680905818939208984375",
     std::numeric_limits<float>::min(), ended, ""},
    {"0."
     "00000000000000000000000000000000000001175494280757364291727882991035766513322858992758990427682963118425003064965"
     "1730385585324256680905818939208984374999",
     std::nextafter(std::numeric_limits<float>::min(), 0.0f), ended, ""},
};
// clang-format on

// The most digits that are kept, a dropped non-zero digit and a power at the clamp of the text the
// parser is given: the longest such text. Cut short by a character, the power would be lost.
const std::string kept_and_dropped_ones = std::string(DecimalNumber::kept_digit_limit + 1, '1');
// clang-format off
const ReadCase<float> longest_parser_texts[] = {
    {kept_and_dropped_ones + "e-200000", 0.0f, ended, ""},
    {kept_and_dropped_ones + "e-1000000", 0.0f, ended, ""},
    {"-" + kept_and_dropped_ones + "e-99999999999", -0.0f, ended, ""},
    {kept_and_dropped_ones + "e200000", largest_float, failed, ""},
    {"0." + kept_and_dropped_ones + "e-200000", 0.0f, ended, ""},
};
// clang-format on

READ_ROWS(LongestParserTexts, ReadReal, longest_parser_texts);

READ_ROWS(TiesToEven, ReadReal, ties_to_even);

// clang-format off
const ReadCase<char> first_non_blank_characters[] = {
    {"a", 'a', good, ""},      {"  \n\t b\n", 'b', good, "\n"}, {"xyz", 'x', good, "yz"},   {"ab", 'a', good, "b"},
    {"A", 'A', good, ""},      {"\0a"s, '\0', good, "a"},      {"\xe1", '\xe1', good, ""}, {"", '\0', failed, ""},
    {" \n", '\0', failed, ""},
};
// clang-format on

READ_ROWS(FirstNonBlankCharacters, ReadChoice, first_non_blank_characters);

// clang-format off
const ReadCase<std::int32_t> signs_and_digits[] = {
    {"5", 5, ended, ""},
    {" 5\n", 5, good, "\n"},
    {"0", 0, ended, ""},
    {"-0", 0, ended, ""},
    {"+000 7", 0, good, " 7"},
    {std::string(130, '0') + "x", 0, good, "x"},
    {"2.5", 2, good, ".5"},
    {"-17x", -17, good, "x"},
    {"+42", 42, ended, ""},
    {"1e5", 1, good, "e5"},
    {"abc", 0, failed, "abc"},
    {"+", 0, failed, ""},
    {"- 1", 0, failed, " 1"},
    {"", 0, failed, ""},
    {"2147483647", largest_whole, ended, ""},
    {"2147483648", largest_whole, failed, ""},
    {"-2147483648", smallest_whole, ended, ""},
    {"-2147483649 ", smallest_whole, failed, " "},
    {"99999999999999999999", largest_whole, failed, ""},
    {"-0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000012",
     -12, ended, ""},
};
// clang-format on

READ_ROWS(SignsAndDigits, ReadWhole, signs_and_digits);

TEST(ReadSequence, SeveralValuesOnOneLineAnswerSeveralReads) {
    TextSource source("2 3\n4");
    ReaderWithBuffer<> reader(source);
    EXPECT_EQ(reader->read_real(), 2.0f);
    EXPECT_EQ(reader->read_real(), 3.0f);
    EXPECT_EQ(reader->state(), InputState::good);
    EXPECT_EQ(reader->read_real(), 4.0f);
    EXPECT_EQ(reader->state(), InputState::ended);
}

TEST(ReadSequence, AfterAFailureReadsDoNothing) {
    TextSource source("2,5 3 x");
    ReaderWithBuffer<> reader(source);
    EXPECT_EQ(reader->read_real(), 2.0f);
    EXPECT_EQ(reader->read_real(), 0.0f);  // meets the comma
    EXPECT_EQ(reader->state(), InputState::failed);
    EXPECT_EQ(reader->read_whole(), 0);
    EXPECT_EQ(reader->read_choice(), '\0');
    EXPECT_EQ(reader->state(), InputState::failed);
    EXPECT_EQ(std::string(reader->unread()) + std::string(source.rest()), ",5 3 x");
}

TEST(ReadSequence, AfterTheEndReadsNeitherWaitNorTouchTheSource) {
    TextSource source("5");
    ReaderWithBuffer<> reader(source);
    EXPECT_EQ(reader->read_real(), 5.0f);
    EXPECT_EQ(reader->state(), InputState::ended);
    EXPECT_EQ(reader->read_real(), 0.0f);
    EXPECT_EQ(reader->read_choice(), '\0');
    EXPECT_EQ(reader->state(), InputState::failed);
    EXPECT_EQ(source.reads_after_end(), 0);
}

TEST(ReadSequence, EndOfInputWhileSkippingBlanksIsNotAskedAgain) {
    TextSource source("  ");
    ReaderWithBuffer<> reader(source);
    EXPECT_EQ(reader->read_choice(), '\0');
    EXPECT_EQ(reader->read_real(), 0.0f);
    EXPECT_EQ(source.reads_after_end(), 0);
}

// A file keeps what a read did not use for whatever reads it next, through a buffer that the input
// outgrows, so that values and blanks cross refills. The reads are named by letter: c(hoice),
// r(eal), w(hole).
struct GiveBackCase {
    const char* input;
    const char* reads;
    const char* rest;
};
// clang-format off
const GiveBackCase give_back_cases[] = {
    {"a 2\n",                    "c",   " 2\n"},
    {"a 2\n",                    "cr",  "\n"},
    {"2 3 4",                    "rrr", ""},       // the input ends inside the buffer
    {"2,5 3",                    "rr",  ",5 3"},   // the second read fails at the comma and takes nothing
    {"abc def",                  "r",   "abc def"},
    {"1e+x",                     "r",   "x"},      // an incomplete number is consumed
    {"                    7 8",  "w",   " 8"},
    {"0.0000000000000000025 x",  "rc",  ""},
    {"5",                        "rr",  ""},
};
// clang-format on

TEST(ReadSequence, LeavesWhatItDidNotUseInAFile) {
    for (const GiveBackCase& row : give_back_cases) {
        FileSource source(row.input);
        ReaderWithBuffer<8> reader(source);
        for (const char* read = row.reads; *read != '\0'; ++read) {
            switch (*read) {
                case 'c': static_cast<void>(reader->read_choice()); break;
                case 'r': static_cast<void>(reader->read_real()); break;
                default: static_cast<void>(reader->read_whole()); break;
            }
        }
        EXPECT_EQ(source.rest(), row.rest) << "\"" << row.input << "\" read " << row.reads;
    }
}

TEST(ReadSequence, OffersAPipeWhatItDidNotUseOnce) {
    FileSource source("1 2 3 4", FileSource::Kind::pipe);
    ReaderWithBuffer<> reader(source);
    for (const float expected : {1.0f, 2.0f, 3.0f, 4.0f}) {
        EXPECT_EQ(reader->read_real(), expected);
    }
    EXPECT_EQ(source.offers(), 1);
}

// Inputs far larger than any buffer, generated on the fly: each is read in bounded memory and the
// result is rounded as the whole text says.
struct LongRealCase {
    const char* name;
    std::vector<test_support::RepeatedText::Part> parts;
    float value;
    InputState state;
};

std::string repeated(char c, std::size_t count) {
    return std::string(count, c);
}

TEST(ReadReal, LongInputsRoundAsTheWholeText) {
    const std::string thousand_zeros = repeated('0', 1000);
    const LongRealCase cases[] = {
        {"a point and 100 million nines", {{"0."}, {repeated('9', 1000), 100'000}}, 1.0f, ended},
        {"a one and 100 million zeros, scaled back", {{"1"}, {thousand_zeros, 100'000}, {"e-100000000"}}, 1.0f, ended},
        {"a point, 3 million zeros, a one, scaled back", {{"0."}, {thousand_zeros, 3'000}, {"1e3000001 "}}, 1.0f, good},
        {"halfway above 1, then 100 million zeros",
         {{"1.000000059604644775390625"}, {thousand_zeros, 100'000}},
         1.0f,
         ended},
        {"halfway above 1, 100 million zeros, then a one",
         {{"1.000000059604644775390625"}, {thousand_zeros, 100'000}, {"1"}},
         std::nextafter(1.0f, 2.0f),
         ended},
        {"halfway above 1, 100 million zeros, a one, 100 million zeros",
         {{"1.000000059604644775390625"}, {thousand_zeros, 100'000}, {"1"}, {thousand_zeros, 100'000}},
         std::nextafter(1.0f, 2.0f),
         ended},
        {"100 million digits", {{repeated('7', 1000), 100'000}}, largest_float, failed},
        {"a billion blanks", {{" \n\t\r"}, {repeated(' ', 4096), 244'141}, {"5"}}, 5.0f, ended},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        RepeatedTextSource source(row.parts);
        ReaderWithBuffer<> reader(source);
        EXPECT_EQ(reader->read_real(), row.value);
        EXPECT_EQ(reader->state(), row.state);
    }
}

TEST(ReadWhole, LongInputsStayInRange) {
    const struct {
        const char* name;
        std::vector<test_support::RepeatedText::Part> parts;
        std::int32_t value;
        InputState state;
    } cases[] = {
        {"100 million ones", {{repeated('1', 1000), 100'000}}, largest_whole, failed},
        {"a minus, 100 million zeros and a seven", {{"-"}, {repeated('0', 1000), 100'000}, {"7"}}, -7, ended},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        RepeatedTextSource source(row.parts);
        ReaderWithBuffer<> reader(source);
        EXPECT_EQ(reader->read_whole(), row.value);
        EXPECT_EQ(reader->state(), row.state);
    }
}

}  // namespace
}  // namespace dialog
