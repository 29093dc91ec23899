#include "dialog/character_runs.h"

#include <algorithm>
#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

#include "dialog/processor_features.h"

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

// What a block holds: members alone, digits alone of which one is not zero (a block of blanks is
// members), or some other byte.
enum class BlockContents : unsigned char { members, digits_not_all_zeros, other_bytes };

template <CharacterClass members>
[[gnu::always_inline]] inline BlockContents contents_of(const char* block) {
    unsigned char largest = 0;
    for (std::size_t i = 0; i < run_block_size; ++i) {
        largest = std::max(largest, distance<members>(static_cast<unsigned char>(block[i])));
    }
    if (largest > distance_limit<members>()) {
        return BlockContents::other_bytes;
    }
    return members == CharacterClass::digit && largest > 0 ? BlockContents::digits_not_all_zeros
                                                           : BlockContents::members;
}

// The whole blocks of members at the start of a text: their length, and for digits the offset where
// the first block that holds a non-zero digit starts and the offset where the last one ends.
struct Blocks {
    std::size_t length = 0;
    std::size_t first_nonzero_block_start = std::string_view::npos;
    std::size_t last_nonzero_block_end = 0;
};

template <BlockContents (*block_contents)(const char*)>
[[gnu::always_inline]] inline Blocks whole_blocks(std::string_view text) {
    Blocks blocks;
    while (text.size() - blocks.length >= run_block_size) {
        const BlockContents contents = block_contents(text.data() + blocks.length);
        if (contents == BlockContents::other_bytes) {
            break;
        }
        if (contents == BlockContents::digits_not_all_zeros) {
            if (blocks.first_nonzero_block_start == std::string_view::npos) {
                blocks.first_nonzero_block_start = blocks.length;
            }
            blocks.last_nonzero_block_end = blocks.length + run_block_size;
        }
        blocks.length += run_block_size;
    }
    return blocks;
}

#ifdef __x86_64__
// There a block is tested with the instructions that suit each class:
// - Blanks: one table lookup a vector. Indexed by a byte's low four bits, the table gives the one
//   blank with those bits (a space for 0, \t to \r for 9 to 13) and 0xff for the others, and a byte
//   with its high bit set looks up 0: a byte is a blank exactly when it looks itself up.
// - Digits: the largest distance from '0', and whether it is beyond 9 or above 0.
[[gnu::target("avx2")]] inline __m256i vector_at(const char* bytes) {
    __m256i vector;
    std::memcpy(&vector, bytes, sizeof vector);  // an unaligned load
    return vector;
}

template <CharacterClass members>
[[gnu::target("avx2")]] inline BlockContents contents_of_avx2(const char* block) {
    if constexpr (members == CharacterClass::blank) {
        const __m256i blank_by_low_bits = _mm256_broadcastsi128_si256(
            _mm_setr_epi8(' ', -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', '\v', '\f', '\r', -1, -1));
        __m256i others = _mm256_setzero_si256();
        for (std::size_t i = 0; i < run_block_size; i += sizeof(__m256i)) {
            const __m256i bytes = vector_at(block + i);
            others = _mm256_or_si256(others, _mm256_xor_si256(_mm256_shuffle_epi8(blank_by_low_bits, bytes), bytes));
        }
        return _mm256_testz_si256(others, others) != 0 ? BlockContents::members : BlockContents::other_bytes;
    } else {
        __m256i largest = _mm256_setzero_si256();
        for (std::size_t i = 0; i < run_block_size; i += sizeof(__m256i)) {
            largest = _mm256_max_epu8(largest, _mm256_sub_epi8(vector_at(block + i), _mm256_set1_epi8('0')));
        }
        const __m256i beyond = _mm256_subs_epu8(largest, _mm256_set1_epi8(distance_limit<members>()));
        if (_mm256_testz_si256(beyond, beyond) == 0) {
            return BlockContents::other_bytes;
        }
        return _mm256_testz_si256(largest, largest) != 0 ? BlockContents::members : BlockContents::digits_not_all_zeros;
    }
}

template <CharacterClass members>
[[gnu::target("avx2")]] Blocks whole_blocks_avx2(std::string_view text) {
    return whole_blocks<contents_of_avx2<members>>(text);
}
#endif

// The one choice of scanner: AVX2 where the processor has it (asked once, the first time a text
// holds a whole block, so that a dialog of short lines asks nothing), else the portable loop, which
// compilers turn into SSE2 on every x86-64 processor.
template <CharacterClass members>
Blocks find_whole_blocks(std::string_view text) {
    if (text.size() < run_block_size) {
        return {};
    }
#ifdef __x86_64__
    if (scans_with_avx2()) {
        return whole_blocks_avx2<members>(text);
    }
#endif
    return whole_blocks<contents_of<members>>(text);
}

template <CharacterClass members>
CharacterRun scan(std::string_view text) {
    constexpr bool digits = members == CharacterClass::digit;
    const Blocks blocks = find_whole_blocks<members>(text);
    std::size_t length = blocks.length;
    // Where the first non-zero digit is, and where the stretch ends that holds the last one: a block,
    // then a character.
    std::size_t first_nonzero = std::string_view::npos;
    if (digits && blocks.first_nonzero_block_start != std::string_view::npos) {
        first_nonzero = text.find_first_not_of('0', blocks.first_nonzero_block_start);
    }
    std::size_t nonzero_end = blocks.last_nonzero_block_end;
    for (; length < text.size() && is_member(members, text[length]); ++length) {
        if (digits && text[length] != '0') {
            first_nonzero = std::min(first_nonzero, length);
            nonzero_end = length + 1;
        }
    }
    // Not substr, whose range check an unoptimised build keeps, and with it the C++ library.
    CharacterRun run{std::string_view(text.data(), length)};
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
