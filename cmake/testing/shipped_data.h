// The shipped data as a test may use it. <build>/data is the build's copy of
// what the program ships; a test never works in it, and never copies it as
// it finds it: a folder a student or a tool wrote in would carry their
// files (a learn file with results, a last session, a decision menu) into
// the test. It copies the files SHIPPED.LST names, and nothing else.
#pragma once
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn_test {

inline std::filesystem::path shipped_data_dir() { return std::filesystem::path(VORN_BINARY_DIR) / "data"; }

// The shipped files, relative to the shipped folder, as the build listed them.
inline std::vector<std::string> shipped_files()
{
    std::ifstream list(shipped_data_dir() / "SHIPPED.LST");
    if (!list)
        throw std::runtime_error("no list of the shipped files: " + (shipped_data_dir() / "SHIPPED.LST").string());
    std::vector<std::string> names;
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            names.push_back(line);
    return names;
}

// Copies the shipped files into `to` (made when missing); a file already
// there is replaced.
inline void copy_shipped_data(const std::filesystem::path& to)
{
    namespace fs = std::filesystem;
    for (const std::string& name : shipped_files()) {
        const fs::path target = to / name;
        fs::create_directories(target.parent_path());
        fs::copy_file(shipped_data_dir() / name, target, fs::copy_options::overwrite_existing);
    }
}

} // namespace vorn_test
