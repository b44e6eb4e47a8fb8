// The figures the department's reports show, worked out from its records
// and its neighbours' products.
#include "purchasing/purchasing_wnd.h"
#include <algorithm>

// Each month is truncated toward zero before summing. Example: months of 11.7 and 12.2 and ten
// zeros give 11 + 12 = 23, and 23 / 12 = 1.
int32_t average_monthly_issue(const RawMaterial& r)
{
    int64_t sum = 0;
    for (float v : r.monthly_issues)
        sum += static_cast<int64_t>(v);
    return static_cast<int32_t>(sum / 12);
}

double purchasing_cost_index(const CPurchasingWnd& e)
{
    double weighted = 0, total = 0;
    for (int f = 0; f < e.family_count(); ++f)
        for (int m = 0; m < e.material_count(f); ++m) {
            const RawMaterial& r = e.material(f, m);
            // A material without a first price has no index to weigh.
            if (r.first_price <= 0)
                continue;
            // v is the material's monthly consumption value, its average issue at its average
            // cost.
            const double v = static_cast<double>(average_monthly_issue(r)) * r.average_cost;
            // Each material's cost ratio against its first price is weighed by v. Example: ratios
            // 1.2 and 0.9 with values 1000 and 3000 give (1200 + 2700) / 4000 = 0.975.
            weighted += static_cast<double>(r.average_cost) / r.first_price * v;
            total += v;
        }
    // With no consumption value at all, the index is 0 rather than a division by zero.
    return total == 0 ? 0.0 : weighted / total;
}

std::vector<MaterialUse> CPurchasingWnd::material_uses(int family, int m) const
{
    std::vector<MaterialUse> uses;
    // Only products that take at least one unit are listed; the list is empty without Marketing or
    // Production.
    each_product_using(family, m, [&](int pf, int p, int units) {
        if (units > 0)
            uses.push_back({pf, p, units});
    });
    return uses;
}

int64_t CPurchasingWnd::planned_units(int family, int m) const
{
    int64_t total = 0;
    for (const MrpPlanEntry& p : plan)
        if (p.family == family && p.material == m)
            total += p.quantity;
    return total;
}

MeasurementsFigures measurements_summary(const CPurchasingWnd& e, bool new_year_day)
{
    MeasurementsFigures v;
    double value = 0;
    for (int f = 0; f < e.family_count(); ++f)
        for (int m = 0; m < e.material_count(f); ++m) {
            const auto fi = static_cast<size_t>(f), mi = static_cast<size_t>(m);
            const RawMaterial& r = e.material(f, m);
            // The stock value is summed in a double and truncated to a whole number only once, at
            // the end.
            value += static_cast<double>(r.stock) * r.average_cost;
            v.unsupplied_month += static_cast<long>(e.unsupplied_this_month[fi][mi]);
            v.unsupplied_last_month += static_cast<long>(e.unsupplied_last_month[fi][mi]);
            // On the year's first day the yearly figure is last year's, since this year's has only
            // just started.
            v.unsupplied_year +=
                static_cast<long>(new_year_day ? e.unsupplied_last_year[fi][mi] : e.unsupplied_this_year[fi][mi]);
        }
    v.total_value = static_cast<long>(value);
    v.cost_index = purchasing_cost_index(e);
    return v;
}

std::vector<ForecastProduct> CPurchasingWnd::forecast_products(int days) const
{
    std::vector<ForecastProduct> products;
    if (marketing == nullptr)
        return products;
    for (int f = 0; f < marketing->family_count(); ++f)
        for (int p = 0; p < marketing->product_count(f); ++p) {
            if (marketing->is_product_retired(f, p))
                continue;
            ForecastProduct row;
            row.family = f;
            row.product = p;
            // The code is the family letter followed by the product letter.
            row.code = {marketing->family_letter(f), marketing->product_letter(f, p)};
            row.forecast = marketing->product_forecast(f, p, days);
            products.push_back(row);
        }
    return products;
}

int CPurchasingWnd::units_in_product(int product_family, int product, int family, int m) const
{
    return production != nullptr ? production->get_num_materials_in_product(static_cast<int16_t>(product_family),
                                                                            static_cast<int16_t>(product), family, m)
                                 : 0;
}

int64_t CPurchasingWnd::units_to_order(int family, int m, int64_t needed) const
{
    const RawMaterial& r = material(family, m);
    const int64_t ordered = on_order[static_cast<size_t>(family)][static_cast<size_t>(m)];
    // Example: a need of 500 with 120 on order, 200 in stock and 80 in process leaves 100 to
    // order; a need already covered gives 0.
    return std::max<int64_t>(needed - ordered - (r.stock + r.in_process), 0);
}
