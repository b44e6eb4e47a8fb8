// The forecast link mode over the sample with the real Production: at the
// first step of the run and of every month Marketing rebuilds its forecast
// and plan, Production nets the plan's first month and spreads the first
// three months over its twelve weekly slots anew (raise-only off), so a
// smaller plan lowers the slots; between the month steps, the weekly spread
// may only raise them. The plan's own figures are worked by hand on the
// engine's bench; here, that the plant's slots follow it.
#include "sample_session.h"
#include <gtest/gtest.h>
#include <vector>

using namespace sample_session;

namespace {

std::vector<int> a1_slots(const CProductionWnd& plant)
{
    std::vector<int> slots;
    for (size_t i = 0; i < plant.Products.size(); ++i) {
        uint16_t f = 0, q = 0;
        plant.product_pair_of(static_cast<int>(i), f, q);
        if (f == 0 && q == 0)
            for (int s = 0; s < plant.forecast_slot_count(); ++s)
                slots.push_back(CProductionWnd::forecast_slot(*plant.Products[i], s));
    }
    return slots;
}

} // namespace

TEST(ForecastLink, EachMonthsStepSpreadsTheNettedPlanOverTheSlots)
{
    TempDir dir;
    const std::string path = dir / "forecast.vnb";
    // The market's link code 3: forecast.
    std::ofstream(path, std::ios::binary) << replaced(sample_text(), "^1^0.3^10^@\n^1^0^5^@", "^1^0.3^10^@\n^3^0^5^@");
    SessionDriver d;
    ASSERT_TRUE(d.start(path, market_options(3)));
    CMarketingWnd& m = marketing_of(d).engine();
    const CProductionWnd& plant = production_of(d).engine();
    ASSERT_EQ(m.link_mode(), LINK_FORECAST);
    // Weekly slots over three months: 12.
    ASSERT_EQ(plant.forecast_horizon_days, 7);
    ASSERT_EQ(plant.forecast_range_months, 3);
    ASSERT_EQ(plant.forecast_slot_count(), 12);
    bool lowered = false;
    std::vector<int> before;
    // The months' first days fall before their first Monday in 1995 for
    // February, March and June; the slots are then the month step's own.
    for (int month : {1, 2, 3, 6}) {
        SCOPED_TRACE(month);
        if (month > 1)
            d.runUntil({95, static_cast<int16_t>(month), month == 6 ? int16_t{2} : int16_t{3}, 10, 0});
        const MarketProduct& a1 = m.product(0, 0);
        // Share of the three months over 12 slots; the last takes the rest.
        const int total = a1.plan[0] + a1.plan[1] + a1.plan[2];
        ASSERT_GT(total, 0);
        const int share = total / 12;
        std::vector<int> expected(11, share);
        expected.push_back(total - 11 * share);
        const std::vector<int> slots = a1_slots(plant);
        EXPECT_EQ(slots, expected);
        if (!before.empty() && !slots.empty() && slots[0] < before[0])
            lowered = true;
        before = slots;
    }
    EXPECT_TRUE(lowered) << "a month's smaller plan lowers the slots";
}
