// libFuzzer entry for the command-file reader.
#include "support/tutor_fuzz.h"
#include "fuzz_outcome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_command_file(data, size);
    tell_fuzz_outcome("loads");
    return 0;
}
