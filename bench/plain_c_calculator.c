/* The yardstick: the menu and the two dialogs written the plain way in C with stdio, as a reference
   for what such a program costs. It is not an exact copy: it skips the remaining prompts after a
   failed read, and printf writes exponents with two digits. */
#include <stdio.h>

static void prompt(const char *text) {
    fputs(text, stdout);
    fflush(stdout);
}

int main(void) {
    char choice = 0;
    float r = 0, a = 0, b = 0, c = 0;
    puts("Nase kalkulacka (obsah)");
    puts("pro vypocet kruhu zadejte - a");
    puts("pro vypocet kvadru/krychle - b");
    prompt("vase odpoved: ");
    if (scanf(" %c", &choice) != 1) {
        choice = 0;
    }
    if (choice == 'a') {
        puts("Vypocet obsahu kruhu");
        prompt("Dej mi polomer r: ");
        if (scanf("%f", &r) != 1) {
            r = 0;
        }
        printf("Vysledek je: %g\n", 3.14 * r * r);
    } else if (choice == 'b') {
        puts("Vypocet obsahu kvadru/krychle");
        prompt("Dej mi rozmer a: ");
        if (scanf("%f", &a) == 1) {
            prompt("Dej mi rozmer b: ");
            if (scanf("%f", &b) == 1) {
                prompt("Dej mi rozmer c: ");
                if (scanf("%f", &c) != 1) {
                    c = 0;
                }
            }
        }
        printf("Vysledek je: %g\n", (double)(float)((double)a * b * c));
        printf("Vysledek je: %g\n", (double)(float)((double)a * b * c));
    } else {
        puts("Zadal jsi spatnou volbu.");
    }
    return 0;
}
