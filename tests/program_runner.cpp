/*
 * Runs a program as a child process with pipes for its input and output, and reports what it wrote
 * and how it ended. The constructor starts it; after that a test either alternates type() and
 * read_until(), or calls finish(), which feeds the input, collects output until it closes and then
 * waits for the end. All output gathers in received_ over the life of the object. A descriptor or
 * process id of -1 means closed or already collected, and the destructor cleans up whatever is
 * left.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace testing_programs {
namespace {

// The programs run from the build by default; a launcher (an emulator) and a file suffix can be set
// for programs built for another platform.
std::string setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as set and gives "", not the fallback.
    return value != nullptr ? value : fallback;
}

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string(what) + " failed, errno " + std::to_string(errno));
    }
}

std::array<int, 2> make_pipe() {
    std::array<int, 2> ends{};
    // Close-on-exec leaves the child only the copies made for its descriptors 0 and 1. Otherwise
    // it would also hold the writing end of its own input and never see that input end.
    check(pipe2(ends.data(), O_CLOEXEC) == 0, "pipe2");
    return ends;
}

}  // namespace

RunningProgram::RunningProgram(std::string_view name, OutputTo output) {
    // Writes to a program that has already ended must fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string program = setting("CALCULATOR_PROGRAM_DIRECTORY", PROGRAM_DIRECTORY) + "/" + std::string(name) +
                                setting("CALCULATOR_PROGRAM_SUFFIX", "");
    const std::string launcher = setting("CALCULATOR_LAUNCHER", "");
    std::vector<std::string> arguments;
    if (!launcher.empty()) {
        arguments.push_back(launcher);
    }
    arguments.push_back(program);
    std::vector<char*> argv;
    // Pointers are taken only once the vector is complete, since growing it moves the strings and
    // would leave earlier pointers dangling.
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const auto input = make_pipe();
    const auto output_pipe = make_pipe();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    if (output == OutputTo::nothing) {
        // The program starts without descriptor 1, so its writes to standard output fail.
        posix_spawn_file_actions_addclose(&actions, 1);
    } else {
        posix_spawn_file_actions_adddup2(&actions, output_pipe[1], 1);
    }
    // Runs the launcher if there is one, with the program as its argument. The path is used as it
    // stands, without a search through PATH.
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies. Keeping the output's writing end open here would mean that a
    // read never meets the end of the output, and finish() would not return.
    close(input[0]);
    close(output_pipe[1]);
    if (spawned != 0) {
        // posix_spawn returns its error instead of setting errno, which is where check() takes the
        // number from.
        errno = spawned;
        check(false, "posix_spawn");
    }
    input_ = input[1];
    output_ = output_pipe[0];
    // With no reader left on the pipe, a program that writes to it gets an error.
    if (output != OutputTo::pipe) {
        close(output_);
        output_ = -1;
    }
}

RunningProgram::~RunningProgram() {
    if (input_ >= 0) {
        close(input_);
    }
    if (output_ >= 0) {
        close(output_);
    }
    // Only a child not yet collected by wait() is left here. SIGKILL cannot be caught, so waitpid
    // returns soon and leaves no zombie.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void RunningProgram::type(std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = write(input_, text.data(), text.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;  // the program has stopped reading
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
}

void RunningProgram::close_input() {
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
}

// Waits until everything received since the start equals the expected text, so callers pass the
// whole output so far. Different or surplus output does not match and is returned at the time
// limit or at the end of the output, for the caller to compare.
std::string RunningProgram::read_until(std::string_view expected, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (output_ >= 0 && received_ != expected) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd watched{output_, POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
            // A timeout or an interrupted poll goes back to the deadline test, which decides
            // whether to go on.
            continue;
        }
        std::array<char, 4096> buffer{};
        const ssize_t count = read(output_, buffer.data(), buffer.size());
        if (count <= 0) {
            break;
        }
        received_.append(buffer.data(), static_cast<std::size_t>(count));
    }
    return received_;
}

ProgramRun RunningProgram::finish(std::string_view input) {
    // Hands over the whole input at the first call and an empty view at the next, which is the
    // sign for the end.
    return finish([input]() mutable { return std::exchange(input, {}); });
}

// Writes and reads in one loop. Writing all the input first could block for good: the program
// stuck on a full output pipe, the test on a full input pipe.
ProgramRun RunningProgram::finish(const std::function<std::string_view()>& next_piece) {
    std::string_view input = next_piece();
    if (input_ >= 0) {
        // POLLOUT promises room for some bytes only; a blocking write of a longer piece would wait
        // for the rest while nobody empties the output.
        fcntl(input_, F_SETFL, fcntl(input_, F_GETFL) | O_NONBLOCK);
    }
    while (output_ >= 0) {
        if (input.empty()) {
            close_input();
        }
        std::array<pollfd, 2> watched{{{output_, POLLIN, 0}, {input_, POLLOUT, 0}}};
        // After an interrupted poll both revents are still 0, so the round does nothing and the
        // loop starts again.
        check(poll(watched.data(), input_ >= 0 ? 2 : 1, -1) >= 0 || errno == EINTR, "poll");
        if (input_ >= 0 && (watched[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t count = write(input_, input.data(), input.size());
            if (count > 0) {
                input.remove_prefix(static_cast<std::size_t>(count));
                if (input.empty()) {
                    input = next_piece();
                }
            } else if (errno != EAGAIN && errno != EINTR) {
                // An empty input makes the next round close the pipe; output is still collected
                // until it ends.
                input = {};  // the program no longer reads
            }
        }
        // A hang-up can come with data still in the pipe, so reading goes on until read gives 0.
        if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            std::array<char, 65536> buffer{};
            const ssize_t count = read(output_, buffer.data(), buffer.size());
            if (count <= 0) {
                close(output_);
                output_ = -1;
            } else {
                received_.append(buffer.data(), static_cast<std::size_t>(count));
            }
        }
    }
    close_input();
    // The end of the output is not yet the end of the process, which may close it earlier.
    const auto ending = wait(60s);
    check(ending.has_value(), "waiting for the program");
    return {received_, *ending};
}

std::optional<Ending> RunningProgram::wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        rusage usage{};
        // WNOHANG allows a time limit, and wait4 also gives this child's own resource use, from
        // which the peak memory is taken.
        const pid_t ended = wait4(pid_, &status, WNOHANG, &usage);
        if (ended == pid_) {
            // Once collected, the id may be given to another process, so the destructor must not
            // signal it.
            pid_ = -1;
            const bool exited = WIFEXITED(status);
            // The number is an exit status or a signal, depending on the first field.
            return Ending{exited, exited ? WEXITSTATUS(status) : WTERMSIG(status), usage.ru_maxrss};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(2ms);
    }
}

::testing::AssertionResult ended_normally(const Ending& ending) {
    if (!ending.exited) {
        return ::testing::AssertionFailure() << "ended by signal " << ending.status;
    }
    if (ending.status != 0) {
        return ::testing::AssertionFailure() << "exit status " << ending.status;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ends_without_more_input(RunningProgram& program) {
    // The input is not closed here, so a program that still wants to read runs into the time
    // limit.
    const auto ending = program.wait();
    if (!ending) {
        return ::testing::AssertionFailure() << "the program still waits for input";
    }
    return ended_normally(*ending);
}

ProgramRun run(std::string_view name, std::string_view input) {
    return RunningProgram(name).finish(input);
}

std::string lines(std::string_view text) {
    // Expected texts are written with '\n'; for programs set to "crlf" each becomes two
    // characters, so "a\n" turns into "a\r\n".
    const std::string line_end = setting("CALCULATOR_LINE_ENDS", "lf") == "crlf" ? "\r\n" : "\n";
    std::string result;
    for (const char c : text) {
        if (c == '\n') {
            result += line_end;
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace testing_programs
