// The decision-menu file a session start writes for the decision browser,
// over the sample on the assembled departments.
#include "app/sessions.h"
#include "file_size_limit.h"
#include "app/tutor_link.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "plat/testing.h"
#include "vorn/assembly.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test starts its session from the sample in the build's data folder, always with seed 3.
const std::string sample = std::string(VORN_BINARY_DIR) + "/data/SAMPLE.VNB";

// Gives each test a fresh working folder and makes it current, because the session start writes
// vorndec.mnu into the current folder and the tests read it by that relative name.
struct InFolder {
    fs::path dir;
    std::string previous;
    InFolder()
    {
        // The process id keeps parallel test processes apart, and remove_all clears whatever a
        // crashed earlier run left.
        dir = fs::temp_directory_path() / ("vorn-decisions-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        previous = fs::current_path().string();
        fs::current_path(dir);
    }
    // The old folder is made current again before the removal, so the process is never left inside
    // a deleted folder.
    ~InFolder()
    {
        fs::current_path(previous);
        fs::remove_all(dir);
    }
};

// Slot 0 is skipped, and slots 1 to count are read, stopping below MENU_TABLE_TEXTS so a count too
// large for the array cannot read past it; count 3 gives texts[1], texts[2] and texts[3].
std::vector<std::string> texts(const MenuTable& t)
{
    std::vector<std::string> out;
    for (int i = 1; i <= t.count && i < MENU_TABLE_TEXTS; ++i)
        out.push_back(t.texts[static_cast<size_t>(i)]);
    return out;
}

// Also checks that ids run on from first_id (401, 402, ... for actions; 501, ... for policies); a
// wrong id fails with its text, but the text is still collected so the comparison goes on.
std::vector<std::string> texts(const std::vector<DecisionEntry>& list, int32_t first_id)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].id, first_id + static_cast<int32_t>(i)) << list[i].text;
        out.push_back(list[i].text);
    }
    return out;
}

} // namespace

TEST(DecisionMenuOfTheSample, HoldsTheDepartmentsNarrowedMenus)
{
    InFolder folder;
    SessionManager sessions(Configuration{.timer_enabled = false}, department_assembly());
    StartOptions options;
    options.seed = 3;
    ASSERT_TRUE(sessions.StartSession(sample, options));
    CVornView& v = *sessions.view();
    // Copied before other departments build their menus, to show afterwards that building them
    // left the view's own tables unchanged.
    const DepartmentMenus shownBefore = v.menu_tables;

    DecisionMenu file;
    ASSERT_TRUE(read_decision_menu_file("vorndec.mnu", file));
    // The file has a fixed size, whatever the number of entries.
    EXPECT_EQ(fs::file_size("vorndec.mnu"), DECISION_MENU_SIZE);
    EXPECT_EQ(file.title, "Decisions");
    EXPECT_EQ(file.close_caption, "&Close");
    const int commands[3] = {ID_MARKETING, ID_PRODUCTION, ID_PURCHASING};
    const char* names[3] = {"Marketing", "Production", "Purchasing"};
    size_t entries = 0;
    for (size_t g = 0; g < 3; ++g) {
        SCOPED_TRACE(names[g]);
        EXPECT_EQ(file.groups[g].name, names[g]);
        CDepartmentWnd* d = v.department_by_command(commands[g]);
        ASSERT_NE(d, nullptr);
        DepartmentMenus menus;
        // build_menus fills the tables and SelectMenuTexts narrows them; table 1 must match the
        // group's actions and table 2 its policies.
        d->build_menus(menus);
        d->SelectMenuTexts(menus);
        EXPECT_EQ(texts(file.groups[g].actions, 401), texts(menus.tables[1]));
        EXPECT_EQ(texts(file.groups[g].policies, 501), texts(menus.tables[2]));
        entries += file.groups[g].actions.size() + file.groups[g].policies.size();
    }
    EXPECT_GT(entries, 0u) << "the sample names some decisions";
    // Only three departments fill groups, so the fourth stays unnamed.
    EXPECT_TRUE(file.groups[3].name.empty());
    // The shown department's popups were left alone.
    for (size_t t = 0; t < 3; ++t)
        EXPECT_EQ(texts(v.menu_tables.tables[t]), texts(shownBefore.tables[t]));
    // Written again, the same bytes.
    std::ifstream first("vorndec.mnu", std::ios::binary);
    // Unchanged view, so a second write must give byte-identical output.
    const std::string before((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WriteDecisionMenu(v));
    std::ifstream second("vorndec.mnu", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(second)), std::istreambuf_iterator<char>()), before);
}

TEST(DecisionMenuOfTheSample, FailedWriteRemovesTheOldFileWithABox)
{
    InFolder folder;
    plat::ScriptedHost host;
    // Answers the error box the failed write is expected to show.
    host.Answer(plat::IDOK, "");
    SessionManager sessions(Configuration{.timer_enabled = false}, department_assembly());
    StartOptions options;
    options.seed = 3;
    ASSERT_TRUE(sessions.StartSession(sample, options));
    ASSERT_TRUE(fs::exists("vorndec.mnu"));
    // Drops the boxes of the start so that only those from the failed write are counted.
    host.clear_records();
    // Starts true so that a write that never ran cannot pass the check below.
    bool written = true;
    // The signal's disposition is read before and after, so the check can show FileSizeLimit put
    // it back.
    struct sigaction before {};
    ::sigaction(SIGXFSZ, nullptr, &before);
    {
        // A full disk: no file of the process may grow past 1000 bytes.
        const FileSizeLimit full(1000);
        written = WriteDecisionMenu(*sessions.view());
    }
    struct sigaction after {};
    ::sigaction(SIGXFSZ, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the cases after this one see the signal as it was";
    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::exists("vorndec.mnu")) << "a stale file would open other decisions";
    size_t left = 0;
    for (const auto& e : fs::directory_iterator("."))
        left += e.path().filename().string().rfind("vorndec.mnu", 0) == 0 ? 1 : 0;
    EXPECT_EQ(left, 0u) << "no temp file left";
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_EQ(host.boxes()[0].text, "Unable to write decision menu file vorndec.mnu");
}

// The browser greys what the simulator's menus grey: in the sample (immediate release, orders
// not from the forecast) Production's forecast entries and its MRP lead time do nothing, and
// the file marks those three, and only those, grey. Under MRP the lead time is live again.
TEST(DecisionMenuOfTheSample, MarksTheEntriesTheMenusGreyGrey)
{
    InFolder folder;
    SessionManager sessions(Configuration{.timer_enabled = false}, department_assembly());
    StartOptions options;
    options.seed = 3;
    ASSERT_TRUE(sessions.StartSession(sample, options));
    // Rereads the file on each call so it sees the latest write; yields "group: text" for each
    // greyed entry, actions before policies.
    const auto greyed = [] {
        DecisionMenu file;
        EXPECT_TRUE(read_decision_menu_file("vorndec.mnu", file));
        std::vector<std::string> out;
        for (const DecisionGroup& g : file.groups)
            for (const auto* list : {&g.actions, &g.policies})
                for (const DecisionEntry& e : *list)
                    if (e.greyed)
                        out.push_back(g.name + ": " + e.text);
        return out;
    };
    EXPECT_EQ(greyed(), (std::vector<std::string>{"Production: &Forecast range", "Production: &Edit forecast",
                                                  "Production: &MRP lead time"}));
    CVornView& v = *sessions.view();
    CDepartmentWnd* production = v.department_by_command(ID_PRODUCTION);
    ASSERT_NE(production, nullptr);
    // Raw material release "MRP", as the policy dialog would set it.
    auto* plant = dynamic_cast<ProductionDepartment*>(production);
    ASSERT_NE(plant, nullptr);
    plant->engine().release_policy = 1;
    // Written again explicitly so the file reflects the changed policy.
    ASSERT_TRUE(WriteDecisionMenu(v));
    EXPECT_EQ(greyed(), (std::vector<std::string>{"Production: &Forecast range", "Production: &Edit forecast"}));
}
