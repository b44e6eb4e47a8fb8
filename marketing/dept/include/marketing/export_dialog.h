// Add Export Line: the scenario's export lines, the chosen one's figures, and
// the request that opens it.
#pragma once
#include "foundation/simdate.h"
#include "marketing/marketing_ids.h"
#include "uikit/sim_dialog.h"
#include <functional>
#include <utility>
#include <vector>

class CMarketingWnd;

void register_export_dialog_template();

class CAddExportLineDlg : public CSimDialog {
public:
    CAddExportLineDlg(const CMarketingWnd& m, plat::CWnd* parent, int date_order);
    const char* GetRuntimeClassName() const override { return "CAddExportLineDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;

    // Opens the line (family, product) from the start date shown; false:
    // refused, nothing changed.
    std::function<bool(int family, int product, const SimDateTime& start)> add;

private:
    void show();
    void add_selected();
    const CMarketingWnd& m_market;
    int m_dateOrder;
    std::vector<std::pair<int, int>> m_lines;
    SimDateTime m_start{};
};
