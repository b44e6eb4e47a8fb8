// Month closings, the year roll, the reports and the statement.
#include "support/fakes.h"
#include "foundation/datafile.h"
#include <gtest/gtest.h>
#include <optional>

namespace {

// The first month from January 1995 whose last day falls on the weekday.
int16_t month_ending_on(int weekday, int16_t& year)
{
    for (year = 95; year < 99; ++year)
        for (int16_t m = 1; m <= 12; ++m) {
            SimDateTime last{year, m, month_length(m, year), 8, 0};
            if (weekday_of(last) == weekday)
                return m;
        }
    return 0;
}

int count_of(const std::vector<std::pair<int64_t, PostingKind>>& postings, int64_t amount)
{
    int n = 0;
    for (const auto& p : postings)
        n += p.first == amount ? 1 : 0;
    return n;
}

} // namespace

TEST(MonthClosing, OnceAMonthInEveryShiftModeWhateverTheLastWeekday)
{
    // Weekdays run from 1 Sunday: Friday 6, Saturday 7, Sunday 1, Wednesday 4.
    for (int weekday : {6, 7, 1, 4}) {
        int16_t year = 0;
        const int16_t month = month_ending_on(weekday, year);
        ASSERT_NE(month, 0);
        for (int16_t mode : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "weekday " << weekday << " mode " << mode);
            Books b(sample_finance(), {year, month, 1, 8, 0}, mode);
            b.production.extra_days = 4;
            b.marketing.advertising = 300;
            const SimDateTime next{static_cast<int16_t>(month == 12 ? year + 1 : year),
                                   static_cast<int16_t>(month % 12 + 1), 4, 8, 0};
            b.run_until(next);
            const int32_t days = mode == 1 ? 30 : 22;
            const int32_t labour = 5000 + static_cast<int32_t>(5000 * 1.5 * 4 / days);
            const int32_t production = 2500 + static_cast<int32_t>(2500 * 1.5 * 4 / days);
            EXPECT_EQ(count_of(b.postings, -2000), 1);        // management and general
            EXPECT_EQ(count_of(b.postings, -1800), 1);        // marketing + the month's advertising
            EXPECT_EQ(count_of(b.postings, -labour), 1);
            EXPECT_EQ(count_of(b.postings, -production), 1);
            EXPECT_EQ(b.engine.direct_labour.cur, labour);
            EXPECT_EQ(b.engine.total_expenses.acc, 2000 + 1800 + labour + production);
        }
    }
}

// The posting departments' day: what they book and add to the totals.
void business_day(Books& b)
{
    b.engine.add_sales(2000);
    b.engine.add_marketing_expenses(11);
    b.engine.add_promotion_expenses(5);
    b.engine.add_inventory_written_off(3);
    b.engine.add_materials_consumed(240);
    b.engine.add_cash_receipts(2000);
    b.engine.post_cash(2000, PostingKind::Immediate);
    b.engine.add_cash_payments(240);
    b.engine.post_cash(-240, PostingKind::Immediate);
    b.marketing.sales += 2000;
    b.engine.keep_materials_consumed_copy();
}

TEST(YearRoll, EveryYearlyTotalIsLastPlusCurrentAndTheReportsRoll)
{
    FinanceScenario quiet = sample_finance();
    quiet.positive_rate = 0;   // no interest: every total stays whole dollars
    Books b(quiet, {95, 1, 2, 8, 0}, 0);
    b.marketing.products[0].material_cost = 30;
    b.marketing.products[0].fg_units = 10;
    b.production.minutes = 45;
    FinanceReport l_at_first_december{};
    int days_1995 = 0, new_months = 0;
    // The profit graph's point made on the new year's first morning, and the year just closed
    // as the books then hold it.
    std::optional<std::pair<int64_t, int>> year_end_point;
    Money closed_year = 0;
    auto run_to = [&](const SimDateTime& end) {
        while (compare_dates(b.host.clock_pane.current, end) == DateOrder::Earlier) {
            b.tick();
            const CClockPane& c = b.host.clock_pane;
            if (c.IsDayStart() && b.host.clock_pane.IsNewMonth())
                ++new_months;
            if (c.IsDayStart() && b.host.clock_pane.IsNewYear() && !b.ui.months.empty()) {
                year_end_point = b.ui.months.back();
                closed_year = b.engine.get_net_profit('L', 1);
            }
            if (c.IsDayStart()) {
                business_day(b);
                if (c.current.year == 95)
                    ++days_1995;
            }
            if (c.IsMonthClosing() && c.current.month == 12 && c.current.year == 95) {
                EXPECT_EQ(b.engine.before_last, FinanceReport{});   // 'P' zero before two year ends
                l_at_first_december = b.engine.last;
            }
            if (c.IsMonthClosing() && c.current.month == 12 && c.current.year == 96) {
                EXPECT_EQ(b.engine.before_last, l_at_first_december);   // December: 'P' := 'L'
            }
        }
    };
    EXPECT_EQ(b.engine.last, FinanceReport{});   // 'L' zero before the first year end
    run_to({96, 2, 15, 8, 0});
    CFinanceWnd& e = b.engine;
    // 1995 has 260 working days, Monday 2 January to Friday 29 December; 1996 to Thursday
    // 15 February has 34 (23 in January from Monday the 1st: the clock keeps no holidays,
    // 11 in February), one closing.
    EXPECT_EQ(days_1995, 260);
    // The taxes of 1995, from 'L' at December's closing: sales 260 x 2,000 = 520,000;
    // materials 260 x 240 = 62,400; labour 12 x 5,000; production 12 x 2,500; depreciation
    // trunc(259 x 46,000 / 260) = 45,823; stock unchanged; marketing 12 x 1,500 + 260 x 11
    // = 20,860; promotion 260 x 5 = 1,300; management 12 x 2,000; no interest. The finished
    // goods rose from nothing (the books opened before the 10 units were put in stock) to
    // 10 x (30 + 45 / (22 x 8 x 60 x 3) x (5,000 + 2,500)) = 10 x 40.65 = 406 with added value.
    // 520,000 - 198,223 + 406 - 22,160 - 24,000 = 276,023 before taxes; 35 %: 96,608.05.
    const int32_t taxes_1995 = 96608;
    struct Expected {
        const char* name;
        const Total& total;
        int32_t last, cur;
    } expected[] = {
        {"receipts", e.receipts, 260 * 2000, 34 * 2000},
        {"payments", e.payments, 260 * 240, 34 * 240},
        // Finance's four monthly amounts, Marketing's own expenses and the taxes paid at the
        // new-year minute, before the roll.
        {"total expenses", e.total_expenses, 12 * 11000 + 260 * 11 + taxes_1995, 11000 + 34 * 11},
        {"written off", e.written_off, 260 * 3, 34 * 3},
        {"marketing", e.marketing_expenses, 12 * 1500 + 260 * 11, 1500 + 34 * 11},
        {"production", e.production_expenses, 12 * 2500, 2500},
        {"labour", e.direct_labour, 12 * 5000, 5000},
        {"management", e.management_expenses, 12 * 2000, 2000},
        {"materials", e.materials, 260 * 240, 34 * 240},
        {"promotion", e.promotion, 260 * 5, 34 * 5},
        // 1996: trunc((34 - 1) x 46,000 / 260) = trunc(5838.46).
        {"depreciation", e.depreciation, 45823, 5838},
    };
    for (const Expected& x : expected) {
        SCOPED_TRACE(x.name);
        EXPECT_EQ(x.total.last, x.last);
        EXPECT_EQ(x.total.cur, x.cur);
        EXPECT_EQ(x.total.acc, x.last + x.cur);
    }
    EXPECT_EQ(e.sales_last, 520000);
    EXPECT_EQ(e.sales_cur, 68000);
    EXPECT_EQ(e.last.v[0], 520000);   // January's month start sets last year's sales
    EXPECT_EQ(b.marketing.year_rolls, 1);
    EXPECT_EQ(b.purchasing.year_rolls, 1);
    EXPECT_EQ(b.marketing.campaign_clears, 1);   // the day after the roll
    EXPECT_EQ(e.taxes_acc, taxes_1995);
    EXPECT_EQ(e.taxes_acc, e.get_net_profit('L', 0));
    EXPECT_EQ(b.ui.switches, 1);   // Finance brought forward at the new year
    // Each new month writes the run log's part sum and the profit graph's point.
    EXPECT_GE(new_months, 13);
    EXPECT_EQ(b.host.part_sums, new_months);
    EXPECT_EQ(static_cast<int>(b.ui.months.size()), new_months);
    // December's point, made on 1 January 1996, is the year 1995 closed: 276,023 less its
    // taxes of 96,608, not the new year's statement, which holds nothing yet.
    ASSERT_TRUE(year_end_point.has_value());
    EXPECT_EQ(closed_year, 276023 - taxes_1995);
    EXPECT_EQ(year_end_point->first, 276023 - taxes_1995);
    run_to({97, 2, 15, 8, 0});
    for (const Expected& x : expected)
        EXPECT_GT(x.total.acc, x.total.last + x.total.cur) << x.name;
}

TEST(Taxes, CashDropIsTheTaxOnLastYearsReport)
{
    FinanceScenario quiet = sample_finance();
    quiet.positive_rate = 0;   // no interest: the year's figures stay whole dollars
    Books b(quiet, {95, 12, 20, 8, 0}, 0);
    b.run_until({95, 12, 22, 8, 0});
    b.engine.sales_cur = 400000;   // a profitable year
    // December's closing (Friday 29th, the 31st is a Sunday) books the month's expenses.
    b.run_until({95, 12, 29, 8, 0});
    b.run_ticks(8 * 60 - 1);
    const int32_t cash = b.engine.cash;
    EXPECT_EQ(cash, 300000 - 1500 - 5000 - 2500 - 2000);
    const int32_t taxes = b.engine.taxes_acc;
    b.tick();
    ASSERT_TRUE(b.host.clock_pane.IsDayStart());
    ASSERT_EQ(b.host.clock_pane.current.year, 96);
    // 'L' as the year's close at the new year's first minute made it: sales 400,000; no
    // materials; labour 5,000 and production 2,500 booked at the closing; depreciation of
    // the 8 working days counted since the 20th: trunc((8 - 1) x (210,000 x 0.2 + 100,000 x
    // 0.04) / 260) = trunc(1238.46) = 1,238; no stock, so no inventory change; marketing
    // 1,500, management 2,000; no interest. Profit before taxes 400,000 - 8,738 - 1,500 -
    // 2,000 = 387,762; taxes 35 % = 135,716.7, cut to 135,716.
    const int32_t expected = 135716;
    EXPECT_EQ(b.engine.last.v[0], 400000);
    EXPECT_EQ(b.engine.last.v[2], 5000);
    EXPECT_EQ(b.engine.last.v[3], 2500);
    EXPECT_EQ(static_cast<int32_t>(b.engine.last.depreciation()), 1238);
    EXPECT_EQ(b.engine.last.v[12], 1500);
    EXPECT_EQ(b.engine.last.v[14], 2000);
    EXPECT_EQ(b.engine.get_net_profit('L', 0), expected);
    EXPECT_EQ(b.engine.get_net_profit('L', 1), 387762 - expected);
    EXPECT_EQ(cash - b.engine.cash, expected);
    EXPECT_EQ(b.engine.taxes_acc - taxes, expected);
    EXPECT_EQ(b.engine.taxes_last_year_end, expected);
}

TEST(Reports, TheStatementAddsUpFromItsReport)
{
    Books b;
    FinanceReport r;
    const int32_t values[16] = {500000, 120000, 60000, 30000, 0, 1000, 2500, 1500, 800, 400, 300, 100,
                                18000, 2000, 24000, 700};
    for (int i = 0; i < 16; ++i)
        r.v[static_cast<size_t>(i)] = values[i];
    r.set_depreciation(45678.9f);
    for (bool with : {true, false}) {
        SCOPED_TRACE(with);
        const StatementFigures s = statement_figures(r, with);
        const int32_t cost = 120000 + 60000 + 30000 + 45678;
        const int32_t fg = with ? 2500 : 1500, wip = with ? 400 : 300;
        const int32_t gross = 500000 - cost + fg + wip;
        const int32_t before_taxes = gross - 20000 - 24000 - 700;
        EXPECT_EQ(s.production_cost, cost);
        EXPECT_EQ(s.gross_profit, gross);
        EXPECT_EQ(s.before_taxes, before_taxes);
        // 35 %: 202,522 gives 70,882.70, 201,422 gives 70,497.70.
        EXPECT_EQ(before_taxes, with ? 202522 : 201422);
        EXPECT_EQ(s.taxes, with ? 70882 : 70497);
        EXPECT_EQ(s.net_profit, before_taxes - s.taxes);
        b.engine.displayed = r;
        b.engine.set_with_added_value(with);
        // The displayed report's taxes follow the report and its variant, painted or not.
        EXPECT_EQ(b.engine.displayed_taxes, s.taxes);
        const std::vector<StatementLine> lines = b.engine.statement_lines();
        ASSERT_EQ(lines.size(), 20u);
        EXPECT_EQ(lines[0].label, "Sales");
        EXPECT_EQ(lines[0].value, "500,000");
        EXPECT_EQ(lines[5].value, "45,679") << "rounded, grouped in thousands as every line";
        EXPECT_EQ(lines[6].value, "255,678");
        EXPECT_EQ(lines[11].value, "20,000");
        EXPECT_EQ(lines[19].label, "Net profit");
        std::string net = std::to_string(s.net_profit);
        insert_thousands_separators(net);
        EXPECT_EQ(lines[19].value, net);
        EXPECT_EQ(b.engine.net_profit_of(r, with, 1), s.net_profit) << "the statement's net profit";
    }
}

// The year's net profit is its profit before taxes less the taxes, each worked
// to the dollar: 35 % of $180 is $63 and leaves $117; of $340, $119 and $221.
TEST(Reports, TheTaxesAndTheNetProfitAreExactToTheDollar)
{
    Books b;
    const struct {
        Money sales, taxes;
        const char *before_taxes_line, *net_line;
    } cases[] = {{180, 63, "180", "117"}, {340, 119, "340", "221"}, {1300, 455, "1,300", "845"}};
    for (const auto& [sales, taxes, before_taxes_line, net_line] : cases) {
        SCOPED_TRACE(sales);
        FinanceReport r;
        r.v[0] = sales;
        b.engine.last = r;
        EXPECT_EQ(b.engine.get_net_profit('L', 0), taxes);
        EXPECT_EQ(b.engine.get_net_profit('L', 1), sales - taxes);
        b.engine.show_report('L');
        const std::vector<StatementLine> lines = b.engine.statement_lines();
        ASSERT_EQ(lines.size(), 20u);
        EXPECT_EQ(lines[17].label, "Profit before taxes");
        EXPECT_EQ(lines[17].value, before_taxes_line);
        EXPECT_EQ(lines[19].value, net_line);
        EXPECT_EQ(b.engine.displayed_taxes, taxes);
    }
}

// A month closes at its successor's first minute, and Finance in front shows
// it from then on: a bankruptcy on the first morning comes with January's
// report on the statement, running to 31 January, the month the Profit pane
// names; held on that morning instead, the statement still runs to it.
TEST(Reports, AMonthsFirstMorningShowsTheMonthJustClosedWhateverItBrings)
{
    FinanceScenario s = sample_finance();
    s.management_expenses = 400000;   // January's closing takes the cash under the limit
    Books b(s);
    b.ui.is_shown = true;
    FinanceReport shown{};
    SimDateTime from{}, to{};
    int repaints = -1;
    b.ui.on_box = [&] {
        shown = b.engine.displayed;
        b.engine.get_report_period(b.engine.report_letter, from, to);
        repaints = b.ui.statement_repaints;
    };
    b.run_until({95, 2, 1, 8, 0});
    ASSERT_EQ(b.ui.boxes.size(), 1u);
    EXPECT_EQ(b.ui.boxes[0], "Simulation Over|You have bankrupted");
    EXPECT_EQ(shown, b.engine.current) << "January's report as its close made it";
    EXPECT_EQ(b.engine.current.v[14], 400000);
    EXPECT_EQ(to.month, 1);
    EXPECT_EQ(to.day, 31);
    EXPECT_EQ(compare_dates(to, b.host.last_closed_month_end()), DateOrder::Same) << "the Profit pane's month";
    EXPECT_GT(repaints, 0) << "the statement was drawn again before the box";
    ASSERT_EQ(b.ui.months.size(), 1u) << "the profit graph's point came before the box too";
    EXPECT_EQ(b.ui.months[0].first, b.engine.get_net_profit('C', 1));

    b.host.state = RUN_HOLD;
    b.engine.get_report_period('C', from, to);
    EXPECT_EQ(to.month, 1);
    EXPECT_EQ(to.day, 31);
}

TEST(Reports, NetProfitLeavesTheStoredReportAlone)
{
    Books b;
    FinanceReport r;
    r.v[0] = 100000;
    r.v[6] = 5000;
    r.v[7] = 2000;
    r.v[9] = 700;
    r.v[10] = 300;
    b.engine.last = r;
    b.engine.accumulated = r;
    for (int16_t flag : {0, 1, 0}) {
        b.engine.with_added_value = flag;
        const int32_t expected = static_cast<int32_t>((100000 + (flag ? 5700 : 2300)) * 0.65);
        EXPECT_EQ(b.engine.get_net_profit('L', 1), expected);
        EXPECT_EQ(b.engine.get_net_profit('A', 1), expected);
        EXPECT_EQ(b.engine.last, r);
    }
    EXPECT_EQ(b.engine.get_net_profit('P', 1), 0);
}

TEST(Reports, ALastYearReportShownRevertsToTheCurrentOneNextMinute)
{
    Books b;
    b.tick();
    b.ui.is_shown = true;
    b.engine.show_report('L');
    EXPECT_EQ(b.engine.report_letter, 'L');
    EXPECT_GT(b.ui.profit_repaints, 0);
    b.tick();
    EXPECT_EQ(b.engine.report_letter, 'C');
}

// A small plant whose books are worked by hand. The month's labour (14 000) and production
// expenses (7 120) over 22 working days x 8 hours x 60 minutes x 2 machine units (21 120
// minutes) are $1 a plant minute, so a product of 6 process minutes carries $6 of added
// value. Products: A1 (material $30, 10 in stock, 4 in the export inventory), A2 (material
// $50, 2 in stock) and A3, retired (its 100 units count nowhere); 5 units of each on open
// production orders; material XA at $12, 100 in stock and 4 in process.
namespace {

struct SmallPlant : Books {
    static FinanceScenario scenario()
    {
        FinanceScenario s = sample_finance();
        s.direct_labour = 14000;
        s.production_expenses = 7120;
        return s;
    }
    static ProductFigures product(float material_cost, int32_t fg, int32_t exported, bool retired = false)
    {
        ProductFigures f;
        f.material_cost = material_cost;
        f.fg_units = fg;
        f.export_units = exported;
        f.retired = retired;
        return f;
    }
    SmallPlant() : Books(scenario(), {95, 3, 6, 8, 0})
    {
        marketing.products = {product(30, 10, 4), product(50, 2, 0), product(1000, 100, 100, true)};
        production.minutes = 6;
        production.units = 2;
        production.on_order = 5;
        purchasing.price = 12;
        purchasing.stock = 100;
        purchasing.in_process = 4;
        engine.init_accounts();
    }
};

} // namespace

TEST(Reports, CurrentYearValuesFollowTheBooks)
{
    SmallPlant b;
    EXPECT_FLOAT_EQ(b.engine.unit_added_value(0, 0), 6.0f);
    // The opening values: FG at material cost 10 x 30 + 2 x 50 = 400, with added value
    // 10 x 36 + 2 x 56 = 472; added value in WIP (5 + 5) x 6 = 60; WIP 4 x 12 + 60 = 108
    // (48 at material cost); plant inventory (10 + 4) x 30 + 2 x 50 + 100 x 12 = 1 720.
    EXPECT_EQ(b.engine.fg_value_at_material_cost(), 400);
    EXPECT_EQ(b.engine.fg_value_with_added_value(), 472);
    EXPECT_EQ(b.engine.added_value_in_wip(), 60);
    EXPECT_EQ(b.engine.wip_value(), 108);
    EXPECT_EQ(b.engine.plant_inventory_at_material_cost(), 1720);
    EXPECT_EQ(b.engine.fg_year_start.with, 472);
    EXPECT_EQ(b.engine.fg_year_start.material, 400);
    EXPECT_EQ(b.engine.wip_year_start.with, 108);
    EXPECT_EQ(b.engine.wip_year_start.material, 48);
    EXPECT_EQ(b.engine.inventory_year_start, 1720);

    // The year's books, each total with other figures run-long and last year so that only the
    // current year's can give the report's value.
    b.engine.add_sales(20000);
    b.engine.sales_last = 50000;
    b.marketing.sales = 90000;
    b.engine.materials = {9000, 3000, 7000};
    b.engine.direct_labour = {40000, 14000, 160000};
    b.engine.production_expenses = {20000, 7120, 80000};
    b.engine.depreciation = {6000, 1500, 5000};
    b.engine.marketing_expenses = {9000, 3000, 18000};
    b.engine.promotion = {1200, 400, 800};
    b.engine.management_expenses = {8000, 4000, 24000};
    b.engine.interest_paid = {900.0f, 250.75f, 100.0f};
    b.engine.interest_earned = {300.0f, 100.5f, 50.0f};
    // Stock moves: A1 25 in stock and none for export, A2 sold out, 8 of each on order, XA 10
    // in process.
    b.marketing.products[0] = SmallPlant::product(30, 25, 0);
    b.marketing.products[1] = SmallPlant::product(50, 0, 0);
    b.production.on_order = 8;
    b.purchasing.in_process = 10;
    FinanceReport c;
    b.engine.compute_report('C', c);
    EXPECT_EQ(c.v[0], 20000);   // sales
    EXPECT_EQ(c.v[1], 3000);    // raw materials consumed
    EXPECT_EQ(c.v[2], 14000);   // direct labour
    EXPECT_EQ(c.v[3], 7120);    // production expenses
    EXPECT_EQ(c.depreciation(), 1500.0f);
    EXPECT_EQ(c.v[5], 472);     // FG at the year's start, with added value
    EXPECT_EQ(c.v[6], 428);     // FG now 25 x 36 = 900, less 472
    EXPECT_EQ(c.v[7], 350);     // 25 x 30 = 750, less 400
    EXPECT_EQ(c.v[8], 108);     // WIP at the year's start
    EXPECT_EQ(c.v[9], 108);     // WIP now 10 x 12 + 16 x 6 = 216, less 108
    EXPECT_EQ(c.v[10], 72);     // (216 - 96) less 48
    EXPECT_EQ(c.v[11], 96);     // added value in WIP now, 16 x 6
    EXPECT_EQ(c.v[12], 3000);   // marketing and sales expenses
    EXPECT_EQ(c.v[13], 400);    // promotion expenses
    EXPECT_EQ(c.v[14], 4000);   // management and general expenses
    EXPECT_EQ(c.v[15], 150);    // interest paid 250.75 less earned 100.50, truncated

    // Overtime: 11 extra-shift days of 22 raise each amount by 1.5 x 11 / 22, to 24 500 and
    // 12 460, 36 960 over 21 120 minutes = $1.75 a minute, 10.50 a unit of A1.
    b.production.extra_days = 11;
    EXPECT_FLOAT_EQ(b.engine.unit_added_value(0, 0), 10.5f);
    // With no active unit there is no added value (nothing to divide by).
    b.production.units = 0;
    EXPECT_EQ(b.engine.unit_added_value(0, 0), 0.0f);
}
