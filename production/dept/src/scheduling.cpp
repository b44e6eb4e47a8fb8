// A machine run by a hand-made schedule: the schedule's lines, the Manual
// Scheduling dialog and the Schedule End question.
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/help.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "production/product_code.h"
#include "production/scheduling.h"
#include "production/work_order_lists.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace plat;

namespace {


// The entry must be among the machine's waiting entries by address and have both a request and a
// job. e is read only after it is found, so a pointer to an entry that has left the queue is never
// dereferenced here.
bool in_queue(const RMachine& m, const Waiting_WO_Data* e)
{
    for (const auto& w : m.Waiting_WOs_Data)
        if (w.get() == e)
            return e->request != nullptr && e->job != nullptr;
    return false;
}

void fill(HWND dlg, int id, const std::vector<std::string>& lines)
{
    plat::SendDlgItemMessage(dlg, id, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : lines)
        plat::SendDlgItemMessage(dlg, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

int selected(HWND dlg, int id)
{
    // LB_ERR, for no selection, becomes -1.
    const LRESULT s = plat::SendDlgItemMessage(dlg, id, LB_GETCURSEL, 0, 0);
    return s == LB_ERR ? -1 : static_cast<int>(s);
}

} // namespace

// Gives one line per Schedules entry plus one empty line. Entries no longer queued keep a blank
// line, so a list index is always a Schedules index. add and remove depend on this, and the extra
// line lets add append.
std::vector<std::string> schedule_lines(CProductionWnd& plant, int machine)
{
    std::vector<std::string> out;
    if (machine < 0 || static_cast<size_t>(machine) >= plant.Machines.size())
        return out;
    const RMachine& m = *plant.Machines[static_cast<size_t>(machine)];
    char line[160];
    if (plant.release_policy == 2) {
        const int64_t now = plant.host->tick();
        for (const Waiting_WO_Data* e : m.Schedules) {
            if (!in_queue(m, e)) {
                out.emplace_back(23, ' ');
                continue;
            }
            // The time left is in the host's tick units and is shown as a/60 and a%60 with its
            // sign: -125 gives "-02:05".
            const int64_t left = static_cast<int64_t>(e->planned_start) + e->planned_duration - now;
            const int64_t a = left < 0 ? -left : left;
            std::snprintf(line, sizeof line, "\t%s\t%s\t%d\t%s%02d:%02d", e->request->wo != nullptr ? e->request->wo->name : "***",
                          e->job->name, e->planned_duration / 60, left < 0 ? "-" : " ", static_cast<int>(a / 60),
                          static_cast<int>(a % 60));
            out.emplace_back(line);
        }
    } else {
        // The forward plan table takes the entries in schedule order and assigns each to a unit. A
        // line shows the 1-based unit and that unit's load so far, 135 giving " 02:15". A unit of
        // -1 shows 0 with no load.
        RForwardPlanTable table(plant, machine);
        for (Waiting_WO_Data* e : m.Schedules) {
            if (!in_queue(m, e)) {
                out.emplace_back(23, ' ');
                continue;
            }
            uint32_t duration = 0;
            const int16_t unit = table.AddIntoTable(e, duration);
            const int64_t load = unit >= 0 ? table.unit_load(unit) : 0;
            std::snprintf(line, sizeof line, "\t%d\t%s\t%s\t%s%02lld:%02lld", unit + 1,
                          e->request->wo != nullptr ? e->request->wo->name : "***", e->job->name, " ",
                          static_cast<long long>(load / 60), static_cast<long long>(load % 60));
            out.emplace_back(line);
        }
    }
    out.emplace_back();
    return out;
}

// ---- Manual Scheduling -----------------------------------------------------------

CManualSchedulingDlg::CManualSchedulingDlg(CProductionWnd& plant, int machine, DecisionLog log, CWnd* parent)
    : CSimDialog(IDD_MANUAL_SCHEDULING, current_dialog_registry(), parent), m_plant(plant), m_machine(machine),
      m_log(std::move(log))
{
}

// True when a still-queued entry of this work order is in the schedule.
bool CManualSchedulingDlg::scheduled(const RWork_Order* wo) const
{
    for (const Waiting_WO_Data* e : machine().Schedules)
        if (in_queue(machine(), e) && e->request->wo == wo)
            return true;
    return false;
}

std::vector<std::string> CManualSchedulingDlg::waiting_lines() const
{
    std::vector<std::string> out;
    // Entries lacking a request or a job are left out. A '+' marks work orders already in the
    // schedule.
    for (const auto& e : machine().Waiting_WOs_Data) {
        if (e->request == nullptr || e->job == nullptr)
            continue;
        const Waiting_WO& r = *e->request;
        char line[160];
        std::snprintf(line, sizeof line, "%s\t%s\t%s\t%s\t%d\t%d\t%lld", scheduled(r.wo) ? "+" : " ",
                      r.wo != nullptr ? r.wo->name : "***", e->job->name, product_code_of(m_plant, r.wo).c_str(),
                      static_cast<int>(r.quantity), r.remaining(),
                      static_cast<long long>(available_work_minutes(m_plant, m_machine, *e)));
        out.emplace_back(line);
    }
    return out;
}

BOOL CManualSchedulingDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    SetWindowText((std::string(lang_translate("Manual Scheduling")) + " - " + machine().name).c_str());
    const int waiting_stops[] = {8, 24, 50, 76, 102, 128};
    plat::SendDlgItemMessage(m_hWnd, WAITING_LIST, LB_SETTABSTOPS, 6, reinterpret_cast<LPARAM>(waiting_stops));
    const int schedule_stops[] = {6, 16, 40, 60};
    plat::SendDlgItemMessage(m_hWnd, SCHEDULE_LIST, LB_SETTABSTOPS, 4, reinterpret_cast<LPARAM>(schedule_stops));
    RMachine& m = machine();
    // Saved before the units' current work is added, so Cancel restores the schedule as it was
    // before opening.
    m_old = m.Schedules;
    // The work the units are on leads the schedule, in the units' order.
    for (int u = static_cast<int>(m.Units.size()) - 1; u >= 0; --u) {
        Waiting_WO_Data* current = m.waiting_data_of_unit(u);
        if (current != nullptr && current->request != nullptr && !scheduled(current->request->wo))
            m.Schedules.insert(m.Schedules.begin(), current);
    }
    refill(-1);
    // The insertions above do not count as a change of the user's.
    m_changed = false;
    return TRUE;
}

void CManualSchedulingDlg::refill(int select_schedule)
{
    const std::vector<std::string> lines = schedule_lines(m_plant, m_machine);
    fill(m_hWnd, SCHEDULE_LIST, lines);
    fill(m_hWnd, WAITING_LIST, waiting_lines());
    const int last = static_cast<int>(lines.size()) - 1;
    // -1, or a row past the end, selects the trailing empty line.
    const int at = select_schedule < 0 || select_schedule > last ? last : select_schedule;
    plat::SendDlgItemMessage(m_hWnd, SCHEDULE_LIST, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void CManualSchedulingDlg::add()
{
    const int row = selected(m_hWnd, WAITING_LIST);
    if (row < 0)
        return;
    RMachine& m = machine();
    Waiting_WO_Data* entry = complete_waiting_record(m, row);
    if (entry == nullptr)
        return;
    if (scheduled(entry->request->wo)) {
        lang_message_box(m_hWnd, "Waiting WO already selected!", "Add", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // An empty schedule with nothing selected takes the entry at row 0.
    int at = selected(m_hWnd, SCHEDULE_LIST);
    if (at < 0) {
        if (!m.Schedules.empty()) {
            lang_message_box(m_hWnd, "No schedule line selected", "Add", MB_OK | MB_ICONINFORMATION);
            return;
        }
        at = 0;
    }
    // Choosing the trailing empty line appends; any other line gets the new entry before it. The
    // selection then moves to the line after the new entry: with rows 0 and 1 and the empty line,
    // adding at 1 selects row 2, the entry that was at 1.
    if (static_cast<size_t>(at) >= m.Schedules.size())
        m.Schedules.push_back(entry);
    else
        m.Schedules.insert(m.Schedules.begin() + at, entry);
    refill(at + 1);
}

void CManualSchedulingDlg::remove(bool all)
{
    RMachine& m = machine();
    if (all) {
        m.Schedules.clear();
        m_changed = true;
        refill(-1);
        return;
    }
    const int at = selected(m_hWnd, SCHEDULE_LIST);
    // The trailing empty line has index Schedules.size() and is rejected here.
    if (at < 0 || static_cast<size_t>(at) >= m.Schedules.size())
        return;
    m.Schedules.erase(m.Schedules.begin() + at);
    m_changed = true;
    // After the erase, the same index selects the entry that followed, or the empty line.
    refill(at);
}

BOOL CManualSchedulingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_PRD_SCHEDULE_ADD:
            add();
            return TRUE;
        case IDC_PRD_SCHEDULE_REMOVE:
            remove(false);
            return TRUE;
        case IDC_PRD_SCHEDULE_REMOVE_ALL:
            remove(true);
            return TRUE;
        case IDC_PRD_SCHEDULING_HELP:
            WinHelp(m_hWnd, "vorn.hlp", HELP_CONTEXT, HELP_CONTEXT_ID);
            return TRUE;
        default:
            break;
        }
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

void CManualSchedulingDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Radio(dx, IDC_PRD_MANUAL_CRITICAL, option);
}

void CManualSchedulingDlg::OnOK()
{
    // If the radio data cannot be read, the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    RMachine& m = machine();
    if (m_plant.release_policy != 4) {
        // The schedule's first work starts now; every unit then drops its
        // batch, so from the next minute the units take the schedule's order.
        m.rule = RULE_SCHEDULE;
        m.dispatch();
        for (auto& u : m.Units)
            u->cancel_batch();
    } else if (m_changed) {
        m_plant.set_raw_releases_according_to_list(m.Schedules);
    }
    // The decision is logged under every policy.
    if (m_log)
        m_log("ManualScheduling", "Entered manual scheduling mode", "-----", "-----", 2, 0);
    EndDialog(IDOK);
}

void CManualSchedulingDlg::OnCancel()
{
    // The schedule as it was, without entries that have left the queue since.
    RMachine& m = machine();
    // Work added at opening that was not in the saved schedule is dropped too.
    m.Schedules.clear();
    for (Waiting_WO_Data* e : m_old)
        if (in_queue(m, e))
            m.Schedules.push_back(e);
    EndDialog(IDCANCEL);
}

// ---- Schedule End ----------------------------------------------------------------

CScheduleEndDlg::CScheduleEndDlg(std::string machine_name, CWnd* parent)
    : CSimDialog(IDD_SCHEDULE_END, current_dialog_registry(), parent), m_name(std::move(machine_name))
{
}

BOOL CScheduleEndDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    SetWindowText((std::string(lang_translate("Schedule End")) + " - " + m_name).c_str());
    return TRUE;
}

BOOL CScheduleEndDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Its Help button opens nothing.
    if (LOWORD(wParam) == IDC_PRD_HELP)
        return TRUE;
    return CSimDialog::OnCommand(wParam, lParam);
}

void CScheduleEndDlg::DoDataExchange(CDataExchange* dx)
{
    // choice holds the index of the checked button in the group that starts at
    // IDC_PRD_END_MACHINE_POLICY.
    DDX_Radio(dx, IDC_PRD_END_MACHINE_POLICY, choice);
}
