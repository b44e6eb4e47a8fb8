// Advertising campaigns: each month's lift of the demand while a campaign
// runs, its lasting effect at its end, and the month's advertising costs.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include <cmath>

using namespace mkt;

void CMarketingWnd::run_monthly_campaigns(int only)
{
    for (size_t i = 0; i < campaigns.size(); ++i) {
        if (only >= 0 && static_cast<int>(i) != only)
            continue;
        AdvertisingCampaign& c = campaigns[i];
        if (c.level_index < 0 || c.level_index >= c.level_count) {
            // A level that does not exist never starts.
            if (c.active) {
                c.active = 0;
                c.months_left = 0;
            }
            continue;
        }
        if (c.active)
            c.months_left = std::max(0, c.months_left - 1);
        const bool general = c.name == "General";
        uint16_t cf = NO_INDEX, cp = NO_INDEX;
        if (!general)
            find_product_by_code(c.name.c_str(), cf, cp);
        auto each = [&](auto fn) {
            for (int f = 0; f < family_count_; ++f)
                for (int p = 0; p < product_count(f); ++p)
                    if (general || (f == cf && p == cp))
                        fn(f, p);
        };
        if (!c.active && c.months_left >= 1) {
            if (!general && cf == NO_INDEX)
                continue;
            c.active = 1;
            each([&](int f, int p) { c.start_demand[static_cast<size_t>(f)][static_cast<size_t>(p)] = product(f, p).annual_orders; });
        }
        if (c.active) {
            const float L = static_cast<float>(c.levels[static_cast<size_t>(c.level_index)]);
            each([&](int f, int p) {
                const float before = product(f, p).annual_orders;
                product(f, p).annual_orders = (100.0f + L) * c.start_demand[static_cast<size_t>(f)][static_cast<size_t>(p)] / 100.0f;
                hold_yearly_orders(f, p, before);
            });
            if (c.months_left == 0) {
                c.active = 0;
                end_campaign_effect(c, false);
            }
        }
    }
}

void CMarketingWnd::end_campaign_effect(AdvertisingCampaign& c, bool restore)
{
    if (c.level_index < 0 || c.level_index >= c.level_count)
        return;
    const float L = static_cast<float>(c.levels[static_cast<size_t>(c.level_index)]);
    const bool general = c.name == "General";
    uint16_t cf = NO_INDEX, cp = NO_INDEX;
    if (!general)
        find_product_by_code(c.name.c_str(), cf, cp);
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            if (!general && !(f == cf && p == cp))
                continue;
            const float s = c.start_demand[static_cast<size_t>(f)][static_cast<size_t>(p)];
            const float before = product(f, p).annual_orders;
            product(f, p).annual_orders = restore ? s : s + s * (c.value / 100.0f * L) / 100.0f;
            hold_yearly_orders(f, p, before);
        }
}

void CMarketingWnd::apply_campaign_factor(int f, int p, float factor)
{
    if (!std::isfinite(factor))
        return;
    char code[3] = {family_letter(f), product_letter(f, p), 0};
    // Every running campaign that lifts the product keeps the change past its end.
    for (AdvertisingCampaign& c : campaigns)
        if (c.active && (c.name == "General" || c.name == code)) {
            float& s = c.start_demand[static_cast<size_t>(f)][static_cast<size_t>(p)];
            s *= factor;
            // Held as the demand made of it is (MAX_CAMPAIGN_START_DEMAND): none below 0.
            s = !(s >= 0) ? 0.0f : std::min(s, MAX_CAMPAIGN_START_DEMAND);
        }
}

// A campaign's month costs at most its 12 levels times its monthly cost (a scenario figure
// under 2^31): under 2^35, and 20 campaigns under 2^40 a month. Over the calendar's longest
// session (1990 to 2089, 1,200 months) a campaign accumulates under 2^46.
int64_t CMarketingWnd::charge_monthly_advertising()
{
    int64_t sum = 0;
    for (AdvertisingCampaign& c : campaigns)
        if (c.active) {
            const int64_t cost = static_cast<int64_t>(c.level_index + 1) * c.monthly_cost;
            c.accumulated += cost;
            sum += cost;
        }
    return sum;
}
