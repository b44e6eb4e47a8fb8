// The forecast range and sales summary graph dialogs, and their templates.
#include "appdialogs/app_dialogs.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/res.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "uikit/uikit.h"
#include <iterator>

using namespace plat;

namespace {

// Style for the visible child controls of both item tables; the graph area item uses bare WS_CHILD
// instead, so it stays hidden and only lends its rectangle.
constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;
constexpr DWORD DLG = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The edit takes the number; WS_GROUP on Days opens the radio group and WS_GROUP on OK closes it,
// so the two auto radio buttons form exactly the range that CheckRadioButton uses.
const DlgItemTemplate kForecastRangeItems[] = {
    {"STATIC", IDC_LABEL, "Range:", CHILD, 0, 16, 18, 60, 20},
    {"EDIT", IDC_RANGE, "", CHILD | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 80, 16, 70, 22},
    {"BUTTON", IDC_RANGE_DAYS, "&Days", CHILD | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 170, 10, 90, 20},
    {"BUTTON", IDC_RANGE_MONTHS, "&Months", CHILD | BS_AUTORADIOBUTTON, 0, 170, 32, 90, 20},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 40, 68, 80, 24},
    {"BUTTON", IDCANCEL, "Cancel", CHILD | WS_TABSTOP, 0, 150, 68, 80, 24},
};

// IDC_GRAPH_AREA only marks where the graph goes; the face is drawn by the dialog.
const DlgItemTemplate kSalesSummaryItems[] = {
    {"STATIC", IDC_GRAPH_SET_LABEL, "Show:", CHILD, 0, 12, 14, 50, 20},
    {"COMBOBOX", IDC_GRAPH_SET, "", CHILD | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 64, 10, 280, 200},
    {"STATIC", IDC_GRAPH_AREA, "", WS_CHILD, 0, 70, 50, 450, 290},
    {"BUTTON", IDOK, "OK", CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 470, 382, 75, 23},
    {"BUTTON", CGraphDialog::HELP_BUTTON_ID, "Help", CHILD | WS_TABSTOP, 0, 555, 382, 75, 23},
};

const DlgTemplate kTemplates[] = {
    {IDD_FORECAST_RANGE, "Get Forecast Range", DLG | DS_CENTER, 0, 0, 280, 104, nullptr, 0, kForecastRangeItems},
    {IDD_SALES_SUMMARY_GRAPH, "Sales Summary Graph", DLG | DS_CENTER, 0, 0, 640, 414, nullptr, 8,
     kSalesSummaryItems},
};

} // namespace

void register_app_dialog_templates(HINSTANCE module)
{
    // The test suite calls this once, for a module of its own, before opening either dialog; the
    // ids here match those the two constructors pass.
    RegisterDialogTemplates(module, kTemplates);
}

// ---- Get Forecast Range -------------------------------------------------------

CForecastRangeDlg::CForecastRangeDlg(CWnd* parent)
    : CSimDialog(IDD_FORECAST_RANGE, current_dialog_registry(), parent)
{
}

BOOL CForecastRangeDlg::OnInitDialog()
{
    // The base runs first so the edit is filled from range; the test finds it showing 1, the
    // member's default.
    CSimDialog::OnInitDialog();
    // Months is preselected at every opening, so a day count needs Days picked by hand.
    plat::CheckRadioButton(m_hWnd, IDC_RANGE_DAYS, IDC_RANGE_MONTHS, IDC_RANGE_MONTHS);
    return TRUE;
}

void CForecastRangeDlg::DoDataExchange(CDataExchange* dx)
{
    // If the text is not a number or lies outside 0..500, UpdateData returns FALSE and OnOK leaves
    // the dialog open; the test's 501 raises one box.
    DDX_Text(dx, IDC_RANGE, range);
    DDV_MinMaxInt(dx, range, 0, MAX_RANGE);
}

void CForecastRangeDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Zero passes the bounds check but is no range, and it is also Cancel's answer, so it gets its
    // own box and the dialog stays.
    if (range <= 0) {
        lang_message_box(m_hWnd, "Invalid range", "Forecast Range", MB_OK);
        return;
    }
    // Worked numbers from the test: 2 months in shift mode 0 give 2 * 22 = 44, in mode 1 2 * 30 =
    // 60; days are answered as typed.
    const bool months = plat::IsDlgButtonChecked(m_hWnd, IDC_RANGE_MONTHS) == BST_CHECKED;
    EndDialog(months ? range * work_days_per_month() : range);
}

void CForecastRangeDlg::OnCancel()
{
    // 0 means cancelled; OnOK never ends with 0 because of the check above.
    EndDialog(0);
}

// ---- Sales Summary Graph ------------------------------------------------------

CSalesSummaryGraphDlg::CSalesSummaryGraphDlg(CWnd* parent) : CMonthGraphDialog(IDD_SALES_SUMMARY_GRAPH, parent)
{
    SetTitle("Sales Summary Graph");
}

bool CSalesSummaryGraphDlg::DefineSeries(int set, int series, const char* title, const float* data, COLORREF line,
                                         COLORREF marker)
{
    // Bounds are checked before any write, so a refused call stores nothing; the test expects each
    // refusal to add one to uikit_refusal_count.
    if (set < 0 || set >= MAX_SETS || series < 0 || series >= MAX_SET_SERIES) {
        uikit_debug_log("sales summary graph: set %d series %d refused", set, series);
        return false;
    }
    Set& s = m_sets[static_cast<size_t>(set)];
    // Every call rewrites the set's title, so the last series defined decides it; a null title
    // becomes an empty one.
    s.title = lang_translate(title != nullptr ? title : "");
    if (s.title.size() > TITLE_MAX)
        s.title.resize(TITLE_MAX);
    s.series[static_cast<size_t>(series)] = Series{data, line, marker};
    // Both counts are overwritten, not raised: defining series 1 after series 3 leaves the set
    // with 2 series, and defining set 49 after set 1 makes 50 sets, with sets 2..48 holding none.
    s.count = series + 1;
    m_setCount = set + 1;
    return true;
}

void CSalesSummaryGraphDlg::ShowSet(int set)
{
    // The graph starts empty for each set; in the test, set 0 with 2 series ends with 4 entries
    // and set 1 with 3 ends with 6, not 10.
    m_seriesCount = 0;
    // The request is recorded even when out of range, such as -1 from an empty combo; the graph
    // then stays empty.
    m_shownSet = set;
    if (set >= 0 && set < m_setCount) {
        const Set& s = m_sets[static_cast<size_t>(set)];
        for (int j = 0; j < s.count; ++j) {
            const Series& one = s.series[static_cast<size_t>(j)];
            if (one.data == nullptr)
                continue;
            // The same data goes in twice: first as the line in its colour, then with TRUE in the
            // marker colour.
            AddMonthSeries(one.data, FALSE, one.line, 2, 0);
            AddMonthSeries(one.data, TRUE, one.marker, 2, 1);
        }
    }
    // Before the window exists only the state changes; an open dialog is invalidated so the next
    // paint redraws.
    if (m_hWnd != 0)
        plat::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CSalesSummaryGraphDlg::OnInitDialog()
{
    CMonthGraphDialog::OnInitDialog();
    // The label is translated here, at opening, so SetSelectorLabel may be called at any time
    // before DoModal.
    plat::SetDlgItemText(m_hWnd, IDC_GRAPH_SET_LABEL, lang_translate(m_selectorLabel.c_str()));
    // The hidden area's screen rectangle, converted to client coordinates, becomes the plot; the
    // test finds 70,50 to 520,340.
    if (HWND area = plat::GetDlgItem(m_hWnd, IDC_GRAPH_AREA)) {
        RECT r{};
        plat::GetWindowRect(area, &r);
        POINT tl{r.left, r.top}, br{r.right, r.bottom};
        plat::ScreenToClient(m_hWnd, &tl);
        plat::ScreenToClient(m_hWnd, &br);
        SetPlotRect(RECT{tl.x, tl.y, br.x, br.y});
    }
    // Titles go in set order, so a combo index equals the set index that ShowSet takes.
    for (int i = 0; i < m_setCount; ++i)
        plat::SendDlgItemMessage(m_hWnd, IDC_GRAPH_SET, CB_ADDSTRING, 0,
                                 reinterpret_cast<LPARAM>(m_sets[static_cast<size_t>(i)].title.c_str()));
    // With no sets the selection fails and ShowSet(0) leaves the graph empty.
    plat::SendDlgItemMessage(m_hWnd, IDC_GRAPH_SET, CB_SETCURSEL, 0, 0);
    ShowSet(0);
    return TRUE;
}

BOOL CSalesSummaryGraphDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_GRAPH_SET && HIWORD(wParam) == CBN_SELCHANGE) {
        ShowSet(static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_GRAPH_SET, CB_GETCURSEL, 0, 0)));
        return TRUE;
    }
    return CMonthGraphDialog::OnCommand(wParam, lParam);
}

void CSalesSummaryGraphDlg::OnPaint()
{
    // Paint catches a selection made without CBN_SELCHANGE, such as a direct CB_SETCURSEL, which
    // sends no notification; -1 (nothing selected) keeps the set already shown.
    const int chosen = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_GRAPH_SET, CB_GETCURSEL, 0, 0));
    if (chosen >= 0 && chosen != m_shownSet)
        ShowSet(chosen);
    CMonthGraphDialog::OnPaint();
}
