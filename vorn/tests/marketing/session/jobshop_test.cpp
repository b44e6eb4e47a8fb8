// Job-shop mode over the sample: every order carries a factor on its price,
// passes the acceptance window or not, and is made as its own work order.
#include "sample_session.h"
#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

using namespace sample_session;

namespace {

std::string sample_with_jobshop(const std::string& record)
{
    std::ifstream in(sample, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    const size_t end = text.find("[END OF FILE]");
    if (end == std::string::npos)
        throw std::logic_error("the sample has no end mark");
    return text.insert(end, "[JOBSHOP]\n" + record + "\n$\n");
}

struct JobShopRun {
    TempDir dir;
    SessionDriver d;
    std::vector<std::string> boxes;
};

// The sample with the job-shop section, which makes the run a job shop;
// without a record, the sample as it is.
bool start_jobshop(JobShopRun& run, const std::string& record, int32_t seed)
{
    const std::string path = run.dir / "js.vnb";
    std::ofstream(path, std::ios::binary) << (record.empty() ? sample_text() : sample_with_jobshop(record));
    DriverOptions o = market_options(seed);
    const DepartmentFactory inner = o.factory;
    o.factory = [inner, &run](CVornView& view) {
        Departments d = inner(view);
        dynamic_cast<MarketingDepartment&>(*d.marketing).message_hook =
            [&run](std::string_view text, std::string_view caption) {
                run.boxes.push_back(std::string(caption) + "|" + std::string(text));
            };
        return d;
    };
    return run.d.start(path, o);
}

int count_of(const std::vector<std::string>& v, const std::string& s)
{
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

void expect_firm_is_open_and_loaded(const CMarketingWnd& m, const std::string& when)
{
    for (int p = 0; p < m.product_count(0); ++p) {
        int open = 0, loaded = 0;
        for (const OpenOrder& o : m.open_orders)
            if (o.family == 0 && o.product == p)
                open += o.units;
        for (const LoadedContract& l : m.loaded)
            for (int i = 0; i < l.item_count; ++i)
                if (l.lines[static_cast<size_t>(i)].family == 0 && l.lines[static_cast<size_t>(i)].product == p)
                    loaded += l.lines[static_cast<size_t>(i)].quantity;
        const MarketProduct& pr = m.product(0, p);
        ASSERT_GE(pr.firm_orders, 0) << when;
        ASSERT_EQ(pr.firm_orders, open + loaded) << when;
        ASSERT_EQ(pr.backlog, open) << when;
    }
}

} // namespace

// A fixed factor of 100: acceptance is on and takes every order at the full
// price; each order is its own work order; the accept-orders policy is not
// available.
TEST(JobShop, AFixedFactorAcceptsEveryOrderAtItsPriceAndMakesEach)
{
    JobShopRun run;
    ASSERT_TRUE(start_jobshop(run, "^1^100^@", 2));
    CMarketingWnd& m = marketing_of(run.d).engine();
    EXPECT_EQ(m.link_mode(), LINK_MAKE_TO_ORDER);
    EXPECT_EQ(m.js_accept_on, 1);
    int days_with_orders = 0;
    for (int day = 0; day < 25; ++day) {
        ASSERT_EQ(m.js_orders.size(), m.js_factors.size());
        if (!m.js_orders.empty())
            ++days_with_orders;
        for (size_t i = 0; i < m.js_orders.size(); ++i) {
            EXPECT_EQ(m.js_factors[i], 20100);
            const OpenOrder& o = m.js_orders[i];
            EXPECT_EQ(o.price, m.product(o.family, o.product).price);
            EXPECT_GT(o.units, 0);
        }
        expect_firm_is_open_and_loaded(m, "day " + std::to_string(day));
        if (HasFatalFailure())
            return;
        run.d.runTicks(480);
    }
    EXPECT_GT(days_with_orders, 20);
    // Every order accepted: the open-orders window is never asked for.
    EXPECT_EQ(count_of(run.boxes, "js_dlg_open_orders|Not implemented yet"), 0);
    // What was ordered shipped, through work orders of its own.
    EXPECT_GT(m.product(0, 0).shipped_run, m.product(0, 0).initial_inventory);
    m.accept_orders_policy();
    EXPECT_EQ(run.boxes.back(), "Accept orders|     Not available    ");
}

// Factors drawn from the table: no acceptance, the open-orders placeholder,
// and each order's price is its material cost plus the factor's share of
// the margin.
TEST(JobShop, DrawnFactorsPriceTheOrdersOverTheirMaterialCost)
{
    JobShopRun run;
    ASSERT_TRUE(start_jobshop(run, "^1^0^@", 2));
    CMarketingWnd& m = marketing_of(run.d).engine();
    EXPECT_EQ(m.js_accept_on, 0);
    const std::set<int> table = {90, 95, 100, 105, 110};
    std::set<int> seen;
    for (int day = 0; day < 10; ++day) {
        for (size_t i = 0; i < m.js_orders.size(); ++i) {
            const int factor = m.js_factors[i];
            ASSERT_TRUE(table.count(factor)) << factor;
            seen.insert(factor);
            const OpenOrder& o = m.js_orders[i];
            const double cost = std::trunc(static_cast<double>(m.get_material_cost(o.family, o.product)));
            const double margin = std::trunc((m.product(o.family, o.product).price - cost) * factor / 100.0);
            EXPECT_EQ(o.price, static_cast<int32_t>(cost + margin));
        }
        expect_firm_is_open_and_loaded(m, "day " + std::to_string(day));
        if (HasFatalFailure())
            return;
        run.d.runTicks(480);
    }
    EXPECT_GT(seen.size(), 2u);
    EXPECT_GE(count_of(run.boxes, "js_dlg_open_orders|Not implemented yet"), 9);
    m.accept_orders_policy();
    EXPECT_EQ(run.boxes.back(), "js_dlg_accept_orders_policy|Not implemented yet");
}

// An order outside the acceptance window with the reject option gets factor
// 0: it stays out of the open orders and out of production; without the
// option it is pending, and its units are counted while the run is held.
TEST(JobShop, AnOrderOutsideTheWindowIsRejectedOrLeftPending)
{
    JobShopRun run;
    ASSERT_TRUE(start_jobshop(run, "^1^100^@", 2));
    CMarketingWnd& m = marketing_of(run.d).engine();
    m.js_any_factor = 0;
    m.js_factor_low = 50;
    m.js_factor_high = 99;
    m.js_reject = 1;
    const size_t open_before = m.open_orders.size();
    const size_t work_before = production_of(run.d).engine().prd_orders.size();
    run.d.runTicks(480);
    ASSERT_FALSE(m.js_orders.empty());
    for (uint16_t f : m.js_factors)
        EXPECT_EQ(f, 0);
    // Yesterday's orders shipped or wait; none came in today.
    EXPECT_LE(m.open_orders.size(), open_before);
    EXPECT_LE(production_of(run.d).engine().prd_orders.size(), work_before);
    EXPECT_EQ(m.product(0, 0).ordered_today, 0);

    m.js_reject = 0;
    run.d.runTicks(480);
    ASSERT_FALSE(m.js_orders.empty());
    EXPECT_EQ(m.js_pending, m.js_orders.size());
    int a1 = 0;
    for (const OpenOrder& o : m.js_orders)
        if (o.product == 0)
            a1 += o.units;
    // Pending orders are still made (their factor is not 0) and counted only in HOLD.
    EXPECT_EQ(m.product(0, 0).ordered_today, a1);
    EXPECT_EQ(m.get_jobshop_units(0, 0), 0);
    run.d.view().run_state = RUN_HOLD;
    EXPECT_EQ(m.get_jobshop_units(0, 0), a1);
    run.d.view().run_state = RUN_STOPPED;
}

// Job-shop value 1 of 0 makes every order one unit; the draws are the same
// as the ordinary day's (100 trials and one table draw an order), so the
// first day's orders come in the same number.
TEST(JobShop, ValueOneOfZeroMakesEveryOrderOneUnit)
{
    JobShopRun ordinary, single;
    ASSERT_TRUE(start_jobshop(ordinary, "", 7));
    ASSERT_EQ(ordinary.d.view().job_shop, 0) << "no job-shop section";
    ASSERT_TRUE(start_jobshop(single, "^0^100^@", 7));
    const CMarketingWnd& a = marketing_of(ordinary.d).engine();
    const CMarketingWnd& b = marketing_of(single.d).engine();
    ASSERT_FALSE(b.js_orders.empty());
    for (const OpenOrder& o : b.js_orders)
        EXPECT_EQ(o.units, 1);
    EXPECT_EQ(b.js_orders.size(), a.open_orders.size());
}

namespace {

// Production as Marketing reaches it, keeping each order Marketing places.
class OrderBook : public CountingProduction {
public:
    struct Order {
        int16_t family, product, units, type, kind;
        int32_t lead;
        int32_t factor;
        bool operator==(const Order&) const = default;
    };
    std::vector<Order> orders;
    void add_order(int16_t f, int16_t p, int16_t q, int16_t type, int16_t kind, int32_t lead, int32_t a,
                   int32_t b) override
    {
        orders.push_back({f, p, q, type, kind, lead, a});
        CountingProduction::add_order(f, p, q, type, kind, lead, a, b);
    }
};

} // namespace

// A scenario with a job-shop section runs as a job shop without anything
// else set: made to order, and a year long every day's customer orders are
// job-shop orders, each passed to Production as its own order. The sample's
// order sizes are drawn from a table of the single value 10 here, so every
// order is exactly its product's order size: A1 (order size 2, quoted lead
// time 3 days, price $80) is ordered 2 at a time, A2 (1, 5 days, $120) 1 at
// a time, and A3, introduced on 3 April (1, 4 days, $150), 1 at a time. Each order goes to Production as a stock order (type 0) for
// finished units (kind 2) with the product's quoted lead time and the fixed
// factor 100, and is priced at the full price (material cost + the whole
// margin). An order is drawn in each of 100 trials a day whose draw falls
// below the annual orders / 260 / 100 x 32767: A1's 2600 a year come to 10
// orders a day, A2's and A3's 520 to 2, give or take the draws (the year's
// demand moves these figures from there). The books agree every
// day and what was ordered ships.
TEST(JobShop, AScenarioWithTheSectionRunsAYearAsAJobShop)
{
    TempDir dir;
    const std::string path = dir / "js.vnb";
    std::string text = sample_with_jobshop("^1^100^@");
    const std::string table = "^OPEN_ORDER_UNITS^5^@\n^3277^9830^22938^29491^32767^@\n^5^8^10^12^15^@";
    const size_t at = text.find(table);
    ASSERT_NE(at, std::string::npos) << "the sample's order-size table";
    text.replace(at, table.size(), "^OPEN_ORDER_UNITS^1^@\n^32767^@\n^10^@");
    std::ofstream(path, std::ios::binary) << text;
    auto book = std::make_shared<OrderBook>();
    SessionDriver d;
    ASSERT_TRUE(d.start(path, counted_options(5, std::static_pointer_cast<CountingProduction>(book))));
    EXPECT_EQ(d.view().job_shop, 1);
    CMarketingWnd& m = marketing_of(d).engine();
    EXPECT_EQ(m.link_mode(), LINK_MAKE_TO_ORDER);
    EXPECT_EQ(m.js_value1, 1);
    EXPECT_EQ(m.js_fixed_factor, 100);
    EXPECT_EQ(m.js_accept_on, 1);
    struct Expected {
        OrderBook::Order order;
        int16_t price;
        float annual;   // orders a year when the product comes to the market
    };
    const Expected each[3] = {{{0, 0, 2, 0, 2, 3, 100}, 80, 2600},
                              {{0, 1, 1, 0, 2, 5, 100}, 120, 520},
                              {{0, 2, 1, 0, 2, 4, 100}, 150, 520}};
    SimDateTime first_day[3] = {};
    int days = 0;
    int orders[3] = {0, 0, 0};
    int market_days[3] = {0, 0, 0};
    double expected_orders[3] = {0, 0, 0};
    size_t seen = 0;
    const SimDateTime start = d.view().clock.current;
    auto check_day = [&] {
        const std::vector<OrderBook::Order> placed(book->orders.begin() + static_cast<std::ptrdiff_t>(seen), book->orders.end());
        seen = book->orders.size();
        int today[3] = {0, 0, 0};
        for (const OrderBook::Order& o : placed) {
            ASSERT_TRUE(o.product >= 0 && o.product < 3) << "day " << days;
            ASSERT_EQ(o, each[o.product].order) << "day " << days;
            ++today[o.product];
        }
        for (int p = 0; p < 3; ++p) {
            if (p >= m.product_count(0)) {
                ASSERT_EQ(today[p], 0) << "day " << days << ": a product not yet on the market";
                continue;
            }
            // The day's orders are all the units Marketing took today, one order per order size.
            ASSERT_EQ(today[p] * each[p].order.units, m.product(0, p).ordered_today) << "day " << days << " product " << p;
            if (market_days[p]++ == 0) {
                first_day[p] = d.view().clock.current;
                ASSERT_FLOAT_EQ(m.product(0, p).annual_orders, each[p].annual) << "product " << p;
            }
            orders[p] += today[p];
            expected_orders[p] += m.product(0, p).annual_orders / 260.0;
        }
        for (const OpenOrder& o : m.open_orders)
            if (o.order_date.year == d.view().clock.current.year && o.order_date.month == d.view().clock.current.month &&
                o.order_date.day == d.view().clock.current.day) {
                ASSERT_TRUE(o.product >= 0 && o.product < 3);
                ASSERT_EQ(o.units, each[o.product].order.units) << "day " << days;
                ASSERT_EQ(o.price, each[o.product].price) << "day " << days;
                ASSERT_EQ(o.quoted_lead_time, each[o.product].order.lead) << "day " << days;
            }
        expect_books_agree(m, "day " + std::to_string(days));
    };
    check_day();
    while (d.view().clock.current.year == start.year) {
        d.runTicks(480);
        ++days;
        check_day();
        if (HasFatalFailure())
            return;
    }
    EXPECT_GE(days, 250);
    // 100 trials a day, each an order with the chance p = annual / 260 / 100: the year's count
    // lies within five standard deviations (sqrt of days x 100 x p x (1 - p)) of its mean.
    for (int p = 0; p < 3; ++p) {
        ASSERT_GT(market_days[p], 100) << p;
        const double chance = expected_orders[p] / market_days[p] / 100.0;
        const double spread = 5.0 * std::sqrt(market_days[p] * 100.0 * chance * (1.0 - chance));
        EXPECT_NEAR(orders[p], expected_orders[p], spread) << p;
        EXPECT_GT(orders[p], 0) << p;
    }
    // A1 and A2 from the first day, A3 from its introduction on Monday 3 April.
    EXPECT_EQ(compare_dates(first_day[0], start), DateOrder::Same) << "the same day";
    EXPECT_EQ(compare_dates(first_day[1], start), DateOrder::Same) << "the same day";
    EXPECT_EQ(first_day[2].month, 4);
    EXPECT_EQ(first_day[2].day, 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_GT(m.product(0, p).shipped_run, 0) << p;
}
