// What a fuzz entry did with one input, told to scripts/fuzz.sh keep: the
// program runs the one input with VORN_FUZZ_OUTCOME naming a file, and the
// entry writes "loads", "refused" or "ends" into it, the prefix of the name
// the input is kept under (tests/data/fuzz/<reader>/<outcome>-<what>).
#pragma once
#include <cstdio>
#include <cstdlib>

inline void tell_fuzz_outcome(const char* outcome)
{
    const char* file = std::getenv("VORN_FUZZ_OUTCOME");
    if (file == nullptr || *file == '\0')
        return;
    if (std::FILE* out = std::fopen(file, "w")) {
        std::fputs(outcome, out);
        std::fclose(out);
    }
}
