// libFuzzer entry for the Production state file read by the engine.
#include "fuzz/plant_fuzz.h"
#include "fuzz_outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tell_fuzz_outcome(fuzz_plant_file(data, size) ? "loads" : "refused");
    return 0;
}
