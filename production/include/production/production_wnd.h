// The Production department's engine: orders, hooks, lookups, the plant loader and saved plant.
#pragma once
#include "ports/day.h"
#include "ports/departments.h"
#include "ports/plant_host.h"
#include "ports/production_order.h"
#include "production/plant_data_source.h"
#include "shopfloor/plan_tables.h"
#include "shopfloor/plant.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A route element: kind 0 raw material, 1 job, 2 product; the units per unit of its parent.
struct RouteItem {
    int16_t kind = 0;
    uint8_t index = 0;
    int32_t quantity = 1;
};

// One box of a route diagram: where it sits, the box it feeds (-1, -1 for the top product),
// its palette colour (-1 for a product's final job) and the item with its units.
struct RouteInfo {
    int16_t x = 0, y = 0;
    int16_t parent_x = -1, parent_y = -1;
    int16_t colour = -1;
    RouteItem item;
    uint16_t lead = 0;
    uint16_t constraint_path = 0;
};

// The most of one material a unit of a product may take, every path of its route added (each
// path alone is held to PLANT_QUANTITY_MAX, but paths add, and a route that forks at every level
// would pass any width). Marketing takes a delivery's units times this count out of Purchasing's
// 32-bit in-process units at once, and a delivery, like a work order, is at most PLANT_QUANTITY_MAX
// units: 65,535 x 32,767 = 2,147,385,345 < 2^31.
inline constexpr int32_t MATERIAL_PER_UNIT_MAX = 65535;

class CProductionWnd : public Plant {
public:
    CProductionWnd(SimHost& host, ProductionUi& ui, MarketingDept& marketing, PurchasingDept& purchasing,
                   FinanceDept& finance);

    // Department hooks, called in the clock's order.
    void load_production_data(PlantDataSource& data);
    void after_data_loaded() {}
    int daily_step(RestartCode restart);
    void on_minute();
    void on_hour();
    void on_new_week() { ++week_of_month; }
    void on_new_month();
    void on_new_year();
    void apply_shift_schedule();
    // A loaded plant's shift: the mode today's daily step left it in (the clock does not keep it).
    void restore_shift_mode();
    void update_link_buttons();
    int get_display_frequency() const;
    // The stored factor; past 2.0 (no stored value) this month's production share, 0.75 without one.
    float get_utilization_factor() const;
    void refresh_machine_loads();
    // For a report of the loads: the window stops showing them, and repaints without.
    void refresh_machine_loads_hidden();

    // Production orders.
    void add_order(int16_t family_id, int16_t product_index, int16_t quantity, int16_t order_type, int16_t item_kind,
                   int32_t lead_days, int32_t price_factor = 100, int32_t spare = -1);
    // `units` put on the list whole, as orders of at most 32,767 (an order's 16 bits); a full
    // list refuses the rest with its message, and the rest is not walked order by order.
    void add_orders_of(int16_t family_id, int16_t product_index, int64_t units, int16_t order_type, int16_t item_kind,
                       int32_t lead_days);
    bool production_orders_full() const { return prd_orders.size() >= static_cast<size_t>(MAX_PRODUCTION_ORDERS); }
    void reduce_production_orders(int16_t family_id, int16_t product_index, int16_t quantity);
    int16_t take_from_open_orders(uint16_t position, int16_t quantity);
    void remove_order(int index);
    int32_t get_on_order_units(int16_t family_id, int16_t product_index) const;
    // Whether the work-order table is full (its box told once a day).
    bool work_orders_full();
    // Puts the given orders into one new work order and into the shop; none when the table is full.
    RWork_Order* release_orders(const std::vector<ProductionOrder*>& orders);
    // Groups free orders into work orders: 0 periodic, 1 immediate, 2 contract orders only;
    // 3 the periodic pass with its timing already decided (the 09:00 replan).
    void plan_work_orders(int mode);
    // Whether the 09:00 replan may run: today was a planning day (the timing is only read).
    bool is_planning_day() const;

    // Priorities of customer, stock and forecast orders from Marketing's position, then of reorders.
    int update_priorities(int unused = 0);
    int update_reorder_priorities(int unused = 0);
    // By signed due minute; equal keys keep their order.
    static void sort_orders_by_due(std::vector<ProductionOrder*>& list);
    // The Products position an order makes.
    uint16_t order_product(const ProductionOrder& o) const;

    // Forecast, reorder-point and contract orders.
    void make_forecast_orders();
    void spread_forecast(int raise_only);
    void net_forecast_requirements();
    void on_link_mode_changed();
    int make_reorder_orders();
    int32_t get_open_production_units(int position) const;
    void plan_contract_orders();
    int32_t units_due_in_window(const SimDateTime& from, const SimDateTime& to, int position) const;
    void drop_reorder_work_orders(int position);
    // Forecast slots a spread fills: by horizon and planned months, at most the 24 a product holds.
    int forecast_slot_count() const;
    static int64_t forecast_slot(const RProduct& p, int slot);
    static void set_forecast_slot(RProduct& p, int slot, int64_t units);

    // MRP release planning.
    void do_MRP();
    void explode_mrp(const RouteItem& item, int32_t multiplier, RWork_Order* wo, int32_t need, int32_t lead,
                     int parent, bool& replan, bool top);
    void make_common_part_order(const RouteItem& item, int32_t quantity, int32_t need);
    void set_all_dispatch_rules(int16_t value);
    void apply_mrp_lead_time();
    // The release policy in force again: the MRP lead time given out, held
    // transport released at once (policy 0), every machine scheduling as
    // possible (policy 1).
    void apply_release_policy();
    // What-if planning of contract orders and the current release; the real plant is left as it was.
    void get_material_requirements(std::vector<MaterialRequirement>& list);

    // Drum-buffer-rope release.
    void mark_constraint_routes();
    uint16_t find_constraint_path(const RouteItem& item);
    void set_release_below(const RouteItem& item, RWork_Order* wo, int parent, int32_t minute);
    void dbr_no_constrain();
    void do_DBR_constrain();
    int dbr_hourly_release();
    void set_raw_releases_according_to_list(const std::vector<Waiting_WO_Data*>& list);
    float buffer_factor(const RWork_Order& wo) const;

    // Route collection and the queries other departments read.
    void collect_route_info(const RouteItem& item, std::vector<RouteInfo>& list, int x_offset, int y_offset,
                            bool expand_all, const RWork_Order* wo);
    // A collected route drawn through the painter at design coordinates: the
    // job-column and level grid when asked, each box with the link to the box
    // it feeds, the buffer limits of buffer-limited jobs.
    void draw_route(const std::vector<RouteInfo>& list, bool grid, int y_offset);
    // A route diagram's box as drawn, at design coordinates.
    struct RouteBox {
        int left, top, right, bottom;
    };
    struct RoutePoint {
        int x, y;
    };
    // The box each entry of a collected route is drawn in, in list order.
    std::vector<RouteBox> route_boxes(const std::vector<RouteInfo>& list) const;
    // The line from the box an entry feeds (its left edge) to the entry's
    // box (its right edge), as its corners: across the gaps between the
    // diagram's columns and levels, never through a box that is not one of
    // its ends. Empty for an entry that feeds nothing.
    std::vector<RoutePoint> route_link(const std::vector<RouteInfo>& list, size_t entry) const;
    // The highest and lowest design y that the route's boxes and links reach.
    void route_extent(const std::vector<RouteInfo>& list, int& top, int& bottom) const;
    // The route in a work order's progress: job boxes coloured by what their
    // units do for it, then its quantities around each job box.
    void draw_route_wo_status(std::vector<RouteInfo>& list, const RWork_Order* wo);
    // The first job box (at the screen's scale) holding the point where the
    // work order waits: its name and inputs into text; false when none.
    bool route_hit_test(const std::vector<RouteInfo>& list, const RWork_Order* wo, int x, int y, float scale_x,
                        float scale_y, std::string& text) const;
    int32_t get_process_minutes_per_unit(int16_t family_id, int16_t product_index);
    int can_produce_product(int) const { return 1; }
    float get_material_cost_of_product(int16_t family_id, int16_t product_index);
    // A unit's count of one material, every level of its route added: at most MATERIAL_PER_UNIT_MAX
    // (the plant refuses a route past it).
    int32_t get_num_materials_in_product(int16_t family_id, int16_t product_index, int material_family, int material);
    int32_t get_num_materials_in_product_ex(int position, int material_family, int material);
    void materials_in_product(int16_t family_id, int16_t product_index, std::vector<ProductMaterial>& out);
    // The plant's routes may have changed (a plant loaded, a product brought in or taken out): the
    // materials kept for each product are worked out again when next asked.
    void routes_changed() { ++routes_version_; }
    // Says so when it goes, whichever way the change it marks ends (a load may be refused half-way).
    struct RoutesChanging {
        CProductionWnd& plant;
        explicit RoutesChanging(CProductionWnd& p) : plant(p) { plant.routes_changed(); }
        ~RoutesChanging() { plant.routes_changed(); }
        RoutesChanging(const RoutesChanging&) = delete;
        RoutesChanging& operator=(const RoutesChanging&) = delete;
    };
    void on_product_retired(int, int) {}
    std::string get_product_name(int position) const;
    // The last product brought in goes back to its waiting slot; any other is refused.
    bool deactivate_new_product(int16_t family_id, int16_t product_index);

    // Lookups and roll-ups.
    int get_num_products() const { return static_cast<int>(Products.size()); }
    void product_pair_of(int position, uint16_t& family, uint16_t& product) const;
    uint16_t find_product_by_code_text(const char* code) const;
    int find_new_product(int family, int product) const;
    // A product introduced during the run joins Products with its jobs; false when none waits under that code.
    bool activate_new_product(int family, int product);
    std::string item_name(int16_t kind, int index) const;
    int is_bought_part(int position) const;
    int is_taken_from_stock(int position) const;
    int count_active_units() const;
    void compute_machine_load(int machine, int64_t& available, int64_t& existing);
    void buy_machine_unit(int machine);
    void load_rm_data_from_purch();
    void route_text(const RouteItem& item, std::vector<std::string>& out) const;
    int32_t work_content(const RouteItem& item);
    // Whether every product's work content fits the jobs' 32-bit field.
    bool work_content_fits();
    // The first job whose inputs lead back to itself (and the input that does), if any.
    bool find_route_loop(int& job, size_t& input, std::vector<int>* cycle = nullptr) const;
    // What the scenario sets up that will produce nothing, or be treated apart, where it looks
    // as if it should not: a machine on the "Schedule" rule that no plan fills, a stocked common
    // part whose code does not say so. One box text a mistake; the run goes on.
    std::vector<std::string> scenario_warnings() const;
    // A route's cycle in words, for the load error: "The route goes round in a cycle: J1 takes
    // its input from J2, J2 from J1." (each job takes an input from the next, the last from the first).
    std::string route_cycle_words(const std::vector<int>& cycle) const;
    // The most units of any one input that a unit of the item asks for down its route (the
    // inputs' quantities per part multiplied level by level; the jobs of products not yet
    // introduced counted too), or PLANT_QUANTITY_MAX + 1 when it is more. The route must not loop.
    int32_t route_need_per_unit(int16_t kind, int index) const;
    // The first job (and its input) whose need per unit is past PLANT_QUANTITY_MAX, if any.
    bool find_route_past_bound(int& job, size_t& input) const;
    // A product past MATERIAL_PER_UNIT_MAX of one item a unit (a raw material, or a product taken
    // as an input), every path of its route added, every product expanded: the refusal's words and
    // the product's record in the plant file's RProducts (introduced products counted), or an
    // empty text. The route must not loop.
    std::string find_material_past_bound(int& product_record) const;
    // The largest work order of the item whose every request, stock and transport quantity,
    // down its route, stays within PLANT_QUANTITY_MAX.
    int32_t largest_work_order(int16_t kind, int index) const;
    // Roll-ups through the structure; modes 0 price, 1 average cost, 2 count of a material,
    // 3 minutes per part, 4 uses of a job, 5 uses of a product, 6 first job on a machine.
    float evaluate_item(const RouteItem& item, int mode, int target);
    float evaluate_route(int16_t kind, uint8_t index, double quantity, int mode, int target);
    void route_lines(int16_t kind, uint8_t index, double quantity, std::vector<std::string>& out) const;
    int64_t get_standard_material_cost(int16_t family_id, int16_t product_index);
    void link_production_data();

    // Drawing primitives of route diagrams.
    void draw_job_box(int x, int y, int job, int colour);
    void draw_material_box(int x, int y, int material, int colour);
    void draw_product_box(int x, int y, int product, int colour);
    void draw_number_label(int x, int y, int64_t value, bool right_aligned, int colour);

    // The plant part of the state file: orders, work orders, products, jobs, machines, transport.
    std::vector<uint8_t> save_plant() const;
    // False on any damage; the messages name the part ("bad work orders data", ...).
    // `used`, when given, takes the number of bytes the plant part took.
    bool load_plant(const std::vector<uint8_t>& bytes, std::string& error, size_t* used = nullptr);
    bool load_plant(const uint8_t* data, size_t size, std::string& error, size_t* used = nullptr);

    // The whole state file: settings, the plant part, the settings that follow it.
    std::vector<uint8_t> save_state_bytes() const;
    bool load_state_bytes(const std::vector<uint8_t>& bytes, std::string& error, size_t* used = nullptr);
    // The same over bytes held elsewhere (a mapped file): nothing is copied, so
    // only the bytes the records take are looked at.
    bool load_state_bytes(const uint8_t* data, size_t size, std::string& error, size_t* used = nullptr);
    // The policies file's blocks: planning, machines, release (28 + 4 per machine bytes).
    int32_t policies_size() const;
    void write_policies(RecordWriter& out) const;
    // False (nothing changed) when the block holds a value the plant cannot run.
    // apply false: only whether the block would be taken.
    bool read_policies(RecordReader& in, bool apply = true);

    // Leaves no request, stock or transport pointing at a work order (a refused file's plant).
    void scrub_plant();

    bool in_minute() const { return minute_depth != 0; }

private:
    // The steps of load_production_data, in its order; each count and index is bounded as it is read,
    // and what could only be checked once later sections are read is checked after them.
    int load_machines(PlantDataSource& data);
    std::unique_ptr<RMachine> load_machine(PlantDataSource& data, int i);
    int load_jobs(PlantDataSource& data, int machine_count, bool raw_ok);
    std::unique_ptr<RJob> load_job(PlantDataSource& data, int i, int machine_count, int job_count, bool raw_ok);
    void check_unit_last_jobs(PlantDataSource& data, int job_count);
    void load_products(PlantDataSource& data, int job_count);
    void check_job_references(PlantDataSource& data, int job_count);
    void check_routes(PlantDataSource& data);
    void load_plant_settings(PlantDataSource& data, int machine_count);
    void derive_loaded_figures();

    // The steps of plan_work_orders. A periodic pass plans only on its planning day (the countdown,
    // weekday or day of the month moves on here); a group is a leader and the free orders after it
    // that join it.
    bool periodic_planning_due();
    bool joins_group(const ProductionOrder& lead, const ProductionOrder& j) const;
    int32_t group_demand(size_t from, const ProductionOrder& lead) const;
    // Adds an order up to the work-order minimum (at most the limit); the group's new sum.
    int32_t top_up_to_minimum(const ProductionOrder& lead, int32_t sum, int32_t limit);
    // Adds what contracts take ahead, at most the room left in the last batch.
    void round_up_to_batch(const ProductionOrder& lead, int32_t sum);
    // The group's orders up to the limit, the one past it split; their quantity.
    int32_t take_group_orders(size_t from, const ProductionOrder& lead, int32_t limit,
                              std::vector<ProductionOrder*>& members);
    // One group into a work order; a group stopped at its route's limit is held back for the pass.
    void plan_group(size_t i, int mode, std::vector<ProductionOrder>& held_back);

    int minute_depth = 0;
    // The day the full work-order table was last told (not saved: a resumed day may tell again).
    SimDateTime work_orders_full_day{};
    SimDateTime production_orders_full_day{};
    // The New_Products slot each activated product came from, in activation order (not saved:
    // a load activates again).
    std::vector<std::pair<uint16_t, int>> activated_;

    // Each product's materials, worked out once from its route: every unit that reaches finished
    // goods takes them out of process. Kept while the routes stand: their version, the number of
    // products and the bought flags (a bought part is its material) they were worked out with.
    struct MaterialBill {
        bool known = false;
        std::vector<ProductMaterial> uses;
    };
    const std::vector<ProductMaterial>& material_bill(int position);
    void count_materials(int position, std::vector<ProductMaterial>& uses);
    std::vector<MaterialBill> bills_;
    std::vector<uint16_t> bills_bought_;
    uint32_t routes_version_ = 0;
    uint32_t bills_version_ = 0;
};

inline constexpr uint32_t PRODUCTION_MARKER = 0x075BCCC1u;
