// The Purchasing engine's ports over a session: the scenario reader over the
// foundation's sectioned data file, whose failures are the fatal boxes a
// session's load turns into a refusal, and the session over the view.
#pragma once
#include "purchasing/purchasing_ports.h"
#include <string>

class CVornView;
class DataFile;

class DataFilePurchasingData : public PurchasingData {
public:
    explicit DataFilePurchasingData(DataFile& file) : file_(file) {}
    void find_section(const char* name) override;
    void get_record(int16_t topic, int16_t record) override;
    int32_t item_int(int16_t n) override;
    double item_float(int16_t n) override;
    char item_char(int16_t n) override;
    std::string item_text(int16_t n) override;
    [[noreturn]] void item_error(int16_t n) override;
    [[noreturn]] void index_overflow(const char* name) override;
    [[noreturn]] void refuse(const char* text) override;

private:
    DataFile& file_;
    std::string section_;
    std::string record_;
};

class ViewPurchasingHost : public PurchasingHost {
public:
    explicit ViewPurchasingHost(CVornView& view) : view_(view) {}
    bool version_at_least(std::string_view id) const override;
    SimDateTime today() const override;
    SimDateTime add_work_days(const SimDateTime& date, int n) const override;
    void skip_to_work_day(SimDateTime& date) const override;
    bool is_work_day(int weekday) const override;
    bool is_new_week() const override;
    bool is_new_month() override;
    int work_hours_per_day() const override;
    int work_days_this_month() const override;
    int32_t tick_count() const override;
    double draw_table(const char* name) override;
    void enter_hold() override;
    void restart_day() override;
    void log_decision(const char* key, const std::string& item, const std::string& old_value,
                      const std::string& new_value) override;

private:
    CVornView& view_;
};
