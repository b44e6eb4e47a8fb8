// A folder the program keeps a student's files in, which it cannot use, said
// in words: checked by a user whom the folder's mode concerns (as root, by
// the unprivileged user the check gives root up for).
#include "app/folder_access.h"
#include "other_process.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Folders the plain user reaches: under the system's temporary folder (the
// test's own is private to root when the tests run as root), removed after.
struct ReachableDir {
    fs::path path;
    ReachableDir()
    {
        std::string name = (fs::path("/tmp") / "vorn-folder-access-XXXXXX").string();
        if (::mkdtemp(name.data()) != nullptr) {
            path = name;
            ::chmod(name.c_str(), 0755);
        }
    }
    ~ReachableDir()
    {
        if (path.empty())
            return;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(path, ec))
            ::chmod(e.path().c_str(), 0700);
        fs::remove_all(path, ec);
    }
    // A folder of the plain user's own with `mode`.
    fs::path folder(const std::string& name, mode_t mode) const
    {
        const fs::path p = path / name;
        fs::create_directory(p);
        if (other_process::running_as_root())
            (void)!::chown(p.c_str(), other_process::kNobody, other_process::kNobody);
        ::chmod(p.c_str(), mode);
        return p;
    }
};

std::string fault_words(const fs::path& folder)
{
    const std::optional<FolderFault> fault = folder_access_fault(folder.string());
    return fault ? fault->what + " | " + fault->mend : std::string("usable");
}

} // namespace

// Each mode a student's folder may be left in, read by its owner: what it
// lets the program not do is said, with how to mend it; a folder of 700 (or
// more) is used silently, a missing one is left to whoever makes it.
TEST(FolderAccess, WhatAFoldersModeForbidsIsSaidInWords)
{
    ReachableDir dir;
    ASSERT_FALSE(dir.path.empty());
    struct Case {
        mode_t mode;
        const char* words;
    };
    const Case cases[] = {
        {0000, "its permissions (000) let you neither list its files, write in it nor open its files"},
        {0500, "its permissions (500) do not let you write in it"},
        {0300, "its permissions (300) do not let you list its files"},
        {0600, "its permissions (600) do not let you open its files"},
        {0100, "its permissions (100) let you neither list its files nor write in it"},
        {0700, nullptr},
        {0755, nullptr},
    };
    for (const Case& c : cases) {
        char name[16];
        std::snprintf(name, sizeof name, "vorn%03o", static_cast<unsigned>(c.mode));
        const fs::path folder = dir.folder(name, c.mode);
        const std::optional<std::string> seen = other_process::as_plain_user([&] { return fault_words(folder); });
        ASSERT_TRUE(seen.has_value()) << "the check could not run as a plain user";
        if (c.words == nullptr) {
            EXPECT_EQ(*seen, "usable") << name;
            continue;
        }
        EXPECT_EQ(*seen, std::string(c.words) + " | Give yourself access to it (chmod u+rwx '" + folder.string() + "')")
            << name;
    }
    const std::optional<std::string> missing =
        other_process::as_plain_user([&] { return fault_words(dir.path / "not-made-yet"); });
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(*missing, "usable");
    std::ofstream(dir.path / "a-file") << "x";
    EXPECT_EQ(fault_words(dir.path / "a-file"), "it is not a folder | Remove or rename the file of that name");
}
