#pragma once

namespace dialog {

// The nearest single-precision value to a text of digits, an "e", a sign and digits: infinity for a
// number too large, zero for one too small. The text ends at `end`, which has room for a NUL; it has
// no point, so no locale changes how a C library reads it. Each build links one converter that rounds
// every text correctly (dialog/CMakeLists.txt says which, and why).
float convert_real(char* text, char* end);

}  // namespace dialog
