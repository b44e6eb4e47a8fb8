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
#include <limits>
#include <string>
#include <utility>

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

std::string FinanceDepartment::statement_variant() const
{
    // Which of the two profits this is, in the words the Profit pane's tip uses.
    std::string variant = profit_variant_text(engine_->with_added_value != 0);
    variant.erase(0, 1);
    return variant;
}

FinanceDepartment::StatementLayout FinanceDepartment::statement_layout(float sx, float sy, size_t lines) const
{
    return StatementLayout{sx, sy, content_.x(), content_.y(), lang_translate("Profit and Loss Statement"),
                           statement_variant(), lines};
}

HFONT FinanceDepartment::statement_font(float sy) const
{
    return CreateFont(static_cast<int>(LINE_HEIGHT * sy), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                      "Ms Sans Serif");
}

namespace {

std::string period_text(CFinanceWnd& e)
{
    SimDateTime from{}, to{};
    e.get_report_period(e.report_letter, from, to);
    const int order = e.host().date_order();
    return std::string(lang_translate("From:")) + " " + (from.year != 0 ? date_text(from, order) : std::string()) +
           "    " + lang_translate("To:") + " " + (to.year != 0 ? date_text(to, order) : std::string());
}

} // namespace

void FinanceDepartment::repaint_statement()
{
    const float sx = view_ != nullptr ? view_->scale_x : 1.0f;
    const float sy = view_ != nullptr ? view_->scale_y : 1.0f;
    const std::vector<StatementLine> lines = engine_->statement_lines();
    ShownStatement& shown = statement_shown_;
    const bool same_layout = shown.layout == statement_layout(sx, sy, lines.size());
    HDC dc = same_layout && !summary_graphs_ && statement_drawn_.x > 0 ? GetDC(window_handle()) : 0;
    if (dc == 0) {
        // The whole statement: the area it took and takes now, or the whole
        // window under the summary graphs; its next paint learns each row.
        shown = ShownStatement{};
        statement_left_ = std::numeric_limits<int>::max();
        if (summary_graphs_ || statement_drawn_.x <= 0) {
            Repaint();
            return;
        }
        const POINT reach = statement_reach();
        const RECT area{0, 0, std::max(reach.x, statement_drawn_.x) - content_.x(),
                        std::max(reach.y, statement_drawn_.y) - content_.y()};
        invalidate(&area, true);
        return;
    }
    // A day's or a month's refresh changes the period and figures, not the
    // labels: each changed figure's place is drawn again, from the leftmost
    // of the old and the new figure to the column's end.
    HGDIOBJ old = SelectObject(dc, statement_font(sy));
    const auto width = [&](const std::string& text) {
        SIZE extent{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        return static_cast<int>(extent.cx);
    };
    const auto redraw = [&](int left, int top, int right, int bottom) {
        const RECT r{left - content_.x(), top - content_.y(), right - content_.x(), bottom - content_.y()};
        invalidate(&r, true);
    };
    const int x = static_cast<int>(STATEMENT_X * sx);
    const int line = static_cast<int>(LINE * sy);
    const int value_right = static_cast<int>((STATEMENT_X + STATEMENT_WIDTH) * sx);
    const int whole_right = std::max(static_cast<int>(statement_drawn_.x), value_right + CONTENT_MARGIN);
    const int period_y = static_cast<int>(PERIOD_Y * sy);
    const std::string period = period_text(*engine_);
    if (period != shown.period) {
        const int right = x + width(period);
        redraw(x - CONTENT_MARGIN, period_y, std::max(right, shown.period_right) + CONTENT_MARGIN, period_y + line);
        shown.period = period;
        shown.period_right = std::max(right, shown.period_right);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        ShownRow& row = shown.rows[i];
        const StatementLine& now = lines[i];
        if (row.known && row.label == now.label && row.value == now.value)
            continue;
        const int top = period_y + line * (2 + static_cast<int>(i));
        const int label_right = x + width(lang_translate(now.label.c_str()));
        const int value_left = now.value.empty() ? value_right : value_right - width(now.value);
        const int left = std::min(value_left, row.value_left);
        if (!row.known || row.label != now.label || left < std::max(label_right, row.label_right)) {
            // An unknown row may hold any figure the statement drew: the
            // whole width it took, and any figure reaching left of it.
            const int row_left = std::min({x, value_left, row.known ? row.value_left : statement_left_});
            redraw(row_left - CONTENT_MARGIN, top, std::max(whole_right, label_right + CONTENT_MARGIN), top + line);
            row = ShownRow{now.label, now.value, label_right, value_left, true};
            continue;
        }
        redraw(left - 1, top, value_right + CONTENT_MARGIN, top + line);
        row.value = now.value;
        row.value_left = left;
    }
    DeleteObject(SelectObject(dc, old));
    ReleaseDC(window_handle(), dc);
}

void FinanceDepartment::paint(HDC dc, float sx, float sy)
{
    fit_statement();
    statement_drawn_ = POINT{0, 0};
    if (summary_graphs_) {
        statement_shown_ = ShownStatement{};
        return;
    }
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

    HFONT body = statement_font(sy);
    SelectObject(dc, body);
    // Which of the two profits this is, between the heading and the period
    // (below the heading's whole height).
    const std::string variant = statement_variant();
    const int variant_y = std::max(static_cast<int>(47 * sy), static_cast<int>(34 * sy + title_size.cy));
    TextOut(dc, x, variant_y, variant.c_str(), static_cast<int>(variant.size()));
    // The widest text drawn marks the statement's right edge.
    int right = x + title_size.cx;
    const auto reach_right = [&](const std::string& text) {
        SIZE extent{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        right = std::max(right, x + static_cast<int>(extent.cx));
        return x + static_cast<int>(extent.cx);
    };
    reach_right(variant);
    const std::string period = period_text(*engine_);
    const int line = static_cast<int>(LINE * sy);
    int y = static_cast<int>(PERIOD_Y * sy);
    TextOut(dc, x, y, period.c_str(), static_cast<int>(period.size()));
    const int period_right = reach_right(period);

    // What each row shows now. A row the paint covered whole shows what was
    // drawn; one drawn in part keeps what the window was said to show when
    // that is what was drawn, and is drawn whole at its next change
    // otherwise (the part not painted may hold older figures).
    const std::vector<StatementLine> lines = engine_->statement_lines();
    ShownStatement& shown = statement_shown_;
    if (StatementLayout layout = statement_layout(sx, sy, lines.size()); shown.layout != layout) {
        shown = ShownStatement{};
        shown.layout = std::move(layout);
        shown.rows.resize(lines.size());
    }
    RECT clip{};
    const bool one_rect = GetClipBox(dc, &clip) == SIMPLEREGION;
    const int value_right = static_cast<int>((STATEMENT_X + STATEMENT_WIDTH) * sx);
    // A row's span: from the statement's left edge, or a figure's left end
    // further left, to its label's end or the column's, the old and the new.
    // The clip is in the window's own coordinates, the rows in the statement's.
    const auto covered = [&](int left, int top, int right_end) {
        return one_rect && clip.left <= left - CONTENT_MARGIN - content_.x() && clip.top <= top - content_.y() &&
               clip.right >= right_end + CONTENT_MARGIN - content_.x() && clip.bottom >= top + line - content_.y();
    };
    if (covered(x, y, std::max(period_right, shown.period_right)) || period == shown.period) {
        shown.period = period;
        shown.period_right = period_right;
    } else {
        shown.period.clear();
        shown.period_right = std::max(shown.period_right, period_right);
    }

    y += 2 * line;
    const int leftmost_before = statement_left_;
    for (size_t i = 0; i < lines.size(); ++i) {
        const StatementLine& l = lines[i];
        const std::string label = lang_translate(l.label.c_str());
        TextOut(dc, x, y, label.c_str(), static_cast<int>(label.size()));
        const int label_right = reach_right(label);
        int value_left = value_right;
        if (!l.value.empty()) {
            SIZE extent{};
            GetTextExtentPoint32(dc, l.value.c_str(), static_cast<int>(l.value.size()), &extent);
            value_left = value_right - extent.cx;
            TextOut(dc, value_left, y, l.value.c_str(), static_cast<int>(l.value.size()));
        }
        ShownRow& row = shown.rows[i];
        // A row of unknown pixels may hold any figure drawn since the whole
        // statement was last drawn.
        const int row_left = std::min({x, value_left, row.known ? row.value_left : leftmost_before});
        const int row_right = std::max({value_right, label_right, row.label_right});
        statement_left_ = std::min({statement_left_, x, value_left});
        if (covered(row_left, y, row_right) || (row.known && row.label == l.label && row.value == l.value))
            row = ShownRow{l.label, l.value, label_right, value_left, true};
        else
            row.known = false;
        y += line;
    }
    const POINT reach = statement_reach();
    statement_drawn_ = POINT{std::max(static_cast<int>(reach.x), right + CONTENT_MARGIN),
                             std::max(static_cast<int>(reach.y), y + CONTENT_MARGIN)};
    SelectObject(dc, old);
    DeleteObject(header);
    DeleteObject(body);
}
