// What is due to ship: the units of a day as the Shipment List counts them,
// and a product's deliveries still to ship as Due Shipments sorts them.
#include "market_bench.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace bench;

namespace {

// C1's weekly contract, offered and accepted at the start: Fridays from 6
// January to 31 March (13 deliveries), two lines of A1 (6 and 5 units) and
// one of B1 (7).
MarketText two_lines_of_a1()
{
    MarketText text;
    CustomerSpec c;
    ContractSpec k;
    k.items = {ItemSpec{0, 0, 6, 0}, ItemSpec{0, 0, 5, 0}, ItemSpec{1, 0, 7, 0}};
    c.contracts = {k};
    text.customers = {c};
    return text;
}

// "day units [contract] [late]" per delivery, in the engine's order.
std::vector<std::string> texts(const std::vector<DueDelivery>& due)
{
    std::vector<std::string> out;
    for (const DueDelivery& d : due)
        out.push_back(day_text(d.due) + " " + std::to_string(d.units) + (d.contract ? " contract" : "") +
                      (d.late ? " late" : ""));
    return out;
}

// The units of the deliveries on one day.
long units_on(const std::vector<DueDelivery>& due, const SimDateTime& day)
{
    long n = 0;
    for (const DueDelivery& d : due)
        if (day_text(d.due) == day_text(day))
            n += d.units;
    return n;
}

} // namespace

// A day's units: today also the late orders and deliveries; an open order on
// its due day while that day lies within the quoted lead time; a contract's
// lines of the product on a day it delivers, once however many supply dates
// fall on it, a delivery already loaded included.
TEST(MarketDueShipments, TheUnitsOfADay)
{
    Bench b(two_lines_of_a1());
    ASSERT_TRUE(b.start());    // Monday 2 January
    b.order_now(0, 0, 4);      // due Wednesday 4 (quoted lead time 3: today + 2 working days)
    b.order_now(0, 0, 3, 2);   // the same day's, waited 2 days past it
    const struct {
        SimDateTime day;
        int ahead;
        int family;
        long units;
    } cases[] = {
        {date(2, 1), 0, 0, 3},    // the late order's 3
        {date(3, 1), 1, 0, 0},
        {date(4, 1), 2, 0, 4},    // the order due that day; the late one not again
        {date(6, 1), 4, 0, 11},   // Friday's delivery: A1's lines 6 + 5
        {date(6, 1), 4, 1, 7},    // and B1's 7
        {date(9, 1), 5, 0, 0},
        {date(13, 1), 9, 0, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(day_text(c.day) + " family " + std::to_string(c.family));
        EXPECT_EQ(b.m.units_due_on(c.day, c.ahead, c.family, 0), c.units);
    }
    // Two supply dates on one day: the line once.
    CustomerContract& ct = b.m.customers[0].contracts[0];
    ct.supply.insert(ct.supply.begin(), date(6, 1));
    EXPECT_EQ(b.m.units_due_on(date(6, 1), 4, 0, 0), 11);
    ct.supply.erase(ct.supply.begin());
    // The quoted lead time cut to 1 day: Wednesday lies past it.
    b.product(0, 0).qlt = 1;
    EXPECT_EQ(b.m.units_due_on(date(4, 1), 2, 0, 0), 0);
    b.product(0, 0).qlt = 3;

    // Thursday 5: both orders shipped from stock, Friday 6's delivery loaded;
    // the list still shows it on its supply day.
    ASSERT_TRUE(b.day_at(date(5, 1)));
    ASSERT_EQ(ct.deliveries_made, 1);
    EXPECT_EQ(b.m.units_due_on(date(5, 1), 0, 0, 0), 0);
    EXPECT_EQ(b.m.units_due_on(date(6, 1), 1, 0, 0), 11);
    // A contract not active lists nothing.
    ct.status = CONTRACT_NOT_ACCEPTED;
    EXPECT_EQ(b.m.units_due_on(date(13, 1), 6, 0, 0), 0);
}

// A product's deliveries still to ship: each open order on its due day (late
// once it waited), each loaded line on the day it is due (late once it
// waited), and each contract line on each supply date after today not loaded.
TEST(MarketDueShipments, TheDeliveriesStillToShip)
{
    Bench b(two_lines_of_a1());
    ASSERT_TRUE(b.start());    // Monday 2 January
    b.order_now(0, 0, 4);
    b.order_now(0, 0, 3, 2);
    std::vector<DueDelivery> due = b.m.deliveries_due(0, 0);
    // 2 orders, then 13 Fridays x 2 lines.
    ASSERT_EQ(due.size(), 2u + 26u);
    EXPECT_EQ(texts(due)[0], "4/1/95 4");
    EXPECT_EQ(texts(due)[1], "4/1/95 3 late");
    EXPECT_EQ(texts(due)[2], "6/1/95 6 contract");
    EXPECT_EQ(texts(due)[3], "13/1/95 6 contract");
    EXPECT_EQ(texts(due)[15], "6/1/95 5 contract");
    EXPECT_EQ(units_on(due, date(6, 1)), 11);
    EXPECT_EQ(units_on(due, date(31, 3)), 11);
    EXPECT_EQ(b.m.deliveries_due(1, 0).size(), 13u);
    EXPECT_TRUE(b.m.deliveries_due(0, 1).empty());
    // A supply date of today's not loaded is not among them.
    CustomerContract& ct = b.m.customers[0].contracts[0];
    ct.supply.insert(ct.supply.begin(), date(2, 1));
    EXPECT_EQ(b.m.deliveries_due(0, 0).size(), 2u + 26u);
    ct.supply.erase(ct.supply.begin());

    // Thursday 5: the orders shipped; Friday 6's delivery loaded, due Monday 9,
    // and no more among the supply dates.
    ASSERT_TRUE(b.day_at(date(5, 1)));
    due = b.m.deliveries_due(0, 0);
    ASSERT_EQ(due.size(), 2u + 24u);
    EXPECT_EQ(texts(due)[0], "9/1/95 6 contract");
    EXPECT_EQ(texts(due)[1], "9/1/95 5 contract");
    EXPECT_EQ(units_on(due, date(6, 1)), 0);
    EXPECT_EQ(units_on(due, date(13, 1)), 11);

    // Monday 9 without stock: the delivery waits, late; and the day's list
    // takes its units.
    b.stock(0, 0, 0);
    ASSERT_TRUE(b.day_at(date(9, 1)));
    due = b.m.deliveries_due(0, 0);
    ASSERT_GE(due.size(), 2u);
    EXPECT_EQ(texts(due)[0], "9/1/95 6 contract late");
    EXPECT_EQ(texts(due)[1], "9/1/95 5 contract late");
    EXPECT_EQ(b.m.units_due_on(date(9, 1), 0, 0, 0), 11);
}

// A held contract's units over the forecast's working days: its lines of the
// product times its supply dates from now to the last of the days.
TEST(MarketDueShipments, AHeldContractsUnitsOverTheDays)
{
    Bench b(two_lines_of_a1());
    ASSERT_TRUE(b.start());   // Monday 2 January, 08:00
    CustomerContract& ct = b.m.customers[0].contracts[0];
    // Active: not a held one.
    EXPECT_EQ(b.m.held_contract_units(ct.number, 10, 0, 0), 0);
    ct.status = CONTRACT_NOT_ACCEPTED;
    const struct {
        int days, family;
        long units;
    } cases[] = {
        {4, 0, 0},     // Monday to Thursday: no Friday
        {5, 0, 11},    // to Friday 6: A1's 6 + 5
        {9, 0, 11},    // to Thursday 12
        {10, 0, 22},   // to Friday 13: two Fridays x 11
        {10, 1, 14},   // B1: two Fridays x 7
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.days) + " days, family " + std::to_string(c.family));
        EXPECT_EQ(b.m.held_contract_units(ct.number, c.days, c.family, 0), c.units);
    }
    EXPECT_EQ(b.m.held_contract_units(static_cast<uint16_t>(ct.number + 100), 10, 0, 0), 0);
}
