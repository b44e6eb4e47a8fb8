// Expected demand and the forecast: the orders expected over working days,
// the month's expected demand, the six months' forecast and plan, and the
// monthly requirements Production plans from.
#include "market_util.h"
#include "marketing/marketing_wnd.h"

using namespace mkt;

void CMarketingWnd::update_expected_monthly_demand()
{
    const int W = host_.month_work_days();
    const SimDateTime today = host_.today();
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            if (pr.retired)
                continue;
            if (host_.tick_count() > 0)
                pr.prev_expected_demand = pr.expected_demand;
            int64_t e = get_contract_units_between(today, W, f, p, nullptr, false) + pr.backlog;
            if (link_mode_ == LINK_MAKE_TO_ORDER && pr.qlt >= 20)
                e += pr.backlog / pr.qlt * W;
            else
                e += get_expected_orders(f, p, W);
            // Whole in 64 bits, within PLAN_UNITS_MAX (see the field).
            pr.expected_demand = e;
        }
}

// The contract lines and open orders (get_contract_units_between) and the
// orders expected (get_expected_orders): under 2^33, in 64 bits.
int64_t CMarketingWnd::get_expected_demand(const SimDateTime& date, int days, int f, int p) const
{
    return get_contract_units_between(date, days, f, p, nullptr, false) + get_expected_orders(f, p, days);
}

void CMarketingWnd::build_monthly_forecast()
{
    const SimDateTime today = host_.today();
    const int W = host_.month_work_days();
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            int days = W;
            if (!host_.is_new_month()) {
                SimDateTime end = today;
                end.day = month_length(today.month, today.year);
                days = 0;
                SimDateTime d = today;
                while (day_order(d, end) < 0 && days < 62) {
                    d = host_.add_work_days(d, 1);
                    ++days;
                }
            }
            // The expected demand and the backlog, whole in 64 bits (bounds beside the field).
            pr.forecast[0] = std::max<int64_t>(0, get_expected_demand(today, days, f, p) + pr.backlog);
            SimDateTime m = today;
            for (int k = 1; k <= 6; ++k) {
                m.month = static_cast<int16_t>(m.month % 12 + 1);
                if (m.month == 1)
                    ++m.year;
                m.day = 1;
                pr.forecast[static_cast<size_t>(k)] = std::max<int64_t>(0, get_expected_demand(m, W, f, p));
            }
        }
}

void CMarketingWnd::build_production_plan()
{
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            // Two forecasts: at most 8,710,549,911 (see the field).
            pr.plan[0] = pr.forecast[0] + pr.forecast[1];
            for (size_t k = 1; k <= 5; ++k)
                pr.plan[k] = pr.forecast[k + 1];
        }
}

// An estimate from the demand estimate and the family's monthly growth, which
// the loader admits up to any finite float: over a long horizon it can run past
// any width. No product is ever owed more than its open orders can hold, 32,767
// orders of at most 32,766 units, so the estimate is held there; below that it
// is counted whole.
int64_t CMarketingWnd::get_expected_orders(int f, int p, int n) const
{
    const MarketProduct& pr = product(f, p);
    const int W = std::max(1, host_.month_work_days());
    const int Q = pr.qlt;
    int n2 = n;
    if (link_mode_ == LINK_MAKE_TO_ORDER && mto_supply_option == 0)
        n2 = n > Q ? n - Q : 0;
    double E = static_cast<double>(pr.demand_estimate) / W * n2;
    const double r = n2 > 0 ? E / n2 : 0.0;
    const int M = n / W;
    if (M >= 1) {
        E = 0;
        const double g = get_cumulative_growth(f, static_cast<int>(month_count) - 2);
        double fo = g;
        int d = Q;
        const int m0 = host_.today().month - 1;
        for (int i = 0; i < M; ++i) {
            const int k = std::max(0, W - d);
            d = std::max(0, d - W);
            const double fn = fo * families[static_cast<size_t>(f)].monthly_pct[static_cast<size_t>((m0 + i) % 12)] / 100.0;
            if (g != 0)
                E += k * r * ((fn + fo) / 2.0) / g;
            fo = fn;
        }
    }
    // An active export line's customers order from the same stock.
    E += static_cast<double>(get_export_expected_orders(f, p, n2));
    return std::isnan(E) || E <= 0 ? 0 : static_cast<int64_t>(std::min(E, EXPECTED_UNITS_HELD));
}

void CMarketingWnd::get_monthly_requirements(int f, int p, int64_t out[6])
{
    const MarketProduct& pr = product(f, p);
    const int W = host_.month_work_days();
    const SimDateTime today = host_.today();
    double first = pr.expected_demand + pr.backlog;
    if (link_mode_ == LINK_MAKE_TO_STOCK)
        first -= pr.stock - 0.9 * pr.order_level;
    else if (link_mode_ == LINK_MAKE_TO_ORDER)
        first += pr.safety_stock - pr.stock;
    else
        first = 2.0 * pr.expected_demand + pr.backlog - pr.stock + pr.safety_stock;
    std::array<double, 6> r{};
    r[0] = first;
    forecast_run = 1;
    SimDateTime m = today;
    for (size_t k = 1; k < 6; ++k) {
        m.month = static_cast<int16_t>(m.month % 12 + 1);
        if (m.month == 1)
            ++m.year;
        m.day = 1;
        r[k] = get_expected_demand(m, W, f, p);
    }
    forecast_run = 0;
    // A negative first month is taken off the months after it.
    double owed = r[0] < 0 ? -r[0] : 0;
    r[0] = std::max(0.0, r[0]);
    for (size_t k = 1; k < 6 && owed > 0; ++k) {
        const double take = std::min(owed, r[k]);
        r[k] -= take;
        owed -= take;
    }
    // Each month's units are under 2^35 (the expected demand's and the backlog's
    // bounds), whole in a double and in 64 bits.
    for (size_t k = 0; k < 6; ++k)
        out[k] = static_cast<int64_t>(r[k]);
}
