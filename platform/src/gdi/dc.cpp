// DC records: creation over targets and bitmaps, state, mapping, clipping,
// object selection, SaveDC/RestoreDC.
#include "gdi/gdi_p.h"
#include "plat/config.h"
#include "plat/testing.h"
#include <algorithm>
#include <cmath>
#include <utility>

namespace plat::gdi {
namespace {

// Device coordinates are kept within 27 bits, as classic GDI's are, so no
// arithmetic on them can overflow.
constexpr int64_t COORD_LIMIT = int64_t(1) << 27;

// Clamps to ±2^27. For example, 200,000,000 becomes 134,217,728.
LONG clamp_coord(int64_t v) { return static_cast<LONG>(std::clamp(v, -COORD_LIMIT, COORD_LIMIT)); }

// GDI rounds mapped coordinates to the nearest integer, halves away from 0.
LONG mul_div(int64_t v, int64_t num, int64_t den)
{
    // A zero denominator yields 0 instead of dividing.
    if (den == 0)
        return 0;
    // The value is computed in double and clamped before llround, so llround never sees an
    // out-of-range value. For example, 5*3/2 = 7.5 rounds to 8, and -7.5 rounds to -8.
    const double r = static_cast<double>(v) * static_cast<double>(num) / static_cast<double>(den);
    return clamp_coord(std::llround(std::clamp(r, -double(COORD_LIMIT), double(COORD_LIMIT))));
}

// Reversed corners are swapped, and the right and bottom edges stay exclusive. For example,
// (10,20,5,8) becomes QRect(5,8,5,12).
QRect device_rect(int l, int t, int r, int b)
{
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

// The device area a DC can reach, in device units.
QRegion device_area(Dc& dc)
{
    // Left unset, size is invalid and the rectangle below is empty, so a DC with no bitmap or
    // image reaches nothing.
    QSize size;
    QPoint origin;
    if (dc.dcKind == Dc::DcKind::Memory) {
        if (dc.bitmap)
            size = dc.bitmap->image.size();
    } else if (dc.target) {
        if (QImage* img = dc.target->image())
            size = img->size();
        origin = dc.target->origin();
    }
    // Image pixel (0,0) sits at device point -origin, matching Acquire's +origin translation. For
    // example, origin (100,50) starts the area at (-100,-50).
    QRegion r(QRect(-origin, size));
    if (dc.paintClip)
        r &= *dc.paintClip;
    return r;
}

int region_type(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Every ScreenTarget shares one static image. When the desktop size changes, the image is rebuilt
// and refilled with the background colour, which discards earlier drawing. touched() ignores
// updates.
class ScreenTarget : public detail::DcTarget {
public:
    QImage* image() override
    {
        const SIZE d = DesktopSize();
        if (screen_.width() != d.cx || screen_.height() != d.cy) {
            screen_ = QImage(d.cx, d.cy, QImage::Format_RGB32);
            screen_.fill(Rgb(GetSysColor(COLOR_BACKGROUND)));
        }
        return &screen_;
    }
    void touched(const QRect&) override {}

private:
    static inline QImage screen_;
};

} // namespace

bool GeneralDrawingOnly = false;
TextDrawnHook TextDrawn = nullptr;

// Resets all state, then selects the stock black pen, white brush and system font, and resolves
// each handle to its object record.
void InitDcDefaults(Dc& dc)
{
    dc.st = DcState{};
    dc.st.hpen = GetStockObject(BLACK_PEN);
    dc.st.pen = Find<Pen>(dc.st.hpen, Kind::Pen);
    dc.st.hbrush = GetStockObject(WHITE_BRUSH);
    dc.st.brush = Find<Brush>(dc.st.hbrush, Kind::Brush);
    dc.st.hfont = GetStockObject(SYSTEM_FONT);
    dc.st.font = Find<Font>(dc.st.hfont, Kind::Font);
}

// Only marks the clip stale; the next Acquire rebuilds it.
void InvalidateClip(Dc& dc) { dc.clipDirty = true; }

// Returns an empty Surface (img null) when there is no image or the image is not RGB32, so drawers
// must check s.img.
Surface Acquire(Dc& dc)
{
    Surface s;
    QImage* img = nullptr;
    if (dc.dcKind == Dc::DcKind::Memory) {
        if (dc.bitmap) {
            img = &dc.bitmap->image;
            s.mono = dc.bitmap->mono;
        }
    } else if (dc.target) {
        img = dc.target->image();
        s.origin = dc.target->origin();
    }
    if (!img || img->isNull() || img->format() != QImage::Format_RGB32)
        return s;
    // The cached clip is rebuilt when it is marked dirty or the image size changed, for example
    // after a screen resize. The paint clip and the selected clip are moved from device to image
    // coordinates by adding origin.
    if (dc.clipDirty || dc.clipForSize != img->size()) {
        QRegion r(QRect(QPoint(0, 0), img->size()));
        if (dc.paintClip)
            r &= dc.paintClip->translated(s.origin);
        if (dc.st.hasClip)
            r &= dc.st.clip.translated(s.origin);
        dc.clipRects.assign(r.begin(), r.end());
        dc.clipBounds = r.boundingRect();
        dc.clipForSize = img->size();
        dc.clipDirty = false;
    }
    s.img = img;
    // Stride is counted in 32-bit pixels. For example, a 640-wide RGB32 image has 2560 bytes per
    // line, giving 640.
    s.bits = reinterpret_cast<uint32_t*>(img->bits());
    s.stride = img->bytesPerLine() / 4;
    // Points at the DC's cached vector, which stays valid only until the next rebuild or until the
    // DC is removed.
    s.clip = &dc.clipRects;
    s.clipBounds = dc.clipBounds;
    s.dc = &dc;
    return s;
}

// Only target DCs report changes, and the rectangle is first cut to the clip bounds in image
// coordinates.
void Touched(const Surface& s, const QRect& r)
{
    if (!s.dc || s.dc->dcKind != Dc::DcKind::Target || !s.dc->target)
        return;
    const QRect c = r.intersected(s.clipBounds);
    if (!c.isEmpty())
        s.dc->target->touched(c);
}

// Computes (x - wOrg) * vExt / wExt + vOrg per axis. For example, with wOrg 0, wExt 100, vExt 200
// and vOrg 10, x=7 maps to 24. In MM_TEXT the extents are 1:1, so only the origins shift.
POINT ToDeviceMapped(const DcState& st, int x, int y)
{
    return POINT{clamp_coord(int64_t(mul_div(int64_t(x) - st.wOrg.x, st.vExt.cx, st.wExt.cx)) + st.vOrg.x),
                 clamp_coord(int64_t(mul_div(int64_t(y) - st.wOrg.y, st.vExt.cy, st.wExt.cy)) + st.vOrg.y)};
}

// Scales a length, not a point, so the sign is dropped. For example, len 3 with vExt 2 and wExt 4
// gives 1.5, which rounds to 2.
int ScaleX(const DcState& st, int len)
{
    if (st.mapMode == MM_TEXT)
        return clamp_coord(std::llabs(int64_t(len)));
    return std::abs(mul_div(len, st.vExt.cx, st.wExt.cx));
}

int ScaleY(const DcState& st, int len)
{
    if (st.mapMode == MM_TEXT)
        return clamp_coord(std::llabs(int64_t(len)));
    return std::abs(mul_div(len, st.vExt.cy, st.wExt.cy));
}

} // namespace plat::gdi

namespace plat::detail {
using namespace plat::gdi;

// A null target yields 0. The paint clip, when given, is copied into the record.
HDC CreateTargetDC(std::shared_ptr<DcTarget> target, const QRegion* paintClip)
{
    if (!target)
        return 0;
    auto dc = std::make_shared<Dc>();
    dc->dcKind = Dc::DcKind::Target;
    dc->target = std::move(target);
    if (paintClip)
        dc->paintClip = *paintClip;
    InitDcDefaults(*dc);
    return AddObject(dc);
}

// Memory DCs and unknown handles give FALSE.
BOOL ReleaseTargetDC(HDC hdc)
{
    Dc* dc = FindDc(hdc);
    if (!dc || dc->dcKind != Dc::DcKind::Target)
        return FALSE;
    RemoveObject(hdc);
    return TRUE;
}

DcTarget* TargetOf(HDC hdc)
{
    Dc* dc = FindDc(hdc);
    return dc && dc->dcKind == Dc::DcKind::Target ? dc->target.get() : nullptr;
}

// Each call makes a new target, but all of them draw into the one shared screen image.
HDC CreateScreenDC() { return CreateTargetDC(std::make_shared<ScreenTarget>()); }

void EndPainting(QImage*) {}
void EndAllPainting() {}

// Gives false for unresolvable brushes and BS_NULL brushes. color may be null.
bool BrushColor(HBRUSH brush, COLORREF* color)
{
    auto b = ResolveBrush(brush);
    if (!b || b->style == BS_NULL)
        return false;
    if (color)
        *color = b->color;
    return true;
}

QRgb ToQRgb(COLORREF c) { return Rgb(c); }
COLORREF FromQRgb(QRgb c) { return ColorOf(c); }

} // namespace plat::detail

namespace plat {
using namespace gdi;

// hdc may be 0. A non-null hdc must be a known DC, but is otherwise unused. The new DC starts with
// the default bitmap selected.
HDC CreateCompatibleDC(HDC hdc)
{
    if (hdc && !FindDc(hdc))
        return 0;
    auto dc = std::make_shared<Dc>();
    dc->dcKind = Dc::DcKind::Memory;
    dc->hbitmap = DefaultBitmapHandle();
    dc->bitmap = Find<Bitmap>(dc->hbitmap, Kind::Bitmap);
    InitDcDefaults(*dc);
    return AddObject(dc);
}

// Target DCs go through ReleaseTargetDC. A memory DC first clears its non-stock bitmap's
// selectedIn, so that bitmap can be selected elsewhere.
BOOL DeleteDC(HDC hdc)
{
    Dc* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    if (dc->dcKind == Dc::DcKind::Target)
        return detail::ReleaseTargetDC(hdc);
    if (dc->bitmap && !dc->bitmap->stock)
        dc->bitmap->selectedIn = 0;
    RemoveObject(hdc);
    return TRUE;
}

// Returns the previous handle, or 0 for an unknown DC or object. Selecting a pen restarts the
// line-style step.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj)
{
    Dc* dc = FindDc(hdc);
    auto o = FindObject(obj);
    if (!dc || !o)
        return 0;
    HGDIOBJ old = 0;
    switch (o->kind) {
    case Kind::Pen:
        old = dc->st.hpen;
        dc->st.hpen = obj;
        dc->st.pen = std::static_pointer_cast<Pen>(o);
        dc->styleStep = 0;
        return old;
    case Kind::Brush:
        old = dc->st.hbrush;
        dc->st.hbrush = obj;
        dc->st.brush = std::static_pointer_cast<Brush>(o);
        return old;
    case Kind::Font:
        old = dc->st.hfont;
        dc->st.hfont = obj;
        dc->st.font = std::static_pointer_cast<Font>(o);
        return old;
    case Kind::Bitmap: {
        if (dc->dcKind != Dc::DcKind::Memory)
            return 0;
        auto b = std::static_pointer_cast<Bitmap>(o);
        // Reselecting the current bitmap returns its handle with no change.
        if (b == dc->bitmap)
            return obj;
        // A bitmap lives in one DC at a time.
        if (!b->stock && b->selectedIn)
            return 0;
        old = dc->hbitmap;
        if (dc->bitmap && !dc->bitmap->stock)
            dc->bitmap->selectedIn = 0;
        dc->bitmap = b;
        dc->hbitmap = obj;
        if (!b->stock)
            b->selectedIn = hdc;
        // The reachable area follows the bitmap's size, so the cached clip is stale.
        InvalidateClip(*dc);
        return old;
    }
    // The region-type result is cast to a handle.
    case Kind::Region: return static_cast<HGDIOBJ>(SelectClipRgn(hdc, obj));
    default: return 0;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    Dc* dc = FindDc(hdc);
    if (!dc)
        return 0;
    switch (type) {
    case OBJ_PEN: return dc->st.hpen;
    case OBJ_BRUSH: return dc->st.hbrush;
    case OBJ_FONT: return dc->st.hfont;
    case OBJ_BITMAP: return dc->dcKind == Dc::DcKind::Memory ? dc->hbitmap : 0;
    // With no palette selected, the stock default palette is reported.
    case OBJ_PAL: return dc->st.hpal ? dc->st.hpal : GetStockObject(DEFAULT_PALETTE);
    default: return 0;
    }
}

// Returns the new depth, which is 1 after the first save.
int SaveDC(HDC hdc)
{
    Dc* dc = FindDc(hdc);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->st);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved)
{
    Dc* dc = FindDc(hdc);
    if (!dc || saved == 0)
        return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // A negative value counts back from the top. With depth 3, -1 gives level 3 and -3 gives level
    // 1, while -4 gives 0 and fails.
    const int level = saved < 0 ? depth + saved + 1 : saved;
    if (level < 1 || level > depth)
        return FALSE;
    dc->st = dc->saved[static_cast<size_t>(level - 1)];
    // Restoring a level also discards it and every level above it.
    dc->saved.resize(static_cast<size_t>(level - 1));
    dc->styleStep = 0;
    // The restored state may carry a different clip.
    InvalidateClip(*dc);
    return TRUE;
}

// Binds a local dc, or returns fail from the enclosing function if hdc is unknown.
#define PLAT_DC_OR(fail)                                                                          \
    Dc* dc = FindDc(hdc);                                                                          \
    if (!dc)                                                                                       \
        return fail;

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    // The high byte is dropped: 0x01FF0000 is stored as 0x00FF0000. The previous colour is
    // returned.
    PLAT_DC_OR(CLR_INVALID)
    return std::exchange(dc->st.text, color & 0x00FFFFFF);
}
COLORREF GetTextColor(HDC hdc)
{
    PLAT_DC_OR(CLR_INVALID)
    return dc->st.text;
}
COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    PLAT_DC_OR(CLR_INVALID)
    return std::exchange(dc->st.bk, color & 0x00FFFFFF);
}
COLORREF GetBkColor(HDC hdc)
{
    PLAT_DC_OR(CLR_INVALID)
    return dc->st.bk;
}
int SetBkMode(HDC hdc, int mode)
{
    // Any other mode returns 0 and leaves the current mode unchanged.
    PLAT_DC_OR(0)
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(dc->st.bkMode, mode);
}
int GetBkMode(HDC hdc)
{
    PLAT_DC_OR(0)
    return dc->st.bkMode;
}
int SetROP2(HDC hdc, int rop2)
{
    PLAT_DC_OR(0)
    if (rop2 < R2_BLACK || rop2 > R2_WHITE)
        return 0;
    return std::exchange(dc->st.rop2, rop2);
}
int GetROP2(HDC hdc)
{
    PLAT_DC_OR(0)
    return dc->st.rop2;
}
UINT GetTextAlign(HDC hdc)
{
    PLAT_DC_OR(GDI_ERROR)
    return dc->st.align;
}

int SetMapMode(HDC hdc, int mode)
{
    // Only MM_TEXT and MM_ANISOTROPIC are accepted. Switching to MM_TEXT forces 1:1 extents, while
    // switching to anisotropic keeps the current extents.
    PLAT_DC_OR(0)
    if (mode != MM_TEXT && mode != MM_ANISOTROPIC)
        return 0;
    const int old = dc->st.mapMode;
    dc->st.mapMode = mode;
    if (mode == MM_TEXT)
        dc->st.wExt = dc->st.vExt = SIZE{1, 1};
    return old;
}
int GetMapMode(HDC hdc)
{
    PLAT_DC_OR(0)
    return dc->st.mapMode;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old)
{
    PLAT_DC_OR(FALSE)
    if (old)
        *old = dc->st.wOrg;
    dc->st.wOrg = POINT{x, y};
    return TRUE;
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old)
{
    PLAT_DC_OR(FALSE)
    if (old)
        *old = dc->st.vOrg;
    dc->st.vOrg = POINT{x, y};
    return TRUE;
}
// Extents only matter in MM_ANISOTROPIC; elsewhere they are ignored, as
// classic GDI does.
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old)
{
    PLAT_DC_OR(FALSE)
    if (old)
        *old = dc->st.wExt;
    // Outside MM_ANISOTROPIC the call succeeds with no change, though old is still filled.
    if (dc->st.mapMode != MM_ANISOTROPIC)
        return TRUE;
    // Zero is rejected because it would become mul_div's divisor.
    if (x == 0 || y == 0)
        return FALSE;
    dc->st.wExt = SIZE{x, y};
    return TRUE;
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old)
{
    PLAT_DC_OR(FALSE)
    if (old)
        *old = dc->st.vExt;
    if (dc->st.mapMode != MM_ANISOTROPIC)
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    dc->st.vExt = SIZE{x, y};
    return TRUE;
}
BOOL GetWindowExtEx(HDC hdc, SIZE* size)
{
    PLAT_DC_OR(FALSE)
    if (size)
        *size = dc->st.wExt;
    return TRUE;
}
BOOL GetViewportExtEx(HDC hdc, SIZE* size)
{
    PLAT_DC_OR(FALSE)
    if (size)
        *size = dc->st.vExt;
    return TRUE;
}

int SelectClipRgn(HDC hdc, HRGN rgn)
{
    // rgn 0 removes clipping, and an unknown region returns ERROR with the state unchanged. The
    // result is the type of the effective clip within the reachable area.
    PLAT_DC_OR(ERROR)
    if (rgn == 0) {
        dc->st.hasClip = false;
        dc->st.clip = QRegion();
    } else {
        auto r = Find<Region>(rgn, Kind::Region);
        if (!r)
            return ERROR;
        dc->st.hasClip = true;
        dc->st.clip = r->rgn; // a copy: later edits of the region do not apply
    }
    InvalidateClip(*dc);
    return region_type(dc->st.hasClip ? dc->st.clip & device_area(*dc) : device_area(*dc));
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    PLAT_DC_OR(ERROR)
    const QRect r = device_rect(left, top, right, bottom);
    dc->st.clip = dc->st.hasClip ? dc->st.clip.intersected(r) : QRegion(r);
    dc->st.hasClip = true;
    InvalidateClip(*dc);
    return region_type(dc->st.clip & device_area(*dc));
}

int GetClipBox(HDC hdc, RECT* rc)
{
    PLAT_DC_OR(ERROR)
    if (!rc)
        return ERROR;
    QRegion r = device_area(*dc);
    if (dc->st.hasClip)
        r &= dc->st.clip;
    const QRect b = r.boundingRect();
    *rc = r.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return region_type(r);
}

#undef PLAT_DC_OR

int GetDeviceCaps(HDC hdc, int index)
{
    // hdc 0 is allowed and reports desktop values, while an unknown DC gives 0. A target's nonzero
    // deviceCaps answer takes precedence.
    Dc* dc = hdc ? FindDc(hdc) : nullptr;
    if (hdc && !dc)
        return 0;
    if (dc && dc->target) {
        if (const int v = dc->target->deviceCaps(index))
            return v;
    }
    const SIZE d = DesktopSize();
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres come from pixels * 25.4 / SCREEN_DPI. For example, at 96 dpi a width of 1920
    // pixels gives 508.
    case HORZSIZE: return static_cast<int>(std::lround(d.cx * 25.4 / SCREEN_DPI));
    case VERTSIZE: return static_cast<int>(std::lround(d.cy * 25.4 / SCREEN_DPI));
    case HORZRES: return d.cx;
    case VERTRES: return d.cy;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
               RC_FLOODFILL | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return SCREEN_DPI;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
    }
}

} // namespace plat

namespace plat {
// Sets the flag that GeneralDrawingOnly holds for the drawing code.
void UseGeneralDrawing(bool on) { gdi::GeneralDrawingOnly = on; }
} // namespace plat
