// The market's scenario sections as a session loads them: the sample's
// values land in the records, and every damaged section refuses the whole
// scenario with its box while the program stays where it was.
#include "session/sample_session.h"
#include <gtest/gtest.h>

using namespace sample_session;

namespace {

DriverOptions options() { return program_options(1); }

const CMarketingWnd& market_of(SessionDriver& d) { return marketing_of(d).engine(); }

// The sample with one piece of text replaced (it must be there).
std::string variant(const std::string& from, const std::string& to) { return replaced(sample_text(), from, to); }

const std::string alpha_head = "^1-Alpha^20^60^0^3^60^";

} // namespace

TEST(MarketLoader, TheSampleLandsInTheRecords)
{
    SessionDriver d;
    ASSERT_TRUE(d.start(data_dir + "/SAMPLE.VNB", options()));
    const CMarketingWnd& m = market_of(d);
    ASSERT_EQ(m.family_count(), 1);
    EXPECT_EQ(m.family_letter(0), 'A');
    const MarketProduct& a1 = m.product(0, 0);
    EXPECT_EQ(a1.id, 0);
    EXPECT_EQ(m.product(0, 1).id, 100);
    EXPECT_EQ(a1.qlt, 3);
    EXPECT_EQ(a1.price, 80);
    EXPECT_EQ(a1.order_size, 2);
    EXPECT_EQ(a1.shelf_life, 30);
    EXPECT_EQ(a1.safety_stock, 60);
    EXPECT_EQ(a1.revenue_last_month, 34000u);
    EXPECT_EQ(a1.sold_orders_last_month, 30000 / 80);
    EXPECT_EQ(m.product_names[0][0], "Alpha");
    EXPECT_EQ(m.link_mode(), LINK_MAKE_TO_STOCK);
    EXPECT_EQ(m.plan_days_before, 5);
    EXPECT_FLOAT_EQ(m.smoothing, 0.3f);
    EXPECT_EQ(m.demand_tables.size(), 3u);
    ASSERT_EQ(m.customers.size(), 2u);
    // Weekly: the record's period 1 is stored as 0; 9 items carry always-renew.
    const CustomerContract& weekly = m.customers[0].contracts[0];
    EXPECT_EQ(weekly.period, 0);
    EXPECT_EQ(weekly.delivery_day, 6);
    EXPECT_NE(weekly.always_renew, 0);
    EXPECT_EQ(weekly.supply.size(), 13u);   // the Fridays from 6 January to 31 March 1995
    for (const SimDateTime& s : weekly.supply)
        EXPECT_EQ(weekday_of(s), 6);
    // One time: one working day, one supply date, no always-renew (5 items).
    const CustomerContract& once = m.customers[0].contracts[1];
    EXPECT_EQ(once.type, CONTRACT_ONE_TIME);
    EXPECT_EQ(once.supply.size(), 1u);
    EXPECT_EQ(once.always_renew, 0);
    // Blanket: the middle of its range, monthly on its start day.
    const CustomerContract& blanket = m.customers[0].contracts[2];
    EXPECT_EQ(blanket.items[0].quantity, 10);
    EXPECT_EQ(blanket.blanket_days, 30);
    EXPECT_EQ(blanket.items[0].unit_price, 80 * 90 / 100);
    ASSERT_EQ(m.new_product_count, 1);
    EXPECT_EQ(m.new_products[0].index, NOT_INTRODUCED);
    EXPECT_EQ(m.new_products[0].product.id, 200);   // the slot it will take
    EXPECT_EQ(m.new_products[0].date.year, 95);
    ASSERT_EQ(m.events.size(), 1u);
    EXPECT_EQ(m.events[0].year, 95);
    EXPECT_EQ(m.campaigns.size(), 3u);
    EXPECT_FLOAT_EQ(m.fixed_demand[0][0], 130.0f);
}

struct Damage {
    const char* name;
    std::string from, to;
    const char* box;   // a piece of the refusing box's text
};

TEST(MarketLoader, EveryDamagedSectionIsRefusedWholeWithItsBox)
{
    const std::vector<Damage> cases = {
        {"five families", "[MARKET]\n^1^0.3^10^@", "[MARKET]\n^5^0.3^10^@", "MAX_FAMILYS"},
        {"negative waiting", "[MARKET]\n^1^0.3^10^@", "[MARKET]\n^1^0.3^-1^@", "Data Loading Error"},
        {"link code 4", "^1^0^5^@\n$", "^4^0^5^@\n$", "Data Loading Error"},
        {"five products", "^A^1^2^@", "^A^1^5^@", "MAX_PRODUCTS"},
        {"zero growth", "^100^110^100^", "^0^110^100^", "Data Loading Error"},
        {"price past 32000", alpha_head + "120^60^20^25^80^", alpha_head + "120^60^20^25^32001^", "Data Loading Error"},
        {"six demand tables", "[MARKET_DEMANDS]\n^3^@", "[MARKET_DEMANDS]\n^6^@", "MAX_DEMAND_TABLES"},
        {"25 points", "^DDP^4^@", "^DDP^25^@", "MAX_DEMAND_TABLE_ENTRIES"},
        {"no PRICE table", "^PRICE^3^@", "^PRICF^3^@", "Demand table PRICE not found - the file is not opened; the program goes on as it was."},
        {"no QLT table", "^QLT^3^@", "^QLX^3^@", "Demand table QLT not found - the file is not opened; the program goes on as it was."},
        {"no DDP table", "^DDP^4^@", "^DDQ^4^@", "Demand table DDP not found - the file is not opened; the program goes on as it was."},
        {"six customers", "[MARKET_CUSTOMERS]\n^2^@", "[MARKET_CUSTOMERS]\n^6^@", "MAX_CUSTOMERS"},
        {"31 contracts", "^C1^3^0.8^5^@", "^C1^31^0.8^5^@", "MAX_CONTRACTS_PER_CUSTOMER"},
        {"contract type 3", "^0^1^020195^060195^310395^1^6^1^1^@", "^3^1^020195^060195^310395^1^6^1^1^@",
         "Data Loading Error"},
        {"period 3", "^0^1^020195^060195^310395^1^6^1^1^@", "^0^1^020195^060195^310395^3^6^1^1^@",
         "Data Loading Error"},
        {"weekday 8", "^0^1^020195^060195^310395^1^6^1^1^@", "^0^1^020195^060195^310395^1^8^1^1^@",
         "Data Loading Error"},
        {"six items", "^0^1^020195^060195^310395^1^6^1^1^@", "^0^1^020195^060195^310395^1^6^6^1^@",
         "MAX_CONTRACT_ITEMS_PER_CONTRACT"},
        {"bad date", "^0^1^020195^060195^310395^", "^0^1^020195^320195^310395^", "Data Loading Error"},
        {"end before start", "^0^1^020195^060195^310395^", "^0^1^020195^060195^010195^", "Data Loading Error"},
        {"item family 1", "^0^0^10^5^@", "^1^0^10^5^@", "Data Loading Error"},
        {"item product 4", "^0^0^10^5^@", "^0^4^10^5^@", "Data Loading Error"},
        // Family A holds Alpha and Beta and Gamma comes as a new product: a product 3 never exists.
        // The box names the line's product item (customer C1's first contract line).
        {"item product 3, never a product", "^0^0^10^5^@", "^0^3^10^5^@",
         "Section name : MARKET_CUSTOMERS\n Topic num : 2\n Record num : 4\n Item num : 2"},
        {"C2's line of product 3, never a product", "^0^1^030495^020595^301295^2^2^1^@\n^0^2^",
         "^0^1^030495^020595^301295^2^2^1^@\n^0^3^",
         "Section name : MARKET_CUSTOMERS\n Topic num : 3\n Record num : 4\n Item num : 2"},
        // A fixed demand past what a day's open orders can hold in the saved state.
        {"fixed demand 506,221", "[MARKET_FIX_DEMANDS]\n^130^0^@", "[MARKET_FIX_DEMANDS]\n^130^506221^@",
         "Section name : MARKET_FIX_DEMANDS\n Topic num : 1\n Record num : 1\n Item num : 2"},
        {"fixed demand 1,999,999,999", "[MARKET_FIX_DEMANDS]\n^130^0^@", "[MARKET_FIX_DEMANDS]\n^1999999999^0^@",
         "Section name : MARKET_FIX_DEMANDS\n Topic num : 1\n Record num : 1\n Item num : 1"},
        {"blanket min above max", "^0^0^5^15^10^@", "^0^0^16^15^10^@", "Data Loading Error"},
        // The overflow names the contract a teacher mends: its customer, its place and its dates.
        {"69 supply dates", "^0^1^020195^060195^310395^1^6^1^1^@", "^0^1^020195^060195^300696^1^6^1^1^@",
         "Index Overflow MAX_SUPPLY_LIST: Marketing: customer C1, contract 1 (record 3 of topic 2 in MARKET_CUSTOMERS) delivers "
         "on 69 days from 06/01/95 to 30/06/96; a contract delivers on at most 68 days. Shorten the contract or make "
         "its deliveries less often - the file is not opened; the program goes on as it was."},
        // An export line names itself and its product: one introduced later, one never there, one doubled.
        {"export line of a product introduced later", "[MARKET_EXPORT]\n^1^20^@\n^0^0^@",
         "[MARKET_EXPORT]\n^1^20^@\n^0^2^@",
         "Inconsistent export product code: export line 1 \"Nordic\" (record 2 of MARKET_EXPORT) is for A3 (Gamma), "
         "which is only introduced on 03/04/95. An export line must be for a product the market has from the start."},
        {"export line of a product never there", "[MARKET_EXPORT]\n^1^20^@\n^0^0^@",
         "[MARKET_EXPORT]\n^1^20^@\n^0^3^@",
         "Inconsistent export product code: export line 1 \"Nordic\" (record 2 of MARKET_EXPORT) is for product 3 of "
         "family A, which the scenario never has."},
        {"promotion 0 %", "[MARKET_SALES]\n^500^@\n^110^", "[MARKET_SALES]\n^500^@\n^0^", "Data Loading Error"},
        {"five new products", "[MARKET_NEW_PRODUCTS]\n^1^@", "[MARKET_NEW_PRODUCTS]\n^5^@", "MAX_NEW_PRODUCTS"},
        {"unknown family", "^A^3-Gamma^", "^Z^3-Gamma^", "invalid family name in NEW_PRODUCTS"},
        {"21 campaigns", "[MARKET_ADVERTISING]\n^3^@", "[MARKET_ADVERTISING]\n^21^@", "MAX_CAMPAIGNS"},
        {"unknown campaign", "^A1^30^500^2^@", "^B7^30^500^2^@", "Data Loading Error"},
        {"13 levels", "^General^20^1000^3^@", "^General^20^1000^13^@", "MAX_CAMPAIGN_LEVELS"},
        {"21 events", "[MARKET_EVENTS]\n^1^@", "[MARKET_EVENTS]\n^21^@", "MAX_MARKET_EVENTS"},
        {"event month 13", "^0^0^95^6^1.2^@", "^0^0^95^13^1.2^@", "Data Loading Error"},
        {"21 table entries", "^OPEN_ORDER_UNITS^5^@", "^OPEN_ORDER_UNITS^21^@", "Data Loading Error"},
        // Past 32 bits the item reader holds INT32_MAX: a cost of 2^31 or of twenty digits is not
        // taken for the largest cost there is, but refused at its item.
        {"introduction cost of 2^31", "^150^520^1^0^20000^", "^150^520^1^0^2147483648^", "Item num : 13"},
        {"introduction cost of twenty digits", "^150^520^1^0^20000^", "^150^520^1^0^12345678901234567890^",
         "Item num : 13"},
        // An order size the order-size table (its largest value 15 tenths) would draw past an
        // order's 32,766 units, the carry's room kept: A1's, new product A3's, the export line's.
        {"order size drawn past an order", "^80^2600^2^400^", "^80^2600^21845^400^",
         "Order size too large: product A1 of MARKET has the order size 21845, which the largest value of the "
         "random table OPEN_ORDER_UNITS makes an order of 32767 units; an order holds at most 32766. Lower the "
         "order size or the table's values"},
        {"new product's order size drawn past an order", "^150^520^1^0^20000^", "^150^520^30000^0^20000^",
         "Order size too large: new product A3 (entry 1 of MARKET_NEW_PRODUCTS) has the order size 30000, which "
         "the largest value of the random table OPEN_ORDER_UNITS makes an order of 45000 units"},
        {"export order size drawn past an order", "^Nordic^5^3^95^60^30^10^520^2^", "^Nordic^5^3^95^60^30^10^520^21844.1^",
         "Order size too large: export line 1 \"Nordic\" (record 2 of MARKET_EXPORT) has the order size 21844.1, "
         "which the largest value of the random table OPEN_ORDER_UNITS makes an order of 32766 units"},
        {"no MARKET_EVENTS", "[MARKET_EVENTS]", "[MARKET_EVENTZ]", "Data Loading Error"},
        // Last month's units (A1's units, and its sales at the price of 80) outside the month's
        // 32-bit counts of units sold.
        {"last month's units below 0", "^425^0^0^0^0^0^0^@", "^-1^0^0^0^0^0^0^@",
         "Last month's units out of range: product A1 of MARKET sold -1 units last month; a month's units are "
         "from 0 to 4294967295. Change last month's figures."},
        {"last month's units past 32 bits", "^425^0^0^0^0^0^0^@", "^4294967296^0^0^0^0^0^0^@",
         "Last month's units out of range: product A1 of MARKET sold 4294967296 units last month"},
        {"last month's sales on orders past 32 bits of units", "^30000^4000^", "^400000000000^4000^",
         "Last month's units out of range: product A1 of MARKET sold on orders 4999999"},
    };
    SessionDriver d;
    ASSERT_TRUE(d.start(data_dir + "/SAMPLE.VNB", options()));
    d.runTicks(480);
    const int32_t ticks = d.tickCount();
    TempDir dir;
    for (const Damage& c : cases) {
        const std::string path = dir / "damaged.vnb";
        std::ofstream(path, std::ios::binary) << variant(c.from, c.to);
        const size_t seen = d.prompts().size();
        EXPECT_FALSE(d.sessions().StartSession(path, StartOptions{})) << c.name;
        const std::vector<std::string> boxes = d.prompts();
        bool named = false;
        for (size_t i = seen; i < boxes.size(); ++i)
            named = named || boxes[i].find(c.box) != std::string::npos;
        EXPECT_TRUE(named) << c.name << ": " << (boxes.size() > seen ? boxes.back() : "no box");
        // The running session is the one that was open.
        EXPECT_EQ(d.tickCount(), ticks) << c.name;
        EXPECT_EQ(market_of(d).product_count(0), 2) << c.name;
    }
}

// Records whose items say more or less than the sample's: each lands as its
// items say, and the session starts.
TEST(MarketLoader, RecordVariantsLandAsTheirItemsSay)
{
    const std::string weekly = "^0^1^020195^060195^310395^1^6^1^1^@";
    const std::string link = "[MARKET]\n^1^0.3^10^@\n^1^0^5^@";
    const std::string gamma = "^A^3-Gamma^030495^4^80^40^10^10^150^520^1^0^20000^520^@\n";
    // A second family without products of its own and a product to come for it.
    const auto family_b = [&](const std::string& entry_tail) {
        std::string s = replaced(sample_text(), "[MARKET]\n^1^0.3^10^@", "[MARKET]\n^2^0.3^10^@");
        s = replaced(s, "$\n[MARKET_DEMANDS]",
                     "$\n^100^100^100^100^100^100^100^100^100^100^100^100^@\n^100^100^100^100^100^@\n^B^2^0^@\n"
                     "$\n[MARKET_DEMANDS]");
        s = replaced(s, "[MARKET_NEW_PRODUCTS]\n^1^@", "[MARKET_NEW_PRODUCTS]\n^2^@");
        return replaced(s, gamma, gamma + "^B^1-Delta^030495^4^80^40^10^10^150^520^1^0^20000^520" + entry_tail + "\n");
    };
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const CMarketingWnd&)> check;
    };
    const Case cases[] = {
        {"blanket of 8 items: no always-renew", sample_text(),
         [](const CMarketingWnd& m) {
             EXPECT_EQ(m.customers[0].contracts[2].always_renew, 0);
             // The monthly contract's period 2 is stored as 1.
             EXPECT_EQ(m.customers[1].contracts[0].period, 1);
         }},
        {"make to order, planning by lead time, 3 items: the supply option is item 3",
         variant(link, "[MARKET]\n^1^0.3^10^@\n^2^1^1^@"),
         [](const CMarketingWnd& m) {
             EXPECT_EQ(m.link_mode(), LINK_MAKE_TO_ORDER);
             EXPECT_EQ(m.plan_by_qlt, 1);
             EXPECT_EQ(m.plan_days_before, 0);
             EXPECT_EQ(m.mto_supply_option, 1);
         }},
        {"make to order, planning by days, 4 items: the supply option is item 4",
         variant(link, "[MARKET]\n^1^0.3^10^@\n^2^0^5^1^@"),
         [](const CMarketingWnd& m) {
             EXPECT_EQ(m.plan_days_before, 5);
             EXPECT_EQ(m.mto_supply_option, 1);
         }},
        {"make to order, planning by days, 3 items: no supply option",
         variant(link, "[MARKET]\n^1^0.3^10^@\n^2^0^5^@"),
         [](const CMarketingWnd& m) { EXPECT_EQ(m.mto_supply_option, 0); }},
        {"make to order, planning by lead time, 4 items: no supply option",
         variant(link, "[MARKET]\n^1^0.3^10^@\n^2^1^1^1^@"),
         [](const CMarketingWnd& m) { EXPECT_EQ(m.mto_supply_option, 0); }},
        {"a monthly contract's delivery day 0, which its dates never read",
         variant("^0^1^030495^020595^301295^2^2^1^@", "^0^1^030495^020595^301295^2^0^1^@"),
         [](const CMarketingWnd& m) {
             const CustomerContract& monthly = m.customers[1].contracts[0];
             EXPECT_EQ(monthly.delivery_day, 0);
             // The start date's day of each month, 2 May to 2 December 1995, on working days.
             ASSERT_EQ(monthly.supply.size(), 8u);
             EXPECT_EQ(monthly.supply[0].day, 2);
             EXPECT_EQ(monthly.supply[0].month, 5);
         }},
        {"a monthly contract's delivery day 65535", variant("^0^1^030495^020595^301295^2^2^1^@", "^0^1^030495^020595^301295^2^65535^1^@"),
         [](const CMarketingWnd& m) { EXPECT_EQ(m.customers[1].contracts[0].supply.size(), 8u); }},
        {"a line of the product to come: accepted", variant("^0^0^10^5^@", "^0^2^10^5^@"),
         [](const CMarketingWnd& m) { EXPECT_EQ(m.customers[0].contracts[0].items[0].product, 2); }},
        {"fixed demand at its bound 506,220", variant("[MARKET_FIX_DEMANDS]\n^130^0^@", "[MARKET_FIX_DEMANDS]\n^130^506220^@"),
         [](const CMarketingWnd& m) { EXPECT_FLOAT_EQ(m.fixed_demand[0][1], 506220.0f); }},
        // Last month's units at the most a float below 2^32 holds, 4,294,967,040, and sales on
        // orders of $320,000,000,000 at the price of 80: 4,000,000,000 units, whole in 32 bits.
        {"last month's units past 16 bits",
         replaced(variant("^425^0^0^0^0^0^0^@", "^4294967040^0^0^0^0^0^0^@"), "^30000^4000^", "^320000000000^4000^"),
         [](const CMarketingWnd& m) {
             EXPECT_EQ(m.product(0, 0).sold_last_month, 4294967040u);
             EXPECT_EQ(m.product(0, 0).sold_orders_last_month, 4000000000u);
             EXPECT_EQ(m.product(0, 0).sold_contracts_last_month, 50u);
         }},
        {"an event of year 5 is 2005", variant("^0^0^95^6^1.2^@", "^0^0^5^6^1.2^@"),
         [](const CMarketingWnd& m) { EXPECT_EQ(m.events[0].year, 105); }},
        {"a weekly contract through 1995: its 52 Fridays", variant(weekly, "^0^1^020195^060195^291295^1^6^1^1^@"),
         [](const CMarketingWnd& m) { EXPECT_EQ(m.customers[0].contracts[0].supply.size(), 52u); }},
        {"a family's first product to come, 16 items: its box where they say", family_b("^33^44^@"),
         [](const CMarketingWnd& m) {
             ASSERT_EQ(m.family_count(), 2);
             EXPECT_EQ(m.product_count(1), 0);
             ASSERT_EQ(m.new_product_count, 2);
             EXPECT_EQ(m.new_products[1].family, 1);
             EXPECT_EQ(m.new_products[1].product.box_x, 33);
             EXPECT_EQ(m.new_products[1].product.box_y, 44);
             EXPECT_EQ(m.new_products[1].product.id, 1000);
         }},
        {"a family's first product to come, 15 items: its box at 0, 0", family_b("^33^@"),
         [](const CMarketingWnd& m) {
             ASSERT_EQ(m.new_product_count, 2);
             EXPECT_EQ(m.new_products[1].product.box_x, 0);
             EXPECT_EQ(m.new_products[1].product.box_y, 0);
         }},
        {"no random tables in the scenario: the tables file's",
         [] {
             std::string s = sample_text();
             const size_t from = s.find("[MARKET_RAND_TABLES]"), to = s.find("[MARKET]");
             return s.erase(from, to - from);
         }(),
         [](const CMarketingWnd& m) { EXPECT_GT(m.product(0, 0).ordered_today, 0) << "orders drawn with its sizes"; }},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "variant.vnb";
        std::ofstream(path, std::ios::binary) << c.text;
        SessionDriver d;
        ASSERT_TRUE(d.start(path, options())) << (d.prompts().empty() ? "" : d.prompts().back());
        c.check(market_of(d));
    }
}
