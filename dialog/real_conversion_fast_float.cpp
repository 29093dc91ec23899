/*
 * Converts the text through fast_float, bounded by `end`, so no NUL is written.
 */
#include "dialog/real_conversion.h"
#include "fast_float/fast_float.h"

namespace dialog {

float convert_real(char* text, char* end) {
    float magnitude = 0.0f;
    fast_float::from_chars(text, end, magnitude);
    return magnitude;
}

}  // namespace dialog
