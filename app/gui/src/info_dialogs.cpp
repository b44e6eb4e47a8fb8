// The view's information and shortcut dialogs: General Information,
// Intermission, Policy Decisions, Set Machine Work Percent, Guided Runs and
// the modeless Red Warnings window.
#include "appgui/vorn_gui.h"
#include "foundation/datafile.h"
#include "foundation/draw.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "foundation/utils.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/path.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "uikit/uikit.h"
#include <cmath>
#include <cstdio>
#include <filesystem>

using namespace plat;

namespace {

// Builds the decimal text of a signed 64-bit value, then lets insert_thousands_separators group
// its digits. For example, 1234567 first becomes "1234567", and the helper then places separators
// between the groups of three.
std::string grouped(int64_t value)
{
    std::string text = std::to_string(value);
    insert_thousands_separators(text);
    return text;
}

// A read-only summary dialog. OnInitDialog copies figures from the session's finance and marketing
// departments into the static fields of the template, and nothing is ever written back.
class CGeneralInformationDlg : public CSimDialog {
public:
    CGeneralInformationDlg(CVornWindow* view, CVornView* session)
        : CSimDialog(IDD_GENERAL_INFORMATION, view, view), m_session(session)
    {
    }
    BOOL OnInitDialog() override
    {
        CSimDialog::OnInitDialog();
        // The session or either department may be absent. Fields whose source is missing keep the
        // empty text the template gives them.
        CDepartmentWnd* finance = m_session != nullptr ? m_session->finance : nullptr;
        CDepartmentWnd* marketing = m_session != nullptr ? m_session->marketing : nullptr;
        if (finance != nullptr) {
            // Money amounts pass through grouped to get digit separators, while the two credit-day
            // counts are written as plain integers.
            plat::SetDlgItemText(m_hWnd, IDC_INFO_BANK_CREDIT, grouped(finance->bank_credit_line()).c_str());
            set_int_text(plat::GetDlgItem(m_hWnd, IDC_INFO_CLIENT_DAYS), finance->client_credit_days());
            set_int_text(plat::GetDlgItem(m_hWnd, IDC_INFO_SUPPLIER_DAYS), finance->supplier_credit_days());
            plat::SetDlgItemText(m_hWnd, IDC_INFO_BUILDING_VALUE, grouped(finance->building_value()).c_str());
            plat::SetDlgItemText(m_hWnd, IDC_INFO_MACHINE_VALUE, grouped(finance->machine_value()).c_str());
        }
        if (marketing != nullptr)
            set_float_text(plat::GetDlgItem(m_hWnd, IDC_INFO_SMOOTHING), marketing->smoothing_factor());
        // Returning TRUE lets the dialog manager put the focus on the first tab-stop control,
        // which is the OK button.
        return TRUE;
    }

private:
    CVornView* m_session;
};

// A modal pause that ignores the keyboard. Only a mouse click on its button, or a WM_CLOSE
// message, ends it.
class CIntermissionDlg : public CSimDialog {
public:
    explicit CIntermissionDlg(CVornWindow* view) : CSimDialog(IDD_INTERMISSION, view, view) {}
    BOOL OnInitDialog() override
    {
        CSimDialog::OnInitDialog();
        // Each instance makes its own font and holds it in m_big until OnDestroy deletes it, so
        // the handle must not be shared with another window.
        m_big = create_font(uikit_dialog_face(), 18, true, true, false, false);
        // A TRUE lParam makes the static control redraw at once in the new font.
        plat::SendDlgItemMessage(m_hWnd, IDC_INTERMISSION_TEXT, WM_SETFONT, static_cast<WPARAM>(m_big), TRUE);
        // Nothing with the focus that a key could press.
        plat::SetFocus(m_hWnd);
        // Returning FALSE keeps the focus on the dialog window itself rather than on the button.
        return FALSE;
    }
    // Enter and Esc reach the dialog as OK and Cancel: both ignored.
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Only a click on the dialog's own button ends it, with IDOK. Any other command falls
        // through to the base class.
        if (LOWORD(wParam) == IDC_INTERMISSION_OK && HIWORD(wParam) == BN_CLICKED) {
            EndDialog(IDOK);
            return TRUE;
        }
        return CSimDialog::OnCommand(wParam, lParam);
    }
    BOOL OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        // A session that closes, or the tutorial, still closes it.
        if (msg == WM_CLOSE) {
            // Ends with IDCANCEL, which sets a close apart from a click; intermission_dialog
            // discards the result either way.
            EndDialog(IDCANCEL);
            result = 0;
            return TRUE;
        }
        // Key messages are swallowed before the base class can turn them into commands.
        if (msg == WM_KEYDOWN || msg == WM_CHAR) {
            result = 0;
            return TRUE;
        }
        return CSimDialog::OnMessage(msg, wParam, lParam, result);
    }
    void OnDestroy() override
    {
        // A zero handle means no font was made. Resetting it to 0 keeps a second OnDestroy from
        // deleting the font twice.
        if (m_big != 0)
            DeleteObject(m_big);
        m_big = 0;
        CSimDialog::OnDestroy();
    }

private:
    HFONT m_big = 0;
};

// Links one button of the Policy Decisions dialog to a department command, the menu text that must
// exist in that department's menu, and the policy dialog to open.
struct PolicyButton {
    int id;
    int department;  // the view's command of the department
    // Compared as given, including the & mnemonic, against the department's menu text.
    const char* entry;
    PolicyDialog dialog;
};
// OnCommand takes the first entry whose id matches, so every id in this table must be unique.
constexpr PolicyButton kPolicyButtons[] = {
    {IDC_DECISIONS_PRODUCT_PARAMETERS, ID_MARKETING, "&Product parameters", POLICY_PRODUCT_PARAMETERS},
    {IDC_DECISIONS_MACHINE, ID_PRODUCTION, "&Machine policy", POLICY_MACHINE},
    {IDC_DECISIONS_WORK_ORDER_PLANNING, ID_PRODUCTION, "&Work order planning", POLICY_WORK_ORDER_PLANNING},
    {IDC_DECISIONS_RED_LEVEL, ID_PRODUCTION, "Red &level policy", POLICY_RED_LEVEL},
    {IDC_DECISIONS_MATERIAL_PARAMETERS, ID_PURCHASING, "&Material parameters", POLICY_MATERIAL_PARAMETERS},
};

class CPolicyDecisionsDlg : public CSimDialog {
public:
    CPolicyDecisionsDlg(CVornWindow* view, CVornView* session)
        : CSimDialog(IDD_POLICY_DECISIONS, view, view), m_session(session)
    {
    }
    BOOL OnInitDialog() override
    {
        CSimDialog::OnInitDialog();
        for (const PolicyButton& b : kPolicyButtons) {
            // A button is enabled only while its department's menu (position argument 4) holds the
            // entry text. Without a session, every button stays disabled.
            const bool has = m_session != nullptr && m_session->DepartmentHasMenuText(b.department, 4, b.entry);
            plat::EnableWindow(plat::GetDlgItem(m_hWnd, b.id), has ? TRUE : FALSE);
        }
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Only BN_CLICKED from a listed button is handled here; other notifications, and any click
        // when there is no session, go to the base class.
        if (HIWORD(wParam) == BN_CLICKED && m_session != nullptr)
            for (const PolicyButton& b : kPolicyButtons)
                if (b.id == LOWORD(wParam)) {
                    // If no department answers to the command, the click is still consumed and
                    // nothing opens.
                    if (CDepartmentWnd* d = m_session->department_by_command(b.department))
                        d->edit_policy(b.dialog);
                    return TRUE;
                }
        return CSimDialog::OnCommand(wParam, lParam);
    }

private:
    CVornView* m_session;
};

// Shows the current work percent in an edit field and the production utilization as read-only
// text. After IDOK, the public percent holds the accepted value.
class CMachineWorkPercentDlg : public CSimDialog {
public:
    CMachineWorkPercentDlg(CVornWindow* view, float percent, float utilization)
        : CSimDialog(IDD_MACHINE_WORK_PERCENT, view, view), percent(percent), m_utilization(utilization)
    {
    }
    BOOL OnInitDialog() override
    {
        CSimDialog::OnInitDialog();
        set_float_text(plat::GetDlgItem(m_hWnd, IDC_WORK_PERCENT_NEW), percent);
        set_float_text(plat::GetDlgItem(m_hWnd, IDC_WORK_PERCENT_CURRENT), m_utilization);
        return TRUE;
    }
    void OnOK() override
    {
        // Read as the C runtime's atof would, whatever the locale: the
        // leading number, 0 when there is none.
        char text[64] = {};
        plat::GetDlgItemText(m_hWnd, IDC_WORK_PERCENT_NEW, text, sizeof text);
        const double typed = parse_double(text);
        // Marketing's unit costs divide by it: only a number above 0 is taken.
        if (!std::isfinite(typed) || typed <= 0 || typed > 3.0e38) {
            // A rejected entry shows the box and returns early, so the dialog stays open and
            // percent keeps its earlier value.
            lang_message_box(m_hWnd, "The machine work percent must be a number above 0",
                             "Set Machine Work Percent", plat::MB_OK | plat::MB_ICONINFORMATION);
            return;
        }
        // The upper bound of 3.0e38 lies below the float maximum (about 3.4e38), so this narrowing
        // cannot overflow. For example, the text "12.5x" is stored as 12.5.
        percent = static_cast<float>(typed);
        CSimDialog::OnOK();
    }
    // Input and output at once: it starts as the value to show and, after OK, holds the validated
    // number. A cancel leaves it as it was.
    float percent;

private:
    float m_utilization;
};

// Lists base names and, on OK, sets chosen to the selected name plus ".cmd". It is parented to the
// given window and uses the current dialog registry rather than a view.
class CGuidedRunsDlg : public CSimDialog {
public:
    CGuidedRunsDlg(CWnd* parent, std::vector<std::string> names)
        : CSimDialog(IDD_GUIDED_RUNS, current_dialog_registry(), parent), m_names(std::move(names))
    {
    }
    BOOL OnInitDialog() override
    {
        CSimDialog::OnInitDialog();
        // The list template has no LBS_SORT, so list index i stays m_names[i], and OnOK relies on
        // that.
        for (const std::string& n : m_names)
            plat::SendDlgItemMessage(m_hWnd, IDC_GUIDED_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
        // With no names, OK is disabled and only Cancel remains. Otherwise the first row is
        // preselected, so OK works without a click.
        if (m_names.empty())
            plat::EnableWindow(plat::GetDlgItem(m_hWnd, IDOK), FALSE);
        else
            plat::SendDlgItemMessage(m_hWnd, IDC_GUIDED_LIST, LB_SETCURSEL, 0, 0);
        return TRUE;
    }
    void OnOK() override
    {
        // LB_GETCURSEL yields a negative value when nothing is selected. An index out of range
        // returns early and keeps the dialog open.
        const intptr_t i = plat::SendDlgItemMessage(m_hWnd, IDC_GUIDED_LIST, LB_GETCURSEL, 0, 0);
        if (i < 0 || i >= static_cast<intptr_t>(m_names.size()))
            return;
        // For example, "Guide3" becomes "Guide3.cmd", a bare file name without any folder.
        chosen = m_names[static_cast<size_t>(i)] + ".cmd";
        CSimDialog::OnOK();
    }
    // Stays empty unless OK accepted a row.
    std::string chosen;

private:
    std::vector<std::string> m_names;
};

} // namespace

// ---- Red Warnings ---------------------------------------------------------------

CRedWarningsDlg::CRedWarningsDlg(CWnd* parent) : CModelessDialog(IDD_RED_WARNINGS, parent) {}

// A click on CLOSE_ID only hides the window, so the window and its list survive until
// show_red_warnings(false) destroys them.
BOOL CRedWarningsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == CLOSE_ID && HIWORD(wParam) == BN_CLICKED) {
        ShowWindow(SW_HIDE);
        return TRUE;
    }
    return CModelessDialog::OnCommand(wParam, lParam);
}

// Showing creates the modeless window on first use and then shows it. Hiding destroys the window
// and clears the pointer, so the next show builds a fresh one.
void CVornWindow::show_red_warnings(bool shown)
{
    if (shown) {
        if (!m_redWarnings)
            m_redWarnings = ModelessPtr<CRedWarningsDlg>(new CRedWarningsDlg(this));
        if (CRedWarningsDlg* d = m_redWarnings.get())
            d->ShowWindow(SW_SHOW);
    } else {
        if (CRedWarningsDlg* d = m_redWarnings.get())
            d->DestroyWindow();
        // Cleared after DestroyWindow so the next call sees no window and creates one anew.
        m_redWarnings = {};
    }
}

// ---- the modal dialogs ---------------------------------------------------------------

void general_information_dialog(CVornWindow* view)
{
    // With no view or no session, the dialog opens with its value fields blank.
    CGeneralInformationDlg dlg(view, view != nullptr ? view->session() : nullptr);
    dlg.DoModal();
}

void intermission_dialog(CVornWindow* view)
{
    CIntermissionDlg dlg(view);
    dlg.DoModal();
}

void policy_decisions_dialog(CVornWindow* view)
{
    // With no session, every Change button is disabled and only Close is usable.
    CPolicyDecisionsDlg dlg(view, view != nullptr ? view->session() : nullptr);
    dlg.DoModal();
}

// Returns true when OK was pressed and the same session is still current. The new value is stored
// only if that session has a finance department.
bool machine_work_percent_dialog(CVornWindow* view)
{
    CVornView* v = view != nullptr ? view->session() : nullptr;
    if (v == nullptr)
        return false;
    // A missing department shows 0 in its field.
    const float percent = v->finance != nullptr ? v->finance->machine_work_percent() : 0.0f;
    const float utilization = v->production != nullptr ? v->production->utilization_factor() : 0.0f;
    CMachineWorkPercentDlg dlg(view, percent, utilization);
    // The session may have been replaced while the modal loop ran. The pointer comparison keeps
    // the value out of a session the dialog was not opened for.
    if (dlg.DoModal() != IDOK || view->session() != v)
        return false;
    if (v->finance != nullptr)
        v->finance->set_machine_work_percent(dlg.percent);
    return true;
}

// Probes Guide1.cmd through Guide10.cmd in the folder, or in "." when the folder is empty, and
// lists the base name of each file that resolves to a regular file. Returns the chosen file name,
// or nullopt.
std::optional<std::string> guided_runs_dialog(HWND parent, const std::string& folder)
{
    std::vector<std::string> names;
    // Names keep numeric order and gaps are allowed. If only Guide1 and Guide4 exist, the list
    // shows those two rows.
    for (int n = 1; n <= 10; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "Guide%d", n);
        const std::string file = (folder.empty() ? std::string(".") : folder) + "/" + name + ".cmd";
        const std::string path = ResolvePath(file.c_str());
        // With the error_code overload, a failed check counts as an absent file instead of
        // throwing.
        std::error_code ec;
        if (!path.empty() && std::filesystem::is_regular_file(path, ec))
            names.emplace_back(name);
    }
    CGuidedRunsDlg dlg(CWnd::FromHandle(parent), std::move(names));
    // Cancel, or OK with nothing chosen, yields nullopt.
    if (dlg.DoModal() != IDOK || dlg.chosen.empty())
        return std::nullopt;
    return dlg.chosen;
}
