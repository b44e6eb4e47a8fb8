// Products introduced during the run: two due on one day, and a launch date
// the user sets ahead.
#include "market_bench.h"
#include <gtest/gtest.h>

using namespace bench;

namespace {

MarketText two_entries_of_family_a()
{
    MarketText text;
    NewProductSpec gamma, delta;
    gamma.date = delta.date = "020195";
    delta.name = "4-Delta";
    delta.cost = 5000;
    text.new_products = {gamma, delta};
    return text;
}

} // namespace

// Two entries due on the same day are offered one after the other, each in
// its own dialog; each accepted one takes the family's next slot (its id by
// that slot) and is paid for, a cancelled one leaves the family as it was.
TEST(MarketNewProducts, TwoEntriesDueOnOneDayAreOfferedInTurn)
{
    const struct {
        const char* name;
        std::vector<int> answers;
        std::vector<char> letters;   // of family A's products after the day
        std::vector<int16_t> indices;
        int64_t paid;
    } cases[] = {
        {"both accepted", {1, 1}, {'1', '2', '3', '4'}, {2, 3}, 25000},
        {"the first cancelled", {0, 1}, {'1', '2', '4'}, {NOT_INTRODUCED, 2}, 5000},
        {"the second cancelled", {1, 0}, {'1', '2', '3'}, {2, NOT_INTRODUCED}, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(two_entries_of_family_a());
        b.ui.product_answers = c.answers;
        ASSERT_TRUE(b.start());
        EXPECT_EQ(b.ui.products_asked, (std::vector<int>{0, 1}));
        std::vector<char> letters;
        for (int p = 0; p < b.m.product_count(0); ++p)
            letters.push_back(b.m.product_letter(0, p));
        EXPECT_EQ(letters, c.letters);
        EXPECT_EQ(b.m.product_count(1), 2);
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(b.m.new_products[static_cast<size_t>(n)].introduced, 1);
            EXPECT_EQ(b.m.new_products[static_cast<size_t>(n)].index, c.indices[static_cast<size_t>(n)]);
        }
        for (int p = 2; p < b.m.product_count(0); ++p)
            EXPECT_EQ(b.product(0, p).id, p * 100);
        EXPECT_EQ(b.finance.marketing, c.paid);
        // Each entry was put in for its dialog and taken out again after it.
        EXPECT_EQ(b.production.deactivated.size(), 2u);
        EXPECT_EQ(b.production.activated.size(), 2u + (b.m.product_count(0) - 2));
    }
}

// Accepted with a launch date ahead, a product is in the market but draws
// no demand, not a trial, until its date; then the first daily step marks
// one entry due a day: of two launched on the same day, the second draws
// from the day after the first.
TEST(MarketNewProducts, AFutureLaunchDrawsNothingUntilItsDateOneDueMarkADay)
{
    MarketText text = two_entries_of_family_a();
    for (NewProductSpec& e : text.new_products)
        e.annual = 2600;
    Bench b(text);
    b.ui.on_accept = [&b](int entry) { b.m.new_products[static_cast<size_t>(entry)].date = date(5, 1); };
    ASSERT_TRUE(b.start());
    ASSERT_EQ(b.m.product_count(0), 4);
    const struct {
        SimDateTime day;
        int trials;
        std::array<int, 2> due;
    } steps[] = {
        {date(3, 1), 400, {0, 0}},
        {date(4, 1), 400, {0, 0}},
        {date(5, 1), 500, {1, 0}},   // the launch date
        {date(6, 1), 600, {1, 1}},
        {date(9, 1), 600, {1, 1}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(day_text(s.day));
        const int before = b.host.rand_calls;
        ASSERT_TRUE(b.day_at(s.day));
        EXPECT_EQ(b.host.rand_calls - before, s.trials);
        for (size_t n = 0; n < 2; ++n) {
            EXPECT_EQ(b.m.new_products[n].due, s.due[n]) << n;
            EXPECT_EQ(b.m.new_products[n].pending, 1 - s.due[n]) << n;
        }
    }
}
