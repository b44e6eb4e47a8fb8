// Customer contracts: offers, selection, deliveries loaded and shipped,
// cancellation, renewal, blanket shipments and the contract sums.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include <cstdio>

using namespace mkt;

float CMarketingWnd::get_customer_weighted_average(int c) const
{
    return weighted6(customers[static_cast<size_t>(c)].history);
}

// Sets each item's unit price from its product's base price less the item's discount percent, in
// integer arithmetic that truncates: a base price of 250 with a 15 discount gives 250 * 85 / 100 =
// 212. An item whose product does not exist gets price 0. Contracts are priced here just before
// they are shown for an offer or a renewal.
void CMarketingWnd::set_contract_prices(int c, int k)
{
    CustomerContract& ct = customers[static_cast<size_t>(c)].contracts[static_cast<size_t>(k)];
    for (int i = 0; i < ct.item_count; ++i) {
        ContractItem& it = ct.items[static_cast<size_t>(i)];
        const int base = product_exists(it.family, it.product) ? product(it.family, it.product).base_price : 0;
        it.unit_price = base * (100 - it.discount) / 100;
    }
}

// Despite the name, this sets decision_date, the day the renewal decision for the period is taken.
// One-time contracts are left as they are. When the offer-to-start gap d is under one day, the
// decision falls on the end date. When the end is not after the start, it falls on the start date.
void CMarketingWnd::set_contract_end_copy(int c, int k)
{
    CustomerContract& ct = customers[static_cast<size_t>(c)].contracts[static_cast<size_t>(k)];
    if (ct.type == CONTRACT_ONE_TIME)
        return;
    const int d = days_between(ct.start_date, ct.offer_date);
    if (d < 1) {
        ct.decision_date = ct.end_date;
    } else if (day_order(ct.end_date, ct.start_date) <= 0) {
        ct.decision_date = ct.start_date;
    } else {
        // Walks forward from the day after the start to the first day x from which d days reach
        // the end date, so the decision comes d days before the end. For example, with d = 30 and
        // an end of 31 December, the walk stops at 1 December. The guard stops the walk after 4000
        // steps.
        SimDateTime x = add_days(ct.start_date, 1);
        for (int guard = 0; guard < 4000 && day_order(add_days(x, d), ct.end_date) < 0; ++guard)
            x = add_days(x, 1);
        ct.decision_date = x;
    }
    // The decision day is moved by the host onto a working day.
    host_.skip_to_work_day(ct.decision_date);
}

// Fills out with the delivery dates from `from` to `to`, both inclusive. A period of 0 takes every
// day whose weekday is the contract's delivery day. Any other period takes every day whose
// day-of-month matches the start date's, moved onto a working day. Collection stops at
// MAX_SUPPLY_LIST + 1 entries, one past the limit, so renew_contract can tell that the list
// overflowed.
uint16_t CMarketingWnd::build_contract_supply_list(std::vector<SimDateTime>& out, int c, int k, const SimDateTime& from,
                                                   const SimDateTime& to) const
{
    const CustomerContract& ct = customers[static_cast<size_t>(c)].contracts[static_cast<size_t>(k)];
    out.clear();
    SimDateTime d = from;
    for (int guard = 0; guard < 4000 && day_order(d, to) <= 0 && out.size() < MAX_SUPPLY_LIST + 1; ++guard) {
        if (ct.period == 0) {
            if (weekday_of(d) == ct.delivery_day)
                out.push_back(d);
        } else if (d.day == ct.start_date.day) {
            SimDateTime w = d;
            host_.skip_to_work_day(w);
            out.push_back(w);
        }
        d = add_days(d, 1);
    }
    return static_cast<uint16_t>(out.size());
}

// A contract that was not accepted is never active. An ended contract counts as active only when
// it is one-time and one of its deliveries is still loaded, so that delivery can still be shipped
// or cancelled. Otherwise, once the offer date is reached, the contract is active while today is
// before its end date. Before the offer date, it is active only when renewed.
bool CMarketingWnd::is_contract_active(int c, int k) const
{
    const CustomerContract& ct = customers[static_cast<size_t>(c)].contracts[static_cast<size_t>(k)];
    if (ct.status == CONTRACT_NOT_ACCEPTED)
        return false;
    if (ct.status == CONTRACT_ENDED) {
        if (ct.type != CONTRACT_ONE_TIME)
            return false;
        for (const LoadedContract& l : loaded)
            if (l.customer == c && l.contract == k)
                return true;
        return false;
    }
    const SimDateTime today = host_.today();
    if (day_order(ct.offer_date, today) <= 0)
        return day_order(ct.end_date, today) > 0;
    return ct.renewed != 0 && day_order(ct.end_date, today) > 0;
}

// Contracts are listed in customer order, and within one customer in contract order.
std::vector<ContractRef> CMarketingWnd::active_contracts() const
{
    std::vector<ContractRef> active;
    for (size_t c = 0; c < customers.size(); ++c)
        for (size_t k = 0; k < customers[c].contracts.size(); ++k)
            if (is_contract_active(static_cast<int>(c), static_cast<int>(k)))
                active.push_back({static_cast<uint16_t>(c), static_cast<uint16_t>(k)});
    return active;
}

// Returns the first contract with that number. When none matches, both outputs are NO_INDEX.
// Numbers are handed out from contract_counter in offer_new_contracts.
void CMarketingWnd::find_contract_by_number(uint16_t number, uint16_t& c, uint16_t& k) const
{
    c = k = NO_INDEX;
    for (size_t i = 0; i < customers.size(); ++i)
        for (size_t j = 0; j < customers[i].contracts.size(); ++j)
            if (customers[i].contracts[j].number == number) {
                c = static_cast<uint16_t>(i);
                k = static_cast<uint16_t>(j);
                return;
            }
}

// The longest qlt among the items whose product exists, narrowed to 16 bits. It is 0 when no
// item's product exists.
int16_t CMarketingWnd::get_contract_max_lead_time(int c, int k) const
{
    const CustomerContract& ct = customers[static_cast<size_t>(c)].contracts[static_cast<size_t>(k)];
    int m = 0;
    for (int i = 0; i < ct.item_count; ++i)
        if (product_exists(ct.items[static_cast<size_t>(i)].family, ct.items[static_cast<size_t>(i)].product))
            m = std::max<int>(m, product(ct.items[static_cast<size_t>(i)].family, ct.items[static_cast<size_t>(i)].product).qlt);
    return static_cast<int16_t>(m);
}

int CMarketingWnd::contract_horizon(const CustomerContract& ct, int c, int k) const
{
    // The planning window in working days: the longest lead time when plan_by_qlt is set,
    // otherwise plan_days_before. Blanket contracts are capped at their blanket days.
    int h = plan_by_qlt ? get_contract_max_lead_time(c, k) : plan_days_before;
    if (ct.type == CONTRACT_BLANKET)
        h = std::min<int>(h, ct.blanket_days);
    return h;
}

// The working days ahead within which a contract's deliveries are loaded, today
// counted: its longest quoted lead time (a blanket contract: never more than
// its blanket days). Planning by days before may plan fewer, but every line
// of a loaded delivery still needs its slot in its product's supply days.
int CMarketingWnd::contract_load_days(const CustomerContract& ct, int c, int k) const
{
    // plan_by_qlt is not consulted here: loading always uses the longest lead time, whatever the
    // planning policy.
    int days = get_contract_max_lead_time(c, k);
    if (ct.type == CONTRACT_BLANKET)
        days = std::min<int>(days, ct.blanket_days);
    return days;
}

// The quantity of the contract's item on its delivery `shipment` places
// after the next one to load: a drawn blanket quantity when there is one.
// Either is at most 32,767 (the loader's bound, and a draw within it).
uint16_t CMarketingWnd::blanket_qty(const CustomerContract& ct, int item, int shipment) const
{
    const ContractItem& it = ct.items[static_cast<size_t>(item)];
    // The shipment index counts from the next undelivered delivery. Only indexes below
    // blanket_pending have a drawn quantity in the three-slot pending queue. Later ones, and
    // non-blanket contracts, use the item's fixed quantity.
    if (ct.type == CONTRACT_BLANKET && shipment >= 0 && shipment < ct.blanket_pending)
        return it.pending[static_cast<size_t>(shipment)];
    return it.quantity;
}

void CMarketingWnd::load_contracts()
{
    const SimDateTime today = host_.today();
    // Keyed on the day-of-month alone: a second call on the same simulated day returns at once.
    if (today.day == last_load_day)
        return;
    last_load_day = today.day;
    for (size_t c = 0; c < customers.size(); ++c)
        for (size_t k = 0; k < customers[c].contracts.size(); ++k) {
            if (!is_contract_active(static_cast<int>(c), static_cast<int>(k)))
                continue;
            CustomerContract& ct = customers[c].contracts[k];
            // One less than the load days, because today itself counts. With a lead time of 3, the
            // edge is today plus two working days, so today and the next two working days are
            // covered.
            const int horizon = contract_load_days(ct, static_cast<int>(c), static_cast<int>(k)) - 1;
            const SimDateTime edge = host_.add_work_days(today, horizon);
            int n = 0;
            // On the first load after acceptance or renewal, every undelivered delivery up to the
            // edge is loaded at once. After that, at most one delivery a day is loaded, since the
            // edge advances one working day at a time.
            if (ct.first_load) {
                ct.first_load = 0;
                for (size_t j = ct.deliveries_made; j < ct.supply.size(); ++j)
                    if (day_order(ct.supply[j], edge) <= 0)
                        ++n;
            } else if (ct.deliveries_made < ct.supply.size() && day_order(ct.supply[ct.deliveries_made], edge) <= 0) {
                n = 1;
            }
            for (int i = 0; i < n && ct.deliveries_made < ct.supply.size(); ++i) {
                // The limit is MAX_LOADED_CONTRACTS - 1 held deliveries; the break leaves
                // deliveries_made unchanged.
                if (loaded.size() >= MAX_LOADED_CONTRACTS - 1) {
                    // Full: this delivery waits for a later day, nothing is lost.
                    ui_.message("Index Overflow MAX_LOADED_CONTRACTS", "Error");
                    break;
                }
                LoadedContract l;
                l.customer = static_cast<uint16_t>(c);
                l.contract = static_cast<uint16_t>(k);
                l.supply = ct.supply[ct.deliveries_made];
                // A delivery is due one working day after its supply date. That due date fixes the
                // slot it is put in and the day supply_contracts first tries to ship it.
                l.due = host_.add_work_days(l.supply, 1);
                l.item_count = ct.item_count;
                // With w from count_work_days between the due date and today, the lines go to
                // supply-days slot w - 1. cancel_contract recomputes this same slot to take the
                // units back out.
                const int w = host_.count_work_days(l.due, today);
                for (int j = 0; j < ct.item_count; ++j) {
                    LoadedLine& line = l.lines[static_cast<size_t>(j)];
                    line.family = ct.items[static_cast<size_t>(j)].family;
                    line.product = ct.items[static_cast<size_t>(j)].product;
                    // Offset 0 is the delivery being loaded now, so a blanket contract uses its
                    // oldest drawn quantity.
                    line.quantity = blanket_qty(ct, j, 0);
                    // Due today or already past due: the first slot.
                    add_to_slot(line.family, line.product, std::max(0, w - 1), line.quantity,
                                "sypply days index overflow on 'load_contracts'");
                    if (product_exists(line.family, line.product)) {
                        MarketProduct& pr = product(line.family, line.product);
                        // The units count as firm orders from the moment they are loaded.
                        // cancel_contract subtracts them again.
                        pr.firm_orders += line.quantity;
                    }
                }
                loaded.push_back(l);
                ++ct.deliveries_made;
                // The quantity just used is dropped and the queue moves up one place. pending[0]
                // then holds the draw for the next delivery to load, matching blanket_qty's
                // offsets.
                if (ct.type == CONTRACT_BLANKET && ct.blanket_pending > 0) {
                    for (int j = 0; j < ct.item_count; ++j) {
                        auto& pend = ct.items[static_cast<size_t>(j)].pending;
                        pend[0] = pend[1];
                        pend[1] = pend[2];
                        pend[2] = 0;
                    }
                    --ct.blanket_pending;
                }
                ui_.redraw();
            }
        }
}

// A delivery may carry one product on several lines: the stock must cover
// their sum, not each line alone.
int CMarketingWnd::delivery_units_of(const LoadedContract& l, int f, int p)
{
    // A product appearing on several lines of one delivery is summed over all of them.
    int units = 0;
    for (int i = 0; i < l.item_count; ++i) {
        const LoadedLine& line = l.lines[static_cast<size_t>(i)];
        if (line.family == f && line.product == p)
            units += line.quantity;
    }
    return units;
}

// Supply is all or nothing. Any line whose product no longer exists, or whose stock is below the
// delivery's total for that product, holds back the whole delivery.
bool CMarketingWnd::can_supply_loaded_contract(const LoadedContract& l) const
{
    for (int i = 0; i < l.item_count; ++i) {
        const LoadedLine& line = l.lines[static_cast<size_t>(i)];
        if (!product_exists(line.family, line.product) ||
            get_inventory(line.family, line.product) < delivery_units_of(l, line.family, line.product))
            return false;
    }
    return true;
}

// At most MAX_CONTRACT_ITEMS lines of 32,767 units at 32,000: under 2^35 a delivery.
int64_t CMarketingWnd::get_delivery_value(int index) const
{
    // Line i is priced by contract item i, since load_contracts copies the lines in item order.
    // The value uses the contract's current unit prices, which set_contract_prices rewrites on
    // renewal, rather than prices stored with the delivery.
    const LoadedContract& l = loaded[static_cast<size_t>(index)];
    const CustomerContract& ct = customers[l.customer].contracts[l.contract];
    int64_t v = 0;
    for (int i = 0; i < l.item_count; ++i)
        v += static_cast<int64_t>(ct.items[static_cast<size_t>(i)].unit_price) * l.lines[static_cast<size_t>(i)].quantity;
    return v;
}

// Works in two passes over the contract's loaded deliveries. The first pass books only those
// already waiting: the customer's late value, weighted by days waited, and each line's lost sales
// at the product's list price times days waited. The second pass removes every delivery, late or
// not, and undoes its firm orders, supply slot and production orders.
void CMarketingWnd::cancel_contract(uint16_t customer, uint16_t contract)
{
    Customer& cu = customers[customer];
    const SimDateTime today = host_.today();
    for (size_t i = 0; i < loaded.size(); ++i) {
        const LoadedContract& l = loaded[i];
        if (l.customer != customer || l.contract != contract || l.days_waited == 0)
            continue;
        cu.late_value_month += static_cast<int64_t>(l.days_waited) * get_delivery_value(static_cast<int>(i));
        for (int j = 0; j < l.item_count; ++j) {
            const LoadedLine& line = l.lines[static_cast<size_t>(j)];
            if (!product_exists(line.family, line.product))
                continue;
            MarketProduct& pr = product(line.family, line.product);
            const int64_t v = static_cast<int64_t>(l.days_waited) * line.quantity * pr.price;
            pr.lost_sales_value += v;
            lost_value_month += v;
            // Within 32 bits: the bound beside the table.
            cancelled_units_month[line.family][line.product] += line.quantity;
        }
    }
    for (size_t i = 0; i < loaded.size();) {
        // Copied by value, because the entry is erased before the loop goes on. The index is not
        // advanced after an erase, since the next entry has moved into place i.
        const LoadedContract l = loaded[i];
        if (l.customer != customer || l.contract != contract) {
            ++i;
            continue;
        }
        // Each delivery leaves the slot it stands in, as the rebuild puts it.
        const int slot = l.days_waited < 1 ? std::max(0, host_.count_work_days(l.due, today) - 1) : 0;
        for (int j = 0; j < l.item_count; ++j) {
            const LoadedLine& line = l.lines[static_cast<size_t>(j)];
            if (!product_exists(line.family, line.product))
                continue;
            MarketProduct& pr = product(line.family, line.product);
            pr.firm_orders -= line.quantity;
            take_from_slot(line.family, line.product, slot, line.quantity, nullptr);
            if (production_ != nullptr)
                production_->reduce_production_orders(static_cast<int16_t>(line.family), static_cast<int16_t>(line.product),
                                                      static_cast<int16_t>(line.quantity));
        }
        loaded.erase(loaded.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // current_contract is set before the canceled-contract notice is raised. The status changes to
    // ended only after that notice.
    current_contract = ContractRef{customer, contract};
    ui_.contract_canceled(current_contract, "Contract Cancled - Pass Max Period");
    cu.contracts[contract].status = CONTRACT_ENDED;
    ui_.redraw();
}

// Ships every loaded delivery that is due today or earlier. visited runs parallel to loaded, so
// each delivery is handled at most once per call, even while entries are erased or a whole
// contract is cancelled and the indexes shift.
void CMarketingWnd::supply_contracts()
{
    const SimDateTime today = host_.today();
    std::vector<bool> visited(loaded.size(), false);
    size_t i = 0;
    while (i < loaded.size()) {
        // Deliveries due after today are left for a later day.
        if (visited[i] || day_order(loaded[i].due, today) > 0) {
            ++i;
            continue;
        }
        visited[i] = true;
        // Taken by value: both the erase below and cancel_contract can remove this entry.
        const LoadedContract l = loaded[i];
        Customer& cu = customers[l.customer];
        const CustomerContract& ct = cu.contracts[l.contract];
        // A delivery that is shipped is paid at the contract prices and booked as a sale. Its
        // units are taken from the first slot, where due deliveries stand. Lateness adds late
        // value weighted by days waited, and lost sales at list price. A shipment on time adds to
        // the on-time counters instead.
        if (can_supply_loaded_contract(l)) {
            const int64_t v = get_delivery_value(static_cast<int>(i));
            const int late = l.days_waited;
            cu.contract_sales_month += v;
            pay_in(v);
            if (late > 0)
                cu.late_value_month += static_cast<int64_t>(late) * v;
            for (int j = 0; j < l.item_count; ++j) {
                const LoadedLine& line = l.lines[static_cast<size_t>(j)];
                MarketProduct& pr = product(line.family, line.product);
                take_from_slot(line.family, line.product, 0, line.quantity, nullptr);
                book_sale(line.family, line.product, line.quantity,
                          static_cast<int64_t>(ct.items[static_cast<size_t>(j)].unit_price) * line.quantity, true);
                // firm_orders is checked after the sale is booked. A negative count raises an
                // error box, but processing goes on.
                if (pr.firm_orders < 0)
                    error_box("negative 'num_units_ordered' from contracts");
                if (late > 0) {
                    const int64_t lv = static_cast<int64_t>(late) * line.quantity * pr.price;
                    pr.lost_sales_value += lv;
                    lost_value_month += lv;
                } else {
                    pr.on_time_run += line.quantity;
                    pr.on_time_month += line.quantity;
                }
            }
            // Erasing from both vectors keeps visited aligned with loaded. The continue leaves i
            // in place, since the next entry has moved into place i.
            loaded.erase(loaded.begin() + static_cast<std::ptrdiff_t>(i));
            visited.erase(visited.begin() + static_cast<std::ptrdiff_t>(i));
            ui_.redraw();
            continue;
        }
        // One a working day: under MAX_SESSION_WORK_DAYS.
        loaded[i].days_waited = addu16(loaded[i].days_waited, 1);
        // Strictly greater, so with a max_wait of 5 the contract is cancelled on the sixth working
        // day the delivery could not ship.
        if (loaded[i].days_waited > cu.max_wait) {
            // Before cancelling, the visited flags of the deliveries that survive are kept, and so
            // is the count of survivors ahead of i. After the erase, index `before` is the first
            // survivor that stood after i, so the scan resumes there without repeating or skipping
            // any entry.
            std::vector<bool> keep;
            for (size_t j = 0; j < loaded.size(); ++j)
                if (loaded[j].customer != l.customer || loaded[j].contract != l.contract)
                    keep.push_back(visited[j]);
            size_t before = 0;
            for (size_t j = 0; j < i; ++j)
                if (loaded[j].customer != l.customer || loaded[j].contract != l.contract)
                    ++before;
            cancel_contract(l.customer, l.contract);
            visited = keep;
            i = before;
        } else {
            ++i;
        }
        // Runs on the copy, so a product is flagged short even when the delivery's contract has
        // just been cancelled.
        for (int j = 0; j < l.item_count; ++j) {
            const LoadedLine& line = l.lines[static_cast<size_t>(j)];
            if (product_exists(line.family, line.product) &&
                get_inventory(line.family, line.product) < delivery_units_of(l, line.family, line.product))
                product(line.family, line.product).contract_shortage = 1;
        }
    }
}

// A product's units in loaded deliveries: at most 99 held deliveries of five
// lines of 32,767 units, 16,219,665; counted whole in 64 bits like the other
// unit queries, whose sums they join.
int64_t CMarketingWnd::get_late_contract_units(int f, int p) const
{
    // Only deliveries that have waited at least one day are counted.
    int64_t n = 0;
    for (const LoadedContract& l : loaded)
        if (l.days_waited > 0)
            for (int i = 0; i < l.item_count; ++i)
                if (l.lines[static_cast<size_t>(i)].family == f && l.lines[static_cast<size_t>(i)].product == p)
                    n += l.lines[static_cast<size_t>(i)].quantity;
    return n;
}

// Each of the product's lines by its own value, so a delivery of several
// products counts each product's share once.
int64_t CMarketingWnd::get_late_value_for_product(int f, int p) const
{
    // Uses the contract's unit price, whereas cancel_contract and supply_contracts book lost sales
    // at the product's list price.
    int64_t v = 0;
    for (const LoadedContract& l : loaded) {
        if (l.days_waited == 0)
            continue;
        const CustomerContract& ct = customers[l.customer].contracts[l.contract];
        for (int i = 0; i < l.item_count; ++i)
            if (l.lines[static_cast<size_t>(i)].family == f && l.lines[static_cast<size_t>(i)].product == p)
                v += static_cast<int64_t>(l.lines[static_cast<size_t>(i)].quantity) * ct.items[static_cast<size_t>(i)].unit_price *
                     l.days_waited;
    }
    return v;
}

// Retired products are left out of the total.
int64_t CMarketingWnd::get_late_value_total() const
{
    int64_t v = 0;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p)
            if (!is_product_retired(f, p))
                v += get_late_value_for_product(f, p);
    return v;
}

int64_t CMarketingWnd::get_customer_late_value(int c) const
{
    int64_t v = 0;
    // A delivery not yet waited contributes nothing, because its days_waited is 0.
    for (size_t i = 0; i < loaded.size(); ++i)
        if (loaded[i].customer == c)
            v += static_cast<int64_t>(loaded[i].days_waited) * get_delivery_value(static_cast<int>(i));
    return v;
}

int64_t CMarketingWnd::get_loaded_contract_units(int f, int p) const
{
    // Filters exactly as get_late_contract_units does: a delivery that has not waited yet is left
    // out.
    int64_t n = 0;
    for (const LoadedContract& l : loaded)
        if (l.days_waited != 0)
            for (int i = 0; i < l.item_count; ++i)
                if (l.lines[static_cast<size_t>(i)].family == f && l.lines[static_cast<size_t>(i)].product == p)
                    n += l.lines[static_cast<size_t>(i)].quantity;
    return n;
}

// A product's contract lines run to 150 contracts of five lines, each of at
// most 68 deliveries of 32,767 units (1,671,117,000), and its open orders to
// 32,767 orders of 32,767 (1,073,676,289): past 32 bits together, so the
// units are summed in 64.
int64_t CMarketingWnd::get_contract_units_between(const SimDateTime& start, int days, int f, int p, int* shortest,
                                                  bool use_policy) const
{
    int64_t sum = 0;
    for_each_active_line(*this, f, p, [&](const CustomerContract& ct, int c, int k, int i) {
        // By default the window runs from start over `days` working days, so `days` of 5 ends 4
        // working days after start. A forecast run takes one working day more. use_policy takes
        // the contract's own planning horizon instead.
        int horizon = days - 1;
        if (forecast_run)
            horizon = days;
        else if (use_policy)
            horizon = contract_horizon(ct, c, k) - 1;
        const SimDateTime end = host_.add_work_days(start, horizon);
        for (size_t j = ct.deliveries_made; j < ct.supply.size(); ++j)
            if (day_order(ct.supply[j], start) >= 0 && day_order(ct.supply[j], end) <= 0) {
                sum += blanket_qty(ct, i, static_cast<int>(j - ct.deliveries_made));
                // The caller must initialise *shortest. It keeps the smallest window length, in
                // days, among the contract windows that counted a delivery.
                if (shortest != nullptr)
                    *shortest = std::min(*shortest, horizon + 1);
            }
    });
    // Open orders always use the plain `days` window, whatever the forecast or policy settings.
    const SimDateTime end = host_.add_work_days(start, days - 1);
    for (const OpenOrder& o : open_orders)
        if (o.family == f && o.product == p && day_order(o.due, start) >= 0 && day_order(o.due, end) <= 0)
            sum += o.units;
    return sum;
}

int64_t CMarketingWnd::get_contract_units_due(int f, int p, int days, bool use_policy) const
{
    // Adds the product's backlog to the contract and open-order units in the window starting
    // today.
    return get_contract_units_between(host_.today(), days, f, p, nullptr, use_policy) + product(f, p).backlog;
}

// The contract lines' bound of get_contract_units_between: 1,671,117,000.
int64_t CMarketingWnd::get_contract_units_for_ordering(int f, int p, int* shortest)
{
    const SimDateTime today = host_.today();
    int64_t sum = 0;
    for (size_t c = 0; c < customers.size(); ++c)
        for (size_t k = 0; k < customers[c].contracts.size(); ++k) {
            if (!is_contract_active(static_cast<int>(c), static_cast<int>(k)))
                continue;
            CustomerContract& ct = customers[c].contracts[k];
            // Unlike contract_horizon, a blanket contract here uses its full blanket days, not the
            // smaller of the two.
            int h = plan_by_qlt ? get_contract_max_lead_time(static_cast<int>(c), static_cast<int>(k)) : plan_days_before;
            if (ct.type == CONTRACT_BLANKET)
                h = ct.blanket_days;
            const SimDateTime edge = host_.add_work_days(today, h - 1);
            for (int i = 0; i < ct.item_count; ++i) {
                ContractItem& it = ct.items[static_cast<size_t>(i)];
                if (it.family != f || it.product != p)
                    continue;
                // The first call for an item counts every undelivered delivery up to the edge. For
                // a renewed contract, deliveries before end_copy, the old period's end, are
                // skipped. Once the item is marked, only a delivery falling exactly on the edge
                // counts, which adds the one day that has newly entered the window.
                const bool marked = it.ordered != 0;
                for (size_t j = ct.deliveries_made; j < ct.supply.size(); ++j) {
                    const SimDateTime& d = ct.supply[j];
                    const bool counts = marked ? same_day(d, edge)
                                               : day_order(d, edge) <= 0 &&
                                                     (ct.renewed == 0 || day_order(d, ct.end_copy) >= 0);
                    if (!counts)
                        continue;
                    const int q = blanket_qty(ct, i, static_cast<int>(j - ct.deliveries_made));
                    sum += q;
                    // Within 64 bits: the bound beside the field.
                    ct.ordered_units += q;
                    // A first count gives the working-day distance to the delivery plus one. A
                    // marked item gives the full window h. The value is clamped at 0 before it is
                    // taken as a candidate for *shortest.
                    const int lead = marked ? h : host_.count_work_days(d, today) + 1;
                    if (shortest != nullptr)
                        *shortest = std::min(*shortest, std::max(0, lead));
                }
                it.ordered = 1;
            }
        }
    return sum;
}

// At most 150 contracts of five lines of 32,767 units: 24,575,250.
int64_t CMarketingWnd::mark_one_time_contract_items(int days, int f, int p, int* shortest)
{
    const SimDateTime today = host_.today();
    int64_t sum = 0;
    for (size_t c = 0; c < customers.size(); ++c)
        for (size_t k = 0; k < customers[c].contracts.size(); ++k) {
            CustomerContract& ct = customers[c].contracts[k];
            if (ct.type != CONTRACT_ONE_TIME || !is_contract_active(static_cast<int>(c), static_cast<int>(k)))
                continue;
            // Checks today and the next days - 1 working days for the contract's start date. With
            // days of 3, that is today, plus one and plus two working days.
            bool starts = false;
            SimDateTime d = today;
            for (int i = 0; i < days && !starts; ++i, d = host_.add_work_days(d, 1))
                starts = same_day(d, ct.start_date);
            if (!starts)
                continue;
            for (int i = 0; i < ct.item_count; ++i) {
                ContractItem& it = ct.items[static_cast<size_t>(i)];
                // Each item is counted once over the contract's life: marked items are skipped.
                if (it.family != f || it.product != p || it.ordered)
                    continue;
                it.ordered = 1;
                sum += it.quantity;
                if (shortest != nullptr)
                    *shortest = std::min(*shortest, contract_horizon(ct, static_cast<int>(c), static_cast<int>(k)));
            }
        }
    return sum;
}

int CMarketingWnd::get_contract_units_ahead(int f, int p) const
{
    if (!product_exists(f, p))
        return 0;
    const SimDateTime today = host_.today();
    // The sum is an int and is clamped at 0. It covers every undelivered delivery dated today or
    // later.
    int sum = 0;
    for_each_active_line(*this, f, p, [&](const CustomerContract& ct, int, int, int i) {
        for (size_t j = ct.deliveries_made; j < ct.supply.size(); ++j)
            if (day_order(ct.supply[j], today) >= 0)
                sum += blanket_qty(ct, i, static_cast<int>(j - ct.deliveries_made));
    });
    return std::max(0, sum);
}

// For each active blanket contract, draws the quantities of the deliveries that fall within its
// blanket days. blanket_drawn indexes the next supply date to draw. The draws queue in the items'
// pending slots, where load_contracts takes them in order.
void CMarketingWnd::run_blanket_shipments()
{
    const SimDateTime today = host_.today();
    bool recorded = false;
    for (size_t c = 0; c < customers.size(); ++c)
        for (size_t k = 0; k < customers[c].contracts.size(); ++k) {
            CustomerContract& ct = customers[c].contracts[k];
            if (ct.type != CONTRACT_BLANKET || !is_contract_active(static_cast<int>(c), static_cast<int>(k)))
                continue;
            // Deliveries already made are never drawn: the draw index catches up with them.
            if (ct.blanket_drawn < ct.deliveries_made)
                ct.blanket_drawn = ct.deliveries_made;
            // A blanket_days of 0 or less is clamped so the edge stays at today.
            const SimDateTime edge = host_.add_work_days(today, std::max(0, ct.blanket_days - 1));
            while (ct.blanket_drawn < ct.supply.size() && day_order(ct.supply[ct.blanket_drawn], edge) <= 0) {
                if (ct.blanket_pending >= MAX_BLANKET_SHIPMENTS) {
                    // Three drawn and not loaded: this one is drawn on a later day.
                    ui_.message("Index Overflow MAX_BLANKET_SHIPMENTS", "Error");
                    break;
                }
                for (int i = 0; i < ct.item_count; ++i) {
                    ContractItem& it = ct.items[static_cast<size_t>(i)];
                    // The generator's 0..32,767 spreads the draw over the loader's
                    // blanket_min..blanket_max, both at most 32,767: it fits.
                    it.pending[ct.blanket_pending] = static_cast<uint16_t>(
                        static_cast<double>(host_.rand()) * (it.blanket_max - it.blanket_min) / 32767.0 + it.blanket_min);
                }
                ++ct.blanket_pending;
                ++ct.blanket_drawn;
                recorded = true;
            }
        }
    // Raised once per call, however many draws were made.
    if (recorded)
        ui_.not_implemented("dlg_blanket_shipment");
}

// Gathers the contracts whose offer date has come and decides which are offered. Those offered are
// numbered, in order of end date, and go to select_new_contracts. Those not offered end for good.
// Returns true when nothing is offered.
bool CMarketingWnd::offer_new_contracts()
{
    working.clear();
    const SimDateTime today = host_.today();
    for (size_t c = 0; c < customers.size(); ++c) {
        Customer& cu = customers[c];
        for (size_t k = 0; k < cu.contracts.size(); ++k) {
            CustomerContract& ct = cu.contracts[k];
            // Ended, already offered, or not yet due: passed over.
            if (ct.status == CONTRACT_ENDED || ct.offered || day_order(ct.offer_date, today) > 0)
                continue;
            bool exists = true, phasing = false;
            for (int i = 0; i < ct.item_count; ++i) {
                const ContractItem& it = ct.items[static_cast<size_t>(i)];
                if (!product_exists(it.family, it.product))
                    exists = false;
                else if (is_product_phasing_out(it.family, it.product))
                    phasing = true;
            }
            // A product still to come: the contract waits until it is there.
            if (!exists)
                continue;
            bool offer = false;
            // A contract with any product being phased out is never offered.
            if (phasing) {
                offer = false;
            } else if (ct.always_offer) {
                offer = true;
            } else {
                // A customer counts as known once any of its contracts has ended or is active. A
                // known customer's chance uses its own weighted penalty; a new customer's uses the
                // host's reputation ratio.
                bool known = false;
                for (const CustomerContract& o : cu.contracts)
                    known = known || o.status == CONTRACT_ENDED ||
                            is_contract_active(static_cast<int>(c), static_cast<int>(&o - cu.contracts.data()));
                const double r = known ? cu.weighted_penalty : host_.reputation_ratio();
                // A ratio above 1 means no offer.
                if (r <= 1.0) {
                    double qsum = 0, wsum = 0;
                    for (int i = 0; i < ct.item_count; ++i) {
                        const ContractItem& it = ct.items[static_cast<size_t>(i)];
                        const MarketProduct& pr = product(it.family, it.product);
                        // Each item's demand lift is the current annual orders over the base. A
                        // zero base gives a lift of 1.
                        const double ratio = pr.base_annual_orders > 0 ? pr.annual_orders / pr.base_annual_orders : 1.0;
                        qsum += it.quantity;
                        wsum += it.quantity * ratio;
                    }
                    // The quantity-weighted mean lift scales the chance, so raised demand for the
                    // contract's products makes an offer likelier.
                    const double d = qsum > 0 ? wsum / qsum : 1.0;
                    // For example, r = 0.2, a probability of 0.5 and d = 1.2 give p = 0.48. A draw
                    // then offers the contract when it is at most 15,728 (0.48 * 32,767,
                    // truncated). A negative p never offers.
                    const double p = (1.0 - r) * cu.probability * d;
                    if (p >= 1.0)
                        offer = true;
                    else if (p >= 0.0)
                        offer = host_.rand() <= static_cast<int>(p * 32767.0);
                }
            }
            if (offer) {
                set_contract_prices(static_cast<int>(c), static_cast<int>(k));
                working.push_back(ContractRef{static_cast<uint16_t>(c), static_cast<uint16_t>(k)});
            } else {
                ct.status = CONTRACT_ENDED;
            }
        }
    }
    if (working.empty())
        return true;
    // The sort is stable, so contracts with the same end date keep their customer and contract
    // order. Numbers are then handed out from contract_counter in this order.
    std::stable_sort(working.begin(), working.end(), [&](const ContractRef& a, const ContractRef& b) {
        return day_order(customers[a.customer].contracts[a.contract].end_date,
                         customers[b.customer].contracts[b.contract].end_date) < 0;
    });
    for (const ContractRef& r : working)
        customers[r.customer].contracts[r.contract].number = ++contract_counter;
    // The backup lets select_new_contracts show the same list again after a hold.
    working_backup = working;
    return select_new_contracts();
}

bool CMarketingWnd::select_new_contracts()
{
    // Restored from the backup, so a call that resumes after a hold presents exactly the list
    // prepared earlier.
    working = working_backup;
    std::vector<bool> accepted;
    const int result = ui_.new_contracts(working, accepted);
    // Answer 5 puts the choice on hold. The shown contracts' numbers are kept, the restart stage
    // is set and false is returned. Nothing is marked offered, so the list can be shown again.
    if (result == 5) {
        held_contracts.clear();
        for (const ContractRef& r : working)
            held_contracts.push_back(customers[r.customer].contracts[r.contract].number);
        restart_stage = RESTART_NEW_CONTRACTS;
        host_.enter_hold();
        return false;
    }
    for (size_t i = 0; i < working.size(); ++i) {
        const ContractRef& r = working[i];
        CustomerContract& ct = customers[r.customer].contracts[r.contract];
        ct.offered = 1;
        // A contract missing from `accepted`, or not accepted there, ends.
        if (i < accepted.size() && accepted[i]) {
            ct.status = CONTRACT_ACTIVE;
            char text[64] = "";
            // For example, family letter A, product letter B and quantity 40 give "AB-40, ...". A
            // contract with no items is logged with empty text.
            if (ct.item_count > 0)
                std::snprintf(text, sizeof text, "%c%c-%d, ...", family_letter(ct.items[0].family),
                              product_letter(ct.items[0].family, ct.items[0].product), ct.items[0].quantity);
            host_.log_decision("NewCont.", customers[r.customer].name, "", text);
        } else {
            ct.status = CONTRACT_ENDED;
        }
    }
    held_contracts.clear();
    working_backup.clear();
    restart_stage = RESTART_NONE;
    // The supply-days table is rebuilt once the acceptances are final.
    build_supply_days_table();
    return true;
}

// Extends the contract by one year. end_copy keeps the old end, and a 29 February end becomes 28
// February in a year that is not a leap year. The delivery list is rebuilt for the new period, and
// the load and blanket state starts over. With reset, the ordering marks and the decision flags
// are cleared as well. Without reset, as during a held renewal, they are kept.
void CMarketingWnd::renew_contract(int c, int k, bool reset)
{
    CustomerContract& ct = customers[static_cast<size_t>(c)].contracts[static_cast<size_t>(k)];
    const SimDateTime old_end = ct.end_date;
    ct.end_copy = ct.end_date;
    ct.end_date.year = static_cast<int16_t>(ct.end_date.year + 1);
    if (ct.end_date.month == 2 && ct.end_date.day == 29 && !is_leap_year(ct.end_date.year))
        ct.end_date.day = 28;
    std::vector<SimDateTime> list;
    // The old end date was the last period's: the new one starts the day after.
    build_contract_supply_list(list, c, k, add_days(old_end, 1), ct.end_date);
    // The list holds up to one entry more than allowed, so an overflow is seen here and the list
    // is cut to MAX_SUPPLY_LIST.
    if (list.size() > MAX_SUPPLY_LIST) {
        ui_.message("Index Overflow MAX_SUPPLY_LIST", "Error");
        list.resize(MAX_SUPPLY_LIST);
    }
    ct.supply = list;
    ct.deliveries_made = ct.blanket_drawn = 0;
    ct.first_load = 1;
    for (int i = 0; i < ct.item_count; ++i)
        ct.items[static_cast<size_t>(i)].pending = {};
    ct.blanket_pending = 0;
    if (reset) {
        ct.cleared = 0;
        ct.ordered_units = 0;
        for (int i = 0; i < ct.item_count; ++i)
            ct.items[static_cast<size_t>(i)].ordered = 0;
        ct.offered = 1;
        ct.end_processed = 0;
        ct.decision_made = 0;
    }
}

// First, a renewal held on an earlier call is rolled back to the state saved when it was held, and
// that contract is asked again. Then each undecided contract on its decision day is renewed or
// lost. Each contract whose end date has been reached is closed once. Returns false when a renewal
// is put on hold.
bool CMarketingWnd::check_contract_lost()
{
    ContractRef asked_again{NO_INDEX, NO_INDEX};
    if (renewal.held) {
        CustomerContract& ct = customers[renewal.ref.customer].contracts[renewal.ref.contract];
        ct.supply = renewal.supply;
        ct.end_date = renewal.end_date;
        ct.end_copy = renewal.end_copy;
        ct.deliveries_made = renewal.deliveries_made;
        ct.blanket_drawn = renewal.blanket_drawn;
        ct.first_load = renewal.first_load;
        ct.blanket_pending = renewal.blanket_pending;
        for (int i = 0; i < ct.item_count; ++i)
            ct.items[static_cast<size_t>(i)].pending = renewal.pending[static_cast<size_t>(i)];
        ct.status = CONTRACT_ACTIVE;
        asked_again = renewal.ref;
        renewal = RenewalBackup{};
    }
    const SimDateTime today = host_.today();
    for (size_t c = 0; c < customers.size(); ++c) {
        Customer& cu = customers[c];
        for (size_t k = 0; k < cu.contracts.size(); ++k) {
            CustomerContract& ct = cu.contracts[k];
            if (ct.status == CONTRACT_ENDED)
                continue;
            // A contract being asked again skips both the decision-day test and the random draw.
            const bool again = asked_again.customer == c && asked_again.contract == k;
            if (ct.status == CONTRACT_ACTIVE && ct.decision_made == 0 && ct.type != CONTRACT_ONE_TIME &&
                (again || same_day(ct.decision_date, today))) {
                bool renew = again || ct.always_renew != 0;
                if (!renew) {
                    const double r = cu.weighted_penalty;
                    if (r <= 1.0) {
                        // For example, a probability of 0.6 and a penalty of 0.5 give p = 0.3,
                        // which renews on a draw of at most 9,830. A penalty above 1 never renews.
                        const double p = cu.probability * (1.0 - r);
                        renew = p >= 1.0 || (p >= 0.0 && host_.rand() <= static_cast<int>(p * 32767.0));
                    }
                }
                const ContractRef ref{static_cast<uint16_t>(c), static_cast<uint16_t>(k)};
                if (renew) {
                    set_contract_prices(static_cast<int>(c), static_cast<int>(k));
                    current_contract = ref;
                    const int answer = ui_.contract_end(ref);
                    // Answer 3 holds the decision. The contract's state is saved, the contract is
                    // renewed tentatively without reset and marked not accepted, the restart stage
                    // is set and false is returned. The next call restores the saved state and
                    // asks again.
                    if (answer == 3) {
                        renewal.held = true;
                        renewal.ref = ref;
                        renewal.supply = ct.supply;
                        renewal.end_date = ct.end_date;
                        renewal.end_copy = ct.end_copy;
                        renewal.deliveries_made = ct.deliveries_made;
                        renewal.blanket_drawn = ct.blanket_drawn;
                        renewal.first_load = ct.first_load;
                        renewal.blanket_pending = ct.blanket_pending;
                        for (int i = 0; i < ct.item_count; ++i)
                            renewal.pending[static_cast<size_t>(i)] = ct.items[static_cast<size_t>(i)].pending;
                        renew_contract(static_cast<int>(c), static_cast<int>(k), false);
                        ct.status = CONTRACT_NOT_ACCEPTED;
                        working = {ref};
                        working_backup = working;
                        restart_stage = RESTART_CONTRACT_LOST;
                        host_.enter_hold();
                        return false;
                    }
                    ct.decision_made = 1;
                    // Answer 1 renews the contract and sets the decision day of the new period.
                    // Any other answer ends the contract when its end date comes.
                    if (answer == 1) {
                        ct.renewed = 1;
                        // The reset opens the new period: its own decision comes at its end.
                        renew_contract(static_cast<int>(c), static_cast<int>(k), true);
                        set_contract_end_copy(static_cast<int>(c), static_cast<int>(k));
                    } else {
                        ct.renewed = 0;
                    }
                } else {
                    ui_.beep(10);
                    ct.renewed = 0;
                    ct.decision_made = 1;
                    current_contract = ref;
                    ui_.contract_canceled(ref, "Contract Lost");
                }
            }
            // Runs once per period. A renewed contract's end date has already moved a year ahead,
            // so only a one-time contract, or one that was not renewed, ends here.
            if (ct.end_processed == 0 && day_order(ct.end_date, today) <= 0) {
                ct.end_processed = 1;
                if (ct.type == CONTRACT_ONE_TIME || ct.renewed == 0)
                    ct.status = CONTRACT_ENDED;
            }
        }
    }
    // Reached only when no renewal was held, so any pending restart and working list are cleared.
    restart_stage = RESTART_NONE;
    working.clear();
    working_backup.clear();
    return true;
}
