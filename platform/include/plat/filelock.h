// A lock that processes of one user take around a change of a file they
// share (read it, change it, replace it), so that no change is lost to
// another process's copy.
#pragma once
#include <string>

namespace plat {

// An exclusive lock on the lock file `name` (a program's file name, mapped
// as ResolvePath maps it), made when missing and left in place: a removed
// lock file would let two processes each lock a file of their own. Held
// until the object ends, or the process does, however it ends.
class FileLock {
public:
    // Waits at most `wait_ms` for another holder to let go.
    FileLock(const char* name, int wait_ms);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }
    // Why it is not held: the C runtime's error number (EWOULDBLOCK when
    // another process kept it past the wait).
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

} // namespace plat
