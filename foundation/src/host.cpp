// Boxes, beeps and the program's end go through the layer's UI host, so the
// scripted host of the tests sees them and a headless run prints them.
#include "host_p.h"
#include "plat/replace.h"
#include "plat/crt.h"
#include "plat/path.h"
#include "plat/uihost.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace fhost {

int message_box(plat::HWND owner, const char* text, const char* caption, plat::UINT type)
{
    return plat::MessageBox(owner, text, caption, type);
}

void fatal_exit(const char* text, const char* caption, int code, bool now)
{
    std::fflush(nullptr);
    plat::GetUiHost()->Exit(code, now ? plat::ExitKind::Fatal : plat::ExitKind::Normal, text, caption);
    // A host must not come back; end anyway.
    std::_Exit(code);
}

void beep() { plat::MessageBeep(0); }

std::string resolve(const char* name)
{
    std::string out;
    if (name == nullptr || !plat::ResolvePath(name, out))
        return {};
    return out;
}


void local_now(std::tm& out)
{
    if (!plat::crt_localtime(plat::crt_time(), &out))
        out = std::tm{};
}

std::FILE* open_file(const char* name, const char* mode)
{
    const std::string path = resolve(name);
    if (path.empty() || mode == nullptr)
        return nullptr;
    if (mode[0] == 'r' && std::strchr(mode, '+') == nullptr)
        return open_regular(name, INT64_MAX);
    // Nothing is written through a link: one at the name is refused with its
    // box, and the open itself never follows one (O_NOFOLLOW). A file made
    // here is its user's alone.
    if (!plat::RefuseLink(path))
        return nullptr;
    const bool both = std::strchr(mode, '+') != nullptr;
    int flags = (both ? O_RDWR : O_WRONLY) | O_NOFOLLOW | O_CLOEXEC;
    if (mode[0] == 'w')
        flags |= O_CREAT | O_TRUNC;
    else if (mode[0] == 'a')
        flags |= O_CREAT | O_APPEND;
    else if (mode[0] != 'r')
        return nullptr;
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) {
        plat::RefuseLink(path);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, mode);
    if (f == nullptr)
        ::close(fd);
    return f;
}

std::FILE* open_regular(const char* name, int64_t max_bytes)
{
    const std::string path = resolve(name);
    if (path.empty())
        return nullptr;
    const int fd = plat::open_regular_fd(path.c_str(), max_bytes);
    if (fd < 0)
        return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr)
        ::close(fd);
    return f;
}

} // namespace fhost
