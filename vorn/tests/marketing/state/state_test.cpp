// The Marketing state file: the kept bytes of a run in its second quarter,
// the kept fuzz inputs, and damaged files refused whole with the open
// session kept (the older layouts are read in layout_test.cpp).
//
// Set VORN_WRITE_GOLDEN=1 to keep a deliberate change of the layout or of
// the sample's run: the kept file and the fuzz seeds are written anew from
// what the program saves.
#include "session/sample_session.h"
#include "session/state_fuzz.h"
#include "kept_inputs.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

using namespace sample_session;
namespace fs = std::filesystem;

namespace {

const fs::path golden_file = fs::path(VORN_TEST_DATA) / "golden" / "mid_run.mrk";
const fs::path corpus = fs::path(VORN_TEST_DATA) / "fuzz" / "mrk";
const char* const set_files[] = {"MGR", "PRC", "MRK", "PRD", "FNC"};

bool writing_golden() { return std::getenv("VORN_WRITE_GOLDEN") != nullptr; }

DriverOptions options() { return market_options<PlantMarketing>(21); }

std::string file_of(const std::string& session, const char* ext)
{
    return session.substr(0, session.size() - 3) + ext;
}

void keep(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    write_bytes(path.string(), bytes);
}

// A copy of a saved set under another name with its Marketing file replaced
// by the bytes given, followed by the set's serial.
std::string lay_over(const std::string& session, const std::string& copy, const std::vector<uint8_t>& mrk)
{
    fs::copy_file(session, copy, fs::copy_options::overwrite_existing);
    for (const char* ext : set_files)
        fs::copy_file(file_of(session, ext), file_of(copy, ext), fs::copy_options::overwrite_existing);
    std::vector<uint8_t> bytes = mrk;
    const std::vector<uint8_t> whole = read_bytes(file_of(session, "MRK"));
    bytes.insert(bytes.end(), whole.end() - 4, whole.end());
    write_bytes(file_of(copy, "MRK"), bytes);
    return copy;
}

// The sample in mid-April, its materials kept at twice their levels: A3
// introduced, contracts under way with a delivery loaded, the export line
// active with its pools and a transfer on the way, the A1 campaign running
// and a promotion of A2 in its last month.
struct MidRun {
    TempDir dir;
    std::string session;
    std::vector<uint8_t> mrk;  // without the set's serial
    std::vector<uint8_t> body, tail;
    MidRun()
    {
        session = dir / "mid.vnb";
        SessionDriver d;
        if (!d.start(sample, options()))
            throw std::runtime_error("the sample did not start");
        CMarketingWnd& m = marketing_of(d).engine();
        m.product(0, 0).exp->item14 = 0;
        m.request_export_line(0, 0, d.clock().current);
        m.product(0, 1).promotion_level = 2;
        m.product(0, 1).promotion_state = 1;
        m.start_campaign(1, 1, 4);
        double_material_levels(d.view());
        // The first mid-April morning that holds all of it: the day moves
        // with the market's and the plant's figures.
        for (int16_t day = 13; day <= 30; ++day) {
            d.runUntil({95, 4, day, 10, 0});
            if (!m.open_orders.empty() && !m.loaded.empty() && !m.exp_open_orders.empty() &&
                !m.exp_transport_orders.empty())
                break;
        }
        if (!d.save(session))
            throw std::runtime_error("the run did not save");
        mrk = state_bytes(session, "MRK");
        RecordWriter b, t;
        m.save_state(b);
        m.save_tail(t);
        body = b.bytes();
        tail = t.bytes();
    }
};

void on_years(SimDateTime& d, int years) { d.year = static_cast<int16_t>(d.year + years); }

const MidRun& mid_run()
{
    static const MidRun run;
    return run;
}

} // namespace

TEST(MarketingStateFile, MidRunFileIsTheKeptBytesAndOpensToThem)
{
    const MidRun& run = mid_run();
    SessionDriver check;
    ASSERT_TRUE(check.start(run.session, options()));
    const CMarketingWnd& m = marketing_of(check).engine();
    // What the kept moment holds.
    ASSERT_EQ(m.product_count(0), 3) << "A3 introduced";
    EXPECT_EQ(m.new_products[0].index, 2);
    EXPECT_FALSE(m.open_orders.empty());
    EXPECT_FALSE(m.loaded.empty());
    EXPECT_EQ(m.product(0, 0).exp->state, EXPORT_ACTIVE);
    EXPECT_FALSE(m.exp_open_orders.empty());
    EXPECT_FALSE(m.exp_transport_orders.empty());
    EXPECT_EQ(m.campaigns[1].active, 1);
    EXPECT_NE(m.product(0, 1).promotion_state, 0);

    if (writing_golden()) {
        keep(golden_file, run.mrk);
        // Laid over the fuzz entry's session, two days into January, its orders of April are
        // placed after that clock and due months past what their lead time reaches from it.
        keep(corpus / "refused-mid-run-over-an-earlier-clock", run.mrk);
        keep(corpus / "loads-base", base_session_file("MRK"));
    }
    const std::vector<uint8_t> kept = read_bytes(golden_file.string());
    ASSERT_FALSE(kept.empty()) << golden_file;
    EXPECT_TRUE(run.mrk == kept) << first_difference(run.mrk, kept);
    // The body, then the tail of the fields files before BG_1038 lack.
    ASSERT_EQ(run.mrk.size(), run.body.size() + run.tail.size());
    EXPECT_TRUE(std::equal(run.tail.begin(), run.tail.end(), run.mrk.end() - static_cast<long>(run.tail.size())));

    // The kept bytes in the set open and save to themselves.
    TempDir dir;
    const std::string copy = lay_over(run.session, dir / "kept.vnb", kept);
    SessionDriver resumed;
    ASSERT_TRUE(resumed.start(copy, options()));
    ASSERT_TRUE(resumed.view().resumed());
    ASSERT_TRUE(resumed.save(dir / "again.vnb"));
    const std::vector<uint8_t> again = state_bytes(dir / "again.vnb", "MRK");
    EXPECT_TRUE(again == kept) << first_difference(again, kept);
}

// The kept file read by the layout's own offsets: the open orders (a count
// and 44 bytes each: three dates of 10, five 16-bit fields and the price in 32 bits), then family A's product count, 3 once A3 came in, then
// A1's record from the scenario's line "^1-Alpha^20^60^0^3^60^120^60^20^25^80
// ^2600^2^...": id 0, letter '1', two reserved 0s, scenario item 4 (0), the
// lead time 3, the levels 120, 60, 20, material cost 25 (in 64 bits), price 80 (A1 has no
// promotion), then after the yearly orders (a float) the order size 2 and
// neither phasing out nor retired.
TEST(MarketingStateFile, TheKeptFileHoldsAOnesFieldsWhereTheLayoutPutsThem)
{
    const std::vector<uint8_t> kept = read_bytes(golden_file.string());
    ASSERT_GT(kept.size(), 64u);
    auto u16 = [&](size_t at) { return static_cast<int>(kept[at] | (kept[at + 1] << 8)); };
    const size_t orders = static_cast<size_t>(u16(0));
    const size_t family = 2 + 44 * orders;
    ASSERT_LT(family + 37, kept.size());
    EXPECT_EQ(u16(family), 3);
    const size_t a1 = family + 2;
    EXPECT_EQ(u16(a1), 0) << "id";
    EXPECT_EQ(kept[a1 + 2], '1') << "letter";
    EXPECT_EQ(u16(a1 + 3), 0);
    EXPECT_EQ(u16(a1 + 5), 0);
    EXPECT_EQ(u16(a1 + 7), 0) << "scenario item 4";
    EXPECT_EQ(u16(a1 + 9), 3) << "quoted lead time";
    EXPECT_EQ(u16(a1 + 11), 120) << "max level";
    EXPECT_EQ(u16(a1 + 13), 60) << "order level";
    EXPECT_EQ(u16(a1 + 15), 20) << "red line level";
    EXPECT_EQ(u16(a1 + 17), 25) << "material cost";
    for (size_t k = 19; k < 25; k += 2)
        EXPECT_EQ(u16(a1 + k), 0) << "material cost's upper bytes";
    EXPECT_EQ(u16(a1 + 25), 80) << "price";
    EXPECT_EQ(u16(a1 + 31), 2) << "order size";
    EXPECT_EQ(u16(a1 + 33), 0) << "phasing out";
    EXPECT_EQ(u16(a1 + 35), 0) << "retired";
}

// Each kept input laid over a saved session of the sample, a case of its own: "loads-" opens,
// runs ten working days, saves and opens again; "refused-" is refused with the damaged-session box
// and the open session stays to its last byte (the entry aborts on anything else).
class KeptMarketingFile : public testing::TestWithParam<kept_inputs::Input> {};

TEST_P(KeptMarketingFile, DoesWhatItsNameSays)
{
    const kept_inputs::Input& input = GetParam();
    const std::vector<uint8_t> bytes = input.bytes();
    std::string box;
    const SessionFileOutcome o = fuzz_session_file("MRK", bytes.data(), bytes.size(), &box);
    const char* did = o == SessionFileOutcome::Loaded ? "loads-" : o == SessionFileOutcome::Refused ? "refused-" : "ends-";
    switch (input.outcome()) {
    case kept_inputs::Outcome::Loads:
        EXPECT_EQ(o, SessionFileOutcome::Loaded);
        break;
    case kept_inputs::Outcome::Refused:
        ASSERT_EQ(o, SessionFileOutcome::Refused);
        EXPECT_TRUE(box.starts_with("Open Session|Damaged session state file: '")) << box;
        // The file, then what it holds in words when its reader names the figure.
        EXPECT_TRUE(box.ends_with(".MRK'\nThe session was not opened.") ||
                    (box.find(".MRK'\nIt holds Marketing: ") != std::string::npos &&
                     box.ends_with(".\nThe session was not opened.")))
            << box;
        break;
    default:
        ADD_FAILURE() << "a kept input is named by what the session start does with it: " << did << "...";
    }
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptMarketingFile, testing::ValuesIn(kept_inputs::in(corpus)), kept_inputs::by_file);

// A damaged Marketing file is refused whole with the damaged-session box and
// the session that was open goes on as it was. The damage is made by the
// program: a resumed run changed to a state it must not hold and saved, or
// the saved bytes cut or lengthened.
TEST(MarketingStateFile, DamagedFilesAreRefusedAndTheOpenSessionStays)
{
    const MidRun& run = mid_run();
    TempDir dir;
    SessionDriver open;
    ASSERT_TRUE(open.start(sample, options()));
    open.runTicks(2 * 480 + 100);
    ASSERT_TRUE(open.save(dir / "open0.vnb"));

    using Change = std::function<void(CMarketingWnd&)>;
    struct Case {
        const char* name;
        Change change;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case changes[] = {
        {"open-order-of-no-product", [](CMarketingWnd& m) { m.open_orders[0].product = 7; }},
        {"open-order-of-no-units", [](CMarketingWnd& m) { m.open_orders[0].units = 0; }},
        {"open-order-due-in-month-13", [](CMarketingWnd& m) { m.open_orders[0].due.month = 13; }},
        {"stock-not-the-lots", [](CMarketingWnd& m) { m.product(0, 1).stock = static_cast<int16_t>(m.product(0, 1).stock + 1); }},
        {"lot-of-negative-units",
         [](CMarketingWnd& m) {
             MarketProduct& p = m.product(0, 1);
             p.lots.push_back({-1, p.lots.empty() ? SimDateTime{95, 4, 1, 8, 0} : p.lots.back().date});
             p.stock = static_cast<int16_t>(p.stock - 1);
         }},
        {"no-supply-days", [](CMarketingWnd& m) { m.product(0, 1).supply_days.clear(); }},
        {"promotion-level-6", [](CMarketingWnd& m) { m.product(0, 1).promotion_level = 6; }},
        {"price-past-32000", [](CMarketingWnd& m) { m.product(0, 0).price = 32001; }},
        {"yearly-orders-not-a-number", [nan](CMarketingWnd& m) { m.product(0, 0).annual_orders = nan; }},
        {"export-flag-of-a-product-without-a-line", [](CMarketingWnd& m) { m.product(0, 1).export_flag = 1; }},
        {"fewer-products-than-the-scenario",
         [](CMarketingWnd& m) {
             m.families[0].product_count = 1;
         }},
        {"contract-status-3",
         [](CMarketingWnd& m) {
             for (Customer& c : m.customers)
                 for (CustomerContract& k : c.contracts)
                     if (k.status != 0) {
                         k.status = 3;
                         return;
                     }
         }},
        {"contract-deliveries-past-its-list",
         [](CMarketingWnd& m) {
             for (Customer& c : m.customers)
                 for (CustomerContract& k : c.contracts)
                     if (k.status != 0) {
                         k.deliveries_made = static_cast<uint16_t>(k.supply.size() + 1);
                         return;
                     }
         }},
        {"loaded-delivery-of-no-customer", [](CMarketingWnd& m) { m.loaded[0].customer = 99; }},
        {"loaded-line-of-no-product", [](CMarketingWnd& m) { m.loaded[0].lines[0].product = 9; }},
        {"loaded-deliveries-past-99",
         [](CMarketingWnd& m) {
             while (m.loaded.size() < 100)
                 m.loaded.push_back(m.loaded[0]);
         }},
        {"new-product-index-past-the-family", [](CMarketingWnd& m) { m.new_products[0].index = MAX_PRODUCTS; }},
        {"new-product-index-past-its-products", [](CMarketingWnd& m) { m.new_products[0].index = 3; }},
        // Each of these loaded, and the product was added again or over a scenario product's data.
        {"new-product-added-but-not-marked-introduced", [](CMarketingWnd& m) { m.new_products[0].introduced = 0; }},
        {"new-product-in-a-scenario-products-place", [](CMarketingWnd& m) { m.new_products[0].index = 0; }},
        {"new-product-in-a-scenario-products-place-not-marked-introduced",
         [](CMarketingWnd& m) {
             m.new_products[0].index = 0;
             m.new_products[0].introduced = 0;
         }},
        // A day's share of these overflowed the day's order count.
        {"fixed-demand-past-32-bits", [](CMarketingWnd& m) { m.fixed_demand[0][0] = 1e12f; }},
        {"fixed-demand-whose-day-overflows-the-order-count",
         [](CMarketingWnd& m) {
             // One order a year past the most whose days' shares the open orders keep (506,220).
             m.fixed_demand[0][0] = 506'221.0f;
         }},
        {"fixed-demand-carry-of-a-whole-order", [](CMarketingWnd& m) { m.fixed_carry[0][1] = 1.0f; }},
        {"fixed-demand-carry-below-0", [](CMarketingWnd& m) { m.fixed_carry[0][1] = -3e9f; }},
        {"link-mode-4", [](CMarketingWnd& m) { m.link_mode_ = 4; }},
        {"restart-stage-5", [](CMarketingWnd& m) { m.restart_stage = 5; }},
        {"day-index-past-31", [](CMarketingWnd& m) { m.day_index = 32; }},
        {"export-order-of-a-product-without-a-line", [](CMarketingWnd& m) { m.exp_open_orders[0].product = 1; }},
        {"export-orders-past-99",
         [](CMarketingWnd& m) {
             while (m.exp_open_orders.size() < 100)
                 m.exp_open_orders.push_back(m.exp_open_orders[0]);
         }},
        {"transfer-of-no-units", [](CMarketingWnd& m) { m.exp_transport_orders[0].units = 0; }},
        {"campaign-level-past-its-levels",
         [](CMarketingWnd& m) { m.campaigns[1].level_index = m.campaigns[1].level_count; }},
        {"campaign-active-2", [](CMarketingWnd& m) { m.campaigns[1].active = 2; }},
        // These loaded: the run turned the float into infinity, and an order due in such a year
        // indexed its supply days past their table ("supply days index overflow" boxes).
        {"cost-of-sales-near-the-largest-float", [](CMarketingWnd& m) { m.product(0, 0).cost_of_sales_run = 2.5e38f; }},
        {"open-order-due-in-the-year-300", [](CMarketingWnd& m) { m.open_orders[0].due.year = 300; }},
        {"open-order-placed-in-the-year-0", [](CMarketingWnd& m) { m.open_orders[0].order_date.year = 0; }},
        {"open-order-due-on-31-february", [](CMarketingWnd& m) {
             m.open_orders[0].due.month = 2;
             m.open_orders[0].due.day = 31;
         }},
        // These loaded, well inside the calendar, and within days the run took the order's units
        // from a supply-days slot past the table ("supply days index overflow in supply open
        // orders normal"): a saved date lies where the run can put it from the saved clock.
        {"open-order-due-three-years-ahead", [](CMarketingWnd& m) { on_years(m.open_orders[0].due, 3); }},
        {"open-order-placed-three-years-ahead",
         [](CMarketingWnd& m) {
             for (SimDateTime* d : {&m.open_orders[0].order_date, &m.open_orders[0].earliest, &m.open_orders[0].due})
                 on_years(*d, 3);
         }},
        {"open-order-due-before-it-was-placed", [](CMarketingWnd& m) { on_years(m.open_orders[0].due, -1); }},
        {"export-order-due-three-years-ahead", [](CMarketingWnd& m) { on_years(m.exp_open_orders[0].due, 3); }},
        {"transfer-arriving-three-years-ahead",
         [](CMarketingWnd& m) { on_years(m.exp_transport_orders[0].arrival, 3); }},
    };

    struct Damaged {
        std::string name;
        std::vector<uint8_t> mrk;  // without the set's serial
    };
    std::vector<Damaged> damaged;
    const std::vector<uint8_t>& good = run.mrk;
    const size_t body = run.body.size();
    auto spliced = [&](size_t from, size_t cut, std::vector<uint8_t> insert) {
        std::vector<uint8_t> b(good.begin(), good.begin() + static_cast<long>(from));
        b.insert(b.end(), insert.begin(), insert.end());
        b.insert(b.end(), good.begin() + static_cast<long>(from + cut), good.end());
        return b;
    };
    damaged.push_back({"empty", {}});
    damaged.push_back({"cut-in-the-body", spliced(body / 2, good.size() - body / 2, {})});
    damaged.push_back({"a-byte-short-of-the-body", spliced(body - 1, 1, {})});
    damaged.push_back({"a-byte-short-of-the-tail", spliced(good.size() - 1, 1, {})});
    damaged.push_back({"a-byte-added-to-the-body", spliced(body, 0, {0})});
    damaged.push_back({"a-byte-added-to-the-tail", spliced(good.size(), 0, {0})});
    damaged.push_back({"open-orders-past-32767", spliced(0, 2, {0x00, 0x80})});
    for (const Case& c : changes) {
        SCOPED_TRACE(c.name);
        SessionDriver changed;
        ASSERT_TRUE(changed.start(run.session, options()));
        CMarketingWnd& engine = marketing_of(changed).engine();
        c.change(engine);
        // The program's save refuses a state its loader would: the record is written as the
        // save would write it.
        RecordWriter out;
        engine.save_state(out);
        engine.save_tail(out);
        damaged.push_back({c.name, out.bytes()});
        ASSERT_FALSE(damaged.back().mrk == good) << "the change reached the file";
    }

    // The undamaged file opens: only the damage is refused.
    const std::string control = lay_over(run.session, dir / "control.vnb", good);
    ASSERT_TRUE(open.sessions().StartSession(control, {.seed = 1}));
    ASSERT_TRUE(open.sessions().StartSession(dir / "open0.vnb", {.seed = 1}));
    std::vector<std::vector<uint8_t>> before;
    for (const char* ext : set_files)
        before.push_back(state_bytes(dir / "open0.vnb", ext));
    const SimDateTime now = open.clock().current;

    for (const Damaged& bad : damaged) {
        SCOPED_TRACE(bad.name);
        if (writing_golden())
            keep(corpus / ("refused-" + bad.name), bad.mrk);
        const std::string session = lay_over(run.session, dir / ("bad-" + bad.name + ".vnb"), bad.mrk);
        const size_t boxes = open.prompts().size();
        EXPECT_FALSE(open.sessions().StartSession(session, {.seed = 1}));
        const std::vector<std::string> seen = open.prompts();
        ASSERT_EQ(seen.size(), boxes + 1);
        const std::string head = "Open Session|Damaged session state file: '" + file_of(session, "MRK") + "'\n";
        EXPECT_TRUE(seen.back() == head + "The session was not opened." ||
                    (seen.back().starts_with(head + "It holds Marketing: ") &&
                     seen.back().ends_with(".\nThe session was not opened.")))
            << seen.back();
        // The open session is the one it was.
        EXPECT_EQ(open.view().session_open, 1);
        EXPECT_EQ(compare_dates(open.clock().current, now), DateOrder::Same);
    }
    ASSERT_TRUE(open.save(dir / "open1.vnb"));
    for (size_t i = 0; i < std::size(set_files); ++i)
        EXPECT_TRUE(state_bytes(dir / "open1.vnb", set_files[i]) == before[i]) << set_files[i];
    open.runTicks(480);
    EXPECT_EQ(compare_dates(open.clock().current, now), DateOrder::Later);
}

// One calendar for the scenario, the clock and the state file: the sample started on the first
// working days of 1990, in 2026, and in the last days of 2089 with the clock run on into 2090
// (past the last year a scenario names), runs, saves, opens again and saves to the same bytes.
// A window of 30 years behind the clock's year refused every save of a session started in 2026
// or later: the sample's active contract dates from 1995.
TEST(MarketingStateFile, SessionsAtTheEndsOfTheCalendarSaveAndReopenToTheSameBytes)
{
    TempDir dir;
    // The year's end stops the run: it goes on.
    DriverOptions going_on = options();
    going_on.continue_on_stop = true;
    const struct {
        const char* start;
        SimDateTime until;
        bool contract_of_1995;  // active from the start: the session starts after it began
    } cases[] = {
        {"^020190^", {90, 1, 16, 10, 0}, false},
        {"^050126^", {126, 1, 19, 10, 0}, true},
        {"^271289^", {190, 1, 10, 10, 0}, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const std::string path = dir / ("edge" + std::to_string(++n) + ".vnb");
        std::ofstream(path, std::ios::binary) << replaced(sample_text(), "^020195^", c.start);
        SessionDriver d;
        ASSERT_TRUE(d.start(path, going_on)) << ::testing::PrintToString(d.prompts());
        const CMarketingWnd& m = marketing_of(d).engine();
        bool contract_of_1995 = false;
        for (const Customer& k : m.customers)
            for (const CustomerContract& ct : k.contracts)
                contract_of_1995 = contract_of_1995 || (ct.status != 0 && ct.start_date.year == 95);
        EXPECT_EQ(contract_of_1995, c.contract_of_1995);
        d.runUntil(c.until);
        ASSERT_EQ(compare_dates(d.clock().current, c.until), DateOrder::Same)
            << d.clock().current.year << "-" << d.clock().current.month << "-" << d.clock().current.day << " "
            << ::testing::PrintToString(d.prompts());
        EXPECT_FALSE(m.open_orders.empty());
        const std::string once = dir / ("once" + std::to_string(n) + ".vnb");
        const std::string twice = dir / ("twice" + std::to_string(n) + ".vnb");
        ASSERT_TRUE(d.save(once)) << ::testing::PrintToString(d.prompts());
        SessionDriver again;
        ASSERT_TRUE(again.start(once, options())) << ::testing::PrintToString(again.prompts());
        ASSERT_TRUE(again.view().resumed());
        EXPECT_EQ(compare_dates(again.clock().current, c.until), DateOrder::Same);
        ASSERT_TRUE(again.save(twice)) << ::testing::PrintToString(again.prompts());
        for (const char* ext : set_files)
            EXPECT_TRUE(state_bytes(twice, ext) == state_bytes(once, ext)) << ext;
    }
}

// Every shipped scenario run a month, saved, opened again and saved: the same bytes in every file.
TEST(MarketingStateFile, ShippedScenariosSaveAndReopenToTheSameBytes)
{
    TempDir dir;
    for (const char* name : {"SAMPLE", "LEVEL1", "LEVEL2", "LEVEL3"}) {
        SCOPED_TRACE(name);
        SessionDriver d;
        DriverOptions going_on = options();
        going_on.continue_on_stop = true;
        ASSERT_TRUE(d.start(data_dir + "/" + name + ".VNB", going_on)) << ::testing::PrintToString(d.prompts());
        ASSERT_EQ(d.runTicks(22 * 480), 22 * 480) << ::testing::PrintToString(d.prompts());
        const std::string once = dir / (std::string(name) + "1.vnb"), twice = dir / (std::string(name) + "2.vnb");
        ASSERT_TRUE(d.save(once)) << ::testing::PrintToString(d.prompts());
        SessionDriver again;
        ASSERT_TRUE(again.start(once, options())) << ::testing::PrintToString(again.prompts());
        ASSERT_TRUE(again.view().resumed());
        ASSERT_TRUE(again.save(twice)) << ::testing::PrintToString(again.prompts());
        for (const char* ext : set_files)
            EXPECT_TRUE(state_bytes(twice, ext) == state_bytes(once, ext)) << ext;
    }
}
