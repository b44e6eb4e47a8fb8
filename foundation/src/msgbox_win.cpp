// The box conventions' window helpers: values into controls, centring.
#include "foundation/msgbox.h"
#include "foundation/utils.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/msg.h"
#include "plat/window.h"
#include <string>

using namespace plat;

void set_int_text(HWND window, int32_t value) { SetWindowText(window, std::to_string(value).c_str()); }
void set_short_text(HWND window, int16_t value) { SetWindowText(window, std::to_string(value).c_str()); }
// Two decimals, through format_fixed.
void set_float_text(HWND window, float value) { SetWindowText(window, format_fixed(value, 2).c_str()); }


// Centres on the screen size that GetSystemMetrics reports, then shifts by dx and dy. A 400-wide
// window on a 1920 screen with dx 10 gets left 960-200+10=770. Size and z-order are kept, and
// nothing moves if the rectangle can't be read.
void center_window(HWND window, int16_t dx, int16_t dy)
{
    RECT r{};
    if (!GetWindowRect(window, &r))
        return;
    const int left = GetSystemMetrics(SM_CXSCREEN) / 2 - (r.right - r.left) / 2 + dx;
    const int top = GetSystemMetrics(SM_CYSCREEN) / 2 - (r.bottom - r.top) / 2 + dy;
    SetWindowPos(window, 0, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
