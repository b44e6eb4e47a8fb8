// The layer painter: backgrounds, titles, grid, borders, axes, references,
// sets, labels, frame and bookmarks, into any DC (window, memory, printer).
#include "core.h"
#include "dvec.h"
#include "foundation/draw.h"
#include "plat/gdi.h"
#include "plat/res.h"
#include "plat/window.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace plat;

namespace qxi {

namespace {

// Layer bits for the mask of paint_layers; they combine with |, and each set bit paints one layer,
// in the fixed order that paint_layers uses rather than the order of these values.
enum : int {
    L_BACK = 0x001, L_FRAME = 0x002, L_BORDER = 0x004, L_GRID = 0x008, L_XAXIS = 0x010, L_YAXIS = 0x020,
    L_TITLES = 0x040, L_SETS = 0x080, L_REFS = 0x100, L_LABELS = 0x200, L_BOOKMARKS = 0x400,
};

// Solid brushes by colour for one paint: a chart fills its few colours
// dozens of times (backgrounds, ticks, axes, borders, bands), and a brush
// made and deleted for each fill costs more than the fill.
class Brushes {
public:
    // Made per paint and copies forbidden, so each brush is deleted exactly once, by the
    // destructor of the one object that made it.
    Brushes() = default;
    Brushes(const Brushes&) = delete;
    Brushes& operator=(const Brushes&) = delete;
    ~Brushes()
    {
        for (const auto& e : kept_)
            DeleteObject(e.second);
    }
    // A linear search by colour returns the brush already made for c, else makes one and keeps it
    // until destruction. A chart has few colours, so the search stays short.
    HBRUSH of(COLORREF c)
    {
        for (const auto& e : kept_)
            if (e.first == c)
                return e.second;
        HBRUSH b = CreateSolidBrush(c);
        kept_.emplace_back(c, b);
        return b;
    }

private:
    std::vector<std::pair<COLORREF, HBRUSH>> kept_;
};

// The same for fonts: one made per font the paint draws in, not per text.
class Fonts {
public:
    Fonts() = default;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    ~Fonts()
    {
        for (const auto& e : kept_)
            DeleteObject(e.second);
    }
    // Fonts are matched by comparing the whole FontSpec byte by byte, so two specs count as the
    // same font only when every stored byte agrees.
    HFONT of(const FontSpec& f)
    {
        for (const auto& e : kept_)
            if (std::memcmp(&e.first, &f, sizeof f) == 0)
                return e.second;
        HFONT h = make_font(f);
        kept_.emplace_back(f, h);
        return h;
    }

private:
    std::vector<std::pair<FontSpec, HFONT>> kept_;
};

// Empty or inverted rectangles are skipped, so a line of zero length, such as hline with x0 == x1,
// draws nothing.
void fill(HDC dc, const RECT& r, COLORREF c, Brushes& brushes)
{
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    FillRect(dc, &r, brushes.of(c));
}

// One pixel tall; the ends may come in either order, and the right end is exclusive: hline(dc, 0,
// 10, y, ...) covers x 0 to 9.
void hline(HDC dc, int x0, int x1, int y, COLORREF c, Brushes& b)
{
    fill(dc, RECT{std::min(x0, x1), y, std::max(x0, x1), y + 1}, c, b);
}
// One pixel wide; y1 is exclusive in the same way.
void vline(HDC dc, int x, int y0, int y1, COLORREF c, Brushes& b)
{
    fill(dc, RECT{x, std::min(y0, y1), x + 1, std::max(y0, y1)}, c, b);
}

// A 3D frame of `width` rings inside r.
void bevel(HDC dc, RECT r, int width, COLORREF top_left, COLORREF bottom_right, Brushes& b)
{
    // Each ring paints top and left in one colour and bottom and right in the other, then shrinks
    // by one on every side. It stops early once the rectangle is one pixel or thinner. Example:
    // width 2 on {0,0,10,10} draws rows and columns 0 and 9, then 1 and 8.
    for (int i = 0; i < width && r.right - r.left > 1 && r.bottom - r.top > 1; ++i) {
        hline(dc, r.left, r.right, r.top, top_left, b);
        vline(dc, r.left, r.top, r.bottom, top_left, b);
        hline(dc, r.left, r.right, r.bottom - 1, bottom_right, b);
        vline(dc, r.right - 1, r.top, r.bottom, bottom_right, b);
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

class Painter {
public:
    // On a printer, the viewport-to-window extent ratio is read once so that clip can scale its
    // rectangles. A zero window extent, and any screen DC, keep the ratio at 1.
    Painter(GraphRecord& g, HDC dc, bool printer) : g_(g), dc_(dc), printer_(printer)
    {
        if (printer) {
            SIZE w{}, v{};
            GetWindowExtEx(dc, &w);
            GetViewportExtEx(dc, &v);
            if (w.cx && w.cy) {
                sx_ = double(v.cx) / w.cx;
                sy_ = double(v.cy) / w.cy;
            }
        }
    }

    // Left and top are truncated and right and bottom rounded up, so a scaled rectangle keeps its
    // last partial pixel. Example: right 11 at sx_ 2.5 gives 27.5, which becomes 28. The clip adds
    // to the DC's current clip, so callers wrap it in SaveDC and RestoreDC.
    void clip(const RECT& r)
    {
        IntersectClipRect(dc_, int(r.left * sx_), int(r.top * sy_), int(std::ceil(r.right * sx_)),
                          int(std::ceil(r.bottom * sy_)));
    }

    // DT_NOCLIP lets text overflow r, so callers can pass a loose rectangle. DT_NOPREFIX draws '&'
    // as itself. The DC's previous font is put back after drawing.
    void text(const char* s, RECT r, UINT format, const FontSpec& font, COLORREF colour)
    {
        HGDIOBJ old = SelectObject(dc_, fonts_.of(font));
        SetBkMode(dc_, TRANSPARENT);
        SetTextColor(dc_, colour);
        DrawText(dc_, s, -1, &r, format | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        SelectObject(dc_, old);
    }

    // The four strips around the area take the window colour and the area its own. The strips do
    // not overlap the area, so each pixel is filled once.
    void backgrounds(const RECT& client)
    {
        const RECT& a = g_.area;
        fill(dc_, RECT{client.left, client.top, client.right, a.top}, g_.window_bg, brushes_);
        fill(dc_, RECT{client.left, a.bottom, client.right, client.bottom}, g_.window_bg, brushes_);
        fill(dc_, RECT{client.left, a.top, a.left, a.bottom}, g_.window_bg, brushes_);
        fill(dc_, RECT{a.right, a.top, client.right, a.bottom}, g_.window_bg, brushes_);
        fill(dc_, a, g_.area_bg, brushes_);
    }

    void titles()
    {
        const RECT& a = g_.area;
        // The titles are placed against the union of the plot area and the X value strip.
        int top_of_union = std::min(a.top, g_.x_strip.top);
        int bottom_of_union = std::max(a.bottom, g_.x_strip.bottom);
        UINT centred = DT_CENTER | DT_VCENTER;
        // The main title is drawn only when its rectangle ends above that union, and the X title
        // only when its rectangle starts below it. The Y title has no such test.
        if (g_.main_title_visible && g_.main_title[0] && g_.main_rect.bottom <= top_of_union)
            text(g_.main_title, g_.main_rect, centred, g_.main_font, g_.main_colour);
        const Axis& x = g_.ax[0];
        if (x.title_visible && x.title[0] && g_.x_title_rect.top >= bottom_of_union)
            text(x.title, g_.x_title_rect, centred, x.title_font, x.title_colour);
        const Axis& y = g_.ax[1];
        if (y.title_visible && y.title[0])
            rotated_title();
    }

    // The Y title turned by 90 degrees: drawn flat in a bitmap, read back
    // pixel by pixel once, and set turned onto the title rectangle.
    void rotated_title()
    {
        const Axis& y = g_.ax[1];
        const RECT& r = g_.y_title_rect;
        TurnedTitle& t = g_.turned_title;
        // The cache key holds the title's characters followed by the raw bytes of the font, text
        // colour, window colour and printer flag. Any change to one of them forces a new read of
        // the flat title.
        std::vector<char> key(y.title, y.title + std::strlen(y.title));
        auto add = [&key](const auto& v) {
            const char* p = reinterpret_cast<const char*>(&v);
            key.insert(key.end(), p, p + sizeof v);
        };
        add(y.title_font);
        add(y.title_colour);
        add(g_.window_bg);
        add(printer_);
        if (key != t.key) {
            t.key = key;
            t.runs.clear();
            // The title is measured with the shared GDI measure, not with this DC.
            Measure& m = gdi_measure();
            t.tw = m.text_width(y.title_font, y.title);
            t.th = m.text_height(y.title_font);
            if (t.tw > 0 && t.th > 0)
                read_flat_title(t);
        }
        // An empty title or font measures zero, leaves no runs, and draws nothing.
        if (t.tw <= 0 || t.th <= 0)
            return;
        // This is the corner where flat pixel (0,0) lands, chosen so the turned text is centred in
        // the rectangle. Example: tw 60 and th 12 centred at (20,200) give (14,230), and flat
        // pixel (59,11) lands at (25,171).
        const int cx = (r.left + r.right) / 2 - t.th / 2;
        const int cy = (r.top + r.bottom) / 2 + t.tw / 2;
        for (const auto& [colour, pts] : t.runs) {
            dots_.clear();
            for (const POINT& p : pts)
                dots_.push_back(POINT{cx + p.x, cy + p.y});
            // Each run holds the pixels of one colour, so it is set with one call per colour.
            SetPixels(dc_, dots_.data(), int(dots_.size()), colour);
        }
    }

    // The flat text is drawn on a bitmap filled with the window colour. Every pixel not of that
    // colour is kept.
    void read_flat_title(TurnedTitle& t)
    {
        const Axis& y = g_.ax[1];
        HDC mem = CreateCompatibleDC(dc_);
        HBITMAP bm = CreateCompatibleBitmap(dc_, t.tw, t.th);
        HGDIOBJ oldbm = SelectObject(mem, bm);
        fill(mem, RECT{0, 0, t.tw, t.th}, g_.window_bg, brushes_);
        // This font is made and deleted here rather than taken from fonts_, because it is selected
        // into the memory DC.
        HFONT f = make_font(y.title_font);
        HGDIOBJ oldf = SelectObject(mem, f);
        SetBkMode(mem, TRANSPARENT);
        SetTextColor(mem, y.title_colour);
        TextOut(mem, 0, 0, y.title, int(std::strlen(y.title)));
        for (int i = 0; i < t.tw; ++i)
            for (int j = 0; j < t.th; ++j) {
                COLORREF c = GetPixel(mem, i, j);
                if (c == g_.window_bg)
                    continue;
                auto run = std::find_if(t.runs.begin(), t.runs.end(), [c](const auto& e) { return e.first == c; });
                if (run == t.runs.end())
                    run = t.runs.insert(t.runs.end(), {c, {}});
                // Flat column i becomes row -i and flat row j becomes column j. This turns the
                // text a quarter turn, so it reads from bottom to top.
                run->second.push_back(POINT{j, -i});
            }
        SelectObject(mem, oldf);
        DeleteObject(f);
        SelectObject(mem, oldbm);
        DeleteObject(bm);
        DeleteDC(mem);
    }

    void grid()
    {
        const RECT& a = g_.area;
        // An empty area has nothing to draw a grid in. The clip keeps every line inside the area,
        // and RestoreDC drops the clip again.
        if (a.right <= a.left || a.bottom <= a.top)
            return;
        SaveDC(dc_);
        clip(a);
        const Axis& x = g_.ax[0];
        if (x.grid_visible && x.view_max > x.view_min) {
            TickRow row = x_grid(g_);
            // The X range is taken at the area's edges with the scroll offset added, because the X
            // axis scrolls.
            double lo = value_of_px_x(g_, a.left + g_.cur_off), hi = value_of_px_x(g_, a.right + g_.cur_off);
            if (row_spaced(row, true)) {
                double f, l;
                visible_indexes(row, lo, hi, f, l);
                // Index i counts lines from row.first, so the value of line i is first + i * step.
                for (double i = f; i <= l; ++i) {
                    int p = px_x(g_, row.first + i * row.step) - g_.cur_off;
                    if (p >= a.left && p < a.right)
                        grid_line(true, p, x);
                }
            }
        }
        const Axis& y = g_.ax[1];
        if (y.grid_visible && y.view_max > y.view_min) {
            TickRow row = y_grid(g_);
            if (row_spaced(row, false)) {
                double f, l;
                // Y does not scroll, so its whole view is the visible range.
                visible_indexes(row, y.view_min, y.view_max, f, l);
                int h = a.bottom - a.top;
                for (double i = f; i <= l; ++i) {
                    int p;
                    // With grid scale 3, the rows are spaced by grid_each from the bottom edge, in
                    // pixels per value over h - 1 rows, rather than by the row's own values.
                    if (y.grid_scale == 3)
                        p = a.bottom - round_px(i * y.grid_each / ((y.view_max - y.view_min) / (h - 1))) - 1;
                    else
                        p = px_y(g_, row.first + i * row.step);
                    if (p >= a.top && p < a.bottom)
                        grid_line(false, p, y);
                }
            }
        }
        RestoreDC(dc_, -1);
    }

    // Fewer than two lines, or the first two not increasing: too dense to draw.
    bool row_spaced(const TickRow& row, bool horizontal)
    {
        // The first two lines must be at least one pixel apart: to the right on X, and upward on
        // Y, where pixel rows fall as values rise.
        if (row.count < 2)
            return false;
        if (horizontal)
            return px_x(g_, row.first + row.step) > px_x(g_, row.first);
        return px_y(g_, row.first + row.step) < px_y(g_, row.first);
    }

    void grid_line(bool vertical, int p, const Axis& a)
    {
        const RECT& r = g_.area;
        COLORREF c = a.grid_colour;
        switch (a.grid_style) {
        case 0:
        case 1: {
            // Style 0 is a dot every 4 pixels and style 1 a dot every 2. Style 2 is solid, and any
            // other style draws nothing.
            int every = a.grid_style == 0 ? 4 : 2;
            dots_.clear();
            if (vertical) {
                for (int y = r.top; y < r.bottom; y += every)
                    dots_.push_back(POINT{p, y});
            } else {
                // The phase is cur_off modulo every, kept non-negative, so the dots keep their
                // place on the data while it scrolls. Example: every 4 and cur_off 5 give phase 1,
                // and the first dot falls 3 pixels in from the left.
                int phase = ((r.left + g_.cur_off - r.left) % every + every) % every;
                for (int x = r.left + (phase ? every - phase : 0); x < r.right; x += every)
                    dots_.push_back(POINT{x, p});
            }
            SetPixels(dc_, dots_.data(), int(dots_.size()), c);
            break;
        }
        case 2: {
            int w = std::max(1, a.grid_width);
            for (int i = 0; i < w; ++i) {
                // The w lines are centred on p: w 3 covers p-1 to p+1, and w 2 covers p-1 and p.
                int q = p + i - w / 2;
                if (vertical)
                    vline(dc_, q, r.top, r.bottom, c, brushes_);
                else
                    hline(dc_, r.left, r.right, q, c, brushes_);
            }
            break;
        }
        default:
            break;
        }
    }

    void border()
    {
        const RECT& a = g_.area;
        if (!g_.border_style || a.right <= a.left || a.bottom <= a.top)
            return;
        // The border lies one pixel outside the area on every side.
        RECT r{a.left - 1, a.top - 1, a.right + 1, a.bottom + 1};
        int w = std::max(1, g_.border_width);
        switch (g_.border_style) {
        // Style 1 is a flat single line. Styles 2 and 3 are a sunken and a raised bevel w deep.
        // Style 4 is an outer bevel of half the width, rounded up, around an inner black and
        // silver one.
        case 1: bevel(dc_, r, 1, g_.border_colour, g_.border_colour, brushes_); break;
        case 2: bevel(dc_, outer(r, w), w, 0x808080, 0xFFFFFF, brushes_); break;
        case 3: bevel(dc_, outer(r, w), w, 0xFFFFFF, 0x808080, brushes_); break;
        case 4:
            bevel(dc_, outer(r, w), (w + 1) / 2, 0x808080, 0xFFFFFF, brushes_);
            bevel(dc_, outer(r, w / 2), w / 2, 0x000000, 0xC0C0C0, brushes_);
            break;
        default: break;
        }
    }

    // Grows r by w-1, so that a bevel of w rings ends on r's own edge. Example: w 3 starts two
    // pixels out, and its rings fall at -2, -1 and 0 from r.
    static RECT outer(RECT r, int w) { return RECT{r.left - w + 1, r.top - w + 1, r.right + w - 1, r.bottom + w - 1}; }

    // `slot` is the slot being painted: the value rows stand once for the
    // whole area, below its last slot and above its first, not between
    // slots, where the slots' own labels are.
    void x_axis(int slot)
    {
        const Axis& x = g_.ax[0];
        const RECT& a = g_.area;
        if (a.right <= a.left || a.bottom <= a.top)
            return;
        if (x.visible) {
            int row = x_axis_row(g_);
            int w = std::max(1, x.width);
            // Style 1 puts an arrow at the left end, style 2 at the right, and style 3 at both.
            // Each arrowed end lengthens the line by 2 pixels.
            int l = a.left - ((x.style == 1 || x.style == 3) ? 2 : 0);
            int r = a.right + ((x.style == 2 || x.style == 3) ? 2 : 0);
            for (int i = 0; i < w; ++i)
                hline(dc_, l, r, row + i - w / 2, x.colour, brushes_);
            // The arrow head is n columns, each one taller by a pixel on either side of the line.
            // The tip, one pixel tall, lies farthest from the area.
            int n = w + 4;
            if (x.style == 1 || x.style == 3)
                for (int i = 0; i < n; ++i)
                    vline(dc_, a.left - n - 2 + i, row - i, row + i + 1, x.colour, brushes_);
            if (x.style == 2 || x.style == 3)
                for (int i = 0; i < n; ++i)
                    vline(dc_, a.right + n + 1 - i, row - i, row + i + 1, x.colour, brushes_);
        }
        // A collapsed or inverted view has no tick or value spacing, so only the axis line is
        // drawn.
        if (!(x.view_max > x.view_min))
            return;
        TickRow row = x_ticks(g_);
        if (x.tick_visible)
            for (int pos : {0, 1, 3})
                if (x.tick_pos == pos || (x.tick_pos == 2 && pos != 3))
                    x_tick_row(row, pos);
        if (x.val_visible)
            x_values(row, slot);
    }

    void x_tick_row(const TickRow& row, int pos)
    {
        const Axis& x = g_.ax[0];
        const RECT& a = g_.area;
        // A count of 0 means no ticks.
        if (!(row.count > 0))
            return;
        // When ticks fall less than a pixel apart, one band the length of a long tick (if long
        // ticks show) stands for the whole row.
        if (row.count >= 2 && px_x(g_, row.first + row.step) <= px_x(g_, row.first)) {
            int len = x.big_visible ? x.big_size : x.tick_size;
            int s = x_tick_start(g_, pos, len);
            fill(dc_, RECT{a.left, s, a.right, s + len}, x.tick_colour, brushes_);
            return;
        }
        double f, l;
        visible_indexes(row, value_of_px_x(g_, a.left + g_.cur_off), value_of_px_x(g_, a.right + g_.cur_off), f, l);
        for (double i = f; i <= l; ++i) {
            int p = px_x(g_, row.first + i * row.step) - g_.cur_off;
            if (p < a.left || p >= a.right)
                continue;
            // A long tick falls at every big_every-th index counted from row.first, so index 0 is
            // always long when long ticks show.
            bool big = x.big_visible && row.big_every > 0 && std::fmod(i, row.big_every) == 0;
            int len = big ? x.big_size : x.tick_size;
            int s = x_tick_start(g_, pos, len);
            vline(dc_, p, s, s + len, x.tick_colour, brushes_);
        }
    }

    // Value text rows: below the bottom row, above the top row, under the axis row.
    int x_value_top(int pos)
    {
        const Axis& x = g_.ax[0];
        int ext = tick_extent(x);
        // Tick rows are counted only when they are painted at this position, so the value text
        // sits 2 pixels past whatever ends the area's edge at that spot.
        bool ticks = x.tick_visible && (x.tick_pos == pos || (x.tick_pos == 2 && pos != 3));
        if (pos == 1) {
            int top = ticks ? x_tick_start(g_, 1, ext) : g_.area.top;
            return top - 2 - g_.x_label_h;
        }
        int base = pos == 3 ? x_axis_row(g_) : g_.area.bottom;
        int bottom = ticks ? x_tick_start(g_, pos, ext) + ext : base;
        return bottom + 2;
    }

    void x_values(const TickRow& ticks, int slot)
    {
        const Axis& x = g_.ax[0];
        const RECT& a = g_.area;
        // With several slots, x_axis runs once per slot. The bottom values are drawn only under
        // the last slot and the top values only above the first.
        const bool slotted = g_.slot_count > 1;
        for (int pos : {0, 1, 3}) {
            if (!(x.val_pos == pos || (x.val_pos == 2 && pos != 3)))
                continue;
            if (slotted && ((pos == 0 && slot != g_.slot_count - 1) || (pos == 1 && slot != 0)))
                continue;
            int top = x_value_top(pos);
            // Each value's rectangle is its measured width plus a pixel on each side, centred on
            // its tick.
            auto put = [&](double v, int p) {
                std::string s = format_axis_value(v, x.format);
                int w = gdi_measure().text_width(x.val_font, s.c_str());
                text(s.c_str(), RECT{p - w / 2 - 1, top, p + w / 2 + 1, top + g_.x_label_h}, DT_CENTER, x.val_font,
                     x.val_colour);
            };
            if (g_.x_val_type == 1) {
                month_values(top);
                continue;
            }
            // Value scale 0 shows only the view's two ends, at the area's first and last columns.
            if (x.val_scale == 0) {
                put(x.view_min, a.left);
                put(x.view_max, a.right - 1);
                continue;
            }
            TickRow row = ticks;
            // Scale 2 shows values only at long ticks. Example: 21 ticks with big_every 5 become a
            // step five times as long and 5 values, at indexes 0, 5, 10, 15 and 20. Scale 3 takes
            // the grid row instead.
            if (x.val_scale == 2 && ticks.big_every > 0) {
                row.step = ticks.step * ticks.big_every;
                row.count = std::floor(ticks.count / ticks.big_every) + 1;
            } else if (x.val_scale == 3) {
                row = x_grid(g_);
            }
            if (!(row.count > 0))
                continue;
            // Values too close to separate become one band of the value colour, as the ticks do.
            if (row.count >= 2 && px_x(g_, row.first + row.step) <= px_x(g_, row.first)) {
                fill(dc_, RECT{a.left, top, a.right, top + g_.x_label_h}, x.val_colour, brushes_);
                continue;
            }
            double f, l;
            visible_indexes(row, value_of_px_x(g_, a.left + g_.cur_off), value_of_px_x(g_, a.right + g_.cur_off), f, l);
            for (double i = f; i <= l; ++i) {
                double v = row.first + i * row.step;
                int p = px_x(g_, v) - g_.cur_off;
                if (p >= a.left && p < a.right)
                    put(v, p);
            }
        }
        // A nonzero power after the format's comma is noted once, as "[ xeN ]", to the right of
        // the area, at the first value position that is drawn.
        int e = exponent_of(x.format);
        if (e != 0) {
            std::string note = "[ xe" + std::to_string(e) + " ]";
            int dx = g_.sc_visible ? 5 : g_.x_label_w / 2 + 5;
            int top = x_value_top(x.val_pos == 1 ? 1 : x.val_pos == 3 ? 3 : 0);
            text(note.c_str(), RECT{a.right + dx, top, a.right + dx + 200, top + g_.x_label_h}, DT_LEFT, x.val_font,
                 x.val_colour);
        }
    }

    static int exponent_of(const char* format)
    {
        // Example: a format ending ",3" gives 3, and a format with no comma gives 0.
        const char* c = std::strchr(format, ',');
        return c ? std::atoi(c + 1) : 0;
    }

    void month_values(int top)
    {
        const Axis& x = g_.ax[0];
        const RECT& a = g_.area;
        for (int i = 0; i < MAX_MONTHS; ++i) {
            double s = g_.month_starts[i];
            // A zero start after the first entry ends the list; only the first month may start at
            // 0.
            if (i > 0 && s == 0)
                break;
            int p = px_x(g_, s) - g_.cur_off;
            if (p < a.left || p >= a.right)
                continue;
            // The names go round the year from first_month. Each rectangle is at least 20 pixels
            // wide.
            const char* name = month_names[(g_.first_month + i) % 12];
            int w = gdi_measure().text_width(x.val_font, name);
            int half = std::max(10, w / 2 + 1);
            text(name, RECT{p - half, top, p + half, top + g_.x_label_h}, DT_CENTER, x.val_font, x.val_colour);
        }
    }

    void y_axis()
    {
        const Axis& y = g_.ax[1];
        const RECT& a = g_.area;
        if (a.right <= a.left || a.bottom <= a.top)
            return;
        if (y.visible) {
            // Only position 2 moves the Y axis with the scrolled data; its line is drawn only
            // while it falls within the area.
            int col = y_axis_col(g_) - (y.position == 2 ? g_.cur_off : 0);
            if (col >= a.left && col < a.right) {
                int w = std::max(1, y.width);
                int t = a.top - ((y.style == 2 || y.style == 3) ? 2 : 0);
                int b = a.bottom + ((y.style == 1 || y.style == 3) ? 2 : 0);
                for (int i = 0; i < w; ++i)
                    vline(dc_, col + i - w / 2, t, b, y.colour, brushes_);
                int n = w + 4;
                // Style 1 puts an arrow below the bottom and style 2 above the top, built as on
                // the X axis from rows that widen toward the area.
                if (y.style == 1 || y.style == 3)
                    for (int i = 0; i < n; ++i)
                        hline(dc_, col - i, col + i + 1, a.bottom + n + 1 - i, y.colour, brushes_);
                if (y.style == 2 || y.style == 3)
                    for (int i = 0; i < n; ++i)
                        hline(dc_, col - i, col + i + 1, a.top - n - 2 + i, y.colour, brushes_);
            }
        }
        if (!(y.view_max > y.view_min))
            return;
        TickRow row = y_ticks(g_);
        // Pixel rows fall as values rise, so a second tick that is not above the first means the
        // ticks are less than a pixel apart.
        bool dense = row.count >= 2 && px_y(g_, row.first + row.step) >= px_y(g_, row.first);
        double f = 0, l = -1;
        visible_indexes(row, y.view_min, y.view_max, f, l);
        if (y.tick_visible && row.count > 0)
            for (int pos : {0, 1, 3}) {
                if (!(y.tick_pos == pos || (y.tick_pos == 2 && pos != 3)))
                    continue;
                // Ticks that are too dense become one band the height of the area, as on X.
                if (dense) {
                    int len = y.big_visible ? y.big_size : y.tick_size;
                    int s = y_tick_start(g_, pos, len);
                    fill(dc_, RECT{s, a.top, s + len, a.bottom}, y.tick_colour, brushes_);
                    continue;
                }
                for (double i = f; i <= l; ++i) {
                    int p = px_y(g_, row.first + i * row.step);
                    if (p < a.top || p >= a.bottom)
                        continue;
                    bool big = y.big_visible && row.big_every > 0 && std::fmod(i, row.big_every) == 0;
                    int len = big ? y.big_size : y.tick_size;
                    int s = y_tick_start(g_, pos, len);
                    hline(dc_, s, s + len, p, y.tick_colour, brushes_);
                }
            }
        if (y.val_visible)
            y_values(row);
    }

    void y_values(const TickRow& ticks)
    {
        const Axis& y = g_.ax[1];
        const RECT& a = g_.area;
        int ext = tick_extent(y);
        for (int pos : {0, 1, 3}) {
            if (!(y.val_pos == pos || (y.val_pos == 2 && pos != 3)))
                continue;
            bool t = y.tick_visible && (y.tick_pos == pos || (y.tick_pos == 2 && pos != 3));
            int right;
            // At the right, the text ends past the tick row or the area edge, plus a 2-pixel gap
            // and the label width. Elsewhere it ends 2 pixels before the tick row or the base
            // column.
            if (pos == 1)
                right = (t ? y_tick_start(g_, 1, ext) + ext : a.right) + 2 + g_.y_label_w;
            else {
                int base = pos == 3 ? y_axis_col(g_) : a.left;
                right = (t ? y_tick_start(g_, pos, ext) : base) - 2;
            }
            auto put = [&](double v, int p) {
                std::string s = format_axis_value(v, y.format);
                int h = g_.y_label_h;
                // The text is right-aligned against `right` with 40 spare pixels to the left, and
                // centred on row p.
                text(s.c_str(), RECT{right - g_.y_label_w - 40, p - h / 2, right, p - h / 2 + h}, DT_RIGHT, y.val_font,
                     y.val_colour);
            };
            if (y.val_scale == 0) {
                // With value scale 0, only the two ends of the view are labelled: the minimum on
                // the bottom row and the maximum on the top row.
                put(y.view_min, a.bottom - 1);
                put(y.view_max, a.top);
                continue;
            }
            TickRow row = ticks;
            // Scales 2 and 3 pick long ticks or grid lines, as on the X axis.
            if (y.val_scale == 2 && ticks.big_every > 0) {
                row.step = ticks.step * ticks.big_every;
                row.count = std::floor(ticks.count / ticks.big_every) + 1;
            } else if (y.val_scale == 3) {
                row = y_grid(g_);
            }
            if (!(row.count > 0))
                continue;
            // Values that are too dense become a band one label wide down the area's height.
            if (row.count >= 2 && px_y(g_, row.first + row.step) >= px_y(g_, row.first)) {
                fill(dc_, RECT{right - g_.y_label_w, a.top, right, a.bottom}, y.val_colour, brushes_);
                continue;
            }
            double f, l;
            visible_indexes(row, y.view_min, y.view_max, f, l);
            for (double i = f; i <= l; ++i) {
                double v = row.first + i * row.step;
                int p = px_y(g_, v);
                if (p >= a.top && p < a.bottom)
                    put(v, p);
            }
        }
    }

    void references()
    {
        const RECT& a = g_.area;
        SaveDC(dc_);
        // References are drawn outside the slot loop, so the clip is the whole area.
        clip(a);
        for (const RefRecord& r : g_.refs) {
            // Kind 1 is a horizontal line at a Y value and kind 2 a vertical line at an X value.
            // Other kinds, hidden lines and zero widths are skipped.
            if (!r.visible || (r.kind != 1 && r.kind != 2) || r.width <= 0)
                continue;
            HPEN pen = CreatePen(r.pen == 1 ? PS_DASH : PS_SOLID, r.width, r.colour);
            HGDIOBJ old = SelectObject(dc_, pen);
            if (r.kind == 1) {
                // A line is moved up or left by half its width, so a wide pen is centred on the
                // value's row or column.
                int y = px_y(g_, r.y) - r.width / 2;
                MoveToEx(dc_, a.left, y, nullptr);
                LineTo(dc_, a.right, y);
            } else {
                int x = px_x(g_, r.x) - g_.cur_off - r.width / 2;
                // With several slots, a vertical reference runs through each slot's own rectangle.
                int n = g_.slot_count > 1 ? g_.slot_count : 1;
                for (int i = 0; i < n; ++i) {
                    const RECT& s = n > 1 ? g_.slots[i].rect : a;
                    MoveToEx(dc_, x, s.top, nullptr);
                    LineTo(dc_, x, s.bottom);
                }
            }
            SelectObject(dc_, old);
            DeleteObject(pen);
        }
        RestoreDC(dc_, -1);
    }

    void labels()
    {
        for (const LabelRecord& l : g_.labels) {
            if (!l.visible || (l.placement != 0 && l.placement != 2))
                continue;
            // Y is always a client pixel. Placement 0 also takes X as a client pixel, while
            // placement 2 takes X as a data value that scrolls and clips its text to the area.
            int x, y = int(l.y);
            if (l.placement == 0)
                x = int(l.x);
            else
                x = px_x(g_, l.x) - g_.cur_off;
            if (l.placement == 2) {
                SaveDC(dc_);
                clip(g_.area);
            }
            // The rectangle is only an anchor for the top-left corner; DT_NOCLIP lets longer text
            // run past it.
            text(l.text, RECT{x, y, x + 1000, y + 100}, DT_LEFT, l.font, l.colour);
            if (l.placement == 2)
                RestoreDC(dc_, -1);
        }
    }

    void frame(const RECT& client)
    {
        int w = g_.frame_width;
        // A frame width of zero or less draws no frame.
        if (w <= 0)
            return;
        switch (g_.frame_style) {
        case 1: bevel(dc_, client, w, g_.frame_colour, g_.frame_colour, brushes_); break;
        // The foundation's 3D borders: 0 sunken, 1 raised, 2 black.
        case 2:
        case 3:
        case 4: draw_3d_border(dc_, client.left, client.top, client.right, client.bottom, w, g_.frame_style - 2); break;
        default: break;
        }
    }

    void bookmarks();

    GraphRecord& g_;
    HDC dc_;
    bool printer_;
    // A buffer reused for each dotted grid line and turned title run, so its memory is kept from
    // one to the next.
    std::vector<POINT> dots_; // one dotted grid line's pixels
    Brushes brushes_;
    Fonts fonts_;
    // Scale from logical to device units, used only by clip; it stays 1 except on a printer.
    double sx_ = 1, sy_ = 1;
};

// The size of the bookmark glyph in pixels; the bookmark strip is as tall as the glyph.
constexpr int GLYPH_W = 12, GLYPH_H = 20;

void Painter::bookmarks()
{
    if (g_.bookmarks.empty())
        return;
    RECT strip = bookmark_strip(g_);
    FontSpec small{};
    // 6 points at 96 dots per inch, rounded half up: (576 + 36) / 72 = 8 pixels.
    small.height = -((6 * 96 + 36) / 72);
    small.weight = FW_NORMAL;
    std::strcpy(small.face, "Small Fonts");
    for (const BookmarkRecord& b : g_.bookmarks) {
        if (!b.visible)
            continue;
        int col = px_x(g_, b.x) - g_.cur_off;
        if (col < g_.area.left || col >= g_.area.right)
            continue;
        int left = col - GLYPH_W / 2;
        // The glyph is drawn only when it holds exactly one colour per pixel, which is what a
        // successful glyph_load leaves. Pixels of the key colour are left out, so the background
        // shows through them.
        if (g_.glyph.size() == size_t(GLYPH_W * GLYPH_H))
            for (int r = 0; r < GLYPH_H; ++r)
                for (int c = 0; c < GLYPH_W; ++c) {
                    COLORREF k = g_.glyph[size_t(r * GLYPH_W + c)];
                    if (k != GLYPH_KEY)
                        SetPixel(dc_, left + c, strip.top + r, k);
                }
        // The bookmark's text goes in black in the glyph's lower rows, 9 to 19.
        text(b.text, RECT{left, strip.top + 9, left + GLYPH_W, strip.top + GLYPH_H}, DT_CENTER, small, 0);
    }
}

} // namespace

void glyph_load(GraphRecord& g)
{
    // The glyph is cleared first, so a failed load leaves it empty and bookmarks draw only their
    // text.
    g.glyph.clear();
    HBITMAP bm = LoadBitmap(library_instance(), GLYPH_BITMAP_ID);
    if (!bm)
        return;
    HDC mem = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(mem, bm);
    for (int r = 0; r < GLYPH_H; ++r)
        for (int c = 0; c < GLYPH_W; ++c)
            g.glyph.push_back(GetPixel(mem, c, r));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
}

void glyph_size(int& w, int& h)
{
    w = GLYPH_W;
    h = GLYPH_H;
}

RECT bookmark_strip(const GraphRecord& g)
{
    // A band as tall as the glyph, just below the area, across the whole client width.
    return RECT{0, g.area.bottom, g.client_w, g.area.bottom + 20};
}

namespace {

// Runs `f` with slot i's rectangle and Y view in place, then puts the
// graph's own back.
template <typename F>
void in_slot(GraphRecord& g, int i, F f)
{
    // The area and the Y view are saved by value before the slot's own are put in place. Only
    // view_min, view_max and tick_each are restored afterwards, and the mapping is computed again
    // for each change.
    RECT area = g.area;
    Axis keep = g.ax[1];
    g.area = g.slots[i].rect;
    slot_view(g, i, g.ax[1].view_min, g.ax[1].view_max, g.ax[1].tick_each);
    compute_mapping(g);
    f(i);
    g.ax[1].view_min = keep.view_min;
    g.ax[1].view_max = keep.view_max;
    g.ax[1].tick_each = keep.tick_each;
    g.area = area;
    compute_mapping(g);
}

// Runs `f` once per slot with the slot's rectangle and Y view in place.
template <typename F>
void per_slot(GraphRecord& g, F f)
{
    // With one slot or none, f runs once with the graph's own area and mapping, so nothing is
    // swapped.
    if (g.slot_count <= 1) {
        f(0);
        return;
    }
    // The slot rectangles are worked out before any slot is entered, because in_slot reads them.
    compute_slot_rects(g);
    for (int i = 0; i < g.slot_count; ++i)
        in_slot(g, i, f);
}

} // namespace

void paint_layers(GraphRecord& g, HDC dc, const RECT& client, int mask, bool printer)
{
    // One Painter serves the whole paint, so its brushes and fonts are shared by every layer and
    // freed when it returns.
    Painter p(g, dc, printer);
    // Each layer paints over those before it: backgrounds first, then the grid and axes, then the
    // sets over them, and the frame and bookmarks last.
    if (mask & L_BACK)
        p.backgrounds(client);
    if (mask & L_TITLES)
        p.titles();
    if (mask & L_GRID)
        per_slot(g, [&](int) { p.grid(); });
    if (mask & L_BORDER)
        per_slot(g, [&](int) { p.border(); });
    if (mask & L_XAXIS)
        per_slot(g, [&](int slot) { p.x_axis(slot); });
    if (mask & L_YAXIS)
        per_slot(g, [&](int) { p.y_axis(); });
    if (mask & L_REFS)
        p.references();
    if (mask & L_SETS)
        per_slot(g, [&](int slot) {
            for (size_t i = 0; i < g.sets.size(); ++i)
                if (g.sets[i]->slot == slot || (g.slot_count <= 1))
                    draw_set(g, dc, int(i), 0, -1, printer);
        });
    if (mask & L_LABELS)
        p.labels();
    if (mask & L_FRAME)
        p.frame(client);
    if (mask & L_BOOKMARKS)
        p.bookmarks();
}

// ---- one set -------------------------------------------------------------------

namespace {

int first_visible(const GraphRecord& g, const VecLock& x, int n, double left_value, bool last)
{
    // assume_x 0 assumes no order in X, so the whole set is drawn.
    if (g.assume_x == 0)
        return last ? n - 1 : 0;
    if (g.assume_x == 1) {
        // For sorted X, lo ends at the last index whose X is below left_value, or at 0. This keeps
        // one point outside the left edge so the line enters from it. For the right edge, hi is
        // the first index at or past the value.
        int lo = 0, hi = n - 1;
        while (hi - lo > 1) {
            int mid = lo + (hi - lo) / 2;
            if (x.get(mid) < left_value)
                lo = mid;
            else
                hi = mid;
        }
        return last ? std::min(n - 1, hi) : lo;
    }
    double first = x.get(0), lastx = x.get(n - 1);
    // Otherwise the X values are taken as evenly spaced, and the index is estimated with a margin
    // of 5 points. Example: X from 0 to 1000 over 1001 points gives about 0.999 per point, so the
    // edge at 100 gives index 100 - 5 = 95.
    double per = (lastx - first) / n;
    // A zero, negative or non-finite spacing falls back to the whole set.
    if (!(per > 0) || !std::isfinite(per))
        return last ? n - 1 : 0;
    double i = std::trunc((left_value - first) / per) + (last ? 5 : -5);
    return int(std::clamp(i, 0.0, double(n - 1)));
}

void marker(HDC dc, int style, int size, int x, int y)
{
    // The shape fills a box size pixels wide centred on (x,y), using the pen and brush the caller
    // has selected. Style 1 is a circle, 2 a square, 3 an upward triangle, 4 a diamond and 5 a
    // cross; other styles draw nothing.
    int l = x - size / 2, t = y - size / 2, r = l + size, b = t + size;
    switch (style) {
    case 1: Ellipse(dc, l, t, r, b); break;
    case 2: Rectangle(dc, l, t, r, b); break;
    case 3: {
        POINT pts[3] = {{x, t}, {l, b - 1}, {r - 1, b - 1}};
        Polygon(dc, pts, 3);
        break;
    }
    case 4: {
        POINT pts[4] = {{x, t}, {r - 1, y}, {x, b - 1}, {l, y}};
        Polygon(dc, pts, 4);
        break;
    }
    case 5:
        MoveToEx(dc, l, y, nullptr);
        LineTo(dc, r, y);
        MoveToEx(dc, x, t, nullptr);
        LineTo(dc, x, b);
        break;
    default: break;
    }
}

} // namespace

// Each column's pixels from the lowest to the highest point over it, joined
// to the column before: a million points give at most a few hundred
// thousand pixels.
void dense_pixels(const GraphRecord& g, const VecLock& vx, const VecLock& vy, int first, int last,
                  std::vector<POINT>& px, bool point_by_point)
{
    px.clear();
    const RECT& a = g.area;
    // col is INT32_MIN until the first point, so no column is flushed before one has been seen.
    int col = INT32_MIN, lo = 0, hi = 0, prev_lo = 0, prev_hi = 0;
    bool have_prev = false;
    auto flush = [&]() {
        if (col == INT32_MIN)
            return;
        // Each column's span is stretched to meet the previous column's span, so the line stays
        // connected. Example: a previous span of 10 to 12 and this one of 20 to 21 give rows 12 to
        // 21.
        int top = lo, bottom = hi;
        if (have_prev) {
            top = std::min(top, prev_hi);
            bottom = std::max(bottom, prev_lo);
        }
        // Only what the area shows: a point far off the scale lies
        // millions of pixels away.
        if (col >= a.left && col < a.right)
            for (int y = std::max(top, int(a.top)), end = std::min(bottom, int(a.bottom) - 1); y <= end; ++y)
                px.push_back(POINT{col, y});
        // The previous span is updated even for columns outside the area, so the first visible
        // column still joins the one off screen.
        prev_lo = lo;
        prev_hi = hi;
        have_prev = true;
    };
    // One loop per pair of stored types, so that no point asks its type.
    // A pixel row is a monotonic function of the value, so a column
    // keeps its lowest and highest values and rounds just those two;
    // a value that is not a number stands where round_px puts it.
    auto walk = [&](const auto* xs, const auto* ys) {
        const double xk = g.x_scale, xo = g.x_offset, yk = g.y_scale, yo = g.y_offset;
        const int off = g.cur_off;
        // With a zero Y scale, each point is rounded on its own rather than through the min and
        // max of its column.
        if (yk == 0) { // every value on one row, but infinities: as they come
            for (int i = first; i <= last; ++i) {
                int cx = round_px(double(xs[i]) * xk + xo) - off;
                int cy = round_px(double(ys[i]) * yk + yo);
                if (cx != col) {
                    flush();
                    col = cx;
                    lo = hi = cy;
                } else {
                    lo = std::min(lo, cy);
                    hi = std::max(hi, cy);
                }
            }
            return;
        }
        double vmin = 0, vmax = 0;
        bool any = false, nan = false;
        auto close = [&]() {
            // A column with no numeric value stands on round_px(NaN)'s row. A NaN in a column adds
            // that row to the numeric span.
            int a1 = any ? round_px(vmin * yk + yo) : round_px(NAN);
            int a2 = any ? round_px(vmax * yk + yo) : a1;
            // A negative Y scale turns the order of the rows, so the two rows are ordered here.
            lo = std::min(a1, a2);
            hi = std::max(a1, a2);
            if (nan) {
                lo = std::min(lo, round_px(NAN));
                hi = std::max(hi, round_px(NAN));
            }
        };
        auto column = [&](int i) { return round_px(double(xs[i]) * xk + xo) - off; };
        // A change of column closes and flushes the one before; the first column only starts.
        auto enter = [&](int cx) {
            if (cx != col) {
                if (col != INT32_MIN) {
                    close();
                    flush();
                }
                col = cx;
                any = nan = false;
            }
        };
        auto one = [&](int i) {
            enter(column(i));
            double v = double(ys[i]);
            if (v != v)
                nan = true;
            else if (!any) {
                vmin = vmax = v;
                any = true;
            } else if (v < vmin)
                vmin = v;
            else if (v > vmax)
                vmax = v;
        };
        // The run search needs a finite, rising X mapping; any other mapping, or a caller asking
        // for it, goes point by point.
        if (point_by_point || !(xk > 0) || !std::isfinite(xk) || !std::isfinite(xo)) {
            for (int i = first; i <= last; ++i)
                one(i);
        } else {
            // Rounding x * xk + xo is monotonic in x, so while x does not
            // fall, a column's points are one run: its end is searched
            // for from the last run's length, then the run is taken
            // whole when its x values are found not to fall (else point
            // by point, as any data may come). A few roundings a column
            // instead of one a point.
            int guess = 1;
            for (int i = first; i <= last;) {
                const int c = column(i);
                // lo is known to lie in the run and hi past it, and the search narrows the two
                // until they are adjacent.
                int lo = i, hi; // column(lo) == c; hi past the run (column(hi) != c or hi > last)
                const int j = int(std::min<int64_t>(int64_t(i) + guess, int64_t(last) + 1));
                // Galloping from the last run's length: when i + guess is still in the run, the
                // probes go forward 1, 2, 4 and so on until a probe leaves it. Otherwise they go
                // back from i + guess until a probe lands in it. Example: guess 8 at i 100 probes
                // 108, then 109, 111, 115 and on.
                if (j <= last && column(j) == c) {
                    lo = j;
                    for (int step = 1;; step *= 2) {
                        const int64_t k = int64_t(lo) + step;
                        if (k > last) {
                            hi = last + 1;
                            break;
                        }
                        if (column(int(k)) != c) {
                            hi = int(k);
                            break;
                        }
                        lo = int(k);
                    }
                } else {
                    hi = j;
                    for (int step = 1;; step *= 2) {
                        const int k = hi - step;
                        if (k <= i)
                            break;
                        if (column(k) == c) {
                            lo = k;
                            break;
                        }
                        hi = k;
                    }
                }
                // Bisection between a probe in the run and a probe past it finds the run's end e
                // exactly, given rounded columns that never fall.
                while (hi - lo > 1) {
                    const int mid = lo + (hi - lo) / 2;
                    (column(mid) == c ? lo : hi) = mid;
                }
                const int e = hi;
                // The run's lowest and highest numbers (the same values
                // as taking them one by one) and whether its x values
                // never fall, in one pass over both: four of each, so
                // that no comparison waits on the one before.
                double mn0 = INFINITY, mn1 = INFINITY, mn2 = INFINITY, mn3 = INFINITY;
                double mx0 = -INFINITY, mx1 = -INFINITY, mx2 = -INFINITY, mx3 = -INFINITY;
                unsigned nn = 0, rising = 1;
                int k = i;
                // k + 5 <= e keeps xs[k + 4] inside the run for the rising test.
                for (; k + 5 <= e; k += 4) {
                    const double v0 = double(ys[k]), v1 = double(ys[k + 1]);
                    const double v2 = double(ys[k + 2]), v3 = double(ys[k + 3]);
                    // NaN fails every comparison, so it never enters a minimum or maximum. It is
                    // only flagged.
                    nn |= unsigned(v0 != v0) | unsigned(v1 != v1) | unsigned(v2 != v2) | unsigned(v3 != v3);
                    mn0 = v0 < mn0 ? v0 : mn0;
                    mn1 = v1 < mn1 ? v1 : mn1;
                    mn2 = v2 < mn2 ? v2 : mn2;
                    mn3 = v3 < mn3 ? v3 : mn3;
                    mx0 = v0 > mx0 ? v0 : mx0;
                    mx1 = v1 > mx1 ? v1 : mx1;
                    mx2 = v2 > mx2 ? v2 : mx2;
                    mx3 = v3 > mx3 ? v3 : mx3;
                    rising &= unsigned(xs[k] <= xs[k + 1]) & unsigned(xs[k + 1] <= xs[k + 2]) &
                              unsigned(xs[k + 2] <= xs[k + 3]) & unsigned(xs[k + 3] <= xs[k + 4]);
                }
                for (; k < e; ++k) {
                    const double v = double(ys[k]);
                    nn |= unsigned(v != v);
                    mn0 = v < mn0 ? v : mn0;
                    mx0 = v > mx0 ? v : mx0;
                    if (k + 1 < e)
                        rising &= unsigned(xs[k] <= xs[k + 1]);
                }
                // When X falls inside the run, the run's column was found under a false premise.
                // Each of its points is then placed in its own column, and the result is still
                // right.
                if (!rising) {
                    for (k = i; k < e; ++k)
                        one(k);
                } else {
                    enter(c);
                    mn0 = mn1 < mn0 ? mn1 : mn0;
                    mn2 = mn3 < mn2 ? mn3 : mn2;
                    mn0 = mn2 < mn0 ? mn2 : mn0;
                    mx0 = mx1 > mx0 ? mx1 : mx0;
                    mx2 = mx3 > mx2 ? mx3 : mx2;
                    mx0 = mx2 > mx0 ? mx2 : mx0;
                    nan |= nn != 0;
                    // A run of NaN only leaves mn0 at +infinity and mx0 at -infinity. That fails
                    // this test, so only the flag is set.
                    if (mn0 <= mx0) {
                        if (!any) {
                            vmin = mn0;
                            vmax = mx0;
                            any = true;
                        } else {
                            vmin = mn0 < vmin ? mn0 : vmin;
                            vmax = mx0 > vmax ? mx0 : vmax;
                        }
                    }
                }
                // The next run is guessed to be as long as this one.
                guess = e - i;
                i = e;
            }
        }
        if (col != INT32_MIN)
            close();
    };
    auto with_y = [&](const auto* xs) {
        // The stored types are 0 for int32, 1 for float and anything else for double. The pair of
        // X and Y types picks one of nine loops.
        switch (vy.type()) {
        case 0: walk(xs, static_cast<const int32_t*>(vy.data())); break;
        case 1: walk(xs, static_cast<const float*>(vy.data())); break;
        default: walk(xs, static_cast<const double*>(vy.data())); break;
        }
    };
    switch (vx.type()) {
    case 0: with_y(static_cast<const int32_t*>(vx.data())); break;
    case 1: with_y(static_cast<const float*>(vx.data())); break;
    default: with_y(static_cast<const double*>(vx.data())); break;
    }
    // The walk closes its last column but does not flush it, so the flush happens here.
    flush();
}

void draw_set(GraphRecord& g, HDC dc, int index, int first, int last, bool printer)
{
    if (index < 0 || index >= int(g.sets.size()))
        return;
    SetRecord& s = *g.sets[size_t(index)];
    const Axis& xa = g.ax[0];
    if (!(xa.view_max > xa.view_min) || s.count <= 0 || !s.x || !s.y || !s.visible)
        return;
    if (s.line_style == 0 && s.point_style == 0)
        return;
    VecLock vx(s.x), vy(s.y);
    if (!vx || !vy)
        return;
    // Only points present in the set and in both vectors are drawn. A negative last means up to
    // the final point; a range past the end draws nothing.
    int n = std::min({s.count, vx.count(), vy.count()});
    if (last < 0)
        last = n - 1;
    if (first < 0 || first > last || last >= n)
        return;
    const RECT& a = g.area;
    Painter p(g, dc, printer);
    SaveDC(dc);
    p.clip(a);
    bool lines = s.line_style != 0 && s.line_width > 0;
    int pen_style = s.line_style == 2 ? PS_DOT : s.line_style == 3 ? PS_DASHDOT : s.line_style == 4 ? PS_DASHDOTDOT : PS_SOLID;
    HPEN pen = CreatePen(pen_style, std::max(1, s.line_width), s.colour);
    HBRUSH brush = CreateSolidBrush(s.colour);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    // Only the points over the visible columns, when the data are ordered.
    if (first == 0 && last == n - 1 && n > 1) {
        double lv = value_of_px_x(g, a.left + g.cur_off), rv = value_of_px_x(g, a.right + g.cur_off);
        first = first_visible(g, vx, n, lv, false);
        last = std::max(first, first_visible(g, vx, n, rv, true));
    }
    double span = xa.view_max - xa.view_min;
    // The dense path is for sets with evenly spaced X, a thin solid line or none, and single-pixel
    // points or none, whose first two X values are under a quarter pixel apart. Example: 800
    // columns over a span of 1 with a spacing of 0.0002 gives 0.16.
    bool dense = g.assume_x == 2 && n > 1 && (s.line_style == 0 || s.line_style == 1) && s.line_width <= 1 &&
                 (s.point_style == 0 || s.point_style == 1) && s.point_size <= 1 &&
                 (a.right - a.left - 1) * (vx.get(1) - vx.get(0)) / span < 0.25;
    if (dense) {
        // Set in one call.
        std::vector<POINT>& px = g.dense_pixels;
        dense_pixels(g, vx, vy, first, last, px, false);
        SetPixels(dc, px.data(), int(px.size()), s.colour);
    } else {
        POINT buf[101];
        // Line style 5 draws stems from the row of value 0 to each point.
        int zero_row = px_y(g, 0.0);
        // Chunks of up to 101 points overlap by one, so each Polyline starts where the last one
        // ended. Example: 0 to 250 gives 0 to 100, 100 to 200 and 200 to 250.
        for (int start = first; start <= last; start += 100) {
            int end = std::min(last, start + 100);
            int k = 0;
            for (int i = start; i <= end; ++i)
                buf[k++] = POINT{round_px(vx.get(i) * g.x_scale + g.x_offset) - g.cur_off,
                                 round_px(vy.get(i) * g.y_scale + g.y_offset)};
            if (lines) {
                if (s.line_style == 5) {
                    // Except in the final chunk, the shared last point is left for the next chunk,
                    // so its stem and marker are drawn once.
                    for (int i = 0; i < k - (end < last ? 1 : 0); ++i) {
                        MoveToEx(dc, buf[i].x, zero_row, nullptr);
                        LineTo(dc, buf[i].x, buf[i].y);
                    }
                } else if (k > 1) {
                    Polyline(dc, buf, k);
                }
            }
            if (s.point_style != 0) {
                int m = k - (end < last ? 1 : 0);
                // Single-pixel dots are set in one call; every other marker is drawn one by one.
                if (s.point_style == 1 && s.point_size <= 1)
                    SetPixels(dc, buf, m, s.colour);
                else
                    for (int i = 0; i < m; ++i)
                        marker(dc, s.point_style, s.point_size, buf[i].x, buf[i].y);
            }
            // When the last chunk ends exactly 100 points on, start would reach last once more;
            // the break stops a repeated single-point chunk.
            if (end == last)
                break;
        }
    }
    // The old pen and brush are selected back before the new ones are deleted, so neither is
    // deleted while still selected.
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
    RestoreDC(dc, -1);
}

void draw_set_in_its_slot(GraphRecord& g, HDC dc, int index, int first, int last)
{
    if (index < 0 || index >= int(g.sets.size()))
        return;
    if (g.slot_count <= 1) {
        draw_set(g, dc, index, first, last, false);
        return;
    }
    // A set drawn straight onto the window stands where a full paint puts
    // it: in its own slot, on that slot's scale; one of no slot shows nowhere.
    const int slot = g.sets[size_t(index)]->slot;
    // A slot outside the graph's slots means the set is drawn nowhere.
    if (slot < 0 || slot >= g.slot_count)
        return;
    compute_slot_rects(g);
    in_slot(g, slot, [&](int) { draw_set(g, dc, index, first, last, false); });
}

} // namespace qxi
