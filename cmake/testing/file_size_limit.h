// While it lives, no file of this process may grow past `bytes`: writes
// beyond fail as on a full disk (whoever runs the test). The signal such a
// write raises is ignored meanwhile, and the limit and the signal's previous
// disposition are put back when it ends, so the cases after it see the
// process as it was.
#pragma once
#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &previous_action_);
        ::getrlimit(RLIMIT_FSIZE, &previous_limit_);
        struct rlimit limit = previous_limit_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_limit_);
        ::sigaction(SIGXFSZ, &previous_action_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit previous_limit_ {};
    struct sigaction previous_action_ {};
};
