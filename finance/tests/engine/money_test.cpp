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

// 35 % of a positive profit before taxes, cut to the dollar, as worked by hand:
// nothing on a loss, and the figures whose 35 % is whole are not a dollar short.
TEST(Taxes, ThirtyFivePercentOfAProfitCutToTheDollar)
{
    constexpr Money top = (Money{1} << 62) - 1;   // past any statement's sum
    const struct {
        Money before_taxes, taxes;
    } cases[] = {
        {-50000, 0},
        {0, 0},
        {1, 0},
        {2, 0},     // 0.70
        {3, 1},     // 1.05
        {100, 35},
        {180, 63},  // 63 exactly: under the double 0.35 it came to 62.99...
        {340, 119},
        {1300, 455},
        {387762, 135716},   // 135,716.70
        {top, 1614090106449585766},   // 4,611,686,018,427,387,903 x 35 / 100 = ...766.05
    };
    for (const auto& c : cases)
        EXPECT_EQ(taxes_on(c.before_taxes), c.taxes) << c.before_taxes;
}

// The decimal a float rate stands for is the one the scenario wrote.
TEST(CapitalCharge, TheRateIsTheDecimalTheScenarioWrote)
{
    const struct {
        float rate;
        int64_t digits;
        int scale;
    } cases[] = {
        {0.1f, 1, 1},   {0.15f, 15, 2}, {0.05f, 5, 2},   {0.125f, 125, 3},
        {1.0f, 1, 0},   {0.0f, 0, 0},   {1e-7f, 1, 7},   {0.333333f, 333333, 6},
    };
    for (const auto& c : cases) {
        const DecimalRate d = decimal_rate(c.rate);
        EXPECT_EQ(d.digits, c.digits) << c.rate;
        EXPECT_EQ(d.scale, c.scale) << c.rate;
    }
}

// A profit less a capital's charge over some months at a yearly rate, cut
// toward zero, each worked by hand from the decimal rate.
TEST(CapitalCharge, AProfitLessTheChargeIsExactToTheDollar)
{
    const struct {
        Money base, capital;
        int months;
        float rate;
        Money result;
        const char* why;
    } cases[] = {
        {150000, 489220, 12, 0.1f, 101078, "a charge of 48,922 exactly: 0.1f widened made it 101,077"},
        {150000, 489225, 12, 0.1f, 101077, "48,922.50 off: 101,077.50"},
        {500, 800, 12, 0.15f, 380, "120 exactly: 0.15f widened made it 379"},
        {-177823, 432177, 12, 0.1f, -221040, "-221,040.70, toward zero"},
        {0, 580870, 2, 0.1f, -9681, "two months: 9,681.17 off nothing"},
        {0, 123457, 7, 0.05f, -3600, "3,600.83 off nothing"},
        {1000, -50000, 12, 0.1f, 6000, "a negative capital adds its charge"},
        {1000, -50005, 12, 0.1f, 6000, "6,000.50"},
        {-10000, -50005, 12, 0.1f, -4999, "-4,999.50, toward zero"},
        {2500, 999999, 0, 0.1f, 2500, "no month, no charge"},
        {0, Money{1} << 58, 12, 1.0f, -(Money{1} << 58), "the bound at a whole year's rate of 1"},
        {7, 1, 1, 1e-7f, 6, "a charge under a cent still leaves less than the whole 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(less_capital_charge(c.base, c.capital, c.months, c.rate), c.result) << c.why;
}
