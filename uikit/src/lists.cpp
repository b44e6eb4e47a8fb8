// Owner-drawn tabbed list and check list.
#include "uikit/lists.h"
#include "uikit/uikit.h"
#include "foundation/draw.h"
#include "foundation/utils.h"
#include "plat/controls.h"
#include "plat/fw/wrappers.h"
#include "plat/gdi.h"
#include "plat/window.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace plat;

// ---- shared rows and scrolling -------------------------------------------------

BOOL COwnerRowList::Create(int id, CWnd* parent, int left, int top, int right, int bottom)
{
    // The rectangle is given as left, top, right and bottom in the parent's client coordinates,
    // and the id becomes the child window id. WS_VSCROLL gives the list its own scroll bar, and
    // WS_TABSTOP lets Tab reach it.
    return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_GROUP | WS_TABSTOP,
                        RECT{left, top, right, bottom}, parent, static_cast<UINT>(id));
}

BOOL COwnerRowList::PreCreateWindow(CREATESTRUCT& cs)
{
    // This adds a sunken client edge inside the WS_BORDER frame, for every creation that passes
    // through PreCreateWindow.
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return CWnd::PreCreateWindow(cs);
}

void COwnerRowList::SetTabStops(int count, const int32_t* positions)
{
    // The count is clamped to 0..MAX_TABS, so the fixed m_tabs array is never overrun and a
    // negative count means no columns. positions must hold at least the clamped number of values.
    m_tabCount = static_cast<int16_t>(std::clamp(count, 0, MAX_TABS));
    for (int i = 0; i < m_tabCount; ++i)
        m_tabs[i] = positions[i];
}

int COwnerRowList::GetVisibleRows() const
{
    RECT rc{};
    if (m_hWnd != 0)
        GetClientRect(&rc);
    // With no window the rectangle stays zero, so the answer is 0. Integer division drops a
    // partial last row: a client 100 high with rows of 16 gives 6. m_rowHeight must not be zero.
    return (rc.bottom - rc.top) / m_rowHeight;
}

std::string COwnerRowList::GetRowText(int row) const
{
    // An index outside the rows is logged and gives an empty string; it does not throw.
    if (!RowExists(row)) {
        uikit_debug_log("list row %d out of range", row);
        return {};
    }
    return m_rows[static_cast<size_t>(row)];
}

void COwnerRowList::UpdateScrollRange()
{
    // Every call returns the view to the top, so each added row scrolls the list back to row 0.
    m_topRow = 0;
    // The range is the number of top-row positions. With 10 rows and 6 visible it is 5 (top rows
    // 0..4). With 6 rows and 6 visible it is 1, so the bar is enabled with range 0..0. With fewer
    // rows than visible it is 0 or negative, and the bar is disabled.
    m_scrollRange = static_cast<int16_t>(GetRowCount() - GetVisibleRows() + 1);
    if (m_hWnd == 0)
        return;
    if (m_scrollRange >= 1) {
        EnableScrollBar(m_hWnd, SB_VERT, ESB_ENABLE_BOTH);
        CWnd::SetScrollRange(SB_VERT, 0, m_scrollRange - 1, TRUE);
        CWnd::SetScrollPos(SB_VERT, 0, TRUE);
    } else {
        EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH);
    }
}

void COwnerRowList::ScrollBy(int n)
{
    // A list shorter than its window has no top-row positions to move over.
    if (m_scrollRange < 1)
        return;
    // The move is turned into a target, clamped to the valid top rows, and turned back into a
    // step. With the top at 3, a range of 5 and n = +4, the target is clamp(7, 0, 4) = 4, so n
    // becomes 1.
    n = std::clamp(m_topRow + n, 0, m_scrollRange - 1) - m_topRow;
    if (n == 0)
        return;
    m_topRow = static_cast<int16_t>(m_topRow + n);
    if (m_hWnd == 0)
        return;
    // The pixels already drawn move up by n rows, and only the uncovered band is invalidated for
    // repaint; a negative n moves them down. The scroll bar thumb then follows the new top row.
    ScrollWindow(0, -n * m_rowHeight);
    CWnd::SetScrollPos(SB_VERT, m_topRow, TRUE);
}

void COwnerRowList::OnVScroll(UINT code, UINT pos, HWND)
{
    // Any use of the scroll bar gives the list the keyboard, so the keys go on to drive it.
    if (GetFocus() != this)
        SetFocus();
    switch (code) {
    case SB_LINEUP: ScrollBy(-1); break;
    case SB_LINEDOWN: ScrollBy(1); break;
    case SB_PAGEUP: ScrollBy(-GetVisibleRows()); break;
    case SB_PAGEDOWN: ScrollBy(GetVisibleRows()); break;
    // The bar's range was set to 0..m_scrollRange-1, so the thumb position is already a top-row
    // index.
    case SB_THUMBPOSITION: ScrollTo(static_cast<int>(pos)); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(m_scrollRange - 1); break;
    default: break;
    }
}

UINT COwnerRowList::OnGetDlgCode()
{
    // Arrow keys come to OnKeyDown instead of moving focus between the dialog's controls.
    return static_cast<UINT>(DLGC_WANTARROWS);
}

void COwnerRowList::OnLButtonDblClk(UINT, POINT) {}

void COwnerRowList::invalidate_row(int row) const
{
    // Row -1 (no selection) or a list with no window has no band to repaint.
    if (m_hWnd == 0 || row < 0)
        return;
    RECT rc{};
    GetClientRect(&rc);
    // The band is relative to the top row: row 7 with top row 3 and rows 16 high starts at y = 64.
    // A row scrolled out of view gives a band outside the client area.
    const int y = (row - m_topRow) * m_rowHeight;
    const RECT band{rc.left, y, rc.right, y + m_rowHeight};
    InvalidateRect(&band, TRUE);
}

namespace {

// The keyboard's place: every other pixel of the rectangle's edge (right
// and bottom exclusive) in black or white, whichever reads better on what
// is drawn there, so it shows over light and dark rows alike.
void dotted_frame(HDC dc, const RECT& r)
{
    // Each dot reads the pixel already painted there and writes the colour text_color_on picks for
    // that background, so the frame must be drawn after the rows.
    const auto dot = [dc](int x, int y) { plat::SetPixel(dc, x, y, text_color_on(plat::GetPixel(dc, x, y))); };
    for (int x = r.left; x < r.right; x += 2) {
        dot(x, r.top);
        dot(x, r.bottom - 1);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        dot(r.left, y);
        dot(r.right - 1, y);
    }
}

} // namespace

void COwnerRowList::draw_fields(HDC dc, const std::string& row, int y) const
{
    // Column c shows tab-separated field number c+2. When the field is missing it is cleared, and
    // an empty string is drawn.
    for (int c = 0; c < m_tabCount; ++c) {
        std::string field;
        if (get_separated_field(row.c_str(), c + 2, field, '\t') == 0)
            field.clear();
        // A field starts at its fitted start, and never to the left of its tab stop.
        plat::TextOut(dc, std::max(m_tabs[c], m_starts[c]), y, field.c_str(), static_cast<int>(field.size()));
    }
}

BOOL COwnerRowList::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // CSimDialog::FitToContent sends this message to each child before the dialog is shown. The
    // list's font is selected first so the measured widths match the painted ones, and the list
    // may widen.
    if (msg == WM_FIT_CONTENT) {
        const HDC dc = plat::GetDC(m_hWnd);
        const HGDIOBJ old = m_font != 0 ? plat::SelectObject(dc, m_font) : 0;
        fit_columns(dc, true);
        if (old != 0)
            plat::SelectObject(dc, old);
        plat::ReleaseDC(m_hWnd, dc);
        result = 0;
        return TRUE;
    }
    return CWnd::OnMessage(msg, wParam, lParam, result);
}

void COwnerRowList::fit_columns(HDC dc, bool may_grow)
{
    constexpr int GAP = 8;
    for (int c = 0; c < m_tabCount; ++c)
        m_starts[c] = m_tabs[c];
    // Column by column, left to right: a field pushes the start of the next
    // field of its own row.
    for (int c = 1; c < m_tabCount; ++c)
        for (const std::string& row : m_rows) {
            std::string field;
            if (get_separated_field(row.c_str(), c + 2, field, '\t') == 0 || field.empty())
                continue;
            // The field is pushed past the nearest non-empty earlier field of the same row. That
            // field's start is already final because columns are done left to right. For example,
            // tabs 0 and 60 with a 70-pixel first field give column 1 a start of max(60, 0+70+8) =
            // 78.
            for (int k = c - 1; k >= 0; --k) {
                std::string before;
                if (get_separated_field(row.c_str(), k + 2, before, '\t') == 0 || before.empty())
                    continue;
                SIZE size{};
                GetTextExtentPoint32(dc, before.c_str(), static_cast<int>(before.size()), &size);
                m_starts[c] = std::max<int32_t>(m_starts[c], m_starts[k] + size.cx + GAP);
                break;
            }
        }
    // A column never moves less than the one before it, so the titles
    // above keep their order and spacing.
    int widest_last = 0;
    for (int c = 1; c < m_tabCount; ++c)
        m_starts[c] = std::max<int32_t>(m_starts[c], m_tabs[c] + (m_starts[c - 1] - m_tabs[c - 1]));
    if (m_tabCount > 0)
        for (const std::string& row : m_rows) {
            std::string field;
            // Field m_tabCount+1 is the one drawn in the last column, and its widest text decides
            // how wide the list must be.
            if (get_separated_field(row.c_str(), m_tabCount + 1, field, '\t') == 0 || field.empty())
                continue;
            SIZE size{};
            GetTextExtentPoint32(dc, field.c_str(), static_cast<int>(field.size()), &size);
            widest_last = std::max<int>(widest_last, size.cx);
        }
    // Before the dialog is shown the list may widen to hold its last column.
    if (may_grow && m_tabCount > 0) {
        RECT client{}, outer{};
        GetClientRect(&client);
        GetWindowRect(&outer);
        // The last column's start plus its widest text and a gap, measured against the client
        // width. With a last start of 200, widest text 90 and a client 250 wide, the list grows by
        // 48.
        const int need = m_starts[m_tabCount - 1] + widest_last + GAP;
        if (need > client.right && GetParent() != nullptr) {
            POINT tl{outer.left, outer.top};
            plat::ScreenToClient(GetParent()->m_hWnd, &tl);
            // The outer width grows by the shortfall, so the frame and border keep their width.
            // MoveWindow takes parent-client coordinates, which is why the top-left corner was
            // converted first.
            plat::MoveWindow(m_hWnd, tl.x, tl.y, outer.right - outer.left + need - client.right, outer.bottom - outer.top,
                             TRUE);
        }
    }
    // The titles: sibling static texts just above the list, each at its
    // column's tab stop, keep to their column.
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    RECT list{};
    GetWindowRect(&list);
    for (HWND h = plat::GetWindow(parent->m_hWnd, GW_CHILD); h != 0; h = plat::GetWindow(h, GW_HWNDNEXT)) {
        char cls[16] = {};
        plat::GetClassName(h, cls, sizeof cls);
        if (std::strcmp(cls, "STATIC") != 0)
            continue;
        RECT r{};
        plat::GetWindowRect(h, &r);
        // Only statics whose bottom lies no more than 2 pixels below the list's top and whose top
        // lies at most 40 pixels above it count as titles.
        if (r.bottom > list.top + 2 || r.top < list.top - 40)
            continue;
        for (int c = 0; c < m_tabCount; ++c) {
            // home is where column c's title stands after the shift already applied, so repeated
            // fittings on each paint move a title only by the change. A tab at 60 with a stored
            // shift of 0 and a new shift of 18 moves the title 18 right; the next paint finds
            // equal shifts and skips it.
            const int home = list.left + m_tabs[c] + m_titlesShift[c];
            const int shift = m_starts[c] - m_tabs[c];
            // A title within 12 pixels of a column's place moves with the first such column only.
            if (std::abs(r.left - home) > 12 || shift == m_titlesShift[c])
                continue;
            POINT tl{r.left + shift - m_titlesShift[c], r.top};
            plat::ScreenToClient(parent->m_hWnd, &tl);
            plat::MoveWindow(h, tl.x, tl.y, r.right - r.left, r.bottom - r.top, TRUE);
            break;
        }
    }
    // The applied shifts are recorded only after the titles moved, because home depends on the old
    // values.
    for (int c = 0; c < m_tabCount; ++c)
        m_titlesShift[c] = m_starts[c] - m_tabs[c];
}

// ---- CTabbedList ------------------------------------------------------------------

void CTabbedList::AddRow(const char* text, uint32_t mark)
{
    // A null text becomes an empty row, and each add resets the view to the top.
    m_rows.emplace_back(text != nullptr ? text : "");
    m_marks.push_back(mark);
    UpdateScrollRange();
}

void CTabbedList::ResetContent()
{
    m_rows.clear();
    m_marks.clear();
}

void CTabbedList::SetCurSel(int row)
{
    // -1 is accepted and clears the selection.
    if (row < -1 || row >= GetRowCount()) {
        uikit_debug_log("tabbed list row %d out of range", row);
        return;
    }
    m_selection = static_cast<int16_t>(row);
    if (m_hWnd != 0)
        Invalidate(TRUE);
}

BOOL CTabbedList::GetRowText(int row, char* buffer, int size) const
{
    if (buffer == nullptr || size <= 0)
        return FALSE;
    buffer[0] = '\0';
    if (!RowExists(row)) {
        uikit_debug_log("tabbed list row %d out of range", row);
        return FALSE;
    }
    const std::string& s = m_rows[static_cast<size_t>(row)];
    // The text is cut to size-1 characters and always terminated. Size 4 and "abcdef" give "abc",
    // and the result is still TRUE.
    const size_t n = std::min(s.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
    return TRUE;
}

BOOL CTabbedList::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == LB_SETCURSEL) {
        // wParam is read as signed, so -1 clears the selection. The message answers 1 whether or
        // not the row was accepted.
        SetCurSel(static_cast<int>(static_cast<intptr_t>(wParam)));
        result = 1;
        return TRUE;
    }
    return COwnerRowList::OnMessage(msg, wParam, lParam, result);
}

void CTabbedList::OnPaint()
{
    CPaintDC dc(this);
    RECT rc{};
    GetClientRect(&rc);
    plat::SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ oldPen = plat::SelectObject(dc, GetStockObject(NULL_PEN));
    const HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    // The fill reaches one pixel past every edge of the client area.
    const RECT all{rc.left - 1, rc.top - 1, rc.right + 1, rc.bottom + 1};
    plat::FillRect(dc, &all, window);
    HGDIOBJ oldFont = 0;
    if (m_font != 0)
        oldFont = plat::SelectObject(dc, m_font);
    // Fitting runs on every paint, so column starts and titles follow the current rows. Titles are
    // not widened here, because may_grow is not passed.
    fit_columns(dc);
    for (int i = 0; i < GetRowCount(); ++i) {
        // Row i lies at (i - top row) × row height. Rows wholly outside the client area are
        // skipped.
        const int y = -(m_topRow * m_rowHeight) + i * m_rowHeight;
        if (y + m_rowHeight <= rc.top || y >= rc.bottom)
            continue;
        COLORREF back = GetSysColor(COLOR_WINDOW), text = 0x000000;
        // The selection wins over a mark: black with white text. A marked row is dark red.
        if (i == m_selection) {
            back = 0x000000;
            text = 0xFFFFFF;
        } else if (m_marks[static_cast<size_t>(i)] != 0) {
            back = RGB(128, 0, 0);
            text = 0xFFFFFF;
        }
        const HBRUSH band = CreateSolidBrush(back);
        const RECT r{-1, y, rc.right + 1, y + m_rowHeight};
        plat::FillRect(dc, &r, band);
        plat::DeleteObject(band);
        plat::SetTextColor(dc, text);
        draw_fields(dc, m_rows[static_cast<size_t>(i)], y);
    }
    // Its keys scroll the whole list, so the whole list shows it has them.
    if (GetFocus() == this)
        dotted_frame(dc, rc);
    if (m_font != 0)
        plat::SelectObject(dc, oldFont);
    plat::SelectObject(dc, oldPen);
    plat::DeleteObject(window);
}

void CTabbedList::OnSetFocus(HWND)
{
    // The whole list repaints so its dotted focus frame appears or goes.
    Invalidate(FALSE);
}

void CTabbedList::OnKillFocus(HWND)
{
    Invalidate(FALSE);
}

void CTabbedList::OnKeyDown(UINT key, UINT, UINT)
{
    switch (key) {
    // Keys move the view only, never the selection. Left and Right act as Up and Down.
    case VK_PRIOR: ScrollBy(-GetVisibleRows()); break;
    case VK_NEXT: ScrollBy(GetVisibleRows()); break;
    case VK_END: ScrollTo(m_scrollRange - 1); break;
    case VK_HOME: ScrollTo(0); break;
    case VK_LEFT:
    case VK_UP: ScrollBy(-1); break;
    case VK_RIGHT:
    case VK_DOWN: ScrollBy(1); break;
    default: break;
    }
}

void CTabbedList::OnLButtonDown(UINT, POINT pt)
{
    const int old = m_selection;
    int row = row_at(pt);
    // A click below the last row or above the client area clears the selection.
    if (row >= GetRowCount() || pt.y < 0)
        row = -1;
    m_selection = static_cast<int16_t>(row);
    // Only the old and new rows are invalidated, and UpdateWindow paints them at once.
    invalidate_row(old);
    invalidate_row(row);
    UpdateWindow();
}

// ---- CSelectCheckList ------------------------------------------------------------------

CSelectCheckList::~CSelectCheckList()
{
    for (CBitmapImage*& f : m_faces) {
        // The faces made in OnCreate belong to the list; each is deleted and its pointer cleared.
        delete f;
        f = nullptr;
    }
}

BOOL CSelectCheckList::Create(int id, CWnd* parent, int left, int top, int right, int bottom)
{
    // The id is kept for the LBN_SELCHANGE notifications sent to the parent.
    m_controlId = static_cast<int16_t>(id);
    return COwnerRowList::Create(id, parent, left, top, right, bottom);
}

int CSelectCheckList::OnCreate(CREATESTRUCT* cs)
{
    if (COwnerRowList::OnCreate(cs) == -1)
        return -1;
    // The order sets the face indexes OnPaint uses: 0 undecided, 1 rejected, 2 accepted.
    const int ids[3] = {IDB_CHECK_UNDECIDED, IDB_CHECK_REJECTED, IDB_CHECK_ACCEPTED};
    for (int i = 0; i < 3; ++i) {
        m_faces[i] = new CBitmapImage;
        m_faces[i]->Load(ids[i]);
    }
    return 0;
}

void CSelectCheckList::AddRow(const char* text, BOOL selectable)
{
    m_rows.emplace_back(text != nullptr ? text : "");
    // A new row starts UNDECIDED, and its selectable flag is stored as 0 or 1.
    m_checks.push_back(UNDECIDED);
    m_selectable.push_back(selectable ? 1 : 0);
    UpdateScrollRange();
}

LRESULT CSelectCheckList::SetCurSel(int row, BOOL redraw)
{
    if (!RowExists(row)) {
        uikit_debug_log("check list row %d out of range", row);
        return 0;
    }
    // A non-selectable row is refused and the parent is not told. Otherwise the answer is the
    // parent's reply to LBN_SELCHANGE, which is sent even when the row was already selected.
    if (!IsSelectable(row))
        return 0;
    if (redraw && m_selection != -1)
        invalidate_row(m_selection);
    m_selection = static_cast<int16_t>(row);
    if (redraw)
        invalidate_row(row);
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return 0;
    return parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_controlId), LBN_SELCHANGE),
                               static_cast<LPARAM>(m_hWnd));
}

void CSelectCheckList::SetCheck(int row, int state, BOOL redraw)
{
    if (!RowExists(row)) {
        // -1, the no-selection value, is ignored without a log entry.
        if (row != -1)
            uikit_debug_log("check list row %d out of range", row);
        return;
    }
    // The state is stored as given; OnPaint clamps it to 0..2 before choosing a face.
    m_checks[static_cast<size_t>(row)] = state;
    if (redraw)
        invalidate_row(row);
}

int CSelectCheckList::GetCheck(int row) const
{
    if (!RowExists(row)) {
        uikit_debug_log("check list row %d out of range", row);
        return 0;
    }
    return m_checks[static_cast<size_t>(row)];
}

int CSelectCheckList::SelectableToRow(int n) const
{
    // n counts selectable rows only. With flags 0, 1, 0, 1, n = 1 gives row 3, and an n past the
    // last selectable row gives -1.
    int seen = 0;
    for (int row = 0; row < GetRowCount(); ++row) {
        if (!m_selectable[static_cast<size_t>(row)])
            continue;
        if (seen == n)
            return row;
        ++seen;
    }
    return -1;
}

void CSelectCheckList::OnPaint()
{
    CPaintDC dc(this);
    RECT rc{};
    GetClientRect(&rc);
    plat::SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ oldPen = plat::SelectObject(dc, GetStockObject(NULL_PEN));
    const HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    const RECT all{rc.left - 1, rc.top - 1, rc.right + 1, rc.bottom + 1};
    plat::FillRect(dc, &all, window);
    plat::DeleteObject(window);
    HGDIOBJ oldFont = 0;
    if (m_font != 0)
        oldFont = plat::SelectObject(dc, m_font);
    fit_columns(dc);
    const bool focused = GetFocus() == this;
    for (int i = 0; i < GetRowCount(); ++i) {
        const int y = -(m_topRow * m_rowHeight) + i * m_rowHeight;
        if (y + m_rowHeight <= rc.top || y >= rc.bottom)
            continue;
        const bool selectable = IsSelectable(i);
        // A non-selectable row is never drawn selected, even when m_selection points at it, and it
        // gets no check face.
        const bool selected = i == m_selection && selectable;
        const HBRUSH band = CreateSolidBrush(selected ? 0x000000 : 0xC0C0C0);
        // The band starts at x = 18, leaving the strip from 0 to 17 for the check face drawn at x
        // = 1. OnLButtonDown treats that same strip as the check box.
        const RECT r{18, y, rc.right + 1, y + m_rowHeight};
        plat::FillRect(dc, &r, band);
        plat::DeleteObject(band);
        plat::SetTextColor(dc, selected ? 0xFFFFFF : 0x000000);
        draw_fields(dc, m_rows[static_cast<size_t>(i)], y);
        if (selectable) {
            const int check = std::clamp(m_checks[static_cast<size_t>(i)], 0, 2);
            // The state picks a face: UNDECIDED gives 0, REJECTED gives 1, and anything else gives
            // the accepted face.
            const int face = check == UNDECIDED ? 0 : check == REJECTED ? 1 : 2;
            if (m_faces[face] != nullptr)
                m_faces[face]->Draw(dc, 1, y, SRCCOPY);
        }
        if (selected && focused) {
            // The selected row's keyboard marker is white dots on every other pixel inside its
            // band, not the contrast-reading dotted_frame.
            for (int x = 18; x < rc.right - 1; x += 2) {
                plat::SetPixel(dc, x, y, 0xFFFFFF);
                plat::SetPixel(dc, x, y + m_rowHeight - 2, 0xFFFFFF);
            }
            for (int yy = y; yy < y + m_rowHeight - 1; yy += 2) {
                plat::SetPixel(dc, 18, yy, 0xFFFFFF);
                plat::SetPixel(dc, rc.right - 2, yy, 0xFFFFFF);
            }
        }
    }
    // With no row chosen yet the rows' band shows it has the keyboard.
    if (focused && !(m_selection >= 0 && IsSelectable(m_selection)))
        dotted_frame(dc, RECT{18, rc.top, rc.right, rc.bottom});
    if (m_font != 0)
        plat::SelectObject(dc, oldFont);
    plat::SelectObject(dc, oldPen);
}

void CSelectCheckList::OnKeyDown(UINT key, UINT, UINT)
{
    const int last = GetRowCount() - 1;
    if (last < 0)
        return;
    const int sel = m_selection;
    int target = sel;
    switch (key) {
    // Keys move the selection, not the view. From -1, Down and Home pick row 0 and Page Down picks
    // the row at the visible count minus one. A non-selectable target is refused by SetCurSel, and
    // the selection stays.
    case VK_PRIOR: target = std::max(sel - GetVisibleRows(), 0); break;
    case VK_NEXT: target = std::min(sel + GetVisibleRows(), last); break;
    case VK_END: target = last; break;
    case VK_HOME: target = 0; break;
    case VK_LEFT:
    case VK_UP:
        if (sel > 0)
            target = sel - 1;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (sel < last)
            target = sel + 1;
        break;
    // Other keys change nothing.
    default: return;
    }
    if (target != sel)
        SetCurSel(target, TRUE);
}

void CSelectCheckList::OnLButtonDown(UINT, POINT pt)
{
    SetFocus();
    const int row = row_at(pt);
    if (pt.y < 0 || !RowExists(row))
        return;
    SetCurSel(row, TRUE);
    // A click in the check strip of a selectable row flips ACCEPTED to REJECTED and any other
    // state to ACCEPTED, so clicking never returns a row to UNDECIDED. The parent's LBN_SELCHANGE
    // arrives before the check changes.
    if (IsSelectable(row) && pt.x >= 0 && pt.x <= 17) {
        int& check = m_checks[static_cast<size_t>(row)];
        check = check == ACCEPTED ? REJECTED : ACCEPTED;
        invalidate_row(row);
    }
}

void CSelectCheckList::OnSetFocus(HWND)
{
    // With a selectable row selected, only its band repaints for its dot marker. Otherwise the
    // whole list repaints for the band frame.
    if (m_selection >= 0 && IsSelectable(m_selection))
        invalidate_row(m_selection);
    else
        Invalidate(FALSE);
}

void CSelectCheckList::OnKillFocus(HWND)
{
    if (m_selection >= 0 && IsSelectable(m_selection))
        invalidate_row(m_selection);
    else
        Invalidate(FALSE);
}
