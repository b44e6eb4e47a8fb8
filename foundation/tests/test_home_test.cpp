// Each test process runs in folders of its own (cmake/test_home.sh): its
// home, profile, user data, cache, state, runtime, link, temporary and
// working folders lie in one fresh folder outside the build tree, which no
// other process shares and which is gone once its process has ended.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {
bool inside(const fs::path& path, const fs::path& folder)
{
    const fs::path p = fs::weakly_canonical(path), f = fs::weakly_canonical(folder);
    return std::mismatch(f.begin(), f.end(), p.begin(), p.end()).first == f.end();
}
} // namespace

TEST(TestProcess, HasFoldersOfItsOwnOutsideTheBuildTree)
{
    const char* home = std::getenv("VORN_TEST_HOME");
    ASSERT_NE(home, nullptr) << "not started in folders of its own";
    ASSERT_TRUE(fs::is_directory(home));
    EXPECT_FALSE(inside(home, VORN_BINARY_DIR)) << home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "PLAT_LINK_DIR", "TMPDIR"}) {
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_TRUE(inside(value, home)) << name << "=" << value;
    }
    EXPECT_TRUE(inside(fs::temp_directory_path(), home));
    EXPECT_TRUE(inside(fs::current_path(), home));

    // Another process started the same way has other folders, removed after it.
    const std::string command = "sh " VORN_SOURCE_DIR "/cmake/test_home.sh sh -c 'echo \"$VORN_TEST_HOME\"'";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> line{};
    const bool read = std::fgets(line.data(), static_cast<int>(line.size()), p) != nullptr;
    EXPECT_EQ(::pclose(p), 0);
    ASSERT_TRUE(read);
    std::string other = line.data();
    if (!other.empty() && other.back() == '\n')
        other.pop_back();
    EXPECT_FALSE(other.empty());
    EXPECT_NE(other, home);
    EXPECT_FALSE(fs::exists(other)) << "left behind: " << other;
}
