// Production's orders: taken from the other departments, trimmed, and released as work orders.
#include "production/production_wnd.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

void CProductionWnd::add_orders_of(int16_t family_id, int16_t product_index, int64_t units, int16_t order_type,
                                  int16_t item_kind, int32_t lead_days)
{
    split_into_orders(units, [this] { return production_orders_full(); },
                      [&](int16_t part) { add_order(family_id, product_index, part, order_type, item_kind, lead_days); });
}

void CProductionWnd::add_order(int16_t family_id, int16_t product_index, int16_t quantity, int16_t order_type,
                               int16_t item_kind, int32_t lead_days, int32_t, int32_t)
{
    plan_changed();
    if (quantity <= 0)
        return;
    // A full list takes no further order: what it would have put on order stays short, so the
    // next day's ordering asks for it again; the day says so once.
    if (production_orders_full()) {
        const SimDateTime today = host->now();
        if (!(today.year == production_orders_full_day.year && today.month == production_orders_full_day.month &&
              today.day == production_orders_full_day.day)) {
            production_orders_full_day = today;
            ui->message("Index Overflow MAX_PRODUCTION_ORDERS", "Error", 0);
        }
        return;
    }
    const uint16_t pos = family_id >= 0 ? find_product(family_id, product_index) : static_cast<uint16_t>(product_index);
    RProduct* p = product(pos);
    if (item_kind == KIND_PRODUCT && p && p->lead_days != 0 && order_type != ORDER_CONTRACT && marketing->link_mode() != LINK_MAKE_TO_ORDER)
        lead_days = p->lead_days;
    auto o = std::make_unique<ProductionOrder>();
    o->order_date = host->now();
    o->family_id = family_id;
    o->product_index = product_index;
    o->quantity = quantity;
    o->order_type = order_type;
    o->item_kind = item_kind;
    o->lead_days = lead_days;
    static constexpr int hours[3] = {8, 24, 16};
    const int mode = host->shift_mode();
    // Up to 196,605 days of 24 hours (283,111,200 minutes): worked in 64 bits, the due minute
    // stays within 32 (the calendar's last minute is far below 2^32 less that).
    o->due_minute = static_cast<uint32_t>(static_cast<int64_t>(host->tick()) +
                                          int64_t{lead_days} * hours[(mode >= 0 && mode <= 2) ? mode : 0] * 60);
    if (item_kind == KIND_PRODUCT && p) {
        p->on_order += quantity;
        if (order_type == ORDER_CUSTOMER)
            p->on_customer_orders += quantity;
        if (order_type != ORDER_CONTRACT && p->stock_policy == 0) {
            uint16_t f = NONE16, q = NONE16;
            marketing->find_product_by_code(p->code, f, q);
            if (f != NONE16)
                marketing->draw_on_order_units(f, q);
        }
    }
    prd_orders.push_back(std::move(o));
}

int16_t CProductionWnd::take_from_open_orders(uint16_t position, int16_t quantity)
{
    int remaining = quantity;
    int taken = 0;
    RProduct* p = product(position);
    for (size_t i = 0; i < prd_orders.size();) {
        ProductionOrder& o = *prd_orders[i];
        const uint16_t at = o.family_id >= 0 ? find_product(o.family_id, o.product_index) : static_cast<uint16_t>(o.product_index);
        if (at != position || o.in_work_order) {
            ++i;
            continue;
        }
        const bool customer = o.order_type == ORDER_CUSTOMER || o.top_up == 2;
        if (remaining < o.quantity) {
            o.quantity = static_cast<int16_t>(o.quantity - remaining);
            if (customer && p)
                p->on_customer_orders -= remaining;
            return static_cast<int16_t>(taken + remaining);
        }
        taken += o.quantity;
        remaining -= o.quantity;
        if (customer && p)
            p->on_customer_orders -= o.quantity;
        remove_order(static_cast<int>(i));
    }
    return static_cast<int16_t>(taken);
}

void CProductionWnd::reduce_production_orders(int16_t family_id, int16_t product_index, int16_t quantity)
{
    plan_changed();
    const uint16_t pos = find_product(family_id, product_index);
    const int16_t taken = take_from_open_orders(pos, quantity);
    RProduct* p = product(pos);
    if (taken > 0 && p)
        p->on_order -= taken;
    marketing->draw_on_order_units(family_id, product_index);
}

void CProductionWnd::remove_order(int index)
{
    plan_changed();
    if (index < 0 || static_cast<size_t>(index) >= prd_orders.size())
        return;
    prd_orders.erase(prd_orders.begin() + index);
}

int32_t CProductionWnd::get_on_order_units(int16_t family_id, int16_t product_index) const
{
    const RProduct* p = product(find_product(family_id, product_index));
    return p ? p->on_order : 0;
}

bool CProductionWnd::work_orders_full()
{
    // The work orders' numbers run 1 to MAX_WO_NUMBER and the plant file keeps no more: with
    // the table full a further work order is not made, its orders stay free for a later
    // planning, and the day says so once.
    if (Work_Orders.size() < static_cast<size_t>(MAX_WO_NUMBER))
        return false;
    const SimDateTime today = host->now();
    if (!(today.year == work_orders_full_day.year && today.month == work_orders_full_day.month &&
          today.day == work_orders_full_day.day)) {
        work_orders_full_day = today;
        ui->message("Index Overflow MAX_WO_NUMBER", "Error", 0);
    }
    return true;
}

RWork_Order* CProductionWnd::release_orders(const std::vector<ProductionOrder*>& orders)
{
    plan_changed();
    if (orders.empty())
        return nullptr;
    if (work_orders_full())
        return nullptr;
    auto owned = std::make_unique<RWork_Order>(*this);
    RWork_Order* wo = owned.get();
    for (ProductionOrder* o : orders) {
        wo->add_request(*o);
        o->in_work_order = 1;
        o->work_order = wo;
    }
    Work_Orders.push_back(std::move(owned));
    const uint16_t rest = wo->Add_Into_System(wo->item_kind, wo->item, static_cast<uint16_t>(wo->quantity), 0, 0);
    if (rest == 0 && orders.front()->order_type == ORDER_MANUAL) {
        // Wholly from stock: the units go back to free stock and the work order ends here.
        if (RJob* f = job(wo->final_job())) {
            for (size_t i = f->outputs.size(); i-- > 0;) {
                Finished_Output o = f->outputs[i];
                if (o.wo != wo)
                    continue;
                f->add_material_to_output(wo, o.x, o.y, -o.quantity);
                f->add_material_to_output(nullptr, 0, 0, o.quantity);
            }
        }
        remove_work_order(wo);
        return nullptr;
    }
    return wo;
}
