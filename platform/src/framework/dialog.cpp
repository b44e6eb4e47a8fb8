// CDialog over the dialog manager, and data exchange with its checks.
#include "plat/fw/dialog.h"
#include "plat/fw/app.h"
#include "plat/uihost.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

// Defined in wnd.cpp: records the object that the next created window is attached to.
void FrameworkSetPending(CWnd* w);

namespace {

intptr_t framework_dialog_proc(HWND hwnd, UINT msg, WPARAM, LPARAM)
{
    // Only WM_INITDIALOG is answered, with OnInitDialog's result, or TRUE when no CDialog is
    // attached; FALSE for all else leaves each message to the dialog manager.
    if (msg != WM_INITDIALOG)
        return FALSE;
    auto* d = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    return d ? d->OnInitDialog() : TRUE;
}

HWND owner_of(CWnd* parent)
{
    // The owner is the parent's window, else the main window, else 0.
    if (parent)
        return parent->m_hWnd;
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : 0;
}

} // namespace

CDialog::CDialog(int templateId, CWnd* parent, HINSTANCE inst)
    : m_nIDTemplate(templateId), m_pParentWnd(parent), m_hInst(inst)
{
}

intptr_t CDialog::DoModal()
{
    const HINSTANCE inst = m_hInst ? m_hInst : AfxGetResourceHandle();
    const DlgTemplate* tpl = FindDialogTemplate(inst, m_nIDTemplate);
    // A missing template returns -1 without showing anything.
    if (!tpl)
        return -1;
    // m_modal is set before the dialog runs so that EndDialog inside it takes the modal path. The
    // pending object makes the dialog's window attach to this CDialog before WM_INITDIALOG, and it
    // is cleared afterwards in case no window took it.
    m_modal = true;
    FrameworkSetPending(this);
    const intptr_t r = DialogBoxIndirectParam(inst, tpl, owner_of(m_pParentWnd), framework_dialog_proc, 0);
    FrameworkSetPending(nullptr);
    m_modal = false;
    return r;
}

BOOL CDialog::Create(int templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    if (parent)
        m_pParentWnd = parent;
    const HINSTANCE inst = m_hInst ? m_hInst : AfxGetResourceHandle();
    const DlgTemplate* tpl = FindDialogTemplate(inst, templateId);
    if (!tpl)
        return FALSE;
    m_modal = false;
    FrameworkSetPending(this);
    // The modeless dialog stays open after return; success means a window was created.
    const HWND h = CreateDialogIndirectParam(inst, tpl, owner_of(m_pParentWnd), framework_dialog_proc, 0);
    FrameworkSetPending(nullptr);
    return h != 0;
}

BOOL CDialog::OnInitDialog()
{
    // The first exchange loads member values into the controls.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed check leaves the dialog open, with focus on the offending control.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        // Each DDX/DDV failure goes through CDataExchange::Fail, which throws; the exception ends
        // the whole exchange at the first bad field.
        DoDataExchange(&dx);
    } catch (const DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::EndDialog(intptr_t result)
{
    // A modal dialog ends its modal loop with the result; a modeless one ignores the result.
    if (m_modal) {
        ::plat::EndDialog(m_hWnd, result);
        return;
    }
    // A modeless dialog ends by going away; its PostNcDestroy may delete it.
    DestroyWindow();
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    const int id = LOWORD(wParam);
    // Only button clicks are handled; other notifications, IDOK or IDCANCEL included, return FALSE
    // and go on to the default handling.
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

BOOL CDialog::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    return CWnd::OnMessage(msg, wParam, lParam, result);
}

// ---- data exchange ------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int id)
{
    // The control is remembered so that Fail can focus it; a control id that is missing gives 0.
    m_lastControl = ::plat::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    m_lastIsEdit = false;
    return m_lastControl;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    PrepareCtrl(id);
    m_lastIsEdit = true;
    return m_lastControl;
}

void CDataExchange::Fail()
{
    // The control is focused and, for an edit, all its text is selected before the exchange is
    // aborted.
    if (m_lastControl && IsWindow(m_lastControl)) {
        SetFocus(m_lastControl);
        if (m_lastIsEdit)
            SendMessage(m_lastControl, EM_SETSEL, 0, -1);
    }
    throw DataExchangeFailure{};
}

namespace {

std::string control_text(HWND h)
{
    const int n = GetWindowTextLength(h);
    // The buffer leaves room for the terminator, then is cut to the count actually read; a
    // negative length counts as 0.
    std::string s(static_cast<size_t>(std::max(0, n)) + 1, '\0');
    const int got = GetWindowText(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(0, got)));
    return s;
}

void fail_box(CDataExchange* dx, const char* text)
{
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    dx->Fail();
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    const HWND h = dx->PrepareEditCtrl(id);
    if (!h)
        return;
    if (dx->m_bSaveAndValidate) {
        int64_t v = 0;
        // On failure fail_box throws, so value keeps its old contents.
        if (!ParseDlgInt(control_text(h).c_str(), true, &v))
            fail_box(dx, "Please enter an integer.");
        // The 64-bit result is narrowed to int.
        value = static_cast<int>(v);
    } else {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", value);
        SetWindowText(h, buf);
    }
}

void DDX_Text(CDataExchange* dx, int id, long& value)
{
    // The value passes through int, so a long outside int's range does not survive the round trip.
    int v = static_cast<int>(value);
    DDX_Text(dx, id, v);
    value = v;
}

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    const HWND h = dx->PrepareEditCtrl(id);
    if (!h)
        return;
    if (dx->m_bSaveAndValidate) {
        const std::string t = control_text(h);
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        // Trailing spaces are allowed, but any other trailing text or an empty field fails: "2.5 "
        // is accepted and "2.5x" is not.
        while (end && *end == ' ')
            ++end;
        if (t.empty() || !end || *end != '\0')
            fail_box(dx, "Please enter a number.");
        value = v;
    } else {
        char buf[64];
        // %.15g gives short text for round values: 0.1 is shown as "0.1" and 3 as "3".
        std::snprintf(buf, sizeof buf, "%.15g", value);
        SetWindowText(h, buf);
    }
}

void DDX_Text(CDataExchange* dx, int id, std::string& value)
{
    const HWND h = dx->PrepareEditCtrl(id);
    if (!h)
        return;
    if (dx->m_bSaveAndValidate)
        value = control_text(h);
    else
        SetWindowText(h, value.c_str());
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    const HWND h = dx->PrepareCtrl(id);
    if (!h)
        return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(SendMessage(h, BM_GETCHECK, 0, 0));
    else
        SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    HWND h = dx->PrepareCtrl(id);
    if (!h)
        return;
    if (dx->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    // The group runs from this control to the next WS_GROUP.
    for (; h; h = GetWindow(h, GW_HWNDNEXT), ++index) {
        // The walk goes over following siblings until one with WS_GROUP; with three buttons and
        // the second checked, value becomes 1. Only the first checked button counts.
        if (index > 0 && (GetWindowLong(h, GWL_STYLE) & WS_GROUP))
            break;
        if (dx->m_bSaveAndValidate) {
            if (SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED && value < 0)
                value = index;
        } else {
            // On load, only the button at position value is checked; -1 unchecks every button in
            // the group.
            SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& value)
{
    const HWND h = dx->PrepareCtrl(id);
    if (!h)
        return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(SendMessage(h, CB_GETCURSEL, 0, 0));
    else
        SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal)
{
    // Only a save is checked: with min 1 and max 10, a value of 0 shows the message and aborts the
    // exchange.
    if (!dx->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    char text[96];
    std::snprintf(text, sizeof text, "Please enter an integer between %d and %d.", minVal, maxVal);
    fail_box(dx, text);
}

} // namespace plat
