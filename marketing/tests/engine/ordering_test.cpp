// What the day asks Production to make, by link mode, and the red line.
#include "market_bench.h"
#include <gtest/gtest.h>

using namespace bench;

namespace {

constexpr int STOCK = 0, CUSTOMER = 1, FINISHED = 2;

// C1 takes `quantity` A1 every Friday from 6 January; offered and accepted
// on the first day.
CustomerSpec weekly_a1(int quantity)
{
    CustomerSpec c;
    ContractSpec k;
    k.items = {ItemSpec{0, 0, quantity, 0}};
    c.contracts = {k};
    return c;
}

// The orders Production got of a product.
std::vector<ProductionOrder> orders_of(const Bench& b, int f, int p)
{
    std::vector<ProductionOrder> out;
    for (const ProductionOrder& o : b.production.orders)
        if (o.family == f && o.product == p)
            out.push_back(o);
    return out;
}

} // namespace

// The three cases of the day's ordering: make to stock refills to the max
// level below the order level; make to order covers the safety stock, the
// new contract units as customer orders at their own lead and the rest as a
// replenishment at the quoted lead time, the customer units cut to the need.
TEST(MarketOrdering, TheModesOrderWhatTheirRuleAsks)
{
    struct Case {
        const char* name;
        int link_code;
        int safety;   // the scenario's stock, which is the safety stock
        int stock;    // the stock on the day
        std::vector<ProductionOrder> expected;
    };
    const Case cases[] = {
        // Order level 20, max 50, stock 15, nothing else: one order of 35 at the quoted lead time.
        {"make to stock", 1, 15, 15, {{0, 0, 35, STOCK, FINISHED, 1}}},
        // Safety 10, position 3 - 8 = -5, new units 8 (Friday's delivery, 5 days ahead).
        {"make to order, need 15", 2, 10, 3, {{0, 0, 7, STOCK, FINISHED, 1}, {0, 0, 8, CUSTOMER, FINISHED, 5}}},
        // Position 13 - 8 = 5: the need 5 is below the new units.
        {"make to order, need 5", 2, 10, 13, {{0, 0, 5, CUSTOMER, FINISHED, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketText text;
        text.link_code = c.link_code;
        ProductSpec& a1 = text.product(0, 0);
        a1.qlt = 1;
        a1.order_level = 20;
        a1.max_level = 50;
        a1.stock = c.safety;
        if (c.link_code == 2)
            text.customers = {weekly_a1(8)};
        Bench b(text);
        b.stock(0, 0, c.stock);
        ASSERT_TRUE(b.start());
        if (c.link_code == 2) {
            ASSERT_EQ(b.m.customers[0].contracts[0].status, CONTRACT_ACTIVE);
        }
        EXPECT_TRUE(b.m.loaded.empty()) << "Friday's delivery is beyond the loading horizon";
        EXPECT_EQ(orders_of(b, 0, 0), c.expected);
        // The other products stand above their levels: nothing for them.
        EXPECT_EQ(b.production.orders.size(), c.expected.size());
    }
}

// The contract lines counted for ordering are marked ordered whether or not
// the day's need made an order of them: the next day their delivery is no
// new unit, and what the position lacks is a plain replenishment.
TEST(MarketOrdering, ContractLinesAreMarkedOrderedEvenWhenNothingWasNeeded)
{
    MarketText text;
    text.link_code = 2;
    text.product(0, 0).qlt = 1;
    text.product(0, 0).stock = 10;   // safety stock 10
    text.customers = {weekly_a1(8)};
    Bench b(text);
    b.stock(0, 0, 100);
    ASSERT_TRUE(b.start());
    EXPECT_TRUE(b.production.orders.empty()) << "100 in stock cover Friday's 8 and the safety stock";
    const CustomerContract& k = b.m.customers[0].contracts[0];
    EXPECT_EQ(k.items[0].ordered, 1);
    EXPECT_EQ(k.ordered_units, 8);
    // Tuesday: the stock fell to 3; position 3 - 8 = -5, need 15, and no new
    // units since Friday's were counted yesterday.
    b.stock(0, 0, 3);
    ASSERT_TRUE(b.day());
    EXPECT_EQ(orders_of(b, 0, 0), (std::vector<ProductionOrder>{{0, 0, 15, STOCK, FINISHED, 1}}));
    EXPECT_EQ(k.ordered_units, 8);
}

// A product being phased out is ordered by the contract rule in either
// mode: only below its safety stock, exactly the shortfall, as a
// replenishment at no later than its quoted lead time; the contract units
// ahead are neither a customer order nor the mode's refill to the max level.
TEST(MarketOrdering, APhasingOutProductIsOrderedOnlyUpToItsSafetyStock)
{
    struct Case {
        const char* name;
        int link_code;
        bool phasing;
        int stock;
        std::vector<ProductionOrder> expected;
    };
    const Case cases[] = {
        // Position 15 - Friday's 8: refilled to the max level of 100.
        {"make to stock", 1, false, 15, {{0, 0, 93, STOCK, FINISHED, 1}}},
        {"make to stock, phasing out", 1, true, 15, {}},
        {"make to stock, phasing out below the safety stock", 1, true, 4, {{0, 0, 6, STOCK, FINISHED, 1}}},
        {"make to order", 2, false, 4, {{0, 0, 6, STOCK, FINISHED, 1}, {0, 0, 8, CUSTOMER, FINISHED, 5}}},
        {"make to order, phasing out", 2, true, 15, {}},
        {"make to order, phasing out below the safety stock", 2, true, 4, {{0, 0, 6, STOCK, FINISHED, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketText text;
        text.link_code = c.link_code;
        ProductSpec& a1 = text.product(0, 0);
        a1.qlt = 1;
        a1.stock = 10;   // safety stock 10
        a1.order_level = 40;
        a1.max_level = 100;
        text.customers = {weekly_a1(8)};
        Bench b(text);
        // Accepted before A1 began to phase out.
        CustomerContract& k = b.m.customers[0].contracts[0];
        k.status = CONTRACT_ACTIVE;
        k.offered = 1;
        b.product(0, 0).phase_out = c.phasing ? 1 : 0;
        b.m.phase_out_allowance[0][0] = 0;
        b.stock(0, 0, c.stock);
        ASSERT_TRUE(b.start());
        EXPECT_EQ(orders_of(b, 0, 0), c.expected);
    }
}

// The red line outside make to order, from the stock less what is due now:
// above the order level 0, down to the red line level 1, below it 2 (but
// never with a red line level of 0); in forecast mode only the red line
// level counts, and standing on it is not in the red line.
TEST(MarketOrdering, TheRedLineStatusByModeAndLevels)
{
    struct Case {
        const char* name;
        int link_code;
        int red_level;
        int stock;
        int due_now;   // slot 0 of the supply days
        int status;
    };
    const Case cases[] = {
        {"above the order level", 1, 10, 41, 0, 0},
        {"at the order level", 1, 10, 40, 0, 1},
        {"at the red line level", 1, 10, 10, 0, 1},
        {"below it", 1, 10, 9, 0, 2},
        {"below it by what is due", 1, 10, 15, 6, 2},
        {"red line level 0, nothing available", 1, 0, 0, 0, 1},
        {"red line level 0, less than nothing", 1, 0, 3, 5, 0},
        {"forecast, on the red line level", 3, 10, 10, 0, 0},
        {"forecast, above the order level", 3, 10, 41, 0, 0},
        {"forecast, between the levels", 3, 10, 20, 0, 0},
        {"forecast, below the red line level", 3, 10, 9, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketText text;
        text.link_code = c.link_code;
        text.product(0, 0).red_level = c.red_level;
        text.product(0, 0).order_level = 40;
        Bench b(text);
        ASSERT_EQ(b.m.red_line_active, 1);
        b.stock(0, 0, c.stock);
        b.product(0, 0).supply_days[0] = c.due_now;
        // Finished units arriving (none here) run the red-line check.
        b.m.update_product_stock(0, 0, 0, 0, -1);
        EXPECT_EQ(b.product(0, 0).red_status, c.status);
        EXPECT_EQ(b.m.is_in_red_line(0, 0), c.status == 2);
    }
}

// Entering the red line (status 2) hands "Product 'A1' entered to red line"
// with code 100 to Management when its feature is on; staying there or
// falling back to yellow does not, entering again does. Order level 40, red
// line level 10: stock 9 and 5 are red, 30 yellow.
TEST(MarketOrdering, EnteringTheRedLineAlertsManagement)
{
    for (bool management : {true, false}) {
        SCOPED_TRACE(management);
        MarketText text;
        text.product(0, 0).red_level = 10;
        text.product(0, 0).order_level = 40;
        Bench b(text);
        b.host.management = management;
        const struct {
            int stock, status, alerts;
        } steps[] = {{50, 0, 0}, {9, 2, 1}, {5, 2, 1}, {30, 1, 1}, {5, 2, 2}};
        for (const auto& s : steps) {
            SCOPED_TRACE(s.stock);
            b.stock(0, 0, s.stock);
            b.m.update_product_stock(0, 0, 0, 0, -1);
            ASSERT_EQ(b.product(0, 0).red_status, s.status);
            EXPECT_EQ(b.ui.alerts, std::vector<std::string>(management ? static_cast<size_t>(s.alerts) : 0u,
                                                            "100|Product 'A1' entered to red line"));
        }
    }
}

// Make to order watches what falls due within the red line time against the
// stock; a red line time of 0 never raises the flag.
TEST(MarketOrdering, TheMakeToOrderRedLineCountsTheRedLineTimesSlots)
{
    struct Case {
        int red_line_time;
        std::vector<int32_t> slots;
        int stock;
        int flag;
    };
    const Case cases[] = {
        {0, {5, 5}, 3, 0},
        {1, {5, 5}, 3, 1},
        {1, {2, 5}, 3, 0},
        {2, {2, 5}, 3, 1},
        {2, {2, 1}, 3, 0},
        {9, {2, 5}, 3, 1},   // past the table: its slots only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.red_line_time);
        MarketText text;
        text.link_code = 2;
        Bench b(text);
        ASSERT_EQ(b.m.red_line_active, 0);
        MarketProduct& a1 = b.product(0, 0);
        a1.red_line_time = static_cast<uint16_t>(c.red_line_time);
        b.stock(0, 0, c.stock);
        a1.mto_red = 1 - c.flag;
        a1.supply_days = c.slots;
        b.m.update_product_stock(0, 0, 0, 0, -1);
        EXPECT_EQ(a1.mto_red, c.flag);
        EXPECT_EQ(b.m.is_in_red_line(0, 0), c.flag == 1);
    }
}

// A shortfall past an order's 16 bits: the levels and the safety stock at their most, 32,767,
// no stock and 32,767 A1 due (a contract's Friday delivery, or a backlog). Refilled to the max
// level, or a phasing-out product up to its safety stock, the day asks for 32,767 + 32,767 =
// 65,534 units, and Production gets every one of them as orders of at most 32,767.
TEST(MarketOrdering, AShortfallPastAnOrdersSizeIsOrderedWhole)
{
    struct Case {
        const char* name;
        bool phasing;
        bool contract;   // else a backlog of 32,767
    };
    const Case cases[] = {
        {"make to stock, a contract due", false, true},
        {"make to stock, a backlog", false, false},
        {"make to stock, phasing out, a backlog", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketText text;
        text.link_code = 1;
        ProductSpec& a1 = text.product(0, 0);
        a1.qlt = 1;
        a1.stock = 32767;   // the safety stock
        a1.order_level = 32767;
        a1.max_level = 32767;
        if (c.contract)
            text.customers = {weekly_a1(32767)};
        Bench b(text);
        if (c.contract) {
            CustomerContract& k = b.m.customers[0].contracts[0];
            k.status = CONTRACT_ACTIVE;
            k.offered = 1;
        } else {
            b.product(0, 0).backlog = 32767;
        }
        b.product(0, 0).phase_out = c.phasing ? 1 : 0;
        b.m.phase_out_allowance[0][0] = 0;
        b.stock(0, 0, 0);
        ASSERT_TRUE(b.start());
        EXPECT_EQ(orders_of(b, 0, 0), (std::vector<ProductionOrder>{{0, 0, 32767, STOCK, FINISHED, 1}, {0, 0, 32767, STOCK, FINISHED, 1}}));
    }
}

// A need of billions (a backlog of 2,000,000,000 A1, refilled to the max level) into a list with
// room for three more orders: three orders of 32,767 go on, the one after them is refused (the
// list's message), and no other is tried: the day's ordering costs the orders it makes, not a try
// for each 32,767 units of the need.
TEST(MarketOrdering, ANeedOfBillionsIsOrderedUntilTheListIsFullAndNoFurther)
{
    MarketText text;
    text.link_code = 1;
    ProductSpec& a1 = text.product(0, 0);
    a1.qlt = 1;
    a1.order_level = 100;
    a1.max_level = 100;
    Bench b(text);
    b.product(0, 0).backlog = 2000000000;
    b.stock(0, 0, 0);
    b.production.order_room = 3;
    ASSERT_TRUE(b.start());
    EXPECT_EQ(orders_of(b, 0, 0), (std::vector<ProductionOrder>(3, {0, 0, 32767, STOCK, FINISHED, 1})));
    EXPECT_EQ(b.production.refused, 1);
}
