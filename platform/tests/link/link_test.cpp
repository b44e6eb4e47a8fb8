// Two programs over the link: this test process is the host (tag 0) and
// starts link_peer, a guest. Start waits for readiness, handles cross with
// 16 bits, a send whose handler sends back is served, posts made during a
// send wait come after it, posts before the peer's end arrive, text moves
// both ways, popups answer, and a peer that quits or is killed stops being
// a window. A second host in the same link folder keeps a group of its own,
// and a program of another user is not answered.
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/link.h"
#include "plat/loop.h"
#include "plat/module.h"
#include "plat/msg.h"
#include "plat/testing.h"
#include "plat/window.h"
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace plat;

namespace {

constexpr UINT kControl = 0x61E;
constexpr UINT kRequest = 0x61F;

std::vector<WPARAM> g_requests;
std::vector<UINT> g_editNotices;

LRESULT host_proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == kRequest) {
        g_requests.push_back(w);
        return 0;
    }
    if (m == WM_COMMAND && LOWORD(w) == 20) {
        g_editNotices.push_back(HIWORD(w));
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

// Runs the queue until the condition holds, or fails after the time: a bound
// for a hang, never a timing (a loaded machine may take seconds to end a
// program or deliver a post).
bool pump_until(const std::function<bool()>& done, std::chrono::seconds within = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < end) {
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

class LinkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A group of this test process alone.
        char dir[] = "/tmp/plat-link-test-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        setenv("PLAT_LINK_DIR", dir, 1);
        InitGui();
        ASSERT_TRUE(JoinLink(LinkRole::Host));
        ASSERT_EQ(GetProcessTag(), 0);
        SetLinkReplyTimeout(20000); // a hang fails instead of blocking the run
        DeclareLinkedProgram("LINK_PEER.EXE");
        WNDCLASS wc;
        wc.lpfnWndProc = host_proc;
        wc.lpszClassName = "LinkHostWnd";
        RegisterClass(&wc);
    }

    static void TearDownTestSuite()
    {
        const std::string dir = getenv("PLAT_LINK_DIR");
        LeaveLink();
        // A killed peer leaves its lock and socket behind.
        std::filesystem::remove_all(dir);
    }

    void SetUp() override
    {
        g_requests.clear();
        g_editNotices.clear();
        m_host = CreateWindow("LinkHostWnd", "Link Host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0, 0, nullptr);
        m_edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20, m_host, static_cast<HMENU>(20), 0,
                              nullptr);
        ASSERT_LT(m_host, 0x10000u);
    }

    void TearDown() override
    {
        // The peer is gone before the next test starts its own: two peers at
        // once would answer the next one's search by title either of them.
        if (m_peer && IsWindow(m_peer)) {
            PostMessage(m_peer, WM_QUIT, 0, 0);
            EXPECT_TRUE(pump_until([&] { return !IsWindow(m_peer); }));
        }
        DestroyWindow(m_host);
    }

    // Starts the peer; its frame, found at once.
    HWND start_peer()
    {
        EXPECT_EQ(WinExec("Link_Peer.EXE", SW_SHOWNORMAL), 33u);
        m_peer = FindWindow(nullptr, "link peer"); // the whole title, ignoring case
        return m_peer;
    }

    HWND m_host = 0;
    HWND m_edit = 0;
    HWND m_peer = 0;
};

// A program beside this test program, its standard input and output on
// pipes of ours.
struct Beside {
    pid_t pid = -1;
    int in = -1;  // its standard input
    int out = -1; // its standard output
};

Beside start_beside(const std::string& program, const std::vector<std::string>& args)
{
    Beside b;
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        return b;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    const std::string path = ExecutableDir() + "/" + program;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&b.pid, path.c_str(), &fa, nullptr, argv.data(), environ) != 0)
        b.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    b.in = in[1];
    b.out = out[0];
    return b;
}

// A line of its output, the queue served meanwhile; "" when none comes.
std::string line_of(const Beside& b)
{
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{b.out, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char c;
            if (::read(b.out, &c, 1) != 1)
                break;
            if (c == '\n')
                return line;
            line += c;
        }
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
    }
    return line;
}

// Its exit status once it ended (its input closed first); -1 when it still
// runs after a minute (a hang, not a slow machine).
int end_of(Beside& b)
{
    ::close(b.in);
    ::close(b.out);
    for (int i = 0; i < 6000; ++i) {
        int status = 0;
        if (::waitpid(b.pid, &status, WNOHANG) == b.pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(b.pid, SIGKILL);
    ::waitpid(b.pid, nullptr, 0);
    return -1;
}

} // namespace

TEST_F(LinkTest, StartHandShakeAndNestedSend)
{
    const HWND peer = start_peer();
    ASSERT_NE(peer, 0u);
    EXPECT_EQ(HIWORD(peer), 1); // the first guest
    EXPECT_TRUE(IsWindow(peer));
    EXPECT_EQ(FindWindow(nullptr, "Link Peer Plain") >> 16, 1u);
    EXPECT_EQ(FindWindow(nullptr, "Link Pee"), 0u); // no part of a title

    // The peer's handler sets the host's edit (a send back, served while
    // this send waits) and posts its request, which must wait for the loop.
    EXPECT_EQ(SendMessage(peer, kControl, 1, LOWORD(m_host)), 7);
    char text[64] = {};
    GetWindowText(m_edit, text, sizeof text);
    EXPECT_STREQ(text, "set by the peer");
    EXPECT_EQ(g_editNotices, std::vector<UINT>{EN_CHANGE});
    EXPECT_TRUE(g_requests.empty());
    ASSERT_TRUE(pump_until([] { return !g_requests.empty(); }));
    EXPECT_EQ(g_requests, std::vector<WPARAM>{1});

    EXPECT_EQ(SendMessage(peer, WM_USER + 5, 21, 0), 42);
}

TEST_F(LinkTest, TextChildrenAndWindowOperations)
{
    const HWND peer = start_peer();
    ASSERT_NE(peer, 0u);
    EXPECT_TRUE(SetWindowText(peer, "App Tutorial"));
    EXPECT_EQ(FindWindow(nullptr, "App Tutorial"), peer);

    const HWND edit = GetDlgItem(peer, 10);
    ASSERT_NE(edit, 0u);
    EXPECT_EQ(HIWORD(edit), HIWORD(peer));
    EXPECT_EQ(GetDlgItem(peer, 99), 0u);
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("twenty-five"));
    char buf[8] = {};
    // The answer comes back into this program's buffer, cut to its size.
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 7);
    EXPECT_STREQ(buf, "twenty-");
    // A pointer the link cannot copy is refused.
    EXPECT_EQ(SendMessage(edit, CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>("x")), 0);

    EXPECT_TRUE(ShowWindow(peer, SW_HIDE));
    EXPECT_EQ(FindWindow(nullptr, "App Tutorial"), peer); // hidden ones are found too
    EXPECT_TRUE(SetWindowPos(peer, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    // Only the top of the stacking order or off it: no place behind a window.
    EXPECT_FALSE(SetWindowPos(peer, 0, 5, 5, 10, 10, 0));
}

// The simulator places the player's window: the move reaches the other
// program (its own rectangle says so) and the rectangle comes back.
TEST_F(LinkTest, AnotherProgramsWindowIsPlacedAndMeasured)
{
    const HWND peer = start_peer();
    ASSERT_NE(peer, 0u);
    auto seen_by_peer = [&] {
        const auto v = static_cast<uint64_t>(SendMessage(peer, WM_USER + 6, 0, 0));
        return RECT{static_cast<int16_t>(v >> 48), static_cast<int16_t>(v >> 32), static_cast<int16_t>(v >> 16),
                    static_cast<int16_t>(v)};
    };
    EXPECT_TRUE(SetWindowPos(peer, HWND_TOPMOST, 5, 410, 215, 600, SWP_NOACTIVATE));
    RECT peerRect = seen_by_peer();
    EXPECT_EQ(peerRect.left, 5);
    EXPECT_EQ(peerRect.top, 410);
    EXPECT_EQ(peerRect.right - peerRect.left, 215);
    EXPECT_EQ(peerRect.bottom - peerRect.top, 600);
    RECT here{};
    ASSERT_TRUE(GetWindowRect(peer, &here));
    EXPECT_EQ(here.left, peerRect.left);
    EXPECT_EQ(here.top, peerRect.top);
    EXPECT_EQ(here.right, peerRect.right);
    EXPECT_EQ(here.bottom, peerRect.bottom);

    // A move alone keeps the size; a size alone keeps the place.
    EXPECT_TRUE(SetWindowPos(peer, 0, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    peerRect = seen_by_peer();
    EXPECT_EQ(peerRect.left, 40);
    EXPECT_EQ(peerRect.top, 50);
    EXPECT_EQ(peerRect.right - peerRect.left, 215);
    EXPECT_TRUE(SetWindowPos(peer, 0, 0, 0, 300, 120, SWP_NOMOVE | SWP_NOZORDER));
    peerRect = seen_by_peer();
    EXPECT_EQ(peerRect.left, 40);
    EXPECT_EQ(peerRect.bottom - peerRect.top, 120);

    // A child window of the other program is not placed from here.
    const HWND edit = GetDlgItem(peer, 10);
    ASSERT_NE(edit, 0u);
    EXPECT_FALSE(SetWindowPos(edit, 0, 1, 1, 5, 5, SWP_NOZORDER));
}

TEST_F(LinkTest, MenuPopupAnswers)
{
    const HWND peer = start_peer();
    ASSERT_NE(peer, 0u);
    EXPECT_EQ(ShowMenuBarPopup(FindWindow(nullptr, "Link Peer Plain"), 0, -1, -1), LinkPopupResult::NoMenu);
    EXPECT_EQ(ShowMenuBarPopup(peer, 3, -1, -1), LinkPopupResult::NoPopup);
    EXPECT_EQ(ShowMenuBarPopup(peer, 0, 40, 40), LinkPopupResult::Shown);
    // The popup is open in the peer now; the peer still answers (its own
    // menu loop serves the link through the event loop).
    EXPECT_EQ(SendMessage(peer, WM_USER + 5, 2, 0), 4);
}

TEST_F(LinkTest, PostsBeforeTheEndArriveAndTheEndIsSeen)
{
    const HWND peer = start_peer();
    ASSERT_NE(peer, 0u);
    PostMessage(peer, kControl, 3, LOWORD(m_host));
    ASSERT_TRUE(pump_until([] { return g_requests.size() == 3; }));
    EXPECT_EQ(g_requests, (std::vector<WPARAM>{10, 11, 12}));
    EXPECT_TRUE(pump_until([&] { return !IsWindow(peer); }));
    EXPECT_EQ(SendMessage(peer, WM_USER + 5, 1, 0), 0);
    EXPECT_FALSE(PostMessage(peer, WM_USER + 5, 1, 0));
}

TEST_F(LinkTest, QuitEndsThePeerAndAKilledPeerIsNoWindow)
{
    HWND peer = start_peer();
    ASSERT_NE(peer, 0u);
    EXPECT_TRUE(PostMessage(peer, WM_QUIT, 0, 0));
    EXPECT_TRUE(pump_until([&] { return !IsWindow(peer); }));
    m_peer = 0;

    peer = start_peer();
    ASSERT_NE(peer, 0u);
    EXPECT_EQ(HIWORD(peer), 1); // the tag is free again
    // Its process: the one holding tag 1's lock.
    ASSERT_TRUE(IsWindow(peer));
    const int pid = LockHolder(LinkGroupFolder() + "/1.lock");
    ASSERT_GT(pid, 0);
    ASSERT_NE(pid, getpid());
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    EXPECT_TRUE(pump_until([&] { return !IsWindow(peer); }));
    EXPECT_EQ(SendMessage(peer, WM_USER + 5, 1, 0), 0);
    EXPECT_EQ(FindWindow(nullptr, "Link Peer"), 0u);
    m_peer = 0;
}

// A second host of the user in the same link folder (started by this one,
// so with our group in its environment) makes a group of its own and is
// tag 0 there; the guest it starts joins its group and shakes hands with
// it. Neither sees the other's windows, and our own guest still joins
// ours.
TEST_F(LinkTest, ASecondHostKeepsAGroupOfItsOwn)
{
    Beside second = start_beside("link_peer", {"--host"});
    ASSERT_GT(second.pid, 0);
    const std::string line = line_of(second);
    std::istringstream words(line);
    std::string joined, tag, group, guest, guestTag, rest;
    words >> joined >> tag >> group >> guest >> guestTag;
    std::getline(words, rest);
    EXPECT_EQ(joined, "joined") << line;
    EXPECT_EQ(tag, "0") << "the host of its group";
    EXPECT_NE(group, LinkGroupFolder());
    EXPECT_EQ(std::filesystem::path(group).parent_path(), std::filesystem::path(LinkGroupFolder()).parent_path())
        << "beside ours, in the one link folder";
    EXPECT_EQ(guestTag, "1") << "its guest, the first of its group";
    EXPECT_EQ(rest, " [set by the peer] requests 1") << "its guest sent back to its window and posted there";
    EXPECT_EQ(FindWindow(nullptr, "Link Second Host"), 0u) << "another group's window";

    const HWND peer = start_peer();
    ASSERT_NE(peer, 0u);
    EXPECT_EQ(HIWORD(peer), 1);
    EXPECT_EQ(SendMessage(peer, kControl, 1, LOWORD(m_host)), 7);
    char buf[64] = {};
    GetWindowText(m_edit, buf, sizeof buf);
    EXPECT_STREQ(buf, "set by the peer");
    ASSERT_TRUE(pump_until([] { return !g_requests.empty(); }));
    EXPECT_EQ(g_requests, std::vector<WPARAM>{1});
    EXPECT_EQ(end_of(second), 0);
}

// A program of another user that reaches our socket (as it could in a
// folder open to others) is closed unanswered; the same request from our
// own user is answered, so the setting-up reaches the socket.
TEST_F(LinkTest, AProgramOfAnotherUserIsNotAnswered)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can connect as another user";
    const std::string group = LinkGroupFolder();
    const std::string base = std::filesystem::path(group).parent_path().string();
    const std::string sock = group + "/0.sock";
    ASSERT_EQ(::chmod(base.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(group.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(sock.c_str(), 0777), 0);
    const std::string request =
        EncodeLinkFrame({LinkFrameType::Hello, 0, LinkPayloadWriter().u16(9).u32(1).take()}) +
        EncodeLinkFrame({LinkFrameType::Find, 1, LinkPayloadWriter().text("Link Host").take()});
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(sock.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, sock.c_str(), sock.size() + 1);
    // 0: closed unanswered, 1: answered, 2: neither in time, 3: not reached,
    // 4: could not become the user, 5: the answer could not be read. The
    // host may close the connection before the request is wholly written:
    // the write then fails (never a SIGPIPE: MSG_NOSIGNAL) and that is the
    // close this test waits for.
    auto ask_as = [&](uid_t uid) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (uid != 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0))
                ::_exit(4);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
                ::_exit(3);
            const ssize_t sent = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            if (sent < 0 && (errno == EPIPE || errno == ECONNRESET))
                ::_exit(0);
            if (sent != static_cast<ssize_t>(request.size()))
                ::_exit(3);
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20000) <= 0)
                ::_exit(2);
            char c;
            const ssize_t got = ::read(fd, &c, 1);
            ::_exit(got > 0 ? 1 : got == 0 || errno == ECONNRESET ? 0 : 5);
        }
        if (child < 0)
            return -1;
        // Served until the child ends, however slow the machine: its own
        // poll ends it within twenty seconds.
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(child, &status, WNOHANG)) == 0) {
            MSG m;
            while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
                DispatchMessage(&m);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (ended != child)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    };
    const int other = ask_as(65534);
    const int own = ask_as(0);
    ::chmod(base.c_str(), 0700);
    ::chmod(group.c_str(), 0700);
    EXPECT_EQ(other, 0) << "another user's program was answered or not refused";
    EXPECT_EQ(own, 1) << "our own user's request";
}

// The lock's holder is the process that took it, whoever else has the file
// open; nobody once it is let go.
TEST(LockHolder, NamesTheProcessHoldingTheLock)
{
    const std::string path = (std::filesystem::temp_directory_path() / ("holder-" + std::to_string(getpid()))).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(LockHolder(path), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int own = ::open(path.c_str(), O_RDWR);
        char c = ::flock(own, LOCK_EX) == 0 ? 'y' : 'n';
        (void)::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(LockHolder(path), child);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(LockHolder(path), 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(fd);
    std::filesystem::remove(path);
    EXPECT_EQ(LockHolder(path), 0) << "no file, no holder";
}
