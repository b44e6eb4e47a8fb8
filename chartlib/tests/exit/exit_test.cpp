// A caller that ends with its graphs still made: the library lets them go
// at the program's end, after the caller's own code and before the layer's
// records are gone. Each case runs in a fresh process of its own (a
// death-test child), so the program's real end is what is tested.
#include "qxi32/qxi32.h"
#include "plat/config.h"
#include "plat/msg.h"
#include "plat/window.h"
#include <gtest/gtest.h>
#include <cstdlib>

using namespace plat;

namespace {

LRESULT caller_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// A window with a painted graph in it, neither destroyed; `windows` of them.
void make_graphs(int windows, bool painted)
{
    InitGui();
    WNDCLASS wc;
    wc.lpfnWndProc = caller_proc;
    wc.lpszClassName = "QxiExitCaller";
    RegisterClass(&wc);
    for (int i = 0; i < windows; ++i) {
        const HWND window =
            CreateWindowEx(0, "QxiExitCaller", "graph", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, 0, 0, 0, nullptr);
        const QXGRAPH graph = QXICreateGraph(0, window);
        if (window == 0 || graph == 0)
            std::_Exit(3);
        const double x = 1, y = 2;
        QXIAddEmptyGraphSet(graph, 1);
        QXIAddPoint(graph, 1, &x, &y);
        if (painted) {
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
        }
    }
}

} // namespace

class ChartAtExit : public ::testing::TestWithParam<std::tuple<int, bool>> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// exit() runs the program's static destructors: the library's and the layer's.
TEST_P(ChartAtExit, AProgramEndingWithItsGraphsMadeExitsCleanly)
{
    const auto [windows, painted] = GetParam();
    EXPECT_EXIT(
        {
            make_graphs(windows, painted);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Graphs, ChartAtExit,
                         ::testing::Values(std::make_tuple(1, true), std::make_tuple(3, true),
                                           std::make_tuple(1, false)),
                         [](const auto& info) {
                             return std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "Painted" : "NeverPainted");
                         });
