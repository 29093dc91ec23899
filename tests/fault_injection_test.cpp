// The byte layer when its system calls fail or fall short, as strace makes them: read, write and poll
// interrupted (EINTR), not ready for the moment (EAGAIN), failing (EIO and a hard error), and write
// returning a short count, at the dialog's first call and at a later one. Each run is traced too, so
// that a test can tell that the fault hit the call it meant and see the calls the program makes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "dialog/reader.h"
#include "support/dialog_texts.h"
#include "support/program_runner.h"
#include "support/row_names.h"

namespace {

using namespace test_support;

const std::string menu(menu_text);
const std::string circle_prompt = std::string(circle_heading) + std::string(radius_prompt);
const std::string area = result_text("12.56");
const std::string no_area = result_text("0");
const std::string wrong_choice(wrong_choice_text);
const std::string whole_run = menu + circle_prompt + area;

// A file for strace's log, removed at the end.
class TraceFile {
public:
    TraceFile() {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder != nullptr ? folder : "/tmp") + "/calculator-trace-XXXXXX";
        const int descriptor = mkstemp(path_.data());
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    ~TraceFile() { unlink(path_.c_str()); }

    [[nodiscard]] const std::string& path() const { return path_; }

    // The traced calls, one a line, with strace's alignment before the result taken out.
    [[nodiscard]] std::vector<std::string> calls() const {
        std::ifstream log(path_);
        std::vector<std::string> result;
        const std::regex alignment(R"(\s+= )");
        for (std::string line; std::getline(log, line);) {
            result.push_back(std::regex_replace(line, alignment, " = "));
        }
        return result;
    }

private:
    std::string path_;
};

struct TracedRun {
    ProgramRun run;
    std::vector<std::string> calls;  // every call traced, the C runtime's own included
};

// What is typed: the letter at once, and the radius once the program has asked for it (or, where the
// output meant for that point does not come, once the program has ended), so that each is taken by a
// read of its own.
struct Typed {
    std::string letter = "a\n";
    std::string radius = "2\n";
};

// menu-calculator under strace with the given injections, tracing the given calls.
TracedRun run_menu_calculator(const std::vector<std::string>& injections, const std::string& expected,
                              const Typed& typed = {},
                              const std::string& traced = "read,write,poll,select,pselect6,_newselect") {
    const TraceFile trace;
    std::vector<std::string> arguments = {"-qq", "-o", trace.path(), "-e", "trace=" + traced};
    for (const std::string& injection : injections) {
        arguments.insert(arguments.end(), {"-e", injection});
    }
    RunningProgram program("menu-calculator", {.strace = arguments});
    program.type(typed.letter);
    const std::size_t prompt_end = expected.find(circle_prompt);
    program.read_until(prompt_end == std::string::npos ? expected
                                                       : expected.substr(0, prompt_end + circle_prompt.size()));
    program.type(typed.radius);
    program.close_input();
    ProgramRun run;
    run.output = program.read_until(expected);
    const auto ending = program.wait();
    if (ending) {
        run.ending = *ending;
        run.output = program.read_to_end();  // with anything written after the expected output
    }
    return {run, trace.calls()};
}

bool starts_with(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// The system calls that a call of the dialog is made with: select is pselect6 on glibc, and
// _newselect on 32-bit x86's musl.
std::vector<std::string> system_calls(const std::string& call) {
    if (call == "select") {
        return {"select", "pselect6", "_newselect"};
    }
    return {call};
}

// The dialog's own calls: reads of standard input, writes of standard output, and waits for either,
// with poll or, where poll refuses, with select.
bool is_dialog_call(const std::string& line, const std::string& call) {
    if (call == "read") {
        return starts_with(line, "read(0,");
    }
    if (call == "write") {
        return starts_with(line, "write(1,");
    }
    if (call == "select") {
        const std::vector<std::string> names = system_calls(call);
        return std::any_of(names.begin(), names.end(), [&line](const std::string& name) {
            return starts_with(line, name + "(1,") || starts_with(line, name + "(2,");
        });
    }
    return starts_with(line, "poll([{fd=0,") || starts_with(line, "poll([{fd=1,");
}

// How many calls of the kind the C runtime makes before the dialog's first (a dynamically linked
// program's loader reads its libraries; a sanitizer's runtime reads and polls more).
int calls_before_the_dialogs(const std::vector<std::string>& calls, const std::string& call) {
    int before = 0;
    for (const std::string& line : calls) {
        if (is_dialog_call(line, call)) {
            break;
        }
        for (const std::string& name : system_calls(call)) {
            before += starts_with(line, name + "(") ? 1 : 0;
        }
    }
    return before;
}

// The dialog's n-th call of the kind, counted from 1, or nothing.
std::string dialog_call(const std::vector<std::string>& calls, const std::string& call, int ordinal) {
    for (const std::string& line : calls) {
        if (is_dialog_call(line, call) && --ordinal == 0) {
            return line;
        }
    }
    return "";
}

struct Fault {
    std::string call;  // read, write, poll or select
    int ordinal;       // the dialog's call of that kind, counted from 1
    std::string injection;
    bool from_then_on = false;  // also every later call of the kind
};

struct FaultCase {
    const char* what;
    std::vector<Fault> faults;
    std::string expected;
    Typed typed = {};
};

// The writes of a whole run: the three menu lines, the prompt, the heading, the prompt and the result.
// clang-format off
const FaultCase fault_cases[] = {
    {"the letter's read interrupted", {{"read", 1, "error=EINTR"}}, whole_run},
    {"the radius's read interrupted", {{"read", 2, "error=EINTR"}}, whole_run},
    {"the letter's read not ready", {{"read", 1, "error=EAGAIN"}}, whole_run},
    {"the radius's read not ready", {{"read", 2, "error=EAGAIN"}}, whole_run},
    {"the letter's read failing (EIO)", {{"read", 1, "error=EIO"}}, menu + wrong_choice},
    {"the radius's read failing (EIO)", {{"read", 2, "error=EIO"}}, menu + circle_prompt + no_area},
    // The radius arrives, and the read that would tell whether it goes on fails: it is complete.
    {"the read after the radius failing (EIO)", {{"read", 3, "error=EIO"}},
     menu + circle_prompt + result_text("153.86"), {"a", "7"}},
    {"the letter's read failing hard (EBADF)", {{"read", 1, "error=EBADF"}}, menu + wrong_choice},
    {"the radius's read failing hard (EINVAL)", {{"read", 2, "error=EINVAL"}}, menu + circle_prompt + no_area},
    // A sandbox answers EPERM for a call it forbids; errors numbered below EINTR fail like any other.
    {"the letter's read refused (EPERM)", {{"read", 1, "error=EPERM"}}, menu + wrong_choice},
    {"the radius's read failing (ENOENT)", {{"read", 2, "error=ENOENT"}}, menu + circle_prompt + no_area},

    {"the wait for the letter interrupted", {{"read", 1, "error=EAGAIN"}, {"poll", 1, "error=EINTR"}}, whole_run},
    {"the wait for the radius not possible for the moment (EAGAIN)",
     {{"read", 2, "error=EAGAIN"}, {"poll", 1, "error=EAGAIN"}}, whole_run},
    {"the wait for the letter failing (EIO)", {{"read", 1, "error=EAGAIN"}, {"poll", 1, "error=EIO"}},
     menu + wrong_choice},
    {"the wait for the radius failing hard (ENOMEM)", {{"read", 2, "error=EAGAIN"}, {"poll", 1, "error=ENOMEM"}},
     menu + circle_prompt + no_area},
    {"the wait for the letter refused (EPERM)", {{"read", 1, "error=EAGAIN"}, {"poll", 1, "error=EPERM"}},
     menu + wrong_choice},
    {"the wait for the radius failing (ESRCH)", {{"read", 2, "error=EAGAIN"}, {"poll", 1, "error=ESRCH"}},
     menu + circle_prompt + no_area},
    // poll refuses to watch a descriptor under a limit of none (EINVAL): select waits in its place.
    {"the wait for the letter refused by poll (EINVAL)", {{"read", 1, "error=EAGAIN"}, {"poll", 1, "error=EINVAL"}},
     whole_run},
    {"the wait for the letter refused by poll, select's interrupted",
     {{"read", 1, "error=EAGAIN"}, {"poll", 1, "error=EINVAL"}, {"select", 1, "error=EINTR"}}, whole_run},
    {"the wait for the radius refused by poll, select's failing (EBADF)",
     {{"read", 2, "error=EAGAIN"}, {"poll", 1, "error=EINVAL"}, {"select", 1, "error=EBADF"}},
     menu + circle_prompt + no_area},
    {"the wait to write the result refused by poll, select's interrupted",
     {{"write", 7, "error=EAGAIN"}, {"poll", 1, "error=EINVAL"}, {"select", 1, "error=EINTR"}}, whole_run},

    {"the first line's write interrupted", {{"write", 1, "error=EINTR"}}, whole_run},
    {"the result's write interrupted", {{"write", 7, "error=EINTR"}}, whole_run},
    {"the first line's write not ready", {{"write", 1, "error=EAGAIN"}}, whole_run},
    {"the result's write not ready", {{"write", 7, "error=EAGAIN"}}, whole_run},
    // A write that fails loses its line, and the dialog goes on.
    {"the first line's write failing (EIO)", {{"write", 1, "error=EIO"}}, whole_run.substr(menu.find('\n') + 1)},
    {"the result's write failing (EIO)", {{"write", 7, "error=EIO"}}, menu + circle_prompt},
    {"the first line's write failing hard (ENOSPC)", {{"write", 1, "error=ENOSPC"}},
     whole_run.substr(menu.find('\n') + 1)},
    {"the result's write failing hard (EBADF)", {{"write", 7, "error=EBADF"}}, menu + circle_prompt},
    {"the first line's write refused (EPERM)", {{"write", 1, "error=EPERM"}}, whole_run.substr(menu.find('\n') + 1)},
    {"the result's write failing (ENOENT)", {{"write", 7, "error=ENOENT"}}, menu + circle_prompt},
    // A write that takes nothing is an output that takes no more of the text: it is lost like a failed
    // write's, also where the last call before it left errno saying "not ready", and the next text
    // is tried afresh.
    {"the first line's write taking nothing", {{"write", 1, "retval=0"}}, whole_run.substr(menu.find('\n') + 1)},
    {"the result's write taking nothing after a read not ready", {{"read", 2, "error=EAGAIN"}, {"write", 7, "retval=0"}},
     menu + circle_prompt},
    {"every write from the prompt's on taking nothing", {{"write", 4, "retval=0", true}},
     menu.substr(0, menu.rfind('\n') + 1)},
    {"every write taking nothing", {{"write", 1, "retval=0", true}}, ""},
    // A short count, as the injection gives it, writes nothing: what the program writes next is the
    // rest of the line, from the byte after the count.
    {"the first line's write short (5 bytes)", {{"write", 1, "retval=5"}}, whole_run.substr(5)},
    {"the result's write short (1 byte)", {{"write", 7, "retval=1"}}, menu + circle_prompt + area.substr(1)},

    {"the wait to write the first line interrupted", {{"write", 1, "error=EAGAIN"}, {"poll", 1, "error=EINTR"}},
     whole_run},
    {"the wait to write the result failing hard (ENOMEM)", {{"write", 7, "error=EAGAIN"}, {"poll", 1, "error=ENOMEM"}},
     menu + circle_prompt},
    {"the wait to write the result refused (EPERM)", {{"write", 7, "error=EAGAIN"}, {"poll", 1, "error=EPERM"}},
     menu + circle_prompt},
};
// clang-format on

// The tests that run a program under strace: to inject faults, or to watch its system calls. They
// are skipped where strace cannot see the program's calls.
class UnderStrace : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string reason; !traced_programs(reason)) {
            GTEST_SKIP() << reason;
        }
    }
};

// The faults meant for the dialog's calls, by their numbers among all calls of their kind.
std::vector<std::string> injections_for(const FaultCase& row, const std::vector<std::string>& plain_calls) {
    std::vector<std::string> injections;
    for (const Fault& fault : row.faults) {
        const int when = calls_before_the_dialogs(plain_calls, fault.call) + fault.ordinal;
        std::string names;
        for (const std::string& name : system_calls(fault.call)) {
            names += (names.empty() ? "" : ",") + name;
        }
        injections.push_back("inject=" + names + ":" + fault.injection + ":when=" + std::to_string(when) +
                             (fault.from_then_on ? "+" : ""));
    }
    return injections;
}

// The line of each fault's call in the trace, where one did not fail as meant.
std::vector<std::string> missed_faults(const FaultCase& row, const std::vector<std::string>& calls) {
    std::vector<std::string> missed;
    for (const Fault& fault : row.faults) {
        const std::string line = dialog_call(calls, fault.call, fault.ordinal);
        if (line.find("(INJECTED)") == std::string::npos) {
            missed.push_back(fault.call + " number " + std::to_string(fault.ordinal) + ": " + line);
        }
    }
    return missed;
}

void PrintTo(const FaultCase& row, std::ostream* out) {
    *out << row.what;
}

class UnderStraceFault : public UnderStrace, public ::testing::WithParamInterface<FaultCase> {};

// A sanitizer's runtime reads a varying number of times before the dialog begins, so a fault can
// miss its call: the run is then made again, with the calls before the dialog's counted afresh.
TEST_P(UnderStraceFault, GivesItsOutputAndTheProgramEndsNormally) {
    const FaultCase& row = GetParam();
    // A program built for coverage writes its profile with stdio as it exits, and stdio retries a
    // write that takes nothing without end.
    const bool takes_every_write = std::any_of(row.faults.begin(), row.faults.end(), [](const Fault& fault) {
        return fault.call == "write" && fault.from_then_on;
    });
    if (PROGRAMS_PROFILED && takes_every_write) {
        GTEST_SKIP() << "the coverage runtime's own writes would take nothing";
    }
    constexpr int attempts = 3;
    std::vector<std::string> plain_calls = run_menu_calculator({}, whole_run).calls;
    TracedRun traced = run_menu_calculator(injections_for(row, plain_calls), row.expected, row.typed);
    for (int attempt = 1; attempt < attempts && !missed_faults(row, traced.calls).empty(); ++attempt) {
        plain_calls = run_menu_calculator({}, whole_run).calls;
        traced = run_menu_calculator(injections_for(row, plain_calls), row.expected, row.typed);
    }
    EXPECT_EQ(traced.run.output, row.expected);
    EXPECT_TRUE(ended_normally(traced.run.ending));
    EXPECT_EQ(missed_faults(row, traced.calls), std::vector<std::string>{}) << "calls that did not fail as meant";
}
INSTANTIATE_TEST_SUITE_P(Rows, UnderStraceFault, ::testing::ValuesIn(fault_cases),
                         [](const auto& row) { return row_name(row.index, row.param.what); });

// A traced call as the test compares it: a read of standard input or a write of standard output
// whole, any other call by its name and first argument ("rt_sigaction(SIGPIPE", "exit_group(0)").
std::string compared(const std::string& line) {
    if (is_dialog_call(line, "read") || is_dialog_call(line, "write")) {
        return line;
    }
    const std::size_t end = std::min(line.find(", "), line.find(" = "));
    // 32-bit Linux seeks with _llseek, whose offset is 64 bits wide.
    const std::size_t start = line.starts_with("_llseek(") ? 2 : 0;
    return line.substr(start, end - start);
}

// After the C runtime's start-up, the program makes these calls and no others: it sets the output up
// once, writes each line with its line end in one write and each prompt before the read that follows
// it, tries once to give back what it read past a value, and ends. A sanitizer's or the coverage runtime's own work at
// the exit is left out.
TEST_F(UnderStrace, MakesExactlyTheDialogsCallsAfterStartUp) {
    const TracedRun traced = run_menu_calculator({}, whole_run, {}, "all");
    const auto start = std::find_if(traced.calls.begin(), traced.calls.end(),
                                    [](const std::string& line) { return starts_with(line, "rt_sigaction(SIGPIPE,"); });
    std::vector<std::string> calls;
    std::transform(start, traced.calls.end(), std::back_inserter(calls), compared);
    // Each line and each prompt in a write of its own, as strace shows it; each read asks for as
    // much as the reader's buffer holds.
    const auto written = [](std::string_view text) {
        const std::string size = std::to_string(text.size());
        std::string shown(text.substr(0, text.size() - (text.ends_with('\n') ? 1 : 0)));
        if (text.ends_with('\n')) {
            shown += "\\n";
        }
        return "write(1, \"" + shown + "\", " + size + ") = " + size;
    };
    const auto read = [](std::string_view typed) {
        return "read(0, \"" + std::string(typed) + "\\n\", " + std::to_string(dialog::Reader::standard_buffer_size) +
               ") = " + std::to_string(typed.size() + 1);
    };
    std::vector<std::string> expected = {"rt_sigaction(SIGPIPE", "rt_sigaction(SIGXFSZ"};
    for (std::string_view rest = menu_text; !rest.empty();) {
        const std::size_t end = rest.find('\n') == std::string_view::npos ? rest.size() : rest.find('\n') + 1;
        expected.push_back(written(rest.substr(0, end)));
        rest.remove_prefix(end);
    }
    expected.push_back(read("a"));
    // The line end after the letter is offered back to the input, which a pipe refuses once for all.
    expected.emplace_back("lseek(0");
    expected.push_back(written(circle_heading));
    expected.push_back(written(radius_prompt));
    expected.push_back(read("2"));
    expected.push_back(written(area));
    if (PROGRAMS_SANITIZED || PROGRAMS_PROFILED) {
        const auto last_write = std::find(calls.rbegin(), calls.rend(), expected.back());
        calls.erase(last_write.base(), calls.end());
    } else {
        expected.emplace_back("exit_group(0)");
    }
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(traced.run.output, whole_run);
}

}  // namespace
