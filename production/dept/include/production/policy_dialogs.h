// The Production policies' dialogs: they show a policy and hand back what
// the user chose; the department's command stores it.
#pragma once
#include "foundation/simdate.h"
#include "production/production_dialogs.h"
#include "production/production_ids.h"
#include "production/production_wnd.h"
#include "uikit/sim_dialog.h"
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// "Raw Material Release": the release policy as a choice (0 immediate,
// 1 MRP, 2 manual, 3 DBR, 4 DBR without the capacity constraint) and its
// parameters. The caller fills the members, reads them back after IDOK.
class CRawMaterialReleaseDlg : public CSimDialog {
public:
    static constexpr int HELP_CONTEXT_ID = HELP_PRD_RAW_MATERIAL_RELEASE;
    // Lead days times 480 minutes must fit the 16-bit lead time.
    static constexpr int MAX_LEAD_DAYS = 136;
    static constexpr int MAX_HOURS = 32767;

    CRawMaterialReleaseDlg(std::vector<std::string> machine_names, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CRawMaterialReleaseDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
    void DoDataExchange(plat::CDataExchange* dx) override;
    void OnOK() override;

    int choice = 0;
    int lead_days = 0;
    int mrp_option = 0;
    int constraint_machine = 0;
    int shipping_buffer = 0;
    int constraint_buffer = 0;
    int assembly_buffer = 0;
    double contract_factor = 1.0;
    int red_line_hours = 0;

private:
    std::vector<std::string> m_names;
    void enable_for(int chosen);
};

// "Schedules Options": 0 Critical, 1 As possible.
class CSchedulesOptionsDlg : public CSimDialog {
public:
    CSchedulesOptionsDlg(std::string machine_name, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CSchedulesOptionsDlg"; }
    plat::BOOL OnInitDialog() override;
    void DoDataExchange(plat::CDataExchange* dx) override;

    int option = 0;

private:
    std::string m_name;
};

// "Planning For Contracts": Marketing's contract planning by quoted lead
// time, or the days to start before shipment; the merge rule. The two
// numbers and their labels are disabled while planning is by lead time.
class CPlanningForContractsDlg : public CSimDialog {
public:
    static constexpr int HELP_CONTEXT_ID = HELP_PRD_PLANNING_FOR_CONTRACTS;
    static constexpr int BY_QLT = IDC_PRD_PLAN_BY_QLT, DAYS_BEFORE = IDC_PRD_PLAN_DAYS_BEFORE, MERGE = IDC_PRD_PLAN_MERGE;
    static constexpr int DAYS_BEFORE_LABEL = IDC_PRD_PLAN_DAYS_BEFORE_LABEL, MERGE_LABEL = IDC_PRD_PLAN_MERGE_LABEL;

    CPlanningForContractsDlg(plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CPlanningForContractsDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
    void DoDataExchange(plat::CDataExchange* dx) override;

    int by_qlt = 0;
    int days_before = -1;
    int merge = -1;

private:
    void show_by_qlt(bool on);
};

// "Transport Policy" (0 Partial WO, 1 Complete WO) and "Work Order Kit"
// (0 Partial kit, 1 Complete kit): -1 until a choice is made.
class CTwoChoiceDlg : public CSimDialog {
public:
    CTwoChoiceDlg(int template_id, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CTwoChoiceDlg"; }
    void DoDataExchange(plat::CDataExchange* dx) override;

    int choice = -1;
};

// "Work Order Planning": mode 0 fixed interval, 1 weekly (day index 0 =
// Monday), 2 a day of the month; the minimum production batch.
class CWorkOrderPlanningDlg : public CSimDialog {
public:
    static constexpr int HELP_CONTEXT_ID = HELP_PRD_WORK_ORDER_PLANNING;

    CWorkOrderPlanningDlg(plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CWorkOrderPlanningDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
    void DoDataExchange(plat::CDataExchange* dx) override;

    int mode = 0;
    int interval = 1;
    int day = 0;
    int min_batch = 0;

private:
    void show_mode(int shown);
};

class CGrid;

// "Set Machine Policy": each machine's dispatch rule and work-order
// acceptance in a grid of choices. A cell left as it was keeps its value.
class CSetMachinePolicyDlg : public CSimDialog {
public:
    static constexpr int HELP_CONTEXT_ID = HELP_PRD_MACHINE_POLICY;
    struct Row {
        std::string name;
        int rule = 0;         // 0 FIFO, 1 Current job, 2 Schedule, 3 EDD, 4 PRI (scenarios only)
        int acceptance = 0;   // 0 Complete WO, 1 Partial WO
    };

    CSetMachinePolicyDlg(std::vector<Row> rows, plat::CWnd* parent);
    ~CSetMachinePolicyDlg() override;
    const char* GetRuntimeClassName() const override { return "CSetMachinePolicyDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
    void OnOK() override;
    void OnPaint() override;
    CGrid& grid() { return *m_grid; }

    std::vector<Row> rows;
    // The machine whose row has the keyboard on opening (-1: the first).
    int first_row = -1;

private:
    std::unique_ptr<CGrid> m_grid;
};

// "Red line level policy": the policy's check box and one figure per
// product (its red-line time when Marketing makes to order, else its level).
class CRedLinePolicyDlg : public CSimDialog {
public:
    static constexpr int HELP_CONTEXT_ID = HELP_PRD_RED_LINE_POLICY;
    struct Row {
        std::string code;
        int16_t value = 0;
    };

    CRedLinePolicyDlg(bool times, std::vector<Row> rows, plat::CWnd* parent);
    ~CRedLinePolicyDlg() override;
    const char* GetRuntimeClassName() const override { return "CRedLinePolicyDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
    void DoDataExchange(plat::CDataExchange* dx) override;
    void OnOK() override;
    void OnPaint() override;
    CGrid& grid() { return *m_grid; }

    int policy = 0;
    std::vector<Row> rows;

private:
    bool m_times;
    std::unique_ptr<CGrid> m_grid;
};

// "Assemble to order": whether a common part is kept in stock, and its
// maximum, order and red-line levels (edits only while it is).
class CAssembleToOrderDlg : public CSimDialog {
public:
    static constexpr int HELP_CONTEXT_ID = HELP_PRD_ASSEMBLE_TO_ORDER;

    CAssembleToOrderDlg(std::string title, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CAssembleToOrderDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
    void DoDataExchange(plat::CDataExchange* dx) override;

    int active = 0;
    int max_level = 0;
    int order_level = 0;
    int red_level = 0;

private:
    std::string m_title;
    void follow_active();
};

// "Make or Buy Decision": 0 the part is made, 1 it is bought.
class CMakeOrBuyDlg : public CSimDialog {
public:
    static constexpr int HELP_CONTEXT_ID = HELP_PRD_MAKE_OR_BUY;

    explicit CMakeOrBuyDlg(plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CMakeOrBuyDlg"; }
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
    void DoDataExchange(plat::CDataExchange* dx) override;

    int source = 0;
};


// "DBR Params": the constraint machine (-1 none chosen), the buffers in
// hours and the contract factor (0 to 100).
class CDbrParamsDlg : public CSimDialog {
public:
    CDbrParamsDlg(std::vector<std::string> machine_names, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CDbrParamsDlg"; }
    plat::BOOL OnInitDialog() override;
    void DoDataExchange(plat::CDataExchange* dx) override;
    void OnOK() override;

    int constraint_machine = -1;
    int shipping_buffer = 0;
    int constraint_buffer = 0;
    int assembly_buffer = 0;
    double contract_factor = 1.0;

private:
    std::vector<std::string> m_names;
};


// "Buy Machine Unit": a unit bought for one of the machines that can still
// take one. The list shows only those; each line keeps its machine.
class CBuyMachineUnitDlg : public CSimDialog {
public:
    CBuyMachineUnitDlg(CProductionWnd& plant, DecisionLog log, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CBuyMachineUnitDlg"; }
    plat::BOOL OnInitDialog() override;
    void OnOK() override;

    // The machines the lines stand for, in line order.
    std::vector<int> line_machines;

private:
    CProductionWnd& m_plant;
    DecisionLog m_log;
};


// "Product Priority": whether product priorities are used, and each
// product's priority (editable only while they are).
class CProductPriorityDlg : public CSimDialog {
public:
    CProductPriorityDlg(std::vector<std::pair<std::string, int16_t>> products, plat::CWnd* parent);
    ~CProductPriorityDlg() override;
    const char* GetRuntimeClassName() const override { return "CProductPriorityDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
    void OnOK() override;
    void OnPaint() override;

    int enabled = 0;
    std::vector<std::pair<std::string, int16_t>> products;

private:
    std::unique_ptr<CGrid> m_grid;
};


// "Add Extra Shift": the days from and to which a second shift is worked,
// as date texts in the clock's date order; the cost of one such day shown.
class CAddExtraShiftDlg : public CSimDialog {
public:
    CAddExtraShiftDlg(int date_order, double day_cost, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CAddExtraShiftDlg"; }
    plat::BOOL OnInitDialog() override;
    void OnOK() override;

    SimDateTime from{}, to{};

private:
    int m_order;
    double m_cost;
};
