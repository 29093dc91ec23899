#include <gtest/gtest.h>

#include <string>

#include "support/dialog_texts.h"
#include "support/program_runner.h"

namespace {

using namespace test_support;

// The output always ends with the prompt: no line end, no result.
const std::string heading_and_prompt = lines(std::string(cuboid_heading) + std::string(edge_prompts[0]));

TEST(CuboidPrompt, ReadsOneWholeNumberAndEnds) {
    const std::string inputs[] = {
        "5\n",
        "5",
        "2.5\n",
        "abc\n",
        "+\n",
        "-7\n",
        "99999999999\n",
        "-99999999999\n",
        std::string(1 << 20, '9') + "\n",
        "",
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(::testing::Message() << "typed \"" << input.substr(0, 20) << "\"");
        const ProgramRun result = run("cuboid-prompt", input);
        EXPECT_EQ(result.output, heading_and_prompt);
        EXPECT_TRUE(ended_normally(result.ending));
    }
}

TEST(CuboidPrompt, EndsWithoutWaitingForMoreInput) {
    RunningProgram program("cuboid-prompt");
    ASSERT_EQ(program.read_until(heading_and_prompt), heading_and_prompt);
    program.type("5\n");
    EXPECT_TRUE(ends_without_more_input(program));
    EXPECT_EQ(program.read_until(heading_and_prompt), heading_and_prompt);
}

// Only a whole-number read knows that 5 followed by a point is complete: it waits after the 5, which
// may go on, and ends at the point, which a real number would still take.
TEST(CuboidPrompt, ReadsAWholeNumberAndNothingElse) {
    RunningProgram program("cuboid-prompt");
    ASSERT_EQ(program.read_until(heading_and_prompt), heading_and_prompt);
    program.type("5");
    EXPECT_TRUE(program.waits_for_input()) << "ended before the number was complete";
    program.type(".");
    EXPECT_TRUE(ends_without_more_input(program));
    EXPECT_EQ(program.read_until(heading_and_prompt), heading_and_prompt);
}

}  // namespace
