// The bundled help as the program finds it in its data folder: a topic for
// every context id a Help button or a department's help opens, a contents
// page that reaches every topic, and both shown by the help viewer.
#include "vorn_test_paths.h"
#include "finance/finance_ids.h"
#include "marketing/market_reports.h"
#include "marketing/marketing_ids.h"
#include "plat/config.h"
#include "plat/help.h"
#include "production/production_ids.h"
#include "purchasing/purchasing_ids.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace plat;
namespace fs = std::filesystem;

const fs::path kData = fs::path(VORN_BINARY_DIR) / "data";
const fs::path kHelp = kData / "vorn.help";

// Every help page the program opens, by the name its department gives it
// and the title of the page the name promises.
struct Context {
    int id;
    const char* name;
    const char* title;
};
#define NAMED(id, title) Context{id, #id, title}
const Context kContexts[] = {
    // Marketing: the window (its graph while "View graph" is checked), the
    // dialogs, then the reports the engine builds.
    NAMED(HELP_MRK_WINDOW, "Marketing window"),
    NAMED(HELP_MRK_GRAPHS, "Marketing graphs"),
    NAMED(HELP_MRK_PRODUCT_INFORMATION, "Product Information"),
    NAMED(HELP_MRK_CONTRACT_LIST, "Contract List"),
    NAMED(HELP_MRK_SALE_SUMMARY_TABLE, "Sale Summary Table"),
    NAMED(HELP_MRK_FORECAST, "Marketing Forecast"),
    NAMED(HELP_MRK_SHIPMENT_LIST, "Shipment List"),
    NAMED(HELP_MRK_ORDER_TO_PRODUCE, "Order To Produce"),
    NAMED(HELP_MRK_EDIT_PRODUCT_PARAMETERS, "Edit Product Parameters"),
    NAMED(HELP_MRK_PRODUCTION_LINKS, "Marketing-Production Links"),
    NAMED(HELP_MRK_RED_LINE_STATISTICS, "Red Line Statistics (Marketing)"),
    NAMED(HELP_MRK_MONTHLY_SALES, "Monthly Sales"),
    NAMED(HELP_MRK_MONTHLY_ORDERED_UNITS, "Monthly Ordered Units"),
    NAMED(HELP_MRK_UNITS_SALES_SUMMARY, "Units Sales Summary"),
    NAMED(HELP_MRK_UPDATED_SALES, "Updated Sales"),
    // Production.
    NAMED(HELP_PRD_WINDOW, "Production window"),
    NAMED(HELP_PRD_TOTAL_LOAD_VIEW, "Machine total load"),
    NAMED(HELP_PRD_MASTER_PRODUCTION_SCHEDULE, "Master Production Schedule"),
    NAMED(HELP_PRD_MACHINE_INFORMATION, "Machine Information"),
    NAMED(HELP_PRD_MACHINES_UTILIZATION, "Machines Utilization"),
    NAMED(HELP_PRD_MACHINE_MATERIALS, "Machine Materials"),
    NAMED(HELP_PRD_MACHINE_TOTAL_LOAD, "Machine Total Load"),
    NAMED(HELP_PRD_JOBS_INFORMATION, "Jobs Information"),
    NAMED(HELP_PRD_WO_DIAGRAM, "WO Diagram"),
    NAMED(HELP_PRD_ROUTING_DIAGRAM, "Routing Diagram"),
    NAMED(HELP_PRD_PRODUCTION_TIMES, "Production Times"),
    NAMED(HELP_PRD_ROUGH_CUT_CAPACITY, "Rough Cut Capacity"),
    NAMED(HELP_PRD_WO_LEAD_TIME_STATISTICS, "WO Lead Time Statistics"),
    NAMED(HELP_PRD_ALL_PRODUCTS_ROUTING, "All Products Routing"),
    NAMED(HELP_PRD_MANUAL_SCHEDULING, "Manual Scheduling"),
    NAMED(HELP_PRD_PRODUCTION_ORDER, "Order"),
    NAMED(HELP_PRD_RAW_MATERIAL_RELEASE, "Raw Material Release"),
    NAMED(HELP_PRD_MACHINE_POLICY, "Set Machine Policy"),
    NAMED(HELP_PRD_WORK_ORDER_PLANNING, "Work Order Planning"),
    NAMED(HELP_PRD_RED_LINE_POLICY, "Red line level policy"),
    NAMED(HELP_PRD_PLANNING_FOR_CONTRACTS, "Planning For Contracts"),
    NAMED(HELP_PRD_WAITING_WOS, "Waiting WO's"),
    NAMED(HELP_PRD_ASSEMBLE_TO_ORDER, "Assemble to order"),
    NAMED(HELP_PRD_MAKE_OR_BUY, "Make or Buy Decision"),
    NAMED(HELP_PRD_RAW_MATERIAL_RELEASE_LIST, "Raw Material Release List"),
    // Purchasing: the window, the one report with a page (its graph), the
    // action and policy dialogs. The other reports' pages are reached from
    // the contents.
    NAMED(HELP_PRC_WINDOW, "Purchasing window"),
    NAMED(HELP_PRC_CONSUMED_UNITS_GRAPH, "Consumed Units Graph"),
    NAMED(HELP_PRC_ORDER, "Order (Purchasing)"),
    NAMED(HELP_PRC_PACKAGES, "Packages"),
    NAMED(HELP_PRC_SUPPLIERS, "Suppliers"),
    NAMED(HELP_PRC_CHANGE_SUPPLIER, "Change Supplier"),
    NAMED(HELP_PRC_ORDER_PACKAGE, "Order Package"),
    NAMED(HELP_PRC_EDIT_MATERIAL_PARAMETERS, "Edit Material Parameters"),
    NAMED(HELP_PRC_POLICY, "Purchasing Policy"),
    NAMED(HELP_PRC_CONTRACT_END, "Purchasing Contract End"),
    // Finance: the window (its summary graphs while they are checked), the
    // analyses.
    NAMED(HELP_FIN_FINANCE_STATEMENT, "Finance window"),
    NAMED(HELP_FIN_FINANCE_GRAPHS, "Finance summary graphs"),
    NAMED(HELP_FIN_PRODUCT_ANALYSIS, "Product Analysis"),
    NAMED(HELP_FIN_CONTRACT_ANALYSIS, "Contract Cost Analysis"),
    NAMED(HELP_FIN_MARGINAL_PROFIT, "Marginal Profit Summary"),
    NAMED(HELP_FIN_GLOBAL_MEASURES, "Global Performance Measures"),
    NAMED(HELP_FIN_PRODUCT_THROUGHPUT, "Product Throughput Summary"),
    NAMED(HELP_FIN_CONTRACT_THROUGHPUT, "Contracts Throughput Summary"),
    NAMED(HELP_FIN_EVA_MEASUREMENT, "EVA Measurement"),
};
// The names a dialog without a page passes: its Help opens nothing.
const Context kNoPage[] = {
    NAMED(HELP_PRD_NONE, ""),
    NAMED(HELP_PRC_NONE, ""),
};
#undef NAMED

std::string read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string title_of(const std::string& page)
{
    std::smatch m;
    return std::regex_search(page, m, std::regex("<title>([^<]*)</title>")) ? m[1].str() : "";
}

class Help : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitGui(); }
    void TearDown() override { WinHelp(0, nullptr, HELP_QUIT, 0); }
    // The name the program passes, beside the folder.
    const std::string hlp = (kData / "vorn.hlp").string();
};

// Every help id a department names in the source tree, with its value as
// written: from each header and source of the product (tests, benches and
// build folders aside), "constexpr int HELP_XXX_NAME = number;".
std::map<std::string, int> help_ids_named_in_the_tree()
{
    const fs::path root = VORN_SOURCE_DIR;
    const std::regex named(R"(constexpr\s+int\s+(HELP_[A-Z]{3}_[A-Z0-9_]+)\s*=\s*(-?[0-9]+)\s*;)");
    const std::set<std::string> skipped = {"tests", "testing", "bench", "fuzz"};
    std::map<std::string, int> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory()) {
            if (name.starts_with(".") || name.starts_with("build") || skipped.count(name) != 0)
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".h" && ext != ".cpp")
            continue;
        const std::string text = read(it->path());
        for (auto m = std::sregex_iterator(text.begin(), text.end(), named); m != std::sregex_iterator(); ++m) {
            const std::string id = (*m)[1].str();
            const int value = std::stoi((*m)[2].str());
            EXPECT_TRUE(out.emplace(id, value).second) << id << " is named twice, again in " << it->path();
        }
    }
    return out;
}

// Each named help id of every department opens the page its name promises:
// the page is there, its title is the one the name was given for, the
// viewer shows it. A value typed wrong opens another page or none.
TEST_F(Help, EveryNamedHelpIdOpensThePageOfItsTitle)
{
    ASSERT_TRUE(fs::is_directory(kHelp)) << "the build puts the help into the data folder";

    // Every name the tree gives a help id is listed here, with the value
    // the program is built with.
    const std::map<std::string, int> named = help_ids_named_in_the_tree();
    ASSERT_GE(named.size(), std::size(kContexts) + std::size(kNoPage)) << "the ids headers were not found";
    std::map<std::string, int> listed;
    for (const Context& c : kContexts)
        listed.emplace(c.name, c.id);
    for (const Context& c : kNoPage)
        listed.emplace(c.name, c.id);
    for (const auto& [name, value] : named) {
        const auto it = listed.find(name);
        if (it == listed.end())
            ADD_FAILURE() << name << " = " << value << " is named in the tree but not listed here";
        else
            EXPECT_EQ(it->second, value) << name << ": the program is built with another value than the tree names";
    }
    for (const auto& [name, value] : listed)
        EXPECT_EQ(named.count(name), 1u) << name << " is listed here but named nowhere in the tree";

    std::set<int> ids;
    for (const Context& c : kContexts) {
        SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(c.id) + ", \"" + c.title + "\"");
        EXPECT_TRUE(ids.insert(c.id).second) << "two names for one page";
        const fs::path page = kHelp / (std::to_string(c.id) + ".html");
        if (!fs::is_regular_file(page)) {
            ADD_FAILURE() << "no such page";
            continue;
        }
        const std::string text = read(page);
        EXPECT_EQ(title_of(text), c.title) << "the name opens another page";
        EXPECT_NE(text.find("<p>"), std::string::npos) << "a topic says something";
        EXPECT_NE(text.find("href=\"contents.html\""), std::string::npos) << "and leads back to the contents";
        ASSERT_TRUE(WinHelp(0, hlp.c_str(), HELP_CONTEXT, static_cast<uintptr_t>(c.id)));
        EXPECT_EQ(fs::path(HelpViewerPage()).filename(), page.filename());
    }
    // A dialog without a page passes 0, which no page has.
    for (const Context& c : kNoPage) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.id, 0);
        EXPECT_FALSE(fs::exists(kHelp / (std::to_string(c.id) + ".html")));
    }
}

// The words a student reads: the page without its tags and its way back.
std::string text_of(const std::string& page)
{
    std::string body = page.substr(std::min(page.find("<body>"), page.size()));
    body = std::regex_replace(body, std::regex(R"(<a href="contents.html">Contents</a>)"), "");
    return std::regex_replace(body, std::regex("<[^>]*>"), " ");
}

size_t words_in(const std::string& text)
{
    std::istringstream in(text);
    return static_cast<size_t>(std::distance(std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()));
}

// Every topic explains its window in a minute's reading: what it shows, what
// its figures mean and what the manager weighs, not a sentence. That holds
// for the pages reached from the contents only too (Purchasing's reports).
TEST_F(Help, EveryTopicExplainsItsWindow)
{
    std::set<fs::path> topics;
    for (const auto& e : fs::directory_iterator(kHelp))
        if (e.path().filename() != "contents.html")
            topics.insert(e.path());
    ASSERT_GE(topics.size(), std::size(kContexts)) << "the build puts the help into the data folder";
    for (const fs::path& topic : topics) {
        SCOPED_TRACE(topic.filename().string());
        const std::string page = read(topic);
        const std::string text = text_of(page);
        size_t paragraphs = 0;
        for (size_t at = page.find("<p>"); at != std::string::npos; at = page.find("<p>", at + 1))
            ++paragraphs;
        EXPECT_GE(paragraphs, 3u) << "what it shows, what the figures mean, what to do (and the way back)";
        EXPECT_GE(words_in(text), 60u) << text;
        EXPECT_LE(words_in(text), 260u) << "read in a minute";
    }
}

// The figures and policies a student meets are named and explained where
// they are shown: each page below carries the words its window needs.
TEST_F(Help, FiguresAndPoliciesAreExplainedWhereTheyAreShown)
{
    const struct {
        const char* page;
        std::vector<std::string> words;
    } kNeeds[] = {
        {"contents.html", {"DDP", "DDP grade", "TPP", "TPB", "red line", "bottleneck", "Throughput"}},
        {"11.html", {"number above a box", "reputation", "on time", "red line", "DDP"}},
        {"12.html", {"bottleneck", "Su:", "Raw Material Release", "dispatch"}},
        {"14.html", {"net profit", "Throughput", "Inventory", "Profit pane", "Last year report"}},
        // Machine Information writes the time's kind out; Jobs Information abbreviates it.
        {"401.html", {"Policy", "WO acceptance", "per part", "per batch"}},
        {"405.html", {"TPP", "TPB"}},
        {"406.html", {"Top left", "Top right", "Bottom left", "Bottom right", "cyan"}},
        {"415.html", {"Immediate", "MRP lead time", "drum", "shipping buffer", "constraint buffer", "rope", "trade", "starve"}},
        {"416.html", {"FIFO", "EDD", "Current job", "Schedule", "PRI", "Partial WO", "Complete WO"}},
        {"231.html", {"max level", "order level", "red line level", "lead time", "trade-off"}},
        {"232.html", {"order levels", "MRP", "trade-off"}},
        {"418.html", {"red line", "trade-off"}},
        {"417.html", {"setups", "trade-off"}},
        {"410.html", {"average", "standard deviation", "MRP lead time", "DBR"}},
        {"402.html", {"bottleneck", "setup", "idle"}},
        {"113.html", {"price", "quoted lead time", "reputation"}},
    };
    for (const auto& need : kNeeds) {
        SCOPED_TRACE(need.page);
        const std::string text = text_of(read(kHelp / need.page));
        for (const std::string& w : need.words)
            EXPECT_NE(text.find(w), std::string::npos) << "\"" << w << "\" is not explained";
    }
}

TEST_F(Help, ContentsReachesEveryTopicAndNothingElse)
{
    const std::string contents = read(kHelp / "contents.html");
    ASSERT_FALSE(contents.empty());
    std::set<std::string> linked;
    const std::regex href("href=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(contents.begin(), contents.end(), href); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(linked.insert((*it)[1].str()).second) << (*it)[1].str() << " linked twice";
    std::set<std::string> pages;
    for (const auto& e : fs::directory_iterator(kHelp))
        if (e.path().filename() != "contents.html")
            pages.insert(e.path().filename().string());
    EXPECT_EQ(linked, pages) << "every link has its page and every page its link";
    for (const Context& c : kContexts)
        EXPECT_EQ(linked.count(std::to_string(c.id) + ".html"), 1u) << c.id;
}

TEST_F(Help, ViewerShowsTheContentsThenATopic)
{
    ASSERT_TRUE(WinHelp(0, hlp.c_str(), HELP_CONTENTS, 0));
    EXPECT_EQ(fs::path(HelpViewerPage()).filename(), "contents.html");
    const std::string contentsPng = (test_output_dir("resources") / "help_contents.png").string();
    fs::remove(contentsPng);
    EXPECT_TRUE(SaveHelpViewerPng(contentsPng.c_str()));
    EXPECT_GT(fs::file_size(contentsPng), 1000u);

    // The same window moves on to the topic; an id without a topic shows the
    // contents again.
    ASSERT_TRUE(WinHelp(0, hlp.c_str(), HELP_CONTEXT, 413));
    EXPECT_EQ(fs::path(HelpViewerPage()).filename(), "413.html");
    const std::string topicPng = (test_output_dir("resources") / "help_topic_413.png").string();
    fs::remove(topicPng);
    EXPECT_TRUE(SaveHelpViewerPng(topicPng.c_str()));
    ASSERT_TRUE(WinHelp(0, hlp.c_str(), HELP_CONTEXT, 5));
    EXPECT_EQ(fs::path(HelpViewerPage()).filename(), "contents.html");

    EXPECT_TRUE(WinHelp(0, hlp.c_str(), HELP_QUIT, 0));
    EXPECT_STREQ(HelpViewerPage(), "");
    EXPECT_FALSE(SaveHelpViewerPng(topicPng.c_str()));
}

} // namespace
