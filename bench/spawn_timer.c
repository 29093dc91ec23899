/* Times the start of programs, in turns: spawn_timer [--fork] ROUNDS INPUT PROGRAM... runs each program once a
   round, one after the other, with INPUT as standard input and /dev/null as standard output, after
   a tenth as many rounds again that warm the caches and are not counted. Each round runs the
   programs in an order of its own, shuffled, so that none always runs first or after the same one. For each program
   it prints one line: the median wall time in milliseconds, then the median of its time over the
   first program's in the same round, with the first and third quartiles of that ratio, which tell
   the noise, and the median of its minor page faults, the pages it touched. Each run is timed from
   just before posix_spawn (with --fork: fork and exec, as a shell starts a program) to the end of
   the wait, so that the cost of the timer itself is small beside a program's start. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static double now_ms(void) {
    struct timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return (double)time.tv_sec * 1e3 + (double)time.tv_nsec / 1e6;
}

/* How the timer starts a program: posix_spawn, or fork and exec as a shell does. */
static int forks = 0;

/* The run's wall time; its minor page faults, the pages it touched, go into *faults. */
static double run_ms(const char *program, const char *input, long *faults) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char *arguments[] = {(char *)program, NULL};
    const double start = now_ms();
    pid_t child = -1;
    int status = 0;
    struct rusage usage;
    if (forks) {
        child = fork();
        if (child == 0) {
            const int in = open(input, O_RDONLY), out = open("/dev/null", O_WRONLY);
            if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) {
                _exit(127);
            }
            execve(program, arguments, environ);
            _exit(127);
        }
    } else if (posix_spawn(&child, program, &actions, NULL, arguments, environ) != 0) {
        child = -1;
    }
    if (child < 0 || wait4(child, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        perror(program);
        exit(1);
    }
    const double elapsed = now_ms() - start;
    posix_spawn_file_actions_destroy(&actions);
    *faults = usage.ru_minflt;
    return elapsed;
}

static int by_value(const void *a, const void *b) {
    const double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

/* The value at a fraction of the way through sorted values. */
static double quantile(double *values, int count, double fraction) {
    qsort(values, (size_t)count, sizeof(double), by_value);
    return values[(int)(fraction * (count - 1) + 0.5)];
}

int main(int argc, char **argv) {
    if (argc > 1 && strcmp(argv[1], "--fork") == 0) {
        forks = 1;
        --argc;
        ++argv;
    }
    if (argc < 4) {
        fprintf(stderr, "usage: spawn_timer [--fork] ROUNDS INPUT PROGRAM...\n");
        return 2;
    }
    const int rounds = atoi(argv[1]);
    const int programs = argc - 3;
    double *times = malloc(sizeof(double) * (size_t)rounds * (size_t)programs);
    double *faults = malloc(sizeof(double) * (size_t)rounds * (size_t)programs);
    double *ratios = malloc(sizeof(double) * (size_t)rounds);
    int *order = malloc(sizeof(int) * (size_t)programs);
    unsigned long long state = 0x9e3779b97f4a7c15ULL; /* the same shuffles in every run */
    for (int round = -rounds / 10; round < rounds; ++round) {
        for (int p = 0; p < programs; ++p) {
            order[p] = p;
        }
        for (int p = programs - 1; p > 0; --p) { /* Fisher-Yates, with an LCG's high bits */
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const int other = (int)((state >> 33) % (unsigned long long)(p + 1));
            const int kept = order[p];
            order[p] = order[other];
            order[other] = kept;
        }
        for (int turn = 0; turn < programs; ++turn) {
            const int p = order[turn];
            long run_faults = 0;
            const double elapsed = run_ms(argv[3 + p], argv[2], &run_faults);
            if (round >= 0) {
                times[p * rounds + round] = elapsed;
                faults[p * rounds + round] = (double)run_faults;
            }
        }
    }
    free(order);
    for (int p = 0; p < programs; ++p) {
        for (int round = 0; round < rounds; ++round) {
            ratios[round] = times[p * rounds + round] / times[round];
        }
        const double q1 = quantile(ratios, rounds, 0.25);
        const double q3 = quantile(ratios, rounds, 0.75);
        const double ratio = quantile(ratios, rounds, 0.5);
        printf("%.4f %.3f %.3f %.3f %.0f\n", quantile(times + p * rounds, rounds, 0.5), ratio, q1, q3,
               quantile(faults + p * rounds, rounds, 0.5));
    }
    free(ratios);
    free(times);
    free(faults);
    return 0;
}
