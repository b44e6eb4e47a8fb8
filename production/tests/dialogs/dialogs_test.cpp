// Production's dialogs over the sample plant, driven through the layer:
// choosers, manual orders, a job set on a unit by hand, the waiting list.
#include "../support/sim.h"
#include "dialog_support.h"
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/fw/app.h"
#include "plat/module.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "production/choosers.h"
#include "production/policy_dialogs.h"
#include "production/production_dialogs.h"
#include "production/scheduling.h"
#include "production/work_order_lists.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace plat;
namespace fs = std::filesystem;

using namespace dialog_support;


// One chooser run: the name typed into the box, whether OK or Cancel closes the dialog, and the
// index the chooser should answer, with -1 meaning no machine.
struct MachineCase {
    const char* typed;
    bool ok;
    int expected;
};

TEST_F(ProductionDialogs, GetMachineNameFindsTheNameInAnyCase)
{
    Sim sim;
    // "m2" finding index 1 shows the match ignores case; an unknown name, an empty box and Cancel
    // over a valid name all answer -1.
    const MachineCase cases[] = {
        {"M1", true, 0}, {"m2", true, 1}, {"M3", true, -1}, {"", true, -1}, {"M1", false, -1},
    };
    for (const MachineCase& c : cases) {
        // Each case gets its own host, so the check for no boxes covers only that case's dialog.
        ScriptedHost host;
        std::vector<std::string> offered;
        std::string caption, shown;
        // The handler reads the rows and the preselected text before it types, so offered and
        // shown record how the dialog opened.
        host.OnDialog(IDD_GET_MACHINE_NAME, [&](HWND d) {
            // Control 1112 is a combo box, hence the CB_ count and text messages passed to
            // list_rows.
            offered = list_rows(d, 1112, CB_GETCOUNT, CB_GETLBTEXT);
            char text[64] = {};
            GetWindowText(d, text, sizeof text);
            caption = text;
            GetDlgItemText(d, 1112, text, sizeof text);
            shown = text;
            SetDlgItemText(d, 1112, c.typed);
            click(d, c.ok ? IDOK : IDCANCEL);
        });
        CGetMachineNameDlg dlg(sim.prod, "Machine Information", nullptr);
        dlg.DoModal();
        EXPECT_EQ(dlg.result, c.expected) << c.typed;
        EXPECT_EQ(offered, (std::vector<std::string>{"M1", "M2"}));
        EXPECT_EQ(shown, "M1") << "the first machine is preselected";
        EXPECT_EQ(caption, "Machine Information");
        EXPECT_TRUE(host.boxes().empty());
    }
}

TEST_F(ProductionDialogs, GetCommonPartTakesOnlyStockedParts)
{
    Sim sim;
    {
        ScriptedHost host;
        // Queues OK for the one box the refused product name raises, so the modal box does not
        // block the handler.
        host.Answer(IDOK, "");
        std::vector<std::string> offered;
        bool stayed = false;
        // The first OK must leave the dialog open, so the second OK with "u1" in lower case is the
        // one that closes it; result 1 is U1's place among the sample's products A1, U1, A2.
        host.OnDialog(IDD_GET_COMMON_PART, [&](HWND d) {
            offered = list_rows(d, 1112, CB_GETCOUNT, CB_GETLBTEXT);
            SetDlgItemText(d, 1112, "A1");   // a product, not a common part
            click(d, IDOK);
            stayed = IsWindow(d) != 0;
            SetDlgItemText(d, 1112, "u1");
            click(d, IDOK);
        });
        CGetCommonPartDlg dlg(sim.prod, nullptr);
        dlg.DoModal();
        EXPECT_EQ(offered, (std::vector<std::string>{"U1"}));
        EXPECT_TRUE(stayed);
        ASSERT_EQ(host.boxes().size(), 1u);
        EXPECT_EQ(host.boxes()[0].text, "Invalid common part name");
        EXPECT_EQ(host.boxes()[0].caption, "Get Common Part Name");
        EXPECT_EQ(dlg.result, 1);
    }
    // No common part at all: the box, and the chooser answers none.
    for (auto& p : sim.prod.Products)
        p->stock_policy = 0;
    // Only the box is answered here; with stock_policy 0 on every product the chooser finds no
    // common part and answers -1.
    ScriptedHost host;
    host.Answer(IDOK, "");
    CGetCommonPartDlg dlg(sim.prod, nullptr);
    dlg.DoModal();
    EXPECT_EQ(dlg.result, -1);
    ASSERT_EQ(host.boxes().size(), 1u);
    EXPECT_EQ(host.boxes()[0].text, "No common parts are defined");
}

// One quantity as typed into the order dialog, and whether it should make an order.
struct OrderCase {
    const char* quantity;
    bool accepted;
};

// A quantity the 16-bit order cannot hold is refused like one below 1; an
// accepted one makes a manual order, a decision record and the box, and the
// dialog stays for the next order.
TEST_F(ProductionDialogs, OrderPlacesManualOrdersUntilClosed)
{
    // "0" and "-3" are below 1, "40000" is past the 16-bit limit of 32,767, "2.5", "abc" and ""
    // are not whole numbers; "7" is plain and "32767" is the largest a 16-bit order holds.
    const OrderCase cases[] = {{"0", false}, {"-3", false}, {"40000", false}, {"2.5", false}, {"abc", false},
                               {"", false},  {"7", true},   {"32767", true}};
    for (const OrderCase& c : cases) {
        // A fresh floor each case, so the order count and the decision log start from the same
        // state.
        Floor f;
        const size_t before = f.prod.prd_orders.size();
        ScriptedHost host;
        host.Answer(IDOK, "");
        std::string after;
        bool open_after = false;
        host.OnDialog(IDD_PRODUCTION_ORDER, [&](HWND d) {
            // Row 1 of list 1088 is U1, which is why order_product is expected to give 1.
            SendDlgItemMessage(d, 1088, LB_SETCURSEL, 1, 0);   // U1
            SetDlgItemText(d, 1130, c.quantity);
            // Button 1128 places the order; the handler then reads the quantity field and checks
            // the dialog is still open before cancelling.
            click(d, 1128);
            char text[32] = {};
            GetDlgItemText(d, 1130, text, sizeof text);
            after = text;
            open_after = IsWindow(d) != 0;
            if (c.accepted) {
                EXPECT_TRUE(SaveWindowPng(d, png("production_order.png").c_str()));
            }
            click(d, IDCANCEL);
        });
        COrderDlg dlg(f.prod, f.log, nullptr);
        dlg.DoModal();
        EXPECT_TRUE(open_after);
        // Either way exactly one box: the refusal or the acceptance, each answered by the queued
        // OK.
        ASSERT_EQ(host.boxes().size(), 1u) << c.quantity;
        if (!c.accepted) {
            EXPECT_EQ(f.prod.prd_orders.size(), before) << c.quantity;
            EXPECT_EQ(host.boxes()[0].text, "Invaild quantity");
            EXPECT_EQ(host.boxes()[0].caption, "Order");
            EXPECT_TRUE(f.decisions.empty());
            continue;
        }
        ASSERT_EQ(f.prod.prd_orders.size(), before + 1) << c.quantity;
        const ProductionOrder& o = *f.prod.prd_orders.back();
        EXPECT_EQ(o.quantity, std::atoi(c.quantity));
        EXPECT_EQ(o.order_type, ORDER_MANUAL);
        EXPECT_EQ(o.item_kind, KIND_PRODUCT);
        EXPECT_EQ(f.prod.order_product(o), 1u);
        EXPECT_EQ(host.boxes()[0].text, "Order accepted");
        EXPECT_EQ(host.boxes()[0].caption, "Production order");
        ASSERT_EQ(f.decisions.size(), 1u);
        EXPECT_EQ(f.decisions[0].key, "PrdOrder");
        EXPECT_EQ(f.decisions[0].object, "1");
        EXPECT_EQ(f.decisions[0].new_value, c.quantity);
        // An accepted order clears the quantity field to "0" for the next one.
        EXPECT_EQ(after, "0");
        EXPECT_EQ(dlg.orders_placed, 1);
    }
}

TEST_F(ProductionDialogs, WaitingListShowsEachRequestAtTheMachine)
{
    Floor f;
    ASSERT_TRUE(f.run_until_waiting(0, 1));
    const RMachine& m = *f.prod.Machines[0];
    // The dialog's rows are computed without a window here, then compared with what the open
    // dialog lists.
    const std::vector<std::string> lines = CWaitingWOsDlg::lines(f.prod, 0);
    ASSERT_EQ(lines.size(), m.Waiting_WOs_Data.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const Waiting_WO_Data& e = *m.Waiting_WOs_Data[i];
        // Each row is a tab, the work order, the job, the product A1, the request's quantity, what
        // remains of it, and the minutes of work available.
        const std::string expected = std::string("\t") + e.request->wo->name + "\t" + e.job->name + "\tA1\t" +
                                     std::to_string(e.request->quantity) + "\t" +
                                     std::to_string(e.request->remaining()) + "\t" +
                                     std::to_string(available_work_minutes(f.prod, 0, e));
        EXPECT_EQ(lines[i], expected);
    }
    // Work with no input delivered has nothing available; delivered work takes its minutes.
    const Waiting_WO_Data& e = *m.Waiting_WOs_Data.front();
    const RAvailableWorkPlanTable table(f.prod, 0);
    const uint32_t d = table.entry_duration(nullptr, e);
    // A record the table cannot plan counts as 0 available minutes; otherwise the table's duration
    // is the figure.
    EXPECT_EQ(available_work_minutes(f.prod, 0, e), d == CANNOT_PLAN ? 0 : static_cast<int64_t>(d));

    ScriptedHost host;
    std::string caption;
    std::vector<std::string> rows;
    host.OnDialog(IDD_WAITING_WOS, [&](HWND d) {
        char text[64] = {};
        GetWindowText(d, text, sizeof text);
        caption = text;
        rows = list_rows(d, CWaitingWOsDlg::LIST_ID);
        EXPECT_TRUE(SaveWindowPng(d, png("waiting_wos_dialog.png").c_str()));
        click(d, IDCANCEL);
    });
    CWaitingWOsDlg dlg(f.prod, 0, nullptr);
    dlg.DoModal();
    EXPECT_EQ(caption, "Waiting WO's - M1");
    EXPECT_EQ(rows, lines);
}

// OK aborts the chosen unit's batch and starts the chosen request there; a
// request with nothing left to start is refused before the unit loses its work.
TEST_F(ProductionDialogs, SetUnitManuallyAbortsTheUnitsBatchFirst)
{
    Floor f;
    RMachine& m = *f.prod.Machines[0];
    // Run until the unit is busy, then release a second work order behind it.
    bool busy = false;
    // At most 3 x 480 = 1,440 simulated minutes to see the unit start a batch.
    for (int i = 0; i < 3 * 480 && !busy; ++i) {
        f.minute();
        const RMachineUnit& u = *m.Units[0];
        busy = u.batch > 0 && u.current_job != nullptr;
    }
    ASSERT_TRUE(busy) << "the unit never started";
    // A second order of 3 A1, released at once, so another work order waits at M1.
    f.prod.add_order(0, 0, 3, ORDER_CUSTOMER, KIND_PRODUCT, 5);
    f.prod.release_orders({f.prod.prd_orders.back().get()});
    ASSERT_GE(m.Waiting_WOs_Data.size(), 2u) << "the second work order does not wait at the machine";
    // Until the second work order's material has reached the machine.
    Waiting_WO_Data* second = m.Waiting_WOs_Data.back().get();
    // Up to one more 480-minute day for the second order's material to arrive.
    for (int i = 0; i < 480 && available_work_minutes(f.prod, 0, *second) == 0; ++i)
        f.minute();
    ASSERT_GT(available_work_minutes(f.prod, 0, *second), 0);
    // The unit must still hold a batch, or there would be nothing for the abort to hand back.
    ASSERT_GT(m.Units[0]->batch, 0) << "the unit finished before the second work order could start";
    RMachineUnit& unit = *m.Units[0];
    // The unit's number indexes its job's unit_request to find the request it is working on.
    Waiting_WO* busy_request = unit.current_job->unit_request[unit.number];
    ASSERT_NE(busy_request, nullptr);
    int other_row = -1;
    // The first row whose request is not the busy one and still has units to start.
    for (size_t i = 0; i < m.Waiting_WOs_Data.size() && other_row < 0; ++i)
        if (m.Waiting_WOs_Data[i]->request != busy_request && m.Waiting_WOs_Data[i]->request->remaining() > 0)
            other_row = static_cast<int>(i);
    ASSERT_GE(other_row, 0);
    Waiting_WO* chosen = m.Waiting_WOs_Data[static_cast<size_t>(other_row)]->request;
    // Kept so the abort can be checked: started drops by the batch, clamped at zero, e.g. started
    // 1 and batch 5 gives 0.
    const uint16_t busy_started = busy_request->started;
    const uint16_t busy_batch = unit.batch;

    ScriptedHost host;
    std::vector<std::string> units, rows;
    int drawn = 0;
    host.OnDialog(IDD_SET_UNIT_MANUALLY, [&](HWND d) {
        units = list_rows(d, 1164);
        rows = list_rows(d, 1087);
        UpdateWindow(d);
        EXPECT_TRUE(SaveWindowPng(d, png("set_unit_manually.png").c_str()));
        SendDlgItemMessage(d, 1087, LB_SETCURSEL, static_cast<WPARAM>(other_row), 0);
        click(d, IDOK);
    });
    // The draw callback counts the frames drawn for machine 0.
    CSetUnitManuallyDlg dlg(f.prod, 0, f.log, [&](HDC, int machine, const RECT&) { drawn += machine == 0; }, nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_GT(drawn, 0) << "the machine is drawn in its frame";
    std::vector<std::string> expected_units;
    // One row per active unit, numbered from 1 with a leading space.
    for (int i = 1; i <= m.active_units; ++i)
        expected_units.push_back(" Unit " + std::to_string(i));
    EXPECT_EQ(units, expected_units);
    EXPECT_EQ(rows.size(), m.Waiting_WOs_Data.size());
    EXPECT_TRUE(host.boxes().empty());
    // The old batch went back to its request; the chosen one runs on the unit.
    EXPECT_EQ(busy_request->started, busy_started - std::min(busy_started, busy_batch));
    EXPECT_EQ(unit.current_job->unit_request[unit.number], chosen);
    ASSERT_EQ(f.decisions.size(), 1u);
    EXPECT_EQ(f.decisions[0].key, "UnitManualy");
    EXPECT_EQ(f.decisions[0].object, "M1, Unit 1");
    // The decision's old value is "-----" and its flag 1.
    EXPECT_EQ(f.decisions[0].old_value, "-----");
    EXPECT_EQ(f.decisions[0].new_value, chosen->wo->name);
    EXPECT_EQ(f.decisions[0].flag, 1);

    // A request whose every unit has started: refused, the unit keeps its batch.
    chosen->started = chosen->quantity;
    const uint16_t kept = unit.batch;
    RJob* kept_job = unit.current_job;
    Waiting_WO_Data* full = nullptr;
    // The first record whose request is not the chosen one; its row is the one selected.
    for (size_t i = 0; i < m.Waiting_WOs_Data.size(); ++i)
        if (m.Waiting_WOs_Data[i]->request != chosen && full == nullptr) {
            full = m.Waiting_WOs_Data[i].get();
            other_row = static_cast<int>(i);
        }
    ASSERT_NE(full, nullptr);
    full->request->started = full->request->quantity;
    ScriptedHost refused;
    refused.Answer(IDOK, "");
    refused.OnDialog(IDD_SET_UNIT_MANUALLY, [&](HWND d) {
        SendDlgItemMessage(d, 1087, LB_SETCURSEL, static_cast<WPARAM>(other_row), 0);
        click(d, IDOK);
        // A refused OK leaves the dialog open, so Cancel is what closes it.
        EXPECT_TRUE(IsWindow(d));
        click(d, IDCANCEL);
    });
    CSetUnitManuallyDlg again(f.prod, 0, f.log, {}, nullptr);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    ASSERT_EQ(refused.boxes().size(), 1u);
    EXPECT_EQ(refused.boxes()[0].text, "Can't set this job");
    EXPECT_EQ(refused.boxes()[0].caption, "Set Unit Manualy");
    EXPECT_EQ(unit.batch, kept);
    EXPECT_EQ(unit.current_job, kept_job);
}

// A waiting record without its job stays off the lists, so a row the user
// picks stands for the row-th record the list shows: Manual Scheduling's Add
// and Set Unit Manually's OK both act on that record, not on the one at the
// row's place in the queue.
TEST_F(ProductionDialogs, ARowActsOnTheRecordTheListShowsThere)
{
    Floor f;
    ASSERT_TRUE(f.run_until_waiting(0, 1)) << "no work ever waited at M1";
    // A second work order released behind the first.
    f.prod.add_order(0, 0, 3, ORDER_CUSTOMER, KIND_PRODUCT, 5);
    f.prod.release_orders({f.prod.prd_orders.back().get()});
    RMachine& m = *f.prod.Machines[0];
    ASSERT_GE(m.Waiting_WOs_Data.size(), 2u) << "the second work order does not wait at the machine";
    Waiting_WO_Data* first = m.Waiting_WOs_Data[0].get();
    Waiting_WO_Data* second = m.Waiting_WOs_Data[1].get();
    ASSERT_NE(first->request->wo, second->request->wo) << "the two records must name different work orders";
    ASSERT_GT(second->request->remaining(), 0);
    // Between them, a record of the first's request without its job.
    auto stray = std::make_unique<Waiting_WO_Data>();
    stray->request = first->request;
    m.Waiting_WOs_Data.insert(m.Waiting_WOs_Data.begin() + 1, std::move(stray));
    // An empty schedule, so Add cannot be refused as taking a record already scheduled.
    m.Schedules.clear();

    ScriptedHost host;
    host.Answer(IDOK, "");
    std::vector<std::string> waiting;
    std::vector<Waiting_WO_Data*> scheduled;
    host.OnDialog(IDD_MANUAL_SCHEDULING, [&](HWND d) {
        waiting = list_rows(d, IDC_PRD_WAITING_LIST);
        // The line before which the row goes: the schedule's last (its blank line).
        const LRESULT lines = SendDlgItemMessage(d, IDC_PRD_SCHEDULE_LIST, LB_GETCOUNT, 0, 0);
        SendDlgItemMessage(d, IDC_PRD_SCHEDULE_LIST, LB_SETCURSEL, static_cast<WPARAM>(lines - 1), 0);
        SendDlgItemMessage(d, IDC_PRD_WAITING_LIST, LB_SETCURSEL, 1, 0);
        click(d, IDC_PRD_SCHEDULE_ADD);
        // The schedule is copied while the dialog is still open, before Cancel.
        scheduled = m.Schedules;
        click(d, IDCANCEL);
    });
    CManualSchedulingDlg scheduling(f.prod, 0, f.log, nullptr);
    EXPECT_EQ(scheduling.DoModal(), IDCANCEL);
    EXPECT_EQ(waiting.size(), 2u) << "the record without its job is not listed";
    EXPECT_TRUE(host.boxes().empty()) << "Add took a record that was already scheduled";
    EXPECT_NE(std::find(scheduled.begin(), scheduled.end(), second), scheduled.end())
        << "Add scheduled another record than the second row's";

    ScriptedHost unit_host;
    unit_host.Answer(IDOK, "");
    std::vector<std::string> rows;
    unit_host.OnDialog(IDD_SET_UNIT_MANUALLY, [&](HWND d) {
        rows = list_rows(d, IDC_PRD_WAITING_LIST);
        SendDlgItemMessage(d, IDC_PRD_UNIT_LIST, LB_SETCURSEL, 0, 0);
        SendDlgItemMessage(d, IDC_PRD_WAITING_LIST, LB_SETCURSEL, 1, 0);
        click(d, IDOK);
        // Closing by Cancel after a refusal keeps the test from hanging; the IDOK expectation then
        // fails.
        if (!unit_host.boxes().empty())   // refused: the dialog stays open
            click(d, IDCANCEL);
    });
    CSetUnitManuallyDlg set_unit(f.prod, 0, f.log, {}, nullptr);
    EXPECT_EQ(set_unit.DoModal(), IDOK);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_TRUE(unit_host.boxes().empty());
    // One decision only: Manual Scheduling's Add followed by Cancel logged none, so it is Set Unit
    // Manually's.
    ASSERT_EQ(f.decisions.size(), 1u);
    EXPECT_EQ(f.decisions[0].key, "UnitManualy");
    EXPECT_EQ(f.decisions[0].new_value, second->request->wo->name);
}

// Transport Policy and Work Order Kit: nothing chosen until the user picks.
TEST_F(ProductionDialogs, TwoChoiceDialogsStartUnsetAndAnswerTheChoice)
{
    // A dialog's template id and its two radio buttons.
    struct Case {
        int id, first, second;
    };
    // Both dialogs run through CTwoChoiceDlg; checking the second button gives choice 1, so the
    // choice counts from zero.
    for (const Case c : {Case{IDD_TRANSPORT_POLICY, 1110, 1111}, Case{IDD_WORK_ORDER_KIT, 1115, 1116}}) {
        ScriptedHost host;
        bool none_checked = false;
        host.OnDialog(c.id, [&](HWND d) {
            none_checked = IsDlgButtonChecked(d, c.first) == BST_UNCHECKED &&
                           IsDlgButtonChecked(d, c.second) == BST_UNCHECKED;
            CheckDlgButton(d, c.second, BST_CHECKED);
            click(d, IDOK);
        });
        CTwoChoiceDlg dlg(c.id, nullptr);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(none_checked) << c.id;
        EXPECT_EQ(dlg.choice, 1) << c.id;
    }
}
