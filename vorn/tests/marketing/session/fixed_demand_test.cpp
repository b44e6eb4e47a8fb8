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

// The same fixed demand under the forecast link: each working day for 20, the forecast window's
// rebuild (as Edit forecast does it) counts the whole backlog in the forecast's first month (past
// 65,535 units within the run), the plan's first month is the forecast's first two, the port
// hands Production every month of the plan whole, Production's slots share out the three months'
// plan exactly, and the netting leaves the plan less the stock and the units on order. Saved,
// reopened and saved again, the forecast, the plan and the slots are the same.
TEST(FixedDemandAtItsBound, TheForecastPlanAndSlotsCountTheWholeBacklogEveryDay)
{
    // A1's orders of 4 units rather than 2: the open units pass 65,535 within the run.
    const std::string sized = replaced(sample_text(), "^2600^2^400^", "^2600^4^400^");
    const std::string fixed = replaced(sized, "[MARKET_FIX_DEMANDS]\n^130^0^@", "[MARKET_FIX_DEMANDS]\n^506220^0^@");
    // The market's link code 3: forecast.
    const Scenario scenario(replaced(fixed, "^1^0.3^10^@\n^1^0^5^@", "^1^0.3^10^@\n^3^0^5^@"));
    SessionDriver d;
    ASSERT_TRUE(d.start(scenario.path, market_options(3)));
    MarketingDepartment& market = marketing_of(d);
    CMarketingWnd& m = market.engine();
    CProductionWnd& plant = production_of(d).engine();
    ASSERT_EQ(m.link_mode(), LINK_FORECAST);
    ASSERT_EQ(plant.forecast_slot_count(), 12);
    size_t at = plant.Products.size();
    for (size_t i = 0; i < plant.Products.size(); ++i) {
        uint16_t f = NONE16, q = NONE16;
        plant.product_pair_of(static_cast<int>(i), f, q);
        if (f == 0 && q == 0)
            at = i;
    }
    ASSERT_LT(at, plant.Products.size());
    RProduct& a1_plant = *plant.Products[at];
    a1_plant.stock_policy = 0;

    int64_t most = 0;
    for (int day = 1; day <= 20 && d.state() != RUN_OVER; ++day) {
        d.runTicks(480);
        const std::string when = "working day " + std::to_string(day);
        m.build_monthly_forecast();
        m.build_production_plan();
        const MarketProduct& a1 = m.product(0, 0);
        // The first month: the backlog and at most a 16-bit month of expected demand.
        ASSERT_GE(int64_t{a1.forecast[0]} - a1.backlog, 0) << when;
        ASSERT_LE(int64_t{a1.forecast[0]} - a1.backlog, 32767) << when;
        ASSERT_EQ(int64_t{a1.plan[0]}, int64_t{a1.forecast[0]} + a1.forecast[1]) << when;
        for (int k = 0; k < 6; ++k)
            ASSERT_EQ(market.production_plan(0, 0, k), a1.plan[static_cast<size_t>(k)]) << when << ", month " << k;
        most = std::max<int64_t>(most, a1.forecast[0]);

        // Three months over twelve weekly slots; the last takes the rest.
        plant.spread_forecast(0);
        const int64_t total = int64_t{a1.plan[0]} + a1.plan[1] + a1.plan[2];
        const int64_t share = total / 12;
        for (int s = 0; s < 12; ++s)
            ASSERT_EQ(CProductionWnd::forecast_slot(a1_plant, s), s < 11 ? share : total - 11 * share) << when << ", slot " << s;

        const int64_t net = int64_t{a1.plan[0]} - market.get_inventory(0, 0) - a1_plant.on_order +
                            market.safety_stock(0, 0) + market.further_quantity(0, 0);
        plant.net_forecast_requirements();
        ASSERT_EQ(int64_t{a1.plan[0]}, std::max<int64_t>(0, net)) << when;
    }
    ASSERT_GT(most, 65535) << "the forecast went past 16 bits";

    // One monthly slot over one month: the slot saved holds the plan's whole first month.
    m.build_production_plan();
    plant.forecast_horizon_days = 30;
    plant.forecast_range_months = 1;
    ASSERT_EQ(plant.forecast_slot_count(), 1);
    plant.spread_forecast(0);
    ASSERT_EQ(CProductionWnd::forecast_slot(a1_plant, 0), m.product(0, 0).plan[0]);
    ASSERT_GT(CProductionWnd::forecast_slot(a1_plant, 0), 65535);
    TempDir dir;
    const std::string first = dir / "first.vnb", second = dir / "second.vnb";
    const auto forecast = m.product(0, 0).forecast;
    const auto plan = m.product(0, 0).plan;
    const auto slots = a1_plant.forecast_slots;
    ASSERT_TRUE(d.save(first)) << (d.prompts().empty() ? "" : d.prompts().back());
    SessionDriver reopened;
    ASSERT_TRUE(reopened.start(first, program_options(3)));
    ASSERT_TRUE(reopened.view().resumed());
    const CMarketingWnd& again = marketing_of(reopened).engine();
    EXPECT_EQ(again.product(0, 0).forecast, forecast);
    EXPECT_EQ(again.product(0, 0).plan, plan);
    const CProductionWnd& plant_again = production_of(reopened).engine();
    ASSERT_LT(at, plant_again.Products.size());
    EXPECT_EQ(plant_again.Products[at]->forecast_slots, slots);
    ASSERT_TRUE(reopened.save(second));
    for (const char* ext : {"MGR", "PRC", "MRK", "PRD", "FNC"})
        EXPECT_EQ(state_bytes(first, ext), state_bytes(second, ext)) << ext;
}
