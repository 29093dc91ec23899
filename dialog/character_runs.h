#pragma once

#include <cstddef>
#include <string_view>

namespace dialog {

// The classes of characters that the reader skips or collects in runs.
enum class CharacterClass { blank, digit };

[[nodiscard]] constexpr bool is_member(CharacterClass members, char c) {
    switch (members) {
        case CharacterClass::blank: return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        case CharacterClass::digit: return c >= '0' && c <= '9';
    }
    return false;
}

// Long runs are tested a block of this many bytes at a time, the rest one character at a time.
inline constexpr std::size_t run_block_size = 256;

// The characters of a class at the start of a text. A run of digits also tells how many of its digits
// are zeros at its start and at its end (all of them when it is zeros alone), found in the same pass,
// so that a number's leading zeros and its dropped digits need no second look; a run of blanks has
// none.
struct CharacterRun {
    std::string_view text;
    std::size_t leading_zeros = 0;
    std::size_t trailing_zeros = 0;
};

[[nodiscard]] CharacterRun find_run(CharacterClass members, std::string_view text);

}  // namespace dialog
