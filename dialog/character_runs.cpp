#include "dialog/character_runs.h"

#include <cstdint>
#include <cstring>

namespace dialog {
namespace {

using Word = std::uint64_t;
constexpr std::size_t word_size = sizeof(Word);
constexpr Word ones = 0x0101'0101'0101'0101;
constexpr Word high_bits = ones * 0x80;
constexpr Word low_bits = ones * 0x7f;

// Each test below leaves the high bit of a byte set where the byte passes and clears every other bit.
// No byte's arithmetic carries into its neighbour, so the answer for each byte is exact.

// Bytes from `first` to `last`, both below 0x80.
constexpr Word in_range(Word word, unsigned first, unsigned last) {
    const Word ascii = ~word & high_bits;
    const Word low = word & low_bits;
    const Word from_first = (low + ones * (0x80 - first)) & high_bits;
    const Word past_last = (low + ones * (0x80 - (last + 1))) & high_bits;
    return ascii & from_first & ~past_last;
}

constexpr Word members_of(CharacterClass members, Word word) {
    switch (members) {
        case CharacterClass::blank: return in_range(word, '\t', '\r') | in_range(word, ' ', ' ');
        case CharacterClass::digit: return in_range(word, '0', '9');
        case CharacterClass::zero: return in_range(word, '0', '0');
    }
    return 0;
}

template <CharacterClass members>
std::size_t scan(std::string_view text) {
    std::size_t length = 0;
    for (; text.size() - length >= word_size; length += word_size) {
        Word word = 0;
        std::memcpy(&word, text.data() + length, word_size);
        if (members_of(members, word) != high_bits) {
            break;
        }
    }
    while (length < text.size() && is_member(members, text[length])) {
        ++length;
    }
    return length;
}

}  // namespace

std::size_t run_length(CharacterClass members, std::string_view text) {
    switch (members) {
        case CharacterClass::blank: return scan<CharacterClass::blank>(text);
        case CharacterClass::digit: return scan<CharacterClass::digit>(text);
        case CharacterClass::zero: return scan<CharacterClass::zero>(text);
    }
    return 0;
}

std::size_t run_length_bytewise(CharacterClass members, std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && is_member(members, text[length])) {
        ++length;
    }
    return length;
}

}  // namespace dialog
