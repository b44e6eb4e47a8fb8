// Add Export Line: the lines the scenario offers, the chosen line's start,
// sales, lead times and costs, and the request that opens it.
#include "marketing/export_dialog.h"
#include "dialog_build.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "marketing/marketing_wnd.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/fw/app.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include <cmath>

using namespace plat;
using namespace mkt_dlg;

namespace {

// Builds the controls once, on first call, into a function-local static, so the vector returned by
// reference lives for the rest of the program.
const std::vector<DlgItemTemplate>& export_items()
{
    static const Items items = [] {
        Items b;
        b.add({"STATIC", IDC_MRK_EXPORT_LINES_LABEL, "Export Line:", CHILD, 0, 12, 10, 120, 18});
        // LBS_NOTIFY makes selection changes reach OnCommand as LBN_SELCHANGE.
        b.add({"LISTBOX", IDC_MRK_EXPORT_LINES, "", BUTTON | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 12, 30, 120, 200});
        const struct {
            int label_id;
            const char* label;
            int value_id;
        } rows[] = {
            {IDC_MRK_EXPORT_START_LABEL, "Start At:", IDC_MRK_EXPORT_START},
            {IDC_MRK_EXPORT_SALES_LABEL, "Estimated sales per year:", IDC_MRK_EXPORT_SALES},
            {IDC_MRK_EXPORT_QLT_LABEL, "Assumed QLT:", IDC_MRK_EXPORT_QLT},
            {IDC_MRK_EXPORT_PRICE_LABEL, "Price:", IDC_MRK_EXPORT_PRICE},
            {IDC_MRK_EXPORT_TRANSPORT_LABEL, "Transport lead time:", IDC_MRK_EXPORT_TRANSPORT},
            {IDC_MRK_EXPORT_INITIAL_LABEL, "Initial expenses:", IDC_MRK_EXPORT_INITIAL},
            {IDC_MRK_EXPORT_PER_SHIPMENT_LABEL, "Cost per shipment:", IDC_MRK_EXPORT_PER_SHIPMENT},
            {IDC_MRK_EXPORT_PER_UNIT_LABEL, "Cost per unit:", IDC_MRK_EXPORT_PER_UNIT},
            {IDC_MRK_EXPORT_MONTHLY_LABEL, "Monthly expenses:", IDC_MRK_EXPORT_MONTHLY},
        };
        // Rows start level with the list box top; nine rows 22 pixels apart leave y at 30 + 9 * 22
        // = 228, so the information line sits at 232.
        int y = 30;
        for (const auto& r : rows) {
            b.label_value(r.label_id, r.label, r.value_id, 146, y, 150, 150);
            y += 22;
        }
        b.add({"STATIC", IDC_MRK_EXPORT_INFO, "Information", CHILD, 0, 146, y + 4, 308, 18});
        // Close lands at x 290 and Add at 375, both at y 242; Close is the default push button.
        b.buttons({{IDOK, "&Close"}, {IDC_MRK_EXPORT_ADD, "&Add"}}, 290, 242, 85, true);
        return b;
    }();
    return items.items();
}

const DlgTemplate& export_template()
{
    // Built from export_items's static vector, so the registered template and its controls outlive
    // any caller.
    static const DlgTemplate t{IDD_MRK_ADD_EXPORT_LINE, "Add Export Line", DLG | DS_CENTER, 0, 0, 470, 276, nullptr, 0,
                               export_items()};
    return t;
}

std::string money_or_none(long amount)
{
    // Zero shows as the translated "None" rather than "$0"; 2500 shows as "$2500".
    return amount != 0 ? format("$%ld", amount) : std::string(lang_translate("None"));
}

} // namespace

void register_export_dialog_template()
{
    const HINSTANCE module = AfxGetResourceHandle();
    // Registers only when the module has no template under this ID yet, so repeated calls add it
    // once.
    if (FindDialogTemplate(module, IDD_MRK_ADD_EXPORT_LINE) == nullptr)
        RegisterDialogTemplates(module, std::span<const DlgTemplate>(&export_template(), 1));
}

CAddExportLineDlg::CAddExportLineDlg(const CMarketingWnd& m, CWnd* parent, int date_order)
    : CSimDialog(IDD_MRK_ADD_EXPORT_LINE, current_dialog_registry(), parent), m_market(m), m_dateOrder(date_order)
{
    // Gathers, family by family and then product by product, each product that has an export line
    // and is not retired.
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p)
            if (m.product(f, p).exp && !m.is_product_retired(f, p))
                m_lines.emplace_back(f, p);
}

// The list box rows are added in m_lines order, so row index i always maps to m_lines[i] in show
// and add_selected.
BOOL CAddExportLineDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    const HWND list = plat::GetDlgItem(m_hWnd, IDC_MRK_EXPORT_LINES);
    for (const auto& [f, p] : m_lines) {
        // Each row reads as the product code, a dash and the export line's name.
        const std::string row = code_of(m_market, f, p) + "-" + m_market.product(f, p).exp->name;
        plat::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
    // Selects the first row so show has something to display; with no lines nothing is selected
    // and show only disables Add.
    plat::SendMessage(list, LB_SETCURSEL, 0, 0);
    show();
    return TRUE;
}

void CAddExportLineDlg::show()
{
    // LB_GETCURSEL gives -1 when nothing is selected, which fails the check below.
    const int row = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_MRK_EXPORT_LINES, LB_GETCURSEL, 0, 0));
    auto set = [&](int id, const std::string& s) { plat::SetDlgItemText(m_hWnd, id, s.c_str()); };
    const bool valid = row >= 0 && static_cast<size_t>(row) < m_lines.size();
    // Add is disabled first so the early return leaves it off; it is switched on at the end only
    // for a line still in EXPORT_NONE.
    plat::EnableWindow(plat::GetDlgItem(m_hWnd, IDC_MRK_EXPORT_ADD), FALSE);
    if (!valid)
        return;
    const auto [f, p] = m_lines[static_cast<size_t>(row)];
    // exp is dereferenced unchecked because the constructor kept only products whose exp is set.
    // For sales, 1200 orders of 2.5 units give 3000 units, and at price 40 the text is "$120000
    // (3000 Un.)".
    const ExportLine& e = *m_market.product(f, p).exp;
    // An active line shows text instead of a date and leaves m_start as the last shown line set
    // it.
    if (e.state == EXPORT_ACTIVE) {
        set(IDC_MRK_EXPORT_START, lang_translate("Already active"));
    } else {
        // A requested line keeps the start it was requested for.
        m_start = e.state == EXPORT_NONE ? m_market.export_start_date(f, p) : e.start;
        set(IDC_MRK_EXPORT_START, date_text(m_start, m_dateOrder));
    }
    // The yearly demand the run may grow to (held at ten billion orders) by an order's units and
    // the price passes 64 bits: whole units in a double.
    const double units = std::trunc(static_cast<double>(e.annual_orders) * e.order_size);
    set(IDC_MRK_EXPORT_SALES, format("$%.0f (%.0f Un.)", units * e.price, units));
    set(IDC_MRK_EXPORT_QLT, format("%d %s", e.qlt, lang_translate("Days")));
    set(IDC_MRK_EXPORT_PRICE, format("%d", e.price));
    set(IDC_MRK_EXPORT_TRANSPORT, format("%d %s", e.transit_days, lang_translate("Hours")));
    set(IDC_MRK_EXPORT_INITIAL, money_or_none(e.initial_expenses));
    set(IDC_MRK_EXPORT_PER_SHIPMENT, money_or_none(e.transfer_fixed_cost));
    set(IDC_MRK_EXPORT_PER_UNIT, money_or_none(e.transfer_unit_cost));
    set(IDC_MRK_EXPORT_MONTHLY, money_or_none(static_cast<long>(e.monthly_expenses)));
    // A line once requested is on its way: a second request would pay again.
    plat::EnableWindow(plat::GetDlgItem(m_hWnd, IDC_MRK_EXPORT_ADD), e.state == EXPORT_NONE ? TRUE : FALSE);
}

void CAddExportLineDlg::add_selected()
{
    const int row = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_MRK_EXPORT_LINES, LB_GETCURSEL, 0, 0));
    // Does nothing when nothing is selected or no add callback is set.
    if (row < 0 || static_cast<size_t>(row) >= m_lines.size() || !add)
        return;
    const auto [f, p] = m_lines[static_cast<size_t>(row)];
    // The state is checked again here; when add returns false no message is shown and the display
    // stays as it was.
    if (m_market.product(f, p).exp->state != EXPORT_NONE || !add(f, p, m_start))
        return;
    const std::string text = format(lang_translate("Export Line: '%c%c-%s' added successfully"),
                                    m_market.family_letter(f), m_market.product_letter(f, p),
                                    m_market.product(f, p).exp->name.c_str());
    lang_message_box(m_hWnd, text.c_str(), "Add ExportLine", MB_OK | MB_ICONINFORMATION);
    // Runs show again so the start and the Add button follow the line's new state.
    show();
}

BOOL CAddExportLineDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // LOWORD carries the control ID and HIWORD the notification code.
    switch (LOWORD(wParam)) {
    case IDC_MRK_EXPORT_LINES:
        if (HIWORD(wParam) == LBN_SELCHANGE)
            show();
        // Other list box notifications are taken as handled without any action.
        return TRUE;
    case IDC_MRK_EXPORT_ADD: add_selected(); return TRUE;
    default: break;
    }
    // Everything else, including IDOK from Close, goes to the base class.
    return CSimDialog::OnCommand(wParam, lParam);
}
