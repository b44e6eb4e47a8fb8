// Products to come and go: a new product's offer on its date, its trial in
// the catalogue while the user decides, its launch, and a phased-out
// product's retirement once nothing names it.
#include "market_util.h"
#include "marketing/marketing_wnd.h"

using namespace mkt;

bool CMarketingWnd::is_new_product_waiting(int f, int p) const
{
    for (int n = 0; n < new_product_count; ++n) {
        const NewProductEntry& e = new_products[static_cast<size_t>(n)];
        if (e.family == f && e.index == p && e.due == 0)
            return true;
    }
    return false;
}

void CMarketingWnd::mark_due_new_product()
{
    const SimDateTime today = host_.today();
    for (int n = 0; n < new_product_count; ++n) {
        NewProductEntry& e = new_products[static_cast<size_t>(n)];
        if (e.pending && day_order(e.date, today) <= 0) {
            e.pending = 0;
            e.due = 1;
            return;
        }
    }
}

void CMarketingWnd::add_new_product_temporary(int n)
{
    NewProductEntry& e = new_products[static_cast<size_t>(n)];
    Family& fam = families[e.family];
    if (fam.product_count >= MAX_PRODUCTS)
        return;
    const int p = fam.product_count++;
    MarketProduct& pr = fam.products[static_cast<size_t>(p)];
    pr = e.product;
    pr.id = static_cast<uint16_t>(e.family * 1000 + p * 100);
    pr.lots.clear();
    product_names[e.family][static_cast<size_t>(p)] = e.name;
    build_supply_days_table();
    if (production_ != nullptr) {
        production_->activate_new_product(e.family, p);
        // One unit's materials at their average costs, whole dollars (see the field's bound).
        pr.material_cost = whole_money(static_cast<double>(get_material_cost(e.family, p)));
    }
    pr.weighted_penalty = weighted6(pr.penalty_series);
}

void CMarketingWnd::remove_temporary_product(int n)
{
    NewProductEntry& e = new_products[static_cast<size_t>(n)];
    Family& fam = families[e.family];
    if (fam.product_count == 0)
        return;
    const int p = fam.product_count - 1;
    if (production_ != nullptr)
        production_->deactivate_new_product(e.family, p);
    fam.products[static_cast<size_t>(p)] = MarketProduct{};
    --fam.product_count;
}

void CMarketingWnd::add_new_product(int n)
{
    NewProductEntry& e = new_products[static_cast<size_t>(n)];
    add_new_product_temporary(n);
    e.index = static_cast<int16_t>(families[e.family].product_count - 1);
    // A General campaign under way lifts the newcomer from its own demand: the
    // demand recorded at the campaign's start has nothing for it, and the
    // campaign's monthly step and its end would take its demand to nothing.
    for (AdvertisingCampaign& c : campaigns)
        if (c.active && c.name == "General")
            c.start_demand[e.family][static_cast<size_t>(e.index)] = product(e.family, e.index).annual_orders;
    // Accepted with its launch date (the entry's date, which the user may
    // have moved ahead): it draws no demand until a day's step marks it due.
    e.pending = 1;
    e.due = 0;
    finance_->post_cash(-e.cost, PostingKind::Immediate);
    finance_->add_marketing_expenses(e.cost);
}

bool CMarketingWnd::introduce_new_products()
{
    const SimDateTime today = host_.today();
    for (int n = 0; n < new_product_count; ++n) {
        NewProductEntry& e = new_products[static_cast<size_t>(n)];
        if (e.introduced || day_order(e.date, today) > 0)
            continue;
        if (families[e.family].product_count >= MAX_PRODUCTS && restart_stage != RESTART_NEW_PRODUCTS) {
            e.introduced = 1;
            continue;
        }
        if (restart_stage != RESTART_NEW_PRODUCTS) {
            add_new_product_temporary(n);
            ui_.redraw();
        }
        const int answer = ui_.new_product(n);
        if (answer == 2) {
            restart_stage = RESTART_NEW_PRODUCTS;
            host_.enter_hold();
            return false;
        }
        e.introduced = 1;
        remove_temporary_product(n);
        if (answer == 1)
            add_new_product(n);
        restart_stage = RESTART_NONE;
        ui_.redraw();
    }
    return true;
}

void CMarketingWnd::retire_phased_out_products()
{
    for (int f = 0; f < family_count_; ++f)
        for (int p = 0; p < product_count(f); ++p) {
            MarketProduct& pr = product(f, p);
            if (!pr.phase_out || pr.retired)
                continue;
            bool named = false;
            for (const LoadedContract& l : loaded)
                for (int i = 0; i < l.item_count; ++i)
                    named = named || (l.lines[static_cast<size_t>(i)].family == f && l.lines[static_cast<size_t>(i)].product == p);
            for (size_t c = 0; c < customers.size() && !named; ++c)
                for (size_t k = 0; k < customers[c].contracts.size() && !named; ++k) {
                    if (!is_contract_active(static_cast<int>(c), static_cast<int>(k)))
                        continue;
                    const CustomerContract& ct = customers[c].contracts[k];
                    for (int i = 0; i < ct.item_count; ++i)
                        named = named || (ct.items[static_cast<size_t>(i)].family == f && ct.items[static_cast<size_t>(i)].product == p);
                }
            if (!named) {
                pr.retired = 1;
                ui_.redraw();
            }
        }
}
