// The Production department's dialogs. They read and change the plant
// engine; the department opens them from its window and its menus, and only
// where it has a window (headless there is no dialog). Each role has its
// header beside this one: choosers.h, work_order_lists.h, policy_dialogs.h,
// scheduling.h, schedule_dialogs.h, info_dialogs.h and route_dialogs.h.
#pragma once
#include "plat/types.h"
#include <functional>
#include <string>

// Adds Production's templates to the module's dialog table.
void register_production_templates(plat::HINSTANCE module);

// A decision record of the department ("Prd"): key, object, old and new
// value, kind, flag. Empty: nothing is recorded.
using DecisionLog = std::function<void(const char* key, const std::string& object, const std::string& old_value,
                                       const std::string& new_value, int kind, int flag)>;
