/* The bulk floor: what reading a long input costs at least. It reads standard input in 64 KiB blocks
   with read, runs strspn over each block with the blanks and the ten digits, and writes the fixed
   lines of a menu-calculator run that computes a circle. */
#include <string.h>
#include <unistd.h>

static void put(const char *text, unsigned long size) {
    if (write(1, text, size) < 0) {
        _exit(0);
    }
}

#define PUT(text) put(text, sizeof(text) - 1)

int main(void) {
    static char block[65536 + 1];
    unsigned long spanned = 0;
    long count;
    PUT("Nase kalkulacka (obsah)\npro vypocet kruhu zadejte - a\npro vypocet kvadru/krychle - b\nvase odpoved: ");
    PUT("Vypocet obsahu kruhu\nDej mi polomer r: ");
    while ((count = read(0, block, sizeof block - 1)) > 0) {
        block[count] = '\0';
        spanned += strspn(block, " \t\n\r\v\f0123456789");
    }
    PUT("Vysledek je: ");
    put(spanned > 0 ? "1\n" : "0\n", 2);
    return 0;
}
