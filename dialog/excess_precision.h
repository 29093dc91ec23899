#pragma once

#include <cfloat>

namespace dialog {

// Each product of the dialogs is rounded once to double precision, on every CPU. Where the compiler
// evaluates doubles with more precision (FLT_EVAL_METHOD 2: the x87 unit of 32-bit x86 without SSE2
// arithmetic, and m68k), every product is rounded to 64 significant bits, and rounding that again to
// a double's 53 can give another value than rounding once (the area of the radius 22.5 lands on a
// tie at the sixth digit). While a DoublePrecision lives, the unit's precision is 53 bits, so that each
// product rounds once; finish() gives the unit its precision back, which the C library may need to
// format the result (musl's printf computes in long double).
//
// Made before the dialog's reads: they are calls the compiler cannot see into, so it cannot move the
// products above them, to before the precision is set. finish() takes the product as an input of an
// asm statement that comes before the one that restores the precision, so that the product is formed
// first.
#if FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1

// Doubles are evaluated as doubles.
class DoublePrecision {
public:
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static): a member, as where it restores
    double finish(double value) { return value; }
};

#else

#if FLT_EVAL_METHOD == 2 && defined(__i386__)
// The x87 control word: bits 8 and 9 are the precision, 10 binary for 53 bits.
using PrecisionControl = unsigned short;
constexpr PrecisionControl precision_field = 0x300;
constexpr PrecisionControl double_precision = 0x200;
inline PrecisionControl read_precision_control() {
    PrecisionControl control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return control;
}
inline void write_precision_control(PrecisionControl control) {
    __asm__ volatile("fldcw %0" : : "m"(control) : "memory");
}
#elif FLT_EVAL_METHOD == 2 && defined(__m68k__)
// The floating-point control register: bits 6 and 7 are the precision, 10 binary for 53 bits.
using PrecisionControl = unsigned int;
constexpr PrecisionControl precision_field = 0xc0;
constexpr PrecisionControl double_precision = 0x80;
inline PrecisionControl read_precision_control() {
    PrecisionControl control = 0;
    __asm__ volatile("fmove.l %%fpcr, %0" : "=d"(control));
    return control;
}
inline void write_precision_control(PrecisionControl control) {
    __asm__ volatile("fmove.l %0, %%fpcr" : : "d"(control) : "memory");
}
#else
#error "This CPU evaluates doubles with a precision that the dialogs cannot set to double: the areas would differ"
#endif

class DoublePrecision {
public:
    DoublePrecision() : saved_(read_precision_control()) {
        write_precision_control(static_cast<PrecisionControl>((saved_ & ~precision_field) | double_precision));
    }
    double finish(double value) {
        __asm__ volatile("" : : "m"(value));
        write_precision_control(saved_);
        return value;
    }

private:
    PrecisionControl saved_;
};

#endif

}  // namespace dialog
