/*
 * Runs the menu program as a child process and compares its whole output with texts put together
 * from the shared headings and prompts. One table covers complete inputs, each given at once and
 * followed by the end of the input. Two further tests type step by step with the input left open,
 * which shows that prompts arrive before the program waits and that it ends unasked. Expected
 * texts go through lines(), so they follow the line ends set for the programs.
 */
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
