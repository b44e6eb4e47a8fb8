// Every entry of Production's three popups, chosen in the windowed program
// with the bundled sample open, as the main frame receives it: each opens
// its dialog (choosers answered first), shows its box, or, where its
// condition does not hold, nothing. Every dialog met is kept as a picture.
#include "vorn_test_paths.h"
#include "appgui/vorn_gui.h"
#include "plat/controls.h"
#include "plat/menu.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "production/production_dept.h"
#include "production/info_dialogs.h"
#include "production/production_wnd.h"
#include "purchasing/purchasing_dept.h"
#include "support/sample_program.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Marketing's product chooser and its combo box.
constexpr int MARKETING_GET_PRODUCT = 111;
constexpr int MARKETING_PRODUCT_COMBO = 1088;
// The sales-summary graph the machine times use, and Marketing's planned-contracts policy.
constexpr int MACHINE_TIMES_GRAPH = 163;
constexpr int PLANNED_CONTRACTS = 143;

void press(HWND d, int id) { SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, id))); }

struct Step {
    int command;
    std::vector<int> dialogs;   // the templates that open, in order
    const char* box_caption;    // the box shown, or null
    const char* box_text;
};

// What the walk met for one command.
struct Met {
    std::vector<int> dialogs;
    std::vector<std::string> left_open;
};

} // namespace

TEST(ProductionMenus, EveryEntryOfTheSampleOpensWhatItShould)
{
    vorn_test::SampleProgram p("production-work", "menus-");
    ASSERT_NE(p.session, nullptr);
    auto* production = dynamic_cast<ProductionDepartment*>(p.session->production);
    ASSERT_NE(production, nullptr);
    p.view->ExecuteCommand(ID_PRODUCTION);
    CProductionWnd& plant = production->engine();

    // Work on the floor: materials in store and two customer orders, run
    // until M1 has work waiting and the transport holds jobs.
    CPurchasingWnd& purchasing = dynamic_cast<PurchasingDepartment&>(*p.session->purchasing).engine();
    purchasing.material(0, 0).stock = purchasing.material(0, 1).stock = 1000;
    for (int16_t q : {6, 4})
        production->add_order(0, 0, q, ORDER_CUSTOMER, KIND_PRODUCT, 5);
    p.host.Answer(IDOK, "");
    for (int tick = 0; tick < 3 * 480 && plant.Machines[0]->Waiting_WOs_Data.empty(); ++tick)
        p.session->SimulationTick(RESTART_NONE);
    ASSERT_FALSE(plant.Machines[0]->Waiting_WOs_Data.empty());
    ASSERT_FALSE(plant.transport->Trans_Jobs.empty());
    ASSERT_FALSE(plant.Work_Orders.empty());
    const std::string wo_number = std::to_string(plant.Work_Orders.back()->number);
    const std::string wo_name = plant.Work_Orders.back()->name;

    const fs::path pictures = test_output_dir("production-png") / "menus";
    fs::create_directories(pictures);
    std::string picture_prefix;   // the command's number and the phase of the walk
    Met met;
    // Any dialog: kept as a picture, then cancelled; one that stays is named.
    const auto close = [&](HWND d, int id) {
        met.dialogs.push_back(id);
        UpdateWindow(d);
        const std::string name = picture_prefix + "_" + std::to_string(id) + ".png";
        EXPECT_TRUE(SaveWindowPng(d, (pictures / name).c_str())) << name;
        press(d, IDCANCEL);
        if (IsWindowVisible(d)) {
            met.left_open.push_back(std::to_string(id));
            press(d, IDOK);
        }
    };
    for (int id = 100; id < 300; ++id)
        p.host.OnDialog(id, [&close, id](HWND d) { close(d, id); });
    // The choosers answer the sample's first machine, its common part, its product, the last work order.
    const auto answer = [&](int id, int field, std::string text) {
        p.host.OnDialog(id, [&met, id, field, text](HWND d) {
            met.dialogs.push_back(id);
            SetDlgItemText(d, field, text.c_str());
            press(d, IDOK);
            if (IsWindowVisible(d)) {
                met.left_open.push_back(std::to_string(id));
                press(d, IDCANCEL);
            }
        });
    };
    answer(IDD_GET_MACHINE_NAME, 1112, "M1");
    answer(IDD_GET_COMMON_PART, 1112, "U1");
    answer(MARKETING_GET_PRODUCT, MARKETING_PRODUCT_COMBO, "A1");
    answer(IDD_GET_WO_NUM, 1087, wo_number);

    const char* const nyi = "Not implemented yet";
    const std::string removed = "Remove Work Order " + wo_name;
    // The sample: Immediate release, make to stock; no machine selected.
    const Step steps[] = {
        {301, {IDD_GET_MACHINE_NAME, IDD_MACHINE_INFORMATION}, nullptr, nullptr},
        {302, {IDD_MACHINES_UTILIZATION}, nullptr, nullptr},
        {303, {MACHINE_TIMES_GRAPH}, nullptr, nullptr},
        {304, {IDD_MACHINE_MATERIALS}, nullptr, nullptr},
        {305, {IDD_MACHINE_TOTAL_LOAD}, nullptr, nullptr},
        {306, {IDD_JOBS_INFORMATION}, nullptr, nullptr},
        {307, {}, "dlg_job_wos", nyi},
        {308, {IDD_WO_DIAGRAM}, nullptr, nullptr},
        {309, {MARKETING_GET_PRODUCT, IDD_ROUTING_DIAGRAM}, nullptr, nullptr},
        {310, {IDD_MASTER_PRODUCTION_SCHEDULE}, nullptr, nullptr},
        {311, {IDD_RAW_MATERIAL_RELEASE_LIST}, nullptr, nullptr},
        {312, {IDD_PRODUCTION_TIMES}, nullptr, nullptr},
        {313, {IDD_ROUGH_CUT_CAPACITY}, nullptr, nullptr},
        {314, {}, "MRP Load Profile", "You must set the Raw Material Release to MRP before watching this graph"},
        {315, {IDD_WO_LEAD_TIME_STATISTICS}, nullptr, nullptr},
        {316, {IDD_ALL_PRODUCTS_ROUTING}, nullptr, nullptr},
        {317, {}, "dlg_test", nyi},
        {318, {IDD_UNASSIGNED_COMMON_PARTS}, nullptr, nullptr},
        {401, {}, "dlg_set_display_freq", nyi},
        {402, {}, "dlg_convert_to_wo", nyi},
        {403, {IDD_GET_MACHINE_NAME, IDD_SET_UNIT_MANUALLY}, nullptr, nullptr},
        {404, {IDD_GET_MACHINE_NAME, IDD_MANUAL_SCHEDULING}, nullptr, nullptr},
        {405, {IDD_PRODUCTION_ORDER}, nullptr, nullptr},
        {406, {}, nullptr, nullptr},
        {407, {}, nullptr, nullptr},
        {408, {IDD_GET_WO_NUM}, "Done", removed.c_str()},
        {409, {}, nullptr, nullptr},
        {410, {IDD_BUY_MACHINE_UNIT}, nullptr, nullptr},
        {411, {IDD_GET_MACHINE_NAME}, "dlg_unit_shutdown", nyi},
        {412, {}, "dlg_get_product_plt", nyi},
        {413, {}, "dlg_manual_raw_m_release", nyi},
        {414, {IDD_ADD_EXTRA_SHIFT}, nullptr, nullptr},
        {501, {IDD_RAW_MATERIAL_RELEASE}, nullptr, nullptr},
        {502, {IDD_SET_MACHINE_POLICY}, nullptr, nullptr},
        {503, {}, "dlg_set_trans_acc_policy", nyi},
        {504, {IDD_WORK_ORDER_PLANNING}, nullptr, nullptr},
        {505, {IDD_GET_MACHINE_NAME, IDD_SCHEDULES_OPTIONS}, nullptr, nullptr},
        {506, {IDD_RED_LINE_LEVEL_POLICY}, nullptr, nullptr},
        {507, {IDD_GET_COMMON_PART, IDD_ASSEMBLE_TO_ORDER}, nullptr, nullptr},
        {508, {}, "make_dlg_set_wo_kit_policy", nyi},
        {509, {PLANNED_CONTRACTS}, nullptr, nullptr},
        {510, {IDD_GET_COMMON_PART, IDD_MAKE_OR_BUY}, nullptr, nullptr},
        {511, {}, "dlg_set_recommended_batch_creation", nyi},
        {512, {IDD_PRODUCT_PRIORITY}, nullptr, nullptr},
        {513, {IDD_DBR_PARAMS}, nullptr, nullptr},
    };

    // One command as the frame receives it from the menu: what it opened and showed.
    const auto choose = [&](const Step& s, const std::string& phase) {
        picture_prefix = phase + std::to_string(s.command);
        met = {};
        p.host.clear_records();
        SendMessage(p.frame->m_hWnd, WM_COMMAND, MAKEWPARAM(s.command, 0), 0);
        EXPECT_EQ(met.dialogs, s.dialogs);
        EXPECT_TRUE(met.left_open.empty()) << met.left_open.front();
        if (s.box_caption == nullptr) {
            EXPECT_TRUE(p.host.boxes().empty()) << p.host.boxes().front().text;
            return;
        }
        ASSERT_EQ(p.host.boxes().size(), 1u);
        EXPECT_EQ(p.host.boxes()[0].caption, s.box_caption);
        EXPECT_EQ(p.host.boxes()[0].text, s.box_text);
    };

    // The entries as the menu bar holds them: each popup's items in order.
    HMENU bar = GetMenu(p.frame->m_hWnd);
    std::vector<int> ids;
    for (int popup = 1; popup <= 3; ++popup) {
        HMENU menu = GetSubMenu(bar, popup);
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            ids.push_back(static_cast<int>(GetMenuItemID(menu, i)));
    }
    ASSERT_EQ(ids.size(), std::size(steps));
    for (size_t i = 0; i < ids.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(s.command);
        ASSERT_EQ(ids[i], s.command);
        choose(s, "");
    }
    EXPECT_EQ(p.session, p.view->session()) << "the session outlived the walk";
    EXPECT_EQ(p.session->current_department, p.session->production);

    // Under MRP, once planned, the load profile and the lead time's placeholder are reached too.
    plant.release_policy = 1;
    plant.apply_release_policy();
    for (int16_t q : {8, 12})
        production->add_order(0, 0, q, ORDER_CUSTOMER, KIND_PRODUCT, 10);
    for (int tick = 0; tick < 480; ++tick)
        p.session->SimulationTick(RESTART_NONE);
    std::string loaded;
    for (const auto& m : plant.Machines) {
        std::string message;
        if (loaded.empty() && !mrp_load_profile(plant, m->number, message).empty())
            loaded = m->name;
    }
    ASSERT_FALSE(loaded.empty()) << "the plan loads no machine";
    answer(IDD_GET_MACHINE_NAME, 1112, loaded);
    const Step mrp[] = {
        {314, {IDD_GET_MACHINE_NAME, IDD_LOAD_PROFILE}, nullptr, nullptr},
        {409, {}, "dlg_set_MRP_lead_time", nyi},
        // The planned releases, held until their days.
        {311, {IDD_RAW_MATERIAL_RELEASE_LIST}, nullptr, nullptr},
    };
    for (const Step& s : mrp) {
        SCOPED_TRACE(s.command);
        choose(s, "mrp_");
    }
}
