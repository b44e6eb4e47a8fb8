// libFuzzer entry for the state file's reader.
#include "fuzz/fuzz_finance.h"
#include "fuzz_outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tell_fuzz_outcome(fuzz_finance_state(data, size) ? "loads" : "refused");
    return 0;
}
