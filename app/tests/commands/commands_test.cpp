// The file commands, the background story, the machine-work-percent days,
// the tutor's command record and the configuration file.
#include "app/commands.h"
#include "app/learn_file.h"
#include "app/sessions.h"
#include "support/driver.h"
#include "support/scenario.h"
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Drives the file and setup commands against a scripted platform host. The host takes queued paths
// for file prompts and expected answers for message boxes, and records both, so each test checks
// how many prompts and boxes appeared. ScriptedOpen scripts the learn-level, tutorial and scenario
// choices of Open. CommandFixture changes back to the starting folder, because Open moves into the
// data folder. The tests cover Open, Save As and the policies prompts, reading the background
// story, the January days that allow machine work percent, the tutor's command record, the
// configuration file and the finished goods text.
void put(const std::string& path, const std::string& text)
{
    // Binary mode writes the bytes exactly, with no line-end translation.
    std::ofstream(path, std::ios::binary) << text;
}

struct ScriptedOpen : OpenUi {
    std::optional<int> level;
    bool tutorial = false;
    std::optional<std::string> scenario;
    int tutorials = 0;
    std::vector<std::string> offered;
    // Records whether the tutorial was chosen; an empty level means the user cancelled.
    std::optional<int> choose_learn_level(LearnRecord& r) override
    {
        r.tutorial_chosen = tutorial ? 1 : 0;
        return level;
    }
    std::optional<std::string> choose_scenario(const std::vector<std::string>& list) override
    {
        // Keeps the list it was offered, so a test can compare it with the configuration.
        offered = list;
        return scenario;
    }
    void run_tutorial() override { ++tutorials; }
};

// A learn file with one level file, LEVEL1.VNB, and an empty RESULTS section that the end of a
// learn session appends to.
const char* const kLearn =
    "[FILE_LIST]\n^1^@\n^LEVEL1.VNB^100^Level one^@\n$\n"
    "[DDP_PROFIT_TABLE]\n^80^1^@\n$\n^0^up^down^@\n$\n"
    "[RESULTS]\n^0^@\n$\n[END OF FILE]\n";

struct CommandFixture : ::testing::Test {
    TempDir dir;
    plat::ScriptedHost host;
    std::string old_dir = fs::current_path().string();
    // Restores the working folder that OnOpenSession changed.
    ~CommandFixture() override { fs::current_path(old_dir); }
};

} // namespace

TEST_F(CommandFixture, OpenWithoutLearnFileAsksForAFile)
{
    std::string path = ScenarioBuilder().write(dir.path() / "s.vnb");
    SessionManager sessions(Configuration{.timer_enabled = false});
    host.ChoosePath(path);
    // With no UI and no learn file, Open asks for a file with the VNB filter.
    ASSERT_TRUE(OnOpenSession(sessions, nullptr, dir.path().string()));
    ASSERT_EQ(host.prompts().size(), 1u);
    const plat::FilePrompt& p = host.prompts()[0];
    EXPECT_EQ(p.title, "Open Session");
    ASSERT_EQ(p.filters.size(), 1u);
    EXPECT_EQ(p.filters[0].first, "Vorns files (*.VNB)");
    EXPECT_EQ(p.filters[0].second, "*.VNB;*.vnb");
    EXPECT_EQ(sessions.view()->session_path, path);
    EXPECT_EQ(sessions.view()->learn_session, 0);
    EXPECT_EQ(fs::current_path(), dir.path()) << "Open works in the data folder";

    // A cancel, and a file that is gone (which shows a box), both return false and keep the
    // previous session path.
    host.CancelPrompt();
    EXPECT_FALSE(OnOpenSession(sessions, nullptr, dir.path().string()));
    host.ChoosePath(dir / "gone.vnb");
    host.Answer(plat::IDOK, "Open Session", "Unable to open file: " + (dir / "gone.vnb"));
    EXPECT_FALSE(OnOpenSession(sessions, nullptr, dir.path().string()));
    EXPECT_EQ(sessions.view()->session_path, path);

    // HOLD refuses Open before any prompt. The prompts stay at 3 (the first open, the cancel, the
    // missing file) and the boxes at 2.
    sessions.view()->EnterHold(HELD_MARKETING);
    host.Answer(plat::IDOK, "Open Session", "Can open a new session in HOLD State");
    EXPECT_FALSE(OnOpenSession(sessions, nullptr, dir.path().string()));
    EXPECT_EQ(host.boxes().size(), 2u);
    EXPECT_EQ(host.prompts().size(), 3u);
}

TEST_F(CommandFixture, OpenOffersConfiguredScenariosBeforeTheFileDialog)
{
    std::string path = ScenarioBuilder().write(dir.path() / "PLANT.VNB");
    Configuration c;
    c.timer_enabled = false;
    c.scenarios = {"PLANT.VNB", "OTHER.VNB"};
    SessionManager sessions(c);
    ScriptedOpen ui;
    ui.scenario = "PLANT.VNB";
    // Because the configured list is offered through the UI, no file dialog appears.
    ASSERT_TRUE(OnOpenSession(sessions, &ui, dir.path().string()));
    EXPECT_EQ(ui.offered, c.scenarios);
    EXPECT_EQ(host.prompts().size(), 0u);
}

TEST_F(CommandFixture, OpenFromTheLearnListMakesALearnSession)
{
    put(dir / "VORN.LRN", kLearn);
    ScenarioBuilder().write(dir.path() / "LEVEL1.VNB");
    SessionManager sessions(Configuration{.timer_enabled = false});
    ScriptedOpen ui;
    // No level chosen means a cancel. The tutorial choice then runs the tutorial and opens
    // nothing.
    EXPECT_FALSE(OnOpenSession(sessions, &ui, dir.path().string())) << "cancelled";
    ui.level = 0;
    ui.tutorial = true;
    EXPECT_FALSE(OnOpenSession(sessions, &ui, dir.path().string()));
    EXPECT_EQ(ui.tutorials, 1);
    ui.tutorial = false;
    ASSERT_TRUE(OnOpenSession(sessions, &ui, dir.path().string()));
    EXPECT_EQ(sessions.view()->learn_session, 1);
    ASSERT_NE(sessions.view()->learn_record, nullptr);
    EXPECT_EQ(sessions.view()->learn_record->chosen_level, 0);

    // The end of a learn session records its result in the learn file.
    CVornView& v = *sessions.view();
    // Ending the session appends one result to the learn file and shows no box.
    v.SimulationOver();
    LearnRecord back;
    ASSERT_EQ(load_learn_file(back, dir.path().string()), 1);
    ASSERT_EQ(back.results.size(), 1u);
    EXPECT_EQ(back.results[0].grade, 100);
    EXPECT_EQ(back.results[0].profit, 0);
    EXPECT_EQ(back.results[0].passed, 0) << "profit 0 is below the target 100";
    EXPECT_EQ(host.boxes().size(), 0u) << "a learn session shows no Simulation over box";

    // A plain start clears the learn flag.
    host.ChoosePath(dir / "LEVEL1.VNB");
    fs::remove(dir / "VORN.LRN");
    ASSERT_TRUE(OnOpenSession(sessions, nullptr, dir.path().string()));
    EXPECT_EQ(sessions.view()->learn_session, 0);
}

TEST_F(CommandFixture, SaveAsNamesRulesAndRefusals)
{
    std::string path = ScenarioBuilder().write(dir.path() / "s.vnb");
    Configuration c;
    c.timer_enabled = false;
    c.option_bits = OPTION_PROTECT_SCENARIOS;
    SessionManager sessions(c);
    ASSERT_TRUE(sessions.StartSession(path, {.seed = 1}));
    CVornView& v = *sessions.view();

    // The .vnb extension is added to the typed name, and a .MGR file is written beside it.
    host.ChoosePath(dir / "run1");
    host.Answer(plat::IDOK, "Save Session", "Session was saved successfully as: '" + (dir / "run1.vnb") + "'",
                plat::ScriptedHost::Match::Exact);
    ASSERT_TRUE(SaveSessionAs(v));
    EXPECT_TRUE(fs::exists(dir / "run1.vnb"));
    EXPECT_TRUE(fs::exists(dir / "run1.MGR"));

    // A refused name brings the prompt back; the name mended there is saved,
    // and Cancel there saves nothing.
    host.ChoosePath(dir / "run1.vnb");
    host.ChoosePath(dir / "run2");
    host.Answer(plat::IDOK, "Save Session", "Can not overwrite the existing scenario: '" + path + "'");
    host.Answer(plat::IDOK, "Save Session", "Session was saved successfully as: '" + (dir / "run2.vnb") + "'",
                plat::ScriptedHost::Match::Exact);
    EXPECT_TRUE(SaveSessionAs(v));
    EXPECT_TRUE(fs::exists(dir / "run2.MGR"));
    // The refusal and the retry make 3 prompts; the next refusal and the cancel bring the count to
    // 5.
    EXPECT_EQ(host.prompts().size(), 3u);
    host.ChoosePath(dir / "run1.vnb");
    host.CancelPrompt();
    EXPECT_FALSE(SaveSessionAs(v));
    EXPECT_EQ(host.prompts().size(), 5u);

    v.EnterHold(HELD_PURCHASING);
    host.Answer(plat::IDOK, "Save Session", "Can not save in HOLD State");
    EXPECT_FALSE(SaveSessionAs(v));
    // HOLD refuses before prompting. The boxes so far are two saves, two refusals and the HOLD
    // box.
    EXPECT_EQ(host.prompts().size(), 5u) << "no prompt in HOLD";
    EXPECT_EQ(host.boxes().size(), 5u);
}

TEST_F(CommandFixture, PoliciesPromptsProposeTheSessionName)
{
    std::string path = ScenarioBuilder().write(dir.path() / "plant.v2.vnb");
    SessionManager sessions(Configuration{.timer_enabled = false});
    ASSERT_TRUE(sessions.StartSession(path, {.seed = 1}));
    host.ChoosePath(dir / "p.PLC");
    ASSERT_TRUE(SavePoliciesCommand(*sessions.view()));
    host.ChoosePath(dir / "p.PLC");
    ASSERT_TRUE(LoadPoliciesCommand(*sessions.view()));
    ASSERT_EQ(host.prompts().size(), 2u);
    // Only the last extension of plant.v2.vnb is replaced when the name is proposed.
    EXPECT_EQ(host.prompts()[0].fileName, "plant.v2.PLC");
    EXPECT_EQ(host.prompts()[0].title, "Save Policies");
    EXPECT_EQ(host.prompts()[1].title, "Load Policies File");
    EXPECT_EQ(host.prompts()[1].filters[0].second, "*.PLC;*.plc");
}

TEST_F(CommandFixture, BackgroundStoryIsReadWhole)
{
    std::string line(250, 'a');
    put(dir / "story.txt", line + "\r\nsecond\nlast without line end");
    std::optional<std::string> text = read_background_story(dir / "story.txt");
    ASSERT_TRUE(text);
    // A lone \n becomes \r\n, an existing \r\n is kept as it is, and a 250-character line is not
    // split.
    EXPECT_EQ(*text, line + "\r\nsecond\r\nlast without line end");

    put(dir / "long.txt", std::string(70000, 'x'));
    text = read_background_story(dir / "long.txt");
    ASSERT_TRUE(text);
    // The text is cut to 64000 characters.
    EXPECT_EQ(text->size(), 64000u);

    host.Answer(plat::IDOK, "Background story", "Unable to open file: " + (dir / "none.txt"),
                plat::ScriptedHost::Match::Exact);
    EXPECT_FALSE(read_background_story(dir / "none.txt"));
    // Whether a story counts as help is decided by the file name alone.
    EXPECT_TRUE(story_is_help("VORN.hlp"));
    EXPECT_FALSE(story_is_help("story.txt"));
}

// A story is read only from a regular file: a named pipe (which no program
// writes), a folder or a device named in its place is refused with the
// story's box, at once, and never waited on; a file far larger than the
// story shown (two gigabytes, sparse) gives its first part without being
// read on.
TEST_F(CommandFixture, BackgroundStoryIsReadOnlyFromARegularFile)
{
    const std::string fifo = dir / "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir / "folder.txt");
    // A symbolic link to /dev/zero stands in place of a device.
    fs::create_symlink("/dev/zero", dir / "device.txt");
    for (const char* name : {"fifo.txt", "folder.txt", "device.txt"}) {
        SCOPED_TRACE(name);
        host.Answer(plat::IDOK, "Background story", "Unable to open file: " + (dir / name),
                    plat::ScriptedHost::Match::Exact);
        EXPECT_FALSE(read_background_story(dir / name));
        ASSERT_EQ(host.boxes().size(), 1u);
        // The icon bits of the box type must be the information icon.
        EXPECT_EQ(host.boxes()[0].type & 0xF0u, static_cast<unsigned>(plat::MB_ICONINFORMATION));
        host.clear_records();
    }

    const std::string large = dir / "large.txt";
    put(large, "Once upon a time\nthe plant ran.\n");
    // The file is sparse at 2 GiB, so only its first part is read, line ends converted, and no box
    // appears.
    fs::resize_file(large, (uintmax_t{1} << 31));
    std::optional<std::string> text = read_background_story(large);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), 64000u);
    EXPECT_EQ(text->substr(0, 34), "Once upon a time\r\nthe plant ran.\r\n");
    EXPECT_TRUE(host.boxes().empty());
}

TEST(MachineWorkPercent, TheFirstDaysOfJanuary)
{
    struct Case {
        int16_t mode;
        int year, day;
        bool allowed;
        const char* why;
    };
    // Allowed on 1 January, and on 2 or 3 January only when 1 January was not a working day in
    // that shift mode. For example, 1 January 2000 is a Saturday, so Monday 3 passes in one shift
    // but not in three shifts.
    const Case cases[] = {
        {SHIFT_ONE, 1996, 1, true, "1 January"},
        {SHIFT_ONE, 1995, 2, true, "2 January, a Monday"},
        {SHIFT_ONE, 1995, 3, true, "3 January, a Tuesday"},
        {SHIFT_ONE, 1996, 2, false, "2 January, a Tuesday"},
        {SHIFT_ONE, 1996, 3, false, "3 January, a Wednesday"},
        {SHIFT_ONE, 1998, 2, false, "2 January after a working 1 January"},
        {SHIFT_ONE, 2000, 3, true, "Monday 3 January 2000: the first working day"},
        {SHIFT_ONE, 2000, 4, false, "Tuesday 4 January 2000"},
        {SHIFT_THREE, 2000, 3, false, "three shifts: Saturday 1 January was the first working day"},
    };
    for (const Case& c : cases) {
        CClockPane clock;
        clock.SetShiftMode(c.mode);
        clock.current = {static_cast<int16_t>(c.year - 1900), 1, static_cast<int16_t>(c.day), 8, 0};
        EXPECT_EQ(machine_work_percent_allowed(clock), c.allowed) << c.why;
    }
    CClockPane feb;
    feb.current = {96, 2, 1, 8, 0};
    // No day outside January is allowed.
    EXPECT_FALSE(machine_work_percent_allowed(feb));
}

TEST_F(CommandFixture, CommandRecordIsExactly1044Bytes)
{
    // Bytes 0–1 hold the code (17 here) and the text runs from byte 2 up to its NUL.
    std::string record(1044, 'z');
    record[0] = 17;
    record[1] = 0;
    std::string args = "Decisions,1001,3";
    record.replace(2, args.size() + 1, args + '\0');
    put(dir / "STEPBIN.CMD", record);
    CommandRecord r;
    ASSERT_TRUE(read_command_record(dir / "STEPBIN.CMD", r));
    EXPECT_EQ(r.code, 17);
    EXPECT_EQ(r.text, args);

    std::string no_nul(1044, 'y');
    no_nul[0] = 1;
    no_nul[1] = 0;
    put(dir / "stepbin.cmd", no_nul);
    fs::remove(dir / "STEPBIN.CMD");
    ASSERT_TRUE(read_command_record(dir / "STEPBIN.CMD", r)) << "found whatever its case";
    // With no NUL, the text stops before the last byte: 1044 − 2 − 1 = 1041.
    EXPECT_EQ(r.text.size(), 1041u) << "the last byte is always the end";

    // Any size but 1044 is refused with the "Unable to read" box, both shorter and longer.
    put(dir / "stepbin.cmd", std::string(1000, 'x'));
    host.Answer(plat::IDOK, "", "Unable to read command binary file");
    EXPECT_FALSE(read_command_record(dir / "STEPBIN.CMD", r));
    put(dir / "stepbin.cmd", std::string(1045, 'x'));
    EXPECT_FALSE(read_command_record(dir / "STEPBIN.CMD", r));
    EXPECT_EQ(host.boxes().size(), 2u);
}

TEST_F(CommandFixture, ConfigurationFile)
{
    put(dir / "VORN.CFG",
        "[CONFIGURATION]\n^VORNS^1^256^0^@\n$\n"
        "[SCENARIOS]\n^2^@\n^PLANT.VNB^@\n^runs\\OTHER.VNB^@\n$\n"
        "[ABOUT]\n^A small plant to run.^@\n$\n[END OF FILE]\n");
    Configuration c;
    ASSERT_TRUE(load_configuration(dir / "VORN.CFG", c));
    EXPECT_EQ(c.title, "VORNS");
    EXPECT_TRUE(c.timer_enabled);
    EXPECT_EQ(c.option_bits, OPTION_PROTECT_SCENARIOS);
    EXPECT_EQ(c.scenarios, (std::vector<std::string>{"PLANT.VNB", "runs\\OTHER.VNB"}));
    EXPECT_EQ(c.about, "A small plant to run.");

    put(dir / "BAD.CFG", "[SCENARIOS]\n^1^@\n$\n[END OF FILE]\n");
    // A file without a CONFIGURATION section gives an error box and returns false, leaving the
    // target configuration untouched.
    host.Answer(plat::IDOK, "Data Loading Error", "CONFIGURATION");
    Configuration kept;
    kept.title = "kept";
    EXPECT_FALSE(load_configuration(dir / "BAD.CFG", kept));
    EXPECT_EQ(kept.title, "kept");
}

namespace {
struct FgMarketing : CDepartmentWnd {
    void finished_goods(std::vector<FinishedGoodsRow>& out) override
    {
        // The second row's flag is set, and the expected text leaves that row out.
        out = {{0, 0, "AA", false, 12, 3.5f}, {0, 1, "AB", true, 99, 1.0f}, {1, 0, "BA", false, 0, 10.0f}};
    }
};
struct FgFinance : CDepartmentWnd {
    // AA (0,0) gets 7 and BA (1,0) gets 17, as in the expected text.
    int64_t unit_added_value(int16_t family, int16_t product) override { return family * 10 + product + 7; }
    int64_t fg_value(bool with) override { return with ? 5000 : 4000; }
};
}

TEST_F(CommandFixture, FinishedGoodsText)
{
    std::string path = ScenarioBuilder().write(dir.path() / "s.vnb");
    // The factory swaps in the two scripted departments and keeps the base ones for the rest.
    SessionManager sessions(Configuration{.timer_enabled = false}, [](CVornView& v) {
        Departments d = base_departments(v);
        d.marketing = std::make_unique<FgMarketing>();
        d.finance = std::make_unique<FgFinance>();
        return d;
    });
    ASSERT_TRUE(sessions.StartSession(path, {.seed = 1}));
    // Raw cost is printed with two decimals, added value as a whole number, and the totals follow
    // with and without added value.
    EXPECT_EQ(finished_goods_text(*sessions.view()),
              "       Inv    RmCost    AddValue\n"
              "AA     12     3.50    7\n"
              "BA     0     10.00    17\n"
              "FG Inv with add value: 5000\n"
              "FG Inv with no add value: 4000\n");
}

