// A link folder another user could enter is not used: the simulator names
// it in a box at its start and runs on without the tutorial, guided runs
// and decision browser, whose commands then say they cannot start and start
// no player.
#include "two_process.h"
#include "appgui/tutor.h"
#include "plat/link.h"
#include "plat/window.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace plat;
using namespace two_process;
namespace fs = std::filesystem;

namespace {

// The processes this one started and that still exist.
std::vector<std::string> children()
{
    std::vector<std::string> names;
    DIR* d = ::opendir("/proc");
    if (d == nullptr)
        return names;
    while (dirent* e = ::readdir(d)) {
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string pid, name, state;
        long ppid = 0;
        if (stat >> pid >> name >> state >> ppid && ppid == ::getpid())
            names.push_back(name);
    }
    ::closedir(d);
    return names;
}

class RefusedLink : public Simulator {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(LinkJoined());
        for (const char* name : kNames)
            if (const char* v = std::getenv(name))
                saved.emplace_back(name, std::string(v));
            else
                saved.emplace_back(name, std::nullopt);
        char dir[] = "/tmp/vorn-refused-link-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        scratch = dir;
        for (const char* name : kNames)
            unsetenv(name);
    }
    void TearDown() override
    {
        Simulator::TearDown();
        LeaveLink();
        for (const auto& [name, value] : saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }

    static constexpr const char* kNames[] = {"PLAT_LINK_DIR", "XDG_RUNTIME_DIR", "TMPDIR", "PLAT_LINK_GROUP"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    std::string scratch;
};

struct Refused {
    const char* name;
    std::function<std::string(const std::string& scratch)> make; // gives the folder
    const char* says;
};

} // namespace

TEST_F(RefusedLink, TheFolderIsNamedAndTheTutorialIsOff)
{
    host.Answer(IDOK, "VORNS Tutorial").Answer(IDOK, "Decisions");
    const std::string uid = std::to_string(::getuid());
    std::vector<Refused> cases = {
        {"vorn-link-<uid> in the shared temporary folder, made beforehand open to all",
         [&](const std::string& s) {
             setenv("TMPDIR", s.c_str(), 1);
             const std::string f = s + "/vorn-link-" + uid;
             fs::create_directory(f);
             ::chmod(f.c_str(), 0777);
             return f;
         },
         "is open to other users"},
        {"open to its group",
         [](const std::string& s) {
             const std::string f = s + "/link";
             fs::create_directory(f);
             ::chmod(f.c_str(), 0770);
             setenv("PLAT_LINK_DIR", f.c_str(), 1);
             return f;
         },
         "is open to other users"},
        {"a symbolic link",
         [](const std::string& s) {
             fs::create_directory(s + "/real");
             ::chmod((s + "/real").c_str(), 0700);
             fs::create_directory_symlink(s + "/real", s + "/link");
             setenv("PLAT_LINK_DIR", (s + "/link").c_str(), 1);
             return s + "/link";
         },
         "is a symbolic link"},
    };
    if (::geteuid() == 0)
        cases.push_back({"another user's",
                         [](const std::string& s) {
                             const std::string f = s + "/link";
                             fs::create_directory(f);
                             ::chmod(f.c_str(), 0700);
                             EXPECT_EQ(::chown(f.c_str(), 65534, 65534), 0);
                             setenv("PLAT_LINK_DIR", f.c_str(), 1);
                             return f;
                         },
                         "belongs to another user"});
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string dir = scratch + "/" + std::to_string(i);
        fs::create_directory(dir);
        const std::string folder = cases[i].make(dir);
        host.clear_records();
        EXPECT_FALSE(JoinTutorLink());
        EXPECT_FALSE(LinkJoined());
        ASSERT_EQ(host.boxes().size(), 1u);
        const BoxRecord& box = host.boxes().front();
        EXPECT_EQ(box.caption, "VORNS Tutorial");
        EXPECT_EQ(box.text, "The tutorial's link folder " + folder + " " + cases[i].says +
                                ".\nAnother user could send this program commands through it, so it is not used.\n"
                                "The tutorial, guided runs and the decision browser are off for this run.");
        for (const char* name : kNames)
            unsetenv(name);
    }

    // The program runs on without the link: its tutorial, guided runs and
    // decision browser cannot start, and no player is left on the screen.
    ASSERT_NO_FATAL_FAILURE(start_in(vorn_test::sample_work_folder("appgui-work", "refused-")));
    host.clear_records();
    view->ExecuteCommand(ID_RUN_TUTORIAL);
    view->ExecuteCommand(ID_DECISIONS_CENTER);
    ASSERT_EQ(host.boxes().size(), 2u);
    EXPECT_EQ(host.boxes()[0].text, "Unable to load VORNS Tutrial");
    EXPECT_EQ(host.boxes()[1].text, "Unable to load Decisions screen");
    EXPECT_EQ(GetTutorWindow(), 0u);
    pump_until([] { return false; }, 300);
    EXPECT_EQ(children(), std::vector<std::string>{}) << "a player started with nobody to play for";
}

// A link folder that is there and private is used as it is; the start says
// nothing.
TEST_F(RefusedLink, APrivateFolderIsUsedSilently)
{
    const std::string folder = scratch + "/link";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    setenv("PLAT_LINK_DIR", folder.c_str(), 1);
    host.clear_records();
    EXPECT_TRUE(JoinTutorLink());
    EXPECT_TRUE(host.boxes().empty());
    EXPECT_EQ(fs::path(LinkGroupFolder()).parent_path().string(), folder);
}
