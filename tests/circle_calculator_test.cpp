#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "program_runner.h"

namespace testing_programs {
namespace {

const std::string heading_and_prompt = lines("Vypocet obsahu kruhu\nDej mi polomer r: ");

std::string result_line(std::string_view number) {
    return lines("Vysledek je: " + std::string(number) + "\n");
}

struct RadiusCase {
    const char* typed;
    const char* area;
};

const RadiusCase radius_cases[] = {
    {"2\n", "12.56"},
    {"1\n", "3.14"},
    {"0\n", "0"},
    {"2.5\n", "19.625"},
    {"1.5\n", "7.065"},
    {"-3\n", "28.26"},
    {"10\n", "314"},
    {"100\n", "31400"},
    {"0.01\n", "0.000314"},
    {"0.001\n", "3.14e-006"},
    {"1000\n", "3.14e+006"},
    {"1e39\n", "3.63587e+077"},  // the radius becomes the largest single-precision value
    {"abc\n", "0"},
    {"2,5\n", "12.56"},
    {"  \n\n 2", "12.56"},
    {"-0", "0"},  // the product of two negative zeros is a positive zero
    {"", "0"},    // nothing to read: the radius stays 0
    {"1e\n", "0"},
};

TEST(CircleCalculator, WritesTheAreaForEachRadius) {
    for (const auto& row : radius_cases) {
        SCOPED_TRACE(::testing::Message() << "typed \"" << row.typed << "\"");
        const ProgramRun result = run("circle-calculator", row.typed);
        EXPECT_EQ(result.output, heading_and_prompt + result_line(row.area));
        EXPECT_TRUE(ended_normally(result.ending));
    }
}

TEST(CircleCalculator, ShowsThePromptBeforeWaitingAndEndsWithoutMoreInput) {
    RunningProgram program("circle-calculator");
    ASSERT_EQ(program.read_until(heading_and_prompt), heading_and_prompt);
    program.type("2\n");
    EXPECT_EQ(program.read_until(heading_and_prompt + result_line("12.56")), heading_and_prompt + result_line("12.56"));
    // Standard input is still open: the program must end by itself.
    EXPECT_TRUE(ends_without_more_input(program));
}

TEST(CircleCalculator, EndsNormallyWhenNobodyReadsItsOutput) {
    for (const OutputTo output : {OutputTo::pipe_without_reader, OutputTo::nothing}) {
        RunningProgram program("circle-calculator", output);
        program.type("2\n");
        program.close_input();
        EXPECT_TRUE(ends_without_more_input(program));
    }
}

// The input is made piece by piece, so that the test itself stays small: the peak resident memory
// of a run also counts what the test held when it started the program.
ProgramRun run_on_pieces(const std::vector<std::pair<std::string, int>>& pieces) {
    std::size_t next = 0;
    int sent = 0;
    return RunningProgram("circle-calculator").finish([&]() -> std::string_view {
        while (next < pieces.size() && sent == pieces[next].second) {
            ++next;
            sent = 0;
        }
        if (next == pieces.size()) {
            return {};
        }
        ++sent;
        return pieces[next].first;
    });
}

TEST(CircleCalculator, ReadsLongInputInLittleMemory) {
    const std::string mebibyte_of_blanks(1 << 20, ' ');
    const std::string mebibyte_of_zeros(1 << 20, '0');
    const std::vector<std::pair<std::string, int>> inputs[] = {
        {{mebibyte_of_blanks, 256}, {"2\n", 1}},
        {{"0.", 1}, {mebibyte_of_zeros, 256}, {"2e268435457\n", 1}},
    };
    const long baseline = run_on_pieces({{"2\n", 1}}).ending.peak_memory_kib;
    for (const auto& input : inputs) {
        const ProgramRun result = run_on_pieces(input);
        EXPECT_EQ(result.output, heading_and_prompt + result_line("12.56"));
        EXPECT_TRUE(ended_normally(result.ending));
        EXPECT_LT(result.ending.peak_memory_kib, baseline + 1024) << "peak resident memory in KiB";
    }
}

// Through a pseudo-terminal, as at a keyboard: the terminal echoes the typed line and shows each line
// end as carriage return and line feed.
TEST(CircleCalculator, WorksAtATerminal) {
    if (std::getenv("CALCULATOR_LAUNCHER") != nullptr) {
        GTEST_SKIP() << "programs run through a launcher are not started on a terminal";
    }
    const std::string program = std::string(PROGRAM_DIRECTORY) + "/circle-calculator";
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), nullptr);
        _exit(127);
    }
    std::string screen;
    const auto read_until = [&](std::string_view expected) {
        while (screen.find(expected) == std::string::npos) {
            std::array<char, 256> buffer{};
            const ssize_t count = read(terminal, buffer.data(), buffer.size());
            if (count <= 0) {
                return false;
            }
            screen.append(buffer.data(), static_cast<std::size_t>(count));
        }
        return true;
    };
    ASSERT_TRUE(read_until("Dej mi polomer r: ")) << screen;
    ASSERT_EQ(write(terminal, "2\n", 2), 2);
    ASSERT_TRUE(read_until("12.56\r\n")) << screen;
    EXPECT_EQ(screen, "Vypocet obsahu kruhu\r\nDej mi polomer r: 2\r\nVysledek je: 12.56\r\n");
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    close(terminal);
}

}  // namespace
}  // namespace testing_programs
