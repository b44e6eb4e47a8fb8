// The scenario's "PURCHASING" and "PURCHASING_SUPPLIERS" sections. Every
// count, index and level is checked before it is used, so a scenario that
// loads is one the department can run; anything else is refused whole, in
// the Purchasing dialogs' words.
#include "purchasing/purchasing_wnd.h"
#include "foundation/datafile.h"
#include "foundation/randtables.h"
#include "foundation/scenario_items.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The largest int16_t value, used as the bound for items that are stored in 16-bit fields, so a
// value that passes its check is never wrapped by the cast.
constexpr int32_t I16 = 32767;

// The department's scenario items: their names and the values the department runs with,
// written once for the check and its words.
namespace item {
// The bound is the size of the families array, so a count equal to MAX_RM_FAMILYS is accepted and
// fills every slot.
constexpr ScenarioItem family_count = whole_item(1, "number of material families", 0, MAX_RM_FAMILYS);
// A family's first record.
constexpr ScenarioItem family_letter{1, "letter"};
constexpr ScenarioItem family_colour = whole_item(2, "colour", 0, 15);
constexpr ScenarioItem material_count = whole_item(3, "number of materials", 0, MAX_MATERIALS);
// A material's record. The position on the scenario's 640x480 screen; the window places it on its own.
constexpr ScenarioItem material_letter{1, "letter"};
constexpr ScenarioItem material_x = whole_item(2, "x position", 0, 640);
constexpr ScenarioItem material_y = whole_item(3, "y position", 0, 480);
// Opening stock is the only level allowed below zero, and it may take the whole int16_t range.
constexpr ScenarioItem opening_stock = whole_item(4, "stock", -32768, I16);
constexpr ScenarioItem max_level = whole_item(5, "max level", 0, I16);
constexpr ScenarioItem order_level = whole_item(6, "order level", 0, I16);
constexpr ScenarioItem red_line_level = whole_item(7, "red line level", 0, I16);
// Checked against the suppliers once they are read.
constexpr ScenarioItem default_supplier = whole_item(8, "default supplier", 0, MAX_SUPPLIERS - 1);
// Item 9 is the first of six shares, items 9 to 14. The loader copies this item once for each
// share, with a new number and new words.
constexpr ScenarioItem red_line_share = number_item(9, "red line share", SHARE_DOMAIN.lo, SHARE_DOMAIN.hi);
// The first of twelve monthly figures, items 15 to 26, read in the same way as the red line
// shares.
constexpr ScenarioItem monthly_issues = number_item(15, "units issued", ISSUES_DOMAIN.lo, ISSUES_DOMAIN.hi);
constexpr ScenarioItem supplier_count = whole_item(1, "number of suppliers", 0, MAX_SUPPLIERS);
// A supplier's first record.
constexpr ScenarioItem supplier_name{1, "name"};
constexpr ScenarioItem quoted_lead = whole_item(2, "quoted lead time", 0, I16);
constexpr ScenarioItem lead_base = whole_item(3, "lead time base", 0, I16);
constexpr ScenarioItem shipping_cost = whole_item(4, "shipping cost", 0, I16);
constexpr ScenarioItem price_count = whole_item(5, "number of prices", 0, MAX_RM_ITEMS);
constexpr ScenarioItem package_count = whole_item(6, "number of packages", 0, MAX_PACKAGES_PER_SUPPLIER);
constexpr ScenarioItem supplier_item7{7, "item 7"};
// A price-list line, and a package's item: the material by its family and place in it.
constexpr ScenarioItem family = whole_item(1, "material family", 0, MAX_RM_FAMILYS - 1);
constexpr ScenarioItem material = whole_item(2, "material", 0, MAX_MATERIALS - 1);
// Read within the line's scope, "price of XA", which names it.
constexpr ScenarioItem price = whole_item(3, "", 0, I16);
// A package's header.
constexpr ScenarioItem shipment_day = whole_item(1, "shipment day", 1, 7);
// load_suppliers reads 1 as weekly and 2 as monthly.
constexpr ScenarioItem frequency = whole_item(2, "frequency", 1, 2);
constexpr ScenarioItem minimum = whole_item(3, "minimum", 0, I16);
constexpr ScenarioItem package_items = whole_item(4, "number of items", 0, MAX_PACKAGE_ITEMS_PER_PACKAGE);
} // namespace item

// Reads one record of a section and answers its items, bounded as they are read.
class Reader {
public:
    explicit Reader(PurchasingData& data) : data_(data) {}
    // Selects a topic and a record of the section found last; its items are then read by number.
    void record(int topic, int record) { data_.get_record(static_cast<int16_t>(topic), static_cast<int16_t>(record)); }
    // Each reader names the item first, so any later message is worded for it. A value that fails
    // its check goes to refuse, so a value that is returned always lies in the item's range. why
    // is added after the standard refusal so the caller can say what the bound means.
    int32_t num(const ScenarioItem& it, const std::string& why = {})
    {
        name_next_item(it.words);
        const int32_t v = data_.item_int(it.n);
        if (!it.holds(v))
            refuse(it.n, item_refusal(it, v) + why);
        return v;
    }
    float real(const ScenarioItem& it)
    {
        name_next_item(it.words);
        // The value is read as a double and checked twice: once as read, and once after it is
        // narrowed to float. A value that rounds out of range in the conversion is also refused.
        const double read = data_.item_float(it.n);
        const float v = static_cast<float>(read);
        if (!it.holds(read) || !it.holds(v))
            refuse(it.n, item_refusal(it, read));
        return v;
    }
    // Letters and text have no bounds and are returned as read.
    char letter(const ScenarioItem& it)
    {
        name_next_item(it.words);
        return data_.item_char(it.n);
    }
    std::string text(const ScenarioItem& it)
    {
        name_next_item(it.words);
        return data_.item_text(it.n);
    }
    // Does not return.
    void refuse(int item, const std::string& words)
    {
        data_.item_error_because(static_cast<int16_t>(item), words);
    }
    // A count above its limit is the overflow box naming the limit and the count in words; a
    // negative one is the item's refusal.
    int16_t count(const ScenarioItem& it, const char* limit)
    {
        name_next_item(it.words);
        const int32_t n = data_.item_int(it.n);
        // Example: a family count of MAX_RM_FAMILYS + 1 raises the overflow box with
        // "MAX_RM_FAMILYS: " before its refusal. A count of -1 passes this test and is refused as
        // the item.
        if (n > it.hi)
            data_.index_overflow((std::string(limit) + ": " + item_refusal(it, n)).c_str());
        if (!it.holds(n))
            refuse(it.n, item_refusal(it, n));
        return static_cast<int16_t>(n);
    }

private:
    PurchasingData& data_;
};

// The two-letter code, family letter first. For example, 'A' and 'B' give "AB". Every message and
// scope name for a material uses it.
std::string material_letters(char family, char material) { return std::string{family, material}; }

} // namespace

// The order of these calls matters. Suppliers' lines name families and materials by their place,
// so PURCHASING must be read first. Default suppliers can only be checked once both sections are
// in.
void CPurchasingWnd::load_data(PurchasingData& data)
{
    const RecordScope department("Purchasing:");
    load_purchasing(data);
    load_suppliers(data);
    set_default_suppliers(data);
    check_material_red_line();
}

void CPurchasingWnd::load_purchasing(PurchasingData& data)
{
    data.find_section("PURCHASING");
    Reader in(data);
    // Topic 1, record 1 holds only the family count. Family f lives in topic 2+f, with its own
    // data in record 1 and its material i in record 2+i.
    in.record(1, 1);
    family_count_ = in.count(item::family_count, "MAX_RM_FAMILYS");
    for (int f = 0; f < family_count_; ++f) {
        MaterialFamily& fam = families[static_cast<size_t>(f)];
        // Each slot is reset before it is filled, so nothing from earlier data stays in a reused
        // family.
        fam = MaterialFamily{};
        RecordScope family("material family " + std::to_string(f + 1));
        in.record(2 + f, 1);
        fam.letter = in.letter(item::family_letter);
        // Materials are known by their family's letter and their own: a letter twice is one family listed twice.
        for (int k = 0; k < f; ++k)
            if (families[static_cast<size_t>(k)].letter == fam.letter)
                in.refuse(item::family_letter.n, "Purchasing: material family " + std::string(1, fam.letter) +
                                                     " is listed twice (families " + std::to_string(k + 1) + " and " +
                                                     std::to_string(f + 1) + " of PURCHASING); each family is listed once");
        // The scope is renamed only after the duplicate check, so that refusal still names the
        // family by its number.
        family.rename("material family " + std::string(1, fam.letter));
        fam.colour = static_cast<int16_t>(in.num(item::family_colour));
        fam.count = in.count(item::material_count, "MAX_MATERIALS");
        for (int i = 0; i < fam.count; ++i) {
            RawMaterial& m = fam.materials[static_cast<size_t>(i)];
            RecordScope material("material " + std::to_string(i + 1));
            in.record(2 + f, 2 + i);
            // The id comes from the family's and the material's places. For example, family 2,
            // material 3 gives 2300.
            m.id = static_cast<int16_t>(f * 1000 + i * 100);
            m.letter = in.letter(item::material_letter);
            const std::string code = material_letters(fam.letter, m.letter);
            for (int k = 0; k < i; ++k)
                if (fam.materials[static_cast<size_t>(k)].letter == m.letter)
                    in.refuse(item::material_letter.n, "Purchasing: material " + code + " is listed twice (materials " +
                                                           std::to_string(k + 1) + " and " + std::to_string(i + 1) +
                                                           " of family " + std::string(1, fam.letter) +
                                                           "); each material is listed once");
            // Within the family's scope: "material family X material XA" reads long; the code says both.
            family.rename("");
            material.rename("material " + code);
            m.x = static_cast<int16_t>(in.num(item::material_x));
            m.y = static_cast<int16_t>(in.num(item::material_y));
            // The current stock and the three year-start figures all begin at the opening stock.
            m.stock = m.opening_stock = m.stock_year_start = m.stock_last_year_start =
                static_cast<int16_t>(in.num(item::opening_stock));
            m.max_level = static_cast<int16_t>(in.num(item::max_level));
            m.order_level = static_cast<int16_t>(in.num(item::order_level));
            m.red_line_level = static_cast<int16_t>(in.num(item::red_line_level));
            m.default_supplier = static_cast<int16_t>(in.num(item::default_supplier));
            for (int k = 0; k < 6; ++k) {
                const std::string words = "red line share " + std::to_string(k + 1);
                // Share k uses item 9+k; for k=2 that is item 11, worded "red line share 3". The
                // copy points at words, which lives until in.real has read it.
                ScenarioItem it = item::red_line_share.at(static_cast<int16_t>(item::red_line_share.n + k));
                it.words = words.c_str();
                m.red_line_shares[static_cast<size_t>(k)] = in.real(it);
            }
            for (int k = 0; k < 12; ++k) {
                const std::string words = "units issued in month " + std::to_string(k + 1);
                // Month k uses item 15+k, so month 12 is item 26.
                ScenarioItem it = item::monthly_issues.at(static_cast<int16_t>(item::monthly_issues.n + k));
                it.words = words.c_str();
                m.monthly_issues[static_cast<size_t>(k)] = in.real(it);
            }
            // Last month's issues start as the twelfth figure, truncated to whole units; for
            // example, 40.7 gives 40.
            m.issued_last_month = static_cast<int16_t>(m.monthly_issues[11]);
            // The family's name is put back so the next material is again read within it.
            family.rename("material family " + std::string(1, fam.letter));
        }
    }

    // From here on, run state is reset rather than read: there are no orders, totals or plan
    // figures, the policy is the order-level one with its levels shown, and the MRP settings
    // return to their starting values.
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
    // The same layout as PURCHASING: topic 1 holds the count, and supplier s lives in topic 2+s.
    data.find_section("PURCHASING_SUPPLIERS");
    Reader in(data);
    in.record(1, 1);
    supplier_count = in.count(item::supplier_count, "MAX_SUPPLIERS");
    // Package ids keep counting from 1 across all suppliers, so no two packages in the section
    // share an id.
    int16_t package_id = 1;
    for (int s = 0; s < supplier_count; ++s) {
        Supplier& sup = suppliers[static_cast<size_t>(s)];
        sup = Supplier{};
        RecordScope supplier("supplier " + std::to_string(s + 1));
        in.record(2 + s, 1);
        // number is the supplier's place counted from 1; supplier_by_number searches for it.
        sup.number = static_cast<int16_t>(s + 1);
        const std::string name = in.text(item::supplier_name);
        // At most SUPPLIER_NAME - 1 characters are copied, which leaves room for a terminator.
        std::memcpy(sup.name.data(), name.data(), std::min<size_t>(name.size(), SUPPLIER_NAME - 1));
        // The duplicate check compares names as stored. Two names that agree in their first
        // SUPPLIER_NAME - 1 characters therefore count as the same supplier.
        const std::string kept(sup.name.data());
        // Materials name their default supplier by place, the dialogs by name: one name is one supplier.
        for (int k = 0; k < s; ++k)
            if (kept == suppliers[static_cast<size_t>(k)].name.data())
                in.refuse(item::supplier_name.n, "Purchasing: supplier " + kept + " is listed twice (suppliers " +
                                                     std::to_string(k + 1) + " and " + std::to_string(s + 1) +
                                                     " of PURCHASING_SUPPLIERS); each supplier is listed once");
        supplier.rename("supplier " + kept);
        sup.quoted_lead = static_cast<int16_t>(in.num(item::quoted_lead));
        sup.lead_base = static_cast<int16_t>(in.num(item::lead_base));
        sup.shipping_cost = static_cast<int16_t>(in.num(item::shipping_cost));
        sup.price_count = in.count(item::price_count, "MAX_RM_ITEMS");
        sup.package_count = in.count(item::package_count, "MAX_PACKAGES_PER_SUPPLIER");
        (void)in.text(item::supplier_item7);
        sup.unused25 = 25;
        // Record 1 is the supplier's header. Price lines start at record 2, and then each
        // package's header is followed by its item lines. Example: 2 prices and one package of 3
        // items use records 2-3 for the prices, 4 for the header and 5-7 for the items.
        int record = 2;
        // A line names its material by the family's place and the material's place in it.
        auto read_material = [&](int16_t& family, int16_t& material) {
            // The bound is narrowed to the families loaded. With family_count_ of 3, only 0 to 2
            // pass; with no families, nothing passes.
            family = static_cast<int16_t>(
                in.num(item::family.within(0, family_count_ - 1),
                       " (the place of one of PURCHASING's " + std::to_string(family_count_) + " families, from 0)"));
            // Indexing here is sound because family has already passed the narrowed bound. The
            // material index is checked against this family's count in the same way.
            const MaterialFamily& fam = families[static_cast<size_t>(family)];
            material = static_cast<int16_t>(in.num(item::material.within(0, fam.count - 1),
                                                   " (the place of one of family " + std::string(1, fam.letter) + "'s " +
                                                       std::to_string(fam.count) + " materials, from 0)"));
            return material_letters(fam.letter, fam.materials[static_cast<size_t>(material)].letter);
        };
        // record moves on with k, so after the loop it already points past the last price line.
        for (int k = 0; k < sup.price_count; ++k, ++record) {
            RecordScope line("price line " + std::to_string(k + 1));
            in.record(2 + s, record);
            PriceEntry& e = sup.prices[static_cast<size_t>(k)];
            const std::string code = read_material(e.family, e.material);
            line.rename("price of " + code);
            // at(3) keeps the price as item 3 of the line.
            e.price = static_cast<int16_t>(in.num(item::price.at(3)));
        }
        for (int p = 0; p < sup.package_count; ++p) {
            SupplierPackage& pk = sup.packages[static_cast<size_t>(p)];
            const RecordScope package("package " + std::to_string(p + 1));
            in.record(2 + s, record++);
            pk.id = package_id++;
            pk.shipment_day = static_cast<int16_t>(in.num(item::shipment_day));
            // Any value other than 1 is taken as monthly; the item's bound only lets 1 and 2
            // through.
            pk.frequency = in.num(item::frequency) == 1 ? FREQUENCY_WEEKLY : FREQUENCY_MONTHLY;
            pk.minimum = static_cast<int16_t>(in.num(item::minimum));
            pk.count = in.count(item::package_items, "MAX_PACKAGE_ITEMS_PER_PACKAGE");
            for (int k = 0; k < pk.count; ++k) {
                RecordScope line("item " + std::to_string(k + 1));
                in.record(2 + s, record++);
                PackageItem& it = pk.items[static_cast<size_t>(k)];
                const std::string code = read_material(it.family, it.material);
                // A package item reuses the price item and the same scope wording as a price line.
                line.rename("price of " + code);
                it.price = static_cast<int16_t>(in.num(item::price));
            }
        }
    }
}

int64_t CPurchasingWnd::largest_drawn_lead(int lead_base)
{
    // The table's largest value stands for the worst draw. A missing or empty table gives 0, which
    // is within any limit.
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
    // Each supplier is checked in turn. The first one over the limit is refused after its header
    // record is reopened, so the message points at item 3, its lead base.
    for (int s = 0; s < supplier_count; ++s) {
        const Supplier& sup = suppliers[static_cast<size_t>(s)];
        const int64_t lead = largest_drawn_lead(sup.lead_base);
        if (lead <= MAX_LEAD_WORK_DAYS)
            continue;
        data.find_section("PURCHASING_SUPPLIERS");
        data.get_record(static_cast<int16_t>(2 + s), 1);
        data.item_error_because(3, "Purchasing: Lead time too long: the supplier " + std::string(sup.name.data()) +
                                       " has the lead base " + std::to_string(sup.lead_base) +
                                       ", which the largest value of the random table SUPPLIER_PLT makes a lead of " +
                                       std::to_string(lead) + " working days; a lead is at most " +
                                       std::to_string(MAX_LEAD_WORK_DAYS) +
                                       " working days. Lower the lead base or the table's values.");
    }
}

bool CPurchasingWnd::supplier_sells(int supplier, int family, int m) const
{
    // A supplier place out of range answers false, so callers may pass a default_supplier that has
    // not been checked.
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
    // The caller must hold a valid default_supplier; set_default_suppliers refuses invalid ones
    // before calling.
    const Supplier& s = suppliers[static_cast<size_t>(m.default_supplier)];
    m.quoted_lead = s.quoted_lead;
    m.lead_base = s.lead_base;
    // Leads are always replaced. If the supplier has no line for the material, its price keeps its
    // earlier value.
    for (int k = 0; k < s.price_count; ++k) {
        const PriceEntry& e = s.prices[static_cast<size_t>(k)];
        if (e.family == family && e.material == index) {
            m.price = e.price;
            // Only the first application also sets the first price and the average cost, both to
            // the price.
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
            // This is checked here and not when the material is read, because the suppliers are
            // only read afterwards.
            if (!supplier_sells(m.default_supplier, f, i)) {
                char text[64];
                std::snprintf(text, sizeof text, "No default supplier for: %c%c", families[static_cast<size_t>(f)].letter,
                              m.letter);
                const int s = m.default_supplier;
                const std::string code = material_letters(families[static_cast<size_t>(f)].letter, m.letter);
                std::string why;
                // There are two wordings: one for a supplier in range who does not sell the
                // material, and one for a place outside 0 to supplier_count - 1.
                if (s >= 0 && s < supplier_count)
                    why = "'s default supplier is " + std::string(suppliers[static_cast<size_t>(s)].name.data()) +
                          " (" + std::to_string(s) + "), who does not sell it; name one whose price list has it";
                else
                    why = "'s default supplier is " + std::to_string(s) + "; it must be from 0 to " +
                          std::to_string(supplier_count - 1) + " (the place of one of PURCHASING_SUPPLIERS' " +
                          std::to_string(supplier_count) + " suppliers, from 0)";
                data.refuse((std::string(text) + ". Purchasing: material " + code + why).c_str());
            }
            // The average cost is cleared, so a material's starting cost comes only from its
            // default supplier's price.
            m.average_cost = 0;
            apply_supplier(m, f, i, true);
        }
}

// Leads and prices are reapplied from whatever default each material now has; the first price and
// the average cost are left alone.
void CPurchasingWnd::reapply_default_suppliers()
{
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i)
            apply_supplier(material(f, i), f, i, false);
}
