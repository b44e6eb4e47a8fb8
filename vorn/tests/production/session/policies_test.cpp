// Production's blocks in the session's policies file: saved and loaded
// through the view with the program's departments.
#include "vorn_test_paths.h"
#include "app/view.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "support/bundled_data.h"
#include "support/driver.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

// Sets each policy to a value unlike its reset value below, saves, resets, loads and checks that
// every value returns, so a load that skipped a field fails.
TEST(ProductionPoliciesFile, SavedSettingsComeBackAndThePolicyIsAppliedAgain)
{
    const std::string data_dir = bundled_data_copy();
    DriverOptions o;
    o.workdir = data_dir;
    o.config.timer_enabled = false;
    o.factory = department_assembly();
    SessionDriver d;
    ASSERT_TRUE(d.start(data_dir + "/SAMPLE.VNB", o));
    auto* production = dynamic_cast<ProductionDepartment*>(d.view().production);
    ASSERT_NE(production, nullptr);
    CProductionWnd& plant = production->engine();

    plant.wo_planning_mode = 1;
    plant.wo_planning_parameter = 4;
    plant.min_wo_quantity = 12;
    plant.Machines[1]->rule = RULE_EDD;
    plant.Machines[0]->acceptance = 0;
    plant.release_policy = 1;
    plant.mrp_lead_time_minutes = 960;
    plant.shipping_buffer_hours = 9;
    plant.contract_factor = 2.5f;
    const fs::path folder = test_work_dir("production-work") / "policies";
    fs::create_directories(folder);
    const std::string file = (folder / "settings.plc").string();
    ASSERT_TRUE(d.view().SavePolicies(file));

    // Reset to other values, so that each expectation after the load can only pass if the file
    // supplied it.
    plant.wo_planning_mode = 0;
    plant.wo_planning_parameter = 1;
    plant.min_wo_quantity = 0;
    plant.Machines[1]->rule = RULE_FIFO;
    plant.Machines[0]->acceptance = 1;
    plant.release_policy = 0;
    plant.mrp_lead_time_minutes = 0;
    plant.shipping_buffer_hours = 0;
    plant.contract_factor = 1.0f;
    // schedule_option is never set before the save; clearing it here shows that the load itself
    // sets it again from the restored policies.
    for (auto& m : plant.Machines)
        m->schedule_option = 0;
    ASSERT_TRUE(d.view().LoadPolicies(file));
    EXPECT_EQ(plant.wo_planning_mode, 1);
    EXPECT_EQ(plant.wo_planning_parameter, 4);
    EXPECT_EQ(plant.min_wo_quantity, 12);
    EXPECT_EQ(plant.Machines[1]->rule, RULE_EDD);
    EXPECT_EQ(plant.Machines[0]->acceptance, 0);
    EXPECT_EQ(plant.release_policy, 1);
    EXPECT_EQ(plant.mrp_lead_time_minutes, 960);
    EXPECT_EQ(plant.shipping_buffer_hours, 9);
    EXPECT_EQ(plant.contract_factor, 2.5f);
    // MRP again in force: its lead time given out, machines scheduling as possible.
    for (auto& m : plant.Machines)
        EXPECT_EQ(m->schedule_option, 1);
    // The single plant-wide lead time of 960 minutes is copied into every product by the load.
    for (auto& p : plant.Products)
        EXPECT_EQ(p->mrp_lead_time, 960);
    // Saved again, the same bytes.
    const std::string again = (folder / "again.plc").string();
    // A second save after the load must match the first byte for byte, so anything read back
    // differently or written in another order shows up.
    ASSERT_TRUE(d.view().SavePolicies(again));
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    // Two empty files would also compare equal, so the first save must have written something.
    EXPECT_FALSE(bytes(file).empty());
    EXPECT_EQ(bytes(file), bytes(again));
}
