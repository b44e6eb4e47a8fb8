// The sample taken as a course's first level on the assembled departments:
// played to the end of its session, its result recorded from Finance's
// books, and the next level opened by it.
#include "app/commands.h"
#include "app/learn_file.h"
#include "../../../app/gui/tests/support/sample_program.h"
#include "app/sessions.h"
#include "assembly/run_year.h"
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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>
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
    ASSERT_TRUE(run_year_to_its_end(sessions));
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

namespace {

// The program started over the course's folder, as a student starts it
// (no About box): decisions and the story answered in their windows.
std::unique_ptr<CVornApp> start_program(plat::ScriptedHost& host, const fs::path& dir)
{
    plat::InitGui();
    register_vorn_resources();
    setenv("VORN_DATA_DIR", dir.c_str(), 1);
    host.OnDialog(IDD_BACKGROUND, [](plat::HWND d) { click(d, plat::IDOK); });
    vorn_test::answer_decision_windows(host);
    auto app = std::make_unique<CVornApp>();
    app->about_at_start = false;
    app->assembly = assemble_departments;
    if (!app->InitInstance())
        return nullptr;
    return app;
}

void command(CVornApp& app, int id)
{
    plat::SendMessage(app.frame()->m_hWnd, plat::WM_COMMAND, plat::MAKEWPARAM(id, 0), 0);
}

// Open through the Open Session dialog with its button `choice` (a level,
// or the last session after them): whether each button could be chosen.
std::vector<bool> open_choice(plat::ScriptedHost& host, CVornApp& app, int choice)
{
    std::vector<bool> offered;
    host.OnDialog(IDD_OPEN_SESSION, [&offered, choice](plat::HWND d) {
        for (int id = 100; plat::GetDlgItem(d, id) != 0; ++id)
            offered.push_back(plat::IsWindowEnabled(plat::GetDlgItem(d, id)) != plat::FALSE);
        if (choice < static_cast<int>(offered.size()) && offered[static_cast<size_t>(choice)]) {
            plat::SendMessage(plat::GetDlgItem(d, 100 + choice), plat::BM_CLICK, 0, 0);
            click(d, plat::IDOK);
        } else {
            click(d, plat::IDCANCEL);
        }
    });
    command(app, ID_OPEN);
    return offered;
}

// Run through the Run dialog with its choice `button` (IDC_RUN_MONTH,
// IDC_RUN_NEXT_YEAR), in idle time as the loop runs it, each HOLD restored, until
// the run stops or the session is over.
void run_through_dialog(plat::ScriptedHost& host, CVornApp& app, int button)
{
    host.OnDialog(IDD_RUN, [button](plat::HWND d) {
        plat::CheckDlgButton(d, IDC_RUN_DAY, plat::BST_UNCHECKED);
        plat::CheckDlgButton(d, button, plat::BST_CHECKED);
        click(d, plat::IDOK);
    });
    command(app, ID_RUN);
    CVornView* v = app.window()->session();
    for (long i = 0; i < 5000000 && v->run_state != RUN_STOPPED && v->run_state != RUN_OVER; ++i) {
        if (v->run_state == RUN_HOLD)
            command(app, ID_RESTORE_HOLD);
        app.OnIdle(i);
    }
}

// The serial a saved set ends with (the last four bytes of each file).
uint32_t set_serial_of(const fs::path& file)
{
    const std::vector<uint8_t> bytes = file_bytes(file);
    uint32_t serial = 0;
    if (bytes.size() >= 4)
        std::memcpy(&serial, bytes.data() + bytes.size() - 4, 4);
    return serial;
}

} // namespace

// A level saved in the middle and resumed in a later run of the program
// counts as the level it was saved from: Level 1 opened, a month run, saved
// as the proposed last session, the program ended; started again, "Last
// session" resumed and run to the end shows the Simulation Over dialog,
// records the result against Level 1, and Level 2 opens.
TEST(LearnCourse, ALevelSavedMidYearAndResumedInANewProgramCounts)
{
    CourseFolder folder;
    plat::ScriptedHost host;
    const char* const question = "has run since it was last saved";
    host.Answer(plat::IDNO, "", question);
    host.Answer(plat::IDYES, "", "Are you sure you want to exit?");
    // The notices of a year's trade are read and closed.
    host.Answer(plat::IDOK, "");
    std::unique_ptr<CVornApp> app = start_program(host, folder.dir);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(open_choice(host, *app, 0), (std::vector<bool>{true, false}));
    CVornView* level = app->window()->session();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(fs::path(level->session_path).filename(), "LEVEL1.VNB");
    run_through_dialog(host, *app, IDC_RUN_MONTH);
    ASSERT_EQ(level->run_state, RUN_STOPPED);
    EXPECT_EQ(level->clock.current.month, 2) << "a month on from 2 January";
    const int32_t ticks = level->tick_count;
    host.ChoosePath((folder.dir / LAST_LEARN_SESSION).string());
    command(*app, ID_SAVE);
    ASSERT_TRUE(fs::exists(folder.dir / "LASTLRN.MGR"));
    LearnRecord noted;
    ASSERT_EQ(load_learn_file(noted, folder.dir.string()), 1);
    EXPECT_EQ(noted.last_level, 0) << "the learn file knows the game is Level 1's";
    EXPECT_EQ(noted.last_serial, set_serial_of(folder.dir / "LASTLRN.MGR"));
    EXPECT_TRUE(noted.results.empty());
    vorn_test::end_program(host, app);

    // A new start of the program: Level 2 still closed, the last session offered.
    app = start_program(host, folder.dir);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(open_choice(host, *app, 2), (std::vector<bool>{true, false, true}));
    CVornView* resumed = app->window()->session();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(fs::path(resumed->session_path).filename(), "LASTLRN.VNB");
    ASSERT_TRUE(resumed->resumed());
    EXPECT_EQ(resumed->tick_count, ticks);
    ASSERT_NE(resumed->learn_session, 0);

    std::vector<std::pair<std::string, std::string>> over;
    host.OnDialog(IDD_SIMULATION_OVER, [&over](plat::HWND d) {
        char profit[64] = {}, comment[400] = {};
        plat::GetDlgItemText(d, IDC_OVER_PROFIT, profit, sizeof profit);
        plat::GetDlgItemText(d, IDC_OVER_COMMENT, comment, sizeof comment);
        over.emplace_back(profit, comment);
        click(d, plat::IDOK);
    });
    for (int run = 0; run < 3 && resumed->run_state != RUN_OVER; ++run)
        run_through_dialog(host, *app, IDC_RUN_NEXT_YEAR);
    ASSERT_EQ(resumed->run_state, RUN_OVER);
    EXPECT_EQ(resumed->clock.current.year, 96);
    ASSERT_EQ(over.size(), 1u) << "the Simulation Over dialog, once";
    for (const plat::BoxRecord& b : host.boxes())
        EXPECT_EQ(b.text.find("Simulation over!"), std::string::npos) << "the level's dialog, not the plain box";

    LearnRecord after;
    ASSERT_EQ(load_learn_file(after, folder.dir.string()), 1);
    ASSERT_EQ(after.results.size(), 1u) << "recorded against Level 1";
    char profit_text[32];
    std::snprintf(profit_text, sizeof profit_text, "%ld$", static_cast<long>(after.results[0].profit));
    EXPECT_EQ(over[0].first, std::string("Net profit of the level: ") + profit_text);
    EXPECT_EQ(over[0].second, after.results[0].profit >= 1 ? "made up" : "lost up");
    ASSERT_GE(after.results[0].profit, 1) << "the sample's first year is expected to pay";
    EXPECT_EQ(after.results[0].passed, 1);
    EXPECT_EQ(after.last_level, 0) << "the last session's note is kept";

    // Level 2 opens: chosen in the Open Session dialog, its file starts
    // once the play since the resume is let go.
    host.clear_records();
    EXPECT_EQ(open_choice(host, *app, 1), (std::vector<bool>{true, true, true}));
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_NE(host.boxes()[0].text.find(question), std::string::npos);
    CVornView* second = app->window()->session();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(fs::path(second->session_path).filename(), "LEVEL2.VNB");
    EXPECT_FALSE(second->resumed());
    vorn_test::end_program(host, app);
}

// In a course Save keeps to the last session, the one file the course's
// Open offers again: another name, or the last session's name in another
// folder, is refused with a box that says so and writes nothing; the name
// typed in any case is written as LASTLRN.VNB, the name Open looks for.
// A set that is not the one the learn file notes (copied in, or saved when
// the learn file could not be written) resumes, but as no level.
TEST(LearnCourse, SaveInACourseKeepsToTheLastSession)
{
    CourseFolder folder;
    plat::ScriptedHost host;
    std::unique_ptr<CVornApp> app = start_program(host, folder.dir);
    ASSERT_NE(app, nullptr);
    open_choice(host, *app, 0);
    CVornView* s = app->window()->session();
    ASSERT_NE(s, nullptr);
    command(*app, ID_RUN_ON_DAY);
    for (int i = 0; i < 200000 && s->run_state == RUN_RUNNING; ++i)
        app->OnIdle(i);
    ASSERT_EQ(s->run_state, RUN_STOPPED);

    const fs::path other = folder.dir / "other";
    fs::create_directories(other);
    const char* const refusal = "In a course the game is saved as LASTLRN.VNB in the course's folder, which Open "
                                "offers as \"Last session\".";
    host.Answer(plat::IDOK, "Save Session", refusal, plat::ScriptedHost::Match::Exact, 2);
    // Each refused name brings the prompt back for the student to mend; the
    // name mended at last is the one saved, by the one command.
    host.clear_records();
    host.ChoosePath((folder.dir / "MYGAME").string());
    host.ChoosePath((other / "LASTLRN.VNB").string());
    host.ChoosePath((folder.dir / "lastlrn").string());
    command(*app, ID_SAVE);
    ASSERT_EQ(host.prompts().size(), 3u) << "a refused name did not bring the prompt back";
    EXPECT_EQ(host.prompts()[0].fileName, "LASTLRN.VNB") << "the name proposed";
    ASSERT_EQ(host.boxes().size(), 2u);
    for (const plat::BoxRecord& box : host.boxes())
        EXPECT_EQ(box.text, refusal);
    EXPECT_FALSE(fs::exists(folder.dir / "MYGAME.vnb"));
    EXPECT_FALSE(fs::exists(folder.dir / "MYGAME.MGR"));
    EXPECT_FALSE(fs::exists(other / "LASTLRN.VNB"));
    EXPECT_FALSE(fs::exists(other / "LASTLRN.MGR"));
    std::set<std::string> written;
    for (const fs::directory_entry& e : fs::directory_iterator(folder.dir))
        if (e.path().stem() == "LASTLRN" || e.path().stem() == "lastlrn")
            written.insert(e.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"LASTLRN.FNC", "LASTLRN.MGR", "LASTLRN.MRK", "LASTLRN.PRC",
                                              "LASTLRN.PRD", "LASTLRN.VNB"}));
    EXPECT_FALSE(s->RunSinceKept());

    // Open offers it and resumes it as Level 1's game.
    EXPECT_EQ(open_choice(host, *app, 2), (std::vector<bool>{true, false, true}));
    CVornView* resumed = app->window()->session();
    ASSERT_NE(resumed, s);
    ASSERT_TRUE(resumed->resumed());
    ASSERT_NE(resumed->learn_record, nullptr);
    EXPECT_EQ(resumed->learn_record->chosen_level, 0);

    // The learn file noting another set: the game resumes as no level.
    LearnRecord noted;
    ASSERT_EQ(load_learn_file(noted, folder.dir.string()), 1);
    noted.last_serial += 1;
    ASSERT_TRUE(save_learn_file(noted));
    EXPECT_EQ(open_choice(host, *app, 2), (std::vector<bool>{true, false, true}));
    CVornView* unknown = app->window()->session();
    ASSERT_NE(unknown, resumed);
    ASSERT_TRUE(unknown->resumed());
    ASSERT_NE(unknown->learn_record, nullptr);
    EXPECT_EQ(unknown->learn_record->chosen_level, 2) << "the last session, no level";
    vorn_test::end_program(host, app);
}
