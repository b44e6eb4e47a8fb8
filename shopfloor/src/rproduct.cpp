// Production products: monthly statistics and their saved record.
#include "shopfloor/rproduct.h"
#include "shopfloor/plant.h"
#include "ports/departments.h"
#include <string_view>
#include <algorithm>

// Only a block closed here counts in the statistics. At most six closed blocks are kept: when a
// seventh closes, the oldest is dropped. Mean and deviation are then taken over what remains and
// truncated to whole numbers.
void RProduct::on_new_month()
{
    lead_times.close_block();
    if (lead_times.block_count() > 6)
        lead_times.remove_oldest_block();
    lead_time_mean = static_cast<uint32_t>(lead_times.mean());
    lead_time_std = static_cast<uint32_t>(lead_times.std_deviation());
    // Only accumulators 0 and 2 are folded into their means and reset. acc[1] and means[1] keep
    // their values across the month. Each mean must be read before its clear, or the month's
    // figure is lost.
    means[0] = static_cast<uint16_t>(acc[0].mean());
    means[2] = static_cast<uint16_t>(acc[2].mean());
    acc[0].clear();
    acc[2].clear();
}

// Free stock is the final job's output that belongs to no work order (null order, key 0,0). It is
// 0 when final_job names no job.
int64_t RProduct::free_stock_at_final_job(const Plant& plant) const
{
    const RJob* j = plant.job(final_job);
    return j ? j->get_output_qty(nullptr, 0, 0) : 0;
}

namespace {

// forecast_slots has two entries: 32-bit (16-bit before BG_1042) for files before BG_1043, and
// 64-bit from BG_1043 on. Any one file carries exactly one of them.
constexpr RecordField<RProduct> product_head[] = {
    field<&RProduct::code>(CHARS).named("code"),
    field<&RProduct::final_job>(U16).named("final job"),
    field<&RProduct::release_hours>(U16).named("release hours"),
    field<&RProduct::passes_constraint>(U16).named("passes the constraint"),
    field<&RProduct::forecast_slots>(I32).narrower_before(BG_1042, I16).before(BG_1043).within(0, INT32_MAX).named("forecast slots"),
    field<&RProduct::forecast_slots>(I64).since(BG_1043).within(0, PLAN_UNITS_MAX).named("forecast slots"),
    field<&RProduct::in_process>(I32).narrower_before(BG_1040, I16).named("units in process"),
    field<&RProduct::on_order>(I32).narrower_before(BG_1040, I16).named("units on order"),
    // Departures only ever fall: the file keeps the 16-bit floor.
    field<&RProduct::departures>(I16).saturated().named("departures"),
    field<&RProduct::order_up_to>(U16).named("order up to"),
    field<&RProduct::reorder_point>(U16).named("reorder point"),
    field<&RProduct::red_line_level>(U16).named("red line level"),
    field<&RProduct::stock_policy>(I16).within(0, 1).named("stock policy"),
    field<&RProduct::mrp_lead_time>(U16).named("MRP lead time"),
    field<&RProduct::on_stock>(U16).named("units on stock"),
    field<&RProduct::lead_days>(U16).named("lead days"),
    field<&RProduct::lead_time_mean>(U32).named("mean lead time"),
    field<&RProduct::lead_time_std>(U32).named("lead time's standard deviation"),
};
LIST_RECORD_TABLE(product_head);
// 85 bytes in files before BG_1040, 89 before BG_1042, 137 before
// BG_1043.
static_assert(file_size(product_head) == 233);

// After the lead-time statistics and the monthly means.
constexpr RecordField<RProduct> product_tail[] = {
    field<&RProduct::extra_item>(U16).since(BG_1019).named("extra item"),
    field<&RProduct::position>(U16).since(BG_1019).named("position"),
    field<&RProduct::buy>(U16).since(BG_1019).named("buy"),
    field<&RProduct::on_customer_orders>(I32).since(BG_1020).narrower_before(BG_1040, I16).named("units on customer orders"),
    field<&RProduct::priority>(I16).since(BG_1025).absent(0).named("priority"),
};
LIST_RECORD_TABLE(product_tail);

} // namespace

// The write order is head fields, lead-time statistics, every accumulator, every monthly mean as
// 16 bits, then the tail. load_state reads in this same order. From BG_1043 on, the statistics are
// written in their wide form.
void RProduct::save_state(ByteWriter& w, const SimHost* versions) const
{
    // A null versions pointer means the current layout: every gated field counts as present.
    auto since = [&](LayoutVersion id) { return !versions || versions->version_at_least(id); };
    write_fields(w, *this, product_head, since);
    const bool wide = since(BG_1043);
    lead_times.save(w, wide);
    for (const auto& a : acc)
        a.save(w, wide);
    for (uint16_t m : means)
        w.u16(m);
    write_fields(w, *this, product_tail, since);
}

// Mirrors save_state step for step; any failed read or bound leaves the reader not ok, and that is
// the result.
bool RProduct::load_state(ByteReader& r, const SimHost* versions)
{
    auto since = [&](LayoutVersion id) { return !versions || versions->version_at_least(id); };
    read_fields(r, *this, product_head, since);
    const bool wide = since(BG_1043);
    lead_times.load(r, wide);
    for (auto& a : acc)
        a.load(r, wide);
    for (uint16_t& m : means)
        m = r.u16();
    read_fields(r, *this, product_tail, since);
    return r.ok();
}
