// Finished goods: the stock's lots as units come in and go out, the stock
// Production reports, and the lots written off at the end of their shelf life.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include <cstdio>
#include <string>
#include <vector>

using namespace mkt;

// Positive units raise the stock and join a dated lot: the newest lot takes them while
// days_between(today, its date) is at most 6; otherwise a new lot dated today opens, unless
// MAX_LOTS lots already exist, in which case only the stock rises. Negative units lower the stock
// and are taken from whole lots, oldest first for kind 0 and newest first for any other kind. Zero
// units, or a product that does not exist, change nothing.
void CMarketingWnd::adjust_inventory(int f, int p, int units, int kind)
{
    if (units == 0 || !product_exists(f, p))
        return;
    MarketProduct& pr = product(f, p);
    pr.stock += units;
    if (units > 0) {
        const SimDateTime today = host_.today();
        if (pr.lots.empty() || days_between(today, pr.lots.back().date) > 6) {
            if (pr.lots.size() >= MAX_LOTS)
                return;
            pr.lots.push_back(InventoryLot{units, today});
        } else {
            pr.lots.back().units += units;
        }
        return;
    }
    int n = -units;
    if (kind == 0) {
        // Example: lots of 5 and 8 units, units -7, kind 0: the 5-unit lot is removed (n becomes
        // 2), then the 8-unit lot keeps 6. A lot used up exactly is removed rather than left at 0.
        while (!pr.lots.empty() && n >= pr.lots.front().units) {
            n -= pr.lots.front().units;
            pr.lots.erase(pr.lots.begin());
        }
        if (!pr.lots.empty())
            pr.lots.front().units -= n;
    } else {
        while (!pr.lots.empty() && n >= pr.lots.back().units) {
            n -= pr.lots.back().units;
            pr.lots.pop_back();
        }
        if (!pr.lots.empty())
            pr.lots.back().units -= n;
    }
}

void CMarketingWnd::update_product_stock(int f, int p, int units, int kind, int)
{
    if (!product_exists(f, p))
        return;
    // Only a delivery touches Purchasing. Each material with a positive count and with indexes
    // within Purchasing's families and materials has its count times the delivered units taken off
    // its in-process amount: 3 per unit and 200 units lower it by 600.
    if (units > 0 && production_ != nullptr && purchasing_ != nullptr) {
        // Production keeps each product's materials: a delivery does not walk its route.
        production_->materials_in_product(static_cast<int16_t>(f), static_cast<int16_t>(p), materials_);
        for (const ProductMaterial& u : materials_)
            // Exact in 32 bits: the plant holds a unit's count of one material to 65,535 and a
            // delivery to one work order's 32,767 units, and 65,535 x 32,767 < 2^31.
            if (u.units > 0 && u.family < purchasing_->family_count() && u.material < purchasing_->material_count(u.family))
                purchasing_->lower_in_process(u.family, u.material, static_cast<int32_t>(int64_t{u.units} * units));
    }
    adjust_inventory(f, p, units, kind);
    if (link_mode_ == LINK_MAKE_TO_ORDER)
        check_red_line_to_order(f, p);
    else
        check_red_line();
    ui_.redraw();
}

// For each product that is not retired and has a shelf life, expired_today is reset. Then at most
// one lot is written off: the first whose age by days_between reaches the shelf life. Its units
// leave the stock, join expired_year, are charged to Finance at material cost, are logged and are
// listed as a row such as tab, AB, tab, 50.
void CMarketingWnd::write_off_expired_inventory()
{
    const SimDateTime today = host_.today();
    std::vector<std::string> rows;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            if (pr.retired || pr.shelf_life == 0)
                continue;
            int32_t& ex = expired_today[static_cast<size_t>(f)][static_cast<size_t>(p)];
            ex = 0;
            for (size_t i = 0; i < pr.lots.size(); ++i) {
                if (days_between(today, pr.lots[i].date) < pr.shelf_life)
                    continue;
                const int32_t units = pr.lots[i].units;
                pr.stock -= units;
                ex = units;
                pr.expired_year += units;
                const int64_t cost = whole_money(static_cast<double>(get_material_cost(f, p)) * units);
                finance_->add_inventory_written_off(cost);
                pr.lots.erase(pr.lots.begin() + static_cast<std::ptrdiff_t>(i));
                char row[64];
                std::snprintf(row, sizeof row, "\t%c%c\t%d", family_letter(f), pr.letter, units);
                rows.emplace_back(row);
                char code[3] = {family_letter(f), pr.letter, 0};
                host_.log_decision("InventoryLost", code, std::to_string(units), "");
                // Stopping after one removal keeps i from running past the erased lot; any other
                // expired lot waits for a later call.
                break;
            }
        }
    write_off_expired_export_inventory(rows);
    if (!rows.empty())
        ui_.expired_inventory(rows);
}
