/*
 * Decides whether AVX2 instructions can be used. On x86-64 the answers of cpuid and xgetbv are
 * gathered first, then judged by a function that runs neither instruction and so builds for every
 * CPU; elsewhere the result is a constant false.
 */
#include "dialog/processor_features.h"

#ifdef __x86_64__
#include <cpuid.h>
#endif

namespace dialog {

namespace {

constexpr unsigned int osxsave_bit = 1U << 27;
constexpr unsigned int avx_bit = 1U << 28;
constexpr unsigned int avx2_bit = 1U << 5;
constexpr unsigned int vector_state = 0b110;  // the SSE and AVX registers
#ifdef __x86_64__
static_assert(osxsave_bit == bit_OSXSAVE && avx_bit == bit_AVX && avx2_bit == bit_AVX2);
#endif

}  // namespace

// The processor's support is not enough: the system must also save both register sets. A
// saved_state of 0b011 masks to 0b010, not 0b110, and is refused.
bool avx2_usable(const ProcessorAnswers& answers) {
    return (answers.basic_features_ecx & (osxsave_bit | avx_bit)) == (osxsave_bit | avx_bit) &&
           (answers.saved_state & vector_state) == vector_state && (answers.extended_features_ebx & avx2_bit) != 0;
}

#ifdef __x86_64__
namespace {

ProcessorAnswers this_processors_answers() {
    ProcessorAnswers answers;
    unsigned int eax = 0;
    unsigned int ebx = 0;
    unsigned int edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &answers.basic_features_ecx, &edx) == 0) {
        return {};
    }
    // xgetbv is an instruction only where the system has enabled it (OSXSAVE).
    if ((answers.basic_features_ecx & osxsave_bit) != 0) {
        unsigned int high = 0;
        // With ecx 0 this reads XCR0, whose low half holds both state bits tested above.
        __asm__("xgetbv" : "=a"(answers.saved_state), "=d"(high) : "c"(0));
    }
    unsigned int ecx = 0;
    if (__get_cpuid_count(7, 0, &eax, &answers.extended_features_ebx, &ecx, &edx) == 0) {
        answers.extended_features_ebx = 0;
    }
    return answers;
}

signed char avx2_answer = -1;

}  // namespace

bool scans_with_avx2() {
    return answered_once(avx2_answer, [] { return avx2_usable(this_processors_answers()); });
}
#else
bool scans_with_avx2() {
    return false;
}
#endif

}  // namespace dialog
