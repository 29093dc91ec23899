// A converter that rounds twice, to double and then to single precision, as a C library's strtof
// might: a midpoint between two floats with a digit past it that double precision drops reads as
// the midpoint, and so as the even neighbour. The reading check is shown failing over it; linked
// before the dialog's library, it stands in for the dialog's own converter.

#include <stdlib.h>

#include "dialog/real_conversion.h"

namespace dialog {

float convert_real(char* text, char* end) {
    *end = '\0';
    return static_cast<float>(strtod(text, nullptr));
}

}  // namespace dialog
