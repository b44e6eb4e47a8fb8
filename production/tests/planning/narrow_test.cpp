// The planners' sums held in the plant's 16-bit fields: a sum past the field
// stands at its end, never wraps round to the other sign.
#include "production/narrow.h"
#include <climits>
#include <gtest/gtest.h>

TEST(Clamp16, SumsPastTheFieldStandAtItsEnds)
{
    struct Case {
        int32_t sum;
        int16_t held;
    };
    const Case cases[] = {
        {0, 0},
        {-1, -1},
        {32767, 32767},
        {32768, 32767},          // one past: would wrap to -32768
        {65535, 32767},          // would wrap to -1
        {65536 + 5, 32767},      // would wrap to 5
        {INT32_MAX, 32767},
        {-32768, -32768},
        {-32769, -32768},        // one past below: would wrap to 32767
        {INT32_MIN, -32768},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clamp16(c.sum), c.held) << c.sum;
}
