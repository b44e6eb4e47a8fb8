// A saved session reopens as it was saved, whichever program opens it.
//
// The windowed program over variants of the sample (several units on a
// machine, each department shown first or watched, a buyer who orders at
// once) runs with one department shown and is saved through its Save
// command at the minutes where a session's files are most particular: the
// last minute of the day before a delivery falls due, that day's first
// minute (08:00, its daily steps just done), the next one (idle units
// dispatched to queued work) and its noon. Each saved set then goes three
// ways:
// - reopened through the program's Open and saved again at once: the same
//   bytes;
// - reopened there, the same department shown, and run on to a later moment:
//   the same files as the run that never stopped;
// - reopened headless on a screen of another size (as the headless program
//   reopens it) the same two ways.
#include "app/sessions.h"
#include "app/state_names.h"
#include "appgui/vorn_gui.h"
#include "plat/config.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "purchasing/purchasing_dept.h"
#include "support/sample_program.h"
#include "support/scenario.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace plat;

namespace {

namespace fs = std::filesystem;

constexpr const char* STATE_FILES[] = {"MGR", "PRC", "MRK", "PRD", "FNC"};

// A scenario of the test: the sample with its machines' units and the
// department it shows first changed, and the department the student watches.
struct Variant {
    const char* name;
    int m1_units;        // the sample's M1 has one unit, at most two
    int m2_units;        // M2 has two, at most three
    int first;           // NEW_FEATURES' first department (0 Marketing ... 3 Finance)
    int shown;           // the department shown while it runs
};

void PrintTo(const Variant& v, std::ostream* out) { *out << v.name; }

const Variant VARIANTS[] = {
    {"TwoUnitsEachProductionFirstAndShown", 2, 2, 1, ID_PRODUCTION},
    {"ThreeUnitsOnM2ProductionShownMarketingFirst", 1, 3, 0, ID_PRODUCTION},
    {"TwoUnitsEachPurchasingFirstAndShown", 2, 2, 2, ID_PURCHASING},
    {"MarketingShownFinanceFirst", 2, 3, 3, ID_MARKETING},
    {"FinanceShownProductionFirst", 1, 2, 1, ID_FINANCE},
};

// The sample's machine record with `units` units, each last on the job the
// sample's units name.
std::string machines(const Variant& v)
{
    const auto unit_lines = [](int n, const char* line) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += line;
        return s;
    };
    return "^2^@\n$\n"
           "^20^40^7^0^14^0^10^2^100^" + std::to_string(v.m1_units) + "^M1^30^1^2^2^50000^3^2^10^@\n" +
           unit_lines(v.m1_units, "^0^@\n") +
           "^3^20000^30000^30^60^120^@\n"
           "^3^8000^24000^90^100^115^@\n"
           "^5^5^5^5^5^5^5^5^5^5^5^5^@\n"
           "^3^3^3^3^3^3^3^3^3^3^3^3^@\n"
           "^20^20^20^20^20^20^20^20^20^20^20^20^@\n"
           "$\n"
           "^260^40^7^0^14^0^5^1^100^" + std::to_string(v.m2_units) + "^M2^45^1^2^2^80000^4^3^5^-1^@\n" +
           unit_lines(v.m2_units, "^1^@\n") +
           "^2^16000^30^90^@\n"
           "^1^100^@\n"
           "^4^4^4^4^4^4^4^4^4^4^4^4^@\n"
           "^2^2^2^2^2^2^2^2^2^2^2^2^@\n"
           "^25^25^25^25^25^25^25^25^25^25^25^25^@\n"
           "$\n";
}

std::string write_variant(const std::string& folder, const Variant& v)
{
    const std::vector<uint8_t> bytes = read_bytes(folder + "/SAMPLE.VNB");
    ScenarioBuilder b = ScenarioBuilder::from_text(std::string(bytes.begin(), bytes.end()));
    b.set("RMachines", machines(v));
    // XA and YA ordered as soon as a part is issued, so deliveries fall due on the days saved.
    b.set("PURCHASING",
          "^2^@\n$\n"
          "^X^9^2^@\n"
          "^A^60^120^400^800^399^100^0^0.1^0.05^0^0.2^0.1^0^80^90^85^100^95^70^60^75^80^90^100^110^@\n"
          "^B^180^120^300^500^200^60^1^0^0^0^0^0^0^50^50^50^50^50^50^50^50^50^50^50^50^@\n"
          "$\n"
          "^Y^12^1^@\n"
          "^A^60^220^500^800^499^100^1^0^0^0^0^0^0^30^30^30^30^30^30^30^30^30^30^30^30.7^@\n"
          "$\n");
    // The sample's seed and story; its end date stays unset.
    b.set("NEW_FEATURES", "^-1^" + std::to_string(v.first) + "^story.txt^12345^-1^-1^@\n$\n");
    return b.write(fs::path(folder) / "VARIANT.VNB");
}

// The windowed program as it starts, over a working copy of the sample's
// folder with the program's configuration (no timer: the Timer pane would
// count the wall clock's seconds into the files).
struct Program {
    ScriptedHost host;
    std::unique_ptr<CVornApp> app;
    CVornWindow* view = nullptr;
    std::string folder;

    explicit Program(const Variant& v)
    {
        InitGui();
        register_vorn_resources();
        host.OnDialog(IDD_BACKGROUND, [](HWND d) {
            SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, IDOK)));
        });
        vorn_test::answer_decision_windows(host);
        // Opening over a played session: its play is let go.
        host.Answer(IDNO, "", "has run since");
        host.Answer(IDOK, "Save Session", "saved successfully");
        folder = vorn_test::sample_work_folder("vorn-work", "reopen-");
        fs::copy_file(fs::path(VORN_BINARY_DIR) / "data" / "VORN.CFG", fs::path(folder) / "VORN.CFG");
        setenv("VORN_DATA_DIR", folder.c_str(), 1);
        app = std::make_unique<CVornApp>();
        app->about_at_start = false;
        app->assembly = assemble_departments;
        if (!app->InitInstance())
            throw std::runtime_error("the program did not start");
        view = app->window();
        open(write_variant(folder, v));
    }
    ~Program() { vorn_test::end_program(host, app); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    CVornView* session() const { return view->session(); }

    // Open, as the student opens a file.
    void open(const std::string& path)
    {
        host.ChoosePath(path);
        view->ExecuteCommand(ID_OPEN);
        PumpEvents();
    }
    // Save, as the student saves under a name.
    void save(const std::string& path)
    {
        host.ChoosePath(path);
        view->ExecuteCommand(ID_SAVE);
    }
    // Runs minute by minute, the program's idle work and its windows' turn
    // between, until the clock shows the moment.
    void run_to(const std::function<bool(const CClockPane&)>& reached)
    {
        CVornView* s = session();
        s->run_until = s->clock.current;
        s->run_until.year = static_cast<int16_t>(s->run_until.year + 1);
        s->SetRunState(RUN_RUNNING);
        for (LONG i = 0; !reached(s->clock) && i < 200000; ++i) {
            app->OnIdle(i);
            if (i % 30 == 0)
                PumpEvents();
            ASSERT_NE(s->run_state, RUN_OVER);
        }
        ASSERT_TRUE(reached(s->clock));
        s->Stop();
        PumpEvents();
    }
};

// The headless program: the same departments without windows, on a screen
// of another size than the windowed one's.
struct Headless {
    SessionManager sessions;
    Headless() : sessions(headless_configuration(), department_assembly()) {}
    static Configuration headless_configuration()
    {
        Configuration c;
        c.timer_enabled = false;
        return c;
    }
    bool open(const std::string& path)
    {
        const SIZE window_screen = DesktopSize();
        SetDesktopSize(window_screen.cx == 1024 ? 1280 : 1024, window_screen.cy == 768 ? 960 : 768);
        const bool opened = sessions.StartSession(path, {});
        SetDesktopSize(0, 0);
        return opened;
    }
    // True when the clock came to the moment.
    bool run_to(const std::function<bool(const CClockPane&)>& reached)
    {
        CVornView& s = *sessions.view();
        s.run_until = s.clock.current;
        s.run_until.year = static_cast<int16_t>(s.run_until.year + 1);
        s.SetRunState(RUN_RUNNING);
        for (int i = 0; !reached(s.clock) && i < 200000; ++i) {
            sessions.IdleStep();
            if (s.run_state == RUN_HOLD)
                s.RestoreHold();
        }
        s.Stop();
        return reached(s.clock);
    }
};

bool same_minute(const SimDateTime& a, const SimDateTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}

std::string when(const SimDateTime& t)
{
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d", t.day, t.month, t.year % 100, t.hour, t.minute);
    return text;
}

// The files of two saved sets that differ, and where each first does. Sets
// alike in every byte have the same state hash (the bench's: the five files in
// their order).
std::string differences(const std::string& a, const std::string& b)
{
    std::string out;
    for (const char* ext : STATE_FILES) {
        const std::vector<uint8_t> x = read_bytes(state_file_name(a, ext)), y = read_bytes(state_file_name(b, ext));
        if (x == y)
            continue;
        size_t at = 0, count = 0;
        while (at < x.size() && at < y.size() && x[at] == y[at])
            ++at;
        for (size_t i = 0; i < std::min(x.size(), y.size()); ++i)
            count += x[i] != y[i] ? 1 : 0;
        out += std::string(ext) + ": " + std::to_string(count) + " bytes differ, sizes " + std::to_string(x.size()) +
               "/" + std::to_string(y.size()) + ", first at " + std::to_string(at) + "; ";
    }
    return out;
}

// A machine of several units with more than one of them idle and work
// queued for it: the plant the saves are about.
bool idle_units_with_work(CVornView& s)
{
    auto* p = dynamic_cast<ProductionDepartment*>(s.production);
    if (p == nullptr)
        return false;
    for (const auto& m : p->engine().Machines) {
        int idle = 0;
        for (int u = 0; u < m->active_units; ++u)
            idle += m->Units[static_cast<size_t>(u)]->state == UNIT_IDLE ? 1 : 0;
        if (m->active_units > 1 && idle > 1 && !m->Waiting_WOs_Data.empty())
            return true;
    }
    return false;
}

class ReopenedSession : public ::testing::TestWithParam<Variant> {};

TEST_P(ReopenedSession, IsTheSavedOneInTheWindowAndHeadless)
{
    const Variant& v = GetParam();
    Program p(v);
    ASSERT_NE(p.session(), nullptr);
    p.view->ExecuteCommand(v.shown);
    const int shown = v.shown;

    // The minutes to save at: the last minute before the buyer's first order
    // falls due, and the morning and noon of the day it arrives.
    const CClockPane& clock = p.session()->clock;
    auto* buyer = dynamic_cast<PurchasingDepartment*>(p.session()->purchasing);
    ASSERT_NE(buyer, nullptr);
    const auto& orders = buyer->engine().orders;
    p.run_to([&orders](const CClockPane&) { return !orders.empty(); });
    if (HasFatalFailure())
        return;
    SimDateTime due = orders.front().arrival;
    for (const VendorOrder& o : orders)
        if (compare_dates(o.arrival, due) == DateOrder::Earlier)
            due = o.arrival;
    const auto at = [](SimDateTime day, int hour, int minute) {
        day.hour = static_cast<int16_t>(hour);
        day.minute = static_cast<int16_t>(minute);
        return [day](const CClockPane& c) { return same_minute(c.current, day); };
    };
    const auto due_day_starts = [due](const CClockPane& c) {
        SimDateTime morning = due;
        morning.hour = 8;
        morning.minute = 0;
        return same_minute(c.NextWorkMinute(c.current), morning);
    };
    struct Moment {
        const char* name;
        std::function<bool(const CClockPane&)> reached;
    };
    const Moment moments[] = {
        // The minute whose next working minute is the due day's first.
        {"last minute", due_day_starts},
        {"08:00", at(due, 8, 0)},
        {"08:01", at(due, 8, 1)},
        {"noon", at(due, 12, 0)},
    };
    SimDateTime end = clock.AddWorkDays(due, 2);
    const auto reached_end = at(end, 10, 30);

    // The run that never stops, saved on its way and at its end.
    bool idle_with_work = false;
    std::vector<std::string> saved;
    std::vector<std::string> saved_when;
    for (const Moment& m : moments) {
        p.run_to(m.reached);
        if (HasFatalFailure())
            return;
        saved.push_back(p.folder + "/AT" + std::to_string(saved.size()) + ".VNB");
        saved_when.push_back(std::string(m.name) + " " + when(clock.current));
        idle_with_work = idle_with_work || idle_units_with_work(*p.session());
        if (saved.size() == 1) {
            bool open = false;
            for (const VendorOrder& o : orders)
                open = open || same_minute(o.arrival, due);
            EXPECT_TRUE(open) << "the order due next morning is not on its way at " << saved_when.back();
        }
        p.save(saved.back());
        ASSERT_TRUE(fs::exists(state_file_name(saved.back(), "PRD"))) << saved_when.back();
    }
    p.run_to(reached_end);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(idle_with_work) << "no save found units idle beside queued work";
    const std::string unbroken = p.folder + "/UNBROKEN.VNB";
    p.save(unbroken);
    ASSERT_TRUE(fs::exists(state_file_name(unbroken, "FNC")));

    for (size_t k = 0; k < saved.size(); ++k) {
        SCOPED_TRACE("saved at " + saved_when[k]);
        const std::string n = std::to_string(k);
        // Reopened through Open and saved at once.
        CVornView* before = p.session();
        p.open(saved[k]);
        ASSERT_NE(p.session(), before) << "Open reopened nothing";
        ASSERT_TRUE(p.session()->resumed());
        p.save(p.folder + "/AGAIN" + n + ".VNB");
        EXPECT_EQ(differences(saved[k], p.folder + "/AGAIN" + n + ".VNB"), "") << "window reopen, saved again";
        // Watched as before and run on.
        p.view->ExecuteCommand(shown);
        PumpEvents();
        p.run_to(reached_end);
        if (HasFatalFailure())
            return;
        p.save(p.folder + "/ON" + n + ".VNB");
        EXPECT_EQ(differences(unbroken, p.folder + "/ON" + n + ".VNB"), "") << "window reopen, run on";
    }

    CVornView* window_session = p.session();
    for (size_t k = 0; k < saved.size(); ++k) {
        SCOPED_TRACE("saved at " + saved_when[k]);
        const std::string n = std::to_string(k);
        {
            Headless h;
            ASSERT_TRUE(h.open(saved[k]));
            ASSERT_TRUE(h.sessions.view()->resumed());
            ASSERT_TRUE(h.sessions.view()->SaveSession(p.folder + "/HAGAIN" + n + ".VNB", false));
            EXPECT_EQ(differences(saved[k], p.folder + "/HAGAIN" + n + ".VNB"), "") << "headless reopen, saved again";
            h.sessions.view()->SwitchDepartment(shown);
            ASSERT_TRUE(h.run_to(reached_end));
            ASSERT_TRUE(h.sessions.view()->SaveSession(p.folder + "/HON" + n + ".VNB", false));
            EXPECT_EQ(differences(unbroken, p.folder + "/HON" + n + ".VNB"), "") << "headless reopen, run on";
        }
        set_active_view(window_session);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, ReopenedSession, ::testing::ValuesIn(VARIANTS),
                         [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

} // namespace
