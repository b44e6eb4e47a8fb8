// Figures the student types into a grid cell or an edit box: read whole,
// and refused by the name of the field and its range when they are not a
// figure or lie outside it, so nothing typed turns silently into another
// number.
#pragma once
#include "plat/types.h"
#include <cstdint>
#include <string>

// A whole number as typed: blanks around it, an optional sign, then digits
// and nothing else. A figure past the 32-bit range is held at that range's
// edge (still a figure, outside any range a field has).
bool read_figure(const char* text, int64_t* value);

// The refusal's text: "<field> must be a whole number from <low> to <high>."
std::string figure_range_text(const std::string& field, int64_t low, int64_t high);

// What a field takes and how it refuses: the range, and, where the system
// has a message of its own for a figure below or above it, that message.
struct FigureRange {
    int64_t low = 0;
    int64_t high = 32767;
    const char* below_text = nullptr;   // shown for a figure below low
    const char* above_text = nullptr;   // shown for a figure above high
};

// The box that refuses `text` for the field, or "" when the text is a figure
// within the range (its value then in *value).
std::string figure_refusal(const char* text, const std::string& field, const FigureRange& range, int64_t* value);

// The edit box `id` of the dialog read as a figure of the range; an empty box
// reads 0 when `empty_is_zero`. Refused: the box (captioned with the
// dialog's caption) names the field, and the edit box gets the focus back
// with its text selected for typing over.
bool read_figure_item(plat::HWND dialog, int id, const std::string& field, const FigureRange& range, bool empty_is_zero,
                      int64_t* value);
