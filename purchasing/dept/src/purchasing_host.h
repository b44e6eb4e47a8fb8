// Purchasing's host in a session, the engine's view of it: the running
// session's clock, tick, hold and restart, version ids, decision log and
// random tables.
#pragma once
#include "app/view.h"
#include "purchasing/purchasing_ports.h"

class ViewPurchasingHost : public PurchasingHost {
public:
    explicit ViewPurchasingHost(CVornView& view) : view_(view) {}
    bool version_at_least(LayoutVersion id) const override;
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
