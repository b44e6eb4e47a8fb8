// The shop floor's minute scans (the transport's offers, a machine's FIFO
// dispatch) are skipped while nothing they read has changed since one found
// nothing to do. A year run with the skip and the same year with every scan
// forced must leave the same plant, the same stores and the same generator at
// the start of every working day, and the same saved session at the year's
// end, over the bundled scenarios, a job shop, a plant making to the market's
// forecast, each release policy, Partial and Complete WO acceptance, two
// seeds, and a year in which the student decides things mid-run (an extra
// shift, a unit bought, a work order removed, a machine scheduled by hand,
// product priorities, a supplier gone late, the machines' acceptance turned): a skip that missed work parts
// the two runs from the day it did.
#include "app/view.h"
#include "foundation/simdate.h"
#include "purchasing/purchasing_dept.h"
#include "purchasing/purchasing_wnd.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "support/bundled_data.h"
#include "support/driver.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string data_dir = bundled_data_copy();

std::string read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sample turned into another kind of plant, beside it in the test's copy
// of the data: a job shop (factors drawn from the scenario's table), or a
// market whose orders reach Production through the forecast (link code 3).
const std::string& plant_variant(const std::string& name)
{
    static std::map<std::string, std::string> written;
    auto it = written.find(name);
    if (it != written.end())
        return it->second;
    std::string text = read_bytes(data_dir + "/SAMPLE.VNB");
    if (name == "JOBSHOP.VNB") {
        const size_t end = text.find("[END OF FILE]");
        if (end == std::string::npos)
            throw std::logic_error("the sample has no end mark");
        text.insert(end, "[JOBSHOP]\n^1^0^@\n$\n");
    } else if (name == "FORECAST.VNB") {
        const std::string link = "^1^0.3^10^@\n^1^0^5^@";
        const size_t at = text.find(link);
        if (at == std::string::npos)
            throw std::logic_error("the sample's market link is not where it was");
        text.replace(at, link.size(), "^1^0.3^10^@\n^3^0^5^@");
    } else {
        throw std::logic_error("no such plant variant: " + name);
    }
    std::ofstream(data_dir + "/" + name, std::ios::binary) << text;
    return written[name] = name;
}

struct ScanCase {
    const char* scenario;
    int16_t release;
    int32_t seed;
    int16_t acceptance;   // every machine's: 1 Partial WO (the scenarios'), 0 Complete WO
    bool decisions = false;   // the student's mid-run decisions, the same days in both runs
};

struct Day {
    std::vector<uint8_t> plant;      // Production's saved bytes
    std::vector<uint8_t> stores;     // Purchasing's: stocks, vendor orders, their arrivals
    uint32_t generator = 0;          // the session's generator: a draw more or less shows
    bool operator==(const Day&) const = default;
};

struct YearRun {
    std::vector<Day> days;   // at each working day's start
    std::map<std::string, std::string> saved;   // the session's files at the year's end
    uint64_t skipped = 0;
    int64_t ticks = 0;
    int decided = 0;   // decisions that found something to act on
};

CProductionWnd& plant_of(SessionDriver& d)
{
    auto* p = dynamic_cast<ProductionDepartment*>(d.view().production);
    if (p == nullptr)
        throw std::logic_error("the session's Production is not the Production department");
    return p->engine();
}

// The release policy as the Raw Material Release dialog leaves it.
void set_release(CProductionWnd& plant, int16_t policy)
{
    plant.release_policy = policy;
    if (policy == RELEASE_DBR_CONSTRAINT)
        plant.mark_constraint_routes();
    plant.apply_release_policy();
}

CPurchasingWnd& stores_of(SessionDriver& d)
{
    auto* p = dynamic_cast<PurchasingDepartment*>(d.view().purchasing);
    if (p == nullptr)
        throw std::logic_error("the session's Purchasing is not the Purchasing department");
    return p->engine();
}

// What the student's dialogs leave, one decision after the other, each from
// its working day of the year on (day 15 x its number), the first day it
// finds something to act on; each answers whether it did.
constexpr int kDecisions = 7;

bool decide(int decision, CProductionWnd& plant, CPurchasingWnd& stores, const SimDateTime& now)
{
    switch (decision) {
    case 0:   // Add Extra shift: two shifts for the next fortnight.
        plant.extra_shift_start = now;
        plant.extra_shift_end = add_days(now, 14);
        plant.apply_shift_schedule();
        return true;
    case 1: {   // Buy machine unit: one more unit of the first machine, on delivery.
        const size_t before = plant.Machines[0]->Units.size();
        plant.buy_machine_unit(0);
        return plant.Machines[0]->Units.size() == before + 1;
    }
    case 2:   // Remove work order: the oldest open one.
        if (plant.Work_Orders.empty())
            return false;
        plant.remove_work_order(plant.Work_Orders.front().get());
        return true;
    case 3: {   // Manual scheduling: the busiest machine takes its waiting work last first.
        auto busiest = std::max_element(plant.Machines.begin(), plant.Machines.end(), [](const auto& a, const auto& b) {
            return a->Waiting_WOs_Data.size() < b->Waiting_WOs_Data.size();
        });
        RMachine& m = **busiest;
        if (m.Waiting_WOs_Data.size() < 2)
            return false;
        m.Schedules.clear();
        for (auto e = m.Waiting_WOs_Data.rbegin(); e != m.Waiting_WOs_Data.rend(); ++e)
            m.Schedules.push_back(e->get());
        if (plant.release_policy != RELEASE_MANUAL) {
            m.rule = RULE_SCHEDULE;
            m.dispatch();
            for (auto& u : m.Units)
                u->cancel_batch();
        }
        return true;
    }
    case 4:   // Product priority: on, the last product first.
        plant.product_priority_on = 1;
        for (size_t i = 0; i < plant.Products.size(); ++i)
            plant.Products[i]->priority = static_cast<int16_t>(i + 1);
        return true;
    case 5: {   // The suppliers gone late: the open orders a week later, the next ones twice as long.
        for (VendorOrder& o : stores.orders)
            o.arrival = add_days(o.arrival, 7);
        const int16_t before = stores.material(0, 0).lead_base;
        for (Supplier& s : stores.suppliers)
            s.lead_base = static_cast<int16_t>(s.lead_base * 2);
        stores.reapply_default_suppliers();
        return stores.material(0, 0).lead_base == 2 * before;
    }
    case 6:   // Machine policy: every machine turns from Partial to Complete WO or back.
        for (auto& m : plant.Machines)
            m->acceptance = static_cast<int16_t>(m->acceptance == 0 ? 1 : 0);
        return true;
    default:
        return false;
    }
}

YearRun run_year(const ScanCase& c, bool rescan)
{
    YearRun out;
    DriverOptions o;
    o.seed = c.seed;
    o.workdir = data_dir;
    o.config.timer_enabled = false;
    o.continue_on_stop = true;
    o.script = [](plat::ScriptedHost& h) { h.Answer(plat::IDOK, ""); };
    o.factory = department_assembly();
    SessionDriver d;
    if (!d.start(data_dir + "/" + c.scenario, o)) {
        ADD_FAILURE() << c.scenario << " did not start";
        return out;
    }
    CProductionWnd& plant = plant_of(d);
    CPurchasingWnd& stores = stores_of(d);
    plant.rescan_every_minute = rescan;
    set_release(plant, c.release);
    for (auto& m : plant.Machines)
        m->acceptance = c.acceptance;
    const int16_t year = d.clock().current.year;
    while (d.clock().current.year == year && d.state() != RUN_OVER) {
        out.days.push_back({plant.save_state_bytes(), stores.save_state_bytes(), d.view().rand_state()});
        // A decision falls in the middle of the day, between two minutes, as a dialog's would:
        // not masked by the morning's own steps.
        if (c.decisions && out.decided < kDecisions && static_cast<int>(out.days.size()) > 15 * (out.decided + 1)) {
            if (d.runTicks(200) != 200)
                break;
            if (decide(out.decided, plant, stores, d.clock().current))
                ++out.decided;
            if (d.runTicks(280) != 280)
                break;
        } else if (d.runTicks(480) != 480) {
            break;
        }
    }
    out.skipped = plant.scans_skipped;
    out.ticks = d.tickCount();
    const fs::path folder = fs::path(data_dir) / ("saved-" + std::to_string(c.seed) + (rescan ? "-forced" : "-skipping"));
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (!d.view().SaveSession((folder / "year.vnb").string(), false))
        ADD_FAILURE() << "the year's session was not saved";
    for (const auto& f : fs::directory_iterator(folder))
        out.saved[f.path().filename().string()] = read_bytes(f.path());
    fs::remove_all(folder);
    return out;
}

} // namespace

TEST(MinuteScans, SkippedOrForcedTheYearIsTheSameDayByDay)
{
    const ScanCase cases[] = {
        {"SAMPLE.VNB", RELEASE_IMMEDIATE, 7, 1},      {"SAMPLE.VNB", RELEASE_MRP, 3, 1},
        {"SAMPLE.VNB", RELEASE_DBR_CONSTRAINT, 7, 1}, {"SAMPLE.VNB", RELEASE_IMMEDIATE, 3, 0},
        {"LEVEL1.VNB", RELEASE_DBR_CONSTRAINT, 3, 1}, {"LEVEL2.VNB", RELEASE_MRP, 7, 0},
        {"LEVEL3.VNB", RELEASE_IMMEDIATE, 7, 1},      {"LEVEL3.VNB", RELEASE_MRP, 3, 1},
        // The other kinds of plant, and the student's decisions over each policy.
        {plant_variant("JOBSHOP.VNB").c_str(), RELEASE_IMMEDIATE, 7, 1},
        {plant_variant("JOBSHOP.VNB").c_str(), RELEASE_DBR_NO_CONSTRAINT, 3, 0, true},
        {plant_variant("FORECAST.VNB").c_str(), RELEASE_MRP, 7, 1},
        {plant_variant("FORECAST.VNB").c_str(), RELEASE_MRP_SCHEDULE, 3, 0, true},
        {"SAMPLE.VNB", RELEASE_IMMEDIATE, 7, 1, true},
        {"SAMPLE.VNB", RELEASE_DBR_CONSTRAINT, 3, 0, true},
        {"SAMPLE.VNB", RELEASE_MANUAL, 7, 1, true},
        {"LEVEL3.VNB", RELEASE_MRP, 7, 0, true},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " release " + std::to_string(c.release) + " seed " +
                     std::to_string(c.seed) + " acceptance " + std::to_string(c.acceptance) +
                     (c.decisions ? " with decisions" : ""));
        const YearRun forced = run_year(c, true);
        const YearRun skipping = run_year(c, false);
        // A year of working days, every scan run in the forced one, many spared in the other.
        ASSERT_GE(forced.days.size(), 240u);
        EXPECT_EQ(forced.skipped, 0u);
        EXPECT_GT(skipping.skipped, static_cast<uint64_t>(skipping.ticks));
        ASSERT_EQ(skipping.days.size(), forced.days.size());
        EXPECT_EQ(skipping.ticks, forced.ticks);
        if (c.decisions) {
            // Each decision found its object (a work order to remove, a queue to reorder), and
            // together they made another year than the same run left alone.
            EXPECT_EQ(forced.decided, kDecisions);
            EXPECT_EQ(skipping.decided, forced.decided);
            ScanCase alone = c;
            alone.decisions = false;
            EXPECT_FALSE(run_year(alone, true).saved == forced.saved) << "the decisions changed nothing";
        }
        for (size_t day = 0; day < forced.days.size(); ++day) {
            const Day& f = forced.days[day];
            const Day& k = skipping.days[day];
            ASSERT_TRUE(k.plant == f.plant) << "the plants part on working day " << day;
            ASSERT_TRUE(k.stores == f.stores) << "the stores part on working day " << day;
            ASSERT_EQ(k.generator, f.generator) << "the draws part on working day " << day;
        }
        ASSERT_EQ(forced.saved.size(), skipping.saved.size());
        ASSERT_FALSE(forced.saved.empty());
        for (const auto& [name, bytes] : forced.saved) {
            ASSERT_EQ(skipping.saved.count(name), 1u) << name;
            EXPECT_TRUE(skipping.saved.at(name) == bytes) << "the saved sessions part in " << name;
        }
    }
}
