// Jobs: batches, input stock, finished output and the requests of work orders.
#include "shopfloor/rjob.h"
#include "shopfloor/plant.h"
#include <algorithm>
#include <cstdio>

namespace {

bool same_key(const RWork_Order* a, int16_t ax, int16_t ay, const RWork_Order* b, int16_t bx, int16_t by)
{
    return a == b && ax == bx && ay == by;
}

} // namespace

int32_t RJob::process_minutes()
{
    // Counted whole: in a float the product of two 16-bit figures past 2^24
    // loses its last units. Below that both give the same minutes.
    const uint32_t percent_minutes = static_cast<uint32_t>(machine->Times_Table.draw(*plant->host)) * time;
    return std::max<int32_t>(1, static_cast<int32_t>((percent_minutes + 50) / 100));
}

void RJob::clear_slot(int unit)
{
    if (machine)
        machine->changed();
    unit_request[unit] = nullptr;
    if (busy[unit]) {
        busy[unit] = 0;
        --busy_units;
    }
}

int16_t RJob::start_batch(Waiting_WO& r)
{
    int32_t n = r.remaining();
    if (n < 1)
        return 0;
    if (time_kind == 0)
        n = 1;
    else
        n = std::min<int32_t>(n, machine->batch_size);
    n = static_cast<int32_t>(std::min<int64_t>(n, downstream_room()));
    if (n < 1)
        return 0;
    if (!request_inputs(r).allows(n))
        return 0;
    r.started = static_cast<uint16_t>(r.started + n);
    if (machine) {
        machine->changed();
        machine->inputs_moved(this, r.wo, r.x, r.y);
    }
    consume_inputs(n, r.wo, r.x, r.y);
    return static_cast<int16_t>(n);
}

int16_t RJob::end_setup(int unit)
{
    RMachineUnit& u = *machine->Units[static_cast<size_t>(unit)];
    Waiting_WO* r = unit_request[unit];
    int16_t n = r ? start_batch(*r) : 0;
    if (n == 0) {
        clear_slot(unit);
        u.go_idle();
        return 0;
    }
    u.batch = static_cast<uint16_t>(n);
    u.set_state(UNIT_PROD);
    u.minutes_left = static_cast<uint32_t>(process_minutes());
    return n;
}

int16_t RJob::finish_batch(int unit, int n)
{
    RMachineUnit& u = *machine->Units[static_cast<size_t>(unit)];
    Waiting_WO* r = unit_request[unit];
    if (!r) {
        u.batch = 0;
        u.go_idle();
        return 0;
    }
    int extra = 0;
    if (n > r->quantity) {
        extra = n - r->quantity;
        n = r->quantity;
    }
    r->quantity = static_cast<uint16_t>(r->quantity - n);
    r->finished = static_cast<uint16_t>(r->finished + n);
    r->started = static_cast<uint16_t>(std::max(0, r->started - (n + extra)));
    if (machine) {
        machine->changed();
        machine->inputs_moved(this, r->wo, r->x, r->y);
    }
    RWork_Order* wo = r->wo;
    add_material_to_output(wo, r->x, r->y, n);
    u.batch = 0;
    if (extra > 0)
        add_material_to_output(nullptr, 0, 0, extra);

    const bool reorder_case = wo && wo->final_job() == job_number && wo->made_for_stock();
    if (reorder_case) {
        int16_t x = r->x, y = r->y;
        find_output_position(wo, x, y);
        const int64_t q = get_output_qty(wo, x, y);
        add_material_to_output(wo, x, y, -q);
        add_material_to_output(nullptr, 0, 0, q);
        // The part's stock has received them: they are no longer on order. The work order's
        // own output goes to free stock at each batch's end, so it holds at most the work
        // order's quantity (what it took from free stock and what it made): within
        // PLANT_QUANTITY_MAX, as planning keeps every work order.
        if (RProduct* p = wo->item_kind == KIND_PRODUCT ? plant->product(wo->item) : nullptr)
            p->on_order -= static_cast<int32_t>(q);
    }

    if (r->quantity == 0 && r->started == 0) {
        machine->remove_waiting_data(this, r);
        u.go_idle();
        for (int i = 0; i < MAX_UNITS; ++i)
            if (unit_request[i] == r)
                clear_slot(i);
        remove_request(r);
        if (reorder_case)
            plant->doom(wo);
        return 0;
    }
    if (r->remaining() < 1 && busy[unit]) {
        clear_slot(unit);
        u.go_idle();
        return 0;
    }
    u.minutes_left = static_cast<uint32_t>(process_minutes());
    const int16_t m = start_batch(*r);
    u.batch = static_cast<uint16_t>(m);
    if (m == 0) {
        clear_slot(unit);
        u.go_idle();
    }
    return m;
}

int64_t RJob::downstream_room() const
{
    if (role != 1)
        return NO_LIMIT;
    const RJob* consumer = plant->job(parent);
    if (!consumer || !consumer->machine)
        return NO_LIMIT;
    const RMachine& m = *consumer->machine;
    if (m.buffer_capacity == NO_LIMIT)
        return NO_LIMIT;
    // Within 64 bits: a capacity under 2^31 less the counts, each under 2^51.
    return int64_t{m.buffer_capacity} - m.buffer_count - m.batch_in_progress() - m.finished_material;
}

namespace {
// What one part takes of the input's material: a material listed twice among a job's inputs is
// one stock, and its quantities sum (up to 255 inputs of 65,535 each).
int64_t per_part(const std::vector<RInp>& inputs, const RInp& input)
{
    int64_t q = 0;
    for (const RInp& i : inputs)
        if (i.kind == input.kind && i.index == input.index)
            q += i.quantity;
    return q;
}

} // namespace

InputsAllowance RJob::inputs_allowance(const RWork_Order* wo, int16_t x, int16_t y) const
{
    // n parts take n x (a part's need) of each input: within the stock for every n up to the
    // stock over the need, rounded down (a stock below zero allows less than none); an input a
    // part takes none of allows any number, unless its stock is below zero.
    InputsAllowance a;
    for (const RInp& i : inputs) {
        const int64_t stock = get_input_stock(wo, i.kind, i.index, x, y);
        const int64_t need = per_part(inputs, i);
        if (need == 0) {
            a.any = a.any && stock >= 0;
            continue;
        }
        int64_t parts = stock / need;
        if (stock % need != 0 && stock < 0)
            --parts;
        a.parts = std::min(a.parts, parts);
    }
    return a;
}

bool RJob::inputs_available(const RWork_Order* wo, int16_t x, int16_t y, int n) const
{
    return inputs_allowance(wo, x, y).allows(n);
}

const InputsAllowance& RJob::request_inputs(const Waiting_WO& r) const
{
    if (!r.allowance_known || r.allowance_version != stock_version || r.allowance_inputs != inputs.size()) {
        r.allowance = inputs_allowance(r.wo, r.x, r.y);
        r.allowance_version = stock_version;
        r.allowance_inputs = inputs.size();
        r.allowance_known = true;
    }
    return r.allowance;
}

void RJob::consume_inputs(int n, RWork_Order* wo, int16_t x, int16_t y)
{
    if (n == 0)
        return;
    for (const RInp& i : inputs)
        add_input_stock(wo, i.kind, i.index, -(int64_t{n} * i.quantity), x, y);
}

int64_t RJob::get_input_stock(const RWork_Order* wo, int kind, int index, int16_t x, int16_t y) const
{
    for (const Input_Stock& s : input_stock)
        if (s.kind == kind && s.index == index && same_key(s.wo, s.x, s.y, wo, x, y))
            return s.quantity;
    return 0;
}

void RJob::add_input_stock(RWork_Order* wo, int kind, int index, int64_t q, int16_t x, int16_t y)
{
    // A take is limited to what the record holds, and there is nothing to take without one: the
    // machine's buffer count stays the sum of its records and never goes below zero.
    // The requests of that key work out what their stock allows again; when the machine cannot
    // name them, every request does.
    if (machine)
        machine->changed();
    if (!machine || !machine->stock_moved(this, wo, x, y, q > 0))
        ++stock_version;
    for (size_t i = 0; i < input_stock.size(); ++i) {
        Input_Stock& s = input_stock[i];
        if (s.kind == kind && s.index == index && same_key(s.wo, s.x, s.y, wo, x, y)) {
            const int64_t moved = std::max(q, -s.quantity);
            machine->buffer_count += moved;
            s.quantity += moved;
            if (s.quantity == 0)
                input_stock.erase(input_stock.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
    if (q > 0) {
        machine->buffer_count += q;
        input_stock.push_back({wo, static_cast<uint16_t>(kind), static_cast<uint8_t>(index), q, x, y});
    }
}

void RJob::find_output_position(const RWork_Order* wo, int16_t& x, int16_t& y) const
{
    for (const Finished_Output& o : outputs)
        if (o.wo == wo) {
            x = o.x;
            y = o.y;
        }
}

int64_t RJob::get_output_qty(const RWork_Order* wo, int16_t x, int16_t y) const
{
    for (const Finished_Output& o : outputs)
        if (same_key(o.wo, o.x, o.y, wo, x, y))
            return o.quantity;
    return 0;
}

void RJob::add_material_to_output(RWork_Order* wo, int16_t x, int16_t y, int64_t q)
{
    plant->output_moved(job_number, wo, x, y, q);
    machine->finished_material += q;
    for (size_t i = 0; i < outputs.size(); ++i) {
        Finished_Output& o = outputs[i];
        if (same_key(o.wo, o.x, o.y, wo, x, y)) {
            o.quantity += q;
            if (o.quantity == 0)
                outputs.erase(outputs.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
    if (q > 0)
        outputs.push_back({wo, q, x, y});
}

uint8_t RJob::units_working_on(const RWork_Order* wo, int16_t x, int16_t y) const
{
    uint8_t n = 0;
    const int active = std::min<int>(machine->active_units, MAX_UNITS);
    for (int u = 0; u < active; ++u) {
        const Waiting_WO* r = unit_request[u];
        if (r && same_key(r->wo, r->x, r->y, wo, x, y))
            ++n;
    }
    return n;
}

int64_t RJob::parts_from_inputs(const RWork_Order* wo, int16_t x, int16_t y) const
{
    if (inputs.empty())
        return 0;
    int64_t best = INT64_MAX;
    for (const RInp& i : inputs)
        best = std::min(best, get_input_stock(wo, i.kind, i.index, x, y) / per_part(inputs, i));
    return best;
}

void RJob::describe_inputs(const RWork_Order* wo, int16_t x, int16_t y, std::string& text) const
{
    for (const RInp& i : inputs) {
        std::string nm;
        if (i.kind == KIND_RAW && i.index < plant->Raw_Ms.size())
            nm = plant->Raw_Ms[i.index].code;
        else if (i.kind == KIND_JOB && plant->job(i.index))
            nm = plant->job(i.index)->name;
        else if (i.kind == KIND_PRODUCT && plant->product(i.index))
            nm = plant->product(i.index)->code;
        char buf[24];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(get_input_stock(wo, i.kind, i.index, x, y) / per_part(inputs, i)));
        text += nm + ": " + buf + "\n";
    }
}

Waiting_WO* RJob::find_waiting_wo(const RWork_Order* wo) const
{
    for (const auto& r : requests)
        if (r->wo == wo)
            return r.get();
    return nullptr;
}

void RJob::cancel_units_on(const Waiting_WO* request)
{
    const int active = std::min<int>(machine->active_units, MAX_UNITS);
    for (int u = 0; u < active; ++u)
        if (unit_request[u] == request && machine->Units[static_cast<size_t>(u)]->current_job == this)
            machine->Units[static_cast<size_t>(u)]->cancel_batch();
    // Units beyond the active ones, or bound to another job, still must not keep the request.
    for (int u = 0; u < MAX_UNITS; ++u)
        if (unit_request[u] == request)
            clear_slot(u);
}

void RJob::forget_work_order(const RWork_Order* wo)
{
    if (machine)
        machine->changed();
    // The work order's output here is moved to the free stock below, which wakes the transport
    // jobs waiting on it; what is taken away lets none load.
    plant->transport_moved();
    while (Waiting_WO* r = find_waiting_wo(wo)) {
        cancel_units_on(r);
        machine->remove_waiting_data(this, r);
        remove_request(r);
    }
    // What lies here for the work order becomes free stock, read at (none, 0, 0).
    ++stock_version;
    std::vector<Input_Stock> moved_in;
    for (size_t i = input_stock.size(); i-- > 0;)
        if (input_stock[i].wo == wo) {
            moved_in.insert(moved_in.begin(), input_stock[i]);
            input_stock.erase(input_stock.begin() + static_cast<std::ptrdiff_t>(i));
        }
    for (const Input_Stock& s : moved_in) {
        machine->buffer_count -= s.quantity;
        add_input_stock(nullptr, s.kind, s.index, s.quantity, 0, 0);
    }
    std::vector<Finished_Output> moved_out;
    for (size_t i = outputs.size(); i-- > 0;)
        if (outputs[i].wo == wo) {
            moved_out.insert(moved_out.begin(), outputs[i]);
            outputs.erase(outputs.begin() + static_cast<std::ptrdiff_t>(i));
        }
    for (const Finished_Output& o : moved_out) {
        machine->finished_material -= o.quantity;
        add_material_to_output(nullptr, 0, 0, o.quantity);
    }
}

Waiting_WO* RJob::add_request(RWork_Order* wo, uint16_t quantity, int16_t x, int16_t y)
{
    auto r = std::make_unique<Waiting_WO>();
    r->wo = wo;
    r->quantity = quantity;
    r->x = x;
    r->y = y;
    Waiting_WO* p = r.get();
    requests.push_back(std::move(r));
    if (machine)
        machine->changed();
    return p;
}

void RJob::remove_request(const Waiting_WO* request)
{
    if (machine)
        machine->changed();
    for (size_t i = 0; i < requests.size(); ++i)
        if (requests[i].get() == request) {
            requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}
