// The tick, the idle work, the run states and HOLD, and the run commands.
#include "app/view.h"
#include "app/learn_file.h"
#include "app/tutor_link.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/modal.h"
#include "plat/uihost.h"

namespace {
// Counts the ticks on the stack, so the idle work never re-enters one.
struct TickScope {
    // Drives the simulation from the idle loop. IdleStep runs one SimulationTick per idle call
    // while the state is RUN_RUNNING, then counts the wall-clock timer. SimulationTick moves the
    // clock on, closes the year and month books through the departments with Finance first, runs
    // each department's daily step at a day start, and calls every department's minute hook.
    // SetRunState is the one place the run state changes, and it keeps RUN_OVER once reached. The
    // run commands set run_until and switch to running, CheckRunUntil stops the run at that date,
    // and EnterHold/RestoreHold save and restore the state around a held department.
    explicit TickScope(int& depth) : depth_(depth) { ++depth_; }
    // Runs on every exit from SimulationTick, early returns included, so tick_depth_ drops back to
    // zero and IdleStep can start the next tick.
    ~TickScope() { --depth_; }
    // Refers to the view's counter, so the scope must not outlive the view.
    int& depth_;
};
}

// Shows an information box with only an OK button; every caller in this file ignores the result.
static int info_box(const char* text, const char* caption)
{
    return lang_message_box(0, text, caption, plat::MB_OK | plat::MB_ICONINFORMATION);
}

// Calls the hook for marketing, purchasing, production, finance and management in that order,
// skipping any department that is null.
template <class Hook> void CVornView::for_each_department(Hook&& hook)
{
    CDepartmentWnd* const order[] = {marketing, purchasing, production, finance, management};
    for (CDepartmentWnd* d : order)
        if (d != nullptr)
            hook(d);
}

// Uses the same skip rule as for_each_department but puts Finance first, so its period reports are
// made before the others roll their period.
template <class Hook> void CVornView::for_each_department_books_first(Hook&& hook)
{
    CDepartmentWnd* const order[] = {finance, marketing, purchasing, production, management};
    for (CDepartmentWnd* d : order)
        if (d != nullptr)
            hook(d);
}

void CVornView::IdleStep()
{
    // Nothing runs, not even the timer, until a session is open.
    if (!session_open)
        return;
    // A box or dialog opened inside a tick runs its own loop; the tick on
    // the stack must finish before the next one starts.
    if (tick_depth_ > 0 || plat::ModalDepth() > 0)
        return;
    // The run_until check comes before the tick, once per idle call.
    if (run_state == RUN_RUNNING) {
        CheckRunUntil();
        SimulationTick(RESTART_NONE);
    }
    // The wall clock is read only while the Timer pane counts; its pane is
    // drawn again only when a second went by.
    if (!session_open || timer_paused || !config_.timer_enabled)
        return;
    // Keeps the count from before the check, so the pane is redrawn only when the remaining value
    // actually changed.
    const int32_t before = timer.remaining;
    // A true result means the timer reached zero, which ends the session.
    if (timer.CheckTimer(true, wall_now())) {
        if (ui_ != nullptr)
            ui_->timer_changed();
        // session_open was read again after the tick, so this branch only runs for a session that
        // is still open.
        SetRunState(RUN_OVER);
        plat::MessageBeep(plat::BEEP_SIMPLE);
        lang_message_box(0, "Simulation over", "Timer is zero!", plat::MB_OK);
    } else if (ui_ != nullptr && timer.remaining != before) {
        ui_->timer_changed();
    }
}

// Counts equal dates as past, so the session ends on the very minute of session_end.
bool CVornView::past_session_end() const { return compare_dates(clock.session_end, clock.current) != DateOrder::Later; }

bool CVornView::timer_counts() const
{
    // A timer with 0 remaining does not count, even when it is enabled and not paused.
    return session_open != 0 && config_.timer_enabled && timer_paused == 0 && timer.remaining >= 1;
}

void CVornView::SimulationTick(RestartCode c)
{
    // Covers the whole tick, including department hooks that may open modal boxes, so IdleStep
    // does not start a nested tick while one is on the stack.
    TickScope scope(tick_depth_);
    // These four codes resume a daily step that was cut short, without moving the clock. For
    // example, RESTART_PURCHASING skips the block below, skips Marketing and calls Purchasing's
    // daily_step(RESTART_PURCHASING). Any other code counts as a fresh tick and is reset to
    // RESTART_NONE.
    bool resumed = c == RESTART_NEW_CONTRACTS || c == RESTART_CONTRACT_LOST ||
                   c == RESTART_NEW_PRODUCTS || c == RESTART_PURCHASING;
    if (!resumed) {
        c = RESTART_NONE;
        // An exhausted timer ends the session before the clock moves.
        if (timer.remaining <= 0) {
            SetRunState(RUN_OVER);
            return;
        }
        // The tick count goes up before Advance, which receives the new count.
        ++tick_count;
        clock.Advance(tick_count);
        // A period's books close first, as the period left them: Finance's
        // year and month reports, and the taxes, are made before any
        // department starts its new period (a unit delivered, a product
        // retired, a machine's year statistics rolled) and before the new
        // period's first morning.
        if (clock.IsNewYear()) {
            // Year counters are reset before any department's on_new_year runs.
            clock.ResetYearCounters();
            for_each_department_books_first([](CDepartmentWnd* d) { d->on_new_year(); });
        }
        if (clock.IsNewMonth()) {
            // The month counters are closed before the departments' month hooks run, and
            // months_elapsed rises only after those hooks.
            clock.CloseMonthCounters();
            for_each_department_books_first([](CDepartmentWnd* d) { d->on_new_month(); });
            ++clock.months_elapsed;
        }
        // Weekly hooks use the plain department order; no books close here.
        if (clock.IsNewWeek())
            for_each_department([](CDepartmentWnd* d) { d->on_new_week(); });
        if (clock.IsDayStart())
            clock.CountWorkDay();
    }

    if (resumed || clock.IsDayStart()) {
        // A RESTART_PURCHASING resume skips Marketing. A false from Marketing or Purchasing ends
        // the tick here, so the later daily steps, every on_minute call and the session-end check
        // all wait for a resume.
        if (c != RESTART_PURCHASING && marketing != nullptr && !marketing->daily_step(c))
            return;
        if (purchasing != nullptr && !purchasing->daily_step(c))
            return;
        // Production, Finance and Management always get RESTART_NONE, and their results are
        // ignored.
        if (production != nullptr)
            production->daily_step(RESTART_NONE);
        if (finance != nullptr)
            finance->daily_step(RESTART_NONE);
        if (management != nullptr)
            management->daily_step(RESTART_NONE);
    }

    // Minute hooks run on every tick that got this far, resumed or not.
    for_each_department([](CDepartmentWnd* d) { d->on_minute(); });

    // The end check runs only at a day start. The RUN_OVER test keeps SimulationOver from running
    // twice.
    if (clock.IsDayStart() && past_session_end() && run_state != RUN_OVER)
        SimulationOver();
}

void CVornView::SetRunState(int16_t state)
{
    // Nothing takes a finished session back: not a run, not a department's
    // halt or stop in the same tick, not a dialog's Stop. Only a session's
    // start or close leaves the state.
    if (run_state == RUN_OVER && state != RUN_OVER)
        return;
    // The UI is notified on every accepted call, even when the state is unchanged.
    run_state = state;
    if (ui_ != nullptr)
        ui_->run_state_changed(state);
}

void CVornView::CheckRunUntil()
{
    // Stops only a running session, once run_until is not later than the current time; reaching
    // the date exactly counts.
    if (compare_dates(run_until, clock.current) != DateOrder::Later && run_state == RUN_RUNNING) {
        SetRunState(RUN_STOPPED);
        plat::MessageBeep(plat::BEEP_SIMPLE);
    }
}

void CVornView::EnterHold(int16_t department)
{
    // saved_run_state is taken before the switch to HOLD, because RestoreHold puts that saved
    // state back.
    held_department = department;
    saved_run_state = run_state;
    SetRunState(RUN_HOLD);
    if (ui_ != nullptr)
        ui_->show_restore_hold(true);
    // Finance is told whether it is the department on screen.
    if (finance != nullptr)
        finance->hold_entered(current_department == finance);
}

// Maps held_department to the department that resumes. Any other value, HELD_NONE included, gives
// null, so nothing is resumed.
static CDepartmentWnd* held(const CVornView& v)
{
    switch (v.held_department) {
    case HELD_MARKETING: return v.marketing;
    case HELD_PURCHASING: return v.purchasing;
    case HELD_PRODUCTION: return v.production;
    default: return nullptr;
    }
}

void CVornView::RestoreHold()
{
    // Outside HOLD this does nothing, so a stray restore cannot overwrite the current state.
    if (run_state != RUN_HOLD)
        return;
    // Marketing's pending decision is cleared before the saved state returns.
    if (marketing != nullptr)
        marketing->clear_pending_decision();
    // held_department is left as it is; OnResumeDepartment clears it.
    SetRunState(saved_run_state);
    if (ui_ != nullptr)
        ui_->show_restore_hold(false);
    if (CDepartmentWnd* d = held(*this))
        d->resume_step();
}

// Resumes the held department and clears held_department whatever the run state is; the result is
// always 0.
intptr_t CVornView::OnResumeDepartment()
{
    if (CDepartmentWnd* d = held(*this))
        d->resume_step();
    held_department = HELD_NONE;
    return 0;
}

void CVornView::SimulationOver()
{
    // The state goes over first, so no later call in this method can start a run again.
    SetRunState(RUN_OVER);
    if (finance != nullptr)
        finance->session_over();
    if (learn_session) {
        // When a hook is set it takes the place of writing the learn record.
        if (learn_result_hook) {
            learn_result_hook(*this);
        } else if (learn_record) {
            // The session ends at a day start: at the new-year minute the
            // current year has just begun, so the result is the profit Finance
            // keeps, the year just closed.
            int64_t profit = finance != nullptr ? finance->last_net_profit() : 0;
            // The result is shown only when recording gave an outcome and a UI is attached.
            std::optional<LearnOutcome> outcome = record_learn_result(
                *learn_record, profit, CReputationPane::ReputationPercent(reputation.displayed));
            if (outcome && ui_ != nullptr)
                ui_->show_learn_result(*outcome);
        }
    } else if (!tutor_running && GetTutorWindow() == 0) {
        // A plain session shows the box only when no tutor is running and no tutor window is open.
        lang_message_box(0, "Simulation over!", "VORNS", plat::MB_OK);
    }
    // The summary is logged at every session end, learn session or not.
    log_summary();
}

// Keeps the date and sets the time to 08:00, e.g. 1995-03-14 10:25 becomes 1995-03-14 08:00.
static SimDateTime at_eight(SimDateTime d)
{
    d.hour = 8;
    d.minute = 0;
    return d;
}

bool CVornView::RunPrecheck()
{
    // Checks Marketing, Production, Purchasing and Finance; Management is not asked. Any
    // inconsistent department shows the same Production message.
    for (CDepartmentWnd* d : {marketing, production, purchasing, finance}) {
        if (d != nullptr && !d->policies_consistent()) {
            lang_message_box(0, "Inconsistent policies", "Please set new policy in production", plat::MB_OK);
            return false;
        }
    }
    if (run_state == RUN_HOLD) {
        lang_message_box(0, "Can not run in HOLD State", config_.title.c_str(), plat::MB_OK);
        return false;
    }
    if (run_state == RUN_OVER) {
        info_box("Simulation over", "Run");
        return false;
    }
    return true;
}

bool CVornView::Run(const RunChoice& choice)
{
    if (!RunPrecheck())
        return false;
    // Every computed target starts from 08:00 today.
    SimDateTime base = at_eight(clock.current);
    // If no choice is set, the previous run_until is kept and the run goes to it again.
    SimDateTime until = run_until;
    // A date that fails to parse returns false with run_until and the state unchanged.
    if (!choice.typed_date.empty()) {
        SimDateTime typed{};
        if (!parse_date_text(choice.typed_date.c_str(), clock.date_order, typed)) {
            lang_message_box(0, "Invalid date!", "Run", plat::MB_OK);
            return false;
        }
        until = typed;
    }
    // The flags are tested in order and the last one set wins. From 1995-12-14, month gives
    // 1996-01-14 08:00, next_month gives 1996-01-01 08:00, and next_year gives 1996-01-01 08:00.
    if (choice.year) {
        until = base;
        ++until.year;
    }
    if (choice.month) {
        until = base;
        if (until.month == 12) {
            until.month = 1;
            ++until.year;
        } else {
            ++until.month;
        }
    }
    // week adds 7 calendar days, while day adds one working day according to the shift mode.
    if (choice.week)
        until = add_days(base, 7);
    if (choice.day)
        until = clock.AddWorkDays(base, 1);
    if (choice.next_month) {
        until = base;
        until.day = 1;
        if (until.month == 12) {
            until.month = 1;
            ++until.year;
        } else {
            ++until.month;
        }
    }
    if (choice.next_year) {
        until = base;
        until.month = 1;
        until.day = 1;
        ++until.year;
    }
    run_until = until;
    SetRunState(RUN_RUNNING);
    return true;
}

void CVornView::Stop()
{
    // A finished session stays finished: a dialog's or the toolbar's Stop
    // never makes it a paused one that Run could take past its end.
    if (run_state == RUN_OVER)
        return;
    // HOLD is refused with a box, and the state stays as it was.
    if (run_state == RUN_HOLD) {
        lang_message_box(0, "Can not stop in HOLD State", config_.title.c_str(), plat::MB_OK);
        return;
    }
    SetRunState(RUN_STOPPED);
}

// A true result means the state refused the run and a box was shown. The beep comes only for an
// over session, and only when asked for.
bool CVornView::refuse_run_in_state(bool beep_when_over)
{
    if (run_state == RUN_HOLD) {
        lang_message_box(0, "Can not run in HOLD State", config_.title.c_str(), plat::MB_OK);
        return true;
    }
    if (run_state == RUN_OVER) {
        if (beep_when_over)
            plat::MessageBeep(plat::BEEP_SIMPLE);
        info_box("Simulation over", "Run");
        return true;
    }
    return false;
}

void CVornView::Continue()
{
    // run_until is left alone, so the run goes on to the date set earlier.
    if (refuse_run_in_state(false))
        return;
    SetRunState(RUN_RUNNING);
}

bool CVornView::ContinueEnabled() const
{
    // Only while run_until is later than the current time; once CheckRunUntil has stopped the run,
    // Continue is disabled.
    return compare_dates(run_until, clock.current) == DateOrder::Later;
}

void CVornView::RunOnDay()
{
    if (refuse_run_in_state(true))
        return;
    // Targets 08:00 on the next working day.
    run_until = clock.AddWorkDays(at_eight(clock.current), 1);
    SetRunState(RUN_RUNNING);
}

void CVornView::RunYear()
{
    // Run Year leaves a held chain unfinished just as Run would.
    for (CDepartmentWnd* d : {marketing, production, purchasing, finance}) {
        if (d != nullptr && !d->policies_consistent()) {
            lang_message_box(0, "Inconsistent policies", "Please set new policy in production", plat::MB_OK);
            return;
        }
    }
    if (refuse_run_in_state(false))
        return;
    // The target is one year on at 08:00, e.g. 1995-03-14 10:25 gives 1996-03-14 08:00.
    run_until = at_eight(clock.current);
    ++run_until.year;
    SetRunState(RUN_RUNNING);
}

void CVornView::AddTimerTenMinutes()
{
    // 600 is ten minutes counted in the timer's seconds.
    timer.remaining += 600;
    // CheckTimer is passed the configured enable flag. If it still reports zero after the
    // addition, the session ends.
    if (timer.CheckTimer(config_.timer_enabled, wall_now())) {
        SetRunState(RUN_OVER);
        plat::MessageBeep(plat::BEEP_SIMPLE);
        lang_message_box(0, "Simulation over", "Timer is zero!", plat::MB_OK);
    }
    if (ui_ != nullptr)
        ui_->timer_changed();
}

CDepartmentWnd* CVornView::department_by_command(int command_id) const
{
    // Any other command id gives null.
    switch (command_id) {
    case ID_MARKETING: return marketing;
    case ID_PRODUCTION: return production;
    case ID_PURCHASING: return purchasing;
    case ID_FINANCE: return finance;
    case ID_MANAGEMENT: return management;
    default: return nullptr;
    }
}

void CVornView::SwitchDepartment(int command_id)
{
    // Choosing the department already shown does nothing.
    if (command_id == shown_command)
        return;
    CDepartmentWnd* next = department_by_command(command_id);
    // An unknown or absent department leaves the current one on screen.
    if (next == nullptr)
        return;
    if (current_department != nullptr)
        current_department->hide();
    // Order matters: the new department is prepared after the old one is hidden, its menus are
    // rebuilt from empty before show, and current_department changes only after after_show.
    next->prepare_show();
    if (production != nullptr)
        production->refresh_link_buttons();
    menu_tables = DepartmentMenus{};
    next->build_menus(menu_tables);
    next->SelectMenuTexts(menu_tables);
    next->show();
    // Only Production has its own display frequency; every other department redraws at frequency
    // 1.
    clock.SetDisplayFrequency(command_id == ID_PRODUCTION ? next->display_frequency() : 1);
    next->after_show();
    current_department = next;
    shown_command = command_id;
    if (ui_ != nullptr)
        ui_->department_switched(command_id);
}

bool CVornView::DepartmentHasMenuText(int command_id, int menu_index, const std::string& text)
{
    CDepartmentWnd* d = department_by_command(command_id);
    // Only menus 2 to 4 are searched; they map to tables[0] to tables[2].
    if (d == nullptr || menu_index < 2 || menu_index > 4)
        return false;
    // The menus are built into a scratch copy, so the view's menu_tables are not touched by this
    // search.
    DepartmentMenus menus;
    d->build_menus(menus);
    d->SelectMenuTexts(menus);
    const MenuTable& table = menus.tables[menu_index - 2];
    bool found = false;
    // Entry 0 is skipped, and the count is capped below MENU_TABLE_TEXTS.
    for (int i = 1; i <= table.count && i < MENU_TABLE_TEXTS; ++i)
        found = found || table.texts[i] == text;
    if (current_department != nullptr) {
        // menu_tables are rebuilt from empty for the department on screen.
        menu_tables = DepartmentMenus{};
        current_department->build_menus(menu_tables);
        current_department->SelectMenuTexts(menu_tables);
    }
    return found;
}
