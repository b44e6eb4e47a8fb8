// The Purchasing engine's ports over the scenario file and the view.
#include "purchasing_session.h"
#include "app/app_types.h"
#include "app/view.h"
#include "foundation/datafile.h"
#include "foundation/msgbox.h"
#include "foundation/randtables.h"

void DataFilePurchasingData::find_section(const char* name) { ::find_section(file_, name, section_, 1); }

void DataFilePurchasingData::get_record(int16_t topic, int16_t record)
{
    ::get_record(topic, record, section_, record_);
}

int32_t DataFilePurchasingData::item_int(int16_t n) { return get_item_int(n, record_); }
double DataFilePurchasingData::item_float(int16_t n) { return get_item_float(n, record_); }
char DataFilePurchasingData::item_char(int16_t n) { return get_item_char(n, record_); }

std::string DataFilePurchasingData::item_text(int16_t n)
{
    std::string out;
    get_item(n, record_, out);
    return out;
}

void DataFilePurchasingData::item_error(int16_t n)
{
    data_file_position().item = n;
    data_load_error(LOAD_ITEM);
}

void DataFilePurchasingData::index_overflow(const char* name)
{
    check_index(0, 0, name);
    fatal_error(name);
}

void DataFilePurchasingData::refuse(const char* text) { fatal_error(text); }

bool ViewPurchasingHost::version_at_least(std::string_view id) const { return view_.CheckVersionId(id) != 0; }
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
double ViewPurchasingHost::draw_table(const char* name) { return draw_rand_table(name); }
void ViewPurchasingHost::enter_hold() { view_.EnterHold(HELD_PURCHASING); }
void ViewPurchasingHost::restart_day() { view_.SimulationTick(RESTART_PURCHASING); }

void ViewPurchasingHost::log_decision(const char* key, const std::string& item, const std::string& old_value,
                                      const std::string& new_value)
{
    view_.log_decision("Prc", key, item, old_value, new_value, 0, 0);
}
