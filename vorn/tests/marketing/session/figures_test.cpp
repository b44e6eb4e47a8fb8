// The market's own arithmetic: the sales graph's axis and month averages,
// the penalty weights, the day's order trials at large yearly figures, and
// the supply-days table kept day by day against the one built afresh.
#include "sample_session.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace sample_session;

TEST(MarketFigures, TheSalesAxisTopsTheValueByItsLeadingDigits)
{
    const struct {
        double value, top;
    } cases[] = {
        {4321, 5000},   // p = 1000; 4321 / 5000 is not below 0.8
        {1100, 1200},   // 2000 first, then with p = 100 since 1100 / 2000 is below 0.8
        {999, 1000},    {1000, 1100}, {5, 6}, {0, 1000}, {-3, 1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sales_axis_max(c.value), c.top) << c.value;
}

TEST(MarketFigures, TheSalesGraphMovesOnByTwentyTwoDaysAndAveragesEachMonth)
{
    SalesGraph g;
    // The 133rd day (x = 132) stays in the first view, the 134th moves it to 22..154.
    for (int day = 0; day < 133; ++day)
        EXPECT_FALSE(g.add_day(500)) << day;
    EXPECT_EQ(g.x_min, 0);
    EXPECT_EQ(g.x_max, 132);
    EXPECT_TRUE(g.add_day(500));
    EXPECT_EQ(g.x_min, 22);
    EXPECT_EQ(g.x_max, 154);
    // A day above the top raises it.
    EXPECT_TRUE(g.add_day(4321));
    EXPECT_EQ(g.y_max, 5000);
    EXPECT_FALSE(g.add_day(4999));

    // Each month's days take that month's average; the next month starts after them.
    SalesGraph m;
    for (int v : {100, 200, 600})
        m.add_day(v);
    m.close_month();
    EXPECT_EQ(m.averages, (std::vector<int64_t>{300, 300, 300}));
    m.close_month();   // nothing new: nothing more covered
    EXPECT_EQ(m.averages.size(), 3u);
    for (int v : {1000, 3000})
        m.add_day(v);
    m.close_month();
    EXPECT_EQ(m.averages, (std::vector<int64_t>{300, 300, 300, 2000, 2000}));
}

// A customer's figure weighs its six months 1 to 6, the newest most.
TEST(MarketFigures, TheCustomersLatenessWeighsTheNewestMonthMost)
{
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, program_options(1)));
    CMarketingWnd& m = marketing_of(d).engine();
    const struct {
        std::array<float, 6> history;
        float figure;
    } cases[] = {
        {{0, 0, 0, 0, 0, 1}, 6.0f / 21},
        {{1, 0, 0, 0, 0, 0}, 1.0f / 21},
        {{1, 1, 1, 1, 1, 1}, 1.0f},
        {{0, 0, 0, 0, 0, 0}, 0.0f},
    };
    for (const auto& c : cases) {
        m.customers[0].history = c.history;
        EXPECT_FLOAT_EQ(m.get_customer_weighted_average(0), c.figure);
    }
}

namespace {

// The sample with A1's yearly orders set and no other demand.
std::string a1_orders_only(const std::string& yearly)
{
    std::string s = sample_text();
    s = replaced(s, "^80^2600^2^", "^80^" + yearly + "^2^");
    s = replaced(s, "^120^520^1^", "^120^0^1^");
    return replaced(s, "[MARKET_FIX_DEMANDS]\n^130^0^@", "[MARKET_FIX_DEMANDS]\n^0^0^@");
}

} // namespace

// A day's orders come from 100 trials against the yearly figure's share of
// the generator's range: a figure of 26000 a year takes the whole range, and
// one past it stays there instead of wrapping to nothing.
TEST(MarketFigures, TheDaysTrialsSaturateAtTheWholeRange)
{
    TempDir dir;
    const struct {
        const char* yearly;
        int least, most;
    } cases[] = {{"0", 0, 0}, {"5200", 1, 60}, {"26000", 99, 100}, {"40000", 99, 100}, {"1000000", 99, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yearly);
        const std::string path = dir / "orders.vnb";
        std::ofstream(path, std::ios::binary) << a1_orders_only(c.yearly);
        SessionDriver d;
        ASSERT_TRUE(d.start(path, program_options(1)));
        const CMarketingWnd& m = marketing_of(d).engine();
        // The session's start ran the first day's step.
        const int orders = static_cast<int>(std::count_if(m.open_orders.begin(), m.open_orders.end(), [](const OpenOrder& o) {
            return o.family == 0 && o.product == 0;
        }));
        EXPECT_GE(orders, c.least);
        EXPECT_LE(orders, c.most);
    }
}

namespace {

// Slot by slot, a missing slot counting as 0.
std::vector<int32_t> trimmed(std::vector<int32_t> t)
{
    while (!t.empty() && t.back() == 0)
        t.pop_back();
    return t;
}

} // namespace

// The supply-days table the day's steps keep (orders in at their due slot,
// shipments and losses out of theirs, contract deliveries loaded and
// shipped or waiting, the slots shifted each morning) is the table built
// afresh from the open orders and loaded deliveries, every day of two
// months, with the quoted lead times as the sample gives them, with A1
// promised for the day of its order and in make-to-order.
TEST(MarketFigures, TheKeptSupplyDaysAreTheRebuiltOnesEveryDay)
{
    struct Case {
        const char* name;
        std::function<void(CMarketingWnd&)> setup;
    };
    const Case cases[] = {
        {"the sample", [](CMarketingWnd&) {}},
        {"A1 due on its order's day",
         [](CMarketingWnd& m) {
             m.product(0, 0).qlt = 0;
             m.build_supply_days_table();
         }},
        {"make to order", [](CMarketingWnd& m) { m.change_link_mode(LINK_MAKE_TO_ORDER, [] {}); }},
    };
    // Late orders come where the plant falls behind, which a well-fed sample
    // does in some of the cases only: counted over all of them.
    int late = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionDriver d;
        ASSERT_TRUE(d.start(sample, program_options(3)));
        CMarketingWnd& m = marketing_of(d).engine();
        c.setup(m);
        int loads = 0;
        for (int day = 0; day < 45; ++day) {
            d.runTicks(480);
            CMarketingWnd fresh = m;
            fresh.build_supply_days_table();
            for (int p = 0; p < m.product_count(0); ++p)
                ASSERT_EQ(trimmed(m.product(0, p).supply_days), trimmed(fresh.product(0, p).supply_days))
                    << "day " << day << " product " << p;
            for (const OpenOrder& o : m.open_orders)
                late += o.days_late > 0;
            loads += static_cast<int>(m.loaded.size());
        }
        // The days held contract deliveries.
        EXPECT_GT(loads, 0);
    }
    EXPECT_GT(late, 0) << "the days held late orders";
}
