#include <gtest/gtest.h>
#include <locale.h>

#include <string>
#include <thread>
#include <vector>

#include "support/dialog_texts.h"
#include "support/program_runner.h"
#include "support/repeated_text.h"
#include "support/row_names.h"

namespace {

using namespace test_support;

const std::string heading_and_prompt = lines(std::string(circle_heading) + std::string(radius_prompt));

std::string result_line(std::string_view number) {
    return lines(result_text(number));
}

struct RadiusCase {
    const char* typed;
    const char* area;
};

const RadiusCase areas_by_radius[] = {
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
    {"1e39\n", "3.63587e+077"},                    // the radius becomes the largest single-precision value
    {"1e18446744073709551616\n", "3.63587e+077"},  // an exponent of 2^64 stays huge: it saturates, never wraps
    {"1e-18446744073709551616\n", "0"},
    {"abc\n", "0"},
    {"2,5\n", "12.56"},
    {"  \n\n 2", "12.56"},
    {"-0", "0"},  // the product of two negative zeros is a positive zero
    {"", "0"},    // nothing to read: the radius stays 0
    {"1e\n", "0"},
    // Areas next to a tie at the sixth digit, formed as (3.14 x r) x r with each product rounded once
    // to double precision. Each way of going wrong prints a neighbour on some of them: 3.14 x (r x r)
    // on 22.5, 33.5, 34.5 and 195; 3.14 in single precision on 33.5, 34.5 and 46.7; products kept
    // with 64-bit significands (x87, m68k) on 22.5, 33.5, 34.5 and 195.
    {"22.5\n", "1589.63"},
    {"33.5\n", "3523.86"},
    {"34.5\n", "3737.38"},
    {"46.7\n", "6847.99"},
    {"195\n", "119399"},
};

void PrintTo(const RadiusCase& row, std::ostream* out) {
    *out << "typed " << ::testing::PrintToString(row.typed);
}

class CircleCalculatorRadius : public ::testing::TestWithParam<RadiusCase> {};

TEST_P(CircleCalculatorRadius, WritesTheArea) {
    const RadiusCase& row = GetParam();
    const ProgramRun result = run("circle-calculator", row.typed);
    EXPECT_EQ(result.output, heading_and_prompt + result_line(row.area));
    EXPECT_TRUE(ended_normally(result.ending));
}
INSTANTIATE_TEST_SUITE_P(Rows, CircleCalculatorRadius, ::testing::ValuesIn(areas_by_radius),
                         [](const auto& row) { return row_name(row.index, row.param.typed); });

TEST(CircleCalculator, ShowsThePromptBeforeWaitingAndEndsWithoutMoreInput) {
    RunningProgram program("circle-calculator");
    ASSERT_EQ(program.read_until(heading_and_prompt), heading_and_prompt);
    program.type("2\n");
    EXPECT_EQ(program.read_until(heading_and_prompt + result_line("12.56")), heading_and_prompt + result_line("12.56"));
    // Standard input is still open: the program must end by itself.
    EXPECT_TRUE(ends_without_more_input(program));
}

TEST(CircleCalculator, EndsNormallyWhenNobodyReadsItsOutput) {
    for (const OutputTo output : {OutputTo::abandoned_pipe, OutputTo::closed}) {
        RunningProgram program("circle-calculator", {.output = output});
        program.type("2\n");
        program.close_input();
        EXPECT_TRUE(ends_without_more_input(program));
    }
}

// An input that cannot be read at all is the end of input: nothing is retried and nothing waits.
TEST(CircleCalculator, TakesAnUnreadableInputAsEnded) {
    for (const InputFrom input : {InputFrom::closed, InputFrom::directory}) {
        SCOPED_TRACE(input == InputFrom::closed ? "standard input closed" : "standard input a directory");
        RunningProgram program("circle-calculator", {.input = input});
        const std::string expected = heading_and_prompt + result_line("0");
        EXPECT_EQ(program.read_until(expected), expected);
        EXPECT_TRUE(ends_without_more_input(program));
    }
}

// What a parent may hand over as standard input and output, and how the test then feeds the program.
// Whatever it is, the program writes what the output can take, ends by itself with status 0, and
// does not spin while it waits.
struct HandedOver {
    const char* what;
    Setup setup;
    void (*feed)(RunningProgram& program);
    std::string expected;  // the output; nothing when it goes to a file
};

constexpr auto waiting_time = 1s;
constexpr auto cpu_time_limit = 400ms;
// A program that waits for a descriptor sleeps until it is ready: it gives up the CPU a few times in
// a run, not once every few milliseconds of the waiting time.
constexpr long wait_limit = 50;

// A read that finds nothing yet must wait, not end, and then take the end of input as the end.
void type_2_later(RunningProgram& program) {
    program.read_until(heading_and_prompt);
    std::this_thread::sleep_for(waiting_time);
    program.type("2");
    program.close_input();
}

// A writer that keeps the input open until the answer has come, as a co-process does: the answer must
// come as soon as the radius is there. It types once the program is waiting, so that the radius
// arrives during the wait.
void type_2_and_wait_for_the_answer(RunningProgram& program) {
    program.read_until(heading_and_prompt);
    ASSERT_TRUE(program.waits_for_input()) << "the program does not wait for the radius";
    program.type("2\n");
    const std::string answered = heading_and_prompt + result_line("12.56");
    EXPECT_EQ(program.read_until(answered, 2s), answered) << "no answer within 2 s while the input stays open";
    program.close_input();
}

void type_2_and_end(RunningProgram& program) {
    program.type("2\n");
    program.close_input();
}

// A write that finds the pipe full must wait until it is drained, and lose nothing.
void drain_later(RunningProgram& program) {
    type_2_and_end(program);
    std::this_thread::sleep_for(waiting_time);
}

// clang-format off
const HandedOver handed_over[] = {
    {"a non-blocking input, empty for a while", {.input = InputFrom::non_blocking_pipe}, type_2_later,
     heading_and_prompt + result_line("12.56")},
    {"a non-blocking input whose writer waits for the answer", {.input = InputFrom::non_blocking_pipe},
     type_2_and_wait_for_the_answer, heading_and_prompt + result_line("12.56")},
    {"a non-blocking output pipe, full until it is drained", {.output = OutputTo::full_non_blocking_pipe},
     drain_later, heading_and_prompt + result_line("12.56")},
    // Under a descriptor limit of 0, poll refuses to watch even one descriptor: the wait must still
    // happen, and nothing be lost.
    {"a non-blocking input, empty for a while, under a descriptor limit of 0",
     {.input = InputFrom::non_blocking_pipe, .limit = Limit::no_descriptors}, type_2_later,
     heading_and_prompt + result_line("12.56")},
    {"a full non-blocking output pipe under a descriptor limit of 0",
     {.output = OutputTo::full_non_blocking_pipe, .limit = Limit::no_descriptors}, drain_later,
     heading_and_prompt + result_line("12.56")},
    {"an output file at its size limit", {.output = OutputTo::file, .limit = Limit::no_file_size}, type_2_and_end,
     ""},
};
// clang-format on

void PrintTo(const HandedOver& row, std::ostream* out) {
    *out << row.what;
}

class CircleCalculatorHandedOver : public ::testing::TestWithParam<HandedOver> {};

TEST_P(CircleCalculatorHandedOver, EndsNormallyWithWhatItIsHanded) {
    const HandedOver& row = GetParam();
    if (row.setup.limit != Limit::none && windows_programs()) {
        GTEST_SKIP() << "resource limits are not the Windows programs' concern";
    }
    if (row.setup.limit == Limit::no_descriptors && !programs_start_without_descriptors()) {
        GTEST_SKIP() << "a dynamically linked program or an emulator cannot start without descriptors";
    }
    RunningProgram program("circle-calculator", row.setup);
    row.feed(program);
    program.read_until(row.expected);
    const auto ending = program.wait();
    ASSERT_TRUE(ending.has_value()) << "the program still waits";
    EXPECT_EQ(program.read_to_end(), row.expected);
    EXPECT_TRUE(ended_normally(*ending));
    EXPECT_LT(ending->cpu_time, cpu_time_limit) << "CPU time in microseconds";
    if (launcher().empty()) {  // an emulator's own threads would count too
        EXPECT_LT(ending->waits, wait_limit) << "times the program gave up the CPU";
    }
}
INSTANTIATE_TEST_SUITE_P(Rows, CircleCalculatorHandedOver, ::testing::ValuesIn(handed_over),
                         [](const auto& row) { return row_name(row.index, row.param.what); });

TEST(CircleCalculator, WritesTwoExponentDigitsWhenTheEnvironmentAsks) {
    const std::pair<const char*, const char*> settings[] = {
        {"PRINTF_EXPONENT_DIGITS=2", "3.14e+06"},
        {"PRINTF_EXPONENT_DIGITS=3", "3.14e+006"},
        {"OTHER=2", "3.14e+006"},
    };
    for (const auto& [variable, area] : settings) {
        SCOPED_TRACE(variable);
        const ProgramRun result = run("circle-calculator", "1000\n", {.environment = {variable}});
        EXPECT_EQ(result.output, heading_and_prompt + result_line(area));
    }
}

// The programs never set a locale: one that writes numbers with a decimal comma changes neither what
// they read nor what they write.
TEST(CircleCalculator, ReadsAndWritesAPointUnderACommaLocale) {
    const char* const comma_locale = "cs_CZ.UTF-8";
    locale_t installed = newlocale(LC_ALL_MASK, comma_locale, nullptr);
    if (installed == nullptr) {
        GTEST_SKIP() << comma_locale
                     << " cannot be loaded here: not installed (Debian: localedef -i cs_CZ -f UTF-8 "
                        "cs_CZ.UTF-8), or the locale archive is of another CPU's byte order";
    }
    freelocale(installed);
    const std::vector<std::string> environment = {"LC_ALL=cs_CZ.UTF-8", "LC_NUMERIC=cs_CZ.UTF-8", "LANG=cs_CZ.UTF-8"};
    const RadiusCase rows[] = {{"2.5\n", "19.625"}, {"1000\n", "3.14e+006"}, {"2,5\n", "12.56"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "typed \"" << row.typed << "\"");
        const ProgramRun result = run("circle-calculator", row.typed, {.environment = environment});
        EXPECT_EQ(result.output, heading_and_prompt + result_line(row.area));
    }
}

// The input is made piece by piece, so that the test itself stays small: the peak resident memory
// of a run also counts what the test held when it started the program.
ProgramRun run_on_repeated_text(std::vector<test_support::RepeatedText::Part> parts) {
    test_support::RepeatedText input(std::move(parts));
    return RunningProgram("circle-calculator").finish([&input] { return input.next(); });
}

TEST(CircleCalculator, ReadsLongInputInLittleMemory) {
    const std::string mebibyte_of_blanks(1 << 20, ' ');
    const std::string mebibyte_of_zeros(1 << 20, '0');
    const std::vector<test_support::RepeatedText::Part> inputs[] = {
        {{mebibyte_of_blanks, 256}, {"2\n"}},
        {{"0."}, {mebibyte_of_zeros, 256}, {"2e268435457\n"}},
    };
    const long baseline = run_on_repeated_text({{"2\n"}}).ending.peak_memory_kib;
    // Each input is 256 MiB. An emulator's own memory grows with the code it translates, a
    // WebAssembly engine's with the code it compiles again as it runs hot, and the sanitizers' with
    // the memory that a program touches.
    const bool instrumented = !launcher().empty() || PROGRAMS_SANITIZED;
    const long slack_kib = instrumented ? 16384 : 1024;
    for (const auto& input : inputs) {
        const ProgramRun result = run_on_repeated_text(input);
        EXPECT_EQ(result.output, heading_and_prompt + result_line("12.56"));
        EXPECT_TRUE(ended_normally(result.ending));
        EXPECT_LT(result.ending.peak_memory_kib, baseline + slack_kib) << "peak resident memory in KiB";
    }
}

// What a terminal shows for text with newlines: each line end as carriage return and line feed.
std::string on_terminal(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return shown;
}

// As at a keyboard: the terminal echoes the typed line and shows each line end as carriage return and
// line feed.
TEST(CircleCalculator, WorksAtATerminal) {
    if (windows_programs()) {
        GTEST_SKIP() << "Windows programs have no Unix terminal";
    }
    if (std::string reason; !terminals_available(reason)) {
        GTEST_SKIP() << reason;
    }
    RunningProgram program("circle-calculator", {.input = InputFrom::terminal, .output = OutputTo::terminal});
    const std::string prompt = on_terminal(std::string(circle_heading) + std::string(radius_prompt));
    ASSERT_EQ(program.read_until(prompt), prompt);
    program.type("2\n");
    const std::string screen = prompt + on_terminal("2\n" + result_text("12.56"));
    EXPECT_EQ(program.read_until(screen), screen);
    EXPECT_TRUE(ends_without_more_input(program));
}

}  // namespace
