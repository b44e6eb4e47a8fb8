// The supply days: per product, the units due to ship on each working day
// ahead, built from the open orders and contracts and moved on each day.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include <vector>

using namespace mkt;

int32_t* CMarketingWnd::supply_slot(int f, int p, int slot, const char* overflow_text)
{
    if (!product_exists(f, p))
        return nullptr;
    std::vector<int32_t>& t = product(f, p).supply_days;
    if (slot < 0 || static_cast<size_t>(slot) >= t.size()) {
        if (overflow_text != nullptr)
            error_box(overflow_text);
        return nullptr;
    }
    return &t[static_cast<size_t>(slot)];
}

void CMarketingWnd::add_to_slot(int f, int p, int slot, int units, const char* overflow_text)
{
    if (int32_t* s = supply_slot(f, p, slot, overflow_text))
        *s += units;
}

void CMarketingWnd::take_from_slot(int f, int p, int slot, int units, const char* overflow_text)
{
    // Never below nothing: a wrap would read as thousands of units due.
    if (int32_t* s = supply_slot(f, p, slot, overflow_text))
        *s = std::max(0, *s - units);
}

void CMarketingWnd::build_supply_days_table()
{
    const SimDateTime today = host_.today();
    Table<int> length{};
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            const MarketProduct& pr = product(f, p);
            int n = std::max(1, static_cast<int>(pr.qlt));
            if (link_mode_ == LINK_MAKE_TO_ORDER)
                n = std::max(n, static_cast<int>(pr.red_line_time));
            length[static_cast<size_t>(f)][static_cast<size_t>(p)] = n;
        }
    auto raise = [&](int f, int p, int n) {
        if (product_exists(f, p))
            length[static_cast<size_t>(f)][static_cast<size_t>(p)] =
                std::min(32767, std::max(length[static_cast<size_t>(f)][static_cast<size_t>(p)], n));
    };
    for (size_t c = 0; c < customers.size(); ++c)
        for (size_t k = 0; k < customers[c].contracts.size(); ++k) {
            if (!is_contract_active(static_cast<int>(c), static_cast<int>(k)))
                continue;
            const CustomerContract& ct = customers[c].contracts[k];
            // The planning horizon, and as far as the loading reaches: a line of a product with
            // a shorter lead time than the contract's longest is loaded that far ahead too.
            const int h = std::max(contract_horizon(ct, static_cast<int>(c), static_cast<int>(k)),
                                   contract_load_days(ct, static_cast<int>(c), static_cast<int>(k)));
            for (int i = 0; i < ct.item_count; ++i) {
                raise(ct.items[static_cast<size_t>(i)].family, ct.items[static_cast<size_t>(i)].product, h);
                if (ct.type == CONTRACT_BLANKET)
                    raise(ct.items[static_cast<size_t>(i)].family, ct.items[static_cast<size_t>(i)].product,
                          ct.blanket_days);
            }
        }
    for (const OpenOrder& o : open_orders)
        raise(o.family, o.product, o.quoted_lead_time);
    for (const LoadedContract& l : loaded)
        for (int i = 0; i < l.item_count; ++i)
            raise(l.lines[static_cast<size_t>(i)].family, l.lines[static_cast<size_t>(i)].product,
                  host_.count_work_days(l.due, today) + 1);
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p)
            product(f, p).supply_days.assign(static_cast<size_t>(length[static_cast<size_t>(f)][static_cast<size_t>(p)]), 0);
    for (const OpenOrder& o : open_orders) {
        // Whole working days from today to the due day: counted from the
        // same hour, since a walk from later in the day steps past a due
        // hour and counts one day more (an order due in exactly its quoted
        // lead time would read one past the table). Due today: slot 0.
        SimDateTime due = o.due;
        due.hour = today.hour;
        due.minute = today.minute;
        const int slot = o.days_late == 0 ? std::max(0, host_.count_work_days(due, today)) : 0;
        add_to_slot(o.family, o.product, slot, o.units, "open index overflow in supply days table while reset");
    }
    for (const LoadedContract& l : loaded) {
        const int slot = l.days_waited < 1 ? std::max(0, host_.count_work_days(l.due, today) - 1) : 0;
        for (int i = 0; i < l.item_count; ++i)
            add_to_slot(l.lines[static_cast<size_t>(i)].family, l.lines[static_cast<size_t>(i)].product, slot,
                        l.lines[static_cast<size_t>(i)].quantity, "contract index overflow in supply days table while reset");
    }
}

void CMarketingWnd::shift_supply_days()
{
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            std::vector<int32_t>& t = product(f, p).supply_days;
            if (t.size() < 2)
                continue;
            t[0] += t[1];
            for (size_t i = 1; i + 1 < t.size(); ++i)
                t[i] = t[i + 1];
            t.back() = 0;
        }
}
