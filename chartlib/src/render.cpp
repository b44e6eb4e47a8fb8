// Fonts and text measurement over the drawing layer, and the layout entry
// points that use them.
#include "core.h"
#include "plat/gdi.h"
#include "plat/window.h"
#include <cstring>
#include <string>
#include <unordered_map>

using namespace plat;

namespace qxi {

// Builds a LOGFONT field by field from the spec and creates a font from it. The caller owns the
// returned handle and must delete it once it is selected out, as with_font and tracer_overlay do.
HFONT make_font(const FontSpec& f)
{
    LOGFONT lf{};
    lf.lfHeight = f.height;
    lf.lfWidth = f.width;
    lf.lfEscapement = f.escapement;
    lf.lfOrientation = f.orientation;
    // The thin weight of the default font shows as a normal one.
    lf.lfWeight = f.weight < FW_NORMAL ? FW_NORMAL : f.weight;
    lf.lfItalic = f.italic;
    lf.lfUnderline = f.underline;
    lf.lfStrikeOut = f.strike_out;
    lf.lfCharSet = f.char_set;
    lf.lfOutPrecision = f.out_precision;
    lf.lfClipPrecision = f.clip_precision;
    lf.lfQuality = f.quality;
    lf.lfPitchAndFamily = f.pitch_and_family;
    // Copies at most 31 bytes of the face name and then writes the terminator at index 31, so the
    // name stays terminated even when the spec's face fills its whole buffer.
    std::memcpy(lf.lfFaceName, f.face, 31);
    lf.lfFaceName[31] = 0;
    return CreateFontIndirect(&lf);
}

// Reads a font's LOGFONT back into a spec, the reverse of make_font. A handle that GetObject
// cannot fill completely yields default_font() rather than a partial spec. The weight is not
// clamped here, so a thin weight comes back unchanged.
FontSpec font_from_handle(HFONT font)
{
    LOGFONT lf{};
    if (GetObject(font, sizeof lf, &lf) != int(sizeof lf))
        return default_font();
    FontSpec f;
    f.height = lf.lfHeight;
    f.width = lf.lfWidth;
    f.escapement = lf.lfEscapement;
    f.orientation = lf.lfOrientation;
    f.weight = lf.lfWeight;
    f.italic = lf.lfItalic;
    f.underline = lf.lfUnderline;
    f.strike_out = lf.lfStrikeOut;
    f.char_set = lf.lfCharSet;
    f.out_precision = lf.lfOutPrecision;
    f.clip_precision = lf.lfClipPrecision;
    f.quality = lf.lfQuality;
    f.pitch_and_family = lf.lfPitchAndFamily;
    std::memcpy(f.face, lf.lfFaceName, 31);
    f.face[31] = 0;
    return f;
}

namespace {

// Measures text on a memory DC made for each call, with a font built from the spec selected into
// it. Only widths are cached; heights and DPI are asked for each time.
class GdiMeasure : public Measure {
public:
    // Axis values and titles are measured on every paint, mostly the same
    // few texts: a width once measured is kept (a few hundred at most).
    int text_width(const FontSpec& font, const char* text) override
    {
        // The key is the spec's raw bytes followed by the text, so the same text in two fonts gets
        // two separate entries.
        std::string key(reinterpret_cast<const char*>(&font), sizeof font);
        key.append(text);
        if (auto it = widths_.find(key); it != widths_.end())
            return it->second;
        SIZE s{};
        with_font(font, [&](HDC dc) { GetTextExtentPoint32(dc, text, int(std::strlen(text)), &s); });
        // At 512 entries the cache is emptied all at once rather than evicted entry by entry,
        // which keeps its size bounded; later calls refill it.
        if (widths_.size() >= 512)
            widths_.clear();
        widths_.emplace(std::move(key), int(s.cx));
        return s.cx;
    }
    int text_height(const FontSpec& font) override
    {
        TEXTMETRIC tm{};
        with_font(font, [&](HDC dc) { GetTextMetrics(dc, &tm); });
        return tm.tmHeight;
    }
    int dpi_y() override
    {
        HDC dc = CreateCompatibleDC(0);
        // Falls back to 96 when no DC can be made or when the device reports zero or less.
        int d = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc)
            DeleteDC(dc);
        return d > 0 ? d : 96;
    }

private:
    std::unordered_map<std::string, int> widths_;

    // Creates a screen-compatible DC, selects a fresh font into it and runs f. It then restores
    // the previous object before deleting the font, since a font still selected into a DC cannot
    // be freed. If the DC cannot be made, f never runs and callers keep their zero-initialised
    // SIZE or TEXTMETRIC, so they return 0.
    template <typename F>
    void with_font(const FontSpec& font, F f)
    {
        HDC dc = CreateCompatibleDC(0);
        if (!dc)
            return;
        HFONT h = make_font(font);
        HGDIOBJ old = SelectObject(dc, h);
        f(dc);
        SelectObject(dc, old);
        DeleteObject(h);
        DeleteDC(dc);
    }
};

} // namespace

Measure& gdi_measure()
{
    // A single instance built on first use; its width cache is shared by every graph.
    static GdiMeasure m;
    return m;
}

// Refreshes the client size from the window, keeping the old size if GetClientRect fails. It then
// recomputes the plot area with the GDI measurer and moves the scroller to match.
void relayout(GraphRecord& g)
{
    RECT c{};
    if (GetClientRect(g.window, &c)) {
        g.client_w = c.right - c.left;
        g.client_h = c.bottom - c.top;
    }
    recompute_area(g, gdi_measure());
    scroller_place(g);
}

void rescale(GraphRecord& g)
{
    update_auto_scales(g, gdi_measure());
}

} // namespace qxi
