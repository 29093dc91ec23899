#include "support/program_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

namespace {

using namespace test_support;

constexpr std::string_view started_line = "started program ";

// Run alone by the test below, as a test that hangs: starts a program that waits for input that
// never comes, says which, and waits for ever itself.
TEST(ProgramRunner, DISABLED_WaitsForEverBesideItsProgram) {
    const int never_written = eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(never_written, 0) << std::strerror(errno);
    RunningProgram program("circle-calculator", {.input = InputFrom::file, .input_file = never_written});
    std::printf("%s%ld\n", started_line.data(), static_cast<long>(program.process()));
    std::fflush(stdout);
    for (;;) {
        pause();
    }
}

// The program of a test that is killed, as ctest kills one that times out, ends with it.
TEST(ProgramRunner, EndsTheProgramOfATestThatIsKilled) {
    if (!launcher().empty() || windows_programs()) {
        GTEST_SKIP() << "the programs run under " << launcher() << ", whose own processes the runner does not see";
    }
    std::array<int, 2> output{};
    ASSERT_EQ(pipe2(output.data(), O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=ProgramRunner.DISABLED_WaitsForEverBesideItsProgram";
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::array<char*, 4> argv = {self.data(), filter.data(), disabled.data(), nullptr};
    pid_t test = -1;
    ASSERT_EQ(posix_spawn(&test, self.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);

    // What the test writes, up to the line that names its program, or its end.
    std::string written;
    std::array<char, 4096> bytes{};
    while (written.find('\n', written.find(started_line)) == std::string::npos) {
        pollfd watched{output[0], POLLIN, 0};
        if (poll(&watched, 1, 30'000) <= 0) {
            break;
        }
        const ssize_t count = read(output[0], bytes.data(), bytes.size());
        if (count <= 0) {
            break;
        }
        written.append(bytes.data(), static_cast<std::size_t>(count));
    }
    const std::size_t named = written.find(started_line);
    const pid_t program = named == std::string::npos ? -1 : std::stoi(written.substr(named + started_line.size()));
    const int program_end = program > 0 ? static_cast<int>(syscall(SYS_pidfd_open, program, 0)) : -1;
    kill(test, SIGKILL);
    waitpid(test, nullptr, 0);
    close(output[0]);
    ASSERT_GE(program_end, 0) << "the test did not name a running program: " << written;

    pollfd ended{program_end, POLLIN, 0};
    const int ready = poll(&ended, 1, 10'000);
    if (ready == 0) {
        kill(program, SIGKILL);
    }
    close(program_end);
    EXPECT_EQ(ready, 1) << "the program still runs 10 s after its test was killed";
}

}  // namespace
