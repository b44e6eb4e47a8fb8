// Orders Production makes itself, and the release of materials by MRP and drum-buffer-rope.
#include "support/sim.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

SimDateTime day_of_1999(int month, int day) { return SimDateTime{99, static_cast<int16_t>(month), static_cast<int16_t>(day), 8, 0}; }

Waiting_WO_Data* record_of(CProductionWnd& p, int job, const RWork_Order* wo)
{
    RJob* j = p.Jobs[static_cast<size_t>(job)].get();
    Waiting_WO* r = j->find_waiting_wo(wo);
    return r ? j->machine->find_waiting_data(j, r) : nullptr;
}

// The release minutes of a work order's transport jobs that carry one item to one job.
std::vector<int32_t> releases(CProductionWnd& p, const RWork_Order* wo, int16_t kind, int index, int dest)
{
    std::vector<int32_t> out;
    for (const auto& tj : p.transport->Trans_Jobs)
        if (tj->requesting_wo == wo && tj->material_kind == kind && tj->material_index == index && tj->dest_index == dest)
            out.push_back(tj->release);
    return out;
}

// The sample's machines and first three jobs with A2 made the longer way:
// J4 on the constraint M2 from XB, then J5 on M1 that assembles J4's part
// with XA and is marked for the drum's assembly buffer; and the entry A3
// (J6 on M1), introduced during a run. The bundled sample makes A2 and A3 in
// one step each, so it has no assembly behind the constraint to buffer.
std::string sample_with_a2_and_a3()
{
    const std::string text = sample_plant_text();
    const size_t jobs = text.find("[RJobs]\n"), products = text.find("[RProducts]\n");
    const size_t production = text.find("[PRODUCTION]\n");
    if (jobs == std::string::npos || products == std::string::npos || production == std::string::npos)
        throw std::logic_error("the sample plant lacks its jobs, products or PRODUCTION sections");
    // A1 and U1 as the sample has them: the two records after the count.
    const size_t a1 = text.find("@\n", products) + 2;
    const size_t a2 = text.find("^A2^", a1);
    if (a2 == std::string::npos || text.compare(a1, 4, "^A1^") != 0)
        throw std::logic_error("the sample plant's products are not A1, U1, A2");
    const std::string first_two_products = text.substr(a1, a2 - a1);
    // The header record, then one topic a job: keep the first three.
    size_t cut = text.find("$\n", jobs);
    for (int job = 0; job < 3 && cut != std::string::npos && cut < products; ++job)
        cut = text.find("$\n", cut + 2);
    if (cut == std::string::npos || cut > products)
        throw std::logic_error("the sample plant has fewer than three jobs");
    return text.substr(0, jobs) + "[RJobs]\n^6^@\n" + text.substr(text.find("$\n", jobs), cut + 2 - text.find("$\n", jobs)) +
           "^0^g^2^6^1^2^@\n^1^@\n^0^1^1^f^2^0^@\n^0^0^@\n$\n"
           "^0^h^1^4^0^2^@\n^2^@\n^1^3^1^g^2^0^@\n^0^0^1^g^1^0^@\n^0^0^@\n$\n"
           "^0^h^1^2^0^3^@\n^1^@\n^0^0^1^g^1^0^@\n^0^0^@\n$\n"
           "[RProducts]\n^4^@\n" + first_two_products + "^A2^4^0^0^0^1^480^0^0^@\n^A3^5^0^0^0^1^480^0^0^1^@\n$\n" +
           text.substr(production);
}

// MRP with the common-part option, 480 minutes a job, and no U1 on stock: U1 is made to the need.
void mrp_with_common_part_orders(Sim& s)
{
    s.exact_work_orders();
    s.prod.release_policy = RELEASE_MRP;
    s.prod.mrp_option = 1;
    s.prod.mrp_lead_time_minutes = 480;
    s.prod.apply_mrp_lead_time();
    s.prod.Products[1]->on_stock = 0;
}

std::vector<int16_t> slots(const RProduct& p, int n)
{
    std::vector<int16_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(CProductionWnd::forecast_slot(p, i));
    return v;
}

} // namespace

TEST(ForecastOrders, SpreadSlotsAndReorderPoints)
{
    {
        SCOPED_TRACE("10 over 4 slots: 2, 2, 2, 4; raise-only keeps higher slots");
        Sim s;
        s.marketing.link = 2;
        s.prod.forecast_horizon_days = 7;
        s.prod.forecast_range_months = 1;
        s.marketing.plan[0][0] = 10;
        s.prod.spread_forecast(0);
        EXPECT_EQ(slots(*s.prod.Products[0], 4), (std::vector<int16_t>{2, 2, 2, 4}));
        const int16_t before[4] = {3, 1, 0, 9};
        for (int i = 0; i < 4; ++i)
            CProductionWnd::set_forecast_slot(*s.prod.Products[0], i, before[i]);
        s.marketing.plan[0][0] = 5;   // netting: 5 planned less the stock of 5 ... plus nothing
        s.marketing.inventory[0] = -5;
        s.prod.spread_forecast(1);
        EXPECT_EQ(s.marketing.calls, (std::vector<std::string>{"forecast", "plan"}));
        EXPECT_EQ(s.marketing.plan[0][0], 10);
        EXPECT_EQ(slots(*s.prod.Products[0], 4), (std::vector<int16_t>{3, 2, 2, 4}));
    }
    {
        SCOPED_TRACE("horizon 7, a fifth Monday over one month: no slot, no order; no months: nothing spread");
        Sim s;
        s.marketing.link = 2;
        s.prod.forecast_horizon_days = 7;
        s.prod.forecast_range_months = 1;
        s.prod.week_of_month = 5;
        s.host.new_month = true;
        s.prod.make_forecast_orders();
        EXPECT_TRUE(s.prod.prd_orders.empty());
        s.prod.week_of_month = 2;
        CProductionWnd::set_forecast_slot(*s.prod.Products[0], 1, 7);
        s.host.ticks = 480;   // a Monday start: the fake's new week
        s.prod.make_forecast_orders();
        ASSERT_EQ(s.prod.prd_orders.size(), 1u);
        EXPECT_EQ(s.prod.prd_orders[0]->quantity, 7);
        EXPECT_EQ(s.prod.prd_orders[0]->order_type, ORDER_FORECAST);
        EXPECT_EQ(s.prod.prd_orders[0]->lead_days, 3);   // the quoted lead time
        s.prod.forecast_range_months = 0;
        s.prod.spread_forecast(0);
        EXPECT_EQ(CProductionWnd::forecast_slot(*s.prod.Products[0], 1), 7);
    }
    {
        // U1's reorder point 120, up to 250: free 119 orders 250 - 119 = 131; 120 is not below the
        // point; 110 free with 10 in work counts 120, not below either.
        SCOPED_TRACE("reorder point 120, up to 250: free 119 orders 131, 120 none, 110 with 10 in work none");
        for (const auto& [free, in_work, ordered] :
             {std::tuple{119, 0, 131}, std::tuple{120, 0, 0}, std::tuple{110, 10, 0}}) {
            Sim s;
            s.exact_work_orders();
            s.seed_u1(free);
            if (in_work) {
                s.prod.add_order(-1, 1, static_cast<int16_t>(in_work), ORDER_REORDER, KIND_PRODUCT, 0);
                s.prod.plan_work_orders(1);
                ASSERT_EQ(s.prod.get_open_production_units(1), in_work);
            }
            const size_t before = s.prod.prd_orders.size();
            EXPECT_EQ(s.prod.make_reorder_orders(), ordered ? 1 : 0);
            if (ordered) {
                ASSERT_EQ(s.prod.prd_orders.size(), before + 1);
                const ProductionOrder& o = *s.prod.prd_orders.back();
                EXPECT_EQ(o.order_type, ORDER_REORDER);
                EXPECT_EQ(o.quantity, ordered);
                EXPECT_EQ(o.family_id, -1);
            } else {
                EXPECT_EQ(s.prod.prd_orders.size(), before);
            }
        }
    }
}

// U1 reordered from nothing up to 65,535, the most its record holds: the units go on the list as
// orders of 32,767, 32,767 and 1, all counted open, so the next day's level stands at the
// reorder point and orders nothing more.
TEST(ForecastOrders, AReorderPastAnOrdersSizeIsOrderedWholeAndCountedOpen)
{
    Sim s;
    s.exact_work_orders();
    RProduct& u1 = *s.prod.Products[1];
    u1.order_up_to = 65535;
    u1.reorder_point = 65535;
    ASSERT_EQ(u1.free_stock_at_final_job(s.prod), 0);
    EXPECT_EQ(s.prod.make_reorder_orders(), 1);
    std::vector<int> quantities;
    for (const auto& o : s.prod.prd_orders) {
        EXPECT_EQ(o->order_type, ORDER_REORDER);
        quantities.push_back(o->quantity);
    }
    EXPECT_EQ(quantities, (std::vector<int>{32767, 32767, 1}));
    EXPECT_EQ(s.prod.get_open_production_units(1), 65535);
    EXPECT_EQ(s.prod.make_reorder_orders(), 0);
    EXPECT_EQ(s.prod.prd_orders.size(), 3u);
}

// A forecast slot of 65,535 units (the plan's month past 16 bits, shared out) goes on the list
// whole: two orders of 32,767 and one of 1, none of them cut to one order's size.
TEST(ForecastOrders, ASlotPastAnOrdersSizeIsOrderedWhole)
{
    Sim s;
    s.marketing.link = 2;
    s.prod.forecast_horizon_days = 7;
    s.prod.forecast_range_months = 1;
    s.prod.week_of_month = 2;
    CProductionWnd::set_forecast_slot(*s.prod.Products[0], 1, 65535);
    s.host.ticks = 480;   // a Monday start: the fake's new week
    s.prod.make_forecast_orders();
    std::vector<int> quantities;
    for (const auto& o : s.prod.prd_orders) {
        EXPECT_EQ(o->order_type, ORDER_FORECAST);
        EXPECT_EQ(o->lead_days, 3);
        quantities.push_back(o->quantity);
    }
    EXPECT_EQ(quantities, (std::vector<int>{32767, 32767, 1}));
}

TEST(ContractOrders, SixMonthsAheadRoundedToTheBatch)
{
    const auto orders = [](const Sim& s) {
        std::vector<std::pair<int16_t, int16_t>> v;
        for (const auto& o : s.prod.prd_orders) {
            EXPECT_EQ(o->order_type, ORDER_CONTRACT);
            v.emplace_back(o->quantity, o->lead_days);
        }
        return v;
    };
    Sim s;
    s.host.stamp = day_of_1999(3, 1);
    s.prod.batch_size = 25;
    s.prod.plan_contract_orders();
    EXPECT_EQ(orders(s), (std::vector<std::pair<int16_t, int16_t>>{{50, 0}, {25, 22}, {25, 66}}));
    Sim plain;
    plain.host.stamp = day_of_1999(3, 1);
    plain.prod.plan_contract_orders();
    EXPECT_EQ(orders(plain), (std::vector<std::pair<int16_t, int16_t>>{{30, 0}, {35, 22}, {20, 66}, {10, 88}, {5, 110}}));
    // Work already due in a month's window counts against that month.
    Sim w;
    w.host.stamp = day_of_1999(3, 1);
    w.exact_work_orders();
    w.order_a1(12, ORDER_CUSTOMER, 3);
    w.prod.plan_work_orders(1);
    EXPECT_EQ(w.prod.units_due_in_window(day_of_1999(3, 1), day_of_1999(3, 4), 0), 0);   // due on the 4th
    EXPECT_EQ(w.prod.units_due_in_window(day_of_1999(3, 4), day_of_1999(3, 5), 0), 12);
    w.prod.plan_contract_orders();
    EXPECT_EQ(w.prod.prd_orders[1]->quantity, 18);
    // A month past an order's size (a contract load of 70,000 units, no batch):
    // the month's orders 32,767 + 32,767 + 4,466, none of them cut.
    Sim big;
    big.host.stamp = day_of_1999(3, 1);
    for (auto& months : big.marketing.req)
        std::fill(std::begin(months), std::end(months), int64_t{0});
    big.marketing.req[0][0] = 70000;
    big.prod.plan_contract_orders();
    EXPECT_EQ(orders(big), (std::vector<std::pair<int16_t, int16_t>>{{32767, 0}, {32767, 0}, {4466, 0}}));
}

TEST(MrpRelease, ExplosionBackwardsFromTheDueMinute)
{
    Sim s;
    s.exact_work_orders();
    s.prod.release_policy = RELEASE_MRP;
    s.prod.mrp_lead_time_minutes = 480;
    s.prod.apply_mrp_lead_time();
    s.host.ticks = 100;
    s.order_a1(10, ORDER_CUSTOMER, 5);
    s.prod.plan_work_orders(1);   // MRP runs at the end of planning
    ASSERT_EQ(s.prod.Work_Orders.size(), 1u);
    RWork_Order* wo = s.prod.Work_Orders[0].get();
    const int32_t due = wo->due_minute;
    ASSERT_EQ(due, 100 + 5 * 480);
    Waiting_WO_Data* j2 = record_of(s.prod, 1, wo);
    Waiting_WO_Data* j1 = record_of(s.prod, 0, wo);
    ASSERT_TRUE(j1 && j2);
    EXPECT_EQ(j2->planned_start, due);
    EXPECT_EQ(j2->planned_duration, 480);
    EXPECT_EQ(j1->planned_start, due - 480);
    EXPECT_EQ(releases(s.prod, wo, KIND_RAW, 0, 0), (std::vector<int32_t>{due - 960}));
    EXPECT_EQ(releases(s.prod, wo, KIND_RAW, 1, 1), (std::vector<int32_t>{due - 480}));
    EXPECT_EQ(releases(s.prod, wo, KIND_PRODUCT, 1, 1), (std::vector<int32_t>{due - 480}));
    // Planned once: a second run leaves the plan as it is.
    j2->planned_start = 7;
    s.prod.do_MRP();
    EXPECT_EQ(j2->planned_start, 7);

    Sim past;
    past.exact_work_orders();
    past.prod.release_policy = RELEASE_MRP;
    past.prod.mrp_lead_time_minutes = 480;
    past.prod.apply_mrp_lead_time();
    past.order_a1(10, ORDER_CUSTOMER, 1);
    past.prod.plan_work_orders(1);
    EXPECT_EQ(releases(past.prod, past.prod.Work_Orders[0].get(), KIND_RAW, 0, 0), (std::vector<int32_t>{-1}));
}

TEST(MrpRelease, CommonPartOrdersUnderTheOption)
{
    for (const auto& [tick, lead] : {std::pair{0u, int16_t{4}}, std::pair{5000u, int16_t{0}}}) {
        SCOPED_TRACE(lead);
        Sim s;
        mrp_with_common_part_orders(s);
        s.host.ticks = tick;
        s.prod.add_order(0, 0, 10, ORDER_CUSTOMER, KIND_PRODUCT, 5);
        s.prod.prd_orders[0]->due_minute = 2400;   // the need of U1 is 1920
        s.prod.plan_work_orders(1);
        ASSERT_EQ(s.prod.prd_orders.size(), 2u);
        const ProductionOrder& part = *s.prod.prd_orders[1];
        EXPECT_EQ(part.order_type, ORDER_REORDER);
        EXPECT_EQ(part.quantity, 10);
        EXPECT_EQ(part.lead_days, lead);
        EXPECT_EQ(part.in_work_order, 1);   // planned again in the same run
        EXPECT_EQ(s.prod.Work_Orders.size(), 2u);
        EXPECT_EQ(s.prod.Work_Orders[0]->mrp_planned, 1);
    }
}

// The explosion at its largest figures: A1's MRP lead time at the loader's 65,535 minutes and the
// inputs' at the release dialog's 136 days (65,280) are planned whole; seven U1 to an A1 make the
// largest work order 32,767 / 7 = 4,681 units, whose common-part order is 32,767 U1, uncut.
TEST(MrpRelease, LeadsAndCommonPartOrdersAtTheirLargest)
{
    Sim s;
    mrp_with_common_part_orders(s);
    s.prod.mrp_lead_time_minutes = static_cast<int16_t>(static_cast<uint16_t>(136 * 480));
    s.prod.apply_mrp_lead_time();
    s.prod.Products[0]->mrp_lead_time = 65535;
    for (auto& j : s.prod.Jobs)
        if (j)
            for (RInp& in : j->inputs)
                in.quantity = in.kind == KIND_PRODUCT ? 7 : 1;
    const int32_t largest = s.prod.largest_work_order(KIND_PRODUCT, 0);
    ASSERT_EQ(largest, 4681);
    s.prod.add_order(0, 0, static_cast<int16_t>(largest), ORDER_CUSTOMER, KIND_PRODUCT, 5);
    s.prod.prd_orders[0]->due_minute = 1000000;
    s.prod.plan_work_orders(1);
    ASSERT_GE(s.prod.Work_Orders.size(), 1u);
    RWork_Order* wo = s.prod.Work_Orders[0].get();
    EXPECT_EQ(wo->quantity, 4681u);
    Waiting_WO_Data* j2 = record_of(s.prod, 1, wo);
    Waiting_WO_Data* j1 = record_of(s.prod, 0, wo);
    ASSERT_TRUE(j1 && j2);
    EXPECT_EQ(j2->planned_duration, 65535);
    EXPECT_EQ(j1->planned_duration, 65280);
    EXPECT_EQ(j1->planned_start, 1000000 - 65535);
    ASSERT_EQ(s.prod.prd_orders.size(), 2u);
    EXPECT_EQ(s.prod.prd_orders[1]->order_type, ORDER_REORDER);
    EXPECT_EQ(s.prod.prd_orders[1]->quantity, 32767);
}

TEST(MrpRelease, TheCommonPartIsHeldButTheDeliveryShipsAtOnce)
{
    // A1 (final job J2 = position 1) takes U1 (product position 1). With the common-part option and
    // no U1 on stock, MRP holds U1's move into J2 until its need: due 2400 - J2's lead 480 = 1920.
    // A1's delivery into finished goods carries "material" 1 too (its final job) but goes to the
    // product, not to a job: it keeps its release of -1 and ships as soon as the units are made.
    Sim s;
    mrp_with_common_part_orders(s);
    s.prod.add_order(0, 0, 10, ORDER_CUSTOMER, KIND_PRODUCT, 5);
    s.prod.prd_orders[0]->due_minute = 2400;
    s.prod.plan_work_orders(1);
    ASSERT_FALSE(s.prod.Work_Orders.empty());
    const RWork_Order* a1 = s.prod.Work_Orders[0].get();
    ASSERT_EQ(a1->item, 0);
    EXPECT_EQ(releases(s.prod, a1, KIND_PRODUCT, 1, 1), (std::vector<int32_t>{1920}));
    int deliveries = 0;
    for (const auto& tj : s.prod.transport->Trans_Jobs)
        if (tj->requesting_wo == a1 && tj->dest_kind == KIND_PRODUCT) {
            ++deliveries;
            EXPECT_EQ(tj->release, -1);
        }
    EXPECT_EQ(deliveries, 1);
}

TEST(MrpRelease, ScheduleFollowsPlannedStarts)
{
    Sim s;
    s.exact_work_orders();
    s.prod.mrp_lead_time_minutes = 480;
    s.prod.apply_mrp_lead_time();
    s.order_a1(10, ORDER_CUSTOMER, 8);
    s.prod.plan_work_orders(1);
    s.order_a1(10, ORDER_CUSTOMER, 4);
    s.prod.plan_work_orders(1);
    s.prod.release_policy = RELEASE_MRP_SCHEDULE;
    s.prod.do_MRP();
    const RMachine& m2 = *s.prod.Machines[1];
    ASSERT_EQ(m2.Schedules.size(), 2u);
    EXPECT_EQ(m2.Schedules[0]->request->wo, s.prod.Work_Orders[1].get());
    EXPECT_LT(m2.Schedules[0]->planned_start, m2.Schedules[1]->planned_start);

    s.prod.Machines[0]->rule = RULE_EDD;
    s.prod.set_all_dispatch_rules(RULE_SCHEDULE);
    EXPECT_EQ(s.prod.Machines[0]->rule, RULE_SCHEDULE);
    EXPECT_EQ(s.prod.Machines[0]->initial_rule, RULE_EDD);
    s.prod.set_all_dispatch_rules(RULE_SCHEDULE);   // leaving the policy gives the saved rules back
    EXPECT_EQ(s.prod.Machines[0]->rule, RULE_EDD);
}

TEST(MaterialRequirements, WhatIfLeavesThePlantAsItWas)
{
    for (int16_t policy : {RELEASE_IMMEDIATE, RELEASE_MRP, RELEASE_MRP_SCHEDULE, RELEASE_DBR_NO_CONSTRAINT,
                           RELEASE_DBR_CONSTRAINT}) {
        SCOPED_TRACE(policy);
        Sim s;
        s.host.stamp = day_of_1999(3, 1);
        s.prod.release_policy = policy;
        s.prod.mrp_lead_time_minutes = 480;
        s.prod.apply_mrp_lead_time();
        s.prod.mark_constraint_routes();
        s.order_a1(10, ORDER_CUSTOMER, 5);
        s.prod.daily_step(RESTART_NONE);
        s.order_a1(3, ORDER_STOCK, 5);   // a free order the run must not plan for good
        s.host.ticks = 3000;
        const std::vector<uint8_t> bytes = s.prod.save_plant();
        const uint16_t counter = s.prod.wo_counter;
        std::vector<int64_t> drums;
        for (const auto& e : s.prod.Machines[1]->Waiting_WOs_Data)
            drums.push_back(e->drum_start);
        const std::vector<Waiting_WO_Data*> schedule = s.prod.Machines[1]->Schedules;

        std::vector<MaterialRequirement> list(3);
        s.prod.get_material_requirements(list);

        EXPECT_EQ(s.prod.save_plant(), bytes);
        EXPECT_EQ(s.prod.wo_counter, counter);
        std::vector<int64_t> drums_after;
        for (const auto& e : s.prod.Machines[1]->Waiting_WOs_Data)
            drums_after.push_back(e->drum_start);
        EXPECT_EQ(drums_after, drums);
        EXPECT_EQ(s.prod.Machines[1]->Schedules, schedule);
        for (const auto& o : s.prod.prd_orders)
            EXPECT_NE(o->order_type, ORDER_CONTRACT);

        ASSERT_FALSE(list.empty());
        int32_t xa = 0, xb = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_GE(list[i].due_minute, 3000);   // the past is now
            (list[i].material == 0 ? xa : xb) += list[i].quantity;
            if (i > 0) {
                const MaterialRequirement& a = list[i - 1];
                const MaterialRequirement& b = list[i];
                EXPECT_TRUE(a.due_minute < b.due_minute ||
                            (a.due_minute == b.due_minute && (a.family < b.family || a.material < b.material)));
            }
        }
        // 95 contract units (month 0 less the 10 already due, month 5 topped up to the minimum of 10)
        // need two XA and two XB each; the real work order's own jobs count too.
        int32_t real_xa = 0, real_xb = 0;
        for (const auto& tj : s.prod.transport->Trans_Jobs)
            if (tj->source_kind == KIND_RAW)
                (tj->source_index == 0 ? real_xa : real_xb) += tj->quantity;
        EXPECT_EQ(xa, 190 + real_xa);
        EXPECT_EQ(xb, 190 + real_xb);
    }
}

// XB at 1,000 a unit of A1 (J2's input): 100 units of A1 need 100,000 XB, carried by work
// orders of at most 32 units (32,000 XB each), all due now. The list holds them whole, in entries
// of at most 32,767 at that minute, where one entry cut to 32,767 lost 67,233 units.
TEST(MaterialRequirements, ANeedPastOneEntrysSizeIsListedWhole)
{
    Sim s;
    s.exact_work_orders();
    s.marketing.contract_ahead = 0;
    RJob& j2 = *s.prod.Jobs[1];
    ASSERT_EQ(j2.inputs[1].kind, KIND_RAW);
    j2.inputs[1].quantity = 1000;
    s.order_a1(60);
    s.order_a1(40);
    for (int pass = 0; pass < 5; ++pass)
        s.prod.plan_work_orders(1);
    ASSERT_EQ(s.prod.Work_Orders.size(), 4u);
    int64_t real_xa = 0, real_xb = 0;
    for (const auto& tj : s.prod.transport->Trans_Jobs)
        if (tj->source_kind == KIND_RAW)
            (tj->source_index == 0 ? real_xa : real_xb) += tj->quantity;
    ASSERT_EQ(real_xb, 100000);
    s.host.ticks = 3000;
    std::vector<MaterialRequirement> list;
    s.prod.get_material_requirements(list);
    int64_t xa = 0, xb = 0;
    for (const MaterialRequirement& r : list) {
        EXPECT_GT(r.quantity, 0);
        EXPECT_LE(r.quantity, 32767);
        EXPECT_EQ(r.due_minute, 3000);
        (r.material == 0 ? xa : xb) += r.quantity;
    }
    EXPECT_EQ(xb, 100000);
    EXPECT_EQ(xa, real_xa);
}

// The buffers the DBR cases are worked with: shipping 8 h (480 min), constraint
// 16 h (960 min), assembly 8 h (480 min); the shipped plant's are longer.
static void small_buffers(Sim& s)
{
    s.prod.shipping_buffer_hours = 8;
    s.prod.constraint_buffer_hours = 16;
    s.prod.assembly_buffer_hours = 8;
}

TEST(DbrRelease, ConstraintRoutesAndDrum)
{
    Sim s;
    small_buffers(s);
    s.exact_work_orders();
    s.prod.release_policy = RELEASE_DBR_CONSTRAINT;
    s.prod.mark_constraint_routes();
    EXPECT_EQ(s.prod.Jobs[1]->on_constraint, 1);
    EXPECT_EQ(s.prod.Jobs[0]->on_constraint, 0);
    EXPECT_EQ(s.prod.Products[0]->passes_constraint, 1);
    EXPECT_EQ(s.prod.Products[1]->passes_constraint, 0);
    EXPECT_EQ(s.prod.Jobs[1]->inputs[0].constraint_path, NONE16);

    // The sample: shipping buffer 8 h, constraint buffer 16 h; J2 on M2 takes 40 minutes a batch
    // of M2's planning batch 5 (8 a part), and both M2 units last ran J2 (no setup).
    // A stock order of 10 A1 due in 20 days at tick 0: due 20 x 480 = 9600.
    s.order_a1(10, ORDER_STOCK, 20);
    s.prod.plan_work_orders(1);
    s.prod.Products[1]->code[0] = 'U';
    RWork_Order* wo = s.prod.Work_Orders[0].get();
    ASSERT_EQ(wo->due_minute, 9600);
    s.prod.do_DBR_constrain();
    Waiting_WO_Data* drum = record_of(s.prod, 1, wo);
    ASSERT_NE(drum, nullptr);
    // Backwards from 9600 - 8 x 60 = 9120 by 10 x 8 = 80 minutes: the drum starts at 9040;
    // the rope releases the materials 16 x 60 = 960 minutes ahead, at 8080.
    EXPECT_EQ(drum->drum_start, 9040);
    EXPECT_EQ(releases(s.prod, wo, KIND_RAW, 0, 0), (std::vector<int32_t>{8080}));
    EXPECT_EQ(releases(s.prod, wo, KIND_RAW, 1, 1), (std::vector<int32_t>{8080}));
    EXPECT_EQ(s.prod.Machines[1]->Schedules, (std::vector<Waiting_WO_Data*>{drum}));
    for (const auto& tj : s.prod.transport->Trans_Jobs)
        EXPECT_NE(tj->release, -2);

    // Hourly, red line 1 h: the red-line minute is 9040 - 60 = 8980. At 10060, with no input
    // delivered for a part, the priority is (10060 - 8980) / 480 = 2 whole days past it.
    s.prod.red_line_hours = 1;
    s.host.ticks = 10060;
    EXPECT_EQ(s.prod.dbr_hourly_release(), 1);
    EXPECT_EQ(wo->priority, 2);
}

TEST(DbrRelease, OrderFactorAndNoConstraint)
{
    Sim s;
    small_buffers(s);
    s.exact_work_orders();
    s.prod.mark_constraint_routes();
    s.order_a1(10, ORDER_CUSTOMER, 20);
    s.prod.plan_work_orders(1);
    s.order_a1(10, ORDER_STOCK, 20);
    s.prod.plan_work_orders(1);
    s.prod.contract_factor = 2.0f;
    s.prod.do_DBR_constrain();
    RWork_Order* customer = s.prod.Work_Orders[0].get();
    RWork_Order* stock = s.prod.Work_Orders[1].get();
    EXPECT_EQ(customer->has_customer_order, 1);
    EXPECT_EQ(stock->has_customer_order, 0);
    // The customer's longer buffer sorts it after the stock order.
    const auto& drum = s.prod.Machines[1]->Schedules;
    ASSERT_EQ(drum.size(), 2u);
    EXPECT_EQ(drum[0]->request->wo, stock);
    EXPECT_EQ(drum[1]->request->wo, customer);
    // Equal buffers: by work-order number.
    s.prod.contract_factor = 1.0f;
    s.prod.do_DBR_constrain();
    EXPECT_EQ(s.prod.Machines[1]->Schedules[0]->request->wo, customer);

    s.prod.dbr_no_constrain();
    for (RWork_Order* wo : {customer, stock})
        EXPECT_EQ(releases(s.prod, wo, KIND_RAW, 1, 1), (std::vector<int32_t>{wo->due_minute - 480}));

    // A product that does not pass the constraint: shipping plus assembly buffer, scaled for customers.
    s.prod.constraint_machine = 0;
    s.prod.mark_constraint_routes();
    s.prod.Jobs[0]->on_constraint = 0;
    s.prod.Products[0]->passes_constraint = 0;
    s.prod.contract_factor = 2.0f;
    s.prod.do_DBR_constrain();
    EXPECT_EQ(releases(s.prod, customer, KIND_RAW, 1, 1), (std::vector<int32_t>{customer->due_minute - 1920}));
    EXPECT_EQ(releases(s.prod, stock, KIND_RAW, 1, 1), (std::vector<int32_t>{stock->due_minute - 960}));
}

TEST(DbrRelease, ManualListReleasesByPhase)
{
    Sim s;
    small_buffers(s);
    s.exact_work_orders();
    s.prod.release_policy = RELEASE_MANUAL;
    s.prod.mark_constraint_routes();
    s.prod.set_raw_releases_according_to_list({});
    EXPECT_EQ(s.ui.notices, (std::vector<std::string>{"No work orders for constrain"}));
    // Four stock work orders of 130 A1: each 130 x 8 = 1040 minutes on M2 (two units, both last
    // ran J2: no setup). The constraint buffer is 16 h: half is 480, the whole 960.
    for (int i = 0; i < 4; ++i) {
        s.order_a1(130, ORDER_STOCK, 20);
        s.prod.plan_work_orders(1);
    }
    ASSERT_EQ(s.prod.Work_Orders.size(), 4u);
    for (const auto& tj : s.prod.transport->Trans_Jobs) {
        if (tj->material_kind == KIND_RAW) {
            EXPECT_EQ(tj->release, -2);
        }
    }
    s.host.ticks = 100;
    std::vector<Waiting_WO_Data*> list;
    for (const auto& e : s.prod.Machines[1]->Waiting_WOs_Data)
        list.push_back(e.get());
    ASSERT_EQ(list.size(), 4u);
    s.prod.set_raw_releases_according_to_list(list);
    // First phase: W1 goes at once (unit 1: 0-1040) and, lacking its inputs, ends the phase.
    // Second phase: unit 2 is empty, so not full: W2 goes at once (unit 2: 0-1040). Now both
    // units hold 1040 >= 960: full. W3 starts at 1040 on unit 1: released at now + 1040 - 960
    // = 100 + 80 = 180; W4 likewise at 1040 on unit 2: 180.
    const std::vector<int32_t> expected = {-1, -1, 180, 180};
    for (size_t w = 0; w < 4; ++w) {
        SCOPED_TRACE(w);
        const RWork_Order* wo = list[w]->request->wo;
        EXPECT_EQ(releases(s.prod, wo, KIND_RAW, 0, 0), (std::vector<int32_t>{expected[w]}));
        EXPECT_EQ(releases(s.prod, wo, KIND_RAW, 1, 1), (std::vector<int32_t>{expected[w]}));
    }
    for (const auto& tj : s.prod.transport->Trans_Jobs)
        EXPECT_NE(tj->release, -2);
}

namespace {

// A month of the sample's plant with a customer order of 10 A1 every day d (tick 480 d, due
// in 5 days: D = 480 d + 2400), planned into a work order the next morning (480 (d + 1)). A1
// is J2 (M2, 40 minutes a batch of 5: 8 a part) over J1 (M1, 5 a part, over XA), XB and U1
// (in store). The month ends at 21 x 480 = 10080. An order is delivered whole when J2's last
// input arrives at R with R + 10 x 8 minutes (and a minute's carrying a part) by the month's
// end; J1's 50 minutes run long before that under every policy.
int sample_month_delivered(int16_t policy)
{
    switch (policy) {
    case RELEASE_IMMEDIATE:
        // Released when planned: R = 480 (d + 1); whole for d <= 19 (R + 81 = 9681), day 20's is
        // planned in the month's last minute: 20 orders.
        return 200;
    case RELEASE_MRP:
        // MRP lead 480 (the test's): J2 is planned to start at D, its raw XB is needed one lead
        // earlier, J1 at D - 480 and its XA at D - 960. The last input: R = D - 480 = 480 (d + 4);
        // whole for d <= 16 (R + 81 = 9681), day 17's R is the month's end: 17 orders.
        return 170;
    case RELEASE_MRP_SCHEDULE:
        // The same plan, the machines on its schedule: the same releases.
        return 170;
    case RELEASE_DBR_NO_CONSTRAINT:
        // A1's own shipping buffer of 8 hours: every input at R = D - 480 = 480 (d + 4): 17 orders.
        return 170;
    case RELEASE_DBR_CONSTRAINT:
        // M2 is the drum, the shipping buffer 40 hours: the drum entry would end by
        // D - 2400 = 480 d, before the order is even planned, so it is pushed to start at the
        // planning minute, and its rope (a 64-hour buffer) lies before that: released when
        // planned, as under Immediate: 20 orders.
        return 200;
    default:
        return -1;
    }
}

} // namespace

TEST(ReleasePolicies, SampleRunsAMonthUnderEachPolicy)
{
    for (int16_t policy = RELEASE_IMMEDIATE; policy <= RELEASE_MANUAL; ++policy) {
        SCOPED_TRACE(policy);
        Sim s;
        s.clock_hours = true;
        // Enough U1 for the month: its reorders (up to 40, 7 days' lead) would otherwise set
        // the pace under every policy that holds their material.
        s.seed_u1(400);
        s.prod.release_policy = policy;
        s.prod.mrp_lead_time_minutes = 480;
        s.prod.apply_mrp_lead_time();
        s.prod.mark_constraint_routes();
        bool planned = false, drum = false, held_after_morning = false;
        for (int day = 0; day < 21; ++day) {
            s.purchasing.stock[0] = s.purchasing.stock[1] = 2000;
            s.order_a1(10, ORDER_CUSTOMER, 5);
            s.run(480);
            for (const auto& m : s.prod.Machines)
                for (const auto& e : m->Waiting_WOs_Data) {
                    planned = planned || e->planned_start != -1;
                    drum = drum || e->drum_start != -1;
                }
            // Right after the morning's release planning: the releasing policies leave nothing held.
            for (const auto& tj : s.prod.transport->Trans_Jobs)
                held_after_morning = held_after_morning || (tj->release == -2 && s.host.minute_of_day() == 0);
        }
        EXPECT_EQ(planned, policy == RELEASE_MRP || policy == RELEASE_MRP_SCHEDULE);
        EXPECT_EQ(drum, policy == RELEASE_DBR_CONSTRAINT);
        if (policy == RELEASE_MANUAL) {
            // Nothing releases raw material by itself: no finished unit can be made.
            EXPECT_EQ(s.marketing.delivered, 0);
            bool held = false;
            for (const auto& tj : s.prod.transport->Trans_Jobs)
                held = held || tj->release == -2;
            EXPECT_TRUE(held);
        } else {
            EXPECT_FALSE(held_after_morning);
            EXPECT_EQ(s.marketing.delivered, sample_month_delivered(policy));
        }
        if (policy == RELEASE_DBR_CONSTRAINT) {
            EXPECT_FALSE(s.prod.Machines[1]->Schedules.empty() && !s.prod.Machines[1]->Waiting_WOs_Data.empty());
        }
    }
}

// The plant with A2 and the entry A3: a month of customer orders for A1 and
// A2 under each policy. Both products reach the market wherever the policy
// releases; the drum on M2 orders J2's and J4's work together.
TEST(ReleasePolicies, SampleWithA2AndA3RunsAMonthUnderEachPolicy)
{
    for (int16_t policy = RELEASE_IMMEDIATE; policy <= RELEASE_MANUAL; ++policy) {
        SCOPED_TRACE(policy);
        Sim s(sample_with_a2_and_a3());
        s.marketing.products = 3;
        ASSERT_EQ(s.prod.Products.size(), 3u);
        EXPECT_STREQ(s.prod.Products[2]->code, "A2");
        ASSERT_EQ(s.prod.New_Products.size(), 1u);
        EXPECT_STREQ(s.prod.New_Products[0]->code, "A3");
        s.clock_hours = true;
        s.seed_u1(400);   // 21 x (10 + 6) = 336 taken at most
        s.prod.release_policy = policy;
        s.prod.mrp_lead_time_minutes = 480;
        s.prod.apply_mrp_lead_time();
        s.prod.mark_constraint_routes();
        EXPECT_NE(s.prod.Jobs[3]->on_constraint, 0) << "J4 runs on the constraint";
        bool planned = false, drum_both = false, held_after_morning = false;
        for (int day = 0; day < 21; ++day) {
            s.purchasing.stock[0] = s.purchasing.stock[1] = 2000;
            s.order_a1(10, ORDER_CUSTOMER, 5);
            s.prod.add_order(0, 1, 6, ORDER_CUSTOMER, KIND_PRODUCT, 5);
            s.run(480);
            for (const auto& m : s.prod.Machines)
                for (const auto& e : m->Waiting_WOs_Data)
                    planned = planned || e->planned_start != -1;
            // The drum's order: by work-order number among equal keys (all customers' here);
            // under "MRP Schedule" the machine's schedule is the plan's instead.
            const auto& drum = s.prod.Machines[1]->Schedules;
            bool j2 = false, j4 = false;
            for (size_t i = 0; i < drum.size(); ++i) {
                j2 = j2 || drum[i]->job == s.prod.Jobs[1].get();
                j4 = j4 || drum[i]->job == s.prod.Jobs[3].get();
                if (i > 0 && policy == RELEASE_DBR_CONSTRAINT) {
                    EXPECT_LT(drum[i - 1]->request->wo->number, drum[i]->request->wo->number);
                }
            }
            drum_both = drum_both || (j2 && j4 && policy == RELEASE_DBR_CONSTRAINT);
            for (const auto& tj : s.prod.transport->Trans_Jobs)
                held_after_morning = held_after_morning || (tj->release == -2 && s.host.minute_of_day() == 0);
        }
        int delivered[3] = {0, 0, 0};
        for (const auto& u : s.marketing.stock_updates)
            if (u.family == 0 && u.product >= 0 && u.product < 3)   // not U1's free stock
                delivered[u.product] += u.units;
        EXPECT_EQ(planned, policy == RELEASE_MRP || policy == RELEASE_MRP_SCHEDULE);
        EXPECT_EQ(drum_both, policy == RELEASE_DBR_CONSTRAINT);
        EXPECT_EQ(delivered[2], 0) << "A3 has not entered the market";
        if (policy == RELEASE_MANUAL) {
            EXPECT_EQ(delivered[0] + delivered[1], 0);
        } else {
            // As above for A1; A2's 6 a day are topped up to the sample's minimum work order of
            // 10 and its J4 (M2, 30 minutes a batch of 5: 6 a part) takes its XB and U1 as J2
            // does, released at the same minutes: the same figure for both.
            EXPECT_FALSE(held_after_morning);
            EXPECT_EQ(delivered[0], sample_month_delivered(policy));
            EXPECT_EQ(delivered[1], sample_month_delivered(policy));
        }
    }
}

namespace {

std::string one_line_plant()
{
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/production/tests/release/one_line.sec");
    std::stringstream s;
    s << in.rdbuf();
    if (s.str().empty())
        throw std::logic_error("the one-line plant fixture is missing");
    return s.str();
}

} // namespace

// One machine M1 of one unit, no breakdowns, no setup (its unit last ran J1),
// every part exactly 12 minutes (a times table of the single value 100 %);
// J1 makes A1 from one XA; two transport units, which carry what there is;
// work orders planned every morning, of the orders' own size. Every day d of
// a 21-day month (tick 480 d) a customer orders 10 A1 due in 5 days: due
// 480 d + 2400. The order is planned into a work order the next morning
// (480 (d + 1)). From the minute R its XA is released, it is carried in that
// minute, M1 starts at once and each part is carried to the market the minute
// after it is made: the k-th at R + 12 k + 1, the tenth at R + 121. The month
// ends at 21 x 480 = 10080; an order is delivered whole when R + 121 <= 10080,
// and not at all when R is the month's last minute or later.
TEST(ReleasePolicies, EachPolicyDeliversTheHandWorkedOrdersOfAMonth)
{
    struct Case {
        int16_t policy;
        const char* why;
        int first_release;   // R of day 0's order, -1: never released
        int delivered;       // units delivered by the month's end
    };
    const Case cases[] = {
        // Released at planning: R = 480 (d + 1); whole for d <= 19 (R <= 9600), day 20's is
        // planned in the month's last minute: 20 orders.
        {RELEASE_IMMEDIATE, "immediate: released when planned", 480, 200},
        // MRP lead 960 (two days): the only job is planned to start at the due minute and its
        // XA is released one lead before: R = 480 d + 2400 - 960 = 480 (d + 3); d <= 17: 18 orders.
        {RELEASE_MRP, "MRP: one lead before due", 3 * 480, 180},
        // The same plan, made in the daily step, and M1 runs its schedule: the same releases.
        {RELEASE_MRP_SCHEDULE, "MRP schedule: the plan's releases, M1 on its schedule", 3 * 480, 180},
        // Each product's own shipping buffer, 8 hours from the scenario, not the department's 16:
        // R = due - 480 = 480 (d + 4); d <= 16: 17 orders.
        {RELEASE_DBR_NO_CONSTRAINT, "DBR without constraint: the product's 8 h before due", 4 * 480, 170},
        // M1 is the drum. Its entry ends by due - 16 h = 480 (d + 3) and starts 120 minutes
        // earlier; the rope releases the constraint buffer of 4 h (240) before the start:
        // R = 480 (d + 3) - 360 = 480 (d + 2) + 120; whole for d <= 18 (R + 121 = 9841), day 19's
        // R = 10200 is past the month: 19 orders.
        {RELEASE_DBR_CONSTRAINT, "DBR with constraint: 4 h before the drum's start", 2 * 480 + 120, 190},
        // Nothing releases raw material by itself.
        {RELEASE_MANUAL, "manual: held", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Sim s(one_line_plant());
        ASSERT_EQ(s.prod.Machines.size(), 1u);
        ASSERT_EQ(s.prod.Jobs.size(), 1u);
        ASSERT_EQ(s.prod.Products.size(), 1u);
        ASSERT_EQ(s.prod.mrp_lead_time_minutes, 960);
        ASSERT_EQ(s.prod.shipping_buffer_hours, 16);
        ASSERT_EQ(s.prod.constraint_buffer_hours, 4);
        ASSERT_EQ(s.prod.Products[0]->release_hours, 8);
        s.prod.release_policy = c.policy;
        s.prod.apply_mrp_lead_time();
        s.prod.mark_constraint_routes();
        if (c.policy == RELEASE_MRP_SCHEDULE)
            s.prod.set_all_dispatch_rules(RULE_SCHEDULE);
        std::vector<int> arrivals;   // the minute of each unit delivered, in order
        for (int day = 0; day < 21; ++day) {
            s.purchasing.stock[0] = 2000;
            s.order_a1(10, ORDER_CUSTOMER, 5);
            for (int m = 0; m < 480; ++m) {
                const int before = s.marketing.delivered;
                s.minute();
                for (int u = before; u < s.marketing.delivered; ++u)
                    arrivals.push_back(static_cast<int>(s.host.ticks));
            }
        }
        ASSERT_EQ(s.host.ticks, 10080u);
        EXPECT_EQ(s.marketing.delivered, c.delivered);
        ASSERT_EQ(static_cast<int>(arrivals.size()), c.delivered);
        if (c.first_release < 0)
            continue;
        // Day 0's order: one unit every 12 minutes from R + 13 to R + 121.
        ASSERT_GE(arrivals.size(), 10u);
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(arrivals[static_cast<size_t>(k - 1)], c.first_release + 12 * k + 1) << k;
        // The last order delivered whole: the one whose release is latest within the month.
        const int last_release = c.first_release + 480 * (c.delivered / 10 - 1);
        EXPECT_EQ(arrivals.back(), last_release + 121);
    }
}

// Six months of plan at their most (month 0 8,710,549,911 with the backlog, each later month
// 3,818,436,811: contract lines, open orders and expected orders all at their bounds) come to
// 27,802,733,966 units, spread over six monthly slots whole: five of 4,633,788,994 and the last
// 4,633,788,996. The first slot's orders fill the production list, 32,767 orders of 32,767, and
// the full list says so once; the rest of the slot is not walked order by order.
TEST(ForecastOrders, APlanPastThirtyTwoBitsIsSpreadWholeAndOrderedUntilTheListIsFull)
{
    Sim s;
    s.marketing.link = 2;
    s.prod.forecast_horizon_days = 30;
    s.prod.forecast_range_months = 6;
    s.marketing.plan[0][0] = 8710549911;
    for (int m = 1; m < 6; ++m)
        s.marketing.plan[0][m] = 3818436811;
    s.prod.spread_forecast(0);
    std::vector<int64_t> got;
    for (int i = 0; i < 6; ++i)
        got.push_back(CProductionWnd::forecast_slot(*s.prod.Products[0], i));
    EXPECT_EQ(got, (std::vector<int64_t>{4633788994, 4633788994, 4633788994, 4633788994, 4633788994, 4633788996}));

    s.host.new_month = true;
    s.ui.messages.clear();
    s.prod.make_forecast_orders();
    ASSERT_EQ(s.prod.prd_orders.size(), static_cast<size_t>(MAX_PRODUCTION_ORDERS));
    int64_t units = 0;
    for (const auto& o : s.prod.prd_orders)
        units += o->quantity;
    EXPECT_EQ(units, int64_t{32767} * 32767);
    EXPECT_EQ(std::count(s.ui.messages.begin(), s.ui.messages.end(), "Error: Index Overflow MAX_PRODUCTION_ORDERS"), 1);
}
