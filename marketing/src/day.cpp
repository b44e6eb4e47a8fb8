// The market's day, and what a new month and a new year start: the order in
// which the day's steps run, and where a held day resumes.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include "ports/day.h"

using namespace mkt;

bool CMarketingWnd::daily_step(RestartCode r)
{
    const bool fresh = r != RESTART_NEW_CONTRACTS && r != RESTART_CONTRACT_LOST && r != RESTART_NEW_PRODUCTS;
    if (fresh) {
        revenue_today = {};
        units_today = {};
        if (host_.tick_count() > 0) {
            supply_contracts();
            supply_open_orders();
            report_lost_orders();
            update_service_percentages();
            prepare_requested_export_lines();
            receive_transport_orders();
            supply_export_orders();
            check_export_levels();
        }
        reset_day_counters();
        shift_supply_days();
        if (!offer_new_contracts())
            return false;
    }
    if (r != RESTART_NEW_PRODUCTS) {
        if (r != RESTART_CONTRACT_LOST && !check_contract_lost())
            return false;
        run_blanket_shipments();
        load_contracts();
        mark_due_new_product();
        load_open_orders();
        show_reject_flash();
        write_off_expired_inventory();
        order_production();
        if (!introduce_new_products())
            return false;
    }
    if (link_mode_ == LINK_MAKE_TO_ORDER) {
        for (int f = 0; f < family_count_; ++f)
            for (int p = 0; p < product_count(f); ++p)
                if (!is_product_retired(f, p))
                    check_red_line_to_order(f, p);
    }
    check_red_line();
    count_red_line_days();
    draw_export_orders();
    check_export_levels();
    transfer_to_export();
    export_daily_statistics();
    const bool first = host_.tick_count() <= 0;
    if (first || host_.is_new_month()) {
        if (link_mode_ == LINK_FORECAST) {
            build_monthly_forecast();
            ui_.not_implemented("dlg_forecast");
            build_production_plan();
            // Production nets the new plan against its stock and orders and
            // spreads it over its slots anew.
            if (production_ != nullptr) {
                production_->net_forecast_requirements();
                production_->spread_forecast(0);
            }
        } else if (purchasing_->orders_by_mrp()) {
            build_monthly_forecast();
            build_production_plan();
        }
        update_expected_monthly_demand();
    }
    add_daily_sales_point();
    if (day_index < MAX_DAY_DATES)
        day_dates[day_index] = host_.today();
    day_index = static_cast<uint16_t>(std::min<int>(day_index + 1, MAX_DAY_DATES));
    // One a daily step: under MAX_SESSION_WORK_DAYS.
    day_count = addu16(day_count, 1);
    return true;
}

void CMarketingWnd::resume_step()
{
    bool done = false;
    switch (restart_stage) {
    case RESTART_NEW_CONTRACTS: done = select_new_contracts(); break;
    case RESTART_CONTRACT_LOST: done = check_contract_lost(); break;
    case RESTART_NEW_PRODUCTS: done = introduce_new_products(); break;
    default: return;
    }
    (void)done;
}

void CMarketingWnd::reset_day_counters()
{
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            pr.ordered_today = 0;
            pr.contract_shortage = 0;
            pr.lost_orders_today = 0;
            pr.lost_units_today = 0;
        }
}

// A period closes at one moment for every department: the new period's
// first minute, before any department's morning. The year's revenue and the
// month's counters, series and delivery performance are rolled here, as
// Finance closes its books, so the first morning's shipments, lost orders and
// lateness are the new period's in the market's figures as in the books. A
// chain resumed from a decision runs no period hook again: nothing rolls twice.
void CMarketingWnd::on_new_year()
{
    if (host_.tick_count() > 0)
        roll_product_year();
    apply_yearly_growth();
}

void CMarketingWnd::on_new_month()
{
    if (host_.tick_count() > 0) {
        monthly_rollover();
        update_service_percentages();
        export_monthly_statistics();
    }
    ui_.beep(1);
    // At most the calendar's 1,200 months.
    month_count = addu16(month_count, 1);
    day_index = 0;
    retire_phased_out_products();
    run_price_promotions();
    run_monthly_campaigns(-1);
    apply_monthly_growth();
    apply_export_monthly_growth();
    activate_due_export_lines();
}
