// The scenario's FINANCE section: the opening books and the constants of the
// run. Every figure is bounded before the books take it.
#include "finance/finance_wnd.h"
#include "foundation/datafile.h"
#include "foundation/scenario_items.h"

namespace {

// The FINANCE section's items in the Finance dialogs' words, and what the books can hold: an
// item outside its domain is refused, since the books could not hold it and a session that ran
// with it could not be saved.
namespace item {
constexpr ScenarioItem cash = whole_item(1, "opening cash", -SCENARIO_MONEY_BOUND, SCENARIO_MONEY_BOUND);
constexpr ScenarioItem limit = whole_item(2, "credit limit", -SCENARIO_MONEY_BOUND, SCENARIO_MONEY_BOUND);
constexpr ScenarioItem receivable_terms = whole_item(3, "receivable terms", INT16_MIN, INT16_MAX);
constexpr ScenarioItem payable_terms = whole_item(4, "payable terms", INT16_MIN, INT16_MAX);
// Percent a working day.
constexpr ScenarioItem positive_rate = number_item(5, "positive interest rate", 0, MAX_POSITIVE_RATE);
constexpr ScenarioItem negative_rate = number_item(6, "negative interest rate", 0, MAX_RATE);
constexpr ScenarioItem capital_rate = number_item(7, "capital cost rate", 0, MAX_RATE);
// Marketing's unit costs divide by it.
constexpr ScenarioItem work_percent = positive_item(8, "machine work percent", 0, MAX_WORK_PERCENT);
constexpr ScenarioItem direct_labour = whole_item(1, "direct labour", 0, SCENARIO_MONEY_BOUND);
constexpr ScenarioItem production_expenses = whole_item(2, "production expenses", 0, SCENARIO_MONEY_BOUND);
constexpr ScenarioItem marketing_expenses = whole_item(3, "marketing expenses", 0, SCENARIO_MONEY_BOUND);
constexpr ScenarioItem management_expenses = whole_item(4, "management expenses", 0, SCENARIO_MONEY_BOUND);
constexpr ScenarioItem other_assets = whole_item(5, "other assets", 0, SCENARIO_MONEY_BOUND);
constexpr ScenarioItem machine_investment = whole_item(6, "machine investment", 0, SCENARIO_MONEY_BOUND);
} // namespace item

int32_t whole(FinanceData& data, const ScenarioItem& it)
{
    name_next_item(it.words);
    const int32_t v = data.item_int(it.n);
    if (!it.holds(v))
        data.refuse(item_refusal(it, v));
    return v;
}

double number(FinanceData& data, const ScenarioItem& it)
{
    name_next_item(it.words);
    const double v = data.item_float(it.n);
    if (!it.holds(v))
        data.refuse(item_refusal(it, v));
    return v;
}

} // namespace

FinanceScenario read_finance_section(FinanceData& data)
{
    const RecordScope department("Finance:");
    data.find_section("FINANCE");
    FinanceScenario s;
    data.get_record(1, 1);
    s.cash = whole(data, item::cash);
    s.limit = whole(data, item::limit);
    s.receivable_terms = static_cast<int16_t>(whole(data, item::receivable_terms));
    s.payable_terms = static_cast<int16_t>(whole(data, item::payable_terms));
    s.positive_rate = static_cast<float>(number(data, item::positive_rate));
    s.negative_rate = static_cast<float>(number(data, item::negative_rate));
    s.capital_rate = static_cast<float>(number(data, item::capital_rate));
    s.machine_work_percent = static_cast<float>(number(data, item::work_percent));
    data.get_record(1, 2);
    s.direct_labour = whole(data, item::direct_labour);
    s.production_expenses = whole(data, item::production_expenses);
    s.marketing_expenses = whole(data, item::marketing_expenses);
    s.management_expenses = whole(data, item::management_expenses);
    s.other_assets = whole(data, item::other_assets);
    s.machine_investment = whole(data, item::machine_investment);
    return s;
}

void CFinanceWnd::load_data(FinanceData& data) { load_scenario(read_finance_section(data)); }
