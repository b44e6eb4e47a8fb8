// Small dialogs that pick a machine or a common part for another command,
// place production orders by hand, or put a waiting job on a chosen unit.
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "foundation/utils.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/help.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "production/choosers.h"
#include "production/product_code.h"
#include "production/work_order_lists.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

using namespace plat;

namespace {

// Longest text read back from a typed field; the buffer holds one more byte for the terminating
// zero.
constexpr int TYPED_MAX = 100;

// Reads a control's text into a zero-filled buffer, passing its full size, and returns it as a
// string; a blank field comes back empty.
std::string item_text(HWND dlg, int id)
{
    char text[TYPED_MAX + 1] = {};
    plat::GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

// Adds the strings in the given order, then, if there is at least one, selects the first and
// writes it into the edit field too, so pressing OK at once reads that entry. An empty list leaves
// the field blank.
void fill_combo(HWND dlg, int id, const std::vector<std::string>& items)
{
    for (const std::string& s : items)
        plat::SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    if (!items.empty()) {
        plat::SendDlgItemMessage(dlg, id, CB_SETCURSEL, 0, 0);
        plat::SetDlgItemText(dlg, id, items.front().c_str());
    }
}

} // namespace

// ---- Get Machine Name ------------------------------------------------------------

CGetMachineNameDlg::CGetMachineNameDlg(CProductionWnd& plant, std::string title, CWnd* parent)
    : CSimDialog(IDD_GET_MACHINE_NAME, current_dialog_registry(), parent), m_plant(plant), m_title(std::move(title))
{
}

BOOL CGetMachineNameDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    SetWindowText(lang_translate(m_title.c_str()));
    std::vector<std::string> names;
    // The names go in Machines order, but OnOK matches the typed text rather than the combo's
    // index, so a name typed by hand works as well as one picked.
    for (const auto& m : m_plant.Machines)
        names.emplace_back(m->name);
    fill_combo(m_hWnd, IDC_PRD_NAME, names);
    return TRUE;
}

void CGetMachineNameDlg::OnOK()
{
    // result ends as the Machines index of the first name equal to the typed text, ignoring case,
    // or -1. The result < 0 test stops at the first match, so of two equal names the lower index
    // wins. The dialog closes with IDOK even when nothing matched, so the caller must check for
    // -1.
    const std::string typed = item_text(m_hWnd, IDC_PRD_NAME);
    result = -1;
    for (size_t i = 0; i < m_plant.Machines.size() && result < 0; ++i)
        if (strcasecmp(typed.c_str(), m_plant.Machines[i]->name) == 0)
            result = static_cast<int>(i);
    EndDialog(IDOK);
}

void CGetMachineNameDlg::OnCancel()
{
    result = -1;
    EndDialog(IDCANCEL);
}

// ---- Get Common Part Name --------------------------------------------------------

CGetCommonPartDlg::CGetCommonPartDlg(CProductionWnd& plant, CWnd* parent)
    : CSimDialog(IDD_GET_COMMON_PART, current_dialog_registry(), parent), m_plant(plant)
{
}

BOOL CGetCommonPartDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    std::vector<std::string> codes;
    for (const auto& p : m_plant.Products)
        if (p->stock_policy == 1)
            codes.emplace_back(p->code);
    // With no product of stock_policy 1 to offer, the dialog reports it and ends itself as
    // cancelled from inside its set-up, leaving result at -1.
    if (codes.empty()) {
        lang_message_box(m_hWnd, "No common parts are defined", "Get Common Part Name", MB_OK);
        result = -1;
        EndDialog(IDCANCEL);
        return TRUE;
    }
    fill_combo(m_hWnd, IDC_PRD_NAME, codes);
    return TRUE;
}

void CGetCommonPartDlg::OnOK()
{
    const std::string typed = item_text(m_hWnd, IDC_PRD_NAME);
    // The code must match a product ignoring case and also have stock_policy 1. result is that
    // product's index in Products, not its place in the combo. Unlike the machine dialog, an
    // unknown code keeps the dialog open behind a message box.
    for (size_t i = 0; i < m_plant.Products.size(); ++i) {
        const RProduct& p = *m_plant.Products[i];
        if (strcasecmp(typed.c_str(), p.code) == 0 && p.stock_policy == 1) {
            result = static_cast<int>(i);
            EndDialog(IDOK);
            return;
        }
    }
    lang_message_box(m_hWnd, "Invalid common part name", GetWindowText().c_str(), MB_OK);
}

void CGetCommonPartDlg::OnCancel()
{
    result = -1;
    EndDialog(IDCANCEL);
}

// ---- Order -----------------------------------------------------------------------

COrderDlg::COrderDlg(CProductionWnd& plant, DecisionLog log, CWnd* parent)
    : CSimDialog(IDD_PRODUCTION_ORDER, current_dialog_registry(), parent), m_plant(plant), m_log(std::move(log))
{
}

BOOL COrderDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // Codes go in Products order with none skipped, so the list box's selected index is also the
    // product's index in Products, which place_order relies on.
    for (const auto& p : m_plant.Products)
        plat::SendDlgItemMessage(m_hWnd, IDC_PRD_ORDER_PRODUCTS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p->code));
    plat::SendDlgItemMessage(m_hWnd, IDC_PRD_ORDER_PRODUCTS, LB_SETCURSEL, 0, 0);
    // The quantity starts at 0, which place_order's range check refuses, so an order needs a typed
    // quantity.
    plat::SetDlgItemText(m_hWnd, IDC_PRD_ORDER_QUANTITY, "0");
    return TRUE;
}

BOOL COrderDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The order button places an order without closing the dialog, so several orders can be given
    // in one visit; other commands go to the base class.
    switch (LOWORD(wParam)) {
    case IDC_PRD_ORDER_BUTTON:
        place_order();
        return TRUE;
    case IDC_PRD_HELP:
        WinHelp(m_hWnd, "vorn.hlp", HELP_CONTEXT, HELP_CONTEXT_ID);
        return TRUE;
    default:
        return CSimDialog::OnCommand(wParam, lParam);
    }
}

void COrderDlg::place_order()
{
    const std::string text = item_text(m_hWnd, IDC_PRD_ORDER_QUANTITY);
    // The order's quantity is a 16-bit field: a larger one would be read negative.
    const int selected = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_PRD_ORDER_PRODUCTS, LB_GETCURSEL, 0, 0));
    // The text must be a whole number from 1 to 32767 (validate_number returning 0 counts as
    // passing), and a decimal point is refused on its own, so "2.5" fails. A product must also be
    // selected within Products. Otherwise nothing is ordered.
    if (validate_number(text.c_str(), 1, 32767) != 0 || text.find('.') != std::string::npos || selected < 0 ||
        static_cast<size_t>(selected) >= m_plant.Products.size()) {
        lang_message_box(m_hWnd, "Invaild quantity", "Order", MB_OK);
        return;
    }
    const int quantity = std::atoi(text.c_str());
    uint16_t family = NONE16, product = NONE16;
    // Turns the product's position into family and product numbers; a family left at NONE16 goes
    // to add_order as -1.
    m_plant.product_pair_of(selected, family, product);
    const int16_t family_id = family == NONE16 ? -1 : static_cast<int16_t>(family);
    m_plant.add_order(family_id, static_cast<int16_t>(product), static_cast<int16_t>(quantity), ORDER_MANUAL,
                      KIND_PRODUCT, 5);
    ++orders_placed;
    if (m_log)
        m_log("PrdOrder", std::to_string(selected), "", std::to_string(quantity), 2, 0);
    lang_message_box(m_hWnd, "Order accepted", "Production order", MB_OK | MB_ICONINFORMATION);
    // Resetting to 0 means a second press without a new figure is refused rather than repeating
    // the order.
    plat::SetDlgItemText(m_hWnd, IDC_PRD_ORDER_QUANTITY, "0");
}

// ---- Set Unit Manually -----------------------------------------------------------

CSetUnitManuallyDlg::CSetUnitManuallyDlg(CProductionWnd& plant, int machine, DecisionLog log, MachineDrawer drawer,
                                         CWnd* parent)
    : CSimDialog(IDD_SET_UNIT_MANUALLY, current_dialog_registry(), parent), m_plant(plant), m_machine(machine),
      m_log(std::move(log)), m_drawer(std::move(drawer))
{
}

// Builds one tab-separated row per waiting entry that has both a request and a job; other entries
// are left out, so a row's index counts only complete entries. An out-of-range machine gives no
// rows.
std::vector<std::string> CSetUnitManuallyDlg::lines(CProductionWnd& plant, int machine)
{
    std::vector<std::string> out;
    if (machine < 0 || static_cast<size_t>(machine) >= plant.Machines.size())
        return out;
    for (const auto& entry : plant.Machines[static_cast<size_t>(machine)]->Waiting_WOs_Data) {
        if (entry->request == nullptr || entry->job == nullptr)
            continue;
        const Waiting_WO& r = *entry->request;
        // allowed is the whole quantity for a job with no inputs. Otherwise it is what is started
        // plus the smaller of what remains and what the inputs can give: quantity 10, 4 started, 6
        // remaining and inputs for 3 parts give 4 + 3 = 7.
        int allowed = r.quantity;
        if (!entry->job->inputs.empty())
            allowed = r.started + static_cast<int>(std::min<int64_t>(r.remaining(), entry->job->parts_from_inputs(r.wo, r.x, r.y)));
        char line[160];
        std::snprintf(line, sizeof line, "\t%s\t%s\t%s\t%d\t%d\t%3d", r.wo != nullptr ? r.wo->name : "***",
                      entry->job->name, product_code_of(plant, r.wo).c_str(), static_cast<int>(r.quantity),
                      r.remaining(), allowed);
        out.emplace_back(line);
    }
    return out;
}

BOOL CSetUnitManuallyDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    const RMachine& m = *m_plant.Machines[static_cast<size_t>(m_machine)];
    const std::string unit = lang_translate("Unit");
    // One row per active unit, numbered from 1 for the user, so a row's index is the unit index
    // OnOK uses.
    for (int i = 0; i < m.active_units; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, " %s %d", unit.c_str(), i + 1);
        plat::SendDlgItemMessage(m_hWnd, IDC_PRD_UNIT_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    plat::SendDlgItemMessage(m_hWnd, IDC_PRD_UNIT_LIST, LB_SETCURSEL, 0, 0);
    const int stops[] = {10, 34, 62, 89, 116, 143};
    plat::SendDlgItemMessage(m_hWnd, IDC_PRD_WAITING_LIST, LB_SETTABSTOPS, 6, reinterpret_cast<LPARAM>(stops));
    for (const std::string& line : lines(m_plant, m_machine))
        plat::SendDlgItemMessage(m_hWnd, IDC_PRD_WAITING_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    plat::SendDlgItemMessage(m_hWnd, IDC_PRD_WAITING_LIST, LB_SETCURSEL, 0, 0);
    return TRUE;
}

void CSetUnitManuallyDlg::OnPaint()
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hWnd, &ps);
    // The machine is drawn inside the frame control: the frame's screen top-left corner is turned
    // into dialog client coordinates, and its width and height are kept. Nothing is drawn without
    // a drawer or without the frame.
    const HWND frame = plat::GetDlgItem(m_hWnd, IDC_PRD_MACHINE_FRAME);
    if (m_drawer && frame != 0) {
        RECT r{};
        plat::GetWindowRect(frame, &r);
        POINT corner{r.left, r.top};
        plat::ScreenToClient(m_hWnd, &corner);
        const RECT inside{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
        m_drawer(dc, m_machine, inside);
    }
    EndPaint(m_hWnd, &ps);
}

void CSetUnitManuallyDlg::OnOK()
{
    RMachine& m = *m_plant.Machines[static_cast<size_t>(m_machine)];
    const int unit = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_PRD_UNIT_LIST, LB_GETCURSEL, 0, 0));
    const int row = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_PRD_WAITING_LIST, LB_GETCURSEL, 0, 0));
    Waiting_WO_Data* entry = complete_waiting_record(m, row);
    if (unit < 0 || unit >= m.active_units || static_cast<size_t>(unit) >= m.Units.size() || entry == nullptr) {
        lang_message_box(m_hWnd, "Can't set this job", "Set Unit Manualy", MB_OK | MB_ICONSTOP);
        return;
    }
    RMachineUnit& u = *m.Units[static_cast<size_t>(unit)];
    // What the unit's batch gives back to this request when it is cancelled.
    int returned = 0;
    // Something comes back only when the unit is busy with a batch for this same request, capped
    // at what was started: a batch of 5 on a request with 3 started returns 3.
    if (u.batch > 0 && u.current_job != nullptr && u.current_job->unit_request[u.number] == entry->request)
        returned = std::min<int>(u.batch, entry->request->started);
    // Refused before anything is cancelled, so the unit's work is not lost for nothing.
    if (entry->request->remaining() + returned <= 0) {
        lang_message_box(m_hWnd, "Can't set this job", "Set Unit Manualy", MB_OK | MB_ICONSTOP);
        return;
    }
    // The batch is cancelled first so the unit is free to take the chosen entry. A 0 from
    // start_on_unit means the job was not started, and the dialog stays open.
    u.cancel_batch();
    if (m.start_on_unit(unit, entry) == 0) {
        lang_message_box(m_hWnd, "Can't set this job", "Set Unit Manualy", MB_OK | MB_ICONSTOP);
        return;
    }
    if (m_log) {
        char object[64];
        std::snprintf(object, sizeof object, "%s, Unit %d", m.name, unit + 1);
        m_log("UnitManualy", object, "-----", entry->request->wo != nullptr ? entry->request->wo->name : "", 2, 1);
    }
    EndDialog(IDOK);
}
