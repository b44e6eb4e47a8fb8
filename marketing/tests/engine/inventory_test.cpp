// Finished goods: the lots arrivals open and join, the order shipments take
// them in, the write-off of expired lots, what the shop floor's arrivals
// tell Purchasing, and the unit costs.
#include "market_bench.h"
#include <gtest/gtest.h>

using namespace bench;

namespace {

struct Lot {
    int units;
    std::string date;
    bool operator==(const Lot&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Lot& l) { return os << l.units << "@" << l.date; }

std::vector<Lot> lots_of(const MarketProduct& p)
{
    std::vector<Lot> out;
    for (const InventoryLot& l : p.lots)
        out.push_back({l.units, day_text(l.date)});
    return out;
}

} // namespace

// A lot takes the arrivals of seven calendar days from the day it opened:
// arrivals on its 3rd and 7th day join it, one on its 8th opens the next,
// which then gathers its own week.
TEST(MarketInventory, ALotGathersTheArrivalsOfSevenDays)
{
    Bench b;
    b.stock(0, 0, 0);
    ASSERT_TRUE(b.product(0, 0).lots.empty());
    const struct {
        SimDateTime day;
        int units;
        std::vector<Lot> lots;
    } steps[] = {
        {date(3, 1), 5, {{5, "3/1/95"}}},                    // day 1 opens a lot
        {date(5, 1), 4, {{9, "3/1/95"}}},                    // day 3
        {date(9, 1), 2, {{11, "3/1/95"}}},                   // day 7
        {date(10, 1), 6, {{11, "3/1/95"}, {6, "10/1/95"}}},  // day 8
        {date(16, 1), 1, {{11, "3/1/95"}, {7, "10/1/95"}}},  // the new lot's 7th day
    };
    int total = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(day_text(s.day));
        b.host.now = s.day;
        b.m.update_product_stock(0, 0, s.units, 0, -1);
        total += s.units;
        EXPECT_EQ(lots_of(b.product(0, 0)), s.lots);
        EXPECT_EQ(b.product(0, 0).stock, total);
    }
    // Nothing arriving changes nothing, not even the newest lot's date.
    b.host.now = date(30, 1);
    b.m.adjust_inventory(0, 0, 0, 0);
    EXPECT_EQ(lots_of(b.product(0, 0)), steps[4].lots);
    EXPECT_EQ(b.product(0, 0).stock, total);
}

// Units leave the oldest lots first for a shipment (kind 0), the newest
// first otherwise; a lot used up goes, the next one gives the rest. More
// than the lots hold empties them and the counter goes on by the whole.
TEST(MarketInventory, RemovalsTakeWholeLotsThenPartOfTheNextInTheirOrder)
{
    const struct {
        const char* name;
        int units, kind;
        std::vector<Lot> lots;
        int stock;
    } cases[] = {
        {"10 from 4 then 9, oldest first", 10, 0, {{3, "10/1/95"}}, 3},
        {"10 from 9 then 4, newest first", 10, 1, {{3, "3/1/95"}}, 3},
        {"exactly the oldest lot", 4, 0, {{9, "10/1/95"}}, 9},
        {"exactly the newest lot", 9, 1, {{4, "3/1/95"}}, 4},
        {"part of the oldest", 1, 0, {{3, "3/1/95"}, {9, "10/1/95"}}, 12},
        {"more than all", 20, 0, {}, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.stock(0, 0, 0);
        b.host.now = date(3, 1);
        b.m.adjust_inventory(0, 0, 4, 0);
        b.host.now = date(10, 1);
        b.m.adjust_inventory(0, 0, 9, 0);
        b.m.adjust_inventory(0, 0, -c.units, c.kind);
        EXPECT_EQ(lots_of(b.product(0, 0)), c.lots);
        EXPECT_EQ(b.product(0, 0).stock, c.stock);
    }
}

// A lot as old as the shelf life is written off at its material cost, one
// lot of a product a day: of two expired lots the older goes today, the
// other at the next day's step.
TEST(MarketInventory, ExpiredLotsAreWrittenOffOneADayAtTheirMaterialCost)
{
    MarketText text;
    text.product(0, 0).shelf_life = 10;
    Bench b(text);
    b.production.material_cost[0][0] = 2.5f;
    b.stock(0, 0, 0);
    b.host.now = date(2, 1);
    b.m.adjust_inventory(0, 0, 5, 0);
    b.product(0, 0).lots.push_back(InventoryLot{7, date(3, 1)});   // a lot of its own a day later
    b.product(0, 0).stock = 12;
    ASSERT_TRUE(b.start());
    ASSERT_TRUE(b.day_at(date(11, 1)));   // the older lot's 9th day
    EXPECT_EQ(b.product(0, 0).stock, 12);
    EXPECT_TRUE(b.ui.expired.empty());
    ASSERT_TRUE(b.day_at(date(12, 1)));   // its 10th: the shelf life
    EXPECT_EQ(lots_of(b.product(0, 0)), (std::vector<Lot>{{7, "3/1/95"}}));
    EXPECT_EQ(b.product(0, 0).stock, 7);
    EXPECT_EQ(b.m.expired_today[0][0], 5);
    EXPECT_EQ(b.product(0, 0).expired_year, 5);
    EXPECT_EQ(b.finance.written_off, 12);   // 5 x 2.5, truncated
    EXPECT_EQ(b.ui.expired, (std::vector<std::vector<std::string>>{{"\tA1\t5"}}));
    ASSERT_TRUE(b.day_at(date(13, 1)));
    EXPECT_TRUE(b.product(0, 0).lots.empty());
    EXPECT_EQ(b.product(0, 0).stock, 0);
    EXPECT_EQ(b.m.expired_today[0][0], 7);
    EXPECT_EQ(b.product(0, 0).expired_year, 12);
    EXPECT_EQ(b.finance.written_off, 12 + 17);
    // The run's log: the units written off as the old value, the new one empty.
    EXPECT_EQ(b.host.decisions, (std::vector<std::string>{"InventoryLost A1 5|", "InventoryLost A1 7|"}));

    // Both lots long expired: still one a day.
    Bench late(text);
    late.stock(0, 0, 0);
    late.host.now = date(2, 1);
    late.m.adjust_inventory(0, 0, 5, 0);
    late.product(0, 0).lots.push_back(InventoryLot{7, date(3, 1)});
    late.product(0, 0).stock = 12;
    ASSERT_TRUE(late.start());
    ASSERT_TRUE(late.day_at(date(20, 1)));
    EXPECT_EQ(lots_of(late.product(0, 0)), (std::vector<Lot>{{7, "3/1/95"}}));
    ASSERT_TRUE(late.day());
    EXPECT_TRUE(late.product(0, 0).lots.empty());
    EXPECT_EQ(late.product(0, 0).expired_year, 12);
}

// Finished units from the shop floor leave Purchasing's in-process count of
// every material the product is made of, by its units per product; units
// leaving the stock for an export line do not come back into it.
TEST(MarketInventory, ShopFloorArrivalsLowerPurchasingsInProcessUnits)
{
    Bench b;
    b.production.materials[0][1] = {2, 0};
    b.production.materials[1][0] = {1, 3};
    b.m.update_product_stock(0, 1, 5, 0, -1);
    EXPECT_EQ(b.purchasing.lowered, (std::array<int, 2>{10, 0}));
    b.m.update_product_stock(1, 0, 4, 0, -1);
    EXPECT_EQ(b.purchasing.lowered, (std::array<int, 2>{14, 12}));
    EXPECT_EQ(b.product(0, 1).stock, 55);
    EXPECT_EQ(b.product(1, 0).stock, 54);
    // A transfer to the export stock.
    b.m.update_product_stock(1, 0, -4, 1, -1);
    EXPECT_EQ(b.purchasing.lowered, (std::array<int, 2>{14, 12}));
    EXPECT_EQ(b.product(1, 0).stock, 50);
    // A product of no material of Purchasing's.
    b.m.update_product_stock(0, 0, 7, 0, -1);
    EXPECT_EQ(b.purchasing.lowered, (std::array<int, 2>{14, 12}));
}

// Labour and overheads per unit spread the month's money over the working
// minutes and the machines; with no machine or no working time there is
// nothing to spread over and the cost is 0, not a division by nothing.
TEST(MarketInventory, UnitCostsWithoutMachinesOrWorkingTimeAreZero)
{
    const struct {
        const char* name;
        int active_units;
        float work_percent;
        float labour, indirect;
    } cases[] = {
        // 60 minutes a unit of a month's 22 x 8 x 60 = 10560, over 2 machines.
        {"two machines", 2, 1.0f, 60.0f / 10560 * 22000 / 2, 60.0f / 10560 * 10560 / 2},
        {"half the time", 2, 0.5f, 60.0f / 5280 * 22000 / 2, 60.0f / 5280 * 10560 / 2},
        {"no machine", 0, 1.0f, 0, 0},
        {"no working time", 2, 0.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.production.active_units = c.active_units;
        b.finance.work_percent = c.work_percent;
        b.finance.production_expenses = 10560;
        EXPECT_FLOAT_EQ(b.m.get_direct_labor_cost(0, 0), c.labour);
        EXPECT_FLOAT_EQ(b.m.get_indirect_cost(0, 0), c.indirect);
    }
}

// The first transfer to an export line on its preparation day fills it up
// to its max level (60) as far as the home stock (50) may give by the
// transfer policy, and only when it reaches the transfer minimum; what the
// stock cannot give is the line's shortfall. A1: red line level 10, order
// level 40.
//   policy 0: all 50 go, 60 - 50 = 10 short;
//   policy 1: 50 - 10 = 40 go, 20 short;
//   policy 2: 50 - 40 = 10 go, 50 short;
//   policy 2 with a minimum of 20: 10 is below it, nothing goes;
//   policy 0 with a minimum of 50: all 50 go.
TEST(MarketInventory, TheFirstExportTransferTakesWhatThePolicyAndMinimumAllow)
{
    const struct {
        int policy, minimum;
        int sent, shortfall;
    } cases[] = {{0, 0, 50, 10}, {1, 0, 40, 20}, {2, 0, 10, 50}, {2, 20, 0, 50}, {0, 50, 50, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE("policy " + std::to_string(c.policy) + " minimum " + std::to_string(c.minimum));
        MarketText text;
        text.product(0, 0).order_level = 40;
        text.product(0, 0).red_level = 10;
        text.export_lines = {ExportSpec{}};
        text.transfer_minimum = c.minimum;
        Bench b(text);
        b.m.exp_transfer_policy = static_cast<uint16_t>(c.policy);
        b.stock(0, 0, 50);
        ASSERT_TRUE(b.start());
        ASSERT_TRUE(b.m.request_export_line(0, 0, date(4, 1)));
        ASSERT_TRUE(b.day_at(date(3, 1)));
        const ExportLine& e = *b.product(0, 0).exp;
        EXPECT_EQ(e.state, EXPORT_REQUESTED);
        ASSERT_TRUE(b.day_at(date(4, 1)));
        EXPECT_EQ(e.state, EXPORT_PREPARED);
        EXPECT_EQ(e.in_transit, c.sent);
        EXPECT_EQ(b.product(0, 0).stock, 50 - c.sent);
        EXPECT_EQ(e.shortfall, c.shortfall);
        EXPECT_EQ(b.m.exp_transport_orders.size(), c.sent > 0 ? 1u : 0u);
    }
}
