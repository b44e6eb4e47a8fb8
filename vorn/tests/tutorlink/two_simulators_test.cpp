// Two simulators of one user, each with its own tutorial player, in one link
// folder and one data folder: this test process is the first simulator,
// vorn_second_simulator the second. Each joins the link as the program's
// start does, plays Help's tutorial while the other plays its own, then
// chooses a decision in its browser while the other does; each player
// drives its own simulator only, and the hand-off files stay out of the
// data folder they share.
#include "simulator_round.h"
#include "../../../app/gui/tests/support/sample_program.h"
#include "shipped_data.h"
#include "appgui/tutor.h"
#include "plat/config.h"
#include "plat/link.h"
#include "plat/window.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace plat;
using namespace two_process;
namespace fs = std::filesystem;

namespace {

// The second simulator, its standard input and output on pipes of ours.
struct Second {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    std::string buffered;

    bool start(const std::string& dataFolder)
    {
        int toIt[2], fromIt[2];
        if (::pipe2(toIt, O_CLOEXEC) != 0 || ::pipe2(fromIt, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, toIt[0], 0);
        posix_spawn_file_actions_adddup2(&fa, fromIt[1], 1);
        const std::string path = ExecutableDir() + "/vorn_second_simulator";
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(dataFolder.c_str()), nullptr};
        const bool started = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&fa);
        ::close(toIt[0]);
        ::close(fromIt[1]);
        in = toIt[1];
        out = fromIt[0];
        return started;
    }

    // Its next line of its own ("second: " taken off), our queue served
    // meanwhile; "" at its end or after a minute.
    std::string line()
    {
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < end) {
            for (size_t nl; (nl = buffered.find('\n')) != std::string::npos;) {
                const std::string l = buffered.substr(0, nl);
                buffered.erase(0, nl + 1);
                if (l.rfind("second: ", 0) == 0)
                    return l.substr(8);
            }
            pollfd p{out, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                char buf[256];
                const ssize_t n = ::read(out, buf, sizeof buf);
                if (n <= 0)
                    return {};
                buffered.append(buf, static_cast<size_t>(n));
            }
            MSG m;
            while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
                DispatchMessage(&m);
        }
        return {};
    }

    // Its exit status once it ended; -1 when it had to be killed.
    int end()
    {
        ::close(in);
        for (int i = 0; i < 3000; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                ::close(out);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(out);
        return -1;
    }
};

class TwoSimulators : public Simulator {
protected:
    static void SetUpTestSuite()
    {
        // One link folder for both, as for two programs of one user.
        char dir[] = "/tmp/vorn-two-simulators-link-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        linkDir = dir;
        setenv("PLAT_LINK_DIR", dir, 1);
        std::signal(SIGPIPE, SIG_IGN); // a second simulator gone early is a failure, not our end
        InitGui();
        ASSERT_TRUE(JoinTutorLink());
        SetLinkReplyTimeout(20000);
        register_vorn_resources();
    }
    static void TearDownTestSuite() { leave_link(linkDir); }

    void SetUp() override
    {
        char dir[] = "/tmp/vorn-two-simulators-data-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dataCopy = dir;
        ASSERT_NO_THROW(vorn_test::copy_shipped_data(dataCopy));
        ASSERT_NO_FATAL_FAILURE(start_in(dataCopy, assemble_departments));
        vorn_test::answer_decision_windows(host);
        host.Answer(IDOK, ""); // every box answered, and told as a fault
    }
    void TearDown() override
    {
        Simulator::TearDown();
        if (!dataCopy.empty())
            fs::remove_all(dataCopy);
    }

    static inline std::string linkDir;
    std::string dataCopy;
};

} // namespace

TEST_F(TwoSimulators, EachPlaysItsOwnTutorialAndBrowser)
{
    Second second;
    ASSERT_TRUE(second.start(dataCopy));
    std::vector<std::string> heard;
    simulator_round::Round mine{host, *view, folder, [&](const char* point) {
                                    const std::string line = second.line();
                                    heard.push_back(line);
                                    EXPECT_EQ(line, point) << "the second simulator, where we are at " << point;
                                    EXPECT_EQ(::write(second.in, "g", 1), 1);
                                }};
    const bool played = mine.tutorial();
    std::vector<int> shown;
    if (played)
        shown = mine.browser(1);
    for (std::string line = second.line(); !line.empty(); line = second.line())
        heard.push_back(line);
    const int status = second.end();
    std::string told;
    for (const std::string& line : heard)
        told += "\n  " + line;

    EXPECT_EQ(mine.faults, std::vector<std::string>{}) << "this simulator";
    EXPECT_TRUE(played);
    EXPECT_EQ(shown, std::vector<int>{IDD_RAW_MATERIAL_RELEASE}) << "Production's first policy, here only";
    EXPECT_EQ(status, 0) << "the second simulator said:" << told;
    // Its browser's choice (Purchasing's first policy) opened one dialog
    // there, not Production's here or there.
    std::vector<int> theirs;
    for (const std::string& line : heard)
        if (line.rfind("dialogs", 0) == 0) {
            std::istringstream ids(line.substr(7));
            for (int id; ids >> id;)
                theirs.push_back(id);
        }
    ASSERT_EQ(theirs.size(), 1u) << told;
    EXPECT_NE(theirs[0], IDD_RAW_MATERIAL_RELEASE);
    EXPECT_FALSE(fs::exists(dataCopy + "/STEPBIN.CMD")) << "the hand-off went through the shared data folder";
    EXPECT_FALSE(fs::exists(dataCopy + "/vorndec.mnu")) << "the browser's menu went into the shared data folder";
}
