// Ordering production: stock replenishment, make to order (with or without
// merged planning) and the contract products of a product being phased out.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include "ports/production_order.h"

using namespace mkt;

void CMarketingWnd::order_production()
{
    // Every ordering path below calls through production_, so nothing is ordered until connect has
    // supplied a production department.
    if (production_ == nullptr)
        return;
    // Only the make-to-stock and make-to-order links order here. Any other link mode falls through
    // and orders nothing.
    if (link_mode_ == LINK_MAKE_TO_STOCK)
        order_stock_replenishment();
    else if (link_mode_ == LINK_MAKE_TO_ORDER && host_.job_shop())
        order_jobshop_production();
    else if (link_mode_ == LINK_MAKE_TO_ORDER) {
        // With no merge days, orders follow the contracts alone. Otherwise contracts just past the
        // planning window are pulled forward into the same orders.
        if (plan_merge < 1)
            order_to_order_production();
        else
            plan_make_to_order_production();
    }
}

// A day's shortfall is not bounded by an order's 16 bits: a make-to-stock refill is the max level
// (32,767) plus the units due, and the units due and the safety-stock needs take in the backlog
// and the contract lines, which run to the open orders' 1,073,676,289 units and beyond. So the
// units go on the list as several orders of at most 32,767 each, none of them cut, until the list
// is full (split_into_orders). Leads are days: a quality lead time read in 16 bits or the
// shortest of those, which starts at 32,000 and only falls.
void CMarketingWnd::order_units(int f, int p, int64_t units, int16_t order_type, int lead_days)
{
    // The lead is narrowed once, before the split, so every part of one call goes on the list with
    // the same lead.
    const auto lead = static_cast<int16_t>(lead_days);
    // The first lambda is asked before each part and stops the split once production's list is
    // full. The second adds one part as a product order, with the family and product narrowed to
    // 16 bits.
    split_into_orders(units, [this] { return production_->production_orders_full(); }, [&](int16_t part) {
        production_->add_order(static_cast<int16_t>(f), static_cast<int16_t>(p), part, order_type, KIND_PRODUCT, lead);
    });
}

// Ordering against an order point. A product whose position falls below its order level is
// refilled up to its max level. Retired and phasing-out products are skipped in the first pass.
// The phasing-out ones are then ordered by order_contract_product.
void CMarketingWnd::order_stock_replenishment()
{
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            const MarketProduct& pr = product(f, p);
            if (pr.retired || pr.phase_out)
                continue;
            // With plan_by_qlt each product looks ahead over its own quality lead time; otherwise
            // every product uses the shared plan_days_before.
            const int horizon = plan_by_qlt ? pr.qlt : plan_days_before;
            const int64_t demand = get_contract_units_due(f, p, horizon, false);
            // Example: stock 100, 50 on order and 80 due in the horizon give a position of 70.
            // With an order level of 100 and a max level of 300, 230 units are ordered.
            const int64_t position =
                pr.stock + production_->get_on_order_units(static_cast<int16_t>(f), static_cast<int16_t>(p)) - demand;
            if (position < pr.order_level) {
                const int64_t q = pr.max_level - position;
                // q can be zero or less when the max level is set at or below the position, so
                // nothing is ordered then.
                if (q > 0) {
                    order_units(f, p, q, ORDER_STOCK, pr.qlt);
                    draw_on_order_units(f, p);
                }
            }
        }
    // This second pass runs after every regular product has been ordered, so phasing-out products
    // are handled last.
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p)
            if (!is_product_retired(f, p) && is_product_phasing_out(f, p))
                order_contract_product(f, p);
}

// Works in two passes over all products. The first records each product's fresh contract units,
// their shortest lead and its shortfall against safety stock. The second places the orders.
void CMarketingWnd::order_to_order_production()
{
    // The tables start at zero, so skipped products keep a need of 0 and are passed over in the
    // second pass.
    Table<int64_t> fresh{}, need{};
    Table<int> lead{};
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            const MarketProduct& pr = product(f, p);
            if (pr.retired || pr.phase_out)
                continue;
            int shortest = 32000;
            int64_t units = 0;
            const int horizon = plan_by_qlt ? pr.qlt : plan_days_before;
            // The flag is cleared by the first product that reaches it. Only that product counts
            // contracts from today over its horizon; every later product, and every later run,
            // uses get_contract_units_for_ordering. plan_make_to_order_production clears the same
            // flag.
            if (contract_horizon_once) {
                contract_horizon_once = 0;
                units = get_contract_units_between(host_.today(), horizon, f, p, &shortest, false);
            } else {
                units = get_contract_units_for_ordering(f, p, &shortest);
            }
            fresh[static_cast<size_t>(f)][static_cast<size_t>(p)] = units;
            lead[static_cast<size_t>(f)][static_cast<size_t>(p)] = shortest;
            const int64_t demand = get_contract_units_due(f, p, horizon, true);
            // Unlike stock replenishment, the position here also takes off the loaded contract
            // units and the export replenishment need.
            const int64_t position = pr.stock +
                                 production_->get_on_order_units(static_cast<int16_t>(f), static_cast<int16_t>(p)) -
                                 demand - get_loaded_contract_units(f, p) - export_replenishment_need(f, p);
            need[static_cast<size_t>(f)][static_cast<size_t>(p)] = position < pr.safety_stock ? pr.safety_stock - position : 0;
        }
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            const int64_t n = need[static_cast<size_t>(f)][static_cast<size_t>(p)];
            if (n <= 0)
                continue;
            int64_t units = fresh[static_cast<size_t>(f)][static_cast<size_t>(p)];
            // The part of the need that fresh contracts don't cover is ordered as stock, and the
            // customer order is capped at the need. Need 100 with 60 fresh gives 40 for stock and
            // 60 for customers. Need 50 with 80 fresh gives no stock order and 50 for customers.
            const int64_t replenish = n - units;
            if (n < units)
                units = n;
            const MarketProduct& pr = product(f, p);
            if (replenish > 0)
                order_units(f, p, replenish, ORDER_STOCK, pr.qlt);
            if (units > 0)
                order_units(f, p, units, ORDER_CUSTOMER, lead[static_cast<size_t>(f)][static_cast<size_t>(p)]);
            draw_on_order_units(f, p);
        }
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p)
            if (!is_product_retired(f, p) && is_product_phasing_out(f, p))
                order_contract_product(f, p);
}

// Orders only the safety-stock shortfall of a phasing-out product, as a stock order. The contract
// lookups decide its lead.
void CMarketingWnd::order_contract_product(int f, int p)
{
    const MarketProduct& pr = product(f, p);
    int shortest = 32000;
    int s = 32000;
    int64_t units = get_contract_units_for_ordering(f, p, &s);
    // A lead from the contracts is kept only when there are units and a lead below 32,000 was
    // reported.
    if (units > 0 && s < 32000)
        shortest = s;
    int s2 = 32000;
    units += mark_one_time_contract_items(pr.qlt, f, p, &s2);
    // The one-time items' lead replaces the current one only when the running unit total is
    // positive and the new lead is shorter.
    if (units > 0 && s2 < shortest)
        shortest = s2;
    const int64_t demand = get_contract_units_due(f, p, pr.qlt, false);
    const int64_t position = pr.stock + production_->get_on_order_units(static_cast<int16_t>(f), static_cast<int16_t>(p)) - demand;
    int64_t q = 0;
    // Example: stock 20, nothing on order and 30 due give a position of -10. A safety stock of 50
    // then orders 60, with the lead capped at the quality lead time.
    if (position < pr.safety_stock) {
        q = pr.safety_stock - position;
        shortest = std::min<int>(shortest, pr.qlt);
    }
    if (q > 0) {
        order_units(f, p, q, ORDER_STOCK, shortest);
        draw_on_order_units(f, p);
    }
}

// Like order_to_order_production, but in a single pass, and the first loop skips only retired
// products, so phasing-out products are counted here too. When merge days are set, contracts in
// the plan_merge days after the window edge join the order.
void CMarketingWnd::plan_make_to_order_production()
{
    const SimDateTime today = host_.today();
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            const MarketProduct& pr = product(f, p);
            if (pr.retired)
                continue;
            const int window = plan_by_qlt ? pr.qlt : plan_days_before;
            int shortest = 32000;
            int64_t units = 0;
            if (contract_horizon_once) {
                contract_horizon_once = 0;
                units = get_contract_units_between(today, window, f, p, &shortest, false);
            } else {
                units = get_contract_units_for_ordering(f, p, &shortest);
            }
            bool merged = false;
            // The edge is the window counted in working days from today. The merged contracts are
            // the ones in the plan_merge days starting there.
            const SimDateTime edge = host_.add_work_days(today, window);
            if (plan_merge > 0) {
                int s = 32000;
                const int64_t more = get_contract_units_between(edge, plan_merge, f, p, &s, false);
                // The order counts as merged only if those later days hold units; otherwise demand
                // stays the units due within the window.
                if (more > 0) {
                    merged = true;
                    units += more;
                    shortest = std::min(shortest, s);
                }
            }
            // When merged, demand is the merged range's units plus the backlog. The second lookup
            // passes no lead pointer because only the units are wanted.
            const int64_t demand = merged ? get_contract_units_between(edge, plan_merge, f, p, nullptr, false) + pr.backlog
                                      : get_contract_units_due(f, p, window, true);
            const int64_t available = pr.stock +
                                  production_->get_on_order_units(static_cast<int16_t>(f), static_cast<int16_t>(p)) -
                                  demand - get_loaded_contract_units(f, p);
            const int64_t shortfall = available < pr.safety_stock ? pr.safety_stock - available : 0;
            if (shortfall > 0) {
                // The split is the same as in order_to_order_production: the shortfall beyond the
                // contract units goes to stock at the quality lead time, and the rest goes to
                // customers at the shortest contract lead.
                const int64_t extra = shortfall - units;
                units = std::min(units, shortfall);
                if (extra > 0)
                    order_units(f, p, extra, ORDER_STOCK, pr.qlt);
                if (units > 0)
                    order_units(f, p, units, ORDER_CUSTOMER, shortest);
                draw_on_order_units(f, p);
            }
        }
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p)
            if (!is_product_retired(f, p) && is_product_phasing_out(f, p))
                order_contract_product(f, p);
}
