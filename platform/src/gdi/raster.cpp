// Lines, shapes, fills and flood fill, rasterised here with the classic
// rules: end pixels of lines left out, half-open boxes, the pen inside the
// box and the brush inside the pen, no antialiasing.
#include "gdi/gdi_p.h"
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cwchar>

namespace plat::gdi {
namespace {

constexpr int PATTERN_DASH[] = {18, 6};
constexpr int PATTERN_DOT[] = {3, 3};
constexpr int PATTERN_DASHDOT[] = {9, 6, 3, 6};
constexpr int PATTERN_DASHDOTDOT[] = {9, 3, 3, 3, 3, 3};

inline void put(uint32_t& d, const Paint& p, int x, int y, const QPoint& origin)
{
    if (!p.hatched) {
        d = ApplyRop2(p.rop2, p.color, d);
        return;
    }
    if (HatchBit(p.hatch, x - origin.x(), y - origin.y()))
        d = ApplyRop2(p.rop2, p.color, d);
    else if (p.hatchBkOpaque)
        d = ApplyRop2(p.rop2, p.hatchBk, d);
}

bool pattern_on(const LineStyle& style, int step)
{
    // The step is reduced modulo the pattern's total, then walked segment by segment; even indices
    // are drawn and odd ones are gaps. DASHDOT (total 24) at step 40 gives pos 16, then 7 after
    // the 9-pixel dash, then 1 after the 6-pixel gap, which falls in the 3-pixel dot, so it is on.
    int pos = step % style.total;
    for (int i = 0; i < style.count; ++i) {
        if (pos < style.pattern[i])
            return (i % 2) == 0;
        pos -= style.pattern[i];
    }
    return false;
}

// The pixels of a solid 1-pixel line that lies wholly inside the clip's
// only rectangle: none needs testing, the minor step is taken by pointer.
// The same pixels as DrawLine1's clipped loop, which starts at i = 0 with
// q = 0 and rem = major - 1 and steps alike.
[[gnu::always_inline]] inline void solid_line_inside(Surface& s, int x0, int y0, int x1, int y1, const Paint& p,
                                                     bool includeLast)
{
    const int64_t dx = std::llabs(int64_t(x1) - x0), dy = std::llabs(int64_t(y1) - y0);
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int64_t n = major + (includeLast ? 1 : 0);
    // Steps are pointer offsets, +/-1 for x and +/-stride for y, so one addition moves to the next
    // pixel along either axis.
    const qsizetype sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? s.stride : -s.stride;
    const qsizetype stepMaj = xMajor ? sx : sy, stepMin = xMajor ? sy : sx;
    // Precondition: both ends lie inside the clip's only rectangle, so no pixel is tested.
    uint32_t* d = s.bits + static_cast<qsizetype>(y0) * s.stride + x0;
    const int64_t twoMajor = 2 * std::max<int64_t>(major, 1), twoMinor = 2 * minor;
    // rem starts at major - 1, which sends ties towards the start. For major 4 and minor 1, rem
    // runs 3, 5, 7, 9, so the fourth pixel takes the minor step, exactly as DrawLine1's formula
    // gives for i = 3.
    int64_t rem = std::max<int64_t>(major, 1) - 1;
    // The copy pen stores the colour without reading the pixel; every other ROP2 reads and
    // combines.
    if (p.rop2 == R2_COPYPEN) {
        // Sets the top byte of the stored pixel to all ones, as the other copy-pen paths do.
        const uint32_t px = p.color | 0xFF000000u;
        for (int64_t i = 0; i < n; ++i) {
            *d = px;
            d += stepMaj;
            rem += twoMinor;
            if (rem >= twoMajor) {
                rem -= twoMajor;
                d += stepMin;
            }
        }
        return;
    }
    for (int64_t i = 0; i < n; ++i) {
        *d = ApplyRop2(p.rop2, p.color, *d);
        d += stepMaj;
        rem += twoMinor;
        if (rem >= twoMajor) {
            rem -= twoMajor;
            d += stepMin;
        }
    }
}

// touched |= the box [l, r] x [t, b] (inclusive), without the toolkit's calls.
inline void add_box(QRect& touched, int l, int t, int r, int b)
{
    // A default QRect is null and means nothing has been touched yet, so the first box replaces it
    // rather than being joined to it.
    if (touched.isNull())
        touched.setCoords(l, t, r, b);
    else
        touched.setCoords(std::min(touched.left(), l), std::min(touched.top(), t), std::max(touched.right(), r),
                          std::max(touched.bottom(), b));
}

// Pixel spans [x0, x1] (inclusive) per row of a closed shape.
struct Span {
    // A default Span is empty (x1 below x0), which is what every out-of-range row returns.
    int x0 = 0, x1 = -1;
    bool empty() const { return x1 < x0; }
};

// The result may be empty; callers test empty() rather than trusting it.
Span intersect(Span a, Span b) { return Span{std::max(a.x0, b.x0), std::min(a.x1, b.x1)}; }

// Rows of an ellipse or rounded rectangle filling box [0, w) x [0, h),
// computed per row so only rows inside the clip cost anything. The ellipse's
// boundary runs through the outer edges of the box's pixels.
struct ShapeRows {
    bool ellipse = true;
    int w = 0, h = 0;
    int ew = 0, eh = 0; // corner ellipse of a rounded rectangle

    static Span ellipse_row(int w, int h, int y)
    {
        if (w <= 0 || h <= 0 || y < 0 || y >= h)
            return Span{};
        // Pixel centres run 0..w-1 with their centre at (w-1)/2, while the radii are w/2, so the
        // boundary reaches the outer edges of the box's pixels.
        const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, a = w / 2.0, b = h / 2.0;
        const double dy = (y - cy) / b;
        const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        // The epsilon keeps centres lying exactly on the boundary. With w = h = 4 and y = 0, half
        // is about 1.32 around cx 1.5, giving the span [1, 2].
        return Span{static_cast<int>(std::ceil(cx - half - 1e-9)), static_cast<int>(std::floor(cx + half + 1e-9))};
    }

    Span at(int y) const
    {
        if (y < 0 || y >= h || w <= 0)
            return Span{};
        if (ellipse)
            return ellipse_row(w, h, y);
        // The corner ellipse is clamped to the box. Under 2 pixels on either axis the corners are
        // square, so every row is full.
        const int cw = std::clamp(ew, 0, w), ch = std::clamp(eh, 0, h);
        if (cw < 2 || ch < 2)
            return Span{0, w - 1};
        // The top half rows use the corner ellipse's upper rows. The bottom half rows use its
        // lower rows, shifted so that row h-1 maps to row ch-1. Rows in between are full width.
        const int half = ch / 2;
        int ey = -1;
        if (y < half)
            ey = y;
        else if (y >= h - half)
            ey = y - (h - ch);
        if (ey < 0)
            return Span{0, w - 1};
        const Span e = ellipse_row(cw, ch, ey);
        // The left corner gives x0, and the right corner is the same ellipse row moved right by w
        // - cw. With w = 10, cw = 4 and e = [1, 2], the row is [1, 8].
        return e.empty() ? Span{0, w - 1} : Span{e.x0, w - cw + e.x1};
    }
};

// Outline and interior of a shape. The outline of a one-pixel pen is every
// pixel with a 4-neighbour outside the shape, which keeps it closed; a wider
// pen also takes away the inner shape, `inset` pixels in from each side.
void paint_shape(Surface& s, const QRect& box, const ShapeRows& outer, const ShapeRows* inner, int inset,
                 const Paint* pen, const std::optional<Paint>& brush, QRect& touched)
{
    const int left = box.left(), top = box.top();
    // Rows are relative to the box and limited to the clip's vertical bounds, so rows outside the
    // clip are never computed.
    const int y0 = std::max(0, s.clipBounds.top() - top);
    const int y1 = std::min(outer.h - 1, s.clipBounds.bottom() - top);
    for (int y = y0; y <= y1; ++y) {
        const Span f = outer.at(y);
        if (f.empty())
            continue;
        Span in;
        if (pen) {
            in = intersect(Span{f.x0 + 1, f.x1 - 1}, intersect(outer.at(y - 1), outer.at(y + 1)));
            if (inner) {
                // The inner shape is the box shrunk by inset on each side, so both its row index
                // and its columns are offset by inset. Where it has no row, the whole row belongs
                // to the pen.
                const Span i = inner->at(y - inset);
                in = i.empty() ? Span{} : intersect(in, Span{i.x0 + inset, i.x1 + inset});
            }
        } else {
            in = f;
        }
        const int py = top + y;
        // The brush covers only the interior and the pen only f minus the interior, as up to two
        // spans, so no pixel is painted twice even under an XOR ROP2.
        if (brush && !in.empty())
            FillSpan(s, py, left + in.x0, left + in.x1 + 1, *brush);
        if (pen) {
            if (in.empty()) {
                FillSpan(s, py, left + f.x0, left + f.x1 + 1, *pen);
            } else {
                FillSpan(s, py, left + f.x0, left + in.x0, *pen);
                FillSpan(s, py, left + in.x1 + 1, left + f.x1 + 1, *pen);
            }
        }
    }
    // Reports the whole box within the clip bounds, not the exact pixels painted.
    touched |= box.intersected(s.clipBounds);
}

// The DC's box in image coordinates, normalised.
QRect image_box(const Surface& s, const DcState& st, int l, int t, int r, int b)
{
    // Both corners are mapped first and then ordered, which handles both mappings that flip an
    // axis and rectangles given backwards.
    POINT a = ToDevice(st, l, t), c = ToDevice(st, r, b);
    if (a.x > c.x)
        std::swap(a.x, c.x);
    if (a.y > c.y)
        std::swap(a.y, c.y);
    // The width is c.x - a.x, so the right and bottom edges are excluded. With an identity
    // mapping, (10,10)-(20,15) gives a 10x5 box covering x 10..19.
    return QRect(a.x + s.origin.x(), a.y + s.origin.y(), c.x - a.x, c.y - a.y);
}

// Width 0 is one pixel whatever the mapping; other widths are logical units.
int pen_width(const DcState& st, const Pen& pen)
{
    if (pen.logicalWidth <= 0)
        return 1;
    // Scaled to device units, but never below one pixel, so a thin logical pen still draws.
    return std::max(1, ScaleX(st, pen.logicalWidth));
}

// Wide pens: the stroke outline (square caps, round joins) filled as one
// area, so overlapping segments never paint a pixel twice.
void stroke_wide(Surface& s, const std::vector<QPointF>& pts, bool closed, int width,
                 const Paint& p, QRect& touched)
{
    // Fewer than two points make no segment.
    if (pts.size() < 2)
        return;
    QPainterPath path(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i]);
    if (closed)
        path.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::SquareCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // simplified() merges the overlapping pieces of the stroke into one outline, and
    // toFillPolygons turns it into closed polygons.
    const QPainterPath outline = stroker.createStroke(path).simplified();
    std::vector<PolyF> polys;
    for (const QPolygonF& poly : outline.toFillPolygons()) {
        PolyF pf;
        // The stroke is built around pixel centres; shift so that a pixel is
        // covered when its centre lies inside.
        for (const QPointF& q : poly)
            pf.pts.push_back(q);
        polys.push_back(std::move(pf));
    }
    // Winding fill, so a pixel covered by several pieces of the outline is still painted once.
    FillPolygons(s, polys, true, p, touched);
}

void draw_polyline(Dc& dc, const POINT* pts, int count, bool closed)
{
    Surface s = Acquire(dc);
    const Pen& pen = *dc.st.pen;
    // Nothing is drawn, and Touched is not called, for an unusable surface, a null pen or fewer
    // than two points.
    if (!s.ok() || pen.style == PS_NULL || count < 2)
        return;
    // A chart draws its lines a hundred points a call: no allocation then.
    QVarLengthArray<QPoint, 128> dev(count);
    // The device-space bounds of all points decide whether the whole polyline lies inside the
    // clip.
    int l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    for (int i = 0; i < count; ++i) {
        const POINT d = ToDevice(dc.st, pts[i].x, pts[i].y);
        const int x = d.x + s.origin.x(), y = d.y + s.origin.y();
        dev[i] = QPoint(x, y);
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
    }
    // A closed figure repeats its first point, so the loops draw the closing segment too.
    if (closed)
        dev.push_back(dev.front());
    QRect touched;
    const Paint p = PenPaint(s, dc.st, pen.color);
    const int w = pen_width(dc.st, pen);
    if (w > 1) {
        std::vector<QPointF> f(dev.begin(), dev.end());
        stroke_wide(s, f, closed, w, p, touched);
    } else {
        // Only one-pixel pens use a dash style here; wide pens are always stroked solid.
        const LineStyle style = StyleFor(s, dc.st, pen);
        if (!GeneralDrawingOnly && !p.hatched && style.pattern == nullptr && s.clip->size() == 1 &&
            l >= s.clipBounds.left() && r <= s.clipBounds.right() && t >= s.clipBounds.top() &&
            b <= s.clipBounds.bottom()) {
            // Every point inside the clip's only rectangle, so every segment:
            // DrawLine1's own quick case, without its tests per segment. What
            // was drawn on is the points' box, unless every point is the same
            // one (then nothing was), since each point ends a segment of some
            // length. (A solid pen's steps matter to nothing: a styled pen,
            // once selected, starts its pattern afresh.)
            bool moved = false;
            for (qsizetype i = 1; i < dev.size(); ++i) {
                const QPoint a = dev[i - 1], c = dev[i];
                if (a == c)
                    continue;
                moved = true;
                // Each segment leaves out its end pixel and the next segment starts there, so
                // every joint is drawn once; the last point of an open polyline is not drawn.
                solid_line_inside(s, a.x(), a.y(), c.x(), c.y(), p, false);
            }
            if (moved)
                add_box(touched, l, t, r, b);
        } else {
            // The shared dc.styleStep carries the dash pattern on around corners.
            for (qsizetype i = 1; i < dev.size(); ++i)
                DrawLine1(s, dev[i - 1].x(), dev[i - 1].y(), dev[i].x(), dev[i].y(), p, style,
                          dc.styleStep, false, touched);
        }
    }
    Touched(s, touched);
}

} // namespace

bool HatchBit(int hatch, int x, int y)
{
    // Masking with 7 gives 0..7 for negative coordinates as well (for example, -1 gives 7), so the
    // 8x8 cell repeats everywhere.
    const int hx = x & 7, hy = y & 7;
    switch (hatch) {
    case HS_HORIZONTAL: return hy == 7;
    case HS_VERTICAL: return hx == 7;
    case HS_FDIAGONAL: return hx == hy;
    case HS_BDIAGONAL: return hx == 7 - hy;
    case HS_CROSS: return hx == 7 || hy == 7;
    case HS_DIAGCROSS: return hx == hy || hx == 7 - hy;
    default: return false;
    }
}

std::optional<Paint> BrushPaint(const Surface& s, const DcState& st, const Brush* brush)
{
    // No paint for a null or hollow brush; callers then skip the fill.
    if (!brush || brush->style == BS_NULL)
        return std::nullopt;
    Paint p;
    p.color = Rgb(brush->color);
    // The ROP2 comes from the DC; for hatches, the background colour and whether it is opaque come
    // from the DC too.
    p.rop2 = st.rop2;
    if (brush->style == BS_HATCHED) {
        p.hatched = true;
        p.hatch = brush->hatch;
        p.hatchBkOpaque = st.bkMode == OPAQUE;
        p.hatchBk = Rgb(st.bk);
    }
    // On a monochrome surface both the colour and the hatch background snap to mono.
    if (s.mono) {
        p.color = SnapMono(p.color);
        p.hatchBk = SnapMono(p.hatchBk);
    }
    return p;
}

Paint PenPaint(const Surface& s, const DcState& st, COLORREF color)
{
    Paint p;
    // A pen paint is never hatched: only its colour and the DC's ROP2 are set.
    p.color = s.mono ? SnapMono(Rgb(color)) : Rgb(color);
    p.rop2 = st.rop2;
    return p;
}

LineStyle StyleFor(const Surface& s, const DcState& st, const Pen& pen)
{
    LineStyle ls;
    switch (pen.style) {
    case PS_DASH: ls.pattern = PATTERN_DASH; ls.count = 2; break;
    case PS_DOT: ls.pattern = PATTERN_DOT; ls.count = 2; break;
    case PS_DASHDOT: ls.pattern = PATTERN_DASHDOT; ls.count = 4; break;
    case PS_DASHDOTDOT: ls.pattern = PATTERN_DASHDOTDOT; ls.count = 6; break;
    // Solid and any other style return a null pattern, which callers treat as meaning solid.
    default: return ls;
    }
    // The pattern's total length is the sum of its segments; DASHDOTDOT gives 9+3+3+3+3+3 = 24.
    for (int i = 0; i < ls.count; ++i)
        ls.total += ls.pattern[i];
    ls.gapsOpaque = st.bkMode == OPAQUE;
    // Gaps are painted in the DC's background colour, but only when the background mode is opaque.
    ls.gap = PenPaint(s, st, st.bk);
    return ls;
}

void FillSpan(Surface& s, int y, int x0, int x1, const Paint& p)
{
    // The span is half-open, [x0, x1), and is dropped outright when the row lies outside the clip
    // bounds.
    if (x0 >= x1 || y < s.clipBounds.top() || y > s.clipBounds.bottom())
        return;
    uint32_t* line = s.bits + static_cast<qsizetype>(y) * s.stride;
    for (const QRect& r : *s.clip) {
        // Stopping at the first rectangle below the row relies on the clip's rectangles being
        // ordered by their top edge.
        if (r.top() > y)
            break;
        if (r.bottom() < y)
            continue;
        // Cut to this rectangle's half-open extent, right() + 1.
        const int a = std::max(x0, r.left()), b = std::min(x1, r.right() + 1);
        if (a >= b)
            continue;
        if (!p.hatched && p.rop2 == R2_COPYPEN) {
            // The C library's wide fill stores a whole vector at a time,
            // where the plain loop stores one pixel: whole-window fills on
            // every paint.
            static_assert(sizeof(wchar_t) == sizeof(uint32_t));
            // The static_assert guarantees that each wchar_t written is exactly one pixel.
            std::wmemset(reinterpret_cast<wchar_t*>(line + a), static_cast<wchar_t>(p.color | 0xFF000000u),
                         static_cast<size_t>(b - a));
        } else {
            for (int x = a; x < b; ++x)
                put(line[x], p, x, y, s.origin);
        }
    }
}

void FillRectImage(Surface& s, const QRect& r, const Paint& p)
{
    // r is inclusive, and is first cut to the clip bounds.
    const QRect c = r.intersected(s.clipBounds);
    if (c.isEmpty())
        return;
    if (!GeneralDrawingOnly && s.clip->size() == 1 && !p.hatched && p.rop2 == R2_COPYPEN) {
        // The clip is its bounds: each row is the rectangle's, stored
        // straight; a line of one or a few pixels costs no call per row.
        const uint32_t px = p.color | 0xFF000000u;
        const int w = c.width();
        uint32_t* line = s.bits + static_cast<qsizetype>(c.top()) * s.stride + c.left();
        for (int y = c.top(); y <= c.bottom(); ++y, line += s.stride) {
            // Below 16 pixels a plain loop is used; longer rows use wmemset.
            if (w < 16)
                for (int x = 0; x < w; ++x)
                    line[x] = px;
            else
                std::wmemset(reinterpret_cast<wchar_t*>(line), static_cast<wchar_t>(px), static_cast<size_t>(w));
        }
        return;
    }
    // The general path goes row by row through FillSpan, which handles hatches, ROP2s and clips of
    // several rectangles.
    for (int y = c.top(); y <= c.bottom(); ++y)
        FillSpan(s, y, c.left(), c.right() + 1, p);
}

void DrawLine1(Surface& s, int x0, int y0, int x1, int y1, const Paint& p, const LineStyle& style,
               int& styleStep, bool includeLast, QRect& touched)
{
    // styleStep is read and also advanced by major on every path, even when nothing is drawn, so
    // the pattern keeps its phase across segments that are clipped away.
    const int64_t dx = std::llabs(int64_t(x1) - x0), dy = std::llabs(int64_t(y1) - y0);
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int64_t n = major + (includeLast ? 1 : 0);
    // A zero-length line without its last pixel draws nothing and leaves styleStep as it was.
    if (n <= 0)
        return;
    // From here on the work is done in major/minor coordinates: the major axis moves one pixel per
    // step, and the minor axis by q steps.
    const int sMaj = (xMajor ? x1 >= x0 : y1 >= y0) ? 1 : -1;
    const int sMin = (xMajor ? y1 >= y0 : x1 >= x0) ? 1 : -1;
    const int m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
    // At least 1, so a single point drawn with includeLast does not divide by zero.
    const int64_t twoMajor = 2 * std::max<int64_t>(major, 1);
    const int bl = std::min(x0, x1), bt = std::min(y0, y1), br = std::max(x0, x1), bb = std::max(y0, y1);
    // A solid line wholly inside the clip's one rectangle (a chart's line,
    // segment after segment of a few pixels): no pixel to test.
    if (!GeneralDrawingOnly && !p.hatched && style.pattern == nullptr && s.clip->size() == 1 &&
        bl >= s.clipBounds.left() && br <= s.clipBounds.right() && bt >= s.clipBounds.top() &&
        bb <= s.clipBounds.bottom()) {
        solid_line_inside(s, x0, y0, x1, y1, p, includeLast);
        add_box(touched, bl, bt, br, bb);
        // Advanced as the slow path would, keeping both paths in step.
        styleStep += static_cast<int>(major);
        return;
    }
    const QRect box = QRect(QPoint(bl, bt), QPoint(br, bb));
    // When the line's box misses the clip entirely, only the step count moves.
    if (!box.intersects(s.clipBounds)) {
        styleStep += static_cast<int>(major);
        return;
    }
    const bool fast = !p.hatched && style.pattern == nullptr;
    for (const QRect& r : *s.clip) {
        if (!r.intersects(box))
            continue;
        const int lo = xMajor ? r.left() : r.top(), hi = xMajor ? r.right() : r.bottom();
        const int minLo = xMajor ? r.top() : r.left(), minHi = xMajor ? r.bottom() : r.right();
        // These are the step indices whose major coordinate falls inside this rectangle; the ends
        // swap when the line runs backwards. From m0 = 5 going right, a rectangle spanning 8..12
        // gives i 3..7.
        int64_t i0 = sMaj > 0 ? int64_t(lo) - m0 : int64_t(m0) - hi;
        int64_t i1 = sMaj > 0 ? int64_t(hi) - m0 : int64_t(m0) - lo;
        i0 = std::max<int64_t>(i0, 0);
        i1 = std::min<int64_t>(i1, n - 1);
        if (i0 > i1)
            continue;
        // Ties go towards the start point: minor = floor((2 i minor + major - 1) / 2 major).
        const int64_t num = 2 * i0 * minor + std::max<int64_t>(major, 1) - 1;
        // q and rem are computed for step i0 directly, so each rectangle costs only its own steps.
        // For major 4, minor 1 and i0 = 2: num is 7, q is 0 and rem is 7.
        int64_t q = num / twoMajor, rem = num % twoMajor;
        for (int64_t i = i0; i <= i1; ++i) {
            const int maj = m0 + static_cast<int>(i) * sMaj;
            const int mnr = n0 + static_cast<int>(q) * sMin;
            // A pixel whose minor coordinate leaves the rectangle is skipped, but the Bresenham
            // state still advances.
            if (mnr >= minLo && mnr <= minHi) {
                const int x = xMajor ? maj : mnr, y = xMajor ? mnr : maj;
                uint32_t& d = s.bits[static_cast<qsizetype>(y) * s.stride + x];
                if (fast) {
                    d = ApplyRop2(p.rop2, p.color, d);
                } else if (!style.pattern || pattern_on(style, styleStep + static_cast<int>(i))) {
                    put(d, p, x, y, s.origin);
                } else if (style.gapsOpaque) {
                    put(d, style.gap, x, y, s.origin);
                }
            }
            rem += 2 * minor;
            if (rem >= twoMajor) {
                rem -= twoMajor;
                ++q;
            }
        }
    }
    // Reports the line's box within the clip bounds, not the exact pixels.
    touched |= box.intersected(s.clipBounds);
    styleStep += static_cast<int>(major);
}

void FillPolygons(Surface& s, const std::vector<PolyF>& polys, bool winding, const Paint& p,
                  QRect& touched)
{
    struct Edge {
        double yTop, yBottom, x, slope;
        int dir;
    };
    std::vector<Edge> edges;
    double minY = 1e300, maxY = -1e300;
    for (const PolyF& poly : polys) {
        const size_t n = poly.pts.size();
        for (size_t i = 0; i < n; ++i) {
            QPointF a = poly.pts[i], b = poly.pts[(i + 1) % n];
            // Horizontal edges add no crossings.
            if (a.y() == b.y())
                continue;
            // dir is +1 for an edge going down and -1 for one going up; the nonzero rule sums
            // these values.
            int dir = 1;
            if (a.y() > b.y()) {
                std::swap(a, b);
                dir = -1;
            }
            edges.push_back(Edge{a.y(), b.y(), a.x(), (b.x() - a.x()) / (b.y() - a.y()), dir});
            minY = std::min(minY, a.y());
            maxY = std::max(maxY, b.y());
        }
    }
    if (edges.empty())
        return;
    // Sorted by top, so edges join the active list in order through `next`.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });
    const int yStart = std::max(static_cast<int>(std::ceil(minY - 1e-9)), s.clipBounds.top());
    // Rows run half-open in y: a shape whose bottom lies at y = 10 fills rows only up to 9.
    const int yEnd = std::min(static_cast<int>(std::ceil(maxY - 1e-9)) - 1, s.clipBounds.bottom());
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> xs;
    size_t next = 0;
    int minX = INT32_MAX, maxX = INT32_MIN;
    for (int y = yStart; y <= yEnd; ++y) {
        while (next < edges.size() && edges[next].yTop <= y + 1e-9) {
            active.push_back(&edges[next]);
            ++next;
        }
        // An edge leaves once its bottom is at or above the row, so a vertex shared by two edges
        // is counted once, through the lower edge.
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [y](const Edge* e) { return e->yBottom <= y + 1e-9; }),
                     active.end());
        xs.clear();
        for (const Edge* e : active)
            if (e->yTop <= y + 1e-9)
                xs.emplace_back(e->x + (y - e->yTop) * e->slope, e->dir);
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // With the nonzero rule the directions are summed; otherwise crossings are counted and
            // parity decides. A square crossed at x = 2 and x = 8 is inside after the first
            // crossing and fills [2, 8).
            wind += winding ? xs[i].second : 1;
            const bool inside = winding ? wind != 0 : (wind % 2) != 0;
            if (!inside)
                continue;
            // A pixel is filled when its integer x lies in [left, right). The epsilon makes a
            // crossing at exactly 2.0 give 2, while 2.3 gives 3.
            const int a = static_cast<int>(std::ceil(xs[i].first - 1e-9));
            const int b = static_cast<int>(std::ceil(xs[i + 1].first - 1e-9));
            if (a < b) {
                FillSpan(s, y, a, b, p);
                minX = std::min(minX, a);
                maxX = std::max(maxX, b - 1);
            }
        }
    }
    if (minX <= maxX && yStart <= yEnd)
        touched |= QRect(QPoint(minX, yStart), QPoint(maxX, yEnd)).intersected(s.clipBounds);
}

} // namespace plat::gdi

namespace plat {
using namespace gdi;

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old)
{
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->st.cp;
    // The current position is stored in logical units.
    dc->st.cp = POINT{x, y};
    // A fresh start resets the dash pattern. LineTo does not reset it, so consecutive LineTo calls
    // continue the pattern.
    dc->styleStep = 0;
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* pt)
{
    Dc* dc = FindDc(hdc);
    if (!dc || !pt)
        return FALSE;
    *pt = dc->st.cp;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    const POINT from = dc->st.cp;
    // The position moves before anything is drawn, so it moves even with a null pen or an unusable
    // surface.
    dc->st.cp = POINT{x, y};
    const Pen& pen = *dc->st.pen;
    if (pen.style == PS_NULL)
        return TRUE;
    // Wide pens are stroked through draw_polyline as two points, which acquires the surface
    // itself.
    if (pen_width(dc->st, pen) > 1) {
        const POINT pts[2] = {from, POINT{x, y}};
        draw_polyline(*dc, pts, 2, false);
        return TRUE;
    }
    // The hot path of every chart: no allocation, straight into the pixels.
    Surface s = Acquire(*dc);
    if (!s.ok())
        return TRUE;
    const POINT a = ToDevice(dc->st, from.x, from.y), b = ToDevice(dc->st, x, y);
    QRect touched;
    DrawLine1(s, a.x + s.origin.x(), a.y + s.origin.y(), b.x + s.origin.x(), b.y + s.origin.y(),
              PenPaint(s, dc->st, pen.color), StyleFor(s, dc->st, pen), dc->styleStep, false, touched);
    Touched(s, touched);
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count)
{
    Dc* dc = FindDc(hdc);
    if (!dc || !pts || count < 2)
        return FALSE;
    // The pattern starts afresh and then carries on across the polyline's segments. The current
    // position is left unchanged.
    dc->styleStep = 0;
    draw_polyline(*dc, pts, count, false);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    Surface s = Acquire(*dc);
    if (!s.ok())
        return TRUE;
    const QRect box = image_box(s, dc->st, left, top, right, bottom);
    if (box.width() < 1 || box.height() < 1)
        return TRUE;
    const Pen& pen = *dc->st.pen;
    const auto brush = BrushPaint(s, dc->st, dc->st.brush.get());
    QRect touched = box;
    // With a null pen the brush fills the box less one pixel on the right and bottom.
    if (pen.style == PS_NULL) {
        if (brush)
            FillRectImage(s, box.adjusted(0, 0, -1, -1), *brush);
        Touched(s, touched);
        return TRUE;
    }
    const int w = pen_width(dc->st, pen);
    // The interior is the box minus the pen width on each side; the brush fills only this, so pen
    // and brush never overlap.
    const QRect inner = box.adjusted(w, w, -w, -w);
    if (brush && inner.width() > 0 && inner.height() > 0)
        FillRectImage(s, inner, *brush);
    const Paint p = PenPaint(s, dc->st, pen.color);
    const LineStyle style = StyleFor(s, dc->st, pen);
    // A styled frame is drawn one pixel wide whatever w is. The four sides run clockwise with one
    // shared step, each leaving out its end pixel, which the next side starts at. A box only one
    // pixel wide or tall is a single line that includes its last pixel.
    if (style.pattern) {
        const int l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
        int step = 0;
        QRect ignored;
        if (box.width() == 1 || box.height() == 1) {
            DrawLine1(s, l, t, r, b, p, style, step, true, ignored);
        } else {
            DrawLine1(s, l, t, r, t, p, style, step, false, ignored);
            DrawLine1(s, r, t, r, b, p, style, step, false, ignored);
            DrawLine1(s, r, b, l, b, p, style, step, false, ignored);
            DrawLine1(s, l, b, l, t, p, style, step, false, ignored);
        }
    } else if (inner.width() <= 0 || inner.height() <= 0) {
        // Too wide a pen for any interior: the pen fills the whole box.
        FillRectImage(s, box, p);
    } else {
        // Four bands that never overlap, so XOR pens invert each pixel once.
        FillRectImage(s, QRect(box.left(), box.top(), box.width(), w), p);
        FillRectImage(s, QRect(box.left(), box.bottom() - w + 1, box.width(), w), p);
        FillRectImage(s, QRect(box.left(), box.top() + w, w, box.height() - 2 * w), p);
        FillRectImage(s, QRect(box.right() - w + 1, box.top() + w, w, box.height() - 2 * w), p);
    }
    Touched(s, touched);
    return TRUE;
}

namespace {

BOOL shape(HDC hdc, int left, int top, int right, int bottom, int ew, int eh, bool ellipse)
{
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    Surface s = Acquire(*dc);
    if (!s.ok())
        return TRUE;
    QRect box = image_box(s, dc->st, left, top, right, bottom);
    const Pen& pen = *dc->st.pen;
    const bool nullPen = pen.style == PS_NULL;
    // Like Rectangle, a null pen shrinks the box by one pixel on the right and bottom.
    if (nullPen)
        box.adjust(0, 0, -1, -1);
    if (box.width() < 1 || box.height() < 1)
        return TRUE;
    // The corner ellipse's size is scaled to device units.
    const ShapeRows rows{ellipse, box.width(), box.height(), ScaleX(dc->st, ew), ScaleY(dc->st, eh)};
    const auto brush = BrushPaint(s, dc->st, dc->st.brush.get());
    QRect touched;
    if (nullPen) {
        if (brush)
            paint_shape(s, box, rows, nullptr, 0, nullptr, brush, touched);
    } else {
        const Paint p = PenPaint(s, dc->st, pen.color);
        const int w = pen_width(dc->st, pen);
        if (w > 1) {
            // The inner shape shrinks by the pen width on every side, and so does its corner
            // ellipse; negative sizes clamp to zero in ShapeRows::at.
            const ShapeRows inner{ellipse, std::max(box.width() - 2 * w, 0), std::max(box.height() - 2 * w, 0),
                                  rows.ew - 2 * w, rows.eh - 2 * w};
            paint_shape(s, box, rows, &inner, w, &p, brush, touched);
        } else {
            paint_shape(s, box, rows, nullptr, 0, &p, brush, touched);
        }
    }
    Touched(s, touched);
    return TRUE;
}

} // namespace

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    return shape(hdc, left, top, right, bottom, 0, 0, true);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    return shape(hdc, left, top, right, bottom, width, height, false);
}

BOOL Polygon(HDC hdc, const POINT* pts, int count)
{
    Dc* dc = FindDc(hdc);
    if (!dc || !pts || count < 2)
        return FALSE;
    Surface s = Acquire(*dc);
    if (!s.ok())
        return TRUE;
    QRect touched;
    if (const auto brush = BrushPaint(s, dc->st, dc->st.brush.get())) {
        PolyF poly;
        for (int i = 0; i < count; ++i) {
            const POINT d = ToDevice(dc->st, pts[i].x, pts[i].y);
            poly.pts.emplace_back(d.x + s.origin.x(), d.y + s.origin.y());
        }
        FillPolygons(s, {poly}, dc->st.polyFill == WINDING, *brush, touched);
    }
    Touched(s, touched);
    dc->styleStep = 0;
    draw_polyline(*dc, pts, count, true);
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rc, HBRUSH hbrush)
{
    Dc* dc = FindDc(hdc);
    auto brush = ResolveBrush(hbrush);
    if (!dc || !rc || !brush)
        return 0;
    // White on a window never drawn on, white all over, changes nothing: a
    // view erased with white at its first paint makes no pixels for it.
    if (brush->style == BS_SOLID && brush->color == RGB(255, 255, 255))
        if (const detail::DcTarget* t = detail::TargetOf(hdc); t != nullptr && !t->pixelsMade())
            return 1;
    Surface s = Acquire(*dc);
    if (!s.ok())
        return 1;
    if (auto p = BrushPaint(s, dc->st, brush.get())) {
        p->rop2 = R2_COPYPEN; // FillRect is PATCOPY whatever the ROP2
        // The rectangle is mapped with the DC's mapping and is half-open.
        const QRect box = image_box(s, dc->st, rc->left, rc->top, rc->right, rc->bottom);
        FillRectImage(s, box, *p);
        Touched(s, box);
    }
    return 1;
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH hbrush)
{
    Dc* dc = FindDc(hdc);
    auto brush = ResolveBrush(hbrush);
    if (!dc || !rc || !brush)
        return 0;
    Surface s = Acquire(*dc);
    if (!s.ok())
        return 1;
    // A copy of the DC state with the copy ROP2, so BrushPaint yields a plain copy while the DC
    // itself is left unchanged.
    DcState st = dc->st;
    st.rop2 = R2_COPYPEN;
    const auto p = BrushPaint(s, st, brush.get());
    const QRect box = image_box(s, dc->st, rc->left, rc->top, rc->right, rc->bottom);
    if (!p || box.isEmpty())
        return 1;
    // One logical unit wide; the four bands never overlap.
    const int fw = std::min(std::max(1, ScaleX(dc->st, 1)), box.width());
    const int fh = std::min(std::max(1, ScaleY(dc->st, 1)), box.height());
    // The bottom and right bands start no earlier than just past the top and left bands. A box one
    // pixel tall with fh = 1 gets an empty bottom band, so no pixel is painted twice.
    const int bottomY = std::max(box.top() + fh, box.bottom() - fh + 1);
    const int rightX = std::max(box.left() + fw, box.right() - fw + 1);
    FillRectImage(s, QRect(QPoint(box.left(), box.top()), QPoint(box.right(), box.top() + fh - 1)), *p);
    FillRectImage(s, QRect(QPoint(box.left(), bottomY), box.bottomRight()), *p);
    FillRectImage(s, QRect(QPoint(box.left(), box.top() + fh), QPoint(box.left() + fw - 1, bottomY - 1)), *p);
    FillRectImage(s, QRect(QPoint(rightX, box.top() + fh), QPoint(box.right(), bottomY - 1)), *p);
    Touched(s, box);
    return 1;
}

namespace {
bool in_clip(const Surface& s, int x, int y)
{
    // The bounds test rejects most points cheaply; after that each clip rectangle is tried.
    if (!s.clipBounds.contains(x, y))
        return false;
    for (const QRect& r : *s.clip)
        if (r.contains(x, y))
            return true;
    return false;
}
} // namespace

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    Dc* dc = FindDc(hdc);
    if (!dc)
        return CLR_INVALID;
    Surface s = Acquire(*dc);
    if (!s.ok())
        return CLR_INVALID;
    const POINT d = ToDevice(dc->st, x, y);
    const int ix = d.x + s.origin.x(), iy = d.y + s.origin.y();
    if (!in_clip(s, ix, iy))
        return CLR_INVALID;
    // The pixel is written directly, with no ROP2.
    const uint32_t px = s.mono ? SnapMono(Rgb(color)) : Rgb(color);
    s.bits[static_cast<qsizetype>(iy) * s.stride + ix] = px;
    Touched(s, QRect(ix, iy, 1, 1));
    // Returns the colour actually stored, after any snap to mono.
    return ColorOf(px);
}

int SetPixels(HDC hdc, const POINT* pts, int count, COLORREF color)
{
    Dc* dc = FindDc(hdc);
    if (!dc || !pts || count <= 0)
        return 0;
    Surface s = Acquire(*dc);
    if (!s.ok())
        return 0;
    const uint32_t px = s.mono ? SnapMono(Rgb(color)) : Rgb(color);
    // One clip rectangle (the usual case) is the bounds themselves; with the
    // plain mapping a point moves by one fixed offset.
    const bool plain = s.clip->size() == 1;
    const bool shift = dc->st.mapMode == MM_TEXT;
    // With MM_TEXT, device = logical - window origin + viewport origin, plus the surface origin.
    // The sums are done in 64 bits so that extreme points cannot overflow before being tested.
    const int64_t dx = int64_t(dc->st.vOrg.x) - dc->st.wOrg.x + s.origin.x();
    const int64_t dy = int64_t(dc->st.vOrg.y) - dc->st.wOrg.y + s.origin.y();
    const int64_t left = s.clipBounds.left(), right = s.clipBounds.right();
    const int64_t top = s.clipBounds.top(), bottom = s.clipBounds.bottom();
    int set = 0;
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    // Neither the bounding box nor Touched is computed on this path.
    if (shift && plain && !(dc->dcKind == Dc::DcKind::Target && dc->target)) {
        // A memory DC (a back buffer) reports nothing drawn: the pixels only.
        uint32_t* bits = s.bits;
        const qsizetype stride = s.stride;
        for (int i = 0; i < count; ++i) {
            const int64_t lx = pts[i].x + dx, ly = pts[i].y + dy;
            if (lx < left || lx > right || ly < top || ly > bottom)
                continue;
            bits[static_cast<qsizetype>(ly) * stride + static_cast<qsizetype>(lx)] = px;
            ++set;
        }
        // Returns the number of points that landed inside the clip.
        return set;
    }
    for (int i = 0; i < count; ++i) {
        int ix, iy;
        if (shift && plain) {
            const int64_t lx = pts[i].x + dx, ly = pts[i].y + dy;
            if (lx < left || lx > right || ly < top || ly > bottom)
                continue;
            ix = int(lx);
            iy = int(ly);
        } else {
            const POINT d = ToDevice(dc->st, pts[i].x, pts[i].y);
            ix = d.x + s.origin.x();
            iy = d.y + s.origin.y();
            // With one clip rectangle the bounds suffice; otherwise each rectangle is tried.
            if (plain ? !s.clipBounds.contains(ix, iy) : !in_clip(s, ix, iy))
                continue;
        }
        s.bits[static_cast<qsizetype>(iy) * s.stride + ix] = px;
        x0 = std::min(x0, ix);
        x1 = std::max(x1, ix);
        y0 = std::min(y0, iy);
        y1 = std::max(y1, iy);
        ++set;
    }
    // Only the box of the pixels actually set is reported, and only if any were set.
    if (set)
        Touched(s, QRect(QPoint(x0, y0), QPoint(x1, y1)));
    return set;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    Dc* dc = FindDc(hdc);
    if (!dc)
        return CLR_INVALID;
    Surface s = Acquire(*dc);
    if (!s.ok())
        return CLR_INVALID;
    const POINT d = ToDevice(dc->st, x, y);
    const int ix = d.x + s.origin.x(), iy = d.y + s.origin.y();
    if (!in_clip(s, ix, iy))
        return CLR_INVALID;
    return ColorOf(s.bits[static_cast<qsizetype>(iy) * s.stride + ix]);
}

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type)
{
    Dc* dc = FindDc(hdc);
    // Any fill type other than the two accepted ones fails.
    if (!dc || (type != FLOODFILLBORDER && type != FLOODFILLSURFACE))
        return FALSE;
    Surface s = Acquire(*dc);
    if (!s.ok())
        return FALSE;
    const POINT d = ToDevice(dc->st, x, y);
    const int sx = d.x + s.origin.x(), sy = d.y + s.origin.y();
    if (!in_clip(s, sx, sy))
        return FALSE;
    DcState st = dc->st;
    // The fill always copies, whatever the DC's ROP2.
    st.rop2 = R2_COPYPEN;
    const auto brush = BrushPaint(s, st, dc->st.brush.get());
    // Only the low 24 bits are compared, so the top byte of stored pixels does not matter.
    const uint32_t key = (s.mono ? SnapMono(Rgb(color)) : Rgb(color)) & 0xFFFFFF;
    const QRect cb = s.clipBounds;
    const int w = cb.width();
    // 1 = inside the clip and not yet taken.
    std::vector<uint8_t> open(static_cast<size_t>(w) * static_cast<size_t>(cb.height()), 0);
    // Marks every clip rectangle's pixels as open, relative to the clip bounds.
    for (const QRect& r : *s.clip)
        for (int yy = r.top(); yy <= r.bottom(); ++yy)
            std::fill_n(open.begin() + (yy - cb.top()) * w + (r.left() - cb.left()), r.width(), 1);
    auto fillable = [&](int px, int py) {
        if (!open[static_cast<size_t>((py - cb.top()) * w + (px - cb.left()))])
            return false;
        const uint32_t c = s.bits[static_cast<qsizetype>(py) * s.stride + px] & 0xFFFFFF;
        // A border fill spreads over any colour except the key; a surface fill spreads only over
        // the key colour.
        return type == FLOODFILLBORDER ? c != key : c == key;
    };
    // If the start pixel cannot be filled, the call fails with nothing drawn.
    if (!fillable(sx, sy))
        return FALSE;
    struct Run {
        int y, x0, x1;
    };
    std::vector<Run> runs;
    std::vector<QPoint> stack{QPoint(sx, sy)};
    while (!stack.empty()) {
        const QPoint pt = stack.back();
        stack.pop_back();
        const int py = pt.y();
        // A seed pushed earlier may already have been taken by another run.
        if (!fillable(pt.x(), py))
            continue;
        // The run is extended left and right as far as fillable pixels reach, within the clip
        // bounds.
        int a = pt.x(), b = pt.x();
        while (a > cb.left() && fillable(a - 1, py))
            --a;
        while (b < cb.right() && fillable(b + 1, py))
            ++b;
        // The run is closed in `open` before seeding, so no pixel is ever taken twice and the
        // search ends.
        std::fill_n(open.begin() + (py - cb.top()) * w + (a - cb.left()), b - a + 1, 0);
        runs.push_back(Run{py, a, b});
        // For each of the rows above and below, one seed is pushed per maximal fillable stretch
        // under the run.
        for (int ny : {py - 1, py + 1}) {
            if (ny < cb.top() || ny > cb.bottom())
                continue;
            bool inRun = false;
            for (int xx = a; xx <= b; ++xx) {
                const bool f = fillable(xx, ny);
                if (f && !inRun)
                    stack.emplace_back(xx, ny);
                inRun = f;
            }
        }
    }
    // Painted after the search so the brush never changes what is searched.
    QRect touched;
    // With no brush the area is still searched but nothing is painted, and the call still
    // succeeds.
    if (brush)
        for (const Run& r : runs) {
            FillSpan(s, r.y, r.x0, r.x1 + 1, *brush);
            touched |= QRect(r.x0, r.y, r.x1 - r.x0 + 1, 1);
        }
    Touched(s, touched);
    return TRUE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF border)
{
    // FloodFill is the border form: the fill spreads until it meets the given colour.
    return ExtFloodFill(hdc, x, y, border, FLOODFILLBORDER);
}

} // namespace plat
