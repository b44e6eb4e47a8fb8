// The tutorials that ship beside the sample: their first line stays plain
// enough that the coded-file test never takes them for coded, every
// keyword is known, and each coded twin reads as the same records.
#include "foundation/coder.h"
#include "plat/testing.h"
#include "purchasing/purchasing_ids.h"
#include "support/tutor_test_support.h"
#include "tutor/command_file.h"
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> sources()
{
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(fs::path(VORN_SOURCE_DIR) / "tutor" / "data"))
        if (e.path().string().ends_with(".cmd.in"))
            out.push_back(e.path());
    return out;
}

std::string bundled_name(const fs::path& source)
{
    std::string name = source.filename().string();
    return name.substr(0, name.size() - 3);
}

} // namespace

TEST(BundledTutorials, FirstLinesArePlainAndFilesAreComplete)
{
    const auto files = sources();
    ASSERT_FALSE(files.empty());
    for (const fs::path& src : files) {
        SCOPED_TRACE(src.string());
        const std::string text = tutortest::read_bytes(src.string());
        const std::string first = text.substr(0, text.find('\n'));
        for (unsigned char c : first)
            EXPECT_TRUE(c >= 0x20 && c <= 0x7A) << "byte " << int(c) << " on line 1";
        EXPECT_EQ(text.find('\r'), std::string::npos) << "written with LF only";
    }
}

TEST(BundledTutorials, PlainAndCodedTwinsGiveTheSameKnownRecords)
{
    plat::ScriptedHost host;
    host.Answer(plat::IDOK, "");
    const fs::path data = fs::path(VORN_BINARY_DIR) / "data";
    for (const fs::path& src : sources()) {
        const std::string name = bundled_name(src);
        SCOPED_TRACE(name);
        const fs::path plain = data / name;
        const fs::path coded = data / "coded" / name;
        ASSERT_TRUE(fs::exists(plain));
        ASSERT_TRUE(fs::exists(coded));
        EXPECT_EQ(tutortest::read_bytes(plain.string()).find('@'), std::string::npos)
            << "every @name@ is filled in";
        EXPECT_EQ(is_coded_file(plain.c_str()), plat::FALSE);
        EXPECT_NE(is_coded_file(coded.c_str()), plat::FALSE);
        std::vector<CommandRecord> a, b;
        ASSERT_TRUE(load_command_file(plain.string(), a));
        ASSERT_TRUE(load_command_file(coded.string(), b));
        ASSERT_FALSE(a.empty());
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_GE(a[i].code, 1) << i;
            EXPECT_EQ(a[i].code, b[i].code) << i;
            EXPECT_EQ(a[i].text, b[i].text) << i;
        }
    }
    EXPECT_TRUE(host.boxes().empty());
}

// The tutorial of the Help menu, record by record; the control ids in it
// are the ones the Order dialog is built with, as filled in by the build.
// Each change in the Order dialog is followed by a pause or a stop, so the
// student sees the material, then the quantity, before the order goes.
TEST(BundledTutorials, RunTutorialOrdersXBInTheOrderDialog)
{
    plat::ScriptedHost host;
    const std::string order = "Order,";
    const struct {
        int16_t code;
        std::string text;
    } expected[] = {
        {TUTOR_CONFIRM_TEXT, "Welcome. This tutorial opens a sample company and buys raw\r\n"
                             "material. The company may first ask about new contracts and\r\n"
                             "show its story: answer those windows, and the tutorial goes on.\r\n"
                             "Press Continue to begin.\r\n"},
        {TUTOR_OPEN_FILE, "SAMPLE.VNB"},
        {TUTOR_POST_MENU, "32779"},
        {TUTOR_CONFIRM_TEXT, "This is Purchasing: one box per material.\r\nPress Continue to open Actions, Order.\r\n"},
        {TUTOR_EXEC_MENU, "2,120,40,1"},
        {TUTOR_DELAY, "800"},
        {TUTOR_SET_COMBO, order + std::to_string(IDC_ORDER_MATERIAL) + ",1"},
        {TUTOR_CONFIRM_TEXT, "Actions, Order opened the Order dialog.\r\n"
                             "First the material: XB. Press Continue for the quantity.\r\n"},
        {TUTOR_SET_EDIT_TEXT, order + std::to_string(IDC_ORDER_QTY) + ",25"},
        {TUTOR_CONFIRM_TEXT, "XB, 25 units. Press Continue to send\r\nthe order to XB's supplier.\r\n"},
        {TUTOR_CLICK_BUTTON, order + std::to_string(IDC_ORDER_SILENT)},
        {TUTOR_DELAY, "800"},
        {TUTOR_CLOSE_WINDOW, ""},
        {TUTOR_SHOW_TEXT, "25 units of XB are on order. End of the tutorial.\r\n"},
    };
    for (const char* file : {"steplay.cmd", "coded/steplay.cmd"}) {
        SCOPED_TRACE(file);
        std::vector<CommandRecord> r;
        ASSERT_TRUE(load_command_file((fs::path(VORN_BINARY_DIR) / "data" / file).string(), r));
        ASSERT_EQ(r.size(), std::size(expected));
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].code, expected[i].code) << i;
            EXPECT_EQ(r[i].text, expected[i].text) << i;
        }
    }
    EXPECT_TRUE(host.boxes().empty());
}

TEST(BundledTutorials, GuidedRunOneOpensTheSampleAndPurchasing)
{
    plat::ScriptedHost host;
    std::vector<CommandRecord> r;
    ASSERT_TRUE(load_command_file((fs::path(VORN_BINARY_DIR) / "data" / "guide1.cmd").string(), r));
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].code, TUTOR_CONFIRM_TEXT);
    EXPECT_EQ(r[1].code, TUTOR_OPEN_FILE);
    EXPECT_EQ(r[1].text, "SAMPLE.VNB");
    EXPECT_TRUE(fs::exists(fs::path(VORN_BINARY_DIR) / "data" / r[1].text)) << "the file it opens ships too";
    EXPECT_EQ(r[2].code, TUTOR_POST_MENU);
    EXPECT_EQ(r[2].text, "32779");
    EXPECT_EQ(r[3].code, TUTOR_CONFIRM_TEXT) << "the explanation waits for Continue";
    EXPECT_EQ(r[4].text, "501");
    EXPECT_EQ(r[6].code, TUTOR_CONFIRM_TEXT);
}

namespace {

// A raw material of a scenario's "PURCHASING" section, as the tutorials
// quote it: its stock, max level, order level and red line level.
struct Material {
    std::string code;
    int stock = 0, max_level = 0, order_level = 0, red_line = 0;
};

std::vector<std::string> items_of(const std::string& line)
{
    std::vector<std::string> items;
    size_t at = line.find('^');
    while (at != std::string::npos) {
        size_t next = line.find('^', at + 1);
        if (next == std::string::npos)
            break;
        items.push_back(line.substr(at + 1, next - at - 1));
        at = next;
    }
    return items;
}

// The materials in the order the Order dialog's material list shows them.
std::vector<Material> materials_of(const fs::path& scenario)
{
    std::istringstream in(tutortest::read_bytes(scenario.string()));
    std::vector<Material> out;
    std::string line, family;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            inside = line == "[PURCHASING]";
            continue;
        }
        const auto items = inside ? items_of(line) : std::vector<std::string>{};
        if (items.size() == 3 && items[0].size() == 1)
            family = items[0];
        else if (items.size() == 26)
            out.push_back({family + items[0], std::stoi(items[3]), std::stoi(items[4]), std::stoi(items[5]),
                           std::stoi(items[6])});
    }
    return out;
}

const Material* find(const std::vector<Material>& all, const std::string& code)
{
    for (const Material& m : all)
        if (m.code == code)
            return &m;
    return nullptr;
}

} // namespace

// Every figure a tutorial or guided run tells the student is the figure of
// the scenario it opens: a material's levels as the scenario sets them, a
// raise that the levels allow, the material the Order dialog's list shows at
// the index the file selects and the quantity it types. A number in a text
// that none of these accounts for fails, so a new figure gets its check.
TEST(BundledTutorials, QuotedFiguresAreTheScenarios)
{
    plat::ScriptedHost host;
    const fs::path data = fs::path(VORN_BINARY_DIR) / "data";
    const std::regex level(R"(([A-Z]{2})'s (order level|max level|red line level|stock) (?:is|from) (\d+))");
    const std::regex raise(R"(([A-Z]{2})'s order level from (\d+) to (\d+))");
    const std::regex type(R"(Type (\d+) under Order Level for ([A-Z]{2}))");
    const std::regex number(R"(\d+)");
    for (const fs::path& src : sources()) {
        const std::string name = bundled_name(src);
        SCOPED_TRACE(name);
        std::vector<CommandRecord> records;
        ASSERT_TRUE(load_command_file((data / name).string(), records));
        std::vector<Material> materials;
        std::set<std::string> typed, chosen;
        for (const CommandRecord& r : records) {
            if (r.code == TUTOR_OPEN_FILE) {
                ASSERT_TRUE(fs::exists(data / r.text)) << r.text;
                materials = materials_of(data / r.text);
                ASSERT_FALSE(materials.empty()) << r.text;
            } else if (r.code == TUTOR_SET_EDIT_TEXT) {
                typed.insert(r.text.substr(r.text.rfind(',') + 1));
            } else if (r.code == TUTOR_SET_COMBO && r.text.find(std::to_string(IDC_ORDER_MATERIAL)) != std::string::npos) {
                const size_t index = std::stoul(r.text.substr(r.text.rfind(',') + 1));
                ASSERT_LT(index, materials.size());
                chosen.insert(materials[index].code);
            }
        }
        int checked = 0;
        for (const CommandRecord& r : records) {
            if (r.code != TUTOR_SHOW_TEXT && r.code != TUTOR_CONFIRM_TEXT)
                continue;
            SCOPED_TRACE(r.text);
            std::string rest = r.text;
            for (std::smatch m; std::regex_search(rest, m, raise);) {
                const Material* x = find(materials, m[1]);
                ASSERT_NE(x, nullptr) << m[1];
                EXPECT_EQ(std::stoi(m[2]), x->order_level) << "the level the scenario gives " << x->code;
                EXPECT_GT(std::stoi(m[3]), x->order_level) << "a raise";
                EXPECT_LE(std::stoi(m[3]), x->max_level) << "within the max level";
                rest = m.prefix().str() + m.suffix().str();
                ++checked;
            }
            for (std::smatch m; std::regex_search(rest, m, level);) {
                const Material* x = find(materials, m[1]);
                ASSERT_NE(x, nullptr) << m[1];
                const std::string what = m[2];
                const int expected = what == "order level" ? x->order_level
                                     : what == "max level" ? x->max_level
                                     : what == "stock"     ? x->stock
                                                           : x->red_line;
                EXPECT_EQ(std::stoi(m[3]), expected) << x->code << "'s " << what;
                rest = m.prefix().str() + m.suffix().str();
                ++checked;
            }
            for (std::smatch m; std::regex_search(rest, m, type);) {
                const Material* x = find(materials, m[2]);
                ASSERT_NE(x, nullptr) << m[2];
                EXPECT_GT(std::stoi(m[1]), x->order_level);
                EXPECT_LE(std::stoi(m[1]), x->max_level);
                EXPECT_NE(r.text.find(m[2].str()), std::string::npos);
                rest = m.prefix().str() + m.suffix().str();
                ++checked;
            }
            // What remains: quantities the file types, materials it selects.
            for (auto it = std::sregex_iterator(rest.begin(), rest.end(), number); it != std::sregex_iterator(); ++it) {
                EXPECT_EQ(typed.count(it->str()), 1u) << it->str() << " is no figure of the scenario the file checks";
                ++checked;
            }
            // A file that picks a material in the Order dialog names that one.
            for (const Material& x : materials) {
                if (!chosen.empty() && rest.find(x.code) != std::string::npos) {
                    EXPECT_EQ(chosen.count(x.code), 1u) << x.code << " is not the material the file selects";
                }
            }
        }
        EXPECT_GT(checked, 0) << "each file tells the student a figure";
    }
    EXPECT_TRUE(host.boxes().empty());
}
