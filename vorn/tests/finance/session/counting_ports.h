// Marketing and Purchasing as Production reaches them, every call passed on
// and the flows between the floor and its neighbours counted on the way: the
// whole-program tests that account for every unit of a run.
#pragma once
#include "ports/departments.h"
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace counting_ports {

// Marketing as Production reaches it: every call passed on, the finished
// units Production delivers counted per product on the way.
class DeliveryCount : public MarketingDept {
public:
    // Holds the department it wraps by reference and owns nothing, so that department must outlive
    // this wrapper; a caller can hand `real` back to whoever reached it through the wrapper.
    explicit DeliveryCount(MarketingDept& m) : real(m) {}
    MarketingDept& real;
    // Units delivered, summed over the whole run per (family, product) and never reset; a pair
    // gets its entry on first delivery or first read, so callers take differences between two
    // reads to count a stretch of time.
    std::map<std::pair<int, int>, int64_t> delivered;

    // Every delivery is counted whatever its kind and extra, and before it is passed on; a call
    // with negative units lowers the count by the same amount.
    void update_product_stock(int f, int p, int units, int kind, int extra) override
    {
        delivered[{f, p}] += units;
        real.update_product_stock(f, p, units, kind, extra);
    }
    // From here on each member forwards unchanged to the wrapped department, so Production sees
    // exactly what it would see without the wrapper.
    LinkMode link_mode() const override { return real.link_mode(); }
    int family_count() const override { return real.family_count(); }
    char family_letter(int f) const override { return real.family_letter(f); }
    int product_count(int f) const override { return real.product_count(f); }
    char product_letter(int f, int p) const override { return real.product_letter(f, p); }
    std::string product_name(int f, int p) const override { return real.product_name(f, p); }
    void find_product_by_code(const char* c, uint16_t& f, uint16_t& p) override { real.find_product_by_code(c, f, p); }
    void draw_on_order_units(int f, int p) override { real.draw_on_order_units(f, p); }
    int get_contract_units_ahead(int f, int p) override { return real.get_contract_units_ahead(f, p); }
    int32_t get_inventory(int f, int p) override { return real.get_inventory(f, p); }
    const int32_t* supply_days(int f, int p, int& n) override { return real.supply_days(f, p, n); }
    int16_t red_line_level(int f, int p) override { return real.red_line_level(f, p); }
    void set_red_line_level(int f, int p, int16_t v) override { real.set_red_line_level(f, p, v); }
    int16_t red_line_time(int f, int p) override { return real.red_line_time(f, p); }
    void set_red_line_time(int f, int p, int16_t v) override { real.set_red_line_time(f, p, v); }
    int16_t get_quoted_lead_time(int f, int p) override { return real.get_quoted_lead_time(f, p); }
    bool is_product_retired(int f, int p) override { return real.is_product_retired(f, p); }
    int16_t safety_stock(int f, int p) override { return real.safety_stock(f, p); }
    int16_t further_quantity(int f, int p) override { return real.further_quantity(f, p); }
    int64_t production_plan(int f, int p, int m) override { return real.production_plan(f, p, m); }
    void set_production_plan_month0(int f, int p, int64_t v) override { real.set_production_plan_month0(f, p, v); }
    void get_monthly_requirements(int f, int p, int64_t out[6]) override { real.get_monthly_requirements(f, p, out); }
    void build_monthly_forecast() override { real.build_monthly_forecast(); }
    void build_production_plan() override { real.build_production_plan(); }
    bool any_product_in_red_line() override { return real.any_product_in_red_line(); }
    int64_t product_forecast(int f, int p, int days) override { return real.product_forecast(f, p, days); }
    ProductFigures product_figures(int f, int p) override { return real.product_figures(f, p); }
    ProductFigures product_stock_figures(int f, int p) override { return real.product_stock_figures(f, p); }
    int64_t accumulated_sales() override { return real.accumulated_sales(); }
    int64_t get_backlog_value() override { return real.get_backlog_value(); }
    int64_t get_daily_throughput() override { return real.get_daily_throughput(); }
    int64_t charge_monthly_advertising() override { return real.charge_monthly_advertising(); }
    void roll_year_counters() override { real.roll_year_counters(); }
    void clear_campaign_costs() override { real.clear_campaign_costs(); }
    std::vector<ContractSummary> contracts_for_analysis(bool h) override { return real.contracts_for_analysis(h); }
};

// Purchasing as Production reaches it: every call passed on, the units
// issued to the floor (and any put back) counted per material, and what the
// issues are worth at the average cost of the moment they are made.
class IssueCount : public PurchasingDept {
public:
    // Like DeliveryCount, keeps a non-owning reference that must stay valid for as long as calls
    // arrive here.
    explicit IssueCount(PurchasingDept& p) : real(p) {}
    PurchasingDept& real;
    // Both maps are per (family, material) run totals that are never reset: `issued` gathers the
    // calls whose issue code is 1, and `put_back` gathers every other call.
    std::map<std::pair<int, int>, int64_t> issued, put_back;
    // The running value of all issues at the average cost each one saw; `issues` counts the calls
    // with issue code 1.
    double issued_value = 0;
    int issues = 0;

    // Every call is sorted by its issue code before it is passed on, so the counts already include
    // a call by the time the real department handles it.
    void add_stock(int f, int m, int q, int issue) override
    {
        if (issue == 1) {
            // An issue arrives with its quantity signed, and subtracting it turns a withdrawal
            // into a positive count: q = -5 raises `issued` by 5.
            issued[{f, m}] -= q;
            // The average cost is read before the real add_stock runs, so the value uses the cost
            // that held when the issue was made; for q = -5 at an average of 2.5 it adds 12.5.
            issued_value += -static_cast<double>(q) * real.average_cost(f, m);
            ++issues;
        } else {
            // Any call whose code isn't 1 is added to `put_back` as given, sign and all.
            put_back[{f, m}] += q;
        }
        // Passed on last, so the stock change happens after the cost has been read.
        real.add_stock(f, m, q, issue);
    }
    // The remaining members forward unchanged; none of them is counted, so only add_stock feeds
    // the tallies.
    int family_count() const override { return real.family_count(); }
    char family_letter(int f) const override { return real.family_letter(f); }
    int material_count(int f) const override { return real.material_count(f); }
    char material_letter(int f, int m) const override { return real.material_letter(f, m); }
    void find_material_by_code(const char* c, uint16_t& f, uint16_t& m) override { real.find_material_by_code(c, f, m); }
    int32_t get_stock(int f, int m) override { return real.get_stock(f, m); }
    void add_unsupplied_units(int f, int m, int u) override { real.add_unsupplied_units(f, m, u); }
    int32_t material_price(int f, int m) override { return real.material_price(f, m); }
    float average_cost(int f, int m) override { return real.average_cost(f, m); }
    bool any_material_in_red_line() override { return real.any_material_in_red_line(); }
    int32_t in_process_units(int f, int m) override { return real.in_process_units(f, m); }
    float unit_price(int f, int m) override { return real.unit_price(f, m); }
    int32_t get_on_order(int f, int m) override { return real.get_on_order(f, m); }
    void material_by_index(int n, uint16_t& f, uint16_t& m) override { real.material_by_index(n, f, m); }
    void end_of_day_ordering() override { real.end_of_day_ordering(); }
    void roll_yearly_stats() override { real.roll_yearly_stats(); }
    void lower_in_process(int f, int m, int u) override { real.lower_in_process(f, m, u); }
    bool orders_by_mrp() const override { return real.orders_by_mrp(); }
};

} // namespace counting_ports
