// Running figures: an integer or float accumulator, a standard deviation and its moving window.
#pragma once
#include "shopfloor/byte_stream.h"
#include <cstdint>
#include <vector>

// The lead times a product keeps: one an hour-rounded entry for each of its work orders that
// leaves the plant, over the month running and the six closed before it. At most the 999 work
// orders the plant holds leave in one minute's tick, and seven months are at most 7 x 31 days of
// 1,440 minutes: 999 x 312,480 = 312,167,520 entries, 32 bits. Each is at most the 32-bit
// minute clock in hours, 71,582,788: their sum is below 2^55, 64 bits.
inline constexpr uint32_t LEAD_TIME_ENTRIES_MAX = 999u * 7u * 31u * 1440u;

class AverageAccumulator {
public:
    void clear() { isum = 0; fsum = 0.0f; count = 0; }
    void add(int32_t v) { isum += v; ++count; }
    void add_float(float v) { fsum += v; ++count; }
    int32_t mean() const;           // 2147483647 when empty
    double float_mean() const;      // 2147483648.0 when empty
    // Files before BG_1043 hold the sum in 32 bits and the count in 16.
    void save(ByteWriter& w, bool wide = true) const;
    void load(ByteReader& r, bool wide = true);
    // Float accumulators share the 32-bit sum field in files. The plant's utilization average is
    // the only one: each of at most 255 machines adds once a month and January clears it, at most
    // 255 x 12 = 3,060 shares, so its count keeps its 16 bits.
    void save_float(ByteWriter& w) const { w.f32(fsum); w.u16(static_cast<uint16_t>(count)); }
    void load_float(ByteReader& r) { fsum = r.f32(); count = r.u16(); }

    int64_t isum = 0;
    float fsum = 0.0f;
    uint32_t count = 0;
};

class StdDeviation {
public:
    void add(int32_t v) { acc.add(v); Entries.push_back(v); }
    int32_t mean() const { return acc.mean(); }
    int32_t std_deviation() const;
    void save(ByteWriter& w, bool wide = true) const;
    bool load(ByteReader& r, bool wide = true);

    AverageAccumulator acc;
    std::vector<int32_t> Entries;
};

class MoveStdDev : public StdDeviation {
public:
    void close_block() { BlockEndIndexs.push_back(static_cast<uint32_t>(Entries.size())); }
    int16_t block_count() const { return static_cast<int16_t>(BlockEndIndexs.size()); }
    void remove_oldest_block();
    void save(ByteWriter& w, bool wide = true) const;
    bool load(ByteReader& r, bool wide = true);

    std::vector<uint32_t> BlockEndIndexs;
};
