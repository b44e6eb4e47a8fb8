// The shop floor's minute scans (the transport's offers, a machine's FIFO
// dispatch) are skipped while nothing they read has changed since one found
// nothing to do. A year run with the skip and the same year with every scan
// forced must leave the same plant at the start of every working day, over
// the bundled scenarios, each release policy and two seeds: a skip that
// missed work parts the two runs from the day it did.
#include "app/view.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "support/bundled_data.h"
#include "support/driver.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string data_dir = bundled_data_copy();

struct ScanCase {
    const char* scenario;
    int16_t release;
    int32_t seed;
    int16_t acceptance;   // every machine's: 1 Partial WO (the scenarios'), 0 Complete WO
};

struct YearRun {
    std::vector<std::vector<uint8_t>> days;   // the plant's saved bytes at each day's start
    uint64_t skipped = 0;
    int64_t ticks = 0;
};

CProductionWnd& plant_of(SessionDriver& d)
{
    auto* p = dynamic_cast<ProductionDepartment*>(d.view().production);
    if (p == nullptr)
        throw std::logic_error("the session's Production is not the Production department");
    return p->engine();
}

// The release policy as the Raw Material Release dialog leaves it.
void set_release(CProductionWnd& plant, int16_t policy)
{
    plant.release_policy = policy;
    if (policy == RELEASE_DBR_CONSTRAINT)
        plant.mark_constraint_routes();
    plant.apply_release_policy();
}

YearRun run_year(const ScanCase& c, bool rescan)
{
    YearRun out;
    DriverOptions o;
    o.seed = c.seed;
    o.workdir = data_dir;
    o.config.timer_enabled = false;
    o.continue_on_stop = true;
    o.script = [](plat::ScriptedHost& h) { h.Answer(plat::IDOK, ""); };
    o.factory = department_assembly();
    SessionDriver d;
    if (!d.start(data_dir + "/" + c.scenario, o)) {
        ADD_FAILURE() << c.scenario << " did not start";
        return out;
    }
    CProductionWnd& plant = plant_of(d);
    plant.rescan_every_minute = rescan;
    set_release(plant, c.release);
    for (auto& m : plant.Machines)
        m->acceptance = c.acceptance;
    const int16_t year = d.clock().current.year;
    while (d.clock().current.year == year && d.state() != RUN_OVER) {
        out.days.push_back(plant.save_state_bytes());
        if (d.runTicks(480) != 480)
            break;
    }
    out.skipped = plant.scans_skipped;
    out.ticks = d.tickCount();
    return out;
}

} // namespace

TEST(MinuteScans, SkippedOrForcedTheYearIsTheSameDayByDay)
{
    const ScanCase cases[] = {
        {"SAMPLE.VNB", RELEASE_IMMEDIATE, 7, 1},      {"SAMPLE.VNB", RELEASE_MRP, 3, 1},
        {"SAMPLE.VNB", RELEASE_DBR_CONSTRAINT, 7, 1}, {"SAMPLE.VNB", RELEASE_IMMEDIATE, 3, 0},
        {"LEVEL1.VNB", RELEASE_DBR_CONSTRAINT, 3, 1}, {"LEVEL2.VNB", RELEASE_MRP, 7, 0},
        {"LEVEL3.VNB", RELEASE_IMMEDIATE, 7, 1},      {"LEVEL3.VNB", RELEASE_MRP, 3, 1},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " release " + std::to_string(c.release) + " seed " +
                     std::to_string(c.seed) + " acceptance " + std::to_string(c.acceptance));
        const YearRun forced = run_year(c, true);
        const YearRun skipping = run_year(c, false);
        // A year of working days, every scan run in the forced one, many spared in the other.
        ASSERT_GE(forced.days.size(), 240u);
        EXPECT_EQ(forced.skipped, 0u);
        EXPECT_GT(skipping.skipped, static_cast<uint64_t>(skipping.ticks));
        ASSERT_EQ(skipping.days.size(), forced.days.size());
        EXPECT_EQ(skipping.ticks, forced.ticks);
        for (size_t day = 0; day < forced.days.size(); ++day)
            ASSERT_TRUE(skipping.days[day] == forced.days[day]) << "the plants part on working day " << day;
    }
}
