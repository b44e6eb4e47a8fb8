// Surfaces, invalid regions, the paint cycle, window DCs and flushing.
#include "core/core_p.h"
#include "core/widgets_p.h"
#include "gdi/dc_target_p.h"
#include "gdi/gdi_p.h"
#include "plat/gdi.h"
#include "plat/loop.h"
#include <QPainter>
#include <QPointer>
#include <QCoreApplication>
#include <QWidget>
#include <QPaintEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <set>
#include <vector>

namespace plat {

namespace core {

namespace {

// Draws into a window's current surface, whatever its size is by now.
class WindowTarget final : public detail::DcTarget {
public:
    WindowTarget(HWND hwnd, uint64_t gen, QPoint origin) : hwnd_(hwnd), gen_(gen), origin_(origin) {}
    QImage* image() override
    {
        WindowRec* r = rec();
        return r ? SurfaceImage(*r) : nullptr;
    }
    void touched(const QRect& rect) override
    {
        if (rec())
            NoteDrawn(hwnd_, rect);
    }
    QPoint origin() const override { return origin_; }
    bool pixelsMade() const override
    {
        const WindowRec* r = rec();
        return r == nullptr || !r->surface.isNull();
    }

private:
    WindowRec* rec() const
    {
        WindowRec* r = Find(hwnd_);
        return r && r->gen == gen_ ? r : nullptr;
    }
    HWND hwnd_;
    uint64_t gen_;
    QPoint origin_;
};

QTimer* g_paintTimer = nullptr;
// Windows with something invalid: a paint pass looks at these alone, not at
// every window there is.
std::set<HWND> g_pendingPaint;
// Windows drawn on since their last blit; busy waits flush at every
// GetTickCount, so an empty flush must cost nothing.
std::set<HWND> g_dirty;
bool g_flushing = false;
int g_paintEventDepth = 0;
// What is drawn reaches the screen at the display's pace, not at every
// drawing call: a frame's worth of drawing goes in one flush.
QTimer* g_flushTimer = nullptr;
QElapsedTimer g_sinceFlush;
QElapsedTimer g_sincePaints;

void schedule_flush()
{
    if (!g_flushTimer) {
        g_flushTimer = new QTimer();
        g_flushTimer->setSingleShot(true);
        g_flushTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(g_flushTimer, &QTimer::timeout, [] { QtEntry([] { FlushSurfaces(); }, false); });
    }
    if (g_flushTimer->isActive())
        return;
    const qint64 since = g_sinceFlush.isValid() ? g_sinceFlush.elapsed() : kFrameMs;
    g_flushTimer->start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)));
}

void invalidate(WindowRec& r, const QRegion& rgn, bool erase)
{
    // A Qt-backed control paints itself; it only needs telling.
    if (!r.hasSurface) {
        if (r.client)
            r.client->update(rgn);
        return;
    }
    const QRegion add = rgn.intersected(r.clientRect());
    if (add.isEmpty())
        return;
    r.invalid |= add;
    if (erase)
        r.erase = true;
    g_pendingPaint.insert(r.hwnd);
    SchedulePaint();
}

} // namespace

bool IsShowing(const WindowRec& r) { return IsWindowVisible(r.hwnd) != FALSE; }

bool NothingPending(const WindowRec& r)
{
    return r.invalid.isEmpty() && r.dirty.isEmpty();
}

void InvalidateAll(WindowRec& r, bool erase, bool children)
{
    invalidate(r, QRegion(r.clientRect()), erase);
    if (!children)
        return;
    for (HWND c : r.children)
        if (WindowRec* k = Find(c))
            InvalidateAll(*k, erase, true);
}

void ResizeSurface(WindowRec& r, const QSize& oldSize)
{
    detail::EndPainting(&r.surface);
    const QSize size = r.clientSize();
    if (size.isEmpty()) {
        r.surface = QImage();
        r.invalid = QRegion();
        return;
    }
    // Pixels not made yet stay so: white at any size.
    if (!r.surface.isNull()) {
        QImage next(size, QImage::Format_RGB32);
        next.fill(Qt::white);
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, r.surface);
        p.end();
        r.surface = std::move(next);
    }
    r.invalid &= QRegion(r.clientRect());
    const bool redrawAll = ((r.classStyle & CS_HREDRAW) && size.width() != oldSize.width()) ||
                           ((r.classStyle & CS_VREDRAW) && size.height() != oldSize.height());
    if (redrawAll)
        invalidate(r, QRegion(r.clientRect()), true);
    else
        invalidate(r, QRegion(r.clientRect()).subtracted(QRegion(QRect(QPoint(0, 0), oldSize))), true);
}

QImage* SurfaceImage(WindowRec& r)
{
    if (!r.hasSurface)
        return nullptr;
    if (r.surface.isNull()) {
        const QSize size = r.clientSize();
        if (size.isEmpty())
            return nullptr;
        QImage made(size, QImage::Format_RGB32);
        if (made.isNull())
            return nullptr;
        made.fill(Qt::white);
        r.surface = std::move(made);
    }
    return &r.surface;
}

void ReleaseSurfaces(WindowRec& r)
{
    if (!r.surface.isNull()) {
        detail::EndPainting(&r.surface);
        r.surface = QImage();
    }
    r.dirty = QRect();
    for (HWND c : r.children)
        if (WindowRec* k = Find(c))
            ReleaseSurfaces(*k);
}

void SchedulePaint()
{
    if (!g_paintTimer) {
        g_paintTimer = new QTimer();
        g_paintTimer->setSingleShot(true);
        g_paintTimer->setInterval(0);
        QObject::connect(g_paintTimer, &QTimer::timeout, [] {
            // A paint pass of the idle work may have come first: the next
            // frame, then.
            if (const int wait = PaintDelayMs(); wait > 0) {
                g_paintTimer->start(wait);
                return;
            }
            QtEntry([] { ProcessPaints(); }, false);
        });
    }
    if (!g_paintTimer->isActive())
        g_paintTimer->start(PaintDelayMs());
}

namespace {

// Whether the window system has put the window's top-level window on the
// screen. Under a window manager a window shown is mapped later, and a frame
// shown maximised first stands at its normal size: what it paints before
// would be painted again at the size the manager gives it, on surfaces made
// twice. Its paint waits for the screen, which asks for it.
bool on_screen(const WindowRec& r)
{
    static const bool managed = QGuiApplication::platformName() != QStringLiteral("offscreen");
    if (!managed)
        return true;
    const WindowRec* top = Find(TopLevelOf(r.hwnd));
    if (!top || !top->frame)
        return true;
    const QWindow* w = top->frame->windowHandle();
    return w == nullptr || w->isExposed();
}

// Starts the paints that waited when a window comes on the screen.
class ExposureWatch final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Expose && !g_pendingPaint.empty())
            SchedulePaint();
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

void WatchExposure(QWindow* window)
{
    static ExposureWatch* watch = new ExposureWatch();
    if (window != nullptr)
        window->installEventFilter(watch);
}

void PaintWindow(HWND hwnd)
{
    WindowRec* r = Find(hwnd);
    if (!r || !r->hasSurface || r->invalid.isEmpty() || !IsShowing(*r) || r->paintDepth > 0 || r->destroying ||
        !on_screen(*r))
        return;
    // What children cover is never seen: children stand over their parent,
    // and one with a surface of its own puts every pixel of its rectangle on
    // the screen. A window wholly covered where it is invalid (a frame under
    // its view) has nothing to paint, and makes no surface for it.
    QRegion seen = r->invalid;
    for (HWND c : r->children) {
        const WindowRec* k = Find(c);
        if (k && k->hasSurface && (k->style & WS_VISIBLE) && !k->destroying && k->nc.isNull())
            seen -= QRegion(k->rect);
        if (seen.isEmpty()) {
            r->invalid = QRegion();
            r->erase = false;
            r->underChildren = true;
            return;
        }
    }
    r->underChildren = false;
    r->beganPaint = false;
    ++r->paintDepth;
    SendMessage(hwnd, WM_PAINT, 0, 0);
    r = Find(hwnd);
    if (!r)
        return;
    --r->paintDepth;
    // A handler that never called BeginPaint still leaves the window valid,
    // or it would be asked again forever.
    if (!r->beganPaint) {
        r->invalid = QRegion();
        r->erase = false;
    }
    r->beganPaint = false;
}

namespace {

// Windows by their creation number, as the classic update goes: a parent
// before its children.
void paint_in_creation_order(std::vector<std::pair<uint64_t, HWND>>& windows)
{
    std::sort(windows.begin(), windows.end());
    for (const auto& [gen, h] : windows)
        PaintWindow(h);
}

} // namespace

qint64 MsSincePaints()
{
    return g_sincePaints.isValid() ? g_sincePaints.elapsed() : std::numeric_limits<qint64>::max();
}

void ProcessPaints()
{
    if (g_pendingPaint.empty())
        return;
    g_sincePaints.start();
    std::vector<std::pair<uint64_t, HWND>> order;
    order.reserve(g_pendingPaint.size());
    for (auto it = g_pendingPaint.begin(); it != g_pendingPaint.end();) {
        WindowRec* r = Find(*it);
        if (!r || r->invalid.isEmpty()) {
            it = g_pendingPaint.erase(it);
            continue;
        }
        order.emplace_back(r->gen, *it);
        ++it;
    }
    paint_in_creation_order(order);
    // A window busy painting keeps its place until it is painted; a hidden
    // one leaves, as showing it (or its parent) invalidates it again.
    std::erase_if(g_pendingPaint, [](HWND h) {
        const WindowRec* r = Find(h);
        return !r || r->invalid.isEmpty() || !IsShowing(*r);
    });
}

void ChildUncovered(const WindowRec& child)
{
    if (!(child.style & WS_CHILD))
        return;
    WindowRec* p = Find(child.parent);
    if (p && p->underChildren && !p->destroying)
        InvalidateAll(*p, true, false);
}

void NoteDrawn(HWND hwnd, const QRect& rect)
{
    WindowRec* r = Find(hwnd);
    if (!r || rect.isEmpty())
        return;
    r->dirty |= rect;
    g_dirty.insert(hwnd);
    if (r->client && !g_flushing)
        schedule_flush();
}

QWidget* FlushWindow(WindowRec& r)
{
    if (r.dirty.isEmpty() || !r.client)
        return nullptr;
    const QRect d = r.dirty;
    r.dirty = QRect();
    if (!r.client->isVisible() || g_paintEventDepth != 0)
        return nullptr;
    r.client->update(d);
    return r.client->window();
}

void FlushSurfacesPaced()
{
    if (g_dirty.empty())
        return;
    if (!g_sinceFlush.isValid() || g_sinceFlush.elapsed() >= kFrameMs)
        FlushSurfaces();
    else
        schedule_flush();
}

void PaintClient(HWND hwnd, QWidget* w, QPaintEvent* e)
{
    ++g_paintEventDepth;
    // Only a blit; when the window system asks, a WM_PAINT still pending
    // goes first so the picture is current. A flush of ours shows what is
    // drawn; the paints keep their own pace.
    if (!g_flushing)
        QtEntry([&] { PaintWindow(hwnd); }, false);
    --g_paintEventDepth;
    WindowRec* r = Find(hwnd);
    QPainter p(w);
    if (!r || r->surface.isNull()) {
        // Nothing drawn on it yet: white.
        if (r && r->hasSurface && !r->clientSize().isEmpty())
            ++r->blits;
        p.fillRect(e->rect(), Qt::white);
        return;
    }
    ++r->blits;
    detail::EndPainting(&r->surface);
    if (e->rect().contains(r->dirty))
        r->dirty = QRect();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(e->rect(), r->surface, e->rect());
}

void PaintNonClient(HWND hwnd, QWidget* w)
{
    WindowRec* r = Find(hwnd);
    if (!r)
        return;
    QPainter p(w);
    const QRect all(QPoint(0, 0), r->rect.size());
    QRect box = all;
    auto frame = [&](COLORREF tl, COLORREF br) {
        if (box.width() <= 0 || box.height() <= 0)
            return;
        p.fillRect(QRect(box.left(), box.top(), box.width(), 1), QColor(detail::ToQRgb(tl)));
        p.fillRect(QRect(box.left(), box.top(), 1, box.height()), QColor(detail::ToQRgb(tl)));
        p.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), QColor(detail::ToQRgb(br)));
        p.fillRect(QRect(box.right(), box.top(), 1, box.height()), QColor(detail::ToQRgb(br)));
        box.adjust(1, 1, -1, -1);
    };
    const bool top = !(r->style & WS_CHILD);
    if ((r->style & WS_CAPTION) == WS_BORDER || ((r->style & WS_BORDER) && !top && (r->style & WS_CAPTION) == WS_CAPTION))
        frame(GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    if (r->exStyle & WS_EX_CLIENTEDGE) {
        frame(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        frame(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    if (r->exStyle & WS_EX_STATICEDGE)
        frame(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    // The corner between two bars.
    if ((r->style & WS_VSCROLL) && (r->style & WS_HSCROLL))
        p.fillRect(QRect(box.right() + 1 - 16, box.bottom() + 1 - 16, 16, 16),
                   QColor(detail::ToQRgb(GetSysColor(COLOR_BTNFACE))));
}

} // namespace core

using namespace core;

void FlushSurfaces()
{
    if (g_flushing || g_dirty.empty())
        return;
    if (g_flushTimer)
        g_flushTimer->stop();
    g_sinceFlush.start();
    g_flushing = true;
    detail::EndAllPainting();
    const std::set<HWND> dirty = std::move(g_dirty);
    g_dirty.clear();
    // Each window's part is marked, then each top-level window is painted
    // and sent to the screen once: a repaint per window would wait for the
    // display server once per window and send each part on its own.
    std::vector<QPointer<QWidget>> tops;
    for (HWND h : dirty)
        if (WindowRec* r = Find(h))
            if (QWidget* top = FlushWindow(*r); top && std::find(tops.begin(), tops.end(), top) == tops.end())
                tops.emplace_back(top);
    for (const QPointer<QWidget>& top : tops)
        if (top) {
            QEvent now(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(top, &now);
        }
    g_flushing = false;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    WindowRec* r = Find(hwnd);
    if (!r)
        return FALSE;
    if (!rect)
        invalidate(*r, QRegion(r->clientRect()), erase != FALSE);
    else if (rect->right > rect->left && rect->bottom > rect->top)
        invalidate(*r, QRegion(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1))),
                   erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    WindowRec* r = Find(hwnd);
    if (!r)
        return FALSE;
    if (!rect) {
        r->invalid = QRegion();
        r->erase = false;
    } else if (rect->right > rect->left && rect->bottom > rect->top) {
        r->invalid -= QRegion(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)));
        if (r->invalid.isEmpty())
            r->erase = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    if (!Find(hwnd))
        return FALSE;
    // Inside idle calls that follow each other (a session running tick after
    // tick) what is painted now reaches the screen only with the display's
    // next frame, which paints whatever is invalid by then: the paint waits
    // for it, once, with the figures of that moment.
    if (IdleCallsRunOn()) {
        SchedulePaint();
        return TRUE;
    }
    // The window, then its descendants in creation order: the classic
    // update reaches them all. What they drew reaches the screen at the
    // display's pace.
    PaintWindow(hwnd);
    std::vector<std::pair<uint64_t, HWND>> below;
    std::vector<HWND> todo{hwnd};
    while (!todo.empty()) {
        const WindowRec* r = Find(todo.back());
        todo.pop_back();
        if (!r)
            continue;
        for (HWND c : r->children)
            if (const WindowRec* k = Find(c)) {
                below.emplace_back(k->gen, c);
                todo.push_back(c);
            }
    }
    paint_in_creation_order(below);
    FlushSurfacesPaced();
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase)
{
    WindowRec* r = Find(hwnd);
    if (!r)
        return FALSE;
    const QRect b = r->invalid.boundingRect();
    if (rect) {
        if (b.isEmpty())
            *rect = RECT{};
        else
            *rect = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    }
    if (erase && r->erase && !b.isEmpty()) {
        HDC dc = GetDC(hwnd);
        r->erase = false;
        SendMessage(hwnd, WM_ERASEBKGND, dc, 0);
        ReleaseDC(hwnd, dc);
    }
    return b.isEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase)
{
    WindowRec* r = Find(hwnd);
    auto dst = gdi::Find<gdi::Region>(rgn, gdi::Kind::Region);
    if (!r || !dst)
        return ERROR;
    const QRegion q = r->invalid;
    dst->rgn = q;
    GetUpdateRect(hwnd, nullptr, erase);
    if (q.isEmpty())
        return NULLREGION;
    return q.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    WindowRec* r = Find(hwnd);
    if (!r || !ps)
        return 0;
    const QRegion region = r->invalid.intersected(r->clientRect());
    const bool erase = r->erase;
    r->invalid = QRegion();
    r->erase = false;
    r->beganPaint = true;
    auto target = std::make_shared<WindowTarget>(hwnd, r->gen, QPoint());
    const HDC hdc = detail::CreateTargetDC(target, &region);
    *ps = PAINTSTRUCT{};
    ps->hdc = hdc;
    const QRect b = region.boundingRect();
    if (!b.isEmpty())
        ps->rcPaint = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    // The background is erased here, inside the paint, as the classic
    // BeginPaint does; fErase tells the handler it was not.
    ps->fErase = FALSE;
    if (erase) {
        const LRESULT done = SendMessage(hwnd, WM_ERASEBKGND, hdc, 0);
        ps->fErase = done ? FALSE : TRUE;
    }
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps)
{
    if (!ps)
        return FALSE;
    detail::ReleaseTargetDC(ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (hwnd == 0 || hwnd == GetDesktopWindow())
        return detail::CreateScreenDC();
    WindowRec* r = Find(hwnd);
    if (!r)
        return 0;
    return detail::CreateTargetDC(std::make_shared<WindowTarget>(hwnd, r->gen, QPoint()));
}

int ReleaseDC(HWND, HDC hdc) { return detail::ReleaseTargetDC(hdc) ? 1 : 0; }

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip)
{
    WindowRec* r = Find(hwnd);
    if (!r)
        return FALSE;
    if (!SurfaceImage(*r))
        return TRUE;
    detail::EndPainting(&r->surface);
    const QRect client = r->clientRect();
    auto qrect = [](const RECT* rc) {
        return QRect(QPoint(rc->left, rc->top), QPoint(rc->right - 1, rc->bottom - 1));
    };
    const QRect src = rect ? qrect(rect).intersected(client) : client;
    const QRect clipRect = clip ? qrect(clip).intersected(client) : client;
    const QRect dst = src.translated(dx, dy).intersected(clipRect);
    if (!dst.isEmpty()) {
        const QImage copy = r->surface.copy(dst.translated(-dx, -dy));
        QPainter p(&r->surface);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(dst.topLeft(), copy);
        p.end();
        NoteDrawn(hwnd, dst);
    }
    // What the move uncovered inside the scrolled area must be drawn again;
    // an invalid area travels with the pixels.
    const QRegion area = QRegion(src).intersected(clipRect);
    QRegion moved = r->invalid.intersected(QRegion(src)).translated(dx, dy).intersected(clipRect);
    r->invalid = r->invalid.subtracted(area) | moved;
    const QRegion uncovered = area.subtracted(QRegion(dst));
    invalidate(*r, uncovered, true);
    if (!r->invalid.isEmpty()) {
        g_pendingPaint.insert(hwnd);
        SchedulePaint();
    }
    return TRUE;
}

} // namespace plat
