// Surfaces: the paint cycle, drawing outside it, resizing, scrolling.
#include "core_fixture.h"
#include "vorn_test_paths.h"
#include "plat/clock.h"
#include "plat/commctl.h"
#include <algorithm>
#include <fstream>
#include <iterator>
#include "plat/testing.h"
#include "plat/uihost.h"

using namespace coretest;

namespace {

class Paint : public CoreTest {};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

void fill(HDC dc, int l, int t, int r, int b, COLORREF c)
{
    const RECT rc{l, t, r, b};
    const HBRUSH br = CreateSolidBrush(c);
    FillRect(dc, &rc, br);
    DeleteObject(br);
}

TEST_F(Paint, EraseComesFromBeginPaintAndOnlyWhenAsked)
{
    const HWND h = top(0, 0, 60, 40);
    PumpEvents(10);
    MessageTracer t;
    ignore_noise(t);
    t.Watch(h);
    struct Case {
        BOOL erase;
        std::vector<UINT> msgs;
    } cases[] = {{TRUE, {WM_PAINT, WM_ERASEBKGND}}, {FALSE, {WM_PAINT}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.erase);
        t.clear();
        InvalidateRect(h, nullptr, c.erase);
        PumpEvents(10);
        EXPECT_EQ(t.messages(), c.msgs);
    }
}

TEST_F(Paint, UpdateWindowPaintsAtOnceWithItsChildren)
{
    const HWND p = top(0, 0, 60, 40);
    const HWND c = child(p, 1, 5, 5, 20, 20);
    const HWND other = top(100, 0, 60, 40);
    MessageTracer t;
    ignore_noise(t);
    for (HWND h : {p, c, other})
        t.Watch(h);
    EXPECT_TRUE(UpdateWindow(p));
    EXPECT_EQ(pairs(t), (std::vector<std::pair<HWND, UINT>>{
                            {p, WM_PAINT}, {p, WM_ERASEBKGND}, {c, WM_PAINT}, {c, WM_ERASEBKGND}}));
    t.clear();
    EXPECT_TRUE(UpdateWindow(p));
    EXPECT_TRUE(t.entries().empty()) << "nothing left to paint";
}

// A window whose invalid part lies wholly under children with surfaces of
// their own is not painted; a pixel of it uncovered
// (a child short of the edge, hidden, a control, one with a border of its
// own) and it is, as before. A covering child that moves, hides or goes
// shows the parent, which paints then.
TEST_F(Paint, AWindowWhollyUnderItsChildrenPaintsNothing)
{
    struct Case {
        const char* what;
        int cx;                // the child's width over the parent's 60
        DWORD style, ex;       // the child's
        const char* cls;
        bool parentPainted;
    } cases[] = {
        {"covered by a child with a surface", 60, WS_VISIBLE, 0, kClass, false},
        {"covered by two children", 30, WS_VISIBLE, 0, kClass, false},
        {"a column left uncovered", 59, WS_VISIBLE, 0, kClass, true},
        {"the child hidden", 60, 0, 0, kClass, true},
        {"the child a control", 60, WS_VISIBLE, 0, "STATIC", true},
        {"the child with an edge of its own", 60, WS_VISIBLE, WS_EX_CLIENTEDGE, kClass, true},
    };
    enum class Uncover { Move, Hide, Destroy };
    for (const Case& c : cases)
        for (const Uncover how : {Uncover::Move, Uncover::Hide, Uncover::Destroy}) {
            SCOPED_TRACE(testing::Message() << c.what << ", uncovered by " << static_cast<int>(how));
            const HWND p = top(0, 0, 60, 40, WS_OVERLAPPED);
            RECT rc{};
            GetClientRect(p, &rc);
            const HWND k = child(p, 1, 0, 0, c.cx, rc.bottom, c.style, c.ex, c.cls);
            if (c.cx == 30)
                child(p, 2, 30, 0, 30, rc.bottom, c.style, c.ex, c.cls);
            MessageTracer t;
            ignore_noise(t);
            t.Watch(p);
            ShowWindow(p, SW_SHOW);
            UpdateWindow(p);
            PumpEvents(10);
            const auto paints = [&] {
                const std::vector<UINT> m = t.messages(p);
                return std::count(m.begin(), m.end(), WM_PAINT);
            };
            EXPECT_EQ(paints() > 0, c.parentPainted);
            if (!c.parentPainted) {
                t.clear();
                if (how == Uncover::Move)
                    MoveWindow(k, 0, 0, c.cx - 10, rc.bottom, TRUE);
                else if (how == Uncover::Hide)
                    ShowWindow(k, SW_HIDE);
                else
                    DestroyWindow(k);
                UpdateWindow(p);
                EXPECT_EQ(paints(), 1);
            }
            DestroyWindow(p);
        }
}

TEST_F(Paint, PaintDcIsClippedToTheUpdateRegion)
{
    const HWND h = top(0, 0, 60, 40);
    PumpEvents(10);
    RECT seen{};
    BOOL seenErase = TRUE;
    g_handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        seen = ps.rcPaint;
        seenErase = ps.fErase;
        fill(dc, 0, 0, 60, 40, kRed);
        EndPaint(w, &ps);
        return 0;
    };
    const RECT part{10, 5, 20, 15};
    InvalidateRect(h, &part, FALSE);
    PumpEvents(10);
    EXPECT_EQ(seen.left, 10);
    EXPECT_EQ(seen.top, 5);
    EXPECT_EQ(seen.right, 20);
    EXPECT_EQ(seen.bottom, 15);
    EXPECT_FALSE(seenErase);
    EXPECT_EQ(GetSurfacePixel(h, 10, 5), kRed);
    EXPECT_EQ(GetSurfacePixel(h, 19, 14), kRed);
    EXPECT_EQ(GetSurfacePixel(h, 20, 14), kWhite) << "right edge is outside";
    EXPECT_EQ(GetSurfacePixel(h, 9, 5), kWhite);
    EXPECT_EQ(GetSurfacePixel(h, 10, 15), kWhite);
}

TEST_F(Paint, PaintIsNotReenteredForTheSameWindow)
{
    ASSERT_NE(top(0, 0, 30, 20), 0u);
    int depth = 0, deepest = 0, paints = 0;
    g_handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT)
            return std::nullopt;
        ++paints;
        deepest = std::max(deepest, ++depth);
        if (paints == 1) {
            InvalidateRect(w, nullptr, FALSE);
            PumpEvents(20);
        }
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        --depth;
        return 0;
    };
    PumpEvents(30);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(paints, 1) << "BeginPaint took the new invalid part too";
}

TEST_F(Paint, BeginPaintWithNothingInvalidDrawsNothing)
{
    const HWND h = top(0, 0, 30, 20);
    PumpEvents(10);
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(h, &ps);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(ps.rcPaint.right, 0);
    fill(dc, 0, 0, 30, 20, kRed);
    EndPaint(h, &ps);
    EXPECT_EQ(GetSurfacePixel(h, 5, 5), kWhite);
}

TEST_F(Paint, BackgroundIsTheWindowBrush)
{
    const HWND h = top(0, 0, 30, 20);
    const HBRUSH blue = CreateSolidBrush(kBlue);
    SetClassLongPtr(h, GCLP_HBRBACKGROUND, blue);
    PumpEvents(10);
    EXPECT_EQ(GetSurfacePixel(h, 0, 0), kBlue);
    EXPECT_EQ(GetSurfacePixel(h, 29, 19), kBlue);
    EXPECT_EQ(GetSurfacePixel(h, 30, 19), CLR_INVALID);
    DestroyWindow(h);
    DeleteObject(blue);
}

TEST_F(Paint, HiddenWindowsAreNotPaintedUntilShown)
{
    const HWND h = top(0, 0, 30, 20, WS_OVERLAPPED);
    int paints = 0;
    g_handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        paints += m == WM_PAINT;
        return std::nullopt;
    };
    PumpEvents(10);
    EXPECT_EQ(paints, 0);
    ShowWindow(h, SW_SHOW);
    PumpEvents(10);
    EXPECT_EQ(paints, 1);
}

// The simulation draws rows and gauges straight into windows every minute;
// the screen must show them at the next flush point, not at some later paint.
TEST_F(Paint, DirectDrawReachesTheScreenAtFlushPoints)
{
    const HWND h = top(0, 0, 60, 40);
    PumpEvents(20);
    ASSERT_EQ(GetShownPixel(h, 5, 5), kWhite);
    // The points a program can pass many times a second (UpdateWindow after
    // each figure, a busy wait's clock reads, a beep, a box) keep the display's pace: at
    // once when the last flush is a frame (16 ms) ago, else within the frame.
    struct Case {
        const char* why;
        std::function<void()> flush;
        bool paced;
    } cases[] = {
        {"UpdateWindow", [&] { UpdateWindow(h); }, true},
        {"GetTickCount", [] { GetTickCount(); }, true},
        {"FlushSurfaces", [] { FlushSurfaces(); }, false},
        {"MessageBeep", [] { MessageBeep(0); }, true},
        {"Sleep", [] { Sleep(0); }, false},
        // A box answered at once, many times a second by a script or a key
        // held down.
        {"MessageBox", [&] { MessageBox(h, "Go on?", "Box", MB_OK); }, true},
    };
    ScriptedHost host;
    host.Answer(IDOK, "Box");
    COLORREF colour = RGB(10, 20, 30);
    auto draw = [&] {
        const HDC dc = GetDC(h);
        fill(dc, 0, 0, 10, 10, colour);
        ReleaseDC(h, dc);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.paced)
            PumpEvents(30); // the last flush a frame ago
        draw();
        EXPECT_EQ(GetSurfacePixel(h, 5, 5), colour) << "the surface has it at once";
        EXPECT_NE(GetShownPixel(h, 5, 5), colour) << "the screen not yet";
        c.flush();
        EXPECT_EQ(GetShownPixel(h, 5, 5), colour);
        EXPECT_EQ(GetShownPixel(h, 15, 5), kWhite);
        colour += RGB(20, 0, 0);
        if (!c.paced)
            continue;
        // Right after a flush: the next drawing shows within the frame.
        FlushSurfaces();
        draw();
        c.flush();
        // The frame's own paint brings it, with no other flush point passed;
        // a loaded machine may serve that paint late, so the wait is a bound
        // against a hang, not a timing.
        for (int waited = 0; waited < 5000 && GetShownPixel(h, 5, 5) != colour; waited += 20)
            PumpEvents(20);
        EXPECT_EQ(GetShownPixel(h, 5, 5), colour) << "with the frame";
        colour += RGB(20, 0, 0);
    }
    // Passed after each of many drawings within a frame, a paced point puts
    // the window on the screen a few times at most, not at every pass.
    for (const Case& c : cases) {
        if (!c.paced)
            continue;
        SCOPED_TRACE(c.why);
        FlushSurfaces();
        const int before = GetScreenPaintsForTest(h);
        for (int i = 0; i < 40; ++i) {
            draw();
            c.flush();
        }
        EXPECT_LT(GetScreenPaintsForTest(h) - before, 10);
    }
}

// A modal box disables its owner while it is up. The owner's windows look
// the same disabled, so none of them is put on the screen again for it (a
// whole main window drawn again at each box's opening and closing).
TEST_F(Paint, DisablingAWindowPutsNothingOnTheScreenAgain)
{
    const HWND p = top(0, 0, 80, 60);
    const HWND c = child(p, 1, 5, 5, 30, 20);
    PumpEvents(30);
    const int parentPaints = GetScreenPaintsForTest(p), childPaints = GetScreenPaintsForTest(c);
    ASSERT_GT(parentPaints, 0);
    ASSERT_GT(childPaints, 0);
    for (BOOL enable : {FALSE, TRUE}) {
        SCOPED_TRACE(enable);
        EnableWindow(p, enable);
        PumpEvents(30);
        EXPECT_EQ(GetScreenPaintsForTest(p), parentPaints);
        EXPECT_EQ(GetScreenPaintsForTest(c), childPaints);
    }
    // What is drawn still reaches the screen.
    HDC dc = GetDC(c);
    fill(dc, 0, 0, 4, 4, kRed);
    ReleaseDC(c, dc);
    PumpEvents(30);
    EXPECT_GT(GetScreenPaintsForTest(c), childPaints);
}

// Drawn outside any paint and left alone, a window's drawing still reaches
// the screen within a frame: nothing a program draws stays unseen.
TEST_F(Paint, DrawingReachesTheScreenWithinAFrameWithoutAFlushPoint)
{
    const HWND h = top(0, 0, 60, 40);
    PumpEvents(20);
    const HDC dc = GetDC(h);
    fill(dc, 0, 0, 10, 10, kRed);
    ReleaseDC(h, dc);
    EXPECT_NE(GetShownPixel(h, 5, 5), kRed);
    PumpEvents(40);
    EXPECT_EQ(GetShownPixel(h, 5, 5), kRed);
}

TEST_F(Paint, HeldDcFollowsTheSurfaceAcrossResize)
{
    const HWND h = top(0, 0, 40, 30);
    PumpEvents(10);
    const HDC dc = GetDC(h);
    MoveWindow(h, 0, 0, 80, 60, FALSE);
    PumpEvents(10);
    fill(dc, 70, 50, 80, 60, kRed);
    ReleaseDC(h, dc);
    EXPECT_EQ(GetSurfacePixel(h, 75, 55), kRed);
}

TEST_F(Paint, ResizeKeepsPixelsAndInvalidatesTheNewStrip)
{
    const HWND h = top(0, 0, 40, 30);
    PumpEvents(10);
    HDC dc = GetDC(h);
    fill(dc, 0, 0, 40, 30, kRed);
    ReleaseDC(h, dc);
    std::vector<RECT> painted;
    g_handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_PAINT) {
            RECT rc;
            GetUpdateRect(w, &rc, FALSE);
            painted.push_back(rc);
        }
        return std::nullopt;
    };
    MoveWindow(h, 0, 0, 50, 30, FALSE);
    PumpEvents(10);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].left, 40);
    EXPECT_EQ(painted[0].right, 50);
    EXPECT_EQ(painted[0].bottom, 30);
    EXPECT_EQ(GetSurfacePixel(h, 39, 29), kRed) << "old pixels stay";
    EXPECT_EQ(GetSurfacePixel(h, 45, 10), kWhite) << "the strip was erased";
}

TEST_F(Paint, RedrawClassStylesInvalidateEverything)
{
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = test_proc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "CoreRedrawWnd";
    static bool once = RegisterClass(&wc) != 0;
    EXPECT_TRUE(once);
    const HWND h = top(0, 0, 40, 30, WS_OVERLAPPED | WS_VISIBLE, "CoreRedrawWnd");
    PumpEvents(10);
    RECT rc{};
    MoveWindow(h, 0, 0, 41, 30, FALSE);
    EXPECT_TRUE(GetUpdateRect(h, &rc, FALSE));
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.right, 41);
}

TEST_F(Paint, ScrollWindowMovesPixelsAndInvalidatesTheUncovered)
{
    const HWND h = top(0, 0, 40, 30);
    PumpEvents(10);
    HDC dc = GetDC(h);
    fill(dc, 0, 0, 40, 30, kWhite);
    fill(dc, 0, 0, 10, 10, kRed);
    ReleaseDC(h, dc);
    ValidateRect(h, nullptr);
    ScrollWindow(h, 5, 3, nullptr, nullptr);
    EXPECT_EQ(GetSurfacePixel(h, 5, 3), kRed);
    EXPECT_EQ(GetSurfacePixel(h, 14, 12), kRed);
    EXPECT_EQ(GetSurfacePixel(h, 15, 12), kWhite);
    RECT rc;
    ASSERT_TRUE(GetUpdateRect(h, &rc, FALSE));
    // The uncovered L: columns 0-4 and rows 0-2.
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 40);
    EXPECT_EQ(rc.bottom, 30);
    const HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(h, rgn, FALSE), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(rgn, 4, 29));
    EXPECT_TRUE(PtInRegion(rgn, 39, 2));
    EXPECT_FALSE(PtInRegion(rgn, 5, 3));
    DeleteObject(rgn);
}

long long pixels_held() { return GetLayerCountsForTest().surfaceBytes; }

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A window holds pixels only once something is drawn on it: a tooltip's
// window (tips are shown by the window system) and a window hidden since its
// creation hold none, whatever their size, and read white until drawn on.
TEST_F(Paint, PixelsAreMadeOnlyWhenSomethingIsDrawn)
{
    const long long before = pixels_held();
    const HWND h = top(0, 0, 300, 200, WS_OVERLAPPED);
    InitCommonControls();
    const HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, h, 0, 0, nullptr);
    ASSERT_NE(tip, 0u);
    RECT tipRc{};
    GetClientRect(tip, &tipRc);
    EXPECT_GT(tipRc.right * tipRc.bottom, 0) << "the tip's window has a client area of its own";
    MoveWindow(h, 0, 0, 320, 240, FALSE);
    PumpEvents(10);
    EXPECT_EQ(pixels_held(), before);
    RECT rc{};
    GetClientRect(h, &rc);
    ASSERT_GT(rc.right, 10);
    ASSERT_GT(rc.bottom, 10);
    for (const POINT p : {POINT{0, 0}, POINT{rc.right - 1, rc.bottom - 1}, POINT{tipRc.right - 1, 0}})
        EXPECT_EQ(GetSurfacePixel(p.x == tipRc.right - 1 ? tip : h, p.x, p.y), kWhite) << p.x << "," << p.y;
    EXPECT_EQ(GetSurfacePixel(h, rc.right, 0), CLR_INVALID);
    const std::string path = (test_output_dir("platform") / "never_drawn.png").string();
    EXPECT_TRUE(SaveSurfacePng(h, path.c_str()));
    EXPECT_EQ(pixels_held(), before) << "reading makes no pixels";

    // White filled on white all over changes nothing and makes nothing, the
    // system's window colour (white) as well.
    ASSERT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
    HDC dc = GetDC(h);
    fill(dc, 0, 0, rc.right, rc.bottom, kWhite);
    const RECT all{0, 0, rc.right, rc.bottom};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    ReleaseDC(h, dc);
    EXPECT_EQ(pixels_held(), before) << "white on white";

    dc = GetDC(h);
    fill(dc, 5, 5, 6, 6, kRed);
    ReleaseDC(h, dc);
    EXPECT_EQ(pixels_held(), before + 4LL * rc.right * rc.bottom) << "the whole client, once";
    dc = GetDC(h);
    fill(dc, 5, 5, 6, 6, kWhite);
    ReleaseDC(h, dc);
    EXPECT_EQ(GetSurfacePixel(h, 5, 5), kWhite) << "white over what is drawn is drawn";
    dc = GetDC(h);
    fill(dc, 5, 5, 6, 6, kRed);
    ReleaseDC(h, dc);
    EXPECT_EQ(GetSurfacePixel(h, 5, 5), kRed);
    EXPECT_EQ(GetSurfacePixel(h, 6, 6), kWhite);
    EXPECT_EQ(GetSurfacePixel(h, rc.right - 1, rc.bottom - 1), kWhite);
}

// A window hidden gives its pixels back, its children's with them; shown
// again (at its size or another) it is erased and painted whole, and the
// screen shows the same picture as before.
TEST_F(Paint, HiddenWindowGivesBackItsPixelsAndShowsTheSameAgain)
{
    const long long before = pixels_held();
    const HWND h = top(0, 0, 120, 80);
    const HWND c = child(h, 1, 10, 10, 50, 40);
    g_handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT rc;
        GetClientRect(w, &rc);
        if (w == h)
            fill(dc, rc.right / 2, 0, rc.right, rc.bottom, kBlue);
        else
            fill(dc, 0, 0, rc.right / 2, rc.bottom, kRed);
        EndPaint(w, &ps);
        return 0;
    };
    PumpEvents(10);
    const std::string dir = test_output_dir("platform").string();
    const std::string first = dir + "/shown_first.png", again = dir + "/shown_again.png";
    ASSERT_TRUE(SaveWindowPng(h, first.c_str()));
    const long long shown = pixels_held();
    EXPECT_EQ(shown - before, 4LL * (120 * 80 + 50 * 40));

    struct Step {
        const char* what;
        HWND hide;
        long long heldWhileHidden;
    } steps[] = {{"the child alone", c, 4LL * 120 * 80}, {"the window with its child", h, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ShowWindow(s.hide, SW_HIDE);
        EXPECT_EQ(pixels_held() - before, s.heldWhileHidden);
        EXPECT_EQ(GetLayerCountsForTest().hiddenSurfaceBytes, 0);
        ShowWindow(s.hide, SW_SHOW);
        PumpEvents(10);
        EXPECT_EQ(pixels_held(), shown);
        EXPECT_EQ(GetSurfacePixel(h, 100, 5), kBlue);
        EXPECT_EQ(GetSurfacePixel(h, 5, 5), kWhite);
        EXPECT_EQ(GetSurfacePixel(c, 24, 39), kRed);
        EXPECT_EQ(GetSurfacePixel(c, 25, 0), kWhite);
        ASSERT_TRUE(SaveWindowPng(h, again.c_str()));
        EXPECT_EQ(file_bytes(again), file_bytes(first)) << "the screen shows the same picture";
    }

    // Resized while hidden: shown at the new size, painted whole.
    ShowWindow(h, SW_HIDE);
    MoveWindow(h, 0, 0, 160, 100, FALSE);
    ShowWindow(h, SW_SHOW);
    PumpEvents(10);
    RECT rc;
    GetClientRect(h, &rc);
    EXPECT_EQ(rc.right, 160);
    EXPECT_EQ(GetSurfacePixel(h, 159, 99), kBlue);
    EXPECT_EQ(GetSurfacePixel(h, 79, 99), kWhite);
    EXPECT_EQ(GetSurfacePixel(h, 80, 99), kBlue);
    EXPECT_EQ(GetSurfacePixel(c, 24, 39), kRed);
    EXPECT_EQ(pixels_held() - before, 4LL * (160 * 100 + 50 * 40));
}

} // namespace
