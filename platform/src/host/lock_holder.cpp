// The holder of a file's lock and the process's resident memory, for tests.
#include "plat/testing.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace plat {

int LockHolder(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    // Lines as "1: FLOCK  ADVISORY  WRITE 4242 08:01:131090 0 EOF"; a waiter
    // is listed with "->" before its kind and holds nothing yet.
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string number, kind, mode, access, device;
        int pid = 0;
        if (!(in >> number >> kind) || kind == "->" || kind != "FLOCK" || !(in >> mode >> access >> pid >> device))
            continue;
        // The inode alone: on a layered file system the table names the
        // layer's device, not the one stat() answers for the path.
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(device.c_str(), "%x:%x:%llu", &major, &minor, &inode) == 3 && inode == st.st_ino)
            return pid;
    }
    return 0;
}

long ResidentKilobytes()
{
    long kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f) != nullptr)
            if (std::strncmp(line, "VmRSS:", 6) == 0)
                kb = std::atol(line + 6);
        std::fclose(f);
    }
    return kb;
}

} // namespace plat
