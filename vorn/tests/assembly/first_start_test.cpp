// The program as a new student starts it: no data folder named, an empty
// home. Its first start makes the user's folder from the shipped data; the
// course is played and saved there and found again by the next start; the
// shipped data is never written.
#include "app/learn_file.h"
#include "../../../app/gui/tests/support/sample_program.h"
#include "appgui/vorn_gui.h"
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "other_process.h"
#include "shipped_data.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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

// Every file under the folder with its bytes, by relative path.
std::map<std::string, std::string> snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        files[fs::relative(e.path(), dir).generic_string()] = e.is_regular_file() ? read(e.path()) : "(not a file)";
    return files;
}

void click(plat::HWND d, int id)
{
    plat::SendMessage(d, plat::WM_COMMAND, plat::MAKEWPARAM(id, plat::BN_CLICKED),
                      static_cast<plat::LPARAM>(plat::GetDlgItem(d, id)));
}

void command(CVornApp& app, int id)
{
    plat::SendMessage(app.frame()->m_hWnd, plat::WM_COMMAND, plat::MAKEWPARAM(id, 0), 0);
}

// The program started as the student starts it, with no data folder named.
std::unique_ptr<CVornApp> start_program(plat::ScriptedHost& host)
{
    plat::InitGui();
    register_vorn_resources();
    host.OnDialog(IDD_BACKGROUND, [](plat::HWND d) { click(d, plat::IDOK); });
    vorn_test::answer_decision_windows(host);
    auto app = std::make_unique<CVornApp>();
    app->about_at_start = false;
    app->assembly = assemble_departments;
    if (!app->InitInstance())
        return nullptr;
    return app;
}

// Open through the Open Session dialog with button `choice`: whether each
// button could be chosen.
std::vector<bool> open_choice(plat::ScriptedHost& host, CVornApp& app, int choice)
{
    std::vector<bool> offered;
    host.OnDialog(IDD_OPEN_SESSION, [&offered, choice](plat::HWND d) {
        for (int id = 100; plat::GetDlgItem(d, id) != 0; ++id)
            offered.push_back(plat::IsWindowEnabled(plat::GetDlgItem(d, id)) != plat::FALSE);
        plat::SendMessage(plat::GetDlgItem(d, 100 + choice), plat::BM_CLICK, 0, 0);
        click(d, plat::IDOK);
    });
    command(app, ID_OPEN);
    return offered;
}

// The environment of a student who never started the program: no data
// folder named, the user's data folder not there yet.
struct NewStudent {
    fs::path user;
    std::string named;
    NewStudent()
    {
        if (const char* v = std::getenv("VORN_DATA_DIR"))
            named = v;
        ::unsetenv("VORN_DATA_DIR");
        const fs::path data = test_work_dir("first-start") / "data";
        fs::remove_all(data);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        user = data / "vorn";
    }
    ~NewStudent()
    {
        if (!named.empty())
            ::setenv("VORN_DATA_DIR", named.c_str(), 1);
    }
};

} // namespace

TEST(FirstStart, TheUsersFolderIsMadeFromTheShippedDataAndKeepsTheCourse)
{
    const fs::path shipped = plat::ShippedDataDir();
    ASSERT_EQ(shipped, vorn_test::shipped_data_dir());
    const auto shipped_before = snapshot(shipped);
    NewStudent student;
    ASSERT_FALSE(fs::exists(student.user));

    plat::ScriptedHost host;
    host.Answer(plat::IDNO, "", "has run since it was last saved");
    host.Answer(plat::IDYES, "", "Are you sure you want to exit?");
    host.Answer(plat::IDOK, "");  // the notices of the trade
    std::unique_ptr<CVornApp> app = start_program(host);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(fs::path(plat::ProgramDataDir()), student.user);
    for (const std::string& name : vorn_test::shipped_files()) {
        ASSERT_TRUE(fs::is_regular_file(student.user / name)) << name;
        EXPECT_EQ(read(student.user / name), read(shipped / name)) << name;
    }

    // Level 1 from the course the folder now holds, a month played, saved
    // as the course's last session.
    EXPECT_EQ(open_choice(host, *app, 0), (std::vector<bool>{true, false, false}));
    CVornView* level = app->window()->session();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(fs::path(level->session_path), student.user / "LEVEL1.VNB");
    host.OnDialog(IDD_RUN, [](plat::HWND d) {
        plat::CheckDlgButton(d, IDC_RUN_DAY, plat::BST_UNCHECKED);
        plat::CheckDlgButton(d, IDC_RUN_MONTH, plat::BST_CHECKED);
        click(d, plat::IDOK);
    });
    command(*app, ID_RUN);
    for (long i = 0; i < 5000000 && level->run_state != RUN_STOPPED && level->run_state != RUN_OVER; ++i) {
        if (level->run_state == RUN_HOLD)
            command(*app, ID_RESTORE_HOLD);
        app->OnIdle(i);
    }
    ASSERT_EQ(level->run_state, RUN_STOPPED);
    const int32_t ticks = level->tick_count;
    host.ChoosePath((student.user / LAST_LEARN_SESSION).string());
    command(*app, ID_SAVE);
    ASSERT_TRUE(fs::exists(student.user / "LASTLRN.MGR"));
    LearnRecord noted;
    ASSERT_EQ(load_learn_file(noted, student.user.string()), 1);
    EXPECT_EQ(noted.last_level, 0) << "the user's learn file knows the game is Level 1's";
    vorn_test::end_program(host, app);

    // The next start keeps what the student made and offers the game.
    app = start_program(host);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(open_choice(host, *app, 3), (std::vector<bool>{true, false, false, true}));
    CVornView* resumed = app->window()->session();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(fs::path(resumed->session_path), student.user / LAST_LEARN_SESSION);
    EXPECT_EQ(resumed->tick_count, ticks);
    vorn_test::end_program(host, app);

    EXPECT_EQ(snapshot(shipped), shipped_before) << "the shipped data was written";
}

namespace {

unsigned mode_of(const fs::path& p)
{
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 0777) : 0u;
}

// The usual umask for the test's length.
struct UsualUmask {
    mode_t was = ::umask(022);
    ~UsualUmask() { ::umask(was); }
};

} // namespace

// A new student's first start under the usual umask (022): the folder that
// holds their results, saved sessions and run logs is theirs alone (0700),
// as every folder made for it, and so is each file in it (0600): no other
// user of the machine can read them. A folder the student already made
// keeps the mode they gave it.
TEST(FirstStart, TheUsersFolderIsPrivateUnderTheUsualUmask)
{
    UsualUmask umask_022;
    {
        NewStudent student;
        plat::ScriptedHost host;
        host.Answer(plat::IDYES, "", "Are you sure you want to exit?");
        std::unique_ptr<CVornApp> app = start_program(host);
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(mode_of(student.user), 0700u);
        EXPECT_EQ(mode_of(student.user.parent_path()), 0700u) << "the data folder made for it";
        size_t files = 0;
        for (const auto& e : fs::recursive_directory_iterator(student.user)) {
            SCOPED_TRACE(e.path().string());
            if (e.is_directory()) {
                EXPECT_EQ(mode_of(e.path()), 0700u);
            } else if (e.is_regular_file()) {
                ++files;
                EXPECT_EQ(mode_of(e.path()), 0600u);
            }
        }
        EXPECT_GE(files, vorn_test::shipped_files().size());
        vorn_test::end_program(host, app);
    }
    {
        NewStudent student;
        fs::create_directories(student.user);
        fs::permissions(student.user, fs::perms(0755), fs::perm_options::replace);
        plat::ScriptedHost host;
        host.Answer(plat::IDYES, "", "Are you sure you want to exit?");
        std::unique_ptr<CVornApp> app = start_program(host);
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(mode_of(student.user), 0755u) << "the student's own choice is kept";
        EXPECT_TRUE(fs::is_regular_file(student.user / "VORN.LRN"));
        EXPECT_EQ(mode_of(student.user / "VORN.LRN"), 0600u);
        vorn_test::end_program(host, app);
    }
}

namespace {

// The shipped learn file with its RESULTS section replaced by `results` (the
// section's text, from its count to its "$").
std::string with_results(std::string course, const std::string& results)
{
    const size_t from = course.find("[RESULTS]\n");
    const size_t to = course.find("[END OF FILE]");
    if (from == std::string::npos || to == std::string::npos)
        return course;
    return course.replace(from, to - from, "[RESULTS]\n" + results);
}

std::string replaced(std::string text, const std::string& what, const std::string& by)
{
    const size_t at = text.find(what);
    return at == std::string::npos ? text : text.replace(at, what.size(), by);
}

} // namespace

// The student's learn file damaged (a disk's fault, an edit gone wrong): Open
// names VORN.LRN in its box and what is wrong with it, keeps the damaged file
// aside under a name of its own, and the course goes on from the shipped
// learn file, with every result the damaged file still tells; the results it
// cannot tell are named as lost, and a file that held none speaks of none. A
// second damage keeps the first aside.
TEST(FirstStart, ADamagedLearnFileIsKeptAsideAndTheCourseGoesOn)
{
    const fs::path shipped = plat::ShippedDataDir();
    const std::string course = read(shipped / "VORN.LRN");
    const std::string two_passed = "^2^@\n^85^40000^1^@\n^81^125000^1^@\n$\n";
    struct Case {
        const char* why;
        std::string damaged;
        const char* damage;
        const char* results;
        std::vector<bool> offered;
        size_t kept;
    };
    const Case cases[] = {
        {"the comments' table damaged", replaced(with_results(course, two_passed), "^80^3^@", "^80^x^@"),
         "item 2 of record 1 (topic 1) in its section [DDP_PROFIT_TABLE] cannot be read",
         "The results it held are kept.", {true, true, true}, 2},
        // A level's file name ignores case, as on the classic file system:
        // "level2.vnb" is the shipped LEVEL2.VNB, and its result stays with it.
        {"the comments' table damaged in a file that spells its levels in small letters",
         replaced(replaced(replaced(with_results(course, two_passed), "^80^3^@", "^80^x^@"), "^LEVEL1.VNB^",
                           "^level1.vnb^"),
                  "^LEVEL2.VNB^", "^Level2.Vnb^"),
         "item 2 of record 1 (topic 1) in its section [DDP_PROFIT_TABLE] cannot be read",
         "The results it held are kept.", {true, true, true}, 2},
        {"a result's row damaged", with_results(course, "^2^@\n^85^40000^1^@\n^8x^125000^1^@\n$\n"),
         "item 1 of record 3 (topic 1) in its section [RESULTS] cannot be read",
         "The results it held for Level 2: Growing the business could not be read: they are lost; the others are kept.",
         {true, true, false}, 1},
        {"the results' count damaged", with_results(course, "^-1^@\n^85^40000^1^@\n$\n"),
         "item 1 of record 1 (topic 1) in its section [RESULTS] cannot be read",
         "The results it held could not be read: they are lost.", {true, false, false}, 0},
        {"the level list damaged", replaced(with_results(course, "^1^@\n^85^40000^1^@\n$\n"), "^3^@", "^9^@"),
         "it lists more than 6 levels", "The results it held could not be read: they are lost.",
         {true, false, false}, 0},
        {"a new course's level list damaged", replaced(course, "^3^@", "^9^@"), "it lists more than 6 levels", "",
         {true, false, false}, 0},
    };
    // The program works in the student's folder, which the next case (and
    // the next test) removes: each case starts, and the test ends, beside it.
    struct BackTo {
        fs::path dir = test_work_dir("first-start");
        ~BackTo()
        {
            std::error_code ec;
            fs::current_path(dir, ec);
        }
    } back;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::current_path(back.dir);
        NewStudent student;
        plat::ScriptedHost host;
        host.Answer(plat::IDOK, "Open Session", "VORN.LRN is damaged");
        host.Answer(plat::IDYES, "", "Are you sure you want to exit?");
        std::unique_ptr<CVornApp> app = start_program(host);
        ASSERT_NE(app, nullptr);
        ASSERT_NE(c.damaged, read(student.user / "VORN.LRN"));
        std::ofstream(student.user / "VORN.LRN", std::ios::binary | std::ios::trunc) << c.damaged;

        EXPECT_EQ(open_choice(host, *app, 0), c.offered) << "the course's Open Session dialog, the levels it opens";
        ASSERT_EQ(host.boxes().size(), 1u);
        EXPECT_EQ(host.boxes()[0].caption, "Open Session");
        EXPECT_EQ(host.boxes()[0].text, std::string("The course's learn file VORN.LRN is damaged: ") + c.damage +
                                            ".\nIt is kept aside as VORN.LRN.damaged, and the course goes on from "
                                            "the shipped learn file." +
                                            (*c.results != '\0' ? std::string("\n") + c.results : std::string()));
        EXPECT_EQ(read(student.user / "VORN.LRN.damaged"), c.damaged) << "the damaged file as it was";
        LearnRecord now;
        ASSERT_EQ(load_learn_file(now, student.user.string()), 1);
        EXPECT_EQ(now.levels.size(), 3u);
        EXPECT_EQ(now.results.size(), c.kept);
        if (c.kept >= 1) {
            EXPECT_EQ(now.results[0].profit, 40000);
            EXPECT_EQ(now.results[0].passed, 1);
        }
        ASSERT_NE(app->window()->session(), nullptr) << "Level 1 opened";
        EXPECT_EQ(fs::path(app->window()->session()->session_path), student.user / "LEVEL1.VNB");

        if (c.kept == 2) {
            // Damaged again: the first damaged file stays as it is.
            const std::string again = replaced(course, "[RESULTS]", "[RESULTS");
            std::ofstream(student.user / "VORN.LRN", std::ios::binary | std::ios::trunc) << again;
            host.clear_records();
            open_choice(host, *app, 0);
            ASSERT_EQ(host.boxes().size(), 1u);
            EXPECT_NE(host.boxes()[0].text.find("It is kept aside as VORN.LRN.damaged.2,"), std::string::npos)
                << host.boxes()[0].text;
            EXPECT_EQ(read(student.user / "VORN.LRN.damaged.2"), again);
            EXPECT_EQ(read(student.user / "VORN.LRN.damaged"), c.damaged);
        }
        vorn_test::end_program(host, app);
        EXPECT_EQ(read(shipped / "VORN.LRN"), course) << "the shipped learn file is only read";
    }
}

// The student's own folder left where the program cannot use it (mode 000):
// the start says what is wrong with the folder, in words, and how to mend
// it, and ends; no box about each shipped file it could not write, no empty
// Open prompt after it. Checked by a user whom the mode concerns (as root,
// in a process that gave root up).
TEST(FirstStart, AUsersFolderItCannotUseIsNamedAndTheStartEnds)
{
    std::string base = "/tmp/vorn-folder-000-XXXXXX";
    ASSERT_NE(::mkdtemp(base.data()), nullptr);
    ::chmod(base.c_str(), 0755);
    const fs::path user = fs::path(base) / "vorn";
    fs::create_directory(user);
    if (other_process::running_as_root()) {
        ASSERT_EQ(::chown(user.c_str(), other_process::kNobody, other_process::kNobody), 0);
    }
    ::chmod(user.c_str(), 0000);

    const std::optional<std::string> seen = other_process::as_plain_user([&base] {
        ::unsetenv("VORN_DATA_DIR");
        ::setenv("XDG_DATA_HOME", base.c_str(), 1);
        plat::ScriptedHost host;
        CVornApp app;
        app.about_at_start = false;
        std::string out;
        try {
            out = app.InitInstance() ? "started" : "not started";
        } catch (const plat::ExitRequest& e) {
            out = "ended " + std::to_string(e.code) + " [" + e.caption + "] " + e.text;
        } catch (const std::exception& e) {
            out = std::string("failed: ") + e.what();
        }
        for (const plat::BoxRecord& b : host.boxes())
            out += " | box: " + b.text;
        out += " | prompts: " + std::to_string(host.prompts().size());
        return out;
    });
    ::chmod(user.c_str(), 0700);
    fs::remove_all(base);
    ASSERT_TRUE(seen.has_value()) << "the start could not be run as a plain user";
    const std::string box = "The data folder '" + user.string() +
                            "' cannot be used: its permissions (000) let you neither list its files, write in it nor "
                            "open its files.\nYour course, its results and your saved games are kept there. Give "
                            "yourself access to it (chmod u+rwx '" +
                            user.string() + "'), then start the program again.";
    EXPECT_EQ(*seen, "ended 1 [Application Error] " + box + " | box: " + box + " | prompts: 0")
        << "the one box the end shows";
}
