// The market's block of a policies file in a session over the sample.
#include "sample_session.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace sample_session;

namespace {

struct Settings {
    std::vector<uint16_t> values;
    std::vector<float> demand;
    bool operator==(const Settings&) const = default;
};

Settings settings_of(const CMarketingWnd& m)
{
    Settings s;
    s.values = {m.link_mode_, m.plan_days_before, m.plan_merge};
    for (int p = 0; p < m.product_count(0); ++p) {
        const MarketProduct& pr = m.product(0, p);
        for (uint16_t v : {pr.qlt, pr.price, pr.max_level, pr.order_level, pr.red_level, pr.safety_stock,
                           pr.red_line_time})
            s.values.push_back(v);
        s.demand.push_back(pr.annual_orders);
    }
    return s;
}

} // namespace

// Saved and loaded at once: the block is 6 + 14 bytes a product and the
// settings and the demand come back unchanged.
TEST(MarketingPolicies, SavedAndLoadedAtOnceChangesNothing)
{
    TempDir dir;
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, market_options(2)));
    d.runTicks(3 * 480);
    const CMarketingWnd& m = marketing_of(d).engine();
    MarketingDepartment& dept = marketing_of(d);
    EXPECT_EQ(dept.policies_size(), 6 + 14 * m.product_count(0));
    const Settings before = settings_of(m);
    const std::string path = dir / "p.plc";
    ASSERT_TRUE(d.view().SavePolicies(path));
    ASSERT_TRUE(d.view().LoadPolicies(path));
    EXPECT_EQ(settings_of(m), before);
}

// A file with a higher price and a longer lead time for A1 rescales A1's
// demand once by the PRICE and QLT tables and rebuilds the supply days from
// the new lead time. The sample's A1: base price 80, base lead time 3, 2600
// orders a year and a fixed 130, unchanged in January.
//   Price 120: x = (120 - 80) / 80 x 100 = 50, at the table's last point:
//     -40 %, so 0.60 against 1.00 at 80 (x = 0, the point 0).
//   Lead time 5: x = (5 - 3) / 3 x 100 = 66.67, between the points 0 (0 %)
//     and 100 (-20 %): -20 x 66.67 / 100 = -13.33 %, so 0.8667 against 1.00.
//   Orders: 2600 x 0.60 x 0.8667 = 1352; fixed: 130 x 0.52 = 67.6.
TEST(MarketingPolicies, ALoadedPriceAndLeadTimeMoveTheDemandOnce)
{
    TempDir dir;
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, market_options(2)));
    d.runTicks(2 * 480);
    CMarketingWnd& m = marketing_of(d).engine();
    MarketProduct& a1 = m.product(0, 0);
    const std::string path = dir / "p.plc";
    ASSERT_EQ(a1.base_price, 80);
    ASSERT_EQ(a1.price, 80);
    ASSERT_EQ(a1.base_qlt, 3);
    ASSERT_EQ(a1.qlt, 3);
    ASSERT_FLOAT_EQ(a1.annual_orders, 2600);
    ASSERT_FLOAT_EQ(m.fixed_demand[0][0], 130);
    const uint16_t price = a1.price, qlt = a1.qlt;
    // Written with A1 at the base price plus half and a lead time two days longer.
    a1.price = static_cast<uint16_t>(a1.base_price + a1.base_price / 2);
    a1.qlt = static_cast<uint16_t>(qlt + 2);
    ASSERT_TRUE(d.view().SavePolicies(path));
    a1.price = price;
    a1.qlt = qlt;
    std::vector<int> due_before;
    for (int32_t v : a1.supply_days)
        due_before.push_back(v);

    ASSERT_TRUE(d.view().LoadPolicies(path));
    EXPECT_EQ(a1.price, 120);
    EXPECT_EQ(a1.qlt, 5);
    EXPECT_NEAR(a1.annual_orders, 1352.0, 0.01);
    EXPECT_NEAR(m.fixed_demand[0][0], 67.6, 0.001);
    // The units due stay the same; the table was rebuilt as a new load computes it.
    int due = 0, was = 0;
    for (int32_t v : a1.supply_days)
        due += v;
    for (int v : due_before)
        was += v;
    EXPECT_EQ(due, was);
    const std::vector<int32_t> rebuilt = a1.supply_days;
    m.build_supply_days_table();
    EXPECT_EQ(a1.supply_days, rebuilt);

    // Loading it again moves nothing further.
    const float once = a1.annual_orders;
    ASSERT_TRUE(d.view().LoadPolicies(path));
    EXPECT_FLOAT_EQ(a1.annual_orders, once);
}

TEST(MarketingPolicies, ABlockWithAValueOutOfRangeChangesNothing)
{
    TempDir dir;
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, market_options(2)));
    CMarketingWnd& m = marketing_of(d).engine();
    const std::string path = dir / "p.plc";
    ASSERT_TRUE(d.view().SavePolicies(path));
    std::vector<uint8_t> bytes = read_bytes(path);
    ASSERT_GT(bytes.size(), 10u);
    // A1's price (bytes 8-9) -1.
    bytes[8] = 0xFF;
    bytes[9] = 0xFF;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const Settings before = settings_of(m);
    d.view().LoadPolicies(path);
    EXPECT_EQ(settings_of(m), before);
    const std::vector<std::string> boxes = d.prompts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("out of range"), std::string::npos) << boxes.back();
}
