// A department window's content scrolled by its bars, the wheel and the keys.
#include "app/content_scroll.h"
#include "plat/gdi.h"
#include "plat/msg.h"
#include "plat/window.h"
#include <algorithm>

using namespace plat;

// Fits both bars to how far the content reaches past the client area, which `place` returns. It
// repeats up to three times because a bar shown or hidden changes the client size, and it stops
// once the size holds. For example, a reach of 900 against a right edge of 600 gives a horizontal
// range of 0 to 300.
void ContentScroll::fit(HWND w, const std::function<POINT()>& place)
{
    if (fitting_ || w == 0 || !place)
        return;
    // A nested call made while the bars change returns at once. `Done` clears the flag on every
    // exit from the loop.
    fitting_ = true;
    struct Done {
        bool& fitting;
        ~Done() { fitting = false; }
    } done{fitting_};
    for (int pass = 0; pass < 3; ++pass) {
        RECT before{};
        GetClientRect(w, &before);
        const POINT reach = place();
        const int over_x = std::clamp(static_cast<int>(reach.x - before.right), 0, MOST);
        const int over_y = std::clamp(static_cast<int>(reach.y - before.bottom), 0, MOST);
        SetScrollRange(w, SB_HORZ, 0, over_x, TRUE);
        SetScrollRange(w, SB_VERT, 0, over_y, TRUE);
        // A range that shrank pulls the kept position back inside it.
        x_ = std::clamp(x_, 0, over_x);
        y_ = std::clamp(y_, 0, over_y);
        SetScrollPos(w, SB_HORZ, x_, TRUE);
        SetScrollPos(w, SB_VERT, y_, TRUE);
        RECT after{};
        GetClientRect(w, &after);
        if (after.right == before.right && after.bottom == before.bottom)
            break;
    }
}

// Clamps the target into the bars' present ranges. It returns false when the clamped position
// equals the current one, so nothing moved.
bool ContentScroll::move_to(HWND w, int x, int y)
{
    if (w == 0)
        return false;
    int least = 0, most_x = 0, most_y = 0;
    GetScrollRange(w, SB_HORZ, &least, &most_x);
    GetScrollRange(w, SB_VERT, &least, &most_y);
    x = std::clamp(x, 0, std::max(0, most_x));
    y = std::clamp(y, 0, std::max(0, most_y));
    if (x == x_ && y == y_)
        return false;
    x_ = x;
    y_ = y;
    SetScrollPos(w, SB_HORZ, x, TRUE);
    SetScrollPos(w, SB_VERT, y, TRUE);
    return true;
}

bool ContentScroll::bar(HWND w, int bar, int code, int thumb)
{
    if (w == 0 || (bar != SB_HORZ && bar != SB_VERT))
        return false;
    RECT client{};
    GetClientRect(w, &client);
    const bool across = bar == SB_HORZ;
    const int at = across ? x_ : y_;
    // A page is the room the content has, less a line that stays in view.
    const int room = static_cast<int>(across ? client.right : client.bottom - TITLE_BAND);
    const int page = std::max(LINE, room - LINE);
    int to = at;
    switch (code) {
    case SB_LINEUP: to = at - LINE; break;
    case SB_LINEDOWN: to = at + LINE; break;
    case SB_PAGEUP: to = at - page; break;
    case SB_PAGEDOWN: to = at + page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: to = thumb; break;
    case SB_TOP: to = 0; break;
    // `move_to` clamps `MOST` down to the bar's real end.
    case SB_BOTTOM: to = MOST; break;
    default: return false;
    }
    return across ? move_to(w, to, y_) : move_to(w, x_, to);
}

bool ContentScroll::key(HWND w, UINT key, bool& moved)
{
    moved = false;
    switch (key) {
    // `SB_LINELEFT` and `SB_LINERIGHT` share their values with `SB_LINEUP` and `SB_LINEDOWN`, so
    // `bar` handles them in those cases. It returns true for every scroll key handled, while
    // `moved` tells whether anything moved.
    case VK_LEFT: moved = bar(w, SB_HORZ, SB_LINELEFT, 0); return true;
    case VK_RIGHT: moved = bar(w, SB_HORZ, SB_LINERIGHT, 0); return true;
    case VK_UP: moved = bar(w, SB_VERT, SB_LINEUP, 0); return true;
    case VK_DOWN: moved = bar(w, SB_VERT, SB_LINEDOWN, 0); return true;
    case VK_PRIOR: moved = bar(w, SB_VERT, SB_PAGEUP, 0); return true;
    case VK_NEXT: moved = bar(w, SB_VERT, SB_PAGEDOWN, 0); return true;
    default: return false;
    }
}

bool ContentScroll::wheel(HWND w, int delta)
{
    // Three lines a notch; a fine wheel's parts of a notch wait for the rest.
    wheel_rest_ += delta;
    // Integer division truncates toward zero, so 40 three times reaches one notch of 120 and
    // scrolls up three lines. -40 gives none and stays in the rest.
    const int notches = wheel_rest_ / WHEEL_DELTA;
    if (notches == 0)
        return false;
    wheel_rest_ -= notches * WHEEL_DELTA;
    return move_to(w, x_, y_ - notches * 3 * LINE);
}

void ContentScroll::clip_below_band(HDC dc, HWND w)
{
    RECT client{};
    GetClientRect(w, &client);
    // Content painted while scrolled stays off the title band.
    IntersectClipRect(dc, 0, TITLE_BAND, client.right, client.bottom);
}

int ContentScroll::clearance(const std::vector<RECT>& areas, const RECT& heading)
{
    constexpr int GAP = 2;
    int down = 0;
    for (const RECT& a : areas) {
        // An area counts as under the heading when their spans meet within `GAP`. With a heading
        // bottom of 30 and an area top of 20, it needs 12 down, and the result is the largest
        // need, or 0.
        const bool under_heading = a.left < heading.right + GAP && heading.left - GAP < a.right;
        const int clear = under_heading ? static_cast<int>(heading.bottom) + GAP : TITLE_BAND + GAP;
        down = std::max(down, clear - static_cast<int>(a.top));
    }
    return down;
}
