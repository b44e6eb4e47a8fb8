// Repainting a graph of 1,500 and of 1,000,000 points in an 800x400 window,
// beside the toolkit's own painter drawing the same points as one polyline
// in an image of the same size: the yardstick, timed in the same process so
// that a loaded machine slows both alike. After the timings the bench says
// how the chart stands to the yardstick: 1,500 points repainted whole
// (backgrounds, grid, axes, titles and the line, copied to the window) in at
// most twice the bare polyline's time, and a million points, reduced column
// by column, in at most a twentieth of it (processor time; measured on a
// shared, loaded machine: 1.0 to 1.4 times and a 25th to a 45th). Each of the
// four is timed seven times (--benchmark_repetitions to choose), the runs of
// all four in a shuffled order, so that a busy spell of the machine falls on
// the chart and on the yardstick alike, and they are compared by their
// medians. A run that failed fails its ratio.
#include "qxi32/qxi32.h"
#include "dvec.h"
#include "plat/config.h"
#include "plat/msg.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "plat_bench/reference.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace plat;

namespace {

constexpr int W = 800, H = 400;

double value_at(int i) { return 50 + 40 * std::sin(i * 0.01); }

LRESULT caller_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

struct Graph {
    HWND window = 0;
    QXGRAPH graph = 0;
    explicit Graph(int n)
    {
        static bool ready = false;
        if (!ready) {
            InitGui();
            WNDCLASS wc;
            wc.lpfnWndProc = caller_proc;
            wc.lpszClassName = "QxiBenchWnd";
            RegisterClass(&wc);
            ready = true;
        }
        window = CreateWindowEx(0, "QxiBenchWnd", "bench", WS_POPUP | WS_VISIBLE, 0, 0, W, H, 0, 0, 0, nullptr);
        graph = QXICreateGraph(0, window);
        HGLOBAL x = qxi::vec_create(2, n), y = qxi::vec_create(2, n);
        {
            qxi::VecLock vx(x), vy(y);
            for (int i = 0; i < n; ++i) {
                vx.set(i, i);
                vy.set(i, value_at(i));
            }
        }
        QXIAddGraphSet(graph, 1, x, y, 0);
        QXISetViewXMax(graph, n - 1, 0);
        QXISetViewYMax(graph, 100, 0);
        QXISetMainTitle(graph, "Repaint", 0);
        QXISetXTitle(graph, "Day", 0);
        QXISetYTitle(graph, "Units per day", 0);
    }
    ~Graph()
    {
        QXIDestroyGraph(graph);
        DestroyWindow(window);
    }
};

void repaint(benchmark::State& state)
{
    Graph g(int(state.range(0)));
    for (auto _ : state) {
        InvalidateRect(g.window, nullptr, FALSE);
        UpdateWindow(g.window);
    }
}

// The same points, placed across the whole image, drawn by the toolkit.
void reference_polyline(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<int> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        xs[size_t(i)] = int(std::lround(double(i) * (W - 1) / (n - 1)));
        ys[size_t(i)] = int(std::lround((H - 1) * (1.0 - value_at(i) / 100.0)));
    }
    bench::PolylineReference ref(W, H, std::move(xs), std::move(ys));
    for (auto _ : state)
        ref.draw();
    if (ref.pixel(0, int(std::lround((H - 1) * (1.0 - value_at(0) / 100.0)))) != 0)
        state.SkipWithError("the reference drew nothing");
}


// The console's report, and each run's processor time kept by its name (a
// median in place of the runs when there are repetitions).
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> cpu;
    std::map<std::string, bool> failed;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                failed[run.run_name.str()] = true;
                continue;
            }
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration && cpu.count(name + "/median") == 0)
                cpu[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                cpu[name] = run.GetAdjustedCPUTime();
        }
    }
};

// Whether the chart's time for these points stays within `most` times the
// polyline's; false, and said, when it does not or when either failed (its
// error is in the report). A pair left out by a filter is said and passes.
bool within(const KeepingReporter& kept, const char* what, int points, double most)
{
    const std::string chart_name = "repaint/" + std::to_string(points);
    const std::string ref_name = "reference_polyline/" + std::to_string(points);
    if (kept.failed.count(chart_name) || kept.failed.count(ref_name)) {
        std::printf("%s: a run failed, no ratio: FAILED\n", what);
        return false;
    }
    const auto chart = kept.cpu.find(chart_name);
    const auto ref = kept.cpu.find(ref_name);
    if (chart == kept.cpu.end() || ref == kept.cpu.end() || ref->second <= 0) {
        std::printf("%s: not both timed, no ratio\n", what);
        return true;
    }
    const double ratio = chart->second / ref->second;
    std::printf("%s: the chart takes %.3g times the polyline's processor time (at most %.3g)%s\n", what, ratio, most,
                ratio <= most ? "" : ": TOO SLOW");
    return ratio <= most;
}

} // namespace

BENCHMARK(repaint)->Arg(1500)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(reference_polyline)->Arg(1500)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Ends non-zero when a ratio is missed, so a script running the bench sees it.
int main(int argc, char** argv)
{
    // Unless told otherwise: seven runs of each, the four benchmarks' runs shuffled together.
    std::vector<char*> args(argv, argv + argc);
    bool repetitions = false;
    for (int i = 1; i < argc; ++i)
        repetitions = repetitions || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    static char seven[] = "--benchmark_repetitions=7";
    static char shuffled[] = "--benchmark_enable_random_interleaving=true";
    if (!repetitions) {
        args.push_back(seven);
        args.push_back(shuffled);
    }
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    const bool small = within(reporter, "1,500 points", 1500, 2.0);
    const bool large = within(reporter, "1,000,000 points", 1000000, 1.0 / 20);
    return small && large ? 0 : 1;
}
