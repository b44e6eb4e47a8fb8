// One figure for one period, in the windowed program over the sample on one
// shift and on two, Finance shown, a year run as the student runs it:
// - at each month's start the Profit pane shows the statement's Net profit;
// - at the new year the taxes paid are 35 % of the Last year report's
//   profit before taxes (cut to the dollar), that report's sales are the
//   year's up to its last working minute, and the first morning's are the
//   new year's;
// - the year's figure stays what it was at every minute of the first day;
// and a run that ends on a month's first morning ends with that month in view.
#include "app/commands.h"
#include "app/view.h"
#include "appgui/vorn_gui.h"
#include "finance/finance_dept.h"
#include "finance/finance_ids.h"
#include "plat/commctl.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "year_program.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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

namespace {

// The boxes the program shows, watched on their way to the test's host.
class BoxWatch : public UiHost {
public:
    explicit BoxWatch(std::function<void(const std::string& caption)> seen) : seen_(std::move(seen)), inner_(SetUiHost(this)) {}
    ~BoxWatch() override { SetUiHost(inner_); }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;
    int MessageBox(HWND owner, const char* text, const char* caption, UINT type) override
    {
        seen_(caption != nullptr ? caption : "");
        return inner_->MessageBox(owner, text, caption, type);
    }
    bool PromptFileName(FilePrompt& prompt) override { return inner_->PromptFileName(prompt); }
    void DialogShown(HWND dialog, int templateId) override { inner_->DialogShown(dialog, templateId); }
    void Beep(UINT type, DWORD freq, DWORD ms) override { inner_->Beep(type, freq, ms); }
    void Exit(int code, ExitKind kind, const char* text, const char* caption) override { inner_->Exit(code, kind, text, caption); }

private:
    std::function<void(const std::string&)> seen_;
    UiHost* inner_;
};

// The statement as the Finance window last painted it: its period line and
// its Net profit figure.
struct ShownStatement {
    std::string period;
    std::string net_profit;
};

std::optional<ShownStatement> last_painted_statement(const std::vector<DrawnText>& texts)
{
    std::optional<ShownStatement> shown;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].text.rfind("From:", 0) == 0)
            shown = ShownStatement{texts[i].text, {}};
        else if (shown && texts[i].text == "Net profit" && i + 1 < texts.size())
            shown->net_profit = texts[i + 1].text;
    }
    return shown;
}

} // namespace

// A company bankrupt on a month's first working day, Finance in front: when
// the box says so, the statement in view is the month just closed, the one
// the Profit pane names, figure and date alike, and the profit graph has the
// month's point.
TEST(PeriodEnding, ABankruptcysBoxStandsOverTheMonthItClosed)
{
    Program p("bankrupt", "bankrupt-");
    ASSERT_NE(p.session, nullptr);
    CVornView& s = *p.session;
    CFinanceWnd& e = books_of(s);
    TextRecorder recorder;
    p.view->ExecuteCommand(ID_FINANCE);
    PumpEvents();
    CIndicatorPane* pane = p.view->pane(IDC_PANE_PROFIT);
    ASSERT_NE(pane, nullptr);
    const HWND statement = dynamic_cast<FinanceDepartment&>(*s.finance).window_handle();
    ASSERT_NE(statement, 0u);
    std::optional<ShownStatement> painted = last_painted_statement(recorder.drawn_on(statement));
    ASSERT_TRUE(painted.has_value()) << "Finance in front paints its statement";
    recorder.clear();
    std::optional<ShownStatement> at_box;
    std::optional<std::string> pane_at_box;
    std::vector<FinanceGraphMonth> graph_months_at_box;
    SimDateTime box_moment{};
    bool box_in_new_month = false;
    p.host.Answer(IDOK, "Simulation Over", "You have bankrupted");
    BoxWatch watch([&](const std::string& caption) {
        if (caption != "Simulation Over")
            return;
        // What a box's own loop would draw before it stands in front.
        PumpEvents();
        at_box = last_painted_statement(recorder.drawn_on(statement));
        if (!at_box)
            at_box = painted;
        pane_at_box = pane->painted_text();
        graph_months_at_box = e.graph_months;
        box_moment = s.clock.current;
        box_in_new_month = s.clock.IsNewMonth() != 0;
    });

    s.run_until = s.clock.current;
    s.run_until.year = static_cast<int16_t>(s.run_until.year + 1);
    s.SetRunState(RUN_RUNNING);
    for (LONG i = 0; i < 1000000 && s.run_state != RUN_OVER; ++i) {
        if (s.run_state == RUN_HOLD)
            s.RestoreHold();
        p.app->OnIdle(i);
        // The statement as last painted, kept while the recorder is emptied.
        if (std::optional<ShownStatement> now = last_painted_statement(recorder.drawn_on(statement)))
            painted = now;
        recorder.clear();
    }
    ASSERT_EQ(s.run_state, RUN_OVER);
    ASSERT_TRUE(at_box.has_value()) << "the box came with no statement painted";
    ASSERT_TRUE(pane_at_box.has_value());
    // The box came at the first morning of February: January's closing took the cash under.
    EXPECT_EQ(box_moment.year, 95);
    EXPECT_EQ(box_moment.month, 2);
    EXPECT_EQ(box_moment.day, 1);
    EXPECT_EQ(box_moment.hour, 8);
    EXPECT_TRUE(box_in_new_month);

    // January's report, as its close made it: its $400,000 of management and general
    // expenses outweigh the month's sales.
    const long long january = e.get_net_profit('C', 1);
    EXPECT_LT(january, -300000);
    EXPECT_EQ(figure(at_box->net_profit), january) << at_box->net_profit;
    EXPECT_EQ(figure(*pane_at_box), january) << *pane_at_box;
    // The statement's last day is the pane's: "... To: 31/01/95" and "(31/01/95)".
    const std::string to = at_box->period.substr(at_box->period.find("To:") + 4);
    const std::string pane_date = pane_at_box->substr(pane_at_box->find('(') + 1, 8);
    EXPECT_EQ(to, pane_date) << at_box->period << " | " << *pane_at_box;
    EXPECT_EQ(pane_date, "31/01/95");
    // The profit graph had the month's point before the box too.
    ASSERT_EQ(graph_months_at_box.size(), 1u);
    EXPECT_EQ(graph_months_at_box[0].profit, january);
}
