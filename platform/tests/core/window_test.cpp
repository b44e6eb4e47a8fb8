// Creation, destruction, handles, text, relations and geometry of windows.
#include "core_fixture.h"
#include <cstring>

using namespace coretest;
using P = std::pair<HWND, UINT>;

namespace {

class Window : public CoreTest {};

// Watching the class rather than handles is needed because p and c do not exist until after the
// tracer starts, so both windows are recorded from their first message.
TEST_F(Window, CreationSendsCreateSizeMoveShowInOrder)
{
    MessageTracer t;
    ignore_noise(t);
    t.WatchClass(kClass);
    const HWND p = top(10, 20, 200, 100);
    ASSERT_NE(p, 0u);
    const HWND c = child(p, 5, 5, 6, 50, 40, WS_VISIBLE | WS_BORDER);
    ASSERT_NE(c, 0u);
    // The WM_CREATE lParam is a pointer the test cannot predict, so it is copied from the recorded
    // entries themselves; indexes 0 and 4 are where the two WM_CREATE entries fall in the expected
    // order.
    const std::vector<TraceEntry> want = {
        {p, WM_CREATE, 0, t.entries()[0].lParam},
        {p, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100)},
        {p, WM_MOVE, 0, MAKELPARAM(10, 20)},
        {p, WM_SHOWWINDOW, TRUE, 0},
        {c, WM_CREATE, 0, t.entries()[4].lParam},
        // A 1-pixel border: the client is 48 x 38 and starts at (6, 7).
        {c, WM_SIZE, SIZE_RESTORED, MAKELPARAM(48, 38)},
        {c, WM_MOVE, 0, MAKELPARAM(6, 7)},
        {c, WM_SHOWWINDOW, TRUE, 0},
    };
    // Comparing the whole vector pins the order: each window gets create, size, move, show in
    // turn, and the parent's four finish before the child's create.
    EXPECT_EQ(t.entries(), want);

    // Then, from the loop, both paint: parent first, each erasing inside
    // its BeginPaint.
    t.clear();
    // Painting is not part of creation; it only arrives once the loop runs.
    PumpEvents(20);
    EXPECT_EQ(pairs(t), (std::vector<P>{{p, WM_PAINT}, {p, WM_ERASEBKGND}, {c, WM_PAINT}, {c, WM_ERASEBKGND}}));
}

TEST_F(Window, CreateStructCarriesTheCreationArguments)
{
    // The struct is copied inside the handler because the lParam pointer is only read during the
    // WM_CREATE call.
    CREATESTRUCT seen;
    int param = 0;
    g_handler = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_CREATE)
            seen = *reinterpret_cast<CREATESTRUCT*>(l);
        return std::nullopt;
    };
    // The last argument is the creation parameter, which must come back as the same pointer in
    // lpCreateParams.
    const HWND h = CreateWindowEx(WS_EX_CLIENTEDGE, kClass, "Caption", WS_POPUP | WS_BORDER, 1, 2, 30, 40, 0, 0,
                                  0, &param);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(seen.lpCreateParams, &param);
    EXPECT_EQ(seen.x, 1);
    EXPECT_EQ(seen.y, 2);
    EXPECT_EQ(seen.cx, 30);
    EXPECT_EQ(seen.cy, 40);
    EXPECT_EQ(static_cast<DWORD>(seen.style), WS_POPUP | WS_BORDER);
    EXPECT_EQ(seen.dwExStyle, WS_EX_CLIENTEDGE);
    EXPECT_STREQ(seen.lpszName, "Caption");
    EXPECT_STREQ(seen.lpszClass, kClass);
}

// A procedure answering -1 to WM_CREATE makes creation return 0, yet the window still gets
// WM_DESTROY and WM_NCDESTROY, and the handle it saw is dead afterwards.
TEST_F(Window, CreateAnsweringMinusOneFailsAfterDestroyMessages)
{
    MessageTracer t;
    ignore_noise(t);
    t.WatchClass(kClass);
    HWND seen = 0;
    g_handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CREATE) {
            seen = h;
            return -1;
        }
        return std::nullopt;
    };
    EXPECT_EQ(top(), 0u);
    EXPECT_EQ(t.messages(), (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(seen));
}

TEST_F(Window, CreationFailsForUnknownClassOrMissingParent)
{
    // Three failures: a class name never registered, WS_CHILD with no parent, and WS_CHILD with a
    // parent handle that names no live window.
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u);
    EXPECT_EQ(CreateWindow(kClass, "", WS_CHILD, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u);
    EXPECT_EQ(CreateWindow(kClass, "", WS_CHILD, 0, 0, 10, 10, 0x7777, 0, 0, nullptr), 0u);
}

TEST_F(Window, DestroyGoesOwnedFirstThenTopDownThenBottomUp)
{
    const HWND p = top();
    const HWND a = child(p, 1, 0, 0, 10, 10);
    const HWND a1 = child(a, 2, 0, 0, 5, 5);
    const HWND b = child(p, 3, 20, 0, 10, 10);
    // The popup is created with the child a as parent; the check below expects its owner to be p
    // instead.
    const HWND owned = CreateWindow(kClass, "", WS_POPUP, 0, 0, 10, 10, a, 0, 0, nullptr);
    ASSERT_TRUE(p && a && a1 && b && owned);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), p) << "a popup is owned by the top-level ancestor";

    MessageTracer t;
    ignore_noise(t);
    for (HWND h : {p, a, a1, b, owned})
        t.Watch(h);
    EXPECT_TRUE(DestroyWindow(p));
    // Owned windows go first and completely; then WM_DESTROY runs parent before children in
    // creation order (p, a, a1, b), and WM_NCDESTROY runs children before parents (a1, a, b, then
    // p last).
    EXPECT_EQ(pairs(t), (std::vector<P>{{owned, WM_DESTROY},
                                        {owned, WM_NCDESTROY},
                                        {p, WM_DESTROY},
                                        {a, WM_DESTROY},
                                        {a1, WM_DESTROY},
                                        {b, WM_DESTROY},
                                        {a1, WM_NCDESTROY},
                                        {a, WM_NCDESTROY},
                                        {b, WM_NCDESTROY},
                                        {p, WM_NCDESTROY}}));
    for (HWND h : {p, a, a1, b, owned})
        EXPECT_FALSE(IsWindow(h));
}

TEST_F(Window, DestroyInsideOwnHandlerAndTwiceIsHarmless)
{
    const HWND h = top();
    int destroys = 0;
    // DestroyWindow is called from inside the window's own procedure, and again from its
    // WM_DESTROY; the nested call must fail and WM_DESTROY must arrive only once.
    g_handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER)
            return DestroyWindow(w);
        if (m == WM_DESTROY) {
            ++destroys;
            EXPECT_FALSE(DestroyWindow(w)) << "already on its way";
        }
        return std::nullopt;
    };
    // The WM_USER branch returns the BOOL from DestroyWindow, so SendMessage yields TRUE only if
    // that first destruction succeeded.
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), TRUE);
    EXPECT_EQ(destroys, 1);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(h));
}

TEST_F(Window, MainWindowDestructionPostsQuit)
{
    const HWND h = top();
    // Marking h as the main window makes its destruction post WM_QUIT with exit code 0, which
    // PeekMessage finds on the queue right away.
    SetMainWindow(h);
    DestroyWindow(h);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 0u);
}

// The high word of a handle holds the process tag set by SetProcessTag and the low word a nonzero
// id; IsWindow accepts only handles carrying the current tag.
TEST_F(Window, HandlesCarryTheProcessTag)
{
    const HWND h0 = top();
    EXPECT_EQ(HIWORD(h0), 0) << "the simulator's handles fit 16 bits";
    EXPECT_NE(LOWORD(h0), 0);
    SetProcessTag(3);
    const HWND h3 = top();
    EXPECT_EQ(HIWORD(h3), 3);
    EXPECT_TRUE(IsWindow(h3));
    EXPECT_FALSE(IsWindow(h0)) << "another tag is another process";
    DestroyWindow(h3);
    // Setting the tag back to 0 makes h0 valid again for this test and leaves later tests on the
    // default tag.
    SetProcessTag(0);
    EXPECT_TRUE(IsWindow(h0));
}

TEST_F(Window, FreedHandleStaysDeadAfterNewCreations)
{
    const HWND h = top();
    DestroyWindow(h);
    const HWND next = top();
    EXPECT_NE(next, h);
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(Window, DeadAndUnknownHandlesGiveFailureValues)
{
    const HWND dead = top();
    DestroyWindow(dead);
    // Four handles: one destroyed, zero, and two hand-made values; every call below must return
    // its failure value for each.
    for (HWND h : {dead, HWND(0), HWND(0x0000FFFE), HWND(0x12340001)}) {
        SCOPED_TRACE(h);
        // The buffer is prefilled so the empty-string check proves GetWindowText still writes a
        // terminator when it fails.
        char buf[8] = "xxxxxxx";
        RECT rc{1, 2, 3, 4};
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(SendMessage(h, WM_USER, 1, 2), 0);
        // A post to handle 0 may succeed, so the expression only requires nonzero handles to fail.
        EXPECT_FALSE(PostMessage(h, WM_USER, 1, 2) && h != 0);
        EXPECT_FALSE(DestroyWindow(h));
        EXPECT_FALSE(ShowWindow(h, SW_SHOW));
        EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 0);
        EXPECT_STREQ(buf, "");
        EXPECT_EQ(GetClassName(h, buf, sizeof buf), 0);
        EXPECT_FALSE(GetClientRect(h, &rc));
        EXPECT_EQ(GetParent(h), 0u);
        EXPECT_EQ(GetDlgItem(h, 1), 0u);
        EXPECT_EQ(GetDlgCtrlID(h), 0);
        EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0u);
        EXPECT_EQ(GetWindowLongPtr(h, GWL_STYLE), 0);
        EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, 5), 0);
        EXPECT_FALSE(InvalidateRect(h, nullptr, TRUE));
        const HDC dc = GetDC(h);
        // GetDC(0) returns the screen's DC, so only the zero handle may give a nonzero DC; any DC
        // obtained is released.
        EXPECT_EQ(dc != 0, h == 0) << "GetDC(0) is the screen";
        if (dc)
            ReleaseDC(h, dc);
        EXPECT_EQ(SetCapture(h), 0u);
        EXPECT_EQ(GetWindowObject(h), nullptr);
    }
}

TEST_F(Window, TextIsTruncatedToTheBuffer)
{
    const HWND h = top();
    ASSERT_TRUE(SetWindowText(h, "Hello"));
    struct Case {
        int size;
        int copied;
        const char* text;
    } cases[] = {{64, 5, "Hello"}, {6, 5, "Hello"}, {5, 4, "Hell"}, {1, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buf[64];
        // Filling with 'x' means the string matches only if GetWindowText wrote the terminator
        // where expected.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(GetWindowText(h, buf, c.size), c.copied);
        EXPECT_STREQ(buf, c.text);
    }
    EXPECT_EQ(GetWindowTextLength(h), 5);
    char byte[2] = {'z', 'z'};
    // With size 0 nothing is written, not even a terminator, and 0 is returned.
    EXPECT_EQ(GetWindowText(h, byte, 0), 0);
    EXPECT_EQ(byte[0], 'z') << "a zero-sized buffer is not touched";
}

TEST_F(Window, TextGoesThroughTheProcedure)
{
    // A control class keeps its own text; the layer asks the procedure.
    g_handler = [](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_GETTEXT) {
            // wParam is the buffer size passed by GetWindowText; the returned 3 becomes
            // GetWindowText's result, showing the count comes from the procedure.
            std::strncpy(reinterpret_cast<char*>(l), "own", w);
            return 3;
        }
        return std::nullopt;
    };
    const HWND h = top();
    char buf[16];
    EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "own");
}

TEST_F(Window, RelationsFollowCreationOrder)
{
    const HWND p = top();
    const HWND a = child(p, 7, 0, 0, 10, 10);
    const HWND b = child(p, 8, 0, 0, 10, 10);
    // c reuses id 7, so two live children share it and lookup order decides which is found.
    const HWND c = child(p, 7, 0, 0, 10, 10);
    const HWND a1 = child(a, 9, 0, 0, 5, 5);
    // GetDlgItem searches direct children only, in creation order, so a1's id 9 is not found from
    // p.
    EXPECT_EQ(GetDlgItem(p, 7), a) << "the earliest live child with the id";
    EXPECT_EQ(GetDlgItem(p, 9), 0u) << "only direct children";
    EXPECT_EQ(GetDlgCtrlID(b), 8);
    EXPECT_EQ(GetParent(a1), a);
    EXPECT_EQ(GetWindow(p, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), 0u);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_TRUE(IsChild(p, a1));
    EXPECT_FALSE(IsChild(a, b));

    std::vector<HWND> seen;
    // The walk is depth-first in creation order: a, then a's child a1, then b and c.
    EnumChildWindows(
        p,
        [](HWND h, LPARAM l) -> BOOL {
            // The LPARAM carries the address of the vector, so the captureless callback can append
            // to it.
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, (std::vector<HWND>{a, a1, b, c}));

    DestroyWindow(a);
    // Once a is gone the next live child with id 7 is c.
    EXPECT_EQ(GetDlgItem(p, 7), c);
    char name[8];
    // An 8-byte buffer holds 7 characters plus the terminator, so the class name is cut to 7 and 7
    // is returned.
    EXPECT_EQ(GetClassName(p, name, sizeof name), 7);
    EXPECT_STREQ(name, "CoreTes");
}

TEST_F(Window, FindWindowMatchesTitleAndClassIgnoringCase)
{
    const HWND a = CreateWindow(kClass, "App Tutorial", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
    const HWND b = CreateWindow("PlatWnd", "Other", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
    child(a, 1, 0, 0, 5, 5);
    // Titles and class names match regardless of case; a was created without WS_VISIBLE and is
    // still found.
    EXPECT_EQ(FindWindow(nullptr, "app tutorial"), a) << "hidden windows count";
    EXPECT_EQ(FindWindow("platwnd", nullptr), b);
    // When both class and title are given, both must match the same window.
    EXPECT_EQ(FindWindow("PlatWnd", "App Tutorial"), 0u);
    EXPECT_EQ(FindWindow(nullptr, "App"), 0u) << "the whole title";
}

TEST_F(Window, NonClientPartsShrinkTheClientArea)
{
    const HWND p = top(10, 20, 300, 200);
    struct Case {
        DWORD style, ex;
        RECT client;
        POINT origin; // screen position of client (0, 0)
        const char* why;
    } cases[] = {
        {0, 0, {0, 0, 100, 80}, {15, 25}, "no frame"},
        {WS_BORDER, 0, {0, 0, 98, 78}, {16, 26}, "1-pixel border"},
        {0, WS_EX_CLIENTEDGE, {0, 0, 96, 76}, {17, 27}, "2-pixel sunken edge"},
        {WS_BORDER | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE, {0, 0, 78, 58}, {18, 28}, "all, bars inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const HWND h = child(p, 1, 5, 5, 100, 80, WS_VISIBLE | c.style, c.ex);
        RECT rc;
        ASSERT_TRUE(GetClientRect(h, &rc));
        EXPECT_EQ(rc.right, c.client.right);
        EXPECT_EQ(rc.bottom, c.client.bottom);
        POINT pt{0, 0};
        ClientToScreen(h, &pt);
        EXPECT_EQ(pt.x, c.origin.x);
        EXPECT_EQ(pt.y, c.origin.y);
        // Converting back must land on client x 0, proving the two conversions are inverses.
        ScreenToClient(h, &pt);
        EXPECT_EQ(pt.x, 0);
        RECT wr;
        GetWindowRect(h, &wr);
        // Frames and bars only shrink the client; the window rectangle stays 15 to 115 in every
        // case.
        EXPECT_EQ(wr.left, 15);
        EXPECT_EQ(wr.right, 115);
        // Each case destroys its child so the next one starts from a fresh window with the same
        // id.
        DestroyWindow(h);
    }
}

TEST_F(Window, SetWindowPosReportsOnlyWhatChanged)
{
    const HWND p = top();
    const HWND h = child(p, 1, 5, 5, 40, 30);
    MessageTracer t;
    ignore_noise(t);
    t.Watch(h);
    struct Case {
        int x, y, cx, cy;
        std::vector<UINT> msgs;
        const char* why;
    } cases[] = {
        {5, 5, 40, 30, {}, "nothing changed"},
        {7, 5, 40, 30, {WM_MOVE}, "moved"},
        {7, 5, 41, 30, {WM_SIZE}, "sized"},
        {0, 0, 10, 10, {WM_MOVE, WM_SIZE}, "both, move first"},
    };
    // MoveWindow with no repaint sends only the messages for what changed; when both change,
    // WM_MOVE comes before WM_SIZE.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        t.clear();
        MoveWindow(h, c.x, c.y, c.cx, c.cy, FALSE);
        EXPECT_EQ(t.messages(), c.msgs);
    }
    t.clear();
    // With SWP_NOSIZE the 0 x 0 size is ignored, so only WM_MOVE arrives, its lParam holding the
    // new client origin (50, 60).
    SetWindowPos(h, 0, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_EQ(t.entries().size(), 1u);
    EXPECT_EQ(t.entries()[0], (TraceEntry{h, WM_MOVE, 0, MAKELPARAM(50, 60)}));
}

TEST_F(Window, TopmostIsAnExtendedStyleAndMovesNothing)
{
    const HWND h = top(10, 10, 60, 40);
    MessageTracer t;
    ignore_noise(t);
    t.Watch(h);
    // HWND_TOPMOST only sets WS_EX_TOPMOST and HWND_NOTOPMOST clears it; neither sends the window
    // any message or hides it.
    EXPECT_TRUE(SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_NE(GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_TRUE(IsWindowVisible(h));
    SetWindowPos(h, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_TRUE(t.entries().empty());
}

TEST_F(Window, MaximizedFillsTheDesktop)
{
    const HWND h = top(10, 10, 100, 80, WS_OVERLAPPED);
    MessageTracer t;
    ignore_noise(t);
    t.Watch(h);
    // h starts hidden, so maximizing first shows it, then moves it to (0, 0) and sizes its client
    // to the whole desktop, which leaves no room for a frame.
    ShowWindow(h, SW_SHOWMAXIMIZED);
    const SIZE d = DesktopSize();
    RECT rc;
    GetClientRect(h, &rc);
    EXPECT_EQ(rc.right, d.cx);
    EXPECT_EQ(rc.bottom, d.cy);
    EXPECT_EQ(t.entries(), (std::vector<TraceEntry>{{h, WM_SHOWWINDOW, TRUE, 0},
                                                    {h, WM_MOVE, 0, MAKELPARAM(0, 0)},
                                                    {h, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(d.cx, d.cy)}}));
    t.clear();
    // Restoring returns the saved position and size with no WM_SHOWWINDOW, since the window is
    // already visible.
    ShowWindow(h, SW_RESTORE);
    GetClientRect(h, &rc);
    EXPECT_EQ(rc.right, 100);
    EXPECT_EQ(t.entries(), (std::vector<TraceEntry>{{h, WM_MOVE, 0, MAKELPARAM(10, 10)},
                                                    {h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 80)}}));
}

TEST_F(Window, MinimizedStaysVisibleAndRestores)
{
    const HWND h = top(10, 10, 100, 80);
    MessageTracer t;
    ignore_noise(t);
    t.Watch(h);
    // Minimizing sends WM_SIZE with SIZE_MINIMIZED and a zero size, no WM_MOVE, and leaves the
    // window visible; restoring reports the old 100 x 80.
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsWindowVisible(h));
    ShowWindow(h, SW_RESTORE);
    EXPECT_EQ(t.entries(), (std::vector<TraceEntry>{{h, WM_SIZE, SIZE_MINIMIZED, 0},
                                                    {h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 80)}}));
}

TEST_F(Window, DesktopIsTheConfiguredSize)
{
    const HWND d = GetDesktopWindow();
    EXPECT_TRUE(IsWindow(d));
    const SIZE before = DesktopSize();
    // Both the window and client rectangles of the desktop follow SetDesktopSize; the old size is
    // put back so later tests see the usual desktop.
    SetDesktopSize(800, 600);
    RECT rc;
    ASSERT_TRUE(GetWindowRect(d, &rc));
    EXPECT_EQ(rc.right, 800);
    EXPECT_EQ(rc.bottom, 600);
    ASSERT_TRUE(GetClientRect(d, &rc));
    EXPECT_EQ(rc.right, 800);
    SetDesktopSize(before.cx, before.cy);
    const HDC dc = GetDC(d);
    EXPECT_NE(dc, 0u);
    ReleaseDC(d, dc);
}

TEST_F(Window, ActivationGivesTheWindowTheKeyboard)
{
    const HWND a = top(0, 0, 50, 50);
    const HWND c = child(a, 1, 0, 0, 10, 10);
    PumpEvents(50);
    SetFocus(c);
    MessageTracer t;
    t.Watch(a);
    t.Watch(c);
    // Sending WM_ACTIVATE directly is enough: the default handling takes focus from the child c
    // and gives it to a, each focus message naming the other window in wParam.
    SendMessage(a, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(t.entries(), (std::vector<TraceEntry>{
                               {a, WM_ACTIVATE, WA_ACTIVE, 0}, {c, WM_KILLFOCUS, a, 0}, {a, WM_SETFOCUS, c, 0}}));
    t.clear();
    SendMessage(a, WM_ACTIVATE, WA_INACTIVE, 0);
    // After deactivation the focus stays on a.
    EXPECT_EQ(GetFocus(), a) << "deactivation moves nothing";
}

TEST_F(Window, ActivationMovesBetweenTopLevelWindows)
{
    const HWND a = top(0, 0, 50, 50);
    const HWND b = top(100, 0, 50, 50);
    PumpEvents(50); // let the window system settle the activations of showing
    SetActiveWindow(a);
    PumpEvents(20);
    ASSERT_EQ(GetActiveWindow(), a);
    MessageTracer t;
    t.Watch(a);
    t.Watch(b);
    SetActiveWindow(b);
    PumpEvents(20);
    EXPECT_EQ(GetActiveWindow(), b);
    // The default activation handling passes the keyboard on.
    EXPECT_EQ(t.entries(), (std::vector<TraceEntry>{{a, WM_ACTIVATE, WA_INACTIVE, b},
                                                    {b, WM_ACTIVATE, WA_ACTIVE, a},
                                                    {a, WM_KILLFOCUS, b, 0},
                                                    {b, WM_SETFOCUS, a, 0}}));
}

TEST_F(Window, ShowHideAndEnableReportChangesOnly)
{
    const HWND h = top(0, 0, 50, 50, WS_OVERLAPPED);
    MessageTracer t;
    ignore_noise(t);
    t.Watch(h);
    // ShowWindow returns the previous visibility, and the second SW_SHOW sends no second
    // WM_SHOWWINDOW, as the two-entry list shows.
    EXPECT_FALSE(ShowWindow(h, SW_SHOW)) << "was hidden";
    EXPECT_TRUE(ShowWindow(h, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_TRUE(ShowWindow(h, SW_HIDE));
    EXPECT_EQ(t.entries(), (std::vector<TraceEntry>{{h, WM_SHOWWINDOW, TRUE, 0}, {h, WM_SHOWWINDOW, FALSE, 0}}));

    const HWND c = child(h, 1, 0, 0, 10, 10);
    // A child is visible only if its parent is, so c stays hidden though created in a hidden
    // parent.
    EXPECT_FALSE(IsWindowVisible(c)) << "its parent is hidden";
    // EnableWindow returns nonzero only if the window was disabled before the call.
    EXPECT_FALSE(EnableWindow(c, FALSE));
    EXPECT_FALSE(IsWindowEnabled(c));
    EXPECT_TRUE(EnableWindow(c, TRUE)) << "it was disabled";
    EXPECT_TRUE(IsWindowEnabled(c));
}

TEST_F(Window, LongValuesAndSubclassing)
{
    const HWND h = top();
    // SetWindowLongPtr returns the previous value: 0 for fresh user data, 42 for the old control
    // id, after which GetDlgItem finds c by 43.
    EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), 1234);
    EXPECT_EQ(GetWindowLongPtr(h, GWL_STYLE) & WS_VISIBLE, static_cast<LONG_PTR>(WS_VISIBLE));
    const HWND c = child(h, 42, 0, 0, 5, 5);
    EXPECT_EQ(SetWindowLongPtr(c, GWLP_ID, 43), 42);
    EXPECT_EQ(GetDlgItem(h, 43), c);

    // The new procedure is a captureless lambda turned into a plain function pointer, so the saved
    // old procedure and the counter must be statics; seen is reset because statics outlive a
    // single run.
    static WNDPROC old = nullptr;
    static int seen = 0;
    seen = 0;
    old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_USER + 5) {
                ++seen;
                // The chain is new procedure, then test_proc, then g_handler returning 10; adding
                // 1 gives the 11 expected below.
                return CallWindowProc(old, w, m, wp, lp) + 1;
            }
            return CallWindowProc(old, w, m, wp, lp);
        })));
    EXPECT_EQ(old, &test_proc);
    g_handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER + 5)
            return 10;
        return std::nullopt;
    };
    EXPECT_EQ(SendMessage(h, WM_USER + 5, 0, 0), 11);
    EXPECT_EQ(seen, 1);

    int object = 0;
    SetWindowObject(h, &object);
    EXPECT_EQ(GetWindowObject(h), &object);
}

TEST_F(Window, ClassBrushAndCursorChangeOnlyTheCallingWindow)
{
    const HWND a = top();
    const HWND b = top();
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // SetClassLongPtr returns the previous brush, COLOR_WINDOW + 1, and the check below expects b
    // to keep that value.
    const ULONG_PTR old = SetClassLongPtr(a, GCLP_HBRBACKGROUND, red);
    EXPECT_EQ(old, static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    EXPECT_EQ(GetClassLongPtr(a, GCLP_HBRBACKGROUND), red);
    EXPECT_EQ(GetClassLongPtr(b, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    PumpEvents(10);
    // After the loop paints, a's surface shows the red brush and b's stays white.
    EXPECT_EQ(GetSurfacePixel(a, 3, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetSurfacePixel(b, 3, 3), RGB(255, 255, 255));
    // a is destroyed before its brush is deleted, since a still uses it.
    DestroyWindow(a);
    DeleteObject(red);
}

} // namespace

namespace {

class ScrollBars : public CoreTest {};

TEST_F(ScrollBars, ClicksSendScrollMessagesAndTheProgramMovesTheThumb)
{
    const HWND p = top(0, 0, 300, 200);
    const HWND h = child(p, 1, 0, 0, 100, 80, WS_VISIBLE | WS_VSCROLL);
    // The range is 0 to 50; SetScrollPos returns the previous position 0 and holds 60 at the top
    // of the range.
    EXPECT_TRUE(SetScrollRange(h, SB_VERT, 0, 50, TRUE));
    int lo = -1, hi = -1;
    GetScrollRange(h, SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 50);
    EXPECT_EQ(SetScrollPos(h, SB_VERT, 60, TRUE), 0);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 50) << "held inside the range";
    SetScrollPos(h, SB_VERT, 10, TRUE);

    MessageTracer t;
    ignore_noise(t);
    t.Watch(h);
    // A simulated click sends the action and then SB_ENDSCROLL, and leaves the position as it was
    // unless the procedure moves it.
    SimulateScroll(h, SB_VERT, SB_LINEDOWN);
    EXPECT_EQ(t.entries(), (std::vector<TraceEntry>{{h, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0},
                                                    {h, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0}}));
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 10) << "nobody moved it";

    g_handler = [](HWND w, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_VSCROLL && LOWORD(wp) == SB_PAGEDOWN)
            SetScrollPos(w, SB_VERT, GetScrollPos(w, SB_VERT) + 5, TRUE);
        return std::nullopt;
    };
    SimulateScroll(h, SB_VERT, SB_PAGEDOWN);
    // The handler moves the position on SB_PAGEDOWN: 10 + 5 = 15.
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 15);
}

TEST_F(ScrollBars, AnEmptyRangeTakesTheBarAway)
{
    const HWND p = top(0, 0, 300, 200);
    const HWND h = child(p, 1, 0, 0, 100, 80, WS_VISIBLE | WS_VSCROLL);
    RECT rc;
    GetClientRect(h, &rc);
    // The vertical bar takes 16 pixels of the 100-wide client, leaving 84.
    EXPECT_EQ(rc.right, 84);
    MessageTracer t;
    ignore_noise(t);
    t.Watch(h);
    // A range of 0 to 0 clears WS_VSCROLL, gives the width back and sends one WM_SIZE with the
    // full 100 x 80; a nonempty range brings the bar back.
    SetScrollRange(h, SB_VERT, 0, 0, TRUE);
    GetClientRect(h, &rc);
    EXPECT_EQ(rc.right, 100);
    EXPECT_EQ(GetWindowLongPtr(h, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_EQ(t.entries(), (std::vector<TraceEntry>{{h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 80)}}));
    SetScrollRange(h, SB_VERT, 0, 10, TRUE);
    GetClientRect(h, &rc);
    EXPECT_EQ(rc.right, 84);
}

} // namespace

namespace {

// Starts window ids near the top of their range, so a few creations use up every id and force
// reuse.
class HandleReuse : public CoreTest {
protected:
    void TearDown() override
    {
        // The base teardown runs first; the saved id counter is restored last.
        CoreTest::TearDown();
        SetNextWindowIdForTest(saved_);
    }
    // The initializer runs when the fixture is built, before SetUp, and its return value is what
    // TearDown hands back.
    WORD saved_ = SetNextWindowIdForTest(0xFFFD);
};

TEST_F(HandleReuse, OldestFreedIdComesBackFirstAndStalePostsAreDropped)
{
    const HWND a = top(0, 0, 10, 10, WS_OVERLAPPED);
    const HWND b = top(0, 0, 10, 10, WS_OVERLAPPED);
    // Ids count up from the set start: a gets 0xFFFD and b 0xFFFE.
    EXPECT_EQ(a, 0xFFFDu);
    EXPECT_EQ(b, 0xFFFEu);
    std::vector<std::pair<HWND, WPARAM>> got;
    g_handler = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER)
            got.emplace_back(h, w);
        return std::nullopt;
    };
    // This post is queued for a before a is destroyed.
    PostMessage(a, WM_USER, 1, 0);
    DestroyWindow(a);
    DestroyWindow(b);
    // Every id is taken now but these two; a went first.
    const HWND c = top(0, 0, 10, 10, WS_OVERLAPPED);
    const HWND d = top(0, 0, 10, 10, WS_OVERLAPPED);
    // The freed ids come back oldest first, so c and d carry exactly the handles of a and b.
    EXPECT_EQ(c, a);
    EXPECT_EQ(d, b);
    PostMessage(c, WM_USER, 2, 0);
    PumpEvents(10);
    // Only the post made to c arrives; the one queued for a is dropped though c has the same
    // handle.
    EXPECT_EQ(got, (std::vector<std::pair<HWND, WPARAM>>{{c, 2}})) << "the post to the old window stays dead";
}

} // namespace
