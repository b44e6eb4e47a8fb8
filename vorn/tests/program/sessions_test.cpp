// Sessions one after another in one run of the windowed program: what a
// session's windows, surfaces and charts hold goes with the session.
#include "appgui/vorn_gui.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "support/sample_program.h"
#include "uikit/chart_wnd.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>

using namespace plat;

namespace {

// Under AddressSanitizer freed memory waits in quarantine, so the process
// only grows; there its leak check at exit stands in for the RSS bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRssTellsLeaks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRssTellsLeaks = false;
#else
constexpr bool kRssTellsLeaks = true;
#endif
#else
constexpr bool kRssTellsLeaks = true;
#endif

// The chart library's graphs, counted as the chart windows make and end them.
struct CountedCharts : ChartCalls {
    int live = 0;
    uint32_t CreateGraph(HWND window) override
    {
        const uint32_t g = ChartCalls::CreateGraph(window);
        if (g != 0)
            ++live;
        return g;
    }
    void DestroyGraph(uint32_t graph) override
    {
        if (graph != 0)
            --live;
        ChartCalls::DestroyGraph(graph);
    }
};

long rss_kb() { return plat::ResidentKilobytes(); }

struct Held {
    LayerCounts layer;
    int graphs = 0;
};

// Shows the department, then runs the session's next working day through
// the program's idle calls; true when the run stopped at its end.
bool run_a_day_shown(vorn_test::SampleProgram& p, int department)
{
    CVornView* s = p.view->session();
    if (s == nullptr)
        return false;
    p.view->ExecuteCommand(department);
    s->run_until = s->clock.AddWorkDays(s->clock.current, 1);
    s->SetRunState(RUN_RUNNING);
    for (LONG i = 0; s->run_state == RUN_RUNNING && i < 100000; ++i)
        p.app->OnIdle(i);
    return s->run_state == RUN_STOPPED;
}

// Opens the sample through Open, shows each department in turn while it runs
// a few days, then closes the session through its command.
void open_run_close(vorn_test::SampleProgram& p, const std::string& scenario)
{
    p.host.ChoosePath(scenario);
    p.view->ExecuteCommand(ID_OPEN);
    CVornView* s = p.view->session();
    ASSERT_NE(s, nullptr);
    for (const int department : {ID_MARKETING, ID_PURCHASING, ID_PRODUCTION, ID_FINANCE}) {
        ASSERT_TRUE(run_a_day_shown(p, department));
    }
    PumpEvents();
    // Four days played and not saved: Close asks first; the play is let go.
    p.host.Answer(IDNO, "Close Session", "has run since it was last saved", ScriptedHost::Match::Substring, 1);
    p.view->ExecuteCommand(ID_CLOSE_SESSION);
    ASSERT_EQ(p.view->session(), nullptr);
    // Windows go at the next turn of the loop.
    PumpEvents();
    p.app->OnIdle(0);
    PumpEvents();
}

TEST(ProgramSessions, OpenRunCloseAgainAndAgainLeavesNothingBehind)
{
    CountedCharts charts;
    CChartWnd::SetChartCalls(&charts);
    {
        vorn_test::SampleProgram p("vorn-work", "sessions-");
        ASSERT_NE(p.session, nullptr);
        const std::string scenario = p.folder + "/SAMPLE.VNB";
        p.view->ExecuteCommand(ID_CLOSE_SESSION);
        PumpEvents();
        const Held start{GetLayerCountsForTest(), charts.live};

        open_run_close(p, scenario);
        const Held first{GetLayerCountsForTest(), charts.live};
        const long rssFirst = rss_kb();
        for (int cycle = 2; cycle <= 20 && !HasFatalFailure(); ++cycle) {
            SCOPED_TRACE("cycle " + std::to_string(cycle));
            open_run_close(p, scenario);
        }
        const Held last{GetLayerCountsForTest(), charts.live};
        EXPECT_EQ(last.layer.windows, start.layer.windows) << "after the first cycle " << first.layer.windows;
        EXPECT_EQ(last.layer.surfaces, start.layer.surfaces) << "after the first cycle " << first.layer.surfaces;
        EXPECT_EQ(last.layer.surfaceBytes, first.layer.surfaceBytes)
            << "pixels held at the start " << start.layer.surfaceBytes;
        EXPECT_EQ(last.layer.gdiObjects, first.layer.gdiObjects) << "at the start " << start.layer.gdiObjects;
        EXPECT_EQ(last.graphs, start.graphs) << "after the first cycle " << first.graphs;
        if (kRssTellsLeaks) {
            EXPECT_LT(rss_kb() - rssFirst, 5 * 1024) << "kB grown over 19 sessions";
        }
    }
    CChartWnd::SetChartCalls(nullptr);
}

// The program holds the pixels of what shows: the tips' windows (the window
// system shows the tips) hold none, and a department left gives its view's
// back, visited once or again.
TEST(ProgramSessions, WindowsNotShowingHoldNoPixels)
{
    vorn_test::SampleProgram p("vorn-work", "pixels-");
    CVornView* s = p.session;
    ASSERT_NE(s, nullptr);
    for (const int department : {ID_MARKETING, ID_PURCHASING, ID_PRODUCTION, ID_FINANCE, ID_MARKETING, ID_FINANCE,
                                 ID_PRODUCTION}) {
        SCOPED_TRACE(department);
        ASSERT_TRUE(run_a_day_shown(p, department));
        PumpEvents();
        const LayerCounts held = GetLayerCountsForTest();
        EXPECT_GT(held.surfaceBytes, 0);
        EXPECT_EQ(held.hiddenSurfaceBytes, 0) << "of " << held.surfaceBytes << " bytes of pixels";
    }
}

} // namespace
