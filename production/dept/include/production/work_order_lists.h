// Production's read-only lists of what waits where on the floor, and the
// work-order chooser.
#pragma once
#include "production/production_ids.h"
#include "production/production_wnd.h"
#include "uikit/sim_dialog.h"
#include <cstdint>
#include <string>
#include <vector>

// The minutes a waiting request's available work takes at its machine (its
// delivered inputs, setup included); 0 when none of it can start now.
int64_t available_work_minutes(CProductionWnd& plant, int machine, const Waiting_WO_Data& entry);

// The machine's waiting record a list row stands for: the lists show only
// the records with both their request and their job, in queue order. Null
// for a row no such record has (none selected, past the last).
Waiting_WO_Data* complete_waiting_record(const RMachine& machine, int row);

// "Waiting WO's": the work orders waiting at one machine, read only.
class CWaitingWOsDlg : public CSimDialog {
public:
    static constexpr int HELP_CONTEXT_ID = HELP_PRD_WAITING_WOS;
    static constexpr int LIST_ID = IDC_PRD_WAITING_WOS_LIST;

    CWaitingWOsDlg(CProductionWnd& plant, int machine, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CWaitingWOsDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;

    // One line per request waiting at the machine, in its queue order.
    static std::vector<std::string> lines(CProductionWnd& plant, int machine);

private:
    CProductionWnd& m_plant;
    int m_machine;
};

// "Get WO Num": a work order by its number; the dialog stays on a number no
// work order has.
class CGetWoNumDlg : public CSimDialog {
public:
    CGetWoNumDlg(CProductionWnd& plant, std::string title, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CGetWoNumDlg"; }
    plat::BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Work_Orders position, -1 when cancelled.
    int result = -1;

private:
    CProductionWnd& m_plant;
    std::string m_title;
};
