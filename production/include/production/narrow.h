// The planners' sums and differences held in the plant's 16-bit order and
// forecast fields: a value past a field's range stands at its end.
#pragma once
#include <algorithm>
#include <cstdint>

inline int16_t clamp16(int32_t v)
{
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}
