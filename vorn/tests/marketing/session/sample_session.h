// The bundled sample run headless with the program's own assembly and the
// real Marketing department in its slot.
#pragma once
#include "app/view.h"
#include "finance/finance_dept.h"
#include "marketing/marketing_dept.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "support/bundled_data.h"
#include "support/driver.h"
#include "support/scenario.h"
#include "vorn/assembly.h"
#include "purchasing/purchasing_dept.h"
#include "purchasing/purchasing_wnd.h"
#include <gtest/gtest.h>
#include <array>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace sample_session {

inline const std::string data_dir = bundled_data_copy();
inline const std::string sample = data_dir + "/SAMPLE.VNB";

// The sample's text, and a copy of it with one piece of text replaced.
inline std::string sample_text()
{
    std::ifstream in(sample, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error("the sample has no " + from);
    return text.replace(at, from.size(), to);
}

// Until Purchasing and the plant's common-part orders exist, the session
// starts with raw materials in store and the common part U1 made.
class StockedMarketing : public MarketingDepartment {
public:
    using MarketingDepartment::MarketingDepartment;
    void after_load() override
    {
        MarketingDepartment::after_load();
        CProductionWnd& plant = dynamic_cast<ProductionDepartment&>(*view()->production).engine();
        plant.Jobs[2]->add_material_to_output(nullptr, 0, 0, 3000);
    }
};

// The sample's plant with its buffers open, so that work flows through every
// job; the market and the stores keep the scenario's own start.
class PlantMarketing : public MarketingDepartment {
public:
    using MarketingDepartment::MarketingDepartment;
    void after_load() override
    {
        MarketingDepartment::after_load();
        CProductionWnd& plant = dynamic_cast<ProductionDepartment&>(*view()->production).engine();
        for (auto& m : plant.Machines)
            m->buffer_capacity = NO_LIMIT;
    }
};

template <class T>
using PerProduct = std::array<std::array<T, MAX_PRODUCTS>, MAX_FAMILYS>;

// Production as Marketing reaches it, counting the units Marketing orders
// and the units it takes back; its windows are the real department's.
class CountingProduction : public ProductionDept, public ProductionWindows {
public:
    ProductionDept* real = nullptr;
    PerProduct<int> ordered{}, reduced{};
    void add_order(int16_t f, int16_t p, int16_t q, int16_t type, int16_t kind, int32_t lead, int32_t a,
                   int32_t b) override
    {
        if (kind == 2 && f >= 0 && f < MAX_FAMILYS && p >= 0 && p < MAX_PRODUCTS)
            ordered[static_cast<size_t>(f)][static_cast<size_t>(p)] += q;
        real->add_order(f, p, q, type, kind, lead, a, b);
    }
    bool production_orders_full() override { return real->production_orders_full(); }
    void reduce_production_orders(int16_t f, int16_t p, int16_t q) override
    {
        if (f >= 0 && f < MAX_FAMILYS && p >= 0 && p < MAX_PRODUCTS)
            reduced[static_cast<size_t>(f)][static_cast<size_t>(p)] += q;
        real->reduce_production_orders(f, p, q);
    }
    int32_t get_on_order_units(int16_t f, int16_t p) override { return real->get_on_order_units(f, p); }
    int64_t get_standard_material_cost(int16_t f, int16_t p) override { return real->get_standard_material_cost(f, p); }
    int count_active_units() override { return real->count_active_units(); }
    bool activate_new_product(int f, int p) override { return real->activate_new_product(f, p); }
    bool deactivate_new_product(int16_t f, int16_t p) override { return real->deactivate_new_product(f, p); }
    float get_material_cost_of_product(int16_t f, int16_t p) override { return real->get_material_cost_of_product(f, p); }
    int32_t get_num_materials_in_product(int16_t f, int16_t p, int mf, int m) override
    {
        return real->get_num_materials_in_product(f, p, mf, m);
    }
    void materials_in_product(int16_t f, int16_t p, std::vector<ProductMaterial>& out) override
    {
        real->materials_in_product(f, p, out);
    }
    void on_product_retired(int f, int p) override { real->on_product_retired(f, p); }
    int32_t get_process_minutes_per_unit(int16_t f, int16_t p) override { return real->get_process_minutes_per_unit(f, p); }
    void on_link_mode_changed() override { real->on_link_mode_changed(); }
    void net_forecast_requirements() override { real->net_forecast_requirements(); }
    void spread_forecast(int raise_only) override { real->spread_forecast(raise_only); }
    void get_material_requirements(std::vector<MaterialRequirement>& list) override { real->get_material_requirements(list); }
    int16_t extra_shift_days() override { return real->extra_shift_days(); }
    int16_t raw_material_release_policy() override { return real->raw_material_release_policy(); }
    void show_master_production_schedule() override
    {
        if (auto* windows = windows_of<ProductionWindows>(real))
            windows->show_master_production_schedule();
    }
};

// The sample with the real departments, Marketing in the given class.
template <class Market = StockedMarketing>
DriverOptions market_options(int32_t seed)
{
    DriverOptions o;
    o.seed = seed;
    o.workdir = data_dir;
    o.config.timer_enabled = false;
    // The placeholders and the boxes of the run: OK.
    o.script = [](plat::ScriptedHost& h) { h.Answer(1, ""); };
    o.factory = [](CVornView& view) {
        Departments d = assemble_departments(view, {});
        auto market = std::make_unique<Market>(view);
        DepartmentLinks links;
        links.marketing = market.get();
        links.production = dynamic_cast<ProductionDept*>(d.production.get());
        links.purchasing = dynamic_cast<PurchasingDept*>(d.purchasing.get());
        auto& finance = dynamic_cast<FinanceDepartment&>(*d.finance);
        links.finance = &finance;
        market->connect(links);
        dynamic_cast<ProductionDepartment&>(*d.production).connect(links);
        finance.connect(links);
        // Purchasing keeps the scenario's stock and orders by its levels.
        dynamic_cast<PurchasingDepartment&>(*d.purchasing).connect(links);
        d.marketing = std::move(market);
        return d;
    };
    return o;
}

// The program's departments with Marketing in the given class, reaching
// Production through the counter; `setup` sees the new Marketing before the
// session starts.
template <class Market = MarketingDepartment>
DriverOptions counted_options(int32_t seed, const std::shared_ptr<CountingProduction>& orders,
                              std::function<void(Market&)> setup = {})
{
    DriverOptions o;
    o.seed = seed;
    o.workdir = data_dir;
    o.config.timer_enabled = false;
    o.script = [](plat::ScriptedHost& h) { h.Answer(1, ""); };
    o.factory = [orders, setup](CVornView& view) {
        Departments d = assemble_departments(view, {});
        auto market = std::make_unique<Market>(view);
        if (setup)
            setup(*market);
        DepartmentLinks links;
        links.production = dynamic_cast<ProductionDept*>(d.production.get());
        links.purchasing = dynamic_cast<PurchasingDept*>(d.purchasing.get());
        auto& finance = dynamic_cast<FinanceDepartment&>(*d.finance);
        links.finance = &finance;
        links.marketing = market.get();
        orders->real = links.production;
        dynamic_cast<ProductionDepartment&>(*d.production).connect(links);
        finance.connect(links);
        dynamic_cast<PurchasingDepartment&>(*d.purchasing).connect(links);
        DepartmentLinks market_links = links;
        market_links.production = orders.get();
        market->connect(market_links);
        d.marketing = std::move(market);
        return d;
    };
    return o;
}

// The sample as the program itself assembles it, every department its own.
inline DriverOptions program_options(int32_t seed)
{
    DriverOptions o;
    o.seed = seed;
    o.workdir = data_dir;
    o.config.timer_enabled = false;
    o.script = [](plat::ScriptedHost& h) { h.Answer(1, ""); };
    o.factory = department_assembly();
    return o;
}

// A file of the set without the set's serial (its last four bytes), which
// digests the whole set and so differs whenever any file does.
inline std::vector<uint8_t> state_bytes(const std::string& session, const char* ext)
{
    std::vector<uint8_t> b = read_bytes(session.substr(0, session.size() - 3) + ext);
    if (b.size() >= 4)
        b.resize(b.size() - 4);
    return b;
}

// Where two files first differ, for the failure's message.
inline std::string first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return "none";
    return "byte " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size());
}

// What every day of the run keeps true: the lots are the stock, the firm
// orders are the open orders and the loaded deliveries, the supply days hold
// them all, and the backlog is the open orders.
inline void expect_books_agree(const CMarketingWnd& m, const std::string& when)
{
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p) {
            const MarketProduct& pr = m.product(f, p);
            int lots = 0, open = 0, loaded = 0, due = 0;
            for (const InventoryLot& l : pr.lots)
                lots += l.units;
            for (const OpenOrder& o : m.open_orders)
                if (o.family == f && o.product == p)
                    open += o.units;
            for (const LoadedContract& l : m.loaded)
                for (int i = 0; i < l.item_count; ++i)
                    if (l.lines[static_cast<size_t>(i)].family == f && l.lines[static_cast<size_t>(i)].product == p)
                        loaded += l.lines[static_cast<size_t>(i)].quantity;
            for (int32_t v : pr.supply_days)
                due += v;
            const std::string what = when + " product " + std::to_string(f) + "/" + std::to_string(p);
            ASSERT_EQ(lots, pr.stock) << what;
            ASSERT_GE(pr.stock, 0) << what;
            ASSERT_EQ(pr.firm_orders, open + loaded) << what;
            ASSERT_EQ(pr.backlog, open) << what;
            ASSERT_EQ(due, open + loaded) << what;
        }
}

// The player's first decision over the sample: every material kept at twice
// the scenario's maximum and order levels, so that the plant is not starved.
inline void double_material_levels(CVornView& view)
{
    auto* purchasing = dynamic_cast<PurchasingDepartment*>(view.purchasing);
    if (purchasing == nullptr)
        throw std::logic_error("the session's Purchasing is not the Purchasing department");
    CPurchasingWnd& p = purchasing->engine();
    for (int f = 0; f < p.family_count(); ++f)
        for (int k = 0; k < p.material_count(f); ++k) {
            RawMaterial& r = p.material(f, k);
            r.max_level = static_cast<int16_t>(2 * r.max_level);
            r.order_level = static_cast<int16_t>(2 * r.order_level);
        }
}

inline MarketingDepartment& marketing_of(SessionDriver& d)
{
    auto* m = dynamic_cast<MarketingDepartment*>(d.view().marketing);
    if (m == nullptr)
        throw std::logic_error("the session's Marketing is not the Marketing department");
    return *m;
}

inline ProductionDepartment& production_of(SessionDriver& d)
{
    auto* p = dynamic_cast<ProductionDepartment*>(d.view().production);
    if (p == nullptr)
        throw std::logic_error("the session's Production is not the Production department");
    return *p;
}

inline PurchasingDepartment& purchasing_of(SessionDriver& d)
{
    auto* p = dynamic_cast<PurchasingDepartment*>(d.view().purchasing);
    if (p == nullptr)
        throw std::logic_error("the session's Purchasing is not the Purchasing department");
    return *p;
}

inline FinanceDepartment& finance_of(SessionDriver& d)
{
    auto* f = dynamic_cast<FinanceDepartment*>(d.view().finance);
    if (f == nullptr)
        throw std::logic_error("the session's Finance is not the Finance department");
    return *f;
}

} // namespace sample_session
