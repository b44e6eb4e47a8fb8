// A save the program's own loaders would refuse is not made, and its box says
// which file and which figure could not be kept.
#include "session/sample_session.h"
#include "finance/finance_wnd.h"
#include "production/production_wnd.h"
#include "foundation/binfile.h"
#include <filesystem>
#include <functional>
#include <limits>
#include <utility>
#include <gtest/gtest.h>

using namespace sample_session;

// Checks that a session save the program's own loaders would refuse is not made, and that its box
// names the department's file and the figure. Each test starts a SessionDriver on the sample, runs
// it 480 ticks, then reaches into one department's engine by reference and puts a figure out of
// range in place. It expects the save to fail with the exact box, puts the figure back, and
// expects a later save to succeed. The plant test also checks that a refused save leaves the last
// save's files and the running plant as they were. The last test writes the spoilt state past the
// check and expects opening it to be refused in the same words.
TEST(SaveRefusal, TheBoxNamesTheFileAndTheFigure)
{
    TempDir dir;
    const std::string path = dir / "kept.vnb";
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, program_options(3)));
    // Runs the session forward before anything is spoilt, so the department engines hold live
    // values and open_orders, asserted non-empty below, has entries.
    d.runTicks(480);

    // A table-described figure: named in the department's words, with its value and its limit.
    CFinanceWnd& books = finance_of(d).engine();
    // Keeps the real cash so it can be put back once the refused save is checked; otherwise the
    // figure would stay out of range for the later cases.
    const Money cash = books.cash;
    // One past the bound: the box gives the range as -MONEY_BOUND to MONEY_BOUND inclusive, so
    // MONEY_BOUND itself would still save.
    books.cash = MONEY_BOUND + 1;
    EXPECT_FALSE(d.save(path));
    ASSERT_FALSE(d.prompts().empty());
    const std::string mb = std::to_string(MONEY_BOUND);
    // Title and text are joined by '|'. The file named is kept.FNC, the finance department's file
    // beside the requested kept.vnb, not the .vnb itself.
    EXPECT_EQ(d.prompts().back(), "Save Session|Unable to save the session file: '" + (dir / "kept.FNC") +
                                      "'\nIt cannot keep Finance: cash is " + std::to_string(MONEY_BOUND + 1) +
                                      "; it must be from -" + mb + " to " + mb + ".\nThe session was not saved.");
    books.cash = cash;

    // A figure read by a record's own code: the file, and where in its record.
    CMarketingWnd& m = marketing_of(d).engine();
    // A full copy of the orders, so the list can be restored whole after it is grown past its
    // limit.
    const std::vector<OpenOrder> orders = m.open_orders;
    ASSERT_FALSE(orders.empty());
    // Grows the list to one past MAX_OPEN_ORDERS by repeating the first order, which is why at
    // least one order must exist.
    m.open_orders.resize(MAX_OPEN_ORDERS + 1, orders.front());
    EXPECT_FALSE(d.save(path));
    const std::string box = d.prompts().back();
    EXPECT_NE(box.find("Unable to save the session file: '" + (dir / "kept.MRK") + "'\nIt cannot keep "),
              std::string::npos)
        << box;
    // This figure's words come from the record's own code, so only the file is matched exactly.
    // The test checks that the box is more specific than the generic "a figure" text.
    EXPECT_EQ(box.find("It cannot keep a figure."), std::string::npos) << box;
    m.open_orders = orders;
    // Once the orders are restored the same path saves, so the refusal did not leave the session
    // unable to save.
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
    // A good save first, so that there are files to compare after the refused save.
    ASSERT_TRUE(d.save(path)) << d.prompts().back();
    const char* const set[] = {"MGR", "MRK", "PRD", "PRC", "FNC"};
    std::vector<std::vector<uint8_t>> saved;
    // Snapshots every file of the set, not only PRD: a refusal must leave untouched the files
    // whose departments had no fault.
    for (const char* ext : set)
        saved.push_back(read_bytes(dir / (std::string("kept.") + ext)));
    // Moves the run on past what the kept files hold before the plant is spoilt.
    d.runTicks(120);

    CProductionWnd& plant = production_of(d).engine();
    ASSERT_FALSE(plant.Machines.empty());
    RMachine& machine = *plant.Machines.front();
    const int16_t rule = machine.rule;
    machine.rule = 5;   // the dispatch rules are 0 to 4
    // Taken after the rule is spoilt, so it holds the bad value. Comparing against it below proves
    // the check's own plant read left the running plant unchanged.
    const std::vector<uint8_t> held = plant.save_state_bytes();
    EXPECT_FALSE(d.save(path));
    ASSERT_FALSE(d.prompts().empty());
    EXPECT_EQ(d.prompts().back(), "Save Session|Unable to save the session file: '" + (dir / "kept.PRD") +
                                      "'\nIt cannot keep Production: machine M1 dispatch rule is 5; it must be from 0 "
                                      "to 4.\nThe session was not saved.");
    // Every file must match its bytes from the last good save.
    for (size_t i = 0; i < std::size(set); ++i)
        EXPECT_EQ(read_bytes(dir / (std::string("kept.") + set[i])), saved[i]) << set[i];
    // The refused save must leave no .tmp file beside any of the five files.
    for (const char* ext : set)
        EXPECT_FALSE(std::filesystem::exists(dir / (std::string("kept.") + ext + ".tmp"))) << ext;
    // The check read into a plant of its own: the running one holds what it held.
    EXPECT_EQ(plant.save_state_bytes(), held);

    machine.rule = rule;
    // With the rule restored, the session runs on and saves again.
    d.runTicks(120);
    EXPECT_TRUE(d.save(path)) << d.prompts().back();
}

// A refused figure is named as its department and the report's line name it, never by the
// code's members ("FinanceBooks::cash", "Total::cur", "FinanceReport::v[0]"): each with the
// value it holds and its limit, in the save's box and in the box that refuses the file when
// it was written past the check.
TEST(SaveRefusal, EachRefusedFigureIsNamedInWordsWithItsValueAndLimit)
{
    const std::string mb = std::to_string(MONEY_BOUND);
    const std::string past = std::to_string(MONEY_BOUND + 1);
    // The range suffix shared by every money figure in the cases below.
    const std::string money_limit = "; it must be from -" + mb + " to " + mb;
    // Each case gives the file that should be refused, a spoil step that returns its own undo, and
    // the words the boxes must use for the figure.
    struct Case {
        const char* file;
        std::function<std::function<void()>(SessionDriver&)> spoil;   // answers how to mend it
        std::string words;
    };
    const Case cases[] = {
        {"FNC",
         [](SessionDriver& d) {
             CFinanceWnd& b = finance_of(d).engine();
             // std::exchange writes the bad value and returns the old one. The undo captures the
             // engine by reference, which stays valid while the driver of that iteration lives.
             const Money was = std::exchange(b.cash, MONEY_BOUND + 1);
             return std::function<void()>([&b, was] { b.cash = was; });
         },
         "Finance: cash is " + past + money_limit},
        {"FNC",
         [](SessionDriver& d) {
             CFinanceWnd& b = finance_of(d).engine();
             // Two below the least value, -MONEY_BOUND, so the case exercises the lower edge.
             const Money was = std::exchange(b.receipts.cur, -MONEY_BOUND - 2);
             return std::function<void()>([&b, was] { b.receipts.cur = was; });
         },
         "Finance: receipts this year is " + std::to_string(-MONEY_BOUND - 2) + money_limit},
        {"FNC",
         [](SessionDriver& d) {
             CFinanceWnd& b = finance_of(d).engine();
             const Money was = std::exchange(b.current.v[0], MONEY_BOUND + 1);
             return std::function<void()>([&b, was] { b.current.v[0] = was; });
         },
         "Finance: this year's report: Sales is " + past + money_limit},
        {"FNC",
         [](SessionDriver& d) {
             CFinanceWnd& b = finance_of(d).engine();
             const Money was = std::exchange(b.materials.cur, MONEY_BOUND + 1);
             return std::function<void()>([&b, was] { b.materials.cur = was; });
         },
         "Finance: materials this year is " + past + money_limit},
        {"MRK",
         [](SessionDriver& d) {
             MarketProduct& p = marketing_of(d).engine().product(0, 0);
             // The words show how a non-finite float is printed, as "inf".
             const float was = std::exchange(p.annual_orders, std::numeric_limits<float>::infinity());
             return std::function<void()>([&p, was] { p.annual_orders = was; });
         },
         "Marketing: A1 orders a year is inf; it must be from 0 to 10000000000"},
        {"PRD",
         [](SessionDriver& d) {
             RMachine& m = *production_of(d).engine().Machines.front();
             // Zero is below the range of 1 to 65535, so the low edge is checked for an unsigned
             // field.
             const uint16_t was = std::exchange(m.batch_size, uint16_t{0});
             return std::function<void()>([&m, was] { m.batch_size = was; });
         },
         "Production: machine M1 batch size is 0; it must be from 1 to 65535"},
        {"FNC",
         [](SessionDriver& d) {
             CFinanceWnd& b = finance_of(d).engine();
             const int32_t was = std::exchange(b.year_rolled, 2);
             return std::function<void()>([&b, was] { b.year_rolled = was; });
         },
         "Finance: year closed is 2; it must be from 0 to 1"},
        {"FNC",
         [](SessionDriver& d) {
             CFinanceWnd& b = finance_of(d).engine();
             const int16_t was = std::exchange(b.period_start.month, int16_t{13});
             return std::function<void()>([&b, was] { b.period_start.month = was; });
         },
         "Finance: period's start month is 13; it must be from 1 to 12"},
        {"MRK",
         [](SessionDriver& d) {
             MarketProduct& p = marketing_of(d).engine().product(0, 0);
             const uint16_t was = std::exchange(p.mto_red, uint16_t{2});
             return std::function<void()>([&p, was] { p.mto_red = was; });
         },
         "Marketing: A1 make to order red line is 2; it must be from 0 to 1"},
        {"MRK",
         [](SessionDriver& d) {
             CustomerContract& k = marketing_of(d).engine().customers[0].contracts[0];
             const uint16_t was = std::exchange(k.status, uint16_t{3});
             return std::function<void()>([&k, was] { k.status = was; });
         },
         "Marketing: customer C1 contract 1 status is 3; it must be from 1 to 2"},
        {"PRD",
         [](SessionDriver& d) {
             RMachine& m = *production_of(d).engine().Machines.front();
             const int16_t was = std::exchange(m.acceptance, int16_t{2});
             return std::function<void()>([&m, was] { m.acceptance = was; });
         },
         "Production: machine M1 work order acceptance is 2; it must be from 0 to 1"},
        {"PRD",
         [](SessionDriver& d) {
             RMachineUnit& u = *production_of(d).engine().Machines.front()->Units.front();
             const int16_t was = std::exchange(u.state, int16_t{9});
             return std::function<void()>([&u, was] { u.state = was; });
         },
         "Production: machine M1 unit 1 state is 9; it must be from 0 to 5"},
        {"PRC",
         [](SessionDriver& d) {
             RawMaterial& x = purchasing_of(d).engine().material(0, 0);
             const int16_t was = std::exchange(x.red_line_status, int16_t{3});
             return std::function<void()>([&x, was] { x.red_line_status = was; });
         },
         "Purchasing: material XA red line status is 3; it must be from 0 to 2"},
        {"PRC",
         [](SessionDriver& d) {
             Supplier& s = purchasing_of(d).engine().suppliers[0];
             const int16_t was = std::exchange(s.sample_count, int16_t{MAX_LEAD_SAMPLES + 1});
             return std::function<void()>([&s, was] { s.sample_count = was; });
         },
         "Purchasing: supplier Alpha Metals number of lead times is " + std::to_string(MAX_LEAD_SAMPLES + 1) +
             "; it must be from 0 to " + std::to_string(MAX_LEAD_SAMPLES)},
    };
    // Each case gets a fresh directory and session, so one case's spoilt figure or files cannot
    // reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        TempDir dir;
        const std::string path = dir / "kept.vnb";
        SessionDriver d;
        ASSERT_TRUE(d.start(sample, program_options(3)));
        d.runTicks(480);
        const std::function<void()> mend = c.spoil(d);
        EXPECT_FALSE(d.save(path));
        ASSERT_FALSE(d.prompts().empty());
        const std::string file = dir / (std::string("kept.") + c.file);
        EXPECT_EQ(d.prompts().back(), "Save Session|Unable to save the session file: '" + file + "'\nIt cannot keep " +
                                          c.words + ".\nThe session was not saved.");
        // The same file written past the check (as an older program or a damaged disk would):
        // the open's box names the figure in the same words.
        mend();
        // The mended save writes a valid set of files, which the spoilt bytes then partly
        // overwrite.
        ASSERT_TRUE(d.save(path)) << d.prompts().back();
        // Spoils the running figure again so that the department's own writer emits the bad value.
        const std::function<void()> again = c.spoil(d);
        // Picks the department by file extension; any file other than FNC, MRK or PRC falls
        // through to production.
        CDepartmentWnd* department = std::string(c.file) == "FNC"   ? d.view().finance
                                     : std::string(c.file) == "MRK" ? d.view().marketing
                                     : std::string(c.file) == "PRC" ? d.view().purchasing
                                                                     : d.view().production;
        std::vector<uint8_t> bytes = read_bytes(file);
        {
            // Writes the department's state straight through BinFile, bypassing the save's check,
            // into a side file.
            BinFile f;
            ASSERT_TRUE(f.Create((file + ".spoilt").c_str()));
            department->save_state(f);
            ASSERT_EQ(f.Close(), 0);
        }
        const std::vector<uint8_t> spoilt = read_bytes(file + ".spoilt");
        // The spoilt state must not be longer than the saved file, because it is laid over the
        // file's front and the saved tail is kept.
        ASSERT_LE(spoilt.size(), bytes.size());
        std::copy(spoilt.begin(), spoilt.end(), bytes.begin());   // the state, then the saved tail as it was
        write_bytes(file, bytes);
        // Restores the running figure; the spoilt bytes are already on disk for the open below.
        again();
        SessionDriver open;
        // Scripts one OK answer to the box whose text contains "Damaged session state file", so
        // the refused open does not wait for input.
        open.host().Answer(plat::IDOK, "Open Session", "Damaged session state file",
                           plat::ScriptedHost::Match::Substring, 1);
        EXPECT_FALSE(open.start(path, program_options(3)));
        ASSERT_FALSE(open.prompts().empty());
        // The open's box must name the figure in exactly the words the save's box used.
        EXPECT_EQ(open.prompts().back(), "Open Session|Damaged session state file: '" + file + "'\nIt holds " + c.words +
                                             ".\nThe session was not opened.");
    }
}
