// Whole dollars of the computed figures (interest, depreciation, the
// analyses): truncated toward zero, held at twice the money bound.
#include "finance/finance_wnd.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(WholeDollars, TruncatedTowardZeroAndHeldAtTwiceTheBound)
{
    constexpr Money past = Money{1} << 59;  // twice MONEY_BOUND (2^58)
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double figure;
        Money whole;
    };
    const Case cases[] = {
        {0.0, 0},
        {0.999, 0},
        {-0.999, 0},
        {7253.85, 7253},
        {-38934.17, -38934},
        {static_cast<double>(past), past},
        {static_cast<double>(past) * 1.5, past},
        {1e30, past},
        {inf, past},
        {-static_cast<double>(past), -past},
        {-1e30, -past},
        {-inf, -past},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(whole_dollars(c.figure), c.whole) << c.figure;
    // A float figure (the interest totals) widens to the same dollars.
    EXPECT_EQ(whole_dollars(static_cast<float>(-9681.17f)), -9681);
    EXPECT_EQ(whole_dollars(std::numeric_limits<float>::max()), past);
}
