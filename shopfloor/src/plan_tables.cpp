// Plan tables: forward loading per unit, backward drum-buffer-rope loading, one parallel line.
#include "shopfloor/plan_tables.h"
#include "shopfloor/plant.h"
#include <algorithm>
#include <climits>

namespace {

// Minutes of a request's work, whole: a request holds at most 65,535 parts
// and a part at most 65,535 minutes (a job's time, or its share of a planning
// batch), 4,294,836,225 minutes; with a setup of at most 65,535 that stays
// below CANNOT_PLAN, the 32-bit mark of "cannot plan". Below 2^24 minutes the
// float product is the one plans have always taken; past it a float drops the
// product's last units, so it is taken in a double, which holds it exactly.
uint32_t process_minutes(float parts, float minutes_per_part)
{
    const float v = parts * minutes_per_part;
    if (!(v >= 1.0f))
        return CANNOT_PLAN;
    if (v < 16777216.0f)
        return static_cast<uint32_t>(v);
    return static_cast<uint32_t>(static_cast<double>(parts) * static_cast<double>(minutes_per_part));
}

// Adds the machine's setup minutes to a process time that is already known not to be CANNOT_PLAN.
uint32_t plus_setup(uint32_t process, uint32_t setup)
{
    return process + setup;
}

// Requests without a work order count as due last (INT32_MAX), so they never break the buffer and
// sort after all dated work in retime.
int32_t due_of(const PlanSlot& s)
{
    return s.entry->request->wo ? s.entry->request->wo->due_minute : INT32_MAX;
}

} // namespace

// Keeps one Unit record for each unit of the machine, in the machine's order, so a unit index here
// is also an index into machine->Units.
RForwardPlanTable::RForwardPlanTable(Plant& p, int mi)
    : plant(&p), machine_index(static_cast<uint16_t>(mi)), machine(p.Machines[static_cast<size_t>(mi)].get())
{
    units.resize(machine->Units.size());
}

// Setup is charged when the unit has no earlier job or a different job. For example, 10 parts at 3
// minutes with a setup of 15 gives 45 after another job and 30 after the same job.
uint32_t RForwardPlanTable::entry_duration(const RJob* previous, const Waiting_WO_Data& e) const
{
    const uint32_t process = process_minutes(static_cast<float>(e.request->quantity), e.job->minutes_per_part);
    if (process == CANNOT_PLAN)
        return CANNOT_PLAN;
    if (!previous || previous->job_number != e.job->job_number)
        return plus_setup(process, machine->setup_time);
    return process;
}

// Within this plan, a unit's previous job is the job of its last planned slot. Before any slot, it
// is the job the unit last ran.
const RJob* RForwardPlanTable::previous_job(int unit) const
{
    const Unit& u = units[static_cast<size_t>(unit)];
    if (!u.line.empty())
        return u.line.back().entry->job;
    return plant->job(machine->Units[static_cast<size_t>(unit)]->last_job);
}

// Picks the unit where the entry would end first. With loads 100 and 60, and durations 30 (same
// job) and 45 (setup), the ends are 130 and 105, so unit 1 wins. Ties go to the lower index
// because the test is strict. One CANNOT_PLAN on any unit makes the whole entry unplannable (-1),
// and duration is left unset.
int16_t RForwardPlanTable::best_unit(const Waiting_WO_Data& e, uint32_t& duration) const
{
    int16_t best = -1;
    int64_t best_end = INT64_MAX;
    for (size_t i = 0; i < units.size(); ++i) {
        const uint32_t d = entry_duration(previous_job(static_cast<int>(i)), e);
        if (d == CANNOT_PLAN)
            return -1;
        const int64_t end = units[i].load + d;
        if (end < best_end) {
            best_end = end;
            best = static_cast<int16_t>(i);
            duration = d;
        }
    }
    return best;
}

int16_t RForwardPlanTable::AddIntoTable(Waiting_WO_Data* e, uint32_t& duration)
{
    const int16_t u = best_unit(*e, duration);
    if (u < 0)
        return -1;
    Unit& unit = units[static_cast<size_t>(u)];
    // Slots are laid end to end from minute 0, so a unit's load is always the end of its last
    // slot.
    unit.line.push_back({e, duration, unit.load, unit.load + duration, 0});
    unit.load += duration;
    return u;
}

// Gives the first matching slot, scanning units in index order, keyed by work order and job. The
// start is rebuilt as the sum of the durations before it on that unit. It returns -1 when no slot
// matches.
int64_t RForwardPlanTable::planned_start(const void* wo, int job_number) const
{
    for (const Unit& u : units) {
        int64_t sum = 0;
        for (const PlanSlot& s : u.line) {
            if (s.entry->request->wo == wo && s.entry->job->job_number == job_number)
                return sum;
            sum += s.duration;
        }
    }
    return -1;
}

// Returns 0 for a unit with no slots.
int64_t RForwardPlanTable::unit_end(int unit) const
{
    int64_t end = 0;
    for (const PlanSlot& s : units[static_cast<size_t>(unit)].line)
        end = std::max(end, s.start + s.duration);
    return end;
}

// For a job with inputs, only the parts the input stock can cover are planned. For example, with 4
// started, 10 remaining and stock for 3, the plan covers 7 parts. The plan takes no work when
// nothing is started and the stock covers nothing.
uint32_t RAvailableWorkPlanTable::entry_duration(const RJob* previous, const Waiting_WO_Data& e) const
{
    const Waiting_WO& r = *e.request;
    int parts = r.quantity;
    if (!e.job->inputs.empty())
        parts = r.started + static_cast<int>(std::min<int64_t>(r.remaining(), e.job->parts_from_inputs(r.wo, r.x, r.y)));
    if (parts <= 0)
        return CANNOT_PLAN;
    const uint32_t process = process_minutes(static_cast<float>(parts), e.job->minutes_per_part);
    if (process == CANNOT_PLAN)
        return CANNOT_PLAN;
    if (!previous || previous->job_number != e.job->job_number)
        return plus_setup(process, machine->setup_time);
    return process;
}

// buffer is the minimum number of minutes each slot must end before its work order's due minute
// (see in_buffer). merge also uses it as its look-ahead window.
RDBRPlanTable::RDBRPlanTable(Plant& p, int mi, uint32_t buf)
    : plant(&p), machine_index(static_cast<uint16_t>(mi)), buffer(buf), machine(p.Machines[static_cast<size_t>(mi)].get())
{
    units.resize(machine->Units.size());
}

// The previous job here is the job that will follow the new slot, since the table fills backward.
// changeover returns only the setup part, and it stays 0 when there is no neighbour or the job is
// the same.
uint32_t RDBRPlanTable::entry_duration(const RJob* previous, const Waiting_WO_Data& e, uint32_t& changeover) const
{
    changeover = 0;
    const uint32_t process = process_minutes(static_cast<float>(e.request->quantity), e.job->minutes_per_part);
    if (process == CANNOT_PLAN)
        return CANNOT_PLAN;
    if (previous && previous->job_number != e.job->job_number) {
        const uint32_t d = plus_setup(process, machine->setup_time);
        changeover = d - process;
        return d;
    }
    return process;
}

const RJob* RDBRPlanTable::last_run_job(int unit) const
{
    return plant->job(machine->Units[static_cast<size_t>(unit)]->last_job);
}

// Backward loading: each unit's candidate end is the start of its first slot, or latest_end when
// it has none. The latest candidate wins, with ties going to the lowest index. Any CANNOT_PLAN
// rejects the entry.
int16_t RDBRPlanTable::AddIntoTable(Waiting_WO_Data* e, int64_t latest_end)
{
    int16_t best = -1;
    int64_t best_cand = INT64_MIN;
    uint32_t best_d = 0, best_c = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = 0, d;
        int64_t cand;
        if (units[i].line.empty()) {
            d = entry_duration(nullptr, *e, c);
            cand = latest_end;
        } else {
            d = entry_duration(units[i].line.front().entry->job, *e, c);
            cand = units[i].line.front().start;
        }
        if (d == CANNOT_PLAN)
            return -1;
        if (cand > best_cand) {
            best_cand = cand;
            best = static_cast<int16_t>(i);
            best_d = d;
            best_c = c;
        }
    }
    if (best < 0)
        return -1;
    Unit& u = units[static_cast<size_t>(best)];
    // For example, if the front slot starts at 500 and the new entry takes 30 plus a setup of 15,
    // then end is 500 and start is 455. The new slot spans 455 to 485, and the front slot now
    // begins at 485.
    const int64_t end = std::min<int64_t>(best_cand, latest_end);
    const int64_t start = end - best_d;
    const uint32_t dur = best_d - best_c;
    u.time += static_cast<int64_t>(dur) + best_c;
    if (!u.line.empty() && best_c != 0) {
        // One setup moves to the slot behind: its duration was without one.
        PlanSlot& next = u.line.front();
        next.duration += best_c;
        next.start -= best_c;
        next.changeover += best_c;
    }
    u.line.insert(u.line.begin(), PlanSlot{e, dur, start, start + dur, 0});
    return best;
}

// Gives the first unit holding a slot for e, by pointer, and puts its start into start. start is
// untouched when the result is -1.
int16_t RDBRPlanTable::find_entry(const Waiting_WO_Data* e, int64_t& start) const
{
    for (size_t i = 0; i < units.size(); ++i)
        for (const PlanSlot& s : units[i].line)
            if (s.entry == e) {
                start = s.start;
                return static_cast<int16_t>(i);
            }
    return -1;
}

// For example, with due 1000, end 900 and buffer 120, the margin of 100 is short, so the plan is
// not in buffer.
bool RDBRPlanTable::in_buffer() const
{
    for (const Unit& u : units)
        for (const PlanSlot& s : u.line)
            if (static_cast<int64_t>(due_of(s)) - s.end < static_cast<int64_t>(buffer))
                return false;
    return true;
}

// First charges each unit's front slot the setup from the job the unit last ran. Then slots
// starting before minute are moved to begin there, chained end to start, stopping at the first
// slot already clear. For example, at minute 100, slots starting at 80 (30 long), 105 (20 long)
// and 200 become 100–130, 130–150 and 200.
void RDBRPlanTable::push_forward(int64_t minute)
{
    for (size_t i = 0; i < units.size(); ++i) {
        auto& line = units[i].line;
        if (line.empty())
            continue;
        uint32_t c = 0;
        entry_duration(last_run_job(static_cast<int>(i)), *line.front().entry, c);
        if (c != 0) {
            line.front().duration += c;
            line.front().start -= c;
            line.front().changeover += c;
        }
        int64_t run = minute;
        for (PlanSlot& s : line) {
            if (s.start >= run)
                break;
            s.start = run;
            s.end = run + s.duration;
            run = s.end;
        }
    }
    if (in_buffer())
        return;
    merge();
}

// Each unit has a cursor, and slots are visited across units in order of end, with ties going to
// the lower unit. A slot S followed on its unit by a different job looks ahead, in the same end
// order, for a slot of S's job ending within S.end + buffer. That slot is moved directly behind S
// without its changeover.
void RDBRPlanTable::merge()
{
    const size_t n = units.size();
    std::vector<int> pos(n, 0);
    auto valid = [&](const std::vector<int>& p, size_t u) { return static_cast<size_t>(p[u]) < units[u].line.size(); };
    auto earliest_end = [&](const std::vector<int>& p) {
        int best = -1;
        for (size_t u = 0; u < n; ++u)
            if (valid(p, u) && (best < 0 || units[u].line[static_cast<size_t>(p[u])].end <
                                                units[static_cast<size_t>(best)].line[static_cast<size_t>(p[static_cast<size_t>(best)])].end))
                best = static_cast<int>(u);
        return best;
    };
    for (;;) {
        const int su = earliest_end(pos);
        if (su < 0)
            return;
        auto& sline = units[static_cast<size_t>(su)].line;
        const size_t si = static_cast<size_t>(pos[static_cast<size_t>(su)]);
        const PlanSlot S = sline[si];
        ++pos[static_cast<size_t>(su)];
        // Nothing to gain when S is its unit's last slot or is already followed by its own job.
        if (si + 1 == sline.size() || sline[si + 1].entry->job == S.entry->job)
            continue;
        std::vector<int> cp = pos;
        int tu = -1;
        for (;;) {
            const int v = earliest_end(cp);
            if (v < 0)
                break;
            const PlanSlot& X = units[static_cast<size_t>(v)].line[static_cast<size_t>(cp[static_cast<size_t>(v)])];
            if (static_cast<int64_t>(X.end) > static_cast<int64_t>(S.end) + buffer)
                break;
            if (X.entry->job == S.entry->job) {
                tu = v;
                break;
            }
            ++cp[static_cast<size_t>(v)];
        }
        if (tu < 0)
            continue;
        const size_t ti = static_cast<size_t>(cp[static_cast<size_t>(tu)]);
        PlanSlot T = units[static_cast<size_t>(tu)].line[ti];
        T.start = S.end;
        // It now follows the same job: only the changeover it carried goes.
        T.duration -= T.changeover;
        T.changeover = 0;
        T.end = T.start + T.duration;
        units[static_cast<size_t>(tu)].line.erase(units[static_cast<size_t>(tu)].line.begin() + static_cast<std::ptrdiff_t>(ti));
        if (static_cast<int>(ti) < pos[static_cast<size_t>(tu)])
            --pos[static_cast<size_t>(tu)];
        auto& line = units[static_cast<size_t>(su)].line;
        // T lands right after S, at S's unit cursor. The cursor then passes it so retime treats it
        // as placed.
        line.insert(line.begin() + pos[static_cast<size_t>(su)], T);
        ++pos[static_cast<size_t>(su)];
        // retime moves every cursor to the end of its line, so the next earliest_end finds nothing
        // and at most one slot moves per call.
        retime(pos);
    }
}

// Everything from the cursors onward is placed again. Each unit's clock starts at the end of its
// last placed slot, or 0. The earliest-due head slot is taken each round (ties to the lower unit)
// and put on the unit where it would end first. Its setup is judged against that unit's previous
// placed job, or the job it last ran.
void RDBRPlanTable::retime(std::vector<int>& pos)
{
    const size_t n = units.size();
    std::vector<int64_t> time(n, 0);
    for (size_t u = 0; u < n; ++u)
        time[u] = pos[u] > 0 ? units[u].line[static_cast<size_t>(pos[u] - 1)].end : 0;
    for (;;) {
        int pick = -1;
        for (size_t u = 0; u < n; ++u) {
            if (static_cast<size_t>(pos[u]) >= units[u].line.size())
                continue;
            if (pick < 0 || due_of(units[u].line[static_cast<size_t>(pos[u])]) <
                                due_of(units[static_cast<size_t>(pick)].line[static_cast<size_t>(pos[static_cast<size_t>(pick)])]))
                pick = static_cast<int>(u);
        }
        if (pick < 0)
            return;
        auto& from = units[static_cast<size_t>(pick)].line;
        PlanSlot s = from[static_cast<size_t>(pos[static_cast<size_t>(pick)])];
        from.erase(from.begin() + pos[static_cast<size_t>(pick)]);
        int best = -1;
        int64_t best_end = 0;
        uint32_t best_d = 0, best_c = 0;
        for (size_t u = 0; u < n; ++u) {
            const RJob* prev = pos[u] > 0 ? units[u].line[static_cast<size_t>(pos[u] - 1)].entry->job
                                          : last_run_job(static_cast<int>(u));
            uint32_t c = 0;
            uint32_t d = entry_duration(prev, *s.entry, c);
            // An unplannable duration keeps the slot's old length, so every head slot is still
            // placed and the loop ends.
            if (d == CANNOT_PLAN)
                d = s.duration;
            const int64_t end = time[u] + d;
            if (best < 0 || end < best_end) {
                best = static_cast<int>(u);
                best_end = end;
                best_d = d;
                best_c = c;
            }
        }
        s.start = time[static_cast<size_t>(best)];
        s.duration = best_d;
        s.changeover = best_c;
        s.end = s.start + s.duration;
        auto& to = units[static_cast<size_t>(best)].line;
        to.insert(to.begin() + pos[static_cast<size_t>(best)], s);
        ++pos[static_cast<size_t>(best)];
        time[static_cast<size_t>(best)] = s.end;
    }
}

RParallelFPT::RParallelFPT(Plant& p, int mi)
    : plant(&p), machine_index(static_cast<uint16_t>(mi)), machine(p.Machines[static_cast<size_t>(mi)].get())
{
}

// Inserts after every slot with an equal or earlier start, so time_table stays sorted by start and
// equal starts keep their arrival order.
void RParallelFPT::add_waiting_data(Waiting_WO_Data* e)
{
    const int64_t start = e->planned_start;
    PlanSlot s{e, e->planned_duration, start, start + e->planned_duration, 0};
    auto at = std::find_if(time_table.begin(), time_table.end(), [&](const PlanSlot& x) { return x.start > s.start; });
    time_table.insert(at, s);
}

// Gives the share of the window's unit-minutes taken by work. Each overlapping slot adds its work
// pro rata to the overlap. For example, in a 60-minute window on 2 units, a 60-minute slot
// overlapping by 30 with work 60 adds 30, which gives 30 / 120 = 25%.
float RParallelFPT::load_percent(int32_t start, uint16_t length) const
{
    if (length == 0 || machine->Units.empty())
        return 0.0f;
    const int64_t wend = static_cast<int64_t>(start) + length;
    int64_t total = 0;
    for (const PlanSlot& s : time_table) {
        // A zero-length slot would divide by zero below, and it holds no minutes anyway.
        if (s.duration == 0)
            continue;
        const int64_t a = std::max<int64_t>(s.start, start);
        const int64_t b = std::min<int64_t>(static_cast<int64_t>(s.start) + s.duration, wend);
        if (b <= a)
            continue;
        const int64_t work = static_cast<int64_t>(static_cast<int32_t>(s.entry->job->minutes_per_part)) *
                                 s.entry->request->quantity + machine->setup_time;
        total += (b - a) * work / s.duration;
    }
    return static_cast<float>(total) / static_cast<float>(static_cast<int32_t>(length) * static_cast<int32_t>(machine->Units.size())) * 100.0f;
}

int32_t RParallelFPT::plan_end() const
{
    // Its slots are the saved plan's: a 32-bit planned start and an MRP lead
    // time of at most 65,535 minutes, a minute of the calendar's years (below
    // 2^26) plus that.
    int64_t end = 0;
    // Gives 0 for an empty table.
    for (const PlanSlot& s : time_table)
        end = std::max(end, s.start + s.duration);
    return static_cast<int32_t>(end);
}
