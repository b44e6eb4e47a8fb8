// Transport: release gates, the shared job cursor, raw-material picks and due order.
#include "support/builder.h"
#include <gtest/gtest.h>

namespace {

struct Yard {
    TestPlant t;
    RMachine* m = nullptr;
    RJob* src = nullptr;
    RJob* dst = nullptr;
    RWork_Order* wo = nullptr;

    Yard()
    {
        m = &t.machine();
        src = &t.job(*m, 1);
        dst = &t.job(*m, 1);
        wo = t.request(*dst, 10).request->wo;
    }
    RTransportJob* raw(uint8_t material, uint16_t qty, int32_t release = -1, RWork_Order* w = nullptr)
    {
        auto j = std::make_unique<RTransportJob>();
        j->source_kind = KIND_RAW;
        j->material_kind = KIND_RAW;
        j->source_index = j->material_index = material;
        j->dest_index = dst->job_number;
        j->quantity = qty;
        j->source_wo = w ? w : wo;
        j->requesting_wo = w ? w : wo;
        j->release = release;
        RTransportJob* p = j.get();
        t.plant.transport->add_job(std::move(j));
        return p;
    }
    RTransportJob* part(uint16_t qty, RWork_Order* w)
    {
        auto j = std::make_unique<RTransportJob>();
        j->source_kind = KIND_JOB;
        j->material_kind = KIND_JOB;
        j->source_index = j->material_index = src->job_number;
        j->dest_index = dst->job_number;
        j->quantity = qty;
        j->source_wo = w;
        j->requesting_wo = w;
        RTransportJob* p = j.get();
        t.plant.transport->add_job(std::move(j));
        return p;
    }
};

} // namespace

TEST(Transport, DeliversInTheMinuteItLoads)
{
    Yard y;
    y.raw(0, 5);
    y.t.plant.transport->on_minute();
    EXPECT_EQ(y.dst->get_input_stock(y.wo, KIND_RAW, 0, 0, 0), 5);
    EXPECT_EQ(y.t.purchasing.stock[0], 95);
    EXPECT_EQ(y.t.purchasing.issued[0], 5);
    EXPECT_TRUE(y.t.plant.transport->Trans_Jobs.empty());
    EXPECT_EQ(y.t.plant.transport->Trans_Units[0]->state, 0);
}

TEST(Transport, RawShortfallTriedOncePerDay)
{
    Yard y;
    y.t.purchasing.stock[1] = 3;
    RTransportJob* j = y.raw(1, 8);
    y.t.plant.transport->on_minute();
    y.t.plant.transport->on_minute();
    EXPECT_EQ(j->quantity, 5);   // loaded what there was
    EXPECT_EQ(y.t.purchasing.unsupplied[1], 5);
    EXPECT_EQ(y.t.purchasing.shortfall_reports, 1);
    y.t.purchasing.stock[1] = 10;
    y.t.plant.transport->on_minute();
    EXPECT_EQ(j->quantity, 5);   // not again today
    y.t.plant.transport->on_new_day();
    y.t.plant.transport->on_minute();
    EXPECT_TRUE(y.t.plant.transport->Trans_Jobs.empty());
    EXPECT_EQ(y.dst->get_input_stock(y.wo, KIND_RAW, 1, 0, 0), 8);
}

TEST(Transport, CompleteWoHoldsEveryJobUntilMaterialSuffices)
{
    Yard y;
    y.t.plant.transport_policy = 1;
    y.t.purchasing.stock[1] = 3;
    y.raw(1, 8);
    y.src->add_material_to_output(y.wo, 0, 0, 4);
    y.part(4, y.wo);
    y.t.plant.transport->on_minute();
    EXPECT_EQ(y.t.plant.transport->Trans_Jobs.size(), 2u);
    EXPECT_EQ(y.t.purchasing.shortfall_reports, 0);
    y.t.plant.transport_policy = 0;
    y.t.plant.transport->on_minute();
    EXPECT_EQ(y.dst->get_input_stock(y.wo, KIND_JOB, y.src->job_number, 0, 0), 4);
}

TEST(Transport, OneCursorForAllUnitsOfAMinute)
{
    Yard y;
    RWork_Order* w1 = y.t.request(*y.dst, 1, 10).request->wo;
    RWork_Order* w2 = y.t.request(*y.dst, 1, 20).request->wo;
    RWork_Order* w3 = y.t.request(*y.dst, 1, 30).request->wo;
    RTransportJob* a = y.part(1, w1);
    RTransportJob* b = y.part(1, w2);
    RTransportJob* c = y.part(1, w3);
    y.src->add_material_to_output(w1, 0, 0, 1);
    // Two units: the first takes A, the second looks at B and C, which have nothing yet.
    y.t.plant.transport->on_minute();
    ASSERT_EQ(y.t.plant.transport->Trans_Jobs.size(), 2u);
    EXPECT_EQ(y.t.plant.transport->Trans_Jobs[0].get(), b);
    EXPECT_EQ(y.t.plant.transport->Trans_Jobs[1].get(), c);
    (void)a;
    // Only C has parts: the first unit passes B and takes C.
    y.src->add_material_to_output(w3, 0, 0, 1);
    y.t.plant.transport->on_minute();
    ASSERT_EQ(y.t.plant.transport->Trans_Jobs.size(), 1u);
    EXPECT_EQ(y.t.plant.transport->Trans_Jobs[0].get(), b);
}

TEST(Transport, HeldNeverTakenFutureReleaseFromItsMinute)
{
    Yard y;
    RTransportJob* held = y.raw(0, 1, -2);
    RTransportJob* later = y.raw(1, 1, 5);
    y.t.host.ticks = 4;
    y.t.plant.transport->on_minute();
    EXPECT_EQ(held->quantity, 1);
    EXPECT_EQ(later->quantity, 1);
    y.t.host.ticks = 5;
    y.t.plant.transport->on_minute();
    ASSERT_EQ(y.t.plant.transport->Trans_Jobs.size(), 1u);
    EXPECT_EQ(y.t.plant.transport->Trans_Jobs[0].get(), held);
    y.t.plant.transport->release_all();
    y.t.plant.transport->on_minute();
    EXPECT_TRUE(y.t.plant.transport->Trans_Jobs.empty());
}

TEST(Transport, DueOrderKeepsArrivalOrderOnTies)
{
    Yard y;
    RWork_Order* late = y.t.request(*y.dst, 1, 900).request->wo;
    RWork_Order* early1 = y.t.request(*y.dst, 1, 100).request->wo;
    RWork_Order* early2 = y.t.request(*y.dst, 1, 100).request->wo;
    RTransportJob* l = y.part(1, late);
    RTransportJob* e1 = y.part(1, early1);
    RTransportJob* e2 = y.part(1, early2);
    RTransportJob* e3 = y.part(2, early1);
    const auto& jobs = y.t.plant.transport->Trans_Jobs;
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0].get(), e1);
    EXPECT_EQ(jobs[1].get(), e2);
    EXPECT_EQ(jobs[2].get(), e3);
    EXPECT_EQ(jobs[3].get(), l);
}

TEST(Transport, RemovingAWorkOrdersJobsFreesTheirUnits)
{
    Yard y;
    RTransportJob* j = y.raw(0, 3);
    y.t.plant.transport->Trans_Units[1]->state = 2;
    y.t.plant.transport->Trans_Units[1]->job = j;
    y.t.plant.transport->remove_jobs_of(y.wo);
    EXPECT_TRUE(y.t.plant.transport->Trans_Jobs.empty());
    EXPECT_EQ(y.t.plant.transport->Trans_Units[1]->job, nullptr);
    EXPECT_EQ(y.t.plant.transport->Trans_Units[1]->state, 0);
}

// Offers that moved nothing are not made again while nothing they read moves (counted as
// spared), and an output arriving at the source job is loaded and delivered in the minute it
// arrives. Forced, every minute offers again.
TEST(Transport, OffersThatFoundNothingLookAgainWhenAnOutputArrives)
{
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "every minute" : "skipping");
        Yard y;
        y.t.plant.rescan_every_minute = forced;
        RTransportJob* j = y.part(2, y.wo);
        y.t.plant.transport->on_minute();
        y.t.plant.transport->on_minute();
        EXPECT_EQ(j->quantity, 2);
        EXPECT_EQ(y.t.plant.scans_skipped, forced ? 0u : 1u);
        y.src->add_material_to_output(y.wo, 0, 0, 2);
        y.t.plant.transport->on_minute();
        EXPECT_EQ(y.dst->get_input_stock(y.wo, KIND_JOB, y.src->job_number, 0, 0), 2);
        EXPECT_EQ(y.src->get_output_qty(y.wo, 0, 0), 0);
        EXPECT_EQ(y.t.plant.scans_skipped, forced ? 0u : 1u);
    }
}

// Jobs whose source holds too little are not offered again until that source's output changes:
// a change elsewhere in the plant costs no offers, the change at their source wakes them, and
// every minute's forced offers make the same moves through every job.
TEST(Transport, JobsWaitingOnAnOutputAreOfferedOnlyWhenItChanges)
{
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "every minute" : "waking");
        Yard y;
        y.t.plant.rescan_every_minute = forced;
        RTransport_Manager& tm = *y.t.plant.transport;
        std::vector<RTransportJob*> waiting;
        for (int i = 0; i < 40; ++i)
            waiting.push_back(y.part(2, y.wo));
        tm.on_minute();
        const uint64_t first = tm.offers_made;
        // One free unit walks the whole list, refused at each job, and the offers end there.
        EXPECT_EQ(first, 40u);
        // An output no job loads from.
        y.dst->add_material_to_output(y.wo, 0, 0, 1);
        tm.on_minute();
        EXPECT_EQ(tm.offers_made - first, forced ? 40u : 0u);
        // The source's output arrives: the first two jobs are loaded, one a unit, delivered and gone.
        ASSERT_EQ(tm.Trans_Units.size(), 2u);
        y.src->add_material_to_output(y.wo, 0, 0, 4);
        tm.on_minute();
        EXPECT_EQ(y.dst->get_input_stock(y.wo, KIND_JOB, y.src->job_number, 0, 0), 4);
        ASSERT_EQ(tm.Trans_Jobs.size(), 38u);
        EXPECT_EQ(tm.Trans_Jobs.front().get(), waiting[2]);
        EXPECT_EQ(waiting[2]->quantity, 2);
    }
}

// A unit offered a job that its load refused keeps the offer's minute, as every job's offers
// leave it, though the job sleeps and is not offered to it.
TEST(Transport, AFreedUnitKeepsTheMinuteOfAnOfferItWouldHaveBeenRefused)
{
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "every minute" : "waking");
        Yard y;
        y.t.plant.rescan_every_minute = forced;
        RTransportUnit& unit = *y.t.plant.transport->Trans_Units[0];
        y.part(2, y.wo);
        y.t.plant.transport->on_minute();
        EXPECT_EQ(unit.minutes_left, 1);
        // As a delivery leaves a unit; then a change that wakes no job.
        unit.minutes_left = 0;
        y.dst->add_material_to_output(y.wo, 0, 0, 1);
        y.t.plant.transport->on_minute();
        EXPECT_EQ(unit.minutes_left, 1);
    }
}

// Many jobs waiting on one output that grows by a part: the first of them in the list's order
// takes it, and the others are not offered one by one to be refused: a minute's offers stay what
// the part lets move, however many wait. Under every minute's forced offers each is refused in
// turn, and the plant ends the same.
TEST(Transport, AnOutputThatGrowsByAPartCostsTheOffersThatMoveIt)
{
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "every minute" : "waking");
        Yard y;
        y.t.plant.rescan_every_minute = forced;
        RTransport_Manager& tm = *y.t.plant.transport;
        std::vector<RTransportJob*> waiting;
        for (int i = 0; i < 60; ++i)
            waiting.push_back(y.part(1, nullptr));   // the source's free stock
        tm.on_minute();
        const uint64_t before = tm.offers_made;
        y.src->add_material_to_output(nullptr, 0, 0, 1);
        tm.on_minute();
        EXPECT_EQ(tm.offers_made - before, forced ? 60u : 1u);
        ASSERT_EQ(tm.Trans_Jobs.size(), 59u);
        EXPECT_EQ(tm.Trans_Jobs.front().get(), waiting[1]);
        EXPECT_EQ(y.dst->get_input_stock(nullptr, KIND_JOB, y.src->job_number, 0, 0), 1);
        // Two more parts: the next two in the list's order, one on each unit.
        y.src->add_material_to_output(nullptr, 0, 0, 2);
        tm.on_minute();
        ASSERT_EQ(tm.Trans_Jobs.size(), 57u);
        EXPECT_EQ(tm.Trans_Jobs.front().get(), waiting[3]);
        EXPECT_EQ(y.src->get_output_qty(nullptr, 0, 0), 0);
    }
}
