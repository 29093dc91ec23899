/* peak_rss PROGRAM [ARGUMENT...]: runs the program with this process's standard input and output and
   writes its own peak resident memory, the VmHWM line of its /proc status as it exits, to standard
   error. The peak is the program's image alone, read under ptrace at the exit: the rusage of a child
   also counts the image it was forked from (GNU time's own, 400 KiB and more, beside a small
   program's 80). */
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: peak_rss PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, NULL, NULL);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0); /* stopped at the exec */
    ptrace(PTRACE_SETOPTIONS, child, NULL, (void*)PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, child, NULL, NULL);
    while (waitpid(child, &status, 0) == child && !WIFEXITED(status) && !WIFSIGNALED(status)) {
        /* A signal that stopped the program is passed on to it; the stop at its exit is the tracer's. */
        int passed_on = WSTOPSIG(status);
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            passed_on = 0;
            char path[64];
            snprintf(path, sizeof path, "/proc/%d/status", (int)child);
            FILE* process = fopen(path, "r");
            char line[256];
            while (process != NULL && fgets(line, sizeof line, process) != NULL) {
                if (strncmp(line, "VmHWM:", 6) == 0) {
                    fputs(line + 6 + strspn(line + 6, " \t"), stderr);
                }
            }
            if (process != NULL) {
                fclose(process);
            }
        }
        ptrace(PTRACE_CONT, child, NULL, (void*)(long)passed_on);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
