// Whole-file locks between processes of one user.
#include "plat/filelock.h"
#include "plat/path.h"
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace plat {

FileLock::FileLock(const char* name, int wait_ms)
{
    std::string path;
    if (!ResolvePath(name, path)) {
        error_ = errno != 0 ? errno : ENOENT;
        return;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    // A holder keeps it for one read and one write of a small file: polled,
    // so that a process that hangs while holding it cannot hang this one.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (std::chrono::steady_clock::now() >= end) {
            errno = EWOULDBLOCK;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    error_ = errno;
    ::close(fd);
}

FileLock::~FileLock()
{
    if (fd_ >= 0)
        ::close(fd_);  // closing the only descriptor lets the lock go
}

} // namespace plat
