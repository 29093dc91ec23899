// Runs the three programs in-process on arbitrary input and checks what must hold for any input:
// the fixed lines and prompts, the result lines each program ends with, and the number format.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../text_source.h"
#include "dialog/console_redirect.h"

int circle_calculator_main();
int menu_calculator_main();
int cuboid_prompt_main();

namespace {

using test_support::TextSink;
using test_support::TextSource;

constexpr std::string_view menu =
    "Nase kalkulacka (obsah)\npro vypocet kruhu zadejte - a\npro vypocet kvadru/krychle - b\nvase odpoved: ";
constexpr std::string_view circle_start = "Vypocet obsahu kruhu\nDej mi polomer r: ";
constexpr std::string_view cuboid_start =
    "Vypocet obsahu kvadru/krychle\nDej mi rozmer a: Dej mi rozmer b: Dej mi rozmer c: ";
constexpr std::string_view cuboid_prompt = "Vypocet obsahu kvadru/krychle\nDej mi rozmer a: ";
constexpr std::string_view wrong_choice = "Zadal jsi spatnou volbu.\n";
constexpr std::string_view result_label = "Vysledek je: ";

[[noreturn]] void fail(const char* what, std::string_view output) {
    std::fprintf(stderr, "%s; the output was:\n%.*s\n", what, static_cast<int>(output.size()), output.data());
    std::abort();
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// inf, or six significant digits at most in fixed notation, or in exponent notation with one digit
// before the point and a signed three-digit exponent; no trailing zeros after a point.
bool is_formatted_number(std::string_view text) {
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    if (text == "inf") {
        return true;
    }
    const std::size_t mark = text.find('e');
    const std::string_view mantissa = text.substr(0, mark);
    const std::size_t point = mantissa.find('.');
    const std::string_view integer = mantissa.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "" : mantissa.substr(point + 1);
    if (integer.empty() || (integer.size() > 1 && integer[0] == '0')) {
        return false;
    }
    if (point != std::string_view::npos && (fraction.empty() || fraction.back() == '0')) {
        return false;
    }
    std::size_t significant = 0;
    for (const char c : std::string(integer) + std::string(fraction)) {
        if (!is_digit(c)) {
            return false;
        }
        significant += significant > 0 || c != '0' ? 1 : 0;
    }
    if (significant > 6) {
        return false;
    }
    if (mark == std::string_view::npos) {
        return true;
    }
    const std::string_view exponent = text.substr(mark + 1);
    return integer.size() == 1 && integer[0] != '0' && exponent.size() == 4 &&
           (exponent[0] == '+' || exponent[0] == '-') && is_digit(exponent[1]) && is_digit(exponent[2]) &&
           is_digit(exponent[3]);
}

// Checks that `rest` is `count` identical result lines with well-formed numbers and nothing else.
void check_results(std::string_view rest, int count, std::string_view output) {
    std::string_view first_line;
    for (int i = 0; i < count; ++i) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos || !rest.starts_with(result_label)) {
            fail("a result line is missing", output);
        }
        const std::string_view line = rest.substr(0, end + 1);
        if (!is_formatted_number(line.substr(result_label.size(), line.size() - result_label.size() - 1))) {
            fail("a result is not in the number format", output);
        }
        if (i > 0 && line != first_line) {
            fail("the result lines differ", output);
        }
        first_line = line;
        rest.remove_prefix(end + 1);
    }
    if (!rest.empty()) {
        fail("there is output after the result lines", output);
    }
}

std::string run(int (*program)(), std::string_view input) {
    TextSource source(input);
    TextSink sink;
    {
        const dialog::ConsoleRedirect console(source, sink);
        if (program() != 0) {
            fail("the exit status is not 0", sink.text);
        }
    }
    return sink.text;
}

void check_after(std::string_view output, std::string_view start, int results) {
    if (!output.starts_with(start)) {
        fail("the dialog's heading or prompts are missing", output);
    }
    check_results(output.substr(start.size()), results, output);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    unsetenv("PRINTF_EXPONENT_DIGITS");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    check_after(run(circle_calculator_main, input), circle_start, 1);

    if (const std::string output = run(cuboid_prompt_main, input); output != cuboid_prompt) {
        fail("cuboid-prompt wrote more or less than its heading and prompt", output);
    }

    const std::string output = run(menu_calculator_main, input);
    if (!std::string_view(output).starts_with(menu)) {
        fail("the menu is missing", output);
    }
    const std::string_view after_menu = std::string_view(output).substr(menu.size());
    const std::size_t choice = input.find_first_not_of(" \t\n\r\v\f");
    const char letter = choice == std::string_view::npos ? '\0' : input[choice];
    if (letter == 'a') {
        check_after(after_menu, circle_start, 1);
    } else if (letter == 'b') {
        check_after(after_menu, cuboid_start, 2);
    } else if (after_menu != wrong_choice) {
        fail("a wrong choice did not get the wrong-choice line alone", output);
    }
    return 0;
}
