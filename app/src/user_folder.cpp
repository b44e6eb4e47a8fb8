// The user's data folder filled and kept up from the shipped data.
#include "app/user_folder.h"
#include "app/learn_merge.h"
#include "foundation/replace_file.h"
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Lists and records longer than this are no lists of ours.
constexpr std::uintmax_t kListBytes = 1 << 20;

bool regular_file(const fs::path& p)
{
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(p, ec)) && !ec;
}

// FNV-1a over the file's bytes: tells a copy the user changed from the one
// that was brought. Only regular files are read (never a pipe or a device).
std::optional<uint64_t> file_hash(const fs::path& p)
{
    if (!regular_file(p))
        return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    uint64_t h = 14695981039346656037ull;
    char buf[1 << 16];
    while (in) {
        in.read(buf, sizeof buf);
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            h ^= static_cast<unsigned char>(buf[i]);
            h *= 1099511628211ull;
        }
    }
    if (in.bad())
        return std::nullopt;
    return h;
}

std::optional<std::string> small_text(const fs::path& p)
{
    std::error_code ec;
    if (!regular_file(p) || fs::file_size(p, ec) > kListBytes || ec)
        return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

// A relative path of plain names: nothing that climbs out of the folder.
bool safe_name(const std::string& name)
{
    if (name.empty() || name.front() == '/')
        return false;
    for (const fs::path& part : fs::path(name))
        if (part == ".." || part == ".")
            return false;
    return true;
}

std::vector<std::string> shipped_files(const fs::path& shipped)
{
    std::vector<std::string> names;
    if (std::optional<std::string> list = small_text(shipped / SHIPPED_LIST)) {
        std::istringstream lines(*list);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (safe_name(line))
                names.push_back(line);
        }
        return names;
    }
    // No list: every regular file of the folder.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(shipped, ec), end; !ec && it != end; it.increment(ec))
        if (regular_file(it->path()))
            names.push_back(fs::relative(it->path(), shipped, ec).generic_string());
    return names;
}

std::map<std::string, uint64_t> read_record(const fs::path& user)
{
    std::map<std::string, uint64_t> record;
    std::optional<std::string> text = small_text(user / SHIPPED_RECORD);
    if (!text)
        return record;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        if (space != 16)
            continue;
        uint64_t h = 0;
        bool hex = true;
        for (size_t i = 0; i < space && hex; ++i) {
            const char c = line[i];
            hex = std::isxdigit(static_cast<unsigned char>(c)) != 0;
            h = h * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        if (hex && safe_name(line.substr(space + 1)))
            record[line.substr(space + 1)] = h;
    }
    return record;
}

// A student's results, saved sessions and run logs are theirs alone: each
// folder made here, the user's folder and any missing one above or below it,
// is 0700 whatever the umask (the files in it are made 0600), as the
// base-directory convention asks. A folder already there keeps the mode its
// user gave it.
void make_private_folder(const fs::path& folder, std::error_code& ec)
{
    ec.clear();
    if (fs::is_directory(folder, ec))
        return;
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) {
        make_private_folder(parent, ec);
        if (ec)
            return;
    }
    if (::mkdir(folder.c_str(), 0700) != 0) {
        if (errno != EEXIST)
            ec.assign(errno, std::generic_category());
        return;
    }
    // mkdir took the umask's bits off; nothing but the owner's were asked for.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
}

bool copy_shipped(const fs::path& from, const fs::path& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return false;
    std::error_code ec;
    make_private_folder(to.parent_path(), ec);
    const std::string data = bytes.str();
    return !ec && replace_file_at(to.string(), data.data(), data.size());
}

bool is_learn_file(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "VORN.LRN";
}

} // namespace

UserFolderOutcome bring_shipped_data(const std::string& shipped_dir, const std::string& user_dir)
{
    UserFolderOutcome out;
    const fs::path shipped(shipped_dir), user(user_dir);
    std::error_code ec;
    make_private_folder(user, ec);
    out.made = fs::is_directory(user, ec);
    if (!out.made)
        return out;

    const std::map<std::string, uint64_t> was = read_record(user);
    std::map<std::string, uint64_t> now = was;
    for (const std::string& name : shipped_files(shipped)) {
        const std::optional<uint64_t> ship = file_hash(shipped / name);
        if (!ship)
            continue;
        const fs::path mine = user / name;
        const auto brought = was.find(name);
        const bool have = fs::exists(fs::symlink_status(mine, ec));
        if (have && brought != was.end() && brought->second == *ship) {
            now[name] = *ship;  // nothing new shipped
            continue;
        }
        bool done = true;
        if (!have) {
            done = copy_shipped(shipped / name, mine);
        } else if (const std::optional<uint64_t> held = file_hash(mine); held == ship) {
            // Already the shipped file.
        } else if (is_learn_file(name)) {
            // The learn file holds the user's results: the newer course takes them along.
            const LearnMerge merged = merge_learn_file(shipped_dir, user_dir);
            if (merged == LearnMerge::Failed)
                done = false;
            else if (merged == LearnMerge::Left)
                continue;  // tried again at the next start
        } else if (held && brought != was.end() && *held == brought->second) {
            // The copy is as it was brought: the newer one replaces it.
            done = copy_shipped(shipped / name, mine);
        }
        // Otherwise the user changed the copy (or it is no file of ours): it stays.
        if (done)
            now[name] = *ship;
        else
            out.failed.push_back((user / name).string());
    }
    if (now != was) {
        std::string text;
        char hex[20];
        for (const auto& [name, h] : now) {
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
            text += std::string(hex) + " " + name + "\n";
        }
        if (!replace_file_at((user / SHIPPED_RECORD).string(), text.data(), text.size()))
            out.failed.push_back((user / SHIPPED_RECORD).string());
    }
    return out;
}
