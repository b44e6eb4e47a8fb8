// The figures of the Purchasing reports, worked out from the engine's records.
#include "foundation/lang.h"
#include "foundation/simdate.h"
#include "foundation/text_format.h"
#include "purchasing/purchasing_reports.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The two-letter code, family letter then material letter, used as row titles and list fields.
std::string code(const CPurchasingWnd& e, int f, int m)
{
    return format("%c%c", e.family_letter(f), e.material_letter(f, m));
}

// Every material in table order.
template <class F>
void each_material(const CPurchasingWnd& e, F&& visit)
{
    // Families are visited outer and materials inner. Every report therefore walks materials in
    // the same order, and the forecast's material columns match its material rows.
    for (int f = 0; f < e.family_count(); ++f)
        for (int m = 0; m < e.material_count(f); ++m)
            visit(f, m);
}

// One row per material, its code the row's title.
PrcGridFigures per_material(const CPurchasingWnd& e, std::vector<std::string> columns,
                            const std::function<std::vector<std::string>(int, int)>& cells)
{
    // rows[i] and cells[i] are pushed together, so a row's title and its cells always share an
    // index.
    PrcGridFigures g;
    g.columns = std::move(columns);
    each_material(e, [&](int f, int m) {
        g.rows.push_back(code(e, f, m));
        g.cells.push_back(cells(f, m));
    });
    return g;
}

std::vector<std::string> month_columns(const std::array<int, 6>& months)
{
    std::vector<std::string> columns;
    // A month outside 1..12, such as the 0 a missing view gives, is named as January rather than
    // passed on.
    for (int month : months)
        columns.emplace_back(month_name(month >= 1 && month <= 12 ? month : 1, 0));
    return columns;
}

std::string date(const SimDateTime& d, int order) { return date_text(d, order); }

} // namespace

MaterialInfoFigures material_information(CPurchasingWnd& e, int f, int m)
{
    MaterialInfoFigures v;
    const RawMaterial& r = e.material(f, m);
    const auto fi = static_cast<size_t>(f), mi = static_cast<size_t>(m);
    v.caption = format("%s - %s", lang_translate("Material Information"), code(e, f, m).c_str());
    // Under the MRP policy the levels are the safety stock and red-line time in days, read from
    // engine tables indexed by family and material. Otherwise they are the material's own three
    // unit levels.
    const bool mrp = e.policy == POLICY_MRP;
    if (mrp) {
        v.level_labels = {lang_translate("Safety stock:"), lang_translate("Red line time:"), ""};
        v.levels = {format("%d", e.safety_stock[fi][mi]), format("%d", e.red_line_time[fi][mi]), ""};
        // Only two levels apply under MRP, so the dialog hides the third label and value.
        v.third_level_shown = false;
        v.level_unit = lang_translate("(Days)");
    } else {
        v.level_labels = {lang_translate("Max level:"), lang_translate("Order level:"), lang_translate("Red line level:")};
        v.levels = {format("%d", r.max_level), format("%d", r.order_level), format("%d", r.red_line_level)};
        v.level_unit = lang_translate("(Units)");
    }
    v.supplier = e.supplier_name(r.default_supplier);
    v.price = format("%d", r.price);
    v.qlt = format("%d", r.quoted_lead);
    for (const MaterialUse& use : e.material_uses(f, m)) {
        // The product's name; a product the scenario names not is shown by its code.
        std::string name = e.marketing->product_name(use.product_family, use.product);
        if (name.empty())
            name = format("%c%c", e.marketing->family_letter(use.product_family),
                          e.marketing->product_letter(use.product_family, use.product));
        // A tab separates the name from the units. set_uses_column splits each line at that tab to
        // place the units column.
        v.uses.push_back(name + format("\t%d", use.units));
    }
    // The red-line shares of this month and last month are shown with two decimals.
    v.grade_current = format("%0.2f", static_cast<double>(r.red_line_share));
    v.grade_last = format("%0.2f", static_cast<double>(r.red_line_share_last_month));
    v.held = format("%lld", static_cast<long long>(e.held_units(f, m)));
    v.consumed_month = format("%d", r.issued_this_month);
    v.consumed_last_month = format("%d", r.issued_last_month);
    // Total MRP is filled in and shown only under MRP. Otherwise it stays empty and the dialog
    // hides it.
    v.total_mrp_shown = mrp;
    if (mrp)
        v.total_mrp = format("%ld", static_cast<long>(e.planned_units(f, m)));
    return v;
}

std::vector<std::string> mrp_list_lines(const CPurchasingWnd& e, int order)
{
    std::vector<std::string> lines;
    // Each line starts with a tab, so field 0 is empty and the code sits at the first stop, under
    // the Material title.
    for (const MrpPlanEntry& p : e.plan)
        lines.push_back(format("\t%s\t%d\t%s", code(e, p.family, p.material).c_str(), p.quantity,
                               date(p.need_date, order).c_str()));
    return lines;
}

std::vector<std::string> open_vendor_order_lines(const CPurchasingWnd& e, int order)
{
    std::vector<std::string> lines;
    // The drawn arrival stays the supplier's secret: the quoted due date is shown.
    for (const VendorOrder& o : e.orders)
        lines.push_back(format("\t%s\t%d\t%s\t%s\t%s", code(e, o.family, o.material).c_str(), o.quantity,
                               e.supplier_name(o.supplier).c_str(), date(o.order_date, order).c_str(),
                               date(o.quoted_due, order).c_str()));
    return lines;
}

std::vector<std::string> packages_list_lines(const CPurchasingWnd& e, int order)
{
    std::vector<std::string> lines;
    for (const PurchaseContract& c : e.contracts) {
        // A contract's header line puts the package id at the list's left edge, then its start and
        // end dates at the first two stops.
        lines.push_back(format("%d\t%s\t%s", c.package.id, date(c.start, order).c_str(), date(c.end, order).c_str()));
        // Items beyond MAX_PACKAGE_ITEMS_PER_PACKAGE are not listed, even when count says there
        // are more.
        for (int i = 0; i < c.package.count && i < MAX_PACKAGE_ITEMS_PER_PACKAGE; ++i) {
            const PackageItem& item = c.package.items[static_cast<size_t>(i)];
            // Three leading tabs put each item's code, quantity and price at the third, fourth and
            // fifth stops, under Material, Qty. and Price.
            lines.push_back(format("\t\t\t%s\t%d\t%d", code(e, item.family, item.material).c_str(), item.quantity,
                                   item.price));
        }
    }
    // With no contracts, a single line without tabs says so. fitted_stops skips that line, so it
    // widens no column.
    if (lines.empty())
        lines.emplace_back(lang_translate("No packgaes ordered"));
    return lines;
}

PrcGridFigures supplier_lead_times(const CPurchasingWnd& e)
{
    PrcGridFigures g;
    g.columns = {lang_translate("Average Lead Time")};
    // Rows are labelled by the supplier's number, not its name, with one average lead time each.
    for (int s = 0; s < e.supplier_count; ++s) {
        const Supplier& sup = e.suppliers[static_cast<size_t>(s)];
        g.rows.push_back(format("%d", sup.number));
        g.cells.push_back({format("%0.2f", static_cast<double>(sup.average_lead))});
    }
    return g;
}

PrcGridFigures consumption_summary(const CPurchasingWnd& e)
{
    const std::vector<std::string> columns = {lang_translate("Cost per Unit"), lang_translate("Avg. Consumption per Month"),
                                              lang_translate("Avg. Cost per Month")};
    return per_material(e, columns, [&](int f, int m) {
        const RawMaterial& r = e.material(f, m);
        // Example: an average of 120 units at a cost of 2.50 gives 2.50($), 120(Un.) and 300($).
        // The last figure is printed with no decimals.
        const int32_t average = average_monthly_issue(r);
        return std::vector<std::string>{
            format("%0.2f%s", static_cast<double>(r.average_cost), lang_translate("($)")),
            format("%d%s", static_cast<int>(average), lang_translate("(Un.)")),
            format("%0.0f%s", static_cast<double>(average) * r.average_cost, lang_translate("($)"))};
    });
}

PrcGridFigures red_line_statistics(const CPurchasingWnd& e, const std::array<int, 6>& months)
{
    return per_material(e, month_columns(months), [&](int f, int m) {
        std::vector<std::string> cells;
        // One cell per stored share. The grid writes only as many cells as it has columns, so
        // extra shares are not shown.
        for (float share : e.material(f, m).red_line_shares)
            cells.push_back(format("%0.2f", static_cast<double>(share)));
        return cells;
    });
}

PrcGridFigures daily_unsupplied(const CPurchasingWnd& e)
{
    return per_material(e, {lang_translate("Unsupplied units")}, [&](int f, int m) {
        return std::vector<std::string>{
            format("%lu", static_cast<unsigned long>(e.unsupplied_since_step[static_cast<size_t>(f)][static_cast<size_t>(m)]))};
    });
}

PrcGridFigures unsupplied_history(const CPurchasingWnd& e, const std::array<int, 6>& months)
{
    return per_material(e, month_columns(months), [&](int f, int m) {
        std::vector<std::string> cells;
        // The history's outer index is the month and its inner indexes are family then material.
        // Each month therefore adds one cell to this material's row.
        for (const auto& month : e.unsupplied_history)
            cells.push_back(format("%lu", static_cast<unsigned long>(month[static_cast<size_t>(f)][static_cast<size_t>(m)])));
        return cells;
    });
}

PurchasingForecastFigures purchasing_forecast(CPurchasingWnd& e, const std::vector<ForecastProduct>& products,
                                              const std::function<int(int, int, int, int)>& units)
{
    PurchasingForecastFigures out;
    std::vector<std::pair<int, int>> materials;
    // The materials are collected once, so both grids list them in the same order.
    each_material(e, [&](int f, int m) { materials.emplace_back(f, m); });
    out.products.columns.push_back(lang_translate("Forecast"));
    for (const auto& [f, m] : materials)
        out.products.columns.push_back(code(e, f, m));
    // needed[i] sums material i over all products. Each product of forecast and units is taken in
    // 64 bits.
    std::vector<int64_t> needed(materials.size(), 0);
    for (const ForecastProduct& p : products) {
        out.products.rows.push_back(p.code);
        std::vector<std::string> cells{format("%ld", static_cast<long>(p.forecast))};
        for (size_t i = 0; i < materials.size(); ++i) {
            // Without a units callback, every product counts as using none of the material.
            const int per = units ? units(p.family, p.product, materials[i].first, materials[i].second) : 0;
            // Example: a forecast of 50 at 3 units per product needs 150. A second product needing
            // 40 brings needed[i] to 190.
            const int64_t need = static_cast<int64_t>(p.forecast) * per;
            needed[i] += need;
            cells.push_back(format("%lld", static_cast<long long>(need)));
        }
        out.products.cells.push_back(std::move(cells));
    }
    out.materials.columns = {lang_translate("Needed"), lang_translate("In order"), lang_translate("Inventory"),
                             lang_translate("In process"), lang_translate("To order")};
    for (size_t i = 0; i < materials.size(); ++i) {
        const auto [f, m] = materials[i];
        const RawMaterial& r = e.material(f, m);
        const int64_t on_order = e.on_order[static_cast<size_t>(f)][static_cast<size_t>(m)];
        // The engine works out the amount to order from the summed need.
        const int64_t to_order = e.units_to_order(f, m, needed[i]);
        out.materials.rows.push_back(code(e, f, m));
        // The cells are needed, on order, stock, in process and to order, matching the column
        // titles set above.
        out.materials.cells.push_back({format("%lld", static_cast<long long>(needed[i])),
                                       format("%lld", static_cast<long long>(on_order)), format("%d", r.stock),
                                       format("%d", r.in_process), format("%lld", static_cast<long long>(to_order))});
    }
    return out;
}
