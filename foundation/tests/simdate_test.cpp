/*
 * Checks the simulation calendar: month and day names, month lengths, leap years, minutes since
 * 1990, weekdays, day arithmetic, comparison, formatting and parsing. It also checks the
 * injectable today and work-day sources. SimDateTime keeps the year as an offset from 1900, so
 * at() and show() convert to and from full years and every case reads as a real date. Both tests
 * that replace a source set it back to nullptr before returning.
 */
#include "foundation/simdate.h"
#include <gtest/gtest.h>
#include <string>

namespace {

SimDateTime at(int y, int m, int d, int h = 0, int mi = 0)
{
    // The year is stored as years since 1900, so 1995 becomes 95.
    return SimDateTime{static_cast<int16_t>(y - 1900), static_cast<int16_t>(m), static_cast<int16_t>(d),
                       static_cast<int16_t>(h), static_cast<int16_t>(mi)};
}

std::string show(const SimDateTime& d)
{
    return std::to_string(d.year + 1900) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day) + " " +
           std::to_string(d.hour) + ":" + std::to_string(d.minute);
}

} // namespace

TEST(Calendar, NamesAndMonthTables)
{
    EXPECT_STREQ(day_name(1), "Sunday");
    EXPECT_STREQ(day_short_name(4), "Wen.");
    EXPECT_STREQ(month_name(9, 1), "September");
    EXPECT_STREQ(month_name(9, 0), "Sep");
    // days_in_month takes no year and gives the common-year length, while month_length adds the
    // leap day for year 92, which is 1992.
    EXPECT_EQ(days_in_month(2), 28);
    EXPECT_EQ(month_length(2, 92), 29);
    EXPECT_EQ(month_length(2, 91), 28);
}

TEST(Calendar, LeapYearsAreGregorian)
{
    EXPECT_TRUE(is_leap_year(92));    // 1992
    EXPECT_TRUE(is_leap_year(100));   // 2000
    EXPECT_FALSE(is_leap_year(0));    // 1900
    EXPECT_FALSE(is_leap_year(200));  // 2100
    EXPECT_FALSE(is_leap_year(99));
}

TEST(Calendar, MinutesSince1990)
{
    EXPECT_EQ(date_to_minutes(at(1990, 1, 1)), 0);
    // 1990 and 1991 (525600 each), January 1992 (44640), a 29-day February (41760).
    EXPECT_EQ(date_to_minutes(at(1992, 3, 1)), 1137600);
    EXPECT_EQ(date_to_minutes(at(1990, 1, 2, 8, 5)), 1440 + 485);
    // Any date before 1990, and any zero month or zero day, gives -1 instead of a count.
    EXPECT_EQ(date_to_minutes(at(1989, 12, 31)), -1);
    EXPECT_EQ(date_to_minutes(SimDateTime{95, 0, 1, 0, 0}), -1);
    EXPECT_EQ(date_to_minutes(SimDateTime{95, 1, 0, 0, 0}), -1);
}

TEST(Calendar, Weekdays)
{
    // Weekdays run from 1 for Sunday to 7 for Saturday, so Monday 1 January 1990 gives 2.
    EXPECT_EQ(weekday_of(at(1990, 1, 1)), 2);
    EXPECT_EQ(weekday_of(at(2000, 1, 1)), 7);
    EXPECT_EQ(weekday_of(at(1992, 2, 29)), 7);
    EXPECT_EQ(weekday_of(at(1990, 1, 7)), 1);
}

TEST(Calendar, AddDaysGivesRealDates)
{
    struct Case {
        SimDateTime from;
        int32_t n;
        SimDateTime want;
    };
    const Case cases[] = {
        // Past 16 bits: the longest lead's 45,873 days from Monday 2 January 1995, and 100,000.
        {at(1995, 1, 2), 45873, at(2120, 8, 7)},
        {at(1990, 1, 1), 100000, at(2263, 10, 17)},
        {at(1999, 1, 31, 8, 30), 30, at(1999, 3, 2, 8, 30)},
        {at(1999, 1, 31), 31, at(1999, 3, 3)},
        {at(1991, 3, 1), 366, at(1992, 3, 1)},
        {at(1992, 2, 29), 366, at(1993, 3, 1)},
        {at(1992, 2, 28), 1, at(1992, 2, 29)},
        {at(1999, 12, 31), 1, at(2000, 1, 1)},
        {at(1999, 5, 5), 0, at(1999, 5, 5)},
        {at(1999, 5, 5), -4, at(1999, 5, 5)},
    };
    // Results are compared as text so that a failing case prints the whole date. Counts past 16
    // bits must still reach real dates, and a count of 0 or below leaves the date unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.from) + " + " + std::to_string(c.n));
        EXPECT_EQ(show(add_days(c.from, c.n)), show(c.want));
    }
}

TEST(Calendar, CompareAndDaysBetween)
{
    EXPECT_EQ(compare_dates(at(1995, 1, 1, 8, 1), at(1995, 1, 1, 8, 2)), DateOrder::Earlier);
    EXPECT_EQ(compare_dates(at(1995, 1, 1, 8, 2), at(1995, 1, 1, 8, 2)), DateOrder::Same);
    EXPECT_EQ(compare_dates(at(1995, 1, 1, 8, 3), at(1995, 1, 1, 8, 2)), DateOrder::Later);
    // A part day counts as a whole day, away from zero. One hour gives 1, minus one hour gives -1,
    // two days and an hour give 3, and two days less an hour give 2.
    EXPECT_EQ(days_between(at(1995, 1, 1, 9), at(1995, 1, 1, 8)), 1);
    EXPECT_EQ(days_between(at(1995, 1, 1, 8), at(1995, 1, 1, 9)), -1);
    EXPECT_EQ(days_between(at(1995, 3, 1, 8), at(1995, 2, 27, 8)), 2);
    EXPECT_EQ(days_between(at(1995, 3, 1, 9), at(1995, 2, 27, 8)), 3);
    EXPECT_EQ(days_between(at(1995, 3, 1, 7), at(1995, 2, 27, 8)), 2);
    EXPECT_EQ(days_between(at(1996, 3, 1), at(1996, 3, 1)), 0);
    // The two-digit years' whole span, past 16 bits of days, counted whole both ways.
    EXPECT_EQ(days_between(at(2089, 12, 31), at(1990, 1, 1)), 36524);
    EXPECT_EQ(days_between(at(1990, 1, 1), at(2089, 12, 31)), -36524);
}

TEST(Calendar, TextsOfDatesAndTimes)
{
    // Order 0 puts the day first and order 1 the month first, both with two-digit fields, while
    // order 2 yields an empty text.
    EXPECT_EQ(date_text(at(2003, 3, 5), 0), "05/03/03");
    EXPECT_EQ(date_text(at(2003, 3, 5), 1), "03/05/03");
    EXPECT_EQ(date_text(at(1999, 12, 31), 0), "31/12/99");
    EXPECT_EQ(date_text(at(1999, 12, 31), 2), "");
    EXPECT_EQ(time_text(at(1999, 1, 1, 14, 7)), "14:07");
    EXPECT_EQ(time_text(at(1999, 1, 1, 8, 0)), "08:00");
}

TEST(Calendar, ParsingDates)
{
    struct Case {
        const char* text;
        int order;
        int ok;
        SimDateTime want;
    };
    const Case cases[] = {
        {"29/02/1992", 0, 1, at(1992, 2, 29, 8)},
        {"29/02/1993", 0, 0, {}},
        {"1/2/99", 0, 1, at(1999, 2, 1, 8)},
        {"12-31-1995", 1, 1, at(1995, 12, 31, 8)},
        {"31 12 05", 0, 1, at(2005, 12, 31, 8)},
        {"1/2/9", 0, 0, {}},            // shorter than 6
        {"01/13/1995", 0, 0, {}},       // month 13
        {"001/2/1995", 0, 0, {}},       // first separator too late
        {"1/2/1989", 0, 0, {}},         // before 1990
        // A full year names the calendar's years a two-digit one does: 2090 would read
        // back as "90", which is 1990.
        {"31/12/2089", 0, 1, at(2089, 12, 31, 8)},
        {"1/1/2090", 0, 0, {}},
        {"1/1/2500", 0, 0, {}},
        {"1/2/19999", 0, 0, {}},        // five-digit year
        {"a/2/1995", 0, 0, {}},
    };
    // Every accepted text comes back at 8:00, as each expected date shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SimDateTime got = at(1990, 1, 1);
        EXPECT_EQ(parse_date_text(c.text, c.order, got), c.ok);
        if (c.ok) {
            EXPECT_EQ(show(got), show(c.want));
        }
    }
    // A two-digit year reads as 1990 to 2089: 89 becomes 2089, and 95 becomes 1995.
    EXPECT_EQ(show(parse_ddmmyy("150389")), show(at(2089, 3, 15, 8)));
    EXPECT_EQ(show(parse_ddmmyy("150395")), show(at(1995, 3, 15, 8)));
}

TEST(Calendar, TodayIsInjectable)
{
    // The lambda replaces the clock until it is set back to nullptr, after which today() reads the
    // real date again.
    set_today_source([] { return SimDateTime{101, 6, 15, 12, 0}; });
    EXPECT_EQ(today().year, 101);
    set_today_source(nullptr);
    EXPECT_GE(today().year, 125);  // the real clock: 2025 or later
}

TEST(Calendar, CountWorkDaysThroughTheClock)
{
    // A five-day week: Friday's next working day is Monday.
    set_add_work_days([](const SimDateTime& d, int) {
        SimDateTime next = add_days(d, 1);
        // Weekdays 1 and 7 are Sunday and Saturday, so a step from Friday lands on Monday.
        while (weekday_of(next) == 1 || weekday_of(next) == 7)
            next = add_days(next, 1);
        return next;
    });
    const SimDateTime friday = at(1999, 1, 1, 8);
    // 1 January 1999 is a Friday, and the same start and end count no days.
    EXPECT_EQ(count_work_days(friday, friday), 0);
    EXPECT_EQ(count_work_days(at(1999, 1, 5, 8), friday), 2);  // Mon, Tue
    EXPECT_EQ(count_work_days(at(1999, 1, 3, 8), friday), 2);  // Sunday end: stepped over
    EXPECT_EQ(count_work_days(friday, at(1999, 1, 5, 8)), 1);  // start past the end
    // Resetting the step keeps the five-day week out of later tests.
    set_add_work_days(nullptr);
}
