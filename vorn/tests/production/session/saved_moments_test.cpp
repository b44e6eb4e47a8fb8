// Sessions saved by the program at the moments the Production file is most
// particular about: the minute a unit starts a setup (the batch it has just
// ended must be gone, since a batch on a unit that is not producing is
// refused) and the second shift of an extra-shift day. Whatever the program
// saves opens again.
#include "production/production_wnd.h"
#include "support/driver.h"
#include "support/older_layouts.h"
#include "support/program_session.h"
#include "support/scenario.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace program_session;

namespace {

// Twelve days run on through a department's stop.
DriverOptions sample_options()
{
    DriverOptions o = program_options(11);
    o.continue_on_stop = true;
    return o;
}

// The units holding a batch while neither producing nor in a break from producing.
std::string units_holding_batches_while_not_producing(const CProductionWnd& p)
{
    std::string out;
    for (const auto& m : p.Machines)
        for (const auto& u : m->Units) {
            const bool producing = u->state == UNIT_PROD || (u->state == UNIT_BREAK && u->saved_state == UNIT_PROD);
            if (u->batch != 0 && !producing)
                out += "machine " + std::to_string(m->number) + " unit " + std::to_string(u->number) + " state " +
                       std::to_string(u->state) + "/" + std::to_string(u->saved_state) + " batch " +
                       std::to_string(u->batch) + "; ";
        }
    return out;
}

std::vector<int16_t> unit_states(const CProductionWnd& p)
{
    std::vector<int16_t> s;
    for (const auto& m : p.Machines)
        for (const auto& u : m->Units)
            s.push_back(u->state);
    return s;
}

// Saved now, the set opens again and saves its Production file byte for byte.
void saves_and_reopens(SessionDriver& d, const TempDir& dir, const std::string& why)
{
    SCOPED_TRACE(why);
    const std::string saved = dir / "moment.vnb", again = dir / "again.vnb";
    ASSERT_TRUE(d.save(saved));
    SessionDriver next;
    ASSERT_TRUE(next.start(saved, sample_options())) << ::testing::PrintToString(next.prompts());
    ASSERT_TRUE(next.save(again));
    EXPECT_EQ(read_bytes(state_file_of(again, "PRD")), read_bytes(state_file_of(saved, "PRD")));
}

} // namespace

// The sample with the market ordering and an extra shift on its third and
// fourth working days: minute by minute no unit holds a batch it is not
// producing; saved the minute units start setups (one coming from a batch,
// one from idle) and in the extra shift's second shift, each set reopens.
TEST(ProductionSavedMoments, SetupStartsAndTheExtraShiftsSecondShiftReopen)
{
    TempDir dir;
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, sample_options()));
    CProductionWnd& p = plant_of(d);
    ASSERT_EQ(d.clock().shift_mode, SHIFT_ONE);
    const SimDateTime first = d.clock().AddWorkDays(d.clock().WorkDayStart(), 2);
    const SimDateTime last = d.clock().AddWorkDays(first, 1);
    p.extra_shift_start = SimDateTime{first.year, first.month, first.day, 8, 0};
    p.extra_shift_end = SimDateTime{last.year, last.month, last.day, 16, 0};

    int from_production = 0, from_idle = 0, in_second_shift = 0;
    std::vector<int16_t> before = unit_states(p);
    // Twelve days hold the extra shift; the run goes on (up to eight weeks)
    // until a unit has also started a setup from idle, which a well-fed
    // plant does less often.
    for (int tick = 0; tick < 40 * 480; ++tick) {
        if (tick >= 12 * 480 && from_production > 0 && from_idle > 0)
            break;
        ASSERT_EQ(d.runTicks(1), 1);
        ASSERT_EQ(units_holding_batches_while_not_producing(p), "") << "tick " << tick;
        const std::vector<int16_t> now = unit_states(p);
        for (size_t i = 0; i < now.size() && i < before.size(); ++i) {
            if (now[i] != UNIT_SETUP || before[i] == UNIT_SETUP)
                continue;
            int& seen = before[i] == UNIT_PROD ? from_production : from_idle;
            // A few of each kind: every save reopens a whole session.
            if (seen++ < 3)
                saves_and_reopens(d, dir, "tick " + std::to_string(tick) + ": a unit starts a setup");
        }
        if (d.clock().shift_mode == SHIFT_TWO && d.clock().current.hour >= 16 && tick % 97 == 0) {
            ++in_second_shift;
            saves_and_reopens(d, dir, "tick " + std::to_string(tick) + ": the extra shift's second shift");
        }
        before = now;
    }
    // The run met every moment it is here for.
    EXPECT_GT(from_production, 0);
    EXPECT_GT(from_idle, 0);
    EXPECT_GT(in_second_shift, 0);
    EXPECT_EQ(p.extra_shift_start.year, 0) << "the extra shift was over and forgotten";
    EXPECT_EQ(d.clock().shift_mode, SHIFT_ONE);
}
