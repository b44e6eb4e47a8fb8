// A scenario's items in the teacher's words. Each loader keeps one table of
// the items it reads: the item's place in its record, its name as the dialog
// that shows it calls it, and the values it may hold. The same entry checks
// the value and words the refusal, so a bound changed in the table changes
// its message with it.
//
//   constexpr ScenarioItem units{10, "units", 1, MAX_UNITS};
//   const RecordScope dept("Production:");
//   const RecordScope machine("machine M1");
//   ... units.holds(v) ? v : refuse(item_refusal(units, v))
//   // "Production: machine M1 units is 5; it must be from 1 to 4"
//
// The scopes (RecordScope, shared with the state files' refusals) name the
// department and the record being read; the data-file reader names them too
// when a record or an item is missing (data_load_error).
#pragma once
#include "foundation/record_fields.h"
#include <cmath>
#include <cstdint>
#include <string>

struct ScenarioItem {
    int16_t n = 0;             // its place in the record, from 1
    const char* words = "";    // "units", "dispatch rule", "price"
    double lo = 0, hi = 0;
    bool whole = true;         // false: a number that may have decimals
    bool above_lo = false;     // lo itself is outside ("above 0")

    constexpr ScenarioItem at(int16_t place) const
    {
        ScenarioItem i = *this;
        i.n = place;
        return i;
    }
    // The same item within bounds only the scenario's other figures set (a machine's index
    // below the scenario's machine count).
    constexpr ScenarioItem within(double low, double high) const
    {
        ScenarioItem i = *this;
        i.lo = low;
        i.hi = high;
        return i;
    }
    bool holds(double v) const
    {
        if (std::isnan(v))
            return false;
        return (above_lo ? v > lo : v >= lo) && v <= hi;
    }
};

// A whole number from lo to hi.
constexpr ScenarioItem whole_item(int16_t n, const char* words, double lo, double hi) { return {n, words, lo, hi, true, false}; }
// A number with decimals from lo to hi.
constexpr ScenarioItem number_item(int16_t n, const char* words, double lo, double hi)
{
    return {n, words, lo, hi, false, false};
}
// A number with decimals above lo, at most hi.
constexpr ScenarioItem positive_item(int16_t n, const char* words, double lo, double hi)
{
    return {n, words, lo, hi, false, true};
}

// The scopes' words before the item's: "Production: machine M1 units".
std::string scenario_item_name(const char* words);
// What the item must be: "from 1 to 4", "a number above 0 and at most 3e+38".
std::string item_domain(const ScenarioItem& item);
// "Production: machine M1 units is 5; it must be from 1 to 4".
std::string item_refusal(const ScenarioItem& item, double value);
// The same for a text item, with what it must be in words: "Marketing: customer C1 contract 1
// start date is 310203; it must be a day of the calendar written ddmmyy".
std::string item_refusal(const char* words, const std::string& value, const std::string& must);
