// The Production department's hooks, orders, lookups and drawing primitives.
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

void CProductionWnd::add_orders_of(int16_t family_id, int16_t product_index, int64_t units, int16_t order_type,
                                  int16_t item_kind, int32_t lead_days)
{
    split_into_orders(units, [this] { return production_orders_full(); },
                      [&](int16_t part) { add_order(family_id, product_index, part, order_type, item_kind, lead_days); });
}

void CProductionWnd::add_order(int16_t family_id, int16_t product_index, int16_t quantity, int16_t order_type,
                               int16_t item_kind, int32_t lead_days, int32_t, int32_t)
{
    plan_changed();
    if (quantity <= 0)
        return;
    // A full list takes no further order: what it would have put on order stays short, so the
    // next day's ordering asks for it again; the day says so once.
    if (production_orders_full()) {
        const SimDateTime today = host->now();
        if (!(today.year == production_orders_full_day.year && today.month == production_orders_full_day.month &&
              today.day == production_orders_full_day.day)) {
            production_orders_full_day = today;
            ui->message("Index Overflow MAX_PRODUCTION_ORDERS", "Error", 0);
        }
        return;
    }
    const uint16_t pos = family_id >= 0 ? find_product(family_id, product_index) : static_cast<uint16_t>(product_index);
    RProduct* p = product(pos);
    if (item_kind == KIND_PRODUCT && p && p->lead_days != 0 && order_type != ORDER_CONTRACT && marketing->link_mode() != LINK_MAKE_TO_ORDER)
        lead_days = p->lead_days;
    auto o = std::make_unique<ProductionOrder>();
    o->order_date = host->now();
    o->family_id = family_id;
    o->product_index = product_index;
    o->quantity = quantity;
    o->order_type = order_type;
    o->item_kind = item_kind;
    o->lead_days = lead_days;
    static constexpr int hours[3] = {8, 24, 16};
    const int mode = host->shift_mode();
    // Up to 196,605 days of 24 hours (283,111,200 minutes): worked in 64 bits, the due minute
    // stays within 32 (the calendar's last minute is far below 2^32 less that).
    o->due_minute = static_cast<uint32_t>(static_cast<int64_t>(host->tick()) +
                                          int64_t{lead_days} * hours[(mode >= 0 && mode <= 2) ? mode : 0] * 60);
    if (item_kind == KIND_PRODUCT && p) {
        p->on_order += quantity;
        if (order_type == ORDER_CUSTOMER)
            p->on_customer_orders += quantity;
        if (order_type != ORDER_CONTRACT && p->stock_policy == 0) {
            uint16_t f = NONE16, q = NONE16;
            marketing->find_product_by_code(p->code, f, q);
            if (f != NONE16)
                marketing->draw_on_order_units(f, q);
        }
    }
    prd_orders.push_back(std::move(o));
}

int16_t CProductionWnd::take_from_open_orders(uint16_t position, int16_t quantity)
{
    int remaining = quantity;
    int taken = 0;
    RProduct* p = product(position);
    for (size_t i = 0; i < prd_orders.size();) {
        ProductionOrder& o = *prd_orders[i];
        const uint16_t at = o.family_id >= 0 ? find_product(o.family_id, o.product_index) : static_cast<uint16_t>(o.product_index);
        if (at != position || o.in_work_order) {
            ++i;
            continue;
        }
        const bool customer = o.order_type == ORDER_CUSTOMER || o.top_up == 2;
        if (remaining < o.quantity) {
            o.quantity = static_cast<int16_t>(o.quantity - remaining);
            if (customer && p)
                p->on_customer_orders -= remaining;
            return static_cast<int16_t>(taken + remaining);
        }
        taken += o.quantity;
        remaining -= o.quantity;
        if (customer && p)
            p->on_customer_orders -= o.quantity;
        remove_order(static_cast<int>(i));
    }
    return static_cast<int16_t>(taken);
}

void CProductionWnd::reduce_production_orders(int16_t family_id, int16_t product_index, int16_t quantity)
{
    plan_changed();
    const uint16_t pos = find_product(family_id, product_index);
    const int16_t taken = take_from_open_orders(pos, quantity);
    RProduct* p = product(pos);
    if (taken > 0 && p)
        p->on_order -= taken;
    marketing->draw_on_order_units(family_id, product_index);
}

void CProductionWnd::remove_order(int index)
{
    plan_changed();
    if (index < 0 || static_cast<size_t>(index) >= prd_orders.size())
        return;
    prd_orders.erase(prd_orders.begin() + index);
}

int32_t CProductionWnd::get_on_order_units(int16_t family_id, int16_t product_index) const
{
    const RProduct* p = product(find_product(family_id, product_index));
    return p ? p->on_order : 0;
}

bool CProductionWnd::work_orders_full()
{
    // The work orders' numbers run 1 to MAX_WO_NUMBER and the plant file keeps no more: with
    // the table full a further work order is not made, its orders stay free for a later
    // planning, and the day says so once.
    if (Work_Orders.size() < static_cast<size_t>(MAX_WO_NUMBER))
        return false;
    const SimDateTime today = host->now();
    if (!(today.year == work_orders_full_day.year && today.month == work_orders_full_day.month &&
          today.day == work_orders_full_day.day)) {
        work_orders_full_day = today;
        ui->message("Index Overflow MAX_WO_NUMBER", "Error", 0);
    }
    return true;
}

RWork_Order* CProductionWnd::release_orders(const std::vector<ProductionOrder*>& orders)
{
    plan_changed();
    if (orders.empty())
        return nullptr;
    if (work_orders_full())
        return nullptr;
    auto owned = std::make_unique<RWork_Order>(*this);
    RWork_Order* wo = owned.get();
    for (ProductionOrder* o : orders) {
        wo->add_request(*o);
        o->in_work_order = 1;
        o->work_order = wo;
    }
    Work_Orders.push_back(std::move(owned));
    const uint16_t rest = wo->Add_Into_System(wo->item_kind, wo->item, static_cast<uint16_t>(wo->quantity), 0, 0);
    if (rest == 0 && orders.front()->order_type == ORDER_MANUAL) {
        // Wholly from stock: the units go back to free stock and the work order ends here.
        if (RJob* f = job(wo->final_job())) {
            for (size_t i = f->outputs.size(); i-- > 0;) {
                Finished_Output o = f->outputs[i];
                if (o.wo != wo)
                    continue;
                f->add_material_to_output(wo, o.x, o.y, -o.quantity);
                f->add_material_to_output(nullptr, 0, 0, o.quantity);
            }
        }
        remove_work_order(wo);
        return nullptr;
    }
    return wo;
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

void CProductionWnd::route_text(const RouteItem& item, std::vector<std::string>& out) const
{
    route_lines(item.kind, item.index, item.quantity, out);
}

// Quantities multiply down the route (an input up to 65,535 a part): carried as a double, exact
// for three levels at the largest inputs, and the line shows what it holds.
void CProductionWnd::route_lines(int16_t kind, uint8_t index, double quantity, std::vector<std::string>& out) const
{
    const RouteItem item{kind, index, 0};
    if (item.kind == KIND_PRODUCT) {
        if (const RProduct* p = product(item.index))
            route_lines(KIND_JOB, static_cast<uint8_t>(p->final_job), quantity, out);
        return;
    }
    if (item.kind != KIND_JOB)
        return;
    const RJob* j = job(item.index);
    if (!j)
        return;
    // Rounded half up, as the whole minutes and their fraction. Worked in a double: exact for any
    // quantity below 2^29 (times a float's 24 bits), to a part in 2^53 beyond; in a float the
    // minutes of a quantity past 2^24 lost whole units.
    const double minutes = quantity * static_cast<double>(j->minutes_per_part);
    const double whole = std::trunc(minutes);
    const double total = whole + (minutes - whole >= 0.5 ? 1.0 : 0.0);
    char line[120];
    std::snprintf(line, sizeof line, "Job %3s : %3.0f x %2d Min = %5.0f", j->name, quantity,
                  static_cast<int>(j->minutes_per_part), total);
    out.emplace_back(line);
    for (const RInp& i : j->inputs) {
        if (i.kind == KIND_PRODUCT && is_bought_part(i.index))
            continue;
        route_lines(i.kind, i.index, quantity * i.quantity, out);
    }
}

namespace {

// Past this a content no longer fits the job's 32-bit field; the walk stops growing there so
// that the products of quantities down the route stay within 64 bits.
constexpr int64_t CONTENT_CAP = int64_t{INT32_MAX} + 1;

int64_t content_of(CProductionWnd& p, int16_t kind, int index, int64_t quantity)
{
    if (kind == KIND_PRODUCT) {
        const RProduct* prod = p.product(index);
        return prod ? content_of(p, KIND_JOB, prod->final_job, quantity) : 0;
    }
    if (kind != KIND_JOB)
        return 0;
    RJob* j = p.job(index);
    if (!j)
        return 0;
    const float own = static_cast<float>(quantity) * j->minutes_per_part;
    int64_t content = own < 2.2e9f ? std::min<int64_t>(static_cast<int64_t>(own), CONTENT_CAP) : CONTENT_CAP;
    for (const RInp& i : j->inputs)
        content = std::min(CONTENT_CAP, content + content_of(p, i.kind, i.index, std::min(CONTENT_CAP, quantity * i.quantity)));
    j->work_content = static_cast<int32_t>(std::min<int64_t>(content, INT32_MAX));
    return content;
}

} // namespace

int32_t CProductionWnd::work_content(const RouteItem& item)
{
    return static_cast<int32_t>(std::min<int64_t>(content_of(*this, item.kind, item.index, item.quantity), INT32_MAX));
}

bool CProductionWnd::work_content_fits()
{
    for (size_t p = 0; p < Products.size(); ++p)
        if (content_of(*this, KIND_PRODUCT, static_cast<int>(p), 1) >= CONTENT_CAP)
            return false;
    return true;
}

bool CProductionWnd::find_route_loop(int& bad_job, size_t& bad_input, std::vector<int>* cycle) const
{
    const int J = static_cast<int>(Jobs.size());
    std::vector<int> state(static_cast<size_t>(J), 0);
    std::vector<int> path;   // the jobs being walked, each taking an input from the next
    bad_job = -1;
    bad_input = 0;
    std::function<bool(int)> visit = [&](int n) -> bool {
        if (n < 0 || n >= J || state[static_cast<size_t>(n)] == 2)
            return true;
        state[static_cast<size_t>(n)] = 1;
        path.push_back(n);
        const RJob* j = job(n);
        if (j)
            for (size_t k = 0; k < j->inputs.size(); ++k) {
                int next = -1;
                if (j->inputs[k].kind == KIND_JOB)
                    next = j->inputs[k].index;
                else if (j->inputs[k].kind == KIND_PRODUCT && product(j->inputs[k].index))
                    next = product(j->inputs[k].index)->final_job;
                if (next < 0 || next >= J)
                    continue;
                // Back to a job still being walked: the input closes a cycle.
                if (state[static_cast<size_t>(next)] == 1) {
                    bad_job = n;
                    bad_input = k;
                    if (cycle != nullptr)
                        cycle->assign(std::find(path.begin(), path.end(), next), path.end());
                    return false;
                }
                if (!visit(next))
                    return false;
            }
        state[static_cast<size_t>(n)] = 2;
        path.pop_back();
        return true;
    };
    for (int n = 0; n < J; ++n)
        if (!visit(n))
            return true;
    return false;
}

std::vector<std::string> CProductionWnd::scenario_warnings() const
{
    static const char* const releases[] = {"Immediate release", "MRP", "MRP Schedule", "DBR No Contrain",
                                           "DBR Contrain", "Manual release"};
    const char* release = release_policy >= 0 && release_policy < 6 ? releases[release_policy] : "?";
    std::vector<std::string> out;
    for (size_t m = 0; m < Machines.size(); ++m) {
        const RMachine& mc = *Machines[m];
        // Only "MRP Schedule" plans every machine's schedule; under "DBR Contrain" the drum's.
        if (mc.rule != RULE_SCHEDULE || release_policy == 2 ||
            (release_policy == 4 && static_cast<size_t>(constraint_machine) == m))
            continue;
        out.push_back("Machine " + std::string(mc.name, strnlen(mc.name, sizeof mc.name)) +
                      " uses the \"Schedule\" dispatch rule, but the raw material release is \"" + release +
                      "\", not \"MRP Schedule\": no plan fills its schedule, so it starts no work and the "
                      "products that need it are not made. Give it another rule (Machine policy) or choose "
                      "\"MRP Schedule\" (Raw material release).");
    }
    for (const auto& p : Products) {
        if (!p || p->stock_policy != 1 || p->code[0] == 'U' || p->code[0] == 'V')
            continue;
        const std::string code(p->code, strnlen(p->code, sizeof p->code));
        out.push_back("Product " + code +
                      " is kept in stock as a common part, but its code does not begin with U or V: route "
                      "drawing, the DBR release and the MRP option treat it as a finished product. Name a "
                      "common part with U or V (U1, V2).");
    }
    return out;
}

std::string CProductionWnd::route_cycle_words(const std::vector<int>& cycle) const
{
    const auto name = [&](int n) {
        const RJob* j = job(n);
        return j != nullptr && j->name[0] != 0 ? std::string(j->name, strnlen(j->name, sizeof j->name))
                                               : "job " + std::to_string(n + 1);
    };
    if (cycle.empty())
        return {};
    std::string text = "The route goes round in a cycle: ";
    if (cycle.size() == 1)
        return text + name(cycle[0]) + " takes an input from itself, so it could never start.";
    for (size_t i = 0; i < cycle.size(); ++i) {
        const size_t next = (i + 1) % cycle.size();
        if (i > 0)
            text += i + 1 == cycle.size() ? " and " : ", ";
        text += name(cycle[i]) + (i == 0 ? " takes an input from " : " from ") + name(cycle[next]);
    }
    return text + ", so none of them could ever start.";
}

namespace {
// The job of that number, in Jobs or waiting with a product not yet introduced.
const RJob* any_job(const CProductionWnd& p, int n)
{
    if (const RJob* j = p.job(n))
        return j;
    for (const auto& j : p.New_Jobs)
        if (j && j->job_number == n)
            return j.get();
    return nullptr;
}

// Multiplies without passing the bound: anything past it is one more than it.
int32_t times_bounded(int32_t a, int32_t b)
{
    return static_cast<int32_t>(std::min<int64_t>(int64_t{a} * b, PLANT_QUANTITY_MAX + 1));
}

int32_t job_need(const CProductionWnd& p, int n, std::vector<int32_t>& known)
{
    if (n < 0 || static_cast<size_t>(n) >= known.size())
        return 1;
    int32_t& need = known[static_cast<size_t>(n)];
    if (need != 0)
        return need;
    need = 1;
    if (const RJob* j = any_job(p, n))
        for (const RInp& i : j->inputs) {
            int32_t below = 1;
            if (i.kind == KIND_JOB)
                below = job_need(p, i.index, known);
            else if (i.kind == KIND_PRODUCT && p.product(i.index))
                below = job_need(p, p.product(i.index)->final_job, known);
            need = std::max(need, times_bounded(i.quantity, below));
        }
    return need;
}
} // namespace

int32_t CProductionWnd::route_need_per_unit(int16_t kind, int index) const
{
    std::vector<int32_t> known(MAX_JOBS, 0);
    if (kind == KIND_PRODUCT) {
        const RProduct* p = product(index);
        return p ? job_need(*this, p->final_job, known) : 1;
    }
    return kind == KIND_JOB ? job_need(*this, index, known) : 1;
}

bool CProductionWnd::find_route_past_bound(int& bad_job, size_t& bad_input) const
{
    std::vector<int32_t> known(MAX_JOBS, 0);
    for (int n = 0; n < MAX_JOBS; ++n) {
        const RJob* j = any_job(*this, n);
        if (!j)
            continue;
        for (size_t k = 0; k < j->inputs.size(); ++k) {
            const RInp& i = j->inputs[k];
            int32_t below = 1;
            if (i.kind == KIND_JOB)
                below = job_need(*this, i.index, known);
            else if (i.kind == KIND_PRODUCT && product(i.index))
                below = job_need(*this, product(i.index)->final_job, known);
            if (times_bounded(i.quantity, below) > PLANT_QUANTITY_MAX) {
                bad_job = n;
                bad_input = k;
                return true;
            }
        }
    }
    return false;
}

namespace {
// The units of one item (kind, index) that one part of job n takes down its whole route: each
// path's quantities multiplied, the paths added, every product input expanded whether it is bought
// or taken from stock (the most the route walk can count). Past MATERIAL_PER_UNIT_MAX, one more
// than it; known holds -1 for a job not yet counted.
int64_t job_takes(const CProductionWnd& p, int n, int16_t kind, int index, std::vector<int64_t>& known)
{
    if (n < 0 || static_cast<size_t>(n) >= known.size())
        return 0;
    if (known[static_cast<size_t>(n)] >= 0)
        return known[static_cast<size_t>(n)];
    constexpr int64_t past = int64_t{MATERIAL_PER_UNIT_MAX} + 1;
    int64_t total = 0;
    if (const RJob* j = any_job(p, n))
        for (const RInp& i : j->inputs) {
            int64_t per_part = i.kind == kind && i.index == index ? 1 : 0;
            if (i.kind == KIND_JOB)
                per_part += job_takes(p, i.index, kind, index, known);
            else if (i.kind == KIND_PRODUCT && p.product(i.index))
                per_part += job_takes(p, p.product(i.index)->final_job, kind, index, known);
            // Each term at most 65,535 x (past + 1): no overflow before the bound is applied.
            total = std::min(total + int64_t{i.quantity} * std::min(per_part, past), past);
        }
    known[static_cast<size_t>(n)] = total;
    return total;
}
} // namespace

std::string CProductionWnd::find_material_past_bound(int& product_record) const
{
    std::vector<const RProduct*> all;
    for (const auto& p : Products)
        all.push_back(p.get());
    for (const auto& p : New_Products)
        all.push_back(p.get());
    const auto code_text = [](const char* code) { return std::string(code, strnlen(code, 2)); };
    std::vector<std::pair<int16_t, int>> items;
    for (size_t i = 0; i < Raw_Ms.size(); ++i)
        items.emplace_back(KIND_RAW, static_cast<int>(i));
    for (size_t i = 0; i < Products.size(); ++i)
        items.emplace_back(KIND_PRODUCT, static_cast<int>(i));
    for (const auto& [kind, index] : items) {
        std::vector<int64_t> known(MAX_JOBS, -1);
        for (size_t r = 0; r < all.size(); ++r) {
            if (!all[r])
                continue;
            const int64_t units = job_takes(*this, all[r]->final_job, kind, index, known);
            if (units <= MATERIAL_PER_UNIT_MAX)
                continue;
            product_record = static_cast<int>(r) + 2;
            const std::string item = kind == KIND_RAW ? code_text(Raw_Ms[static_cast<size_t>(index)].code)
                                                      : code_text(Products[static_cast<size_t>(index)]->code);
            return "Too much of one material in a product: one " + code_text(all[r]->code) + " takes more than " +
                   std::to_string(MATERIAL_PER_UNIT_MAX) + " of " + item +
                   ", its route's levels added. Lower the quantities of the inputs that take " + item + ".";
        }
    }
    return {};
}

int32_t CProductionWnd::largest_work_order(int16_t kind, int index) const
{
    return PLANT_QUANTITY_MAX / route_need_per_unit(kind, index);
}

float CProductionWnd::evaluate_item(const RouteItem& item, int mode, int target)
{
    return evaluate_route(item.kind, item.index, item.quantity, mode, target);
}

// The quantity down the route is the product of the inputs' quantities, each up to 65,535: a
// double holds three levels of them exactly and any deeper route as closely as the float result
// can show it.
float CProductionWnd::evaluate_route(int16_t kind, uint8_t index, double quantity, int mode, int target)
{
    const RouteItem item{kind, index, 0};
    if (item.kind == KIND_RAW) {
        float value = 0.0f;
        if (mode == 0 || mode == 1) {
            if (item.index >= Raw_Ms.size())
                return 0.0f;
            uint16_t f = NONE16, m = NONE16;
            purchasing->find_material_by_code(Raw_Ms[item.index].code, f, m);
            if (f == NONE16)
                return 0.0f;
            value = mode == 0 ? static_cast<float>(purchasing->material_price(f, m)) : purchasing->average_cost(f, m);
        } else if (mode == 2) {
            value = item.index == target ? 1.0f : 0.0f;
        }
        return static_cast<float>(quantity) * value;
    }
    if (item.kind == KIND_PRODUCT) {
        const RProduct* p = product(item.index);
        if (!p)
            return 0.0f;
        float sum = (mode == 5 && item.index == target) ? static_cast<float>(quantity) : 0.0f;
        return sum + evaluate_route(KIND_JOB, static_cast<uint8_t>(p->final_job), quantity, mode, target);
    }
    const RJob* j = job(item.index);
    if (!j)
        return 0.0f;
    float sum = 0.0f;
    if (mode == 3)
        sum += j->minutes_per_part;
    if (mode == 4 && item.index == target)
        sum += static_cast<float>(quantity);
    if (mode == 6 && j->machine_number == target)
        return static_cast<float>(item.index + 1);
    for (const RInp& i : j->inputs) {
        if (i.kind == KIND_PRODUCT && is_bought_part(i.index))
            continue;
        sum += evaluate_route(i.kind, i.index, quantity * i.quantity, mode, target);
        if (mode == 6 && sum > 0.0f)
            break;
    }
    return sum;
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

void CProductionWnd::draw_job_box(int x, int y, int j, int colour)
{
    Painter* p = ui->painter();
    const RJob* jb = job(j);
    if (!p || !jb)
        return;
    const int32_t fill = (colour >= 12 && colour <= 14) ? colour : -1;
    const bool compact = selection[2] == 1;
    p->rect(x, y, 30, compact ? 25 : 35, fill, true);
    p->text(std::strlen(jb->name) == 3 ? x + 4 : x + 7, y + 1, jb->name, 0);
    p->text(x + 7, y + 11, jb->machine ? jb->machine->name : "", 0);
    if (!compact) {
        char t[16];
        const int len = std::snprintf(t, sizeof t, "%d", jb->time);
        p->text(x + 15 - 4 * len, y + 21, t, 0);
    }
}

void CProductionWnd::draw_material_box(int x, int y, int material, int colour)
{
    Painter* p = ui->painter();
    if (!p || material < 0 || static_cast<size_t>(material) >= Raw_Ms.size())
        return;
    p->rect(x, y, 30, 25, colour, true);
    p->text(x + 7, y + 7, Raw_Ms[static_cast<size_t>(material)].code, 0);
}

void CProductionWnd::draw_product_box(int x, int y, int prod, int colour)
{
    Painter* p = ui->painter();
    const RProduct* pr = product(prod);
    if (!p || !pr)
        return;
    p->rect(x, y, 30, 25, colour, true);
    p->text(x + 7, y + 7, pr->code, 0);
}

void CProductionWnd::draw_number_label(int x, int y, int64_t value, bool right_aligned, int colour)
{
    Painter* p = ui->painter();
    if (!p)
        return;
    char t[24];
    std::snprintf(t, sizeof t, "%lld", static_cast<long long>(value));
    const int w = p->text_width(t) + 6;
    const int left = right_aligned ? x - w : x - w / 2;
    p->rect(left, y - 5, w, 13, colour, false);
    p->text(left + 2, y - 5, t, 0);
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
