// The Information menu of the Purchasing window: each entry opens its report
// modally over the window, the Consumed Units Graph among them.
#include "app/view.h"
#include "appdialogs/app_dialogs.h"
#include "foundation/lang.h"
#include "plat/fw/app.h"
#include "plat/gdi.h"
#include "plat/window.h"
#include "purchasing/purchasing_dept.h"
#include "purchasing/purchasing_reports.h"
#include <array>
#include <cstdio>

using namespace plat;

namespace {

// The last `N` months' numbers as the clock names them, the month before the
// current one last.
template <size_t N>
std::array<int, N> last_months(const CVornView* view)
{
    // GetLast12Months fills all twelve slots. The array starts zeroed, so with no view every month
    // is 0, which month_columns later names as January.
    float twelve[12] = {};
    if (view != nullptr)
        view->clock.GetLast12Months(twelve);
    std::array<int, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = static_cast<int>(twelve[12 - N + i]);
    return out;
}

} // namespace

bool PurchasingDepartment::run_information_command(int id)
{
    // Ids outside the Information range return false so the caller can route them elsewhere. Every
    // id inside the range returns true, even one the switch does not handle.
    if (id < CMD_PRC_MATERIAL_INFORMATION || id > CMD_PRC_UNSUPPLIED_HISTORY)
        return false;
    // The templates are registered before any dialog below is built from them. Repeat calls return
    // at once.
    register_purchasing_report_templates(AfxGetResourceHandle());
    // Without a window handle the dialogs open with no owner.
    CWnd* owner = window_handle() != 0 ? CWnd::FromHandle(window_handle()) : nullptr;
    CPurchasingWnd& e = *engine_;
    // The clock's date order decides how the list reports write their dates. It is 0 when there is
    // no view.
    const int order = view_ != nullptr ? view_->clock.date_order : 0;
    // These reports have no help context of their own: their Help does nothing
    // (only the consumed-units graph has its page).
    const int help = HELP_PRC_NONE;
    auto grid = [&](int template_id, PrcGridFigures figures) {
        CPrcGridReportDlg dlg(template_id, help, {{"", std::move(figures)}}, owner);
        dlg.DoModal();
    };
    auto list = [&](int template_id, std::vector<std::string> lines) {
        CPrcListReportDlg dlg(template_id, help, std::move(lines), owner);
        dlg.DoModal();
    };
    switch (id) {
    case CMD_PRC_MATERIAL_INFORMATION:
        // With no materials there is nothing to select, so no dialog opens. Otherwise the dialog
        // opens on the first family's first material.
        if (e.total_materials() > 0)
            show_material_information(0, 0);
        break;
    // Red-line statistics and unsupplied history both take the six latest month numbers as their
    // column titles.
    case CMD_PRC_RED_LINE_STATISTICS: grid(IDD_PRC_RED_LINE, red_line_statistics(e, last_months<6>(view_))); break;
    case CMD_PRC_PACKAGES_LIST: list(IDD_PRC_PACKAGES_LIST, packages_list_lines(e, order)); break;
    case CMD_PRC_CONSUMED_UNITS_GRAPH: show_consumed_units_graph(); break;
    case CMD_PRC_SUPPLIERS_LEAD_TIME: grid(IDD_PRC_SUPPLIER_LEAD, supplier_lead_times(e)); break;
    case CMD_PRC_PURCHASING_FORECAST: show_purchasing_forecast(); break;
    case CMD_PRC_CONSUMPTION_SUMMARY: grid(IDD_PRC_CONSUMPTION, consumption_summary(e)); break;
    case CMD_PRC_MEASUREMENTS_SUMMARY: {
        // Whether the clock stands at a new year is passed on to measurements_summary. Without a
        // view it is false.
        const bool new_year = view_ != nullptr && view_->clock.IsNewYear() != 0;
        const MeasurementsFigures v = measurements_summary(e, new_year);
        // Five texts, in the order of the template's value rows: total value, cost index, then
        // unsupplied this month, last month and over the year. CPrcValuesDlg puts value i into
        // IDC_PRC_VALUE_FIRST + i.
        char figures[5][40];
        std::snprintf(figures[0], sizeof figures[0], "%ld", v.total_value);
        std::snprintf(figures[1], sizeof figures[1], "%0.2f", v.cost_index);
        std::snprintf(figures[2], sizeof figures[2], "%ld", v.unsupplied_month);
        std::snprintf(figures[3], sizeof figures[3], "%ld", v.unsupplied_last_month);
        std::snprintf(figures[4], sizeof figures[4], "%ld", v.unsupplied_year);
        CPrcValuesDlg dlg(IDD_PRC_MEASUREMENTS, help, {figures[0], figures[1], figures[2], figures[3], figures[4]}, owner);
        dlg.DoModal();
        break;
    }
    case CMD_PRC_OPEN_VENDOR_ORDERS: list(IDD_PRC_OPEN_ORDERS, open_vendor_order_lines(e, order)); break;
    case CMD_PRC_MRP_LIST: list(IDD_PRC_MRP_LIST, mrp_list_lines(e, order)); break;
    case CMD_PRC_UNSUPPLIED_UNITS: grid(IDD_PRC_DAILY_UNSUPPLIED, daily_unsupplied(e)); break;
    case CMD_PRC_UNSUPPLIED_HISTORY: grid(IDD_PRC_UNSUPPLIED_HISTORY, unsupplied_history(e, last_months<6>(view_))); break;
    default: break;
    }
    return true;
}

void PurchasingDepartment::show_material_information(int family, int material)
{
    register_purchasing_report_templates(AfxGetResourceHandle());
    // The dialog's combo box lists every material, and family and material pick the one shown
    // first.
    CMaterialInfoDlg dlg(*engine_, family, material, window_handle() != 0 ? CWnd::FromHandle(window_handle()) : nullptr);
    dlg.DoModal();
}

void PurchasingDepartment::show_consumed_units_graph()
{
    CSalesSummaryGraphDlg dlg(window_handle() != 0 ? CWnd::FromHandle(window_handle()) : nullptr);
    dlg.SetTitle(lang_translate("Consumed Units Graph"));
    dlg.SetYCaption("[Units]");
    dlg.SetSelectorLabel("Material:");
    dlg.SetHelpTopic(HELP_PRC_CONSUMED_UNITS_GRAPH);
    // The month numbers are copied into an int32_t array because SetMonths takes that type.
    const std::array<int, 12> months = last_months<12>(view_);
    int32_t numbers[12];
    for (size_t i = 0; i < 12; ++i)
        numbers[i] = months[i];
    dlg.SetMonths(numbers);
    dlg.AddLegend(lang_translate("Consumed units"), RGB(0, 0, 255));
    CPurchasingWnd& e = *engine_;
    // Series indexes run 0, 1, 2 in table order. Once MAX_SETS series are defined the inner loop
    // stops adding, so later materials get no series.
    int set = 0;
    for (int f = 0; f < e.family_count(); ++f)
        for (int m = 0; m < e.material_count(f) && set < CSalesSummaryGraphDlg::MAX_SETS; ++m) {
            char code[8];
            // The series label is the two-letter code: family letter, then material letter.
            std::snprintf(code, sizeof code, "%c%c", e.family_letter(f), e.material_letter(f, m));
            // The issues live in the engine for as long as the modal dialog.
            dlg.DefineSeries(set++, 0, code, e.material(f, m).monthly_issues.data(), RGB(0, 0, 255), RGB(0, 0, 128));
        }
    dlg.DoModal();
}

void PurchasingDepartment::show_purchasing_forecast()
{
    CWnd* owner = window_handle() != 0 ? CWnd::FromHandle(window_handle()) : nullptr;
    CForecastRangeDlg range(owner);
    // The range dialog's result is taken as the day count. Zero or less opens no report.
    const intptr_t days = range.DoModal();
    if (days <= 0)
        return;
    CPurchasingWnd& e = *engine_;
    // The engine picks the products to forecast over that many days, and the lambda supplies the
    // units of each material per product.
    const PurchasingForecastFigures figures =
        purchasing_forecast(e, e.forecast_products(static_cast<int>(days)),
                            [&e](int f, int p, int mf, int m) { return e.units_in_product(f, p, mf, m); });
    // Two untitled grids: per-product needs above, per-material totals below.
    CPrcGridReportDlg dlg(IDD_PRC_FORECAST, HELP_PRC_NONE, {{"", figures.products}, {"", figures.materials}}, owner);
    dlg.DoModal();
}
