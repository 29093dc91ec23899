/* The limit: a static x86-64 program with no C library at all that makes exactly the system calls of
   a musl menu-calculator run on the input a, 2 from a file: the C library's two start-up calls, the
   output's two signal settings, four writes, one read (which takes both lines), three writes, and the
   exit. What it costs is the kernel's start and end of a process and those calls alone; bench/run
   checks with strace that the calls are the same. Built with -nostdlib -static and READ_SIZE, the
   size of the programs' reads; it starts at _start. */
static long call4(long number, long first, long second, long third, long fourth) {
    long result;
    register long r10 __asm__("r10") = fourth;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(first), "S"(second), "d"(third), "r"(r10)
                     : "rcx", "r11", "memory");
    return result;
}

enum {
    read_call = 0,
    write_call = 1,
    rt_sigaction_call = 13,
    arch_prctl_call = 158,
    set_tid_address_call = 218,
    exit_group_call = 231
};
enum { arch_set_fs = 0x1002, sigpipe = 13, sigxfsz = 25 };

/* The kernel's struct sigaction on x86-64; handler 1 is SIG_IGN. */
struct kernel_sigaction {
    long handler;
    unsigned long flags;
    long restorer;
    unsigned long mask;
};

#define PUT(text) call4(write_call, 1, (long)(text), sizeof(text) - 1, 0)

static char buffer[READ_SIZE];
static long thread_area[8];
static int thread_id;

void _start(void) {
    static const struct kernel_sigaction ignore = {1, 0, 0, 0};
    call4(arch_prctl_call, arch_set_fs, (long)thread_area, 0, 0);
    call4(set_tid_address_call, (long)&thread_id, 0, 0, 0);
    call4(rt_sigaction_call, sigpipe, (long)&ignore, 0, sizeof ignore.mask);
    call4(rt_sigaction_call, sigxfsz, (long)&ignore, 0, sizeof ignore.mask);
    PUT("Nase kalkulacka (obsah)\n");
    PUT("pro vypocet kruhu zadejte - a\n");
    PUT("pro vypocet kvadru/krychle - b\n");
    PUT("vase odpoved: ");
    call4(read_call, 0, (long)buffer, sizeof buffer, 0);
    PUT("Vypocet obsahu kruhu\n");
    PUT("Dej mi polomer r: ");
    PUT("Vysledek je: 12.56\n");
    call4(exit_group_call, 0, 0, 0, 0);
    for (;;) {
    }
}
