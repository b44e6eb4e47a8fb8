// Finance in whole sessions over the bundled sample, on the program's own
// assembly of the departments: a year run solvent to the new-year stop, the
// bankrupt twin, the refused twins of the FINANCE section and the state file.
#include "app/commands.h"
#include "app/view.h"
#include "finance/finance_analysis.h"
#include "finance/finance_dept.h"
#include "marketing/market_reports.h"
#include "foundation/datafile.h"
#include "marketing/marketing_dept.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "purchasing/purchasing_dept.h"
#include "support/bundled_data.h"
#include "support/driver.h"
#include "support/older_layouts.h"
#include "support/scenario.h"
#include "vorn/assembly.h"
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <filesystem>

namespace {

const std::string data_dir = bundled_data_copy();
const std::string sample = data_dir + "/SAMPLE.VNB";

DriverOptions options()
{
    DriverOptions o;
    o.seed = 5;
    o.workdir = data_dir;
    o.config.timer_enabled = false;
    o.factory = department_assembly();
    o.script = [](plat::ScriptedHost& h) { h.Answer(plat::IDOK, ""); };
    return o;
}

FinanceDepartment& finance_of(SessionDriver& d)
{
    auto* f = dynamic_cast<FinanceDepartment*>(d.view().finance);
    if (f == nullptr)
        throw std::logic_error("the session's Finance is not the Finance department");
    return *f;
}

// The sample with its FINANCE section's first or second record replaced.
std::string twin(const TempDir& dir, const std::string& name, const std::string& from, const std::string& to)
{
    std::ifstream in(sample, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(from, text.find("[FINANCE]"));
    if (at == std::string::npos)
        throw std::logic_error("the sample has no such FINANCE record");
    text.replace(at, from.size(), to);
    const std::string path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

const std::string record1 = "^300000^-50000^0^10^0.01^0.05^0.10^0.85^@";
const std::string record2 = "^4000^2000^1000^1500^100000^210000^@";

std::string ext_of(const std::string& session, const char* ext)
{
    return session.substr(0, session.size() - 3) + ext;
}

int32_t pending(const CFinanceWnd& e)
{
    int32_t sum = 0;
    for (const DeferredPayment& d : e.deferred)
        sum += d.amount;
    return sum;
}

} // namespace

namespace {

// What the panes hear from the session: the view's notices by kind.
struct PaneNotices : ViewUi {
    int cash = 0, profit = 0;
    void panes_changed(unsigned panes) override
    {
        cash += (panes & PANE_CASH) != 0 ? 1 : 0;
        profit += (panes & PANE_PROFIT) != 0 ? 1 : 0;
    }
};

// Every posting the real departments make, as Finance's observer sees it.
struct PostingRecord {
    int64_t immediate_in = 0, immediate_out = 0, deferred_in = 0, deferred_out = 0;
    int count = 0;
    std::vector<int64_t> at_new_year;   // the postings of the new-year minute
    void add(int64_t amount, PostingKind kind, bool new_year)
    {
        ++count;
        if (kind == PostingKind::Immediate)
            (amount >= 0 ? immediate_in : immediate_out) += amount;
        else
            (amount >= 0 ? deferred_in : deferred_out) += amount;
        if (new_year)
            at_new_year.push_back(amount);
    }
    int64_t all() const { return immediate_in + immediate_out + deferred_in + deferred_out; }
};

int64_t pending_of_sign(const CFinanceWnd& e, bool positive)
{
    int64_t sum = 0;
    for (const DeferredPayment& d : e.deferred)
        if ((d.amount > 0) == positive)
            sum += d.amount;
    return sum;
}

// Every yearly total of the books is last year's part and this year's.
void expect_years_add_up(const CFinanceWnd& e)
{
    const std::pair<const char*, const Total*> totals[] = {
        {"receipts", &e.receipts},        {"payments", &e.payments},
        {"expenses", &e.total_expenses},  {"written off", &e.written_off},
        {"marketing", &e.marketing_expenses}, {"production", &e.production_expenses},
        {"labour", &e.direct_labour},     {"management", &e.management_expenses},
        {"materials", &e.materials},      {"promotion", &e.promotion},
        {"depreciation", &e.depreciation},
    };
    for (const auto& [name, t] : totals)
        EXPECT_EQ(t->acc, t->last + t->cur) << name;
    EXPECT_NEAR(e.interest_earned.acc, e.interest_earned.last + e.interest_earned.cur, 0.01 * e.interest_earned.acc);
    EXPECT_NEAR(e.interest_paid.acc, e.interest_paid.last + e.interest_paid.cur, 0.01 * e.interest_paid.acc + 0.01);
}

// The statement's lines, each from the report's values by hand.
void expect_statement_of(CFinanceWnd& e, const FinanceReport& r)
{
    const bool with = e.with_added_value != 0;
    const int32_t cost = r.v[1] + r.v[2] + r.v[3] + static_cast<int32_t>(r.depreciation());
    const int32_t gross = r.v[0] - cost + (with ? r.v[6] : r.v[7]) + (with ? r.v[9] : r.v[10]);
    const int32_t before_finance = gross - (r.v[12] + r.v[13]) - r.v[14];
    const int32_t before_taxes = before_finance - r.v[15];
    const int32_t net = before_taxes > 0 ? before_taxes - static_cast<int32_t>(before_taxes * 0.35) : before_taxes;
    const auto text = [](int32_t v) {
        std::string t = std::to_string(v);
        insert_thousands_separators(t);
        return t;
    };
    char depreciation[64];
    std::snprintf(depreciation, sizeof depreciation, "%0.0f", static_cast<double>(r.depreciation()));
    // Rounded, then grouped in thousands as every other line.
    std::string depreciation_text = depreciation;
    insert_thousands_separators(depreciation_text);
    const std::pair<size_t, std::string> expected[] = {
        {0, text(r.v[0])},          {2, text(r.v[1])},  {3, text(r.v[2])},         {4, text(r.v[3])},
        {5, depreciation_text},     {6, text(cost)},    {7, text(with ? r.v[6] : r.v[7])},
        {8, text(with ? r.v[9] : r.v[10])},             {10, text(gross)},         {11, text(r.v[12] + r.v[13])},
        {12, text(r.v[14])},        {14, text(before_finance)},                    {15, text(r.v[15])},
        {17, text(before_taxes)},   {19, text(net)},
    };
    e.displayed = r;
    const std::vector<StatementLine> lines = e.statement_lines();
    ASSERT_EQ(lines.size(), 20u);
    for (const auto& [at, value] : expected)
        EXPECT_EQ(lines[at].value, value) << lines[at].label;
    // The profit the core, the pane and the results read is the statement's.
    EXPECT_EQ(e.net_profit_of(r, with, 1), net);
    EXPECT_EQ(e.net_profit_of(r, with, 0), before_taxes - net);
}

} // namespace

// The bundled sample a whole year with every department: the money of each
// through Finance's post_cash and its totals, the ledger at every day's end,
// the month closings, the new-year stop with the year's taxes and the
// reports' roll, and what the core reads of the books then.
TEST(FinanceSession, TheSampleRunsAYearSolventToTheNewYearStop)
{
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, options()));
    PaneNotices panes;
    d.sessions().set_ui(&panes);
    CFinanceWnd& e = finance_of(d).engine();
    EXPECT_EQ(e.cash, 300000);
    EXPECT_EQ(e.payable_terms(), 10);
    EXPECT_EQ(e.receivable_terms(), 0);
    PostingRecord posted;
    int64_t interest = 0;
    e.posting_observer = [&](Money amount, PostingKind kind) {
        posted.add(amount, kind, d.view().clock.IsNewYear() != 0);
    };
    // The player's decisions: fuller material stores (the year then earns
    // enough to pay taxes) and a machine unit bought early, whose price
    // leaves through Finance at once.
    CPurchasingWnd& purchasing = dynamic_cast<PurchasingDepartment&>(*d.view().purchasing).engine();
    for (int m = 0; m < purchasing.material_count(0); ++m) {
        RawMaterial& r = purchasing.material(0, m);
        r.max_level = static_cast<int16_t>(2 * r.max_level);
        r.order_level = static_cast<int16_t>(2 * r.order_level);
    }
    auto& production = dynamic_cast<ProductionDepartment&>(*d.view().production);
    const int64_t out_before = posted.immediate_out;
    production.engine().buy_machine_unit(1);
    EXPECT_EQ(posted.immediate_out - out_before, -80000);
    const int32_t opening = 300000;
    int days = 0, closings = 0, work_days_1995 = 0;
    int32_t cash_before_new_year = 0;
    FinanceReport year_end{};
    Money sales_1995 = 0;
    while (d.state() != RUN_STOPPED || d.clock().current.year == 95) {
        const float earned = e.interest_earned_month, paid = e.interest_paid_month;
        const int32_t cash = e.cash;
        d.runTicks(1);
        const CClockPane& c = d.clock();
        if (c.IsMonthClosing()) {
            interest += static_cast<int32_t>(earned) - static_cast<int32_t>(paid);
            ++closings;
        }
        // The year as its last working minute leaves it: nothing is posted
        // after that minute before the new year's first.
        if (c.current.year == 95 && c.current.hour == 15 && c.current.minute == 59) {
            e.compute_report('C', year_end);
            sales_1995 = e.sales_cur;
        }
        if (c.current.year == 95 && c.IsDayStart())
            work_days_1995 = c.work_days_this_year;
        if (d.view().clock.IsNewYear() && c.IsDayStart()) {
            cash_before_new_year = cash;
        }
        // The ledger at every day's end.
        if (c.current.hour == 15 && c.current.minute == 59) {
            ++days;
            ASSERT_EQ(e.cash + static_cast<int64_t>(pending(e)), opening + posted.all() + interest) << days;
        }
        ASSERT_NE(d.state(), RUN_OVER);
        if (d.state() == RUN_STOPPED)
            break;
    }
    d.sessions().set_ui(nullptr);
    // The run stopped at the first working minute of 1996, Finance in front
    // with the year just closed, the figure the Profit pane shows then.
    EXPECT_EQ(d.clock().current.year, 96);
    EXPECT_EQ(d.clock().current.month, 1);
    EXPECT_EQ(d.clock().current.hour, 8);
    EXPECT_EQ(d.view().current_department, d.view().finance);
    EXPECT_EQ(e.report_letter, 'L');
    EXPECT_GT(days, 250);
    EXPECT_EQ(closings, 12);
    EXPECT_GT(e.cash, e.limit);   // solvent through the year
    // Cash at the year's end is the ledger's figure.
    EXPECT_EQ(e.cash, opening + posted.all() + interest - pending(e));

    // Each department's money went through post_cash and into its totals:
    // Marketing's sales at once (receivable terms 0) into the receipts,
    // Purchasing's arrivals deferred (payable terms 10) into the payments
    // when booked, Finance's own expenses, taxes and the machine at once.
    EXPECT_GT(posted.immediate_in, 0);
    EXPECT_LT(posted.deferred_out, 0);
    EXPECT_EQ(e.receipts.acc, posted.immediate_in + posted.deferred_in - pending_of_sign(e, true));
    EXPECT_EQ(e.payments.acc, -(posted.deferred_out - pending_of_sign(e, false)));
    EXPECT_GT(e.sales_last, 0);
    EXPECT_GT(e.materials.last, 0);
    EXPECT_GE(e.direct_labour.last, 12 * 4000);
    EXPECT_EQ(e.management_expenses.last, 12 * 1500);
    EXPECT_EQ(e.machine_investment, 290000);
    expect_years_add_up(e);

    // The year closed once, at the new year's first minute before the
    // morning's work: 'L' is the year as its last working minute left it, its
    // sales the year's and none of the first morning's, which are the new
    // year's; 'P' is still empty.
    ASSERT_NE(year_end, FinanceReport{});
    EXPECT_EQ(e.last, year_end);
    EXPECT_EQ(e.sales_last, sales_1995);
    EXPECT_EQ(e.last.v[0], e.sales_last);
    EXPECT_EQ(e.last.v[2], e.direct_labour.last);
    EXPECT_EQ(e.last.v[3], e.production_expenses.last);
    EXPECT_EQ(e.last.v[14], e.management_expenses.last);
    EXPECT_EQ(e.before_last, FinanceReport{});
    // The year's statement adds up line by line.
    const FinanceReport last_year = e.last;
    const FinanceReport shown = e.displayed;
    expect_statement_of(e, last_year);
    e.displayed = shown;

    // The taxes of the year just ended: one immediate posting at the
    // new-year minute, the cash drop it made, 35 % of the profit before
    // taxes of the Last year report, cut to the dollar.
    const StatementFigures s = statement_figures(e.last, true);
    EXPECT_EQ(s.net_profit, s.before_taxes - s.taxes);
    EXPECT_EQ(e.taxes_acc, s.taxes);
    EXPECT_EQ(e.taxes_acc, s.before_taxes > 0 ? static_cast<int32_t>(0.35 * s.before_taxes) : 0);
    ASSERT_GT(s.taxes, 0);
    EXPECT_EQ(std::count(posted.at_new_year.begin(), posted.at_new_year.end(), -s.taxes), 1);
    EXPECT_EQ(e.taxes_last_year_end, s.taxes);
    EXPECT_GT(e.last_net_profit, 0);
    EXPECT_EQ(e.last_net_profit, e.get_net_profit('L', 1));

    // What the core reads of the books at the new-year minute: the Profit
    // pane's last-year figure, told by a notice; General Information's
    // figures as decided (the credit line as stored, terms in days, building
    // and machines net of their depreciation).
    CDepartmentWnd& f = *d.view().finance;
    ASSERT_TRUE(d.view().clock.IsNewYear());
    EXPECT_EQ(f.net_profit('L'), e.get_net_profit('L', 1));
    EXPECT_GT(panes.profit, 0);
    EXPECT_GT(panes.cash, 0);
    EXPECT_EQ(f.cash(), e.cash);
    EXPECT_EQ(f.bank_credit_line(), -50000);
    EXPECT_EQ(f.client_credit_days(), 0);
    EXPECT_EQ(f.supplier_credit_days(), 10);
    ASSERT_GT(work_days_1995, 250);
    EXPECT_EQ(f.building_value(), 100000 - static_cast<int32_t>((work_days_1995 - 1) * (100000 * 0.04) / 260.0));
    EXPECT_EQ(f.machine_value(), 290000 - static_cast<int32_t>((work_days_1995 - 1) * (290000 * 0.2) / 260.0));
    // Show FG: the rows' added values and the two inventory values.
    const std::string fg = finished_goods_text(d.view());
    EXPECT_NE(fg.find("FG Inv with add value: " + std::to_string(e.fg_value_with_added_value()) + "\n"),
              std::string::npos) << fg;
    EXPECT_NE(fg.find("FG Inv with no add value: " + std::to_string(e.fg_value_at_material_cost()) + "\n"),
              std::string::npos) << fg;
    EXPECT_EQ(f.unit_added_value(0, 0), static_cast<int64_t>(e.unit_added_value(0, 0)));
    EXPECT_GT(e.unit_added_value(0, 0), 0.0f);

    // The next year runs on from the stop: its totals start again and add
    // up, and the ledger still holds.
    d.runUntil({96, 2, 5, 8, 0});
    ASSERT_EQ(d.clock().current.month, 2);
    EXPECT_GT(e.direct_labour.cur, 0);
    EXPECT_GT(e.sales_cur, 0);
    EXPECT_GT(e.receipts.cur, 0);
    expect_years_add_up(e);
    std::printf("year's end: cash %lld, net profit %lld, taxes %lld\n", static_cast<long long>(cash_before_new_year),
                static_cast<long long>(e.get_net_profit('L', 1)), static_cast<long long>(e.taxes_acc));
}

// The sample as a student meets it, every policy as the scenario sets it and
// no decision taken: the company never reaches the bankruptcy limit, and the
// year's books are what the monthly amounts and the market make of it.
TEST(FinanceSession, TheSampleUnderItsDefaultPoliciesStaysSolventThroughTheYear)
{
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, options()));
    CFinanceWnd& e = finance_of(d).engine();
    Money lowest = e.cash;
    while (d.state() != RUN_STOPPED || d.clock().current.year == 95) {
        d.runTicks(1);
        ASSERT_NE(d.state(), RUN_OVER) << d.clock().current.month << "/" << d.clock().current.day;
        lowest = std::min(lowest, e.cash);
        if (d.state() == RUN_STOPPED)
            break;
    }
    ASSERT_EQ(d.clock().current.year, 96);
    EXPECT_FALSE(e.bankrupt());
    EXPECT_GT(lowest, e.limit);
    // Twelve months of the monthly amounts were booked (labour and
    // production more with extra shifts).
    EXPECT_GE(e.direct_labour.last, 12 * 4000);
    EXPECT_GE(e.production_expenses.last, 12 * 2000);
    EXPECT_EQ(e.management_expenses.last, 12 * 1500);
    EXPECT_GE(e.marketing_expenses.last, 12 * 1000);
    const Money profit = e.get_net_profit('L', 1);
    std::printf("default policies, year's end: cash %lld (lowest %lld), net profit %lld\n",
                static_cast<long long>(e.cash), static_cast<long long>(lowest), static_cast<long long>(profit));
}

// The same year twice, once as the scenario sets it and once with the
// player's first decision: both materials kept at twice the stock levels.
// Under the sample's levels the plant runs short of material as the year's
// demand grows, orders go late and the market turns away; with the stores
// kept fuller the plant keeps up, sells more and earns more (seed 12345:
// about a third more A1, $60,000 more profit, near twice A1's demand left).
TEST(FinanceSession, RaisingTheMaterialLevelsMakesTheSampleYearBetter)
{
    struct Year {
        Money cash = 0, profit = 0;
        uint32_t sold = 0;
        float demand = 0;
    };
    const auto play = [](bool raise_levels) {
        SessionDriver d;
        Year y;
        if (!d.start(sample, options()))
            return y;
        if (raise_levels) {
            CPurchasingWnd& p = dynamic_cast<PurchasingDepartment&>(*d.view().purchasing).engine();
            for (int m = 0; m < p.material_count(0); ++m) {
                RawMaterial& r = p.material(0, m);
                r.max_level = static_cast<int16_t>(2 * r.max_level);
                r.order_level = static_cast<int16_t>(2 * r.order_level);
            }
        }
        while (d.state() != RUN_STOPPED || d.clock().current.year == 95) {
            d.runTicks(1);
            if (d.state() == RUN_OVER || d.state() == RUN_STOPPED)
                break;
        }
        const CFinanceWnd& e = finance_of(d).engine();
        const MarketProduct& a1 = dynamic_cast<MarketingDepartment&>(*d.view().marketing).engine().product(0, 0);
        y.cash = e.cash;
        y.profit = e.get_net_profit('L', 1);
        y.sold = a1.sold_last_year;
        y.demand = a1.annual_orders;
        return y;
    };
    const Year kept = play(false), raised = play(true);
    EXPECT_GT(kept.sold, 0u);
    EXPECT_GT(raised.sold, kept.sold * 5 / 4);
    EXPECT_GT(raised.profit, kept.profit + 50000);
    EXPECT_GT(raised.cash, kept.cash);
    // Late orders cost the market: the demand A1 is left with at the year's end.
    EXPECT_GT(raised.demand, kept.demand * 3 / 2);
    std::printf("scenario levels: sold %u, profit %lld, cash %lld; raised: sold %u, profit %lld, cash %lld\n",
                kept.sold, static_cast<long long>(kept.profit), static_cast<long long>(kept.cash), raised.sold,
                static_cast<long long>(raised.profit), static_cast<long long>(raised.cash));
}

TEST(FinanceSession, TheBankruptTwinEndsAtTheFirstDailyStepAndStaysOver)
{
    TempDir dir;
    const std::string path = twin(dir, "BANKRUPT.VNB", record1, "^300000^300000^0^10^0.01^0.05^0.10^0.85^@");
    SessionDriver d;
    ASSERT_TRUE(d.start(path, options()));
    // Over at the session's first daily step: the start day's 08:00.
    EXPECT_EQ(d.state(), RUN_OVER);
    const SimDateTime first = d.clock().current;
    EXPECT_EQ(first.hour, 8);
    EXPECT_EQ(first.minute, 0);
    EXPECT_EQ(compare_dates(first, d.clock().start_date), DateOrder::Same);
    const auto boxes = d.prompts();
    ASSERT_EQ(std::count(boxes.begin(), boxes.end(), "Simulation Over|You have bankrupted"), 1);
    // A bankrupt company's run stays over: Stop and Run do not take it on.
    d.view().Stop();
    ASSERT_EQ(d.state(), RUN_OVER);
    d.host().Answer(plat::IDOK, "Run", "Simulation over");
    RunChoice week;
    week.week = true;
    EXPECT_FALSE(d.view().Run(week));
    const int32_t ticks = d.tickCount();
    d.runTicks(3 * 480);
    EXPECT_EQ(d.state(), RUN_OVER);
    EXPECT_EQ(d.tickCount(), ticks);
    EXPECT_EQ(compare_dates(d.clock().current, first), DateOrder::Same);
}

// A purchase while ten machine starts are pending: Finance refuses it with
// its box, Production adds no unit, no money moves, and the run goes on.
TEST(FinanceSession, AMachineBoughtWithTenStartsPendingIsRefusedAndTheRunGoesOn)
{
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, options()));
    CFinanceWnd& e = finance_of(d).engine();
    auto& production = dynamic_cast<ProductionDepartment&>(*d.view().production).engine();
    std::vector<std::string> boxes;
    finance_of(d).hooks.message = [&](std::string_view text, std::string_view caption) {
        boxes.push_back(std::string(caption) + "|" + std::string(text));
    };
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(e.add_machine(-1000, 3));
    const int units = production.count_active_units();
    const size_t m2_units = production.Machines[1]->Units.size();
    const int32_t cash = e.cash, investment = e.machine_investment;
    production.buy_machine_unit(1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Error|Too many items in ADDMACHINE list"});
    EXPECT_EQ(production.Machines[1]->Units.size(), m2_units);
    EXPECT_EQ(e.cash, cash);
    EXPECT_EQ(e.machine_investment, investment);
    EXPECT_EQ(e.machine_starts.size(), 10u);
    d.runTicks(2 * 480);
    EXPECT_NE(d.state(), RUN_OVER);
    EXPECT_GE(d.tickCount(), 2 * 480);
    EXPECT_EQ(production.count_active_units(), units);
    finance_of(d).hooks = {};
}

// Holding the run shows the current-year report (the one the month's start
// made, which the Profit pane reads): on the statement when
// Finance is in front, selected only (the Profit pane told) when not.
TEST(FinanceSession, EnteringHoldBringsTheCurrentYearReportBack)
{
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, options()));
    d.runTicks(3 * 480);
    PaneNotices panes;
    d.sessions().set_ui(&panes);
    FinanceDepartment& f = finance_of(d);
    CFinanceWnd& e = f.engine();
    int statements = 0;
    f.hooks.statement_changed = [&] { ++statements; };
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        d.view().SwitchDepartment(shown ? ID_FINANCE : ID_MARKETING);
        ASSERT_EQ(d.view().current_department == d.view().finance, shown);
        e.show_report('L');
        ASSERT_EQ(e.report_letter, 'L');
        const int statements_before = statements, profit_before = panes.profit;
        d.view().EnterHold(HELD_MARKETING);
        EXPECT_EQ(e.report_letter, 'C');
        // The month's one report, as its start made it.
        EXPECT_EQ(e.displayed, e.current);
        EXPECT_EQ(statements - statements_before, shown ? 1 : 0);
        EXPECT_EQ(panes.profit - profit_before, 1);
        d.view().RestoreHold();
    }
    d.sessions().set_ui(nullptr);
    f.hooks = {};
}

// The Cash pane hears of every posting booked at once and of none deferred.
TEST(FinanceSession, TheCashPaneIsToldOfEachImmediatePostingOnly)
{
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, options()));
    PaneNotices panes;
    d.sessions().set_ui(&panes);
    CFinanceWnd& e = finance_of(d).engine();
    const struct {
        int32_t amount;
        PostingKind kind;
        int notices;
    } cases[] = {{500, PostingKind::Immediate, 1}, {-500, PostingKind::Immediate, 1}, {0, PostingKind::Immediate, 1},
                 {500, PostingKind::Deferred, 0},  {-500, PostingKind::Deferred, 0},  {0, PostingKind::Deferred, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << (c.kind == PostingKind::Deferred ? " deferred" : " at once"));
        const int before = panes.cash;
        e.post_cash(c.amount, c.kind);
        EXPECT_EQ(panes.cash - before, c.notices);
    }
    d.sessions().set_ui(nullptr);
}

TEST(FinanceSession, DamagedFinanceSectionsAreRefusedWhole)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string from, to;
        bool loads;
    };
    const Case cases[] = {
        {"RECEIVE5.VNB", record1, "^300000^-50000^5^10^0.01^0.05^0.10^0.85^@", true},
        {"PERCENT0.VNB", record1, "^300000^-50000^0^10^0.01^0.05^0.10^0^@", false},
        {"SHORT.VNB", record2, "^5000^2500^1500^2000^100000^@", false},
        {"NOFIN.VNB", "[FINANCE]", "[FINANCE_GONE]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionDriver d;
        EXPECT_EQ(d.start(twin(dir, c.name, c.from, c.to), options()), c.loads);
        if (c.loads) {
            EXPECT_EQ(finance_of(d).engine().receivable_terms(), 5);
        } else {
            ASSERT_FALSE(d.prompts().empty());
            EXPECT_NE(d.prompts().back().find("Data Loading Error"), std::string::npos) << d.prompts().back();
        }
    }
}

// A scenario figure that the state file could not hold is the item's load error: before, each
// of these loaded and ran, and every save was refused ("Damaged session state file" on
// reopening, or a tick count of -1 from a timer that never let the first tick run).
TEST(FinanceSession, ScenarioFiguresTheSavedSessionCouldNotHoldAreRefusedAtLoad)
{
    TempDir dir;
    std::ifstream in(sample, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto with = [&](const std::string& name, const std::string& section, const std::string& records) {
        return ScenarioBuilder::from_text(text).set(section, records + "\n$\n").write(dir.path() / name);
    };
    const std::string finance2 = "^4000^2000^1000^1500^100000^";
    struct Case {
        const char* why;
        std::string path;
        const char* item;
    };
    const Case refused[] = {
        {"reputation below zero", with("REP1.VNB", "STATUS", "^0^-1^0^0^0^0^@"), "Item num : 2"},
        {"reputation 1e30", with("REP2.VNB", "STATUS", "^0^1e30^0^0^0^0^@"), "Item num : 2"},
        {"reputation not a number", with("REP3.VNB", "STATUS", "^0^0^0^0^0^nan^@"), "Item num : 6"},
        {"timer 0", with("TIMER0.VNB", "TIMER", "^0^@"), "Item num : 1"},
        // 2^27 / 8 = 16,777,216 is the largest opening figure.
        {"machines 201,000,000", twin(dir, "MACH.VNB", record2, finance2 + "201000000^@"), "Item num : 6"},
        {"cash 150,000,000", twin(dir, "CASH.VNB", record1, "^150000000^-50000^0^10^0.01^0.05^0.10^0.85^@"),
         "Item num : 1"},
        {"cash one past the bound", twin(dir, "CASH2.VNB", record1, "^16777217^-50000^0^10^0.01^0.05^0.10^0.85^@"),
         "Item num : 1"},
        {"rate 1e30", twin(dir, "RATE.VNB", record1, "^300000^-50000^0^10^1e30^0.05^0.10^0.85^@"), "Item num : 5"},
        {"work percent 1e30", twin(dir, "WORK.VNB", record1, "^300000^-50000^0^10^0.01^0.05^0.10^1e30^@"),
         "Item num : 8"},
        {"negative assets", twin(dir, "ASSET.VNB", record2, "^4000^2000^1000^1500^-1^210000^@"), "Item num : 5"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.why);
        SessionDriver d;
        EXPECT_FALSE(d.start(c.path, options()));
        ASSERT_FALSE(d.prompts().empty());
        EXPECT_NE(d.prompts().back().find("Data Loading Error"), std::string::npos) << d.prompts().back();
        EXPECT_NE(d.prompts().back().find(c.item), std::string::npos) << d.prompts().back();
    }
    // The figures at the edge of their domains load, run, save and reopen with the same bytes.
    const std::string edges[] = {
        with("REPMAX.VNB", "STATUS", "^0^1e6^0^0^0^0^@"),
        with("TIMER1.VNB", "TIMER", "^1^@"),
        twin(dir, "CASHMAX.VNB", record1, "^16777216^-16777216^0^10^1^1^1^0.85^@"),
        twin(dir, "MACHMAX.VNB", record2, "^16777216^16777216^16777216^16777216^16777216^16777216^@"),
    };
    for (const std::string& path : edges) {
        SCOPED_TRACE(path);
        SessionDriver d;
        ASSERT_TRUE(d.start(path, options())) << ::testing::PrintToString(d.prompts());
        d.runTicks(10 * 480);
        const std::string once = dir / "once.vnb", twice = dir / "twice.vnb";
        ASSERT_TRUE(d.save(once)) << ::testing::PrintToString(d.prompts());
        SessionDriver again;
        ASSERT_TRUE(again.start(once, options())) << ::testing::PrintToString(again.prompts());
        ASSERT_TRUE(again.view().resumed());
        ASSERT_TRUE(again.save(twice));
        for (const char* ext : {"MGR", "PRC", "MRK", "PRD", "FNC"})
            EXPECT_EQ(read_bytes(ext_of(twice, ext)), read_bytes(ext_of(once, ext))) << ext;
    }
}

// Rates a business meets, percent a working day: 0.02 (about 5% a year), 0.05 and 1. Each loads
// and runs the sample's year to the new year, its books balanced, the month's interest booked
// on the cash, and the session saves and reopens to the same bytes.
TEST(FinanceSession, RealisticRatesLoadAndRunAYear)
{
    TempDir dir;
    for (const char* rate : {"0.02", "0.05", "1"}) {
        SCOPED_TRACE(rate);
        const std::string path =
            twin(dir, std::string("RATE") + rate + ".VNB", record1, std::string("^300000^-50000^0^10^") + rate + "^0.05^0.10^0.85^@");
        SessionDriver d;
        ASSERT_TRUE(d.start(path, options())) << ::testing::PrintToString(d.prompts());
        const CFinanceWnd& books = finance_of(d).engine();
        EXPECT_FLOAT_EQ(books.positive_rate, std::stof(rate));
        d.runUntil({96, 1, 2, 8, 0});
        EXPECT_EQ(d.state(), RUN_STOPPED) << "the new year's stop";
        EXPECT_EQ(d.clock().current.year, 96);
        EXPECT_GT(books.interest_earned.last + books.interest_earned.cur, 0.0f);
        expect_years_add_up(books);
        const std::string once = dir / "once.vnb", twice = dir / "twice.vnb";
        ASSERT_TRUE(d.save(once)) << ::testing::PrintToString(d.prompts());
        SessionDriver again;
        ASSERT_TRUE(again.start(once, options())) << ::testing::PrintToString(again.prompts());
        ASSERT_TRUE(again.view().resumed());
        ASSERT_TRUE(again.save(twice));
        for (const char* ext : {"MGR", "PRC", "MRK", "PRD", "FNC"})
            EXPECT_EQ(read_bytes(ext_of(twice, ext)), read_bytes(ext_of(once, ext))) << ext;
    }
}

// The largest rate (1% a working day) on the largest opening cash (16,777,216), the capital
// rate at its bound too, in a session that lasts to 2015: the cash compounds about 22% a month
// less the yearly taxes, and passes the ceiling (2^57) in the run's twelfth year. The run ends
// there by the ceiling's box, its cash within what the books keep; the session saves, and
// reopened it is over as the box says: the next daily step ends it again by the same box.
TEST(FinanceSession, TheLargestRateOnTheLargestCashEndsAtTheCeilingAndReopensOver)
{
    TempDir dir;
    std::ifstream in(sample, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace(record1, "^16777216^-50000^0^10^1^0.05^1^0.85^@");
    replace("[NEW_FEATURES]\n^-1^", "[NEW_FEATURES]\n^311215^");
    const std::string path = dir / "CEILING.VNB";
    std::ofstream(path, std::ios::binary) << text;

    DriverOptions o = options();
    o.continue_on_stop = true;
    SessionDriver d;
    ASSERT_TRUE(d.start(path, o)) << ::testing::PrintToString(d.prompts());
    d.runUntil({115, 12, 31, 8, 0});
    ASSERT_EQ(d.state(), RUN_OVER) << "the run went on to " << d.clock().current.year + 1900;
    const std::string ceiling = std::string("Simulation Over|") + CASH_CEILING_TEXT;
    const auto boxes = d.prompts();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), ceiling), 1);
    EXPECT_EQ(boxes.back(), ceiling);
    const CFinanceWnd& books = finance_of(d).engine();
    EXPECT_GE(books.cash, CASH_CEILING);
    EXPECT_LE(books.cash, MONEY_BOUND);
    EXPECT_FALSE(books.bankrupt());
    // About 22% a month is 10.6 times a year, 7.2 after the 35% taxes on it: 2.86 doublings a
    // year, and 2^24 doubles 33 times to 2^57, in about eleven and a half years: mid-2006.
    EXPECT_GE(d.clock().current.year, 105);
    EXPECT_LE(d.clock().current.year, 107);

    const std::string saved = dir / "ceiling.vnb";
    ASSERT_TRUE(d.save(saved)) << ::testing::PrintToString(d.prompts());
    SessionDriver again;
    ASSERT_TRUE(again.start(saved, o)) << ::testing::PrintToString(again.prompts());
    ASSERT_TRUE(again.view().resumed());
    EXPECT_EQ(finance_of(again).engine().cash, books.cash);
    again.runTicks(480);
    EXPECT_EQ(again.state(), RUN_OVER);
    const auto reopened = again.prompts();
    EXPECT_EQ(std::count(reopened.begin(), reopened.end(), ceiling), 1);
}

// The sample with both products at the largest price the market section admits (32,000):
// Marketing sells about $152 million in the first year, past the 2^27 (134,217,728) at which
// the books used to stop adding, from 29 August on. The interest rates are 0 here, so that every
// dollar of cash comes through a posting. Every minute of the year the books reconcile: cash is
// the opening cash and every posting less what is still pending; the receipts are Marketing's
// sales (receivable terms 0: each sale is paid at once), less the export receipts pending; the
// payments are the vendor bills booked; Finance's sales are Marketing's. At the new year the
// taxes are 35% of the year's whole profit, and the session saves, reopens and saves the same
// bytes.
TEST(FinanceSession, AYearAtTheLargestPricesKeepsEveryDollar)
{
    TempDir dir;
    std::ifstream in(sample, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("^25^80^2600^", "^25^32000^2600^");     // A1's material cost, price, yearly demand
    replace("^30^120^520^", "^30^32000^520^");      // B1's
    replace(record1, "^300000^-50000^0^10^0^0^0.10^0.85^@");
    const std::string path = dir / "RICH.VNB";
    std::ofstream(path, std::ios::binary) << text;

    SessionDriver d;
    ASSERT_TRUE(d.start(path, options())) << ::testing::PrintToString(d.prompts());
    CFinanceWnd& e = finance_of(d).engine();
    CMarketingWnd& market = dynamic_cast<MarketingDepartment&>(*d.view().marketing).engine();
    ASSERT_EQ(market.product(0, 0).price, 32000);
    ASSERT_EQ(market.product(0, 1).price, 32000);
    ASSERT_EQ(e.receivable_terms(), 0);
    Money posted = 0, bills = 0;
    e.posting_observer = [&](Money amount, PostingKind kind) {
        posted += amount;
        if (kind == PostingKind::Deferred && amount < 0)
            bills -= amount;
    };
    const auto pending_where = [&](bool in) {
        Money sum = 0;
        for (const DeferredPayment& p : e.deferred)
            if ((p.amount > 0) == in)
                sum += p.amount;
        return sum;
    };
    SimDateTime past_bound{};
    Money sold_1995 = 0;
    int checks = 0;
    while (d.clock().current.year == 95) {
        ASSERT_NE(d.state(), RUN_OVER);
        ASSERT_EQ(d.runTicks(1), 1);
        if (d.clock().current.year != 95)
            break;
        const Money sold = market.sales_value_run;
        ASSERT_EQ(e.sales_cur, sold) << d.clock().current.month << "/" << d.clock().current.day;
        ASSERT_EQ(e.receipts.acc + pending_where(true), sold) << d.clock().current.month << "/" << d.clock().current.day;
        ASSERT_EQ(e.payments.acc - pending_where(false), bills) << d.clock().current.month << "/" << d.clock().current.day;
        ASSERT_EQ(e.cash, e.opening_cash + posted - pending_where(true) - pending_where(false))
            << d.clock().current.month << "/" << d.clock().current.day;
        if (past_bound.year == 0 && sold > (Money{1} << 27))
            past_bound = d.clock().current;
        sold_1995 = sold;
        ++checks;
    }
    ASSERT_EQ(d.clock().current.year, 96);
    ASSERT_GT(checks, 100000);
    // The year sold past the old ceiling, late in August.
    EXPECT_EQ(past_bound.month, 8) << past_bound.day;
    // The year's sales are what was sold up to its last minute; the new
    // year's first morning ships into the new year.
    const Money year = sold_1995;
    EXPECT_EQ(e.sales_cur, market.sales_value_run - year);
    EXPECT_GT(year, 150000000);
    EXPECT_EQ(e.sales_last, year);
    EXPECT_EQ(e.last.v[0], year);
    const StatementFigures s = statement_figures(e.last, e.with_added_value != 0);
    EXPECT_EQ(s.sales, year);
    // The profit is most of the sales: the taxes are charged on the whole year.
    EXPECT_GT(s.before_taxes, year / 2);
    // The taxes are 35 % of the year's report, cut to the dollar.
    EXPECT_EQ(e.taxes_last_year_end, s.taxes);
    EXPECT_EQ(e.taxes_last_year_end, static_cast<Money>(0.35 * s.before_taxes));
    EXPECT_GT(e.taxes_last_year_end, static_cast<Money>(0.35 * (year / 2)));
    EXPECT_EQ(e.cash, e.opening_cash + posted - pending_where(true) - pending_where(false));

    const std::string once = dir / "once.vnb", twice = dir / "twice.vnb";
    ASSERT_TRUE(d.save(once)) << ::testing::PrintToString(d.prompts());
    SessionDriver again;
    ASSERT_TRUE(again.start(once, options())) << ::testing::PrintToString(again.prompts());
    ASSERT_TRUE(again.view().resumed());
    const CFinanceWnd& r = finance_of(again).engine();
    EXPECT_EQ(r.cash, e.cash);
    EXPECT_EQ(r.sales_last, year);
    EXPECT_EQ(r.receipts.last, e.receipts.last);
    EXPECT_EQ(r.last, e.last);
    ASSERT_TRUE(again.save(twice));
    for (const char* ext : {"MGR", "PRC", "MRK", "PRD", "FNC"})
        EXPECT_EQ(read_bytes(ext_of(twice, ext)), read_bytes(ext_of(once, ext))) << ext;
}

// A session saved before money took 64 bits reads whole, figures past the old 2^27 bound
// included (up to what 32 bits hold), and goes on in the wide layout.
TEST(FinanceOlderFiles, MoneyOfA32BitFileIsReadWholeAndSavedWide)
{
    TempDir dir;
    SessionDriver source;
    ASSERT_TRUE(source.start(sample, options()));
    source.runUntil({95, 6, 6, 10, 0});
    CFinanceWnd& saved = finance_of(source).engine();
    saved.cash = INT32_MAX;
    saved.receipts.acc = INT32_MAX - 1;
    saved.depreciation.acc = (Money{1} << 27) + 5;
    saved.accumulated.v[0] = INT32_MIN;
    const LayoutPair files = save_before_and_at(source.view(), dir, "BG_1038", "BG_1039");
    // Money is four bytes wider: 172 figures and each pending payment.
    EXPECT_EQ(files.added("FNC"), 4 * (172 + saved.deferred.size()));
    for (const std::string& path : {files.older, files.at}) {
        SCOPED_TRACE(path);
        SessionDriver d;
        ASSERT_TRUE(d.start(path, options())) << ::testing::PrintToString(d.prompts());
        ASSERT_TRUE(d.view().resumed());
        const CFinanceWnd& loaded = finance_of(d).engine();
        EXPECT_EQ(loaded.cash, INT32_MAX);
        EXPECT_EQ(loaded.receipts.acc, INT32_MAX - 1);
        EXPECT_EQ(loaded.depreciation.acc, (Money{1} << 27) + 5);
        EXPECT_EQ(loaded.accumulated.v[0], INT32_MIN);
        EXPECT_EQ(loaded.deferred.size(), saved.deferred.size());
        runs_on_and_reopens(d, options(), dir, "FNC", 480);
    }
}

// A state the Finance file cannot hold (cash past 2^58) is not saved: the box says so, the old
// files stay as they were and no temporary file is left; the session goes on. The books hold
// their figures within the bound, so no run reaches such a state: the figure is set here.
TEST(FinanceSession, ASaveItsLoaderWouldRefuseIsNotMadeAndTheOldFilesStay)
{
    TempDir dir;
    const std::string path = dir / "kept.vnb";
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, options()));
    d.runTicks(480);
    ASSERT_TRUE(d.save(path));
    std::map<std::string, std::vector<uint8_t>> before;
    for (const char* ext : {"MGR", "PRC", "MRK", "PRD", "FNC"})
        before[ext] = read_bytes(ext_of(path, ext));
    CFinanceWnd& e = finance_of(d).engine();
    d.runTicks(60);
    e.cash = MONEY_BOUND + 1;
    const size_t boxes = d.prompts().size();
    EXPECT_FALSE(d.save(path));
    ASSERT_EQ(d.prompts().size(), boxes + 1);
    EXPECT_NE(d.prompts().back().find("Unable to save the session file"), std::string::npos) << d.prompts().back();
    EXPECT_NE(d.prompts().back().find("The session was not saved."), std::string::npos);
    for (const auto& [ext, bytes] : before)
        EXPECT_EQ(read_bytes(ext_of(path, ext.c_str())), bytes) << ext;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    // The old session opens; the running one goes on and, back within the bound, saves.
    SessionDriver r;
    EXPECT_TRUE(r.start(path, options()));
    EXPECT_EQ(d.runTicks(10), 10);
    e.cash = MONEY_BOUND;
    EXPECT_TRUE(d.save(path));
}

TEST(FinanceSession, SaveLoadSaveMidYearGivesTheSameFinanceFile)
{
    TempDir dir;
    const std::string first = dir / "mid.vnb";
    SessionDriver a;
    ASSERT_TRUE(a.start(sample, options()));
    a.runUntil({95, 5, 10, 8, 0});
    auto& production = dynamic_cast<ProductionDepartment&>(*a.view().production);
    production.engine().buy_machine_unit(1);   // a machine on order
    CFinanceWnd& e = finance_of(a).engine();
    e.post_cash(-1234, PostingKind::Deferred);                       // a payment pending
    a.runTicks(90);
    ASSERT_TRUE(a.save(first));
    const std::vector<uint8_t> fnc = read_bytes(ext_of(first, "FNC"));
    // The file is the state, then the set's serial (its last four bytes).
    ASSERT_GT(fnc.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(fnc.begin(), fnc.end() - 4), e.save_state());

    SessionDriver b;
    ASSERT_TRUE(b.start(first, options()));
    ASSERT_TRUE(b.view().resumed());
    CFinanceWnd& r = finance_of(b).engine();
    EXPECT_EQ(r.cash, e.cash);
    // The payment posted above and the vendor bills not yet due, as they were.
    ASSERT_EQ(r.deferred.size(), e.deferred.size());
    for (size_t i = 0; i < e.deferred.size(); ++i) {
        EXPECT_EQ(r.deferred[i].amount, e.deferred[i].amount) << i;
        EXPECT_EQ(r.deferred[i].due_tick, e.deferred[i].due_tick) << i;
    }
    EXPECT_EQ(std::count_if(r.deferred.begin(), r.deferred.end(), [](const DeferredPayment& p) { return p.amount == -1234; }), 1);
    EXPECT_EQ(r.machine_starts.size(), 1u);
    const std::string again = dir / "again.vnb";
    ASSERT_TRUE(b.save(again));
    EXPECT_EQ(read_bytes(ext_of(again, "FNC")), fnc);

    // Both run on alike.
    a.runUntil({95, 8, 1, 8, 0});
    b.runUntil({95, 8, 1, 8, 0});
    EXPECT_EQ(r.save_state(), e.save_state());
}

// A damaged Finance file is refused whole with the core's box; the session
// that was open stays as it was.
TEST(FinanceSession, ADamagedFinanceFileIsRefusedAndTheOpenSessionStays)
{
    TempDir dir;
    const std::string saved = dir / "mid.vnb";
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, options()));
    d.runUntil({95, 3, 6, 10, 0});
    CFinanceWnd& e = finance_of(d).engine();
    e.post_cash(-777, PostingKind::Deferred);
    ASSERT_TRUE(d.save(saved));
    const std::string fnc_path = ext_of(saved, "FNC");
    const std::vector<uint8_t> good = read_bytes(fnc_path);
    ASSERT_GT(good.size(), 8u);
    const size_t state_end = good.size() - 4;   // the set's serial follows the state
    // A pending payment is its 8-byte amount and its 4-byte due tick.
    const size_t letter = 2 + 12 * static_cast<size_t>(good[0] | good[1] << 8);
    ASSERT_EQ(good[letter], 'C');
    auto changed = [&](const std::function<void(std::vector<uint8_t>&)>& edit) {
        std::vector<uint8_t> v = good;
        edit(v);
        return v;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a byte short", changed([&](auto& v) { v.erase(v.begin() + static_cast<std::ptrdiff_t>(state_end - 1)); })},
        {"a byte long", changed([&](auto& v) { v.insert(v.begin() + static_cast<std::ptrdiff_t>(state_end), 0); })},
        {"bad report letter", changed([&](auto& v) { v[letter] = 'X'; })},
        {"more payments than the file holds", changed([](auto& v) { v[0] = 0xFF; v[1] = 0x7F; })},
    };
    const int32_t ticks = d.tickCount();
    const Money cash = e.cash;
    const size_t pending_count = e.deferred.size();
    CVornView* open = &d.view();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(fnc_path, c.bytes);
        const size_t prompts = d.prompts().size();
        d.host().Answer(plat::IDOK, "Open Session", "Damaged session state file",
                        plat::ScriptedHost::Match::Substring, 1);
        EXPECT_FALSE(d.sessions().StartSession(saved, {}));
        ASSERT_EQ(&d.view(), open);
        EXPECT_EQ(d.tickCount(), ticks);
        EXPECT_EQ(&finance_of(d).engine(), &e);
        EXPECT_EQ(e.cash, cash);
        EXPECT_EQ(e.deferred.size(), pending_count);
        ASSERT_EQ(d.prompts().size(), prompts + 1);
        EXPECT_NE(d.prompts().back().find("Damaged session state file"), std::string::npos) << d.prompts().back();
    }
    // The file as saved opens.
    write_bytes(fnc_path, good);
    SessionDriver r;
    ASSERT_TRUE(r.start(saved, options()));
    EXPECT_TRUE(r.view().resumed());
    EXPECT_EQ(finance_of(r).engine().cash, cash);
}

// Sessions saved in the layouts of older versions: before "BG_1032" the file
// has no year-before-last report and previous EVA, before "BG_1033" no
// depreciation parts; a file of the version reads them, and the session
// goes on from either.
namespace {

struct Gate {
    const char* before;
    const char* id;
    size_t bytes;   // what the version's fields add to the file
    std::function<void(const CFinanceWnd& loaded, bool carried)> check;
};

const Gate gates[] = {
    {"BG_1031", "BG_1032", 16 * 4 + 4,
     [](const CFinanceWnd& l, bool carried) {
         EXPECT_EQ(l.before_last.v[0], carried ? 1234 : 0);
         EXPECT_EQ(l.previous_eva, carried ? 55 : 0);
     }},
    {"BG_1032", "BG_1033", 4 * 4,
     [](const CFinanceWnd& l, bool carried) {
         if (carried) {
             EXPECT_EQ(l.machine_dep_acc, 4321);
             EXPECT_EQ(l.asset_dep_acc, 321);
             EXPECT_EQ(l.machine_dep_cur, 77);
         } else {
             // Derived from the total: the two accumulated parts make it up.
             EXPECT_NE(l.machine_dep_acc, 4321);
             EXPECT_EQ(l.machine_dep_acc + l.asset_dep_acc, l.depreciation.acc);
         }
         EXPECT_EQ(l.previous_eva, 55);
     }},
};

} // namespace

TEST(FinanceOlderFiles, EachVersionsFieldsAreAbsentBeforeItAndReadFromIt)
{
    TempDir dir;
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.id);
        SessionDriver source;
        ASSERT_TRUE(source.start(sample, options()));
        source.runTicks(3 * 480 + 40);
        CFinanceWnd& saved = finance_of(source).engine();
        saved.before_last.v[0] = 1234;
        saved.previous_eva = 55;
        saved.machine_dep_acc = 4321;
        saved.asset_dep_acc = 321;
        saved.machine_dep_cur = 77;
        const LayoutPair files = save_before_and_at(source.view(), dir, g.before, g.id);
        EXPECT_EQ(files.added("FNC"), g.bytes);
        for (const bool carried : {false, true}) {
            SCOPED_TRACE(carried ? "at the version" : "before it");
            SessionDriver d;
            ASSERT_TRUE(d.start(carried ? files.at : files.older, options()));
            ASSERT_TRUE(d.view().resumed());
            CFinanceWnd& loaded = finance_of(d).engine();
            g.check(loaded, carried);
            EXPECT_EQ(loaded.eva, saved.eva);
            runs_on_and_reopens(d, options(), dir, "FNC", 2 * 480);
        }
    }
}

// The statement against its neighbours, minute by minute and day by day:
// the Sales line is what Marketing sold (its revenue of each day), Raw
// materials consumed is what Production took from Purchasing's stock at the
// materials' average cost (each issue booked in whole dollars, so less than a
// dollar an issue is lost and never more), and the increase in finished goods
// at material cost is Marketing's stock at the one material cost every screen
// shows, less the year's opening value.
TEST(FinanceSession, StatementLinesFollowWhatWasSoldAndIssuedDayByDay)
{
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, options()));
    CFinanceWnd& e = finance_of(d).engine();
    CMarketingWnd& market = dynamic_cast<MarketingDepartment&>(*d.view().marketing).engine();
    CPurchasingWnd& stores = dynamic_cast<PurchasingDepartment&>(*d.view().purchasing).engine();
    e.with_added_value = 0;
    const auto text = [](int64_t v) {
        std::string t = std::to_string(v);
        insert_thousands_separators(t);
        return t;
    };
    const auto revenue_today = [&] {
        int64_t sum = 0;
        for (int f = 0; f < market.family_count(); ++f)
            for (int p = 0; p < market.product_count(f); ++p)
                sum += market.revenue_today[static_cast<size_t>(f)][static_cast<size_t>(p)];
        return sum;
    };
    const auto fg_at_material_cost = [&] {
        double sum = 0;
        for (int f = 0; f < market.family_count(); ++f)
            for (int p = 0; p < market.product_count(f); ++p)
                if (!market.is_product_retired(f, p))
                    sum += market.product(f, p).stock * static_cast<double>(market.get_material_cost(f, p));
        return static_cast<int64_t>(sum);
    };
    struct Issued {
        int units;
        double value;
    };
    // Units issued since the session began, per material, from the counters Production's takes raise.
    std::vector<int64_t> issued_before;
    const auto issued_now = [&](bool new_month) {
        Issued out{0, 0};
        size_t k = 0;
        for (int f = 0; f < stores.family_count(); ++f)
            for (int m = 0; m < stores.material_count(f); ++m, ++k) {
                const RawMaterial& r = stores.material(f, m);
                // A month roll moved this month's count into last month's.
                const int64_t before = issued_before[k];
                const int64_t delta = new_month ? r.issued_last_month - before + r.issued_this_month
                                                : r.issued_this_month - before;
                issued_before[k] = r.issued_this_month;
                out.units += static_cast<int>(delta);
                out.value += static_cast<double>(delta) * r.average_cost;
            }
        return out;
    };
    for (int f = 0; f < stores.family_count(); ++f)
        for (int m = 0; m < stores.material_count(f); ++m)
            issued_before.push_back(stores.material(f, m).issued_this_month);

    // The session's first tick already ran: its day's sales are in the books.
    int64_t sold = revenue_today(), sold_before_today = 0;
    double issued_value = 0;
    int64_t booked_materials = e.materials.cur;
    ASSERT_EQ(e.sales_cur, sold);
    int days = 0, issuing_days = 0;
    while (compare_dates(d.clock().current, SimDateTime{95, 3, 15, 8, 0}) == DateOrder::Earlier) {
        const int64_t booked_before = e.materials.cur;
        ASSERT_EQ(d.runTicks(1), 1) << "the run stopped";
        const CClockPane& c = d.clock();
        ASSERT_EQ(c.current.year, 95);
        if (c.IsDayStart())
            sold_before_today = sold;   // the daily step cleared yesterday's revenue
        sold = sold_before_today + revenue_today();
        const Issued issued = issued_now(d.view().clock.IsNewMonth() && c.IsDayStart());
        issued_value += issued.value;
        const int64_t booked = e.materials.cur - booked_before;
        booked_materials += booked;
        // Each issue books its value truncated: never more, and less by under a dollar an issue.
        ASSERT_LE(booked, issued.value + 1e-3) << c.current.day << "/" << c.current.month;
        ASSERT_GT(booked, issued.value - std::max(issued.units, 1)) << c.current.day << "/" << c.current.month;
        ASSERT_EQ(e.sales_cur, sold) << c.current.day << "/" << c.current.month;
        // At the day's end: the current-year statement's lines.
        if (c.current.hour == 15 && c.current.minute == 59) {
            ++days;
            if (issued_value > 0)
                ++issuing_days;
            FinanceReport r;
            e.compute_report('C', r);
            e.displayed = r;
            const std::vector<StatementLine> lines = e.statement_lines();
            ASSERT_EQ(lines.size(), 20u);
            EXPECT_EQ(lines[0].label, "Sales");
            EXPECT_EQ(lines[0].value, text(sold)) << days;
            EXPECT_EQ(lines[2].label, "Raw materials consumed");
            EXPECT_EQ(lines[2].value, text(booked_materials)) << days;
            EXPECT_EQ(lines[7].label, "Increase in FG inv");
            EXPECT_EQ(lines[7].value, text(fg_at_material_cost() - e.fg_year_start.material)) << days;
        }
    }
    EXPECT_GT(days, 50);
    EXPECT_GT(sold, 0);
    EXPECT_GT(issuing_days, 0);
    EXPECT_GT(issued_value, 0);
}

// One material cost of a unit on every screen that shows one: the unit's
// materials at their average cost, through the whole route, a common part
// taken from stock costed by the materials it is made of. The sample at its
// start: XA at $6 (Alpha's price), XB at $9 (Beta's). A1 takes one XA in J1,
// two XB in J2 and one U1, whose J3 takes one XA: 6 + 18 + 6 = $30. A2 takes
// one XB in J4 and one U1: 9 + 6 = $15.
TEST(FinanceSession, EveryScreenShowsOneMaterialCost)
{
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, options()));
    CFinanceWnd& e = finance_of(d).engine();
    CMarketingWnd& market = dynamic_cast<MarketingDepartment&>(*d.view().marketing).engine();
    EXPECT_FLOAT_EQ(market.get_material_cost(0, 0), 30.0f);   // Product Information
    EXPECT_FLOAT_EQ(market.get_material_cost(0, 1), 15.0f);
    // Product Cost Analysis: "Standard material consumption:".
    EXPECT_EQ(cost_analysis_texts(product_analysis(e, 0, 0))[1], "30.00");
    EXPECT_EQ(cost_analysis_texts(product_analysis(e, 0, 1))[1], "15.00");
    // Product Throughput Summary: price less material, A1 $80 - 30, A2 $120 - 15.
    const std::vector<SummaryRow> throughput = product_throughput_rows(e);
    ASSERT_GE(throughput.size(), 2u);
    EXPECT_EQ(throughput[0].value, "50.00");
    EXPECT_EQ(throughput[1].value, "105.00");
    // Monthly Sales of last month from the scenario's history: A1 $34,000 for 425 units,
    // 34,000 - 425 x 30 = 21,250; A2 $5,000 for 42 units, 5,000 - 42 x 15 = 4,370.
    const ReportTable sales = build_report(market, REPORT_MONTHLY_SALES, d.clock().current.month);
    ASSERT_GE(sales.rows.size(), 2u);
    ASSERT_EQ(sales.rows[0].cells.size(), 6u);
    EXPECT_EQ(sales.rows[0].cells[1], "34000");
    EXPECT_EQ(sales.rows[0].cells[2], "21250");
    EXPECT_EQ(sales.rows[1].cells[1], "5000");
    EXPECT_EQ(sales.rows[1].cells[2], "4370");
    // Show FG: each product's row carries the same figure.
    const std::string fg = finished_goods_text(d.view());
    EXPECT_NE(fg.find("A1     " + std::to_string(market.product(0, 0).stock) + "     30.00"), std::string::npos) << fg;
    EXPECT_NE(fg.find("A2     " + std::to_string(market.product(0, 1).stock) + "     15.00"), std::string::npos) << fg;
}

// The day-0 statement: before any month closed, the only figures are the
// first tick's. Planning put work orders on the floor and their materials
// were issued (raw materials consumed at the average cost, which is still the
// price); the same materials now stand in process at their price, and the
// work in process also carries the added value of the units on order. So the
// year's profit so far is exactly that added value, while the expenses that
// pay for it come only with the month's closing, and the Profit pane, which
// shows the profit of the last closed month, still shows none.
TEST(FinanceSession, TheFirstMorningsProfitIsTheAddedValueInProcess)
{
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, options()));
    CFinanceWnd& e = finance_of(d).engine();
    FinanceReport r;
    e.compute_report('C', r);
    ASSERT_GT(r.v[1], 0) << "materials went to the floor at the first tick";
    EXPECT_EQ(r.v[0], 0);
    EXPECT_EQ(r.v[10], r.v[1]);            // in process at price = consumed at average cost
    EXPECT_EQ(r.v[9], r.v[10] + r.v[11]);  // with the added value of the units on order
    EXPECT_GT(r.v[11], 0);
    const StatementFigures s = statement_figures(r, true);
    EXPECT_EQ(s.before_taxes, r.v[11]);
    EXPECT_EQ(e.last_net_profit, 0);
    EXPECT_EQ(d.view().finance->net_profit('C'), 0);
}
