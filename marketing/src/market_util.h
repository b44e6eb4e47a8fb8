// Small helpers shared by the engine's sources.
#pragma once
#include "foundation/scenario_items.h"
#include "foundation/datafile.h"
#include "foundation/simdate.h"
#include "marketing/market_ports.h"
#include "marketing/marketing_wnd.h"
#include "foundation/randtables.h"
#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace mkt {

// Calendar order of two dates, the time of day ignored: <0, 0, >0.
inline int day_order(const SimDateTime& a, const SimDateTime& b)
{
    if (a.year != b.year)
        return a.year < b.year ? -1 : 1;
    if (a.month != b.month)
        return a.month < b.month ? -1 : 1;
    if (a.day != b.day)
        return a.day < b.day ? -1 : 1;
    return 0;
}

inline bool same_day(const SimDateTime& a, const SimDateTime& b) { return day_order(a, b) == 0; }

// Scenario item n as an integer within the item's bounds; outside: the Data Loading Error
// naming it in words ("Marketing: product A1 price is 32001; it must be from 0 to 32000"),
// `why` after the bounds when other figures set them. The reader holds a number past 32 bits at
// its end, so a value read there is taken only when its text says so.
inline int32_t bounded(MarketData& d, const ScenarioItem& it, const std::string& why = {})
{
    name_next_item(it.words);
    const int32_t v = d.item_int(it.n);
    if (!it.holds(v))
        d.load_error_because(2, item_refusal(it, v) + why);
    if (v == INT32_MAX || v == INT32_MIN) {
        const std::string text = d.item_text(it.n);
        const long long exact = std::strtoll(text.c_str(), nullptr, 10);
        if (exact != v)
            d.load_error_because(2, item_refusal(it.words, text, item_domain(it)));
    }
    return v;
}

// A number with decimals within the item's bounds (not a number is outside every one).
inline float real_item(MarketData& d, const ScenarioItem& it)
{
    name_next_item(it.words);
    const double v = d.item_float(it.n);
    if (!it.holds(v))
        d.load_error_because(2, item_refusal(it, v));
    return static_cast<float>(v);
}

inline std::string text_item(MarketData& d, const ScenarioItem& it)
{
    name_next_item(it.words);
    return d.item_text(it.n);
}

// Element k (from 0) of a run of items that `first` heads, named "<words> k+1" ("revenue 12").
inline float series_item(MarketData& d, const ScenarioItem& first, int k)
{
    const std::string words = std::string(first.words) + " " + std::to_string(k + 1);
    ScenarioItem it = first.at(static_cast<int16_t>(first.n + k));
    it.words = words.c_str();
    return real_item(d, it);
}

inline int32_t series_whole(MarketData& d, const ScenarioItem& first, int k)
{
    const std::string words = std::string(first.words) + " " + std::to_string(k + 1);
    ScenarioItem it = first.at(static_cast<int16_t>(first.n + k));
    it.words = words.c_str();
    return bounded(d, it);
}

// A count from the file: below its least the item's refusal; above its most it names more than
// the program holds, refused by the limit's name and the count in words.
inline int32_t count_item(MarketData& d, const ScenarioItem& it, const char* limit)
{
    name_next_item(it.words);
    const int32_t v = d.item_int(it.n);
    if (v > it.hi)
        d.index_overflow((std::string(limit) + ": " + item_refusal(it, v)).c_str());
    if (!it.holds(v))
        d.load_error_because(2, item_refusal(it, v));
    return v;
}

template <class T>
T clamp_to(double v)
{
    if (!(v == v))
        return 0;
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    return static_cast<T>(std::clamp(std::trunc(v), lo, hi));
}

// A product's yearly fixed demand is a count of orders, a 260th of it each working
// day (and one more when the carried fractions make a whole). Every order of the day
// stands in the open orders at the day's end, and the state keeps at most 32767 of
// them: a day of every product (at most 16, each with its 100 drawn orders besides)
// must fit there, 32767 / 16 = 2047 a product, 2047 - 100 = 1947 of them fixed, so
// at most 1947 x 260 = 506,220 a year. The scenario's figure is bounded to it, and a
// price, lead-time or DDP change that would carry it further holds it there, with a
// box (CMarketingWnd::hold_fixed_demand). Orders that wait pile up over days, so the
// run keeps the list within the state's count too (book_or_reject).
inline constexpr int32_t MAX_FIXED_DEMAND_ORDERS = (MAX_OPEN_ORDERS / (MAX_FAMILYS * MAX_PRODUCTS) - 100) * 260;
inline constexpr float MAX_FIXED_DEMAND = static_cast<float>(MAX_FIXED_DEMAND_ORDERS);
// The least fixed demand a scenario gives; one of 0 or below orders nothing, so a change that
// would carry it further down keeps it here (the run is the same) and within the state's floats.
inline constexpr float LEAST_FIXED_DEMAND = static_cast<float>(-2147483647);

// A product's yearly orders in the scenario. The day's 100 draws take every order from
// 26,000 a year on; the bound keeps the run's figures made of it (its growth, the monthly
// demand estimates, a year's sums by a price) far inside the saved state's floats.
inline constexpr float MAX_YEARLY_ORDERS = 1000000.0f;

// A product's or export line's yearly orders as the run grows them: the season and the yearly
// growth, the events, the DDP table, price and lead-time changes, promotions and campaigns all
// multiply them, and over the calendar's longest session (1,200 months) a DDP change or a season
// a few percent a month above a flat year carries any demand past what the state's floats keep
// (1e30). From 26,000 a year on every one of the day's draws orders already: the figure past that
// is kept only for a fall to come back from. So a change that would carry it past ten billion
// holds it there, with a box naming the product (CMarketingWnd::hold_yearly_orders); a year's
// orders by an order's units and a price stay far inside a double's whole numbers then.
inline constexpr float MAX_GROWN_ORDERS = 1.0e10f;
// A campaign's demand at its start follows the product's growth while it runs, and the demand is
// that times (100 + level) / 100, at least a hundredth from the level -99 on (at -100 it is none):
// held at a hundred times the orders' hold, every demand made of it still reaches that hold
// where it would pass it.
inline constexpr float MAX_CAMPAIGN_START_DEMAND = 100.0f * MAX_GROWN_ORDERS;

// Whole dollars of a cost computed in floats, truncated toward zero. A unit's material cost
// is its inputs' needs down its route (the plant's loader holds each in 16 bits) at an average
// cost of at most 65,535: under 2^31 an input, and the store holds at most 12 materials: under
// 2^35 a unit; times at most 32,767 units, under 2^50: far inside MONEY_BOUND.
inline int64_t whole_money(double v) { return static_cast<int64_t>(v); }

// The most units one drawn order may come to. An order is the order size in tenths times a value
// of the "OPEN_ORDER_UNITS" table, plus the carried fraction (under 1); its units are held in 16
// bits, and the counters that add orders up (firm orders, backlog, the units ordered) are sized
// for orders of at most 32,767 units. 32,766 leaves the carry its room: the sum stays below 32,768
// whatever the float rounds. The loaders refuse an order size that could pass it, so the draw is
// never cut (largest_drawn_order).
inline constexpr double MAX_DRAWN_ORDER = 32766.0;
// The most units an estimate of expected orders is counted to: all a product's
// open orders at their largest (1,073,643,522), more than any day's ordering
// could owe. Demand growth and an export line's yearly orders are admitted up to
// any finite float, so the estimate itself can pass any width.
inline constexpr double EXPECTED_UNITS_HELD = static_cast<double>(MAX_OPEN_ORDERS) * MAX_DRAWN_ORDER;

// The largest units an order of `order_size` can draw from the loaded "OPEN_ORDER_UNITS" table,
// as each of the draws computes it (the open orders, the job shop's and the export lines'); 0 when
// no table of that name is loaded (the draw itself is then the fatal "Rand table not found").
inline double largest_drawn_order(float order_size)
{
    const RandTable* table = rand_table_named("OPEN_ORDER_UNITS");
    if (table == nullptr)
        return 0;
    int16_t top = 0;
    for (int16_t i = 0; i < table->count; ++i)
        top = std::max(top, table->value[i]);
    const float r = static_cast<float>(top);
    return std::max({static_cast<double>(order_size / 10.0f * r), static_cast<double>(r * order_size / 10.0f),
                     static_cast<double>(top) * order_size / 10.0});
}

// An order size whose drawn orders could pass MAX_DRAWN_ORDER is refused, naming the product (or
// the export line) `who`, its size and what the random table would make of it: the draw is never cut.
void refuse_order_size_past_draw(MarketData& d, const std::string& who, float order_size);

// The most daily steps a session takes: the calendar runs from 1 January 1990 to 31 December
// 2089, 100 years of at most 262 working days. A count of days that grows by one a daily step
// (days late, days waited, red days, the run's days) stays below it, inside 16 bits signed; the
// months, below 1,200. So add16 and addu16 on those counts never reach their ends.
inline constexpr int MAX_SESSION_WORK_DAYS = 100 * 262;
static_assert(MAX_SESSION_WORK_DAYS < INT16_MAX);

inline int16_t add16(int16_t a, int b) { return clamp_to<int16_t>(static_cast<double>(a) + b); }
inline uint16_t addu16(uint16_t a, int b) { return clamp_to<uint16_t>(static_cast<double>(a) + b); }

// Weights 1 to 6, the newest (last) heaviest, over 21.
template <class A>
float weighted6(const A& v)
{
    float s = 0;
    for (int i = 0; i < 6; ++i)
        s += static_cast<float>(i + 1) * v[static_cast<size_t>(i)];
    return s / 21.0f;
}

template <class A, class V>
void shift_in(A& series, V value)
{
    for (size_t i = 0; i + 1 < series.size(); ++i)
        series[i] = series[i + 1];
    series[series.size() - 1] = value;
}

// Calls fn(contract, customer, contract index, line) for each line of
// product f, p in the active contracts, customer by customer.
template <class Fn>
void for_each_active_line(const CMarketingWnd& m, int f, int p, Fn fn)
{
    for (size_t c = 0; c < m.customers.size(); ++c)
        for (size_t k = 0; k < m.customers[c].contracts.size(); ++k) {
            if (!m.is_contract_active(static_cast<int>(c), static_cast<int>(k)))
                continue;
            const CustomerContract& ct = m.customers[c].contracts[k];
            for (int i = 0; i < ct.item_count; ++i)
                if (ct.items[static_cast<size_t>(i)].family == f && ct.items[static_cast<size_t>(i)].product == p)
                    fn(ct, static_cast<int>(c), static_cast<int>(k), i);
        }
}

} // namespace mkt
