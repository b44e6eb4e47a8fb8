// Not a test: the plant's cost per simulated minute as the plant grows. The
// sample plant, and the same plant grown twice and four times over (copies of
// its machines, jobs and products sharing the transport's pool, grown alike),
// each run for the same working days under the same daily orders per copy.
// A plant k times the sample's should cost about k times the sample's minute.
//
// A round runs the three plants side by side, a working day each in turn, each
// day timed on the thread's processor time, so a busy machine slows all three
// alike; the round's ratios are each plant's minute over the sample's. The
// bench prints, for each size, the median of the rounds' ns a simulated minute
// and of their ratios, and the jobs offered to the transport's units a minute
// (every offer a unit is made, counted by the transport itself: the same in
// every round and on any machine) with their ratio to the sample's. It ends
// non-zero when the median ratio of twice the plant is past 2.2 or that of
// four times past 4.5.
//
// Usage: plant_growth_bench [--days 40] [--rounds 5]
#include "support/grown_plant.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kSizes[3] = {1, 2, 4};
constexpr double kMostRatio[3] = {1.0, 2.2, 4.5};

double thread_ns()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One round: the three plants a day each in turn; each size's ns a minute, offers a minute and
// units delivered.
struct Round {
    double ns[3] = {0, 0, 0};
    double offers[3] = {0, 0, 0};
    long delivered[3] = {0, 0, 0};
};

Round run_round(int days)
{
    std::unique_ptr<grown::GrownSim> sims[3];
    for (int i = 0; i < 3; ++i)
        sims[i] = std::make_unique<grown::GrownSim>(kSizes[i]);
    Round r;
    for (int d = 0; d < days; ++d)
        for (int i = 0; i < 3; ++i) {
            const double t0 = thread_ns();
            sims[i]->day();
            r.ns[i] += thread_ns() - t0;
        }
    const double minutes = 480.0 * days;
    for (int i = 0; i < 3; ++i) {
        r.ns[i] /= minutes;
        r.offers[i] = static_cast<double>(sims[i]->prod.transport->offers_made) / minutes;
        r.delivered[i] = sims[i]->marketing.delivered;
    }
    return r;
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
    std::vector<double> ns[3], ratios[3];
    Round last;
    for (int r = 0; r < rounds; ++r) {
        last = run_round(days);
        for (int i = 0; i < 3; ++i) {
            ns[i].push_back(last.ns[i]);
            ratios[i].push_back(last.ns[i] / last.ns[0]);
        }
    }
    bool within = true;
    for (int i = 0; i < 3; ++i) {
        const double ratio = median(ratios[i]);
        std::printf("plant x%d ns_per_tick %7.0f ratio_to_sample %5.2f offers_per_tick %6.2f offers_ratio %5.2f"
                    " (%d days, %d rounds, %ld units delivered)",
                    kSizes[i], median(ns[i]), ratio, last.offers[i], last.offers[0] > 0 ? last.offers[i] / last.offers[0] : 0.0,
                    days, rounds, last.delivered[i]);
        if (i > 0) {
            const bool ok = ratio <= kMostRatio[i];
            within = within && ok;
            std::printf(" %s %.1f", ok ? "within" : "PAST", kMostRatio[i]);
        }
        std::printf("\n");
    }
    return within ? 0 : 1;
}
