// Purchasing's view of the session.
#include "purchasing_host.h"
#include "app/app_types.h"
#include "foundation/randtables.h"

// CheckVersionId's nonzero result becomes true.
bool ViewPurchasingHost::version_at_least(LayoutVersion id) const { return view_.CheckVersionId(id.text()) != 0; }
SimDateTime ViewPurchasingHost::today() const { return view_.clock.current; }

SimDateTime ViewPurchasingHost::add_work_days(const SimDateTime& date, int n) const
{
    return view_.clock.AddWorkDays(date, n);
}

void ViewPurchasingHost::skip_to_work_day(SimDateTime& date) const { view_.clock.SkipToWorkDay(date); }
bool ViewPurchasingHost::is_work_day(int weekday) const { return view_.clock.IsWorkDay(weekday) != 0; }
bool ViewPurchasingHost::is_new_week() const { return view_.clock.IsNewWeek() != 0; }
bool ViewPurchasingHost::is_new_month() { return view_.clock.IsNewMonth() != 0; }
int ViewPurchasingHost::work_hours_per_day() const { return view_.clock.work_hours_per_day(); }
int ViewPurchasingHost::work_days_this_month() const { return view_.clock.work_days_this_month; }
int32_t ViewPurchasingHost::tick_count() const { return view_.tick_count; }
// Draws from the shared random tables by name, such as "SUPPLIER_PLT" from needed_rand_tables,
// without going through the view.
double ViewPurchasingHost::draw_table(const char* name) { return draw_rand_table(name); }
// The hold is entered as HELD_PURCHASING, and restart_day ticks the simulation with
// RESTART_PURCHASING.
void ViewPurchasingHost::enter_hold() { view_.EnterHold(HELD_PURCHASING); }
void ViewPurchasingHost::restart_day() { view_.SimulationTick(RESTART_PURCHASING); }

void ViewPurchasingHost::log_decision(const char* key, const std::string& item, const std::string& old_value,
                                      const std::string& new_value)
{
    // Every purchasing decision is logged under "Prc", with 0 in the two trailing arguments.
    view_.log_decision("Prc", key, item, old_value, new_value, 0, 0);
}
