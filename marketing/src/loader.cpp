// The market's scenario sections. Every count, index and value is bounded
// before it is used: a file that loads is one the engine can run.
#include "market_util.h"
#include "marketing/marketing_wnd.h"
#include "foundation/randtables.h"
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace mkt;

namespace {

// The market's scenario items: each one's name in the Marketing dialogs' words and the values
// the engine runs with, written once for the check and its words.
namespace item {
// Any finite float: the largest value a real item may take, short of the float limit.
constexpr double FINITE = 3.0e38;
constexpr double MONEY = static_cast<double>(MONEY_BOUND);
// MARKET.
constexpr ScenarioItem family_count = whole_item(1, "number of product families", 0, MAX_FAMILYS);
// The first argument of each item is its place in its record, counted from 1; items of different
// records may share a place.
constexpr ScenarioItem smoothing = number_item(2, "demand smoothing", 0, 1);
constexpr ScenarioItem max_wait = whole_item(3, "longest wait", 0, 32767);
// Item 1 of MARKET's second record, from 1 to 3; load_market keeps the code minus 1 as the link
// mode.
constexpr ScenarioItem link_mode = whole_item(1, "link mode", 1, 3);
constexpr ScenarioItem plan_by_qlt = whole_item(2, "plan by quoted lead time", 0, 1);
constexpr ScenarioItem days_before = whole_item(3, "planning days before", 0, 32767);
// Read only with link code 2 and planning by quoted lead time off, and only when the record has
// four items.
constexpr ScenarioItem supply_option = whole_item(4, "make to order supply option", 0, 65535);
// A family's records.
constexpr ScenarioItem monthly_pct = positive_item(1, "month", 0, FINITE);
constexpr ScenarioItem yearly_pct = positive_item(1, "year", 0, FINITE);
// A text item with no bounds; its first character is the letter.
constexpr ScenarioItem family_letter{1, "letter"};
constexpr ScenarioItem family_colour = whole_item(2, "colour", 0, 65535);
// At most MAX_PRODUCTS, and new products later share these slots with the family's loaded
// products.
constexpr ScenarioItem product_count = whole_item(3, "number of products", 0, MAX_PRODUCTS);
// A product's record.
constexpr ScenarioItem product_name{1, "name"};
constexpr ScenarioItem box_x = whole_item(2, "x position", 0, 32767);
constexpr ScenarioItem box_y = whole_item(3, "y position", 0, 32767);
constexpr ScenarioItem product_item4 = whole_item(4, "item 4", 0, 65535);
// A quoted lead time of up to 32,767 days, so it fits the int16 that a production order takes.
constexpr ScenarioItem qlt = whole_item(5, "quoted lead time", 0, 32767);
constexpr ScenarioItem initial_inventory = whole_item(6, "initial inventory", 0, 32767);
constexpr ScenarioItem max_level = whole_item(7, "max level", 0, 32767);
constexpr ScenarioItem order_level = whole_item(8, "order level", 0, 32767);
constexpr ScenarioItem red_level = whole_item(9, "red line level", 0, 32767);
constexpr ScenarioItem material_cost = whole_item(10, "material cost", 0, 32767);
// Held to 32,000, which keeps a job-shop price at most 32,000 x 19,999 / 100 = 6,399,680.
constexpr ScenarioItem price = whole_item(11, "price", 0, 32000);
constexpr ScenarioItem yearly_orders = number_item(12, "orders a year", 0, MAX_YEARLY_ORDERS);
constexpr ScenarioItem order_size = whole_item(13, "order size", 0, 32767);
constexpr ScenarioItem demand_estimate = whole_item(14, "demand estimate", 0, 32767);
constexpr ScenarioItem shelf_life = whole_item(15, "shelf life", 0, 32767);
// The series sit back to back. Penalties are items 16 to 21. Revenues run from 22 to 32, with last
// month's at 33. Order sales are 34 to 44, then 45. Contract sales are 46 to 56, then 57. Units
// are 58 to 69, and red-line shares are 70 to 75.
constexpr ScenarioItem penalty = number_item(16, "lateness", -FINITE, FINITE);
constexpr ScenarioItem revenue = number_item(22, "revenue", -FINITE, FINITE);
constexpr ScenarioItem order_sales = number_item(34, "sales on orders", -FINITE, FINITE);
constexpr ScenarioItem contract_sales = number_item(46, "sales on contracts", -FINITE, FINITE);
// Last month's sums seed the run's sums of money: whole dollars from 0 to the bound.
constexpr ScenarioItem revenue_last = number_item(33, "revenue 12", 0, MONEY);
constexpr ScenarioItem order_sales_last = number_item(45, "sales on orders 12", 0, MONEY);
constexpr ScenarioItem contract_sales_last = number_item(57, "sales on contracts 12", 0, MONEY);
constexpr ScenarioItem units = number_item(58, "units", -FINITE, FINITE);
constexpr ScenarioItem red_share = number_item(70, "red line share", -FINITE, FINITE);
// MARKET_DEMANDS.
constexpr ScenarioItem table_count = whole_item(1, "number of demand tables", 0, MAX_DEMAND_TABLES - 1);
constexpr ScenarioItem table_name{1, "name"};
// At least one point, and fewer than MAX_DEMAND_TABLE_ENTRIES.
constexpr ScenarioItem table_points = whole_item(2, "number of points", 1, MAX_DEMAND_TABLE_ENTRIES - 1);
constexpr ScenarioItem table_x = number_item(1, "x", -FINITE, FINITE);
constexpr ScenarioItem table_y = number_item(1, "y", -FINITE, FINITE);
// MARKET_CUSTOMERS.
constexpr ScenarioItem customer_count = whole_item(1, "number of customers", 0, MAX_CUSTOMERS);
constexpr ScenarioItem customer_name{1, "name"};
constexpr ScenarioItem contract_count = whole_item(2, "number of contracts", 0, MAX_CONTRACTS_PER_CUSTOMER);
constexpr ScenarioItem probability = number_item(3, "contract probability", 0, 1);
constexpr ScenarioItem customer_wait = whole_item(4, "longest wait", 0, 32767);
constexpr ScenarioItem history = number_item(1, "lateness", -FINITE, FINITE);
// A contract's record, by its type.
constexpr ScenarioItem contract_type = whole_item(1, "type", 0, 2);
constexpr ScenarioItem always_offer = whole_item(2, "always offered", 0, 65535);
constexpr ScenarioItem offer_date{3, "offer date"};
constexpr ScenarioItem start_date{4, "start date"};
constexpr ScenarioItem end_date{5, "end date"};
// Stored minus 1. A stored 0 reads item 7 as a weekday from 1 to 7; any other value reads it as a
// day of the month.
constexpr ScenarioItem period = whole_item(6, "period", 1, 2);
constexpr ScenarioItem weekday = whole_item(7, "delivery day", 1, 7);
constexpr ScenarioItem month_day = whole_item(7, "delivery day", 0, 65535);
constexpr ScenarioItem line_count = whole_item(8, "number of lines", 0, MAX_CONTRACT_ITEMS_PER_CONTRACT);
constexpr ScenarioItem always_renew{9, "always renewed"};
// A one-time contract has no end date, period or delivery day, so its line count moves to item 5.
constexpr ScenarioItem one_time_lines = line_count.at(5);
// A blanket contract has its delivery day at 6 and its days to call off at 7 (at least 1). Its
// line count sits at 8, as for a periodic contract.
constexpr ScenarioItem blanket_day = whole_item(6, "delivery day", 0, 65535);
constexpr ScenarioItem blanket_days = whole_item(7, "days to call off", 1, 32767);
// A contract's line.
constexpr ScenarioItem line_family = whole_item(1, "family", 0, MAX_FAMILYS - 1);
// A product an entry adds later may be named; it is offered once it exists.
constexpr ScenarioItem line_product = whole_item(2, "product", 0, MAX_PRODUCTS - 1);
// A line's quantity and discount sit at items 3 and 4; a blanket line puts its least and largest
// quantity there and its discount at 5.
constexpr ScenarioItem quantity = whole_item(3, "quantity", 0, 32767);
constexpr ScenarioItem discount = whole_item(4, "discount", 0, 100);
constexpr ScenarioItem blanket_min = whole_item(3, "least quantity", 0, 32767);
constexpr ScenarioItem blanket_max = whole_item(4, "largest quantity", 0, 32767);
constexpr ScenarioItem blanket_discount = discount.at(5);
// MARKET_SALES: the first three promotion percents divide the demand back: they may not be 0.
constexpr ScenarioItem promotion_cost = whole_item(1, "promotion cost", 0, 32767);
constexpr ScenarioItem promotion_pct = whole_item(1, "percent", 1, 32767);
constexpr ScenarioItem promotion_last = whole_item(4, "percent 4", -100, 32767);
// MARKET_NEW_PRODUCTS.
constexpr ScenarioItem new_product_count = whole_item(1, "number of new products", 0, MAX_NEW_PRODUCTS);
// A new product's record holds: family 1, name 2, date 3, quoted lead time 4, levels 5 to 7,
// safety stock 8, and price, yearly orders and order size at 9 to 11. Then come shelf life 12,
// cost 13, yearly demand 14 and, in a 16-item record, box position at 15 and 16.
constexpr ScenarioItem new_family{1, "family"};
constexpr ScenarioItem new_name{2, "name"};
constexpr ScenarioItem new_date{3, "introduction date"};
constexpr ScenarioItem new_qlt = qlt.at(4);
constexpr ScenarioItem new_levels = max_level.at(5);
constexpr ScenarioItem safety_stock = whole_item(8, "safety stock", 0, 32767);
constexpr ScenarioItem new_demand = price.at(9);
constexpr ScenarioItem new_shelf_life = shelf_life.at(12);
constexpr ScenarioItem introduction_cost = whole_item(13, "introduction cost", 0, INT32_MAX);
// At most 32,767 x 12 = 393,204, so the twelfth of it that seeds the demand estimate fits its
// 16-bit field.
constexpr ScenarioItem yearly_figure = whole_item(14, "yearly demand", 0, 32767 * 12);
constexpr ScenarioItem new_box_x = box_x.at(15);
constexpr ScenarioItem new_box_y = box_y.at(16);
// MARKET_ADVERTISING.
constexpr ScenarioItem campaign_count = whole_item(1, "number of campaigns", 0, MAX_CAMPAIGNS);
// A campaign names "General" or a product's two-letter code.
constexpr ScenarioItem campaign_name{1, "product"};
constexpr ScenarioItem campaign_value = number_item(2, "value", -FINITE, FINITE);
constexpr ScenarioItem campaign_cost = whole_item(3, "monthly cost", 0, INT32_MAX);
constexpr ScenarioItem campaign_levels = whole_item(4, "number of levels", 0, MAX_CAMPAIGN_LEVELS);
constexpr ScenarioItem campaign_level = whole_item(1, "level", -100, 32767);
// MARKET_EVENTS.
constexpr ScenarioItem event_count = whole_item(1, "number of events", 0, MAX_MARKET_EVENTS);
constexpr ScenarioItem event_family = whole_item(1, "family", 0, MAX_FAMILYS - 1);
constexpr ScenarioItem event_product = whole_item(2, "product", 0, MAX_PRODUCTS - 1);
// A two-digit year, or one of the calendar's counted from 1900 up to the last such a year names.
constexpr ScenarioItem event_year = whole_item(3, "year", 0, TWO_DIGIT_LAST_YEAR);
constexpr ScenarioItem event_month = whole_item(4, "month", 1, 12);
// Multiplies the yearly orders in apply_monthly_growth, so it is 0 or above.
constexpr ScenarioItem event_factor = number_item(5, "factor", 0, FINITE);
// MARKET_FIX_DEMANDS: a fixed demand of 0 or below orders nothing.
constexpr ScenarioItem fixed_demand = whole_item(1, "fixed demand", -2147483647, MAX_FIXED_DEMAND_ORDERS);
// JOBSHOP.
constexpr ScenarioItem jobshop_value1 = whole_item(1, "item 1", 0, 65535);
// A nonzero fixed factor turns the acceptance window on.
constexpr ScenarioItem jobshop_factor = whole_item(2, "fixed factor", 0, 65535);
// MARKET_RAND_TABLES.
constexpr ScenarioItem rand_name{1, "name"};
// Each of the four random tables has from 1 to MAX_TABLE_ENTRIES entries.
constexpr ScenarioItem rand_count = whole_item(2, "number of entries", 1, MAX_TABLE_ENTRIES);
// Thresholds run from 0 to 32,767; load_rand_tables raises each one's lower bound above the
// threshold before it.
constexpr ScenarioItem rand_threshold = whole_item(1, "threshold", 0, 32767);
constexpr ScenarioItem rand_value = whole_item(1, "value", -32768, 32767);
} // namespace item

// A product's name item, "L" or "L-Long name": its letter into the product,
// its long name (at most 40 characters, none without the dash) answered.
std::string read_product_name(MarketData& d, MarketProduct& pr, const ScenarioItem& it)
{
    // An empty name is refused; otherwise its first character is the letter. "A-Widget" gives the
    // letter A and the long name "Widget", while "A" or "AB" gives no long name. The long name is
    // cut to 40 characters.
    const std::string name = text_item(d, it);
    if (name.empty())
        d.load_error_because(2, item_refusal(it.words, name, "a letter, or a letter, a dash and the long name"));
    pr.letter = name[0];
    return name.size() > 1 && name[1] == '-' ? name.substr(2, 40) : std::string();
}

// A product's max, order and red levels at items first .. first + 2.
void read_product_levels(MarketData& d, MarketProduct& pr, const ScenarioItem& first)
{
    // MARKET's products pass max_level at 7, so their levels sit at 7, 8 and 9; new products pass
    // their item at 5, giving 5, 6 and 7.
    const int16_t n = first.n;
    pr.max_level = static_cast<uint16_t>(bounded(d, item::max_level.at(n)));
    pr.order_level = static_cast<uint16_t>(bounded(d, item::order_level.at(static_cast<int16_t>(n + 1))));
    pr.red_level = static_cast<uint16_t>(bounded(d, item::red_level.at(static_cast<int16_t>(n + 2))));
}

// Two records of one name are one listed twice: refused naming both places.
template <class Names>
void refuse_twice(MarketData& d, const Names& names, const std::string& name, const char* what, const char* section)
{
    // names holds only the earlier records, so the new one is place names.size() + 1. A name first
    // listed second and then again as the fifth reads "customers 2 and 5".
    for (size_t k = 0; k < names.size(); ++k)
        if (names[k] == name)
            d.load_error_because(2, std::string("Marketing: ") + what + " " + name + " is listed twice (" + what + "s " +
                                        std::to_string(k + 1) + " and " + std::to_string(names.size() + 1) + " of " +
                                        section + "); each " + what + " is listed once");
}

} // namespace

void mkt::refuse_order_size_past_draw(MarketData& d, const std::string& who, float order_size)
{
    // largest_drawn_order turns the order size into the biggest order the OPEN_ORDER_UNITS table
    // can draw; at MAX_DRAWN_ORDER or below, there is nothing to refuse. The refusal prints the
    // size to seven significant digits and the units truncated.
    const double largest = largest_drawn_order(order_size);
    if (largest <= MAX_DRAWN_ORDER)
        return;
    char size[32], units[32];
    std::snprintf(size, sizeof size, "%.7g", static_cast<double>(order_size));
    std::snprintf(units, sizeof units, "%.0f", std::trunc(largest));
    d.load_error_because(2, "Marketing: Order size too large: " + who + " has the order size " + size +
                                ", which the largest value of the random table OPEN_ORDER_UNITS makes an order of " +
                                units + " units; an order holds at most " +
                                std::to_string(static_cast<int>(MAX_DRAWN_ORDER)) +
                                ". Lower the order size or the table's values.");
}

namespace {

// A product's price, yearly orders (none below 0) and order size at items
// first .. first + 2; `who` names the product in a refusal.
void read_product_demand(MarketData& d, MarketProduct& pr, int16_t first, const std::string& who)
{
    // Base and current values start equal. MARKET passes the price at 11, so yearly orders sit at
    // 12 and order size at 13; new products pass 9, giving 9, 10 and 11.
    pr.base_price = pr.price = static_cast<uint16_t>(bounded(d, item::price.at(first)));
    pr.base_annual_orders = pr.annual_orders = real_item(d, item::yearly_orders.at(static_cast<int16_t>(first + 1)));
    pr.order_size = static_cast<uint16_t>(bounded(d, item::order_size.at(static_cast<int16_t>(first + 2))));
    // Checked at once, naming who, so a product whose largest draw would exceed one order is
    // refused when it loads.
    refuse_order_size_past_draw(d, who, pr.order_size);
}

// Last month's units of a kind, within the 32-bit count the run keeps them in (and never below 0).
uint32_t last_month_units(MarketData& d, const std::string& who, const char* kind, double units)
{
    // Written as a negation so that a NaN, which fails both comparisons, is refused too.
    if (!(units >= 0 && units <= static_cast<double>(UINT32_MAX))) {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.0f", units);
        d.load_error_because(2, "Marketing: Last month's units out of range: " + who + " " + kind + " " + figure +
                                    " units last month; a month's units are from 0 to " + std::to_string(UINT32_MAX) +
                                    ". Change last month's figures.");
    }
    return static_cast<uint32_t>(units);
}

// A section that starts with how many entries follow.
int32_t section_count(MarketData& d, const char* section, const ScenarioItem& count, const char* limit)
{
    // Moves to the section and its record (1, 1), whose count item is bounded by the named limit.
    d.find_section(section);
    d.get_record(1, 1);
    return count_item(d, count, limit);
}

} // namespace

// The first six characters must be digits, read as ddmmyy. The month must be 1 to 12 and the day
// within month_length, so "310395" passes while a 31st in a 30-day month is refused.
SimDateTime CMarketingWnd::read_date(MarketData& d, const ScenarioItem& it)
{
    const std::string text = text_item(d, it);
    bool digits = text.size() >= 6;
    for (size_t i = 0; digits && i < 6; ++i)
        digits = text[i] >= '0' && text[i] <= '9';
    const SimDateTime date = digits ? parse_ddmmyy(text.c_str()) : SimDateTime{};
    if (!digits || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > month_length(date.month, date.year))
        d.load_error_because(2, item_refusal(it.words, text, "a day of the calendar written ddmmyy (310395)"));
    return date;
}

void CMarketingWnd::clear_product(MarketProduct& p)
{
    // Every field goes back to its default, then the service percent is set to 100.
    p = MarketProduct{};
    p.service_pct = 100;
}

void CMarketingWnd::load_market_data(MarketData& d)
{
    const RecordScope department("Marketing:");
    // Random tables come first because read_product_demand checks each order size against the
    // OPEN_ORDER_UNITS table. New products are read before advertising and the contract check,
    // since both accept products that a new-product entry adds.
    load_rand_tables(d);
    load_market(d);
    load_demands(d);
    load_customers(d);
    load_sales(d);
    load_new_products(d);
    load_advertising(d);
    load_events(d);
    load_fix_demands(d);
    check_contract_products(d);
    load_market_export(d);
    if (host_.job_shop())
        load_jobshop_section(d);
    // The loaded state the daily steps start from.
    for (size_t c = 0; c < customers.size(); ++c)
        for (size_t k = 0; k < customers[c].contracts.size(); ++k)
            set_contract_prices(static_cast<int>(c), static_cast<int>(k));
    build_supply_days_table();
}

// Without the section, the tables come from the random tables file. With it, exactly four tables
// are read, table t from topic t: record 1 holds the name and entry count, record 2 the thresholds
// and record 3 the values.
void CMarketingWnd::load_rand_tables(MarketData& d)
{
    if (!d.has_section("MARKET_RAND_TABLES")) {
        d.use_random_tables_file();
        return;
    }
    d.find_section("MARKET_RAND_TABLES");
    rand_tables_clear();
    for (int16_t t = 1; t <= 4; ++t) {
        RecordScope scope("random table " + std::to_string(t));
        d.get_record(t, 1);
        RandTable table{};
        const std::string name = text_item(d, item::rand_name);
        if (name.empty() || name.size() > 80)
            d.load_error_because(2, item_refusal(item::rand_name.words, name, "a name of 1 to 80 characters"));
        scope.rename("random table " + name);
        // strncpy copies at most sizeof table.name - 1 bytes into a zeroed table, so a long name
        // is cut and still ends in a zero byte.
        std::strncpy(table.name, name.c_str(), sizeof table.name - 1);
        table.count = static_cast<int16_t>(bounded(d, item::rand_count));
        {
            const RecordScope thresholds("thresholds");
            d.get_record(t, 2);
            // Starting at -1 lets the first threshold be 0. Each later threshold must exceed the
            // one before it, so 10 followed by 10 is refused as below 11.
            int32_t last = -1;
            for (int16_t i = 0; i < table.count; ++i) {
                // Each threshold above the one before it.
                const std::string words = "threshold " + std::to_string(i + 1);
                ScenarioItem it = item::rand_threshold.at(static_cast<int16_t>(i + 1)).within(last + 1, item::rand_threshold.hi);
                // it.words points into words, which lives until the end of this pass, past the
                // bounded call that reads it.
                it.words = words.c_str();
                table.threshold[i] = static_cast<int16_t>(last = bounded(d, it));
            }
        }
        const RecordScope values("values");
        d.get_record(t, 3);
        for (int16_t i = 0; i < table.count; ++i)
            table.value[i] = static_cast<int16_t>(series_whole(d, item::rand_value, i));
        // A table the store does not take ends the load with error 1.
        if (!rand_tables_add(table))
            d.load_error(1);
    }
}

void CMarketingWnd::load_market(MarketData& d)
{
    // Record (1, 1) holds the family count, smoothing and longest wait; record (1, 2) holds the
    // link mode and its options.
    const int32_t count = section_count(d, "MARKET", item::family_count, "MAX_FAMILYS");
    family_count_ = static_cast<uint16_t>(count);
    smoothing = real_item(d, item::smoothing);
    max_wait = static_cast<int16_t>(bounded(d, item::max_wait));

    // The record's item count decides which options are present.
    const int16_t items = d.get_record(1, 2);
    const int32_t code = bounded(d, item::link_mode);
    plan_by_qlt = 0;
    plan_days_before = 0;
    mto_supply_option = 0;
    // Codes 1 and 2 read planning by quoted lead time and the days before, and keep the days only
    // when that planning is off. Code 2 also takes a supply option: with planning on and three
    // items, it is the third item's value; with planning off and four items, it is item 4.
    // Example: code 2 with items 2, 1, 5 gives plan_by_qlt 1, days before 0 and supply option 5.
    // Code 3 leaves all three at 0.
    if (code == 1 || code == 2) {
        plan_by_qlt = static_cast<uint16_t>(bounded(d, item::plan_by_qlt));
        const auto days = static_cast<uint16_t>(bounded(d, item::days_before));
        plan_days_before = plan_by_qlt == 0 ? days : 0;
        if (code == 2) {
            if (plan_by_qlt != 0 && items == 3)
                mto_supply_option = days;
            else if (plan_by_qlt == 0 && items == 4)
                mto_supply_option = static_cast<uint16_t>(bounded(d, item::supply_option));
        }
    }
    // Stored minus 1; link_mode_copy keeps the scenario's mode beside the live one.
    scenario_link_mode = static_cast<uint16_t>(code - 1);
    link_mode_ = link_mode_copy = scenario_link_mode;
    sales_value_run = sales_value_month = sales_value_last_month = lost_value_month = 0;

    for (int f = 0; f < family_count_; ++f) {
        Family& fam = families[static_cast<size_t>(f)];
        fam = Family{};
        // Topic 1 holds the market's own records, so family f is topic f + 2.
        const int16_t topic = static_cast<int16_t>(f + 2);
        RecordScope family("family " + std::to_string(f + 1));
        {
            // The letter first: the family's other refusals name it.
            const RecordScope letter_record("third record");
            d.get_record(topic, 3);
            const std::string letter = text_item(d, item::family_letter);
            if (letter.empty())
                d.load_error_because(2, item_refusal(item::family_letter.words, letter, "a letter"));
            fam.letter = letter[0];
        }
        // Letters are compared only with earlier families, so the second of a pair is the one
        // reported.
        for (int k = 0; k < f; ++k)
            if (families[static_cast<size_t>(k)].letter == fam.letter)
                d.load_error_because(2, "Marketing: family " + std::string(1, fam.letter) + " is listed twice (families " +
                                            std::to_string(k + 1) + " and " + std::to_string(f + 1) +
                                            " of MARKET); each family is listed once");
        family.rename("family " + std::string(1, fam.letter));
        {
            const RecordScope months("monthly percent");
            d.get_record(topic, 1);
            for (int16_t m = 0; m < 12; ++m)
                fam.monthly_pct[static_cast<size_t>(m)] = series_item(d, item::monthly_pct, m);
        }
        {
            const RecordScope years("yearly percent");
            d.get_record(topic, 2);
            for (int16_t y = 0; y < 5; ++y)
                fam.yearly_pct[static_cast<size_t>(y)] = series_item(d, item::yearly_pct, y);
        }
        // Record 3 is read again, now for the colour and product count at items 2 and 3.
        d.get_record(topic, 3);
        fam.colour = static_cast<uint16_t>(bounded(d, item::family_colour));
        const int32_t products = count_item(d, item::product_count, "MAX_PRODUCTS");
        fam.product_count = static_cast<uint16_t>(products);
        scenario_products_[static_cast<size_t>(f)] = fam.product_count;
        family.rename("");
        for (int p = 0; p < products; ++p) {
            MarketProduct& pr = fam.products[static_cast<size_t>(p)];
            clear_product(pr);
            RecordScope product_scope("product " + std::string(1, fam.letter) + " " + std::to_string(p + 1));
            // Product p is record p + 4 of the family's topic, after the three family records.
            d.get_record(topic, static_cast<int16_t>(p + 4));
            // The family and place give the id: family 1's third product is 1 x 1000 + 2 x 100 =
            // 1200.
            pr.id = static_cast<uint16_t>(f * 1000 + p * 100);
            product_names[static_cast<size_t>(f)][static_cast<size_t>(p)] = read_product_name(d, pr, item::product_name);
            const std::string code = std::string{fam.letter, static_cast<char>(pr.letter)};
            // A product is known by its family's letter and its own: one code twice is one product listed twice.
            for (int k = 0; k < p; ++k)
                if (fam.products[static_cast<size_t>(k)].letter == pr.letter)
                    d.load_error_because(2, "Marketing: product " + code + " is listed twice (products " +
                                                std::to_string(k + 1) + " and " + std::to_string(p + 1) + " of family " +
                                                std::string(1, fam.letter) + " in MARKET); each product is listed once");
            product_scope.rename("product " + code);
            pr.box_x = static_cast<uint16_t>(bounded(d, item::box_x));
            pr.box_y = static_cast<uint16_t>(bounded(d, item::box_y));
            pr.scenario_value4 = static_cast<uint16_t>(bounded(d, item::product_item4));
            pr.base_qlt = pr.qlt = static_cast<uint16_t>(bounded(d, item::qlt));
            pr.initial_inventory = static_cast<uint16_t>(bounded(d, item::initial_inventory));
            read_product_levels(d, pr, item::max_level);
            pr.material_cost = static_cast<uint16_t>(bounded(d, item::material_cost));
            const std::string who = std::string("product ") + code + " of MARKET";
            read_product_demand(d, pr, item::price.n, who);
            // One estimate seeds the current, previous and expected demand and the newest slot of
            // the estimate series.
            pr.prev_demand_estimate = pr.demand_estimate = pr.prev_expected_demand =
                static_cast<uint16_t>(bounded(d, item::demand_estimate));
            pr.estimate_series[11] = pr.prev_demand_estimate;
            pr.shelf_life = static_cast<uint16_t>(bounded(d, item::shelf_life));
            for (int16_t i = 0; i < 6; ++i)
                pr.penalty_series[static_cast<size_t>(i)] = series_item(d, item::penalty, i);
            // weighted6 combines the six penalties; the sixth one is also kept as the last
            // penalty.
            pr.weighted_penalty = weighted6(pr.penalty_series);
            pr.last_penalty = pr.penalty_series[5];
            for (int16_t i = 0; i < 11; ++i) {
                pr.revenue_series[static_cast<size_t>(i)] = series_item(d, item::revenue, i);
                pr.order_sales_series[static_cast<size_t>(i)] = series_item(d, item::order_sales, i);
                pr.contract_sales_series[static_cast<size_t>(i)] = series_item(d, item::contract_sales, i);
                pr.units_series[static_cast<size_t>(i)] = series_item(d, item::units, i);
            }
            pr.revenue_series[11] = real_item(d, item::revenue_last);
            pr.order_sales_series[11] = real_item(d, item::order_sales_last);
            pr.contract_sales_series[11] = real_item(d, item::contract_sales_last);
            pr.units_series[11] = series_item(d, item::units, 11);
            for (int16_t i = 0; i < 6; ++i)
                pr.red_share_series[static_cast<size_t>(i)] = series_item(d, item::red_share, i);
            // Last month's money is truncated to whole dollars.
            pr.revenue_last_month = static_cast<int64_t>(pr.revenue_series[11]);
            pr.order_sales_last = static_cast<int64_t>(pr.order_sales_series[11]);
            pr.contract_sales_last = static_cast<int64_t>(pr.contract_sales_series[11]);
            // Last month's units seed the month's 32-bit counts of units sold: the units on orders
            // and on contracts are the sales at the price (no price: nothing sold per unit of it),
            // and a scenario whose units would not fit them is refused, naming the product.
            pr.sold_orders_last_month =
                pr.price > 0 ? last_month_units(d, who, "sold on orders", pr.order_sales_last / pr.price) : 0;
            // Both operands are integers, as for orders, so the quotient drops its fraction: 5,010
            // in contract sales at a price of 25 gives 200 units.
            pr.sold_contracts_last_month =
                pr.price > 0 ? last_month_units(d, who, "sold on contracts", pr.contract_sales_last / pr.price) : 0;
            pr.sold_last_month = last_month_units(d, who, "sold", std::trunc(static_cast<double>(pr.units_series[11])));
            pr.ordered_series[10] = pr.units_series[10];
            pr.ordered_series[11] = pr.units_series[11];
            // The stock starts at 0, and the initial inventory enters through adjust_inventory as
            // one lot dated today; an initial inventory of 0 opens no lot.
            pr.stock = 0;
            adjust_inventory(f, p, pr.initial_inventory, 0);
            pr.stock_year_start = pr.stock_prev_year_start = pr.stock_year_copy = pr.initial_inventory;
            // The safety stock starts as the stock just loaded.
            pr.safety_stock = static_cast<uint16_t>(pr.stock);
            lost_units_month[static_cast<size_t>(f)][static_cast<size_t>(p)] = 0;
            lost_units_last_month[static_cast<size_t>(f)][static_cast<size_t>(p)] = 0;
        }
    }
    // A job shop always runs make to order; scenario_link_mode and link_mode_copy keep the file's
    // mode.
    if (host_.job_shop())
        link_mode_ = LINK_MAKE_TO_ORDER;
    // Red-line status and demand estimates are set up only after every family's products are in
    // place.
    init_red_line_status();
    update_demand_estimate();
    contract_horizon_once = 0;
    plan_merge = 0;
    loaded.clear();
    restart_stage = RESTART_NONE;
    held_contracts.clear();
    revenue_today = {};
    units_today = {};
}

void CMarketingWnd::load_demands(MarketData& d)
{
    // Table t is topic t + 2. Record 1 holds the name, cut to 19 characters, and the point count;
    // records 2 and 3 hold the x and y values, as many as there are points.
    const int32_t count = section_count(d, "MARKET_DEMANDS", item::table_count, "MAX_DEMAND_TABLES");
    demand_tables.assign(static_cast<size_t>(count), DemandTable{});
    for (int t = 0; t < count; ++t) {
        DemandTable& table = demand_tables[static_cast<size_t>(t)];
        const int16_t topic = static_cast<int16_t>(t + 2);
        RecordScope scope("demand table " + std::to_string(t + 1));
        d.get_record(topic, 1);
        table.name = text_item(d, item::table_name).substr(0, 19);
        scope.rename("demand table " + table.name);
        const int32_t n = count_item(d, item::table_points, "MAX_DEMAND_TABLE_ENTRIES");
        table.x.resize(static_cast<size_t>(n));
        table.y.resize(static_cast<size_t>(n));
        d.get_record(topic, 2);
        for (int16_t i = 0; i < n; ++i)
            table.x[static_cast<size_t>(i)] = series_item(d, item::table_x, i);
        d.get_record(topic, 3);
        for (int16_t i = 0; i < n; ++i)
            table.y[static_cast<size_t>(i)] = series_item(d, item::table_y, i);
    }
    // The price and lead-time elasticities and the delivery performance read
    // these tables; a market without one cannot run.
    for (const char* name : {"PRICE", "QLT", "DDP"}) {
        bool found = false;
        // Names are compared after the cut to 19 characters, so a longer name in the file still
        // matches by its first 19.
        for (const DemandTable& t : demand_tables)
            found = found || t.name == name;
        if (!found) {
            char text[80];
            std::snprintf(text, sizeof text, "Demand table %s not found - press ENTER to exit", name);
            d.refuse(text);
        }
    }
}

void CMarketingWnd::load_customers(MarketData& d)
{
    // Customer c is topic c + 2. Names, cut to 29 characters, must differ. Contracts follow from
    // record 3, each contract record followed directly by one record per line.
    const int32_t count = section_count(d, "MARKET_CUSTOMERS", item::customer_count, "MAX_CUSTOMERS");
    customers.assign(static_cast<size_t>(count), Customer{});
    std::vector<std::string> names;
    // counter numbers contracts across all customers from 1; each contract holds its number only
    // while its supply list and end copy are built, and it is set to 0 after.
    uint16_t counter = 1;
    for (int c = 0; c < count; ++c) {
        Customer& cu = customers[static_cast<size_t>(c)];
        const int16_t topic = static_cast<int16_t>(c + 2);
        RecordScope customer("customer " + std::to_string(c + 1));
        d.get_record(topic, 1);
        cu.name = text_item(d, item::customer_name).substr(0, 29);
        // Contracts, reports and the decisions name a customer: one name is one customer.
        refuse_twice(d, names, cu.name, "customer", "MARKET_CUSTOMERS");
        names.push_back(cu.name);
        customer.rename("customer " + cu.name);
        // The contract count, probability and longest wait follow the name at items 2, 3 and 4 of
        // record 1.
        const int32_t contracts = count_item(d, item::contract_count, "MAX_CONTRACTS_PER_CUSTOMER");
        cu.probability = real_item(d, item::probability);
        cu.max_wait = static_cast<uint16_t>(bounded(d, item::customer_wait));
        {
            const RecordScope history("history");
            d.get_record(topic, 2);
            for (int16_t i = 0; i < 6; ++i)
                cu.history[static_cast<size_t>(i)] = series_item(d, item::history, i);
        }
        cu.last_penalty = cu.history[5];
        cu.weighted_penalty = get_customer_weighted_average(c);
        cu.contract_sales_month = cu.late_value_month = cu.penalty_last_month = 0;
        cu.contracts.assign(static_cast<size_t>(contracts), CustomerContract{});
        int16_t record = 3;
        for (int k = 0; k < contracts; ++k) {
            CustomerContract& ct = cu.contracts[static_cast<size_t>(k)];
            const RecordScope contract("contract " + std::to_string(k + 1));
            // The item count tells whether the optional item 9, always renewed, is present;
            // without it the contract is not always renewed.
            const int16_t items = d.get_record(topic, record++);
            ct.status = CONTRACT_NOT_ACCEPTED;
            ct.number = counter++;
            ct.type = static_cast<uint16_t>(bounded(d, item::contract_type));
            ct.always_offer = static_cast<uint16_t>(bounded(d, item::always_offer));
            ct.offer_date = read_date(d, item::offer_date);
            ct.start_date = read_date(d, item::start_date);
            // The start date is moved to a work day before the end date is checked against it.
            host_.skip_to_work_day(ct.start_date);
            if (items == 9)
                name_next_item(item::always_renew.words);
            ct.always_renew = items == 9 ? d.item_int(item::always_renew.n) : 0;
            int32_t item_count = 0;
            if (ct.type == CONTRACT_PERIODIC) {
                ct.end_date = read_date(d, item::end_date);
                ct.end_copy = ct.end_date;
                ct.period = static_cast<uint16_t>(bounded(d, item::period) - 1);
                // A weekly contract delivers on its weekday; a monthly one on its start date's day
                // of the month, so its delivery day is kept as written and never read.
                ct.delivery_day = static_cast<uint16_t>(bounded(d, ct.period == 0 ? item::weekday : item::month_day));
                item_count = count_item(d, item::line_count, "MAX_CONTRACT_ITEMS_PER_CONTRACT");
            } else if (ct.type == CONTRACT_ONE_TIME) {
                // A one-time contract ends one work day after its start and has period 1.
                ct.end_date = host_.add_work_days(ct.start_date, 1);
                ct.period = 1;
                ct.delivery_day = 65535;
                item_count = count_item(d, item::one_time_lines, "MAX_CONTRACT_ITEMS_PER_CONTRACT");
            } else {
                ct.end_date = read_date(d, item::end_date);
                ct.end_copy = ct.end_date;
                ct.period = 1;
                ct.delivery_day = static_cast<uint16_t>(bounded(d, item::blanket_day));
                ct.blanket_days = static_cast<uint16_t>(bounded(d, item::blanket_days));
                item_count = count_item(d, item::line_count, "MAX_CONTRACT_ITEMS_PER_CONTRACT");
                ct.blanket_pending = 0;
            }
            // An end before the start is refused, naming the end date item and the start date.
            if (day_order(ct.end_date, ct.start_date) < 0) {
                name_next_item(item::end_date.words);
                d.load_error_because(2, item_refusal(item::end_date.words, d.item_text(item::end_date.n),
                                                     "on or after the start, " + date_text(ct.start_date, 0)));
            }
            ct.item_count = static_cast<uint16_t>(item_count);
            for (int i = 0; i < item_count; ++i) {
                ContractItem& it = ct.items[static_cast<size_t>(i)];
                const RecordScope line("line " + std::to_string(i + 1));
                d.get_record(topic, record++);
                // The family is held to the families loaded. The product is held only to
                // MAX_PRODUCTS - 1, since a new product may add it; check_contract_products
                // narrows it later.
                it.family = static_cast<uint16_t>(
                    bounded(d, item::line_family.within(0, family_count_ - 1),
                            " (the place of one of MARKET's " + std::to_string(family_count_) + " families, from 0)"));
                it.product = static_cast<uint16_t>(bounded(d, item::line_product));
                if (ct.type == CONTRACT_BLANKET) {
                    it.blanket_min = static_cast<uint16_t>(bounded(d, item::blanket_min));
                    it.blanket_max = static_cast<uint16_t>(
                        bounded(d, item::blanket_max.within(it.blanket_min, item::blanket_max.hi),
                                " (at least the least quantity)"));
                    // A blanket line's working quantity is the midpoint: a least of 10 and a
                    // largest of 31 give 20.
                    it.quantity = static_cast<uint16_t>((it.blanket_min + it.blanket_max) / 2);
                    it.discount = static_cast<uint16_t>(bounded(d, item::blanket_discount));
                } else {
                    it.quantity = static_cast<uint16_t>(bounded(d, item::quantity));
                    it.discount = static_cast<uint16_t>(bounded(d, item::discount));
                }
                it.ordered = 0;
            }
            ct.supply.clear();
            // The supply list holds the days the contract delivers between its start and end; more
            // than MAX_SUPPLY_LIST days is refused.
            build_contract_supply_list(ct.supply, c, k, ct.start_date, ct.end_date);
            // record - 1 - item_count is the contract's own record: a contract at record 3 with
            // two lines leaves record at 6, and 6 - 1 - 2 = 3.
            if (ct.supply.size() > MAX_SUPPLY_LIST) {
                // The teacher mends this contract: its customer, its place, its dates and the limit.
                const std::string text =
                    "Index Overflow MAX_SUPPLY_LIST: Marketing: customer " + cu.name + ", contract " +
                    std::to_string(k + 1) + " (record " + std::to_string(record - 1 - item_count) + " of topic " +
                    std::to_string(topic) + " in MARKET_CUSTOMERS) delivers on " + std::to_string(ct.supply.size()) +
                    " days from " + date_text(ct.start_date, 0) + " to " + date_text(ct.end_date, 0) +
                    "; a contract delivers on at most " + std::to_string(MAX_SUPPLY_LIST) +
                    " days. Shorten the contract or make its deliveries less often - Press ENTER To Terminate";
                d.refuse(text.c_str());
            }
            ct.deliveries_made = ct.blanket_drawn = 0;
            ct.first_load = 1;
            // Offered before the clock's start: it never runs.
            if (day_order(ct.offer_date, host_.start_date()) < 0)
                ct.offered = 1;
            set_contract_end_copy(c, k);
            ct.number = 0;
        }
    }
    held_contracts.clear();
}

// A contract line may name a product that a new-product entry adds later (it is
// offered once the product exists); a product that no entry adds can never exist,
// and its contract would run without ever being offered. The line's record is
// read again, so that its product item is the one the load error names.
void CMarketingWnd::check_contract_products(MarketData& d)
{
    // possible counts each family's loaded products plus its new-product entries; two products and
    // one entry allow products 0 to 2.
    std::array<int, MAX_FAMILYS> possible{};
    for (int f = 0; f < family_count_; ++f)
        possible[static_cast<size_t>(f)] = families[static_cast<size_t>(f)].product_count;
    for (int n = 0; n < new_product_count; ++n)
        ++possible[new_products[static_cast<size_t>(n)].family];
    for (size_t c = 0; c < customers.size(); ++c) {
        // record walks the same layout load_customers read. The ++ before the lines skips each
        // contract's own record, so record names each line's record as i advances.
        int16_t record = 3;
        for (size_t k = 0; k < customers[c].contracts.size(); ++k) {
            const CustomerContract& ct = customers[c].contracts[k];
            ++record;
            for (int i = 0; i < ct.item_count; ++i, ++record) {
                const ContractItem& it = ct.items[static_cast<size_t>(i)];
                const int most = possible[it.family];
                if (it.product < most)
                    continue;
                const RecordScope line("customer " + customers[c].name + " contract " + std::to_string(k + 1) +
                                       " line " + std::to_string(i + 1));
                // Only a failing line returns to its record, so the refusal comes from reading its
                // product item again within the narrowed range.
                d.find_section("MARKET_CUSTOMERS");
                d.get_record(static_cast<int16_t>(c + 2), record);
                const char letter = families[it.family].letter;
                bounded(d, item::line_product.within(0, most - 1),
                        " (family " + std::string(1, letter) + " has " + std::to_string(most) +
                            (most == 1 ? " product" : " products") +
                            ", counting those its new products add, from 0)");
                d.load_error(2);
            }
        }
    }
}

void CMarketingWnd::load_sales(MarketData& d)
{
    // There is one topic per product loaded in MARKET, numbered from 1 across the families in
    // order; new products have none here.
    d.find_section("MARKET_SALES");
    int16_t topic = 1;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < families[static_cast<size_t>(f)].product_count; ++p, ++topic) {
            MarketProduct& pr = product(f, p);
            const RecordScope scope("product " + std::string{families[static_cast<size_t>(f)].letter,
                                                             static_cast<char>(pr.letter)});
            // Record 1 is the promotion cost. Records 2 to 6 are the five promotion levels, each
            // with three percents at items 1 to 3 and a fourth at item 4.
            d.get_record(topic, 1);
            pr.promotion_cost = static_cast<int16_t>(bounded(d, item::promotion_cost));
            for (int16_t level = 0; level < 5; ++level) {
                const RecordScope level_scope("promotion level " + std::to_string(level + 1));
                d.get_record(topic, static_cast<int16_t>(level + 2));
                for (int16_t i = 0; i < 3; ++i)
                    pr.promotion_pct[static_cast<size_t>(level)][static_cast<size_t>(i)] =
                        static_cast<int16_t>(series_whole(d, item::promotion_pct, i));
                pr.promotion_pct[static_cast<size_t>(level)][3] = static_cast<int16_t>(bounded(d, item::promotion_last));
            }
        }
}

void CMarketingWnd::load_new_products(MarketData& d)
{
    // Every entry slot is reset, then entry n is read from topic 2, record n + 2.
    const int32_t count = section_count(d, "MARKET_NEW_PRODUCTS", item::new_product_count, "MAX_NEW_PRODUCTS");
    new_product_count = static_cast<uint16_t>(count);
    std::array<int, MAX_FAMILYS> added{};
    for (int n = 0; n < MAX_NEW_PRODUCTS; ++n)
        new_products[static_cast<size_t>(n)] = NewProductEntry{};
    for (int n = 0; n < count; ++n) {
        NewProductEntry& e = new_products[static_cast<size_t>(n)];
        RecordScope scope("new product " + std::to_string(n + 1));
        const int16_t items = d.get_record(2, static_cast<int16_t>(n + 2));
        const std::string letter = text_item(d, item::new_family);
        // The family is found by its letter; an unknown letter is refused, with a list of the
        // letters MARKET has.
        int f = -1;
        for (int i = 0; i < family_count_ && f < 0 && !letter.empty(); ++i)
            if (families[static_cast<size_t>(i)].letter == letter[0])
                f = i;
        if (f < 0) {
            std::string letters;
            for (int i = 0; i < family_count_; ++i)
                letters += std::string(letters.empty() ? "" : ", ") + families[static_cast<size_t>(i)].letter;
            d.refuse(("invalid family name in NEW_PRODUCTS: " +
                      item_refusal(item::new_family.words, letter,
                                   letters.empty() ? "a family of MARKET, which lists none"
                                                   : "the letter of a family of MARKET: " + letters))
                         .c_str());
        }
        const Family& fam = families[static_cast<size_t>(f)];
        MarketProduct& pr = e.product;
        clear_product(pr);
        e.name = read_product_name(d, pr, item::new_name);
        const std::string code = std::string{fam.letter, static_cast<char>(pr.letter)};
        // One code is one product, whether there from the start or added.
        for (int p = 0; p < fam.product_count; ++p)
            if (fam.products[static_cast<size_t>(p)].letter == pr.letter)
                d.load_error_because(2, "Marketing: new product " + code + " is listed twice: MARKET has product " +
                                            code + " from the start; each product is listed once");
        for (int k = 0; k < n; ++k)
            if (new_products[static_cast<size_t>(k)].family == f && new_products[static_cast<size_t>(k)].product.letter == pr.letter)
                d.load_error_because(2, "Marketing: new product " + code + " is listed twice (new products " +
                                            std::to_string(k + 1) + " and " + std::to_string(n + 1) +
                                            " of MARKET_NEW_PRODUCTS); each product is listed once");
        scope.rename("new product " + code);
        // The family's own products and those its entries will add share its four slots.
        if (fam.product_count + added[static_cast<size_t>(f)] + 1 > MAX_PRODUCTS)
            d.index_overflow(("MAX_PRODUCTS: Marketing: new product " + code + " would be family " +
                              std::string(1, fam.letter) + "'s product " +
                              std::to_string(fam.product_count + added[static_cast<size_t>(f)] + 1) +
                              "; a family has at most " + std::to_string(MAX_PRODUCTS))
                                 .c_str());
        // A family's entries take the slots after its loaded products, in order, counted by added.
        // In a family of two products, the first entry gets slot 2 and the second slot 3.
        const int slot = fam.product_count + added[static_cast<size_t>(f)]++;
        e.family = static_cast<uint16_t>(f);
        e.date = read_date(d, item::new_date);
        e.introduced = 0;
        e.index = NOT_INTRODUCED;
        // A family that starts empty takes box positions from items 15 and 16, or 0 when the
        // record has fewer than 16 items. Otherwise each entry sits 150 to the right per slot past
        // the last loaded product: with that product at x 100, slots 2 and 3 get 250 and 400.
        if (fam.product_count == 0) {
            pr.box_x = items == 16 ? static_cast<uint16_t>(bounded(d, item::new_box_x)) : 0;
            pr.box_y = items == 16 ? static_cast<uint16_t>(bounded(d, item::new_box_y)) : 0;
        } else {
            const MarketProduct& last = fam.products[static_cast<size_t>(fam.product_count - 1)];
            pr.box_x = static_cast<uint16_t>(last.box_x + 150 * (slot - fam.product_count + 1));
            pr.box_y = last.box_y;
        }
        // The id of the slot it will take, so two entries of a family differ.
        pr.id = static_cast<uint16_t>(f * 1000 + slot * 100);
        pr.base_qlt = pr.qlt = static_cast<uint16_t>(bounded(d, item::new_qlt));
        read_product_levels(d, pr, item::new_levels);
        pr.safety_stock = static_cast<uint16_t>(bounded(d, item::safety_stock));
        read_product_demand(d, pr, item::new_demand.n,
                            std::string("new product ") + code + " (entry " + std::to_string(n + 1) +
                                " of MARKET_NEW_PRODUCTS)");
        pr.shelf_life = static_cast<uint16_t>(bounded(d, item::new_shelf_life));
        e.cost = bounded(d, item::introduction_cost);
        e.yearly = bounded(d, item::yearly_figure);
        // The yearly figure's twelfth seeds the estimates: 1,200 a year gives 100.
        pr.prev_demand_estimate = pr.demand_estimate = pr.prev_expected_demand = static_cast<uint16_t>(e.yearly / 12);
        pr.estimate_series[11] = pr.prev_demand_estimate;
        // Last month's money is copied from the family's last loaded product; in an empty family
        // the cleared values stay.
        if (fam.product_count > 0) {
            const MarketProduct& last = fam.products[static_cast<size_t>(fam.product_count - 1)];
            pr.revenue_last_month = last.revenue_last_month;
            pr.order_sales_last = last.order_sales_last;
            pr.contract_sales_last = last.contract_sales_last;
        }
    }
}

void CMarketingWnd::load_advertising(MarketData& d)
{
    campaigns.clear();
    // The section is optional; without it the list of campaigns stays empty.
    if (!d.has_section("MARKET_ADVERTISING"))
        return;
    const int32_t count = section_count(d, "MARKET_ADVERTISING", item::campaign_count, "MAX_CAMPAIGNS");
    campaigns.assign(static_cast<size_t>(count), AdvertisingCampaign{});
    for (int c = 0; c < count; ++c) {
        AdvertisingCampaign& a = campaigns[static_cast<size_t>(c)];
        const int16_t topic = static_cast<int16_t>(c + 2);
        RecordScope scope("campaign " + std::to_string(c + 1));
        d.get_record(topic, 1);
        a.name = text_item(d, item::campaign_name).substr(0, 40);
        // A name other than "General" must be a loaded product's code or, with exactly two
        // characters, the family and product letters of a new-product entry.
        if (a.name != "General") {
            uint16_t f = NO_INDEX, p = NO_INDEX;
            find_product_by_code(a.name.c_str(), f, p);
            bool entry = false;
            for (int n = 0; n < new_product_count && !entry; ++n) {
                const NewProductEntry& e = new_products[static_cast<size_t>(n)];
                entry = a.name.size() == 2 && families[e.family].letter == a.name[0] && e.product.letter == a.name[1];
            }
            if (f == NO_INDEX && !entry)
                d.load_error_because(2, item_refusal(item::campaign_name.words, a.name,
                                                     "\"General\" or the code of a product the market has or adds"));
        }
        scope.rename("campaign " + a.name);
        a.value = real_item(d, item::campaign_value);
        a.monthly_cost = bounded(d, item::campaign_cost);
        const int32_t levels = count_item(d, item::campaign_levels, "MAX_CAMPAIGN_LEVELS");
        a.level_count = levels;
        // Record 2 lists the levels, one item each from item 1, as many as the count.
        d.get_record(topic, 2);
        for (int16_t i = 0; i < levels; ++i)
            a.levels[static_cast<size_t>(i)] = series_whole(d, item::campaign_level, i);
        // Loaded campaigns start inactive, with no level chosen (-1) and nothing accumulated.
        a.active = 0;
        a.months_left = 0;
        a.level_index = -1;
        a.accumulated = 0;
    }
}

void CMarketingWnd::load_events(MarketData& d)
{
    const int32_t count = section_count(d, "MARKET_EVENTS", item::event_count, "MAX_MARKET_EVENTS");
    events.assign(static_cast<size_t>(count), MarketEvent{});
    for (int e = 0; e < count; ++e) {
        MarketEvent& ev = events[static_cast<size_t>(e)];
        const RecordScope scope("market event " + std::to_string(e + 1));
        // All events sit in topic 1, with event e at record e + 2.
        d.get_record(1, static_cast<int16_t>(e + 2));
        ev.family = static_cast<uint16_t>(
            bounded(d, item::event_family.within(0, family_count_ - 1),
                    " (the place of one of MARKET's " + std::to_string(family_count_) + " families, from 0)"));
        ev.product = static_cast<uint16_t>(bounded(d, item::event_product));
        int32_t year = bounded(d, item::event_year);
        // A year below CALENDAR_FIRST_YEAR is raised by 100, once; apply_monthly_growth matches
        // the result against today's year and month.
        if (year < CALENDAR_FIRST_YEAR)
            year += 100;
        ev.year = static_cast<uint16_t>(year);
        ev.month = static_cast<uint16_t>(bounded(d, item::event_month));
        ev.factor = real_item(d, item::event_factor);
    }
}

void CMarketingWnd::load_fix_demands(MarketData& d)
{
    // Both arrays are cleared first, so a scenario without the section leaves them zero.
    fixed_demand = {};
    fixed_carry = {};
    if (!d.has_section("MARKET_FIX_DEMANDS"))
        return;
    d.find_section("MARKET_FIX_DEMANDS");
    // All fixed demands are items of the single record (1, 1): the n-th product loaded in MARKET,
    // counting across families, is item n.
    d.get_record(1, 1);
    int16_t n = 1;
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < families[static_cast<size_t>(f)].product_count; ++p, ++n) {
            const RecordScope scope("product " + std::string{families[static_cast<size_t>(f)].letter,
                                                             static_cast<char>(product(f, p).letter)});
            fixed_demand[static_cast<size_t>(f)][static_cast<size_t>(p)] =
                static_cast<float>(bounded(d, item::fixed_demand.at(n)));
        }
}

void CMarketingWnd::load_jobshop_section(MarketData& d)
{
    // Record (1, 1) holds item 1 and the fixed factor at item 2. The windows start at 0 with any
    // factor and any units allowed, so accepts_order takes every order. The acceptance step is on
    // only when there is a fixed factor.
    d.find_section("JOBSHOP");
    d.get_record(1, 1);
    const RecordScope scope("job shop");
    js_value1 = static_cast<uint16_t>(bounded(d, item::jobshop_value1));
    js_fixed_factor = static_cast<uint16_t>(bounded(d, item::jobshop_factor));
    js_factor_low = js_factor_high = js_units_low = js_units_high = 0;
    js_reject = 0;
    js_any_factor = 1;
    js_any_units = 1;
    js_spare = 1;
    js_accept_on = js_fixed_factor != 0 ? 1 : 0;
}
