// libFuzzer entry for the decision-menu file reader.
#include "support/tutor_fuzz.h"
#include "fuzz_outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tell_fuzz_outcome(fuzz_decision_menu(data, size) ? "loads" : "refused");
    return 0;
}
