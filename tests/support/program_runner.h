#pragma once

// Starts a real program with its standard streams connected as a test asks, feeds it, and collects
// its output and how it ended.
//
// What it reads from the environment of the test run:
// - CALCULATOR_PROGRAM_DIRECTORY: the folder of the programs (default: the build's, PROGRAM_DIRECTORY);
// - CALCULATOR_PROGRAM_SUFFIX: appended to each program's name (".exe" for the Windows programs);
// - CALCULATOR_LAUNCHER: a command that runs each program (qemu, Wine), words split at blanks;
// - CALCULATOR_LAUNCHER_ENVIRONMENT: names of variables passed on to the program beside the test's own;
// - CALCULATOR_WINDOWS_PROGRAMS: 1 when the programs are Windows programs (run under Wine): their
//   line ends are CR LF, and they have no Unix terminal and no resource limits.
// The compile definitions it is built with:
// - PROGRAM_DIRECTORY: the build's folder of the programs;
// - PROGRAMS_STATIC: whether the programs are linked statically;
// - PROGRAMS_SANITIZED: whether they are built with the sanitizers;
// - PROGRAMS_PROFILED: whether they are built for coverage, and write a profile as they exit.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

using namespace std::chrono_literals;

struct Ending {
    bool exited = false;  // false: ended by a signal
    int status = -1;      // the exit status, or the signal's number
    long peak_memory_kib = 0;
    std::chrono::microseconds cpu_time{0};  // user and system time together
    long waits = 0;                         // how often it gave up the CPU of its own accord
};

struct ProgramRun {
    std::string output;
    Ending ending;
};

// How standard input and output of a started program are connected. A terminal is one pseudo-terminal
// for both, which echoes what is typed and shows each line end as carriage return and line feed.
// A full non-blocking pipe is filled before the program starts; what it was filled with is not part
// of the output that the runner returns. An output file is an unnamed temporary file, whose content
// is not read; an input file is the test's own open file (Setup::input_file), whose offset the
// program shares with the test.
enum class InputFrom { pipe, non_blocking_pipe, closed, directory, file, terminal };
enum class OutputTo { pipe, full_non_blocking_pipe, abandoned_pipe, closed, file, terminal };

// A resource limit that the program starts with (set by util-linux's prlimit). A dynamically linked
// program, or an emulator, cannot start without descriptors: see programs_start_without_descriptors.
enum class Limit { none, no_descriptors, no_file_size };

struct Setup {
    InputFrom input = InputFrom::pipe;
    OutputTo output = OutputTo::pipe;
    Limit limit = Limit::none;
    // The program's whole environment, as NAME=value, besides what a launcher needs (see program_runner.cpp).
    std::vector<std::string> environment = {};
    // When not empty, the program runs under strace with these arguments, which trace its system
    // calls or make them fail (see traced_programs).
    std::vector<std::string> strace = {};
    // With InputFrom::file: the descriptor of the file.
    int input_file = -1;
};

// One of the calculator programs, started as set up, with the default disposition for every signal,
// to be typed into as a person would.
class RunningProgram {
public:
    explicit RunningProgram(std::string_view name, const Setup& setup = {});
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram();

    void type(std::string_view text);
    void close_input();

    // Reads output until all of it equals `expected` or the time is up; returns all output so far.
    std::string read_until(std::string_view expected, std::chrono::milliseconds limit = 10s);
    // Reads output until the program's end of it or the time is up; returns all output so far.
    std::string read_to_end(std::chrono::milliseconds limit = 10s);

    // Feeds the input while reading the output, closes the input, reads to the end and waits.
    ProgramRun finish(std::string_view input);
    // The same with input made piece by piece, until `next_piece` gives an empty one.
    ProgramRun finish(const std::function<std::string_view()>& next_piece);

    // The ending, if the program ends within the limit.
    std::optional<Ending> wait(std::chrono::milliseconds limit = 10s);

    // Whether the program, within the limit, has taken all that was typed and sleeps, as it does
    // while it waits for more; false if it ends first. The process watched is the one started: the
    // program itself, also under prlimit (which becomes it) or an emulator (which runs it in its own
    // process), but strace under Setup::strace, whose sleep says nothing of the program's.
    bool waits_for_input(std::chrono::milliseconds limit = 10s);

    // The process started, while it has not been waited for.
    [[nodiscard]] pid_t process() const { return pid_; }

private:
    std::string read_output(const std::function<bool()>& done, std::chrono::milliseconds limit);
    void receive(std::string_view bytes);

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::size_t filler_ = 0;  // bytes of a full pipe still to be dropped from what is read
    std::string received_;
};

// Exit status 0, not ended by a signal.
::testing::AssertionResult ended_normally(const Ending& ending);

// The program ends on its own, normally, without being given anything more.
::testing::AssertionResult ends_without_more_input(RunningProgram& program);

// The command that starts the programs when they are built for another platform, or nothing.
std::string launcher();

// Whether the programs are Windows programs, run under Wine.
bool windows_programs();

// Whether the programs are WebAssembly programs, run under node's WASI, which reads and seeks their
// descriptors for them.
bool wasi_programs();

// Whether a program can start with Limit::no_descriptors: only a statically linked one, started
// without a launcher.
bool programs_start_without_descriptors();

// Whether a pseudo-terminal can be opened here; some build chroots have none. If not, says why.
bool terminals_available(std::string& reason);

// Whether the programs can run under strace: Linux programs started without a launcher, on a
// machine that has strace and lets it trace. If not, says why.
bool traced_programs(std::string& reason);

// Runs a program to its end on the given input.
ProgramRun run(std::string_view name, std::string_view input, const Setup& setup = {});

// The output a program writes for `text`, whose line ends are newlines: line ends as the programs
// write them on this platform.
std::string lines(std::string_view text);

}  // namespace test_support
