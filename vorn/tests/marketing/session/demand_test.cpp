// The day's demand in a session: fixed yearly demands give their orders
// day by day, random trials draw from the session's one generator, and a
// make-to-stock product with no lead time refuses what stock cannot cover.
#include "sample_session.h"
#include <gtest/gtest.h>

using namespace sample_session;

namespace {

DriverOptions options() { return program_options(1); }

const CMarketingWnd& market_of(SessionDriver& d) { return marketing_of(d).engine(); }

// No random demand: A1's and A2's yearly orders 0, their fixed demands as given.
std::string fixed_only(const std::string& fixed)
{
    std::string s = sample_text();
    s = replaced(s, "^80^2600^2^", "^80^0^2^");
    s = replaced(s, "^120^520^1^", "^120^0^1^");
    return replaced(s, "[MARKET_FIX_DEMANDS]\n^130^0^@", "[MARKET_FIX_DEMANDS]\n" + fixed);
}

} // namespace

TEST(Demand, FixedYearlyDemandsGiveTheirOrdersDayByDay)
{
    TempDir dir;
    const std::string path = dir / "fixed.vnb";
    std::ofstream(path, std::ios::binary) << fixed_only("^520^130^@");
    SessionDriver d;
    ASSERT_TRUE(d.start(path, options()));
    const CMarketingWnd& m = market_of(d);
    std::vector<int> a1, a2;
    for (int day = 0; day < 6; ++day) {
        a1.push_back(m.product(0, 0).ordered_today);
        a2.push_back(m.product(0, 1).ordered_today);
        d.runTicks(480);
    }
    // 520 a year: two orders of the order size (2) every day; 130: one order
    // of size 1 every second day, through the carried fraction.
    EXPECT_EQ(a1, (std::vector<int>{4, 4, 4, 4, 4, 4}));
    EXPECT_EQ(a2, (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

// One session at a time: the program's table draws come from the session that is open.
std::vector<int> orders_of_days(int32_t seed, int days)
{
    DriverOptions o = options();
    o.seed = seed;
    SessionDriver d;
    if (!d.start(data_dir + "/SAMPLE.VNB", o))
        return {};
    std::vector<int> out;
    for (int day = 0; day < days; ++day) {
        out.push_back(market_of(d).product(0, 0).ordered_today);
        d.runTicks(480);
    }
    return out;
}

TEST(Demand, TheDaysDrawsComeFromTheSessionsGeneratorAndRepeatWithItsSeed)
{
    const std::vector<int> sa = orders_of_days(1, 15);
    EXPECT_EQ(orders_of_days(1, 15), sa);
    EXPECT_NE(orders_of_days(2, 15), sa);
    // About ten orders of two units a day (2600 a year), besides the fixed ones.
    int sum = 0;
    for (int v : sa)
        sum += v;
    EXPECT_GT(sum, 15 * 10);
    EXPECT_LT(sum, 15 * 40);
}

TEST(Demand, MakeToStockWithoutLeadTimeRefusesWhatStockCannotCover)
{
    TempDir dir;
    const std::string path = dir / "qlt0.vnb";
    // A1: quoted lead time 0, 60 in stock, fixed demand 5200 a year (20 orders of 2 a day).
    std::string s = fixed_only("^5200^0^@");
    s = replaced(s, "^1-Alpha^20^60^0^3^60^", "^1-Alpha^20^60^0^0^60^");
    std::ofstream(path, std::ios::binary) << s;
    SessionDriver d;
    ASSERT_TRUE(d.start(path, options()));
    const CMarketingWnd& m = market_of(d);
    const MarketProduct& a1 = m.product(0, 0);
    // The first day's 40 units fit the 60 in stock; none was refused.
    EXPECT_EQ(a1.ordered_today, 40);
    EXPECT_EQ(a1.rejected_today, 0);
    d.runTicks(480);
    // The next morning 40 shipped, 20 are left: of the new 40, 20 are refused
    // and their value lost.
    EXPECT_EQ(a1.rejected_today + a1.ordered_today, 40);
    EXPECT_GT(a1.rejected_today, 0);
    EXPECT_LE(a1.ordered_today + a1.firm_orders - a1.ordered_today, a1.stock + a1.ordered_today);
    EXPECT_EQ(a1.lost_sales_value, static_cast<uint32_t>(a1.rejected_today) * 80);
}

// A1's order size at the most the order-size table admits: the table's largest value is 15
// tenths, so an order of 21,844 comes to 2,184.4 x 15 = 32,766 units (32,765.998 in floats),
// the carry under 1 besides: every drawn order stays within an order's 16 bits, whole, and
// the day's units ordered are the sum of the day's orders. One more unit of order size and
// the scenario is refused (MarketLoader.DamagedScenariosAreRefusedByName).
TEST(Demand, OrdersDrawnAtTheLargestOrderSizeTheTableAdmitsAreWhole)
{
    TempDir dir;
    const std::string path = dir / "largest.vnb";
    std::string s = sample_text();
    // Every trial but a draw of 32767 is an order; every order draws the value 15.
    s = replaced(s, "^80^2600^2^", "^80^26000^21844^");
    s = replaced(s, "[MARKET_FIX_DEMANDS]\n^130^0^@", "[MARKET_FIX_DEMANDS]\n^0^0^@");
    s = replaced(s, "^OPEN_ORDER_UNITS^5^@\n^3277^9830^22938^29491^32767^@\n^5^8^10^12^15^@",
                 "^OPEN_ORDER_UNITS^1^@\n^32767^@\n^15^@");
    std::ofstream(path, std::ios::binary) << s;
    SessionDriver d;
    ASSERT_TRUE(d.start(path, options())) << (d.prompts().empty() ? "" : d.prompts().back());
    const CMarketingWnd& m = market_of(d);
    int64_t drawn = 0;
    for (int day = 0; day < 3; ++day) {
        const SimDateTime today = d.view().clock.current;
        int64_t units = 0;
        int orders = 0;
        for (const OpenOrder& o : m.open_orders)
            if (o.family == 0 && o.product == 0 && o.order_date.year == today.year &&
                o.order_date.month == today.month && o.order_date.day == today.day) {
                EXPECT_GE(o.units, 32765) << "day " << day;
                EXPECT_LE(o.units, 32766) << "day " << day;
                units += o.units;
                ++orders;
            }
        EXPECT_GT(orders, 90) << "day " << day;
        EXPECT_EQ(static_cast<int64_t>(m.product(0, 0).ordered_today), units) << "day " << day;
        EXPECT_GE(m.product(0, 0).order_carry, 0.0f);
        EXPECT_LT(m.product(0, 0).order_carry, 1.0f);
        drawn += units;
        d.runTicks(480);
    }
    EXPECT_GT(drawn, 3 * 90 * 32765LL);
}

// The sample's DDP table at 1,999,999,999 percent at every point: each month's roll would
// multiply the yearly orders by 20 million. Before, A2's 520 passed what a save keeps (1e30) at
// its fourth roll, so that no save was taken, and a float's range at its fifth, where it fell to
// none without a word. Now each product's demand stands at ten billion orders a year from its
// first roll, with one box naming it, every month's session saves, and the year's end reopens
// and saves to the same bytes.
TEST(Demand, ADdpChangeOfTwoBillionPercentHoldsTheDemandAndEveryMonthSaves)
{
    TempDir dir;
    const std::string path = dir / "ddp.vnb";
    std::ofstream(path, std::ios::binary) << replaced(sample_text(), "^DDP^4^@\n^0^0.05^0.2^1^@\n^0^-2^-10^-30^@",
                                                       "^DDP^4^@\n^0^0.05^0.2^1^@\n^1999999999^1999999999^1999999999^1999999999^@");
    SessionDriver d;
    ASSERT_TRUE(d.start(path, options())) << ::testing::PrintToString(d.prompts());
    const CMarketingWnd& m = market_of(d);
    int16_t month = d.clock().current.month;
    int saves = 0;
    while (d.clock().current.month < 12) {
        d.runTicks(480);
        ASSERT_NE(d.state(), 3) << ::testing::PrintToString(d.prompts());
        if (d.clock().current.month == month)
            continue;
        month = d.clock().current.month;
        ASSERT_TRUE(d.save(dir / "month.vnb")) << "in month " << month << ": " << d.prompts().back();
        ++saves;
    }
    EXPECT_EQ(saves, 11);
    const std::vector<std::string> boxes = d.prompts();
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p) {
            const std::string held = std::string("Warning|The demand of ") + m.family_letter(f) +
                                     m.product_letter(f, p) + " is held at 10,000,000,000 orders a year";
            EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                                    [&](const std::string& b) { return b.rfind(held, 0) == 0; }),
                      1)
                << held;
            EXPECT_EQ(m.product(f, p).annual_orders, 1.0e10f) << held;
        }
    EXPECT_EQ(m.product_count(0), 3) << "A3 came in April";
    const std::string once = dir / "once.vnb", twice = dir / "twice.vnb";
    ASSERT_TRUE(d.save(once));
    SessionDriver again;
    ASSERT_TRUE(again.start(once, options())) << ::testing::PrintToString(again.prompts());
    ASSERT_TRUE(again.view().resumed());
    ASSERT_TRUE(again.save(twice));
    for (const char* ext : {".MRK", ".PRD", ".PRC", ".FNC", ".MGR"})
        EXPECT_EQ(read_bytes(dir / (std::string("once") + ext)), read_bytes(dir / (std::string("twice") + ext))) << ext;
}
