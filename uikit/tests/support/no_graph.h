// Chart-library calls for a graph the library cannot make: every graph
// handle is 0, and any set or point that still reached the library counts.
#pragma once
#include "uikit/chart_wnd.h"

struct NoGraphCalls : ChartCalls {
    int made = 0;
    uint32_t CreateGraph(plat::HWND) override { return 0; }
    void AddEmptySet(uint32_t, int, plat::COLORREF, int, int) override { ++made; }
    void AddPoint(uint32_t, int, double, double) override { ++made; }
};
