// Chart window: running daily series over one chart-library graph.
#include "uikit/chart_wnd.h"
#include "uikit/uikit.h"
#include "foundation/utils.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "qxi32/qxi32.h"
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace plat;

// ---- the library calls ------------------------------------------------------------

uint32_t ChartCalls::CreateGraph(HWND window) { return QXICreateGraph(uikit_resource_module(), window); }
void ChartCalls::DestroyGraph(uint32_t graph) { QXIDestroyGraph(graph); }

void ChartCalls::SetupTracer(uint32_t graph)
{
    // The same three settings go to both the tracer line and the tracer value.
    QXISetTracerLineVisible(graph, 1);
    QXISetTracerLineActive(graph, 0);
    QXISetTracerLineType(graph, 2);
    QXISetTracerValVisible(graph, 1);
    QXISetTracerValActive(graph, 0);
    QXISetTracerValType(graph, 2);
}

void ChartCalls::AddEmptySet(uint32_t graph, int set, COLORREF colour, int pointStyle, int slot)
{
    // Each set is created empty and then styled; every set gets a line width of 2.
    QXIAddEmptyGraphSet(graph, set);
    QXISetGraphSetLineWidth(graph, set, 2, 0);
    QXISetGraphSetColor(graph, set, colour, 0);
    QXISetGraphSetPointStyle(graph, set, pointStyle, 0);
    QXISetGraphSetSlot(graph, set, slot, 0);
}

void ChartCalls::SetPointSize(uint32_t graph, int set, int size) { QXISetGraphSetPointSize(graph, set, size, 0); }
void ChartCalls::SetSetSlot(uint32_t graph, int set, int slot) { QXISetGraphSetSlot(graph, set, slot, 0); }
void ChartCalls::SetSetVisible(uint32_t graph, int set, int visible) { QXISetGraphSetVisible(graph, set, visible, 0); }
// The library takes coordinates by pointer, so the addresses of these by-value parameters are
// passed.
void ChartCalls::AddPoint(uint32_t graph, int set, double x, double y) { QXIAddPoint(graph, set, &x, &y); }

void ChartCalls::SetViewX(uint32_t graph, double minimum, double maximum)
{
    QXISetViewXMin(graph, minimum, 0);
    QXISetViewXMax(graph, maximum, 0);
}

void ChartCalls::SetViewY(uint32_t graph, int slot, int which, double value)
{
    // A negative slot targets the graph's overall y view. which 0 sets the minimum; any other
    // value sets the maximum.
    if (slot < 0)
        which == 0 ? QXISetViewYMin(graph, value, 0) : QXISetViewYMax(graph, value, 0);
    else
        which == 0 ? QXISetSlotViewYMin(graph, slot, value, 0) : QXISetSlotViewYMax(graph, slot, value, 0);
}

void ChartCalls::SetYTickEach(uint32_t graph, int slot, double each)
{
    if (slot < 0)
        QXISetYTickEach(graph, each, 0);
    else
        QXISetSlotYTickEach(graph, slot, each, 0);
}

void ChartCalls::Redraw(uint32_t graph, int mode, int set) { QXIRedrawGraph(graph, mode, set); }

namespace {
// Every CChartWnd shares these. g_calls starts at the library instance and can be swapped through
// SetChartCalls. g_isNewMonth is null until it is set, and while null no averages are added.
ChartCalls g_library;
ChartCalls* g_calls = &g_library;
bool (*g_isNewMonth)() = nullptr;
} // namespace

// ---- CChartWnd ------------------------------------------------------------------------

CChartWnd::CChartWnd() = default;

CChartWnd::~CChartWnd()
{
    // Destroying a live window here makes OnDestroy run and release the graph.
    if (m_hWnd != 0)
        DestroyWindow();
}

void CChartWnd::SetNewMonthTest(bool (*isNewMonth)())
{
    g_isNewMonth = isNewMonth;
}

void CChartWnd::SetChartCalls(ChartCalls* calls)
{
    // Passing null restores the library calls.
    g_calls = calls != nullptr ? calls : &g_library;
}

ChartCalls& CChartWnd::Calls() { return *g_calls; }

BOOL CChartWnd::Create(CWnd* parent, const RECT& rect, int id)
{
    return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, static_cast<UINT>(id));
}

int CChartWnd::OnCreate(CREATESTRUCT* cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // If the graph cannot be made, a message is shown but creation still succeeds. m_graph stays
    // 0, so every graph call in this class is skipped while series data are still kept.
    m_graph = g_calls->CreateGraph(m_hWnd);
    if (m_graph == 0) {
        plat::MessageBox(m_hWnd, "Fail to create graph", nullptr, MB_OK);
        return 0;
    }
    g_calls->SetupTracer(m_graph);
    return 0;
}

void CChartWnd::OnDestroy()
{
    if (m_graph != 0) {
        g_calls->DestroyGraph(m_graph);
        m_graph = 0;
    }
    CWnd::OnDestroy();
}

BOOL CChartWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // This message is answered with 0 here and never reaches the base class.
    if (msg == MSG_BOOKMARK_DBLCLK_UI) {
        result = 0;
        return TRUE;
    }
    return CWnd::OnMessage(msg, wParam, lParam, result);
}

void CChartWnd::SetSeriesCount(int count)
{
    // Clamped to 0..MAX_SERIES. Lowering the count hides higher entries from in_use and FindSeries
    // but keeps their data.
    m_seriesCount = std::clamp(count, 0, MAX_SERIES);
}

bool CChartWnd::in_use(int index) const
{
    return index >= 0 && index < m_seriesCount && m_series[index].defined;
}

const CChartWnd::Series* CChartWnd::GetSeries(int index) const
{
    // Only the array bounds are checked, so an entry that was never defined is still returned.
    return index >= 0 && index < MAX_SERIES ? &m_series[index] : nullptr;
}

BOOL CChartWnd::AddSeries(int index, int32_t setId, int32_t slot, COLORREF colour, const char* name, int32_t owner0,
                          int32_t owner1, int32_t owner2, int32_t owner3, int pointStyle, int pointSize,
                          BOOL withAverages, BOOL floorFromData)
{
    // Slot -1 means no slot; otherwise it must be below MAX_SLOTS.
    if (index < 0 || index >= MAX_SERIES || slot < -1 || slot >= MAX_SLOTS) {
        uikit_debug_log("chart window: series %d (slot %d) refused", index, slot);
        return FALSE;
    }
    Series& s = m_series[index];
    // The entry is reset completely, so adding to an index already in use drops its earlier points
    // and averages.
    s = Series{};
    s.setId = setId;
    s.slot = slot;
    s.owner[0] = owner0;
    s.owner[1] = owner1;
    s.owner[2] = owner2;
    s.owner[3] = owner3;
    s.withAverages = withAverages;
    s.floorFromData = floorFromData;
    std::strncpy(s.name, name != nullptr ? name : "", SERIES_NAME_MAX);
    s.defined = true;
    // The count grows to cover the index: adding index 4 while the count is 2 makes it 5, even if
    // entries 2 and 3 stay undefined.
    if (index >= m_seriesCount)
        m_seriesCount = index + 1;
    if (m_graph != 0) {
        // Each series uses three library sets in one slot: a grey set at setId+10000, setId itself
        // for points in the given colour, and a black set at setId+1000 that add_averages fills.
        g_calls->AddEmptySet(m_graph, setId + 10000, 0x808080, 0, slot);
        g_calls->AddEmptySet(m_graph, setId, colour, pointStyle, slot);
        g_calls->SetPointSize(m_graph, setId, pointSize);
        g_calls->AddEmptySet(m_graph, setId + 1000, 0x000000, 0, slot);
    }
    return TRUE;
}

void CChartWnd::SetSeriesSlot(int index, int32_t slot)
{
    if (!in_use(index) || slot < -1 || slot >= MAX_SLOTS) {
        uikit_debug_log("chart window: slot %d of series %d refused", slot, index);
        return;
    }
    Series& s = m_series[index];
    s.slot = slot;
    if (m_graph == 0)
        return;
    // All three sets of the series move to the new slot together.
    for (int set : {s.setId, s.setId + 1000, s.setId + 10000})
        g_calls->SetSetSlot(m_graph, set, slot);
}

void CChartWnd::ShowSeries(int index, BOOL visible)
{
    if (!in_use(index) || m_graph == 0)
        return;
    const Series& s = m_series[index];
    for (int set : {s.setId, s.setId + 1000, s.setId + 10000})
        g_calls->SetSetVisible(m_graph, set, visible);
}

int CChartWnd::FindSeries(int32_t setId) const
{
    for (int i = 0; i < m_seriesCount; ++i)
        if (m_series[i].defined && m_series[i].setId == setId)
            return i;
    return -1;
}

int CChartWnd::CountSlottedSeries() const
{
    int n = 0;
    for (int i = 0; i < m_seriesCount; ++i)
        if (m_series[i].defined && m_series[i].slot != -1)
            ++n;
    return n;
}

double CChartWnd::RoundUp(double v, double span)
{
    // The step is int_power_of_ten of one less than decimal_digits of the span's size, and never
    // below 1. With a step of 100, v = 437 gives 500; 437/500 = 0.874 keeps it. With v = 120, 200
    // gives 0.6, below 0.8, so a step of 10 gives 130.
    const int d = decimal_digits(std::fabs(span)) - 1;
    auto next_multiple = [v](int power) {
        // A power below 1 would make the step zero; whole units are the
        // finest steps the axis shows.
        const int64_t step = power < 1 ? 1 : int_power_of_ten(power);
        const int64_t whole = static_cast<int64_t>(v);
        // The result is always above the whole part, even at an exact multiple: 500 with a step of
        // 100 gives 600.
        return static_cast<double>(whole / step * step + step);
    };
    double r = next_multiple(d);
    if (v / r < 0.8)
        r = next_multiple(d - 1);
    return r;
}

void CChartWnd::fit_range(Series& s, double v)
{
    bool maxChanged = false, minChanged = false;
    // The range only grows. The maximum rises only for a positive value above it, and the minimum
    // falls only for a negative value below it; zero changes nothing.
    if (v > 0.0 && v > s.yMax) {
        s.yMax = RoundUp(v, v - s.yMin);
        if (s.slot >= 0)
            m_slotYMax[s.slot] = s.yMax;
        maxChanged = true;
    }
    if (v < 0.0 && v < s.yMin) {
        // Mirrored by rounding the magnitude and negating it: -437 with a step of 100 gives -500.
        s.yMin = -RoundUp(-v, v - s.yMax);
        if (s.slot >= 0)
            m_slotYMin[s.slot] = s.yMin;
        minChanged = true;
    }
    if ((!maxChanged && !minChanged) || s.slot < 0 || m_graph == 0)
        return;
    const int k = s.slot;
    // When only one series has a slot, the graph's overall y view (-1) is set instead of the
    // slot's own view.
    const int target = CountSlottedSeries() == 1 ? -1 : k;
    // Tick spacing is the slot's range divided by the tick count: 0..500 with 5 ticks gives 100.
    const double each = (m_slotYMax[k] - m_slotYMin[k]) / m_tickCount;
    if (maxChanged) {
        g_calls->SetViewY(m_graph, target, 1, m_slotYMax[k]);
        g_calls->SetYTickEach(m_graph, target, each);
    }
    if (minChanged) {
        g_calls->SetViewY(m_graph, target, 0, m_slotYMin[k]);
        g_calls->SetYTickEach(m_graph, target, each);
    }
    g_calls->Redraw(m_graph, 1, 0);
}

void CChartWnd::add_averages(Series& s)
{
    const int32_t count = static_cast<int32_t>(s.values.size());
    // averagedCount marks how many values already have averages. Each call averages only the newer
    // values, with truncating integer division, and gives every one of them that average. For
    // example, 10, 20 and 31 give 20.
    if (count <= s.averagedCount)
        return;
    int64_t sum = 0;
    for (int32_t i = s.averagedCount; i < count; ++i)
        sum += s.values[static_cast<size_t>(i)];
    const int32_t a = static_cast<int32_t>(sum / (count - s.averagedCount));
    s.averages.resize(static_cast<size_t>(count), 0);
    // When an earlier block exists, a point with the new average is added at the last averaged
    // index, so the line steps at the block boundary.
    if (m_graph != 0 && s.averagedCount > 0)
        g_calls->AddPoint(m_graph, s.setId + 1000, s.averagedCount - 1, a);
    for (int32_t i = s.averagedCount; i < count; ++i) {
        s.averages[static_cast<size_t>(i)] = a;
        if (m_graph != 0)
            g_calls->AddPoint(m_graph, s.setId + 1000, i, a);
    }
    s.averagedCount = count;
    if (m_graph != 0)
        g_calls->Redraw(m_graph, 2, -1);
}

void CChartWnd::AddPoint(int index, double value)
{
    if (!in_use(index)) {
        uikit_debug_log("chart window: point for undefined series %d", index);
        return;
    }
    Series& s = m_series[index];
    // The x of a point is its position in the series, so the points fall at 0, 1, 2 in the order
    // they were added.
    const double x = static_cast<double>(s.values.size());
    // The stored copy is clamped to the int32 range before conversion, but the graph gets the
    // unclamped value.
    const double clamped = std::clamp(value, -2147483648.0, 2147483647.0);
    s.values.push_back(static_cast<int32_t>(clamped));
    if (m_graph != 0)
        g_calls->AddPoint(m_graph, s.setId, x, value);
    fit_range(s, value);
    // Averages are added only when a monthly test is set and returns true at this point.
    if (s.withAverages && g_isNewMonth != nullptr && g_isNewMonth())
        add_averages(s);
}

void CChartWnd::AddPointToSet(int32_t setId, double value)
{
    const int index = FindSeries(setId);
    // An unknown set ID is ignored without a log entry.
    if (index >= 0)
        AddPoint(index, value);
}

void CChartWnd::SetViewXRange(double minimum, double maximum)
{
    m_viewXMin = minimum;
    m_viewXMax = maximum;
    if (m_graph != 0)
        g_calls->SetViewX(m_graph, minimum, maximum);
}

void CChartWnd::ScrollToX(double x)
{
    if (m_graph == 0)
        return;
    // If x is inside the current view, each defined series is redrawn. Otherwise both view ends
    // move 22 units once, however far past the view x lies.
    if (x <= m_viewXMax) {
        for (int i = 0; i < m_seriesCount; ++i)
            if (m_series[i].defined)
                g_calls->Redraw(m_graph, 5, m_series[i].setId);
        return;
    }
    m_viewXMin += 22.0;
    m_viewXMax += 22.0;
    g_calls->SetViewX(m_graph, m_viewXMin, m_viewXMax);
    g_calls->Redraw(m_graph, 1, 0);
}

void CChartWnd::SetSlotDefaults(int slot, double minimum, double maximum)
{
    if (slot < 0 || slot >= MAX_SLOTS)
        return;
    m_slotDefaultYMin[slot] = minimum;
    m_slotDefaultYMax[slot] = maximum;
}

void CChartWnd::SetSlotYRange(int slot, double minimum, double maximum)
{
    if (slot < 0 || slot >= MAX_SLOTS) {
        uikit_debug_log("chart window: slot %d refused", slot);
        return;
    }
    // Both zero means the defaults from SetSlotDefaults, which are 0 if they were never set.
    if (minimum == 0.0 && maximum == 0.0) {
        minimum = m_slotDefaultYMin[slot];
        maximum = m_slotDefaultYMax[slot];
    }
    m_slotYMin[slot] = minimum;
    m_slotYMax[slot] = maximum;
    if (m_graph == 0)
        return;
    const int target = CountSlottedSeries() == 1 ? -1 : slot;
    g_calls->SetViewY(m_graph, target, 0, minimum);
    g_calls->SetViewY(m_graph, target, 1, maximum);
    g_calls->SetYTickEach(m_graph, target, (maximum - minimum) / m_tickCount);
    g_calls->Redraw(m_graph, 1, 0);
}

void CChartWnd::SetTickCount(int n)
{
    // Zero or a negative count is refused, since every tick spacing divides by it.
    if (n <= 0) {
        uikit_debug_log("chart window: tick count %d refused", n);
        return;
    }
    m_tickCount = n;
    if (m_graph == 0)
        return;
    const int slotted = CountSlottedSeries();
    // Only slots numbered below the count of slotted series are updated, whichever slots those
    // series use.
    for (int k = 0; k < slotted && k < MAX_SLOTS; ++k)
        g_calls->SetYTickEach(m_graph, k, (m_slotYMax[k] - m_slotYMin[k]) / n);
}
