// A Production machine run by a hand-made schedule: the schedule's lines,
// the Manual Scheduling dialog and the Schedule End question.
#pragma once
#include "production/production_dialogs.h"
#include "production/production_ids.h"
#include "production/production_wnd.h"
#include "uikit/sim_dialog.h"
#include <string>
#include <vector>

// A machine's schedule as text lines: the unit, work order, job and the
// unit's planned load after the entry ("MRP Schedule": work order, job,
// hours, time left). An entry no longer in the queue reads as a blank line.
std::vector<std::string> schedule_lines(CProductionWnd& plant, int machine);

// "Manual Scheduling": the user orders the machine's waiting work orders
// into its schedule. Cancel puts the schedule back as it was.
class CManualSchedulingDlg : public CSimDialog {
public:
    static constexpr int HELP_CONTEXT_ID = HELP_PRD_MANUAL_SCHEDULING;
    static constexpr int WAITING_LIST = IDC_PRD_WAITING_LIST;
    static constexpr int SCHEDULE_LIST = IDC_PRD_SCHEDULE_LIST;

    CManualSchedulingDlg(CProductionWnd& plant, int machine, DecisionLog log, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CManualSchedulingDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
    void DoDataExchange(plat::CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;

    // 0 Critical, 1 As possible.
    int option = 0;
    std::vector<std::string> waiting_lines() const;

private:
    CProductionWnd& m_plant;
    int m_machine;
    DecisionLog m_log;
    std::vector<Waiting_WO_Data*> m_old;
    bool m_changed = false;
    RMachine& machine() const { return *m_plant.Machines[static_cast<size_t>(m_machine)]; }
    bool scheduled(const RWork_Order* wo) const;
    void refill(int select_schedule);
    void add();
    void remove(bool all);
};

// "Schedule End": what the machine whose schedule ran out does next:
// 0 set machine policy, 1 enter a new schedule, 2 pause; -1 none chosen.
class CScheduleEndDlg : public CSimDialog {
public:
    CScheduleEndDlg(std::string machine_name, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CScheduleEndDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
    void DoDataExchange(plat::CDataExchange* dx) override;

    int choice = -1;

private:
    std::string m_name;
};
