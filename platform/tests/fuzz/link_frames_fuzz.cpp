// libFuzzer entry for the link's frame decoder.
#include "support/link_fuzz.h"
#include "fuzz_outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tell_fuzz_outcome(fuzz_link_frames(data, size) ? "loads" : "refused");
    return 0;
}
