// What the departments call of one another. Each department implements
// its own interface; the program's assembly (vorn/) hands every department
// its neighbours as a DepartmentLinks once all of them exist (a test may
// hand a fake in a neighbour's place). Every call has an answer of the
// implementer's own, so a department that misses one does not compile; what
// one department's windows open of another's is in department_windows.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The units a forecast, a month of plan, a forecast slot or the six months' plan can reach
// (27,802,799,500 at most, see production_plan below), with room: past 32 bits.
inline constexpr int64_t PLAN_UNITS_MAX = int64_t{1} << 35;

// Money is whole dollars in 64 bits in every department, on every port and in every state
// file since BG_1039 (older files keep Finance's figures in 32 bits) or
// BG_1040 (Marketing's and Purchasing's sums). Every figure lies within MONEY_BOUND
// (2^58): Finance's statement adds up at most sixteen of them, and 16 x 2^58 stays inside 64
// bits. The worst cases a run reaches are written beside each sum; none comes near it.
inline constexpr int64_t MONEY_BOUND = int64_t{1} << 58;

// One product's figures as Marketing keeps them, for Finance's reports.
struct ProductFigures {
    float price = 0;
    float material_cost = 0;      // of one unit
    float labour = 0;             // direct labour per unit
    float indirect = 0;           // indirect cost per unit
    float advertising = 0;        // advertising per unit
    int32_t fg_units = 0;         // finished units in stock
    int32_t export_units = 0;     // units in the export inventory
    bool retired = false;
    float run_material_cost_of_sales = 0;   // material cost of the run's sales
    float todays_sales_value = 0;
};

// One customer contract as Finance's cost analyses read it: the texts of
// Marketing's contract grid and the product lines with their prices.
struct ContractLine {
    int16_t family = 0, product = 0;
    int32_t quantity = 0;     // the blanket minimum for a blanket contract
    int32_t price = 0;
    std::string text;         // "%c%c-%d", or "%c%c-%d,%d" for a blanket contract
};
struct ContractSummary {
    uint16_t number = 0;
    bool held = false;        // offered and waiting in HOLD for the user's answer
    std::string customer, start, end, type, day;
    std::vector<ContractLine> lines;
};

// How Marketing plans its contract deliveries: by each contract's quoted lead
// time, or a number of working days before shipment; and the merge rule.
struct ContractPlanning {
    int by_qlt = 0;
    int days_before = -1;
    int merge = -1;
};

// How Marketing's demand reaches Production: from stock (Marketing orders
// its own replenishment), made to order (each customer order becomes a
// production order), or by forecast (Production spreads Marketing's plan).
// The numbers are the saved files'.
enum LinkMode : uint16_t {
    LINK_MAKE_TO_STOCK = 0,
    LINK_MAKE_TO_ORDER = 1,
    LINK_FORECAST = 2,
};

class MarketingDept {
public:
    virtual ~MarketingDept() = default;
    virtual LinkMode link_mode() const = 0;
    virtual int family_count() const = 0;
    virtual char family_letter(int family) const = 0;
    virtual int product_count(int family) const = 0;
    virtual char product_letter(int family, int product) const = 0;
    // The product's name text from the scenario; empty when it has none.
    virtual std::string product_name(int family, int product) const = 0;
    // 65535/65535 when the code names no Marketing product.
    virtual void find_product_by_code(const char* code, uint16_t& family, uint16_t& product) = 0;
    virtual void draw_on_order_units(int family, int product) = 0;
    virtual void update_product_stock(int family, int product, int units, int kind, int extra) = 0;
    virtual int get_contract_units_ahead(int family, int product) = 0;

    // Finished-goods stock of the product.
    virtual int32_t get_inventory(int family, int product) = 0;
    // Units due to ship per working day ahead; length 0 (and any pointer) when it holds none.
    virtual const int32_t* supply_days(int family, int product, int& length) = 0;
    virtual int16_t red_line_level(int family, int product) = 0;
    virtual void set_red_line_level(int family, int product, int16_t units) = 0;
    // Working days.
    virtual int16_t red_line_time(int family, int product) = 0;
    virtual void set_red_line_time(int family, int product, int16_t days) = 0;
    virtual int16_t get_quoted_lead_time(int family, int product) = 0;
    virtual bool is_product_retired(int family, int product) = 0;
    virtual int16_t safety_stock(int family, int product) = 0;
    // The record's further quantity that forecast netting adds besides the safety stock.
    virtual int16_t further_quantity(int family, int product) = 0;
    // Six months of production plan; only month 0 is written back (forecast netting). A month's
    // expected demand is its contract lines (150 contracts of five lines of 68 deliveries of
    // 32,767 units, 1,671,117,000), its open orders (32,767 of 32,767, 1,073,676,289) and its
    // expected orders (held at 1,073,643,522): 3,818,436,811. Month 0 adds month 1 and the
    // backlog (at most the open orders) to it, 8,710,549,911; the six months' plan comes to
    // 27,802,799,500 (with the safety stock and further quantity netting adds) at most. Every month and their sum lie within PLAN_UNITS_MAX, in 64 bits.
    virtual int64_t production_plan(int family, int product, int month) = 0;
    virtual void set_production_plan_month0(int family, int product, int64_t units) = 0;
    // The next six months' requirements r0..r5: contract lines, open orders and
    // expected orders that run past 32 bits together, so in 64.
    virtual void get_monthly_requirements(int family, int product, int64_t out[6]) = 0;
    virtual void build_monthly_forecast() = 0;
    virtual void build_production_plan() = 0;
    virtual bool any_product_in_red_line() = 0;
    // The units the product is forecast to need over the horizon (working
    // days), never below 0; Purchasing's forecast reads it. 64 bits: the
    // contract units due and the backlog alone pass 32.
    virtual int64_t product_forecast(int family, int product, int days) = 0;
    // What Finance reads and drives.
    virtual ProductFigures product_figures(int family, int product) = 0;
    // The same without the unit costs (left 0), which walk the product's
    // route: what a day's figures read of every product.
    virtual ProductFigures product_stock_figures(int family, int product) { return product_figures(family, product); }
    // The sales value of the run, whole dollars.
    virtual int64_t accumulated_sales() = 0;
    // Money crosses every port in whole dollars of 64 bits, as Finance keeps it: a sum of
    // units times prices passes 32 bits long before either figure reaches its bound.
    virtual int64_t get_backlog_value() = 0;
    virtual int64_t get_daily_throughput() = 0;
    // The month's advertising, charged at the month's closing.
    virtual int64_t charge_monthly_advertising() = 0;
    // At the new year's first working day, and the day after it.
    virtual void roll_year_counters() = 0;
    virtual void clear_campaign_costs() = 0;
    // Every active contract in customer order, then (with_held) the offered
    // ones waiting in HOLD.
    virtual std::vector<ContractSummary> contracts_for_analysis(bool with_held) = 0;
};

class PurchasingDept {
public:
    virtual ~PurchasingDept() = default;
    virtual int family_count() const = 0;
    virtual char family_letter(int family) const = 0;
    virtual int material_count(int family) const = 0;
    virtual char material_letter(int family, int material) const = 0;
    // 65535 when not found.
    virtual void find_material_by_code(const char* code, uint16_t& family, uint16_t& material) = 0;
    // The store's units and those on order (32 bits: arrivals are stocked whole).
    virtual int32_t get_stock(int family, int material) = 0;
    virtual void add_stock(int family, int material, int quantity, int issue) = 0;
    virtual void add_unsupplied_units(int family, int material, int units) = 0;
    // The material's integer price and its average cost, for the material roll-ups.
    virtual int32_t material_price(int family, int material) = 0;
    virtual float average_cost(int family, int material) = 0;
    virtual bool any_material_in_red_line() = 0;
    // What Finance reads and drives: units issued to production and not yet
    // in finished goods, the unit price inventory is valued at, the day's
    // last step (after every department's daily step) and the yearly roll.
    virtual int32_t in_process_units(int family, int material) = 0;
    // Without prices of its own, a store values its inventory at the material's price.
    virtual float unit_price(int family, int material) { return static_cast<float>(material_price(family, material)); }
    virtual int32_t get_on_order(int family, int material) = 0;
    // The n-th material in table order; the out values are left alone past the end.
    virtual void material_by_index(int n, uint16_t& family, uint16_t& material) = 0;
    virtual void end_of_day_ordering() = 0;
    virtual void roll_yearly_stats() = 0;
    // Finished units arrived: the material's in-process counter falls.
    virtual void lower_in_process(int family, int material, int units) = 0;
    virtual bool orders_by_mrp() const = 0;
};

// One purchased material a unit of a product takes, and how many of it: its route's every level added.
struct ProductMaterial {
    int16_t family = 0;
    int16_t material = 0;
    int32_t units = 0;
};

// One raw material needed by the production plan at a minute; what Purchasing's MRP ordering reads.
struct MaterialRequirement {
    int16_t family = 0;
    int16_t material = 0;
    int16_t quantity = 0;
    int32_t due_minute = 0;
};

// How a posting reaches the cash: booked now, or after the receivable
// (amount > 0) or payable (amount < 0) terms.
enum class PostingKind : int16_t { Immediate = 0, Deferred = 1 };

// Every movement of money goes through Finance, in whole dollars of 64 bits.
class FinanceDept {
public:
    virtual ~FinanceDept() = default;
    // A machine bought for minus its price, starting `months` ahead; false,
    // with nothing booked, when the machine starts pending are at their limit.
    virtual bool add_machine(int64_t amount, int months) = 0;
    virtual void post_cash(int64_t amount, PostingKind kind) = 0;
    virtual int16_t receivable_terms() const = 0;
    virtual int16_t payable_terms() const = 0;
    // The totals the posting departments add to themselves (accumulated and
    // current year unless said otherwise). Receipts and payments posted at
    // once, both as positive amounts.
    virtual void add_cash_receipts(int64_t amount) = 0;
    virtual void add_cash_payments(int64_t amount) = 0;
    // Current year only.
    virtual void add_sales(int64_t amount) = 0;
    // Marketing and sales expenses, and total expenses.
    virtual void add_marketing_expenses(int64_t amount) = 0;
    virtual void add_promotion_expenses(int64_t amount) = 0;
    virtual void add_inventory_written_off(int64_t amount) = 0;
    virtual void add_materials_consumed(int64_t amount) = 0;
    // Purchasing's daily copy of the materials consumed so far.
    virtual void keep_materials_consumed_copy() = 0;
    // The share of a month's working minutes in which machines work, and the
    // month's direct labour and production expenses as charged (overtime
    // included), for Marketing's unit costs.
    virtual float machine_work_percent() const = 0;
    virtual int64_t monthly_direct_labour() const = 0;
    virtual int64_t monthly_production_expenses() const = 0;
    // The rest of the month's overheads Marketing's indirect unit cost spreads:
    // marketing, management and general, the other assets and the machines.
    virtual int64_t monthly_marketing_expenses() const = 0;
    virtual int64_t monthly_management_expenses() const = 0;
    virtual int64_t asset_value() const = 0;
    virtual int64_t machine_investment_value() const = 0;
};

// What Marketing, Purchasing and Finance call of Production.
class ProductionDept {
public:
    virtual ~ProductionDept() = default;
    // order_type is a ProductionOrderType; item kind 2 a finished product.
    // The job shop passes its price factor (percent) and every other caller
    // 100; the last argument is always -1. Production keeps neither.
    virtual void add_order(int16_t family, int16_t product, int16_t quantity, int16_t order_type, int16_t item_kind,
                           int32_t lead_days, int32_t price_factor = 100, int32_t spare = -1) = 0;
    // Whether the list of production orders takes no further order (add_order would refuse it).
    virtual bool production_orders_full() = 0;
    // Lost or cancelled demand takes units back from the open orders.
    virtual void reduce_production_orders(int16_t family, int16_t product, int16_t quantity) = 0;
    // The units of the product's open production orders (32 bits: Marketing's backlog feeds it).
    virtual int32_t get_on_order_units(int16_t family, int16_t product) = 0;
    virtual int64_t get_standard_material_cost(int16_t family, int16_t product) = 0;
    virtual int count_active_units() = 0;
    // A product introduced during the run joins the plant; false when none waits under that code.
    virtual bool activate_new_product(int family, int product) = 0;
    // The product leaves the plant again; only the last one brought in can.
    virtual bool deactivate_new_product(int16_t family, int16_t product) = 0;
    // One unit's material cost at the materials' average cost, and the uses of one material.
    virtual float get_material_cost_of_product(int16_t family, int16_t product) = 0;
    virtual int32_t get_num_materials_in_product(int16_t family, int16_t product, int material_family,
                                                 int material) = 0;
    // The materials a unit takes, each with the count get_num_materials_in_product gives for it
    // (those above none), in the order of Purchasing's families and their materials.
    virtual void materials_in_product(int16_t family, int16_t product, std::vector<ProductMaterial>& out) = 0;
    virtual void on_product_retired(int family, int product) = 0;
    virtual int32_t get_process_minutes_per_unit(int16_t family, int16_t product) = 0;
    // After Marketing's links change: forecast netting and spreading, forecast orders, planning.
    virtual void on_link_mode_changed() = 0;
    virtual void net_forecast_requirements() = 0;
    virtual void spread_forecast(int raise_only) = 0;
    // The raw materials the plan and the contracts ahead need, by due minute, family and material.
    virtual void get_material_requirements(std::vector<MaterialRequirement>& list) = 0;
    // Working days of this month on which an extra shift was worked.
    virtual int16_t extra_shift_days() = 0;
    // The raw-material release policy (1: MRP), which Purchasing's MRP needs.
    virtual int16_t raw_material_release_policy() = 0;
};

// Every department's neighbours, as the assembly wires them.
struct DepartmentLinks {
    MarketingDept* marketing = nullptr;
    ProductionDept* production = nullptr;
    PurchasingDept* purchasing = nullptr;
    FinanceDept* finance = nullptr;
};
