// The assembled simulator and the real tutorial player as two programs over
// the layer's link: the decision browser's choice closes the dialog open in
// the simulator and opens the decision's own, and the bundled tutorials play
// through against the departments' windows. This test process is the
// simulator (the link's host) in a copy of the data folder.
#include "../../../app/gui/tests/support/sample_program.h"
#include "shipped_data.h"
#include "../../../app/gui/tests/tutorlink/two_process.h"
#include "appgui/tutor.h"
#include "appgui/vorn_gui.h"
#include "plat/commctl.h"
#include "plat/config.h"
#include "plat/gdi.h"
#include "plat/link.h"
#include "plat/loop.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "ports/departments.h"
#include "production/production_ids.h"
#include "purchasing/purchasing_ids.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace plat;
using namespace two_process;
namespace fs = std::filesystem;

namespace {

// The browser's tree in the player's frame.
constexpr int kPlayerTree = 13;

class AssembledTwoProcesses : public Simulator {
protected:
    static void SetUpTestSuite()
    {
        linkDir = join_link_as_host("vorn-browser-link");
        ASSERT_FALSE(linkDir.empty());
        register_vorn_resources();
    }
    static void TearDownTestSuite()
    {
        leave_link(linkDir);
    }

    void SetUp() override
    {
        char dir[] = "/tmp/vorn-browser-data-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dataCopy = dir;
        ASSERT_NO_THROW(vorn_test::copy_shipped_data(dataCopy));
        ASSERT_NO_FATAL_FAILURE(start_in(dataCopy, assemble_departments));
        // The sample's first day offers contracts, asked in their window.
        vorn_test::answer_decision_windows(host);
    }
    void TearDown() override
    {
        Simulator::TearDown();
        if (!dataCopy.empty())
            fs::remove_all(dataCopy);
    }

    static inline std::string linkDir;
    std::string dataCopy;
};

// The player's tree as its frame builds it: Marketing, Production,
// Purchasing, each with Actions then Policies.
LRESULT tree_item(HWND tree, UINT how, LRESULT from)
{
    return SendMessage(tree, TVM_GETNEXTITEM, how, from);
}

HWND g_tree = 0;
LRESULT g_leaf = 0;
void choose_leaf(HWND, UINT, uintptr_t id, DWORD)
{
    KillTimer(0, id);
    SendMessage(g_tree, TVM_SELECTITEM, TVGN_CARET, g_leaf);
}

} // namespace

// With a dialog open in the simulator, a policy chosen in the browser:
// the open dialog is gone before the department switches, and the policy's
// dialog is then the only one open, on the department the tree named.
TEST_F(AssembledTwoProcesses, BrowserChoiceOpensThePolicyDialogAlone)
{
    open_sample();
    ASSERT_TRUE(fs::exists(LinkGroupFile("vorndec.mnu"))) << "the session start wrote the browser's menu";
    EXPECT_FALSE(fs::exists(folder + "/vorndec.mnu")) << "in our link's folder, not the data folder others share";
    OnDecisionsCenter(*view);
    const HWND browser = GetTutorWindow();
    ASSERT_NE(browser, 0u);
    EXPECT_NE(HIWORD(browser), 0) << "the player's window";
    g_tree = GetDlgItem(browser, kPlayerTree);
    ASSERT_NE(g_tree, 0u);
    const LRESULT marketing = tree_item(g_tree, TVGN_ROOT, 0);
    const LRESULT production = tree_item(g_tree, TVGN_NEXT, marketing);
    const LRESULT actions = tree_item(g_tree, TVGN_CHILD, production);
    const LRESULT policies = tree_item(g_tree, TVGN_NEXT, actions);
    g_leaf = tree_item(g_tree, TVGN_CHILD, policies); // "Raw material release", 501
    ASSERT_NE(g_leaf, 0);

    HWND seed = 0;
    HWND decision = 0;
    bool seedAliveAtDecision = true;
    std::vector<HWND> stackAtDecision;
    host.OnDialog(IDD_CHANGE_SEED, [&](HWND d) {
        seed = d;
        SetTimer(0, 0, 20, choose_leaf);
    });
    host.OnDialog(IDD_RAW_MATERIAL_RELEASE, [&](HWND d) {
        decision = d;
        seedAliveAtDecision = IsWindow(seed) != FALSE;
        stackAtDecision = view->dialogs().all();
        PostMessage(d, WM_CLOSE, 0, 0);
    });
    view->ExecuteCommand(ID_CHANGE_SEED);
    ASSERT_NE(seed, 0u);
    ASSERT_TRUE(pump_until([&] { return decision != 0 && view->dialogs().all().empty(); }))
        << "the browser's commands opened the policy's dialog";
    EXPECT_FALSE(seedAliveAtDecision);
    EXPECT_EQ(stackAtDecision, std::vector<HWND>{decision});
    ASSERT_NE(view->session()->current_department, nullptr);
    EXPECT_EQ(GetTutorPendingCode(), 0) << "the close was carried out and the player resumed";

    // The same choice again, nothing open: the dialog opens again.
    decision = 0;
    SendMessage(g_tree, TVM_SELECTITEM, TVGN_CARET, 0);
    SendMessage(g_tree, TVM_SELECTITEM, TVGN_CARET, g_leaf);
    EXPECT_TRUE(pump_until([&] { return decision != 0 && view->dialogs().all().empty(); }));
    EXPECT_TRUE(view->dialogs().all().empty());
}

// The browser opens beside the session, not over the indicator panes the
// student reads while deciding: at the desktop's left edge, as wide as it made itself,
// from just below the lowest pane (room left for the title bar the window
// manager puts above it) down to the status line at most.
TEST_F(AssembledTwoProcesses, TheBrowserOpensBelowTheIndicatorPanes)
{
    open_sample();
    const int panes = view->panes_bottom();
    ASSERT_GT(panes, 140) << "the panes reach below the browser's own top";
    view->ExecuteCommand(ID_DECISIONS_CENTER);
    const HWND browser = GetTutorWindow();
    ASSERT_NE(browser, 0u);
    RECT desktop{}, at{};
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
    ASSERT_TRUE(pump_until([&] { return GetWindowRect(browser, &at) && at.top > panes; }))
        << "the browser's top stays at " << at.top << ", over the panes that end at " << panes;
    EXPECT_EQ(at.top, panes + 8 + GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(at.left, desktop.left + 5);
    EXPECT_GE(at.right - at.left, 215) << "its own width, wide enough for its labels";
    POINT status{0, view->department_rect().bottom};
    ClientToScreen(view->m_hWnd, &status);
    EXPECT_LE(at.bottom, std::min(status.y, desktop.bottom));
    EXPECT_GE(at.bottom - at.top, 200) << "the tree keeps room to be read";
}

// The browser closed by its Close button sends no closing notice; the
// tutorial started after it (Help > Tutorial) is not ended by the quit meant
// for the browser, although the new player may be given the browser's
// handle: a second later its window is there and plays. The browser was
// waited for: no defunct player stays behind.
TEST_F(AssembledTwoProcesses, TutorialAfterTheBrowserClosedPlays)
{
    open_sample();
    view->ExecuteCommand(ID_DECISIONS_CENTER);
    const HWND browser = GetTutorWindow();
    ASSERT_NE(browser, 0u);
    const int browserPid = player_pid(browser);
    ASSERT_GT(browserPid, 0);
    PostMessage(browser, WM_COMMAND, MAKEWPARAM(kPlayerExit, BN_CLICKED), 0);
    ASSERT_TRUE(pump_until([&] { return !IsWindow(browser); }));
    EXPECT_TRUE(pump_until([&] { return process_gone(browserPid); }, 5000)) << "the browser left defunct";

    view->ExecuteCommand(ID_RUN_TUTORIAL);
    const HWND tutorial = GetTutorWindow();
    ASSERT_NE(tutorial, 0u) << "the tutorial started";
    pump_until([] { return false; }, 1000);
    EXPECT_TRUE(IsWindow(tutorial)) << "the tutorial's window is still there a second later";
    EXPECT_EQ(GetTutorWindow(), tutorial);
    EXPECT_TRUE(pump_until([&] { return player_text(tutorial).rfind("Welcome", 0) == 0; }, 10000))
        << "the tutorial plays: '" << player_text(tutorial) << "'";
}

// Any dialog a tutorial opens in the simulator is closed after a while, as a
// student would; which ones opened is kept.
std::vector<HWND> g_opened;
CVornWindow* g_view = nullptr;
void close_open_dialog(HWND, UINT, uintptr_t, DWORD)
{
    if (g_view == nullptr)
        return;
    const HWND top = g_view->dialogs().top();
    if (top != 0 && IsWindowVisible(top)) {
        if (g_opened.empty() || g_opened.back() != top)
            g_opened.push_back(top);
        PostMessage(top, WM_CLOSE, 0, 0);
    }
}

// The bundled guided run, plain and coded, from the player's start to its
// last text: the sample opened by the player's OpenFile, Purchasing shown,
// Continue taken, Exit closing the session once.
TEST_F(AssembledTwoProcesses, BundledGuidedRunPlaysThrough)
{
    for (const char* file : {"guide1.cmd", "coded/guide1.cmd"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(fs::exists(folder + "/" + file));
        g_opened.clear();
        g_view = view;
        const UINT_PTR closer = SetTimer(0, 0, 400, close_open_dialog);
        const HWND player = StartTutorial(frame->m_hWnd, (std::string("VORNS Tutorial - ") + file).c_str(), file);
        ASSERT_NE(player, 0u);
        // Each text waits for the student's Continue.
        ASSERT_TRUE(pump_until([&] { return player_text(player).rfind("Guided run:", 0) == 0; })) << player_text(player);
        SendMessage(player, WM_COMMAND, MAKEWPARAM(kPlayerContinue, BN_CLICKED), 0);
        ASSERT_TRUE(pump_until([&] { return view->session() != nullptr && view->session()->current_department != nullptr; }))
            << "the player's OpenFile opened the sample";
        ASSERT_TRUE(pump_until([&] { return player_text(player).rfind("XA's order level is 350", 0) == 0; }))
            << player_text(player);
        SendMessage(player, WM_COMMAND, MAKEWPARAM(kPlayerContinue, BN_CLICKED), 0);
        ASSERT_TRUE(pump_until([&] { return player_text(player).rfind("Type 450", 0) == 0; }))
            << player_text(player);
        EXPECT_EQ(view->session()->current_department, view->session()->purchasing) << "ExecMenu 32779 showed Purchasing";
        SendMessage(player, WM_COMMAND, MAKEWPARAM(kPlayerContinue, BN_CLICKED), 0);
        ASSERT_TRUE(pump_until([&] { return player_text(player).rfind("Run and watch XA's box.", 0) == 0; }))
            << player_text(player);
        EXPECT_TRUE(view->dialogs().all().empty() || pump_until([&] { return view->dialogs().all().empty(); }));
        SendMessage(player, WM_COMMAND, MAKEWPARAM(kPlayerExit, BN_CLICKED), 0);
        ASSERT_TRUE(pump_until([&] { return GetTutorWindow() == 0 && !IsWindow(player); }));
        view->SyncSession();
        EXPECT_EQ(view->session(), nullptr) << "Exit closed the session";
        KillTimer(0, closer);
        g_view = nullptr;
    }
}

namespace {

// A material's units on order with the vendors; -1 when the sample has no
// such material.
int on_order_of(CVornWindow& view, const char* code)
{
    auto* purchasing = dynamic_cast<PurchasingDept*>(view.session()->purchasing);
    if (purchasing == nullptr)
        return -1;
    uint16_t family = 0, material = 0;
    purchasing->find_material_by_code(code, family, material);
    if (family == 0xFFFF || material == 0xFFFF)
        return -1;
    return purchasing->get_on_order(family, material);
}

bool dialog_shown(const ScriptedHost& host, int templateId)
{
    for (const auto& [dialog, id] : host.dialogs())
        if (id == templateId)
            return true;
    return false;
}

// The student at the tutorial's stop inside the Order dialog: while the
// dialog runs its own loop, a timer reads the player's text and, at the
// stop, notes what the simulator shows and presses Continue once.
struct OrderStop {
    HWND player = 0;
    bool material_told = false;
    bool pressed = false;
    bool dialog_open = false;
    int on_order = -1;
};
OrderStop g_stop;
void continue_at_order_stop(HWND, UINT, uintptr_t, DWORD)
{
    if (g_view == nullptr || g_stop.pressed)
        return;
    // The stop that tells the material chosen is passed first.
    if (!g_stop.material_told && player_text(g_stop.player).rfind("Actions, Order opened", 0) == 0) {
        g_stop.material_told = true;
        PostMessage(g_stop.player, WM_COMMAND, MAKEWPARAM(kPlayerContinue, BN_CLICKED), 0);
        return;
    }
    if (player_text(g_stop.player).rfind("XB, 25 units.", 0) != 0)
        return;
    g_stop.pressed = true;
    g_stop.dialog_open = g_view->dialogs().top() != 0;
    g_stop.on_order = on_order_of(*g_view, "XB");
    PostMessage(g_stop.player, WM_COMMAND, MAKEWPARAM(kPlayerContinue, BN_CLICKED), 0);
}

} // namespace

// The Help menu's tutorial, plain and coded, from its welcome to its last
// text: Continue taken at its four stops, the sample opened and Purchasing
// shown, Actions' first item chosen through the simulator's menu walk, XB
// and 25 set in the Order dialog from the player, its silent button clicked
// and the dialog closed: 25 more units of XB on order, no box on the way.
TEST_F(AssembledTwoProcesses, RunTutorialOrdersXBThroughTheOrderDialog)
{
    for (const char* file : {"steplay.cmd", "coded/steplay.cmd"}) {
        SCOPED_TRACE(file);
        host.clear_records();
        const HWND player = StartTutorial(frame->m_hWnd, (std::string("VORNS Tutorial - ") + file).c_str(), file);
        ASSERT_NE(player, 0u);
        ASSERT_TRUE(pump_until([&] { return player_text(player).rfind("Welcome.", 0) == 0; })) << player_text(player);
        SendMessage(player, WM_COMMAND, MAKEWPARAM(kPlayerContinue, BN_CLICKED), 0);
        ASSERT_TRUE(pump_until([&] { return player_text(player).rfind("This is Purchasing", 0) == 0; }))
            << player_text(player);
        ASSERT_NE(view->session(), nullptr) << "the player's OpenFile opened the sample";
        EXPECT_EQ(view->session()->current_department, view->session()->purchasing);
        const int before = on_order_of(*view, "XB");
        ASSERT_GE(before, 0);
        g_view = view;
        g_stop = OrderStop{player};
        const UINT_PTR stop = SetTimer(0, 0, 100, continue_at_order_stop);
        SendMessage(player, WM_COMMAND, MAKEWPARAM(kPlayerContinue, BN_CLICKED), 0);
        ASSERT_TRUE(pump_until([&] { return player_text(player).rfind("25 units of XB are on order.", 0) == 0; }, 20000))
            << player_text(player);
        KillTimer(0, stop);
        g_view = nullptr;
        EXPECT_TRUE(g_stop.pressed) << "the tutorial stopped in the Order dialog";
        EXPECT_TRUE(g_stop.dialog_open) << "with the dialog on the screen";
        EXPECT_EQ(g_stop.on_order, before) << "nothing is ordered before the student's Continue";
        EXPECT_TRUE(dialog_shown(host, IDD_PRC_ORDER)) << "the menu walk opened the Order dialog";
        EXPECT_TRUE(pump_until([&] { return view->dialogs().all().empty(); })) << "CloseCurrentWindow closed it";
        EXPECT_EQ(on_order_of(*view, "XB"), before + 25);
        EXPECT_TRUE(host.boxes().empty()) << host.boxes().front().text;
        SendMessage(player, WM_COMMAND, MAKEWPARAM(kPlayerExit, BN_CLICKED), 0);
        ASSERT_TRUE(pump_until([&] { return GetTutorWindow() == 0 && !IsWindow(player); }));
        view->SyncSession();
        EXPECT_EQ(view->session(), nullptr) << "Exit closed the session";
    }
}

namespace {

// The session run on by `days` working days through Run on day, each HOLD
// restored, in idle time as the program's loop runs it.
void play_days(CVornApp& app, int days)
{
    CVornView* v = app.window()->session();
    for (int d = 0; d < days && v != nullptr; ++d) {
        SendMessage(app.frame()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_RUN_ON_DAY, 0), 0);
        for (long i = 0; i < 2000000 && v->run_state != RUN_STOPPED && v->run_state != RUN_OVER; ++i) {
            if (v->run_state == RUN_HOLD)
                SendMessage(app.frame()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_RESTORE_HOLD, 0), 0);
            app.OnIdle(i);
        }
    }
}

// Open through the Open Session dialog with its button `choice` (a level,
// or the last session after the levels).
void open_choice(ScriptedHost& host, CVornWindow& view, int choice)
{
    host.OnDialog(IDD_OPEN_SESSION, [choice](HWND d) {
        SendMessage(GetDlgItem(d, IDC_LEVEL_FIRST + choice), BM_CLICK, 0, 0);
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, IDOK)));
    });
    view.ExecuteCommand(ID_OPEN);
}

int boxes_saying(const ScriptedHost& host, const char* text)
{
    int n = 0;
    for (const BoxRecord& b : host.boxes())
        n += b.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

} // namespace

// Level 1 played a day, Help > Tutorial, whose question is answered Yes (the
// game saved as the last session); the level played on two more days beside
// the tutorial, then the tutorial's Exit: the simulator asks before it
// closes the level, Yes saves the two days, and the last session reopened
// holds them and counts for Level 1. The tutorial's window closed by the
// window manager asks the same, and Cancel keeps the level open as it was.
TEST_F(AssembledTwoProcesses, TheTutorialsEndAsksBeforeItClosesALevelPlayedBesideIt)
{
    const char* const question = "has run since it was last saved";
    host.Answer(IDOK, "");  // the notices of a day's trade are read
    open_choice(host, *view, 0);
    CVornView* level = view->session();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(fs::path(level->session_path).filename(), "LEVEL1.VNB");
    play_days(*app, 1);
    ASSERT_EQ(level->run_state, RUN_STOPPED);

    host.clear_records();
    ScriptedHost answers;
    answers.OnDialog(IDD_BACKGROUND, [](HWND d) { SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    vorn_test::answer_decision_windows(answers);
    answers.Answer(IDYES, "VORNS Tutorial", question, ScriptedHost::Match::Substring, 2);
    answers.ChoosePath(folder + "/LASTLRN.VNB");
    answers.ChoosePath(folder + "/LASTLRN.VNB");
    answers.Answer(IDOK, "");
    view->ExecuteCommand(ID_RUN_TUTORIAL);
    const HWND player = GetTutorWindow();
    ASSERT_NE(player, 0u) << "the tutorial started once the game was saved";
    ASSERT_EQ(boxes_saying(answers, question), 1);
    ASSERT_TRUE(fs::exists(folder + "/LASTLRN.MGR"));
    ASSERT_TRUE(pump_until([&] { return player_text(player).rfind("Welcome.", 0) == 0; })) << player_text(player);
    ASSERT_EQ(view->session(), level) << "the level stays open until the tutorial's first step";

    play_days(*app, 2);
    ASSERT_EQ(level->run_state, RUN_STOPPED);
    const int32_t played = level->tick_count;
    const SimDateTime day = level->clock.current;
    SendMessage(player, WM_COMMAND, MAKEWPARAM(kPlayerExit, BN_CLICKED), 0);
    ASSERT_TRUE(pump_until([&] { return GetTutorWindow() == 0 && !IsWindow(player) && view->session() == nullptr; }))
        << "the tutorial's Exit closed the level once it was saved";
    view->SyncSession();
    ASSERT_EQ(boxes_saying(answers, question), 2) << "the Exit asked first";
    EXPECT_EQ(answers.prompts().size(), 2u) << "Yes went through the Save dialog";

    open_choice(answers, *view, 3);
    CVornView* resumed = view->session();
    ASSERT_NE(resumed, nullptr);
    ASSERT_EQ(fs::path(resumed->session_path).filename(), "LASTLRN.VNB");
    ASSERT_TRUE(resumed->resumed());
    EXPECT_EQ(resumed->tick_count, played) << "the two days beside the tutorial were saved";
    EXPECT_EQ(compare_dates(resumed->clock.current, day), DateOrder::Same);
    ASSERT_NE(resumed->learn_record, nullptr);
    EXPECT_EQ(resumed->learn_record->chosen_level, 0) << "and count for Level 1";

    // The tutorial again beside the resumed level, played a day, its window
    // closed: the same question; Cancel keeps the level and its day.
    play_days(*app, 1);
    const int32_t again = resumed->tick_count;
    ScriptedHost later;
    later.OnDialog(IDD_BACKGROUND, [](HWND d) { SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    vorn_test::answer_decision_windows(later);
    later.Answer(IDYES, "VORNS Tutorial", question, ScriptedHost::Match::Substring, 1);
    later.Answer(IDCANCEL, "VORNS Tutorial", question, ScriptedHost::Match::Substring, 1);
    later.ChoosePath(folder + "/LASTLRN.VNB");
    later.Answer(IDOK, "");
    view->ExecuteCommand(ID_RUN_TUTORIAL);
    const HWND second = GetTutorWindow();
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(pump_until([&] { return player_text(second).rfind("Welcome.", 0) == 0; }));
    // The save before the tutorial is the last session now; a day more beside it.
    play_days(*app, 1);
    const int32_t beside = resumed->tick_count;
    ASSERT_GT(beside, again);
    ASSERT_EQ(boxes_saying(later, question), 1) << "Help > Tutorial asked about the day";
    PostMessage(second, WM_CLOSE, 0, 0);
    ASSERT_TRUE(pump_until([&] { return GetTutorWindow() == 0 && !IsWindow(second); }));
    ASSERT_TRUE(pump_until([&] { return boxes_saying(later, question) == 2; }, 5000))
        << "closing the tutorial's window asked too";
    view->SyncSession();
    ASSERT_EQ(view->session(), resumed) << "Cancel kept the level";
    EXPECT_EQ(resumed->tick_count, beside);
    EXPECT_EQ(resumed->run_state, RUN_STOPPED);
}
