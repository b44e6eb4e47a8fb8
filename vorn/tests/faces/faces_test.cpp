// The levers a student touches, in the windowed program over the bundled
// sample, chosen from the menus and worked with the layer's mouse and keys:
// every dialog whose grid takes figures applies a typed figure on OK and
// keeps the engine as it was on Cancel; Edit Product Parameters a few days
// into the run; Marketing's decisions asked while another department is on
// view; the Legend; the keys and choosers that end a dialog.
#include "appgui/vorn_gui.h"
#include "marketing/contract_dialogs.h"
#include "marketing/marketing_dept.h"
#include "marketing/marketing_dialogs.h"
#include "marketing/marketing_wnd.h"
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/help.h"
#include "plat/testing.h"
#include "plat/testing_controls.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "production/production_dept.h"
#include "production/info_dialogs.h"
#include "production/production_wnd.h"
#include "purchasing/purchasing_dept.h"
#include "purchasing/purchasing_dialogs.h"
#include "faces/departments_program.h"
#include "support/sample_program.h"
#include "support/scenario.h"
#include "uikit/grid.h"
#include "uikit/sim_dialog.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace plat;
namespace fs = std::filesystem;
using plat::testkit::child_rect;

namespace {

constexpr int IDD_PRODUCT_PARAMETERS = 125;

void press(HWND d, int id) { SendMessage(GetDlgItem(d, id), BM_CLICK, 0, 0); }

// Cancels the dialog when a check gave up on it half way, so that the
// modal loop ends and the test reports instead of waiting.
struct CancelLeftOpen {
    HWND dialog;
    ~CancelLeftOpen()
    {
        if (IsWindow(dialog) && IsWindowVisible(dialog))
            press(dialog, IDCANCEL);
    }
};

// The sample open in the windowed program, its departments at hand.
struct Program : vorn_test::DepartmentsProgram {
    explicit Program(const char* prefix, const ScenarioMaker& scenario = {})
        : DepartmentsProgram("faces-work", prefix, scenario)
    {
    }

    // Ticks until `days` more working days have begun.
    void run_days(int days)
    {
        for (int d = 0; d < days; ++d) {
            const int16_t day = session->clock.current.day;
            for (int guard = 0; guard < 5000 && session->clock.current.day == day; ++guard)
                session->SimulationTick(RESTART_NONE);
        }
    }
    // Ticks on into the working day, where a student stops the run.
    void run_to_hour(int hour)
    {
        for (int guard = 0; guard < 600 && session->clock.current.hour < hour; ++guard)
            session->SimulationTick(RESTART_NONE);
    }
};

CGrid* editable_grid(HWND d, size_t index)
{
    auto* dialog = dynamic_cast<CSimDialog*>(CWnd::FromHandle(d));
    if (dialog == nullptr || index >= dialog->editable_grids().size())
        return nullptr;
    return dialog->editable_grids()[index];
}

void click_at(HWND w, const RECT& r)
{
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    SimulateMouseDown(w, Button::Left, x, y);
    SimulateMouseUp(w, Button::Left, x, y);
}

// A click on the cell where the user sees it; the window that then has the
// focus (the cell's editor when the cell takes input).
HWND click_cell(HWND d, const CGrid& g, int row, int col)
{
    click_at(d, child_rect(d, g.CellId(row, col)));
    return GetFocus();
}

// Types the text key by key into the focused window.
void type(HWND w, const std::string& text)
{
    for (char ch : text) {
        const char typed[2] = {ch, 0};
        SimulateKeyDown(w, static_cast<UINT>(ch), typed);
        SimulateKeyUp(w, static_cast<UINT>(ch));
    }
}

void key(HWND w, UINT vk)
{
    SimulateKeyDown(w, vk);
    SimulateKeyUp(w, vk);
}

// One dialog's editable grid: where its menu entry is, the cell typed into,
// and the engine's figure that cell stands for.
struct GridCase {
    const char* what;
    int department;
    int command;
    int dialog;
    size_t grid;
    int row, col;
    const char* figure;
    std::function<int(Program&)> value;
    std::function<void(HWND)> before;   // what the user does first
};

std::vector<GridCase> grid_cases()
{
    const auto tick_priority = [](HWND d) { press(d, 1241); };
    return {
        {"A1 price", ID_MARKETING, 501, IDD_PRODUCT_PARAMETERS, 0, 0, 1, "4321",
         [](Program& p) { return static_cast<int>(p.market().product(0, 0).price); }, {}},
        {"A1 quoted lead time", ID_MARKETING, 501, IDD_PRODUCT_PARAMETERS, 0, 0, 0, "9",
         [](Program& p) { return static_cast<int>(p.market().product(0, 0).qlt); }, {}},
        {"A2 order level", ID_MARKETING, 501, IDD_PRODUCT_PARAMETERS, 0, 1, 3, "77",
         [](Program& p) { return static_cast<int>(p.market().product(0, 1).order_level); }, {}},
        {"A1 red line level", ID_PRODUCTION, 506, IDD_RED_LINE_LEVEL_POLICY, 0, 0, 0, "33",
         [](Program& p) { return static_cast<int>(p.market().product(0, 0).red_level); }, {}},
        {"A2 priority", ID_PRODUCTION, 512, IDD_PRODUCT_PRIORITY, 0, 1, 0, "5",
         [](Program& p) { return static_cast<int>(p.plant().Products[1]->priority); }, tick_priority},
        {"XA order level", ID_PURCHASING, 501, IDD_PRC_MATERIAL_PARAMETERS, 0, 0, 1, "361",
         [](Program& p) { return static_cast<int>(p.store().material(0, 0).order_level); }, {}},
        {"YA red line level", ID_PURCHASING, 501, IDD_PRC_MATERIAL_PARAMETERS, 0, 2, 2, "45",
         [](Program& p) { return static_cast<int>(p.store().material(1, 0).red_line_level); }, {}},
    };
}

} // namespace

// Every dialog whose grid takes figures, chosen from its menu: a click on
// the cell opens its editor, the figure typed and Enter store it in the cell
// and close the editor, and the dialog stays open. OK puts the figure into
// the engine; Cancel leaves the engine's figure as it was.
TEST(EditableGrids, ATypedFigureIsAppliedOnOkAndDroppedOnCancel)
{
    Program p("grids-");
    for (const GridCase& c : grid_cases()) {
        for (const int button : {IDCANCEL, IDOK}) {
            SCOPED_TRACE(std::string(c.what) + (button == IDOK ? " OK" : " Cancel"));
            const int before = c.value(p);
            ASSERT_NE(before, std::stoi(c.figure));
            bool edited = false, stayed = false;
            std::string cell;
            p.host.OnDialog(c.dialog, [&](HWND d) {
                const CancelLeftOpen guard{d};
                if (c.before)
                    c.before(d);
                CGrid* g = editable_grid(d, c.grid);
                ASSERT_NE(g, nullptr) << "the grid takes no input";
                const HWND editor = click_cell(d, *g, c.row, c.col);
                ASSERT_NE(g->GetEditor(), nullptr) << "no editor on the cell";
                ASSERT_EQ(editor, g->GetEditor()->m_hWnd);
                type(editor, c.figure);
                key(editor, VK_RETURN);
                edited = g->GetEditor() == nullptr;
                cell = g->GetCellText(c.row, c.col);
                stayed = IsWindow(d) && IsWindowVisible(d);
                if (stayed)
                    press(d, button);
            });
            p.choose(c.department, c.command);
            EXPECT_TRUE(edited) << "Enter leaves the editor open";
            EXPECT_EQ(cell, c.figure);
            EXPECT_TRUE(stayed) << "Enter closed the dialog";
            EXPECT_EQ(c.value(p), button == IDOK ? std::stoi(c.figure) : before);
        }
    }
    EXPECT_TRUE(p.host.boxes().empty()) << p.host.boxes().front().text;
}

// Edit Product Parameters confirmed at noon of days 1, 5 and 40 of the
// sample with nothing changed: the open orders go back into the supply-days
// table without the overflow box. (An order taken on day 1 with A1's quoted
// lead time of 5 is due 4 working days on, at 08:00; counted from 12:00 the
// walk steps past the due hour and read 5, one past the table's 5 slots.)
// On day 5 A1 stands between its red line and order levels (yellow); an
// order level typed below its stock turns the box's status cell green at
// once, not only after the next day's check. On day 5 a new order level
// above A1's stock shows the status colour of "order now" (yellow) in A1's
// box at once, not only after the next day's check.
TEST(ProductParameters, OkDuringTheRunRebuildsTheSupplyTableQuietly)
{
    Program p("parameters-");
    p.host.Answer(IDOK, "dlg_blanket_shipment").Answer(IDOK, "Error");
    const auto errors = [&p] {
        std::vector<std::string> texts;
        for (const BoxRecord& b : p.host.boxes())
            if (b.caption == "Error")
                texts.push_back(b.text);
        return texts;
    };
    const auto ok_unchanged = [&p] {
        p.host.OnDialog(IDD_PRODUCT_PARAMETERS, [](HWND d) { press(d, IDOK); });
        p.choose(ID_MARKETING, 501);
    };
    int day = 0;
    for (const int target : {1, 5, 40}) {
        SCOPED_TRACE("day " + std::to_string(target));
        p.run_days(target - day);
        day = target;
        p.run_to_hour(12);
        ASSERT_FALSE(p.market().open_orders.empty()) << "no open order to put back";
        p.host.clear_records();
        ok_unchanged();
        EXPECT_EQ(errors(), std::vector<std::string>{});
        if (target != 5)
            continue;
        MarketProduct& a1 = p.market().product(0, 0);
        ASSERT_EQ(p.market().red_line_active, 1);
        ASSERT_EQ(a1.red_status, 1);
        // Nothing due today: what is in stock is available.
        ASSERT_EQ(a1.supply_days.at(0), 0);
        const int level = a1.stock - 10;
        ASSERT_GT(level, a1.red_level);
        p.host.OnDialog(IDD_PRODUCT_PARAMETERS, [&](HWND d) {
            const CancelLeftOpen guard{d};
            CGrid* g = editable_grid(d, 0);
            ASSERT_NE(g, nullptr);
            const HWND editor = click_cell(d, *g, 0, 3);
            type(editor, std::to_string(level));
            key(editor, VK_RETURN);
            press(d, IDOK);
        });
        p.choose(ID_MARKETING, 501);
        ASSERT_EQ(a1.order_level, level);
        const HWND panel = p.marketing->window_handle();
        UpdateWindow(panel);
        const RECT box = p.marketing->box_rect(0, 0);
        HDC dc = GetDC(panel);
        const COLORREF status = GetPixel(dc, box.left + 4, box.top + 4);
        ReleaseDC(panel, dc);
        // Available above the order level: status 0.
        EXPECT_EQ(status, RGB(0, 192, 0));
        EXPECT_EQ(errors(), std::vector<std::string>{});
    }
}

// Marketing's Information entry "Master production schedule" opens
// Production's schedule, though Production's window was never shown.
TEST(MarketingMenus, MasterProductionScheduleOpensProductionsDialog)
{
    Program p("schedule-");
    ASSERT_EQ(p.production->window_handle(), 0u);
    bool shown = false;
    p.host.OnDialog(IDD_MASTER_PRODUCTION_SCHEDULE, [&](HWND d) {
        shown = true;
        press(d, IDCANCEL);   // "Close"
    });
    p.choose(ID_MARKETING, 303);
    EXPECT_TRUE(shown);
}

// The Legend button of every department opens the help page of the
// department shown; Marketing's follows its "View graph" box.
TEST(Legend, OpensTheHelpOfTheDepartmentShown)
{
    Program p("legend-");
    // The help pages beside the session, as the bundled data folder has them.
    fs::copy(fs::path(VORN_BINARY_DIR) / "data" / "vorn.help", fs::path(p.folder) / "vorn.help",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path before = fs::current_path();
    fs::current_path(p.folder);
    struct Case {
        int department;
        bool graph;
        const char* page;
    };
    for (const Case& c : {Case{ID_MARKETING, false, "11.html"}, Case{ID_MARKETING, true, "15.html"},
                          Case{ID_PRODUCTION, false, "12.html"}, Case{ID_PURCHASING, false, "13.html"},
                          Case{ID_FINANCE, false, "14.html"}}) {
        SCOPED_TRACE(c.page);
        p.view->ExecuteCommand(c.department);
        CDepartmentWnd* shown = p.session->current_department;
        ASSERT_NE(shown, nullptr);
        const HWND panel = shown->window_handle();
        if (c.department == ID_MARKETING &&
            (SendMessage(p.marketing->graph_box(), BM_GETCHECK, 0, 0) == BST_CHECKED) != c.graph)
            press(panel, 521);
        const HWND legend = GetDlgItem(panel, 102);
        ASSERT_NE(legend, 0u);
        WinHelp(0, "vorn.hlp", HELP_QUIT, 0);
        // The button posts its press; the panel hands it to the view.
        click_at(legend, RECT{0, 0, 20, 20});
        for (int i = 0; i < 100 && *HelpViewerPage() == 0; ++i)
            PumpEvents(20);
        EXPECT_EQ(fs::path(HelpViewerPage()).filename(), c.page);
        WinHelp(0, "vorn.hlp", HELP_QUIT, 0);
    }
    fs::current_path(before);
    EXPECT_TRUE(p.host.boxes().empty()) << p.host.boxes().front().caption;
}

// A session that starts on Production: Marketing's window has never been
// shown when the first new contracts are offered, and the question comes
// all the same, in its window.
TEST(MarketingDecisions, AskedBeforeMarketingWasEverShown)
{
    Program p("decisions-", [](const std::string& folder) {
        std::ifstream in(folder + "/SAMPLE.VNB", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const int production = ID_PRODUCTION - ID_MARKETING;
        return ScenarioBuilder::from_text(text)
            .set("NEW_FEATURES", "^-1^" + std::to_string(production) + "^story.txt^12345^-1^-1^@\n$\n")
            .write(folder + "/ONPRODUCTION.VNB");
    });
    ASSERT_EQ(p.session->current_department, p.session->production);
    ASSERT_EQ(p.marketing->window_handle(), 0u);
    const auto offered = [&p] {
        for (const auto& [w, id] : p.host.dialogs())
            if (id == IDD_MRK_NEW_CONTRACTS)
                return true;
        return false;
    };
    for (int day = 0; day < 40 && !offered(); ++day)
        p.run_days(1);
    EXPECT_TRUE(offered()) << "the offers were taken without a question";
    EXPECT_EQ(p.session->current_department, p.session->production);
}

// Product Priority's grid takes input only while "Enable product priority"
// is ticked: unticked, a click on a cell opens no editor and OK leaves
// every priority at 0.
TEST(EditableGrids, ProductPriorityTakesFiguresOnlyWhileTicked)
{
    Program p("priority-");
    ASSERT_EQ(p.plant().product_priority_on, 0);
    bool editor = true;
    p.host.OnDialog(IDD_PRODUCT_PRIORITY, [&](HWND d) {
        const CancelLeftOpen guard{d};
        CGrid* g = editable_grid(d, 0);
        ASSERT_NE(g, nullptr);
        click_cell(d, *g, 0, 0);
        editor = g->GetEditor() != nullptr;
        type(GetFocus(), "7");
        press(d, IDOK);
    });
    p.choose(ID_PRODUCTION, 512);
    EXPECT_FALSE(editor);
    for (const auto& product : p.plant().Products)
        EXPECT_EQ(product->priority, 0) << product->code;
}

// Set Machine Policy's cells are drop-down lists: a click drops one down,
// Down and Enter choose the next rule, and OK makes it M1's dispatch rule.
TEST(EditableGrids, MachinePolicyChoiceCellsDropDown)
{
    Program p("machines-");
    const int rule = p.plant().Machines[0]->rule;
    ASSERT_LT(rule, 3);
    p.host.OnDialog(IDD_SET_MACHINE_POLICY, [&](HWND d) {
        const CancelLeftOpen guard{d};
        CGrid* g = editable_grid(d, 0);
        ASSERT_NE(g, nullptr);
        const HWND combo = g->GetCellWnd(0, 0)->m_hWnd;
        click_at(combo, RECT{0, 0, 20, 20});
        key(combo, VK_DOWN);
        key(combo, VK_RETURN);
        EXPECT_EQ(g->GetComboSel(0, 0), rule + 1);
        press(d, IDOK);
    });
    p.choose(ID_PRODUCTION, 502);
    EXPECT_EQ(p.plant().Machines[0]->rule, rule + 1);
}

// Escape closes the dialogs a student reads and leaves, whichever control
// has the focus; a cancelled machine chooser ends Unit shutdown without a
// box.
TEST(Keys, EscapeClosesAndACancelledChooserEndsTheCommand)
{
    Program p("keys-");
    // A day's run, so that the plant has work orders to draw.
    p.host.Answer(IDOK, "dlg_blanket_shipment");
    p.run_days(1);
    p.run_to_hour(12);
    struct Case {
        int department, command, dialog;
    };
    for (const Case& c : {Case{ID_MARKETING, 501, IDD_PRODUCT_PARAMETERS}, Case{ID_MARKETING, 301, IDD_MRK_PRODUCT_INFO},
                          Case{ID_PRODUCTION, 308, IDD_WO_DIAGRAM}}) {
        SCOPED_TRACE(c.dialog);
        bool shown = false, closed = false;
        p.host.OnDialog(c.dialog, [&](HWND d) {
            const CancelLeftOpen guard{d};
            shown = true;
            const HWND focus = GetFocus();
            key(focus != 0 ? focus : d, VK_ESCAPE);
            closed = !IsWindow(d) || !IsWindowVisible(d);
        });
        p.choose(c.department, c.command);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(closed) << "Escape left the dialog open";
    }

    p.host.clear_records();
    p.host.OnDialog(IDD_GET_MACHINE_NAME, [](HWND d) { press(d, IDCANCEL); });
    p.choose(ID_PRODUCTION, 411);
    ASSERT_EQ(p.host.dialogs().size(), 1u);
    EXPECT_EQ(p.host.dialogs()[0].second, IDD_GET_MACHINE_NAME);
    EXPECT_TRUE(p.host.boxes().empty()) << p.host.boxes().front().caption;
}

// Rough Cut Capacity's quantities take a typed figure: once stored by
// Enter, the next figuring (the range's unit chosen again) loads the
// machines with it.
TEST(EditableGrids, RoughCutQuantityTypedLoadsTheMachines)
{
    Program p("roughcut-");
    std::vector<std::string> before, after;
    std::string quantity;
    p.host.OnDialog(IDD_ROUGH_CUT_CAPACITY, [&](HWND d) {
        const CancelLeftOpen guard{d};
        auto* dialog = dynamic_cast<CRoughCutCapacityDlg*>(CWnd::FromHandle(d));
        ASSERT_NE(dialog, nullptr);
        CGrid& machines = dialog->machines_grid();
        const auto loads = [&machines] {
            std::vector<std::string> out;
            for (int r = 0; r < machines.GetRowCount(); ++r)
                for (int c = 0; c < machines.GetColumnCount(); ++c)
                    out.push_back(machines.GetCellText(r, c));
            return out;
        };
        before = loads();
        CGrid* g = editable_grid(d, 0);
        ASSERT_NE(g, nullptr);
        const HWND editor = click_cell(d, *g, 0, 0);
        ASSERT_NE(g->GetEditor(), nullptr);
        type(editor, "900");
        key(editor, VK_RETURN);
        press(d, CRoughCutCapacityDlg::MONTHS);
        quantity = g->GetCellText(0, 0);
        after = loads();
        press(d, IDCANCEL);
    });
    p.choose(ID_PRODUCTION, 313);
    EXPECT_EQ(quantity, "900");
    ASSERT_FALSE(before.empty());
    EXPECT_NE(after, before);
}
