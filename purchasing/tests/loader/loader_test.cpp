// The scenario's Purchasing sections: the sample's values, the limits, and
// every damaged twin refused whole with its box, no session opened and the
// open one kept.
#include "app/view.h"
#include "foundation/randtables.h"
#include "purchasing/purchasing_dept.h"
#include "support/bundled_data.h"
#include "support/driver.h"
#include "support/scenario.h"
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Computed once when the test binary starts, so every test, every session and the factory in
// options() read the same directory.
const std::string data_dir = bundled_data_copy();

std::string sample_sections()
{
    // The whole scenario file is read as bytes into one string; the extra parentheses around the
    // first iterator keep the line from parsing as a function declaration.
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/scenarios/purchasing.sec");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The two sections' texts (after their "[name]" lines).
std::pair<std::string, std::string> split(const std::string& all)
{
    // The materials heading cannot match the suppliers heading, because "]\n" follows PURCHASING
    // directly. For "[PURCHASING]\nM\n[PURCHASING_SUPPLIERS]\nS\n", i is 0 and j is 15, so the
    // first text is substr(13, 2) = "M\n" and the second is "S\n". The materials section must come
    // first.
    const std::string a = "[PURCHASING]\n", b = "[PURCHASING_SUPPLIERS]\n";
    const size_t i = all.find(a), j = all.find(b);
    return {all.substr(i + a.size(), j - i - a.size()), all.substr(j + b.size())};
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced. A missing anchor throws, so a case whose anchor text
    // no longer appears fails loudly instead of quietly loading the unchanged sample.
    const size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error("fixture text not found: " + from);
    return text.replace(at, from.size(), to);
}

DriverOptions options()
{
    DriverOptions o;
    o.workdir = data_dir;
    // With the timer off, the session does not run timed steps on its own, and the values checked
    // are the ones the load left.
    o.config.timer_enabled = false;
    o.script = [](plat::ScriptedHost& h) { h.Answer(1, ""); };   // every box: OK
    // The factory runs for each session the driver starts, so the random tables are read again
    // before each department set is built.
    o.factory = [](CVornView& view) {
        // Marketing, which reads the named random tables, is the base
        // department here: the tables file is read in its place.
        load_random_tables((data_dir + "/bgtables.tbl").c_str());
        Departments d = base_departments(view);
        // Purchasing replaces whatever the base set put in that place; engine() depends on this.
        d.purchasing = std::make_unique<PurchasingDepartment>(view);
        return d;
    };
    return o;
}

// The reference dynamic_cast throws std::bad_cast if the purchasing department is not a
// PurchasingDepartment, which options() makes sure it is.
CPurchasingWnd& engine(SessionDriver& d) { return dynamic_cast<PurchasingDepartment&>(*d.view().purchasing).engine(); }

// Builds a scenario holding just the two Purchasing sections under dir and returns the result of
// ScenarioBuilder::write, which the tests pass to start() as the file to open.
std::string write(TempDir& dir, const std::string& name, const std::string& materials, const std::string& suppliers)
{
    ScenarioBuilder b;
    b.set("PURCHASING", materials).set("PURCHASING_SUPPLIERS", suppliers);
    return b.write(dir.path() / name);
}

TEST(PurchasingLoader, SampleValues)
{
    SessionDriver d;
    // ASSERT rather than EXPECT, so that engine() is never reached without a session.
    ASSERT_TRUE(d.start(data_dir + "/SAMPLE.VNB", options()));
    CPurchasingWnd& p = engine(d);
    // Checked before any indexing, so the material lookups below stay within the loaded families.
    ASSERT_EQ(p.family_count(), 2);
    EXPECT_EQ(p.material_code(0, 0), "XA");
    EXPECT_EQ(p.material_code(0, 1), "XB");
    EXPECT_EQ(p.material_code(1, 0), "YA");
    const RawMaterial& xa = p.material(0, 0);
    // Item 4 is the stock and all three stock histories.
    EXPECT_EQ(xa.stock, 400);
    EXPECT_EQ(xa.opening_stock, 400);
    EXPECT_EQ(xa.stock_year_start, 400);
    EXPECT_EQ(xa.stock_last_year_start, 400);
    EXPECT_EQ(xa.max_level, 800);
    EXPECT_EQ(xa.order_level, 350);
    EXPECT_EQ(xa.red_line_level, 100);
    EXPECT_EQ(xa.price, 6);
    EXPECT_EQ(xa.first_price, 6);
    EXPECT_FLOAT_EQ(xa.average_cost, 6.0f);
    EXPECT_EQ(xa.quoted_lead, 10);
    // Across the checked ids, the family step is 1000 and the place step is 100: XA (0,0) is 0, XB
    // (0,1) is 100, YA (1,0) is 1000.
    EXPECT_EQ(xa.id, 0);
    EXPECT_EQ(p.material(1, 0).id, 1000);
    EXPECT_EQ(p.material(0, 1).id, 100);
    EXPECT_FLOAT_EQ(xa.red_line_shares[0], 0.1f);
    EXPECT_FLOAT_EQ(xa.monthly_issues[11], 110.0f);
    EXPECT_EQ(p.material(1, 0).issued_last_month, 30);   // 30.7 truncated
    EXPECT_EQ(p.material(0, 1).default_supplier, 1);
    EXPECT_EQ(p.material(0, 1).price, 9);                // Beta's price, not Alpha's
    EXPECT_EQ(p.families[0].colour, 9);
    EXPECT_EQ(p.supplier_name(0), "Alpha Metals");
    EXPECT_EQ(p.suppliers[1].number, 2);
    EXPECT_EQ(p.suppliers[1].unused25, 25);
    const SupplierPackage& alpha = p.suppliers[0].packages[0];
    EXPECT_EQ(alpha.id, 1);
    EXPECT_EQ(alpha.frequency, FREQUENCY_WEEKLY);
    EXPECT_EQ(alpha.shipment_day, 2);
    EXPECT_EQ(alpha.minimum, 10);
    EXPECT_EQ(alpha.count, 2);
    EXPECT_EQ(alpha.items[1].price, 9);
    const SupplierPackage& beta = p.suppliers[1].packages[0];
    EXPECT_EQ(beta.id, 2);
    EXPECT_EQ(beta.frequency, FREQUENCY_MONTHLY);
    EXPECT_EQ(beta.minimum, 20);
    EXPECT_EQ(p.policy, POLICY_ORDER_LEVEL);
    EXPECT_EQ(p.according_to_qlt, 1);
    EXPECT_EQ(p.replan_weekly, 1);
    EXPECT_EQ(p.levels_shown, 1);
    // The sample's menus keep every report, action and policy.
    d.view().SwitchDepartment(ID_PURCHASING);
    const DepartmentMenus& m = d.view().menu_tables;
    EXPECT_EQ(m.tables[0].count, 12);
    EXPECT_EQ(m.tables[0].texts[12], "U&nsupplied units history");
    EXPECT_EQ(m.tables[1].count, 3);
    EXPECT_EQ(m.tables[2].count, 2);
}

// Families of 4 materials, suppliers of 12 prices and two packages of 12 items.
std::string full_materials(int families, int materials)
{
    // The first block holds the family count. Then each family has a block with its letter ('P'
    // onward), colour 1 and material count, followed by one record per material (letters 'A'
    // onward). Each block ends with a "$" line. full_materials(3, 4) gives families P, Q and R of
    // 4 materials each, 12 in all.
    std::string t = "^" + std::to_string(families) + "^@\n$\n";
    for (int f = 0; f < families; ++f) {
        t += std::string("^") + static_cast<char>('P' + f) + "^1^" + std::to_string(materials) + "^@\n";
        for (int m = 0; m < materials; ++m)
            t += std::string("^") + static_cast<char>('A' + m) +
                 "^10^10^5^9^4^2^0^0^0^0^0^0^0^1^1^1^1^1^1^1^1^1^1^1^1^@\n";
        t += "$\n";
    }
    return t;
}

std::string full_suppliers(int suppliers, int prices, int packages, int items)
{
    std::string t = "^" + std::to_string(suppliers) + "^@\n$\n";
    for (int s = 0; s < suppliers; ++s) {
        // The supplier record holds name S<n>, 2, 2 and 1 as lead, lead base and shipping, then
        // the price and package counts. Price entries cycle family k/4%3 and material k%4, so 12
        // prices reach each of 3 × 4 materials once, and a 13th (k=12) names family 0 material 0
        // again.
        t += "^S" + std::to_string(s) + "^2^2^1^" + std::to_string(prices) + "^" + std::to_string(packages) + "^0^@\n";
        for (int k = 0; k < prices; ++k)
            t += "^" + std::to_string(k / 4 % 3) + "^" + std::to_string(k % 4) + "^3^@\n";
        for (int p = 0; p < packages; ++p) {
            // Each package record holds shipment day 2, frequency 1, minimum 1 and the item count;
            // its items use the same family and material cycle as the prices, so every item names
            // a loaded material.
            t += "^2^1^1^" + std::to_string(items) + "^@\n";
            for (int k = 0; k < items; ++k)
                t += "^" + std::to_string(k / 4 % 3) + "^" + std::to_string(k % 4) + "^2^@\n";
        }
        t += "$\n";
    }
    return t;
}

TEST(PurchasingLoader, TablesFillToTheirLimitsAndOneMoreIsRefused)
{
    {
        TempDir dir;
        SessionDriver d;
        // Every table is filled to its limit at once: 3 families of 4 materials, and 12 suppliers
        // each with 12 prices and 2 packages of 12 items.
        ASSERT_TRUE(d.start(write(dir, "full.vnb", full_materials(3, 4), full_suppliers(12, 12, 2, 12)), options()));
        EXPECT_EQ(engine(d).total_materials(), 12);
        // Package ids are not in the text. The last of 12 × 2 packages has id 24, matching a count
        // of packages across suppliers in load order.
        EXPECT_EQ(engine(d).suppliers[11].packages[1].id, 24);
    }
    // The limit's box names the count in words: the department, what counts, the count and its range.
    struct Case {
        // In each case one count goes one past its limit, and the others stay at or below theirs.
        // Most cases keep the supplier side to one supplier without packages, so that the counted
        // limit is the one reached.
        std::string materials, suppliers, limit, words;
    } cases[] = {
        {full_materials(4, 4), full_suppliers(1, 12, 0, 0), "MAX_RM_FAMILYS",
         "Purchasing: number of material families is 4; it must be from 0 to 3"},
        {full_materials(3, 5), full_suppliers(1, 12, 0, 0), "MAX_MATERIALS",
         "Purchasing: material family P number of materials is 5; it must be from 0 to 4"},
        {full_materials(3, 4), full_suppliers(13, 12, 0, 0), "MAX_SUPPLIERS",
         "Purchasing: number of suppliers is 13; it must be from 0 to 12"},
        {full_materials(3, 4), full_suppliers(1, 13, 0, 0), "MAX_RM_ITEMS",
         "Purchasing: supplier S0 number of prices is 13; it must be from 0 to 12"},
        {full_materials(3, 4), full_suppliers(1, 12, 3, 1), "MAX_PACKAGES_PER_SUPPLIER",
         "Purchasing: supplier S0 number of packages is 3; it must be from 0 to 2"},
        {full_materials(3, 4), full_suppliers(1, 12, 1, 13), "MAX_PACKAGE_ITEMS_PER_PACKAGE",
         "Purchasing: supplier S0 package 1 number of items is 13; it must be from 0 to 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        TempDir dir;
        SessionDriver d;
        // No session was open before, so the first box recorded is the one from this refused load.
        EXPECT_FALSE(d.start(write(dir, "over.vnb", c.materials, c.suppliers), options()));
        const auto boxes = d.prompts();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0], "Application Error|Index Overflow " + c.limit + ": " + c.words +
                                " - the file is not opened; the program goes on as it was.");
    }
}

TEST(PurchasingLoader, DamagedTwinsAreRefusedWithTheirBoxAndTheOpenSessionKept)
{
    const auto [materials, suppliers] = split(sample_sections());
    // alpha_header is Alpha's package record: day 2, frequency 1 (weekly), minimum 10 and 2 items.
    // xa is XA's record up to its default supplier, 0; the cases edit that field and keep the
    // rest.
    const std::string alpha_header = "^2^1^10^2^@", xa = "^A^60^120^400^800^350^100^0^";
    struct Case {
        const char* what;
        std::string materials, suppliers, box;
    } cases[] = {
        {"frequency 3", materials, replaced(suppliers, alpha_header, "^2^3^10^2^@"),
         "Data Loading Error|\n Purchasing: supplier Alpha Metals package 1 frequency is 3; it must be from 1 to 2.\n\n Data loading error - unable to load ITEM\n\n Section name : PURCHASING_SUPPLIERS\n Topic num : 2\n Record num : 4\n Item num : 2"},
        {"weekday 8", materials, replaced(suppliers, alpha_header, "^8^1^10^2^@"),
         "Data Loading Error|\n Purchasing: supplier Alpha Metals package 1 shipment day is 8; it must be from 1 to 7.\n\n Data loading error - unable to load ITEM\n\n Section name : PURCHASING_SUPPLIERS\n Topic num : 2\n Record num : 4\n Item num : 1"},
        {"default supplier 5", replaced(materials, xa, "^A^60^120^400^800^350^100^5^"), suppliers,
         "Application Error|No default supplier for: XA. Purchasing: material XA's default supplier is 5; it must be "
         "from 0 to 1 (the place of one of PURCHASING_SUPPLIERS' 2 suppliers, from 0)"},
        {"default supplier who does not sell", replaced(materials, xa, "^A^60^120^400^800^350^100^1^"), suppliers,
         "Application Error|No default supplier for: XA. Purchasing: material XA's default supplier is Beta Supply "
         "(1), who does not sell it; name one whose price list has it"},
        {"item material 4", materials, replaced(suppliers, "^0^0^5^@", "^0^4^5^@"),
         "Data Loading Error|\n Purchasing: supplier Alpha Metals package 1 item 1 material is 4; it must be from 0 to 1 (the place of one of family X's 2 materials, from 0).\n\n Data loading error - unable to load ITEM\n\n Section name : PURCHASING_SUPPLIERS\n Topic num : 2\n Record num : 5\n Item num : 2"},
        {"item of a material not loaded", materials, replaced(suppliers, "^0^0^5^@", "^0^3^5^@"),
         "Data Loading Error|\n Purchasing: supplier Alpha Metals package 1 item 1 material is 3; it must be from 0 to 1 (the place of one of family X's 2 materials, from 0).\n\n Data loading error - unable to load ITEM\n\n Section name : PURCHASING_SUPPLIERS\n Topic num : 2\n Record num : 5\n Item num : 2"},
        {"supplier count 13", materials, replaced(suppliers, "^2^@", "^13^@"),
         "Application Error|Index Overflow MAX_SUPPLIERS: Purchasing: number of suppliers is 13; it must be from 0 to "
         "12 - the file is not opened; the program goes on as it was."},
        {"colour 16", replaced(materials, "^X^9^2^@", "^X^16^2^@"), suppliers,
         "Data Loading Error|\n Purchasing: material family X colour is 16; it must be from 0 to 15.\n\n Data loading error - unable to load ITEM\n\n Section name : PURCHASING\n Topic num : 2\n Record num : 1\n Item num : 2"},
        {"negative minimum", materials, replaced(suppliers, alpha_header, "^2^1^-1^2^@"),
         "Data Loading Error|\n Purchasing: supplier Alpha Metals package 1 minimum is -1; it must be from 0 to 32767.\n\n Data loading error - unable to load ITEM\n\n Section name : PURCHASING_SUPPLIERS\n Topic num : 2\n Record num : 4\n Item num : 3"},
        {"negative shipping", materials, replaced(suppliers, "^Beta Supply^5^5^30^", "^Beta Supply^5^5^-30^"),
         "Data Loading Error|\n Purchasing: supplier Beta Supply shipping cost is -30; it must be from 0 to 32767.\n\n Data loading error - unable to load ITEM\n\n Section name : PURCHASING_SUPPLIERS\n Topic num : 3\n Record num : 1\n Item num : 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SessionDriver d;
        // The sample is opened first, so there is a session that a refused load must leave in
        // place.
        ASSERT_TRUE(d.start(data_dir + "/SAMPLE.VNB", options()));
        CVornView* open = &d.view();
        // Boxes shown while the sample loaded are counted, so boxes[seen] is the first box from
        // the damaged file.
        const size_t seen = d.prompts().size();
        EXPECT_FALSE(d.start(write(dir, "bad.vnb", c.materials, c.suppliers), options()));
        const auto boxes = d.prompts();
        ASSERT_GT(boxes.size(), seen);
        EXPECT_EQ(boxes[seen], c.box);
        EXPECT_EQ(&d.view(), open);
        // Supplier 1 is still the sample's Beta Supply, which shows that the department's data,
        // not only the view, is the old one.
        EXPECT_EQ(engine(d).supplier_name(1), "Beta Supply");
    }
    // A twin that loads: Beta's minimum 0, Alpha shipping on Saturdays.
    TempDir dir;
    SessionDriver d;
    // Beta's package record "^4^2^20^1^@" has its minimum 20 set to 0, and Alpha's shipment day
    // goes to 7, the top of the 1 to 7 range.
    ASSERT_TRUE(d.start(write(dir, "ok.vnb", materials,
                              replaced(replaced(suppliers, "^4^2^20^1^@", "^4^2^0^1^@"), alpha_header, "^7^1^10^2^@")),
                        options()));
    EXPECT_EQ(engine(d).suppliers[1].packages[0].minimum, 0);
    // Even with a minimum of 0, a contract for zero units on Beta's package is turned away with
    // the minimum message.
    EXPECT_EQ(engine(d).create_contract(1, 0, {0}), "Requested quantites are less than the minimum");
}

// A vendor order's lead is its SUPPLIER_PLT draw times the supplier's lead
// base over 10, at most 32,767 working days. The shipped table draws at most
// 15 tenths: the base 21,845 draws 15 x 21,845 / 10 = 32,767.5, a lead of
// 32,767, and loads (its materials take it); 21,846 draws 32,769 and is
// refused whole with its box naming the supplier, the base and the lead.
TEST(PurchasingLoader, TheLargestLeadBaseTheTableKeepsWithinTheLongestLeadLoadsAndOneMoreIsRefused)
{
    const auto [materials, suppliers] = split(sample_sections());
    // Alpha's supplier record in the sample. Its third item is the lead base, 10, which the two
    // cases raise to the edge and one past it.
    const std::string alpha = "^Alpha Metals^10^10^50^2^1^0^@";
    {
        TempDir dir;
        SessionDriver d;
        ASSERT_TRUE(d.start(write(dir, "edge.vnb", materials, replaced(suppliers, alpha, "^Alpha Metals^10^21845^50^2^1^0^@")),
                            options()));
        EXPECT_EQ(engine(d).suppliers[0].lead_base, 21845);
        EXPECT_EQ(engine(d).material(0, 0).lead_base, 21845) << "XA comes from Alpha Metals";
        // 15 × 21845 / 10 = 32767.5, so the largest drawn lead is 32767, which is within the
        // limit.
        EXPECT_EQ(CPurchasingWnd::largest_drawn_lead(21845), 32767);
    }
    TempDir dir;
    SessionDriver d;
    ASSERT_TRUE(d.start(data_dir + "/SAMPLE.VNB", options()));
    CVornView* open = &d.view();
    const size_t seen = d.prompts().size();
    EXPECT_FALSE(d.start(write(dir, "past.vnb", materials, replaced(suppliers, alpha, "^Alpha Metals^10^21846^50^2^1^0^@")),
                         options()));
    const auto boxes = d.prompts();
    // Exactly one new box: the refusal is reported once, and nothing else is shown while the old
    // session is kept.
    ASSERT_EQ(boxes.size(), seen + 1);
    EXPECT_EQ(boxes[seen],
              "Data Loading Error|\n Purchasing: Lead time too long: the supplier Alpha Metals has the lead base 21846, "
              "which the largest value of the random table SUPPLIER_PLT makes a lead of 32769 working days; a lead is "
              "at most 32767 working days. Lower the lead base or the table's values.\n\n Data loading error - unable "
              "to load ITEM\n\n Section name : PURCHASING_SUPPLIERS\n Topic num : 2\n Record num : 1\n Item num : 3");
    EXPECT_EQ(&d.view(), open) << "the open session is kept";
    // The kept session still has the sample's lead base of 10, not the refused 21846.
    EXPECT_EQ(engine(d).suppliers[0].lead_base, 10);
}

TEST(PurchasingLoader, ScenarioWithoutTheSectionsIsRefused)
{
    TempDir dir;
    SessionDriver d;
    ScenarioBuilder b;
    // The builder has no sections set, so the file lacks both Purchasing sections.
    EXPECT_FALSE(d.start(b.write(dir.path() / "none.vnb"), options()));
    const auto boxes = d.prompts();
    ASSERT_FALSE(boxes.empty());
    // The search for "Section name : PURCHASING" also matches a box that names
    // PURCHASING_SUPPLIERS, so either missing section passes.
    EXPECT_NE(boxes[0].find("Section name : PURCHASING"), std::string::npos);
}

} // namespace
