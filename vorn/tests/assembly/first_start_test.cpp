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
#include "shipped_data.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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
