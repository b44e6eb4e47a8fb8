// A scenario that carries its own named random tables, on the assembled
// departments: the section alone serves every department's draws, and a
// section that lacks a table some department draws from is refused at load.
#include "app/sessions.h"
#include "foundation/randtables.h"
#include "plat/testing.h"
#include "plat/uihost.h"
#include "purchasing/purchasing_dept.h"
#include "vorn/assembly.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The bundled sample's text: its MARKET_RAND_TABLES section holds the four tables.
std::string sample_text()
{
    std::ifstream in(std::string(VORN_BINARY_DIR) + "/data/SAMPLE.VNB", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of the test's own, the current one while the test runs, so that
// no tables file is found anywhere but where the test puts one.
struct ScenarioFolder {
    fs::path dir = fs::temp_directory_path() / ("vorn-randtables-" + std::to_string(::getpid()));
    fs::path previous = fs::current_path();
    ScenarioFolder()
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    ~ScenarioFolder()
    {
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

} // namespace

// The generator from state 1 (the C runtime's formula: state = state x 214013
// + 2531011, the draw bits 16 to 30) gives 41, 18467, 6334, 26500, 19169,
// 15724, 11478, 29358, 26962, 24464, 5705, 28145, 23281, 16827, 9961, 491,
// 2995, 11942, 4827, 5436, 32391. Against the thresholds 3277, 9830, 22938,
// 29491, 32767 every table of the sample has, those fall in these intervals,
// each of the five at least once:
const std::vector<int> kIntervalsFromStateOne = {0, 2, 1, 3, 2, 2, 2, 3, 3, 3, 1, 3, 3, 2, 2, 0, 0, 2, 1, 1, 4};

std::vector<int> values_at(const std::vector<int>& intervals, const std::vector<int>& values)
{
    std::vector<int> out;
    for (int i : intervals)
        out.push_back(values[static_cast<size_t>(i)]);
    return out;
}

TEST(ScenarioRandTables, TheScenarioSectionAloneServesEveryDraw)
{
    std::string text = sample_text();
    ASSERT_NE(text.find("[MARKET_RAND_TABLES]"), std::string::npos);
    // The suppliers' lead times made the scenario's own, unlike any other table's.
    const std::string shipped_plt = "^SUPPLIER_PLT^5^@\n^3277^9830^22938^29491^32767^@\n^8^9^10^12^15^@\n";
    const size_t at = text.find(shipped_plt);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, shipped_plt.size(), "^SUPPLIER_PLT^5^@\n^3277^9830^22938^29491^32767^@\n^6^7^11^13^17^@\n");
    ASSERT_NE(text.find("^OPEN_ORDER_UNITS^5^@\n^3277^9830^22938^29491^32767^@\n^5^8^10^12^15^@\n"), std::string::npos);
    ASSERT_NE(text.find("^JOBSHOP_FACTORS^5^@\n^3277^9830^22938^29491^32767^@\n^90^95^100^105^110^@\n"),
              std::string::npos);
    ScenarioFolder folder;
    const std::string path = folder.write("OWN.VNB", text);
    ASSERT_FALSE(fs::exists(folder.dir / "bgtables.tbl"));

    plat::ScriptedHost host;
    SessionManager sessions(Configuration{.timer_enabled = false}, department_assembly());
    ASSERT_TRUE(sessions.StartSession(path, {.seed = 7}));
    EXPECT_TRUE(host.boxes().empty());
    CVornView& v = *sessions.view();

    // Purchasing's vendor orders of XA, from Alpha Metals (lead base 10: the
    // lead in working days is the drawn value x 10 / 10), one draw each.
    CPurchasingWnd& purchasing = dynamic_cast<PurchasingDepartment&>(*v.purchasing).engine();
    const Supplier& alpha = purchasing.suppliers[0];
    ASSERT_EQ(purchasing.material(0, 0).default_supplier, 0);
    ASSERT_EQ(purchasing.material(0, 0).lead_base, 10);
    const auto count_before = static_cast<size_t>(alpha.sample_count);
    ASSERT_LE(count_before + kIntervalsFromStateOne.size(), static_cast<size_t>(MAX_LEAD_SAMPLES));
    v.srand(1);
    for (size_t i = 0; i < kIntervalsFromStateOne.size(); ++i)
        ASSERT_TRUE(purchasing.place_vendor_order(0, 0, 1));
    const std::vector<int> leads(alpha.lead_samples.begin() + static_cast<std::ptrdiff_t>(count_before),
                                 alpha.lead_samples.begin() + alpha.sample_count);
    EXPECT_EQ(leads, values_at(kIntervalsFromStateOne, {6, 7, 11, 13, 17}));

    // Marketing's tables, drawn as its orders and its job shop draw them.
    for (const auto& [name, values] : {std::pair<const char*, std::vector<int>>{"OPEN_ORDER_UNITS", {5, 8, 10, 12, 15}},
                                       {"JOBSHOP_FACTORS", {90, 95, 100, 105, 110}}}) {
        SCOPED_TRACE(name);
        v.srand(1);
        std::vector<int> drawn;
        for (size_t i = 0; i < kIntervalsFromStateOne.size(); ++i)
            drawn.push_back(static_cast<int>(draw_rand_table(name)));
        EXPECT_EQ(drawn, values_at(kIntervalsFromStateOne, values));
    }
    EXPECT_TRUE(host.boxes().empty());
}

TEST(ScenarioRandTables, ASectionWithoutATableADepartmentDrawsIsRefused)
{
    // A tables file beside the scenario holds every table, but the section
    // replaces it: without SUPPLIER_PLT there no vendor order could be placed.
    std::string text = sample_text();
    const size_t at = text.find("^SUPPLIER_PLT^");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 14, "^SUPPLIER_XYZ^");
    ScenarioFolder folder;
    std::ifstream tables(std::string(VORN_SOURCE_DIR) + "/resources/data/bgtables.tbl", std::ios::binary);
    std::stringstream s;
    s << tables.rdbuf();
    folder.write("bgtables.tbl", s.str());
    const std::string path = folder.write("OWN.VNB", text);

    plat::ScriptedHost host;
    host.Answer(plat::IDOK, "", "Rand table not found SUPPLIER_PLT");
    SessionManager sessions(Configuration{.timer_enabled = false}, department_assembly());
    EXPECT_FALSE(sessions.StartSession(path, {.seed = 7}));
    EXPECT_EQ(sessions.view(), nullptr);
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_EQ(host.boxes()[0].text, "Rand table not found SUPPLIER_PLT");
}
