// What is due to ship, day by day: the figures of the Shipment List and of
// Due Shipments, and a held contract's units the forecast may take in.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include <algorithm>
#include <vector>

using namespace mkt;

// Today's figure (ahead 0) also takes in the product's late open-order and late contract units, so
// what is already overdue is shown as due now. Later days count only what falls due on that very
// day.
long CMarketingWnd::units_due_on(const SimDateTime& day, int ahead, int f, int p) const
{
    long units = 0;
    if (ahead == 0)
        units += get_late_open_units(f, p) + get_late_contract_units(f, p);
    // Open orders count only while the day ahead is within the product's quoted lead time. They
    // must not be late yet, and their due date must fall on that day.
    if (ahead <= product(f, p).qlt)
        for (const OpenOrder& o : open_orders)
            if (o.family == f && o.product == p && o.days_late <= 0 && same_day(o.due, day))
                units += o.units;
    // A contract counts its line once on a day it delivers.
    for_each_active_line(*this, f, p, [&](const CustomerContract& ct, int, int, int i) {
        if (std::any_of(ct.supply.begin(), ct.supply.end(), [&](const SimDateTime& s) { return same_day(s, day); }))
            units += ct.items[static_cast<size_t>(i)].quantity;
    });
    return units;
}

// Gathers open orders, loaded contracts and the contract supply dates still ahead. The third field
// is true for contract deliveries, and the fourth marks a delivery already late.
std::vector<DueDelivery> CMarketingWnd::deliveries_due(int f, int p) const
{
    std::vector<DueDelivery> due;
    for (const OpenOrder& o : open_orders)
        if (o.family == f && o.product == p)
            due.push_back({o.due, o.units, false, o.days_late > 0});
    for (const LoadedContract& l : loaded)
        for (int i = 0; i < l.item_count; ++i)
            if (l.lines[static_cast<size_t>(i)].family == f && l.lines[static_cast<size_t>(i)].product == p)
                due.push_back({l.due, l.lines[static_cast<size_t>(i)].quantity, true, l.days_waited > 0});
    // Deliveries not loaded yet: the supply dates still ahead.
    const SimDateTime today = host_.today();
    for_each_active_line(*this, f, p, [&](const CustomerContract& ct, int, int, int i) {
        // Starting at deliveries_made skips supplies already made. Only dates strictly after today
        // are listed, since today's are covered by the loaded contracts.
        for (size_t d = ct.deliveries_made; d < ct.supply.size(); ++d)
            if (day_order(ct.supply[d], today) > 0)
                due.push_back({ct.supply[d], ct.items[static_cast<size_t>(i)].quantity, true, false});
    });
    return due;
}

// Counts only a contract that is found and not active. Each supply date from today through the
// window's last working day adds the quantity of every line for this product. For example, 3 dates
// in the window and a line of 40 give 120.
long CMarketingWnd::held_contract_units(uint16_t number, int days, int f, int p) const
{
    uint16_t c = NO_INDEX, k = NO_INDEX;
    find_contract_by_number(number, c, k);
    if (c >= customers.size() || k >= customers[c].contracts.size() || is_contract_active(c, k))
        return 0;
    const SimDateTime today = host_.today();
    // With days of 0 or 1 the window is today alone.
    const SimDateTime end = host_.add_work_days(today, std::max(0, days - 1));
    const CustomerContract& ct = customers[c].contracts[k];
    long dates = 0;
    for (const SimDateTime& d : ct.supply)
        dates += compare_dates(d, today) != DateOrder::Earlier && compare_dates(d, end) != DateOrder::Later ? 1 : 0;
    long units = 0;
    for (int i = 0; i < ct.item_count; ++i)
        if (ct.items[static_cast<size_t>(i)].family == f && ct.items[static_cast<size_t>(i)].product == p)
            units += dates * ct.items[static_cast<size_t>(i)].quantity;
    return units;
}
