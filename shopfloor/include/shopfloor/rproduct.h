// A product as production sees it: final job, stock policy, counters and lead-time statistics.
#pragma once
#include "shopfloor/byte_stream.h"
#include "shopfloor/stats.h"
#include <array>
#include <cstdint>

class Plant;
struct SimHost;

class RProduct {
public:
    void on_new_month();
    // Within FINISHED_UNITS_MAX: a stock nothing ships passes 16 and 32 bits.
    int64_t free_stock_at_final_job(const Plant& plant) const;
    // Without a host, every field of the newest files; with one, those its state file carries.
    void save_state(ByteWriter& w, const SimHost* versions = nullptr) const;
    // Fields added by later versions are read only from files that carry them.
    bool load_state(ByteReader& r, const SimHost* versions = nullptr);

    int16_t priority = 0;
    uint16_t extra_item = 0;       // item 10: introduced during the run
    uint16_t position = 0;
    char code[3] = {0, 0, 0};
    uint16_t final_job = 0;
    int16_t stock_policy = 0;      // 0 made to order, 1 stocked common part
    uint16_t release_hours = 8;
    uint16_t passes_constraint = 0;   // 1 when the route passes the constraint machine
    uint16_t on_stock = 0;
    uint16_t buy = 0;
    uint16_t mrp_lead_time = 0;
    // The forecast's units spread over up to 24 slots (weeks, fortnights or months): a slot holds
    // at most the six months' plan, 27,802,799,500 units (the plan's bounds, PLAN_UNITS_MAX):
    // 64 bits, in files from BG_1043 on; 32 from BG_1042, 16 before it.
    std::array<int64_t, 24> forecast_slots{};
    // The units of its work orders started and not yet delivered: at most 999 work orders (all
    // the plant file keeps) of 32,767 units, 32,734,233: 32 bits, in files from BG_1040 on.
    int32_t in_process = 0;
    // The units of the product's open production orders and, of them, the customers'. Marketing
    // orders its whole backlog (at most 32,767 open orders of 32,767 units, 1,073,676,289)
    // on top of its levels: 32 bits, in files from BG_1040 on.
    int32_t on_order = 0;
    int32_t on_customer_orders = 0;
    int32_t departures = 0;        // only ever falls: widened, saturated in files
    uint16_t order_up_to = 0;
    uint16_t reorder_point = 0;
    uint16_t red_line_level = 0;   // item 5
    uint16_t lead_days = 0;
    AverageAccumulator acc[4];
    uint16_t means[4] = {0, 0, 0, 0};
    uint32_t lead_time_mean = 2147483647u;
    uint32_t lead_time_std = 2147483647u;
    MoveStdDev lead_times;
};
