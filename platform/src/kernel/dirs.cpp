// The folders the layer keeps things in.
#include "plat/config.h"
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// Strips every trailing slash but keeps a lone "/", so "/home/u//" becomes "/home/u" and a suffix
// can be added with its own slash.
std::string without_trailing_slash(std::string s)
{
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// Creates each prefix that ends before a slash, then the whole path, all with mode 0700;
// "/h/u/.config/vorn" tries "/h", "/h/u", "/h/u/.config" and then the full path. A folder that
// already exists is passed over, and any other error ends the walk without a report.
void make_dirs(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return;
        }
    }
}

// An XDG base folder: the variable when it holds an absolute path, else
// the default under HOME.
std::string xdg_base(const char* variable, const char* under_home)
{
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/')
        return without_trailing_slash(xdg);
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to "/tmp".
    return without_trailing_slash(std::string(home && *home ? home : "/tmp")) + under_home;
}

} // namespace

std::string ProfileDir()
{
    const std::string dir = xdg_base("XDG_CONFIG_HOME", "/.config") + "/vorn";
    // Only this folder is created here; UserDataDir returns its name without creating it.
    make_dirs(dir);
    return dir;
}

std::string UserDataDir() { return xdg_base("XDG_DATA_HOME", "/.local/share") + "/vorn"; }

std::string ExecutableDir()
{
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return ".";
    std::string exe(buf.data(), static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    // "/opt/app/bin/prog" yields "/opt/app/bin", and a program directly under the root yields "/".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : exe.substr(0, slash);
}

std::string ShippedDataDir()
{
    const std::string exe = ExecutableDir();
    const size_t slash = exe.rfind('/');
    // The parent of the executable's folder: "/opt/app/bin" gives "/opt/app/data", and "/bin"
    // gives "/data".
    return (slash == std::string::npos ? std::string(".") : slash == 0 ? std::string() : exe.substr(0, slash)) +
           "/data";
}

std::string ProgramDataDir()
{
    const char* env = std::getenv("VORN_DATA_DIR");
    // A non-empty override is used as given, relative or not, ahead of the XDG data folder.
    if (env && *env)
        return without_trailing_slash(env);
    return UserDataDir();
}

} // namespace plat
