// Price promotions: a product's price lowered for a month and its demand
// lifted, then eased back over the months after.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include <cmath>

using namespace mkt;

// The price less ten percent a level, cut to the dollar, worked in whole numbers: the double
// 1 - 0.3 lies under 0.7, so $90 at level 3 would come to 62.99... and cut to $62, not $63.
int CMarketingWnd::get_discounted_price(int f, int p, int level) const
{
    const int64_t percent = 100 - 10 * static_cast<int64_t>(level);
    return clamp_to<int>(static_cast<double>(int64_t{product(f, p).price} * percent / 100));
}

void CMarketingWnd::run_price_promotions()
{
    // A percentage of 0 or less would divide by nothing: it acts as 100.
    auto pct = [](int16_t v) { return v > 0 ? v / 100.0f : 1.0f; };
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            if (pr.retired || pr.promotion_state == 0)
                continue;
            const size_t k = static_cast<size_t>(std::clamp<int>(pr.promotion_level, 1, 5) - 1);
            const auto& v = pr.promotion_pct[k];
            const float before = pr.annual_orders;
            switch (pr.promotion_state) {
            case 1:
                pr.promotion_state = 2;
                pr.annual_orders *= pct(v[0]);
                pr.saved_price = pr.price;
                pr.price = static_cast<uint16_t>(std::max(0, get_discounted_price(f, p, static_cast<int>(k) + 1)));
                finance_->post_cash(-pr.promotion_cost, PostingKind::Immediate);
                finance_->add_promotion_expenses(pr.promotion_cost);
                break;
            case 2:
                pr.promotion_state = 3;
                pr.annual_orders = pr.annual_orders / pct(v[0]) * pct(v[1]);
                pr.price = pr.saved_price;
                break;
            case 3:
                pr.promotion_state = 4;
                pr.annual_orders = pr.annual_orders / pct(v[1]) * pct(v[2]);
                break;
            default:
                pr.promotion_state = 0;
                pr.annual_orders = pr.annual_orders / pct(v[2]) * (1.0f + v[3] / 100.0f);
                break;
            }
            hold_yearly_orders(f, p, before);
            ui_.redraw();
        }
}

void CMarketingWnd::request_promotion(int f, int p, int level)
{
    if (!product_exists(f, p))
        return;
    MarketProduct& pr = product(f, p);
    if (pr.promotion_state != 0)
        return;
    // The reduction chosen is the one the monthly step applies.
    pr.promotion_level = static_cast<uint16_t>(level);
    pr.promotion_state = 1;
}
