// What the Purchasing engine needs of the world around it: the scenario
// reader, the session (clock, generator, HOLD, log, versions) and the
// screen's redraws, question and boxes.
#pragma once
#include "foundation/file_versions.h"
#include "foundation/simdate.h"
#include "ports/day.h"
#include "ports/decision_log.h"
#include <cstdint>
#include <string>
#include <string_view>

struct PurchaseContract;

// The sectioned scenario reader. Its failures do not return: in a session
// they refuse the load with the named box.
class PurchasingData {
public:
    virtual ~PurchasingData() = default;
    // A required section; absent: the SECTION error.
    virtual void find_section(const char* name) = 0;
    // Record `record` of topic `topic` of the section found last.
    virtual void get_record(int16_t topic, int16_t record) = 0;
    virtual int32_t item_int(int16_t n) = 0;
    virtual double item_float(int16_t n) = 0;
    virtual char item_char(int16_t n) = 0;
    virtual std::string item_text(int16_t n) = 0;
    // "Data Loading Error" naming the section, record and item n.
    [[noreturn]] virtual void item_error(int16_t n) = 0;
    // "Index Overflow %s" naming the limit.
    [[noreturn]] virtual void index_overflow(const char* name) = 0;
    // A failure with its own text ("No default supplier for: XA").
    [[noreturn]] virtual void refuse(const char* text) = 0;
    // "Data Loading Error" naming the section, record and item n, and what is wrong in words.
    [[noreturn]] virtual void item_error_because(int16_t n, const std::string& why) = 0;
};

// The session as Purchasing sees it.
class PurchasingHost : public FileVersions, public DecisionLogger {
public:
    virtual SimDateTime today() const = 0;
    virtual SimDateTime add_work_days(const SimDateTime& date, int n) const = 0;
    virtual void skip_to_work_day(SimDateTime& date) const = 0;
    // Weekday 1 Sunday .. 7 Saturday by the shift mode.
    virtual bool is_work_day(int weekday) const = 0;
    // The first minute of a week's Monday.
    virtual bool is_new_week() const = 0;
    // The first step of a new month (the clock notes that it answered).
    virtual bool is_new_month() = 0;
    // Working hours of a day by the shift mode (8, 16 or 24).
    virtual int work_hours_per_day() const = 0;
    virtual int work_days_this_month() const = 0;
    // Minutes run since the session started; not above 0 before the first step.
    virtual int32_t tick_count() const = 0;
    // One draw of the session's generator against a named random table.
    virtual double draw_table(const char* name) = 0;
    virtual void enter_hold() = 0;
    // The held day goes on (RESTART_PURCHASING) once the question is answered.
    virtual void restart_day() = 0;
};

// What the engine needs of the screen: redraws, the Contract End question
// and message boxes.
class PurchasingUi {
public:
    virtual ~PurchasingUi() = default;
    virtual void redraw_material(int kind, int family, int material) = 0;
    virtual int ask_contract_end(const PurchaseContract& contract) = 0;   // ContractEndChoice
    virtual void box(std::string_view text, std::string_view caption) = 0;
};
