// The Finance department's window: the Profit and Loss Statement of the
// selected report, or the summary graphs, and the boxes of the title band.
// The panel of the windowed program serves it; headless none of this runs.
#include "finance/finance_dept.h"
#include "app/panes.h"
#include "app/view.h"
#include "foundation/lang.h"
#include "foundation/simdate.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/fw/app.h"
#include "plat/uihost.h"
#include "plat/gdi.h"
#include "plat/msg.h"
#include "plat/window.h"
#include <algorithm>
#include <string>

using namespace plat;

namespace {

constexpr int BAND = 30;
// The panel's Legend button and its Materials and Orders links (shown while
// something is in the red line) take the band up to 210, and its title stands
// in the middle: the boxes and "Select" keep to the right end, never left of 215.
constexpr int BAND_FREE_X = 215;
constexpr int ADDED_VALUE_WIDTH = 190;
constexpr int SELECT_WIDTH = 70;

HWND make_control(HWND parent, const char* text, DWORD style, int id, int x, int w, bool shown)
{
    HWND h = CreateWindow("BUTTON", lang_translate(text), WS_CHILD | (shown ? WS_VISIBLE : 0) | style, x, 5, w, 22,
                          parent, static_cast<HMENU>(id), 0, nullptr);
    if (h != 0)
        SendMessage(h, WM_SETFONT, static_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    return h;
}

bool checked(HWND box) { return box != 0 && SendMessage(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void set_check(HWND box, bool on)
{
    if (box != 0)
        SendMessage(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void show_control(HWND h, bool on)
{
    if (h != 0)
        ShowWindow(h, on ? SW_SHOW : SW_HIDE);
}

} // namespace

void FinanceDepartment::create_controls(HWND parent)
{
    // The dialogs exist only where there is a window to open them from.
    register_finance_dialog_templates(AfxGetResourceHandle());
    register_finance_graph_templates(AfxGetResourceHandle());
    added_value_box_ =
        make_control(parent, "With added value on FG and WIP", BS_AUTOCHECKBOX, FIN_ADDED_VALUE_BOX, BAND_FREE_X,
                     ADDED_VALUE_WIDTH, true);
    summary_box_ = make_control(parent, "Summary graphs", BS_AUTOCHECKBOX, FIN_SUMMARY_BOX, 0, 110, true);
    profit_box_ = make_control(parent, "Show profit", BS_AUTOCHECKBOX, FIN_PROFIT_BOX, 0, 80, false);
    select_button_ = make_control(parent, "Select", BS_PUSHBUTTON, FIN_SELECT_BUTTON, BAND_FREE_X, SELECT_WIDTH, false);
    set_check(added_value_box_, engine_->with_added_value != 0);
    set_check(summary_box_, summary_graphs_);
    set_check(profit_box_, show_profit_);
    RECT client{};
    GetClientRect(parent, &client);
    summary_graph_ = std::make_unique<CSummaryGraphWnd>();
    if (!summary_graph_->Create(CWnd::FromHandle(parent), RECT{0, BAND, client.right, client.bottom},
                                FIN_SUMMARY_GRAPH))
        summary_graph_.reset();
    else
        ShowWindow(summary_graph_->m_hWnd, SW_HIDE);
    auto* profit = new CProfitGraphDlg(CWnd::FromHandle(parent));
    profit_graph_ = ModelessPtr<CProfitGraphDlg>(profit);
    if (profit->m_hWnd != 0)
        profit->closed = [this] {
            show_profit_ = false;
            set_check(profit_box_, false);
        };
    size(client.right, client.bottom);
    feed_graphs();
    on_summary_graphs(summary_graphs_);
}

HWND FinanceDepartment::control(int id) const
{
    switch (id) {
    case FIN_ADDED_VALUE_BOX: return added_value_box_;
    case FIN_SUMMARY_BOX: return summary_box_;
    case FIN_SELECT_BUTTON: return select_button_;
    case FIN_PROFIT_BOX: return profit_box_;
    default: return 0;
    }
}

void FinanceDepartment::destroy_controls()
{
    added_value_box_ = summary_box_ = select_button_ = profit_box_ = 0;
    if (CProfitGraphDlg* profit = profit_graph_.get()) {
        ShowWindow(profit->m_hWnd, SW_HIDE);
        profit->closed = nullptr;
        profit->DestroyWindow();
    }
    profit_graph_ = {};
    if (summary_graph_ && summary_graph_->m_hWnd != 0 && IsWindow(summary_graph_->m_hWnd))
        summary_graph_->DestroyWindow();
    summary_graph_.reset();
}

void FinanceDepartment::size(int cx, int cy)
{
    if (summary_graph_ && summary_graph_->m_hWnd != 0) {
        MoveWindow(summary_graph_->m_hWnd, 0, BAND, cx, std::max(cy - BAND, 0), TRUE);
        summary_graph_->place_labels();
    }
    if (summary_box_ != 0)
        MoveWindow(summary_box_, cx - 110, 5, 110, 22, TRUE);
    if (profit_box_ != 0)
        MoveWindow(profit_box_, cx - 200, 5, 80, 22, TRUE);
    // Each beside the box it shows with: "With added value" before "Summary
    // graphs", "Select" before "Show profit".
    if (added_value_box_ != 0)
        MoveWindow(added_value_box_, std::max(BAND_FREE_X, cx - 115 - ADDED_VALUE_WIDTH), 5, ADDED_VALUE_WIDTH, 22,
                   TRUE);
    if (select_button_ != 0)
        MoveWindow(select_button_, std::max(BAND_FREE_X, cx - 205 - SELECT_WIDTH), 5, SELECT_WIDTH, 22, TRUE);
    fit_statement();
}

HBRUSH FinanceDepartment::control_colour(HDC dc, HWND control)
{
    if (control == 0 || (control != added_value_box_ && control != summary_box_ && control != profit_box_))
        return 0;
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

bool FinanceDepartment::command(int id, int code, HWND)
{
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case FIN_ADDED_VALUE_BOX:
        engine_->set_with_added_value(checked(added_value_box_));
        Repaint();
        // The Profit pane reads the same variant: its figure and its words change too.
        if (view() != nullptr)
            view()->notify_panes(PANE_PROFIT);
        return true;
    case FIN_SUMMARY_BOX: on_summary_graphs(checked(summary_box_)); return true;
    case FIN_PROFIT_BOX: on_show_profit(checked(profit_box_)); return true;
    case FIN_SELECT_BUTTON: select_graphs(); return true;
    default: return false;
    }
}

void FinanceDepartment::on_summary_graphs(bool on)
{
    summary_graphs_ = on;
    show_control(added_value_box_, !on);
    show_control(profit_box_, on);
    show_control(select_button_, on);
    show_graphs();
    Repaint();
}

void FinanceDepartment::on_show_profit(bool on)
{
    show_profit_ = on;
    show_graphs();
}

// The profit graph shows beside the summary graphs only.
void FinanceDepartment::show_graphs()
{
    if (summary_graphs_)
        feed_graphs();
    if (summary_graph_)
        show_control(summary_graph_->m_hWnd, summary_graphs_);
    if (CProfitGraphDlg* profit = profit_graph_.get())
        show_control(profit->m_hWnd, summary_graphs_ && show_profit_);
}

void FinanceDepartment::flip_summary_graphs()
{
    set_check(summary_box_, !summary_graphs_);
    on_summary_graphs(!summary_graphs_);
}

void FinanceDepartment::flip_show_profit()
{
    set_check(profit_box_, !show_profit_);
    on_show_profit(!show_profit_);
}

void FinanceDepartment::select_graphs()
{
    CSelectGraphsDlg dlg(summary_graph_ ? summary_graph_->choice() : graph_choice_, nullptr);
    if (dlg.DoModal() != IDOK)
        return;
    graph_choice_ = dlg.choice;
    if (summary_graph_)
        summary_graph_->apply(graph_choice_);
}

// The statement's layout in screen units, scaled: column 1 at x 90, the
// period on the first line at y 60, one line every 17 (12 high), the
// figures right-aligned to the end of a 350 wide column.
namespace {
constexpr int STATEMENT_X = 90, STATEMENT_WIDTH = 350, PERIOD_Y = 60, LINE = 17, LINE_HEIGHT = 12;
constexpr int CONTENT_MARGIN = 6;
} // namespace

POINT FinanceDepartment::statement_reach() const
{
    if (summary_graphs_)
        return POINT{0, 0};
    const float sx = view_ != nullptr ? view_->scale_x : 1.0f;
    const float sy = view_ != nullptr ? view_->scale_y : 1.0f;
    const int line = static_cast<int>(LINE * sy);
    // The period, a line left empty, then the statement's lines.
    const int lines = static_cast<int>(engine_->statement_lines().size());
    const int last = static_cast<int>(PERIOD_Y * sy) + line * (1 + lines);
    return POINT{static_cast<int>((STATEMENT_X + STATEMENT_WIDTH) * sx) + CONTENT_MARGIN,
                 last + static_cast<int>(LINE_HEIGHT * sy) + CONTENT_MARGIN};
}

void FinanceDepartment::fit_statement()
{
    content_.fit(window_handle(), [this] { return statement_reach(); });
}

void FinanceDepartment::repaint_statement()
{
    // A day's refresh changes the period and the figures, not the rest of
    // the window: the area the statement took and takes now is drawn again,
    // not the whole window (its background filled at every refresh).
    if (summary_graphs_ || statement_drawn_.x <= 0) {
        Repaint();
        return;
    }
    const POINT reach = statement_reach();
    const RECT area{0, 0, std::max(reach.x, statement_drawn_.x) - content_.x(),
                    std::max(reach.y, statement_drawn_.y) - content_.y()};
    invalidate(&area, true);
}

void FinanceDepartment::paint(HDC dc, float sx, float sy)
{
    fit_statement();
    statement_drawn_ = POINT{0, 0};
    if (summary_graphs_)
        return;
    // Below the title band, moved back by what is scrolled.
    ContentScroll::clip_below_band(dc, window_handle());
    SetViewportOrgEx(dc, -content_.x(), -content_.y(), nullptr);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    HFONT header = CreateFont(static_cast<int>(14 * sy), 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                              "Ms Sans Serif");
    HGDIOBJ old = SelectObject(dc, header);
    const int x = static_cast<int>(STATEMENT_X * sx);
    const std::string title = lang_translate("Profit and Loss Statement");
    TextOut(dc, x, static_cast<int>(34 * sy), title.c_str(), static_cast<int>(title.size()));
    SIZE title_size{};
    GetTextExtentPoint32(dc, title.c_str(), static_cast<int>(title.size()), &title_size);

    HFONT body = CreateFont(static_cast<int>(LINE_HEIGHT * sy), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                            0, "Ms Sans Serif");
    SelectObject(dc, body);
    // Which of the two profits this is, in the words the Profit pane's tip uses,
    // between the heading and the period (below the heading's whole height).
    std::string variant = profit_variant_text(engine_->with_added_value != 0);
    variant.erase(0, 1);
    const int variant_y = std::max(static_cast<int>(47 * sy), static_cast<int>(34 * sy + title_size.cy));
    TextOut(dc, x, variant_y, variant.c_str(), static_cast<int>(variant.size()));
    // The widest text drawn marks the statement's right edge.
    int right = x + title_size.cx;
    const auto reach_right = [&](const std::string& text) {
        SIZE extent{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        right = std::max(right, x + static_cast<int>(extent.cx));
    };
    reach_right(variant);
    SimDateTime from{}, to{};
    engine_->get_report_period(engine_->report_letter, from, to);
    const int order = engine_->host().date_order();
    const std::string period = std::string(lang_translate("From:")) + " " +
                               (from.year != 0 ? date_text(from, order) : std::string()) + "    " +
                               lang_translate("To:") + " " + (to.year != 0 ? date_text(to, order) : std::string());
    const int line = static_cast<int>(LINE * sy);
    int y = static_cast<int>(PERIOD_Y * sy);
    TextOut(dc, x, y, period.c_str(), static_cast<int>(period.size()));
    reach_right(period);

    const int value_right = static_cast<int>((STATEMENT_X + STATEMENT_WIDTH) * sx);
    y += 2 * line;
    for (const StatementLine& l : engine_->statement_lines()) {
        const std::string label = lang_translate(l.label.c_str());
        TextOut(dc, x, y, label.c_str(), static_cast<int>(label.size()));
        reach_right(label);
        if (!l.value.empty()) {
            SIZE extent{};
            GetTextExtentPoint32(dc, l.value.c_str(), static_cast<int>(l.value.size()), &extent);
            TextOut(dc, value_right - extent.cx, y, l.value.c_str(), static_cast<int>(l.value.size()));
        }
        y += line;
    }
    const POINT reach = statement_reach();
    statement_drawn_ = POINT{std::max(static_cast<int>(reach.x), right + CONTENT_MARGIN),
                             std::max(static_cast<int>(reach.y), y + CONTENT_MARGIN)};
    SelectObject(dc, old);
    DeleteObject(header);
    DeleteObject(body);
}
