// The Purchasing department's window: the heading "Materials" and one box per
// material in its family's colour with its stock, units on order and status.
// The panel of the windowed program serves it; headless none of this runs.
#include "app/app_types.h"
#include "app/view.h"
#include "foundation/draw.h"
#include "foundation/lang.h"
#include "plat/gdi.h"
#include "plat/loop.h"
#include "plat/msg.h"
#include "plat/window.h"
#include "purchasing/purchasing_dept.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace plat;

namespace {

constexpr int BOX_W = 95;
constexpr int BOX_H = 60;
// The heading's place and size, and the room kept past the last box.
constexpr int HEADING_X = 5, HEADING_Y = 34, HEADING_POINTS = 14;
constexpr int CONTENT_MARGIN = 6;
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);

void filled_frame(HDC dc, const RECT& r, COLORREF colour)
{
    dc_fill(dc, r, colour);
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// A figure drawn white over the named background, covering its whole row
// of the quarter first (a shorter figure leaves no digit of a longer one
// behind); the quarter's label, which a small box's row reaches, is drawn
// again over it.
void figure(HDC dc, const RECT& row, const PurchasingDepartment::Figure& shown, COLORREF background,
            const std::string& label, POINT label_at)
{
    dc_fill(dc, row, background);
    SetBkMode(dc, TRANSPARENT);
    // In the colour that reads on the family's colour, whichever it is.
    const COLORREF ink = text_color_on(background);
    dc_text(dc, label_at.x, label_at.y, label.c_str(), ink);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, background);
    dc_text(dc, shown.rect.left, shown.rect.top, shown.text.c_str(), ink);
    SetBkMode(dc, TRANSPARENT);
}

// Family colours are the drawing layer's palette indices.
COLORREF family_colour(const MaterialFamily& family) { return index_to_color(family.colour); }

} // namespace

RECT PurchasingDepartment::box_rect(int f, int m) const
{
    const float sx = view_ != nullptr ? view_->scale_x : 1.0f;
    const float sy = view_ != nullptr ? view_->scale_y : 1.0f;
    const RawMaterial& r = engine_->material(f, m);
    // A material keeps the scenario's point on the 640 x 480 design grid (so
    // does the state file, whatever the screen); the box goes to the screen's scale here.
    const int x = static_cast<int>(static_cast<float>(r.x) * sx) - content_.x();
    const int y = static_cast<int>(static_cast<float>(r.y) * sy) + down_ - content_.y();
    return RECT{x, y, x + static_cast<int>(BOX_W * sx), y + static_cast<int>(BOX_H * sy)};
}

POINT PurchasingDepartment::lay_out()
{
    const HWND w = window_handle();
    SIZE heading{};
    if (HDC dc = w != 0 ? GetDC(w) : 0; dc != 0) {
        {
            ScopedFont font(dc, lang_font("Ms Sans Serif"), HEADING_POINTS, true);
            const std::string text = lang_translate("Materials");
            GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &heading);
        }
        ReleaseDC(w, dc);
    }
    // Each box with its two shadows, up and to the right of it, where it
    // stands unmoved and unscrolled.
    const CPurchasingWnd& e = *engine_;
    std::vector<RECT> areas;
    for (int f = 0; f < e.family_count(); ++f)
        for (int m = 0; m < e.material_count(f); ++m) {
            const RECT r = box_rect(f, m);
            const LONG dx = content_.x(), dy = content_.y() - down_;
            areas.push_back(RECT{r.left + dx, r.top + dy - 5, r.right + dx + 5, r.bottom + dy + 1});
        }
    down_ = std::max(0, ContentScroll::clearance(
                            areas, RECT{HEADING_X, HEADING_Y, HEADING_X + heading.cx, HEADING_Y + heading.cy}));
    POINT reach{0, 0};
    for (const RECT& a : areas) {
        reach.x = std::max<LONG>(reach.x, a.right + CONTENT_MARGIN);
        reach.y = std::max<LONG>(reach.y, a.bottom + down_ + CONTENT_MARGIN);
    }
    return reach;
}

void PurchasingDepartment::fit_boxes()
{
    content_.fit(window_handle(), [this] { return lay_out(); });
}

void PurchasingDepartment::size(int, int) { fit_boxes(); }

bool PurchasingDepartment::material_at(int x, int y, int& family, int& material) const
{
    if (y < ContentScroll::TITLE_BAND)
        return false;
    const CPurchasingWnd& e = *engine_;
    for (int f = 0; f < e.family_count(); ++f)
        for (int m = 0; m < e.material_count(f); ++m) {
            const RECT r = box_rect(f, m);
            if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
                family = f;
                material = m;
                return true;
            }
        }
    return false;
}

HCURSOR PurchasingDepartment::cursor_at(int x, int y)
{
    int f = 0, m = 0;
    return view_ != nullptr && material_at(x, y, f, m) ? view_->hand_cursor : 0;
}

void PurchasingDepartment::left_down(int x, int y, UINT)
{
    // A click only opens; it orders nothing, whatever the policy.
    int f = 0, m = 0;
    if (material_at(x, y, f, m)) {
        show_material_information(f, m);
        return;
    }
    const HWND w = window_handle();
    if (view_ == nullptr || view_->management_feature == 0 || w == 0)
        return;
    RECT client{};
    GetClientRect(w, &client);
    if (y < client.top + 30 || y >= client.bottom || x < client.left || x >= client.right)
        return;
    HWND top = w;
    while (top != 0 && GetParent(top) != 0)
        top = GetParent(top);
    if (top != 0)
        PostMessage(top, WM_COMMAND, MAKEWPARAM(ID_MANAGEMENT, 0), 0);
}

void PurchasingDepartment::paint(HDC dc, float, float)
{
    fit_boxes();
    // The heading and the boxes below the title band, moved back by what is scrolled.
    ContentScroll::clip_below_band(dc, window_handle());
    SetBkMode(dc, TRANSPARENT);
    {
        ScopedFont heading(dc, lang_font("Ms Sans Serif"), HEADING_POINTS, true);
        dc_text(dc, HEADING_X - content_.x(), HEADING_Y - content_.y(), lang_translate("Materials"),
                RGB(128, 128, 128));
    }
    if (view_ != nullptr && view_->paint_hold != 0)
        return;
    const CPurchasingWnd& e = *engine_;
    for (int f = 0; f < e.family_count(); ++f)
        for (int m = 0; m < e.material_count(f); ++m) {
            const RECT r = box_rect(f, m);
            const COLORREF colour = family_colour(e.families[static_cast<size_t>(f)]);
            for (int offset : {4, 2})
                filled_frame(dc, RECT{r.left + offset, r.top - offset, r.right + offset, r.bottom - offset}, BLACK);
            filled_frame(dc, r, colour);
            const int mid_x = (r.left + r.right) / 2, mid_y = (r.top + r.bottom) / 2;
            dc_line(dc, r.left, mid_y, r.right, mid_y, WHITE);
            dc_line(dc, mid_x, r.top, mid_x, mid_y, WHITE);
            draw_material_code(dc, f, m, colour);
            {
                ScopedFont small(dc, lang_font("Ms Sans Serif"), 8, false);
                dc_text(dc, mid_x + 3, r.top + 3, lang_translate("On Order"), text_color_on(colour));
                dc_text(dc, r.left + 5, mid_y + 3, lang_translate("Stock"), text_color_on(colour));
            }
            for (int kind : {REDRAW_STOCK, REDRAW_ON_ORDER, REDRAW_MRP_RED_LINE})
                draw_material_figure(dc, kind, f, m);
        }
}

void PurchasingDepartment::draw_material_code(HDC dc, int f, int m, COLORREF cell) const
{
    const RECT r = box_rect(f, m);
    char code[8];
    std::snprintf(code, sizeof code, " %c%c", engine_->family_letter(f), engine_->material_letter(f, m));
    ScopedFont bold(dc, lang_font("Ms Sans Serif"), 14, true);
    SetBkMode(dc, TRANSPARENT);
    // The code stands on the status quarter: a light status colour would
    // swallow white letters.
    dc_text(dc, r.left + 5, r.top + 3, code, text_color_on(cell));
}

void PurchasingDepartment::draw_material_figure(HDC dc, int kind, int f, int m) const
{
    const CPurchasingWnd& e = *engine_;
    const RawMaterial& r = e.material(f, m);
    const RECT box = box_rect(f, m);
    const COLORREF colour = family_colour(e.families[static_cast<size_t>(f)]);
    const int mid_x = (box.left + box.right) / 2, mid_y = (box.top + box.bottom) / 2;
    // The upper left quarter inside the frame and the white lines.
    const RECT quarter{box.left + 1, box.top + 1, mid_x, mid_y};
    static const COLORREF by_status[3] = {RGB(0, 255, 0), RGB(255, 255, 0), RGB(255, 0, 0)};
    ScopedFont small(dc, lang_font("Ms Sans Serif"), 8, false);
    switch (kind) {
    case REDRAW_STOCK: {
        const int16_t status = r.red_line_status >= 0 && r.red_line_status < 3 ? r.red_line_status : 2;
        const COLORREF shown = e.levels_shown == 0 ? colour : by_status[status];
        if (e.policy == POLICY_ORDER_LEVEL) {
            dc_fill(dc, quarter, shown);
            draw_material_code(dc, f, m, shown);
        }
        figure(dc, RECT{box.left + 1, box.bottom - 17, box.right - 1, box.bottom - 1}, place_figure(dc, kind, f, m),
               colour, lang_translate("Stock"), POINT{box.left + 5, mid_y + 3});
        return;
    }
    case REDRAW_ON_ORDER:
        figure(dc, RECT{mid_x + 1, mid_y - 16, box.right - 1, mid_y}, place_figure(dc, kind, f, m), colour,
               lang_translate("On Order"), POINT{mid_x + 3, box.top + 3});
        return;
    case REDRAW_MRP_RED_LINE: {
        if (e.policy != POLICY_MRP)
            return;
        const COLORREF shown =
            e.mrp_red_line[static_cast<size_t>(f)][static_cast<size_t>(m)] != 0 ? by_status[2] : by_status[0];
        dc_fill(dc, quarter, shown);
        draw_material_code(dc, f, m, shown);
        return;
    }
    default: return;
    }
}

// A figure stands 35 pixels left of the box's right edge as long as it fits
// there with its unit; a longer one moves left to end inside the box, never
// further left than its quarter (on order) or the box (stock).
PurchasingDepartment::Figure PurchasingDepartment::place_figure(HDC dc, int kind, int f, int m) const
{
    const CPurchasingWnd& e = *engine_;
    const RECT box = box_rect(f, m);
    const int mid_x = (box.left + box.right) / 2, mid_y = (box.top + box.bottom) / 2;
    const bool stock = kind == REDRAW_STOCK;
    const long value = stock ? static_cast<long>(e.material(f, m).stock)
                             : static_cast<long>(e.on_order[static_cast<size_t>(f)][static_cast<size_t>(m)]);
    char b[48];
    std::snprintf(b, sizeof b, "%ld %s", value, lang_translate("units"));
    SIZE extent{};
    GetTextExtentPoint32(dc, b, static_cast<int>(std::strlen(b)), &extent);
    const int leftmost = stock ? box.left + 3 : mid_x + 3;
    const int x = std::max(leftmost, std::min(static_cast<int>(box.right) - 35, static_cast<int>(box.right) - 3 - extent.cx));
    const int y = stock ? box.bottom - 17 : mid_y - 16;
    return Figure{b, RECT{x, y, x + extent.cx, y + extent.cy}};
}

PurchasingDepartment::Figure PurchasingDepartment::material_figure(int kind, int f, int m) const
{
    if (f < 0 || f >= engine_->family_count() || m < 0 || m >= engine_->material_count(f) ||
        (kind != REDRAW_STOCK && kind != REDRAW_ON_ORDER))
        return {};
    const HWND w = window_handle();
    HDC dc = GetDC(w);
    if (dc == 0)
        return {};
    Figure shown;
    {
        ScopedFont small(dc, lang_font("Ms Sans Serif"), 8, false);
        shown = place_figure(dc, kind, f, m);
    }
    ReleaseDC(w, dc);
    return shown;
}

void PurchasingDepartment::redraw_material(int kind, int f, int m)
{
    if (window_handle() == 0 || f < 0 || f >= engine_->family_count() || m < 0 || m >= engine_->material_count(f))
        return;
    if (kind != REDRAW_STOCK && kind != REDRAW_ON_ORDER && kind != REDRAW_MRP_RED_LINE)
        return;
    if (view_ != nullptr && view_->paint_hold != 0)
        return;
    // While the session runs tick after tick the screen shows the window no
    // sooner than the display's next frame: the box is painted then, with
    // the figures of that moment, instead of at every change of a figure.
    if (plat::IdleCallsRunOn()) {
        const RECT box = box_rect(f, m);
        invalidate(&box, false);
        return;
    }
    const HWND w = window_handle();
    HDC dc = GetDC(w);
    if (dc == 0)
        return;
    ContentScroll::clip_below_band(dc, w);
    draw_material_figure(dc, kind, f, m);
    ReleaseDC(w, dc);
}
