// The sample taken as a course's first level on the assembled departments:
// played to the end of its session, its result recorded from Finance's
// books, and the next level opened by it.
#include "app/commands.h"
#include "app/learn_file.h"
#include "../../../app/gui/tests/support/sample_program.h"
#include "app/sessions.h"
#include "appgui/vorn_gui.h"
#include "finance/finance_dept.h"
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(VORN_BINARY_DIR) / "data";

// Two levels; a result of at least 1$ with any grade passes the first.
const char* const kLearn =
    "[FILE_LIST]\n^2^@\n^LEVEL1.VNB^1^Level one^@\n^LEVEL2.VNB^1^Level two^@\n$\n"
    "[DDP_PROFIT_TABLE]\n^0^2^@\n$\n^-99999999^lost up^lost down^@\n^1^made up^made down^@\n$\n"
    "^0^a^b^@\n^1^c^d^@\n$\n"
    "[RESULTS]\n^0^@\n$\n[END OF FILE]\n";

// A copy of the data folder whose first level is the sample ending on the
// first working day of its second year (Monday 1 January 1996).
struct CourseFolder {
    fs::path dir;
    std::string previous = fs::current_path().string();
    CourseFolder()
    {
        dir = fs::temp_directory_path() / ("vorn-course-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* f : {"story.txt", "bgtables.tbl"})
            if (fs::exists(kData / f))
                fs::copy_file(kData / f, dir / f);
        std::ifstream in(kData / "SAMPLE.VNB", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string sample = text.str();
        const std::string section = "[NEW_FEATURES]\n^-1^";
        const size_t at = sample.find(section);
        if (at != std::string::npos)
            sample.replace(at, section.size(), "[NEW_FEATURES]\n^010196^");
        std::ofstream(dir / "LEVEL1.VNB", std::ios::binary) << sample;
        fs::copy_file(kData / "SAMPLE.VNB", dir / "LEVEL2.VNB");
        std::ofstream(dir / "VORN.LRN", std::ios::binary) << kLearn;
    }
    ~CourseFolder()
    {
        fs::current_path(previous);
        fs::remove_all(dir);
    }
};

struct FirstLevel : OpenUi {
    std::optional<int> choose_learn_level(LearnRecord&) override { return 0; }
};

struct SeenResult : ViewUi {
    std::optional<LearnOutcome> outcome;
    int shown = 0;
    void show_learn_result(const LearnOutcome& o) override
    {
        outcome = o;
        ++shown;
    }
};

// The Open Session dialog over the folder's learn file, as the program
// shows it: whether each level's button can be chosen. Cancelled.
std::vector<bool> levels_offered(const fs::path& folder)
{
    plat::InitGui();
    register_vorn_resources();
    setenv("VORN_DATA_DIR", folder.c_str(), 1);
    std::vector<bool> offered;
    {
        plat::ScriptedHost host;
        CVornApp app;
        app.about_at_start = false;
        if (!app.InitInstance())
            return offered;
        host.OnDialog(IDD_OPEN_SESSION, [&](plat::HWND d) {
            for (int id = 100; plat::GetDlgItem(d, id) != 0; ++id)
                offered.push_back(plat::IsWindowEnabled(plat::GetDlgItem(d, id)) != plat::FALSE);
            plat::SendMessage(d, plat::WM_COMMAND, plat::MAKEWPARAM(plat::IDCANCEL, plat::BN_CLICKED), 0);
        });
        app.window()->ExecuteCommand(ID_OPEN);
        host.Answer(plat::IDYES, "", "Are you sure you want to exit?");
        plat::SendMessage(app.frame()->m_hWnd, plat::WM_CLOSE, 0, 0);
    }
    plat::ResetWindowsForTest();
    return offered;
}

} // namespace

// The session ends at 08:00 of 1 January 1996, the new-year minute: the
// year just begun holds nothing yet, so the level's result is the profit
// Finance keeps for the year just closed (its 'L' report), as the
// Simulation Over dialog and the learn file's RESULTS show it.
TEST(LearnCourse, TheLevelsResultIsLastYearsNetProfit)
{
    CourseFolder folder;
    LearnRecord before;
    ASSERT_EQ(load_learn_file(before, folder.dir.string()), 1);
    ASSERT_EQ(before.levels.size(), 2u);
    EXPECT_FALSE(learn_level_available(before, 1)) << "closed until the first is passed";
    EXPECT_EQ(levels_offered(folder.dir), (std::vector<bool>{true, false}));

    plat::ScriptedHost host;
    // The notices of a year's trade are read and closed.
    host.Answer(plat::IDOK, "");
    SeenResult ui;  // outlives the session, which it is told about to the end
    SessionManager sessions(Configuration{.timer_enabled = false}, department_assembly());
    sessions.set_ui(&ui);
    FirstLevel open;
    ASSERT_TRUE(OnOpenSession(sessions, &open, folder.dir.string()));
    CVornView& v = *sessions.view();
    ASSERT_NE(v.learn_session, 0);
    EXPECT_EQ(v.clock.session_end.year, 96);

    // The program's own run: Run with "Next year", each stop (the new year)
    // continued, each decision answered by the departments' headless rule.
    RunChoice year;
    year.next_year = true;
    ASSERT_TRUE(v.Run(year));
    for (long i = 0; i < 5000000 && v.run_state != RUN_OVER; ++i) {
        if (v.run_state == RUN_HOLD)
            v.RestoreHold();
        else if (v.run_state == RUN_STOPPED)
            v.Continue();
        sessions.IdleStep();
    }
    ASSERT_EQ(v.run_state, RUN_OVER);
    EXPECT_EQ(v.clock.current.year, 96);
    EXPECT_EQ(v.clock.current.month, 1);
    EXPECT_EQ(v.clock.current.day, 1);

    CFinanceWnd& finance = dynamic_cast<FinanceDepartment&>(*v.finance).engine();
    const int32_t last_year = finance.get_net_profit('L', 1);
    EXPECT_EQ(finance.last_net_profit, last_year);
    EXPECT_NE(last_year, 0) << "a year's trade made or lost money";
    EXPECT_EQ(finance.get_net_profit('C', 1), 0) << "the new year holds nothing yet";
    // The statement behind the dialog is that year's: 'L', from the start
    // (Monday 2 January 1995) to the year's end.
    EXPECT_EQ(finance.report_letter, 'L');
    SimDateTime from{}, to{};
    finance.get_report_period(finance.report_letter, from, to);
    EXPECT_EQ(from.year, 95);
    EXPECT_EQ(from.month, 1);
    EXPECT_EQ(from.day, 2);
    EXPECT_EQ(to.year, 95);
    EXPECT_EQ(to.month, 12);
    EXPECT_EQ(to.day, 31);
    char profit_text[32];
    std::snprintf(profit_text, sizeof profit_text, "%ld$", static_cast<long>(last_year));
    ASSERT_EQ(ui.shown, 1);
    EXPECT_EQ(ui.outcome->profit_text, profit_text);
    // The comment row: bound 1 for a profit of at least 1$, else -99999999;
    // the threshold 0 takes the upper comment.
    EXPECT_EQ(ui.outcome->comment, last_year >= 1 ? "made up" : "lost up");

    LearnRecord after;
    ASSERT_EQ(load_learn_file(after, folder.dir.string()), 1);
    ASSERT_EQ(after.results.size(), 1u);
    EXPECT_EQ(after.results[0].profit, last_year);
    EXPECT_EQ(std::to_string(after.results[0].grade), ui.outcome->grade_text);
    ASSERT_GE(last_year, 1) << "the sample's first year is expected to pay";
    EXPECT_EQ(after.results[0].passed, 1);
    EXPECT_TRUE(learn_level_available(after, 1));
    EXPECT_EQ(levels_offered(folder.dir), (std::vector<bool>{true, true})) << "the second level opens";
}

namespace {

std::vector<uint8_t> file_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void click(plat::HWND d, int id)
{
    plat::SendMessage(d, plat::WM_COMMAND, plat::MAKEWPARAM(id, plat::BN_CLICKED),
                      static_cast<plat::LPARAM>(plat::GetDlgItem(d, id)));
}

} // namespace

// In a learn session Save proposes the last session's file in the learn
// folder; saved under it, the game is found again: Open offers "Last
// session" after the levels (none before the save), and it resumes at the
// saved moment with the cash, the policies and the dispatch rules as they
// were.
TEST(LearnCourse, ASavedLearnSessionResumesThroughLastSession)
{
    CourseFolder folder;
    plat::InitGui();
    register_vorn_resources();
    setenv("VORN_DATA_DIR", folder.dir.c_str(), 1);
    plat::ScriptedHost host;
    host.OnDialog(IDD_BACKGROUND, [](plat::HWND d) { click(d, plat::IDOK); });
    vorn_test::answer_decision_windows(host);
    auto app = std::make_unique<CVornApp>();
    app->about_at_start = false;
    app->assembly = assemble_departments;
    ASSERT_TRUE(app->InitInstance());
    CVornWindow* view = app->window();
    plat::HWND frame = app->frame()->m_hWnd;
    auto command = [frame](int id) { plat::SendMessage(frame, plat::WM_COMMAND, plat::MAKEWPARAM(id, 0), 0); };

    // The first level, through the Open Session dialog: no last session yet.
    int buttons = 0;
    host.OnDialog(IDD_OPEN_SESSION, [&](plat::HWND d) {
        buttons = 0;
        while (plat::GetDlgItem(d, 100 + buttons) != 0)
            ++buttons;
        click(d, plat::IDOK);
    });
    command(ID_OPEN);
    CVornView* s = view->session();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(buttons, 2) << "the two levels only";
    ASSERT_NE(s->learn_session, 0);

    // New rules through Load policies: the first machine's dispatch rule
    // (after Marketing's and Purchasing's blocks and Production's six
    // settings) changed.
    const fs::path plc = folder.dir / "mine.PLC";
    ASSERT_TRUE(s->SavePolicies(plc.string()));
    std::vector<uint8_t> policies = file_bytes(plc);
    const size_t production_block = static_cast<size_t>(s->marketing->policies_size() + s->purchasing->policies_size());
    const size_t rule = production_block + 12;
    ASSERT_LT(rule + 1, policies.size());
    policies[rule] = static_cast<uint8_t>(policies[rule] == 0 ? 1 : 0);
    policies[rule + 1] = 0;
    std::ofstream(plc, std::ios::binary).write(reinterpret_cast<const char*>(policies.data()),
                                                static_cast<std::streamsize>(policies.size()));
    host.ChoosePath(plc.string());
    command(ID_LOAD_POLICIES);
    // A week's play: Run on day five times, decisions answered in their windows.
    for (int day = 0; day < 5; ++day) {
        command(ID_RUN_ON_DAY);
        for (int i = 0; i < 200000 && s->run_state == RUN_RUNNING; ++i)
            app->OnIdle(i);
        ASSERT_EQ(s->run_state, RUN_STOPPED);
    }
    const fs::path kept = folder.dir / "kept.PLC";
    ASSERT_TRUE(s->SavePolicies(kept.string()));
    const std::vector<uint8_t> played = file_bytes(kept);
    ASSERT_EQ(played.size(), policies.size());
    ASSERT_EQ(played[rule], policies[rule]) << "the changed rule was taken and kept";
    const SimDateTime moment = s->clock.current;
    const int64_t cash = s->finance->cash();
    const int32_t ticks = s->tick_count;

    // Save: the proposed name and folder taken as they stand.
    host.clear_records();
    host.ChoosePath((folder.dir / LAST_LEARN_SESSION).string());
    command(ID_SAVE);
    ASSERT_EQ(host.prompts().size(), 1u);
    EXPECT_EQ(host.prompts()[0].fileName, "LASTLRN.VNB");
    EXPECT_EQ(fs::path(host.prompts()[0].initialDir), folder.dir);
    ASSERT_TRUE(fs::exists(folder.dir / "LASTLRN.MGR"));

    // Open: "Last session" follows the levels and resumes the game.
    host.OnDialog(IDD_OPEN_SESSION, [&](plat::HWND d) {
        buttons = 0;
        while (plat::GetDlgItem(d, 100 + buttons) != 0)
            ++buttons;
        plat::SendMessage(plat::GetDlgItem(d, 102), plat::BM_CLICK, 0, 0);
        click(d, plat::IDOK);
    });
    command(ID_OPEN);
    EXPECT_EQ(buttons, 3) << "two levels and the last session";
    CVornView* resumed = view->session();
    ASSERT_NE(resumed, nullptr);
    ASSERT_NE(resumed, s);
    EXPECT_EQ(fs::path(resumed->session_path).filename(), "LASTLRN.VNB");
    EXPECT_EQ(compare_dates(resumed->clock.current, moment), 1);
    EXPECT_EQ(resumed->tick_count, ticks);
    EXPECT_EQ(resumed->finance->cash(), cash);
    const fs::path back = folder.dir / "back.PLC";
    ASSERT_TRUE(resumed->SavePolicies(back.string()));
    EXPECT_EQ(file_bytes(back), played) << "policies and rules as they were saved";
    vorn_test::end_program(host, app);
}
