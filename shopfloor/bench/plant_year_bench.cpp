// Not a test: whether the sample plant's minute costs at the year's end what
// it costs at its start while the work waiting in the plant grows. The plant
// gets each morning the orders plant_growth_bench gives the sample, more than
// it makes, so its work orders, their requests at the machines and their
// transport jobs pile up all year long (the bench prints them month by month).
//
// A round runs the plant twice from the same seed: one run is brought untimed
// to the start of its last month, then the other run's first month and that
// last month go forward a working day each in turn, each day timed on the
// thread's processor time, so a busy machine slows both months alike. The
// round's ratio is the last month's minute over the first month's; the bench
// prints the rounds' median and ends non-zero when it is past 1.5.
//
// Under callgrind started without instrumentation (tools/plant_year_check.sh)
// it counts the instructions of the two months instead: it instruments the
// first month alone and dumps it as "first month", then the last month,
// dumped as "last month", and times nothing.
//
// Usage: plant_year_bench [--days 261] [--rounds 5]
#include "support/grown_plant.h"
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
// Without valgrind's headers the bench only times.
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(what)
#endif
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int kMonthDays = 21;     // the plant's month of working days
constexpr double kMostRatio = 1.5;

double thread_ns()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// What waits in the plant: requests queued at the machines, work orders, transport jobs.
struct Waiting {
    size_t requests = 0, work_orders = 0, moves = 0;
};

Waiting waiting_in(const grown::GrownSim& s)
{
    Waiting w;
    for (const auto& m : s.prod.Machines)
        w.requests += m->Waiting_WOs_Data.size();
    w.work_orders = s.prod.Work_Orders.size();
    w.moves = s.prod.transport->Trans_Jobs.size();
    return w;
}

// Brings the plant to the start of day `day`, printing each month's start (once: `say`).
void advance(grown::GrownSim& s, int from, int day, bool say)
{
    double month_ns = 0;
    for (int d = from; d < day; ++d) {
        if (say && d % kMonthDays == 0) {
            const Waiting w = waiting_in(s);
            std::printf("month %2d: %5zu requests at the machines, %4zu work orders, %5zu transport jobs", d / kMonthDays + 1,
                        w.requests, w.work_orders, w.moves);
            if (d > 0)
                std::printf("; the month before: %6.0f ns a minute (one pass, not gated)", month_ns / (480.0 * kMonthDays));
            std::printf("\n");
            month_ns = 0;
        }
        const double t0 = thread_ns();
        s.day();
        month_ns += thread_ns() - t0;
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Under callgrind: the two months' instructions, each collected alone and dumped.
void count_months(int days)
{
    grown::GrownSim first(1), last(1);
    advance(last, 0, days - kMonthDays, false);
    CALLGRIND_START_INSTRUMENTATION;
    for (int d = 0; d < kMonthDays; ++d)
        first.day();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("first month");
    CALLGRIND_START_INSTRUMENTATION;
    for (int d = 0; d < kMonthDays; ++d)
        last.day();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("last month");
    const Waiting a = waiting_in(first), b = waiting_in(last);
    std::printf("counted: first month ends with %zu requests at the machines, the last with %zu (%d days)\n",
                a.requests, b.requests, days);
}

} // namespace

int main(int argc, char** argv)
{
    int days = 261, rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--days") == 0)
            days = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::atoi(argv[i + 1]);
        else
            days = 0;
    }
    if (days < 2 * kMonthDays || rounds < 1 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: plant_year_bench [--days 261 (42 or more)] [--rounds 5]\n");
        return 2;
    }
    if (RUNNING_ON_VALGRIND) {
        count_months(days);
        return 0;
    }
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        grown::GrownSim first(1), last(1);
        advance(last, 0, days - kMonthDays, r == 0);
        double first_ns = 0, last_ns = 0;
        for (int d = 0; d < kMonthDays; ++d) {
            const double t0 = thread_ns();
            first.day();
            const double t1 = thread_ns();
            last.day();
            const double t2 = thread_ns();
            first_ns += t1 - t0;
            last_ns += t2 - t1;
        }
        const double minutes = 480.0 * kMonthDays;
        ratios.push_back(last_ns / first_ns);
        std::printf("round %d: first month %6.0f ns a minute, last month %6.0f ns a minute, ratio %5.2f\n", r + 1,
                    first_ns / minutes, last_ns / minutes, last_ns / first_ns);
    }
    const double m = median(ratios);
    const bool ok = m <= kMostRatio;
    std::printf("last month over first, median of %d rounds: %.2f %s %.1f (%d days)\n", rounds, m,
                ok ? "within" : "PAST", kMostRatio, days);
    return ok ? 0 : 1;
}
