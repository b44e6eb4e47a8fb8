// Test support: the message tracer, surface readback, pumping and synthetic
// input.
#include "plat/trace.h"
#include "core/core_p.h"
#include "core/widgets_p.h"
#include "frame_kind_p.h"
#include "gdi/dc_target_p.h"
#include "gdi/gdi_p.h"
#include "plat/gdi.h"
#include "plat/loop.h"
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <map>
#include <strings.h>

// Qt's own entry for a key press to reach the shortcut map, as the window
// system's presses do (exported by QtGui, declared by Qt's test library the
// same way).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace plat {

namespace {

// The one tracer that tracing_proc and create_hook consult. While it is null, subclassed windows
// still forward every message, but nothing is recorded.
MessageTracer* g_tracer = nullptr;
// Maps each subclassed window to the procedure it had before. An entry's presence also marks the
// window as already subclassed, so tracing_proc is never chained onto itself.
std::map<HWND, WNDPROC> g_oldProcs;

// Records the message before forwarding it. The trace therefore lists messages in the order they
// entered, and a message sent from inside another's handling comes after the outer one. A window
// with no map entry is forwarded to DefWindowProc.
LRESULT tracing_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto it = g_oldProcs.find(hwnd);
    WNDPROC old = it == g_oldProcs.end() ? DefWindowProc : it->second;
    if (g_tracer)
        g_tracer->record(TraceEntry{hwnd, msg, wParam, lParam});
    // The old procedure runs first, so WM_NCDESTROY is itself recorded and handled. Erasing the
    // entry afterwards lets a reused handle be subclassed afresh.
    const LRESULT r = CallWindowProc(old, hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY)
        g_oldProcs.erase(hwnd);
    return r;
}

// Skips handles that are not windows and those already in the map. SetWindowLongPtr returns the
// previous procedure, which is kept as the one to forward to.
void subclass(HWND hwnd)
{
    if (!IsWindow(hwnd) || g_oldProcs.count(hwnd))
        return;
    g_oldProcs[hwnd] = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(tracing_proc)));
}

// Installed as the core creation hook by the tracer's constructor. A new window is subclassed only
// if its class name was given to WatchClass.
void create_hook(HWND hwnd, const char* className)
{
    if (g_tracer && g_tracer->watches_class(className))
        subclass(hwnd);
}

QWidget* client_of(HWND hwnd) { return core::ClientWidgetOf(hwnd); }

// Turns client coordinates into screen coordinates, used as the global position of synthetic mouse
// and wheel events.
QPointF global_of(HWND hwnd, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return QPointF(p.x, p.y);
}

// Only the MK_SHIFT and MK_CONTROL bits are read, because Alt has no MK_ bit and so comes as its
// own flag. For example, MK_SHIFT|MK_LBUTTON gives ShiftModifier alone; the button bits are left
// to held_of.
Qt::KeyboardModifiers mods(WPARAM keys, bool alt = false)
{
    Qt::KeyboardModifiers m;
    if (keys & MK_SHIFT)
        m |= Qt::ShiftModifier;
    if (keys & MK_CONTROL)
        m |= Qt::ControlModifier;
    if (alt)
        m |= Qt::AltModifier;
    return m;
}

// Any Button other than Right or Middle is taken as the left button.
Qt::MouseButton button_of(Button b)
{
    switch (b) {
    case Button::Right: return Qt::RightButton;
    case Button::Middle: return Qt::MiddleButton;
    default: return Qt::LeftButton;
    }
}

Qt::MouseButtons held_of(WPARAM keys)
{
    Qt::MouseButtons b;
    if (keys & MK_LBUTTON)
        b |= Qt::LeftButton;
    if (keys & MK_RBUTTON)
        b |= Qt::RightButton;
    if (keys & MK_MBUTTON)
        b |= Qt::MiddleButton;
    return b;
}

// Does nothing if the handle has no client widget. The event is delivered synchronously, then
// core::RethrowPending is called before returning, as after every synthetic event in this file.
void send_mouse(HWND hwnd, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, int x, int y,
                WPARAM keys)
{
    QWidget* w = client_of(hwnd);
    if (!w)
        return;
    QPointF local(x, y);
    // A list or other scrolled control takes the mouse in its viewport, as
    // the window system would deliver it there.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->viewport()) {
        // x and y are in the client widget's coordinates. If the viewport sits at (2,2) inside w,
        // then (10,10) becomes (8,8). The global position is still computed from the original
        // client point.
        local = area->viewport()->mapFrom(w, QPoint(x, y));
        w = area->viewport();
    }
    QMouseEvent e(type, local, local, global_of(hwnd, x, y), button, buttons, mods(keys));
    QCoreApplication::sendEvent(w, &e);
    core::RethrowPending();
}

} // namespace

// Makes this the current tracer and installs the creation hook; a later tracer replaces it.
// Windows that already exist are traced only through Watch.
MessageTracer::MessageTracer()
{
    core::EnsureCoreInit();
    g_tracer = this;
    core::SetCreateHook(create_hook);
}

// Puts back the old procedure only where tracing_proc is still installed. The global tracer and
// hook are cleared only if this is still the current tracer, so destroying a replaced tracer
// leaves the newer one hooked.
MessageTracer::~MessageTracer()
{
    for (auto& [hwnd, old] : g_oldProcs)
        if (GetWindowLongPtr(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(tracing_proc))
            SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    g_oldProcs.clear();
    if (g_tracer == this) {
        g_tracer = nullptr;
        core::SetCreateHook(nullptr);
    }
}

void MessageTracer::Watch(HWND hwnd) { subclass(hwnd); }
// Affects only windows created afterwards. Adding the same name twice only repeats the match.
void MessageTracer::WatchClass(const char* className) { classes_.emplace_back(className); }

// The set only grows. It is applied when a message is recorded, so entries already recorded stay
// in the trace.
void MessageTracer::Ignore(std::initializer_list<UINT> msgs) { ignored_.insert(msgs.begin(), msgs.end()); }

void MessageTracer::record(const TraceEntry& e)
{
    if (!ignored_.count(e.msg))
        entries_.push_back(e);
}

// The comparison ignores case, so "Button" matches "BUTTON".
bool MessageTracer::watches_class(const char* className) const
{
    for (const std::string& c : classes_)
        if (strcasecmp(c.c_str(), className) == 0)
            return true;
    return false;
}

std::vector<UINT> MessageTracer::messages() const
{
    std::vector<UINT> out;
    for (const TraceEntry& e : entries_)
        out.push_back(e.msg);
    return out;
}

std::vector<UINT> MessageTracer::messages(HWND hwnd) const
{
    std::vector<UINT> out;
    for (const TraceEntry& e : entries_)
        if (e.hwnd == hwnd)
            out.push_back(e.msg);
    return out;
}

namespace {

// The image pointer says which surface the text was drawn on; drawn_on compares it with a window
// record's surface address.
struct RecordedText {
    const QImage* image;
    DrawnText drawn;
};
// Owned by the live TextRecorder and null otherwise, which makes record_text do nothing.
std::vector<RecordedText>* g_texts = nullptr;

// QRect's right and bottom are inclusive, but RECT's are exclusive. A 10-by-5 cell at (0,0) has
// right() 9 and bottom() 4, and becomes RECT{0,0,10,5}.
void record_text(const QImage* image, const QRect& cell, const QString& text, COLORREF color, bool opaque,
                 COLORREF back)
{
    if (g_texts == nullptr)
        return;
    const QByteArray local = text.toUtf8();
    g_texts->push_back({image, DrawnText{std::string(local.constData(), static_cast<size_t>(local.size())),
                                         RECT{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1}, color,
                                         opaque, back}});
}

} // namespace

// Both the buffer and the gdi::TextDrawn callback are global, so text is recorded only while a
// recorder is alive.
TextRecorder::TextRecorder()
{
    g_texts = new std::vector<RecordedText>;
    gdi::TextDrawn = record_text;
}

TextRecorder::~TextRecorder()
{
    gdi::TextDrawn = nullptr;
    delete g_texts;
    g_texts = nullptr;
}

void TextRecorder::clear()
{
    if (g_texts != nullptr)
        g_texts->clear();
}

// Returns nothing for unknown handles or windows without a surface. Otherwise, entries are kept
// only if they were drawn on that window's surface.
std::vector<DrawnText> TextRecorder::drawn_on(HWND hwnd) const
{
    std::vector<DrawnText> out;
    core::WindowRec* r = core::Find(hwnd);
    if (r == nullptr || !r->hasSurface || g_texts == nullptr)
        return out;
    for (const RecordedText& t : *g_texts)
        if (t.image == &r->surface)
            out.push_back(t.drawn);
    return out;
}

// Reads the layer's own backing image, not the screen. Points outside the client rectangle give
// CLR_INVALID. detail::EndPainting is applied to the surface before the pixel is read.
COLORREF GetSurfacePixel(HWND hwnd, int x, int y)
{
    core::WindowRec* r = core::Find(hwnd);
    if (!r || !r->hasSurface || !r->clientRect().contains(x, y))
        return CLR_INVALID;
    // Pixels not made yet: white (read without making them).
    if (r->surface.isNull())
        return RGB(255, 255, 255);
    detail::EndPainting(&r->surface);
    return detail::FromQRgb(r->surface.pixel(x, y));
}

// Grabs a 1-by-1 area of the top-level native window, at the point mapped into its coordinates.
// The result is CLR_INVALID if the widget is hidden, the point is off the widget, there is no
// screen, or the grab is empty.
COLORREF GetShownPixel(HWND hwnd, int x, int y)
{
    QWidget* w = client_of(hwnd);
    if (!w || !w->isVisible() || !w->rect().contains(x, y))
        return CLR_INVALID;
    QWidget* top = w->window();
    QScreen* screen = top->screen();
    if (!screen)
        return CLR_INVALID;
    // The screen grab reads what was flushed; QWidget::grab would paint anew.
    const QPoint at = w->mapTo(top, QPoint(x, y));
    const QImage img = screen->grabWindow(top->winId(), at.x(), at.y(), 1, 1).toImage();
    if (img.isNull() || img.width() < 1)
        return CLR_INVALID;
    return detail::FromQRgb(img.pixel(0, 0));
}

// Fails for an empty client size or a null path. Otherwise it returns whether QImage::save
// succeeded.
BOOL SaveSurfacePng(HWND hwnd, const char* path)
{
    core::WindowRec* r = core::Find(hwnd);
    if (!r || !r->hasSurface || r->clientSize().isEmpty() || !path)
        return FALSE;
    if (r->surface.isNull()) {
        // Pixels not made yet: a white picture of the client's size.
        QImage white(r->clientSize(), QImage::Format_RGB32);
        white.fill(Qt::white);
        return white.save(QString::fromLocal8Bit(path), "PNG") ? TRUE : FALSE;
    }
    detail::EndPainting(&r->surface);
    return r->surface.save(QString::fromLocal8Bit(path), "PNG") ? TRUE : FALSE;
}

// Counts every window, but only windows with a surface and a non-empty client area count as
// surfaces. hiddenSurfaceBytes is a subset of surfaceBytes, not an addition to it. A surface whose
// pixels were never made adds 0 bytes.
LayerCounts GetLayerCountsForTest()
{
    LayerCounts c;
    for (HWND h : core::AllWindows()) {
        ++c.windows;
        const core::WindowRec* r = core::Find(h);
        if (!r || !r->hasSurface || r->clientSize().isEmpty())
            continue;
        ++c.surfaces;
        c.surfaceBytes += r->surface.sizeInBytes();
        if (!IsWindowVisible(h))
            c.hiddenSurfaceBytes += r->surface.sizeInBytes();
    }
    c.gdiObjects = static_cast<int>(gdi::ObjectCount());
    return c;
}

// FlushSurfaces runs first so the grab sees current content. QWidget::grab paints the frame anew
// rather than reading the screen.
BOOL SaveWindowPng(HWND hwnd, const char* path)
{
    core::WindowRec* r = core::Find(hwnd);
    if (!r || !r->frame || !path)
        return FALSE;
    FlushSurfaces();
    return r->frame->grab().save(QString::fromLocal8Bit(path), "PNG") ? TRUE : FALSE;
}

// The pixels are stored row-major at index y*width+x. A 3-by-2 window gives six values, with (2,1)
// at index 5.
BOOL GetWindowPixelsForTest(HWND hwnd, SIZE* size, std::vector<COLORREF>* pixels)
{
    core::WindowRec* r = core::Find(hwnd);
    if (!r || !r->frame)
        return FALSE;
    FlushSurfaces();
    // A control that fills no background shows its parent's through it: the
    // top-level window is grabbed whole and the control's part cut out, as
    // the screen shows it.
    QWidget* top = r->frame->window();
    const QRect part(r->frame->mapTo(top, QPoint(0, 0)), r->frame->size());
    // Converting to RGB32 drops any alpha before the values are turned into COLORREFs.
    const QImage img = top->grab(part).toImage().convertToFormat(QImage::Format_RGB32);
    if (size)
        *size = SIZE{img.width(), img.height()};
    if (pixels) {
        pixels->clear();
        pixels->reserve(static_cast<size_t>(img.width()) * static_cast<size_t>(img.height()));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                pixels->push_back(detail::FromQRgb(img.pixel(x, y)));
    }
    return TRUE;
}

// Only bitmap cursors yield a picture; standard shapes return FALSE. Each ARGB32 value is a QRgb,
// stored row-major like the window pixels.
BOOL GetWindowCursorPicture(HWND hwnd, SIZE* size, POINT* hotSpot, std::vector<uint32_t>* argb)
{
    core::WindowRec* r = core::Find(hwnd);
    if (!r || !r->client)
        return FALSE;
    const QCursor c = r->client->cursor();
    if (c.shape() != Qt::BitmapCursor)
        return FALSE;
    const QImage img = c.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    if (size)
        *size = SIZE{img.width(), img.height()};
    if (hotSpot)
        *hotSpot = POINT{c.hotSpot().x(), c.hotSpot().y()};
    if (argb) {
        argb->clear();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                argb->push_back(img.pixel(x, y));
    }
    return TRUE;
}

// Runs at least one pass even for ms of 0 or less. Afterwards, deferred deletions are sent
// explicitly, because processEvents does not carry them out, so deleteLater objects are gone on
// return.
void PumpEvents(int ms)
{
    core::EnsureCoreInit();
    core::RethrowPending();
    QElapsedTimer t;
    t.start();
    do {
        // Each pass is capped by the time left, with at least 1 ms. With ms 50: after 48 elapsed
        // the cap is 2; after 60 it is max(1,-10), which is 1.
        QCoreApplication::processEvents(QEventLoop::AllEvents, std::max(1, ms - static_cast<int>(t.elapsed())));
        core::RethrowPending();
    } while (t.elapsed() < ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::RethrowPending();
}

// Returns the window's blits counter, or 0 for an unknown handle.
int GetScreenPaintsForTest(HWND hwnd)
{
    const core::WindowRec* r = core::Find(hwnd);
    return r ? r->blits : 0;
}

// Returns TRUE once shown() holds. It returns FALSE when the time runs out or the window is
// destroyed while waiting.
BOOL WaitWindowShownForTest(HWND hwnd, int ms)
{
    core::EnsureCoreInit();
    core::RethrowPending();
    QElapsedTimer t;
    t.start();
    auto shown = [hwnd] {
        core::WindowRec* r = core::Find(hwnd);
        if (!r || !r->frame || !r->frame->isVisible() || !r->frame->windowHandle() ||
            !r->frame->windowHandle()->isExposed())
            return false;
        // Something of it put on the screen (a window wholly covered by its
        // children is never itself), and nothing left to paint or show.
        bool put = false;
        // An explicit stack walks the window and all its descendants. Any visible one with
        // something pending fails the check, and at least one in the tree must have blitted.
        std::vector<HWND> todo{hwnd};
        while (!todo.empty()) {
            const core::WindowRec* k = core::Find(todo.back());
            todo.pop_back();
            if (!k)
                continue;
            if (IsWindowVisible(k->hwnd) && !core::NothingPending(*k))
                return false;
            put = put || k->blits > 0;
            todo.insert(todo.end(), k->children.begin(), k->children.end());
        }
        return put;
    };
    // Waits for events rather than spinning, so the processor time a bench
    // reads beside the wall time is the window's own; a timer ends the wait.
    QTimer wake;
    // The timer has no slot; its only use is the timer event at the deadline, which wakes the
    // blocking processEvents below.
    wake.setSingleShot(true);
    wake.start(std::max(1, ms));
    while (!shown()) {
        // Checked after shown(), so an already shown window gives TRUE even with ms 0.
        if (t.elapsed() >= ms || !IsWindow(hwnd))
            return FALSE;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        core::RethrowPending();
    }
    return TRUE;
}

WORD SetNextWindowIdForTest(WORD next) { return core::SetNextFreshId(next); }

// The idle handler is cleared first so it cannot run during teardown. Only windows without
// WS_CHILD are destroyed directly; DiscardAllWindows then drops whatever records remain, and the
// click and timer state is reset.
void ResetWindowsForTest()
{
    core::EnsureCoreInit();
    SetIdleHandler(nullptr);
    for (HWND h : core::AllWindows())
        if (core::WindowRec* r = core::Find(h); r && !(r->style & WS_CHILD))
            DestroyWindow(h);
    core::DiscardAllWindows();
    core::ForgetClick();
    core::KillTimers(0);
    MSG m;
    // Drains every queued message so none reaches the next test.
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
    }
    // Pending errors are swallowed here rather than raised into the next test.
    try {
        core::RethrowPending();
    } catch (...) {
        // The test that left it has already failed or checked it.
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Qt's buttons state after a press includes the pressed button. A right press with MK_LBUTTON
// gives Left|Right.
void SimulateMouseDown(HWND hwnd, Button b, int x, int y, WPARAM keys)
{
    const Qt::MouseButton qb = button_of(b);
    send_mouse(hwnd, QEvent::MouseButtonPress, qb, qb | held_of(keys), x, y, keys);
}

void SimulateMouseUp(HWND hwnd, Button b, int x, int y, WPARAM keys)
{
    // After a release, the released button is removed. A right release with MK_LBUTTON|MK_RBUTTON
    // gives Left.
    send_mouse(hwnd, QEvent::MouseButtonRelease, button_of(b), held_of(keys) & ~button_of(b), x, y, keys);
}

void SimulateMouseDoubleClick(HWND hwnd, Button b, int x, int y, WPARAM keys)
{
    const Qt::MouseButton qb = button_of(b);
    send_mouse(hwnd, QEvent::MouseButtonDblClick, qb, qb | held_of(keys), x, y, keys);
}

void SimulateMouseMove(HWND hwnd, int x, int y, WPARAM held)
{
    send_mouse(hwnd, QEvent::MouseMove, Qt::NoButton, held_of(held), x, y, held);
}

// Acts only while the combo's popup view is visible and the item index is in range. A left press
// and release go straight to the viewport at the centre of the item's visual rectangle.
BOOL ClickDroppedListForTest(HWND combo, int item)
{
    auto* c = qobject_cast<QComboBox*>(client_of(combo));
    if (!c || !c->view() || !c->view()->isVisible() || item < 0 || item >= c->count())
        return FALSE;
    QAbstractItemView* v = c->view();
    const QPoint at = v->visualRect(c->model()->index(item, c->modelColumn())).center();
    const QPoint global = v->viewport()->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), QPointF(at), QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(v->viewport(), &e);
        core::RethrowPending();
    }
    return TRUE;
}

// Unlike send_mouse, the event goes to the client widget itself, never a viewport. delta is the
// vertical angle delta: 120 is one standard notch away from the user.
void SimulateWheel(HWND hwnd, int x, int y, int delta, WPARAM keys)
{
    QWidget* w = client_of(hwnd);
    if (!w)
        return;
    const QPointF local(x, y);
    QWheelEvent e(local, global_of(hwnd, x, y), QPoint(), QPoint(0, delta), held_of(keys), mods(keys),
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
    core::RethrowPending();
}

// Child windows, unknown handles and windows without a frame get a default FrameLook. Without
// CustomizeWindowHint, a framed window reports every part; with it, each hint decides. For
// example, CustomizeWindowHint|WindowTitleHint|WindowCloseButtonHint gives a title and close
// button but no minimize or maximize.
FrameLook GetFrameLook(HWND hwnd)
{
    FrameLook look;
    core::WindowRec* r = core::Find(hwnd);
    if (!r || (r->style & WS_CHILD) || !r->frame)
        return look;
    const Qt::WindowFlags f = r->frame->windowFlags();
    const bool framed = !(f & Qt::FramelessWindowHint);
    // A window manager keeps a dialog-kind window above the window it names.
    if ((r->frame->windowType() == Qt::Dialog || r->frame->windowType() == Qt::Tool) && r->frame->parentWidget())
        look.keptAbove = core::HwndOfWidget(r->frame->parentWidget());
    const bool custom = f & Qt::CustomizeWindowHint;
    look.title = framed && (!custom || (f & Qt::WindowTitleHint));
    look.close = framed && (!custom || (f & Qt::WindowCloseButtonHint));
    look.minimize = framed && (!custom || (f & Qt::WindowMinimizeButtonHint));
    look.maximize = framed && (!custom || (f & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean a fixed size.
    look.resizable = framed && r->frame->minimumSize() != r->frame->maximumSize();
    look.kind = WindowKindOf(r->frame);
    return look;
}

// Sent straight to the client widget, bypassing the shortcut map and Qt's focus, unlike
// SimulateKeyToFocus. Keys that QtKeyForVk marks as keypad keys also get KeypadModifier. A null
// text means empty text.
void SimulateKeyDown(HWND hwnd, UINT vk, const char* text, WPARAM keys, bool alt)
{
    QWidget* w = client_of(hwnd);
    if (!w)
        return;
    bool keypad = false;
    const int key = core::QtKeyForVk(vk, &keypad);
    Qt::KeyboardModifiers m = mods(keys, alt);
    if (keypad)
        m |= Qt::KeypadModifier;
    QKeyEvent e(QEvent::KeyPress, key, m, QString::fromUtf8(text ? text : ""));
    QCoreApplication::sendEvent(w, &e);
    core::RethrowPending();
}

void SimulateKeyUp(HWND hwnd, UINT vk, WPARAM keys, bool alt)
{
    QWidget* w = client_of(hwnd);
    if (!w)
        return;
    bool keypad = false;
    const int key = core::QtKeyForVk(vk, &keypad);
    Qt::KeyboardModifiers m = mods(keys, alt);
    if (keypad)
        m |= Qt::KeypadModifier;
    QKeyEvent e(QEvent::KeyRelease, key, m);
    QCoreApplication::sendEvent(w, &e);
    core::RethrowPending();
}

namespace {

// The widget that key presses reach: the focus widget, else the active window.
QWidget* key_target()
{
    if (QWidget* w = QApplication::focusWidget())
        return w;
    return QApplication::activeWindow();
}

} // namespace

// Returns FALSE only when no widget has focus and no window is active.
BOOL SimulateKeyToFocus(UINT vk, const char* text, WPARAM keys)
{
    core::EnsureCoreInit();
    QWidget* w = key_target();
    if (!w)
        return FALSE;
    bool keypad = false;
    const int key = core::QtKeyForVk(vk, &keypad);
    Qt::KeyboardModifiers m = mods(keys);
    if (keypad)
        m |= Qt::KeypadModifier;
    const QString typed = QString::fromUtf8(text ? text : "");
    // The window system offers a press to the shortcuts first (the menu
    // accelerators); a press that one of them takes goes no further.
    if (qt_sendShortcutOverrideEvent(w, 0, key, m, typed, false, 1)) {
        core::RethrowPending();
        return TRUE;
    }
    QKeyEvent press(QEvent::KeyPress, key, m, typed);
    QCoreApplication::sendEvent(w, &press);
    core::RethrowPending();
    // The press may have closed the window that had the focus.
    if (QWidget* after = key_target()) {
        QKeyEvent release(QEvent::KeyRelease, key, m);
        QCoreApplication::sendEvent(after, &release);
        core::RethrowPending();
    }
    return TRUE;
}

// Walks up from the focus widget until one maps to a handle, so an inner widget of a Qt control
// reports its owning window. Returns 0 if none does.
HWND GetSystemFocusForTest()
{
    core::EnsureCoreInit();
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (const HWND h = core::HwndOfWidget(w))
            return h;
    return 0;
}

// Asks Qt to activate the frame, then processes events once so the activation change reaches
// FrameWidget::changeEvent before returning.
void SimulateSystemActivation(HWND top)
{
    core::EnsureCoreInit();
    core::WindowRec* r = core::Find(top);
    if (!r || !r->frame)
        return;
    r->frame->activateWindow();
    QCoreApplication::processEvents();
    core::RethrowPending();
}

// Acts only for SB_HORZ or SB_VERT when that bar exists, and other codes are ignored.
// triggerAction emits actionTriggered, which BarWidget passes to ScrollAction. ScrollReleased then
// does what BarWidget::mouseReleaseEvent does after a real click.
void SimulateScroll(HWND hwnd, int bar, WORD code)
{
    core::WindowRec* r = core::Find(hwnd);
    if (!r || (bar != SB_HORZ && bar != SB_VERT) || !r->scroll[bar])
        return;
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (code) {
    case SB_LINEUP: action = QAbstractSlider::SliderSingleStepSub; break;
    case SB_LINEDOWN: action = QAbstractSlider::SliderSingleStepAdd; break;
    case SB_PAGEUP: action = QAbstractSlider::SliderPageStepSub; break;
    case SB_PAGEDOWN: action = QAbstractSlider::SliderPageStepAdd; break;
    case SB_TOP: action = QAbstractSlider::SliderToMinimum; break;
    case SB_BOTTOM: action = QAbstractSlider::SliderToMaximum; break;
    default: return;
    }
    r->scroll[bar]->triggerAction(action);
    core::RethrowPending();
    core::ScrollReleased(hwnd, bar);
    core::RethrowPending();
}

// FrameWidget::closeEvent ignores the event and sends WM_CLOSE instead, so the window procedure
// decides whether the window goes.
void SimulateClose(HWND hwnd)
{
    core::FrameWidget* f = core::FrameOf(hwnd);
    if (!f)
        return;
    QCloseEvent e;
    QCoreApplication::sendEvent(f, &e);
    core::RethrowPending();
}

} // namespace plat
