// The simulated clock.
#include "app/clock.h"
#include "foundation/record_fields.h"
#include "foundation/binfile.h"
#include "foundation/datafile.h"
#include "foundation/msgbox.h"
#include "foundation/scenario_items.h"
#include <cctype>
#include <cstring>

// The simulated clock reads the scenario's TIME section, then moves one minute per tick, rolling
// the hour within the shift mode's working hours and skipping weekends when one or two shifts
// work. SetShiftMode fills work_hours, which Advance compares with hours_into_day to jump to 8:00
// of the next working day. IsNewYear and IsNewMonth latch the 8:00 moment a year or month changed,
// so every ask within that minute agrees; LoadState rebuilds those moments after a load. The
// remaining helpers do working-day date arithmetic, and the record table saves and restores the
// counters in 28 bytes.
static constexpr int FRIDAY = 6;
static constexpr int SATURDAY = 7;
static constexpr int MONDAY = 2;

// Equal to the minute; this lets IsNewYear and IsNewMonth answer true again for the rest of a
// latched minute.
static bool same_moment(const SimDateTime& a, const SimDateTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute;
}

// Weekdays run 1 to 7 (MONDAY is 2, SATURDAY 7), so slot 0 is no day and works 0 hours.
CClockPane::CClockPane()
{
    work_hours.fill(8);
    work_hours[0] = 0;
}

void CClockPane::redraw(int part, bool forced)
{
    if (display_ != nullptr)
        display_->show_part(part, forced);
}

// An unknown mode is still stored as shift_mode, but work_hours keep their previous values; a
// known mode gives all seven days the same hours, weekends included, and Advance skips the
// weekends.
void CClockPane::SetShiftMode(int16_t mode)
{
    shift_mode = mode;
    int16_t hours = 0;
    switch (mode) {
    case SHIFT_ONE: hours = 8; break;
    case SHIFT_THREE: hours = 24; break;
    case SHIFT_TWO: hours = 16; break;
    default: return;
    }
    for (int w = 1; w <= 7; ++w)
        work_hours[w] = hours;
}

// Points the load error at the TIME section's first record and the given item, so the refusal
// names that item.
static void time_item_error(int16_t item, const std::string& words)
{
    DataFilePosition& pos = data_file_position();
    pos.topic = 1;
    pos.record = 1;
    pos.item = item;
    data_load_error(LOAD_ITEM, words);
}

namespace {
// The TIME section's items, in the clock's words.
constexpr ScenarioItem start_item{1, "start date"};
constexpr ScenarioItem shift_item{2, "shift code"};
constexpr ScenarioItem order_item{3, "date order"};
constexpr ScenarioItem setting4_item = whole_item(4, "item 4", INT16_MIN, INT16_MAX);
} // namespace

static bool valid_date(const SimDateTime& d)
{
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= month_length(d.month, d.year) &&
           d.year >= 90;
}

void CClockPane::LoadTimeSection(DataFile& file)
{
    const RecordScope scope("Clock:");
    std::string text, rec;
    find_section(file, "TIME", text, 1);
    get_record(1, 1, text, rec);

    // The date order decides how a date with separators reads, so item 3
    // is taken before item 1.
    name_next_item(order_item.words);
    // Any order other than 1 or 2 leaves date_order as it was; scenario_warnings reports it.
    int32_t order = get_item_int(3, rec);
    date_order_code = order;
    if (order == 1)
        date_order = 0;
    else if (order == 2)
        date_order = 1;

    std::string date;
    name_next_item(start_item.words);
    get_item(1, rec, date);
    const std::string must = "a day of the calendar from 1990 to 2089, written ddmmyy (020195)";
    SimDateTime start{};
    // Exactly six digits are read as ddmmyy, so "020195" is day 02, month 01, year 95; anything
    // else goes through parse_date_text using the date order.
    bool six_digits = date.size() == 6;
    for (char c : date)
        six_digits = six_digits && std::isdigit(static_cast<unsigned char>(c));
    if (six_digits) {
        start = parse_ddmmyy(date.c_str());
        if (!valid_date(start))
            time_item_error(1, item_refusal(start_item.words, date, must));
    } else if (!parse_date_text(date.c_str(), date_order, start)) {
        time_item_error(1, item_refusal(start_item.words, date, must));
    }

    name_next_item(shift_item.words);
    // The codes are crossed: 2 sets three shifts and 3 sets two shifts; any other code keeps the
    // current mode, and scenario_shift_mode records the result apart from shift_mode.
    int32_t shift = get_item_int(2, rec);
    shift_code = shift;
    if (shift == 1)
        SetShiftMode(SHIFT_ONE);
    else if (shift == 2)
        SetShiftMode(SHIFT_THREE);
    else if (shift == 3)
        SetShiftMode(SHIFT_TWO);
    scenario_shift_mode = shift_mode;
    // Read again so a malformed item reports its own number.
    name_next_item(order_item.words);
    get_item_int(3, rec);
    name_next_item(setting4_item.words);
    const int32_t setting4 = get_item_int(4, rec);
    if (!setting4_item.holds(setting4))
        time_item_error(4, item_refusal(setting4_item, setting4));
    time_setting4 = static_cast<int16_t>(setting4);

    // The end is five years after the date as read, before any skip: a Saturday start moves to
    // Monday, but the end stays on that Saturday's date five years on.
    start.hour = 8;
    start.minute = 0;
    session_end = start;
    session_end.year = static_cast<int16_t>(session_end.year + 5);
    SkipToWorkDay(start);
    start_date = start;
    current = start;

    // display_frequency 1 means Advance redraws only on the hour, never each minute.
    stored_month = current.month;
    stored_year = current.year;
    years_elapsed = 0;
    work_days_this_year = 0;
    work_days_this_month = 0;
    work_days_last_month = 0;
    months_elapsed = 0;
    hours_into_day = 0;
    month_of_year = 1;
    display_frequency = 1;
}

std::vector<std::string> CClockPane::scenario_warnings() const
{
    std::vector<std::string> out;
    if (shift_code < 1 || shift_code > 3) {
        const char* kept = shift_mode == SHIFT_THREE ? "three shifts, 24 hours" : shift_mode == SHIFT_TWO ? "two shifts, 16 hours"
                                                                                                       : "one shift, 8 hours";
        out.push_back("Clock: the shift code (TIME, item 2) is " + std::to_string(shift_code) +
                      ", which changes nothing: only 1 (one shift), 2 (three shifts) and 3 (two shifts) set the "
                      "shifts, so the company works " + kept + " a day. Give 1, 2 or 3.");
    }
    if (date_order_code < 1 || date_order_code > 2)
        out.push_back("Clock: the date order (TIME, item 3) is " + std::to_string(date_order_code) +
                      ", which changes nothing: only 1 (day/month/year) and 2 (month/day/year) set it, so dates are "
                      "read and shown " + (date_order == 1 ? "month/day/year" : "day/month/year") + ". Give 1 or 2.");
    return out;
}

void CClockPane::Advance(int32_t tick_count)
{
    // The frequency picks only the redraw; any value lets the clock move.
    bool minute_form = display_frequency == 2;
    // Tick 0 moves nothing. The minute is tick % 60, so ticks 1 to 59 only change the minute; tick
    // 60 brings it to 0 and counts a worked hour. With one shift, the eighth hour makes
    // hours_into_day 8, so the hour is set back to 8 and IsDayStart steps the date on.
    if (tick_count == 0)
        return;
    current.minute = static_cast<int16_t>(tick_count % 60);
    if (current.minute != 0) {
        if (minute_form)
            redraw(1, false);
        return;
    }
    ++hours_into_day;
    int w = weekday_of(current);
    if (hours_into_day == work_hours[w]) {
        hours_into_day = 0;
        current.hour = 8;
    } else if (current.hour == 23) {
        current.hour = 0;
    } else {
        ++current.hour;
    }
    redraw(1, false);
    if (IsDayStart()) {
        // With one or two shifts a Friday steps three days to Monday; with three shifts every day
        // follows the last. The weekday was taken before the hour changed, on the same date.
        int16_t days = ((shift_mode == SHIFT_ONE || shift_mode == SHIFT_TWO) && w == FRIDAY) ? 3 : 1;
        current = add_days(current, days);
        redraw(0, false);
        redraw(2, false);
    }
}

void CClockPane::ResetYearCounters()
{
    work_days_this_year = 0;
    month_of_year = 0;
}

void CClockPane::CloseMonthCounters()
{
    work_days_last_month = work_days_this_month;
    work_days_this_month = 0;
    ++month_of_year;
}

void CClockPane::CountWorkDay()
{
    ++work_days_this_year;
    ++work_days_this_month;
}

BOOL16 CClockPane::IsNewYear()
{
    // Only the first ask at 8:00 of a new year counts the year; later asks in that minute match
    // new_year_moment and answer 1 without counting again.
    if (current.year != stored_year && current.hour == 8) {
        stored_year = current.year;
        new_year_moment = current;
        ++years_elapsed;
        return 1;
    }
    return same_moment(current, new_year_moment) ? 1 : 0;
}

BOOL16 CClockPane::IsNewMonth()
{
    if (current.month != stored_month && current.hour == 8) {
        stored_month = current.month;
        new_month_moment = current;
        return 1;
    }
    return same_moment(current, new_month_moment) ? 1 : 0;
}


// The Friday among the last day's two predecessors, else the last day: a 30-day month whose 28th
// is a Friday closes on the 28th; if neither the 28th nor the 29th is a Friday, it closes on the
// 30th.
int16_t month_closing_day(int16_t year, int16_t month)
{
    int16_t last = month_length(month, year);
    SimDateTime d{year, month, static_cast<int16_t>(last - 2), 8, 0};
    for (; d.day < last; ++d.day)
        if (weekday_of(d) == FRIDAY)
            return d.day;
    return last;
}

BOOL16 CClockPane::IsMonthClosing() const
{
    if (!IsClosingHour())
        return 0;
    return current.day == month_closing_day(current.year, current.month);
}

BOOL16 CClockPane::IsWorkDay(int weekday) const
{
    switch (shift_mode) {
    case SHIFT_ONE:
    // Days 2 to 6 are Monday to Friday; three shifts or an unknown mode work every day.
    case SHIFT_TWO: return weekday >= 2 && weekday <= 6;
    default: return 1;
    }
}

// The day count is as wide as the leads that ask it: a lead of MAX_LEAD_WORK_DAYS working days
// spans 45,875 calendar days in five-day weeks, past what 16 bits count; add_days takes 32 bits.
SimDateTime CClockPane::AddWorkDays(const SimDateTime& date, int n) const
{
    // Example: from a Wednesday, 7 working days: the first step is 1 day (Thursday), 6 remain, one
    // full five goes 7 days, and the one left from Thursday adds 1, giving 9 days, the Friday of
    // the next week.
    if (n < 1)
        return date;
    if (shift_mode == SHIFT_THREE)
        return add_days(date, n);
    int w = weekday_of(date);
    int64_t days = 0;
    // The first step: a weekend start steps to Monday first, a Friday over the weekend.
    if (w == FRIDAY) {
        days = 3;
        w = MONDAY;
    } else if (w == SATURDAY) {
        days = 2;
        w = MONDAY;
    } else {
        days = 1;
        ++w;
    }
    // From a working day, every five steps come back to the same weekday a week on.
    const int rest = n - 1;
    days += static_cast<int64_t>(rest / 5) * 7;
    for (int i = 0; i < rest % 5; ++i) {
        if (w == FRIDAY) {
            days += 3;
            w = MONDAY;
        } else {
            days += 1;
            ++w;
        }
    }
    if (days > INT32_MAX)
        fatal_error("Date past the calendar's last year");
    return add_days(date, static_cast<int32_t>(days));
}

void CClockPane::SkipToWorkDay(SimDateTime& date) const
{
    // With one or two shifts this runs at most once: AddWorkDays steps a Saturday or a Sunday
    // straight to Monday.
    while (!IsWorkDay(weekday_of(date)))
        date = AddWorkDays(date, 1);
}

SimDateTime CClockPane::NextWorkMinute(const SimDateTime& date) const
{
    SimDateTime next = date;
    if (next.minute < 59) {
        ++next.minute;
        return next;
    }
    // The day is taken as 8:00 to 16:00 whatever the shift mode: 15:59 goes to 8:00 of the next
    // working day, 10:59 to 11:00.
    if (next.hour >= 15) {
        next = AddWorkDays(date, 1);
        next.hour = 8;
        next.minute = 0;
        return next;
    }
    next.minute = 0;
    ++next.hour;
    return next;
}

int CClockPane::NextWeekday(int weekday) const
{
    switch (shift_mode) {
    case SHIFT_ONE:
    case SHIFT_TWO: return weekday == 6 ? 2 : weekday + 1;
    case SHIFT_THREE: return weekday == 7 ? 1 : weekday + 1;
    default: return 0;
    }
}

// These agree with work_hours: one shift 8 × 60 = 480, a five-day week 2400; three shifts 24 × 60
// = 1440, a seven-day week 10080.
int32_t CClockPane::MinutesPerWorkDay() const
{
    switch (shift_mode) {
    case SHIFT_ONE: return 480;
    case SHIFT_THREE: return 1440;
    case SHIFT_TWO: return 960;
    default: return 0;
    }
}

int32_t CClockPane::MinutesPerWorkWeek() const
{
    switch (shift_mode) {
    case SHIFT_ONE: return 2400;
    case SHIFT_THREE: return 10080;
    case SHIFT_TWO: return 4800;
    default: return 0;
    }
}

int32_t CClockPane::work_hours_per_day() const
{
    switch (shift_mode) {
    case SHIFT_ONE: return 8;
    case SHIFT_THREE: return 24;
    case SHIFT_TWO: return 16;
    default: return 0;
    }
}

int16_t CClockPane::WorkDaysInMonth(int month) const
{
    int16_t count = 0;
    // The month is counted in stored_year, not in the year of the current date.
    SimDateTime d{stored_year, static_cast<int16_t>(month), 1, 8, 0};
    for (int day = 1; day <= days_in_month(month); ++day) {
        d.day = static_cast<int16_t>(day);
        if (IsWorkDay(weekday_of(d)))
            ++count;
    }
    return count;
}

int16_t CClockPane::NextMonth() const
{
    return current.month == 12 ? 1 : static_cast<int16_t>(current.month + 1);
}

// Month numbers oldest first, ending with the month before stored_month: stored_month 3 gives
// out[11] = 2, out[10] = 1, out[9] = 12, down to out[0] = 3.
void CClockPane::GetLast12Months(float out[12]) const
{
    int last = stored_month - 1;
    if (last == 0)
        last = 12;
    for (int i = 11; i >= 0; --i) {
        out[i] = static_cast<float>(last);
        last = last == 1 ? 12 : last - 1;
    }
}

SimDateTime CClockPane::YearEnd(const SimDateTime& date) const
{
    SimDateTime end = date;
    end.month = 12;
    end.day = 31;
    return end;
}

// Past a year's first month, the answer is the previous month's last day (December of the year
// before from January); in month 1 it is day 1 of the same month, or the start day during the
// first year when the session did not start on a 1st.
SimDateTime CClockPane::LastClosedMonthEnd(const SimDateTime& date) const
{
    SimDateTime end = date;
    if (month_of_year != 1) {
        if (date.month == 1) {
            end.month = 12;
            end.year = static_cast<int16_t>(date.year - 1);
        } else {
            end.month = static_cast<int16_t>(date.month - 1);
        }
        end.day = days_in_month(end.month);
        return end;
    }
    end.day = (years_elapsed == 0 && start_date.day != 1) ? start_date.day : 1;
    return end;
}

// Today's 8:00, whatever the current hour.
SimDateTime CClockPane::WorkDayStart() const
{
    SimDateTime start = current;
    start.hour = 8;
    start.minute = 0;
    return start;
}

namespace {
// The saved clock; how its fields agree with each other and with the scenario's dates is the
// header loader's check.
constexpr RecordField<CClockPane> clock_fields[] = {
    part<&CClockPane::current, date_fields>().named("date"),
    field<&CClockPane::hours_into_day>(I16).within(0, 23).named("hours into the day"),
    field<&CClockPane::stored_month>(I16).within(1, 12).named("month"),
    field<&CClockPane::stored_year>(I16).within(CALENDAR_FIRST_YEAR, CALENDAR_LAST_YEAR).named("year"),
    field<&CClockPane::years_elapsed>(I16).within(0, 300).named("years run"),
    field<&CClockPane::work_days_this_year>(I16).within(0, 366).named("working days this year"),
    field<&CClockPane::work_days_this_month>(I16).within(0, 31).named("working days this month"),
    field<&CClockPane::work_days_last_month>(I16).within(0, 31).named("working days last month"),
    field<&CClockPane::months_elapsed>(I16).within(0, 3600).named("months run"),
    field<&CClockPane::month_of_year>(I16).within(1, 12).named("month of the year"),
};
LIST_RECORD_TABLE(clock_fields);
// The saved record's size is fixed at 28 bytes, so adding or widening a field changes the state
// file's layout and fails here.
static_assert(file_size(clock_fields) == 28);
} // namespace

// Only the table's fields are saved: shift mode, work_hours and the latched moments are not part
// of the record.
void CClockPane::SaveState(BinFile& file) const { write_record(file, *this, clock_fields); }

bool CClockPane::LoadState(BinFile& file)
{
    // The latched moments are not saved, so they are rebuilt: a session loaded at 8:00 on a
    // January day with one working day counted and a year run makes IsNewYear answer 1 again that
    // minute. Otherwise the moment stays all zeros, which same_moment matches only to an all-zero
    // date.
    if (!read_record(file, *this, clock_fields))
        return false;
    // A session saved at a year's or a month's first minute is still in that
    // minute: what the program shows then (the year just closed, the Profit
    // pane's last-year figure) is what it showed before the save.
    const bool first_minute = current.hour == 8 && current.minute == 0;
    new_year_moment = first_minute && years_elapsed >= 1 && current.month == 1 && work_days_this_year == 1
                          ? current
                          : SimDateTime{};
    new_month_moment = first_minute && months_elapsed >= 1 && work_days_this_month == 1 ? current : SimDateTime{};
    return true;
}

int32_t CClockPane::StateBytes() { return static_cast<int32_t>(file_size(clock_fields)); }
