// Figures typed by the student: strict reading and refusal by name.
#include "uikit/figure.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/controls.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include <cstdio>

using namespace plat;

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

} // namespace

bool read_figure(const char* text, int64_t* value)
{
    *value = 0;
    if (text == nullptr)
        return false;
    const char* p = text;
    while (blank(*p))
        ++p;
    bool negative = false;
    // Text may have blanks (spaces or tabs) around it, one sign and at least one digit, and
    // nothing else. "12a", an empty string and a lone "+" are refused.
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return false;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // The magnitude stops at INT32_MAX+1, so long input cannot overflow: "99999999999" reads
        // as 2147483648, and with a minus sign that is exactly INT32_MIN.
        if (v > static_cast<int64_t>(INT32_MAX) + 1)
            v = static_cast<int64_t>(INT32_MAX) + 1;
    }
    while (blank(*p))
        ++p;
    if (*p != '\0')
        return false;
    *value = negative ? -v : v;
    return true;
}

std::string figure_range_text(const std::string& field, int64_t low, int64_t high)
{
    char text[256];
    std::snprintf(text, sizeof text, lang_translate("%s must be a whole number from %lld to %lld."), field.c_str(),
                  static_cast<long long>(low), static_cast<long long>(high));
    return text;
}

std::string figure_refusal(const char* text, const std::string& field, const FigureRange& range, int64_t* value)
{
    int64_t v = 0;
    const bool figure = read_figure(text, &v);
    *value = v;
    // An empty result means accepted. A figure out of range gets the range's own below or above
    // text when one is given; otherwise it, or text that is not a figure, gets the general range
    // message. value holds the parsed figure even when refused.
    if (figure && v >= range.low && v <= range.high)
        return "";
    if (figure && v < range.low && range.below_text != nullptr)
        return lang_translate(range.below_text);
    if (figure && v > range.high && range.above_text != nullptr)
        return lang_translate(range.above_text);
    return figure_range_text(field, range.low, range.high);
}

bool read_figure_item(HWND dialog, int id, const std::string& field, const FigureRange& range, bool empty_is_zero,
                      int64_t* value)
{
    char text[64] = {};
    const HWND edit = GetDlgItem(dialog, id);
    GetWindowText(edit, text, sizeof text);
    const char* p = text;
    while (blank(*p))
        ++p;
    // After the leading blanks are skipped, an empty field counts as zero only when the flag is
    // set and zero lies in the range.
    if (empty_is_zero && *p == '\0' && range.low <= 0 && range.high >= 0) {
        *value = 0;
        return true;
    }
    const std::string refusal = figure_refusal(text, field, range, value);
    if (refusal.empty())
        return true;
    // The message box takes the dialog's own caption; focus then goes back to the field with all
    // its text selected, ready for retyping.
    char caption[128] = {};
    GetWindowText(dialog, caption, sizeof caption);
    lang_message_box(dialog, refusal.c_str(), caption, MB_OK);
    if (IsWindow(edit)) {
        SetFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, -1);
    }
    return false;
}
