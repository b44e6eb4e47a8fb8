// One simulator's part in the two-simulator test, played the same by the
// test process and by the second simulator beside it: Help's tutorial from
// its welcome to XB's order, then a decision chosen in the browser. Each
// step checks what this simulator shows; what went wrong comes back as
// text. At two meeting points (the tutorial's welcome, the browser open)
// each waits for the other, so the two tutorials and the two browsers run
// at the same time.
#pragma once
#include "../../../app/gui/tests/tutorlink/two_process.h"
#include "appgui/tutor.h"
#include "appgui/vorn_gui.h"
#include "plat/commctl.h"
#include "plat/controls.h"
#include "plat/msg.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "ports/departments.h"
#include "production/production_ids.h"
#include "purchasing/purchasing_ids.h"
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace simulator_round {

// The browser's tree in the player's frame.
inline constexpr int kPlayerTree = 13;

// A material's units on order with the vendors; -1 when the sample has no
// such material.
inline int on_order_of(CVornWindow& view, const char* code)
{
    auto* purchasing = view.session() != nullptr ? dynamic_cast<PurchasingDept*>(view.session()->purchasing) : nullptr;
    if (purchasing == nullptr)
        return -1;
    uint16_t family = 0, material = 0;
    purchasing->find_material_by_code(code, family, material);
    if (family == 0xFFFF || material == 0xFFFF)
        return -1;
    return purchasing->get_on_order(family, material);
}

// The student at the tutorial's stops inside the Order dialog: while the
// dialog runs its own loop, a timer reads the player's text and, at each
// stop (the material told, then the order to send), presses Continue once.
struct OrderStop {
    CVornWindow* view = nullptr;
    plat::HWND player = 0;
    bool material_told = false;
    bool pressed = false;
};
inline OrderStop g_stop;
inline void continue_at_order_stop(plat::HWND, plat::UINT, uintptr_t, plat::DWORD)
{
    if (g_stop.view == nullptr || g_stop.pressed)
        return;
    if (!g_stop.material_told && two_process::player_text(g_stop.player).rfind("Actions, Order opened", 0) == 0) {
        g_stop.material_told = true;
        plat::PostMessage(g_stop.player, plat::WM_COMMAND,
                          plat::MAKEWPARAM(two_process::kPlayerContinue, plat::BN_CLICKED), 0);
        return;
    }
    if (two_process::player_text(g_stop.player).rfind("XB, 25 units.", 0) != 0)
        return;
    g_stop.pressed = true;
    plat::PostMessage(g_stop.player, plat::WM_COMMAND, plat::MAKEWPARAM(two_process::kPlayerContinue, plat::BN_CLICKED), 0);
}

// The dialog the browser's choice opened is closed once it is up, as a
// student would.
inline CVornWindow* g_closing = nullptr;
inline void close_open_dialog(plat::HWND, plat::UINT, uintptr_t, plat::DWORD)
{
    if (g_closing == nullptr)
        return;
    const plat::HWND top = g_closing->dialogs().top();
    if (top != 0 && plat::IsWindowVisible(top))
        plat::PostMessage(top, plat::WM_CLOSE, 0, 0);
}

struct Round {
    plat::ScriptedHost& host;
    CVornWindow& view;
    std::string folder;
    std::function<void(const char* point)> meet;
    std::vector<std::string> faults;

    void fault(std::string what)
    {
        for (const plat::BoxRecord& b : host.boxes())
            what += " [box \"" + b.caption + "\": " + b.text + "]";
        faults.push_back(std::move(what));
    }

    void click(plat::HWND player, int id)
    {
        plat::SendMessage(player, plat::WM_COMMAND, plat::MAKEWPARAM(id, plat::BN_CLICKED), 0);
    }

    bool text_comes(plat::HWND player, const char* start, int ms = 30000)
    {
        if (two_process::pump_until([&] { return two_process::player_text(player).rfind(start, 0) == 0; }, ms))
            return true;
        fault(std::string("the tutorial never showed \"") + start + "\"; it shows \"" +
              two_process::player_text(player) + "\"");
        return false;
    }

    // Help's tutorial: the sample opened by the player, Purchasing shown, XB
    // ordered through the Order dialog: 25 units more on order here.
    bool tutorial()
    {
        host.clear_records();
        view.ExecuteCommand(ID_RUN_TUTORIAL);
        const plat::HWND player = GetTutorWindow();
        if (player == 0) {
            fault("Help's tutorial did not start");
            return false;
        }
        if (!text_comes(player, "Welcome."))
            return false;
        meet("welcome");
        click(player, two_process::kPlayerContinue);
        if (!text_comes(player, "This is Purchasing"))
            return false;
        if (view.session() == nullptr || view.session()->current_department != view.session()->purchasing) {
            fault("the player's OpenFile and ExecMenu did not show this simulator's Purchasing");
            return false;
        }
        const int before = on_order_of(view, "XB");
        g_stop = OrderStop{&view, player};
        const plat::UINT_PTR timer = plat::SetTimer(0, 0, 100, continue_at_order_stop);
        click(player, two_process::kPlayerContinue);
        const bool ended = text_comes(player, "25 units of XB are on order.");
        plat::KillTimer(0, timer);
        g_stop = OrderStop{};
        if (!ended)
            return false;
        bool orderShown = false;
        for (const auto& [dialog, id] : host.dialogs())
            orderShown = orderShown || id == IDD_PRC_ORDER;
        if (!orderShown)
            fault("the menu walk did not open this simulator's Order dialog");
        if (!two_process::pump_until([&] { return view.dialogs().all().empty(); }))
            fault("CloseCurrentWindow did not close the Order dialog");
        if (const int after = on_order_of(view, "XB"); after != before + 25)
            fault("XB on order " + std::to_string(after) + ", not " + std::to_string(before) + " + 25");
        if (!host.boxes().empty())
            fault("boxes during the tutorial");
        click(player, two_process::kPlayerExit);
        if (!two_process::pump_until([&] { return GetTutorWindow() == 0 && !plat::IsWindow(player); }))
            fault("the tutorial's Exit did not end it");
        return true;
    }

    // The browser over the sample, placed below the indicator panes, the
    // first policy of a group (0 Marketing, 1 Production, 2 Purchasing)
    // chosen: the templates of the dialogs that opened here.
    std::vector<int> browser(int group)
    {
        host.clear_records();
        if (!view.sessions().StartSession(folder + "/SAMPLE.VNB")) {
            fault("the sample did not open");
            return {};
        }
        view.SyncSession();
        view.ExecuteCommand(ID_DECISIONS_CENTER);
        const plat::HWND browser = GetTutorWindow();
        if (browser == 0) {
            fault("the decision browser did not start");
            return {};
        }
        plat::RECT at{};
        if (!two_process::pump_until(
                [&] { return plat::GetWindowRect(browser, &at) && at.top > view.panes_bottom(); }, 10000))
            fault("the browser's top stays at " + std::to_string(at.top) + ", over the indicator panes that end at " +
                  std::to_string(view.panes_bottom()));
        const plat::HWND tree = plat::GetDlgItem(browser, kPlayerTree);
        auto item = [&](plat::UINT how, plat::LRESULT from) {
            return plat::SendMessage(tree, plat::TVM_GETNEXTITEM, how, from);
        };
        plat::LRESULT root = item(plat::TVGN_ROOT, 0);
        for (int g = 0; g < group; ++g)
            root = item(plat::TVGN_NEXT, root);
        const plat::LRESULT leaf = item(plat::TVGN_CHILD, item(plat::TVGN_NEXT, item(plat::TVGN_CHILD, root)));
        if (tree == 0 || leaf == 0) {
            fault("the browser's tree has no policy in group " + std::to_string(group));
            return {};
        }
        meet("browser");
        host.clear_records();
        g_closing = &view;
        const plat::UINT_PTR closer = plat::SetTimer(0, 0, 100, close_open_dialog);
        plat::SendMessage(tree, plat::TVM_SELECTITEM, plat::TVGN_CARET, leaf);
        two_process::pump_until([&] { return !host.dialogs().empty() && view.dialogs().all().empty(); });
        // Whatever else would come (another browser's choice) has time to.
        two_process::pump_until([] { return false; }, 1000);
        plat::KillTimer(0, closer);
        g_closing = nullptr;
        std::vector<int> shown;
        for (const auto& [dialog, id] : host.dialogs())
            shown.push_back(id);
        if (shown.size() != 1)
            fault("the browser's choice opened " + std::to_string(shown.size()) + " dialogs here");
        if (!host.boxes().empty())
            fault("boxes after the browser's choice");
        click(browser, two_process::kPlayerExit);
        if (!two_process::pump_until([&] { return !plat::IsWindow(browser); }))
            fault("the browser's Close did not end it");
        return shown;
    }
};

} // namespace simulator_round
