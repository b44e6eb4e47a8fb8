// Qt input turned into window messages; focus, capture, cursors and the
// windows' own scroll bars.
#include "core/widgets_p.h"
#include "ipc/ipc_p.h"
#include "plat/link.h"
#include "kernel/handles_p.h"
#include "plat/clock.h"
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/menu.h"
#include "plat/text.h"
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <map>

namespace plat {

namespace core {

namespace {

// Window that owns the keyboard as this layer sees it. SetFocus sets it before sending
// WM_KILLFOCUS, so that handler already sees the new owner. GetFocus reports it only while the
// window still exists.
HWND g_focus = 0;
// Window that gets all mouse input, in its own client coordinates. It is 0 when nothing has the
// capture; MouseEvent then delivers only to the window under the pointer.
HWND g_capture = 0;
// Top-level window this layer last recorded as active. ActivationChanged and ForgetInputState keep
// it up to date, and WM_ACTIVATE pairs are sent from its old and new values.
HWND g_active = 0;
HWND g_cursorTarget = 0;     // the window whose mouse message is being handled
// Cursor handle chosen by the last SetCursor. 0 means no cursor at all, and apply_cursor then
// blanks the pointer.
HCURSOR g_cursor = 0;
// Whether this layer has pushed Qt's application-wide wait cursor, so that it is pushed once and
// popped once.
bool g_waitOverride = false;
// Raised while SetFocus moves Qt's own focus, so the focus events that move causes are not turned
// back into another SetFocus.
bool g_settingFocus = false;
// The modifiers held with the latest key, for GetKeyState.
Qt::KeyboardModifiers g_keyMods;
// Called after a window has taken the focus and kept it through its WM_SETFOCUS handler.
FocusHook g_focusHook = nullptr;
// Rectangle recorded by ClipCursor. It is meaningful only while g_clipped is set.
RECT g_clip{};
bool g_clipped = false;
// Screen position of the latest mouse event, as GetCursorPos reports it. Wheel events do not
// update it.
QPoint g_lastPos;
// The top-level window a mouse button went down in, while one is down. When
// that window goes before the button comes up (a box closed by its button on
// the press), the rest of the click (the release, and the press the window
// system makes up for the window now beneath) goes to no window.
HWND g_pressTop = 0;
// Set when the top-level window that took the press goes away during a button message. MouseEvent
// then drops button messages until every button is up.
bool g_restOfClickGone = false;
// Button messages being handled: only a window that goes while one is (the
// box its own button closes) takes the rest of the click with it; one closed
// later, by a timer or a key while the button is held, leaves the click be.
int g_buttonDepth = 0;

// Pairs a standard cursor id with the Qt shape that draws it.
struct CursorInfo {
    UINT id;
    Qt::CursorShape shape;
};
// Standard cursor shapes, by handle once loaded.
const CursorInfo kCursors[] = {
    {IDC_ARROW, Qt::ArrowCursor},      {IDC_IBEAM, Qt::IBeamCursor},
    {IDC_WAIT, Qt::WaitCursor},        {IDC_CROSS, Qt::CrossCursor},
    {IDC_UPARROW, Qt::UpArrowCursor},  {IDC_SIZENWSE, Qt::SizeFDiagCursor},
    {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},
    {IDC_SIZENS, Qt::SizeVerCursor},   {IDC_SIZEALL, Qt::SizeAllCursor},
    {IDC_NO, Qt::ForbiddenCursor},     {IDC_APPSTARTING, Qt::BusyCursor},
    {IDC_HELP, Qt::WhatsThisCursor},
};
// A standard shape, or a module's picture with its hot spot.
struct CursorLook {
    // Used when image is null. A module cursor instead carries an image and the hot spot within
    // it.
    Qt::CursorShape shape = Qt::ArrowCursor;
    QImage image;
    QPoint hot;
};
// Maps each cursor handle LoadCursor has handed out to the look it draws. SetCursor accepts only
// handles found here.
std::map<HCURSOR, CursorLook>& cursor_looks()
{
    static std::map<HCURSOR, CursorLook> m;
    return m;
}
// One handle per standard cursor id, created the first time that id is loaded, so repeated loads
// return the same handle.
std::map<UINT, HCURSOR>& loaded_cursors()
{
    static std::map<UINT, HCURSOR> m;
    return m;
}
// Module cursors cached by module and resource id. ForgetModuleCursor drops an entry so the next
// load asks the source again.
std::map<std::pair<HINSTANCE, int>, HCURSOR>& module_cursors()
{
    static std::map<std::pair<HINSTANCE, int>, HCURSOR> m;
    return m;
}
// Callback that supplies a module cursor's image and hot spot. Without it, module cursors cannot
// be loaded.
ModuleCursorSource g_moduleCursors = nullptr;

// True when hwnd is root or a descendant of it. The walk climbs parents only while the window has
// WS_CHILD, so an owned top-level window does not count as inside its owner.
bool within(HWND hwnd, HWND root)
{
    for (WindowRec* r = Find(hwnd); r; r = (r->style & WS_CHILD) ? Find(r->parent) : nullptr)
        if (r->hwnd == root)
            return true;
    return false;
}

// Builds the MK_ key-state bits that mouse messages carry. Only the three main buttons, Shift and
// Control are reported.
WPARAM mk_flags(Qt::MouseButtons b, Qt::KeyboardModifiers m)
{
    WPARAM f = 0;
    if (b & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (b & Qt::RightButton)
        f |= MK_RBUTTON;
    if (b & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (m & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (m & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

struct KeyInfo {
    int key;
    UINT vk;
    BYTE scan;
    bool extended;
};
// Qt keys to virtual keys and set-1 scan codes.
const KeyInfo kKeys[] = {
    {Qt::Key_Backspace, VK_BACK, 0x0E, false}, {Qt::Key_Tab, VK_TAB, 0x0F, false},
    {Qt::Key_Backtab, VK_TAB, 0x0F, false},    {Qt::Key_Return, VK_RETURN, 0x1C, false},
    {Qt::Key_Enter, VK_RETURN, 0x1C, true},    {Qt::Key_Shift, VK_SHIFT, 0x2A, false},
    {Qt::Key_Control, VK_CONTROL, 0x1D, false}, {Qt::Key_Alt, VK_MENU, 0x38, false},
    {Qt::Key_Pause, VK_PAUSE, 0x45, false},    {Qt::Key_CapsLock, VK_CAPITAL, 0x3A, false},
    {Qt::Key_Escape, VK_ESCAPE, 0x01, false},  {Qt::Key_Space, VK_SPACE, 0x39, false},
    {Qt::Key_PageUp, VK_PRIOR, 0x49, true},    {Qt::Key_PageDown, VK_NEXT, 0x51, true},
    {Qt::Key_End, VK_END, 0x4F, true},         {Qt::Key_Home, VK_HOME, 0x47, true},
    {Qt::Key_Left, VK_LEFT, 0x4B, true},       {Qt::Key_Up, VK_UP, 0x48, true},
    {Qt::Key_Right, VK_RIGHT, 0x4D, true},     {Qt::Key_Down, VK_DOWN, 0x50, true},
    {Qt::Key_Print, VK_SNAPSHOT, 0x37, true},  {Qt::Key_Insert, VK_INSERT, 0x52, true},
    {Qt::Key_Delete, VK_DELETE, 0x53, true},   {Qt::Key_Help, VK_HELP, 0x63, false},
    {Qt::Key_NumLock, VK_NUMLOCK, 0x45, true}, {Qt::Key_ScrollLock, VK_SCROLL, 0x46, false},
    {Qt::Key_Semicolon, VK_OEM_1, 0x27, false}, {Qt::Key_Colon, VK_OEM_1, 0x27, false},
    {Qt::Key_Equal, VK_OEM_PLUS, 0x0D, false}, {Qt::Key_Plus, VK_OEM_PLUS, 0x0D, false},
    {Qt::Key_Comma, VK_OEM_COMMA, 0x33, false}, {Qt::Key_Less, VK_OEM_COMMA, 0x33, false},
    {Qt::Key_Minus, VK_OEM_MINUS, 0x0C, false}, {Qt::Key_Underscore, VK_OEM_MINUS, 0x0C, false},
    {Qt::Key_Period, VK_OEM_PERIOD, 0x34, false}, {Qt::Key_Greater, VK_OEM_PERIOD, 0x34, false},
    {Qt::Key_Slash, VK_OEM_2, 0x35, false},    {Qt::Key_Question, VK_OEM_2, 0x35, false},
    {Qt::Key_QuoteLeft, VK_OEM_3, 0x29, false}, {Qt::Key_AsciiTilde, VK_OEM_3, 0x29, false},
    {Qt::Key_BracketLeft, VK_OEM_4, 0x1A, false}, {Qt::Key_BraceLeft, VK_OEM_4, 0x1A, false},
    {Qt::Key_Backslash, VK_OEM_5, 0x2B, false}, {Qt::Key_Bar, VK_OEM_5, 0x2B, false},
    {Qt::Key_BracketRight, VK_OEM_6, 0x1B, false}, {Qt::Key_BraceRight, VK_OEM_6, 0x1B, false},
    {Qt::Key_Apostrophe, VK_OEM_7, 0x28, false}, {Qt::Key_QuoteDbl, VK_OEM_7, 0x28, false},
};
// Set-1 scan codes of the letter and digit keys.
const BYTE kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                              0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
const BYTE kDigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
const BYTE kPadScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
const BYTE kFScan[12] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58};

// Fills out with the virtual key, scan code and extended flag for a Qt key, and returns false for
// keys it cannot map. Letters, digits and F-keys are computed from their offset. For example,
// Key_C gives 'A' + 2 = 'C', and Key_F3 gives VK_F1 + 2.
bool key_info(int key, bool keypad, KeyInfo* out)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        *out = {key, static_cast<UINT>('A' + (key - Qt::Key_A)), kLetterScan[key - Qt::Key_A], false};
        return true;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const int d = key - Qt::Key_0;
        // The keypad modifier separates the number-pad digits from the top row, so their virtual
        // keys become VK_NUMPAD0 and up.
        if (keypad)
            *out = {key, VK_NUMPAD0 + static_cast<UINT>(d), kPadScan[d], false};
        else
            *out = {key, static_cast<UINT>('0' + d), kDigitScan[d], false};
        return true;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        *out = {key, VK_F1 + static_cast<UINT>(key - Qt::Key_F1), kFScan[key - Qt::Key_F1], false};
        return true;
    }
    // Operators on the number pad share Qt keys with the main keyboard, so they are matched before
    // the shared table.
    if (keypad) {
        switch (key) {
        case Qt::Key_Asterisk: *out = {key, VK_MULTIPLY, 0x37, false}; return true;
        case Qt::Key_Plus: *out = {key, VK_ADD, 0x4E, false}; return true;
        case Qt::Key_Minus: *out = {key, VK_SUBTRACT, 0x4A, false}; return true;
        case Qt::Key_Period: *out = {key, VK_DECIMAL, 0x53, false}; return true;
        case Qt::Key_Slash: *out = {key, VK_DIVIDE, 0x35, true}; return true;
        default: break;
        }
    }
    // The table lists shifted symbols, such as Colon next to Semicolon, so either Qt key yields
    // the same physical key.
    for (const KeyInfo& k : kKeys)
        if (k.key == key) {
            *out = k;
            // Keypad editing keys are the non-extended twins.
            if (keypad && k.extended && key != Qt::Key_Enter && key != Qt::Key_NumLock)
                out->extended = false;
            return true;
        }
    return false;
}

// Shows the current cursor over target's client widget. A null cursor hides the pointer there
// instead.
void apply_cursor(HWND target)
{
    WindowRec* r = Find(target);
    if (!r || !r->client)
        return;
    if (!g_cursor) {
        r->client->setCursor(Qt::BlankCursor);
        return;
    }
    r->client->setCursor(CursorFor(g_cursor));
}

// Delivers one mouse message. target is made the cursor target for the whole call, so a SetCursor
// from inside the handlers lands on it. The previous target is put back afterwards, so nested
// deliveries unwind correctly.
void send_mouse(HWND target, UINT msg, WPARAM flags, const QPoint& client, bool setCursor)
{
    const HWND saved = g_cursorTarget;
    g_cursorTarget = target;
    if (setCursor) {
        SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(HTCLIENT, msg));
    }
    // A WM_SETCURSOR handler may have destroyed the window, so it is checked again before the
    // mouse message is sent.
    if (Find(target))
        SendMessage(target, msg, flags, MAKELPARAM(client.x(), client.y()));
    g_cursorTarget = saved;
}

} // namespace

// Reverses key_info for callers that start from a virtual key. keypad reports whether the key
// belongs to the number pad.
int QtKeyForVk(UINT vk, bool* keypad)
{
    *keypad = false;
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + static_cast<int>(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + static_cast<int>(vk - '0');
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        *keypad = true;
        return Qt::Key_0 + static_cast<int>(vk - VK_NUMPAD0);
    }
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    switch (vk) {
    case VK_MULTIPLY: *keypad = true; return Qt::Key_Asterisk;
    case VK_ADD: *keypad = true; return Qt::Key_Plus;
    case VK_SUBTRACT: *keypad = true; return Qt::Key_Minus;
    case VK_DECIMAL: *keypad = true; return Qt::Key_Period;
    case VK_DIVIDE: *keypad = true; return Qt::Key_Slash;
    default: break;
    }
    // Enter and Backtab are skipped, so VK_RETURN gives Key_Return and VK_TAB gives Key_Tab. For
    // shared virtual keys the first table entry wins: VK_OEM_1 gives Key_Semicolon, not Key_Colon.
    for (const KeyInfo& k : kKeys)
        if (k.vk == vk && k.key != Qt::Key_Enter && k.key != Qt::Key_Backtab)
            return k.key;
    return Qt::Key_unknown;
}

// Turns one Qt mouse event on hwnd's widget into Win32 mouse messages. It redirects to the capture
// window, filters the uncaptured case, and maps buttons to message codes.
void MouseEvent(HWND hwnd, QMouseEvent* e, bool doubleClick)
{
    QtEntry([&] {
        const bool button = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick ||
                            e->type() == QEvent::MouseButtonRelease;
        const bool allUp = e->buttons() == Qt::NoButton;
        // The rest of a click whose window has gone is swallowed. Moves still pass, and the flag
        // clears once all buttons are up.
        if (g_restOfClickGone) {
            if (allUp)
                g_restOfClickGone = false;
            if (button)
                return;
        }
        if (allUp)
            g_pressTop = 0;
        else if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            g_pressTop = TopLevelOf(g_capture ? g_capture : hwnd);
        // Counts the button messages in progress, so ForgetInputState can tell whether a window
        // went while one of them was being handled.
        struct Depth {
            bool on;
            explicit Depth(bool b) : on(b) { g_buttonDepth += on; }
            ~Depth() { g_buttonDepth -= on; }
        } depth(button);
        WindowRec* r = Find(hwnd);
        if (!r || r->destroying)
            return;
        const QPoint global = e->globalPosition().toPoint();
        g_lastPos = global;
        // Where the mouse is, in the receiving window's client coordinates.
        HWND target = hwnd;
        QPoint local = e->position().toPoint();
        // Under capture, the point is moved from hwnd's client origin to the capture window's. For
        // example, with hwnd at (100,50), the capture window at (20,10) and the mouse at (5,5),
        // the result is (85,45).
        if (g_capture && g_capture != hwnd) {
            WindowRec* c = Find(g_capture);
            if (!c)
                return;
            target = g_capture;
            const QPoint from = ClientOrigin(*r), to = ClientOrigin(*c);
            local += from - to;
        }
        WindowRec* t = Find(target);
        // Without capture, a disabled or hidden window hears nothing.
        if (!g_capture) {
            if ((t->style & WS_DISABLED) || !IsWindowVisible(target))
                return;
            // Qt keeps sending to the pressed widget; without capture the
            // window only hears about its own client area.
            if (!t->clientRect().contains(local))
                return;
        }
        const WPARAM flags = mk_flags(e->buttons(), e->modifiers());
        UINT msg = 0;
        switch (e->type()) {
        case QEvent::MouseMove:
            // WM_SETCURSOR goes ahead of a move only when nothing holds the capture, because a
            // captured drag keeps the cursor it has.
            send_mouse(target, WM_MOUSEMOVE, flags, local, g_capture == 0);
            return;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Buttons other than these three leave msg at 0, and nothing is sent.
            if (e->button() == Qt::LeftButton)
                msg = WM_LBUTTONDOWN;
            else if (e->button() == Qt::RightButton)
                msg = WM_RBUTTONDOWN;
            else if (e->button() == Qt::MiddleButton)
                msg = WM_MBUTTONDOWN;
            // A double click is one only for classes that ask for it.
            if (msg && doubleClick && (t->classStyle & CS_DBLCLKS))
                msg += 2;
            break;
        case QEvent::MouseButtonRelease:
            if (e->button() == Qt::LeftButton)
                msg = WM_LBUTTONUP;
            else if (e->button() == Qt::RightButton)
                msg = WM_RBUTTONUP;
            else if (e->button() == Qt::MiddleButton)
                msg = WM_MBUTTONUP;
            break;
        default:
            break;
        }
        if (msg)
            send_mouse(target, msg, flags, local, false);
    });
}

// Sends WM_MOUSEWHEEL straight to hwnd. The capture is ignored, and the point is given in screen
// coordinates.
void WheelEvent(HWND hwnd, QWheelEvent* e)
{
    QtEntry([&] {
        // Only the wheel's turn up and down: no sideways wheel is asked for.
        const int turn = e->angleDelta().y();
        if (turn == 0)
            return;
        WindowRec* r = Find(hwnd);
        if (!r || r->destroying || (r->style & WS_DISABLED) || !IsWindowVisible(hwnd))
            return;
        const QPoint global = e->globalPosition().toPoint();
        // The delta must fit the signed 16-bit high word of wParam. One notch is usually 120.
        const int delta = std::clamp(turn, -32768, 32767);
        const WPARAM wParam = MAKEWPARAM(static_cast<int>(mk_flags(e->buttons(), e->modifiers())), delta);
        SendMessage(hwnd, WM_MOUSEWHEEL, wParam, MAKELPARAM(global.x(), global.y()));
    });
}

// Sends the key message and then, for a press that produced one character, the character message.
// Alt turns both into their SYS variants.
void KeyEvent(HWND hwnd, QKeyEvent* e, bool down)
{
    QtEntry([&] {
        WindowRec* r = Find(hwnd);
        if (!r || r->destroying || (r->style & WS_DISABLED))
            return;
        g_keyMods = e->modifiers();
        KeyInfo k{};
        const bool keypad = (e->modifiers() & Qt::KeypadModifier) != 0;
        const bool known = key_info(e->key(), keypad, &k);
        const bool alt = (e->modifiers() & Qt::AltModifier) != 0;
        if (known) {
            // The lParam layout is: repeat count 1 in bits 0 to 15, scan code in bits 16 to 23,
            // extended in bit 24, Alt in bit 29, previous state in bit 30 and transition in bit
            // 31. A release sets both bits 30 and 31. An auto-repeat press sets bit 30 only.
            LPARAM lp = 1 | (static_cast<LPARAM>(k.scan) << 16);
            if (k.extended)
                lp |= LPARAM(1) << 24;
            if (alt)
                lp |= LPARAM(1) << 29;
            if (!down)
                lp |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
            else if (e->isAutoRepeat())
                lp |= LPARAM(1) << 30;
            // The value is cut to 32 bits and then sign-extended. A release, with bit 31 set,
            // therefore reads as the same negative value whatever the width of LPARAM.
            lp = static_cast<LPARAM>(static_cast<int32_t>(static_cast<uint32_t>(lp)));
            const UINT msg = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
            SendMessage(hwnd, msg, k.vk, lp);
        }
        // The key handler may have destroyed the window. Releases never produce characters.
        if (!down || !Find(hwnd))
            return;
        const QString text = e->text();
        // Delete's text is a control character that WM_CHAR does not carry. Text of more than one
        // code unit is not sent.
        if (text.size() != 1 || e->key() == Qt::Key_Delete)
            return;
        const char32_t cp = text.at(0).unicode();
        const unsigned char byte = UnicodeToAnsi(cp);
        // A '?' result for any character other than '?' itself is taken as having no single-byte
        // form, and nothing is sent. For an unmapped key, k stays zeroed, so the scan code is 0.
        if (byte == '?' && cp != '?')
            return;
        LPARAM lp = 1 | (static_cast<LPARAM>(k.scan) << 16);
        if (alt)
            lp |= LPARAM(1) << 29;
        SendMessage(hwnd, alt ? WM_SYSCHAR : WM_CHAR, byte, lp);
    });
}

// Keeps the layer's focus record in step with Qt focus changes that the program did not ask for.
void FocusEvent(HWND hwnd, QFocusEvent* e, bool in)
{
    if (g_settingFocus)
        return;
    QtEntry([&] {
        if (!Find(hwnd))
            return;
        // Focus arriving from Qt is routed through SetFocus, so the usual message pair is sent. A
        // focus loss within the application is left alone, because the next SetFocus handles it.
        if (in && g_focus != hwnd) {
            SetFocus(hwnd);
        } else if (!in && g_focus == hwnd && e->reason() == Qt::ActiveWindowFocusReason) {
            // The application lost the keyboard to another program.
            g_focus = 0;
            SendMessage(hwnd, WM_KILLFOCUS, 0, 0);
        }
    });
}

// The window the keyboard belongs to while `top` waits behind a modal one:
// the box or file prompt open now, else the innermost modal dialog. None
// when `top` takes input itself.
QWidget* modal_front_over(HWND top)
{
    WindowRec* r = Find(top);
    if (!r)
        return nullptr;
    if (QWidget* box = QApplication::activeModalWidget(); box && box->isVisible() && box != r->frame)
        return box;
    if (!(r->style & WS_DISABLED))
        return nullptr;
    const HWND front = ModalOwnerFor(0);
    WindowRec* f = front && front != top ? Find(front) : nullptr;
    return f && f->frame->isVisible() && !(f->style & WS_DISABLED) ? f->frame : nullptr;
}

// A window manager that takes the activation back from a closing box or
// dialog chooses by its own rules, often the main window behind, which a
// modal loop has disabled: the keys would go nowhere. The activation goes
// on to the window in front, as Win32 never activates a disabled window;
// its dialog manager then gives the keyboard back to the control that had
// it. Asked once the window system's change has been delivered.
void pass_activation_to_front(HWND top)
{
    // The check is deferred to the next event-loop turn. The window and its activation are checked
    // again then, since either may have changed.
    QTimer::singleShot(0, [top] {
        WindowRec* r = Find(top);
        if (!r || !r->frame->isActiveWindow())
            return;
        QWidget* front = modal_front_over(top);
        if (!front)
            return;
        // A modal widget that is one of the layer's own windows is activated through
        // SetActiveWindow, so the records and messages follow. A bare Qt dialog is raised and
        // activated directly.
        if (const HWND h = HwndOfWidget(front); h && Find(h)) {
            SetActiveWindow(h);
        } else {
            front->raise();
            front->activateWindow();
        }
    });
}

// Records a Qt activation change for a top-level window. The window losing activation is told
// WA_INACTIVE with the new window in lParam, and then the new one is told WA_ACTIVE with the old
// one.
void ActivationChanged(HWND hwnd, bool active)
{
    QtEntry([&] {
        if (!Find(hwnd))
            return;
        // Activation landing on a window that sits behind a modal one is passed on to the front
        // window. Until then it is still recorded here.
        if (active && modal_front_over(hwnd) != nullptr)
            pass_activation_to_front(hwnd);
        if (active) {
            if (g_active == hwnd)
                return;
            const HWND old = g_active;
            g_active = hwnd;
            if (old && Find(old))
                SendMessage(old, WM_ACTIVATE, WA_INACTIVE, hwnd);
            SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, old);
        } else if (g_active == hwnd) {
            g_active = 0;
            SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
        }
    });
}

// Clears every piece of input state held by hwnd or its child windows, so nothing points at a
// window that is going away. A held Qt mouse grab is released as well.
void ForgetInputState(HWND hwnd)
{
    if (g_focus && within(g_focus, hwnd))
        g_focus = 0;
    if (g_capture && within(g_capture, hwnd)) {
        if (WindowRec* r = Find(g_capture))
            if (r->client)
                r->client->releaseMouse();
        g_capture = 0;
    }
    if (g_active == hwnd)
        g_active = 0;
    if (g_cursorTarget && within(g_cursorTarget, hwnd))
        g_cursorTarget = 0;
    if (g_pressTop && within(g_pressTop, hwnd)) {
        g_pressTop = 0;
        // Only a window that goes while a button message is in progress takes the rest of the
        // click with it.
        g_restOfClickGone = g_buttonDepth > 0;
    }
}

// Lets a caller end the pending-click tracking outright, so later button messages flow again.
void ForgetClick()
{
    g_pressTop = 0;
    g_restOfClickGone = false;
}

// Turns a user action on a window's built-in scroll bar into WM_VSCROLL or WM_HSCROLL. Actions
// without a Win32 code send nothing.
void ScrollAction(HWND hwnd, int bar, int action)
{
    QtEntry([&] {
        WindowRec* r = Find(hwnd);
        if (!r || !r->scroll[bar])
            return;
        QScrollBar* sb = r->scroll[bar];
        WORD code = SB_ENDSCROLL;
        int pos = 0;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove:
            code = SB_THUMBTRACK;
            // Only thumb tracking carries a position, namely where the user is dragging the
            // slider.
            pos = sb->sliderPosition();
            break;
        default: return;
        }
        const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
        SendMessage(hwnd, msg, MAKEWPARAM(code, pos), 0);
        // The bar moves only when the program says so.
        r = Find(hwnd);
        if (r && r->scroll[bar] && code != SB_THUMBTRACK) {
            auto* b = static_cast<BarWidget*>(r->scroll[bar]);
            b->applying = true;
            b->setSliderPosition(r->bars[bar].pos);
            b->applying = false;
        }
    });
}

// Ends a scroll bar interaction. If the slider was dragged, or it differs from the recorded
// position, the final position is sent as SB_THUMBPOSITION. SB_ENDSCROLL follows, and then the
// slider and its value are reset to the program's position.
void ScrollReleased(HWND hwnd, int bar)
{
    QtEntry([&] {
        WindowRec* r = Find(hwnd);
        if (!r || !r->scroll[bar])
            return;
        const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
        auto* b = static_cast<BarWidget*>(r->scroll[bar]);
        if (b->isSliderDown() || b->sliderPosition() != r->bars[bar].pos) {
            SendMessage(hwnd, msg, MAKEWPARAM(SB_THUMBPOSITION, b->sliderPosition()), 0);
            r = Find(hwnd);
            if (!r || !r->scroll[bar])
                return;
        }
        SendMessage(hwnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
        r = Find(hwnd);
        if (r && r->scroll[bar]) {
            b->applying = true;
            b->setSliderPosition(r->bars[bar].pos);
            b->setValue(r->bars[bar].pos);
            b->applying = false;
        }
    });
}

void SetFocusHook(FocusHook hook) { g_focusHook = hook; }

} // namespace core

using namespace core;

// ---- focus, activation, capture ----------------------------------------------

HWND SetFocus(HWND hwnd)
{
    // A null hwnd is accepted and removes the focus. An unknown window changes nothing and returns
    // 0.
    if (hwnd && !Find(hwnd))
        return 0;
    const HWND old = g_focus;
    if (hwnd == old)
        return old;
    // The record changes before WM_KILLFOCUS, so GetFocus inside that handler already reports the
    // new window.
    g_focus = hwnd;
    if (old && Find(old))
        SendMessage(old, WM_KILLFOCUS, hwnd, 0);
    // The WM_KILLFOCUS handler may have moved the focus elsewhere or destroyed hwnd. Either way it
    // wins, and no WM_SETFOCUS is sent.
    if (!hwnd || g_focus != hwnd || !Find(hwnd))
        return old;
    if (WindowRec* r = Find(hwnd); r && r->client) {
        g_settingFocus = true;
        // Giving a control the focus also activates its top-level window, unless that window is
        // hidden, already active, or refuses focus.
        if (QWidget* top = r->client->window(); top && top->isVisible() && !top->isActiveWindow() &&
                                                  !(top->windowFlags() & Qt::WindowDoesNotAcceptFocus))
            top->activateWindow();
        r->client->setFocus(Qt::OtherFocusReason);
        g_settingFocus = false;
    }
    SendMessage(hwnd, WM_SETFOCUS, old, 0);
    // The hook runs only if the WM_SETFOCUS handler left the focus where it was.
    if (g_focusHook && g_focus == hwnd && Find(hwnd))
        g_focusHook(hwnd);
    return old;
}

HWND GetFocus() { return Find(g_focus) ? g_focus : 0; }

// Reports Shift, Control and Alt as held or not, from the modifiers of the latest key event. The
// high bit 0x8000 means down. Other keys and toggle states always read 0.
SHORT GetKeyState(int vk)
{
    Qt::KeyboardModifiers held = Qt::NoModifier;
    switch (static_cast<UINT>(vk)) {
    case VK_SHIFT: held = Qt::ShiftModifier; break;
    case VK_CONTROL: held = Qt::ControlModifier; break;
    case VK_MENU: held = Qt::AltModifier; break;
    default: return 0;
    }
    return (g_keyMods & held) ? static_cast<SHORT>(0x8000) : 0;
}

HWND SetActiveWindow(HWND hwnd)
{
    // A window that lives in another process is activated through the link. Success returns hwnd
    // itself rather than the previously active window.
    if (const ipc::RemoteOps* remote = ipc::RemoteFor(hwnd))
        return remote->winop(hwnd, static_cast<int>(LinkWinOp::Activate)) ? hwnd : 0;
    WindowRec* r = Find(hwnd);
    if (!r)
        return 0;
    // Activating a window ends an open popup menu without a choice.
    EndMenu();
    // Returns the previously active window. The request always goes to hwnd's top-level window.
    const HWND old = GetActiveWindow();
    const HWND top = TopLevelOf(hwnd);
    if (WindowRec* t = Find(top)) {
        t->frame->raise();
        t->frame->activateWindow();
        // Offscreen and some window managers never confirm; the layer's own
        // record follows the request.
        if (g_active != top)
            ActivationChanged(top, true);
    }
    return old;
}

HWND GetActiveWindow() { return Find(g_active) ? g_active : 0; }

// Routes all mouse input to hwnd and returns the previous capture window. An unknown hwnd changes
// nothing and returns 0.
HWND SetCapture(HWND hwnd)
{
    WindowRec* r = Find(hwnd);
    if (!r)
        return 0;
    const HWND old = GetCapture();
    if (old == hwnd)
        return old;
    // Qt's grab moves with the capture, so the old widget stops holding the mouse.
    if (WindowRec* o = Find(old); o && o->client)
        o->client->releaseMouse();
    g_capture = hwnd;
    // Without a window system there is nothing to grab; the layer routes
    // captured input itself either way.
    if (r->client && r->client->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        r->client->grabMouse();
    // The window losing capture learns which window took it.
    if (old)
        SendMessage(old, WM_CAPTURECHANGED, 0, hwnd);
    return old;
}

// Always succeeds. WM_CAPTURECHANGED goes only to a capture window that still exists.
BOOL ReleaseCapture()
{
    const HWND old = GetCapture();
    g_capture = 0;
    if (WindowRec* o = Find(old)) {
        if (o->client)
            o->client->releaseMouse();
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() { return Find(g_capture) ? g_capture : 0; }

// ---- cursors ----------------------------------------------------------------------

HCURSOR LoadCursor(HINSTANCE inst, UINT id)
{
    // A module cursor is fetched once per module and id, and then the same handle is returned. A
    // missing source, a failed fetch or an empty image gives 0.
    if (inst != 0) {
        const auto key = std::make_pair(inst, static_cast<int>(id));
        if (auto it = module_cursors().find(key); it != module_cursors().end())
            return it->second;
        CursorLook look;
        if (!g_moduleCursors || !g_moduleCursors(inst, static_cast<int>(id), &look.image, &look.hot) ||
            look.image.isNull())
            return 0;
        const HCURSOR h = NextObjectHandle();
        module_cursors()[key] = h;
        cursor_looks()[h] = std::move(look);
        return h;
    }
    // A standard id gets its handle the first time it is loaded. An id outside kCursors gives 0.
    for (const CursorInfo& c : kCursors) {
        if (c.id != id)
            continue;
        auto& loaded = loaded_cursors();
        auto it = loaded.find(id);
        if (it != loaded.end())
            return it->second;
        const HCURSOR h = NextObjectHandle();
        loaded[id] = h;
        cursor_looks()[h].shape = c.shape;
        return h;
    }
    return 0;
}

// Cursors named by string are never found.
HCURSOR LoadCursor(HINSTANCE, const char*) { return 0; }

// Makes cursor current and returns the previous one. A handle that LoadCursor did not hand out
// changes nothing and still returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor)
{
    const HCURSOR old = g_cursor;
    if (cursor && cursor_looks().find(cursor) == cursor_looks().end())
        return old;
    g_cursor = cursor;
    // The wait cursor is shown application-wide, not per window. It is pushed only once, however
    // many times it is set.
    const bool wait = cursor && cursor == loaded_cursors()[IDC_WAIT];
    if (wait) {
        // The hourglass stays over every window until the next SetCursor.
        if (!g_waitOverride && QApplication::instance())
            QApplication::setOverrideCursor(Qt::WaitCursor);
        g_waitOverride = QApplication::instance() != nullptr;
        return old;
    }
    // Any other cursor first removes the application-wide wait cursor.
    if (g_waitOverride) {
        QApplication::restoreOverrideCursor();
        g_waitOverride = false;
    }
    // The look is applied to the window whose mouse message is being handled, otherwise to the
    // capture window. With neither, the cursor is only recorded and shows at the next
    // WM_SETCURSOR.
    HWND target = g_cursorTarget ? g_cursorTarget : g_capture;
    if (target)
        apply_cursor(target);
    return old;
}

HCURSOR GetCursor() { return g_cursor; }

namespace core {

void SetModuleCursorSource(ModuleCursorSource source) { g_moduleCursors = source; }

void ForgetModuleCursor(HINSTANCE module, int id) { module_cursors().erase({module, id}); }

// Builds the Qt cursor for a handle. Unknown handles fall back to the arrow. Module images use
// their stored hot spot.
QCursor CursorFor(HCURSOR cursor)
{
    auto it = cursor_looks().find(cursor);
    if (it == cursor_looks().end())
        return QCursor(Qt::ArrowCursor);
    const CursorLook& l = it->second;
    if (l.image.isNull())
        return QCursor(l.shape);
    return QCursor(QPixmap::fromImage(l.image), l.hot.x(), l.hot.y());
}

} // namespace core

// Only records the rectangle, or clears it when rect is null. GetClipCursor reports the recorded
// value.
BOOL ClipCursor(const RECT* rect)
{
    g_clipped = rect != nullptr;
    g_clip = rect ? *rect : RECT{};
    return TRUE;
}

BOOL GetClipCursor(RECT* rect)
{
    if (!rect)
        return FALSE;
    // With no rectangle recorded, the whole desktop is reported, starting at 0,0.
    if (g_clipped) {
        *rect = g_clip;
    } else {
        const SIZE d = DesktopSize();
        *rect = RECT{0, 0, d.cx, d.cy};
    }
    return TRUE;
}

BOOL GetCursorPos(POINT* pt)
{
    if (!pt)
        return FALSE;
    pt->x = g_lastPos.x();
    pt->y = g_lastPos.y();
    return TRUE;
}

// ---- window scroll bars ----------------------------------------------------------

namespace {
// Only the two built-in bars index bars and scroll. SB_CTL is handled before this check is
// reached.
bool bar_ok(WindowRec* r, int bar) { return r && (bar == SB_HORZ || bar == SB_VERT); }

// Adds or removes the window's WS_VSCROLL or WS_HSCROLL bit. When the bit actually changes, the
// frame is recomputed so that the client area makes room for the bar or takes the space back.
void show_bar(HWND hwnd, int bar, bool show)
{
    WindowRec* r = Find(hwnd);
    const DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (!r || ((r->style & bit) != 0) == show)
        return;
    if (show)
        r->style |= bit;
    else
        r->style &= ~bit;
    SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// Copies the recorded range and position into the bar widget. The page step is a tenth of the
// range, with a minimum of 1. For example, 0..100 gives 10, and 0..5 gives 1.
void sync_bar(WindowRec* r, int bar)
{
    if (auto* b = static_cast<BarWidget*>(r->scroll[bar])) {
        b->applying = true;
        b->setRange(r->bars[bar].min, r->bars[bar].max);
        b->setPageStep(std::max(1, (r->bars[bar].max - r->bars[bar].min) / 10));
        b->setValue(r->bars[bar].pos);
        b->applying = false;
    }
}
} // namespace

// For the built-in bars, redraw is ignored and the previous position is returned.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    // A scroll bar control keeps its own range and position.
    if (bar == SB_CTL)
        return Find(hwnd) ? static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw)) : 0;
    WindowRec* r = Find(hwnd);
    if (!bar_ok(r, bar))
        return 0;
    ScrollState& s = r->bars[bar];
    const int old = s.pos;
    // Positions outside the range are pulled in. For example, with a range of 0..50, a request for
    // 80 stores 50. Taking the max keeps the clamp's bounds ordered.
    s.pos = std::clamp(pos, s.min, std::max(s.min, s.max));
    sync_bar(r, bar);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    if (bar == SB_CTL)
        return Find(hwnd) ? static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0)) : 0;
    WindowRec* r = Find(hwnd);
    return bar_ok(r, bar) ? r->bars[bar].pos : 0;
}

// Ranges where min is greater than max, or where max minus min exceeds 32767, are refused.
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL)
{
    if (bar == SB_CTL) {
        if (!Find(hwnd) || maxPos - minPos > 32767 || minPos > maxPos)
            return FALSE;
        return static_cast<BOOL>(SendMessage(hwnd, SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos));
    }
    WindowRec* r = Find(hwnd);
    if (!bar_ok(r, bar) || maxPos - minPos > 32767 || minPos > maxPos)
        return FALSE;
    ScrollState& s = r->bars[bar];
    s.min = minPos;
    s.max = maxPos;
    // The current position is pulled into the new range before the widget is synced.
    s.pos = std::clamp(s.pos, s.min, s.max);
    sync_bar(r, bar);
    // An empty range takes the bar away, a real one brings it back.
    show_bar(hwnd, bar, minPos != maxPos);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos)
{
    if (bar == SB_CTL) {
        if (!Find(hwnd))
            return FALSE;
        // The caller's pointers travel inside the message, so the control fills them itself.
        SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
        return TRUE;
    }
    WindowRec* r = Find(hwnd);
    if (!bar_ok(r, bar))
        return FALSE;
    // Either pointer may be null, and that value is then skipped.
    if (minPos)
        *minPos = r->bars[bar].min;
    if (maxPos)
        *maxPos = r->bars[bar].max;
    return TRUE;
}

} // namespace plat
