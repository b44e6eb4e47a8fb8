// The Finance department's accounting engine: the one cash balance and its
// deferred payments, interest, taxes and bankruptcy, the running totals of
// every money flow, the month and year closings, the four profit-and-loss
// reports, inventory values and EVA, and the department's state file.
#pragma once
#include "finance/finance_ports.h"
#include "foundation/simdate.h"
#include "ports/departments.h"
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Whole dollars: every money figure of the books.
using Money = int64_t;

struct DeferredPayment {
    Money amount = 0;       // > 0 coming in, < 0 going out
    int32_t due_tick = 0;   // booked at the first daily step at or after it
};

// The 16 values of a profit-and-loss report; value 4 (depreciation) holds a float's bits.
struct FinanceReport {
    std::array<Money, 16> v{};
    float depreciation() const { return std::bit_cast<float>(static_cast<uint32_t>(v[4])); }
    void set_depreciation(float d) { v[4] = std::bit_cast<uint32_t>(d); }
    bool operator==(const FinanceReport&) const = default;
};

struct ShutdownRestart {
    SimDateTime date{};
    int16_t days = 0;
};

// Money is kept whole in 64 bits, in memory and in the state file (files before
// BG_1039 keep it in 32); every figure lies within MONEY_BOUND (ports/departments.h).
// The market sells at its daily step, from a stock and an export stock of at most 32,767 units
// a product at most 32,000 a unit, contract deliveries from the same stock: sixteen products
// bring in under 2^36 a day, and the calendar's longest session (1990 to 2089) holds fewer than
// 2^16 days. Costs come from bounded scenario figures and orders, and cash at the bankruptcy
// limit ends the run. Interest compounds on all of it: a cash at CASH_CEILING ends the run by
// name before another month's interest is booked, and from under it a month's interest at the
// largest rate keeps the cash within MONEY_BOUND (the finance tests walk that worst case day by
// day).
// Whole dollars of a computed figure, truncated toward zero; NaN gives 0. The figures come from
// amounts within the bound times rates and shares of at most a few; one past twice the bound
// stands for what no run reaches, kept at twice the bound, and the save refuses it by name.
inline Money whole_dollars(double v)
{
    if (!(v == v))
        return 0;
    constexpr double past = static_cast<double>(MONEY_BOUND) * 2;
    return static_cast<Money>(v > past ? past : v < -past ? -past : v);
}
// The taxes on a profit before taxes: 35 % of a positive one, cut to the dollar, worked in whole
// numbers. The double 0.35 lies under 35 %, so 180 x 0.35 would come to 62.99... and cut to 62.
Money taxes_on(Money before_taxes);
// A rate the scenario writes as a decimal ("0.1") and the books keep as a float: the decimal it
// stands for, digits / 10^scale (the float's shortest form). The float 0.1f is a little over a
// tenth: a capital charge worked with it widened to a double comes to $48,922.0007 on a capital
// of $489,220, and the EVA beside it a dollar under the figure worked by hand.
struct DecimalRate {
    int64_t digits = 0;
    int scale = 0;
};
DecimalRate decimal_rate(float rate);
// base - amount x months x rate / 12, truncated toward zero, worked exactly: a year's capital
// charge at a yearly rate over the months it ran, taken off a profit.
Money less_capital_charge(Money base, Money amount, int months, float rate);
// A scenario's opening cash, limit, monthly amounts and asset values.
inline constexpr int32_t SCENARIO_MONEY_BOUND = 1 << 24;
// The negative-interest and capital rates a scenario may give (percent: 0.05 is 0.05%).
inline constexpr double MAX_RATE = 1.0;
// The positive-interest rate, percent a working day, as the others: 1% a working day is more
// than any bank pays. Compounding on the opening cash and the sales it can carry the cash to
// CASH_CEILING within the calendar's longest session (the largest sales reach it in their fourth
// year, the largest opening cash on the sample's sales in its twelfth), where the run ends by
// its box. A month's interest is booked on a cash under the ceiling, accrued over at most 31
// working days (every day on three shifts) on at most the ceiling and 31 days' sales:
// 2^57 x (1 + 31 x 1%) + 31 x 2^36 < 2^58 = MONEY_BOUND.
inline constexpr double MAX_POSITIVE_RATE = MAX_RATE;
static_assert(MAX_POSITIVE_RATE * 31 / 100 < 1, "a month's interest from under the ceiling stays within MONEY_BOUND");
// A cash at or past this (a run's, compounding, or a state file's, which keeps up to MONEY_BOUND)
// ends the run by name before a month's interest is booked on it, so the cash never grows out of
// what a save keeps.
inline constexpr Money CASH_CEILING = MONEY_BOUND / 2;
inline constexpr const char* CASH_CEILING_TEXT = "The cash has grown past what the books can keep: the simulation is over";
// The machine work percent, above zero and at most this, in the scenario and the state file.
inline constexpr int32_t MAX_WORK_PERCENT = 100;

// The scenario's FINANCE section.
struct FinanceScenario {
    int32_t cash = 0;
    int32_t limit = 0;
    int16_t receivable_terms = 0;
    int16_t payable_terms = 0;
    float positive_rate = 0;
    float negative_rate = 0;
    float capital_rate = 0;
    float machine_work_percent = 0;
    int32_t direct_labour = 0;
    int32_t production_expenses = 0;
    int32_t marketing_expenses = 0;
    int32_t management_expenses = 0;
    int32_t other_assets = 0;
    int32_t machine_investment = 0;
};

// A yearly total: accumulated since the run began, this year, last year.
struct Total {
    Money acc = 0, cur = 0, last = 0;
    void add(Money v)
    {
        acc += v;
        cur += v;
    }
    void roll() { last = cur; cur = 0; }
};
struct FloatTotal {
    float acc = 0, cur = 0, last = 0;
    void add(float v) { acc += v; cur += v; }
    void roll() { last = cur; cur = 0; }
};
// A value with and without the added value (material cost only).
struct ValuePair {
    Money with = 0, material = 0;
};

inline constexpr int MAX_SHUTDOWNS = 10;
// A shut-down unit's restart raises direct labour and production expenses by
// (1 + days / (active units x working days a month)). No operation of the run adds a restart;
// a state file's may, each of at most the longest session's working days (100 years of 262),
// and the loader takes them only while their product at its worst, one active unit and the
// fewest working days a month (22; 30 on three shifts), keeps both amounts within MONEY_BOUND.
// Ten restarts of 32,767 days would otherwise raise them by about 1,490^10.
inline constexpr int16_t MAX_SHUTDOWN_DAYS = 100 * 262;
inline constexpr int32_t FEWEST_WORK_DAYS_A_MONTH = 22;
// amount x (1 + days / divisor) truncated toward zero, exactly: amount = q x divisor + r gives
// q x days + r x days / divisor for the raise, neither of which leaves 64 bits for an amount
// the loader took.
inline Money restart_raise(Money amount, int32_t days, int64_t divisor)
{
    return amount + (amount / divisor) * days + (amount % divisor) * days / divisor;
}
// Whether restart_raise at the worst divisor keeps the amount within MONEY_BOUND.
inline bool restart_within_bound(Money amount, int32_t days)
{
    constexpr int64_t d = FEWEST_WORK_DAYS_A_MONTH;
    return amount >= -MONEY_BOUND && amount <= MONEY_BOUND && days >= 0 &&
           (amount < 0 ? -amount : amount) <= (MONEY_BOUND * d + (d - 1)) / (d + days);
}
inline constexpr int MAX_MACHINE_STARTS = 10;
inline constexpr int FINANCE_FAMILIES = 4;
inline constexpr int FINANCE_PRODUCTS = 4;

// One line of the statement as the window paints it.
struct StatementLine {
    std::string label;
    std::string value;   // empty for headings and rules
};

// The summary graphs' and the profit graph's points as the run made them: a
// working day's seven figures (cash, sales, backlog, throughput, WIP,
// inventory value, OE) and a month's profit and DDP. The run never reads
// them: they are kept so that a resumed session's graphs show the session's
// history. A session has at most one working day a calendar day, so the
// calendar's days bound the points.
struct FinanceGraphDay {
    std::array<double, 7> values{};
};
struct FinanceGraphMonth {
    Money profit = 0;
    int32_t ddp = 0;
};
inline constexpr size_t FINANCE_GRAPH_DAYS = static_cast<size_t>(CALENDAR_LAST_YEAR - CALENDAR_FIRST_YEAR + 1) * 366;
inline constexpr size_t FINANCE_GRAPH_MONTHS = static_cast<size_t>(CALENDAR_LAST_YEAR - CALENDAR_FIRST_YEAR + 1) * 12;

// Every figure of the books: what the state file holds and the scenario's
// constants beside it.
struct FinanceBooks {
    std::vector<DeferredPayment> deferred;
    char report_letter = 'C';
    Money cash = 0;
    Money opening_cash = 0;
    Money cash_year_start = 0, cash_last_year_start = 0;
    // 1 between the year roll and the next daily step's clearing of the
    // campaign costs (kept in the record's spare field).
    int32_t year_rolled = 0;
    Money pending_year_end = 0, pending_year_before = 0;
    Money limit = 0;
    float positive_rate = 0, negative_rate = 0;
    float interest_earned_month = 0, interest_paid_month = 0, interest_paid_last_month = 0;
    FloatTotal interest_earned, interest_paid;
    Total receipts, payments, total_expenses;
    Money pending_positive_year_end = 0, pending_negative_year_end = 0;
    Money inventory_run_start = 0, inventory_year_start = 0, inventory_last_year_start = 0,
            inventory_period_start = 0;
    Total written_off;
    Money sales_cur = 0, sales_last = 0;
    Money marketing_amount = 0, production_amount = 0, labour_amount = 0, management_amount = 0;
    Total marketing_expenses, production_expenses, direct_labour, management_expenses;
    // Raw materials consumed, with Purchasing's previous-day copies.
    Total materials;
    Money materials_acc_copy = 0, materials_cur_copy = 0;
    ValuePair fg_run_start, fg_year_start, fg_last_year_start, fg_last_year_end;
    // Production's units on order at the day's 15:00, as Production counts them: a fixed demand
    // at its bound owes more than 16 bits hold.
    std::array<std::array<int32_t, FINANCE_PRODUCTS>, FINANCE_FAMILIES> on_order{};
    ValuePair wip_run_start, wip_year_start, wip_last_year_start, wip_last_year_end;
    Money wip_added_last_year_end = 0;
    Total promotion;
    Money other_assets = 0, machine_investment = 0;
    Money displayed_taxes = 0;
    Total depreciation;
    Money fg_today = 0;
    Money taxes_acc = 0, taxes_last_year_end = 0;
    SimDateTime period_start{}, last_period_start{};
    Money last_net_profit = 0, eva = 0, previous_eva = 0;
    std::vector<ShutdownRestart> shutdowns;
    std::vector<SimDateTime> machine_starts;
    FinanceReport displayed, current, accumulated, last, before_last, current_before_roll;
    float work_percent = 0;
    int16_t with_added_value = 1;
    Money machine_dep_acc = 0, machine_dep_cur = 0, asset_dep_acc = 0, asset_dep_cur = 0;
    std::vector<FinanceGraphDay> graph_days;       // at most FINANCE_GRAPH_DAYS
    std::vector<FinanceGraphMonth> graph_months;   // at most FINANCE_GRAPH_MONTHS

    // Scenario constants, never taken from the state file.
    int16_t receivable_terms_ = 0, payable_terms_ = 0;
    float capital_rate = 0;

};

class CFinanceWnd : public FinanceBooks {
public:
    CFinanceWnd(FinanceHost& host, FinanceUi& ui);

    // Neighbours; a missing one reports nothing.
    void set_neighbours(MarketingDept* marketing, PurchasingDept* purchasing, ProductionDept* production);
    MarketingDept* marketing() const { return marketing_; }
    FinanceHost& host() const { return host_; }

    // Scenario and session start: the FINANCE section read through the
    // reader, or figures a test gives.
    void load_data(FinanceData& data);
    void load_scenario(const FinanceScenario& s);
    void init_accounts();

    // The clock's hooks.
    void on_new_year();   // the year's report, its taxes and the yearly rolls
    void on_new_month();
    void daily_step();
    void on_minute();

    // What every department calls through the department port.
    bool add_machine(Money amount, int months);
    void post_cash(Money amount, PostingKind kind);
    int16_t receivable_terms() const { return receivable_terms_; }
    int16_t payable_terms() const { return payable_terms_; }
    void add_cash_receipts(Money amount) { receipts.add(amount); }
    void add_cash_payments(Money amount) { payments.add(amount); }
    void add_sales(Money amount) { sales_cur += amount; }
    void add_marketing_expenses(Money amount);
    void add_promotion_expenses(Money amount) { promotion.add(amount); }
    void add_inventory_written_off(Money amount) { written_off.add(amount); }
    void add_materials_consumed(Money amount) { materials.add(amount); }
    void keep_materials_consumed_copy();
    float machine_work_percent() const { return work_percent; }
    Money monthly_direct_labour() const { return with_overtime(labour_amount); }
    Money monthly_production_expenses() const { return with_overtime(production_amount); }
    Money monthly_marketing_expenses() const { return marketing_amount; }
    Money monthly_management_expenses() const { return management_amount; }
    Money asset_value() const { return other_assets; }
    Money machine_investment_value() const { return machine_investment; }
    void set_machine_work_percent(float p) { work_percent = p; }

    // Cash steps.
    void book_due_payments();
    void check_bankruptcy();
    // At or past CASH_CEILING: the run ends with its box; true then.
    bool cash_at_ceiling();
    void accrue_interest();
    void book_interest();
    void pay_taxes();
    void close_month();

    // Reports.
    void compute_report(char letter, FinanceReport& out);
    // 'A', 'C', 'L' from the stored report; mode 0 the taxes, 1 the net profit.
    Money get_net_profit(char letter, int mode) const;
    Money net_profit_of(const FinanceReport& r, bool with_added_value, int mode) const;
    void select_report(char letter);
    void show_report(char letter);
    // The statement's variant: with the added value on FG and WIP, or at material cost.
    void set_with_added_value(bool on);
    // A session that ends at the new-year minute is judged by the year just
    // closed: its statement is shown, not the empty new year's.
    void show_result_year();
    const FinanceReport* stored_report(char letter) const;
    void get_report_period(char letter, SimDateTime& from, SimDateTime& to);
    // The statement of the displayed report, line by line (labels and values).
    std::vector<StatementLine> statement_lines() const;

    // Inventory values and the unit added value.
    float unit_added_value(int family, int product) const;
    Money fg_value_with_added_value() const;
    Money fg_value_at_material_cost() const;
    Money added_value_in_wip() const;
    Money wip_value() const;
    Money plant_inventory_at_material_cost() const;
    Money with_overtime(Money amount) const;
    // The other assets and the machines less their accumulated depreciation.
    Money building_book_value() const { return other_assets - asset_dep_acc; }
    Money machine_book_value() const { return machine_investment - machine_dep_acc; }
    // Today's summary-graph values (ids 101-107 in order).
    void daily_values(double out[7]) const;
    Money yearly_eva();
    bool bankrupt() const { return bankrupt_; }
    // Sees every posting (amount, deferred flag) before it is booked.
    std::function<void(Money, PostingKind)> posting_observer;

    // The state file "%s.FNC": the whole record; false when the bytes are
    // not a record the engine can run (nothing is changed then).
    std::vector<uint8_t> save_state() const;
    bool load_state(const std::vector<uint8_t>& bytes);
    // Whether load_state would take the bytes (nothing is changed).
    bool state_loads(const std::vector<uint8_t>& bytes) const;
    // The most bytes save_state can give: a longer file is refused before
    // it is read (finance_state.cpp works it out).
    static int64_t largest_state_bytes();

private:
    bool read_state(const std::vector<uint8_t>& bytes, FinanceBooks& t) const;
    void recompute_depreciation();
    // The depreciation of the year's first `days_before` working days.
    void recompute_depreciation(int32_t days_before);
    // The displayed report's taxes follow the report, whether painted or not.
    void displayed_changed();
    // The report shown again when Finance is in front, else only selected.
    void show_or_select(char letter);
    // The Last year report in front, Finance brought forward.
    void show_closed_year();
    void restart_shutdowns();
    void start_machines();
    void year_roll();
    bool new_year_minute();
    ProductFigures figures(int f, int p) const;
    // Without the unit costs: sales, stock and retirement only.
    ProductFigures stock_figures(int f, int p) const;
    template <class F> void for_each_product(F&& f) const;

    FinanceHost& host_;
    FinanceUi& ui_;
    MarketingDept* marketing_ = nullptr;
    PurchasingDept* purchasing_ = nullptr;
    ProductionDept* production_ = nullptr;
    bool bankrupt_ = false;
    int32_t last_closing_ = -1;   // year * 12 + month of the last month closing
};

// The statement's figures from a report: the Finance window's lines and the
// tests' hand computation.
struct StatementFigures {
    Money sales, materials, labour, production, production_cost, fg_increase, wip_increase, gross_profit,
        marketing, management, before_finance, finance, before_taxes, taxes, net_profit;
    float depreciation;
};
StatementFigures statement_figures(const FinanceReport& r, bool with_added_value);

// Reads the scenario's FINANCE section; a missing or bad item is the
// reader's loading error.
FinanceScenario read_finance_section(FinanceData& data);
