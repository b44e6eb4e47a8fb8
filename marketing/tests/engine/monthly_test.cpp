// The month's roll: service, delivery performance and the demand it moves,
// the late value of contract deliveries, the Reputation pane, and the
// monthly and yearly growth of demand.
#include "market_bench.h"
#include <gtest/gtest.h>

using namespace bench;

namespace {

// The roll's day: the month's first working day after a January start.
SimDateTime february() { return date(1, 2); }

} // namespace

// Service is on-time units over everything sold, cancelled or late this
// month; a product with none of these stands at 100 percent.
TEST(MarketMonth, ServiceCountsLateAndCancelledUnitsAndAnIdleProductIsAtAHundred)
{
    const struct {
        const char* name;
        int sold, on_time, cancelled, late_open;
        int service;
    } cases[] = {
        {"idle", 0, 0, 0, 0, 100},
        {"all on time", 8, 8, 0, 0, 100},
        {"six of eight", 8, 6, 0, 0, 75},
        {"cancelled units", 6, 6, 2, 0, 75},
        {"late open units", 6, 6, 0, 2, 75},
        {"only late", 0, 0, 0, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        ASSERT_TRUE(b.start());
        MarketProduct& a1 = b.product(0, 0);
        a1.service_pct = 37;
        a1.sold_month = static_cast<uint16_t>(c.sold);
        a1.on_time_month = static_cast<uint16_t>(c.on_time);
        b.m.cancelled_units_month[0][0] = static_cast<uint32_t>(c.cancelled);
        if (c.late_open > 0) {
            b.stock(0, 0, 0);
            b.order_now(0, 0, c.late_open, 1);
        }
        ASSERT_TRUE(b.day());
        EXPECT_EQ(a1.service_pct, c.service);
    }
}

// At the month's roll each product's penalty ratio joins its six-month
// series and the weighted ratio moves the yearly orders and the fixed
// demand by the DDP table: the interval the ratio falls in gives its
// percentage, without interpolation; below the first point the first
// interval's, past the last point the last. A month without revenue or
// lateness has the ratio 0, which still takes the table's percentage there.
TEST(MarketMonth, TheWeightedPenaltyRatioMovesTheDemandByTheDdpTable)
{
    const struct {
        const char* name;
        std::vector<double> x, y;
        int lost;       // lost sales value of a month with 1000 revenue
        float factor;
    } cases[] = {
        {"ratio 0", {0, 0.05, 0.2, 1}, {10, -2, -10, -30}, 0, 1.10f},
        {"ratio 0, no revenue", {0, 0.05, 0.2, 1}, {10, -2, -10, -30}, -1, 1.10f},
        // 350 of 1000 is 0.35, weighted 6 x 0.35 / 21 = 0.1.
        {"inside an interval", {0, 0.05, 0.2, 1}, {10, -2, -10, -30}, 350, 0.98f},
        {"weighted 0.5", {0, 0.05, 0.2, 1}, {10, -2, -10, -30}, 1750, 0.90f},
        {"past the last point", {0, 0.05, 0.2, 1}, {10, -2, -10, -30}, 5250, 0.70f},
        {"below the first point", {0.1, 0.2, 1}, {5, -10, -30}, 0, 1.05f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MarketText text;
        text.ddp_x = c.x;
        text.ddp_y = c.y;
        text.product(0, 0).annual = 1000;
        Bench b(text);
        ASSERT_TRUE(b.start());
        // Set after the start, so that no order of it ships at the roll.
        b.m.fixed_demand[0][0] = 260;
        MarketProduct& a1 = b.product(0, 0);
        if (c.lost >= 0) {
            a1.revenue_month = 1000;
            a1.lost_sales_value = static_cast<uint32_t>(c.lost);
        }
        ASSERT_TRUE(b.day_at(february()));
        EXPECT_FLOAT_EQ(a1.last_penalty, c.lost > 0 ? c.lost / 1000.0f : 0.0f);
        EXPECT_FLOAT_EQ(a1.annual_orders, 1000 * c.factor);
        EXPECT_FLOAT_EQ(b.m.fixed_demand[0][0], 260 * c.factor);
        EXPECT_EQ(a1.lost_sales_value, 0u);
        EXPECT_EQ(a1.penalty_last_month, static_cast<uint32_t>(std::max(c.lost, 0)));
    }
}

// A contract delivery with three lines, A1, A2 and B1, has waited one day
// when the month closes; the new month's first morning adds a second, the
// new month's. Each product's late value is its own lines' quantity
// x unit price x days waited, the company's is their sum, and the customer's
// the delivery's value x days waited. The ratios: per product over its
// revenue and late units at its price, per customer over what it waits for,
// the company's over all of it, which the Reputation pane takes. A retired
// product is left out of the company's figures and keeps its own.
TEST(MarketMonth, ALateDeliveryOfThreeLinesCountsEachProductsLinesOnce)
{
    for (bool b1_retired : {false, true}) {
        SCOPED_TRACE(b1_retired ? "B1 retired" : "all in the market");
        MarketText text;
        CustomerSpec c;
        ContractSpec k;
        k.offer = "011295";
        k.start = "041295";
        k.end = "291295";
        k.always_offer = 0;
        k.items = {ItemSpec{0, 0, 2, 10}, ItemSpec{0, 1, 3, 0}, ItemSpec{1, 0, 4, 20}};
        c.contracts = {k};
        text.customers = {c};
        Bench b(text);
        ASSERT_TRUE(b.start());
        const CustomerContract& ct = b.m.customers[0].contracts[0];
        ASSERT_EQ(ct.items[0].unit_price, 90);
        ASSERT_EQ(ct.items[1].unit_price, 100);
        ASSERT_EQ(ct.items[2].unit_price, 80);
        LoadedContract l;
        l.due = b.host.now;
        l.supply = b.host.now;
        l.days_waited = 1;
        l.item_count = 3;
        l.lines = {LoadedLine{0, 0, 2}, LoadedLine{0, 1, 3}, LoadedLine{1, 0, 4}};
        b.m.loaded.push_back(l);
        b.stock(0, 0, 0);   // it cannot ship: the first morning adds a day of waiting
        b.product(0, 0).revenue_month = 2300;
        b.product(1, 0).retired = b1_retired ? 1 : 0;
        b.product(1, 0).revenue_month = 500;
        b.product(1, 0).lost_sales_value = 40;
        ASSERT_TRUE(b.day_at(february()));
        ASSERT_EQ(b.m.loaded.size(), 1u);
        ASSERT_EQ(b.m.loaded[0].days_waited, 2);
        EXPECT_EQ(b.m.get_late_value_for_product(0, 0), 2 * 90 * 2);
        EXPECT_EQ(b.m.get_late_value_for_product(0, 1), 3 * 100 * 2);
        EXPECT_EQ(b.m.get_late_value_for_product(1, 0), 4 * 80 * 2);
        EXPECT_EQ(b.m.get_late_value_total(), b1_retired ? 360u + 600u : 360u + 600u + 640u);
        EXPECT_EQ(b.m.get_customer_late_value(0), 2 * (180 + 300 + 320));
        // January's ratios, made before that morning: one day waited. Late units count at
        // the product's price (100).
        EXPECT_FLOAT_EQ(b.product(0, 0).last_penalty, 180.0f / (2300 + 200));
        EXPECT_FLOAT_EQ(b.product(0, 1).last_penalty, 300.0f / 300);
        EXPECT_EQ(b.m.customers[0].penalty_last_month, 800u);
        EXPECT_FLOAT_EQ(b.m.customers[0].last_penalty, 800.0f / 800);
        ASSERT_EQ(b.host.reputation_values.size(), 1u);
        if (b1_retired) {
            EXPECT_FLOAT_EQ(b.host.reputation_values[0], (180.0f + 300) / (2300 + 200 + 300));
            // Its month is not rolled.
            EXPECT_EQ(b.product(1, 0).revenue_month, 500u);
            EXPECT_EQ(b.product(1, 0).lost_sales_value, 40u);
            EXPECT_FLOAT_EQ(b.product(1, 0).last_penalty, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(b.host.reputation_values[0],
                            (180.0f + 300 + 320 + 40) / (2300 + 200 + 300 + 500 + 400));
            EXPECT_FLOAT_EQ(b.product(1, 0).last_penalty, (320.0f + 40) / (500 + 400));
            EXPECT_EQ(b.product(1, 0).revenue_month, 0u);
            EXPECT_EQ(b.product(1, 0).revenue_last_month, 500u);
        }
        EXPECT_FLOAT_EQ(b.host.reputation, b.host.reputation_values[0]);
    }
}

// Entering a month takes that month's percentage of the family's table
// once: February's 110 lifts family A by a tenth on 1 February and not
// again that month nor in March; family B has its own table. A market event
// moves its own product in its own month and year only.
TEST(MarketMonth, EachMonthsGrowthAndItsEventsApplyOnceOnEnteringIt)
{
    MarketText text;
    text.families[0].monthly[1] = 110;
    for (int f = 0; f < 2; ++f)
        for (int p = 0; p < 2; ++p)
            text.product(f, p).annual = 1000;
    text.events = {EventSpec{0, 0, 95, 6, 1.2}, EventSpec{0, 1, 96, 6, 1.5}};
    Bench b(text);
    b.product(0, 1).retired = 1;
    ASSERT_TRUE(b.start());
    const struct {
        SimDateTime day;
        float a1, a2, b1;
    } steps[] = {
        {date(31, 1), 1000, 1000, 1000},
        {date(1, 2), 1100, 1000, 1000},
        {date(2, 2), 1100, 1000, 1000},
        {date(1, 3), 1100, 1000, 1000},
        {date(1, 5), 1100, 1000, 1000},
        {date(1, 6), 1320, 1000, 1000},
        {date(3, 7), 1320, 1000, 1000},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(day_text(s.day));
        ASSERT_TRUE(b.day_at(s.day));
        EXPECT_FLOAT_EQ(b.product(0, 0).annual_orders, s.a1);
        EXPECT_FLOAT_EQ(b.product(0, 1).annual_orders, s.a2) << "retired";
        EXPECT_FLOAT_EQ(b.product(1, 0).annual_orders, s.b1);
    }
}

// A General campaign of level 2 (10 %) for three months, started on
// 2 January, with family A's February at 110 %. The month's step runs the
// campaigns first, then the growth; the growth also scales the campaign's
// starting demand, so the season outlives the campaign.
//   2 Jan: start 2600, orders 2600 x 1.10 = 2860.
//   1 Feb: orders 1.10 x 2600 = 2860, then x 1.10 = 3146; start 2600 x 1.10 = 2860.
//   1 Mar: orders 1.10 x 2860 = 3146.
//   3 Apr: the last month: orders 3146, then the end: the start plus the
//          lasting 20 % of the lift, 2860 + 2860 x (0.20 x 10) / 100 = 2917.2,
//          above the 2860 of the same months without a campaign.
// Family B (February at 100 %): 1000, 1100, 1100, 1100, 1020.
TEST(MarketMonth, ACampaignUnderWayKeepsTheSeasonPastItsEnd)
{
    MarketText text;
    text.families[0].monthly[1] = 110;
    text.product(0, 0).annual = 2600;
    text.product(1, 0).annual = 1000;
    text.campaigns = {CampaignSpec{}};
    Bench b(text);
    ASSERT_TRUE(b.start());
    b.m.start_campaign(0, 1, 3);
    EXPECT_FLOAT_EQ(b.product(0, 0).annual_orders, 2860);
    EXPECT_FLOAT_EQ(b.product(1, 0).annual_orders, 1100);
    const struct {
        SimDateTime day;
        float a1, b1;
        int active;
    } steps[] = {
        {date(1, 2), 3146, 1100, 1},
        {date(1, 3), 3146, 1100, 1},
        {date(3, 4), 2917.2f, 1020, 0},
        {date(1, 5), 2917.2f, 1020, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(day_text(s.day));
        ASSERT_TRUE(b.day_at(s.day));
        EXPECT_NEAR(b.product(0, 0).annual_orders, s.a1, 0.01);
        EXPECT_NEAR(b.product(1, 0).annual_orders, s.b1, 0.01);
        EXPECT_EQ(b.m.campaigns[0].active, s.active);
    }
}

// In the forecast link mode the first step of a session and the first step
// of every month build the forecast and the plan, then have Production net
// the plan and spread it with raise-only off; the days between do not.
// A1: estimate 220 a month of 22 working days (no smoothing moves it), lead
// time 3, growth 100 %.
//   2 Jan (no month change): slot 0 over the working days left until
//     31 January, 21 steps: 220 / 22 x 21 = 210; slots 1 to 6 from each
//     month's 1st over 22 days, whole months, the first 3 days uncounted:
//     (22 - 3) x 10 = 190. Plan: 210 + 190 = 400, then 190 a month.
//   1 Feb (month change): slot 0 over 22 days, 190; plan 380, 190, ...
// In make to stock without MRP purchasing nothing is netted or spread.
TEST(MarketMonth, TheForecastModeNetsAndSpreadsThePlanAtTheStartAndEachMonth)
{
    for (int link_code : {3, 1}) {
        SCOPED_TRACE(link_code);
        MarketText text;
        text.link_code = link_code;
        text.product(0, 0).estimate = 220;
        text.smoothing = 0;
        Bench b(text);
        const std::vector<std::string>& calls = b.production.forecast_calls;
        ASSERT_TRUE(b.start());
        if (link_code == 1) {
            ASSERT_TRUE(b.day_at(date(1, 2)));
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(b.m.link_mode(), LINK_FORECAST);
        const MarketProduct& a1 = b.product(0, 0);
        EXPECT_EQ(calls, (std::vector<std::string>{"net", "spread 0"}));
        EXPECT_EQ(a1.forecast[0], 210);
        for (size_t k = 1; k <= 6; ++k)
            EXPECT_EQ(a1.forecast[k], 190) << k;
        EXPECT_EQ(a1.plan[0], 400);
        for (size_t k = 1; k <= 5; ++k)
            EXPECT_EQ(a1.plan[k], 190) << k;
        ASSERT_TRUE(b.day_at(date(3, 1)));
        ASSERT_TRUE(b.day_at(date(31, 1)));
        EXPECT_EQ(calls.size(), 2u) << "no month change";
        ASSERT_TRUE(b.day_at(date(1, 2)));
        EXPECT_EQ(calls, (std::vector<std::string>{"net", "spread 0", "net", "spread 0"}));
        EXPECT_EQ(a1.forecast[0], 190);
        EXPECT_EQ(a1.plan[0], 380);
        EXPECT_EQ(a1.plan[1], 190);
    }
}

// The new year's growth takes the family's yearly percentage at the years
// elapsed (1 at the first new year): the first entry is the run's first
// year, and from the fifth new year on nothing grows.
TEST(MarketMonth, TheYearlyGrowthTakesThePercentageOfTheYearsElapsed)
{
    MarketText text;
    text.families[0].yearly = {101, 105, 110, 120, 130};
    text.product(0, 0).annual = 1000;
    text.product(1, 0).annual = 1000;
    const struct {
        int years;
        float a1;
    } cases[] = {{1, 1050}, {2, 1100}, {3, 1200}, {4, 1300}, {5, 1000}, {6, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.years);
        Bench b(text);
        b.host.years = c.years;
        b.m.on_new_year();
        EXPECT_FLOAT_EQ(b.product(0, 0).annual_orders, c.a1);
        EXPECT_FLOAT_EQ(b.product(1, 0).annual_orders, 1000) << "family B grows by its own table";
    }
}

// The month's estimate of demand on orders follows the units sold on orders
// with the scenario's smoothing. Those units are counted in 32 bits: 100
// orders a day of up to 32,766 units pass 65,535 in one day. With the
// smoothing at 1 the estimate is last month's 100,000 units sold, not a
// figure held at 16 bits (it feeds the expected orders of the forecast).
TEST(MarketMonth, TheDemandEstimateFollowsSalesPastSixteenBits)
{
    MarketText t;
    t.smoothing = 1.0;
    Bench b(t);
    b.start();
    b.product(0, 0).sold_orders_month = 100000;
    b.day_at(february());
    EXPECT_EQ(b.product(0, 0).sold_orders_last_month, 100000u);
    EXPECT_EQ(b.product(0, 0).demand_estimate, 100000);
}

// A month closes at its successor's first minute, before the morning: what
// ships on the new month's first morning is the new month's sale, in the
// product's counters and series as in the department's sales value. Two units
// ship on 31 January, three on 1 February, at $100.
TEST(MarketMonth, TheNewMonthsFirstMorningSellsIntoTheNewMonth)
{
    Bench b;
    ASSERT_TRUE(b.start());
    b.stock(0, 0, 10);
    ASSERT_TRUE(b.day_at(date(30, 1)));
    b.order_now(0, 0, 2);
    ASSERT_TRUE(b.day_at(date(31, 1)));
    b.order_now(0, 0, 3);
    ASSERT_TRUE(b.day_at(date(1, 2)));
    const MarketProduct& a1 = b.product(0, 0);
    ASSERT_EQ(a1.shipped_run, 5) << "both orders shipped";
    EXPECT_EQ(a1.sold_last_month, 2u);
    EXPECT_EQ(a1.units_series.back(), 2.0f);
    EXPECT_EQ(a1.revenue_last_month, 200);
    EXPECT_EQ(a1.revenue_series.back(), 200.0f);
    EXPECT_EQ(a1.sold_month, 3u);
    EXPECT_EQ(a1.revenue_month, 300);
    EXPECT_EQ(b.m.sales_value_last_month, 200);
    EXPECT_EQ(b.m.sales_value_month, 300);

    // The year the same: 29 December's two units are 1995's, 1 January's three 1996's.
    b.stock(0, 0, 10);
    ASSERT_TRUE(b.day_at(date(28, 12)));
    b.order_now(0, 0, 2);
    ASSERT_TRUE(b.day_at(date(29, 12)));
    b.order_now(0, 0, 3);
    const int64_t year = a1.revenue_year;
    ASSERT_TRUE(b.day_at(date(1, 1, 96)));
    EXPECT_EQ(a1.revenue_last_year, year) << "to its last working minute";
    EXPECT_EQ(a1.revenue_year, 300);
    EXPECT_EQ(a1.revenue_last_month, 200) << "December's two, not January's three";
    EXPECT_EQ(a1.sold_month, 3u);
}

// A promotion sells at the price less ten percent a level, cut to the dollar:
// the month's step and the Promotion dialog's list name the same price.
TEST(MarketMonth, APromotionsPriceIsTheDiscountCutToTheDollar)
{
    const struct {
        uint16_t price;
        uint16_t level;
        int sale;
    } cases[] = {
        {90, 3, 63},   {170, 3, 119}, {350, 3, 245}, {80, 1, 72},
        {10, 3, 7},    {99, 5, 49},   {65535, 5, 32767}, {1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " at level " << c.level);
        Bench b;
        ASSERT_TRUE(b.start());
        MarketProduct& a1 = b.product(0, 0);
        a1.price = c.price;
        a1.promotion_level = c.level;
        a1.promotion_state = 1;
        EXPECT_EQ(b.m.get_discounted_price(0, 0, c.level), c.sale);
        ASSERT_TRUE(b.day_at(date(1, 2)));
        EXPECT_EQ(a1.price, c.sale);
        EXPECT_EQ(a1.saved_price, c.price);
    }
}

namespace {

const char* const A1_HELD = "Warning|The demand of A1 is held at 10,000,000,000 orders a year: a saved session keeps no "
                            "more, and from 26,000 a year on every draw of the day orders already.";
const char* const A1_FIXED_HELD =
    "Warning|The fixed demand of A1 is held at 506,220 orders a year: a day's open orders keep no more.";
const char* const A1_EXPORT_HELD = "Warning|The export demand of A1 (North) is held at 10,000,000,000 orders a year: a "
                                   "saved session keeps no more, and from 26,000 a year on every draw of the day "
                                   "orders already.";

// Whether the market's state as it stands would be taken back.
bool state_reopens(Bench& b)
{
    RecordWriter w;
    b.m.save_state(w);
    RecordReader in(w.bytes().data(), w.bytes().size());
    return b.m.state_loads(in);
}

} // namespace

// Every table that grows a product's yearly orders, at a figure a scenario admits, carries
// them past what a saved session keeps within the calendar, or at once: each holds them at ten
// billion a year with one box naming the product, and the state saves and reopens (before,
// A2's orders reached 1.28e32 in a year of a DDP change of 1,999,999,999 and no save was
// taken; a change past a float's range made them 0 without a word). The step after keeps them
// there without another box. A fall past all of them leaves none, without a box.
TEST(MarketMonth, EveryGrowthTableHoldsTheYearlyOrdersAtTheBoundWithOneBox)
{
    struct Case {
        const char* name;
        std::function<void(MarketText&)> text;
        std::function<void(Bench&)> step;   // the step that grows them, run twice
        float orders;                         // A1's yearly orders after it
        std::vector<std::string> boxes;       // after the first step, and no more after the second
        float start = 1000;                   // A1's yearly orders before it
    };
    const auto roll = [](Bench& b) { ASSERT_TRUE(b.day_at(b.host.now.month == 2 ? date(1, 3) : date(1, 2))); };
    const Case cases[] = {
        // 1,000 + 1,000 x 1,999,999,999 / 100 = 2e10 at the February roll.
        {"DDP change of 1,999,999,999 percent", [](MarketText& t) { t.ddp_y = {1999999999, 0, 0, 0}; }, roll, 1.0e10f,
         {A1_HELD}},
        // Past a float's range: infinite, and the fixed demand of 260 with it.
        {"DDP change at the loader's bound, 3e38 percent",
         [](MarketText& t) {
             t.ddp_y = {3e38, 0, 0, 0};
             t.fixed_demands = {260, 0, 0, 0};
         },
         roll, 1.0e10f, {A1_HELD, A1_FIXED_HELD}},
        // February at 2e9 percent: 1,000 x 2e7, and March's 100 percent keeps it.
        {"season of 2e9 percent", [](MarketText& t) { t.families[0].monthly[1] = 2e9; }, roll, 1.0e10f, {A1_HELD}},
        {"market event of a factor of 1e8",
         [](MarketText& t) { t.events = {EventSpec{0, 0, 95, 2, 1e8}}; }, roll, 1.0e10f, {A1_HELD}},
        // The first new year's 1e10 percent: 1,000 x 1e8.
        {"yearly growth of 1e10 percent", [](MarketText& t) { t.families[0].yearly[1] = 1e10; },
         [](Bench& b) {
             b.host.years = 1;
             b.m.on_new_year();
         },
         1.0e10f, {A1_HELD}},
        // Half the base price where the table says 3e38 percent more: 1,000 x 3e36.
        {"price change into 3e38 percent", [](MarketText& t) { t.price_y = {3e38, 0, -40}; },
         [](Bench& b) { b.m.apply_price_change(0, 0, 100, 50); }, 1.0e10f, {A1_HELD}},
        // Where the table takes twice the demand away, none is left (not minus 1,000).
        {"price change into -200 percent", [](MarketText& t) { t.price_y = {-200, 0, -40}; },
         [](Bench& b) { b.m.apply_price_change(0, 0, 100, 50); }, 0.0f, {}},
        // A promotion's last stage, at the month's roll, at 32,767 percent: 1e8 x 328.67.
        {"promotion's lasting lift of 32,767 percent", [](MarketText&) {},
         [roll](Bench& b) {
             MarketProduct& a1 = b.product(0, 0);
             a1.promotion_level = 1;
             a1.promotion_pct[0] = {100, 100, 100, 32767};
             a1.promotion_state = 4;
             roll(b);
         },
         1.0e10f, {A1_HELD}, 1e8},
        // A General campaign at level 32,767: 1e8 x 328.67 from its start, then at the month's roll.
        {"campaign level of 32,767 percent",
         [](MarketText& t) { t.campaigns = {CampaignSpec{"General", 20, 1000, {32767}}}; },
         [roll](Bench& b) {
             if (b.m.campaigns[0].active != 0)
                 roll(b);
             else
                 b.m.start_campaign(0, 0, 3);
         },
         1.0e10f, {A1_HELD}, 1e8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketText text;
        text.product(0, 0).annual = 1000;
        c.text(text);
        Bench b(text);
        ASSERT_TRUE(b.start());
        b.product(0, 0).annual_orders = c.start;
        c.step(b);
        EXPECT_FLOAT_EQ(b.product(0, 0).annual_orders, c.orders);
        EXPECT_EQ(b.ui.messages, c.boxes);
        EXPECT_TRUE(state_reopens(b));
        c.step(b);
        EXPECT_FLOAT_EQ(b.product(0, 0).annual_orders, c.orders);
        EXPECT_EQ(b.ui.messages, c.boxes) << "held, no second box";
        EXPECT_TRUE(state_reopens(b));
    }
}

// An active export line's yearly orders are held at the same bound, the box naming the line:
// its February at 2e9 percent takes its 1,000 to 2e10 at the February roll; March keeps them.
TEST(MarketMonth, AnExportLinesSeasonHoldsItsOrdersAtTheBoundWithOneBox)
{
    MarketText text;
    text.export_lines = {ExportSpec{}};
    text.ddp_y = {0, 0, 0, 0};   // whatever its lateness, the DDP table leaves it
    Bench b(text);
    ASSERT_TRUE(b.start());
    ExportLine& line = *b.product(0, 0).exp;
    line.state = EXPORT_ACTIVE;
    line.annual_orders = 1000;
    line.monthly_pct[1] = 2e9;
    ASSERT_TRUE(b.day_at(date(1, 2)));
    EXPECT_FLOAT_EQ(line.annual_orders, 1.0e10f);
    ASSERT_TRUE(b.day_at(date(1, 3)));
    EXPECT_FLOAT_EQ(line.annual_orders, 1.0e10f);
    EXPECT_EQ(b.ui.messages, std::vector<std::string>{A1_EXPORT_HELD});
    EXPECT_TRUE(state_reopens(b));
}

// The state keeps a yearly demand up to the bound the run holds it at, and no more: a file
// whose demand is past it is not one this market runs.
TEST(MarketMonth, TheStateTakesTheHeldDemandAndRefusesMore)
{
    MarketText text;
    Bench b(text);
    ASSERT_TRUE(b.start());
    b.product(0, 0).annual_orders = 1.0e10f;
    EXPECT_TRUE(state_reopens(b));
    b.product(0, 0).annual_orders = 1.1e10f;
    EXPECT_FALSE(state_reopens(b));
    b.product(0, 0).annual_orders = -1.0f;
    EXPECT_FALSE(state_reopens(b));
}
