// Limits, kinds and small helpers shared by every shop-floor record.
#pragma once
#include "foundation/simdate.h"
#include "ports/production_order.h"
#include <cstdint>

inline constexpr int MAX_UNITS = 4;            // unit numbers 0..3 per machine
inline constexpr int MAX_MACHINES = 255;
inline constexpr int MAX_JOBS = 255;            // job numbers are 8-bit; WO item 255 = none
inline constexpr int MAX_PRODUCTS_PLANT = 255;
inline constexpr int MAX_RAW_MS = 255;
// A bought product's transport from the stores when no raw material carries its code: the
// transport never finds anything to fetch.
inline constexpr uint8_t NO_RAW_SOURCE = 255;
inline constexpr uint16_t NONE16 = 65535;
inline constexpr int32_t NO_LIMIT = 0x7FFFFFFF;
inline constexpr uint32_t CANNOT_PLAN = UINT32_MAX;   // a planned duration that cannot be planned
// The most units a machine's outputs can hold. They hold only what the machine's own jobs
// finished (a stocked part's transport puts back at its final job what it took from there;
// a work order removed leaves its units where they are), and each of its units finishes at
// most one batch a minute (a batch takes a minute at least) of at most 65,535 (the batch
// size's field). Over every minute of the calendar (1990 to 2230, 241 years of at most 366
// days) that is 4 x 65,535 x 241 x 366 x 1,440 = 33,296,142,009,600, under 2^45: a stock
// that nothing ships (a stocked part made to its order-up-to level of 65,535, or manual
// orders with no consumer) passes 16 and 32 bits, never 64.
inline constexpr int64_t FINISHED_UNITS_MAX =
    int64_t{MAX_UNITS} * 65535 * (CALENDAR_LAST_YEAR - CALENDAR_FIRST_YEAR + 1) * 366 * 1440;
// The transport units a plant keeps (a scenario's count and a file's).
inline constexpr int MAX_TRANSPORT_UNITS = 255;
// The most units a machine's input stocks can hold. They come only by the transport (a unit's
// batch cancelled gives back what it took from there; a work order removed leaves its stock
// where it is, free, and a later one takes from it), and each transport unit delivers at most
// one load a minute (a trip takes a minute at least) of at most 65,535 (the load's field).
// Over every minute of the calendar that is 255 x 65,535 x 241 x 366 x 1,440 =
// 2,122,629,053,112,000, under 2^51: free stock gathered from work orders removed after their
// material arrived (30,000 a unit, say) passes 16 and 32 bits, never 64. A work order's own
// stock is at most its need of each input, a material listed twice summed: 255 x 32,767.
inline constexpr int64_t INPUT_UNITS_MAX =
    int64_t{MAX_TRANSPORT_UNITS} * 65535 * (CALENDAR_LAST_YEAR - CALENDAR_FIRST_YEAR + 1) * 366 * 1440;

enum UnitState : int16_t {
    UNIT_IDLE = 0,
    UNIT_SETUP = 1,
    UNIT_PROD = 2,
    UNIT_BREAK = 3,
    UNIT_OUT_OF_WORK = 4,
    UNIT_ON_DELIVERY = 5,
};

enum DispatchRule : int16_t { RULE_FIFO = 0, RULE_CURRENT_JOB = 1, RULE_SCHEDULE = 2, RULE_EDD = 3, RULE_PRI = 4 };

enum ReleasePolicy : int16_t {
    RELEASE_IMMEDIATE = 0,
    RELEASE_MRP = 1,
    RELEASE_MRP_SCHEDULE = 2,
    RELEASE_DBR_NO_CONSTRAINT = 3,
    RELEASE_DBR_CONSTRAINT = 4,
    RELEASE_MANUAL = 5,
};

// The value truncated toward zero, plus one when the dropped fraction is at least a half.
inline int32_t half_up(float v)
{
    int32_t t = static_cast<int32_t>(v);
    if (v - static_cast<float>(t) >= 0.5f)
        ++t;
    return t;
}

struct MaterialCode {
    char code[3] = {0, 0, 0};
};

// The parts a request's input stock allows a job to start: any number up to `parts`, or none at
// all (`any` false: an input held below zero that a part takes none of).
struct InputsAllowance {
    bool any = true;
    int64_t parts = INT64_MAX;
    bool allows(int64_t n) const { return any && n <= parts; }
};
