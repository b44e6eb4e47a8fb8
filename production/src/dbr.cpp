// Drum-buffer-rope release: the constraint's schedule and the release of material ahead of it.
#include "production/production_wnd.h"
#include <algorithm>
#include <cmath>

namespace {

// Transport jobs held at -2 become -1, released now. The plant is told first that transport
// changes.
void release_held(RTransport_Manager* transport)
{
    if (!transport)
        return;
    transport->plant->transport_changed();
    for (auto& tj : transport->Trans_Jobs)
        if (tj->release == -2)
            tj->release = -1;
}

// Hours are scaled by the factor and truncated toward zero. For example, 8 h at factor 1.5 gives
// 720, and 3 h at 0.9 gives 162.
int32_t buffer_minutes(int hours, float factor)
{
    return static_cast<int32_t>(std::trunc(static_cast<double>(hours) * 60.0 * static_cast<double>(factor)));
}

// A plan's minute (64 bits: a queue's planned durations summed) as a release:
// one already past is now (-1). The calendar's years end before minute 2^27,
// so a plan's minute past 2^31 - 1 is one no session reaches: released at
// INT32_MAX it is as never released, which is what that plan says.
int32_t release_minute(int64_t minute)
{
    if (minute < 0)
        return -1;
    return static_cast<int32_t>(std::min<int64_t>(minute, INT32_MAX));
}

} // namespace

// has_customer_order is recomputed by do_DBR_constrain. Until then a stale flag picks the factor.
float CProductionWnd::buffer_factor(const RWork_Order& wo) const
{
    return wo.has_customer_order == 1 ? contract_factor : 1.0f;
}

// Flags are rebuilt from scratch. Jobs on the constraint machine are marked, then any product with
// such a job, and then each product's route is walked to record per-input constraint paths and
// assembly markers.
void CProductionWnd::mark_constraint_routes()
{
    plan_changed();
    for (auto& p : Products)
        p->passes_constraint = 0;
    for (auto& j : Jobs)
        if (j)
            j->on_constraint = j->machine_number == static_cast<uint16_t>(constraint_machine) ? 1 : 0;
    for (auto& j : Jobs)
        if (j && j->on_constraint)
            if (RProduct* p = product(j->product_position))
                p->passes_constraint = 1;
    for (size_t p = 0; p < Products.size(); ++p)
        find_constraint_path({KIND_PRODUCT, static_cast<uint8_t>(p), 1});
}

// A product defers to its final job, and raw materials give NONE16. For a job, each input's result
// is stored in its constraint_path before the job's own case is chosen.
uint16_t CProductionWnd::find_constraint_path(const RouteItem& item)
{
    if (item.kind == KIND_PRODUCT) {
        const RProduct* p = product(item.index);
        return p ? find_constraint_path({KIND_JOB, static_cast<uint8_t>(p->final_job), 1}) : NONE16;
    }
    if (item.kind != KIND_JOB)
        return NONE16;
    RJob* j = job(item.index);
    if (!j)
        return NONE16;
    int count = 0;
    uint16_t last = NONE16;
    for (size_t n = 0; n < j->inputs.size(); ++n) {
        const RInp in = j->inputs[n];
        const uint16_t r = find_constraint_path({in.kind, in.index, in.quantity});
        j->inputs[n].constraint_path = r;
        if (r != NONE16) {
            ++count;
            last = r;
        }
    }
    const int inputs = static_cast<int>(j->inputs.size());
    // Some but not all inputs reach the constraint: an assembly point (marker 1). Because this
    // test also catches one of several inputs, the count == 1 case below is reached only for a
    // single-input job.
    if (count > 0 && count != inputs && inputs > 1) {
        j->dbr_marker = 1;
        return item.index;
    }
    // Every one of two or more inputs reaches the constraint (marker 2), so this job is reported.
    if (count > 1 && count == inputs) {
        j->dbr_marker = 2;
        return item.index;
    }
    if (count == 1)
        return last;
    // A constraint job with no constrained inputs below it starts the path itself.
    if (j->on_constraint && count == 0)
        return item.index;
    return NONE16;
}

// The route is walked down from the item, setting the release minute on this work order's
// transport jobs that carry material into the parent job.
void CProductionWnd::set_release_below(const RouteItem& item, RWork_Order* wo, int parent, int32_t minute)
{
    if (!transport)
        return;
    transport_changed();
    // Only the first matching raw transport job is set.
    if (item.kind == KIND_RAW) {
        for (auto& tj : transport->Trans_Jobs)
            if (tj->requesting_wo == wo && tj->material_kind == KIND_RAW && tj->material_index == item.index &&
                tj->dest_kind == KIND_JOB && tj->dest_index == parent) {
                tj->release = minute;
                return;
            }
        return;
    }
    // A job's inputs are visited with the job itself as their parent.
    if (item.kind == KIND_JOB) {
        const RJob* j = job(item.index);
        if (!j)
            return;
        for (const RInp& in : j->inputs)
            set_release_below({in.kind, in.index, in.quantity}, wo, item.index, minute);
        return;
    }
    const RProduct* p = product(item.index);
    if (!p)
        return;
    // Products whose code starts with 'U' or 'V' have their own transport jobs set (every match).
    // The walk then goes on into the product's final job under the same parent.
    if (p->code[0] == 'U' || p->code[0] == 'V')
        for (auto& tj : transport->Trans_Jobs)
            if (tj->requesting_wo == wo && tj->material_kind == KIND_PRODUCT && tj->material_index == item.index &&
                tj->dest_kind == KIND_JOB && tj->dest_index == parent)
                tj->release = minute;
    set_release_below({KIND_JOB, static_cast<uint8_t>(p->final_job), 1}, wo, parent, minute);
}

void CProductionWnd::dbr_no_constrain()
{
    transport_changed();
    for (auto& wo : Work_Orders) {
        const RProduct* p = product(wo->product_position());
        // The release is the due minute less the product's release hours. For example, due 10000
        // with 8 h gives 9520; an unknown product releases at the due minute.
        const int32_t release = wo->due_minute - (p ? static_cast<int32_t>(p->release_hours) * 60 : 0);
        if (transport)
            for (auto& tj : transport->Trans_Jobs)
                if (tj->requesting_wo == wo.get() && tj->material_kind == KIND_RAW)
                    tj->release = release;
    }
    release_held(transport.get());
}

namespace {

// Assembly points where only some inputs pass the constraint: the others come a buffer before due.
void release_assembly_branches(CProductionWnd& p)
{
    // Only marker-1 jobs are handled, for entries waiting for that very job on its machine.
    for (auto& j : p.Jobs) {
        if (!j || j->dbr_marker != 1 || !j->machine)
            continue;
        for (auto& e : j->machine->Waiting_WOs_Data) {
            if (e->job != j.get() || !e->request || !e->request->wo)
                continue;
            RWork_Order* wo = e->request->wo;
            // Inputs off the constraint path come shipping plus assembly buffer before due. A
            // result below zero means release now (-1).
            int32_t release = wo->due_minute - buffer_minutes(p.shipping_buffer_hours + p.assembly_buffer_hours,
                                                              p.buffer_factor(*wo));
            if (release < 0)
                release = -1;
            for (const RInp& in : j->inputs)
                if (in.constraint_path == NONE16)
                    p.set_release_below({in.kind, in.index, in.quantity}, wo, j->job_number, release);
        }
    }
}

} // namespace

void CProductionWnd::do_DBR_constrain()
{
    plan_changed();
    // Without a valid constraint machine, only the held transport is released.
    if (constraint_machine < 0 || static_cast<size_t>(constraint_machine) >= Machines.size()) {
        release_held(transport.get());
        return;
    }
    RMachine& drum = *Machines[static_cast<size_t>(constraint_machine)];
    RDBRPlanTable table(*this, constraint_machine, static_cast<uint32_t>(30 * shipping_buffer_hours));
    std::vector<Waiting_WO_Data*> entries;
    for (auto& e : drum.Waiting_WOs_Data)
        if (e->job && e->job->on_constraint && e->request && e->request->wo)
            entries.push_back(e.get());

    // Each order's customer flag is set before buffer_factor reads it.
    for (auto& wo : Work_Orders) {
        wo->has_customer_order = 0;
        for (const ProductionOrder* o : wo->Request)
            if (o->order_type == ORDER_CUSTOMER)
                wo->has_customer_order = 1;
        const RProduct* p = product(wo->product_position());
        // Products that pass the constraint are released from the drum schedule below. The rest
        // release buffers before due, for example due 20000, 16 h + 8 h at factor 1 gives 18560.
        if (p && p->passes_constraint)
            continue;
        const int32_t release =
            wo->due_minute - buffer_minutes(shipping_buffer_hours + assembly_buffer_hours, buffer_factor(*wo));
        transport_changed();
        if (transport)
            for (auto& tj : transport->Trans_Jobs)
                if (tj->requesting_wo == wo.get() && tj->material_kind == KIND_RAW)
                    tj->release = release;
    }
    // No drum work leaves drum.Schedules as it was.
    if (entries.empty()) {
        release_held(transport.get());
        return;
    }
    // Equal keys go by work-order number and then by queue order, whatever the number wrapped to.
    const auto key = [this](const Waiting_WO_Data* e) {
        const RWork_Order& wo = *e->request->wo;
        // Contract work sorts by its scaled shipping buffer, other work by the plain one.
        return wo.has_customer_order == 1 ? buffer_minutes(shipping_buffer_hours, contract_factor)
                                          : static_cast<int32_t>(shipping_buffer_hours) * 60;
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const Waiting_WO_Data* a, const Waiting_WO_Data* b) {
        const int32_t ka = key(a), kb = key(b);
        if (ka != kb)
            return ka < kb;
        return a->request->wo->number < b->request->wo->number;
    });
    // Entries go into the table from the last sorted to the first, each aimed at its due minute
    // less its shipping buffer. They are then pushed forward from now.
    for (size_t i = entries.size(); i-- > 0;) {
        const RWork_Order& wo = *entries[i]->request->wo;
        table.AddIntoTable(entries[i], wo.due_minute - buffer_minutes(shipping_buffer_hours, buffer_factor(wo)));
    }
    table.push_forward(static_cast<int32_t>(host->tick()));
    for (Waiting_WO_Data* e : entries) {
        int64_t start = 0;
        // An entry the table did not place gets drum_start -1, which dbr_hourly_release skips.
        if (table.find_entry(e, start) < 0) {
            e->drum_start = -1;
            continue;
        }
        e->drum_start = start;
        RWork_Order* wo = e->request->wo;
        // Material under the constraint job is released one constraint buffer before its planned
        // start. Past minutes become -1.
        set_release_below({KIND_JOB, e->job->job_number, 1}, wo, -1,
                          release_minute(start - buffer_minutes(constraint_buffer_hours, buffer_factor(*wo))));
    }
    release_assembly_branches(*this);
    // The schedule keeps the sorted order, including entries the table did not place.
    drum.Schedules = entries;
    release_held(transport.get());
}

int CProductionWnd::dbr_hourly_release()
{
    plan_changed();
    if (constraint_machine < 0 || static_cast<size_t>(constraint_machine) >= Machines.size())
        return 0;
    const auto now = static_cast<int32_t>(host->tick());
    int raised = 0;
    for (auto& e : Machines[static_cast<size_t>(constraint_machine)]->Waiting_WOs_Data) {
        if (!e->job || !e->job->on_constraint || e->drum_start == -1 || !e->request || !e->request->wo)
            continue;
        // The red line is red_line_hours before the drum start.
        const int64_t red = e->drum_start - static_cast<int64_t>(red_line_hours) * 60;
        // Only work past the red line whose job has no parts from its inputs is raised. For
        // example, start 10000 with 4 h gives 9760, and at now 10800 the priority is 1040 / 480 =
        // 2.
        if (red < now && e->job->parts_from_inputs(e->request->wo, e->request->x, e->request->y) == 0) {
            // Whole working days past the red line, kept whole in the 64-bit priority.
            e->request->wo->priority = (static_cast<int64_t>(now) - red) / 480;
            raised = 1;
        }
    }
    return raised;
}

void CProductionWnd::set_raw_releases_according_to_list(const std::vector<Waiting_WO_Data*>& list)
{
    if (constraint_machine < 0 || static_cast<size_t>(constraint_machine) >= Machines.size())
        return;
    // An empty list only gives a notice; nothing is released, not even held transport.
    if (list.empty()) {
        ui->notice("No work orders for constrain");
        return;
    }
    RForwardPlanTable table(*this, constraint_machine);
    const auto all_units_have = [&table](int32_t minutes) {
        for (size_t u = 0; u < table.units.size(); ++u)
            if (table.unit_load(static_cast<int>(u)) < minutes)
                return false;
        return true;
    };
    // For example, 8 h gives 480 here, and the first phase stops at 240.
    const int32_t buffer = static_cast<int32_t>(constraint_buffer_hours) * 60;
    size_t i = 0;
    // In the list's order, entries are released now until every unit holds half the buffer, or
    // until an entry's job has no parts from its inputs yet.
    for (; i < list.size(); ++i) {
        Waiting_WO_Data* e = list[i];
        uint32_t d = 0;
        table.AddIntoTable(e, d);
        set_release_below({KIND_JOB, e->job->job_number, 1}, e->request->wo, -1, -1);
        if (all_units_have(buffer / 2) || e->job->parts_from_inputs(e->request->wo, e->request->x, e->request->y) == 0) {
            // The entry that ends the first phase is already in the table, so i moves past it.
            ++i;
            break;
        }
    }
    bool full = all_units_have(buffer);
    for (; i < list.size(); ++i) {
        Waiting_WO_Data* e = list[i];
        uint32_t d = 0;
        const int16_t unit = table.AddIntoTable(e, d);
        RWork_Order* wo = e->request->wo;
        // Until every unit holds a full buffer, work keeps being released now.
        if (!full) {
            set_release_below({KIND_JOB, e->job->job_number, 1}, wo, -1, -1);
            full = all_units_have(buffer);
            continue;
        }
        // A placed entry releases one buffer before now plus its planned start. An unplaced one
        // keeps start 0, so its release is now less the buffer, -1 once that is below zero.
        int64_t start = 0;
        if (unit >= 0)
            for (const PlanSlot& s : table.units[static_cast<size_t>(unit)].line)
                if (s.entry == e)
                    start = s.start;
        set_release_below({KIND_JOB, e->job->job_number, 1}, wo, -1,
                          release_minute(static_cast<int64_t>(host->tick()) + start -
                                         buffer_minutes(constraint_buffer_hours, buffer_factor(*wo))));
    }
    release_assembly_branches(*this);
    release_held(transport.get());
}
