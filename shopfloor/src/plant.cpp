// The plant's lookups and the single place where work orders leave the shop.
#include "shopfloor/plant.h"
#include <algorithm>
#include <cstring>

Plant::Plant(SimHost& h, ProductionUi& u, MarketingDept& m, PurchasingDept& p, FinanceDept& f)
    : host(&h), ui(&u), marketing(&m), purchasing(&p), finance(&f)
{
}

Plant::~Plant()
{
    // Transport jobs and requests point at work orders: they go first.
    transport.reset();
    Machines.clear();
    Jobs.clear();
    New_Jobs.clear();
    Work_Orders.clear();
}

// With family -1, product_index is taken as a direct index when that product has stock policy 1.
// Otherwise the first product whose marketing family and index match is returned, or NONE16 when
// none does.
uint16_t Plant::find_product(int16_t family_id, int16_t product_index) const
{
    if (family_id == -1) {
        const RProduct* p = product(product_index);
        if (p && p->stock_policy == 1)
            return static_cast<uint16_t>(product_index);
    }
    for (size_t i = 0; i < Products.size(); ++i) {
        uint16_t f = NONE16, q = NONE16;
        marketing->find_product_by_code(Products[i]->code, f, q);
        if (f != NONE16 && static_cast<int16_t>(f) == family_id && static_cast<int16_t>(q) == product_index)
            return static_cast<uint16_t>(i);
    }
    return NONE16;
}

// Only the first two characters of the code are compared, and the first match wins.
int Plant::find_raw_material(const char* code) const
{
    for (size_t i = 0; i < Raw_Ms.size(); ++i)
        if (std::strncmp(Raw_Ms[i].code, code, 2) == 0)
            return static_cast<int>(i);
    return -1;
}

// Matched by pointer identity. Gives -1 when the work order is not in the list.
int Plant::work_order_position(const RWork_Order* wo) const
{
    for (size_t i = 0; i < Work_Orders.size(); ++i)
        if (Work_Orders[i].get() == wo)
            return static_cast<int>(i);
    return -1;
}

int Plant::order_position(const ProductionOrder* o) const
{
    for (size_t i = 0; i < prd_orders.size(); ++i)
        if (prd_orders[i].get() == o)
            return static_cast<int>(i);
    return -1;
}

// Each work order is queued once, and it is destroyed only when reap_doomed runs.
void Plant::doom(RWork_Order* wo)
{
    if (std::find(doomed.begin(), doomed.end(), wo) == doomed.end())
        doomed.push_back(wo);
}

// Each entry leaves the queue before it is destroyed, so the loop ends even for a pointer that is
// no longer a work order. destroy_work_order then returns early.
void Plant::reap_doomed()
{
    while (!doomed.empty()) {
        RWork_Order* wo = doomed.front();
        doomed.erase(doomed.begin());
        destroy_work_order(wo);
    }
}

// An unknown pointer is ignored. The order is: drop every pointer held by jobs and transport,
// record the lead time, remove the production orders, fix the selection, and only then erase the
// work order itself.
void Plant::destroy_work_order(RWork_Order* wo)
{
    const int at = work_order_position(wo);
    if (at < 0)
        return;
    // Removed from the doomed queue so that reap_doomed never reaches it after erasure.
    doomed.erase(std::remove(doomed.begin(), doomed.end(), wo), doomed.end());
    for (auto& j : Jobs)
        if (j)
            j->forget_work_order(wo);
    for (auto& j : New_Jobs)
        if (j)
            j->forget_work_order(wo);
    if (transport)
        transport->remove_jobs_of(wo);

    // Lead time of work that reaches finished goods or the part's own stock.
    if (wo->first_order_type() != ORDER_CONTRACT) {
        if (RProduct* p = product(wo->product_position()))
            if (p->stock_policy == 0 || p->on_stock != 0)
                p->lead_times.add(static_cast<int32_t>((tick() - wo->created_minute + 30u) / 60u));
    }
    for (ProductionOrder* o : wo->Request) {
        const int pos = order_position(o);
        if (pos >= 0)
            prd_orders.erase(prd_orders.begin() + pos);
    }
    wo->Request.clear();
    // The selection is an index into Work_Orders. Selecting 5 while erasing 3 gives 4, and
    // selecting 3 clears it.
    if (selection[1] == static_cast<uint16_t>(at))
        selection[1] = NONE16;
    else if (selection[1] != NONE16 && selection[1] > at)
        --selection[1];
    Work_Orders.erase(Work_Orders.begin() + at);
}

// Takes the work order's remaining effect off its product's counters, then destroys it.
// Non-products go straight to destruction.
void Plant::remove_work_order(RWork_Order* wo)
{
    if (work_order_position(wo) < 0)
        return;
    if (wo->item_kind == KIND_PRODUCT) {
        if (RProduct* p = product(wo->item)) {
            // What was received already left the counters when it arrived.
            const int32_t owed = units_not_received(wo);
            p->on_order -= owed;
            if (wo->materials_started != 0 && !wo->made_for_stock())
                p->in_process -= owed;
            wo->allocate_finished();
            int32_t sum = 0;
            for (size_t i = 0; i < wo->Request.size(); ++i) {
                const ProductionOrder* o = wo->Request[i];
                if (o->order_type == ORDER_CUSTOMER || o->top_up == 2)
                    sum += wo->finished_split[i].first + wo->finished_split[i].second;
            }
            p->on_customer_orders -= sum;
        }
    }
    destroy_work_order(wo);
}

// For made-for-stock orders, this is what the final job's request still has to make, or the full
// quantity without one. Otherwise it is what transport jobs still carry to the order's item, both
// waiting and loaded. For example, 20 waiting plus 5 loaded gives 25. Without any delivery, the
// full quantity is owed.
int32_t Plant::units_not_received(const RWork_Order* wo) const
{
    if (wo->made_for_stock()) {
        if (const RJob* f = job(wo->final_job()))
            for (const auto& r : f->requests)
                if (r->wo == wo)
                    return r->quantity;
        return static_cast<int32_t>(wo->quantity);
    }
    if (!transport)
        return static_cast<int32_t>(wo->quantity);
    bool delivering = false;
    int32_t owed = 0;
    for (const auto& j : transport->Trans_Jobs)
        if (j->source_wo == wo && j->dest_kind == wo->item_kind && j->dest_index == wo->item) {
            delivering = true;
            owed += j->quantity;
            for (const auto& u : transport->Trans_Units)
                if (u->job == j.get())
                    owed += u->loaded;
        }
    return delivering ? owed : static_cast<int32_t>(wo->quantity);
}

// A result of 2 from the schedule-end prompt stops the run.
void Plant::on_schedule_end(int machine)
{
    if (ui->schedule_end(machine) == 2)
        host->set_run_state(0);
}

namespace {

// Joins the names with ", ", without a leading separator.
void note(std::string& out, const char* what)
{
    if (!out.empty())
        out += ", ";
    out += what;
}

} // namespace

// Lists every structure still pointing at wo, one name per hit, so a structure with several hits
// is named several times. An empty string means none were found.
std::string Plant::references_to(const RWork_Order* wo) const
{
    std::string out;
    auto scan_job = [&](const RJob& j) {
        for (const auto& r : j.requests)
            if (r->wo == wo)
                note(out, "request");
        for (const auto& s : j.input_stock)
            if (s.wo == wo)
                note(out, "input stock");
        for (const auto& o : j.outputs)
            if (o.wo == wo)
                note(out, "output");
        for (const Waiting_WO* r : j.unit_request)
            if (r && r->wo == wo)
                note(out, "unit slot");
    };
    for (const auto& j : Jobs)
        if (j)
            scan_job(*j);
    for (const auto& j : New_Jobs)
        if (j)
            scan_job(*j);
    for (const auto& m : Machines) {
        for (const auto& e : m->Waiting_WOs_Data)
            if (e->request->wo == wo)
                note(out, "queue");
        for (const auto* e : m->Schedules)
            if (e->request->wo == wo)
                note(out, "schedule");
    }
    if (transport) {
        for (const auto& t : transport->Trans_Jobs)
            if (t->source_wo == wo || t->requesting_wo == wo)
                note(out, "transport job");
        for (const auto& u : transport->Trans_Units)
            if (u->job && (u->job->source_wo == wo || u->job->requesting_wo == wo))
                note(out, "transport unit");
    }
    for (const auto& o : prd_orders)
        if (o->work_order == wo)
            note(out, "order");
    for (const auto& w : Work_Orders)
        if (w.get() == wo)
            note(out, "work order list");
    if (std::find(doomed.begin(), doomed.end(), wo) != doomed.end())
        note(out, "pending destruction");
    return out;
}

void Plant::output_moved(int job_number, const RWork_Order* wo, int16_t x, int16_t y, int64_t q)
{
    // The generation counts every move, takes included. Transport is told only when output grows.
    ++transport_generation;
    if (transport && q > 0)
        transport->output_grew(job_number, wo, x, y);
}
