// One figure for one period, in the windowed program over the sample on one
// shift and on two, Finance shown, a year run as the student runs it:
// - at each month's start the Profit pane shows the statement's Net profit;
// - at the new year the taxes paid are 35 % of the Last year report's
//   profit before taxes (cut to the dollar), that report's sales are the
//   year's up to its last working minute, and the first morning's are the
//   new year's;
// - the year's figure stays what it was at every minute of the first day.
#include "app/commands.h"
#include "app/view.h"
#include "appgui/vorn_gui.h"
#include "finance/finance_dept.h"
#include "finance/finance_ids.h"
#include "plat/commctl.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "year_program.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace plat;

namespace {

using year_program::Program;

// The figure of a pane or statement text: "$1,234 (31/07/95)", "-$5", "111,003".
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

long long pane_profit(Program& p)
{
    PumpEvents();
    return figure(p.view->pane(IDC_PANE_PROFIT)->value_text());
}

class OnePeriodOneFigure : public ::testing::TestWithParam<const char*> {};

TEST_P(OnePeriodOneFigure, ThePaneTheStatementsAndTheTaxesAgree)
{
    Program p(GetParam(), "periods-");
    ASSERT_NE(p.session, nullptr);
    CVornView& s = *p.session;
    CFinanceWnd& e = books_of(s);
    p.view->ExecuteCommand(ID_FINANCE);
    PumpEvents();
    const int16_t first_year = s.clock.current.year;
    int16_t month = s.clock.current.month;
    Money year_sales = 0;
    int months = 0;
    s.run_until = s.clock.current;
    s.run_until.year = static_cast<int16_t>(s.run_until.year + 2);
    s.SetRunState(RUN_RUNNING);
    LONG idle = 0;
    for (long i = 0; i < 4000000 && s.clock.current.year == first_year; ++i) {
        if (s.run_state == RUN_HOLD)
            s.RestoreHold();
        ASSERT_NE(s.run_state, RUN_OVER);
        p.app->OnIdle(idle++);
        if (s.clock.current.year == first_year)
            year_sales = e.sales_cur;
        if (s.clock.current.month == month)
            continue;
        month = s.clock.current.month;
        ++months;
        const std::string when = std::to_string(s.clock.current.month) + "/" + std::to_string(s.clock.current.year);
        // The month's start: the pane and the statement on show are one figure.
        EXPECT_EQ(pane_profit(p), figure(line(e, "Net profit"))) << when;
        EXPECT_EQ(pane_profit(p), e.get_net_profit(s.clock.IsNewYear() ? 'L' : 'C', 1)) << when;
    }
    ASSERT_EQ(s.clock.current.year, first_year + 1);
    ASSERT_EQ(months, 12);
    ASSERT_EQ(s.run_state, RUN_STOPPED) << "the new year halts the run";

    // The year just closed is on show: the Last year report, the pane's figure.
    ASSERT_EQ(e.report_letter, 'L');
    s.finance->on_menu_command(CMD_FIN_LAST_YEAR_REPORT);
    const long long sales = figure(line(e, "Sales"));
    const long long before_taxes = figure(line(e, "Profit before taxes"));
    const long long net = figure(line(e, "Net profit"));
    ASSERT_GT(before_taxes, 0) << "the sample earns in its first year";
    // Worked by hand from the report's own lines: 35 % of the profit before
    // taxes, cut to the dollar, went out at the new year; the net profit is
    // what is left of it.
    const long long taxes = before_taxes * 35 / 100;
    EXPECT_EQ(e.taxes_last_year_end, taxes);
    EXPECT_EQ(e.taxes_acc, taxes);
    EXPECT_EQ(net, before_taxes - taxes);
    EXPECT_EQ(pane_profit(p), net);
    // The report's sales are the year's to its last working minute; the new
    // year's first morning shipped into the new year.
    EXPECT_EQ(sales, year_sales);
    EXPECT_EQ(e.sales_last, year_sales);

    // Every minute of the first day: the year's figure stays.
    const FinanceReport year = e.last;
    const SimDateTime day = s.clock.current;
    s.SetRunState(RUN_RUNNING);
    int minutes = 0;
    while (s.clock.current.day == day.day && s.run_state == RUN_RUNNING) {
        p.app->OnIdle(idle++);
        ++minutes;
        EXPECT_EQ(e.last, year) << minutes;
        EXPECT_EQ(e.get_net_profit('L', 1), net) << minutes;
    }
    EXPECT_GE(minutes, 8 * 60 - 1);
    s.Stop();
    s.finance->on_menu_command(CMD_FIN_LAST_YEAR_REPORT);
    EXPECT_EQ(figure(line(e, "Net profit")), net);
    EXPECT_EQ(figure(line(e, "Sales")), sales);
}

INSTANTIATE_TEST_SUITE_P(Shifts, OnePeriodOneFigure, ::testing::Values("one", "two"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) + "Shift";
                         });

} // namespace

namespace {

std::string tip_of(CIndicatorPane& pane)
{
    char text[256] = {};
    SendMessage(pane.tooltip(), TTM_GETTIPTEXT_PLAT, static_cast<WPARAM>(pane.m_hWnd), reinterpret_cast<LPARAM>(text));
    return text;
}

// A click in the middle of a window, as the mouse gives it.
void click(HWND w)
{
    RECT r{};
    GetClientRect(w, &r);
    SimulateMouseDown(w, Button::Left, r.right / 2, r.bottom / 2);
    SimulateMouseUp(w, Button::Left, r.right / 2, r.bottom / 2);
    PumpEvents();
}

bool drawn(const std::vector<DrawnText>& texts, const std::string& text)
{
    return std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) { return t.text == text; });
}

} // namespace

// After a month of the sample the stock makes the two profits differ; the
// Profit pane and the statement show one of them, and both say which as the
// "With added value on FG and WIP" box is ticked, cleared and ticked again.
TEST(ProfitVariant, ThePaneAndTheStatementNameTheProfitTheyShow)
{
    Program p("one", "variant-");
    ASSERT_NE(p.session, nullptr);
    CVornView& s = *p.session;
    auto& finance = dynamic_cast<FinanceDepartment&>(*s.finance);
    CFinanceWnd& e = finance.engine();
    p.view->ExecuteCommand(ID_FINANCE);
    PumpEvents();
    const int16_t month = s.clock.current.month;
    s.run_until = s.clock.current;
    s.run_until.year = static_cast<int16_t>(s.run_until.year + 1);
    s.SetRunState(RUN_RUNNING);
    LONG idle = 0;
    for (long i = 0; i < 1000000 && s.clock.current.month == month; ++i) {
        if (s.run_state == RUN_HOLD)
            s.RestoreHold();
        ASSERT_NE(s.run_state, RUN_OVER);
        p.app->OnIdle(idle++);
    }
    ASSERT_NE(s.clock.current.month, month) << "a month ran";
    s.Stop();
    PumpEvents();

    CIndicatorPane* pane = p.view->pane(IDC_PANE_PROFIT);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->tooltip(), 0u);
    const HWND box = finance.control(FIN_ADDED_VALUE_BOX);
    const HWND statement = finance.window_handle();
    ASSERT_NE(box, 0u);
    TextRecorder recorder;
    const struct {
        bool ticked;
        const char* tip;
        const char* under_heading;
    } steps[] = {
        {true, "Profit generated up to last month (with added value on FG and WIP)", "(with added value on FG and WIP)"},
        {false, "Profit generated up to last month (stock at material cost)", "(stock at material cost)"},
        {true, "Profit generated up to last month (with added value on FG and WIP)", "(with added value on FG and WIP)"},
    };
    long long shown[3] = {};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        if (i > 0)
            click(box);
        ASSERT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), steps[i].ticked ? BST_CHECKED : BST_UNCHECKED);
        recorder.clear();
        InvalidateRect(statement, nullptr, TRUE);
        UpdateWindow(statement);
        PumpEvents();
        ASSERT_TRUE(pane->painted_text().has_value());
        shown[i] = figure(*pane->painted_text());
        EXPECT_EQ(shown[i], figure(line(e, "Net profit")));
        EXPECT_EQ(tip_of(*pane), steps[i].tip);
        const std::vector<DrawnText> texts = recorder.drawn_on(statement);
        EXPECT_TRUE(drawn(texts, "Profit and Loss Statement"));
        EXPECT_TRUE(drawn(texts, steps[i].under_heading));
        EXPECT_FALSE(drawn(texts, steps[(i + 1) % 2].under_heading));
    }
    EXPECT_NE(shown[0], shown[1]) << "a month's stock makes the two profits differ";
    EXPECT_EQ(shown[2], shown[0]);
}
