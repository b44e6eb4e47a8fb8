// Work-order planning and the priorities of production orders.
#include "production/narrow.h"
#include "production/production_wnd.h"
#include <algorithm>
#include <climits>

namespace {

bool priority_type(int16_t t)
{
    return t == ORDER_CUSTOMER || t == ORDER_STOCK || t == ORDER_FORECAST;
}

constexpr int MAX_MARKET_FAMILIES = 4;
constexpr int MAX_MARKET_PRODUCTS = 4;

} // namespace

uint16_t CProductionWnd::order_product(const ProductionOrder& o) const
{
    return o.family_id >= 0 ? find_product(o.family_id, o.product_index) : static_cast<uint16_t>(o.product_index);
}

void CProductionWnd::sort_orders_by_due(std::vector<ProductionOrder*>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const ProductionOrder* a, const ProductionOrder* b) {
        return static_cast<int32_t>(a->due_minute) < static_cast<int32_t>(b->due_minute);
    });
}

int CProductionWnd::update_priorities(int)
{
    // Copies carry the due date in calendar minutes and their place in the real list.
    std::vector<ProductionOrder> copies;
    copies.reserve(prd_orders.size());
    const int mode = host->shift_mode();
    for (size_t i = 0; i < prd_orders.size(); ++i) {
        ProductionOrder& o = *prd_orders[i];
        if (o.due_day_mode != mode) {
            o.due_day_minute = host->minutes_since_1990(host->add_work_days(o.order_date, o.lead_days - 1));
            o.due_day_mode = static_cast<int16_t>(mode);
        }
        ProductionOrder c = o;
        c.due_minute = static_cast<uint32_t>(o.due_day_minute);
        // At most 32,766: the list holds MAX_PRODUCTION_ORDERS (32,767) orders, no more (add_order
        // and a split refuse past it, the plant file reads no more).
        c.scratch = static_cast<int16_t>(i);
        copies.push_back(c);
    }
    std::vector<ProductionOrder*> sorted;
    sorted.reserve(copies.size());
    for (ProductionOrder& c : copies)
        sorted.push_back(&c);
    sort_orders_by_due(sorted);

    int result = 0;
    const int families = std::min(marketing->family_count(), MAX_MARKET_FAMILIES);
    if (marketing->link_mode() == LINK_MAKE_TO_ORDER) {
        for (ProductionOrder* c : sorted)
            c->priority = 0;
        for (int f = 0; f < families; ++f) {
            const int products = std::min(marketing->product_count(f), MAX_MARKET_PRODUCTS);
            for (int p = 0; p < products; ++p) {
                int32_t stock = marketing->get_inventory(f, p);
                int length = 0;
                const int32_t* table = marketing->supply_days(f, p, length);
                if (!table)
                    length = 0;
                const int red_time = marketing->red_line_time(f, p);
                const bool short_table = red_time > length;
                if (short_table)
                    ui->message("supply days index overflow in update prioties", "Error", 0);
                const int days = std::min(red_time, length);
                int32_t total = 0;
                for (int d = 0; d < days; ++d)
                    total += table[d];
                int32_t excess = total - stock;
                if (excess <= 0)
                    continue;
                if (short_table)
                    ui->message("supply days index overflow in update prioties", "Error", 0);
                for (int d = 0; d < days; ++d) {
                    const int32_t q = table[d];
                    if (stock >= q) {
                        stock -= q;
                        continue;
                    }
                    for (ProductionOrder* c : sorted) {
                        if (excess <= 0)
                            break;
                        if (c->family_id != f || c->product_index != p || !priority_type(c->order_type))
                            continue;
                        // 1 to 32,767: d runs from 0 to below the red line time, which the port
                        // gives as a 16-bit count.
                        c->priority = red_time - d;
                        excess -= c->quantity;
                        result = 1;
                    }
                }
            }
        }
    } else {
        for (int f = 0; f < families; ++f) {
            const int products = std::min(marketing->product_count(f), MAX_MARKET_PRODUCTS);
            for (int p = 0; p < products; ++p) {
                // Worked in 64 bits: the units due today (a 32-bit slot that takes in the whole
                // backlog), the stock (32 bits) and the orders before this one (up to 32,767 of
                // 32,767 units) pass 32 bits together; the result is at most the red line level
                // (16 bits) plus the units due today, which the 64-bit priority keeps whole.
                int64_t cumulative = 0;
                const int64_t stock = marketing->get_inventory(f, p);
                int length = 0;
                const int32_t* table = marketing->supply_days(f, p, length);
                const int64_t first = (table && length > 0) ? table[0] : 0;
                const int64_t level = marketing->red_line_level(f, p);
                for (ProductionOrder* c : sorted) {
                    if (c->family_id != f || c->product_index != p || !priority_type(c->order_type))
                        continue;
                    const int64_t value = level - (stock - first) - cumulative;
                    cumulative += c->quantity;
                    c->priority = std::max<int64_t>(value, 0);
                }
            }
        }
    }
    for (const ProductionOrder& c : copies)
        prd_orders[static_cast<size_t>(c.scratch)]->priority = c.priority;
    update_reorder_priorities();
    return result;
}

int CProductionWnd::update_reorder_priorities(int)
{
    // The reorders before this one (up to 32,767 of 32,767 units) on top of the free stock pass
    // 32 bits: counted in 64.
    std::vector<int64_t> counter(Products.size(), 0);
    int result = 0;
    for (auto& o : prd_orders) {
        if (o->order_type != ORDER_REORDER)
            continue;
        const uint16_t at = order_product(*o);
        RProduct* p = product(at);
        if (!p)
            continue;
        const int64_t held = static_cast<int64_t>(p->free_stock_at_final_job(*this)) + counter[at];
        if (held < p->red_line_level) {
            // 1 to 65,535: the red line level (16 bits unsigned) less a held figure of 0 or more.
            o->priority = p->red_line_level - held;
            result = 1;
        } else {
            o->priority = 0;
        }
        counter[at] += o->quantity;
    }
    return result;
}

bool CProductionWnd::is_planning_day() const
{
    if (marketing->link_mode() == LINK_FORECAST)
        return true;
    const SimDateTime today = host->now();
    switch (wo_planning_mode) {
    case 0:
        return wo_planning_countdown == wo_planning_parameter;
    case 1:
        return host->weekday(today) == wo_planning_countdown;
    case 2: {
        if (wo_planning_parameter != 0)
            return false;
        // The planning day is the set day, or the working day after it when it falls off work.
        SimDateTime set{today.year, today.month, wo_planning_countdown, 8, 0};
        const int wd = host->weekday(set);
        if (host->shift_mode() != 1 && (wd == 1 || wd == 7))
            set = host->add_work_days(set, 1);
        return set.month == today.month && set.day == today.day;
    }
    default:
        return false;
    }
}

bool CProductionWnd::periodic_planning_due()
{
    switch (wo_planning_mode) {
    case 0:
        wo_planning_countdown = static_cast<int16_t>(wo_planning_countdown - 1);
        if (wo_planning_countdown > 0)
            return false;
        wo_planning_countdown = wo_planning_parameter;
        return true;
    case 1:
        return host->weekday(host->now()) == wo_planning_countdown;
    case 2: {
        const int day = host->now().day;
        if (day < wo_planning_countdown || (day > wo_planning_countdown && wo_planning_parameter == 0))
            return false;
        wo_planning_parameter = 0;
        return true;
    }
    default:
        return true;
    }
}

// Whether j joins the leader's group: the same rule for the sum and for attaching.
bool CProductionWnd::joins_group(const ProductionOrder& lead, const ProductionOrder& j) const
{
    if (j.in_work_order || j.family_id != lead.family_id || j.product_index != lead.product_index ||
        j.item_kind != lead.item_kind)
        return false;
    const bool mergeable = merge_order_types != 0 && (j.order_type == ORDER_STOCK || j.order_type == ORDER_CUSTOMER) &&
                           (lead.order_type == ORDER_STOCK || lead.order_type == ORDER_CUSTOMER);
    if (j.order_type != lead.order_type && !mergeable)
        return false;
    return lead.order_type != ORDER_CONTRACT || j.lead_days == lead.lead_days;
}

int32_t CProductionWnd::group_demand(size_t from, const ProductionOrder& lead) const
{
    int32_t sum = 0;
    for (size_t j = from; j < prd_orders.size(); ++j)
        if (joins_group(lead, *prd_orders[j]))
            sum += prd_orders[j]->quantity;
    return sum;
}

int32_t CProductionWnd::top_up_to_minimum(const ProductionOrder& lead, int32_t sum, int32_t limit)
{
    // Topping a work order up past its limit would only be split again, without end.
    const int32_t target = std::min<int32_t>(min_wo_quantity, limit);
    if (sum >= target)
        return sum;
    const size_t before = prd_orders.size();
    // 1 to 32,767: the target is at most the minimum quantity, a 16-bit field (the loader and the
    // dialog take 0 to 32,767), and the group's sum is above 0 and below it.
    add_order(lead.family_id, lead.product_index, static_cast<int16_t>(target - sum), lead.order_type, lead.item_kind,
              lead.lead_days);
    if (prd_orders.size() > before)
        prd_orders.back()->top_up = 1;
    return target;
}

void CProductionWnd::round_up_to_batch(const ProductionOrder& lead, int32_t sum)
{
    if (lead.order_type == ORDER_CONTRACT || batch_size <= 0 || sum % batch_size == 0)
        return;
    uint16_t f = static_cast<uint16_t>(lead.family_id), p = static_cast<uint16_t>(lead.product_index);
    if (lead.family_id < 0)
        product_pair_of(lead.product_index, f, p);
    RProduct* prod = product(order_product(lead));
    int32_t extra = (f == NONE16 ? 0 : marketing->get_contract_units_ahead(f, p)) -
                    (prod ? prod->on_customer_orders : 0);
    const int32_t room = batch_size - sum % batch_size;
    if (room < extra)
        extra = room;
    if (extra <= 0)
        return;
    const size_t before = prd_orders.size();
    // 1 to 32,767: never more than the room left in one batch, a 16-bit field.
    add_order(lead.family_id, lead.product_index, static_cast<int16_t>(extra), lead.order_type, lead.item_kind,
              lead.lead_days);
    if (prd_orders.size() > before) {
        if (lead.order_type != ORDER_CUSTOMER && prod && lead.item_kind == KIND_PRODUCT)
            prod->on_customer_orders += extra;
        prd_orders.back()->top_up = 2;
    }
}

int32_t CProductionWnd::take_group_orders(size_t from, const ProductionOrder& lead, int32_t limit,
                                          std::vector<ProductionOrder*>& members)
{
    int32_t quantity = 0;
    for (size_t j = from; j < prd_orders.size(); ++j) {
        ProductionOrder& o = *prd_orders[j];
        if (!joins_group(lead, o))
            continue;
        if (quantity + o.quantity > limit) {
            // A full list has no place for the split's rest: the order waits for a later work order.
            if (prd_orders.size() >= static_cast<size_t>(MAX_PRODUCTION_ORDERS))
                break;
            auto rest = std::make_unique<ProductionOrder>(o);
            rest->quantity = static_cast<int16_t>(quantity + o.quantity - limit);
            o.quantity = static_cast<int16_t>(o.quantity - rest->quantity);
            prd_orders.push_back(std::move(rest));
        }
        members.push_back(&o);
        quantity += o.quantity;
        if (quantity >= limit)
            break;
    }
    return quantity;
}

void CProductionWnd::plan_group(size_t i, int mode, std::vector<ProductionOrder>& held_back)
{
    const ProductionOrder lead = *prd_orders[i];
    int32_t sum = group_demand(i, lead);
    if (sum < min_wo_demand && mode != 1)
        return;
    // The most one work order takes: the batch, and what the route's requests, stocks and
    // transport jobs hold for every input; the rest of the orders becomes further work orders.
    const uint16_t item = lead.item_kind == KIND_PRODUCT ? order_product(lead) : static_cast<uint16_t>(lead.product_index);
    const int32_t route_limit = largest_work_order(lead.item_kind, item);
    int32_t limit = route_limit;
    if (batch_size > 0)
        limit = std::min<int32_t>(limit, batch_size);
    if (limit < 1)
        return;   // the loaders refuse a route where one unit's need is past the plant's figures
    sum = top_up_to_minimum(lead, sum, limit);
    round_up_to_batch(lead, sum);
    std::vector<ProductionOrder*> members;
    const int32_t quantity = take_group_orders(i, lead, limit, members);
    if (quantity >= route_limit && (batch_size <= 0 || route_limit < batch_size))
        held_back.push_back(lead);
    release_orders(members);
}

void CProductionWnd::plan_work_orders(int mode)
{
    plan_changed();
    // The 09:00 replan is a periodic pass whose timing was only read.
    const bool timed = mode == 3;
    if (timed)
        mode = 0;
    if (mode == 0 && !timed && marketing->link_mode() != LINK_FORECAST && !periodic_planning_due()) {
        update_priorities();
        return;
    }
    const int16_t kept_merge = merge_order_types;
    if (batch_size > 0)
        merge_order_types = 1;

    // Groups whose work order this pass stopped at what its route holds: the rest of their orders
    // waits for the next pass, so a route of large needs does not turn a large order into a
    // work order per few units at once.
    std::vector<ProductionOrder> held_back;
    for (size_t i = 0, next = 0; i < prd_orders.size(); i = next) {
        next = i + 1;
        ProductionOrder* leader = prd_orders[i].get();
        if (leader->in_work_order || (mode == 2 && leader->order_type != ORDER_CONTRACT))
            continue;
        if (work_orders_full())
            break;
        if (std::any_of(held_back.begin(), held_back.end(),
                        [&](const ProductionOrder& h) { return joins_group(h, *leader); }))
            continue;
        plan_group(i, mode, held_back);
        // A work order served wholly from stock takes its orders out of the list: the order that
        // slid into the leader's place is the next one to visit.
        if (i >= prd_orders.size() || prd_orders[i].get() != leader)
            next = i;
    }
    if (batch_size > 0)
        merge_order_types = kept_merge;
    if (mode != 2) {
        update_priorities();
        for (auto& wo : Work_Orders)
            wo->update_priority();
    }
    if (release_policy == RELEASE_MRP)
        do_MRP();
}
