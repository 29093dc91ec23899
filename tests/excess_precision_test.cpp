#include "dialog/excess_precision.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace dialog {
namespace {

// Where doubles are evaluated with more precision, a product sets the unit's precision for itself
// alone: the control word after it is the one before, in every field, so that the C library reads
// and formats numbers at the unit's own precision. (That the exceptions stay masked while the product
// is formed shows where the processor traps: the i686 programs' tests run natively.)
TEST(ProductInDoublePrecision, LeavesTheControlWordAsItWas) {
#if FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1
    GTEST_SKIP() << "doubles are evaluated as doubles here";
#else
    const PrecisionControl before = read_precision_control();
    EXPECT_NE(before & precision_field, double_precision) << "the unit starts at double precision already";
    volatile double radius = 22.5;
    static_cast<void>(product_in_double_precision(3.14, radius, radius));
    EXPECT_EQ(read_precision_control(), before);
#endif
}

}  // namespace
}  // namespace dialog
