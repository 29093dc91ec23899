/* The limit: a static x86-64 program with no C library at all that makes exactly the system calls of
   a musl menu-calculator run on the input a, 2 from a file: the C library's two start-up calls, the
   output's two signal settings (with musl's restorer), four writes, one read (which takes both
   lines), the question of the offset and of the file's flags and a seek back past the letter, two
   writes, the read of the rest and a seek back past the number, one write, and the exit. What it
   costs is the kernel's start and end of a process and those calls alone; bench/run checks with
   strace that the calls are the same, whole. Built with -nostdlib -static and READ_SIZE, the size of
   the programs' reads; it starts at _start. */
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
    lseek_call = 8,
    fcntl_call = 72,
    rt_sigaction_call = 13,
    rt_sigreturn_call = 15,
    arch_prctl_call = 158,
    set_tid_address_call = 218,
    exit_group_call = 231
};
enum { arch_set_fs = 0x1002, sigpipe = 13, sigxfsz = 25, seek_set = 0, seek_current = 1, get_flags = 3 };
#define SA_RESTORER 0x04000000UL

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

/* What a signal handler returns through, as musl gives the kernel one; an ignored signal never uses it. */
static void restore(void) {
    call4(rt_sigreturn_call, 0, 0, 0, 0);
}

void _start(void) {
    const struct kernel_sigaction ignore = {1, SA_RESTORER, (long)restore, 0};
    call4(arch_prctl_call, arch_set_fs, (long)thread_area, 0, 0);
    call4(set_tid_address_call, (long)&thread_id, 0, 0, 0);
    call4(rt_sigaction_call, sigpipe, (long)&ignore, 0, sizeof ignore.mask);
    call4(rt_sigaction_call, sigxfsz, (long)&ignore, 0, sizeof ignore.mask);
    PUT("Nase kalkulacka (obsah)\n");
    PUT("pro vypocet kruhu zadejte - a\n");
    PUT("pro vypocet kvadru/krychle - b\n");
    PUT("vase odpoved: ");
    /* The letter takes one byte of "a\n2\n", and the rest goes back. */
    long offset = call4(read_call, 0, (long)buffer, sizeof buffer, 0);
    offset = call4(lseek_call, 0, 0, seek_current, 0) - offset + 1;
    call4(fcntl_call, 0, get_flags, 0, 0);
    call4(lseek_call, 0, offset, seek_set, 0);
    PUT("Vypocet obsahu kruhu\n");
    PUT("Dej mi polomer r: ");
    /* The radius takes "\n2" of "\n2\n", and the line end goes back. */
    offset += call4(read_call, 0, (long)buffer, sizeof buffer, 0);
    call4(lseek_call, 0, offset - 1, seek_set, 0);
    PUT("Vysledek je: 12.56\n");
    call4(exit_group_call, 0, 0, 0, 0);
    for (;;) {
    }
}
