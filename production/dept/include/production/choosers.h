// Production's small dialogs that pick a machine or a common part for
// another command, place production orders by hand, or put a waiting job
// on a chosen unit.
#pragma once
#include "production/production_dialogs.h"
#include "production/production_ids.h"
#include "production/production_wnd.h"
#include "uikit/sim_dialog.h"
#include <functional>
#include <string>
#include <vector>

// "Get Machine Name": the machine whose name the user typed or picked.
class CGetMachineNameDlg : public CSimDialog {
public:
    CGetMachineNameDlg(CProductionWnd& plant, std::string title, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CGetMachineNameDlg"; }
    plat::BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Machines position, -1 when cancelled or no machine has that name.
    int result = -1;

private:
    CProductionWnd& m_plant;
    std::string m_title;
};

// "Get Common Part Name": one of the stocked common parts.
class CGetCommonPartDlg : public CSimDialog {
public:
    CGetCommonPartDlg(CProductionWnd& plant, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CGetCommonPartDlg"; }
    plat::BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Products position, -1 when cancelled.
    int result = -1;

private:
    CProductionWnd& m_plant;
};

// "Order": manual production orders, as many as the user places before Close.
class COrderDlg : public CSimDialog {
public:
    static constexpr int HELP_CONTEXT_ID = HELP_PRD_PRODUCTION_ORDER;

    COrderDlg(CProductionWnd& plant, DecisionLog log, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "COrderDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;

    int orders_placed = 0;

private:
    CProductionWnd& m_plant;
    DecisionLog m_log;
    void place_order();
};

// "Set Unit Manually": a waiting request started on the unit the user picks,
// whatever that unit was doing.
class CSetUnitManuallyDlg : public CSimDialog {
public:
    // Draws the machine's box inside the frame (client coordinates of the device context).
    using MachineDrawer = std::function<void(plat::HDC dc, int machine, const plat::RECT& frame)>;

    CSetUnitManuallyDlg(CProductionWnd& plant, int machine, DecisionLog log, MachineDrawer drawer,
                        plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CSetUnitManuallyDlg"; }
    plat::BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;

    static std::vector<std::string> lines(CProductionWnd& plant, int machine);

private:
    CProductionWnd& m_plant;
    int m_machine;
    DecisionLog m_log;
    MachineDrawer m_drawer;
};
