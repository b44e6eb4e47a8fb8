// Finance's host in a session, the engine's view of it: the running
// session's tick, clock, run state, version ids and panes.
#pragma once
#include "app/view.h"
#include "finance/finance_ports.h"

// Implements FinanceHost by forwarding each call to one CVornView, so the finance engine reads
// session state without depending on the view type.
class ViewFinanceHost : public FinanceHost {
public:
    // explicit keeps a view from turning into a host implicitly.
    explicit ViewFinanceHost(CVornView& view) : view_(view) {}
    int32_t tick() const override;
    SimDateTime today() const override;
    SimDateTime start_date() const override;
    bool is_new_year() override;
    bool is_new_month() override;
    bool is_day_start() const override;
    bool is_month_closing() const override;
    SimDateTime last_closed_month_end() const override;
    SimDateTime year_end(const SimDateTime& date) const override;
    int years_elapsed() const override;
    int months_elapsed() const override;
    int work_days_this_year() const override;
    int work_hours_per_day() const override;
    int date_order() const override;
    bool in_hold() const override;
    bool run_over() const override;
    void end_run() override;
    void stop_run() override;
    bool daily_refresh() const override;
    int32_t work_days_per_month() const override;
    bool version_at_least(LayoutVersion id) const override;
    int reputation_percent() const override;
    void log_part_sum() override;

private:
    // A reference, not owned: the view must outlive this host, and the host can never be rebound
    // to another view.
    CVornView& view_;
};
