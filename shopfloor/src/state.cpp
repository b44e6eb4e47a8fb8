// Saved records of jobs, machines and the transport manager; pointers become list positions.
#include "shopfloor/plant.h"
#include <algorithm>
#include <cstring>
#include <string>

namespace {

int16_t wo_pos(const Plant& p, const RWork_Order* wo)
{
    return wo ? static_cast<int16_t>(p.work_order_position(wo)) : -1;
}

// -1 is none; any other value must name a work order.
RWork_Order* wo_at(const Plant& p, int16_t pos, ByteReader& r, bool none_ok)
{
    if (pos == -1 && none_ok)
        return nullptr;
    if (pos < 0 || static_cast<size_t>(pos) >= p.Work_Orders.size()) {
        r.fail();
        return nullptr;
    }
    return p.Work_Orders[static_cast<size_t>(pos)].get();
}

bool index_ok(const Plant& p, int kind, int index)
{
    switch (kind) {
    case KIND_RAW:
        return static_cast<size_t>(index) < std::max<size_t>(p.Raw_Ms.size(), 1) || p.Raw_Ms.empty();
    case KIND_JOB:
        return static_cast<size_t>(index) < p.Jobs.size();
    case KIND_PRODUCT:
        return static_cast<size_t>(index) < p.Products.size();
    default:
        return false;
    }
}

} // namespace

namespace {

// The job's fixed head; its lists follow, then the closing fields.
constexpr RecordField<RJob> job_head[] = {
    field<&RJob::name>(CHARS).named("name"),
    scenario<&RJob::product_position>(U16).named("product position"),
    scenario<&RJob::time_kind>(I16).named("time kind"),
    scenario<&RJob::letter>(I16).named("letter"),
    field<&RJob::level>(U8).named("level"),
    scenario<&RJob::job_number>(U8).agreeing().named("number"),
    field<&RJob::spare>(U16).named("spare"),
    scenario<&RJob::machine_number>(U16).named("machine number"),
    scenario<&RJob::time>(U16).named("process time"),
    field<&RJob::on_constraint>(U16).named("on the constraint"),
    field<&RJob::dbr_marker>(U16).named("DBR marker"),
    field<&RJob::busy_units>(U8).within(0, MAX_UNITS).named("units busy"),
    field<&RJob::busy>(U16).within(0, 1).named("busy"),
};
LIST_RECORD_TABLE(job_head);
static_assert(file_size(job_head) == 32);

constexpr RecordField<RJob> job_closing[] = {
    field<&RJob::closing1>(U16).named("closing figure 1"),
    field<&RJob::closing2>(U8).named("closing figure 2"),
};
LIST_RECORD_TABLE(job_closing);

// Stock, outputs and requests keep a pointer slot; their work orders follow each list as positions.
constexpr RecordField<Input_Stock> stock_fields[] = {
    pad<Input_Stock>(U32),
    field<&Input_Stock::kind>(U16).named("kind"),
    field<&Input_Stock::index>(U8).named("item"),
    // A stock is dropped when it empties and never goes below: at least a unit, at most what
    // the transport can bring in the calendar.
    field<&Input_Stock::quantity>(I64).narrower_before(BG_1043, I16).within(1, INPUT_UNITS_MAX).named("quantity in stock"),
    field<&Input_Stock::x>(I16).since(BG_1035).named("x position"),
    field<&Input_Stock::y>(I16).since(BG_1035).named("y position"),
};
LIST_RECORD_TABLE(stock_fields);
// 13 bytes in files before BG_1043.
static_assert(file_size(stock_fields) == 19);

constexpr RecordField<Finished_Output> output_fields[] = {
    pad<Finished_Output>(U32),
    // An output is dropped when it empties and never goes below: at least a unit, at most
    // what the machine can finish in the calendar.
    field<&Finished_Output::quantity>(I64).narrower_before(BG_1043, I16).within(1, FINISHED_UNITS_MAX).named("quantity finished"),
    field<&Finished_Output::x>(I16).since(BG_1035).named("x position"),
    field<&Finished_Output::y>(I16).since(BG_1035).named("y position"),
};
LIST_RECORD_TABLE(output_fields);
// 10 bytes in files before BG_1043.
static_assert(file_size(output_fields) == 16);

constexpr RecordField<Waiting_WO> request_fields[] = {
    pad<Waiting_WO>(U32),
    field<&Waiting_WO::quantity>(U16).named("quantity"),
    field<&Waiting_WO::finished>(U16).named("units finished"),
    field<&Waiting_WO::started>(U16).named("units started"),
    field<&Waiting_WO::spare>(U16).named("spare"),
    field<&Waiting_WO::x>(I16).since(BG_1035).named("x position"),
    field<&Waiting_WO::y>(I16).since(BG_1035).named("y position"),
};
LIST_RECORD_TABLE(request_fields);
static_assert(file_size(request_fields) == 16);

constexpr RecordField<RInp> input_fields[] = {
    field<&RInp::kind>(I16).named("input kind"),
    field<&RInp::index>(U8).named("input item"),
    field<&RInp::quantity>(U16).within(1, 65535).named("input quantity"),
    field<&RInp::lead>(U16).named("input lead time"),
    field<&RInp::constraint_path>(U16).named("on the constraint's path"),
};
LIST_RECORD_TABLE(input_fields);
static_assert(file_size(input_fields) == 9);

// Input positions are the scenario's: saved for the file's sake, read and dropped.
constexpr RecordField<Inp_Pos> position_fields[] = {
    scenario<&Inp_Pos::input>(U8).named("input"),
    scenario<&Inp_Pos::letter>(U8).named("letter"),
    scenario<&Inp_Pos::level>(U8).named("level"),
};
LIST_RECORD_TABLE(position_fields);

} // namespace

void RJob::save_state(ByteWriter& w) const
{
    const auto gate = plant->host->file_gate();
    write_fields(w, *this, job_head);
    w.i16(static_cast<int16_t>(input_stock.size()));
    for (const auto& s : input_stock)
        write_fields(w, s, stock_fields, gate);
    for (const auto& s : input_stock)
        w.i16(wo_pos(*plant, s.wo));
    w.i16(static_cast<int16_t>(outputs.size()));
    for (const auto& o : outputs)
        write_fields(w, o, output_fields, gate);
    for (const auto& o : outputs)
        w.i16(wo_pos(*plant, o.wo));
    w.i16(static_cast<int16_t>(requests.size()));
    for (const auto& r : requests)
        write_fields(w, *r, request_fields, gate);
    for (const auto& r : requests)
        w.i16(wo_pos(*plant, r->wo));
    for (const Waiting_WO* u : unit_request) {
        int16_t pos = -1;
        for (size_t i = 0; i < requests.size(); ++i)
            if (requests[i].get() == u)
                pos = static_cast<int16_t>(i);
        w.i16(pos);
    }
    w.i16(static_cast<int16_t>(inputs.size()));
    for (const auto& i : inputs)
        write_fields(w, i, input_fields);
    write_fields(w, *this, job_closing);
    w.i16(static_cast<int16_t>(input_positions.size()));
    for (const auto& p : input_positions)
        write_fields(w, p, position_fields);
}

bool RJob::load_state(ByteReader& r)
{
    const auto gate = plant->host->file_gate();
    read_fields(r, *this, job_head, gate);
    int flags = 0;
    for (uint16_t b : busy)
        flags += b;
    if (busy_units != flags)
        r.fail();

    const int ns = r.count(32767, file_size(stock_fields, gate));
    std::vector<Input_Stock> stock(static_cast<size_t>(ns));
    for (auto& s : stock) {
        read_fields(r, s, stock_fields, gate);
        if (!index_ok(*plant, s.kind, s.index))
            r.fail();
    }
    for (auto& s : stock)
        s.wo = wo_at(*plant, r.i16(), r, true);
    const int no = r.count(32767, file_size(output_fields, gate));
    std::vector<Finished_Output> outs(static_cast<size_t>(no));
    for (auto& o : outs)
        read_fields(r, o, output_fields, gate);
    for (auto& o : outs)
        o.wo = wo_at(*plant, r.i16(), r, true);
    const int nr = r.count(32767, file_size(request_fields, gate));
    std::vector<std::unique_ptr<Waiting_WO>> reqs;
    for (int i = 0; i < nr; ++i) {
        auto q = std::make_unique<Waiting_WO>();
        read_fields(r, *q, request_fields, gate);
        if (q->started > q->quantity)
            r.fail();
        reqs.push_back(std::move(q));
    }
    for (auto& q : reqs)
        q->wo = wo_at(*plant, r.i16(), r, false);
    Waiting_WO* slots[MAX_UNITS] = {};
    for (auto& s : slots) {
        const int16_t pos = r.i16();
        if (pos == -1)
            s = nullptr;
        else if (pos < 0 || pos >= nr)
            r.fail();
        else
            s = reqs[static_cast<size_t>(pos)].get();
    }
    const int ni = r.count(32767, file_size(input_fields));
    std::vector<RInp> ins(static_cast<size_t>(ni));
    for (auto& i : ins) {
        read_fields(r, i, input_fields);
        if (!index_ok(*plant, i.kind, i.index))
            r.fail();
    }
    read_fields(r, *this, job_closing);
    const int np = r.count(32767, file_size(position_fields));
    for (int i = 0; i < np; ++i) {
        Inp_Pos scratch;
        read_fields(r, scratch, position_fields);
    }
    if (!r.ok())
        return false;
    // The buffer counts belong to the machine's own record; only the lists change here.
    input_stock = std::move(stock);
    stock_written_over();
    outputs = std::move(outs);
    requests = std::move(reqs);
    std::copy(std::begin(slots), std::end(slots), std::begin(unit_request));
    inputs = std::move(ins);
    return true;
}

namespace {

constexpr RecordField<RMachine> machine_head[] = {
    field<&RMachine::name>(CHARS).named("name"),
    field<&RMachine::rule>(I16).within(0, 4).named("dispatch rule"),
    field<&RMachine::initial_rule>(I16).within(0, 4).named("scenario's dispatch rule"),
    field<&RMachine::acceptance>(I16).within(0, 1).named("work order acceptance"),
    field<&RMachine::schedule_option>(I16).within(0, 1).named("schedule option"),
    scenario<&RMachine::number>(U8).agreeing().named("machine number"),
    field<&RMachine::setup_pct_last>(F32).named("setup percent last month"),
    field<&RMachine::production_pct_last>(F32).named("production percent last month"),
    field<&RMachine::break_pct_last>(F32).named("breakdown percent last month"),
    scenario<&RMachine::setup_time>(U16).named("setup time"),
    scenario<&RMachine::grid_x>(U16).named("x position"),
    scenario<&RMachine::grid_y>(U16).named("y position"),
    scenario<&RMachine::panel_colour>(U8).named("panel colour"),
    scenario<&RMachine::title_colour>(U8).named("title colour"),
    scenario<&RMachine::row_colour>(U8).named("row colour"),
    field<&RMachine::active_units>(U8).within(1, MAX_UNITS).named("units working"),
    field<&RMachine::item6>(U16).named("item 6"),
    field<&RMachine::batch_size>(U16).within(1, 65535).named("batch size"),
    scenario<&RMachine::breakdowns_per_week>(I16).named("breakdowns a week"),
    scenario<&RMachine::break_scale>(U16).named("breakdown length"),
    field<&RMachine::spare>(U16).named("spare"),
    field<&RMachine::production_pct>(F32).named("production percent"),
    field<&RMachine::setup_pct>(F32).named("setup percent"),
    field<&RMachine::break_pct>(F32).named("breakdown percent"),
    field<&RMachine::idle_pct>(F32).named("idle percent"),
    // The file keeps 16-bit counters: a long month saturates.
    field<&RMachine::minutes>(U16).saturated().named("minutes this month"),
    scenario<&RMachine::unit_price>(I32).named("unit price"),
    scenario<&RMachine::delivery_months>(U16).named("delivery months"),
    scenario<&RMachine::max_units>(U8).named("most units"),
};
LIST_RECORD_TABLE(machine_head);
static_assert(file_size(machine_head) == 251);

// Requests and buffers came later; the buffer fields may only count what the jobs' lists hold.
constexpr RecordField<RMachine> machine_tail[] = {
    field<&RMachine::planning_batch>(U16).since(BG_1020).within(1, 65535).named("planning batch"),
    field<&RMachine::request_size_sum>(I32).since(BG_1020).absent(0).within(0, INT32_MAX).named("sum of request sizes"),
    field<&RMachine::request_size_count>(U16).since(BG_1020).absent(0).named("number of requests"),
    field<&RMachine::buffer_capacity>(I32).since(BG_1031).absent(NO_LIMIT).within(0, NO_LIMIT).named("buffer capacity"),
    field<&RMachine::buffer_count>(I64).since(BG_1031).absent(0).narrower_before(BG_1043, I32).within(0, INPUT_UNITS_MAX).named("units in the buffer"),
    field<&RMachine::finished_material>(I64).since(BG_1031).absent(0).narrower_before(BG_1043, I32).within(0, FINISHED_UNITS_MAX).named("finished material"),
};
LIST_RECORD_TABLE(machine_tail);
// 20 bytes in files before BG_1043.
static_assert(file_size(machine_tail) == 28);

constexpr RecordField<RMachineUnit> unit_fields[] = {
    field<&RMachineUnit::state>(I16).within(UNIT_IDLE, UNIT_ON_DELIVERY).named("state"),
    field<&RMachineUnit::saved_state>(I16).within(UNIT_IDLE, UNIT_ON_DELIVERY).named("state before a breakdown"),
    field<&RMachineUnit::number>(U8).within(0, MAX_UNITS - 1).named("number"),
    field<&RMachineUnit::last_job>(U8).named("last job"),
    field<&RMachineUnit::batch>(U16).named("batch"),
    field<&RMachineUnit::minutes_left>(U32).narrower_before(BG_1043, U16).within(0, MAX_PROCESS_MINUTES).named("minutes left"),
    field<&RMachineUnit::break_left>(U16).named("breakdown minutes left"),
    field<&RMachineUnit::hidden>(U16).named("hidden"),
    field<&RMachineUnit::drawn>(I16).named("drawn"),
    field<&RMachineUnit::became_available>(U16).named("available since"),
};
LIST_RECORD_TABLE(unit_fields);
static_assert(file_size(unit_fields) == 28);

constexpr RecordField<Waiting_WO_Data> queue_fields[] = {
    field<&Waiting_WO_Data::planned_start>(I32).named("planned start"),
    field<&Waiting_WO_Data::planned_duration>(U16).named("planned duration"),
};
LIST_RECORD_TABLE(queue_fields);

// What the jobs on machine `m` hold in their input buffers and at their outputs.
void held_on(const Plant& p, const RMachine* m, int64_t& in_buffers, int64_t& at_outputs)
{
    in_buffers = at_outputs = 0;
    for (const auto& j : p.Jobs)
        if (j && j->machine == m) {
            // Each stock and output read is within its bound, but a damaged file may list more of
            // them than 64 bits can sum: past the bound the sum stops, and the check refuses it.
            for (const auto& s : j->input_stock)
                in_buffers = std::min(in_buffers + s.quantity, INPUT_UNITS_MAX + 1);
            for (const auto& o : j->outputs)
                at_outputs = std::min(at_outputs + o.quantity, FINISHED_UNITS_MAX + 1);
        }
}

} // namespace

// The last-drawn values are what the window showed of the unit when it last
// drew the row, not the unit's state: they depend on when the window painted
// and on whether there is one. The file keeps them as a unit not yet drawn,
// which is what the window of a reopened session has shown of it. The
// hidden-window flag likewise only says whether the plant was on the screen
// at the last minute: the file keeps it as a run with no window sets it, so
// what the student looked at never shows in the saved session.
void RMachineUnit::save_state(ByteWriter& w) const
{
    RMachineUnit undrawn = *this;
    std::fill(std::begin(undrawn.drawn), std::end(undrawn.drawn), static_cast<int16_t>(-1));
    undrawn.hidden = 1;
    write_fields(w, undrawn, unit_fields, machine->plant->host->file_gate());
}

bool RMachineUnit::load_state(ByteReader& r)
{
    read_fields(r, *this, unit_fields, machine->plant->host->file_gate());
    std::fill(std::begin(drawn), std::end(drawn), static_cast<int16_t>(-1));
    if (saved_state == UNIT_BREAK)
        r.fail();
    current_job = machine->plant->job(last_job);
    // A unit's last job may be an emptied slot: it then keeps no job until it starts one.
    if (last_job >= machine->plant->Jobs.size())
        r.fail();
    if ((state == UNIT_SETUP || state == UNIT_PROD || (state == UNIT_BREAK)) && !current_job)
        r.fail();
    // A working unit's job must run on this machine: the batch ends through the job's unit slots.
    if ((state == UNIT_SETUP || state == UNIT_PROD || state == UNIT_BREAK) && current_job &&
        current_job->machine != machine)
        r.fail();
    return r.ok();
}

void RMachine::save_state(ByteWriter& w) const
{
    write_fields(w, *this, machine_head);
    Break_Table.save(w);
    Times_Table.save(w);
    w.i16(static_cast<int16_t>(Units.size()));
    for (const auto& u : Units)
        u->save_state(w);
    w.i16(static_cast<int16_t>(Waiting_WOs_Data.size()));
    for (const auto& e : Waiting_WOs_Data) {
        int16_t ji = -1, ri = -1;
        for (size_t i = 0; i < plant->Jobs.size(); ++i)
            if (plant->Jobs[i].get() == e->job)
                ji = static_cast<int16_t>(i);
        if (e->job)
            for (size_t i = 0; i < e->job->requests.size(); ++i)
                if (e->job->requests[i].get() == e->request)
                    ri = static_cast<int16_t>(i);
        w.i16(ji);
        w.i16(ri);
        write_fields(w, *e, queue_fields);
    }
    w.i16(static_cast<int16_t>(Schedules.size()));
    for (const Waiting_WO_Data* s : Schedules) {
        int16_t pos = -1;
        for (size_t i = 0; i < Waiting_WOs_Data.size(); ++i)
            if (Waiting_WOs_Data[i].get() == s)
                pos = static_cast<int16_t>(i);
        w.i16(pos);
    }
    write_fields(w, *this, machine_tail, plant->host->file_gate());
}

bool RMachine::load_state(ByteReader& r)
{
    // Everything the dispatch reads is read anew.
    changed();
    // A refused figure is the machine's, named by the scenario's name for it ("machine M1 dispatch rule").
    const RecordScope scope("machine " + std::string(name, strnlen(name, sizeof name)));
    const auto gate = plant->host->file_gate();
    read_fields(r, *this, machine_head, gate);
    rrandom scratch;
    scratch.load(r);
    scratch.load(r);
    // The scenario's maximum bounds the units a file may bring.
    const int nu = r.count(std::min<int>(max_units, MAX_UNITS), file_size(unit_fields, gate));
    if (nu < 1 || active_units > nu)
        r.fail();
    if (!r.ok())
        return false;
    for (int i = 0; i < nu; ++i) {
        if (static_cast<size_t>(i) >= Units.size())
            Units.push_back(std::make_unique<RMachineUnit>(this));
        RMachineUnit& u = *Units[static_cast<size_t>(i)];
        const RecordScope unit("unit " + std::to_string(i + 1));
        // Units are found by their number (the jobs' unit slots, the panel rows): it is the position.
        if (!u.load_state(r) || u.number != i) {
            r.fail();
            return false;
        }
    }
    Units.resize(static_cast<size_t>(nu));
    clear_queue();
    const int nq = r.count(32767, 4 + file_size(queue_fields));
    for (int i = 0; i < nq; ++i) {
        const int16_t ji = r.i16();
        const int16_t ri = r.i16();
        Waiting_WO_Data scratch_entry;
        read_fields(r, scratch_entry, queue_fields);
        if (ji == -1 || ri == -1)
            continue;
        RJob* j = plant->job(ji);
        if (!j || j->machine != this || ri < 0 || static_cast<size_t>(ri) >= j->requests.size()) {
            r.fail();
            return false;
        }
        auto e = std::make_unique<Waiting_WO_Data>(scratch_entry);
        e->job = j;
        e->request = j->requests[static_cast<size_t>(ri)].get();
        Waiting_WOs_Data.push_back(std::move(e));
    }
    const int ns = r.count(32767, 2);
    for (int i = 0; i < ns; ++i) {
        const int16_t pos = r.i16();
        if (pos == -1)
            continue;
        if (pos < 0 || static_cast<size_t>(pos) >= Waiting_WOs_Data.size()) {
            r.fail();
            return false;
        }
        Schedules.push_back(Waiting_WOs_Data[static_cast<size_t>(pos)].get());
    }
    read_fields(r, *this, machine_tail, gate);
    if (planning_batch < 1)
        r.fail();
    // The counts are sums the jobs' lists give; a count that disagrees drives the room
    // downstream out of its type. Files before the counts hold the lists alone: the
    // counts are those sums (a count of 0 beside a held list would fall below 0 as the
    // list empties, and the session would not load again once saved).
    int64_t in_buffers = 0, at_outputs = 0;
    held_on(*plant, this, in_buffers, at_outputs);
    if (!gate(BG_1031) && in_buffers <= INPUT_UNITS_MAX && at_outputs <= FINISHED_UNITS_MAX) {
        buffer_count = in_buffers;
        finished_material = at_outputs;
    }
    if (buffer_count != in_buffers || finished_material != at_outputs)
        r.fail();
    return r.ok();
}

namespace {

constexpr RecordField<RTransportJob> transport_job_fields[] = {
    field<&RTransportJob::source_kind>(I16).within(KIND_RAW, KIND_PRODUCT).named("source kind"),
    field<&RTransportJob::dest_kind>(I16).within(KIND_JOB, KIND_PRODUCT).named("destination kind"),
    field<&RTransportJob::material_kind>(I16).named("material kind"),
    field<&RTransportJob::source_index>(U8).named("source"),
    field<&RTransportJob::dest_index>(U8).named("destination"),
    field<&RTransportJob::material_index>(U8).named("material"),
    field<&RTransportJob::quantity>(U16).named("quantity"),
    pad<RTransportJob>(U32, 2),   // the work orders follow the list as positions
    field<&RTransportJob::from_input_stock>(U16).named("from input stock"),
    field<&RTransportJob::daily_pick>(U16).named("daily pick"),
    field<&RTransportJob::release>(I32).named("release minute"),
    field<&RTransportJob::sx>(I16).since(BG_1035).named("source x"),
    field<&RTransportJob::sy>(I16).since(BG_1035).named("source y"),
    field<&RTransportJob::dx>(I16).since(BG_1035).named("destination x"),
    field<&RTransportJob::dy>(I16).since(BG_1035).named("destination y"),
};
LIST_RECORD_TABLE(transport_job_fields);
static_assert(file_size(transport_job_fields) == 35);

// After the unit's job position; the unit's number is its position, saved but not read.
constexpr RecordField<RTransportUnit> transport_unit_fields[] = {
    field<&RTransportUnit::loaded>(U16).named("loaded"),
    field<&RTransportUnit::state>(U16).named("state"),
    pad<RTransportUnit>(U16, 2),
    scenario<&RTransportUnit::number>(U8).named("number"),
    pad<RTransportUnit>(U8),
    field<&RTransportUnit::minutes_left>(U16).named("minutes left"),
    pad<RTransportUnit>(U16),
};
LIST_RECORD_TABLE(transport_unit_fields);
static_assert(file_size(transport_unit_fields) == 14);

} // namespace

void RTransport_Manager::save_state(ByteWriter& w) const
{
    const auto gate = plant->host->file_gate();
    w.i16(static_cast<int16_t>(Trans_Jobs.size()));
    for (const auto& j : Trans_Jobs)
        write_fields(w, *j, transport_job_fields, gate);
    for (const auto& j : Trans_Jobs) {
        w.i16(wo_pos(*plant, j->source_wo));
        w.i16(wo_pos(*plant, j->requesting_wo));
    }
    w.i16(static_cast<int16_t>(Trans_Units.size()));
    for (const auto& u : Trans_Units) {
        int16_t pos = -1;
        for (size_t i = 0; i < Trans_Jobs.size(); ++i)
            if (Trans_Jobs[i].get() == u->job)
                pos = static_cast<int16_t>(i);
        w.i16(pos);
        write_fields(w, *u, transport_unit_fields);
    }
}

bool RTransport_Manager::load_state(ByteReader& r)
{
    // Everything the offers read is read anew.
    plant->transport_changed();
    Trans_Jobs.clear();
    Trans_Units.clear();
    const auto gate = plant->host->file_gate();
    const int nj = r.count(32767, file_size(transport_job_fields, gate));
    for (int i = 0; i < nj; ++i) {
        auto j = std::make_unique<RTransportJob>();
        const RecordScope job("transport job " + std::to_string(i + 1));
        read_fields(r, *j, transport_job_fields, gate);
        // Carried to a job, the material enters its input stock and must name an item; carried to a
        // product, it names the job that made it.
        const bool material_ok = j->dest_kind == KIND_JOB ? index_ok(*plant, j->material_kind, j->material_index)
                                                          : index_ok(*plant, KIND_JOB, j->material_index);
        const bool source_ok = index_ok(*plant, j->source_kind, j->source_index) ||
                               (j->source_kind == KIND_RAW && j->source_index == NO_RAW_SOURCE);
        if (!source_ok || !index_ok(*plant, j->dest_kind, j->dest_index) || !material_ok)
            r.fail();
        Trans_Jobs.push_back(std::move(j));
    }
    for (auto& j : Trans_Jobs) {
        j->source_wo = wo_at(*plant, r.i16(), r, true);
        j->requesting_wo = wo_at(*plant, r.i16(), r, true);
    }
    const int nu = r.count(MAX_TRANSPORT_UNITS, 2 + file_size(transport_unit_fields));
    for (int i = 0; i < nu; ++i) {
        auto u = std::make_unique<RTransportUnit>(static_cast<uint8_t>(i), this);
        const int16_t pos = r.i16();
        const RecordScope unit("transport unit " + std::to_string(i + 1));
        read_fields(r, *u, transport_unit_fields);
        if (pos == -1)
            u->job = nullptr;
        else if (pos < 0 || pos >= nj)
            r.fail();
        else
            u->job = Trans_Jobs[static_cast<size_t>(pos)].get();
        if ((u->state != 0 && u->state != 2) || (u->state == 2) != (u->job != nullptr))
            r.fail();
        Trans_Units.push_back(std::move(u));
    }
    return r.ok();
}
