// The end stays the end: the sample with its session's end at the new year,
// run in the windowed program to "Simulation over!". The year's statement and
// profit stay in view; Stop, the Run dialog's week and the idle loop never
// take it past its end; saved and reopened it is still over, its result
// still shown.
#include "app/commands.h"
#include "app/view.h"
#include "appdialogs/app_ids.h"
#include "appgui/vorn_gui.h"
#include "finance/finance_dept.h"
#include "plat/controls.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "year_program.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

using namespace plat;

namespace {

using year_program::Program;

long long figure(const std::string& text)
{
    std::string digits;
    bool negative = false;
    for (char c : text) {
        if (c == '(')
            break;
        if (c == '-')
            negative = true;
        else if (c >= '0' && c <= '9')
            digits += c;
    }
    const long long v = digits.empty() ? 0 : std::atoll(digits.c_str());
    return negative ? -v : v;
}

CFinanceWnd& books_of(CVornView& s) { return dynamic_cast<FinanceDepartment&>(*s.finance).engine(); }

std::string line(CFinanceWnd& e, const char* label)
{
    for (const StatementLine& l : e.statement_lines())
        if (l.label == label)
            return l.value;
    return "(no line " + std::string(label) + ")";
}

bool same_minute(const SimDateTime& a, const SimDateTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}

// What the finished session shows: the year just closed on the statement,
// its net profit in the Profit pane, the whole year's period.
void expect_the_result_in_view(Program& p, long long net, const char* when)
{
    SCOPED_TRACE(when);
    CVornView& s = *p.view->session();
    CFinanceWnd& e = books_of(s);
    PumpEvents();
    EXPECT_EQ(s.run_state, RUN_OVER);
    EXPECT_EQ(e.report_letter, 'L');
    EXPECT_GT(figure(line(e, "Sales")), 0);
    EXPECT_EQ(figure(line(e, "Net profit")), net);
    EXPECT_EQ(figure(p.view->pane(IDC_PANE_PROFIT)->value_text()), net);
    SimDateTime from{}, to{};
    e.get_report_period('L', from, to);
    EXPECT_EQ(from.year, 95);
    EXPECT_EQ(from.month, 1);
    EXPECT_EQ(to.year, 95);
    EXPECT_EQ(to.month, 12);
    EXPECT_EQ(to.day, 31);
}

// Stop, then Run for a week through the Run dialog, then the idle loop: the
// clock stays where the session ended.
void expect_no_run_past_the_end(Program& p, const char* when)
{
    SCOPED_TRACE(when);
    CVornView& s = *p.view->session();
    const SimDateTime end = s.clock.current;
    const int32_t ticks = s.tick_count;
    p.view->ExecuteCommand(ID_STOP);
    EXPECT_EQ(s.run_state, RUN_OVER) << "Stop on a finished session";
    p.host.OnDialog(IDD_RUN, [](HWND d) {
        CheckDlgButton(d, IDC_RUN_DAY, BST_UNCHECKED);
        CheckDlgButton(d, IDC_RUN_WEEK, BST_CHECKED);
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, IDOK)));
    });
    p.view->ExecuteCommand(ID_RUN);
    p.view->ExecuteCommand(ID_RUN_ON_DAY);
    for (LONG i = 0; i < 3000; ++i)
        p.app->OnIdle(i);
    PumpEvents();
    EXPECT_EQ(s.run_state, RUN_OVER);
    EXPECT_EQ(s.tick_count, ticks);
    EXPECT_TRUE(same_minute(s.clock.current, end));
}

TEST(SessionEnd, TheResultStaysAndTheSessionNeverRunsPastItsEnd)
{
    Program p("end", "ending-");
    ASSERT_NE(p.session, nullptr);
    p.host.Answer(IDOK, "VORNS", "Simulation over!");
    p.host.Answer(IDOK, "", "Simulation over");
    p.host.Answer(IDNO, "", "has run since");
    CVornView& s = *p.session;
    s.run_until = s.clock.current;
    s.run_until.year = static_cast<int16_t>(s.run_until.year + 2);
    s.SetRunState(RUN_RUNNING);
    p.view->ExecuteCommand(ID_MARKETING);
    for (LONG i = 0; i < 4000000 && s.run_state != RUN_OVER; ++i) {
        if (s.run_state == RUN_HOLD)
            s.RestoreHold();
        p.app->OnIdle(i);
    }
    ASSERT_EQ(s.run_state, RUN_OVER);
    ASSERT_EQ(s.clock.current.year, 96);
    const long long net = books_of(s).get_net_profit('L', 1);
    ASSERT_NE(net, 0);
    EXPECT_EQ(p.view->session()->current_department, s.finance) << "the result is brought forward";
    expect_the_result_in_view(p, net, "at the end");
    expect_no_run_past_the_end(p, "left open");
    expect_the_result_in_view(p, net, "left open, after Stop and Run");

    // Saved and reopened: still over, the result still in view.
    const std::string saved = p.folder + "/FINISHED.VNB";
    p.host.ChoosePath(saved);
    p.view->ExecuteCommand(ID_SAVE);
    p.host.ChoosePath(saved);
    p.view->ExecuteCommand(ID_OPEN);
    ASSERT_NE(p.view->session(), &s);
    ASSERT_TRUE(p.view->session()->resumed());
    p.view->ExecuteCommand(ID_FINANCE);
    expect_the_result_in_view(p, net, "reopened");
    expect_no_run_past_the_end(p, "reopened");
}

} // namespace
