#pragma once

// The dialogs' texts as the programs must write them, written out once for the tests and the
// fuzzer, with LF line ends: the menu of menu-calculator and its answer to a wrong choice, each
// dialog's heading and prompts, and the label of a result.

#include <string>
#include <string_view>

namespace test_support {

inline constexpr std::string_view menu_text =
    "Nase kalkulacka (obsah)\npro vypocet kruhu zadejte - a\npro vypocet kvadru/krychle - b\nvase odpoved: ";
inline constexpr std::string_view wrong_choice_text = "Zadal jsi spatnou volbu.\n";
inline constexpr std::string_view circle_heading = "Vypocet obsahu kruhu\n";
inline constexpr std::string_view radius_prompt = "Dej mi polomer r: ";
inline constexpr std::string_view cuboid_heading = "Vypocet obsahu kvadru/krychle\n";
inline constexpr std::string_view edge_prompts[] = {"Dej mi rozmer a: ", "Dej mi rozmer b: ", "Dej mi rozmer c: "};
inline constexpr std::string_view result_label = "Vysledek je: ";

// A result line: the label, the number as written, and a line end.
inline std::string result_text(std::string_view number) {
    return std::string(result_label) + std::string(number) + "\n";
}

}  // namespace test_support
