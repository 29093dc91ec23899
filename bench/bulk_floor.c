/* The bulk floors: what reading a long input costs at least. With no argument the program reads
   standard input in 64 KiB blocks with read alone; with the argument scan it also looks through each
   block with memchr for a byte that no input holds, as a scan of every byte must at the least. Then it
   writes the fixed lines of a menu-calculator run that computes a circle. */
#include <string.h>
#include <unistd.h>

static void put(const char *text, unsigned long size) {
    if (write(1, text, size) < 0) {
        _exit(0);
    }
}

#define PUT(text) put(text, sizeof(text) - 1)

int main(int argc, char **argv) {
    static char block[65536];
    const int scan = argc > 1 && strcmp(argv[1], "scan") == 0;
    unsigned long found = 0;
    long count;
    PUT("Nase kalkulacka (obsah)\npro vypocet kruhu zadejte - a\npro vypocet kvadru/krychle - b\nvase odpoved: ");
    PUT("Vypocet obsahu kruhu\nDej mi polomer r: ");
    while ((count = read(0, block, sizeof block)) > 0) {
        if (scan) {
            found += memchr(block, '\x01', (unsigned long)count) != NULL;
        }
    }
    PUT("Vysledek je: ");
    put(found > 0 ? "1\n" : "0\n", 2);
    return 0;
}
