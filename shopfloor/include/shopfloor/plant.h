// The plant: the Production department's lists and settings that the shop floor works over.
#pragma once
#include "ports/departments.h"
#include "ports/plant_host.h"
#include "ports/production_order.h"
#include "shopfloor/rjob.h"
#include "shopfloor/rmachine.h"
#include "shopfloor/rproduct.h"
#include "shopfloor/rwork_order.h"
#include "shopfloor/shopfloor_types.h"
#include "shopfloor/stats.h"
#include "shopfloor/transport.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Work orders are numbered 1 to this, then from 1 again.
inline constexpr int MAX_WO_NUMBER = 999;
// The most units a request, an input stock, an output or a transport job of the plant holds
// (their 16-bit fields, the stocks signed).
inline constexpr int PLANT_QUANTITY_MAX = 32767;
// The production orders the plant file keeps (a 16-bit count; a work order names its orders,
// and planning sorts them, by a 16-bit place in the list).
inline constexpr int MAX_PRODUCTION_ORDERS = 32767;

class Plant {
public:
    Plant(SimHost& host, ProductionUi& ui, MarketingDept& marketing, PurchasingDept& purchasing,
          FinanceDept& finance);
    virtual ~Plant();
    Plant(const Plant&) = delete;
    Plant& operator=(const Plant&) = delete;

    // Lookups (the department's small queries).
    uint16_t find_product(int16_t family_id, int16_t product_index) const;
    int find_raw_material(const char* code) const;
    static int route_column_x(int letter) { return (letter - 'a') * 55 + 25; }
    static int route_row_y(int level) { return (7 - level) * 55; }
    RJob* job(int index) const;
    RProduct* product(int index) const;

    // The one way a work order leaves the shop: nothing keeps a reference to it afterwards.
    void destroy_work_order(RWork_Order* wo);
    // Taken out with its counters (cancelled by the department).
    void remove_work_order(RWork_Order* wo);
    // Units of the work order its product has not received yet: all of them before release;
    // then, made for stock, what its final job has still to finish, else what the delivery moves
    // have still to bring (waiting or on the way).
    int32_t units_not_received(const RWork_Order* wo) const;
    // Finished at a place where the caller still walks lists: destroyed at the end of the step.
    void doom(RWork_Order* wo);
    void reap()
    {
        if (!doomed.empty())
            reap_doomed();
    }
    // Empty string when nothing refers to the work order, else what still does.
    std::string references_to(const RWork_Order* wo) const;
    int work_order_position(const RWork_Order* wo) const;
    int order_position(const ProductionOrder* o) const;

    void on_schedule_end(int machine);
    uint32_t tick() const { return host->tick(); }
    int rng() { return host->rng(); }
    bool shown() const { return ui->shown(); }

    SimHost* host;
    ProductionUi* ui;
    MarketingDept* marketing;
    PurchasingDept* purchasing;
    FinanceDept* finance;

    std::vector<std::unique_ptr<RMachine>> Machines;
    std::vector<std::unique_ptr<RProduct>> Products;
    std::vector<std::unique_ptr<RJob>> Jobs;            // a slot may be empty
    std::vector<std::unique_ptr<RWork_Order>> Work_Orders;
    std::vector<MaterialCode> Raw_Ms;
    std::vector<std::unique_ptr<RProduct>> New_Products;
    std::vector<std::unique_ptr<RJob>> New_Jobs;
    std::vector<std::unique_ptr<ProductionOrder>> prd_orders;
    std::unique_ptr<RTransport_Manager> transport;

    int16_t release_policy = 0;
    int16_t display_frequency = 0;
    int16_t mrp_option = 0;
    int16_t route_option = 1;
    int16_t halt_flag = 0;
    int16_t routing_option = 0;
    int16_t red_level_policy = 0;
    int16_t product_priority_on = 0;
    uint16_t selection[3] = {NONE16, NONE16, 0};
    int16_t spare = 0;
    int16_t wo_planning_mode = 0;
    int16_t spare_setting = 0;
    int16_t forecast_horizon_days = 0;
    int16_t forecast_range_months = 0;
    int16_t week_of_month = 0;
    SimDateTime plan_date_1{}, plan_date_2{};
    int16_t wo_planning_parameter = 0;
    int16_t wo_planning_countdown = 0;
    int16_t min_wo_demand = 0;
    int16_t min_wo_quantity = 0;
    int16_t mrp_setting = 0;
    int16_t constraint_machine = 0;
    int16_t shipping_buffer_hours = 0;
    int16_t constraint_buffer_hours = 0;
    int16_t assembly_buffer_hours = 0;
    int16_t red_line_hours = 0;
    float contract_factor = 1.0f;
    int16_t mrp_lead_time_minutes = 0;
    float utilization_factor = 0.75f;
    AverageAccumulator utilization_average;   // float sums: machines add 0.0..1.0
    int16_t batch_size = 0;
    int16_t merge_order_types = 0;
    int32_t all_products_routing = 0;
    int32_t show_load = 0;
    SimDateTime extra_shift_start{}, extra_shift_end{};
    int16_t extra_shift_days = 0;

    // Not saved: set by tests and, later, by the department's dialogs.
    int16_t wo_priority_option = 0;
    int16_t transport_policy = 0;   // 0 Partial, 1 Complete WO
    // The next work order's number: 1 to MAX_WO_NUMBER, then 1 again.
    uint16_t wo_counter = 1;

    // The minute's scans (the transport's offers, a machine's FIFO dispatch) mostly find nothing
    // to do, and one that found nothing finds nothing again until something it reads changes. So
    // every change of what they read moves a generation: the transport's here (its jobs, the
    // outputs they load from, its units), each machine's its own (queue, input stock, units), and
    // this plan generation for the department's own steps (a day, an hour, an order, a policy, a
    // load), which every scan watches. A scan is skipped only while its generations stand where
    // they stood after one that found nothing.
    uint32_t transport_generation = 0;
    uint32_t plan_generation = 0;
    // Anything of the transport's may have changed (its list rebuilt, releases or picks set
    // across it): every job is looked at again.
    void transport_changed()
    {
        ++transport_generation;
        ++transport_rebuilt;
    }
    // The transport's own moves (a job added, loaded, delivered or gone), which it follows itself.
    void transport_moved() { ++transport_generation; }
    // What job `job_number` holds at its output of (wo, x, y) moved by q: when it grew, the
    // transport jobs that load there look again.
    void output_moved(int job_number, const RWork_Order* wo, int16_t x, int16_t y, int64_t q);
    uint32_t transport_rebuilt = 0;
    void plan_changed() { ++plan_generation; }
    // Not saved: every scan runs every minute (a run with it and one without must leave the
    // same plant, which is how the skip is checked).
    bool rescan_every_minute = false;
    // Not saved: the scans spared so far (the check that the skip does take place).
    uint64_t scans_skipped = 0;
    // Not saved: the queue entries whose inputs the dispatch has asked about (what its scans cost).
    uint64_t entries_asked = 0;

private:
    void reap_doomed();
    std::vector<RWork_Order*> doomed;
};

// Asked many times a minute by the transport and the machines: inline.
inline RJob* Plant::job(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= Jobs.size())
        return nullptr;
    return Jobs[static_cast<size_t>(index)].get();
}

inline RProduct* Plant::product(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= Products.size())
        return nullptr;
    return Products[static_cast<size_t>(index)].get();
}
