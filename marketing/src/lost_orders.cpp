// Lost and refused orders: an open order that waited past the longest wait,
// the day's list of lost orders and the flash of refused ones.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include <cstdio>
#include <string>
#include <vector>

using namespace mkt;

bool CMarketingWnd::check_open_order_max_period(size_t pos)
{
    const OpenOrder o = open_orders[pos];
    if (o.days_late <= max_wait)
        return false;
    MarketProduct& pr = product(o.family, o.product);
    pr.firm_orders -= o.units;
    pr.backlog -= o.units;
    // At most the open orders (MAX_OPEN_ORDERS) in a day, and their units in 32 bits: the bounds
    // beside the fields.
    ++pr.lost_orders_today;
    pr.lost_units_today += static_cast<uint32_t>(o.units);
    int slot = 0;
    if (link_mode_ != LINK_MAKE_TO_ORDER && o.days_late < 1)
        slot = host_.count_work_days(o.due, host_.today()) + 1;
    take_from_slot(o.family, o.product, slot, o.units, "supply tables index overflow in 'check_open_order_max_period'");
    if (production_ != nullptr)
        production_->reduce_production_orders(o.family, o.product, o.units);
    return true;
}

void CMarketingWnd::show_reject_flash()
{
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p)
            if (product(f, p).rejected_today > 0) {
                ui_.reject_flash();
                return;
            }
}

void CMarketingWnd::report_lost_orders()
{
    std::vector<std::string> rows;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            const MarketProduct& pr = product(f, p);
            if (pr.lost_orders_today == 0)
                continue;
            // Within 32 bits: the bound beside the table.
            lost_units_month[static_cast<size_t>(f)][static_cast<size_t>(p)] += pr.lost_units_today;
            char row[64];
            std::snprintf(row, sizeof row, "\t%c%c\t%d\t%u", family_letter(f), pr.letter, pr.lost_orders_today,
                          pr.lost_units_today);
            rows.emplace_back(row);
            char code[3] = {family_letter(f), pr.letter, 0};
            host_.log_decision("OrderLost", code, std::to_string(pr.lost_units_today), "");
        }
    if (!rows.empty())
        ui_.lost_orders(rows);
}
