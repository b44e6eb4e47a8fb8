// Session lifecycle: sections in order, seeds, first department, refused
// loads, two sessions side by side, menus and policies files.
#include "app/sessions.h"
#include "app/view.h"
#include "foundation/msgbox.h"
#include "foundation/randtables.h"
#include "plat/fw/app.h"
#include "support/driver.h"
#include "support/fakes.h"
#include "support/scenario.h"
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Each test gets its own temporary folder, recording department set and session driver. options()
// connects the driver to that set's factory, so every department the driver builds records into
// set.trace.
struct SessionFixture : ::testing::Test {
    TempDir dir;
    RecordingSet set;
    SessionDriver driver;
    DriverOptions options()
    {
        DriverOptions o;
        o.factory = set.factory();
        // With the timer off, the session moves only when a test calls runTicks or IdleStep.
        o.config.timer_enabled = false;
        return o;
    }
    // Returns the path of the scenario written into the temporary folder. Writing again under the
    // same name replaces the earlier file, so tests that need several files at once pass distinct
    // names.
    std::string write(const ScenarioBuilder& b, const std::string& name = "s.vnb") { return b.write(dir.path() / name); }
    // A session whose Marketing, Purchasing and Production hold the policies
    // (1, 2, 3), (4, 5) and (6); each decision logged goes to `decisions` as
    // "department|key|item|old|new".
    CVornView* start_with_policies(std::vector<std::string>& decisions)
    {
        // The configure hook is assigned before driver.start, as in every test here, so each
        // department begins the session holding these settings.
        set.configure = [](RecordingSet& s) {
            s.marketing->settings = {1, 2, 3};
            s.purchasing->settings = {4, 5};
            s.production->settings = {6};
        };
        // Returns nullptr on a refused start; callers ASSERT_NE on the result before using the
        // view.
        if (!driver.start(write(ScenarioBuilder()), options()))
            return nullptr;
        // The hook captures `decisions` by reference, so the caller's vector must outlive the
        // view's use of the hook. The two trailing ints are ignored.
        driver.view().decision_hook = [&decisions](const char* dept, const char* key, const std::string& item,
                                                   const std::string& o, const std::string& n, int, int) {
            decisions.push_back(std::string(dept) + "|" + key + "|" + item + "|" + o + "|" + n);
        };
        return &driver.view();
    }
};

// Records every seed offered to change_seed and returns nullopt, which keeps the offered seed. In
// the seed test the clock value 4242 therefore survives even in the case that asks.
struct SeedUi : ViewUi {
    std::vector<int32_t> asked;
    std::vector<std::string> stories;
    std::optional<int32_t> change_seed(int32_t seed) override
    {
        asked.push_back(seed);
        return std::nullopt;
    }
    void show_story(const std::string& name) override { stories.push_back(name); }
};

} // namespace

// Only the load_data and after_load hooks are kept from the trace. The expected list pins the
// order: every load_data runs before any after_load. The two orders differ, and Purchasing has no
// after_load entry.
TEST_F(SessionFixture, SectionsLoadInTheirFixedOrder)
{
    ASSERT_TRUE(driver.start(write(ScenarioBuilder()), options()));
    std::vector<std::string> load;
    for (const HookCall& c : set.trace.calls)
        if (c.hook == "load_data" || c.hook == "after_load")
            load.push_back(c.dept + " " + c.hook);
    EXPECT_THAT(load, ElementsAre("Prc load_data", "Mkt load_data", "Prd load_data", "Fin load_data",
                                  "Mkt after_load", "Fin after_load", "Prd after_load"));
    EXPECT_EQ(driver.view().new_features_present, 1);
    EXPECT_EQ(driver.view().shown_command, ID_MARKETING);
    EXPECT_EQ(driver.view().session_open, 1);
}

// The wall clock is faked as 4242, so every case seeded "by the clock" expects 4242. For example,
// the fourth item 0 gives 4242 and one call to change_seed; 77 gives 77; the option 5 beats 77.
TEST_F(SessionFixture, SeedsFromTheScenarioTheOptionsOrTheClock)
{
    struct Case {
        const char* new_features;  // "" = no section
        std::optional<int32_t> option;
        int32_t seed;              // 0 = the wall clock
        bool asked;
        const char* why;
    };
    const Case cases[] = {
        {"", std::nullopt, 0, false, "no NEW_FEATURES: the clock"},
        {"^-1^0^-1^@", std::nullopt, 0, false, "three items never touch the seed"},
        {"^-1^0^-1^-1^@", std::nullopt, 0, false, "-1: the clock"},
        {"^-1^0^-1^0^@", std::nullopt, 0, true, "0: the clock, shown through Change seed"},
        {"^-1^0^-1^77^@", std::nullopt, 77, false, "the scenario's seed"},
        {"^-1^0^-1^77^@", 5, 5, false, "the option replaces it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case builds a fresh scenario, UI and manager, so no seed or prompt carries over
        // between cases.
        ScenarioBuilder b;
        if (*c.new_features == 0)
            b.remove("NEW_FEATURES");
        else
            b.set("NEW_FEATURES", std::string(c.new_features) + "\n$\n");
        SeedUi ui;
        SessionManager sessions(Configuration{}, set.factory());
        sessions.set_ui(&ui);
        sessions.set_wall_clock([] { return int64_t{4242}; });
        StartOptions o;
        o.seed = c.option;
        ASSERT_TRUE(sessions.StartSession(write(b), o));
        // A seed of 0 in a case means the faked clock. Any other value is expected unchanged.
        int32_t expected = c.seed == 0 ? 4242 : c.seed;
        EXPECT_EQ(sessions.view()->random_seed, expected);
        EXPECT_EQ(ui.asked.size(), c.asked ? 1u : 0u);
        // The view's first draw must equal the first draw of a plat::Lcg seeded the same way. This
        // shows the generator is seeded with exactly this value and that loading consumed no
        // draws.
        plat::Lcg reference(static_cast<uint32_t>(expected));
        EXPECT_EQ(sessions.view()->rand(), reference.next());
    }
}

TEST_F(SessionFixture, KnownDrawsOfSeedOne)
{
    DriverOptions o = options();
    o.seed = 1;
    ASSERT_TRUE(driver.start(write(ScenarioBuilder()), o));
    // Seed 1 gives the same first three numbers that the later test lists as the C runtime's
    // sequence.
    EXPECT_EQ(driver.view().rand(), 41);
    EXPECT_EQ(driver.view().rand(), 18467);
    EXPECT_EQ(driver.view().rand(), 6334);
}

namespace {

// Draws 0..99 give 1, up to 9999 2, up to 19999 3, up to 29999 4, the rest 5.
void install_step_table()
{
    // Fills a table named STEPS with five ascending thresholds and values 1 to 5. The table
    // registry is global, so it is cleared first; otherwise a table left by an earlier test could
    // remain. An ASSERT failure here only leaves this helper, not the calling test.
    RandTable t{};
    std::snprintf(t.name, sizeof t.name, "STEPS");
    const int16_t thresholds[] = {100, 10000, 20000, 30000, 32767};
    for (int i = 0; i < 5; ++i) {
        t.threshold[i] = thresholds[i];
        t.value[i] = static_cast<int16_t>(i + 1);
    }
    t.count = 5;
    rand_tables_clear();
    ASSERT_TRUE(rand_tables_add(t));
}

// Computes the expected table value independently of the library. The value is the first bound the
// draw is below, plus one. 18467 is not below 10000 but is below 20000, giving 3; 26500 gives 4;
// 32767 is below no bound and falls through to 5.
double step_of(int draw)
{
    const int bounds[] = {100, 10000, 20000, 30000, 32767};
    for (int i = 0; i < 5; ++i)
        if (draw < bounds[i])
            return i + 1;
    return 5;
}

} // namespace

// The plant's host draws the same generator (production's host test).
TEST_F(SessionFixture, TableAndPlainDrawsInterleaveFromTheSessionSeed)
{
    // Table draws and plain rand() calls share the session generator. Each table draw consumes one
    // number, so the five draws alternate along a single sequence.
    install_step_table();
    // Inside the first tick, Marketing's daily step draws both kinds in turn.
    std::vector<double> seen;
    set.configure = [&](RecordingSet& s) {
        s.marketing->on_daily = [&seen, m = s.marketing](int16_t) -> BOOL16 {
            // The empty-vector guard limits the draws to the first daily step; later ticks draw
            // nothing here.
            if (seen.empty()) {
                seen.push_back(m->view()->rand());
                // The lookups "steps" and "STEPS" both find the table, so table names match
                // regardless of case.
                seen.push_back(draw_rand_table("steps"));
                seen.push_back(m->view()->rand());
                seen.push_back(draw_rand_table("STEPS"));
                seen.push_back(m->view()->rand());
            }
            return 1;
        };
    };
    DriverOptions o = options();
    o.seed = 1;
    ASSERT_TRUE(driver.start(write(ScenarioBuilder()), o));
    // The C runtime's sequence for seed 1: 41, 18467, 6334, 26500, 19169.
    EXPECT_THAT(seen, ElementsAre(41.0, step_of(18467), 6334.0, step_of(26500), 19169.0));
    EXPECT_EQ(step_of(18467), 3.0);
    EXPECT_EQ(step_of(26500), 4.0);
    // 15724 being the sixth number shows that exactly five numbers were taken since seeding, all
    // of them inside the callback.
    EXPECT_EQ(driver.view().rand(), 15724) << "the sixth draw of seed 1";
}

// draw_rand_table uses the current session's generator. Opening a session reseeds it, so each
// session's table draws start from its own seed, whatever earlier sessions consumed.
TEST_F(SessionFixture, SessionsOpenedOneAfterTheOtherEachStartFromTheirOwnSeed)
{
    install_step_table();
    auto table_draws = [](int n) {
        std::vector<double> out;
        for (int i = 0; i < n; ++i)
            out.push_back(draw_rand_table("STEPS"));
        return out;
    };
    // Replays a fresh plat::Lcg through step_of to build the table values a given seed should
    // yield.
    auto expected = [](uint32_t seed, int n) {
        plat::Lcg g(seed);
        std::vector<double> out;
        for (int i = 0; i < n; ++i)
            out.push_back(step_of(g.next()));
        return out;
    };
    SessionManager sessions(Configuration{}, set.factory());
    ASSERT_TRUE(sessions.StartSession(write(ScenarioBuilder(), "a.vnb"), {.seed = 1}));
    EXPECT_EQ(table_draws(8), expected(1, 8));
    ASSERT_TRUE(sessions.StartSession(write(ScenarioBuilder(), "b.vnb"), {.seed = 2}));
    EXPECT_EQ(table_draws(8), expected(2, 8)) << "the second session draws from its own seed";
    // The first seed again: the same draws, whatever the sessions before drew.
    ASSERT_TRUE(sessions.StartSession(write(ScenarioBuilder(), "c.vnb"), {.seed = 1}));
    EXPECT_EQ(table_draws(8), expected(1, 8));
    // A load refused on the way leaves the open session's generator alone.
    CVornView* open = sessions.view();
    // Snapshot of the open session's generator, compared after the refused start.
    const uint32_t state = open->rand_state();
    // With no UI attached, the refusal goes to the host as a message box. The queued IDOK
    // dismisses it.
    sessions.set_ui(nullptr);
    driver.host().Answer(plat::IDOK, "", "");
    EXPECT_FALSE(sessions.StartSession((dir.path() / "missing.vnb").string(), {.seed = 3}));
    EXPECT_EQ(sessions.view(), open);
    EXPECT_EQ(open->rand_state(), state);
    // The open session has drawn 8 values. Its next two must be values 9 and 10 of seed 1, proving
    // the failed start with seed 3 neither reseeded nor drew.
    const std::vector<double> ten = expected(1, 10);
    EXPECT_EQ(table_draws(2), std::vector<double>(ten.begin() + 8, ten.end()));
}

namespace {
struct PaneUi : ViewUi {
    std::vector<unsigned> notices;
    void panes_changed(unsigned panes) override { notices.push_back(panes); }
};
} // namespace

// With no UI, notify_panes has nothing to reach. Once a UI is attached, each call passes its mask
// through unchanged.
TEST_F(SessionFixture, PaneNoticesReachTheWindowsAndCostNothingHeadless)
{
    ASSERT_TRUE(driver.start(write(ScenarioBuilder()), options()));
    CVornView& v = driver.view();
    v.notify_panes(PANE_CASH);   // headless: no windows, nothing to tell
    PaneUi ui;
    v.set_ui(&ui);
    v.notify_panes(PANE_CASH | PANE_PROFIT);
    // AddPeriodValue sends no notice by itself: only the two explicit notify_panes calls appear in
    // the list.
    v.reputation.AddPeriodValue(1.5f);
    v.notify_panes(PANE_REPUTATION);
    // Detached before `ui` is destroyed, since the view lives on in the driver after this local
    // goes out of scope.
    v.set_ui(nullptr);
    EXPECT_THAT(ui.notices, ElementsAre(PANE_CASH | PANE_PROFIT, PANE_REPUTATION));
    // The three panes are three bits.
    EXPECT_EQ(PANE_REPUTATION | PANE_CASH | PANE_PROFIT, 7u);
}

// The first scenario's items are read positionally. End date 05/06/96 becomes day 5, month 6, year
// 96; department 2 selects Purchasing; the story is stored and shown once through the UI; items 5
// and 6 are kept as 31 and -1.
TEST_F(SessionFixture, NewFeaturesItems)
{
    SeedUi ui;
    SessionManager sessions(Configuration{}, set.factory());
    sessions.set_ui(&ui);
    ASSERT_TRUE(sessions.StartSession(
        write(ScenarioBuilder().set("NEW_FEATURES", "^05/06/96^2^story.txt^9^31^-1^@\n$\n")), {}));
    CVornView& v = *sessions.view();
    EXPECT_EQ(v.clock.session_end.year, 96);
    EXPECT_EQ(v.clock.session_end.month, 6);
    EXPECT_EQ(v.clock.session_end.day, 5);
    EXPECT_EQ(v.shown_command, ID_PURCHASING);
    EXPECT_EQ(v.story_file, "story.txt");
    EXPECT_THAT(ui.stories, ElementsAre("story.txt"));
    EXPECT_EQ(v.new_features_item5, 31);
    EXPECT_EQ(v.new_features_item6, -1);

    // A second start in the same manager replaces the view, so the checks below read the new
    // session.
    ASSERT_TRUE(sessions.StartSession(write(ScenarioBuilder().set("NEW_FEATURES", "^-1^4^-1^@\n$\n"), "f4.vnb"), {}));
    EXPECT_EQ(sessions.view()->shown_command, ID_MARKETING) << "department 4 counts as Marketing";
    EXPECT_EQ(sessions.view()->clock.session_end.year, 100) << "-1: the end stays five years on";
}

// Seven ticks run first, so the tick-count check shows that a refused load neither restarts nor
// advances the open session.
TEST_F(SessionFixture, BadScenarioIsRefusedAndTheOpenSessionStays)
{
    ASSERT_TRUE(driver.start(write(ScenarioBuilder()), options()));
    driver.runTicks(7);
    CVornView* open = &driver.view();
    struct Case {
        ScenarioBuilder scenario;
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {ScenarioBuilder().remove("DEBUG"), "Section name : DEBUG", "no DEBUG"},
        {ScenarioBuilder().set("TIME", "^310295^1^1^0^@\n$\n"), "Item num : 1", "31 February"},
        {ScenarioBuilder().set("NEW_FEATURES", "^-1^7^-1^@\n$\n"), "Item num : 2", "department 7"},
        {ScenarioBuilder().set("NEW_FEATURES", "^1/2^0^-1^@\n$\n"), "Item num : 1", "unparsable end date"},
        {ScenarioBuilder().set("TIMER", "^40000^@\n$\n"), "Item num : 1", "timer beyond 32767"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case queues one OK answer, matched by substring on the expected error line and used
        // once. The line names the item that failed, such as item 2 for department 7.
        driver.host().Answer(plat::IDOK, "Data Loading Error", c.line, plat::ScriptedHost::Match::Substring, 1);
        EXPECT_FALSE(driver.sessions().StartSession(write(c.scenario, "bad" + std::to_string(n++) + ".vnb"), {}));
        // After each refusal, the driver's view, its tick count and the global active_view all
        // still point at the session opened first.
        EXPECT_EQ(&driver.view(), open);
        EXPECT_EQ(driver.tickCount(), 7);
        EXPECT_EQ(active_view(), open);
    }
    // One box per refused case. A missing file is a different failure, with its own box title
    // checked next.
    EXPECT_EQ(driver.prompts().size(), 5u);
    EXPECT_THAT(driver.prompts()[0], HasSubstr("unable to load SECTION"));
    driver.host().Answer(plat::IDOK, "Application Error", "Unable to open paramters file");
    EXPECT_FALSE(driver.sessions().StartSession(dir / "missing.vnb", {}));
    EXPECT_EQ(&driver.view(), open);
}

// Two managers in one process, each with its own view, generator and tick count. Both use seed 1,
// so the draws from `one` must not move `two`.
TEST_F(SessionFixture, TwoSessionsInOneProcessAreIndependent)
{
    std::string a = write(ScenarioBuilder(), "a.vnb");
    std::string b = write(ScenarioBuilder().set("TIME", "^020195^2^1^0^@\n$\n"), "b.vnb");
    plat::ScriptedHost host;
    SessionManager one(Configuration{.timer_enabled = false});
    SessionManager two(Configuration{.timer_enabled = false});
    ASSERT_TRUE(one.StartSession(a, {.seed = 1}));
    ASSERT_TRUE(two.StartSession(b, {.seed = 1}));
    EXPECT_EQ(one.view()->rand(), 41);
    EXPECT_EQ(one.view()->rand(), 18467);
    EXPECT_EQ(two.view()->rand(), 41) << "each session has its own generator";
    one.view()->SetRunState(RUN_RUNNING);
    one.view()->run_until.year = 120;
    two.view()->SetRunState(RUN_RUNNING);
    two.view()->run_until.year = 120;
    // `one` steps 600 times and `two` every other pass, 300 times. Their scenarios have different
    // TIME sections, so the two clocks also advance at different rates.
    for (int i = 0; i < 600; ++i) {
        one.IdleStep();
        if (i % 2 == 0)
            two.IdleStep();
    }
    EXPECT_EQ(one.view()->tick_count, 600);
    EXPECT_EQ(two.view()->tick_count, 300);
    EXPECT_EQ(one.view()->clock.current.day, 3) << "one shift: 600 minutes is the next day";
    EXPECT_EQ(two.view()->clock.current.day, 2) << "three shifts: still the first day";
    EXPECT_EQ(two.view()->clock.current.hour, 13);
}

TEST_F(SessionFixture, QueuedCloseWaitsForTheTickAndTheDialogs)
{
    // One dialog counts as open until close_dialogs runs. `closed_inside` starts true, so a false
    // result proves the callback ran and still found the view.
    int dialogs = 1;
    int closes = 0;
    bool closed_inside = true;
    set.configure = [&](RecordingSet& s) {
        RecordingDepartment* mk = s.marketing;
        mk->on_daily = [&, mk](int16_t) -> BOOL16 {
            // The close is requested, and processing attempted, from inside Marketing's daily step
            // on tick 480, while that tick is still on the stack.
            if (mk->view()->tick_count == 480) {
                driver.sessions().RequestClose();
                driver.sessions().ProcessRequests();
                closed_inside = driver.sessions().view() == nullptr;
            }
            return 1;
        };
    };
    ASSERT_TRUE(driver.start(write(ScenarioBuilder()), options()));
    driver.sessions().open_dialogs = [&] { return dialogs; };
    driver.sessions().close_dialogs = [&] {
        ++closes;
        dialogs = 0;
    };
    driver.runTicks(481);
    EXPECT_FALSE(closed_inside) << "the close waits for the tick on the stack";
    EXPECT_EQ(closes, 1);
    // Finance's second daily step is the one on tick 480, which runs after the request. The tick
    // therefore finished before the close took effect.
    EXPECT_EQ(set.trace.count("Fin", "daily_step"), 2) << "the tick completed";
    EXPECT_EQ(driver.sessions().view(), nullptr) << "closed at the next idle pass";
}

TEST_F(SessionFixture, MenuOptionsSelectTextsAndTranslateIds)
{
    // menu_texts gives how many texts Marketing offers in each of the three menus: 5, 2 and 1.
    set.configure = [](RecordingSet& s) { s.marketing->menu_texts = {5, 2, 1}; };
    ScenarioBuilder b;
    // One record per menu: information, actions, policies. Each record is a count followed by that
    // many option numbers. "^2^3^1" puts option 3 at position 1 and option 1 at position 2.
    b.set("Marketing View Menus", "^2^3^1^@\n^1^2^@\n^0^@\n$\n");
    ASSERT_TRUE(driver.start(write(b), options()));
    CVornView& v = driver.view();
    const MenuTable& info = v.menu_tables.tables[MENU_INFORMATION];
    EXPECT_EQ(info.count, 2);
    EXPECT_EQ(info.texts[1], "Mkt info 3");
    EXPECT_EQ(info.texts[2], "Mkt info 1");
    EXPECT_EQ(v.menu_tables.tables[MENU_ACTIONS].texts[1], "Mkt action 2");
    EXPECT_EQ(v.menu_tables.tables[MENU_POLICIES].count, 0);
    // Command ids map a table position back to the department's option. Position 2 of information
    // (302) is option 1 (301), and position 1 (301) is option 3 (303). Action 401 maps the same
    // way.
    EXPECT_EQ(v.marketing->translate_menu_options(302), 301);
    EXPECT_EQ(v.marketing->translate_menu_options(301), 303);
    EXPECT_EQ(v.marketing->translate_menu_options(401), 402);
    EXPECT_TRUE(v.DepartmentHasMenuText(ID_MARKETING, 2, "Mkt info 3"));
    EXPECT_FALSE(v.DepartmentHasMenuText(ID_MARKETING, 2, "Mkt info 2"));
    // Production has no menu section in this scenario, so its option list is empty.
    EXPECT_EQ(v.production->option_list(MENU_INFORMATION).count, 0) << "no section: no options";
}

// A department's list longer than its table: the table takes what it holds,
// positions 1 .. MENU_TABLE_TEXTS - 1, and counts only those.
TEST(MenuTableFill, AListPastTheTableStopsAtItsLastPosition)
{
    // All names are built before any c_str pointer is taken, so no later push_back can move the
    // strings the pointers refer to.
    std::vector<std::string> names;
    for (int i = 1; i <= MENU_TABLE_TEXTS + 2; ++i)
        names.push_back("Entry " + std::to_string(i));
    std::vector<const char*> texts;
    for (const std::string& n : names)
        texts.push_back(n.c_str());
    struct Case {
        int listed;
        int16_t held;
    };
    const int last = MENU_TABLE_TEXTS - 1;
    // The held count follows the listed count up to `last` and then stays there. Lists one or
    // three entries longer than the table hold exactly as many as a list of `last`.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{last, static_cast<int16_t>(last)},
                         Case{last + 1, static_cast<int16_t>(last)}, Case{last + 3, static_cast<int16_t>(last)}}) {
        MenuTable table;
        fill_menu_table(table, texts.data(), c.listed);
        EXPECT_EQ(table.count, c.held) << c.listed;
        EXPECT_EQ(table.texts[0], "") << "position 0 holds no entry";
        for (int i = 1; i < MENU_TABLE_TEXTS; ++i)
            EXPECT_EQ(table.texts[static_cast<size_t>(i)], i <= c.held ? names[static_cast<size_t>(i - 1)] : "")
                << c.listed << " at " << i;
    }
}

TEST_F(SessionFixture, MenuOptionsBeyondTheTextsAreRefused)
{
    // Production offers 5, 2 and 2 texts. An option above those counts, option 0, or a count past
    // the table is refused, and the error names the record and item.
    set.configure = [](RecordingSet& s) { s.production->menu_texts = {5, 2, 2}; };
    struct Case {
        const char* section;
        const char* where;
    };
    const Case cases[] = {
        {"^3^9^2^3^@\n^0^@\n^0^@\n$\n", "Record num : 1\n Item num : 2"},
        {"^1^1^@\n^1^3^@\n^0^@\n$\n", "Record num : 2\n Item num : 2"},
        {"^22^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^@\n^0^@\n^0^@\n$\n", "Record num : 1\n Item num : 1"},
        {"^1^0^@\n^0^@\n^0^@\n$\n", "Record num : 1\n Item num : 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        SessionDriver d;
        d.host().Answer(plat::IDOK, "Data Loading Error", c.where);
        // A fresh driver per case, so each refused start produces exactly one prompt.
        EXPECT_FALSE(d.start(write(ScenarioBuilder().set("Production View Menus", c.section)), options()));
        ASSERT_EQ(d.prompts().size(), 1u);
        EXPECT_THAT(d.prompts()[0], HasSubstr("Section name : Production View Menus"));
    }
}

TEST_F(SessionFixture, PoliciesRoundTripAndSizeCheck)
{
    std::vector<std::string> decisions;
    CVornView* started = start_with_policies(decisions);
    ASSERT_NE(started, nullptr);
    CVornView& v = *started;
    std::string plc = dir / "mine.PLC";
    ASSERT_TRUE(v.SavePolicies(plc));
    // Each setting is saved as two bytes, low byte first, in the order Marketing, Purchasing,
    // Production, with no header: 1 becomes 0100.
    EXPECT_EQ(hex(read_bytes(plc)), "010002000300" "04000500" "0600");

    set.marketing->settings = {9, 9, 9};
    set.production->settings = {9};
    set.trace.clear();
    ASSERT_TRUE(v.LoadPolicies(plc));
    EXPECT_THAT(set.marketing->settings, ElementsAre(1, 2, 3));
    EXPECT_THAT(set.production->settings, ElementsAre(6));
    // Loading reads the departments in save order, then applies them in reverse order.
    EXPECT_THAT(set.trace.lines(), ElementsAre("0 Mkt read_policies 0", "0 Prc read_policies 0", "0 Prd read_policies 0",
                                               "0 Prd apply_loaded_policies 0", "0 Prc apply_loaded_policies 0",
                                               "0 Mkt apply_loaded_policies 0"));
    // A successful load logs one manager decision that names the file. Old and new values are
    // shown as dashes.
    EXPECT_THAT(decisions, ElementsAre("Mgr|Loaded Policies|mine.PLC|---|---"));

    // One byte short: refused whole, nothing applied, nothing logged.
    std::vector<uint8_t> bytes = read_bytes(plc);
    bytes.pop_back();
    write_bytes(plc, bytes);
    set.marketing->settings = {7, 7, 7};
    set.trace.clear();
    driver.host().Answer(plat::IDOK, "Load Policies File", "does not fit");
    EXPECT_FALSE(v.LoadPolicies(plc));
    EXPECT_THAT(set.marketing->settings, ElementsAre(7, 7, 7));
    EXPECT_TRUE(set.trace.lines().empty());
    EXPECT_EQ(decisions.size(), 1u);
}

// A policies file loads all or nothing: one department's block out of range
// leaves every department's settings as they were, applies nothing and logs
// no load, whichever block it is.
TEST_F(SessionFixture, PoliciesFileWithABlockOutOfRangeLoadsNothing)
{
    std::vector<std::string> decisions;
    CVornView* started = start_with_policies(decisions);
    ASSERT_NE(started, nullptr);
    CVornView& v = *started;
    const std::string plc = dir / "mine.PLC";
    ASSERT_TRUE(v.SavePolicies(plc));
    const std::vector<uint8_t> good = read_bytes(plc);
    // The blocks: Marketing bytes 0-5, Purchasing 6-9, Production 10-11.
    for (size_t at : {size_t{2}, size_t{8}, size_t{10}}) {
        SCOPED_TRACE(at);
        std::vector<uint8_t> bytes = good;
        bytes[at] = 0xFF;
        bytes[at + 1] = 0xFF;
        write_bytes(plc, bytes);
        set.marketing->settings = {7, 7, 7};
        set.purchasing->settings = {8, 8};
        set.production->settings = {9};
        set.trace.clear();
        // The box count is taken before each case, so each case is checked for exactly one new
        // box.
        const size_t boxes = driver.prompts().size();
        driver.host().Answer(plat::IDOK, "Load Policies File", "out of range");
        EXPECT_FALSE(v.LoadPolicies(plc));
        EXPECT_THAT(set.marketing->settings, ElementsAre(7, 7, 7));
        EXPECT_THAT(set.purchasing->settings, ElementsAre(8, 8));
        EXPECT_THAT(set.production->settings, ElementsAre(9));
        EXPECT_TRUE(set.trace.lines().empty()) << "nothing read, nothing applied";
        EXPECT_TRUE(decisions.empty());
        ASSERT_EQ(driver.prompts().size(), boxes + 1);
        EXPECT_THAT(driver.prompts().back(), HasSubstr("nothing was loaded"));
    }
}

TEST_F(SessionFixture, QueuedStartRunsAfterTheTickAndKeepsTheOldOnFailure)
{
    // next.vnb differs only in its TIME section; broken.vnb lacks TIMER, which must make its load
    // fail.
    std::string next = write(ScenarioBuilder().set("TIME", "^060195^1^1^0^@\n$\n"), "next.vnb");
    std::string broken = write(ScenarioBuilder().remove("TIMER"), "broken.vnb");
    std::string asked;
    set.configure = [&](RecordingSet& s) {
        RecordingDepartment* mk = s.marketing;
        mk->on_daily = [&, mk](int16_t) -> BOOL16 {
            // A start is requested only while `asked` is set, and only on tick 480, from inside
            // the daily step.
            if (!asked.empty() && mk->view()->tick_count == 480)
                driver.sessions().RequestStart(asked);
            return 1;
        };
    };
    ASSERT_TRUE(driver.start(write(ScenarioBuilder()), options()));
    CVornView* first = &driver.view();

    asked = broken;
    driver.host().Answer(plat::IDOK, "Data Loading Error", "Section name : TIMER");
    driver.runTicks(481);
    // The queued start runs at this idle pass. The broken file is refused there and the first
    // session stays.
    driver.sessions().IdleStep();
    EXPECT_EQ(&driver.view(), first) << "a start that fails keeps the session";
    EXPECT_EQ(set.trace.count("Fin", "daily_step"), 2);

    set.trace.clear();
    // Tick count and clock are rewound so that one more tick lands on tick 480, where the callback
    // requests `next`.
    first->tick_count = 479;
    first->clock.current.day = 2;
    first->clock.current.hour = 15;
    first->clock.current.minute = 59;
    first->clock.hours_into_day = 7;
    asked = next;
    driver.runTicks(1);
    driver.sessions().IdleStep();
    ASSERT_NE(driver.sessions().view(), nullptr);
    EXPECT_EQ(driver.view().session_path, next);
    // The new session's clock starts at the day given in next.vnb's TIME section.
    EXPECT_EQ(driver.clock().current.day, 6);
}

TEST_F(SessionFixture, FoundationReachesTheRunningSession)
{
    ASSERT_TRUE(driver.start(write(ScenarioBuilder().set("TIME", "^050195^3^1^0^@\n$\n")), options()));
    // While a session is open, GetView and the work-calendar helpers read it. They are fed here by
    // the TIME section of this scenario.
    EXPECT_EQ(GetView(), &driver.view());
    EXPECT_EQ(work_hours_per_day(), 16);
    EXPECT_EQ(work_days_per_month(), 22);
    // Thursday 5 January to Monday 9 January: two working-day steps.
    SimDateTime thu{95, 1, 5, 8, 0}, mon{95, 1, 9, 8, 0};
    // The later date is passed first.
    EXPECT_EQ(count_work_days(mon, thu), 2);
    driver.sessions().CloseSession();
    // Closing the session leaves GetView with nothing to return.
    EXPECT_EQ(GetView(), nullptr);
}

TEST_F(SessionFixture, OnlyRunningOutOfMemoryEndsTheProgramDuringALoad)
{
    // Production's load_data raises the given fatal text, so each start fails at load time with
    // that message.
    struct FatalDepartment : RecordingDepartment {
        FatalDepartment(Trace& t, const char* text) : RecordingDepartment("Prd", t), text_(text) {}
        void load_data() override { fatal_error(text_); }
        const char* text_;
    };
    const char* said = "Index Overflow MAX_MACHINES - Press ENTER To Terminate";
    auto factory = [&](CVornView& v) {
        Departments d = base_departments(v);
        d.production = std::make_unique<FatalDepartment>(set.trace, said);
        return d;
    };
    plat::ScriptedHost host;
    host.Answer(plat::IDOK, "Application Error", "");
    SessionManager sessions(Configuration{.timer_enabled = false}, factory);
    std::string path = write(ScenarioBuilder());
    // A fatal error that is not about memory refuses the file: StartSession returns false, no view
    // is kept, and one box is shown with the rewritten text.
    EXPECT_FALSE(sessions.StartSession(path, {}));
    EXPECT_EQ(sessions.view(), nullptr);
    ASSERT_EQ(host.boxes().size(), 1u);
    // The box says what happens: the program stays, so it does not ask for ENTER to end it.
    EXPECT_EQ(host.boxes()[0].text,
              "Index Overflow MAX_MACHINES - the file is not opened; the program goes on as it was.");

    for (const char* out_of_memory : {"NOT ENOUGH MEMORY var :FileIndex,load_parameters_file",
                                      "\n Insufficient memory for data loading - Program Terminated"}) {
        // The two out-of-memory texts must end the program. The exit is caught as
        // plat::ExitRequest with a nonzero code; a return from StartSession counts as a failure.
        said = out_of_memory;
        try {
            sessions.StartSession(path, {});
            ADD_FAILURE() << "the load went on: " << said;
        } catch (const plat::ExitRequest& e) {
            EXPECT_NE(e.code, 0);
        }
    }

    // A damaged file whose box only quotes the word: a section name too long
    // to be one, garbled into "...MEMORY...", refuses the file and the program goes on.
    host.Answer(plat::IDOK, "Data Loading Error", "Section name : NOT ENOUGH MEMORY");
    // The section name only contains the words "NOT ENOUGH MEMORY" and fails as an ordinary
    // loading error. Quoting those words in a box does not end the program.
    const std::string garbled = write(ScenarioBuilder().set("NOT ENOUGH MEMORY " + std::string(70, 'x'), "^1^@\n$\n"),
                                      "garbled.vnb");
    const size_t before = host.boxes().size();
    // A temporary manager built with the ordinary departments, so only the file itself can fail.
    EXPECT_FALSE(SessionManager(Configuration{.timer_enabled = false}, set.factory()).StartSession(garbled, {}));
    ASSERT_EQ(host.boxes().size(), before + 1);
    EXPECT_THAT(host.boxes().back().text, ::testing::HasSubstr("Section name : NOT ENOUGH MEMORY xxx"));
}

TEST_F(SessionFixture, TheProfileDecidesWhetherResumeIsAsked)
{
    // The application's profile in a folder of this test's own.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The profile is redirected into the temporary folder, so writes by WriteProfileString stay
    // out of the real configuration. The old value is restored at the end.
    const std::string saved_home = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    {
        // The app object lives only inside this block and is gone before the environment is
        // restored.
        plat::CWinApp app("VORN");
        ASSERT_TRUE(driver.start(write(ScenarioBuilder()), options()));
        const std::string path = dir.path() / "saved.vnb";
        ASSERT_TRUE(driver.save(path));
        struct Case {
            const char* value;  // nullptr: no entry
            int answer;
            bool asked, resumed;
        };
        // No entry or "0" opens the saved session without asking and resumes it. With "1" the
        // question is asked, and the answer decides whether the session resumes.
        const Case cases[] = {
            {nullptr, plat::IDNO, false, true},
            {"0", plat::IDNO, false, true},
            {"1", plat::IDNO, true, false},
            {"1", plat::IDYES, true, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value != nullptr ? c.value : "none");
            app.WriteProfileString("General", "AskResumeSession", c.value);
            // A fresh host and manager per case, so the box count and answer belong to that case
            // alone.
            plat::ScriptedHost host;
            host.Answer(c.answer, "Open Session", "Resume last session?");
            SessionManager sessions(Configuration{}, set.factory());
            ASSERT_TRUE(sessions.StartSession(path, {}));
            EXPECT_EQ(sessions.view()->resumed(), c.resumed);
            EXPECT_EQ(host.boxes().size(), c.asked ? 1u : 0u);
        }
    }
    ::setenv("XDG_CONFIG_HOME", saved_home.c_str(), 1);
}
