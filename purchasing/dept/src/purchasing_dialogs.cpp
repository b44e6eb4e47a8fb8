// Purchasing's dialog templates, the Order, Suppliers and Change Supplier
// dialogs, and the launchers of the department's action and policy menus.
#include "purchasing/purchasing_dialogs.h"
#include "app/view.h"
#include "plat/dialog.h"
#include "plat/fw/app.h"
#include "plat/gdi.h"
#include "prc_dialog_build.h"
#include "purchasing/purchasing_dept.h"
#include <algorithm>

using namespace plat;
using namespace prc_dlg;

namespace {

// Supplier boxes can only be picked from. The material boxes use COMBO, and place_order and
// CChangeSupplierDlg::OnOK check their text with material_of.
constexpr DWORD DROPLIST = TAB | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD RADIO = TAB | BS_AUTORADIOBUTTON;

// Template for CPrcOrderDlg. Its control ids are the ones OnInitDialog and place_order look up.
Rows order_rows()
{
    Rows r(12, 12, 70);
    r.row("Material:", "COMBOBOX", IDC_ORDER_MATERIAL, COMBO, 100, 160)
        .row("Quantity:", "EDIT", IDC_ORDER_QTY, EDIT, 100)
        .row("Supplier:", "COMBOBOX", IDC_ORDER_SUPPLIER, DROPLIST, 190, 160);
    r.buttons({{IDC_ORDER_BUTTON, "&Order"}, {IDCANCEL, "&Close"}, {IDC_PRC_DIALOG_HELP, "&Help"}}, 290, 12);
    // Places the order without the confirmation box; never shown.
    r.add({"BUTTON", IDC_ORDER_SILENT, "&Order", WS_CHILD | WS_TABSTOP, 0, 290, 102, 80, 24});
    return r;
}

// The template holds no grid. CSuppliersDlg::OnInitDialog creates the grid at run time, then moves
// the note and buttons up to fit it with shorten_below.
Rows suppliers_rows()
{
    Rows r(10, 300, 0);
    r.add({"STATIC", IDC_SUPPLIERS_NOTE,
           "To change current supplier click with the mouse on the table cell which intersect the material and new "
           "supplier.",
           CHILD, 0, 10, 300, 600, 34});
    r.buttons({{IDOK, "&OK"}, {IDCANCEL, "&Cancel"}, {IDC_PRC_DIALOG_HELP, "&Help"}}, 250, 344, true);
    r.add({"BUTTON", IDC_SUPPLIERS_CHANGE, "Change &supplier", WS_CHILD | WS_TABSTOP, 0, 10, 344, 110, 24});
    return r;
}

// The supplier box takes a typed supplier number, which CChangeSupplierDlg::OnOK parses.
Rows change_supplier_rows()
{
    Rows r(12, 12, 90);
    r.row("Material:", "COMBOBOX", IDC_CHANGE_MATERIAL, COMBO, 100, 160)
        .row("Supplier ID:", "COMBOBOX", IDC_CHANGE_SUPPLIER, COMBO, 100, 160);
    r.buttons({{IDOK, "&OK"}, {IDCANCEL, "&Cancel"}, {IDC_PRC_DIALOG_HELP, "&Help"}}, 220, 12);
    return r;
}

Rows packages_rows()
{
    Rows r(10, 10, 0);
    r.titles({{"ID", 14}, {"Name", 54}, {"Frequency", 194}, {"Day", 274}, {"Min", 364}});
    // This list holds the packages; the list below it holds the materials, under the Material and
    // Price titles.
    r.add({"LISTBOX", IDC_PACKAGES_LIST, "", LIST, 0, 10, 30, 410, 140});
    r.skip(150).titles({{"Material", 14}, {"Price", 94}});
    r.add({"LISTBOX", IDC_PACKAGES_ITEMS, "", LIST, 0, 10, r.y(), 200, 110});
    r.buttons({{IDC_PACKAGES_ORDER, "&Order"}, {IDCANCEL, "&Close"}, {IDC_PRC_DIALOG_HELP, "&Help"}}, 432, 30);
    return r;
}

// Builds one quantity edit per package row, with ids running from IDC_PACKAGE_QTY + 0 and blank
// labels running from IDC_PACKAGE_CODE + 0. Row k can therefore be reached by adding k to either
// base.
Rows order_package_rows()
{
    Rows r(12, 34, 60, 28);
    r.add({"STATIC", IDC_PRC_STATIC, "Material", CHILD, 0, 12, 12, 60, 16}).add({"STATIC", IDC_PRC_STATIC, "Qty.", CHILD, 0, 72, 12, 60, 16});
    for (int k = 0; k < PACKAGE_ROWS; ++k)
        r.row("", "EDIT", IDC_PACKAGE_QTY + k, EDIT, 80, 22, IDC_PACKAGE_CODE + k);
    r.buttons({{IDOK, "&OK"}, {IDCANCEL, "&Cancel"}, {IDC_PRC_DIALOG_HELP, "&Help"}}, 180, 34);
    return r;
}

// Holds only the buttons. CMaterialParametersDlg creates its grid at run time and pulls the
// buttons up under it.
Rows parameters_rows()
{
    Rows r(10, 10, 0);
    r.buttons({{IDOK, "&OK"}, {IDCANCEL, "&Cancel"}, {IDC_PRC_DIALOG_HELP, "&Help"}}, 170, 310, true);
    return r;
}

Rows policy_rows()
{
    Rows r(230, 56, 150, 30);
    r.add({"BUTTON", IDC_PRC_STATIC, "Policy", CHILD | BS_GROUPBOX, 0, 10, 8, 200, 100});
    // WS_GROUP here starts the Stock/MRP radio group, and the checkbox's own WS_GROUP ends it.
    // Auto radio buttons therefore switch only between these two.
    r.add({"BUTTON", IDC_POLICY_STOCK, "&Purchase to stock", RADIO | WS_GROUP, 0, 22, 32, 170, 20});
    r.add({"BUTTON", IDC_POLICY_MRP, "&MRP", RADIO, 0, 22, 62, 170, 20});
    r.add({"BUTTON", IDC_POLICY_PARAMETERS, "Parameters", CHILD | BS_GROUPBOX, 0, 220, 8, 270, 120});
    r.add({"BUTTON", IDC_POLICY_QLT, "According to QLT", TAB | BS_AUTOCHECKBOX | WS_GROUP, 0, 230, 30, 200, 20});
    // The label ids given here are what show_parameters hides and shows along with the edits.
    r.row("Days to send before QLT:", "EDIT", IDC_POLICY_DAYS, EDIT, 60, 22, IDC_POLICY_DAYS_LABEL)
        .row("Minimun to order:", "EDIT", IDC_POLICY_MINIMUM, EDIT, 60, 22, IDC_POLICY_MINIMUM_LABEL);
    r.buttons({{IDOK, "&OK"}, {IDCANCEL, "&Cancel"}, {IDC_PRC_DIALOG_HELP, "&Help"}}, 130, 140, true);
    return r;
}

Rows contract_end_rows()
{
    Rows r(12, 12, 80);
    r.add({"STATIC", IDC_PRC_STATIC, "Start date:", CHILD, 0, 12, 12, 80, 18});
    r.add({"STATIC", IDC_END_START, "", CHILD, 0, 92, 12, 120, 18});
    r.skip(26).titles({{"Material", 14}, {"Qty.", 94}, {"Price", 174}});
    r.add({"LISTBOX", IDC_END_ITEMS, "", LIST, 0, 10, r.y(), 260, 120});
    r.add({"STATIC", IDC_PRC_STATIC, "Renew contract for 1 more year ?", CHILD, 0, 12, 186, 260, 18});
    r.add({"BUTTON", IDC_END_YES, "&Yes", RADIO | WS_GROUP, 0, 24, 210, 70, 20});
    r.add({"BUTTON", IDC_END_NO, "&No", RADIO, 0, 104, 210, 70, 20});
    // run_contract_end keeps only a CONTRACT_RENEW or CONTRACT_END result from this dialog and
    // treats anything else as a hold.
    r.buttons({{IDC_END_CONTINUE, "&Continue"}, {IDC_END_HOLD, "&Hold"}, {IDC_PRC_DIALOG_HELP, "&Help"}}, 290, 56);
    return r;
}

std::span<const DlgTemplate> templates()
{
    // All templates are built once, on the first call. They are static because each DlgTemplate
    // keeps the pointer from items(), so the Rows must outlive the table.
    static const Rows order = order_rows(), suppliers = suppliers_rows(), change = change_supplier_rows(),
                      packages = packages_rows(), order_package = order_package_rows(),
                      parameters = parameters_rows(), policy = policy_rows(), end = contract_end_rows();
    static const DlgTemplate table[] = {
        {IDD_PRC_ORDER, "Order", DLG, 0, 0, 384, 136, nullptr, 0, order.items()},
        {IDD_PRC_SUPPLIERS, "Suppliers", DLG, 0, 0, 620, 380, nullptr, 0, suppliers.items()},
        {IDD_PRC_CHANGE_SUPPLIER, "Change Supplier", DLG, 0, 0, 314, 110, nullptr, 0, change.items()},
        {IDD_PRC_PACKAGES, "Packages", DLG, 0, 0, 524, 320, nullptr, 0, packages.items()},
        {IDD_PRC_ORDER_PACKAGE, "Order Package", DLG, 0, 0, 274, 300, nullptr, 0, order_package.items()},
        {IDD_PRC_MATERIAL_PARAMETERS, "Edit Material Parameters", DLG, 0, 0, 440, 346, nullptr, 0,
         parameters.items()},
        {IDD_PRC_POLICY, "Purchasing Policy", DLG, 0, 0, 500, 176, nullptr, 0, policy.items()},
        {IDD_PRC_CONTRACT_END, "Purchasing Contract End", DLG, 0, 0, 384, 244, nullptr, 0, end.items()},
    };
    return table;
}

// Materials are listed family by family. The first one is selected so that the material box never
// starts empty.
void fill_material_codes(HWND combo, const CPurchasingWnd& p)
{
    for (int f = 0; f < p.family_count(); ++f)
        for (int m = 0; m < p.material_count(f); ++m)
            plat::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.material_code(f, m).c_str()));
    plat::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

// Every supplier's number, with its name after it when `named`.
void fill_suppliers(HWND combo, const CPurchasingWnd& p, bool named)
{
    for (int s = 0; s < p.supplier_count; ++s) {
        const int number = p.suppliers[static_cast<size_t>(s)].number;
        // Example: a supplier numbered 7 shows as "7 - " plus its name when `named`, and as "7"
        // otherwise. The box position matches the supplier's index, which place_order relies on.
        const std::string text = named ? format("%d - %s", number, p.supplier_name(s).c_str()) : format("%d", number);
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessage(combo, CB_SETCURSEL, 0, 0);
}

// A material named by its two letters; false when either is not found.
bool material_of(CPurchasingWnd& p, const std::string& code, int& family, int& material)
{
    // Both start at 0xFFFF, so a code that isn't two characters long, or one that
    // find_material_by_code leaves unset, is reported as not found.
    uint16_t f = 0xFFFF, m = 0xFFFF;
    if (code.size() == 2)
        p.find_material_by_code(code.c_str(), f, m);
    if (f == 0xFFFF || m == 0xFFFF)
        return false;
    family = f;
    material = m;
    return true;
}

std::string not_supplied(const CPurchasingWnd& p, int supplier, int family, int material)
{
    // The material is shown as its family letter followed by its material letter.
    return format(lang_translate("Supplier: %s does not supply to material: %c%c"), p.supplier_name(supplier).c_str(),
                  p.family_letter(family), p.material_letter(family, material));
}

// Pairs in family-major order. In CSuppliersDlg, grid column i + 3 and m_chosen[i] both follow
// this order.
std::vector<std::pair<int, int>> all_materials(const CPurchasingWnd& p)
{
    std::vector<std::pair<int, int>> list;
    for (int f = 0; f < p.family_count(); ++f)
        for (int m = 0; m < p.material_count(f); ++m)
            list.emplace_back(f, m);
    return list;
}

void paint_grid(HWND dlg, const CGrid& grid)
{
    PAINTSTRUCT ps{};
    HDC dc = plat::BeginPaint(dlg, &ps);
    grid.Draw(dc);
    plat::EndPaint(dlg, &ps);
}

// A null handle gives a null owner.
CWnd* owner_of(HWND w) { return w != 0 ? CWnd::FromHandle(w) : nullptr; }

} // namespace

// The lookup of the Order template makes registration happen once, even though windowed() calls
// this before every dialog.
void register_purchasing_dialog_templates(HINSTANCE module)
{
    if (FindDialogTemplate(module, IDD_PRC_ORDER) == nullptr)
        RegisterDialogTemplates(module, templates());
}

// Shared base of the purchasing dialogs. It keeps the help context that its Help button opens.
CPrcDialog::CPrcDialog(int templateId, int help_context, CWnd* parent)
    : CSimDialog(templateId, current_dialog_registry(), parent), m_help(help_context)
{
}

BOOL CPrcDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PRC_DIALOG_HELP) {
        // Help opens vorn.hlp at this dialog's own context instead of passing the command on.
        WinHelp(m_hWnd, "vorn.hlp", HELP_CONTEXT, static_cast<uintptr_t>(m_help));
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

// ---- Order --------------------------------------------------------------------

CPrcOrderDlg::CPrcOrderDlg(CPurchasingWnd& p, CWnd* parent)
    : CPrcDialog(IDD_PRC_ORDER, HELP_PRC_ORDER, parent), m_p(p)
{
}

BOOL CPrcOrderDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    fill_material_codes(plat::GetDlgItem(m_hWnd, IDC_ORDER_MATERIAL), m_p);
    const HWND suppliers = plat::GetDlgItem(m_hWnd, IDC_ORDER_SUPPLIER);
    fill_suppliers(suppliers, m_p, true);
    // With a single supplier the box is disabled, because its only entry is already selected.
    if (m_p.supplier_count == 1)
        plat::EnableWindow(suppliers, FALSE);
    // The quantity is what a student types first: the material shown is
    // already one to order.
    plat::SetFocus(plat::GetDlgItem(m_hWnd, IDC_ORDER_QTY));
    // FALSE tells Windows that focus was set here, so the focus on the quantity field is kept.
    return FALSE;
}

BOOL CPrcOrderDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Both buttons place the order; only the visible one asks for the confirmation box.
    if (LOWORD(wParam) == IDC_ORDER_BUTTON || LOWORD(wParam) == IDC_ORDER_SILENT) {
        place_order(LOWORD(wParam) == IDC_ORDER_BUTTON);
        return TRUE;
    }
    return CPrcDialog::OnCommand(wParam, lParam);
}

void CPrcOrderDlg::place_order(bool confirm)
{
    const std::string code = item_text(m_hWnd, IDC_ORDER_MATERIAL);
    int f = 0, m = 0;
    if (!material_of(m_p, code, f, m)) {
        refuse(m_hWnd, "Invalid material name:", code, "Order");
        return;
    }
    const std::string quantity = item_text(m_hWnd, IDC_ORDER_QTY);
    // A vendor order holds at most 32767 units.
    const std::optional<long> q = read_number(quantity, 1, 32767);
    if (!q) {
        // A whole number past the limit is refused by the limit, as the
        // grids refuse theirs; anything else by what was typed.
        if (whole_number_past(quantity, 32767))
            box(m_hWnd, "Quantity of " + code + " must be a whole number from 1 to 32767.", "Order");
        else
            refuse(m_hWnd, "Invalid quantity:", quantity, "Order");
        return;
    }
    // CB_GETCURSEL gives -1 when nothing is selected, and max turns that into the first supplier.
    const int supplier =
        std::max(0, static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_ORDER_SUPPLIER, CB_GETCURSEL, 0, 0)));
    if (supplier >= m_p.supplier_count || !m_p.supplier_sells(supplier, f, m)) {
        // min keeps the supplier named in the message within the supplier list.
        box(m_hWnd, not_supplied(m_p, std::min<int>(supplier, m_p.supplier_count - 1), f, m), "Order");
        return;
    }
    if (!m_p.place_vendor_order_through(supplier, f, m, static_cast<int>(*q)))
        return;   // the table is full; the engine said so
    // The material's display is redrawn only after the engine has accepted the order.
    m_p.ui().redraw_material(REDRAW_ON_ORDER, f, m);
    // The quantity is cleared so that the next order has to be typed again.
    plat::SetDlgItemText(m_hWnd, IDC_ORDER_QTY, "");
    if (confirm)
        box(m_hWnd, "Order accepted", "Order");
    // The quantity is logged as typed text rather than *q, with "-----" as the old value.
    m_p.log("PrcOrder", code, "-----", quantity);
}

// ---- Suppliers ----------------------------------------------------------------

CSuppliersDlg::CSuppliersDlg(CPurchasingWnd& p, CWnd* parent)
    : CPrcDialog(IDD_PRC_SUPPLIERS, HELP_PRC_SUPPLIERS, parent),
      m_p(p),
      m_materials(all_materials(p)),
      m_grid(std::make_unique<CGrid>())
{
    // m_chosen runs parallel to m_materials and starts from each material's current default
    // supplier.
    for (const auto& [f, m] : m_materials)
        m_chosen.push_back(p.material(f, m).default_supplier);
}

CSuppliersDlg::~CSuppliersDlg() = default;

BOOL CSuppliersDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    CGrid& g = *m_grid;
    g.AddColumn(lang_translate("Name"), SS_LEFT);
    g.AddColumn(lang_translate("Shipping"), SS_RIGHT);
    g.AddColumn(lang_translate("Lead Time"), SS_RIGHT);
    // Three columns are taken by name, shipping and lead time. The material columns are capped at
    // what is left, and m_materials is cut to match so that fill, clicks and OnOK touch only the
    // materials shown.
    const int columns = std::min<int>(static_cast<int>(m_materials.size()), CGrid::MAX_COLUMNS - 3);
    m_materials.resize(static_cast<size_t>(columns));
    for (const auto& [f, m] : m_materials)
        g.AddColumn(m_p.material_code(f, m).c_str(), SS_RIGHT);
    // Suppliers past CGrid::MAX_ROWS get no row, and row s is supplier index s.
    const int rows = std::min<int>(m_p.supplier_count, CGrid::MAX_ROWS);
    for (int s = 0; s < rows; ++s)
        g.AddRow(format("%d", m_p.suppliers[static_cast<size_t>(s)].number).c_str());
    g.SetHeaderWidth(40);
    // Example: 5 suppliers give 10 + 20 + 5 * 22 = 140 as the grid's bottom.
    const int bottom = 10 + 20 + rows * 22;
    g.Create(IDC_SUPPLIERS_GRID, this, 10, 10, 610, bottom, 0);
    // The note and the buttons stand for a grid of every supplier there can be.
    shorten_below(m_hWnd, 296, grid_bottom(MAX_SUPPLIERS) - bottom,
                  {IDC_SUPPLIERS_NOTE, IDOK, IDCANCEL, IDC_PRC_DIALOG_HELP, IDC_SUPPLIERS_CHANGE});
    fill();
    return TRUE;
}

void CSuppliersDlg::fill()
{
    CGrid& g = *m_grid;
    for (int s = 0; s < g.GetRowCount(); ++s) {
        // Row s of the grid is the supplier at index s, as set up in OnInitDialog.
        const Supplier& sup = m_p.suppliers[static_cast<size_t>(s)];
        g.SetCellText(s, 0, m_p.supplier_name(s).c_str());
        g.SetCellText(s, 1, format("%d", sup.shipping_cost).c_str());
        g.SetCellText(s, 2, format("%d", sup.quoted_lead).c_str());
        for (size_t i = 0; i < m_materials.size(); ++i) {
            const auto [f, m] = m_materials[i];
            std::string text = "-------";
            if (m_p.supplier_sells(s, f, m)) {
                const int price = m_p.get_supplier_price(s, f, m);
                // The chosen supplier's cell is marked: for example a price of 15 shows as "(C)
                // 15". A supplier that doesn't sell the material shows dashes.
                text = m_chosen[i] == s ? format("(C) %d", price) : format("%d", price);
            }
            g.SetCellText(s, static_cast<int>(i) + 3, text.c_str());
        }
    }
}

// All cells are refilled and the whole dialog is invalidated, so OnPaint redraws the moved "(C)"
// mark.
void CSuppliersDlg::choose(int material_index, int supplier)
{
    m_chosen[static_cast<size_t>(material_index)] = supplier;
    fill();
    plat::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CSuppliersDlg::OnLButtonDown(UINT, POINT pt)
{
    int row = 0, col = 0;
    // Clicks outside the grid, or on the three fixed columns, are ignored.
    if (!m_grid->HitTest(pt.x, pt.y, &row, &col) || col < 3)
        return;
    const int i = col - 3;
    const auto [f, m] = m_materials[static_cast<size_t>(i)];
    // A click on a cell whose supplier doesn't sell that material changes nothing.
    if (m_p.supplier_sells(row, f, m))
        choose(i, row);
}

BOOL CSuppliersDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_SUPPLIERS_CHANGE) {
        CChangeSupplierDlg dlg(m_p, this);
        if (dlg.DoModal() == IDOK) {
            // A material trimmed off the grid is not found here, so choosing it has no effect.
            const auto at = std::find(m_materials.begin(), m_materials.end(), std::pair{dlg.family, dlg.material});
            if (at != m_materials.end())
                choose(static_cast<int>(at - m_materials.begin()), dlg.supplier);
        }
        return TRUE;
    }
    return CPrcDialog::OnCommand(wParam, lParam);
}

void CSuppliersDlg::OnPaint() { paint_grid(m_hWnd, *m_grid); }

// Choices exist only in m_chosen until OK, so Cancel leaves the engine untouched.
void CSuppliersDlg::OnOK()
{
    bool changed = false;
    for (size_t i = 0; i < m_materials.size(); ++i) {
        const auto [f, m] = m_materials[i];
        if (m_p.choose_default_supplier(f, m, m_chosen[i]))
            changed = true;
    }
    // Default suppliers are re-applied once, and only when at least one choose_default_supplier
    // call returned true.
    if (changed)
        m_p.reapply_default_suppliers();
    EndDialog(IDOK);
}

// ---- Change Supplier ----------------------------------------------------------

CChangeSupplierDlg::CChangeSupplierDlg(CPurchasingWnd& p, CWnd* parent)
    : CPrcDialog(IDD_PRC_CHANGE_SUPPLIER, HELP_PRC_CHANGE_SUPPLIER, parent), m_p(p)
{
}

BOOL CChangeSupplierDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    fill_material_codes(plat::GetDlgItem(m_hWnd, IDC_CHANGE_MATERIAL), m_p);
    // Bare numbers are listed so that the text read back in OnOK parses as a supplier number.
    fill_suppliers(plat::GetDlgItem(m_hWnd, IDC_CHANGE_SUPPLIER), m_p, false);
    return TRUE;
}

void CChangeSupplierDlg::OnOK()
{
    const std::string code = item_text(m_hWnd, IDC_CHANGE_MATERIAL);
    int f = 0, m = 0;
    if (!material_of(m_p, code, f, m)) {
        box(m_hWnd, format(lang_translate("Invalid material name: %s"), code.c_str()), "Change Supplier");
        return;
    }
    const std::string number = item_text(m_hWnd, IDC_CHANGE_SUPPLIER);
    const std::optional<long> n = read_number(number, -32768, 32767);
    // Text that isn't a number is given supplier_count, the same value this code treats as "no
    // such supplier" when it comes from supplier_by_number.
    const int s = n ? m_p.supplier_by_number(*n) : m_p.supplier_count;
    if (s == m_p.supplier_count) {
        box(m_hWnd, format(lang_translate("Invalid supplier ID: %s"), number.c_str()), "Change Supplier");
        return;
    }
    // A supplier that does not sell the material has no price to give it.
    if (!m_p.supplier_sells(s, f, m)) {
        box(m_hWnd, not_supplied(m_p, s, f, m), "Change Supplier");
        return;
    }
    // These public members are what CSuppliersDlg reads after DoModal returns IDOK.
    family = f;
    material = m;
    supplier = s;
    EndDialog(IDOK);
}

// ---- Launchers ----------------------------------------------------------------

void run_prc_order(CPurchasingWnd& p, CWnd* owner)
{
    CPrcOrderDlg dlg(p, owner);
    dlg.DoModal();
}

void run_prc_suppliers(CPurchasingWnd& p, CWnd* owner)
{
    CSuppliersDlg dlg(p, owner);
    dlg.DoModal();
}

void run_prc_packages(CPurchasingWnd& p, CWnd* owner)
{
    CPackagesDlg dlg(p, owner);
    dlg.DoModal();
}

void run_material_parameters(CPurchasingWnd& p, bool management_feature, CWnd* owner)
{
    CMaterialParametersDlg dlg(p, management_feature, owner);
    // After an accepted edit under MRP, mrp_ordering is called. Under the order-level policy
    // nothing more happens.
    if (dlg.DoModal() == IDOK && p.policy == POLICY_MRP)
        p.mrp_ordering();
}

void run_purchasing_policy(CPurchasingWnd& p, int release_policy, CWnd* owner, const std::function<void()>& repaint)
{
    CPurchasingPolicyDlg dlg(p, release_policy, owner);
    if (dlg.DoModal() != IDOK)
        return;
    // Levels shown by the policy, and under MRP a re-plan when one is due.
    p.apply_purchasing_policy();
    // An empty repaint function is skipped.
    if (repaint)
        repaint();
}

int run_contract_end(const CPurchasingWnd& p, const PurchaseContract& contract, int date_order, CWnd* owner)
{
    CPrcContractEndDlg dlg(p, contract, date_order, owner);
    const intptr_t choice = dlg.DoModal();
    // Any other result, such as a closed dialog or a DoModal failure of -1, counts as
    // CONTRACT_HOLD.
    return choice == CONTRACT_RENEW || choice == CONTRACT_END ? static_cast<int>(choice) : CONTRACT_HOLD;
}

namespace {

// Dialogs open only in the windowed program, where the department has its panel.
bool windowed(PurchasingDepartment& dept)
{
    if (dept.window() == nullptr)
        return false;
    // Templates are registered from the resource module just before the first dialog can need
    // them.
    register_purchasing_dialog_templates(AfxGetResourceHandle());
    return true;
}

bool management_feature(PurchasingDepartment& dept) { return dept.view()->management_feature != 0; }

} // namespace

// Returns false only for ids that aren't its own. Its own ids count as handled even without a
// window, where nothing opens.
bool run_purchasing_dialog_command(PurchasingDepartment& dept, int id)
{
    if (id != CMD_PRC_ORDER && id != CMD_PRC_PACKAGES && id != CMD_PRC_SUPPLIERS && id != CMD_PRC_MATERIAL_PARAMETERS &&
        id != CMD_PRC_PURCHASING_POLICY)
        return false;
    if (!windowed(dept))
        return true;
    CPurchasingWnd& p = dept.engine();
    CWnd* owner = owner_of(dept.window_handle());
    switch (id) {
    case CMD_PRC_ORDER: run_prc_order(p, owner); break;
    case CMD_PRC_PACKAGES: run_prc_packages(p, owner); break;
    case CMD_PRC_SUPPLIERS: run_prc_suppliers(p, owner); break;
    case CMD_PRC_MATERIAL_PARAMETERS: run_material_parameters(p, management_feature(dept), owner); break;
    default: {
        // With no production engine the release policy is 0. CPurchasingPolicyDlg::OnOK accepts
        // MRP only when it is 1, so MRP cannot be chosen then.
        const int release = p.production != nullptr ? p.production->raw_material_release_policy() : 0;
        // The department is repainted only after an accepted policy has been applied.
        run_purchasing_policy(p, release, owner, [&dept] { dept.Repaint(); });
        break;
    }
    }
    return true;
}

// Without a window this does nothing.
void edit_material_parameters(PurchasingDepartment& dept)
{
    if (windowed(dept))
        run_material_parameters(dept.engine(), management_feature(dept), owner_of(dept.window_handle()));
}

int ask_contract_end_dialog(PurchasingDepartment& dept, const PurchaseContract& contract)
{
    if (!windowed(dept))
        return 0;
    // The date order comes from the session clock. Without a window 0 is returned, which
    // SessionUi::ask_contract_end turns into a renewal.
    return run_contract_end(dept.engine(), contract, dept.view()->clock.date_order, owner_of(dept.window_handle()));
}
