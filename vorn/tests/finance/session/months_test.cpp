// Every department's months add up to its year. Two years of the bundled
// sample, on one shift and on two, run as the program runs them: the test
// watches every minute and puts what happened in it (the sales Marketing
// made, the units Production delivered, what Purchasing issued and received,
// what Finance booked) in the month the clock stood in. At each month's
// start each department's figures of the month just closed are what the
// clock saw in it; at each year's close the twelve months add up to the
// department's year and to the Last year report's line. A department that
// rolls its month after the new month's first morning counts that morning
// twice over: in the old month of its own books and in the new one of the
// clock's.
#include "counting_ports.h"
#include "app/view.h"
#include "finance/finance_dept.h"
#include "marketing/marketing_dept.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "purchasing/purchasing_dept.h"
#include "support/driver.h"
#include "support/program_session.h"
#include "support/scenario.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using counting_ports::DeliveryCount;
using counting_ports::IssueCount;
using program_session::program_options;
using Key = std::pair<int, int>;

int month_of(const SimDateTime& d) { return d.year * 12 + d.month - 1; }

std::string month_text(int month) { return std::to_string(month % 12 + 1) + "/" + std::to_string(month / 12); }

// What the clock saw in one month.
struct Seen {
    int64_t sales = 0;
    std::map<Key, int64_t> sold, revenue, made, issued, received;
    int64_t materials_booked = 0;
};

// A Finance report's flows: sales, materials, labour, production,
// marketing, promotion, management and general.
constexpr size_t kFlows[] = {0, 1, 2, 3, 12, 13, 14};

struct Case {
    const char* name;
    const char* time;   // the TIME section, or none for the sample's own
    bool hold;          // each of Marketing's questions held once, then answered
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string scenario_of(const Case& c, const TempDir& dir)
{
    if (c.time == nullptr)
        return program_session::sample;
    std::ifstream in(program_session::sample, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ScenarioBuilder::from_text(text).set("TIME", std::string(c.time) + "\n$\n").write(dir.path() / "TWOSHIFT.VNB");
}

class Months : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(Months, EveryDepartmentsMonthsAddUpToItsYearAndToTheLastYearReport)
{
    TempDir dir;
    SessionDriver d;
    DriverOptions options = program_options(0);
    options.seed.reset();   // the sample's own seed
    if (GetParam().hold) {
        // Each question is held the first time it is asked and answered when asked again at
        // Restore: the held morning's chain runs on from Marketing, its period hooks already
        // run (the sample asks on three months' first mornings in these two years).
        const DepartmentFactory inner = options.factory;
        options.factory = [inner](CVornView& view) {
            Departments d = inner(view);
            auto& dept = dynamic_cast<MarketingDepartment&>(*d.marketing);
            auto held = std::make_shared<bool>(false);
            auto answer = [held](int hold_code) {
                *held = !*held;
                return *held ? hold_code : 1;
            };
            dept.new_contracts_hook = [answer](const std::vector<ContractRef>& list, std::vector<bool>& accepted) {
                accepted.assign(list.size(), true);
                return answer(5);
            };
            dept.contract_end_hook = [answer](const ContractRef&) { return answer(3); };
            dept.new_product_hook = [answer](int) { return answer(2); };
            return d;
        };
    }
    ASSERT_TRUE(d.start(scenario_of(GetParam(), dir), options)) << ::testing::PrintToString(d.prompts());
    CVornView& v = d.view();
    CProductionWnd& plant = program_session::plant_of(d);
    CMarketingWnd& market = dynamic_cast<MarketingDepartment&>(*v.marketing).engine();
    CPurchasingWnd& stores = dynamic_cast<PurchasingDepartment&>(*v.purchasing).engine();
    CFinanceWnd& books = dynamic_cast<FinanceDepartment&>(*v.finance).engine();

    DeliveryCount deliveries(*plant.marketing);
    IssueCount issues(*plant.purchasing);
    plant.marketing = &deliveries;
    plant.purchasing = &issues;
    struct Restore {
        CProductionWnd& p;
        MarketingDept* m;
        PurchasingDept* s;
        ~Restore()
        {
            p.marketing = m;
            p.purchasing = s;
        }
    } restore{plant, &deliveries.real, &issues.real};

    std::vector<Key> products, materials;
    for (int f = 0; f < market.family_count(); ++f)
        for (int p = 0; p < market.product_count(f); ++p) {
            products.push_back({f, p});
            ASSERT_TRUE(!market.product(f, p).exp || market.product(f, p).exp->state == EXPORT_NONE)
                << "an export line would sell and take stock beside these counters";
        }
    for (int f = 0; f < stores.family_count(); ++f)
        for (int m = 0; m < stores.material_count(f); ++m)
            materials.push_back({f, m});

    // The session's start made its first minute before the test could watch: what the
    // departments counted in it is the first month's start.
    const int first = month_of(v.clock.current);
    std::map<int, Seen> seen;
    for (const Key& k : products) {
        const MarketProduct& pr = market.product(k.first, k.second);
        seen[first].sold[k] = pr.sold_month;
        seen[first].revenue[k] = pr.revenue_month;
        // Units delivered in the first minute: the stock less the year's start, nothing sold.
        seen[first].made[k] = pr.stock - static_cast<int64_t>(pr.stock_year_start);
    }
    for (const Key& k : materials)
        seen[first].issued[k] = stores.material(k.first, k.second).issued_this_month;
    seen[first].sales = market.sales_value_month;
    seen[first].materials_booked = books.materials.cur - books.current.v[1];
    FinanceReport month_start = books.current;

    // The months of each year, as the departments closed them.
    struct Closed {
        int64_t sales = 0;
        std::map<Key, int64_t> sold, revenue, made, issued, received;
        std::map<Key, double> cost;
        std::map<size_t, int64_t> flows;
    };
    std::map<int, Closed> years;   // by the year closed
    int months_checked = 0, years_checked = 0, holds = 0, holds_on_a_first_morning = 0;

    const int16_t first_year = v.clock.current.year;
    int last = first;
    for (long guard = 0; v.clock.current.year < first_year + 2; ++guard) {
        ASSERT_LT(guard, 10'000'000L) << "the two years never ended";
        ASSERT_NE(v.run_state, RUN_OVER) << "the sample's two years ended early";
        if (v.run_state == RUN_STOPPED) {
            // The first run, and each new year's stop, continued as the student would.
            v.run_until = v.clock.current;
            v.run_until.year = static_cast<int16_t>(v.run_until.year + 3);
            v.SetRunState(RUN_RUNNING);
        }

        // Before the minute: the running counters, and the month's arrivals as Purchasing's
        // days keep them (the new month's first morning writes over its first day).
        const int64_t sales0 = market.sales_value_run;
        std::map<Key, int64_t> shipped0, value0, delivered0, issued0, stock0, arrived_days;
        for (const Key& k : products) {
            const MarketProduct& pr = market.product(k.first, k.second);
            shipped0[k] = pr.shipped_run;
            value0[k] = pr.sales_value_run;
            delivered0[k] = deliveries.delivered[k];
        }
        for (const Key& k : materials) {
            const RawMaterial& r = stores.material(k.first, k.second);
            issued0[k] = issues.issued[k];
            stock0[k] = r.stock;
            int64_t arrived = 0;
            for (int s = 0; s < std::min<int>(stores.day_index, DAYS_KEPT); ++s)
                arrived += r.daily_arrived[static_cast<size_t>(s)] + r.daily_contract_arrivals[static_cast<size_t>(s)];
            arrived_days[k] = arrived;
        }
        const int64_t booked0 = books.materials.cur;
        const int32_t ticks = v.tick_count;
        // A decision held the morning: its answer runs the rest of the minute's chain.
        const bool held = v.run_state == RUN_HOLD;
        if (held) {
            ++holds;
            holds_on_a_first_morning += v.clock.IsNewMonth() ? 1 : 0;
            v.RestoreHold();
        }
        else
            d.sessions().IdleStep();
        if (v.tick_count == ticks && !held)
            continue;

        const int now = month_of(v.clock.current);
        Seen& m = seen[now];
        m.sales += market.sales_value_run - sales0;
        for (const Key& k : products) {
            const MarketProduct& pr = market.product(k.first, k.second);
            m.sold[k] += pr.shipped_run - shipped0[k];
            m.revenue[k] += pr.sales_value_run - value0[k];
            m.made[k] += deliveries.delivered[k] - delivered0[k];
        }
        for (const Key& k : materials) {
            const int64_t out = issues.issued[k] - issued0[k];
            ASSERT_EQ(issues.put_back[k], 0) << "nothing goes back on the shelf";
            m.issued[k] += out;
            m.received[k] += stores.material(k.first, k.second).stock - stock0[k] + out;
        }
        // A new year's close moves the year's materials to last year's field.
        m.materials_booked += now != last && now % 12 == 0 && !held ? books.materials.cur : books.materials.cur - booked0;
        if (now == last)
            continue;

        // The month just closed, department by department, against what the clock saw in it.
        ASSERT_EQ(now, last + 1);
        ASSERT_TRUE(v.clock.IsNewMonth() && v.clock.IsDayStart()) << "a month starts at its first morning";
        const Seen& s = seen[last];
        const bool year_closed = now % 12 == 0;
        Closed& y = years[last / 12];
        const std::string when = "the month " + month_text(last);
        SCOPED_TRACE(when);
        ++months_checked;

        EXPECT_EQ(market.sales_value_last_month, s.sales) << "Marketing's sales value";
        y.sales += market.sales_value_last_month;
        for (const Key& k : products) {
            const MarketProduct& pr = market.product(k.first, k.second);
            SCOPED_TRACE(testing::Message() << "product " << k.first << "/" << k.second);
            EXPECT_EQ(int64_t{pr.sold_last_month}, s.sold.at(k)) << "units sold";
            EXPECT_EQ(pr.units_series.back(), static_cast<float>(pr.sold_last_month));
            EXPECT_EQ(pr.revenue_last_month, s.revenue.at(k)) << "sales value";
            EXPECT_EQ(pr.revenue_series.back(), static_cast<float>(pr.revenue_last_month));
            y.sold[k] += pr.sold_last_month;
            y.revenue[k] += pr.revenue_last_month;
            // The throughput series keeps the month's sales less their material cost.
            y.cost[k] += static_cast<double>(static_cast<float>(pr.revenue_last_month) - pr.throughput_series.back());
            y.made[k] += s.made.count(k) ? s.made.at(k) : 0;
        }
        for (const Key& k : materials) {
            const RawMaterial& r = stores.material(k.first, k.second);
            SCOPED_TRACE(testing::Message() << "material " << k.first << "/" << k.second);
            EXPECT_EQ(r.issued_last_month, s.issued.at(k)) << "units issued";
            EXPECT_EQ(r.monthly_issues.back(), static_cast<float>(r.issued_last_month));
            EXPECT_EQ(arrived_days.at(k), s.received.at(k)) << "units received, by Purchasing's days";
            y.issued[k] += r.issued_last_month;
            y.received[k] += s.received.at(k);
        }
        // Finance's month: its report at this month's start less the one at the last's; in
        // January the year's close made the Last year report of December's end.
        const FinanceReport& now_report = year_closed ? books.last : books.current;
        EXPECT_EQ(now_report.v[0] - month_start.v[0], market.sales_value_last_month) << "Finance's sales";
        EXPECT_EQ(now_report.v[1] - month_start.v[1], s.materials_booked) << "Finance's materials";
        for (size_t i : kFlows)
            y.flows[i] += now_report.v[i] - month_start.v[i];
        month_start = books.current;

        if (year_closed) {
            // The year's close: the twelve months are the year in every book.
            const int year = last / 12;
            SCOPED_TRACE("the year " + std::to_string(1900 + year));
            ++years_checked;
            EXPECT_EQ(v.clock.current.year, year + 1);
            EXPECT_EQ(y.sales, books.sales_last) << "Marketing's months, Finance's year";
            EXPECT_EQ(y.sales, books.last.v[0]) << "the Last year report's sales";
            for (size_t i : kFlows)
                EXPECT_EQ(y.flows[i], books.last.v[i]) << "the Last year report's value " << i;
            for (const Key& k : products) {
                const MarketProduct& pr = market.product(k.first, k.second);
                SCOPED_TRACE(testing::Message() << "product " << k.first << "/" << k.second);
                EXPECT_EQ(y.sold[k], pr.sold_last_year) << "units sold";
                EXPECT_EQ(y.revenue[k], pr.revenue_last_year) << "sales value";
                // Both are floats summed sale by sale: within a ten-thousandth of each other,
                // where a day's sales are a two-hundred-and-sixtieth of the year's.
                EXPECT_NEAR(y.cost[k], pr.cost_of_sales_last_year, 1.0 + 1e-4 * pr.cost_of_sales_last_year)
                    << "material cost of sales";
                // The finished goods: the year's start, the units made in its months, less
                // those sold and expired, are the next year's start.
                EXPECT_EQ(static_cast<int64_t>(pr.stock_prev_year_start) + y.made[k] - pr.sold_last_year -
                              pr.expired_last_year,
                          static_cast<int64_t>(pr.stock_year_start))
                    << "units made";
            }
            for (const Key& k : materials) {
                const RawMaterial& r = stores.material(k.first, k.second);
                SCOPED_TRACE(testing::Message() << "material " << k.first << "/" << k.second);
                EXPECT_EQ(r.stock_last_year_start + y.received[k] - y.issued[k], r.stock_year_start)
                    << "the year's start, received and issued are the next year's start";
            }
        }
        last = now;
    }
    EXPECT_EQ(months_checked, 24);
    EXPECT_EQ(years_checked, 2);
    if (GetParam().hold) {
        EXPECT_GE(holds, 5);
        EXPECT_GE(holds_on_a_first_morning, 1) << "a morning held at a month's start";
    } else {
        EXPECT_EQ(holds, 0);
    }
    // A trading company: the months held sales, issues and deliveries to add.
    for (const auto& [year, y] : years) {
        EXPECT_GT(y.sales, 100000) << year;
        int64_t made = 0, issued = 0;
        for (const auto& [k, n] : y.made)
            made += n;
        for (const auto& [k, n] : y.issued)
            issued += n;
        EXPECT_GT(made, 1000) << year;
        EXPECT_GT(issued, 1000) << year;
    }
}

INSTANTIATE_TEST_SUITE_P(Sample, Months,
                         ::testing::Values(Case{"OneShift", nullptr, false}, Case{"TwoShifts", "^020195^3^1^0^@", false},
                                           Case{"OneShiftEachQuestionHeld", nullptr, true}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });
