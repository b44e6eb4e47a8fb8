// Learn files, run-log records, run logs and the best-results file.
#include "app/learn_file.h"
#include "app/log_file.h"
#include "app/run_log.h"
#include "app/view.h"
#include "foundation/coder.h"
#include "foundation/file_steps.h"
#include "other_process.h"
#include "plat/replace.h"
#include "support/driver.h"
#include "support/scenario.h"
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Exactly as the writer emits it.
const char* const kLearn =
    "[FILE_LIST]\n"
    "^2^@\n"
    "^LEVEL1.VNB^50000^Level one^@\n"
    "^LEVEL2.VNB^150000^Level two^@\n"
    "$\n"
    "[DDP_PROFIT_TABLE]\n"
    "^80^2^@\n$\n"
    "^0^one low up^one low down^@\n"
    "^50000^one high up^one high down^@\n"
    "$\n"
    "^0^two low up^two low down^@\n"
    "^150000^two high up^two high down^@\n"
    "$\n"
    "[RESULTS]\n"
    "^1^@\n"
    "^85^60000^1^@\n"
    "$\n"
    "[END OF FILE]\n";

// Reads the whole file as raw bytes, so carriage returns and scrambled bytes compare exactly. A
// missing file gives an empty string, because the stream's buffer never opened.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Writes in binary mode so "\r\n" reaches the disk unchanged. The unnamed stream closes at the end
// of the statement, so the bytes are on disk before the next load reads them.
void put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// A plain file loads into its fields, and an update whose change returns true writes it back byte
// for byte. After code_file_quiet codes the file in place, the loader still reads it and reports
// coded as 1, and a rewrite keeps it coded.
TEST(LearnFile, PlainAndCodedFilesRoundTrip)
{
    plat::ScriptedHost host;
    TempDir dir;
    put(dir / "VORN.LRN", kLearn);
    LearnRecord r;
    // load_learn_file answers 1 for a file it read; these tests also show 0 for a missing file and
    // -1 for a refused one.
    ASSERT_EQ(load_learn_file(r, dir.path().string()), 1);
    ASSERT_EQ(r.levels.size(), 2u);
    EXPECT_EQ(r.levels[1].file, "LEVEL2.VNB");
    EXPECT_EQ(r.levels[1].target, 150000);
    // Rows come from [DDP_PROFIT_TABLE]. After the "^80^2^@" header of threshold and row count,
    // each level's block lists a bound followed by two comments, and the first comment is read as
    // upper.
    EXPECT_EQ(r.levels[0].rows[1].upper, "one high up");
    EXPECT_EQ(r.threshold, 80);
    ASSERT_EQ(r.results.size(), 1u);
    EXPECT_EQ(r.results[0].profit, 60000);
    EXPECT_EQ(r.coded, 0);
    // The change callback edits the freshly read record, and its true answer asks for the write.
    // Nothing is edited here, so any byte difference could come only from the writer.
    const auto unchanged = [](LearnRecord&) { return true; };
    ASSERT_TRUE(update_learn_file(dir.path().string(), unchanged));
    EXPECT_EQ(slurp(dir / "VORN.LRN"), kLearn);

    ASSERT_TRUE(code_file_quiet((dir / "VORN.LRN").c_str(), true));
    std::string coded = slurp(dir / "VORN.LRN");
    // Coding must change the bytes; otherwise the coded checks below would pass on a plain file.
    ASSERT_NE(coded, kLearn);
    LearnRecord c;
    ASSERT_EQ(load_learn_file(c, dir.path().string()), 1);
    EXPECT_EQ(c.coded, 1);
    EXPECT_EQ(c.levels[0].title, "Level one");
    ASSERT_TRUE(update_learn_file(dir.path().string(), unchanged));
    EXPECT_EQ(slurp(dir / "VORN.LRN"), coded) << "a coded file stays coded";
    // The ScriptedHost records every message box, and none may appear on this normal path.
    EXPECT_EQ(host.boxes().size(), 0u);
}

// The declared level count caps at six. An over-long title, a results count of 7 or a row count of
// 16 are each refused with a box naming the failing item. A refusal leaves the record's levels
// empty, and a missing file answers 0.
TEST(LearnFile, DamagedFilesRefuseTheOpen)
{
    TempDir dir;
    // Seven identical level records, each file^target^title, come ahead of a zero-row profit table
    // and an empty result list.
    std::string seven = "[FILE_LIST]\n^7^@\n";
    for (int i = 0; i < 7; ++i)
        seven += "^L.VNB^1^t^@\n";
    seven += "$\n[DDP_PROFIT_TABLE]\n^80^0^@\n$\n[RESULTS]\n^0^@\n$\n[END OF FILE]\n";
    std::string six = seven;
    // Only the declared count drops to six; the seventh record stays in the list. The file still
    // loads without a box, so the refusal above follows the count and not the records present.
    six.replace(six.find("^7^@"), 4, "^6^@");
    struct Case {
        std::string text;
        int answer;
        const char* box;
    };
    std::string long_title = kLearn;
    // Forty-one 'T's replace the nine-character "Level one", so the title, the third item of its
    // level record, overruns the allowed length.
    long_title.replace(long_title.find("Level one"), 9, std::string(41, 'T'));
    std::string many_results = kLearn;
    // The four characters "^1^@" become "^7^@", so seven results are announced while only one
    // record follows.
    many_results.replace(many_results.find("^1^@\n^85"), 4, "^7^@");
    std::string many_rows = kLearn;
    // "^80^2^@" (7 characters) becomes "^80^16^@", declaring 16 rows per level; the box names the
    // header's second item.
    many_rows.replace(many_rows.find("^80^2^@"), 7, "^80^16^@");
    const Case cases[] = {
        {seven, -1, "Too many learn levels"},
        {six, 1, nullptr},
        {long_title, -1, "Item num : 3"},
        {many_results, -1, "Item num : 1"},
        {many_rows, -1, "Item num : 2"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh host, so its box count starts from zero and an answer scripted
        // for one case cannot satisfy another.
        plat::ScriptedHost host;
        // Only refusing cases script an answer, for the one box they expect.
        if (c.box != nullptr)
            host.Answer(plat::IDOK, "", c.box);
        put(dir / "VORN.LRN", c.text);
        LearnRecord r;
        EXPECT_EQ(load_learn_file(r, dir.path().string()), c.answer) << (c.box ? c.box : "six levels");
        EXPECT_EQ(host.boxes().size(), c.box != nullptr ? 1u : 0u);
        if (c.answer < 0) {
            EXPECT_TRUE(r.levels.empty());
        }
    }
    // With the file gone the loader answers 0, which is distinct from the -1 of a damaged file.
    fs::remove(dir / "VORN.LRN");
    LearnRecord none;
    EXPECT_EQ(load_learn_file(none, dir.path().string()), 0);
}

// A learn session's save notes the level its game came from and the serial
// of the set it wrote: read back and written back as it stands; a file
// without the note (every older one) reads with none; a note naming no
// level of the file refuses the file like any damaged item.
TEST(LearnFile, TheLastSessionsLevelIsKeptWithItsSet)
{
    plat::ScriptedHost host;
    TempDir dir;
    put(dir / "VORN.LRN", kLearn);
    LearnRecord r;
    ASSERT_EQ(load_learn_file(r, dir.path().string()), 1);
    EXPECT_EQ(r.last_level, -1) << "an older file notes no save";
    const std::string folder = dir.path().string();
    ASSERT_TRUE(update_learn_file(folder, [](LearnRecord& now) {
        now.last_level = 1;
        now.last_serial = 0xF0000001u;  // all 32 bits: above the largest signed figure
        return true;
    }));
    std::string noted = kLearn;
    // The serial is written as a signed 32-bit figure: 0xF0000001 is 4026531841, and minus 2^32
    // that gives -268435455. The new section goes just before [END OF FILE].
    noted.insert(noted.find("[END OF FILE]"), "[LAST_SESSION]\n^1^-268435455^@\n$\n");
    EXPECT_EQ(slurp(dir / "VORN.LRN"), noted);
    LearnRecord back;
    ASSERT_EQ(load_learn_file(back, dir.path().string()), 1);
    EXPECT_EQ(back.last_level, 1);
    EXPECT_EQ(back.last_serial, 0xF0000001u);
    ASSERT_TRUE(update_learn_file(folder, [](LearnRecord&) { return true; }));
    EXPECT_EQ(slurp(dir / "VORN.LRN"), noted) << "read and written again, the same bytes";
    ASSERT_TRUE(update_learn_file(folder, [](LearnRecord& now) {
        // Setting last_level back to -1 makes the writer drop the whole [LAST_SESSION] section,
        // which restores kLearn exactly.
        now.last_level = -1;
        return true;
    }));
    EXPECT_EQ(slurp(dir / "VORN.LRN"), kLearn) << "no save noted, no section";
    EXPECT_TRUE(host.boxes().empty());

    // In this two-level file, neither 2 nor -1 names a level. Each is refused through item 1 with
    // one box, while the serial 7 is accepted.
    for (const char* level : {"2", "-1"}) {
        plat::ScriptedHost refusing;
        refusing.Answer(plat::IDOK, "", "Item num : 1");
        std::string bad = kLearn;
        bad.insert(bad.find("[END OF FILE]"), std::string("[LAST_SESSION]\n^") + level + "^7^@\n$\n");
        put(dir / "VORN.LRN", bad);
        LearnRecord damaged;
        EXPECT_EQ(load_learn_file(damaged, dir.path().string()), -1) << "level " << level;
        EXPECT_EQ(refusing.boxes().size(), 1u);
    }
}

// Save in a learn session keeps to the one file Open offers: the learn
// folder's last session, under any case, with or without its extension.
TEST(LearnFile, OnlyTheLastSessionsNameIsOneOpenOffers)
{
    TempDir dir;
    LearnRecord r;
    r.folder = dir.path().string();
    // Creates sub so that both paths running through it name real folders.
    fs::create_directory(dir / "sub");
    const std::string base = dir.path().string();
    const std::pair<std::string, bool> cases[] = {
        {base + "/LASTLRN.VNB", true},
        {base + "/lastlrn.vnb", true},
        {base + "/LastLrn.vnb", true},
        {base + "/LASTLRN", true},
        {base + "/sub/../LASTLRN.VNB", true},
        {base + "/MYGAME.vnb", false},
        {base + "/LASTLRN.PLC", false},
        {base + "/LASTLRN.VNB.vnb", false},
        {base + "/sub/LASTLRN.VNB", false},
        {"LASTLRN.VNB", false},  // the working folder, not the learn folder
    };
    for (const auto& [name, offered] : cases)
        EXPECT_EQ(is_last_session_name(r, name), offered) << name;
    // The offered path spells the name in capitals, with .VNB, inside the learn folder.
    EXPECT_EQ(last_session_path(r), base + "/LASTLRN.VNB");
}

// Level 0 is open with no result. Level n opens when the result at index n-1 has its passed flag
// set, or has a grade at least the threshold and a profit at least level n-1's target. With 80 and
// 1000 here, {80, 1000, 0} opens level 1, while {79, ...} and {80, 999, ...} do not.
TEST(LearnFile, LevelsOpenInTurn)
{
    LearnRecord r;
    r.threshold = 80;
    // Each level is a file, a title, a target and an empty row list.
    r.levels = {{"A.VNB", "a", 1000, {}}, {"B.VNB", "b", 2000, {}}, {"C.VNB", "c", 3000, {}}};
    EXPECT_TRUE(learn_level_available(r, 0));
    EXPECT_FALSE(learn_level_available(r, 1)) << "no result yet";
    r.results = {{79, 5000, 0}};
    EXPECT_FALSE(learn_level_available(r, 1)) << "grade below the threshold";
    r.results = {{80, 999, 0}};
    EXPECT_FALSE(learn_level_available(r, 1)) << "profit below the target";
    r.results = {{80, 1000, 0}};
    EXPECT_TRUE(learn_level_available(r, 1));
    r.results = {{10, 0, 1}};
    EXPECT_TRUE(learn_level_available(r, 1)) << "passed once stays open";
    // Level 2 stays shut because no result exists at index 1.
    EXPECT_FALSE(learn_level_available(r, 2));
}

// Each record_learn_result stores the chosen level's result in the file and picks a comment from
// one row. That row has the largest bound not above the profit, or is the first row when the
// profit is below every bound. The first text is used when the grade reaches the threshold, and
// the second otherwise.
TEST(LearnFile, ResultPicksTheCommentAndWritesTheFile)
{
    plat::ScriptedHost host;
    TempDir dir;
    put(dir / "VORN.LRN", kLearn);
    LearnRecord r;
    ASSERT_EQ(load_learn_file(r, dir.path().string()), 1);
    struct Case {
        int16_t level;
        int32_t profit;
        float percent;
        const char* comment;
        int32_t passed;
    };
    const Case cases[] = {
        {0, 70000, 79.4f, "one high down", 1},  // low grade: the lower comment; level 0 stays passed
        {0, 49999, 90.0f, "one low up", 1},
        {0, -5, 90.0f, "one low up", 1},        // below the first bound: the first row
        {1, 150000, 80.0f, "two high up", 1},
        {1, 100, 95.0f, "two low up", 1},       // a worse run keeps the pass
    };
    for (const Case& c : cases) {
        r.chosen_level = c.level;
        LearnOutcome o = record_learn_result(r, c.profit, c.percent).value();
        EXPECT_EQ(o.comment, c.comment) << c.profit;
        LearnRecord now;
        // The record is reread from disk on every pass, showing that each recording writes the
        // file at once.
        ASSERT_EQ(load_learn_file(now, dir.path().string()), 1);
        // Recording level 1 for the first time extends the results list from one entry to two.
        ASSERT_GT(now.results.size(), static_cast<size_t>(c.level));
        EXPECT_EQ(now.results[static_cast<size_t>(c.level)].profit, c.profit);
        EXPECT_EQ(now.results[static_cast<size_t>(c.level)].passed, c.passed);
    }
    // chosen_level is still 1 from the last case, so this overwrites level 1's result. The percent
    // 87.6 rounds to the grade 88, and the profit is shown with a trailing dollar sign.
    LearnOutcome o = record_learn_result(r, 1234, 87.6f).value();
    EXPECT_EQ(o.profit_text, "1234$");
    EXPECT_EQ(o.grade_text, "88");
    LearnRecord back;
    ASSERT_EQ(load_learn_file(back, dir.path().string()), 1);
    EXPECT_EQ(back.results.size(), 2u);
    EXPECT_EQ(back.results[1].grade, 88);
    EXPECT_EQ(back.results[1].profit, 1234);
    // Level 1 was passed by the 150000 run, and later worse runs do not clear the flag.
    EXPECT_EQ(back.results[1].passed, 1);
}

// Loading strips every carriage return, so the rewritten file holds none. A CR LF pair inside a
// field becomes a plain line feed, and a lone CR is dropped.
TEST(LearnFile, CarriageReturnsNeverReachTheFile)
{
    plat::ScriptedHost host;
    TempDir dir;
    // A file edited where lines end in CR LF, a comment across two lines.
    put(dir / "VORN.LRN", "[FILE_LIST]\r\n^1^@\r\n^A.VNB^10^a^@\r\n$\r\n[DDP_PROFIT_TABLE]\r\n^80^1^@\r\n$\r\n"
                          "^0^up\r\nhere^down\r^@\r\n$\r\n[RESULTS]\r\n^0^@\r\n$\r\n[END OF FILE]\r\n");
    ASSERT_TRUE(update_learn_file(dir.path().string(), [](LearnRecord&) { return true; }));
    // "up\r\nhere" keeps its line break as "\n", and "down\r" loses its CR.
    EXPECT_THAT(slurp(dir / "VORN.LRN"), HasSubstr("^0^up\nhere^down^@\n"));
    EXPECT_EQ(slurp(dir / "VORN.LRN").find('\r'), std::string::npos);
}

// set_file_step_fault installs a hook that is asked at each file step, and returns the hook it
// replaced. The old hook is put back before the checks, so a failing check cannot leave later
// tests with failing writes.
TEST(LearnFile, FailedSaveKeepsTheOldFile)
{
    plat::ScriptedHost host;
    TempDir dir;
    put(dir / "VORN.LRN", kLearn);
    // The failed write shows one box under the caption "Debug", whose text carries "errno=".
    host.Answer(plat::IDOK, "Debug", "errno=");
    // The disk refuses the new file's bytes.
    const FileStepFault before = set_file_step_fault([](FileStep step, const std::string&) { return step == FileStep::Write; });
    EXPECT_FALSE(update_learn_file(dir.path().string(), [](LearnRecord& now) {
        now.threshold = 1;
        return true;
    }));
    set_file_step_fault(before);
    // The original bytes survive because the new content never replaced the file.
    EXPECT_EQ(slurp(dir / "VORN.LRN"), kLearn);
    EXPECT_EQ(host.boxes().size(), 1u);
}

namespace {
// The hook is a plain function that reads this global, so the loop picks which step fails by
// setting it before installing the hook.
FileStep g_failing = FileStep::Write;
bool fail_learn_step(FileStep step, const std::string& path)
{
    // Fails the chosen step only on paths containing "VORN.LRN"; the temporary "VORN.LRN.tmp"
    // matches too.
    return step == g_failing && path.find("VORN.LRN") != std::string::npos;
}
} // namespace

// A change whose write fails at any step on the way to the disk (a write, the
// flush, the sync, the close, the rename) is reported and leaves the file
// as it was, with no half-written file beside it.
TEST(LearnFile, AChangeThatCannotReachTheDiskLeavesTheFile)
{
    TempDir dir;
    for (FileStep step : {FileStep::Write, FileStep::Flush, FileStep::Sync, FileStep::Close, FileStep::Rename}) {
        put(dir / "VORN.LRN", kLearn);
        plat::ScriptedHost host;
        host.Answer(plat::IDOK, "Debug", "errno=");
        g_failing = step;
        const FileStepFault before = set_file_step_fault(fail_learn_step);
        const bool changed = update_learn_file(dir.path().string(), [](LearnRecord& now) {
            // Changing the result's profit gives a real difference, so the writer has new bytes to
            // send at every step.
            now.results.at(0).profit = 1;
            return true;
        });
        set_file_step_fault(before);
        // The step's enum value is streamed so that a failing pass names which step it was.
        EXPECT_FALSE(changed) << static_cast<int>(step);
        EXPECT_EQ(host.boxes().size(), 1u) << static_cast<int>(step);
        EXPECT_EQ(slurp(dir / "VORN.LRN"), kLearn) << static_cast<int>(step);
        // The temporary file is gone even when the rename is the step that fails.
        EXPECT_FALSE(fs::exists(dir / "VORN.LRN.tmp")) << static_cast<int>(step);
    }
}

// A level's result keeps the whole figure Finance keeps (money is 64-bit
// there), written and read back as it stands, at both ends of its range
// and just past the 32 bits it once had; the comment row and the pass
// compare the whole figure too.
TEST(LearnFile, AResultKeepsItsWholeProfit)
{
    plat::ScriptedHost host;
    TempDir dir;
    put(dir / "VORN.LRN", kLearn);
    LearnRecord r;
    ASSERT_EQ(load_learn_file(r, dir.path().string()), 1);
    struct Case {
        int64_t profit;
        const char* text;
        const char* comment;
        int32_t passed;
    };
    const Case cases[] = {
        {2147483648LL, "2147483648", "two high up", 1},  // just past 32 bits: above the target
        {-2147483649LL, "-2147483649", "two low up", 0},  // just below: a loss, the first row
        {int64_t{1} << 40, "1099511627776", "two high up", 1},
        {INT64_MAX, "9223372036854775807", "two high up", 1},
        {INT64_MIN, "-9223372036854775808", "two low up", 0},
    };
    for (const Case& c : cases) {
        // Each case starts from kLearn, so level 1 has no earlier result and its passed flag
        // reflects this profit alone. For example, 2^31 = 2147483648 reaches the 150000 target and
        // the high row. By contrast, -2147483649 falls below bound 0, takes the first row and does
        // not pass.
        put(dir / "VORN.LRN", kLearn);
        r.chosen_level = 1;
        const LearnOutcome o = record_learn_result(r, c.profit, 90.0f).value();
        EXPECT_EQ(o.profit_text, std::string(c.text) + "$");
        EXPECT_EQ(o.comment, c.comment) << c.text;
        // The figure appears in the file after grade 90 as the full decimal profit, with no cut to
        // 32 bits.
        EXPECT_THAT(slurp(dir / "VORN.LRN"), HasSubstr(std::string("^90^") + c.text + "^"));
        LearnRecord back;
        ASSERT_EQ(load_learn_file(back, dir.path().string()), 1) << c.text;
        ASSERT_EQ(back.results.size(), 2u);
        EXPECT_EQ(back.results[1].profit, c.profit);
        EXPECT_EQ(back.results[1].passed, c.passed) << c.text;
        EXPECT_EQ(back.results[0].profit, 60000) << "a file of 32-bit results reads as it did";
    }
    EXPECT_TRUE(host.boxes().empty());
}

// A figure the learn file cannot hold is a damaged item, refused with the
// file, never cut or saturated: a profit past 64 bits, a target or comment
// bound past 32 bits, a grade past 16, a figure with letters in it.
TEST(LearnFile, AFigurePastItsFieldRefusesTheFile)
{
    TempDir dir;
    struct Case {
        const char* from;
        const char* to;
        const char* box;
    };
    // Most refused figures sit one past their field's range. For a result's profit,
    // 9223372036854775808 is INT64_MAX+1 and -9223372036854775809 is INT64_MIN-1. The grade 32768
    // is one above 16-bit 32767, and 2147483648 and -2147483649 lie one past a 32-bit target and
    // row bound.
    const Case cases[] = {
        {"^85^60000^1^@", "^85^9223372036854775808^1^@", "Item num : 2"},
        {"^85^60000^1^@", "^85^-9223372036854775809^1^@", "Item num : 2"},
        {"^85^60000^1^@", "^85^600x^1^@", "Item num : 2"},
        {"^85^60000^1^@", "^85^^1^@", "Item num : 2"},
        {"^85^60000^1^@", "^32768^60000^1^@", "Item num : 1"},
        {"^LEVEL1.VNB^50000^", "^LEVEL1.VNB^2147483648^", "Item num : 2"},
        {"^50000^one high up", "^-2147483649^one high up", "Item num : 1"},
    };
    for (const Case& c : cases) {
        plat::ScriptedHost host;
        host.Answer(plat::IDOK, "", c.box);
        std::string text = kLearn;
        // Each edit replaces the first occurrence of its from text, and each such text occurs once
        // in kLearn.
        text.replace(text.find(c.from), std::strlen(c.from), c.to);
        put(dir / "VORN.LRN", text);
        LearnRecord r;
        EXPECT_EQ(load_learn_file(r, dir.path().string()), -1) << c.to;
        EXPECT_EQ(host.boxes().size(), 1u) << c.to;
    }
    plat::ScriptedHost quiet;
    std::string blanks = kLearn;
    // The thirteen characters "^85^60000^1^@" become "^85^ -60000 ^1^@". Spaces around the figure
    // are allowed, and the sign still counts.
    blanks.replace(blanks.find("^85^60000^1^@"), 13, "^85^ -60000 ^1^@");
    put(dir / "VORN.LRN", blanks);
    LearnRecord r;
    ASSERT_EQ(load_learn_file(r, dir.path().string()), 1) << "blanks around a figure, as ever";
    EXPECT_EQ(r.results[0].profit, -60000);
}

// Two sessions opened from the same learn file (two simulators of one
// user, or a session and the one Open's question saved) each record their
// own entry from the copy they were opened with: every entry stays.
TEST(LearnFile, EachChangeKeepsWhatOthersWroteSince)
{
    plat::ScriptedHost host;
    TempDir dir;
    put(dir / "VORN.LRN", kLearn);
    const std::string folder = dir.path().string();
    LearnRecord first, second;
    ASSERT_EQ(load_learn_file(first, folder), 1);
    ASSERT_EQ(load_learn_file(second, folder), 1);
    first.chosen_level = 0;
    second.chosen_level = 1;
    // The first session replaces level 0's 60000 with 70000 and grade 90, from a copy loaded
    // before any change.
    ASSERT_TRUE(record_learn_result(first, 70000, 90.0f));
    // A separate change notes a save in between, and the second session's copy knows nothing of
    // it.
    ASSERT_TRUE(update_learn_file(folder, [](LearnRecord& now) {
        now.last_level = 1;
        now.last_serial = 77;
        return true;
    }));
    // The final file holds the earlier result, the save note and this one. So each recording
    // applies only its own entry to the file as read at that moment, not to its stale copy.
    ASSERT_TRUE(record_learn_result(second, 150000, 85.0f));
    LearnRecord back;
    ASSERT_EQ(load_learn_file(back, folder), 1);
    ASSERT_EQ(back.results.size(), 2u);
    EXPECT_EQ(back.results[0].profit, 70000) << "the first session's result";
    EXPECT_EQ(back.results[0].grade, 90);
    EXPECT_EQ(back.results[1].profit, 150000) << "the second session's";
    EXPECT_EQ(back.last_level, 1) << "the save noted between them";
    EXPECT_EQ(back.last_serial, 77u);
    EXPECT_FALSE(fs::exists(dir / "VORN.LRN.tmp"));
    EXPECT_TRUE(host.boxes().empty());
}

// Processes of one user changing the learn file at the same moments, each
// its own entry many times over: the lock beside the file lets one change
// at a time read, change and replace it, so no change is lost.
TEST(LearnFile, ProcessesChangingItTogetherLoseNoChange)
{
    TempDir dir;
    std::string six = "[FILE_LIST]\n^6^@\n";
    for (int i = 0; i < 6; ++i)
        six += "^L" + std::to_string(i) + ".VNB^1^t^@\n";
    // After the zero-row threshold header, seven "$" lines close the header and six empty level
    // tables, one per level. This lets results grow to six entries.
    six += "$\n[DDP_PROFIT_TABLE]\n^80^0^@\n$\n$\n$\n$\n$\n$\n$\n[RESULTS]\n^0^@\n$\n[END OF FILE]\n";
    put(dir / "VORN.LRN", six);
    const std::string folder = dir.path().string();
    constexpr int kProcesses = 4;
    constexpr int kChanges = 60;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // Each child repeats the same read-change-write 60 times, while the parent only waits.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            plat::ScriptedHost quiet;
            quiet.Answer(plat::IDOK, "");
            bool ok = true;
            for (int i = 0; i < kChanges && ok; ++i)
                ok = update_learn_file(folder, [p](LearnRecord& now) {
                    // Slot p exists only once some change has grown the list that far, so each
                    // change grows it when it is short.
                    if (now.results.size() <= static_cast<size_t>(p))
                        now.results.resize(static_cast<size_t>(p) + 1);
                    now.results[static_cast<size_t>(p)].profit += 1;
                    return true;
                });
            ::_exit(ok && quiet.boxes().empty() ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        // waitpid reaps each child, and its status carries the child's verdict into the parent's
        // checks.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a process's change failed";
    }
    plat::ScriptedHost host;
    LearnRecord back;
    ASSERT_EQ(load_learn_file(back, folder), 1);
    ASSERT_EQ(back.results.size(), static_cast<size_t>(kProcesses));
    for (int p = 0; p < kProcesses; ++p)
        EXPECT_EQ(back.results[static_cast<size_t>(p)].profit, kChanges) << "process " << p;
}

// Another program keeps the learn file's lock past any wait (it hangs while
// holding it): a level's result recorded meanwhile, and the level a save
// then notes, neither hold the window up nor are lost. The student is told
// in words which entry waits; Open meanwhile offers what the result opens;
// a try while the lock stays taken writes nothing, and the first try once it
// is let go writes both, in the order they were made.
TEST(LearnFile, EntriesWaitForALockAnotherProgramKeeps)
{
    plat::ScriptedHost host;
    TempDir dir;
    put(dir / "VORN.LRN", kLearn);
    const std::string folder = dir.path().string();
    LearnRecord r;
    ASSERT_EQ(load_learn_file(r, folder), 1);
    r.chosen_level = 1;
    // LockKeeper takes the lock file beside VORN.LRN and holds it until let_go.
    other_process::LockKeeper keeper(dir / "VORN.LRN.lock");
    ASSERT_TRUE(keeper.held());

    host.Answer(plat::IDOK, "", "in use by another program");
    const auto start = std::chrono::steady_clock::now();
    // The result counts as recorded even though the file cannot be written yet; it is kept
    // waiting.
    ASSERT_TRUE(record_learn_result(r, 150000, 85.0f));
    // Along with the change, keep_learn_change takes the words naming the entry and the box
    // caption. Waiting means the entry was kept for a later try.
    EXPECT_EQ(keep_learn_change(folder, "The level the saved game counts for", "Save Session",
                                [](LearnRecord& now) {
                                    now.last_level = 0;
                                    now.last_serial = 5;
                                    return true;
                                }),
              LearnKept::Waiting);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(LEARN_LOCK_WAIT_MS / 2))
        << "neither waited for the lock's whole wait";
    ASSERT_EQ(host.boxes().size(), 2u);
    EXPECT_EQ(host.boxes()[0].caption, "Simulation over");
    // The result's box names the level by its title, "Level two", from chosen_level 1.
    EXPECT_EQ(host.boxes()[0].text, "The course's learn file VORN.LRN is in use by another program.\n"
                                    "The result of Level two is kept, and written into it as soon as it is free.");
    EXPECT_EQ(host.boxes()[1].caption, "Save Session");
    EXPECT_EQ(host.boxes()[1].text, "The course's learn file VORN.LRN is in use by another program.\n"
                                    "The level the saved game counts for is kept, and written into it as soon as "
                                    "it is free.");
    EXPECT_EQ(slurp(dir / "VORN.LRN"), kLearn);
    EXPECT_TRUE(learn_changes_waiting());
    // Waiting entries are named in the order they were kept, joined by " and ".
    EXPECT_EQ(waiting_learn_changes_words(), "The result of Level two and The level the saved game counts for");

    LearnRecord shown;
    // open_learn_file applies the waiting entries over what it reads. Open therefore shows level 1
    // passed and last_level 0, while the file itself still holds kLearn.
    ASSERT_EQ(open_learn_file(shown, folder), 1);
    ASSERT_EQ(shown.results.size(), 2u) << "Open offers the file as it will be";
    EXPECT_EQ(shown.results[1].profit, 150000);
    EXPECT_EQ(shown.results[1].passed, 1);
    EXPECT_EQ(shown.last_level, 0);
    // While the lock is still held, a retry writes nothing and answers false.
    EXPECT_FALSE(retry_waiting_learn_changes());
    EXPECT_EQ(slurp(dir / "VORN.LRN"), kLearn);

    keeper.let_go();
    // Once the lock is free, one retry writes both entries and empties the waiting list.
    EXPECT_TRUE(retry_waiting_learn_changes());
    EXPECT_FALSE(learn_changes_waiting());
    LearnRecord back;
    ASSERT_EQ(load_learn_file(back, folder), 1);
    ASSERT_EQ(back.results.size(), 2u);
    EXPECT_EQ(back.results[0].profit, 60000) << "the result before stays";
    EXPECT_EQ(back.results[1].grade, 85);
    EXPECT_EQ(back.results[1].profit, 150000);
    EXPECT_EQ(back.results[1].passed, 1);
    EXPECT_EQ(back.last_level, 0);
    EXPECT_EQ(back.last_serial, 5u);
    // Writing the waiting entries adds no further box.
    EXPECT_EQ(host.boxes().size(), 2u);
    for (const plat::BoxRecord& b : host.boxes())
        EXPECT_EQ(b.text.find("errno"), std::string::npos) << b.text;
}

// A damaged learn file in a folder of a teacher's (not the student's own,
// which the shipped data fills): Open names VORN.LRN and what is wrong with
// it in its box and is refused; with nothing to restore the course from,
// the file stays where it is, as it is.
TEST(LearnFile, ADamagedFileOfATeachersFolderIsNamedAndLeft)
{
    plat::ScriptedHost host;
    TempDir dir;
    std::string damaged = kLearn;
    // The nine characters "^85^60000" become "^85^6x000", damaging the profit of the only result
    // record.
    damaged.replace(damaged.find("^85^60000"), 9, "^85^6x000");
    put(dir / "VORN.LRN", damaged);
    host.Answer(plat::IDOK, "Open Session", "VORN.LRN is damaged");
    LearnRecord r;
    EXPECT_EQ(open_learn_file(r, dir.path().string()), -1);
    ASSERT_EQ(host.boxes().size(), 1u);
    // The section's count line "^1^@" is record 1, so the result row is record 2, and its profit
    // is item 2.
    EXPECT_EQ(host.boxes()[0].text,
              "The course's learn file VORN.LRN is damaged: item 2 of record 2 (topic 1) in its section [RESULTS] "
              "cannot be read.\nThe course cannot go on until the file is mended or removed.");
    EXPECT_TRUE(r.levels.empty());
    // Nothing is repaired or moved: the bytes stay as they were, and no VORN.LRN.damaged copy
    // appears.
    EXPECT_EQ(slurp(dir / "VORN.LRN"), damaged);
    EXPECT_FALSE(fs::exists(dir / "VORN.LRN.damaged"));
}

TEST(LearnFile, ChoicePaths)
{
    plat::ScriptedHost host;
    TempDir dir;
    put(dir / "VORN.LRN", kLearn);
    put(dir / "LEVEL1.VNB", "x");
    LearnRecord r;
    ASSERT_EQ(load_learn_file(r, dir.path().string()), 1);
    // A level whose file exists yields its full path in the learn folder, and the level is stored
    // as chosen_level.
    EXPECT_EQ(learn_choice_path(r, 0), dir / "LEVEL1.VNB");
    EXPECT_EQ(r.chosen_level, 0);
    host.Answer(plat::IDOK, "Open Session", "Unable to open file of: Level two", plat::ScriptedHost::Match::Exact);
    // LEVEL2.VNB is absent, so the answer is empty and the box names the level by its title.
    EXPECT_EQ(learn_choice_path(r, 1), "");
    host.Answer(plat::IDOK, "Open Session", "Unable to open file of: last session", plat::ScriptedHost::Match::Exact);
    // Index 2, one past the two levels, means the last session file, and its box says "last
    // session".
    EXPECT_EQ(learn_choice_path(r, 2), "");
    put(dir / "lastlrn.vnb", "x");  // found whatever its case
    // The lowercase file on disk is found, and the answer spells the name as last_session_path
    // does.
    EXPECT_EQ(learn_choice_path(r, 2), dir / "LASTLRN.VNB");
    EXPECT_EQ(host.boxes().size(), 2u);
}

TEST(LogFile, RecordsReadBackAsWritten)
{
    plat::ScriptedHost host;
    TempDir dir;
    std::string name = dir / "PLANT.000";
    LogFile log(name);
    // The arguments are the session path, a date, a third header line and two seeds. The seeds'
    // low bytes, 0x34 and 0x78, open the stored file.
    ASSERT_EQ(log.WriteHeader("runs/PLANT.PAR", "10/12/26", "77", 0x1234, 0x5678), 1);
    std::string p, d;
    std::vector<LogFields> records, sums;
    LogSummary summary;
    ASSERT_EQ(log.Read(p, d, records, sums, summary), 1);
    EXPECT_EQ(p, "runs/PLANT.PAR");
    EXPECT_EQ(d, "10/12/26");
    EXPECT_TRUE(records.empty());
    // A log holding only a header reads as success, with five "---" summary fields and no items.
    EXPECT_THAT(summary.fields, ElementsAre("---", "---", "---", "---", "---"));
    EXPECT_TRUE(summary.items.empty());

    ASSERT_EQ(log.WriteAction({"Mrk", "02/01/95", "Price", "AA", "10", "12"}), 1);
    // A backtick, which marks record kinds in the plain text, and a newline, which ends each
    // field, are each written as a space.
    ASSERT_EQ(log.WritePolicy({"Prd", "03/01/95", "Rule", "M1", "a`b", "c\nd"}), 1);
    ASSERT_EQ(log.WritePartSum({"31/01/95", "1", "2", "3", "100"}), 1);
    // The summary's items are written after their count, 4 here, as the plain layout below shows.
    ASSERT_EQ(log.WriteSummary({"02/01/96", "5", "6", "7", "81"}, {"AA", "90", "AB", "70"}), 1);
    ASSERT_EQ(log.Read(p, d, records, sums, summary), 1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_THAT(records[0], ElementsAre("Mrk", "02/01/95", "Price", "AA", "10", "12"));
    EXPECT_THAT(records[1], ElementsAre("Prd", "03/01/95", "Rule", "M1", "a b", "c d")) << "marks blanked";
    ASSERT_EQ(sums.size(), 1u);
    EXPECT_THAT(sums[0], ElementsAre("31/01/95", "1", "2", "3", "100"));
    EXPECT_THAT(summary.fields, ElementsAre("02/01/96", "5", "6", "7", "81"));
    EXPECT_THAT(summary.items, ElementsAre("AA", "90", "AB", "70"));

    // One stored byte per text byte behind the two seed bytes, and scrambled.
    std::string plain = "runs/PLANT.PAR\n10/12/26\n77\n"
                        "`action\nMrk\n02/01/95\nPrice\nAA\n10\n12\n"
                        "`policy\nPrd\n03/01/95\nRule\nM1\na b\nc d\n"
                        "`part_sum\n31/01/95\n1\n2\n3\n100\n"
                        "`summary\n02/01/96\n5\n6\n7\n81\n4\nAA\n90\nAB\n70\n";
    std::string stored = slurp(name);
    // Two seed bytes come first, then exactly one stored byte for each plain byte.
    EXPECT_EQ(stored.size(), plain.size() + 2);
    EXPECT_EQ(static_cast<uint8_t>(stored[0]), 0x34);
    EXPECT_EQ(static_cast<uint8_t>(stored[1]), 0x78);
    // "Price" must not appear in the clear.
    EXPECT_EQ(stored.find("Price"), std::string::npos);
    EXPECT_EQ(host.boxes().size(), 0u);
}

namespace {
// A log file whose plain text is given, scrambled as the writer would.
void write_plain_log(const std::string& path, const std::string& plain)
{
    // The seeds 0x11 and 0x22 lead the file, in the place of the writer's two seed bytes.
    std::string out = "\x11\x22";
    // b2 and b1 hold the two bytes stored before the current one, starting from the seeds.
    uint8_t b2 = 0x11, b1 = 0x22;
    for (char c : plain) {
        uint8_t s = scramble_byte(static_cast<uint8_t>(c), b2, b1);
        out += static_cast<char>(s);
        // Moving the just-stored byte into b1 ties each byte's scrambling to the two stored bytes
        // before it.
        b2 = b1;
        b1 = s;
    }
    put(path, out);
}
}

TEST(LogFile, RecordLimitsAndKinds)
{
    TempDir dir;
    std::string name = dir / "L.000";
    struct Case {
        std::string body;
        int result;
        const char* box;
    };
    // "action\n" + six fields with their line ends: 7 + 1987 + 6 = 2000.
    std::string f1987(1982, 'x');
    // The record body after its backtick is exactly 2000 bytes: "action\n" is 7, then 1982 x's,
    // then the 11 bytes "\na\nb\nc\nd\ne\n".
    std::string exact = "action\n" + f1987 + "\na\nb\nc\nd\ne\n";
    ASSERT_EQ(exact.size(), 2000u);
    // The cases: 2000 bytes read, and one more x is refused. An unknown kind "bogus" is refused as
    // corrupted, and an empty record is refused. A summary with zero items reads.
    const Case cases[] = {
        {exact, 1, nullptr},
        {"action\n" + f1987 + "x\na\nb\nc\nd\ne\n", 0, "Something is wrong with the log file"},
        {"bogus\n1\n", 0, "Error - File Corrupted!!!"},
        {"", 0, "Error in Log File"},
        {"summary\nd\n1\n2\n3\n4\n0\n", 1, nullptr},
    };
    for (const Case& c : cases) {
        plat::ScriptedHost host;
        if (c.box != nullptr)
            host.Answer(plat::IDOK, "", c.box, plat::ScriptedHost::Match::Exact);
        // The header is the three lines p, d and s, and each body gets its opening backtick. An
        // empty body is followed by "`action\n", which leaves two marks in a row.
        write_plain_log(name, "p\nd\ns\n`" + c.body + (c.body.empty() ? "`action\n" : ""));
        std::string p, d;
        std::vector<LogFields> records, sums;
        LogSummary summary;
        EXPECT_EQ(LogFile(name).Read(p, d, records, sums, summary), c.result) << c.body.substr(0, 20);
        EXPECT_EQ(host.boxes().size(), c.box != nullptr ? 1u : 0u);
    }
}

// /dev/full opens but fails every write for lack of space, and a file inside a folder that does
// not exist cannot be opened. Each case answers 0 and shows one box.
TEST(LogFile, FailedWritesAnswerZero)
{
    plat::ScriptedHost host;
    host.Answer(plat::IDOK, "Error in file system", "");
    LogFile full("/dev/full");
    EXPECT_EQ(full.WriteHeader("p", "d", "1", 1, 2), 0);
    TempDir dir;
    LogFile missing(dir / "no/such/folder/L.000");
    EXPECT_EQ(missing.WriteAction({"a", "b", "c", "d", "e", "f"}), 0);
    EXPECT_EQ(host.boxes().size(), 2u);
}

TEST(RunLog, NamesBesideTheSessionFile)
{
    plat::ScriptedHost host;
    TempDir dir;
    fs::create_directories(dir.path() / "RUNS.v1");
    std::string session = dir / "RUNS.v1/PLANT.PAR";
    // The run log keeps the session file's folder and stem and replaces the extension with three
    // digits, starting at 000. The dot in "RUNS.v1" is left untouched.
    EXPECT_EQ(choose_run_log_name(session), dir / "RUNS.v1/PLANT.000");
    put(dir / "RUNS.v1/PLANT.000", "");
    put(dir / "RUNS.v1/PLANT.001", "");
    // The first unused number is taken, so 002 follows an existing 000 and 001.
    EXPECT_EQ(choose_run_log_name(session), dir / "RUNS.v1/PLANT.002");
    // The best-results file sits beside them with the extension ".0bs".
    EXPECT_EQ(best_results_name(session), dir / "RUNS.v1/PLANT.0bs");
    for (int n = 2; n < 100; ++n) {
        char ext[8];
        std::snprintf(ext, sizeof ext, "%03d", n);
        put(dir / (std::string("RUNS.v1/PLANT.") + ext), "");
    }
    // With 000 through 099 all present, no name is left and the answer is empty.
    EXPECT_EQ(choose_run_log_name(session), "");
}

TEST(RunLog, BestResultsKeepTheHighestProfitAtEightyPercent)
{
    plat::ScriptedHost host;
    TempDir dir;
    std::string session = dir / "P.VNB";
    // Each log gets a header and a summary whose third field is the profit and whose fifth is 90.
    auto make_log = [&](const std::string& name, const std::string& profit) {
        LogFile log(dir / name);
        log.WriteHeader(session, "d", "1", 1, 2);
        log.WriteSummary({"d", "0", profit, "0", "90"}, {});
        return dir / name;
    };
    std::string best = dir / "P.0bs";
    std::string a = make_log("P.000", "500");
    // Only runs at 80 percent or more count, and the percent is passed separately from the log.
    update_best_results(session, a, 79.9f, 500);
    EXPECT_FALSE(fs::exists(best)) << "below 80: untouched";
    update_best_results(session, a, 80.0f, 500);
    // The best file becomes a byte copy of the qualifying log.
    EXPECT_EQ(slurp(best), slurp(a));

    std::string b = make_log("P.001", "500");
    update_best_results(session, b, 95.0f, 500);
    EXPECT_EQ(slurp(best), slurp(a)) << "an equal profit keeps the old best";
    std::string c = make_log("P.002", "501");
    // 501 beats 500, so c replaces the best file.
    update_best_results(session, c, 95.0f, 501);
    EXPECT_EQ(slurp(best), slurp(c));

    // A failed copy keeps the best file: another program's link appears where
    // the copy's temporary file is made, and is refused.
    std::string e = make_log("P.003", "900");
    // The string is static so that the captureless probe lambda can name it.
    static std::string elsewhere;
    elsewhere = dir / "elsewhere";
    plat::SetReplacementProbe([](const std::string& temp) { fs::create_symlink(elsewhere, temp); });
    host.Answer(plat::IDOK, plat::LINK_REFUSED_CAPTION, "");
    host.Answer(plat::IDOK, "Error", "Couldn't open file");
    update_best_results(session, e, 95.0f, 900);
    // The refused link leaves c as the best file.
    EXPECT_EQ(slurp(best), slurp(c));

    // An unreadable best file is refused with a box and kept as it is.
    put(best, "xx");
    host.Answer(plat::IDOK, "Error", "Error in Best File");
    update_best_results(session, e, 95.0f, 900);
    // Clearing the probe lets later replacements run normally.
    plat::SetReplacementProbe(nullptr);
    EXPECT_EQ(slurp(best), "xx");
    // No file was made through the refused link.
    EXPECT_FALSE(fs::exists(elsewhere));
    EXPECT_EQ(host.boxes().size(), 4u);
}

TEST(RunLog, OneSummaryWhetherTheSessionEndsOrCloses)
{
    TempDir dir;
    std::string path = ScenarioBuilder().set("NEW_FEATURES", "^030195^0^-1^7^@\n$\n").write(dir.path() / "S.VNB");
    SessionDriver driver;
    driver.host().Answer(plat::IDOK, "VORNS", "Simulation over!");
    driver.host().Answer(plat::IDOK, "VORNS", "Logging ON");
    DriverOptions o;
    // With the timer off, only runTicks moves the simulation.
    o.config.timer_enabled = false;
    ASSERT_TRUE(driver.start(path, o));
    // Turning logging on creates S.000 at once, beside the scenario.
    driver.view().ToggleLogging();
    std::string log = dir / "S.000";
    ASSERT_TRUE(fs::exists(log));
    // The decision's date, 02/01/95, is taken from the simulation, not from the arguments.
    driver.view().log_decision("Mrk", "Price", "AA", "1", "2", 1, 1);
    driver.runTicks(1000);
    EXPECT_EQ(driver.state(), RUN_OVER);
    // The summary is written when the run ends. Its size is taken here so that a second summary on
    // close would show as growth.
    auto size_at_over = fs::file_size(log);
    driver.sessions().CloseSession();
    EXPECT_EQ(fs::file_size(log), size_at_over) << "closing writes no second summary";

    std::string p, d;
    std::vector<LogFields> records, sums;
    LogSummary summary;
    ASSERT_EQ(LogFile(log).Read(p, d, records, sums, summary), 1);
    // The header's first line is the session file's path.
    EXPECT_EQ(p, path);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_THAT(records[0], ElementsAre("Mrk", "02/01/95", "Price", "AA", "1", "2"));
    EXPECT_EQ(summary.fields[0], "03/01/95");
    EXPECT_EQ(summary.fields[4], "100");
    // Reputation 100 and a profit above nothing: the best file is this log.
    EXPECT_EQ(slurp(dir / "S.0bs"), slurp(log));

    // Logging carries over to the next session: a new log, the next number.
    ASSERT_TRUE(driver.start(path, o));
    // Logging stays on for the next start, which takes the next free number, S.001.
    EXPECT_TRUE(fs::exists(dir / "S.001"));
}

TEST(RunLog, AllNumbersUsedGivesOneBoxAndNoLog)
{
    TempDir dir;
    std::string path = ScenarioBuilder().write(dir.path() / "S.VNB");
    for (int n = 0; n < 100; ++n) {
        char ext[8];
        std::snprintf(ext, sizeof ext, "%03d", n);
        put(dir / (std::string("S.") + ext), "");
    }
    SessionDriver driver;
    driver.host().Answer(plat::IDOK, "VORNS", "Logging ON");
    // Turning logging on shows "Logging ON" and then the maximum-reached error, two prompts in
    // all.
    driver.host().Answer(plat::IDOK, "ERROR", "Error - maximum number of log files reached - erase one!");
    DriverOptions o;
    o.config.timer_enabled = false;
    ASSERT_TRUE(driver.start(path, o));
    driver.view().ToggleLogging();
    driver.view().log_decision("Mrk", "Price", "AA", "1", "2", 1, 1);
    // With no log open, the decision, the part sum and closing add no prompt and write nothing.
    log_part_sum();
    driver.sessions().CloseSession();
    EXPECT_EQ(driver.prompts().size(), 2u);
    // The existing S.000 stays empty, so nothing is appended to an old log.
    EXPECT_EQ(fs::file_size(dir / "S.000"), 0u);
}

TEST(Readers, DamagedLearnAndLogFilesNeverReadPastTheirBounds)
{
    plat::ScriptedHost host;
    host.Answer(plat::IDOK, "", "");
    TempDir dir;
    std::string learn_path = dir / "VORN.LRN";
    std::string log_path = dir / "R.000";
    {
        LogFile log(log_path);
        log.WriteHeader("p", "d", "1", 7, 9);
        log.WriteAction({"Mrk", "d", "k", "i", "o", "n"});
        log.WriteSummary({"d", "1", "2", "3", "4"}, {"AA", "90"});
    }
    const std::string good_log = slurp(log_path);
    const std::string good_learn = kLearn;
    // A fixed seed makes the 400 rounds repeat the same edits on every run.
    plat::Lcg rng(2024);
    int loaded = 0, refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::string learn = good_learn;
        std::string log = good_log;
        // Each round makes one to four edits, and each edit touches both the learn text and the
        // log bytes.
        int edits = 1 + rng.next() % 4;
        for (int e = 0; e < edits; ++e) {
            size_t at = static_cast<size_t>(rng.next()) % learn.size();
            switch (rng.next() % 3) {
            // Overwrites one byte with a structural mark, a digit, 'x' or a line end. The string
            // has 17 characters, matching the % 17.
            case 0: learn[at] = "^@$[]0123456789x\n"[rng.next() % 17]; break;
            // Erases 1 to 8 bytes, possibly across separators.
            case 1: learn.erase(at, 1 + rng.next() % 8); break;
            // Inserts up to 400 Z's, enough to overrun title and field limits.
            default: learn.insert(at, std::string(1 + rng.next() % 400, 'Z')); break;
            }
            // An erase can empty the learn text, so it is reset to keep the % learn.size() away
            // from zero.
            if (learn.empty())
                learn = good_learn;
            // A log already cut to nothing skips its edits, since % log.size() would divide by
            // zero.
            if (log.empty())
                continue;
            size_t lat = static_cast<size_t>(rng.next()) % log.size();
            // The log byte takes any value, and a quarter of the time the log is then cut at that
            // byte.
            log[lat] = static_cast<char>(rng.next() & 0xFF);
            if (rng.next() % 4 == 0)
                log.resize(lat);
        }
        put(learn_path, learn);
        LearnRecord r;
        int got = load_learn_file(r, dir.path().string());
        (got == 1 ? loaded : refused) += 1;
        if (got == 1) {
            // Whatever the loader accepts still keeps its limits: six levels, six results, the
            // title length and 15 rows per level.
            EXPECT_LE(r.levels.size(), 6u);
            EXPECT_LE(r.results.size(), 6u);
            for (const LearnLevel& l : r.levels) {
                EXPECT_LE(l.title.size(), LEARN_TITLE_CHARS);
                EXPECT_LE(l.rows.size(), 15u);
            }
        }
        put(log_path, log);
        std::string p, d;
        std::vector<LogFields> records, sums;
        LogSummary summary;
        // The answer is ignored; each round only needs the read of a mangled, possibly cut log to
        // return.
        LogFile(log_path).Read(p, d, records, sums, summary);
    }
    // Both counts must be nonzero, so the edits exercise the accepting path as well as the
    // refusing one.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}
