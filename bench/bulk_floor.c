/* The bulk floor: what reading a long input costs at least. The program reads standard input in
   blocks of BLOCK_SIZE bytes with read alone, then writes the fixed lines of a menu-calculator run
   that computes a circle; bench/run builds it for several block sizes and takes the fastest. */
#include <unistd.h>

static void put(const char *text, unsigned long size) {
    if (write(1, text, size) < 0) {
        _exit(0);
    }
}

#define PUT(text) put(text, sizeof(text) - 1)

int main(void) {
    static _Alignas(64) char block[BLOCK_SIZE]; /* a cache line's alignment, as the programs' buffer */
    PUT("Nase kalkulacka (obsah)\npro vypocet kruhu zadejte - a\npro vypocet kvadru/krychle - b\nvase odpoved: ");
    PUT("Vypocet obsahu kruhu\nDej mi polomer r: ");
    while (read(0, block, sizeof block) > 0) {
    }
    PUT("Vysledek je: 12.56\n");
    return 0;
}
