// Scripted host, screen and neighbouring departments for engine tests.
#pragma once
#include "foundation/simdate.h"
#include "shopfloor/plant.h"
#include <algorithm>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown by FakeUi::fatal, so a test can catch a fatal report as an exception and check its text
// instead of the run ending.
struct FatalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The clock counts working minutes; a day has 480, 1440 or 960 of them by shift mode.
class FakeHost : public SimHost {
public:
    // Returns the ticks field exactly as the test set it, so a test reaches a release minute by
    // assigning ticks directly, as the transport tests do with 4 and then 5.
    uint32_t tick() const override { return ticks; }
    int shift_mode() const override { return mode; }
    SimDateTime now() const override { return stamp; }
    // A day starts whenever ticks is a multiple of the day's length: under mode 0 that is ticks 0,
    // 480, 960 and so on.
    bool is_day_start() const override { return minute_of_day() == 0; }
    // True only at a day start whose day field is a multiple of 5; nothing here advances day, so
    // the test must set it.
    bool is_new_week() const override { return is_day_start() && day % 5 == 0; }
    // Month and year changes come only from the flags the test sets; the clock does not derive
    // them.
    bool is_new_month() const override { return new_month; }
    bool is_new_year() const override { return new_year; }
    // Counts every call as well as keeping the last state, so a test can tell one change from
    // repeated ones.
    void set_run_state(int s) override { run_state = s; ++run_state_calls; }
    void set_shift_mode(int m) override { mode = m; }
    // A plain string comparison of the version text against id.text(), character by character.
    bool version_at_least(LayoutVersion id) const override { return version >= id.text(); }
    void log_decision(const char* key, const std::string& item, const std::string& old_value,
                      const std::string& new_value) override
    {
        // Joins key, item, old and new value with '|' into one string, so a test compares each
        // whole decision record at once.
        decisions.push_back(std::string(key) + "|" + item + "|" + old_value + "|" + new_value);
    }
    // Every call counts in draws, scripted or not. Scripted values come first, in order. With the
    // script empty and scripted_only set, it throws, so a test sees any draw it did not plan for.
    int rng() override
    {
        ++draws;
        if (!script.empty()) {
            const int v = script.front();
            script.pop_front();
            return v;
        }
        if (scripted_only)
            throw std::logic_error("unscripted draw");
        // The C runtime's formula.
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    }
    // The real calendar: Saturdays and Sundays are off unless three shifts run. Counted as the
    // program's clock counts: planning asks it for every order every day, and a count day by day
    // would weigh on the plant's benches as the program's does not.
    SimDateTime add_work_days(const SimDateTime& date, int n) const override
    {
        // A count below one leaves the date unchanged, so a zero or negative count never moves
        // backwards.
        if (n < 1)
            return date;
        // Mode 1 works every calendar day, so working days equal calendar days.
        if (mode == 1)
            return add_days(date, n);
        // Weekdays run from Sunday as 1 to Saturday as 7.
        constexpr int sunday = 1, monday = 2, friday = 6, saturday = 7;
        int w = weekday_of(date);
        // The first step from a weekend or a Friday lands on Monday; from a working day every
        // five more come back to its weekday a week on.
        int days = w == friday ? 3 : w == saturday ? 2 : 1;
        w = w == friday || w == saturday || w == sunday ? monday : w + 1;
        // Each further five working days add exactly seven calendar days and keep the weekday.
        // Wednesday with n=6 takes 1 day to Thursday, then 7 more, 8 in all: Thursday of the next
        // week.
        days += (n - 1) / 5 * 7;
        for (int i = 0; i < (n - 1) % 5; ++i) {
            days += w == friday ? 3 : 1;
            w = w == friday ? monday : w + 1;
        }
        return add_days(date, days);
    }
    int weekday(const SimDateTime& date) const override { return weekday_of(date); }
    // The working day opens at 08:00 on the stamp's date whatever the shift mode.
    SimDateTime work_day_start() const override { return SimDateTime{stamp.year, stamp.month, stamp.day, 8, 0}; }
    int32_t minutes_since_1990(const SimDateTime& date) const override { return date_to_minutes(date); }
    // 30 working days a month when every day is worked, otherwise 22.
    int work_days_per_month() const override { return mode == 1 ? 30 : 22; }
    int scenario_shift_mode() const override { return scenario_mode; }
    // Kept apart from mode: set_shift_mode changes mode only, never this.
    int scenario_mode = 0;
    // Minutes per day by mode: 1 gives 1440, 2 gives 960, anything else 480.
    int day_minutes() const { return mode == 1 ? 1440 : mode == 2 ? 960 : 480; }
    int minute_of_day() const { return static_cast<int>(ticks % static_cast<uint32_t>(day_minutes())); }

    uint32_t ticks = 0;
    std::string version = "BG_1037";   // the state file being read
    int mode = 0;
    int day = 0;
    SimDateTime stamp{1999, 1, 1, 8, 0};
    bool new_month = false;
    bool new_year = false;
    int run_state = 1;
    int run_state_calls = 0;
    std::vector<std::string> decisions;
    // Consumed from the front by rng before the generator is used.
    std::deque<int> script;
    bool scripted_only = false;
    // Starting from 1, the generator yields 41, 18467, 6334 in turn.
    uint32_t seed = 1;
    long draws = 0;
};

// Records each call in a field a test can inspect and draws nothing.
class FakeUi : public ProductionUi {
public:
    bool shown() const override { return is_shown; }
    Painter* painter() override { return paint; }
    void redraw_machine(int m) override { redraws.push_back(m); }
    void repaint() override { ++repaints; }
    // Records which machine asked and returns schedule_answer, 1 unless the test changes it, for
    // every machine.
    int schedule_end(int m) override
    {
        schedule_ends.push_back(m);
        return schedule_answer;
    }
    // Stored as caption, ": ", text; the third argument is ignored.
    void message(std::string_view text, std::string_view caption, int) override
    {
        messages.push_back(std::string(caption) + ": " + std::string(text));
    }
    [[noreturn]] void fatal(std::string_view text) override { throw FatalError(std::string(text)); }
    float scale_x() const override { return 1.0f; }
    float scale_y() const override { return 1.0f; }
    void notice(std::string_view text) override { notices.emplace_back(text); }
    // Four slots indexed by kind & 3; -1 means that slot was never set.
    void show_link_buttons(int show, int kind) override { link_buttons[kind & 3] = show; }

    std::vector<std::string> notices;
    int link_buttons[4] = {-1, -1, -1, -1};
    bool is_shown = false;
    Painter* paint = nullptr;
    std::vector<int> redraws;
    int repaints = 0;
    std::vector<int> schedule_ends;
    int schedule_answer = 1;
    std::vector<std::string> messages;
};

class FakeMarketing : public MarketingDept {
public:
    LinkMode link_mode() const override { return static_cast<LinkMode>(link); }
    int link = 0;
    int products = 1;   // family A: A1, A2, ...
    int family_count() const override { return 1; }
    char family_letter(int) const override { return 'A'; }
    int product_count(int) const override { return products; }
    char product_letter(int, int p) const override { return static_cast<char>('1' + p); }
    // Accepts only "A" followed by a digit from '1' up to the product count, reading just the
    // first two characters. With products=2, "A2" gives family 0 and product 1, while "A3" sets
    // both outputs to NONE16.
    void find_product_by_code(const char* code, uint16_t& f, uint16_t& p) override
    {
        if (code[0] == 'A' && code[1] >= '1' && code[1] < '1' + products) {
            f = 0;
            p = static_cast<uint16_t>(code[1] - '1');
        } else {
            f = NONE16;
            p = NONE16;
        }
    }
    void draw_on_order_units(int, int) override { ++on_order_draws; }
    // Each update is kept for inspection, and its units also add to the delivered total.
    void update_product_stock(int f, int p, int units, int kind, int) override
    {
        stock_updates.push_back({f, p, units, kind});
        delivered += units;
    }
    int get_contract_units_ahead(int, int) override { return contract_ahead; }
    // Per-product tables have four slots, and p & 3 wraps larger indices onto them, so product 4
    // reads product 0's values.
    int32_t get_inventory(int, int p) override { return inventory[p & 3]; }
    // The pointer is into the test's own vector and stays valid only while that vector is not
    // resized; its length is written to the out parameter.
    const int32_t* supply_days(int, int p, int& length) override
    {
        length = static_cast<int>(supply[p & 3].size());
        return supply[p & 3].data();
    }
    int16_t red_line_level(int, int p) override { return red_level[p & 3]; }
    void set_red_line_level(int, int p, int16_t v) override { red_level[p & 3] = v; }
    int16_t red_line_time(int, int p) override { return red_time[p & 3]; }
    void set_red_line_time(int, int p, int16_t v) override { red_time[p & 3] = v; }
    int16_t get_quoted_lead_time(int, int) override { return qlt; }
    bool is_product_retired(int, int p) override { return retired[p & 3]; }
    int16_t safety_stock(int, int p) override { return safety[p & 3]; }
    int16_t further_quantity(int, int p) override { return further[p & 3]; }
    // The month is clamped to 0..5, so any month outside the six-month plan reads its nearest end.
    int64_t production_plan(int, int p, int month) override { return plan[p & 3][std::clamp(month, 0, 5)]; }
    void set_production_plan_month0(int, int p, int64_t v) override { plan[p & 3][0] = v; }
    // Copies six months into out, which must hold at least six values.
    void get_monthly_requirements(int, int p, int64_t out[6]) override { std::copy(req[p & 3], req[p & 3] + 6, out); }
    void build_monthly_forecast() override { calls.push_back("forecast"); }
    void build_production_plan() override { calls.push_back("plan"); }
    bool any_product_in_red_line() override { return in_red_line; }
    // A steady market: so many units a working day over any horizon.
    int64_t product_forecast(int, int p, int days) override
    {
        forecast_days.push_back(days);
        return forecast_per_day[p & 3] * days;
    }
    // The shop floor reads nothing of Finance's figures, sales or contracts.
    std::string product_name(int, int) const override { return {}; }
    ProductFigures product_figures(int, int) override { return {}; }
    int64_t accumulated_sales() override { return 0; }
    int64_t get_backlog_value() override { return 0; }
    int64_t get_daily_throughput() override { return 0; }
    int64_t charge_monthly_advertising() override { return 0; }
    void roll_year_counters() override {}
    void clear_campaign_costs() override {}
    std::vector<ContractSummary> contracts_for_analysis(bool) override { return {}; }

    int contract_ahead = 12;
    int32_t forecast_per_day[4] = {0, 0, 0, 0};
    std::vector<int> forecast_days;
    int16_t inventory[4] = {5, 5, 5, 5};
    std::vector<int32_t> supply[4] = {{4, 4, 4, 4, 4}, {4, 4, 4, 4, 4}, {4, 4, 4, 4, 4}, {4, 4, 4, 4, 4}};
    int16_t red_level[4] = {10, 10, 10, 10};
    int16_t red_time[4] = {3, 3, 3, 3};
    int16_t qlt = 3;
    bool retired[4] = {false, false, false, false};
    int16_t safety[4] = {0, 0, 0, 0};
    int16_t further[4] = {0, 0, 0, 0};
    int64_t plan[4][6] = {{40, 40, 40, 40, 40, 40}, {40, 40, 40, 40, 40, 40}, {40, 40, 40, 40, 40, 40}, {40, 40, 40, 40, 40, 40}};
    int64_t req[4][6] = {{30, 35, 0, 20, 10, 5}, {30, 35, 0, 20, 10, 5}, {30, 35, 0, 20, 10, 5}, {30, 35, 0, 20, 10, 5}};
    bool in_red_line = false;
    std::vector<std::string> calls;

    struct Update {
        int family, product, units, kind;
    };
    std::vector<Update> stock_updates;
    int delivered = 0;
    int on_order_draws = 0;
};

class FakePurchasing : public PurchasingDept {
public:
    int family_count() const override { return 1; }
    char family_letter(int) const override { return 'X'; }
    int material_count(int) const override { return 2; }
    char material_letter(int, int m) const override { return m == 0 ? 'A' : 'B'; }
    // The codes looked up: a walk of a product's route asks one for each material it meets.
    int code_lookups = 0;
    // Every lookup counts, failed ones too. Both outputs start as NONE16 and are set only for "XA"
    // (material 0) or "XB" (material 1).
    void find_material_by_code(const char* code, uint16_t& f, uint16_t& m) override
    {
        ++code_lookups;
        f = m = NONE16;
        if (code[0] == 'X' && (code[1] == 'A' || code[1] == 'B')) {
            f = 0;
            m = code[1] == 'A' ? 0 : 1;
        }
    }
    int32_t get_stock(int, int m) override { return stock[m]; }
    // Stock is issued with a negative q, so issued grows by the amount taken: an issue of 5 moves
    // stock from 100 to 95 and issued from 0 to 5.
    void add_stock(int, int m, int q, int issue) override
    {
        stock[m] = static_cast<int16_t>(stock[m] + q);
        if (issue)
            issued[m] -= q;
    }
    // Each report is counted apart from the units it adds, so one report of 5 can be told from
    // five reports of 1.
    void add_unsupplied_units(int, int m, int units) override
    {
        unsupplied[m] += units;
        ++shortfall_reports;
    }

    int32_t material_price(int, int m) override { return m == 0 ? 3 : 7; }
    float average_cost(int, int m) override { return m == 0 ? 2.5f : 6.25f; }
    bool any_material_in_red_line() override { return in_red_line; }
    // Nothing in process or on order, no MRP ordering, no day's or year's end of its own.
    int32_t in_process_units(int, int) override { return 0; }
    int32_t get_on_order(int, int) override { return 0; }
    void material_by_index(int, uint16_t&, uint16_t&) override {}
    void end_of_day_ordering() override {}
    void roll_yearly_stats() override {}
    void lower_in_process(int, int, int) override {}
    bool orders_by_mrp() const override { return false; }
    bool in_red_line = false;

    // Indexed by material without masking, so only materials 0 and 1 exist here.
    int16_t stock[2] = {100, 100};
    int issued[2] = {0, 0};
    int unsupplied[2] = {0, 0};
    int shortfall_reports = 0;
};

class FakeFinance : public FinanceDept {
public:
    // Refuses every purchase while refuse_machines is set; otherwise it records the amount and
    // months and accepts.
    bool add_machine(int64_t amount, int months) override
    {
        if (refuse_machines)
            return false;
        bought.push_back({amount, months});
        return true;
    }
    // Every posting adds to one total, whatever its kind.
    void post_cash(int64_t amount, PostingKind) override { posted += amount; }
    int16_t receivable_terms() const override { return 0; }
    int16_t payable_terms() const override { return 0; }
    void add_cash_receipts(int64_t) override {}
    void add_cash_payments(int64_t) override {}
    void add_sales(int64_t) override {}
    void add_marketing_expenses(int64_t) override {}
    void add_promotion_expenses(int64_t) override {}
    void add_inventory_written_off(int64_t) override {}
    void add_materials_consumed(int64_t) override {}
    void keep_materials_consumed_copy() override {}
    float machine_work_percent() const override { return 0.85f; }
    int64_t monthly_direct_labour() const override { return 0; }
    int64_t monthly_production_expenses() const override { return 0; }
    int64_t monthly_marketing_expenses() const override { return 0; }
    int64_t monthly_management_expenses() const override { return 0; }
    int64_t asset_value() const override { return 0; }
    int64_t machine_investment_value() const override { return 0; }
    std::vector<std::pair<int32_t, int>> bought;
    int64_t posted = 0;
    bool refuse_machines = false;
};

// One of each fake side by side, so a single object supplies the host, screen and all three
// departments.
struct Fakes {
    FakeHost host;
    FakeUi ui;
    FakeMarketing marketing;
    FakePurchasing purchasing;
    FakeFinance finance;
};
