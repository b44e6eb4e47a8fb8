// Sent and posted messages, subclassing, timers.
#include "core_fixture.h"
#include "plat/modal.h"

using namespace coretest;

namespace {

class Messages : public CoreTest {};

// Sent messages run at once and nest inside the handler that sends them, while posted ones wait in
// the queue until a pump drains it in posting order.
TEST_F(Messages, SendNestsAndPostsWaitForTheLoop)
{
    const HWND h = top(0, 0, 50, 50, WS_OVERLAPPED);
    std::vector<std::string> log;
    // Messages below WM_USER are passed on unlogged, so the log holds only the test's own
    // messages.
    g_handler = [&](HWND w, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m < WM_USER)
            return std::nullopt;
        log.push_back("in " + std::to_string(m - WM_USER) + ":" + std::to_string(wp));
        if (m == WM_USER + 1) {
            PostMessage(w, WM_USER + 10, 1, 0);
            // The nested send returns 22 from the WM_USER + 2 branch before the second post is
            // queued, so the queue reads 10:1, then the 11 posted inside the nested call, then
            // 10:2.
            EXPECT_EQ(SendMessage(w, WM_USER + 2, 0, 0), 22);
            PostMessage(w, WM_USER + 10, 2, 0);
        } else if (m == WM_USER + 2) {
            PostMessage(w, WM_USER + 11, 0, 0);
            log.push_back("out 2");
            return 22;
        }
        log.push_back("out " + std::to_string(m - WM_USER));
        return 0;
    };
    SendMessage(h, WM_USER + 1, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"in 1:0", "in 2:0", "out 2", "out 1"}));
    log.clear();
    // Nothing posted ran during SendMessage; only this pump delivers the three queued posts.
    PumpEvents(10);
    EXPECT_EQ(log, (std::vector<std::string>{"in 10:1", "out 10", "in 11:0", "out 11", "in 10:2", "out 10"}))
        << "posts arrive in posting order, after the handler that posted them";
}

TEST_F(Messages, PostsToAWindowThatDiedAreDropped)
{
    const HWND a = top(0, 0, 50, 50, WS_OVERLAPPED);
    const HWND b = top(0, 0, 50, 50, WS_OVERLAPPED);
    std::vector<HWND> got;
    g_handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER)
            got.push_back(w);
        return std::nullopt;
    };
    PostMessage(a, WM_USER, 0, 0);
    PostMessage(b, WM_USER, 0, 0);
    // Both posts are already queued when a is destroyed, yet only b's is delivered: destroying a
    // window drops what was posted to it.
    DestroyWindow(a);
    PumpEvents(10);
    EXPECT_EQ(got, (std::vector<HWND>{b}));
}

TEST_F(Messages, PeekAndDispatchTakeFromTheSameQueue)
{
    const HWND h = top(0, 0, 50, 50, WS_OVERLAPPED);
    std::vector<WPARAM> got;
    g_handler = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER)
            got.push_back(wp);
        return std::nullopt;
    };
    PostMessage(h, WM_USER, 1, 0);
    PostMessage(h, WM_USER + 1, 2, 0);
    PostMessage(h, WM_USER, 3, 0);
    MSG m;
    // PM_NOREMOVE with the range narrowed to WM_USER + 1 finds the middle post and leaves it in
    // place.
    ASSERT_TRUE(PeekMessage(&m, 0, WM_USER + 1, WM_USER + 1, PM_NOREMOVE | PM_NOYIELD));
    EXPECT_EQ(m.wParam, 2u);
    // A zero range filtered to h takes the oldest of the three, wParam 1, out of the queue.
    ASSERT_TRUE(PeekMessage(&m, h, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(m.wParam, 1u) << "oldest first";
    DispatchMessage(&m);
    PumpEvents(10);
    // The handled dispatch and the pump together log 1 and 3; the final peek shows the pump also
    // took the WM_USER + 1 post.
    EXPECT_EQ(got, (std::vector<WPARAM>{1, 3}));
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD));
}

TEST_F(Messages, QuitWaitsBehindQueuedPosts)
{
    const HWND h = top(0, 0, 50, 50, WS_OVERLAPPED);
    // Though posted first, WM_QUIT comes out only after WM_USER, carrying the exit code 3 in
    // wParam.
    PostQuitMessage(3);
    PostMessage(h, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

// The chart library's way: take over a window, keep WM_PAINT, pass the rest.
WNDPROC g_old = nullptr;
// Counts the WM_PAINTs swallow_paint kept; the test resets it before subclassing.
int g_paints = 0;
// Answers WM_PAINT itself with 0 and never calls BeginPaint; every other message goes to g_old,
// the procedure it replaced, whose result it returns.
LRESULT swallow_paint(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PAINT) {
        ++g_paints;
        return 0;
    }
    return CallWindowProc(g_old, h, m, w, l);
}

TEST_F(Messages, SubclassSwallowingPaintStillPassesTheRest)
{
    const HWND h = top(0, 0, 60, 40);
    // The first paint is pumped before the subclass goes in, so only the paint asked for below is
    // counted.
    PumpEvents(10);
    std::vector<UINT> below;
    g_handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        below.push_back(m);
        if (m == WM_USER)
            return 77;
        return std::nullopt;
    };
    g_paints = 0;
    // SetWindowLongPtr returns the procedure it replaces, which swallow_paint needs to forward the
    // rest.
    g_old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(swallow_paint)));
    InvalidateRect(h, nullptr, TRUE);
    PumpEvents(20);
    EXPECT_EQ(g_paints, 1);
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 77) << "the old procedure's answer comes back";
    // Although the invalidation asked for an erase, neither WM_PAINT nor WM_ERASEBKGND reaches the
    // old procedure.
    EXPECT_EQ(below, (std::vector<UINT>{WM_USER})) << "no paint nor erase below the subclass";
    RECT rc;
    EXPECT_FALSE(GetUpdateRect(h, &rc, FALSE)) << "validated although BeginPaint never ran";
    PumpEvents(20);
    EXPECT_EQ(g_paints, 1) << "and not asked again";
    // Puts the old procedure back so the window ends the test as it began.
    SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_old));
}

TEST_F(Messages, TimerFiresRestartsAndStops)
{
    // A loaded machine only makes ticks late, never early: the checks are a
    // tick's earliest moment and that none comes after its timer is killed,
    // and the waits for a tick are long enough for any load.
    using Clock = std::chrono::steady_clock;
    const HWND h = top(0, 0, 50, 50, WS_OVERLAPPED);
    std::vector<WPARAM> ticks;
    std::vector<Clock::time_point> at;
    g_handler = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) {
            ticks.push_back(wp);
            at.push_back(Clock::now());
        }
        return std::nullopt;
    };
    EXPECT_EQ(SetTimer(h, 5, 30, nullptr), 5u);
    EXPECT_TRUE(pump_until([&] { return ticks.size() >= 3; }));
    EXPECT_EQ(ticks.front(), 5u);

    // Setting it again restarts the interval: a 300-ms timer re-set 200 ms
    // after it was set fires no sooner than 300 ms after the re-set (a
    // coarse timer may come 5 % early; 100 ms after the re-set would be the
    // first setting's).
    EXPECT_TRUE(KillTimer(h, 5));
    // Once the timer is killed, killing it again reports failure.
    EXPECT_FALSE(KillTimer(h, 5));
    // On a machine so loaded that 200 ms of pumping passed the first
    // setting's 300 ms, the re-set came too late to show anything: try again.
    Clock::time_point reset;
    bool reset_in_time = false;
    for (int attempt = 0; attempt < 5 && !reset_in_time; ++attempt) {
        ticks.clear();
        SetTimer(h, 6, 300, nullptr);
        PumpEvents(200);
        // No tick during the 200 ms shows the first setting had not fired yet, so the re-set below
        // came in time.
        reset_in_time = ticks.empty();
        SetTimer(h, 6, 300, nullptr);
        reset = Clock::now();
        // A failed attempt's timer is killed so that its ticks stay out of the next attempt.
        if (!reset_in_time)
            KillTimer(h, 6);
    }
    ASSERT_TRUE(reset_in_time) << "five times, 200 ms of pumping outlasted a 300-ms timer";
    ticks.clear();
    at.clear();
    EXPECT_TRUE(pump_until([&] { return !ticks.empty(); }));
    KillTimer(h, 6);
    ASSERT_EQ(ticks, (std::vector<WPARAM>{6}));
    // 280 ms lies below the 285 ms a 300-ms timer 5 % early would give, and far above the 100 ms
    // the first setting would have given.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(at[0] - reset).count(), 280);

    ticks.clear();
    // 350 ms is longer than one interval, so any tick here would have come after KillTimer.
    PumpEvents(350);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(Messages, TimerDiesWithItsWindow)
{
    const HWND h = top(0, 0, 50, 50, WS_OVERLAPPED);
    int ticks = 0;
    g_handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        ticks += m == WM_TIMER;
        return std::nullopt;
    };
    SetTimer(h, 1, 10, nullptr);
    DestroyWindow(h);
    PumpEvents(60);
    EXPECT_EQ(ticks, 0);
    // Destroying the window removed its timer, so there is nothing left to kill.
    EXPECT_FALSE(KillTimer(h, 1));
}

TEST_F(Messages, TimerProcAndThreadTimers)
{
    // Static because the lambda captures nothing, which it must not do to convert to TIMERPROC.
    static std::vector<std::pair<HWND, UINT_PTR>> calls;
    calls.clear();
    const TIMERPROC proc = [](HWND h, UINT m, UINT_PTR id, DWORD) {
        EXPECT_EQ(m, WM_TIMER);
        calls.emplace_back(h, id);
        KillTimer(h, id);
    };
    const HWND h = top(0, 0, 50, 50, WS_OVERLAPPED);
    SetTimer(h, 9, 10, proc);
    // A thread timer, with no window, gets a nonzero id chosen by the layer rather than the 0
    // passed.
    const UINT_PTR id = SetTimer(0, 0, 10, proc);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(SetTimer(0, 0, 10, nullptr), 0u) << "a thread timer needs a procedure";
    EXPECT_TRUE(pump_until([&] { return calls.size() >= 2; }));
    // Pumps 30 ms more to show that neither procedure is called a second time.
    PumpEvents(30);
    ASSERT_EQ(calls.size(), 2u) << "each procedure killed its timer at its first call";
    // The two timers share the same interval, so either may fire first.
    EXPECT_TRUE((calls[0] == std::pair<HWND, UINT_PTR>{h, 9} && calls[1] == std::pair<HWND, UINT_PTR>{0, id}) ||
                (calls[1] == std::pair<HWND, UINT_PTR>{h, 9} && calls[0] == std::pair<HWND, UINT_PTR>{0, id}));
}

TEST_F(Messages, TimersAndPostsRunInsideAModalLoop)
{
    const HWND h = top(0, 0, 50, 50, WS_OVERLAPPED);
    bool done = false;
    int ticks = 0;
    int posts = 0;
    g_handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The third tick posts WM_USER; its handler sets done, which is what lets RunModalLoop
        // return TRUE.
        if (m == WM_TIMER && ++ticks == 3) {
            PostMessage(w, WM_USER, 0, 0);
        } else if (m == WM_USER) {
            ++posts;
            // The post is handled inside the one modal loop, not after it.
            EXPECT_EQ(ModalDepth(), 1);
            done = true;
        }
        return std::nullopt;
    };
    SetTimer(h, 1, 10, nullptr);
    EXPECT_TRUE(RunModalLoop(done));
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(ModalDepth(), 0);
}

} // namespace
