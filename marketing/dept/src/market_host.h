// Marketing's host in a session, the market engine's view of it: the
// running session's clock, tick, run state, reputation, version ids,
// decision log and random draws.
#pragma once
#include "app/view.h"
#include "marketing/market_ports.h"

// Adapts the view to the engine's MarketHost port. Every override forwards to the view, its clock
// or a free function, and the class keeps no state of its own.
class ViewMarketHost : public MarketHost {
public:
    // Only a reference is kept, so the view must outlive this host. explicit stops a view from
    // converting silently into a host.
    explicit ViewMarketHost(CVornView& view) : view_(view) {}
    SimDateTime today() const override;
    SimDateTime start_date() const override;
    SimDateTime add_work_days(const SimDateTime& date, int n) const override;
    void skip_to_work_day(SimDateTime& date) const override;
    int count_work_days(const SimDateTime& end, const SimDateTime& start) const override;
    int month_work_days() const override;
    int work_hours_per_day() const override;
    int work_days_this_month() const override;
    int work_days_last_month() const override;
    int years_elapsed() const override;
    int32_t tick_count() const override;
    // is_new_month and is_new_year are not const, unlike the other queries.
    bool is_new_month() override;
    bool is_new_year() override;
    bool job_shop() const override;
    bool in_hold() const override;
    bool management_feature() const override;
    bool pause_events() const override;
    float reputation_ratio() const override;
    void add_reputation_value(float ratio) override;
    int rand() override;
    double draw_table(const char* name) override;
    void enter_hold() override;
    bool version_at_least(LayoutVersion id) const override;
    void log_decision(const char* key, const std::string& item, const std::string& old_value,
                      const std::string& new_value) override;

private:
    // Not owned: the host never creates or destroys the view.
    CVornView& view_;
};
