// A save the program's own loaders would refuse is not made, and its box says
// which file and which figure could not be kept.
#include "session/sample_session.h"
#include "finance/finance_wnd.h"
#include "production/production_wnd.h"
#include <filesystem>
#include <gtest/gtest.h>

using namespace sample_session;

TEST(SaveRefusal, TheBoxNamesTheFileAndTheFigure)
{
    TempDir dir;
    const std::string path = dir / "kept.vnb";
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, program_options(3)));
    d.runTicks(480);

    // A table-described figure: named by its member, with its value and what the file keeps.
    CFinanceWnd& books = finance_of(d).engine();
    const int32_t cash = books.cash;
    books.cash = MONEY_BOUND + 1;
    EXPECT_FALSE(d.save(path));
    ASSERT_FALSE(d.prompts().empty());
    const std::string mb = std::to_string(MONEY_BOUND);
    EXPECT_EQ(d.prompts().back(), "Save Session|Unable to save the session file: '" + (dir / "kept.FNC") +
                                      "'\nIt cannot keep FinanceBooks::cash = " + std::to_string(MONEY_BOUND + 1) +
                                      " (kept: -" + mb + " to " + mb + "). The session was not saved.");
    books.cash = cash;

    // A figure read by a record's own code: the file, and where in its record.
    CMarketingWnd& m = marketing_of(d).engine();
    const std::vector<OpenOrder> orders = m.open_orders;
    ASSERT_FALSE(orders.empty());
    m.open_orders.resize(MAX_OPEN_ORDERS + 1, orders.front());
    EXPECT_FALSE(d.save(path));
    const std::string box = d.prompts().back();
    EXPECT_NE(box.find("Unable to save the session file: '" + (dir / "kept.MRK") + "'\nIt cannot keep "),
              std::string::npos)
        << box;
    EXPECT_EQ(box.find("It cannot keep a figure."), std::string::npos) << box;
    m.open_orders = orders;
    EXPECT_TRUE(d.save(path)) << d.prompts().back();
}

// The plant's file is read back by the plant's own loader, into a plant of its
// own, before the set is put in place: a figure it would refuse leaves every
// file of the last save as it was, and the running plant as it stood.
TEST(SaveRefusal, APlantFigureItsLoaderRefusesKeepsTheLastSaveAndTheRun)
{
    TempDir dir;
    const std::string path = dir / "kept.vnb";
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, program_options(3)));
    d.runTicks(480);
    ASSERT_TRUE(d.save(path)) << d.prompts().back();
    const char* const set[] = {"MGR", "MRK", "PRD", "PRC", "FNC"};
    std::vector<std::vector<uint8_t>> saved;
    for (const char* ext : set)
        saved.push_back(read_bytes(dir / (std::string("kept.") + ext)));
    d.runTicks(120);

    CProductionWnd& plant = production_of(d).engine();
    ASSERT_FALSE(plant.Machines.empty());
    RMachine& machine = *plant.Machines.front();
    const int16_t rule = machine.rule;
    machine.rule = 5;   // the dispatch rules are 0 to 4
    const std::vector<uint8_t> held = plant.save_state_bytes();
    EXPECT_FALSE(d.save(path));
    ASSERT_FALSE(d.prompts().empty());
    EXPECT_EQ(d.prompts().back(), "Save Session|Unable to save the session file: '" + (dir / "kept.PRD") +
                                      "'\nIt cannot keep RMachine::rule = 5 (kept: 0 to 4). The session was not saved.");
    for (size_t i = 0; i < std::size(set); ++i)
        EXPECT_EQ(read_bytes(dir / (std::string("kept.") + set[i])), saved[i]) << set[i];
    for (const char* ext : set)
        EXPECT_FALSE(std::filesystem::exists(dir / (std::string("kept.") + ext + ".tmp"))) << ext;
    // The check read into a plant of its own: the running one holds what it held.
    EXPECT_EQ(plant.save_state_bytes(), held);

    machine.rule = rule;
    d.runTicks(120);
    EXPECT_TRUE(d.save(path)) << d.prompts().back();
}
