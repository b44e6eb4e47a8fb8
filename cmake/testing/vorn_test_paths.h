// Where a test program may write: never into the build tree. Each test
// process runs with folders of its own (cmake/test_home.sh), so its
// temporary folder is private to it and removed after it.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// A folder of this process's own for files a test works on, created.
inline std::filesystem::path test_work_dir(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    return dir;
}

// Pictures kept for people to look at after the run: under VORN_TEST_OUTPUT,
// else vorn-test-output in the temporary folder; created.
inline std::filesystem::path test_output_dir(const std::string& name)
{
    const char* set = std::getenv("VORN_TEST_OUTPUT");
    const std::filesystem::path dir = (set != nullptr && *set != '\0' ? std::filesystem::path(set)
                                                                       : std::filesystem::temp_directory_path() /
                                                                             "vorn-test-output") /
                                      name;
    std::filesystem::create_directories(dir);
    return dir;
}
