// Runs the sample scenario headless for a simulated year (or a few months)
// and prints the tick rate and a hash of the saved state files. With
// --repeat, every run must give the same hash. The departments are the
// program's own assembly (--departments all, the default) or the base
// windows everywhere (--departments base), which times the session alone;
// every department's run also prints the base windows' time beside its own.
//
// With the departments, the same scenario and seed run once per raw-material
// release policy (--release all, the default: Immediate, MRP and
// drum-buffer-rope; or one of them), the policy set as the Raw Material
// Release dialog sets it, once the session has started. Each policy's line
// gives its tick rate, the units the customers' open orders asked for, the
// units sold (orders and contracts), the units the plant finished, the work
// orders made, the company's net profit of the last closed year, the DDP grade
// (the reputation as the Simulation Over dialog shows it) and the
// state hash. The plain lines are the first policy's.
//
// A run may carry a manager's decisions, made once the session has started
// as the departments' dialogs make them: --order-level XA=600 and
// --max-level XA=900 set a raw material's levels (repeatable), --mrp-days N
// the MRP lead time in working days and --mrp-option 1 the dialog's box that
// gives a stocked common part work orders of its own under MRP.
// With them a level's lesson is played headless beside doing nothing.
// The order stream is the same scenario's and seed's, not the same units:
// the market answers the service it gets, and the one random generator
// serves the plant too, so the draws part from the first day on.
//
// It reads the scenario's folder and writes nothing there: a scenario in a
// shipped or read-only folder is timed as it lies.
#include "app/panes.h"
#include "app/sessions.h"
#include "app/state_names.h"
#include "finance/finance_dept.h"
#include "foundation/lang.h"
#include "marketing/marketing_dept.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "purchasing/purchasing_dept.h"
#include "vorn/assembly.h"
#include "sha256.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The release policies the bench compares, by the name it prints.
struct Release {
    const char* name;
    int16_t policy;
};
constexpr Release RELEASES[] = {
    {"immediate", RELEASE_IMMEDIATE},
    {"mrp", RELEASE_MRP},
    {"dbr", RELEASE_DBR_CONSTRAINT},
};

// A raw material's level as the student types it: "XA=600".
struct Level {
    char family = 0, material = 0;
    int16_t value = 0;
};

bool parse_level(const std::string& v, Level& out)
{
    if (v.size() < 4 || v[2] != '=')
        return false;
    int value = std::atoi(v.c_str() + 3);
    if (value < 0 || value > 32000)
        return false;
    out = {v[0], v[1], static_cast<int16_t>(value)};
    return true;
}

struct Args {
    std::string scenario;
    int32_t seed = 1;
    int years = 1;
    int months = 0;
    int repeat = 1;
    bool all = true;
    std::vector<Release> releases{std::begin(RELEASES), std::end(RELEASES)};
    std::vector<Level> order_levels, max_levels;
    int mrp_days = 0;
    bool mrp_option = false;
};

bool parse(int argc, char** argv, Args& a)
{
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        if (i + 1 >= argc)
            return false;
        std::string v = argv[++i];
        if (k == "--scenario")
            a.scenario = v;
        else if (k == "--seed")
            a.seed = std::atoi(v.c_str());
        else if (k == "--years")
            a.years = std::atoi(v.c_str());
        else if (k == "--months")
            a.months = std::atoi(v.c_str());
        else if (k == "--repeat")
            a.repeat = std::atoi(v.c_str());
        else if (k == "--order-level" || k == "--max-level") {
            Level l;
            if (!parse_level(v, l))
                return false;
            (k == "--order-level" ? a.order_levels : a.max_levels).push_back(l);
        } else if (k == "--mrp-days") {
            a.mrp_days = std::atoi(v.c_str());
            if (a.mrp_days < 1 || a.mrp_days > 60)
                return false;
        } else if (k == "--mrp-option" && (v == "0" || v == "1")) {
            a.mrp_option = v == "1";
        } else if (k == "--departments" && (v == "base" || v == "all"))
            a.all = v == "all";
        else if (k == "--release" && v == "all")
            a.releases.assign(std::begin(RELEASES), std::end(RELEASES));
        else if (k == "--release") {
            const auto* r = std::find_if(std::begin(RELEASES), std::end(RELEASES),
                                         [&](const Release& x) { return v == x.name; });
            if (r == std::end(RELEASES))
                return false;
            a.releases.assign(1, *r);
        } else
            return false;
    }
    return !a.scenario.empty() && a.repeat >= 1 && a.years >= 0 && a.months >= 0;
}

SimDateTime target_of(const SimDateTime& start, const Args& a)
{
    SimDateTime t = start;
    t.hour = 8;
    t.minute = 0;
    if (a.months > 0) {
        int m = t.month - 1 + a.months;
        t.year = static_cast<int16_t>(t.year + m / 12);
        t.month = static_cast<int16_t>(m % 12 + 1);
        if (t.day > month_length(t.month, t.year))
            t.day = month_length(t.month, t.year);
    } else {
        t.year = static_cast<int16_t>(t.year + a.years);
        if (t.month == 2 && t.day == 29 && !is_leap_year(t.year))
            t.day = 28;
    }
    return t;
}

std::string hash_state(const std::string& session)
{
    Sha256 sha;
    for (const char* ext : {"MGR", "PRC", "MRK", "PRD", "FNC"}) {
        std::string name = state_file_name(session, ext);
        std::ifstream in(name, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::string label = std::string("bench.") + ext;
        sha.update(label.c_str(), label.size() + 1);
        uint8_t len[8];
        for (int i = 0; i < 8; ++i)
            len[i] = static_cast<uint8_t>(static_cast<uint64_t>(bytes.size()) >> (8 * i));
        sha.update(len, 8);
        sha.update(bytes.data(), bytes.size());
    }
    return Sha256::hex(sha.finish());
}

struct Result {
    int64_t ticks = 0;
    double wall_s = 0;
    std::string hash;
    // The market's figures over the run, the units the plant finished into
    // its stock (what the stock gained plus what was sold; expired units
    // aside), and the plant's work orders.
    int64_t ordered = 0, sold = 0, made = 0, work_orders = 0;
    int64_t profit = 0;
    int ddp = 0;
};

CMarketingWnd* market_of(CVornView& v)
{
    auto* m = dynamic_cast<MarketingDepartment*>(v.marketing);
    return m != nullptr ? &m->engine() : nullptr;
}

// The units sold so far and the units in stock now, over every product.
void market_totals(const CMarketingWnd& market, int64_t& sold, int64_t& stock)
{
    sold = stock = 0;
    for (int f = 0; f < market.family_count(); ++f)
        for (int p = 0; p < market.product_count(f); ++p) {
            sold += market.product(f, p).shipped_run;
            stock += market.product(f, p).stock;
        }
}

// The units the market's customers ordered today (counted once the day's first tick ran).
int64_t ordered_today(const CMarketingWnd& market)
{
    int64_t units = 0;
    for (int f = 0; f < market.family_count(); ++f)
        for (int p = 0; p < market.product_count(f); ++p)
            units += market.product(f, p).ordered_today;
    return units;
}

// The release policy as the Raw Material Release dialog leaves it: DBR marks
// the routes through the constraint first; then the policy's effects.
bool set_release(CVornView& v, const Release& release, const Args& a)
{
    auto* production = dynamic_cast<ProductionDepartment*>(v.production);
    if (production == nullptr)
        return false;
    CProductionWnd& plant = production->engine();
    plant.release_policy = release.policy;
    if (a.mrp_days > 0) {
        plant.mrp_lead_time_minutes = static_cast<int16_t>(a.mrp_days * 480);
        plant.apply_mrp_lead_time();
    }
    plant.mrp_option = release.policy == RELEASE_MRP && a.mrp_option ? 1 : 0;
    if (release.policy == RELEASE_DBR_CONSTRAINT)
        plant.mark_constraint_routes();
    plant.apply_release_policy();
    return true;
}

// The raw material's levels set as Edit Material Parameters sets them; false
// when the scenario has no such material.
bool set_levels(CVornView& v, const Args& a)
{
    if (a.order_levels.empty() && a.max_levels.empty())
        return true;
    auto* purchasing = dynamic_cast<PurchasingDepartment*>(v.purchasing);
    if (purchasing == nullptr)
        return false;
    CPurchasingWnd& buyer = purchasing->engine();
    auto apply = [&](const Level& l, bool order) {
        for (int f = 0; f < buyer.family_count(); ++f)
            for (int m = 0; m < buyer.material_count(f); ++m)
                if (buyer.family_letter(f) == l.family && buyer.material_letter(f, m) == l.material) {
                    (order ? buyer.material(f, m).order_level : buyer.material(f, m).max_level) = l.value;
                    return true;
                }
        std::fprintf(stderr, "vorn_bench: no raw material %c%c\n", l.family, l.material);
        return false;
    };
    for (const Level& l : a.max_levels)
        if (!apply(l, false))
            return false;
    for (const Level& l : a.order_levels)
        if (!apply(l, true))
            return false;
    return true;
}

// One run; false when the scenario did not load (its box was shown). With a
// release policy, the session runs under it.
bool run_once(const Args& a, const Release* release, Result& r)
{
    Configuration config;
    config.timer_enabled = false;
    // Nothing is written beside the scenario: no browser reads a menu here.
    config.decision_menu = false;
    SessionManager sessions(config, a.all ? department_assembly() : DepartmentFactory(base_departments));
    StartOptions options;
    options.seed = a.seed;
    if (!sessions.StartSession(a.scenario, options))
        return false;
    CVornView& v = *sessions.view();
    if (!set_levels(v, a))
        return false;
    if (release != nullptr && !set_release(v, *release, a)) {
        std::fprintf(stderr, "vorn_bench: the session has no Production department to set the release of\n");
        return false;
    }
    const CMarketingWnd* market = market_of(v);
    int64_t sold_before = 0, stock_before = 0;
    if (market != nullptr)
        market_totals(*market, sold_before, stock_before);
    SimDateTime target = target_of(v.clock.current, a);
    int32_t first = v.tick_count;
    int16_t day = v.clock.current.day;
    v.run_until = target;
    v.SetRunState(RUN_RUNNING);

    auto begin = std::chrono::steady_clock::now();
    for (;;) {
        sessions.IdleStep();
        if (market != nullptr && v.clock.current.day != day) {
            day = v.clock.current.day;
            r.ordered += ordered_today(*market);
        }
        if (v.run_state == RUN_RUNNING)
            continue;
        if (v.run_state == RUN_HOLD) {
            v.RestoreHold();
            continue;
        }
        if (v.run_state == RUN_STOPPED && compare_dates(v.clock.current, target) == DateOrder::Earlier) {
            v.Continue();
            continue;
        }
        break;
    }
    auto end = std::chrono::steady_clock::now();
    r.ticks = v.tick_count - first;
    r.wall_s = std::chrono::duration<double>(end - begin).count();
    if (market != nullptr) {
        int64_t sold_after = 0, stock_after = 0;
        market_totals(*market, sold_after, stock_after);
        r.sold = sold_after - sold_before;
        r.made = stock_after - stock_before + r.sold;
    }
    if (auto* production = dynamic_cast<ProductionDepartment*>(v.production); production != nullptr)
        r.work_orders = production->engine().wo_counter - 1;
    if (auto* finance = dynamic_cast<FinanceDepartment*>(v.finance); finance != nullptr)
        r.profit = finance->engine().get_net_profit('L', 1);
    r.ddp = static_cast<int>(CReputationPane::ReputationPercent(v.reputation.displayed) + 0.5);

    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "vorn-bench-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "vorn_bench: cannot make a temporary folder\n");
        return false;
    }
    std::string session = pattern + "/bench.vnb";
    bool saved = v.SaveSession(session, false);
    if (saved)
        r.hash = hash_state(session);
    fs::remove_all(pattern, ec);
    return saved;
}

// A policy's runs: all the same state, the best time kept.
struct Runs {
    Result first;
    double best = 0;
};

int run_repeated(const Args& a, const Release* release, Runs& out)
{
    for (int i = 0; i < a.repeat; ++i) {
        Result r;
        if (!run_once(a, release, r))
            return 1;
        if (i > 0 && r.hash != out.first.hash) {
            std::fprintf(stderr, "vorn_bench: run %d%s%s gave another state (%s, first %s)\n", i + 1,
                         release != nullptr ? " under " : "", release != nullptr ? release->name : "", r.hash.c_str(),
                         out.first.hash.c_str());
            return 3;
        }
        if (i == 0) {
            out.first = r;
            out.best = r.wall_s;
        }
        out.best = std::min(out.best, r.wall_s);
    }
    return 0;
}

double per_second(int64_t ticks, double wall_s) { return wall_s > 0 ? static_cast<double>(ticks) / wall_s : 0.0; }
double ns_per_tick(int64_t ticks, double wall_s)
{
    return ticks > 0 ? wall_s * 1e9 / static_cast<double>(ticks) : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    Args a;
    if (!parse(argc, argv, a)) {
        std::fprintf(stderr, "usage: vorn_bench --scenario FILE --seed N [--years 1] [--months M] [--repeat 3]"
                             " [--departments all|base] [--release all|immediate|mrp|dbr]"
                             " [--order-level XA=N] [--max-level XA=N] [--mrp-days N] [--mrp-option 0|1]\n");
        return 2;
    }
    std::error_code ec;
    fs::path scenario = fs::absolute(a.scenario, ec);
    a.scenario = scenario.string();
    // The scenario's folder is the program's data folder: the random tables,
    // the translations and the other data files are found there, read only.
    // The session's own files (its saved state) go to a temporary folder.
    if (scenario.has_parent_path()) {
        fs::current_path(scenario.parent_path(), ec);
        lang_set_folder(scenario.parent_path().string());
    }

    // The session alone has no Production to set a release policy in.
    std::vector<const Release*> releases;
    if (a.all)
        for (const Release& r : a.releases)
            releases.push_back(&r);
    else
        releases.push_back(nullptr);
    std::vector<Runs> runs(releases.size());
    for (size_t i = 0; i < releases.size(); ++i)
        if (int failed = run_repeated(a, releases[i], runs[i]); failed != 0)
            return failed;
    // Every department's run is timed beside the session alone, over the same
    // simulated time, so the departments' share of a tick shows.
    Runs base;
    if (a.all) {
        Args session_alone = a;
        session_alone.all = false;
        session_alone.order_levels.clear();
        session_alone.max_levels.clear();
        session_alone.mrp_days = 0;
        session_alone.mrp_option = false;
        if (int failed = run_repeated(session_alone, nullptr, base); failed != 0)
            return failed;
    }
    const Result& r = runs.front().first;
    const double best = runs.front().best;
    std::printf("ticks %lld\n", static_cast<long long>(r.ticks));
    std::printf("sim_min_per_s %.0f\n", per_second(r.ticks, best));
    std::printf("wall_s %.6f\n", best);
    std::printf("ns_per_tick %.0f\n", ns_per_tick(r.ticks, best));
    std::printf("departments %s\n", a.all ? "all" : "base");
    if (a.all) {
        std::printf("base_wall_s %.6f\n", base.best);
        std::printf("base_ns_per_tick %.0f\n", ns_per_tick(base.first.ticks, base.best));
    }
    std::printf("seed %d\n", a.seed);
    std::printf("state_sha256 %s\n", r.hash.c_str());
    for (size_t i = 0; i < releases.size() && releases[i] != nullptr; ++i) {
        const Result& p = runs[i].first;
        std::printf("release %s ticks %lld ticks_per_s %.0f ns_per_tick %.0f ordered %lld sold %lld made %lld"
                    " work_orders %lld profit %ld ddp %d"
                    " state_sha256 %s\n",
                    releases[i]->name, static_cast<long long>(p.ticks), per_second(p.ticks, runs[i].best),
                    ns_per_tick(p.ticks, runs[i].best), static_cast<long long>(p.ordered),
                    static_cast<long long>(p.sold), static_cast<long long>(p.made),
                    static_cast<long long>(p.work_orders), static_cast<long>(p.profit), p.ddp, p.hash.c_str());
    }
    return 0;
}
