// Replacing a file whole: a temporary of our own beside it, then a rename.
#include "plat/replace.h"
#include "plat/uihost.h"
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Optional callback given each temporary name just before it is opened. It is atomic so that
// SetReplacementProbe can swap it while another thread is replacing a file.
std::atomic<ReplacementProbe> g_probe{nullptr};

void say_link(const std::string& path)
{
    char text[1200];
    // snprintf truncates the message to the 1200-byte buffer rather than overrunning it for a long
    // path.
    std::snprintf(text, sizeof text, LINK_REFUSED_TEXT, path.c_str());
    MessageBox(0, text, LINK_REFUSED_CAPTION, MB_OK | MB_ICONSTOP);
}

bool is_link(const std::string& path)
{
    struct stat st {};
    // lstat looks at the name itself, so a dangling link still counts as a link. Any lstat
    // failure, a missing file among them, counts as no link.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Six letters or digits nobody else can foresee; a counter keeps two names
// of one process apart should the random source fail.
std::string random_suffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> counter{0};
    unsigned char bytes[6] = {};
    // When getrandom cannot fill all six bytes without blocking, they are derived from a
    // process-wide counter mixed with the process id, so successive calls still differ.
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        unsigned v = counter.fetch_add(1) * 2654435761u ^ static_cast<unsigned>(::getpid());
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(v & 0xFF);
            v = v * 1103515245u + 12345u;
        }
    }
    std::string s;
    for (unsigned char b : bytes)
        s += letters[b % (sizeof letters - 1)];
    return s;
}

} // namespace

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "a/b" gives "a", "/a" gives "/", and a name with no slash gives ".".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Syncing the directory makes a rename made in it durable. Failing to open or sync it returns
    // false.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

ReplacementProbe SetReplacementProbe(ReplacementProbe probe) { return g_probe.exchange(probe); }

bool RefuseLink(const std::string& path)
{
    // A path that is not a link, or that does not exist, passes. A link shows a message box, sets
    // errno to ELOOP and fails.
    if (!is_link(path))
        return true;
    say_link(path);
    errno = ELOOP;
    return false;
}

// The temporary lives beside the target, so the final rename stays on one filesystem. On success
// temp holds its name and the caller owns the returned descriptor.
int OpenReplacement(const std::string& target, std::string& temp)
{
    temp.clear();
    if (target.empty()) {
        errno = ENOENT;
        return -1;
    }
    if (!RefuseLink(target))
        return -1;
    // A name taken by another file is passed over for a new one; a link at
    // it is someone's attempt to have the write land elsewhere, and is said.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = target + ".tmp" + random_suffix();
        if (const ReplacementProbe probe = g_probe.load())
            probe(name);
        // O_EXCL with O_NOFOLLOW only ever creates a new file, and never opens one through an
        // existing link.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            temp = name;
            return fd;
        }
        // Any error other than a taken name ends the search, with errno left as open set it.
        if (errno != EEXIST)
            return -1;
        if (!RefuseLink(name))
            return -1;
    }
    // After 100 taken names the search gives up, reporting EEXIST.
    errno = EEXIST;
    return -1;
}

bool PlaceReplacement(const std::string& temp, const std::string& target, bool* moved)
{
    if (moved != nullptr)
        *moved = false;
    // When the rename fails the temporary is unlinked, and errno is kept from the failure rather
    // than from unlink.
    if (!RefuseLink(target) || ::rename(temp.c_str(), target.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        errno = e;
        return false;
    }
    // moved tells the caller the target already holds the new content, even when the folder sync
    // that follows fails.
    if (moved != nullptr)
        *moved = true;
    return SyncFolder(FolderOf(target));
}

// All bytes are written, synced and closed before the rename, so a reader of the target sees
// either the old content or the new content in full. A null data pointer with a nonzero size fails
// without writing.
bool ReplaceFileWith(const std::string& target, const void* data, size_t size)
{
    std::string temp;
    const int fd = OpenReplacement(target, temp);
    if (fd < 0)
        return false;
    const char* p = static_cast<const char*>(data);
    bool ok = size == 0 || p != nullptr;
    for (size_t done = 0; ok && done < size;) {
        const ssize_t put = ::write(fd, p + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that returns 0 counts as failure; otherwise the loop could spin without
        // progress.
        ok = put > 0;
        if (ok)
            done += static_cast<size_t>(put);
    }
    ok = ok && ::fsync(fd) == 0;
    // close runs even after a failed write, so the descriptor is always released.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    return PlaceReplacement(temp, target);
}

} // namespace plat
