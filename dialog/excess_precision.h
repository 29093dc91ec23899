#pragma once

#include <cfloat>

namespace dialog {

// Each product of the dialogs is rounded once to double precision, on every CPU. Where the compiler
// evaluates doubles with more precision (FLT_EVAL_METHOD 2: the x87 unit of 32-bit x86 without SSE2
// arithmetic, and m68k), every product is rounded to 64 significant bits, and rounding that again to
// a double's 53 can give another value than rounding once (the area of the radius 22.5 lands on a
// tie at the sixth digit). Setting the unit's precision to 53 bits makes each product round once.
// Called before the dialog's reads, whose calls keep the products after it.
inline void round_products_to_double() {
#if FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1
    // Doubles are evaluated as doubles.
#elif FLT_EVAL_METHOD == 2 && defined(__i386__)
    // The x87 control word: bits 8 and 9 are the precision, 10 binary for 53 bits.
    constexpr unsigned short precision_field = 0x300;
    constexpr unsigned short double_precision = 0x200;
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>((control & ~precision_field) | double_precision);
    __asm__ volatile("fldcw %0" : : "m"(control) : "memory");
#elif FLT_EVAL_METHOD == 2 && defined(__m68k__)
    // The floating-point control register: bits 6 and 7 are the precision, 10 binary for 53 bits.
    constexpr unsigned int precision_field = 0xc0;
    constexpr unsigned int double_precision = 0x80;
    unsigned int control = 0;
    __asm__ volatile("fmove.l %%fpcr, %0" : "=d"(control));
    control = (control & ~precision_field) | double_precision;
    __asm__ volatile("fmove.l %0, %%fpcr" : : "d"(control) : "memory");
#else
#error "This CPU evaluates doubles with a precision that the dialogs cannot set to double: the areas would differ"
#endif
}

}  // namespace dialog
