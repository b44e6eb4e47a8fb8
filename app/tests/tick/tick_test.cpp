// The tick: hook order, HOLD and restart codes, re-entrancy, run control, the timer.
#include "app/view.h"
#include "app/learn_file.h"
#include <filesystem>
#include <fstream>
#include "plat/modal.h"
#include "support/driver.h"
#include "support/fakes.h"
#include "support/scenario.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAreArray;

namespace {

// Formats a simulated moment as "YYYY-MM-DD HH:MM". The year field counts from 1900, so 95 prints
// as 1995. The month prints unchanged, and the goldens show January as 01.
std::string show(const SimDateTime& d)
{
    char b[40];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d", d.year + 1900, d.month, d.day, d.hour, d.minute);
    return b;
}

// Copies the calls made on or after tick `first` into a fresh Trace and returns its lines, so a
// golden can start partway through a run. The lines() overload with no argument leaves the
// per-minute hooks out, which is why the goldens list none while on_minute is counted separately.
std::vector<std::string> from_tick(const Trace& t, int32_t first)
{
    std::vector<std::string> out;
    Trace sub;
    for (const HookCall& c : t.calls)
        if (c.tick >= first)
            sub.calls.push_back(c);
    return sub.lines();
}

// Each test gets its own temporary folder, a RecordingSet whose factory builds departments that
// log every hook call, and a SessionDriver that starts and steps a session.
struct TickFixture : ::testing::Test {
    TempDir dir;
    RecordingSet set;
    SessionDriver driver;
    DriverOptions options()
    {
        DriverOptions o;
        o.factory = set.factory();
        // With the timer off, the Timer pane neither reads the wall clock nor ends a session, so
        // only the scenario's dates and the test's calls decide when a run stops.
        o.config.timer_enabled = false;
        return o;
    }
    // Writes the builder's scenario to s.vnb in the temporary folder and returns that path for
    // SessionDriver::start.
    std::string scenario(ScenarioBuilder b = ScenarioBuilder()) { return b.write(dir.path() / "s.vnb"); }
};

} // namespace

TEST_F(TickFixture, HooksRunInOrderOverDaysMonthAndYear)
{
    // Friday 30 December 1994: the second working day is Monday 2 January.
    ASSERT_TRUE(driver.start(scenario(ScenarioBuilder().set("TIME", "^301294^1^1^0^@\n$\n")), options()));
    // A working day spans 480 one-minute ticks. Tick 480 lands on Monday 08:00, because the clock
    // jumps straight from Friday's end past the weekend and New Year's Day.
    driver.runTicks(960);
    EXPECT_EQ(driver.tickCount(), 960);
    EXPECT_EQ(show(driver.clock().current), "1995-01-03 08:00");

    // Hooks fire only at day starts: ticks 0, 480 and 960. Crossing into 1995 at tick 480 also
    // fires the year, month and week hooks, and all of them come before that tick's daily steps.
    const std::vector<std::string> golden = {
        "0 Mkt daily_step 0",      "0 Prc daily_step 0",      "0 Prd daily_step 0",      "0 Fin daily_step 0",
        // A new period's books close first: Finance's year and month hooks before the others'.
        "480 Fin on_new_year 0",   "480 Mkt on_new_year 0",   "480 Prc on_new_year 0",   "480 Prd on_new_year 0",
        "480 Fin on_new_month 0",  "480 Mkt on_new_month 0",  "480 Prc on_new_month 0",  "480 Prd on_new_month 0",
        "480 Mkt on_new_week 0",   "480 Prc on_new_week 0",   "480 Prd on_new_week 0",   "480 Fin on_new_week 0",
        "480 Mkt daily_step 0",    "480 Prc daily_step 0",    "480 Prd daily_step 0",    "480 Fin daily_step 0",
        "960 Mkt daily_step 0",    "960 Prc daily_step 0",    "960 Prd daily_step 0",    "960 Fin daily_step 0",
    };
    EXPECT_THAT(from_tick(set.trace, 0), ElementsAreArray(golden));
    // The start's own tick 0 plus 960 stepped ticks gives 961 minute-hook calls per department.
    for (const char* d : {"Mkt", "Prc", "Prd", "Fin"})
        EXPECT_EQ(set.trace.count(d, "on_minute"), 961) << d;
    // Minute hooks follow the daily steps, in department order.
    std::vector<std::string> at480;
    // lines(true) keeps the minute hooks. Tick 480 therefore has 16 period and daily entries
    // followed by four on_minute entries, at indexes 16 to 19.
    for (const std::string& l : set.trace.lines(true))
        if (l.rfind("480 ", 0) == 0)
            at480.push_back(l);
    ASSERT_EQ(at480.size(), 20u);
    EXPECT_EQ(at480[16], "480 Mkt on_minute 0");
    EXPECT_EQ(at480[19], "480 Fin on_minute 0");

    // The crossing counted one year and one month. Monday 2 and Tuesday 3 are this year's working
    // days. December's count holds only Friday 30, the one working day of it the session ran.
    const CClockPane& c = driver.clock();
    EXPECT_EQ(c.years_elapsed, 1);
    EXPECT_EQ(c.months_elapsed, 1);
    EXPECT_EQ(c.month_of_year, 1);
    EXPECT_EQ(c.work_days_this_year, 2);
    EXPECT_EQ(c.work_days_last_month, 1);
}

// The first tick runs inside start(), so a fresh session already stands at tick 0 with Marketing's
// daily step done. run_until holds the start moment, so Continue stays disabled until a Run
// command moves it ahead.
TEST_F(TickFixture, FirstTickMakesTickCountZero)
{
    ASSERT_TRUE(driver.start(scenario(), options()));
    EXPECT_EQ(driver.tickCount(), 0);
    EXPECT_EQ(driver.state(), RUN_STOPPED);
    EXPECT_EQ(show(driver.view().run_until), "1995-01-02 08:00");
    EXPECT_FALSE(driver.view().ContinueEnabled());
    EXPECT_EQ(set.trace.count("Mkt", "daily_step"), 1);
}

namespace {
// Marketing holds at its step of day 2 with the given stage; its resume
// step re-enters the chain with that stage.
void hold_marketing_on_day_two(RecordingSet& set, RestartCode stage)
{
    // configure is applied to the set when the driver builds the departments. The hold triggers
    // only for code 0, so the re-entered call carrying the restart stage goes on instead of
    // holding again.
    set.configure = [stage](RecordingSet& s) {
        RecordingDepartment* mk = s.marketing;
        mk->on_daily = [mk](RestartCode code) -> BOOL16 {
            if (code == 0 && mk->view()->tick_count == 480) {
                // Returning 0 after EnterHold stops the daily chain at Marketing. The later
                // departments get their steps from the resumed chain.
                mk->view()->EnterHold(HELD_MARKETING);
                return 0;
            }
            return 1;
        };
        // Resuming re-enters SimulationTick with the stage. Per the golden, Marketing and
        // Purchasing receive the stage and Production and Finance receive 0.
        mk->on_resume = [mk, stage] { mk->view()->SimulationTick(stage); };
    };
}
}

TEST_F(TickFixture, ResumedChainRunsFromMarketingWithItsStage)
{
    // Each stage runs in its own SessionDriver with a cleared trace and a fresh configure, so
    // nothing carries over between passes.
    for (RestartCode stage : {RESTART_NEW_CONTRACTS, RESTART_CONTRACT_LOST, RESTART_NEW_PRODUCTS}) {
        SCOPED_TRACE(stage);
        set.trace.clear();
        hold_marketing_on_day_two(set, stage);
        DriverOptions o = options();
        bool held = false;
        // Runs while the session is held at tick 480. Only ticks 0 to 479 have had minute hooks so
        // far. RestoreHold returns to the saved RUNNING state without counting a tick or moving
        // the clock.
        o.on_hold = [&](CVornView& v) {
            held = true;
            EXPECT_EQ(v.tick_count, 480);
            EXPECT_EQ(v.held_department, HELD_MARKETING);
            EXPECT_EQ(v.saved_run_state, RUN_RUNNING);
            EXPECT_EQ(set.trace.count("Mkt", "on_minute"), 480) << "no minute hooks while held";
            v.RestoreHold();
            EXPECT_EQ(v.tick_count, 480) << "a resumed chain counts no tick";
            EXPECT_EQ(show(v.clock.current), "1995-01-03 08:00");
            EXPECT_EQ(v.run_state, RUN_RUNNING);
        };
        SessionDriver d;
        ASSERT_TRUE(d.start(scenario(), o));
        d.runTicks(481);
        ASSERT_TRUE(held);
        char s[8];
        // The stage's decimal text, spliced into the golden lines below.
        std::snprintf(s, sizeof s, "%d", stage);
        const std::vector<std::string> golden = {
            "480 Mkt daily_step 0", "480 Mkt resume_step 0",
            std::string("480 Mkt daily_step ") + s, std::string("480 Prc daily_step ") + s,
            "480 Prd daily_step 0", "480 Fin daily_step 0",
        };
        EXPECT_THAT(from_tick(set.trace, 480), ElementsAreArray(golden));
        // runTicks(481) ends at tick 481. Ticks 0 to 481 make 482 minute hooks, which shows the
        // held minute's hooks ran once despite the hold and the re-entry.
        for (const char* dept : {"Mkt", "Prc", "Prd", "Fin"})
            EXPECT_EQ(set.trace.count(dept, "on_minute"), 482) << dept << ": the held minute's hooks once";
    }
}

// A resume with RESTART_PURCHASING restarts the chain at Purchasing, so Marketing's step is not
// repeated. The 3 in the golden is that code as the trace prints it.
TEST_F(TickFixture, PurchasingResumeSkipsMarketing)
{
    set.configure = [](RecordingSet& s) {
        RecordingDepartment* pc = s.purchasing;
        pc->on_daily = [pc](RestartCode code) -> BOOL16 {
            if (code == 0 && pc->view()->tick_count == 480) {
                pc->view()->EnterHold(HELD_PURCHASING);
                return 0;
            }
            return 1;
        };
        pc->on_resume = [pc] { pc->view()->SimulationTick(RESTART_PURCHASING); };
    };
    ASSERT_TRUE(driver.start(scenario(), options()));
    driver.runTicks(481);
    const std::vector<std::string> golden = {
        "480 Mkt daily_step 0", "480 Prc daily_step 0", "480 Prc resume_step 0",
        "480 Prc daily_step 3", "480 Prd daily_step 0", "480 Fin daily_step 0",
    };
    EXPECT_THAT(from_tick(set.trace, 480), ElementsAreArray(golden));
}

// The session is stopped, not held, so RestoreHold resumes no department even though
// held_department is set. OnResumeDepartment with HELD_NONE resumes none. With HELD_PURCHASING it
// calls Purchasing's resume step, clears held_department and leaves run_state alone.
TEST_F(TickFixture, RestoreHoldOutsideHoldAndResumeMessageWithoutHeld)
{
    ASSERT_TRUE(driver.start(scenario(), options()));
    CVornView& v = driver.view();
    v.held_department = HELD_MARKETING;
    v.RestoreHold();
    EXPECT_EQ(set.trace.count("Mkt", "resume_step"), 0) << "state 0: Restore hold does nothing";
    v.held_department = HELD_NONE;
    EXPECT_EQ(v.OnResumeDepartment(), 0);
    EXPECT_EQ(set.trace.count("Mkt", "resume_step") + set.trace.count("Prc", "resume_step"), 0);

    // The message resumes the held department without touching the state.
    v.held_department = HELD_PURCHASING;
    EXPECT_EQ(v.OnResumeDepartment(), 0);
    EXPECT_EQ(set.trace.count("Prc", "resume_step"), 1);
    EXPECT_EQ(v.held_department, HELD_NONE);
    EXPECT_EQ(v.run_state, RUN_STOPPED);
}

TEST_F(TickFixture, NoTickStartsInsideATickOrAModalLoop)
{
    // Starts at -1 so that a daily hook which never reached tick 480 fails the check for 0.
    int nested_ticks = -1;
    set.configure = [&](RecordingSet& s) {
        RecordingDepartment* mk = s.marketing;
        mk->on_daily = [mk, &nested_ticks](int16_t) -> BOOL16 {
            CVornView* v = mk->view();
            if (v->tick_count != 480)
                return 1;
            int32_t before = v->tick_count;
            // A box opened by the step: its loop keeps calling the idle work.
            {
                plat::ModalScope box;
                for (int i = 0; i < 50; ++i)
                    v->IdleStep();
            }
            // Even with no loop open, the tick on the stack blocks the next.
            for (int i = 0; i < 50; ++i)
                v->IdleStep();
            nested_ticks = v->tick_count - before;
            return 1;
        };
    };
    ASSERT_TRUE(driver.start(scenario(), options()));
    driver.runTicks(481);
    EXPECT_EQ(nested_ticks, 0);
    // Two daily steps, for ticks 0 and 480, show that none of the hundred idle calls made inside
    // the step started a tick.
    EXPECT_EQ(set.trace.count("Mkt", "daily_step"), 2);

    // A menu or dialog open outside any tick: no tick either.
    CVornView& v = driver.view();
    // With the run state set to RUNNING, one idle step outside any modal scope is expected to make
    // exactly one tick, which the two checks below compare against.
    v.SetRunState(RUN_RUNNING);
    int32_t before = v.tick_count;
    {
        plat::ModalScope menu;
        v.IdleStep();
        v.IdleStep();
    }
    EXPECT_EQ(v.tick_count, before);
    v.IdleStep();
    EXPECT_EQ(v.tick_count, before + 1);
}

// Idle work run while the resume step's dialog is open must not advance the simulation. `during`
// records the tick count just before the chain is re-entered.
TEST_F(TickFixture, ResumeStepDialogHoldsTheClockUntilItReturns)
{
    int32_t during = -1;
    set.configure = [&](RecordingSet& s) {
        RecordingDepartment* mk = s.marketing;
        mk->on_daily = [mk](RestartCode code) -> BOOL16 {
            if (code == 0 && mk->view()->tick_count == 480) {
                mk->view()->EnterHold(HELD_MARKETING);
                return 0;
            }
            return 1;
        };
        mk->on_resume = [mk, &during] {
            CVornView* v = mk->view();
            {
                plat::ModalScope dialog;
                for (int i = 0; i < 20; ++i)
                    v->IdleStep();
                during = v->tick_count;
            }
            v->SimulationTick(RESTART_NEW_CONTRACTS);
        };
    };
    ASSERT_TRUE(driver.start(scenario(), options()));
    driver.runTicks(481);
    EXPECT_EQ(during, 480);
}

// From the start moment, RunOnDay sets run_until to the next working morning and enables Continue.
TEST_F(TickFixture, RunOnDayEndsOneMinuteAfterTheNextMorning)
{
    ASSERT_TRUE(driver.start(scenario(), options()));
    CVornView& v = driver.view();
    v.RunOnDay();
    EXPECT_EQ(show(v.run_until), "1995-01-03 08:00");
    EXPECT_TRUE(v.ContinueEnabled());
    int guard = 0;
    // The guard bounds the loop at 2000 steps, so a run that never stops fails the test instead of
    // hanging it.
    while (v.run_state == RUN_RUNNING && ++guard < 2000)
        v.IdleStep();
    // The tick that reaches 08:00 runs and one more follows, so the run stops at 08:01 with tick
    // 481. Stopping beeps once.
    EXPECT_EQ(show(v.clock.current), "1995-01-03 08:01");
    EXPECT_EQ(v.tick_count, 481);
    EXPECT_EQ(set.trace.count("Mkt", "daily_step"), 2);
    EXPECT_FALSE(v.ContinueEnabled());
    EXPECT_EQ(driver.host().beeps().size(), 1u);

    // Continue with the moment reached: one more tick, then stopped again.
    v.Continue();
    // Once run_until is already passed, Continue allows a single tick before the run stops again.
    v.IdleStep();
    EXPECT_EQ(v.run_state, RUN_STOPPED);
    EXPECT_EQ(v.tick_count, 482);
}

TEST_F(TickFixture, RunChoicesSetTheRunUntilMoment)
{
    ASSERT_TRUE(driver.start(scenario(), options()));
    CVornView& v = driver.view();
    // Moving the clock to 10:25 shows that every choice still lands on 08:00 of its target day.
    v.clock.current.minute = 25;
    v.clock.current.hour = 10;
    struct Case {
        RunChoice choice;
        const char* until;
    };
    // Relative choices count from the current date: a day, a week, a month or a year on. The
    // next_* choices take the first of the next month or year. A set week flag wins over a typed
    // date in the last case.
    const Case cases[] = {
        {{.year = true}, "1996-01-02 08:00"},
        {{.month = true}, "1995-02-02 08:00"},
        {{.week = true}, "1995-01-09 08:00"},
        {{.day = true}, "1995-01-03 08:00"},
        {{.next_month = true}, "1995-02-01 08:00"},
        {{.next_year = true}, "1996-01-01 08:00"},
        {{.typed_date = "15/03/95"}, "1995-03-15 08:00"},
        {{.typed_date = "15/03/95", .week = true}, "1995-01-09 08:00"},
    };
    for (const Case& c : cases) {
        v.SetRunState(RUN_STOPPED);
        ASSERT_TRUE(v.Run(c.choice));
        EXPECT_EQ(show(v.run_until), c.until);
        EXPECT_EQ(v.run_state, RUN_RUNNING);
    }
    v.SetRunState(RUN_STOPPED);
    // The scripted host must expect the "Invalid date!" box. A refused date leaves the run state
    // and run_until as they were.
    driver.host().Answer(plat::IDOK, "Run", "Invalid date!", plat::ScriptedHost::Match::Exact);
    SimDateTime before = v.run_until;
    EXPECT_FALSE(v.Run({.typed_date = "31/02/95"}));
    EXPECT_EQ(v.run_state, RUN_STOPPED);
    EXPECT_EQ(show(v.run_until), show(before));

    // RunYear gives the same moment as Run with year set.
    v.RunYear();
    EXPECT_EQ(show(v.run_until), "1996-01-02 08:00") << "Run Year: the date a year on at 08:00";
}

TEST_F(TickFixture, RunCommandsRefusedInHoldAndWhenPoliciesDisagree)
{
    ASSERT_TRUE(driver.start(scenario(), options()));
    CVornView& v = driver.view();
    driver.host().Answer(plat::IDOK, "", "Can not run in HOLD State");
    driver.host().Answer(plat::IDOK, "", "Can not stop in HOLD State");
    // In HOLD, each of Run, Continue, RunOnDay, RunYear and Stop shows one refusal box, which
    // makes five prompts, and the state stays RUN_HOLD.
    v.EnterHold(HELD_MARKETING);
    EXPECT_FALSE(v.Run({.day = true}));
    v.Continue();
    v.RunOnDay();
    v.RunYear();
    v.Stop();
    EXPECT_EQ(v.run_state, RUN_HOLD);
    EXPECT_EQ(driver.prompts().size(), 5u);

    v.SetRunState(RUN_STOPPED);
    // With production's policy marked inconsistent, Run and RunYear each show a box and leave the
    // session stopped, for seven prompts in all.
    set.production->consistent = 0;
    driver.host().Answer(plat::IDOK, "Please set new policy in production", "Inconsistent policies");
    EXPECT_FALSE(v.Run({.day = true}));
    v.RunYear();
    EXPECT_EQ(v.run_state, RUN_STOPPED);
    EXPECT_EQ(driver.prompts().size(), 7u);
}

TEST_F(TickFixture, SessionEndsAtEightAndStaysOverAfterStopAndRun)
{
    // End date Tuesday 3 January 1995.
    ASSERT_TRUE(driver.start(scenario(ScenarioBuilder().set("NEW_FEATURES", "^030195^0^-1^7^@\n$\n")), [&] {
        DriverOptions o = options();
        o.script = [](plat::ScriptedHost& h) { h.Answer(plat::IDOK, "VORNS", "Simulation over!"); };
        return o;
    }()));
    // The end date is reached at tick 480, Tuesday 08:00. The session turns RUN_OVER with a single
    // "Simulation over!" box, and the extra requested ticks never run.
    driver.runTicks(2000);
    EXPECT_EQ(driver.state(), RUN_OVER);
    EXPECT_EQ(driver.tickCount(), 480);
    EXPECT_EQ(driver.prompts().size(), 1u);
    CVornView& v = driver.view();

    driver.host().Answer(plat::IDOK, "Run", "Simulation over");
    v.Continue();
    EXPECT_EQ(v.run_state, RUN_OVER);
    // Stop leaves a finished session finished: no Run takes it past its end.
    v.Stop();
    EXPECT_EQ(v.run_state, RUN_OVER);
    RunChoice week;
    week.week = true;
    EXPECT_FALSE(v.Run(week));
    v.RunOnDay();
    driver.runTicks(2000);
    EXPECT_EQ(driver.state(), RUN_OVER);
    EXPECT_EQ(driver.tickCount(), 480) << "never past its end";
    // Four prompts in all: the end box and three from the commands tried after the session ended.
    // The tick count never passes 480.
    EXPECT_EQ(driver.prompts().size(), 4u);
}

namespace {
// Collects each outcome the view asks to show, so the test can count them without any window.
struct LearnUi : ViewUi {
    std::vector<LearnOutcome> shown;
    void show_learn_result(const LearnOutcome& outcome) override { shown.push_back(outcome); }
};
} // namespace

TEST_F(TickFixture, LearnSessionEndShowsTheResultOfALevelOnly)
{
    // A level's end shows its result; the last session is no level, so its
    // end shows nothing at all (neither the result nor "Simulation over!").
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "last session" : "level 1");
        SessionDriver d;
        DriverOptions o = options();
        o.learn = true;
        o.workdir = dir.path().string();
        ASSERT_TRUE(d.start(scenario(ScenarioBuilder().set("NEW_FEATURES", "^030195^0^-1^7^@\n$\n")), o));
        LearnUi ui;
        CVornView& v = d.view();
        // ui is a local declared after d, so it is destroyed first. set_ui(nullptr) below detaches
        // it before then.
        v.set_ui(&ui);
        const std::string folder = dir.path().string();
        // The learn file is written into the work folder before being loaded. load_learn_file
        // returns 1 once it has read it.
        std::ofstream(folder + "/VORN.LRN", std::ios::binary)
            << "[FILE_LIST]\n^1^@\n^A.VNB^10^a^@\n$\n[DDP_PROFIT_TABLE]\n^0^1^@\n$\n^0^up^down^@\n$\n"
               "[RESULTS]\n^0^@\n$\n[END OF FILE]\n";
        auto record = std::make_shared<LearnRecord>();
        ASSERT_EQ(load_learn_file(*record, folder), 1);
        // Level 0 is an ordinary level. Level 1 stands for the last session, whose end writes and
        // shows nothing.
        record->chosen_level = last ? 1 : 0;
        v.learn_record = record;
        d.runTicks(2000);
        v.set_ui(nullptr);
        EXPECT_EQ(d.state(), RUN_OVER);
        EXPECT_EQ(ui.shown.size(), last ? 0u : 1u);
        EXPECT_TRUE(d.prompts().empty()) << d.prompts().front();
        LearnRecord after;
        // Reloading the file after the run shows whether the session's end wrote a result into it.
        ASSERT_EQ(load_learn_file(after, folder), 1);
        EXPECT_EQ(after.results.size(), last ? 0u : 1u) << "only a level's result is written";
        std::filesystem::remove(folder + "/VORN.LRN");
    }
}

TEST_F(TickFixture, TimerEndsTheSessionOnce)
{
    DriverOptions o = options();
    o.config.timer_enabled = true;
    o.script = [](plat::ScriptedHost& h) { h.Answer(plat::IDOK, "Timer is zero!", "Simulation over"); };
    ASSERT_TRUE(driver.start(scenario(), o));
    CVornView& v = driver.view();
    // remaining counts seconds. Five wall seconds against three remaining clamp the timer at 0
    // rather than letting it go negative, and end the session with one box and one beep.
    v.timer.remaining = 3;
    driver.wall += 5;  // a gap that jumps past zero
    v.IdleStep();
    EXPECT_EQ(v.timer.remaining, 0);
    EXPECT_EQ(v.run_state, RUN_OVER);
    driver.wall += 5;
    v.IdleStep();
    v.IdleStep();
    // Idle steps after the timer has run out show no second box and add no second beep.
    EXPECT_EQ(driver.prompts().size(), 1u);
    EXPECT_EQ(driver.host().beeps().size(), 1u);

    // Ten more minutes from zero: the timer counts on.
    v.AddTimerTenMinutes();
    // Ten minutes is 600 seconds, and the timer counts down again from there: ten wall seconds
    // later 590 remain.
    EXPECT_EQ(v.timer.remaining, 600);
    driver.wall += 10;
    v.IdleStep();
    EXPECT_EQ(v.timer.remaining, 590);
}

// A session with no time never makes its first tick, and its saved tick count (-1) is one no
// header holds: the timer is the item's load error. One second is a session.
TEST_F(TickFixture, TimerZeroInTheScenarioIsRefusedAndOneSecondRuns)
{
    driver.host().Answer(plat::IDOK, "Data Loading Error", "Section name : TIMER");
    // The scenario's TIMER item is refused at load with a box naming its section and item 1. Start
    // fails before any tick runs.
    EXPECT_FALSE(driver.start(scenario(ScenarioBuilder().set("TIMER", "^0^@\n$\n")), options()));
    ASSERT_EQ(driver.prompts().size(), 1u);
    EXPECT_NE(driver.prompts()[0].find("Item num : 1"), std::string::npos) << driver.prompts()[0];
    EXPECT_EQ(set.trace.count("Mkt", "daily_step"), 0);

    SessionDriver one;
    ASSERT_TRUE(one.start(scenario(ScenarioBuilder().set("TIMER", "^1^@\n$\n")), options()));
    EXPECT_EQ(one.tickCount(), 0);
    EXPECT_NE(one.state(), RUN_OVER);
}

TEST(TimerPane, RoundForSave)
{
    struct Case {
        int16_t value, initial, rounded;
    };
    // Each case lands on the next multiple of 600 strictly above the value, never past the
    // initial: 1234 gives 1800, 1800 gives 2400, and 0 of 300 gives 300.
    const Case cases[] = {{1234, 3600, 1800}, {1800, 3600, 2400}, {0, 3600, 600}, {3500, 3600, 3600}, {0, 300, 300}};
    for (const Case& c : cases)
        EXPECT_EQ(CTimerPane::RoundForSave(c.value, c.initial), c.rounded) << c.value << " of " << c.initial;
}

TEST(ReputationPane, PercentAndAverage)
{
    struct Case {
        float lateness, percent;
    };
    // The percent falls as lateness grows: 0 gives 100, 0.25 gives 75, 0.5 gives 50, 1 gives 37.5,
    // 2 gives 12.5 and 5 gives 0.
    const Case cases[] = {{0.0f, 100.0f}, {0.5f, 50.0f}, {2.0f, 12.5f}, {5.0f, 0.0f}, {0.25f, 75.0f}, {1.0f, 37.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CReputationPane::ReputationPercent(c.lateness), c.percent) << c.lateness;
    CReputationPane r;
    // The six periods are weighted 1 to 6 with the newest heaviest, over 21: 6 × 21 / 21 = 6.
    // AddPeriodValue shifts the values left and puts the new one last, so 21 and 7 carry weights 5
    // and 6.
    r.periods = {0, 0, 0, 0, 0, 21};
    EXPECT_FLOAT_EQ(r.SixPeriodAverage(), 6.0f);
    r.AddPeriodValue(7.0f);
    EXPECT_FLOAT_EQ(r.periods[4], 21.0f);
    EXPECT_FLOAT_EQ(r.displayed, (5 * 21.0f + 6 * 7.0f) / 21.0f);
}

TEST(PaneTexts, ValuesAsThePanesShowThem)
{
    // Seconds as hours, minutes and seconds: 3725 is 1 h 2 min 5 s.
    EXPECT_EQ(timer_text(3725), "01:02:05");
    EXPECT_EQ(timer_text(0), "00:00:00");
    EXPECT_EQ(timer_text(36000), "10:00:00");
    // Short cash values are padded with spaces to nine characters. Longer ones, such as this
    // eleven-character negative value, are not padded.
    EXPECT_EQ(cash_text(-1234567), "-$1,234,567");
    EXPECT_EQ(cash_text(0), "$0       ");
    EXPECT_EQ(cash_text(999), "$999     ");
    EXPECT_EQ(reputation_text(0.5f), "50      ");
    EXPECT_EQ(profit_text(1234567, "31/12/95"), "$1,234,567 (31/12/95)");
    EXPECT_EQ(status_look(RUN_HOLD).colour, 0x0000FFu);
    EXPECT_STREQ(status_look(RUN_STOPPED).text, "Pause");
}

// The wall clock is read for the Timer pane alone: a run with the timer off
// never reads it; with the timer on every idle step counts.
TEST_F(TickFixture, TheWallClockIsReadOnlyWhileTheTimerCounts)
{
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "timer on" : "timer off");
        DriverOptions o = options();
        o.config.timer_enabled = enabled;
        SessionDriver run; // the configuration is the session manager's
        ASSERT_TRUE(run.start(scenario(), o));
        int reads = 0;
        // The reader is swapped in after start(), so the count covers only the ticks run below.
        run.sessions().set_wall_clock([&] {
            ++reads;
            return run.wall;
        });
        const int32_t before = run.view().timer.remaining;
        run.runTicks(480);
        EXPECT_EQ(run.tickCount(), 480);
        if (enabled) {
            EXPECT_GE(reads, 480);
        } else {
            EXPECT_EQ(reads, 0);
        }
        // run.wall never moves, so even with the timer counting, every reading shows no time
        // passing.
        EXPECT_EQ(run.view().timer.remaining, before) << "the simulated wall clock did not move";
    }
}
