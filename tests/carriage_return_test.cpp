// A line typed with a carriage return alone at its end, as some terminals and Windows programs send
// it: the carriage return is a blank that ends the last value, so the program finishes without
// waiting for a line feed or for the end of input.

#include <gtest/gtest.h>

#include <string>

#include "support/dialog_texts.h"
#include "support/program_runner.h"
#include "support/row_names.h"

namespace {

using namespace test_support;

struct CarriageReturnCase {
    const char* program;
    const char* typed;
    std::string expected;  // the whole output
};

const std::string menu(menu_text);
const std::string cuboid_dialog = std::string(cuboid_heading) + std::string(edge_prompts[0]) +
                                  std::string(edge_prompts[1]) + std::string(edge_prompts[2]) + result_text("24") +
                                  result_text("24");

const CarriageReturnCase carriage_return_cases[] = {
    {"menu-calculator", "x\r", menu + std::string(wrong_choice_text)},
    {"menu-calculator", "a 2\r",
     menu + std::string(circle_heading) + std::string(radius_prompt) + result_text("12.56")},
    {"menu-calculator", "b 2 3 4\r", menu + cuboid_dialog},
    {"cuboid-prompt", "5\r", std::string(cuboid_heading) + std::string(edge_prompts[0])},
};

void PrintTo(const CarriageReturnCase& row, std::ostream* out) {
    *out << row.program << " typed " << ::testing::PrintToString(row.typed);
}

class CarriageReturn : public ::testing::TestWithParam<CarriageReturnCase> {};

TEST_P(CarriageReturn, EndsTheLastAnswerWithoutWaitingForMore) {
    const CarriageReturnCase& row = GetParam();
    const std::string expected = lines(row.expected);
    RunningProgram program(row.program);
    program.type(row.typed);
    EXPECT_EQ(program.read_until(expected), expected);
    EXPECT_TRUE(ends_without_more_input(program));
}
INSTANTIATE_TEST_SUITE_P(Rows, CarriageReturn, ::testing::ValuesIn(carriage_return_cases), [](const auto& row) {
    return row_name(row.index, std::string(row.param.program) + " " + row.param.typed);
});

}  // namespace
