// Work orders through the sample plant: release keys, delivery, destruction leaving nothing behind.
#include "support/sim.h"
#include <gtest/gtest.h>

namespace {

size_t queued(const CProductionWnd& p)
{
    size_t n = 0;
    for (const auto& m : p.Machines)
        n += m->Waiting_WOs_Data.size();
    return n;
}

size_t requests(const CProductionWnd& p)
{
    size_t n = 0;
    for (const auto& j : p.Jobs)
        if (j)
            n += j->requests.size();
    return n;
}

const RTransportJob* find_job(const CProductionWnd& p, int16_t src_kind, uint8_t src, int16_t dst_kind, uint8_t dst)
{
    for (const auto& j : p.transport->Trans_Jobs)
        if (j->source_kind == src_kind && j->source_index == src && j->dest_kind == dst_kind && j->dest_index == dst)
            return j.get();
    return nullptr;
}

} // namespace

TEST(WorkOrderFlow, CustomerOrderThroughTwoMachinesToFinishedGoods)
{
    Sim s;
    s.seed_u1(40);
    s.order_a1(10);
    CProductionWnd& p = s.prod;
    EXPECT_EQ(p.Products[0]->on_order, 10);
    EXPECT_EQ(p.Products[0]->on_customer_orders, 10);
    p.daily_step(RESTART_NONE);
    ASSERT_EQ(p.Work_Orders.size(), 1u);
    RWork_Order* wo = p.Work_Orders[0].get();
    EXPECT_STREQ(wo->name, "W1");
    EXPECT_EQ(p.transport->Trans_Jobs.size(), 5u);
    s.run(3 * 480);

    EXPECT_EQ(s.marketing.delivered, 10);
    ASSERT_FALSE(s.marketing.stock_updates.empty());
    EXPECT_EQ(s.marketing.stock_updates[0].family, 0);
    EXPECT_EQ(s.marketing.stock_updates[0].kind, 0);
    EXPECT_TRUE(p.Work_Orders.empty());
    EXPECT_EQ(requests(p), 0u);
    EXPECT_EQ(queued(p), 0u);
    EXPECT_TRUE(p.transport->Trans_Jobs.empty());
    EXPECT_TRUE(p.prd_orders.empty());
    EXPECT_EQ(p.references_to(wo), "");
    EXPECT_EQ(s.purchasing.stock[0], 90);
    EXPECT_EQ(s.purchasing.stock[1], 80);
    // What a finished unit takes back out of process is what the shop floor
    // issued for it: XB goes only into A1's own job.
    EXPECT_EQ(100 - s.purchasing.stock[1], p.get_num_materials_in_product(0, 0, 0, 1) * s.marketing.delivered);
    EXPECT_EQ(p.Products[1]->free_stock_at_final_job(p), 30);
    EXPECT_EQ(p.Machines[0]->finished_material, 30);
    EXPECT_EQ(p.Machines[1]->buffer_count, 0);
    EXPECT_EQ(p.Machines[1]->finished_material, 0);
    const RProduct& a1 = *p.Products[0];
    EXPECT_EQ(a1.in_process, 0);
    EXPECT_EQ(a1.on_order, 0);
    EXPECT_EQ(a1.on_customer_orders, 0);
    EXPECT_EQ(a1.departures, -10);
    EXPECT_EQ(p.Products[1]->departures, -10);
    EXPECT_EQ(a1.lead_times.Entries.size(), 1u);
}

TEST(WorkOrderFlow, ReleaseKeysMeetWhereConsumersRead)
{
    for (int16_t route : {1, 0}) {
        SCOPED_TRACE(route);
        Sim s;
        s.prod.route_option = route;
        s.seed_u1(40);
        s.prod.Jobs[0]->add_material_to_output(nullptr, 0, 0, 4);   // four J1 parts already made
        s.order_a1(10);
        s.prod.daily_step(RESTART_NONE);
        CProductionWnd& p = s.prod;
        RWork_Order* wo = p.Work_Orders[0].get();
        const int16_t j2x = route ? 410 : 0, j2y = route ? 355 : 0;   // column h, level 1, + 25
        const int16_t j1x = route ? 355 : 0, j1y = route ? 300 : 0;   // column g, level 2, + 25
        ASSERT_EQ(p.Jobs[1]->requests.size(), 1u);
        EXPECT_EQ(p.Jobs[1]->requests[0]->x, j2x);
        EXPECT_EQ(p.Jobs[1]->requests[0]->y, j2y);
        ASSERT_EQ(p.Jobs[0]->requests.size(), 1u);
        EXPECT_EQ(p.Jobs[0]->requests[0]->x, j1x);
        EXPECT_EQ(p.Jobs[0]->requests[0]->quantity, 10);   // the full need, not the rest
        // The parts already made are re-bound where the transport loads them.
        EXPECT_EQ(p.Jobs[0]->get_output_qty(wo, j1x, j1y), 4);
        const RTransportJob* carry = find_job(p, KIND_JOB, 0, KIND_JOB, 1);
        ASSERT_NE(carry, nullptr);
        EXPECT_EQ(carry->quantity, 10);
        EXPECT_EQ(carry->sx, j1x);
        EXPECT_EQ(carry->sy, j1y);
        EXPECT_EQ(carry->dx, j2x);
        EXPECT_EQ(carry->dy, j2y);
        const RTransportJob* u1 = find_job(p, KIND_PRODUCT, 1, KIND_JOB, 1);
        ASSERT_NE(u1, nullptr);
        EXPECT_EQ(u1->source_wo, nullptr);   // from stock, free at (none, 0, 0)
        EXPECT_EQ(u1->sx, 0);
        const RTransportJob* delivery = find_job(p, KIND_JOB, 1, KIND_PRODUCT, 0);
        ASSERT_NE(delivery, nullptr);
        EXPECT_EQ(delivery->sx, j2x);
        EXPECT_EQ(delivery->sy, j2y);
        EXPECT_EQ(delivery->quantity, 10);
        s.run(3 * 480);
        EXPECT_EQ(s.marketing.delivered, 10);
        // The surplus of J1's full-need request ends as free stock.
        EXPECT_EQ(p.Jobs[0]->get_output_qty(nullptr, 0, 0), 4);
        EXPECT_TRUE(p.Work_Orders.empty());
    }
}

TEST(WorkOrderFlow, HeldRawMaterialUnderNonImmediatePolicies)
{
    Sim s;
    s.prod.release_policy = RELEASE_MANUAL;
    s.seed_u1(40);
    s.order_a1(5);
    s.prod.daily_step(RESTART_NONE);
    const RTransportJob* xa = find_job(s.prod, KIND_RAW, 0, KIND_JOB, 0);
    const RTransportJob* u1 = find_job(s.prod, KIND_PRODUCT, 1, KIND_JOB, 1);
    ASSERT_NE(xa, nullptr);
    EXPECT_EQ(xa->release, -2);
    EXPECT_EQ(u1->release, -1);
    s.run(480);
    EXPECT_EQ(s.purchasing.stock[0], 100);   // nothing moved under manual release
    EXPECT_EQ(s.marketing.delivered, 0);
}

TEST(WorkOrderFlow, WorkOrderNumbersWrapAndOrdersAttachByIdentity)
{
    Sim s;
    s.prod.wo_counter = 999;
    for (int i = 0; i < 300; ++i)
        s.order_a1(1);
    std::vector<ProductionOrder*> orders;
    for (auto& o : s.prod.prd_orders)
        orders.push_back(o.get());
    RWork_Order* big = s.prod.release_orders(orders);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->number, 999);
    EXPECT_STREQ(big->name, "W999");
    EXPECT_EQ(big->quantity, 300u);
    EXPECT_EQ(big->Request.size(), 300u);
    EXPECT_EQ(big->Request[299], orders[299]);
    EXPECT_EQ(orders[299]->work_order, big);
    EXPECT_EQ(s.prod.wo_counter, 1);
}

TEST(WorkOrderFlow, ManualOrderOfACommonPartIsMadeIntoFreeStock)
{
    Sim s;
    s.exact_work_orders();
    s.prod.add_order(-1, 1, 5, ORDER_MANUAL, KIND_PRODUCT, 0);
    s.prod.daily_step(RESTART_NONE);
    ASSERT_EQ(s.prod.Work_Orders.size(), 1u);
    RWork_Order* wo = s.prod.Work_Orders[0].get();
    s.run(480);
    EXPECT_EQ(s.prod.Products[1]->free_stock_at_final_job(s.prod), 5);
    EXPECT_EQ(s.prod.Products[1]->in_process, 0);   // like a reorder: never counted in process
    EXPECT_TRUE(s.prod.Work_Orders.empty());
    EXPECT_TRUE(s.prod.prd_orders.empty());
    EXPECT_EQ(s.prod.references_to(wo), "");
}

TEST(WorkOrderFlow, ManualOrderWhollyFromStockLeavesNoWorkOrder)
{
    Sim s;
    s.exact_work_orders();
    s.prod.Jobs[1]->add_material_to_output(nullptr, 0, 0, 6);   // six A1 at the final job
    s.prod.add_order(0, 0, 4, ORDER_MANUAL, KIND_PRODUCT, 0);
    s.prod.daily_step(RESTART_NONE);
    EXPECT_TRUE(s.prod.Work_Orders.empty());
    EXPECT_TRUE(s.prod.prd_orders.empty());
    EXPECT_TRUE(s.prod.transport->Trans_Jobs.empty());
    EXPECT_EQ(s.prod.Jobs[1]->get_output_qty(nullptr, 0, 0), 6);
    EXPECT_EQ(s.prod.Products[0]->on_order, 0);
    s.run(2000);
    EXPECT_EQ(s.marketing.delivered, 0);
}

TEST(WorkOrderFlow, TheOrderAfterOneServedFromStockIsPlannedInTheSamePass)
{
    // Two manual orders: A1 4 units, wholly served by the 6 A1 at its final job, so its work order
    // ends at once and leaves the list; then U1 10 units. One pass plans every group, so the U1
    // order becomes a work order of 10 the same day, not on the next planning day.
    Sim s;
    s.exact_work_orders();
    s.prod.Jobs[1]->add_material_to_output(nullptr, 0, 0, 6);
    s.prod.add_order(0, 0, 4, ORDER_MANUAL, KIND_PRODUCT, 0);
    s.prod.add_order(-1, 1, 10, ORDER_MANUAL, KIND_PRODUCT, 0);
    s.prod.daily_step(RESTART_NONE);
    ASSERT_EQ(s.prod.Work_Orders.size(), 1u);
    EXPECT_EQ(s.prod.Work_Orders[0]->item, 1);
    EXPECT_EQ(s.prod.Work_Orders[0]->quantity, 10u);
    ASSERT_EQ(s.prod.prd_orders.size(), 1u);
    EXPECT_EQ(s.prod.prd_orders[0]->in_work_order, 1);
    EXPECT_EQ(s.prod.Jobs[1]->get_output_qty(nullptr, 0, 0), 6);   // 4 taken and given back: 6 - 4 + 4
}

TEST(WorkOrderFlow, ReorderWorkOrderEndsAtItsLastBatch)
{
    Sim s;
    s.exact_work_orders();
    s.prod.add_order(-1, 1, 6, ORDER_REORDER, KIND_PRODUCT, 0);
    s.prod.daily_step(RESTART_NONE);
    ASSERT_EQ(s.prod.Work_Orders.size(), 1u);
    RWork_Order* wo = s.prod.Work_Orders[0].get();
    s.run(480);
    EXPECT_TRUE(s.prod.Work_Orders.empty());
    EXPECT_EQ(s.prod.references_to(wo), "");
    EXPECT_EQ(s.prod.Products[1]->free_stock_at_final_job(s.prod), 6);
    s.run(2000);
}

TEST(WorkOrderFlow, RemovedMidRunLeavesItsItemsAsFreeStock)
{
    Sim s;
    s.exact_work_orders();
    s.seed_u1(40);
    s.order_a1(10);
    s.prod.plan_work_orders(1);   // planned apart: one product's free orders would share a work order
    s.order_a1(5);
    s.prod.daily_step(RESTART_NONE);
    ASSERT_EQ(s.prod.Work_Orders.size(), 2u);
    RWork_Order* first = s.prod.Work_Orders[0].get();
    s.run(40);   // units busy on the first order, parts in transit and at the jobs
    bool busy = false;
    for (const auto& m : s.prod.Machines)
        for (const auto& u : m->Units)
            busy = busy || u->state != UNIT_IDLE;
    ASSERT_TRUE(busy);
    int64_t held = 0;
    for (const auto& j : s.prod.Jobs) {
        if (!j)
            continue;
        for (const auto& st : j->input_stock)
            held += st.quantity;
        for (const auto& o : j->outputs)
            held += o.quantity;
    }
    s.prod.remove_work_order(first);
    EXPECT_EQ(s.prod.references_to(first), "");
    EXPECT_EQ(s.prod.Work_Orders.size(), 1u);
    EXPECT_EQ(s.prod.Products[0]->on_order, 5);
    int64_t after = 0;
    for (const auto& j : s.prod.Jobs) {
        if (!j)
            continue;
        for (const auto& st : j->input_stock)
            after += st.quantity;
        for (const auto& o : j->outputs)
            after += o.quantity;
    }
    EXPECT_GE(after, held);   // cancelled batches gave their inputs back; nothing vanished
    for (const auto& j : s.prod.Jobs)
        if (j) {
            EXPECT_EQ(j->busy_units, j->busy[0] + j->busy[1] + j->busy[2] + j->busy[3]);
        }
    s.run(2000);
    EXPECT_EQ(s.marketing.delivered, 5);
    EXPECT_TRUE(s.prod.Work_Orders.empty());
}

TEST(WorkOrderFlow, TwoWorkOrdersFinishingInOneMinute)
{
    Sim s;
    s.exact_work_orders();
    s.seed_u1(40);
    s.prod.Jobs[1]->add_material_to_output(nullptr, 0, 0, 6);
    s.order_a1(3);
    s.prod.plan_work_orders(1);
    s.order_a1(3);
    s.prod.daily_step(RESTART_NONE);
    ASSERT_EQ(s.prod.Work_Orders.size(), 2u);
    RWork_Order* a = s.prod.Work_Orders[0].get();
    RWork_Order* b = s.prod.Work_Orders[1].get();
    s.minute();   // both deliveries from stock in the same minute, one per transport unit
    EXPECT_EQ(s.marketing.delivered, 6);
    EXPECT_TRUE(s.prod.Work_Orders.empty());
    EXPECT_EQ(s.prod.references_to(a), "");
    EXPECT_EQ(s.prod.references_to(b), "");
    s.run(2000);
}

TEST(WorkOrderFlow, NestedMinuteIsRefused)
{
    // A screen that answers the schedule question by running another minute.
    struct Reentrant : FakeUi {
        CProductionWnd* prod = nullptr;
        int schedule_end(int m) override
        {
            FakeUi::schedule_end(m);
            prod->on_minute();
            return 1;
        }
    };
    Fakes f;
    Reentrant ui;
    CProductionWnd prod(f.host, ui, f.marketing, f.purchasing, f.finance);
    TextPlantData data(sample_plant_text());
    prod.load_production_data(data);
    ui.prod = &prod;
    prod.Machines[0]->rule = RULE_SCHEDULE;
    EXPECT_THROW(prod.on_minute(), FatalError);
    EXPECT_FALSE(prod.in_minute());
    prod.Machines[0]->rule = RULE_FIFO;
    prod.on_minute();   // the next minute runs normally
    EXPECT_EQ(ui.schedule_ends.size(), 1u);
}

TEST(WorkOrderFlow, CustomerOrderWhollyFromStockStillDelivers)
{
    Sim s;
    s.exact_work_orders();
    s.prod.Jobs[1]->add_material_to_output(nullptr, 0, 0, 6);
    s.order_a1(4);
    s.prod.daily_step(RESTART_NONE);
    ASSERT_EQ(s.prod.Work_Orders.size(), 1u);
    EXPECT_EQ(requests(s.prod), 0u);
    ASSERT_EQ(s.prod.transport->Trans_Jobs.size(), 1u);
    EXPECT_EQ(s.prod.transport->Trans_Jobs[0]->quantity, 4);
    EXPECT_EQ(s.prod.Jobs[1]->get_output_qty(nullptr, 0, 0), 2);
    s.minute();
    EXPECT_EQ(s.marketing.delivered, 4);
    EXPECT_TRUE(s.prod.Work_Orders.empty());
}

// A reorder's units leave U1's on-order count as they reach its stock at J3, batch by batch;
// cancelled half way, the work order takes off only the units the stock has not received.
TEST(WorkOrderFlow, AReordersUnitsLeaveOnOrderAsTheyReachStockAndACancelTakesTheRest)
{
    Sim s;
    s.exact_work_orders();
    RProduct& u1 = *s.prod.Products[1];
    ASSERT_EQ(u1.on_order, 0);
    s.prod.add_order(-1, 1, 30, ORDER_REORDER, KIND_PRODUCT, 0);
    EXPECT_EQ(u1.on_order, 30);
    s.prod.daily_step(RESTART_NONE);
    ASSERT_EQ(s.prod.Work_Orders.size(), 1u);
    RWork_Order* wo = s.prod.Work_Orders[0].get();
    for (int guard = 0; guard < 4800 && u1.free_stock_at_final_job(s.prod) == 0; ++guard)
        s.minute();
    const int received = u1.free_stock_at_final_job(s.prod);
    ASSERT_GT(received, 0);
    ASSERT_LT(received, 30);
    ASSERT_EQ(s.prod.Work_Orders.size(), 1u);
    EXPECT_EQ(u1.on_order, 30 - received);
    s.prod.remove_work_order(wo);
    EXPECT_EQ(u1.on_order, 0);
    EXPECT_EQ(u1.in_process, 0);
}

TEST(WorkOrderFlow, ReorderDoesNotTakeItsOwnFreeStock)
{
    Sim s;
    s.exact_work_orders();
    s.seed_u1(40);
    s.prod.add_order(-1, 1, 6, ORDER_REORDER, KIND_PRODUCT, 0);
    s.prod.daily_step(RESTART_NONE);
    ASSERT_EQ(s.prod.Jobs[2]->requests.size(), 1u);
    EXPECT_EQ(s.prod.Jobs[2]->requests[0]->quantity, 6);
    EXPECT_EQ(s.prod.Products[1]->free_stock_at_final_job(s.prod), 40);
    s.run(480);
    EXPECT_EQ(s.prod.Products[1]->free_stock_at_final_job(s.prod), 46);
}

// Job inputs at 181 a part, near the most the plant loader admits on a route of two levels (one
// unit's need of any input within 32,767: 181 x 181 = 32,761): A1's J2 takes 181 of J1's part and
// 181 U1, and J1 and U1's J3 each take 181 XA, so one A1 holds 2 x 181^2 = 65,522 XA, and 65,535
// A1 (a quantity the dialogs can ask about) hold 4,293,984,270, past what 32 signed bits hold.
// The roll-ups carry the whole product down the route.
TEST(Lookups, RollUpsAtTheLargestInputQuantities)
{
    std::string text = sample_plant_text();
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("^0^0^1^f^2^0^@", "^0^0^181^f^2^0^@");   // J1: XA
    replace("^1^0^1^g^2^0^@", "^1^0^181^g^2^0^@");   // J2: J1's part
    replace("^2^1^1^f^1^0^@", "^2^1^181^f^1^0^@");   // J2: U1
    replace("^0^0^1^d^3^0^@", "^0^0^181^d^3^0^@");   // J3: XA
    Sim s(text);
    CProductionWnd& p = s.prod;
    ASSERT_EQ(p.Jobs[1]->inputs[2].quantity, 181);
    const RouteItem a1{KIND_PRODUCT, 0, 1};
    const double xa = 2 * 181.0 * 181.0;
    // XA at 3, XB at 7 (two an A1).
    EXPECT_FLOAT_EQ(p.evaluate_item(a1, 0, 0), static_cast<float>(3 * xa + 2 * 7));
    EXPECT_FLOAT_EQ(p.evaluate_item(a1, 2, 0), static_cast<float>(xa));            // XA in one A1
    EXPECT_FLOAT_EQ(p.evaluate_item({KIND_PRODUCT, 0, 2}, 2, 1), 4);              // XB in two A1
    EXPECT_FLOAT_EQ(p.evaluate_item(a1, 5, 1), 181);                               // U1 in one A1
    EXPECT_FLOAT_EQ(p.evaluate_item(a1, 4, 2), 181);                               // J3's parts
    EXPECT_FLOAT_EQ(p.evaluate_item({KIND_PRODUCT, 0, 65535}, 2, 0), static_cast<float>(65535 * xa));
    EXPECT_NEAR(static_cast<double>(p.get_standard_material_cost(0, 0)), 3 * xa + 14, 3 * xa * 1e-6);
    // The route as the planning dialog lists it: each job's whole quantity.
    std::vector<std::string> lines;
    p.route_text({KIND_PRODUCT, 0, 2}, lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find(": 362 x"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(": 362 x"), std::string::npos) << lines[2];
    lines.clear();
    p.route_text({KIND_PRODUCT, 0, 65535}, lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find(": 11861835 x"), std::string::npos) << lines[1];
}

TEST(Lookups, RollUpsThroughTheSampleStructure)
{
    Sim s;
    CProductionWnd& p = s.prod;
    const RouteItem a1{KIND_PRODUCT, 0, 1};
    // One A1: 1 XA in J1, 2 XB, and U1 with 1 XA in J3.
    EXPECT_FLOAT_EQ(p.evaluate_item(a1, 0, 0), 3 + 2 * 7 + 3);
    EXPECT_FLOAT_EQ(p.evaluate_item(a1, 1, 0), 2.5f + 2 * 6.25f + 2.5f);
    EXPECT_FLOAT_EQ(p.evaluate_item({KIND_PRODUCT, 0, 3}, 2, 0), 6);   // XA per three A1
    EXPECT_FLOAT_EQ(p.evaluate_item(a1, 3, 0), 8 + 5 + 3);
    EXPECT_FLOAT_EQ(p.evaluate_item({KIND_PRODUCT, 0, 4}, 5, 1), 4);   // U1 inside four A1
    EXPECT_FLOAT_EQ(p.evaluate_item(a1, 6, 0), 1);                      // J1 is the first on M1
    EXPECT_EQ(p.get_standard_material_cost(0, 0), 20);
    // A bought common part drops out of the roll-up.
    p.Products[1]->buy = 1;
    EXPECT_FLOAT_EQ(p.evaluate_item(a1, 0, 0), 3 + 2 * 7);
    EXPECT_EQ(p.is_bought_part(1), 1);
    EXPECT_EQ(p.is_taken_from_stock(1), 1);
    EXPECT_EQ(p.is_taken_from_stock(0), 0);

    std::vector<std::string> lines;
    p.Products[1]->buy = 0;
    p.route_text({KIND_PRODUCT, 0, 2}, lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Job  J2 :   2 x  8 Min =    16");
    EXPECT_EQ(lines[1], "Job  J1 :   2 x  5 Min =    10");
    EXPECT_EQ(lines[2], "Job  J3 :   2 x  3 Min =     6");

    EXPECT_EQ(p.find_product(-1, 1), 1);
    EXPECT_EQ(p.find_product(-1, 0), NONE16);   // not a common part: searched by code, absent
    EXPECT_EQ(p.find_product(0, 0), 0);
    EXPECT_EQ(p.find_product_by_code_text("U1"), 1);
    EXPECT_EQ(p.find_raw_material("XB"), 1);
    EXPECT_EQ(p.find_raw_material("ZZ"), -1);
    EXPECT_EQ(p.item_name(KIND_JOB, 2), "J3");
    uint16_t fam = 0, prod = 0;
    p.product_pair_of(1, fam, prod);
    EXPECT_EQ(fam, NONE16);
    EXPECT_EQ(prod, 1);
    EXPECT_EQ(CProductionWnd::route_column_x('c'), 135);
    EXPECT_EQ(CProductionWnd::route_row_y(2), 275);
    EXPECT_EQ(p.count_active_units(), 3);
}

TEST(Lookups, MachineLoadsAndBuyingAUnit)
{
    Sim s;
    CProductionWnd& p = s.prod;
    int64_t avail = -1, existing = -1;
    p.compute_machine_load(1, avail, existing);
    EXPECT_EQ(avail, 0);
    EXPECT_EQ(existing, 0);
    s.seed_u1(40);
    s.order_a1(10);
    p.daily_step(RESTART_NONE);
    p.compute_machine_load(1, avail, existing);
    EXPECT_EQ(existing, 80);   // 10 x 8 minutes, no setup (M2's units ran J2 last)
    EXPECT_EQ(avail, 0);       // nothing delivered yet
    p.compute_machine_load(0, avail, existing);
    EXPECT_EQ(existing, 50);
    EXPECT_EQ(avail, 0);

    // Finance refusing the purchase (its pending starts full): no unit, nothing bought.
    s.finance.refuse_machines = true;
    p.buy_machine_unit(0);
    EXPECT_EQ(p.Machines[0]->Units.size(), 1u);
    EXPECT_TRUE(s.finance.bought.empty());
    s.finance.refuse_machines = false;
    p.buy_machine_unit(0);
    ASSERT_EQ(p.Machines[0]->Units.size(), 2u);
    const RMachineUnit& u = *p.Machines[0]->Units[1];
    EXPECT_EQ(u.state, UNIT_ON_DELIVERY);
    EXPECT_EQ(u.number, 1);
    EXPECT_EQ(u.minutes_left, 3);
    EXPECT_EQ(s.finance.bought, (std::vector<std::pair<int32_t, int>>{{-50000, 3}}));
    p.buy_machine_unit(0);   // M1 may own two units: refused
    EXPECT_EQ(p.Machines[0]->Units.size(), 2u);
    EXPECT_EQ(s.finance.bought.size(), 1u);
    EXPECT_EQ(p.count_active_units(), 4);
}

// A stocked part with nothing to ship it, reordered up to its order-up-to level of 65,535, and a
// manual order of 30,000 made beside the reorders (nothing is free yet): 95,535 U1 end at its final
// job, past 16 bits. The stock is held whole (and the machine's sum of its outputs with it), the
// reorder sees it over its reorder point and orders nothing, a later manual order is taken from it
// whole, and a saved plant reads it back whole. J3 makes U1 from nothing here, 65,535 a minute.
TEST(WorkOrderFlow, AStockedPartsFreeStockPastSixteenBitsIsHeldWholeAndReadWhole)
{
    Sim s;
    s.exact_work_orders();
    RProduct& u1 = *s.prod.Products[1];
    RJob& j3 = *s.prod.Jobs[u1.final_job];
    ASSERT_EQ(u1.stock_policy, 1);
    ASSERT_NE(u1.on_stock, 0);
    j3.inputs.clear();
    j3.input_positions.clear();
    j3.time = 0;
    j3.time_kind = 1;
    j3.machine->batch_size = 65535;
    u1.order_up_to = 65535;
    u1.reorder_point = 65535;
    EXPECT_EQ(s.prod.make_reorder_orders(), 1);
    EXPECT_EQ(u1.on_order, 65535);
    s.prod.add_order(-1, 1, 30000, ORDER_MANUAL, KIND_PRODUCT, 0);
    for (int day = 0; day < 20 && !(s.prod.Work_Orders.empty() && s.prod.prd_orders.empty()); ++day)
        s.run(480);
    ASSERT_TRUE(s.prod.Work_Orders.empty());
    ASSERT_TRUE(s.prod.prd_orders.empty());
    EXPECT_EQ(u1.free_stock_at_final_job(s.prod), 95535);
    int64_t held = 0;
    for (const auto& j : s.prod.Jobs)
        if (j && j->machine == j3.machine)
            for (const auto& o : j->outputs)
                held += o.quantity;
    EXPECT_EQ(held, 95535);
    EXPECT_EQ(j3.machine->finished_material, 95535);
    EXPECT_EQ(u1.on_order, 0);

    EXPECT_EQ(s.prod.make_reorder_orders(), 0);
    EXPECT_TRUE(s.prod.prd_orders.empty()) << "95,535 held is over the reorder point";

    // Taken wholly from the stock: the work order ends as it is made, the units stay free.
    s.prod.add_order(-1, 1, 30000, ORDER_MANUAL, KIND_PRODUCT, 0);
    s.run(480);
    EXPECT_TRUE(s.prod.Work_Orders.empty());
    EXPECT_EQ(u1.free_stock_at_final_job(s.prod), 95535);
    EXPECT_EQ(j3.machine->finished_material, 95535);

    // Saved in the layout that keeps outputs wide (the test host's files are older by default).
    s.host.version = "BG_1043";
    const std::vector<uint8_t> bytes = s.prod.save_plant();
    Sim back;
    back.host.version = "BG_1043";
    std::string error;
    ASSERT_TRUE(back.prod.load_plant(bytes, error)) << error;
    EXPECT_EQ(back.prod.Products[1]->free_stock_at_final_job(back.prod), 95535);
    EXPECT_EQ(back.prod.Jobs[u1.final_job]->machine->finished_material, 95535);
}

// Work orders removed after their material came leave it at the job, free: J3 takes 30,000 XA a
// unit here, and two orders of one U1 each, removed as their XA arrives, leave 60,000 XA free at
// J3, past 16 bits. The stock is held whole (and the machine's sum of its inputs with it), saved
// and read back whole, and a later order takes its 30,000 from it: nothing more is fetched.
TEST(WorkOrderFlow, FreeInputStockPastSixteenBitsIsHeldWholeTakenAndSaved)
{
    Sim s;
    s.exact_work_orders();
    RProduct& u1 = *s.prod.Products[1];
    RJob& j3 = *s.prod.Jobs[u1.final_job];
    ASSERT_EQ(j3.inputs.size(), 1u);
    ASSERT_EQ(j3.inputs[0].kind, KIND_RAW);
    ASSERT_EQ(j3.inputs[0].index, 0);
    j3.inputs[0].quantity = 30000;
    u1.order_up_to = 0;
    u1.reorder_point = 0;
    const auto held = [&](const RWork_Order* wo) {
        int64_t n = 0;
        for (const Input_Stock& st : j3.input_stock)
            if (st.wo == wo)
                n += st.quantity;
        return n;
    };
    // Both orders are in the shop before either is removed (a later one would take the free
    // stock), and J3's machine works on neither meanwhile: its units are taken out of use. The
    // stores hold 30,000 XA at a time, refilled once they are empty.
    const auto units = j3.machine->active_units;
    j3.machine->active_units = 0;
    s.purchasing.stock[0] = 30000;
    s.prod.add_order(-1, 1, 1, ORDER_MANUAL, KIND_PRODUCT, 0);
    s.prod.add_order(-1, 1, 1, ORDER_MANUAL, KIND_PRODUCT, 0);
    int removed = 0, refills = 0;
    for (int m = 0; m < 5 * 480 && removed < 2; ++m) {
        s.minute();
        if (s.prod.Work_Orders.size() == 2 && held(s.prod.Work_Orders[0].get()) == 30000 &&
            held(s.prod.Work_Orders[1].get()) == 30000)
            while (!s.prod.Work_Orders.empty()) {
                s.prod.remove_work_order(s.prod.Work_Orders.back().get());
                ++removed;
            }
        if (s.purchasing.stock[0] == 0 && refills == 0) {
            s.purchasing.stock[0] = 30000;
            ++refills;
        }
    }
    j3.machine->active_units = units;
    ASSERT_EQ(removed, 2);
    EXPECT_TRUE(s.prod.Work_Orders.empty());
    EXPECT_EQ(s.purchasing.stock[0], 0) << "60,000 XA fetched";
    EXPECT_EQ(j3.get_input_stock(nullptr, KIND_RAW, 0, 0, 0), 60000);
    EXPECT_EQ(held(nullptr), 60000);
    EXPECT_EQ(j3.machine->buffer_count, 60000);

    s.host.version = "BG_1043";
    const std::vector<uint8_t> bytes = s.prod.save_plant();
    Sim back;
    back.host.version = "BG_1043";
    std::string error;
    ASSERT_TRUE(back.prod.load_plant(bytes, error)) << error;
    EXPECT_EQ(back.prod.Jobs[u1.final_job]->get_input_stock(nullptr, KIND_RAW, 0, 0, 0), 60000);
    EXPECT_EQ(back.prod.Jobs[u1.final_job]->machine->buffer_count, 60000);

    // Taken from the free stock: no XA is fetched, and the unit is made.
    s.purchasing.stock[0] = 0;
    const int unsupplied = s.purchasing.unsupplied[0];
    const int64_t made_before = u1.free_stock_at_final_job(s.prod);
    s.prod.add_order(-1, 1, 1, ORDER_MANUAL, KIND_PRODUCT, 0);
    for (int day = 0; day < 5 && !(s.prod.Work_Orders.empty() && s.prod.prd_orders.empty()); ++day)
        s.run(480);
    EXPECT_TRUE(s.prod.Work_Orders.empty());
    EXPECT_TRUE(s.prod.prd_orders.empty());
    EXPECT_EQ(s.purchasing.stock[0], 0);
    EXPECT_EQ(s.purchasing.unsupplied[0], unsupplied) << "nothing asked of the stores";
    EXPECT_EQ(j3.get_input_stock(nullptr, KIND_RAW, 0, 0, 0), 30000);
    EXPECT_EQ(j3.machine->buffer_count, 30000);
    EXPECT_EQ(u1.free_stock_at_final_job(s.prod), made_before + 1);
}
