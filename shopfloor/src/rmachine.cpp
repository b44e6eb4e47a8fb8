// Machines: the queue, the minute step and the five dispatch rules.
#include "shopfloor/rmachine.h"
#include "shopfloor/plant.h"
#include "foundation/draw.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

// Inserts the new entry in front of the run of entries at the queue's tail that share its work
// order. For example, with a queue [A(wo1), B(wo2), C(wo2)] and a new wo2 request, i steps back
// from 3 to 1, giving [A, new, B, C]. When the index is current it is patched in place: places are
// renumbered from the insertion point and the entry is keyed and marked ready. Otherwise reindex_
// defers the work to the next candidates call. The request size always feeds the yearly
// planning-batch average.
void RMachine::Add_Waiting_WO_Data(Waiting_WO* request, RJob* job)
{
    const bool was_indexed = indexed();
    auto e = std::make_unique<Waiting_WO_Data>();
    e->request = request;
    e->job = job;
    size_t i = Waiting_WOs_Data.size();
    // Stops at the queue's head or at the first entry from the tail whose work order differs.
    while (i > 0 && Waiting_WOs_Data[i - 1]->request->wo == request->wo)
        --i;
    Waiting_WO_Data* added = e.get();
    Waiting_WOs_Data.insert(Waiting_WOs_Data.begin() + static_cast<std::ptrdiff_t>(i), std::move(e));
    if (was_indexed) {
        renumber(i);
        by_key_.emplace(key_of(*added), added);
        mark(added);
        indexed_ = Waiting_WOs_Data.size();
    } else {
        reindex_ = true;
    }
    changed();
    request_size_sum += request->quantity;
    ++request_size_count;
}

// Removes every entry matching both job and request, walking backwards so erasing never shifts an
// index still to be visited. Each entry leaves Schedules, ready_ and by_key_ before the owning
// vector frees it.
void RMachine::remove_waiting_data(const RJob* job, const Waiting_WO* request)
{
    changed();
    const bool was_indexed = indexed();
    size_t first = Waiting_WOs_Data.size();
    for (size_t i = Waiting_WOs_Data.size(); i-- > 0;) {
        Waiting_WO_Data* e = Waiting_WOs_Data[i].get();
        if (e->job == job && e->request == request) {
            Schedules.erase(std::remove(Schedules.begin(), Schedules.end(), e), Schedules.end());
            if (was_indexed) {
                if (e->marked)
                    std::erase(ready_, e);
                auto [a, b] = by_key_.equal_range(key_of(*e));
                for (; a != b; ++a)
                    if (a->second == e) {
                        by_key_.erase(a);
                        break;
                    }
            }
            Waiting_WOs_Data.erase(Waiting_WOs_Data.begin() + static_cast<std::ptrdiff_t>(i));
            // Ends as the lowest removed index, so renumbering starts there. It stays at size()
            // when nothing matched, and then renumber does nothing.
            first = i;
        }
    }
    // Without a current index, ready_ and by_key_ may still hold freed entries; index_queue clears
    // both before anything reads them.
    if (!was_indexed) {
        reindex_ = true;
        return;
    }
    renumber(first);
    indexed_ = Waiting_WOs_Data.size();
}

// Drops all entries and pointers to them; the empty index is rebuilt on the next candidates call.
void RMachine::clear_queue()
{
    changed();
    Schedules.clear();
    Waiting_WOs_Data.clear();
    ready_.clear();
    by_key_.clear();
    reindex_ = true;
}

size_t RMachine::EntryKeyHash::operator()(const EntryKey& k) const
{
    const size_t a = std::hash<const void*>{}(k.job);
    const size_t b = std::hash<const void*>{}(k.wo);
    // Packs x into the upper and y into the lower 16 bits; for example, x=3 and y=5 give 0x30005.
    const size_t c = (static_cast<size_t>(static_cast<uint16_t>(k.x)) << 16) | static_cast<uint16_t>(k.y);
    return (a * 31 + b) * 31 + c;
}

RMachine::EntryKey RMachine::key_of(const Waiting_WO_Data& e)
{
    // An entry without a request is keyed on its job alone, with a null work order and zero
    // coordinates.
    if (!e.request)
        return {e.job, nullptr, 0, 0};
    return {e.job, e.request->wo, e.request->x, e.request->y};
}

void RMachine::renumber(size_t from)
{
    // place mirrors each entry's vector index; candidates sorts on it to restore queue order.
    for (size_t i = from; i < Waiting_WOs_Data.size(); ++i)
        Waiting_WOs_Data[i]->place = static_cast<uint32_t>(i);
}

void RMachine::mark(Waiting_WO_Data* e)
{
    // The marked flag keeps an entry from appearing twice in ready_.
    if (e->marked)
        return;
    e->marked = true;
    ready_.push_back(e);
}

// Rebuilds the index from scratch and marks every entry, so the next filter checks each one once.
void RMachine::index_queue()
{
    ready_.clear();
    by_key_.clear();
    for (size_t i = 0; i < Waiting_WOs_Data.size(); ++i) {
        Waiting_WO_Data* e = Waiting_WOs_Data[i].get();
        e->place = static_cast<uint32_t>(i);
        e->marked = false;
        by_key_.emplace(key_of(*e), e);
        mark(e);
    }
    indexed_ = Waiting_WOs_Data.size();
    reindex_ = false;
}

void RMachine::inputs_moved(const RJob* job, const RWork_Order* wo, int16_t x, int16_t y)
{
    // The existing comment holds: index_queue will mark everything anyway.
    if (!indexed())
        return;   // the next dispatch looks at every entry
    // Marks the entries waiting on these inputs so the next candidates call checks them again.
    auto [a, b] = by_key_.equal_range(EntryKey{job, wo, x, y});
    for (; a != b; ++a)
        mark(a->second);
}

// Returns false only when the index is not current; it returns true even if no entry matched.
bool RMachine::stock_moved(const RJob* job, const RWork_Order* wo, int16_t x, int16_t y, bool grew)
{
    if (!indexed())
        return false;
    auto [a, b] = by_key_.equal_range(EntryKey{job, wo, x, y});
    for (; a != b; ++a) {
        if (a->second->request)
            a->second->request->allowance_known = false;
        // Only more stock lets a request start that could not.
        if (grew)
            mark(a->second);
    }
    return true;
}

// The least a rule asks an entry's inputs for. Under Partial WO one part. Under Complete WO the
// request's remaining parts (the first sweep and the priority passes ask for its whole quantity,
// no less), or one part when the work-order priority pass may run, which asks for one whatever
// the acceptance. The inputs for more are there only when those for the least are.
bool RMachine::may_start(const Waiting_WO_Data& e) const
{
    int q = 1;
    // Under acceptance 0 with the work-order option on, min(1, remaining) asks for one part, or
    // for none once the request is fully started.
    if (acceptance == 0)
        q = plant->wo_priority_option ? std::min(1, e.request->remaining()) : e.request->remaining();
    return has_inputs(e, q);
}

const std::vector<Waiting_WO_Data*>& RMachine::candidates()
{
    // In this mode the filter is bypassed: every entry is returned in queue order, unchecked.
    if (plant->rescan_every_minute) {
        every_.clear();
        for (const auto& e : Waiting_WOs_Data)
            every_.push_back(e.get());
        return every_;
    }
    if (!indexed()) {
        index_queue();
    } else if (acceptance != seen_acceptance_ || plant->wo_priority_option != seen_wo_option_) {
        // What the rules ask for changed: every entry is looked at again.
        for (const auto& e : Waiting_WOs_Data)
            mark(e.get());
    }
    seen_acceptance_ = acceptance;
    seen_wo_option_ = plant->wo_priority_option;
    // Entries that cannot start are unmarked and leave ready_ until inputs_moved, stock_moved or a
    // change of rule marks them again. Entries that can start stay in ready_ across calls.
    std::erase_if(ready_, [this](Waiting_WO_Data* e) {
        if (may_start(*e))
            return false;
        e->marked = false;
        return true;
    });
    // ready_ collects entries in marking order; sorting by place makes dispatch see them in queue
    // order.
    std::sort(ready_.begin(), ready_.end(), [](const Waiting_WO_Data* a, const Waiting_WO_Data* b) {
        return a->place < b->place;
    });
    return ready_;
}

Waiting_WO_Data* RMachine::find_waiting_data(const RJob* job, const Waiting_WO* request) const
{
    // Linear search that returns the first entry matching both job and request.
    for (const auto& e : Waiting_WOs_Data)
        if (e->job == job && e->request == request)
            return e.get();
    return nullptr;
}

Waiting_WO_Data* RMachine::waiting_data_of_unit(int unit) const
{
    // Out-of-range units and units without a current job have no entry.
    if (unit < 0 || static_cast<size_t>(unit) >= Units.size())
        return nullptr;
    const RJob* job = Units[static_cast<size_t>(unit)]->current_job;
    if (!job)
        return nullptr;
    return find_waiting_data(job, job->unit_request[unit]);
}

// Returns 0 without touching anything when the request is fully started. Otherwise it starts the
// unit, records the request in the job's per-unit slot and returns 1.
int RMachine::start_on_unit(int unit, Waiting_WO_Data* entry)
{
    Waiting_WO& r = *entry->request;
    if (r.quantity == r.started)
        return 0;
    changed();
    RMachineUnit& u = *Units[static_cast<size_t>(unit)];
    u.start(*entry);
    RJob& job = *entry->job;
    // busy_units counts each unit once, even if it is started again for the same job.
    if (!job.busy[unit])
        ++job.busy_units;
    job.busy[unit] = 1;
    job.unit_request[unit] = &r;
    // Only a unit that skipped setup takes its batch now. If the job yields a zero batch, the slot
    // is cleared and the unit is sent back to idle.
    if (u.state == UNIT_PROD) {
        const int16_t b = job.start_batch(r);
        if (b == 0) {
            job.clear_slot(unit);
            u.go_idle();
        }
        u.batch = static_cast<uint16_t>(b);
    }
    return 1;
}

int RMachine::setup_for(int unit, const RJob* job) const
{
    // A unit whose last job has the same job number needs no setup.
    return Units[static_cast<size_t>(unit)]->last_job == job->job_number ? 0 : setup_time;
}

// Returns the idle active unit with the least setup, preferring the lowest index on ties, or -1
// when none is idle. For example, with setup_time 30, unit 0 last ran another job and unit 2 ran
// this one, so unit 2 is picked at 0.
int RMachine::pick_idle_unit(const RJob* job) const
{
    int best = -1;
    int best_setup = 0;
    for (int i = 0; i < active_units; ++i) {
        if (Units[static_cast<size_t>(i)]->state != UNIT_IDLE)
            continue;
        const int s = setup_for(i, job);
        if (best < 0 || s < best_setup) {
            best = i;
            best_setup = s;
        }
    }
    return best;
}

int RMachine::count_idle_units() const
{
    int n = 0;
    for (int i = 0; i < active_units; ++i)
        if (Units[static_cast<size_t>(i)]->state == UNIT_IDLE)
            ++n;
    return n;
}

void RMachine::activate_next_unit()
{
    // Units past active_units are already built but inactive; activation gives the next one its
    // number.
    if (Units.size() <= active_units)
        return;
    Units[active_units]->number = active_units;
    ++active_units;
    changed();
    if (plant->shown())
        plant->ui->redraw_machine(number);
}

int32_t RMachine::batch_in_progress() const
{
    int32_t n = 0;
    // Sums the batches of every unit, active or not.
    for (const auto& u : Units)
        n += u->batch;
    return n;
}

bool RMachine::has_inputs(const Waiting_WO_Data& e, int q) const
{
    // Every inputs question is counted on the plant.
    ++plant->entries_asked;
    return e.job->request_inputs(*e.request).allows(q);
}

int RMachine::working(const Waiting_WO_Data& e) const
{
    const Waiting_WO& r = *e.request;
    // Counts the job's units working on the same work order at the same x, y.
    return e.job->units_working_on(r.wo, r.x, r.y);
}

int32_t RMachine::work_per_unit(const Waiting_WO_Data& e, int w) const
{
    // Splits the request's total work over w units and truncates it; callers pass w > 0. For
    // example, 100 parts at 1.5 minutes on 3 units give 50 minutes each.
    return static_cast<int32_t>(static_cast<float>(e.request->quantity) * e.job->minutes_per_part / static_cast<float>(w));
}

namespace {
enum PassKind { PASS_WO = 0, PASS_PRODUCT = 1, PASS_EDD = 2 };
}

void RMachine::best_first_pass(int kind)
{
    int n = count_idle_units();
    if (n == 0)
        return;
    // The starting best lets any positive priority win for the two priority kinds. For EDD it
    // starts at the largest 32-bit due minute, so any earlier one wins.
    int64_t best = kind == PASS_WO ? -32768 : kind == PASS_PRODUCT ? -1 : 0xFFFFFFFFll;
    Waiting_WO_Data* chosen = nullptr;
    const std::vector<Waiting_WO_Data*>& queue = candidates();
    for (;;) {
        for (size_t k = 0; k < queue.size(); ++k) {
            Waiting_WO_Data* ep = queue[k];
            const Waiting_WO_Data& e = *ep;
            const Waiting_WO& r = *e.request;
            int64_t key;
            int q;
            bool better;
            if (kind == PASS_WO) {
                // Only entries with a positive priority take part in this pass.
                if (r.wo->priority <= 0)
                    continue;
                key = r.wo->priority;
                // The work-order pass asks for one part whatever the acceptance.
                q = 1;
                better = key > best;
            } else if (kind == PASS_PRODUCT) {
                const int16_t p = e.job->product ? e.job->product->priority : 0;
                if (p <= 0)
                    continue;
                key = p;
                q = acceptance == 0 ? r.quantity : 1;
                better = key > best;
            } else {
                key = static_cast<uint32_t>(r.wo->due_minute);
                q = acceptance == 0 ? r.quantity : 1;
                better = key < best;
            }
            // Strict comparisons keep the first entry in queue order on ties. Entries already
            // worked on by any unit are skipped.
            if (better && has_inputs(e, q) && working(e) == 0) {
                best = key;
                chosen = ep;
            }
        }
        // The pass ends when nothing qualifies, no unit is idle, a start fails or the idle count
        // reaches zero.
        if (!chosen)
            return;
        const int u = pick_idle_unit(chosen->job);
        if (u < 0)
            return;
        if (start_on_unit(u, chosen) != 1)
            return;
        if (--n == 0)
            return;
    }
}

void RMachine::fifo_rule()
{
    // The priority passes take idle units first; the FIFO sweeps only get what is left, so idle
    // units are counted again.
    if (plant->wo_priority_option)
        best_first_pass(PASS_WO);
    if (plant->product_priority_on)
        best_first_pass(PASS_PRODUCT);
    int n = count_idle_units();
    if (n == 0 || Waiting_WOs_Data.empty())
        return;
    const std::vector<Waiting_WO_Data*>& queue = candidates();
    for (size_t i = 0; i < queue.size(); ++i) {
        Waiting_WO_Data* e = queue[i];
        // The first sweep asks for the full quantity under acceptance 0, so it only starts
        // requests whose whole demand is covered.
        const int q = acceptance == 0 ? e->request->quantity : 1;
        // Both questions only read; the cheaper is asked first.
        if (working(*e) == 0 && has_inputs(*e, q)) {
            const int u = pick_idle_unit(e->job);
            if (u < 0)
                return;
            if (start_on_unit(u, e) == 1 && --n == 0)
                return;
        }
    }
    // The second sweep adds units to requests already being worked on, with their remaining parts.
    // A unit is added only if its setup is below the per-unit work; for example, with 50 minutes
    // each, a setup of 30 qualifies and one of 60 does not.
    for (size_t i = 0; i < queue.size(); ++i) {
        Waiting_WO_Data* e = queue[i];
        const int q = acceptance == 0 ? e->request->remaining() : 1;
        const int w = working(*e);
        if (w > 0 && has_inputs(*e, q)) {
            const int32_t work = work_per_unit(*e, w);
            const int u = pick_idle_unit(e->job);
            if (u < 0)
                return;
            if (setup_for(u, e->job) < work && start_on_unit(u, e) == 1 && --n == 0)
                return;
        }
    }
}

void RMachine::current_job_rule()
{
    if (plant->wo_priority_option)
        best_first_pass(PASS_WO);
    if (plant->product_priority_on)
        best_first_pass(PASS_PRODUCT);
    int n = count_idle_units();
    if (n == 0)
        return;
    // Each idle unit first looks for an unworked entry of the job it last ran, which needs no
    // setup. After one start it moves on to the next unit.
    for (int i = 0; i < active_units; ++i) {
        RMachineUnit& unit = *Units[static_cast<size_t>(i)];
        if (unit.state != UNIT_IDLE)
            continue;
        if (Waiting_WOs_Data.empty())
            return;
        // candidates is called again for each unit because the previous start may have changed
        // what can start.
        const std::vector<Waiting_WO_Data*>& queue = candidates();
        for (size_t k = 0; k < queue.size(); ++k) {
            Waiting_WO_Data* e = queue[k];
            const int q = acceptance == 0 ? e->request->remaining() : 1;
            if (e->job->job_number == unit.last_job && has_inputs(*e, q) && working(*e) == 0) {
                if (start_on_unit(i, e) == 1) {
                    if (--n == 0)
                        return;
                    break;
                }
            }
        }
    }
    // fifo_rule then serves the units still idle, running the priority passes once more.
    fifo_rule();
}

void RMachine::schedule_rule()
{
    // A filled schedule re-arms the end-of-schedule notice.
    if (!Schedules.empty())
        schedule_end_asked = false;
    if (plant->wo_priority_option)
        best_first_pass(PASS_WO);
    int n = count_idle_units();
    if (n == 0)
        return;
    if (Schedules.empty()) {
        const int p = plant->release_policy;
        // The plant is told once per empty spell, and only under these three release policies.
        if (!schedule_end_asked && (p == RELEASE_IMMEDIATE || p == RELEASE_MRP || p == RELEASE_DBR_NO_CONSTRAINT)) {
            schedule_end_asked = true;
            plant->on_schedule_end(number);
        }
        return;
    }
    int steps = 0;
    // Sweep 0 starts only entries nobody works on. Sweep 1 also adds units to worked entries whose
    // per-unit work is at least the setup.
    for (int sweep = 0; sweep < 2; ++sweep) {
        size_t count = Schedules.size();
        for (size_t next = 0; next < count;) {
            const size_t pos = next++;
            // Under option 0 only the schedule's head is looked at, each look costing a step, with
            // at most active_units steps over both sweeps. Other options walk the schedule in
            // order.
            const size_t idx = schedule_option == 0 ? 0 : pos;
            if (idx >= Schedules.size())
                break;
            if (schedule_option == 0) {
                if (steps >= active_units)
                    return;
                ++steps;
            }
            Waiting_WO_Data* e = Schedules[idx];
            bool queued = false;
            for (const auto& q : Waiting_WOs_Data)
                if (q.get() == e)
                    queued = true;
            if (!queued) {
                // An entry the queue no longer holds was freed with its request: drop it.
                Schedules.erase(Schedules.begin() + static_cast<std::ptrdiff_t>(idx));
                // The entry after it has moved into its place and is looked at next.
                if (schedule_option != 0) {
                    next = pos;
                    --count;
                }
                continue;
            }
            const int u = pick_idle_unit(e->job);
            if (u < 0)
                return;
            const int w = working(*e);
            if (sweep == 0 && w > 0)
                continue;
            if (w > 0 && setup_for(u, e->job) > work_per_unit(*e, w))
                continue;
            const int q = acceptance == 0 ? e->request->remaining() : 1;
            if (has_inputs(*e, q)) {
                // A job whose name does not begin with 'J' shows this message and is still
                // started.
                if (e->job->name[0] != 'J')
                    plant->ui->message("Not implemented yet", "error in job name", 0);
                if (start_on_unit(u, e) == 1 && --n == 0)
                    return;
            }
        }
    }
}

// Asked by every machine every minute: kept beside its one caller, inline.
inline bool RMachine::fifo_found_nothing() const
{
    return quiet && !plant->rescan_every_minute && generation == quiet_generation &&
           plant->plan_generation == quiet_plan && acceptance == quiet_acceptance && !plant->wo_priority_option &&
           !plant->product_priority_on;
}

void RMachine::dispatch()
{
    // Leaving the schedule rule re-arms its end-of-schedule notice for when it is chosen again.
    if (rule != RULE_SCHEDULE)
        schedule_end_asked = false;
    switch (rule) {
    case RULE_FIFO: {
        if (fifo_found_nothing()) {
            ++plant->scans_skipped;
            break;
        }
        const uint32_t before = generation, plan = plant->plan_generation;
        fifo_rule();
        // A dispatch that started nothing changed nothing: the same one finds nothing again
        // until the queue, the stocks or the units move. The priority passes read the work
        // orders' and products' priorities, which no generation here follows: they always run.
        quiet = generation == before && plant->plan_generation == plan && !plant->wo_priority_option &&
                !plant->product_priority_on;
        // When quiet is set, before equals the generation after the run, so the saved values match
        // until something moves.
        quiet_generation = before;
        quiet_plan = plan;
        quiet_acceptance = acceptance;
        break;
    }
    case RULE_CURRENT_JOB:
        current_job_rule();
        break;
    case RULE_SCHEDULE:
        schedule_rule();
        break;
    // EDD runs the work-order pass if enabled, then earliest due date, then product priority.
    case RULE_EDD:
        if (plant->wo_priority_option)
            best_first_pass(PASS_WO);
        best_first_pass(PASS_EDD);
        best_first_pass(PASS_PRODUCT);
        break;
    case RULE_PRI:
        best_first_pass(PASS_PRODUCT);
        break;
    default:
        break;
    }
}

void RMachine::on_minute()
{
    // A unit's minute never opens or closes a window: one question for all of them.
    const bool shown = plant->shown();
    // Dispatch runs after every unit has ticked, so units freed this minute are refilled in the
    // same minute.
    for (int i = 0; i < active_units && static_cast<size_t>(i) < Units.size(); ++i)
        Units[static_cast<size_t>(i)]->tick(shown);
    // Display frequency 2 redraws units every minute, 1 every hour, and any other value once a
    // day.
    if (shown && plant->display_frequency == 2)
        draw_units(false);
    dispatch();
}

void RMachine::on_hour()
{
    if (plant->shown() && plant->display_frequency == 1)
        draw_units(false);
}

void RMachine::on_new_day()
{
    for (auto& u : Units)
        u->on_new_day();
    const int f = plant->display_frequency;
    if (plant->shown() && (f < 1 || f > 2))
        draw_units(false);
}

namespace {
float ceil_tenth(float v)
{
    // Rounds up to a tenth; for example, 37.21 becomes 372.1, then 373, then 37.3.
    return std::ceil(v * 10.0f) / 10.0f;
}
} // namespace

void RMachine::on_new_month()
{
    float* series[4] = {production_pct, setup_pct, break_pct, idle_pct};
    // Each series keeps twelve months, oldest first; shifting drops the oldest and frees slot 11
    // for this month.
    for (float* s : series)
        for (int m = 1; m < 12; ++m)
            s[m - 1] = s[m];
    const uint64_t total = static_cast<uint64_t>(minutes[0]) + minutes[1] + minutes[2] + minutes[3];
    for (int k = 0; k < 4; ++k)
        series[k][11] = total == 0 ? 0.0f : static_cast<float>(static_cast<double>(minutes[k]) * 100.0 / static_cast<double>(total));
    plant->utilization_average.add_float(production_pct[11] / 100.0f);
    production_pct_last = ceil_tenth(production_pct[11]);
    setup_pct_last = ceil_tenth(setup_pct[11]);
    break_pct_last = ceil_tenth(break_pct[11]);
    // The minute counters restart for the new month.
    for (auto& c : minutes)
        c = 0;
    for (auto& u : Units)
        u->on_new_month();
}

void RMachine::on_new_year()
{
    changed();
    // Average request size by integer division; for example, a sum of 1000 over 8 requests gives
    // 125.
    if (request_size_count != 0)
        planning_batch = static_cast<uint16_t>(request_size_sum / static_cast<int32_t>(request_size_count));
    // A zero batch would divide by zero below, so job times are left unchanged.
    if (planning_batch == 0)
        return;
    for (auto& j : plant->Jobs)
        if (j && j->time_kind == 1 && j->machine == this)
            j->minutes_per_part = static_cast<float>(j->time) / planning_batch;
}

uint32_t RMachine::ink_on(int32_t fill, int32_t wanted)
{
    // The painter's colours: 0..15 name the palette, others are references.
    auto ref = [](int32_t c) {
        return c >= 0 && c < 16 ? index_to_color(c) : static_cast<plat::COLORREF>(c);
    };
    return text_color_on(ref(fill), ref(wanted));
}

void RMachine::draw_units(bool full)
{
    const int x = panel_x + 4;
    const int y = panel_y + 27;
    for (int i = 0; i < active_units && static_cast<size_t>(i) < Units.size(); ++i)
        Units[static_cast<size_t>(i)]->draw(x, y, full);
}

void RMachine::draw()
{
    Painter* p = plant->ui->painter();
    if (!p)
        return;
    static const char* const rules[5] = {"FIFO", "Current job", "Schedule", "EDD", "PRI"};
    const char* rn = (rule >= 0 && rule <= 4) ? rules[rule] : "";
    char title[64];
    // A setup time of 0xFFFF leaves the setup figure out of the title.
    if (setup_time == 0xFFFF)
        std::snprintf(title, sizeof title, "%s %s", name, rn);
    else
        std::snprintf(title, sizeof title, "%s   %s   %s%u", name, rn, "Su:", setup_time);
    const int w = static_cast<int>(BOX_WIDTH * plant->ui->scale_x());
    const int h = static_cast<int>(UNIT_ROW_HEIGHT * plant->ui->scale_y());
    const int x = panel_x, y = panel_y;
    p->rect(x, y, w, BOX_TITLE_HEIGHT + active_units * h, -1, true);
    p->rect(x + 1, y + 1, w - 2, 18, panel_colour, false);
    p->rect(x + 1, y + 20, w - 2, active_units * h + 3, panel_colour, false);
    // In load view the box has a single row, used for the two load bars.
    const int rows = plant->show_load ? 1 : active_units;
    for (int i = 0; i < rows; ++i)
        p->rect(x + 4, y + 23 + i * h, w - 8, h - 3, row_colour, false);
    p->text(x + 8, y + 2, title, ink_on(panel_colour, title_colour));
    if (!plant->show_load) {
        draw_units(true);
        return;
    }
    for (const auto& m : plant->Machines)
        load_scale = std::max({load_scale, m->load_minutes_1, m->load_minutes_2});
    // The bars stand on white, not on the unit rows' colour.
    p->rect(x + 4, y + 23, w - 8, h - 3, 0xFFFFFF, false);
    const int inner = w - 8;
    const int64_t figures[2] = {load_minutes_1, load_minutes_2};
    for (int k = 0; k < 2; ++k) {
        // A bar's length is the figure's share of the scale over the inner width less 40. For
        // example, 90 of 180 over 160 pixels gives 80.
        const int len = static_cast<int>(static_cast<double>(figures[k]) / static_cast<double>(load_scale) * (inner - 40));
        const int top = y + 23 + k * (h / 2);
        if (figures[k] != 0)
            p->rect(x + 4, top, len, h / 2 - 2, k == 0 ? 0x0000FF : 0x00FF00, false);
        char buf[24];
        // Minutes are printed as hours:minutes; for example, 135 prints "2:15".
        std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(figures[k] / 60), static_cast<long long>(figures[k] % 60));
        p->text(x + 4 + inner / 2, top, buf, 0);
    }
}
