// What the accounting engine needs of the world around it: the scenario
// reader, the session (clock figures, run state, versions, log) and the
// Finance window and panes. The department fills them from the view; tests
// fake them.
#pragma once
#include "foundation/file_versions.h"
#include "foundation/simdate.h"
#include <cstdint>
#include <string>
#include <string_view>

// The sectioned scenario reader. Its failures do not return: in a session
// they refuse the load with the named box, in tests they throw.
class FinanceData {
public:
    virtual ~FinanceData() = default;
    // A required section; absent: the SECTION error.
    virtual void find_section(const char* name) = 0;
    virtual void get_record(int16_t topic, int16_t record) = 0;
    virtual int32_t item_int(int16_t n) = 0;
    virtual double item_float(int16_t n) = 0;
    // "Data Loading Error" naming the section, record and item last read.
    [[noreturn]] virtual void load_error(int level) = 0;
    // The same for the item last read, opening with what is wrong in words.
    [[noreturn]] virtual void refuse(const std::string& words) = 0;
};

// The session as Finance sees it.
class FinanceHost : public FileVersions {
public:
    virtual ~FinanceHost() = default;
    // Simulated minutes since the session start.
    virtual int32_t tick() const = 0;
    // The clock: today's moment and the run's first day.
    virtual SimDateTime today() const = 0;
    virtual SimDateTime start_date() const = 0;
    // The moments of the clock's calendar. Asking at a new month's or year's
    // first minute marks it on the clock; every later question in that minute
    // hears yes too.
    virtual bool is_new_year() = 0;
    virtual bool is_new_month() = 0;
    virtual bool is_day_start() const = 0;
    virtual bool is_month_closing() const = 0;
    // The end of the last month closed before today, and the end of a date's year.
    virtual SimDateTime last_closed_month_end() const = 0;
    virtual SimDateTime year_end(const SimDateTime& date) const = 0;
    virtual int years_elapsed() const = 0;
    virtual int months_elapsed() const = 0;
    virtual int work_days_this_year() const = 0;
    // Working hours of a day by the shift mode (8, 16 or 24).
    virtual int work_hours_per_day() const = 0;
    // Working days of a month by the shift mode.
    virtual int32_t work_days_per_month() const = 0;
    // How dates are written (day, month and year order).
    virtual int date_order() const = 0;
    // The run: waiting in HOLD for an answer, or over for good.
    virtual bool in_hold() const = 0;
    virtual bool run_over() const = 0;
    // A bankrupt company's run is over; each new year stops the run.
    virtual void end_run() = 0;
    virtual void stop_run() = 0;
    // The scenario's per-day report refresh (DEBUG item 3).
    virtual bool daily_refresh() const = 0;
    // The Reputation pane's due-date performance, percent.
    virtual int reputation_percent() const = 0;
    virtual void log_part_sum() = 0;
};

// The Finance window and the panes as the engine tells them what changed.
class FinanceUi {
public:
    virtual ~FinanceUi() = default;
    virtual void update_cash() = 0;
    virtual void repaint_statement() = 0;
    virtual void repaint_profit_pane() = 0;
    virtual void beep(int frequency, int ms) = 0;
    virtual void box(std::string_view text, std::string_view caption) = 0;
    // Whether Finance is the department shown; switching the view to it.
    virtual bool shown() const = 0;
    virtual void show_finance() = 0;
    // The summary graphs' seven daily values (series 101-107 in order) and
    // the profit graph's month.
    virtual void daily_points(const double values[7]) = 0;
    virtual void month_points(int64_t profit, int ddp) = 0;
};
