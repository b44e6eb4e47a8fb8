// A fixed demand at the most the scenario admits is counted in orders but owed
// in units: the counters that sum those units (Marketing's firm orders and
// backlog, Production's units on order, the supply days) hold what is owed
// every day of the run and through a save and a reopen.
#include "sample_session.h"
#include <gtest/gtest.h>
#include <filesystem>

using namespace sample_session;

namespace {

// Marketing counting the units Production delivers into its finished goods.
class ArrivalsCounted : public MarketingDepartment {
public:
    using MarketingDepartment::MarketingDepartment;
    PerProduct<int64_t> arrived{};
    void update_product_stock(int f, int p, int units, int kind, int extra) override
    {
        if (f >= 0 && f < MAX_FAMILYS && p >= 0 && p < MAX_PRODUCTS)
            arrived[static_cast<size_t>(f)][static_cast<size_t>(p)] += units;
        MarketingDepartment::update_product_stock(f, p, units, kind, extra);
    }
};

// Production as Marketing reaches it, counting besides what Marketing orders the units that a
// taking back removes from the open production orders themselves.
class OrdersCounted : public CountingProduction {
public:
    PerProduct<int64_t> taken_back{};
    void reduce_production_orders(int16_t f, int16_t p, int16_t q) override
    {
        const int64_t before = free_units(f, p);
        CountingProduction::reduce_production_orders(f, p, q);
        if (f >= 0 && f < MAX_FAMILYS && p >= 0 && p < MAX_PRODUCTS)
            taken_back[static_cast<size_t>(f)][static_cast<size_t>(p)] += before - free_units(f, p);
    }
    // The units of the product's production orders not yet in a work order.
    int64_t free_units(int16_t f, int16_t p) const
    {
        int64_t units = 0;
        for (const auto& o : dynamic_cast<ProductionDepartment&>(*real).engine().prd_orders)
            if (o->family_id == f && o->product_index == p && !o->in_work_order)
                units += o->quantity;
        return units;
    }
};

struct Scenario {
    std::string path;
    explicit Scenario(const std::string& text)
        : path(data_dir + "/FIXED" + std::to_string(::getpid()) + ".VNB")
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    ~Scenario() { std::filesystem::remove(path); }
};

int64_t open_units(const CMarketingWnd& m, int f, int p)
{
    int64_t units = 0;
    for (const OpenOrder& o : m.open_orders)
        if (o.family == f && o.product == p)
            units += o.units;
    return units;
}

} // namespace

// A1's fixed demand at 506,220 orders a year of 2 units (3,894 units a working day against a
// plant that makes far fewer): for 40 working days, Production's A1 on order is every unit
// Marketing ordered less those taken back from the open production orders and those that
// arrived (past 32,767 from the fifth day), the backlog and the firm orders are the open
// orders' units (past 32,767 within days). Saved, reopened and saved again, the files and the counters are the same.
TEST(FixedDemandAtItsBound, OnOrderAndBacklogHoldWhatIsOwedEveryDay)
{
    const Scenario scenario(replaced(sample_text(), "[MARKET_FIX_DEMANDS]\n^130^0^@", "[MARKET_FIX_DEMANDS]\n^506220^0^@"));
    auto orders = std::make_shared<OrdersCounted>();
    ArrivalsCounted* market = nullptr;
    SessionDriver d;
    ASSERT_TRUE(d.start(scenario.path, counted_options<ArrivalsCounted>(3, std::static_pointer_cast<CountingProduction>(orders), [&](ArrivalsCounted& m) { market = &m; })));
    ASSERT_NE(market, nullptr);
    const CMarketingWnd& m = market->engine();
    ASSERT_FLOAT_EQ(m.fixed_demand[0][0], 506220.0f);
    ASSERT_EQ(m.product(0, 0).order_size, 2);
    int64_t most_owed = 0;
    for (int day = 1; day <= 40 && d.state() != RUN_OVER; ++day) {
        d.runTicks(480);
        const std::string when = "working day " + std::to_string(day);
        expect_books_agree(m, when);
        if (HasFatalFailure())
            return;
        const MarketProduct& a1 = m.product(0, 0);
        const int64_t owed = orders->ordered[0][0] - orders->taken_back[0][0] - market->arrived[0][0];
        ASSERT_EQ(orders->get_on_order_units(0, 0), owed) << when;
        ASSERT_EQ(a1.backlog, open_units(m, 0, 0)) << when;
        ASSERT_GE(a1.firm_orders, a1.backlog) << when;
        most_owed = std::max<int64_t>(most_owed, a1.backlog);
    }
    ASSERT_GT(most_owed, 32767) << "the backlog went past 16 bits";

    TempDir dir;
    const std::string first = dir / "first.vnb", second = dir / "second.vnb";
    const int32_t on_order = orders->get_on_order_units(0, 0);
    const int32_t backlog = m.product(0, 0).backlog, firm = m.product(0, 0).firm_orders;
    const std::vector<int32_t> supply = m.product(0, 0).supply_days;
    ASSERT_TRUE(d.save(first)) << (d.prompts().empty() ? "" : d.prompts().back());
    SessionDriver reopened;
    ASSERT_TRUE(reopened.start(first, program_options(3)));
    ASSERT_TRUE(reopened.view().resumed());
    const CMarketingWnd& again = marketing_of(reopened).engine();
    EXPECT_EQ(production_of(reopened).get_on_order_units(0, 0), on_order);
    EXPECT_EQ(again.product(0, 0).backlog, backlog);
    EXPECT_EQ(again.product(0, 0).firm_orders, firm);
    EXPECT_EQ(again.product(0, 0).supply_days, supply);
    ASSERT_TRUE(reopened.save(second));
    for (const char* ext : {"MGR", "PRC", "MRK", "PRD", "FNC"})
        EXPECT_EQ(state_bytes(first, ext), state_bytes(second, ext)) << ext;
}

// Price cuts that would lift A1's fixed demand past the 506,220 orders a day's open orders
// keep: the demand stands at that bound and the box says so once, naming the product.
TEST(FixedDemandAtItsBound, ADemandChangePastTheBoundIsHeldWithABox)
{
    const Scenario scenario(replaced(sample_text(), "[MARKET_FIX_DEMANDS]\n^130^0^@", "[MARKET_FIX_DEMANDS]\n^506000^0^@"));
    SessionDriver d;
    ASSERT_TRUE(d.start(scenario.path, program_options(3)));
    CMarketingWnd& m = marketing_of(d).engine();
    const size_t boxes = d.prompts().size();
    // The sample's price table raises demand as the price falls below its base.
    m.apply_price_change(0, 0, m.product(0, 0).price, m.product(0, 0).price / 2);
    EXPECT_FLOAT_EQ(m.fixed_demand[0][0], 506220.0f);
    ASSERT_EQ(d.prompts().size(), boxes + 1);
    EXPECT_NE(d.prompts().back().find("A1"), std::string::npos) << d.prompts().back();
    EXPECT_NE(d.prompts().back().find("506,220"), std::string::npos) << d.prompts().back();
    // Already at the bound, a further cut changes nothing and says nothing more.
    m.apply_price_change(0, 0, m.product(0, 0).price / 2, m.product(0, 0).price / 4);
    EXPECT_FLOAT_EQ(m.fixed_demand[0][0], 506220.0f);
    EXPECT_EQ(d.prompts().size(), boxes + 1);
}
