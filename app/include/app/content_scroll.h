// What a department's window shows below its title band, when it is larger
// than the window: the window's own scroll bars, the mouse wheel, the arrow
// keys and Page Up / Page Down bring every part of it into view. The
// department lays its content out in unscrolled client coordinates and draws
// and hit-tests it moved back by the scrolled amount; the run never reads any
// of it.
#pragma once
#include "plat/types.h"
#include <functional>
#include <vector>

class ContentScroll {
public:
    // The band across the window's top (title, buttons, check boxes) that
    // the content never draws over.
    static constexpr int TITLE_BAND = 30;
    // One step of an arrow key or a bar's arrow; a notch of the wheel moves
    // three of them.
    static constexpr int LINE = 20;
    // The most a bar reaches: the scroll messages carry 16-bit positions.
    static constexpr int MOST = 32767;

    // Lays the content out for the room the window has and sets its bars so
    // that every part of it can be brought into view. `place` lays it out
    // for the client area as it is now and answers how far right and down
    // it reaches (unscrolled client coordinates). A bar that comes or goes
    // changes that room: laid out again, a bounded number of times. Nothing
    // without a window, and nothing while a fit is under way (a bar shown
    // sizes the window, whose size handling fits again).
    void fit(plat::HWND w, const std::function<plat::POINT()>& place);
    // The amount scrolled across and down.
    int x() const { return x_; }
    int y() const { return y_; }
    // A bar's SB_ code (the thumb's place for SB_THUMBTRACK and
    // SB_THUMBPOSITION): true when the content moved.
    bool bar(plat::HWND w, int bar, int code, int thumb);
    // Arrows and Page Up / Page Down: true when the key is one of them
    // (taken whether or not there was room to move); `moved` says whether
    // the content moved.
    bool key(plat::HWND w, plat::UINT key, bool& moved);
    // The wheel turned by `delta` (120 a notch, positive away from the
    // user: up the content); parts of a notch add up. True when moved.
    bool wheel(plat::HWND w, int delta);
    // Back to the content's left top (the bars follow at the next fit).
    void reset() { x_ = y_ = wheel_rest_ = 0; }
    // A DC that draws the content: clipped to the client area below the band.
    static void clip_below_band(plat::HDC dc, plat::HWND w);
    // How far the whole content moves down so that none of its areas
    // (unscrolled client coordinates) meets the band, nor the heading
    // written below it where an area lies across the heading's columns.
    static int clearance(const std::vector<plat::RECT>& areas, const plat::RECT& heading);

private:
    bool move_to(plat::HWND w, int x, int y);
    int x_ = 0, y_ = 0;
    int wheel_rest_ = 0;
    bool fitting_ = false;
};
