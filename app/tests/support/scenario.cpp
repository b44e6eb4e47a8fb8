// Test scenarios and folders.
#include "support/scenario.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

ScenarioBuilder::ScenarioBuilder()
{
    // These are the defaults in their written order. set() replaces a body in place, and remove()
    // drops one.
    sections_ = {
        {"TIME", "^020195^1^1^0^@\n$\n"},
        {"STATUS", "^0^0^0^0^0^0^@\n$\n"},
        {"TIMER", "^3600^@\n$\n"},
        {"DEBUG", "^0^0^0^0^0^@\n$\n"},
        {"NEW_FEATURES", "^-1^0^-1^12345^-1^-1^@\n$\n"},
        {"FACTORS", "^never read: no end^\n$\n"},
    };
}

ScenarioBuilder ScenarioBuilder::from_text(const std::string& text)
{
    ScenarioBuilder b;
    // The defaults are cleared, so only the parsed file's sections remain.
    b.sections_.clear();
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // end sits one past the newline, or at the text's end when the last line has no newline.
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        // Trailing CR/LF is stripped only to test for a header; body lines are appended raw at 414
        // with their own line endings.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // A length above 2 keeps "[]" from counting as a header.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            const std::string name = line.substr(1, line.size() - 2);
            // The end mark stops parsing, and everything after it is dropped.
            if (name == "END OF FILE")
                break;
            b.sections_.emplace_back(name, "");
        } else if (!b.sections_.empty()) {
            b.sections_.back().second += text.substr(at, end - at);
        }
        at = end;
    }
    return b;
}

ScenarioBuilder& ScenarioBuilder::set(const std::string& name, const std::string& text)
{
    for (auto& s : sections_)
        if (s.first == name) {
            s.second = text;
            return *this;
        }
    // An unknown name is appended after all existing sections.
    sections_.emplace_back(name, text);
    return *this;
}

ScenarioBuilder& ScenarioBuilder::remove(const std::string& name)
{
    // Every section with that name goes, including duplicates kept by from_text.
    std::erase_if(sections_, [&](const auto& s) { return s.first == name; });
    return *this;
}

std::string ScenarioBuilder::text() const
{
    std::string out;
    for (const auto& [name, body] : sections_)
        out += "[" + name + "]\n" + body;
    // The end mark is always appended, so a builder with no sections still yields a terminated
    // file.
    out += "[END OF FILE]\n";
    return out;
}

std::string ScenarioBuilder::write(const std::filesystem::path& path) const
{
    // Missing parent folders are created first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text();
    return path.string();
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-app-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    path_ = made != nullptr ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

std::string hex(const std::vector<uint8_t>& bytes, size_t from, size_t count)
{
    std::string out;
    // The loop stops at the data's end or after count bytes. For example, hex({0xab,0x01}, 1)
    // gives "01", and a from past the end gives "".
    for (size_t i = from; i < bytes.size() && i - from < count; ++i) {
        char b[3];
        // The three bytes hold two hex digits and the terminator.
        std::snprintf(b, sizeof b, "%02x", bytes[i]);
        out += b;
    }
    return out;
}
