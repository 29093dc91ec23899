// The conversion floor: what any program pays that writes the menu-calculator lines for the input
// "a", "2" and uses the standard conversions. It writes each line and prompt as the programs flush
// them, reads once, and calls std::from_chars, std::getenv and std::to_chars once each.
#include <unistd.h>

#include <charconv>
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
    char input[64];
    const long count = read(0, input, sizeof input);
    put("Vypocet obsahu kruhu\n");
    put("Dej mi polomer r: ");
    float r = 0.0f;
    if (count > 2) {
        std::from_chars(input + 2, input + count, r);
    }
    const char* setting = std::getenv("PRINTF_EXPONENT_DIGITS");
    char text[32] = "Vysledek je: ";
    char* end = std::to_chars(text + 13, text + sizeof text - 1, 3.14 * r * r, std::chars_format::general, 6).ptr;
    *end++ = setting != nullptr && setting[0] == '9' ? '\r' : '\n';
    put({text, static_cast<std::size_t>(end - text)});
    return 0;
}
