// The plant's host in a session, the shop floor's and Production's engine's
// view of it: the running session's tick, clock, run state, version ids,
// decision log and random generator.
#pragma once
#include "app/view.h"
#include "ports/plant_host.h"

class ViewSimHost : public SimHost {
public:
    explicit ViewSimHost(CVornView& view) : view_(view) {}
    uint32_t tick() const override;
    int shift_mode() const override;
    SimDateTime now() const override;
    bool is_day_start() const override;
    bool is_new_week() const override;
    bool is_new_month() const override;
    bool is_new_year() const override;
    void set_run_state(int state) override;
    void set_shift_mode(int mode) override;
    bool version_at_least(LayoutVersion id) const override;
    void log_decision(const char* key, const std::string& item, const std::string& old_value,
                      const std::string& new_value) override;
    int rng() override;
    SimDateTime add_work_days(const SimDateTime& date, int n) const override;
    int weekday(const SimDateTime& date) const override;
    SimDateTime work_day_start() const override;
    int32_t minutes_since_1990(const SimDateTime& date) const override;
    int work_days_per_month() const override;
    int scenario_shift_mode() const override;

private:
    CVornView& view_;
};
