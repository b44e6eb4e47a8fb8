// Customer contracts: the offer draw, the numbers of a day's offers, the
// day's loading of deliveries, and a delivery shipped late.
#include "market_bench.h"
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace bench;

namespace {

// The day's 100 trials of each of the four products.
constexpr int TRIALS = 400;

ContractSpec offered_today(int quantity = 10)
{
    ContractSpec k;
    k.always_offer = 0;
    k.offer = "020195";
    k.items = {ItemSpec{0, 0, quantity, 0}};
    return k;
}

// One customer with a weekly contract of these lines, offered and accepted
// at the start: its Friday deliveries from 6 January.
MarketText weekly_contract(std::vector<ItemSpec> items)
{
    MarketText text;
    CustomerSpec c;
    ContractSpec k = offered_today();
    k.always_offer = 1;
    k.items = std::move(items);
    c.contracts = {k};
    text.customers = {c};
    return text;
}

} // namespace

// Whether a customer offers its contract on the offer date: the lateness it
// knows (its own weighted lateness once one of its contracts ran, else the
// Reputation pane's) above 1 means never, without a draw; otherwise the
// chance (1 - lateness) x probability x the demand ratio of the contract's
// products, drawn once unless it is certain. Not offered: ended for good.
TEST(MarketContracts, TheOfferDrawByLatenessProbabilityAndDemand)
{
    const struct {
        const char* name;
        float reputation;
        float own_lateness;   // the customer's six months, all alike
        bool sibling_ended;   // another of its contracts has run
        double probability;
        float demand_ratio;   // A1's yearly orders over the scenario's
        int first_draw;
        bool offered;
        int draws;
    } cases[] = {
        {"the pane above 1", 1.5f, 0, false, 1.0, 1, 0, false, 0},
        {"the pane at 1, the draw 0", 1.0f, 0, false, 1.0, 1, 0, true, 1},
        {"the pane at 1, the draw 1", 1.0f, 0, false, 1.0, 1, 1, false, 1},
        {"half a chance, on it", 0.0f, 0, false, 0.5, 1, 16383, true, 1},
        {"half a chance, past it", 0.0f, 0, false, 0.5, 1, 16384, false, 1},
        {"certain", 0.0f, 0, false, 1.0, 1, 32767, true, 0},
        {"demand doubled makes it certain", 0.0f, 0, false, 0.5, 2, 32767, true, 0},
        {"own lateness above 1", 0.0f, 1.5f, true, 1.0, 1, 0, false, 0},
        {"own lateness 0 while the pane is above 1", 1.5f, 0, true, 1.0, 1, 32767, true, 0},
        {"own lateness unused before a contract ran", 0.0f, 1.5f, false, 1.0, 1, 32767, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MarketText text;
        text.product(0, 0).annual = 1000;
        CustomerSpec cu;
        cu.probability = c.probability;
        cu.history.fill(c.own_lateness);
        ContractSpec earlier = offered_today();
        earlier.offer = "011295";   // not offered in these days
        cu.contracts = {offered_today(), earlier};
        text.customers = {cu};
        Bench b(text);
        b.host.reputation = c.reputation;
        b.product(0, 0).annual_orders = 1000 * c.demand_ratio;
        if (c.sibling_ended)
            b.m.customers[0].contracts[1].status = CONTRACT_ENDED;
        b.host.next = [n = 0, first = c.first_draw]() mutable { return n++ == 0 ? first : 32767; };
        ASSERT_TRUE(b.start());
        const CustomerContract& k = b.m.customers[0].contracts[0];
        EXPECT_EQ(b.host.rand_calls - TRIALS, c.draws);
        EXPECT_EQ(k.status, c.offered ? CONTRACT_ACTIVE : CONTRACT_ENDED);
        EXPECT_EQ(b.ui.offered.size(), c.offered ? 1u : 0u);
    }
}

// The contracts offered on one day are numbered in the order of their end
// dates (equal ones in table order), continuing the department's count; the
// dialog lists them in that order.
TEST(MarketContracts, ADaysOffersAreNumberedByTheirEndDates)
{
    MarketText text;
    CustomerSpec c1, c2;
    ContractSpec march = offered_today(), february = offered_today(), also_march = offered_today(),
                 later = offered_today();
    march.end = "310395";
    february.end = "280295";
    also_march.end = "310395";
    later.offer = "010295";
    later.start = "060295";
    later.end = "300695";
    c1.contracts = {march, february};
    c2.name = "C2";
    c2.contracts = {also_march, later};
    for (ContractSpec* k : {&c1.contracts[0], &c1.contracts[1], &c2.contracts[0], &c2.contracts[1]})
        k->always_offer = 1;
    text.customers = {c1, c2};
    Bench b(text);
    ASSERT_TRUE(b.start());
    ASSERT_EQ(b.ui.offered.size(), 1u);
    const std::vector<ContractRef>& list = b.ui.offered[0];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].customer, 0);
    EXPECT_EQ(list[0].contract, 1);   // February's
    EXPECT_EQ(list[1].customer, 0);
    EXPECT_EQ(list[1].contract, 0);
    EXPECT_EQ(list[2].customer, 1);
    EXPECT_EQ(list[2].contract, 0);
    EXPECT_EQ(b.m.customers[0].contracts[1].number, 1);
    EXPECT_EQ(b.m.customers[0].contracts[0].number, 2);
    EXPECT_EQ(b.m.customers[1].contracts[0].number, 3);
    ASSERT_TRUE(b.day_at(date(1, 2)));
    ASSERT_EQ(b.ui.offered.size(), 2u);
    EXPECT_EQ(b.m.customers[1].contracts[1].number, 4);
    EXPECT_EQ(b.m.contract_counter, 4);
}

// Deliveries are loaded once a day: a second daily pass on the same day
// loads none, though the next one lies within the horizon.
TEST(MarketContracts, ASecondPassOnTheSameDayLoadsNothing)
{
    MarketText text = weekly_contract({ItemSpec{}});
    text.product(0, 0).qlt = 11;   // the horizon reaches ten working days ahead
    Bench b(text);
    ASSERT_TRUE(b.start());
    const CustomerContract& ct = b.m.customers[0].contracts[0];
    // The first pass loads every Friday up to Monday 16 January.
    EXPECT_EQ(ct.deliveries_made, 2);
    ASSERT_TRUE(b.day_at(date(16, 1)));
    // Then one a day: Friday 20, while Friday 27 lies within the horizon too.
    EXPECT_EQ(ct.deliveries_made, 3);
    const size_t loaded = b.m.loaded.size();
    ASSERT_TRUE(b.m.daily_step(RESTART_NONE));
    EXPECT_EQ(ct.deliveries_made, 3);
    EXPECT_EQ(b.m.loaded.size(), loaded);
    ASSERT_TRUE(b.day());
    EXPECT_EQ(ct.deliveries_made, 4);
}

// The table of loaded deliveries holds 99 (its 100th row is the overflow):
// the day's first pass of the weekly contract loads Friday 6's and Friday
// 13's deliveries (its horizon reaches ten working days) into the last free
// rows. With one row left, Friday 13's waits with the box and nothing is
// lost: it is loaded on the first day that finds a row free again.
TEST(MarketContracts, TheLoadedDeliveriesFillTheirLastRowAndTheNextWaits)
{
    struct Case {
        size_t others;   // deliveries of no line already loaded, due long after
        uint16_t made;   // the contract's deliveries loaded on the first day
        size_t boxes;
    };
    const Case cases[] = {{97, 2, 0}, {98, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.others) + " rows taken");
        MarketText text = weekly_contract({ItemSpec{}});
        text.product(0, 0).qlt = 11;
        Bench b(text);
        LoadedContract other;
        other.due = other.supply = date(2, 1, 99);
        other.customer = 0;
        other.contract = 0;
        b.m.loaded.assign(c.others, other);
        ASSERT_TRUE(b.start());
        const CustomerContract& ct = b.m.customers[0].contracts[0];
        EXPECT_EQ(ct.deliveries_made, c.made);
        EXPECT_EQ(b.m.loaded.size(), static_cast<size_t>(MAX_LOADED_CONTRACTS - 1));
        EXPECT_EQ(b.ui.messages, std::vector<std::string>(c.boxes, "Error|Index Overflow MAX_LOADED_CONTRACTS"));
        if (c.made == 2)
            continue;
        // A row freed: the next day loads the delivery that waited.
        b.m.loaded.erase(b.m.loaded.begin());
        ASSERT_TRUE(b.day());
        EXPECT_EQ(ct.deliveries_made, 2);
        EXPECT_EQ(day_text(b.m.loaded.back().supply), "13/1/95");
        EXPECT_EQ(b.ui.messages.size(), c.boxes) << "no box while a row was free";
    }
}

// A delivery that waited for stock ships late: the customer's late value of
// the month takes days waited x the delivery's value, the product's lost
// sales value days waited x units x its price, and the units are not on
// time; the sale itself is booked and paid as any other.
TEST(MarketContracts, ADeliveryShippedLateCountsItsDaysWaited)
{
    Bench b(weekly_contract({ItemSpec{0, 0, 10, 10}}));   // at 90
    b.stock(0, 0, 0);
    ASSERT_TRUE(b.start());
    ASSERT_TRUE(b.day_at(date(5, 1)));   // Friday 6's delivery loaded, due Monday 9
    ASSERT_EQ(b.m.loaded.size(), 1u);
    EXPECT_EQ(day_text(b.m.loaded[0].due), "9/1/95");
    ASSERT_TRUE(b.day_at(date(9, 1)));
    ASSERT_TRUE(b.day_at(date(10, 1)));
    ASSERT_EQ(b.m.loaded.size(), 1u);
    EXPECT_EQ(b.m.loaded[0].days_waited, 2);
    b.m.update_product_stock(0, 0, 10, 0, -1);
    b.finance.posted.clear();
    ASSERT_TRUE(b.day());
    // Gone; the next Friday's is loaded in its place.
    ASSERT_EQ(b.m.loaded.size(), 1u);
    EXPECT_EQ(day_text(b.m.loaded[0].supply), "13/1/95");
    const Customer& cu = b.m.customers[0];
    const MarketProduct& a1 = b.product(0, 0);
    EXPECT_EQ(cu.contract_sales_month, 900u);
    EXPECT_EQ(cu.late_value_month, 2u * 900);
    EXPECT_EQ(a1.lost_sales_value, 2u * 10 * 100);
    EXPECT_EQ(b.m.lost_value_month, 2u * 10 * 100);
    EXPECT_EQ(a1.on_time_month, 0);
    EXPECT_EQ(a1.sold_contracts_month, 10);
    EXPECT_EQ(a1.revenue_month, 900u);
    EXPECT_EQ(a1.firm_orders, 10);
    EXPECT_EQ(a1.stock, 0);
    EXPECT_EQ(b.finance.posted, (std::vector<std::pair<int64_t, PostingKind>>{{900, PostingKind::Immediate}}));
    EXPECT_EQ(b.finance.receipts, 900);
}

// A delivery of four lines at the loaders' bounds (32,767 units of each product at 32,000)
// is worth 4 x 32,767 x 32,000 = $4,194,176,000, past 32 bits: the payment, the sales Finance
// books and Marketing's own sums carry it whole.
TEST(MarketContracts, AFourLineDeliveryAtTheBoundsIsPaidWhole)
{
    MarketText text = weekly_contract({ItemSpec{0, 0, 32767, 0}, ItemSpec{0, 1, 32767, 0}, ItemSpec{1, 0, 32767, 0},
                                       ItemSpec{1, 1, 32767, 0}});
    for (int f = 0; f < 2; ++f)
        for (int p = 0; p < 2; ++p) {
            text.product(f, p).price = 32000;
            text.product(f, p).stock = 32767;
            text.product(f, p).max_level = 32767;
        }
    Bench b(text);
    ASSERT_TRUE(b.start());
    for (int day = 0; day < 10 && b.finance.posted.empty(); ++day)
        ASSERT_TRUE(b.day());
    constexpr int64_t delivery = 4 * int64_t{32767} * 32000;
    static_assert(delivery == 4'194'176'000);
    EXPECT_EQ(b.finance.posted, (std::vector<std::pair<int64_t, PostingKind>>{{delivery, PostingKind::Immediate}}));
    EXPECT_EQ(b.finance.receipts, delivery);
    EXPECT_EQ(b.finance.sales, delivery);
    EXPECT_EQ(b.m.sales_value_month, delivery);
    EXPECT_EQ(b.m.sales_value_run, delivery);
    EXPECT_EQ(b.m.accumulated_sales(), delivery);
    EXPECT_EQ(b.m.customers[0].contract_sales_month, delivery);
    ASSERT_FALSE(b.m.sales_graph.daily.empty());
    EXPECT_EQ(b.m.sales_graph.daily.back(), delivery) << "the day's point on the sales graph";
    // Thirteen Fridays from 6 January to 31 March, one delivered.
    EXPECT_EQ(b.m.get_backlog_value(), 12 * delivery) << "the deliveries still to make";
    for (int f = 0; f < 2; ++f)
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(b.product(f, p).revenue_month, delivery / 4);
            EXPECT_EQ(b.product(f, p).stock, 0);
        }
}

// A delivery with two lines of A1, 6 and 5 units, needs 11 of the stock at
// once: with 8 in stock it waits (each line alone would fit), A1 is marked
// short for the day, and nothing leaves the stock; once 11 are in it ships
// whole and leaves 0, never below.
TEST(MarketContracts, TwoLinesOfOneProductWaitForTheirSumInStock)
{
    Bench b(weekly_contract({ItemSpec{0, 0, 6, 0}, ItemSpec{0, 0, 5, 0}}));
    b.stock(0, 0, 8);
    ASSERT_TRUE(b.start());
    ASSERT_TRUE(b.day_at(date(5, 1)));   // Friday 6's delivery loaded, due Monday 9
    ASSERT_EQ(b.m.loaded.size(), 1u);
    b.order_now(0, 0, 2);                 // a customer's 2, shippable from Friday 6
    ASSERT_TRUE(b.day_at(date(9, 1)));
    ASSERT_EQ(b.m.loaded.size(), 1u);
    EXPECT_EQ(b.m.loaded[0].days_waited, 1);
    EXPECT_EQ(b.product(0, 0).stock, 8);
    EXPECT_EQ(b.product(0, 0).sold_contracts_month, 0);
    EXPECT_EQ(b.open_units(0, 0), 2) << "the short delivery holds A1's open orders";
    // 3 more: 11, the delivery's sum.
    b.m.update_product_stock(0, 0, 3, 0, -1);
    ASSERT_TRUE(b.day());
    EXPECT_EQ(b.product(0, 0).stock, 0);
    EXPECT_EQ(b.product(0, 0).sold_contracts_month, 11);
    EXPECT_EQ(b.product(0, 0).revenue_month, 11u * 100);
    for (const LoadedContract& l : b.m.loaded)
        EXPECT_NE(day_text(l.supply), "6/1/95") << "the late delivery is gone";
}

// A contract of A1 (quoted lead time 11) and A2 (2), planned 3 days before:
// its deliveries are loaded as far as its longest lead time reaches, ten
// working days, so A2's supply days must reach as far, or A2's units of a
// delivery loaded a week ahead would fall outside its table, with an error box
// each time and the units never counted as due. A2's table holds them where
// they are due, and the shipment takes them out again.
TEST(MarketContracts, ALineOfAShorterLeadTimeHasItsUnitsInTheSupplyDays)
{
    MarketText text = weekly_contract({ItemSpec{0, 0, 10, 0}, ItemSpec{0, 1, 7, 0}});
    text.plan_by_qlt = 0;
    text.days_before = 3;
    text.product(0, 0).qlt = 11;
    text.product(0, 1).qlt = 2;
    Bench b(text);
    ASSERT_TRUE(b.start());
    const CustomerContract& ct = b.m.customers[0].contracts[0];
    // Monday 2 January: Friday 6's delivery (due Monday 9, five working days
    // on: slot 4) and Friday 13's (due Monday 16, ten on: slot 9).
    ASSERT_EQ(ct.deliveries_made, 2);
    EXPECT_TRUE(b.ui.messages.empty()) << b.ui.messages.front();
    const std::vector<int32_t>& a2 = b.product(0, 1).supply_days;
    ASSERT_GE(a2.size(), 10u);
    EXPECT_EQ(a2[4], 7);
    EXPECT_EQ(a2[9], 7);
    int due = 0;
    for (uint16_t units : a2)
        due += units;
    EXPECT_EQ(due, 14);
    EXPECT_EQ(b.product(0, 1).firm_orders, 14);
    // Through the first shipment, on Monday 9: one delivery of A2 left, ten days on.
    for (int day = 0; day < 5; ++day)
        ASSERT_TRUE(b.day());
    EXPECT_EQ(day_text(b.host.now), "9/1/95");
    EXPECT_TRUE(b.ui.messages.empty()) << b.ui.messages.front();
    due = 0;
    for (uint16_t units : b.product(0, 1).supply_days)
        due += units;
    EXPECT_EQ(b.product(0, 1).sold_contracts_month, 7);
    EXPECT_EQ(due, 7 * (static_cast<int>(ct.deliveries_made) - 1));
    EXPECT_EQ(b.product(0, 1).firm_orders, due);
}

// A weekly contract of Fridays offered on its start, Friday 6 January 1995,
// and ending on Friday 31 March: offered no earlier than it starts, its
// renewal is decided on its end date, when Friday 31's delivery is already
// loaded (two working days ahead, from Wednesday 29). Renewed, it ends a year
// later, on Sunday 31 March 1996 (the old end kept as its copy); its new
// supply list runs from the day after the old end: the Fridays from 7 April
// 1995 to 29 March 1996, 52 of them; its next decision falls on its new end,
// moved to a working day, Monday 1 April 1996. Friday 31's delivery stays the
// old period's: it is loaded and shipped once.
TEST(MarketContracts, ARenewedContractsSuppliesStartTheDayAfterItsOldEnd)
{
    MarketText text = weekly_contract({ItemSpec{0, 0, 10, 0}});
    ContractSpec& spec = text.customers[0].contracts[0];
    spec.offer = "060195";
    spec.start = "060195";
    spec.end = "310395";
    spec.always_renew = 1;
    text.product(0, 0).stock = 1000;
    Bench b(text);
    ASSERT_TRUE(b.start());
    const CustomerContract& ct = b.m.customers[0].contracts[0];
    while (b.host.now.month < 3 || b.host.now.day < 30)
        ASSERT_TRUE(b.day());
    ASSERT_EQ(ct.status, CONTRACT_ACTIVE);
    EXPECT_EQ(day_text(ct.decision_date), "31/3/95");
    ASSERT_EQ(day_text(ct.supply.back()), "31/3/95");
    ASSERT_EQ(ct.deliveries_made, ct.supply.size()) << "Friday 31's delivery is loaded before the decision";
    EXPECT_EQ(ct.renewed, 0);

    ASSERT_TRUE(b.day());   // Friday 31 March: the decision
    ASSERT_EQ(day_text(b.host.now), "31/3/95");
    EXPECT_EQ(ct.renewed, 1);
    EXPECT_EQ(ct.status, CONTRACT_ACTIVE);
    EXPECT_EQ(day_text(ct.end_copy), "31/3/95");
    EXPECT_EQ(day_text(ct.end_date), "31/3/96");
    EXPECT_EQ(day_text(ct.decision_date), "1/4/96");
    ASSERT_EQ(ct.supply.size(), 52u);
    EXPECT_EQ(day_text(ct.supply.front()), "7/4/95");
    EXPECT_EQ(day_text(ct.supply.back()), "29/3/96");

    // On to Tuesday 11 April: Friday 31's delivery shipped on Monday 3, Friday 7's on Monday 10.
    std::vector<std::string> shipped;   // "day value"
    int64_t sales = b.finance.sales;
    while (b.host.now.month < 4 || b.host.now.day < 11) {
        ASSERT_TRUE(b.day());
        if (b.finance.sales != sales)
            shipped.push_back(day_text(b.host.now) + " " + std::to_string(b.finance.sales - sales));
        sales = b.finance.sales;
    }
    EXPECT_EQ(shipped, (std::vector<std::string>{"3/4/95 1000", "10/4/95 1000"}));
}
