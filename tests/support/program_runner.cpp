#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {
namespace {

// One of the settings of program_runner.h, or its default when it is not set.
std::string setting(const char* name, const char* fallback) {
    // A variable that is set but empty counts as set: the fallback is used only when the variable
    // is absent.
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

// Splits at whitespace and knows no quoting, so a path with a space in it becomes two words. Empty
// or blank text gives an empty list.
std::vector<std::string> words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> result;
    for (std::string word; stream >> word;) {
        result.push_back(word);
    }
    return result;
}

// A system call of the runner's own that fails ends the test with an error that names it.
void require(bool ok, const char* what) {
    // errno is read only here, so the tested call must be the last one before it that can change
    // errno.
    if (!ok) {
        throw std::runtime_error(std::string(what) + " failed, errno " + std::to_string(errno));
    }
}

// Close-on-exec keeps the child from inheriting the parent's ends. A child that held the write end
// of its own input pipe would never see end of file there. The copies made by dup2 for the child
// do not carry the flag.
std::array<int, 2> make_pipe() {
    std::array<int, 2> ends{};
    require(pipe2(ends.data(), O_CLOEXEC) == 0, "pipe2");
    return ends;
}

// The programs see only the environment that a test gives them. A launcher may need some of the
// caller's variables (Wine its prefix): CALCULATOR_LAUNCHER_ENVIRONMENT names them. LeakSanitizer
// cannot run under a tracer: it is turned off for a sanitised program run under strace.
std::vector<std::string> program_environment(const Setup& setup) {
    std::vector<std::string> environment = setup.environment;
    if (PROGRAMS_SANITIZED && !setup.strace.empty()) {
        environment.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    }
    for (const std::string& name : words(setting("CALCULATOR_LAUNCHER_ENVIRONMENT", ""))) {
        // A named variable that the caller has not set is left out; one that is set but empty is
        // passed on as "NAME=".
        if (const char* value = std::getenv(name.c_str())) {
            environment.push_back(name + "=" + value);
        }
    }
    return environment;
}

// The pointers lead into the strings' own buffers, so the strings must outlive the result and stay
// unchanged while it is used. The closing null pointer is the end mark that argv and envp need.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// A descriptor that a file action hands to the child and that the parent closes after the spawn.
class ChildEnd {
public:
    explicit ChildEnd(int descriptor) : descriptor_(descriptor) {}
    ChildEnd(const ChildEnd&) = delete;
    ChildEnd& operator=(const ChildEnd&) = delete;
    ~ChildEnd() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }

private:
    int descriptor_;
};

// The descriptors a program is started with, as the child sets them between its start and the
// program's. The ends that the child takes are closed in the parent once it has started.
class ChildDescriptors {
public:
    void give(int descriptor, std::initializer_list<int> as) {
        child_ends_.push_back(std::make_unique<ChildEnd>(descriptor));
        for (const int number : as) {
            actions_.push_back({descriptor, number});
        }
    }
    void close(int number) { actions_.push_back({-1, number}); }
    void parent_started() { child_ends_.clear(); }

    // In the child, which shares the parent's memory until it starts the program: system calls alone.
    // A descriptor given as its own number keeps its number and loses its close-on-exec flag.
    [[nodiscard]] bool set_up() const {
        for (const Action& action : actions_) {
            const bool done = action.from < 0            ? ::close(action.to) == 0 || errno == EBADF
                              : action.from == action.to ? fcntl(action.to, F_SETFD, 0) == 0
                                                         : dup2(action.from, action.to) == action.to;
            if (!done) {
                return false;
            }
        }
        return true;
    }

private:
    struct Action {
        int from;  // -1: close `to`
        int to;
    };
    std::vector<Action> actions_;
    std::vector<std::unique_ptr<ChildEnd>> child_ends_;
};

// Starts the program as a child that ends with the test: should the test be killed (as ctest kills
// one that times out), the kernel kills the program too, which would otherwise go on waiting for
// input. Whatever the test process does with its signals, the program starts with none ignored,
// handled or blocked. Returns the child's pid, or -1 with errno set.
pid_t start_child(const ChildDescriptors& descriptors, char* const* argv, char* const* envp) {
    sigset_t all_signals;
    sigfillset(&all_signals);
    sigset_t parent_mask;
    pthread_sigmask(SIG_SETMASK, &all_signals, &parent_mask);
    const pid_t parent = getpid();
    volatile int child_error = 0;
    const pid_t child = vfork();
    if (child == 0) {
        struct sigaction default_action {};
        default_action.sa_handler = SIG_DFL;
        for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
            sigaction(signal_number, &default_action, nullptr);
        }
        sigset_t no_signals;
        sigemptyset(&no_signals);
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent && descriptors.set_up() &&
            sigprocmask(SIG_SETMASK, &no_signals, nullptr) == 0) {
            // A launcher may be named without its folder: it is looked up in the test's own PATH.
            execvpe(argv[0], argv, envp);
        }
        child_error = errno;
        _exit(127);
    }
    const int start_error = child < 0 ? errno : child_error;
    pthread_sigmask(SIG_SETMASK, &parent_mask, nullptr);
    if (child > 0 && start_error != 0) {
        waitpid(child, nullptr, 0);
    }
    errno = start_error;
    return start_error == 0 ? child : -1;
}

// The flag belongs to the open pipe end and not to the descriptor number, so a child that gets a
// copy by dup2 finds its end non-blocking too. The other end of the pipe is not affected.
void set_non_blocking(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    require(flags >= 0 && fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0, "fcntl O_NONBLOCK");
}

// Writes to a non-blocking pipe until it holds no more; returns how much it took.
std::size_t fill(int descriptor) {
    const std::array<char, 4096> filler{};
    std::size_t filled = 0;
    // With a pipe that holds 65536 bytes, sixteen writes of 4096 succeed and the seventeenth fails
    // with EAGAIN, so 65536 is returned. Any other error is a failure of the runner.
    for (ssize_t count = 0; (count = write(descriptor, filler.data(), filler.size())) > 0;) {
        filled += static_cast<std::size_t>(count);
    }
    require(errno == EAGAIN, "filling a pipe");
    return filled;
}

// The command line: the resource limit, strace, the launcher, the program.
std::vector<std::string> command(std::string_view name, const Setup& setup) {
    std::vector<std::string> arguments;
    // Limits are inherited across exec, so this one also holds for strace and the launcher. With
    // no_file_size and strace options {"-qq"} the line is: prlimit --fsize=0 -- strace -qq --
    // followed by the launcher's words and the program's path.
    switch (setup.limit) {
        case Limit::none: break;
        case Limit::no_descriptors: arguments = {"prlimit", "--nofile=0", "--"}; break;
        case Limit::no_file_size: arguments = {"prlimit", "--fsize=0", "--"}; break;
    }
    if (!setup.strace.empty()) {
        arguments.emplace_back("strace");
        arguments.insert(arguments.end(), setup.strace.begin(), setup.strace.end());
        arguments.emplace_back("--");
    }
    for (std::string& word : words(launcher())) {
        arguments.push_back(std::move(word));
    }
    // The path is added as one argument and not split into words, so the directory may contain
    // spaces.
    arguments.push_back(setting("CALCULATOR_PROGRAM_DIRECTORY", PROGRAM_DIRECTORY) + "/" + std::string(name) +
                        setting("CALCULATOR_PROGRAM_SUFFIX", ""));
    return arguments;
}

// The parent's ends of the program's standard input and output.
struct ParentEnds {
    int input = -1;
    int output = -1;
    std::size_t filler = 0;  // what a full output pipe was filled with
};

// One terminal serves as both standard input and standard output of the child. The controller is
// duplicated so that input and output are separate descriptors, each closed on its own; closing
// the input one does not hang up the terminal while the other is open.
ParentEnds connect_terminal(ChildDescriptors& child) {
    int controller = -1;
    int device = -1;
    require(openpty(&controller, &device, nullptr, nullptr, nullptr) == 0, "openpty");
    require(fcntl(controller, F_SETFD, FD_CLOEXEC) == 0 && fcntl(device, F_SETFD, FD_CLOEXEC) == 0, "fcntl F_SETFD");
    child.give(device, {0, 1});
    const int input = fcntl(controller, F_DUPFD_CLOEXEC, 0);
    require(input >= 0, "fcntl F_DUPFD_CLOEXEC");
    return {input, controller};
}

void connect_input(const Setup& setup, ChildDescriptors& child, ParentEnds& ends) {
    const InputFrom from = setup.input;
    switch (from) {
        case InputFrom::pipe:
        case InputFrom::non_blocking_pipe: {
            const auto pipe = make_pipe();
            if (from == InputFrom::non_blocking_pipe) {
                set_non_blocking(pipe[0]);
            }
            child.give(pipe[0], {0});
            ends.input = pipe[1];
            break;
        }
        case InputFrom::closed: child.close(0); break;
        case InputFrom::directory: {
            const int root = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            require(root >= 0, "open /");
            child.give(root, {0});
            break;
        }
        case InputFrom::file: {
            const int copy = fcntl(setup.input_file, F_DUPFD_CLOEXEC, 0);
            require(copy >= 0, "fcntl F_DUPFD_CLOEXEC");
            child.give(copy, {0});
            break;
        }
        case InputFrom::terminal: break;
    }
}

// Only the pipes set ends.output. With a closed output or a file it stays -1, so read_output
// returns at once and finish goes straight to waiting for the end.
void connect_output(OutputTo to, ChildDescriptors& child, ParentEnds& ends) {
    switch (to) {
        case OutputTo::pipe:
        case OutputTo::full_non_blocking_pipe:
        case OutputTo::abandoned_pipe: {
            const auto pipe = make_pipe();
            if (to == OutputTo::full_non_blocking_pipe) {
                set_non_blocking(pipe[1]);
                // Filled before the spawn, so that the program meets a full pipe at its first
                // write. The count is kept so that receive can take the filler out of what is read
                // later.
                ends.filler = fill(pipe[1]);
            }
            child.give(pipe[1], {1});
            ends.output = pipe[0];
            break;
        }
        case OutputTo::closed: child.close(1); break;
        case OutputTo::file: {
            std::FILE* file = std::tmpfile();
            require(file != nullptr, "tmpfile");
            // The copy keeps the temporary file open for the child after fclose, which closes the
            // stream's own descriptor and removes the file's name.
            const int copy = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
            require(copy >= 0, "fcntl F_DUPFD_CLOEXEC");
            child.give(copy, {1});
            std::fclose(file);
            break;
        }
        case OutputTo::terminal: break;
    }
}

}  // namespace

RunningProgram::RunningProgram(std::string_view name, const Setup& setup) {
    // Writes to a program that has already ended must fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> arguments = command(name, setup);
    std::vector<std::string> environment = program_environment(setup);
    const std::vector<char*> argv = pointers(arguments);
    const std::vector<char*> envp = pointers(environment);

    ChildDescriptors child;
    ParentEnds ends;
    const bool terminal = setup.input == InputFrom::terminal || setup.output == OutputTo::terminal;
    if (terminal) {
        require(setup.input == InputFrom::terminal && setup.output == OutputTo::terminal,
                "a terminal for one end only");
        ends = connect_terminal(child);
    } else {
        connect_input(setup, child, ends);
        connect_output(setup.output, child, ends);
    }
    input_ = ends.input;
    output_ = ends.output;
    filler_ = ends.filler;

    pid_ = start_child(child, argv.data(), envp.data());
    child.parent_started();
    require(pid_ > 0, "starting the program");
    if (setup.output == OutputTo::abandoned_pipe) {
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
    // A process already reaped by wait has pid_ -1 and is skipped, so a number that the system may
    // have reused is not signalled. The waitpid after the kill keeps the ended process from
    // staying behind as a zombie.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// A write may take only part of the text, so the loop goes on with the rest. Failure is silent:
// the test learns of it from the output or the ending.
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

// Gives a program that reads from a pipe its end of file. Further calls do nothing.
void RunningProgram::close_input() {
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
}

// Compares with everything received since the start, not since the last call: after a first prompt
// "x" and a second "y", the second call must expect "xy". If more than the expected text arrives
// in one read, the match is missed and reading goes on to the limit or the end of the output.
std::string RunningProgram::read_until(std::string_view expected, std::chrono::milliseconds limit) {
    return read_output([this, expected] { return received_ == expected; }, limit);
}

std::string RunningProgram::read_to_end(std::chrono::milliseconds limit) {
    return read_output([] { return false; }, limit);
}

std::string RunningProgram::read_output(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (output_ >= 0 && !done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is cut to whole milliseconds, so a remainder below one millisecond counts
        // as over.
        if (left.count() <= 0) {
            break;
        }
        pollfd watched{output_, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the loop's head, where the deadline
        // decides.
        if (poll(&watched, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        std::array<char, 4096> buffer{};
        const ssize_t count = read(output_, buffer.data(), buffer.size());
        if (count <= 0) {
            break;  // the program has ended, or a terminal has no program on it any more
        }
        receive({buffer.data(), static_cast<std::size_t>(count)});
    }
    return received_;
}

ProgramRun RunningProgram::finish(std::string_view input) {
    // The first call hands out the whole input and leaves an empty view behind, which the next
    // call returns as the end mark.
    return finish([input]() mutable { return std::exchange(input, {}); });
}

// An empty piece means the end of the input. Each piece must stay valid until next_piece is called
// again, since it may be written in several parts.
ProgramRun RunningProgram::finish(const std::function<std::string_view()>& next_piece) {
    std::string_view input = next_piece();
    if (input_ >= 0) {
        // A blocking write of a long input could wait for a program that is itself stuck writing
        // output nobody reads. Without blocking, the loop can always turn to the output.
        set_non_blocking(input_);
    }
    while (output_ >= 0) {
        if (input.empty()) {
            close_input();
        }
        std::array<pollfd, 2> watched{{{output_, POLLIN, 0}, {input_, POLLOUT, 0}}};
        // No time limit applies here: the loop lasts until every holder of the output's other end
        // has closed it. Once the input is closed, only the first entry is watched.
        require(poll(watched.data(), input_ >= 0 ? 2 : 1, -1) >= 0 || errno == EINTR, "poll");
        if (input_ >= 0 && (watched[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t count = write(input_, input.data(), input.size());
            if (count > 0) {
                input.remove_prefix(static_cast<std::size_t>(count));
                if (input.empty()) {
                    input = next_piece();
                }
            } else if (errno != EAGAIN && errno != EINTR) {
                input = {};  // the program no longer reads
            }
        }
        if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            std::array<char, 65536> buffer{};
            const ssize_t count = read(output_, buffer.data(), buffer.size());
            if (count <= 0) {
                close(output_);
                output_ = -1;
            } else {
                receive({buffer.data(), static_cast<std::size_t>(count)});
            }
        }
    }
    close_input();
    // The end of the output is not yet the end of the process, which may run on after closing it.
    const auto ending = wait(60s);
    require(ending.has_value(), "waiting for the program");
    return {received_, *ending};
}

void RunningProgram::receive(std::string_view bytes) {
    // Filler comes out of the pipe first. With filler_ at 10 and 16 bytes read, 10 are dropped, 6
    // are appended and filler_ becomes 0; from then on everything is kept.
    const std::size_t dropped = std::min(filler_, bytes.size());
    filler_ -= dropped;
    received_.append(bytes.substr(dropped));
}

// Checks before it looks at the clock, so even a limit of zero makes one attempt. An empty result
// leaves the process running and wait may be called again; after an ending it must not be, because
// with pid_ at -1 wait4 would accept any child.
std::optional<Ending> RunningProgram::wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        rusage usage{};
        const pid_t ended = wait4(pid_, &status, WNOHANG, &usage);
        if (ended == pid_) {
            pid_ = -1;
            const bool exited = WIFEXITED(status);
            // User and system time together: 1 s 250000 us of user time and 500000 us of system
            // time give 1.75 s.
            const auto cpu_time = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                  std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
            return Ending{exited, exited ? WEXITSTATUS(status) : WTERMSIG(status), usage.ru_maxrss, cpu_time,
                          usage.ru_nvcsw};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(2ms);
    }
}

namespace {

// The state letter of /proc/<pid>/stat: S for sleeping, Z for ended and not yet waited for.
char process_state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The program's name stands in parentheses and may itself contain spaces and parentheses, so
    // the last ") " is sought: in "42 (a) b) S 1" it is the one before S. A line that cannot be
    // read gives '?'.
    const std::size_t name_end = line.rfind(") ");
    return name_end == std::string::npos || name_end + 2 >= line.size() ? '?' : line[name_end + 2];
}

}  // namespace

// Needs an open input_. Sleeping alone is not enough, as the program may not have taken its text
// yet, so the pipe must also be empty. An ended program is only noticed here, not reaped, so wait
// can still fetch its ending.
bool RunningProgram::waits_for_input(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int unread = 0;
        require(ioctl(input_, FIONREAD, &unread) == 0, "ioctl FIONREAD");
        const char state = process_state(pid_);
        if (state == 'Z') {
            return false;
        }
        if (unread == 0 && state == 'S') {
            return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

::testing::AssertionResult ended_normally(const Ending& ending) {
    // Tested first because status holds a signal number, not an exit status, when the program did
    // not exit by itself.
    if (!ending.exited) {
        return ::testing::AssertionFailure() << "ended by signal " << ending.status;
    }
    if (ending.status != 0) {
        return ::testing::AssertionFailure() << "exit status " << ending.status;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ends_without_more_input(RunningProgram& program) {
    const auto ending = program.wait();
    if (!ending) {
        return ::testing::AssertionFailure() << "the program still waits for input";
    }
    return ended_normally(*ending);
}

std::string launcher() {
    return setting("CALCULATOR_LAUNCHER", "");
}

bool windows_programs() {
    return setting("CALCULATOR_WINDOWS_PROGRAMS", "") == "1";
}

bool wasi_programs() {
    return setting("CALCULATOR_PROGRAM_SUFFIX", "") == ".wasm";
}

// A dynamically linked program needs a descriptor to load its shared libraries, and a launcher has
// to open files as well, so neither could start under Limit::no_descriptors.
bool programs_start_without_descriptors() {
    return PROGRAMS_STATIC && launcher().empty();
}

// Tries the same call as connect_terminal and closes both ends at once. The reason is written only
// when the answer is false.
bool terminals_available(std::string& reason) {
    int controller = -1;
    int device = -1;
    if (openpty(&controller, &device, nullptr, nullptr, nullptr) != 0) {
        reason = std::string("no pseudo-terminal can be opened here: ") + std::strerror(errno);
        return false;
    }
    close(controller);
    close(device);
    return true;
}

bool traced_programs(std::string& reason) {
    if (!launcher().empty()) {
        reason = "strace cannot see the system calls of a program run by " + launcher();
        return false;
    }
    try {
        // A real trial run, since strace may be installed and still be refused permission to
        // trace. A failed spawn arrives as an exception, a refused trace as a bad ending or empty
        // output; both lead to the reason below.
        const ProgramRun trial = run("cuboid-prompt", "5\n", {.strace = {"-qq", "-o", "/dev/null"}});
        if (ended_normally(trial.ending) && !trial.output.empty()) {
            return true;
        }
    } catch (const std::runtime_error&) {
        // strace is not installed
    }
    reason = "strace cannot run a program here (Debian: strace; the machine must allow tracing)";
    return false;
}

ProgramRun run(std::string_view name, std::string_view input, const Setup& setup) {
    // The temporary object lives until finish has returned its copy of the output, and its
    // destructor then cleans up, also when finish throws.
    return RunningProgram(name, setup).finish(input);
}

// Expects bare LF line ends: for Windows programs "a\n" becomes "a\r\n", while a text that already
// had "\r\n" would get a second "\r".
std::string lines(std::string_view text) {
    const std::string line_end = windows_programs() ? "\r\n" : "\n";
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

}  // namespace test_support
