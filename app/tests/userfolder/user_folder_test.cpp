// The user's data folder made from the shipped data and kept up as the
// shipped data changes: a shipped folder of the test's own (a copy of the
// real one, changed as an update would change it) and a user's folder.
#include "app/learn_file.h"
#include "app/user_folder.h"
#include "plat/replace.h"
#include "plat/testing.h"
#include "shipped_data.h"
#include "vorn_test_paths.h"
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Every regular file under a folder with its bytes, by relative path.
std::map<std::string, std::string> snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[fs::relative(e.path(), dir).generic_string()] = read(e.path());
    return files;
}

// A course of three levels; results and a last session as the player left them.
std::string learn_file(const std::vector<std::pair<std::string, int>>& levels, const std::string& results,
                       const std::string& last = {})
{
    std::string text = "[FILE_LIST]\n^" + std::to_string(levels.size()) + "^@\n";
    for (const auto& [file, target] : levels)
        text += "^" + file + "^" + std::to_string(target) + "^Title of " + file + "^@\n";
    text += "$\n[DDP_PROFIT_TABLE]\n^80^1^@\n$\n";
    for (const auto& [file, target] : levels)
        text += "^0^" + file + " up^" + file + " down^@\n$\n";
    text += "[RESULTS]\n" + results + "$\n";
    if (!last.empty())
        text += "[LAST_SESSION]\n" + last + "$\n";
    return text + "[END OF FILE]\n";
}

struct Folders : ::testing::Test {
    fs::path shipped, user;
    plat::ScriptedHost host;  // a box shown is a fault here: nothing answers it

    void SetUp() override
    {
        const fs::path base = test_work_dir("user-folder") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(base);
        shipped = base / "shipped";
        user = base / "home" / "vorn";
        vorn_test::copy_shipped_data(shipped);
        fs::copy_file(vorn_test::shipped_data_dir() / SHIPPED_LIST, shipped / SHIPPED_LIST);
    }

    UserFolderOutcome bring()
    {
        const UserFolderOutcome out = bring_shipped_data(shipped.string(), user.string());
        EXPECT_TRUE(host.boxes().empty()) << host.boxes().front().text;
        return out;
    }
};

} // namespace

// The first start: the folder is made and holds every shipped file as it was
// shipped, and nothing that only lies in the shipped folder (a student's
// files from a build folder played in, a tool's leftovers); the shipped
// folder is as it was.
TEST_F(Folders, FirstStartCopiesTheShippedFilesAndNothingElse)
{
    write(shipped / "LASTLRN.VNB", "a game played in the build folder");
    write(shipped / "vorndec.mnu", "a tool's leftover");
    const auto before = snapshot(shipped);

    const UserFolderOutcome out = bring();
    ASSERT_TRUE(out.made);
    EXPECT_TRUE(out.failed.empty());
    auto mine = snapshot(user);
    ASSERT_EQ(mine.count(SHIPPED_RECORD), 1u);
    mine.erase(SHIPPED_RECORD);
    auto expected = before;
    for (const char* stray : {"LASTLRN.VNB", "vorndec.mnu", SHIPPED_LIST})
        expected.erase(stray);
    EXPECT_EQ(mine, expected);
    EXPECT_GE(mine.count("vorn.help/100.html"), 1u) << "the help pages' folder too";
    EXPECT_EQ(snapshot(shipped), before);

    // A second start with nothing newer shipped changes nothing.
    const auto after_first = snapshot(user);
    EXPECT_TRUE(bring().failed.empty());
    EXPECT_EQ(snapshot(user), after_first);
}

// An update of the shipped data: a level the user never changed is the newer
// one; a file the user changed (the configuration) stays the user's, now and
// at the next update; a file the user removed comes back.
TEST_F(Folders, ANewerShippedFileReachesTheUserUnlessTheUserChangedIt)
{
    ASSERT_TRUE(bring().made);
    const std::string my_config = "[CONFIGURATION]\n^MY SCHOOL^0^0^0^@\n$\n[END OF FILE]\n";
    write(user / "VORN.CFG", my_config);
    fs::remove(user / "level2.txt");

    const std::string newer_level = read(shipped / "LEVEL1.VNB") + "\n";
    write(shipped / "LEVEL1.VNB", newer_level);
    write(shipped / "VORN.CFG", read(shipped / "VORN.CFG") + "\n");
    write(shipped / "vorn.help/100.html", "<p>newer help</p>");
    EXPECT_TRUE(bring().failed.empty());
    EXPECT_EQ(read(user / "LEVEL1.VNB"), newer_level);
    EXPECT_EQ(read(user / "vorn.help/100.html"), "<p>newer help</p>");
    EXPECT_EQ(read(user / "VORN.CFG"), my_config);
    EXPECT_EQ(read(user / "level2.txt"), read(shipped / "level2.txt"));

    write(shipped / "VORN.CFG", read(shipped / "VORN.CFG") + "\n");
    EXPECT_TRUE(bring().failed.empty());
    EXPECT_EQ(read(user / "VORN.CFG"), my_config) << "still the user's at the next update";
}

// A newer course: a level put in before the second, the second's target
// raised, the third gone. The results stay with their levels by file name,
// the last session follows its level, the new level is not played yet and
// closes the ones after it until it is passed.
TEST_F(Folders, ANewerCourseKeepsTheResultsOfItsLevels)
{
    write(shipped / "VORN.LRN", learn_file({{"LEVEL1.VNB", 100}, {"LEVEL2.VNB", 200}, {"LEVEL3.VNB", 300}},
                                           "^0^@\n"));
    ASSERT_TRUE(bring().made);
    write(user / "VORN.LRN",
          learn_file({{"LEVEL1.VNB", 100}, {"LEVEL2.VNB", 200}, {"LEVEL3.VNB", 300}},
                     "^3^@\n^85^150^1^@\n^90^250^1^@\n^70^10^0^@\n", "^1^4242^@\n"));

    write(shipped / "VORN.LRN",
          learn_file({{"LEVEL1.VNB", 100}, {"level1b.vnb", 150}, {"LEVEL2.VNB", 220}}, "^0^@\n"));
    EXPECT_TRUE(bring().failed.empty());

    LearnRecord r;
    ASSERT_EQ(load_learn_file(r, user.string()), 1);
    ASSERT_EQ(r.levels.size(), 3u);
    EXPECT_EQ(r.levels[1].file, "level1b.vnb");
    EXPECT_EQ(r.levels[2].target, 220) << "the newer course's target";
    EXPECT_EQ(r.levels[2].rows[0].upper, "LEVEL2.VNB up");
    ASSERT_EQ(r.results.size(), 3u);
    EXPECT_EQ(r.results[0].grade, 85);
    EXPECT_EQ(r.results[0].profit, 150);
    EXPECT_EQ(r.results[0].passed, 1);
    EXPECT_EQ(r.results[1].grade, 0) << "the new level: not played";
    EXPECT_EQ(r.results[1].passed, 0);
    EXPECT_EQ(r.results[2].grade, 90);
    EXPECT_EQ(r.results[2].profit, 250);
    EXPECT_EQ(r.last_level, 2) << "the last session is still Level 2's";
    EXPECT_EQ(r.last_serial, 4242u);
    EXPECT_TRUE(learn_level_available(r, 1));
    EXPECT_FALSE(learn_level_available(r, 2)) << "after the new level, once it is passed";

    // The last session's level dropped from the course: the game is no level's.
    write(shipped / "VORN.LRN", learn_file({{"LEVEL1.VNB", 100}}, "^0^@\n"));
    EXPECT_TRUE(bring().failed.empty());
    ASSERT_EQ(load_learn_file(r, user.string()), 1);
    ASSERT_EQ(r.results.size(), 1u);
    EXPECT_EQ(r.results[0].profit, 150);
    EXPECT_EQ(r.last_level, -1);
}

// A level's file name is a name on the classic file system, where case
// does not count: "level2.vnb" opens the file LEVEL2.VNB. A newer course that
// spells its files in capitals where the user's learn file has them in small
// letters is the same course: each result and the last session stay with
// their level, and the levels they open stay open.
TEST_F(Folders, ANewerCourseKeepsTheResultsOfItsLevelsWhateverTheCaseOfTheirNames)
{
    write(shipped / "VORN.LRN", learn_file({{"level1.vnb", 100}, {"Level2.Vnb", 200}}, "^0^@\n"));
    ASSERT_TRUE(bring().made);
    write(user / "VORN.LRN", learn_file({{"level1.vnb", 100}, {"Level2.Vnb", 200}},
                                        "^2^@\n^85^150^1^@\n^90^250^1^@\n", "^1^77^@\n"));

    write(shipped / "VORN.LRN", learn_file({{"LEVEL1.VNB", 110}, {"LEVEL2.VNB", 220}}, "^0^@\n"));
    EXPECT_TRUE(bring().failed.empty());

    LearnRecord r;
    ASSERT_EQ(load_learn_file(r, user.string()), 1);
    ASSERT_EQ(r.levels.size(), 2u);
    EXPECT_EQ(r.levels[0].file, "LEVEL1.VNB") << "the newer course's spelling";
    EXPECT_EQ(r.levels[1].target, 220);
    ASSERT_EQ(r.results.size(), 2u);
    EXPECT_EQ(r.results[0].profit, 150);
    EXPECT_EQ(r.results[0].passed, 1);
    EXPECT_EQ(r.results[1].grade, 90);
    EXPECT_EQ(r.results[1].profit, 250);
    EXPECT_EQ(r.last_level, 1) << "the last session is still Level 2's";
    EXPECT_EQ(r.last_serial, 77u);
    EXPECT_TRUE(learn_level_available(r, 1));
}

// What the user's folder holds under a shipped name is read only when it is
// a regular file: a named pipe neither hangs the start nor is replaced, and a
// damaged learn file is left for Open to refuse, without a box at the start,
// and merged once it loads again.
TEST_F(Folders, WhatTheUserHoldsIsNeverReadBlindlyNorLost)
{
    ASSERT_TRUE(bring().made);
    fs::remove(user / "story.txt");
    ASSERT_EQ(::mkfifo((user / "story.txt").c_str(), 0600), 0);
    const std::string damaged = "[FILE_LIST]\n^99^@\n$\n[END OF FILE]\n";
    write(user / "VORN.LRN", damaged);
    write(shipped / "story.txt", "a newer story\n");
    const std::string course = learn_file({{"LEVEL1.VNB", 100}}, "^0^@\n");
    write(shipped / "VORN.LRN", course);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(bring().failed.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "the pipe was opened";
    EXPECT_TRUE(fs::is_fifo(user / "story.txt"));
    EXPECT_EQ(read(user / "VORN.LRN"), damaged);

    write(user / "VORN.LRN", learn_file({{"LEVEL1.VNB", 100}}, "^1^@\n^81^120^1^@\n"));
    write(shipped / "VORN.LRN", learn_file({{"LEVEL1.VNB", 130}}, "^0^@\n"));
    EXPECT_TRUE(bring().failed.empty());
    LearnRecord r;
    ASSERT_EQ(load_learn_file(r, user.string()), 1);
    EXPECT_EQ(r.levels[0].target, 130);
    ASSERT_EQ(r.results.size(), 1u);
    EXPECT_EQ(r.results[0].profit, 120);
}

// A folder that cannot be made is said as such; nothing is written.
TEST_F(Folders, AFolderThatCannotBeMadeIsSaid)
{
    write(user.parent_path(), "a file where the folder's parent would be");
    const UserFolderOutcome out = bring();
    EXPECT_FALSE(out.made);
    EXPECT_EQ(read(user.parent_path()), "a file where the folder's parent would be");
}

// A newer shipped file brought while another user's program plants a link
// at the temporary file the copy is made in: the linked file is untouched,
// the copy is refused with a box naming the link and said as not written,
// and the user's copy stays as it was (brought again at the next start).
// A link the user's folder holds in place of a copy is never written through.
TEST_F(Folders, NoCopyGoesThroughALink)
{
    ASSERT_TRUE(bring().made);
    const fs::path victim = user.parent_path() / "victim.txt";
    write(victim, "another user's file");
    const std::string story = read(user / "story.txt");
    write(shipped / "story.txt", "a newer story\n");

    static std::string planted;
    static std::string prefix;
    static std::string to;
    planted.clear();
    prefix = (user / "story.txt").string() + ".tmp";
    to = victim.string();
    plat::SetReplacementProbe([](const std::string& temp) {
        if (planted.empty() && temp.rfind(prefix, 0) == 0) {
            fs::create_symlink(to, temp);
            planted = temp;
        }
    });
    host.Answer(plat::IDOK, "");
    const UserFolderOutcome out = bring_shipped_data(shipped.string(), user.string());
    plat::SetReplacementProbe(nullptr);
    ASSERT_FALSE(planted.empty());
    EXPECT_EQ(out.failed, std::vector<std::string>{(user / "story.txt").string()});
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_EQ(host.boxes()[0].caption, plat::LINK_REFUSED_CAPTION);
    EXPECT_NE(host.boxes()[0].text.find("'" + planted + "'"), std::string::npos) << host.boxes()[0].text;
    EXPECT_EQ(read(victim), "another user's file");
    EXPECT_EQ(read(user / "story.txt"), story);
    fs::remove(planted);
    host.clear_records();

    // The user's folder holds a link where the copy was: it is the user's, never written through.
    fs::remove(user / "story.txt");
    fs::create_symlink(victim, user / "story.txt");
    write(shipped / "story.txt", "the newest story\n");
    bring_shipped_data(shipped.string(), user.string());
    EXPECT_EQ(read(victim), "another user's file");
    EXPECT_TRUE(fs::is_symlink(user / "story.txt"));
}
