// libFuzzer entry for the Purchasing state-file reader.
#include "support/fixture.h"
#include "fuzz_outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tell_fuzz_outcome(fuzz_prc_state(data, size) ? "loads" : "refused");
    return 0;
}
