// The market's statistics: late units and penalties, service percentages,
// red-line days, the month's and the year's rollover of the counters and
// series, the daily throughput and the backlog's value.
#include "market_util.h"
#include "marketing/marketing_wnd.h"

using namespace mkt;

// At most 32,767 open orders of 32,767 units: 1,073,676,289, in 64 bits with the
// sums it joins.
int64_t CMarketingWnd::get_late_open_units(int f, int p) const
{
    int64_t n = 0;
    for (const OpenOrder& o : open_orders)
        if (o.family == f && o.product == p && o.days_late > 0)
            n += o.units;
    return n;
}

// One order's penalty: its days late (16 bits; the longest session has 26,200 working days) x
// its units (at most 32,767) x its price (a job-shop price up to 2,147,483,647): under 2^61,
// whole in 64 bits. A product's open orders (up to 32,767 of them) could together pass any
// money figure the books keep, and 64 bits too, so the sum stops at MONEY_BOUND: before each
// order it is under 2^58, after it under 2^62. The month's rollover says so by name when a
// product's penalty reaches the bound (hold_penalty_at_bound).
int64_t CMarketingWnd::get_late_order_penalty(int f, int p) const
{
    int64_t n = 0;
    for (const OpenOrder& o : open_orders)
        if (o.family == f && o.product == p) {
            n += static_cast<int64_t>(o.days_late) * o.units * o.price;
            if (n >= MONEY_BOUND)
                return MONEY_BOUND;
        }
    return n;
}

// A lateness penalty past what the books keep is held at MONEY_BOUND, and the student is told
// which product's it is: a saved penalty past the bound would make the session unreadable.
int64_t CMarketingWnd::hold_penalty_at_bound(int f, int p, int64_t penalty)
{
    if (penalty < MONEY_BOUND)
        return penalty;
    char text[240];
    std::snprintf(text, sizeof text,
                  "The lateness penalty of %c%c has grown past $288,230,376,151,711,744, the most the books "
                  "keep: it is counted at that sum.",
                  family_letter(f), product_letter(f, p));
    ui_.message(text, "Warning");
    return MONEY_BOUND;
}

// Sixteen products' penalties, each within MONEY_BOUND: under 2^62.
int64_t CMarketingWnd::get_total_late_order_penalty() const
{
    int64_t n = 0;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p)
            if (!is_product_retired(f, p))
                n += get_late_order_penalty(f, p);
    return n;
}

void CMarketingWnd::update_service_percentages()
{
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            if (pr.retired)
                continue;
            const float base = static_cast<float>(pr.sold_month) +
                               cancelled_units_month[static_cast<size_t>(f)][static_cast<size_t>(p)] +
                               get_late_open_units(f, p) + get_late_contract_units(f, p);
            pr.service_pct = base > 0 ? clamp_to<uint16_t>(pr.on_time_month / base * 100.0f) : 100;
        }
}

void CMarketingWnd::count_red_line_days()
{
    const int days = host_.work_days_this_month();
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            if (pr.retired)
                continue;
            if (is_in_red_line(f, p))
                // One a working day of the month: under MAX_SESSION_WORK_DAYS.
                pr.red_days_month = addu16(pr.red_days_month, 1);
            pr.red_share_month = days > 0 ? static_cast<float>(pr.red_days_month) / static_cast<float>(days) : 0.0f;
        }
}

void CMarketingWnd::monthly_rollover()
{
    // Delivery performance and demand.
    double company_penalty = 0, company_value = 0;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            if (pr.retired)
                continue;
            const double late_value = (static_cast<double>(get_late_open_units(f, p)) +
                                       cancelled_units_month[static_cast<size_t>(f)][static_cast<size_t>(p)] +
                                       get_late_contract_units(f, p)) *
                                      pr.price;
            // The lost sales and the late orders within MONEY_BOUND each, plus the late contract
            // deliveries' value (99 held deliveries of five lines of at most 65,535 units at a
            // contract price of at most 32,000, 65,535 days waited: under 2^56): under 2^60,
            // held at the bound together.
            const int64_t penalty = hold_penalty_at_bound(
                f, p, pr.lost_sales_value + get_late_order_penalty(f, p) + get_late_value_for_product(f, p));
            const double value = static_cast<double>(pr.revenue_month) + late_value;
            const float ratio = value > 0 ? static_cast<float>(static_cast<double>(penalty) / value) : 0.0f;
            company_penalty += static_cast<double>(pr.lost_sales_value);
            company_value += static_cast<double>(pr.revenue_month) + late_value;
            shift_in(pr.penalty_series, ratio);
            pr.last_penalty = ratio;
            pr.weighted_penalty = weighted6(pr.penalty_series);
            pr.penalty_last_month = penalty;
            pr.lost_sales_value = 0;
            const float old_orders = pr.annual_orders;
            apply_ddp_adjustment("DDP", pr.weighted_penalty, pr.annual_orders);
            hold_yearly_orders(f, p, old_orders);
            if (old_orders > 0)
                apply_campaign_factor(f, p, pr.annual_orders / old_orders);
            const float fixed_before = fixed_demand[static_cast<size_t>(f)][static_cast<size_t>(p)];
            apply_ddp_adjustment("DDP", pr.weighted_penalty, fixed_demand[static_cast<size_t>(f)][static_cast<size_t>(p)]);
            hold_fixed_demand(f, p, fixed_before);
        }
    for (size_t c = 0; c < customers.size(); ++c) {
        Customer& cu = customers[c];
        int64_t waited_value = 0;
        for (size_t i = 0; i < loaded.size(); ++i)
            if (loaded[i].customer == c && loaded[i].days_waited > 0)
                waited_value += get_delivery_value(static_cast<int>(i));
        const int64_t penalty = cu.late_value_month + get_customer_late_value(static_cast<int>(c));
        const int64_t value = cu.contract_sales_month + waited_value;
        const float ratio = value > 0 ? static_cast<float>(static_cast<double>(penalty) / static_cast<double>(value)) : 0.0f;
        cu.last_penalty = ratio;
        shift_in(cu.history, ratio);
        cu.weighted_penalty = get_customer_weighted_average(static_cast<int>(c));
        cu.penalty_last_month = penalty;
        cu.late_value_month = 0;
    }
    company_penalty += static_cast<double>(get_total_late_order_penalty() + get_late_value_total());
    host_.add_reputation_value(company_value > 0 ? static_cast<float>(company_penalty / company_value) : 0.0f);
    lost_value_month = 0;

    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            if (pr.retired)
                continue;
            const size_t fi = static_cast<size_t>(f), pi = static_cast<size_t>(p);
            pr.sold_last_month = pr.sold_month;
            pr.sold_month = 0;
            shift_in(pr.units_series, static_cast<float>(pr.sold_last_month));
            pr.on_time_month = 0;
            cancelled_units_month[fi][pi] = 0;
            pr.sold_orders_last_month = pr.sold_orders_month;
            pr.sold_orders_month = 0;
            pr.sold_contracts_last_month = pr.sold_contracts_month;
            pr.sold_contracts_month = 0;
            pr.ordered_last_month = pr.ordered_month;
            pr.ordered_month = 0;
            shift_in(pr.ordered_series, static_cast<float>(pr.ordered_last_month));
            lost_units_last_month[fi][pi] = lost_units_month[fi][pi];
            lost_units_month[fi][pi] = 0;
            shift_in(lost_units_series[fi][pi], static_cast<uint32_t>(lost_units_last_month[fi][pi]));

            pr.revenue_last_month = pr.revenue_month;
            pr.revenue_month = 0;
            shift_in(pr.revenue_series, static_cast<float>(pr.revenue_last_month));
            pr.order_sales_last = pr.order_sales_month;
            pr.order_sales_month = 0;
            shift_in(pr.order_sales_series, static_cast<float>(pr.order_sales_last));
            pr.contract_sales_last = pr.contract_sales_month;
            pr.contract_sales_month = 0;
            shift_in(pr.contract_sales_series, static_cast<float>(pr.contract_sales_last));
            shift_in(pr.throughput_series, static_cast<float>(pr.revenue_last_month) - cost_of_sales_month[fi][pi]);
            cost_of_sales_month[fi][pi] = 0;

            pr.red_share_last_month = pr.red_share_month;
            pr.red_share_month = 0;
            pr.red_days_month = 0;
            shift_in(pr.red_share_series, pr.red_share_last_month);

            const int days = host_.work_days_last_month();
            pr.sold_per_day_last_month = days > 0 ? static_cast<float>(pr.sold_last_month) / static_cast<float>(days) : 0.0f;
            pr.order_sold_per_day_last_month =
                days > 0 ? static_cast<float>(pr.sold_orders_last_month) / static_cast<float>(days) : 0.0f;
        }
    for (Customer& cu : customers)
        cu.contract_sales_month = 0;
    sales_value_last_month = sales_value_month;
    sales_value_month = 0;
    update_demand_estimate();
}

void CMarketingWnd::update_demand_estimate()
{
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            if (pr.retired)
                continue;
            pr.prev_demand_estimate = pr.demand_estimate;
            const double e = pr.prev_demand_estimate +
                             (static_cast<double>(pr.sold_orders_last_month) - pr.prev_demand_estimate) * smoothing;
            // The smoothing is within 0..1 (loader): the estimate lies between the last one and
            // last month's units sold on orders, both 32-bit counts, so it stays within 32 bits.
            pr.demand_estimate = static_cast<uint32_t>(e < 0 ? 0 : e);
        }
}

void CMarketingWnd::roll_product_year()
{
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            pr.revenue_last_year = pr.revenue_year;
            pr.revenue_year = 0;
        }
}

void CMarketingWnd::roll_year_counters()
{
    day_count = 0;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            if (pr.retired)
                continue;
            const uint32_t now = static_cast<uint32_t>(std::max<int32_t>(0, pr.stock));
            pr.stock_prev_year_start = pr.stock_year_start;
            pr.stock_year_start = now;
            pr.sold_last_year = pr.sold_year;
            pr.sold_year = 0;
            pr.cost_of_sales_last_year = pr.cost_of_sales_year;
            pr.cost_of_sales_year = 0;
            pr.stock_year_copy = now;
            pr.expired_last_year = pr.expired_year;
            pr.expired_year = 0;
        }
    export_month_roll();
}

// Each term is a day's revenue of one product (under 2^36) less its material cost, a loss
// day's below zero: the sum keeps its sign.
int64_t CMarketingWnd::get_daily_throughput() const
{
    int64_t sum = 0;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p)
            sum += static_cast<int64_t>(std::trunc(static_cast<double>(revenue_today[static_cast<size_t>(f)][static_cast<size_t>(p)]) -
                                                   static_cast<double>(get_material_cost(f, p)) *
                                                       units_today[static_cast<size_t>(f)][static_cast<size_t>(p)]));
    return sum;
}

// The open orders (32,767 of at most 32,767 units at a job-shop price of at most 2,147,483,647:
// under 2^61) and every contract's deliveries still to make (at most 30 contracts of each
// customer, a delivery of five lines of 65,535 units at a contract price of at most 32,000,
// under 2^34, at most a 16-bit count of deliveries each): inside 64 bits. A figure for the
// daily graph only (a double), never saved as money.
int64_t CMarketingWnd::get_backlog_value() const
{
    int64_t v = 0;
    for (const OpenOrder& o : open_orders)
        v += static_cast<int64_t>(o.units) * o.price;
    for (size_t c = 0; c < customers.size(); ++c)
        for (size_t k = 0; k < customers[c].contracts.size(); ++k) {
            if (!is_contract_active(static_cast<int>(c), static_cast<int>(k)))
                continue;
            const CustomerContract& ct = customers[c].contracts[k];
            int64_t line = 0;
            for (int i = 0; i < ct.item_count; ++i)
                line += static_cast<int64_t>(ct.items[static_cast<size_t>(i)].quantity) * ct.items[static_cast<size_t>(i)].unit_price;
            v += line * (static_cast<int64_t>(ct.supply.size()) - ct.deliveries_made);
        }
    return v;
}

void CMarketingWnd::compute_throughput_history()
{
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            // The one material cost every screen shows: a unit's materials at their average
            // cost, the figure the books charge for the units sold.
            const float cost = get_material_cost(f, p);
            for (size_t m = 0; m < 12; ++m)
                pr.throughput_series[m] = pr.revenue_series[m] - cost * pr.units_series[m];
        }
}
