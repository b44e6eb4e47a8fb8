// The chart data file readers as their fuzz programs drive them, one per
// folder of kept inputs (0 "vec", 1 "bin", 2 "text"): the first bytes stand
// for the arguments a loader would give. What the reader made of the bytes.
#pragma once
#include "chartfiles.h"
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline qxi::ReadError read_chart_file(int reader, const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    qxi::Series x, y;
    std::vector<double> v;
    if (reader == 0)
        return qxi::parse_vec(bytes, x, y);
    if (reader == 1) {
        const int type = size ? data[0] % 7 : 0;
        const int64_t offset = size > 1 ? data[1] : 0;
        const qxi::ReadError samples =
            qxi::parse_bin_samples(bytes, offset, type, size > 2 ? int64_t(data[2]) - 2 : -1, y);
        qxi::parse_bin_vector(bytes, offset, type % 4, -1, v);
        return samples;
    }
    return qxi::parse_text_vector(bytes, size ? data[0] % 3 : 0, -1, v);
}
