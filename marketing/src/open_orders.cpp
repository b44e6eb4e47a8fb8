// The day's open orders: drawn for each product from its yearly demand and
// fixed demand, booked or refused, and entered in the supply days.
#include "market_util.h"
#include "marketing/marketing_wnd.h"

using namespace mkt;

int CMarketingWnd::draw_order_count(const MarketProduct& pr)
{
    // Growth may carry the yearly figure past 26000: the threshold saturates.
    const long double t = static_cast<long double>(pr.annual_orders) / 260.0L / 100.0L * 32767.0L;
    const int threshold = t >= 32767.0L ? 32767 : t <= 0 ? 0 : static_cast<int>(t);
    int count = 0;
    for (int i = 0; i < 100; ++i)
        if (host_.rand() < threshold)
            ++count;
    return count;
}

bool CMarketingWnd::book_or_reject(MarketProduct& pr, int f, int p, int units)
{
    // The open orders are full (waiting orders piled up to what the saved state keeps):
    // the new order is refused and its value lost, as one stock cannot cover, and the
    // day says so once.
    if (open_orders.size() >= static_cast<size_t>(MAX_OPEN_ORDERS)) {
        // Within 32 bits: the bound beside the field.
        pr.rejected_today += static_cast<uint32_t>(units);
        const int64_t v = static_cast<int64_t>(units) * pr.price;
        pr.lost_sales_value += v;
        lost_value_month += v;
        if (!same_day(open_orders_full_day, host_.today())) {
            open_orders_full_day = host_.today();
            ui_.message("Index Overflow MAX_OPEN_ORDERS", "Error");
        }
        return false;
    }
    // Make-to-stock without a lead time: what stock cannot cover now is refused and its value lost.
    if (pr.qlt == 0 && link_mode_ == LINK_MAKE_TO_STOCK && units + pr.firm_orders > pr.stock) {
        // Within 32 bits: the bound beside the field.
        pr.rejected_today += static_cast<uint32_t>(units);
        const int64_t v = static_cast<int64_t>(units) * pr.price;
        pr.lost_sales_value += v;
        lost_value_month += v;
        return false;
    }
    // A product being phased out takes orders while its allowance lasts.
    if (pr.phase_out) {
        int16_t& allowance = phase_out_allowance[static_cast<size_t>(f)][static_cast<size_t>(p)];
        if (allowance < units)
            return false;
        allowance = static_cast<int16_t>(allowance - units);
    }
    return true;
}

OpenOrder CMarketingWnd::new_open_order(int f, int p, int units) const
{
    const MarketProduct& pr = product(f, p);
    const SimDateTime today = host_.today();
    OpenOrder o;
    o.order_date = today;
    o.earliest = host_.add_work_days(today, 1);
    o.due = host_.add_work_days(today, pr.qlt - 1);
    o.family = static_cast<int16_t>(f);
    o.product = static_cast<int16_t>(p);
    o.units = static_cast<int16_t>(units);
    o.quoted_lead_time = static_cast<int16_t>(pr.qlt);
    return o;
}

void CMarketingWnd::enter_open_order(const OpenOrder& o)
{
    MarketProduct& pr = product(o.family, o.product);
    open_orders.push_back(o);
    add_to_slot(o.family, o.product, pr.qlt > 0 ? pr.qlt - 1 : 0, o.units,
                "supply table index over flow in load open orders");
    // Firm and backlog both, so shipping never drives firm orders below 0.
    // Within their 32 bits: the bounds beside the fields.
    pr.firm_orders += o.units;
    pr.backlog += o.units;
    pr.ordered_today += static_cast<uint32_t>(o.units);
    pr.ordered_month += static_cast<uint32_t>(o.units);
}

void CMarketingWnd::load_open_orders()
{
    if (host_.job_shop()) {
        load_jobshop_open_orders();
        return;
    }
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            if (pr.retired || is_new_product_waiting(f, p))
                continue;
            pr.rejected_today = 0;
            int count = draw_order_count(pr);
            int fixed = 0;
            float& fd = fixed_demand[static_cast<size_t>(f)][static_cast<size_t>(p)];
            float& fc = fixed_carry[static_cast<size_t>(f)][static_cast<size_t>(p)];
            if (fd > 0) {
                const float daily = fd / 260.0f;
                fixed = clamp_to<int>(daily + fc);
                fc = daily + fc - static_cast<float>(fixed);
            }
            count += fixed;
            if (count == 0)
                continue;
            for (int i = 0; i < count; ++i) {
                int units = 0;
                if (i >= count - fixed) {
                    units = pr.order_size;
                } else {
                    const float rv = static_cast<float>(host_.draw_table("OPEN_ORDER_UNITS"));
                    const float s = static_cast<float>(pr.order_size) / 10.0f * rv;
                    // At most MAX_DRAWN_ORDER and the carry (under 1): the loaders refuse an order
                    // size past it, so nothing is cut here; below 0 the order is dropped.
                    units = clamp_to<int>(s + pr.order_carry);
                    pr.order_carry = s + pr.order_carry - static_cast<float>(units);
                }
                if (units <= 0 || !book_or_reject(pr, f, p, units))
                    continue;
                OpenOrder o = new_open_order(f, p, units);
                o.price = static_cast<int16_t>(std::min<int>(pr.price, 32767));
                enter_open_order(o);
            }
            ui_.redraw();
        }
}
