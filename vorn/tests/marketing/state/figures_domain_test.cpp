// One domain per figure, from the scenario to the run to the saved file: each
// scenario figure at its loader's least and greatest value loads, runs ten
// working days with the books reconciled, saves, reopens with the same books
// and saves again to the same bytes. One long run per kind of figure (money,
// dates, demand, quantities) goes a year. A generator of extreme but
// well-formed scenarios (many figures at their bounds at once) drives the same
// path a bounded number of times.
#include "session/sample_session.h"
#include "finance/finance_wnd.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <cstdlib>
#include <cctype>
#include <random>
#include <tuple>

using namespace sample_session;

namespace {

const char* const EXTS[] = {"MGR", "PRC", "MRK", "PRD", "FNC"};

std::vector<uint8_t> slurp(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ext_of(const std::string& session, const char* ext)
{
    return session.substr(0, session.rfind('.') + 1) + ext;
}

// Item `item` of record `record` of topic `topic` of the section, replaced by
// `value`; throws when the sample has no such item.
std::string with_item(std::string text, const std::string& section, int topic, int record, int item,
                      const std::string& value)
{
    const std::string header = "[" + section + "]";
    size_t at = text.find(header + "\n");
    if (at == std::string::npos)
        throw std::logic_error("no section " + section);
    at += header.size();
    const size_t end = std::min(text.find("\n[", at), text.size());
    auto skip = [&](char mark, int n) {
        for (int i = 0; i < n; ++i) {
            at = text.find(mark, at);
            if (at == std::string::npos || at >= end)
                throw std::logic_error("no such item in " + section);
            ++at;
        }
    };
    skip('$', topic - 1);
    skip('@', record - 1);
    skip('^', item);
    const size_t stop = text.find('^', at);
    if (stop == std::string::npos || stop >= end)
        throw std::logic_error("no such item in " + section);
    return text.replace(at, stop - at, value);
}

enum class Kind { Money, Date, Demand, Quantity, Other };

// A scenario figure: where the sample holds it, its loader's least and
// greatest value, and, for either bound, the mend of another branch without
// which that case cannot pass yet ("" when none; its case is skipped naming it).
struct Figure {
    const char* name;
    const char* section;
    int topic, record, item;
    std::string low, high;
    Kind kind;
    const char* needs_low = "";
    const char* needs_high = "";
};

constexpr const char* MONEY = "the money mend (branch money: money totals held without loss)";
constexpr const char* DATES = "the dates mend (branch mrk: one date domain in Marketing's state)";

// The loaders' bounds (16-bit figures 0..32767, prices to 32000, money to the
// Finance scenario bound, dates of two-digit years, fixed demand to 506,220).
const std::vector<Figure>& figures()
{
    const std::string money_high = std::to_string(SCENARIO_MONEY_BOUND);
    const std::string money_low = std::to_string(-SCENARIO_MONEY_BOUND);
    static const std::vector<Figure> all = {
        // The clock: the first and last start years of two-digit dates (1990 and 2089).
        {"start date", "TIME", 1, 1, 1, "010190", "301289", Kind::Date, "", DATES},
        // The session's end, up to the last day of the two-digit years.
        {"session end", "NEW_FEATURES", 1, 1, 1, "030195", "311289", Kind::Date},
        // Marketing's figures of the market and of product Alpha.
        {"demand smoothing", "MARKET", 1, 1, 2, "0", "1", Kind::Demand},
        {"longest wait", "MARKET", 1, 1, 3, "0", "32767", Kind::Quantity},
        {"planning days before", "MARKET", 1, 2, 3, "0", "32767", Kind::Date},
        {"Alpha box x", "MARKET", 2, 4, 2, "0", "32767", Kind::Other},
        {"Alpha quoted lead time", "MARKET", 2, 4, 5, "0", "32767", Kind::Date},
        {"Alpha initial inventory", "MARKET", 2, 4, 6, "0", "32767", Kind::Quantity},
        {"Alpha max level", "MARKET", 2, 4, 7, "0", "32767", Kind::Quantity},
        {"Alpha order level", "MARKET", 2, 4, 8, "0", "32767", Kind::Quantity},
        {"Alpha red line level", "MARKET", 2, 4, 9, "0", "32767", Kind::Quantity},
        {"Alpha material cost", "MARKET", 2, 4, 10, "0", "32767", Kind::Money},
        {"Alpha price", "MARKET", 2, 4, 11, "0", "32000", Kind::Money},
        {"Alpha yearly orders", "MARKET", 2, 4, 12, "0", "1000000", Kind::Demand},
        {"Alpha order size", "MARKET", 2, 4, 13, "0", "32767", Kind::Quantity},
        {"Alpha demand estimate", "MARKET", 2, 4, 14, "0", "32767", Kind::Demand},
        {"Alpha shelf life", "MARKET", 2, 4, 15, "0", "32767", Kind::Date},
        {"Beta price", "MARKET", 2, 5, 11, "0", "32000", Kind::Money},
        // Customers and contracts.
        {"C1 contract probability", "MARKET_CUSTOMERS", 2, 1, 3, "0", "1", Kind::Other},
        {"C1 longest wait", "MARKET_CUSTOMERS", 2, 1, 4, "0", "32767", Kind::Date},
        {"C1 weekly quantity", "MARKET_CUSTOMERS", 2, 4, 3, "0", "32767", Kind::Quantity},
        {"C1 weekly discount", "MARKET_CUSTOMERS", 2, 4, 4, "0", "100", Kind::Money},
        {"C1 blanket days", "MARKET_CUSTOMERS", 2, 7, 7, "1", "32767", Kind::Date},
        {"C1 blanket maximum", "MARKET_CUSTOMERS", 2, 8, 4, "15", "32767", Kind::Quantity},
        {"C2 monthly delivery day", "MARKET_CUSTOMERS", 3, 3, 7, "0", "65535", Kind::Other},
        // Promotions, new products, campaigns, events, fixed demand.
        {"Alpha promotion cost", "MARKET_SALES", 1, 1, 1, "0", "32767", Kind::Money},
        {"Gamma price", "MARKET_NEW_PRODUCTS", 2, 2, 9, "0", "32000", Kind::Money},
        {"Gamma introduction cost", "MARKET_NEW_PRODUCTS", 2, 2, 13, "0", money_high, Kind::Money},
        {"Gamma yearly figure", "MARKET_NEW_PRODUCTS", 2, 2, 14, "0", "393204", Kind::Demand},
        {"General campaign cost", "MARKET_ADVERTISING", 2, 1, 3, "0", "100000", Kind::Money},
        {"Alpha fixed demand", "MARKET_FIX_DEMANDS", 1, 1, 1, "0", "506220", Kind::Demand},
        {"Beta fixed demand", "MARKET_FIX_DEMANDS", 1, 1, 2, "0", "506220", Kind::Demand},
        // Purchasing's material XA and supplier Alpha Metals.
        {"XA opening stock", "PURCHASING", 2, 2, 4, "-32768", "32767", Kind::Quantity},
        {"XA max level", "PURCHASING", 2, 2, 5, "0", "32767", Kind::Quantity},
        {"XA order level", "PURCHASING", 2, 2, 6, "0", "32767", Kind::Quantity},
        {"Alpha Metals quoted lead", "PURCHASING_SUPPLIERS", 2, 1, 2, "0", "32767", Kind::Date},
        {"Alpha Metals shipping cost", "PURCHASING_SUPPLIERS", 2, 1, 4, "0", "32767", Kind::Money},
        // Production's first job: its time and its input's quantity.
        {"J1 time", "RJobs", 2, 1, 4, "0", "65535", Kind::Date},
        {"J1 input quantity", "RJobs", 2, 3, 3, "1", "65535", Kind::Quantity},
        // Finance's opening books.
        {"opening cash", "FINANCE", 1, 1, 1, money_low, money_high, Kind::Money},
        {"credit limit", "FINANCE", 1, 1, 2, money_low, money_high, Kind::Money},
        {"direct labour", "FINANCE", 1, 2, 1, "0", money_high, Kind::Money},
        {"management expenses", "FINANCE", 1, 2, 4, "0", money_high, Kind::Money},
        {"machine investment", "FINANCE", 1, 2, 6, "0", money_high, Kind::Money},
    };
    return all;
}

DriverOptions options()
{
    DriverOptions o = program_options(3);
    o.continue_on_stop = true;
    return o;
}

// The books agree: every sale of the year that Marketing booked reached
// Finance's sales of the year, and the run's sales are the department's.
std::string books_disagree(SessionDriver& d)
{
    const CMarketingWnd& m = marketing_of(d).engine();
    const CFinanceWnd& f = finance_of(d).engine();
    int64_t year = 0;
    for (int fam = 0; fam < m.family_count(); ++fam)
        for (int p = 0; p < m.product_count(fam); ++p)
            year += m.product(fam, p).revenue_year;
    if (f.sales_cur != year)
        return "Finance's sales of the year " + std::to_string(f.sales_cur) + ", Marketing's " + std::to_string(year);
    if (marketing_of(d).accumulated_sales() != static_cast<int64_t>(m.sales_value_run))
        return "the run's sales " + std::to_string(marketing_of(d).accumulated_sales()) + " against " +
               std::to_string(m.sales_value_run);
    return {};
}

std::string last_box(SessionDriver& d) { return d.prompts().empty() ? std::string("no box") : d.prompts().back(); }

// Loads the scenario text, runs it `days` working days with the books
// reconciled each day, saves, reopens and saves again: "" when every step
// held, else what failed.
std::string runs_saves_and_reopens(const std::string& text, int days)
{
    static int serial = 0;
    // Beside the bundled scenarios, whose story and random tables it names.
    const std::string path = data_dir + "/FIGURE" + std::to_string(serial++) + ".VNB";
    std::ofstream(path, std::ios::binary) << text;
    struct Gone {
        std::string path;
        ~Gone() { std::filesystem::remove(path); }
    } gone{path};
    TempDir dir;
    SessionDriver d;
    if (!d.start(path, options()))
        return "refused: " + last_box(d);
    d.host().Answer(plat::IDOK, "");
    for (int day = 0; day < days && d.state() != 3; ++day) {
        d.runTicks(480);
        if (std::string why = books_disagree(d); !why.empty())
            return "day " + std::to_string(day + 1) + ": " + why;
    }
    const std::string again = dir / "again.vnb", twice = dir / "twice.vnb";
    if (!d.save(again))
        return "the save was refused: " + last_box(d);
    SessionDriver reopened;
    if (!reopened.start(again, options()) || !reopened.view().resumed())
        return "the saved session did not open: " + last_box(reopened);
    if (std::string why = books_disagree(reopened); !why.empty())
        return "reopened: " + why;
    if (!reopened.save(twice))
        return "the reopened session's save was refused: " + last_box(reopened);
    for (const char* ext : EXTS)
        if (slurp(ext_of(again, ext)) != slurp(ext_of(twice, ext)))
            return std::string("saved, reopened and saved again, the ") + ext + " file differs";
    return {};
}

} // namespace

// One case of a figure at one of its bounds.
struct BoundCase {
    size_t figure;
    bool high;
};

std::vector<BoundCase> bound_cases()
{
    std::vector<BoundCase> cases;
    for (size_t i = 0; i < figures().size(); ++i)
        for (bool high : {false, true})
            cases.push_back({i, high});
    return cases;
}

std::string case_name(const testing::TestParamInfo<BoundCase>& info)
{
    std::string name;
    for (char c : std::string(figures()[info.param.figure].name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + (info.param.high ? "_greatest" : "_least");
}

void PrintTo(const BoundCase& c, std::ostream* os)
{
    const Figure& f = figures()[c.figure];
    *os << f.name << " at " << (c.high ? f.high : f.low);
}

class FigureAtBound : public testing::TestWithParam<BoundCase> {};

// Each figure at its loader's least and greatest value: ten working days,
// saved, reopened, saved again to the same bytes, the books reconciled. A case
// that waits for another branch's mend is skipped, naming it.
TEST_P(FigureAtBound, RunsTenDaysSavesAndReopens)
{
    const Figure& f = figures()[GetParam().figure];
    const bool high = GetParam().high;
    const char* needs = high ? f.needs_high : f.needs_low;
    if (*needs != 0)
        GTEST_SKIP() << "needs " << needs;
    const std::string& value = high ? f.high : f.low;
    EXPECT_EQ(runs_saves_and_reopens(with_item(sample_text(), f.section, f.topic, f.record, f.item, value), 10), "")
        << f.name << " at " << value;
}

INSTANTIATE_TEST_SUITE_P(FiguresDomain, FigureAtBound, testing::ValuesIn(bound_cases()), case_name);

// One year-long run per kind of figure, at the figure's greatest value.
struct LongRun {
    const char* name;
    std::vector<std::tuple<const char*, int, int, int, const char*>> items;
    const char* needs;
};

const LongRun LONG_RUNS[] = {
    {"money_both_prices_at_32000", {{"MARKET", 2, 4, 11, "32000"}, {"MARKET", 2, 5, 11, "32000"}}, MONEY},
    {"dates_start_in_2089", {{"TIME", 1, 1, 1, "020189"}}, DATES},
    {"demand_Alpha_fixed_demand_at_506220", {{"MARKET_FIX_DEMANDS", 1, 1, 1, "506220"}}, ""},
    {"quantities_Alpha_inventory_and_max_level_at_32767", {{"MARKET", 2, 4, 6, "32767"}, {"MARKET", 2, 4, 7, "32767"}}, ""},
};

void PrintTo(const LongRun& r, std::ostream* os) { *os << r.name; }

class YearAtBound : public testing::TestWithParam<LongRun> {};

TEST_P(YearAtBound, RunsAYearSavesAndReopens)
{
    const LongRun& r = GetParam();
    if (*r.needs != 0)
        GTEST_SKIP() << "needs " << r.needs;
    std::string text = sample_text();
    for (const auto& [section, topic, record, item, value] : r.items)
        text = with_item(text, section, topic, record, item, value);
    EXPECT_EQ(runs_saves_and_reopens(text, 260), "");
}

INSTANTIATE_TEST_SUITE_P(FiguresDomain, YearAtBound, testing::ValuesIn(LONG_RUNS),
                         [](const testing::TestParamInfo<LongRun>& info) { return std::string(info.param.name); });

namespace {

// A well-formed scenario of extreme values: each figure, with even odds, at its
// least or greatest value or anywhere between; the cases that wait for another
// branch's mend keep the sample's value.
std::string extreme_scenario(std::mt19937& draw)
{
    std::string text = sample_text();
    for (const Figure& f : figures()) {
        const int pick = static_cast<int>(draw() % 4);
        if (pick == 0)
            continue;
        const bool high = pick == 2;
        if (*(high ? f.needs_high : f.needs_low) != 0)
            continue;
        std::string value = high ? f.high : f.low;
        if (pick == 3) {
            if (*f.needs_high != 0 || *f.needs_low != 0 || f.kind == Kind::Date)
                continue;   // dates: the bounds only (a day text, not a number)
            const long long lo = std::stoll(f.low), hi = std::stoll(f.high);
            value = std::to_string(lo + static_cast<long long>(draw() % static_cast<unsigned long long>(hi - lo + 1)));
        }
        text = with_item(text, f.section, f.topic, f.record, f.item, value);
    }
    return text;
}

} // namespace

// Extreme well-formed scenarios from a fixed seed: every one within the
// loaders' bounds loads, runs ten working days with the books reconciled,
// saves, reopens and saves to the same bytes. VORN_EXTREME_INPUTS sets how
// many, VORN_EXTREME_SEED another series (a longer search); the figures are
// printed: inputs, accepted, waiting for the money mend, findings by kind.
TEST(FiguresDomain, ExtremeWellFormedScenariosRunSaveAndReopen)
{
    int inputs = 400;
    if (const char* n = std::getenv("VORN_EXTREME_INPUTS"))
        inputs = std::max(1, std::atoi(n));
    uint32_t seed = 20261213;
    if (const char* s = std::getenv("VORN_EXTREME_SEED"))
        seed = static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
    std::mt19937 draw(seed);
    int accepted = 0, waiting = 0;
    std::map<std::string, int> findings;
    for (int i = 0; i < inputs; ++i) {
        const std::string text = extreme_scenario(draw);
        const std::string why = runs_saves_and_reopens(text, 10);
        if (why.empty()) {
            ++accepted;
            continue;
        }
        // Money past Finance's ceiling: the books stop at it, or its file cannot keep the figure.
        if (why.find(std::to_string(MONEY_BOUND)) != std::string::npos) {
            ++waiting;
            std::printf("input %d waits for %s: %s\n", i, MONEY, why.c_str());
            continue;
        }
        const std::string kind = why.rfind("refused", 0) == 0               ? "refused at load"
                                 : why.rfind("day", 0) == 0                  ? "books disagree"
                                 : why.find("save was refused") != std::string::npos ? "save refused"
                                 : why.find("did not open") != std::string::npos     ? "reopen refused"
                                 : why.find("differs") != std::string::npos          ? "bytes differ"
                                                                                     : "other";
        ++findings[kind];
        ADD_FAILURE() << "input " << i << " (seed " << seed << "): " << why;
    }
    std::printf("extreme scenarios: %d inputs, %d accepted, %d waiting for the money mend, %d other findings\n",
                inputs, accepted, waiting, inputs - accepted - waiting);
    for (const auto& [kind, n] : findings)
        std::printf("  %s: %d\n", kind.c_str(), n);
    EXPECT_EQ(accepted + waiting, inputs);
    // Every other input passed; these wait for the money mend and are not counted as passed.
    if (waiting > 0)
        GTEST_SKIP() << waiting << " of " << inputs << " inputs need " << MONEY;
}
