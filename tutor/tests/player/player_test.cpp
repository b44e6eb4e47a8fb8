// The player's frame, headless, in the test's own process: a stand-in
// simulator window records what the player posts, the frame is driven by
// the simulator's messages, button clicks and its menu keys.
#include "vorn_test_paths.h"
#include "plat/commctl.h"
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/loop.h"
#include "plat/msg.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "steplay/player.h"
#include "tutor/command_file.h"
#include "support/tutor_test_support.h"
#include "uikit/uikit.h"
#include <algorithm>
#include <chrono>
#include <map>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace plat;
using tutortest::TempDir;

namespace {

// A top-level window standing for the simulator's main window.
struct FakeSimulator {
    // One message the fake simulator window received, kept with the moment it arrived by the
    // steady clock.
    struct Got {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        std::chrono::steady_clock::time_point at;
    };
    // The fake simulator's window; the player is handed its low word by start().
    HWND hwnd = 0;
    std::vector<Got> got;
    // When set, the first WM_TUTOR_REQUEST posts a quit with code 0, which ends a run_loop before
    // its timeout posts 1.
    bool quit_on_request = false;

    FakeSimulator()
    {
        // The window class is registered once per process; the flag only turns true when
        // RegisterClass succeeds, so a failed registration is tried again by the next
        // FakeSimulator.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc;
            wc.lpfnWndProc = &FakeSimulator::proc;
            wc.lpszClassName = "FakeSimulatorFrame";
            registered = RegisterClass(&wc) != 0;
        }
        hwnd = CreateWindow("FakeSimulatorFrame", "VORNS Application", WS_OVERLAPPED, 0, 0, 300, 200, 0, 0, 0,
                            nullptr);
        // proc finds its object through the window's user data; messages sent while CreateWindow
        // runs come before this line, see no object and go to DefWindowProc.
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~FakeSimulator()
    {
        // A test may already have destroyed the window, so DestroyWindow is only called on a live
        // one.
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
    // The received messages as (message, wParam) pairs, leaving out lParam and the time, so tests
    // can compare whole sequences with one EXPECT_EQ.
    std::vector<std::pair<UINT, WPARAM>> messages() const
    {
        std::vector<std::pair<UINT, WPARAM>> out;
        for (const Got& g : got)
            out.emplace_back(g.msg, g.wParam);
        return out;
    }
    static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        auto* self = reinterpret_cast<FakeSimulator*>(GetWindowLongPtr(h, GWLP_USERDATA));
        // Only tutor requests and commands are recorded, each answered with 0; every other message
        // gets the default handling.
        if (self != nullptr && (msg == WM_TUTOR_REQUEST || msg == WM_COMMAND)) {
            self->got.push_back({msg, wp, lp, std::chrono::steady_clock::now()});
            if (self->quit_on_request && msg == WM_TUTOR_REQUEST)
                PostQuitMessage(0);
            return 0;
        }
        return DefWindowProc(h, msg, wp, lp);
    }
};

// Dispatches whatever is queued and returns once the queue is empty, without waiting for more.
void pump()
{
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

// Timer callback of run_loop's guard: kills its own timer so it fires once, then quits the loop
// with code 1.
void timeout_quit(HWND, UINT, uintptr_t id, DWORD)
{
    KillTimer(0, id);
    PostQuitMessage(1);
}
// The layer's loop until something quits it; 1 when the time ran out.
int run_loop(UINT ms)
{
    // A thread timer with no window, so it fires whatever window the loop is serving.
    const UINT_PTR guard = SetTimer(0, 0, ms, timeout_quit);
    const int code = RunMessageLoop();
    // The loop may have ended early through another quit; killing the guard keeps it from quitting
    // a later loop.
    KillTimer(0, guard);
    return code;
}

RECT window_rect(HWND h)
{
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

// Left, top, width and height: a rect of 5,140 to 220,610 gives {5, 140, 215, 470}.
std::vector<long> xywh(const RECT& r)
{
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Child rectangle in the parent's client coordinates.
std::vector<long> child_xywh(HWND parent, int id)
{
    // A missing child gives an empty vector, which never equals an expected rect, so the check
    // fails instead of crashing.
    const HWND c = GetDlgItem(parent, id);
    if (c == 0)
        return {};
    RECT r = window_rect(c);
    POINT tl{r.left, r.top};
    POINT origin{0, 0};
    // The parent's client origin in screen coordinates; subtracting it turns the child's screen
    // corner into client coordinates.
    ClientToScreen(parent, &origin);
    return {tl.x - origin.x, tl.y - origin.y, r.right - r.left, r.bottom - r.top};
}

std::string text_of(HWND h)
{
    // Texts longer than the buffer come back cut to it.
    char buf[2048] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

// Three groups in file order: Marketing with no entries, Production with one policy and Purchasing
// with three actions and two policies; 501 appears in two groups.
DecisionMenu sample_menu()
{
    DecisionMenu m;
    m.title = "Decisions";
    m.close_caption = "&Close";
    m.actions_label = "Actions";
    m.policies_label = "Policies";
    m.groups[0].name = "Marketing";
    m.groups[1].name = "Production";
    m.groups[1].policies = {{"&Release policy", 501}};
    m.groups[2].name = "Purchasing";
    m.groups[2].actions = {{"&Order", 401}, {"&Packages", 402}, {"&Suppliers", 403}};
    m.groups[2].policies = {{"&Material parameters", 501}, {"&Purchasing policy", 502}};
    return m;
}

class PlayerFrame : public ::testing::Test {
protected:
    // GUI and player resources are set up once for the whole suite, before any frame is built.
    static void SetUpTestSuite()
    {
        InitGui();
        register_steplay_resources();
    }
    void SetUp() override
    {
        char cwd[4096] = {};
        // The working directory to go back to in TearDown; "." when getcwd fails.
        previous = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
        // Each test runs inside its own temporary directory, so files named relatively (the
        // decision menu file, lesson.cmd, STEPBIN.CMD, SAMPLE.VNB) are written and read there.
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        app = std::make_unique<CSteplayApp>();
        // Releases any cursor clip so the clip checks start from the whole desktop.
        ClipCursor(nullptr);
    }
    void TearDown() override
    {
        // Close tests destroy the window themselves, so only a live window is destroyed here.
        if (frame != nullptr && IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        frame.reset();
        // Messages posted while the frame was torn down are dispatched before the app goes.
        pump();
        app.reset();
        ClipCursor(nullptr);
        EXPECT_EQ(chdir(previous.c_str()), 0);
    }
    void open(const std::string& commandLine)
    {
        // m_bAutoDelete is turned off so the unique_ptr alone owns and deletes the frame.
        frame = std::make_unique<CMainFrame>(commandLine);
        frame->m_bAutoDelete = false;
        ASSERT_TRUE(frame->LoadFrame(IDR_STEPLAY));
        frame->drop_menu();
        frame->ShowWindow(SW_SHOW);
        // Dispatches the messages queued by loading and showing, so the tests see the frame
        // settled.
        pump();
    }
    HWND player() const { return frame->m_hWnd; }
    void start(const FakeSimulator& sim)
    {
        // The start notice: the player learns the simulator's window from the low word of lParam;
        // until it comes, playback and browser selections reach nothing.
        SendMessage(player(), WM_TUTOR_CONTROL, TUTOR_CONTROL_START, static_cast<LPARAM>(LOWORD(sim.hwnd)));
    }
    // A button click sent straight to the child, which reaches the frame as that button's command.
    void click(int id) { SendMessage(GetDlgItem(player(), id), BM_CLICK, 0, 0); }
    std::string png(const char* name) const
    {
        // Pictures go to the "tutor-pictures" test output directory, created on first use.
        const std::string path = (test_output_dir("tutor-pictures") / name).string();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return path;
    }

    TempDir dir;
    std::string previous;
    std::unique_ptr<CSteplayApp> app;
    std::unique_ptr<CMainFrame> frame;
    // Records the message boxes the code under test shows and answers them as scripted.
    ScriptedHost host;
};

// Ends the loop once the watched frame's playback has passed its third
// command.
CMainFrame* g_watched = nullptr;
// Polled every 10 ms while run_loop runs; quits with code 0 once playback reaches command index 3,
// so run_loop returns 0 and not its timeout's 1.
void watch_tick(HWND, UINT, uintptr_t, DWORD)
{
    if (g_watched != nullptr && g_watched->playback().current() >= 3)
        PostQuitMessage(0);
}

// Counts only tutor requests with the given wParam; WM_COMMAND messages are not counted.
int count_requests(const FakeSimulator& sim, WPARAM which)
{
    int n = 0;
    for (const auto& g : sim.got)
        n += g.msg == WM_TUTOR_REQUEST && g.wParam == which ? 1 : 0;
    return n;
}

} // namespace

TEST_F(PlayerFrame, BrowserLayoutAndTree)
{
    // The menu file is written before open, since the frame reads it as it is built.
    ASSERT_TRUE(write_decision_menu_file(DECISION_MENU_FILE, sample_menu()));
    open("");
    ASSERT_TRUE(frame->browser_mode());
    // The browser's default place and size when every label fits: 5,140 and 215 by 470.
    EXPECT_EQ(xywh(window_rect(player())), (std::vector<long>{5, 140, 215, 470}));
    EXPECT_NE(GetDlgItem(player(), IDC_DECISION_TREE), 0u);
    EXPECT_EQ(GetDlgItem(player(), ID_TUTOR_CONTINUE), 0u);
    EXPECT_EQ(GetDlgItem(player(), IDC_TUTOR_TEXT), 0u);
    EXPECT_EQ(text_of(GetDlgItem(player(), ID_TUTOR_CLOSE)), "&Close");
    RECT client{};
    GetClientRect(player(), &client);
    // The Close button sits 5 pixels in and 5 above the bottom, 80 by 22; the tree fills the rest
    // with 5-pixel margins, so its height is bottom - 37 (5 + 5 + 22 + 5).
    EXPECT_EQ(child_xywh(player(), ID_TUTOR_CLOSE), (std::vector<long>{5, client.bottom - 27, 80, 22}));
    EXPECT_EQ(child_xywh(player(), IDC_DECISION_TREE),
              (std::vector<long>{5, 5, client.right - 10, client.bottom - 37}));
    RECT clip{};
    GetClipCursor(&clip);
    // 1024 by 768 is the whole desktop here: in browser mode the clip is left released.
    EXPECT_EQ(xywh(clip), (std::vector<long>{0, 0, 1024, 768})) << "the browser never clips the cursor";

    // Roots, branches and stripped entries in file order.
    CTreeCtrl& tree = frame->tree();
    std::vector<std::string> roots;
    for (HTREEITEM r = tree.GetNextItem(0, TVGN_ROOT); r != 0; r = tree.GetNextItem(r, TVGN_NEXT))
        roots.push_back(tree.GetItemText(r));
    EXPECT_EQ(roots, (std::vector<std::string>{"Marketing", "Production", "Purchasing"}));
    // Root, next, next: the third root, Purchasing.
    HTREEITEM purchasing = tree.GetNextItem(tree.GetNextItem(tree.GetNextItem(0, TVGN_ROOT), TVGN_NEXT), TVGN_NEXT);
    // The first child of a group is its Actions branch.
    HTREEITEM actions = tree.GetNextItem(purchasing, TVGN_CHILD);
    EXPECT_EQ(tree.GetItemText(actions), "Actions");
    std::vector<std::string> leaves;
    for (HTREEITEM i = tree.GetNextItem(actions, TVGN_CHILD); i != 0; i = tree.GetNextItem(i, TVGN_NEXT))
        leaves.push_back(tree.GetItemText(i));
    EXPECT_EQ(leaves, (std::vector<std::string>{"Order", "Packages", "Suppliers"}));
    EXPECT_TRUE(SaveWindowPng(player(), png("browser.png").c_str()));
}

// The program's longest entries, which a 215-pixel tree cuts: the browser
// widens until every label shows whole inside the tree, scroll bar aside;
// short labels keep the default width (above).
TEST_F(PlayerFrame, BrowserWidensUntilEveryLabelShowsWhole)
{
    // Long labels in Marketing's policies and Production's actions, which the default width would
    // cut.
    DecisionMenu m = sample_menu();
    m.groups[0].policies = {{"&Product parameters", 501}, {"&Marketing-production link policy", 503},
                            {"&Export shipments policy", 504}};
    m.groups[1].actions = {{"&Immediate WO creation", 402}};
    ASSERT_TRUE(write_decision_menu_file(DECISION_MENU_FILE, m));
    open("");
    const std::vector<long> at = xywh(window_rect(player()));
    EXPECT_EQ(at[0], 5);
    EXPECT_EQ(at[1], 140);
    EXPECT_GT(at[2], 215) << "the browser keeps its default width with labels it cuts";
    EXPECT_EQ(at[3], 470);
    const HWND tree = GetDlgItem(player(), IDC_DECISION_TREE);
    RECT inside{};
    GetClientRect(tree, &inside);
    // The width a label may use: the tree's client width less a vertical scroll bar, whether or
    // not one is shown.
    const int room = inside.right - GetSystemMetrics(SM_CXVSCROLL);
    int labels = 0;
    // The walk starts from every root: the first is pushed, then each next sibling.
    std::vector<HTREEITEM> todo{TreeView_GetNextItem(tree, 0, TVGN_ROOT)};
    for (HTREEITEM r = todo[0]; (r = TreeView_GetNextItem(tree, r, TVGN_NEXT)) != 0;)
        todo.push_back(r);
    // Depth-first over a stack, so every root, branch and entry is checked once.
    while (!todo.empty()) {
        const HTREEITEM item = todo.back();
        todo.pop_back();
        RECT label{};
        // With TRUE the rect is the label's text only; it fails for an item that is not shown, so
        // a folded branch fails here.
        ASSERT_TRUE(TreeView_GetItemRect(tree, item, &label, TRUE)) << "every branch is unfolded";
        ++labels;
        char text[80] = {};
        TVITEM get{};
        get.mask = TVIF_TEXT;
        get.hItem = item;
        get.pszText = text;
        get.cchTextMax = sizeof text;
        TreeView_GetItem(tree, &get);
        EXPECT_LE(label.right, room) << "'" << text << "' is cut";
        EXPECT_GT(label.right - label.left, 6) << "'" << text << "' has a width";
        for (HTREEITEM c = TreeView_GetNextItem(tree, item, TVGN_CHILD); c != 0; c = TreeView_GetNextItem(tree, c, TVGN_NEXT))
            todo.push_back(c);
    }
    // 3 roots, 6 branches (Actions and Policies in each group), then 3 Marketing policies, 1
    // Production action, 1 Production policy, 3 Purchasing actions and 2 Purchasing policies: 19.
    EXPECT_EQ(labels, 3 + 6 + 3 + 1 + 1 + 3 + 2) << "roots, branches and entries";
    EXPECT_TRUE(SaveWindowPng(player(), png("browser-wide.png").c_str()));
}

TEST_F(PlayerFrame, BrowserSelectionsReachTheSimulator)
{
    ASSERT_TRUE(write_decision_menu_file(DECISION_MENU_FILE, sample_menu()));
    open("");
    FakeSimulator sim;
    CTreeCtrl& tree = frame->tree();
    HTREEITEM purchasing = tree.GetNextItem(tree.GetNextItem(tree.GetNextItem(0, TVGN_ROOT), TVGN_NEXT), TVGN_NEXT);
    // The first entry under Purchasing's Actions branch: Order, id 401.
    HTREEITEM order = tree.GetNextItem(tree.GetNextItem(purchasing, TVGN_CHILD), TVGN_CHILD);

    // Before the start notice a selection reaches nothing.
    tree.SelectItem(order);
    pump();
    EXPECT_TRUE(sim.got.empty());
    // No record file is written for a selection made before the start notice.
    EXPECT_FALSE(std::filesystem::exists("STEPBIN.CMD"));

    start(sim);
    // Clearing the selection first makes the next SelectItem a change, since Order was already
    // selected above.
    tree.SelectItem(0);
    tree.SelectItem(order);
    pump();
    using M = std::vector<std::pair<UINT, WPARAM>>;
    // One execute request, then the department's command 32779, then the entry's own id 401.
    EXPECT_EQ(sim.messages(), (M{{WM_TUTOR_REQUEST, TUTOR_REQUEST_EXECUTE}, {WM_COMMAND, 32779}, {WM_COMMAND, 401}}));
    CommandRecord rec;
    // The record handed to the simulator with that request is read back from STEPBIN.CMD.
    ASSERT_TRUE(read_command_record("STEPBIN.CMD", rec));
    EXPECT_EQ(rec.code, TUTOR_CLOSE_WINDOW);
    EXPECT_EQ(rec.text, "");

    // The Actions branch of Production only switches the department.
    sim.got.clear();
    HTREEITEM production = tree.GetNextItem(tree.GetNextItem(0, TVGN_ROOT), TVGN_NEXT);
    // Production's first child is its Actions branch: only the department command 32778 follows
    // the request.
    tree.SelectItem(tree.GetNextItem(production, TVGN_CHILD));
    pump();
    EXPECT_EQ(sim.messages(), (M{{WM_TUTOR_REQUEST, TUTOR_REQUEST_EXECUTE}, {WM_COMMAND, 32778}}));

    // Closing the browser tells the simulator nothing.
    sim.got.clear();
    click(ID_TUTOR_CLOSE);
    pump();
    EXPECT_FALSE(IsWindow(player()));
    EXPECT_TRUE(sim.got.empty());
}

// An entry the simulator greys (Production's forecast entries outside the forecast link, its
// MRP lead time outside MRP) is shown grey in the tree, drawn lighter than a live one, and
// neither a click, a double click nor a selection of it reaches the simulator; a live entry
// beside it still does.
TEST_F(PlayerFrame, BrowserShowsGreyedDecisionsGreyAndLeavesThemAlone)
{
    DecisionMenu m = sample_menu();
    // The third field marks an entry greyed; Remove work order is the only live one.
    m.groups[1].actions = {{"&Forecast range", 406, true}, {"&Edit forecast", 407, true}, {"&Remove work order", 408},
                           {"&MRP lead time", 409, true}};
    ASSERT_TRUE(write_decision_menu_file(DECISION_MENU_FILE, m));
    open("");
    FakeSimulator sim;
    start(sim);
    pump();
    sim.got.clear();
    CTreeCtrl& tree = frame->tree();
    const HTREEITEM production = tree.GetNextItem(tree.GetNextItem(0, TVGN_ROOT), TVGN_NEXT);
    std::map<std::string, HTREEITEM> items;
    for (HTREEITEM i = tree.GetNextItem(tree.GetNextItem(production, TVGN_CHILD), TVGN_CHILD); i != 0;
         i = tree.GetNextItem(i, TVGN_NEXT))
        items[tree.GetItemText(i)] = i;
    ASSERT_EQ(items.size(), 4u);
    for (const auto& [text, item] : items)
        EXPECT_EQ(tree.GetItemState(item, TVIS_CUT) != 0, text != "Remove work order") << text;

    // Drawn grey: the darkest ink of a greyed label is far lighter than a live label's.
    const HWND t = tree.m_hWnd;
    // The darkest pixel of a label as the sum of its red, green and blue, starting from white's
    // 765; invalid pixels are skipped.
    const auto darkest = [&](HTREEITEM item) {
        RECT r{};
        EXPECT_TRUE(TreeView_GetItemRect(t, item, &r, TRUE));
        int least = 255 * 3;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (const COLORREF c = GetShownPixel(t, x, y); c != CLR_INVALID)
                    least = std::min(least, static_cast<int>(GetRValue(c) + GetGValue(c) + GetBValue(c)));
        return least;
    };
    UpdateWindow(player());
    pump();
    const int live = darkest(items["Remove work order"]);
    // 3 * 0x50 is 240: a live label has a pixel darker than that.
    EXPECT_LT(live, 3 * 0x50) << "a live decision is drawn in dark ink";
    for (const char* greyed : {"Forecast range", "Edit forecast", "MRP lead time"})
        EXPECT_GT(darkest(items[greyed]), live + 3 * 0x40) << greyed << " is drawn grey";

    // A click and a double click on a greyed entry, then its selection: nothing reaches the simulator.
    const auto at = [&](HTREEITEM item) {
        RECT r{};
        TreeView_GetItemRect(t, item, &r, TRUE);
        // The middle of the label's text rect, where the mouse events are aimed.
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    for (const char* greyed : {"Forecast range", "MRP lead time"}) {
        const POINT p = at(items[greyed]);
        // Down, up, double click and up: the event order of a real double click.
        SimulateMouseDown(t, Button::Left, p.x, p.y);
        SimulateMouseUp(t, Button::Left, p.x, p.y);
        SimulateMouseDoubleClick(t, Button::Left, p.x, p.y);
        SimulateMouseUp(t, Button::Left, p.x, p.y);
        pump();
        tree.SelectItem(items[greyed]);
        pump();
        EXPECT_TRUE(sim.got.empty()) << greyed;
    }
    // The live one beside them opens its decision.
    const POINT p = at(items["Remove work order"]);
    SimulateMouseDown(t, Button::Left, p.x, p.y);
    SimulateMouseUp(t, Button::Left, p.x, p.y);
    pump();
    using M = std::vector<std::pair<UINT, WPARAM>>;
    // The live entry sends the same request and department switch as a selection, then its id 408.
    EXPECT_EQ(sim.messages(), (M{{WM_TUTOR_REQUEST, TUTOR_REQUEST_EXECUTE}, {WM_COMMAND, 32778}, {WM_COMMAND, 408}}));
    EXPECT_TRUE(SaveWindowPng(player(), png("browser-greyed.png").c_str()));
}

TEST_F(PlayerFrame, BrowserWithoutItsFileIsEmptyAndSilent)
{
    open("");
    EXPECT_EQ(text_of(GetDlgItem(player(), ID_TUTOR_CLOSE)), "&Close");
    EXPECT_TRUE(host.boxes().empty());
    // With no menu file the browser still opens, shows no message box and has no entries.
    EXPECT_TRUE(frame->decision_menu().groups[2].actions.empty());
}

TEST_F(PlayerFrame, TutorialStripPlaysAgainstTheSimulator)
{
    host.Answer(IDOK, "");
    // Six records: ShowText, ConfirmText, CloseCurrentWindow, ShowText, ConfirmContinue, ShowText;
    // the ";" line is not one of them, which is why ConfirmContinue is index 4.
    tutortest::write_bytes("lesson.cmd", "; lesson\n[ShowText]\nWelcome.\nSecond line\n[ConfirmText]\nPress Continue.\n"
                                         "[CloseCurrentWindow]\n[ShowText]\nAfter the hand-over.\n"
                                         "[ConfirmContinue]\n[ShowText]\nThe end.\n");
    open("lesson.cmd");
    ASSERT_FALSE(frame->browser_mode());
    // The strip's place before start: 904 by 154 at 120,614, its right and bottom edges on the
    // 1024 by 768 desktop's.
    EXPECT_EQ(xywh(window_rect(player())), (std::vector<long>{120, 614, 904, 154}));
    EXPECT_EQ(text_of(player()), TUTOR_WINDOW_TITLE);
    RECT client{};
    GetClientRect(player(), &client);
    const HWND exitButton = GetDlgItem(player(), ID_TUTOR_CLOSE);
    const HWND continueButton = GetDlgItem(player(), ID_TUTOR_CONTINUE);
    EXPECT_EQ(text_of(exitButton), "&Exit");
    // Exit and Continue sit side by side at the bottom right, 85 pixels apart, Continue outermost.
    EXPECT_EQ(child_xywh(player(), ID_TUTOR_CLOSE), (std::vector<long>{client.right - 170, client.bottom - 27, 80, 22}));
    EXPECT_EQ(child_xywh(player(), ID_TUTOR_CONTINUE), (std::vector<long>{client.right - 85, client.bottom - 27, 80, 22}));
    EXPECT_EQ(child_xywh(player(), IDC_TUTOR_TEXT), (std::vector<long>{5, 5, client.right - 15, client.bottom - 42}));
    // Before the start notice nothing plays: Continue is disabled and the panel empty.
    EXPECT_FALSE(IsWindowEnabled(continueButton));
    EXPECT_EQ(text_of(GetDlgItem(player(), IDC_TUTOR_TEXT)), "");
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_EQ(xywh(clip), xywh(window_rect(player()))) << "the cursor is kept in the strip";

    FakeSimulator sim;
    start(sim);
    // At start the first ShowText plays straight through to the ConfirmText, which stops with its
    // text, its lines ended by CR LF.
    EXPECT_EQ(text_of(GetDlgItem(player(), IDC_TUTOR_TEXT)), "Press Continue.\r\n");
    EXPECT_TRUE(IsWindowEnabled(continueButton));
    EXPECT_TRUE(SaveWindowPng(player(), png("tutorial_strip.png").c_str()));

    click(ID_TUTOR_CONTINUE);
    // Continue disables the button at once, before the next command's outcome is dispatched.
    EXPECT_FALSE(IsWindowEnabled(continueButton));
    pump();
    // CloseCurrentWindow goes to the simulator as one execute request, its record in STEPBIN.CMD.
    ASSERT_EQ(count_requests(sim, TUTOR_REQUEST_EXECUTE), 1);
    CommandRecord rec;
    ASSERT_TRUE(read_command_record("STEPBIN.CMD", rec));
    EXPECT_EQ(rec.code, TUTOR_CLOSE_WINDOW);

    // The simulator's resume; the next command follows 250 ms later.
    const auto resumed = std::chrono::steady_clock::now();
    // Posted, not sent, so the resume is handled inside run_loop, where its 250 ms step timer can
    // fire.
    PostMessage(player(), WM_TUTOR_CONTROL, TUTOR_CONTROL_DONE, TUTOR_CLOSE_WINDOW);
    g_watched = frame.get();
    const UINT_PTR watch = SetTimer(0, 0, 10, &watch_tick);
    // 3000 ms for playback to pass index 3; 0 means watch_tick ended the loop, 1 the timeout.
    EXPECT_EQ(run_loop(3000), 0) << "playback did not go on after the resume";
    KillTimer(0, watch);
    const auto waited = std::chrono::steady_clock::now() - resumed;
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_EQ(frame->playback().current(), 4) << "ConfirmContinue waits";
    // ConfirmContinue moves the player to a 200 by 56 corner at 824,712, flush with the desktop's
    // bottom right.
    EXPECT_EQ(xywh(window_rect(player())), (std::vector<long>{824, 712, 200, 56}));
    EXPECT_EQ(text_of(GetDlgItem(player(), IDC_TUTOR_TEXT)), "After the hand-over.\r\n");
    EXPECT_TRUE(SaveWindowPng(player(), png("confirm_continue.png").c_str()));
    // Under a window manager's title bar the corner's client is only as high
    // as the buttons: no panel border is drawn across the buttons' row.
    SetWindowPos(player(), 0, 824, 737, 200, 31, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(player());
    EXPECT_TRUE(SaveWindowPng(player(), png("confirm_continue_framed.png").c_str()));
    {
        const HDC dc = GetDC(player());
        int black = 0;
        // Counts pure black pixels in the top four rows, where a panel border would be drawn.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 200; ++x)
                black += GetPixel(dc, x, y) == RGB(0, 0, 0) ? 1 : 0;
        ReleaseDC(player(), dc);
        EXPECT_EQ(black, 0);
    }

    // Alt+C (the menu command) goes on even with the button disabled.
    EnableWindow(continueButton, FALSE);
    // ID_TUTOR_NEXT is the menu command of Alt+C; it goes on even though the button is disabled.
    SendMessage(player(), WM_COMMAND, ID_TUTOR_NEXT, 0);
    EXPECT_EQ(text_of(GetDlgItem(player(), IDC_TUTOR_TEXT)), "The end.\r\n");
}

TEST_F(PlayerFrame, ClosingTellsTheSimulatorExactlyOnce)
{
    // How the player is closed, whether the start notice came first and how many closed notices
    // the simulator must get.
    struct Case {
        const char* how;
        std::function<void(HWND)> close;
        bool started;
        int notices;
    };
    const Case cases[] = {
        {"Exit button", [](HWND p) { SendMessage(GetDlgItem(p, ID_TUTOR_CLOSE), BM_CLICK, 0, 0); }, true, 1},
        {"Alt+E", [](HWND p) { SendMessage(p, WM_COMMAND, ID_TUTOR_EXIT, 0); }, true, 1},
        {"close box", [](HWND p) { SendMessage(p, WM_CLOSE, 0, 0); }, true, 1},
        {"before the start notice", [](HWND p) { SendMessage(p, WM_CLOSE, 0, 0); }, false, 0},
    };
    tutortest::write_bytes("lesson.cmd", "[ShowText]\nHello\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        open("lesson.cmd");
        FakeSimulator sim;
        if (c.started)
            start(sim);
        const HWND p = player();
        c.close(p);
        pump();
        EXPECT_FALSE(IsWindow(p));
        // closing() stays true after the window is gone.
        EXPECT_TRUE(frame->closing());
        EXPECT_EQ(count_requests(sim, TUTOR_REQUEST_CLOSED), c.notices);
        // Closing hands no command to the simulator.
        EXPECT_EQ(count_requests(sim, TUTOR_REQUEST_EXECUTE), 0);
        RECT clip{};
        GetClipCursor(&clip);
        // The strip's clip is released to the whole desktop however the player closed.
        EXPECT_EQ(xywh(clip), (std::vector<long>{0, 0, 1024, 768})) << "released to the desktop";
        // Each case builds a new frame, so the old one is dropped first.
        frame.reset();
    }
}

// The browser's one button reads "&Close": Alt+C closes the browser, and
// tells the simulator nothing.
TEST_F(PlayerFrame, BrowserClosesWithAltC)
{
    open("");
    FakeSimulator sim;
    SetActiveWindow(player());
    SetFocus(player());
    const HWND p = player();
    // C with the Alt flag, as the keyboard would send it to the focused browser.
    SimulateKeyDown(p, 'C', "c", 0, true);
    pump();
    EXPECT_FALSE(IsWindow(p)) << "Alt+C left the browser open";
    EXPECT_TRUE(sim.got.empty());
}

// The frame's keys: Alt+C goes on, also with the Continue button
// disabled; Alt+E exits.
TEST_F(PlayerFrame, AltKeysContinueAndExit)
{
    tutortest::write_bytes("lesson.cmd", "[ConfirmText]\nFirst\n[ConfirmText]\nSecond\n[ConfirmText]\nThird\n");
    open("lesson.cmd");
    FakeSimulator sim;
    start(sim);
    // The first ConfirmText stops playback at index 0.
    ASSERT_EQ(frame->playback().current(), 0);
    SetActiveWindow(player());
    SetFocus(player());
    // Each Alt+C moves one ConfirmText on, to indices 1 and 2, even with Continue disabled before
    // the key.
    for (int32_t next = 1; next <= 2; ++next) {
        EnableWindow(GetDlgItem(player(), ID_TUTOR_CONTINUE), FALSE);
        SimulateKeyDown(player(), 'C', "c", 0, true);
        pump();
        EXPECT_EQ(frame->playback().current(), next);
    }
    EXPECT_EQ(text_of(GetDlgItem(player(), IDC_TUTOR_TEXT)), "Third\r\n");

    // Alt+E ends the player with its notice, though the "&Exit" button
    // carries the same letter.
    const HWND p = player();
    // Alt+E is taken as the exit command and sends the closed notice once.
    SimulateKeyDown(p, 'E', "e", 0, true);
    pump();
    EXPECT_FALSE(IsWindow(p));
    EXPECT_EQ(count_requests(sim, TUTOR_REQUEST_CLOSED), 1);
}

TEST_F(PlayerFrame, ProfileCanTurnClippingOff)
{
    // With the profile's ClipCursor at 0 the strip never clips the cursor.
    app->WriteProfileInt("General", "ClipCursor", 0);
    tutortest::write_bytes("lesson.cmd", "[PositionWizard]\n500,500\n");
    open("lesson.cmd");
    FakeSimulator sim;
    start(sim);
    // Where the strip lands after PositionWizard 500,500, with clipping off.
    EXPECT_EQ(xywh(window_rect(player())), (std::vector<long>{512, 384, 904, 154}));
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_EQ(xywh(clip), (std::vector<long>{0, 0, 1024, 768})) << "free over the whole desktop";
    // Writes the profile back to 1, so the tests after this one start with clipping on.
    app->WriteProfileInt("General", "ClipCursor", 1);
}

TEST_F(PlayerFrame, MissingCommandFileLeavesAnEmptyStrip)
{
    host.Answer(IDOK, "");
    open("nothere.cmd");
    ASSERT_EQ(host.boxes().size(), 1u);
    // One message box naming the file; the player stays open with nothing to play.
    EXPECT_EQ(host.boxes()[0].text, "Unable to open wizard file 'nothere.cmd'.");
    EXPECT_TRUE(IsWindow(player()));
    FakeSimulator sim;
    start(sim);
    EXPECT_EQ(text_of(GetDlgItem(player(), IDC_TUTOR_TEXT)), "");
    // An empty playback sends nothing to the simulator after the start notice.
    EXPECT_TRUE(sim.got.empty());
}

namespace {

// Whether the text panel holds its text: laid out with the panel's font at
// its width, the text needs no more height and no more width than it has.
std::string panel_cut(HWND player)
{
    // Empty when the panel holds its text or has none; otherwise the text and the size it needs
    // against the size it has.
    const HWND panel = GetDlgItem(player, IDC_TUTOR_TEXT);
    const std::string text = text_of(panel);
    if (text.empty())
        return "";
    RECT room{};
    GetClientRect(panel, &room);
    const HDC dc = GetDC(panel);
    const HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(panel, WM_GETFONT, 0, 0)));
    // The width is fixed to the panel's; DT_CALCRECT with word breaks gives the height wrapping
    // needs, and a word longer than a line widens right past it.
    RECT need{0, 0, room.right, 0};
    DrawText(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_LEFT);
    SelectObject(dc, old);
    ReleaseDC(panel, dc);
    if (need.bottom <= room.bottom && need.right <= room.right)
        return "";
    return "'" + text + "' needs " + std::to_string(need.right) + "x" + std::to_string(need.bottom) + " in " +
           std::to_string(room.right) + "x" + std::to_string(room.bottom);
}

} // namespace

// Each bundled tutorial and guided run played as the student goes on: a
// text on the strip is replaced only after the student's Continue, never by
// the step timer or the simulator's resume (a text shown for a delay and
// gone). Counted in the player's own events, whatever the clock says.
TEST_F(PlayerFrame, BundledTextsStayUntilTheStudentGoesOn)
{
    host.Answer(IDOK, "");
    // The tutorials open SAMPLE.VNB, so a file of that name is written where playback runs.
    tutortest::write_bytes("SAMPLE.VNB", "stand-in");
    for (const char* name : {"steplay.cmd", "guide1.cmd"}) {
        SCOPED_TRACE(name);
        open((std::filesystem::path(VORN_BINARY_DIR) / "data" / name).string());
        FakeSimulator sim;
        start(sim);
        // Index of the last command; the walk stops when playback reaches it.
        const int32_t last = static_cast<int32_t>(frame->playback().commands().size()) - 1;
        std::string shown = text_of(GetDlgItem(player(), IDC_TUTOR_TEXT));
        bool continued = false;
        int stops = 0;
        // At most 100 steps, so a playback that never reaches its end fails instead of looping.
        for (int guard = 0; guard < 100 && IsWindow(player()) && frame->playback().current() < last; ++guard) {
            // Continue when it is offered, else the step timer's tick sent straight to the player.
            if (IsWindowEnabled(GetDlgItem(player(), ID_TUTOR_CONTINUE))) {
                click(ID_TUTOR_CONTINUE);
                continued = true;
                ++stops;
            } else {
                SendMessage(player(), WM_TIMER, TUTOR_STEP_TIMER, 0);
            }
            pump();
            const std::string now = text_of(GetDlgItem(player(), IDC_TUTOR_TEXT));
            // A text may change only when the one before was empty or a Continue came since it was
            // shown.
            if (now != shown) {
                EXPECT_TRUE(shown.empty() || continued)
                    << "'" << shown << "' was replaced by '" << now << "' with no Continue in between";
                shown = now;
                continued = false;
            }
        }
        EXPECT_EQ(frame->playback().current(), last) << "played to its end";
        // Each bundled file stops for the student at least three times.
        EXPECT_GE(stops, 3);
        frame->DestroyWindow();
        frame.reset();
    }
}

// The first text of each bundled tutorial and guided run, shown before the
// sample opens, says that the company's own windows (new contracts, its
// story) may come first and are answered before it goes on.
TEST_F(PlayerFrame, BundledTutorialsTellOfTheSessionsOwnWindowsFirst)
{
    for (const char* name : {"steplay.cmd", "guide1.cmd"}) {
        SCOPED_TRACE(name);
        std::vector<CommandRecord> records;
        ASSERT_TRUE(load_command_file((std::filesystem::path(VORN_BINARY_DIR) / "data" / name).string(), records));
        size_t open_at = 0;
        // The first OpenFile record; every ConfirmText before it is joined below.
        while (open_at < records.size() && records[open_at].code != TUTOR_OPEN_FILE)
            ++open_at;
        ASSERT_LT(open_at, records.size());
        std::string before;
        for (size_t i = 0; i < open_at; ++i)
            if (records[i].code == TUTOR_CONFIRM_TEXT)
                before += records[i].text;
        EXPECT_NE(before.find("new contracts"), std::string::npos) << before;
        EXPECT_NE(before.find("story"), std::string::npos) << before;
        EXPECT_NE(before.find("answer"), std::string::npos) << before;
    }
}

// Each bundled tutorial played to its end, a step at a time, as the student
// goes on: every text it shows stands whole in the panel, at whatever size
// and place the window has at that step.
TEST_F(PlayerFrame, EveryTextOfTheBundledTutorialsShowsWhole)
{
    // The dialogs the tutorials fill are not up in this test.
    host.Answer(IDOK, "");
    tutortest::write_bytes("SAMPLE.VNB", "stand-in");
    for (const char* name : {"steplay.cmd", "guide1.cmd"}) {
        SCOPED_TRACE(name);
        open((std::filesystem::path(VORN_BINARY_DIR) / "data" / name).string());
        FakeSimulator sim;
        start(sim);
        const int32_t last = static_cast<int32_t>(frame->playback().commands().size()) - 1;
        ASSERT_GT(last, 0);
        int texts = 0;
        // Every step's panel is checked, the first one before anything is clicked.
        for (int guard = 0; guard < 100 && IsWindow(player()); ++guard) {
            if (!text_of(GetDlgItem(player(), IDC_TUTOR_TEXT)).empty())
                ++texts;
            EXPECT_EQ(panel_cut(player()), "") << "at command " << frame->playback().current();
            // The picture of the first text is taken for steplay.cmd only.
            if (guard == 0 && std::string(name) == "steplay.cmd") {
                EXPECT_TRUE(SaveWindowPng(player(), png("bundled_first_text.png").c_str()));
            }
            // The check above already covered the last command's text, so the walk ends here.
            if (frame->playback().current() >= last)
                break;
            // Continue when it is offered, else the step's timer or the
            // simulator's resume, which both go on with the next command.
            if (IsWindowEnabled(GetDlgItem(player(), ID_TUTOR_CONTINUE)))
                click(ID_TUTOR_CONTINUE);
            else
                SendMessage(player(), WM_TIMER, TUTOR_STEP_TIMER, 0);
            pump();
        }
        EXPECT_EQ(frame->playback().current(), last) << "played to its end";
        EXPECT_GT(texts, 2);
        frame->DestroyWindow();
        frame.reset();
    }
}
