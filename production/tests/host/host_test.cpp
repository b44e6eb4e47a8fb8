// The plant's host answers from the running session.
#include "sim_host.h"
#include "support/driver.h"
#include "support/scenario.h"
#include <gtest/gtest.h>

// Starts a session with its timer off and seed 1, then checks that the host's clock, calendar,
// random draws, layout version, shift mode and run state all read from or change that one driver's
// session.
TEST(ViewSimHost, AnswersFromTheSession)
{
    TempDir dir;
    SessionDriver driver;
    DriverOptions o;
    o.config.timer_enabled = false;
    o.seed = 1;
    ASSERT_TRUE(driver.start(ScenarioBuilder().write(dir.path() / "s.vnb"), o));
    ViewSimHost host(driver.view());
    EXPECT_EQ(host.tick(), 0u);
    EXPECT_TRUE(host.is_day_start());
    EXPECT_TRUE(host.is_new_week()) << "Monday 2 January 1995, 08:00";
    EXPECT_FALSE(host.is_new_year());
    SimDateTime now = host.now();
    EXPECT_EQ(now.year, 95);
    EXPECT_EQ(now.day, 2);
    EXPECT_EQ(host.rng(), 41);
    EXPECT_EQ(driver.view().rand(), 18467) << "one generator for the session and the shop floor";
    EXPECT_TRUE(host.version_at_least(BG_1040));
    EXPECT_TRUE(host.version_at_least(BG_1043)) << "a new session writes the newest layout";
    // The layout of the file being read, as the session tells it.
    driver.view().state_version = make_version_id("BG_1041");
    EXPECT_TRUE(host.version_at_least(BG_1041));
    EXPECT_FALSE(host.version_at_least(BG_1042));
    // Restoring the current layout keeps the later checks running against a new session's version.
    driver.view().state_version = make_version_id(CURRENT_VERSION_ID);
    host.set_shift_mode(SHIFT_TWO);
    EXPECT_EQ(host.shift_mode(), SHIFT_TWO);
    EXPECT_EQ(host.scenario_shift_mode(), SHIFT_ONE) << "an extra shift leaves the scenario's mode";
    EXPECT_EQ(host.weekday(now), 2);
    EXPECT_EQ(host.add_work_days(SimDateTime{95, 1, 6, 8, 0}, 1).day, 9) << "Friday to Monday";
    // One whole day, 24 × 60 = 1440 minutes, after 2 January 1990 at midnight puts the count's
    // zero at 1 January 1990, 00:00.
    EXPECT_EQ(host.minutes_since_1990(SimDateTime{90, 1, 2, 0, 0}), 1440);
    EXPECT_EQ(host.work_days_per_month(), 22);
    EXPECT_EQ(host.work_day_start().hour, 8);
    EXPECT_EQ(driver.clock().work_hours[3], 16);
    // Fifty-nine run ticks move the host's tick from 0 to 59, one per tick.
    driver.runTicks(59);
    EXPECT_EQ(host.tick(), 59u);
    host.set_run_state(RUN_OVER);
    EXPECT_EQ(driver.state(), RUN_OVER);
    // A finished session stays finished: a later halt does not revive it, nor a run.
    host.set_run_state(RUN_STOPPED);
    EXPECT_EQ(driver.state(), RUN_OVER);
    // With the run over, these further ticks leave the count at 59.
    driver.runTicks(59);
    EXPECT_EQ(host.tick(), 59u);
}
