// What the student looks at never changes the session.
//
// A year of the sample and of a two-shift variant of it, run in the windowed
// program with each department shown in turn (and once with the plant drawn
// every minute), saved at each month's first minute; every saved set must be
// the headless run's, byte for byte.
#include "app/sessions.h"
#include "app/state_names.h"
#include "appgui/vorn_gui.h"
#include "plat/config.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "support/sample_program.h"
#include "support/scenario.h"
#include "vorn/assembly.h"
#include "year_program.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace plat;

namespace {

namespace fs = std::filesystem;

constexpr const char* STATE_FILES[] = {"MGR", "PRC", "MRK", "PRD", "FNC"};

struct Shown {
    const char* name;
    int command;
    bool plant_every_minute;
};

const Shown SHOWN[] = {
    {"Marketing", ID_MARKETING, false},   {"Purchasing", ID_PURCHASING, false},
    {"Production", ID_PRODUCTION, false}, {"Finance", ID_FINANCE, false},
    {"PlantEveryMinute", ID_PRODUCTION, true},
};

struct Case {
    const char* scenario;   // "one" the sample, "two" the sample on two shifts
    Shown shown;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.scenario << "Shift" << c.shown.name; }

void plant_every_minute(CVornView& s)
{
    auto* p = dynamic_cast<ProductionDepartment*>(s.production);
    ASSERT_NE(p, nullptr);
    p->engine().display_frequency = 2;
}

// Runs from the session's first minute to the next year's first minute,
// restarting the run where the new year halts it, as Continue does; `step`
// makes one idle call, `save` saves the set under its name at each new
// month's first minute.
void run_a_year(CVornView& s, const std::function<void()>& step, const std::function<void(const std::string&)>& save)
{
    const int16_t first_year = s.clock.current.year;
    int16_t month = s.clock.current.month;
    int saved = 0;
    s.run_until = s.clock.current;
    s.run_until.year = static_cast<int16_t>(s.run_until.year + 2);
    s.SetRunState(RUN_RUNNING);
    for (long i = 0; i < 4000000; ++i) {
        if (s.clock.current.month != month) {
            month = s.clock.current.month;
            const RunState was = static_cast<RunState>(s.run_state);
            s.Stop();
            save("M" + std::to_string(++saved));
            if (s.clock.current.year != first_year)
                return;
            s.SetRunState(was == RUN_OVER ? RUN_OVER : RUN_RUNNING);
        }
        if (s.run_state == RUN_HOLD)
            s.RestoreHold();
        else if (s.run_state == RUN_STOPPED)
            s.SetRunState(RUN_RUNNING);
        ASSERT_NE(s.run_state, RUN_OVER) << "the sample ended within its first year";
        step();
    }
    FAIL() << "the year did not end";
}

// The files of two saved sets that differ, and where each first does.
std::string differences(const std::string& a, const std::string& b)
{
    std::string out;
    for (const char* ext : STATE_FILES) {
        const std::vector<uint8_t> x = read_bytes(state_file_name(a, ext)), y = read_bytes(state_file_name(b, ext));
        if (x.empty())
            out += std::string(ext) + ": missing in " + a + "; ";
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

class ScreenFree : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenFree, EveryMonthsSavedSetIsTheHeadlessRuns)
{
    const Case& c = GetParam();
    year_program::Program p(c.scenario, "screen-");
    ASSERT_NE(p.session, nullptr);
    ASSERT_FALSE(p.session->config().timer_enabled);
    const std::string scenario = p.folder + (std::string(c.scenario) == "two" ? "/TWOSHIFT.VNB" : "/ONESHIFT.VNB");
    if (std::string(c.scenario) == "two") {
        ASSERT_EQ(p.session->clock.shift_mode, SHIFT_TWO);
    }

    // The headless run first, saved at every month's start.
    std::vector<std::string> months;
    {
        Configuration config;
        config.timer_enabled = false;
        SessionManager h(config, department_assembly());
        ASSERT_TRUE(h.StartSession(scenario, {}));
        CVornView& s = *h.view();
        if (c.shown.plant_every_minute)
            plant_every_minute(s);
        if (HasFatalFailure())
            return;
        run_a_year(s, [&h] { h.IdleStep(); }, [&](const std::string& name) {
            months.push_back(name);
            ASSERT_TRUE(s.SaveSession(p.folder + "/H" + name + ".VNB", false)) << name;
        });
        if (HasFatalFailure())
            return;
    }
    ASSERT_EQ(months.size(), 12u);
    set_active_view(p.session);

    // The window, the department shown, saved through Save as the student saves.
    p.view->ExecuteCommand(c.shown.command);
    PumpEvents();
    if (c.shown.plant_every_minute)
        plant_every_minute(*p.session);
    if (HasFatalFailure())
        return;
    LONG idle = 0;
    run_a_year(*p.session, [&] {
        p.app->OnIdle(idle);
        if (++idle % 16 == 0)
            PumpEvents();
    }, [&](const std::string& name) {
        PumpEvents();
        p.host.ChoosePath(p.folder + "/W" + name + ".VNB");
        p.view->ExecuteCommand(ID_SAVE);
        EXPECT_EQ(differences(p.folder + "/H" + name + ".VNB", p.folder + "/W" + name + ".VNB"), "")
            << "the set saved at month " << name;
    });
}

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const char* scenario : {"one", "two"})
        for (const Shown& s : SHOWN)
            out.push_back({scenario, s});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Year, ScreenFree, ::testing::ValuesIn(cases()), [](const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.scenario) + "Shift" + info.param.shown.name;
});

} // namespace
