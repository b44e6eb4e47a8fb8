// The Marketing department's window: the heading "Products", one box per
// product in its family's colour with its figures, the "View graph" check
// box and the daily-sales graph shown in place of the boxes. The panel of the
// windowed program serves it; headless none of this runs.
#include "app/panes.h"
#include "app/view.h"
#include "foundation/draw.h"
#include "foundation/lang.h"
#include "foundation/text_format.h"
#include "marketing/marketing_dept.h"
#include "marketing/marketing_ids.h"
#include "box_tabs.h"
#include "uikit/uikit.h"
#include "plat/clock.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/loop.h"
#include "plat/msg.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "qxi32/qxi32.h"
#include "uikit/chart_wnd.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace plat;

namespace {

constexpr int BOX_W = 120;
constexpr int BOX_H = 90;
// The export tabs sit on the box's top edge, this many pixels high.
constexpr int TAB_STRIP_H = 16;
constexpr int DAILY_SET = 101;
// The window's own ground, which the figures above the boxes stand on.
constexpr COLORREF kPanelGrey = 0xC0C0C0;
constexpr int AVERAGE_SET = 102;
// The scenario's design grid, which the boxes' places are given on.
constexpr int GRID_W = 640, GRID_H = 480;
// The heading's place and size, and the room kept past the last box.
constexpr int HEADING_X = 5, HEADING_Y = 34, HEADING_POINTS = 14;
constexpr int CONTENT_MARGIN = 6;

// Along one axis: how far each span [first, second) moves back when every
// empty band before it (from 0 on) is closed up to `widest`. Spans that
// overlap move together, so boxes apart stay apart and in their order.
std::vector<int> closed_bands(const std::vector<std::pair<int, int>>& spans, int widest)
{
    std::vector<size_t> order(spans.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return spans[a].first < spans[b].first; });
    std::vector<int> back(spans.size(), 0);
    int reach = 0, cut = 0;
    for (size_t i : order) {
        if (spans[i].first - reach > widest)
            cut += spans[i].first - reach - widest;
        back[i] = cut;
        reach = std::max(reach, spans[i].second);
    }
    return back;
}

// Family colours are the drawing layer's palette indices or colour references.
COLORREF colour_of(uint32_t value)
{
    return value < 16 ? index_to_color(static_cast<int>(value)) : static_cast<COLORREF>(value);
}

// The text as it fits the width in the DC's font: whole, or cut with "...".
std::string fitted(HDC dc, const std::string& text, int width)
{
    auto width_of = [dc](const std::string& t) {
        SIZE size{};
        GetTextExtentPoint32(dc, t.c_str(), static_cast<int>(t.size()), &size);
        return static_cast<int>(size.cx);
    };
    if (width_of(text) <= width)
        return text;
    for (size_t n = text.size(); n > 0; --n) {
        const std::string cut = text.substr(0, n - 1) + "...";
        if (width_of(cut) <= width)
            return cut;
    }
    return {};
}

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    dc_fill(dc, RECT{left, top, right, bottom}, colour);
}

} // namespace

CBoxTabs::CBoxTabs(MarketingDepartment& department, int family, int product)
    : department_(department), family_(family), product_(product)
{
}

CBoxTabs::~CBoxTabs()
{
    bar_.reset();
    if (m_hWnd != 0 && plat::IsWindow(m_hWnd))
        DestroyWindow();
}

bool CBoxTabs::make(HWND parent, const RECT& rect, int id, COLORREF colour)
{
    id_ = id;
    if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, CWnd::FromHandle(parent), static_cast<UINT>(id)))
        return false;
    bar_ = std::make_unique<CTabBar>(m_hWnd, RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, id, colour);
    return true;
}

BOOL CBoxTabs::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == WM_TAB_SELECTED && static_cast<int>(lParam) == id_) {
        department_.select_box_side(family_, product_, static_cast<int>(wParam));
        result = 0;
        return TRUE;
    }
    return CWnd::OnMessage(msg, wParam, lParam, result);
}

CTabBar* MarketingDepartment::box_tabs(int f, int p) const
{
    if (f < 0 || f >= MAX_FAMILYS || p < 0 || p >= MAX_PRODUCTS)
        return nullptr;
    const CBoxTabs* t = tabs_[static_cast<size_t>(f)][static_cast<size_t>(p)].get();
    return t != nullptr ? t->bar() : nullptr;
}

void MarketingDepartment::add_export_tabs(int f, int p)
{
    if (panel_ == 0 || !engine_->product_exists(f, p) || !engine_->product(f, p).exp)
        return;
    std::unique_ptr<CBoxTabs>& tabs = tabs_[static_cast<size_t>(f)][static_cast<size_t>(p)];
    if (tabs && tabs->bar() != nullptr && tabs->bar()->GetTabCount() > 1)
        return;
    if (!tabs) {
        const RECT box = box_rect(f, p);
        const float sx = view_ != nullptr ? view_->scale_x : 1.0f;
        const RECT strip{box.left, box.top - TAB_STRIP_H, box.left + static_cast<int>(BOX_W * sx), box.top};
        const MarketProduct& pr = engine_->product(f, p);
        tabs = std::make_unique<CBoxTabs>(*this, f, p);
        if (!tabs->make(panel_, strip, pr.id, colour_of(engine_->families[static_cast<size_t>(f)].colour))) {
            tabs.reset();
            return;
        }
        tabs->bar()->AddTab(lang_translate("Home"));
    }
    tabs->bar()->AddTab(engine_->product(f, p).exp->name.c_str());
    tabs->bar()->SetCurTab(engine_->product(f, p).box_side == 1 ? 1 : 0);
    plat::ShowWindow(tabs->m_hWnd, graph_shown_ ? SW_HIDE : SW_SHOW);
    // The tabs take room above the box: the boxes may be laid out anew.
    fit_boxes();
}

void MarketingDepartment::rebuild_export_tabs()
{
    for (auto& row : tabs_)
        for (auto& t : row)
            t.reset();
    for (int f = 0; f < engine_->family_count(); ++f)
        for (int p = 0; p < engine_->product_count(f); ++p)
            if (engine_->product(f, p).export_flag != 0)
                add_export_tabs(f, p);
}

void MarketingDepartment::select_box_side(int f, int p, int side)
{
    if (!engine_->product_exists(f, p))
        return;
    engine_->product(f, p).box_side = side == 1 && engine_->product(f, p).exp ? 1 : 0;
    Repaint();
}

void MarketingDepartment::create_controls(HWND parent)
{
    panel_ = parent;
    graph_box_ = CreateWindow("BUTTON", lang_translate("View graph"), WS_CHILD | BS_AUTOCHECKBOX, 0, 5, 95, 20,
                              parent, static_cast<HMENU>(IDC_MRK_GRAPH_BOX), 0, nullptr);
    if (graph_box_ != 0) {
        if (HFONT font = gfx_font(1); font != 0)
            plat::SendMessage(graph_box_, WM_SETFONT, static_cast<WPARAM>(font), 0);
        if (view_ == nullptr || view_->hide_sales_graph == 0)
            plat::ShowWindow(graph_box_, SW_SHOW);
    }
    graph_ = std::make_unique<CChartWnd>();
    if (!graph_->Create(CWnd::FromHandle(parent), RECT{0, 0, 0, 0}, IDC_MRK_GRAPH_WINDOW)) {
        graph_.reset();
        return;
    }
    plat::SetWindowLong(graph_->m_hWnd, GWL_STYLE, plat::GetWindowLong(graph_->m_hWnd, GWL_STYLE) | WS_BORDER);
    plat::ShowWindow(graph_->m_hWnd, SW_HIDE);
    graph_shown_ = false;
    setup_graph();
    rebuild_export_tabs();
}

// The daily-sales graph's titles, layout and axes.
void MarketingDepartment::setup_graph()
{
    const uint32_t g = graph_ ? graph_->GetGraph() : 0;
    if (g == 0)
        return;
    graph_title_font_ = make_font(lang_font("Times New Roman"), 22, true, false, false, false, false);
    graph_axis_font_ = make_font(lang_font("Times New Roman"), 14, true, false, false, false, false);
    QXISetMainTitle(g, lang_translate("Daily sales"), 0);
    QXISetXTitle(g, lang_translate("Time (Work days)"), 0);
    QXISetYTitle(g, lang_translate("Sales (dollars)"), 0);
    if (graph_title_font_ != 0)
        QXISetMainTitleFont(g, graph_title_font_, 0);
    if (graph_axis_font_ != 0) {
        QXISetXTitleFont(g, graph_axis_font_, 0);
        QXISetYTitleFont(g, graph_axis_font_, 0);
    }
    QXISetAutoGraphLocation(g, 0, 0);
    QXISetGraphDisplaySpace(g, 100, 60, 30, 80, 0);
    QXISetXAxisVisible(g, 0, 0);
    QXISetYAxisVisible(g, 0, 0);
    QXISetXTickPos(g, 0, 0);
    QXISetYTickPos(g, 0, 0);
    QXISetXTickEach(g, 10, 0);
    QXISetYTickScale(g, 1, 0);
    QXISetXTickSize(g, 3, 0);
    QXISetYTickSize(g, 3, 0);
    QXISetXBigTickVisible(g, 0, 0);
    QXISetYBigTickVisible(g, 0, 0);
    QXISetXValPos(g, 0, 0);
    QXISetXValScale(g, 1, 0);
    QXISetYValPos(g, 0, 0);
    QXISetScrollerUnitChange(g, 1);
    QXISetScrollerSmallChange(g, 1);
    QXISetScrollerBigChange(g, 5);
}

std::vector<std::pair<int, int>> MarketingDepartment::month_ends() const
{
    std::vector<std::pair<int, int>> ends;
    const SalesGraph& g = engine_->sales_graph;
    if (view_ == nullptr || g.averages.empty())
        return ends;
    // A point a working day from the run's first: a month ends where the
    // next point's day lies in another month.
    SimDateTime day = view_->clock.start_date;
    view_->clock.SkipToWorkDay(day);
    for (size_t i = 1; i <= g.averages.size(); ++i) {
        const SimDateTime next = view_->clock.AddWorkDays(day, 1);
        if (next.month != day.month)
            ends.emplace_back(static_cast<int>(i), day.month);
        day = next;
    }
    return ends;
}

void MarketingDepartment::add_month_end(int covered, int month)
{
    const uint32_t g = graph_ ? graph_->GetGraph() : 0;
    graph_month_ends_.emplace_back(covered, month);
    if (g == 0)
        return;
    char id[24];
    std::snprintf(id, sizeof id, "ref%d", covered);
    QXIAddRef(g, id, 2, 0, 3, covered, 0, 0, 0, RGB(128, 0, 0), 0);
    std::snprintf(id, sizeof id, "label%d", covered);
    QXIAddLabel(g, id, lang_translate(month_name(month, 1)), 0, 2, covered + 0.5, 392, 0, 0, RGB(128, 0, 0), 0);
}

void MarketingDepartment::sync_graph()
{
    if (!graph_shown_ || !graph_ || graph_->m_hWnd == 0 || graph_->GetSeries(1) == nullptr)
        return;
    const SalesGraph& g = engine_->sales_graph;
    const size_t shown = graph_->GetSeries(0)->values.size();
    const size_t averaged = graph_->GetSeries(1)->values.size();
    if (shown == g.daily.size() && averaged == g.averages.size())
        return;
    for (size_t i = shown; i < g.daily.size(); ++i)
        graph_->AddPoint(0, g.daily[i]);
    for (size_t i = averaged; i < g.averages.size(); ++i)
        graph_->AddPoint(1, g.averages[i]);
    if (g.averages.size() > averaged)
        for (const auto& [covered, month] : month_ends())
            if (graph_month_ends_.empty() || covered > graph_month_ends_.back().first)
                add_month_end(covered, month);
    if (graph_->GetViewXMin() != g.x_min || graph_->GetViewXMax() != g.x_max)
        graph_->SetViewXRange(g.x_min, g.x_max);
    if (graph_->GetSlotYMax(0) != g.y_max)
        graph_->SetSlotYRange(0, 0, g.y_max);
    if (graph_->GetGraph() != 0)
        QXIRedrawGraph(graph_->GetGraph(), 1, 0);
}

void MarketingDepartment::destroy_controls()
{
    heading_ = RECT{};
    laid_out_ = false;
    for (auto& row : tabs_)
        for (auto& t : row)
            t.reset();
    panel_ = 0;
    graph_box_ = 0;
    graph_shown_ = false;
    if (graph_ && graph_->m_hWnd != 0 && plat::IsWindow(graph_->m_hWnd))
        graph_->DestroyWindow();
    graph_.reset();
    graph_month_ends_.clear();
    for (HFONT* font : {&graph_title_font_, &graph_axis_font_})
        if (*font != 0) {
            DeleteObject(*font);
            *font = 0;
        }
}

void MarketingDepartment::size(int cx, int)
{
    if (graph_box_ != 0)
        plat::MoveWindow(graph_box_, cx - 100, 5, 95, 20, TRUE);
    fit_graph();
    fit_boxes();
}

// The graph covers the client area below the title band.
void MarketingDepartment::fit_graph()
{
    const HWND w = window_handle();
    if (!graph_ || graph_->m_hWnd == 0 || w == 0)
        return;
    RECT client{};
    plat::GetClientRect(w, &client);
    plat::MoveWindow(graph_->m_hWnd, -1, 29, client.right + 3, client.bottom - 27, TRUE);
}

// The graph takes the run's days from the engine's record each time it is
// shown, so it never keeps points of its own apart from the saved ones.
void MarketingDepartment::fill_graph()
{
    if (!graph_ || graph_->m_hWnd == 0)
        return;
    const SalesGraph& g = engine_->sales_graph;
    // Daily sales on the axis's own range; the averages (the thick line) below them.
    graph_->SetSeriesCount(0);
    graph_->SetSeriesCount(2);
    graph_->AddSeries(0, DAILY_SET, 0, RGB(0, 0, 255), lang_translate("Daily sales"), 0, 0, 0, 0, 0, 1,
                      FALSE, FALSE);
    graph_->AddSeries(1, AVERAGE_SET, -1, RGB(0, 128, 0), lang_translate("Monthly average"), 0, 0, 0, 0, 0,
                      3, FALSE, FALSE);
    for (int64_t v : g.daily)
        graph_->AddPoint(0, v);
    for (int32_t v : g.averages)
        graph_->AddPoint(1, v);
    graph_month_ends_.clear();
    if (graph_->GetGraph() != 0) {
        QXIRemoveAllRefs(graph_->GetGraph());
        QXIRemoveAllLabels(graph_->GetGraph());
    }
    for (const auto& [covered, month] : month_ends())
        add_month_end(covered, month);
    graph_->SetViewXRange(g.x_min, g.x_max);
    graph_->SetSlotYRange(0, 0, g.y_max);
}

HBRUSH MarketingDepartment::control_colour(HDC dc, HWND control)
{
    if (control != graph_box_ || graph_box_ == 0)
        return 0;
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
}

bool MarketingDepartment::command(int id, int code, HWND)
{
    if (id != IDC_MRK_GRAPH_BOX || code != BN_CLICKED || graph_box_ == 0)
        return false;
    fit_graph();
    set_graph_shown(plat::SendMessage(graph_box_, BM_GETCHECK, 0, 0) == BST_CHECKED);
    return true;
}

void MarketingDepartment::flip_sales_graph()
{
    const bool shown = !graph_shown_;
    if (graph_box_ != 0)
        plat::SendMessage(graph_box_, BM_SETCHECK, shown ? BST_CHECKED : BST_UNCHECKED, 0);
    fit_graph();
    set_graph_shown(shown);
}

void MarketingDepartment::set_graph_shown(bool shown)
{
    graph_shown_ = shown;
    if (graph_ && graph_->m_hWnd != 0) {
        if (shown)
            fill_graph();
        plat::ShowWindow(graph_->m_hWnd, shown ? SW_SHOW : SW_HIDE);
    }
    for (auto& row : tabs_)
        for (auto& t : row)
            if (t && t->m_hWnd != 0)
                plat::ShowWindow(t->m_hWnd, shown ? SW_HIDE : SW_SHOW);
    fit_boxes();
    Repaint();
}

RECT MarketingDepartment::heading_rect() const
{
    // Measured once for the window: the boxes are laid out on every redraw.
    if (panel_ == 0 || heading_.right > heading_.left)
        return heading_;
    const std::string heading = lang_translate("Products");
    SIZE size{};
    if (HDC dc = plat::GetDC(panel_); dc != 0) {
        {
            ScopedFont font(dc, lang_font("Ms Sans Serif"), HEADING_POINTS, true);
            GetTextExtentPoint32(dc, heading.c_str(), static_cast<int>(heading.size()), &size);
        }
        plat::ReleaseDC(panel_, dc);
    }
    heading_ = RECT{HEADING_X, HEADING_Y, HEADING_X + size.cx, HEADING_Y + size.cy};
    return heading_;
}

const MarketingDepartment::BoxLayout& MarketingDepartment::box_layout() const
{
    BoxLayout want;
    want.sx = view_ != nullptr ? view_->scale_x : 1.0f;
    want.sy = view_ != nullptr ? view_->scale_y : 1.0f;
    want.heading = heading_rect();
    for (int f = 0; f < engine_->family_count() && f < MAX_FAMILYS; ++f)
        for (int p = 0; p < engine_->product_count(f) && p < MAX_PRODUCTS; ++p) {
            const MarketProduct& pr = engine_->product(f, p);
            const bool tabs = tabs_[static_cast<size_t>(f)][static_cast<size_t>(p)] != nullptr;
            want.places[want.count++] = {f, p, pr.box_x, pr.box_y, tabs ? 1 : 0};
        }
    const RECT& h = want.heading;
    const RECT& had = layout_.heading;
    if (laid_out_ && want.sx == layout_.sx && want.sy == layout_.sy && want.count == layout_.count &&
        std::equal(want.places.begin(), want.places.begin() + static_cast<std::ptrdiff_t>(want.count),
                   layout_.places.begin()) &&
        h.left == had.left && h.top == had.top && h.right == had.right && h.bottom == had.bottom)
        return layout_;
    const float sx = want.sx, sy = want.sy;
    // Each box at the scenario's place on the screen's scale, with what is
    // drawn round it.
    const size_t n = want.count;
    // Above the box: its figure line, on its tabs when it has them; the
    // crossing lines of a retired box reach 4 past its corners.
    const auto above_of = [sy](const std::array<int, 5>& pl) {
        return std::max(4, static_cast<int>(14 * sy) + (pl[4] != 0 ? TAB_STRIP_H : 0));
    };
    std::vector<RECT> areas(n);
    for (size_t i = 0; i < n; ++i) {
        const auto& pl = want.places[i];
        const int x = static_cast<int>(static_cast<float>(pl[2]) * sx);
        const int y = static_cast<int>(static_cast<float>(pl[3]) * sy);
        areas[i] = RECT{x - 4, y - above_of(pl), x + static_cast<int>(BOX_W * sx) + 5,
                        y + static_cast<int>(BOX_H * sy) + 5};
    }
    // A scenario may place a box far past the grid: the empty band before it
    // is closed up to the grid's size, so that every box stays in the bars' reach.
    std::vector<std::pair<int, int>> across(n), down(n);
    for (size_t i = 0; i < n; ++i) {
        across[i] = {static_cast<int>(areas[i].left), static_cast<int>(areas[i].right)};
        down[i] = {static_cast<int>(areas[i].top), static_cast<int>(areas[i].bottom)};
    }
    const std::vector<int> back_x = closed_bands(across, static_cast<int>(GRID_W * sx));
    const std::vector<int> back_y = closed_bands(down, static_cast<int>(GRID_H * sy));
    int left = 0;
    for (size_t i = 0; i < n; ++i) {
        areas[i].left -= back_x[i];
        areas[i].right -= back_x[i];
        areas[i].top -= back_y[i];
        areas[i].bottom -= back_y[i];
        left = std::min<int>(left, areas[i].left);
    }
    // Clear of the title band and the heading, and of the window's left edge.
    const int right_by = -left;
    const int down_by = std::max(0, ContentScroll::clearance(areas, want.heading));
    want.reach = POINT{0, 0};
    for (size_t i = 0; i < n; ++i) {
        const auto& pl = want.places[i];
        want.at[static_cast<size_t>(pl[0])][static_cast<size_t>(pl[1])] =
            POINT{areas[i].left + 4 + right_by, areas[i].top + above_of(pl) + down_by};
        want.reach.x = std::max<LONG>(want.reach.x, areas[i].right + right_by + CONTENT_MARGIN);
        want.reach.y = std::max<LONG>(want.reach.y, areas[i].bottom + down_by + CONTENT_MARGIN);
    }
    layout_ = std::move(want);
    laid_out_ = true;
    return layout_;
}

RECT MarketingDepartment::box_rect(int f, int p) const
{
    const float sx = view_ != nullptr ? view_->scale_x : 1.0f;
    const float sy = view_ != nullptr ? view_->scale_y : 1.0f;
    POINT at{};
    if (f >= 0 && f < MAX_FAMILYS && p >= 0 && p < MAX_PRODUCTS)
        at = box_layout().at[static_cast<size_t>(f)][static_cast<size_t>(p)];
    const int x = static_cast<int>(at.x) - content_.x(), y = static_cast<int>(at.y) - content_.y();
    return RECT{x, y, x + static_cast<int>(BOX_W * sx), y + static_cast<int>(BOX_H * sy)};
}

void MarketingDepartment::fit_boxes()
{
    content_.fit(window_handle(), [this] { return graph_shown_ ? POINT{0, 0} : box_layout().reach; });
    place_tabs();
}

// The export tabs stand on their boxes' top edges, where the boxes are
// shown now; a strip that would reach into the title band is hidden until
// its box is scrolled down again.
void MarketingDepartment::place_tabs()
{
    const float sx = view_ != nullptr ? view_->scale_x : 1.0f;
    for (int f = 0; f < engine_->family_count() && f < MAX_FAMILYS; ++f)
        for (int p = 0; p < engine_->product_count(f) && p < MAX_PRODUCTS; ++p) {
            const CBoxTabs* tabs = tabs_[static_cast<size_t>(f)][static_cast<size_t>(p)].get();
            if (tabs == nullptr || tabs->m_hWnd == 0)
                continue;
            const RECT box = box_rect(f, p);
            const RECT strip{box.left, box.top - TAB_STRIP_H, box.left + static_cast<int>(BOX_W * sx), box.top};
            const RECT now = child_rect_in(panel_, tabs->m_hWnd);
            if (now.left != strip.left || now.top != strip.top || now.right != strip.right ||
                now.bottom != strip.bottom)
                plat::MoveWindow(tabs->m_hWnd, strip.left, strip.top, strip.right - strip.left, TAB_STRIP_H, TRUE);
            const bool shown = !graph_shown_ && strip.top >= ContentScroll::TITLE_BAND;
            const bool showing = (static_cast<DWORD>(plat::GetWindowLong(tabs->m_hWnd, GWL_STYLE)) & WS_VISIBLE) != 0;
            if (showing != shown)
                plat::ShowWindow(tabs->m_hWnd, shown ? SW_SHOW : SW_HIDE);
        }
}

void MarketingDepartment::content_moved()
{
    place_tabs();
    invalidate(nullptr, false);
}

int MarketingDepartment::code_font_points() const
{
    const float scale = view_ != nullptr ? view_->scale_x : 1.0f;
    return scale == 1.0f ? 10 : 14;
}

int MarketingDepartment::above_box(int f, int p) const
{
    // The export tabs take the band right above the box: what is written
    // above the box goes above them.
    const bool tabs = f >= 0 && f < MAX_FAMILYS && p >= 0 && p < MAX_PRODUCTS &&
                      tabs_[static_cast<size_t>(f)][static_cast<size_t>(p)] != nullptr;
    return box_rect(f, p).top - (tabs ? TAB_STRIP_H : 0);
}

std::string MarketingDepartment::demand_figure_text(int f, int p) const
{
    const double orders = static_cast<double>(engine_->product(f, p).annual_orders) +
                          static_cast<double>(engine_->fixed_demand[static_cast<size_t>(f)][static_cast<size_t>(p)]);
    // The view has no units-per-year display: the orders per year, named
    // with their unit so the figure says what it is.
    return format("%.0f %s", orders, lang_translate("orders/yr"));
}

// The demand figure's size as the panel draws it.
SIZE MarketingDepartment::demand_figure_extent(int f, int p) const
{
    SIZE extent{};
    const std::string text = demand_figure_text(f, p);
    const HDC dc = plat::GetDC(panel_);
    {
        ScopedFont code_font(dc, lang_font("Ms Sans Serif"), code_font_points(), false);
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    }
    plat::ReleaseDC(panel_, dc);
    return extent;
}

POINT MarketingDepartment::demand_figure_origin(int f, int p) const
{
    const float sx = view_ != nullptr ? view_->scale_x : 1.0f;
    const float sy = view_ != nullptr ? view_->scale_y : 1.0f;
    const RECT box = box_rect(f, p);
    int x = box.left + static_cast<int>((BOX_W - 30) * sx);
    // Ends at the box's right edge, however long the figure.
    if (panel_ != 0)
        x = std::max<int>(box.left, box.right - demand_figure_extent(f, p).cx);
    return POINT{x, above_box(f, p) - static_cast<int>(14 * sy)};
}

RECT MarketingDepartment::demand_figure_rect(int f, int p) const
{
    const POINT at = demand_figure_origin(f, p);
    const SIZE extent = demand_figure_extent(f, p);
    return RECT{at.x, at.y, at.x + extent.cx, at.y + extent.cy};
}

bool MarketingDepartment::product_at(int x, int y, int& family, int& product) const
{
    if (graph_shown_ || y < ContentScroll::TITLE_BAND)
        return false;
    for (int f = 0; f < engine_->family_count(); ++f)
        for (int p = 0; p < engine_->product_count(f); ++p) {
            if (engine_->is_product_retired(f, p))
                continue;
            const RECT r = box_rect(f, p);
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                family = f;
                product = p;
                return true;
            }
        }
    return false;
}

HCURSOR MarketingDepartment::cursor_at(int x, int y)
{
    int f = 0, p = 0;
    return product_at(x, y, f, p) && view_ != nullptr ? view_->hand_cursor : 0;
}

void MarketingDepartment::left_down(int x, int y, UINT)
{
    int f = 0, p = 0;
    if (product_at(x, y, f, p)) {
        show_product_information(f, p);
        return;
    }
    if (view_ == nullptr || view_->management_feature == 0 || y >= 30)
        return;
    HWND top = window_handle();
    while (top != 0 && plat::GetParent(top) != 0)
        top = plat::GetParent(top);
    if (top != 0)
        plat::PostMessage(top, WM_COMMAND, MAKEWPARAM(ID_MANAGEMENT, 0), 0);
}

void MarketingDepartment::paint(HDC dc, float, float)
{
    boxes_invalid_ = false;
    fit_boxes();
    if (graph_shown_)
        return;
    // The heading and the boxes below the title band, moved back by what is scrolled.
    ContentScroll::clip_below_band(dc, window_handle());
    SetBkMode(dc, TRANSPARENT);
    {
        ScopedFont heading(dc, lang_font("Ms Sans Serif"), HEADING_POINTS, true);
        dc_text(dc, HEADING_X - content_.x(), HEADING_Y - content_.y(), lang_translate("Products"),
                RGB(128, 128, 128));
    }
    // A paint of a few changed boxes draws those alone.
    RECT clip{};
    const bool clipped = GetClipBox(dc, &clip) != ERROR && clip.right > clip.left && clip.bottom > clip.top;
    ScopedFont code_font(dc, lang_font("Ms Sans Serif"), code_font_points(), false);
    for (int f = 0; f < engine_->family_count(); ++f)
        for (int p = 0; p < engine_->product_count(f); ++p) {
            const RECT area = box_area(f, p);
            if (clipped && (area.right <= clip.left || clip.right <= area.left || area.bottom <= clip.top ||
                            clip.bottom <= area.top))
                continue;
            draw_product_box(dc, f, p);
        }
}

std::string MarketingDepartment::box_figures(int f, int p) const
{
    const CMarketingWnd& m = *engine_;
    const MarketProduct& pr = m.product(f, p);
    std::string s = format("%d|%d|%d|%d|%d|%d|%d|%d|", pr.retired, m.families[static_cast<size_t>(f)].colour,
                           pr.box_side, m.link_mode(), m.red_line_active, pr.red_level, pr.red_status, pr.phase_out);
    s += m.product_names[static_cast<size_t>(f)][static_cast<size_t>(p)] + "|" + demand_figure_text(f, p) + "|";
    if (pr.box_side == 1 && pr.exp) {
        const ExportLine& e = *pr.exp;
        int stock = 0;
        for (const InventoryLot& l : e.lots)
            stock += l.units;
        s += format("e%d|%d|%d|%d|%.0f|%d|%d", e.red_status, stock, e.open_units, e.service_pct,
                    static_cast<double>(CReputationPane::ReputationPercent(e.lateness)), e.in_transit, e.to_transfer);
        return s;
    }
    s += format("%d|%d|%d|%.0f|%d|", pr.stock, pr.firm_orders, pr.service_pct,
                static_cast<double>(CReputationPane::ReputationPercent(pr.weighted_penalty)), pr.mto_red);
    if (production_link_ != nullptr)
        s += std::to_string(production_link_->get_on_order_units(static_cast<int16_t>(f), static_cast<int16_t>(p)));
    return s;
}

RECT MarketingDepartment::box_area(int f, int p) const
{
    const RECT box = box_rect(f, p);
    const POINT figure = demand_figure_origin(f, p);
    const float sx = view_ != nullptr ? view_->scale_x : 1.0f;
    const float sy = view_ != nullptr ? view_->scale_y : 1.0f;
    // The figure line: the demand figure (six digits at most) and the
    // phase-out mark at the box's left.
    RECT area{box.left - 4, box.top - 4, box.right + 5, box.bottom + 5};
    area.left = std::min<plat::LONG>(area.left, figure.x);
    area.top = std::min<plat::LONG>(area.top, figure.y);
    area.right = std::max<plat::LONG>(area.right, figure.x + static_cast<int>(60 * sx));
    area.bottom = std::max<plat::LONG>(area.bottom, figure.y + static_cast<int>(20 * sy));
    return area;
}

void MarketingDepartment::repaint_changed_boxes()
{
    if (window_handle() == 0)
        return;
    // A hidden window is painted whole when it is shown again: what its
    // boxes show now is learnt then, not on every change while another
    // department is on the screen.
    if (visible() == 0 || !plat::IsWindowVisible(window_handle())) {
        box_looks_.clear();
        return;
    }
    // While the session runs tick after tick the screen shows the window no
    // sooner than the display's next frame: the boxes are drawn then, all of
    // them with the figures of that moment, instead of each box's figures
    // being compared at every change.
    if (plat::IdleCallsRunOn()) {
        box_looks_.clear();
        if (!boxes_invalid_)
            for (int f = 0; f < engine_->family_count(); ++f)
                for (int p = 0; p < engine_->product_count(f); ++p) {
                    const RECT area = box_area(f, p);
                    invalidate(&area, true);
                }
        boxes_invalid_ = true;
        return;
    }
    size_t boxes = 0;
    for (int f = 0; f < engine_->family_count(); ++f)
        boxes += static_cast<size_t>(std::max(0, engine_->product_count(f)));
    // Another set of boxes, or the graph over them: the whole window.
    if (graph_shown_ || boxes != box_looks_.size()) {
        box_looks_.clear();
        if (!graph_shown_)
            for (int f = 0; f < engine_->family_count(); ++f)
                for (int p = 0; p < engine_->product_count(f); ++p)
                    box_looks_.push_back({box_figures(f, p), box_area(f, p)});
        Repaint();
        return;
    }
    size_t i = 0;
    for (int f = 0; f < engine_->family_count(); ++f)
        for (int p = 0; p < engine_->product_count(f); ++p, ++i) {
            BoxLook now{box_figures(f, p), box_area(f, p)};
            BoxLook& was = box_looks_[i];
            if (now.figures == was.figures && now.area.left == was.area.left && now.area.top == was.area.top &&
                now.area.right == was.area.right && now.area.bottom == was.area.bottom)
                continue;
            invalidate(&was.area, true);
            invalidate(&now.area, true);
            was = std::move(now);
        }
}

void MarketingDepartment::draw_product_box(HDC dc, int f, int p) const
{
    const CMarketingWnd& m = *engine_;
    const MarketProduct& pr = m.product(f, p);
    const Family& fam = m.families[static_cast<size_t>(f)];
    const COLORREF colour = colour_of(fam.colour);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    const RECT r = box_rect(f, p);
    const int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    const float sx = view_ != nullptr ? view_->scale_x : 1.0f;
    const float sy = view_ != nullptr ? view_->scale_y : 1.0f;
    auto X = [&](int design) { return x + static_cast<int>(design * sx); };
    auto Y = [&](int design) { return y + static_cast<int>(design * sy); };

    if (pr.retired != 0) {
        dc_line(dc, x - 4, y - 4, r.right + 4, r.bottom + 4, black);
        dc_line(dc, r.right + 4, y - 4, x - 4, r.bottom + 4, black);
        return;
    }
    fill(dc, x, y, r.right, r.bottom, colour);
    // Upper-left cell: the red-line status, unless orders drive production.
    static const COLORREF by_status[3] = {RGB(0, 192, 0), RGB(255, 255, 0), RGB(255, 0, 0)};
    COLORREF cell = colour;
    if (pr.box_side == 1 && pr.exp) {
        cell = by_status[pr.exp->red_status < 3 ? pr.exp->red_status : 2];
        fill(dc, x + 1, y + 1, x + w / 2, y + h / 3, cell);
    } else if (m.link_mode() != LINK_MAKE_TO_ORDER) {
        if (m.red_line_active != 0) {
            if (pr.red_level < 1)
                cell = m.link_mode() == LINK_FORECAST ? by_status[0] : by_status[1];
            else
                cell = by_status[pr.red_status < 3 ? pr.red_status : 2];
        }
        fill(dc, x + 1, y + 1, x + w / 2, y + h / 3, cell);
    }
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    dc_line(dc, x, y + h / 3, r.right, y + h / 3, white);
    dc_line(dc, x, y + 2 * h / 3, r.right, y + 2 * h / 3, white);
    dc_line(dc, x + w / 2, y, x + w / 2, r.bottom, white);

    // The code and name stand on the status cell: a light status colour
    // would swallow white letters.
    const COLORREF on_cell = text_color_on(cell);
    const std::string code = format("%c%c", fam.letter, pr.letter);
    dc_text(dc, X(5), Y(3), code, on_cell);
    const std::string& name = m.product_names[static_cast<size_t>(f)][static_cast<size_t>(p)];
    if (!name.empty()) {
        // Below the code, in the small font, within the cell: a name longer
        // than the cell is wide ends in "..." (Product Information names it
        // whole) rather than running into the WIP cell.
        SIZE code_size{};
        GetTextExtentPoint32(dc, code.c_str(), static_cast<int>(code.size()), &code_size);
        ScopedFont small(dc, lang_font("Ms Sans Serif"), 8, false);
        dc_text(dc, X(5), Y(3) + code_size.cy, fitted(dc, name, x + w / 2 - 2 - X(5)), on_cell);
    }

    // The labels and gauges stand on the family colour: in the colour that
    // reads on it, whatever colour the scenario gives the family.
    const COLORREF on_box = text_color_on(colour);
    const ExportLine* e = pr.box_side == 1 && pr.exp ? &*pr.exp : nullptr;
    {
        ScopedFont small(dc, lang_font("Ms Sans Serif"), 8, false);
        dc_text(dc, X(5), Y(BOX_H / 3 + 2), lang_translate("On Time"), on_box);
        dc_text(dc, X(5), Y(2 * BOX_H / 3 + 2), lang_translate("Firm Orders"), on_box);
        if (e == nullptr) {
            dc_text(dc, X(BOX_W / 2 + 3), Y(3), lang_translate("WIP"), on_box);
        } else {
            dc_text(dc, X(BOX_W / 2 + 3), Y(3), lang_translate("Trn"), on_box);
            dc_text(dc, X(BOX_W / 2 + 3), Y(15), lang_translate("Ord"), on_box);
        }
        dc_text(dc, X(BOX_W / 2 + 3), Y(BOX_H / 3 + 2), lang_translate("Reputation"), on_box);
        dc_text(dc, X(BOX_W / 2 + 3), Y(2 * BOX_H / 3 + 2), lang_translate("FG"), on_box);
    }
    const POINT figure = demand_figure_origin(f, p);
    // Above the box, on the window's grey: the family colour where it reads there.
    dc_text(dc, figure.x, figure.y, demand_figure_text(f, p), text_color_on(kPanelGrey, colour));
    if (e != nullptr) {
        int stock = 0;
        for (const InventoryLot& l : e->lots)
            stock += l.units;
        dc_text(dc, X(BOX_W - 40), Y(BOX_H - 16), format("%3d", stock), on_box);
        dc_text(dc, X(BOX_W / 2 - 40), Y(BOX_H - 16), format("%4d", e->open_units), on_box);
        dc_text(dc, X(BOX_W / 2 - 40), Y(2 * BOX_H / 3 - 16), format("%3d%%", e->service_pct), on_box);
        dc_text(dc, X(BOX_W - 40), Y(2 * BOX_H / 3 - 16),
             format("%4.0f", static_cast<double>(CReputationPane::ReputationPercent(e->lateness))), on_box);
        dc_text(dc, X(BOX_W - 40), Y(3), format("%4d", e->in_transit), on_box);
        dc_text(dc, X(BOX_W - 40), Y(15), format("%4d", e->to_transfer), on_box);
        return;
    }

    // The gauges.
    dc_text(dc, X(BOX_W - 40), Y(BOX_H - 16), format("%3d", pr.stock), on_box);
    dc_text(dc, X(BOX_W / 2 - 40), Y(BOX_H - 16), format("%4d", pr.firm_orders), on_box);
    dc_text(dc, X(BOX_W / 2 - 40), Y(2 * BOX_H / 3 - 16), format("%3d%%", pr.service_pct), on_box);
    dc_text(dc, X(BOX_W - 40), Y(2 * BOX_H / 3 - 16),
         format("%4.0f", static_cast<double>(CReputationPane::ReputationPercent(pr.weighted_penalty))), on_box);
    // Make to order: a dot in the status cell while the product's make-to-order
    // check finds it short.
    if (m.link_mode() == LINK_MAKE_TO_ORDER && pr.mto_red != 0) {
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        const RECT dot{X(BOX_W / 2 - 14), Y(6), X(BOX_W / 2 - 6), Y(14)};
        FillRect(dc, &dot, red);
        DeleteObject(red);
    }
    // The units in open production orders: the family's colour on a white
    // ground, so that the figure stands apart from the box's own gauges.
    if (production_link_ != nullptr) {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, white);
        dc_text(dc, X(BOX_W - 40), Y(BOX_H / 3 - 16),
                format("%5d", production_link_->get_on_order_units(static_cast<int16_t>(f), static_cast<int16_t>(p))),
                text_color_on(white, colour));
        SetBkMode(dc, TRANSPARENT);
    }
    if (pr.phase_out != 0) {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(192, 192, 192));
        // On the figure's line: in the code font, whole above the box or its tabs.
        dc_text(dc, x, demand_figure_origin(f, p).y, "X", RGB(128, 0, 0));
        SetBkMode(dc, TRANSPARENT);
    }
}

void MarketingDepartment::draw_reject_marker(HDC dc, int f, int p) const
{
    const RECT r = box_rect(f, p);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The lower sixth of the box's left half, inside its frame.
    const RECT bar{r.left + 1, r.bottom - h / 6, r.left + w / 2, r.bottom - 1};
    fill(dc, bar.left, bar.top, bar.right, bar.bottom, RGB(255, 0, 0));
    ScopedFont small(dc, lang_font("Ms Sans Serif"), 8, false);
    SetBkMode(dc, TRANSPARENT);
    dc_text(dc, bar.left + 2, bar.top + 1, format(lang_translate("Reject %d"), static_cast<int>(engine_->product(f, p).rejected_today)),
            text_color_on(RGB(255, 0, 0)));
}

void MarketingDepartment::flash_rejects()
{
    if (panel_ == 0 || graph_shown_ || !plat::IsWindowVisible(panel_))
        return;
    const CMarketingWnd& m = *engine_;
    std::vector<std::pair<int, int>> marked;
    HDC dc = plat::GetDC(panel_);
    ContentScroll::clip_below_band(dc, panel_);
    for (int f = 0; f < m.family_count(); ++f)
        for (int p = 0; p < m.product_count(f); ++p)
            if (m.product(f, p).rejected_today > 0 && !m.is_product_retired(f, p)) {
                draw_reject_marker(dc, f, p);
                marked.emplace_back(f, p);
            }
    plat::ReleaseDC(panel_, dc);
    if (marked.empty())
        return;
    plat::MessageBeep(0);
    // A second for the student to see what was turned away.
    const DWORD start = plat::GetTickCount();
    while (plat::GetTickCount() - start < 1000) {
    }
    dc = plat::GetDC(panel_);
    ContentScroll::clip_below_band(dc, panel_);
    {
        SetBkMode(dc, TRANSPARENT);
        ScopedFont code_font(dc, lang_font("Ms Sans Serif"), code_font_points(), false);
        for (const auto& [f, p] : marked)
            draw_product_box(dc, f, p);
    }
    plat::ReleaseDC(panel_, dc);
}
