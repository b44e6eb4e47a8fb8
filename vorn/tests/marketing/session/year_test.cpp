// The bundled sample a whole year with every department of the program, the
// test host playing a student who says yes: fuller material stores, every
// contract accepted and renewed, the new product launched, a General
// campaign and the export line opened. Every line of the market is ordered,
// made, arrives in finished goods and ships, and the year's books agree.
#include "sample_session.h"
#include "finance/finance_wnd.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

using namespace sample_session;

namespace {

// Marketing counting the finished units the shop floor delivers.
class CountingMarketing : public MarketingDepartment {
public:
    using MarketingDepartment::MarketingDepartment;
    PerProduct<int> made{};
    void update_product_stock(int f, int p, int units, int kind, int extra) override
    {
        if (f >= 0 && f < MAX_FAMILYS && p >= 0 && p < MAX_PRODUCTS)
            made[static_cast<size_t>(f)][static_cast<size_t>(p)] += units;
        MarketingDepartment::update_product_stock(f, p, units, kind, extra);
    }
};

// The student's answers to Marketing's questions, each counted: every
// contract offered accepted, every renewal taken, the new product launched.
struct Answers {
    int contract_asks = 0, contracts_offered = 0, renewals = 0, launches = 0;
};

// The program's departments, Marketing counting what arrives and what it
// orders of Production, the student answering from the session's start.
DriverOptions student_options(const std::shared_ptr<CountingProduction>& orders, const std::shared_ptr<Answers>& a)
{
    return counted_options<CountingMarketing>(1, orders, [a](CountingMarketing& market) {
        market.new_contracts_hook = [a](const std::vector<ContractRef>& list, std::vector<bool>& accepted) {
            ++a->contract_asks;
            a->contracts_offered += static_cast<int>(list.size());
            accepted.assign(list.size(), true);
            return 1;
        };
        market.contract_end_hook = [a](const ContractRef&) {
            ++a->renewals;
            return 1;
        };
        market.new_product_hook = [a](int) {
            ++a->launches;
            return 1;
        };
    });
}

// A counter of the engine's that the month's roll moves into its last-month
// twin: what it gained since the last look, across the roll.
struct MonthCounter {
    int seen = 0, total = 0;
    void look(int month, int last_month, bool rolled)
    {
        total += rolled ? (last_month - seen) + month : month - seen;
        seen = month;
    }
};

struct ProductYear {
    int ordered = 0;               // customer order units taken
    int lost = 0;                  // open-order units lost past the longest wait
    MonthCounter order_units, contract_units;
    int loaded = 0;                // contract units loaded for delivery
    int written_off = 0;
    int transferred = 0;           // units sent to the export stock
    int export_written_off = 0;
    int first_order_day = -1, first_arrival_day = -1, first_shipment_day = -1;
};

int units_of(const LoadedContract& l, int f, int p)
{
    int u = 0;
    for (int i = 0; i < l.item_count; ++i)
        if (l.lines[static_cast<size_t>(i)].family == f && l.lines[static_cast<size_t>(i)].product == p)
            u += l.lines[static_cast<size_t>(i)].quantity;
    return u;
}

bool same_date(const SimDateTime& a, const SimDateTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool same_delivery(const LoadedContract& a, const LoadedContract& b)
{
    return a.customer == b.customer && a.contract == b.contract && same_date(a.supply, b.supply);
}

} // namespace

TEST(MarketingYear, EveryLineOfTheSampleIsOrderedMadeAndSoldAndTheBooksAgree)
{
    auto orders = std::make_shared<CountingProduction>();
    auto answers = std::make_shared<Answers>();
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, student_options(orders, answers)));
    auto& dept = dynamic_cast<CountingMarketing&>(*d.view().marketing);
    CMarketingWnd& m = dept.engine();
    CFinanceWnd& fin = finance_of(d).engine();
    ASSERT_EQ(m.product_count(0), 2);
    ASSERT_EQ(m.new_product_count, 1);

    // The first decision: material stores kept at twice the scenario's levels.
    double_material_levels(d.view());
    const int initial_a1 = m.product(0, 0).stock, initial_a2 = m.product(0, 1).stock;
    const int32_t opening_marketing = fin.marketing_expenses.acc;

    std::array<ProductYear, MAX_PRODUCTS> year{};
    std::map<std::pair<int, int>, int> deliveries;   // (customer, contract) -> deliveries shipped
    int general = -1;
    for (size_t i = 0; i < m.campaigns.size(); ++i)
        if (m.campaigns[i].name == "General")
            general = static_cast<int>(i);
    ASSERT_GE(general, 0);
    int32_t advertising = 0, transfer_costs = 0, campaign_months = 0;
    Money lowest = fin.cash;
    bool campaign_started = false, export_requested = false;
    uint16_t days = m.day_count;
    std::vector<LoadedContract> loaded_before;
    int32_t accumulated_before = 0;
    // The figures of the day whose step just ran.
    const auto take_day = [&](bool rolled) {
        for (int p = 0; p < m.product_count(0); ++p) {
            const MarketProduct& pr = m.product(0, p);
            ProductYear& y = year[static_cast<size_t>(p)];
            y.ordered += pr.ordered_today;
            y.lost += pr.lost_units_today;
            y.order_units.look(pr.sold_orders_month, pr.sold_orders_last_month, rolled);
            y.contract_units.look(pr.sold_contracts_month, pr.sold_contracts_last_month, rolled);
            y.written_off += m.expired_today[0][static_cast<size_t>(p)];
            y.export_written_off += m.expired_export_today[0][static_cast<size_t>(p)];
            if (y.first_order_day < 0 && orders->ordered[0][static_cast<size_t>(p)] > 0)
                y.first_order_day = days;
            if (y.first_arrival_day < 0 && dept.made[0][static_cast<size_t>(p)] > 0)
                y.first_arrival_day = days;
            if (y.first_shipment_day < 0 && y.order_units.total + y.contract_units.total > 0)
                y.first_shipment_day = days;
        }
        for (const TransportOrder& t : m.exp_transport_orders)
            if (same_date(t.order_date, d.clock().current)) {
                year[static_cast<size_t>(t.product)].transferred += t.units;
                transfer_costs += m.product(t.family, t.product).exp->transfer_fixed_cost +
                                  t.units * m.product(t.family, t.product).exp->transfer_unit_cost;
            }
        // Deliveries loaded today, and those gone since yesterday: shipped
        // (no contract is cancelled, which the boxes below show).
        for (const LoadedContract& l : m.loaded)
            if (std::none_of(loaded_before.begin(), loaded_before.end(),
                             [&](const LoadedContract& b) { return same_delivery(b, l); }))
                for (int p = 0; p < m.product_count(0); ++p)
                    year[static_cast<size_t>(p)].loaded += units_of(l, 0, p);
        for (const LoadedContract& b : loaded_before)
            if (std::none_of(m.loaded.begin(), m.loaded.end(), [&](const LoadedContract& l) { return same_delivery(b, l); }))
                ++deliveries[{b.customer, b.contract}];
        loaded_before = m.loaded;
        expect_books_agree(m, std::to_string(d.clock().current.day) + "/" + std::to_string(d.clock().current.month));
    };
    // The session's start ran the first day's step.
    take_day(false);
    while (d.state() != RUN_STOPPED || d.clock().current.year == 95) {
        d.runTicks(1);
        ASSERT_NE(d.state(), RUN_OVER) << d.clock().current.day << "/" << d.clock().current.month;
        lowest = std::min(lowest, fin.cash);
        const AdvertisingCampaign& c = m.campaigns[static_cast<size_t>(general)];
        if (c.accumulated != accumulated_before) {
            advertising += c.accumulated - accumulated_before;
            ++campaign_months;
            accumulated_before = c.accumulated;
        }
        if (m.day_count == days)
            continue;
        days = m.day_count;
        take_day(d.view().clock.IsNewMonth() != 0);
        if (HasFatalFailure())
            return;
        // The student's actions of February: a General campaign at its second
        // level for three months, and the export line opened from its first
        // possible start.
        if (d.clock().current.month == 2 && !campaign_started) {
            m.start_campaign(general, 1, 3);
            campaign_started = true;
        }
        if (d.clock().current.month == 2 && !export_requested) {
            ASSERT_TRUE(m.request_export_line(0, 0, m.export_start_date(0, 0)));
            export_requested = true;
        }
    }
    // The run stopped at the new year.
    ASSERT_EQ(d.clock().current.year, 96);
    EXPECT_GT(lowest, fin.limit) << "solvent through the year";

    // The decisions were asked and answered: contracts offered and accepted,
    // renewals, the new product launched on its date.
    EXPECT_GE(answers->contract_asks, 3);
    EXPECT_EQ(answers->contracts_offered, 4);
    EXPECT_GE(answers->renewals, 1);
    EXPECT_EQ(answers->launches, 1);
    EXPECT_EQ(m.customers[0].contracts[0].renewed, 1) << "C1's weekly contract renewed";
    ASSERT_EQ(m.product_count(0), 3);
    EXPECT_EQ(m.new_products[0].index, 2);
    const std::vector<std::string> boxes = d.prompts();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Contract Canceled|Contract Cancled - Pass Max Period"), 0);

    // Each product: ordered by customers, ordered of Production, made,
    // arrived and shipped; A3 only after its launch.
    const int initial[3] = {initial_a1, initial_a2, 0};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE("product A" + std::to_string(p + 1));
        const MarketProduct& pr = m.product(0, p);
        const ProductYear& y = year[static_cast<size_t>(p)];
        const int made = dept.made[0][static_cast<size_t>(p)];
        const int shipped = y.order_units.total + y.contract_units.total;
        EXPECT_GT(y.ordered, 100);
        EXPECT_GT(orders->ordered[0][static_cast<size_t>(p)], 100);
        EXPECT_GT(made, 100);
        EXPECT_GT(y.order_units.total, 100);
        EXPECT_LE(y.first_order_day, y.first_arrival_day);
        if (initial[p] == 0) {
            EXPECT_LE(y.first_arrival_day, y.first_shipment_day);
        }
        // The units of the year: what there was and what came in went out,
        // abroad, to the write-off or are still on the shelf.
        EXPECT_EQ(initial[p] + made, shipped + y.transferred + y.written_off + pr.stock);
        // Customer orders shipped, lost or still open.
        int open = 0;
        for (const OpenOrder& o : m.open_orders)
            if (o.family == 0 && o.product == p)
                open += o.units;
        EXPECT_EQ(y.ordered, y.order_units.total + y.lost + open);
        // Contract units delivered or still loaded.
        int still_loaded = 0;
        for (const LoadedContract& l : m.loaded)
            still_loaded += units_of(l, 0, p);
        EXPECT_EQ(y.loaded, y.contract_units.total + still_loaded);
        std::printf("A%d: ordered %d, of Production %d, made %d, shipped %d (orders %d, contracts %d), lost %d, "
                    "to export %d, written off %d, stock %d\n",
                    p + 1, y.ordered, orders->ordered[0][static_cast<size_t>(p)], made, shipped, y.order_units.total,
                    y.contract_units.total, y.lost, y.transferred, y.written_off, pr.stock);
    }
    EXPECT_GT(year[2].first_order_day, 60) << "A3 is ordered from its launch in April";
    EXPECT_GT(year[2].contract_units.total, 0) << "C2's contract for A3 is delivered";

    // Every contract the customers hold delivered: the weekly, the one-time
    // and the blanket contract of C1, and C2's contract for A3.
    ASSERT_EQ(m.customers.size(), 2u);
    for (size_t c = 0; c < m.customers.size(); ++c)
        for (size_t k = 0; k < m.customers[c].contracts.size(); ++k) {
            SCOPED_TRACE(m.customers[c].name + " contract " + std::to_string(k));
            EXPECT_GT((deliveries[{static_cast<int>(c), static_cast<int>(k)}]), 0);
        }
    EXPECT_GT((deliveries[{0, 0}]), 40) << "C1's weekly contract, renewed, delivers every week";

    // The export line: opened, active, shipped from what was sent abroad.
    const ExportLine& line = *m.product(0, 0).exp;
    EXPECT_EQ(line.state, EXPORT_ACTIVE);
    EXPECT_GT(line.shipped, 100);
    EXPECT_EQ(year[0].transferred,
              line.shipped + m.export_inventory_units(0, 0) + line.in_transit + year[0].export_written_off);

    // The campaign ran its months and Finance charged them with the month's
    // marketing expenses: the scenario's monthly amount, the campaign, the
    // new product, the export line's opening and its transfers.
    const AdvertisingCampaign& c = m.campaigns[static_cast<size_t>(general)];
    EXPECT_EQ(c.active, 0);
    EXPECT_EQ(campaign_months, 3);
    EXPECT_EQ(advertising, 3 * 2 * c.monthly_cost);
    EXPECT_EQ(fin.marketing_expenses.acc - opening_marketing,
              12 * fin.marketing_amount + advertising + m.new_products[0].cost + line.initial_expenses + transfer_costs);

    // The year's books at its end agree with the market's: the year's sales
    // are the market's last year, the new year's first morning is the new
    // year's in both.
    EXPECT_EQ(fin.sales_last + fin.sales_cur, static_cast<int32_t>(m.sales_value_run));
    EXPECT_GT(fin.last_net_profit, 0);
    std::printf("export: sent %d, shipped %lld; deliveries: C1 %d/%d/%d, C2 %d; closing cash %lld, net profit %lld\n",
                year[0].transferred, static_cast<long long>(line.shipped), deliveries[{0, 0}], deliveries[{0, 1}], deliveries[{0, 2}],
                deliveries[{1, 0}], static_cast<long long>(fin.cash), static_cast<long long>(fin.last_net_profit));
}
