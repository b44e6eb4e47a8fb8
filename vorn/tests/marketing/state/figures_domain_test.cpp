// One domain per figure, from the scenario to the run to the saved file: each
// scenario figure at its loader's least and greatest value loads, runs ten
// working days with the books reconciled, saves, reopens with the same books
// and saves again to the same bytes. One long run per kind of figure (money,
// dates, demand, quantities) goes a year. Extreme but well-formed scenarios
// (many figures at their bounds at once) drive the same path, from a fixed
// seed and from the kept inputs of the libFuzzer entry.
#include "state/figures_domain.h"
#include "kept_inputs.h"
#include <gtest/gtest.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <tuple>

using namespace figures_domain;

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
// saved, reopened, saved again to the same bytes, the books reconciled.
TEST_P(FigureAtBound, RunsTenDaysSavesAndReopens)
{
    const Figure& f = figures()[GetParam().figure];
    const bool high = GetParam().high;
    const std::string& value = high ? f.high : f.low;
    EXPECT_EQ(runs_saves_and_reopens(with_item(sample_text(), f.section, f.topic, f.record, f.item, value), 10), "")
        << f.name << " at " << value;
}

INSTANTIATE_TEST_SUITE_P(FiguresDomain, FigureAtBound, testing::ValuesIn(bound_cases()), case_name);

// The value just past each bound of the table (dates kept as day texts aside: the day before
// the first is a two-digit year of the other century): the loader refuses the scenario with the
// Data Loading Error that names the figure's section and item, so the table's bounds are the
// loaders' own edges.
class FigurePastBound : public testing::TestWithParam<BoundCase> {};

TEST_P(FigurePastBound, IsRefusedNamingItsItem)
{
    const Figure& f = figures()[GetParam().figure];
    const bool high = GetParam().high;
    const long long edge = std::stoll(high ? f.high : f.low);
    const std::string past = std::to_string(high ? edge + 1 : edge - 1);
    const std::string why = runs_saves_and_reopens(with_item(sample_text(), f.section, f.topic, f.record, f.item, past), 0);
    EXPECT_EQ(why.rfind("refused: Data Loading Error|", 0), 0u) << f.name << " at " << past << ": " << why;
    EXPECT_NE(why.find("Section name : " + std::string(f.section)), std::string::npos) << f.name << ": " << why;
    EXPECT_NE(why.find("unable to load ITEM"), std::string::npos) << f.name << ": " << why;
}

// The clock's start and the session's end are day texts (ddmmyy), left out.
std::vector<BoundCase> past_cases()
{
    std::vector<BoundCase> cases;
    for (const BoundCase& c : bound_cases()) {
        const std::string section = figures()[c.figure].section;
        if (section != "TIME" && section != "NEW_FEATURES")
            cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FiguresDomain, FigurePastBound, testing::ValuesIn(past_cases()), case_name);

// One year-long run per kind of figure, at the figure's greatest value.
struct LongRun {
    const char* name;
    std::vector<std::tuple<const char*, int, int, int, const char*>> items;
};

const LongRun LONG_RUNS[] = {
    {"money_both_prices_at_32000", {{"MARKET", 2, 4, 11, "32000"}, {"MARKET", 2, 5, 11, "32000"}}},
    {"dates_start_in_2089", {{"TIME", 1, 1, 1, "020189"}}},
    {"demand_Alpha_fixed_demand_at_506220", {{"MARKET_FIX_DEMANDS", 1, 1, 1, "506220"}}},
    {"quantities_Alpha_inventory_and_max_level_at_32767", {{"MARKET", 2, 4, 6, "32767"}, {"MARKET", 2, 4, 7, "32767"}}},
};

void PrintTo(const LongRun& r, std::ostream* os) { *os << r.name; }

class YearAtBound : public testing::TestWithParam<LongRun> {};

TEST_P(YearAtBound, RunsAYearSavesAndReopens)
{
    const LongRun& r = GetParam();
    std::string text = sample_text();
    for (const auto& [section, topic, record, item, value] : r.items)
        text = with_item(text, section, topic, record, item, value);
    EXPECT_EQ(runs_saves_and_reopens(text, 260), "");
}

INSTANTIATE_TEST_SUITE_P(FiguresDomain, YearAtBound, testing::ValuesIn(LONG_RUNS),
                         [](const testing::TestParamInfo<LongRun>& info) { return std::string(info.param.name); });


// Extreme well-formed scenarios from a fixed seed: every one within the
// loaders' bounds loads, runs ten working days with the books reconciled,
// saves, reopens and saves to the same bytes. VORN_EXTREME_INPUTS sets how
// many, VORN_EXTREME_SEED another series (a longer search); the figures are
// printed: inputs, accepted, findings by kind. The series is cut into shards
// that run as cases of their own, each on a loaded machine well within its
// time: every shard draws the whole series up to its end (drawing is cheap,
// the runs are not) and runs only its own inputs, so input i is the same
// scenario whatever the shards.
constexpr int EXTREME_SHARDS = 16;

class ExtremeShard : public testing::TestWithParam<int> {};

TEST_P(ExtremeShard, WellFormedScenariosRunSaveAndReopen)
{
    int inputs = 400;
    if (const char* n = std::getenv("VORN_EXTREME_INPUTS"))
        inputs = std::max(1, std::atoi(n));
    uint32_t seed = 20261213;
    if (const char* s = std::getenv("VORN_EXTREME_SEED"))
        seed = static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
    const int shard = GetParam();
    const int first = static_cast<int>(static_cast<long long>(inputs) * shard / EXTREME_SHARDS);
    const int end = static_cast<int>(static_cast<long long>(inputs) * (shard + 1) / EXTREME_SHARDS);
    std::mt19937 draw(seed);
    int accepted = 0;
    std::map<std::string, int> findings;
    for (int i = 0; i < end; ++i) {
        const std::string scenario = extreme_scenario([&] { return static_cast<uint32_t>(draw()); });
        if (i < first)
            continue;
        const std::string why = runs_saves_and_reopens(scenario, 10);
        if (why.empty()) {
            ++accepted;
        } else {
            ++findings[finding_kind(why)];
            ADD_FAILURE() << "input " << i << " (seed " << seed << "): " << why;
        }
    }
    std::printf("extreme scenarios %d to %d: %d inputs, %d accepted, %d findings\n", first, end - 1, end - first,
                accepted, end - first - accepted);
    for (const auto& [kind, n] : findings)
        std::printf("  %s: %d\n", kind.c_str(), n);
    EXPECT_EQ(accepted, end - first);
}

INSTANTIATE_TEST_SUITE_P(FiguresDomain, ExtremeShard, testing::Range(0, EXTREME_SHARDS));

// The libFuzzer entry's kept inputs (data/fuzz/figures/), each a case of its own read as the
// entry reads it: the bytes make a well-formed scenario, so every one is named "loads-" and
// loads, runs, saves and reopens.
class KeptFigures : public testing::TestWithParam<kept_inputs::Input> {};

TEST_P(KeptFigures, LoadRunSaveAndReopen)
{
    const kept_inputs::Input& input = GetParam();
    EXPECT_EQ(input.outcome(), kept_inputs::Outcome::Loads) << "every kept input of the figures loads: loads-...";
    const std::vector<uint8_t> bytes = input.bytes();
    EXPECT_EQ(runs_saves_and_reopens(extreme_scenario(bytes.data(), bytes.size()), 10), "");
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptFigures,
                         testing::ValuesIn(kept_inputs::in(std::filesystem::path(VORN_TEST_DATA) / "fuzz" / "figures")),
                         kept_inputs::by_file);
