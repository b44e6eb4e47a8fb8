// Leads past sixteen bits of calendar days: a product's quoted lead time and a supplier's
// quoted and drawn leads of up to 32,767 working days put their dates that many working days
// on (about 126 years), not back to the day the order is placed; and a supplier's lead base
// that the largest value of its table would draw past that is refused at load, naming it.
#include "app/view.h"
#include "marketing/marketing_dept.h"
#include "marketing/marketing_wnd.h"
#include "purchasing/purchasing_dept.h"
#include "purchasing/purchasing_wnd.h"
#include "support/bundled_data.h"
#include "support/driver.h"
#include "support/scenario.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

const std::string data_dir = bundled_data_copy();

DriverOptions options()
{
    DriverOptions o;
    o.seed = 7;
    o.workdir = data_dir;
    o.config.timer_enabled = false;
    o.script = [](plat::ScriptedHost& h) { h.Answer(1, ""); };
    o.continue_on_stop = true;
    o.factory = department_assembly();
    return o;
}

// The sample with pieces of its text replaced (each must be there).
std::string sample_with(const std::vector<std::pair<std::string, std::string>>& changes)
{
    std::ifstream in(data_dir + "/SAMPLE.VNB", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    for (const auto& [from, to] : changes) {
        const size_t at = text.find(from);
        if (at == std::string::npos)
            throw std::logic_error("the sample has no " + from);
        text.replace(at, from.size(), to);
    }
    return text;
}

// Alpha Metals: its name, quoted lead (item 2), lead base (item 3) and the rest of its record.
std::string alpha_metals(const std::string& quoted, const std::string& base)
{
    return "^Alpha Metals^" + quoted + "^" + base + "^50^2^1^0^@";
}
const std::string sample_alpha = alpha_metals("10", "10");
const std::string shipped_plt = "^SUPPLIER_PLT^5^@\n^3277^9830^22938^29491^32767^@\n^8^9^10^12^15^@\n";

std::string shown(const SimDateTime& t)
{
    char s[40];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d", 1900 + t.year, t.month, t.day, t.hour, t.minute);
    return s;
}

CPurchasingWnd& purchasing_of(SessionDriver& d) { return dynamic_cast<PurchasingDepartment&>(*d.view().purchasing).engine(); }
CMarketingWnd& marketing_of(SessionDriver& d) { return dynamic_cast<MarketingDepartment&>(*d.view().marketing).engine(); }

} // namespace

// The sample starts on Monday 2 January 1995 in one shift. Working days from a Monday: every five
// are a week, 7 calendar days. 32,767 = 6,553 weeks and 2 days: 45,873 days on, Wednesday 7 August
// 2120. 32,766 = 6,553 weeks and 1 day: Tuesday 6 August 2120.
TEST(PurchasingLeads, AVendorOrderOfTheLongestLeadArrivesThatManyWorkingDaysOn)
{
    // Every draw of SUPPLIER_PLT is 15 tenths: the base 21,845 draws 15 x 21,845 / 10 = 32,767.5,
    // a lead of 32,767 working days, the longest a lead is; its quoted lead is the same.
    TempDir dir;
    const std::string path = dir / "leads.vnb";
    std::ofstream(path, std::ios::binary) << sample_with(
        {{sample_alpha, alpha_metals("32767", "21845")}, {shipped_plt, "^SUPPLIER_PLT^1^@\n^32767^@\n^15^@\n"}});
    SessionDriver d;
    ASSERT_TRUE(d.start(path, options()));
    ASSERT_EQ(d.view().clock.shift_mode, SHIFT_ONE);
    ASSERT_EQ(shown(d.clock().current), "1995-01-02 08:00");
    CPurchasingWnd& p = purchasing_of(d);
    ASSERT_EQ(p.material(0, 0).default_supplier, 0) << "XA comes from Alpha Metals";
    CVornView* previous = set_active_view(&d.view());
    ASSERT_TRUE(p.place_vendor_order(0, 0, 100));
    set_active_view(previous);
    const VendorOrder placed = p.orders.back();
    EXPECT_EQ(shown(placed.arrival), "2120-08-07 08:00");
    EXPECT_EQ(shown(placed.quoted_due), "2120-08-07 08:00");
    const Supplier& alpha = p.suppliers[0];
    ASSERT_GE(alpha.sample_count, 1);
    EXPECT_EQ(alpha.lead_samples[static_cast<size_t>(alpha.sample_count - 1)], 32767) << "the sample holds the lead whole";

    // A week on the order is still on its way: it did not arrive, its units are still on order.
    d.runTicks(5 * 480);
    bool open = false;
    for (const VendorOrder& o : p.orders)
        open = open || (o.family == 0 && o.material == 0 && o.quantity == 100 &&
                        compare_dates(o.arrival, placed.arrival) == DateOrder::Same);
    EXPECT_TRUE(open) << "the order of 2120 arrived in 1995";
    EXPECT_GE(p.on_order[0][0], 100) << "its 100 units are still on order";
}

// A product's quoted lead time of 32,767 working days: an order placed today is due 32,766 working
// days on (its lead less the day it is placed), Tuesday 6 August 2120, not today.
TEST(PurchasingLeads, AnOpenOrderOfTheLongestQuotedLeadIsDueThatManyWorkingDaysOn)
{
    TempDir dir;
    const std::string path = dir / "qlt.vnb";
    // A1's record: its quoted lead time is item 5 ("^1-Alpha^20^60^0^3^60^": 3 working days).
    std::ofstream(path, std::ios::binary) << sample_with({{"^1-Alpha^20^60^0^3^60^", "^1-Alpha^20^60^0^32767^60^"}});
    SessionDriver d;
    ASSERT_TRUE(d.start(path, options()));
    ASSERT_EQ(d.view().clock.shift_mode, SHIFT_ONE);
    CMarketingWnd& m = marketing_of(d);
    ASSERT_EQ(m.product(0, 0).qlt, 32767);
    int seen = 0;
    for (int i = 0; i < 480 && seen == 0; ++i) {
        d.runTicks(1);
        for (const OpenOrder& o : m.open_orders)
            if (o.family == 0 && o.product == 0 && o.order_date.year == 95 && o.order_date.month == 1 &&
                o.order_date.day == 2) {
                ++seen;
                EXPECT_EQ(shown(o.due).substr(0, 10), "2120-08-06");
                EXPECT_EQ(shown(o.earliest).substr(0, 10), "1995-01-03");
            }
    }
    ASSERT_GT(seen, 0) << "A1 took no order on its first day";
}

// The loader refuses a lead base the table's largest value draws past 32,767 working days, with a
// box naming the supplier, its base, the table and the lead; the program stays where it was. The
// sample's table draws at most 15 tenths: 21,845 is the largest base (32,767 working days).
TEST(PurchasingLeads, ALeadBaseDrawnPastTheLongestLeadIsRefusedAtLoad)
{
    SessionDriver d;
    ASSERT_TRUE(d.start(data_dir + "/SAMPLE.VNB", options()));
    d.runTicks(480);
    const int32_t ticks = d.tickCount();
    TempDir dir;
    {
        const std::string path = dir / "past.vnb";
        std::ofstream(path, std::ios::binary) << sample_with({{sample_alpha, alpha_metals("10", "21846")}});
        const size_t seen = d.prompts().size();
        EXPECT_FALSE(d.sessions().StartSession(path, StartOptions{}));
        const std::vector<std::string> boxes = d.prompts();
        ASSERT_GT(boxes.size(), seen);
        EXPECT_NE(boxes.back().find("Section name : PURCHASING_SUPPLIERS"), std::string::npos) << boxes.back();
        EXPECT_NE(boxes.back().find("Item num : 3"), std::string::npos) << boxes.back();
        EXPECT_NE(boxes.back().find("Lead time too long: the supplier Alpha Metals has the lead base 21846, which the "
                                    "largest value of the random table SUPPLIER_PLT makes a lead of 32769 working "
                                    "days; a lead is at most 32767 working days. Lower the lead base or the table's "
                                    "values."),
                  std::string::npos)
            << boxes.back();
        EXPECT_EQ(d.tickCount(), ticks) << "the running session is the one that was open";
    }
    {
        const std::string path = dir / "edge.vnb";
        std::ofstream(path, std::ios::binary) << sample_with({{sample_alpha, alpha_metals("10", "21845")}});
        EXPECT_TRUE(d.sessions().StartSession(path, StartOptions{})) << "the largest base loads";
        EXPECT_EQ(purchasing_of(d).suppliers[0].lead_base, 21845);
    }
}
