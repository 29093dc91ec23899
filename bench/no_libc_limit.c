/* The limit: a static x86-64 program with no C library at all that makes exactly the system calls of
   a menu-calculator run on the input a, 2 (four writes, a read, two writes, a read, a write, and the
   exit), so that what it costs is the kernel's start and end of a process and those calls alone.
   Built with -nostdlib -static; it starts at _start. */
static long call3(long number, long first, long second, long third) {
    long result;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(first), "S"(second), "d"(third)
                     : "rcx", "r11", "memory");
    return result;
}

enum { read_call = 0, write_call = 1, exit_call = 60 };

#define PUT(text) call3(write_call, 1, (long)(text), sizeof(text) - 1)

static char buffer[65536];

void _start(void) {
    PUT("Nase kalkulacka (obsah)\n");
    PUT("pro vypocet kruhu zadejte - a\n");
    PUT("pro vypocet kvadru/krychle - b\n");
    PUT("vase odpoved: ");
    call3(read_call, 0, (long)buffer, sizeof buffer);
    PUT("Vypocet obsahu kruhu\n");
    PUT("Dej mi polomer r: ");
    call3(read_call, 0, (long)buffer, sizeof buffer);
    PUT("Vysledek je: 12.56\n");
    call3(exit_call, 0, 0, 0);
    for (;;) {
    }
}
