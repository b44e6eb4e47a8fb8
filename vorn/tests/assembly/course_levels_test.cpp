// The shipped course as a student meets it. Each level of the bundled
// VORN.LRN is opened through Open and played headless to its Simulation
// Over: doing nothing, under each raw-material release policy, and with its
// lesson's decisions; every offer is accepted (the headless answer). The
// comment shown must say nothing the result contradicts, no box may say
// "Not implemented yet", the lesson must pass the level and nothing else
// tried may.
//
// What a comment claims is read from its words: "A loss" (the profit is
// below 0), "Below the target of N" (below N, the level's target),
// "reached the target of N" (at least N), "Passed" and "Level N is open" (the level is
// passed), "DDP grade ... below N" (the grade is below the threshold N).
// Every comment makes a claim about the profit, and none names a release
// policy: the learn file cannot know which one the student used.
#include "shipped_data.h"
#include "app/commands.h"
#include "app/learn_file.h"
#include "app/sessions.h"
#include "assembly/run_year.h"
#include "finance/finance_dept.h"
#include "plat/testing.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "purchasing/purchasing_dept.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(VORN_BINARY_DIR) / "data";

// The bundled learn file as the program reads it.
LearnRecord shipped_course()
{
    LearnRecord r;
    EXPECT_EQ(load_learn_file(r, kData.string()), 1) << "the bundled VORN.LRN loads";
    return r;
}

int64_t dollars(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits.empty() ? -1 : std::stoll(digits);
}

// The claims of one comment, checked against one result. Returns what is
// false ("" when every claim holds); `claims` counts the profit claims.
std::string contradictions(const std::string& comment, int level, const LearnRecord& course, int64_t profit,
                           int grade, int* claims = nullptr)
{
    const int64_t target = course.levels[static_cast<size_t>(level)].target;
    const bool passed = profit >= target && grade >= course.threshold;
    std::string wrong;
    int profit_claims = 0;
    std::smatch m;
    if (comment.rfind("A loss", 0) == 0) {
        ++profit_claims;
        if (profit >= 0)
            wrong += " 'A loss' for a profit of " + std::to_string(profit) + ";";
    }
    static const std::regex below(R"(^Below the target of ([0-9,]+))");
    if (std::regex_search(comment, m, below)) {
        ++profit_claims;
        if (dollars(m[1]) != target)
            wrong += " names a target other than the level's;";
        if (profit >= target)
            wrong += " 'Below the target' for " + std::to_string(profit) + ";";
    }
    static const std::regex reached(R"(reached the target of ([0-9,]+))");
    if (std::regex_search(comment, m, reached)) {
        ++profit_claims;
        if (dollars(m[1]) != target)
            wrong += " names a target other than the level's;";
        if (profit < target)
            wrong += " 'reached the target' for " + std::to_string(profit) + ";";
    }
    if (comment.rfind("Passed", 0) == 0) {
        ++profit_claims;
        if (!passed)
            wrong += " 'Passed' for " + std::to_string(profit) + " at grade " + std::to_string(grade) + ";";
    }
    static const std::regex open(R"(Level ([0-9]+) is open)");
    if (std::regex_search(comment, m, open)) {
        if (!passed)
            wrong += " opens the next level without a pass;";
        if (std::stoi(m[1]) != level + 2)
            wrong += " opens a level other than the next;";
    }
    static const std::regex ddp(R"(DDP grade (is )?below ([0-9]+))");
    if (std::regex_search(comment, m, ddp)) {
        if (std::stoi(m[2]) != course.threshold)
            wrong += " names a threshold other than the file's;";
        if (grade >= course.threshold)
            wrong += " 'DDP grade below' at grade " + std::to_string(grade) + ";";
    }
    for (const char* policy : {"Immediate", "MRP", "DBR", "drum", "Drum"})
        if (comment.find(policy) != std::string::npos)
            wrong += std::string(" names the release policy '") + policy + "';";
    if (claims != nullptr)
        *claims = profit_claims;
    return wrong;
}

} // namespace

// Every row of every level, both comments, at the edges of what it can be
// shown for: the profits of its band (from its bound up to the next row's;
// the first row also takes every profit below its bound, the last every
// profit above) and the grades of its side of the threshold.
TEST(CourseLevels, EachCommentAgreesWithEveryResultItIsShownFor)
{
    const LearnRecord course = shipped_course();
    ASSERT_EQ(course.levels.size(), 3u);
    ASSERT_GT(course.threshold, 0);
    for (size_t l = 0; l < course.levels.size(); ++l) {
        const std::vector<LearnRow>& rows = course.levels[l].rows;
        ASSERT_FALSE(rows.empty());
        for (size_t r = 0; r < rows.size(); ++r) {
            if (r > 0) {
                ASSERT_LT(rows[r - 1].bound, rows[r].bound) << "level " << l + 1 << ": bounds ascend";
            }
            const int64_t low = r == 0 ? INT32_MIN : rows[r].bound;
            const int64_t high = r + 1 < rows.size() ? rows[r + 1].bound - 1 : INT32_MAX;
            for (bool upper : {true, false}) {
                const std::string& comment = upper ? rows[r].upper : rows[r].lower;
                const int grade_low = upper ? course.threshold : 0;
                const int grade_high = upper ? 100 : course.threshold - 1;
                for (int64_t profit : {low, high})
                    for (int grade : {grade_low, grade_high}) {
                        int claims = 0;
                        EXPECT_EQ(contradictions(comment, static_cast<int>(l), course, profit, grade, &claims), "")
                            << "level " << l + 1 << " row " << r + 1 << (upper ? " upper: " : " lower: ") << comment;
                        EXPECT_GE(claims, 1) << "level " << l + 1 << " row " << r + 1
                                             << ": says nothing of the profit: " << comment;
                    }
            }
        }
    }
}

namespace {

struct FirstChoice : OpenUi {
    int level;
    explicit FirstChoice(int l) : level(l) {}
    std::optional<int> choose_learn_level(LearnRecord&) override { return level; }
};

struct SeenResult : ViewUi {
    std::optional<LearnOutcome> outcome;
    void show_learn_result(const LearnOutcome& o) override { outcome = o; }
};

// A copy of the bundled data folder, which the learn session writes back.
struct CourseCopy {
    fs::path dir;
    CourseCopy()
    {
        dir = fs::temp_directory_path() / ("vorn-levels-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        vorn_test::copy_shipped_data(dir);
    }
    ~CourseCopy()
    {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(dir, ec);
    }
};

struct MaterialLevel {
    const char* code;
    int16_t order, max;
};

// What a student does before the first Run: nothing, a release policy
// chosen, or the lesson's policy and material levels.
struct Play {
    const char* name;
    std::optional<int16_t> release;
    std::vector<MaterialLevel> materials;
    bool lesson = false;
    // Whether the level's own rule must pass it (none: either).
    std::optional<bool> passes = std::nullopt;
};

struct Played {
    LearnOutcome outcome;
    int64_t profit = 0;
    int grade = 0;
    bool passed = false;
    std::vector<std::string> placeholders;  // captions of the "Not implemented yet" boxes
};

// Opens the level through Open, sets the play's decisions as the
// departments' dialogs leave them, and runs to the end of the session.
Played play(int level, const Play& p)
{
    CourseCopy copy;
    Played out;
    plat::ScriptedHost host;
    host.Answer(plat::IDOK, "");  // the notices of a year's trade are read and closed
    SeenResult ui;
    SessionManager sessions(Configuration{.timer_enabled = false}, department_assembly());
    sessions.set_ui(&ui);
    FirstChoice open(level);
    if (!OnOpenSession(sessions, &open, copy.dir.string())) {
        ADD_FAILURE() << "level " << level + 1 << " does not open";
        return out;
    }
    CVornView& v = *sessions.view();
    EXPECT_NE(v.learn_session, 0);
    if (p.release) {
        CProductionWnd& plant = dynamic_cast<ProductionDepartment&>(*v.production).engine();
        plant.release_policy = *p.release;
        if (*p.release == RELEASE_DBR_CONSTRAINT)
            plant.mark_constraint_routes();
        plant.apply_release_policy();
    }
    CPurchasingWnd& buyer = dynamic_cast<PurchasingDepartment&>(*v.purchasing).engine();
    for (const MaterialLevel& m : p.materials) {
        bool found = false;
        for (int f = 0; f < buyer.family_count(); ++f)
            for (int i = 0; i < buyer.material_count(f); ++i)
                if (buyer.family_letter(f) == m.code[0] && buyer.material_letter(f, i) == m.code[1]) {
                    buyer.material(f, i).order_level = m.order;
                    buyer.material(f, i).max_level = m.max;
                    found = true;
                }
        EXPECT_TRUE(found) << "no material " << m.code;
    }

    EXPECT_TRUE(run_year_to_its_end(sessions));
    EXPECT_EQ(v.run_state, RUN_OVER) << "level " << level + 1 << " " << p.name << " never ended";
    if (!ui.outcome) {
        ADD_FAILURE() << "level " << level + 1 << " " << p.name << ": no Simulation Over result";
        return out;
    }
    out.outcome = *ui.outcome;
    out.profit = v.finance->last_net_profit();
    out.grade = std::stoi(ui.outcome->grade_text);
    for (const plat::BoxRecord& b : host.boxes())
        if (b.text.find("Not implemented yet") != std::string::npos)
            out.placeholders.push_back(b.caption);
    LearnRecord after;
    EXPECT_EQ(load_learn_file(after, copy.dir.string()), 1);
    out.passed = static_cast<size_t>(level) < after.results.size() &&
                 after.results[static_cast<size_t>(level)].passed != 0;
    return out;
}

// Each level's lesson, as its story leads a student to it: the materials
// raised for the level's demand, and in Level 3 the release by MRP.
// Level 3 keeps Level 2's materials: its question is the release alone.
const std::vector<MaterialLevel> kLessonMaterials[] = {
    {{"XA", 350, 800}, {"XB", 200, 500}, {"YA", 300, 800}},
    {{"XA", 500, 1100}, {"XB", 300, 700}, {"YA", 450, 1100}},
    {{"XA", 500, 1100}, {"XB", 300, 700}, {"YA", 450, 1100}},
};
const int16_t kLessonRelease[] = {RELEASE_IMMEDIATE, RELEASE_IMMEDIATE, RELEASE_MRP};
// More of every material than the level's lesson holds.
const std::vector<MaterialLevel> kMoreMaterials = {{"XA", 700, 1500}, {"XB", 500, 1100}, {"YA", 450, 1100}};

// A level played three ways: nothing done, the levers the level is not
// about (each release policy alone, the last level's lesson, more material
// without the lesson's release), and the lesson. Only the lesson passes.
std::vector<Play> three_ways(int level)
{
    std::vector<Play> plays = {
        {"doing nothing", std::nullopt, {}, false, false},
        {"under Immediate release", RELEASE_IMMEDIATE, {}, false, false},
        {"under MRP release", RELEASE_MRP, {}, false, false},
        {"under DBR release", RELEASE_DBR_CONSTRAINT, {}, false, false},
    };
    if (level > 0)
        plays.push_back({"with the last level's lesson", kLessonRelease[level - 1], kLessonMaterials[level - 1], false,
                         false});
    if (kLessonRelease[level] != RELEASE_IMMEDIATE)
        plays.push_back({"with more materials under Immediate release", RELEASE_IMMEDIATE, kMoreMaterials, false,
                         false});
    plays.push_back({"with the lesson", kLessonRelease[level], kLessonMaterials[level], true, true});
    return plays;
}

class ShippedLevel : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(ShippedLevel, ShowsCommentsTrueToEachResultAndNoPlaceholder)
{
    const int level = GetParam();
    const LearnRecord course = shipped_course();
    ASSERT_LT(static_cast<size_t>(level), course.levels.size());
    for (const Play& p : three_ways(level)) {
        SCOPED_TRACE(std::string("level ") + std::to_string(level + 1) + " " + p.name);
        const Played r = play(level, p);
        std::printf("level %d %s: profit %lld, grade %d, %s: %s\n", level + 1, p.name,
                    static_cast<long long>(r.profit), r.grade, r.passed ? "passed" : "not passed",
                    r.outcome.comment.c_str());
        EXPECT_EQ(r.outcome.profit_text, std::to_string(r.profit) + "$");
        EXPECT_EQ(contradictions(r.outcome.comment, level, course, r.profit, r.grade), "") << r.outcome.comment;
        EXPECT_TRUE(r.placeholders.empty()) << "\"Not implemented yet\" shown, first captioned "
                                            << (r.placeholders.empty() ? "" : r.placeholders.front());
        // The level's own rule: the target profit and the grade threshold.
        const bool by_rule = r.profit >= course.levels[static_cast<size_t>(level)].target && r.grade >= course.threshold;
        EXPECT_EQ(r.passed, by_rule) << "the stored pass follows the level's rule";
        if (p.passes) {
            EXPECT_EQ(r.passed, *p.passes) << (*p.passes ? "not passed " : "passed ") << p.name << ": " << r.profit
                                           << " at grade " << r.grade;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Course, ShippedLevel, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param + 1); });
