#pragma once

#include <cfloat>

namespace dialog {

// Each product of the dialogs is rounded once to double precision, on every CPU. Where the compiler
// evaluates doubles with more precision (FLT_EVAL_METHOD 2: the x87 unit of 32-bit x86 without SSE2
// arithmetic, and m68k), every product is rounded to 64 significant bits, and rounding that again to
// a double's 53 can give another value than rounding once (the area of the radius 22.5 lands on a
// tie at the sixth digit). So the unit's precision is 53 bits while the product is formed, and only
// then: the C library may need the unit's own precision to read and format numbers (musl's strtof
// and printf compute in long double).
//
// The factors pass through an asm statement after the one that sets the precision, and the product
// through one before the one that restores it, so that the compiler forms the product between them.
//
// The x87 unit keeps its own wider exponent at any precision: a product that fell below double's
// normal range would be rounded once there and again when stored. The dialogs' factors are floats
// and 3.14, whose products of three lie between 2^-447 and 2^385, far inside double's normal range.
#if FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1

// Doubles are evaluated as doubles.
inline double product_in_double_precision(double a, double b, double c) {
    return (a * b) * c;
}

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

inline double product_in_double_precision(double a, double b, double c) {
    const PrecisionControl saved = read_precision_control();
    write_precision_control(static_cast<PrecisionControl>((saved & ~precision_field) | double_precision));
    __asm__ volatile("" : "+m"(a), "+m"(b), "+m"(c));
    const double product = (a * b) * c;
    __asm__ volatile("" : : "m"(product));
    write_precision_control(saved);
    return product;
}

#endif

}  // namespace dialog
