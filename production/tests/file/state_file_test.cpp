// The whole Production state file: the settings around the plant part, their version gates and refusals.
#include "support/sim.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string_view>

namespace {

constexpr size_t HEAD = 56;   // marker and settings up to the second plan date

void set_settings(CProductionWnd& p)
{
    p.release_policy = RELEASE_DBR_CONSTRAINT;
    p.display_frequency = 2;
    p.red_level_policy = 3;
    p.selection[0] = 1;
    p.selection[1] = NONE16;
    p.selection[2] = 1;
    p.wo_planning_mode = 1;
    p.wo_planning_parameter = 6;
    p.wo_planning_countdown = 6;
    p.forecast_horizon_days = 14;
    p.forecast_range_months = 2;
    p.week_of_month = 3;
    p.plan_date_1 = SimDateTime{99, 3, 1, 8, 0};
    p.plan_date_2 = SimDateTime{99, 2, 1, 8, 0};
    p.mrp_lead_time_minutes = 960;
    p.mrp_option = 1;
    p.route_option = 1;
    p.mrp_setting = 4;
    p.constraint_machine = 0;
    p.shipping_buffer_hours = 12;
    p.constraint_buffer_hours = 20;
    p.assembly_buffer_hours = 6;
    p.min_wo_demand = 3;
    p.min_wo_quantity = 7;
    p.utilization_factor = 0.5f;
    p.utilization_average.add_float(0.25f);
    p.batch_size = 25;
    p.merge_order_types = 1;
    p.product_priority_on = 1;
    p.extra_shift_start = SimDateTime{99, 3, 2, 8, 0};
    p.extra_shift_end = SimDateTime{99, 3, 5, 16, 0};
    p.extra_shift_days = 2;
    p.contract_factor = 1.5f;
    p.red_line_hours = 4;
}

} // namespace

TEST(StateFile, LayoutAndRoundTrip)
{
    Sim s;
    std::vector<uint8_t> bytes = s.prod.save_state_bytes();
    // No orders: the first plant marker after the settings, the count and the MRP settings.
    uint32_t marker = 0;
    std::memcpy(&marker, bytes.data() + 64, 4);
    EXPECT_EQ(marker, PRODUCTION_MARKER);
    std::memcpy(&marker, bytes.data(), 4);
    EXPECT_EQ(marker, PRODUCTION_MARKER);
    EXPECT_EQ(bytes.size(), HEAD + s.prod.save_plant().size() + 62);

    set_settings(s.prod);
    s.order_a1(12);
    s.prod.daily_step(RESTART_NONE);
    s.prod.add_order(0, 0, 3, ORDER_STOCK, KIND_PRODUCT, 4);   // a free order: index 65535
    s.run(100);
    bytes = s.prod.save_state_bytes();
    Sim fresh;
    std::string error;
    size_t used = 0;
    ASSERT_TRUE(fresh.prod.load_state_bytes(bytes, error, &used)) << error;
    EXPECT_EQ(used, bytes.size());
    EXPECT_EQ(fresh.prod.save_state_bytes(), bytes);
    EXPECT_EQ(fresh.prod.release_policy, RELEASE_DBR_CONSTRAINT);
    EXPECT_EQ(fresh.prod.wo_planning_countdown, 6);
    EXPECT_EQ(fresh.prod.extra_shift_end.hour, 16);
    EXPECT_FLOAT_EQ(fresh.prod.contract_factor, 1.5f);
    EXPECT_EQ(fresh.prod.batch_size, 25);
    EXPECT_EQ(fresh.prod.routing_option, 1) << "the scenario's value stays";
}

// A unit's minutes left of one part reach 42,948,362 (a job's time of 65,535 minutes at
// 65,535 percent): the file keeps them whole and reopens them; one more is refused.
TEST(StateFile, AUnitsLongestPartTimeComesBackWhole)
{
    Sim s;
    s.host.version = BG_1043.text();   // a file of this layout, as every save writes
    s.order_a1(12);
    s.prod.daily_step(RESTART_NONE);
    RMachineUnit* busy = nullptr;
    for (int i = 0; i < 2000 && !busy; ++i) {
        s.run(1);
        for (auto& m : s.prod.Machines)
            for (auto& u : m->Units)
                if (!busy && u->state == UNIT_PROD)
                    busy = u.get();
    }
    ASSERT_NE(busy, nullptr) << "a unit at work";
    for (const uint32_t left : {MAX_PROCESS_MINUTES, MAX_PROCESS_MINUTES + 1}) {
        SCOPED_TRACE(left);
        busy->minutes_left = left;
        const std::vector<uint8_t> bytes = s.prod.save_state_bytes();
        Sim fresh;
        fresh.host.version = BG_1043.text();
        std::string error;
        size_t used = 0;
        const bool loaded = fresh.prod.load_state_bytes(bytes, error, &used);
        EXPECT_EQ(loaded, left == MAX_PROCESS_MINUTES) << error;
        if (!loaded)
            continue;
        EXPECT_EQ(fresh.prod.save_state_bytes(), bytes);
        uint32_t found = 0;
        for (auto& m : fresh.prod.Machines)
            for (auto& u : m->Units)
                if (u->state == UNIT_PROD)
                    found = std::max(found, u->minutes_left);
        EXPECT_EQ(found, MAX_PROCESS_MINUTES);
    }
}

// From BG_1043 an order's priority is 64 bits and its lead days 32, a work order's priority 64:
// figures past 16 bits (a priority of 50,000 and one past 32 bits, a lead of 40,000 days) read
// back whole. A BG_1042 file holds each in 16 bits, 8 bytes fewer an order and 6 a work order,
// and reads at that width, a negative priority kept.
TEST(StateFile, PrioritiesAndLeadDaysPastSixteenBits)
{
    Sim s;
    s.exact_work_orders();
    s.order_a1(12, ORDER_STOCK, 7);
    s.prod.daily_step(RESTART_NONE);
    s.order_a1(3, ORDER_STOCK, 9);   // a free order
    ASSERT_EQ(s.prod.Work_Orders.size(), 1u);
    ASSERT_EQ(s.prod.prd_orders.size(), 2u);

    s.prod.prd_orders[0]->priority = 9;
    s.prod.prd_orders[1]->priority = -5;
    s.prod.Work_Orders[0]->priority = 9;
    s.host.version = "BG_1042";
    const std::vector<uint8_t> old = s.prod.save_state_bytes();

    int64_t past_16 = 50000, past_32 = int64_t{1} << 40;
    int32_t lead = 40000;
    s.prod.prd_orders[0]->priority = past_16;
    s.prod.prd_orders[1]->priority = past_32;
    s.prod.prd_orders[1]->lead_days = lead;
    s.prod.Work_Orders[0]->priority = past_32;
    s.host.version = "BG_1043";
    const std::vector<uint8_t> wide = s.prod.save_state_bytes();
    // The layout's other widenings add theirs: a machine's sums of its inputs and outputs 4
    // bytes each, a unit's minutes left 2, each input and output record 6.
    size_t others = (32 + 96) * s.prod.Products.size();   // a product's lead-time statistics, forecast slots
    for (const auto& m : s.prod.Machines)
        others += 8 + 2 * m->Units.size();
    for (const auto& j : s.prod.Jobs)
        if (j)
            others += 6 * (j->input_stock.size() + j->outputs.size());
    EXPECT_EQ(wide.size(), old.size() + 2 * 8 + 6 + others);

    {
        SCOPED_TRACE("BG_1043");
        Sim fresh;
        fresh.host.version = "BG_1043";
        std::string error;
        ASSERT_TRUE(fresh.prod.load_state_bytes(wide, error)) << error;
        EXPECT_EQ(fresh.prod.prd_orders[0]->priority, 50000);
        EXPECT_EQ(fresh.prod.prd_orders[1]->priority, int64_t{1} << 40);
        EXPECT_EQ(fresh.prod.prd_orders[1]->lead_days, 40000);
        EXPECT_EQ(fresh.prod.Work_Orders[0]->priority, int64_t{1} << 40);
        EXPECT_EQ(fresh.prod.save_state_bytes(), wide);
    }
    {
        SCOPED_TRACE("BG_1042");
        Sim fresh;
        fresh.host.version = "BG_1042";
        std::string error;
        ASSERT_TRUE(fresh.prod.load_state_bytes(old, error)) << error;
        EXPECT_EQ(fresh.prod.prd_orders[0]->priority, 9);
        EXPECT_EQ(fresh.prod.prd_orders[1]->priority, -5);
        EXPECT_EQ(fresh.prod.prd_orders[0]->lead_days, 7);
        EXPECT_EQ(fresh.prod.prd_orders[1]->lead_days, 9);
        EXPECT_EQ(fresh.prod.Work_Orders[0]->priority, 9);
        EXPECT_EQ(fresh.prod.save_state_bytes(), old);
    }
}

// A product's lead times as the run keeps them: an entry each work order that leaves the plant,
// the month's block closed at the month's end. 7,000 a month over seven months of 300,000 hours
// each (the oldest month dropped) leave 42,000 entries summing past 32 bits: a BG_1043 file keeps
// them whole (the accumulators in 12 bytes, the counts and block ends in 4) and reopens to the
// same bytes. A BG_1042 file holds 32 and 16 bits: a product 6 bytes fewer for each of its five
// accumulators, 2 for the entries' count, and reads at those widths.
TEST(StateFile, LeadTimesPastSixteenBitsOfEntriesComeBackWhole)
{
    Sim s;
    RProduct& a1 = *s.prod.Products[0];
    a1.lead_times.add(12);
    a1.lead_times.add(30);
    a1.on_new_month();
    s.host.version = "BG_1042";
    const std::vector<uint8_t> old = s.prod.save_state_bytes();
    ByteWriter narrow_product, wide_product;
    a1.save_state(narrow_product, &s.host);
    s.host.version = "BG_1043";
    a1.save_state(wide_product, &s.host);
    // ... and its forecast slots, 64 bits from BG_1043: 24 of 4 bytes more.
    EXPECT_EQ(wide_product.bytes().size(), narrow_product.bytes().size() + 5 * 6 + 2 + 24 * 4);
    {
        SCOPED_TRACE("BG_1042");
        Sim fresh;
        fresh.host.version = "BG_1042";
        std::string error;
        ASSERT_TRUE(fresh.prod.load_state_bytes(old, error)) << error;
        const RProduct& back = *fresh.prod.Products[0];
        EXPECT_EQ(back.lead_times.Entries, (std::vector<int32_t>{12, 30}));
        EXPECT_EQ(back.lead_times.BlockEndIndexs, std::vector<uint32_t>{2});
        EXPECT_EQ(back.lead_times.acc.isum, 42);
        EXPECT_EQ(back.lead_times.acc.count, 2u);
        EXPECT_EQ(back.lead_time_mean, 21u);
        EXPECT_EQ(fresh.prod.save_state_bytes(), old);
    }

    a1.lead_times = MoveStdDev{};
    for (int month = 0; month < 7; ++month) {
        for (int i = 0; i < 7000; ++i)
            a1.lead_times.add(300000 + 2 * month);
        a1.on_new_month();
    }
    const int64_t sum = int64_t{7000} * (6 * 300000 + 2 * (1 + 2 + 3 + 4 + 5 + 6));
    ASSERT_EQ(a1.lead_times.Entries.size(), 42000u);
    ASSERT_EQ(a1.lead_times.acc.isum, sum);
    EXPECT_EQ(a1.lead_time_mean, 300007u);
    const std::vector<uint8_t> wide = s.prod.save_state_bytes();
    Sim fresh;
    fresh.host.version = "BG_1043";
    std::string error;
    ASSERT_TRUE(fresh.prod.load_state_bytes(wide, error)) << error;
    const RProduct& back = *fresh.prod.Products[0];
    EXPECT_EQ(back.lead_times.Entries, a1.lead_times.Entries);
    EXPECT_EQ(back.lead_times.BlockEndIndexs,
              (std::vector<uint32_t>{7000, 14000, 21000, 28000, 35000, 42000}));
    EXPECT_EQ(back.lead_times.acc.isum, sum);
    EXPECT_EQ(back.lead_times.acc.count, 42000u);
    EXPECT_EQ(back.lead_time_mean, 300007u);
    EXPECT_EQ(fresh.prod.save_state_bytes(), wide);
}

// A file's job inputs and work orders are read with the domain planning keeps: a route where one
// unit asks for more than 32,767 of an input, or a work order larger than its route holds (A1's J2
// at 1,000 of raw material 1 a part holds 32 A1 a work order), is refused.
TEST(StateFile, RoutesAndWorkOrdersPastWhatTheRouteHoldsAreRefused)
{
    struct Case {
        const char* why;
        uint16_t per_part;
        int16_t ordered;
        bool loads;
    };
    const Case cases[] = {
        {"a work order of 20 at 1,000 a part", 1000, 20, true},
        {"a work order of 40 at 1,000 a part", 1000, 40, false},
        {"one unit asking for 32,768", 32768, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Sim s;
        s.exact_work_orders();
        s.order_a1(c.ordered);
        s.prod.plan_work_orders(1);
        ASSERT_EQ(s.prod.Work_Orders.size(), 1u);
        // As a file could hold them: the run itself never makes either.
        s.prod.Jobs[1]->inputs[1].quantity = c.per_part;
        const std::vector<uint8_t> bytes = s.prod.save_state_bytes();
        Sim fresh;
        std::string error;
        EXPECT_EQ(fresh.prod.load_state_bytes(bytes, error), c.loads) << error;
        if (!c.loads) {
            EXPECT_EQ(error, "bad jobs data");
        }
    }
}

TEST(StateFile, RefusalsNameTheirPartAndKeepTheSettings)
{
    Sim s;
    set_settings(s.prod);
    s.order_a1(12);
    s.prod.daily_step(RESTART_NONE);
    const std::vector<uint8_t> good = s.prod.save_state_bytes();
    struct Case {
        const char* why;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* error;
    };
    const size_t last_marker = good.size() - 10;
    const Case cases[] = {
        {"head marker", [](std::vector<uint8_t>& b) { b[0] = 0; }, "bad production file"},
        {"release policy 6", [](std::vector<uint8_t>& b) { b[4] = 6; }, "bad production 1 data"},
        {"planning mode 3", [](std::vector<uint8_t>& b) { b[22] = 3; }, "bad production 1 data"},
        {"cut inside the head", [](std::vector<uint8_t>& b) { b.resize(30); }, "bad production 1 data"},
        {"constraint machine out of range", [&](std::vector<uint8_t>& b) { b[last_marker - 52 + 2] = 9; },
         "bad production 2 data"},
        {"last marker", [&](std::vector<uint8_t>& b) { b[last_marker] = 0; }, "bad production 2 data"},
        {"contract factor past 100", [&](std::vector<uint8_t>& b) {
             const float f = 101.0f;
             std::memcpy(b.data() + last_marker + 4, &f, 4);
         }, "bad production 2 data"},
        {"contract factor not a number", [&](std::vector<uint8_t>& b) {
             const uint32_t nan = 0x7FC00000u;
             std::memcpy(b.data() + last_marker + 4, &nan, 4);
         }, "bad production 2 data"},
        {"cut inside the last rows", [&](std::vector<uint8_t>& b) { b.resize(last_marker + 6); }, "bad production 2 data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bad = good;
        c.spoil(bad);
        Sim fresh;
        const int16_t policy = fresh.prod.release_policy;
        const int16_t minimum = fresh.prod.min_wo_quantity;
        std::string error;
        EXPECT_FALSE(fresh.prod.load_state_bytes(bad, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(fresh.prod.release_policy, policy);
        EXPECT_EQ(fresh.prod.min_wo_quantity, minimum);
        EXPECT_FLOAT_EQ(fresh.prod.contract_factor, 1.0f);
    }
}

namespace {

// The sample plant's state file written field by field in the layout of the given version id:
// the settings, one production order of no work order, no work orders, the three products, the
// four jobs (the fifth slot waits for A3), the two machines (M1 with `m1_units` units) and the
// transport with one job. Each figure is chosen apart from its neighbours and from the
// scenario's value, so that a field read from the wrong place shows.
std::vector<uint8_t> handmade_prd(std::string_view id, int m1_units = 1)
{
    const auto since = [&](std::string_view first) { return id >= first; };
    auto date = [](ByteWriter& w, int16_t year, int16_t month, int16_t day, int16_t hour) {
        w.i16(year), w.i16(month), w.i16(day), w.i16(hour), w.i16(0);
    };
    ByteWriter w;
    w.u32(0x075BCCC1u);                          // 1. marker
    w.i16(RELEASE_DBR_CONSTRAINT);               // 2-4. release policy, display frequency, halt
    w.i16(2);
    w.i16(1);
    w.i16(0);                                    // 5. routing option (the scenario's 1 stays)
    w.i16(3);                                    // 6. red-level policy
    w.u16(1), w.u16(0xFFFF), w.u16(1);           // 7. selection: M2, no work order, the second view
    w.i16(11);                                   // 8. spare
    w.i16(1);                                    // 9. planning mode
    w.i16(12);                                   // 10. spare setting
    w.i16(6);                                    // 11-12. planning parameter, countdown
    w.i16(5);
    w.i16(45);                                   // 13-15. forecast horizon, range, week of month
    w.i16(60);
    w.i16(4);
    date(w, 1999, 3, 1, 8);                      // 16-17. plan dates
    date(w, 1999, 2, 1, 9);
    w.u16(1);                                    // 18. one order: 7 of A2 for stock, in no work order
    date(w, 1999, 1, 1, 8);
    w.u32(9600);
    w.i16(0), w.i16(1), w.i16(7), w.i16(0), w.i16(ORDER_STOCK), w.i16(0);
    w.u32(0);
    w.i16(KIND_PRODUCT), w.i16(3), w.i16(2), w.i16(4);
    w.i16(960);                                  // 19. MRP lead time
    if (since("BG_1035")) {
        w.i16(1);                                // 20-21. MRP option, route option
        w.i16(1);
    }
    w.u32(0x075BCCC1u);                          // 22
    w.u16(0);                                    // 23. no work orders
    w.u16(0xFFFF);                               // 24. the order's: none
    w.u32(0x075BCCC1u);                          // 25

    // 26. Products, each from its scenario code and final job; product k's figures from 100 (k+1).
    const char* codes[] = {"A1", "U1", "A2"};
    w.u16(3);
    for (uint16_t k = 0; k < 3; ++k) {
        const uint16_t b = static_cast<uint16_t>(100 * (k + 1));
        if (since("BG_1024")) {
            w.u16(0xFFFF);                       // a scenario product
            w.u16(k);
        }
        w.chars(codes[k], 3);
        w.u16(static_cast<uint16_t>(k + 1));     // final job
        w.u16(static_cast<uint16_t>(b + 1));     // release hours
        w.u16(0);                                // passes-constraint
        for (int h = 0; h < 24; ++h) {           // forecast slots: 256 (2h + 1) + 2h
            const int32_t slot = 256 * (2 * h + 1) + 2 * h;
            if (since("BG_1042"))
                w.i32(slot);
            else
                w.i16(static_cast<int16_t>(slot));
        }
        w.i16(static_cast<int16_t>(b + 2));      // in process, on order, departures
        w.i16(static_cast<int16_t>(b + 3));
        w.i16(static_cast<int16_t>(-b));
        w.u16(static_cast<uint16_t>(b + 4));     // order-up-to, reorder point, red line
        w.u16(static_cast<uint16_t>(b + 5));
        w.u16(static_cast<uint16_t>(b + 6));
        w.i16(k == 1 ? 1 : 0);                   // stock policy
        w.u16(static_cast<uint16_t>(b + 7));     // MRP lead time, on stock, lead days
        w.u16(static_cast<uint16_t>(b + 8));
        w.u16(static_cast<uint16_t>(b + 9));
        w.u32(b + 10u);                          // lead-time mean and deviation
        w.u32(b + 11u);
        w.i32(30), w.u16(2);                     // lead times: 10 and 20 in one block
        w.i16(2), w.i32(10), w.i32(20);
        w.i16(1), w.u16(2), w.u16(0);
        for (int a = 0; a < 4; ++a)              // the four accumulators, the four means
            w.i32(b + 20 + a), w.u16(static_cast<uint16_t>(a + 1));
        for (int m = 0; m < 4; ++m)
            w.u16(static_cast<uint16_t>(b + 30 + m));
        if (since("BG_1019")) {
            w.u16(0);                            // introduced, position, bought
            w.u16(static_cast<uint16_t>(b + 40));
            w.u16(1);
        }
        if (since("BG_1020"))
            w.i16(static_cast<int16_t>(b + 41)); // units on customer orders
        if (since("BG_1025"))
            w.i16(4);                            // priority
    }
    w.u32(0x075BCCC1u);                          // 27

    // 28. Jobs: the scenario's names, positions, letters, levels, machines, times and inputs.
    // J1 holds 7 free units of the first material, J3 5 finished free parts.
    struct Input {
        int16_t kind;
        uint8_t index;
        uint16_t quantity;
        uint8_t letter, level;
    };
    struct Job {
        const char* name;
        uint16_t product;
        int16_t per_batch, letter;
        uint8_t level;
        uint16_t machine, time;
        std::vector<Input> inputs;
    };
    const Job jobs[] = {
        {"J1", 0, 0, 'g', 2, 0, 5, {{KIND_RAW, 0, 1, 'f', 2}}},
        {"J2", 0, 1, 'h', 1, 1, 40, {{KIND_JOB, 0, 1, 'g', 2}, {KIND_RAW, 1, 2, 'g', 1}, {KIND_PRODUCT, 1, 1, 'f', 1}}},
        {"J3", 1, 0, 'e', 3, 0, 3, {{KIND_RAW, 0, 1, 'd', 3}}},
        {"J4", 2, 1, 'h', 1, 1, 30, {{KIND_RAW, 1, 1, 'g', 1}, {KIND_PRODUCT, 1, 1, 'f', 1}}},
    };
    w.u16(5);
    for (uint8_t n = 0; n < 5; ++n) {
        if (since("BG_1024"))
            w.u16(n < 4 ? 1 : 0);
        if (n == 4)
            break;
        const Job& j = jobs[n];
        w.chars(j.name, 5);
        w.u16(j.product);
        w.i16(j.per_batch);
        w.i16(j.letter);
        w.u8(j.level);
        w.u8(n);                                 // job number
        w.u16(static_cast<uint16_t>(50 + n));    // spare
        w.u16(j.machine);
        w.u16(j.time);
        w.u16(n == 1 ? 1 : 0);                   // on the constraint, DBR marker
        w.u16(static_cast<uint16_t>(60 + n));
        w.u8(0);                                 // no unit busy
        w.zeros(8);
        w.i16(n == 0 ? 1 : 0);                   // input stock
        if (n == 0) {
            w.u32(0), w.u16(KIND_RAW), w.u8(0), w.i16(7);
            if (since("BG_1035"))
                w.i16(2), w.i16(3);
            w.i16(-1);
        }
        w.i16(n == 2 ? 1 : 0);                   // finished outputs
        if (n == 2) {
            w.u32(0), w.i16(5);
            if (since("BG_1035"))
                w.i16(4), w.i16(1);
            w.i16(-1);
        }
        w.i16(0);                                // no requests, no unit on one
        for (int u = 0; u < 4; ++u)
            w.i16(-1);
        w.i16(static_cast<int16_t>(j.inputs.size()));
        for (const Input& in : j.inputs)
            w.i16(in.kind), w.u8(in.index), w.u16(in.quantity), w.u16(0), w.u16(0);
        w.u16(static_cast<uint16_t>(70 + n));    // the closing fields
        w.u8(static_cast<uint8_t>(80 + n));
        w.i16(static_cast<int16_t>(j.inputs.size()));
        for (size_t i = 0; i < j.inputs.size(); ++i)
            w.u8(static_cast<uint8_t>(i)), w.u8(j.inputs[i].letter), w.u8(j.inputs[i].level);
    }
    w.u32(0x075BCCC1u);                          // 29

    // 30. Machines: M2 with two units, as the scenario has it.
    w.u16(2);
    for (uint8_t m = 0; m < 2; ++m) {
        const float f = static_cast<float>(m + 1);
        w.chars(m == 0 ? "M1" : "M2", 3);
        w.i16(RULE_EDD);                         // rule, saved rule, acceptance, schedule option
        w.i16(m == 0 ? 1 : 2);
        w.i16(0);
        w.i16(0);
        w.u8(m);                                 // number
        w.f32(0.25f * f), w.f32(0.5f * f), w.f32(0.125f * f);   // last month's percentages
        w.u16(m == 0 ? 30 : 45);                 // setup time, panel, colours (the scenario's)
        w.u16(m == 0 ? 20 : 260), w.u16(40);
        w.u8(7), w.u8(0), w.u8(14);
        w.u8(m == 0 ? 1 : 2);                    // active units
        w.u16(static_cast<uint16_t>(90 + m));    // item 6, batch size
        w.u16(static_cast<uint16_t>(12 + m));
        w.i16(m == 0 ? 2 : 1);                   // breakdowns, their scale (the scenario's)
        w.u16(100);
        w.u16(0);                                // spare
        for (int s = 0; s < 4; ++s)              // production, setup, break, idle series
            for (int month = 0; month < 12; ++month)
                w.f32(static_cast<float>(s * 12 + month) / 64.0f + f);
        for (int s = 0; s < 4; ++s)              // this month's minutes
            w.u16(static_cast<uint16_t>(1000 * (m + 1) + s));
        w.i32(m == 0 ? 50000 : 80000);           // price, delivery months, maximum units
        w.u16(m == 0 ? 3 : 4);
        w.u8(m == 0 ? 2 : 3);
        w.u8(2), w.u16(100), w.u16(32767), w.u16(30), w.u16(60);   // break and times tables
        w.u8(1), w.u16(32767), w.u16(100);
        const int units = m == 0 ? m1_units : 2;
        w.i16(static_cast<int16_t>(units));
        for (int u = 0; u < units; ++u) {
            w.i16(UNIT_IDLE), w.i16(UNIT_IDLE);
            w.u8(static_cast<uint8_t>(u)), w.u8(m == 0 ? 2 : 3);   // number, last job
            w.u16(0);                            // batch, minutes left (32 bits from BG_1043)
            if (since("BG_1043"))
                w.u32(0);
            else
                w.u16(0);
            w.u16(static_cast<uint16_t>(20 + u)), w.u16(0);
            for (int d = 0; d < 5; ++d)
                w.i16(-1);
            w.u16(static_cast<uint16_t>(300 + u));
        }
        w.i16(0);                                // no waiting entries, no schedule
        w.i16(0);
        if (since("BG_1020")) {
            w.u16(static_cast<uint16_t>(7 + m)); // planning batch, request sizes
            w.i32(50 + m);
            w.u16(static_cast<uint16_t>(5 + m));
        }
        if (since("BG_1031")) {
            w.i32(100 + m);                      // buffer: capacity, held, finished
            w.i32(m == 0 ? 7 : 0);
            w.i32(m == 0 ? 5 : 0);
        }
    }
    w.u32(0x075BCCC1u);                          // 31

    // 32. Transport: one held job carrying 4 of the first material to J1, and two free units.
    w.i16(1);
    w.i16(KIND_RAW), w.i16(KIND_JOB), w.i16(KIND_RAW), w.u8(0), w.u8(0), w.u8(0), w.u16(4);
    w.zeros(8);
    w.u16(0), w.u16(1), w.i32(-2);
    if (since("BG_1035"))
        w.i16(6), w.i16(7), w.i16(8), w.i16(9);
    w.i16(-1), w.i16(-1);
    w.i16(2);
    for (uint8_t u = 0; u < 2; ++u) {
        w.i16(-1);
        w.u16(0), w.u16(0), w.zeros(4), w.u8(u), w.u8(0), w.u16(static_cast<uint16_t>(11 + u)), w.u16(0);
    }
    w.u32(0x075BCCC1u);                          // 33

    w.i16(2);                                    // 34. MRP setting, constraint machine, buffer hours
    w.i16(0);
    w.i16(12);
    w.i16(20);
    w.i16(6);
    w.i16(3);                                    // 35. minimum demand and quantity
    w.i16(9);
    w.f32(0.5f);                                 // 36. utilization factor
    w.f32(1.5f);                                 // 37. its average: two months' shares
    w.u16(2);
    if (since("BG_1020")) {
        w.i16(25);                               // 38. batch size, merge order types
        w.i16(1);
    }
    if (since("BG_1026"))
        w.i16(1);                                // 39. priorities on
    if (since("BG_1033")) {
        date(w, 1999, 3, 2, 8);                  // 40. the extra shift
        date(w, 1999, 3, 5, 16);
    }
    if (since("BG_1034"))
        w.i16(2);                                // 41. its days
    w.u32(0x075BCCC1u);                          // 42
    if (since("BG_1036"))
        w.f32(1.5f);                             // 43. contract factor
    if (since("BG_1037"))
        w.i16(4);                                // 44. red-line hours
    return w.bytes();
}

} // namespace

// Files of each layout, made by hand: every figure lands in its member, a field a version
// brought is read from files of that version on, and before it takes its value when absent.
TEST(StateFile, HandMadeProductionFilesOfEachLayoutLoad)
{
    // Each gate's own id and the one before it.
    for (const char* id : {"BG_1012", "BG_1019", "BG_1020", "BG_1022", "BG_1023", "BG_1024", "BG_1025", "BG_1026",
                           "BG_1030", "BG_1031", "BG_1032", "BG_1033", "BG_1034", "BG_1035", "BG_1036", "BG_1037",
                           "BG_1038"}) {
        SCOPED_TRACE(id);
        const std::string_view v = id;
        const std::vector<uint8_t> bytes = handmade_prd(v);
        // The head 56; the order, the MRP lead time and the work orders' part 2 + 38 + 2 + 4 + 2 + 2
        // + 4; a product 85 + 22 (lead times) + 24 + 8; a job 32 + 2 + 2 + 2 + 8 + 2 + 3 + 2 beside
        // its stock (9 + 2), output (6 + 2), inputs (9) and positions (3); a machine 251 + 9 + 5 + 2
        // + 2 + 2 beside its units (26); the transport's job 27, its work orders 4, two units 16;
        // the last settings 7 x 2 + 4 + 6 and the markers.
        const size_t jobs = 2 + 4 * (32 + 2 + 2 + 2 + 8 + 2 + 3 + 2) + (9 + 2) + (6 + 2) + 9 * 7 + 3 * 7 + 4;
        const size_t machines = 2 + 2 * (251 + 9 + 5 + 2 + 2 + 2) + 3 * 26 + 4;
        const size_t transport = 2 + 27 + 4 + 2 + 2 * 16 + 4;
        const size_t base = 56 + (2 + 38 + 2 + 4 + 2 + 2 + 4) + (2 + 3 * 139 + 4) + jobs + machines + transport +
                            (7 * 2 + 4 + 6 + 4);
        const size_t expected = base + (v >= "BG_1019" ? 3 * 6 : 0) +
                                (v >= "BG_1020" ? 3 * 2 + 2 * 8 + 4 : 0) +
                                (v >= "BG_1024" ? 3 * 4 + 5 * 2 : 0) + (v >= "BG_1025" ? 3 * 2 : 0) +
                                (v >= "BG_1026" ? 2 : 0) + (v >= "BG_1031" ? 2 * 12 : 0) +
                                (v >= "BG_1033" ? 20 : 0) + (v >= "BG_1034" ? 2 : 0) +
                                (v >= "BG_1035" ? 4 + 4 + 4 + 8 : 0) + (v >= "BG_1036" ? 4 : 0) +
                                (v >= "BG_1037" ? 2 : 0);
        EXPECT_EQ(bytes.size(), expected);

        Sim s;
        s.host.version = id;
        s.host.stamp.day = 17;                   // the week of the month a file before BG_1023 gets: 3
        const Sim scenario;
        // Figures a file without them must not leave as they were.
        s.prod.Machines[1]->request_size_sum = 33;
        s.prod.Machines[1]->request_size_count = 3;
        s.prod.Machines[1]->buffer_capacity = 50;
        s.prod.Products[1]->on_customer_orders = 77;   // which an absent count keeps
        std::string error;
        size_t used = 0;
        ASSERT_TRUE(s.prod.load_state_bytes(bytes, error, &used)) << error;
        EXPECT_EQ(used, bytes.size());
        const CProductionWnd& p = s.prod;

        // The settings every file holds.
        EXPECT_EQ(p.release_policy, RELEASE_DBR_CONSTRAINT);
        EXPECT_EQ(p.display_frequency, 2);
        EXPECT_EQ(p.halt_flag, 1);
        EXPECT_EQ(p.routing_option, scenario.prod.routing_option);
        EXPECT_EQ(p.red_level_policy, 3);
        EXPECT_EQ(p.selection[0], 1);
        EXPECT_EQ(p.selection[1], NONE16);
        EXPECT_EQ(p.selection[2], 1);
        EXPECT_EQ(p.spare, 11);
        EXPECT_EQ(p.wo_planning_mode, 1);
        EXPECT_EQ(p.spare_setting, 12);
        EXPECT_EQ(p.wo_planning_parameter, 6);
        EXPECT_EQ(p.wo_planning_countdown, 5);
        EXPECT_EQ(p.plan_date_1.month, 3);
        EXPECT_EQ(p.plan_date_2.hour, 9);
        EXPECT_EQ(p.mrp_lead_time_minutes, 960);
        EXPECT_EQ(p.mrp_setting, 2);
        EXPECT_EQ(p.constraint_machine, 0);
        EXPECT_EQ(p.shipping_buffer_hours, 12);
        EXPECT_EQ(p.constraint_buffer_hours, 20);
        EXPECT_EQ(p.assembly_buffer_hours, 6);
        EXPECT_EQ(p.min_wo_demand, 3);
        EXPECT_EQ(p.min_wo_quantity, 9);
        EXPECT_EQ(p.utilization_factor, 0.5f);
        EXPECT_EQ(p.utilization_average.fsum, 1.5f);
        EXPECT_EQ(p.utilization_average.count, 2);
        // Before BG_1023 the horizon is held to 30 days, a range in days becomes months (60 / 30)
        // and the week is today's (17 / 7 + 1).
        EXPECT_EQ(p.forecast_horizon_days, v >= "BG_1023" ? 45 : 30);
        EXPECT_EQ(p.forecast_range_months, v >= "BG_1023" ? 60 : 2);
        EXPECT_EQ(p.week_of_month, v >= "BG_1023" ? 4 : 3);

        // The order, free of work orders.
        ASSERT_EQ(p.prd_orders.size(), 1u);
        EXPECT_EQ(p.prd_orders[0]->due_minute, 9600u);
        EXPECT_EQ(p.prd_orders[0]->product_index, 1);
        EXPECT_EQ(p.prd_orders[0]->quantity, 7);
        EXPECT_EQ(p.prd_orders[0]->item_kind, KIND_PRODUCT);
        EXPECT_EQ(p.prd_orders[0]->priority, 3);
        EXPECT_EQ(p.prd_orders[0]->lead_days, 4);
        EXPECT_EQ(p.prd_orders[0]->work_order, nullptr);
        EXPECT_TRUE(p.Work_Orders.empty());

        // The products: U1's figures from 200.
        ASSERT_EQ(p.Products.size(), 3u);
        const RProduct& u1 = *p.Products[1];
        EXPECT_EQ(u1.final_job, 2);
        EXPECT_EQ(u1.release_hours, 201);
        EXPECT_EQ(u1.forecast_slots[23], 0x2F2E);
        EXPECT_EQ(u1.in_process, 202);
        EXPECT_EQ(u1.on_order, 203);
        EXPECT_EQ(u1.departures, -200);
        EXPECT_EQ(u1.order_up_to, 204);
        EXPECT_EQ(u1.red_line_level, 206);
        EXPECT_EQ(u1.stock_policy, 1);
        EXPECT_EQ(u1.lead_days, 209);
        EXPECT_EQ(u1.lead_time_std, 211u);
        EXPECT_EQ(u1.lead_times.Entries, (std::vector<int32_t>{10, 20}));
        EXPECT_EQ(u1.lead_times.BlockEndIndexs, std::vector<uint32_t>{2});
        EXPECT_EQ(u1.acc[3].isum, 223);
        EXPECT_EQ(u1.acc[3].count, 4);
        EXPECT_EQ(u1.means[2], 232);
        EXPECT_EQ(u1.position, v >= "BG_1019" ? 240 : scenario.prod.Products[1]->position);
        EXPECT_EQ(u1.buy, v >= "BG_1019" ? 1 : scenario.prod.Products[1]->buy);
        EXPECT_EQ(u1.on_customer_orders, v >= "BG_1020" ? 241 : 77) << "kept from before the load";
        // A priority is read from BG_1025 on, but kept only while the file (BG_1026 on) turns
        // priorities on.
        EXPECT_EQ(p.product_priority_on, v >= "BG_1026" ? 1 : 0);
        EXPECT_EQ(u1.priority, v >= "BG_1026" ? 4 : 0);

        // The jobs: the fifth slot stays empty.
        ASSERT_EQ(p.Jobs.size(), 5u);
        EXPECT_EQ(p.Jobs[4], nullptr);
        const RJob& j1 = *p.Jobs[0];
        const RJob& j2 = *p.Jobs[1];
        EXPECT_EQ(j2.spare, 51);
        EXPECT_EQ(j2.on_constraint, 1);
        EXPECT_EQ(j2.dbr_marker, 61);
        EXPECT_EQ(j2.closing1, 71);
        EXPECT_EQ(j2.closing2, 81);
        ASSERT_EQ(j2.inputs.size(), 3u);
        EXPECT_EQ(j2.inputs[1].index, 1);
        EXPECT_EQ(j2.inputs[1].quantity, 2);
        ASSERT_EQ(j1.input_stock.size(), 1u);
        EXPECT_EQ(j1.input_stock[0].quantity, 7);
        EXPECT_EQ(j1.input_stock[0].wo, nullptr);
        ASSERT_EQ(p.Jobs[2]->outputs.size(), 1u);
        EXPECT_EQ(p.Jobs[2]->outputs[0].quantity, 5);
        // Route positions came with BG_1035; before it they are the start of the route.
        EXPECT_EQ(j1.input_stock[0].x, v >= "BG_1035" ? 2 : 0);
        EXPECT_EQ(j1.input_stock[0].y, v >= "BG_1035" ? 3 : 0);
        EXPECT_EQ(p.Jobs[2]->outputs[0].x, v >= "BG_1035" ? 4 : 0);
        EXPECT_EQ(p.Jobs[2]->outputs[0].y, v >= "BG_1035" ? 1 : 0);

        // The machines: M2's figures.
        const RMachine& m2 = *p.Machines[1];
        EXPECT_EQ(m2.rule, RULE_EDD);
        EXPECT_EQ(m2.initial_rule, 2);
        EXPECT_EQ(m2.production_pct_last, 1.0f);
        EXPECT_EQ(m2.break_pct_last, 0.25f);
        EXPECT_EQ(m2.item6, 91);
        EXPECT_EQ(m2.batch_size, 13);
        EXPECT_EQ(m2.production_pct[0], 2.0f);
        EXPECT_EQ(m2.idle_pct[11], 47.0f / 64.0f + 2.0f);
        EXPECT_EQ(m2.minutes[3], 2003u);
        ASSERT_EQ(m2.Units.size(), 2u);
        EXPECT_EQ(m2.Units[1]->break_left, 21);
        EXPECT_EQ(m2.Units[1]->became_available, 301);
        // Planning batches and request sizes came with BG_1020, the buffer with BG_1031: before
        // them the scenario's batch, no requests counted, no limit, and the counts of what the
        // jobs hold (M1's J1 and J3: 7 units in, 5 out).
        EXPECT_EQ(m2.planning_batch, v >= "BG_1020" ? 8 : scenario.prod.Machines[1]->planning_batch);
        EXPECT_EQ(m2.request_size_sum, v >= "BG_1020" ? 51 : 0);
        EXPECT_EQ(m2.request_size_count, v >= "BG_1020" ? 6 : 0);
        EXPECT_EQ(m2.buffer_capacity, v >= "BG_1031" ? 101 : NO_LIMIT);
        EXPECT_EQ(p.Machines[0]->buffer_count, 7);
        EXPECT_EQ(p.Machines[0]->finished_material, 5);

        // The transport.
        ASSERT_EQ(p.transport->Trans_Jobs.size(), 1u);
        const RTransportJob& t = *p.transport->Trans_Jobs[0];
        EXPECT_EQ(t.quantity, 4);
        EXPECT_EQ(t.daily_pick, 1);
        EXPECT_EQ(t.release, -2);
        EXPECT_EQ(t.sy, v >= "BG_1035" ? 7 : 0);
        EXPECT_EQ(t.dy, v >= "BG_1035" ? 9 : 0);
        ASSERT_EQ(p.transport->Trans_Units.size(), 2u);
        EXPECT_EQ(p.transport->Trans_Units[1]->minutes_left, 12);

        // The fields the later versions brought, or their values when absent.
        EXPECT_EQ(p.mrp_option, v >= "BG_1035" ? 1 : scenario.prod.mrp_option);
        EXPECT_EQ(p.route_option, v >= "BG_1035" ? 1 : 0);
        EXPECT_EQ(p.batch_size, v >= "BG_1020" ? 25 : 0);
        EXPECT_EQ(p.merge_order_types, v >= "BG_1020" ? 1 : 0);
        EXPECT_EQ(p.extra_shift_start.day, v >= "BG_1033" ? 2 : scenario.prod.extra_shift_start.day);
        EXPECT_EQ(p.extra_shift_end.hour, v >= "BG_1033" ? 16 : scenario.prod.extra_shift_end.hour);
        EXPECT_EQ(p.extra_shift_days, v >= "BG_1034" ? 2 : scenario.prod.extra_shift_days);
        EXPECT_EQ(p.contract_factor, v >= "BG_1036" ? 1.5f : scenario.prod.contract_factor);
        EXPECT_EQ(p.red_line_hours, v >= "BG_1037" ? 4 : scenario.prod.red_line_hours);

        // The file is not one of another layout.
        Sim other;
        other.host.version = v >= "BG_1037" ? "BG_1036" : "BG_1037";
        EXPECT_FALSE(other.prod.load_state_bytes(bytes, error, &used) && used == bytes.size());
    }
}

// A hand-made file whose machine counts a unit more than the scenario lets it hold, or which
// is cut short inside a machine's record, is refused; one more unit within the bound loads.
TEST(StateFile, DamagedHandMadeFilesAreRefused)
{
    struct Case {
        const char* what;
        int m1_units;
        size_t cut;   // bytes left off the end
        bool loads;
    };
    // M1 may hold 2 units (its scenario's maximum). After M2's last unit come its queue and
    // schedule counts (4), the marker, the transport (2 + 27 + 4 + 2 + 2 x 16 + 4) and the last
    // settings (14 + 4 + 6 + 4): 107 bytes; 10 more end the file inside that unit.
    const size_t in_last_unit = 107 + 10;
    const Case cases[] = {
        {"a bought unit", 2, 0, true},
        {"units past the machine's maximum", 3, 0, false},
        {"cut in a unit's record", 1, in_last_unit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = handmade_prd("BG_1012", c.m1_units);
        bytes.resize(bytes.size() - c.cut);
        Sim s;
        s.host.version = "BG_1012";
        std::string error;
        EXPECT_EQ(s.prod.load_state_bytes(bytes, error), c.loads) << error;
        if (c.loads) {
            EXPECT_EQ(s.prod.Machines[0]->Units.size(), 2u);
        } else {
            EXPECT_EQ(error, "bad machines file");
            EXPECT_EQ(s.prod.Machines[0]->Units.size(), 1u);
        }
    }
}
