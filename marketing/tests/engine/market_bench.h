// The market engine on its own: a small market written as scenario text (two
// families of two products by default), a five-day calendar the test moves,
// a generator the test scripts and counts, and Production, Purchasing,
// Finance and the user's answers as recording fakes.
#pragma once
#include "app/clock.h"
#include "foundation/datafile.h"
#include "foundation/randtables.h"
#include "marketing/marketing_wnd.h"
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace bench {

// Builds a day at 08:00, with the year stored as its two digits, so date(6, 1) is 6 January 95 and
// day_text gives "6/1/95".
inline SimDateTime date(int day, int month, int year = 95)
{
    return SimDateTime{static_cast<int16_t>(year), static_cast<int16_t>(month), static_cast<int16_t>(day), 8, 0};
}

// "d/m/yy" for comparing days in failures' messages.
inline std::string day_text(const SimDateTime& d)
{
    // There is no zero padding, and the hour and minute are left out. Two days give the same text
    // only when day, month and year match, which is why units_on compares texts rather than whole
    // date-times.
    return std::to_string(d.day) + "/" + std::to_string(d.month) + "/" + std::to_string(d.year);
}

// "ddmmyy" as the scenario writes dates.
inline std::string ddmmyy(const SimDateTime& d)
{
    // Sixteen bytes hold the six digits and the terminator with room to spare.
    char text[16];
    // %02d pads day and month to two digits, and year % 100 keeps two year digits, so date(6, 1)
    // gives "060195", the form ContractSpec's offer, start and end use.
    std::snprintf(text, sizeof text, "%02d%02d%02d", d.day, d.month, d.year % 100);
    return text;
}

// ---- The scenario's market sections -----------------------------------------

struct ProductSpec {
    // MarketText::sections writes these fields, in this order, into one record of the MARKET
    // section. The default is 50 units in stock at price 100.
    std::string name;   // "1-One": the code letter, then the name
    // With 3, an order taken on Monday 2 January is due on Wednesday 4, as the due-shipments test
    // checks. Setting the engine's qlt to 1 there puts Wednesday past the lead time.
    int qlt = 3;
    int stock = 50;
    int max_level = 100, order_level = 40, red_level = 10;
    int material_cost = 20;
    int price = 100;
    double annual = 0;  // no random orders unless a test asks
    int order_size = 2;
    int estimate = 0;
    // The expiry test sets 10, so that a lot is written off on its 10th day.
    int shelf_life = 0;
    // Six values, written straight after shelf_life.
    std::array<float, 6> penalty{};
};

// Both tables are written as their own lines ahead of the family's letter line, one item per month
// and one per year. 100 is used throughout.
struct FamilySpec {
    char letter = 'A';
    std::array<double, 12> monthly{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
    std::array<double, 5> yearly{100, 100, 100, 100, 100};
    std::vector<ProductSpec> products;
};

// For periodic and one-time contracts, sections writes quantity. For blanket contracts it writes
// blanket_min and blanket_max in its place; discount always follows.
struct ItemSpec {
    int family = 0, product = 0;
    int quantity = 10;
    int discount = 0;
    int blanket_min = 0, blanket_max = 0;
};

// The defaults are a periodic contract offered on 2 January, weekly on day 6 from 6 January to 31
// March 95. That gives the 13 Friday deliveries the due-shipments tests count.
struct ContractSpec {
    int type = CONTRACT_PERIODIC;
    int always_offer = 1;
    std::string offer = "020195", start = "060195", end = "310395";
    int period = 1;      // the record's 1 weekly, 2 monthly
    int day = 6;         // weekday (1 Sunday) or day of the month
    int blanket_days = 30;
    std::vector<ItemSpec> items{ItemSpec{}};
    int always_renew = 0;
};

// One MARKET_CUSTOMERS block: a name line carrying the contract count, a line of the six history
// values, then each contract's record and items.
struct CustomerSpec {
    std::string name = "C1";
    double probability = 0.8;
    int max_wait = 5;
    std::array<float, 6> history{};
    std::vector<ContractSpec> contracts;
};

// One row of MARKET_NEW_PRODUCTS, written in field order after the family letter.
struct NewProductSpec {
    char family = 'A';
    std::string name = "3-Gamma";
    std::string date = "030195";
    int qlt = 4, max_level = 80, order_level = 40, red_level = 10, safety = 10, price = 150;
    double annual = 520;
    int order_size = 1, shelf_life = 0, cost = 20000, yearly = 520;
};

// One MARKET_ADVERTISING block: the name line with the level count, then the levels on a line of
// their own.
struct CampaignSpec {
    std::string name = "General";
    double value = 20;  // percent of the lift that remains
    int monthly_cost = 1000;
    std::vector<int> levels{5, 10, 20};
};

// One export line of MARKET_EXPORT; no preparation days, so a request's
// preparation is its start date.
struct ExportSpec {
    // family and product go into the section's first table. The levels and transit_days go into
    // the row of the second table.
    int family = 0, product = 0;
    int max_level = 60, order_level = 30, red_level = 10;
    int transit_days = 3;
};

// One MARKET_EVENTS row, written in field order.
struct EventSpec {
    int family = 0, product = 0, year = 95, month = 6;
    double factor = 1.2;
};

template <class T>
std::string num(T v)
{
    // Integers come back as std::to_string gives them.
    std::string s = std::to_string(v);
    if constexpr (std::is_floating_point_v<T>) {
        // For floating values, to_string's trailing zeros are cut: 0.5 gives "0.500000", which
        // becomes "0.5"; 100.0 becomes "100.", and the dot goes next, leaving "100".
        s.erase(s.find_last_not_of('0') + 1);
        // For 0.0 the cut stops at the dot, leaving "0.", and this drops it to "0". -2.0 likewise
        // ends as "-2".
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s;
}

// The whole scenario as plain fields. A test edits them, and Bench turns them into section text
// through sections().
struct MarketText {
    double smoothing = 0.5;
    // The market-wide value of the header record. Each customer also carries its own max_wait, 5
    // by default.
    int max_wait = 3;
    // MARKET record 1 of topic 1's second line: the link code (1 to stock,
    // 2 to order, 3 forecast), planning by quoted lead time, days before.
    int link_code = 1, plan_by_qlt = 0, days_before = 5;
    // Index 0 is family A and index 1 is family B. Tests address products as (family, product) in
    // this order.
    std::vector<FamilySpec> families;
    // The DDP table: x (penalty ratio) and y (percent).
    std::vector<double> ddp_x{0, 0.05, 0.2, 1}, ddp_y{0, -2, -10, -30};
    // The PRICE table's percentages at -50, 0 and 50 percent of the base price.
    std::array<double, 3> price_y{40, 0, -40};
    // Empty by default, so a bench has no contracts until a test adds a CustomerSpec.
    std::vector<CustomerSpec> customers;
    std::vector<NewProductSpec> new_products;
    std::vector<EventSpec> events;
    std::vector<CampaignSpec> campaigns;  // empty: no section
    std::vector<ExportSpec> export_lines;  // empty: no section
    int transfer_minimum = 0;
    // Written in one record in the order given; the count must follow the products as the MARKET
    // section lists them.
    std::vector<long> fixed_demands;  // by product in table order; empty: no section
    // False leaves out MARKET_RAND_TABLES. TextMarketData counts use_random_tables_file calls, and
    // Bench keeps the count in tables_file_reads.
    bool rand_tables = true;
    // The order-size table's count, thresholds and values (tenths of the order size).
    std::string order_units_table = "^5^@\n^3277^9830^22938^29491^32767^@\n^5^8^10^12^15^@";

    // Families A and B, two products each.
    MarketText()
    {
        // The empty braces zero both arrays, overriding their 100 defaults, so the fills below are
        // needed to bring them back.
        FamilySpec a{'A', {}, {}, {ProductSpec{"1-One"}, ProductSpec{"2-Two"}}};
        a.monthly.fill(100);
        a.yearly.fill(100);
        // B starts as a copy of A, so it shares A's tables and differs only in its letter and
        // products.
        FamilySpec b = a;
        b.letter = 'B';
        b.products = {ProductSpec{"1-Three"}, ProductSpec{"2-Four"}};
        families = {a, b};
    }

    // Plain vector indexing: f and p must name an existing family and product.
    ProductSpec& product(int f, int p) { return families[static_cast<size_t>(f)].products[static_cast<size_t>(p)]; }

    // Maps each section name to its text. Each record is a run of "^item" fields ended by "^@" and
    // a newline, and "$" on its own line ends a block. The engine reads the sections through
    // TextMarketData.
    std::map<std::string, std::string> sections() const
    {
        std::map<std::string, std::string> s;
        // Four tables in one section. Only the open-order-units table is taken from the field, so
        // a test can replace it.
        if (rand_tables) {
            s["MARKET_RAND_TABLES"] = "^OPEN_ORDER_UNITS" + order_units_table + "\n$\n"
                                      "^SUPPLIER_PLT^1^@\n^32767^@\n^10^@\n$\n"
                                      "^JOBSHOP_FACTORS^1^@\n^32767^@\n^100^@\n$\n"
                                      "^SPARE^1^@\n^32767^@\n^1^@\n$\n";
        }
        // The header record: the family count, smoothing and max_wait, then link code, planning
        // flag and days before. It makes up a block of its own.
        std::string m = "^" + num(families.size()) + "^" + num(smoothing) + "^" + num(max_wait) + "^@\n^" +
                        num(link_code) + "^" + num(plan_by_qlt) + "^" + num(days_before) + "^@\n$\n";
        for (const FamilySpec& f : families) {
            for (double v : f.monthly)
                m += "^" + num(v);
            m += "^@\n";
            for (double v : f.yearly)
                m += "^" + num(v);
            // After the monthly and yearly lines, the family's own record gives its letter and
            // product count. One product record per product follows, and "$" closes the family's
            // block.
            m += "^@\n^" + std::string(1, f.letter) + "^1^" + num(f.products.size()) + "^@\n";
            for (const ProductSpec& p : f.products) {
                // Three fixed items follow the name, then the ProductSpec values in field order.
                m += "^" + p.name + "^10^10^0^" + num(p.qlt) + "^" + num(p.stock) + "^" + num(p.max_level) + "^" +
                     num(p.order_level) + "^" + num(p.red_level) + "^" + num(p.material_cost) + "^" + num(p.price) +
                     "^" + num(p.annual) + "^" + num(p.order_size) + "^" + num(p.estimate) + "^" + num(p.shelf_life);
                for (float v : p.penalty)
                    m += "^" + num(v);
                // Pads the record with 54 zero items after the penalties.
                for (int i = 0; i < 54; ++i)
                    m += "^0";
                m += "^@\n";
            }
            m += "$\n";
        }
        s["MARKET"] = m;

        // The PRICE table pairs -50, 0 and 50 with price_y, and the QLT table is fixed. Only
        // ddp_x's size is written as the DDP count, so ddp_y must be just as long.
        std::string d = "^3^@\n$\n^PRICE^3^@\n^-50^0^50^@\n^" + num(price_y[0]) + "^" + num(price_y[1]) + "^" +
                        num(price_y[2]) + "^@\n$\n^QLT^3^@\n^-100^0^100^@\n^10^0^-20^@\n$\n^DDP^" + num(ddp_x.size()) +
                        "^@\n";
        for (double x : ddp_x)
            d += "^" + num(x);
        d += "^@\n";
        for (double y : ddp_y)
            d += "^" + num(y);
        s["MARKET_DEMANDS"] = d + "^@\n$\n";

        std::string c = "^" + num(customers.size()) + "^@\n$\n";
        for (const CustomerSpec& cu : customers) {
            c += "^" + cu.name + "^" + num(cu.contracts.size()) + "^" + num(cu.probability) + "^" + num(cu.max_wait) + "^@\n";
            for (float h : cu.history)
                c += "^" + num(h);
            c += "^@\n";
            for (const ContractSpec& k : cu.contracts) {
                c += "^" + num(k.type) + "^" + num(k.always_offer) + "^" + k.offer + "^" + k.start;
                // The record's tail depends on the type. Periodic takes end, period, day and item
                // count; one-time takes the item count alone; any other type takes end, day,
                // blanket_days and item count.
                if (k.type == CONTRACT_PERIODIC)
                    c += "^" + k.end + "^" + num(k.period) + "^" + num(k.day) + "^" + num(k.items.size());
                else if (k.type == CONTRACT_ONE_TIME)
                    c += "^" + num(k.items.size());
                else
                    c += "^" + k.end + "^" + num(k.day) + "^" + num(k.blanket_days) + "^" + num(k.items.size());
                // Written only for a periodic contract with a non-zero value, so the default
                // leaves the record one item shorter.
                if (k.type == CONTRACT_PERIODIC && k.always_renew != 0)
                    c += "^" + num(k.always_renew);
                c += "^@\n";
                for (const ItemSpec& it : k.items) {
                    c += "^" + num(it.family) + "^" + num(it.product);
                    if (k.type == CONTRACT_BLANKET)
                        c += "^" + num(it.blanket_min) + "^" + num(it.blanket_max);
                    else
                        c += "^" + num(it.quantity);
                    c += "^" + num(it.discount) + "^@\n";
                }
            }
            c += "$\n";
        }
        s["MARKET_CUSTOMERS"] = c;

        // One block per product of every family in table order: a single-item line, then five
        // identical rows of fixed values.
        std::string sales;
        for (const FamilySpec& f : families)
            for (size_t p = 0; p < f.products.size(); ++p) {
                sales += "^0^@\n";
                for (int level = 0; level < 5; ++level)
                    sales += "^100^100^100^0^@\n";
                sales += "$\n";
            }
        s["MARKET_SALES"] = sales;

        // The count has a block of its own; a header record then comes before the rows.
        std::string n = "^" + num(new_products.size()) + "^@\n$\n^header^@\n";
        for (const NewProductSpec& e : new_products)
            n += "^" + std::string(1, e.family) + "^" + e.name + "^" + e.date + "^" + num(e.qlt) + "^" + num(e.max_level) +
                 "^" + num(e.order_level) + "^" + num(e.red_level) + "^" + num(e.safety) + "^" + num(e.price) + "^" +
                 num(e.annual) + "^" + num(e.order_size) + "^" + num(e.shelf_life) + "^" + num(e.cost) + "^" +
                 num(e.yearly) + "^@\n";
        s["MARKET_NEW_PRODUCTS"] = n + "$\n";

        std::string e = "^" + num(events.size()) + "^@\n";
        for (const EventSpec& ev : events)
            e += "^" + num(ev.family) + "^" + num(ev.product) + "^" + num(ev.year) + "^" + num(ev.month) + "^" +
                 num(ev.factor) + "^@\n";
        s["MARKET_EVENTS"] = e + "$\n";

        // Written only when a test asks for export lines. The count line also carries
        // transfer_minimum. Four blocks follow: the lines' products, then one fixed-form row per
        // line in each of three tables with header records.
        if (!export_lines.empty()) {
            std::string x = "^" + num(export_lines.size()) + "^" + num(transfer_minimum) + "^@\n";
            for (const ExportSpec& e : export_lines)
                x += "^" + num(e.family) + "^" + num(e.product) + "^@\n";
            x += "$\n^header^@\n";
            for (const ExportSpec& e : export_lines)
                x += "^North^5^" + num(e.transit_days) + "^95^" + num(e.max_level) + "^" + num(e.order_level) + "^" +
                     num(e.red_level) + "^0^2^0^0^40^2^0^0^0^0^0^@\n";
            x += "$\n^header^@\n";
            for (size_t i = 0; i < export_lines.size(); ++i)
                x += "^0^0^0^0^0^0^@\n";
            x += "$\n^header^@\n";
            for (size_t i = 0; i < export_lines.size(); ++i)
                x += "^100^100^100^100^100^100^100^100^100^100^100^100^@\n";
            s["MARKET_EXPORT"] = x + "$\n";
        }

        // With no campaigns the section is left out altogether, not written with a zero count.
        if (!campaigns.empty()) {
            std::string a = "^" + num(campaigns.size()) + "^@\n$\n";
            for (const CampaignSpec& c : campaigns) {
                a += "^" + c.name + "^" + num(c.value) + "^" + num(c.monthly_cost) + "^" + num(c.levels.size()) + "^@\n";
                for (int l : c.levels)
                    a += "^" + num(l);
                a += "^@\n$\n";
            }
            s["MARKET_ADVERTISING"] = a;
        }

        if (!fixed_demands.empty()) {
            std::string fd;
            for (long v : fixed_demands)
                fd += "^" + num(v);
            s["MARKET_FIX_DEMANDS"] = fd + "^@\n$\n";
        }
        return s;
    }
};

// The scenario reader over the sections' text; a damaged section throws.
class TextMarketData : public MarketData {
public:
    // Takes the sections by value, so the reader keeps its own copy of the text for as long as
    // loading runs.
    explicit TextMarketData(std::map<std::string, std::string> sections) : sections_(std::move(sections)) {}
    bool has_section(const char* name) override { return sections_.count(name) != 0; }
    // A missing section throws. Otherwise its text becomes the source for the records that
    // get_record reads next.
    void find_section(const char* name) override
    {
        auto it = sections_.find(name);
        if (it == sections_.end())
            throw std::runtime_error(std::string("no section ") + name);
        section_ = it->second;
    }
    // The leading :: calls the free get_record, not this member. It reads from the current section
    // into record_, which item_int, item_float and item_text then parse.
    int16_t get_record(int16_t topic, int16_t record) override { return ::get_record(topic, record, section_, record_); }
    int32_t item_int(int16_t n) override { return get_item_int(n, record_); }
    double item_float(int16_t n) override { return get_item_float(n, record_); }
    std::string item_text(int16_t n) override
    {
        std::string out;
        get_item(n, record_, out);
        return out;
    }
    // Throwing makes a bad record fail the test with the record's text, where the engine would
    // otherwise go on loading.
    [[noreturn]] void load_error(int level) override
    {
        throw std::runtime_error("Data Loading Error at level " + std::to_string(level) + " in " + record_);
    }
    [[noreturn]] void load_error_because(int level, const std::string& why) override
    {
        throw std::runtime_error("Data Loading Error at level " + std::to_string(level) + " in " + record_ + ": " + why);
    }
    [[noreturn]] void index_overflow(const char* name) override { throw std::runtime_error(name); }
    [[noreturn]] void refuse(const char* text) override { throw std::runtime_error(text); }
    // Only counted, so a test can see whether the engine asked for the tables file.
    void use_random_tables_file() override { ++tables_file_reads; }

    int tables_file_reads = 0;

private:
    std::map<std::string, std::string> sections_;
    std::string section_, record_;
};

// ---- The session around the engine ------------------------------------------

// The five-day calendar of one shift, as the session's clock keeps it.
inline const CClockPane& calendar()
{
    // Built once on first use and shared by every FakeHost in the test run.
    static const CClockPane clock;
    return clock;
}

class FakeHost : public MarketHost {
public:
    FakeHost()
    {
        // The callback and the add_work_days override below both go through the same calendar, so
        // either path gives the same day.
        set_add_work_days([](const SimDateTime& d, int n) { return calendar().AddWorkDays(d, n); });
    }
    // Both start at Monday 2 January 95. Bench's constructor overwrites them with its start day.
    SimDateTime now = date(2, 1);
    SimDateTime start = date(2, 1);
    int32_t ticks = 0;
    bool new_month = false, new_year = false;
    int years = 0;
    int days_this_month = 0, days_last_month = 0;
    float reputation = 0;
    std::vector<float> reputation_values;
    // The generator: each call answers `next()`; 32767 unless scripted.
    std::function<int()> next = [] { return 32767; };
    int rand_calls = 0;
    double table_value = 10;  // tenths of the order size: exactly the order size
    std::map<std::string, int> table_draws;
    // enter_hold raises it, and in_hold is true while it is above 0.
    int holds = 0;
    std::vector<std::string> decisions;

    SimDateTime today() const override { return now; }
    SimDateTime start_date() const override { return start; }
    SimDateTime add_work_days(const SimDateTime& d, int n) const override { return calendar().AddWorkDays(d, n); }
    void skip_to_work_day(SimDateTime& d) const override { calendar().SkipToWorkDay(d); }
    // Delegates to the free count_work_days; the leading :: avoids calling this member again.
    int count_work_days(const SimDateTime& end, const SimDateTime& from) const override
    {
        return ::count_work_days(end, from);
    }
    // 22 days of 8 hours give the unit-cost test's 22 x 8 x 60 = 10560 working minutes a month.
    int month_work_days() const override { return 22; }
    int work_hours_per_day() const override { return 8; }
    int work_days_this_month() const override { return days_this_month; }
    int work_days_last_month() const override { return days_last_month; }
    int years_elapsed() const override { return years; }
    int32_t tick_count() const override { return ticks; }
    bool is_new_month() override { return new_month; }
    bool is_new_year() override { return new_year; }
    bool jobshop = false;
    bool job_shop() const override { return jobshop; }
    bool in_hold() const override { return holds > 0; }
    bool management = false;
    bool management_feature() const override { return management; }
    bool pause_events() const override { return false; }
    float reputation_ratio() const override { return reputation; }
    // Keeps the latest ratio for reputation_ratio, plus every value given, in order.
    void add_reputation_value(float ratio) override
    {
        reputation = ratio;
        reputation_values.push_back(ratio);
    }
    // Every draw is counted, whatever the script answers.
    int rand() override
    {
        ++rand_calls;
        return next();
    }
    // The table's name is counted in table_draws, and every table answers table_value.
    double draw_table(const char* name) override
    {
        ++table_draws[name];
        return table_value;
    }
    void enter_hold() override { ++holds; }
    // The id of the state file being read: the newest unless a test reads an older layout.
    std::string version = "BG_1038";
    // Compares the ids as strings, so the order holds only between ids of equal form.
    bool version_at_least(LayoutVersion id) const override { return version >= id.text(); }
    // "key item old|new"
    void log_decision(const char* key, const std::string& item, const std::string& old_value,
                      const std::string& new_value) override
    {
        // The expiry test expects "InventoryLost A1 5|", with the units as the old value and the
        // new one empty.
        decisions.push_back(std::string(key) + " " + item + " " + old_value + "|" + new_value);
    }
    // An unseen table gives 0 without adding an entry to the map.
    int draws(const char* table) const
    {
        auto it = table_draws.find(table);
        return it == table_draws.end() ? 0 : it->second;
    }
};

class FakeUi : public MarketingUi {
public:
    std::function<int(const std::vector<ContractRef>&, std::vector<bool>&)> on_new_contracts;
    std::vector<std::vector<ContractRef>> offered;
    int end_answer = 1;
    std::vector<int> product_answers;  // in turn; accept when they run out
    std::vector<int> products_asked;
    // What the New Product dialog stores as the launch date on Accept.
    std::function<void(int entry)> on_accept;
    std::vector<std::string> messages;
    std::vector<std::string> canceled;
    std::vector<std::vector<std::string>> lost, expired;
    int flashes = 0;

    // Every offer is recorded. A test's handler decides when one is set; otherwise the base
    // class's own answer stands.
    int new_contracts(const std::vector<ContractRef>& list, std::vector<bool>& accepted) override
    {
        offered.push_back(list);
        if (on_new_contracts)
            return on_new_contracts(list, accepted);
        return MarketingUi::new_contracts(list, accepted);
    }
    int contract_end(const ContractRef&) override { return end_answer; }
    void contract_canceled(const ContractRef&, const char* text) override { canceled.emplace_back(text); }
    // Answers come in the order asked, and 1 once product_answers runs out. on_accept runs only
    // for a 1, as the dialog stores the launch date only on Accept.
    int new_product(int entry) override
    {
        products_asked.push_back(entry);
        const size_t k = products_asked.size() - 1;
        const int answer = k < product_answers.size() ? product_answers[k] : 1;
        if (answer == 1 && on_accept)
            on_accept(entry);
        return answer;
    }
    // Recorded as "caption|text".
    void message(const char* text, const char* caption) override { messages.push_back(std::string(caption) + "|" + text); }
    void lost_orders(const std::vector<std::string>& rows) override { lost.push_back(rows); }
    // One entry per call, holding that call's rows; the expiry test expects {"\tA1\t5"}.
    void expired_inventory(const std::vector<std::string>& rows) override { expired.push_back(rows); }
    void reject_flash() override { ++flashes; }
    std::vector<std::string> alerts;  // "code|text"
    void management_alert(const char* text, int code) override { alerts.push_back(std::to_string(code) + "|" + text); }
};

struct ProductionOrder {
    int family, product, quantity, type, kind, lead;
    bool operator==(const ProductionOrder&) const = default;
};

// Lets gtest print orders when a comparison of order lists fails.
inline std::ostream& operator<<(std::ostream& os, const ProductionOrder& o)
{
    return os << "{" << o.family << "/" << o.product << " q" << o.quantity << " type " << o.type << " kind " << o.kind
              << " lead " << o.lead << "}";
}

// Indexed [family][product], matching the engine's limits.
template <class T>
using PerProduct = std::array<std::array<T, MAX_PRODUCTS>, MAX_FAMILYS>;

class FakeProduction : public ProductionDept {
public:
    std::vector<ProductionOrder> orders;
    PerProduct<int> reduced{};
    PerProduct<int32_t> on_order{};
    PerProduct<float> material_cost{};
    // Units of Purchasing's material (family 0, material m) in one unit of a product.
    PerProduct<std::array<int16_t, 2>> materials{};
    int active_units = 2;
    int32_t minutes_per_unit = 60;
    std::vector<std::pair<int, int>> activated, deactivated;

    // Production's list: room for this many orders; one given past it is refused and counted.
    size_t order_room = SIZE_MAX;
    int refused = 0;
    void add_order(int16_t f, int16_t p, int16_t q, int16_t type, int16_t kind, int32_t lead, int32_t, int32_t) override
    {
        if (orders.size() >= order_room) {
            ++refused;
            return;
        }
        orders.push_back({f, p, q, type, kind, lead});
    }
    bool production_orders_full() override { return orders.size() >= order_room; }
    // Sums every reduction per product, so two calls of 3 and 4 leave 7.
    void reduce_production_orders(int16_t f, int16_t p, int16_t q) override
    {
        reduced[static_cast<size_t>(f)][static_cast<size_t>(p)] += q;
    }
    int32_t get_on_order_units(int16_t f, int16_t p) override { return on_order[static_cast<size_t>(f)][static_cast<size_t>(p)]; }
    int64_t get_standard_material_cost(int16_t, int16_t) override { return 0; }
    int count_active_units() override { return active_units; }
    bool activate_new_product(int f, int p) override
    {
        activated.emplace_back(f, p);
        return true;
    }
    bool deactivate_new_product(int16_t f, int16_t p) override
    {
        deactivated.emplace_back(f, p);
        return true;
    }
    float get_material_cost_of_product(int16_t f, int16_t p) override
    {
        return material_cost[static_cast<size_t>(f)][static_cast<size_t>(p)];
    }
    // Only materials 0 and 1 of material family 0 exist, and anything else counts as 0. With
    // materials[0][1] = {2, 0}, five units of A2 use 10 of material 0.
    int32_t get_num_materials_in_product(int16_t f, int16_t p, int mf, int m) override
    {
        return mf == 0 && m >= 0 && m < 2 ? materials[static_cast<size_t>(f)][static_cast<size_t>(p)][static_cast<size_t>(m)] : 0;
    }
    // Lists only materials with a positive count, so a product made of none gets an empty list.
    void materials_in_product(int16_t f, int16_t p, std::vector<ProductMaterial>& out) override
    {
        out.clear();
        for (int16_t m = 0; m < 2; ++m)
            if (const int32_t units = get_num_materials_in_product(f, p, 0, m); units > 0)
                out.push_back({0, m, units});
    }
    void on_product_retired(int, int) override {}
    // 60 minutes a unit is the numerator of the unit-cost test's 60 / 10560.
    int32_t get_process_minutes_per_unit(int16_t, int16_t) override { return minutes_per_unit; }
    void on_link_mode_changed() override {}
    // The forecast calls in turn: "net", "spread <raise-only>".
    std::vector<std::string> forecast_calls;
    void net_forecast_requirements() override { forecast_calls.emplace_back("net"); }
    void spread_forecast(int raise_only) override { forecast_calls.push_back("spread " + std::to_string(raise_only)); }
    void get_material_requirements(std::vector<MaterialRequirement>&) override {}
    int16_t extra_shift_days() override { return 0; }
    int16_t raw_material_release_policy() override { return 0; }
};

// One material family of two materials.
class FakePurchasing : public PurchasingDept {
public:
    // Per material, the total of every lower_in_process call for family 0: 5 units of A2 at 2
    // each, then 4 of B1 at 1 and 3, give {14, 12}.
    std::array<int, 2> lowered{};
    int family_count() const override { return 1; }
    char family_letter(int) const override { return 'R'; }
    int material_count(int) const override { return 2; }
    char material_letter(int, int m) const override { return static_cast<char>('1' + m); }
    // No code is ever found: both indexes come back as NO_INDEX.
    void find_material_by_code(const char*, uint16_t& f, uint16_t& m) override { f = m = NO_INDEX; }
    int32_t get_stock(int, int) override { return 0; }
    void add_stock(int, int, int, int) override {}
    void add_unsupplied_units(int, int, int) override {}
    int32_t material_price(int, int) override { return 0; }
    float average_cost(int, int) override { return 0; }
    bool any_material_in_red_line() override { return false; }
    void lower_in_process(int f, int m, int units) override
    {
        if (f == 0 && m >= 0 && m < 2)
            lowered[static_cast<size_t>(m)] += units;
    }
    // Nothing in process or on order, no MRP ordering, no day's or year's end of its own.
    int32_t in_process_units(int, int) override { return 0; }
    int32_t get_on_order(int, int) override { return 0; }
    void material_by_index(int, uint16_t&, uint16_t&) override {}
    void end_of_day_ordering() override {}
    void roll_yearly_stats() override {}
    bool orders_by_mrp() const override { return false; }
};

class FakeFinance : public FinanceDept {
public:
    int16_t terms = 0;
    std::vector<std::pair<int64_t, PostingKind>> posted;
    int64_t receipts = 0, sales = 0, marketing = 0, promotion = 0, written_off = 0;
    // Divides the working minutes. 0.5 halves 10560 to 5280, doubling the unit costs, and 0 is the
    // test's no-working-time case.
    float work_percent = 1.0f;
    // With 22000 of labour over 10560 minutes and 2 machines, one 60-minute unit costs 60 / 10560
    // x 22000 / 2 in labour.
    int32_t direct_labour = 22000, production_expenses = 0;

    bool add_machine(int64_t, int) override { return true; }
    void post_cash(int64_t amount, PostingKind kind) override { posted.emplace_back(amount, kind); }
    int16_t receivable_terms() const override { return terms; }
    int16_t payable_terms() const override { return 0; }
    void add_cash_receipts(int64_t a) override { receipts += a; }
    void add_cash_payments(int64_t) override {}
    void add_sales(int64_t a) override { sales += a; }
    void add_marketing_expenses(int64_t a) override { marketing += a; }
    void add_promotion_expenses(int64_t a) override { promotion += a; }
    // Whole amounts add up: the first expired lot's 5 x 2.5 arrives as 12, and the next lot adds
    // 17.
    void add_inventory_written_off(int64_t a) override { written_off += a; }
    void add_materials_consumed(int64_t) override {}
    void keep_materials_consumed_copy() override {}
    float machine_work_percent() const override { return work_percent; }
    int64_t monthly_direct_labour() const override { return direct_labour; }
    int64_t monthly_production_expenses() const override { return production_expenses; }
    int64_t monthly_marketing_expenses() const override { return 0; }
    int64_t monthly_management_expenses() const override { return 0; }
    int64_t asset_value() const override { return 0; }
    int64_t machine_investment_value() const override { return 0; }
};

// The engine over the fakes, loaded from the text.
struct Bench {
    FakeHost host;
    FakeUi ui;
    FakeProduction production;
    FakePurchasing purchasing;
    FakeFinance finance;
    // Members are built in declaration order, so host and ui already exist when the engine takes
    // them. Production, Purchasing and Finance are connected in the constructor body.
    CMarketingWnd m{host, ui};
    int tables_file_reads = 0;

    explicit Bench(const MarketText& text = MarketText(), SimDateTime start = date(2, 1))
    {
        // The clock is set before loading, so whatever the load reads of today or the start date
        // sees the bench's start.
        host.now = host.start = start;
        m.connect(purchasing, finance, &production);
        TextMarketData data(text.sections());
        m.load_market_data(data);
        // The reader is local to the constructor, so its count is copied out before it goes.
        tables_file_reads = data.tables_file_reads;
    }

    // The session's first daily step (tick 0: nothing ships yet).
    bool start()
    {
        // Tick 0 and the month's first day; the first day_at then adds to both.
        host.ticks = 0;
        host.days_this_month = 1;
        return m.daily_step(RESTART_NONE);
    }

    // The clock moves to `to` (a working day) at 08:00, with the new year's
    // and new month's hooks when it crosses them, then the day's step.
    bool day_at(const SimDateTime& to)
    {
        const SimDateTime from = host.now;
        host.now = to;
        // Each step adds 480 ticks, whatever the gap between the days.
        host.ticks += 480;
        host.new_year = to.year != from.year;
        // A new year is also a new month. Crossing from 31 December to 2 January therefore calls
        // on_new_year, then on_new_month.
        host.new_month = host.new_year || to.month != from.month;
        if (host.new_year) {
            ++host.years;
            m.on_new_year();
        }
        if (host.new_month) {
            // The month just ended keeps its count. The new month starts at 0 and the increment
            // below makes its first day 1.
            host.days_last_month = host.days_this_month;
            host.days_this_month = 0;
            m.on_new_month();
        }
        ++host.days_this_month;
        return m.daily_step(RESTART_NONE);
    }

    // The next working day.
    bool day() { return day_at(host.add_work_days(host.now, 1)); }

    MarketProduct& product(int f, int p) { return m.product(f, p); }
    // Sums the units of every open order of the product, whatever its due day.
    int open_units(int f, int p) const
    {
        int n = 0;
        for (const OpenOrder& o : m.open_orders)
            n += o.family == f && o.product == p ? o.units : 0;
        return n;
    }
    // An open order of today's, made and entered by the engine as the day's
    // demand makes and enters it, at the product's price; days_late as if it
    // had already waited.
    void order_now(int f, int p, int units, int days_late = 0)
    {
        // The engine makes the order as its own demand would. The test then sets price and
        // lateness and enters it, so a days_late of 2 shows as late in deliveries_due.
        OpenOrder o = m.new_open_order(f, p, units);
        o.price = m.product(f, p).price;
        o.days_late = static_cast<int16_t>(days_late);
        m.enter_open_order(o);
    }
    // Stock as one lot of today's.
    void stock(int f, int p, int units)
    {
        // Lots and stock are emptied first, so the product holds exactly `units` in one lot dated
        // today. With 0, no lot opens and lots stays empty.
        MarketProduct& pr = m.product(f, p);
        pr.lots.clear();
        pr.stock = 0;
        m.adjust_inventory(f, p, units, 0);
    }
};

} // namespace bench
