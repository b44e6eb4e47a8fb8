// The kept inputs of the fuzz targets as test cases, one case per file. A
// kept file is named by what its reader does with it: "loads-<what it
// holds>", "refused-<what is wrong with it>", or "ends-<why>" for a file
// that ends the program after its box. scripts/fuzz.sh keep names new ones
// the same way.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kept_inputs {

enum class Outcome { Loads, Refused, Ends, Unnamed };

inline Outcome outcome_of(const std::string& file_name)
{
    if (file_name.starts_with("loads-"))
        return Outcome::Loads;
    if (file_name.starts_with("refused-"))
        return Outcome::Refused;
    if (file_name.starts_with("ends-"))
        return Outcome::Ends;
    return Outcome::Unnamed;
}

struct Input {
    std::filesystem::path path;
    std::string folder;   // its folder's label, "mgr", "fnc", ...
    std::string name;     // the file's name
    Outcome outcome() const { return outcome_of(name); }
    std::vector<uint8_t> bytes() const
    {
        // Read as bytes: the file's chars are taken bit for bit, with no sign to change.
        std::ifstream in(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<uint8_t> out(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            out[i] = static_cast<uint8_t>(text[i]);
        return out;
    }
};

// gtest shows the path when a case fails.
inline void PrintTo(const Input& input, std::ostream* os) { *os << input.path.string(); }

// A folder of kept inputs, and what its cases are called by.
struct Folder {
    std::string label;
    std::filesystem::path path;
};

// Every file in the folders, in name order (folders in the order given). A
// folder missing or empty gives no case, which gtest reports as a failure of
// its own (a parameterised suite with no case).
inline std::vector<Input> in(const std::vector<Folder>& folders)
{
    std::vector<Input> out;
    for (const Folder& folder : folders) {
        std::vector<Input> here;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder.path, ec))
            if (e.is_regular_file())
                here.push_back({e.path(), folder.label, e.path().filename().string()});
        std::sort(here.begin(), here.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
        out.insert(out.end(), here.begin(), here.end());
    }
    return out;
}
inline std::vector<Input> in(const std::filesystem::path& folder) { return in({{folder.filename().string(), folder}}); }

// The case's name: the file's name (after its folder's when the suite reads
// several folders), letters and digits kept, anything else an underscore.
inline std::string case_name(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return out;
}
inline std::string by_file(const testing::TestParamInfo<Input>& info) { return case_name(info.param.name); }
inline std::string by_folder_and_file(const testing::TestParamInfo<Input>& info)
{
    return case_name(info.param.folder + "_" + info.param.name);
}

// Holds a reader that answers taken or not to the name of the file it was
// given: a "loads-" file is taken, a "refused-" one is not, and any other
// name fails, saying what the reader did so the file can be named. Gives the
// outcome the name says, for the checks a case adds to it.
inline Outcome expect_read_as_named(const Input& input, bool taken, const char* reader)
{
    const Outcome named = input.outcome();
    switch (named) {
    case Outcome::Loads:
        EXPECT_TRUE(taken) << input.name;
        break;
    case Outcome::Refused:
        EXPECT_FALSE(taken) << input.name;
        break;
    default:
        ADD_FAILURE() << "a kept input is named by what " << reader << " does with it: "
                      << (taken ? "loads-" : "refused-") << "...";
    }
    return named;
}

} // namespace kept_inputs
