// Growth: each family's monthly season and yearly growth, and the market's
// events, applied to the products' yearly demand (held at the run's bound).
#include "marketing/marketing_wnd.h"

// Multiplies the family's monthly percents, as factors, over months 0 through m, wrapping every
// 12. For example, m = 1 with percents 110 and 90 gives 1.1 x 0.9 = 0.99. A negative m gives 1.
float CMarketingWnd::get_cumulative_growth(int family, int m) const
{
    if (m < 0)
        return 1.0f;
    float g = 1.0f;
    for (int i = 0; i <= m; ++i)
        g *= families[static_cast<size_t>(family)].monthly_pct[static_cast<size_t>(i % 12)] / 100.0f;
    return g;
}

// Scales each active product's yearly orders by this month's percent, then by the factor of each
// event dated this year and month. After every multiplication, hold_yearly_orders gets the value
// from before it, and apply_campaign_factor gets the same multiplier.
void CMarketingWnd::apply_monthly_growth()
{
    const SimDateTime today = host_.today();
    const int m = std::clamp(today.month - 1, 0, 11);
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            if (pr.retired)
                continue;
            // A campaign under way keeps the season past its end.
            const float k = families[static_cast<size_t>(f)].monthly_pct[static_cast<size_t>(m)] / 100.0f;
            const float before = pr.annual_orders;
            pr.annual_orders *= k;
            hold_yearly_orders(f, p, before);
            apply_campaign_factor(f, p, k);
            for (const MarketEvent& e : events)
                if (e.family == f && e.product == p && e.year == today.year && e.month == today.month) {
                    const float was = pr.annual_orders;
                    pr.annual_orders *= e.factor;
                    hold_yearly_orders(f, p, was);
                    apply_campaign_factor(f, p, e.factor);
                }
        }
    ui_.redraw();
}

void CMarketingWnd::apply_yearly_growth()
{
    const int year = host_.years_elapsed();
    // Only years 1 through 4 of the run apply a yearly percent, so yearly_pct[0] is never applied
    // here.
    if (year < 1 || year >= 5)
        return;
    for (int f = 0; f < family_count_; ++f) {
        const float k = families[static_cast<size_t>(f)].yearly_pct[static_cast<size_t>(year)] / 100.0f;
        for (int p = 0; p < product_count(f); ++p) {
            if (is_product_retired(f, p))
                continue;
            const float before = product(f, p).annual_orders;
            product(f, p).annual_orders *= k;
            hold_yearly_orders(f, p, before);
            apply_campaign_factor(f, p, k);
        }
    }
    ui_.redraw();
}
