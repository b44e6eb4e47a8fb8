// Cash, deferred payments, interest, taxes and bankruptcy; the totals, the
// daily step, the month closing, the year roll and the per-minute work.
#include "finance/finance_wnd.h"
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int32_t MINUTES_PER_TERM_DAY = 480;   // one 8-hour day whatever the shift mode

// The compilers' 128-bit integer, for the exact products of a money figure and a rate.
__extension__ typedef __int128 Wide;

} // namespace

// ---- whole-dollar products of rates ---------------------------------------------

Money taxes_on(Money before_taxes)
{
    if (before_taxes <= 0)
        return 0;
    // Split so that 35 times the figure never leaves 64 bits (a statement's sum is under 2^62).
    return before_taxes / 100 * 35 + before_taxes % 100 * 35 / 100;
}

DecimalRate decimal_rate(float rate)
{
    // The shortest form that reads back as the same float is the decimal the scenario wrote
    // for it (a float keeps six significant digits of any decimal): "1e-01" for 0.1f.
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, rate, std::chars_format::scientific);
    if (r.ec != std::errc{} || !std::isfinite(rate))
        return {};
    DecimalRate d;
    int fraction_digits = 0;
    bool in_fraction = false;
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            in_fraction = true;
            continue;
        }
        d.digits = d.digits * 10 + (*p - '0');
        fraction_digits += in_fraction ? 1 : 0;
    }
    // The exponent: "e-02", "e+00".
    int exponent = 0;
    if (p + 2 < r.ptr) {
        std::from_chars(p + 2, r.ptr, exponent);
        if (p[1] == '-')
            exponent = -exponent;
    }
    d.scale = fraction_digits - exponent;
    // A float's largest is under 10^39: never more than 39 places to the left.
    for (; d.scale < 0; ++d.scale)
        d.digits *= 10;
    if (negative)
        d.digits = -d.digits;
    return d;
}

Money less_capital_charge(Money base, Money amount, int months, float rate)
{
    const DecimalRate d = decimal_rate(rate);
    // amount x months x digits: under 2^62 x 2^4 x 2^30 (a float's nine digits), inside 128 bits.
    const Wide product = static_cast<Wide>(amount) * months * d.digits;
    // Divided by 12 x 10^scale one factor at a time, so the divisor never has to be held whole;
    // truncating each step truncates the whole, and the quotient is inexact when a step left a
    // remainder.
    Wide q = product / 12;
    bool inexact = product % 12 != 0;
    for (int i = 0; i < d.scale && q != 0; ++i) {
        inexact = inexact || q % 10 != 0;
        q /= 10;
    }
    const Wide whole = static_cast<Wide>(base) - q;
    if (inexact) {
        // base - (q + f) with 0 < |f| < 1 of the product's sign, cut toward zero.
        if (product > 0 && whole > 0)
            return static_cast<Money>(whole - 1);
        if (product < 0 && whole < 0)
            return static_cast<Money>(whole + 1);
    }
    return static_cast<Money>(whole);
}

CFinanceWnd::CFinanceWnd(FinanceHost& host, FinanceUi& ui) : host_(host), ui_(ui)
{
    deferred.reserve(30);
}

void CFinanceWnd::set_neighbours(MarketingDept* marketing, PurchasingDept* purchasing, ProductionDept* production)
{
    marketing_ = marketing;
    purchasing_ = purchasing;
    production_ = production;
}

ProductFigures CFinanceWnd::figures(int f, int p) const
{
    return marketing_ != nullptr ? marketing_->product_figures(f, p) : ProductFigures{};
}

ProductFigures CFinanceWnd::stock_figures(int f, int p) const
{
    return marketing_ != nullptr ? marketing_->product_stock_figures(f, p) : ProductFigures{};
}

template <class F> void CFinanceWnd::for_each_product(F&& fn) const
{
    if (marketing_ == nullptr)
        return;
    for (int f = 0; f < marketing_->family_count(); ++f)
        for (int p = 0; p < marketing_->product_count(f); ++p)
            fn(f, p);
}

bool CFinanceWnd::new_year_minute() { return host_.is_new_year(); }

// ---- cash ----------------------------------------------------------------------

void CFinanceWnd::post_cash(Money amount, PostingKind kind)
{
    if (posting_observer)
        posting_observer(amount, kind);
    if (kind == PostingKind::Immediate) {
        cash += amount;
        ui_.update_cash();
        return;
    }
    if (amount == 0)
        return;
    const int16_t terms = amount > 0 ? receivable_terms_ : payable_terms_;
    deferred.push_back({amount, host_.tick() + terms * MINUTES_PER_TERM_DAY});
}

void CFinanceWnd::book_due_payments()
{
    const int32_t now = host_.tick();
    bool booked = false;
    // Walked in order; every entry due by now is booked, wherever it stands.
    for (auto it = deferred.begin(); it != deferred.end();) {
        if (it->due_tick <= now) {
            cash += it->amount;
            if (it->amount < 1)
                payments.add(-it->amount);
            else
                receipts.add(it->amount);
            it = deferred.erase(it);
            booked = true;
        } else {
            ++it;
        }
    }
    if (booked)
        ui_.update_cash();
}

void CFinanceWnd::check_bankruptcy()
{
    if (cash <= limit)
        bankrupt_ = true;
    if (!bankrupt_)
        return;
    // Once bankrupt, the company stays so for the session: every daily step
    // after a Stop and Run ends the run again, whatever the cash.
    host_.end_run();
    ui_.box("You have bankrupted", "Simulation Over");
}

bool CFinanceWnd::cash_at_ceiling()
{
    if (cash < CASH_CEILING)
        return false;
    host_.end_run();
    ui_.box(CASH_CEILING_TEXT, "Simulation Over");
    return true;
}

void CFinanceWnd::accrue_interest()
{
    if (cash > 0)
        interest_earned_month += positive_rate / 100.0f * static_cast<float>(cash);
    else if (cash < 0)
        interest_paid_month += negative_rate / 100.0f * static_cast<float>(-cash);
}

void CFinanceWnd::book_interest()
{
    // From under the ceiling a month's interest (at most 31 days at MAX_POSITIVE_RATE) keeps
    // the cash within MONEY_BOUND; at it the run is over and the month's accrual stays unbooked.
    if (cash_at_ceiling())
        return;
    cash += whole_dollars(interest_earned_month);
    interest_earned.add(interest_earned_month);
    cash -= whole_dollars(interest_paid_month);
    interest_paid.add(interest_paid_month);
    interest_earned_month = 0;
    interest_paid_last_month = interest_paid_month;
    interest_paid_month = 0;
    ui_.update_cash();
}

void CFinanceWnd::pay_taxes()
{
    const Money taxes = get_net_profit('L', 0);
    if (taxes <= 0)
        return;
    post_cash(-taxes, PostingKind::Immediate);
    total_expenses.add(taxes);
    taxes_acc += taxes;
    taxes_last_year_end = taxes;
    ui_.update_cash();
}

bool CFinanceWnd::add_machine(Money amount, int months)
{
    if (machine_starts.size() >= static_cast<size_t>(MAX_MACHINE_STARTS)) {
        ui_.box("Too many items in ADDMACHINE list", "Error");
        return false;
    }
    post_cash(amount, PostingKind::Immediate);
    ui_.update_cash();
    machine_investment -= amount;
    const SimDateTime now = host_.today();
    const int m = now.month + std::max(months, 0);
    SimDateTime start{};
    start.year = static_cast<int16_t>(now.year + (m - 1) / 12);
    start.month = static_cast<int16_t>((m - 1) % 12 + 1);
    start.day = 1;
    start.hour = 8;
    start.minute = 0;
    machine_starts.push_back(start);
    return true;
}

void CFinanceWnd::add_marketing_expenses(Money amount)
{
    marketing_expenses.add(amount);
    total_expenses.add(amount);
}

void CFinanceWnd::keep_materials_consumed_copy()
{
    materials_acc_copy = materials.acc;
    materials_cur_copy = materials.cur;
}

// ---- periods -------------------------------------------------------------------

Money CFinanceWnd::with_overtime(Money amount) const
{
    const int16_t extra = production_ != nullptr ? production_->extra_shift_days() : 0;
    const int32_t days = host_.work_days_per_month();
    if (extra <= 0 || days <= 0)
        return amount;
    return amount + whole_dollars(static_cast<double>(amount) * 1.5 * extra / days);
}

void CFinanceWnd::recompute_depreciation() { recompute_depreciation(host_.work_days_this_year() - 1); }

void CFinanceWnd::recompute_depreciation(int32_t days_before)
{
    const int32_t days = std::max(days_before, 0);
    const Money machine = std::max<Money>(whole_dollars(days * (machine_investment * 0.2) / 260.0), 0);
    const Money asset = std::max<Money>(whole_dollars(days * (other_assets * 0.04) / 260.0), 0);
    const Money total =
        std::max<Money>(whole_dollars(days * (machine_investment * 0.2 + other_assets * 0.04) / 260.0), 0);
    machine_dep_acc += machine - machine_dep_cur;
    asset_dep_acc += asset - asset_dep_cur;
    depreciation.acc += total - depreciation.cur;
    machine_dep_cur = machine;
    asset_dep_cur = asset;
    depreciation.cur = total;
}

void CFinanceWnd::restart_shutdowns()
{
    const SimDateTime today = host_.today();
    for (size_t i = 0; i < shutdowns.size();) {
        if (compare_dates(shutdowns[i].date, today) == DateOrder::Later) {
            ++i;
            continue;
        }
        const int units = production_ != nullptr ? production_->count_active_units() : 0;
        const int64_t divisor = int64_t{units} * host_.work_days_per_month();
        // With no active unit there is nothing to restart into. The loader took the list only
        // while every raise at the smallest divisor stays within MONEY_BOUND (MAX_SHUTDOWN_DAYS).
        if (divisor >= 1) {
            labour_amount = restart_raise(labour_amount, shutdowns[i].days, divisor);
            production_amount = restart_raise(production_amount, shutdowns[i].days, divisor);
        }
        shutdowns.erase(shutdowns.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
    }
}

void CFinanceWnd::daily_step()
{
    restart_shutdowns();
    // The month's point joins the profit graph before the day's cash can end the run: a run
    // that ends on a month's first morning shows the month it closed. Every department has
    // closed the month by now (the reputation with Marketing's roll).
    if (host_.is_new_month()) {
        const FinanceGraphMonth point{get_net_profit(new_year_minute() ? 'L' : 'C', 1), host_.reputation_percent()};
        if (graph_months.size() < FINANCE_GRAPH_MONTHS)
            graph_months.push_back(point);
        ui_.month_points(point.profit, point.ddp);
    }
    book_due_payments();
    check_bankruptcy();
    cash_at_ceiling();
    accrue_interest();
    const bool new_year = new_year_minute();
    if (!new_year) {
        if (year_rolled) {
            if (marketing_ != nullptr)
                marketing_->clear_campaign_costs();
            year_rolled = 0;
        }
        recompute_depreciation();
    }
    fg_today = fg_value_with_added_value();
    if (new_year) {
        // The year was closed before the morning's work (on_new_year).
        ui_.beep(500, 100);
        // Each new year halts the run; a bankrupt company's run stays over.
        if (!host_.run_over())
            host_.stop_run();
    }
    if (purchasing_ != nullptr)
        purchasing_->end_of_day_ordering();
}

void CFinanceWnd::year_roll()
{
    sales_last = sales_cur;
    sales_cur = 0;
    receipts.roll();
    payments.roll();
    marketing_expenses.roll();
    production_expenses.roll();
    direct_labour.roll();
    management_expenses.roll();
    promotion.roll();
    materials.roll();
    materials_cur_copy = 0;
    written_off.roll();
    depreciation.roll();
    machine_dep_cur = 0;
    asset_dep_cur = 0;
    interest_earned.roll();
    interest_paid.roll();
    total_expenses.roll();

    cash_last_year_start = cash_year_start;
    cash_year_start = cash;
    Money all = 0, positive = 0, negative = 0;
    for (const DeferredPayment& d : deferred) {
        all += d.amount;
        if (d.amount > 0)
            positive += d.amount;
        else
            negative -= d.amount;
    }
    pending_year_before = pending_year_end;
    pending_year_end = all;
    pending_positive_year_end = positive;
    pending_negative_year_end = negative;

    const ValuePair fg_now{fg_value_with_added_value(), fg_value_at_material_cost()};
    const Money wip_added = added_value_in_wip();
    const Money wip = wip_value();
    const ValuePair wip_now{wip, wip - wip_added};
    fg_last_year_start = fg_year_start;
    wip_last_year_start = wip_year_start;
    fg_last_year_end = fg_now;
    wip_last_year_end = wip_now;
    wip_added_last_year_end = wip_added;
    fg_year_start = fg_now;
    wip_year_start = wip_now;
    inventory_last_year_start = inventory_year_start;
    inventory_year_start = plant_inventory_at_material_cost();
    inventory_period_start = inventory_year_start;

    last_period_start = period_start;
    period_start = host_.today();
}

void CFinanceWnd::close_month()
{
    const SimDateTime now = host_.today();
    const int32_t key = now.year * 12 + now.month;
    // One closing a month, whatever moments the calendar offers.
    if (key == last_closing_)
        return;
    last_closing_ = key;
    const Money advertising = marketing_ != nullptr ? marketing_->charge_monthly_advertising() : 0;
    const Money marketing = marketing_amount + advertising;
    const Money labour = with_overtime(labour_amount);
    const Money production = with_overtime(production_amount);
    post_cash(-marketing, PostingKind::Immediate);
    post_cash(-labour, PostingKind::Immediate);
    post_cash(-production, PostingKind::Immediate);
    post_cash(-management_amount, PostingKind::Immediate);
    marketing_expenses.add(marketing);
    direct_labour.add(labour);
    production_expenses.add(production);
    management_expenses.add(management_amount);
    total_expenses.add(marketing + labour + production + management_amount);
    ui_.update_cash();
    book_interest();
}

void CFinanceWnd::start_machines()
{
    const SimDateTime today = host_.today();
    for (size_t i = 0; i < machine_starts.size();) {
        if (compare_dates(machine_starts[i], today) == DateOrder::Later) {
            ++i;
            continue;
        }
        const int units = production_ != nullptr ? production_->count_active_units() : 0;
        // A plant of one unit has no share to add.
        if (units - 1 >= 1) {
            labour_amount += labour_amount / (units - 1);
            production_amount += production_amount / (units - 1);
        }
        machine_starts.erase(machine_starts.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The year closes at one moment, the new year's first minute before any
// department's daily step: the year's last posting (December's closing, the
// last day's sales and issues) is in, the new year's first morning is not.
// The year's report, the taxes worked from it and every department's yearly
// roll all belong to that moment, so the first morning's sales, costs and
// taxes fall in the new year for every book and report.
void CFinanceWnd::on_new_year()
{
    before_last = last;
    compute_report('C', last);
    pay_taxes();
    year_rolled = 1;
    if (marketing_ != nullptr)
        marketing_->roll_year_counters();
    if (purchasing_ != nullptr)
        purchasing_->roll_yearly_stats();
    year_roll();
    // January's first minute is also a month's: its reports are the new
    // year's, made here with the year's, before any other department's start.
    current_before_roll = current;
    compute_report('C', current);
    compute_report('A', accumulated);
    // The year just closed is in front from its close on, the figure the Profit pane shows
    // then: whatever the morning brings (a bankruptcy's box, a decision), the statement in
    // view is the year's.
    show_closed_year();
}

void CFinanceWnd::show_closed_year()
{
    if (!ui_.shown()) {
        select_report('L');
        ui_.show_finance();
    } else {
        show_report('L');
    }
}

void CFinanceWnd::show_or_select(char letter)
{
    if (ui_.shown())
        show_report(letter);
    else
        select_report(letter);
}

// A month's report is made once, at the new month's first minute before any
// department's daily step: after the month's last posting and before the new
// month's first. The Profit pane, the statement and every figure taken from
// them read this report until the next month's start. The last working day's
// depreciation is counted here: the daily step would count it only after the
// first morning's work.
void CFinanceWnd::on_new_month()
{
    if (!new_year_minute()) {
        recompute_depreciation(host_.work_days_this_year());
        current_before_roll = current;
        compute_report('C', current);
        compute_report('A', accumulated);
        // The statement and the Profit pane show the month just closed from its close on,
        // before the morning's business and whatever box it brings.
        show_or_select('C');
    }
    // The month's units started after its report: they cost from the new month on.
    start_machines();
}

void CFinanceWnd::on_minute()
{
    const SimDateTime now = host_.today();
    if (now.hour == 15 && now.minute == 0 && production_ != nullptr && marketing_ != nullptr) {
        for (int f = 0; f < std::min(marketing_->family_count(), FINANCE_FAMILIES); ++f)
            for (int p = 0; p < std::min(marketing_->product_count(f), FINANCE_PRODUCTS); ++p)
                on_order[static_cast<size_t>(f)][static_cast<size_t>(p)] =
                    production_->get_on_order_units(static_cast<int16_t>(f), static_cast<int16_t>(p));
    }
    if (host_.is_month_closing())
        close_month();
    const bool day_start = host_.is_day_start();
    const bool new_month = day_start && host_.is_new_month();
    const bool new_year = day_start && new_year_minute();
    if (new_month)
        host_.log_part_sum();
    if (day_start) {
        if (host_.daily_refresh()) {
            compute_report('C', current);
            compute_report('A', accumulated);
            compute_report(report_letter, displayed);
            displayed_changed();
            ui_.repaint_statement();
        }
        FinanceGraphDay point;
        daily_values(point.values.data());
        // A figure that is no number has no height to draw: the day keeps 0
        // there, and the saved point is one the load takes.
        for (double& v : point.values)
            if (!std::isfinite(v))
                v = 0;
        if (graph_days.size() < FINANCE_GRAPH_DAYS)
            graph_days.push_back(point);
        ui_.daily_points(point.values.data());
    }
    if (new_year) {
        ui_.beep(1000, 30);
        // A decision held on the morning showed the current year's report: the year just
        // closed comes back in front once the morning is done.
        if (report_letter != 'L' || !ui_.shown())
            show_closed_year();
        last_net_profit = get_net_profit('L', 1);
        previous_eva = eva;
        eva = yearly_eva();
    } else if (new_month) {
        last_net_profit = get_net_profit('C', 1);
    }
    if (!new_year && report_letter != 'C')
        show_or_select('C');
}

Money CFinanceWnd::yearly_eva()
{
    const Money capital = other_assets + machine_investment - depreciation.acc +
                            plant_inventory_at_material_cost() + cash;
    int months = 12;
    if (host_.years_elapsed() <= 1)
        months = std::clamp<int>(host_.months_elapsed(), 0, 12);
    return less_capital_charge(last_net_profit, capital, months, capital_rate);
}

// ---- scenario and start --------------------------------------------------------

void CFinanceWnd::load_scenario(const FinanceScenario& s)
{
    cash = opening_cash = cash_year_start = cash_last_year_start = s.cash;
    limit = s.limit;
    receivable_terms_ = s.receivable_terms;
    payable_terms_ = s.payable_terms;
    positive_rate = s.positive_rate;
    negative_rate = s.negative_rate;
    capital_rate = s.capital_rate;
    work_percent = s.machine_work_percent;
    labour_amount = s.direct_labour;
    production_amount = s.production_expenses;
    marketing_amount = s.marketing_expenses;
    management_amount = s.management_expenses;
    other_assets = s.other_assets;
    machine_investment = s.machine_investment;

    shutdowns.clear();
    machine_starts.clear();
    interest_earned_month = interest_paid_month = interest_paid_last_month = 0;
    interest_earned = interest_paid = {};
    receipts = payments = total_expenses = written_off = promotion = materials = {};
    marketing_expenses = production_expenses = direct_labour = management_expenses = {};
    sales_cur = sales_last = 0;
    materials_acc_copy = materials_cur_copy = 0;
    inventory_run_start = inventory_year_start = inventory_last_year_start = inventory_period_start = 0;
    fg_run_start = fg_year_start = fg_last_year_start = fg_last_year_end = {};
    wip_run_start = wip_year_start = wip_last_year_start = wip_last_year_end = {};
    wip_added_last_year_end = 0;
    taxes_acc = taxes_last_year_end = displayed_taxes = 0;
    depreciation = {};
    machine_dep_cur = asset_dep_cur = machine_dep_acc = asset_dep_acc = 0;
    recompute_depreciation();
    depreciation.last = depreciation.cur;
    on_order = {};
    report_letter = 'C';
    with_added_value = 1;
}

void CFinanceWnd::init_accounts()
{
    const ValuePair fg{fg_value_with_added_value(), fg_value_at_material_cost()};
    const Money wip_added = added_value_in_wip();
    const Money wip = wip_value();
    const ValuePair w{wip, wip - wip_added};
    fg_run_start = fg_year_start = fg;
    wip_run_start = wip_year_start = w;
    inventory_run_start = inventory_year_start = inventory_period_start = plant_inventory_at_material_cost();
    period_start = last_period_start = host_.today();
    compute_report('C', current);
    displayed = current_before_roll = current;
    displayed_changed();
    compute_report('A', accumulated);
    compute_report('L', last);
}

// ---- inventory values ----------------------------------------------------------

float CFinanceWnd::unit_added_value(int family, int product) const
{
    if (production_ == nullptr)
        return 0.0f;
    const double available = static_cast<double>(host_.work_days_per_month()) *
                             host_.work_hours_per_day() * 60.0 * production_->count_active_units();
    if (available < 1)
        return 0.0f;
    const float minutes = static_cast<float>(
        production_->get_process_minutes_per_unit(static_cast<int16_t>(family), static_cast<int16_t>(product)));
    return static_cast<float>(minutes / available *
                              (with_overtime(labour_amount) + static_cast<double>(with_overtime(production_amount))));
}

Money CFinanceWnd::fg_value_with_added_value() const
{
    double sum = 0;
    for_each_product([&](int f, int p) {
        const ProductFigures pf = figures(f, p);
        if (!pf.retired)
            sum += pf.fg_units * (static_cast<double>(pf.material_cost) + unit_added_value(f, p));
    });
    return whole_dollars(sum);
}

Money CFinanceWnd::fg_value_at_material_cost() const
{
    double sum = 0;
    for_each_product([&](int f, int p) {
        const ProductFigures pf = figures(f, p);
        if (!pf.retired)
            sum += pf.fg_units * static_cast<double>(pf.material_cost);
    });
    return whole_dollars(sum);
}

Money CFinanceWnd::added_value_in_wip() const
{
    if (production_ == nullptr)
        return 0;
    double sum = 0;
    for_each_product([&](int f, int p) {
        if (!stock_figures(f, p).retired)
            sum += production_->get_on_order_units(static_cast<int16_t>(f), static_cast<int16_t>(p)) *
                   static_cast<double>(unit_added_value(f, p));
    });
    return whole_dollars(sum);
}

Money CFinanceWnd::wip_value() const
{
    double sum = 0;
    if (purchasing_ != nullptr)
        for (int f = 0; f < purchasing_->family_count(); ++f)
            for (int m = 0; m < purchasing_->material_count(f); ++m)
                sum += purchasing_->in_process_units(f, m) * static_cast<double>(purchasing_->unit_price(f, m));
    return whole_dollars(sum + added_value_in_wip());
}

Money CFinanceWnd::plant_inventory_at_material_cost() const
{
    double sum = 0;
    for_each_product([&](int f, int p) {
        const ProductFigures pf = figures(f, p);
        if (!pf.retired)
            sum += (static_cast<double>(pf.fg_units) + pf.export_units) * pf.material_cost;
    });
    if (purchasing_ != nullptr)
        for (int f = 0; f < purchasing_->family_count(); ++f)
            for (int m = 0; m < purchasing_->material_count(f); ++m)
                sum += purchasing_->get_stock(f, m) * static_cast<double>(purchasing_->unit_price(f, m));
    return whole_dollars(sum);
}

void CFinanceWnd::daily_values(double out[7]) const
{
    double sales = 0;
    for_each_product([&](int f, int p) { sales += stock_figures(f, p).todays_sales_value; });
    const int32_t days = host_.work_days_per_month();
    const double monthly = static_cast<double>(with_overtime(labour_amount)) + with_overtime(production_amount) +
                           marketing_amount + management_amount;
    const double rate = cash >= 0 ? positive_rate : negative_rate;
    const double interest = rate / 100.0 * std::fabs(static_cast<double>(cash));
    out[0] = cash;
    out[1] = sales;
    out[2] = marketing_ != nullptr ? marketing_->get_backlog_value() : 0;
    out[3] = marketing_ != nullptr ? marketing_->get_daily_throughput() : 0;
    out[4] = wip_value() - added_value_in_wip();
    out[5] = plant_inventory_at_material_cost();
    out[6] = (days > 0 ? whole_dollars(monthly / days) : 0) +
             whole_dollars((other_assets * 0.04 + machine_investment * 0.2) / 260.0) + interest;
}
