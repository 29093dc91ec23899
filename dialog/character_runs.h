#pragma once

#include <string_view>

namespace dialog {

// The classes of characters that the reader skips or collects in runs.
enum class CharacterClass { blank, digit, zero };

[[nodiscard]] constexpr bool is_member(CharacterClass members, char c) {
    switch (members) {
        case CharacterClass::blank: return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        case CharacterClass::digit: return c >= '0' && c <= '9';
        case CharacterClass::zero: return c == '0';
    }
    return false;
}

// How many characters at the start of `text` belong to the class. Long runs are tested a block of 128
// bytes at a time, the rest one character at a time.
[[nodiscard]] std::size_t run_length(CharacterClass members, std::string_view text);

}  // namespace dialog
