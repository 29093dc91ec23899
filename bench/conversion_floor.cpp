// The conversion floor: what any program pays that writes the menu-calculator lines for the input
// "a", "2" with the conversions the programs use. It writes each line and prompt as the programs
// flush them, reads once, and calls std::strtof, std::getenv and std::snprintf once each.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void put(std::string_view text) {
    if (write(1, text.data(), text.size()) < 0) {
        _exit(0);
    }
}

}  // namespace

int main() {
    put("Nase kalkulacka (obsah)\n");
    put("pro vypocet kruhu zadejte - a\n");
    put("pro vypocet kvadru/krychle - b\n");
    put("vase odpoved: ");
    char input[64] = {};
    const long count = read(0, input, sizeof input - 1);
    put("Vypocet obsahu kruhu\n");
    put("Dej mi polomer r: ");
    float r = 0.0f;
    if (count > 2) {
        r = std::strtof(input + 2, nullptr);
    }
    // The setting is looked up as the programs look it up. Its value changes the output, so that the
    // compiler keeps the lookup: a 9, which no one sets, ends the line with a CR.
    const char* setting = std::getenv("PRINTF_EXPONENT_DIGITS");
    char text[32];
    const int size = std::snprintf(text, sizeof text, "Vysledek je: %.6g%c", 3.14 * r * r,
                                   setting != nullptr && setting[0] == '9' ? '\r' : '\n');
    put({text, static_cast<std::size_t>(size)});
    return 0;
}
