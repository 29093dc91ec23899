#pragma once

namespace dialog {

// On 32-bit x86 without SSE2 arithmetic the x87 unit rounds every product to 64 significant bits,
// and rounding that again to a double's 53 can give another value than rounding once (the area of
// the radius 22.5 lands on a tie at the sixth digit). Setting the unit's precision control to 53
// bits makes each product round once, as double precision does on every other CPU. Elsewhere this
// does nothing. Called before the dialog's reads, whose calls keep the products after it.
inline void round_products_to_double() {
#if defined(__i386__) && !defined(__SSE2_MATH__)
    constexpr unsigned short precision_field = 0x300;
    constexpr unsigned short double_precision = 0x200;
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>((control & ~precision_field) | double_precision);
    __asm__ volatile("fldcw %0" : : "m"(control) : "memory");
#endif
}

}  // namespace dialog
