// The cross-process window link over local (unix) sockets: the user's link
// folder holds a group folder per host (a simulator and what it starts), a
// tag per program held by a lock file in it, one listening socket per
// program, one outgoing connection per peer. Only the user's own programs
// are let in: the folders are private, each connection's user is checked.
// Requests go out on the outgoing connection and are answered on it; a
// program serves its peers' requests on the connections it accepted. Writes are complete when the call
// returns, so what was posted is in the peer's queue before the program
// can end.
#include "core/core_p.h"
#include "ipc/ipc_p.h"
#include "plat/clock.h"
#include "plat/controls.h"
#include "plat/link.h"
#include "plat/menu.h"
#include "plat/modal.h"
#include "plat/module.h"
#include <QCoreApplication>
#include <algorithm>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <set>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// A socket's notifier is a child of the application, so Qt deletes it with the
// application when the link is left at exit after Qt is gone; left while Qt is
// still there, the link stops it and has it deleted once its signal is done.
QPointer<QSocketNotifier> make_notifier(int fd)
{
    return new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
}

// Disabled first so no further activation reaches its connection; deleted later because this may
// run inside the notifier's own signal. A pointer already cleared, for instance by the application
// deleting it, is skipped.
void drop_notifier(QPointer<QSocketNotifier>& n)
{
    if (n) {
        n->setEnabled(false);
        n->deleteLater();
    }
    n.clear();
}

// One socket to a peer: an outgoing connection carries this program's requests and gets their
// replies, and an accepted one carries the peer's requests. dec gathers the bytes into frames, and
// replies keeps reply payloads by sequence until call() takes them.
struct Conn {
    int fd = -1;
    bool outgoing = false;
    WORD tag = 0;      // the peer's (outgoing: the one connected to)
    // Set on end of stream, a failed write, a Bye or a broken frame. The entry stays in
    // Link::conns until LeaveLink, so Conn pointers held by notifier lambdas and waits stay valid.
    bool dead = false;
    LinkFrameDecoder dec;
    std::map<uint32_t, std::string> replies;
    QPointer<QSocketNotifier> notifier;
};

// The process's only link state, reached through L().
struct Link {
    bool joined = false;
    std::string base; // the user's link folder
    std::string dir;  // this program's group folder in it
    LinkRefusal refusal;
    WORD tag = 0;
    int lockFd = -1;
    int listenFd = -1;
    QPointer<QSocketNotifier> listenNotifier;
    std::vector<std::unique_ptr<Conn>> conns;
    // Sequence of the next request, matched against reply sequences; posts, hellos and readies go
    // out with 0.
    uint32_t nextSeq = 1;
    // Pids of started programs that sent Ready, read by wait_for_launched.
    std::set<int> readyPids;
    std::vector<std::string> linkedPrograms; // file names
    // The tag that Ready is sent to; -1 when this program has no parent to report to.
    int parentTag = -1;
    bool readySent = false;
    // 0 or less: a call waits for its reply without a time limit.
    int replyTimeoutMs = 0;
    int serving = 0; // depth of frame handling on the stack
};

Link& L()
{
    static Link l;
    return l;
}

// Tag 3 in group folder D gives "D/3.sock" and "D/3.lock".
std::string sock_path(WORD tag) { return L().dir + "/" + std::to_string(tag) + ".sock"; }
std::string lock_path(WORD tag) { return L().dir + "/" + std::to_string(tag) + ".lock"; }

// A lone "/" is kept: "/a/b//" gives "/a/b", and "/" stays "/".
std::string without_trailing_slashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// PLAT_LINK_DIR is taken as it is; otherwise a fixed name in XDG_RUNTIME_DIR; otherwise a name
// carrying the user id in TMPDIR or /tmp, which keeps users apart in a shared temporary folder.
std::string link_folder()
{
    if (const char* d = std::getenv("PLAT_LINK_DIR"); d && *d)
        return without_trailing_slashes(d);
    if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d)
        return without_trailing_slashes(d) + "/vorn-link";
    const char* tmp = std::getenv("TMPDIR");
    return without_trailing_slashes(tmp && *tmp ? tmp : "/tmp") + "/vorn-link-" + std::to_string(::getuid());
}

// A folder the link may use: a real folder (not a link to one) of this
// user that nobody else may enter. Whoever could put a file there could
// stand in for a program of the group, or reach its sockets.
LinkFolderFault private_folder_fault(const std::string& path)
{
    // lstat, so that a symbolic link is examined itself and not the folder it leads to.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return LinkFolderFault::NotMade;
    if (S_ISLNK(st.st_mode))
        return LinkFolderFault::Link;
    if (!S_ISDIR(st.st_mode))
        return LinkFolderFault::NotAFolder;
    if (st.st_uid != ::geteuid())
        return LinkFolderFault::OtherOwner;
    // Any permission bit for the group or others makes the folder unusable.
    if ((st.st_mode & 077) != 0)
        return LinkFolderFault::OpenToOthers;
    return LinkFolderFault::None;
}

// Made when missing; one that was there already is taken only as it is.
LinkFolderFault make_private_folder(const std::string& path)
{
    // EEXIST is no failure: a folder that was already there is checked the same way as a new one.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return LinkFolderFault::NotMade;
    return private_folder_fault(path);
}

// The name of a group in the link folder as a started program is told it:
// one plain name, nothing that leads elsewhere.
bool group_name_ok(const std::string& name)
{
    // The name is appended to the link folder, so these rules keep the joined path one level
    // inside it.
    return !name.empty() && name.size() <= 64 && name != "." && name != ".." &&
           name.find('/') == std::string::npos;
}

// The user of the program at the other end of a connection is this one's.
bool same_user(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    // SO_PEERCRED gives the credentials of the process at the other end; a failed or short answer
    // counts as a refusal.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    if (cred.uid == ::geteuid())
        return true;
    std::fprintf(stderr, "link: a program of user %u refused\n", static_cast<unsigned>(cred.uid));
    return false;
}

// Sockets are nonblocking. When the buffer is full, the call waits up to 5 seconds for room, then
// gives up; EINTR retries. A timeout, a zero-byte send or any other error returns false.
// MSG_NOSIGNAL makes a vanished peer give EPIPE instead of raising SIGPIPE.
bool write_all(int fd, const std::string& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n > 0) {
            at += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

void process_conn(Conn* c);

void on_readable(Conn* c);

// The notifier's activation runs the read through core::QtEntry; the lambda holds the raw Conn
// pointer, which stays valid while the entry is in Link::conns.
void watch(Conn* c)
{
    c->notifier = make_notifier(c->fd);
    QObject::connect(c->notifier.data(), &QSocketNotifier::activated, [c] {
        core::QtEntry([c] { on_readable(c); });
    });
}

// The notifier is only disabled here, and the fd stays open; frames already decoded can still be
// handled by process_conn.
void mark_dead(Conn* c)
{
    if (c->dead)
        return;
    c->dead = true;
    if (c->notifier)
        c->notifier->setEnabled(false);
}

// Takes what the socket has without waiting.
void read_conn(Conn* c)
{
    if (c->dead)
        return;
    char buf[8192];
    for (;;) {
        // Reads until the socket has nothing left, so one activation takes everything that
        // arrived.
        const ssize_t n = ::recv(c->fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            c->dec.feed(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // A return of 0 is the end of the stream.
        mark_dead(c); // end of stream or error: the peer is gone
        break;
    }
}

void accept_peers()
{
    Link& l = L();
    for (;;) {
        // Loops until accept fails, so several pending connections are taken in one activation.
        // ECONNABORTED, a connection that went away before it was accepted, is skipped.
        const int fd = ::accept4(l.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;
        }
        // A connection from another user is closed at once and never listed.
        if (!same_user(fd)) {
            ::close(fd);
            continue;
        }
        auto c = std::make_unique<Conn>();
        c->fd = fd;
        Conn* raw = c.get();
        l.conns.push_back(std::move(c));
        // Without an application there is no notifier, and the connection is read only by
        // serve_until's poll.
        if (QCoreApplication::instance())
            watch(raw);
    }
}

bool write_frame(Conn* c, LinkFrameType type, uint32_t seq, std::string payload)
{
    if (c->dead)
        return false;
    // A frame is either written whole or the connection is dead; a dead connection takes no
    // further frames.
    if (!write_all(c->fd, EncodeLinkFrame(LinkFrame{type, seq, std::move(payload)}))) {
        mark_dead(c);
        return false;
    }
    return true;
}

void reply(Conn* c, uint32_t seq, std::string payload)
{
    write_frame(c, LinkFrameType::Reply, seq, std::move(payload));
}

// Only top-level windows that are not being destroyed, titles compared without case; the first
// match in AllWindows order wins.
HWND local_find(const std::string& title)
{
    for (HWND h : core::AllWindows()) {
        core::WindowRec* r = core::Find(h);
        if (!r || (r->style & WS_CHILD) || r->destroying)
            continue;
        if (strcasecmp(r->text.c_str(), title.c_str()) == 0)
            return h;
    }
    return 0;
}

LRESULT local_send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool hasText, const std::string& text,
                   std::string* out)
{
    if (!core::Find(hwnd))
        return 0;
    // LinkTextKindOf sorts the message by what its lParam points to. Refused: a pointer that
    // cannot cross processes. In: text that came with the request is passed in its place. Out: a
    // local buffer is filled and its text sent back.
    switch (LinkTextKindOf(msg)) {
    case LinkTextKind::Refused:
        std::fprintf(stderr, "link: message 0x%X with a pointer refused\n", msg);
        return 0;
    case LinkTextKind::In:
        return SendMessage(hwnd, msg, wp, reinterpret_cast<LPARAM>(hasText ? text.c_str() : ""));
    case LinkTextKind::Out: {
        size_t size = 0;
        if (msg == WM_GETTEXT) {
            // For WM_GETTEXT, wParam is the buffer size, capped at half the frame limit so the
            // reply fits in one frame.
            size = std::min<WPARAM>(wp, LINK_FRAME_MAX / 2);
        } else {
            // List and combo texts: the item's length is asked first, plus one for the terminator;
            // a negative length (an error) is returned as it is.
            const LRESULT len = SendMessage(hwnd, msg == LB_GETTEXT ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, wp, 0);
            if (len < 0)
                return len;
            size = std::min<size_t>(static_cast<size_t>(len) + 1, LINK_FRAME_MAX / 2);
        }
        // A zero-size buffer asks for nothing.
        if (size == 0)
            return 0;
        std::string buf(size, '\0');
        const LRESULT r = SendMessage(hwnd, msg, wp, reinterpret_cast<LPARAM>(buf.data()));
        *out = std::string(buf.c_str());
        return r;
    }
    case LinkTextKind::None:
        break;
    }
    return SendMessage(hwnd, msg, wp, lp);
}

LRESULT local_winop(HWND hwnd, LinkWinOp op)
{
    if (!core::Find(hwnd))
        return 0;
    switch (op) {
    case LinkWinOp::Exists:
        return 1;
    case LinkWinOp::Show:
        ShowWindow(hwnd, SW_SHOW);
        return 1;
    case LinkWinOp::Hide:
        ShowWindow(hwnd, SW_HIDE);
        return 1;
    case LinkWinOp::Activate:
        // SetActiveWindow returns the previously active window, which is 0 when none was active;
        // the second test counts the window being active afterwards as success.
        return SetActiveWindow(hwnd) != 0 || GetActiveWindow() == hwnd ? 1 : 0;
    case LinkWinOp::Topmost:
        return SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    case LinkWinOp::NotTopmost:
        return SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return 0;
}

// Handles one decoded frame. Each request is answered on its own connection with its own sequence;
// Hello, Ready, Bye, Post and Reply get no answer. A request whose payload fails r.done() is still
// answered, with 0 or a failure, so the caller does not wait until the timeout.
void handle(Conn* c, const LinkFrame& f)
{
    LinkPayloadReader r(f.payload);
    switch (f.type) {
    case LinkFrameType::Hello: {
        // The accepted connection learns the peer's tag; the pid that follows in the Hello is not
        // read.
        c->tag = r.u16();
        break;
    }
    case LinkFrameType::Ready: {
        // The sender's tag is skipped; only the pid counts.
        r.u16();
        const auto pid = static_cast<int>(r.u32());
        if (r.done())
            L().readyPids.insert(pid);
        break;
    }
    case LinkFrameType::Bye:
        mark_dead(c);
        break;
    case LinkFrameType::Find: {
        const std::string title = r.text();
        reply(c, f.sequence, LinkPayloadWriter().u32(r.done() ? local_find(title) : 0).take());
        break;
    }
    case LinkFrameType::Send: {
        const HWND hwnd = r.u32();
        const UINT msg = r.u32();
        const auto wp = static_cast<WPARAM>(r.u64());
        const auto lp = static_cast<LPARAM>(r.u64());
        const bool hasText = r.u8() != 0;
        const std::string text = hasText ? r.text() : std::string();
        std::string out;
        const LRESULT result = r.done() ? local_send(hwnd, msg, wp, lp, hasText, text, &out) : 0;
        const bool outText = LinkTextKindOf(msg) == LinkTextKind::Out;
        LinkPayloadWriter w;
        // Result, then a flag, then the text only for Out messages, the order remote_send reads
        // them in.
        w.u64(static_cast<uint64_t>(result)).u8(outText ? 1 : 0);
        if (outText)
            w.text(out);
        reply(c, f.sequence, w.take());
        break;
    }
    case LinkFrameType::Post: {
        const HWND hwnd = r.u32();
        const UINT msg = r.u32();
        const auto wp = static_cast<WPARAM>(r.u64());
        const auto lp = static_cast<LPARAM>(r.u64());
        // A malformed post is dropped silently; posts never get an answer.
        if (!r.done())
            break;
        if (msg == WM_QUIT) {
            // A peer's quit ends this program's outermost loop.
            PostQuitMessage(static_cast<int>(wp));
        } else if (LinkTextKindOf(msg) == LinkTextKind::None && core::Find(hwnd)) {
            PostMessage(hwnd, msg, wp, lp);
        }
        break;
    }
    case LinkFrameType::Child: {
        const HWND hwnd = r.u32();
        const auto id = static_cast<int>(r.u32());
        reply(c, f.sequence, LinkPayloadWriter().u32(r.done() && core::Find(hwnd) ? GetDlgItem(hwnd, id) : 0).take());
        break;
    }
    case LinkFrameType::WinOp: {
        const HWND hwnd = r.u32();
        const uint8_t op = r.u8();
        const LRESULT result = r.done() && op <= LINK_WINOP_LAST ? local_winop(hwnd, static_cast<LinkWinOp>(op)) : 0;
        reply(c, f.sequence, LinkPayloadWriter().u32(static_cast<uint32_t>(result)).take());
        break;
    }
    case LinkFrameType::Place: {
        const HWND hwnd = r.u32();
        int v[4];
        for (int& x : v)
            x = std::clamp(static_cast<int>(static_cast<int32_t>(r.u32())), -32768, 32767);
        // Only these flags are taken from a peer, and SWP_NOZORDER is added below, so a peer never
        // changes the z order here.
        const UINT flags = r.u32() & (SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        RECT after{};
        bool done = false;
        if (r.done() && core::Find(hwnd) && !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
            // With both NOMOVE and NOSIZE there is nothing to do, and it counts as done with the
            // current rectangle reported. Negative sizes become 0.
            done = (flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE) ||
                   SetWindowPos(hwnd, 0, v[0], v[1], std::max(0, v[2]), std::max(0, v[3]), flags | SWP_NOZORDER);
            done = done && GetWindowRect(hwnd, &after);
        }
        // The rectangle is sent even when nothing was done; it is all zeros then.
        reply(c, f.sequence,
              LinkPayloadWriter()
                  .u8(done ? 1 : 0)
                  .u32(static_cast<uint32_t>(after.left))
                  .u32(static_cast<uint32_t>(after.top))
                  .u32(static_cast<uint32_t>(after.right))
                  .u32(static_cast<uint32_t>(after.bottom))
                  .take());
        break;
    }
    case LinkFrameType::MenuPopup: {
        const HWND frame = r.u32();
        const auto index = static_cast<int>(r.u32());
        const auto x = static_cast<int>(r.u32());
        const auto y = static_cast<int>(r.u32());
        // NoMenu also answers a malformed request or an unknown frame.
        LinkPopupResult result = LinkPopupResult::NoMenu;
        if (r.done() && core::Find(frame))
            result = ShowMenuBarPopup(frame, index, x, y);
        reply(c, f.sequence, LinkPayloadWriter().u8(static_cast<uint8_t>(result)).take());
        break;
    }
    case LinkFrameType::Reply:
        // Kept for call(), which finds it by sequence.
        c->replies[f.sequence] = f.payload;
        break;
    }
}

void process_conn(Conn* c)
{
    // A dead connection still has its buffered bytes handled, so frames that arrived before the
    // end are not lost.
    while (!c->dead || c->dec.buffered() > 0) {
        std::optional<LinkFrame> f = c->dec.next();
        // No frame means an incomplete one is still coming; a decoder that reports itself broken
        // ends the connection.
        if (!f) {
            if (c->dec.broken())
                mark_dead(c);
            return;
        }
        // Counts frame handlers on the stack around each frame.
        ++L().serving;
        handle(c, *f);
        --L().serving;
    }
}

void on_readable(Conn* c)
{
    read_conn(c);
    process_conn(c);
}

// Every frame already read, of every connection (the list may grow while a
// handler runs).
void process_all()
{
    Link& l = L();
    // Indices, not iterators: a handler that connects to a peer pushes onto the vector and may
    // move its storage.
    for (size_t i = 0; i < l.conns.size(); ++i)
        process_conn(l.conns[i].get());
}

// The private wait: reads and serves the link (sends, finds, children,
// window operations answered at once, posts queued for later) and nothing
// else, until done() holds, the time is up (ms < 0: no limit) or nothing
// can come any more.
template <class Done> bool serve_until(Done done, int ms)
{
    Link& l = L();
    // The wait counts as modal, which also flushes drawing at the display's pace as it begins.
    ModalScope modal;
    const DWORD start = GetTickCount();
    for (;;) {
        process_all();
        if (done())
            return true;
        // Poll slices of 100 ms, cut to the time left: with ms 250 and 180 gone, the slice is 70.
        int slice = 100;
        if (ms >= 0) {
            const int left = ms - static_cast<int>(GetTickCount() - start);
            if (left <= 0)
                return false;
            slice = std::min(slice, left);
        }
        std::vector<pollfd> fds;
        std::vector<Conn*> who;
        // The listening socket goes first, marked by a null entry in who.
        if (l.listenFd >= 0) {
            fds.push_back({l.listenFd, POLLIN, 0});
            who.push_back(nullptr);
        }
        for (auto& c : l.conns)
            if (!c->dead) {
                fds.push_back({c->fd, POLLIN, 0});
                who.push_back(c.get());
            }
        const int n = ::poll(fds.data(), fds.size(), slice);
        // A poll error other than EINTR ends the wait as failure.
        if (n < 0 && errno != EINTR)
            return false;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            // Sockets are only read here; their frames are handled by process_all at the top of
            // the next round, before done() is checked.
            if (who[i] == nullptr)
                accept_peers();
            else
                read_conn(who[i]);
        }
    }
}

// Reuses a live outgoing connection to the tag. Otherwise it connects to the tag's socket, checks
// its user, and only then makes it nonblocking (so the connect itself may block). It lists and
// watches the connection and sends a Hello with this program's tag and pid.
Conn* peer(WORD tag)
{
    Link& l = L();
    for (auto& c : l.conns)
        if (c->outgoing && c->tag == tag && !c->dead)
            return c.get();
    const std::string path = sock_path(tag);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminator; a longer path gives no connection.
    if (path.size() >= sizeof addr.sun_path)
        return nullptr;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !same_user(fd)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto c = std::make_unique<Conn>();
    c->fd = fd;
    c->outgoing = true;
    c->tag = tag;
    Conn* raw = c.get();
    l.conns.push_back(std::move(c));
    if (QCoreApplication::instance())
        watch(raw);
    write_frame(raw, LinkFrameType::Hello, 0,
                LinkPayloadWriter().u16(l.tag).u32(static_cast<uint32_t>(::getpid())).take());
    // A Hello that could not be written gives null; the dead entry stays in the list.
    return raw->dead ? nullptr : raw;
}

// A request and its answer; none when the peer is not there or went away.
std::optional<std::string> call(WORD tag, LinkFrameType type, std::string payload)
{
    Link& l = L();
    // Without a link, or for this program's own tag, there is nothing to call.
    if (!l.joined || tag == l.tag)
        return std::nullopt;
    Conn* c = peer(tag);
    if (!c)
        return std::nullopt;
    // Sequences are unique in the process, so a reply is matched to its request even while other
    // calls, started by handlers during this wait, are pending.
    const uint32_t seq = l.nextSeq++;
    if (!write_frame(c, type, seq, std::move(payload)))
        return std::nullopt;
    // Waiting serves the link, so requests from peers, the called one included, are answered
    // meanwhile; two programs calling each other thus do not both block. The wait's own result is
    // ignored: the reply map decides.
    serve_until([&] { return c->dead || c->replies.count(seq) > 0; },
                l.replyTimeoutMs > 0 ? l.replyTimeoutMs : -1);
    auto it = c->replies.find(seq);
    if (it == c->replies.end())
        return std::nullopt;
    std::string out = std::move(it->second);
    c->replies.erase(it);
    return out;
}

// Whether a lock file is held by a running program.
bool lock_file_held(const std::string& path)
{
    // O_NOFOLLOW: a symbolic link in the file's place fails to open, as does a missing file, and
    // both count as not held.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // A nonblocking exclusive try: EWOULDBLOCK means another open of the file holds it. A lock
    // taken by this test is released by the close below.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool lock_held(WORD tag) { return lock_file_held(lock_path(tag)); }

// The peers are the "<n>.sock" files in the group folder: n decimal, at most 5 digits and at most
// 0xFFFE, not this program's tag, and with its lock held. They are sorted by tag, so "12.sock"
// comes before "300.sock".
std::vector<WORD> live_peers()
{
    std::vector<WORD> tags;
    DIR* d = ::opendir(L().dir.c_str());
    if (!d)
        return tags;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // At least one character must come before ".sock".
        if (name.size() < 6 || name.compare(name.size() - 5, 5, ".sock") != 0)
            continue;
        const std::string num = name.substr(0, name.size() - 5);
        if (num.empty() || num.size() > 5 || num.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long t = std::strtol(num.c_str(), nullptr, 10);
        if (t > 0xFFFE || t == L().tag)
            continue;
        if (lock_held(static_cast<WORD>(t)))
            tags.push_back(static_cast<WORD>(t));
    }
    ::closedir(d);
    std::sort(tags.begin(), tags.end());
    return tags;
}

// ---- the remote operations ---------------------------------------------------------

HWND remote_find(const char* title)
{
    // Peers are asked in tag order and unreachable ones skipped; the first to answer with a handle
    // carrying its own tag wins.
    for (WORD t : live_peers()) {
        auto r = call(t, LinkFrameType::Find, LinkPayloadWriter().text(title).take());
        if (!r)
            continue;
        LinkPayloadReader rd(*r);
        const HWND h = rd.u32();
        // The handle's high word must be the answering peer's tag, so a handle that names some
        // other program is not taken.
        if (rd.done() && h != 0 && HIWORD(h) == t)
            return h;
    }
    return 0;
}

LRESULT remote_send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    const LinkTextKind kind = LinkTextKindOf(msg);
    if (kind == LinkTextKind::Refused) {
        std::fprintf(stderr, "link: message 0x%X with a pointer refused\n", msg);
        return 0;
    }
    LinkPayloadWriter w;
    // The lParam value crosses only for messages without text; any other lParam is sent as 0,
    // since a pointer means nothing in the other process.
    w.u32(hwnd).u32(msg).u64(wp).u64(kind == LinkTextKind::None ? static_cast<uint64_t>(lp) : 0);
    if (kind == LinkTextKind::In) {
        const char* text = reinterpret_cast<const char*>(lp);
        w.u8(1).text(text ? text : "");
    } else {
        w.u8(0);
    }
    // The high word of the handle picks the program to ask.
    auto r = call(HIWORD(hwnd), LinkFrameType::Send, w.take());
    if (!r)
        return 0;
    LinkPayloadReader rd(*r);
    const auto result = static_cast<LRESULT>(rd.u64());
    const bool hasText = rd.u8() != 0;
    const std::string text = hasText ? rd.text() : std::string();
    if (!rd.done())
        return 0;
    // The returned text goes into the caller's buffer. For WM_GETTEXT it is cut to wp - 1 bytes
    // plus the terminator: with wp 5, "Hello world" gives "Hell".
    if (kind == LinkTextKind::Out && hasText && lp) {
        char* buf = reinterpret_cast<char*>(lp);
        size_t n = text.size();
        if (msg == WM_GETTEXT) {
            // With a zero-size buffer nothing is copied and 0 is returned.
            if (wp == 0)
                return 0;
            n = std::min<size_t>(n, wp - 1);
        }
        std::memcpy(buf, text.data(), n);
        buf[n] = '\0';
    }
    return result;
}

BOOL remote_post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Posts that carry text cannot cross. A post is one-way: TRUE as soon as the frame is written,
    // without waiting for the peer.
    if (LinkTextKindOf(msg) != LinkTextKind::None)
        return FALSE;
    Link& l = L();
    if (!l.joined)
        return FALSE;
    Conn* c = peer(HIWORD(hwnd));
    if (!c)
        return FALSE;
    return write_frame(c, LinkFrameType::Post, 0,
                       LinkPayloadWriter().u32(hwnd).u32(msg).u64(wp).u64(static_cast<uint64_t>(lp)).take())
               ? TRUE
               : FALSE;
}

HWND remote_child(HWND hwnd, int id)
{
    auto r = call(HIWORD(hwnd), LinkFrameType::Child,
                  LinkPayloadWriter().u32(hwnd).u32(static_cast<uint32_t>(id)).take());
    if (!r)
        return 0;
    LinkPayloadReader rd(*r);
    const HWND h = rd.u32();
    // A child handle counts only if it carries the same tag as its parent.
    return rd.done() && HIWORD(h) == HIWORD(hwnd) ? h : 0;
}

LRESULT remote_winop(HWND hwnd, int op)
{
    auto r = call(HIWORD(hwnd), LinkFrameType::WinOp,
                  LinkPayloadWriter().u32(hwnd).u8(static_cast<uint8_t>(op)).take());
    if (!r)
        return 0;
    LinkPayloadReader rd(*r);
    // Sign-extended, so a peer's -1 arrives as -1.
    const auto v = static_cast<LRESULT>(static_cast<int32_t>(rd.u32()));
    return rd.done() ? v : 0;
}

BOOL remote_place(HWND hwnd, int x, int y, int cx, int cy, UINT flags, RECT* after)
{
    auto r = call(HIWORD(hwnd), LinkFrameType::Place,
                  LinkPayloadWriter()
                      .u32(hwnd)
                      .u32(static_cast<uint32_t>(x))
                      .u32(static_cast<uint32_t>(y))
                      .u32(static_cast<uint32_t>(cx))
                      .u32(static_cast<uint32_t>(cy))
                      .u32(flags)
                      .take());
    if (!r)
        return FALSE;
    LinkPayloadReader rd(*r);
    const bool done = rd.u8() != 0;
    RECT got{};
    got.left = static_cast<int32_t>(rd.u32());
    got.top = static_cast<int32_t>(rd.u32());
    got.right = static_cast<int32_t>(rd.u32());
    got.bottom = static_cast<int32_t>(rd.u32());
    // Fails on a malformed reply or when the peer did nothing; after is written only on success.
    if (!rd.done() || !done)
        return FALSE;
    if (after)
        *after = got;
    return TRUE;
}

// The remote operations JoinLink installs.
const ipc::RemoteOps kOps{remote_find, remote_send, remote_post, remote_child, remote_winop, remote_place};

// The loop-start hook: tells the parent once that this program is running. readySent is set before
// the attempt, so a parent that cannot be reached is not tried again.
void send_ready()
{
    Link& l = L();
    if (l.readySent || l.parentTag < 0)
        return;
    l.readySent = true;
    if (Conn* c = peer(static_cast<WORD>(l.parentTag)))
        write_frame(c, LinkFrameType::Ready, 0,
                    LinkPayloadWriter().u16(l.tag).u32(static_cast<uint32_t>(::getpid())).take());
}

// The launch hook. It waits only for programs declared linked (names compared without case), up to
// 10 seconds, serving the link meanwhile, until the child has sent Ready or is gone.
void wait_for_launched(const char* programFile, int pid)
{
    Link& l = L();
    if (!l.joined)
        return;
    const bool linked = std::any_of(l.linkedPrograms.begin(), l.linkedPrograms.end(),
                                    [&](const std::string& p) { return strcasecmp(p.c_str(), programFile) == 0; });
    if (!linked)
        return;
    serve_until(
        [&] {
            if (l.readyPids.count(pid))
                return true;
            // A program that ended before it was ready is not waited for
            // (gone already when its waiter has reaped it).
            return ::kill(pid, 0) != 0 && errno == ESRCH;
        },
        10000);
}

void leave_at_exit() { LeaveLink(); }

bool bind_socket(WORD tag)
{
    Link& l = L();
    const std::string path = sock_path(tag);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str()); // a stale one: its lock was free
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Up to 16 connections may wait to be accepted.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    l.listenFd = fd;
    return true;
}

// A tag belongs to whoever holds its lock file. The fd stays open, which keeps the lock, until
// LeaveLink; lock_file_held reads the same lock to tell live tags.
bool take_tag(WORD tag)
{
    Link& l = L();
    // Created private (0600); O_NOFOLLOW refuses a symbolic link in its place.
    const int fd = ::open(lock_path(tag).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    l.lockFd = fd;
    l.tag = tag;
    return true;
}

constexpr const char* kGroupPrefix = "group-";

// Groups whose host has gone (ended without leaving, killed): their files
// are removed, and the folders with them.
void remove_stale_groups(const std::string& base)
{
    // Only "group-" entries that pass the private-folder check and whose 0.lock, the host's tag,
    // is free are removed.
    DIR* d = ::opendir(base.c_str());
    if (!d)
        return;
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind(kGroupPrefix, 0) != 0)
            continue;
        const std::string group = base + "/" + name;
        // A group folder that fails the check is left alone.
        if (private_folder_fault(group) == LinkFolderFault::None && !lock_file_held(group + "/0.lock"))
            stale.push_back(group);
    }
    ::closedir(d);
    for (const std::string& group : stale) {
        if (DIR* g = ::opendir(group.c_str())) {
            while (dirent* e = ::readdir(g)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..")
                    ::unlink((group + "/" + name).c_str());
            }
            ::closedir(g);
        }
        ::rmdir(group.c_str());
    }
}

// The host's own group: a fresh folder in the link folder where it takes
// tag 0. Made under the link folder's lock, so that no other host takes it
// for a stale one before its tag is held.
bool make_group()
{
    Link& l = L();
    // The link folder's groups.lock; the blocking lock is retried while interrupted by a signal.
    const int folderLock = ::open((l.base + "/groups.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (folderLock < 0)
        return false;
    while (::flock(folderLock, LOCK_EX) != 0 && errno == EINTR) {
    }
    remove_stale_groups(l.base);
    // mkdtemp replaces the XXXXXX with a unique name and makes the folder private.
    std::string dir = l.base + "/" + kGroupPrefix + "XXXXXX";
    bool ok = ::mkdtemp(dir.data()) != nullptr;
    if (ok) {
        l.dir = dir;
        ok = take_tag(0);
        // A group whose tag 0 could not be taken is removed again.
        if (!ok)
            ::rmdir(dir.c_str());
    }
    ::close(folderLock);
    return ok;
}

// The group a started program was told to join, from the environment its
// starter left; a program started otherwise has none.
bool find_group()
{
    Link& l = L();
    const char* name = std::getenv("PLAT_LINK_GROUP");
    if (!name || !group_name_ok(name))
        return false;
    l.dir = l.base + "/" + name;
    if (const LinkFolderFault f = private_folder_fault(l.dir); f != LinkFolderFault::None) {
        l.refusal = {f, l.dir};
        return false;
    }
    // The first free tag from 1 upward: 0 is the host's, and 0xFFFF is never taken.
    for (int t = 1; t <= 0xFFFE; ++t)
        if (take_tag(static_cast<WORD>(t)))
            return true;
    return false;
}

} // namespace

// Joins once: a second call returns true at once. A failure leaves the reason in the refusal (for
// folder faults) and the process tag set to 0 for a host or 1 for a guest.
bool JoinLink(LinkRole role)
{
    Link& l = L();
    if (l.joined)
        return true;
    l.refusal = {};
    l.base = link_folder();
    l.dir.clear();
    // A host makes the link folder when it is missing; a started program
    // only finds it. Either refuses one it did not find private.
    const LinkFolderFault baseFault =
        role == LinkRole::Host ? make_private_folder(l.base) : private_folder_fault(l.base);
    bool ok = baseFault == LinkFolderFault::None;
    if (!ok)
        l.refusal = {baseFault, l.base};
    else if (role == LinkRole::Host)
        ok = make_group();
    else
        ok = find_group();
    // When the socket cannot be bound, the lock file is removed and the lock released, and a host
    // also removes its new group folder.
    if (ok && !bind_socket(l.tag)) {
        ::unlink(lock_path(l.tag).c_str());
        ::close(l.lockFd);
        l.lockFd = -1;
        if (role == LinkRole::Host)
            ::rmdir(l.dir.c_str());
        ok = false;
    }
    if (!ok) {
        l.dir.clear();
        SetProcessTag(role == LinkRole::Host ? 0 : 1);
        return false;
    }
    SetProcessTag(l.tag);
    l.parentTag = -1;
    if (const char* p = std::getenv("PLAT_LINK_PARENT"); role == LinkRole::Guest && p && *p) {
        const long t = std::strtol(p, nullptr, 10);
        // A parent is taken only by a guest, only within the tag range, and never its own tag.
        if (t >= 0 && t <= 0xFFFE && t != l.tag)
            l.parentTag = static_cast<int>(t);
    }
    // What this program starts joins its group and reports to it; a host it
    // starts makes a group of its own in the same link folder.
    ::setenv("PLAT_LINK_DIR", l.base.c_str(), 1);
    ::setenv("PLAT_LINK_GROUP", l.dir.substr(l.base.size() + 1).c_str(), 1);
    ::setenv("PLAT_LINK_PARENT", std::to_string(l.tag).c_str(), 1);
    l.joined = true;
    // Without an application the listening socket is served only inside serve_until.
    if (QCoreApplication::instance()) {
        l.listenNotifier = make_notifier(l.listenFd);
        QObject::connect(l.listenNotifier.data(), &QSocketNotifier::activated, [] {
            core::QtEntry([] {
                accept_peers();
                process_all();
            });
        });
    }
    ipc::SetRemoteOps(&kOps);
    ipc::SetLoopStartHook(send_ready);
    ipc::SetLaunchHook(wait_for_launched);
    // The atexit handler is registered once per process, however often the program joins and
    // leaves.
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(leave_at_exit);
    }
    return true;
}

LinkRefusal LinkFolderRefusal() { return L().refusal; }

bool LinkJoined() { return L().joined; }

std::string LinkGroupFolder() { return L().joined ? L().dir : std::string(); }

std::string LinkGroupFile(const char* name)
{
    const Link& l = L();
    // Without a link the name is returned as given, a path relative to the current folder.
    return l.joined ? l.dir + "/" + name : std::string(name);
}

// The hooks go first, so no new remote operation starts. Each outgoing connection says Bye, so the
// peer marks its accepted end dead. The socket and lock files are removed before the lock is
// released.
void LeaveLink()
{
    Link& l = L();
    if (!l.joined)
        return;
    l.joined = false;
    ipc::SetRemoteOps(nullptr);
    ipc::SetLoopStartHook(nullptr);
    ipc::SetLaunchHook(nullptr);
    for (auto& c : l.conns) {
        if (c->outgoing)
            write_frame(c.get(), LinkFrameType::Bye, 0, {});
        drop_notifier(c->notifier);
        ::close(c->fd);
    }
    l.conns.clear();
    drop_notifier(l.listenNotifier);
    ::close(l.listenFd);
    l.listenFd = -1;
    ::unlink(sock_path(l.tag).c_str());
    ::unlink(lock_path(l.tag).c_str());
    ::close(l.lockFd);
    l.lockFd = -1;
    l.readySent = false;
    // The last program of the group to leave takes its folder with it.
    ::rmdir(l.dir.c_str());
}

void DeclareLinkedProgram(const char* moduleName)
{
    if (moduleName)
        L().linkedPrograms.push_back(ModuleFileNameFor(moduleName));
}

LinkPopupResult ShowMenuBarPopup(HWND frame, int index, int x, int y)
{
    // A frame of another program is asked of that program; an answer above 2 or a malformed one
    // reads as NoMenu.
    if (ipc::RemoteFor(frame)) {
        auto r = call(HIWORD(frame), LinkFrameType::MenuPopup,
                      LinkPayloadWriter()
                          .u32(frame)
                          .u32(static_cast<uint32_t>(index))
                          .u32(static_cast<uint32_t>(x))
                          .u32(static_cast<uint32_t>(y))
                          .take());
        if (!r)
            return LinkPopupResult::NoMenu;
        LinkPayloadReader rd(*r);
        const uint8_t v = rd.u8();
        return rd.done() && v <= 2 ? static_cast<LinkPopupResult>(v) : LinkPopupResult::NoMenu;
    }
    const HMENU bar = GetMenu(frame);
    if (bar == 0)
        return LinkPopupResult::NoMenu;
    const HMENU sub = index >= 0 ? GetSubMenu(bar, index) : 0;
    if (sub == 0)
        return LinkPopupResult::NoPopup;
    // A negative x or y places the popup under the menu's title, or at the frame's client origin
    // when the title has no rectangle.
    if (x < 0 || y < 0) {
        RECT title{};
        if (GetMenuItemRect(frame, bar, static_cast<UINT>(index), &title)) {
            x = title.left;
            y = title.bottom;
        } else {
            POINT origin{0, 0};
            ClientToScreen(frame, &origin);
            x = origin.x;
            y = origin.y;
        }
    }
    // The answer goes back first; the popup is tracked from the queue.
    const uint64_t gen = core::Find(frame) ? core::Find(frame)->gen : 0;
    // Tracked from the event queue after this returns, so a remote caller gets its answer first
    // instead of waiting for the menu to close.
    QTimer::singleShot(0, [frame, sub, x, y, gen] {
        core::QtEntry([&] {
            core::WindowRec* r = core::Find(frame);
            if (r && r->gen == gen && IsMenu(sub))
                TrackPopupMenu(sub, TPM_LEFTALIGN, x, y, 0, frame, nullptr);
        });
    });
    return LinkPopupResult::Shown;
}

// 0 or less: calls wait for their replies without a time limit.
void SetLinkReplyTimeout(int ms) { L().replyTimeoutMs = ms; }

} // namespace plat
