// The simulated calendar: dates, names, texts, parsing and day arithmetic.
#pragma once
#include "plat/types.h"
#include <cstdint>
#include <string>

// Ten bytes on file: five int16 fields in this order.
struct SimDateTime {
    int16_t year;    // from 1900: 90 is 1990, 100 is 2000
    int16_t month;   // 1-12
    int16_t day;     // 1-31
    int16_t hour;    // 0-23
    int16_t minute;  // 0-59
};

// The calendar's years, counted from 1900, one domain for the scenario, the
// clock and every saved date. Minutes and weekdays count from 1 January 1990,
// so nothing comes before it. A date written in a scenario or typed has a
// two-digit year (1990 to 2089: a year shown as "90" is 1990, never 2090),
// so a clock starts by 2089 and its session ends by 2094 (five years on when
// no end is named). A run's dates lie ahead of its clock by at most
// MAX_LEAD_WORK_DAYS working days: the loaders hold every lead to it (a
// supplier's drawn lead is refused at load when the largest value of its table
// would carry it further). In five-day weeks that is 45,875 calendar days at
// most, under 126 years: an order placed on the session's last day is due by
// 2221, and 2230 holds every date a run makes. Such a date is one like any
// other: the run compares and saves it, it simply never comes.
inline constexpr int32_t MAX_LEAD_WORK_DAYS = 32767;
inline constexpr int16_t CALENDAR_FIRST_YEAR = 90;
inline constexpr int16_t TWO_DIGIT_LAST_YEAR = 189;
inline constexpr int16_t CALENDAR_LAST_YEAR = 330;
// Working days span at most 7/5 of their count in calendar days, and two more
// when the count starts on a weekend; 366 days a year is the slower count.
static_assert((CALENDAR_LAST_YEAR - (TWO_DIGIT_LAST_YEAR + 5)) * 365 >= MAX_LEAD_WORK_DAYS / 5 * 7 + 7 + 366,
              "the calendar's last year must hold a lead placed on a session's last day");

const char* day_name(int weekday);
const char* day_short_name(int weekday);
const char* month_name(int month, int full);
// From the table: February 28.
int16_t days_in_month(int month);
// Gregorian rule; the same as "divisible by 4" for 1901-2099.
plat::BOOL is_leap_year(int year_from_1900);
// Days of the month in that year (February 29 in leap years).
int16_t month_length(int month, int year_from_1900);

// order 0 day/month/year, 1 month/day/year; any other order gives "".
std::string date_text(const SimDateTime& date, int order);
std::string time_text(const SimDateTime& date);
SimDateTime parse_ddmmyy(const char* text);
// 1 and the date at 08:00 when valid, else 0 (out unchanged).
int parse_date_text(const char* text, int order, SimDateTime& out);
plat::BOOL is_date_separator(char c);
// Minutes since 1 January 1990 00:00; -1 before 1990 or month/day below 1.
int32_t date_to_minutes(const SimDateTime& date);
// The computer's local date and time; replaceable for tests.
SimDateTime today();
void set_today_source(SimDateTime (*source)());
int weekday_of(const SimDateTime& date);
// n calendar days on (none when n < 1). The run steps by at most a lead's
// working days (MAX_LEAD_WORK_DAYS); a step whose year would pass what the
// 16-bit year holds is fatal, never a wrapped date.
SimDateTime add_days(const SimDateTime& date, int32_t n);
// Where the first moment stands against the second.
enum class DateOrder : uint8_t { Earlier = 0, Same = 1, Later = 2 };
// By year, month, day, hour and minute. Inline: the run asks it every tick.
inline DateOrder compare_dates(const SimDateTime& a, const SimDateTime& b)
{
    if (a.year != b.year)
        return a.year < b.year ? DateOrder::Earlier : DateOrder::Later;
    if (a.month != b.month)
        return a.month < b.month ? DateOrder::Earlier : DateOrder::Later;
    if (a.day != b.day)
        return a.day < b.day ? DateOrder::Earlier : DateOrder::Later;
    if (a.hour != b.hour)
        return a.hour < b.hour ? DateOrder::Earlier : DateOrder::Later;
    if (a.minute != b.minute)
        return a.minute < b.minute ? DateOrder::Earlier : DateOrder::Later;
    return DateOrder::Same;
}
// One-day steps from b to a (negative when a is earlier); an hour's
// difference counts as one step. Any two 16-bit years lie under 2^25 days apart.
int32_t days_between(const SimDateTime& a, const SimDateTime& b);
// Working-day steps, through the clock's AddWorkDays (set by the clock). The run counts up to
// a date at most MAX_LEAD_WORK_DAYS ahead (a lead's due day, and the day after one due in a
// lead less one): the count's 16 bits hold it.
int16_t count_work_days(const SimDateTime& end, const SimDateTime& start);
void set_add_work_days(SimDateTime (*add_work_days)(const SimDateTime&, int));
