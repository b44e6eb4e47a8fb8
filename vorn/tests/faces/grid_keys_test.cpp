// Every dialog whose grid or edit boxes take figures, opened from its menu
// in the windowed program over the bundled sample and worked only with keys
// pressed where the window system sends them: typed at once after opening,
// letters, a negative, a figure above the field's maximum, Enter, Escape and
// Tab. After each case the engine's figure is what the keys asked for:
// changed by a figure the field takes, unchanged by one it refuses (with a
// box naming the field and its range while the field keeps the keyboard)
// and by Escape.
#include "appdialogs/app_dialogs.h"
#include "appgui/vorn_gui.h"
#include "marketing/marketing_dept.h"
#include "marketing/marketing_wnd.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "production/production_dept.h"
#include "production/info_dialogs.h"
#include "production/production_wnd.h"
#include "purchasing/purchasing_dept.h"
#include "purchasing/purchasing_dialogs.h"
#include "faces/departments_program.h"
#include "support/sample_program.h"
#include "uikit/grid.h"
#include "uikit/sim_dialog.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace plat;

namespace {

constexpr int IDD_PRODUCT_PARAMETERS = 125;

struct Program : vorn_test::DepartmentsProgram {
    explicit Program(const char* prefix) : DepartmentsProgram("grid-keys-work", prefix)
    {
        // Every box is answered OK and recorded.
        host.Answer(IDOK, "");
    }
};

bool open(HWND d) { return IsWindow(d) && IsWindowVisible(d); }

// Keys reach whatever holds the keyboard, as the window system sends them.
void key(UINT vk) { SimulateKeyToFocus(vk); }
void type(const std::string& text)
{
    for (char ch : text) {
        const char typed[2] = {ch, 0};
        const UINT vk = ch == '-' ? 0xBD /* VK_OEM_MINUS */ : static_cast<UINT>(std::toupper(ch));
        SimulateKeyToFocus(vk, typed);
    }
}

// A click on a push button where the user sees it.
void click_button(HWND d, int id)
{
    const HWND b = GetDlgItem(d, id);
    RECT r{};
    GetClientRect(b, &r);
    SimulateMouseDown(b, Button::Left, r.right / 2, r.bottom / 2);
    SimulateMouseUp(b, Button::Left, r.right / 2, r.bottom / 2);
}

// Cancels a dialog a failed check left open, so the modal loop ends.
struct CancelLeftOpen {
    HWND dialog;
    ~CancelLeftOpen()
    {
        if (open(dialog))
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
};

enum class Case { AtOnce, Letters, Negative, AboveMax, Enter, Escape, Tab };
const char* name_of(Case c)
{
    switch (c) {
    case Case::AtOnce: return "typed right after opening, then OK";
    case Case::Letters: return "letters";
    case Case::Negative: return "a negative";
    case Case::AboveMax: return "above the maximum";
    case Case::Enter: return "Enter";
    case Case::Escape: return "Escape";
    case Case::Tab: return "Tab";
    }
    return "";
}
constexpr Case ALL_CASES[] = {Case::AtOnce, Case::Letters, Case::Negative, Case::AboveMax,
                              Case::Enter,  Case::Escape,  Case::Tab};

// One dialog: how it is opened, the field that holds the keyboard (after
// `tabs` Tab presses from where the dialog opens), its range and its name in
// a refusal, and the engine's figure it stands for.
struct Row {
    const char* what;
    int dialog;
    std::function<void(Program&)> open;
    std::function<int64_t(Program&)> figure;
    int64_t typed;            // a figure the field takes
    int64_t low, high;
    std::string refusal;      // the box for letters (and out of range, unless below)
    std::string below, above; // the boxes for a figure out of range
    int tabs = 0;
    std::function<void(Program&)> before = {};
};

// The grid cell or edit box that holds the keyboard for the row's field.
struct Field {
    CGrid* grid = nullptr;   // null for an edit box
    int row = 0, col = 0;
    HWND edit = 0;
    HWND window() const
    {
        if (grid == nullptr)
            return edit;
        return grid->GetEditor() != nullptr && grid->GetEditedRow() == row && grid->GetEditedColumn() == col
                   ? grid->GetEditor()->m_hWnd
                   : 0;
    }
};

std::vector<Row> rows()
{
    const std::string range = " must be a whole number from ";
    return {
        {"Edit Material Parameters (XA max level)", IDD_PRC_MATERIAL_PARAMETERS,
         [](Program& p) { p.choose(ID_PURCHASING, 501); },
         [](Program& p) { return p.store().material(0, 0).max_level; }, 444, 0, 32767,
         "Max Level of XA" + range + "0 to 32767.", "", ""},
        {"Product parameters (A1 quoted lead time)", IDD_PRODUCT_PARAMETERS,
         [](Program& p) { p.choose(ID_MARKETING, 501); },
         [](Program& p) { return p.market().product(0, 0).qlt; }, 9, 0, 32000,
         "Quoted Lead Time of A1" + range + "0 to 32000.", "", ""},
        {"Product parameters (A1 price)", IDD_PRODUCT_PARAMETERS, [](Program& p) { p.choose(ID_MARKETING, 501); },
         [](Program& p) { return p.market().product(0, 0).price; }, 4321, 0, 32000,
         "Price of A1" + range + "0 to 32000.", "", "Maximum price is $32000!", 1},
        {"Product priority (A1)", IDD_PRODUCT_PRIORITY, [](Program& p) { p.choose(ID_PRODUCTION, 512); },
         [](Program& p) { return p.plant().Products[0]->priority; }, 7, -32768, 32767,
         "Priority of A1" + range + "-32768 to 32767.", "", "", 0,
         [](Program& p) { p.plant().product_priority_on = 1; }},
        {"Red line level (A1)", IDD_RED_LINE_LEVEL_POLICY, [](Program& p) { p.choose(ID_PRODUCTION, 506); },
         [](Program& p) { return p.market().product(0, 0).red_level; }, 33, 0, 32767,
         "Red Line Level of A1" + range + "0 to 32767.", "", ""},
        {"Order Package (first item)", IDD_PRC_ORDER_PACKAGE, [](Program& p) { p.choose(ID_PURCHASING, 402); },
         [](Program& p) -> int64_t {
             return p.store().contracts.empty() ? -1 : p.store().contracts.back().package.items[0].quantity;
         },
         500, 0, 32767, "", "", ""},
        {"Purchasing policy (days to send before QLT)", IDD_PRC_POLICY,
         [](Program& p) { p.choose(ID_PURCHASING, 502); },
         [](Program& p) { return p.store().days_before_qlt; }, 6, 0, 32767,
         "Days to send before QLT" + range + "0 to 32767.", "Invalid value!", "", -1,
         [](Program& p) {
             p.store().policy = POLICY_MRP;
             p.store().according_to_qlt = 0;
             p.plant().release_policy = 1;
         }},
    };
}

// The Packages list's first package ordered: the Order Package dialog opens.
void order_first_package(Program& p)
{
    p.host.OnDialog(IDD_PRC_PACKAGES, [](HWND d) {
        const CancelLeftOpen guard{d};
        SendDlgItemMessage(d, IDC_PACKAGES_LIST, LB_SETCURSEL, 0, 0);
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_PACKAGES_LIST, LBN_SELCHANGE),
                    static_cast<LPARAM>(GetDlgItem(d, IDC_PACKAGES_LIST)));
        click_button(d, IDC_PACKAGES_ORDER);
        click_button(d, IDCANCEL);
    });
}

Field field_of(HWND d, const Row& row)
{
    Field f;
    if (row.dialog == IDD_PRC_ORDER_PACKAGE) {
        f.edit = GetDlgItem(d, IDC_PACKAGE_QTY);
    } else if (row.dialog == IDD_PRC_POLICY) {
        f.edit = GetDlgItem(d, IDC_POLICY_DAYS);
    } else if (auto* dialog = dynamic_cast<CSimDialog*>(CWnd::FromHandle(d));
               dialog != nullptr && !dialog->editable_grids().empty()) {
        f.grid = dialog->editable_grids()[0];
        f.col = row.tabs;
    }
    return f;
}

} // namespace

// Rows: the dialogs whose grids or edit boxes take figures. Cases: the
// keys of a student. The figure stays with the field it was typed into:
// stored by OK or Enter, dropped by Escape, carried along by Tab.
TEST(GridKeys, EveryFigureDialogAnswersTheKeyboardAndRefusesByName)
{
    for (const Row& row : rows()) {
        for (const Case c : ALL_CASES) {
            SCOPED_TRACE(std::string(row.what) + ": " + name_of(c));
            Program p("keys-");
            if (row.before)
                row.before(p);
            const int64_t before = row.figure(p);
            ASSERT_NE(before, row.typed);
            if (row.dialog == IDD_PRC_ORDER_PACKAGE)
                order_first_package(p);
            bool opened = false, focused = false, refused_kept = true, closed = false, tab_moved = true;
            std::string cell_after_enter;
            size_t boxes = 0;
            p.host.OnDialog(row.dialog, [&](HWND d) {
                const CancelLeftOpen guard{d};
                opened = true;
                PumpEvents(30);   // the window system shows and activates it
                Field f = field_of(d, row);
                if (row.tabs < 0) {
                    // Tab on from where the dialog opens until the field has the keyboard.
                    for (int i = 0; i < 8 && GetSystemFocusForTest() != f.edit; ++i)
                        key(VK_TAB);
                } else {
                    for (int i = 0; i < row.tabs; ++i)
                        key(VK_TAB);
                }
                focused = f.window() != 0 && GetSystemFocusForTest() == f.window();
                ASSERT_TRUE(focused) << "the field has not the keyboard";
                boxes = p.host.boxes().size();
                const auto refuse = [&] {
                    key(VK_RETURN);
                    refused_kept = open(d) && f.window() != 0 && GetSystemFocusForTest() == f.window();
                    key(VK_ESCAPE);
                };
                switch (c) {
                case Case::AtOnce:
                    type(std::to_string(row.typed));
                    click_button(d, IDOK);
                    break;
                case Case::Letters:
                    type("abc");
                    refuse();
                    break;
                case Case::Negative:
                    type("-5");
                    if (-5 >= row.low) {
                        key(VK_RETURN);
                        if (open(d))
                            key(VK_RETURN);
                    } else {
                        refuse();
                    }
                    break;
                case Case::AboveMax:
                    type(std::to_string(row.high + 1));
                    refuse();
                    break;
                case Case::Enter:
                    type(std::to_string(row.typed));
                    key(VK_RETURN);
                    if (f.grid != nullptr) {
                        // Enter stores the figure and closes the editor; the
                        // dialog stays for a second Enter, its OK.
                        cell_after_enter = f.grid->GetCellText(f.row, f.col);
                        tab_moved = open(d) && f.grid->GetEditor() == nullptr;
                        key(VK_RETURN);
                    } else {
                        cell_after_enter = std::to_string(row.typed);
                    }
                    break;
                case Case::Escape:
                    type(std::to_string(row.typed));
                    key(VK_ESCAPE);
                    break;
                case Case::Tab:
                    type(std::to_string(row.typed));
                    key(VK_TAB);
                    // The keyboard went on to the next cell or box.
                    tab_moved = open(d) && GetSystemFocusForTest() != 0 && GetSystemFocusForTest() != f.edit &&
                                (f.grid == nullptr || (f.grid->GetEditor() != nullptr &&
                                                       (f.grid->GetEditedRow() != f.row ||
                                                        f.grid->GetEditedColumn() != f.col)));
                    key(VK_RETURN);
                    if (open(d))
                        key(VK_RETURN);
                    break;
                }
                closed = !open(d);
            });
            row.open(p);
            ASSERT_TRUE(opened);
            ASSERT_TRUE(focused);
            EXPECT_TRUE(closed) << "the keys left the dialog open";
            std::vector<std::string> shown;
            for (size_t i = boxes; i < p.host.boxes().size(); ++i)
                if (p.host.boxes()[i].text != "Order Recieved")
                    shown.push_back(p.host.boxes()[i].text);
            const bool refused = c == Case::Letters || c == Case::AboveMax || (c == Case::Negative && -5 < row.low);
            if (refused) {
                std::string expected = row.refusal;
                if (c == Case::Negative && !row.below.empty())
                    expected = row.below;
                if (c == Case::AboveMax && !row.above.empty())
                    expected = row.above;
                ASSERT_EQ(shown.size(), 1u) << "no box refused it";
                if (!expected.empty())
                    EXPECT_EQ(shown[0], expected);
                else
                    EXPECT_NE(shown[0].find(" must be a whole number from 0 to 32767."), std::string::npos)
                        << shown[0];
                EXPECT_TRUE(refused_kept) << "the refused field lost the keyboard";
                EXPECT_EQ(row.figure(p), before);
            } else {
                EXPECT_EQ(shown, std::vector<std::string>{});
                const int64_t expected = c == Case::Escape ? before : c == Case::Negative ? -5 : row.typed;
                EXPECT_EQ(row.figure(p), expected);
                if (c == Case::Enter) {
                    EXPECT_EQ(cell_after_enter, std::to_string(row.typed));
                }
                EXPECT_TRUE(tab_moved);
            }
        }
    }
}

// After a refusal the student mends the figure at once. The box closes and
// the window manager, by its own rules, activates the main window behind
// the dialog (as openbox does): the keyboard still comes back to the
// refused field, so a figure typed next, stored by Enter and confirmed by
// Enter on OK, reaches the engine.
TEST(GridKeys, AfterARefusalTheNextFigureTypedIsTaken)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        Program p("mend-");
        if (row.before)
            row.before(p);
        const int64_t before = row.figure(p);
        if (row.dialog == IDD_PRC_ORDER_PACKAGE)
            order_first_package(p);
        bool refused = false, back = false, closed = false;
        size_t boxes = 0;
        p.host.OnDialog(row.dialog, [&](HWND d) {
            const CancelLeftOpen guard{d};
            PumpEvents(30);
            Field f = field_of(d, row);
            if (row.tabs < 0) {
                for (int i = 0; i < 8 && GetSystemFocusForTest() != f.edit; ++i)
                    key(VK_TAB);
            } else {
                for (int i = 0; i < row.tabs; ++i)
                    key(VK_TAB);
            }
            ASSERT_EQ(GetSystemFocusForTest(), f.window()) << "the field has not the keyboard";
            boxes = p.host.boxes().size();
            type("abc");
            key(VK_RETURN);
            refused = p.host.boxes().size() == boxes + 1 && open(d);
            SimulateSystemActivation(p.frame->m_hWnd);
            PumpEvents(30);
            back = f.window() != 0 && GetSystemFocusForTest() == f.window();
            type(std::to_string(row.typed));
            key(VK_RETURN);
            if (open(d))
                key(VK_RETURN);
            closed = !open(d);
        });
        row.open(p);
        EXPECT_TRUE(refused) << "letters were not refused by a box";
        EXPECT_TRUE(back) << "the refused field has not the keyboard after the box";
        EXPECT_TRUE(closed) << "the mended figure and OK left the dialog open";
        EXPECT_NE(before, row.typed);
        EXPECT_EQ(row.figure(p), row.typed);
    }
}

// A nested dialog closed by Escape gives the keyboard back to the dialog
// that opened it, also when the window manager then activates the main
// window: Packages, whose Order opened Order Package, answers the next key.
TEST(GridKeys, ANestedDialogsEscapeLeavesTheKeyboardWithItsOpener)
{
    Program p("nested-");
    bool nested = false, back = false, closed = false;
    p.host.OnDialog(IDD_PRC_ORDER_PACKAGE, [&](HWND d) {
        const CancelLeftOpen guard{d};
        PumpEvents(30);
        nested = true;
        key(VK_ESCAPE);
    });
    p.host.OnDialog(IDD_PRC_PACKAGES, [&](HWND d) {
        const CancelLeftOpen guard{d};
        PumpEvents(30);
        SendDlgItemMessage(d, IDC_PACKAGES_LIST, LB_SETCURSEL, 0, 0);
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_PACKAGES_LIST, LBN_SELCHANGE),
                    static_cast<LPARAM>(GetDlgItem(d, IDC_PACKAGES_LIST)));
        click_button(d, IDC_PACKAGES_ORDER);
        SimulateSystemActivation(p.frame->m_hWnd);
        PumpEvents(30);
        const HWND focus = GetSystemFocusForTest();
        back = focus == d || IsChild(d, focus);
        key(VK_ESCAPE);
        closed = !open(d);
    });
    p.choose(ID_PURCHASING, 402);
    EXPECT_TRUE(nested);
    EXPECT_TRUE(back) << "Packages has not the keyboard after Order Package's Escape";
    EXPECT_TRUE(closed) << "Escape did not reach Packages";
}

// Product priority opens with its grid off. "Enable product priority"
// ticked with Space, the next Tab reaches A1's cell, whose figure typed and
// confirmed with Enter, Enter is A1's priority.
TEST(GridKeys, ATickedBoxThenTabReachesTheGrid)
{
    Program p("tick-tab-");
    p.plant().product_priority_on = 0;
    const int16_t before = p.plant().Products[0]->priority;
    bool reached = false, closed = false;
    p.host.OnDialog(IDD_PRODUCT_PRIORITY, [&](HWND d) {
        const CancelLeftOpen guard{d};
        PumpEvents(30);
        auto* dialog = dynamic_cast<CSimDialog*>(CWnd::FromHandle(d));
        ASSERT_NE(dialog, nullptr);
        CGrid& g = *dialog->editable_grids()[0];
        ASSERT_EQ(GetSystemFocusForTest(), GetDlgItem(d, IDC_PRD_PRIORITY_ENABLED));
        key(VK_SPACE);
        ASSERT_EQ(IsDlgButtonChecked(d, IDC_PRD_PRIORITY_ENABLED), BST_CHECKED);
        key(VK_TAB);
        reached = g.GetEditor() != nullptr && g.GetEditedRow() == 0 &&
                  GetSystemFocusForTest() == g.GetEditor()->m_hWnd;
        type("7");
        key(VK_RETURN);
        key(VK_RETURN);
        closed = !open(d);
    });
    p.choose(ID_PRODUCTION, 512);
    EXPECT_TRUE(reached) << "Tab after the ticked box did not reach A1's cell";
    EXPECT_TRUE(closed);
    EXPECT_NE(before, 7);
    EXPECT_EQ(p.plant().product_priority_on, 1);
    EXPECT_EQ(p.plant().Products[0]->priority, 7);
}

// Shift+Tab in a grid goes back a cell: Tab, then Shift+Tab, and the figure
// typed lands in the first cell, not the second.
TEST(GridKeys, ShiftTabGoesBack)
{
    struct Back {
        const char* what;
        int dialog;
        int department, command;
        std::function<int64_t(Program&)> first, second;
        int64_t typed;
    };
    const Back cases[] = {
        {"Edit Product Parameters", IDD_PRODUCT_PARAMETERS, ID_MARKETING, 501,
         [](Program& p) -> int64_t { return p.market().product(0, 0).qlt; },
         [](Program& p) -> int64_t { return p.market().product(0, 0).price; }, 9},
        {"Edit Material Parameters", IDD_PRC_MATERIAL_PARAMETERS, ID_PURCHASING, 501,
         [](Program& p) -> int64_t { return p.store().material(0, 0).max_level; },
         [](Program& p) -> int64_t { return p.store().material(0, 0).order_level; }, 444},
    };
    for (const Back& c : cases) {
        SCOPED_TRACE(c.what);
        Program p("shift-tab-");
        const int64_t second = c.second(p);
        ASSERT_NE(c.first(p), c.typed);
        bool back = false, closed = false;
        p.host.OnDialog(c.dialog, [&](HWND d) {
            const CancelLeftOpen guard{d};
            PumpEvents(30);
            CGrid& g = *dynamic_cast<CSimDialog*>(CWnd::FromHandle(d))->editable_grids()[0];
            key(VK_TAB);
            ASSERT_EQ(g.GetEditedColumn(), 1);
            SimulateKeyToFocus(VK_TAB, "", MK_SHIFT);
            back = g.GetEditor() != nullptr && g.GetEditedRow() == 0 && g.GetEditedColumn() == 0 &&
                   GetSystemFocusForTest() == g.GetEditor()->m_hWnd;
            type(std::to_string(c.typed));
            key(VK_RETURN);
            key(VK_RETURN);
            closed = !open(d);
        });
        p.choose(c.department, c.command);
        EXPECT_TRUE(back) << "Shift+Tab did not go back to the first cell";
        EXPECT_TRUE(closed);
        EXPECT_EQ(c.first(p), c.typed);
        EXPECT_EQ(c.second(p), second);
    }
}

// Run > Until with a date that does not read: the box says so and the Run
// dialog stays, its date field holding the keyboard; the date mended there
// and Enter start the run to it.
TEST(GridKeys, ARefusedUntilKeepsTheRunDialog)
{
    Program p("until-");
    bool kept = false, closed = false;
    p.host.OnDialog(IDD_RUN, [&](HWND d) {
        const CancelLeftOpen guard{d};
        PumpEvents(30);
        click_button(d, IDC_RUN_UNTIL);
        ASSERT_EQ(GetSystemFocusForTest(), GetDlgItem(d, IDC_RUN_DATE));
        type("abc");
        key(VK_RETURN);
        SimulateSystemActivation(p.frame->m_hWnd);
        PumpEvents(30);
        kept = open(d) && GetSystemFocusForTest() == GetDlgItem(d, IDC_RUN_DATE);
        type("20/02/95");
        key(VK_RETURN);
        closed = !open(d);
    });
    const size_t boxes = p.host.boxes().size();
    SendMessage(p.frame->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_RUN, 0), 0);
    EXPECT_TRUE(kept) << "the refused date closed the dialog or lost the keyboard";
    EXPECT_TRUE(closed);
    ASSERT_EQ(p.host.boxes().size(), boxes + 1);
    EXPECT_EQ(p.host.boxes()[boxes].text, "Invalid date!");
    EXPECT_EQ(p.session->run_state, RUN_RUNNING);
    EXPECT_EQ(p.session->run_until.day, 20);
    EXPECT_EQ(p.session->run_until.month, 2);
}

// Purchasing's Order opens with the keyboard on the quantity: a quantity
// typed at once and the Order button order that many of the material shown.
TEST(GridKeys, TheOrderDialogsFirstKeyLandsInTheQuantity)
{
    Program p("order-first-");
    const int64_t before = p.store().on_order[0][0];
    bool focused = false;
    p.host.OnDialog(IDD_PRC_ORDER, [&](HWND d) {
        const CancelLeftOpen guard{d};
        PumpEvents(30);
        focused = GetSystemFocusForTest() == GetDlgItem(d, IDC_ORDER_QTY);
        type("25");
        click_button(d, IDC_ORDER_BUTTON);
        click_button(d, IDCANCEL);
    });
    p.choose(ID_PURCHASING, 401);
    EXPECT_TRUE(focused) << "the first key does not land in the quantity";
    EXPECT_EQ(p.store().on_order[0][0], before + 25);
}

// Rough Cut Capacity's quantities: the first product's cell has the keyboard
// when the dialog opens; a quantity typed and ended with Enter or Tab loads
// the machines at once, the same figures the range's unit chosen again
// gives; letters, a negative or a quantity past 2^31 - 1 are refused by the
// product's name and change no figure; Escape closes the dialog.
TEST(GridKeys, RoughCutCapacityRecomputesWhenAQuantityIsStored)
{
    for (const Case c : ALL_CASES) {
        SCOPED_TRACE(name_of(c));
        Program p("roughcut-keys-");
        bool focused = false, closed = false, kept = true;
        std::string shown_before, quantity, load_before, load_after, load_again;
        const size_t boxes = p.host.boxes().size();
        p.host.OnDialog(IDD_ROUGH_CUT_CAPACITY, [&](HWND d) {
            const CancelLeftOpen guard{d};
            PumpEvents(30);
            auto* dialog = dynamic_cast<CRoughCutCapacityDlg*>(CWnd::FromHandle(d));
            ASSERT_NE(dialog, nullptr);
            CGrid& products = *dialog->editable_grids()[0];
            CGrid& machines = dialog->machines_grid();
            focused = products.GetEditor() != nullptr && GetSystemFocusForTest() == products.GetEditor()->m_hWnd;
            ASSERT_TRUE(focused);
            shown_before = products.GetEditor()->GetWindowText();
            const std::string doubled = std::to_string(2 * std::atol(shown_before.c_str()));
            load_before = machines.GetCellText(0, 0);
            switch (c) {
            case Case::AtOnce:
            case Case::Enter:
                type(doubled);
                key(VK_RETURN);
                break;
            case Case::Tab:
                type(doubled);
                key(VK_TAB);
                break;
            case Case::Letters: type("abc"); break;
            case Case::Negative: type("-5"); break;
            case Case::AboveMax: type("2147483648"); break;
            case Case::Escape:
                type(doubled);
                key(VK_ESCAPE);
                closed = !open(d);
                return;
            }
            if (c == Case::Letters || c == Case::Negative || c == Case::AboveMax) {
                key(VK_RETURN);
                kept = products.GetEditor() != nullptr && products.GetEditedRow() == 0 &&
                       GetSystemFocusForTest() == products.GetEditor()->m_hWnd;
                key(VK_ESCAPE);
                closed = !open(d);
                load_after = machines.GetCellText(0, 0);
                return;
            }
            quantity = products.GetCellText(0, 0);
            load_after = machines.GetCellText(0, 0);
            // The figuring the range's unit starts gives the same loads.
            SendDlgItemMessage(d, CRoughCutCapacityDlg::MONTHS, BM_CLICK, 0, 0);
            load_again = machines.GetCellText(0, 0);
            EXPECT_EQ(products.GetCellText(0, 0), doubled);
            key(VK_ESCAPE);
            if (open(d))
                key(VK_ESCAPE);
            closed = !open(d);
        });
        p.choose(ID_PRODUCTION, 313);
        ASSERT_TRUE(focused) << "the first quantity has not the keyboard";
        EXPECT_TRUE(closed);
        std::vector<std::string> shown;
        for (size_t i = boxes; i < p.host.boxes().size(); ++i)
            shown.push_back(p.host.boxes()[i].text);
        if (c == Case::Letters || c == Case::Negative || c == Case::AboveMax) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], "Quantity of A1 must be a whole number from 0 to 2147483647.");
            EXPECT_TRUE(kept);
            EXPECT_EQ(load_after, load_before);
        } else if (c != Case::Escape) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(quantity, std::to_string(2 * std::atol(shown_before.c_str())));
            EXPECT_NE(load_after, load_before) << "M1's load did not follow the quantity";
            EXPECT_EQ(load_after, load_again);
        }
    }
}

// Set Machine Policy's cells are choices: the first (M1's dispatch rule)
// has the keyboard when the dialog opens. Down and OK, or Down and Enter,
// choose the next rule; Escape keeps the old; letters and figures that name
// no rule change nothing; Tab goes on to M1's work-order acceptance.
TEST(GridKeys, MachinePolicyChoicesAnswerTheKeyboard)
{
    for (const Case c : ALL_CASES) {
        SCOPED_TRACE(name_of(c));
        Program p("machine-keys-");
        RMachine& m1 = *p.plant().Machines[0];
        const int rule = m1.rule, acceptance = m1.acceptance;
        ASSERT_LT(rule, 3);
        bool focused = false, closed = false;
        p.host.OnDialog(IDD_SET_MACHINE_POLICY, [&](HWND d) {
            const CancelLeftOpen guard{d};
            PumpEvents(30);
            auto* dialog = dynamic_cast<CSimDialog*>(CWnd::FromHandle(d));
            ASSERT_NE(dialog, nullptr);
            CGrid& g = *dialog->editable_grids()[0];
            focused = GetSystemFocusForTest() == g.GetCellWnd(0, 0)->m_hWnd;
            ASSERT_TRUE(focused);
            switch (c) {
            case Case::AtOnce:
                key(VK_DOWN);
                click_button(d, IDOK);
                break;
            case Case::Letters:
                type("zz");
                key(VK_RETURN);
                break;
            case Case::Negative:
                type("-5");
                key(VK_RETURN);
                break;
            case Case::AboveMax:
                type("9");
                key(VK_RETURN);
                break;
            case Case::Enter:
                key(VK_DOWN);
                key(VK_RETURN);
                break;
            case Case::Escape:
                key(VK_DOWN);
                key(VK_ESCAPE);
                break;
            case Case::Tab:
                key(VK_TAB);
                EXPECT_EQ(GetSystemFocusForTest(), g.GetCellWnd(0, 1)->m_hWnd);
                key(acceptance == 0 ? VK_DOWN : VK_UP);
                key(VK_RETURN);
                break;
            }
            closed = !open(d);
        });
        p.choose(ID_PRODUCTION, 502);
        ASSERT_TRUE(focused) << "M1's rule has not the keyboard";
        EXPECT_TRUE(closed);
        const bool next = c == Case::AtOnce || c == Case::Enter;
        EXPECT_EQ(m1.rule, next ? rule + 1 : rule);
        EXPECT_EQ(m1.acceptance, c == Case::Tab ? 1 - acceptance : acceptance);
    }
}

namespace {

// Alt+letter, pressed where the keyboard is.
void alt(char letter)
{
    const HWND focus = GetSystemFocusForTest();
    SimulateKeyDown(focus, static_cast<UINT>(letter), "", 0, true);
    SimulateKeyUp(focus, static_cast<UINT>(letter), 0, true);
}
void shift_tab() { SimulateKeyToFocus(VK_TAB, "", MK_SHIFT); }

// One dialog of the menus worked by keys alone: what is set before it
// opens, how it opens, the keys pressed once it is up (false when a key
// did not land where a student expects), and the engine's figure after it.
struct KeysRow {
    const char* what;
    int dialog;
    std::function<void(Program&)> before;
    std::function<void(Program&)> open;
    std::function<bool(HWND, Program&)> keys;
    std::function<void(Program&)> check;
};

// Shift+Tab from where the dialog opens until the control has the keyboard
// (false when it never does within a round of the dialog).
bool shift_tab_to(HWND control)
{
    for (int i = 0; i < 16 && GetSystemFocusForTest() != control; ++i)
        shift_tab();
    return GetSystemFocusForTest() == control;
}

void release_immediate(Program& p)
{
    p.plant().release_policy = RELEASE_IMMEDIATE;
    p.plant().mrp_lead_time_minutes = 7 * 480;
}
void release_mrp(Program& p)
{
    p.plant().release_policy = RELEASE_MRP;
    p.plant().mrp_lead_time_minutes = 7 * 480;
}
// The lead time typed as 9 days, chosen under MRP.
void nine_days_of_mrp(Program& p)
{
    EXPECT_EQ(p.plant().release_policy, RELEASE_MRP);
    EXPECT_EQ(p.plant().mrp_lead_time_minutes, 9 * 480);
}

std::vector<KeysRow> keys_rows()
{
    const auto lead = [](HWND d) { return GetDlgItem(d, IDC_PRD_RELEASE_LEAD_DAYS); };
    return {
        {"Raw Material Release: Alt+M chooses MRP, Tab reaches its lead time", IDD_RAW_MATERIAL_RELEASE,
         release_immediate, [](Program& p) { p.choose(ID_PRODUCTION, 501); },
         [lead](HWND d, Program&) {
             alt('M');
             key(VK_TAB);
             const bool reached = GetSystemFocusForTest() == lead(d);
             type("9");
             key(VK_RETURN);
             return reached;
         },
         nine_days_of_mrp},
        {"Raw Material Release: MRP chosen before, Tab from where it opens", IDD_RAW_MATERIAL_RELEASE, release_mrp,
         [](Program& p) { p.choose(ID_PRODUCTION, 501); },
         [lead](HWND d, Program&) {
             const bool on_mrp = GetSystemFocusForTest() == GetDlgItem(d, IDC_PRD_RELEASE_MRP);
             key(VK_TAB);
             const bool reached = GetSystemFocusForTest() == lead(d);
             type("9");
             key(VK_RETURN);
             return on_mrp && reached;
         },
         nine_days_of_mrp},
        {"Raw Material Release: Shift+Tab round to the lead time", IDD_RAW_MATERIAL_RELEASE, release_mrp,
         [](Program& p) { p.choose(ID_PRODUCTION, 501); },
         [lead](HWND d, Program&) {
             const bool reached = shift_tab_to(lead(d));
             type("9");
             key(VK_RETURN);
             return reached;
         },
         nine_days_of_mrp},
        {"Raw Material Release: the lead time's label letter", IDD_RAW_MATERIAL_RELEASE, release_mrp,
         [](Program& p) { p.choose(ID_PRODUCTION, 501); },
         [lead](HWND d, Program&) {
             alt('L');
             const bool reached = GetSystemFocusForTest() == lead(d);
             type("9");
             key(VK_RETURN);
             return reached;
         },
         nine_days_of_mrp},
        {"Set Machine Policy: Tab, Tab to M2's rule, Down, Enter", IDD_SET_MACHINE_POLICY,
         [](Program& p) {
             p.plant().Machines[0]->rule = 0;
             p.plant().Machines[1]->rule = 0;
         },
         [](Program& p) { p.choose(ID_PRODUCTION, 502); },
         [](HWND d, Program&) {
             CGrid& g = *dynamic_cast<CSimDialog*>(CWnd::FromHandle(d))->editable_grids()[0];
             key(VK_TAB);
             key(VK_TAB);
             const bool reached = GetSystemFocusForTest() == g.GetCellWnd(1, 0)->m_hWnd;
             key(VK_DOWN);
             key(VK_RETURN);
             return reached;
         },
         [](Program& p) {
             EXPECT_EQ(p.plant().Machines[0]->rule, 0);
             EXPECT_EQ(p.plant().Machines[1]->rule, 1);
         }},
        {"Run: Alt+U and the date typed", IDD_RUN, nullptr,
         [](Program& p) { SendMessage(p.frame->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_RUN, 0), 0); },
         [](HWND d, Program&) {
             alt('U');
             const bool reached = GetSystemFocusForTest() == GetDlgItem(d, IDC_RUN_DATE);
             type("20/02/95");
             key(VK_RETURN);
             return reached;
         },
         [](Program& p) {
             EXPECT_EQ(p.session->run_state, RUN_RUNNING);
             EXPECT_EQ(p.session->run_until.day, 20);
             EXPECT_EQ(p.session->run_until.month, 2);
         }},
        {"Order To Produce: Tab to the quantity, Alt+O orders, Alt+C closes", IDD_MRK_ORDER_TO_PRODUCE, nullptr,
         [](Program& p) { p.choose(ID_MARKETING, 402); },
         [](HWND d, Program&) {
             key(VK_TAB);
             const bool reached = GetSystemFocusForTest() == GetDlgItem(d, IDC_MRK_ORDER_QUANTITY);
             type("25");
             alt('O');
             alt('C');
             return reached;
         },
         nullptr},
    };
}

} // namespace

// The dialogs of the menus, each worked by keys alone from the moment it
// opens: the choice or figure the keys make reaches the engine, and the
// keys that close it close it.
TEST(DialogKeys, EveryMenuDialogTakesItsChoiceByKeysAlone)
{
    for (const KeysRow& row : keys_rows()) {
        SCOPED_TRACE(row.what);
        Program p("menu-keys-");
        p.host.Answer(IDOK, "");
        if (row.before)
            row.before(p);
        const int32_t ordered = dynamic_cast<ProductionDepartment&>(*p.session->production).get_on_order_units(0, 0);
        bool opened = false, landed = false, closed = false;
        p.host.OnDialog(row.dialog, [&](HWND d) {
            const CancelLeftOpen guard{d};
            opened = true;
            PumpEvents(30);
            landed = row.keys(d, p);
            closed = !open(d);
        });
        row.open(p);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(landed) << "a key did not land where the student expects";
        EXPECT_TRUE(closed) << "the keys left the dialog open";
        if (row.check)
            row.check(p);
        else
            EXPECT_EQ(dynamic_cast<ProductionDepartment&>(*p.session->production).get_on_order_units(0, 0),
                      ordered + 25);
    }
}

// Material Information by keys: Down in its material list shows the next
// material's figures; after the list was dropped with the mouse and closed
// again (by a click on a material, or by Escape, which closes the list
// alone), Escape and Alt+C still close the dialog.
TEST(DialogKeys, MaterialInformationClosesByItsKeysAfterItsListWasDropped)
{
    enum class Drop { None, ClosedByClick, ClosedByEscape };
    enum class Close { Escape, AltC };
    for (const Close how : {Close::Escape, Close::AltC}) {
        for (const Drop drop : {Drop::None, Drop::ClosedByClick, Drop::ClosedByEscape}) {
            SCOPED_TRACE(std::string(how == Close::Escape ? "Escape" : "Alt+C") +
                         (drop == Drop::ClosedByClick    ? " after the list was dropped and a material clicked"
                          : drop == Drop::ClosedByEscape ? " after the list was dropped and closed by Escape"
                                                         : ""));
            Program p("info-keys-");
            bool opened = false, list_closed = true, closed = false;
            std::string caption;
            p.host.OnDialog(IDD_PRC_MATERIAL_INFO, [&](HWND d) {
                const CancelLeftOpen guard{d};
                opened = true;
                PumpEvents(30);
                const HWND combo = GetDlgItem(d, IDC_PRC_INFO_MATERIAL);
                ASSERT_EQ(GetSystemFocusForTest(), combo);
                key(VK_DOWN);
                char text[80] = {};
                GetWindowText(d, text, sizeof text);
                caption = text;
                if (drop != Drop::None) {
                    RECT r{};
                    GetClientRect(combo, &r);
                    SimulateMouseDown(combo, Button::Left, r.right / 2, r.bottom / 2);
                    SimulateMouseUp(combo, Button::Left, r.right / 2, r.bottom / 2);
                    // The student reads the list before choosing (a click at
                    // once would be taken as the end of the drop's own press).
                    PumpEvents(600);
                    ASSERT_NE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 0) << "the list did not drop";
                    if (drop == Drop::ClosedByClick)
                        ASSERT_TRUE(ClickDroppedListForTest(combo, 2));
                    else
                        key(VK_ESCAPE);
                    PumpEvents(30);
                    list_closed = open(d) && SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) == 0 &&
                                  GetSystemFocusForTest() == combo;
                }
                if (how == Close::Escape)
                    key(VK_ESCAPE);
                else
                    alt('C');
                PumpEvents(30);
                closed = !open(d);
            });
            p.choose(ID_PURCHASING, 301);
            ASSERT_TRUE(opened);
            EXPECT_EQ(caption, "Material Information - XB");
            EXPECT_TRUE(list_closed) << "the list's closing closed more than the list";
            EXPECT_TRUE(closed) << "the dialog stays";
        }
    }
}

// Set Machine Policy opened by Schedule End's "Set machine policy" for a
// machine puts the keyboard on that machine's row: Down and Enter change
// that machine's rule and no other.
TEST(DialogKeys, ScheduleEndsMachinePolicyOpensOnItsMachine)
{
    Program p("schedule-end-keys-");
    CProductionWnd& plant = p.plant();
    ASSERT_GE(plant.Machines.size(), 2u);
    for (auto& m : plant.Machines)
        m->rule = 0;
    bool on_row = false, asked = false;
    p.host.OnDialog(IDD_SCHEDULE_END, [&](HWND d) {
        asked = true;
        CheckDlgButton(d, 1191, BST_CHECKED);
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    p.host.OnDialog(IDD_SET_MACHINE_POLICY, [&](HWND d) {
        const CancelLeftOpen guard{d};
        PumpEvents(30);
        CGrid& g = *dynamic_cast<CSimDialog*>(CWnd::FromHandle(d))->editable_grids()[0];
        on_row = GetSystemFocusForTest() == g.GetCellWnd(1, 0)->m_hWnd;
        key(VK_DOWN);
        key(VK_RETURN);
    });
    p.view->ExecuteCommand(ID_PRODUCTION);
    plant.on_schedule_end(1);
    // The policy opens once the machine's dispatch is over: the posted
    // command delivered, as the loop would.
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(on_row) << "the keyboard is not on M2's row";
    EXPECT_EQ(plant.Machines[0]->rule, 0);
    EXPECT_EQ(plant.Machines[1]->rule, 1);
}

namespace {

// Walks every dialog that comes up by keys, as a student who never takes
// the mouse: from where the keyboard starts, Tab goes round every enabled
// control that takes the keyboard (a radio group is one stop; a grid's
// cells are the grid tests' business) and comes back; Shift+Tab goes the
// same round backward; Escape closes the dialog. What fails is kept by the
// dialog's caption.
struct KeyWalker : ScriptedHost {
    std::vector<std::string> faults;
    int walked = 0;

    void DialogShown(HWND d, int id) override
    {
        ScriptedHost::DialogShown(d, id);
        if (IsWindow(d) && IsWindowVisible(d))
            walk(d);
    }

private:
    // A control as the walk names it: a radio button by its group, a grid's
    // cell (or the editor over it) by its grid, row and column.
    static std::string name_of(HWND d, HWND h)
    {
        if (auto* dialog = dynamic_cast<CSimDialog*>(CWnd::FromHandle(d)); dialog != nullptr) {
            const std::vector<CGrid*>& grids = dialog->editable_grids();
            for (size_t k = 0; k < grids.size(); ++k) {
                const CGrid& g = *grids[k];
                if (!g.OwnsWindow(h))
                    continue;
                if (g.GetEditor() != nullptr && g.GetEditor()->m_hWnd == h)
                    return "grid " + std::to_string(k) + " cell " + std::to_string(g.GetEditedRow()) + "," +
                           std::to_string(g.GetEditedColumn());
                for (int r = 0; r < g.GetRowCount(); ++r)
                    for (int c = 0; c < g.GetColumnCount(); ++c)
                        if (g.GetCellWnd(r, c) != nullptr && g.GetCellWnd(r, c)->m_hWnd == h)
                            return "grid " + std::to_string(k) + " cell " + std::to_string(r) + "," +
                                   std::to_string(c);
            }
        }
        int group = 0;
        for (HWND c = GetWindow(d, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
            if (GetWindowLong(c, GWL_STYLE) & WS_GROUP)
                ++group;
            if (c == h)
                break;
        }
        char cls[32] = {};
        GetClassName(h, cls, sizeof cls);
        const DWORD type = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & BS_TYPEMASK;
        if (std::string(cls) == "BUTTON" && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON))
            return "radio group " + std::to_string(group);
        return std::string(cls) + " " + std::to_string(GetDlgCtrlID(h));
    }
    // The controls passed on the way round, from the one after the start
    // back to the start (empty when the way never comes back).
    std::vector<std::string> round(HWND d, const std::string& start, bool back)
    {
        std::vector<std::string> seen;
        for (int i = 0; i < 600 && open(d); ++i) {
            if (back)
                shift_tab();
            else
                key(VK_TAB);
            const HWND f = GetSystemFocusForTest();
            if (f == 0 || (f != d && !IsChild(d, f)))
                return {"(the keyboard left the dialog)"};
            seen.push_back(name_of(d, f));
            if (seen.back() == start)
                return seen;
        }
        return {};
    }
    void walk(HWND d)
    {
        ++walked;
        PumpEvents(20);
        char text[96] = {};
        GetWindowText(d, text, sizeof text);
        const std::string caption = text;
        const HWND focus = GetSystemFocusForTest();
        if (focus == 0 || (focus != d && !IsChild(d, focus))) {
            faults.push_back(caption + ": opens with the keyboard outside it");
        } else {
            const std::string start = name_of(d, focus);
            const std::vector<std::string> forward = round(d, start, false);
            const std::vector<std::string> backward = round(d, start, true);
            const std::set<std::string> reached(forward.begin(), forward.end());
            for (HWND c = GetWindow(d, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT))
                if ((GetWindowLong(c, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(c) && IsWindowEnabled(c) &&
                    reached.count(name_of(d, c)) == 0)
                    faults.push_back(caption + ": Tab never reaches " + name_of(d, c));
            // Backward, the same round read from its end: both end at the
            // start, so the one read backward begins where the other ends.
            std::vector<std::string> again(backward.rbegin(), backward.rend());
            if (!again.empty())
                std::rotate(again.begin(), again.begin() + 1, again.end());
            if (forward != again) {
                std::string shown;
                for (const std::string& n : forward)
                    shown += n + "; ";
                shown += "| ";
                for (const std::string& n : backward)
                    shown += n + "; ";
                faults.push_back(caption + ": Shift+Tab does not go Tab's round backward: " + shown);
            }
        }
        if (open(d)) {
            key(VK_ESCAPE);
            PumpEvents(10);
            if (open(d)) {
                faults.push_back(caption + ": Escape leaves it open");
                SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
        }
    }
};

} // namespace

// Every dialog the four departments' Information, Actions and Policies
// menus open, and every dialog those open in turn, walked by keys alone.
TEST(DialogKeys, EveryMenuDialogIsWalkedRoundByTabAndClosedByEscape)
{
    Program p("walk-keys-");
    KeyWalker walker;
    walker.Answer(IDOK, "");
    for (const int department : {ID_MARKETING, ID_PRODUCTION, ID_PURCHASING, ID_FINANCE}) {
        p.view->ExecuteCommand(department);
        CDepartmentWnd* shown = p.session->current_department;
        ASSERT_NE(shown, nullptr);
        for (int menu = 0; menu < 3; ++menu) {
            const int count = shown->option_list(menu).count;
            for (int i = 1; i <= count; ++i) {
                SCOPED_TRACE(std::to_string(department) + " " + std::to_string(300 + 100 * menu + i));
                p.view->ExecuteCommand(department);
                SendMessage(p.frame->m_hWnd, WM_COMMAND, MAKEWPARAM(300 + 100 * menu + i, 0), 0);
                MSG msg;
                while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
                    DispatchMessage(&msg);
            }
        }
    }
    EXPECT_GT(walker.walked, 40) << "the menus opened fewer dialogs than they hold";
    EXPECT_EQ(walker.faults, std::vector<std::string>{});
}

// Ctrl+F, shown beside the forecast entries of Marketing's and Purchasing's
// Information popups, opens that forecast (its range is asked first) from
// the main window; where no entry shows the key it opens nothing.
TEST(Shortcuts, CtrlFOpensTheForecastItsEntryShows)
{
    Program p("ctrl-f-");
    struct Shown {
        int department;
        bool opens;
    };
    for (const Shown s : {Shown{ID_MARKETING, true}, Shown{ID_PURCHASING, true}, Shown{ID_PRODUCTION, false},
                          Shown{ID_FINANCE, false}}) {
        SCOPED_TRACE(s.department);
        p.view->ExecuteCommand(s.department);
        SetActiveWindow(p.frame->m_hWnd);
        PumpEvents(30);
        int asked = 0;
        p.host.OnDialog(IDD_FORECAST_RANGE, [&](HWND d) {
            ++asked;
            SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        ASSERT_TRUE(SimulateKeyToFocus('F', "", MK_CONTROL));
        EXPECT_EQ(asked, s.opens ? 1 : 0);
    }
}
