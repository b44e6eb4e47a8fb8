// Read-only lists of what waits where on the floor.
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/help.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "production/product_code.h"
#include "production/work_order_lists.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace plat;

namespace {


// Tab stops (dialog units, as the list takes them) where the header statics
// stand, measured from the list's left edge.
void set_stops_from_headers(HWND dlg, int list_id, const int* headers, int n)
{
    // Without the list control there is nothing to set, so the call returns quietly.
    const HWND list = plat::GetDlgItem(dlg, list_id);
    if (list == 0)
        return;
    // The list's own font is measured, so the stops follow the characters the list actually draws;
    // the old object goes back before the DC is released.
    HDC dc = GetDC(list);
    const HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(list, WM_GETFONT, 0, 0)));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // A tab stop is in dialog units, a quarter of the average character width, so a pixel offset
    // becomes offset * 4 / width. For example, a header 120 px right of the list with a 6 px font
    // gives a stop of 80. A zero width falls back to 6.
    const int base = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 6;
    RECT list_rect{};
    GetWindowRect(list, &list_rect);
    std::vector<int> stops;
    for (int i = 0; i < n; ++i) {
        RECT r{};
        const HWND header = plat::GetDlgItem(dlg, headers[i]);
        // A missing header adds no stop, so there are fewer stops than headers.
        if (header == 0)
            continue;
        GetWindowRect(header, &r);
        // A header that starts left of the list is held at 0 rather than giving a negative stop.
        stops.push_back(std::max(0, static_cast<int>(r.left - list_rect.left)) * 4 / base);
    }
    SendMessage(list, LB_SETTABSTOPS, stops.size(), reinterpret_cast<LPARAM>(stops.data()));
}

} // namespace

// An entry without a request or job counts as no time. A duration the table cannot plan is shown
// as 0 rather than the CANNOT_PLAN value.
int64_t available_work_minutes(CProductionWnd& plant, int machine, const Waiting_WO_Data& entry)
{
    if (entry.request == nullptr || entry.job == nullptr)
        return 0;
    const RAvailableWorkPlanTable table(plant, machine);
    const uint32_t minutes = table.entry_duration(nullptr, entry);
    return minutes == CANNOT_PLAN ? 0 : minutes;
}

// Rows count only entries that have both request and job, the same ones lines() lists. A list row
// index therefore maps back to its record. A negative or too-large row gives nullptr.
Waiting_WO_Data* complete_waiting_record(const RMachine& machine, int row)
{
    int seen = 0;
    for (const auto& e : machine.Waiting_WOs_Data) {
        if (e->request == nullptr || e->job == nullptr)
            continue;
        if (seen++ == row)
            return e.get();
    }
    return nullptr;
}

// ---- Waiting WO's ----------------------------------------------------------------

CWaitingWOsDlg::CWaitingWOsDlg(CProductionWnd& plant, int machine, CWnd* parent)
    : CSimDialog(IDD_WAITING_WOS, current_dialog_registry(), parent), m_plant(plant), m_machine(machine)
{
}

std::vector<std::string> CWaitingWOsDlg::lines(CProductionWnd& plant, int machine)
{
    std::vector<std::string> out;
    // A machine index outside the plant gives an empty list rather than a fault.
    if (machine < 0 || static_cast<size_t>(machine) >= plant.Machines.size())
        return out;
    const RMachine& m = *plant.Machines[static_cast<size_t>(machine)];
    for (const auto& entry : m.Waiting_WOs_Data) {
        if (entry->request == nullptr || entry->job == nullptr)
            continue;
        const Waiting_WO& r = *entry->request;
        // A row longer than 160 characters is cut off by snprintf.
        char line[160];
        // The leading tab puts the order name at the first stop. The six fields follow the six
        // header statics: order (or "***"), job, product, quantity, remaining, available minutes.
        std::snprintf(line, sizeof line, "\t%s\t%s\t%s\t%d\t%d\t%lld", r.wo != nullptr ? r.wo->name : "***",
                      entry->job->name, product_code_of(plant, r.wo).c_str(), static_cast<int>(r.quantity),
                      r.remaining(), static_cast<long long>(available_work_minutes(plant, machine, *entry)));
        out.emplace_back(line);
    }
    return out;
}

BOOL CWaitingWOsDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // An invalid machine leaves the name empty, so the title ends in " - ".
    const char* name = m_machine >= 0 && static_cast<size_t>(m_machine) < m_plant.Machines.size()
                           ? m_plant.Machines[static_cast<size_t>(m_machine)]->name
                           : "";
    SetWindowText((std::string(lang_translate("Waiting WO's")) + " - " + name).c_str());
    const int headers[] = {IDC_PRD_WAITING_HEAD_WO,      IDC_PRD_WAITING_HEAD_JOB,  IDC_PRD_WAITING_HEAD_PRODUCT,
                           IDC_PRD_WAITING_HEAD_QUANTITY, IDC_PRD_WAITING_HEAD_LEFT, IDC_PRD_WAITING_HEAD_AVAILABLE};
    // The six header IDs match the six tab-separated fields of each row.
    set_stops_from_headers(m_hWnd, CWaitingWOsDlg::LIST_ID, headers, 6);
    const HWND list = plat::GetDlgItem(m_hWnd, CWaitingWOsDlg::LIST_ID);
    // The list is filled once here; it does not follow later changes in the plant.
    for (const std::string& line : lines(m_plant, m_machine))
        plat::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    return TRUE;
}

BOOL CWaitingWOsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The help button is consumed here and never reaches the base handler.
    if (LOWORD(wParam) == IDC_PRD_HELP) {
        WinHelp(m_hWnd, "vorn.hlp", HELP_CONTEXT, HELP_CONTEXT_ID);
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

// ---- Get WO Num ------------------------------------------------------------------

CGetWoNumDlg::CGetWoNumDlg(CProductionWnd& plant, std::string title, CWnd* parent)
    : CSimDialog(IDD_GET_WO_NUM, current_dialog_registry(), parent), m_plant(plant), m_title(std::move(title))
{
}

BOOL CGetWoNumDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    SetWindowText(lang_translate(m_title.c_str()));
    // Combo entries follow the order of Work_Orders, but OnOK matches the typed text, not the
    // selection.
    for (const auto& wo : m_plant.Work_Orders) {
        const std::string number = std::to_string(wo->number);
        plat::SendDlgItemMessage(m_hWnd, IDC_PRD_WO_NUMBER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number.c_str()));
    }
    // The first order is preselected and its number placed in the edit text. With no orders the
    // box stays empty.
    if (!m_plant.Work_Orders.empty()) {
        plat::SendDlgItemMessage(m_hWnd, IDC_PRD_WO_NUMBER, CB_SETCURSEL, 0, 0);
        plat::SetDlgItemText(m_hWnd, IDC_PRD_WO_NUMBER, std::to_string(m_plant.Work_Orders.front()->number).c_str());
    }
    return TRUE;
}

void CGetWoNumDlg::OnOK()
{
    char text[32] = {};
    plat::GetDlgItemText(m_hWnd, IDC_PRD_WO_NUMBER, text, sizeof text);
    char* end = nullptr;
    // The whole text must be a base-10 number. Text such as "12a" or an empty box fails the end
    // check and falls through to the message.
    const long number = std::strtol(text, &end, 10);
    if (end != text && *end == '\0')
        for (size_t i = 0; i < m_plant.Work_Orders.size(); ++i)
            if (m_plant.Work_Orders[i]->number == number) {
                result = static_cast<int>(i);
                EndDialog(IDOK);
                return;
            }
    // The dialog stays open after a bad number, and the box takes the dialog's title.
    lang_message_box(m_hWnd, "Invaild WO number !", GetWindowText().c_str(), MB_OK | MB_ICONINFORMATION);
}

void CGetWoNumDlg::OnCancel()
{
    // -1 tells the caller no order was chosen.
    result = -1;
    EndDialog(IDCANCEL);
}
