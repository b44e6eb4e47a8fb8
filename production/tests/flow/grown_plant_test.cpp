// A plant grown past the sample's (its machines, jobs and products copied side
// by side, one transport pool for all) runs as the straightforward scans run
// it: the transport offering only the jobs whose loads could have changed
// leaves the same plant, day by day, as offering every job every minute.
#include "support/grown_plant.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct GrownCase {
    int copies;
    uint16_t load_mode;   // 1 a unit loads what there is, 0 only a job's whole quantity
    int material;         // raw material units a copy each morning
};

// The plant's saved bytes at the start of each working day.
std::vector<std::vector<uint8_t>> days_of(const GrownCase& c, bool every_minute, int days, uint64_t& skipped)
{
    grown::GrownSim s(c.copies);
    s.prod.rescan_every_minute = every_minute;
    s.prod.transport->load_mode = c.load_mode;
    s.material = c.material;
    std::vector<std::vector<uint8_t>> out;
    for (int d = 0; d < days; ++d) {
        out.push_back(s.prod.save_state_bytes());
        s.day();
    }
    out.push_back(s.prod.save_state_bytes());
    skipped = s.prod.scans_skipped;
    return out;
}

} // namespace

TEST(GrownPlant, OnceOverIsTheSamplePlant)
{
    Sim sample;
    grown::GrownSim once(1);
    // The grown plant seeds its common part as the sample's bench does, and its
    // market knows the sample's three A products.
    sample.seed_u1(40);
    sample.marketing.products = 3;
    EXPECT_TRUE(sample.prod.save_state_bytes() == once.prod.save_state_bytes());
    EXPECT_EQ(once.prod.Machines.size(), sample.prod.Machines.size());
    EXPECT_EQ(once.prod.Products.size(), sample.prod.Products.size());
}

TEST(GrownPlant, CopiesEachHaveTheirOwnRoutesAndTheSharedPool)
{
    grown::GrownSim s(4);
    const Sim sample;
    EXPECT_EQ(s.prod.Machines.size(), 4 * sample.prod.Machines.size());
    EXPECT_EQ(s.prod.Jobs.size(), 4 * sample.prod.Jobs.size());
    EXPECT_EQ(s.prod.Products.size(), 4 * sample.prod.Products.size());
    EXPECT_EQ(s.prod.New_Products.size(), 4 * sample.prod.New_Products.size());
    EXPECT_EQ(s.prod.transport->Trans_Units.size(), 4 * sample.prod.transport->Trans_Units.size());
    // Copy 2's first product is made on copy 2's machines from copy 2's jobs.
    const size_t J = sample.prod.Jobs.size(), M = sample.prod.Machines.size();
    const RProduct& a = *s.prod.Products[6];
    const RJob* final_job = s.prod.job(a.final_job);
    ASSERT_NE(final_job, nullptr);
    EXPECT_EQ(a.final_job, sample.prod.Products[0]->final_job + 2 * J);
    EXPECT_EQ(final_job->machine_number, sample.prod.job(sample.prod.Products[0]->final_job)->machine_number + 2 * M);
    for (const RInp& in : final_job->inputs) {
        if (in.kind == KIND_JOB) {
            EXPECT_GE(in.index, 2 * J);
        }
    }
    // Every copy's A1 and A2 reach the market under their own codes.
    for (int d = 0; d < 20; ++d)
        s.day();
    for (int c = 0; c < 4; ++c)
        for (int r : {0, 1}) {
            int units = 0;
            for (const auto& u : s.marketing.stock_updates) {
                if (u.product == 3 * c + r)
                    units += u.units;
            }
            EXPECT_GT(units, 0) << "copy " << c << " product " << r;
        }
}

TEST(GrownPlant, OffersToTheWakingJobsLeaveTheSamePlantAsOffersToEveryJob)
{
    const GrownCase cases[] = {
        {4, 1, 200},   // material enough, partial loads
        {4, 1, 6},     // material short: picks refused, jobs waiting a day
        {4, 0, 200},   // whole loads only: jobs waiting on outputs to fill
        {2, 0, 8},
    };
    for (const GrownCase& c : cases) {
        SCOPED_TRACE("copies " + std::to_string(c.copies) + " load mode " + std::to_string(c.load_mode) +
                     " material " + std::to_string(c.material));
        uint64_t forced_skips = 0, skips = 0;
        const auto every = days_of(c, true, 45, forced_skips);
        const auto waking = days_of(c, false, 45, skips);
        ASSERT_EQ(waking.size(), every.size());
        for (size_t d = 0; d < every.size(); ++d)
            ASSERT_TRUE(waking[d] == every[d]) << "the plants part on working day " << d;
        EXPECT_EQ(forced_skips, 0u);
        // Something moved through the plant: not two idle runs compared.
        EXPECT_FALSE(every.front() == every.back());
    }
}
