// Test support: a dialog's controls driven and read as the user would see
// them and where they stand, a window's surface read whole, the lines of text it
// shows, and the folder a test's pictures go to.
#pragma once
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/trace.h"
#include "plat/window.h"
#include <filesystem>
#include <string>
#include <vector>

namespace plat::testkit {

// A button's click as its dialog receives it.
inline void click(HWND dlg, int id)
{
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// The rows of a list box, or of a combo box with CB_GETCOUNT and CB_GETLBTEXT.
inline std::vector<std::string> list_rows(HWND dlg, int id, UINT count_msg = LB_GETCOUNT, UINT text_msg = LB_GETTEXT)
{
    std::vector<std::string> rows;
    const HWND list = GetDlgItem(dlg, id);
    const int n = static_cast<int>(SendMessage(list, count_msg, 0, 0));
    for (int i = 0; i < n; ++i) {
        char row[256] = {};
        SendMessage(list, text_msg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
        rows.emplace_back(row);
    }
    return rows;
}

// Where a control stands in its dialog's client area.
inline RECT child_rect(HWND dlg, int id)
{
    RECT r{};
    GetWindowRect(GetDlgItem(dlg, id), &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(dlg, &tl);
    ScreenToClient(dlg, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

// Every pixel of a window's surface as it stands, row by row: two reads
// compare equal only when nothing on the surface changed between them.
inline std::vector<COLORREF> surface_of(HWND w)
{
    RECT rc{};
    GetClientRect(w, &rc);
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(w);
    for (int y = 0; y < rc.bottom; ++y)
        for (int x = 0; x < rc.right; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(w, dc);
    return pixels;
}

// A picture's path in `folder`, which is made when missing.
inline std::string png_in(const std::filesystem::path& folder, const std::string& name)
{
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// The lines of text a window shows on the screen: runs of pixel rows over
// its width holding dark ink. *lastInkRow (if given) gets the lowest row with
// ink, -1 for none.
inline int shown_text_lines(HWND w, int width, int height, int* lastInkRow = nullptr)
{
    int lines = 0;
    bool inLine = false;
    if (lastInkRow != nullptr)
        *lastInkRow = -1;
    for (int y = 0; y < height; ++y) {
        bool ink = false;
        for (int x = 0; x < width && !ink; ++x) {
            const COLORREF c = GetShownPixel(w, x, y);
            ink = c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 0x60;
        }
        if (ink) {
            if (lastInkRow != nullptr)
                *lastInkRow = y;
            if (!inLine)
                ++lines;
        }
        inLine = ink;
    }
    return lines;
}

} // namespace plat::testkit
