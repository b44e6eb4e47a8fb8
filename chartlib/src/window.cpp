// The graph window: painting, resizing, the scroller, the tracer, value
// texts, bookmark double-clicks and points that arrive by message.
#include "core.h"
#include "dvec.h"
#include "qxi32/qxi32.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/memory.h"
#include "plat/msg.h"
#include "plat/window.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace plat;

namespace qxi {

// Reuses the kept DC and bitmap while the requested size is unchanged; a new size releases them
// and builds new ones. Returns 0 when either creation fails, leaving the buffer empty so the next
// call tries again.
HDC BackBuffer::ready(HDC screen, int width, int height)
{
    if (dc && (w != width || h != height))
        release();
    if (!dc) {
        dc = CreateCompatibleDC(screen);
        bitmap = dc ? CreateCompatibleBitmap(screen, width, height) : 0;
        if (!bitmap) {
            release();
            return 0;
        }
        // Keeps the DC's original bitmap so release can select it back in before deleting the DC.
        old = SelectObject(dc, bitmap);
        w = width;
        h = height;
    }
    return dc;
}

// Works on an empty buffer too: every handle is zeroed after it is freed, so a second call does
// nothing.
void BackBuffer::release()
{
    if (dc) {
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    if (bitmap)
        DeleteObject(bitmap);
    dc = 0;
    bitmap = 0;
    old = 0;
    w = h = 0;
}

namespace {
// Timer id for the two-second hold on automatic scrolling that follows any scroller action (see
// on_hscroll and add_points).
constexpr UINT_PTR PAUSE_TIMER = 1;
// Top of the scroller's position range; pixel offsets are mapped linearly onto 0..SCROLL_MAX.
constexpr int SCROLL_MAX = 32767;
constexpr int SBS_HORZ_STYLE = 0;
} // namespace

bool window_visible(const GraphRecord& g) { return IsWindowVisible(g.window) != 0; }

void invalidate(GraphRecord& g, const RECT* r, bool erase) { InvalidateRect(g.window, r, erase ? TRUE : FALSE); }

void repaint_now(GraphRecord& g, const RECT* r)
{
    InvalidateRect(g.window, r, FALSE);
    UpdateWindow(g.window);
}

// Mode 1 invalidates the whole client and mode 2 only the plot area. Modes 3 to 5 draw at once
// onto the window DC: mode 4 redraws every set, mode 3 redraws the set with the given id in full,
// and mode 5 draws only that set's last segment (points count-2 to count-1), which needs at least
// two points.
void redraw_graph(GraphRecord& g, int mode, int id)
{
    switch (mode) {
    case 1: invalidate(g, nullptr, false); break;
    case 2: invalidate(g, &g.area, false); break;
    case 3:
    case 4:
    case 5: {
        // A window not showing has nothing to draw on (its pixels would only
        // be held): showing it has it painted whole.
        if (!window_visible(g))
            return;
        HDC dc = GetDC(g.window);
        if (!dc)
            return;
        for (size_t i = 0; i < g.sets.size(); ++i) {
            SetRecord& s = *g.sets[i];
            if (mode == 4)
                draw_set_in_its_slot(g, dc, int(i), 0, -1);
            else if (s.id == id) {
                if (mode == 3)
                    draw_set_in_its_slot(g, dc, int(i), 0, -1);
                else if (s.count >= 2)
                    draw_set_in_its_slot(g, dc, int(i), s.count - 2, s.count - 1);
                // Stops at the first set with a matching id, so modes 3 and 5 draw at most one
                // set.
                break;
            }
        }
        ReleaseDC(g.window, dc);
        break;
    }
    default: break;
    }
}

// ---- scroller ------------------------------------------------------------------

void scroller_create(GraphRecord& g)
{
    InitControls();
    // Created hidden and with zero size; scroller_place gives it its size and scroller_show
    // decides whether it is visible.
    g.scroller = CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD | SBS_HORZ_STYLE, 0, 0, 0, 0, g.window, 0,
                                library_instance(), nullptr);
    if (g.scroller)
        SendMessage(g.scroller, SBM_SETRANGE, 0, SCROLL_MAX);
}

void scroller_destroy(GraphRecord& g)
{
    if (g.scroller && IsWindow(g.scroller))
        DestroyWindow(g.scroller);
    g.scroller = 0;
}

// Position 1 puts the scroller 5 pixels under the x-axis title, as wide as the plot area. Any
// other position docks it to the bottom of the client, inside the frame.
void scroller_place(GraphRecord& g)
{
    if (!g.scroller || !g.sc_visible)
        return;
    if (g.sc_position == 1)
        MoveWindow(g.scroller, g.area.left, g.x_title_rect.bottom + 5, g.area.right - g.area.left, g.sc_height, TRUE);
    else
        MoveWindow(g.scroller, g.frame_width, g.client_h - g.frame_width - g.sc_height,
                   g.client_w - 2 * g.frame_width, g.sc_height, TRUE);
}

void scroller_show(GraphRecord& g)
{
    if (!g.scroller)
        return;
    // Checking the style bit as well counts a scroller marked visible whose parent is hidden,
    // where IsWindowVisible alone reports false.
    bool was = IsWindowVisible(g.scroller) != 0 || (GetWindowLong(g.scroller, GWL_STYLE) & WS_VISIBLE);
    bool show = was;
    // Appearance 0 always shows the scroller and only disables it when no scrolling is needed.
    // Appearance 1 shows it only when scrolling is needed. Any other value keeps the current
    // state.
    if (!g.sc_visible)
        show = false;
    else if (g.sc_appearance == 0) {
        show = true;
        EnableWindow(g.scroller, g.scroll_needed ? TRUE : FALSE);
    } else if (g.sc_appearance == 1)
        show = g.scroll_needed != 0;
    if (show != was) {
        ShowWindow(g.scroller, show ? SW_SHOW : SW_HIDE);
        if (window_visible(g))
            invalidate(g, &g.x_title_rect, false);
    }
}

namespace {

// Skipped while the user drags the thumb, so the control's own tracking position is not
// overwritten.
void set_thumb(GraphRecord& g)
{
    if (!g.scroller || g.thumb_tracking)
        return;
    // Maps the pixel offset to a thumb position with the linear map that scroller_range builds.
    // For example, limits -100..300 give pos_scale 32767/400 ≈ 81.92 and pos_offset ≈ 8191.75, so
    // offset 0 lands near position 8192.
    double p = g.cur_off * g.pos_scale + g.pos_offset;
    SendMessage(g.scroller, SBM_SETPOS, WPARAM(std::clamp(round_px(p), 0, SCROLL_MAX)), TRUE);
}

// Uses the x axis's stored extents unless its scale mode is 2 or either extent still holds the
// empty marker; in those cases it asks the data for its x bounds.
bool data_range(const GraphRecord& g, double& lo, double& hi)
{
    const Axis& x = g.ax[0];
    if (x.min_max_scale != 2 && x.ext_min != EMPTY_MIN && x.ext_max != EMPTY_MAX) {
        lo = x.ext_min;
        hi = x.ext_max;
        return true;
    }
    return data_x_bounds(g, lo, hi);
}

} // namespace

// Measures how far the data's pixel span overhangs the plot area and turns that into offset
// limits: min_off goes negative by the left overhang and max_off positive by the right.
// SCROLL_VIEW places the offset at the view minimum, SCROLL_RESIZE keeps the thumb's relative
// position, and other variants only clamp the current offset.
void scroller_range(GraphRecord& g, ScrollVariant v)
{
    if (!g.sc_visible) {
        g.cur_off = g.min_off = g.max_off = 0;
        g.remainder = 0;
        g.scroll_needed = 0;
        return;
    }
    const RECT& a = g.area;
    // An empty or inverted area leaves all scroll state untouched.
    if (a.right <= a.left)
        return;
    double lo, hi;
    // With no data range the span equals the area itself, which leads to the no-scroll branch.
    int left = a.left, right = a.right - 1;
    if (data_range(g, lo, hi)) {
        left = px_x(g, lo);
        right = px_x(g, hi);
    }
    int old_min = g.min_off, old_max = g.max_off, old_off = g.cur_off;
    if (left < a.left || right > a.right - 1) {
        g.scroll_needed = 1;
        // For example, an area of 50..449 with data at pixels 10..600 gives min_off = -40 and
        // max_off = 600 - 449 = 151.
        g.min_off = std::min(0, left - a.left);
        g.max_off = std::max(0, right - (a.right - 1));
        if (g.max_off == g.min_off) {
            g.pos_scale = g.pos_offset = 0;
        } else {
            g.pos_scale = double(SCROLL_MAX) / (g.max_off - g.min_off);
            g.pos_offset = -g.pos_scale * g.min_off;
        }
        if (v == SCROLL_VIEW)
            g.cur_off = px_x(g, g.ax[0].view_min) - a.left;
        else if (v == SCROLL_RESIZE && old_max != old_min)
            g.cur_off = round_px(double(g.max_off - g.min_off) * (old_off - old_min) / (old_max - old_min)) + g.min_off;
        g.cur_off = std::clamp(g.cur_off, g.min_off, g.max_off);
        set_thumb(g);
    } else {
        g.cur_off = g.min_off = g.max_off = 0;
        g.remainder = 0;
        g.scroll_needed = 0;
    }
    scroller_show(g);
}

// Turns a scroll step into whole pixels. Unit 1 treats the step as an axis value at (w-1)/span
// pixels per unit; any other unit treats it as a percentage of the area width. Returns 0 for
// negative steps, areas under 3 pixels or a non-positive span.
int scroll_step(GraphRecord& g, double step)
{
    int w = g.area.right - g.area.left;
    double span = g.ax[0].view_max - g.ax[0].view_min;
    if (step < 0 || w < 3 || !(span > 0))
        return 0;
    // For example, w = 401 and span = 200: a step of 1 with unit 1 gives 1/(200/400) = 2 px, and a
    // step of 10 as a percentage gives 40 px.
    double px = g.sc_unit == 1 ? step / (span / (w - 1)) : step * (w - 1) / 100.0;
    px += g.remainder;
    // The fraction carries over to the next step, so small steps still add up. For example, 0.4 px
    // per step moves 0, 0 and then 1 pixel over three steps.
    double whole = std::trunc(px);
    g.remainder = px - whole;
    return round_px(whole);
}

void scroll_by(GraphRecord& g, int d)
{
    // The clamp is done in 64 bits so a large d cannot overflow first; d then becomes the movement
    // actually possible.
    long long target = std::clamp<long long>((long long)g.cur_off + d, g.min_off, g.max_off);
    d = int(target - g.cur_off);
    if (d == 0)
        return;
    g.cur_off += d;
    // Repaints the full client width over the band covering the area and the x strip, plus 25
    // pixels below them. repaint_now paints synchronously, so the view has moved before the thumb
    // is updated.
    RECT r = g.area;
    r.left = std::min(r.left, g.x_strip.left);
    r.right = std::max(r.right, g.x_strip.right);
    r.top = std::min(r.top, g.x_strip.top);
    r.bottom = std::max(r.bottom, g.x_strip.bottom) + 25;
    RECT whole{0, r.top, g.client_w, r.bottom};
    repaint_now(g, &whole);
    set_thumb(g);
}

namespace {

// The inverse of set_thumb's map, clamped to the offset limits. Returns 0 when no map exists
// because the limits were equal.
int thumb_to_offset(const GraphRecord& g, int pos)
{
    if (g.pos_scale == 0)
        return 0;
    return std::clamp(round_px((pos - g.pos_offset) / g.pos_scale), g.min_off, g.max_off);
}

void on_hscroll(GraphRecord& g, int code, int pos)
{
    // Every scroller action restarts the two-second timer. While pause_running is set, add_points
    // does not scroll to new points; WM_TIMER clears the flag.
    KillTimer(g.window, PAUSE_TIMER);
    g.pause_running = SetTimer(g.window, PAUSE_TIMER, 2000, nullptr) != 0;
    switch (code) {
    case SB_LINELEFT: scroll_by(g, -scroll_step(g, g.sc_small)); break;
    case SB_LINERIGHT: scroll_by(g, scroll_step(g, g.sc_small)); break;
    case SB_PAGELEFT: scroll_by(g, -scroll_step(g, g.sc_big)); break;
    case SB_PAGERIGHT: scroll_by(g, scroll_step(g, g.sc_big)); break;
    // The final thumb position ends tracking, so set_thumb may move the thumb again.
    case SB_THUMBPOSITION:
        g.thumb_tracking = 0;
        scroll_by(g, thumb_to_offset(g, pos) - g.cur_off);
        break;
    case SB_THUMBTRACK:
        // The view follows the drag live only when sc_drag is set; otherwise it moves only when
        // the thumb is released.
        if (g.sc_drag) {
            g.thumb_tracking = 1;
            scroll_by(g, thumb_to_offset(g, pos) - g.cur_off);
        }
        break;
    case SB_LEFT: scroll_by(g, g.min_off - g.cur_off); break;
    case SB_RIGHT: scroll_by(g, g.max_off - g.cur_off); break;
    default: break;
    }
}

} // namespace

// ---- tracer -------------------------------------------------------------------

void tracer_rebuild(GraphRecord& g)
{
    // Throws away any tracer and builds a new one from the graph's settings, or none when both the
    // line and the box are hidden. The window is invalidated only when a tracer existed before, to
    // wipe what it drew.
    bool had = g.tracer != nullptr;
    g.tracer.reset();
    if (!g.tr_line_visible && !g.tr_val_visible) {
        if (had)
            invalidate(g, nullptr, false);
        return;
    }
    auto t = std::make_unique<TracerState>();
    // Activation values other than 1 and 2 become 0, which active() reads as "while the left
    // button is held".
    auto act = [](int a) { return a == 1 || a == 2 ? a : 0; };
    t->line_enabled = g.tr_line_visible != 0;
    t->line_active = act(g.tr_line_active);
    // Types 0, 1 and 2 become the masks 1 (vertical line), 2 (horizontal line) and 3 (both); any
    // other type gives 0, which shows no line. box_texts uses the same scheme for the x text, the
    // y text and both.
    t->line_dirs = g.tr_line_type == 0 ? 1 : g.tr_line_type == 1 ? 2 : g.tr_line_type == 2 ? 3 : 0;
    t->line_colour = g.tr_line_colour;
    t->line_width = g.tr_line_width;
    t->box_enabled = g.tr_val_visible != 0;
    t->box_active = act(g.tr_val_active);
    t->box_texts = g.tr_val_type == 0 ? 1 : g.tr_val_type == 1 ? 2 : g.tr_val_type == 2 ? 3 : 0;
    t->box_colour = g.tr_val_colour;
    t->box_bk = g.tr_val_bk;
    t->box_font = g.tr_val_font;
    t->box_font_given = g.tr_val_font_given;
    t->track = g.area;
    g.tracer = std::move(t);
    if (had)
        invalidate(g, nullptr, false);
}

namespace {

bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Activation 0 needs the left button held, 1 needs the right button held, and 2 is always active.
bool active(const TracerState& t, int activation)
{
    return (activation == 0 && t.left_held) || (activation == 1 && t.right_held) || activation == 2;
}

// The window's handler for msg fills the buffer. It is zeroed first and its last byte forced to
// zero, so a handler that writes nothing or fills every byte still leaves a terminated string.
void text_of(GraphRecord& g, UINT msg, int coordinate, char* out)
{
    std::memset(out, 0, QX_VALUE_TEXT_SIZE);
    SendMessage(g.window, msg, WPARAM(coordinate), LPARAM(out));
    out[QX_VALUE_TEXT_SIZE - 1] = 0;
}

void box_update(GraphRecord& g, int x, int y)
{
    TracerState& t = *g.tracer;
    char xt[QX_VALUE_TEXT_SIZE], yt[QX_VALUE_TEXT_SIZE];
    std::string s;
    if (t.box_texts & 1) {
        text_of(g, MSG_GET_X_TEXT, x, xt);
        // An empty x text shows as "?"; an empty y text is appended as it is.
        s = xt[0] ? xt : "?";
    }
    if (t.box_texts & 2) {
        // The graph may be gone after the caller's handler ran.
        text_of(g, MSG_GET_Y_TEXT, y, yt);
        if (t.box_texts & 1)
            s += " , ";
        s += yt;
    }
    std::snprintf(t.box_text, sizeof t.box_text, "%s", s.c_str());
    FontSpec f = t.box_font;
    // The box is the measured text plus 15 pixels wide and the font's line height plus 2 pixels
    // tall.
    int w = gdi_measure().text_width(f, t.box_text) + 15;
    int h = gdi_measure().text_height(f) + 2;
    // The box sits up and to the right of the pointer, clear of the vertical line, with its bottom
    // 2 pixels above the pointer.
    int left = x + t.line_width + 2;
    int bottom = y - 2;
    t.box = RECT{left, bottom - h, left + w, bottom};
    t.box_shown = 1;
}

// Updates the button state, then works out afresh whether the line and the box show at this point.
// Mouse capture is held while anything shows so moves outside the window keep arriving; releasing
// the right button always drops capture.
void tracer_mouse(GraphRecord& g, UINT msg, int x, int y)
{
    if (!g.tracer)
        return;
    TracerState& t = *g.tracer;
    // The track rectangle follows the current area, which may have moved since the tracer was
    // built.
    t.track = g.area;
    bool in = inside(t.track, x, y);
    switch (msg) {
    case WM_LBUTTONDOWN:
        if (in)
            t.left_held = 1;
        break;
    case WM_LBUTTONUP: t.left_held = 0; break;
    case WM_RBUTTONDOWN:
        if (in)
            t.right_held = 1;
        break;
    case WM_RBUTTONUP: t.right_held = 0; break;
    default: break;
    }
    int old_shown = t.line_shown | t.box_shown;
    t.line_shown = 0;
    t.box_shown = 0;
    // A pointer outside the area hides both the line and the box.
    if (t.box_enabled && t.box_texts && active(t, t.box_active) && in)
        box_update(g, x, y);
    // Checked again because the text handlers run from box_update can reset g.tracer.
    if (!g.tracer)
        return;
    if (t.line_enabled && t.line_dirs && active(t, t.line_active) && in) {
        t.line_x = x;
        t.line_y = y;
        t.line_shown = 1;
    }
    bool shown = t.line_shown || t.box_shown;
    if (shown && GetCapture() != g.window)
        SetCapture(g.window);
    else if (!shown && GetCapture() == g.window)
        ReleaseCapture();
    if (msg == WM_RBUTTONUP && GetCapture() == g.window)
        ReleaseCapture();
    // Also repaints when something was shown before, so the old overlay is wiped.
    if (shown || old_shown)
        invalidate(g, nullptr, false);
}

// The tracer drawn over the finished picture, inside the paint pass.
void tracer_overlay(GraphRecord& g, HDC dc)
{
    if (!g.tracer)
        return;
    TracerState& t = *g.tracer;
    if (t.line_shown) {
        HBRUSH b = CreateSolidBrush(t.line_colour);
        // Lines are at least one pixel wide and run across the whole track rectangle.
        int w = std::max(1, t.line_width);
        if (t.line_dirs & 1) {
            RECT r{t.line_x, t.track.top, t.line_x + w, t.track.bottom};
            FillRect(dc, &r, b);
        }
        if (t.line_dirs & 2) {
            RECT r{t.track.left, t.line_y, t.track.right, t.line_y + w};
            FillRect(dc, &r, b);
        }
        DeleteObject(b);
    }
    if (t.box_shown) {
        HBRUSH b = CreateSolidBrush(t.box_bk);
        FillRect(dc, &t.box, b);
        DeleteObject(b);
        // Uses the stock variable font unless a font was given; only a font made here is deleted
        // afterwards.
        HFONT f = t.box_font_given ? make_font(t.box_font) : HFONT(GetStockObject(ANSI_VAR_FONT));
        HGDIOBJ old = SelectObject(dc, f);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, t.box_colour);
        RECT r = t.box;
        DrawText(dc, t.box_text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        if (t.box_font_given)
            DeleteObject(f);
    }
}

// ---- value texts ------------------------------------------------------------------

void x_text(GraphRecord& g, int px, char* out)
{
    // Adds the scroll offset so the pixel maps to the data shown there. Value type 1 formats the
    // result as a day and a month name; any other type uses the axis format.
    double x = value_of_px_x(g, double(px) + g.cur_off);
    std::string s;
    if (g.x_val_type == 1) {
        int found = -1;
        for (int i = 0; i <= 98; ++i)
            if (g.month_starts[i] <= x && x < g.month_starts[i + 1]) {
                found = i;
                break;
            }
        if (found < 0)
            s = "???";
        else {
            // The day counts from the month's start, 1-based after truncating both values, and the
            // month wraps modulo 12 from first_month. For example, a start of 31.0 and x = 45.7
            // give day 15; first_month 10 with interval 3 gives month 1.
            int day = int(std::trunc(x)) - int(std::trunc(g.month_starts[found])) + 1;
            int month = (g.first_month + found) % 12;
            s = std::to_string(nth_working_day(month + 1, day)) + " " + month_names[month];
        }
    } else {
        s = format_axis_value(x, g.ax[0].format);
    }
    std::snprintf(out, QX_VALUE_TEXT_SIZE, "%s", s.c_str());
}

void y_text(GraphRecord& g, int py, char* out)
{
    out[0] = 0;
    // With at most one slot, the whole y axis map is used. With several slots, the pixel is looked
    // up among the slot rectangles and converted with that slot's own view; a pixel outside every
    // slot leaves an empty string.
    if (g.slot_count <= 1) {
        std::snprintf(out, QX_VALUE_TEXT_SIZE, "%s",
                      format_axis_value(value_of_px_y(g, py), g.ax[1].format).c_str());
        return;
    }
    compute_slot_rects(g);
    for (int i = 0; i < g.slot_count; ++i) {
        const RECT& r = g.slots[i].rect;
        if (py < r.top || py >= r.bottom)
            continue;
        double y_min, y_max, tick;
        slot_view(g, i, y_min, y_max, tick);
        // The scale is negative because rows grow downward: the bottom row maps to y_min. For
        // example, top 100, bottom 200 and a view of 0..10 give scale -9.9 and offset 199, so row
        // 150 reads about 4.95.
        double scale = y_max > y_min ? (r.top - r.bottom + 1) / (y_max - y_min) : 0.0;
        double offset = r.bottom - 1 - y_min * scale;
        double y = scale == 0 ? offset : (py - offset) / scale;
        std::snprintf(out, QX_VALUE_TEXT_SIZE, "%s", format_axis_value(y, g.ax[1].format).c_str());
        return;
    }
}

// ---- points by message ----------------------------------------------------------------

void add_points(GraphRecord& g, LPARAM lp)
{
    if (!lp)
        return;
    // The payload holds a 32-bit connection id followed by x and y vector handles. Only y is
    // copied, appended to the set with that connection. Both vectors and the block are freed on
    // every path.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(lp);
    HGLOBAL block = GlobalHandle(p);
    int32_t connection;
    uint32_t hx, hy;
    std::memcpy(&connection, p, 4);
    std::memcpy(&hx, p + 4, 4);
    std::memcpy(&hy, p + 8, 4);
    // The payload is the library's from here on, whatever happens to it.
    auto release = [&]() {
        if (hx)
            vec_free(hx);
        if (hy)
            vec_free(hy);
        if (block) {
            // Unlocks until the lock count reaches zero, so the block can be freed.
            while (GlobalUnlock(block)) {
            }
            GlobalFree(block);
        }
    };
    SetRecord* s = nullptr;
    for (auto& set : g.sets)
        if (set->connection == connection) {
            s = set.get();
            break;
        }
    // Needs a matching set and a y vector of type 2; otherwise the payload is only freed.
    if (!s || !hy || vec_type(hy) != 2) {
        release();
        return;
    }
    int a = s->count;
    int b = vec_count(hy);
    // The combined count is passed to grow_set in 64 bits. An empty vector or a nonzero result
    // leaves the set unchanged.
    if (b <= 0 || grow_set(g, *s, int64_t(a) + b) != 0) {
        release();
        return;
    }
    {
        VecLock from(hy), to(s->y);
        // The loop stops early if either lock fails.
        for (int i = 0; i < b && from && to; ++i)
            to.set(a + i, from.get(i));
    }
    // Extents are recomputed only for axes whose scale mode is not 2.
    if (g.ax[1].min_max_scale != 2)
        compute_extents(g, 1);
    if (g.ax[0].min_max_scale != 2)
        compute_extents(g, 0);
    rescale(g);
    // Scrolls the newest point to the area's right edge when the old last point's index was
    // already past the view maximum, sc_show_added is set and the user has not touched the
    // scroller in the last two seconds. Otherwise only the new part is drawn, starting at the old
    // last point.
    if (a - 1 > g.ax[0].view_max && g.sc_show_added && !g.pause_running) {
        scroller_range(g, SCROLL_DATA);
        scroll_by(g, px_x(g, s->count - 1) - g.cur_off - (g.area.right - 1));
    } else {
        HDC dc = GetDC(g.window);
        if (dc) {
            draw_set_in_its_slot(g, dc, set_position(g, s->id), std::max(0, a - 1), -1);
            ReleaseDC(g.window, dc);
        }
    }
    // Recomputed again so the limits and thumb match the new data.
    scroller_range(g, SCROLL_DATA);
    release();
}

void paint(GraphRecord& g)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(g.window, &ps);
    if (!dc)
        return;
    RECT client{0, 0, g.client_w, g.client_h};
    // Both sizes are kept at least 1, so the buffer is never asked for an empty bitmap.
    HDC mem = g.back.ready(dc, std::max(1, g.client_w), std::max(1, g.client_h));
    if (mem) {
        // The kept DC starts each pass in its first state, as a new one would.
        const int saved = SaveDC(mem);
        paint_layers(g, mem, client, g.layer_mask, false);
        tracer_overlay(g, mem);
        RestoreDC(mem, saved);
        const RECT& r = ps.rcPaint;
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, r.left, r.top, SRCCOPY);
    }
    EndPaint(g.window, &ps);
}

} // namespace

// Handles a message for the graph; false when the caller's procedure must
// not see it (the paint message).
bool graph_message(GraphRecord& g, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_SIZE:
        // relayout updates the client size and area first. SCROLL_RESIZE then keeps the thumb's
        // relative position, and the tracer is rebuilt so its track matches the new area.
        relayout(g);
        scroller_place(g);
        scroller_range(g, SCROLL_RESIZE);
        if (g.tracer)
            tracer_rebuild(g);
        return true;
    case WM_PAINT:
        paint(g);
        return false;
    case WM_TIMER:
        if (wp == PAUSE_TIMER) {
            KillTimer(g.window, PAUSE_TIMER);
            g.pause_running = 0;
        }
        return true;
    case WM_HSCROLL:
        on_hscroll(g, LOWORD(wp), int16_t(HIWORD(wp)) < 0 ? HIWORD(wp) : HIWORD(wp));
        return true;
    case WM_MOUSEMOVE:
        SetCursor(LoadCursor(0, IDC_ARROW));
        tracer_mouse(g, msg, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        tracer_mouse(g, msg, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return true;
    case WM_LBUTTONDBLCLK: {
        int i = bookmark_hit(g, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        if (i >= 0) {
            // Two doubles, the bookmark id and its x, sent to the window itself with wParam 1. The
            // array lives on the stack, so it is valid only during the call.
            double payload[2] = {double(g.bookmarks[size_t(i)].id), double(g.bookmarks[size_t(i)].whole_x)};
            SendMessage(g.window, MSG_BOOKMARK_DBLCLK, 1, LPARAM(payload));
        }
        return true;
    }
    case MSG_ADD_POINTS:
        add_points(g, lp);
        return true;
    case MSG_GET_X_TEXT:
        // wParam carries the pixel coordinate and lParam a buffer of QX_VALUE_TEXT_SIZE bytes; a
        // null buffer is ignored.
        if (lp)
            x_text(g, int(intptr_t(wp)), reinterpret_cast<char*>(lp));
        return true;
    case MSG_GET_Y_TEXT:
        if (lp)
            y_text(g, int(intptr_t(wp)), reinterpret_cast<char*>(lp));
        return true;
    default: return true;
    }
}

int bookmark_hit(GraphRecord& g, int x, int y)
{
    const RECT& a = g.area;
    if (x < a.left - 10 || x >= a.right + 10 || y < a.bottom || y >= a.bottom + 20)
        return -1;
    int w, h;
    glyph_size(w, h);
    for (int i = int(g.bookmarks.size()) - 1; i >= 0; --i) {
        const BookmarkRecord& b = g.bookmarks[size_t(i)];
        int col = px_x(g, b.x) - g.cur_off;
        RECT r{col - w / 2, a.bottom, col - w / 2 + w, a.bottom + h};
        if (inside(r, x, y))
            return i;
    }
    return -1;
}

} // namespace qxi
