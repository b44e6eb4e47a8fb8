// The department's state file: every figure, the pending payments, the
// reports and the lists, field by field. Reading is bounded: a record that
// is short, long or holds what the engine cannot run is refused whole.
#include "finance/finance_wnd.h"
#include "foundation/binfile.h"
#include "foundation/record_fields.h"
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

using B = FinanceBooks;

// Whole dollars: 64 bits from the version that widened money, 32 before it.
template <auto... M> constexpr auto money()
{
    return field<M...>(I64).narrower_before(BG_1039, I32).within(-MONEY_BOUND, MONEY_BOUND);
}
template <auto... M> constexpr auto money_f()
{
    return field<M...>(F32).within(-MONEY_BOUND, MONEY_BOUND);
}

constexpr RecordField<Total> total_fields[] = {money<&Total::acc>().named("since the start"),
                                               money<&Total::cur>().named("this year"),
                                               money<&Total::last>().named("last year")};
LIST_RECORD_TABLE(total_fields);
constexpr RecordField<ValuePair> pair_fields[] = {money<&ValuePair::with>().named("with added value"),
                                                  money<&ValuePair::material>().named("at material cost")};
LIST_RECORD_TABLE(pair_fields);
// A report's values by the lines the statement shows them on. Value 4 holds the depreciation's float bits.
constexpr const char* report_lines[16] = {
    "Sales", "Raw materials consumed", "Direct labor", "Production expenses", "Depreciation",
    "FG inventory at the start", "Increase in FG inv", "Increase in FG inv at material cost",
    "WIP at the start", "Increase in WIP", "Increase in WIP at material cost", "Added value in WIP",
    "Marketing and sales expenses", "Promotion expenses", "Management and general expenses", "Finance expenses",
};
constexpr RecordField<FinanceReport> report_fields[] = {
    money<&FinanceReport::v>().slice(0, 4).named_each(report_lines),
    field<&FinanceReport::v>(F32).slice(4, 1).within(-MONEY_BOUND, MONEY_BOUND).named_each(report_lines),
    money<&FinanceReport::v>().slice(5, 11).named_each(report_lines),
};
LIST_RECORD_TABLE(report_fields);

// From the cash to the inventory dates: after the pending payments and the report letter.
constexpr RecordField<B> books_fields[] = {
    money<&B::cash>().named("cash"),
    scenario<&B::opening_cash>(I32).named("opening cash"),
    money<&B::cash_year_start>().named("cash at the year's start"),
    money<&B::cash_last_year_start>().named("cash at last year's start"),
    field<&B::year_rolled>(I32).within(0, 1).named("year closed"),
    money<&B::pending_year_end>().named("payments due at the year's end"),
    money<&B::pending_year_before>().named("payments due at last year's end"),
    scenario<&B::limit>(I32).named("credit limit"),
    scenario<&B::positive_rate>(F32).named("interest rate on cash"),
    scenario<&B::negative_rate>(F32).named("interest rate on overdraft"),
    money_f<&B::interest_earned_month>().named("interest earned this month"),
    money_f<&B::interest_paid_month>().named("interest paid this month"),
    money_f<&B::interest_paid_last_month>().named("interest paid last month"),
    money_f<&B::interest_earned, &FloatTotal::acc>().named("interest earned since the start"),
    money_f<&B::interest_paid, &FloatTotal::acc>().named("interest paid since the start"),
    money_f<&B::interest_earned, &FloatTotal::cur>().named("interest earned this year"),
    money_f<&B::interest_earned, &FloatTotal::last>().named("interest earned last year"),
    money_f<&B::interest_paid, &FloatTotal::cur>().named("interest paid this year"),
    money_f<&B::interest_paid, &FloatTotal::last>().named("interest paid last year"),
    part<&B::receipts, total_fields>().named("receipts"),
    part<&B::payments, total_fields>().named("payments"),
    part<&B::total_expenses, total_fields>().named("total expenses"),
    money<&B::pending_positive_year_end>().named("receivables at the year's end"),
    money<&B::pending_negative_year_end>().named("payables at the year's end"),
    money<&B::inventory_run_start>().named("inventory at the run's start"),
    money<&B::inventory_year_start>().named("inventory at the year's start"),
    money<&B::inventory_last_year_start>().named("inventory at last year's start"),
    money<&B::inventory_period_start>().named("inventory at the period's start"),
    part<&B::written_off, total_fields>().named("written off"),
    money<&B::sales_cur>().named("sales this year"),
    money<&B::sales_last>().named("sales last year"),
    money<&B::marketing_amount>().named("marketing and sales expenses a year"),
    part<&B::marketing_expenses, total_fields>().named("marketing and sales expenses"),
    money<&B::production_amount>().named("production expenses a year"),
    part<&B::production_expenses, total_fields>().named("production expenses"),
    money<&B::labour_amount>().named("direct labor a year"),
    part<&B::direct_labour, total_fields>().named("direct labor"),
    money<&B::management_amount>().named("management and general expenses a year"),
    part<&B::management_expenses, total_fields>().named("management and general expenses"),
    money<&B::materials, &Total::acc>().named("materials since the start"),
    money<&B::materials_acc_copy>().named("materials since the start (copy)"),
    money<&B::materials, &Total::cur>().named("materials this year"),
    money<&B::materials, &Total::last>().named("materials last year"),
    money<&B::materials_cur_copy>().named("materials this year (copy)"),
    part<&B::fg_run_start, pair_fields>().named("finished goods at the run's start"),
    part<&B::fg_year_start, pair_fields>().named("finished goods at the year's start"),
    part<&B::fg_last_year_start, pair_fields>().named("finished goods at last year's start"),
    part<&B::fg_last_year_end, pair_fields>().named("finished goods at last year's end"),
    field<&B::on_order>(I32).narrower_before(BG_1042, I16).named("units on order"),
    part<&B::wip_run_start, pair_fields>().named("WIP at the run's start"),
    part<&B::wip_year_start, pair_fields>().named("WIP at the year's start"),
    part<&B::wip_last_year_start, pair_fields>().named("WIP at last year's start"),
    part<&B::wip_last_year_end, pair_fields>().named("WIP at last year's end"),
    money<&B::wip_added_last_year_end>().named("added value in WIP at last year's end"),
    part<&B::promotion, total_fields>().named("promotion expenses"),
    money<&B::other_assets>().named("other assets"),
    money<&B::machine_investment>().named("investment in machines"),
    money<&B::displayed_taxes>().named("taxes shown"),
    part<&B::depreciation, total_fields>().named("depreciation"),
    money<&B::fg_today>().named("finished goods inventory today"),
    money<&B::taxes_acc>().named("taxes since the start"),
    money<&B::taxes_last_year_end>().named("taxes at last year's end"),
    part<&B::period_start, date_fields>().named("period's start"),
    part<&B::last_period_start, date_fields>().named("last period's start"),
    money<&B::last_net_profit>().named("last net profit"),
    money<&B::eva>().named("EVA"),
};
LIST_RECORD_TABLE(books_fields);

// After the shutdowns and the machine starts: the reports and what later versions added.
constexpr RecordField<B> reports_fields[] = {
    part<&B::displayed, report_fields>().named("the report shown:"),
    part<&B::current, report_fields>().named("this year's report:"),
    part<&B::accumulated, report_fields>().named("the report since the start:"),
    part<&B::last, report_fields>().named("last year's report:"),
    // Marketing's unit costs divide by it (the load checks it is above zero).
    field<&B::work_percent>(F32).within(0, MAX_WORK_PERCENT).named("work percent"),
    field<&B::with_added_value>(I16).within(0, 1).named("with added value on FG and WIP"),
    part<&B::current_before_roll, report_fields>().named("this year's report at the year's end:"),
    part<&B::before_last, report_fields>().named("the report of the year before last:").since(BG_1032),
    money<&B::previous_eva>().named("previous EVA").since(BG_1032).absent(0),
    money<&B::machine_dep_acc>().since(BG_1033).named("depreciation of machines since the start"),
    money<&B::machine_dep_cur>().since(BG_1033).named("depreciation of machines this year"),
    money<&B::asset_dep_acc>().since(BG_1033).named("depreciation of other assets since the start"),
    money<&B::asset_dep_cur>().since(BG_1033).named("depreciation of other assets this year"),
};
LIST_RECORD_TABLE(reports_fields);

constexpr RecordField<FinanceGraphDay> graph_day_fields[] = {
    field<&FinanceGraphDay::values>(F64).finite_within(DBL_MAX).named("day's graph value"),
};
LIST_RECORD_TABLE(graph_day_fields);
constexpr RecordField<FinanceGraphMonth> graph_month_fields[] = {
    field<&FinanceGraphMonth::profit>(I64).named("month's profit on the graph"),
    field<&FinanceGraphMonth::ddp>(I32).named("month's dollar days late on the graph"),
};
LIST_RECORD_TABLE(graph_month_fields);

constexpr int SHUTDOWN_ENTRY = 12;
constexpr int DATE_BYTES = 10;

// A count within `bound` and what the record has left, then the elements.
template <class T, size_t N>
bool read_list(RecordReader& r, std::vector<T>& out, size_t bound, const RecordField<T> (&table)[N])
{
    const int32_t count = r.i32();
    if (r.failed() || count < 0 || static_cast<size_t>(count) > bound ||
        static_cast<size_t>(count) > r.remaining() / file_size(table))
        return false;
    out.resize(static_cast<size_t>(count));
    for (T& e : out)
        read_fields(r, e, table);
    return !r.failed();
}

// The pending payments are counted in 16 bits: no more than this is read.
constexpr size_t DEFERRED_KEPT = INT16_MAX;

// The most bytes save_state can give in a file of any version: its steps in order, every
// list at the count read_state takes at most, every record at its longest layout
// (largest_file_size); the shutdowns' and machine starts' slots are written whole.
constexpr size_t COUNT_BYTES = 2;   // a 16-bit count (and the report letter)
constexpr size_t LARGEST_STATE_BYTES =
    COUNT_BYTES + DEFERRED_KEPT * (width_bytes(I64) + width_bytes(I32)) +
    COUNT_BYTES + largest_file_size(books_fields) +
    COUNT_BYTES + MAX_SHUTDOWNS * SHUTDOWN_ENTRY +
    COUNT_BYTES + MAX_MACHINE_STARTS * DATE_BYTES +
    largest_file_size(reports_fields) +
    width_bytes(I32) + FINANCE_GRAPH_DAYS * largest_file_size(graph_day_fields) +
    width_bytes(I32) + FINANCE_GRAPH_MONTHS * largest_file_size(graph_month_fields);
static_assert(LARGEST_STATE_BYTES < INT32_MAX, "a Finance file's offsets are 32-bit");

} // namespace

int64_t CFinanceWnd::largest_state_bytes() { return static_cast<int64_t>(LARGEST_STATE_BYTES); }

std::vector<uint8_t> CFinanceWnd::save_state() const
{
    RecordWriter w;
    const bool wide = host_.version_at_least(BG_1039);
    w.i16(static_cast<int16_t>(deferred.size()));
    for (const DeferredPayment& d : deferred) {
        if (wide)
            w.i64(d.amount);
        else
            w.i32(static_cast<int32_t>(d.amount));
        w.i32(d.due_tick);
    }
    w.i16(static_cast<int16_t>(report_letter));
    write_fields(w, static_cast<const FinanceBooks&>(*this), books_fields, host_.file_gate());
    // Unused slots are written as zeros, so equal states give equal bytes.
    w.i16(static_cast<int16_t>(shutdowns.size()));
    for (int i = 0; i < MAX_SHUTDOWNS; ++i) {
        if (static_cast<size_t>(i) < shutdowns.size()) {
            put_date(w, shutdowns[static_cast<size_t>(i)].date);
            w.i16(shutdowns[static_cast<size_t>(i)].days);
        } else {
            w.zeros(SHUTDOWN_ENTRY);
        }
    }
    w.i16(static_cast<int16_t>(machine_starts.size()));
    for (int i = 0; i < MAX_MACHINE_STARTS; ++i) {
        if (static_cast<size_t>(i) < machine_starts.size())
            put_date(w, machine_starts[static_cast<size_t>(i)]);
        else
            w.zeros(DATE_BYTES);
    }
    // The later groups, as far as the file being written carries them (the loader's gates).
    write_fields(w, static_cast<const FinanceBooks&>(*this), reports_fields, host_.file_gate());
    // The graphs' points: a count, then each point.
    if (host_.version_at_least(BG_1041)) {
        w.i32(static_cast<int32_t>(graph_days.size()));
        for (const FinanceGraphDay& d : graph_days)
            write_fields(w, d, graph_day_fields);
        w.i32(static_cast<int32_t>(graph_months.size()));
        for (const FinanceGraphMonth& m : graph_months)
            write_fields(w, m, graph_month_fields);
    }
    return w.bytes();
}

bool CFinanceWnd::read_state(const std::vector<uint8_t>& bytes, FinanceBooks& t) const
{
    t.deferred.clear();
    t.shutdowns.clear();
    t.machine_starts.clear();
    t.before_last = {};
    t.graph_days.clear();
    t.graph_months.clear();
    RecordReader r(bytes.data(), bytes.size());

    const bool wide = host_.version_at_least(BG_1039);
    const int16_t count = r.i16();
    if (count < 0 || static_cast<size_t>(count) > r.remaining() / (wide ? 12 : 8))
        return false;
    t.deferred.resize(static_cast<size_t>(count));
    for (DeferredPayment& d : t.deferred) {
        d.amount = wide ? r.i64() : r.i32();
        d.due_tick = r.i32();
        if (d.amount < -MONEY_BOUND || d.amount > MONEY_BOUND)
            return false;
    }
    const int16_t letter = r.i16();
    if (letter != 'A' && letter != 'C' && letter != 'L' && letter != 'P')
        return false;
    t.report_letter = static_cast<char>(letter);
    read_fields(r, t, books_fields, host_.file_gate());
    if (!real_date(t.period_start) || !real_date(t.last_period_start))
        return false;
    const int16_t shutdowns = r.i16();
    if (shutdowns < 0 || shutdowns > MAX_SHUTDOWNS)
        return false;
    // The run puts nothing on this list; a file's entries are taken only while a restart of each,
    // at its worst (one active unit, the fewest working days a month), keeps the labour and
    // production amounts within the money bound, each no longer than the longest session.
    Money labour = t.labour_amount, production = t.production_amount;
    for (int i = 0; i < MAX_SHUTDOWNS; ++i) {
        ShutdownRestart s;
        s.date = get_date(r);
        s.days = r.i16();
        if (i < shutdowns) {
            if (!real_date(s.date) || s.days < 0 || s.days > MAX_SHUTDOWN_DAYS ||
                !restart_within_bound(labour, s.days) || !restart_within_bound(production, s.days))
                return false;
            labour = restart_raise(labour, s.days, FEWEST_WORK_DAYS_A_MONTH);
            production = restart_raise(production, s.days, FEWEST_WORK_DAYS_A_MONTH);
            t.shutdowns.push_back(s);
        }
    }
    const int16_t starts = r.i16();
    if (starts < 0 || starts > MAX_MACHINE_STARTS)
        return false;
    for (int i = 0; i < MAX_MACHINE_STARTS; ++i) {
        const SimDateTime d = get_date(r);
        if (i < starts) {
            if (!real_date(d))
                return false;
            t.machine_starts.push_back(d);
        }
    }
    read_fields(r, t, reports_fields, host_.file_gate());
    if (!(t.work_percent > 0))
        return false;
    // Older files kept no points: their graphs start at the resume.
    if (host_.version_at_least(BG_1041)) {
        if (!read_list(r, t.graph_days, FINANCE_GRAPH_DAYS, graph_day_fields) ||
            !read_list(r, t.graph_months, FINANCE_GRAPH_MONTHS, graph_month_fields))
            return false;
    }
    if (!host_.version_at_least(BG_1033)) {
        // Older files keep only the total: this year's parts are today's
        // figures, the accumulated total is split by the two rates.
        const int32_t days = std::max(host_.work_days_this_year() - 1, 0);
        t.machine_dep_cur = std::max<Money>(static_cast<Money>(days * (t.machine_investment * 0.2) / 260.0), 0);
        t.asset_dep_cur = std::max<Money>(static_cast<Money>(days * (t.other_assets * 0.04) / 260.0), 0);
        const double machine_rate = static_cast<double>(t.machine_investment) * 0.2;
        const double rates = machine_rate + static_cast<double>(t.other_assets) * 0.04;
        t.machine_dep_acc =
            rates > 0 ? static_cast<Money>(static_cast<double>(t.depreciation.acc) * (machine_rate / rates)) : 0;
        t.asset_dep_acc = t.depreciation.acc - t.machine_dep_acc;
    }
    return !r.failed() && r.remaining() == 0;
}

bool CFinanceWnd::load_state(const std::vector<uint8_t>& bytes)
{
    // Read into a copy; only a whole, sound record replaces the books.
    FinanceBooks t = *this;
    if (!read_state(bytes, t))
        return false;
    static_cast<FinanceBooks&>(*this) = std::move(t);
    return true;
}

bool CFinanceWnd::state_loads(const std::vector<uint8_t>& bytes) const
{
    FinanceBooks t = *this;
    return read_state(bytes, t);
}
