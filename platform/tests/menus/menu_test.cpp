// Menus: tables from templates, editing by position and command, the update
// message before a popup shows, and a popup walked by posted keys.
#include "plat/config.h"
#include "plat/gdi.h"
#include "plat/loop.h"
#include "plat/menu.h"
#include "plat/modal.h"
#include "plat/module.h"
#include "plat/res.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/window.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

using namespace plat;

// Command ids shared by the templates and the tests. ID_OPEN is also the item the frame's
// WM_INITMENUPOPUP handler greys, and ID_EXIT is where the two-Down walk ends.
constexpr UINT ID_NEW = 100, ID_OPEN = 101, ID_EXIT = 102, ID_CUT = 200, ID_PASTE = 201;

// Four entries, the separator included, so GetMenuItemCount gives 4 and the separator sits at
// position 2 with id 0. The tab is part of Open's text, which makes its string 15 characters long.
const MenuTemplateItem kFile[] = {
    {"&New", ID_NEW, 0, {}},
    {"&Open...\tCtrl+O", ID_OPEN, 0, {}},
    {nullptr, 0, MF_SEPARATOR, {}},
    {"E&xit", ID_EXIT, 0, {}},
};
// Cut starts greyed and Paste checked. So the first CheckMenuItem on Paste returns MF_CHECKED as
// its previous state, and the second returns MF_UNCHECKED.
const MenuTemplateItem kEdit[] = {
    {"Cu&t", ID_CUT, MF_GRAYED, {}},
    {"&Paste", ID_PASTE, MF_CHECKED, {}},
};
// Entries with a sub-table become popups on the bar. The first test expects their id to read back
// as 0xFFFFFFFF, not the 0 written here.
const MenuTemplateItem kBar[] = {
    {"&File", 0, 0, kFile},
    {"&Edit", 0, 0, kEdit},
};
// Registered under resource id 128 in SetUpTestSuite; the first test expects LoadMenu with 129 to
// give 0.
const MenuTemplate kMenus[] = {{128, kBar}};

// Everything the window procedures record during one test. SetUp replaces it with an empty one
// before each test, so assertions see only that test's messages.
struct Seen {
    // Only the low word of each WM_COMMAND's wParam, in arrival order.
    std::vector<UINT> commands;
    // The handle of each menu that received WM_INITMENUPOPUP, one entry per popup opening.
    std::vector<HMENU> popups;
    std::vector<int> depthAtCommand;
    std::vector<UINT> frameMessages; // WM_KEYDOWN and WM_USER reaching the frame
};
Seen g_seen;
// How many VK_DOWN keys view_proc's timer still has to post before it posts VK_RETURN. A test sets
// it just before SetTimer.
int g_keysLeft = 0;
// ModalDepth as seen in the latest timer tick. It stays -1 until a tick runs, so a value above 0
// shows the timer fired while the popup was tracked.
int g_depthInWalk = -1;
// The child that owns the walk's timer. Each test that uses it creates a new one.
HWND g_view = 0;

LRESULT frame_proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // Only these two kinds are recorded, so the escape test can tell which posted messages reached
    // the frame rather than the popup.
    if (m == WM_KEYDOWN || m == WM_USER)
        g_seen.frameMessages.push_back(m);
    if (m == WM_COMMAND) {
        // The high word is dropped, so menu and accelerator commands compare the same way.
        g_seen.commands.push_back(LOWORD(w));
        return 0;
    }
    if (m == WM_INITMENUPOPUP) {
        // wParam carries the popup about to open; the handler greys ID_OPEN in it before it is
        // shown.
        g_seen.popups.push_back(static_cast<HMENU>(w));
        // The update handler greys Open every time the File menu opens.
        EnableMenuItem(static_cast<HMENU>(w), ID_OPEN, MF_BYCOMMAND | MF_GRAYED);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

// The guided walk's timer: one VK_DOWN per tick, then Enter.
LRESULT view_proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // Each tick posts one key to the view itself. The tracked popup takes posted keys, as the
    // escape test shows.
    if (m == WM_TIMER) {
        g_depthInWalk = ModalDepth();
        if (g_keysLeft > 0) {
            // With 2 set, ticks one and two post VK_DOWN and the third posts VK_RETURN.
            --g_keysLeft;
            PostMessage(h, WM_KEYDOWN, VK_DOWN, 0x01500001);
        } else {
            // The timer id arrives in wParam. Killing it here means no key is posted after Enter.
            KillTimer(h, w);
            PostMessage(h, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        }
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

class MenuTest : public ::testing::Test {
protected:
    // Runs once for the suite. The module, its menu templates and both window classes outlive
    // TearDown, which only resets windows.
    static void SetUpTestSuite()
    {
        InitGui();
        module() = RegisterModule("MENUTEST.EXE", nullptr);
        RegisterMenuTemplates(module(), kMenus);
        WNDCLASS wc;
        wc.lpfnWndProc = frame_proc;
        wc.lpszClassName = "MenuTestFrame";
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        RegisterClass(&wc);
        // The same WNDCLASS is reused, so the view class keeps the frame's background brush and
        // changes only its procedure and name.
        wc.lpfnWndProc = view_proc;
        wc.lpszClassName = "MenuTestView";
        RegisterClass(&wc);
    }
    // A function-local static holds the module handle, set once in SetUpTestSuite and read by
    // every test.
    static HINSTANCE& module()
    {
        static HINSTANCE m = 0;
        return m;
    }
    void SetUp() override { g_seen = Seen{}; }
    void TearDown() override { ResetWindowsForTest(); }
};

TEST_F(MenuTest, TemplateBuildsBarAndPopups)
{
    HMENU bar = LoadMenu(module(), 128);
    ASSERT_NE(bar, 0u);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, 0u);
    // Position 2 is the separator, which still occupies a slot.
    EXPECT_EQ(GetMenuItemCount(file), 4) << "separators count";
    EXPECT_EQ(GetMenuItemID(file, 0), ID_NEW);
    EXPECT_EQ(GetMenuItemID(file, 2), 0u) << "a separator's id is 0";
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu) << "a popup's id is -1";
    char buf[32];
    EXPECT_EQ(GetMenuString(bar, ID_OPEN, buf, sizeof buf, MF_BYCOMMAND), 15);
    EXPECT_STREQ(buf, "&Open...\tCtrl+O");
    EXPECT_EQ(GetMenuState(bar, ID_CUT, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // CheckMenuItem returns the previous state. The first call reports the template's check, the
    // second the cleared one.
    EXPECT_EQ(CheckMenuItem(bar, ID_PASTE, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(bar, ID_PASTE, MF_BYCOMMAND | MF_UNCHECKED), MF_UNCHECKED);
    // An id that no item has gives MF_ERROR instead of a state.
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND), MF_ERROR);
    EXPECT_EQ(LoadMenu(module(), 129), 0u);
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(file)) << "destroying a bar destroys its popups";
    // After DestroyMenu the bar handle is no longer a menu, and counting it gives -1.
    EXPECT_EQ(GetMenuItemCount(bar), -1);
}

TEST_F(MenuTest, EditingByPositionAndCommand)
{
    HMENU pop = CreatePopupMenu();
    AppendMenu(pop, MF_STRING, 0, "Zero");
    AppendMenu(pop, MF_STRING, 1, "One");
    AppendMenu(pop, MF_STRING, 2, "Two");
    AppendMenu(pop, MF_STRING, 3, "Three");
    // By command, so 3 here is Three's id, not position 3. Since Three is also at position 3, the
    // item keeps its place and takes id 33.
    ModifyMenu(pop, 3, MF_BYCOMMAND | MF_STRING, 33, "Thirty-three");
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(pop); ++i)
        ids.push_back(GetMenuItemID(pop, i));
    EXPECT_EQ(ids, (std::vector<UINT>{0, 1, 2, 33}));
    HMENU sub = CreatePopupMenu();
    AppendMenu(pop, MF_POPUP, sub, "More");
    // Position 4 is the popup appended after the four strings.
    EXPECT_TRUE(RemoveMenu(pop, 4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub)) << "RemoveMenu keeps the popup";
    AppendMenu(pop, MF_POPUP, sub, "More");
    EXPECT_TRUE(DeleteMenu(pop, 4, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub)) << "DeleteMenu destroys it";
    // No item has id 99, so DeleteMenu fails.
    EXPECT_FALSE(DeleteMenu(pop, 99, MF_BYCOMMAND));
    DestroyMenu(pop);
}

TEST_F(MenuTest, MenuBarShrinksTheClientArea)
{
    HWND frame = CreateWindowEx(0, "MenuTestFrame", "Frame", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, 0, 0, 0, nullptr);
    RECT before, after;
    GetClientRect(frame, &before);
    HMENU bar = LoadMenu(module(), 128);
    ASSERT_TRUE(SetMenu(frame, bar));
    EXPECT_EQ(GetMenu(frame), bar);
    GetClientRect(frame, &after);
    EXPECT_EQ(after.right, before.right);
    EXPECT_LT(after.bottom, before.bottom);
    // At least 18 pixels of height go to the bar, while the width is untouched.
    EXPECT_GE(before.bottom - after.bottom, 18);
    // Taking the bar off gives the height back.
    SetMenu(frame, 0);
    GetClientRect(frame, &after);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(GetMenu(frame), 0u);
    DestroyMenu(bar);
}

TEST_F(MenuTest, PostedKeysWalkATrackedPopupToACommand)
{
    HWND frame = CreateWindowEx(0, "MenuTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, 0, 0, 0, nullptr);
    g_view = CreateWindowEx(0, "MenuTestView", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 250, frame, 0, 0, nullptr);
    HMENU bar = LoadMenu(module(), 128);
    SetMenu(frame, bar);
    HMENU file = GetSubMenu(bar, 0);
    // Down, Down: New, then Exit (Open is greyed by the update handler and
    // the separator is skipped); then Enter.
    g_keysLeft = 2;
    // The 30 ms ticks start before TrackPopupMenu, and the test expects them to keep firing inside
    // its modal loop, so the walk drives the popup from within.
    SetTimer(g_view, 1, 30, nullptr);
    g_depthInWalk = -1;
    // Without TPM_RETURNCMD the choice reaches the frame as WM_COMMAND. The pump afterwards lets a
    // posted command arrive before g_seen is checked.
    const BOOL ok = TrackPopupMenu(file, TPM_LEFTALIGN, 50, 50, 0, frame, nullptr);
    EXPECT_TRUE(ok);
    PumpEvents(20);
    // The popup opened once, with one WM_INITMENUPOPUP.
    EXPECT_EQ(g_seen.popups, std::vector<HMENU>{file});
    EXPECT_EQ(g_seen.commands, std::vector<UINT>{ID_EXIT});
    EXPECT_GT(g_depthInWalk, 0) << "the walk's timer runs with the modal depth raised";
    EXPECT_EQ(ModalDepth(), 0);
    EXPECT_EQ(GetTrackedMenu(), 0u);
    // The greying done by the update handler stays in the menu after the popup closes.
    EXPECT_EQ(GetMenuState(file, ID_OPEN, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
}

TEST_F(MenuTest, ReturnCmdGivesTheChoiceInsteadOfPosting)
{
    HWND frame = CreateWindowEx(0, "MenuTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, 0, 0, 0, nullptr);
    g_view = CreateWindowEx(0, "MenuTestView", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 250, frame, 0, 0, nullptr);
    HMENU pop = CreatePopupMenu();
    AppendMenu(pop, MF_STRING, 7, "Seven");
    AppendMenu(pop, MF_STRING, 8, "Eight");
    // Two Downs select Seven, then Eight, and Enter returns Eight's id 8.
    g_keysLeft = 2;
    SetTimer(g_view, 1, 30, nullptr);
    EXPECT_EQ(TrackPopupMenu(pop, TPM_RETURNCMD, 60, 60, 0, frame, nullptr), 8);
    PumpEvents(20);
    // With TPM_RETURNCMD the choice is only returned, so no WM_COMMAND arrives even after pumping.
    EXPECT_TRUE(g_seen.commands.empty());
    DestroyMenu(pop);
}

TEST_F(MenuTest, EscapeClosesWithoutAChoice)
{
    HWND frame = CreateWindowEx(0, "MenuTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, 0, 0, 0, nullptr);
    HMENU pop = CreatePopupMenu();
    AppendMenu(pop, MF_STRING, 7, "Seven");
    // Other posts keep their place in the queue and reach their window; the
    // keys go to the popup only.
    PostMessage(frame, WM_USER, 0, 0);
    PostMessage(frame, WM_KEYDOWN, VK_DOWN, 0x01500001);
    PostMessage(frame, WM_USER, 0, 0);
    PostMessage(frame, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    // All four messages are queued before tracking starts. The popup takes the two keys in order
    // and closes at Escape with 0, while both WM_USER posts reach the frame.
    EXPECT_EQ(TrackPopupMenu(pop, TPM_RETURNCMD, 60, 60, 0, frame, nullptr), 0);
    EXPECT_EQ(g_seen.frameMessages, (std::vector<UINT>{WM_USER, WM_USER}));
    // Posted after the popup is gone, so the frame records it as a third message.
    PostMessage(frame, WM_KEYDOWN, VK_DOWN, 0x01500001);
    PumpEvents(10);
    EXPECT_EQ(g_seen.frameMessages, (std::vector<UINT>{WM_USER, WM_USER, WM_KEYDOWN}))
        << "with no popup open the key is the window's again";
    DestroyMenu(pop);
}

TEST_F(MenuTest, AcceleratorsTranslateToCommandsWithCodeOne)
{
    HWND frame = CreateWindowEx(0, "MenuTestFrame", "Frame", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, 0, 0, 0, nullptr);
    // Two virtual-key entries and one character entry for 'x'. The cases below expect the
    // character entry to match WM_CHAR.
    const ACCEL table[] = {{FVIRTKEY, VK_F5, 300}, {FVIRTKEY, VK_DELETE, 301}, {0, 'x', 302}};
    HACCEL acc = CreateAcceleratorTable(table, 3);
    struct Case {
        UINT msg;
        WPARAM key;
        int handled;
        UINT cmd;
    };
    // F6 has no entry, and F5 arrives as WM_KEYUP here, so both cases expect 0 and no command.
    for (const Case& c : {Case{WM_KEYDOWN, VK_F5, 1, 300}, Case{WM_KEYDOWN, VK_DELETE, 1, 301},
                          Case{WM_CHAR, 'x', 1, 302}, Case{WM_KEYDOWN, VK_F6, 0, 0}, Case{WM_KEYUP, VK_F5, 0, 0}}) {
        g_seen.commands.clear();
        MSG m;
        m.hwnd = frame;
        m.message = c.msg;
        m.wParam = c.key;
        // The command is checked right after the call, without pumping, so the test expects it
        // delivered before TranslateAccelerator returns.
        EXPECT_EQ(TranslateAccelerator(frame, acc, &m), c.handled) << c.key;
        EXPECT_EQ(g_seen.commands, c.handled ? std::vector<UINT>{c.cmd} : std::vector<UINT>{});
    }
    EXPECT_TRUE(DestroyAcceleratorTable(acc));
    // Destroying the same table a second time fails.
    EXPECT_FALSE(DestroyAcceleratorTable(acc));
}

} // namespace

namespace {

LRESULT activating_view(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_TIMER) {
        // One-shot: the timer is killed on its first tick.
        KillTimer(h, w);
        // The guided walk ends by activating the frame.
        SetActiveWindow(GetParent(h));
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

TEST_F(MenuTest, ActivatingAWindowClosesThePopupWithoutAChoice)
{
    WNDCLASS wc;
    wc.lpfnWndProc = activating_view;
    wc.lpszClassName = "MenuTestActivatingView";
    RegisterClass(&wc);
    HWND frame = CreateWindowEx(0, "MenuTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, 0, 0, 0, nullptr);
    HWND view = CreateWindowEx(0, "MenuTestActivatingView", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 250, frame, 0, 0, nullptr);
    HMENU pop = CreatePopupMenu();
    AppendMenu(pop, MF_STRING, 7, "Seven");
    // This Down arrives before tracking starts, and Seven is the only item to select. The
    // activation on the 40 ms tick is what closes the popup, so 0 is returned.
    PostMessage(view, WM_KEYDOWN, VK_DOWN, 0x01500001);
    SetTimer(view, 1, 40, nullptr);
    EXPECT_EQ(TrackPopupMenu(pop, TPM_RETURNCMD, 60, 60, 0, frame, nullptr), 0);
    EXPECT_EQ(GetTrackedMenu(), 0u);
    DestroyMenu(pop);
}

} // namespace

namespace {

TEST_F(MenuTest, APopupShowsItsItemsAfterTheyChange)
{
    // A department popup is empty at first, opened while empty, then
    // filled: the popup on the screen shows what the menu holds by then.
    HWND frame = CreateWindowEx(0, "MenuTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, 0,
                                0, 0, nullptr);
    HMENU bar = CreateMenu();
    HMENU info = CreatePopupMenu();
    HMENU actions = CreatePopupMenu();
    AppendMenu(bar, MF_POPUP, info, "&Information");
    AppendMenu(bar, MF_POPUP, actions, "&Actions");
    ASSERT_TRUE(SetMenu(frame, bar));
    // Lets whatever SetMenu queued run before a popup is opened from the bar.
    PumpEvents();
    std::vector<std::string> shown;
    // The helper fills shown with the item texts the opened popup displays.
    EXPECT_TRUE(OpenMenuBarPopupForTest(frame, 0, &shown)) << "an empty popup is a small empty box";
    EXPECT_TRUE(shown.empty());

    AppendMenu(info, MF_STRING, 301, "Machine information");
    AppendMenu(info, MF_SEPARATOR, 0, nullptr);
    AppendMenu(info, MF_STRING, 302, "Machines utilization");
    AppendMenu(actions, MF_STRING, 401, "Display frequency");
    EXPECT_TRUE(OpenMenuBarPopupForTest(frame, 0, &shown));
    // Separators appear as "-" in the shown list.
    EXPECT_EQ(shown, (std::vector<std::string>{"Machine information", "-", "Machines utilization"}));
    EXPECT_TRUE(OpenMenuBarPopupForTest(frame, 1, &shown));
    EXPECT_EQ(shown, (std::vector<std::string>{"Display frequency"}));

    // Emptied again and filled with another department's items.
    while (GetMenuItemCount(info) > 0)
        DeleteMenu(info, 0, MF_BYPOSITION);
    // Opened again while empty, then once more after one item is added. Each opening shows the
    // contents at that moment.
    EXPECT_TRUE(OpenMenuBarPopupForTest(frame, 0, &shown));
    EXPECT_TRUE(shown.empty());
    AppendMenu(info, MF_STRING, 301, "Raw material release");
    EXPECT_TRUE(OpenMenuBarPopupForTest(frame, 0, &shown));
    EXPECT_EQ(shown, (std::vector<std::string>{"Raw material release"}));
    EXPECT_EQ(ModalDepth(), 0) << "every popup closed";
    DestroyWindow(frame);
}

// Items changed after their popup was made show what the menu holds now,
// and choosing one sends the command it holds now: a text changed under
// the same command, a command changed under the same text, a check mark.
TEST_F(MenuTest, ChangedItemsShowAndSendWhatTheyHoldNow)
{
    HWND frame = CreateWindowEx(0, "MenuTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, 0,
                                0, 0, nullptr);
    HMENU bar = CreateMenu();
    HMENU info = CreatePopupMenu();
    AppendMenu(info, MF_STRING, 301, "Machine information");
    AppendMenu(info, MF_SEPARATOR, 0, nullptr);
    AppendMenu(info, MF_STRING, 302, "Machines utilization");
    AppendMenu(bar, MF_POPUP, info, "&Information");
    ASSERT_TRUE(SetMenu(frame, bar));
    PumpEvents();
    std::vector<std::string> shown;
    ASSERT_TRUE(OpenMenuBarPopupForTest(frame, 0, &shown));

    // By command: the same id 301 gets new text.
    ModifyMenu(info, 301, MF_BYCOMMAND | MF_STRING, 301, "Raw material release");
    // By position: position 2 is the item after the separator. It keeps its text and takes id 305.
    ModifyMenu(info, 2, MF_BYPOSITION | MF_STRING, 305, "Machines utilization");
    CheckMenuItem(info, 305, MF_BYCOMMAND | MF_CHECKED);
    // The bar item's text changes while it still points at info, so position 0 still opens that
    // popup.
    ModifyMenu(bar, 0, MF_BYPOSITION | MF_POPUP, static_cast<UINT_PTR>(info), "&Reports");
    EXPECT_TRUE(OpenMenuBarPopupForTest(frame, 0, &shown));
    EXPECT_EQ(shown, (std::vector<std::string>{"Raw material release", "-", "Machines utilization"}));

    const struct {
        int downs;
        UINT sent;
    } cases[] = {{1, 301}, {2, 305}};
    for (const auto& c : cases) {
        g_seen.commands.clear();
        ASSERT_TRUE(PostMenuBarClickForTest(frame, 0));
        for (int i = 0; i < c.downs; ++i)
            PostPopupKeyForTest(VK_DOWN, 40 + 20 * i);
        PostPopupKeyForTest(VK_RETURN, 40 + 20 * c.downs);
        // Polls up to 50 times, pumping for 10 ms each, until the command arrives.
        for (int i = 0; i < 50 && g_seen.commands.empty(); ++i)
            PumpEvents(10);
        EXPECT_EQ(g_seen.commands, (std::vector<UINT>{c.sent})) << c.downs << " down";
    }
    EXPECT_EQ(ModalDepth(), 0);
    DestroyWindow(frame);
}

} // namespace

namespace {

// A run goes on in idle time. A bar popup opened with a click and closed
// with Esc holds it while it is up; once it is gone the next idle call comes
// at once, every time, with nothing else arriving to wake the loop.
TEST_F(MenuTest, IdleWorkGoesOnOnceABarPopupClosesWithEsc)
{
    HWND frame = CreateWindowEx(0, "MenuTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, 0,
                                0, 0, nullptr);
    HMENU bar = CreateMenu();
    HMENU info = CreatePopupMenu();
    AppendMenu(info, MF_STRING, 301, "Machine information");
    AppendMenu(bar, MF_POPUP, info, "&Information");
    ASSERT_TRUE(SetMenu(frame, bar));
    PumpEvents();

    constexpr int kRounds = 20;
    constexpr DWORD kOpenMs = 20; // the popup stays up this long
    constexpr DWORD kLateMs = 50; // the run must be going again within this
    // calls counts idle calls, rounds counts popup openings, and calledInPopup counts idle calls
    // made while a popup was up.
    int calls = 0, rounds = 0, calledInPopup = 0;
    DWORD last = GetTickCount(), worstGap = 0;
    SetIdleHandler([&](LONG) -> BOOL {
        const DWORD now = GetTickCount();
        // The test expects this to stay 0: no idle call may come while the popup holds the loop.
        if (ModalDepth() > 0)
            ++calledInPopup;
        // The gap spanning an opening: the popup's time, then the idle call.
        if (calls > 0 && calls % 10 == 1)
            worstGap = std::max(worstGap, now - last);
        last = now;
        if (++calls % 10 == 0) {
            // rounds counts openings. When it reaches kRounds the handler quits instead of
            // opening, so a finished run leaves it at kRounds + 1.
            if (rounds++ == kRounds) {
                PostQuitMessage(0);
                // FALSE asks for no further idle calls while the quit is handled.
                return FALSE;
            }
            EXPECT_TRUE(PostMenuBarClickForTest(frame, 0));
            // Esc is timed to arrive kOpenMs later, so each popup stays up for about that long.
            PostPopupKeyForTest(VK_ESCAPE, static_cast<int>(kOpenMs));
        }
        // TRUE keeps the idle calls coming at once, with no message needed to wake the loop.
        return TRUE;
    });
    // A stalled run would otherwise keep the test waiting for good.
    const UINT_PTR bound = SetTimer(0, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); });
    // Returns after PostQuitMessage from either the handler or the 5-second timer.
    RunMessageLoop();
    // Cleared before the pumping below, so no further idle call opens a popup.
    SetIdleHandler(nullptr);
    KillTimer(0, bound);
    // A popup still opening when the loop ended is closed, and a key still on
    // its way lands while none is open: the next test's popup gets neither.
    for (int i = 0; i < 20 && ModalDepth() > 0; ++i) {
        PostPopupKeyForTest(VK_ESCAPE, 0);
        PumpEvents(10);
    }
    // Three popup-lengths of pumping let any delayed Esc land while no popup is open.
    PumpEvents(static_cast<int>(3 * kOpenMs));
    EXPECT_EQ(rounds, kRounds + 1) << "the run stalled after a popup closed";
    // Each measured gap may hold one popup's kOpenMs plus at most kLateMs of delay.
    EXPECT_LT(worstGap, kOpenMs + kLateMs);
    EXPECT_EQ(calledInPopup, 0);
    EXPECT_EQ(ModalDepth(), 0);
    DestroyWindow(frame);
}

} // namespace
