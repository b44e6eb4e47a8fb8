// Another process of the same user beside the test: one that keeps a file's
// lock until told to let go, and one that runs a check as a user whom a
// folder's mode concerns.
#pragma once
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace other_process {

// A second process that takes the whole-file lock on `path` (as every
// program of ours takes a lock file) and keeps it until let_go, however long
// the test takes: a program that hangs while it holds the lock.
class LockKeeper {
public:
    explicit LockKeeper(const std::string& path)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            const char taken = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
            (void)!::write(ready[1], &taken, 1);
            char c;
            while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char taken = '0';
        while (::read(ready[0], &taken, 1) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
        held_ = pid_ > 0 && taken == '1';
    }
    ~LockKeeper() { let_go(); }
    LockKeeper(const LockKeeper&) = delete;
    LockKeeper& operator=(const LockKeeper&) = delete;

    bool held() const { return held_; }
    // The process ends, and with it its lock.
    void let_go()
    {
        if (release_ >= 0)
            ::close(release_);
        release_ = -1;
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        held_ = false;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// The unprivileged user a check runs as when the tests run as root, whom
// no folder's mode stops.
inline constexpr uid_t kNobody = 65534;
inline bool running_as_root() { return ::geteuid() == 0; }

// `check` run in a child process as a user whom folders' modes concern: this
// one, or, as root, the user "nobody" (root given up for good in the child).
// Its answer, or none when the child could not become that user or died.
inline std::optional<std::string> as_plain_user(const std::function<std::string()>& check)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        if (running_as_root() && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        const std::string answer = check();
        for (size_t done = 0; done < answer.size();) {
            const ssize_t put = ::write(out[1], answer.data() + done, answer.size() - done);
            if (put <= 0)
                ::_exit(3);
            done += static_cast<size_t>(put);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string answer;
    char buf[512];
    for (ssize_t got; (got = ::read(out[0], buf, sizeof buf)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        answer.append(buf, static_cast<size_t>(got));
    }
    ::close(out[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return answer;
}

} // namespace other_process
