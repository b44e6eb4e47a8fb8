// The link lets in only the user's own programs: a link folder or group
// folder that is a symbolic link, not a folder, another user's or open to
// anyone else is refused before anything is written in it, and the program
// runs unlinked; a missing link folder is made private to the user.
#include "plat/link.h"
#include "plat/window.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;
namespace fs = std::filesystem;

namespace {

// The environment the link reads, put back as it was after each case.
class LinkFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cases check refusals and an unlinked process's tag, so a link left joined by an
        // earlier test in this process stops the case here; an ASSERT in SetUp ends the test
        // before its body runs.
        ASSERT_FALSE(LinkJoined()) << "these cases start unlinked";
        // An absent variable is kept as nullopt, so TearDown unsets it again rather than setting
        // it to an empty value.
        for (const char* name : kNames)
            if (const char* v = std::getenv(name))
                m_saved.emplace_back(name, std::string(v));
            else
                m_saved.emplace_back(name, std::nullopt);
        // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array; the folder
        // it makes is private to the user (0700).
        char dir[] = "/tmp/plat-link-folder-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_scratch = dir;
        // Cleared only after being saved, so each case starts with none of these variables and
        // sets just the ones it tests.
        for (const char* name : kNames)
            unsetenv(name);
    }
    void TearDown() override
    {
        // LeaveLink and SetProcessTag(0) undo a join and the guest tag 1 that a refused guest
        // keeps, before the saved environment comes back.
        LeaveLink();
        SetProcessTag(0);
        for (const auto& [name, value] : m_saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(m_scratch, ec);
    }

    // The chmod after creation sets the exact bits, since the umask could strip bits such as the
    // others' write of 0777 at creation; the path is returned so a case can name it as the refused
    // folder.
    static std::string mode_folder(const std::string& path, mode_t mode)
    {
        fs::create_directories(path);
        ::chmod(path.c_str(), mode);
        return path;
    }

    // Every variable a case may set; SetUp saves and clears them, TearDown restores them, and the
    // test clears them between cases.
    static constexpr const char* kNames[] = {"PLAT_LINK_DIR", "XDG_RUNTIME_DIR", "TMPDIR", "PLAT_LINK_GROUP",
                                             "PLAT_LINK_PARENT"};
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
    std::string m_scratch;
};

// One refusal: the role JoinLink is called with, the setup, and the fault expected in
// LinkFolderRefusal.
struct FolderCase {
    const char* name;
    LinkRole role;
    // Sets the environment and makes what is there beforehand; gives the
    // folder the refusal names.
    std::function<std::string(const std::string& scratch)> make;
    LinkFolderFault fault;
};

// Counts the folder's direct entries; a folder that cannot be opened counts 0, and an iteration
// error stops the count where it is.
size_t entries(const std::string& dir)
{
    std::error_code ec;
    size_t n = 0;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); ++it)
        ++n;
    return n;
}

} // namespace

TEST_F(LinkFolder, FoldersOthersCouldEnterAreRefused)
{
    // The uid goes into the name of the folder expected under TMPDIR when no other variable is
    // set.
    const std::string uid = std::to_string(::getuid());
    const FolderCase cases[] = {
        {"the shared temporary folder's vorn-link-<uid>, made beforehand open to all (0777)", LinkRole::Host,
         [&](const std::string& s) {
             setenv("TMPDIR", s.c_str(), 1);
             return mode_folder(s + "/vorn-link-" + uid, 0777);
         },
         LinkFolderFault::OpenToOthers},
        {"open to its group (0750)", LinkRole::Host,
         [](const std::string& s) {
             setenv("PLAT_LINK_DIR", (s + "/link").c_str(), 1);
             return mode_folder(s + "/link", 0750);
         },
         LinkFolderFault::OpenToOthers},
        {"others may pass through it (0701)", LinkRole::Host,
         [](const std::string& s) {
             // The trailing slash is set but the expected folder has none, so the refusal names
             // the folder without it; 0701 lets others only pass through.
             setenv("PLAT_LINK_DIR", (s + "/link/").c_str(), 1);
             return mode_folder(s + "/link", 0701);
         },
         LinkFolderFault::OpenToOthers},
        {"the runtime folder's vorn-link, open to others (0755)", LinkRole::Host,
         [](const std::string& s) {
             // The runtime folder itself is private, so only the vorn-link inside it, at 0755, can
             // cause the refusal.
             mode_folder(s + "/run", 0700);
             setenv("XDG_RUNTIME_DIR", (s + "/run").c_str(), 1);
             return mode_folder(s + "/run/vorn-link", 0755);
         },
         LinkFolderFault::OpenToOthers},
        {"a symbolic link to a private folder", LinkRole::Host,
         [](const std::string& s) {
             // The target is private, so being a symbolic link is the only fault.
             mode_folder(s + "/real", 0700);
             fs::create_directory_symlink(s + "/real", s + "/link");
             setenv("PLAT_LINK_DIR", (s + "/link").c_str(), 1);
             return s + "/link";
         },
         LinkFolderFault::Link},
        {"a symbolic link named with a trailing slash", LinkRole::Host,
         [](const std::string& s) {
             mode_folder(s + "/real", 0700);
             fs::create_directory_symlink(s + "/real", s + "/link");
             // A name ending in slashes would be followed through the link by an ordinary lookup;
             // the refusal still names s/link.
             setenv("PLAT_LINK_DIR", (s + "/link//").c_str(), 1);
             return s + "/link";
         },
         LinkFolderFault::Link},
        {"a file", LinkRole::Host,
         [](const std::string& s) {
             // The temporary ofstream is closed at the end of the statement, leaving a one-byte
             // file where the folder should be.
             std::ofstream(s + "/link") << "x";
             setenv("PLAT_LINK_DIR", (s + "/link").c_str(), 1);
             return s + "/link";
         },
         LinkFolderFault::NotAFolder},
        {"not to be made (its parent is missing)", LinkRole::Host,
         [](const std::string& s) {
             // The parent none is never made, so the folder cannot be created and the fault is
             // NotMade, not a missing-folder creation.
             setenv("PLAT_LINK_DIR", (s + "/none/link").c_str(), 1);
             return s + "/none/link";
         },
         LinkFolderFault::NotMade},
        {"a started program's group, open to others", LinkRole::Guest,
         [](const std::string& s) {
             mode_folder(s + "/link", 0700);
             mode_folder(s + "/link/group-abc", 0755);
             setenv("PLAT_LINK_DIR", (s + "/link").c_str(), 1);
             setenv("PLAT_LINK_GROUP", "group-abc", 1);
             return s + "/link/group-abc";
         },
         LinkFolderFault::OpenToOthers},
        {"a started program's group, a symbolic link", LinkRole::Guest,
         [](const std::string& s) {
             mode_folder(s + "/link", 0700);
             mode_folder(s + "/elsewhere", 0700);
             fs::create_directory_symlink(s + "/elsewhere", s + "/link/group-abc");
             setenv("PLAT_LINK_DIR", (s + "/link").c_str(), 1);
             setenv("PLAT_LINK_GROUP", "group-abc", 1);
             return s + "/link/group-abc";
         },
         LinkFolderFault::Link},
        {"a started program's link folder, open to others", LinkRole::Guest,
         [](const std::string& s) {
             // Here the group is private but the link folder above it is 0777, and the link folder
             // is the one named: a guest checks both.
             mode_folder(s + "/link", 0777);
             mode_folder(s + "/link/group-abc", 0700);
             setenv("PLAT_LINK_DIR", (s + "/link").c_str(), 1);
             setenv("PLAT_LINK_GROUP", "group-abc", 1);
             return s + "/link";
         },
         LinkFolderFault::OpenToOthers},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // &c - cases is the case's index, so each case works in its own subfolder, the third in
        // m_scratch/2.
        const std::string scratch = m_scratch + "/" + std::to_string(&c - cases);
        fs::create_directory(scratch);
        const std::string folder = c.make(scratch);
        // A file or a missing folder counts 0, and the check below is skipped for them.
        const size_t before = fs::is_directory(folder) ? entries(folder) : 0;
        EXPECT_FALSE(JoinLink(c.role));
        EXPECT_FALSE(LinkJoined());
        const LinkRefusal r = LinkFolderRefusal();
        EXPECT_EQ(r.fault, c.fault);
        EXPECT_EQ(r.folder, folder);
        // A refused host keeps tag 0; a refused guest keeps tag 1.
        EXPECT_EQ(GetProcessTag(), c.role == LinkRole::Host ? 0 : 1) << "unlinked";
        EXPECT_EQ(LinkGroupFolder(), "");
        // Unlinked, a group file is just the bare name, resolved against the working folder.
        EXPECT_EQ(LinkGroupFile("STEPBIN.CMD"), "STEPBIN.CMD") << "the working folder's, as unlinked";
        if (fs::is_directory(folder)) {
            EXPECT_EQ(entries(folder), before) << "nothing written in a refused folder";
        }
        LeaveLink();
        // Cleared between cases so one case's PLAT_LINK_DIR or PLAT_LINK_GROUP does not carry into
        // the next.
        for (const char* name : kNames)
            unsetenv(name);
    }
}

// Another user's folder, private as it may be, is refused.
TEST_F(LinkFolder, AnotherUsersFolderIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const std::string folder = mode_folder(m_scratch + "/link", 0700);
    // The test runs as root here, so the folder goes to a uid and gid that are not the runner's.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    setenv("PLAT_LINK_DIR", folder.c_str(), 1);
    EXPECT_FALSE(JoinLink(LinkRole::Host));
    EXPECT_EQ(LinkFolderRefusal().fault, LinkFolderFault::OtherOwner);
    EXPECT_EQ(LinkFolderRefusal().folder, folder);
    // mode_folder made it empty, so any entry would have been written by JoinLink.
    EXPECT_EQ(entries(folder), 0u);
}

// Missing, the link folder is made for the user alone; the host's group
// is a private folder in it, handed to what it starts by name; leaving
// removes the group. A started program without a group joins none.
TEST_F(LinkFolder, AMissingFolderIsMadePrivateAndTheGroupHandedOn)
{
    // The parent exists but the link folder does not, so JoinLink must create it.
    const std::string folder = m_scratch + "/made/link";
    fs::create_directory(m_scratch + "/made");
    setenv("PLAT_LINK_DIR", (folder + "/").c_str(), 1);
    // The host ignores this name and makes a new group: the check below compares the exported name
    // with the made folder.
    setenv("PLAT_LINK_GROUP", "group-of-another", 1); // a host makes its own
    ASSERT_TRUE(JoinLink(LinkRole::Host));
    EXPECT_EQ(LinkFolderRefusal().fault, LinkFolderFault::None);
    EXPECT_EQ(GetProcessTag(), 0);
    struct stat st {};
    // lstat, so a symbolic link would be seen as itself; the 0777 mask compares only the
    // permission bits.
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string group = LinkGroupFolder();
    EXPECT_EQ(fs::path(group).parent_path().string(), folder);
    ASSERT_EQ(::lstat(group.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(LinkGroupFile("vorndec.mnu"), group + "/vorndec.mnu");
    // The slash set above is dropped in what the host hands on.
    EXPECT_STREQ(std::getenv("PLAT_LINK_DIR"), folder.c_str());
    EXPECT_EQ(std::string(std::getenv("PLAT_LINK_GROUP")), fs::path(group).filename().string());
    EXPECT_STREQ(std::getenv("PLAT_LINK_PARENT"), "0");
    LeaveLink();
    // After LeaveLink the group folder no longer exists.
    EXPECT_FALSE(fs::exists(group)) << "the group left with its host";

    unsetenv("PLAT_LINK_GROUP");
    // Failing for want of a group is not a folder refusal, so the fault stays None.
    EXPECT_FALSE(JoinLink(LinkRole::Guest)) << "no group handed: no link";
    EXPECT_EQ(LinkFolderRefusal().fault, LinkFolderFault::None);
    // Each name either leaves the link folder, names it, or is empty, and each makes the guest
    // join fail.
    for (const char* name : {"..", ".", "a/b", ""}) {
        SCOPED_TRACE(name);
        setenv("PLAT_LINK_GROUP", name, 1);
        EXPECT_FALSE(JoinLink(LinkRole::Guest)) << "a group name leading out of the folder";
    }
    // The failed guest joins leave the process with tag 1.
    EXPECT_EQ(GetProcessTag(), 1);
}

// A group whose host ended without leaving (killed) is cleared by the next
// host. (One whose host runs is kept: LinkTest's second host.)
TEST_F(LinkFolder, AGroupWhoseHostIsGoneIsCleared)
{
    const std::string folder = mode_folder(m_scratch + "/link", 0700);
    setenv("PLAT_LINK_DIR", folder.c_str(), 1);
    const std::string stale = mode_folder(folder + "/group-stale1", 0700);
    // The lock files are only created, never locked, so no process holds them and the new host
    // removes the whole group.
    std::ofstream(stale + "/0.lock") << "";
    std::ofstream(stale + "/1.lock") << "";
    ASSERT_TRUE(JoinLink(LinkRole::Host));
    EXPECT_FALSE(fs::exists(stale));
    // The host still gets a group of its own after clearing the stale one.
    EXPECT_TRUE(fs::is_directory(LinkGroupFolder()));
}
