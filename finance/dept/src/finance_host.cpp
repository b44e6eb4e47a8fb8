// Finance's view of the session.
#include "finance_host.h"
#include "app/run_log.h"
#include "foundation/msgbox.h"

// Each member forwards to the view's counters, clock or run state. The clock's int results become
// bool through != 0.
int32_t ViewFinanceHost::tick() const { return view_.tick_count; }
SimDateTime ViewFinanceHost::today() const { return view_.clock.current; }
SimDateTime ViewFinanceHost::start_date() const { return view_.clock.start_date; }
// is_new_year and is_new_month are the non-const ones here, matching the interface's declarations.
bool ViewFinanceHost::is_new_year() { return view_.clock.IsNewYear() != 0; }
bool ViewFinanceHost::is_new_month() { return view_.clock.IsNewMonth() != 0; }
bool ViewFinanceHost::is_day_start() const { return view_.clock.IsDayStart() != 0; }
bool ViewFinanceHost::is_month_closing() const { return view_.clock.IsMonthClosing() != 0; }

SimDateTime ViewFinanceHost::last_closed_month_end() const
{
    // The clock is asked relative to its own current date.
    return view_.clock.LastClosedMonthEnd(view_.clock.current);
}

SimDateTime ViewFinanceHost::year_end(const SimDateTime& date) const { return view_.clock.YearEnd(date); }
int ViewFinanceHost::years_elapsed() const { return view_.clock.years_elapsed; }
int ViewFinanceHost::months_elapsed() const { return view_.clock.months_elapsed; }
int ViewFinanceHost::work_days_this_year() const { return view_.clock.work_days_this_year; }
int ViewFinanceHost::work_hours_per_day() const { return view_.clock.work_hours_per_day(); }
int ViewFinanceHost::date_order() const { return view_.clock.date_order; }
bool ViewFinanceHost::in_hold() const { return view_.run_state == RUN_HOLD; }
bool ViewFinanceHost::run_over() const { return view_.run_state == RUN_OVER; }
void ViewFinanceHost::end_run() { view_.SetRunState(RUN_OVER); }
void ViewFinanceHost::stop_run() { view_.SetRunState(RUN_STOPPED); }
// True when the view's third debug value is non-zero.
bool ViewFinanceHost::daily_refresh() const { return view_.debug_values[2] != 0; }
// The :: prefix calls the free function of this name, not this member, which would recurse.
int32_t ViewFinanceHost::work_days_per_month() const { return ::work_days_per_month(); }
bool ViewFinanceHost::version_at_least(LayoutVersion id) const { return view_.CheckVersionId(id.text()) != 0; }

int ViewFinanceHost::reputation_percent() const
{
    // The cast truncates the pane's percentage toward zero.
    return static_cast<int>(CReputationPane::ReputationPercent(view_.reputation.displayed));
}

// The same :: qualification keeps this from calling itself.
void ViewFinanceHost::log_part_sum() { ::log_part_sum(); }
