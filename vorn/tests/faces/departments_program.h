// The sample open in the windowed program, its three engine departments at
// hand, and a department's menu entry chosen as the frame receives it.
#pragma once
#include "marketing/marketing_dept.h"
#include "production/production_dept.h"
#include "purchasing/purchasing_dept.h"
#include "plat/msg.h"
#include "plat/window.h"
#include "support/sample_program.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace vorn_test {

struct DepartmentsProgram : SampleProgram {
    MarketingDepartment* marketing = nullptr;
    ProductionDepartment* production = nullptr;
    PurchasingDepartment* purchasing = nullptr;

    DepartmentsProgram(const char* work, const char* prefix, const ScenarioMaker& scenario = {})
        : SampleProgram(work, prefix, scenario)
    {
        if (session == nullptr)
            throw std::runtime_error("the sample did not open");
        marketing = dynamic_cast<MarketingDepartment*>(session->marketing);
        production = dynamic_cast<ProductionDepartment*>(session->production);
        purchasing = dynamic_cast<PurchasingDepartment*>(session->purchasing);
        if (marketing == nullptr || production == nullptr || purchasing == nullptr)
            throw std::runtime_error("a department is missing");
    }
    CMarketingWnd& market() { return marketing->engine(); }
    CProductionWnd& plant() { return production->engine(); }
    CPurchasingWnd& store() { return purchasing->engine(); }

    // The department's window shown, then its entry chosen in the menu bar
    // as the frame receives it: the entry's place in the department's list.
    void choose(int department, int command)
    {
        view->ExecuteCommand(department);
        CDepartmentWnd* shown = session->current_department;
        ASSERT_NE(shown, nullptr);
        const MenuOptionList& list = shown->option_list(command / 100 - 3);
        for (int i = 1; i <= list.count; ++i)
            if (list.entries[static_cast<size_t>(i)] == command % 100) {
                plat::SendMessage(frame->m_hWnd, plat::WM_COMMAND, plat::MAKEWPARAM((command / 100) * 100 + i, 0), 0);
                return;
            }
        FAIL() << "no menu entry for " << command;
    }
};

} // namespace vorn_test
