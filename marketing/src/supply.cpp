// Shipping the open orders from stock: the payment, the books of a sale and
// the value lost to late days.
#include "market_util.h"
#include "marketing/marketing_wnd.h"

using namespace mkt;

void CMarketingWnd::pay_in(int64_t value)
{
    if (finance_->receivable_terms() == 0) {
        finance_->post_cash(value, PostingKind::Immediate);
        finance_->add_cash_receipts(value);
    } else {
        finance_->post_cash(value, PostingKind::Deferred);
    }
}

// The bookkeeping every shipment shares, open order or contract line.
void CMarketingWnd::book_sale(int f, int p, int units, int64_t value, bool contract)
{
    MarketProduct& pr = product(f, p);
    sales_value_run += value;
    sales_value_month += value;
    finance_->add_sales(value);
    pr.sales_value_run += value;
    pr.revenue_month += value;
    pr.revenue_year += value;
    if (contract)
        pr.contract_sales_month += value;
    else
        pr.order_sales_month += value;
    revenue_today[static_cast<size_t>(f)][static_cast<size_t>(p)] += value;
    units_today[static_cast<size_t>(f)][static_cast<size_t>(p)] += units;
    pr.firm_orders -= units;
    adjust_inventory(f, p, -units, 0);
    pr.shipped_run += units;
    pr.sold_month += static_cast<uint32_t>(units);
    if (contract)
        pr.sold_contracts_month += static_cast<uint32_t>(units);
    else
        pr.sold_orders_month += static_cast<uint32_t>(units);
    pr.sold_year += units;
    const float cost = get_material_cost(f, p) * static_cast<float>(units);
    pr.cost_of_sales_run += cost;
    pr.cost_of_sales_year += cost;
    cost_of_sales_month[static_cast<size_t>(f)][static_cast<size_t>(p)] += cost;
}

void CMarketingWnd::ship_open_order(size_t pos, bool mto)
{
    const OpenOrder o = open_orders[pos];
    const int64_t value = static_cast<int64_t>(o.units) * o.price;
    pay_in(value);
    MarketProduct& pr = product(o.family, o.product);
    pr.backlog -= o.units;
    book_sale(o.family, o.product, o.units, value, false);
    const SimDateTime today = host_.today();
    int slot = 0;
    if (!mto && o.days_late < 1)
        slot = std::max(0, host_.count_work_days(host_.add_work_days(o.due, 1), today));
    take_from_slot(o.family, o.product, slot, o.units, "supply days index overflow in supply open orders normal");
    if (o.days_late == 0) {
        pr.on_time_run += o.units;
        pr.on_time_month += static_cast<uint32_t>(o.units);
    } else {
        const int64_t v = static_cast<int64_t>(o.days_late) * value;
        pr.lost_sales_value += v;
        lost_value_month += v;
    }
}

void CMarketingWnd::supply_open_orders()
{
    const bool mto = link_mode_ == LINK_MAKE_TO_ORDER && mto_supply_option == 0;
    const SimDateTime today = host_.today();
    // The orders shipped or lost leave the list and the others keep their order. Those kept are
    // moved down as the walk goes (to `kept`): the list holds up to 32,767 orders, and a day may
    // ship or lose most of them, each of which would otherwise move the whole tail.
    size_t kept = 0;
    const auto keep = [&](size_t i) {
        if (kept != i)
            open_orders[kept] = open_orders[i];
        ++kept;
    };
    for (size_t i = 0; i < open_orders.size(); ++i) {
        OpenOrder& o = open_orders[i];
        if (!product_exists(o.family, o.product)) {
            keep(i);
            continue;
        }
        const MarketProduct& pr = product(o.family, o.product);
        if (mto) {
            if (day_order(o.due, today) >= 0) {
                keep(i);
                continue;
            }
            if (o.units <= pr.stock) {
                ship_open_order(i, true);
                continue;
            }
            // One a working day: under MAX_SESSION_WORK_DAYS.
            o.days_late = add16(o.days_late, 1);
        } else {
            if (day_order(today, o.earliest) < 0) {
                keep(i);
                continue;
            }
            if (o.units <= pr.stock && pr.contract_shortage == 0) {
                ship_open_order(i, false);
                continue;
            }
            if (day_order(o.due, today) < 0)
                o.days_late = add16(o.days_late, 1);
        }
        if (!check_open_order_max_period(i))
            keep(i);
    }
    open_orders.resize(kept);
    ui_.redraw();
}
