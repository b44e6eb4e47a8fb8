// libFuzzer entry of extreme but well-formed scenarios: the bytes pick, figure
// by figure, the sample's value, the loader's least or greatest, or one between
// (figures_domain.h). Every scenario so made loads, runs ten working days with
// the books reconciled, saves, reopens and saves again to the same bytes; a
// case that fails otherwise stops the fuzzer with its input kept.
#include "state/figures_domain.h"
#include "fuzz_outcome.h"
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string why =
        figures_domain::runs_saves_and_reopens(figures_domain::extreme_scenario(data, size), 10);
    if (!why.empty()) {
        std::fprintf(stderr, "figures: %s\n", why.c_str());
        std::abort();
    }
    tell_fuzz_outcome("loads");
    return 0;
}
