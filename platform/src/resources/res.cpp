// The resource tables of each module and the images made from them.
#include "plat/res.h"
#include "controls/controls_p.h"
#include "core/core_p.h"
#include "kernel/handles_p.h"
#include "plat/dib.h"
#include "plat/gdi.h"
#include <QImage>
#include <map>

namespace plat {

namespace {

// Keeps, per module handle, maps from resource ids to dialog, menu, accelerator and image entries
// that the caller owns. The Register functions fill these maps and the Find functions read them.
// Images are decoded only when asked for: a .BMP goes pixel by pixel through the DIB parser, and
// anything else goes through QImage. Icons are cached by (module, kind, id) under a handle from
// NextObjectHandle, so loading the same id twice returns the same handle. Registering an image
// again drops that cache entry, and cursor pictures reach the core through a callback installed
// during static initialisation.
struct ModuleTables {
    std::map<int, const DlgTemplate*> dialogs;
    std::map<int, const MenuTemplate*> menus;
    std::map<int, const AccelTemplate*> accels;
    // Keyed by (kind as int, id), so an icon and a cursor may share one id without clashing.
    std::map<std::pair<int, int>, const ImageResource*> images;
    // Used only by ResourceText; while null, text passes through unchanged.
    ResourceTextHook hook = nullptr;
};

// A function-local static is built on first use, so Register calls made from other static
// initialisers still find the map.
std::map<HINSTANCE, ModuleTables>& modules()
{
    static std::map<HINSTANCE, ModuleTables> m;
    return m;
}

ModuleTables* find_module(HINSTANCE h)
{
    auto it = modules().find(h);
    return it == modules().end() ? nullptr : &it->second;
}

struct LoadedImage {
    QImage image; // ARGB32
};

// Maps each handle given out by load_image to its decoded picture; IconImage and DrawIcon read it.
std::map<uint32_t, LoadedImage>& loaded()
{
    static std::map<uint32_t, LoadedImage> m;
    return m;
}
// Maps (module, kind, id) to the handle already made for it, so repeat loads reuse the handle.
// RegisterImageResources erases entries here, but handles given out earlier keep their old picture
// in loaded().
std::map<std::tuple<HINSTANCE, int, int>, uint32_t>& loaded_ids()
{
    static std::map<std::tuple<HINSTANCE, int, int>, uint32_t> m;
    return m;
}

// Data starting with 'B','M' is parsed by ParseBmpFile, and each pixel is read with DibPixel and
// written with qRgb, so it is fully opaque. A failed parse gives a null image. Other formats go to
// QImage::fromData, whose length is an int, hence the clamp to INT32_MAX. Non-null results are
// converted to ARGB32 so every caller can read alpha the same way.
QImage decode(const ImageResource& r)
{
    DibLayout l;
    if (r.size >= 2 && r.data[0] == 'B' && r.data[1] == 'M') {
        if (!ParseBmpFile(r.data, r.size, &l))
            return {};
        QImage img(l.width, l.height, QImage::Format_ARGB32);
        for (int y = 0; y < l.height; ++y)
            for (int x = 0; x < l.width; ++x) {
                const COLORREF c = DibPixel(r.data, l, x, y);
                img.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
        return img;
    }
    QImage img = QImage::fromData(r.data, static_cast<int>(std::min<size_t>(r.size, INT32_MAX)));
    return img.isNull() ? img : img.convertToFormat(QImage::Format_ARGB32);
}

// A cache hit returns the stored handle without decoding. An unknown or undecodable resource
// returns 0 and caches nothing, so a later registration of that id can still load.
uint32_t load_image(HINSTANCE module, ImageKind kind, int id)
{
    const auto key = std::make_tuple(module, static_cast<int>(kind), id);
    if (auto it = loaded_ids().find(key); it != loaded_ids().end())
        return it->second;
    const ImageResource* r = FindImageResource(module, kind, id);
    if (!r)
        return 0;
    LoadedImage li;
    li.image = decode(*r);
    if (li.image.isNull())
        return 0;
    // The handle is taken only after a successful decode, so failures use up none.
    const uint32_t h = NextObjectHandle();
    loaded()[h] = std::move(li);
    loaded_ids()[key] = h;
    return h;
}

// The core asks here for the pictures of module cursors. A .BMP cursor has
// no mask of its own: its key colour, magenta, is the transparent part.
bool cursor_picture(HINSTANCE module, int id, QImage* image, QPoint* hotSpot)
{
    // Decoded afresh on every call, never taken from the load_image cache.
    const ImageResource* r = FindImageResource(module, ImageKind::Cursor, id);
    if (!r)
        return false;
    QImage img = decode(*r);
    if (img.isNull())
        return false;
    // A .CUR file names its own hot spot.
    QPoint hot(r->hotX, r->hotY);
    // Zero bytes 0 and 1 with byte 2 equal to 2 mark an ICO-format header of type cursor. The
    // first directory entry starts at offset 6, and its little-endian 16-bit fields at 10 and 12
    // hold the hot spot: bytes 05 00 03 00 give (5, 3). Other data keep hotX/hotY from the table.
    if (r->size >= 14 && r->data[0] == 0 && r->data[1] == 0 && r->data[2] == 2)
        hot = QPoint(r->data[10] | (r->data[11] << 8), r->data[12] | (r->data[13] << 8));
    // Only .BMP data are keyed. The test masks alpha and matches exactly 0xFF00FF, and 0 makes the
    // pixel fully transparent in ARGB32.
    if (r->size >= 2 && r->data[0] == 'B' && r->data[1] == 'M')
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
                    img.setPixel(x, y, 0);
    *image = std::move(img);
    *hotSpot = hot;
    return true;
}

// Initialising a namespace-scope constant with a comma expression runs SetModuleCursorSource once
// during static initialisation; the bool is never read.
const bool g_cursorSourceSet = (core::SetModuleCursorSource(cursor_picture), true);

} // namespace

namespace resources {

// Any handle not made by load_image, 0 included, gives a null QImage.
QImage IconImage(HICON icon)
{
    auto it = loaded().find(icon);
    return it == loaded().end() ? QImage() : it->second.image;
}

} // namespace resources

// Each Register function stores pointers into the span, not copies, so the array must outlive the
// registration. A later entry with an id already present replaces the earlier one, and the
// module's tables are created if absent.
void RegisterDialogTemplates(HINSTANCE module, std::span<const DlgTemplate> dialogs)
{
    ModuleTables& m = modules()[module];
    for (const DlgTemplate& d : dialogs)
        m.dialogs[d.id] = &d;
}

void RegisterMenuTemplates(HINSTANCE module, std::span<const MenuTemplate> menus)
{
    ModuleTables& m = modules()[module];
    for (const MenuTemplate& t : menus)
        m.menus[t.id] = &t;
}

void RegisterAcceleratorTables(HINSTANCE module, std::span<const AccelTemplate> tables)
{
    ModuleTables& m = modules()[module];
    for (const AccelTemplate& t : tables)
        m.accels[t.id] = &t;
}

void RegisterImageResources(HINSTANCE module, std::span<const ImageResource> images)
{
    ModuleTables& m = modules()[module];
    for (const ImageResource& r : images) {
        m.images[{static_cast<int>(r.kind), r.id}] = &r;
        // Dropping the cached handle makes the next LoadIcon decode the newly registered entry.
        loaded_ids().erase(std::make_tuple(module, static_cast<int>(r.kind), r.id));
        if (r.kind == ImageKind::Cursor)
            core::ForgetModuleCursor(module, r.id);
    }
}

// find_module never inserts, so the Find functions return null for an unregistered module and
// leave the map unchanged.
const DlgTemplate* FindDialogTemplate(HINSTANCE module, int id)
{
    ModuleTables* m = find_module(module);
    if (!m)
        return nullptr;
    auto it = m->dialogs.find(id);
    return it == m->dialogs.end() ? nullptr : it->second;
}

const MenuTemplate* FindMenuTemplate(HINSTANCE module, int id)
{
    ModuleTables* m = find_module(module);
    if (!m)
        return nullptr;
    auto it = m->menus.find(id);
    return it == m->menus.end() ? nullptr : it->second;
}

const AccelTemplate* FindAcceleratorTable(HINSTANCE module, int id)
{
    ModuleTables* m = find_module(module);
    if (!m)
        return nullptr;
    auto it = m->accels.find(id);
    return it == m->accels.end() ? nullptr : it->second;
}

const ImageResource* FindImageResource(HINSTANCE module, ImageKind kind, int id)
{
    ModuleTables* m = find_module(module);
    if (!m)
        return nullptr;
    auto it = m->images.find({static_cast<int>(kind), id});
    return it == m->images.end() ? nullptr : it->second;
}

// Creates the module's tables if needed. A null hook makes ResourceText return its input.
void SetResourceTextHook(HINSTANCE module, ResourceTextHook hook) { modules()[module].hook = hook; }

// The input comes back when text is null, the module is unknown, it has no hook, or the hook
// answers null; otherwise the hook's string is returned.
const char* ResourceText(HINSTANCE module, const char* text)
{
    ModuleTables* m = find_module(module);
    if (!text || !m || !m->hook)
        return text;
    const char* t = m->hook(text);
    return t ? t : text;
}

// Both paths build 32-bit pixels as bytes B, G, R, 0, row after row. Pixel (2,1) of a 4-wide image
// starts at byte (1*4+2)*4 = 24. The buffer goes to CreateBitmap with one plane. The first path
// keeps the exact DIB colours through DibPixel.
HBITMAP LoadBitmap(HINSTANCE module, int id)
{
    const ImageResource* r = FindImageResource(module, ImageKind::Bitmap, id);
    if (!r)
        return 0;
    DibLayout l;
    if (ParseBmpFile(r->data, r->size, &l)) {
        // Exact colours as stored: every pixel through the DIB rules.
        const auto* info = reinterpret_cast<const BITMAPINFO*>(r->data + 14);
        BITMAPINFOHEADER h;
        if (!ReadBitmapInfoHeader(r->data + 14, r->size - 14, &h) && !l.core)
            return 0;
        QImage img(l.width, l.height, QImage::Format_RGB32);
        std::vector<BYTE> px(static_cast<size_t>(l.width) * 4 * static_cast<size_t>(l.height));
        for (int y = 0; y < l.height; ++y)
            for (int x = 0; x < l.width; ++x) {
                const COLORREF c = DibPixel(r->data, l, x, y);
                BYTE* o = px.data() + (static_cast<size_t>(y) * static_cast<size_t>(l.width) + static_cast<size_t>(x)) * 4;
                o[0] = GetBValue(c);
                o[1] = GetGValue(c);
                o[2] = GetRValue(c);
                o[3] = 0;
            }
        (void)info;
        return CreateBitmap(l.width, l.height, 1, 32, px.data());
    }
    // Reached for data ParseBmpFile refused or that is not a BMP. BM-prefixed data fail here too,
    // because decode uses the same parser, so they return 0.
    const QImage img = decode(*r);
    if (img.isNull())
        return 0;
    std::vector<BYTE> px(static_cast<size_t>(img.width()) * 4 * static_cast<size_t>(img.height()));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            BYTE* o = px.data() + (static_cast<size_t>(y) * static_cast<size_t>(img.width()) + static_cast<size_t>(x)) * 4;
            o[0] = static_cast<BYTE>(qBlue(c));
            o[1] = static_cast<BYTE>(qGreen(c));
            o[2] = static_cast<BYTE>(qRed(c));
            o[3] = 0;
        }
    return CreateBitmap(img.width(), img.height(), 1, 32, px.data());
}

// Shares the load_image cache, so two calls with the same id return one handle, and 0 on failure.
HICON LoadIcon(HINSTANCE module, int id) { return load_image(module, ImageKind::Icon, id); }

// Draws with SetPixel at (x+xx, y+yy), with no blending. Pixels with alpha of 128 or more are
// drawn opaque, and the rest are skipped. BMP-decoded icons are fully opaque, so every pixel is
// drawn. Returns FALSE for a handle LoadIcon did not make.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon)
{
    auto it = loaded().find(icon);
    if (it == loaded().end())
        return FALSE;
    const QImage& img = it->second.image;
    for (int yy = 0; yy < img.height(); ++yy)
        for (int xx = 0; xx < img.width(); ++xx) {
            const QRgb px = img.pixel(xx, yy);
            if (qAlpha(px) >= 128)
                SetPixel(hdc, x + xx, y + yy, RGB(qRed(px), qGreen(px), qBlue(px)));
        }
    return TRUE;
}

} // namespace plat
