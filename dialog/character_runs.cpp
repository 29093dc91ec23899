#include "dialog/character_runs.h"

#include <algorithm>

namespace dialog {
namespace {

// The same test as is_member, as a distance that is at most the class's limit exactly for its
// members: a block needs only its largest distance, which compilers find a vector at a time, with no
// branch inside the block. For digits the distance is the digit's value, so a largest distance of 0
// is a block of zeros.
template <CharacterClass members>
constexpr unsigned char distance(unsigned char c) {
    switch (members) {
        // \t, \n, \v, \f and \r are at distances 0 to 4 from \t, and a space is masked to 0; any other
        // byte is further (one below \t wraps round to a large distance). The mask is written as
        // arithmetic, which compilers vectorise.
        case CharacterClass::blank:
            return static_cast<unsigned char>(static_cast<unsigned char>(c - '\t') &
                                              static_cast<unsigned char>(-static_cast<int>(c != ' ')));
        case CharacterClass::digit: return static_cast<unsigned char>(c - '0');
    }
    return 0;
}

template <CharacterClass members>
constexpr unsigned char distance_limit() {
    switch (members) {
        case CharacterClass::blank: return '\r' - '\t';
        case CharacterClass::digit: return 9;
    }
    return 0;
}

template <CharacterClass members>
unsigned char largest_distance(const char* block) {
    unsigned char largest = 0;
    for (std::size_t i = 0; i < run_block_size; ++i) {
        largest = std::max(largest, distance<members>(static_cast<unsigned char>(block[i])));
    }
    return largest;
}

template <CharacterClass members>
CharacterRun scan(std::string_view text) {
    constexpr bool digits = members == CharacterClass::digit;
    std::size_t length = 0;
    // Where the first non-zero digit is, and where the stretch ends that holds the last one: a block,
    // then a character.
    std::size_t first_nonzero = std::string_view::npos;
    std::size_t nonzero_end = 0;
    while (text.size() - length >= run_block_size) {
        const unsigned char largest = largest_distance<members>(text.data() + length);
        if (largest > distance_limit<members>()) {
            break;
        }
        if (digits && largest > 0) {
            if (first_nonzero == std::string_view::npos) {
                first_nonzero = text.find_first_not_of('0', length);
            }
            nonzero_end = length + run_block_size;
        }
        length += run_block_size;
    }
    for (; length < text.size() && is_member(members, text[length]); ++length) {
        if (digits && text[length] != '0') {
            first_nonzero = std::min(first_nonzero, length);
            nonzero_end = length + 1;
        }
    }
    CharacterRun run{text.substr(0, length)};
    if (digits) {
        if (first_nonzero == std::string_view::npos) {
            run.leading_zeros = length;
            run.trailing_zeros = length;
        } else {
            run.leading_zeros = first_nonzero;
            run.trailing_zeros = length - (text.find_last_not_of('0', nonzero_end - 1) + 1);
        }
    }
    return run;
}

}  // namespace

CharacterRun find_run(CharacterClass members, std::string_view text) {
    switch (members) {
        case CharacterClass::blank: return scan<CharacterClass::blank>(text);
        case CharacterClass::digit: return scan<CharacterClass::digit>(text);
    }
    return {};
}

}  // namespace dialog
