// The department's part of a saved session ("%s.PRC") and its blocks of the
// policies file. The reader decodes into a copy and checks every count,
// index and flag against the scenario, so a state that loads is one the
// department can run; anything else leaves the department as it was.
#include "purchasing/purchasing_wnd.h"
#include "foundation/binfile.h"
#include "foundation/record_fields.h"
#include <algorithm>
#include <string>

namespace {

using W = CPurchasingWnd;
// Upper bound for 16-bit figures that must be zero or more.
constexpr int64_t I16_MAX = 32767;

// A float share, checked against SHARE_DOMAIN when read.
template <auto M> constexpr auto share() { return field<M>(F32).within(SHARE_DOMAIN.lo, SHARE_DOMAIN.hi); }
// A sum of money: whole dollars, never below 0, in 64 bits from BG_1040 on and in
// the older width before it.
template <auto M> constexpr auto money(FileWidth older)
{
    return field<M>(I64).narrower_before(BG_1040, older).within(0, MONEY_BOUND);
}

// The screen position stays the one computed from the scenario for this screen.
constexpr RecordField<RawMaterial> material_fields[] = {
    field<&RawMaterial::letter>(I8).named("letter"),
    field<&RawMaterial::id>(I16).named("material number"),
    scenario<&RawMaterial::x>(I16).named("x position"),
    scenario<&RawMaterial::y>(I16).named("y position"),
    field<&RawMaterial::lead_base>(I16).named("base lead time"),
    field<&RawMaterial::quoted_lead>(I16).named("quoted lead time"),
    field<&RawMaterial::max_level>(I16).named("max level"),
    field<&RawMaterial::order_level>(I16).named("order level"),
    field<&RawMaterial::red_line_level>(I16).named("red line level"),
    field<&RawMaterial::first_price>(I16).named("first price"),
    field<&RawMaterial::price>(I16).named("price"),
    field<&RawMaterial::red_line_status>(I16).within(0, 2).named("red line status"),
    field<&RawMaterial::reserved>(I16).named("reserved"),
    field<&RawMaterial::stock>(I32).narrower_before(BG_1040, I16).named("stock"),
    field<&RawMaterial::opening_stock>(I16).named("opening stock"),
    field<&RawMaterial::stock_year_start>(I32).narrower_before(BG_1040, I16).named("stock at the year's start"),
    field<&RawMaterial::stock_last_year_start>(I32).narrower_before(BG_1040, I16).named("stock at last year's start"),
    field<&RawMaterial::issued_this_month>(I32).narrower_before(BG_1040, I16).named("issued this month"),
    field<&RawMaterial::issued_last_month>(I32).narrower_before(BG_1040, I16).named("issued last month"),
    field<&RawMaterial::in_process>(I32).narrower_before(BG_1040, I16).named("in process"),
    field<&RawMaterial::red_line_days>(I16).within(0, I16_MAX).named("days in the red"),
    share<&RawMaterial::red_line_share>().named("share of days in the red this month"),
    share<&RawMaterial::red_line_share_last_month>().named("share of days in the red last month"),
    share<&RawMaterial::red_line_shares>().named("monthly share of days in the red"),
    field<&RawMaterial::monthly_issues>(F32).within(RUN_ISSUES_DOMAIN.lo, RUN_ISSUES_DOMAIN.hi).named("issued a month"),
    field<&RawMaterial::default_supplier>(I16).named("default supplier"),
    field<&RawMaterial::average_cost>(F32).within(COST_DOMAIN.lo, COST_DOMAIN.hi).named("average cost"),
    field<&RawMaterial::reserved3>(I16).named("reserved figure"),
    field<&RawMaterial::daily_stock>(I32).narrower_before(BG_1040, I16).named("stock on the graph's days"),
    field<&RawMaterial::daily_ordered>(I32).narrower_before(BG_1040, I16).named("ordered on the graph's days"),
    field<&RawMaterial::daily_dispatched>(I32).narrower_before(BG_1040, I16).named("dispatched on the graph's days"),
    field<&RawMaterial::daily_arrived>(I32).narrower_before(BG_1040, I16).named("arrived on the graph's days"),
    field<&RawMaterial::daily_contract_arrivals>(I32).narrower_before(BG_1040, I16).named("arrived on contracts on the graph's days"),
};
// Materials are written one record each, in family order, with no count. The scenario fixes how
// many there are, and read_state walks the same order.
LIST_RECORD_TABLE(material_fields);

// Only the quantity is bounded here, so an order of zero units is refused. Family, material and
// the three dates are checked in read_state after the record is read.
constexpr RecordField<VendorOrder> order_fields[] = {
    field<&VendorOrder::family>(I16).named("family"),
    field<&VendorOrder::material>(I16).named("material"),
    field<&VendorOrder::quantity>(I16).within(1, I16_MAX).named("quantity"),
    field<&VendorOrder::supplier>(I16).named("supplier"),
    part<&VendorOrder::order_date, date_fields>().named("order date"),
    part<&VendorOrder::arrival, date_fields>().named("arrival date"),
    part<&VendorOrder::quoted_due, date_fields>().named("quoted due date"),
    pad<VendorOrder>(I16),
};
LIST_RECORD_TABLE(order_fields);

// Items are checked as a whole by package_ok: a known material, and a price and quantity of zero
// or more.
constexpr RecordField<PackageItem> item_fields[] = {
    field<&PackageItem::family>(I16).named("family"),
    field<&PackageItem::material>(I16).named("material"),
    field<&PackageItem::price>(I16).named("price"),
    field<&PackageItem::quantity>(I16).named("quantity"),
};
LIST_RECORD_TABLE(item_fields);

// The item count comes after the items. package_ok therefore checks count against
// MAX_PACKAGE_ITEMS_PER_PACKAGE before it walks the items.
constexpr RecordField<SupplierPackage> package_fields[] = {
    field<&SupplierPackage::id>(I16).named("package number"),
    field<&SupplierPackage::shipment_day>(I16).named("shipment day"),
    field<&SupplierPackage::frequency>(I16).named("frequency"),
    field<&SupplierPackage::minimum>(I16).named("minimum"),
    field<&SupplierPackage::reserved>(I16).named("reserved"),
    part<&SupplierPackage::items, item_fields>().named("item"),
    field<&SupplierPackage::count>(I16).named("number of items"),
};
LIST_RECORD_TABLE(package_fields);

constexpr RecordField<PriceEntry> price_fields[] = {
    field<&PriceEntry::family>(I16).named("family"),
    field<&PriceEntry::material>(I16).named("material"),
    field<&PriceEntry::price>(I16).named("price"),
};
LIST_RECORD_TABLE(price_fields);

// Prices always come from the scenario.
constexpr RecordField<Supplier> supplier_fields[] = {
    field<&Supplier::name>(U8).named("name"),
    field<&Supplier::quoted_lead>(I16).within(0, I16_MAX).named("quoted lead time"),
    field<&Supplier::lead_base>(I16).within(0, I16_MAX).named("base lead time"),
    field<&Supplier::shipping_cost>(I16).within(0, I16_MAX).named("shipping cost"),
    field<&Supplier::number>(I16).named("supplier number"),
    scenario_part<&Supplier::prices, price_fields>().named("price list"),
    scenario<&Supplier::price_count>(I16).named("number of prices"),
    part<&Supplier::packages, package_fields>().named("package"),
    field<&Supplier::package_count>(I16).within(0, MAX_PACKAGES_PER_SUPPLIER).named("number of packages"),
    field<&Supplier::unused25>(I16).named("unused figure"),
    field<&Supplier::lead_samples>(I32).narrower_before(BG_1043, I16).within(0, MAX_SUPPLIER_LEAD).named("lead time of delivery"),
    field<&Supplier::sample_count>(I16).within(0, MAX_LEAD_SAMPLES).named("number of lead times"),
    field<&Supplier::average_lead>(F32).within(LEAD_DOMAIN.lo, LEAD_DOMAIN.hi).named("average lead time"),
};
LIST_RECORD_TABLE(supplier_fields);

// A contract up to its shipment calendar, and after it.
constexpr RecordField<PurchaseContract> contract_head_fields[] = {
    field<&PurchaseContract::supplier>(I16).named("supplier"),
    field<&PurchaseContract::package_index>(I16).named("package"),
    part<&PurchaseContract::package, package_fields>().named("package"),
    part<&PurchaseContract::start, date_fields>().named("start date"),
    part<&PurchaseContract::end, date_fields>().named("end date"),
};
LIST_RECORD_TABLE(contract_head_fields);
// Between the head and this tail sits the contract's shipment calendar, with its own 16-bit count.
// next_shipment is checked against that count in read_state.
constexpr RecordField<PurchaseContract> contract_tail_fields[] = {
    field<&PurchaseContract::end_handled>(I16).within(0, 1).named("end handled"),
    pad<PurchaseContract>(I16),
    field<&PurchaseContract::first_dispatch>(I16).within(0, 1).named("first dispatch"),
    field<&PurchaseContract::next_shipment>(I16).named("next shipment"),
};
LIST_RECORD_TABLE(contract_tail_fields);

constexpr RecordField<MrpPlanEntry> plan_fields[] = {
    field<&MrpPlanEntry::family>(I16).named("family"),
    field<&MrpPlanEntry::material>(I16).named("material"),
    field<&MrpPlanEntry::quantity>(I16).named("quantity"),
    part<&MrpPlanEntry::order_date, date_fields>().named("order date"),
    part<&MrpPlanEntry::need_date, date_fields>().named("need date"),
};
LIST_RECORD_TABLE(plan_fields);
// read_state multiplies PLAN_ENTRY_BYTES by the entry count to check the bytes left before it
// allocates. The constant must therefore equal the record's size in the file.
static_assert(file_size(plan_fields) == PLAN_ENTRY_BYTES);

// After the shipments: the units on order, the shipping costs and the days kept.
constexpr RecordField<W> books_fields[] = {
    field<&W::on_order>(I32).narrower_before(BG_1040, I16).within(0, INT32_MAX).named("units on order"),
    money<&W::shipping_total>(I32).named("shipping costs since the start"),
    money<&W::shipping_this_year>(I32).named("shipping costs this year"),
    money<&W::shipping_last_year>(I32).named("shipping costs last year"),
    field<&W::levels_shown>(I16).within(0, 1).named("levels shown"),
    money<&W::shipping_this_month>(U16).named("shipping costs this month"),
    money<&W::shipping_last_month>(U16).named("shipping costs last month"),
    field<&W::day_index>(I16).within(0, DAYS_KEPT).named("day on the graph"),
    part<&W::day_dates, any_date_fields>().named("graph day"),
};
LIST_RECORD_TABLE(books_fields);

// The planning fields: the policy, then (after the plan's entries) the rest, each from the
// version that brought it (files before BG_1018 are all read as the oldest).
constexpr RecordField<W> policy_fields[] = {
    field<&W::policy>(I16).since(BG_1018).within(0, 1).named("purchasing policy"),
};
LIST_RECORD_TABLE(policy_fields);
// Each field belongs to a gate. A file before BG_1021, for example, carries none of the last four.
constexpr RecordField<W> planning_fields[] = {
    field<&W::days_before_qlt>(I16).since(BG_1018).within(0, I16_MAX).named("days before the quoted lead time"),
    field<&W::according_to_qlt>(I16).since(BG_1018).within(0, 1).named("according to the quoted lead time"),
    field<&W::safety_stock>(I16).since(BG_1018).within(0, I16_MAX).named("safety stock"),
    field<&W::mrp_red_line>(I16).since(BG_1018).within(0, 1).named("MRP red line"),
    field<&W::red_line_time>(I16).since(BG_1018).within(0, I16_MAX).named("red line time"),
    field<&W::unsupplied_this_month>(U32).since(BG_1018).named("unsupplied this month"),
    field<&W::unsupplied_last_month>(U32).since(BG_1018).named("unsupplied last month"),
    field<&W::unsupplied_this_year>(U32).since(BG_1018).named("unsupplied this year"),
    field<&W::unsupplied_last_year>(U32).since(BG_1018).named("unsupplied last year"),
    field<&W::issued_since_plan>(I32).since(BG_1021).narrower_before(BG_1040, I16).named("issued since the plan"),
    field<&W::replan_weekly>(I16).since(BG_1021).within(0, 1).named("replan weekly"),
    field<&W::minimum_to_order>(I16).since(BG_1027).within(0, I16_MAX).named("minimum to order"),
    field<&W::unsupplied_since_step>(U32).since(BG_1028).named("unsupplied since the last step"),
};
LIST_RECORD_TABLE(planning_fields);

// The policies file's block: the settings, each material's three levels, the two tables.
constexpr RecordField<W> policies_head_fields[] = {
    field<&W::policy>(I16).within(0, 1).named("purchasing policy"),
    field<&W::according_to_qlt>(I16).within(0, 1).named("according to the quoted lead time"),
    field<&W::days_before_qlt>(I16).within(0, I16_MAX).named("days before the quoted lead time"),
    field<&W::minimum_to_order>(I16).within(0, I16_MAX).named("minimum to order"),
};
LIST_RECORD_TABLE(policies_head_fields);
// One record per material, in family order, between the head and the tail. policies_size_for
// counts it once per material.
constexpr RecordField<RawMaterial> policies_material_fields[] = {
    field<&RawMaterial::max_level>(I16).within(0, I16_MAX).named("max level"),
    field<&RawMaterial::order_level>(I16).within(0, I16_MAX).named("order level"),
    field<&RawMaterial::red_line_level>(I16).within(0, I16_MAX).named("red line level"),
};
LIST_RECORD_TABLE(policies_material_fields);
// The block ends with the two tables, safety_stock and red_line_time.
constexpr RecordField<W> policies_tail_fields[] = {
    field<&W::safety_stock>(I16).within(0, I16_MAX).named("safety stock"),
    field<&W::red_line_time>(I16).within(0, I16_MAX).named("red line time"),
};
LIST_RECORD_TABLE(policies_tail_fields);

// The plan's entries are counted in 16 bits: no more than this is read.
constexpr size_t PLAN_ENTRIES_KEPT = INT16_MAX;

// The most bytes save_state_bytes can give in a file of any version: its steps in order,
// every list at the count read_state takes at most, every record at its longest layout
// (largest_file_size). Materials and suppliers are the scenario's, at most MAX_* of them.
constexpr size_t COUNT_BYTES = 2;   // a list's count
// A shipment takes one of these dates plus a 2-byte contract position.
constexpr size_t DATE_BYTES = largest_file_size(date_fields);
// Orders and shipments are counted at MAX - 1 because read_state refuses MAX itself. Contracts are
// counted at MAX_PRC_CONTRACTS, which read_state accepts, and each contract carries its count and
// up to MAX_CONTRACT_DATES dates.
constexpr size_t LARGEST_STATE_BYTES =
    MAX_RM_FAMILYS * MAX_MATERIALS * largest_file_size(material_fields) +
    COUNT_BYTES + (MAX_RM_ORDERS - 1) * largest_file_size(order_fields) +
    COUNT_BYTES + MAX_SUPPLIERS * largest_file_size(supplier_fields) +
    COUNT_BYTES + MAX_PRC_CONTRACTS * (largest_file_size(contract_head_fields) + COUNT_BYTES +
                                       MAX_CONTRACT_DATES * DATE_BYTES + largest_file_size(contract_tail_fields)) +
    COUNT_BYTES + (MAX_LOADED_CONTRACT_SHIPMENTS - 1) * (DATE_BYTES + 2) +
    largest_file_size(books_fields) + largest_file_size(policy_fields) +
    COUNT_BYTES + PLAN_ENTRIES_KEPT * largest_file_size(plan_fields) +
    largest_file_size(planning_fields);
static_assert(LARGEST_STATE_BYTES < INT32_MAX, "a Purchasing file's offsets are 32-bit");

} // namespace

int64_t CPurchasingWnd::largest_state_bytes() { return static_cast<int64_t>(LARGEST_STATE_BYTES); }

// The sections go out in the exact order read_state takes them back, and every list count is 16
// bits. The host's gate picks the layout of the file's version. Orders, contracts and plan entries
// have a single layout, so they are written without it.
std::vector<uint8_t> CPurchasingWnd::save_state_bytes() const
{
    const auto gate = host_->file_gate();
    RecordWriter w;
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i)
            write_fields(w, material(f, i), material_fields, gate);
    w.i16(static_cast<int16_t>(orders.size()));
    for (const VendorOrder& o : orders)
        write_fields(w, o, order_fields);
    // The count is written so the loader can insist it equals the scenario's.
    w.i16(supplier_count);
    for (int s = 0; s < supplier_count; ++s)
        write_fields(w, suppliers[static_cast<size_t>(s)], supplier_fields, gate);
    w.i16(static_cast<int16_t>(contracts.size()));
    for (const PurchaseContract& c : contracts) {
        write_fields(w, c, contract_head_fields);
        w.i16(static_cast<int16_t>(c.dates.size()));
        for (const SimDateTime& d : c.dates)
            put_date(w, d);
        write_fields(w, c, contract_tail_fields);
    }
    // A shipment names its contract by the contract's place in this file.
    w.i16(static_cast<int16_t>(shipments.size()));
    for (const ContractShipment& s : shipments) {
        put_date(w, s.arrival);
        // Serial numbers are not saved. read_state numbers contracts again from 1 in file order,
        // then turns this position back into the new serial.
        w.i16(static_cast<int16_t>(contract_by_serial(s.contract)));
    }
    write_fields(w, *this, books_fields, gate);
    // The later fields, as far as the file being written carries them (the loader's gates).
    write_fields(w, *this, policy_fields, gate);
    // The plan block exists only from BG_1018, matching the gate in read_state.
    if (gate(BG_1018)) {
        w.i16(static_cast<int16_t>(plan.size()));
        for (const MrpPlanEntry& e : plan)
            write_fields(w, e, plan_fields);
    }
    write_fields(w, *this, planning_fields, gate);
    return w.bytes();
}

// Decodes into s and returns false at the first refused figure. s may then be partly overwritten,
// so callers throw it away. The number of materials and suppliers comes from s, which is the
// scenario's.
bool CPurchasingWnd::read_state(const std::vector<uint8_t>& bytes, CPurchasingWnd& s) const
{
    const auto gate = host_->file_gate();
    RecordReader r(bytes.data(), bytes.size());
    auto in_range = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    auto known = [&](int f, int m) { return in_range(f, 0, s.family_count_ - 1) && in_range(m, 0, s.material_count(f) - 1); };
    // A package needs a shipment day 1..7, a frequency 0 or 1, a minimum of zero or more, and a
    // count within bounds. Each item must name a known material. When ordered is true, as it is
    // for a contract's own package, the quantities must also sum to at least 1. Two items of 0
    // units therefore pass in a supplier's list but fail in a contract.
    auto package_ok = [&](const SupplierPackage& p, bool ordered) {
        if (!in_range(p.shipment_day, 1, 7) || !in_range(p.frequency, 0, 1) || p.minimum < 0 ||
            !in_range(p.count, 0, MAX_PACKAGE_ITEMS_PER_PACKAGE))
            return false;
        int32_t sum = 0;
        for (int k = 0; k < p.count; ++k) {
            const PackageItem& it = p.items[static_cast<size_t>(k)];
            if (!known(it.family, it.material) || it.price < 0 || it.quantity < 0)
                return false;
            sum += it.quantity;
        }
        return !ordered || sum >= 1;
    };

    // A refused figure is named by its material, supplier, order or contract as the window shows them.
    for (int f = 0; f < s.family_count_; ++f)
        for (int i = 0; i < s.families[static_cast<size_t>(f)].count; ++i) {
            const RecordScope material(std::string("material ") + s.family_letter(f) + s.material_letter(f, i));
            read_fields(r, s.material(f, i), material_fields, gate);
        }

    // The count may run from 0 to MAX_RM_ORDERS - 1.
    const int16_t n = r.i16();
    if (!in_range(n, 0, MAX_RM_ORDERS - 1))
        return false;
    // assign replaces whatever orders the copy held.
    s.orders.assign(static_cast<size_t>(n), VendorOrder{});
    for (VendorOrder& o : s.orders) {
        const RecordScope order("order " + std::to_string(&o - s.orders.data() + 1));
        read_fields(r, o, order_fields);
        if (!known(o.family, o.material) || !real_date(o.order_date) || !real_date(o.arrival) ||
            !real_date(o.quoted_due))
            return false;
    }

    // The supplier count must equal the scenario's, since supplier records are matched by
    // position.
    if (r.i16() != s.supplier_count)
        return false;
    for (int k = 0; k < s.supplier_count; ++k) {
        Supplier& sup = s.suppliers[static_cast<size_t>(k)];
        const RecordScope supplier("supplier " + s.supplier_name(k));
        read_fields(r, sup, supplier_fields, gate);
        // The last byte is forced to 0, so the name stays terminated within its array whatever the
        // file held.
        sup.name.back() = 0;
        for (int p = 0; p < sup.package_count; ++p)
            if (!package_ok(sup.packages[static_cast<size_t>(p)], false))
                return false;
    }
    // The read is checked before the cross-checks, so they don't run on figures from a short file.
    if (r.failed())
        return false;
    // Each material's default supplier, and each order's supplier, must sell that material.
    for (int f = 0; f < s.family_count_; ++f)
        for (int i = 0; i < s.families[static_cast<size_t>(f)].count; ++i)
            if (!s.supplier_sells(s.material(f, i).default_supplier, f, i))
                return false;
    for (const VendorOrder& o : s.orders)
        if (!s.supplier_sells(o.supplier, o.family, o.material))
            return false;
    // The scenario's tables are loaded before its session: a lead base whose largest draw passes
    // MAX_LEAD_WORK_DAYS is refused here as the scenario's loader refuses it.
    for (int k = 0; k < s.supplier_count; ++k)
        if (largest_drawn_lead(s.suppliers[static_cast<size_t>(k)].lead_base) > MAX_LEAD_WORK_DAYS)
            return false;
    for (int f = 0; f < s.family_count_; ++f)
        for (int i = 0; i < s.families[static_cast<size_t>(f)].count; ++i)
            if (largest_drawn_lead(s.material(f, i).lead_base) > MAX_LEAD_WORK_DAYS)
                return false;

    // Unlike orders, the full MAX_PRC_CONTRACTS is accepted.
    const int16_t c = r.i16();
    if (!in_range(c, 0, MAX_PRC_CONTRACTS))
        return false;
    s.contracts.assign(static_cast<size_t>(c), PurchaseContract{});
    // Serials start again at 1 in file order, and the shipments below map to them.
    s.next_serial = 1;
    for (PurchaseContract& k : s.contracts) {
        const RecordScope contract("contract " + std::to_string(&k - s.contracts.data() + 1));
        read_fields(r, k, contract_head_fields);
        const int16_t dates = r.i16();
        if (!in_range(dates, 0, MAX_CONTRACT_DATES))
            return false;
        k.dates.resize(static_cast<size_t>(dates));
        for (SimDateTime& d : k.dates) {
            d = get_date(r);
            if (!real_date(d))
                return false;
        }
        read_fields(r, k, contract_tail_fields);
        k.serial = s.next_serial++;
        // The supplier is checked before its packages are indexed, and || stops at the first
        // failure. next_shipment may equal the number of dates.
        if (!in_range(k.supplier, 0, s.supplier_count - 1) ||
            !in_range(k.package_index, 0, s.suppliers[static_cast<size_t>(k.supplier)].package_count - 1) ||
            !package_ok(k.package, true) || !real_date(k.start) || !real_date(k.end) ||
            !in_range(k.next_shipment, 0, dates))
            return false;
    }

    const int16_t m = r.i16();
    // The count may run from 0 to MAX_LOADED_CONTRACT_SHIPMENTS - 1.
    if (!in_range(m, 0, MAX_LOADED_CONTRACT_SHIPMENTS - 1))
        return false;
    s.shipments.assign(static_cast<size_t>(m), ContractShipment{});
    for (ContractShipment& sh : s.shipments) {
        sh.arrival = get_date(r);
        const int16_t position = r.i16();
        // The position must name a contract read above. With no contracts the range 0..-1 is
        // empty, so any shipment is refused.
        if (!real_date(sh.arrival) || !in_range(position, 0, c - 1))
            return false;
        sh.contract = s.contracts[static_cast<size_t>(position)].serial;
    }

    read_fields(r, s, books_fields, gate);
    read_fields(r, s, policy_fields, gate);
    if (gate(BG_1018)) {
        const int16_t entries = r.i16();
        // A count is refused when its entries can't fit in the bytes left. For example, 10 entries
        // need 10 * PLAN_ENTRY_BYTES bytes. This keeps a huge count from being allocated before
        // the read would fail.
        if (entries < 0 || static_cast<size_t>(entries) * PLAN_ENTRY_BYTES > r.remaining())
            return false;
        s.plan.assign(static_cast<size_t>(entries), MrpPlanEntry{});
        for (MrpPlanEntry& e : s.plan) {
            read_fields(r, e, plan_fields);
            if (!known(e.family, e.material) || !real_date(e.order_date) || !real_date(e.need_date))
                return false;
        }
    }
    read_fields(r, s, planning_fields, gate);
    // The state loads only if every byte was used. Trailing bytes are refused like missing ones.
    return !r.failed() && r.remaining() == 0;
}

bool CPurchasingWnd::load_state_bytes(const std::vector<uint8_t>& bytes)
{
    // Works on a copy, so a refused state leaves this object as it was.
    CPurchasingWnd s(*this);
    if (!read_state(bytes, s))
        return false;
    *this = s;
    return true;
}

bool CPurchasingWnd::state_loads(const std::vector<uint8_t>& bytes) const
{
    // A trial load: it gives the same verdict as load_state_bytes without changing anything.
    CPurchasingWnd s(*this);
    return read_state(bytes, s);
}

int32_t CPurchasingWnd::policies_size_for(int materials)
{
    // The block has a fixed size: the head, plus one material record per material, plus the tail.
    // Its length depends only on the material count.
    return static_cast<int32_t>(file_size(policies_head_fields) + file_size(policies_material_fields) * materials +
                                file_size(policies_tail_fields));
}

int32_t CPurchasingWnd::policies_size() const { return policies_size_for(total_materials()); }

// Writes the same order that read_policies takes back: settings, then each material's three levels
// in family order, then the two tables.
void CPurchasingWnd::write_policies(RecordWriter& out) const
{
    write_fields(out, *this, policies_head_fields);
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i)
            write_fields(out, material(f, i), policies_material_fields);
    write_fields(out, *this, policies_tail_fields);
}

bool CPurchasingWnd::read_policies(RecordReader& in, bool apply)
{
    // Reads into a copy. With apply false the block is read but the department is left unchanged,
    // and a failed read never changes it.
    CPurchasingWnd s(*this);
    read_fields(in, s, policies_head_fields);
    for (int f = 0; f < s.family_count_; ++f)
        for (int i = 0; i < s.families[static_cast<size_t>(f)].count; ++i)
            read_fields(in, s.material(f, i), policies_material_fields);
    read_fields(in, s, policies_tail_fields);
    if (in.failed())
        return false;
    if (apply)
        *this = s;
    return true;
}
