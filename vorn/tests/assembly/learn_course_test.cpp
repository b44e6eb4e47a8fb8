// The sample taken as a course's first level on the assembled departments:
// played to the end of its session, its result recorded from Finance's
// books, and the next level opened by it.
#include "app/commands.h"
#include "app/learn_file.h"
#include "assembly/course_program.h"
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
#include "other_process.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace course_program;

namespace {

// Two levels; a result of at least 1$ with any grade passes the first.
const char* const kLearn =
    "[FILE_LIST]\n^2^@\n^LEVEL1.VNB^1^Level one^@\n^LEVEL2.VNB^1^Level two^@\n$\n"
    "[DDP_PROFIT_TABLE]\n^0^2^@\n$\n^-99999999^lost up^lost down^@\n^1^made up^made down^@\n$\n"
    "^0^a^b^@\n^1^c^d^@\n$\n"
    "[RESULTS]\n^0^@\n$\n[END OF FILE]\n";

// A course of two levels in a folder of its own, as write_course makes it.
struct CourseFolder {
    fs::path dir;
    std::string previous = fs::current_path().string();
    explicit CourseFolder(const std::string& learn = kLearn, int levels = 2)
    {
        dir = fs::temp_directory_path() / ("vorn-course-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        write_course(dir, learn, levels);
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
    EXPECT_EQ(compare_dates(resumed->clock.current, moment), DateOrder::Same);
    EXPECT_EQ(resumed->tick_count, ticks);
    EXPECT_EQ(resumed->finance->cash(), cash);
    const fs::path back = folder.dir / "back.PLC";
    ASSERT_TRUE(resumed->SavePolicies(back.string()));
    EXPECT_EQ(file_bytes(back), played) << "policies and rules as they were saved";
    vorn_test::end_program(host, app);
}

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

    // Level 2 opens: chosen in the Open Session dialog, its file starts at
    // once, the finished level closed without a question.
    host.clear_records();
    EXPECT_EQ(open_choice(host, *app, 1), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(host.boxes().empty());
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
    ASSERT_TRUE(update_learn_file(folder.dir.string(), [](LearnRecord& now) {
        now.last_serial += 1;
        return true;
    }));
    EXPECT_EQ(open_choice(host, *app, 2), (std::vector<bool>{true, false, true}));
    CVornView* unknown = app->window()->session();
    ASSERT_NE(unknown, resumed);
    ASSERT_TRUE(unknown->resumed());
    ASSERT_NE(unknown->learn_record, nullptr);
    EXPECT_EQ(unknown->learn_record->chosen_level, 2) << "the last session, no level";
    vorn_test::end_program(host, app);
}

namespace {

// Three levels; Level 1 was passed before (7$). Any grade and any result
// pass Level 2, so that its credit shows whatever the year made.
const char* const kThreeLevels =
    "[FILE_LIST]\n^3^@\n^LEVEL1.VNB^1^Level one^@\n^LEVEL2.VNB^-999999999^Level two^@\n"
    "^LEVEL3.VNB^1^Level three^@\n$\n"
    "[DDP_PROFIT_TABLE]\n^0^1^@\n$\n^-999999999^a^b^@\n$\n^-999999999^c^d^@\n$\n^-999999999^e^f^@\n$\n"
    "[RESULTS]\n^1^@\n^50^7^1^@\n$\n[END OF FILE]\n";

// Each way a student comes to save a course's game: Session > Save, or Yes
// to the question that Open, Close, Exit and the tutorial ask about play
// not saved.
enum class SavedBy { Save, OpenQuestion, CloseQuestion, ExitQuestion, TutorialQuestion };

const char* saved_by_text(SavedBy by)
{
    switch (by) {
    case SavedBy::Save: return "SessionSave";
    case SavedBy::OpenQuestion: return "OpensQuestion";
    case SavedBy::CloseQuestion: return "ClosesQuestion";
    case SavedBy::ExitQuestion: return "ExitsQuestion";
    case SavedBy::TutorialQuestion: return "TutorialsQuestion";
    }
    return "unknown";
}

// CTest names each case by the way it saves, the same in every build.
void PrintTo(SavedBy by, std::ostream* os) { *os << saved_by_text(by); }

std::string saved_by_name(const ::testing::TestParamInfo<SavedBy>& info) { return saved_by_text(info.param); }

class ACourseGameSaved : public ::testing::TestWithParam<SavedBy> {};

std::string over_text(int64_t profit)
{
    return "Net profit of the level: " + std::to_string(profit) + "$";
}

} // namespace

// Level 2 played a month and saved; Level 1 then played to its end; "Last
// session" resumed and played to its end: the end counts for Level 2 (its
// Simulation Over dialog, its result beside Level 1's new one) and Level 3
// opens in Open, whichever way the game was saved.
TEST_P(ACourseGameSaved, CountsForItsLevelAfterAnotherLevelWasPlayed)
{
    const SavedBy by = GetParam();
    CourseFolder course(kThreeLevels, 3);
    const char* const question = "has run since it was last saved";
    plat::ScriptedHost host;
    if (by != SavedBy::Save)
        host.Answer(plat::IDYES, "", question, plat::ScriptedHost::Match::Substring, 1);
    host.Answer(plat::IDNO, "", question);
    host.Answer(plat::IDYES, "", "Are you sure you want to exit?");
    // With no tutorial player linked to this test, the tutorial does not
    // start once the game is saved.
    host.Answer(plat::IDOK, "VORNS Tutorial", "Unable to load VORNS Tutrial");
    // The notices of a year's trade are read and closed.
    host.Answer(plat::IDOK, "");
    std::unique_ptr<CVornApp> app = start_program(host, course.dir);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(open_choice(host, *app, 1), (std::vector<bool>{true, true, false}));
    CVornView* level2 = app->window()->session();
    ASSERT_NE(level2, nullptr);
    ASSERT_EQ(fs::path(level2->session_path).filename(), "LEVEL2.VNB");
    run_through_dialog(host, *app, IDC_RUN_MONTH);
    ASSERT_EQ(level2->run_state, RUN_STOPPED);
    const int32_t ticks = level2->tick_count;

    host.ChoosePath((course.dir / LAST_LEARN_SESSION).string());
    switch (by) {
    case SavedBy::Save:
        command(*app, ID_SAVE);
        open_choice(host, *app, 0);
        break;
    case SavedBy::OpenQuestion:
        open_choice(host, *app, 0);
        break;
    case SavedBy::CloseQuestion:
        command(*app, ID_CLOSE_SESSION);
        EXPECT_EQ(app->window()->session(), nullptr) << "closed once saved";
        open_choice(host, *app, 0);
        break;
    case SavedBy::ExitQuestion:
    {
        const plat::HWND frame = app->frame()->m_hWnd;
        plat::SendMessage(frame, plat::WM_CLOSE, 0, 0);
        ASSERT_FALSE(plat::IsWindow(frame)) << "the program ended once saved";
        app.reset();
        plat::ResetWindowsForTest();
    }
        app = start_program(host, course.dir);
        ASSERT_NE(app, nullptr);
        open_choice(host, *app, 0);
        break;
    case SavedBy::TutorialQuestion:
        command(*app, ID_RUN_TUTORIAL);
        open_choice(host, *app, 0);
        break;
    }
    ASSERT_TRUE(host.prompts().size() == 1 && host.prompts()[0].save) << "the game went through Save's prompt";
    ASSERT_TRUE(fs::exists(course.dir / "LASTLRN.MGR"));
    LearnRecord noted;
    ASSERT_EQ(load_learn_file(noted, course.dir.string()), 1);
    EXPECT_EQ(noted.last_level, 1) << "the learn file knows the game is Level 2's";

    // Level 1 played to its end in between.
    CVornView* level1 = app->window()->session();
    ASSERT_NE(level1, nullptr);
    ASSERT_EQ(fs::path(level1->session_path).filename(), "LEVEL1.VNB");
    const std::string first_over = play_to_the_end(host, *app);
    ASSERT_EQ(level1->run_state, RUN_OVER);

    // The saved game resumed and played to its end.
    EXPECT_EQ(open_choice(host, *app, 3), (std::vector<bool>{true, true, false, true}));
    CVornView* resumed = app->window()->session();
    ASSERT_NE(resumed, nullptr);
    ASSERT_EQ(fs::path(resumed->session_path).filename(), "LASTLRN.VNB");
    ASSERT_TRUE(resumed->resumed());
    EXPECT_EQ(resumed->tick_count, ticks);
    const std::string second_over = play_to_the_end(host, *app);
    ASSERT_EQ(resumed->run_state, RUN_OVER);

    LearnRecord after;
    ASSERT_EQ(load_learn_file(after, course.dir.string()), 1);
    ASSERT_EQ(after.results.size(), 2u) << "Level 2 credited";
    EXPECT_EQ(first_over, over_text(after.results[0].profit)) << "Level 1's new result";
    EXPECT_EQ(second_over, over_text(after.results[1].profit)) << "the resumed game's end, as Level 2's";
    EXPECT_EQ(after.results[1].passed, 1);
    EXPECT_EQ(open_choice(host, *app, 4), (std::vector<bool>{true, true, true, true})) << "Level 3 opens";
    for (const plat::BoxRecord& b : host.boxes())
        EXPECT_NE(b.caption, "Debug") << "the learn file was written each time: " << b.text;
    vorn_test::end_program(host, app);
}

INSTANTIATE_TEST_SUITE_P(EveryWayToSave, ACourseGameSaved,
                         ::testing::Values(SavedBy::Save, SavedBy::OpenQuestion, SavedBy::CloseQuestion,
                                           SavedBy::ExitQuestion, SavedBy::TutorialQuestion),
                         saved_by_name);

namespace {

// The course's levels made to end on Thursday 5 January 1995, three working
// days after their start: a level played to its end in a moment.
void end_levels_soon(const fs::path& dir, int levels)
{
    for (int level = 1; level <= levels; ++level) {
        const fs::path file = dir / ("LEVEL" + std::to_string(level) + ".VNB");
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        std::string scenario = text.str();
        const std::string section = "[NEW_FEATURES]\n^010196^";
        const size_t at = scenario.find(section);
        ASSERT_NE(at, std::string::npos);
        scenario.replace(at, section.size(), "[NEW_FEATURES]\n^050195^");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << scenario;
    }
}

// A day as the course names it: "2 March 1995".
std::string day_words(const SimDateTime& d)
{
    static const char* const months[] = {"",     "January", "February",  "March",   "April",    "May",
                                         "June", "July",    "August",    "September", "October", "November",
                                         "December"};
    return std::to_string(d.day) + " " + months[d.month] + " " + std::to_string(1900 + d.year);
}

int boxes_saying(const plat::ScriptedHost& host, const std::string& text)
{
    int n = 0;
    for (const plat::BoxRecord& b : host.boxes())
        n += b.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// The Open Session dialog's line under "Last session" (empty when none),
// then the dialog cancelled.
std::string last_session_line(plat::ScriptedHost& host, CVornApp& app)
{
    std::string line = "(no dialog)";
    host.OnDialog(IDD_OPEN_SESSION, [&line](plat::HWND d) {
        char text[200] = {};
        plat::GetDlgItemText(d, IDC_LAST_SESSION_HELD, text, sizeof text);
        line = text;
        click(d, plat::IDCANCEL);
    });
    command(app, ID_OPEN);
    return line;
}

} // namespace

// The one last-session slot says what it holds: Open names the level and the
// day of the game saved there, under its "Last session" choice; a save of
// another game into it names both and asks, and No keeps the game there as
// it was; a game saved over its own last save asks nothing more.
TEST(LearnCourse, TheLastSessionSaysWhatItHolds)
{
    CourseFolder course(kThreeLevels, 3);
    const char* const replace = "The last session holds ";
    plat::ScriptedHost host;
    host.Answer(plat::IDNO, "Save Session", replace, plat::ScriptedHost::Match::Substring, 1);
    host.Answer(plat::IDYES, "Save Session", replace, plat::ScriptedHost::Match::Substring, 1);
    host.Answer(plat::IDNO, "", "has run since it was last saved");
    host.Answer(plat::IDYES, "", "Are you sure you want to exit?");
    host.Answer(plat::IDOK, "");
    std::unique_ptr<CVornApp> app = start_program(host, course.dir);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(last_session_line(host, *app), "") << "no last session yet";

    open_choice(host, *app, 1);
    CVornView* two = app->window()->session();
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(fs::path(two->session_path).filename(), "LEVEL2.VNB");
    run_through_dialog(host, *app, IDC_RUN_MONTH);
    const SimDateTime two_day = two->clock.current;
    save_last_session(host, *app, course.dir);
    ASSERT_TRUE(fs::exists(course.dir / "LASTLRN.MGR"));
    EXPECT_EQ(boxes_saying(host, replace), 0) << "the slot held nothing";
    EXPECT_EQ(last_session_line(host, *app), "Level two, " + day_words(two_day));

    // Level 1 played a week and saved: the question names both games.
    open_choice(host, *app, 0);
    CVornView* one = app->window()->session();
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(fs::path(one->session_path).filename(), "LEVEL1.VNB");
    run_through_dialog(host, *app, IDC_RUN_WEEK);
    const SimDateTime one_day = one->clock.current;
    ASSERT_FALSE(one_day.month == two_day.month && one_day.day == two_day.day);
    const std::vector<uint8_t> kept = file_bytes(course.dir / "LASTLRN.MGR");
    const std::string question = "The last session holds Level two, " + day_words(two_day) +
                                 ".\nSaving replaces it with Level one, " + day_words(one_day) +
                                 ".\nDo you want to replace it?";
    save_last_session(host, *app, course.dir);
    ASSERT_EQ(boxes_saying(host, replace), 1);
    EXPECT_EQ(host.boxes().back().text, question);
    EXPECT_EQ(file_bytes(course.dir / "LASTLRN.MGR"), kept) << "No keeps Level two's game";
    LearnRecord noted;
    ASSERT_EQ(load_learn_file(noted, course.dir.string()), 1);
    EXPECT_EQ(noted.last_level, 1);
    EXPECT_EQ(one->RunSinceKept(), true) << "nothing saved";

    save_last_session(host, *app, course.dir);
    ASSERT_EQ(boxes_saying(host, replace), 2);
    EXPECT_EQ(host.boxes().back().text, question);
    EXPECT_NE(file_bytes(course.dir / "LASTLRN.MGR"), kept) << "Yes puts Level one's game in its place";
    ASSERT_EQ(load_learn_file(noted, course.dir.string()), 1);
    EXPECT_EQ(noted.last_level, 0);
    EXPECT_EQ(last_session_line(host, *app), "Level one, " + day_words(one_day));

    // The same game played on and saved again replaces its own last save.
    run_through_dialog(host, *app, IDC_RUN_WEEK);
    save_last_session(host, *app, course.dir);
    EXPECT_EQ(boxes_saying(host, replace), 2) << "no question over the game's own save";
    EXPECT_FALSE(one->RunSinceKept());
    EXPECT_EQ(last_session_line(host, *app), "Level one, " + day_words(one->clock.current));
    vorn_test::end_program(host, app);
}

// A course of six levels fills the Open Session dialog down to its
// tutorial box: the line that names the last session's game goes under its
// button all the same, and the tutorial's box, OK and Cancel move down for
// it, still inside the dialog, overlapping nothing.
TEST(LearnCourse, TheLastSessionsLineFindsRoomInAFullCourse)
{
    std::string six = "[FILE_LIST]\n^6^@\n";
    for (int i = 1; i <= 6; ++i)
        six += "^LEVEL" + std::to_string(i) + ".VNB^1^Level " + std::to_string(i) + "^@\n";
    six += "$\n[DDP_PROFIT_TABLE]\n^0^0^@\n$\n$\n$\n$\n$\n$\n$\n[RESULTS]\n^0^@\n$\n[END OF FILE]\n";
    CourseFolder course(six, 6);
    fs::copy_file(course.dir / "LEVEL1.VNB", course.dir / "LASTLRN.VNB");
    // A set's header: its version id, the tick count, a marker, the time
    // left and its rounded copy, then the clock's date (Friday 3 March 1995).
    std::string header = std::string("BG_1037") + '\0';
    header += std::string(14, '\0');
    for (int16_t field : {95, 3, 3, 8, 0}) {
        header += static_cast<char>(field & 0xFF);
        header += static_cast<char>(field >> 8);
    }
    std::ofstream(course.dir / "LASTLRN.MGR", std::ios::binary) << header;

    plat::ScriptedHost host;
    host.Answer(plat::IDYES, "", "Are you sure you want to exit?");
    std::unique_ptr<CVornApp> app = start_program(host, course.dir);
    ASSERT_NE(app, nullptr);
    std::map<int, plat::RECT> at;
    plat::RECT client{};
    std::string line;
    host.OnDialog(IDD_OPEN_SESSION, [&](plat::HWND d) {
        for (int id : {IDC_LEVEL_FIRST + 6, IDC_LAST_SESSION_HELD, IDC_LEVEL_TUTORIAL, plat::IDOK, plat::IDCANCEL}) {
            plat::RECT r{};
            plat::GetWindowRect(plat::GetDlgItem(d, id), &r);
            plat::POINT tl{r.left, r.top}, br{r.right, r.bottom};
            plat::ScreenToClient(d, &tl);
            plat::ScreenToClient(d, &br);
            at[id] = plat::RECT{tl.x, tl.y, br.x, br.y};
        }
        plat::GetClientRect(d, &client);
        char text[200] = {};
        plat::GetDlgItemText(d, IDC_LAST_SESSION_HELD, text, sizeof text);
        line = text;
        click(d, plat::IDCANCEL);
    });
    command(*app, ID_OPEN);
    EXPECT_EQ(line, "a game of no level, 3 March 1995") << "a set the learn file does not note counts for no level";
    ASSERT_EQ(at.size(), 5u);
    const auto below = [](const plat::RECT& upper, const plat::RECT& lower) { return upper.bottom <= lower.top; };
    EXPECT_TRUE(below(at[IDC_LEVEL_FIRST + 6], at[IDC_LAST_SESSION_HELD])) << "the line under Last session";
    EXPECT_TRUE(below(at[IDC_LAST_SESSION_HELD], at[IDC_LEVEL_TUTORIAL])) << "the tutorial's box under the line";
    EXPECT_TRUE(below(at[IDC_LEVEL_TUTORIAL], at[plat::IDOK]));
    EXPECT_TRUE(below(at[IDC_LEVEL_TUTORIAL], at[plat::IDCANCEL]));
    EXPECT_LE(at[plat::IDOK].bottom, client.bottom) << "OK inside the dialog";
    EXPECT_LE(at[plat::IDCANCEL].bottom, client.bottom) << "Cancel inside the dialog";
    vorn_test::end_program(host, app);
}

// A level played to its end is finished: its result is recorded and it runs
// no more. Close, Open and Exit close it without asking whether to save it
// (nor, for Exit, whether to exit).
TEST(LearnCourse, AFinishedLevelClosesWithoutAQuestion)
{
    enum class Way { Close, Open, Exit };
    for (const Way way : {Way::Close, Way::Open, Way::Exit}) {
        SCOPED_TRACE(way == Way::Close ? "Close" : way == Way::Open ? "Open" : "Exit");
        CourseFolder course;
        end_levels_soon(course.dir, 2);
        plat::ScriptedHost host;
        host.Answer(plat::IDCANCEL, "", "has run since it was last saved");
        host.Answer(plat::IDNO, "", "Are you sure you want to exit?");
        host.Answer(plat::IDOK, "");
        std::unique_ptr<CVornApp> app = start_program(host, course.dir);
        ASSERT_NE(app, nullptr);
        open_choice(host, *app, 0);
        CVornView* level = app->window()->session();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(play_to_the_end(host, *app), "") << "the level's Simulation Over dialog";
        ASSERT_EQ(level->run_state, RUN_OVER);
        host.clear_records();
        const plat::HWND frame = app->frame()->m_hWnd;
        switch (way) {
        case Way::Close:
            command(*app, ID_CLOSE_SESSION);
            EXPECT_EQ(app->window()->session(), nullptr);
            break;
        case Way::Open:
            open_choice(host, *app, 0);
            EXPECT_NE(app->window()->session(), level);
            EXPECT_NE(app->window()->session(), nullptr);
            break;
        case Way::Exit:
            plat::SendMessage(frame, plat::WM_CLOSE, 0, 0);
            EXPECT_FALSE(plat::IsWindow(frame)) << "the program ended";
            break;
        }
        EXPECT_TRUE(host.boxes().empty()) << host.boxes().front().text;
        EXPECT_TRUE(host.prompts().empty());
        EXPECT_FALSE(fs::exists(course.dir / "LASTLRN.MGR"));
        if (way == Way::Exit) {
            app.reset();
            plat::ResetWindowsForTest();
        } else {
            vorn_test::end_program(host, app);
        }
    }
}

// Another program keeps the learn file's lock (it hangs while holding it)
// as a level ends: the Simulation Over dialog comes at once, a box says in
// words that the result waits, Open offers the next level it opens, and
// Exit meanwhile asks, Cancel keeping the program. Once the other program
// lets go, the program's idle time writes the result.
TEST(LearnCourse, AResultWaitsForALockAnotherProgramKeeps)
{
    // Any result passes Level one.
    const char* const learn =
        "[FILE_LIST]\n^2^@\n^LEVEL1.VNB^-999999999^Level one^@\n^LEVEL2.VNB^1^Level two^@\n$\n"
        "[DDP_PROFIT_TABLE]\n^0^1^@\n$\n^-999999999^a^b^@\n$\n^-999999999^c^d^@\n$\n"
        "[RESULTS]\n^0^@\n$\n[END OF FILE]\n";
    CourseFolder course(learn, 2);
    end_levels_soon(course.dir, 2);
    plat::ScriptedHost host;
    host.Answer(plat::IDOK, "Simulation over", "in use by another program", plat::ScriptedHost::Match::Substring, 1);
    host.Answer(plat::IDCANCEL, "", "still in use by another program", plat::ScriptedHost::Match::Substring, 1);
    host.Answer(plat::IDNO, "", "has run since it was last saved");
    host.Answer(plat::IDYES, "", "Are you sure you want to exit?");
    host.Answer(plat::IDOK, "");
    std::unique_ptr<CVornApp> app = start_program(host, course.dir);
    ASSERT_NE(app, nullptr);
    open_choice(host, *app, 0);
    ASSERT_NE(app->window()->session(), nullptr);
    const std::vector<uint8_t> before = file_bytes(course.dir / "VORN.LRN");

    other_process::LockKeeper keeper((course.dir / "VORN.LRN.lock").string());
    ASSERT_TRUE(keeper.held());
    const std::string over = play_to_the_end(host, *app);
    ASSERT_NE(over, "") << "the Simulation Over dialog came while the lock was kept";
    ASSERT_EQ(boxes_saying(host, "in use by another program"), 1);
    EXPECT_EQ(boxes_saying(host, "The course's learn file VORN.LRN is in use by another program.\nThe result of "
                                 "Level one is kept, and written into it as soon as it is free."),
              1);
    for (const plat::BoxRecord& b : host.boxes())
        EXPECT_NE(b.caption, "Debug") << b.text;
    EXPECT_EQ(file_bytes(course.dir / "VORN.LRN"), before);
    EXPECT_EQ(open_choice(host, *app, 9), (std::vector<bool>{true, true})) << "Open offers what the result opens";

    const plat::HWND frame = app->frame()->m_hWnd;
    plat::SendMessage(frame, plat::WM_CLOSE, 0, 0);
    ASSERT_TRUE(plat::IsWindow(frame)) << "Cancel kept the program with its result";
    EXPECT_EQ(boxes_saying(host, "The course's learn file VORN.LRN is still in use by another program, and The "
                                 "result of Level one is not written into it yet."),
              1);

    keeper.let_go();
    LearnRecord after;
    for (long i = 0; i < 400; ++i) {
        app->OnIdle(i);
        if (load_learn_file(after, course.dir.string()) == 1 && !after.results.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(after.results.size(), 1u) << "written once the lock was let go";
    EXPECT_EQ(over, over_text(after.results[0].profit));
    EXPECT_EQ(after.results[0].passed, 1);
    EXPECT_FALSE(learn_changes_waiting());
    plat::SendMessage(frame, plat::WM_CLOSE, 0, 0);
    EXPECT_FALSE(plat::IsWindow(frame)) << "nothing waits: Exit ends the program";
    app.reset();
    plat::ResetWindowsForTest();
}

// With the option that protects scenarios (configuration bit 8), the course
// keeps its game all the same: each Save replaces its last session, and the
// game resumed is the one saved last. Outside a course the option holds: an
// existing scenario, or any existing file, is not overwritten, and says so.
TEST(LearnCourse, TheProtectOptionKeepsScenariosNotTheCoursesOwnSave)
{
    const char* const protect = "[CONFIGURATION]\n^VORNS^0^256^0^@\n$\n[END OF FILE]\n";
    CourseFolder course;
    std::ofstream(course.dir / "VORN.CFG", std::ios::binary) << protect;
    plat::ScriptedHost host;
    host.Answer(plat::IDNO, "", "has run since it was last saved");
    host.Answer(plat::IDOK, "");
    std::unique_ptr<CVornApp> app = start_program(host, course.dir);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->configuration.option_bits & OPTION_PROTECT_SCENARIOS, 0u) << "the option is read";
    open_choice(host, *app, 0);
    CVornView* level = app->window()->session();
    ASSERT_NE(level, nullptr);
    const auto run_a_day = [&] {
        command(*app, ID_RUN_ON_DAY);
        for (int i = 0; i < 200000 && level->run_state == RUN_RUNNING; ++i)
            app->OnIdle(i);
        ASSERT_EQ(level->run_state, RUN_STOPPED);
    };
    run_a_day();
    save_last_session(host, *app, course.dir);
    const uint32_t first = set_serial_of(course.dir / "LASTLRN.MGR");
    ASSERT_FALSE(level->RunSinceKept()) << "the first save";
    run_a_day();
    host.clear_records();
    save_last_session(host, *app, course.dir);
    EXPECT_TRUE(host.boxes().empty()) << host.boxes().front().text;
    EXPECT_FALSE(level->RunSinceKept()) << "the second save kept the game";
    const uint32_t second = set_serial_of(course.dir / "LASTLRN.MGR");
    EXPECT_NE(second, first) << "LASTLRN replaced";
    LearnRecord noted;
    ASSERT_EQ(load_learn_file(noted, course.dir.string()), 1);
    EXPECT_EQ(noted.last_level, 0);
    EXPECT_EQ(noted.last_serial, second);
    const int32_t ticks = level->tick_count;
    open_choice(host, *app, 2);
    CVornView* resumed = app->window()->session();
    ASSERT_NE(resumed, nullptr);
    ASSERT_TRUE(resumed->resumed());
    EXPECT_EQ(resumed->tick_count, ticks) << "the game saved last";
    EXPECT_EQ(resumed->learn_record->chosen_level, 0) << "as Level 1's";
    vorn_test::end_program(host, app);

    // No course: the sample opened through Open's file prompt.
    const fs::path plain = course.dir / "plain";
    fs::create_directories(plain);
    for (const char* f : {"SAMPLE.VNB", "story.txt", "bgtables.tbl"})
        fs::copy_file(kData / f, plain / f);
    fs::copy_file(course.dir / "LASTLRN.VNB", plain / "LASTLRN.VNB");
    std::ofstream(plain / "VORN.CFG", std::ios::binary) << protect;
    const std::vector<uint8_t> sample = file_bytes(plain / "SAMPLE.VNB");
    const std::vector<uint8_t> last = file_bytes(plain / "LASTLRN.VNB");
    plat::ScriptedHost outside;
    outside.Answer(plat::IDNO, "", "has run since it was last saved");
    app = start_program(outside, plain);
    ASSERT_NE(app, nullptr);
    outside.ChoosePath((plain / "SAMPLE.VNB").string());
    command(*app, ID_OPEN);
    level = app->window()->session();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->learn_session, 0);
    run_a_day();
    const std::string refusal = "Can not overwrite the existing scenario: '" + (plain / "SAMPLE.VNB").string() +
                                "'.\nPlease choose another name to save your session.";
    outside.Answer(plat::IDOK, "Save Session", refusal, plat::ScriptedHost::Match::Exact, 2);
    // The refusal brings the Save prompt back with the refused name: Cancel there saves nothing.
    for (const char* name : {"SAMPLE.VNB", "LASTLRN.VNB"}) {
        outside.clear_records();
        outside.ChoosePath((plain / name).string());
        outside.CancelPrompt();
        command(*app, ID_SAVE);
        ASSERT_EQ(outside.boxes().size(), 1u) << name;
        EXPECT_EQ(outside.boxes()[0].text, refusal) << name;
        ASSERT_EQ(outside.prompts().size(), 2u) << name << ": the prompt came back";
        EXPECT_EQ(outside.prompts()[1].fileName, (plain / name).string()) << name;
        EXPECT_TRUE(level->RunSinceKept()) << name;
    }
    EXPECT_EQ(file_bytes(plain / "SAMPLE.VNB"), sample);
    EXPECT_EQ(file_bytes(plain / "LASTLRN.VNB"), last);
    EXPECT_FALSE(fs::exists(plain / "SAMPLE.MGR"));
    EXPECT_FALSE(fs::exists(plain / "LASTLRN.MGR"));
    // A new name given at the prompt that came back saves the game there, the scenarios kept.
    outside.clear_records();
    outside.Answer(plat::IDOK, "Save Session", refusal, plat::ScriptedHost::Match::Exact, 1);
    outside.Answer(plat::IDOK, "Save Session", "Session was saved successfully as: '" + (plain / "MINE.VNB").string() + "'",
                   plat::ScriptedHost::Match::Exact, 1);
    outside.ChoosePath((plain / "SAMPLE.VNB").string());
    outside.ChoosePath((plain / "MINE.VNB").string());
    command(*app, ID_SAVE);
    ASSERT_EQ(outside.boxes().size(), 2u);
    EXPECT_EQ(outside.boxes()[0].text, refusal);
    EXPECT_EQ(outside.prompts().size(), 2u);
    EXPECT_FALSE(level->RunSinceKept()) << "saved under the new name";
    EXPECT_TRUE(fs::exists(plain / "MINE.VNB"));
    EXPECT_TRUE(fs::exists(plain / "MINE.MGR"));
    EXPECT_EQ(file_bytes(plain / "SAMPLE.VNB"), sample);
    EXPECT_EQ(file_bytes(plain / "LASTLRN.VNB"), last);
    EXPECT_FALSE(fs::exists(plain / "SAMPLE.MGR"));
    vorn_test::end_program(outside, app);
}

namespace {

// The second simulator (vorn_course_simulator) over a folder, its standard
// input and output on pipes of ours.
struct SecondSimulator {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    std::string buffered;

    bool start(const fs::path& folder)
    {
        int to_it[2], from_it[2];
        if (::pipe2(to_it, O_CLOEXEC) != 0 || ::pipe2(from_it, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, to_it[0], 0);
        posix_spawn_file_actions_adddup2(&fa, from_it[1], 1);
        const std::string path = plat::ExecutableDir() + "/vorn_course_simulator";
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(folder.c_str()), nullptr};
        const bool started = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&fa);
        ::close(to_it[0]);
        ::close(from_it[1]);
        in = to_it[1];
        out = from_it[0];
        return started;
    }

    // Its next line of its own ("course: " taken off); "" at its end or
    // after two minutes.
    std::string line()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < end) {
            for (size_t nl; (nl = buffered.find('\n')) != std::string::npos;) {
                const std::string l = buffered.substr(0, nl);
                buffered.erase(0, nl + 1);
                if (l.rfind("course: ", 0) == 0)
                    return l.substr(8);
            }
            pollfd p{out, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buf[256];
                const ssize_t n = ::read(out, buf, sizeof buf);
                if (n <= 0)
                    return {};
                buffered.append(buf, static_cast<size_t>(n));
            }
        }
        return {};
    }

    std::string ask(const std::string& what)
    {
        const std::string l = what + "\n";
        if (::write(in, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
            return {};
        return line();
    }

    // Its exit status once it ended; -1 when it had to be killed.
    int end()
    {
        if (pid < 0)
            return -1;
        ask("quit");
        ::close(in);
        for (int i = 0; i < 3000; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                ::close(out);
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(out);
        pid = -1;
        return -1;
    }
    ~SecondSimulator() { end(); }
};

} // namespace

// Two simulators of one user in one course folder, each with the learn file
// as it read it at its Open: this test process opens Level 1; the second
// opens Level 2, plays a month and saves it; this one plays Level 1 to its
// end; the second plays Level 2 to its end. Every entry stays: Level 1's
// new result, Level 2's, the second's saved game noted, and Level 3 opens.
TEST(LearnCourse, TwoSimulatorsOfOneUserKeepEachOthersEntries)
{
    CourseFolder course(kThreeLevels, 3);
    std::signal(SIGPIPE, SIG_IGN);  // a second simulator gone early is a failure, not our end
    plat::ScriptedHost host;
    host.Answer(plat::IDNO, "", "has run since it was last saved");
    host.Answer(plat::IDYES, "", "Are you sure you want to exit?");
    host.Answer(plat::IDOK, "");
    std::unique_ptr<CVornApp> app = start_program(host, course.dir);
    ASSERT_NE(app, nullptr);
    open_choice(host, *app, 0);
    CVornView* mine = app->window()->session();
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(fs::path(mine->session_path).filename(), "LEVEL1.VNB");

    SecondSimulator second;
    ASSERT_TRUE(second.start(course.dir));
    ASSERT_EQ(second.line(), "ready");
    ASSERT_EQ(second.ask("open 1"), "opened LEVEL2.VNB");
    ASSERT_EQ(second.ask("month"), "stopped");
    ASSERT_EQ(second.ask("save"), "saved");

    const std::string my_over = play_to_the_end(host, *app);
    ASSERT_EQ(mine->run_state, RUN_OVER);
    LearnRecord between;
    ASSERT_EQ(load_learn_file(between, course.dir.string()), 1);
    EXPECT_EQ(between.last_level, 1) << "the second simulator's save, noted after this one opened";

    const std::string their_over = second.ask("end");
    ASSERT_EQ(their_over.rfind("over ", 0), 0u) << their_over;
    EXPECT_EQ(second.end(), 0) << "the second simulator ended without a fault";

    LearnRecord after;
    ASSERT_EQ(load_learn_file(after, course.dir.string()), 1);
    ASSERT_EQ(after.results.size(), 2u);
    EXPECT_EQ(my_over, over_text(after.results[0].profit)) << "this simulator's Level 1";
    EXPECT_EQ(their_over, "over " + over_text(after.results[1].profit)) << "the second's Level 2";
    EXPECT_EQ(after.results[1].passed, 1);
    EXPECT_EQ(after.last_level, 1) << "the second's saved game still noted";
    EXPECT_EQ(after.last_serial, set_serial_of(course.dir / "LASTLRN.MGR"));
    EXPECT_EQ(open_choice(host, *app, 4), (std::vector<bool>{true, true, true, true})) << "Level 3 opens here";
    for (const plat::BoxRecord& b : host.boxes())
        EXPECT_NE(b.caption, "Debug") << b.text;
    vorn_test::end_program(host, app);
}
