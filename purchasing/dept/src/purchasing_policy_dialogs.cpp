// Purchasing's policy dialogs: the material parameters and the ordering
// policy.
#include "app/view.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "prc_dialog_build.h"
#include "uikit/figure.h"
#include "purchasing/purchasing_dialogs.h"
#include <algorithm>
#include <array>

using namespace plat;
using namespace prc_dlg;

namespace {

// A grid column: its title, its decision key and where the value lives.
struct ParameterColumn {
    const char* title;
    const char* key;
    // A reference-returning accessor, so that one column entry both fills its cells in
    // OnInitDialog and stores the edited values in OnOK.
    int16_t& (*field)(CPurchasingWnd& p, int f, int m);
};

int16_t& max_level(CPurchasingWnd& p, int f, int m) { return p.material(f, m).max_level; }
int16_t& order_level(CPurchasingWnd& p, int f, int m) { return p.material(f, m).order_level; }
int16_t& red_line_level(CPurchasingWnd& p, int f, int m) { return p.material(f, m).red_line_level; }
// Safety stock and red line time live in per-family, per-material tables on the engine, not in the
// material record that the first three accessors use.
int16_t& safety_stock(CPurchasingWnd& p, int f, int m)
{
    return p.safety_stock[static_cast<size_t>(f)][static_cast<size_t>(m)];
}
int16_t& red_line_time(CPurchasingWnd& p, int f, int m)
{
    return p.red_line_time[static_cast<size_t>(f)][static_cast<size_t>(m)];
}

// These are the columns for the order-level policy. Red Line Level appears in both sets under the
// same key, PrcRedLevel.
constexpr std::array<ParameterColumn, 3> ORDER_LEVEL_COLUMNS = {{
    {"Max Level", "PrcMaxLevel", max_level},
    {"Order Level", "PrcOrdLevel", order_level},
    {"Red Line Level", "PrcRedLevel", red_line_level},
}};
constexpr std::array<ParameterColumn, 3> MRP_COLUMNS = {{
    {"Safety Stock", "PrcSafetyStock", safety_stock},
    {"Red Line Time", "PrcRedLineTime", red_line_time},
    {"Red Line Level", "PrcRedLevel", red_line_level},
}};

// The set is picked from the policy at each call. OnInitDialog and OnOK use the same set as long
// as the policy doesn't change between them.
const std::array<ParameterColumn, 3>& columns_of(const CPurchasingWnd& p)
{
    return p.policy == POLICY_MRP ? MRP_COLUMNS : ORDER_LEVEL_COLUMNS;
}

} // namespace

// ---- Edit Material Parameters ------------------------------------------------

CMaterialParametersDlg::CMaterialParametersDlg(CPurchasingWnd& p, bool management_feature, CWnd* parent)
    : CPrcDialog(IDD_PRC_MATERIAL_PARAMETERS, HELP_PRC_EDIT_MATERIAL_PARAMETERS, parent),
      m_p(p),
      m_management(management_feature),
      m_grid(std::make_unique<CGrid>())
{
    // Materials are taken family by family, up to CGrid::MAX_ROWS; any beyond that are neither
    // shown nor edited.
    for (int f = 0; f < p.family_count(); ++f)
        for (int m = 0; m < p.material_count(f); ++m)
            if (m_materials.size() < static_cast<size_t>(CGrid::MAX_ROWS))
                m_materials.emplace_back(f, m);
}

CMaterialParametersDlg::~CMaterialParametersDlg() = default;

BOOL CMaterialParametersDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    CGrid& g = *m_grid;
    for (const ParameterColumn& c : columns_of(m_p))
        g.AddColumn(lang_translate(c.title), SS_RIGHT);
    // Levels, units and days are 16-bit and never negative.
    for (int c = 0; c < g.GetColumnCount(); ++c)
        g.SetColumnRange(c, FigureRange{0, 32767});
    for (const auto& [f, m] : m_materials)
        g.AddRow(m_p.material_code(f, m).c_str());
    g.SetHeaderWidth(60);
    // The grid is sized to the actual number of materials, and the buttons are then pulled up by
    // the difference from the largest possible grid.
    const int bottom = grid_bottom(static_cast<int>(m_materials.size()));
    g.Create(IDC_PARAMETERS_GRID, this, 10, 10, 430, bottom, 0);
    AddGrid(&g);
    // The buttons stand for a grid of every material there can be.
    shorten_below(m_hWnd, 296, grid_bottom(MAX_RM_FAMILYS * MAX_MATERIALS) - bottom, {IDOK, IDCANCEL, IDC_PRC_DIALOG_HELP});
    for (size_t r = 0; r < m_materials.size(); ++r)
        for (size_t c = 0; c < columns_of(m_p).size(); ++c) {
            const auto [f, m] = m_materials[r];
            // Each cell starts from the engine's current value, read through the column's
            // accessor.
            g.SetCellInt(static_cast<int>(r), static_cast<int>(c), columns_of(m_p)[c].field(m_p, f, m));
        }
    // The first cell opens for editing (the dialog base gives it the
    // keyboard), except in a session with the Management feature.
    SetFirstCellEdited(!m_management);
    return TRUE;
}

void CMaterialParametersDlg::OnPaint()
{
    PAINTSTRUCT ps{};
    HDC dc = plat::BeginPaint(m_hWnd, &ps);
    m_grid->Draw(dc);
    plat::EndPaint(m_hWnd, &ps);
}

void CMaterialParametersDlg::OnOK()
{
    CGrid& g = *m_grid;
    const auto& columns = columns_of(m_p);
    std::vector<std::array<int16_t, 3>> values(m_materials.size());
    // Every cell first (the dialog base has checked each against its
    // column's range): nothing is stored until all are good.
    if (!g.CheckCells())
        return;
    for (size_t r = 0; r < m_materials.size(); ++r)
        for (size_t c = 0; c < columns.size(); ++c) {
            int16_t v = 0;
            // Every value is read before any is stored, so a failure part-way through would leave
            // the engine unchanged.
            g.GetCellInt(static_cast<int>(r), static_cast<int>(c), &v);
            values[r][c] = v;
        }
    for (size_t r = 0; r < m_materials.size(); ++r)
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto [f, m] = m_materials[r];
            int16_t& field = columns[c].field(m_p, f, m);
            // Unchanged cells are neither logged nor written. Example: an order level changed from
            // 40 to 55 logs PrcOrdLevel for that material with "40" and "55".
            if (field == values[r][c])
                continue;
            m_p.log(columns[c].key, m_p.material_code(f, m), format("%d", field), format("%d", values[r][c]));
            field = values[r][c];
        }
    EndDialog(IDOK);
}

// ---- Purchasing Policy ---------------------------------------------------------

CPurchasingPolicyDlg::CPurchasingPolicyDlg(CPurchasingWnd& p, int release_policy, CWnd* parent)
    : CPrcDialog(IDD_PRC_POLICY, HELP_PRC_POLICY, parent), m_p(p), m_release(release_policy)
{
}

BOOL CPurchasingPolicyDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    plat::CheckRadioButton(m_hWnd, IDC_POLICY_STOCK, IDC_POLICY_MRP,
                     m_p.policy == POLICY_MRP ? IDC_POLICY_MRP : IDC_POLICY_STOCK);
    plat::CheckDlgButton(m_hWnd, IDC_POLICY_QLT, m_p.according_to_qlt != 0 ? BST_CHECKED : BST_UNCHECKED);
    plat::SetDlgItemText(m_hWnd, IDC_POLICY_DAYS, format("%d", m_p.days_before_qlt).c_str());
    plat::SetDlgItemText(m_hWnd, IDC_POLICY_MINIMUM, format("%d", m_p.minimum_to_order).c_str());
    show_parameters();
    return TRUE;
}

void CPurchasingPolicyDlg::show_parameters()
{
    // Parameter controls appear only while MRP is selected. The days field is disabled while
    // "According to QLT" is checked.
    const bool mrp = plat::IsDlgButtonChecked(m_hWnd, IDC_POLICY_MRP) == BST_CHECKED;
    for (int id : {IDC_POLICY_PARAMETERS, IDC_POLICY_QLT, IDC_POLICY_DAYS_LABEL, IDC_POLICY_DAYS,
                   IDC_POLICY_MINIMUM_LABEL, IDC_POLICY_MINIMUM})
        plat::ShowWindow(plat::GetDlgItem(m_hWnd, id), mrp ? SW_SHOW : SW_HIDE);
    plat::EnableWindow(plat::GetDlgItem(m_hWnd, IDC_POLICY_DAYS), plat::IsDlgButtonChecked(m_hWnd, IDC_POLICY_QLT) != BST_CHECKED);
}

BOOL CPurchasingPolicyDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // Clicks on the radios and the checkbox refresh the controls and are not passed to the base
    // class.
    if (id == IDC_POLICY_STOCK || id == IDC_POLICY_MRP || id == IDC_POLICY_QLT) {
        show_parameters();
        return TRUE;
    }
    return CPrcDialog::OnCommand(wParam, lParam);
}

void CPurchasingPolicyDlg::OnOK()
{
    const bool mrp = plat::IsDlgButtonChecked(m_hWnd, IDC_POLICY_MRP) == BST_CHECKED;
    // MRP is accepted only when production's raw material release policy is 1.
    if (mrp && m_release != 1) {
        box(m_hWnd,
            "You must set the 'Raw Material Release' in production\nto MRP before settings MRP in purchasing",
            "Purchasing Policy");
        return;
    }
    // The current values are the starting point, so under the order-level policy the days, minimum
    // and QLT setting stay as they were.
    int16_t days = m_p.days_before_qlt, minimum = m_p.minimum_to_order, qlt = m_p.according_to_qlt;
    if (mrp) {
        // Days and units are 16-bit and never negative; a negative figure
        // has the dialog's own message, anything else not a figure of the
        // range is refused by the field's name. An empty field reads 0.
        const std::pair<int, const char*> fields[] = {{IDC_POLICY_DAYS, "Days to send before QLT"},
                                                      {IDC_POLICY_MINIMUM, "Minimun to order"}};
        for (const auto& [id, name] : fields) {
            int64_t v = 0;
            if (!read_figure_item(m_hWnd, id, lang_translate(name), FigureRange{0, 32767, "Invalid value!"}, true, &v))
                return;
            (id == IDC_POLICY_DAYS ? days : minimum) = static_cast<int16_t>(v);
        }
        qlt = plat::IsDlgButtonChecked(m_hWnd, IDC_POLICY_QLT) == BST_CHECKED ? 1 : 0;
    }
    // The policy is stored only after every field has passed; a refused field returns above with
    // nothing changed.
    m_p.set_policy(mrp ? POLICY_MRP : POLICY_ORDER_LEVEL, qlt, days, minimum);
    EndDialog(IDOK);
}
