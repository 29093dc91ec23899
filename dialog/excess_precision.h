#pragma once

#include <cfloat>

namespace dialog {

// Each product of the dialogs is rounded once to double precision, on every CPU. Where the compiler
// evaluates doubles with more precision (FLT_EVAL_METHOD 2: the x87 unit of 32-bit x86 without SSE2
// arithmetic, and m68k), every product is rounded to 64 significant bits, and rounding that again to
// a double's 53 can give another value than rounding once (the area of the radius 22.5 lands on a
// tie at the sixth digit). While a DoubleRounding lives, the unit's precision is 53 bits, so that each
// product rounds once; finish() gives the unit its precision back, which the C library may need to
// format the result (musl's printf computes in long double).
//
// Made before the dialog's reads, whose calls keep the products after it; finish() takes the product
// as an input of an asm statement that comes before the one that restores the precision, so that
// the product is formed first.
class DoubleRounding {
public:
#if FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1
    // Doubles are evaluated as doubles. finish() is a member, as where it restores the precision.
    DoubleRounding() = default;
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    double finish(double value) {
        return value;
    }
#elif FLT_EVAL_METHOD == 2 && defined(__i386__)
    // The x87 control word: bits 8 and 9 are the precision, 10 binary for 53 bits.
    DoubleRounding() {
        constexpr unsigned short precision_field = 0x300;
        constexpr unsigned short double_precision = 0x200;
        __asm__ volatile("fnstcw %0" : "=m"(saved_));
        const auto control = static_cast<unsigned short>((saved_ & ~precision_field) | double_precision);
        __asm__ volatile("fldcw %0" : : "m"(control) : "memory");
    }
    double finish(double value) {
        __asm__ volatile("" : : "m"(value));
        __asm__ volatile("fldcw %0" : : "m"(saved_) : "memory");
        return value;
    }

private:
    unsigned short saved_ = 0;
#elif FLT_EVAL_METHOD == 2 && defined(__m68k__)
    // The floating-point control register: bits 6 and 7 are the precision, 10 binary for 53 bits.
    DoubleRounding() {
        constexpr unsigned int precision_field = 0xc0;
        constexpr unsigned int double_precision = 0x80;
        __asm__ volatile("fmove.l %%fpcr, %0" : "=d"(saved_));
        const unsigned int control = (saved_ & ~precision_field) | double_precision;
        __asm__ volatile("fmove.l %0, %%fpcr" : : "d"(control) : "memory");
    }
    double finish(double value) {
        __asm__ volatile("" : : "m"(value));
        __asm__ volatile("fmove.l %0, %%fpcr" : : "d"(saved_) : "memory");
        return value;
    }

private:
    unsigned int saved_ = 0;
#else
#error "This CPU evaluates doubles with a precision that the dialogs cannot set to double: the areas would differ"
#endif
};

}  // namespace dialog
