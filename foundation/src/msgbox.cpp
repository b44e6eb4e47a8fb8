// The fatal boxes, the overflow guards and the other box conventions.
#include "foundation/msgbox.h"
#include "foundation/lang.h"
#include "host_p.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// GetView returns null until set_view_accessor installs a function; after that each call asks that
// function afresh.
CVornView* (*g_view_accessor)() = nullptr;
// Left unset, work_days_per_month and work_hours_per_day switch on -1 and answer 0.
int (*g_shift_mode)() = nullptr;
// The factors stay at 1.0, so scale_x and scale_y return their input, until set_screen_scale
// changes them.
float g_scale_x = 1.0f;
float g_scale_y = 1.0f;

} // namespace

CVornView* GetView() { return g_view_accessor != nullptr ? g_view_accessor() : nullptr; }
void set_view_accessor(CVornView* (*accessor)()) { g_view_accessor = accessor; }

// A null text becomes an empty one; the program ends with code 1, and exit handlers still run.
void fatal_error(const char* text)
{
    fhost::fatal_exit(text != nullptr ? text : "", "Application Error", 1, false);
}

// Same box and code as fatal_error, but the end skips exit handlers.
void fatal_error_now(const char* text)
{
    fhost::fatal_exit(text != nullptr ? text : "", "Application Error", 1, true);
}

// Returns while index is below limit, so any negative index passes. At or past the limit the name,
// cut to 120 characters so the text fits its 200 bytes, goes into a stop box and the program ends.
void check_index(int16_t index, int16_t limit, const char* name)
{
    if (index < limit)
        return;
    char text[200];
    std::snprintf(text, sizeof text, "Index Overflow %.120s - Press ENTER To Terminate", name != nullptr ? name : "");
    fatal_error(text);
}

// Two beeps first, then the end without exit handlers.
void check_index_beep(int16_t index, int16_t limit, const char* name)
{
    if (index < limit)
        return;
    fhost::beep();
    fhost::beep();
    char text[200];
    std::snprintf(text, sizeof text, "Index Overflow %.120s - Terminate (CR)", name != nullptr ? name : "");
    fatal_error_now(text);
}

int not_implemented(const char* caption)
{
    return fhost::message_box(0, "Not implemented yet", caption, fhost::BOX_OK);
}

int lang_message_box(plat::HWND owner, const char* text, const char* caption, plat::UINT type)
{
    // The translation of the text may live in the table's storage; copy it
    // before the caption is translated (write-langs mode can add entries).
    const std::string translated = lang_translate(text);
    const std::string translated_caption = lang_translate(caption);
    return fhost::message_box(owner, translated.c_str(), translated_caption.c_str(), type);
}

// The list stores a malloc'd copy, which matches RList::FreeAt releasing elements with free. A
// null text adds an empty string, and a failed allocation ends the program.
void make_line(RList& list, const char* text)
{
    const size_t n = text != nullptr ? std::strlen(text) : 0;
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy == nullptr)
        fhost::fatal_exit("Not enough memory for make_line", "Error", 1, false);
    if (n > 0)
        std::memcpy(copy, text, n);
    copy[n] = '\0';
    list.Add(copy);
}

// Both arguments are ignored.
void beep(int, int) { fhost::beep(); }

void set_shift_mode_source(int (*shift_mode)()) { g_shift_mode = shift_mode; }

// Modes 0 and 2 give 22, mode 1 gives 30, and any other mode, or no source, gives 0.
int32_t work_days_per_month()
{
    switch (g_shift_mode != nullptr ? g_shift_mode() : -1) {
    case 0:
    case 2:
        return 22;
    case 1:
        return 30;
    default:
        return 0;
    }
}

// Mode 0 gives 8, mode 2 gives 16, mode 1 gives 24, and anything else gives 0.
int32_t work_hours_per_day()
{
    switch (g_shift_mode != nullptr ? g_shift_mode() : -1) {
    case 0:
        return 8;
    case 1:
        return 24;
    case 2:
        return 16;
    default:
        return 0;
    }
}

void set_screen_scale(float sx, float sy)
{
    g_scale_x = sx;
    g_scale_y = sy;
}

// The product is truncated: x=101 at scale 1.5 gives 151.5, which becomes 151.
int32_t scale_x(int16_t x) { return static_cast<int32_t>(static_cast<float>(x) * g_scale_x); }
int32_t scale_y(int16_t y) { return static_cast<int32_t>(static_cast<float>(y) * g_scale_y); }
