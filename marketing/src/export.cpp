// Export lines: a product's second market abroad. Units leave the home stock
// on transport orders, arrive after the transit days in the line's own
// inventory and ship from there to the export customers' orders.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include <cmath>
#include <cstdio>
#include <string>

using namespace mkt;

namespace {

// An export line's items, in the Export dialogs' words, and the values the engine runs with.
namespace item {
constexpr double FINITE = 3.0e38;
// One line per product slot at most, since a second line for the same product is refused.
constexpr ScenarioItem line_count = whole_item(1, "number of export lines", 0, MAX_FAMILYS * MAX_PRODUCTS);
constexpr ScenarioItem transfer_minimum = whole_item(2, "transfer minimum", 0, 32767);
// No bounds on the name: its length is checked after it is read.
constexpr ScenarioItem name{1, "name"};
constexpr ScenarioItem qlt = whole_item(2, "quoted lead time", 0, 32767);
constexpr ScenarioItem transit_days = whole_item(3, "transit days", 0, 32767);
constexpr ScenarioItem price = whole_item(4, "price", 0, 32767);
constexpr ScenarioItem max_level = whole_item(5, "max level", 0, 32767);
constexpr ScenarioItem order_level = whole_item(6, "order level", 0, 32767);
constexpr ScenarioItem red_level = whole_item(7, "red line level", 0, 32767);
constexpr ScenarioItem annual_orders = number_item(8, "orders a year", 0, MAX_YEARLY_ORDERS);
constexpr ScenarioItem order_size = number_item(9, "order size", 0, FINITE);
constexpr ScenarioItem initial_expenses = whole_item(10, "initial expenses", 0, INT32_MAX);
constexpr ScenarioItem monthly_expenses = whole_item(11, "monthly expenses", 0, INT32_MAX);
constexpr ScenarioItem transfer_fixed_cost = whole_item(12, "transfer fixed cost", 0, 65535);
constexpr ScenarioItem transfer_unit_cost = whole_item(13, "transfer unit cost", 0, 65535);
// The number of months export_start_date adds to today's month.
constexpr ScenarioItem item14 = whole_item(14, "item 14", 0, 1200);
constexpr ScenarioItem item15 = whole_item(15, "item 15", 0, 65535);
constexpr ScenarioItem item16 = whole_item(16, "item 16", 0, 65535);
constexpr ScenarioItem preparation_days = whole_item(17, "preparation days", 0, 32767);
constexpr ScenarioItem item18 = whole_item(18, "item 18", 0, 65535);
// The lateness and monthly records hold their values as one series item, read by index.
constexpr ScenarioItem lateness = number_item(1, "lateness", 0, FINITE);
constexpr ScenarioItem monthly_pct = number_item(1, "month", 0, FINITE);
} // namespace item

// Calls fn(family, product, the product, its line) for every product the
// scenario gives an export line.
template <class Fn>
void each_line(CMarketingWnd& m, Fn fn)
{
    // Products with no export line are skipped, so fn always gets a line.
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p)
            if (MarketProduct& pr = m.product(f, p); pr.exp)
                fn(f, p, pr, *pr.exp);
}

// At most MAX_LOTS lots of 32 bits each: summed in 64, never past 2^46.
int64_t lot_units(const ExportLine& e)
{
    int64_t n = 0;
    for (const InventoryLot& l : e.lots)
        n += l.units;
    return n;
}

} // namespace

// Why an export line's product code is refused, naming the line and the product: a product
// that is only introduced later, one the scenario never has, one with a line already.
std::string CMarketingWnd::export_product_refusal(int line, const std::string& line_name, int f, int p) const
{
    // Record 1 of MARKET_EXPORT is the header, so line k is record k + 1.
    std::string text = "Marketing: Inconsistent export product code: export line " + std::to_string(line) + " \"" + line_name +
                       "\" (record " + std::to_string(line + 1) + " of MARKET_EXPORT) ";
    const bool family = f >= 0 && f < family_count_;
    // The loader refuses an existing product only when it already has a line, so that is the
    // reason named here.
    if (family && p >= 0 && product_exists(f, p)) {
        return text + "is for " + std::string{families[static_cast<size_t>(f)].letter, product(f, p).letter} + " (" +
               product_names[static_cast<size_t>(f)][static_cast<size_t>(p)] + "), which has an export line already.";
    }
    // A code past the family's present products may be a product added later. Each new-product
    // entry of the family takes the next slot in order. For example, with 3 products, p = 4 names
    // the family's second entry.
    if (family && p >= product_count(f)) {
        // A product a new-product entry adds later takes the family's next slots in order.
        int slot = product_count(f);
        for (int n = 0; n < new_product_count; ++n) {
            const NewProductEntry& e = new_products[static_cast<size_t>(n)];
            if (e.family != f)
                continue;
            if (slot == p)
                return text + "is for " + std::string{families[static_cast<size_t>(f)].letter, e.product.letter} + " (" +
                       e.name + "), which is only introduced on " + date_text(e.date, 0) +
                       ". An export line must be for a product the market has from the start.";
            ++slot;
        }
    }
    // An unknown family is named by its number, since it has no letter.
    const std::string family_name = family ? std::string(1, families[static_cast<size_t>(f)].letter)
                                           : std::to_string(f);
    return text + "is for product " + std::to_string(p) + " of family " + family_name +
           ", which the scenario never has.";
}

// Every pool and every product's line is cleared first, so loading a market without the section
// leaves no export at all.
void CMarketingWnd::load_market_export(MarketData& d)
{
    exp_open_orders.clear();
    exp_transport_orders.clear();
    export_pools = false;
    exp_transfer_minimum = 0;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p)
            product(f, p).exp.reset();
    // The section is optional: a market without it exports nothing.
    if (!d.has_section("MARKET_EXPORT"))
        return;
    d.find_section("MARKET_EXPORT");
    // Header record: item 1 is the line count, item 2 the transfer minimum.
    d.get_record(1, 1);
    const auto count = static_cast<int16_t>(bounded(d, item::line_count));
    exp_transfer_minimum = static_cast<uint16_t>(bounded(d, item::transfer_minimum));
    for (int16_t k = 1; k <= count; ++k) {
        RecordScope scope("export line " + std::to_string(k));
        // Line k sits in record k + 1 of tables 1 to 4. These hold the product code, the line's
        // items, six lateness values and twelve monthly percents.
        d.get_record(1, static_cast<int16_t>(k + 1));
        const int32_t f = d.item_int(1), p = d.item_int(2);
        if (f < 0 || p < 0 || !product_exists(f, p) || product(f, p).exp) {
            // Record 2 is fetched before refusing so the refusal can name the line.
            d.get_record(2, static_cast<int16_t>(k + 1));
            d.refuse(export_product_refusal(k, text_item(d, item::name), f, p).c_str());
        }
        ExportLine e;
        d.get_record(2, static_cast<int16_t>(k + 1));
        e.name = text_item(d, item::name);
        if (e.name.size() > 20)
            d.load_error_because(2, item_refusal(item::name.words, e.name, "at most 20 characters"));
        // From here on, load errors name the line by its name as well as its number.
        scope.rename("export line " + std::to_string(k) + " \"" + e.name + "\"");
        // Quoted lead time and price start equal to their base values and are kept apart from
        // them.
        e.base_qlt = e.qlt = static_cast<uint16_t>(bounded(d, item::qlt));
        e.transit_days = static_cast<uint16_t>(bounded(d, item::transit_days));
        e.base_price = e.price = static_cast<uint16_t>(bounded(d, item::price));
        e.max_level = static_cast<uint16_t>(bounded(d, item::max_level));
        e.order_level = static_cast<uint16_t>(bounded(d, item::order_level));
        e.red_level = static_cast<uint16_t>(bounded(d, item::red_level));
        e.annual_orders = real_item(d, item::annual_orders);
        e.order_size = real_item(d, item::order_size);
        // Bounds the order size so a drawn order stays within an order's 16-bit units, as
        // draw_export_orders relies on.
        refuse_order_size_past_draw(d, "export line " + std::to_string(k) + " \"" + e.name + "\" (record " +
                                           std::to_string(k + 1) + " of MARKET_EXPORT)",
                                    e.order_size);
        e.initial_expenses = bounded(d, item::initial_expenses);
        e.monthly_expenses = static_cast<uint32_t>(bounded(d, item::monthly_expenses));
        e.transfer_fixed_cost = static_cast<uint16_t>(bounded(d, item::transfer_fixed_cost));
        e.transfer_unit_cost = static_cast<uint16_t>(bounded(d, item::transfer_unit_cost));
        e.item14 = static_cast<uint16_t>(bounded(d, item::item14));
        e.item15 = static_cast<uint16_t>(bounded(d, item::item15));
        e.item16 = static_cast<uint16_t>(bounded(d, item::item16));
        e.preparation_days = static_cast<uint16_t>(bounded(d, item::preparation_days));
        e.item18 = e.item18_copy = static_cast<uint16_t>(bounded(d, item::item18));
        {
            const RecordScope lateness("lateness");
            d.get_record(3, static_cast<int16_t>(k + 1));
            // Six lateness values feed weighted6. The twelve monthly percents are indexed by month
            // - 1 in apply_export_monthly_growth.
            for (int16_t i = 0; i < 6; ++i)
                e.lateness_series[static_cast<size_t>(i)] = series_item(d, item::lateness, i);
        }
        {
            const RecordScope months("monthly percent");
            d.get_record(4, static_cast<int16_t>(k + 1));
            for (int16_t i = 0; i < 12; ++i)
                e.monthly_pct[static_cast<size_t>(i)] = series_item(d, item::monthly_pct, i);
        }
        // The starting lateness is worked as at each month's end, from the loaded series.
        e.lateness = weighted6(e.lateness_series);
        // Service shows 100 until export_daily_statistics works it out.
        e.service_pct = 100;
        product(f, p).exp = std::move(e);
    }
}

bool CMarketingWnd::export_line_active(int f, int p) const
{
    return product_exists(f, p) && product(f, p).exp && product(f, p).exp->state == EXPORT_ACTIVE;
}

int64_t CMarketingWnd::export_inventory_units(int f, int p) const
{
    if (!export_line_active(f, p))
        return 0;
    return lot_units(*product(f, p).exp);
}

int CMarketingWnd::export_replenishment_need(int f, int p) const
{
    return export_line_active(f, p) ? product(f, p).exp->to_transfer : 0;
}

// Looks at export_flag, which request_export_line sets, not at whether a line was loaded. Retired
// products do not count.
bool CMarketingWnd::any_export_line() const
{
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p)
            if (!is_product_retired(f, p) && product(f, p).export_flag != 0)
                return true;
    return false;
}

// Adds item14 months to today. The day is cut to the target month's length, so 31 January plus 1
// month gives the last day of February.
SimDateTime CMarketingWnd::export_start_date(int f, int p) const
{
    SimDateTime d = host_.today();
    if (!product_exists(f, p) || !product(f, p).exp)
        return d;
    const int months = d.month - 1 + product(f, p).exp->item14;
    d.year = static_cast<int16_t>(d.year + months / 12);
    d.month = static_cast<int16_t>(months % 12 + 1);
    d.day = std::min<int16_t>(d.day, month_length(d.month, d.year));
    return d;
}

// Steps forward one working day at a time from today until the preparation days reach the line's
// start date. It stops after 4000 steps. It reads e.start, so the start must be set before the
// call.
SimDateTime CMarketingWnd::get_export_preparation_date(int f, int p) const
{
    SimDateTime d = host_.today();
    if (!product_exists(f, p) || !product(f, p).exp)
        return d;
    const ExportLine& e = *product(f, p).exp;
    // The first day whose preparation days reach the start date.
    for (int guard = 0; guard < 4000 && day_order(host_.add_work_days(d, e.preparation_days), e.start) < 0; ++guard)
        d = host_.add_work_days(d, 1);
    return d;
}

bool CMarketingWnd::request_export_line(int f, int p, const SimDateTime& start)
{
    if (!product_exists(f, p) || !product(f, p).exp || product(f, p).exp->state != EXPORT_NONE)
        return false;
    MarketProduct& pr = product(f, p);
    ExportLine& e = *pr.exp;
    // Set before the preparation date is worked, since that computation reads it.
    e.start = start;
    e.state = EXPORT_REQUESTED;
    e.preparation = get_export_preparation_date(f, p);
    // Every line opened pays its own initial expenses.
    if (e.initial_expenses != 0) {
        finance_->post_cash(-e.initial_expenses, PostingKind::Immediate);
        finance_->add_marketing_expenses(e.initial_expenses);
    }
    // From now on any_export_line reports an export line.
    pr.export_flag = 1;
    ui_.redraw();
    return true;
}

// The line's yearly orders may be any float the loader admits, and they grow
// each month: the estimate can pass any width. It is counted whole up to what
// a product's orders can ever owe (the bound get_expected_orders holds its sum
// at) and held there.
int64_t CMarketingWnd::get_export_expected_orders(int f, int p, int days) const
{
    // No days or an inactive line gives 0.
    if (days <= 0 || !export_line_active(f, p))
        return 0;
    const ExportLine& e = *product(f, p).exp;
    // The line's month of units: its yearly orders at their average size.
    const double monthly = static_cast<double>(e.annual_orders) * e.order_size / 12.0;
    // For example, 1,200 orders a year of size 5 make 500 units a month. With 20 working days, 4
    // days expect 100. The divisor is at least 1.
    const double expected = monthly / std::max(1, host_.month_work_days()) * days;
    // NaN and negative estimates give 0. The cap comes before the cast so the conversion stays in
    // range.
    return std::isnan(expected) || expected <= 0 ? 0 : static_cast<int64_t>(std::min(expected, EXPECTED_UNITS_HELD));
}

// Starts the line with empty inventory. The added mark is what check_export_levels needs before it
// works on a line.
void CMarketingWnd::exp_add_export_line(int f, int p)
{
    MarketProduct& pr = product(f, p);
    pr.exp->lots.clear();
    pr.exp->added = 1;
    pr.export_added = 1;
    export_pools = true;
}

void CMarketingWnd::exp_append_inventory(int f, int p, int units)
{
    ExportLine& e = *product(f, p).exp;
    const SimDateTime today = host_.today();
    // Units arriving within 7 days of the newest lot join it and keep its date, so shelf life
    // counts from that older date.
    if (!e.lots.empty() && days_between(today, e.lots.back().date) < 7) {
        e.lots.back().units += units;
        return;
    }
    if (e.lots.size() >= static_cast<size_t>(MAX_LOTS))
        return;
    e.lots.push_back(InventoryLot{units, today});
}

// Positive units are appended as a lot. Negative units are taken from the oldest lots first: lots
// of 5 and 10 less 8 leave one lot of 7.
void CMarketingWnd::adjust_export_inventory(int f, int p, int units)
{
    if (units > 0) {
        exp_append_inventory(f, p, units);
        return;
    }
    std::vector<InventoryLot>& lots = product(f, p).exp->lots;
    int n = -units;
    while (!lots.empty() && n >= lots.front().units) {
        n -= lots.front().units;
        lots.erase(lots.begin());
    }
    if (!lots.empty() && n > 0)
        lots.front().units -= n;
}

// Puts units on a transport order that arrives after the line's transit working days. The units
// are taken off the home stock, counted in transit, and taken off the need to transfer. The fixed
// cost plus the per-unit cost is paid at once.
bool CMarketingWnd::send_transfer(int f, int p, int units)
{
    if (units <= 0)
        return false;
    // A transport order carries at most 32,767 units (its saved 16 bits): the rest stays home and
    // goes with a later transfer.
    units = std::min(units, static_cast<int>(INT16_MAX));
    if (exp_transport_orders.size() >= MAX_TRANSPORT_ORDERS) {
        // The pool is full: the units stay home and go with a later transfer.
        ui_.message("Index Overflow EXP_MAX_TRANSPORT_ORDERS", "Error");
        return false;
    }
    ExportLine& e = *product(f, p).exp;
    TransportOrder t;
    t.order_date = host_.today();
    t.arrival = host_.add_work_days(t.order_date, e.transit_days);
    t.family = static_cast<int16_t>(f);
    t.product = static_cast<int16_t>(p);
    t.units = static_cast<int16_t>(units);
    t.price = clamp_to<int16_t>(e.price);
    exp_transport_orders.push_back(t);
    e.in_transit += static_cast<uint32_t>(units);
    // The need never goes below 0 when more is sent than was asked.
    e.to_transfer = static_cast<uint16_t>(std::max(0, e.to_transfer - units));
    update_product_stock(f, p, -units, 0, -1);
    // At most 65,535 + 32,767 x 65,535: under 2^32.
    const int64_t cost = e.transfer_fixed_cost + static_cast<int64_t>(units) * e.transfer_unit_cost;
    if (cost != 0) {
        finance_->post_cash(-cost, PostingKind::Immediate);
        finance_->add_marketing_expenses(cost);
    }
    return true;
}

// Takes each requested line whose preparation date has come, sets it up, and sends its first fill.
void CMarketingWnd::prepare_requested_export_lines()
{
    const SimDateTime today = host_.today();
    each_line(*this, [&](int f, int p, MarketProduct&, ExportLine& e) {
        if (e.state != EXPORT_REQUESTED || day_order(e.preparation, today) > 0)
            return;
        exp_add_export_line(f, p);
        // The line now counts as added, so its levels are worked with it.
        check_export_levels();
        // The first transfer fills the line to its max level, as far as the
        // home stock may give by the transfer policy, and only when it
        // reaches the transfer minimum, as every transfer.
        const int n = std::clamp<int>(e.max_level, 0, export_home_allowance(f, p));
        e.shortfall = static_cast<uint16_t>(std::max(0, e.max_level - n));
        if (n > 0 && n >= exp_transfer_minimum)
            send_transfer(f, p, n);
        e.state = EXPORT_PREPARED;
        ui_.redraw();
    });
}

// A prepared line becomes active on or after its start date.
void CMarketingWnd::activate_due_export_lines()
{
    const SimDateTime today = host_.today();
    each_line(*this, [&](int, int, MarketProduct&, ExportLine& e) {
        if (e.state == EXPORT_PREPARED && day_order(e.start, today) <= 0)
            e.state = EXPORT_ACTIVE;
    });
}

// Orders arriving on or before today go into the line's inventory. The index moves on only when an
// order is kept, since erasing shifts the next one into place.
void CMarketingWnd::receive_transport_orders()
{
    const SimDateTime today = host_.today();
    bool received = false;
    for (size_t i = 0; i < exp_transport_orders.size();) {
        const TransportOrder t = exp_transport_orders[i];
        if (day_order(t.arrival, today) > 0 || !product_exists(t.family, t.product) || !product(t.family, t.product).exp) {
            ++i;
            continue;
        }
        ExportLine& e = *product(t.family, t.product).exp;
        exp_append_inventory(t.family, t.product, t.units);
        // In-transit units never go below 0.
        e.in_transit = e.in_transit > static_cast<uint32_t>(t.units) ? e.in_transit - static_cast<uint32_t>(t.units) : 0;
        exp_transport_orders.erase(exp_transport_orders.begin() + static_cast<std::ptrdiff_t>(i));
        received = true;
    }
    if (received)
        ui_.redraw();
}

// Ships each open order whose earliest date has come, when its line is active. The whole order
// ships or nothing does; an order that cannot ship waits.
void CMarketingWnd::supply_export_orders()
{
    const SimDateTime today = host_.today();
    bool shipped = false;
    for (size_t i = 0; i < exp_open_orders.size();) {
        OpenOrder& o = exp_open_orders[i];
        if (day_order(o.earliest, today) > 0 || !export_line_active(o.family, o.product)) {
            ++i;
            continue;
        }
        MarketProduct& pr = product(o.family, o.product);
        ExportLine& e = *pr.exp;
        // Stock short of the full order: it waits, and each day past its due date adds a late day.
        if (lot_units(e) < o.units) {
            // One a working day: under MAX_SESSION_WORK_DAYS.
            if (day_order(o.due, today) < 0)
                o.days_late = add16(o.days_late, 1);
            ++i;
            continue;
        }
        const int late = o.days_late;
        adjust_export_inventory(o.family, o.product, -o.units);
        e.open_units = e.open_units > static_cast<uint32_t>(o.units) ? e.open_units - static_cast<uint32_t>(o.units) : 0;
        // The value is units times the order's price. It is added to sales, to the line's revenue,
        // and to cash posted as deferred.
        const int64_t value = static_cast<int64_t>(o.units) * o.price;
        sales_value_run += value;
        sales_value_month += value;
        finance_->add_sales(value);
        e.revenue += value;
        e.revenue_month += value;
        e.revenue_year += value;
        finance_->post_cash(value, PostingKind::Deferred);
        e.shipped += o.units;
        e.shipped_month += static_cast<uint32_t>(o.units);
        e.shipped_year += o.units;
        // Cost of sales is the material cost of the units shipped.
        const float cost = get_material_cost(o.family, o.product) * static_cast<float>(o.units);
        pr.cost_of_sales_run += cost;
        pr.cost_of_sales_year += cost;
        cost_of_sales_month[static_cast<size_t>(o.family)][static_cast<size_t>(o.product)] += cost;
        // A late order adds its value times its late days to the late value that lateness is
        // worked from. An order on time counts its units as on time.
        if (late > 0) {
            e.late_value_month += static_cast<int64_t>(late) * value;
            lost_value_month += static_cast<int64_t>(late) * value;
        } else {
            e.on_time += o.units;
            e.on_time_month += static_cast<uint32_t>(o.units);
        }
        exp_open_orders.erase(exp_open_orders.begin() + static_cast<std::ptrdiff_t>(i));
        shipped = true;
    }
    if (shipped)
        ui_.redraw();
}

// Position is stock plus units in transit less open orders. At or below the order level, the need
// is max level less position, kept within 0 and 32,767. For example, max 500, order level 200,
// stock 100, 50 in transit and 30 open give 380.
void CMarketingWnd::check_export_levels()
{
    each_line(*this, [&](int, int, MarketProduct& pr, ExportLine& e) {
        if (e.added == 0)
            return;
        const int64_t stock = lot_units(e);
        const int64_t position = stock + e.in_transit - e.open_units;
        // The need is up to 32,767 + 99 orders of 32,767 units; a day sends one transport order of
        // at most 32,767 (send_transfer), and the next day's need is worked again from the position,
        // what went now in transit: the need held is the day's transfer at most, the rest is
        // still counted, never dropped.
        e.to_transfer = position <= e.order_level
                            ? static_cast<uint16_t>(std::clamp<int64_t>(e.max_level - position, 0, INT16_MAX))
                            : 0;
        const int64_t q = static_cast<int64_t>(stock) - e.open_units;
        // Status 0 is above the order level, 1 above the red line, and 2 at or below it. A change
        // redraws only when the product's box is on side 1.
        const uint16_t status = q > e.order_level ? 0 : q > e.red_level ? 1 : 2;
        if (status != e.red_status) {
            e.red_status = status;
            if (pr.box_side == 1)
                ui_.redraw();
        }
    });
}

void CMarketingWnd::draw_export_orders()
{
    const SimDateTime today = host_.today();
    each_line(*this, [&](int f, int p, MarketProduct& pr, ExportLine& e) {
        if (e.state != EXPORT_ACTIVE || pr.phase_out != 0 || pr.retired != 0)
            return;
        // The trials are drawn as the rate gives them; the line takes one
        // order a day whatever they give.
        const double rate = std::trunc(e.annual_orders / 260.0 / 100.0 * 32767.0);
        int hits = 0;
        for (int i = 0; i < 100; ++i)
            hits += host_.rand() < rate ? 1 : 0;
        (void)hits;
        // Units are the table draw times the order size over 10, plus yesterday's fraction; the
        // new fraction carries on. For example, a draw of 12 and size 2.5 with 0.4 carried give an
        // order of 3 and keep 0.4.
        const double u = host_.draw_table("OPEN_ORDER_UNITS") * e.order_size / 10.0 + e.order_fraction;
        const double units = std::trunc(u);
        e.order_fraction = static_cast<float>(u - units);
        // When no whole unit is drawn, no order is taken, but the fraction is still kept.
        if (units <= 0)
            return;
        if (exp_open_orders.size() + 1 >= MAX_EXPORT_ORDERS) {
            ui_.message("Index Overflow EXP_MAX_OPEN_ORDERS", "Error");
            return;
        }
        OpenOrder o;
        o.order_date = today;
        // An order can ship from the next working day. It is due quoted lead time less one working
        // day after today, so a lead time of 0 or 1 makes it due today.
        o.earliest = host_.add_work_days(today, 1);
        o.due = host_.add_work_days(today, std::max(0, e.qlt - 1));
        o.family = static_cast<int16_t>(f);
        o.product = static_cast<int16_t>(p);
        // At most MAX_DRAWN_ORDER and the fraction (under 1): the loader bounds the line's order
        // size by the table.
        o.units = static_cast<int16_t>(units);
        o.price = clamp_to<int16_t>(e.price);
        o.quoted_lead_time = clamp_to<int16_t>(e.qlt);
        exp_open_orders.push_back(o);
        e.open_units += static_cast<uint32_t>(o.units);
        ui_.redraw();
    });
}

// What the home stock may give an export line: made to order, the stock
// above the product's own orders and contracts; otherwise by the transfer
// policy, all of it, or what lies above the red line or the order level.
int CMarketingWnd::export_home_allowance(int f, int p) const
{
    // For example, 400 in stock under policy 2 with an order level of 150 allow 250. A result
    // below 0 allows nothing.
    const MarketProduct& pr = product(f, p);
    int64_t home = pr.stock;
    if (link_mode_ == LINK_MAKE_TO_ORDER)
        home -= pr.firm_orders + get_loaded_contract_units(f, p);
    else if (exp_transfer_policy == 1)
        home -= pr.red_level;
    else if (exp_transfer_policy == 2)
        home -= pr.order_level;
    // Never more than the stock, which is an int.
    return static_cast<int>(std::max<int64_t>(0, home));
}

// Each active line asks for its need, cut to what home may give; the rest is recorded as its
// shortfall. Either all the needs are sent or none.
void CMarketingWnd::transfer_to_export()
{
    struct Need {
        int f, p, units;
    };
    std::vector<Need> needs;
    int total = 0;
    each_line(*this, [&](int f, int p, MarketProduct&, ExportLine& e) {
        if (e.state != EXPORT_ACTIVE)
            return;
        const int n = std::clamp<int>(e.to_transfer, 0, export_home_allowance(f, p));
        e.shortfall = static_cast<uint16_t>(e.to_transfer - n);
        if (n > 0) {
            needs.push_back({f, p, n});
            total += n;
        }
    });
    // The minimum applies to the day's total over all lines, not to each line.
    if (total == 0 || total < exp_transfer_minimum)
        return;
    for (const Need& n : needs)
        send_transfer(n.f, n.p, n.units);
}

// This month's percent scales the yearly orders: 110 grows them by 10%, 100 keeps them. The result
// is held within the bound.
void CMarketingWnd::apply_export_monthly_growth()
{
    const int m = std::clamp(host_.today().month - 1, 0, 11);
    each_line(*this, [&](int f, int p, MarketProduct& pr, ExportLine& e) {
        if (e.state != EXPORT_ACTIVE || pr.retired != 0)
            return;
        const float before = e.annual_orders;
        e.annual_orders *= e.monthly_pct[static_cast<size_t>(m)] / 100.0f;
        hold_export_orders(f, p, before);
    });
}

void CMarketingWnd::export_monthly_statistics()
{
    const SimDateTime today = host_.today();
    each_line(*this, [&](int f, int p, MarketProduct&, ExportLine& e) {
        if (e.state != EXPORT_ACTIVE)
            return;
        // Open orders already past due count too. Their value goes into the divisor, and their
        // value times their late days into the late part.
        double late_open = 0, late_open_value = 0;
        for (const OpenOrder& o : exp_open_orders)
            if (o.family == f && o.product == p && day_order(o.due, today) < 0) {
                const double value = static_cast<double>(o.units) * o.price;
                late_open_value += value;
                late_open += value * o.days_late;
            }
        const double divisor = e.revenue_month + late_open_value;
        // For example, revenue of 1,000 and a late value of 400, plus one open order worth 100 and
        // 3 days late, give 700 / 1,100, about 0.64.
        e.lateness_ratio = divisor > 0 ? static_cast<float>((e.late_value_month + late_open) / divisor) : 0.0f;
        shift_in(e.lateness_series, e.lateness_ratio);
        e.lateness = weighted6(e.lateness_series);
        const float orders_before = e.annual_orders;
        // The DDP table turns the new lateness into a percent change of the yearly orders. The
        // result is then held within the bound.
        apply_ddp_adjustment("DDP", e.lateness, e.annual_orders);
        hold_export_orders(f, p, orders_before);
        // The month's figures become last month's and start again from zero. Revenue and red
        // fraction are also shifted into their series.
        e.revenue_last_month = e.revenue_month;
        e.revenue_month = 0;
        e.shipped_last_month = e.shipped_month;
        e.shipped_month = 0;
        e.on_time_last_month = e.on_time_month;
        e.on_time_month = 0;
        e.late_value_last_month = e.late_value_month;
        e.late_value_month = 0;
        shift_in(e.revenue_series, e.revenue_last_month);
        e.red_fraction_last_month = e.red_fraction;
        shift_in(e.red_series, e.red_fraction_last_month);
        e.red_fraction = 0;
        e.red_days = 0;
    });
}

void CMarketingWnd::export_daily_statistics()
{
    const SimDateTime today = host_.today();
    each_line(*this, [&](int f, int p, MarketProduct&, ExportLine& e) {
        if (e.state != EXPORT_ACTIVE)
            return;
        int late_units = 0;
        for (const OpenOrder& o : exp_open_orders)
            if (o.family == f && o.product == p && day_order(o.due, today) < 0)
                late_units += o.units;
        const int64_t sum = static_cast<int64_t>(e.shipped_month) + late_units;
        // On-time units are taken as a percent of those shipped this month plus late open units,
        // at most 100. With nothing shipped and nothing late it is 100.
        e.service_pct = sum < 1 ? 100 : static_cast<uint16_t>(std::min<int64_t>(100, e.on_time_month * int64_t{100} / sum));
        if (e.red_status == 2)
            // One a working day, cleared each month: under MAX_SESSION_WORK_DAYS.
            e.red_days = addu16(e.red_days, 1);
        const int days = host_.work_days_this_month();
        // Days at red status are taken as a share of this month's working days.
        e.red_fraction = days > 0 ? static_cast<float>(e.red_days) / static_cast<float>(days) : 0.0f;
    });
}

void CMarketingWnd::export_month_roll()
{
    // The year's shipped units and revenue become last year's and start from zero.
    each_line(*this, [](int, int, MarketProduct&, ExportLine& e) {
        e.year_counter = 0;
        e.shipped_last_year = e.shipped_year;
        e.shipped_year = 0;
        e.revenue_last_year = e.revenue_year;
        e.revenue_year = 0;
    });
}

// For each active line with a shelf life, the first lot at or past that age is written off at
// material cost. That lot is logged and listed, so at most one lot a line goes per call. The day's
// expired figure is cleared for every line first.
void CMarketingWnd::write_off_expired_export_inventory(std::vector<std::string>& rows)
{
    const SimDateTime today = host_.today();
    each_line(*this, [&](int f, int p, MarketProduct& pr, ExportLine& e) {
        int32_t& ex = expired_export_today[static_cast<size_t>(f)][static_cast<size_t>(p)];
        ex = 0;
        if (e.state != EXPORT_ACTIVE || pr.retired != 0 || pr.shelf_life == 0)
            return;
        for (size_t i = 0; i < e.lots.size(); ++i) {
            if (days_between(today, e.lots[i].date) < pr.shelf_life)
                continue;
            const int32_t units = e.lots[i].units;
            ex = units;
            e.year_counter += units;
            finance_->add_inventory_written_off(whole_money(static_cast<double>(get_material_cost(f, p)) * units));
            e.lots.erase(e.lots.begin() + static_cast<std::ptrdiff_t>(i));
            char row[64];
            std::snprintf(row, sizeof row, "\t%c%c\t%d", family_letter(f), pr.letter, units);
            rows.emplace_back(row);
            const char code[3] = {family_letter(f), pr.letter, 0};
            host_.log_decision("InventoryLost", code, std::to_string(units), "");
            return;
        }
    });
}
