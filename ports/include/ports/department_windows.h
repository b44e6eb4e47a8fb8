// What one department's windows open of another's: the dialogs and lists a
// user reaches from a neighbour's menu. The department classes implement
// these beside their department port; only window code (the departments'
// dept/ folders) calls them, never an engine.
#pragma once
#include "ports/departments.h"
#include <functional>

// Shows the planning for contracts to the user; true on OK with what was chosen in it.
using ContractPlanningDialog = std::function<bool(ContractPlanning&)>;

class MarketingWindows {
public:
    virtual ~MarketingWindows() = default;
    // Marketing's product chooser with its prompt and caption: false when
    // cancelled or where there is no window to ask in.
    virtual bool pick_product(const char* prompt, const char* caption, int& family, int& product) = 0;
    // The forecast window; its answer decides whether Production spreads the slots again.
    virtual int dlg_forecast(int kind) = 0;
    // Planning for contracts, from Production's policies menu: the dialog
    // runs over the market's planning, which keeps what the user chose.
    virtual void edit_planned_contracts_policy(const ContractPlanningDialog& dialog) = 0;
    // The Contract List dialog, which Finance's Information menu opens too.
    virtual void show_contract_list() = 0;
};

class ProductionWindows {
public:
    virtual ~ProductionWindows() = default;
    // The Master Production Schedule dialog, which Marketing's menu opens too.
    virtual void show_master_production_schedule() = 0;
};

// The windows of the department behind a port, or null where it has none
// (a stand-in, a test's fake): a neighbour's menu then opens nothing.
template <class Windows, class Port>
Windows* windows_of(Port* port)
{
    return dynamic_cast<Windows*>(port);
}
