// Every demand, price, quantity and rate at its loader's bound together, for the longest session
// the calendar admits (1 January 1990 to 31 December 2089), headless and checked at every
// month's start: every counter equals what it counts, the books balance, no box comes but the
// Parts' own and the holds of the demand that the growth tables carry past what a save keeps,
// and the session saved at its end reopens and saves to the same bytes.
#include "state/figures_domain.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

using namespace figures_domain;

namespace {

// The figures that cost the company money keep the sample's values: at their bounds together
// the run is a bankruptcy in its first month, not a run of years. So do the leads: at
// their bounds an order is due, and a vendor order arrives, 32,767 working days on, after the
// session's end, and a company that is paid for nothing before then goes under. And so does
// the first job's time: at 65,535 minutes a part the plant makes next to nothing while the
// whole demand, now ordered whole, waits on order, and the units on order carry the added
// value of their minutes into the work in process: the first year's profit on paper is
// trillions, and its taxes, paid in cash, are a bankruptcy. The credit limit is at its least, so only a
// real loss ends it. The rate on cash keeps the sample's too: at its bound (1% a working day) the
// cash compounds into the cash ceiling within years and the run ends there by its box (the
// finance tests take that case).
bool keeps_the_samples(const std::string& name)
{
    for (const char* word : {"cost", "labour", "expenses", "investment", "lead", "J1 time", "positive interest"})
        if (name.find(word) != std::string::npos)
            return true;
    return false;
}

// The largest finite figure the market's loader takes (a float's range).
const char* const GROWTH_BOUND = "3e38";

// The tables that grow the demand, at their bound: every point of the price, lead-time and DDP
// tables a change of 3e38 percent, family A's season and yearly growth, the market's event and
// the export line's season. The first month holds every product's demand at the bound.
std::string with_growth_tables_at_bound(std::string text)
{
    for (int month = 1; month <= 12; ++month)
        text = with_item(text, "MARKET", 2, 1, month, GROWTH_BOUND);
    for (int year = 1; year <= 5; ++year)
        text = with_item(text, "MARKET", 2, 2, year, GROWTH_BOUND);
    // PRICE and QLT of three points, DDP of four.
    for (const auto& [topic, points] : {std::pair{2, 3}, std::pair{3, 3}, std::pair{4, 4}})
        for (int point = 1; point <= points; ++point)
            text = with_item(text, "MARKET_DEMANDS", topic, 3, point, GROWTH_BOUND);
    text = with_item(text, "MARKET_EVENTS", 1, 2, 5, GROWTH_BOUND);
    for (int month = 1; month <= 12; ++month)
        text = with_item(text, "MARKET_EXPORT", 4, 2, month, GROWTH_BOUND);
    return text;
}

std::string worst_case_scenario()
{
    std::string text = sample_text();
    for (const Figure& f : figures()) {
        const std::string name = f.name;
        if (keeps_the_samples(name))
            continue;
        std::string value = f.high;
        if (name == "start date" || name == "credit limit")
            value = f.low;
        text = with_item(text, f.section, f.topic, f.record, f.item, value);
    }
    return with_growth_tables_at_bound(text);
}

// Marketing as the program builds it, counting the finished units Production delivers.
class CountingMarketing : public MarketingDepartment {
public:
    using MarketingDepartment::MarketingDepartment;
    PerProduct<int64_t> delivered{};
    void update_product_stock(int f, int p, int units, int kind, int extra) override
    {
        if (units > 0 && f >= 0 && f < MAX_FAMILYS && p >= 0 && p < MAX_PRODUCTS)
            delivered[static_cast<size_t>(f)][static_cast<size_t>(p)] += units;
        MarketingDepartment::update_product_stock(f, p, units, kind, extra);
    }
};

CPurchasingWnd& purchasing_of(SessionDriver& d)
{
    auto* p = dynamic_cast<PurchasingDepartment*>(d.view().purchasing);
    if (p == nullptr)
        throw std::logic_error("the session's Purchasing is not the Purchasing department");
    return p->engine();
}

// What a month's start found false, the first time each kind of check failed: the run goes on,
// so one failing counter does not hide the others.
using Findings = std::map<std::string, std::string>;

void note(Findings& found, const std::string& kind, const std::string& what)
{
    // Said as it is found: a run of an hour cut short still tells what failed.
    // Flushed at once: a run its timeout ends keeps what it printed.
    if (found.emplace(kind, what).second) {
        std::printf("%s\n", what.c_str());
        std::fflush(stdout);
    }
}

// The counters a month's start must find true.
void check_counters(SessionDriver& d, const CountingProduction& orders, CountingMarketing& market, Findings& found,
                    const std::string& when)
{
    const CMarketingWnd& m = market.engine();
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p) {
            const std::string what = " of product " + std::to_string(f) + "/" + std::to_string(p);
            const MarketProduct& pr = m.product(f, p);
            int64_t lots = 0, open = 0, loaded = 0;
            for (const InventoryLot& l : pr.lots)
                lots += l.units;
            for (const OpenOrder& o : m.open_orders)
                if (o.family == f && o.product == p)
                    open += o.units;
            for (const LoadedContract& l : m.loaded)
                for (int i = 0; i < l.item_count; ++i)
                    if (l.lines[static_cast<size_t>(i)].family == f && l.lines[static_cast<size_t>(i)].product == p)
                        loaded += l.lines[static_cast<size_t>(i)].quantity;
            if (pr.stock != lots)
                note(found, "stock", when + "stock " + std::to_string(pr.stock) + what + ", its lots " + std::to_string(lots));
            if (pr.backlog != open)
                note(found, "backlog",
                     when + "backlog " + std::to_string(pr.backlog) + what + ", its open orders " + std::to_string(open));
            if (pr.firm_orders != open + loaded)
                note(found, "firm orders", when + "firm orders " + std::to_string(pr.firm_orders) + what +
                                               ", open and loaded " + std::to_string(open + loaded));
            const size_t fi = static_cast<size_t>(f), pi = static_cast<size_t>(p);
            const int64_t owed = int64_t{orders.ordered[fi][pi]} - orders.reduced[fi][pi] - market.delivered[fi][pi];
            const int64_t on_order = orders.real->get_on_order_units(static_cast<int16_t>(f), static_cast<int16_t>(p));
            if (on_order != owed)
                note(found, "Production's on-order", when + "Production's on-order " + std::to_string(on_order) + what +
                                                         ", ordered less delivered " + std::to_string(owed));
        }
    const CPurchasingWnd& pu = purchasing_of(d);
    for (int f = 0; f < pu.family_count(); ++f)
        for (int k = 0; k < pu.material_count(f); ++k) {
            int64_t coming = 0;
            for (const VendorOrder& o : pu.orders)
                if (o.family == f && o.material == k)
                    coming += o.quantity;
            for (const ContractShipment& s : pu.shipments)
                for (const PurchaseContract& c : pu.contracts)
                    if (c.serial == s.contract)
                        for (int i = 0; i < c.package.count; ++i)
                            if (c.package.items[static_cast<size_t>(i)].family == f &&
                                c.package.items[static_cast<size_t>(i)].material == k)
                                coming += c.package.items[static_cast<size_t>(i)].quantity;
            const int64_t on_order = pu.on_order[static_cast<size_t>(f)][static_cast<size_t>(k)];
            if (on_order != coming)
                note(found, "Purchasing's on-order",
                     when + "Purchasing's on-order " + std::to_string(on_order) + " of material " + std::to_string(f) +
                         "/" + std::to_string(k) + ", its orders and shipments " + std::to_string(coming));
        }
    const CFinanceWnd& books = finance_of(d).engine();
    if (books.cash < -MONEY_BOUND || books.cash > MONEY_BOUND)
        note(found, "cash", when + "cash " + std::to_string(books.cash) + " outside the books");
    if (!books.state_loads(books.save_state()))
        note(found, "Finance's state", when + "Finance's state would not reopen");
    if (const std::string why = books_disagree(d); !why.empty())
        note(found, "books", when + why);
}

// The boxes of our own that a run at the bounds must never show: the cash ceiling's end, a
// refused save or load, a figure the books cannot keep. The Parts' own boxes (a full table's
// "Index Overflow", a cancelled contract, the new year) are the run's to show.
bool ours(const std::string& box)
{
    for (const char* own : {CASH_CEILING_TEXT, "Data Loading Error", "Unable to save", "cannot keep", "Damaged session"})
        if (box.find(own) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(WorstYears, EveryFigureAtItsBoundRunsTheLongestSessionCheckedEveryMonth)
{
    const std::string path = data_dir + "/WORST.VNB";
    std::ofstream(path, std::ios::binary) << worst_case_scenario();
    auto orders = std::make_shared<CountingProduction>();
    CountingMarketing* market = nullptr;
    DriverOptions o = counted_options<CountingMarketing>(3, orders, [&](CountingMarketing& m) { market = &m; });
    o.continue_on_stop = true;
    SessionDriver d;
    ASSERT_TRUE(d.start(path, o)) << last_box(d);
    ASSERT_NE(market, nullptr);
    d.host().Answer(plat::IDOK, "");
    const SimDateTime end = d.view().clock.session_end;
    ASSERT_EQ(end.year, 189) << "the session ends with 2089";
    ASSERT_EQ(d.view().clock.current.year, 90) << "and starts with 1990";
    size_t boxes_seen = 0;
    int16_t month = d.view().clock.current.month;
    int months = 0;
    Findings found;
    while (d.state() != 3) {
        d.runTicks(480);
        const std::string when = date_text(d.view().clock.current, 0) + ": ";
        const std::vector<std::string> shown = d.prompts();
        for (; boxes_seen < shown.size(); ++boxes_seen)
            if (ours(shown[boxes_seen]))
                note(found, "box", when + shown[boxes_seen]);
        if (d.view().clock.current.month != month) {
            month = d.view().clock.current.month;
            // A line a year, so a run cut short shows how far it came.
            if (month == 1) {
                std::printf("%schecks failed so far: %zu\n", when.c_str(), found.size());
                std::fflush(stdout);
            }
            ++months;
            check_counters(d, *orders, *market, found, when);
        }
    }
    for (const auto& [kind, first] : found)
        ADD_FAILURE() << kind << " first failed on " << first;
    // Each product's demand was carried past the bound in its first month of growth and held
    // there ever after: one box each, naming it.
    const CMarketingWnd& m = market->engine();
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p) {
            const std::string held =
                std::string("The demand of ") + m.family_letter(f) + m.product_letter(f, p) + " is held at 10,000,000,000";
            int boxes = 0;
            for (const std::string& box : d.prompts())
                boxes += box.find(held) != std::string::npos ? 1 : 0;
            EXPECT_EQ(boxes, 1) << held;
            EXPECT_EQ(m.product(f, p).annual_orders, 1.0e10f) << held;
        }
    EXPECT_GE(d.view().clock.current.year, 189) << "the run ended before the session's last year, after " << months
                                                << " months: " << last_box(d);
    EXPECT_FALSE(finance_of(d).engine().bankrupt());

    TempDir dir;
    const std::string again = dir / "again.vnb", twice = dir / "twice.vnb";
    ASSERT_TRUE(d.save(again)) << last_box(d);
    SessionDriver reopened;
    ASSERT_TRUE(reopened.start(again, options())) << last_box(reopened);
    ASSERT_TRUE(reopened.view().resumed());
    ASSERT_TRUE(reopened.save(twice)) << last_box(reopened);
    for (const char* ext : EXTS)
        EXPECT_EQ(slurp(ext_of(again, ext)), slurp(ext_of(twice, ext))) << ext;
    std::filesystem::remove(path);
}
