// The Production menus' commands. Each opens its dialog where the
// department has a window; headless a chooser answers none, so a command
// that needs one ends there.
#include "app/view.h"
#include "appdialogs/app_dialogs.h"
#include "uikit/graph_dialog.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "foundation/simdate.h"
#include "foundation/text_format.h"
#include "plat/fw/app.h"
#include "plat/help.h"
#include "plat/msg.h"
#include "plat/uihost.h"
#include "production/production_dept.h"
#include "production/choosers.h"
#include "production/info_dialogs.h"
#include "production/policy_dialogs.h"
#include "production/production_dialogs.h"
#include "production/route_dialogs.h"
#include "production/schedule_dialogs.h"
#include "production/scheduling.h"
#include "production/work_order_lists.h"
#include "production/production_wnd.h"
#include "session_ui.h"

namespace {

// Reports whether the plant has a transport object with at least one job; a null transport counts
// as no jobs, so the emptiness test never runs on a null pointer.
bool any_transport_job(const CProductionWnd& plant)
{
    return plant.transport && !plant.transport->Trans_Jobs.empty();
}

} // namespace

// Dialogs open only when the department has an engine and a real window handle; headless both hold
// a zero handle, so every command guarded by this returns before building a dialog.
bool ProductionDepartment::has_dialogs() const { return engine_ != nullptr && window_handle() != 0; }

// Hands dialogs a callback that records one decision; it captures this, so it must not be kept
// past the department's life.
DecisionLog ProductionDepartment::decision_log()
{
    return [this](const char* key, const std::string& object, const std::string& old_value,
                  const std::string& new_value, int kind, int flag) {
        // With no view the decision is dropped silently; otherwise every entry is filed under the
        // "Prd" department tag with the caller's key, object, old and new texts.
        if (view_ != nullptr)
            view_->log_decision("Prd", key, object, old_value, new_value, kind, flag);
    };
}

// Opens the machine chooser and returns its answer; headless it returns -1, which every caller
// treats as no machine chosen.
int ProductionDepartment::ask_machine(const char* title)
{
    if (!has_dialogs())
        return -1;
    CGetMachineNameDlg dlg(*engine_, title, nullptr);
    dlg.DoModal();
    return dlg.result;
}

// Same pattern as ask_machine for common parts: -1 headless, else the chooser's result, which
// callers range-check against the product list.
int ProductionDepartment::ask_common_part()
{
    if (!has_dialogs())
        return -1;
    CGetCommonPartDlg dlg(*engine_, nullptr);
    dlg.DoModal();
    return dlg.result;
}

// The box translates the text and the caption itself.
void ProductionDepartment::box(const std::string& text, const char* caption, unsigned icon)
{
    // The icon flag is passed through as an int; callers here pass 0 or plat::MB_ICONINFORMATION.
    ui_->message(text, caption, static_cast<int>(icon));
}

// The forecast entries act only while production follows the forecast,
// the MRP lead time only under an MRP release policy.
bool ProductionDepartment::menu_command_available(int command_id) const
{
    // Without an engine every command reports available; on_menu_command then ignores it, so
    // enabling costs nothing.
    if (!engine_)
        return true;
    const CProductionWnd& plant = *engine_;
    switch (command_id) {
    case CMD_PRD_FORECAST_RANGE:
    case CMD_PRD_EDIT_FORECAST:
        return plant.marketing->link_mode() == LINK_FORECAST;
    case CMD_PRD_MRP_LEAD_TIME:
        // Release policies 1 and 2 are the two MRP entries in release_name's table ("MRP" and "MRP
        // Schedule").
        return plant.release_policy == 1 || plant.release_policy == 2;
    default:
        return true;
    }
}

void ProductionDepartment::on_menu_command(int id)
{
    // Every command reads the engine, so with none the whole menu is inert.
    if (!engine_)
        return;
    switch (id) {
    case CMD_PRD_MACHINE_INFORMATION: machine_information(); return;
    case CMD_PRD_MACHINES_UTILIZATION: show_machines_utilization(); return;
    case CMD_PRD_MACHINES_TOTAL_LOAD: show_machine_total_load(); return;
    case CMD_PRD_JOBS_INFORMATION: show_jobs_information(); return;
    case CMD_PRD_PRODUCTION_TIMES: show_production_times(); return;
    case CMD_PRD_WO_LEAD_TIME_STATISTICS: show_wo_lead_time_statistics(); return;
    case CMD_PRD_WORK_ORDER_STATUS: work_order_status(); return;
    case CMD_PRD_ROUTING_DIAGRAM: routing_diagram(); return;
    case CMD_PRD_MASTER_PRODUCTION_SCHEDULE: show_master_production_schedule(); return;
    case CMD_PRD_ALL_PRODUCTS_ROUTING: show_all_products_routing(); return;
    case CMD_PRD_MACHINES_WAITING_WOS: not_implemented("dlg_job_wos"); return;
    case CMD_PRD_MACHINE_MATERIALS: show_machine_materials(); return;
    case CMD_PRD_RAW_MATERIAL_RELEASE_LIST: show_raw_material_release_list(); return;
    case CMD_PRD_MACHINE_TIME_GRAPH: show_machine_times(); return;
    case CMD_PRD_ROUGH_CUT_CAPACITY: show_rough_cut_capacity(); return;
    case CMD_PRD_MRP_LOAD_PROFILE: show_mrp_load_profile(); return;
    case CMD_PRD_XMRP_RAW_MATERIAL_RELEASE: not_implemented("dlg_test"); return;
    case CMD_PRD_UNASSIGNED_COMMON_PARTS: show_unassigned_common_parts(); return;
    case CMD_PRD_DISPLAY_FREQUENCY: not_implemented("dlg_set_display_freq"); return;
    case CMD_PRD_IMMEDIATE_WO_CREATION: not_implemented("dlg_convert_to_wo"); return;
    case CMD_PRD_SET_UNIT_MANUALLY: set_unit_manually(); return;
    case CMD_PRD_MANUAL_SCHEDULING: manual_scheduling(-1); return;
    case CMD_PRD_PRODUCTION_ORDER: place_production_orders(); return;
    case CMD_PRD_BUY_MACHINE_UNIT: buy_machine_unit(); return;
    case CMD_PRD_REMOVE_WORK_ORDER: remove_work_order(); return;
    case CMD_PRD_ADD_EXTRA_SHIFT: add_extra_shift(); return;
    case CMD_PRD_FORECAST_RANGE: forecast_range(); return;
    case CMD_PRD_EDIT_FORECAST: edit_forecast(); return;
    case CMD_PRD_MRP_LEAD_TIME: mrp_lead_time(); return;
    case CMD_PRD_UNIT_SHUTDOWN: unit_shutdown(); return;
    case CMD_PRD_PRODUCT_PLT: not_implemented("dlg_get_product_plt"); return;
    case CMD_PRD_MANUAL_RELEASE: not_implemented("dlg_manual_raw_m_release"); return;
    case CMD_PRD_RAW_MATERIAL_RELEASE: raw_material_release(); return;
    case CMD_PRD_MACHINE_POLICY: set_machine_policy(); return;
    case CMD_PRD_WORK_ORDER_PLANNING: set_work_order_planning(); return;
    case CMD_PRD_RED_LEVEL_POLICY: set_red_level_policy(); return;
    case CMD_PRD_SCHEDULING_OPTIONS: schedules_options(); return;
    case CMD_PRD_ASSEMBLE_TO_ORDER: assemble_to_order(); return;
    case CMD_PRD_PRODUCT_PRIORITY: set_product_priority(); return;
    case CMD_PRD_DBR_CONSTRAINT: dbr_params(); return;
    case CMD_PRD_MAKE_OR_BUY: make_or_buy(); return;
    case CMD_PRD_TRANSPORT_POLICY: not_implemented("dlg_set_trans_acc_policy"); return;
    case CMD_PRD_WORK_ORDER_KIT: not_implemented("make_dlg_set_wo_kit_policy"); return;
    case CMD_PRD_PLANNING_FOR_CONTRACTS: planning_for_contracts(); return;
    case CMD_PRD_RECOMMENDED_BATCH_SIZE: not_implemented("dlg_set_recommended_batch_creation"); return;
    case CMD_PRD_EXTRA_SLOT: not_implemented("dlg_halt_after_min"); return;
    default: return;
    }
}

// Shows utilization as two column groups of four: the month chosen by utilization_first_month and
// the one before it.
void ProductionDepartment::show_machines_utilization()
{
    if (!has_dialogs())
        return;
    CProductionWnd& plant = *engine_;
    CReportGridDlg dlg(IDD_MACHINES_UTILIZATION, HELP_PRD_MACHINES_UTILIZATION, machines_utilization(plant), nullptr);
    const int month = utilization_first_month(plant, plant.host->now().month);
    // The previous month wraps at January: month 1 gives groups for months 1 and 12, month 3 gives
    // 3 and 2; the two groups get slightly different grey backgrounds.
    dlg.groups = {{month_name(month, 1), 0xE0E0E0}, {month_name(month > 1 ? month - 1 : 12, 1), 0xD0D0D0}};
    dlg.columns_per_group = 4;
    dlg.row_pitch = 24;
    dlg.extra_height = 50;
    dlg.DoModal();
}

void ProductionDepartment::show_machine_total_load()
{
    if (!has_dialogs())
        return;
    CReportGridDlg dlg(IDD_MACHINE_TOTAL_LOAD, HELP_PRD_MACHINE_TOTAL_LOAD, machine_total_load(*engine_), nullptr);
    dlg.DoModal();
}

void ProductionDepartment::show_jobs_information()
{
    if (!has_dialogs())
        return;
    // The numbers are the list's column positions; the empty text leaves the dialog's own title.
    CReportListDlg dlg(IDD_JOBS_INFORMATION, HELP_PRD_JOBS_INFORMATION, "", jobs_information_lines(*engine_),
                       {10, 50, 90, 135, 145, 150}, nullptr);
    dlg.DoModal();
}

void ProductionDepartment::show_production_times()
{
    if (!has_dialogs())
        return;
    CReportGridDlg dlg(IDD_PRODUCTION_TIMES, HELP_PRD_PRODUCTION_TIMES, production_times(*engine_), nullptr);
    dlg.DoModal();
}

void ProductionDepartment::show_wo_lead_time_statistics()
{
    if (!has_dialogs())
        return;
    CReportGridDlg dlg(IDD_WO_LEAD_TIME_STATISTICS, HELP_PRD_WO_LEAD_TIME_STATISTICS,
                       wo_lead_time_statistics(*engine_), nullptr);
    // fit_to_rows sizes the grid to the rows produced rather than to a fixed height.
    dlg.fit_to_rows = true;
    dlg.DoModal();
}

void ProductionDepartment::work_order_status()
{
    // Clears the second selection slot before opening the diagram on work order 0, so the diagram
    // starts without an earlier pick.
    engine_->selection[1] = NONE16;
    wo_diagram(0);
}

void ProductionDepartment::show_all_products_routing()
{
    if (!has_dialogs())
        return;
    CProductionWnd& plant = *engine_;
    // The current routing option is saved and forced to 0 with all_products_routing set for the
    // dialog's drawing, then both are put back once DoModal returns, so the main window draws with
    // its own setting again.
    const int16_t option = plant.routing_option;
    plant.routing_option = 0;
    plant.all_products_routing = 1;
    CAllProductsRoutingDlg dlg(plant, paint_scope(), nullptr);
    dlg.DoModal();
    plant.routing_option = option;
    plant.all_products_routing = 0;
}

void ProductionDepartment::show_machine_materials()
{
    if (!has_dialogs())
        return;
    CReportListDlg dlg(IDD_MACHINE_MATERIALS, HELP_PRD_MACHINE_MATERIALS, "", machine_materials_lines(*engine_),
                       {5, 37, 60, 100, 137, 160}, nullptr);
    dlg.DoModal();
}

void ProductionDepartment::show_raw_material_release_list()
{
    // The "no orders" message is checked before has_dialogs, so even headless the user is told
    // through the session's box rather than getting nothing.
    if (!any_transport_job(*engine_)) {
        box("No trans orders", "Raw Material Release List", 0);
        return;
    }
    if (!has_dialogs() || view_ == nullptr)
        return;
    // Lines are formatted with the clock's date order so release dates read the way the rest of
    // the session shows them.
    CReportListDlg dlg(IDD_RAW_MATERIAL_RELEASE_LIST, HELP_PRD_RAW_MATERIAL_RELEASE_LIST, "",
                       raw_material_release_lines(*engine_, view_->clock.date_order), {8, 35, 60, 86, 114, 143},
                       nullptr);
    dlg.list_id = IDC_PRD_RELEASE_LIST;
    dlg.DoModal();
}

void ProductionDepartment::show_rough_cut_capacity()
{
    if (!has_dialogs())
        return;
    CRoughCutCapacityDlg dlg(*engine_, nullptr);
    dlg.DoModal();
}

void ProductionDepartment::show_mrp_load_profile()
{
    // Only the MRP policies have a load profile; otherwise a box explains why. A cancelled chooser
    // passes -1, which load_profile rejects without a message.
    if (engine_->release_policy == 1 || engine_->release_policy == 2)
        load_profile(ask_machine("Load Profile"));
    else
        box("You must set the Raw Material Release to MRP before watching this graph", "MRP Load Profile", 0);
}

void ProductionDepartment::show_unassigned_common_parts()
{
    CProductionWnd& plant = *engine_;
    bool any = false;
    // Stops at the first product taken from stock; one such product is enough to make the report
    // worth opening.
    for (int i = 0; i < plant.get_num_products() && !any; ++i)
        any = plant.is_taken_from_stock(i) != 0;
    if (!any) {
        box("No common parts as materials", "Unassigned common part materials", 0);
        return;
    }
    if (!has_dialogs())
        return;
    // fit_to_rows with fit_base 90 and 20 extra pixels let the grid grow with the number of
    // unassigned parts.
    CReportGridDlg dlg(IDD_UNASSIGNED_COMMON_PARTS, HELP_PRD_NONE, unassigned_common_parts(plant), nullptr);
    dlg.extra_height = 20;
    dlg.fit_to_rows = true;
    dlg.fit_base = 90;
    dlg.DoModal();
}

void ProductionDepartment::place_production_orders()
{
    if (!has_dialogs())
        return;
    COrderDlg dlg(*engine_, decision_log(), nullptr);
    dlg.DoModal();
}

void ProductionDepartment::buy_machine_unit()
{
    if (!has_dialogs())
        return;
    CBuyMachineUnitDlg dlg(*engine_, decision_log(), nullptr);
    // The plant is repainted only after OK, since a cancelled purchase changes nothing on screen.
    if (dlg.DoModal() == plat::IDOK)
        Repaint();
}

void ProductionDepartment::forecast_range()
{
    if (engine_->marketing->link_mode() == LINK_FORECAST)
        not_implemented("dlg_forecast_policy");
}

void ProductionDepartment::edit_forecast()
{
    CProductionWnd& plant = *engine_;
    if (plant.marketing->link_mode() != LINK_FORECAST)
        return;
    // Both the monthly forecast and the production plan are rebuilt before the forecast window is
    // asked, and only while the link mode is forecast.
    plant.marketing->build_monthly_forecast();
    plant.marketing->build_production_plan();
    // The forecast window's answer decides whether the slots are spread again.
    if (auto* market = windows_of<MarketingWindows>(plant.marketing); market && market->dlg_forecast(1) != 0)
        plant.spread_forecast(0);
}

void ProductionDepartment::mrp_lead_time()
{
    if (engine_->release_policy == 1 || engine_->release_policy == 2)
        not_implemented("dlg_set_MRP_lead_time");
}

void ProductionDepartment::unit_shutdown()
{
    // No machine chosen (the chooser cancelled) ends the command.
    const int machine = ask_machine("Unit Shutdown");
    // A negative index stops here, before the machine is invalidated.
    if (machine < 0)
        return;
    not_implemented("dlg_unit_shutdown");
    // The machine is redrawn after the shutdown step whatever that step did.
    invalidate_machine(machine);
}

void ProductionDepartment::set_product_priority()
{
    if (!has_dialogs())
        return;
    CProductionWnd& plant = *engine_;
    // Rows are copies of each product's code and priority; the dialog edits these copies, and
    // nothing reaches the plant until OK.
    std::vector<std::pair<std::string, int16_t>> rows;
    for (const auto& p : plant.Products)
        rows.emplace_back(p->code, p->priority);
    CProductPriorityDlg dlg(rows, nullptr);
    dlg.enabled = plant.product_priority_on != 0 ? 1 : 0;
    if (dlg.DoModal() != plat::IDOK)
        return;
    plant.product_priority_on = static_cast<int16_t>(dlg.enabled);
    // Priorities are copied back by position, bounded by both list sizes, so a dialog that
    // returned fewer rows leaves the remaining products untouched.
    for (size_t i = 0; i < plant.Products.size() && i < dlg.products.size(); ++i)
        plant.Products[i]->priority = dlg.products[i].second;
}

void ProductionDepartment::planning_for_contracts()
{
    // Needs the marketing windows as well as Production's own; without either the command ends
    // quietly.
    auto* market = windows_of<MarketingWindows>(engine_->marketing);
    if (market == nullptr || !has_dialogs())
        return;
    // The lambda fills the dialog from the current planning, returns false on cancel so the caller
    // can keep the old settings, and on OK overwrites all three fields and returns true.
    market->edit_planned_contracts_policy([](ContractPlanning& planning) {
        CPlanningForContractsDlg dlg(nullptr);
        dlg.by_qlt = planning.by_qlt;
        dlg.days_before = planning.days_before;
        dlg.merge = planning.merge;
        if (dlg.DoModal() != plat::IDOK)
            return false;
        planning = {dlg.by_qlt, dlg.days_before, dlg.merge};
        return true;
    });
}

// Builds the painting wrapper that diagram dialogs call around their drawing code.
PaintScope ProductionDepartment::paint_scope()
{
    return [this](Painter& painter, const std::function<void()>& draw) {
        // The local guard puts back whatever painter was active before, in its destructor, so the
        // session's painter is restored even if draw throws and nested scopes unwind in order.
        struct Restore {
            SessionUi& ui;
            Painter* before;
            ~Restore() { ui.painting = before; }
        } restore{*ui_, ui_->painting};
        ui_->painting = &painter;
        draw();
    };
}

void ProductionDepartment::wo_diagram(int wo)
{
    if (!has_dialogs())
        return;
    // Product -1 with a work order index opens the diagram for that work order; routing_diagram
    // passes a product position and -1 instead.
    CRouteDiagramDlg dlg(*engine_, -1, wo, paint_scope(), nullptr);
    dlg.DoModal();
}

void ProductionDepartment::routing_diagram()
{
    if (!has_dialogs())
        return;
    CProductionWnd& plant = *engine_;
    int family = -1, product = -1;
    auto* market = windows_of<MarketingWindows>(plant.marketing);
    if (market == nullptr || !market->pick_product("Enter product name:", "Routing Diagram", family, product))
        return;
    // The product code is the family letter followed by the product letter, NUL-terminated, e.g.
    // family letter A and product letter B give "AB".
    const char code[3] = {plant.marketing->family_letter(family), plant.marketing->product_letter(family, product), 0};
    const uint16_t position = plant.find_product_by_code_text(code);
    // Any position past the product list, including a not-found result, ends the command without a
    // dialog.
    if (position >= plant.Products.size())
        return;
    CRouteDiagramDlg dlg(plant, position, -1, paint_scope(), nullptr);
    dlg.DoModal();
}

void ProductionDepartment::show_master_production_schedule()
{
    // Marketing opens it too, before Production's window (which registers
    // the department's dialogs) was ever made.
    if (engine_ == nullptr || window() == nullptr || view_ == nullptr)
        return;
    // Templates are registered on each call because this path can run before Production's window
    // has registered them.
    register_production_templates(plat::AfxGetResourceHandle());
    // Picking a work order in the schedule opens its diagram through wo_diagram, which itself
    // needs has_dialogs, so with no window handle the pick does nothing.
    CMasterScheduleDlg dlg(*engine_, view_->clock.date_order, [this](int wo) { wo_diagram(wo); }, nullptr);
    dlg.DoModal();
}

void ProductionDepartment::load_profile(int machine)
{
    // Rejects a cancelled chooser (-1) and any index past the machine list before the profile is
    // computed.
    if (!has_dialogs() || machine < 0 || static_cast<size_t>(machine) >= engine_->Machines.size())
        return;
    std::string message;
    // mrp_load_profile returns the percentages and may fill message when it has nothing to plot.
    const std::vector<float> y = mrp_load_profile(*engine_, machine, message);
    // An empty profile shows the reason only if one was given; otherwise the command ends
    // silently.
    if (y.empty()) {
        if (!message.empty())
            box(message, "MRP Load Profile", 0);
        return;
    }
    // The x axis is just the period index: three values give x = 0, 1, 2.
    std::vector<float> x(y.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(i);
    CGraphDialog dlg(IDD_LOAD_PROFILE, nullptr);
    dlg.SetTitle((std::string(lang_translate("Load Profile")) + " - " +
                  engine_->Machines[static_cast<size_t>(machine)]->name).c_str());
    dlg.SetYCaption(lang_translate("Percentage"));
    // One series holding all y values; the count is narrowed to int for the graph call.
    dlg.AddSeries(x.data(), y.data(), static_cast<int>(y.size()), plat::FALSE, 0xFF0000, 2, 0);
    dlg.DoModal();
}

void ProductionDepartment::show_machine_times()
{
    if (!has_dialogs() || view_ == nullptr)
        return;
    CSalesSummaryGraphDlg dlg(nullptr);
    dlg.SetTitle(lang_translate("Machine Times Graph"));
    dlg.SetSelectorLabel("Machine:");
    // The clock fills twelve month values as floats; they are truncated to whole numbers for the
    // dialog's month labels.
    float months[12] = {};
    view_->clock.GetLast12Months(months);
    int32_t numbers[12];
    for (size_t i = 0; i < 12; ++i)
        numbers[i] = static_cast<int32_t>(months[i]);
    dlg.SetMonths(numbers);
    dlg.AddLegend(lang_translate("Process"), plat::RGB(255, 255, 0));
    dlg.AddLegend(lang_translate("Idle"), plat::RGB(0, 0, 128));
    dlg.AddLegend(lang_translate("Setup"), plat::RGB(128, 128, 0));
    dlg.AddLegend(lang_translate("Break"), plat::RGB(255, 0, 0));
    const auto& machines = engine_->Machines;
    // Each machine becomes one selectable set of four series; machines past MAX_SETS are left out
    // of the graph.
    for (size_t i = 0; i < machines.size() && i < CSalesSummaryGraphDlg::MAX_SETS; ++i) {
        const RMachine& m = *machines[i];
        const int set = static_cast<int>(i);
        dlg.DefineSeries(set, 0, m.name, m.production_pct, plat::RGB(255, 255, 0), plat::RGB(128, 128, 0));
        dlg.DefineSeries(set, 1, m.name, m.idle_pct, plat::RGB(0, 0, 128), plat::RGB(0, 0, 64));
        dlg.DefineSeries(set, 2, m.name, m.break_pct, plat::RGB(255, 0, 0), plat::RGB(128, 0, 0));
        dlg.DefineSeries(set, 3, m.name, m.setup_pct, plat::RGB(128, 128, 0), plat::RGB(64, 64, 0));
    }
    dlg.DoModal();
}

void ProductionDepartment::machine_information()
{
    const int machine = ask_machine("Machine Information");
    // Unlike load_profile this does its own range check, since it indexes Machines directly.
    if (machine < 0 || static_cast<size_t>(machine) >= engine_->Machines.size())
        return;
    const RMachine& m = *engine_->Machines[static_cast<size_t>(machine)];
    CReportListDlg dlg(IDD_MACHINE_INFORMATION, HELP_PRD_MACHINE_INFORMATION,
                       format(lang_translate("Machine Information - %s"), m.name), machine_information_lines(*engine_, machine),
                       {2, 40, 65, 100}, nullptr);
    // Two static fields show the dispatch rule's name and the acceptance mode, where acceptance 0
    // reads "Complete WO" and any other value "Partial WO".
    dlg.statics = {{IDC_PRD_MACHINE_RULE, machine_rule_name(m.rule)},
                   {IDC_PRD_MACHINE_ACCEPTANCE, lang_translate(m.acceptance == 0 ? "Complete WO" : "Partial WO")}};
    dlg.DoModal();
}

void ProductionDepartment::set_unit_manually()
{
    const int machine = ask_machine("Set Unit Manually");
    if (machine < 0 || static_cast<size_t>(machine) >= engine_->Machines.size())
        return;
    const RMachine& m = *engine_->Machines[static_cast<size_t>(machine)];
    // Manual setting needs at least one waiting job; otherwise an information box names the
    // machine and the dialog is not opened.
    if (m.Waiting_WOs_Data.empty()) {
        box(format(lang_translate("There are no waiting jobs for machine: %s"), m.name), "Set Unit Manually",
            plat::MB_ICONINFORMATION);
        return;
    }
    // The dialog draws the machine through draw_machine_at, so its picture matches the plant
    // window's.
    CSetUnitManuallyDlg dlg(
        *engine_, machine, decision_log(),
        [this](plat::HDC dc, int which, const plat::RECT& frame) { draw_machine_at(dc, which, frame); }, nullptr);
    if (dlg.DoModal() == plat::IDOK)
        Repaint();
}

namespace {

const char* release_name(int policy)
{
    static const char* const names[6] = {"Immediate release", "MRP",          "MRP Schedule",
                                         "DBR No Contrain",   "DBR Contrain", "Manual release"};
    // Maps a release policy index 0 to 5 to its log text; anything else logs as an empty string.
    return policy >= 0 && policy < 6 ? names[policy] : "";
}

const char* planning_mode_name(int mode)
{
    static const char* const names[3] = {"Fixed Interval", "Weekly", "Day of Month"};
    // Same for the work order planning modes 0 to 2, used only in the decision log.
    return mode >= 0 && mode < 3 ? names[mode] : "";
}

} // namespace

void ProductionDepartment::raw_material_release()
{
    if (!has_dialogs())
        return;
    CProductionWnd& plant = *engine_;
    // Leaving "MRP Schedule" starts from the machines' own rules, even if the dialog is cancelled.
    if (plant.release_policy == 2)
        plant.set_all_dispatch_rules(RULE_SCHEDULE);
    std::vector<std::string> names;
    for (const auto& m : plant.Machines)
        names.emplace_back(m->name);
    CRawMaterialReleaseDlg dlg(names, nullptr);
    // Maps the stored policy to the dialog's choice: policy 0 to 0, 1 to 1, 3 to 4, 4 to 3, 5 to
    // 2, and policy 2 to -1, meaning no choice is selected.
    static constexpr int choice_of[6] = {0, 1, -1, 4, 3, 2};
    const int before = plant.release_policy;
    // A policy outside 0 to 5 opens with choice 0.
    dlg.choice = before >= 0 && before < 6 ? choice_of[before] : 0;
    // The stored lead time in minutes is shown in 480-minute units: 960 minutes shows as 2.
    dlg.lead_days = static_cast<uint16_t>(plant.mrp_lead_time_minutes) / 480;
    dlg.mrp_option = plant.mrp_option != 0 ? 1 : 0;
    dlg.constraint_machine = plant.constraint_machine;
    dlg.shipping_buffer = plant.shipping_buffer_hours;
    dlg.constraint_buffer = plant.constraint_buffer_hours;
    dlg.assembly_buffer = plant.assembly_buffer_hours;
    dlg.contract_factor = plant.contract_factor;
    dlg.red_line_hours = plant.red_line_hours;
    if (dlg.DoModal() != plat::IDOK)
        return;
    bool constraint_check = false;
    // The dialog's choice is mapped back to a policy, the inverse of choice_of: choice 2 stores
    // policy 5, 3 stores 4, and 4 stores 3.
    switch (dlg.choice) {
    case 0:
        plant.release_policy = 0;
        plant.mrp_option = 0;
        break;
    case 1:
        plant.release_policy = 1;
        // Up to 136 days: the minutes are read as a 16-bit count.
        plant.mrp_lead_time_minutes = static_cast<int16_t>(static_cast<uint16_t>(dlg.lead_days * 480));
        plant.mrp_option = static_cast<int16_t>(dlg.mrp_option);
        break;
    case 2:
        plant.release_policy = 5;
        plant.mrp_option = 0;
        break;
    case 3:
        plant.release_policy = 4;
        plant.mrp_option = 0;
        plant.assembly_buffer_hours = static_cast<int16_t>(dlg.assembly_buffer);
        plant.constraint_buffer_hours = static_cast<int16_t>(dlg.constraint_buffer);
        plant.contract_factor = static_cast<float>(dlg.contract_factor);
        // A constraint machine is taken only if it indexes a real machine; otherwise the previous
        // one stays while the buffers are still updated.
        if (dlg.constraint_machine >= 0 && static_cast<size_t>(dlg.constraint_machine) < plant.Machines.size())
            plant.constraint_machine = static_cast<int16_t>(dlg.constraint_machine);
        plant.red_line_hours = static_cast<int16_t>(dlg.red_line_hours);
        plant.shipping_buffer_hours = static_cast<int16_t>(dlg.shipping_buffer);
        // Routes through the constraint are marked after the machine is set, so the marking uses
        // the new constraint.
        plant.mark_constraint_routes();
        constraint_check = true;
        break;
    case 4:
        plant.release_policy = 3;
        plant.shipping_buffer_hours = static_cast<int16_t>(dlg.shipping_buffer);
        break;
    default:
        break;   // "MRP Schedule" shown with no choice and none made: the policy stays
    }
    // The policy is applied even when unchanged or when the default case left it, so the plant
    // always ends in a state consistent with it.
    plant.apply_release_policy();
    // Only a real change of policy is logged, as old and new names: 1 to 4 logs "MRP" to "DBR
    // Contrain".
    if (plant.release_policy != before)
        decision_log()("RawM Release", "-----", release_name(before), release_name(plant.release_policy), 2, 0);
    // The constraint check runs last, after the policy is applied, because it may open the
    // schedule options dialog.
    if (constraint_check)
        check_constraint_schedule();
}

void ProductionDepartment::check_constraint_schedule()
{
    CProductionWnd& plant = *engine_;
    const int c = plant.constraint_machine;
    // Acts only for a valid constraint machine whose spare flag is set; otherwise there is nothing
    // to ask.
    if (c < 0 || static_cast<size_t>(c) >= plant.Machines.size() || plant.Machines[static_cast<size_t>(c)]->spare == 0)
        return;
    // Clearing spare first means a later check on the same machine does not ask again.
    plant.Machines[static_cast<size_t>(c)]->spare = 0;
    // Preselects the constraint machine so schedules_options opens on it without showing the
    // chooser.
    plant.selection[0] = static_cast<uint16_t>(c);
    schedules_options();
}

void ProductionDepartment::schedules_options()
{
    if (!has_dialogs())
        return;
    CProductionWnd& plant = *engine_;
    // The first selection slot is tried first; any value past the machine list falls back to the
    // chooser.
    int machine = plant.selection[0];
    if (static_cast<size_t>(machine) >= plant.Machines.size())
        machine = ask_machine("Schedule Options");
    if (machine < 0 || static_cast<size_t>(machine) >= plant.Machines.size())
        return;
    RMachine& m = *plant.Machines[static_cast<size_t>(machine)];
    CSchedulesOptionsDlg dlg(m.name, nullptr);
    dlg.option = m.schedule_option != 0 ? 1 : 0;
    // The option is stored only on OK and only when non-negative; it is read back as 0 or 1.
    if (dlg.DoModal() == plat::IDOK && dlg.option >= 0)
        m.schedule_option = static_cast<int16_t>(dlg.option);
}

void ProductionDepartment::set_work_order_planning()
{
    if (!has_dialogs())
        return;
    CProductionWnd& plant = *engine_;
    CWorkOrderPlanningDlg dlg(nullptr);
    dlg.mode = plant.wo_planning_mode;
    dlg.min_batch = plant.min_wo_quantity;
    // In mode 1 the stored parameter is the dialog's day plus 2: a parameter of 5 shows as day 3,
    // and day 3 is saved back as 5. Other modes store the interval as it is.
    if (plant.wo_planning_mode == 1)
        dlg.day = plant.wo_planning_parameter - 2;
    else
        dlg.interval = plant.wo_planning_parameter;
    if (dlg.DoModal() != plat::IDOK)
        return;
    const int old_mode = plant.wo_planning_mode, old_parameter = plant.wo_planning_parameter,
              old_batch = plant.min_wo_quantity;
    plant.wo_planning_mode = static_cast<int16_t>(dlg.mode);
    plant.wo_planning_parameter = static_cast<int16_t>(dlg.mode == 1 ? dlg.day + 2 : dlg.interval);
    // Every confirmed edit resets the minimum demand to 1, whatever it was.
    plant.min_wo_demand = 1;
    plant.min_wo_quantity = static_cast<int16_t>(dlg.min_batch);
    // The countdown restarts from the new parameter, so the next planning run is timed from this
    // change.
    plant.wo_planning_countdown = plant.wo_planning_parameter;
    const DecisionLog log = decision_log();
    // Each of mode, parameter and batch is logged separately and only if it changed.
    if (plant.wo_planning_mode != old_mode)
        log("WOPlann-Frequancy", "-----", planning_mode_name(old_mode), planning_mode_name(plant.wo_planning_mode), 2, 0);
    if (plant.wo_planning_parameter != old_parameter)
        log("WOPlann-Interval", "-----", std::to_string(old_parameter), std::to_string(plant.wo_planning_parameter), 2,
            0);
    if (plant.min_wo_quantity != old_batch)
        log("WOPlann-Batch", "-----", std::to_string(old_batch), std::to_string(plant.min_wo_quantity), 2, 0);
}

void ProductionDepartment::edit_policy(int which)
{
    if (!engine_)
        return;
    switch (which) {
    case POLICY_MACHINE:
        set_machine_policy();
        break;
    case POLICY_WORK_ORDER_PLANNING:
        set_work_order_planning();
        break;
    case POLICY_RED_LEVEL:
        set_red_level_policy();
        break;
    default:
        break;
    }
}

void ProductionDepartment::set_machine_policy(int machine)
{
    if (!has_dialogs())
        return;
    static const char* const rules[5] = {"FIFO", "Current job", "Schedule", "EDD", "PRI"};
    static const char* const acceptances[2] = {"Complete WO", "Partial WO"};
    // Bounded lookup into a name table; an out-of-range rule or acceptance logs as an empty
    // string.
    auto name_of = [](const char* const* names, int n, int v) { return v >= 0 && v < n ? names[v] : ""; };
    CProductionWnd& plant = *engine_;
    std::vector<CSetMachinePolicyDlg::Row> rows;
    for (const auto& m : plant.Machines)
        rows.push_back({m->name, m->rule, m->acceptance == 0 ? 0 : 1});
    CSetMachinePolicyDlg dlg(rows, nullptr);
    // The dialog opens at the given machine's row, which lets a posted command land on the machine
    // that asked.
    dlg.first_row = machine;
    if (dlg.DoModal() != plat::IDOK)
        return;
    const DecisionLog log = decision_log();
    for (size_t i = 0; i < plant.Machines.size() && i < dlg.rows.size(); ++i) {
        RMachine& m = *plant.Machines[i];
        const CSetMachinePolicyDlg::Row& r = dlg.rows[i];
        // Each change is logged before the field is overwritten, so the old value's name is still
        // available.
        if (r.rule != m.rule) {
            log("DispatchPolicy", m.name, name_of(rules, 5, m.rule), name_of(rules, 5, r.rule), 2, 0);
            m.rule = static_cast<int16_t>(r.rule);
        }
        if (r.acceptance != m.acceptance) {
            log("WOAccept", m.name, name_of(acceptances, 2, m.acceptance), name_of(acceptances, 2, r.acceptance), 2,
                0);
            m.acceptance = static_cast<int16_t>(r.acceptance);
        }
    }
    // Repainted after any OK, changed or not.
    Repaint();
}

void ProductionDepartment::set_red_level_policy()
{
    if (!has_dialogs())
        return;
    CProductionWnd& plant = *engine_;
    MarketingDept& market = *plant.marketing;
    // Under make-to-order the rows edit red line times; otherwise they edit red line levels.
    const bool times = market.link_mode() == LINK_MAKE_TO_ORDER;
    std::vector<CRedLinePolicyDlg::Row> rows;
    // pairs runs parallel to rows so each edited row can be written back to its family and
    // product.
    std::vector<std::pair<int, int>> pairs;
    for (int f = 0; f < market.family_count(); ++f)
        for (int p = 0; p < market.product_count(f); ++p) {
            const char code[3] = {market.family_letter(f), market.product_letter(f, p), 0};
            rows.push_back({code, times ? market.red_line_time(f, p) : market.red_line_level(f, p)});
            pairs.emplace_back(f, p);
        }
    CRedLinePolicyDlg dlg(times, rows, nullptr);
    dlg.policy = plant.red_level_policy != 0 ? 1 : 0;
    if (dlg.DoModal() != plat::IDOK)
        return;
    const DecisionLog log = decision_log();
    // Only rows whose value changed are logged and written back; unchanged rows cost nothing.
    for (size_t i = 0; i < rows.size() && i < dlg.rows.size(); ++i) {
        if (dlg.rows[i].value == rows[i].value)
            continue;
        const auto [f, p] = pairs[i];
        log(times ? "RedlineTime" : "PrdRedLevel", rows[i].code, std::to_string(rows[i].value),
            std::to_string(dlg.rows[i].value), 2, 0);
        if (times)
            market.set_red_line_time(f, p, dlg.rows[i].value);
        else
            market.set_red_line_level(f, p, dlg.rows[i].value);
    }
    // The on/off flag is stored on every OK, as 0 or 1.
    plant.red_level_policy = static_cast<int16_t>(dlg.policy);
}

int ProductionDepartment::ask_schedule_end(int machine)
{
    // The run asks, whatever is shown: wherever the program has its windows, Production's among
    // them, shown yet or not. Headless nobody is there to answer.
    if (engine_ == nullptr || window() == nullptr || machine < 0 ||
        static_cast<size_t>(machine) >= engine_->Machines.size())
        return 0;
    // Registered here as well, since this dialog can appear before Production's window exists.
    register_production_templates(plat::AfxGetResourceHandle());
    CScheduleEndDlg dlg(engine_->Machines[static_cast<size_t>(machine)]->name, nullptr);
    dlg.DoModal();
    // Choices other than 0 and 1 are returned untouched, with nothing posted.
    if (dlg.choice != 0 && dlg.choice != 1)
        return dlg.choice;
    // The next step is Production's own dialog, opened from its window: brought forward when it
    // was never shown, as the choice is to work on it.
    if (window_handle() == 0 && view_ != nullptr)
        view_->SwitchDepartment(ID_PRODUCTION);
    // A dialog opened inside the machine's dispatch would change the queue it walks.
    post_command(dlg.choice == 0 ? CMD_PRD_MACHINE_POLICY : CMD_PRD_MANUAL_SCHEDULING, machine);
    return dlg.choice;
}

void ProductionDepartment::post_command(int command, int machine)
{
    const plat::HWND w = window_handle();
    // Without a window there is nowhere to post, so the command is dropped rather than left
    // queued.
    if (w == 0)
        return;
    // The command and its machine are queued; the message only carries the fixed
    // POSTED_COMMAND_ID, and run_posted_commands reads the details from the queue.
    posted_.emplace_back(command, machine);
    plat::PostMessage(w, plat::WM_COMMAND, plat::MAKEWPARAM(POSTED_COMMAND_ID, 0), 0);
}

// Runs every queued command in the order posted.
void ProductionDepartment::run_posted_commands()
{
    std::vector<std::pair<int, int>> commands;
    // Swapping out the queue first means commands posted while these dialogs run wait for their
    // own message instead of growing this loop.
    commands.swap(posted_);
    for (const auto& [command, machine] : commands) {
        // Re-checked before each command, since a dialog can run long enough for the engine to be
        // gone.
        if (!engine_)
            return;
        if (command == CMD_PRD_MACHINE_POLICY)
            set_machine_policy(machine);
        else if (command == CMD_PRD_MANUAL_SCHEDULING)
            manual_scheduling(machine);
    }
}

void ProductionDepartment::manual_scheduling(int machine)
{
    if (!has_dialogs())
        return;
    // A negative machine, as from the menu, asks the user; a posted command arrives with its
    // machine already chosen.
    if (machine < 0)
        machine = ask_machine("Manual Scheduling");
    if (machine < 0 || static_cast<size_t>(machine) >= engine_->Machines.size())
        return;
    RMachine& m = *engine_->Machines[static_cast<size_t>(machine)];
    if (m.Waiting_WOs_Data.empty()) {
        box(format(lang_translate("No waiting WO's for machine: %s"), m.name), "Manual Scheduling", plat::MB_ICONINFORMATION);
        return;
    }
    CManualSchedulingDlg dlg(*engine_, machine, decision_log(), nullptr);
    // The schedule option is offered as 0 or 1 and stored back only on OK.
    dlg.option = m.schedule_option != 0 ? 1 : 0;
    if (dlg.DoModal() != plat::IDOK)
        return;
    m.schedule_option = static_cast<int16_t>(dlg.option);
    Repaint();
}

void ProductionDepartment::assemble_to_order()
{
    // ask_common_part gives a product position; a negative or out-of-range position ends the
    // command.
    const int position = ask_common_part();
    if (position < 0 || static_cast<size_t>(position) >= engine_->Products.size())
        return;
    RProduct& p = *engine_->Products[static_cast<size_t>(position)];
    CAssembleToOrderDlg dlg(std::string(lang_translate("Assemble to order")) + " - " + p.code, nullptr);
    dlg.active = p.on_stock != 0 ? 1 : 0;
    dlg.max_level = p.order_up_to;
    dlg.order_level = p.reorder_point;
    dlg.red_level = p.red_line_level;
    if (dlg.DoModal() != plat::IDOK)
        return;
    // Remembered before the fields are overwritten, to detect stocking being switched off.
    const bool was_stocked = p.on_stock != 0;
    p.on_stock = static_cast<uint16_t>(dlg.active);
    p.order_up_to = static_cast<uint16_t>(dlg.max_level);
    p.reorder_point = static_cast<uint16_t>(dlg.order_level);
    p.red_line_level = static_cast<uint16_t>(dlg.red_level);
    // Only the change from stocked to not stocked drops the reorder work orders; switching on
    // creates none here.
    if (was_stocked && p.on_stock == 0)
        engine_->drop_reorder_work_orders(position);
}

void ProductionDepartment::make_or_buy()
{
    const int position = ask_common_part();
    if (position < 0 || static_cast<size_t>(position) >= engine_->Products.size())
        return;
    RProduct& p = *engine_->Products[static_cast<size_t>(position)];
    CMakeOrBuyDlg dlg(nullptr);
    dlg.source = p.buy != 0 ? 1 : 0;
    if (dlg.DoModal() != plat::IDOK)
        return;
    const int before = p.buy;
    // The source is stored as 0 or 1, and only an actual change is logged, as the numbers before
    // and after.
    p.buy = dlg.source == 1 ? 1 : 0;
    if (p.buy != before)
        decision_log()("MakeOrBuy", p.code, std::to_string(before), std::to_string(p.buy), 2, 0);
}

void ProductionDepartment::dbr_params()
{
    if (!has_dialogs())
        return;
    CProductionWnd& plant = *engine_;
    std::vector<std::string> names;
    for (const auto& m : plant.Machines)
        names.emplace_back(m->name);
    CDbrParamsDlg dlg(names, nullptr);
    // A constraint machine outside the list is shown as -1, so the dialog never preselects a
    // missing machine.
    dlg.constraint_machine =
        static_cast<size_t>(plant.constraint_machine) < plant.Machines.size() ? plant.constraint_machine : -1;
    dlg.shipping_buffer = plant.shipping_buffer_hours;
    dlg.constraint_buffer = plant.constraint_buffer_hours;
    dlg.assembly_buffer = plant.assembly_buffer_hours;
    dlg.contract_factor = plant.contract_factor;
    if (dlg.DoModal() != plat::IDOK)
        return;
    plant.constraint_machine = static_cast<int16_t>(dlg.constraint_machine);
    plant.assembly_buffer_hours = static_cast<int16_t>(dlg.assembly_buffer);
    plant.constraint_buffer_hours = static_cast<int16_t>(dlg.constraint_buffer);
    plant.shipping_buffer_hours = static_cast<int16_t>(dlg.shipping_buffer);
    plant.contract_factor = static_cast<float>(dlg.contract_factor);
    // Confirming these parameters always switches the release policy to 4, "DBR Contrain" in
    // release_name's table.
    plant.release_policy = 4;
    plant.mark_constraint_routes();
    // As in raw_material_release, the routes are marked before the constraint's schedule check.
    check_constraint_schedule();
}

void ProductionDepartment::after_show()
{
    // Runs after the window is shown, so the link buttons reflect the current marketing link.
    if (engine_ != nullptr)
        engine_->update_link_buttons();
}

void ProductionDepartment::show_help()
{
    // The load view has its own help topic; without an engine the window's general topic is used.
    const bool load = engine_ != nullptr && engine_->show_load != 0;
    plat::WinHelp(window_handle(), "vorn.hlp", plat::HELP_CONTEXT, load ? HELP_PRD_TOTAL_LOAD_VIEW : HELP_PRD_WINDOW);
}

void ProductionDepartment::add_extra_shift()
{
    if (!has_dialogs() || view_ == nullptr)
        return;
    CProductionWnd& plant = *engine_;
    // Cost offered for a shift: labour plus expenses, times 1.5, divided by 22; 44000 and 22000
    // give 66000 × 1.5 / 22 = 4500.
    const double cost = (static_cast<double>(plant.finance->monthly_direct_labour()) +
                         plant.finance->monthly_production_expenses()) * 1.5 / 22;
    const int order = view_->clock.date_order;
    CAddExtraShiftDlg dlg(order, cost, nullptr);
    // A shift counts as planned if either end has a non-zero year; then the dialog shows it,
    // otherwise both ends start at the current time.
    const bool planned = plant.extra_shift_start.year != 0 || plant.extra_shift_end.year != 0;
    const SimDateTime now = plant.host->now();
    dlg.from = planned ? plant.extra_shift_start : now;
    dlg.to = planned ? plant.extra_shift_end : now;
    if (dlg.DoModal() != plat::IDOK)
        return;
    plant.extra_shift_start = dlg.from;
    plant.extra_shift_end = dlg.to;
    // The new dates take effect through apply_shift_schedule before the decision is logged.
    plant.apply_shift_schedule();
    // The log entry holds both dates, formatted in the session's date order and joined by a comma.
    decision_log()("AddExtraShift", "", "", date_text(dlg.from, order) + "," + date_text(dlg.to, order), 2, 0);
}

void ProductionDepartment::remove_work_order()
{
    if (!has_dialogs())
        return;
    CGetWoNumDlg dlg(*engine_, "Remove Work Order", nullptr);
    // The chosen index is read from the dialog after it closes; cancel leaves a value that the
    // range check below rejects.
    dlg.DoModal();
    // The plant is repainted right after the dialog, whether or not anything is removed.
    Repaint();
    if (dlg.result < 0 || static_cast<size_t>(dlg.result) >= engine_->Work_Orders.size())
        return;
    // The name is taken before the work order goes.
    const std::string name = engine_->Work_Orders[static_cast<size_t>(dlg.result)]->name;
    // The work order is passed by its raw pointer; after this call the index is no longer used.
    engine_->remove_work_order(engine_->Work_Orders[static_cast<size_t>(dlg.result)].get());
    box(format(lang_translate("Remove Work Order %s"), name.c_str()), "Done", 0);
    // Repainted a second time after the confirmation box, once the work order is gone.
    Repaint();
}
