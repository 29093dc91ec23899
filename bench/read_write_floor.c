/* The floor: a program that only moves the bytes of a circle run with raw read and write, so that
   what it costs is the C runtime's own start-up and end. */
#include <unistd.h>

static void put(const char *text, unsigned long size) {
    if (write(1, text, size) < 0) {
        _exit(0);
    }
}

#define PUT(text) put(text, sizeof(text) - 1)

int main(void) {
    static char buffer[65536];
    PUT("Nase kalkulacka (obsah)\npro vypocet kruhu zadejte - a\npro vypocet kvadru/krychle - b\nvase odpoved: ");
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    PUT("Vypocet obsahu kruhu\nDej mi polomer r: ");
    PUT("Vysledek je: 12.56\n");
    return 0;
}
