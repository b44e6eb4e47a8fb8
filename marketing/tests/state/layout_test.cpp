// The Marketing state file's layouts, each read from a small file made by
// hand field by field: a market of one family with one product and one
// customer whose one contract was accepted.
#include "../engine/market_bench.h"
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

using namespace bench;

namespace {

// Family A with its one product "1-One" (qlt 3, stock 50, levels 100/40/10, cost 20, price 100,
// order size 2) and customer C1 with one periodic contract of 10 A1 a week.
MarketText one_product_market()
{
    MarketText t;
    t.families.resize(1);
    t.families[0].products.resize(1);
    CustomerSpec c;
    c.contracts.push_back(ContractSpec{});
    t.customers.push_back(c);
    return t;
}

void put_date(RecordWriter& w, int16_t day, int16_t month, int16_t hour = 8)
{
    w.i16(95), w.i16(month), w.i16(day), w.i16(hour), w.i16(0);
}

// A new-product entry in use: not yet introduced, launched on the day given of January.
struct EntryInUse {
    int16_t launch_day;
    int32_t cost, yearly;
};

// The file of the market above in the layout of the given version id, the contract with
// `supply_dates` supply dates and, when given, the first new-product entry in use. Every figure is chosen apart from its neighbours and from the
// scenario's value, so that a field read from another place shows.
std::vector<uint8_t> handmade_mrk(std::string_view id, int supply_dates = 2, const EntryInUse* entry = nullptr)
{
    const auto since = [&](std::string_view first) { return id >= first; };
    RecordWriter w;
    // A sum of money: 64 bits from BG_1040 on, in the width given before it.
    const auto money = [&](int64_t v, bool signed32 = false) {
        if (since("BG_1040"))
            w.i64(v);
        else if (signed32)
            w.i32(static_cast<int32_t>(v));
        else
            w.u32(static_cast<uint32_t>(v));
    };
    // 1. One open order: 4 A1 at 98, ordered 3 January, due from 4 to 6 January, 1 day late.
    w.u16(1);
    put_date(w, 3, 1);
    put_date(w, 4, 1);
    put_date(w, 6, 1);
    w.i16(0), w.i16(0), w.i16(4), w.i16(98), w.i16(3), w.i16(1);

    // 2. Family A: one product.
    w.u16(1);
    w.u16(0);                                    // 1. id
    w.i8('1');                                   // 2. letter
    w.u16(0xAAAA), w.u16(0xBBBB);                // 3. reserved: dropped
    w.u16(7);                                    // 4. scenario value 4
    w.u16(4);                                    // 5. quoted lead time
    w.u16(110), w.u16(45), w.u16(12), w.u16(21); // 6. levels, material cost
    w.u16(105);                                  // 7. price
    w.f32(260.5f);                               // 8. annual orders
    for (uint16_t v : {3, 0, 0, 1, 0})           // 9. order size ... make-to-order red line
        w.u16(v);
    if (since("BG_1040"))                        //    firm orders ... ordered last month, 32 bits
        w.i32(13), w.i32(14), w.u32(15), w.u32(16), w.u32(17);
    else
        w.i16(13), w.i16(14), w.u16(15), w.u16(16), w.u16(17);
    const bool wide = since("BG_1040");         // 10-14: the units' 32 and 64 bits from BG_1040
    w.u16(2);                                    // 10. lots: 20 of 3 January, 25 of 4 January
    wide ? w.i32(20) : w.i16(20);
    put_date(w, 3, 1);
    wide ? w.i32(25) : w.i16(25);
    put_date(w, 4, 1);
    wide ? w.i32(45) : w.i16(45);                // 11. stock
    for (uint32_t v : {31, 32, 33})              // 12. stock at the year starts
        wide ? w.u32(v) : w.u16(static_cast<uint16_t>(v));
    wide ? (w.i64(2), w.i64(1)) : (w.u16(2), w.u16(1));   // 13. expired, the order-units carry
    w.f32(0.25f);
    // 14. units shipped (64 bits), sold this month ... last month, on time (64), this month,
    // the service percentage (16 bits in every file), sold this year and last (64).
    const char widths[] = "8444444842" "88";
    for (uint16_t v = 101; v <= 112; ++v) {
        const char width = wide ? widths[v - 101] : '2';
        width == '8' ? w.i64(v) : width == '4' ? w.u32(v) : w.u16(v);
    }
    w.f32(1.5f), w.f32(2.5f), w.f32(3.5f);       // 15. cost of sales, sales value, revenue
    // The sales since the start past 32 bits where the layout holds them.
    money(since("BG_1040") ? 5'000'000'201 : 201), money(202), money(203);
    for (int64_t v = 301; v <= 306; ++v)         // 16. order, contract and yearly sales
        money(v);
    w.f32(0.125f), w.f32(0.375f);                // 17. penalty ratios
    money(401), money(402), w.f32(0.0625f), w.f32(0.1875f);   // 18.
    w.u16(5);                                    // 19. red-line days, demand estimates
    for (uint16_t v = 501; v <= 504; ++v)
        w.u16(v);
    for (uint16_t v = 601; v <= 612; ++v)        // 20. estimate series
        w.u16(v);
    w.u16(21), w.u16(22);                        // 21. safety stock, red line time
    w.u16(0), w.u16(1), w.u16(23), w.u16(24), w.u16(25);   // 22.
    w.f32(2.25f), w.f32(1.75f), w.u16(1);        // 23. sold per day, promotion state
    for (int16_t v = 0; v < 20; ++v)             // 24. promotion percentages
        w.i16(static_cast<int16_t>(v - 10));
    w.i16(-30), w.u16(2), w.u16(99);             // 25. promotion cost, level, saved price
    for (int k = 0; k < 6; ++k)                  // 26. penalty series
        w.f32(static_cast<float>(k) / 8);
    for (int k = 0; k < 60; ++k)                 // 27. revenue ... throughput series
        w.f32(static_cast<float>(1000 + k));
    for (int k = 0; k < 6; ++k)                  // 28. red-line share series
        w.f32(static_cast<float>(k) / 16);
    for (int k = 0; k < 12; ++k)                 // 29. ordered-units series
        w.f32(static_cast<float>(2000 + k));
    w.u16(0), w.u16(0);                          // 30. no export line
    for (uint16_t v = 801; v <= 807; ++v)        // 32. plan
        w.u16(v);
    for (uint16_t v = 811; v <= 817; ++v)        // 33. forecast
        w.u16(v);
    w.u16(3);                                    // 34. supply days, 32 bits from BG_1040
    for (int32_t v : {5, 6, 7})
        since("BG_1040") ? w.i32(v) : w.u16(static_cast<uint16_t>(v));

    // 3. The customer.
    w.f32(0.5f), w.f32(0.75f);
    money(901), money(902), money(903);
    for (int k = 0; k < 6; ++k)
        w.f32(static_cast<float>(k) / 4);

    // 4. Its contract, accepted: number 42, offered 2 January, from 6 January, decided 3
    // January at 09:00, ending 31 March (its copy at 10:00, so that the two differ).
    w.u16(1);
    w.u16(0), w.u16(0);
    w.u16(42), w.u16(1);
    put_date(w, 2, 1);
    put_date(w, 6, 1);
    put_date(w, 3, 1, 9);
    if (since("BG_1022"))
        put_date(w, 31, 3, 10);
    put_date(w, 31, 3);
    w.u16(1);                                    // the item: 10 A1 at 95, 5% off, 3 ordered
    w.u16(0), w.u16(0), w.u16(10), w.i32(95), w.u16(5), w.u16(3), w.u16(0), w.u16(0);
    w.u16(1), w.u16(2), w.u16(3);
    w.u16(static_cast<uint16_t>(supply_dates));  // weekly from 6 January (working days)
    for (int k = 0; k < supply_dates; ++k) {
        const SimDateTime d = calendar().AddWorkDays(date(6, 1), 5 * k);
        w.i16(d.year), w.i16(d.month), w.i16(d.day), w.i16(8), w.i16(0);
    }
    for (uint16_t v : {1, 0, 1, 0, 0, 0, 10, 1, 0, 1})   // deliveries made ... decision made
        w.u16(v);
    w.u16(30), w.u16(0);                         // blanket days, pending

    w.u16(0);                                    // 5. no loaded deliveries
    w.u16(entry ? 1 : 0);                        // 6. the new products' four entries
    for (int e = 0; e < 4; ++e) {
        if (e == 0 && entry) {
            w.zeros(655);                        // the product's image
            put_date(w, entry->launch_day, 1);
            w.u16(0);                            // family A
            w.i32(entry->cost);
            w.u16(0), w.zeros(72), w.u16(0), w.zeros(128);   // neither pending nor due
            w.i16(-999), w.zeros(4);             // no product yet
            w.i32(entry->yearly);
            w.u16(0);                            // not introduced
            continue;
        }
        w.zeros(655 + 10 + 2 + 4 + 2 + 72 + 2 + 128);
        w.i16(-999);
        w.zeros(4 + 4 + 2);
    }

    // 7. Department fields.
    w.u16(1), w.u16(1), w.u16(0), w.u16(2);      // link modes, restart stage
    money(1001), money(1002), money(1003), money(1004);
    w.u16(7);                                    // sales spare
    w.i16(4);                                    // maximum wait
    w.u16(1);                                    // red-line check
    w.f32(0.9f);                                 // smoothing: dropped
    w.u16(6), w.u16(8), w.u16(1), w.u16(1), w.u16(43);   // planning days ... contract counter
    w.u16(2), w.u16(3), w.u16(1);                // day index, count, month count
    put_date(w, 2, 1);
    put_date(w, 3, 1);
    w.zeros(29 * 10);

    w.u16(0);                                    // 8. no export line
    for (int k = 0; k < 16; ++k)                 // 9. the month's cost of sales
        w.f32(0.5f + static_cast<float>(k));
    if (since("BG_1026")) {                      // 10. cancelled units, fixed demands, carries
        for (uint16_t k = 0; k < 16; ++k)
            w.u16(static_cast<uint16_t>(k + 1));
        for (int k = 0; k < 16; ++k)
            w.f32(static_cast<float>(100 + k));
        for (int k = 0; k < 16; ++k)
            w.f32(static_cast<float>(k) / 32);
    }
    if (since("BG_1020"))
        w.u16(1);                                // 11. contract planning merge
    w.u16(1);                                    // 12. make-to-order supply option
    if (since("BG_1029"))
        for (int32_t k = 0; k < 16; ++k)         // 13. today's revenue
            money(5000 + k, true);
    if (since("BG_1030")) {                      // 14. the daily-sales graph
        w.f64(10.0), w.f64(142.0), w.f64(2500.0);
        w.u16(3), money(100, true), money(200, true), money(300, true);
        w.u16(2), money(150, true), money(150, true);
    }
    return w.bytes();
}

// Read as the given version: whether the record was taken whole.
bool read_whole(Bench& b, std::string_view id, const std::vector<uint8_t>& bytes)
{
    b.host.version = std::string(id);
    RecordReader in(bytes.data(), bytes.size());
    return b.m.load_state(in) && !in.failed() && in.position() == bytes.size();
}

} // namespace

// Files of each layout, made by hand: every figure lands in its member, a block a version
// brought is read from files of that version on, and before it the scenario's value stays.
TEST(MarketingLayouts, HandMadeFilesOfEachLayoutLoad)
{
    // Each gate's own id and the one before it.
    for (const char* id : {"BG_1012", "BG_1018", "BG_1019", "BG_1020", "BG_1021", "BG_1022", "BG_1025", "BG_1026",
                           "BG_1028", "BG_1029", "BG_1030", "BG_1038", "BG_1039", "BG_1040"}) {
        SCOPED_TRACE(id);
        const std::string_view v = id;
        const std::vector<uint8_t> bytes = handmade_mrk(v);
        // The order 2 + 42; the family's count 2 and its product, items 1-34: 11 + 8 + 2 + 4 + 20 +
        // (2 + 2 x 12) + 2 + 6 + 8 + 24 + 24 + 24 + 8 + 16 + 10 + 24 + 4 + 10 + 10 + 40 + 6 + 24 + 240
        // + 24 + 48 + 4 + 14 + 14 + (2 + 3 x 2) = 663; the customer 44; the contract 2 + 4 + 4 + 4 x
        // 10 + 2 + 24 + 2 + 2 x 10 + 20 + 4 = 122; no loaded deliveries 2; the new products 2 + 4 x
        // 887; the department 8 + 16 + 2 + 2 + 2 + 4 + 10 + 6 + 31 x 10 = 360; no export 2; the
        // month's cost of sales 64; the supply option 2. BG_1020 brings 2, BG_1022 10, BG_1026 32
        // + 64 + 64, BG_1029 64, BG_1030 3 x 8 + 2 + 3 x 4 + 2 + 2 x 4, BG_1040 2 x 5 to the
        // product's firm orders ... ordered last month, 2 x 3 to its supply days, 2 x 2 to its
        // lots, 2 to its stock, 2 x 3 to the stock at the year starts, 6 x 2 to the expired units,
        // 6 x 4 + 2 x 7 to the units shipped ... sold last year (62), and 4 to each sum of money:
        // the product's 11, the customer's 3, the department's 4, today's revenue's 16 and the
        // sales graph's 5 days (4 x 39 = 156).
        const size_t base = 44 + 2 + 663 + 44 + 122 + 2 + 2 + 4 * 887 + 360 + 2 + 64 + 2;
        EXPECT_EQ(bytes.size(), base + (v >= "BG_1020" ? 2 : 0) + (v >= "BG_1022" ? 10 : 0) +
                                    (v >= "BG_1026" ? 160 : 0) + (v >= "BG_1029" ? 64 : 0) +
                                    (v >= "BG_1030" ? 48 : 0) + (v >= "BG_1040" ? 16 + 62 + 156 : 0));
        Bench b(one_product_market());
        const CMarketingWnd before = b.m;
        ASSERT_TRUE(read_whole(b, v, bytes));
        const CMarketingWnd& m = b.m;

        ASSERT_EQ(m.open_orders.size(), 1u);
        EXPECT_EQ(m.open_orders[0].due.day, 6);
        EXPECT_EQ(m.open_orders[0].units, 4);
        EXPECT_EQ(m.open_orders[0].price, 98);
        EXPECT_EQ(m.open_orders[0].days_late, 1);

        ASSERT_EQ(m.product_count(0), 1);
        const MarketProduct& p = m.product(0, 0);
        EXPECT_EQ(p.scenario_value4, 7);
        EXPECT_EQ(p.qlt, 4);
        EXPECT_EQ(p.max_level, 110);
        EXPECT_EQ(p.red_level, 12);
        EXPECT_EQ(p.material_cost, 21);
        EXPECT_EQ(p.price, 105);
        EXPECT_EQ(p.annual_orders, 260.5f);
        EXPECT_EQ(p.order_size, 3);
        EXPECT_EQ(p.red_status, 1);
        EXPECT_EQ(p.firm_orders, 13);
        EXPECT_EQ(p.backlog, 14);
        EXPECT_EQ(p.ordered_last_month, 17);
        ASSERT_EQ(p.lots.size(), 2u);
        EXPECT_EQ(p.lots[1].units, 25);
        EXPECT_EQ(p.lots[1].date.day, 4);
        EXPECT_EQ(p.stock, 45);
        EXPECT_EQ(p.stock_year_copy, 33);
        EXPECT_EQ(p.expired_last_year, 1);
        EXPECT_EQ(p.order_carry, 0.25f);
        EXPECT_EQ(p.shipped_run, 101);
        EXPECT_EQ(p.service_pct, 110);
        EXPECT_EQ(p.sold_last_year, 112);
        EXPECT_EQ(p.cost_of_sales_last_year, 3.5f);
        EXPECT_EQ(p.sales_value_run, v >= "BG_1040" ? 5'000'000'201u : 201u);
        EXPECT_EQ(p.revenue_last_month, 203u);
        EXPECT_EQ(p.order_sales_month, 301u);
        EXPECT_EQ(p.contract_sales_last, 304u);
        EXPECT_EQ(p.revenue_last_year, 306u);
        EXPECT_EQ(p.last_penalty, 0.375f);
        EXPECT_EQ(p.penalty_last_month, 402u);
        EXPECT_EQ(p.red_share_last_month, 0.1875f);
        EXPECT_EQ(p.red_days_month, 5);
        EXPECT_EQ(p.demand_estimate, 501u) << "16 bits before BG_1043";
        EXPECT_EQ(p.prev_demand_estimate, 502u);
        EXPECT_EQ(p.prev_expected_demand, 504);
        EXPECT_EQ(p.estimate_series[11], 612);
        EXPECT_EQ(p.safety_stock, 21);
        EXPECT_EQ(p.red_line_time, 22);
        EXPECT_EQ(p.contract_shortage, 1);
        EXPECT_EQ(p.lost_units_today, 25);
        EXPECT_EQ(p.order_sold_per_day_last_month, 1.75f);
        EXPECT_EQ(p.promotion_state, 1);
        EXPECT_EQ(p.promotion_pct[4][3], 9);
        EXPECT_EQ(p.promotion_cost, -30);
        EXPECT_EQ(p.promotion_level, 2);
        EXPECT_EQ(p.saved_price, 99);
        EXPECT_EQ(p.penalty_series[5], 5.0f / 8);
        EXPECT_EQ(p.revenue_series[0], 1000.0f);
        EXPECT_EQ(p.throughput_series[11], 1059.0f);
        EXPECT_EQ(p.red_share_series[1], 1.0f / 16);
        EXPECT_EQ(p.ordered_series[11], 2011.0f);
        EXPECT_EQ(p.plan[6], 807);
        EXPECT_EQ(p.forecast[0], 811);
        EXPECT_EQ(p.supply_days, (std::vector<int32_t>{5, 6, 7}));

        const Customer& c = m.customers[0];
        EXPECT_EQ(c.last_penalty, 0.75f);
        EXPECT_EQ(c.penalty_last_month, 903u);
        EXPECT_EQ(c.history[5], 1.25f);
        const CustomerContract& k = c.contracts[0];
        EXPECT_EQ(k.number, 42);
        EXPECT_EQ(k.status, CONTRACT_ACTIVE);
        EXPECT_EQ(k.decision_date.hour, 9);
        EXPECT_EQ(k.end_date.day, 31);
        EXPECT_EQ(k.items[0].unit_price, 95);
        EXPECT_EQ(k.items[0].ordered, 3);
        EXPECT_EQ(k.items[0].pending[2], 3);
        ASSERT_EQ(k.supply.size(), 2u);
        EXPECT_EQ(k.supply[1].day, 13);
        EXPECT_EQ(k.ordered_units, 10);
        EXPECT_EQ(k.decision_made, 1);
        EXPECT_EQ(k.blanket_days, 30);

        EXPECT_EQ(m.link_mode_, 1);
        EXPECT_EQ(m.restart_stage, RESTART_CONTRACT_LOST);
        EXPECT_EQ(m.lost_value_month, 1004u);
        EXPECT_EQ(m.max_wait, 4);
        EXPECT_EQ(m.smoothing, before.smoothing);
        EXPECT_EQ(m.dept_spare, 8);
        EXPECT_EQ(m.contract_counter, 43);
        EXPECT_EQ(m.month_count, 1);
        EXPECT_EQ(m.day_dates[1].day, 3);
        EXPECT_EQ(m.mto_supply_option, 1);

        // The blocks later versions brought, or what the scenario gave.
        EXPECT_EQ(k.end_copy.hour, v >= "BG_1022" ? 10 : before.customers[0].contracts[0].end_copy.hour);
        // The oldest files hold the month's cost of sales without it being taken.
        EXPECT_EQ(m.cost_of_sales_month[3][2], v >= "BG_1018" ? 14.5f : before.cost_of_sales_month[3][2]);
        EXPECT_EQ(m.cancelled_units_month[0][1], v >= "BG_1026" ? 2 : before.cancelled_units_month[0][1]);
        EXPECT_EQ(m.fixed_demand[1][0], v >= "BG_1026" ? 104.0f : before.fixed_demand[1][0]);
        EXPECT_EQ(m.fixed_carry[3][3], v >= "BG_1026" ? 15.0f / 32 : before.fixed_carry[3][3]);
        EXPECT_EQ(m.plan_merge, v >= "BG_1020" ? 1 : before.plan_merge);
        EXPECT_EQ(m.revenue_today[2][1], v >= "BG_1029" ? 5009 : before.revenue_today[2][1]);
        if (v >= "BG_1030") {
            EXPECT_EQ(m.sales_graph.x_max, 142.0);
            EXPECT_EQ(m.sales_graph.y_max, 2500.0);
            EXPECT_EQ(m.sales_graph.daily, (std::vector<int64_t>{100, 200, 300}));
            EXPECT_EQ(m.sales_graph.averages, (std::vector<int64_t>{150, 150}));
        } else {
            EXPECT_EQ(m.sales_graph.x_max, before.sales_graph.x_max);
            EXPECT_EQ(m.sales_graph.daily, before.sales_graph.daily);
        }

        // The file is not one of another layout.
        Bench other(one_product_market());
        EXPECT_FALSE(read_whole(other, v >= "BG_1030" ? "BG_1029" : "BG_1030", bytes));
    }
}

// A contract's supply list holds at most 68 dates: a file with 68 loads, one with 69 and one
// cut a byte short are refused.
TEST(MarketingLayouts, DamagedHandMadeFilesAreRefused)
{
    struct Case {
        const char* what;
        int supply_dates;
        size_t cut;
        bool loads;
    };
    const Case cases[] = {
        {"a full supply list", 68, 0, true},
        {"a supply list past its table", 69, 0, false},
        {"a byte short", 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = handmade_mrk("BG_1030", c.supply_dates);
        bytes.resize(bytes.size() - c.cut);
        Bench b(one_product_market());
        EXPECT_EQ(read_whole(b, "BG_1030", bytes), c.loads);
        if (c.loads) {
            EXPECT_EQ(b.m.customers[0].contracts[0].supply.size(), 68u);
        }
    }
}

// A new-product entry takes back the launch date the user may have moved, but its cost and its
// yearly demand are the scenario's: a file's cost of -2,000,000,000 would have paid the company
// two billion when the product came in.
TEST(MarketingLayouts, ANewProductEntryKeepsTheScenariosCostAndDemand)
{
    MarketText text = one_product_market();
    text.new_products.push_back(NewProductSpec{});   // "3-Gamma" of family A on 3 January, 20000, 520 a year
    const EntryInUse entry{10, -2000000000, 9999};
    const std::vector<uint8_t> bytes = handmade_mrk("BG_1038", 2, &entry);
    Bench b(text);
    ASSERT_TRUE(read_whole(b, "BG_1038", bytes));
    const NewProductEntry& e = b.m.new_products[0];
    EXPECT_EQ(e.date.day, 10);
    EXPECT_EQ(e.cost, 20000);
    EXPECT_EQ(e.yearly, 520);
    EXPECT_EQ(e.introduced, 0);
    EXPECT_EQ(e.index, NOT_INTRODUCED);
    // On its launch day the user accepts it and the scenario's cost is paid.
    ASSERT_TRUE(b.day_at(date(10, 1)));
    EXPECT_EQ(b.m.product_count(0), 2);
    EXPECT_EQ(b.finance.marketing, 20000);
}

namespace {

int64_t open_units_of(const CMarketingWnd& m)
{
    int64_t n = 0;
    for (const OpenOrder& o : m.open_orders)
        n += o.units;
    return n;
}

int64_t lots_sum(const MarketProduct& p)
{
    int64_t n = 0;
    for (const InventoryLot& l : p.lots)
        n += l.units;
    return n;
}

} // namespace

// Finished goods and the units sold past 16 bits: 40 arrivals of 65,535 units (a transport's
// most) in one week, then four working days of January with four fixed orders of 30,000 units a day.
// Units made = units in stock + units shipped, the stock is its lots' sum, each counter is the
// units that left the open orders, and a save read back is the same state and the same bytes.
TEST(MarketingLayouts, StockAndSalesPastSixteenBitsAreKeptWholeThroughASave)
{
    MarketText text;
    text.product(0, 0).qlt = 0;
    text.product(0, 0).order_size = 30000;
    // A drawn order is the order size: within an order's 16 bits.
    text.order_units_table = "^1^@\n^32767^@\n^10^@";
    text.fixed_demands = {4 * 260, 0, 0, 0};   // four orders a day
    Bench b(text);
    ASSERT_TRUE(b.start());
    MarketProduct& p = b.product(0, 0);
    int64_t made = p.stock;
    for (int i = 0; i < 40; ++i) {
        b.m.update_product_stock(0, 0, 65535, 0, -1);
        made += 65535;
    }
    ASSERT_EQ(made, 50 + 2621400);
    EXPECT_EQ(p.stock, made);
    ASSERT_EQ(p.lots.size(), 1u);
    EXPECT_EQ(p.lots[0].units, made);

    int64_t shipped = 0;
    for (int day = 1; day <= 4; ++day) {
        SCOPED_TRACE(day);
        const int64_t open_before = open_units_of(b.m);
        ASSERT_TRUE(b.day());
        ASSERT_EQ(b.host.now.month, 1);
        shipped += open_before + 4 * 30000 - open_units_of(b.m);
    }
    ASSERT_GE(shipped, 3 * 4 * 30000) << "three days of four orders shipped, past 65,535 in the month";
    EXPECT_EQ(p.stock, made - shipped);
    EXPECT_EQ(lots_sum(p), p.stock);
    for (int64_t counter : {p.shipped_run, p.on_time_run, p.sold_year, int64_t{p.sold_month},
                            int64_t{p.sold_orders_month}, int64_t{p.on_time_month}})
        EXPECT_EQ(counter, shipped);
    EXPECT_EQ(p.sold_contracts_month, 0u);

    b.host.version = std::string(BG_1040.text());
    RecordWriter first;
    b.m.save_state(first);
    Bench again(text);
    ASSERT_TRUE(again.start());
    again.host.now = b.host.now;
    ASSERT_TRUE(read_whole(again, BG_1040.text(), first.bytes()));
    const MarketProduct& q = again.product(0, 0);
    EXPECT_EQ(q.stock, made - shipped);
    EXPECT_EQ(lots_sum(q), q.stock);
    EXPECT_EQ(q.shipped_run, shipped);
    EXPECT_EQ(q.sold_month, static_cast<uint32_t>(shipped));
    EXPECT_EQ(q.sold_year, shipped);
    RecordWriter second;
    again.m.save_state(second);
    EXPECT_TRUE(first.bytes() == second.bytes());
}

// Four orders of 30,000 a day that the stock cannot cover, the lead time 0 in make to stock:
// all 120,000 units are refused, past 16 bits, counted whole and kept whole through a save.
TEST(MarketingLayouts, ADaysRefusedUnitsPastSixteenBitsAreKeptWholeThroughASave)
{
    MarketText text;
    text.product(0, 0).qlt = 0;
    text.product(0, 0).order_size = 30000;
    text.order_units_table = "^1^@\n^32767^@\n^10^@";
    text.fixed_demands = {4 * 260, 0, 0, 0};
    Bench b(text);
    ASSERT_TRUE(b.start());
    ASSERT_TRUE(b.day());
    const MarketProduct& p = b.product(0, 0);
    ASSERT_LT(p.stock, 30000);
    EXPECT_EQ(p.rejected_today, 120000u);
    EXPECT_EQ(p.ordered_today, 0u);

    b.host.version = std::string(BG_1042.text());
    RecordWriter first;
    b.m.save_state(first);
    Bench again(text);
    ASSERT_TRUE(again.start());
    again.host.now = b.host.now;
    ASSERT_TRUE(read_whole(again, BG_1042.text(), first.bytes()));
    EXPECT_EQ(again.product(0, 0).rejected_today, 120000u);
    RecordWriter second;
    again.m.save_state(second);
    EXPECT_TRUE(first.bytes() == second.bytes());
}

// A product introduced in the run takes Production's cost of one unit's materials: at 2^35
// dollars (far past 16 bits) it is kept whole and saved and read back whole.
TEST(MarketingLayouts, ANewProductsMaterialCostPastSixteenBitsIsKeptWholeThroughASave)
{
    MarketText text;
    NewProductSpec gamma;
    gamma.date = "020195";
    text.new_products = {gamma};
    constexpr int64_t cost = int64_t{1} << 35;
    Bench b(text);
    b.production.material_cost[0][2] = static_cast<float>(cost);
    ASSERT_TRUE(b.start());
    ASSERT_EQ(b.m.product_count(0), 3);
    EXPECT_EQ(b.product(0, 2).material_cost, cost);

    b.host.version = std::string(BG_1042.text());
    RecordWriter first;
    b.m.save_state(first);
    Bench again(text);
    again.production.material_cost[0][2] = static_cast<float>(cost);
    ASSERT_TRUE(again.start());
    again.host.now = b.host.now;
    ASSERT_TRUE(read_whole(again, BG_1042.text(), first.bytes()));
    EXPECT_EQ(again.product(0, 2).material_cost, cost);
    RecordWriter second;
    again.m.save_state(second);
    EXPECT_TRUE(first.bytes() == second.bytes());
}

// A job-shop order's price past 16 bits (32,000 at 110 %) and a demand estimate past them
// (100 orders a day of 32,766 units) are kept whole through a save of this layout. A file of
// the layout before keeps them in 16 bits: 2 bytes fewer an open order and 4 a product (and a
// product's expected demand in 16 bits against 64, its plan and forecast in 32: 12 + 56 more),
// and its figures read back as they were.
TEST(MarketingLayouts, AnOrdersPriceAndTheDemandEstimatesPastSixteenBitsAreKeptWholeThroughASave)
{
    const MarketText text = one_product_market();
    const auto saved = [&](std::string_view id, int32_t price, uint32_t estimate) {
        Bench b(text);
        EXPECT_TRUE(b.start());
        b.order_now(0, 0, 4);
        b.m.open_orders.back().price = price;
        b.product(0, 0).demand_estimate = estimate;
        b.product(0, 0).prev_demand_estimate = estimate + 1;
        b.host.version = std::string(id);
        RecordWriter w;
        b.m.save_state(w);
        return w.bytes();
    };
    const auto read = [&](std::string_view id, const std::vector<uint8_t>& bytes, int32_t price, uint32_t estimate) {
        SCOPED_TRACE(id);
        Bench again(text);
        ASSERT_TRUE(again.start());
        ASSERT_TRUE(read_whole(again, id, bytes));
        ASSERT_EQ(again.m.open_orders.size(), 1u);
        EXPECT_EQ(again.m.open_orders[0].price, price);
        EXPECT_EQ(again.product(0, 0).demand_estimate, estimate);
        EXPECT_EQ(again.product(0, 0).prev_demand_estimate, estimate + 1);
        RecordWriter w;
        again.m.save_state(w);
        EXPECT_TRUE(w.bytes() == bytes) << "saved again, the same bytes";
    };
    const std::vector<uint8_t> wide = saved(BG_1043.text(), 35200, 3276600);
    read(BG_1043.text(), wide, 35200, 3276600);
    const std::vector<uint8_t> older = saved("BG_1042", 98, 501);
    EXPECT_EQ(wide.size(), older.size() + 2 + 2 * 2 + 2 * 6 + 2 * 7 * 4);
    read("BG_1042", older, 98, 501);
}
