// libFuzzer entry for the datafile reader.
#include "fuzz/fuzz_targets.h"
#include "fuzz_outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tell_fuzz_outcome(fuzz_datafile(data, size) ? "loads" : "refused");
    return 0;
}
