// A scenario whose plant starts under "DBR Contrain" with its drum given: the
// drum runs from the first day, and the run is the one a student gets by
// choosing the policy at the start (as the bench sets it), to the byte.
#include "app/view.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "support/program_session.h"
#include "support/scenario.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using program_session::data_dir;
using program_session::plant_of;
using program_session::program_options;

std::string replaced_all(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error("the sample has no " + from);
    for (; at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The sample's plant under "DBR Contrain" (release item 5) on its drum M2, the
// buffers as the sample gives them (shipping 40 h, constraint 64 h, assembly
// 40 h). Its MRP leads all stand at the MRP lead time of the PRODUCTION
// section (0), so that the Raw Material Release dialog's choice, which sets
// every lead to that time, leaves the plant as the scenario loaded it but for
// the marks under test.
std::string dbr_start_path()
{
    std::ifstream in(program_session::sample, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = replaced_all(s.str(), "^1^1^40^64^40^@", "^5^1^40^64^40^@");
    text = replaced_all(text, "^1^7^3^3360^@", "^1^7^3^0^@");
    // Item 7 of each product of RProducts, its MRP lead (the sample's 480).
    const size_t from = text.find("[RProducts]"), to = text.find("[PRODUCTION]");
    if (from == std::string::npos || to == std::string::npos || to < from)
        throw std::logic_error("the sample has no RProducts before PRODUCTION");
    text = text.substr(0, from) + replaced_all(text.substr(from, to - from), "^480^", "^0^") + text.substr(to);
    // Beside the sample, whose story and random tables it names.
    const std::string path = data_dir + "/DBRSTART.VNB";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

constexpr int DRUM = 1;                  // M2
constexpr int32_t CONSTRAINT_BUFFER = 64 * 60;

std::vector<uint8_t> saved_state(SessionDriver& d, const TempDir& dir, const char* name)
{
    const std::string path = dir / (std::string(name) + ".vnb");
    if (!d.save(path))
        return {};
    std::vector<uint8_t> all;
    for (const char* ext : {".MGR", ".MRK", ".PRD", ".PRC", ".FNC"}) {
        const std::vector<uint8_t> b = read_bytes(dir / (std::string(name) + ext));
        all.insert(all.end(), b.begin(), b.end());
    }
    return all;
}

} // namespace

// The drum's jobs are on the constraint from the load, the products through it
// pass it, and each working day the drum's waiting work is scheduled backwards
// from the due minutes: the material below a drum entry is released one
// constraint buffer (64 h = 3,840 minutes, the contract factor 1.0) before the
// entry's planned start on the drum, not at its due minute less the shipping
// and assembly buffers.
TEST(DbrStart, TheDrumReleasesTheWorkFromTheFirstDay)
{
    const std::string path = dbr_start_path();
    SessionDriver d;
    ASSERT_TRUE(d.start(path, program_options(7))) << ::testing::PrintToString(d.prompts());
    CProductionWnd& plant = plant_of(d);
    ASSERT_EQ(plant.release_policy, RELEASE_DBR_CONSTRAINT);
    ASSERT_EQ(plant.constraint_machine, DRUM);
    int drum_jobs = 0;
    for (const auto& j : plant.Jobs)
        if (j) {
            EXPECT_EQ(j->on_constraint, j->machine_number == DRUM ? 1 : 0) << j->name;
            drum_jobs += j->on_constraint;
        }
    EXPECT_EQ(drum_jobs, 2) << "J2 and J4 run on M2 (J5, of the product still to come, is not in the plant yet)";
    EXPECT_EQ(plant.Products[0]->passes_constraint, 1) << "A1 is made on M2";
    EXPECT_EQ(plant.Products[1]->passes_constraint, 0) << "U1 is made on M1 only";

    int checked = 0, drum_days = 0;
    for (int day = 0; day < 20; ++day) {
        d.runTicks(480);
        ASSERT_NE(d.state(), 3) << ::testing::PrintToString(d.prompts());
        const RMachine& drum = *plant.Machines[DRUM];
        drum_days += drum.Schedules.empty() ? 0 : 1;
        for (const Waiting_WO_Data* e : drum.Schedules) {
            if (e->drum_start < 0)
                continue;
            for (const auto& tj : plant.transport->Trans_Jobs)
                if (tj->requesting_wo == e->request->wo && tj->material_kind == KIND_RAW && tj->release >= 0) {
                    EXPECT_EQ(tj->release, e->drum_start - CONSTRAINT_BUFFER)
                        << "work order " << e->request->wo->number << ", due " << e->request->wo->due_minute;
                    ++checked;
                }
        }
    }
    EXPECT_EQ(d.clock().current.month, 1) << "20 working days into the session";
    EXPECT_GT(drum_days, 0) << "the drum never had a schedule";
    EXPECT_GT(checked, 0) << "no material waited on a drum entry";
}

// The scenario as loaded runs as the same scenario run by a student who
// chooses "DBR Contrain" at the start: the same state, byte for byte, after
// two months.
TEST(DbrStart, TheLoadedDrumRunsAsTheStudentsChoiceOfIt)
{
    const std::string path = dbr_start_path();
    TempDir dir;
    const SimDateTime end{95, 3, 1, 8, 0};

    SessionDriver loaded;
    ASSERT_TRUE(loaded.start(path, program_options(7))) << ::testing::PrintToString(loaded.prompts());
    loaded.runUntil(end);
    const std::vector<uint8_t> as_loaded = saved_state(loaded, dir, "loaded");

    SessionDriver chosen;
    ASSERT_TRUE(chosen.start(path, program_options(7))) << ::testing::PrintToString(chosen.prompts());
    // The policy as the Raw Material Release dialog leaves it on OK.
    CProductionWnd& plant = plant_of(chosen);
    plant.release_policy = RELEASE_DBR_CONSTRAINT;
    plant.mark_constraint_routes();
    plant.apply_release_policy();
    chosen.runUntil(end);
    const std::vector<uint8_t> as_chosen = saved_state(chosen, dir, "chosen");

    ASSERT_FALSE(as_loaded.empty()) << ::testing::PrintToString(loaded.prompts());
    ASSERT_FALSE(as_chosen.empty()) << ::testing::PrintToString(chosen.prompts());
    EXPECT_EQ(loaded.view().clock.current.month, 3);
    EXPECT_TRUE(as_loaded == as_chosen) << "the run as loaded parted from the student's choice of DBR";
    std::filesystem::remove(path);
}
