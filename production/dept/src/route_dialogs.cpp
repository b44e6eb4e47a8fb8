// The route diagrams: a product's, a work order's in progress, and every
// product's one below the other.
#include "foundation/lang.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/help.h"
#include "plat/msg.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "production/dc_painter.h"
#include "production/route_dialogs.h"
#include "uikit/info_tip.h"
#include <algorithm>
#include <climits>
#include <cstdlib>

using namespace plat;

namespace {

// Height in client pixels kept free for the button row under the diagram; fit subtracts it before
// scaling, so the diagram never draws over the buttons.
constexpr int BUTTON_ROW = 40;
// Colour given to draw_number_label for the quantity that each non-root box feeds into its parent
// in the product diagram.
constexpr int32_t LABEL_GREY = 0xC0C0C0;
// A work order's route in the shop lies this far below the diagram's rows.
constexpr int WO_ROUTE_Y = 25;

// Tip window shared across the program, stored by set_program_info_tip and not owned here; while
// it is null, a diagram creates and owns a tip of its own.
CInfoTipWnd* g_info_tip = nullptr;

void help_at(HWND dlg, int context) { WinHelp(dlg, "vorn.hlp", HELP_CONTEXT, static_cast<uintptr_t>(context)); }

} // namespace

CInfoTipWnd* program_info_tip() { return g_info_tip; }

// Only the pointer is stored and the caller keeps ownership; a dialog that has already picked up a
// tip keeps using that one, because OnLButtonDown looks here only while its own m_tip is null.
void set_program_info_tip(CInfoTipWnd* tip) { g_info_tip = tip; }

// Maps the fixed 510 x 409 canvas onto the area, less a 20 pixel margin on each axis: a width of
// 530 gives 1.0 and a width of 275 gives 0.5.
void route_diagram_scale(int width, int height, float& scale_x, float& scale_y)
{
    scale_x = static_cast<float>(width - 20) / 510.0f;
    scale_y = static_cast<float>(height - 20) / 409.0f;
}

// ---- one product or one work order ---------------------------------------------------

CRouteDiagramDlg::CRouteDiagramDlg(CProductionWnd& plant, int product, int wo, PaintScope scope, CWnd* parent)
    : CSimDialog(wo >= 0 ? IDD_WO_DIAGRAM : IDD_ROUTING_DIAGRAM, current_dialog_registry(), parent), m_plant(plant),
      m_product(product), m_wo(wo), m_scope(std::move(scope))
{
}

CRouteDiagramDlg::~CRouteDiagramDlg() = default;

namespace {

// A box whose line to the box it feeds runs along its row through another
// box drops a row, with everything that feeds it, so no line crosses a
// label; only boxes that are no job move (a work order's figures are found
// by where its jobs stand). The whole diagram is then centred on the canvas
// (510 x 409 units, as the scale maps it) by the shift returned, whatever
// place the plant gives its jobs.
POINT place_route(std::vector<RouteInfo>& route)
{
    // ROW_DROP is how far a moved box goes down; BOX_W, ABOVE and BELOW give the drawn extent
    // around the box positions for centring. ABOVE covers the quantity labels, which are drawn 24
    // units above a box.
    constexpr int ROW_DROP = 50, BOX_W = 30, ABOVE = 26, BELOW = 44;
    // Gathers the root and every box whose parent coordinates match a member's position,
    // breadth-first, so the result is everything that feeds the root. Links are by position, not
    // index, and the find check keeps a box from being added twice, so the loop ends.
    auto subtree = [&route](size_t root) {
        std::vector<size_t> members{root};
        for (size_t done = 0; done < members.size(); ++done)
            for (size_t k = 0; k < route.size(); ++k)
                if (route[k].parent_x == route[members[done]].x && route[k].parent_y == route[members[done]].y &&
                    std::find(members.begin(), members.end(), k) == members.end())
                    members.push_back(k);
        return members;
    };
    // A single pass in index order; after a drop the root's parent lies on another row, so that
    // line is not checked again.
    for (size_t i = 0; i < route.size(); ++i) {
        const RouteInfo& r = route[i];
        // Roots (parent_x below zero) and lines that already change row cannot run through a box
        // on their row.
        if (r.parent_x < 0 || r.parent_y != r.y)
            continue;
        // The bounds are strict, so the two ends do not count: for a box at x 100 and a parent at
        // x 200, only a box at x 101 to 199 on the same row is a crossing.
        const int lo = std::min<int>(r.x, r.parent_x), hi = std::max<int>(r.x, r.parent_x);
        const bool crossed = std::any_of(route.begin(), route.end(), [&](const RouteInfo& o) {
            return &o != &r && o.y == r.y && o.x > lo && o.x < hi;
        });
        if (!crossed)
            continue;
        const std::vector<size_t> members = subtree(i);
        // A single job anywhere in the feeding subtree keeps the whole subtree, and so the
        // crossing line, where it is.
        if (std::any_of(members.begin(), members.end(), [&](size_t k) { return route[k].item.kind == KIND_JOB; }))
            continue;
        // Each member moves down 50 units. Members' parent_y moves with their parents, so the
        // coordinate links still match. The root keeps parent_y because its parent stays: a root
        // at (100,50) under a parent at (200,50) becomes (100,100) with parent_y 50.
        for (size_t k : members) {
            route[k].y = static_cast<int16_t>(route[k].y + ROW_DROP);
            if (k != i)
                route[k].parent_y = static_cast<int16_t>(route[k].parent_y + ROW_DROP);
        }
    }
    // An empty route needs no shift.
    if (route.empty())
        return POINT{0, 0};
    // Bounding box of the box positions; the margins are added in the return expression.
    int left = route.front().x, right = left, top = route.front().y, bottom = top;
    for (const RouteInfo& r : route) {
        left = std::min<int>(left, r.x);
        right = std::max<int>(right, r.x);
        top = std::min<int>(top, r.y);
        bottom = std::max<int>(bottom, r.y);
    }
    // Worked x: left 40 and right 300 give a width of 290 and (510-290)/2 - 40 = 70, so the left
    // edge lands at 110. For y, the span runs from top-26 to bottom+44. Integer division rounds an
    // odd leftover toward zero.
    return POINT{(510 - (right + BOX_W - left)) / 2 - left, (409 - (bottom + BELOW - (top - ABOVE))) / 2 - (top - ABOVE)};
}

} // namespace

// place_route moves boxes in place, so it must run on a freshly collected route each time; m_shift
// is valid only for the current m_route.
void CRouteDiagramDlg::collect()
{
    collect_route();
    m_shift = place_route(m_route);
}

void CRouteDiagramDlg::collect_route()
{
    // Clearing first means an out-of-range work order or product leaves an empty diagram and
    // nothing is drawn.
    m_route.clear();
    if (m_wo >= 0) {
        if (static_cast<size_t>(m_wo) >= m_plant.Work_Orders.size())
            return;
        const RWork_Order* wo = m_plant.Work_Orders[static_cast<size_t>(m_wo)].get();
        // A common part's work order shows the part's own route; the boxes sit
        // where the work order's requests are keyed.
        const int product = wo->product_position();
        // A negative product position also leaves the route empty.
        if (product >= 0)
            m_plant.collect_route_info({KIND_PRODUCT, static_cast<uint8_t>(product), 1}, m_route, 0, WO_ROUTE_Y, false,
                                       wo);
        return;
    }
    // An m_product below zero or past Products leaves the route empty.
    if (m_product >= 0 && static_cast<size_t>(m_product) < m_plant.Products.size())
        m_plant.collect_route_info({KIND_PRODUCT, static_cast<uint8_t>(m_product), 1}, m_route, 0, 0, false, nullptr);
}

// Runs on each paint as well as at start, so a resized client is rescaled.
void CRouteDiagramDlg::fit()
{
    RECT client{};
    plat::GetClientRect(m_hWnd, &client);
    route_diagram_scale(client.right, client.bottom - BUTTON_ROW, m_sx, m_sy);
}

BOOL CRouteDiagramDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // The combo is filled in Work_Orders order, so a combo index equals a Work_Orders index;
    // OnCommand relies on that.
    if (m_wo >= 0) {
        SetWindowText(lang_translate("WO Diagram"));
        for (const auto& wo : m_plant.Work_Orders) {
            const std::string number = std::to_string(wo->number);
            plat::SendDlgItemMessage(m_hWnd, WO_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number.c_str()));
        }
        plat::SendDlgItemMessage(m_hWnd, WO_LIST, CB_SETCURSEL, static_cast<WPARAM>(m_wo), 0);
    }
    // The work order's progress figures sit above and below its job boxes:
    // the boxes take their short form there (the display switch at 1).
    m_plant.selection[2] = m_wo >= 0 ? 1 : 0;
    collect();
    fit();
    return TRUE;
}

BOOL CRouteDiagramDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_PRD_HELP) {
        help_at(m_hWnd, m_wo >= 0 ? HELP_PRD_WO_DIAGRAM : HELP_PRD_ROUTING_DIAGRAM);
        return TRUE;
    }
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is chosen, which the range check rejects. A new
    // choice recollects the route and repaints the whole client.
    if (id == WO_LIST && HIWORD(wParam) == CBN_SELCHANGE) {
        const auto chosen = static_cast<int>(plat::SendDlgItemMessage(m_hWnd, WO_LIST, CB_GETCURSEL, 0, 0));
        if (chosen >= 0 && static_cast<size_t>(chosen) < m_plant.Work_Orders.size()) {
            m_wo = chosen;
            collect();
            plat::InvalidateRect(m_hWnd, nullptr, TRUE);
        }
        return TRUE;
    }
    if (id == IDOK) {
        // The WO Diagram's Close button.
        EndDialog(IDOK);
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

void CRouteDiagramDlg::OnPaint()
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hWnd, &ps);
    // m_shift is in canvas units and is turned into pixels with the current scale; OnLButtonDown
    // subtracts the same pixel offset, so the two must stay in step.
    fit();
    // Without a paint scope nothing is drawn, but BeginPaint and EndPaint still validate the area.
    if (m_scope) {
        DcPainter screen(dc);
        ScaledPainter scaled(screen, m_sx, m_sy, static_cast<int>(static_cast<float>(m_shift.x) * m_sx),
                             static_cast<int>(static_cast<float>(m_shift.y) * m_sy));
        m_scope(scaled, [&] {
            // An m_wo that is not negative but is out of range falls through to the plain route
            // drawing.
            if (m_wo >= 0 && static_cast<size_t>(m_wo) < m_plant.Work_Orders.size()) {
                m_plant.draw_route_wo_status(m_route, m_plant.Work_Orders[static_cast<size_t>(m_wo)].get());
                return;
            }
            m_plant.draw_route(m_route, false, 0);
            for (const RouteInfo& r : m_route)
                if (r.parent_x >= 0)
                    m_plant.draw_number_label(r.x + 15, r.y - 24, r.item.quantity, false, LABEL_GREY);
        });
    }
    EndPaint(m_hWnd, &ps);
}

// Empty until a tip has been shown at least once.
std::string CRouteDiagramDlg::popup_text() const { return m_tip ? m_tip->text() : std::string(); }

// Hit tips exist only in the work order diagram with a valid index.
void CRouteDiagramDlg::OnLButtonDown(UINT, POINT pt)
{
    if (m_wo < 0 || static_cast<size_t>(m_wo) >= m_plant.Work_Orders.size())
        return;
    std::string text;
    // The diagram is drawn shifted to the canvas's middle.
    const int mx = pt.x - static_cast<int>(static_cast<float>(m_shift.x) * m_sx);
    const int my = pt.y - static_cast<int>(static_cast<float>(m_shift.y) * m_sy);
    // The hit test gets the unshifted pixel point and the scale, and fills text; a miss shows
    // nothing.
    if (!m_plant.route_hit_test(m_route, m_plant.Work_Orders[static_cast<size_t>(m_wo)].get(), mx, my, m_sx, m_sy, text))
        return;
    // The shared tip is preferred. Failing that, a tip is created once and owned; if Create fails
    // it is dropped and the next click tries again.
    if (!m_tip)
        m_tip = program_info_tip();
    if (!m_tip) {
        m_own_tip = std::make_unique<CInfoTipWnd>();
        if (!m_own_tip->Create(this)) {
            m_own_tip.reset();
            return;
        }
        m_tip = m_own_tip.get();
    }
    POINT at = pt;
    // ShowAt takes screen coordinates, while pt is in client coordinates.
    plat::ClientToScreen(m_hWnd, &at);
    m_tip->ShowAt(at, text.c_str(), 0);
}

void CRouteDiagramDlg::OnLButtonUp(UINT, POINT)
{
    // The tip shows only while the button is held.
    if (m_tip)
        m_tip->Hide();
}

// Both tips are hidden, but only the owned one is destroyed, so the shared tip stays available to
// other diagrams. m_tip is cleared so no pointer to a destroyed window remains.
void CRouteDiagramDlg::OnDestroy()
{
    if (m_tip)
        m_tip->Hide();
    if (m_own_tip) {
        m_own_tip->DestroyWindow();
        m_own_tip.reset();
    }
    m_tip = nullptr;
    CSimDialog::OnDestroy();
}

// ---- every product -------------------------------------------------------------------

CAllProductsRoutingDlg::CAllProductsRoutingDlg(CProductionWnd& plant, PaintScope scope, CWnd* parent)
    : CSimDialog(IDD_ALL_PRODUCTS_ROUTING, current_dialog_registry(), parent), m_plant(plant), m_scope(std::move(scope))
{
}

// The scroll bar takes 20 pixels on the right, so the area leaves a further 10 pixel gap. The
// bottom 50 pixels hold the buttons.
RECT CAllProductsRoutingDlg::area() const
{
    RECT client{};
    plat::GetClientRect(m_hWnd, &client);
    return RECT{0, 0, client.right - 30, client.bottom - 50};
}

BOOL CAllProductsRoutingDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    RECT outer{};
    plat::GetWindowRect(m_hWnd, &outer);
    // Widens the window once by 12 percent (500 pixels become 560), keeping its place and z-order.
    plat::SetWindowPos(m_hWnd, 0, 0, 0, static_cast<int>((outer.right - outer.left) * 1.12), outer.bottom - outer.top,
                       SWP_NOMOVE | SWP_NOZORDER);
    RECT client{};
    plat::GetClientRect(m_hWnd, &client);
    const HWND bar = plat::GetDlgItem(m_hWnd, SCROLL_BAR);
    // The bar stands along the right edge of the new client, as tall as area(), and stays hidden
    // until the first paint finds more than fits.
    plat::MoveWindow(bar, client.right - 20, 0, 20, client.bottom - 50, TRUE);
    plat::ShowWindow(bar, SW_HIDE);
    return TRUE;
}

BOOL CAllProductsRoutingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PRD_HELP) {
        help_at(m_hWnd, HELP_PRD_ALL_PRODUCTS_ROUTING);
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

void CAllProductsRoutingDlg::OnPaint()
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hWnd, &ps);
    const RECT a = area();
    // Only sx is used; the vertical scale is 1, so dy, m_pos and every height here are in pixels.
    float sx = 1, sy = 1;
    route_diagram_scale(a.right, a.bottom, sx, sy);
    // The horizontal scale is narrowed by 5 percent.
    sx *= 0.95f;
    // Blocks scrolled partly out of the area would otherwise draw over the buttons and the bar.
    const HRGN clip = CreateRectRgn(a.left, a.top, a.right, a.bottom);
    SelectClipRgn(dc, clip);
    int top = 0;
    for (size_t i = 0; i < m_plant.Products.size(); ++i) {
        std::vector<RouteInfo> route;
        // Routes are collected afresh on every paint; a product with an empty route takes no
        // space.
        m_plant.collect_route_info({KIND_PRODUCT, static_cast<uint8_t>(i), 1}, route, 0, 0, false, nullptr);
        if (route.empty())
            continue;
        // Each block below the one before, with a margin above and below
        // what it draws: its boxes and the lines that go around them.
        int highest = 0, lowest = 0;
        m_plant.route_extent(route, highest, lowest);
        // The block's highest point, less the margin, is placed at the running top, less the
        // scroll position.
        const int dy = top - m_pos - (highest - BLOCK_MARGIN);
        if (m_scope) {
            DcPainter screen(dc);
            ScaledPainter scaled(screen, sx, 1.0f, 0, dy);
            m_scope(scaled, [&] { m_plant.draw_route(route, false, 0); });
        }
        // The next block starts below this one's height plus a margin on each side.
        top += lowest - highest + 2 * BLOCK_MARGIN;
    }
    SelectClipRgn(dc, 0);
    DeleteObject(clip);
    EndPaint(m_hWnd, &ps);
    // The extent is measured on the first paint only. The range is the part that does not fit: a
    // total of 900 in an area 400 tall gives 500. Later paints do not change it.
    if (!m_painted) {
        m_painted = true;
        m_total = top;
        m_range = std::max(0, top - (a.bottom - a.top));
        const HWND bar = plat::GetDlgItem(m_hWnd, SCROLL_BAR);
        if (m_range > 0) {
            // The bar is a control of its own: it takes its range and position by its messages.
            plat::SendMessage(bar, SBM_SETRANGE, 0, m_range);
            plat::SendMessage(bar, SBM_SETPOS, 0, TRUE);
            plat::ShowWindow(bar, SW_SHOW);
        }
    }
}

void CAllProductsRoutingDlg::OnVScroll(UINT code, UINT pos, HWND)
{
    if (m_range <= 0)
        return;
    // Line steps are 25 up and 20 down, and page steps are 100. The thumb gives an absolute
    // position.
    int next = m_pos;
    switch (code) {
    case SB_LINEUP: next -= 25; break;
    case SB_LINEDOWN: next += 20; break;
    case SB_PAGEUP: next -= 100; break;
    case SB_PAGEDOWN: next += 100; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = static_cast<int>(pos); break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = m_range; break;
    default: return;
    }
    // Clamped to 0..m_range: from 450 with a range of 500, a page down gives 500.
    next = std::clamp(next, 0, m_range);
    if (next == m_pos)
        return;
    const RECT a = area();
    // The pixels already drawn move by the difference first. The area is still invalidated, so
    // OnPaint redraws it with the new m_pos.
    plat::ScrollWindow(m_hWnd, 0, m_pos - next, &a, &a);
    m_pos = next;
    plat::SendMessage(plat::GetDlgItem(m_hWnd, SCROLL_BAR), SBM_SETPOS, static_cast<WPARAM>(m_pos), TRUE);
    plat::InvalidateRect(m_hWnd, &a, TRUE);
}
