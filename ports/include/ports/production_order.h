// A request to make a quantity of one product by a due minute; the record the state file stores.
#pragma once
#include "foundation/simdate.h"
#include <algorithm>
#include <cstdint>

class RWork_Order;

// What an order or a route element makes: a raw material, a job's part, a finished product.
enum ItemKind : int16_t { KIND_RAW = 0, KIND_JOB = 1, KIND_PRODUCT = 2 };

// Who made the order and why: Marketing's stock replenishment (also the
// make-to-order units beyond the customers') and customer units, and
// Production's own manual, forecast, reorder-point and contract orders.
enum ProductionOrderType : int16_t {
    ORDER_STOCK = 0,
    ORDER_CUSTOMER = 1,
    ORDER_MANUAL = 3,
    ORDER_FORECAST = 4,
    ORDER_REORDER = 5,
    ORDER_CONTRACT = 6,
};

struct ProductionOrder {
    SimDateTime order_date{};
    uint32_t due_minute = 0;
    int16_t family_id = 0;
    int16_t product_index = 0;
    int16_t quantity = 0;
    int16_t scratch = 0;   // zero at creation so saved bytes do not depend on memory
    int16_t order_type = 0;
    int16_t in_work_order = 0;
    RWork_Order* work_order = nullptr;
    int16_t item_kind = 2;
    // A ranking key, highest first: a stock order's shortfall against its red line level, which
    // takes in the backlog due today (a 32-bit slot) and the market's stock (a 32-bit count), so
    // 64 bits hold any difference of them; a reorder's, at most a red line level (65,535); a
    // drum's days past the red line.
    int64_t priority = 0;
    int16_t top_up = 0;
    // Working days from the order date to its due date: a product's lead days (0 to 65,535), a
    // quality lead time (16 bits), or MRP's days to a common part's need, counted in the shift's
    // working day: a need up to 65,535 days of 24 hours ahead, counted in days of 8, is 196,605.
    int32_t lead_days = 0;
    // Not saved: the calendar minute of the order's last working day before its due date, and
    // the shift mode it was counted under (-1: not counted yet). Production ranks its orders by it
    // every day; the date and the lead never change once the order is made.
    int32_t due_day_minute = 0;
    int16_t due_day_mode = -1;
};

// Bytes of one order in the newest files (older files hold 8 fewer: a 16-bit priority and lead).
inline constexpr int PRODUCTION_ORDER_FILE_SIZE = 46;

// A need of any size goes on Production's list as orders of at most 32,767 units (an order's 16
// bits), none of them cut: add_one(units) puts one on. A full list (list_full()) refuses the
// order it is given, with its message, and would refuse every other: the walk stops at that one
// refusal, so a need of billions costs the orders the list takes, not a try for every 32,767
// units of it. What was not put on order stays short, and the next ordering asks for it again.
template <class ListFull, class AddOne>
void split_into_orders(int64_t units, ListFull&& list_full, AddOne&& add_one)
{
    for (; units > 0; units -= INT16_MAX) {
        const bool full = list_full();
        add_one(static_cast<int16_t>(std::min<int64_t>(units, INT16_MAX)));
        if (full)
            return;
    }
}
