// The Production policies' dialogs: they show a policy and hand back what
// the user chose; the department's command stores it.
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "foundation/utils.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/help.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "production/policy_dialogs.h"
#include "uikit/grid.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace plat;

namespace {

// Greys or restores one control by id. A template without that control is skipped silently, so
// callers can pass lists of ids that only some templates contain.
void enable(HWND dlg, int id, bool on)
{
    if (const HWND w = plat::GetDlgItem(dlg, id); w != 0)
        EnableWindow(w, on ? TRUE : FALSE);
}

// Handles only the help button: it opens the given context in vorn.hlp and returns true so the
// caller stops. Any other command returns false and goes on to normal handling.
bool help(HWND dlg, WPARAM wParam, int context)
{
    if (LOWORD(wParam) != IDC_PRD_HELP)
        return false;
    WinHelp(dlg, "vorn.hlp", HELP_CONTEXT, static_cast<uintptr_t>(context));
    return true;
}

// Release choices in the order of their radio buttons.
constexpr int RELEASE_RADIOS[] = {IDC_PRD_RELEASE_IMMEDIATE, IDC_PRD_RELEASE_MRP, IDC_PRD_RELEASE_MANUAL,
                                 IDC_PRD_RELEASE_DBR, IDC_PRD_RELEASE_DBR_UNCONSTRAINED};

} // namespace

// ---- Raw Material Release --------------------------------------------------------

CRawMaterialReleaseDlg::CRawMaterialReleaseDlg(std::vector<std::string> machine_names, CWnd* parent)
    : CSimDialog(IDD_RAW_MATERIAL_RELEASE, current_dialog_registry(), parent), m_names(std::move(machine_names))
{
}

// The machine names go into the combo before CSimDialog::OnInitDialog, so the list already has
// entries when the base step runs. A selected index in constraint_machine then has a row to
// select.
BOOL CRawMaterialReleaseDlg::OnInitDialog()
{
    for (const std::string& name : m_names)
        plat::SendDlgItemMessage(m_hWnd, IDC_PRD_RELEASE_CONSTRAINT_MACHINE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    CSimDialog::OnInitDialog();
    // Greys the fields to match the stored choice. The two DBR radios are disabled after this, so
    // they stay grey whatever the choice.
    enable_for(choice);
    // The drum-buffer-rope choices are set through the DBR command.
    enable(m_hWnd, IDC_PRD_RELEASE_DBR, false);
    enable(m_hWnd, IDC_PRD_RELEASE_DBR_UNCONSTRAINED, false);
    return TRUE;
}

// The index follows the radio order in RELEASE_RADIOS. Index 1 (MRP) uses the lead-time fields,
// index 3 (DBR) the constraint fields, and both 3 and 4 use the shipping buffer. For example,
// chosen 4 enables only the shipping buffer, while 0, 2 or a negative value greys every field.
void CRawMaterialReleaseDlg::enable_for(int chosen)
{
    for (int id : {IDC_PRD_RELEASE_LEAD_LABEL, IDC_PRD_RELEASE_LEAD_DAYS, IDC_PRD_RELEASE_LEAD_UNIT})
        enable(m_hWnd, id, chosen == 1);
    for (int id : {IDC_PRD_RELEASE_CONSTRAINT_MACHINE, IDC_PRD_RELEASE_CONSTRAINT_BUFFER, IDC_PRD_RELEASE_ASSEMBLY_BUFFER, IDC_PRD_CONTRACT_FACTOR, IDC_PRD_RELEASE_RED_LINE_HOURS})
        enable(m_hWnd, id, chosen == 3);
    enable(m_hWnd, IDC_PRD_RELEASE_SHIPPING_BUFFER, chosen == 3 || chosen == 4);
}

// Matches the clicked radio against RELEASE_RADIOS, so enable_for gets the same numbering that
// DDX_Radio stores in choice. The base handler still runs afterwards, so OK and Cancel keep
// working.
BOOL CRawMaterialReleaseDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (help(m_hWnd, wParam, HELP_CONTEXT_ID))
        return TRUE;
    for (int i = 0; i < 5; ++i)
        if (LOWORD(wParam) == RELEASE_RADIOS[i] && HIWORD(wParam) == BN_CLICKED) {
            enable_for(i);
            break;
        }
    return CSimDialog::OnCommand(wParam, lParam);
}

// Each range check directly follows its own field. contract_factor is a floating value with no
// check here; OnOK checks it after the exchange.
void CRawMaterialReleaseDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Radio(dx, IDC_PRD_RELEASE_IMMEDIATE, choice);
    DDX_Text(dx, IDC_PRD_RELEASE_LEAD_DAYS, lead_days);
    DDV_MinMaxInt(dx, lead_days, 0, MAX_LEAD_DAYS);
    DDX_Check(dx, IDC_PRD_RELEASE_MRP_OPTION, mrp_option);
    DDX_CBIndex(dx, IDC_PRD_RELEASE_CONSTRAINT_MACHINE, constraint_machine);
    DDX_Text(dx, IDC_PRD_RELEASE_SHIPPING_BUFFER, shipping_buffer);
    DDV_MinMaxInt(dx, shipping_buffer, 0, MAX_HOURS);
    DDX_Text(dx, IDC_PRD_RELEASE_CONSTRAINT_BUFFER, constraint_buffer);
    DDV_MinMaxInt(dx, constraint_buffer, 0, MAX_HOURS);
    DDX_Text(dx, IDC_PRD_RELEASE_ASSEMBLY_BUFFER, assembly_buffer);
    DDV_MinMaxInt(dx, assembly_buffer, 0, MAX_HOURS);
    DDX_Text(dx, IDC_PRD_CONTRACT_FACTOR, contract_factor);
    DDX_Text(dx, IDC_PRD_RELEASE_RED_LINE_HOURS, red_line_hours);
    DDV_MinMaxInt(dx, red_line_hours, 0, MAX_HOURS);
}

// UpdateData(TRUE) runs DoDataExchange in save mode. If it returns false, a range check failed,
// and the dialog stays open with nothing ended.
void CRawMaterialReleaseDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The factor is a percentage of the contract's own buffer.
    if (!std::isfinite(contract_factor) || contract_factor < 0 || contract_factor > 100) {
        lang_message_box(m_hWnd, "Please enter a number between 0 and 100.", GetWindowText().c_str(), MB_OK);
        return;
    }
    // With no radio checked, choice is negative; it is stored as 0, the first radio, immediate
    // release.
    if (choice < 0)
        choice = 0;
    EndDialog(IDOK);
}

// ---- Schedules Options -----------------------------------------------------------

CSchedulesOptionsDlg::CSchedulesOptionsDlg(std::string machine_name, CWnd* parent)
    : CSimDialog(IDD_SCHEDULES_OPTIONS, current_dialog_registry(), parent), m_name(std::move(machine_name))
{
}

// The title is set after the base initialisation, so the window exists. It joins the translated
// caption and the machine name, for example "Schedules Options - M1".
BOOL CSchedulesOptionsDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    SetWindowText((std::string(lang_translate("Schedules Options")) + " - " + m_name).c_str());
    return TRUE;
}

void CSchedulesOptionsDlg::DoDataExchange(CDataExchange* dx)
{
    // option is the zero-based index of the checked radio, counted from IDC_PRD_SCHEDULE_CRITICAL.
    DDX_Radio(dx, IDC_PRD_SCHEDULE_CRITICAL, option);
}

// ---- Planning For Contracts ------------------------------------------------------

CPlanningForContractsDlg::CPlanningForContractsDlg(CWnd* parent)
    : CSimDialog(IDD_PLANNING_FOR_CONTRACTS, current_dialog_registry(), parent)
{
}

BOOL CPlanningForContractsDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // Greys the fields from the stored flag; any nonzero by_qlt counts as checked.
    show_by_qlt(by_qlt != 0);
    return TRUE;
}

// When BY_QLT is on, the days-before and merge fields and their labels are greyed. When it is off,
// they are enabled again.
void CPlanningForContractsDlg::show_by_qlt(bool on)
{
    for (int id : {DAYS_BEFORE_LABEL, DAYS_BEFORE, MERGE_LABEL, MERGE})
        enable(m_hWnd, id, !on);
}

BOOL CPlanningForContractsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (help(m_hWnd, wParam, HELP_CONTEXT_ID))
        return TRUE;
    // Reads the box's live state, because by_qlt itself changes only during a data exchange.
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == BY_QLT)
        show_by_qlt(plat::IsDlgButtonChecked(m_hWnd, BY_QLT) == BST_CHECKED);
    return CSimDialog::OnCommand(wParam, lParam);
}

void CPlanningForContractsDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, BY_QLT, by_qlt);
    DDX_Text(dx, DAYS_BEFORE, days_before);
    DDX_Text(dx, MERGE, merge);
    // What the market keeps of them: numbers of working days.
    if (by_qlt == 0) {
        DDV_MinMaxInt(dx, days_before, 0, 32767);
        DDV_MinMaxInt(dx, merge, 0, 32767);
    }
}

// ---- Transport Policy, Work Order Kit --------------------------------------------

CTwoChoiceDlg::CTwoChoiceDlg(int template_id, CWnd* parent)
    : CSimDialog(template_id, current_dialog_registry(), parent)
{
}

void CTwoChoiceDlg::DoDataExchange(CDataExchange* dx)
{
    // One class serves two templates. Any template other than IDD_TRANSPORT_POLICY takes its
    // radios from IDC_PRD_KIT_PARTIAL.
    DDX_Radio(dx, m_nIDTemplate == IDD_TRANSPORT_POLICY ? IDC_PRD_TRANSPORT_PARTIAL : IDC_PRD_KIT_PARTIAL, choice);
}

// ---- Work Order Planning ---------------------------------------------------------

CWorkOrderPlanningDlg::CWorkOrderPlanningDlg(CWnd* parent)
    : CSimDialog(IDD_WORK_ORDER_PLANNING, current_dialog_registry(), parent)
{
}

// The day combo gets five entries, indices 0 to 4. The defaults below are set before the base
// initialisation, so that step finds them already in place.
BOOL CWorkOrderPlanningDlg::OnInitDialog()
{
    for (const char* d : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"})
        plat::SendDlgItemMessage(m_hWnd, IDC_PRD_PLANNING_DAY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lang_translate(d)));
    // The field not in use shows its default.
    if (mode == 1)
        interval = 10;
    else
        day = 2;
    CSimDialog::OnInitDialog();
    show_mode(mode);
    return TRUE;
}

// labels has three entries, so a mode outside 0 to 2 is shown as 0. In mode 2 the label reads "Day
// of month:", the interval field stays enabled and the day combo is greyed. Only mode 1 enables
// the combo.
void CWorkOrderPlanningDlg::show_mode(int shown)
{
    static const char* const labels[3] = {"Fixed interval:", "Day of week:", "Day of month:"};
    const int m = shown >= 0 && shown <= 2 ? shown : 0;
    plat::SetDlgItemText(m_hWnd, IDC_PRD_PLANNING_INTERVAL_LABEL, lang_translate(labels[m]));
    enable(m_hWnd, IDC_PRD_PLANNING_INTERVAL, m != 1);
    enable(m_hWnd, IDC_PRD_PLANNING_DAY, m == 1);
}

BOOL CWorkOrderPlanningDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (help(m_hWnd, wParam, HELP_CONTEXT_ID))
        return TRUE;
    // Only two radios exist, so a click gives mode 0 or 1. Mode 2 can be reached only from the
    // stored value.
    if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDC_PRD_PLANNING_FIXED_INTERVAL || LOWORD(wParam) == IDC_PRD_PLANNING_WEEKLY))
        show_mode(LOWORD(wParam) == IDC_PRD_PLANNING_FIXED_INTERVAL ? 0 : 1);
    return CSimDialog::OnCommand(wParam, lParam);
}

void CWorkOrderPlanningDlg::DoDataExchange(CDataExchange* dx)
{
    // A scenario's day-of-month planning has no button: it stays unless one is clicked.
    int radio = mode == 2 ? -1 : mode;
    DDX_Radio(dx, IDC_PRD_PLANNING_FIXED_INTERVAL, radio);
    if (radio >= 0)
        mode = radio;
    DDX_Text(dx, IDC_PRD_PLANNING_INTERVAL, interval);
    // The 1 to 40 check applies whenever the interval field is in use, that is modes 0 and 2.
    // Weekly mode skips it because the field is greyed.
    if (mode != 1)
        DDV_MinMaxInt(dx, interval, 1, 40);
    DDX_CBIndex(dx, IDC_PRD_PLANNING_DAY, day);
    DDX_Text(dx, IDC_PRD_PLANNING_MIN_BATCH, min_batch);
    DDV_MinMaxInt(dx, min_batch, 0, 32767);
}

// ---- Set Machine Policy ----------------------------------------------------------

namespace {

// Converts the frame control's screen rectangle into the dialog's client coordinates, one corner
// at a time. If the frame is missing, an all-zero rectangle is returned.
RECT frame_rect(HWND dlg)
{
    RECT r{};
    if (const HWND frame = plat::GetDlgItem(dlg, IDC_PRD_GRID_FRAME); frame != 0) {
        plat::GetWindowRect(frame, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        plat::ScreenToClient(dlg, &a);
        plat::ScreenToClient(dlg, &b);
        r = RECT{a.x, a.y, b.x, b.y};
    }
    return r;
}

} // namespace

CSetMachinePolicyDlg::CSetMachinePolicyDlg(std::vector<Row> machines, CWnd* parent)
    : CSimDialog(IDD_SET_MACHINE_POLICY, current_dialog_registry(), parent), rows(std::move(machines)),
      m_grid(std::make_unique<CGrid>())
{
}

CSetMachinePolicyDlg::~CSetMachinePolicyDlg() = default;

// The grid must have its columns, choice items and rows before Create. Selections are set only
// after Create and AddGrid.
BOOL CSetMachinePolicyDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    CGrid& g = *m_grid;
    g.SetCellKind(CGrid::CHOICE_CELLS);
    g.AddColumn(lang_translate("Dispatch Policy"), SS_LEFT);
    g.AddColumn(lang_translate("WO Acceptance"), SS_LEFT);
    // These are rule indices 0 to 3, in order: FIFO, Current job, Schedule, EDD.
    for (const char* rule : {"FIFO", "Current job", "Schedule", "EDD"})
        g.AddChoiceItem(0, lang_translate(rule));
    // The priority rule comes only from a scenario; it is offered where a machine has it.
    bool priority = false;
    for (const Row& r : rows)
        priority = priority || r.rule == 4;
    // "PRI" becomes index 4 only when some row already has rule 4. Without it, no row can be shown
    // or saved with that rule. The label is not translated.
    if (priority)
        g.AddChoiceItem(0, "PRI");
    for (const char* acceptance : {"Complete WO", "Partial WO"})
        g.AddChoiceItem(1, lang_translate(acceptance));
    for (const Row& r : rows)
        g.AddRow(r.name.c_str());
    const RECT frame = frame_rect(m_hWnd);
    // The grid is 10 pixels wider than the frame and 20 pixels tall per row plus 43. For example,
    // 3 rows in a 200-pixel frame give a grid from (10,13) to (220,116).
    const int width = frame.right - frame.left + 10;
    const int height = static_cast<int>(rows.size()) * 20 + 43;
    g.Create(IDD_SET_MACHINE_POLICY, this, 10, 13, 10 + width, 13 + height, 0);
    g.SetFirstRow(first_row);
    AddGrid(&g);
    // The loop is bounded by both counts, so a grid holding fewer rows than rows never gets an
    // out-of-range index.
    for (size_t i = 0; i < rows.size() && static_cast<int>(i) < g.GetRowCount(); ++i) {
        g.SetComboSel(static_cast<int>(i), 0, rows[i].rule);
        g.SetComboSel(static_cast<int>(i), 1, rows[i].acceptance);
    }
    return TRUE;
}

BOOL CSetMachinePolicyDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (help(m_hWnd, wParam, HELP_CONTEXT_ID))
        return TRUE;
    return CSimDialog::OnCommand(wParam, lParam);
}

void CSetMachinePolicyDlg::OnPaint()
{
    // Only the grid is drawn here, inside the BeginPaint/EndPaint pair that validates the dirty
    // area.
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hWnd, &ps);
    m_grid->Draw(dc);
    EndPaint(m_hWnd, &ps);
}

// Only the grid is read; no data exchange runs for this dialog. A negative selection, meaning
// nothing chosen, leaves that row's stored rule or acceptance unchanged.
void CSetMachinePolicyDlg::OnOK()
{
    for (size_t i = 0; i < rows.size() && static_cast<int>(i) < m_grid->GetRowCount(); ++i) {
        const int rule = m_grid->GetComboSel(static_cast<int>(i), 0);
        const int acceptance = m_grid->GetComboSel(static_cast<int>(i), 1);
        if (rule >= 0)
            rows[i].rule = rule;
        if (acceptance >= 0)
            rows[i].acceptance = acceptance;
    }
    EndDialog(IDOK);
}

// ---- Red line level policy -------------------------------------------------------

CRedLinePolicyDlg::CRedLinePolicyDlg(bool times, std::vector<Row> products, CWnd* parent)
    : CSimDialog(IDD_RED_LINE_LEVEL_POLICY, current_dialog_registry(), parent), rows(std::move(products)),
      m_times(times), m_grid(std::make_unique<CGrid>())
{
}

CRedLinePolicyDlg::~CRedLinePolicyDlg() = default;

BOOL CRedLinePolicyDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    CGrid& g = *m_grid;
    // m_times changes only the column heading. The same 0 to 32767 range applies to levels and
    // times.
    g.AddColumn(lang_translate(m_times ? "Red Line Time" : "Red Line Level"), SS_RIGHT);
    // A level or a time is never negative and fits 16 bits.
    g.SetColumnRange(0, FigureRange{0, 32767});
    for (const Row& r : rows)
        g.AddRow(r.code.c_str());
    const RECT frame = frame_rect(m_hWnd);
    // The grid spans the frame's width and is 22 pixels per row plus 20. For example, 4 rows give
    // 108 pixels below the frame's top.
    g.Create(IDD_RED_LINE_LEVEL_POLICY, this, frame.left, frame.top, frame.right,
             frame.top + static_cast<int>(rows.size()) * 22 + 20, 0);
    AddGrid(&g);
    for (size_t i = 0; i < rows.size() && static_cast<int>(i) < g.GetRowCount(); ++i)
        g.SetCellInt(static_cast<int>(i), 0, rows[i].value);
    return TRUE;
}

BOOL CRedLinePolicyDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (help(m_hWnd, wParam, HELP_CONTEXT_ID))
        return TRUE;
    return CSimDialog::OnCommand(wParam, lParam);
}

void CRedLinePolicyDlg::OnPaint()
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hWnd, &ps);
    m_grid->Draw(dc);
    EndPaint(m_hWnd, &ps);
}

void CRedLinePolicyDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_PRD_RED_LINE_POLICY, policy);
}

void CRedLinePolicyDlg::OnOK()
{
    // Ends any cell still being edited, so its typed text is what GetCellInt reads.
    m_grid->EndEdit();
    // Values are gathered into this list first. rows changes only after every cell and the check
    // box pass, so a rejected OK leaves all values as they were.
    std::vector<int16_t> values;
    for (size_t i = 0; i < rows.size() && static_cast<int>(i) < m_grid->GetRowCount(); ++i) {
        int16_t v = 0;
        // A figure below 0 or beyond 16 bits is not a level or a time.
        if (!m_grid->GetCellInt(static_cast<int>(i), 0, &v) || v < 0) {
            lang_message_box(m_hWnd, "Please enter a number between 0 and 32767.", GetWindowText().c_str(), MB_OK);
            return;
        }
        values.push_back(v);
    }
    // The policy check box is exchanged only after the grid passes. If UpdateData fails, the
    // collected values are dropped.
    if (!UpdateData(TRUE))
        return;
    // values holds at most one entry per row, so indexing rows with it stays in range.
    for (size_t i = 0; i < values.size(); ++i)
        rows[i].value = values[i];
    EndDialog(IDOK);
}

// ---- Assemble to order -----------------------------------------------------------

CAssembleToOrderDlg::CAssembleToOrderDlg(std::string title, CWnd* parent)
    : CSimDialog(IDD_ASSEMBLE_TO_ORDER, current_dialog_registry(), parent), m_title(std::move(title))
{
}

BOOL CAssembleToOrderDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // The caller's title replaces the template's caption.
    SetWindowText(m_title.c_str());
    follow_active();
    return TRUE;
}

// Reads the box's current state rather than active, so it is correct both at start-up and right
// after a click, before any data exchange.
void CAssembleToOrderDlg::follow_active()
{
    const bool on = plat::IsDlgButtonChecked(m_hWnd, IDC_PRD_ATO_ACTIVE) == BST_CHECKED;
    for (int id : {IDC_PRD_ATO_MAX_LEVEL, IDC_PRD_ATO_ORDER_LEVEL, IDC_PRD_ATO_RED_LEVEL})
        enable(m_hWnd, id, on);
}

BOOL CAssembleToOrderDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (help(m_hWnd, wParam, HELP_CONTEXT_ID))
        return TRUE;
    if (LOWORD(wParam) == IDC_PRD_ATO_ACTIVE && HIWORD(wParam) == BN_CLICKED)
        follow_active();
    return CSimDialog::OnCommand(wParam, lParam);
}

void CAssembleToOrderDlg::DoDataExchange(CDataExchange* dx)
{
    // The three levels are range-checked even when active is off and their fields are grey.
    DDX_Check(dx, IDC_PRD_ATO_ACTIVE, active);
    // The levels are 16-bit unit counts.
    DDX_Text(dx, IDC_PRD_ATO_MAX_LEVEL, max_level);
    DDV_MinMaxInt(dx, max_level, 0, 32767);
    DDX_Text(dx, IDC_PRD_ATO_ORDER_LEVEL, order_level);
    DDV_MinMaxInt(dx, order_level, 0, 32767);
    DDX_Text(dx, IDC_PRD_ATO_RED_LEVEL, red_level);
    DDV_MinMaxInt(dx, red_level, 0, 32767);
}

// ---- Make or Buy Decision --------------------------------------------------------

CMakeOrBuyDlg::CMakeOrBuyDlg(CWnd* parent) : CSimDialog(IDD_MAKE_OR_BUY, current_dialog_registry(), parent) {}

BOOL CMakeOrBuyDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (help(m_hWnd, wParam, HELP_CONTEXT_ID))
        return TRUE;
    return CSimDialog::OnCommand(wParam, lParam);
}

void CMakeOrBuyDlg::DoDataExchange(CDataExchange* dx)
{
    // source is the zero-based radio index counted from IDC_PRD_SOURCE_PRODUCTION.
    DDX_Radio(dx, IDC_PRD_SOURCE_PRODUCTION, source);
}

// ---- DBR Params ------------------------------------------------------------------

CDbrParamsDlg::CDbrParamsDlg(std::vector<std::string> machine_names, CWnd* parent)
    : CSimDialog(IDD_DBR_PARAMS, current_dialog_registry(), parent), m_names(std::move(machine_names))
{
}

BOOL CDbrParamsDlg::OnInitDialog()
{
    // As in the release dialog, the names are added before the base initialisation so the combo
    // already has entries.
    for (const std::string& name : m_names)
        plat::SendDlgItemMessage(m_hWnd, IDC_PRD_DBR_CONSTRAINT_MACHINE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    CSimDialog::OnInitDialog();
    return TRUE;
}

void CDbrParamsDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_CBIndex(dx, IDC_PRD_DBR_CONSTRAINT_MACHINE, constraint_machine);
    DDX_Text(dx, IDC_PRD_DBR_SHIPPING_BUFFER, shipping_buffer);
    DDV_MinMaxInt(dx, shipping_buffer, 0, CRawMaterialReleaseDlg::MAX_HOURS);
    DDX_Text(dx, IDC_PRD_DBR_CONSTRAINT_BUFFER, constraint_buffer);
    DDV_MinMaxInt(dx, constraint_buffer, 0, CRawMaterialReleaseDlg::MAX_HOURS);
    DDX_Text(dx, IDC_PRD_DBR_ASSEMBLY_BUFFER, assembly_buffer);
    DDV_MinMaxInt(dx, assembly_buffer, 0, CRawMaterialReleaseDlg::MAX_HOURS);
    DDX_Text(dx, IDC_PRD_CONTRACT_FACTOR, contract_factor);
}

// The checks run in order: the field ranges in UpdateData, then the contract factor within 0 to
// 100 (finite), then a constraint machine must be selected (index 0 or more). The first failure
// keeps the dialog open with its message.
void CDbrParamsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!std::isfinite(contract_factor) || contract_factor < 0 || contract_factor > 100) {
        lang_message_box(m_hWnd, "Please enter a number between 0 and 100.", GetWindowText().c_str(), MB_OK);
        return;
    }
    if (constraint_machine < 0) {
        lang_message_box(m_hWnd, "No Product Selected", GetWindowText().c_str(), MB_OK);
        return;
    }
    EndDialog(IDOK);
}

// ---- Buy Machine Unit ------------------------------------------------------------

CBuyMachineUnitDlg::CBuyMachineUnitDlg(CProductionWnd& plant, DecisionLog log, CWnd* parent)
    : CSimDialog(IDD_BUY_MACHINE_UNIT, current_dialog_registry(), parent), m_plant(plant), m_log(std::move(log))
{
}

BOOL CBuyMachineUnitDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // The four tab stops place the list's columns. Each line starts with a tab, so the machine
    // name begins at the first stop.
    const int stops[] = {5, 47, 65, 90};
    plat::SendDlgItemMessage(m_hWnd, IDC_PRD_BUY_LIST, LB_SETTABSTOPS, 4, reinterpret_cast<LPARAM>(stops));
    const std::string units = lang_translate("units"), months = lang_translate("months");
    // line_machines records, for each list line in the order added, the index of its machine in
    // m_plant.Machines. OnOK maps the selected row back through it.
    line_machines.clear();
    for (size_t i = 0; i < m_plant.Machines.size(); ++i) {
        const RMachine& m = *m_plant.Machines[i];
        // room is the cap, the smaller of max_units and MAX_UNITS, minus the units owned. For
        // example, a cap of 6 with 4 units gives "2 units". Machines with no room, or with no
        // units at all, are left out.
        const int room = static_cast<int>(std::min<size_t>(m.max_units, MAX_UNITS)) - static_cast<int>(m.Units.size());
        if (room <= 0 || m.Units.empty())
            continue;
        char line[160];
        std::snprintf(line, sizeof line, "\t%s\t%d %s\t%ld\t%d %s", m.name, room, units.c_str(),
                      static_cast<long>(m.unit_price), static_cast<int>(m.delivery_months), months.c_str());
        plat::SendDlgItemMessage(m_hWnd, IDC_PRD_BUY_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        line_machines.push_back(static_cast<int>(i));
    }
    return TRUE;
}

void CBuyMachineUnitDlg::OnOK()
{
    const LRESULT row = plat::SendDlgItemMessage(m_hWnd, IDC_PRD_BUY_LIST, LB_GETCURSEL, 0, 0);
    // The row must fall inside line_machines. This also covers a list with no selection.
    if (row == LB_ERR || row < 0 || static_cast<size_t>(row) >= line_machines.size()) {
        lang_message_box(m_hWnd, "No option selected in list", "Buy Machine Units", MB_OK);
        return;
    }
    const int machine = line_machines[static_cast<size_t>(row)];
    RMachine& m = *m_plant.Machines[static_cast<size_t>(machine)];
    // Success is read from the unit count, since buy_machine_unit's result is not used. One more
    // unit after the call means the purchase took place.
    const size_t before = m.Units.size();
    m_plant.buy_machine_unit(machine);
    // Finance may refuse the purchase: then no unit came and nothing is claimed.
    if (m.Units.size() == before) {
        // A refused purchase ends with IDCANCEL, with no success message and no log entry.
        EndDialog(IDCANCEL);
        return;
    }
    char text[160];
    std::snprintf(text, sizeof text, lang_translate("New unit bought successfully to machine: %s"), m.name);
    lang_message_box(m_hWnd, text, "Buy Machine Units", MB_OK);
    // The log callback is optional; an empty DecisionLog skips logging.
    if (m_log)
        m_log("BuyMachineUnit", m.name, "-----", "-----", 2, 0);
    EndDialog(IDOK);
}

// ---- Product Priority ------------------------------------------------------------

CProductPriorityDlg::CProductPriorityDlg(std::vector<std::pair<std::string, int16_t>> rows, CWnd* parent)
    : CSimDialog(IDD_PRODUCT_PRIORITY, current_dialog_registry(), parent), products(std::move(rows)),
      m_grid(std::make_unique<CGrid>())
{
}

CProductPriorityDlg::~CProductPriorityDlg() = default;

BOOL CProductPriorityDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // The check box is set directly rather than by data exchange. OnOK also reads it directly.
    plat::CheckDlgButton(m_hWnd, IDC_PRD_PRIORITY_ENABLED, enabled != 0 ? BST_CHECKED : BST_UNCHECKED);
    CGrid& g = *m_grid;
    g.AddColumn(lang_translate("Priority"), SS_RIGHT);
    // A 16-bit priority; 0 and below give a product no priority.
    g.SetColumnRange(0, FigureRange{-32768, 32767});
    for (const auto& [code, priority] : products) {
        // "%3s" right-aligns short codes to three characters, so "A1" becomes " A1". The 16-byte
        // buffer cuts codes longer than 15 characters.
        char title[16];
        std::snprintf(title, sizeof title, "%3s", code.c_str());
        g.AddRow(title);
    }
    RECT client{};
    GetClientRect(&client);
    // The grid spans the client width minus 10-pixel margins and is 22 pixels per row plus 60,
    // starting at y 40. For example, 5 rows reach y 210.
    g.Create(IDD_PRODUCT_PRIORITY, this, 10, 40, client.right - 10,
             40 + static_cast<int>(products.size()) * 22 + 60, 0);
    AddGrid(&g);
    for (size_t i = 0; i < products.size() && static_cast<int>(i) < g.GetRowCount(); ++i)
        g.SetCellInt(static_cast<int>(i), 0, products[i].second);
    // With priorities off, the cells start disabled.
    g.EnableCells(enabled != 0 ? TRUE : FALSE);
    return TRUE;
}

BOOL CProductPriorityDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Unchecking first ends any edit, so no half-typed value is left in a disabled cell. No help
    // button is handled in this dialog.
    if (LOWORD(wParam) == IDC_PRD_PRIORITY_ENABLED && HIWORD(wParam) == BN_CLICKED) {
        const bool on = plat::IsDlgButtonChecked(m_hWnd, IDC_PRD_PRIORITY_ENABLED) == BST_CHECKED;
        if (!on)
            m_grid->EndEdit();
        m_grid->EnableCells(on ? TRUE : FALSE);
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

void CProductPriorityDlg::OnPaint()
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hWnd, &ps);
    m_grid->Draw(dc);
    EndPaint(m_hWnd, &ps);
}

void CProductPriorityDlg::OnOK()
{
    m_grid->EndEdit();
    enabled = plat::IsDlgButtonChecked(m_hWnd, IDC_PRD_PRIORITY_ENABLED) == BST_CHECKED ? 1 : 0;
    for (size_t i = 0; i < products.size(); ++i) {
        int16_t v = 0;
        // With priorities off, every product is set to 0, meaning no priority, and the grid is not
        // read.
        if (enabled == 0) {
            products[i].second = 0;
            continue;
        }
        // A product with no grid row, or whose cell does not parse as a 16-bit number, keeps the
        // dialog open with the range message.
        if (static_cast<int>(i) >= m_grid->GetRowCount() || !m_grid->GetCellInt(static_cast<int>(i), 0, &v)) {
            lang_message_box(m_hWnd, "Please enter a number between -32768 and 32767.", GetWindowText().c_str(),
                             MB_OK);
            return;
        }
        products[i].second = v;
    }
    EndDialog(IDOK);
}

// ---- Add Extra Shift -------------------------------------------------------------

CAddExtraShiftDlg::CAddExtraShiftDlg(int date_order, double day_cost, CWnd* parent)
    : CSimDialog(IDD_ADD_EXTRA_SHIFT, current_dialog_registry(), parent), m_order(date_order), m_cost(day_cost)
{
}

BOOL CAddExtraShiftDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // from and to are shown in the date order given by m_order, and OnOK parses them in that same
    // order.
    plat::SetDlgItemText(m_hWnd, IDC_PRD_SHIFT_FROM, date_text(from, m_order).c_str());
    plat::SetDlgItemText(m_hWnd, IDC_PRD_SHIFT_TO, date_text(to, m_order).c_str());
    char cost[64];
    // The cost is rounded to whole units with no decimals, for example 1234.6 becomes "$1235".
    std::snprintf(cost, sizeof cost, "$%0.0f", m_cost);
    plat::SetDlgItemText(m_hWnd, IDC_PRD_SHIFT_COST, cost);
    return TRUE;
}

void CAddExtraShiftDlg::OnOK()
{
    char text[64] = {};
    SimDateTime a{}, b{};
    char box[160];
    plat::GetDlgItemText(m_hWnd, IDC_PRD_SHIFT_FROM, text, sizeof text);
    // A result of 0 means the text did not parse. Focus moves to the bad field so the user can
    // correct it.
    if (parse_date_text(text, m_order, a) == 0) {
        std::snprintf(box, sizeof box, lang_translate("Invalid From date: %s"), text);
        lang_message_box(m_hWnd, box, GetWindowText().c_str(), MB_OK);
        plat::SetFocus(plat::GetDlgItem(m_hWnd, IDC_PRD_SHIFT_FROM));
        return;
    }
    plat::GetDlgItemText(m_hWnd, IDC_PRD_SHIFT_TO, text, sizeof text);
    if (parse_date_text(text, m_order, b) == 0) {
        std::snprintf(box, sizeof box, lang_translate("Invalid To date: %s"), text);
        lang_message_box(m_hWnd, box, GetWindowText().c_str(), MB_OK);
        plat::SetFocus(plat::GetDlgItem(m_hWnd, IDC_PRD_SHIFT_TO));
        return;
    }
    // The dates are compared in minutes, and equal dates are allowed. from and to are written only
    // after both dates parse and are in order.
    if (date_to_minutes(b) < date_to_minutes(a)) {
        lang_message_box(m_hWnd, "'To' date must be bigger or equal than 'From' date", GetWindowText().c_str(), MB_OK);
        return;
    }
    from = a;
    to = b;
    EndDialog(IDOK);
}
