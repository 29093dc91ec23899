#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/dialog_texts.h"
#include "support/program_runner.h"
#include "support/row_names.h"

namespace {

using namespace test_support;

using namespace std::string_literals;

// These two stand before the table because its rows copy wrong_choice while they are initialised,
// and that happens in order of definition.
const std::string menu = lines(std::string(menu_text));
const std::string wrong_choice = lines(std::string(wrong_choice_text));

std::string circle(std::string_view area) {
    return lines(std::string(circle_heading) + std::string(radius_prompt) + result_text(area));
}

// The product is expected twice, as the dialog writes two results and both show the same number.
std::string cuboid(std::string_view product) {
    return lines(std::string(cuboid_heading) + std::string(edge_prompts[0]) + std::string(edge_prompts[1]) +
                 std::string(edge_prompts[2]) + result_text(product) + result_text(product));
}

struct MenuCase {
    std::string typed;
    // Leaves out the menu itself, which the test puts in front of every row.
    std::string after_menu;
};

// The choice takes one character and the next read goes on in the same line: "a2" gives 3.14 * 2 *
// 2 = 12.56, while in "ab" the radius meets the b, fails and stays 0. The s suffix keeps the text
// behind a leading '\0'; without it that row would be empty.
const MenuCase branches_by_input[] = {
    {"a\n2\n", circle("12.56")},
    {"b\n2\n3\n4\n", cuboid("24")},
    {"b\n1.5\n2\n3\n", cuboid("9")},
    {"b\n1.1\n2.2\n3.3\n", cuboid("7.986")},
    {"b\n0.1\n0.2\n0.3\n", cuboid("0.006")},
    {"b\n-2\n3\n4\n", cuboid("-24")},
    {"b\n0\n5\n7\n", cuboid("0")},
    {"b\n-0\n1\n1\n", cuboid("-0")},
    {"b\n1000\n1000\n1000\n", cuboid("1e+009")},
    {"b\n925\n940\n339\n", cuboid("2.94761e+008")},  // single precision; the double product is 2.9476e+008
    {"b\n0.3\n34.1\n99.5\n", cuboid("1017.89")},     // the products formed in single precision give 1017.88
    {"b\n9.9\n92.5\n1.1\n", cuboid("1007.33")},      // next to a tie: in single precision 1007.32
    {"b\n8.5\n93.1\n1.3\n", cuboid("1028.76")},      // in single precision 1028.75
    {"b\n1e13\n1e13\n1e13\n", cuboid("inf")},
    {"b\n-1e13\n1e13\n1e13\n", cuboid("-inf")},
    {"b 2 3 4\n", cuboid("24")},      // all three edges on one line
    {"b\nabc\n3\n4\n", cuboid("0")},  // the first edge fails: the others are not read and stay 0
    {"b\n-2\n", cuboid("-0")},        // the input ends between the edges: -2 times 0 times 0
    {"b\n2\n3", cuboid("0")},
    {"A\n", wrong_choice},
    {"B\n", wrong_choice},
    {"c\n", wrong_choice},
    {"x\n", wrong_choice},
    {"1\n", wrong_choice},
    {"xyz\n", wrong_choice},
    {"\0a\n"s, wrong_choice},
    {"\xe1\n", wrong_choice},
    {"", wrong_choice},  // the input ends before any letter
    {" \n\n", wrong_choice},
    {"\n\n \t a\n2\n", circle("12.56")},
    {"a 2\n", circle("12.56")},
    {"ab\n", circle("0")},
    {"a2", circle("12.56")},
};

// GoogleTest finds this by argument type and uses it to describe a row; PrintToString escapes
// control characters in the typed text.
void PrintTo(const MenuCase& row, std::ostream* out) {
    *out << "typed " << ::testing::PrintToString(row.typed);
}

class MenuCalculatorInput : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuCalculatorInput, RunsTheChosenDialog) {
    const MenuCase& row = GetParam();
    // The input is closed after the typed text, so rows with too few numbers reach the end instead
    // of waiting.
    const ProgramRun result = run("menu-calculator", row.typed);
    EXPECT_EQ(result.output, menu + row.after_menu);
    EXPECT_TRUE(ended_normally(result.ending));
}
INSTANTIATE_TEST_SUITE_P(Rows, MenuCalculatorInput, ::testing::ValuesIn(branches_by_input),
                         [](const auto& row) { return row_name(row.index, row.param.typed); });

TEST(MenuCalculator, AsksForEachEdgeBeforeWaitingAndEndsByItself) {
    RunningProgram program("menu-calculator");
    // Grows with every step, since read_until returns all output since the start and not just the
    // latest answer.
    std::string expected = menu;
    ASSERT_EQ(program.read_until(expected), expected);
    const std::pair<const char*, std::string> steps[] = {
        {"b\n", std::string(cuboid_heading) + std::string(edge_prompts[0])},
        {"2\n", std::string(edge_prompts[1])},
        {"3\n", std::string(edge_prompts[2])},
        {"4\n", result_text("24") + result_text("24")},
    };
    // Nothing is typed until the previous answer has arrived in full, so a prompt held back in a
    // buffer would fail here.
    for (const auto& [typed, answer] : steps) {
        program.type(typed);
        expected += lines(answer);
        ASSERT_EQ(program.read_until(expected), expected) << "after typing " << typed;
    }
    EXPECT_TRUE(ends_without_more_input(program));
}

// A wrong choice ends the program: what follows the letter is never read.
TEST(MenuCalculator, EndsAfterAWrongChoiceWithoutReadingOn) {
    RunningProgram program("menu-calculator");
    ASSERT_EQ(program.read_until(menu), menu);
    // The "yz" and the line end are there to be read, but the output must stop at the message.
    program.type("xyz\n");
    EXPECT_EQ(program.read_until(menu + wrong_choice), menu + wrong_choice);
    EXPECT_TRUE(ends_without_more_input(program));
}

// Programs in a row on one file, as a script runs them: each leaves the file's offset just past the
// last byte that it used, and the next one reads on from there.
struct ProgramsOnAFile {
    std::string contents;
    std::vector<std::pair<const char*, std::string>> runs;  // each program and its output
    std::string rest;                                       // what is left in the file after them
    off_t start = 0;  // where the contents begin, after a hole: the offset the first program starts at
};

constexpr off_t two_gib = off_t{1} << 31;

const ProgramsOnAFile programs_on_a_file[] = {
    {"a\n2\nb 1 2 3\n", {{"menu-calculator", menu + circle("12.56")}, {"menu-calculator", menu + cuboid("6")}}, "\n"},
    // The input ends inside the first program's buffer.
    {"a 2", {{"menu-calculator", menu + circle("12.56")}, {"menu-calculator", menu + wrong_choice}}, ""},
    // Past the first buffer, and past the second.
    {std::string(300'000, ' ') + "b 1 2 3 a 2 x",
     {{"menu-calculator", menu + cuboid("6")}, {"menu-calculator", menu + circle("12.56")}},
     " x"},
    {"5 7\n",
     {{"cuboid-prompt", lines(std::string(cuboid_heading) + std::string(edge_prompts[0]))},
      {"circle-calculator", circle("153.86")}},
     "\n"},
    // The first program's answers are followed by more than a buffer, which goes back whole.
    {"b 1 2 3" + std::string(300'000, ' ') + "a 2 x",
     {{"menu-calculator", menu + cuboid("6")}, {"menu-calculator", menu + circle("12.56")}},
     " x"},
    // Offsets past what 32 bits hold, signed and unsigned; the radius begins a buffer after the choice.
    {"b 2 3 4 tail\n", {{"menu-calculator", menu + cuboid("24")}}, " tail\n", two_gib},
    {"a" + std::string(131'070, ' ') + "12345 x", {{"menu-calculator", menu + circle("4.78533e+008")}}, " x", two_gib},
    {"b 2 3 4 tail\n", {{"menu-calculator", menu + cuboid("24")}}, " tail\n", 2 * two_gib},
};

TEST(ProgramsInARow, EachTakesItsOwnAnswersFromOneFile) {
    for (const ProgramsOnAFile& row : programs_on_a_file) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        const int descriptor = fileno(file);
        ASSERT_EQ(pwrite(descriptor, row.contents.data(), row.contents.size(), row.start),
                  static_cast<ssize_t>(row.contents.size()));
        ASSERT_EQ(lseek(descriptor, row.start, SEEK_SET), row.start);
        for (const auto& [program, output] : row.runs) {
            const ProgramRun run_on_file = run(program, "", {.input = InputFrom::file, .input_file = descriptor});
            EXPECT_EQ(run_on_file.output, output)
                << program << " on \"" << row.contents.substr(0, 40) << "\" at " << row.start;
            EXPECT_TRUE(ended_normally(run_on_file.ending));
        }
        std::string rest;
        std::array<char, 4096> bytes{};
        for (ssize_t count = read(descriptor, bytes.data(), bytes.size()); count > 0;
             count = read(descriptor, bytes.data(), bytes.size())) {
            rest.append(bytes.data(), static_cast<std::size_t>(count));
        }
        EXPECT_EQ(rest, row.rest) << "left of \"" << row.contents.substr(0, 40) << "\" at " << row.start;
        std::fclose(file);
    }
}

// An eventfd takes any seek as done and stays where it is: the program keeps the bytes that it read
// past its choice, which are no number, and ends without waiting for more.
TEST(MenuCalculator, KeepsWhatAnInputThatCannotMoveBackHeld) {
    if (wasi_programs()) {
        GTEST_SKIP() << "node's WASI starts no program whose input is an eventfd (UVWASI_EINVAL)";
    }
    const int counter = eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(counter, 0) << std::strerror(errno);
    // Its 8 bytes begin with the choice whichever the byte order of the program that reads them.
    std::uint64_t value = 0;
    std::memcpy(&value, "a\0\0\0\0\0\0a", sizeof value);
    ASSERT_EQ(write(counter, &value, sizeof value), static_cast<ssize_t>(sizeof value));
    RunningProgram program("menu-calculator", {.input = InputFrom::file, .input_file = counter});
    EXPECT_EQ(program.read_until(menu + circle("0")), menu + circle("0"));
    EXPECT_TRUE(ends_without_more_input(program));
    close(counter);
}

// A seek that answers with another offset than the one asked for did not land where it must: the
// program keeps the bytes it read (here the file's offset stays at its end) and goes on with them.
TEST(ProgramsInARow, KeepWhatASeekThatLandsElsewhereWouldHaveGivenBack) {
    std::string reason;
    if (!traced_programs(reason)) {
        GTEST_SKIP() << reason;
    }
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const int descriptor = fileno(file);
    const std::string contents = "a\n2\n";
    ASSERT_EQ(pwrite(descriptor, contents.data(), contents.size(), 0), static_cast<ssize_t>(contents.size()));
    // The first lseek asks where the offset is; the second, which moves it back past the letter,
    // answers 0 and does nothing.
    const ProgramRun run_on_file =
        run("menu-calculator", "",
            {.input = InputFrom::file,
             .strace = {"-qq", "-o", "/dev/null", "-e", "trace=lseek", "-e", "inject=lseek:retval=0:when=2"},
             .input_file = descriptor});
    EXPECT_EQ(run_on_file.output, menu + circle("12.56"));
    EXPECT_TRUE(ended_normally(run_on_file.ending));
    EXPECT_EQ(lseek(descriptor, 0, SEEK_CUR), static_cast<off_t>(contents.size()));
    std::fclose(file);
}

// A file opened for direct I/O is read only into memory aligned to its block size, in whole blocks,
// at offsets of whole blocks: the program reads it as any reader does, and leaves the offset on a
// block for the next.
TEST(ProgramsInARow, ReadAFileOpenedForDirectInput) {
    if (windows_programs() || wasi_programs()) {
        GTEST_SKIP() << "Windows and WASI programs cannot see that their input is read directly: Wine or node "
                        "reads it for them";
    }
    std::string path = ::testing::TempDir() + "direct-input-XXXXXX";
    const int writer = mkstemp(path.data());
    ASSERT_GE(writer, 0) << std::strerror(errno);
    std::string contents(200'001, ' ');
    contents.front() = 'a';
    contents += "2 b 1 2 3\n";
    ASSERT_EQ(write(writer, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    close(writer);
    const int direct = open(path.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
    const int open_error = errno;
    std::remove(path.c_str());
    if (direct < 0 && open_error == EINVAL) {
        GTEST_SKIP() << "the file system of " << ::testing::TempDir() << " has no direct I/O";
    }
    ASSERT_GE(direct, 0) << std::strerror(open_error);
    const ProgramRun run_on_file = run("menu-calculator", "", {.input = InputFrom::file, .input_file = direct});
    EXPECT_EQ(run_on_file.output, menu + circle("12.56"));
    EXPECT_TRUE(ended_normally(run_on_file.ending));
    EXPECT_EQ(lseek(direct, 0, SEEK_CUR), static_cast<off_t>(contents.size()));
    close(direct);
}

}  // namespace
