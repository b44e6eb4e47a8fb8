// libFuzzer front end of the chart data file readers; which reader is chosen
// at build time (FUZZ_READER 0 VEC, 1 raw samples, 2 text vectors).
#include "chart_readers.h"
#include "fuzz_outcome.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tell_fuzz_outcome(read_chart_file(FUZZ_READER, data, size) == qxi::READ_OK ? "loads" : "refused");
    return 0;
}
