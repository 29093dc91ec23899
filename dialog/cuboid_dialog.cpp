#include "dialog/dialog.h"
#include "dialog/excess_precision.h"

namespace dialog {

void run_cuboid_dialog() {
    write_line("Vypocet obsahu kvadru/krychle");
    write_prompt("Dej mi rozmer a: ");
    const double a = read_real();
    write_prompt("Dej mi rozmer b: ");
    const double b = read_real();
    write_prompt("Dej mi rozmer c: ");
    const double c = read_real();
    // Formed in double precision, then rounded to single; beyond the single range it becomes infinity.
    const auto product = static_cast<float>(product_in_double_precision(a, b, c));
    // The dialog always ends with two identical result lines.
    write_result(product);
    write_result(product);
}

}  // namespace dialog
