// The market's view of the session.
#include "market_host.h"
#include "foundation/randtables.h"

SimDateTime ViewMarketHost::today() const { return view_.clock.current; }
SimDateTime ViewMarketHost::start_date() const { return view_.clock.start_date; }

SimDateTime ViewMarketHost::add_work_days(const SimDateTime& date, int n) const
{
    return view_.clock.AddWorkDays(date, n);
}

void ViewMarketHost::skip_to_work_day(SimDateTime& date) const { view_.clock.SkipToWorkDay(date); }

// The leading :: calls the free count_work_days, not this member of the same name, which would
// otherwise call itself without end.
int ViewMarketHost::count_work_days(const SimDateTime& end, const SimDateTime& start) const
{
    return ::count_work_days(end, start);
}

// These are fixed figures: a three-shift clock counts 30 work days in a month and any other shift
// mode counts 22. Unlike work_days_this_month, they are not read from the calendar.
int ViewMarketHost::month_work_days() const { return view_.clock.shift_mode == SHIFT_THREE ? 30 : 22; }
int ViewMarketHost::work_hours_per_day() const { return view_.clock.work_hours_per_day(); }
int ViewMarketHost::work_days_this_month() const { return view_.clock.work_days_this_month; }
int ViewMarketHost::work_days_last_month() const { return view_.clock.work_days_last_month; }
int ViewMarketHost::years_elapsed() const { return view_.clock.years_elapsed; }
int32_t ViewMarketHost::tick_count() const { return view_.tick_count; }
// The clock answers with ints, and any non-zero value counts as true.
bool ViewMarketHost::is_new_month() { return view_.clock.IsNewMonth() != 0; }
bool ViewMarketHost::is_new_year() { return view_.clock.IsNewYear() != 0; }
bool ViewMarketHost::job_shop() const { return view_.job_shop != 0; }
// This is true for any hold, not only the one enter_hold starts for marketing.
bool ViewMarketHost::in_hold() const { return view_.run_state == RUN_HOLD; }
bool ViewMarketHost::management_feature() const { return view_.management_feature != 0; }
bool ViewMarketHost::pause_events() const { return view_.pause_events != 0; }
float ViewMarketHost::reputation_ratio() const { return view_.reputation.current_figure; }

// The ratio is stored as given, with no range check. It becomes the current figure first and is
// then added as the period's value, and the reputation pane is told to refresh.
void ViewMarketHost::add_reputation_value(float ratio)
{
    view_.reputation.current_figure = ratio;
    view_.reputation.AddPeriodValue(ratio);
    view_.notify_panes(PANE_REPUTATION);
}

int ViewMarketHost::rand() { return view_.rand(); }
// Draws from the named shared random table, not from the view's generator that rand uses.
double ViewMarketHost::draw_table(const char* name) { return draw_rand_table(name); }
// Holds the whole view, tagged as held by marketing.
void ViewMarketHost::enter_hold() { view_.EnterHold(HELD_MARKETING); }
// The layout id is compared through its text form, and the view's non-zero answer means the
// session is at that version or later.
bool ViewMarketHost::version_at_least(LayoutVersion id) const { return view_.CheckVersionId(id.text()) != 0; }

void ViewMarketHost::log_decision(const char* key, const std::string& item, const std::string& old_value,
                                  const std::string& new_value)
{
    // Every entry is logged under the "Mrk" tag, with both trailing numeric fields set to zero.
    view_.log_decision("Mrk", key, item, old_value, new_value, 0, 0);
}
