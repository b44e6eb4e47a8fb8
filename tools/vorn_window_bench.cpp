// Times the windowed program against the headless session over the sample:
// the program's own application object, frame and departments on whatever
// display Qt finds (scripts/bench-window.sh gives it Xvfb with openbox), its
// own message loop. For each department shown in turn, and for Production
// with its plant drawn every minute, the sample is opened afresh and run at
// full speed for a number of working days; the line gives the working days a
// second, the ns a simulated minute and its ratio to the headless tick,
// which the same process measures over the same days (ratio_to_headless on
// the wall clock; cpu_ratio on the process's own processor time, which a busy
// machine disturbs less). Then the CPU share of a stopped session over two
// seconds of the program's loop.
//
// Every line covers the working days it names from the sample's first day: a
// run that stopped before them (the session ended, a box held it, the time
// was up) says so on its line and the bench ends non-zero, and so does a run
// that did not get a fresh session.
//
// The windows a run raises (the background story, Marketing's decisions,
// notices) are answered through the layer's scripted host, as the tests of
// the windowed program answer them.
#include "appgui/vorn_gui.h"
#include "app/sessions.h"
#include "marketing/contract_dialogs.h"
#include "plat/loop.h"
#include "plat/config.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "vorn/assembly.h"
#include <sys/resource.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace plat;

namespace {

using Clock = std::chrono::steady_clock;

double cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void click(HWND d, int id)
{
    SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, id)));
}

// The decisions answered as the headless session answers them.
void script_answers(ScriptedHost& host)
{
    // Each run opens the sample over the last one: its play is let go (the
    // earliest script wins, so this comes before the catch-all OK).
    host.Answer(IDNO, "", "has run since it was last saved");
    host.OnDialog(IDD_BACKGROUND, [](HWND d) { click(d, IDOK); });
    host.OnDialog(IDD_MRK_NEW_CONTRACTS, [](HWND d) {
        click(d, IDC_MRK_YES_ALL);
        click(d, IDOK);
    });
    host.OnDialog(IDD_MRK_CONTRACT_END, [](HWND d) {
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
    while (compare_dates(from, to) == 0 && n < 100000) {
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

// Ends the program's loop once the run has stopped (or the time is up).
void watch_run(HWND, UINT, uintptr_t, DWORD)
{
    CVornWindow* w = g_app->window();
    CVornView* v = w != nullptr ? w->session() : nullptr;
    const auto now = Clock::now();
    if (v != nullptr && v->run_state == RUN_RUNNING && now < g_deadline)
        return;
    // Finance stops the run at the new year; the student goes on with Continue.
    if (v != nullptr && v->run_state == RUN_STOPPED && now < g_deadline && v->ContinueEnabled()) {
        g_app->window()->ExecuteCommand(ID_CONTINUE);
        return;
    }
    if (v != nullptr && v->run_state == RUN_RUNNING)
        v->SetRunState(RUN_STOPPED);
    g_stopSeen = now;
    PostQuitMessage(0);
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
    if (v == nullptr || v->tick_count != 0 || compare_dates(v->clock.current, v->clock.start_date) != 1)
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
    const UINT_PTR watch = SetTimer(0, 0, 5, watch_run);
    const double cpu = cpu_seconds();
    const auto begin = Clock::now();
    g_deadline = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(max_s));
    g_app->Run();
    t.cpu_s = cpu_seconds() - cpu;
    KillTimer(0, watch);
    t.wall_s = std::chrono::duration<double>(g_stopSeen - begin).count();
    t.ticks = v->tick_count - first;
    t.days = work_days_between(v->clock, start, v->clock.current);
    t.state = v->run_state;
    t.timed_out = g_stopSeen >= g_deadline;
    t.at_end = compare_dates(v->clock.current, v->clock.session_end) != 0;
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

} // namespace

int main(int argc, char** argv)
{
    int days = 120, plant_days = 30;
    double max_s = 20.0; // a run's time at most
    std::string data, only;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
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
        else {
            std::fprintf(stderr, "vorn_window_bench: unknown option %s\n", k.c_str());
            data.clear();
            break;
        }
    }
    if (data.empty() || days < 1 || plant_days < 1 || !(max_s > 0) || argc % 2 == 0) {
        std::fprintf(stderr, "usage: vorn_window_bench --data DATA_DIR [--days 120] [--plant-days 30] [--only NAME]"
                             " [--max-seconds 20]\n");
        return 2;
    }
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
    CVornApp app;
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
    // The headless tick, best of three (a busy machine slows a single run).
    Headless headless = headless_ns_per_tick(scenario, days);
    for (int i = 0; i < 2; ++i) {
        const Headless again = headless_ns_per_tick(scenario, days);
        if (again.wall_ns > 0 && again.wall_ns < headless.wall_ns)
            headless = again;
    }
    bool short_run = false;
    if (headless.days != days) {
        std::printf("headless SHORT RUN: %d of %d working days\n", headless.days, days);
        short_run = true;
    }
    std::printf("headless ns_per_tick %.0f cpu_ns_per_tick %.0f (%d working days of the sample)\n",
                headless.wall_ns, headless.cpu_ns, headless.days);
    for (const Shown& s : shown) {
        // One of them alone (to profile it): its name's start, "plant" for the plant drawn every minute.
        if (!only.empty() && (only == "plant" ? !s.plant_every_minute
                                              : s.plant_every_minute || std::string(s.name).rfind(only, 0) != 0))
            continue;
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
        const int asked = s.plant_every_minute ? plant_days : days;
        const Timed t = run_shown(s.command, asked, max_s);
        if (t.days != asked) {
            // The ratio below is over other days than the headless tick's: said first.
            std::printf("%-38s SHORT RUN: %d of %d working days (%s)\n", s.name, t.days, asked,
                        t.timed_out ? "out of time" : t.at_end ? "the session ended" : state_name(t.state));
            short_run = true;
        }
        const double ns = t.ticks > 0 ? t.wall_s * 1e9 / static_cast<double>(t.ticks) : 0;
        const double cpu_ns = t.ticks > 0 ? t.cpu_s * 1e9 / static_cast<double>(t.ticks) : 0;
        std::printf("%-38s days_per_s %7.1f ns_per_tick %7.0f ratio_to_headless %6.1f cpu_ratio %6.1f"
                    " (%d days, %.3f s, rss %ld kB)\n",
                    s.name, t.wall_s > 0 ? t.days / t.wall_s : 0, ns, headless.wall_ns > 0 ? ns / headless.wall_ns : 0,
                    headless.cpu_ns > 0 ? cpu_ns / headless.cpu_ns : 0, t.days, t.wall_s, rss_kb());
        std::fflush(stdout);
    }

    // A stopped session: the program waits for messages.
    CVornView* v = app.window()->session();
    if (v == nullptr)
        return 1;
    v->SetRunState(RUN_STOPPED);
    PumpEvents(200);
    SetTimer(0, 0, 2000, quit_now);
    const double cpu0 = cpu_seconds();
    const auto t0 = Clock::now();
    app.Run();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = cpu_seconds() - cpu0;
    std::printf("stopped session cpu_share %.2f %% of a core over %.2f s\n", 100.0 * cpu / wall, wall);
    if (short_run)
        std::printf("SHORT RUNS: some lines cover fewer working days than asked (above)\n");
    std::fflush(stdout);

    // Play not saved is let go (the first script answers its question).
    host.Answer(IDYES, "", "Are you sure you want to exit?");
    if (CMainFrame* f = app.frame(); f != nullptr && IsWindow(f->m_hWnd))
        f->SendMessage(WM_CLOSE, 0, 0);
    fs::remove_all(work, ec);
    return short_run ? 3 : 0;
}
