#include "dialog/character_runs.h"

#include <algorithm>

namespace dialog {
namespace {

// A block is tested whole, with no branch inside, so that compilers turn the loop into vector
// instructions where the target has them; the rest of a run goes one byte at a time.
constexpr std::size_t block_size = 128;

// The same test as is_member, as a distance that is at most the class's limit exactly for its
// members: a block needs only its largest distance, which compilers find a vector at a time.
template <CharacterClass members>
constexpr unsigned char distance(unsigned char c) {
    switch (members) {
        // \t, \n, \v, \f and \r are at distances 0 to 4 from \t, and a space is masked to 0; any other
        // byte is further (one below \t wraps round to a large distance). The mask is written as
        // arithmetic, which compilers vectorise.
        case CharacterClass::blank:
            return static_cast<unsigned char>(static_cast<unsigned char>(c - '\t') &
                                              static_cast<unsigned char>(-static_cast<int>(c != ' ')));
        case CharacterClass::digit:
        case CharacterClass::zero: return static_cast<unsigned char>(c - '0');
    }
    return 0;
}

template <CharacterClass members>
constexpr unsigned char distance_limit() {
    switch (members) {
        case CharacterClass::blank: return '\r' - '\t';
        case CharacterClass::digit: return 9;
        case CharacterClass::zero: return 0;
    }
    return 0;
}

template <CharacterClass members>
bool is_block_of_members(const char* block) {
    unsigned char largest = 0;
    for (std::size_t i = 0; i < block_size; ++i) {
        largest = std::max(largest, distance<members>(static_cast<unsigned char>(block[i])));
    }
    return largest <= distance_limit<members>();
}

// How long the run is that goes on from `length` characters, one character at a time.
template <CharacterClass members>
std::size_t count_members(std::string_view text, std::size_t length = 0) {
    while (length < text.size() && is_member(members, text[length])) {
        ++length;
    }
    return length;
}

template <CharacterClass members>
std::size_t scan(std::string_view text) {
    std::size_t length = 0;
    while (text.size() - length >= block_size && is_block_of_members<members>(text.data() + length)) {
        length += block_size;
    }
    return count_members<members>(text, length);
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

}  // namespace dialog
