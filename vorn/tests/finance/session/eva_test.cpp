// The year's EVA of the sample on two shifts, worked by hand from the run's
// own figures: the year's net profit less the capital's charge, capital
// (other assets, machines less their depreciation, the plant's inventory at
// material cost, cash) times the twelve months times the scenario's rate of
// 0.10 over 12, cut toward zero. The EVA Measurement shows the same figures
// at the new year's minute.
#include "app/view.h"
#include "finance/finance_analysis.h"
#include "finance/finance_dept.h"
#include "support/driver.h"
#include "support/program_session.h"
#include "support/scenario.h"
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <string>

TEST(YearsEva, TheSamplesYearOnTwoShiftsIsWorkedByHandToTheDollar)
{
    TempDir dir;
    std::ifstream in(program_session::sample, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string two_shifts =
        ScenarioBuilder::from_text(text).set("TIME", "^020195^3^1^0^@\n$\n").write(dir.path() / "TWOSHIFT.VNB");
    SessionDriver d;
    DriverOptions options = program_session::program_options(0);
    options.seed.reset();   // the sample's own seed, 12345
    options.continue_on_stop = false;
    ASSERT_TRUE(d.start(two_shifts, options)) << ::testing::PrintToString(d.prompts());
    CVornView& v = d.view();
    ASSERT_EQ(v.random_seed, 12345);
    CFinanceWnd& books = dynamic_cast<FinanceDepartment&>(*v.finance).engine();
    ASSERT_FLOAT_EQ(books.capital_rate, 0.10f) << "the sample's cost-of-capital rate";

    // To the new year's minute, where the run stops and the year's EVA is made.
    while (v.clock.current.year == 95) {
        d.runUntil(SimDateTime{96, 1, 1, 8, 0});
        ASSERT_NE(v.run_state, RUN_OVER);
    }
    ASSERT_TRUE(v.clock.IsNewYear() && v.clock.IsDayStart());

    const Money profit = books.get_net_profit('L', 1);
    const Money capital = books.other_assets + books.machine_investment - books.depreciation.acc +
                          books.plant_inventory_at_material_cost() + books.cash;
    // 12 months x 0.10 / 12 is a tenth: the profit less a tenth of the capital, cut toward zero.
    const Money by_hand = (10 * profit - capital) / 10;
    EXPECT_EQ(books.last_net_profit, profit);
    EXPECT_EQ(books.eva, by_hand) << "profit " << profit << ", capital " << capital;
    EXPECT_EQ(books.eva, 101078);

    const EvaFigures e = eva_measurement(books);
    ASSERT_TRUE(e.available);
    EXPECT_EQ(e.profit, profit);
    EXPECT_EQ(e.capital, capital);
    EXPECT_EQ(e.capital_interest, capital / 10);
    EXPECT_EQ(e.eva, by_hand);
}
