// The words of a scenario item's refusal.
#include "foundation/scenario_items.h"
#include <cstdio>

namespace {

// Whole values print with no decimals, rounded by %.0f, so 12.6 gives "13". Others, and magnitudes
// of 1e18 or more, use up to nine significant digits.
std::string figure(double v, bool whole)
{
    char text[64];
    if (whole && std::fabs(v) < 1e18)
        std::snprintf(text, sizeof text, "%.0f", v);
    else
        std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

} // namespace

// Trailing spaces are trimmed from what scoped_name returns.
std::string scenario_item_name(const char* words)
{
    std::string name = scoped_name(words != nullptr ? words : "");
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// above_lo is checked first, even for whole items. A whole item with lo equal to hi names the
// single value, for example "5"; a whole item from 1 to 10 gives "from 1 to 10".
std::string item_domain(const ScenarioItem& item)
{
    if (item.above_lo)
        return "a number above " + figure(item.lo, false) + " and at most " + figure(item.hi, false);
    if (!item.whole)
        return "a number from " + figure(item.lo, false) + " to " + figure(item.hi, false);
    if (item.lo == item.hi)
        return figure(item.lo, true);
    return "from " + figure(item.lo, true) + " to " + figure(item.hi, true);
}

std::string item_refusal(const ScenarioItem& item, double value)
{
    return scenario_item_name(item.words) + " is " + figure(value, item.whole) + "; it must be " + item_domain(item);
}

// An empty value is shown as the word "empty".
std::string item_refusal(const char* words, const std::string& value, const std::string& must)
{
    return scenario_item_name(words) + " is " + (value.empty() ? std::string("empty") : value) + "; it must be " + must;
}
