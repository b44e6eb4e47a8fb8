// Scripted neighbours and session for the accounting engine: the session's
// figures from a clock the test sets, a recording screen, and departments
// whose figures a test fills.
#pragma once
#include "app/clock.h"
#include "app/version_id.h"
#include "finance/finance_wnd.h"
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Answers the engine's session questions from its own fields and from its CClockPane, which Books
// advances. Tests set ticks, state, refresh, version and reputation directly. set_run_state both
// changes state and appends it to states, so end_run and stop_run leave a trace of each change.
class FakeHost : public FinanceHost {
public:
    FakeHost();
    int32_t tick() const override { return ticks; }
    SimDateTime today() const override { return clock_pane.current; }
    SimDateTime start_date() const override { return clock_pane.start_date; }
    bool is_new_year() override { return clock_pane.IsNewYear() != 0; }
    bool is_new_month() override { return clock_pane.IsNewMonth() != 0; }
    bool is_day_start() const override { return clock_pane.IsDayStart() != 0; }
    bool is_month_closing() const override { return clock_pane.IsMonthClosing() != 0; }
    SimDateTime last_closed_month_end() const override { return clock_pane.LastClosedMonthEnd(clock_pane.current); }
    SimDateTime year_end(const SimDateTime& date) const override { return clock_pane.YearEnd(date); }
    int years_elapsed() const override { return clock_pane.years_elapsed; }
    int months_elapsed() const override { return clock_pane.months_elapsed; }
    int work_days_this_year() const override { return clock_pane.work_days_this_year; }
    int work_hours_per_day() const override { return clock_pane.work_hours_per_day(); }
    int date_order() const override { return clock_pane.date_order; }
    bool in_hold() const override { return state == RUN_HOLD; }
    bool run_over() const override { return state == RUN_OVER; }
    void end_run() override { set_run_state(RUN_OVER); }
    void stop_run() override { set_run_state(RUN_STOPPED); }
    void set_run_state(int16_t s) { state = s; states.push_back(s); }
    bool daily_refresh() const override { return refresh; }
    // Twenty-two work days a month unless the clock's shift mode is 1, which gives 30.
    int32_t work_days_per_month() const override { return clock_pane.shift_mode == 1 ? 30 : 22; }
    // Compares the texts as strings: true when the id's text sorts at or before version, which
    // defaults to the layout this build writes.
    bool version_at_least(LayoutVersion id) const override { return std::string(id.text()) <= version; }
    int reputation_percent() const override { return reputation; }
    void log_part_sum() override { ++part_sums; }

    int32_t ticks = 0;
    CClockPane clock_pane;
    // The run state, compared with RUN_HOLD and RUN_OVER. A direct assignment here is not logged
    // in states, unlike one made through set_run_state.
    int16_t state = 1;
    std::vector<int16_t> states;
    bool refresh = false;
    std::string version = std::string(CURRENT_VERSION_ID);   // the layout this build writes
    int reputation = 90;
    int part_sums = 0;
};

// Counts redraws, repaints, screen switches and daily points, and keeps every beep, box and
// monthly point in order, so a test can assert what the engine showed. on_box lets a test act, for
// instance by changing the host's state, while a box is up.
class FakeUi : public FinanceUi {
public:
    void update_cash() override { ++cash_redraws; }
    void repaint_statement() override { ++statement_repaints; }
    void repaint_profit_pane() override { ++profit_repaints; }
    void beep(int f, int ms) override { beeps.push_back({f, ms}); }
    void box(std::string_view text, std::string_view caption) override;
    bool shown() const override { return is_shown; }
    // Counts a switch even when the finance screen is already shown.
    void show_finance() override { ++switches; is_shown = true; }
    void daily_points(const double*) override { ++days; }
    void month_points(int64_t profit, int ddp) override { months.push_back({profit, ddp}); }

    int cash_redraws = 0, statement_repaints = 0, profit_repaints = 0, switches = 0, days = 0;
    bool is_shown = false;
    std::vector<std::pair<int, int>> beeps;
    std::vector<std::string> boxes;        // "caption|text"
    std::vector<int16_t> state_at_box;     // the host's run state when each box came
    std::function<void()> on_box;          // runs as each box comes, before it is answered
    FakeHost* host = nullptr;
    // One pair per month_points call: the profit and the ddp figure as given.
    std::vector<std::pair<int64_t, int>> months;
};

// A single family 'A' whose products are the entries of products, lettered '1', '2' and so on by
// index. Most other queries answer zero, false or empty and store nothing. Tests fill products,
// contracts, sales and advertising, and year rolls and campaign clears are counted.
class FakeMarketing : public MarketingDept {
public:
    LinkMode link_mode() const override { return LINK_MAKE_TO_STOCK; }
    int family_count() const override { return 1; }
    char family_letter(int) const override { return 'A'; }
    int product_count(int) const override { return static_cast<int>(products.size()); }
    char product_letter(int, int p) const override { return static_cast<char>('1' + p); }
    // Never finds a code: both indices come back as 65535.
    void find_product_by_code(const char*, uint16_t& f, uint16_t& p) override { f = p = 65535; }
    void draw_on_order_units(int, int) override {}
    void update_product_stock(int, int, int, int, int) override {}
    int get_contract_units_ahead(int, int) override { return 0; }
    int32_t get_inventory(int, int) override { return 0; }
    const int32_t* supply_days(int, int, int& length) override { length = 0; return nullptr; }
    int16_t red_line_level(int, int) override { return 0; }
    void set_red_line_level(int, int, int16_t) override {}
    int16_t red_line_time(int, int) override { return 0; }
    void set_red_line_time(int, int, int16_t) override {}
    int16_t get_quoted_lead_time(int, int) override { return 0; }
    bool is_product_retired(int, int) override { return false; }
    int16_t safety_stock(int, int) override { return 0; }
    int16_t further_quantity(int, int) override { return 0; }
    int64_t production_plan(int, int, int) override { return 0; }
    void set_production_plan_month0(int, int, int64_t) override {}
    void get_monthly_requirements(int, int, int64_t out[6]) override { std::fill(out, out + 6, int64_t{0}); }
    void build_monthly_forecast() override {}
    void build_production_plan() override {}
    bool any_product_in_red_line() override { return false; }
    std::string product_name(int, int) const override { return {}; }
    int64_t product_forecast(int, int, int) override { return 0; }
    // p must be below products.size(); the default holds one value-initialised entry for product
    // 0.
    ProductFigures product_figures(int, int p) override { return products[static_cast<size_t>(p)]; }
    int64_t accumulated_sales() override { return sales; }
    int64_t get_backlog_value() override { return 0; }
    int64_t get_daily_throughput() override { return 0; }
    int64_t charge_monthly_advertising() override { return advertising; }
    void roll_year_counters() override { ++year_rolls; }
    void clear_campaign_costs() override { ++campaign_clears; }
    // Keeps the order of contracts. Held ones are dropped unless with_held is true.
    std::vector<ContractSummary> contracts_for_analysis(bool with_held) override
    {
        std::vector<ContractSummary> out;
        for (const ContractSummary& c : contracts)
            if (!c.held || with_held)
                out.push_back(c);
        return out;
    }

    std::vector<ProductFigures> products = {ProductFigures{}};
    std::vector<ContractSummary> contracts;
    int64_t sales = 0, advertising = 0;
    int year_rolls = 0, campaign_clears = 0;
};

// One family 'X' with one material 'A'. stock, price and in_process answer for every material
// alike, and average_cost is price as a float. End-of-day orderings and yearly rolls are counted.
class FakePurchasing : public PurchasingDept {
public:
    int family_count() const override { return 1; }
    char family_letter(int) const override { return 'X'; }
    int material_count(int) const override { return 1; }
    char material_letter(int, int) const override { return 'A'; }
    void find_material_by_code(const char*, uint16_t& f, uint16_t& m) override { f = m = 65535; }
    int32_t get_stock(int, int) override { return stock; }
    void add_stock(int, int, int, int) override {}
    void add_unsupplied_units(int, int, int) override {}
    int32_t material_price(int, int) override { return price; }
    float average_cost(int, int) override { return static_cast<float>(price); }
    bool any_material_in_red_line() override { return false; }
    int32_t in_process_units(int, int) override { return in_process; }
    void end_of_day_ordering() override { ++orderings; }
    void roll_yearly_stats() override { ++year_rolls; }
    int32_t get_on_order(int, int) override { return 0; }
    void material_by_index(int, uint16_t&, uint16_t&) override {}
    void lower_in_process(int, int, int) override {}
    bool orders_by_mrp() const override { return false; }

    // Held as int16_t, so a test's stock stays within -32768 to 32767 before get_stock widens it.
    int16_t stock = 0;
    int32_t price = 0, in_process = 0;
    int orderings = 0, year_rolls = 0;
};

// Answers on_order, units, extra_days and minutes for every product. Orders and reductions are
// accepted and dropped, and activation and deactivation of a new product report false.
class FakeProduction : public ProductionDept {
public:
    void add_order(int16_t, int16_t, int16_t, int16_t, int16_t, int32_t, int32_t, int32_t) override {}
    void reduce_production_orders(int16_t, int16_t, int16_t) override {}
    int32_t get_on_order_units(int16_t, int16_t) override { return on_order; }
    int64_t get_standard_material_cost(int16_t, int16_t) override { return 0; }
    int count_active_units() override { return units; }
    bool activate_new_product(int, int) override { return false; }
    void get_material_requirements(std::vector<MaterialRequirement>&) override {}
    int16_t extra_shift_days() override { return extra_days; }
    bool deactivate_new_product(int16_t, int16_t) override { return false; }
    float get_material_cost_of_product(int16_t, int16_t) override { return 0; }
    int32_t get_num_materials_in_product(int16_t, int16_t, int, int) override { return 0; }
    bool production_orders_full() override { return false; }
    void materials_in_product(int16_t, int16_t, std::vector<ProductMaterial>& out) override { out.clear(); }
    void on_product_retired(int, int) override {}
    // The float is truncated toward zero: minutes of 2.9 gives 2.
    int32_t get_process_minutes_per_unit(int16_t, int16_t) override { return static_cast<int32_t>(minutes); }
    void on_link_mode_changed() override {}
    void net_forecast_requirements() override {}
    void spread_forecast(int) override {}
    int16_t raw_material_release_policy() override { return 0; }

    int32_t on_order = 0;
    // Three active units unless a test sets another count.
    int units = 3;
    int16_t extra_days = 0;
    float minutes = 0;
};

// The sample's figures by default.
FinanceScenario sample_finance();

// An engine over the fakes, loaded from a scenario, its accounts opened.
struct Books {
    // By default the sample scenario, starting at year 95, month 1, day 2, 08:00 (year, month,
    // day, hour, minute) in shift mode 0.
    explicit Books(const FinanceScenario& s = sample_finance(), SimDateTime start = {95, 1, 2, 8, 0},
                   int16_t shift_mode = 0);
    FakeHost host;
    FakeUi ui;
    FakeMarketing marketing;
    FakePurchasing purchasing;
    FakeProduction production;
    // Members are built in declaration order, so host and ui exist before the engine is
    // constructed over them. The scenario load and account opening run in the constructor body,
    // after postings exists too.
    CFinanceWnd engine;
    // Every posting, in order: amount and kind.
    std::vector<std::pair<int64_t, PostingKind>> postings;
    // One simulated minute as the view drives Finance (the clock's hooks in
    // the view's order).
    void tick();
    // Runs tick n times: zero or a negative n runs nothing, and 480 ticks is eight hours of
    // simulated minutes.
    void run_ticks(int n);
    // Runs to 08:00 of the given date.
    void run_until(const SimDateTime& d);
};
