// A save the program's own loaders would refuse is not made, and its box says
// which file and which figure could not be kept.
#include "session/sample_session.h"
#include "finance/finance_wnd.h"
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
