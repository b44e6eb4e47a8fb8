// The one assembly of the departments: every session of the program, the
// benchmark and the whole-session tests gets its departments here.
//
// Each slot holds its department's library, made in its make_* function of
// src/assembly.cpp; each department that calls others is then handed its
// neighbours as a DepartmentLinks (ports/departments.h).
// The windowed program passes its panel maker; headless callers pass none.
#pragma once
#include "app/view.h"

Departments assemble_departments(CVornView& view, const PanelMaker& panels);
// The same as a session factory, for SessionManager and the test driver.
DepartmentFactory department_assembly(PanelMaker panels = {});
