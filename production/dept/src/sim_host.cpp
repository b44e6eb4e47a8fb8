// The plant's view of the session.
#include "sim_host.h"

// Both sides of the test read the session's one tick count, so a count of 5 becomes 5u, and any
// negative count gives 0.
uint32_t ViewSimHost::tick() const
{
    // Before the first tick the count is -1; the shop floor counts from 0.
    return view_.tick_count < 0 ? 0u : static_cast<uint32_t>(view_.tick_count);
}

int ViewSimHost::shift_mode() const { return view_.clock.shift_mode; }

SimDateTime ViewSimHost::now() const { return view_.clock.current; }

// The clock's flags are integers, and any nonzero value counts as true.
bool ViewSimHost::is_day_start() const { return view_.clock.IsDayStart() != 0; }
bool ViewSimHost::is_new_week() const { return view_.clock.IsNewWeek() != 0; }
bool ViewSimHost::is_new_month() const { return view_.clock.IsNewMonth() != 0; }
bool ViewSimHost::is_new_year() const { return view_.clock.IsNewYear() != 0; }
// The view and clock take 16-bit values, so the state and mode are narrowed on the way in.
void ViewSimHost::set_run_state(int state) { view_.SetRunState(static_cast<int16_t>(state)); }
void ViewSimHost::set_shift_mode(int mode) { view_.clock.SetShiftMode(static_cast<int16_t>(mode)); }

bool ViewSimHost::version_at_least(LayoutVersion id) const
{
    // The id is passed as its text, and any nonzero answer means the layout is at least that
    // version.
    return view_.CheckVersionId(id.text()) != 0;
}

void ViewSimHost::log_decision(const char* key, const std::string& item, const std::string& old_value,
                               const std::string& new_value)
{
    // Every entry is filed under "Prd", with zeros for the view's last two arguments.
    view_.log_decision("Prd", key, item, old_value, new_value, 0, 0);
}

int ViewSimHost::rng() { return view_.rand(); }

SimDateTime ViewSimHost::add_work_days(const SimDateTime& date, int n) const
{
    return view_.clock.AddWorkDays(date, n);
}

int ViewSimHost::weekday(const SimDateTime& date) const { return weekday_of(date); }
SimDateTime ViewSimHost::work_day_start() const { return view_.clock.WorkDayStart(); }
int32_t ViewSimHost::minutes_since_1990(const SimDateTime& date) const { return date_to_minutes(date); }
// SHIFT_THREE gives 30 days. Any other shift mode gives 22.
int ViewSimHost::work_days_per_month() const { return view_.clock.shift_mode == SHIFT_THREE ? 30 : 22; }
int ViewSimHost::scenario_shift_mode() const { return view_.clock.scenario_shift_mode; }
