// The dialog manager: dialogs from templates, the classic keyboard rules
// (Tab, arrows, Enter, Esc), modal loops and the item helpers.
#include "plat/dialog.h"
#include "controls/controls_p.h"
#include "dialogs/dialogs_p.h"
#include "plat/gdi.h"
#include "plat/loop.h"
#include "plat/modal.h"
#include "plat/res.h"
#include "plat/uihost.h"
#include <QKeyEvent>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace plat {

namespace {

// Per-dialog state, kept in the table below under a shared_ptr so that a message handler holding a
// copy can still use it after WM_NCDESTROY erases the entry. ended is set by EndDialog or by
// destruction, and the modal loop waits on it. eatenKeys records the Qt keys whose press the
// dialog manager consumed, so that the matching release is consumed too.
struct DlgRec {
    HWND hwnd = 0;
    DLGPROC proc = nullptr;
    LPARAM param = 0;
    HINSTANCE inst = 0;
    HFONT font = 0;
    bool ownFont = false;
    bool modal = false;
    bool ended = false;
    intptr_t result = 0;
    // Set only by SetDialogDefID. While it is 0, GetDialogDefID falls back to heldDefId and then
    // to whichever button carries the BS_DEFPUSHBUTTON style.
    int defId = 0;
    // The push button that is the default only while it has the focus, and
    // the dialog's own default meanwhile (when SetDialogDefID named none).
    HWND focusDefault = 0;
    // The dialog's own default id while a focused push button has borrowed its frame. Without it,
    // GetDialogDefID would find no BS_DEFPUSHBUTTON child and report 0 during that time. It is
    // used only when defId is 0.
    int heldDefId = 0;
    HWND lastFocus = 0;
    std::set<int> eatenKeys;
};

// The map is a function-local static, so it is built on first use whatever the order in which
// other globals start up.
std::map<HWND, std::shared_ptr<DlgRec>>& dialog_table()
{
    static std::map<HWND, std::shared_ptr<DlgRec>> m;
    return m;
}

// Hands the record from create_dialog to DialogClassProc. WM_CREATE arrives inside CreateWindowEx,
// before the handle is returned, so the record cannot be attached by handle any other way.
std::shared_ptr<DlgRec> g_pending;
// Shared by every dialog. CLR_INVALID means the system button-face colour is used; g_bkBrush is
// created lazily by bk_brush and deleted by SetDialogColors.
COLORREF g_bk = CLR_INVALID;
COLORREF g_text = CLR_INVALID;
HBRUSH g_bkBrush = 0;

// Yields null both for an unknown handle and for a handle still in the table whose window is no
// longer valid.
DlgRec* find_dlg(HWND hwnd)
{
    auto it = dialog_table().find(hwnd);
    if (it == dialog_table().end() || !IsWindow(hwnd))
        return nullptr;
    return it->second.get();
}

bool is_class(HWND hwnd, const char* cls)
{
    // Class names of 32 characters or more are cut short and so never match.
    char buf[32] = {};
    GetClassName(hwnd, buf, sizeof buf);
    return std::strcmp(buf, cls) == 0;
}

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

bool is_radio(HWND hwnd)
{
    const DWORD t = style_of(hwnd) & BS_TYPEMASK;
    return is_class(hwnd, WC_BUTTON) && (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON);
}

// Child windows in z-order, which is the order Tab, mnemonics and radio groups walk.
std::vector<HWND> children(HWND dlg)
{
    std::vector<HWND> out;
    for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        out.push_back(h);
    return out;
}

bool can_focus(HWND h)
{
    return IsWindowVisible(h) && IsWindowEnabled(h);
}

// The control the keyboard starts on: the first tab stop, and in a radio
// group the button that is checked, as Tab reaches the group.
HWND first_tab_stop(HWND dlg)
{
    for (HWND h : children(dlg))
        if ((style_of(h) & WS_TABSTOP) && can_focus(h)) {
            if (is_radio(h))
                for (HWND g : controls::GroupOf(h))
                    if (is_radio(g) && can_focus(g) && SendMessage(g, BM_GETCHECK, 0, 0) == BST_CHECKED)
                        return g;
            return h;
        }
    return 0;
}

// Rounds instead of truncating. For example, muldiv(8, 96, 72) gives 10.67, which becomes 11.
int muldiv(int a, int b, int c)
{
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

// A brush is made only for a custom colour. The system brush is returned as is and never deleted
// here.
HBRUSH bk_brush()
{
    if (g_bk == CLR_INVALID)
        return GetSysColorBrush(COLOR_BTNFACE);
    if (!g_bkBrush)
        g_bkBrush = CreateSolidBrush(g_bk);
    return g_bkBrush;
}

// Focus into a control the way the keyboard does: an edit's text selected.
void focus_control(HWND ctl)
{
    if (!ctl)
        return;
    SetFocus(ctl);
    if (IsWindow(ctl) && (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessage(ctl, EM_SETSEL, 0, -1);
}

// Shift+Tab usually arrives as Key_Backtab. Both map to VK_TAB, and dialog_key reads the direction
// from the original key.
UINT vk_of(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    default: return 0;
    }
}

// The letter after a single '&' in a control's text (0: none).
char mnemonic_of(const std::string& text)
{
    // For "a&&b&c" the pair "&&" is skipped and 'c' is returned. A '&' as the last character
    // yields 0, because the loop stops one short of the end. The letter is lowered so that it
    // compares with the lowercase letter passed to mnemonic.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// Alt+letter: a button with that mnemonic is clicked; a label's moves the
// focus to the next tab stop after it (its buddy). When several controls
// share the letter, each press moves the focus to the next of them after
// the focused one and nothing is clicked, so every one stays reachable.
bool mnemonic(HWND dlg, char letter)
{
    struct Match {
        size_t at;
        HWND control;
        HWND target; // what takes the focus
    };
    std::vector<HWND> kids = children(dlg);
    std::vector<Match> matches;
    for (size_t i = 0; i < kids.size(); ++i) {
        const HWND h = kids[i];
        // Labels are kept even when they cannot take the focus themselves, because they pass the
        // focus on. Other controls must be focusable.
        if (!can_focus(h) && !is_class(h, WC_STATIC))
            continue;
        char buf[256] = {};
        GetWindowText(h, buf, sizeof buf);
        if (mnemonic_of(buf) != letter)
            continue;
        if (is_class(h, WC_STATIC)) {
            // A label greyed with its field leads nowhere.
            if ((style_of(h) & SS_NOPREFIX) || !can_focus(h))
                continue;
            // The buddy is the first focusable tab stop after the label in z-order. With none, the
            // match still counts (the key is taken) but nothing is focused.
            HWND buddy = 0;
            for (size_t j = i + 1; j < kids.size() && !buddy; ++j)
                if ((style_of(kids[j]) & WS_TABSTOP) && can_focus(kids[j]))
                    buddy = kids[j];
            matches.push_back({i, h, buddy});
        } else if (is_class(h, WC_BUTTON) && (style_of(h) & BS_TYPEMASK) != BS_GROUPBOX) {
            matches.push_back({i, h, h});
        }
    }
    if (matches.empty())
        return false;
    // A lone label match moves the focus to its buddy. A lone button match is focused and clicked.
    if (matches.size() == 1) {
        const Match& m = matches[0];
        if (m.control != m.target) {
            if (m.target)
                focus_control(m.target);
        } else {
            SetFocus(m.control);
            SendMessage(m.control, BM_CLICK, 0, 0);
        }
        return true;
    }
    // Example: matches at child positions 2 and 5. With the focus at 3, the focus goes to 5; with
    // it at 6, or outside the children, it wraps to 2.
    const HWND focus = GetFocus();
    size_t from = kids.size();
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i] == focus)
            from = i;
    const Match* next = &matches[0];
    if (from < kids.size())
        for (const Match& m : matches)
            if (m.at > from) {
                next = &m;
                break;
            }
    if (next->target)
        focus_control(next->target);
    return true;
}

bool is_push(HWND h)
{
    if (!h || !is_class(h, WC_BUTTON))
        return false;
    const DWORD t = style_of(h) & BS_TYPEMASK;
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

// The style is sent only when it differs, with a redraw (TRUE), so repeated focus moves do not
// repaint needlessly.
void set_push_type(HWND b, DWORD type)
{
    if (is_push(b) && (style_of(b) & BS_TYPEMASK) != type)
        SendMessage(b, BM_SETSTYLE, type, TRUE);
}

// The default frame follows the focus: a focused push button is the default
// while it has the focus (Enter presses it); once the focus is on any other
// control the dialog's own default has the frame again.
void focus_moved(HWND focus)
{
    // A top-level window's parent is its owner: only a dialog's controls count.
    if (!(style_of(focus) & WS_CHILD))
        return;
    // A record exists only for the dialogs this manager made, so controls in other windows stop
    // here.
    const HWND dlg = GetParent(focus);
    DlgRec* d = dlg ? find_dlg(dlg) : nullptr;
    if (!d)
        return;
    // What the dialog gets back when it is activated, also when the focus
    // was set before the dialog was ever active (its initialisation's choice).
    d->lastFocus = focus;
    // The push button that borrowed the frame goes back to a plain push button once the focus has
    // left it.
    if (d->focusDefault && d->focusDefault != focus) {
        if (IsWindow(d->focusDefault))
            set_push_type(d->focusDefault, BS_PUSHBUTTON);
        d->focusDefault = 0;
    }
    // GetDialogDefID skips focusDefault, so own is the dialog's real default, not the borrower.
    const int ownId = GetDialogDefID(dlg);
    const HWND own = ownId ? GetDlgItem(dlg, ownId) : 0;
    // WM_GETDLGCODE runs the control's code, which may destroy the control or the dialog. The next
    // check stops before the record or handles it gave are used again.
    const bool button =
        (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
    if (!IsWindow(focus) || find_dlg(dlg) != d)
        return;
    // The focus is on some other push-type button: the dialog's default drops its frame. heldDefId
    // keeps its id findable, since the style no longer marks it.
    if (button && focus != own) {
        if (own && is_push(own) && (style_of(own) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            set_push_type(own, BS_PUSHBUTTON);
            if (!d->defId)
                d->heldDefId = ownId;
        }
        // Only real push buttons take the frame. Other controls reporting a push-button code leave
        // own unframed.
        if (is_push(focus)) {
            set_push_type(focus, BS_DEFPUSHBUTTON);
            d->focusDefault = focus;
        }
        return;
    }
    // The focus is on own or on a non-button: nothing is borrowed any more, and own is framed
    // again.
    d->heldDefId = 0;
    if (own)
        set_push_type(own, BS_DEFPUSHBUTTON);
}

// The keys the dialog manager takes before the focused control sees them.
bool dialog_key(HWND focus, int qtKey, Qt::KeyboardModifiers mods, bool press)
{
    // The top-level window is tried first. A dialog created as a child of another window is found
    // by walking up from the focus.
    const HWND dlg = core::TopLevelOf(focus);
    DlgRec* d = find_dlg(dlg);
    if (!d) {
        // A child dialog inside another window keeps its own rules.
        for (HWND h = focus; h; h = GetParent(h))
            if ((d = find_dlg(h)) != nullptr)
                break;
        if (!d)
            return false;
    }
    const UINT vk = vk_of(qtKey);
    // Releases of keys other than the navigation keys are consumed only when their press was,
    // which is the case for Alt+letter mnemonics.
    if (!press && !vk)
        return d->eatenKeys.erase(qtKey) > 0;
    if (press && !vk && (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) &&
        qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        if (!mnemonic(d->hwnd, static_cast<char>('a' + (qtKey - Qt::Key_A))))
            return false;
        // Looked up again because the click may have ended or destroyed the dialog.
        if (DlgRec* again = find_dlg(d->hwnd))
            again->eatenKeys.insert(qtKey);
        return true;
    }
    if (!vk)
        return false;
    if (!press)
        return d->eatenKeys.erase(qtKey) > 0;
    // Ctrl or Alt with a navigation key is left to the control.
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const HWND self = d->hwnd;
    // The control is asked, with the key, whether it wants it. A focus on the dialog itself wants
    // nothing. If answering destroyed the dialog, the key is reported taken so nobody else acts on
    // it.
    const LRESULT code = focus != self ? SendMessage(focus, WM_GETDLGCODE, vk, 0) : 0;
    if (!IsWindow(self))
        return true;
    bool taken = false;
    switch (vk) {
    case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
            return false;
        // Passing 0 when the dialog itself has the focus makes GetNextDlgTabItem start from an end
        // of the child list.
        focus_control(GetNextDlgTabItem(self, focus == self ? 0 : focus,
                                        qtKey == Qt::Key_Backtab || (mods & Qt::ShiftModifier)));
        taken = true;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS))
            return false;
        if (focus == self)
            return false;
        // Arrows move within the radio or control group. The key is taken even when there is
        // nowhere to go, so the control never sees it.
        const HWND next = GetNextDlgGroupItem(self, focus, vk == VK_LEFT || vk == VK_UP);
        if (next && next != focus) {
            focus_control(next);
            // Arrowing onto an auto radio button also checks it, as a click would.
            if (IsWindow(next) && is_radio(next) && (style_of(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessage(next, BM_CLICK, 0, 0);
        }
        taken = true;
        break;
    }
    case VK_RETURN: {
        if (code & DLGC_WANTALLKEYS)
            return false;
        // A focused push-type button presses itself when it is enabled. Otherwise the key is
        // swallowed.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            if (IsWindowEnabled(focus))
                SendMessage(self, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                            static_cast<LPARAM>(focus));
        } else if (const int def = GetDialogDefID(self)) {
            const HWND ctl = GetDlgItem(self, def);
            if (ctl && !IsWindowEnabled(ctl))
                MessageBeep(0);
            else
                SendMessage(self, WM_COMMAND, MAKEWPARAM(def, BN_CLICKED), static_cast<LPARAM>(ctl));
        } else {
            // With no default at all, Enter still sends IDOK.
            SendMessage(self, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        taken = true;
        break;
    }
    case VK_ESCAPE:
        if (code & DLGC_WANTALLKEYS)
            return false;
        // Escape always sends IDCANCEL. The handle is the cancel button's, or 0 when there is
        // none.
        SendMessage(self, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    static_cast<LPARAM>(GetDlgItem(self, IDCANCEL)));
        taken = true;
        break;
    default:
        break;
    }
    // Kept only when the dialog survived the command, so its release is consumed.
    if (taken)
        if (DlgRec* again = find_dlg(self))
            again->eatenKeys.insert(qtKey);
    return taken;
}

HFONT template_font(const DlgTemplate* tpl, bool* own)
{
    *own = false;
    // A zero or negative size means 8 points, and an empty face means "MS Sans Serif". That pair
    // maps to the stock GUI font, which the caller must not delete.
    const int points = tpl->points > 0 ? tpl->points : 8;
    const char* face = tpl->face && *tpl->face ? tpl->face : "MS Sans Serif";
    if (points == 8 && std::strcmp(face, "MS Sans Serif") == 0)
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    *own = true;
    // The negative height asks for the character height in pixels at 96 per inch. For example, 10
    // points gives muldiv(10, 96, 72), which is 13, so the height is -13. own is set, so the
    // dialog deletes this font at destruction.
    return CreateFont(-muldiv(points, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                      0, face);
}

HWND create_dialog(HINSTANCE inst, const DlgTemplate* tpl, HWND owner, DLGPROC proc, LPARAM param,
                   bool modal)
{
    if (!tpl)
        return 0;
    InitControls();
    InitCommonControls();
    dialogs::InitDialogs();
    auto rec = std::make_shared<DlgRec>();
    rec->proc = proc;
    rec->param = param;
    rec->inst = inst;
    rec->modal = modal;
    rec->font = template_font(tpl, &rec->ownFont);

    // The dialog is created hidden, so WM_INITDIALOG runs before anything shows. It is shown
    // afterwards only if the template asked for that.
    DWORD style = tpl->style & ~WS_VISIBLE;
    const bool child = style & WS_CHILD;
    int x = tpl->x, y = tpl->y;
    // A child dialog keeps the template position relative to its parent. A top-level one is placed
    // in screen coordinates.
    if (!child) {
        if (tpl->style & DS_CENTER) {
            RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            if (owner)
                GetWindowRect(core::TopLevelOf(owner), &area);
            // Centred on the owner's top-level window, or on the screen. For example, on a
            // 1920-pixel-wide screen with cx 400, x is 760.
            x = area.left + (area.right - area.left - tpl->cx) / 2;
            y = area.top + (area.bottom - area.top - tpl->cy) / 2;
        } else if (owner) {
            POINT pt{tpl->x, tpl->y};
            ClientToScreen(owner, &pt);
            x = pt.x;
            y = pt.y;
        }
    }
    // Set just around CreateWindowEx so that only this creation's WM_CREATE adopts the record. It
    // is cleared afterwards in case WM_CREATE never took it.
    g_pending = rec;
    const HWND hwnd = CreateWindowEx(0, WC_DIALOG, ResourceText(inst, tpl->caption), style, x, y,
                                     tpl->cx, tpl->cy, owner, 0, inst, reinterpret_cast<void*>(param));
    g_pending.reset();
    if (!hwnd) {
        // The window never existed, so WM_NCDESTROY will not free the font; it is freed here.
        if (rec->ownFont)
            DeleteObject(rec->font);
        return 0;
    }
    // The template gives the client size; the frame comes on top.
    RECT wr, cr;
    GetWindowRect(hwnd, &wr);
    GetClientRect(hwnd, &cr);
    // Example: a 300×200 template whose window came out 300×200 with a 292×177 client is resized
    // to 308×223.
    if (cr.right != tpl->cx || cr.bottom != tpl->cy)
        SetWindowPos(hwnd, 0, 0, 0, (wr.right - wr.left) + tpl->cx - cr.right,
                     (wr.bottom - wr.top) + tpl->cy - cr.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    for (const DlgItemTemplate& it : tpl->items) {
        // A static whose text is "#n" shows the icon with resource number n and gets empty text.
        const bool iconRef = it.text && it.text[0] == '#' && it.cls && std::strcmp(it.cls, WC_STATIC) == 0;
        const char* text = iconRef ? "" : ResourceText(inst, it.text);
        // WS_CHILD is forced on every item, and the item id travels in the menu-handle argument.
        const HWND ctl = CreateWindowEx(it.exStyle, it.cls, text, (it.style | WS_CHILD), it.x, it.y, it.cx,
                                        it.cy, hwnd, static_cast<HMENU>(it.id), inst, nullptr);
        // Creating a control can run code that destroys the dialog. If so, the function stops at
        // once.
        if (!IsWindow(hwnd))
            return 0;
        // One control failing fails the whole dialog. DestroyWindow frees the record and the font
        // through WM_NCDESTROY.
        if (!ctl) {
            DestroyWindow(hwnd);
            return 0;
        }
        // Every control has the dialog's font before WM_INITDIALOG, so the initialisation measures
        // text in that font.
        SendMessage(ctl, WM_SETFONT, rec->font, FALSE);
        if (iconRef)
            SendMessage(ctl, STM_SETICON, LoadIcon(inst, std::atoi(it.text + 1)), 0);
    }
    SendMessage(hwnd, WM_SETFONT, rec->font, FALSE);
    const HWND first = first_tab_stop(hwnd);
    // wParam offers the first tab stop. A nonzero reply asks this code to place the focus itself.
    const LRESULT focusIt = SendMessage(hwnd, WM_INITDIALOG, first, param);
    if (!IsWindow(hwnd))
        return 0;
    if ((tpl->style & WS_VISIBLE) && !rec->ended)
        ShowWindow(hwnd, SW_SHOW);
    // Where the keyboard starts is known once the initialisation has set the
    // controls (the radio it checked, the controls it made or enabled).
    if (focusIt && IsWindow(hwnd) && !rec->ended)
        focus_control(first_tab_stop(hwnd));
    return IsWindow(hwnd) ? hwnd : 0;
}

} // namespace

namespace dialogs {

void SetDialogColors(COLORREF bk, COLORREF text)
{
    g_bk = bk;
    g_text = text;
    if (g_bkBrush)
        DeleteObject(g_bkBrush);
    g_bkBrush = 0;
}

LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The first WM_CREATE after create_dialog set g_pending attaches that record to this handle.
    if (msg == WM_CREATE && g_pending && !find_dlg(hwnd)) {
        g_pending->hwnd = hwnd;
        dialog_table()[hwnd] = g_pending;
        g_pending.reset();
        // When controls::TakePendingAttach yields a procedure, WM_CREATE is passed to it and not
        // handled further here.
        if (WNDPROC next = controls::TakePendingAttach(hwnd, DialogClassProc))
            return next(hwnd, msg, wParam, lParam);
    }
    // The local shared_ptr keeps the record alive until this call returns, even when WM_NCDESTROY
    // erases it from the table during the call.
    std::shared_ptr<DlgRec> keep;
    if (auto it = dialog_table().find(hwnd); it != dialog_table().end())
        keep = it->second;
    DlgRec* d = keep.get();
    if (!d)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    // WM_NCDESTROY is excluded here because its case below calls the dialog procedure itself, so
    // the procedure sees it exactly once.
    if (d->proc && msg != WM_NCDESTROY) {
        const intptr_t r = d->proc(hwnd, msg, wParam, lParam);
        // A nonzero reply means the procedure handled the message. The colour messages and
        // WM_INITDIALOG return that value itself (a brush, or the focus flag); every other message
        // returns 0, and the default handling below is skipped.
        if (r) {
            switch (msg) {
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
            case WM_INITDIALOG:
                return r;
            default:
                return 0;
            }
        }
        if (!IsWindow(hwnd))
            return 0;
    }
    switch (msg) {
    case WM_INITDIALOG:
        // Without a procedure, TRUE lets create_dialog set the focus. A procedure that returned 0
        // is answered FALSE.
        return d->proc ? FALSE : TRUE;
    case WM_CLOSE:
        // Closing becomes an IDCANCEL command, so the dialog procedure decides whether and how the
        // dialog ends.
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        return 0;
    case WM_ERASEBKGND: {
        const HDC dc = static_cast<HDC>(wParam);
        // The background brush is asked of the dialog itself first, so a procedure answering
        // WM_CTLCOLORDLG colours the background. A null answer falls back to the shared brush.
        auto brush = static_cast<HBRUSH>(SendMessage(hwnd, WM_CTLCOLORDLG, dc, static_cast<LPARAM>(hwnd)));
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, brush ? brush : bk_brush());
        return 1;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORMSGBOX:
        return static_cast<LRESULT>(bk_brush());
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Without custom colours, statics and buttons get 0 and paint with their own colours.
        if (g_bk == CLR_INVALID)
            return 0;
        SetBkColor(static_cast<HDC>(wParam), g_bk);
        if (g_text != CLR_INVALID)
            SetTextColor(static_cast<HDC>(wParam), g_text);
        return static_cast<LRESULT>(bk_brush());
    case WM_ACTIVATE:
        // The dialog keeps the keyboard on the control that had it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND f = GetFocus();
            if (f && IsChild(hwnd, f))
                d->lastFocus = f;
        } else {
            const HWND f = GetFocus();
            // Only when the focus is not already inside, for example when WM_INITDIALOG already
            // placed it. The focus is restored only if the remembered control is still a focusable
            // child; otherwise it goes to the first tab stop.
            if (!f || !IsChild(hwnd, f)) {
                HWND target = d->lastFocus && IsWindow(d->lastFocus) && IsChild(hwnd, d->lastFocus) &&
                                      can_focus(d->lastFocus)
                                  ? d->lastFocus
                                  : first_tab_stop(hwnd);
                // As the keyboard reaches it: an edit's text selected, so a
                // figure typed replaces the one shown.
                if (target)
                    focus_control(target);
            }
        }
        return 0;
    case WM_SETFONT:
        d->font = static_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return d->font;
    // The procedure gets its last message. ended is set so that a running modal loop stops. An
    // owned font is deleted and the entry erased; the record outlives this only through the
    // shared_ptr copies.
    case WM_NCDESTROY: {
        if (d->proc)
            d->proc(hwnd, msg, wParam, lParam);
        d->ended = true;
        if (d->ownFont)
            DeleteObject(d->font);
        d->ownFont = false;
        dialog_table().erase(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void InitDialogs()
{
    // Registration and hook installation happen once per process. The hooks route control
    // keystrokes to dialog_key and focus changes to focus_moved.
    static bool done = false;
    if (done)
        return;
    done = true;
    InitControls();
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DialogClassProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = WC_DIALOG;
    RegisterClass(&wc);
    controls::SetDialogKeyHook(dialog_key);
    core::SetFocusHook(focus_moved);
}

} // namespace dialogs

HWND CreateDialogIndirectParam(HINSTANCE inst, const DlgTemplate* tpl, HWND owner, DLGPROC proc,
                               LPARAM param)
{
    // Modeless: DialogShown is reported only when the template made the dialog visible and its
    // initialisation did not end it.
    const HWND hwnd = create_dialog(inst, tpl, owner, proc, param, false);
    if (hwnd && IsWindowVisible(hwnd))
        DialogShown(hwnd, tpl->id);
    return IsWindow(hwnd) ? hwnd : 0;
}

HWND CreateDialogParam(HINSTANCE inst, int templateId, HWND owner, DLGPROC proc, LPARAM param)
{
    // An unknown template id gives a null template, and the creation then returns 0.
    return CreateDialogIndirectParam(inst, FindDialogTemplate(inst, templateId), owner, proc, param);
}

intptr_t DialogBoxIndirectParam(HINSTANCE inst, const DlgTemplate* tpl, HWND owner, DLGPROC proc,
                                LPARAM param)
{
    // -1 means no dialog was made, whether the template is missing or creation failed.
    if (!tpl)
        return -1;
    // Drawing so far is shown before the dialog takes over; no tick runs
    // while it is open.
    ModalScope scope;
    const HWND prevFocus = GetFocus();
    owner = core::ModalOwnerFor(owner);
    const HWND ownerTop = owner ? core::TopLevelOf(owner) : 0;
    // Only an owner that was enabled before is disabled, and re-enabled afterwards, so a disabled
    // owner stays disabled.
    const bool ownerEnabled = ownerTop && IsWindowEnabled(ownerTop);
    const HWND hwnd = create_dialog(inst, tpl, owner, proc, param, true);
    if (!hwnd)
        return -1;
    // A copy of the record keeps the result readable after DestroyWindow has erased the table
    // entry.
    std::shared_ptr<DlgRec> d = dialog_table()[hwnd];
    // Opened by a click on a button, the dialog runs inside the click's
    // delivery; its keys must still reach its dialog manager.
    const controls::DeliveryPause pause;
    core::PushModalWindow(hwnd);
    if (ownerEnabled)
        EnableWindow(ownerTop, FALSE);
    // A dialog ended during its initialisation is never shown and never looped on.
    if (!d->ended) {
        ShowWindow(hwnd, SW_SHOW);
        // The dialog asks to be the active window even when its
        // initialisation already put the focus on one of its controls: a
        // window manager need not activate a new window by itself, and the
        // keys would then still go to the window behind.
        if (!d->ended && IsWindow(hwnd))
            SetActiveWindow(hwnd);
    }
    if (!d->ended && IsWindow(hwnd))
        DialogShown(hwnd, tpl->id);
    if (!d->ended && IsWindow(hwnd))
        RunModalLoop(d->ended);
    core::PopModalWindow(hwnd);
    // The result is read before the window is destroyed. The owner is enabled again before the
    // dialog is destroyed, and the earlier focus is then put back if it still exists.
    const intptr_t result = d->result;
    if (ownerEnabled && IsWindow(ownerTop))
        EnableWindow(ownerTop, TRUE);
    if (IsWindow(hwnd))
        DestroyWindow(hwnd);
    if (prevFocus && IsWindow(prevFocus))
        SetFocus(prevFocus);
    return result;
}

intptr_t DialogBoxParam(HINSTANCE inst, int templateId, HWND owner, DLGPROC proc, LPARAM param)
{
    return DialogBoxIndirectParam(inst, FindDialogTemplate(inst, templateId), owner, proc, param);
}

// Only marks and hides the dialog; the window is destroyed by DialogBoxIndirectParam after its
// loop. A modeless dialog stays hidden, not destroyed.
BOOL EndDialog(HWND dlg, intptr_t result)
{
    DlgRec* d = find_dlg(dlg);
    if (!d)
        return FALSE;
    d->result = result;
    d->ended = true;
    ShowWindow(dlg, SW_HIDE);
    return TRUE;
}

void SetDialogDefID(HWND dlg, int id)
{
    DlgRec* d = find_dlg(dlg);
    if (!d)
        return;
    // The old id is read before defId changes, so the button that showed the frame is the one
    // demoted.
    const int old = GetDialogDefID(dlg);
    d->defId = id;
    d->heldDefId = 0;
    // A focused button that is now the real default is no longer a borrower, so focus_moved will
    // not take its frame away.
    if (d->focusDefault && GetDlgCtrlID(d->focusDefault) == id)
        d->focusDefault = 0;
    if (old && old != id)
        if (HWND b = GetDlgItem(dlg, old); b && is_class(b, WC_BUTTON) &&
                                           (style_of(b) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (HWND b = GetDlgItem(dlg, id); b && is_class(b, WC_BUTTON) &&
                                      (style_of(b) & BS_TYPEMASK) == BS_PUSHBUTTON)
        SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

int GetDialogDefID(HWND dlg)
{
    DlgRec* d = find_dlg(dlg);
    if (!d)
        return 0;
    // The order is: the explicit id, then the held id, then the first button styled as default
    // other than the temporary borrower. It returns 0 when none applies.
    if (d->defId)
        return d->defId;
    if (d->heldDefId)
        return d->heldDefId;
    for (HWND h : children(dlg))
        if (h != d->focusDefault && is_class(h, WC_BUTTON) && (style_of(h) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return GetDlgCtrlID(h);
    return 0;
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous)
{
    std::vector<HWND> kids = children(dlg);
    const int n = static_cast<int>(kids.size());
    if (n == 0)
        return 0;
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (kids[static_cast<size_t>(i)] == ctl)
            at = i;
    const int step = previous ? -1 : 1;
    // A ctl that is not a child (0, or the dialog itself) starts outside the list. With n = 5,
    // forward begins at 0 and backward at 4.
    int i = at < 0 ? (previous ? n : -1) : at;
    // A radio group is one stop: Tab leaves it for the next control, which
    // its own buttons' tab stops would otherwise hold forever (each of them
    // leads back to the checked one).
    std::vector<HWND> ownGroup;
    if (at >= 0 && is_radio(ctl))
        ownGroup = controls::GroupOf(ctl);
    // At most n steps, wrapping around. When ctl is the only stop, it is reached last and
    // returned.
    for (int k = 0; k < n; ++k) {
        i = (i + step + n) % n;
        const HWND h = kids[static_cast<size_t>(i)];
        if (!(style_of(h) & WS_TABSTOP) || !can_focus(h))
            continue;
        if (h != ctl && is_radio(h) && std::find(ownGroup.begin(), ownGroup.end(), h) != ownGroup.end())
            continue;
        // Into a radio group: its checked button.
        if (is_radio(h))
            for (HWND g : controls::GroupOf(h))
                if (is_radio(g) && can_focus(g) && SendMessage(g, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    return g;
        return h;
    }
    // No focusable tab stop is found, so the focus stays where it is.
    return ctl;
}

HWND GetNextDlgGroupItem(HWND, HWND ctl, BOOL previous)
{
    std::vector<HWND> group = controls::GroupOf(ctl);
    const int n = static_cast<int>(group.size());
    // A ctl not found in its group counts as position 0.
    int at = 0;
    for (int i = 0; i < n; ++i)
        if (group[static_cast<size_t>(i)] == ctl)
            at = i;
    for (int k = 1; k < n; ++k) {
        // Adding 2n keeps the index non-negative. For example, with n = 3, at 0 and going back, (0
        // - 1 + 6) % 3 gives 2. Controls that cannot take the focus are skipped, and with none
        // left ctl is returned.
        const HWND h = group[static_cast<size_t>((at + (previous ? -k : k) + n * 2) % n)];
        if (can_focus(h))
            return h;
    }
    return ctl;
}

BOOL SetDlgItemText(HWND dlg, int id, const char* text)
{
    const HWND h = GetDlgItem(dlg, id);
    return h ? SetWindowText(h, text) : FALSE;
}

UINT GetDlgItemText(HWND dlg, int id, char* buf, int size)
{
    const HWND h = GetDlgItem(dlg, id);
    if (!h) {
        // A missing item still leaves an empty string in the buffer.
        if (buf && size > 0)
            buf[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(h, buf, size));
}

// Accepts leading spaces only, a '-' only when signed, then digits and nothing after them. " 42"
// gives 42. "-5" is accepted signed but rejected unsigned. "3000000000" passes unsigned but fails
// signed. "12a", "" and "12 " all fail. value is 0 on any failure.
bool ParseDlgInt(const char* text, bool signedValue, int64_t* value)
{
    *value = 0;
    if (!text)
        return false;
    const char* p = text;
    while (*p == ' ')
        ++p;
    bool neg = false;
    if (signedValue && *p == '-') {
        neg = true;
        ++p;
    }
    if (*p < '0' || *p > '9')
        return false;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // Stopping as soon as the value passes 0xFFFFFFFF keeps the accumulation far from int64
        // overflow for any length of digits.
        if (v > 0xFFFFFFFFLL)
            return false;
    }
    if (*p != '\0')
        return false;
    if (neg)
        v = -v;
    if (signedValue ? (v < INT32_MIN || v > INT32_MAX) : v > 0xFFFFFFFFLL)
        return false;
    *value = v;
    return true;
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL signedValue)
{
    char buf[64] = {};
    const HWND h = GetDlgItem(dlg, id);
    int64_t v = 0;
    bool good = false;
    // Text of 64 characters or more is rejected without being read.
    if (h && GetWindowTextLength(h) < static_cast<int>(sizeof buf))
        good = GetWindowText(h, buf, sizeof buf) >= 0 && ParseDlgInt(buf, signedValue, &v);
    if (ok)
        *ok = good ? TRUE : FALSE;
    // A signed result travels as its 32-bit pattern; for example, -5 comes back as 4294967291.
    return good ? static_cast<UINT>(static_cast<uint32_t>(v)) : 0;
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL signedValue)
{
    char buf[16];
    if (signedValue)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
    else
        std::snprintf(buf, sizeof buf, "%u", value);
    return SetDlgItemText(dlg, id, buf);
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check)
{
    const HWND h = GetDlgItem(dlg, id);
    if (!h)
        return FALSE;
    SendMessage(h, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id)
{
    const HWND h = GetDlgItem(dlg, id);
    return h ? static_cast<UINT>(SendMessage(h, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dlg, int firstId, int lastId, int checkId)
{
    // Every existing id in the range is set, checkId checked and the rest unchecked. An empty
    // range does nothing, and the result is TRUE regardless.
    for (int id = firstId; id <= lastId; ++id)
        if (const HWND h = GetDlgItem(dlg, id))
            SendMessage(h, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const HWND h = GetDlgItem(dlg, id);
    // A missing item gives 0, which looks the same as a control that answered 0.
    return h ? SendMessage(h, msg, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND dlg, RECT* rect)
{
    if (!rect || !IsWindow(dlg))
        return FALSE;
    int bx = 0, by = 0;
    // Converts dialog units to pixels with the dialog font's base units: x·bx/4 and y·by/8,
    // rounded. For example, with bx 7 and by 14, left 10 becomes 18 and top 8 becomes 14.
    controls::BaseUnits(static_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0)), &bx, &by);
    rect->left = muldiv(rect->left, bx, 4);
    rect->right = muldiv(rect->right, bx, 4);
    rect->top = muldiv(rect->top, by, 8);
    rect->bottom = muldiv(rect->bottom, by, 8);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    int bx = 0, by = 0;
    // The base units for font 0, with x in the low word and y in the high word.
    controls::BaseUnits(0, &bx, &by);
    return MAKELONG(bx, by);
}

} // namespace plat
