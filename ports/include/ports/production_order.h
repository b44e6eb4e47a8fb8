// A request to make a quantity of one product by a due minute; the record the state file stores.
#pragma once
#include "foundation/simdate.h"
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
    int16_t priority = 0;
    int16_t top_up = 0;
    int16_t lead_days = 0;
};

inline constexpr int PRODUCTION_ORDER_FILE_SIZE = 38;
