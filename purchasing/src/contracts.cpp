// Package contracts: creation, the shipment calendar, dispatch and arrival
// of shipments, and the contract's end.
#include "purchasing/purchasing_wnd.h"
#include "foundation/msgbox.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// One year on from the date; 29 February becomes 28 February when the following year has no leap
// day, so the result is always a real date.
SimDateTime year_later(SimDateTime d)
{
    ++d.year;
    if (d.month == 2 && d.day == 29 && !is_leap_year(d.year))
        d.day = 28;
    return d;
}

SimDateTime next_day(const SimDateTime& d) { return add_days(d, 1); }

} // namespace

// Checks the package's first `count` quantities, counting a missing one as 0. A quantity outside
// 0..32767 would not fit an item's 16-bit quantity. The sum, at most 12 × 32767, cannot overflow
// 32 bits.
std::string CPurchasingWnd::contract_refusal(int supplier, int package, const std::vector<int32_t>& quantities) const
{
    const SupplierPackage& pk = suppliers[static_cast<size_t>(supplier)].packages[static_cast<size_t>(package)];
    int32_t sum = 0;
    for (int k = 0; k < pk.count; ++k) {
        const int32_t q = k < static_cast<int>(quantities.size()) ? quantities[static_cast<size_t>(k)] : 0;
        if (q < 0 || q > 32767)
            return "Invalid quantity:";
        sum += q;
    }
    // The floor is the package minimum, or 1 when the minimum is 0 or below, so a contract of
    // all-zero quantities is always refused; receive_contract_shipments relies on that nonzero
    // total.
    if (sum < std::max<int32_t>(pk.minimum, 1))
        return "Requested quantites are less than the minimum";
    return {};
}

std::string CPurchasingWnd::create_contract(int supplier, int package, const std::vector<int32_t>& quantities)
{
    // A full table is refused before the quantities are looked at.
    if (static_cast<int>(contracts.size()) >= MAX_PRC_CONTRACTS)
        return "Index Overflow MAX_PRC_CONTRACTS";
    if (std::string refused = contract_refusal(supplier, package, quantities); !refused.empty())
        return refused;
    const Supplier& s = suppliers[static_cast<size_t>(supplier)];
    PurchaseContract c;
    c.supplier = static_cast<int16_t>(supplier);
    c.package_index = static_cast<int16_t>(package);
    // The package is copied, so later changes to the supplier's package do not reach the contract;
    // only the quantities are replaced, and contract_refusal has already held them to 16 bits.
    c.package = s.packages[static_cast<size_t>(package)];
    for (int k = 0; k < c.package.count; ++k)
        c.package.items[static_cast<size_t>(k)].quantity =
            static_cast<int16_t>(k < static_cast<int>(quantities.size()) ? quantities[static_cast<size_t>(k)] : 0);
    SimDateTime today = host_->today();
    today.hour = 8;
    today.minute = 0;
    // Shipments can start only after the supplier's base lead in working days, at 8:00, while the
    // year of the contract runs from today.
    c.start = add_work_days(today, s.lead_base);
    c.end = year_later(today);
    c.end_handled = 0;
    c.reserved = 0;
    // The serial, not the index, ties shipments to the contract, because erasing a contract shifts
    // the indices of the ones after it.
    c.serial = next_serial++;
    build_shipment_dates(c);
    contracts.push_back(std::move(c));
    return {};
}

// Rebuilding resets dispatch progress, so a renewed contract starts its calendar over. The walk
// runs day by day from start through end inclusive and stops at MAX_CONTRACT_DATES dates.
int CPurchasingWnd::build_shipment_dates(PurchaseContract& c) const
{
    c.first_dispatch = 1;
    c.next_shipment = 0;
    c.dates.clear();
    SimDateTime d = c.start;
    while (compare_dates(d, c.end) != DateOrder::Later && static_cast<int>(c.dates.size()) < MAX_CONTRACT_DATES) {
        // Weekly contracts take every day whose weekday matches shipment_day, about 52 over a
        // year.
        if (c.package.frequency == FREQUENCY_WEEKLY) {
            if (weekday_of(d) == c.package.shipment_day)
                c.dates.push_back(d);
            d = next_day(d);
        } else {
            // Monthly contracts take each day whose day of the month equals the start's, so a
            // month without that day gets no date. The date is moved by skip_to_work_day, and the
            // walk goes on from the moved day.
            if (d.day == c.start.day) {
                host_->skip_to_work_day(d);
                c.dates.push_back(d);
            }
            d = next_day(d);
        }
    }
    return static_cast<int>(c.dates.size());
}

int CPurchasingWnd::contract_by_serial(uint32_t serial) const
{
    for (size_t i = 0; i < contracts.size(); ++i)
        if (contracts[i].serial == serial)
            return static_cast<int>(i);
    return -1;
}

int CPurchasingWnd::find_contract_by_package(int package_id) const
{
    for (size_t i = 0; i < contracts.size(); ++i)
        if (contracts[i].package.id == package_id)
            return static_cast<int>(i);
    return -1;
}

// Every date within the quoted lead time that has not gone yet goes now, so
// no date is skipped by a renewal, a non-working day or a full table. A date
// that waited for room in the table goes with the whole lead time from the day
// it really goes; the full table is reported once, when dates start to wait.
void CPurchasingWnd::dispatch_contract_shipments()
{
    // Today's dispatched figures are rebuilt from zero, and only when the day has a slot.
    const int slot = day_slot();
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i)
            if (slot >= 0)
                material(f, i).daily_dispatched[static_cast<size_t>(slot)] = 0;
    bool refused = false;
    for (PurchaseContract& c : contracts) {
        const int lead = suppliers[static_cast<size_t>(c.supplier)].quoted_lead;
        const SimDateTime horizon = add_work_days(host_->today(), lead);
        // What the last working day's dispatch reached: a date up to it should have gone then.
        const SimDateTime reached_before = add_work_days(host_->today(), lead - 1);
        const bool first = c.first_dispatch != 0;
        // A first dispatch keeps every date's own arrival, because nothing before it could have
        // sent them.
        c.first_dispatch = 0;
        while (c.next_shipment < static_cast<int>(c.dates.size()) &&
               compare_dates(c.dates[static_cast<size_t>(c.next_shipment)], horizon) != DateOrder::Later) {
            // The check on size + 1 lets at most MAX_LOADED_CONTRACT_SHIPMENTS − 1 shipments be
            // held. The box appears only once per run of full days, and each contract stops at its
            // first refusal.
            if (static_cast<int>(shipments.size()) + 1 >= MAX_LOADED_CONTRACT_SHIPMENTS) {
                if (!refused && !shipments_full_shown)
                    ui_->box("Index Overflow MAX_LOADED_CONTRACT_SHIPMENTS", "Error");
                refused = true;
                break;
            }
            const SimDateTime date = c.dates[static_cast<size_t>(c.next_shipment)];
            const bool waited = !first && compare_dates(date, reached_before) != DateOrder::Later;
            shipments.push_back({waited ? horizon : date, c.serial});
            ++c.next_shipment;
            for (int k = 0; k < c.package.count; ++k) {
                const PackageItem& it = c.package.items[static_cast<size_t>(k)];
                // Units count as on order from dispatch until they arrive or the contract ends.
                on_order[static_cast<size_t>(it.family)][static_cast<size_t>(it.material)] += it.quantity;
                redraw(REDRAW_ON_ORDER, it.family, it.material);
                if (slot >= 0) {
                    material(it.family, it.material).daily_dispatched[static_cast<size_t>(slot)] += it.quantity;
                }
            }
        }
    }
    // The flag clears on the first day nothing was refused, so the box appears again if the table
    // fills later.
    shipments_full_shown = refused;
}

void CPurchasingWnd::receive_contract_shipments()
{
    const int slot = day_slot();
    for (int f = 0; f < family_count_; ++f)
        for (int i = 0; i < families[static_cast<size_t>(f)].count; ++i)
            if (slot >= 0)
                material(f, i).daily_contract_arrivals[static_cast<size_t>(slot)] = 0;
    // The index moves on only past a shipment kept for later; an erased shipment's successor takes
    // its place at n.
    for (size_t n = 0; n < shipments.size();) {
        if (compare_dates(shipments[n].arrival, host_->today()) == DateOrder::Later) {
            ++n;
            continue;
        }
        // The contract is looked up before the erase, so a shipment of an ended contract is simply
        // dropped.
        const int ci = contract_by_serial(shipments[n].contract);
        shipments.erase(shipments.begin() + static_cast<std::ptrdiff_t>(n));
        if (ci < 0)
            continue;   // its contract was ended and its units taken off order then
        const PurchaseContract& c = contracts[static_cast<size_t>(ci)];
        int32_t total = 0;
        for (int k = 0; k < c.package.count; ++k)
            total += c.package.items[static_cast<size_t>(k)].quantity;
        if (total == 0)
            fatal_error("PRC bug - total_units_in_contract=0");
        const int ship = suppliers[static_cast<size_t>(c.supplier)].shipping_cost;
        double amount = 0;
        for (int k = 0; k < c.package.count; ++k) {
            const PackageItem& it = c.package.items[static_cast<size_t>(k)];
            if (it.quantity == 0)
                continue;
            update_average_cost(it.family, it.material, it.quantity, it.price, c.supplier);
            add_stock(it.family, it.material, it.quantity, 0);
            if (slot >= 0) {
                material(it.family, it.material).daily_contract_arrivals[static_cast<size_t>(slot)] += it.quantity;
            }
            int32_t& oo = on_order[static_cast<size_t>(it.family)][static_cast<size_t>(it.material)];
            oo = std::max(0, oo - it.quantity);
            redraw(REDRAW_ON_ORDER, it.family, it.material);
            // The supplier's shipping cost is shared by units. Example: a cost of 100 with items
            // of 30 and 70 units charges 30 and 70 of shipping, besides each item's price times
            // its quantity.
            amount += static_cast<double>(it.price) * it.quantity + static_cast<double>(ship) * it.quantity / total;
        }
        // A package's items at their largest quantities and prices: under 2^35, whole in a double.
        pay(static_cast<int64_t>(amount));
        // The totals take the whole shipping cost once per shipment.
        shipping_total += ship;
        shipping_this_year += ship;
        shipping_this_month += ship;
    }
}

bool CPurchasingWnd::check_contract_ends()
{
    for (size_t i = 0; i < contracts.size();) {
        PurchaseContract& c = contracts[i];
        // A contract is skipped while its end lies after today or while it is already being
        // handled.
        if (c.end_handled != 0 || compare_dates(c.end, host_->today()) == DateOrder::Later) {
            ++i;
            continue;
        }
        c.end_handled = 1;
        switch (ui_->ask_contract_end(c)) {
        case CONTRACT_RENEW:
            // Renewal starts from today rather than after a lead. It resets next_shipment and
            // first_dispatch, so dates already within the horizon keep their own arrivals.
            c.start = host_->today();
            c.end = year_later(host_->today());
            build_shipment_dates(c);
            c.end_handled = 0;
            ++i;
            break;
        case CONTRACT_END:
            end_contract(static_cast<int>(i));
            // Erasing shifts the later contracts, so the scan starts over from the first.
            i = 0;
            break;
        default:
            // Any other answer leaves the contract unhandled so it is asked again. It enters the
            // hold and returns false so the caller stops the step.
            c.end_handled = 0;
            host_->enter_hold();
            return false;
        }
    }
    return true;
}

// Shipments of the contract still on their way are cancelled with it: their
// units leave the on-order figures, nothing arrives and nothing is paid.
void CPurchasingWnd::end_contract(int index)
{
    // An index outside the table is ignored.
    if (index < 0 || index >= static_cast<int>(contracts.size()))
        return;
    const PurchaseContract& c = contracts[static_cast<size_t>(index)];
    for (size_t n = 0; n < shipments.size();) {
        if (shipments[n].contract != c.serial) {
            ++n;
            continue;
        }
        // Each pending shipment carried the whole package, so the whole package's quantities come
        // off on_order for each one, never below 0.
        for (int k = 0; k < c.package.count; ++k) {
            const PackageItem& it = c.package.items[static_cast<size_t>(k)];
            int32_t& oo = on_order[static_cast<size_t>(it.family)][static_cast<size_t>(it.material)];
            oo = std::max(0, oo - it.quantity);
            redraw(REDRAW_ON_ORDER, it.family, it.material);
        }
        shipments.erase(shipments.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // The contract goes last, because c refers into the table and is read until the shipments are
    // gone.
    contracts.erase(contracts.begin() + index);
}
