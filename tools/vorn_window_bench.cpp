// Times the windowed program against the headless session over the sample:
// the program's own application object, frame and departments on whatever
// display Qt finds (scripts/bench-window.sh gives it Xvfb with openbox), its
// own message loop. For each department shown in turn, and for Production
// with its plant drawn every minute, rounds alternate: the headless session
// runs the working days, then the sample is opened afresh in the window and
// runs the same days at full speed. A line gives the medians of its rounds
// (least and greatest beside them): the ns a simulated minute shown and
// headless, and the median of the rounds' ratios, on the wall clock
// (ratio_to_headless) and on the process's own processor time (cpu_ratio,
// which a busy machine disturbs less). A run ends at the tick that ends it,
// looked at after each of the loop's idle calls, on the steady clock; the
// clocks' resolution is printed first. Then the CPU share of a stopped
// session over two seconds of the program's loop.
//
// Then the times a person waits for a window: each decision box of a
// Marketing run from its opening (the department's question, before the box
// is built) to its showing whole on the screen; and, in fresh processes
// started one after the other in alternating rounds, the simulator's start
// (this program started as the simulator starts) to the About box shown over
// its frame, and a bare Qt start (plat_bare_start beside this program: Qt
// alone, a maximised window and a box over it) to the same moment; then the
// ratio of the two medians, and the time from About's OK to the Open Session
// box shown. Each figure is a median with its spread, on the wall clock and
// in processor time.
//
// Limits, on the medians of one run's alternating rounds (never on one timed
// pass): every department line at most 5 times the headless tick on the wall
// clock, the start at most 1.3 times the bare Qt start on the wall clock. A
// line past its limit says so and the bench ends 4 (with --report-only it
// only says so: a loaded machine moves ratios, and the suite's check runs it
// that way). The plant drawn every minute is printed beside them, held to no
// limit: every machine's box is drawn at every simulated minute.
//
// Every line covers the working days it names from the sample's first day: a
// run that stopped before them (the session ended, a box held it, the time
// was up) says so on its line and the bench ends 3, and so does a run that
// did not get a fresh session.
//
// Planted slow paths, to see the limits work: --slow-tick US makes every idle
// call of a shown run busy for US microseconds more, --slow-start MS makes
// every simulator start wait MS milliseconds before it builds its windows.
//
// The windows a run raises (the background story, Marketing's decisions,
// notices) are answered through the layer's scripted host, as the tests of
// the windowed program answer them.
#include "appgui/tutor.h"
#include "appgui/vorn_gui.h"
#include "app/sessions.h"
#include "marketing/contract_dialogs.h"
#include "marketing/marketing_dept.h"
#include "plat/loop.h"
#include "plat/config.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "vorn/assembly.h"
#include <cerrno>
#include <ctime>
#include <sys/wait.h>
#include <algorithm>
#include <spawn.h>
#include <vector>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace plat;

namespace {

using Clock = std::chrono::steady_clock;

// The process's processor time to the nanosecond the kernel keeps, not the
// scheduler's accounting steps.
double cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The smallest step the wall clock is seen to take, in ns: what a line's
// time can be trusted to.
double steady_step_ns()
{
    double least = 1e9;
    for (int i = 0; i < 200; ++i) {
        const auto a = Clock::now();
        auto b = Clock::now();
        while (b == a)
            b = Clock::now();
        least = std::min(least, std::chrono::duration<double, std::nano>(b - a).count());
    }
    return least;
}

void click(HWND d, int id)
{
    SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, id)));
}

// While set, a decision box is answered only once it is shown whole, and
// the time from its opening to then is kept.
bool g_timeBoxes = false;
Clock::time_point g_boxOpened;
double g_boxOpenedCpu = 0;
std::vector<double> g_boxWallMs, g_boxCpuMs;

void box_shown(HWND d)
{
    if (!g_timeBoxes)
        return;
    if (!WaitWindowShownForTest(d, 5000)) {
        std::fprintf(stderr, "vorn_window_bench: a decision box did not show within 5 s\n");
        return;
    }
    g_boxWallMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - g_boxOpened).count());
    g_boxCpuMs.push_back((cpu_seconds() - g_boxOpenedCpu) * 1e3);
}

// The decisions answered as the headless session answers them.
void script_answers(ScriptedHost& host)
{
    // Each run opens the sample over the last one: its play is let go (the
    // earliest script wins, so this comes before the catch-all OK).
    host.Answer(IDNO, "", "has run since it was last saved");
    host.OnDialog(IDD_BACKGROUND, [](HWND d) { click(d, IDOK); });
    host.OnDialog(IDD_MRK_NEW_CONTRACTS, [](HWND d) {
        box_shown(d);
        click(d, IDC_MRK_YES_ALL);
        click(d, IDOK);
    });
    host.OnDialog(IDD_MRK_CONTRACT_END, [](HWND d) {
        box_shown(d);
        SendMessage(GetDlgItem(d, IDC_MRK_RENEW_YES), BM_CLICK, 0, 0);
        click(d, IDC_MRK_CONTINUE);
    });
    host.OnDialog(IDD_MRK_CONTRACT_CANCELED, [](HWND d) { click(d, IDC_MRK_CONTINUE); });
    host.OnDialog(IDD_MRK_NEW_PRODUCT, [](HWND d) { click(d, IDOK); });
    host.Answer(IDOK, "");
}

// The working days from one moment to a later one.
int work_days_between(const CClockPane& clock, SimDateTime from, SimDateTime to)
{
    from.hour = to.hour = 8;
    from.minute = to.minute = 0;
    int n = 0;
    while (compare_dates(from, to) == DateOrder::Earlier && n < 100000) {
        from = clock.AddWorkDays(from, 1);
        ++n;
    }
    return n;
}

SimDateTime days_ahead(const CClockPane& clock, int days)
{
    SimDateTime t = clock.current;
    t.hour = 8;
    t.minute = 0;
    return clock.AddWorkDays(t, days);
}

CVornApp* g_app = nullptr;
Clock::time_point g_stopSeen;
Clock::time_point g_deadline;
// While a line is timed: its end not yet seen.
bool g_timing = false;

// Ends the timed line: the moment is the line's end, the program's loop is left.
void end_line(Clock::time_point at)
{
    g_timing = false;
    g_stopSeen = at;
    PostQuitMessage(0);
}

// Looked at after each idle call, so after each tick: a run that has stopped
// ends its line at once, at the tick that stopped it, not at the next beat of
// a timer (the layer's timers step by USER_TIMER_MINIMUM ms at the finest).
void check_run_ended()
{
    CVornWindow* w = g_app->window();
    CVornView* v = w != nullptr ? w->session() : nullptr;
    if (v != nullptr && v->run_state == RUN_RUNNING) {
        // The time allowed, looked at every 64 ticks: a clock read each tick would weigh on the line.
        static unsigned calls = 0;
        if (++calls % 64 != 0 || Clock::now() < g_deadline)
            return;
        v->SetRunState(RUN_STOPPED);
        end_line(Clock::now());
        return;
    }
    const auto now = Clock::now();
    // Finance stops the run at the new year; the student goes on with Continue.
    if (v != nullptr && v->run_state == RUN_STOPPED && now < g_deadline && v->ContinueEnabled()) {
        w->ExecuteCommand(ID_CONTINUE);
        return;
    }
    end_line(now);
}

// A planted slow path: each idle call of a timed run kept busy this long more.
double g_slowTickNs = 0;

void busy_for(double ns)
{
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::nano>(ns));
    while (Clock::now() < until) {
    }
}

// The program with the check after each of its idle calls.
class BenchApp : public CVornApp {
public:
    BOOL OnIdle(LONG count) override
    {
        const BOOL more = CVornApp::OnIdle(count);
        if (g_timing) {
            if (g_slowTickNs > 0)
                busy_for(g_slowTickNs);
            check_run_ended();
        }
        return more;
    }
};

// The time allowed while a box's own loop holds the idle calls: a run still
// going at its deadline is stopped there (its line says it is short; a
// timer's step late does not matter to it).
void watch_deadline(HWND, UINT, uintptr_t, DWORD)
{
    if (!g_timing || Clock::now() < g_deadline)
        return;
    CVornWindow* w = g_app->window();
    CVornView* v = w != nullptr ? w->session() : nullptr;
    if (v != nullptr && v->run_state == RUN_RUNNING)
        v->SetRunState(RUN_STOPPED);
    end_line(Clock::now());
}

void quit_now(HWND, UINT, uintptr_t id, DWORD)
{
    KillTimer(0, id);
    PostQuitMessage(0);
}

struct Timed {
    int days = 0;
    int state = RUN_RUNNING; // the run state the run ended in
    bool timed_out = false;
    bool at_end = false; // the session's end was reached
    int64_t ticks = 0;
    double wall_s = 0;
    double cpu_s = 0; // the process's own processor time over the run
};

// Opens the sample afresh through the program's Open; nullptr when no new
// session at the scenario's first minute came of it (the old one going on
// would time other days than the line says).
CVornView* open_sample(ScriptedHost& host, const std::string& scenario)
{
    CVornWindow* w = g_app->window();
    CVornView* before = w->session();
    const int32_t ticks_before = before != nullptr ? before->tick_count : -1;
    host.ChoosePath(scenario);
    w->ExecuteCommand(ID_OPEN);
    // A new session over an open one starts in idle time.
    for (int i = 0; i < 100 && (w->session() == before || w->session() == nullptr); ++i) {
        if (before != nullptr && w->session() == before && before->tick_count != ticks_before)
            break;
        g_app->OnIdle(i);
    }
    CVornView* v = w->session();
    // The session's start ran its first tick and nothing more.
    if (v == nullptr || v->tick_count != 0 || compare_dates(v->clock.current, v->clock.start_date) != DateOrder::Same)
        return nullptr;
    return v;
}

// Shows the department, then runs the given working days at full speed in
// the program's own loop, at most max_s seconds.
Timed run_shown(int command, int days, double max_s)
{
    CVornWindow* w = g_app->window();
    CVornView* v = w->session();
    w->ExecuteCommand(command);
    PumpEvents(200);
    Timed t;
    const SimDateTime start = v->clock.current;
    const int32_t first = v->tick_count;
    v->run_until = days_ahead(v->clock, days);
    v->SetRunState(RUN_RUNNING);
    const UINT_PTR watch = SetTimer(0, 0, 50, watch_deadline);
    const double cpu = cpu_seconds();
    const auto begin = Clock::now();
    g_deadline = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(max_s));
    g_timing = true;
    g_app->Run();
    // The processor time to the loop's end: the few calls after the line's
    // end are microseconds against a line's seconds.
    t.cpu_s = cpu_seconds() - cpu;
    g_timing = false;
    KillTimer(0, watch);
    t.wall_s = std::chrono::duration<double>(g_stopSeen - begin).count();
    t.ticks = v->tick_count - first;
    t.days = work_days_between(v->clock, start, v->clock.current);
    t.state = v->run_state;
    t.timed_out = g_stopSeen >= g_deadline;
    t.at_end = compare_dates(v->clock.current, v->clock.session_end) != DateOrder::Earlier;
    return t;
}

// The same working days from the scenario's start, headless.
struct Headless {
    double wall_ns = 0, cpu_ns = 0; // a tick's
    int days = 0;                   // the working days it covered
};
Headless headless_ns_per_tick(const std::string& scenario, int days)
{
    Configuration config;
    config.timer_enabled = false;
    SessionManager sessions(config, department_assembly());
    if (!sessions.StartSession(scenario, {}))
        return {};
    CVornView& v = *sessions.view();
    const SimDateTime start = v.clock.current;
    v.run_until = days_ahead(v.clock, days);
    const int32_t first = v.tick_count;
    v.SetRunState(RUN_RUNNING);
    const double cpu = cpu_seconds();
    const auto begin = Clock::now();
    for (;;) {
        sessions.IdleStep();
        if (v.run_state == RUN_RUNNING)
            continue;
        if (v.run_state == RUN_HOLD) {
            v.RestoreHold();
            continue;
        }
        if (v.run_state == RUN_STOPPED && v.ContinueEnabled()) {
            v.Continue();
            continue;
        }
        break;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    const double used = cpu_seconds() - cpu;
    const int64_t ticks = v.tick_count - first;
    if (ticks <= 0)
        return {};
    return {wall * 1e9 / static_cast<double>(ticks), used * 1e9 / static_cast<double>(ticks),
            work_days_between(v.clock, start, v.clock.current)};
}

long rss_kb() { return plat::ResidentKilobytes(); }

struct Spread {
    double median = 0, least = 0, most = 0;
};
Spread spread_of(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

void print_spread(const char* name, size_t n, const std::vector<double>& wall, const std::vector<double>& cpu)
{
    const Spread w = spread_of(wall), c = spread_of(cpu);
    std::printf("%-38s median %7.2f ms (%.2f-%.2f) cpu %7.2f ms (%.2f-%.2f), %zu times\n", name, w.median, w.least,
                w.most, c.median, c.least, c.most, n);
    std::fflush(stdout);
}

// The simulator's start in a process of its own, as vorn's main goes, with
// the About box at the start: prints the wall and processor milliseconds
// from the process's start to the frame and the About box over it shown, and
// from About's OK to the Open Session box shown, then ends the process.
int startup_child(int argc, char** argv, int64_t started_ns, int slow_ms)
{
    static int64_t started = started_ns;
    if (slow_ms > 0) {
        timespec wait{slow_ms / 1000, static_cast<long>(slow_ms % 1000) * 1000000L};
        while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
    static double about_wall = 0, about_cpu = 0;
    static Clock::time_point ok_at;
    static double ok_cpu = 0;
    InitGui(argc, argv);
    JoinTutorLink();
    register_vorn_resources();
    static ScriptedHost host;
    host.Answer(IDOK, "");
    static CVornApp* program = nullptr;
    host.OnDialog(IDD_ABOUT, [](HWND d) {
        // The first window usable: the frame and the About box over it, each
        // on the screen whole.
        CMainFrame* frame = program != nullptr ? program->frame() : nullptr;
        if (!WaitWindowShownForTest(d, 20000) || frame == nullptr || !WaitWindowShownForTest(frame->m_hWnd, 20000)) {
            std::printf("startup NOT SHOWN about\n");
            std::fflush(stdout);
            std::_Exit(1);
        }
        about_wall = static_cast<double>(Clock::now().time_since_epoch().count() - started) / 1e6;
        about_cpu = cpu_seconds() * 1e3;
        ok_at = Clock::now();
        ok_cpu = cpu_seconds();
        click(d, IDOK);
    });
    host.OnDialog(IDD_OPEN_SESSION, [](HWND d) {
        if (!WaitWindowShownForTest(d, 20000)) {
            std::printf("startup NOT SHOWN open\n");
            std::fflush(stdout);
            std::_Exit(1);
        }
        const double open_wall = std::chrono::duration<double, std::milli>(Clock::now() - ok_at).count();
        const double open_cpu = (cpu_seconds() - ok_cpu) * 1e3;
        std::printf("startup %.3f %.3f %.3f %.3f\n", about_wall, about_cpu, open_wall, open_cpu);
        std::fflush(stdout);
        std::_Exit(0);
    });
    CVornApp app;
    app.assembly = assemble_departments;
    program = &app;
    app.WinMain(argc, argv);
    std::printf("startup NOT SHOWN (the program ended)\n");
    return 1;
}

// Starts a program with the steady clock's moment of its spawn (and the
// arguments given after it) and reads the figures of its "startup" line:
// false when it printed none.
bool spawn_timed(const std::vector<std::string>& argv_head, const std::vector<std::string>& tail, double* v, int count)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t acts;
    posix_spawn_file_actions_init(&acts);
    posix_spawn_file_actions_adddup2(&acts, fds[1], 1);
    posix_spawn_file_actions_addclose(&acts, fds[0]);
    std::vector<std::string> words = argv_head;
    words.push_back(std::to_string(Clock::now().time_since_epoch().count()));
    words.insert(words.end(), tail.begin(), tail.end());
    std::vector<char*> args;
    for (std::string& w : words)
        args.push_back(w.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    const int err = posix_spawn(&pid, words[0].c_str(), &acts, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&acts);
    ::close(fds[1]);
    if (err != 0) {
        ::close(fds[0]);
        return false;
    }
    std::string text;
    char buf[256];
    for (ssize_t got; (got = ::read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(got));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const size_t at_line = text.find("startup ");
    const char* p = at_line == std::string::npos ? nullptr : text.c_str() + at_line + 8;
    for (int k = 0; p != nullptr && k < count; ++k) {
        char* end = nullptr;
        v[k] = std::strtod(p, &end);
        p = end != p ? end : nullptr;
    }
    if (p == nullptr) {
        std::fprintf(stderr, "vorn_window_bench: %s did not show its windows: %s\n", words[0].c_str(), text.c_str());
        return false;
    }
    return true;
}

// The simulator's start (this program as the simulator starts) and the bare
// Qt start, n rounds of one after the other: out[0..3] the simulator's
// figures (start to About shown, wall and cpu; About's OK to Open Session
// shown, wall and cpu), out[4..5] the bare start's (wall and cpu).
bool time_startups(const std::string& self, const std::string& bare, const std::string& data, int n, int slow_ms,
                   std::vector<double> out[6])
{
    setenv("VORN_DATA_DIR", data.c_str(), 1);
    for (int i = 0; i < n; ++i) {
        double v[4] = {};
        if (!spawn_timed({self, "--startup"}, {std::to_string(slow_ms)}, v, 4))
            return false;
        for (int k = 0; k < 4; ++k)
            out[k].push_back(v[k]);
        double b[2] = {};
        if (!spawn_timed({bare}, {}, b, 2))
            return false;
        out[4].push_back(b[0]);
        out[5].push_back(b[1]);
    }
    return true;
}

const char* state_name(int state)
{
    switch (state) {
    case RUN_STOPPED: return "stopped";
    case RUN_RUNNING: return "running";
    case RUN_HOLD: return "held";
    case RUN_OVER: return "session over";
    default: return "unknown";
    }
}

// The limits, on medians of alternating rounds.
constexpr double SHOWN_LIMIT = 5.0; // a department line to the headless tick
constexpr double START_LIMIT = 1.3; // the simulator's start to the bare Qt start

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--startup") == 0) {
        int fake_argc = 1;
        return startup_child(fake_argc, argv, std::atoll(argv[2]), std::atoi(argv[3]));
    }
    int days = 120, plant_days = 30, starts = 11, rounds = 5;
    double max_s = 20.0; // a run's time at most
    double slow_tick_us = 0;
    int slow_start_ms = 0;
    bool report_only = false, usage = argc < 2;
    std::string data, only;
    for (int i = 1; i < argc && !usage; ++i) {
        const std::string k = argv[i];
        if (k == "--report-only") {
            report_only = true;
            continue;
        }
        if (i + 1 >= argc) {
            usage = true;
            break;
        }
        const std::string v = argv[++i];
        if (k == "--data")
            data = v;
        else if (k == "--days")
            days = std::atoi(v.c_str());
        else if (k == "--plant-days")
            plant_days = std::atoi(v.c_str());
        else if (k == "--only")
            only = v;
        else if (k == "--max-seconds")
            max_s = std::atof(v.c_str());
        else if (k == "--starts")
            starts = std::atoi(v.c_str());
        else if (k == "--rounds")
            rounds = std::atoi(v.c_str());
        else if (k == "--slow-tick")
            slow_tick_us = std::atof(v.c_str());
        else if (k == "--slow-start")
            slow_start_ms = std::atoi(v.c_str());
        else {
            std::fprintf(stderr, "vorn_window_bench: unknown option %s\n", k.c_str());
            usage = true;
        }
    }
    if (usage || data.empty() || days < 1 || plant_days < 1 || !(max_s > 0) || starts < 0 || rounds < 1 ||
        slow_tick_us < 0 || slow_start_ms < 0) {
        std::fprintf(stderr, "usage: vorn_window_bench --data DATA_DIR [--days 120] [--plant-days 30] [--only NAME]"
                             " [--max-seconds 20] [--rounds 5] [--starts 11] [--report-only] [--slow-tick US]"
                             " [--slow-start MS]\n");
        return 2;
    }
    g_slowTickNs = slow_tick_us * 1e3;
    // The program works in its data folder: the one given is found from anywhere.
    data = fs::absolute(data).string();
    // A working folder of the sample alone: Open asks for the file.
    char pattern[] = "/tmp/vorn-window-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return 1;
    const fs::path work = pattern;
    std::error_code ec;
    for (const char* name : {"SAMPLE.VNB", "story.txt", "bgtables.tbl"})
        if (fs::exists(fs::path(data) / name))
            fs::copy_file(fs::path(data) / name, work / name, ec);
    const std::string scenario = (work / "SAMPLE.VNB").string();
    setenv("VORN_DATA_DIR", work.c_str(), 1);

    InitGui(argc, argv);
    register_vorn_resources();
    ScriptedHost host;
    script_answers(host);
    BenchApp app;
    app.about_at_start = false;
    app.assembly = assemble_departments;
    g_app = &app;
    if (!app.InitInstance())
        return 1;

    struct Shown {
        const char* name;
        int command;
        bool plant_every_minute;
    };
    const Shown shown[] = {
        {"Marketing", ID_MARKETING, false},   {"Purchasing", ID_PURCHASING, false},
        {"Production", ID_PRODUCTION, false}, {"Finance", ID_FINANCE, false},
        {"Production, plant drawn every minute", ID_PRODUCTION, true},
    };
    bool short_run = false, over = false;
    std::printf("headless and shown runs alternate, %d round%s a line; each figure the median of its rounds"
                " (least-greatest)\n",
                rounds, rounds == 1 ? "" : "s");
    {
        timespec cpu_res{};
        clock_getres(CLOCK_PROCESS_CPUTIME_ID, &cpu_res);
        std::printf("resolution wall %.0f ns (steady clock, smallest step seen) cpu %ld ns; each line ends at the"
                    " tick that ends its run, not on a timer (the layer's step %u ms)\n",
                    steady_step_ns(), static_cast<long>(cpu_res.tv_sec) * 1000000000L + cpu_res.tv_nsec,
                    static_cast<unsigned>(USER_TIMER_MINIMUM));
    }
    for (const Shown& s : shown) {
        // One of them alone (to profile it): its name's start, "plant" for the plant drawn every minute.
        if (!only.empty() && (only == "plant" ? !s.plant_every_minute
                                              : s.plant_every_minute || std::string(s.name).rfind(only, 0) != 0))
            continue;
        const int asked = s.plant_every_minute ? plant_days : days;
        std::vector<double> wall_ns, cpu_ns, head_ns, ratio, cpu_ratio, run_s;
        bool line_short = false;
        for (int round = 0; round < rounds && !line_short; ++round) {
            // The same days headless, just before the shown run: both meet the same moment of a busy machine.
            const Headless h = headless_ns_per_tick(scenario, asked);
            if (h.days != asked) {
                std::printf("headless SHORT RUN: %d of %d working days\n", h.days, asked);
                short_run = line_short = true;
                break;
            }
            CVornView* v = open_sample(host, scenario);
            if (v == nullptr) {
                std::printf("%-38s NOT RUN: the sample did not open afresh\n", s.name);
                std::fprintf(stderr, "vorn_window_bench: the sample did not open afresh for %s\n", s.name);
                return 1;
            }
            if (s.plant_every_minute) {
                auto* production = dynamic_cast<ProductionDepartment*>(v->production);
                if (production == nullptr)
                    return 1;
                production->engine().display_frequency = 2;
            }
            const Timed t = run_shown(s.command, asked, max_s);
            if (t.days != asked) {
                // The ratio below is over other days than the headless tick's: said first.
                std::printf("%-38s SHORT RUN: %d of %d working days (%s)\n", s.name, t.days, asked,
                            t.timed_out ? "out of time" : t.at_end ? "the session ended" : state_name(t.state));
                short_run = line_short = true;
            }
            if (t.ticks <= 0)
                continue;
            const double ns = t.wall_s * 1e9 / static_cast<double>(t.ticks);
            const double cns = t.cpu_s * 1e9 / static_cast<double>(t.ticks);
            wall_ns.push_back(ns);
            cpu_ns.push_back(cns);
            head_ns.push_back(h.wall_ns);
            ratio.push_back(ns / h.wall_ns);
            cpu_ratio.push_back(cns / h.cpu_ns);
            run_s.push_back(t.wall_s);
        }
        const Spread w = spread_of(wall_ns), hw = spread_of(head_ns), r = spread_of(ratio), c = spread_of(cpu_ratio);
        const double run = spread_of(run_s).median;
        char limit[160];
        if (s.plant_every_minute)
            std::snprintf(limit, sizeof limit, "no limit: every machine's box drawn at every simulated minute");
        else
            std::snprintf(limit, sizeof limit, "limit %.0f", SHOWN_LIMIT);
        std::printf("%-38s days_per_s %7.1f ns_per_tick %6.0f (%.0f-%.0f) headless %4.0f (%.0f-%.0f)"
                    " ratio_to_headless %5.2f (%.2f-%.2f) cpu_ratio %5.2f (%s; %d days, %zu round%s, rss %ld kB)\n",
                    s.name, run > 0 ? asked / run : 0, w.median, w.least, w.most, hw.median, hw.least, hw.most,
                    r.median, r.least, r.most, c.median, limit, asked, ratio.size(), ratio.size() == 1 ? "" : "s",
                    rss_kb());
        if (!s.plant_every_minute && !line_short && r.median > SHOWN_LIMIT) {
            std::printf("%-38s OVER LIMIT: ratio_to_headless %.2f, more than %.0f\n", s.name, r.median, SHOWN_LIMIT);
            over = true;
        }
        std::fflush(stdout);
    }

    // Each decision box of a Marketing run, from the department's question
    // to the box shown whole; answered as above once shown.
    if (only.empty() || only == "boxes") {
        CVornView* bv = open_sample(host, scenario);
        auto* marketing = bv != nullptr ? dynamic_cast<MarketingDepartment*>(bv->marketing) : nullptr;
        if (marketing == nullptr) {
            std::printf("%-38s NOT RUN: the sample did not open afresh\n", "decision boxes");
            return 1;
        }
        // As the department raises them in a window; only the moment of
        // the question is taken first.
        marketing->new_contracts_hook = [marketing, bv](const std::vector<ContractRef>& list,
                                                        std::vector<bool>& accepted) {
            g_boxOpened = Clock::now();
            g_boxOpenedCpu = cpu_seconds();
            register_contract_dialog_templates();
            CNewContractsDlg dlg(marketing->engine(), g_app->frame(), list, bv->clock.date_order);
            if (dlg.DoModal() == 5)
                return 5;
            accepted = dlg.accepted;
            return 1;
        };
        marketing->contract_end_hook = [marketing, bv](const ContractRef& ref) {
            g_boxOpened = Clock::now();
            g_boxOpenedCpu = cpu_seconds();
            register_contract_dialog_templates();
            CContractEndDlg dlg(marketing->engine(), g_app->frame(), ref, bv->clock.date_order);
            const intptr_t answer = dlg.DoModal();
            return answer >= 1 && answer <= 3 ? static_cast<int>(answer) : 3;
        };
        g_timeBoxes = true;
        const Timed t = run_shown(ID_MARKETING, days, max_s);
        g_timeBoxes = false;
        marketing->new_contracts_hook = nullptr;
        marketing->contract_end_hook = nullptr;
        if (t.days != days) {
            std::printf("%-38s SHORT RUN: %d of %d working days\n", "decision boxes", t.days, days);
            short_run = true;
        }
        print_spread("decision box, opened to shown", g_boxWallMs.size(), g_boxWallMs, g_boxCpuMs);
    }

    // A stopped session: the program waits for messages (after the runs;
    // a bench of the start alone has none).
    if (CVornView* v = app.window()->session(); v != nullptr) {
        v->SetRunState(RUN_STOPPED);
        PumpEvents(200);
        SetTimer(0, 0, 2000, quit_now);
        const double cpu0 = cpu_seconds();
        const auto t0 = Clock::now();
        app.Run();
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = cpu_seconds() - cpu0;
        std::printf("stopped session cpu_share %.2f %% of a core over %.2f s\n", 100.0 * cpu / wall, wall);
    } else if (only.empty()) {
        return 1;
    }
    if (short_run)
        std::printf("SHORT RUNS: some lines cover fewer working days than asked (above)\n");
    std::fflush(stdout);

    // Play not saved is let go (the first script answers its question).
    host.Answer(IDYES, "", "Are you sure you want to exit?");
    if (CMainFrame* f = app.frame(); f != nullptr && IsWindow(f->m_hWnd))
        f->SendMessage(WM_CLOSE, 0, 0);

    // The simulator's start, in fresh processes with a link folder of their
    // own, in turns with the bare Qt start beside this program.
    if (starts > 0 && (only.empty() || only == "start")) {
        const fs::path link = work / "link";
        fs::create_directory(link, ec);
        ::chmod(link.c_str(), 0700);
        setenv("PLAT_LINK_DIR", link.c_str(), 1);
        const fs::path self = fs::read_symlink("/proc/self/exe", ec);
        const fs::path bare = self.parent_path() / "plat_bare_start";
        std::vector<double> st[6];
        const bool ok = !self.empty() && fs::exists(bare) &&
                        time_startups(self.string(), bare.string(), data, starts, slow_start_ms, st);
        setenv("VORN_DATA_DIR", work.c_str(), 1);
        if (!ok) {
            std::printf("%-38s NOT RUN: the simulator or the bare Qt start (%s) did not show its windows\n", "start",
                        bare.c_str());
            fs::remove_all(work, ec);
            return 1;
        }
        print_spread("start to About shown", st[0].size(), st[0], st[1]);
        print_spread("bare Qt start to its window and box shown", st[4].size(), st[4], st[5]);
        const double ratio = spread_of(st[0]).median / spread_of(st[4]).median;
        const double cpu_ratio = spread_of(st[1]).median / spread_of(st[5]).median;
        std::printf("%-38s wall %.2f cpu %.2f (limit %.1f on the wall clock; medians of %d alternating rounds)\n",
                    "start to the bare Qt start", ratio, cpu_ratio, START_LIMIT, starts);
        if (ratio > START_LIMIT) {
            std::printf("%-38s OVER LIMIT: %.2f times the bare Qt start, more than %.1f\n", "start", ratio,
                        START_LIMIT);
            over = true;
        }
        print_spread("About OK to Open Session shown", st[2].size(), st[2], st[3]);
    }
    fs::remove_all(work, ec);
    if (over && !report_only)
        std::printf("OVER LIMITS: some ratios are past their limits (above)\n");
    std::fflush(stdout);
    return short_run ? 3 : over && !report_only ? 4 : 0;
}
