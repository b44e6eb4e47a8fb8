// What the day's demand draws from the session's one generator, and where
// the random tables come from.
#include "market_bench.h"
#include <gtest/gtest.h>

using namespace bench;

// A scenario that brings its own random tables never reads the tables file;
// one without them reads it, once.
TEST(MarketDraws, TheScenariosOwnTablesLeaveTheTablesFileUnread)
{
    MarketText own;
    Bench with(own);
    EXPECT_EQ(with.tables_file_reads, 0);
    ASSERT_EQ(rand_tables_count(), 4);
    EXPECT_STREQ(rand_table_at(3)->name, "SPARE");
    MarketText none;
    none.rand_tables = false;
    Bench without(none);
    EXPECT_EQ(without.tables_file_reads, 1);
}

namespace {

// The generator's first `hits` calls count an order, the rest none.
std::function<int()> first_hits(int hits)
{
    return [n = 0, hits]() mutable { return n++ < hits ? 0 : 32767; };
}

} // namespace

// Each product in the market draws its 100 trials, then one order-size draw
// per random order; its fixed orders take the order size and draw nothing;
// a retired product draws nothing at all.
TEST(MarketDraws, TrialsForEveryProductInTheMarketSizeDrawsForRandomOrdersOnly)
{
    struct Case {
        const char* name;
        long a1_fixed;        // A1's fixed yearly demand
        bool b2_retired;
        int trials;           // the generator's calls
        int size_draws;       // "OPEN_ORDER_UNITS" draws
        int a1_orders;
    };
    const Case cases[] = {
        {"three random orders", 0, false, 400, 3, 3},
        // 520 a year: two fixed orders a day, besides the three random ones.
        {"fixed orders besides", 520, false, 400, 3, 5},
        {"a retired product", 0, true, 300, 3, 3},
        {"both", 520, true, 300, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketText text;
        text.product(0, 0).annual = 2600;
        text.product(0, 0).order_size = 4;
        text.fixed_demands = {c.a1_fixed, 0, 0, 0};
        Bench b(text);
        b.product(1, 1).retired = c.b2_retired ? 1 : 0;
        b.host.next = first_hits(3);
        ASSERT_TRUE(b.start());
        EXPECT_EQ(b.host.rand_calls, c.trials);
        EXPECT_EQ(b.host.draws("OPEN_ORDER_UNITS"), c.size_draws);
        ASSERT_EQ(static_cast<int>(b.m.open_orders.size()), c.a1_orders);
        for (const OpenOrder& o : b.m.open_orders) {
            EXPECT_EQ(o.family, 0);
            EXPECT_EQ(o.product, 0);
            // The table's 10 tenths of the order size, and the fixed orders' size.
            EXPECT_EQ(o.units, 4);
        }
    }
}

// A price is looked up by its distance from the base price, never from the
// price before it. The bench's PRICE table runs through (-50, +40), (0, 0)
// and (+50, -40): 0.8 % of demand lost per 1 % above base. A1's base is 100
// and its yearly orders 1,000. To 110: (100 - 8) / 100 = 0.92, 920 orders.
// Then to 125, 25 % above base: (100 - 20) / (100 - 8) = 0.80 / 0.92, 800
// orders, as 100 to 125 in one step. (Measured from 110 it would be 13.6 %
// above and 820 orders.)
TEST(MarketDemand, EachNewPriceIsMeasuredFromTheBasePrice)
{
    MarketText text;
    text.product(0, 0).annual = 1000;
    Bench b(text);
    MarketProduct& a1 = b.product(0, 0);
    ASSERT_EQ(a1.base_price, 100);
    const auto change = [&](int price) {
        b.m.apply_price_change(0, 0, a1.price, price);
        a1.price = static_cast<uint16_t>(price);
    };
    change(110);
    EXPECT_NEAR(a1.annual_orders, 920.0, 0.01);
    change(125);
    EXPECT_NEAR(a1.annual_orders, 800.0, 0.01);
    change(100);   // back at the base: the demand it started with
    EXPECT_NEAR(a1.annual_orders, 1000.0, 0.01);

    Bench once(text);
    once.m.apply_price_change(0, 0, 100, 125);
    EXPECT_NEAR(once.product(0, 0).annual_orders, 800.0, 0.01);
}

// Job shop: an order's price is the material cost plus the margin to the
// list price times the order's drawn factor. At the loader's largest price,
// 32,000, with no material cost and the shipped table's largest factor,
// 110, one unit sells at 0 + 32,000 x 110 / 100 = 35,200. The price an
// order carries must be that, not a figure cut to 16 bits on the way.
TEST(MarketDraws, AJobShopOrdersPriceAtTheLargestListPriceAndFactor)
{
    MarketText t;
    t.product(0, 0).annual = 26000;
    t.product(0, 0).price = 32000;
    t.product(0, 0).stock = 0;
    Bench b(t);
    // Job-shop mode from the first day (the scenario has no JOBSHOP section:
    // no fixed factor, each order draws its own).
    b.host.jobshop = true;
    b.host.table_value = 110;   // the factor drawn, and 11 x the order size for the units
    b.host.next = [n = 0]() mutable { return n++ < 1 ? 0 : 32767; };
    b.start();
    int found = 0;
    for (const OpenOrder& o : b.m.open_orders)
        if (o.family == 0 && o.product == 0) {
            ++found;
            EXPECT_EQ(o.price, 35200);
        }
    EXPECT_EQ(found, 1);
}

// The price an order carries over the whole range of the factor table: the
// margin to the list price times the factor on top of the material cost, each
// part truncated. Far past 16 bits at a large factor; a material cost above the
// list price lowers the price at a factor past 100 % down to nothing (no
// sale at a loss to the customer's benefit), and below 100 % the price lies
// between the list price and the cost.
TEST(MarketDraws, AJobShopOrdersPriceOverTheFactorsRange)
{
    struct Case {
        int list_price;
        float material_cost;
        int factor;
        int32_t price;
    } const cases[] = {
        {32000, 0, 19999, 6399680},        // the table's largest factor: 32,000 x 19,999 / 100
        {32000, 20, 19999, 6395700},       // 20 + trunc(31,980 x 199.99) = 20 + 6,395,680
        {32000, 1.0e6f, 50, 516000},       // 1,000,000 + trunc(-968,000 / 2)
        {100, 50000, 200, 0},              // 50,000 - 99,800: below nothing
        {32000, 0, 1, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        MarketText t;
        t.product(0, 0).annual = 26000;
        t.product(0, 0).price = c.list_price;
        t.product(0, 0).order_size = 10;    // the drawn value in tenths of it: 1 to 19,999 units
        t.product(0, 0).stock = 0;
        Bench b(t);
        b.production.material_cost[0][0] = c.material_cost;
        b.host.jobshop = true;
        b.host.table_value = c.factor;
        b.host.next = [n = 0]() mutable { return n++ < 1 ? 0 : 32767; };
        b.start();
        ASSERT_EQ(b.m.js_orders.size(), 1u);
        EXPECT_EQ(b.m.js_orders[0].price, c.price);
        EXPECT_TRUE(b.ui.messages.empty());
    }
}

// A unit whose materials cost far past what a price holds, at a factor below
// 100 %: the order would sell at 2^33 - 2^32 + 16,000 = 4,294,983,296 a unit.
// It is refused with a box naming the product, made by no one and owed to no
// one, instead of carrying a price cut to fit.
TEST(MarketDraws, AJobShopOrderWhosePricePassesThirtyTwoBitsIsRefusedByName)
{
    MarketText t;
    t.product(0, 0).annual = 26000;
    t.product(0, 0).price = 32000;
    t.product(0, 0).stock = 0;
    Bench b(t);
    b.production.material_cost[0][0] = static_cast<float>(int64_t{1} << 33);
    b.host.jobshop = true;
    b.host.table_value = 50;
    b.host.next = [n = 0]() mutable { return n++ < 1 ? 0 : 32767; };
    b.start();
    ASSERT_EQ(b.m.js_orders.size(), 1u);
    ASSERT_EQ(b.m.js_factors.size(), 1u);
    EXPECT_EQ(b.m.js_factors[0], 0) << "refused as the reject option refuses";
    EXPECT_EQ(b.m.js_pending, 0);
    EXPECT_TRUE(b.m.open_orders.empty());
    ASSERT_EQ(b.ui.messages.size(), 1u);
    EXPECT_EQ(b.ui.messages[0], "Warning|A job-shop order of A1 would sell at $4294983296 a unit; an order's price "
                                "is at most $2,147,483,647. The order is refused.");
}

// A product being phased out takes an order only while its allowance covers
// it whole. A fixed yearly demand of 260 brings one order a day of exactly
// the order size; the allowance is 7. An order of 7 takes it all and leaves
// 0 (the next day's order is refused); 8 is refused and leaves 7; 6 is taken
// and leaves 1. A refused order is neither booked nor counted as lost.
TEST(MarketDemand, APhasingOutProductTakesOrdersWhileItsAllowanceCoversThemWhole)
{
    struct Case {
        int units;
        size_t orders;   // A1's open orders after the first day
        int left;        // the allowance after it
    };
    const Case cases[] = {{7, 1, 0}, {8, 0, 7}, {6, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("an order of " + std::to_string(c.units));
        MarketText text;
        text.product(0, 0).order_size = c.units;
        text.fixed_demands = {260, 0, 0, 0};
        Bench b(text);
        MarketProduct& a1 = b.product(0, 0);
        a1.phase_out = 1;
        b.m.phase_out_allowance[0][0] = 7;
        ASSERT_TRUE(b.start());
        ASSERT_EQ(b.m.open_orders.size(), c.orders);
        if (c.orders == 1) {
            EXPECT_EQ(b.m.open_orders[0].units, c.units);
        }
        EXPECT_EQ(b.m.phase_out_allowance[0][0], c.left);
        EXPECT_EQ(a1.firm_orders, static_cast<int>(c.orders) * c.units);
        EXPECT_EQ(a1.rejected_today, 0u);
        EXPECT_EQ(a1.lost_sales_value, 0u);

        // The next day's order of the same size finds too little left: refused.
        ASSERT_TRUE(b.day());
        EXPECT_EQ(a1.ordered_today, 0u);
        EXPECT_EQ(b.m.phase_out_allowance[0][0], c.left);
    }
}
