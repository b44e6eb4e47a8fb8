// A teacher's scenario that loads but will not run as it looks: a machine on the "Schedule"
// rule that no plan fills, a stocked common part whose code does not say so. Each is told in
// a box at load naming the machine or the part; the session starts and runs.
#include "session/sample_session.h"
#include <gtest/gtest.h>

using namespace sample_session;

namespace {

const std::string kScheduleWords =
    "\" dispatch rule, but the raw material release is \"";
std::string schedule_warning(const char* machine, const char* release)
{
    return std::string("Scenario warning|Machine ") + machine + " uses the \"Schedule" + kScheduleWords + release +
           "\", not \"MRP Schedule\": no plan fills its schedule, so it starts no work and the products that need it "
           "are not made. Give it another rule (Machine policy) or choose \"MRP Schedule\" (Raw material release).";
}

std::string common_part_warning(const char* code)
{
    return std::string("Scenario warning|Product ") + code +
           " is kept in stock as a common part, but its code does not begin with U or V: route drawing, the DBR "
           "release and the MRP option treat it as a finished product. Name a common part with U or V (U1, V2).";
}

// M2's item 13 is its dispatch rule (3: "Schedule"); PRODUCTION's third record starts with the
// release (1 Immediate ... 3 MRP Schedule, 5 DBR Contrain) and the constraint machine.
const std::string m2_fifo = "^M2^45^1^2^2^80000", m2_schedule = "^M2^45^3^2^2^80000";
const std::string release_immediate = "^1^1^40^64^40^@";

} // namespace

TEST(ScenarioWarnings, EachMistakeIsToldAtLoadByNameAndTheRunGoesOn)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> edits;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"M2 on Schedule under Immediate release", {{m2_fifo, m2_schedule}},
         {schedule_warning("M2", "Immediate release")}},
        {"M2 on Schedule under DBR Contrain with M1 the drum",
         {{m2_fifo, m2_schedule}, {release_immediate, "^5^0^40^64^40^@"}},
         {schedule_warning("M2", "DBR Contrain")}},
        {"A2 stocked as a common part", {{"^A2^3^0^0^0^1^480^0^0^@", "^A2^3^0^0^0^2^480^0^0^@"}},
         {common_part_warning("A2")}},
        {"both", {{m2_fifo, m2_schedule}, {"^A2^3^0^0^0^1^480^0^0^@", "^A2^3^0^0^0^2^480^0^0^@"}},
         {schedule_warning("M2", "Immediate release"), common_part_warning("A2")}},
        // What runs as it looks says nothing: the sample; Schedule under MRP Schedule; the drum
        // on Schedule under DBR Contrain.
        {"the sample", {}, {}},
        {"M2 on Schedule under MRP Schedule", {{m2_fifo, m2_schedule}, {release_immediate, "^3^1^40^64^40^@"}}, {}},
        {"the drum M2 on Schedule under DBR Contrain", {{m2_fifo, m2_schedule}, {release_immediate, "^5^1^40^64^40^@"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = sample_text();
        for (const auto& [from, to] : c.edits)
            text = replaced(text, from, to);
        TempDir dir;
        const std::string path = dir / "teacher.vnb";
        std::ofstream(path, std::ios::binary) << text;
        SessionDriver d;
        ASSERT_TRUE(d.start(path, program_options(1)));
        std::vector<std::string> warnings;
        for (const std::string& box : d.prompts())
            if (box.starts_with("Scenario warning|"))
                warnings.push_back(box);
        EXPECT_EQ(warnings, c.boxes);
        // The run goes on past the warnings: a working day passes.
        const SimDateTime start = d.clock().current;
        d.runTicks(480);
        EXPECT_NE(compare_dates(d.clock().current, start), DateOrder::Earlier);
    }
}
