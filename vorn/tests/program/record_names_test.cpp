// Every figure a saved file holds has a name in the user's words: a refused
// save or open names it so ("Finance: cash", "Marketing: A1 sales this year"),
// never by the code's member ("FinanceBooks::cash", "Total::cur") or as "a figure".
#include "foundation/record_fields.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Why a name reads as code, or empty when it reads as words.
std::string code_like(const std::string& words)
{
    if (words.empty())
        return "has no name";
    if (words == "a figure")
        return "is only \"a figure\"";
    for (const char* mark : {"::", "_", "["})
        if (words.find(mark) != std::string::npos)
            return std::string("reads as code (holds \"") + mark + "\")";
    return {};
}

// The record tables the product sources define, by file (relative to the tree) and name.
std::set<std::pair<std::string, std::string>> tables_in_sources()
{
    const fs::path root(VORN_SOURCE_DIR);
    const std::regex table(R"(RecordField<[^>]+>\s+(\w+)\s*\[\]\s*=)");
    std::set<std::pair<std::string, std::string>> found;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (it->is_directory()) {
            // Tests, benches and fuzz programs describe records of their own; build trees hold no source.
            if (name == "tests" || name == "bench" || name == "fuzz" || name.rfind("build", 0) == 0 || name[0] == '.')
                it.disable_recursion_pending();
            continue;
        }
        if (p.extension() != ".cpp" && p.extension() != ".h")
            continue;
        std::ifstream in(p);
        std::string line;
        while (std::getline(in, line)) {
            const size_t text = line.find_first_not_of(" \t");
            if (text == std::string::npos || line.compare(text, 2, "//") == 0)
                continue;
            std::smatch m;
            if (std::regex_search(line, m, table))
                found.insert({fs::relative(p, root).generic_string(), m[1].str()});
        }
    }
    return found;
}

} // namespace

TEST(RecordNames, EveryTableOfTheSourcesIsListed)
{
    const auto defined = tables_in_sources();
    ASSERT_FALSE(defined.empty()) << "no record table found under " << VORN_SOURCE_DIR;
    for (const auto& [file, table] : defined) {
        bool listed = false;
        for (const RecordTableNames& t : record_tables())
            listed = listed || (t.table == table && fs::path(t.file).generic_string().ends_with(file));
        EXPECT_TRUE(listed) << file << ": " << table << " is not listed (LIST_RECORD_TABLE beside it)";
    }
}

TEST(RecordNames, EveryFieldOfEveryTableIsNamedInWords)
{
    ASSERT_FALSE(record_tables().empty());
    int fields = 0;
    for (const RecordTableNames& t : record_tables()) {
        for (const RecordFieldNames& f : t.fields) {
            if (f.pad)
                continue;
            ++fields;
            const std::string why = code_like(f.words);
            EXPECT_TRUE(why.empty()) << fs::path(t.file).filename().string() << ": " << t.table << ": " << f.member
                                     << " " << why << (f.words.empty() ? "" : ": \"" + f.words + "\"");
        }
    }
    EXPECT_GT(fields, 0);
}

// The check itself: what it lets through and what it stops.
TEST(RecordNames, CodeLikeNamesAreTold)
{
    EXPECT_EQ(code_like("cash"), "");
    EXPECT_EQ(code_like("A1 sales this year"), "");
    EXPECT_NE(code_like(""), "");
    EXPECT_NE(code_like("a figure"), "");
    EXPECT_NE(code_like("FinanceBooks::cash"), "");
    EXPECT_NE(code_like("cash_year_start"), "");
    EXPECT_NE(code_like("v[0]"), "");
}
