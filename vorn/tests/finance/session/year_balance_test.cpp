// A whole year of the bundled sample under each raw-material release
// policy, run as the program runs it (Run to the next year, the idle loop
// stepping one minute at a time, every department real): after every minute
// each material, each product and each dollar is where the flows that moved
// it say. A release policy that loses, doubles or strands a unit anywhere
// between the vendor and the customer breaks one of the balances below.
#include "counting_ports.h"
#include "app/commands.h"
#include "app/view.h"
#include "finance/finance_dept.h"
#include "marketing/marketing_dept.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "purchasing/purchasing_dept.h"
#include "support/bundled_data.h"
#include "support/driver.h"
#include "support/program_session.h"
#include "vorn/assembly.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using program_session::program_options;
using program_session::sample;
using counting_ports::DeliveryCount;
using counting_ports::IssueCount;

// The raw materials one unit of an item holds, by the plant's raw-material
// position, walked down the route from the scenario's inputs.
using Content = std::vector<int64_t>;

Content content_of(const CProductionWnd& plant, int kind, int index, int depth = 0)
{
    Content c(plant.Raw_Ms.size(), 0);
    if (depth > 32)
        throw std::logic_error("the route loops");
    if (kind == KIND_RAW) {
        c.at(static_cast<size_t>(index)) = 1;
        return c;
    }
    if (kind == KIND_PRODUCT) {
        const RProduct* p = plant.product(index);
        if (!p)
            throw std::logic_error("no such product");
        return content_of(plant, KIND_JOB, p->final_job, depth + 1);
    }
    const RJob* j = plant.job(index);
    if (!j)
        throw std::logic_error("no such job");
    for (const RInp& in : j->inputs) {
        const Content part = content_of(plant, in.kind, in.index, depth + 1);
        for (size_t k = 0; k < c.size(); ++k)
            c[k] += part[k] * in.quantity;
    }
    return c;
}

// Every raw unit on the floor: carried by a transport unit, lying at a job
// as its input, in a batch a machine unit has started (its inputs are taken
// at the start), and in the parts and products jobs hold as their output.
Content raw_on_the_floor(const CProductionWnd& plant)
{
    Content total(plant.Raw_Ms.size(), 0);
    const auto add = [&](int kind, int index, int64_t units) {
        if (units == 0)
            return;
        const Content c = content_of(plant, kind, index);
        for (size_t k = 0; k < total.size(); ++k)
            total[k] += c[k] * units;
    };
    for (const auto* list : {&plant.Jobs, &plant.New_Jobs})
        for (const auto& j : *list) {
            if (!j)
                continue;
            for (const Input_Stock& s : j->input_stock)
                add(s.kind, s.index, s.quantity);
            for (const Finished_Output& o : j->outputs)
                add(KIND_JOB, j->job_number, o.quantity);
        }
    for (const auto& m : plant.Machines)
        for (const auto& u : m->Units)
            if (u->batch != 0 && u->current_job)
                add(KIND_JOB, u->current_job->job_number, u->batch);
    for (const auto& t : plant.transport->Trans_Units)
        if (t->job && t->loaded != 0)
            add(t->job->source_kind, t->job->source_index, t->loaded);
    return total;
}

int64_t pending_of_sign(const CFinanceWnd& e, bool in)
{
    int64_t sum = 0;
    for (const DeferredPayment& p : e.deferred)
        if ((p.amount > 0) == in)
            sum += p.amount;
    return sum;
}

struct PolicyCase {
    int16_t policy;
    const char* name;
};

// The case's name, not its bytes: the test list must read the same on every run.
void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }

class YearBalance : public ::testing::TestWithParam<PolicyCase> {};

} // namespace

TEST_P(YearBalance, EveryUnitAndDollarOfTheYearIsAccountedFor)
{
    const int16_t policy = GetParam().policy;
    SessionDriver d;
    ASSERT_TRUE(d.start(sample, program_options(5))) << ::testing::PrintToString(d.prompts());
    CVornView& v = d.view();
    CProductionWnd& plant = program_session::plant_of(d);
    CMarketingWnd& market = dynamic_cast<MarketingDepartment&>(*v.marketing).engine();
    CPurchasingWnd& stores = dynamic_cast<PurchasingDepartment&>(*v.purchasing).engine();
    CFinanceWnd& books = dynamic_cast<FinanceDepartment&>(*v.finance).engine();

    // The policy as the Raw Material Release dialog leaves it; under "MRP Schedule" the
    // machines run the plan's schedules.
    plant.release_policy = policy;
    if (policy == RELEASE_DBR_CONSTRAINT)
        plant.mark_constraint_routes();
    plant.apply_release_policy();
    if (policy == RELEASE_MRP_SCHEDULE)
        plant.set_all_dispatch_rules(RULE_SCHEDULE);
    for (const auto& p : plant.Products)
        ASSERT_EQ(p->buy, 0) << "a bought part's content would be its own material";

    // From here on every flow between Production and its neighbours is counted.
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

    // The materials: Purchasing's stock, what arrived, and its own count of units issued.
    struct Material {
        int f, m, raw;
        int64_t stock0, arrived = 0, issued_own = 0;
        int32_t issued_month;
    };
    std::vector<Material> materials;
    for (int f = 0; f < stores.family_count(); ++f)
        for (int m = 0; m < stores.material_count(f); ++m) {
            const RawMaterial& r = stores.material(f, m);
            const std::string code{stores.family_letter(f), r.letter};
            materials.push_back({f, m, plant.find_raw_material(code.c_str()), r.stock, 0, 0, r.issued_this_month});
        }
    const Content floor0 = raw_on_the_floor(plant);
    // The products: Marketing's finished goods, what was shipped, what expired.
    struct Product {
        int f, p;
        int64_t stock0, shipped0, expired0;
    };
    std::vector<Product> products;
    for (int f = 0; f < market.family_count(); ++f)
        for (int p = 0; p < market.product_count(f); ++p) {
            const MarketProduct& pr = market.product(f, p);
            products.push_back({f, p, pr.stock, pr.shipped_run, pr.expired_year});
        }
    // The money: cash, every posting, the interest booked at the month's closings.
    const int64_t cash0 = books.cash, pending0 = pending_of_sign(books, true) + pending_of_sign(books, false);
    const int64_t receipts0 = books.receipts.acc, pending_in0 = pending_of_sign(books, true);
    const int64_t payments0 = books.payments.acc, pending_out0 = pending_of_sign(books, false);
    const int64_t sold0 = market.sales_value_run, sales0 = books.sales_cur, materials0 = books.materials.cur;
    int64_t posted = 0, bills = 0, interest = 0;
    books.posting_observer = [&](Money amount, PostingKind kind) {
        posted += amount;
        if (kind == PostingKind::Deferred && amount < 0)
            bills -= amount;
    };

    RunChoice year;
    year.next_year = true;
    ASSERT_TRUE(v.Run(year));
    const int16_t first_year = v.clock.current.year;
    int64_t delivered_units = 0, shipped_units = 0, year_sales = sales0, year_materials = materials0, sold_checked = sold0;
    int minutes = 0;
    while (v.clock.current.year == first_year) {
        ASSERT_NE(v.run_state, RUN_OVER) << "the sample's year ended early";
        // Each hold restored and each stop continued, as the program's own run to a session's end.
        if (v.run_state == RUN_HOLD)
            v.RestoreHold();
        else if (v.run_state == RUN_STOPPED)
            v.Continue();
        const float earned = books.interest_earned_month, paid = books.interest_paid_month;
        const int32_t ticks = v.tick_count;
        d.sessions().IdleStep();
        if (v.tick_count == ticks)
            continue;
        ++minutes;
        if ((earned != 0 || paid != 0) && books.interest_earned_month == 0 && books.interest_paid_month == 0)
            interest += static_cast<int64_t>(std::trunc(earned)) - static_cast<int64_t>(std::trunc(paid));
        if (v.clock.current.year != first_year)
            break;   // the year's roll moved the current-year figures; the balances of the year are done
        const std::string when = std::to_string(v.clock.current.month) + "/" + std::to_string(v.clock.current.day) +
                                 " " + std::to_string(v.clock.current.hour) + ":" +
                                 std::to_string(v.clock.current.minute);

        // Each material: stock at the start + received = issued + stock now; Purchasing's own
        // issue count agrees with what the floor took; nothing was put back.
        // The day's arrivals are kept in the slot of the day the step just counted.
        const int slot = stores.day_index - 1;
        for (Material& m : materials) {
            const RawMaterial& r = stores.material(m.f, m.m);
            if (v.clock.IsDayStart() && slot >= 0 && slot < DAYS_KEPT)
                m.arrived += r.daily_arrived[static_cast<size_t>(slot)] + r.daily_contract_arrivals[static_cast<size_t>(slot)];
            m.issued_own += v.clock.IsDayStart() && v.clock.IsNewMonth()
                                ? r.issued_this_month + (r.issued_last_month - m.issued_month)
                                : r.issued_this_month - m.issued_month;
            m.issued_month = r.issued_this_month;
            const int64_t issued = issues.issued[std::make_pair(m.f, m.m)];
            ASSERT_EQ(issues.put_back[std::make_pair(m.f, m.m)], 0) << when;
            ASSERT_EQ(m.issued_own, issued) << "material " << m.f << "/" << m.m << " " << when;
            ASSERT_EQ(m.stock0 + m.arrived, issued + r.stock) << "material " << m.f << "/" << m.m << " " << when;
        }
        // The floor: raw units on it at the start + issued = on it now + in what it delivered.
        Content delivered_content(plant.Raw_Ms.size(), 0);
        for (const auto& [key, n] : deliveries.delivered) {
            const uint16_t position = plant.find_product(static_cast<int16_t>(key.first), static_cast<int16_t>(key.second));
            ASSERT_NE(position, NONE16) << "a delivery of a product the plant does not make";
            const Content c = content_of(plant, KIND_PRODUCT, position);
            for (size_t k = 0; k < c.size(); ++k)
                delivered_content[k] += c[k] * n;
        }
        const Content floor = raw_on_the_floor(plant);
        for (const Material& m : materials) {
            ASSERT_GE(m.raw, 0);
            const size_t k = static_cast<size_t>(m.raw);
            ASSERT_EQ(floor0[k] + issues.issued[std::make_pair(m.f, m.m)], floor[k] + delivered_content[k])
                << "raw material " << plant.Raw_Ms[k].code << " on the floor, " << when;
        }
        // Each product: finished goods at the start + delivered = shipped + expired + stock now.
        delivered_units = shipped_units = 0;
        // A product introduced during the year comes with nothing in stock, shipped or expired.
        for (int f = 0; f < market.family_count(); ++f)
            for (int p = 0; p < market.product_count(f); ++p)
                if (std::none_of(products.begin(), products.end(), [&](const Product& q) { return q.f == f && q.p == p; }))
                    products.push_back({f, p, 0, 0, 0});
        for (const Product& p : products) {
            const MarketProduct& pr = market.product(p.f, p.p);
            ASSERT_TRUE(!pr.exp || pr.exp->state == EXPORT_NONE) << "an export line would take stock too";
            const int64_t delivered = deliveries.delivered[std::make_pair(p.f, p.p)];
            const int64_t shipped = pr.shipped_run - p.shipped0;
            ASSERT_EQ(p.stock0 + delivered, shipped + (pr.expired_year - p.expired0) + pr.stock)
                << "product " << p.f << "/" << p.p << " " << when;
            delivered_units += delivered;
            shipped_units += shipped;
        }
        // The books: cash is where every posting and the interest put it; receipts are the
        // sales paid; payments the bills that fell due; the year's sales are Marketing's;
        // raw materials consumed are the issues at their average cost, each booked in whole
        // dollars (so less by under a dollar an issue, never more).
        const int64_t pending_in = pending_of_sign(books, true), pending_out = pending_of_sign(books, false);
        ASSERT_EQ(books.cash, cash0 + posted - (pending_in + pending_out - pending0) + interest) << when;
        ASSERT_EQ(books.receipts.acc - receipts0 + (pending_in - pending_in0), market.sales_value_run - sold0) << when;
        ASSERT_EQ(books.payments.acc - payments0 - (pending_out - pending_out0), bills) << when;
        ASSERT_EQ(books.sales_cur - sales0, market.sales_value_run - sold0) << when;
        const int64_t booked = books.materials.cur - materials0;
        ASSERT_LE(booked, issues.issued_value + 1e-3) << when;
        ASSERT_GT(booked, issues.issued_value - std::max(issues.issues, 1)) << when;
        year_sales = books.sales_cur;
        year_materials = books.materials.cur;
        sold_checked = market.sales_value_run;
    }
    ASSERT_EQ(v.clock.current.year, first_year + 1);
    // The new year's first minute closed the year before any department's morning: the
    // morning's shipments are the new year's first sales; the year's sales and materials are
    // last year's now, the taxes on its profit went out through a posting, and cash still ties.
    EXPECT_EQ(books.sales_last, year_sales);
    EXPECT_EQ(books.sales_cur, market.sales_value_run - sold_checked);
    EXPECT_EQ(books.materials.last, year_materials);
    EXPECT_EQ(books.cash, cash0 + posted - (pending_of_sign(books, true) + pending_of_sign(books, false) - pending0) + interest);
    EXPECT_GT(minutes, 250 * 480);
    // A year's trade under the policy: the floor delivered and Marketing shipped. Only
    // the manual policy, which waits for the user's list, releases nothing by itself.
    if (policy == RELEASE_MANUAL) {
        EXPECT_EQ(delivered_units, 0);
    } else {
        EXPECT_GT(delivered_units, 1000);
    }
    EXPECT_GT(shipped_units, 0);
    EXPECT_GT(issues.issues, 0);
}

INSTANTIATE_TEST_SUITE_P(ReleasePolicies, YearBalance,
                         ::testing::Values(PolicyCase{RELEASE_IMMEDIATE, "Immediate"}, PolicyCase{RELEASE_MRP, "Mrp"},
                                           PolicyCase{RELEASE_MRP_SCHEDULE, "MrpSchedule"},
                                           PolicyCase{RELEASE_DBR_NO_CONSTRAINT, "DbrNoConstraint"},
                                           PolicyCase{RELEASE_DBR_CONSTRAINT, "DbrConstraint"},
                                           PolicyCase{RELEASE_MANUAL, "Manual"}),
                         [](const ::testing::TestParamInfo<PolicyCase>& i) { return std::string(i.param.name); });
