// The scenario's "PURCHASING" and "PURCHASING_SUPPLIERS" sections. Every
// count, index and level is checked before it is used, so a scenario that
// loads is one the department can run; anything else is refused whole.
#include "purchasing/purchasing_wnd.h"
#include "foundation/randtables.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t I16 = 32767;

// Reads one record of a section and answers its items, bounded as they are read.
class Reader {
public:
    explicit Reader(PurchasingData& data) : data_(data) {}
    void record(int topic, int record) { data_.get_record(static_cast<int16_t>(topic), static_cast<int16_t>(record)); }
    int32_t num(int item, int32_t lo, int32_t hi)
    {
        const int32_t v = data_.item_int(static_cast<int16_t>(item));
        if (v < lo || v > hi)
            refuse(item);
        return v;
    }
    float real(int item, FloatDomain domain)
    {
        const float v = static_cast<float>(data_.item_float(static_cast<int16_t>(item)));
        if (!domain.holds(v))
            refuse(item);
        return v;
    }
    char letter(int item) { return data_.item_char(static_cast<int16_t>(item)); }
    std::string text(int item) { return data_.item_text(static_cast<int16_t>(item)); }
    // Does not return.
    void refuse(int item) { data_.item_error(static_cast<int16_t>(item)); }
    // A count above its limit is the overflow box naming the limit; a negative
    // one is the item error.
    int16_t count(int item, int limit, const char* name)
    {
        const int32_t n = num(item, 0, I16);
        if (n - 1 >= limit)
            data_.index_overflow(name);
        return static_cast<int16_t>(n);
    }

private:
    PurchasingData& data_;
};

} // namespace

void CPurchasingWnd::load_data(PurchasingData& data)
{
    load_purchasing(data);
    load_suppliers(data);
    set_default_suppliers(data);
    check_material_red_line();
}

void CPurchasingWnd::load_purchasing(PurchasingData& data)
{
    data.find_section("PURCHASING");
    Reader in(data);
    in.record(1, 1);
    family_count_ = in.count(1, MAX_RM_FAMILYS, "MAX_RM_FAMILYS");
    for (int f = 0; f < family_count_; ++f) {
        MaterialFamily& fam = families[static_cast<size_t>(f)];
        fam = MaterialFamily{};
        in.record(2 + f, 1);
        fam.letter = in.letter(1);
        fam.colour = static_cast<int16_t>(in.num(2, 0, 15));
        fam.count = in.count(3, MAX_MATERIALS, "MAX_MATERIALS");
        for (int i = 0; i < fam.count; ++i) {
            RawMaterial& m = fam.materials[static_cast<size_t>(i)];
            in.record(2 + f, 2 + i);
            m.id = static_cast<int16_t>(f * 1000 + i * 100);
            m.letter = in.letter(1);
            // The position on the scenario's 640x480 screen; the window places it on its own.
            m.x = static_cast<int16_t>(in.num(2, 0, 640));
            m.y = static_cast<int16_t>(in.num(3, 0, 480));
            m.stock = m.opening_stock = m.stock_year_start = m.stock_last_year_start =
                static_cast<int16_t>(in.num(4, -32768, I16));
            m.max_level = static_cast<int16_t>(in.num(5, 0, I16));
            m.order_level = static_cast<int16_t>(in.num(6, 0, I16));
            m.red_line_level = static_cast<int16_t>(in.num(7, 0, I16));
            // Checked against the suppliers once they are read.
            m.default_supplier = static_cast<int16_t>(in.num(8, 0, MAX_SUPPLIERS - 1));
            for (int k = 0; k < 6; ++k)
                m.red_line_shares[static_cast<size_t>(k)] = in.real(9 + k, SHARE_DOMAIN);
            for (int k = 0; k < 12; ++k)
                m.monthly_issues[static_cast<size_t>(k)] = in.real(15 + k, ISSUES_DOMAIN);
            m.issued_last_month = static_cast<int16_t>(m.monthly_issues[11]);
        }
    }

    levels_shown = 1;
    orders.clear();
    on_order = {};
    unsupplied_since_step = unsupplied_this_month = unsupplied_last_month = {};
    unsupplied_this_year = unsupplied_last_year = {};
    safety_stock = mrp_red_line = red_line_time = {};
    issued_since_plan = {};
    contracts.clear();
    shipments.clear();
    shipping_total = shipping_this_year = shipping_last_year = 0;
    shipping_this_month = shipping_last_month = 0;
    policy = POLICY_ORDER_LEVEL;
    days_before_qlt = 0;
    according_to_qlt = 1;
    replan_weekly = 1;
    minimum_to_order = 0;
}

void CPurchasingWnd::load_suppliers(PurchasingData& data)
{
    data.find_section("PURCHASING_SUPPLIERS");
    Reader in(data);
    in.record(1, 1);
    supplier_count = in.count(1, MAX_SUPPLIERS, "MAX_SUPPLIERS");
    int16_t package_id = 1;
    for (int s = 0; s < supplier_count; ++s) {
        Supplier& sup = suppliers[static_cast<size_t>(s)];
        sup = Supplier{};
        in.record(2 + s, 1);
        sup.number = static_cast<int16_t>(s + 1);
        const std::string name = in.text(1);
        std::memcpy(sup.name.data(), name.data(), std::min<size_t>(name.size(), SUPPLIER_NAME - 1));
        sup.quoted_lead = static_cast<int16_t>(in.num(2, 0, I16));
        sup.lead_base = static_cast<int16_t>(in.num(3, 0, I16));
        sup.shipping_cost = static_cast<int16_t>(in.num(4, 0, I16));
        sup.price_count = in.count(5, MAX_RM_ITEMS, "MAX_RM_ITEMS");
        sup.package_count = in.count(6, MAX_PACKAGES_PER_SUPPLIER, "MAX_PACKAGES_PER_SUPPLIER");
        (void)in.text(7);
        sup.unused25 = 25;
        int record = 2;
        auto known_material = [&](int fi, int mi) {
            if (fi >= family_count_)
                in.refuse(1);
            if (mi >= families[static_cast<size_t>(fi)].count)
                in.refuse(2);
        };
        for (int k = 0; k < sup.price_count; ++k, ++record) {
            in.record(2 + s, record);
            PriceEntry& e = sup.prices[static_cast<size_t>(k)];
            e.family = static_cast<int16_t>(in.num(1, 0, MAX_RM_FAMILYS - 1));
            e.material = static_cast<int16_t>(in.num(2, 0, MAX_MATERIALS - 1));
            known_material(e.family, e.material);
            e.price = static_cast<int16_t>(in.num(3, 0, I16));
        }
        for (int p = 0; p < sup.package_count; ++p) {
            SupplierPackage& pk = sup.packages[static_cast<size_t>(p)];
            in.record(2 + s, record++);
            pk.id = package_id++;
            pk.shipment_day = static_cast<int16_t>(in.num(1, 1, 7));
            pk.frequency = in.num(2, 1, 2) == 1 ? FREQUENCY_WEEKLY : FREQUENCY_MONTHLY;
            pk.minimum = static_cast<int16_t>(in.num(3, 0, I16));
            pk.count = in.count(4, MAX_PACKAGE_ITEMS_PER_PACKAGE, "MAX_PACKAGE_ITEMS_PER_PACKAGE");
            for (int k = 0; k < pk.count; ++k) {
                in.record(2 + s, record++);
                PackageItem& it = pk.items[static_cast<size_t>(k)];
                it.family = static_cast<int16_t>(in.num(1, 0, MAX_RM_FAMILYS - 1));
                it.material = static_cast<int16_t>(in.num(2, 0, MAX_MATERIALS - 1));
                known_material(it.family, it.material);
                it.price = static_cast<int16_t>(in.num(3, 0, I16));
            }
        }
    }
}

int64_t CPurchasingWnd::largest_drawn_lead(int lead_base)
{
    const RandTable* table = rand_table_named("SUPPLIER_PLT");
    if (table == nullptr || table->count < 1)
        return 0;
    return drawn_lead(*std::max_element(table->value, table->value + table->count), lead_base);
}

// A lead is counted in working days up to MAX_LEAD_WORK_DAYS, as every other lead: the dates it
// puts ahead of the clock stay in the calendar, and a supplier's lead samples hold it.
// A base that the table's largest value would carry past it is refused here, so no draw is cut.
void CPurchasingWnd::refuse_leads_past_draw(PurchasingData& data)
{
    for (int s = 0; s < supplier_count; ++s) {
        const Supplier& sup = suppliers[static_cast<size_t>(s)];
        const int64_t lead = largest_drawn_lead(sup.lead_base);
        if (lead <= MAX_LEAD_WORK_DAYS)
            continue;
        data.find_section("PURCHASING_SUPPLIERS");
        data.get_record(static_cast<int16_t>(2 + s), 1);
        data.item_error_because(3, "Lead time too long: the supplier " + std::string(sup.name.data()) +
                                       " has the lead base " + std::to_string(sup.lead_base) +
                                       ", which the largest value of the random table SUPPLIER_PLT makes a lead of " +
                                       std::to_string(lead) + " working days; a lead is at most " +
                                       std::to_string(MAX_LEAD_WORK_DAYS) +
                                       " working days. Lower the lead base or the table's values.");
    }
}

bool CPurchasingWnd::supplier_sells(int supplier, int family, int m) const
{
    if (supplier < 0 || supplier >= supplier_count)
        return false;
    const Supplier& s = suppliers[static_cast<size_t>(supplier)];
    for (int k = 0; k < s.price_count; ++k)
        if (s.prices[static_cast<size_t>(k)].family == family && s.prices[static_cast<size_t>(k)].material == m)
            return true;
    return false;
}

void CPurchasingWnd::apply_supplier(RawMaterial& m, int family, int index, bool first)
{
    const Supplier& s = suppliers[static_cast<size_t>(m.default_supplier)];
    m.quoted_lead = s.quoted_lead;
    m.lead_base = s.lead_base;
    for (int k = 0; k < s.price_count; ++k) {
        const PriceEntry& e = s.prices[static_cast<size_t>(k)];
        if (e.family == family && e.material == index) {
            m.price = e.price;
            if (first) {
                m.first_price = e.price;
                m.average_cost = static_cast<float>(e.price);
            }
            return;
        }
    }
}

void CPurchasingWnd::set_default_suppliers(PurchasingData& data)
{
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i) {
            RawMaterial& m = material(f, i);
            if (!supplier_sells(m.default_supplier, f, i)) {
                char text[64];
                std::snprintf(text, sizeof text, "No default supplier for: %c%c", families[static_cast<size_t>(f)].letter,
                              m.letter);
                data.refuse(text);
            }
            m.average_cost = 0;
            apply_supplier(m, f, i, true);
        }
}

void CPurchasingWnd::reapply_default_suppliers()
{
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i)
            apply_supplier(material(f, i), f, i, false);
}
