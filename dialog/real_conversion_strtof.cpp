/*
 * Converts the text through strtof, which needs the NUL to stop.
 */
#include <cstdlib>

#include "dialog/real_conversion.h"

namespace dialog {

float convert_real(char* text, char* end) {
    *end = '\0';
    return std::strtof(text, nullptr);
}

}  // namespace dialog
