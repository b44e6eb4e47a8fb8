// Session files through the real session start: a damaged header, Purchasing, Production or
// Finance file is refused with the damaged-session box or loads, runs ten working days, saves
// and reopens; a header older than the oldest accepted version ends the program after its box.
// The same entry is the libFuzzer target of each file (state_fuzz_main.cpp); each kept input
// in tests/data/fuzz/<file>/ is a case of its own, named by what the session start does with it.
#include "session/state_fuzz.h"
#include "kept_inputs.h"
#include "app/view.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using kept_inputs::Input;
using kept_inputs::Outcome;

const std::filesystem::path kept = std::filesystem::path(VORN_TEST_DATA) / "fuzz";

// The files with a fuzz target of their own here, each with its kept inputs in tests/data/fuzz/<file>/,
// and the kept inputs of the departments' own state-file fuzzers, which stand for the same files.
const std::vector<kept_inputs::Folder> SESSION_READERS = {
    {"mgr", kept / "mgr"},
    {"prd", kept / "prd"},
    {"prc", kept / "prc"},
    {"fnc", kept / "fnc"},
    {"finance_fnc", std::filesystem::path(VORN_SOURCE_DIR) / "finance/tests/data/fuzz/fnc"},
    {"purchasing_prc", std::filesystem::path(VORN_SOURCE_DIR) / "purchasing/tests/data/fuzz/prc"}};
// Working days into the run of the later seeds.
const int LATER_SEED_DAYS[] = {25, 70, 180};

SessionFileOutcome outcome_named(const Input& input)
{
    switch (input.outcome()) {
    case Outcome::Loads: return SessionFileOutcome::Loaded;
    case Outcome::Refused: return SessionFileOutcome::Refused;
    default: return SessionFileOutcome::Ended;
    }
}

const char* prefix_of(SessionFileOutcome o)
{
    return o == SessionFileOutcome::Loaded ? "loads-" : o == SessionFileOutcome::Refused ? "refused-" : "ends-";
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Each kept input laid over the saved sample in place of its file: "loads-" opens, runs ten
// working days, saves and reopens to the same bytes; "refused-" is refused with the damaged-session
// box (the header's id with "Invalid version ID") and the open session stays to its last byte;
// "ends-" ends the program after the old-version box.
class KeptSessionFile : public testing::TestWithParam<Input> {};

TEST_P(KeptSessionFile, DoesWhatItsNameSays)
{
    const Input& input = GetParam();
    const std::string ext = upper(input.path.parent_path().filename().string());
    const std::vector<uint8_t> bytes = input.bytes();
    std::string box;
    const SessionFileOutcome o = fuzz_session_file(ext.c_str(), bytes.data(), bytes.size(), &box);
    ASSERT_NE(input.outcome(), Outcome::Unnamed) << "a kept input is named by what the session start does with it: "
                                                 << prefix_of(o) << "...";
    ASSERT_EQ(o, outcome_named(input));
    if (o == SessionFileOutcome::Refused) {
        const std::string damaged = "Open Session|Damaged session state file: '";
        const std::string tail = "." + ext + "'\nThe session was not opened.";
        const bool invalid_id = ext == "MGR" && box.ends_with("|Invalid version ID");
        // The file, then what it holds in words when its reader names the figure.
        const bool named = box.find("." + ext + "'\nIt holds ") != std::string::npos &&
                           box.ends_with(".\nThe session was not opened.");
        EXPECT_TRUE(invalid_id || (box.starts_with(damaged) && (box.ends_with(tail) || named))) << box;
    }
    if (o == SessionFileOutcome::Ended) {
        EXPECT_NE(box.find("\nOld version of "), std::string::npos) << box;
        EXPECT_TRUE(box.ends_with(" state files - program aborted")) << box;
    }
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptSessionFile, testing::ValuesIn(kept_inputs::in(SESSION_READERS)),
                         kept_inputs::by_folder_and_file);

// Kept scenarios: "refused-" is refused with the data-loading box, "loads-" runs ten working days,
// is saved, reopened and saved again to the same bytes (fuzz_scenario aborts otherwise).
class KeptScenario : public testing::TestWithParam<Input> {};

TEST_P(KeptScenario, DoesWhatItsNameSays)
{
    const Input& input = GetParam();
    const std::vector<uint8_t> bytes = input.bytes();
    std::string box;
    const SessionFileOutcome o = fuzz_scenario(bytes.data(), bytes.size(), &box);
    ASSERT_NE(input.outcome(), Outcome::Unnamed) << "a kept scenario is named by what the session start does with it: "
                                                 << prefix_of(o) << "...";
    ASSERT_EQ(o, outcome_named(input));
    if (o == SessionFileOutcome::Refused) {
        EXPECT_TRUE(box.starts_with("Data Loading Error|")) << box;
        EXPECT_NE(box.find("Data loading error - unable to load"), std::string::npos) << box;
    }
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptScenario, testing::ValuesIn(kept_inputs::in(kept / "scenario")),
                         kept_inputs::by_file);

// Writes the seeds' starting points into VORN_WRITE_SEEDS (run by hand when the file layouts
// change), a folder per file named as the kept inputs are (<file>/loads-<what it holds>): each
// file of the base session, and each as the sample saves it further into the year, where the
// lists hold orders, contracts, shipments and a month's and a year's figures.
TEST(SessionFileCorpus, WritesTheBaseFilesWhenAsked)
{
    const char* out = std::getenv("VORN_WRITE_SEEDS");
    if (out == nullptr)
        GTEST_SKIP() << "VORN_WRITE_SEEDS not set";
    // "<what>.<EXT>" is kept as <ext>/loads-<what>.
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        const size_t dot = name.rfind('.');
        std::string folder = name.substr(dot + 1);
        for (char& c : folder)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::filesystem::path dir = std::filesystem::path(out) / folder;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / ("loads-" + name.substr(0, dot)), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    for (const char* ext : {"MGR", "PRD", "PRC", "FNC"})
        write(std::string("base.") + ext, base_session_file(ext));
    for (int days : LATER_SEED_DAYS)
        for (const char* ext : {"PRC", "FNC"})
            write("day-" + std::to_string(days) + "." + ext, later_session_file(ext, days * 480));
    // Production files of two states that once did not open again: saved at 18:00 of the
    // first day of an extra shift, and with U1 bought, so that a work order fetches it from
    // the stores although no raw material bears its code.
    write("saved-in-the-second-shift-of-an-extra-shift.PRD",
          session_file_with("PRD", 480 + 600, [](CVornView& view) {
              CProductionWnd& p = dynamic_cast<ProductionDepartment&>(*view.production).engine();
              p.extra_shift_start = SimDateTime{95, 1, 3, 8, 0};
              p.extra_shift_end = SimDateTime{95, 1, 6, 16, 0};
          }));
    write("bought-product-with-no-raw-material.PRD", session_file_with("PRD", 480 + 240, [](CVornView& view) {
              dynamic_cast<ProductionDepartment&>(*view.production).engine().Products[1]->buy = 1;
          }));
}
