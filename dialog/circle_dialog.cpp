#include "dialog/dialog.h"
#include "dialog/excess_precision.h"

namespace dialog {
namespace {

// Not pi: the area is meant to use exactly 3.14.
constexpr double PI_APPROX = 3.14;

}  // namespace

void run_circle_dialog() {
    write_line("Vypocet obsahu kruhu");
    write_prompt("Dej mi polomer r: ");
    const double r = read_real();
    const double area = product_in_double_precision(PI_APPROX, r, r);
    write_result(area);
}

}  // namespace dialog
