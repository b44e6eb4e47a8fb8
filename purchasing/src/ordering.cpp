// Vendor orders: placing one with its drawn lead time, the arrivals with
// their payments, the order-level and MRP policies and the MRP plan.
#include "purchasing/purchasing_wnd.h"
#include "foundation/msgbox.h"
#include <algorithm>
#include <cmath>
#include <string>

// On refusal the method returns false, and both ordering policies stop their pass at that point.
bool CPurchasingWnd::place_vendor_order(int family, int m, int quantity)
{
    // The table keeps one slot free, as it always has: 149 open orders at most.
    if (static_cast<int>(orders.size()) + 1 >= MAX_RM_ORDERS) {
        // The order is refused and the run goes on: no fatal caption.
        ui_->box("Index Overflow MAX_RM_ORDERS", "Error");
        return false;
    }
    RawMaterial& r = material(family, m);
    VendorOrder o;
    o.family = static_cast<int16_t>(family);
    o.material = static_cast<int16_t>(m);
    o.quantity = static_cast<int16_t>(quantity);
    // The order keeps its own supplier, so changing a default later does not change who delivers
    // it or the price it is paid at.
    o.supplier = r.default_supplier;
    o.order_date = host_->today();
    // There are two dates: the quoted due date from the quoted lead, and the actual arrival from a
    // fresh draw scaled by lead_base.
    o.quoted_due = add_work_days(host_->today(), r.quoted_lead);
    o.reserved = 0;
    const int draw = static_cast<int>(host_->draw_table("SUPPLIER_PLT"));
    // At most MAX_LEAD_WORK_DAYS (MAX_SUPPLIER_LEAD, the samples' domain): the loader and a
    // session's reader refuse a lead base the table's largest value would carry further.
    const int lead = static_cast<int>(drawn_lead(draw, r.lead_base));
    o.arrival = add_work_days(host_->today(), lead);
    // on_order grows here and shrinks when receive_vendor_orders takes in the quantity.
    on_order[static_cast<size_t>(family)][static_cast<size_t>(m)] += quantity;
    orders.push_back(o);

    Supplier& sup = suppliers[static_cast<size_t>(r.default_supplier)];
    // The samples keep the most recent MAX_LEAD_SAMPLES leads. Once the array is full, the oldest
    // sample shifts out of the front.
    if (sup.sample_count < MAX_LEAD_SAMPLES) {
        sup.lead_samples[static_cast<size_t>(sup.sample_count++)] = lead;
    } else {
        std::move(sup.lead_samples.begin() + 1, sup.lead_samples.end(), sup.lead_samples.begin());
        sup.lead_samples.back() = lead;
    }
    return true;
}

// Finds the supplier's price line. A supplier place out of range, or a material the supplier does
// not list, ends the run through fatal_error.
int16_t CPurchasingWnd::get_supplier_price(int supplier, int family, int m)
{
    if (supplier >= 0 && supplier < supplier_count) {
        const Supplier& s = suppliers[static_cast<size_t>(supplier)];
        for (int k = 0; k < s.price_count; ++k)
            if (s.prices[static_cast<size_t>(k)].family == family && s.prices[static_cast<size_t>(k)].material == m)
                return s.prices[static_cast<size_t>(k)].price;
    }
    fatal_error("invalid supplier price");
}

// Exact in 64 bits: each product's count of the material is at most 65,535 a unit (the plant
// refuses more), its finished units 32-bit, and the products few.
int64_t CPurchasingWnd::held_units(int family, int m)
{
    const RawMaterial& r = material(family, m);
    int64_t held = int64_t{r.stock} + r.in_process;
    // Adds the material held in finished goods: each product's count per unit times its inventory
    // from marketing. Products that use none are skipped.
    each_product_using(family, m, [&](int pf, int p, int32_t per) {
        if (per != 0)
            held += int64_t{per} * marketing->get_inventory(pf, p);
    });
    return held;
}

// The default is changed only for this order, and all materials are reapplied, so the order's
// quoted and drawn leads come from the chosen supplier. The second reapply restores every
// material's leads and prices from its own default.
bool CPurchasingWnd::place_vendor_order_through(int supplier, int family, int m, int quantity)
{
    RawMaterial& r = material(family, m);
    const int16_t own = r.default_supplier;
    r.default_supplier = static_cast<int16_t>(supplier);
    reapply_default_suppliers();
    const bool placed = place_vendor_order(family, m, quantity);
    r.default_supplier = own;
    reapply_default_suppliers();
    return placed;
}

int CPurchasingWnd::supplier_by_number(long number) const
{
    // This is a linear search by the number counted from 1. It returns supplier_count when no
    // supplier matches, so callers must test for that.
    int s = 0;
    while (s < supplier_count && suppliers[static_cast<size_t>(s)].number != number)
        ++s;
    return s;
}

void CPurchasingWnd::update_average_cost(int family, int m, int quantity, int unit_price, int supplier)
{
    if (quantity <= 0)
        return;
    RawMaterial& r = material(family, m);
    // Stock may have run below zero; what is not there carries no cost.
    const double held = static_cast<double>(std::max<int64_t>(held_units(family, m), 0));
    const double ship = suppliers[static_cast<size_t>(supplier)].shipping_cost;
    const double q = quantity;
    // The formula is a weighted mean: (q*price + shipping + held*old average) / (held + q).
    // Example: 100 held at 2.0, and 50 arriving at 3 with shipping 10, give (150 + 10 + 200) / 150
    // = 2.4.
    r.average_cost = static_cast<float>((q * (ship / q + unit_price) + held * r.average_cost) / (held + q));
}

// Payments of arrivals: at once with cash payments when the supplier terms
// are under a day, else deferred by them.
void CPurchasingWnd::pay(int64_t amount)
{
    if (finance == nullptr)
        return;
    // Terms under one day are paid at once and counted in cash payments; longer terms are posted
    // as deferred.
    if (finance->payable_terms() < 1) {
        finance->post_cash(-amount, PostingKind::Immediate);
        finance->add_cash_payments(amount);
    } else {
        finance->post_cash(-amount, PostingKind::Deferred);
    }
}

void CPurchasingWnd::receive_vendor_orders()
{
    // Today's arrival counts are cleared first. A negative slot means no daily figure is kept.
    const int slot = day_slot();
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i)
            if (slot >= 0)
                material(f, i).daily_arrived[static_cast<size_t>(slot)] = 0;
    for (size_t k = 0; k < orders.size();) {
        // A copy is taken because the entry is erased at the end of the iteration.
        const VendorOrder o = orders[k];
        // Orders due today or earlier are received and later ones are kept. k only moves on when
        // an order is kept, because erase shifts the next order into place k.
        if (compare_dates(o.arrival, host_->today()) == DateOrder::Later) {
            ++k;
            continue;
        }
        const int ship = suppliers[static_cast<size_t>(o.supplier)].shipping_cost;
        int32_t& oo = on_order[static_cast<size_t>(o.family)][static_cast<size_t>(o.material)];
        // The floor at 0 keeps on_order from going negative.
        oo = std::max(0, oo - o.quantity);
        const int price = get_supplier_price(o.supplier, o.family, o.material);
        update_average_cost(o.family, o.material, o.quantity, price, o.supplier);
        add_stock(o.family, o.material, o.quantity, 0);
        // The payment is the price for each unit plus the shipping cost. For example, price 3,
        // quantity 50 and shipping 10 pay 3.2 * 50 = 160.
        const double per_unit = price + static_cast<double>(ship) / o.quantity;
        pay(static_cast<int64_t>(per_unit * o.quantity));
        shipping_total += ship;
        shipping_this_year += ship;
        shipping_this_month += ship;
        if (slot >= 0) {
            material(o.family, o.material).daily_arrived[static_cast<size_t>(slot)] += o.quantity;
        }
        redraw(REDRAW_STOCK, o.family, o.material);
        redraw(REDRAW_ON_ORDER, o.family, o.material);
        orders.erase(orders.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

void CPurchasingWnd::order_by_policy()
{
    if (policy == POLICY_MRP)
        mrp_ordering();
    else
        order_level_ordering();
}

void CPurchasingWnd::order_level_ordering()
{
    const int slot = day_slot();
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i)
            if (slot >= 0)
                material(f, i).daily_ordered[static_cast<size_t>(slot)] = 0;
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i) {
            RawMaterial& r = material(f, i);
            // The check counts stock together with what is already on order. Example: max 500,
            // order level 100, stock 60 and 20 on order give have = 80, so 420 is ordered.
            const int32_t have = r.stock + on_order[static_cast<size_t>(f)][static_cast<size_t>(i)];
            if (have > r.order_level)
                continue;
            const int32_t q = std::min<int32_t>(r.max_level - have, 32767);
            if (q <= 0)
                continue;
            // When the order table is full, ordering stops for every material left in this pass.
            if (!place_vendor_order(f, i, q))
                return;
            if (slot >= 0)
                r.daily_ordered[static_cast<size_t>(slot)] = q;
            redraw(REDRAW_ON_ORDER, f, i);
        }
}

void CPurchasingWnd::mrp_ordering()
{
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i) {
            const RawMaterial& r = material(f, i);
            const auto fi = static_cast<size_t>(f), mi = static_cast<size_t>(i);
            // The horizon is the quoted lead, extended by days_before_qlt when according_to_qlt is
            // 0.
            const int horizon = r.quoted_lead + (according_to_qlt == 0 ? days_before_qlt : 0);
            // Worked in 64 bits: the requirement sums the plan's entries and may pass any one
            // order's size many times over.
            const int64_t projected = static_cast<int64_t>(r.stock) + on_order[fi][mi] -
                                      get_requirement(f, i, horizon) + issued_since_plan[fi][mi];
            int64_t q = projected < safety_stock[fi][mi] ? safety_stock[fi][mi] - projected : 0;
            if (q <= 0)
                continue;
            // One vendor order holds at most 32,767: what is still short is on order tomorrow,
            // when the projection counts this order and finds the rest missing.
            q = std::min<int64_t>(std::max<int64_t>(q, minimum_to_order), 32767);
            if (!place_vendor_order(f, i, static_cast<int>(q)))
                return;
            redraw(REDRAW_ON_ORDER, f, i);
        }
}

int64_t CPurchasingWnd::get_requirement(int family, int m, int days)
{
    // Sums every entry for this material whose need date falls no later than today plus days.
    const SimDateTime limit = add_work_days(host_->today(), days);
    // Whole in 64 bits: each entry is 16-bit, and no list a run holds has 2^48 of them.
    int64_t sum = 0;
    for (const MrpPlanEntry& e : plan)
        if (e.family == family && e.material == m && compare_dates(e.need_date, limit) != DateOrder::Later)
            sum += e.quantity;
    return sum;
}

void CPurchasingWnd::build_mrp_plan()
{
    if (policy != POLICY_MRP)
        return;
    plan.clear();
    std::vector<MaterialRequirement> work;
    if (requirements_source)
        requirements_source(work);
    else if (production != nullptr)
        production->get_material_requirements(work);
    // Minutes in a work day: 8 hours gives 480.
    const int32_t per_day = host_->work_hours_per_day() * 60;
    SimDateTime base = host_->today();
    // Plan dates are counted from today at 08:00.
    base.hour = 8;
    base.minute = 0;
    for (const MaterialRequirement& q : work) {
        if (q.family < 0 || q.family >= family_count_ || q.material < 0 ||
            q.material >= families[static_cast<size_t>(q.family)].count)
            continue;   // Production names only Purchasing's materials
        const int64_t dt = static_cast<int64_t>(q.due_minute) - host_->tick_count();
        int need = 0, order = 0;
        // need is whole work days until the due minute, and order is need less the lead. Example:
        // due in 2000 minutes at 480 a day gives need 4, and a lead of 3 gives order 1. A due
        // minute already past leaves both at 0, so they fall on today.
        if (dt >= 1 && per_day > 0) {
            need = static_cast<int>(std::min<int64_t>(dt / per_day, 32767));
            const RawMaterial& r = material(q.family, q.material);
            const int lead = r.quoted_lead + (according_to_qlt == 0 ? days_before_qlt : 0);
            order = std::max(0, need - lead);
        }
        MrpPlanEntry e;
        e.family = static_cast<int16_t>(q.family);
        e.material = static_cast<int16_t>(q.material);
        e.quantity = q.quantity;
        e.order_date = add_work_days(base, order);
        e.need_date = add_work_days(base, need);
        plan.push_back(e);
    }
    // The issued-units count starts again with each new plan.
    for (auto& row : issued_since_plan)
        row.fill(0);
}

bool CPurchasingWnd::replan_due() const
{
    const SimDateTime now = host_->today();
    auto worked = [&](int day) {
        SimDateTime d = now;
        d.day = static_cast<int16_t>(day);
        return host_->is_work_day(weekday_of(d));
    };
    // A plan is due on the first of the month. It is also due on day 2 if day 1 is not a work day,
    // and on day 3 if day 2 is not a work day.
    return now.day == 1 || (now.day == 2 && !worked(1)) || (now.day == 3 && !worked(2));
}

void CPurchasingWnd::set_policy(int16_t new_policy, int16_t qlt, int16_t days, int16_t minimum)
{
    const int16_t old_policy = policy;
    const bool changed = new_policy != old_policy || days != days_before_qlt || minimum != minimum_to_order ||
                         qlt != according_to_qlt;
    // Switching into MRP clears every material's safety stock and red line level; staying in MRP
    // or leaving it does not.
    if (new_policy == POLICY_MRP && old_policy != POLICY_MRP)
        for (int f = 0; f < family_count_; ++f)
            for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i) {
                safety_stock[static_cast<size_t>(f)][static_cast<size_t>(i)] = 0;
                material(f, i).red_line_level = 0;
            }
    policy = new_policy;
    days_before_qlt = days;
    minimum_to_order = minimum;
    according_to_qlt = qlt;
    // A log entry is written only when some setting actually changed.
    if (changed)
        log("PrcPolicy", "", std::to_string(old_policy),
            std::to_string(new_policy) + "," + std::to_string(qlt) + "," + std::to_string(days) + "," +
                std::to_string(minimum));
}

bool CPurchasingWnd::choose_default_supplier(int family, int m, int supplier)
{
    RawMaterial& r = material(family, m);
    // Returns false when nothing changes. Leads and prices are not reapplied here.
    if (r.default_supplier == supplier)
        return false;
    log("Supplier", material_code(family, m), std::to_string(r.default_supplier), std::to_string(supplier));
    r.default_supplier = static_cast<int16_t>(supplier);
    return true;
}

void CPurchasingWnd::apply_purchasing_policy()
{
    if (policy == POLICY_MRP) {
        // MRP hides the order levels and replans only on the days that replan_due allows.
        levels_shown = 0;
        if (replan_due()) {
            build_mrp_plan();
            mrp_ordering();
        }
    } else {
        levels_shown = 1;
    }
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i) {
            redraw(REDRAW_STOCK, f, i);
            redraw(REDRAW_ON_ORDER, f, i);
            redraw(REDRAW_MRP_RED_LINE, f, i);
        }
}
