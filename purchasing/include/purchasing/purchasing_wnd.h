// The Purchasing department's engine: raw materials, suppliers and their
// packages, vendor orders, package contracts, the red line and the
// statistics, the scenario sections and the saved state.
#pragma once
#include "foundation/simdate.h"
#include "ports/departments.h"
#include "purchasing/purchasing_ports.h"
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RecordReader;
class RecordWriter;

inline constexpr int MAX_RM_FAMILYS = 3;
inline constexpr int MAX_MATERIALS = 4;
inline constexpr int MAX_SUPPLIERS = 12;
inline constexpr int MAX_RM_ITEMS = 12;
inline constexpr int MAX_PACKAGES_PER_SUPPLIER = 2;
inline constexpr int MAX_PACKAGE_ITEMS_PER_PACKAGE = 12;
inline constexpr int MAX_RM_ORDERS = 150;
inline constexpr int MAX_LOADED_CONTRACT_SHIPMENTS = 10;
inline constexpr int MAX_CONTRACT_DATES = 68;
inline constexpr int MAX_PRC_CONTRACTS = 10;
inline constexpr int MAX_LEAD_SAMPLES = 50;
inline constexpr int DAYS_KEPT = 31;
inline constexpr int SUPPLIER_NAME = 30;

// Sizes of the records as the state file holds them.
// A material: 443 bytes before BG_1040, whose 32-bit stock, issues, units in
// process and days kept bring 12 + 5 x 31 x 2.
inline constexpr int RAW_MATERIAL_BYTES = 765;
// A supplier: 438 bytes before BG_1043, whose 32-bit lead samples bring 50 x 2.
inline constexpr int SUPPLIER_BYTES = 538;
inline constexpr int PACKAGE_BYTES = 108;
inline constexpr int VENDOR_ORDER_BYTES = 40;
inline constexpr int SHIPMENT_BYTES = 12;
inline constexpr int PLAN_ENTRY_BYTES = 26;

enum RedrawKind : int { REDRAW_STOCK = 0, REDRAW_ON_ORDER = 2, REDRAW_MRP_RED_LINE = 3 };
enum PurchasingPolicy : int16_t { POLICY_ORDER_LEVEL = 0, POLICY_MRP = 1 };
enum PackageFrequency : int16_t { FREQUENCY_WEEKLY = 0, FREQUENCY_MONTHLY = 1 };
enum ContractEndChoice : int { CONTRACT_RENEW = 1, CONTRACT_END = 2, CONTRACT_HOLD = 3 };

// What a float figure of the department may hold, the same for the scenario that gives it and
// the state file that keeps it (the field tables take lo and hi; not a number is outside
// every domain).
struct FloatDomain {
    int64_t lo, hi;
    bool holds(float v) const { return v >= static_cast<float>(lo) && v <= static_cast<float>(hi); }
};
// A share of days on the red line.
inline constexpr FloatDomain SHARE_DOMAIN{0, 1};
// A month's units issued as a scenario gives them (the 16-bit count it seeds last month's from).
inline constexpr FloatDomain ISSUES_DOMAIN{-32768, 32767};
// A month's units issued as the run keeps them: the month's 32-bit count (arrivals go onto the
// stock whole and are issued from it), as a float, whose nearest to INT32_MAX is 2^31.
inline constexpr FloatDomain RUN_ISSUES_DOMAIN{INT32_MIN, int64_t{1} << 31};
// An average unit cost: a weighted average of a price and a shipping cost per unit, both 16
// bits; 32767 units at it stay within 32 bits of money.
inline constexpr FloatDomain COST_DOMAIN{0, 65535};
// The longest lead a vendor order can be drawn in working days: a SUPPLIER_PLT value times the
// supplier's base lead over 10, which the scenario's loader and the session's reader hold to
// MAX_LEAD_WORK_DAYS (a base the table's largest value would carry further is refused).
inline constexpr int32_t MAX_SUPPLIER_LEAD = MAX_LEAD_WORK_DAYS;
// An average lead time in days: averages of the samples, kept as a float (exact at 32,767).
inline constexpr FloatDomain LEAD_DOMAIN{0, MAX_SUPPLIER_LEAD};

struct RawMaterial {
    char letter = 0;
    int16_t id = 0;
    int16_t x = 0, y = 0;
    int16_t lead_base = 0;
    int16_t quoted_lead = 0;
    int16_t max_level = 0;
    int16_t order_level = 0;
    int16_t red_line_level = 0;
    int16_t first_price = 0;
    int16_t price = 0;
    int16_t red_line_status = 0;
    int16_t reserved = 0;
    // The units a store holds and moves: arrivals of orders of up to 32,767 units each (at most
    // MAX_RM_ORDERS of them and the contracts' shipments besides) go onto the stock whole, so
    // the stock, what is issued from it and what is in process keep 32 bits, in files from
    // BG_1040 on; the opening stock is the scenario's 16-bit figure.
    int32_t stock = 0;
    int16_t opening_stock = 0;
    int32_t stock_year_start = 0;
    int32_t stock_last_year_start = 0;
    int32_t issued_this_month = 0;
    int32_t issued_last_month = 0;
    int32_t in_process = 0;
    int16_t red_line_days = 0;
    float red_line_share = 0;
    float red_line_share_last_month = 0;
    std::array<float, 6> red_line_shares{};
    std::array<float, 12> monthly_issues{};
    int16_t default_supplier = 0;
    float average_cost = 0;
    std::array<int16_t, 3> reserved3{};
    std::array<int32_t, DAYS_KEPT> daily_stock{};
    std::array<int32_t, DAYS_KEPT> daily_ordered{};
    std::array<int32_t, DAYS_KEPT> daily_dispatched{};
    std::array<int32_t, DAYS_KEPT> daily_arrived{};
    std::array<int32_t, DAYS_KEPT> daily_contract_arrivals{};
};

struct MaterialFamily {
    char letter = 0;
    int16_t colour = 0;
    std::array<RawMaterial, MAX_MATERIALS> materials{};
    int16_t count = 0;
};

struct PriceEntry {
    int16_t family = 0, material = 0, price = 0;
};

struct PackageItem {
    int16_t family = 0, material = 0, price = 0, quantity = 0;
};

struct SupplierPackage {
    int16_t id = 0;
    int16_t shipment_day = 0;   // weekday 1 Sunday .. 7 Saturday
    int16_t frequency = 0;      // PackageFrequency
    int16_t minimum = 0;
    int16_t reserved = 0;
    std::array<PackageItem, MAX_PACKAGE_ITEMS_PER_PACKAGE> items{};
    int16_t count = 0;
};

struct Supplier {
    std::array<char, SUPPLIER_NAME> name{};
    int16_t quoted_lead = 0;
    int16_t lead_base = 0;
    int16_t shipping_cost = 0;
    int16_t number = 0;
    std::array<PriceEntry, MAX_RM_ITEMS> prices{};
    int16_t price_count = 0;
    std::array<SupplierPackage, MAX_PACKAGES_PER_SUPPLIER> packages{};
    int16_t package_count = 0;
    int16_t unused25 = 25;
    std::array<int32_t, MAX_LEAD_SAMPLES> lead_samples{};
    int16_t sample_count = 0;
    float average_lead = 0;
};

struct PurchaseContract {
    int16_t supplier = 0;
    int16_t package_index = 0;
    SupplierPackage package;      // with the ordered quantities
    SimDateTime start{};
    SimDateTime end{};
    std::vector<SimDateTime> dates;   // the shipment calendar, at most MAX_CONTRACT_DATES
    int16_t first_dispatch = 1;
    int16_t next_shipment = 0;
    int16_t end_handled = 0;
    int16_t reserved = 0;
    // Names the contract for its shipments; per run, never reused.
    uint32_t serial = 0;
};

struct ContractShipment {
    SimDateTime arrival{};
    uint32_t contract = 0;   // the contract's serial
};

struct VendorOrder {
    int16_t family = 0, material = 0, quantity = 0, supplier = 0;
    SimDateTime order_date{};
    SimDateTime arrival{};
    SimDateTime quoted_due{};
    int16_t reserved = 0;
};

struct MrpPlanEntry {
    int16_t family = 0, material = 0, quantity = 0;
    SimDateTime order_date{};
    SimDateTime need_date{};
};

// A product that takes the material, with its units in one.
struct MaterialUse {
    int product_family = 0, product = 0, units = 0;
};

// A product not retired with Marketing's forecast of it over a horizon.
struct ForecastProduct {
    int family = 0, product = 0;
    std::string code;
    int64_t forecast = 0;   // 64 bits: Marketing's forecast passes 32 (contract units due and backlog)
};

struct MeasurementsFigures {
    long total_value = 0;
    double cost_index = 0;
    long unsupplied_month = 0, unsupplied_last_month = 0, unsupplied_year = 0;
};

template <typename T>
using PerMaterial = std::array<std::array<T, MAX_MATERIALS>, MAX_RM_FAMILYS>;

class CPurchasingWnd {
public:
    CPurchasingWnd(PurchasingHost& host, PurchasingUi& ui);

    // The neighbours, set once every department of the session exists.
    FinanceDept* finance = nullptr;
    MarketingDept* marketing = nullptr;
    ProductionDept* production = nullptr;
    void connect(const DepartmentLinks& links)
    {
        finance = links.finance;
        marketing = links.marketing;
        production = links.production;
    }
    // Replaces Production's requirements (scripted sources in tests).
    std::function<void(std::vector<MaterialRequirement>&)> requirements_source;

    // Hooks.
    void load_data(PurchasingData& data);
    // Once the random tables are loaded: a supplier whose lead base the largest value of
    // SUPPLIER_PLT would carry past MAX_LEAD_WORK_DAYS is refused, naming it.
    void refuse_leads_past_draw(PurchasingData& data);
    // The longest lead, in working days, a vendor order of a material with this lead base can
    // draw from the loaded SUPPLIER_PLT table, as place_vendor_order computes it (0 with no table).
    static int64_t largest_drawn_lead(int lead_base);
    // A vendor order's lead in working days from a SUPPLIER_PLT value: the value times the lead
    // base in tenths, truncated, never below 0.
    static int64_t drawn_lead(int draw, int lead_base)
    {
        return std::max<int64_t>(0, static_cast<int64_t>(static_cast<double>(draw) * lead_base / 10.0));
    }
    void on_new_month();
    bool daily_step(RestartCode restart_code);
    void resume_step();

    // What the department answers its neighbours (PurchasingDept).
    int family_count() const { return family_count_; }
    char family_letter(int family) const;
    int material_count(int family) const;
    char material_letter(int family, int material) const;
    void find_material_by_code(const char* code, uint16_t& family, uint16_t& material);
    int32_t get_stock(int family, int material);
    int32_t get_on_order(int family, int material);
    void material_by_index(int n, uint16_t& family, uint16_t& material);
    bool any_material_in_red_line();
    void add_stock(int family, int material, int quantity, int issue);
    void add_unsupplied_units(int family, int material, int units);
    int32_t material_price(int family, int material);
    float average_cost(int family, int material);
    void lower_in_process(int family, int material, int units);
    int32_t in_process_units(int family, int material);
    bool orders_by_mrp() const { return policy == POLICY_MRP; }
    void end_of_day_ordering();
    void roll_yearly_stats();

    // Vendor orders and ordering.
    // False (after its box) when the order table is full; nothing placed.
    bool place_vendor_order(int family, int material, int quantity);
    void receive_vendor_orders();
    void order_by_policy();
    void order_level_ordering();
    void mrp_ordering();
    int64_t get_requirement(int family, int material, int days);
    void build_mrp_plan();
    void update_average_cost(int family, int material, int quantity, int unit_price, int supplier);
    int16_t get_supplier_price(int supplier, int family, int material);
    bool supplier_sells(int supplier, int family, int material) const;
    void apply_purchasing_policy();
    // The policy and MRP's parameters as the user sets them: a change to MRP
    // starts every material's safety stock and red line level at 0; a change
    // is logged.
    void set_policy(int16_t policy, int16_t according_to_qlt, int16_t days_before_qlt, int16_t minimum_to_order);
    // The material's supplier as the user chooses it, logged when it changes;
    // false when it does not. Lead times and price follow with reapply_default_suppliers.
    bool choose_default_supplier(int family, int material, int supplier);
    bool replan_due() const;
    // Lead times and price from each material's default supplier (after a change of supplier).
    void reapply_default_suppliers();
    // Units of the material held anywhere: stock, in process, inside finished goods.
    int64_t held_units(int family, int material);
    // One vendor order through the chosen supplier, as if it were the material's
    // own for this order only (its lead times and price); false as place_vendor_order.
    bool place_vendor_order_through(int supplier, int family, int material, int quantity);
    // The supplier of that number; supplier_count when none has it.
    int supplier_by_number(long number) const;

    // What the reports show (figures.cpp).
    std::vector<MaterialUse> material_uses(int family, int material) const;
    // The units the MRP plan holds for the material.
    int64_t planned_units(int family, int material) const;
    // Marketing's products that are not retired, with their forecasts over `days`.
    std::vector<ForecastProduct> forecast_products(int days) const;
    // Production's units of the material in one of the product; 0 without Production.
    int units_in_product(int product_family, int product, int family, int material) const;
    // What a need of `needed` units leaves to order beyond what is ordered, in stock and in process.
    int64_t units_to_order(int family, int material, int64_t needed) const;

    // Package contracts.
    // Empty when created, else the refusal's text (shown by the caller).
    std::string create_contract(int supplier, int package, const std::vector<int32_t>& quantities);
    // The quantities' refusal (empty when a contract may be made of them).
    std::string contract_refusal(int supplier, int package, const std::vector<int32_t>& quantities) const;
    int build_shipment_dates(PurchaseContract& contract) const;
    void dispatch_contract_shipments();
    void receive_contract_shipments();
    bool check_contract_ends();
    void end_contract(int index);
    int find_contract_by_package(int package_id) const;
    int contract_by_serial(uint32_t serial) const;

    // Red line and statistics.
    void check_material_red_line();
    void check_mrp_red_line();
    void count_red_line_days();

    // State file and policies file.
    std::vector<uint8_t> save_state_bytes() const;
    // False when the bytes are not a state this scenario can run; nothing changed then.
    bool load_state_bytes(const std::vector<uint8_t>& bytes);
    // Whether load_state_bytes would take the bytes (nothing is changed).
    bool state_loads(const std::vector<uint8_t>& bytes) const;
    // The most bytes save_state_bytes can give: a longer file is refused
    // before it is read (state_file.cpp works it out).
    static int64_t largest_state_bytes();
    // The department's block of the policies file: its field tables' sizes (state_file.cpp).
    static int32_t policies_size_for(int materials);
    int32_t policies_size() const;
    void write_policies(RecordWriter& out) const;
    // False when a value cannot be held; nothing changed then.
    // apply false: only whether the block would be taken.
    bool read_policies(RecordReader& in, bool apply = true);

    int total_materials() const;
    RawMaterial& material(int family, int m) { return families[static_cast<size_t>(family)].materials[static_cast<size_t>(m)]; }
    const RawMaterial& material(int family, int m) const
    {
        return families[static_cast<size_t>(family)].materials[static_cast<size_t>(m)];
    }
    std::string material_code(int family, int m) const;
    std::string supplier_name(int supplier) const;
    // The clock's date plus n working days.
    SimDateTime add_work_days(const SimDateTime& date, int n) const;
    void log(const char* key, const std::string& item, const std::string& old_value, const std::string& new_value);

    // Records, in the department's order.
    std::array<MaterialFamily, MAX_RM_FAMILYS> families{};
    int16_t family_count_ = 0;
    std::vector<VendorOrder> orders;
    std::array<Supplier, MAX_SUPPLIERS> suppliers{};
    int16_t supplier_count = 0;
    std::vector<PurchaseContract> contracts;
    std::vector<ContractShipment> shipments;
    // The full shipment table was reported and dates still wait: not again until there is room.
    bool shipments_full_shown = false;
    // Never below 0; saturated into the file's 16 bits.
    PerMaterial<int32_t> on_order{};
    // Shipping costs: at most 32,767 an arrival, at most MAX_VENDOR_ORDERS and the contract
    // shipments a day, over the calendar's longest session: far inside 64 bits.
    int64_t shipping_total = 0, shipping_this_year = 0, shipping_last_year = 0;
    PerMaterial<uint32_t> unsupplied_since_step{}, unsupplied_this_month{}, unsupplied_last_month{},
        unsupplied_this_year{}, unsupplied_last_year{};
    std::array<PerMaterial<uint32_t>, 6> unsupplied_history{};
    std::vector<MrpPlanEntry> plan;
    int16_t days_before_qlt = 0;
    int16_t according_to_qlt = 1;
    PerMaterial<int16_t> safety_stock{}, mrp_red_line{}, red_line_time{};
    PerMaterial<int32_t> issued_since_plan{};
    int16_t levels_shown = 1;
    int64_t shipping_this_month = 0, shipping_last_month = 0;
    int16_t policy = POLICY_ORDER_LEVEL;
    int16_t replan_weekly = 1;
    int16_t minimum_to_order = 0;
    int16_t day_index = 0;
    std::array<SimDateTime, DAYS_KEPT> day_dates{};
    uint32_t next_serial = 1;

    PurchasingHost& host() const { return *host_; }
    PurchasingUi& ui() const { return *ui_; }

private:
    // Every product of Marketing's with Production's units of the material in one (visit(family, product, units)).
    template <class F>
    void each_product_using(int family, int material, F&& visit) const
    {
        if (marketing == nullptr || production == nullptr)
            return;
        for (int pf = 0; pf < marketing->family_count(); ++pf)
            for (int p = 0; p < marketing->product_count(pf); ++p)
                visit(pf, p,
                      production->get_num_materials_in_product(static_cast<int16_t>(pf), static_cast<int16_t>(p),
                                                               family, material));
    }
    bool read_state(const std::vector<uint8_t>& bytes, CPurchasingWnd& s) const;
    void load_purchasing(PurchasingData& data);
    void load_suppliers(PurchasingData& data);
    void set_default_suppliers(PurchasingData& data);
    void apply_supplier(RawMaterial& m, int family, int material, bool take_average);
    void pay(int64_t amount);
    void redraw(int kind, int family, int material) { ui_->redraw_material(kind, family, material); }
    int day_slot() const;

    // Pointers, so that a decoded state can replace the whole engine at once.
    PurchasingHost* host_;
    PurchasingUi* ui_;
};

// The material's average monthly issue over the twelve months kept: each
// month truncated, the sum divided by 12 in integers.
int32_t average_monthly_issue(const RawMaterial& r);
// The average cost of the materials weighed by their consumption value
// against their first price; materials without a first price are left out.
double purchasing_cost_index(const CPurchasingWnd& e);
// `new_year_day`: the clock's first day of a year, when the yearly figure is last year's.
MeasurementsFigures measurements_summary(const CPurchasingWnd& e, bool new_year_day);

// The state-file reader over any bytes, for the fuzz target: the engine of a
// session of the bundled families and suppliers, fed the bytes.
bool purchasing_state_accepts(CPurchasingWnd& engine, const uint8_t* data, size_t size);
