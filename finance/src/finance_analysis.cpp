// The analyses of the Information menu.
#include "finance/finance_analysis.h"
#include "foundation/text_format.h"
#include <algorithm>
#include <cstdio>

namespace {

// Builds a product's two-character code from its family letter and its product letter;
// analysis_products uses it to label every product.
std::string product_code(const MarketingDept& m, int f, int p)
{
    return std::string{m.family_letter(f), m.product_letter(f, p)};
}

// With no marketing department, a default ProductFigures is returned, so callers need no null
// check.
ProductFigures figures_of(const CFinanceWnd& books, int f, int p)
{
    MarketingDept* m = books.marketing();
    return m != nullptr ? m->product_figures(f, p) : ProductFigures{};
}

// The products of a summary grid: every product labels a row, only those
// still sold get a value.
template <class Value>
std::vector<SummaryRow> product_rows(const CFinanceWnd& books, Value value)
{
    std::vector<SummaryRow> rows;
    // Rows follow analysis_products' order (family by family, then product by product). A retired
    // product keeps its labelled row but its value is left empty.
    for (const AnalysisProduct& p : analysis_products(books)) {
        SummaryRow row{p.code, {}};
        if (!p.retired)
            row.value = value(figures_of(books, p.family, p.product));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Advertising is left out here, yet product_analysis adds it to its indirect line. With material
// 10, labour 5, indirect 3 and advertising 2, the indirect line shows 5 while the standard cost is
// 18.
float standard_cost(const ProductFigures& pf) { return pf.material_cost + pf.labour + pf.indirect; }

} // namespace

// Gives seven texts in the CostAnalysis field order, each to two decimals. The last one carries a
// percent sign.
std::vector<std::string> cost_analysis_texts(const CostAnalysis& a)
{
    return {
        format("%0.2f", static_cast<double>(a.sale_price)),
        format("%0.2f", static_cast<double>(a.material)),
        format("%0.2f", static_cast<double>(a.labour)),
        format("%0.2f", static_cast<double>(a.indirect)),
        format("%0.2f", static_cast<double>(a.standard_cost)),
        format("%0.2f", static_cast<double>(a.profit)),
        format("%0.2f%%", static_cast<double>(a.marginal_percent)),
    };
}

// Gives an empty list without a marketing department. The retired flag is read from each product's
// current figures.
std::vector<AnalysisProduct> analysis_products(const CFinanceWnd& books)
{
    std::vector<AnalysisProduct> out;
    MarketingDept* m = books.marketing();
    if (m == nullptr)
        return out;
    for (int f = 0; f < m->family_count(); ++f)
        for (int p = 0; p < m->product_count(f); ++p)
            out.push_back({f, p, product_code(*m, f, p), m->product_figures(f, p).retired});
    return out;
}

CostAnalysis product_analysis(const CFinanceWnd& books, int family, int product)
{
    const ProductFigures pf = figures_of(books, family, product);
    CostAnalysis a;
    a.sale_price = pf.price;
    a.material = pf.material_cost;
    a.labour = pf.labour;
    a.indirect = pf.indirect + pf.advertising;
    a.standard_cost = standard_cost(pf);
    a.profit = pf.price - a.standard_cost;
    // Example: a price of 40 and a standard cost of 30 give a profit of 10 and a margin of 25.
    a.marginal_percent = a.profit / pf.price * 100.0f;
    return a;
}

std::vector<ContractSummary> analysis_contracts(const CFinanceWnd& books)
{
    MarketingDept* m = books.marketing();
    if (m == nullptr)
        return {};
    // Marketing picks the contracts. The host's in_hold state is passed so that a held contract
    // can be flagged.
    return m->contracts_for_analysis(books.host().in_hold());
}

std::string contract_list_text(const ContractSummary& c)
{
    // A held contract shows as, for example, "17 (In Hold)".
    return c.held ? std::to_string(c.number) + " (In Hold)" : std::to_string(c.number);
}

CostAnalysis contract_analysis(const CFinanceWnd& books, const ContractSummary& c)
{
    // Sums are kept in double across all lines and narrowed to float once. Sales use each line's
    // own price; costs use the product's current figures. Example: 3 units at 20 with material 8
    // give sale 60 and material 24.
    double sale = 0, material = 0, labour = 0, indirect = 0;
    for (const ContractLine& line : c.lines) {
        const ProductFigures pf = figures_of(books, line.family, line.product);
        sale += static_cast<double>(line.quantity) * line.price;
        material += static_cast<double>(line.quantity) * pf.material_cost;
        labour += static_cast<double>(line.quantity) * pf.labour;
        indirect += static_cast<double>(line.quantity) * pf.indirect;
    }
    CostAnalysis a;
    a.sale_price = static_cast<float>(sale);
    a.material = static_cast<float>(material);
    a.labour = static_cast<float>(labour);
    a.indirect = static_cast<float>(indirect);
    a.standard_cost = static_cast<float>(material + labour + indirect);
    a.profit = a.sale_price - a.standard_cost;
    a.marginal_percent = a.profit / a.sale_price * 100.0f;
    return a;
}

// Throughput is accumulated sales less the run's material cost of sales of unretired products.
// Operating expense (oe) adds accumulated expenses, net interest, write-offs and depreciation.
GlobalMeasures global_measures(const CFinanceWnd& books)
{
    GlobalMeasures g;
    MarketingDept* m = books.marketing();
    double material_of_sales = 0;
    for (const AnalysisProduct& p : analysis_products(books))
        if (!p.retired)
            material_of_sales += figures_of(books, p.family, p.product).run_material_cost_of_sales;
    // Without a marketing department, sales count as 0, so throughput is minus the material cost.
    g.throughput = whole_dollars(static_cast<double>(m != nullptr ? m->accumulated_sales() : 0) - material_of_sales);
    g.current_inventory = books.plant_inventory_at_material_cost();
    g.total_assets = books.other_assets + books.machine_investment - books.depreciation.acc + g.current_inventory;
    g.oe = whole_dollars(static_cast<double>(books.total_expenses.acc) + books.interest_paid.acc -
                        books.interest_earned.acc + books.written_off.acc + books.depreciation.acc);
    return g;
}

std::vector<SummaryRow> marginal_profit_rows(const CFinanceWnd& books)
{
    return product_rows(books, [](const ProductFigures& pf) {
        // Uses the same margin formula as product_analysis, so the two views agree for a product.
        return format("%0.2f%%", static_cast<double>((pf.price - standard_cost(pf)) / pf.price * 100.0f));
    });
}

std::vector<SummaryRow> product_throughput_rows(const CFinanceWnd& books)
{
    // The per-unit throughput is the price less the material cost only.
    return product_rows(books,
                        [](const ProductFigures& pf) { return format("%0.2f", static_cast<double>(pf.price - pf.material_cost)); });
}

std::vector<SummaryRow> contract_throughput_rows(const CFinanceWnd& books)
{
    std::vector<ContractSummary> contracts = analysis_contracts(books);
    // A stable sort keeps contracts with equal numbers in the order marketing returned them.
    std::stable_sort(contracts.begin(), contracts.end(),
                     [](const ContractSummary& a, const ContractSummary& b) { return a.number < b.number; });
    std::vector<SummaryRow> rows;
    for (const ContractSummary& c : contracts) {
        double throughput = 0;
        for (const ContractLine& line : c.lines)
            throughput += static_cast<double>(line.quantity) *
                          (line.price - static_cast<double>(figures_of(books, line.family, line.product).material_cost));
        rows.push_back({std::to_string(c.number), format("%0.2f($)", throughput)});
    }
    return rows;
}

EvaFigures eva_measurement(CFinanceWnd& books)
{
    EvaFigures e;
    FinanceHost& host = books.host();
    // Before the first month closes, the figures stay unavailable and hold their defaults.
    if (host.months_elapsed() < 1)
        return e;
    e.available = true;
    const SimDateTime today = host.today();
    const bool january = today.month == 1;
    // In January the year just ended ('L') is measured; in any other month, the current year
    // ('C').
    const char letter = january ? 'L' : 'C';
    books.get_report_period(letter, e.from, e.to);
    e.profit = books.get_net_profit(letter, 1);
    // Capital is the total assets of global_measures plus cash.
    e.capital = books.other_assets + books.machine_investment - books.depreciation.acc +
                books.plant_inventory_at_material_cost() + books.cash;
    // The months the period has run: a whole year just ended (the months
    // since the start in the first one), else the months closed this year.
    int months;
    if (january)
        months = host.years_elapsed() <= 1 ? std::clamp<int>(host.months_elapsed(), 0, 12) : 12;
    else
        months = std::clamp((today.year - books.period_start.year) * 12 + today.month -
                                books.period_start.month,
                            0, 12);
    // Example: a rate of 12 over 6 months gives 6.
    e.interest = months * static_cast<double>(books.capital_rate) / 12.0;
    // The interest is shown to the cent; the charge and the EVA are worked from the rate the
    // scenario wrote, whole dollars exactly.
    e.capital_interest = -less_capital_charge(0, e.capital, months, books.capital_rate);
    e.eva = less_capital_charge(books.last_net_profit, e.capital, months, books.capital_rate);
    // At a new year, the previous EVA is shown, because eva has presumably just been replaced.
    e.last_year_eva = host.is_new_year() ? books.previous_eva : books.eva;
    return e;
}
