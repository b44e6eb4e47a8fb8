// A teacher's mistakes in a scenario, each answered in words: the department, the item by the
// name its dialog gives it (machines, products, suppliers, customers and contracts by their
// names and codes), the value read and what it must be, then where it is for the editor. What
// is listed twice is refused by name; a session that ends before it starts is refused; a figure
// that changes nothing loads with a warning that says so. Damaged copies of the shipped sample
// and of a teacher's own scenario (two shifts, three machines with a drum under DBR, a job shop,
// export, contracts renewed, a supplier's package) each show their box's exact text.
#include "session/sample_session.h"
#include <gtest/gtest.h>

using namespace sample_session;

namespace {

// Reads the teacher's scenario whole and in binary mode, so line endings stay byte for byte and
// each edit string in a Damage is matched against exactly the bytes on disk.
std::string teacher_text()
{
    std::ifstream in(std::string(VORN_TEST_DATA) + "/teacher/TEACHER.VNB", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds the place part shared by both box kinds, e.g. where("TIMER", 1, 1) gives a blank line,
// then " Section name : TIMER", " Topic num : 1" and " Record num : 1", each on its own line.
std::string where(const char* section, int topic, int record)
{
    return "\n\n Section name : " + std::string(section) + "\n Topic num : " + std::to_string(topic) +
           "\n Record num : " + std::to_string(record);
}

// The reader's box for an item: the words first, the place after.
std::string item_box(const std::string& words, const char* section, int topic, int record, int item)
{
    // The text before '|' is the box's title and the rest its message; for the timer case this
    // yields "Data Loading Error|\n Timer: seconds is 0; it must be from 1 to 32767.\n\n Data
    // loading error - unable to load ITEM", then the place, then "\n Item num : 1".
    return "Data Loading Error|\n " + words + ".\n\n Data loading error - unable to load ITEM" +
           where(section, topic, record) + "\n Item num : " + std::to_string(item);
}

// Same layout as item_box but without an item line, for cases where a count promises a record the
// section never reaches, such as RMachines announcing 4 machines when only 3 follow.
std::string record_box(const std::string& words, const char* section, int topic, int record)
{
    return "Data Loading Error|\n " + words + ".\n\n Data loading error - unable to load RECORD" +
           where(section, topic, record);
}

// A count past what the program holds: the limit's box, the count in words, the load refused.
std::string overflow_box(const std::string& limit, const std::string& words)
{
    // An overflow box has its own title and names no section or record, since the count is refused
    // before any place in the file is reported.
    return "Application Error|Index Overflow " + limit + ": " + words +
           " - the file is not opened; the program goes on as it was.";
}

// Chooses which scenario text a damage is applied to.
enum class Base { Sample, Teacher };

// One refusal case: the name becomes the test's name, the edits turn a good scenario into a bad
// one, and box is the exact text of the last box the program must show.
struct Damage {
    const char* name;
    Base base;
    // Each pair replaces its first string with its second in the base text; pairs are applied in
    // the order listed.
    std::vector<std::pair<std::string, std::string>> edits;
    std::string box;
};

// Lets googletest print a failing parameter as its name instead of dumping the whole struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// With an empty edits list this returns the base text unchanged, which the undamaged-load test
// relies on.
std::string damaged(const Damage& c)
{
    std::string text = c.base == Base::Sample ? sample_text() : teacher_text();
    for (const auto& [from, to] : c.edits)
        text = replaced(text, from, to);
    return text;
}

// Starts the text as a session: the boxes it showed, and whether it opened.
struct Started {
    bool opened = false;
    std::vector<std::string> boxes;
};

// Each call gets its own temporary directory and its own driver, so no case sees files or state
// left by another.
Started start_text(const std::string& text)
{
    TempDir dir;
    const std::string path = dir / "teacher.vnb";
    // The ofstream is a temporary, so it is flushed and closed at the end of this statement,
    // before start reads the file.
    std::ofstream(path, std::ios::binary) << text;
    SessionDriver d;
    Started s;
    s.opened = d.start(path, program_options(1));
    // Collected after start returns, so boxes shown during a refused load are included.
    s.boxes = d.prompts();
    return s;
}

// The sample's record for machine M1; its tenth field, 1, is the unit count, which
// machine_with_5_units turns into 5, hence item 10 in that box.
const std::string sample_m1 = "^20^40^7^0^14^0^10^2^100^1^M1^30^1^2^2^50000^3^2^10^@";
// The section header is part of the match so that only the third PRODUCTION record changes; its
// first field, 1, is the raw material release code that release_code_9 sets to 9 (item 1 of record
// 3).
const std::string sample_release = "[PRODUCTION]\n^2^@\n^1^1^@\n^1^1^40^64^40^@";
// The second field, 2, is the DBR constraint machine, a 0-based position among the teacher's three
// machines; drum_machine_7_of_5 sets it to 7, item 2 of record 3.
const std::string teacher_release = "^5^2^40^64^40^@";
// The first field is the session end in ddmmyy; the three session-end cases replace only this
// record, so the start date stays as the teacher wrote it.
const std::string teacher_end = "^150396^-1^-1^777^";

const std::vector<Damage>& damages()
{
    // Built once on first call and kept for the whole run, because ValuesIn copies the cases at
    // registration. Item numbers in the boxes count fields from 1 within a record, and record
    // numbers count records from 1 within a topic; a name listed twice is reported at its later
    // record, e.g. product A1 at record 4 of RProducts when record 2 already has it.
    static const std::vector<Damage> all = {
        // Production: the plant's items by machine, job and product.
        {"machine_with_5_units", Base::Sample, {{sample_m1, "^20^40^7^0^14^0^10^2^100^5^M1^30^1^2^2^50000^3^2^10^@"}},
         item_box("Production: machine M1 units is 5; it must be from 1 to 4", "RMachines", 2, 1, 10)},
        {"machine_maximum_below_its_units", Base::Teacher,
         {{"^2^M1^30^1^2^2^50000^3^3^10^@", "^2^M1^30^1^2^2^50000^3^1^10^@"}},
         item_box("Production: machine M1 maximum units is 1; it must be from 2 to 4", "RMachines", 2, 1, 18)},
        {"drum_machine_7_of_5", Base::Teacher, {{teacher_release, "^5^7^40^64^40^@"}},
         item_box("Production: DBR constraint machine is 7; it must be from 0 to 2 (the position of one of the 3 "
                  "machines of RMachines, from 0)",
                  "PRODUCTION", 1, 3, 2)},
        {"release_code_9", Base::Sample, {{sample_release, "[PRODUCTION]\n^2^@\n^1^1^@\n^9^1^40^64^40^@"}},
         item_box("Production: raw material release is 9; it must be from 1 to 6", "PRODUCTION", 1, 3, 1)},
        {"job_on_a_machine_removed", Base::Teacher, {{"^1^h^1^30^2^2^@", "^1^h^1^30^3^2^@"}},
         item_box("Production: job J4 machine is 3; it must be from 0 to 2 (the position of one of the 3 machines "
                  "of RMachines, from 0)",
                  "RJobs", 5, 1, 5)},
        {"machine_list_cut", Base::Teacher, {{"[RMachines]\n^3^@", "[RMachines]\n^4^@"}},
         record_box("Production: machine 4 is missing: RMachines ends before its record", "RMachines", 5, 1)},
        {"job_letter_a_digit", Base::Sample, {{"^0^g^2^5^0^0^@", "^0^7^2^5^0^0^@"}},
         item_box("Production: job J1 column letter is '7'; it must be a letter from a to z", "RJobs", 2, 1, 2)},
        {"route_cycle", Base::Sample, {{"^0^e^3^3^0^1^@\n^1^@\n^0^0^1^d^3^0^@", "^0^e^3^3^0^1^@\n^1^@\n^1^2^1^d^3^0^@"}},
         item_box("Production: The route goes round in a cycle: J3 takes an input from itself, so it could never start", "RJobs", 4, 3, 2)},
        {"product_listed_twice", Base::Sample, {{"^A2^3^0^0^0^1^480^0^0^@", "^A1^3^0^0^0^1^480^0^0^@"}},
         item_box("Production: product A1 is listed twice (records 2 and 4 of RProducts); each product is listed "
                  "once",
                  "RProducts", 1, 4, 1)},
        {"machine_listed_twice", Base::Teacher, {{"^1^D1^20^", "^1^M2^20^"}},
         item_box("Production: machine M2 is listed twice (machines 2 and 3 of RMachines); each machine is listed "
                  "once",
                  "RMachines", 4, 1, 11)},
        {"job_listed_twice", Base::Sample, {{"^0^g^2^5^0^0^@", "^0^h^1^5^0^0^@"}},
         item_box("Production: job J2 is listed twice: J1 is already at column h, level 1 of product 0's route; each "
                  "place of a route holds one job",
                  "RJobs", 3, 1, 2)},
        // Purchasing: materials by their codes, suppliers by their names.
        {"supplier_selling_an_unknown_material", Base::Sample, {{"^Alpha Metals^10^10^50^2^1^0^@\n^0^0^6^@\n^0^1^10^@",
                                                                 "^Alpha Metals^10^10^50^2^1^0^@\n^0^0^6^@\n^0^2^10^@"}},
         item_box("Purchasing: supplier Alpha Metals price line 2 material is 2; it must be from 0 to 1 (the place of "
                  "one of family X's 2 materials, from 0)",
                  "PURCHASING_SUPPLIERS", 2, 3, 2)},
        {"negative_price", Base::Teacher, {{"^Coast Alloys^6^6^30^1^0^0^@\n^0^1^9^@", "^Coast Alloys^6^6^30^1^0^0^@\n^0^1^-9^@"}},
         item_box("Purchasing: supplier Coast Alloys price of RB is -9; it must be from 0 to 32767",
                  "PURCHASING_SUPPLIERS", 3, 2, 3)},
        {"package_shipped_on_day_8", Base::Teacher, {{"^3^1^10^1^@", "^8^1^10^1^@"}},
         item_box("Purchasing: supplier Ridge Steel package 1 shipment day is 8; it must be from 1 to 7",
                  "PURCHASING_SUPPLIERS", 2, 4, 1)},
        {"stock_out_of_range", Base::Teacher, {{"^A^60^220^500^", "^A^60^220^40000^"}},
         item_box("Purchasing: material SA stock is 40000; it must be from -32768 to 32767", "PURCHASING", 3, 2, 4)},
        {"issues_list_short", Base::Sample, {{"^80^90^85^100^95^70^60^75^80^90^100^110^@", "^80^90^85^100^95^70^60^75^80^90^@"}},
         item_box("Purchasing: material XA units issued in month 11 is missing: the record ends before it",
                  "PURCHASING", 2, 2, 25)},
        {"material_listed_twice", Base::Teacher, {{"^B^180^120^300^", "^A^180^120^300^"}},
         item_box("Purchasing: material RA is listed twice (materials 1 and 2 of family R); each material is listed "
                  "once",
                  "PURCHASING", 2, 3, 1)},
        {"supplier_listed_twice", Base::Teacher, {{"^Summit Parts^", "^Ridge Steel^"}},
         item_box("Purchasing: supplier Ridge Steel is listed twice (suppliers 1 and 3 of PURCHASING_SUPPLIERS); each "
                  "supplier is listed once",
                  "PURCHASING_SUPPLIERS", 4, 1, 1)},
        {"thirteen_suppliers", Base::Sample, {{"[PURCHASING_SUPPLIERS]\n^2^@", "[PURCHASING_SUPPLIERS]\n^13^@"}},
         overflow_box("MAX_SUPPLIERS", "Purchasing: number of suppliers is 13; it must be from 0 to 12")},
        // Marketing: products by their codes, customers by their names, contracts and lines by number.
        {"contract_starting_31_02_03", Base::Teacher, {{"^0^1^090195^160195^310395^", "^0^1^090195^310203^310395^"}},
         item_box("Marketing: customer Harbor Works contract 1 start date is 310203; it must be a day of the calendar "
                  "written ddmmyy (310395)",
                  "MARKET_CUSTOMERS", 2, 3, 4)},
        {"contract_ending_before_its_start", Base::Teacher, {{"^150295^200295^301295^", "^150295^200295^100295^"}},
         item_box("Marketing: customer Linden Co contract 1 end date is 100295; it must be on or after the start, "
                  "20/02/95",
                  "MARKET_CUSTOMERS", 3, 3, 5)},
        {"contract_line_naming_a_product_its_family_lacks", Base::Sample, {{"^310395^1^6^1^1^@\n^0^0^10^5^@", "^310395^1^6^1^1^@\n^0^3^10^5^@"}},
         item_box("Marketing: customer C1 contract 1 line 1 product is 3; it must be from 0 to 2 (family A has 3 "
                  "products, counting those its new products add, from 0)",
                  "MARKET_CUSTOMERS", 2, 4, 2)},
        {"price_past_32000", Base::Teacher, {{"^25^90^2600^", "^25^32001^2600^"}},
         item_box("Marketing: product A1 price is 32001; it must be from 0 to 32000", "MARKET", 2, 4, 11)},
        {"events_list_cut", Base::Sample, {{"[MARKET_EVENTS]\n^1^@", "[MARKET_EVENTS]\n^2^@"}},
         record_box("Marketing: market event 2 is missing: MARKET_EVENTS ends before its record", "MARKET_EVENTS", 1, 3)},
        {"customer_listed_twice", Base::Teacher, {{"^Linden Co^", "^Harbor Works^"}},
         item_box("Marketing: customer Harbor Works is listed twice (customers 1 and 2 of MARKET_CUSTOMERS); each "
                  "customer is listed once",
                  "MARKET_CUSTOMERS", 3, 1, 1)},
        {"market_product_listed_twice", Base::Teacher, {{"^2-Bracket^", "^1-Bracket^"}},
         item_box("Marketing: product A1 is listed twice (products 1 and 2 of family A in MARKET); each product is "
                  "listed once",
                  "MARKET", 2, 5, 1)},
        {"export_line_order_size_negative", Base::Teacher, {{"^260^2^5000^", "^260^-2^5000^"}},
         item_box("Marketing: export line 1 \"Baltic\" order size is -2; it must be a number from 0 to 3e+38",
                  "MARKET_EXPORT", 2, 2, 9)},
        {"job_shop_factor_negative", Base::Teacher, {{"[JOBSHOP]\n^0^100^@", "[JOBSHOP]\n^0^-100^@"}},
         item_box("Marketing: job shop fixed factor is -100; it must be from 0 to 65535", "JOBSHOP", 1, 1, 2)},
        {"ddp_table_point_cut", Base::Teacher, {{"^DDP^4^@\n^0^0.05^0.2^1^@", "^DDP^4^@\n^0^0.05^0.2^@"}},
         item_box("Marketing: demand table DDP x 4 is missing: the record ends before it", "MARKET_DEMANDS", 4, 2, 4)},
        // Finance, and the clock's, the reputation's and the timer's sections.
        {"negative_interest_rate_above_1", Base::Teacher, {{"^0.01^0.05^0.10^0.85^@", "^0.01^1.5^0.10^0.85^@"}},
         item_box("Finance: negative interest rate is 1.5; it must be a number from 0 to 1", "FINANCE", 1, 1, 6)},
        {"machine_work_percent_0", Base::Sample, {{"^0.01^0.05^0.10^0.85^@", "^0.01^0.05^0.10^0^@"}},
         item_box("Finance: machine work percent is 0; it must be a number above 0 and at most 100", "FINANCE", 1, 1, 8)},
        {"timer_of_0_seconds", Base::Teacher, {{"[TIMER]\n^3600^@", "[TIMER]\n^0^@"}},
         item_box("Timer: seconds is 0; it must be from 1 to 32767", "TIMER", 1, 1, 1)},
        {"start_date_31_02", Base::Teacher, {{"[TIME]\n^060195^", "[TIME]\n^310295^"}},
         item_box("Clock: start date is 310295; it must be a day of the calendar from 1990 to 2089, written ddmmyy "
                  "(020195)",
                  "TIME", 1, 1, 1)},
        {"session_end_a_bad_date", Base::Teacher, {{teacher_end, "^300296^-1^-1^777^"}},
         item_box("Session: session end is 300296; it must be a day of the calendar written ddmmyy (311295)",
                  "NEW_FEATURES", 1, 1, 1)},
        {"session_end_before_its_start", Base::Teacher, {{teacher_end, "^020195^-1^-1^777^"}},
         item_box("Session: session end is 020195; it must be a day after the start, 06/01/95", "NEW_FEATURES", 1, 1, 1)},
        {"session_end_on_its_start", Base::Teacher, {{teacher_end, "^060195^-1^-1^777^"}},
         item_box("Session: session end is 060195; it must be a day after the start, 06/01/95", "NEW_FEATURES", 1, 1, 1)},
    };
    // Returned by reference to the static, so the vector outlives the call.
    return all;
}

// Parameterised fixture: one instance per Damage, with no shared setup.
class DamagedScenario : public testing::TestWithParam<Damage> {};

// Each damaged copy is refused with its own box, and the program stays where it was.
TEST_P(DamagedScenario, IsRefusedInWords)
{
    // Only the last box is checked, since a refused load may show other boxes before the refusal.
    const Started s = start_text(damaged(GetParam()));
    EXPECT_FALSE(s.opened);
    // ASSERT rather than EXPECT so that back() is never called on an empty vector.
    ASSERT_FALSE(s.boxes.empty());
    EXPECT_EQ(s.boxes.back(), GetParam().box);
}

// The generator turns each case's name into the test's suffix; googletest requires these to be
// unique and made of letters, digits and underscores, which the snake_case names are.
INSTANTIATE_TEST_SUITE_P(ScenarioRefusals, DamagedScenario, testing::ValuesIn(damages()),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

} // namespace

// Both scenarios as written load without a box: the damaged copies above are refused for their
// damage alone.
TEST(ScenarioRefusals, TheUndamagedScenariosLoadWithoutABox)
{
    // Both bases are checked, since every damage starts from one of them; a base that already
    // showed a box would make its damages' refusals meaningless.
    for (Base base : {Base::Sample, Base::Teacher}) {
        // Labels any failure below with the base being loaded.
        SCOPED_TRACE(base == Base::Sample ? "sample" : "teacher");
        // A Damage with no edits makes damaged return the base text as shipped.
        const Started s = start_text(damaged({"", base, {}, ""}));
        EXPECT_TRUE(s.opened);
        for (const std::string& box : s.boxes)
            EXPECT_TRUE(box.rfind("Data Loading Error", 0) != 0 && box.rfind("Scenario warning", 0) != 0) << box;
    }
}

// A shift code or a date order of no meaning changes nothing: the session loads, says so in a
// warning naming the figure and what the company works, and runs one shift of 8 hours.
TEST(ScenarioRefusals, AFigureThatChangesNothingLoadsWithAWarning)
{
    // One meaningless TIME figure: the replacement record and the exact warnings it must raise.
    struct Case {
        const char* name;
        std::string time_record;
        std::vector<std::string> warnings;
    };
    // Shared tail of both shift-code warnings; only the figure before it differs between those two
    // cases.
    const std::string shift_words =
        ", which changes nothing: only 1 (one shift), 2 (three shifts) and 3 (two shifts) set the shifts, so the "
        "company works one shift, 8 hours a day. Give 1, 2 or 3.";
    // A TIME record holds the start date, shift code, date order and a further 0; each case
    // changes one of the two middle fields from the teacher's own 3 and 1.
    const Case cases[] = {
        {"shift code 4", "^060195^4^1^0^@", {"Scenario warning|Clock: the shift code (TIME, item 2) is 4" + shift_words}},
        {"shift code 0", "^060195^0^1^0^@", {"Scenario warning|Clock: the shift code (TIME, item 2) is 0" + shift_words}},
        {"date order 5", "^060195^1^5^0^@",
         {"Scenario warning|Clock: the date order (TIME, item 3) is 5, which changes nothing: only 1 (day/month/year) "
          "and 2 (month/day/year) set it, so dates are read and shown day/month/year. Give 1 or 2."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The header is part of the match so that only the TIME record changes, keeping the start
        // date, which the working-day check below relies on.
        const std::string text = replaced(teacher_text(), "[TIME]\n^060195^3^1^0^@", "[TIME]\n" + c.time_record);
        TempDir dir;
        const std::string path = dir / "teacher.vnb";
        std::ofstream(path, std::ios::binary) << text;
        SessionDriver d;
        // An ASSERT inside the loop ends the whole test, so a refused start skips the remaining
        // cases.
        ASSERT_TRUE(d.start(path, program_options(1)));
        std::vector<std::string> warnings;
        // Only boxes titled as scenario warnings are kept; comparing whole vectors then requires
        // exactly the listed warnings, in order, and no more.
        for (const std::string& box : d.prompts())
            if (box.starts_with("Scenario warning|"))
                warnings.push_back(box);
        EXPECT_EQ(warnings, c.warnings);
        // The teacher wrote 3 (two shifts), so 8 hours shows that the program fell back to one
        // shift rather than keeping the teacher's setting.
        EXPECT_EQ(d.clock().work_hours_per_day(), 8);
        // The run goes on past the warning: a working day passes.
        const SimDateTime start = d.clock().current;
        // The check only asks that the clock moved later, not by how much, so it holds whatever
        // span these ticks cover.
        d.runTicks(480);
        EXPECT_EQ(compare_dates(d.clock().current, start), DateOrder::Later);
    }
}
