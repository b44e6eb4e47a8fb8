// The red line: each product's status against its levels (or, made to order,
// its units due within the red-line time against its stock) and the alert.
#include "marketing/marketing_wnd.h"
#include <cstdio>

bool CMarketingWnd::is_in_red_line(int f, int p) const
{
    const MarketProduct& pr = product(f, p);
    // Make to order reads the flag set by check_red_line_to_order. Every other mode reads
    // red_status, where 2 means red.
    return link_mode_ == LINK_MAKE_TO_ORDER ? pr.mto_red == 1 : pr.red_status == 2;
}

bool CMarketingWnd::any_product_in_red_line() const
{
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p)
            if (!is_product_retired(f, p) && is_in_red_line(f, p))
                return true;
    return false;
}

// Statuses start from stock alone: above the order level is 0, above the red level is 1, otherwise
// 2. Under make to order the level-based red line is switched off.
void CMarketingWnd::init_red_line_status()
{
    if (link_mode_ == LINK_MAKE_TO_ORDER) {
        red_line_active = 0;
        return;
    }
    red_line_active = 1;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            pr.red_status = pr.stock > pr.order_level ? 0 : pr.stock > pr.red_level ? 1 : 2;
        }
}

void CMarketingWnd::check_red_line()
{
    if (link_mode_ == LINK_MAKE_TO_ORDER)
        return;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            if (pr.retired)
                continue;
            // The units in the first supply day are taken off the stock before it is compared with
            // the levels.
            const int available = pr.stock - (pr.supply_days.empty() ? 0 : pr.supply_days[0]);
            uint16_t s = 0;
            // Forecast mode has only two states. In the other level modes, a red level below 1
            // never turns red.
            if (link_mode_ == LINK_FORECAST)
                s = available >= pr.red_level ? 0 : 2;
            else if (available > pr.order_level)
                s = 0;
            else if (available >= pr.red_level)
                s = 1;
            else
                s = pr.red_level < 1 ? 0 : 2;
            // The redraw and the alert fire only on a change, so a product that stays red is
            // alerted once.
            if (s != pr.red_status) {
                pr.red_status = s;
                ui_.redraw();
                if (s == 2)
                    alert_red_line(f, p);
            }
        }
}

void CMarketingWnd::alert_red_line(int f, int p)
{
    if (!host_.management_feature())
        return;
    char text[64];
    // snprintf cuts the text to the 64-byte buffer.
    std::snprintf(text, sizeof text, "Product '%c%c' entered to red line", family_letter(f), product_letter(f, p));
    ui_.management_alert(text, 100);
}

// Example: a red-line time of 3 with supply days 5, 10 and 20 and a stock of 30 sums to 35, so the
// flag is set. A red-line time of 0 always clears it. The sum never reads past the supply table.
void CMarketingWnd::check_red_line_to_order(int f, int p)
{
    MarketProduct& pr = product(f, p);
    if (pr.retired)
        return;
    uint16_t flag = 0;
    if (pr.red_line_time > 0) {
        const size_t n = std::min<size_t>(pr.red_line_time, pr.supply_days.size());
        int due = 0;
        for (size_t i = 0; i < n; ++i)
            due += pr.supply_days[i];
        flag = due > pr.stock ? 1 : 0;
    }
    if (flag != pr.mto_red) {
        pr.mto_red = flag;
        ui_.redraw();
        if (flag == 1)
            alert_red_line(f, p);
    }
}
