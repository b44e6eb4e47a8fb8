// A scenario that carries its own named random tables, on the assembled
// departments: the section alone serves every department's draws, and a
// section that lacks a table some department draws from is refused at load.
#include "app/sessions.h"
#include "plat/testing.h"
#include "plat/uihost.h"
#include "purchasing/purchasing_dept.h"
#include "vorn/assembly.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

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

TEST(ScenarioRandTables, TheScenarioSectionAloneServesEveryDraw)
{
    const std::string text = sample_text();
    ASSERT_NE(text.find("[MARKET_RAND_TABLES]"), std::string::npos);
    ASSERT_NE(text.find("^SUPPLIER_PLT^"), std::string::npos);
    ScenarioFolder folder;
    const std::string path = folder.write("OWN.VNB", text);
    ASSERT_FALSE(fs::exists(folder.dir / "bgtables.tbl"));

    plat::ScriptedHost host;
    SessionManager sessions(Configuration{.timer_enabled = false}, department_assembly());
    ASSERT_TRUE(sessions.StartSession(path, {.seed = 7}));
    EXPECT_TRUE(host.boxes().empty());
    CVornView& v = *sessions.view();
    // An empty store makes Purchasing order at once: the order's lead time is
    // a draw from the section's SUPPLIER_PLT.
    CPurchasingWnd& purchasing = dynamic_cast<PurchasingDepartment&>(*v.purchasing).engine();
    purchasing.material(0, 0).stock = 0;
    for (int i = 0; i < 2 * 480 && purchasing.orders.empty(); ++i)
        v.SimulationTick(RESTART_NONE);
    EXPECT_FALSE(purchasing.orders.empty()) << "no vendor order was placed";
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
