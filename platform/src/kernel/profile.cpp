// Private profiles and WIN.INI: read and edited line by line, so comments,
// order and other programs' entries survive a write.
#include "plat/profile.h"
#include "plat/crt.h"
#include "plat/config.h"
#include "plat/path.h"
#include "plat/replace.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// Profiles are small; anything larger is not one of ours.
constexpr off_t MAX_PROFILE_BYTES = 4 * 1024 * 1024;

// Compares two names with ASCII letters folded to lower case, and every section and key lookup
// goes through it. "[Desktop]" therefore matches "desktop", but bytes above 127 must match
// exactly. Names of different lengths fail at once without being scanned.
bool ieq(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Adding 32 maps 'A' (65) to 'a' (97); every byte outside 'A'..'Z' is compared as it is.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Strips spaces and tabs from both ends, and a carriage return from the end, so "  key = 1 \r"
// yields "key = 1". An all-blank line becomes empty, which is how the writer tells where a
// section's entries end.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A null or empty name means win.ini. A bare name with no '/' or '\\' is looked for in
// ProfileDir(), so "app.ini" becomes ProfileDir() + "/app.ini" before it is resolved. A name with
// any separator is resolved as given.
std::string profile_path(const char* file)
{
    if (!file || !*file)
        file = "win.ini";
    if (!std::strpbrk(file, "/\\"))
        return ResolvePath((ProfileDir() + "/" + file).c_str());
    return ResolvePath(file);
}

// Returns false with no lines when the file cannot be opened. The readers treat that like an empty
// profile, and the writer uses it to tell whether the file existed.
bool read_lines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    // A regular file of the profile's size only, never waited on.
    const int fd = open_regular_fd(path.c_str(), MAX_PROFILE_BYTES);
    // On success fdopen takes over the descriptor and fclose releases it; only when fdopen fails
    // must fd be closed by hand.
    FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!f) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    std::string data;
    char buf[4096];
    size_t got;
    // Reading stops once more than the limit has been gathered, so data can exceed it by at most
    // one buffer of 4096 bytes.
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0 && data.size() <= static_cast<size_t>(MAX_PROFILE_BYTES))
        data.append(buf, got);
    std::fclose(f);
    // Splits at '\n' and drops one '\r' before each break, so CRLF and LF files give the same
    // lines. A final '\n' adds no empty last line: "a\nb\n" and "a\nb" both give two lines.
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

// "[name]" -> name; false for other lines.
bool section_of(std::string_view line, std::string_view& name)
{
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return false;
    const size_t close = line.find(']');
    // Without a ']' the rest of the line after '[' is the name, so "[Fonts" names "Fonts"; any
    // text after ']' is ignored. The line is trimmed first, so an indented header still counts.
    name = trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return true;
}

// "key = value" -> key and value (trimmed); false when there is no '='.
bool entry_of(std::string_view line, std::string_view& key, std::string_view& value)
{
    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". A line without '=' is
    // passed over by every caller.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    return true;
}

std::string unquote(std::string_view v)
{
    // Removes one pair of matching outer quotes, single or double, so "'abc'" becomes abc. A lone
    // quote, or a mismatched pair such as 'abc", is kept whole.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

// Copies a NUL-terminated string, truncating; returns the bytes copied.
DWORD copy_out(std::string_view s, char* buf, DWORD size)
{
    if (!buf || size == 0)
        return 0;
    // The copy is capped at size-1 bytes so the terminator always fits: "abcdefg" into size 5
    // copies "abcd" and returns 4.
    const size_t n = s.size() < size - 1 ? s.size() : size - 1;
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
    return static_cast<DWORD>(n);
}

// A list of NUL-terminated names ending in a second NUL; truncated lists
// end in two NULs too and return size-2.
DWORD copy_list(const std::vector<std::string>& names, char* buf, DWORD size)
{
    // Each name is followed by a NUL, and one more NUL ends the list. Names "a" and "bc" give
    // "a\0bc\0", 5 bytes; with size 6 these and the final NUL fit, and 5 is returned. With size 4
    // only "a\0" is copied, then two NULs, and 2 is returned.
    if (!buf || size == 0)
        return 0;
    // A one-byte buffer can hold only the terminator of an empty list.
    if (size == 1) {
        buf[0] = '\0';
        return 0;
    }
    std::string all;
    for (const auto& n : names) {
        all += n;
        all.push_back('\0');
    }
    if (all.size() + 1 <= size) {
        std::memcpy(buf, all.data(), all.size());
        buf[all.size()] = '\0';
        // With no names the buffer gets two NULs, an empty list that a reader walking it ends at
        // once. size is at least 2 on this path.
        if (all.empty())
            buf[1 < size ? 1 : 0] = '\0';
        return static_cast<DWORD>(all.size());
    }
    std::memcpy(buf, all.data(), size - 2);
    buf[size - 2] = '\0';
    buf[size - 1] = '\0';
    return size - 2;
}

// Tracks whether the latest header names the wanted section, and the first matching key wins. If
// that section has no such key, a later header of the same name is searched too. Lines before any
// header belong to no section.
bool find_value(const std::vector<std::string>& lines, std::string_view section,
                std::string_view key, std::string& value)
{
    bool inSection = false;
    for (const auto& line : lines) {
        std::string_view name, k, v;
        if (section_of(line, name)) {
            inSection = ieq(name, section);
            continue;
        }
        if (inSection && entry_of(line, k, v) && ieq(k, key)) {
            value = unquote(v);
            return true;
        }
    }
    return false;
}

bool write_lines(const std::string& path, const std::vector<std::string>& lines)
{
    std::string data;
    // Every line is written back ending in CRLF, so a file read with LF endings comes back with
    // CRLF ones.
    for (const auto& l : lines) {
        data += l;
        data += "\r\n";
    }
    // Replaced whole through a temporary file of its own: private (0600), as
    // its folder is, and never written through a link.
    return ReplaceFileWith(path, data.data(), data.size());
}

} // namespace

// Which argument is null picks the mode. Without a section, all section names are listed; without
// a key, the keys of the named section are listed. Otherwise one value, or the trimmed default, is
// copied. An unreadable file behaves as an empty one, so the default comes back.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf,
                              DWORD size, const char* file)
{
    std::vector<std::string> lines;
    read_lines(profile_path(file), lines);
    if (!section) {
        std::vector<std::string> names;
        // A header that appears twice is listed twice.
        for (const auto& line : lines) {
            std::string_view name;
            if (section_of(line, name))
                names.emplace_back(name);
        }
        return copy_list(names, buf, size);
    }
    if (!key) {
        std::vector<std::string> names;
        bool inSection = false;
        // Keys are gathered under every header of that name, so a section split into two parts
        // lists the keys of both.
        for (const auto& line : lines) {
            std::string_view name, k, v;
            if (section_of(line, name))
                inSection = ieq(name, section);
            else if (inSection && entry_of(line, k, v))
                names.emplace_back(k);
        }
        return copy_list(names, buf, size);
    }
    std::string value;
    if (!find_value(lines, section, key, value))
        value = std::string(trim(def ? def : ""));
    return copy_out(value, buf, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int def, const char* file)
{
    // A null section or key, or a missing entry, returns def.
    if (!section || !key)
        return static_cast<UINT>(def);
    std::vector<std::string> lines;
    read_lines(profile_path(file), lines);
    std::string value;
    if (!find_value(lines, section, key, value))
        return static_cast<UINT>(def);
    // Reads an optional sign, then leading decimal digits, stopping at the first non-digit. "42px"
    // gives 42, and "abc" gives 0 rather than def because the key exists.
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    uint32_t n = 0;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9')
        n = n * 10u + static_cast<uint32_t>(value[i++] - '0');
    // Negation is done in unsigned arithmetic, so "-3" comes back as 0xFFFFFFFD.
    return negative ? 0u - n : n;
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file)
{
    // A null section with a non-null key or value fails without touching any file.
    if (!section)
        return key || value ? FALSE : TRUE; // all NULL: flush, nothing is cached
    const std::string path = profile_path(file);
    std::vector<std::string> lines;
    // Any change reads the file and rewrites it whole. A null key deletes the section, and a null
    // value deletes one key. Otherwise the entry is replaced in place, added after the section's
    // last non-blank line, or put in a new section at the end.
    const bool existed = read_lines(path, lines);

    // Where the section is: its header line and the end of its last entry.
    size_t header = lines.size(), end = lines.size(), nextSection = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (!section_of(lines[i], name))
            continue;
        // Only the first matching header counts; once it is found, the next header of any name
        // ends the scan.
        if (header == lines.size()) {
            if (ieq(name, section)) {
                header = i;
                end = i + 1;
            }
        } else {
            nextSection = i;
            break;
        }
    }
    if (header < lines.size())
        for (size_t i = header + 1; i < nextSection; ++i)
            if (!trim(lines[i]).empty())
                end = i + 1;

    // Deleting a section removes everything from its header up to the next header, blank lines and
    // comment lines within it included. Deleting an absent section succeeds without writing.
    if (!key) {
        if (header == lines.size())
            return TRUE;
        lines.erase(lines.begin() + static_cast<ptrdiff_t>(header),
                    lines.begin() + static_cast<ptrdiff_t>(nextSection));
        return write_lines(path, lines) ? TRUE : FALSE;
    }

    size_t found = lines.size();
    if (header < lines.size())
        for (size_t i = header + 1; i < nextSection; ++i) {
            std::string_view k, v;
            if (entry_of(lines[i], k, v) && ieq(k, key)) {
                found = i;
                break;
            }
        }
    if (!value) {
        // Removing an absent key succeeds without writing.
        if (found == lines.size())
            return TRUE;
        lines.erase(lines.begin() + static_cast<ptrdiff_t>(found));
        return write_lines(path, lines) ? TRUE : FALSE;
    }
    // The line is written as key=value without spaces, so a replaced line loses its old spacing.
    const std::string entry = std::string(key) + "=" + value;
    if (found < lines.size()) {
        lines[found] = entry;
    } else if (header < lines.size()) {
        // A new key goes after the last non-blank line of the section. "[A]","x=1","","[B]" gives
        // end 2, so y=2 lands before the blank line that separates [B].
        lines.insert(lines.begin() + static_cast<ptrdiff_t>(end), entry);
    } else {
        // A blank line separates a new section from earlier text, unless the file is new or
        // already ends in a blank line.
        if (existed && !lines.empty() && !trim(lines.back()).empty())
            lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
    }
    return write_lines(path, lines) ? TRUE : FALSE;
}

DWORD GetProfileString(const char* section, const char* key, const char* def, char* buf, DWORD size)
{
    // The name "win.ini" has no separator, so these forms use ProfileDir()/win.ini through the
    // same lookup.
    return GetPrivateProfileString(section, key, def, buf, size, "win.ini");
}

UINT GetProfileInt(const char* section, const char* key, int def)
{
    return GetPrivateProfileInt(section, key, def, "win.ini");
}

BOOL WriteProfileString(const char* section, const char* key, const char* value)
{
    return WritePrivateProfileString(section, key, value, "win.ini");
}

} // namespace plat
