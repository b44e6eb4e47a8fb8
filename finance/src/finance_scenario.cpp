// The scenario's FINANCE section: the opening books and the constants of the
// run. Every figure is bounded before the books take it.
#include "finance/finance_wnd.h"
#include "foundation/datafile.h"

namespace {

// An item outside its domain is the item's load error: the books could not hold it, and a
// session that ran with it could not be saved.
int32_t money_item(FinanceData& data, int16_t item, int32_t low)
{
    const int32_t v = data.item_int(item);
    if (v < low || v > SCENARIO_MONEY_BOUND)
        data.load_error(LOAD_ITEM);
    return v;
}

float rate_item(FinanceData& data, int16_t item, double high = MAX_RATE)
{
    const double v = data.item_float(item);
    if (!(v >= 0.0 && v <= high))
        data.load_error(LOAD_ITEM);
    return static_cast<float>(v);
}

} // namespace

FinanceScenario read_finance_section(FinanceData& data)
{
    data.find_section("FINANCE");
    FinanceScenario s;
    data.get_record(1, 1);
    s.cash = money_item(data, 1, -SCENARIO_MONEY_BOUND);
    s.limit = money_item(data, 2, -SCENARIO_MONEY_BOUND);
    s.receivable_terms = static_cast<int16_t>(data.item_int(3));
    s.payable_terms = static_cast<int16_t>(data.item_int(4));
    s.positive_rate = rate_item(data, 5, MAX_POSITIVE_RATE);
    s.negative_rate = rate_item(data, 6);
    s.capital_rate = rate_item(data, 7);
    s.machine_work_percent = static_cast<float>(data.item_float(8));
    // Marketing's unit costs divide by it.
    if (!(s.machine_work_percent > 0 && s.machine_work_percent <= MAX_WORK_PERCENT))
        data.load_error(LOAD_ITEM);
    data.get_record(1, 2);
    s.direct_labour = money_item(data, 1, 0);
    s.production_expenses = money_item(data, 2, 0);
    s.marketing_expenses = money_item(data, 3, 0);
    s.management_expenses = money_item(data, 4, 0);
    s.other_assets = money_item(data, 5, 0);
    s.machine_investment = money_item(data, 6, 0);
    return s;
}

void CFinanceWnd::load_data(FinanceData& data) { load_scenario(read_finance_section(data)); }
