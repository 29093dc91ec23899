// A line typed with a carriage return alone at its end, as some terminals and Windows programs send
// it: the carriage return is a blank that ends the last value, so the program finishes without
// waiting for a line feed or for the end of input.

#include <gtest/gtest.h>

#include <string>

#include "support/program_runner.h"

namespace {

using namespace test_support;

struct CarriageReturnCase {
    const char* program;
    const char* typed;
    std::string expected;  // the whole output
};

const std::string menu =
    "Nase kalkulacka (obsah)\npro vypocet kruhu zadejte - a\npro vypocet kvadru/krychle - b\nvase odpoved: ";
const std::string cuboid_dialog =
    "Vypocet obsahu kvadru/krychle\nDej mi rozmer a: Dej mi rozmer b: Dej mi rozmer c: Vysledek je: 24\n"
    "Vysledek je: 24\n";

const CarriageReturnCase carriage_return_cases[] = {
    {"menu-calculator", "x\r", menu + "Zadal jsi spatnou volbu.\n"},
    {"menu-calculator", "a 2\r", menu + "Vypocet obsahu kruhu\nDej mi polomer r: Vysledek je: 12.56\n"},
    {"menu-calculator", "b 2 3 4\r", menu + cuboid_dialog},
    {"cuboid-prompt", "5\r", "Vypocet obsahu kvadru/krychle\nDej mi rozmer a: "},
};

TEST(CarriageReturn, EndsTheLastAnswerWithoutWaitingForMore) {
    for (const auto& row : carriage_return_cases) {
        SCOPED_TRACE(::testing::Message() << row.program << " typed " << ::testing::PrintToString(row.typed));
        const std::string expected = lines(row.expected);
        RunningProgram program(row.program);
        program.type(row.typed);
        EXPECT_EQ(program.read_until(expected), expected);
        EXPECT_TRUE(ends_without_more_input(program));
    }
}

}  // namespace
