// The Production reports reached from their menu commands in the windowed
// program with the sample open: each opens its window, choosers first.
#include "appgui/vorn_gui.h"
#include "plat/controls.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "menu_command.h"
#include "support/sample_program.h"
#include "production/production_dept.h"
#include "production/info_dialogs.h"
#include "production/route_dialogs.h"
#include "production/production_wnd.h"
#include "foundation/simdate.h"
#include "uikit/grid.h"
#include "uikit/info_tip.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace plat;

namespace {

// Marketing's product chooser and its combo box.
constexpr int MARKETING_GET_PRODUCT = 111;
constexpr int MARKETING_PRODUCT_COMBO = 1088;

void click(HWND d, int id) { SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, id))); }

// The sample's Production department, shown.
ProductionDepartment* shown_production(vorn_test::SampleProgram& p)
{
    auto* production = p.session != nullptr ? dynamic_cast<ProductionDepartment*>(p.session->production) : nullptr;
    if (production != nullptr)
        p.view->ExecuteCommand(ID_PRODUCTION);
    return production;
}

std::string caption_of(HWND d)
{
    char text[128] = {};
    GetWindowText(d, text, sizeof text);
    return text;
}

} // namespace

TEST(ProductionReports, EachInformationCommandOpensItsWindow)
{
    vorn_test::SampleProgram p("production-work", "reports-");
    ASSERT_NE(p.session, nullptr);
    auto* production = dynamic_cast<ProductionDepartment*>(p.session->production);
    ASSERT_NE(production, nullptr);
    p.view->ExecuteCommand(ID_PRODUCTION);
    // The program's one information popup came with the Production window, hidden.
    ASSERT_NE(program_info_tip(), nullptr);
    EXPECT_NE(program_info_tip()->m_hWnd, 0u);
    EXPECT_FALSE(IsWindowVisible(program_info_tip()->m_hWnd));
    CProductionWnd& plant = production->engine();
    // Work on the floor, so the work-order windows have one to show.
    plant.add_order(-1, 0, 5, ORDER_MANUAL, KIND_PRODUCT, 5);
    plant.plan_work_orders(1);
    ASSERT_FALSE(plant.Work_Orders.empty());

    std::map<int, std::string> opened;   // template -> caption
    auto record = [&](int id) {
        p.host.OnDialog(id, [&opened, id](HWND d) {
            opened[id] = caption_of(d);
            click(d, IDCANCEL);
        });
    };
    for (int id : {IDD_MACHINE_INFORMATION, IDD_MACHINES_UTILIZATION, IDD_MACHINE_MATERIALS, IDD_MACHINE_TOTAL_LOAD,
                   IDD_JOBS_INFORMATION, IDD_ROUTING_DIAGRAM, IDD_MASTER_PRODUCTION_SCHEDULE, IDD_PRODUCTION_TIMES,
                   IDD_WO_LEAD_TIME_STATISTICS, IDD_ALL_PRODUCTS_ROUTING, IDD_UNASSIGNED_COMMON_PARTS,
                   IDD_RAW_MATERIAL_RELEASE_LIST, IDD_ROUGH_CUT_CAPACITY, 163})
        record(id);
    p.host.OnDialog(IDD_WO_DIAGRAM, [&opened](HWND d) {
        opened[IDD_WO_DIAGRAM] = caption_of(d);
        click(d, IDOK);
    });
    p.host.OnDialog(IDD_GET_MACHINE_NAME, [](HWND d) {
        SetDlgItemText(d, 1112, "M1");
        click(d, IDOK);
    });
    p.host.OnDialog(MARKETING_GET_PRODUCT, [](HWND d) {
        SetDlgItemText(d, MARKETING_PRODUCT_COMBO, "A1");
        click(d, IDOK);
    });
    // U1 is taken from stock by A1: the unassigned parts are listed.
    const auto entry = [&](const char* text) { return menu_pick::menu_command(p.frame->m_hWnd, "Information", text); };
    const struct {
        int command, dialog;
        const char* caption;
    } cases[] = {
        {entry("Machine information"), IDD_MACHINE_INFORMATION, "Machine Information - M1"},
        {entry("Machines utilization"), IDD_MACHINES_UTILIZATION, "Machines Utilization"},
        {entry("Machine time graph"), 163, nullptr},
        {entry("Machine materials"), IDD_MACHINE_MATERIALS, "Machine Materials"},
        {entry("Machines total load (in hours)"), IDD_MACHINE_TOTAL_LOAD, "Machine Total Load (in hours)"},
        {entry("Jobs information"), IDD_JOBS_INFORMATION, "Jobs Information"},
        {entry("Work order status"), IDD_WO_DIAGRAM, "WO Diagram"},
        {entry("Routing diagram"), IDD_ROUTING_DIAGRAM, "Routing Diagram"},
        {entry("Master production schedule"), IDD_MASTER_PRODUCTION_SCHEDULE, "Master Production Schedule"},
        {entry("Production times"), IDD_PRODUCTION_TIMES, "Production Times"},
        {entry("Rough Cut capacity"), IDD_ROUGH_CUT_CAPACITY, "Rough Cut Capacity"},
        {entry("WO lead time statistics"), IDD_WO_LEAD_TIME_STATISTICS, "WO Lead Time Statistics"},
        {entry("All products routing"), IDD_ALL_PRODUCTS_ROUTING, "All Products Routing"},
        {entry("Unassigned common parts"), IDD_UNASSIGNED_COMMON_PARTS, "Unassigned common part materials"},
    };
    for (const auto& c : cases) {
        opened.clear();
        production->on_menu_command(c.command);
        ASSERT_EQ(opened.count(c.dialog), 1u) << "command " << c.command;
        if (c.caption != nullptr) {
            EXPECT_EQ(opened[c.dialog], c.caption) << "command " << c.command;
        }
    }
    // All Products Routing leaves the routing settings as they were.
    EXPECT_EQ(plant.all_products_routing, 0);

    // The release list opens only while transport jobs wait.
    opened.clear();
    if (plant.transport->Trans_Jobs.empty()) {
        p.host.Answer(IDOK, "Raw Material Release List", "No trans orders");
        production->on_menu_command(menu_pick::menu_command(p.frame->m_hWnd, "Information", "Raw material release"));
        EXPECT_TRUE(opened.empty());
    } else {
        production->on_menu_command(menu_pick::menu_command(p.frame->m_hWnd, "Information", "Raw material release"));
        EXPECT_EQ(opened.count(IDD_RAW_MATERIAL_RELEASE_LIST), 1u);
    }

    // The load profile asks for MRP first.
    plant.release_policy = 0;
    p.host.Answer(IDOK, "MRP Load Profile", "You must set the Raw Material Release to MRP");
    const size_t boxes = p.host.boxes().size();
    production->on_menu_command(menu_pick::menu_command(p.frame->m_hWnd, "Information", "MRP load profile"));
    ASSERT_GT(p.host.boxes().size(), boxes);
    EXPECT_EQ(p.host.boxes().back().caption, "MRP Load Profile");

    vorn_test::close_program(p.host, p.app);
    EXPECT_EQ(program_info_tip(), nullptr) << "the popup goes with the window";
}

// Machine Total Load reads the loads with the window's load view turned off
// (the window repaints without the figures, its box stays as the user left
// it); only All Products Routing sets the routing option aside, and only
// while it is open: the plain Routing Diagram leaves it alone.
TEST(ProductionReports, TotalLoadTurnsTheLoadViewOffAndRoutingKeepsItsOption)
{
    vorn_test::SampleProgram p("production-work", "reports-");
    ProductionDepartment* production = shown_production(p);
    ASSERT_NE(production, nullptr);
    CProductionWnd& plant = production->engine();
    const HWND box = GetDlgItem(production->window_handle(), 303);
    ASSERT_NE(box, 0u);
    SendMessage(box, BM_CLICK, 0, 0);   // "View total load"
    ASSERT_EQ(plant.show_load, 1);

    int16_t option_while_open = -1;
    p.host.OnDialog(IDD_MACHINE_TOTAL_LOAD, [](HWND d) { click(d, IDCANCEL); });
    production->on_menu_command(
        menu_pick::menu_command(p.frame->m_hWnd, "Information", "Machines total load (in hours)"));
    EXPECT_EQ(plant.show_load, 0);

    plant.routing_option = 3;
    p.host.OnDialog(IDD_ROUTING_DIAGRAM, [&](HWND d) {
        option_while_open = plant.routing_option;
        click(d, IDCANCEL);
    });
    p.host.OnDialog(MARKETING_GET_PRODUCT, [](HWND d) {
        SetDlgItemText(d, MARKETING_PRODUCT_COMBO, "A1");
        click(d, IDOK);
    });
    production->on_menu_command(menu_pick::menu_command(p.frame->m_hWnd, "Information", "Routing diagram"));
    EXPECT_EQ(option_while_open, 3);
    EXPECT_EQ(plant.routing_option, 3);
    p.host.OnDialog(IDD_ALL_PRODUCTS_ROUTING, [&](HWND d) {
        option_while_open = plant.routing_option;
        click(d, IDCANCEL);
    });
    production->on_menu_command(menu_pick::menu_command(p.frame->m_hWnd, "Information", "All products routing"));
    EXPECT_EQ(option_while_open, 0);
    EXPECT_EQ(plant.routing_option, 3);
    vorn_test::close_program(p.host, p.app);
}

// The utilisation's two month boxes name the months whose figures stand
// under them: at a month's start (ten minutes or fewer counted) the first
// group holds the last stored month, so the boxes name it and the month
// before; once the month has counted more, this month and the last.
TEST(ProductionReports, UtilisationMonthsNameTheFiguresShown)
{
    vorn_test::SampleProgram p("production-work", "reports-");
    ProductionDepartment* production = shown_production(p);
    ASSERT_NE(production, nullptr);
    CProductionWnd& plant = production->engine();
    ASSERT_FALSE(plant.Machines.empty());
    const RMachine& m = *plant.Machines.front();

    std::vector<std::string> titles;
    std::string first_cell;
    p.host.OnDialog(IDD_MACHINES_UTILIZATION, [&](HWND d) {
        auto* dlg = dynamic_cast<CReportGridDlg*>(CWnd::FromHandle(d));
        ASSERT_NE(dlg, nullptr);
        titles.clear();
        for (const auto& g : dlg->groups)
            titles.push_back(g.title);
        first_cell = dlg->grid().GetCellText(0, 0);
        click(d, IDCANCEL);
    });
    struct Case {
        const char* when;
        bool this_month;
    };
    for (const Case& c : {Case{"at the month's start", false}, Case{"an hour in", true}}) {
        if (c.this_month)
            for (int i = 0; i < 60; ++i)
                p.session->SimulationTick(RESTART_NONE);
        const uint64_t counted = static_cast<uint64_t>(m.minutes[0]) + m.minutes[1] + m.minutes[2] + m.minutes[3];
        ASSERT_EQ(counted > 10, c.this_month) << c.when;
        const int month = p.session->clock.current.month;
        const int first = c.this_month ? month : (month > 1 ? month - 1 : 12);
        production->on_menu_command(menu_pick::menu_command(p.frame->m_hWnd, "Information", "Machines utilization"));
        EXPECT_EQ(titles, (std::vector<std::string>{month_name(first, 1), month_name(first > 1 ? first - 1 : 12, 1)}))
            << c.when;
        if (!c.this_month) {
            char stored[32];
            std::snprintf(stored, sizeof stored, "%0.1f%%", static_cast<double>(m.production_pct[11]));
            EXPECT_EQ(first_cell, stored) << "the first group holds the last stored month";
        }
    }
}
