// Shipping the open orders from finished goods: when an order may first
// ship, which of a product's orders the stock serves, what a short contract
// delivery blocks, the make-to-order rule, and the order lost past the
// customer's patience.
#include "market_bench.h"
#include <gtest/gtest.h>
#include <numeric>

using namespace bench;

namespace {

int supply_days_sum(const MarketProduct& p) { return std::accumulate(p.supply_days.begin(), p.supply_days.end(), 0); }

} // namespace

// The day's orders are drawn after the day's supply, and may ship from the
// next working day on: even an order due on its own day with stock to spare
// waits for the next day's supply.
TEST(MarketSupply, AnOrderNeverShipsOnTheDayItIsMade)
{
    MarketText text;
    text.product(0, 0).qlt = 0;
    text.product(0, 0).order_size = 2;
    text.fixed_demands = {520, 0, 0, 0};   // two orders of 2 a day
    Bench b(text);
    ASSERT_TRUE(b.start());
    ASSERT_EQ(b.m.open_orders.size(), 2u);
    EXPECT_EQ(b.product(0, 0).stock, 50);
    for (int day = 1; day <= 3; ++day) {
        SCOPED_TRACE(day);
        ASSERT_TRUE(b.day());
        // Yesterday's two orders shipped, today's two wait.
        EXPECT_EQ(b.product(0, 0).stock, 50 - 4 * day);
        EXPECT_EQ(b.product(0, 0).shipped_run, 4 * day);
        ASSERT_EQ(b.m.open_orders.size(), 2u);
        for (const OpenOrder& o : b.m.open_orders) {
            EXPECT_EQ(day_text(o.order_date), day_text(b.host.now));
            EXPECT_EQ(o.days_late, 0);
        }
    }
}

// Orders are served in list order, each against the stock left at its turn:
// with 5 in stock, an order of 8 waits and the later order of 3 ships.
TEST(MarketSupply, ALaterSmallerOrderShipsPastAnEarlierOneTheStockCannotCover)
{
    Bench b;
    ASSERT_TRUE(b.start());
    b.stock(0, 0, 5);
    b.order_now(0, 0, 8);
    b.order_now(0, 0, 3);
    ASSERT_TRUE(b.day());
    ASSERT_EQ(b.m.open_orders.size(), 1u);
    EXPECT_EQ(b.m.open_orders[0].units, 8);
    EXPECT_EQ(b.product(0, 0).stock, 2);
    EXPECT_EQ(b.product(0, 0).shipped_run, 3);
    EXPECT_EQ(b.product(0, 0).firm_orders, 8);
    EXPECT_EQ(b.product(0, 0).backlog, 8);
    EXPECT_EQ(supply_days_sum(b.product(0, 0)), 8);
    EXPECT_EQ(b.product(0, 0).revenue_month, 300u);
}

// A contract delivery of a product that went short today holds back every
// open order of that product, even one the stock could serve; the other
// products ship as usual. The next day without the shortage they ship.
TEST(MarketSupply, AShortContractDeliveryBlocksItsProductsOpenOrders)
{
    MarketText text;
    CustomerSpec c;
    ContractSpec k;
    k.always_offer = 0;
    k.offer = "011295";   // offered long after these days
    k.start = "041295";
    k.end = "291295";
    k.items = {ItemSpec{0, 0, 10, 0}};
    c.contracts = {k};
    text.customers = {c};
    Bench b(text);
    ASSERT_TRUE(b.start());
    b.stock(0, 0, 5);
    b.stock(0, 1, 5);
    b.order_now(0, 0, 3);
    b.order_now(0, 1, 3);
    LoadedContract l;
    l.due = b.host.now;
    l.supply = b.host.now;
    l.item_count = 1;
    l.lines[0] = LoadedLine{0, 0, 10};
    b.m.loaded.push_back(l);
    b.product(0, 0).firm_orders = static_cast<int16_t>(b.product(0, 0).firm_orders + 10);
    b.m.build_supply_days_table();
    ASSERT_TRUE(b.day());
    EXPECT_EQ(b.m.loaded.size(), 1u);
    EXPECT_EQ(b.m.loaded[0].days_waited, 1);
    EXPECT_EQ(b.product(0, 0).contract_shortage, 0) << "cleared by the start-of-day reset after the supply";
    EXPECT_EQ(b.open_units(0, 0), 3) << "held back by the short delivery";
    EXPECT_EQ(b.product(0, 0).stock, 5);
    EXPECT_EQ(b.open_units(0, 1), 0) << "another product ships";
    EXPECT_EQ(b.product(0, 1).stock, 2);
    // The delivery is served from new stock; then the order ships too.
    b.m.update_product_stock(0, 0, 10, 0, -1);
    ASSERT_TRUE(b.day());
    EXPECT_TRUE(b.m.loaded.empty());
    EXPECT_EQ(b.open_units(0, 0), 0);
    EXPECT_EQ(b.product(0, 0).stock, 2);
}

// Under the make-to-order supply an order ships only once its due date has
// passed, even with the stock there: an order of quoted lead time 2 made on
// a Monday waits on Tuesday, its due day, and ships on Wednesday, on time.
TEST(MarketSupply, MakeToOrderShipsOnlyAfterTheDueDate)
{
    MarketText text;
    text.link_code = 2;
    text.product(0, 0).qlt = 2;
    Bench b(text);
    ASSERT_EQ(b.m.link_mode(), LINK_MAKE_TO_ORDER);
    ASSERT_EQ(b.m.mto_supply_option, 0);
    ASSERT_TRUE(b.start());
    b.order_now(0, 0, 4);
    ASSERT_EQ(day_text(b.m.open_orders[0].due), day_text(date(3, 1)));
    ASSERT_TRUE(b.day());   // Tuesday: due today
    EXPECT_EQ(b.open_units(0, 0), 4);
    EXPECT_EQ(b.product(0, 0).stock, 50);
    EXPECT_EQ(b.m.open_orders[0].days_late, 0);
    ASSERT_TRUE(b.day());   // Wednesday
    EXPECT_EQ(b.open_units(0, 0), 0);
    EXPECT_EQ(b.product(0, 0).stock, 46);
    EXPECT_EQ(b.product(0, 0).on_time_month, 4);
    EXPECT_EQ(b.product(0, 0).lost_sales_value, 0u);
}

// An order past its due date that the stock cannot serve grows a day late
// on each daily pass; once its days late pass the maximum waiting period it
// is lost: gone from the books and from the supply days, reported, and
// taken off Production's open orders. A maximum of 0 loses it on the first
// pass after its due date.
TEST(MarketSupply, AnOrderWaitingPastTheMaximumPeriodIsLostAndTakenOffProduction)
{
    for (int max_wait : {0, 2}) {
        SCOPED_TRACE(max_wait);
        MarketText text;
        text.max_wait = max_wait;
        text.product(0, 0).qlt = 1;   // due on its own day
        Bench b(text);
        ASSERT_TRUE(b.start());
        b.stock(0, 0, 0);
        b.order_now(0, 0, 6);
        for (int pass = 1; pass <= max_wait; ++pass) {
            ASSERT_TRUE(b.day());
            ASSERT_EQ(b.m.open_orders.size(), 1u) << "pass " << pass;
            EXPECT_EQ(b.m.open_orders[0].days_late, pass);
            EXPECT_EQ(b.production.reduced[0][0], 0);
        }
        ASSERT_TRUE(b.day());
        EXPECT_TRUE(b.m.open_orders.empty());
        const MarketProduct& a1 = b.product(0, 0);
        EXPECT_EQ(a1.firm_orders, 0);
        EXPECT_EQ(a1.backlog, 0);
        EXPECT_EQ(supply_days_sum(a1), 0);
        EXPECT_EQ(a1.lost_orders_today, 0) << "cleared after the report";
        EXPECT_EQ(b.m.lost_units_month[0][0], 6);
        EXPECT_EQ(b.production.reduced[0][0], 6);
        ASSERT_EQ(b.ui.lost.size(), 1u);
        EXPECT_EQ(b.ui.lost[0], (std::vector<std::string>{"\tA1\t1\t6"}));
        // The run's log: the 6 lost units as the old value, the new one empty.
        EXPECT_EQ(b.host.decisions, (std::vector<std::string>{"OrderLost A1 6|"}));
    }
}

// The open orders are kept in the saved state by a 16-bit count: once 32767
// wait, a day's new orders are refused as orders stock cannot cover are (the
// units rejected, their value lost), the run goes on, and the day says so in
// one box; the list never passes what a save keeps.
TEST(MarketSupply, FullOpenOrdersRefuseTheDaysNewOrdersWithOneBox)
{
    MarketText text;
    text.product(0, 0).qlt = 5;
    text.product(0, 0).order_size = 2;
    text.product(0, 0).price = 100;
    text.fixed_demands = {2600, 0, 0, 0};   // ten orders of 2 a day
    Bench b(text);
    b.stock(0, 0, 0);
    ASSERT_TRUE(b.start());
    ASSERT_EQ(b.m.open_orders.size(), 10u);
    const OpenOrder waiting = b.m.open_orders.front();
    b.m.open_orders.resize(MAX_OPEN_ORDERS - 4, waiting);
    b.ui.messages.clear();
    const uint32_t lost_before = b.product(0, 0).lost_sales_value;
    ASSERT_TRUE(b.day());
    // Four fit; six are refused, 12 units worth 1200.
    EXPECT_EQ(b.m.open_orders.size(), static_cast<size_t>(MAX_OPEN_ORDERS));
    EXPECT_EQ(b.product(0, 0).rejected_today, 12);
    EXPECT_EQ(b.product(0, 0).lost_sales_value - lost_before, 1200u);
    EXPECT_EQ(b.ui.messages, std::vector<std::string>{"Error|Index Overflow MAX_OPEN_ORDERS"});
    ASSERT_TRUE(b.day());
    EXPECT_EQ(b.m.open_orders.size(), static_cast<size_t>(MAX_OPEN_ORDERS));
    EXPECT_EQ(b.product(0, 0).rejected_today, 20);
    EXPECT_EQ(b.ui.messages.size(), 2u) << "one box a day";
}

// One day's supply ships some orders, loses others and keeps the rest, and the orders kept stand
// in the list in the order they were made: A1 x3 ships, A2 x4 (waited its two days) is lost, A1
// x8 waits (2 left after the first), A2 x1 is lost, A1 x2 ships, A1 x9 waits.
TEST(MarketSupply, ADayThatShipsAndLosesOrdersKeepsTheRestInTheirOrder)
{
    MarketText text;
    text.max_wait = 2;
    text.product(0, 0).qlt = 1;
    text.product(0, 1).qlt = 1;
    Bench b(text);
    ASSERT_TRUE(b.start());
    b.m.open_orders.clear();
    b.stock(0, 0, 5);
    b.stock(0, 1, 0);
    b.order_now(0, 0, 3);
    b.order_now(0, 1, 4, 2);
    b.order_now(0, 0, 8);
    b.order_now(0, 1, 1, 2);
    b.order_now(0, 0, 2);
    b.order_now(0, 0, 9);
    ASSERT_TRUE(b.day());
    std::vector<std::pair<int, int>> waiting;   // product, units
    for (const OpenOrder& o : b.m.open_orders)
        if (day_text(o.order_date) != day_text(b.host.now))
            waiting.emplace_back(o.product, o.units);
    EXPECT_EQ(waiting, (std::vector<std::pair<int, int>>{{0, 8}, {0, 9}}));
    EXPECT_EQ(b.product(0, 0).shipped_run, 5);
    EXPECT_EQ(b.product(0, 0).stock, 0);
    EXPECT_EQ(b.m.lost_units_month[0][1], 5);
    EXPECT_EQ(b.production.reduced[0][1], 5);
    EXPECT_EQ(b.product(0, 1).backlog, 0);
}
