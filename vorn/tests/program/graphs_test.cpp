// The Finance graphs keep their history across a save: the sample run some
// months in the window with the summary graphs and the profit graph shown,
// saved, closed and reopened, shows the same points, read through the chart
// library; a month run on after the reopen draws what the same months run
// without the save draw.
#include "app/commands.h"
#include "app/view.h"
#include "finance/finance_dept.h"
#include "finance/finance_graphs.h"
#include "finance/finance_ids.h"
#include "plat/testing.h"
#include "qxi32/qxi32.h"
#include "year_program.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace plat;

namespace {

using year_program::Program;

FinanceDepartment& finance_of(Program& p) { return dynamic_cast<FinanceDepartment&>(*p.view->session()->finance); }

// What both graphs show: each summary series' points, then the profit and
// DDP points, each list with the count the chart library holds for its set.
struct Shown {
    std::vector<std::vector<double>> series;
    std::vector<int32_t> library_counts;
};

Shown shown(Program& p)
{
    FinanceDepartment& f = finance_of(p);
    Shown out;
    CSummaryGraphWnd* summary = f.summary_graph();
    CProfitGraphDlg* profit = f.profit_graph();
    if (summary == nullptr || profit == nullptr) {
        ADD_FAILURE() << "the Finance window has no graphs";
        return out;
    }
    auto library_count = [](uint32_t graph, int set) {
        GraphSetInfo info{};
        return QXIGetGraphSetInfoByID(graph, set, &info) == 0 ? info.point_count : -1;
    };
    for (int i = 0; i < CSummaryGraphWnd::SERIES; ++i) {
        const CChartWnd::Series* s = summary->GetSeries(i);
        out.series.push_back(s != nullptr ? std::vector<double>(s->values.begin(), s->values.end()) : std::vector<double>{});
        out.library_counts.push_back(s != nullptr ? library_count(summary->GetGraph(), s->setId) : -1);
    }
    for (int slot = 0; slot < 2; ++slot) {
        out.series.push_back(profit->points(slot));
        out.library_counts.push_back(library_count(
            profit->chart()->GetGraph(), slot == 0 ? CProfitGraphDlg::PROFIT_SET : CProfitGraphDlg::DDP_SET));
    }
    return out;
}

// Finance in front, its summary graphs and the profit graph shown.
void show_the_graphs(Program& p)
{
    p.view->ExecuteCommand(ID_FINANCE);
    FinanceDepartment& f = finance_of(p);
    f.on_summary_graphs(true);
    f.on_show_profit(true);
    PumpEvents();
}

// Runs on to the first minute of the `months`-th month after the clock's.
void run_months(Program& p, int months)
{
    CVornView& s = *p.view->session();
    int16_t month = s.clock.current.month;
    int passed = 0;
    s.run_until = s.clock.current;
    s.run_until.year = static_cast<int16_t>(s.run_until.year + 2);
    s.SetRunState(RUN_RUNNING);
    for (LONG i = 0; i < 4000000; ++i) {
        if (s.clock.current.month != month) {
            month = s.clock.current.month;
            if (++passed == months) {
                s.Stop();
                PumpEvents();
                return;
            }
        }
        if (s.run_state == RUN_HOLD)
            s.RestoreHold();
        else if (s.run_state == RUN_STOPPED)
            s.SetRunState(RUN_RUNNING);
        ASSERT_NE(s.run_state, RUN_OVER) << "the sample ended within its first months";
        p.app->OnIdle(i);
    }
    FAIL() << "the months did not pass";
}

void expect_drawn(const Shown& g, size_t days, size_t months, const char* when)
{
    SCOPED_TRACE(when);
    ASSERT_EQ(g.series.size(), static_cast<size_t>(CSummaryGraphWnd::SERIES + 2));
    for (size_t i = 0; i < g.series.size(); ++i) {
        const size_t expected = i < CSummaryGraphWnd::SERIES ? days : months;
        EXPECT_EQ(g.series[i].size(), expected) << "series " << i;
        EXPECT_EQ(g.library_counts[i], static_cast<int32_t>(expected)) << "the chart library's set " << i;
    }
}

TEST(FinanceGraphs, KeepTheirHistoryAcrossASaveAndRunOnAsWithoutIt)
{
    // Three months and a fourth without a save: what the graphs show then.
    Shown straight;
    Shown before_the_fourth;
    {
        Program p("one", "graphs-straight-");
        ASSERT_NE(p.session, nullptr);
        show_the_graphs(p);
        run_months(p, 3);
        before_the_fourth = shown(p);
        run_months(p, 1);
        straight = shown(p);
    }
    // The sample starts on Monday 2 January 1995: a point each working day
    // at its start, January's 22 from the 2nd, February's 20, March's 23,
    // and the new month's first morning (3 April); each month end gives
    // its profit and DDP points.
    constexpr size_t THREE_MONTHS = 22 + 20 + 23 + 1;
    // April 1995 has 20 working days; 1 May is the fifth month's first.
    constexpr size_t FOUR_MONTHS = 22 + 20 + 23 + 20 + 1;
    expect_drawn(before_the_fourth, THREE_MONTHS, 3, "three months run");
    expect_drawn(straight, FOUR_MONTHS, 4, "four months run");

    Program p("one", "graphs-saved-");
    ASSERT_NE(p.session, nullptr);
    show_the_graphs(p);
    run_months(p, 3);
    EXPECT_EQ(shown(p).series, before_the_fourth.series) << "the same months, the same points";

    const std::string saved = p.folder + "/GRAPHS.VNB";
    p.host.ChoosePath(saved);
    p.view->ExecuteCommand(ID_SAVE);
    CVornView* before = p.view->session();
    p.host.ChoosePath(saved);
    p.view->ExecuteCommand(ID_OPEN);
    ASSERT_NE(p.view->session(), before);
    ASSERT_TRUE(p.view->session()->resumed());
    show_the_graphs(p);
    const Shown reopened = shown(p);
    expect_drawn(reopened, THREE_MONTHS, 3, "reopened");
    EXPECT_EQ(reopened.series, before_the_fourth.series) << "the reopened graphs show the saved ones' points";

    run_months(p, 1);
    const Shown on = shown(p);
    expect_drawn(on, FOUR_MONTHS, 4, "a month after the reopen");
    EXPECT_EQ(on.series, straight.series) << "the month after the reopen draws as the run without the save";
}

} // namespace
