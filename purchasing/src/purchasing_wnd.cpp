// The department's lookups, stock movements and periodic hooks.
#include "purchasing/purchasing_wnd.h"
#include <algorithm>
#include <cstring>
#include <cstdio>

CPurchasingWnd::CPurchasingWnd(PurchasingHost& host, PurchasingUi& ui) : host_(&host), ui_(&ui) {}

char CPurchasingWnd::family_letter(int family) const
{
    return family >= 0 && family < family_count_ ? families[static_cast<size_t>(family)].letter : '?';
}

// A family outside the range counts as empty. material_letter and valid() lean on that zero, so
// every bad family also fails their material check.
int CPurchasingWnd::material_count(int family) const
{
    return family >= 0 && family < family_count_ ? families[static_cast<size_t>(family)].count : 0;
}

char CPurchasingWnd::material_letter(int family, int m) const
{
    return m >= 0 && m < material_count(family) ? material(family, m).letter : '?';
}

// Sums the member counts of every family. policies_size uses this total to size the policies
// block.
int CPurchasingWnd::total_materials() const
{
    int n = 0;
    for (int f = 0; f < family_count_; ++f)
        n += families[static_cast<size_t>(f)].count;
    return n;
}

std::string CPurchasingWnd::material_code(int family, int m) const
{
    return std::string{family_letter(family), material_letter(family, m)};
}

// The stored name is a fixed char array. strnlen stops at the array's end, so a name that fills
// the whole array comes back whole. An index out of range gives an empty string.
std::string CPurchasingWnd::supplier_name(int supplier) const
{
    if (supplier < 0 || supplier >= supplier_count)
        return {};
    const auto& n = suppliers[static_cast<size_t>(supplier)].name;
    return std::string(n.data(), strnlen(n.data(), n.size()));
}

// Both outputs start at 0xFFFF, which means "not found". The first family whose letter matches
// code[0] settles the family and ends the search, even when its materials don't match code[1]. A
// one-letter code such as "A" sets only the family and leaves m at 0xFFFF.
void CPurchasingWnd::find_material_by_code(const char* code, uint16_t& family, uint16_t& m)
{
    family = m = 0xFFFF;
    if (code == nullptr || code[0] == 0)
        return;
    for (int f = 0; f < family_count_; ++f) {
        if (families[static_cast<size_t>(f)].letter != code[0])
            continue;
        family = static_cast<uint16_t>(f);
        if (code[1] == 0)
            return;
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i)
            if (material(f, i).letter == code[1]) {
                m = static_cast<uint16_t>(i);
                return;
            }
        return;
    }
}

// A pair is valid only when the family is in range and m is below that family's count. The getters
// below return 0 for any other pair.
static bool valid(const CPurchasingWnd& p, int family, int m)
{
    return family >= 0 && family < p.family_count() && m >= 0 && m < p.material_count(family);
}

int32_t CPurchasingWnd::get_stock(int family, int m)
{
    return valid(*this, family, m) ? material(family, m).stock : 0;
}

int32_t CPurchasingWnd::get_on_order(int family, int m)
{
    if (!valid(*this, family, m))
        return 0;
    return on_order[static_cast<size_t>(family)][static_cast<size_t>(m)];
}

// Walks materials in family order and counts n down on each one. With family counts 3 and 2, n = 4
// lands on family 1, material 1. If n is negative or not below total_materials(), both outputs are
// left as the caller set them.
void CPurchasingWnd::material_by_index(int n, uint16_t& family, uint16_t& m)
{
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i)
            if (n-- == 0) {
                family = static_cast<uint16_t>(f);
                m = static_cast<uint16_t>(i);
                return;
            }
}

// The flag tested depends on the policy. Under MRP it is the planner's mrp_red_line; otherwise it
// is the reorder status at its red value 2.
bool CPurchasingWnd::any_material_in_red_line()
{
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i) {
            if (policy == POLICY_MRP ? mrp_red_line[static_cast<size_t>(f)][static_cast<size_t>(i)] != 0
                                     : material(f, i).red_line_status == 2)
                return true;
        }
    return false;
}

int32_t CPurchasingWnd::material_price(int family, int m)
{
    return valid(*this, family, m) ? material(family, m).price : 0;
}

float CPurchasingWnd::average_cost(int family, int m)
{
    return valid(*this, family, m) ? material(family, m).average_cost : 0.0f;
}

// When issue is 1, the issued counts and in_process move against stock. For example, q = -5 at an
// average cost of 2.0 adds 5 to both issued counts and 5 to in_process, reports 10 as consumed to
// Finance, and takes 5 from stock. Any other issue value changes stock only.
void CPurchasingWnd::add_stock(int family, int m, int q, int issue)
{
    if (!valid(*this, family, m))
        return;
    RawMaterial& r = material(family, m);
    if (issue == 1) {
        r.issued_this_month -= q;
        issued_since_plan[static_cast<size_t>(family)][static_cast<size_t>(m)] -= q;
        // One figure for both totals keeps Finance's years additive.
        if (finance != nullptr)
            finance->add_materials_consumed(static_cast<int64_t>(static_cast<double>(-q) * r.average_cost));
        r.in_process -= q;
    }
    // Every arrival is stocked whole (the bounds beside the fields).
    r.stock += q;
    // The red line is checked again after every movement, so a status can change within the same
    // day.
    redraw(REDRAW_STOCK, family, m);
    check_material_red_line();
}

// Zero or negative counts are ignored. Each unit lands in three counters: the since-step one,
// which daily_step clears; the monthly one, which on_new_month rolls; and the yearly one, which
// roll_yearly_stats rolls.
void CPurchasingWnd::add_unsupplied_units(int family, int m, int units)
{
    if (!valid(*this, family, m) || units <= 0)
        return;
    const auto f = static_cast<size_t>(family), i = static_cast<size_t>(m);
    unsupplied_since_step[f][i] += static_cast<uint32_t>(units);
    unsupplied_this_month[f][i] += static_cast<uint32_t>(units);
    unsupplied_this_year[f][i] += static_cast<uint32_t>(units);
}

int32_t CPurchasingWnd::in_process_units(int family, int m)
{
    return valid(*this, family, m) ? material(family, m).in_process : 0;
}

void CPurchasingWnd::lower_in_process(int family, int m, int units)
{
    if (!valid(*this, family, m))
        return;
    RawMaterial& r = material(family, m);
    r.in_process -= units;
}

SimDateTime CPurchasingWnd::add_work_days(const SimDateTime& date, int n) const
{
    return host_->add_work_days(date, n);
}

void CPurchasingWnd::log(const char* key, const std::string& item, const std::string& old_value,
                         const std::string& new_value)
{
    host_->log_decision(key, item, old_value, new_value);
}

// The day index as an array slot: a month never has more than 31 stepped
// days, so index 31 (after the 31st) is never written.
int CPurchasingWnd::day_slot() const
{
    // Returns -1 once day_index has reached DAYS_KEPT, and callers then skip their slot writes.
    return day_index >= 0 && day_index < DAYS_KEPT ? day_index : -1;
}

// With RESTART_PURCHASING the stock movements are skipped, and only the red line and day
// bookkeeping run. Stock is copied to the graph before vendor orders arrive, so each graph day
// shows the stock as it stood before that day's receipts. A false result from check_contract_ends
// leaves the day unrecorded: day_index does not advance and unsupplied_since_step is not cleared.
bool CPurchasingWnd::daily_step(RestartCode restart_code)
{
    const int slot = day_slot();
    if (restart_code != RESTART_PURCHASING) {
        if (finance != nullptr)
            finance->keep_materials_consumed_copy();
        if (slot >= 0)
            for (int f = 0; f < family_count_; ++f)
                for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i)
                    material(f, i).daily_stock[static_cast<size_t>(slot)] = material(f, i).stock;
        if (host_->tick_count() > 0)
            receive_vendor_orders();
        // Under MRP, ordering happens in end_of_day_ordering instead.
        if (policy != POLICY_MRP)
            order_by_policy();
        dispatch_contract_shipments();
        receive_contract_shipments();
        if (!check_contract_ends())
            return false;
    }
    check_material_red_line();
    count_red_line_days();
    if (slot >= 0)
        day_dates[static_cast<size_t>(slot)] = host_->today();
    // Stops at DAYS_KEPT, so day_slot then returns -1 and the graph arrays stay as they are.
    if (day_index < DAYS_KEPT)
        ++day_index;
    for (auto& row : unsupplied_since_step)
        row.fill(0);
    return true;
}

void CPurchasingWnd::resume_step()
{
    // The host's day is restarted only when the contract ends pass.
    if (check_contract_ends())
        host_->restart_day();
}

void CPurchasingWnd::end_of_day_ordering()
{
    if (policy != POLICY_MRP)
        return;
    // The plan is rebuilt at each new week when replan_weekly is set, and at each new month
    // otherwise. Orders and red line flags are refreshed every day either way.
    const bool due = replan_weekly != 0 ? host_->is_new_week() : host_->is_new_month();
    if (due)
        build_mrp_plan();
    order_by_policy();
    check_mrp_red_line();
}
