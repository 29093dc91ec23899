/*
 * Checks how the AVX2 scanner is chosen: the decision from a processor's answers, the keeping of
 * that decision in a byte the caller holds, and the choice made on the machine running the tests.
 * The first two work on made-up input and so do not depend on the processor; the last is compared
 * with the compiler's runtime, or must be false off x86-64.
 */
#include "dialog/processor_features.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/row_names.h"

namespace dialog {
namespace {

// The first two are bits of ECX from CPUID leaf 1, the next two bits of EBX from leaf 7.
constexpr unsigned int osxsave = 1U << 27;
constexpr unsigned int avx = 1U << 28;
constexpr unsigned int avx2 = 1U << 5;
constexpr unsigned int avx512f = 1U << 16;
// Masks of XCR0, which xgetbv reads. AVX needs both bits of the first mask, since the lower half
// of each YMM register belongs to the SSE state.
constexpr unsigned int sse_and_avx_state = 0b110;
constexpr unsigned int avx512_state = 0b1110'0000;

// The answers stand in the order leaf 1, XCR0, leaf 7. With XCR0 at 0b011, masking by 0b110 leaves
// 0b010, not the whole mask, so AVX2 is not usable; a test for any common bit would accept it.
struct Processor {
    const char* what;
    ProcessorAnswers answers;
    bool avx2_usable;
};

// clang-format off
const Processor processors[] = {
    {"the first x86-64 (SSE2 alone)",                         {0, 0, 0},                                     false},
    {"AVX without AVX2 (Sandy Bridge)",                       {osxsave | avx, 0b111, 0},                     false},
    {"AVX2 without AVX-512 (Haswell, Zen 2)",                 {osxsave | avx, 0b111, avx2},                  true},
    {"AVX2 and AVX-512 (Skylake-X)",                          {osxsave | avx, 0b111 | avx512_state, avx2 | avx512f}, true},
    {"AVX2, the system saving no AVX registers",              {osxsave | avx, 0b011, avx2},                  false},
    {"AVX2, the system saving the AVX registers alone",       {osxsave | avx, 0b100, avx2},                  false},
    {"AVX2, the system saving AVX-512 registers but not AVX's", {osxsave | avx, 0b010 | avx512_state, avx2}, false},
    {"AVX2 without the system's xgetbv (no OSXSAVE)",         {avx, sse_and_avx_state, avx2},                false},
    {"AVX2 with AVX turned off",                              {osxsave, sse_and_avx_state, avx2},            false},
};
// clang-format on

void PrintTo(const Processor& processor, std::ostream* out) {
    *out << processor.what;
}

class ScannerChoice : public ::testing::TestWithParam<Processor> {};

TEST_P(ScannerChoice, UsesAvx2ExactlyWhereTheProcessorAndTheSystemHaveIt) {
    EXPECT_EQ(avx2_usable(GetParam().answers), GetParam().avx2_usable);
}
INSTANTIATE_TEST_SUITE_P(Rows, ScannerChoice, ::testing::ValuesIn(processors),
                         [](const auto& row) { return test_support::row_name(row.index, row.param.what); });

TEST(ScannerChoice, AsksOnceAndKeepsTheAnswer) {
    for (const bool answer : {false, true}) {
        // Starts at -1, so that a kept false can be told from no answer yet. Without that
        // difference the false pass would ask three times.
        signed char kept = -1;
        int asked = 0;
        const auto ask = [&] {
            ++asked;
            return answer;
        };
        for (int scan = 0; scan < 3; ++scan) {
            EXPECT_EQ(answered_once(kept, ask), answer);
        }
        EXPECT_EQ(asked, 1);
    }
}

// The scanner that runs here is the one that the compiler's own reading of this processor, and of
// what its system saves, chooses.
TEST(ScannerChoice, ThisProcessorScansAsTheCompilersRuntimeSees) {
#ifdef __x86_64__
    // The builtin returns an int that is non-zero for yes but need not be 1, hence the comparison
    // with 0.
    EXPECT_EQ(scans_with_avx2(), __builtin_cpu_supports("avx2") != 0);
#else
    EXPECT_FALSE(scans_with_avx2());
#endif
}

}  // namespace
}  // namespace dialog
