// A product's contract load and backlog past an order's 16 bits: the day's
// ordering, the forecast and the day's due units count them whole.
#include "market_bench.h"
#include <gtest/gtest.h>

using namespace bench;

namespace {

constexpr int STOCK = 0, CUSTOMER = 1, FINISHED = 2;

// C1 takes two lines of 32,767 A1 every Friday from 6 January to 31 March:
// 65,534 A1 a delivery. Active from the first day.
MarketText two_full_lines(int link_code)
{
    MarketText text;
    text.link_code = link_code;
    CustomerSpec c;
    ContractSpec k;
    k.items = {ItemSpec{0, 0, 32767, 0}, ItemSpec{0, 0, 32767, 0}};
    c.contracts = {k};
    text.customers = {c};
    return text;
}

void activate(Bench& b)
{
    CustomerContract& k = b.m.customers[0].contracts[0];
    k.status = CONTRACT_ACTIVE;
    k.offered = 1;
}

std::vector<ProductionOrder> orders_of(const Bench& b, int f, int p)
{
    std::vector<ProductionOrder> out;
    for (const ProductionOrder& o : b.production.orders)
        if (o.family == f && o.product == p)
            out.push_back(o);
    return out;
}

} // namespace

// Monday 2 January, no stock and nothing on order; the planning horizon of 5
// working days takes in Friday's delivery of 65,534 A1.
//   Make to stock (levels 32,767, a backlog of 32,767): the units due are
//   65,534 + 32,767 = 98,301; the position 0 - 98,301 lies below the order
//   level, so the refill is 32,767 + 98,301 = 131,068: four orders of 32,767.
//   Make to order (safety stock 32,767): the position is 0 - 65,534, the need
//   32,767 + 65,534 = 98,301, of which Friday's 65,534 go as customer orders
//   at their 5 days' lead and the other 32,767 as a refill at the quoted lead.
TEST(MarketUnitQueries, TheDaysOrderingCountsAContractLoadPastAnOrdersSizeWhole)
{
    struct Case {
        const char* name;
        int link_code;
        int backlog;
        std::vector<ProductionOrder> expected;
    };
    const ProductionOrder refill{0, 0, 32767, STOCK, FINISHED, 1};
    const ProductionOrder friday{0, 0, 32767, CUSTOMER, FINISHED, 5};
    const Case cases[] = {
        {"make to stock, a backlog", 1, 32767, {refill, refill, refill, refill}},
        {"make to order", 2, 0, {refill, friday, friday}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarketText text = two_full_lines(c.link_code);
        ProductSpec& a1 = text.product(0, 0);
        a1.qlt = 1;
        a1.stock = 32767;   // the safety stock
        a1.order_level = 32767;
        a1.max_level = 32767;
        Bench b(text);
        activate(b);
        b.product(0, 0).backlog = c.backlog;
        b.stock(0, 0, 0);
        ASSERT_TRUE(b.start());
        EXPECT_EQ(orders_of(b, 0, 0), c.expected);
    }
}

// The forecast mode's forecast on Monday 2 January, A1 with no estimate: the
// contract's Fridays alone. Slot 0 runs the 21 working days to 31 January,
// counted from today: Fridays 6, 13, 20 and 27, 4 x 65,534 = 262,136.
// February's slot, 22 working days from Wednesday 1 February to Thursday 2
// March: Fridays 3, 10, 17 and 24, 262,136; March's, 1 to 30 March: Fridays
// 3, 10, 17 and 24 again; April's nothing, the contract ended. The plan's
// first month is slots 0 and 1: 524,272.
TEST(MarketUnitQueries, TheForecastCountsAContractLoadPastAnOrdersSizeWhole)
{
    MarketText text = two_full_lines(3);
    text.product(0, 0).estimate = 0;
    text.smoothing = 0;
    Bench b(text);
    activate(b);
    ASSERT_TRUE(b.start());
    ASSERT_EQ(b.m.link_mode(), LINK_FORECAST);
    const MarketProduct& a1 = b.product(0, 0);
    EXPECT_EQ(a1.forecast[0], 262136);
    EXPECT_EQ(a1.forecast[1], 262136);
    EXPECT_EQ(a1.forecast[2], 262136);
    EXPECT_EQ(a1.forecast[3], 0);
    EXPECT_EQ(a1.plan[0], 524272);
    EXPECT_EQ(a1.plan[1], 262136);
}

// The day's due units: two open orders of 32,767 A1, both late, and a late
// delivery of 65,534 are today's 131,068 units, and Friday's next delivery
// 65,534 more.
TEST(MarketUnitQueries, TheDaysDueUnitsCountLateOrdersAndDeliveriesPastAnOrdersSizeWhole)
{
    MarketText text = two_full_lines(2);
    text.product(0, 0).qlt = 10;
    Bench b(text);
    activate(b);
    ASSERT_TRUE(b.start());   // Monday 2 January
    b.order_now(0, 0, 32767, 1);
    b.order_now(0, 0, 32767, 2);
    EXPECT_EQ(b.m.units_due_on(date(2, 1), 0, 0, 0), 65534);
    EXPECT_EQ(b.m.units_due_on(date(6, 1), 4, 0, 0), 65534) << "Friday's two lines";
    // Friday's delivery loaded and waiting a day past its date: late.
    LoadedContract l;
    l.customer = 0;
    l.contract = 0;
    l.item_count = 2;
    l.lines[0] = LoadedLine{0, 0, 32767};
    l.lines[1] = LoadedLine{0, 0, 32767};
    l.days_waited = 1;
    b.m.loaded.push_back(l);
    EXPECT_EQ(b.m.units_due_on(date(2, 1), 0, 0, 0), 131068);
    EXPECT_EQ(b.m.get_loaded_contract_units(0, 0), 65534);
}

// The months Production plans contract products from, on Monday 2 January in
// make to order with the stock at the safety stock: each month after the
// first is its expected demand over 22 working days from its first day, the
// last day counted: February's from the 1st to Friday 3 March, Fridays 3
// February to 3 March, and March's from the 1st to Friday 31 March, five
// Fridays each: 327,670. April's nothing: the contract ended. The first month is
// the month's expected demand (January's 22 working days from Monday 2 January
// to Tuesday 31: Fridays 6, 13, 20 and 27, 4 x 65,534 = 262,136) plus the
// safety stock less the stock, which cancel.
TEST(MarketUnitQueries, TheMonthlyRequirementsCountAContractLoadPastAnOrdersSizeWhole)
{
    MarketText text = two_full_lines(2);
    text.product(0, 0).stock = 100;   // the safety stock
    Bench b(text);
    activate(b);
    b.stock(0, 0, 100);
    ASSERT_TRUE(b.start());
    int64_t out[6] = {-1, -1, -1, -1, -1, -1};
    b.m.get_monthly_requirements(0, 0, out);
    EXPECT_EQ(b.product(0, 0).expected_demand, 262136);
    EXPECT_EQ(std::vector<int64_t>(out, out + 6), (std::vector<int64_t>{262136, 327670, 327670, 0, 0, 0}));
}

// The forecast and the plan past 32 bits: A1's open orders at their most (the
// backlog of 32,767 orders of 32,767, 1,073,676,289) and its demand estimate so
// large that the expected orders are held at all open orders at their largest,
// 32,767 x 32,766 = 1,073,643,522. January (Monday 2 January, the whole month):
// the contract's 262,136, the expected orders and the backlog, 2,147,581,947,
// past 2^31 - 1; February: 262,136 + 1,073,643,522 = 1,073,905,658. The plan's
// first month is both, 3,221,487,605; the month's expected demand is January's.
// Saved and read back, every figure stays whole.
TEST(MarketUnitQueries, TheForecastAndPlanPastThirtyTwoBitsAreWhole)
{
    MarketText text = two_full_lines(3);
    text.smoothing = 0;
    Bench b(text);
    activate(b);
    MarketProduct& a1 = b.product(0, 0);
    a1.backlog = 1073676289;
    a1.demand_estimate = UINT32_MAX;
    ASSERT_TRUE(b.start());   // the first day builds the forecast, the plan and the expected demand
    ASSERT_EQ(b.m.link_mode(), LINK_FORECAST);
    ASSERT_EQ(b.m.get_expected_orders(0, 0, 22), 1073643522);
    EXPECT_EQ(a1.expected_demand, 2147581947);
    EXPECT_EQ(a1.forecast[0], 2147581947);
    EXPECT_EQ(a1.forecast[1], 1073905658);
    EXPECT_EQ(a1.plan[0], 3221487605);
    EXPECT_EQ(a1.plan[1], 1073905658);

    RecordWriter w;
    b.host.version = std::string(BG_1043.text());
    b.m.save_state(w);
    Bench again(text);
    ASSERT_TRUE(again.start());
    again.host.version = std::string(BG_1043.text());
    RecordReader in(w.bytes().data(), w.bytes().size());
    ASSERT_TRUE(again.m.load_state(in));
    const MarketProduct& back = again.product(0, 0);
    EXPECT_EQ(back.expected_demand, 2147581947);
    EXPECT_EQ(back.forecast, a1.forecast);
    EXPECT_EQ(back.plan, a1.plan);
}

// Five open orders of 32,767 A1 at a job-shop price of 2,147,483,647, each 30,000 days late
// (the scenario lets them wait 32,767): one order's penalty is 30,000 x 32,767 x 2,147,483,647
// = 2,110,987,061,403,970,000, five of them pass 2^63. The product's penalty stops at the most
// the books keep, 2^58 = 288,230,376,151,711,744, and the month's rollover keeps it there and
// says so once, naming A1; the session saves and reads back.
TEST(MarketUnitQueries, ALatenessPenaltyPastTheMoneyBoundIsHeldThereAndSaid)
{
    MarketText text = two_full_lines(1);
    text.max_wait = 32767;
    Bench b(text);
    ASSERT_TRUE(b.start());
    for (int i = 0; i < 5; ++i) {
        b.order_now(0, 0, 32767, 30000);
        b.m.open_orders.back().price = INT32_MAX;
    }
    EXPECT_EQ(b.m.get_late_order_penalty(0, 0), int64_t{1} << 58);
    b.ui.messages.clear();
    ASSERT_TRUE(b.day_at(date(1, 2)));
    EXPECT_EQ(b.product(0, 0).penalty_last_month, int64_t{1} << 58);
    ASSERT_EQ(b.ui.messages.size(), 1u);
    EXPECT_EQ(b.ui.messages[0], "Warning|The lateness penalty of A1 has grown past $288,230,376,151,711,744, the most "
                                "the books keep: it is counted at that sum.");
    RecordWriter w;
    b.host.version = std::string(BG_1043.text());
    b.m.save_state(w);
    Bench again(text);
    ASSERT_TRUE(again.start());
    again.host.version = std::string(BG_1043.text());
    RecordReader in(w.bytes().data(), w.bytes().size());
    ASSERT_TRUE(again.m.load_state(in));
    EXPECT_EQ(again.product(0, 0).penalty_last_month, int64_t{1} << 58);
}
