// Small helpers of the tutorial player's tests: a private folder, whole
// files written and read as bytes.
#pragma once
#include <atomic>
#include "file_size_limit.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace tutortest {

using ::FileSizeLimit;

// Makes a fresh folder under the system temp directory and removes it, with everything in it, on
// destruction. Copies are deleted, so only one object ever removes a given folder.
struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        // The process id plus a per-process counter keep names apart between concurrent test
        // processes and between folders in one process, e.g. tutor-test-4242-0 then
        // tutor-test-4242-1.
        static std::atomic<int> serial{0};
        path = std::filesystem::temp_directory_path() /
               ("tutor-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        // Clears anything left at that name by an earlier process with the same id.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir()
    {
        std::error_code ec;
        // Owner permissions are restored first, so a folder a test made unreadable can still be
        // emptied. The error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Joins a file name to the folder and returns it as a string, the form the helpers below take.
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// The files of a folder whose names start with the prefix.
inline size_t count_files(const std::filesystem::path& dir, const std::string& prefix)
{
    size_t n = 0;
    // Not recursive. rfind at position 0 is a starts-with test, so an empty prefix counts every
    // entry.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        n += e.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

inline void write_bytes(const std::string& path, const std::string& bytes)
{
    // Any existing file is truncated; write errors are not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace tutortest
