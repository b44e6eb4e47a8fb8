// Grid of figures: cells, header drawing, in-place editing.
#include "uikit/grid.h"
#include "uikit/uikit.h"
#include "uikit/sim_dialog.h"
#include "foundation/draw.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include <cassert>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>

using namespace plat;

namespace {
// A text's size in the font selected into dc; an empty text takes no room.
SIZE text_extent(HDC dc, const std::string& text)
{
    SIZE size{};
    if (!text.empty())
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}
} // namespace

int16_t CGrid::s_liveCount = 0;

// ---- CGridEdit ---------------------------------------------------------------

UINT CGridEdit::OnGetDlgCode()
{
    // Adding DLGC_WANTTAB to the edit control's own answer makes the dialog manager hand Tab to
    // OnKeyDown instead of moving the focus itself.
    return static_cast<UINT>(Default()) | static_cast<UINT>(DLGC_WANTTAB);
}

BOOL CGridEdit::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The dialog manager asks per key: Enter is the editor's, Escape stays
    // the dialog's Cancel.
    if (msg == WM_GETDLGCODE && wParam == VK_RETURN) {
        // For Enter, the answer also claims every key, so WM_KEYDOWN for VK_RETURN reaches
        // OnKeyDown rather than pressing the dialog's default button.
        result = static_cast<LRESULT>(OnGetDlgCode() | DLGC_WANTALLKEYS);
        return TRUE;
    }
    return CEdit::OnMessage(msg, wParam, lParam, result);
}

void CGridEdit::OnKeyDown(UINT key, UINT, UINT)
{
    // The edit control handles every key its usual way first; Tab and Enter then get the grid's
    // extra handling.
    Default();
    if (key != VK_TAB && key != VK_RETURN)
        return;
    // A figure the column cannot take keeps the editor on its cell.
    if (!m_grid->CheckCell(m_grid->GetEditedRow(), m_grid->GetEditedColumn()))
        return;
    if (key == VK_TAB) {
        // Shift+Tab goes back, as it does between a dialog's controls; past
        // the grid's first or last cell the keyboard goes on to the
        // dialog's control before or after it.
        if (plat::GetKeyState(VK_SHIFT) < 0)
            m_grid->EditPreviousCell();
        else
            m_grid->EditNextCell();
    } else {
        // The dialog's handle is read before EndEdit, because EndEdit destroys this editor's
        // window and hands the object over to m_retired.
        const HWND dlg = GetParent() != nullptr ? GetParent()->m_hWnd : 0;
        m_grid->EndEdit();
        // The focus goes to the default button, so the next Enter confirms.
        if (dlg != 0) {
            // GetDialogDefID answers 0 when there is no usable default button, and then the dialog
            // itself takes the focus.
            const int def = GetDialogDefID(dlg);
            const HWND button = def != 0 ? plat::GetDlgItem(dlg, def) : 0;
            plat::SetFocus(button != 0 ? button : dlg);
        }
    }
}

// ---- CGrid ----------------------------------------------------------------------

CGrid::CGrid()
{
    // s_liveCount counts grids alive now. Each one's base control id is derived from it, so the
    // editors of different grids open at the same time get different ids. For example, the third
    // live grid gets 3000.
    ++s_liveCount;
    m_baseId = static_cast<int16_t>(1000 * s_liveCount);
    m_font = uikit_make_dialog_font();
}

CGrid::~CGrid()
{
    // The editor only exists during an edit. Its window is destroyed before the object is deleted.
    if (m_editor != nullptr) {
        m_editor->DestroyWindow();
        delete m_editor;
    }
    if (m_font != 0)
        DeleteObject(m_font);
    --s_liveCount;
}

bool CGrid::cell_exists(int row, int col) const
{
    // The check and the debug log are shared by the accessors that take a row and column from
    // callers.
    const bool ok = row >= 0 && row < m_rowCount && col >= 0 && col < m_columnCount;
    if (!ok)
        uikit_debug_log("grid cell (%d, %d) out of range", row, col);
    return ok;
}

HWND CGrid::cell(int row, int col) const
{
    if (!cell_exists(row, col))
        return 0;
    const HWND h = m_cells[row][col];
    // Returns 0 for a cell whose window was never made or has been destroyed, so callers test only
    // one value.
    return h != 0 && IsWindow(h) ? h : 0;
}

bool CGrid::takes_input(int row, int col) const
{
    // Same bounds as cell_exists, but without the log: it is called for every cell while scanning,
    // where out-of-range indices are expected.
    if (row < 0 || row >= m_rowCount || col < 0 || col >= m_columnCount)
        return false;
    const HWND h = m_cells[row][col];
    return h != 0 && IsWindow(h) && IsWindowEnabled(h);
}

void CGrid::AddChoiceItem(int col, const char* text)
{
    // Items must be added before Create, which fills each column's combo box from these lists.
    // Items past MAX_CHOICES are dropped.
    if (col < 0 || col >= MAX_COLUMNS || m_choiceCounts[col] >= MAX_CHOICES) {
        uikit_debug_log("grid choice item of column %d refused", col);
        return;
    }
    // A null text becomes an empty item, so its index still matches the combo box position.
    m_choiceItems[col][m_choiceCounts[col]++] = text != nullptr ? text : "";
}

void CGrid::AddColumn(const char* title, int style)
{
    if (m_columnCount >= MAX_COLUMNS) {
        MessageBox(0, "Too many columns", "CGrid", MB_OK);
        return;
    }
    // The title is translated once here; drawing, sizing and refusal messages use this stored
    // form.
    m_columnTitles[m_columnCount] = lang_translate(title != nullptr ? title : "");
    // For text cells, the style's bits are OR-ed into the STATIC window style in Create, so they
    // control alignment and similar options.
    m_columnStyles[m_columnCount] = static_cast<int16_t>(style);
    ++m_columnCount;
}

void CGrid::SetColumnRange(int col, const FigureRange& range)
{
    if (col < 0 || col >= MAX_COLUMNS) {
        uikit_debug_log("grid range of column %d refused", col);
        return;
    }
    // Only columns marked here are checked by CheckCell and CheckCells; other columns take any
    // text.
    m_ranged[col] = true;
    m_ranges[col] = range;
}

void CGrid::AddRow(const char* title)
{
    if (m_rowCount >= MAX_ROWS) {
        MessageBox(0, "Too many rows", "CGrid", MB_OK);
        return;
    }
    // Rows, like columns, must be added before Create, since Create makes windows only for the
    // counts at that time.
    m_rowTitles[m_rowCount++] = title != nullptr ? title : "";
}

// The x position is the grid's left edge, plus the header width, plus the base width times col,
// plus the extra width of every column to its left. For example, with left 10, header 30, width 60
// and column 0 being 20 wider, column 2 starts at 10+30+120+20=180.
void CGrid::cell_origin(int row, int col, int* x, int* y) const
{
    *x = m_area.left + m_headerWidth + col * m_columnWidth;
    for (int c = 0; c < col && c < MAX_COLUMNS; ++c)
        *x += m_columnExtra[c];
    *y = m_area.top + m_headerHeight + row * m_rowHeight;
}

void CGrid::Create(int32_t tag, CWnd* parent, int left, int top, int right, int bottom, int32_t callerFlag)
{
    m_tag = tag;
    m_parent = parent;
    m_area = RECT{left, top, right, bottom};
    m_callerFlag = callerFlag;
    // Integer division spreads the width evenly and drops the remainder. For example,
    // (400-10-30)/5 gives 72 per column.
    if (m_columnCount >= 1)
        m_columnWidth = static_cast<int16_t>((right - left - m_headerWidth) / m_columnCount);
    if (m_rowCount >= 1)
        m_rowHeight = static_cast<int16_t>((bottom - top - m_headerHeight) / m_rowCount);
    const HWND owner = parent != nullptr ? parent->m_hWnd : 0;
    for (int r = 0; r < m_rowCount; ++r) {
        for (int c = 0; c < m_columnCount; ++c) {
            int x = 0, y = 0;
            cell_origin(r, c, &x, &y);
            const int id = CellId(r, c);
            RECT rc{};
            HWND h = 0;
            if (m_cellKind == TEXT_CELLS) {
                // Text cells are inset 5 pixels at the sides and 4 at the top, so the drawn grid
                // lines and the editor's margin stay clear.
                rc = RECT{x + 5, y + 4, x + m_columnWidth - 5, y + m_rowHeight - 1};
                h = CreateWindowEx(0, "STATIC", "???",
                                   static_cast<DWORD>(m_columnStyles[c]) | WS_CHILD | WS_VISIBLE, rc.left, rc.top,
                                   rc.right - rc.left, rc.bottom - rc.top, owner, static_cast<HMENU>(id), 0,
                                   nullptr);
            } else {
                // A drop-down list's window height also covers its open list: 24 pixels per item
                // below the closed field.
                rc = RECT{x, y, x + m_columnWidth, y + m_rowHeight + 24 * m_choiceCounts[c]};
                h = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST,
                                   rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, owner,
                                   static_cast<HMENU>(id), 0, nullptr);
                for (int i = 0; i < m_choiceCounts[c]; ++i)
                    plat::SendMessage(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_choiceItems[c][i].c_str()));
            }
            if (h != 0)
                plat::SendMessage(h, WM_SETFONT, static_cast<WPARAM>(m_font), 0);
            // A handle is stored even when creation failed (0). Every accessor checks for 0 before
            // use.
            m_cells[r][c] = h;
            m_cellRects[r][c] = rc;
        }
    }
    // The dialog fits its grids to their texts, and itself round them, when
    // it is first shown.
    if (auto* dialog = dynamic_cast<CSimDialog*>(parent))
        dialog->AddLayoutGrid(this);
}

bool CGrid::OwnsWindow(HWND h) const
{
    if (h == 0)
        return false;
    // The editor counts as one of the grid's windows, so Tab order walks and focus checks skip it
    // along with the cells.
    if (m_editor != nullptr && m_editor->m_hWnd == h)
        return true;
    for (int r = 0; r < m_rowCount; ++r)
        for (int c = 0; c < m_columnCount; ++c)
            if (m_cells[r][c] == h)
                return true;
    return false;
}

void CGrid::place_cells()
{
    for (int r = 0; r < m_rowCount; ++r)
        for (int c = 0; c < m_columnCount; ++c) {
            int x = 0, y = 0;
            cell_origin(r, c, &x, &y);
            const RECT rc = m_cellKind == TEXT_CELLS
                                ? RECT{x + 5, y + 4, x + GetColumnWidth(c) - 5, y + m_rowHeight - 1}
                                : RECT{x, y, x + GetColumnWidth(c), y + m_rowHeight + 24 * m_choiceCounts[c]};
            // The rectangle is stored even for a missing window, so HitTest and GetCellRect follow
            // the new layout.
            m_cellRects[r][c] = rc;
            const HWND h = m_cells[r][c];
            if (h == 0 || !IsWindow(h))
                continue;
            // A drop-down list keeps the height of its closed field.
            RECT now{};
            GetWindowRect(h, &now);
            // A combo box is moved to the new place and width but keeps its present height.
            // Passing the list-including height would change the size of its closed field.
            const int height = m_cellKind == TEXT_CELLS ? rc.bottom - rc.top : now.bottom - now.top;
            MoveWindow(h, rc.left, rc.top, rc.right - rc.left, height, TRUE);
        }
    if (m_editor != nullptr && m_editRow >= 0 && m_editCol >= 0) {
        int x = 0, y = 0;
        cell_origin(m_editRow, m_editCol, &x, &y);
        // An open editor is moved as well, with the same 20-pixel side inset and 2-pixel top inset
        // as in BeginEdit, so it stays over its cell.
        MoveWindow(m_editor->m_hWnd, x + 20, y + 2, GetColumnWidth(m_editCol) - 40, m_rowHeight - 2, TRUE);
    }
}

void CGrid::SizeToText()
{
    if (m_parent == nullptr || m_parent->m_hWnd == 0)
        return;
    const HDC dc = GetDC(m_parent->m_hWnd);
    if (dc == 0)
        return;
    const HGDIOBJ old = SelectObject(dc, m_font);
    auto extent = [dc](const std::string& text) { return text_extent(dc, text); };
    // The height of "Ag" (a capital and a descender) gives the line height of the grid's font.
    const int textHeight = extent("Ag").cy;
    int header = 30;
    for (int r = 0; r < m_rowCount; ++r)
        header = std::max(header, static_cast<int>(extent(m_rowTitles[r]).cx) + 12);
    if (!m_cornerText.empty())
        header = std::max(header, static_cast<int>(extent(m_cornerText).cx) + 8);
    // Each column wide enough for a short figure and its margins even when
    // every cell is empty, and for its own longest text: one long name
    // widens its own column only.
    constexpr int NARROWEST = 60;
    int need[MAX_COLUMNS] = {};
    for (int c = 0; c < m_columnCount; ++c) {
        // For example, a title 75 pixels wide needs 85 and a cell text of 50 needs 66, so the
        // column needs 85. A column whose texts are all short still gets 60.
        need[c] = std::max(NARROWEST, static_cast<int>(extent(m_columnTitles[c]).cx) + 10);
        for (int r = 0; r < m_rowCount; ++r)
            need[c] = std::max(need[c], static_cast<int>(extent(GetCellText(r, c)).cx) + 16);
    }
    SelectObject(dc, old);
    ReleaseDC(m_parent->m_hWnd, dc);
    // Sizes only grow here, so a row or header height that was set larger is kept.
    m_rowHeight = static_cast<int16_t>(std::max<int>(m_rowHeight, textHeight + 6));
    m_headerHeight = static_cast<int16_t>(std::max<int>(m_headerHeight, textHeight + 4));
    // Hidden headers keep the place they were given.
    if (m_headersShown)
        m_headerWidth = static_cast<int16_t>(header);
    // The base width drops to NARROWEST, and each column's extra is whatever it needs beyond that.
    // Column c then measures exactly need[c]. For example, need 85 gives an extra of 25.
    m_columnWidth = static_cast<int16_t>(NARROWEST);
    int width = 0;
    for (int c = 0; c < MAX_COLUMNS; ++c) {
        // Columns past m_columnCount are zeroed, so cell_origin, which sums extras, never picks up
        // an old value.
        m_columnExtra[c] = static_cast<int16_t>(c < m_columnCount ? need[c] - NARROWEST : 0);
        if (c < m_columnCount)
            width += need[c];
    }
    // Unlike FitToText, the area is set to exactly what the texts need, so the grid may also
    // shrink here.
    m_area.right = m_area.left + m_headerWidth + width;
    m_area.bottom = m_area.top + m_headerHeight + m_rowCount * m_rowHeight;
    place_cells();
}

BOOL CGrid::FitToText()
{
    if (m_parent == nullptr || m_parent->m_hWnd == 0)
        return FALSE;
    const HDC dc = GetDC(m_parent->m_hWnd);
    if (dc == 0)
        return FALSE;
    const HGDIOBJ old = SelectObject(dc, m_font);
    auto extent = [dc](const std::string& text) { return text_extent(dc, text); };
    const int textHeight = extent("Ag").cy;
    // Starting from the present sizes means FitToText can only widen or heighten the grid, never
    // narrow it.
    int header = m_headerWidth;
    int need[MAX_COLUMNS] = {};
    for (int r = 0; r < m_rowCount; ++r)
        header = std::max(header, static_cast<int>(extent(m_rowTitles[r]).cx) + 12);
    if (!m_cornerText.empty())
        header = std::max(header, static_cast<int>(extent(m_cornerText).cx) + 8);
    for (int c = 0; c < m_columnCount; ++c) {
        need[c] = static_cast<int>(extent(m_columnTitles[c]).cx) + 10;
        if (m_cellKind == TEXT_CELLS) {
            for (int r = 0; r < m_rowCount; ++r)
                need[c] = std::max(need[c], static_cast<int>(extent(GetCellText(r, c)).cx) + 16);
        } else {
            // The drop-down's arrow takes its own width beside the text.
            for (int i = 0; i < m_choiceCounts[c]; ++i)
                need[c] = std::max(need[c], static_cast<int>(extent(m_choiceItems[c][i]).cx) + 34);
        }
    }
    SelectObject(dc, old);
    ReleaseDC(m_parent->m_hWnd, dc);
    const int row = std::max<int>(m_rowHeight, textHeight + 6);
    const int headerHeight = std::max<int>(m_headerHeight, textHeight + 4);
    // This records whether anything must move. If nothing grew, the grid and its windows are left
    // alone and FALSE is returned.
    bool grew = header != m_headerWidth || row != m_rowHeight || headerHeight != m_headerHeight;
    int width = 0;
    for (int c = 0; c < m_columnCount; ++c) {
        // Each column only as wide as its own texts need: one long name
        // does not widen every figure's column.
        const int extra = std::max(static_cast<int>(m_columnExtra[c]), need[c] - m_columnWidth);
        grew = grew || extra != m_columnExtra[c];
        m_columnExtra[c] = static_cast<int16_t>(extra);
        width += m_columnWidth + extra;
    }
    if (!grew)
        return FALSE;
    m_headerWidth = static_cast<int16_t>(header);
    m_rowHeight = static_cast<int16_t>(row);
    m_headerHeight = static_cast<int16_t>(headerHeight);
    // The area is widened or heightened only as far as needed; it is never pulled in.
    m_area.right = std::max<LONG>(m_area.right, m_area.left + m_headerWidth + width);
    m_area.bottom = std::max<LONG>(m_area.bottom, m_area.top + m_headerHeight + m_rowCount * m_rowHeight);
    place_cells();
    return TRUE;
}

void CGrid::MoveBy(int dx, int dy)
{
    // A zero move skips place_cells and the window moves it would make.
    if (dx == 0 && dy == 0)
        return;
    m_area.left += dx;
    m_area.right += dx;
    m_area.top += dy;
    m_area.bottom += dy;
    place_cells();
}

RECT CGrid::GetCellRect(int row, int col) const
{
    if (!cell_exists(row, col))
        return RECT{};
    return m_cellRects[row][col];
}

void CGrid::Draw(HDC dc) const
{
    const COLORREF grey = 0x808080;
    const RECT& a = m_area;
    const bool corner = !m_cornerText.empty();
    // The left edge starts at the grid's top only when a corner box is drawn; otherwise it starts
    // below the column headers.
    draw_line(dc, a.left, corner ? a.top : a.top + m_headerHeight, a.left, a.bottom, grey, 1);
    {
        int x = a.left + m_headerWidth;
        // Vertical lines are drawn at each real column's left edge. With headers hidden they begin
        // at the first row instead of the top.
        for (int c = 0; c < m_columnCount && x <= a.right; x += GetColumnWidth(c), ++c)
            draw_line(dc, x, m_headersShown ? a.top : a.top + m_headerHeight, x, a.bottom, grey, 1);
        // Past the last column, lines continue at the base width up to the right edge, so a grid
        // wider than its columns shows empty columns.
        for (; x <= a.right && m_columnWidth > 0; x += m_columnWidth)
            draw_line(dc, x, m_headersShown ? a.top : a.top + m_headerHeight, x, a.bottom, grey, 1);
    }
    if (m_headersShown)
        draw_line(dc, corner ? a.left : a.left + m_headerWidth, a.top, a.right, a.top, grey, 1);
    // A row height of 0 would never advance y, so no horizontal lines are drawn then.
    for (int y = a.top + m_headerHeight; y <= a.bottom && m_rowHeight > 0; y += m_rowHeight)
        draw_line(dc, a.left, y, a.right, y, grey, 1);

    const HGDIOBJ oldFont = SelectObject(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x000000);
    // Each header is a raised 3D box with its text centred on one line. DT_NOPREFIX shows '&' as
    // itself. leftInset moves the centring area right by that many pixels.
    auto box = [&](int l, int t, int r, int b, const std::string& text, int leftInset) {
        draw_3d_border(dc, l, t, r, b, 2, 1);
        RECT rc{l + leftInset, t, r, b};
        DrawText(dc, text.c_str(), -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    };
    if (m_headersShown) {
        if (corner)
            box(a.left + 1, a.top + 1, a.left + 1 + m_headerWidth, a.top + 1 + m_headerHeight, m_cornerText, 0);
        int x = a.left + m_headerWidth;
        for (int c = 0; c < m_columnCount; x += GetColumnWidth(c), ++c)
            box(x + 1, a.top + 1, x + 1 + GetColumnWidth(c), a.top + 1 + m_headerHeight, m_columnTitles[c], 0);
    }
    int y = a.top + m_headerHeight;
    for (int r = 0; r < m_rowCount; ++r, y += m_rowHeight)
        box(a.left + 1, y + 1, a.left + 1 + m_headerWidth, y + 1 + m_rowHeight, m_rowTitles[r], 5);
    // The font the DC had before is put back, so the caller's DC is left as it was given.
    SelectObject(dc, oldFont);
}

CWnd* CGrid::GetCellWnd(int row, int col) const
{
    const bool exists = cell_exists(row, col);
    // In debug builds a bad index stops here. Otherwise the caller gets nullptr, like for a cell
    // without a window.
    assert(exists && "grid cell out of range");
    if (!exists)
        return nullptr;
    const HWND h = cell(row, col);
    return h != 0 ? CWnd::FromHandle(h) : nullptr;
}

void CGrid::SetCellText(int row, int col, const char* text)
{
    if (const HWND h = cell(row, col); h != 0)
        SetWindowText(h, text != nullptr ? text : "");
}

void CGrid::GetCellText(int row, int col, char* buffer) const
{
    // The buffer must hold CELL_TEXT_MAX chars. It is emptied first, so a missing cell reads as
    // empty text.
    buffer[0] = '\0';
    if (const HWND h = cell(row, col); h != 0)
        GetWindowText(h, buffer, CELL_TEXT_MAX);
}

std::string CGrid::GetCellText(int row, int col) const
{
    char buffer[CELL_TEXT_MAX];
    GetCellText(row, col, buffer);
    return buffer;
}

void CGrid::SetCellInt(int row, int col, int16_t value)
{
    // 16 bytes hold any int16_t in decimal, sign included.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    SetCellText(row, col, text);
}

int16_t CGrid::ParseCellInt(const char* text, bool* clamped)
{
    const char* p = text;
    // Leading whitespace and one sign are accepted, as strtol accepts them. Reading stops at the
    // first non-digit, so "12ab" gives 12 and an empty text gives 0.
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Accumulated with saturation at the 32-bit limits, as the runtime's
    // strtol does, so no digit string wraps round.
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // The value is capped at INT32_MAX+1, so after negation a long negative string gives
        // INT32_MIN and a long positive one gives a value above INT32_MAX. Either way it is still
        // outside the int16_t range.
        if (v > static_cast<int64_t>(INT32_MAX) + 1)
            v = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative)
        v = -v;
    // For example, "-40000" becomes -40000, is limited to -32768, and *clamped is set to true;
    // "123" stays 123 with *clamped false.
    const int64_t limited = v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v;
    *clamped = limited != v;
    return static_cast<int16_t>(limited);
}

BOOL CGrid::GetCellInt(int row, int col, int16_t* value) const
{
    *value = 0;
    if (cell(row, col) == 0)
        return FALSE;
    bool clamped = false;
    *value = ParseCellInt(GetCellText(row, col).c_str(), &clamped);
    // The limited value is still stored in *value even when FALSE is returned, so a caller may use
    // it or refuse it.
    return clamped ? FALSE : TRUE;
}

void CGrid::SetComboSel(int row, int col, int index)
{
    if (const HWND h = cell(row, col); h != 0)
        plat::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int CGrid::GetComboSel(int row, int col) const
{
    const HWND h = cell(row, col);
    // A missing cell gives -1, the same as a combo box with nothing selected.
    return h != 0 ? static_cast<int>(plat::SendMessage(h, CB_GETCURSEL, 0, 0)) : -1;
}

BOOL CGrid::HitTest(int x, int y, int* row, int* col) const
{
    for (int r = 0; r < m_rowCount; ++r)
        for (int c = 0; c < m_columnCount; ++c) {
            const RECT& rc = m_cellRects[r][c];
            // The stored rectangles of text cells are inset, so a click in a cell's 5-pixel side
            // margins or 4-pixel top strip finds no cell.
            if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) {
                *row = r;
                *col = c;
                return TRUE;
            }
        }
    return FALSE;
}

void CGrid::EnableCells(BOOL enable)
{
    for (int r = 0; r < m_rowCount; ++r)
        for (int c = 0; c < m_columnCount; ++c)
            if (m_cells[r][c] != 0 && IsWindow(m_cells[r][c]))
                EnableWindow(m_cells[r][c], enable);
}

void CGrid::OnLButtonDown(POINT pt)
{
    // Only text cells are edited this way. Combo boxes take their own clicks.
    if (m_cellKind != TEXT_CELLS)
        return;
    int row = 0, col = 0;
    // A disabled cell (a grid that takes no input now) is not edited.
    if (!HitTest(pt.x, pt.y, &row, &col) || !IsWindowEnabled(cell(row, col)))
        return;
    // Leaving a cell stores what was typed there: checked first.
    if (m_editor != nullptr && (row != m_editRow || col != m_editCol) && !CheckCell(m_editRow, m_editCol))
        return;
    BeginEdit(row, col);
}

BOOL CGrid::CheckCell(int row, int col)
{
    // Cells out of range and columns without a range always pass.
    if (row < 0 || row >= m_rowCount || col < 0 || col >= m_columnCount || !m_ranged[col])
        return TRUE;
    // During an edit the typed text is checked, not the cell's stored text, which EndEdit only
    // updates when the edit ends.
    const bool edited = m_editor != nullptr && row == m_editRow && col == m_editCol;
    char text[100] = {};
    if (edited)
        m_editor->GetWindowText(text, sizeof text);
    else
        GetCellText(row, col, text);
    std::string name = m_rowTitles[row];
    // Leading spaces are dropped from the row title so the name reads cleanly in the message.
    name.erase(0, name.find_first_not_of(' '));
    char field[200];
    std::snprintf(field, sizeof field, lang_translate("%s of %s"), m_columnTitles[col].c_str(), name.c_str());
    int64_t value = 0;
    // figure_refusal gives an empty text when the figure fits m_ranges[col]; otherwise it gives
    // the message shown to the user.
    const std::string refusal = figure_refusal(text, field, m_ranges[col], &value);
    if (refusal.empty())
        return TRUE;
    const HWND owner = m_parent != nullptr ? m_parent->m_hWnd : 0;
    char caption[128] = {};
    if (owner != 0)
        GetWindowText(owner, caption, sizeof caption);
    lang_message_box(owner, refusal.c_str(), caption, MB_OK);
    // The cell keeps the keyboard, its text selected for typing over.
    if (m_editor != nullptr && row == m_editRow && col == m_editCol) {
        m_editor->SetFocus();
        m_editor->SetSel(0, -1);
    } else {
        // A stored cell that fails the check is opened for editing, so the user lands on the wrong
        // figure.
        BeginEdit(row, col);
    }
    return FALSE;
}

BOOL CGrid::CheckCells()
{
    if (m_editor != nullptr) {
        // The open edit is checked and then stored, so the loop below reads its text from the
        // cell.
        if (!CheckCell(m_editRow, m_editCol))
            return FALSE;
        EndEdit();
    }
    for (int r = 0; r < m_rowCount; ++r)
        for (int c = 0; c < m_columnCount; ++c)
            if (m_ranged[c] && takes_input(r, c) && !CheckCell(r, c))
                return FALSE;
    return TRUE;
}

BOOL CGrid::FocusFirstCell()
{
    // Rows are searched from m_firstRow and wrap around. For example, with 4 rows and first 2, the
    // order is rows 2, 3, 0, 1.
    const int first = m_firstRow > 0 && m_firstRow < m_rowCount ? m_firstRow : 0;
    for (int k = 0; k < m_rowCount; ++k)
        for (int c = 0, r = (first + k) % m_rowCount; c < m_columnCount; ++c) {
            if (!takes_input(r, c))
                continue;
            if (m_cellKind == TEXT_CELLS) {
                BeginEdit(r, c);
                // TRUE only if the editor window could be made; BeginEdit leaves m_editor null
                // when creation fails.
                return m_editor != nullptr ? TRUE : FALSE;
            }
            SetFocus(m_cells[r][c]);
            return TRUE;
        }
    return FALSE;
}

void CGrid::BeginEdit(int row, int col)
{
    if (m_editor != nullptr)
        EndEdit();
    const HWND h = cell(row, col);
    if (h == 0 || m_parent == nullptr)
        return;
    // The static cell is hidden and the editor is laid over it, starting with the cell's present
    // text.
    ShowWindow(h, SW_HIDE);
    char text[CELL_TEXT_MAX];
    GetWindowText(h, text, sizeof text);
    int x = 0, y = 0;
    cell_origin(row, col, &x, &y);
    auto* editor = new CGridEdit(this);
    const BOOL made = editor->CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP,
                                       x + 20, y + 2, GetColumnWidth(col) - 40, m_rowHeight - 2, m_parent->m_hWnd,
                                       static_cast<UINT_PTR>(m_baseId));
    if (!made) {
        delete editor;
        ShowWindow(h, SW_SHOW);
        MessageBox(0, "Fail to create edit", "CGrid", MB_OK | MB_TASKMODAL);
        return;
    }
    m_editor = editor;
    // In the dialog's Tab order where its cell stands.
    plat::SetWindowPos(editor->m_hWnd, h, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    editor->SetWindowText(text);
    editor->SetFont(m_font, FALSE);
    editor->SetFocus();
    // All text is selected so typing replaces the old figure.
    editor->SetSel(0, -1);
    m_editRow = row;
    m_editCol = col;
}

void CGrid::EndEdit()
{
    if (m_editRow < 0 || m_editCol < 0 || m_editor == nullptr)
        return;
    char text[100];
    // The typed text goes back into the cell through a 100-char buffer, so longer text is cut
    // there.
    m_editor->GetWindowText(text, sizeof text);
    if (const HWND h = cell(m_editRow, m_editCol); h != 0) {
        SetWindowText(h, text);
        ShowWindow(h, SW_SHOW);
    }
    m_editor->DestroyWindow();
    // The object is handed to m_retired instead of being deleted here, because EndEdit can run
    // inside the editor's own OnKeyDown.
    m_retired.reset(m_editor);
    m_editor = nullptr;
    // The position is copied and the edit state cleared before m_onStored runs, so the callback
    // sees no open edit and may start one itself.
    const int row = m_editRow, col = m_editCol;
    m_editRow = -1;
    m_editCol = -1;
    if (m_onStored)
        m_onStored(row, col);
}

void CGrid::CancelEdit()
{
    if (m_editRow < 0 || m_editCol < 0 || m_editor == nullptr)
        return;
    // Unlike EndEdit, the cell keeps its old text and m_onStored is not called.
    if (const HWND h = cell(m_editRow, m_editCol); h != 0)
        ShowWindow(h, SW_SHOW);
    m_editor->DestroyWindow();
    m_retired.reset(m_editor);
    m_editor = nullptr;
    m_editRow = -1;
    m_editCol = -1;
}

// The cells in reading order, from the edited one on, one step back or on:
// the first that takes input is edited; none left, the keyboard leaves the
// grid for the dialog's control before or after it.
void CGrid::step_edit(int step)
{
    const int row = m_editRow, col = m_editCol;
    if (row < 0 || col < 0)
        return;
    const int count = m_rowCount * m_columnCount;
    // Cells are counted in reading order as row*columns+col. For example, with 3 columns, row 1
    // col 2 stepping on gives 6, which is row 2 col 0.
    for (int at = row * m_columnCount + col + step; at >= 0 && at < count; at += step)
        if (takes_input(at / m_columnCount, at % m_columnCount)) {
            BeginEdit(at / m_columnCount, at % m_columnCount);
            return;
        }
    const HWND from = cell(row, col);
    // No cell left to take input, so the edit is stored before the focus leaves the grid.
    EndEdit();
    if (m_parent == nullptr || from == 0)
        return;
    const HWND dlg = m_parent->m_hWnd;
    HWND next = GetNextDlgTabItem(dlg, from, step < 0 ? TRUE : FALSE);
    // Past this grid's own cells (they stand together in the order).
    for (int guard = 0; next != 0 && OwnsWindow(next) && guard < count; ++guard)
        next = GetNextDlgTabItem(dlg, next, step < 0 ? TRUE : FALSE);
    // If only grid windows were found, the focus stays where EndEdit left it.
    if (next != 0 && !OwnsWindow(next))
        plat::SetFocus(next);
}

void CGrid::EditPreviousCell() { step_edit(-1); }

void CGrid::EditNextCell() { step_edit(1); }

namespace {

// The grids whose text cells are tab stops, by cell: a cell the dialog's
// Tab reaches opens its editor.
std::map<HWND, std::weak_ptr<CGrid* const>>& tab_cells()
{
    // Entries hold weak pointers, so a grid that is gone is found by lock() failing, and its cells
    // are then left to their base behaviour.
    static std::map<HWND, std::weak_ptr<CGrid* const>> cells;
    return cells;
}
WNDPROC g_staticProc = nullptr;

LRESULT cell_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // This is the window procedure the cells had before JoinTabOrder replaced it. All subclassed
    // cells share this one saved value.
    const WNDPROC base = g_staticProc;
    if (msg == WM_SETFOCUS) {
        const auto it = tab_cells().find(h);
        if (it != tab_cells().end())
            if (const auto grid = it->second.lock()) {
                // The cell handles its focus the usual way first. Only then is the editor opened
                // over it, which moves the focus on to the editor.
                const LRESULT r = base != nullptr ? CallWindowProc(base, h, msg, wParam, lParam) : 0;
                (*grid)->EditCellOf(h);
                return r;
            }
    }
    if (msg == WM_NCDESTROY)
        tab_cells().erase(h);
    return base != nullptr ? CallWindowProc(base, h, msg, wParam, lParam) : DefWindowProc(h, msg, wParam, lParam);
}

} // namespace

void CGrid::EditCellOf(HWND h)
{
    for (int r = 0; r < m_rowCount; ++r)
        for (int c = 0; c < m_columnCount; ++c)
            if (m_cells[r][c] == h && takes_input(r, c)) {
                BeginEdit(r, c);
                return;
            }
}

void CGrid::JoinTabOrder()
{
    if (m_parent == nullptr || m_parent->m_hWnd == 0)
        return;
    const HWND dlg = m_parent->m_hWnd;
    if (m_cellKind == TEXT_CELLS)
        for (int r = 0; r < m_rowCount; ++r)
            for (int c = 0; c < m_columnCount; ++c) {
                const HWND h = m_cells[r][c];
                if (h == 0 || !IsWindow(h))
                    continue;
                // Only text cells are made tab stops and subclassed; combo boxes are tab stops
                // from Create.
                SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) | static_cast<LONG>(WS_TABSTOP));
                const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC));
                // A cell already running cell_proc keeps its saved procedure. This keeps cell_proc
                // from calling itself when the grid joins again.
                if (proc != cell_proc) {
                    g_staticProc = proc;
                    SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&cell_proc));
                }
                // m_self is stored as a weak reference, so the map never keeps a grid alive.
                tab_cells()[h] = m_self;
            }
    // Reading order: what stands above the grid comes before its cells, what
    // stands beside or below it after them.
    std::vector<HWND> later;
    for (HWND h = GetWindow(dlg, GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT)) {
        if (OwnsWindow(h))
            continue;
        RECT rc{};
        plat::GetWindowRect(h, &rc);
        // The screen rectangle is changed into dialog client coordinates, the space m_area is
        // given in.
        MapWindowPoints(0, dlg, reinterpret_cast<POINT*>(&rc), 2);
        // A control whose top is level with the grid or lower is moved after the cells; one higher
        // up keeps its place before them.
        if (rc.top >= m_area.top)
            later.push_back(h);
    }
    for (HWND h : later) {
        // The last child is looked up again each time, since every move changes which window is
        // last. Moving the controls in their found order keeps their order among themselves.
        HWND last = GetWindow(dlg, GW_CHILD);
        for (HWND n = last; n != 0; n = GetWindow(n, GW_HWNDNEXT))
            last = n;
        if (last != h)
            plat::SetWindowPos(h, last, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}
