#pragma once

// Which scanner of runs suits the processor. Every x86-64 processor has SSE2; one with AVX2 tests a
// block of a run 32 bytes at a time in place of 16, where the system saves the 256-bit registers
// too. The decision is made from the answers of the processor's cpuid and xgetbv, so that it can be
// tested apart from the processor it runs on.

namespace dialog {

struct ProcessorAnswers {
    unsigned int basic_features_ecx = 0;     // cpuid leaf 1, register ecx: OSXSAVE (bit 27), AVX (bit 28)
    unsigned int saved_state = 0;            // xgetbv of XCR0: SSE state (bit 1) and AVX state (bit 2)
    unsigned int extended_features_ebx = 0;  // cpuid leaf 7, register ebx: AVX2 (bit 5); 0 without leaf 7
};

[[nodiscard]] bool avx2_usable(const ProcessorAnswers& answers);

// -1 until it is asked, then the answer: asks `ask` the first time alone. Threads that ask at once
// store the same answer; the compiler's atomic built-ins keep that defined without <atomic>, whose
// headers need more of the C library than musl gives.
template <typename Ask>
bool answered_once(signed char& answer, Ask ask) {
    signed char known = __atomic_load_n(&answer, __ATOMIC_RELAXED);
    if (known < 0) {
        known = ask() ? 1 : 0;
        __atomic_store_n(&answer, known, __ATOMIC_RELAXED);
    }
    return known != 0;
}

// Whether this process scans runs with AVX2: asks the processor once.
[[nodiscard]] bool scans_with_avx2();

}  // namespace dialog
