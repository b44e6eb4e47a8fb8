// Not a test: the plant's cost per simulated minute as the plant grows. The
// sample plant, and the same plant grown twice and four times over (copies of
// its machines, jobs and products sharing the transport's pool, grown alike),
// each run for the same working days under the same daily orders per copy;
// the sizes take turns, best of a few rounds. A plant k times the sample's
// should cost about k times the sample's minute: the bench prints each
// size's ns a minute and its ratio to the sample's in this same run, and the
// jobs offered to the transport's units a minute (counted, so they read the
// same on a busy machine) with their ratio; it ends non-zero when twice the
// plant's minute costs more than 2.2 times the sample's or four times more
// than 4.5 times.
//
// Usage: plant_growth_bench [--days 40] [--rounds 5]
#include "support/grown_plant.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Run {
    double ns = 0;       // a simulated minute's
    double offers = 0;   // jobs offered to the transport's units a minute
    long delivered = 0;
};

// One run of a plant grown k times.
Run run_grown(int k, int days)
{
    grown::GrownSim s(k);
    const auto begin = std::chrono::steady_clock::now();
    for (int d = 0; d < days; ++d)
        s.day();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
    const double minutes = 480.0 * days;
    return {ns / minutes, static_cast<double>(s.prod.transport->offers_made) / minutes, s.marketing.delivered};
}

} // namespace

int main(int argc, char** argv)
{
    int days = 40, rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--days") == 0)
            days = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::atoi(argv[i + 1]);
        else
            days = 0;
    }
    if (days < 1 || rounds < 1 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: plant_growth_bench [--days 40] [--rounds 5]\n");
        return 2;
    }
    const int sizes[3] = {1, 2, 4};
    double best[3] = {0, 0, 0};
    Run last[3];
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < 3; ++i) {
            last[i] = run_grown(sizes[i], days);
            best[i] = r == 0 ? last[i].ns : std::min(best[i], last[i].ns);
        }
    const double limits[3] = {0, 2.2, 4.5};
    bool within = true;
    for (int i = 0; i < 3; ++i) {
        const double ratio = best[i] / best[0];
        // The offers are counted, not timed: their growth reads the same on a busy machine.
        std::printf("plant x%d ns_per_tick %7.0f ratio_to_sample %5.2f offers_per_tick %6.2f offers_ratio %5.2f"
                    " (%d days, %ld units delivered)",
                    sizes[i], best[i], ratio, last[i].offers, last[0].offers > 0 ? last[i].offers / last[0].offers : 0,
                    days, last[i].delivered);
        if (i > 0) {
            const bool ok = ratio <= limits[i];
            within = within && ok;
            std::printf(" %s %.1f", ok ? "within" : "PAST", limits[i]);
        }
        std::printf("\n");
    }
    return within ? 0 : 1;
}
