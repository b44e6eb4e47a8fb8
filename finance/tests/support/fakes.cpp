/*
 * Builds the recording screen's box log, the sample scenario and the Books harness, which wires an
 * accounting engine to fake host, screen and departments and then drives it minute by minute.
 * Books::tick raises the host's tick count, advances the clock, fires the new-year, new-month and
 * day-start hooks in that order, then runs the engine's per-minute step. run_ticks and run_until
 * repeat tick.
 */
#include "support/fakes.h"

FakeHost::FakeHost() = default;

void FakeUi::box(std::string_view text, std::string_view caption)
{
    boxes.push_back(std::string(caption) + "|" + std::string(text));
    // Notes the run state at the moment of each box, or -1 when no host is attached, so a test can
    // check the state a box was raised under.
    state_at_box.push_back(host != nullptr ? host->state : -1);
    if (on_box)
        on_box();
}

FinanceScenario sample_finance()
{
    FinanceScenario s;
    s.cash = 300000;
    s.limit = -50000;
    s.receivable_terms = 0;
    s.payable_terms = 10;
    s.positive_rate = 0.01f;
    s.negative_rate = 0.05f;
    s.capital_rate = 0.10f;
    s.machine_work_percent = 0.85f;
    s.direct_labour = 5000;
    s.production_expenses = 2500;
    s.marketing_expenses = 1500;
    s.management_expenses = 2000;
    s.other_assets = 100000;
    s.machine_investment = 210000;
    return s;
}

Books::Books(const FinanceScenario& s, SimDateTime start, int16_t shift_mode) : engine(host, ui)
{
    ui.host = &host;
    CClockPane& c = host.clock_pane;
    c.SetShiftMode(shift_mode);
    c.SkipToWorkDay(start);
    c.start_date = c.current = start;
    c.stored_month = start.month;
    c.stored_year = start.year;
    c.month_of_year = 1;
    // Starts one below zero so the first tick() advances the clock with tick 0.
    host.ticks = -1;
    engine.set_neighbours(&marketing, &purchasing, &production);
    // The lambda holds this, so the observer keeps appending to the postings of the Books that
    // built it.
    engine.posting_observer = [this](int64_t amount, PostingKind kind) { postings.push_back({amount, kind}); };
    engine.load_scenario(s);
    engine.init_accounts();
}

void Books::tick()
{
    CClockPane& c = host.clock_pane;
    ++host.ticks;
    c.Advance(host.ticks);
    // New year is handled before new month. months_elapsed grows only after the engine's month
    // hook, so on_new_month still sees the earlier count.
    if (c.IsNewYear()) {
        c.ResetYearCounters();
        engine.on_new_year();
    }
    if (c.IsNewMonth()) {
        c.CloseMonthCounters();
        engine.on_new_month();
        ++c.months_elapsed;
    }
    if (c.IsDayStart()) {
        c.CountWorkDay();
        engine.daily_step();
    }
    engine.on_minute();
}

void Books::run_ticks(int n)
{
    for (int i = 0; i < n; ++i)
        tick();
}

void Books::run_until(const SimDateTime& d)
{
    // Aims at 08:00 of the target day and ticks while the clock is Earlier than that, so a date
    // already reached runs nothing.
    const SimDateTime target{d.year, d.month, d.day, 8, 0};
    while (compare_dates(host.clock_pane.current, target) == DateOrder::Earlier)
        tick();
}
