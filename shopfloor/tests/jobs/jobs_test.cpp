// Jobs: batch sizes, downstream room, stock and output records, forgetting a work order.
#include "support/builder.h"
#include <gtest/gtest.h>

// A time kind of 0 starts one part per start_batch call; a time kind of 1 starts up to the
// machine's batch size per call, so the 25 parts split into batches of 10, 10 and the remaining 5.
TEST(Job, BatchSizesByTimeKind)
{
    TestPlant t;
    RMachine& m = t.machine({.batch = 10});
    RJob& per_part = t.job(m, 2, 0);
    RJob& per_batch = t.job(m, 40, 1);
    Waiting_WO_Data& e1 = t.request(per_part, 25);
    Waiting_WO_Data& e2 = t.request(per_batch, 25);
    EXPECT_EQ(per_part.start_batch(*e1.request), 1);
    std::vector<int> batches;
    // start_batch returns 0 once the request's 25 parts have all started, which ends the loop.
    while (int n = per_batch.start_batch(*e2.request))
        batches.push_back(n);
    EXPECT_EQ(batches, (std::vector<int>{10, 10, 5}));
    EXPECT_EQ(e2.request->started, 25);
}

TEST(Job, DownstreamRoomCountsBufferProgressAndOutput)
{
    TestPlant t;
    RMachine& m1 = t.machine();
    RMachine& m2 = t.machine({.units = 1, .buffer = 20});
    RJob& feeder = t.job(m1, 1, 1);
    RJob& consumer = t.job(m2, 1);
    t.input(consumer, KIND_JOB, feeder.job_number, 1);
    m2.buffer_count = 12;
    m2.Units[0]->batch = 3;
    m2.finished_material = 4;
    // Room is the consumer's buffer of 20 less 12 buffered, 3 in the unit's batch and 4 finished:
    // 20 - 12 - 3 - 4 = 1.
    EXPECT_EQ(feeder.downstream_room(), 1);
    Waiting_WO_Data& e = t.request(feeder, 10);
    // The room of 1 caps the batch below the request's 10 parts.
    EXPECT_EQ(feeder.start_batch(*e.request), 1);
    EXPECT_EQ(consumer.downstream_room(), NO_LIMIT);   // a final job has no buffer downstream
}

TEST(Job, StockRecordsComeAndGoWithTheBufferCount)
{
    TestPlant t;
    RMachine& m = t.machine();
    RJob& j = t.job(m, 1);
    RWork_Order* wo = t.request(j, 1).request->wo;
    j.add_input_stock(wo, KIND_RAW, 1, 5, 3, 4);
    // Records are keyed by work order, kind, number and x, y, so the same material at (0, 0) is a
    // different, empty record.
    EXPECT_EQ(j.get_input_stock(wo, KIND_RAW, 1, 3, 4), 5);
    EXPECT_EQ(j.get_input_stock(wo, KIND_RAW, 1, 0, 0), 0);
    // Taking a record down to zero removes it, and the machine's buffer_count falls by the same
    // amount.
    j.add_input_stock(wo, KIND_RAW, 1, -5, 3, 4);
    EXPECT_TRUE(j.input_stock.empty());
    EXPECT_EQ(m.buffer_count, 0);
    // Taking from a record that is not there takes nothing; taking more than a record holds
    // takes what it holds. The count stays the sum of the records.
    j.add_input_stock(nullptr, KIND_RAW, 0, -2, 0, 0);
    EXPECT_TRUE(j.input_stock.empty());
    EXPECT_EQ(m.buffer_count, 0);
    j.add_input_stock(wo, KIND_RAW, 1, 5, 3, 4);
    j.add_input_stock(nullptr, KIND_RAW, 1, 2, 0, 0);
    // Taking 8 from the work order's 5 takes only those 5; the free record of 2 is not touched.
    j.add_input_stock(wo, KIND_RAW, 1, -8, 3, 4);
    EXPECT_EQ(j.get_input_stock(wo, KIND_RAW, 1, 3, 4), 0);
    EXPECT_EQ(j.get_input_stock(nullptr, KIND_RAW, 1, 0, 0), 2);
    EXPECT_EQ(m.buffer_count, 2);
    j.add_input_stock(nullptr, KIND_RAW, 1, -2, 0, 0);
    EXPECT_TRUE(j.input_stock.empty());
    EXPECT_EQ(m.buffer_count, 0);

    // Output records follow the same rule: back to zero removes the record and restores
    // finished_material.
    j.add_material_to_output(wo, 0, 0, 3);
    j.add_material_to_output(wo, 0, 0, -3);
    EXPECT_TRUE(j.outputs.empty());
    EXPECT_EQ(m.finished_material, 0);
}

TEST(Job, SurplusOfABatchBecomesFreeStock)
{
    TestPlant t;
    RMachine& m = t.machine({.batch = 10});
    RJob& j = t.job(m, 40, 1);
    Waiting_WO_Data& e = t.request(j, 10);
    RWork_Order* wo = e.request->wo;
    m.Units[0]->last_job = j.job_number;
    t.host.script.assign(10, 0);
    ASSERT_EQ(m.start_on_unit(0, &e), 1);
    ASSERT_EQ(m.Units[0]->batch, 10);
    e.request->quantity = 7;   // the order shrank while the batch ran
    // The batch made 10 but the request now wants 7, so 7 go to the work order's output and the
    // surplus 3 to the free (nullptr) output.
    j.finish_batch(0, 10);
    EXPECT_EQ(j.get_output_qty(wo, 0, 0), 7);
    EXPECT_EQ(j.get_output_qty(nullptr, 0, 0), 3);
    // With the request filled, it leaves the job's list and its entry leaves the machine's queue.
    EXPECT_TRUE(j.requests.empty());
    EXPECT_TRUE(m.Waiting_WOs_Data.empty());
}

TEST(Job, ForgettingAWorkOrderRekeysItsStockAsFree)
{
    TestPlant t;
    RMachine& m = t.machine();
    RJob& j = t.job(m, 1);
    t.input(j, KIND_RAW, 0, 1);
    Waiting_WO_Data& e = t.request(j, 5);
    RWork_Order* wo = e.request->wo;
    j.add_input_stock(nullptr, KIND_RAW, 0, 2, 0, 0);
    j.add_input_stock(wo, KIND_RAW, 0, 3, 25, 30);
    j.add_material_to_output(nullptr, 0, 0, 1);
    j.add_material_to_output(wo, 25, 30, 4);
    // Counts are taken before forgetting so the test can show that rekeying moves stock without
    // adding or removing any.
    const int64_t buffer = m.buffer_count, finished = m.finished_material;
    j.forget_work_order(wo);
    EXPECT_EQ(j.input_stock.size(), 1u);
    // The work order's 3 at (25, 30) joins the free 2 at (0, 0) in a single record of 5.
    EXPECT_EQ(j.get_input_stock(nullptr, KIND_RAW, 0, 0, 0), 5);
    EXPECT_EQ(j.outputs.size(), 1u);
    EXPECT_EQ(j.get_output_qty(nullptr, 0, 0), 5);
    EXPECT_EQ(m.buffer_count, buffer);
    EXPECT_EQ(m.finished_material, finished);
    EXPECT_TRUE(j.requests.empty());
    EXPECT_TRUE(m.Waiting_WOs_Data.empty());
}

TEST(Job, CancelledBatchGivesItsInputsBack)
{
    TestPlant t;
    RMachine& m = t.machine({.batch = 4});
    RJob& j = t.job(m, 10, 1);
    t.input(j, KIND_RAW, 1, 2);
    Waiting_WO_Data& e = t.request(j, 4);
    RWork_Order* wo = e.request->wo;
    // 8 units is exactly 4 parts at 2 each, so the whole stock goes into the batch.
    j.add_input_stock(wo, KIND_RAW, 1, 8, 0, 0);
    m.Units[0]->last_job = j.job_number;
    t.host.script.assign(5, 0);
    ASSERT_EQ(m.start_on_unit(0, &e), 1);
    EXPECT_EQ(j.get_input_stock(wo, KIND_RAW, 1, 0, 0), 0);
    // Cancelling returns the batch's inputs to the same record, resets started to 0 and leaves the
    // unit idle with no batch in progress.
    j.cancel_units_on(e.request);
    EXPECT_EQ(j.get_input_stock(wo, KIND_RAW, 1, 0, 0), 8);
    EXPECT_EQ(e.request->started, 0);
    EXPECT_EQ(m.Units[0]->state, UNIT_IDLE);
    EXPECT_EQ(m.batch_in_progress(), 0);
}

// A material listed twice among a job's inputs is one stock, and a part takes both quantities
// from it: 10,000 XA twice a part needs 20,000; 20,000 twice, 40,000 (past 16 bits). A
// stock one unit short starts nothing and takes nothing; a part started takes its whole need
// (the job makes a part at a time).
TEST(Job, AMaterialListedTwiceIsOneStockWhoseNeedsSum)
{
    struct Case {
        uint16_t each;
        int64_t held;
        int64_t parts;
        int started;
        int64_t left;
    };
    const Case cases[] = {
        {10000, 19999, 0, 0, 19999},
        {10000, 20000, 1, 1, 0},
        {20000, 39999, 0, 0, 39999},
        {20000, 40000, 1, 1, 0},
        {20000, 79999, 1, 1, 39999},
        {20000, 80000, 2, 1, 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        TestPlant t;
        RMachine& m = t.machine({.batch = 10});
        RJob& j = t.job(m, 1, 0);
        // Both listings name raw material 0, so one stock pays for both needs: each part needs
        // twice c.each.
        j.inputs = {RInp{KIND_RAW, 0, c.each, 0, 0}, RInp{KIND_RAW, 0, c.each, 0, 0}};
        Waiting_WO_Data& e = t.request(j, 2);
        RWork_Order* wo = e.request->wo;
        j.add_input_stock(wo, KIND_RAW, 0, c.held, e.request->x, e.request->y);
        EXPECT_EQ(m.buffer_count, c.held);
        // parts_from_inputs counts every part the stock covers (80,000 gives 2), but start_batch
        // on this per-part job starts only 1 and takes 40,000.
        EXPECT_EQ(j.parts_from_inputs(wo, e.request->x, e.request->y), c.parts);
        // One unit short of a part's need (19,999 or 39,999) starts nothing and leaves the stock
        // whole.
        EXPECT_EQ(j.start_batch(*e.request), c.started);
        EXPECT_EQ(j.get_input_stock(wo, KIND_RAW, 0, e.request->x, e.request->y), c.left);
        EXPECT_EQ(m.buffer_count, c.left);
    }
}
