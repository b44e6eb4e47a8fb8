// The standard controls driven by their messages: what they answer, which
// changes notify, and the class rules (dialog codes, combo height, edits).
#include "plat/commctl.h"
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/loop.h"
#include "plat/testing.h"
#include "plat/testing_controls.h"
#include "plat/trace.h"
#include "plat/window.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace plat;

// Drives the standard controls through their messages and simulated input, and checks their
// answers, notifications and pixels. parent_proc records every WM_COMMAND as (id, code) in g_cmds
// and every scroll message in g_scrolls. The fixture clears both and makes a fresh parent before
// each test, so a test's expectations cover only what it did itself. Later groups add a subclassed
// button and a parent that hands out control colours. The tree and static tests compare pixels
// read back with GetShownPixel.
std::vector<std::pair<int, int>> g_cmds; // (id, code)
// Holds the message and its wParam, whose low word is the scroll code and high word the position,
// as the SB_CTL test checks.
std::vector<std::pair<UINT, WPARAM>> g_scrolls;

// Recorded messages answer 0 and stop there. Everything else goes to DefWindowProc so the parent
// still behaves as a normal window.
LRESULT parent_proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_COMMAND) {
        g_cmds.emplace_back(LOWORD(w), HIWORD(w));
        return 0;
    }
    if (m == WM_HSCROLL || m == WM_VSCROLL) {
        g_scrolls.emplace_back(m, w);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

class ControlsTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the parent class is registered only once. InitGui and
    // InitControls come first so the control classes exist before any test makes one.
    static void SetUpTestSuite()
    {
        InitGui();
        InitControls();
        WNDCLASS wc;
        wc.lpfnWndProc = parent_proc;
        wc.lpszClassName = "ControlsTestParent";
        // A system colour index plus one stands for that colour's brush.
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
        RegisterClass(&wc);
    }
    void SetUp() override
    {
        // Cleared before CreateWindowEx, so anything the parent's creation might send is not
        // confused with a previous test's records.
        g_cmds.clear();
        g_scrolls.clear();
        parent = CreateWindowEx(0, "ControlsTestParent", "Parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
    }
    void TearDown() override { ResetWindowsForTest(); }
    // Every control sits at (10,10) in the parent, 120x24 unless given. The id travels in the
    // HMENU slot, as child windows take their id there, and every notification in g_cmds carries
    // it.
    HWND make(const char* cls, DWORD style, int id, const char* text = "", int w = 120, int h = 24)
    {
        return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent, static_cast<HMENU>(id), 0, nullptr);
    }
    HWND parent = 0;
};

TEST_F(ControlsTest, ClassNamesAndDialogCodes)
{
    struct Case {
        const char* cls;
        DWORD style;
        LRESULT code;
    };
    // WM_GETDLGCODE answers by class and style. Push buttons report default or not, and a
    // multi-line edit alone adds DLGC_WANTALLKEYS, so it also takes keys such as Enter.
    const Case cases[] = {
        {"BUTTON", BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {"BUTTON", BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {"BUTTON", BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {"BUTTON", BS_AUTOCHECKBOX, DLGC_BUTTON},
        {"EDIT", 0, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
        {"EDIT", ES_MULTILINE, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS},
        {"STATIC", SS_LEFT, DLGC_STATIC},
        {"LISTBOX", 0, DLGC_WANTARROWS | DLGC_WANTCHARS},
        {"COMBOBOX", CBS_DROPDOWNLIST, DLGC_WANTARROWS | DLGC_WANTCHARS},
        {"SCROLLBAR", SBS_HORZ, DLGC_WANTARROWS},
    };
    // Ids count up from 100 so each control in the table has its own.
    int id = 100;
    for (const Case& c : cases) {
        HWND h = make(c.cls, c.style, id++);
        ASSERT_NE(h, 0u) << c.cls;
        char name[32];
        // The class name comes back in the same capitals it was created with.
        GetClassName(h, name, sizeof name);
        EXPECT_STREQ(name, c.cls);
        EXPECT_EQ(SendMessage(h, WM_GETDLGCODE, 0, 0), c.code) << c.cls << " " << c.style;
    }
}

TEST_F(ControlsTest, NonAutoCheckBoxDoesNotToggleItselfButNotifies)
{
    HWND plain = make("BUTTON", BS_CHECKBOX, 10, "Plain");
    HWND autoBox = make("BUTTON", BS_AUTOCHECKBOX, 11, "Auto");
    SendMessage(plain, BM_CLICK, 0, 0);
    SendMessage(autoBox, BM_CLICK, 0, 0);
    // BS_CHECKBOX leaves its state to the program, while BS_AUTOCHECKBOX toggles, yet both send
    // BN_CLICKED in click order.
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(autoBox, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(g_cmds, (std::vector<std::pair<int, int>>{{10, BN_CLICKED}, {11, BN_CLICKED}}));
    SendMessage(plain, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(g_cmds.size(), 2u) << "BM_SETCHECK is silent";
    // A disabled button ignores BM_CLICK.
    EnableWindow(autoBox, FALSE);
    SendMessage(autoBox, BM_CLICK, 0, 0);
    EXPECT_EQ(g_cmds.size(), 2u);
}

TEST_F(ControlsTest, AutoRadiosClearTheirGroupOnlyAndSetCheckZeroClears)
{
    // WS_GROUP on a and again on c splits the buttons into runs {a, b} and {c}. None is
    // WS_VISIBLE, and BM_CLICK works on them all the same.
    HWND a = CreateWindowEx(0, "BUTTON", "A", WS_CHILD | WS_GROUP | BS_AUTORADIOBUTTON, 0, 0, 50, 20, parent, static_cast<HMENU>(1), 0, nullptr);
    HWND b = CreateWindowEx(0, "BUTTON", "B", WS_CHILD | BS_AUTORADIOBUTTON, 0, 20, 50, 20, parent, static_cast<HMENU>(2), 0, nullptr);
    HWND c = CreateWindowEx(0, "BUTTON", "C", WS_CHILD | WS_GROUP | BS_AUTORADIOBUTTON, 0, 40, 50, 20, parent, static_cast<HMENU>(3), 0, nullptr);
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);
    // Clicking b clears a, in its own run, but not c.
    SendMessage(b, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED) << "another WS_GROUP run is untouched";
    SendMessage(b, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "none checked is allowed";
}

TEST_F(ControlsTest, EditTextLimitsSelectionAndMultiLineLines)
{
    HWND e = make("EDIT", ES_AUTOHSCROLL, 20, "start");
    // Checked before any typing: setting the text at creation sends no EN_ notification.
    EXPECT_TRUE(g_cmds.empty()) << "creation text does not notify";
    SendMessage(e, EM_LIMITTEXT, 4, 0);
    SetFocus(e);
    // Start 0 and end -1 select all five characters, so the first key replaces them.
    SendMessage(e, EM_SETSEL, 0, -1);
    SimulateKeyDown(e, 'X', "x");
    char buf[32];
    GetWindowText(e, buf, sizeof buf);
    EXPECT_STREQ(buf, "x") << "typing replaces the selection";
    // With the limit at 4, "x" plus 1, 2 and 3 fill it, and the key "4" is refused.
    for (const char* k : {"1", "2", "3", "4"})
        SimulateKeyDown(e, static_cast<UINT>(k[0]), k);
    GetWindowText(e, buf, sizeof buf);
    EXPECT_STREQ(buf, "x123") << "the limit stops typing";
    EXPECT_EQ(GetWindowTextLength(e), 4);

    HWND m = make("EDIT", ES_MULTILINE | ES_READONLY | WS_VSCROLL, 21, "", 200, 80);
    // Two CR LF pairs make three lines, and the non-ASCII bytes must survive unchanged.
    SetWindowText(m, "line one\r\nline two\r\n\xE9t\xE9");
    EXPECT_EQ(SendMessage(m, EM_GETLINECOUNT, 0, 0), 3);
    GetWindowText(m, buf, sizeof buf);
    EXPECT_STREQ(buf, "line one\r\nline two\r\n\xE9t\xE9") << "CR LF lines and 1252 bytes come back as set";
    // 70000 characters exceed EDIT_MULTILINE_MAX, so the text is cut to that many.
    std::string big(70000, 'a');
    SetWindowText(m, big.c_str());
    EXPECT_EQ(GetWindowTextLength(m), EDIT_MULTILINE_MAX);
}

TEST_F(ControlsTest, ListBoxKeepsTextsSortedAndAnswersErrors)
{
    // LBS_SORT orders the strings, and LBS_USETABSTOPS allows the LB_SETTABSTOPS call below.
    HWND lb = make("LISTBOX", LBS_NOTIFY | LBS_SORT | WS_VSCROLL | LBS_USETABSTOPS, 30, "", 150, 80);
    for (const char* s : {"pear", "Apple", "fig\t12"})
        SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    char buf[32];
    std::vector<std::string> got;
    for (int i = 0; i < SendMessage(lb, LB_GETCOUNT, 0, 0); ++i) {
        SendMessage(lb, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
        got.push_back(buf);
    }
    // Case is ignored, so "Apple" sorts before "fig\t12" and "pear" though 'A' and 'p' differ in
    // case.
    EXPECT_EQ(got, (std::vector<std::string>{"Apple", "fig\t12", "pear"})) << "sorted ignoring case";
    // Index 1 is "fig\t12", and the tab counts as one character: 6.
    EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 1, 0), 6);
    // With three items, index 3 is out of range and fails with LB_ERR. So does LB_GETCURSEL with
    // no selection, and LB_SETCURSEL to 7.
    EXPECT_EQ(SendMessage(lb, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(buf)), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 7, 0), LB_ERR);
    // A start of -1 searches from the top, and the match ignores case, finding "pear" at 2.
    EXPECT_EQ(SendMessage(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("PEAR")), 2);
    SendMessage(lb, LB_SETITEMDATA, 1, 4711);
    EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 1, 0), 4711);
    int stops[] = {40};
    EXPECT_TRUE(SendMessage(lb, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops)));
    // LB_DELETESTRING answers the count left, 3 - 1 = 2.
    EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 0, 0), 2);
    EXPECT_GT(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 10);
    // LBS_NOTIFY is set, yet none of these message-driven changes told the parent.
    EXPECT_TRUE(g_cmds.empty());
}

// A click selects and a double click opens, but only a list created with
// LBS_NOTIFY tells its parent; a selection set by message never does.
TEST_F(ControlsTest, ListBoxTellsItsParentOfUserClicksOnlyWithNotify)
{
    struct Case {
        DWORD style;
        std::vector<std::pair<int, int>> want;
    };
    const Case cases[] = {
        {LBS_NOTIFY, {{31, LBN_SELCHANGE}, {31, LBN_SELCHANGE}, {31, LBN_DBLCLK}}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        g_cmds.clear();
        HWND lb = make("LISTBOX", c.style, 31, "", 150, 120);
        for (const char* s : {"one", "two", "three", "four"})
            SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // Click points come from the row height: 2h + h/2 is the middle of row 2, and 3h + 1 is
        // just inside the top of row 3.
        const int h = static_cast<int>(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
        ASSERT_GT(h, 0);
        // Setting the selection by message must stay silent even with LBS_NOTIFY.
        SendMessage(lb, LB_SETCURSEL, 0, 0);
        EXPECT_TRUE(g_cmds.empty());
        SimulateMouseDown(lb, Button::Left, 20, 2 * h + h / 2);
        SimulateMouseUp(lb, Button::Left, 20, 2 * h + h / 2);
        EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2) << "the row under the click";
        // Clicking row 3 and then double-clicking it gives one LBN_SELCHANGE for the click and
        // only LBN_DBLCLK for the double click, as the row is already chosen.
        SimulateMouseDown(lb, Button::Left, 20, 3 * h + 1);
        SimulateMouseUp(lb, Button::Left, 20, 3 * h + 1);
        SimulateMouseDoubleClick(lb, Button::Left, 20, 3 * h + 1);
        SimulateMouseUp(lb, Button::Left, 20, 3 * h + 1);
        // Pumped before the checks so any notification delivered through the event loop has
        // arrived.
        PumpEvents();
        EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
        EXPECT_EQ(g_cmds, c.want);
        // Each case makes its list with id 31 and destroys it again, so the next case starts
        // alone.
        DestroyWindow(lb);
    }
}

// The scroll-bar style a dialog gives a combo is its list's: the field
// itself keeps its whole width, with no bar beside it.
TEST_F(ControlsTest, ComboScrollStyleLeavesTheFieldItsWidth)
{
    for (DWORD kind : {DWORD(CBS_DROPDOWNLIST), DWORD(CBS_DROPDOWN)}) {
        // Created 150 high with WS_VSCROLL, as a dialog template would give it.
        HWND cb = make("COMBOBOX", kind | WS_VSCROLL, 41, "", 120, 150);
        RECT window, client;
        GetWindowRect(cb, &window);
        GetClientRect(cb, &client);
        // Equal client and window widths show that no scroll bar takes room from the field.
        EXPECT_EQ(client.right - client.left, window.right - window.left) << kind;
        EXPECT_EQ(GetWindowLong(cb, GWL_STYLE) & WS_VSCROLL, 0) << kind;
        DestroyWindow(cb);
    }
}

TEST_F(ControlsTest, ComboWindowIsEditHighAndDropDownNotifies)
{
    HWND cb = make("COMBOBOX", CBS_DROPDOWNLIST, 40, "", 120, 150);
    RECT r;
    GetWindowRect(cb, &r);
    // Given 150, the window keeps only the field's height, between 15 and 40.
    EXPECT_LT(r.bottom - r.top, 40) << "the creation height includes the list";
    EXPECT_GT(r.bottom - r.top, 15);
    for (const char* s : {"Day", "Week", "Month"})
        SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), CB_ERR) << "nothing selected at first";
    // CB_SETCURSEL answers the new index. CB_GETLBTEXT answers the length, 4 for "Week". The
    // window text follows the selection.
    EXPECT_EQ(SendMessage(cb, CB_SETCURSEL, 2, 0), 2);
    char buf[16];
    EXPECT_EQ(SendMessage(cb, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buf)), 4);
    EXPECT_STREQ(buf, "Week");
    GetWindowText(cb, buf, sizeof buf);
    EXPECT_STREQ(buf, "Month");
    EXPECT_TRUE(g_cmds.empty());
    // Only the first record is checked, since closing the list may add notifications of its own.
    SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessage(cb, CB_SHOWDROPDOWN, FALSE, 0);
    ASSERT_FALSE(g_cmds.empty());
    EXPECT_EQ(g_cmds.front(), (std::pair<int, int>{40, CBN_DROPDOWN}));
    // A user's choice by keyboard notifies.
    g_cmds.clear();
    SetFocus(cb);
    // VK_UP from "Month" at 2 chooses 1, and being a user's choice, it sends exactly one
    // CBN_SELCHANGE.
    SimulateKeyDown(cb, VK_UP);
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(g_cmds, (std::vector<std::pair<int, int>>{{40, CBN_SELCHANGE}}));
}

TEST_F(ControlsTest, ScrollBarReportsAndLeavesTheThumbToTheProgram)
{
    HWND sb = make("SCROLLBAR", SBS_HORZ, 50, "", 200, 16);
    // wParam and lParam give the range 0 to 10.
    SendMessage(sb, SBM_SETRANGE, 0, 10);
    // SBM_SETPOS answers the previous position: 0 at first, then 4.
    EXPECT_EQ(SendMessage(sb, SBM_SETPOS, 4, TRUE), 0);
    EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 4);
    EXPECT_EQ(SendMessage(sb, SBM_SETPOS, 40, TRUE), 4);
    EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 10) << "clamped to the range";
    EXPECT_TRUE(g_scrolls.empty()) << "setting the position is silent";
    // A click on the left arrow.
    SendMessage(sb, SBM_SETPOS, 5, TRUE);
    // x = 3 on a 200-wide horizontal bar lies in its left arrow.
    SimulateMouseDown(sb, Button::Left, 3, 8);
    SimulateMouseUp(sb, Button::Left, 3, 8);
    ASSERT_FALSE(g_scrolls.empty());
    EXPECT_EQ(g_scrolls.front().first, WM_HSCROLL);
    EXPECT_EQ(LOWORD(g_scrolls.front().second), SB_LINEUP);
    // The bar only reports SB_LINEUP; the position stays 5 until the program sets it.
    EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 5) << "the program moves the thumb";
}

// SB_CTL names the control itself: the window scroll-bar calls set its range and
// thumb, and leave the bars of the window it sits in alone.
TEST_F(ControlsTest, ScrollBarControlIsSetThroughTheWindowScrollBarCalls)
{
    HWND sb = make("SCROLLBAR", SBS_HORZ, 51, "", 200, 16);
    // With SB_CTL, SetScrollRange and SetScrollPos act on the control itself, the same state
    // SBM_GETRANGE and SBM_GETPOS read.
    EXPECT_TRUE(SetScrollRange(sb, SB_CTL, 2, 30, TRUE));
    int lo = -1, hi = -1;
    SendMessage(sb, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(2, 30));
    EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 2) << "the thumb moved into the new range";
    // SetScrollPos answers the old position, so 2, then 17 when 99 is clamped to 30.
    EXPECT_EQ(SetScrollPos(sb, SB_CTL, 17, TRUE), 2);
    EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 17);
    EXPECT_EQ(SetScrollPos(sb, SB_CTL, 99, TRUE), 17);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 30) << "clamped to the control's range";
    lo = hi = -1;
    EXPECT_TRUE(GetScrollRange(sb, SB_CTL, &lo, &hi));
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(2, 30));
    // Both ranges are refused: 10 to 5 has its ends reversed, and 0 to 40000 is refused as well.
    EXPECT_FALSE(SetScrollRange(sb, SB_CTL, 10, 5, TRUE));
    EXPECT_FALSE(SetScrollRange(sb, SB_CTL, 0, 40000, TRUE));
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 30) << "a refused range changes nothing";
    // The control's own bar and window bars are apart.
    EXPECT_EQ(GetScrollPos(sb, SB_HORZ), 0);
    EXPECT_EQ(GetScrollPos(parent, SB_HORZ), 0);
    EXPECT_EQ(GetWindowLong(sb, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
    // The arrow's click reports the position the program set.
    SetScrollPos(sb, SB_CTL, 9, TRUE);
    SimulateMouseDown(sb, Button::Left, 3, 8);
    SimulateMouseUp(sb, Button::Left, 3, 8);
    ASSERT_FALSE(g_scrolls.empty());
    // The high word of wParam carries the position the program set, 9, alongside SB_LINEUP.
    EXPECT_EQ(g_scrolls.front(), (std::pair<UINT, WPARAM>{WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 9)}));
}

TEST_F(ControlsTest, TooltipFollowsItsTool)
{
    HWND button = make("BUTTON", BS_PUSHBUTTON, 60, "Run");
    // Called before creating the tooltip so its class is available.
    InitCommonControls();
    HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, parent, 0, 0, nullptr);
    ASSERT_NE(tip, 0u);
    TOOLINFO ti;
    // TTF_IDISHWND makes uId the tool's own window handle, so hwnd plus uId name the tool in
    // TTM_UPDATETIPTEXT and TTM_DELTOOL as well.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = parent;
    ti.uId = button;
    ti.lpszText = "Start the clock";
    EXPECT_TRUE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    char buf[256];
    // TTM_GETTIPTEXT_PLAT takes the tool's id in wParam and fills the buffer.
    SendMessage(tip, TTM_GETTIPTEXT_PLAT, button, reinterpret_cast<LPARAM>(buf));
    EXPECT_STREQ(buf, "Start the clock");
    ti.lpszText = "Stop the clock";
    SendMessage(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessage(tip, TTM_GETTIPTEXT_PLAT, button, reinterpret_cast<LPARAM>(buf));
    EXPECT_STREQ(buf, "Stop the clock");
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    SendMessage(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    DestroyWindow(tip);
}

} // namespace

namespace {

// Holds the button's own procedure, which button_sub forwards to; it must be set before any
// message reaches button_sub.
WNDPROC g_btnOld = nullptr;
bool g_swallow = false;
std::vector<UINT> g_btnMouse;
// Records left-button presses and releases even when it swallows them. While g_swallow is set it
// answers 0 without calling the button's procedure; every other message passes through
// CallWindowProc.
LRESULT button_sub(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP) {
        g_btnMouse.push_back(m);
        if (g_swallow)
            return 0;
    }
    return CallWindowProc(g_btnOld, h, m, w, l);
}

TEST_F(ControlsTest, MouseReachesAControlThroughItsProcedures)
{
    HWND b = make("BUTTON", BS_PUSHBUTTON, 70, "Press", 80, 24);
    // SetWindowLongPtr answers the previous procedure, stored at once so forwarding works from the
    // first message.
    g_btnOld = reinterpret_cast<WNDPROC>(SetWindowLongPtr(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(button_sub)));
    g_btnMouse.clear();
    g_swallow = false;
    SimulateMouseDown(b, Button::Left, 10, 10);
    SimulateMouseUp(b, Button::Left, 10, 10);
    EXPECT_EQ(g_btnMouse, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(g_cmds, (std::vector<std::pair<int, int>>{{70, BN_CLICKED}}));
    // A subclass that keeps the press keeps the click from happening.
    g_cmds.clear();
    // Swallowing both press and release means the button never sees either, so no BN_CLICKED
    // reaches the parent.
    g_swallow = true;
    SimulateMouseDown(b, Button::Left, 10, 10);
    SimulateMouseUp(b, Button::Left, 10, 10);
    EXPECT_TRUE(g_cmds.empty());
    // Globals outlive the test, so the flag is cleared for any later use of button_sub.
    g_swallow = false;
}

} // namespace

namespace {

using namespace plat;

// Hands its controls black text on the button face, as dialogs do.
LRESULT coloured_proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // For these messages wParam is the control's HDC. The brush returned paints the background,
    // and the text colour set on that DC is black.
    if (m == WM_CTLCOLORBTN || m == WM_CTLCOLORSTATIC) {
        SetTextColor(static_cast<HDC>(w), RGB(0, 0, 0));
        return static_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    // Handing the rest to parent_proc keeps WM_COMMAND recorded in g_cmds for this class too.
    return parent_proc(h, m, w, l);
}

// A modal loop disables the owner, not the windows it owns: the controls of
// an owned popup still take the mouse and paint as enabled.
TEST_F(ControlsTest, DisabledOwnerLeavesItsOwnedWindowsWorking)
{
    WNDCLASS wc;
    wc.lpfnWndProc = coloured_proc;
    wc.lpszClassName = "ControlsTestColoured";
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClass(&wc);
    // A WS_POPUP window made with parent as its parent is owned by it, not a child of it.
    const HWND popup = CreateWindowEx(0, "ControlsTestColoured", "Owned", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40,
                                      200, 100, parent, 0, 0, nullptr);
    const HWND button = CreateWindowEx(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, popup,
                                       static_cast<HMENU>(7), 0, nullptr);
    const HWND off = CreateWindowEx(0, "BUTTON", "Off", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, 100, 10,
                                    80, 24, popup, static_cast<HMENU>(8), 0, nullptr);
    // Disabling the owner is the state a modal loop leaves it in.
    EnableWindow(parent, FALSE);
    // An owned window made while the owner is disabled works as well.
    const HWND later = CreateWindowEx(0, "ControlsTestParent", "Later", WS_POPUP | WS_VISIBLE, 60, 160, 200, 60,
                                      parent, 0, 0, nullptr);
    const HWND button2 = CreateWindowEx(0, "BUTTON", "Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, later,
                                        static_cast<HMENU>(9), 0, nullptr);
    PumpEvents();
    for (HWND b : {button, off, button2}) {
        SimulateMouseDown(b, Button::Left, 20, 12);
        SimulateMouseUp(b, Button::Left, 20, 12);
    }
    PumpEvents();
    // Only BN_CLICKED records count, since clicking may send other codes as well.
    std::vector<int> clicked;
    for (auto [id, code] : g_cmds)
        if (code == BN_CLICKED)
            clicked.push_back(id);
    EXPECT_EQ(clicked, (std::vector<int>{7, 9})) << "the disabled button stays off; the others click";

    // Text is drawn dark while enabled and grey while disabled, whatever
    // colour the parent hands out for enabled text.
    const HWND label = CreateWindowEx(0, "STATIC", "WWWW", WS_CHILD | WS_VISIBLE, 10, 50, 80, 20, popup, static_cast<HMENU>(10),
                                      0, nullptr);
    const HWND greyed = CreateWindowEx(0, "STATIC", "WWWW", WS_CHILD | WS_VISIBLE | WS_DISABLED, 100, 50, 80, 20, popup,
                                       static_cast<HMENU>(11), 0, nullptr);
    UpdateWindow(popup);
    PumpEvents();
    // darkest answers the smallest R+G+B over the rectangle, skipping CLR_INVALID, and 3*255 when
    // nothing counts. Below 3*0x40 means some pixel averages under 0x40 per channel; above 3*0x60
    // means every pixel is lighter than that.
    auto darkest = [](HWND h, int x0 = 0, int y0 = 0, int x1 = 80, int y1 = 20) {
        int best = 3 * 255;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const COLORREF c = GetShownPixel(h, x, y);
                if (c != CLR_INVALID)
                    best = std::min(best, int(GetRValue(c)) + GetGValue(c) + GetBValue(c));
            }
        return best;
    };
    EXPECT_LT(darkest(label), 3 * 0x40) << "enabled text under a disabled owner looks enabled";
    EXPECT_GT(darkest(greyed), 3 * 0x60) << "disabled text is grey";
    // Inside the buttons' borders only their captions are drawn.
    EXPECT_LT(darkest(button, 8, 5, 72, 19), 3 * 0x40);
    EXPECT_GT(darkest(off, 8, 5, 72, 19), 3 * 0x60) << "a disabled button's caption is grey";

    // Enabling the owner again leaves a disabled control disabled.
    EnableWindow(parent, TRUE);
    g_cmds.clear();
    SimulateMouseDown(off, Button::Left, 20, 12);
    SimulateMouseUp(off, Button::Left, 20, 12);
    PumpEvents();
    EXPECT_TRUE(g_cmds.empty());
    EXPECT_FALSE(IsWindowEnabled(off));
}

} // namespace

// A tree narrower than an item's text shows the text as far as it reaches and
// scrolls for the rest, as a wide one shows it: nothing is cut short with
// an ellipsis.
TEST_F(ControlsTest, ANarrowTreeShowsItsTextsUncut)
{
    // Each tree gets id 50 + y, 50 and 150, and the same single item as the other.
    auto tree_of = [&](int width, int y) {
        HWND t = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | TVS_HASLINES, 0, y, width, 60, parent,
                                static_cast<HMENU>(50 + y), 0, nullptr);
        TVINSERTSTRUCT ins{};
        ins.hParent = TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT;
        char text[] = "Marketing-production link policy";
        ins.item.pszText = text;
        TreeView_InsertItem(t, &ins);
        return t;
    };
    const HWND wide = tree_of(380, 0), narrow = tree_of(90, 100);
    PumpEvents(50);
    int differ = 0, inked = 0;
    // Only the first 88 columns, inside the narrow tree's 90, are compared. inked counts pixels
    // differing from column 379 of the wide tree, taken as its background, so an empty drawing
    // cannot pass.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 88; ++x) {
            const COLORREF a = GetShownPixel(wide, x, y), b = GetShownPixel(narrow, x, y);
            ASSERT_NE(a, CLR_INVALID);
            differ += a != b;
            inked += a != GetShownPixel(wide, 379, y);
        }
    EXPECT_GT(inked, 20) << "the text is drawn";
    // Every pixel equal means the narrow tree draws the same glyphs and no ellipsis.
    EXPECT_EQ(differ, 0);
}

// A tree view shows that it has the keyboard: with no item chosen yet, and
// on its chosen (highlighted) item alike, pixels that read at 3:1 against
// what was there come when it takes the keyboard.
TEST_F(ControlsTest, ATreeShowsItHasTheKeyboard)
{
    const HWND t = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASLINES, 10, 10,
                                  200, 80, parent, static_cast<HMENU>(60), 0, nullptr);
    const HWND other = make(WC_BUTTON, WS_TABSTOP | BS_PUSHBUTTON, 61, "Other");
    SetWindowPos(other, 0, 10, 120, 80, 24, SWP_NOZORDER);
    HTREEITEM first = 0;
    for (const char* text : {"Marketing", "Production"}) {
        TVINSERTSTRUCT ins{};
        ins.hParent = TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT;
        // pszText takes a non-const char*, so the text is first copied into a std::string whose
        // buffer is passed.
        std::string t_ = text;
        ins.item.pszText = t_.data();
        const HTREEITEM h = TreeView_InsertItem(t, &ins);
        if (first == 0)
            first = h;
    }
    // Converts each colour to relative luminance with the sRGB curve and counts pixels that
    // changed with a contrast ratio (L1+0.05)/(L2+0.05) of at least 3. Equal pixels never count.
    const auto readable = [](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
        const auto lum = [](COLORREF c) {
            const auto ch = [](int v) {
                const double s = v / 255.0;
                return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * ch(GetRValue(c)) + 0.7152 * ch(GetGValue(c)) + 0.0722 * ch(GetBValue(c));
        };
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const double x = lum(a[i]), y = lum(b[i]);
            n += a[i] != b[i] && (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05) >= 3.0;
        }
        return n;
    };
    // Pumps events first so focus changes have been painted before the window's pixels are read.
    const auto pixels = [&] {
        PumpEvents(10);
        std::vector<COLORREF> px;
        EXPECT_TRUE(GetWindowPixelsForTest(t, nullptr, &px));
        return px;
    };
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "its chosen item" : "no item chosen");
        // The second pass chooses the first item, so the focus mark must show on a highlighted row
        // too.
        if (chosen)
            TreeView_Select(t, first, TVGN_CARET);
        // Focus goes to the other button before the baseline, so the tree starts each pass without
        // the keyboard.
        SetFocus(other);
        const std::vector<COLORREF> before = pixels();
        SetFocus(t);
        // At least 12 readable changed pixels are required between the unfocused and focused
        // pictures.
        EXPECT_GE(readable(before, pixels()), 12);
    }
}

// A left, centred or right static writes on as many lines as its text needs:
// it breaks at CR LF and wraps at its width. A simple one stays on one line.
TEST_F(ControlsTest, StaticTextBreaksAtLineEndsAndWrapsAtItsWidth)
{
    struct Case {
        const char* what;
        DWORD style;
        const char* text;
        int fewest, most;
    };
    // Wrapped lines depend on the font's widths: two or three here.
    const char* const wide = "a text a good deal wider than this control";
    const Case cases[] = {
        {"two lines", SS_LEFT, "First line\r\nSecond line", 2, 2},
        {"wrapped", SS_LEFT, wide, 2, 3},
        {"centred, wrapped", SS_CENTER, wide, 2, 3},
        {"no word wrap", SS_LEFTNOWORDWRAP, "First line\r\nSecond line", 2, 2},
        {"no word wrap, long", SS_LEFTNOWORDWRAP, wide, 1, 1},
        {"simple", SS_SIMPLE, wide, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND label = make("STATIC", c.style, 70, c.text, 140, 60);
        PumpEvents(30);
        // Rows with ink, grouped into the text lines they make.
        const COLORREF paper = GetShownPixel(label, 139, 59);
        int lines = 0;
        bool in_line = false;
        for (int y = 0; y < 60; ++y) {
            bool ink = false;
            for (int x = 0; x < 140 && !ink; ++x)
                ink = GetShownPixel(label, x, y) != paper;
            // A line is counted where an inked row follows a blank one, so a line of several rows
            // counts once.
            lines += ink && !in_line;
            in_line = ink;
        }
        EXPECT_GE(lines, c.fewest);
        EXPECT_LE(lines, c.most);
        // Each case reuses id 70, so the label is destroyed before the next one is made.
        DestroyWindow(label);
    }
}
