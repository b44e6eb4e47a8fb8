// The program's own run of a learn session to its end: Run with "Next
// year", each stop (the new year) continued, each hold restored, the idle
// loop stepped as the application steps it.
#pragma once
#include "app/commands.h"
#include "app/sessions.h"

inline bool run_year_to_its_end(SessionManager& sessions)
{
    CVornView& v = *sessions.view();
    RunChoice year;
    year.next_year = true;
    if (!v.Run(year))
        return false;
    for (long i = 0; i < 5000000 && v.run_state != RUN_OVER; ++i) {
        if (v.run_state == RUN_HOLD)
            v.RestoreHold();
        else if (v.run_state == RUN_STOPPED)
            v.Continue();
        sessions.IdleStep();
    }
    return true;
}
