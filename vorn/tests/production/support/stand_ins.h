// A market with nothing of its own, for the Production sessions whose orders
// the test places itself: it sits in Marketing's slot of the session (the
// base department's neutral answers to the view) and answers Production as a
// department with nothing of its own would: the sample plant's product A1 is
// known by code, the store holds nothing, and what Production hands it is
// only counted.
#pragma once
#include "app/department.h"
#include "ports/departments.h"

class StandInMarketing : public CDepartmentWnd, public MarketingDept {
public:
    LinkMode link_mode() const override { return LINK_MAKE_TO_STOCK; }
    int family_count() const override { return 1; }
    char family_letter(int) const override { return 'A'; }
    int product_count(int) const override { return 1; }
    char product_letter(int, int) const override { return '1'; }
    void find_product_by_code(const char* code, uint16_t& family, uint16_t& product) override;
    void draw_on_order_units(int, int) override {}
    void update_product_stock(int family, int product, int units, int kind, int extra) override;
    int get_contract_units_ahead(int, int) override { return 0; }
    // A market with no stock, no demand ahead and no plan: Production's own orders stay at priority 0.
    int32_t get_inventory(int, int) override { return 0; }
    const int32_t* supply_days(int, int, int& length) override
    {
        length = 0;
        return nullptr;
    }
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
    void get_monthly_requirements(int, int, int64_t out[6]) override
    {
        for (int i = 0; i < 6; ++i)
            out[i] = 0;
    }
    void build_monthly_forecast() override {}
    void build_production_plan() override {}
    bool any_product_in_red_line() override { return false; }
    // No names, forecast, figures, sales, advertising or contracts of its own.
    std::string product_name(int, int) const override { return {}; }
    int64_t product_forecast(int, int, int) override { return 0; }
    ProductFigures product_figures(int, int) override { return {}; }
    int64_t accumulated_sales() override { return 0; }
    int64_t get_backlog_value() override { return 0; }
    int64_t get_daily_throughput() override { return 0; }
    int64_t charge_monthly_advertising() override { return 0; }
    void roll_year_counters() override {}
    void clear_campaign_costs() override {}
    std::vector<ContractSummary> contracts_for_analysis(bool) override { return {}; }

    int32_t delivered = 0;   // finished units handed over
};
