// The quick paths of the drawing layer give the very pixels of its general
// ones: kept text (font, width and ink learnt once from the toolkit) against
// the toolkit drawing every text afresh; solid lines wholly inside the clip
// against the clipped rasteriser; fills of a one-piece clip against span by
// span. Each picture is drawn both ways over the same backdrop, under
// origins, clips of one and of two pieces, a scaling map and raster
// operations, and compared pixel for pixel.
#include "gdi_fixture.h"
#include "plat/testing.h"
#include <cstring>
#include <functional>
#include <random>
#include <string>

using namespace gditest;

namespace {

// Back to the quick paths whatever happens in the test.
struct GeneralDrawing {
    // Switches to the general paths only when on is true. The destructor always switches back to
    // the quick paths, even when a fatal assertion leaves the test early.
    explicit GeneralDrawing(bool on) { UseGeneralDrawing(on); }
    ~GeneralDrawing() { UseGeneralDrawing(false); }
};

// A named DC state that picture() applies after SaveDC and before drawing.
struct Setting {
    const char* name;
    std::function<void(HDC)> apply;
};

// ORs two rectangles into one clip. Both regions are deleted once the clip is selected, which
// relies on the DC keeping its own copy, as GdiClip checks.
void clip_of_two_pieces(HDC dc, RECT a, RECT b)
{
    HRGN r = CreateRectRgn(a.left, a.top, a.right, a.bottom), s = CreateRectRgn(b.left, b.top, b.right, b.bottom);
    CombineRgn(r, r, s, RGN_OR);
    SelectClipRgn(dc, r);
    DeleteObject(r);
    DeleteObject(s);
}

const std::vector<Setting>& settings()
{
    // Built once and shared by every expect_same_both_ways call. Each setting must leave the DC in
    // a state that RestoreDC can undo.
    static const std::vector<Setting> all = {
        {"plain", [](HDC) {}},
        {"origins",
         [](HDC dc) {
             // Window origin and viewport origin move opposite ways, so logical (x, y) lands at
             // device (x - 8, y + 6).
             SetWindowOrgEx(dc, 3, -2, nullptr);
             SetViewportOrgEx(dc, -5, 4, nullptr);
         }},
        {"one clip rectangle", [](HDC dc) { IntersectClipRect(dc, 7, 5, 81, 50); }},
        {"clip of two pieces", [](HDC dc) { clip_of_two_pieces(dc, RECT{2, 3, 40, 30}, RECT{30, 20, 90, 60}); }},
        {"origins and a clip",
         [](HDC dc) {
             SetViewportOrgEx(dc, 9, -3, nullptr);
             IntersectClipRect(dc, 0, 0, 70, 58);
         }},
        {"scaled",
         [](HDC dc) {
             // A window extent of 3 and a viewport extent of 2 scale logical units by two thirds.
             // Coordinates then round as well as shift; for example, logical 9 becomes device 6.
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 3, 3, nullptr);
             SetViewportExtEx(dc, 2, 2, nullptr);
         }},
        {"xor", [](HDC dc) { SetROP2(dc, R2_XORPEN); }},
        {"not, clipped", [](HDC dc) {
             // R2_NOT ignores the pen colour and inverts, and only rows 10 to 39 can change.
             SetROP2(dc, R2_NOT);
             IntersectClipRect(dc, 0, 10, 96, 40);
         }},
    };
    return all;
}

// Segment ends, walk margins and clip rectangles are chosen around these sizes.
constexpr int W = 96, H = 64;

// Every pixel a different colour, so that raster operations show.
void backdrop(Canvas& cv)
{
    // Red follows x, green follows y and blue follows x XOR y, wrapping at 256. Neighbouring
    // pixels therefore differ, and a wrong pixel or raster operation changes the colour read back.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            SetPixel(cv.dc, x, y, RGB((x * 7) & 255, (y * 11) & 255, ((x ^ y) * 5) & 255));
}

// Each call draws on a fresh canvas, so the quick and general pictures never share pixels. With
// mono, the canvas's own bitmap is swapped for a 1-bit one and deleted, and the new one starts
// white instead of with the backdrop.
std::vector<COLORREF> picture(const Setting& st, const std::function<void(HDC)>& draw, bool general, bool mono = false)
{
    GeneralDrawing mode(general);
    Canvas cv(W, H);
    if (mono) {
        HBITMAP bw = CreateBitmap(W, H, 1, 1, nullptr);
        HGDIOBJ was = SelectObject(cv.dc, bw);
        DeleteObject(was);
        cv.bmp = bw;
        cv.Clear(WHITE);
    } else {
        backdrop(cv);
    }
    // Only the drawing sits between SaveDC and RestoreDC, so a setting never leaks into the next
    // picture.
    const int saved = SaveDC(cv.dc);
    st.apply(cv.dc);
    draw(cv.dc);
    RestoreDC(cv.dc, saved);
    return cv.Pixels();
}

// The first pixel where the two pictures differ, or "" when none does.
std::string first_difference(const std::vector<COLORREF>& quick, const std::vector<COLORREF>& general)
{
    if (quick.size() != general.size())
        return "sizes differ";
    // The pixel index runs row by row, W per row. For example, i = 100 is pixel (4, 1).
    for (size_t i = 0; i < quick.size(); ++i)
        if (quick[i] != general[i])
            return "pixel (" + std::to_string(i % W) + ", " + std::to_string(i / W) + "): quick " +
                   std::to_string(quick[i]) + ", general " + std::to_string(general[i]);
    return "";
}

void expect_same_both_ways(const char* what, const std::function<void(HDC)>& draw, bool mono = false)
{
    size_t drawn = 0;
    for (const Setting& st : settings()) {
        // The same drawing is done both ways under the same setting. A third, blank picture, drawn
        // in general mode, then shows whether the drawing changed anything at all.
        const auto quick = picture(st, draw, false, mono), general = picture(st, draw, true, mono);
        EXPECT_EQ(first_difference(quick, general), "") << what << ", " << st.name;
        const auto untouched = picture(st, [](HDC) {}, true, mono);
        // Counts the settings under which the drawing left a mark. Only in mono may one setting
        // leave the picture unchanged.
        drawn += first_difference(general, untouched).empty() ? 0 : 1;
    }
    // Something was drawn, so the comparisons say something: everywhere but
    // where a black pen is XORed into black and white.
    EXPECT_GE(drawn, settings().size() - (mono ? 1 : 0)) << what;
}

struct Segment {
    int x0, y0, x1, y1;
};

// Short and long, inside and across the edges, every octant, the ties of
// the minor step, one pixel and none, and ends on the clips' edges.
std::vector<Segment> segments()
{
    // Hand-picked cases: zero length, single steps in every direction, ties, full diagonals, the
    // one-clip rectangle's edges and just outside them, and the two-piece clip's corners.
    std::vector<Segment> s = {
        {10, 10, 10, 10}, {10, 10, 11, 10}, {10, 10, 10, 11}, {10, 10, 9, 10},  {10, 10, 10, 9},
        {10, 10, 12, 11}, {10, 10, 11, 12}, {10, 10, 8, 11},  {10, 10, 9, 8},   {10, 10, 13, 13},
        {20, 20, 14, 26}, {0, 0, 95, 63},   {95, 0, 0, 63},   {0, 32, 95, 32},  {48, 0, 48, 63},
        {7, 5, 80, 5},    {7, 49, 80, 49},  {80, 5, 80, 49},  {7, 5, 7, 49},    {6, 4, 81, 50},
        {-30, 10, 130, 40}, {40, -50, 41, 120}, {-1, -1, 3, 2}, {94, 62, 97, 66}, {30, 30, 33, 31},
        {30, 30, 27, 29}, {2, 3, 39, 29},   {30, 20, 89, 59}, {39, 29, 40, 30}, {50, 40, 51, 43},
    };
    // A fixed seed gives the same segments on every run. First come 150 segments reaching up to 12
    // pixels past each edge, then 300 short ones of at most 3 pixels each way.
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int> wide(-12, W + 12), tall(-12, H + 12), step(-3, 3);
    for (int i = 0; i < 150; ++i)
        s.push_back(Segment{wide(rng), tall(rng), wide(rng), tall(rng)});
    for (int i = 0; i < 300; ++i) {
        const int x = wide(rng), y = tall(rng);
        s.push_back(Segment{x, y, x + step(rng), y + step(rng)});
    }
    return s;
}

// A chart's line: a hundred points a few pixels apart, inside the canvas.
std::vector<POINT> walk(unsigned seed, int n, int margin)
{
    // x never decreases, because negative steps are raised to 0, and both coordinates are clamped
    // to margin pixels inside the canvas. With margin 8, x stays within 8 to 87 and y within 8 to
    // 55.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> step(-3, 3);
    std::vector<POINT> pts;
    int x = margin, y = H / 2;
    for (int i = 0; i < n; ++i) {
        pts.push_back(POINT{x, y});
        x = std::clamp(x + std::max(0, step(rng)), margin, W - 1 - margin);
        y = std::clamp(y + step(rng), margin, H - 1 - margin);
    }
    return pts;
}

} // namespace

TEST(GdiQuickPaths, LinesAreTheClippedRasterisersPixels)
{
    const auto segs = segments();
    expect_same_both_ways("segments by LineTo", [&](HDC dc) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 30, 90));
        HGDIOBJ old = SelectObject(dc, pen);
        for (const Segment& s : segs) {
            MoveToEx(dc, s.x0, s.y0, nullptr);
            LineTo(dc, s.x1, s.y1);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    });
    expect_same_both_ways("polylines inside, across the edge, closed", [](HDC dc) {
        // A pen of width 0 is included alongside the 1-pixel pens.
        HPEN pen = CreatePen(PS_SOLID, 0, RGB(10, 160, 250));
        HGDIOBJ old = SelectObject(dc, pen);
        const auto inside = walk(1, 101, 8), near_edge = walk(2, 101, 0);
        Polyline(dc, inside.data(), int(inside.size()));
        Polyline(dc, near_edge.data(), int(near_edge.size()));
        std::vector<POINT> across = walk(3, 40, 4);
        // A last point far off to the top right makes the final segment cross the canvas edge.
        across.push_back(POINT{W + 30, -20});
        Polyline(dc, across.data(), int(across.size()));
        // Three equal points give zero-length segments.
        const POINT same[3] = {{40, 40}, {40, 40}, {40, 40}};
        Polyline(dc, same, 3);
        // NULL_BRUSH leaves only the polygon's outline to compare.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        const auto closed = walk(4, 30, 6);
        Polygon(dc, closed.data(), int(closed.size()));
        SelectObject(dc, oldBrush);
        SelectObject(dc, old);
        DeleteObject(pen);
    });
    // With no pen selected, this uses the DC's default black pen on the white mono bitmap.
    expect_same_both_ways("a line into a monochrome bitmap", [&](HDC dc) {
        for (const Segment& s : segs) {
            MoveToEx(dc, s.x0, s.y0, nullptr);
            LineTo(dc, s.x1, s.y1);
        }
    }, true);
}

TEST(GdiQuickPaths, FillsAreSpanBySpanPixels)
{
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> wide(-10, W + 10), tall(-10, H + 10);
    // Edge cases: the whole canvas, strips one pixel wide, zero width, swapped corners, the
    // one-clip rectangle and a rectangle past the edges. Random rectangles follow, some with
    // swapped corners.
    std::vector<RECT> rects = {{0, 0, W, H}, {5, 5, 6, 60}, {5, 5, 90, 6}, {10, 10, 10, 20}, {30, 30, 20, 20},
                               {7, 5, 81, 50}, {-5, -5, 200, 3}};
    for (int i = 0; i < 60; ++i)
        rects.push_back(RECT{wide(rng), tall(rng), wide(rng), tall(rng)});
    expect_same_both_ways("FillRect, FrameRect and Rectangle", [&](HDC dc) {
        HBRUSH brush = CreateSolidBrush(RGB(40, 200, 120));
        HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(250, 0, 0));
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(90, 90, 255));
        HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
        for (size_t i = 0; i < rects.size(); ++i) {
            const RECT& r = rects[i];
            // Cycles through the four kinds of fill, so each kind gets about a quarter of the
            // rectangles.
            switch (i % 4) {
            case 0: FillRect(dc, &r, brush); break;
            case 1: FrameRect(dc, &r, brush); break;
            case 2: Rectangle(dc, r.left, r.top, r.right, r.bottom); break;
            default: FillRect(dc, &r, hatch); break;
            }
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
        DeleteObject(hatch);
    });
}

TEST(GdiQuickPaths, KeptTextIsTheToolkitsText)
{
    struct FontCase {
        int height, weight;
        BYTE italic, underline, strikeOut;
        const char* face;
    };
    // Fonts that differ in one thing only, each after the one it differs from.
    const FontCase fonts[] = {
        {-11, FW_NORMAL, 0, 0, 0, "MS Sans Serif"}, {-11, FW_BOLD, 0, 0, 0, "Arial"},
        {-11, FW_NORMAL, 1, 0, 0, "MS Sans Serif"}, {-11, FW_NORMAL, 0, 1, 0, "MS Sans Serif"},
        {-11, FW_NORMAL, 0, 0, 1, "MS Sans Serif"}, {-11, FW_NORMAL, 0, 0, 0, "Times New Roman"},
        {-13, FW_NORMAL, 1, 0, 0, "Times New Roman"}, {-9, FW_NORMAL, 0, 1, 0, "Courier New"},
        {16, FW_NORMAL, 0, 0, 1, "Small Fonts"},      {-24, FW_BOLD, 1, 1, 0, "Arial"},
        {0, FW_NORMAL, 0, 0, 0, ""},
    };
    // The texts include a digit, descending and ascending glyphs, high-byte characters and an
    // empty string.
    const char* const texts[] = {"0", "100", "Units per day", "Wg|^_q", "\xC9t\xE9 \xE7\xE0 \xFC\xDF", "",
                                 "[ xe3 ]", "Repaint"};
    for (const FontCase& f : fonts) {
        // Fonts are compared one by one, and the trace names the face and height of a failing one.
        SCOPED_TRACE(std::string(f.face) + " " + std::to_string(f.height));
        auto font_of = [&f]() {
            return CreateFont(f.height, 0, 0, 0, f.weight, f.italic, f.underline, f.strikeOut, ANSI_CHARSET, 0, 0, 0,
                              VARIABLE_PITCH | FF_SWISS, f.face);
        };
        // Each text several times, at different places, so that later draws
        // come from what the first one kept.
        expect_same_both_ways("TextOut, ExtTextOut and DrawText", [&](HDC dc) {
            HFONT font = font_of();
            HGDIOBJ old = SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            int i = 0;
            for (const char* t : texts) {
                const int n = int(std::strlen(t));
                // Colour and place change with i, so each text lands in a new spot. The first ones
                // start above and left of the canvas.
                SetTextColor(dc, RGB(30 * i, 255 - 20 * i, 60));
                TextOut(dc, -4 + 13 * i, -3 + 8 * i, t, n);
                RECT box{20 - i, 10 + i, 60 + 3 * i, 24 + 2 * i};
                // ETO_CLIPPED limits the text to box, which moves and grows with i.
                ExtTextOut(dc, 18 - 2 * i, 8 + 3 * i, ETO_CLIPPED, &box, t, UINT(n), nullptr);
                RECT cell{-10 + 11 * i, 30, 40 + 11 * i, 50};
                DrawText(dc, t, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                RECT right{0, 40 + i, 90, 60 + i};
                // DT_NOCLIP together with right alignment lets long texts run off the left of the
                // canvas.
                DrawText(dc, t, -1, &right, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
                ++i;
            }
            SetBkMode(dc, OPAQUE);
            SetBkColor(dc, RGB(255, 255, 0));
            RECT lines{2, 2, 60, 60};
            // Wrapping, "\r\n" and '&' prefixes are all drawn on an opaque yellow background.
            DrawText(dc, "&File\r\nand &more text that wraps", -1, &lines, DT_WORDBREAK);
            TextOut(dc, 50, 44, "Opaque", 6);
            SelectObject(dc, old);
            DeleteObject(font);
        });
        expect_same_both_ways("text into a monochrome bitmap", [&](HDC dc) {
            HFONT font = font_of();
            HGDIOBJ old = SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(10, 10, 10));
            TextOut(dc, 3, 5, "Units per day", 13);
            TextOut(dc, 40, 30, "0", 1);
            SelectObject(dc, old);
            DeleteObject(font);
        }, true);
        // Measured the same both ways, once kept and afresh.
        Canvas cv(8, 8);
        HFONT font = font_of();
        HGDIOBJ old = SelectObject(cv.dc, font);
        for (const char* t : texts) {
            SIZE kept{}, again{}, fresh{};
            // The first call measures the text and keeps the result. The second reads what was
            // kept. The third, in general mode, measures afresh.
            GetTextExtentPoint32(cv.dc, t, int(std::strlen(t)), &kept);
            GetTextExtentPoint32(cv.dc, t, int(std::strlen(t)), &again);
            {
                GeneralDrawing mode(true);
                GetTextExtentPoint32(cv.dc, t, int(std::strlen(t)), &fresh);
            }
            EXPECT_EQ(kept.cx, fresh.cx) << t;
            EXPECT_EQ(again.cx, fresh.cx) << t;
            EXPECT_EQ(kept.cy, fresh.cy) << t;
        }
        SelectObject(cv.dc, old);
        DeleteObject(font);
    }
}
