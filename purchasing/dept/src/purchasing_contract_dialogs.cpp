// Purchasing's package dialogs: the list of packages, the order of one, and
// the decision at a contract's end.
#include "app/view.h"
#include "foundation/simdate.h"
#include "plat/dialog.h"
#include "prc_dialog_build.h"
#include "uikit/figure.h"
#include "uikit/sim_dialog.h"
#include "purchasing/purchasing_dialogs.h"
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace plat;
using namespace prc_dlg;

namespace {

// Tab stops in dialog units where the columns' titles stand.
void set_tab_stops(HWND dlg, int list, std::initializer_list<int> stops)
{
    // LB_SETTABSTOPS takes a count and a pointer to a contiguous int array, so the initializer
    // list is copied into a vector first; the stops are in dialog units.
    const std::vector<int> v(stops);
    plat::SendDlgItemMessage(dlg, list, LB_SETTABSTOPS, static_cast<WPARAM>(v.size()), reinterpret_cast<LPARAM>(v.data()));
}

// The packages' Name column made as wide as the longest supplier's name
// needs in the list's font: the columns after it, their titles, the list's
// right edge and what stands right of the list move right by the growth
// (the dialog grows round them when it is first shown). Answers the growth
// in the list's dialog units.
int widen_name_column(HWND dlg, HWND list, const std::vector<std::string>& names, int name_stop, int next_stop)
{
    constexpr int GAP = 10;
    // A 4 by 8 dialog-unit rectangle mapped to pixels gives bx, the pixels in four horizontal
    // dialog units; the floor of 1 keeps the divisions below from dividing by zero.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(dlg, &unit);
    const int bx = std::max<int>(1, unit.right);
    const HDC dc = plat::GetDC(list);
    const HGDIOBJ font = static_cast<HGDIOBJ>(plat::SendMessage(list, WM_GETFONT, 0, 0));
    // The list's font is selected into the list's DC so the names are measured as the list draws
    // them; the old font goes back before the DC is released.
    const HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
    int widest = 0;
    for (const std::string& n : names) {
        SIZE size{};
        // An empty name is not measured and counts as width 0.
        if (!n.empty())
            GetTextExtentPoint32(dc, n.c_str(), static_cast<int>(n.size()), &size);
        widest = std::max<int>(widest, size.cx);
    }
    if (old != 0)
        SelectObject(dc, old);
    plat::ReleaseDC(list, dc);
    // The pixels between the Name stop and the next one. With stops 27 and 120 and bx 8, room is
    // 93 * 8 / 4 = 186.
    const int room = (next_stop - name_stop) * bx / 4;
    if (widest + GAP <= room)
        return 0;
    // The shortfall is rounded up to whole dialog units. Widest 200 with room 186: (200 + 10 -
    // 186) * 4 = 96, and (96 + 7) / 8 = 12 units; grow is then 12 * 8 / 4 + 1 = 25 pixels.
    const int grow_dlu = ((widest + GAP - room) * 4 + bx - 1) / bx;
    const int grow = grow_dlu * bx / 4 + 1;
    const RECT l = child_rect_in(dlg, list);
    // The x, in dialog client coordinates, where the next column starts; titles from 4 pixels left
    // of it up to the list's right edge move.
    const LONG from = l.left + next_stop * bx / 4;
    for (HWND h = plat::GetWindow(dlg, GW_CHILD); h != 0; h = plat::GetWindow(h, GW_HWNDNEXT)) {
        if (h == list)
            continue;
        const RECT r = child_rect_in(dlg, h);
        // A title ends at or above the list's top, at most 24 pixels above it, and starts inside
        // the moving columns' span.
        const bool title = r.bottom <= l.top && r.bottom >= l.top - 24 && r.left >= from - 4 && r.left < l.right;
        // A control beside the list starts at or right of its right edge and overlaps its height,
        // or the 24 pixels above it.
        const bool beside = r.left >= l.right && r.top < l.bottom && r.bottom > l.top - 24;
        if (title || beside)
            plat::MoveWindow(h, r.left + grow, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    // The list is widened last, from the rectangle read before any control moved.
    plat::MoveWindow(list, l.left, l.top, l.right - l.left + grow, l.bottom - l.top, TRUE);
    // Dialog units, so the caller can add the growth to the tab stops after the Name column.
    return grow_dlu;
}

void add_row(HWND dlg, int list, const std::string& text)
{
    plat::SendDlgItemMessage(dlg, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string item_code(const CPurchasingWnd& p, const PackageItem& it)
{
    return p.material_code(it.family, it.material);
}

} // namespace

// ---- Packages ------------------------------------------------------------------

CPackagesDlg::CPackagesDlg(CPurchasingWnd& p, CWnd* parent)
    : CPrcDialog(IDD_PRC_PACKAGES, HELP_PRC_PACKAGES, parent), m_p(p)
{
    // Packages are flattened in supplier order; the list's row index is the index into m_packages,
    // and fill_items and order map the selection back through it.
    for (int s = 0; s < p.supplier_count; ++s)
        for (int k = 0; k < p.suppliers[static_cast<size_t>(s)].package_count; ++k)
            m_packages.emplace_back(s, k);
}

BOOL CPackagesDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    std::vector<std::string> names;
    for (const auto& [s, k] : m_packages)
        names.push_back(m_p.supplier_name(s));
    // The Name column runs from stop 27 to stop 120.
    const int grow = widen_name_column(m_hWnd, plat::GetDlgItem(m_hWnd, IDC_PACKAGES_LIST), names, 27, 120);
    // Every stop after the Name column moves right by the same growth.
    set_tab_stops(m_hWnd, IDC_PACKAGES_LIST, {27, 120 + grow, 173 + grow, 233 + grow});
    set_tab_stops(m_hWnd, IDC_PACKAGES_ITEMS, {53});
    for (const auto& [s, k] : m_packages) {
        const SupplierPackage& pk = m_p.suppliers[static_cast<size_t>(s)].packages[static_cast<size_t>(k)];
        // Only a weekly package has a shipment day; a monthly one shows "----".
        const bool weekly = pk.frequency == FREQUENCY_WEEKLY;
        add_row(m_hWnd, IDC_PACKAGES_LIST,
                format("%d\t%s\t%s\t%s\t%d", pk.id, m_p.supplier_name(s).c_str(),
                       lang_translate(weekly ? "Weekly" : "Monthly"),
                       weekly ? lang_translate(day_name(pk.shipment_day)) : "----", pk.minimum));
    }
    // The first row is selected so its items show at once; with no packages, fill_items only
    // empties the items list.
    plat::SendDlgItemMessage(m_hWnd, IDC_PACKAGES_LIST, LB_SETCURSEL, 0, 0);
    fill_items();
    return TRUE;
}

void CPackagesDlg::fill_items()
{
    plat::SendDlgItemMessage(m_hWnd, IDC_PACKAGES_ITEMS, LB_RESETCONTENT, 0, 0);
    // LB_GETCURSEL answers a negative LB_ERR when nothing is selected, and the check below returns
    // on that.
    const int chosen = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_PACKAGES_LIST, LB_GETCURSEL, 0, 0));
    if (chosen < 0 || static_cast<size_t>(chosen) >= m_packages.size())
        return;
    const auto [s, k] = m_packages[static_cast<size_t>(chosen)];
    const SupplierPackage& pk = m_p.suppliers[static_cast<size_t>(s)].packages[static_cast<size_t>(k)];
    for (int i = 0; i < pk.count; ++i) {
        const PackageItem& it = pk.items[static_cast<size_t>(i)];
        add_row(m_hWnd, IDC_PACKAGES_ITEMS, format("%s\t%d", item_code(m_p, it).c_str(), it.price));
    }
}

BOOL CPackagesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PACKAGES_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
        fill_items();
        return TRUE;
    }
    if (LOWORD(wParam) == IDC_PACKAGES_ORDER) {
        order();
        return TRUE;
    }
    return CPrcDialog::OnCommand(wParam, lParam);
}

void CPackagesDlg::order()
{
    const int chosen = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_PACKAGES_LIST, LB_GETCURSEL, 0, 0));
    if (chosen < 0 || static_cast<size_t>(chosen) >= m_packages.size())
        return;
    const auto [s, k] = m_packages[static_cast<size_t>(chosen)];
    const int id = m_p.suppliers[static_cast<size_t>(s)].packages[static_cast<size_t>(k)].id;
    // Either answer opens the order: "No" makes a second contract of the package.
    const bool overwrite =
        m_p.find_contract_by_package(id) >= 0 &&
        lang_message_box(m_hWnd, "Contract of this package already exist\nOverwite it ?", "Packages", MB_YESNO) ==
            IDYES;
    COrderPackageDlg dlg(m_p, s, k, overwrite, this);
    dlg.DoModal();
}

// ---- Order Package -------------------------------------------------------------

COrderPackageDlg::COrderPackageDlg(CPurchasingWnd& p, int supplier, int package, bool overwrite, CWnd* parent)
    : CPrcDialog(IDD_PRC_ORDER_PACKAGE, HELP_PRC_ORDER_PACKAGE, parent),
      m_p(p),
      m_supplier(supplier),
      m_package(package),
      m_overwrite(overwrite)
{
}

BOOL COrderPackageDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    const SupplierPackage& pk = m_p.suppliers[static_cast<size_t>(m_supplier)].packages[static_cast<size_t>(m_package)];
    // Each of the PACKAGE_ROWS rows is filled. A row past the package's items gets a blank code
    // and a hidden quantity edit.
    for (int k = 0; k < PACKAGE_ROWS; ++k) {
        const bool used = k < pk.count;
        plat::SetDlgItemText(m_hWnd, IDC_PACKAGE_CODE + k, used ? item_code(m_p, pk.items[static_cast<size_t>(k)]).c_str() : "");
        plat::SetDlgItemText(m_hWnd, IDC_PACKAGE_QTY + k, used ? "0" : "");
        if (!used)
            plat::ShowWindow(plat::GetDlgItem(m_hWnd, IDC_PACKAGE_QTY + k), SW_HIDE);
    }
    // The dialog ends below its last item or its buttons.
    const int rows = std::min<int>(pk.count, PACKAGE_ROWS);
    // With 3 items, 34 + 3 * 28 + 10 = 128 is raised to 130, so the dialog loses 170 pixels. The
    // empty id list moves no control; it only shortens the dialog and keeps it centred. With 10
    // items the difference is negative and nothing changes.
    shorten_below(m_hWnd, 1000, 300 - std::max(34 + rows * 28 + 10, 130), {});
    return TRUE;
}

void COrderPackageDlg::OnOK()
{
    const SupplierPackage& pk = m_p.suppliers[static_cast<size_t>(m_supplier)].packages[static_cast<size_t>(m_package)];
    std::vector<int32_t> quantities;
    // One quantity per shown item, in item order. The first field that fails to read returns with
    // the dialog still open.
    for (int k = 0; k < pk.count && k < PACKAGE_ROWS; ++k) {
        // An item left empty orders none of it; anything else is a whole
        // number of units, refused by the item's name.
        const std::string field =
            format(lang_translate("%s of %s"), lang_translate("Qty."), item_code(m_p, pk.items[static_cast<size_t>(k)]).c_str());
        int64_t q = 0;
        if (!read_figure_item(m_hWnd, IDC_PACKAGE_QTY + k, field, FigureRange{0, 32767}, true, &q))
            return;
        quantities.push_back(static_cast<int32_t>(q));
    }
    // contract_refusal is asked before anything changes, so a refused order leaves any old
    // contract in place.
    if (const std::string refused = m_p.contract_refusal(m_supplier, m_package, quantities); !refused.empty()) {
        box(m_hWnd, refused, "Order Package");
        return;
    }
    // The old contract goes only now that its successor is sound.
    if (m_overwrite) {
        m_p.end_contract(m_p.find_contract_by_package(pk.id));
        // Cleared so that a retry after create_contract refuses does not end a second contract.
        m_overwrite = false;
    }
    if (const std::string refused = m_p.create_contract(m_supplier, m_package, quantities); !refused.empty()) {
        box(m_hWnd, refused, "Order Package");
        return;
    }
    box(m_hWnd, "Order Recieved", "Order Package");
    // Only a created contract closes the dialog.
    EndDialog(IDOK);
}

// ---- Purchasing Contract End ---------------------------------------------------

CPrcContractEndDlg::CPrcContractEndDlg(const CPurchasingWnd& p, const PurchaseContract& contract, int date_order,
                                       CWnd* parent)
    : CPrcDialog(IDD_PRC_CONTRACT_END, HELP_PRC_CONTRACT_END, parent), m_p(p), m_contract(contract), m_date_order(date_order)
{
}

BOOL CPrcContractEndDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    plat::SetDlgItemText(m_hWnd, IDC_END_START, date_text(m_contract.start, m_date_order).c_str());
    // Stops for the quantity and price columns after the item code.
    set_tab_stops(m_hWnd, IDC_END_ITEMS, {53, 107});
    for (int k = 0; k < m_contract.package.count; ++k) {
        const PackageItem& it = m_contract.package.items[static_cast<size_t>(k)];
        add_row(m_hWnd, IDC_END_ITEMS, format("%s\t%d\t%d", item_code(m_p, it).c_str(), it.quantity, it.price));
    }
    return TRUE;
}

BOOL CPrcContractEndDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_END_CONTINUE:
        // Yes renews and No ends the contract. With neither checked a box explains and the dialog
        // stays open.
        if (plat::IsDlgButtonChecked(m_hWnd, IDC_END_YES) == BST_CHECKED)
            EndDialog(CONTRACT_RENEW);
        else if (plat::IsDlgButtonChecked(m_hWnd, IDC_END_NO) == BST_CHECKED)
            EndDialog(CONTRACT_END);
        else
            box(m_hWnd, "You must select yes/no for renew contract\n\nbefore continuing!", "End of Contract");
        return TRUE;
    // Hold closes the dialog without either answer.
    case IDC_END_HOLD: EndDialog(CONTRACT_HOLD); return TRUE;
    default: break;
    }
    // Other commands, such as the dialog's Help, go to CPrcDialog.
    return CPrcDialog::OnCommand(wParam, lParam);
}
