// Production's blocks of the policies file: the work-order planning
// settings, each machine's dispatch rule and work-order acceptance, and the
// release settings. The file carries no counts: the size follows the
// scenario's machines.
#include "production/production_wnd.h"
#include "foundation/record_fields.h"
#include <cmath>

namespace {

// The block's three parts as the file holds them: the work-order planning settings, one row per
// machine, the release settings.
struct PlanningSettings {
    // The members follow the order of planning_fields, and write_policies fills them in that same
    // order, from the matching plant members.
    int16_t mode = 0, parameter = 0, countdown = 0, demand = 0, quantity = 0, red_level = 0;
};
struct MachineSettings {
    int16_t rule = 0, acceptance = 0;
};
struct ReleaseSettings {
    int16_t policy = 0, lead = 0, option = 0, assembly = 0, shipping = 0, constraint = 0;
    float factor = 0;
};

// Each entry ties a member to its 16-bit storage, an allowed range where one is given, and a name.
// The countdown and the red line level carry no range, so any 16-bit value passes.
constexpr RecordField<PlanningSettings> planning_fields[] = {
    field<&PlanningSettings::mode>(I16).within(0, 2).named("work order planning mode"),
    field<&PlanningSettings::parameter>(I16).within(0, 32767).named("work order planning parameter"),
    field<&PlanningSettings::countdown>(I16).named("days to the next work order planning"),
    field<&PlanningSettings::demand>(I16).within(0, 32767).named("work order minimum demand"),
    field<&PlanningSettings::quantity>(I16).within(0, 32767).named("work order minimum quantity"),
    field<&PlanningSettings::red_level>(I16).named("red line level policy"),
};
LIST_RECORD_TABLE(planning_fields);
constexpr RecordField<MachineSettings> machine_fields[] = {
    field<&MachineSettings::rule>(I16).within(RULE_FIFO, RULE_PRI).named("dispatch rule"),
    field<&MachineSettings::acceptance>(I16).within(0, 1).named("work order acceptance"),
};
LIST_RECORD_TABLE(machine_fields);
// The factor is the block's only float field; the other six are 16-bit.
constexpr RecordField<ReleaseSettings> release_fields[] = {
    field<&ReleaseSettings::policy>(I16).within(0, 5).named("raw material release policy"),
    field<&ReleaseSettings::lead>(I16).named("MRP lead time"),
    field<&ReleaseSettings::option>(I16).within(0, 1).named("MRP option"),
    field<&ReleaseSettings::assembly>(I16).within(0, 32767).named("assembly buffer"),
    field<&ReleaseSettings::shipping>(I16).within(0, 32767).named("shipping buffer"),
    field<&ReleaseSettings::constraint>(I16).within(0, 32767).named("constraint buffer"),
    field<&ReleaseSettings::factor>(F32).within(0, 100).named("release factor"),
};
LIST_RECORD_TABLE(release_fields);

} // namespace

// Only the machine part scales: with four machines, the block is the planning part, plus four
// machine rows, plus the release part.
int32_t CProductionWnd::policies_size() const
{
    return static_cast<int32_t>(file_size(planning_fields) + file_size(machine_fields) * Machines.size() +
                                file_size(release_fields));
}

// Writing and reading use the same three tables, so the two sides stay matched field for field.
void CProductionWnd::write_policies(RecordWriter& out) const
{
    write_fields(out, PlanningSettings{wo_planning_mode, wo_planning_parameter, wo_planning_countdown, min_wo_demand,
                                     min_wo_quantity, red_level_policy},
                 planning_fields);
    // The rows go out in Machines order, and read_policies hands row i back to machine i.
    for (const auto& m : Machines)
        write_fields(out, MachineSettings{m->rule, m->acceptance}, machine_fields);
    write_fields(out,
                 ReleaseSettings{release_policy, mrp_lead_time_minutes, mrp_option, assembly_buffer_hours,
                               shipping_buffer_hours, constraint_buffer_hours, contract_factor},
                 release_fields);
}

// With apply false, the block is only checked; nothing in the plant changes.
bool CProductionWnd::read_policies(RecordReader& in, bool apply)
{
    plan_changed();
    PlanningSettings planning;
    read_fields(in, planning, planning_fields);
    // The number of rows comes from the current scenario's machines, since the file stores no
    // count.
    std::vector<MachineSettings> machines(Machines.size());
    for (MachineSettings& m : machines)
        read_fields(in, m, machine_fields);
    ReleaseSettings release;
    read_fields(in, release, release_fields);
    // A block with a value the plant cannot run is passed over whole.
    if (in.failed())
        return false;
    // Everything has been read into locals up to here. A failed read therefore returns before any
    // member is touched, and the plant keeps its old settings whole.
    if (!apply)
        return true;
    wo_planning_mode = planning.mode;
    wo_planning_parameter = planning.parameter;
    wo_planning_countdown = planning.countdown;
    min_wo_demand = planning.demand;
    min_wo_quantity = planning.quantity;
    red_level_policy = planning.red_level;
    // Row i is the i-th one read, so it belongs to Machines[i].
    for (size_t i = 0; i < Machines.size(); ++i) {
        Machines[i]->rule = machines[i].rule;
        Machines[i]->acceptance = machines[i].acceptance;
    }
    release_policy = release.policy;
    mrp_lead_time_minutes = release.lead;
    mrp_option = release.option;
    assembly_buffer_hours = release.assembly;
    shipping_buffer_hours = release.shipping;
    constraint_buffer_hours = release.constraint;
    // The release factor is stored in contract_factor.
    contract_factor = release.factor;
    return true;
}
