// What the user changes of the market: the link mode, the contract planning,
// the product parameters and a campaign.
#include "marketing/marketing_wnd.h"
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// A mode outside LINK_MAKE_TO_STOCK to LINK_FORECAST is ignored. Make to order turns the shared
// red line off and checks each product on its own; the other modes turn it on and check it once.
// Every accepted mode rebuilds the supply days table and redraws.
void CMarketingWnd::change_link_mode(int mode, const std::function<void()>& show_forecast)
{
    if (mode < LINK_MAKE_TO_STOCK || mode > LINK_FORECAST)
        return;
    link_mode_ = static_cast<uint16_t>(mode);
    if (mode == LINK_MAKE_TO_ORDER) {
        red_line_active = 0;
        for (int f = 0; f < family_count_; ++f)
            for (int p = 0; p < product_count(f); ++p)
                check_red_line_to_order(f, p);
    } else {
        red_line_active = 1;
        check_red_line();
    }
    if (mode == LINK_FORECAST) {
        // The forecast comes first because build_production_plan reads it; show_forecast, if
        // given, sees the forecast before the plan is built from it.
        build_monthly_forecast();
        if (show_forecast)
            show_forecast();
        build_production_plan();
        if (production_ != nullptr)
            production_->on_link_mode_changed();
    }
    build_supply_days_table();
    ui_.redraw();
}

ContractPlanning CMarketingWnd::contract_planning() const
{
    // Any nonzero plan_by_qlt is reported as 1, so a comparison with a chosen value sees only 0 or
    // 1.
    return {plan_by_qlt != 0 ? 1 : 0, plan_days_before, plan_merge};
}

void CMarketingWnd::set_contract_planning(const ContractPlanning& chosen)
{
    const ContractPlanning old = contract_planning();
    const int by_qlt = chosen.by_qlt != 0 ? 1 : 0;
    const auto flag = [](int on) { return std::string(on != 0 ? "TRUE" : "FALSE"); };
    // Each setting that differs from the current one is logged with its old and new value before
    // anything is stored.
    if (by_qlt != old.by_qlt)
        host_.log_decision("PlannCont.-ByQLT", "", flag(old.by_qlt), flag(by_qlt));
    if (chosen.days_before != old.days_before)
        host_.log_decision("PlannCont-DaysBefore", "", std::to_string(old.days_before),
                           std::to_string(chosen.days_before));
    if (chosen.merge != old.merge)
        host_.log_decision("PlannCont-Merge", "", std::to_string(old.merge), std::to_string(chosen.merge));
    plan_by_qlt = static_cast<uint16_t>(by_qlt);
    // With planning by quoted lead time on, the days before and the merge keep their stored
    // values; otherwise each is held to 0..32767 to fit its 16-bit field.
    if (by_qlt == 0) {
        plan_days_before = static_cast<uint16_t>(std::clamp(chosen.days_before, 0, 32767));
        plan_merge = static_cast<uint16_t>(std::clamp(chosen.merge, 0, 32767));
    }
    // Forecast mode rechecks no red line here.
    if (link_mode_ == LINK_MAKE_TO_ORDER) {
        for (int f = 0; f < family_count_; ++f)
            for (int p = 0; p < product_count(f); ++p)
                check_red_line_to_order(f, p);
    } else if (link_mode_ == LINK_MAKE_TO_STOCK) {
        check_red_line();
    }
}

void CMarketingWnd::start_campaign(int campaign, int level, int months)
{
    if (campaign < 0 || static_cast<size_t>(campaign) >= campaigns.size())
        return;
    AdvertisingCampaign& c = campaigns[static_cast<size_t>(campaign)];
    // A running campaign's effect is ended, and the campaign is marked inactive, before the new
    // level and months are set and run_monthly_campaigns starts it again.
    if (c.active != 0) {
        end_campaign_effect(c, true);
        c.active = 0;
    }
    c.level_index = level;
    c.months_left = months;
    run_monthly_campaigns(campaign);
    ui_.redraw();
}

// Each product row needs at least four values: quoted lead time and price, then safety stock and
// red line time in make to order. In the other modes it needs a fifth value, giving max, order and
// red levels. The set helper logs and stores a value only when it differs. Export rows need five
// values and an existing export line, and are stored without logging.
void CMarketingWnd::set_product_parameters(const std::vector<std::pair<int, int>>& products,
                                           const std::vector<std::vector<int>>& values,
                                           const std::vector<std::pair<int, int>>& export_lines,
                                           const std::vector<std::vector<int>>& export_values)
{
    const bool to_order = link_mode_ == LINK_MAKE_TO_ORDER;
    for (size_t r = 0; r < products.size() && r < values.size(); ++r) {
        const auto [f, p] = products[r];
        MarketProduct& pr = product(f, p);
        const std::vector<int>& v = values[r];
        const std::string code{family_letter(f), product_letter(f, p)};
        auto set = [&](uint16_t& field, int value, const char* key) {
            if (field == value)
                return;
            host_.log_decision(key, code, std::to_string(field), std::to_string(value));
            field = static_cast<uint16_t>(value);
        };
        if (v.size() < 4)
            continue;
        if (pr.qlt != v[0]) {
            // The change is applied while pr.qlt still holds the old value; set stores the new one
            // after it.
            apply_quoted_lead_time_change(f, p, pr.qlt, v[0]);
            set(pr.qlt, v[0], "QLT");
        }
        if (pr.price != v[1]) {
            apply_price_change(f, p, pr.price, v[1]);
            set(pr.price, v[1], "Price");
        }
        if (to_order) {
            set(pr.safety_stock, v[2], "SafetyStock");
            set(pr.red_line_time, v[3], "RedlineTime");
        } else if (v.size() >= 5) {
            set(pr.max_level, v[2], "MrkMaxLevel");
            set(pr.order_level, v[3], "MrkOrdLevel");
            set(pr.red_level, v[4], "MrkRedLevel");
        }
    }
    // The export lines take their values as they stand.
    for (size_t r = 0; r < export_lines.size() && r < export_values.size(); ++r) {
        const auto [f, p] = export_lines[r];
        const std::vector<int>& v = export_values[r];
        if (v.size() < 5 || !product(f, p).exp)
            continue;
        ExportLine& e = *product(f, p).exp;
        e.qlt = static_cast<uint16_t>(v[0]);
        e.price = static_cast<uint16_t>(v[1]);
        e.max_level = static_cast<uint16_t>(v[2]);
        e.order_level = static_cast<uint16_t>(v[3]);
        e.red_level = static_cast<uint16_t>(v[4]);
    }
    // New levels show their red-line status at once, not at the next day.
    if (red_line_active != 0)
        check_red_line();
    build_supply_days_table();
}
