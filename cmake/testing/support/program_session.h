// The bundled sample run headless on the program's own assembly of the
// departments, and the Production department's plant in it.
#pragma once
#include "app/view.h"
#include "production/production_dept.h"
#include "production/production_wnd.h"
#include "support/bundled_data.h"
#include "support/driver.h"
#include "vorn/assembly.h"
#include <cstdint>
#include <stdexcept>
#include <string>

namespace program_session {

inline const std::string data_dir = bundled_data_copy();
inline const std::string sample = data_dir + "/SAMPLE.VNB";

// Every department its own, the market ordering; no timer, each box answered OK.
inline DriverOptions program_options(int32_t seed)
{
    DriverOptions o;
    o.seed = seed;
    o.workdir = data_dir;
    o.config.timer_enabled = false;
    o.script = [](plat::ScriptedHost& h) { h.Answer(plat::IDOK, ""); };
    o.factory = department_assembly();
    return o;
}

inline CProductionWnd& plant_of(SessionDriver& d)
{
    auto* p = dynamic_cast<ProductionDepartment*>(d.view().production);
    if (p == nullptr)
        throw std::logic_error("the session's Production is not the Production department");
    return p->engine();
}

} // namespace program_session
