// The Production department's hooks, its lookups of products and items, and its shift schedule.
#include "production/production_wnd.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

CProductionWnd::CProductionWnd(SimHost& h, ProductionUi& u, MarketingDept& m, PurchasingDept& p, FinanceDept& f)
    : Plant(h, u, m, p, f)
{
}

int CProductionWnd::get_display_frequency() const
{
    return (display_frequency >= 0 && display_frequency <= 2) ? display_frequency : 0;
}

int CProductionWnd::daily_step(RestartCode)
{
    plan_changed();
    if (marketing->link_mode() == LINK_FORECAST && host->is_new_week())
        make_forecast_orders();
    if (transport)
        transport->on_new_day();
    plan_work_orders(0);
    for (auto& wo : Work_Orders)
        wo->update_priority();
    if (release_policy == RELEASE_MRP_SCHEDULE)
        do_MRP();
    else if (release_policy == RELEASE_DBR_NO_CONSTRAINT)
        dbr_no_constrain();
    else if (release_policy == RELEASE_DBR_CONSTRAINT)
        do_DBR_constrain();
    for (auto& m : Machines)
        m->on_new_day();
    update_link_buttons();
    apply_shift_schedule();
    return 1;
}

void CProductionWnd::update_link_buttons()
{
    ui->show_link_buttons(marketing->any_product_in_red_line() ? 1 : 0, 1);
    ui->show_link_buttons(purchasing->any_material_in_red_line() ? 1 : 0, 2);
}

void CProductionWnd::on_minute()
{
    if (minute_depth != 0)
        ui->fatal("Production minute entered while one is running");
    struct Depth {
        int& d;
        explicit Depth(int& v) : d(v) { ++d; }
        ~Depth() { --d; }
    } depth(minute_depth);
    if (host->tick() % 60 == 0)
        on_hour();
    if (transport)
        transport->on_minute();
    reap();
    for (auto& m : Machines)
        m->on_minute();
    reap();
    if (halt_flag)
        host->set_run_state(0);
    if (host->is_day_start() && show_load)
        refresh_machine_loads();
}

void CProductionWnd::on_hour()
{
    // No plan change of its own: what the hour changes that a minute's scans read (orders, work
    // orders, releases) says so where it changes. The priorities it renews are read only by the
    // priority passes, which run every minute.
    // The 09:00 replan only reads the planning timing: it runs on a planning day.
    if (host->now().hour == 9 && make_reorder_orders() && is_planning_day())
        plan_work_orders(3);
    update_reorder_priorities();
    for (auto& wo : Work_Orders)
        wo->update_priority();
    if (release_policy == RELEASE_DBR_CONSTRAINT)
        dbr_hourly_release();
    for (auto& m : Machines)
        m->on_hour();
}

void CProductionWnd::on_new_month()
{
    plan_changed();
    if (wo_planning_mode == 2)
        wo_planning_parameter = 1;
    for (auto& m : Machines)
        m->on_new_month();
    for (auto& p : Products)
        p->on_new_month();
    if (host->now().month == 1) {
        utilization_factor = static_cast<float>(utilization_average.float_mean());
        utilization_average.clear();
    }
    week_of_month = 0;
    extra_shift_days = 0;
}

void CProductionWnd::on_new_year()
{
    plan_changed();
    for (auto& m : Machines)
        m->on_new_year();
}

float CProductionWnd::get_utilization_factor() const
{
    if (utilization_factor <= 2.0f)
        return utilization_factor;
    double sum = 0.0;
    for (const auto& m : Machines) {
        const double total = static_cast<double>(m->minutes[MIN_PRODUCTION]) + m->minutes[MIN_SETUP] +
                             m->minutes[MIN_BREAK] + m->minutes[MIN_IDLE];
        if (total > 0.0)
            sum += m->minutes[MIN_PRODUCTION] / total;
    }
    const double mean = Machines.empty() ? 0.0 : sum / static_cast<double>(Machines.size());
    return mean == 0.0 ? 0.75f : static_cast<float>(mean);
}

void CProductionWnd::refresh_machine_loads()
{
    for (size_t i = 0; i < Machines.size(); ++i)
        compute_machine_load(static_cast<int>(i), Machines[i]->load_minutes_1, Machines[i]->load_minutes_2);
    if (show_load)
        for (size_t i = 0; i < Machines.size(); ++i)
            ui->redraw_machine(static_cast<int>(i));
}

void CProductionWnd::refresh_machine_loads_hidden()
{
    show_load = 0;
    refresh_machine_loads();
    ui->repaint();
}

void CProductionWnd::product_pair_of(int position, uint16_t& family, uint16_t& prod) const
{
    family = NONE16;
    prod = static_cast<uint16_t>(position);
    if (const RProduct* p = product(position)) {
        uint16_t f = NONE16, q = NONE16;
        marketing->find_product_by_code(p->code, f, q);
        if (f != NONE16) {
            family = f;
            prod = q;
        }
    }
}

uint16_t CProductionWnd::find_product_by_code_text(const char* code) const
{
    for (size_t i = 0; i < Products.size(); ++i)
        if (std::strncmp(Products[i]->code, code, 2) == 0)
            return static_cast<uint16_t>(i);
    return NONE16;
}

int CProductionWnd::find_new_product(int family, int prod) const
{
    if (family < 0 || family >= marketing->family_count() || prod < 0 || prod >= marketing->product_count(family))
        return -1;
    const char code[3] = {marketing->family_letter(family), marketing->product_letter(family, prod), 0};
    for (size_t i = 0; i < New_Products.size(); ++i)
        if (New_Products[i] && std::strncmp(New_Products[i]->code, code, 2) == 0)
            return static_cast<int>(i);
    return -1;
}

bool CProductionWnd::activate_new_product(int family, int prod)
{
    plan_changed();
    // Its route joins the plant, and with it the routes of what takes it.
    const RoutesChanging routes(*this);
    const int n = find_new_product(family, prod);
    if (n < 0)
        return false;
    // Its jobs go back to the slots the loader left empty; a slot taken means the data disagree.
    for (const auto& j : New_Jobs)
        if (j && j->product_position == n && (j->job_number >= Jobs.size() || Jobs[j->job_number]))
            return false;
    // The New_Products slot stays empty, so the positions of the products still waiting do not move.
    const auto position = static_cast<uint16_t>(Products.size());
    Products.push_back(std::move(New_Products[static_cast<size_t>(n)]));
    RProduct& p = *Products.back();
    p.position = position;
    for (auto it = New_Jobs.begin(); it != New_Jobs.end();) {
        if (!*it || (*it)->product_position != n) {
            ++it;
            continue;
        }
        RJob& j = **it;
        j.product_position = position;
        j.product = &p;
        j.set_machine(Machines[j.machine_number].get());
        const uint8_t at = j.job_number;
        Jobs[at] = std::move(*it);
        it = New_Jobs.erase(it);
    }
    for (size_t k = 0; k < Jobs.size(); ++k) {
        RJob* j = Jobs[k].get();
        if (!j || j->product_position != position)
            continue;
        for (const RInp& i : j->inputs)
            if (i.kind == KIND_JOB)
                if (RJob* in = job(i.index)) {
                    in->role = 1;
                    in->parent = static_cast<uint8_t>(k);
                }
    }
    if (RJob* f = job(p.final_job)) {
        f->role = 2;
        f->parent = static_cast<uint8_t>(position);
    }
    work_content({KIND_PRODUCT, static_cast<uint8_t>(position), 1});
    activated_.emplace_back(position, n);
    return true;
}

std::string CProductionWnd::item_name(int16_t kind, int index) const
{
    if (kind == KIND_RAW && index >= 0 && static_cast<size_t>(index) < Raw_Ms.size())
        return Raw_Ms[static_cast<size_t>(index)].code;
    if (kind == KIND_JOB && job(index))
        return job(index)->name;
    if (kind == KIND_PRODUCT && product(index))
        return product(index)->code;
    return {};
}

int CProductionWnd::is_bought_part(int position) const
{
    const RProduct* p = product(position);
    return p && p->stock_policy == 1 && p->buy != 0 ? 1 : 0;
}

int CProductionWnd::is_taken_from_stock(int position) const
{
    const RProduct* p = product(position);
    return p && p->stock_policy == 1 && (p->buy != 0 || p->on_stock != 0 || mrp_option != 0) ? 1 : 0;
}

int CProductionWnd::count_active_units() const
{
    int n = 0;
    for (const auto& m : Machines)
        for (const auto& u : m->Units)
            if (u->state != UNIT_OUT_OF_WORK)
                ++n;
    return n;
}

void CProductionWnd::compute_machine_load(int machine, int64_t& available, int64_t& existing)
{
    available = 0;
    existing = 0;
    if (machine < 0 || static_cast<size_t>(machine) >= Machines.size())
        return;
    RForwardPlanTable forward(*this, machine);
    RAvailableWorkPlanTable avail(*this, machine);
    for (const auto& e : Machines[static_cast<size_t>(machine)]->Waiting_WOs_Data) {
        uint32_t d = 0;
        forward.AddIntoTable(e.get(), d);
        avail.AddIntoTable(e.get(), d);
    }
    for (size_t u = 0; u < forward.units.size(); ++u) {
        existing = std::max(existing, forward.unit_end(static_cast<int>(u)));
        available = std::max(available, avail.unit_end(static_cast<int>(u)));
    }
}

void CProductionWnd::buy_machine_unit(int machine)
{
    plan_changed();
    if (machine < 0 || static_cast<size_t>(machine) >= Machines.size())
        return;
    RMachine& m = *Machines[static_cast<size_t>(machine)];
    // The table of units is fixed: a machine at its maximum takes no more.
    if (m.Units.empty() || m.Units.size() >= std::min<size_t>(m.max_units, MAX_UNITS))
        return;
    // Finance refuses the purchase when its list of pending starts is full; then no unit comes.
    if (!finance->add_machine(-m.unit_price, m.delivery_months))
        return;
    auto u = std::make_unique<RMachineUnit>(&m);
    u->state = UNIT_ON_DELIVERY;
    u->number = static_cast<uint8_t>(m.Units.size());
    u->last_job = m.Units[0]->last_job;
    u->current_job = m.Units[0]->current_job;
    u->minutes_left = m.delivery_months;
    m.Units.push_back(std::move(u));
}

void CProductionWnd::load_rm_data_from_purch()
{
    for (int f = 0; f < purchasing->family_count(); ++f)
        for (int k = 0; k < purchasing->material_count(f); ++k) {
            MaterialCode c;
            c.code[0] = purchasing->family_letter(f);
            c.code[1] = purchasing->material_letter(f, k);
            Raw_Ms.push_back(c);
        }
}

int64_t CProductionWnd::get_standard_material_cost(int16_t family_id, int16_t product_index)
{
    const uint16_t pos = find_product(family_id, product_index);
    if (!product(pos))
        return 0;
    // The whole part: a route of large inputs passes 32 bits. Past 64 (five levels of inputs
    // near 65,535) no whole figure is left to give, and the float of evaluate_item stands alone.
    const double cost = std::trunc(static_cast<double>(evaluate_item({KIND_PRODUCT, static_cast<uint8_t>(pos), 1}, 0, 0)));
    return std::isfinite(cost) && std::fabs(cost) < 9.2e18 ? static_cast<int64_t>(cost) : 0;
}

void CProductionWnd::link_production_data()
{
    plan_changed();
    for (size_t n = 0; n < Jobs.size(); ++n) {
        RJob* j = Jobs[n].get();
        if (!j)
            continue;
        j->product = product(j->product_position);
        j->set_machine(Machines[j->machine_number].get());
        for (const RInp& i : j->inputs)
            if (i.kind == KIND_JOB)
                if (RJob* in = job(i.index)) {
                    in->role = 1;
                    in->parent = static_cast<uint8_t>(n);
                }
    }
    for (size_t p = 0; p < Products.size(); ++p)
        if (RJob* f = job(Products[p]->final_job)) {
            f->role = 2;
            f->parent = static_cast<uint8_t>(p);
        }
    for (auto& j : New_Jobs) {
        j->product = product(j->product_position);
        j->set_machine(Machines[j->machine_number].get());
    }
    for (auto& m : Machines)
        for (auto& u : m->Units)
            u->current_job = job(u->last_job);
}

// The daily step raised one shift to two on the extra shift's first day and
// went back on the day after its last, forgetting the dates; a saved plant
// with the dates still set runs two shifts from the first day on. A session
// saved in the second shift of an extra-shift day needs them to go on.
void CProductionWnd::restore_shift_mode()
{
    plan_changed();
    if (extra_shift_start.year == 0 || host->scenario_shift_mode() != 0)
        return;
    SimDateTime day_start = host->now();
    day_start.hour = 8;
    day_start.minute = 0;
    host->set_shift_mode(compare_dates(day_start, extra_shift_start) == DateOrder::Earlier ? 0 : 2);
}

void CProductionWnd::apply_shift_schedule()
{
    plan_changed();
    if (extra_shift_start.year == 0)
        return;
    // An extra shift raises one shift to two: a plant that already runs more keeps its mode and pays no premium.
    if (host->scenario_shift_mode() != 0)
        return;
    const int mode = host->shift_mode();
    if (mode != 0)
        extra_shift_days = static_cast<int16_t>(extra_shift_days + 1);
    const SimDateTime now = host->now();
    if (compare_dates(now, extra_shift_start) != DateOrder::Earlier && mode != 2) {
        host->set_shift_mode(2);
        return;
    }
    if (compare_dates(extra_shift_end, now) == DateOrder::Earlier && mode == 2) {
        host->set_shift_mode(0);
        extra_shift_start = SimDateTime{};
        extra_shift_end = SimDateTime{};
    }
}
