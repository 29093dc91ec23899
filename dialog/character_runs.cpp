#include "dialog/character_runs.h"

namespace dialog {
namespace {

// A block is tested whole, with no branch inside, so that compilers turn the loop into vector
// instructions where the target has them.
constexpr std::size_t block_size = 64;

// The same test as is_member, written without a branch.
template <CharacterClass members>
constexpr bool is_member_branchless(unsigned char c) {
    switch (members) {
        case CharacterClass::blank: return (c == ' ') | (static_cast<unsigned char>(c - '\t') <= '\r' - '\t');
        case CharacterClass::digit: return static_cast<unsigned char>(c - '0') <= 9;
        case CharacterClass::zero: return c == '0';
    }
    return false;
}

template <CharacterClass members>
bool is_block_of_members(const char* block) {
    unsigned char others = 0;
    for (std::size_t i = 0; i < block_size; ++i) {
        others |= static_cast<unsigned char>(!is_member_branchless<members>(static_cast<unsigned char>(block[i])));
    }
    return others == 0;
}

template <CharacterClass members>
std::size_t scan(std::string_view text) {
    std::size_t length = 0;
    while (text.size() - length >= block_size && is_block_of_members<members>(text.data() + length)) {
        length += block_size;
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
