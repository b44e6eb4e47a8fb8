// Running figures of the shop floor.
#include "shopfloor/stats.h"
#include <algorithm>
#include <cmath>

int32_t AverageAccumulator::mean() const
{
    if (count == 0)
        return 2147483647;
    // The mean of 32-bit entries is within 32 bits.
    return static_cast<int32_t>(isum / static_cast<int64_t>(count));
}

double AverageAccumulator::float_mean() const
{
    if (count == 0)
        return 2147483648.0;
    return static_cast<double>(fsum) / count;
}

int32_t StdDeviation::std_deviation() const
{
    const size_t n = Entries.size();
    if (n < 2)
        return 2147483647;
    const int64_t m = acc.mean();
    float s = 0.0f;
    for (int32_t v : Entries) {
        const long double d = static_cast<long double>(m - v);
        s = static_cast<float>(static_cast<long double>(s) + d * d);
    }
    return static_cast<int32_t>(std::sqrt(static_cast<double>(s) / static_cast<double>(n - 1)));
}

void AverageAccumulator::save(ByteWriter& w, bool wide) const
{
    if (wide) {
        w.i64(isum);
        w.u32(count);
        return;
    }
    // Only tests and tools write an older layout (a session saves in the current one). A figure
    // past its old width gives a file its own reader refuses: a count past 32,767, or a sum that
    // no longer matches the entries.
    w.i32(static_cast<int32_t>(isum));
    w.u16(static_cast<uint16_t>(count));
}

void AverageAccumulator::load(ByteReader& r, bool wide)
{
    if (wide) {
        isum = r.i64();
        count = r.u32();
    } else {
        isum = r.i32();
        count = r.u16();
    }
}

void StdDeviation::save(ByteWriter& w, bool wide) const
{
    acc.save(w, wide);
    if (wide)
        w.u32(static_cast<uint32_t>(Entries.size()));
    else
        w.i16(static_cast<int16_t>(Entries.size()));
    for (int32_t v : Entries)
        w.i32(v);
}

bool StdDeviation::load(ByteReader& r, bool wide)
{
    acc.load(r, wide);
    size_t n = 0;
    if (wide) {
        const uint32_t c = r.u32();
        if (r.ok() && c <= LEAD_TIME_ENTRIES_MAX && static_cast<size_t>(c) * 4 <= r.left())
            n = c;
        else
            r.fail();
    } else {
        n = static_cast<size_t>(r.count(32767, 4));
    }
    Entries.assign(n, 0);
    for (auto& v : Entries)
        v = r.i32();
    // The accumulator must describe the entries, or later removals drive it negative.
    int64_t sum = 0;
    for (int32_t v : Entries)
        sum += v;
    if (acc.count != Entries.size() || sum != acc.isum)
        r.fail();
    return r.ok();
}

void MoveStdDev::remove_oldest_block()
{
    if (BlockEndIndexs.empty())
        return;
    const uint32_t e = BlockEndIndexs.front();
    const size_t k = std::min<size_t>(e, Entries.size());
    int64_t total = 0;
    for (size_t i = 0; i < k; ++i)
        total += Entries[i];
    Entries.erase(Entries.begin(), Entries.begin() + static_cast<std::ptrdiff_t>(k));
    acc.isum -= total;
    acc.count = static_cast<uint32_t>(acc.count - k);
    BlockEndIndexs.erase(BlockEndIndexs.begin());
    for (auto& b : BlockEndIndexs)
        b -= e;
}

void MoveStdDev::save(ByteWriter& w, bool wide) const
{
    StdDeviation::save(w, wide);
    w.i16(static_cast<int16_t>(BlockEndIndexs.size()));
    for (uint32_t b : BlockEndIndexs) {
        if (wide) {
            w.u32(b);
        } else {
            // Within the old layout's 32,767 entries.
            w.u16(static_cast<uint16_t>(b));
            w.u16(0);
        }
    }
}

bool MoveStdDev::load(ByteReader& r, bool wide)
{
    if (!StdDeviation::load(r, wide))
        return false;
    const int n = r.count(32767, 4);
    BlockEndIndexs.assign(static_cast<size_t>(n), 0);
    uint32_t prev = 0;
    for (auto& b : BlockEndIndexs) {
        if (wide) {
            b = r.u32();
        } else {
            b = r.u16();
            r.u16();
        }
        if (b < prev || b > Entries.size())
            r.fail();
        prev = b;
    }
    return r.ok();
}
