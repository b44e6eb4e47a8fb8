// The control classes' common ground: the state table, notifications,
// control colours, key and focus routing through the window procedures.
#include "controls/controls_p.h"
#include "core/widgets_p.h"
#include "plat/gdi.h"
#include "plat/text.h"
#include "text_qt_p.h"
#include <QApplication>
#include <QPointer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace plat::controls {

namespace {

// Keeps one owned control state per window handle and turns Qt input on those controls' widgets
// into window messages, so each event passes through the control's window procedures before
// reaching the widget. An application-wide filter catches key, mouse, paint and focus events, asks
// core to dispatch them as messages, and CommonMessage at the bottom of the procedure chain hands
// the saved Qt event back to the widget through DeliverToWidget. While that delivery runs, a
// counter keeps the filter from catching the same event again. Colours come from asking the parent
// with the WM_CTLCOLOR message that suits the control and copying the answer into the widget's
// palette. InitControls must run once before any of these classes are created.
std::map<HWND, std::unique_ptr<ControlBase>>& table()
{
    // A function-local static, built on first use; erasing an entry destroys the state it owns.
    static std::map<HWND, std::unique_ptr<ControlBase>> t;
    return t;
}

AttachHook g_attach = nullptr;
DialogKeyHook g_dialogKeys = nullptr;
MenuKeyHook g_menuActive = nullptr;
// Nonzero while DeliverToWidget is handing an event straight to a widget; the filter ignores
// everything then.
int g_delivering = 0;
// A key event the filter let through, and the widget it was let through
// at: Qt offers it again to that widget's parents as it propagates. A new
// event may live at the same address, so only the way up counts as "again",
// and the way up ends at the window, as Qt's propagation does: a key let
// through in a combo box's dropped list (a window of its own) is never
// offered to the combo box, so a new key at the combo is new.
const QEvent* g_passed = nullptr;
// A QPointer becomes null if the widget is destroyed, so passed_before then answers false.
QPointer<QWidget> g_passedAt;

// True only when w is a strict ancestor of the widget the event was let through at, within the
// same window. If that widget is itself a window, the loop never runs and the answer is false.
bool passed_before(const QEvent* e, const QWidget* w)
{
    if (e != g_passed || !g_passedAt)
        return false;
    for (const QWidget* p = g_passedAt; !p->isWindow();) {
        p = p->parentWidget();
        if (p == nullptr)
            return false;
        if (p == w)
            return true;
    }
    return false;
}

void pass(const QEvent* e, QWidget* w)
{
    g_passed = e;
    g_passedAt = w;
}
// The Qt key event now being turned into a message, so CommonMessage can rebuild it with its real
// key, modifiers and auto-repeat flag.
const QKeyEvent* g_currentKey = nullptr;

// The Qt mouse event whose message is on its way through the control's
// procedures; the bottom procedure hands it on to the widget.
struct PendingMouse {
    QMouseEvent* event;
    QWidget* widget;
    bool delivered;
};
// Points at a stack object that lives only for the length of one core::MouseEvent call; null
// otherwise.
PendingMouse* g_mouse = nullptr;

class LayerFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override;
};

bool LayerFilter::eventFilter(QObject* o, QEvent* e)
{
    // Events being delivered directly, and non-widget objects, go their normal Qt way untouched.
    if (g_delivering || !o->isWidgetType())
        return false;
    const QEvent::Type type = e->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* w = static_cast<QWidget*>(o);
        // Already let through lower down, so translating it here would turn one key into two
        // messages.
        if (passed_before(e, w))
            return false;
        const HWND h = core::HwndOfWidget(w);
        // A widget with no window handle: remember it so its parents don't translate the key as it
        // propagates.
        if (!h) {
            pass(e, w);
            return false;
        }
        auto* ke = static_cast<QKeyEvent*>(e);
        const bool press = type == QEvent::KeyPress;
        // The dialog hook sees the key first; a true answer eats it before the control does.
        if (g_dialogKeys && g_dialogKeys(h, ke->key(), ke->modifiers(), press))
            return true;
        // Eaten here because CommonMessage delivers a rebuilt copy once the message reaches the
        // bottom procedure; the saved pointer is restored for nested keys.
        if (StateOf(h)) {
            const QKeyEvent* saved = g_currentKey;
            g_currentKey = ke;
            core::KeyEvent(h, ke, press);
            g_currentKey = saved;
            return true;
        }
        pass(e, w);
        return false;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove) {
        auto* w = static_cast<QWidget*>(o);
        // Top-level windows are left to Qt.
        if (w->isWindow())
            return false;
        const HWND h = core::HwndOfWidget(w);
        if (!h || !StateOf(h))
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        // delivered is set by CommonMessage when the bottom procedure hands the event to the
        // widget.
        PendingMouse pm{me, w, false};
        PendingMouse* saved = g_mouse;
        g_mouse = &pm;
        core::MouseEvent(h, me, type == QEvent::MouseButtonDblClick);
        g_mouse = saved;
        // A release outside the control still ends Qt's press, as the
        // button's own state would on the classic system.
        if (!pm.delivered && type == QEvent::MouseButtonRelease)
            DeliverToWidget(w, me);
        return true;
    }
    if (type == QEvent::Paint) {
        // Each repaint asks the parent for the colours again, as an
        // invalidated control does.
        auto* w = static_cast<QWidget*>(o);
        const HWND h = core::HwndOfWidget(w);
        ControlBase* c = h ? StateOf(h) : nullptr;
        // Only the control's own widget asks, not inner child widgets, and never while a colour
        // query for it is already running.
        if (c && c->widget == w && !c->inColorQuery)
            if (const UINT msg = ControlColorMessage(h))
                ApplyControlColor(h, msg);
        return false;
    }
    if (type == QEvent::FocusIn) {
        auto* w = static_cast<QWidget*>(o);
        const HWND h = core::HwndOfWidget(w);
        if (h && StateOf(h))
            core::FocusEvent(h, static_cast<QFocusEvent*>(e), true);
        return false;
    }
    return false;
}

} // namespace

// Both a table entry and a window that core still finds are needed; otherwise the answer is null.
ControlBase* StateOf(HWND hwnd)
{
    auto it = table().find(hwnd);
    if (it == table().end())
        return nullptr;
    if (!core::Find(hwnd))
        return nullptr;
    return it->second.get();
}

ControlBase* StateOfWidget(const QWidget* w)
{
    return StateOf(core::HwndOfWidget(w));
}

// Relative luminance from linearised sRGB channels, so the ratio runs from 1 for equal colours to
// 21 for black against white: (1 + 0.05) / (0 + 0.05) = 21.
double ContrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Falls back to black or white, whichever contrasts more with the fill, when the text colour's
// ratio is under 3. Dots sit every second pixel along each edge; a 5x3 rect at the origin gets x =
// 0, 2, 4 on the top and bottom and y = 0, 2 on the left and right.
void DrawFocusMark(QPainter& p, const QRect& r, const QColor& text, const QColor& fill)
{
    if (r.width() < 1 || r.height() < 1)
        return;
    QColor ink = text;
    if (ContrastRatio(ink, fill) < 3.0)
        ink = ContrastRatio(Qt::black, fill) >= ContrastRatio(Qt::white, fill) ? QColor(Qt::black) : QColor(Qt::white);
    std::vector<QPoint> dots;
    for (int x = r.left(); x <= r.right(); x += 2) {
        dots.emplace_back(x, r.top());
        dots.emplace_back(x, r.bottom());
    }
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        dots.emplace_back(r.left(), y);
        dots.emplace_back(r.right(), y);
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ink, 1));
    p.drawPoints(dots.data(), static_cast<int>(dots.size()));
    p.restore();
}

// The table takes ownership; registering the same handle again deletes the earlier state.
void Register(ControlBase* c) { table()[c->hwnd].reset(c); }
void Unregister(HWND hwnd) { table().erase(hwnd); }

// Only child windows with a parent notify; the control ID goes in the low word of wParam and the
// code in the high word.
void Notify(HWND hwnd, WORD code)
{
    const HWND parent = GetParent(hwnd);
    if (!parent || !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD))
        return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), static_cast<LPARAM>(hwnd));
}

void SetAttachHook(AttachHook hook) { g_attach = hook; }
// Without a hook the answer is null.
WNDPROC TakePendingAttach(HWND hwnd, WNDPROC classProc)
{
    return g_attach ? g_attach(hwnd, classProc) : nullptr;
}
void SetDialogKeyHook(DialogKeyHook hook) { g_dialogKeys = hook; }
void SetMenuActiveHook(MenuKeyHook hook) { g_menuActive = hook; }

// Runs once; with no application yet it returns without setting done, so a later call can still
// install the filter.
void InstallEventFilter()
{
    static bool done = false;
    if (done || !QApplication::instance())
        return;
    done = true;
    QApplication::instance()->installEventFilter(new LayerFilter());
}

// Sets the counter to zero for the object's lifetime so events raised inside a delivery are
// filtered again; the destructor restores the old count.
DeliveryPause::DeliveryPause() : saved_(g_delivering) { g_delivering = 0; }
DeliveryPause::~DeliveryPause() { g_delivering = saved_; }

void DeliverToWidget(QWidget* w, QEvent* e)
{
    if (!w)
        return;
    // Straight to the widget: an event it ignores must not travel on to the
    // parent frame, which would turn it into a message again.
    ++g_delivering;
    auto* area = w->parentWidget() ? qobject_cast<QAbstractScrollArea*>(w->parentWidget()) : nullptr;
    if (area && area->viewport() == w && dynamic_cast<QMouseEvent*>(e)) {
        // A list's viewport hears the mouse only through its scroll area's
        // filter, so the event goes the usual way, kept from the parents.
        const bool kept = w->testAttribute(Qt::WA_NoMousePropagation);
        w->setAttribute(Qt::WA_NoMousePropagation, true);
        QCoreApplication::sendEvent(w, e);
        w->setAttribute(Qt::WA_NoMousePropagation, kept);
    } else {
        // Calling event() directly skips the application filter and propagation to parents.
        static_cast<QObject*>(w)->event(e);
    }
    --g_delivering;
}

// A null handle or one that fails to convert falls back to the default GUI font.
QFont QFontOf(HFONT font)
{
    QFont f;
    if (!detail::FontOf(font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), &f))
        detail::FontOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), &f);
    return f;
}

// Width is the average letter width rounded: an extent of 312 gives 312 / 26 = 12, then (12 + 1) /
// 2 = 6. Height is the font's tmHeight.
void BaseUnits(HFONT font, int* bx, int* by)
{
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE sz;
    static const char kAlpha[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32(dc, kAlpha, 52, &sz);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    *bx = (sz.cx / 26 + 1) / 2;
    *by = tm.tmHeight;
}

int FontHeight(HFONT font)
{
    int bx = 0, by = 0;
    BaseUnits(font, &bx, &by);
    return by;
}

// Checkboxes, radio buttons and group boxes, like read-only edits, ask as statics; kinds not
// listed, such as combo boxes, give 0 and get no colour query.
UINT ControlColorMessage(HWND hwnd)
{
    ControlBase* c = StateOf(hwnd);
    if (!c)
        return 0;
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    switch (c->kind) {
    case Kind::Static: return WM_CTLCOLORSTATIC;
    case Kind::Button: {
        const DWORD t = style & BS_TYPEMASK;
        return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_OWNERDRAW ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
    }
    case Kind::Edit: return (style & ES_READONLY) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    case Kind::ListBox: return WM_CTLCOLORLISTBOX;
    case Kind::ScrollBar: return WM_CTLCOLORSCROLLBAR;
    default: return 0;
    }
}

// The parent sets its text colour and background mode on a 1x1 image DC; the state is looked up
// again afterwards because the parent's reply may have destroyed the control.
void ApplyControlColor(HWND hwnd, UINT ctlColorMsg)
{
    ControlBase* c = StateOf(hwnd);
    const HWND parent = GetParent(hwnd);
    if (!c || !parent || !c->widget)
        return;
    c->inColorQuery = true;
    core::QtEntry([&] {
        auto target = std::make_shared<ImageTarget>(QSize(1, 1));
        const HDC dc = detail::CreateTargetDC(target);
        const auto brush = static_cast<HBRUSH>(SendMessage(parent, ctlColorMsg, dc, static_cast<LPARAM>(hwnd)));
        const COLORREF text = GetTextColor(dc);
        const int mode = GetBkMode(dc);
        detail::ReleaseTargetDC(dc);
        c = StateOf(hwnd);
        if (!c || !brush)
            return;
        QPalette pal = c->widget->palette();
        const QColor fg = QColor::fromRgb(detail::ToQRgb(text));
        // The parent's colour is for enabled text; a disabled control keeps
        // the grey text that tells the user it is off.
        const QColor grey = QColor::fromRgb(detail::ToQRgb(GetSysColor(COLOR_GRAYTEXT)));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            pal.setColor(QPalette::Active, role, fg);
            pal.setColor(QPalette::Inactive, role, fg);
            pal.setColor(QPalette::Disabled, role, grey);
        }
        COLORREF bk;
        const bool solid = detail::BrushColor(brush, &bk);
        if (solid) {
            const QColor bg = QColor::fromRgb(detail::ToQRgb(bk));
            pal.setColor(QPalette::Window, bg);
            pal.setColor(QPalette::Base, bg);
            pal.setColor(QPalette::Button, bg);
        }
        // A transparent background mode or a brush with no single colour means no fill.
        const bool fill = solid && mode != TRANSPARENT;
        // The palette is set only when it changed, so an unchanged answer causes no further
        // repaint.
        if (pal != c->widget->palette())
            c->widget->setPalette(pal);
        // Edits and lists paint their base themselves; labels and buttons
        // only fill when asked.
        if (c->kind == Kind::Static || c->kind == Kind::Button) {
            if (c->widget->autoFillBackground() != fill)
                c->widget->setAutoFillBackground(fill);
        }
    }, false);
    if ((c = StateOf(hwnd)) != nullptr)
        c->inColorQuery = false;
}

// Returns true when the message is handled, with *result set; false leaves it to the caller.
bool CommonMessage(ControlBase& c, UINT msg, WPARAM wParam, LPARAM, LRESULT* result)
{
    *result = 0;
    switch (msg) {
    case WM_SETFONT:
        c.font = static_cast<HFONT>(wParam);
        if (c.widget)
            c.widget->setFont(QFontOf(c.font));
        return true;
    case WM_GETFONT:
        *result = c.font;
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        QWidget* target = c.keyTarget ? c.keyTarget : c.widget;
        const QEvent::Type t = msg == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease;
        // A matching live Qt key is copied with its key, modifiers and repeat flag; a message sent
        // by code is rebuilt from the virtual key, carrying only the keypad modifier.
        if (g_currentKey && g_currentKey->type() == t) {
            QKeyEvent ev(t, g_currentKey->key(), g_currentKey->modifiers(), QString(),
                         g_currentKey->isAutoRepeat());
            DeliverToWidget(target, &ev);
        } else {
            bool keypad = false;
            const int key = core::QtKeyForVk(static_cast<UINT>(wParam), &keypad);
            QKeyEvent ev(t, key, keypad ? Qt::KeypadModifier : Qt::NoModifier, QString());
            DeliverToWidget(target, &ev);
        }
        return true;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        // Only the first mouse message for a pending event delivers it; a mouse message with no
        // pending Qt event is swallowed.
        if (g_mouse && !g_mouse->delivered) {
            g_mouse->delivered = true;
            DeliverToWidget(g_mouse->widget, g_mouse->event);
        }
        return true;
    case WM_CHAR: {
        const auto ch = static_cast<unsigned char>(wParam & 0xFF);
        // Control characters and DEL are consumed without reaching the widget; printable ANSI
        // bytes become one UTF-16 character of text.
        if (ch < 0x20 || ch == 0x7F)
            return true;
        QWidget* target = c.keyTarget ? c.keyTarget : c.widget;
        QKeyEvent ev(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                     QString(QChar(static_cast<char16_t>(AnsiToUnicode(ch)))));
        DeliverToWidget(target, &ev);
        return true;
    }
    default:
        return false;
    }
}

} // namespace plat::controls

namespace plat {

// Runs once; core is initialised before the filter is installed and the six classes are
// registered, edits with an I-beam cursor and all with double-click messages.
void InitControls()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    core::EnsureCoreInit();
    controls::InstallEventFilter();
    struct Cls {
        const char* name;
        WNDPROC proc;
        core::WidgetFactory make;
    };
    const Cls classes[] = {
        {WC_BUTTON, controls::ButtonProc, controls::MakeButton},
        {WC_EDIT, controls::EditProc, controls::MakeEdit},
        {WC_STATIC, controls::StaticProc, controls::MakeStatic},
        {WC_LISTBOX, controls::ListBoxProc, controls::MakeListBox},
        {WC_COMBOBOX, controls::ComboBoxProc, controls::MakeComboBox},
        {WC_SCROLLBAR, controls::ScrollBarProc, controls::MakeScrollBar},
    };
    for (const Cls& c : classes) {
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = c.proc;
        wc.hCursor = LoadCursor(0, c.proc == controls::EditProc ? IDC_IBEAM : IDC_ARROW);
        wc.lpszClassName = c.name;
        core::RegisterWidgetClass(wc, c.make);
    }
    InitCommonControls();
}

} // namespace plat
