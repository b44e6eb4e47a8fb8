// Marketing Forecast: finished goods, work in process, firm demand and the
// forecast per product over the forecast range; the held contracts' boxes
// take their units in or out of the firm demand.
#include "marketing/forecast_dialog.h"
#include "dialog_build.h"
#include "foundation/lang.h"
#include "marketing/market_reports.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/fw/app.h"
#include "plat/gdi.h"
#include "plat/help.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include <algorithm>

using namespace plat;
using namespace mkt_dlg;

namespace {

// Left edge of the held-contract column; the grid ends 10 pixels before it.
constexpr int HELD_X = 520;

// Only the labels and buttons are in the template; the check boxes and the grid depend on data and
// are created in OnInitDialog.
const std::vector<DlgItemTemplate>& forecast_items()
{
    static const Items items = [] {
        Items b;
        b.add({"STATIC", IDC_MRK_FORECAST_TABLE, "Table", CHILD, 0, 12, 8, 200, 18});
        b.add({"STATIC", IDC_MRK_HELD_LABEL1, "Contracts in", CHILD, 0, HELD_X, 8, 100, 18});
        b.add({"STATIC", IDC_MRK_HELD_LABEL2, "hold ID's", CHILD, 0, HELD_X, 26, 100, 18});
        // Close (IDCANCEL) sits at x 330 and Help at 420, both at y 290.
        b.buttons({{IDCANCEL, "&Close"}, {IDC_MRK_HELP, "&Help"}}, 330, 290, 90, true);
        return b;
    }();
    return items.items();
}

const DlgTemplate& forecast_template()
{
    static const DlgTemplate t{IDD_MRK_FORECAST, "Marketing Forecast", DLG | DS_CENTER, 0, 0, 620, 324, nullptr, 0,
                               forecast_items()};
    return t;
}

} // namespace

// Firm demand sums contract units in range, each included held contract's units and, with
// job_shop, job-shop units; 100 contract units plus 40 held units give 140.
std::vector<ForecastRow> forecast_rows(const CMarketingWnd& m, const MarketHost& host, int days,
                                       const std::vector<uint16_t>& included_held, bool job_shop,
                                       const std::function<int(int, int)>& wip)
{
    std::vector<ForecastRow> rows;
    const SimDateTime today = host.today();
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p) {
            // Products that product_waiting reports get no row.
            if (product_waiting(m, f, p))
                continue;
            ForecastRow r;
            r.family = f;
            r.product = p;
            r.fg = m.get_inventory(f, p);
            // Without a wip callback the column shows 0.
            r.wip = wip ? wip(f, p) : 0;
            // Active contracts and open orders in the range.
            int64_t firm = m.get_contract_units_between(today, days, f, p, nullptr, false);
            for (uint16_t number : included_held)
                firm += m.held_contract_units(number, days, f, p);
            if (job_shop)
                firm += m.get_jobshop_units(f, p);
            // A negative sum is shown as 0.
            r.firm = std::max<int64_t>(0, firm);
            r.forecast = m.get_expected_orders(f, p, days);
            rows.push_back(r);
        }
    return rows;
}

void register_forecast_dialog_template()
{
    const HINSTANCE module = AfxGetResourceHandle();
    if (FindDialogTemplate(module, IDD_MRK_FORECAST) == nullptr)
        RegisterDialogTemplates(module, std::span<const DlgTemplate>(&forecast_template(), 1));
}

CMarketingForecastDlg::CMarketingForecastDlg(const CMarketingWnd& m, CWnd* parent, std::vector<uint16_t> held,
                                             Compute compute)
    : CSimDialog(IDD_MRK_FORECAST, current_dialog_registry(), parent),
      m_market(m),
      m_held(std::move(held)),
      m_compute(std::move(compute))
{
}

BOOL CMarketingForecastDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // One box a held contract, ticked: its units are in at first.
    for (size_t i = 0; i < m_held.size(); ++i) {
        // Each box's ID is IDC_MRK_HELD_FIRST plus its index, which is how included and OnCommand
        // map a box back to m_held; boxes stack 20 pixels apart from y 48.
        const HWND box = CreateWindow("BUTTON", format("%d", m_held[i]).c_str(),
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, HELD_X,
                                      48 + static_cast<int>(i) * 20, 90, 18, m_hWnd,
                                      static_cast<HMENU>(IDC_MRK_HELD_FIRST + i), 0,
                                      nullptr);
        // When creation fails no box exists, and IsDlgButtonChecked then reports that contract
        // unchecked.
        if (box != 0)
            plat::SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
    }
    // The first compute, with every held contract included, only sizes the grid and names its
    // rows; fill computes again from the ticked boxes.
    const std::vector<ForecastRow> rows = m_compute ? m_compute(m_held) : std::vector<ForecastRow>{};
    for (const char* c : {"FG", "WIP", "Firm", "Forecast", "Firm+Forecast"})
        m_grid.AddColumn(lang_translate(c), ES_RIGHT | ES_READONLY);
    for (const ForecastRow& r : rows)
        m_grid.AddRow(code_of(m_market, r.family, r.product).c_str());
    // Under the "Table" label, as tall as its rows.
    RECT label{};
    plat::GetWindowRect(plat::GetDlgItem(m_hWnd, IDC_MRK_FORECAST_TABLE), &label);
    POINT below{label.left, label.bottom};
    plat::ScreenToClient(m_hWnd, &below);
    const int top = below.y + 4;
    // Height is 22 pixels a row plus 20, so five rows give a grid 130 pixels tall.
    m_grid.Create(IDC_MRK_GRID, this, 10, top, HELD_X - 10, top + static_cast<int>(rows.size()) * 22 + 20, 0);
    fill();
    return TRUE;
}

std::vector<uint16_t> CMarketingForecastDlg::included() const
{
    std::vector<uint16_t> in;
    for (size_t i = 0; i < m_held.size(); ++i)
        if (plat::IsDlgButtonChecked(m_hWnd, static_cast<int>(IDC_MRK_HELD_FIRST + i)) == BST_CHECKED)
            in.push_back(m_held[i]);
    return in;
}

void CMarketingForecastDlg::fill()
{
    if (!m_compute)
        return;
    const std::vector<ForecastRow> rows = m_compute(included());
    // Bounded by the grid's row count too, so rows beyond those created at start are left out.
    for (size_t i = 0; i < rows.size() && static_cast<int>(i) < m_grid.GetRowCount(); ++i) {
        const ForecastRow& r = rows[i];
        const int row = static_cast<int>(i);
        // Columns follow the AddColumn order; the fifth is firm plus forecast.
        for (const auto& [col, v] : {std::pair{0, r.fg}, {1, r.wip}, {2, r.firm}, {3, r.forecast}, {4, r.firm + r.forecast}})
            m_grid.SetCellText(row, col, format("%lld", static_cast<long long>(v)).c_str());
    }
    // The whole dialog is invalidated so OnPaint redraws the grid with the new text.
    plat::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CMarketingForecastDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // Any held-contract box refills the table; BS_AUTOCHECKBOX has already toggled its check.
    if (id >= IDC_MRK_HELD_FIRST && id < IDC_MRK_HELD_FIRST + static_cast<int>(m_held.size())) {
        fill();
        return TRUE;
    }
    if (id == IDC_MRK_HELP) {
        // Opens the help file at the forecast topic.
        WinHelp(m_hWnd, "vorn.hlp", HELP_CONTEXT, HELP_MRK_FORECAST);
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

void CMarketingForecastDlg::OnPaint() { paint_grids(m_hWnd, {&m_grid}); }
