// How demand answers the market's tables: the price, the quoted lead time and
// the delivery performance each move a product's yearly demand.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

using namespace mkt;

double CMarketingWnd::get_demand(const char* name, double x)
{
    for (const DemandTable& t : demand_tables) {
        if (t.name != name)
            continue;
        const size_t n = t.x.size();
        if (n == 0)
            return 0;
        if (x < t.x[0])
            return t.y[0];
        if (x >= t.x[n - 1])
            return t.y[n - 1];
        for (size_t i = 0; i + 1 < n; ++i)
            if (t.x[i] <= x && x < t.x[i + 1])
                return t.y[i] + (t.y[i + 1] - t.y[i]) * (x - t.x[i]) / (t.x[i + 1] - t.x[i]);
        error_box("bug in 'get_demand'");
        return -99;
    }
    // The loader refuses a market without the tables the engine reads.
    return 0;
}

void CMarketingWnd::apply_ddp_adjustment(const char* name, double x, float& value)
{
    for (const DemandTable& t : demand_tables) {
        if (t.name != name)
            continue;
        const size_t n = t.x.size();
        if (n == 0)
            return;
        // Below the first point the first interval holds, as the lookup's.
        size_t k = x < t.x[0] ? 0 : n - 1;
        for (size_t i = 0; i + 1 < n; ++i)
            if (t.x[i] <= x && x < t.x[i + 1]) {
                k = i;
                break;
            }
        value = value + value * t.y[k] / 100.0f;
        // A fall past all of it leaves none. A rise past a float's range is infinite here: the
        // caller holds the figure at its bound.
        if (!(value >= 0))
            value = 0;
        return;
    }
}

void CMarketingWnd::apply_price_change(int f, int p, int old_price, int new_price)
{
    MarketProduct& pr = product(f, p);
    if (old_price == new_price || pr.base_price == 0)
        return;
    apply_demand_change(f, p, "PRICE", pr.base_price, old_price, new_price);
}

void CMarketingWnd::apply_quoted_lead_time_change(int f, int p, int old_qlt, int new_qlt)
{
    MarketProduct& pr = product(f, p);
    if (old_qlt == new_qlt)
        return;
    apply_demand_change(f, p, "QLT", pr.base_qlt == 0 ? 1.0 : pr.base_qlt, old_qlt, new_qlt);
}

void CMarketingWnd::apply_demand_change(int f, int p, const char* table, double base, int old_value, int new_value)
{
    const double fo = (100.0 + get_demand(table, (old_value - base) / base * 100.0)) / 100.0;
    const double fn = (100.0 + get_demand(table, (new_value - base) / base * 100.0)) / 100.0;
    if (fo == 0)
        return;
    // A ratio past a float's range is the largest a float holds: the holds below take what it makes.
    const float k = static_cast<float>(std::clamp(fn / fo, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    const float orders_before = product(f, p).annual_orders;
    product(f, p).annual_orders *= k;
    hold_yearly_orders(f, p, orders_before);
    const float before = fixed_demand[static_cast<size_t>(f)][static_cast<size_t>(p)];
    fixed_demand[static_cast<size_t>(f)][static_cast<size_t>(p)] *= k;
    hold_fixed_demand(f, p, before);
    apply_campaign_factor(f, p, k);
}

void CMarketingWnd::hold_fixed_demand(int f, int p, float before)
{
    float& v = fixed_demand[static_cast<size_t>(f)][static_cast<size_t>(p)];
    if (!(v >= LEAST_FIXED_DEMAND)) {
        v = v < 0 ? LEAST_FIXED_DEMAND : 0;
        return;
    }
    if (!(v > MAX_FIXED_DEMAND))
        return;
    v = MAX_FIXED_DEMAND;
    if (before >= MAX_FIXED_DEMAND)
        return;
    static_assert(MAX_FIXED_DEMAND_ORDERS == 506220, "the box names the bound");
    char text[160];
    std::snprintf(text, sizeof text,
                  "The fixed demand of %c%c is held at 506,220 orders a year: a day's open orders keep no more.",
                  family_letter(f), product_letter(f, p));
    ui_.message(text, "Warning");
}

namespace {

// A changed yearly demand within 0 and the run's bound; true when it was past the bound.
bool held_at_grown_bound(float& v)
{
    if (!(v >= 0)) {
        v = 0;
        return false;
    }
    if (!(v > MAX_GROWN_ORDERS))
        return false;
    v = MAX_GROWN_ORDERS;
    return true;
}

} // namespace

void CMarketingWnd::hold_yearly_orders(int f, int p, float before)
{
    if (!held_at_grown_bound(product(f, p).annual_orders) || before >= MAX_GROWN_ORDERS)
        return;
    static_assert(MAX_GROWN_ORDERS == 1.0e10f, "the box names the bound");
    char text[200];
    std::snprintf(text, sizeof text,
                  "The demand of %c%c is held at 10,000,000,000 orders a year: a saved session keeps no more, "
                  "and from 26,000 a year on every draw of the day orders already.",
                  family_letter(f), product_letter(f, p));
    ui_.message(text, "Warning");
}

void CMarketingWnd::hold_export_orders(int f, int p, float before)
{
    ExportLine& e = *product(f, p).exp;
    if (!held_at_grown_bound(e.annual_orders) || before >= MAX_GROWN_ORDERS)
        return;
    char text[240];
    std::snprintf(text, sizeof text,
                  "The export demand of %c%c (%s) is held at 10,000,000,000 orders a year: a saved session keeps "
                  "no more, and from 26,000 a year on every draw of the day orders already.",
                  family_letter(f), product_letter(f, p), e.name.c_str());
    ui_.message(text, "Warning");
}
