// Tab bar: trapezoid tabs from the right edge leftwards.
#include "uikit/tab_bar.h"
#include "uikit/uikit.h"
#include "foundation/draw.h"
#include "plat/fw/wrappers.h"
#include "plat/gdi.h"
#include "plat/window.h"
#include <cstring>

using namespace plat;


// Creates the child window at the rect's position and size, using controlId as the child window
// id; the same id is kept in m_controlId and sent back to the parent with each WM_TAB_SELECTED.
CTabBar::CTabBar(HWND parent, const RECT& rect, int32_t controlId, COLORREF selectedColor)
    : m_parent(parent), m_selectedColor(selectedColor), m_controlId(controlId)
{
    CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
             rect.bottom - rect.top, parent, static_cast<UINT_PTR>(controlId));
    // When creation fails, m_hWnd stays 0; AddTab and SetCurTab check for that and skip their
    // repaint.
    if (m_hWnd != 0)
        ShowWindow(SW_SHOW);
}

void CTabBar::AddTab(const char* label)
{
    // Tabs past MAX_TABS are logged and dropped without changing m_tabCount, so callers get no
    // error back.
    if (m_tabCount >= MAX_TABS) {
        uikit_debug_log("tab bar: tab %d refused", m_tabCount + 1);
        return;
    }
    // A null label is stored as an empty string. strncpy leaves no terminator when the label has
    // LABEL_MAX or more characters, so the next line writes one; each label buffer therefore needs
    // LABEL_MAX + 1 chars.
    std::strncpy(m_labels[m_tabCount], label != nullptr ? label : "", LABEL_MAX);
    m_labels[m_tabCount][LABEL_MAX] = '\0';
    ++m_tabCount;
    if (m_hWnd != 0)
        Invalidate(TRUE);
}

// The index is not range-checked; a value outside 0..m_tabCount-1 just leaves every tab painted in
// m_otherColor.
void CTabBar::SetCurTab(int index)
{
    m_selection = index;
    if (m_hWnd != 0)
        Invalidate(TRUE);
}

const char* CTabBar::GetLabel(int index) const
{
    return index >= 0 && index < m_tabCount ? m_labels[index] : "";
}

// Tabs are laid out from the right edge, so tab 0 is rightmost. Example: client width 400 with 3
// tabs gives w = 133; tab 0 spans 267..400, tab 1 134..267 and tab 2 1..134, leaving the division
// remainder as an unused pixel at the left.
BOOL CTabBar::GetTabRect(int index, RECT* out) const
{
    if (m_tabCount == 0 || index < 0 || index >= m_tabCount)
        return FALSE;
    RECT rc{};
    GetClientRect(&rc);
    const int width = rc.right - rc.left;
    const int w = width / m_tabCount;
    const int left = width - (index + 1) * w;
    *out = RECT{left, rc.top, left + w, rc.bottom};
    return TRUE;
}

void CTabBar::OnPaint()
{
    CPaintDC dc(this);
    if (m_tabCount == 0)
        return;
    // The font and the black pen are made once per paint and freed after the loop; each tab's fill
    // pen is made and freed inside the loop.
    const HFONT font = uikit_make_dialog_font();
    const HGDIOBJ oldFont = plat::SelectObject(dc, font);
    const HPEN black = CreatePen(PS_SOLID, 1, 0x000000);
    for (int i = 0; i < m_tabCount; ++i) {
        RECT tab{};
        GetTabRect(i, &tab);
        const COLORREF fill = i == m_selection ? m_selectedColor : m_otherColor;
        const HPEN pen = CreatePen(PS_SOLID, 1, fill);
        const HGDIOBJ oldPen = plat::SelectObject(dc, pen);
        int k = 0;
        // Fills the trapezoid two rows at a time from the bottom up, narrowing by one pixel on
        // each side per pair. A 20-pixel-high tab takes 10 steps, ending with k = 10 when the tab
        // is wide enough. A narrow tab stops early once the sides meet.
        for (int y = tab.bottom - 1; y >= tab.top; y -= 2, ++k) {
            const int l = tab.left + k, r = tab.right - k;
            if (l >= r)
                break;
            MoveToEx(dc, l, y, nullptr);
            plat::LineTo(dc, r, y);
            // With an odd height the top row is reached on its own and is drawn once.
            if (y - 1 >= tab.top) {
                MoveToEx(dc, l, y - 1, nullptr);
                plat::LineTo(dc, r, y - 1);
            }
        }
        // The slant reaches the top after the fill's last step.
        const int inset = k > 0 ? k - 1 : 0;
        // The outline traces the left slant, the top edge and the right slant in black. It uses
        // right - 1 because the tab rect's right edge is exclusive.
        plat::SelectObject(dc, black);
        MoveToEx(dc, tab.left, tab.bottom - 1, nullptr);
        plat::LineTo(dc, tab.left + inset, tab.top);
        plat::LineTo(dc, tab.right - 1 - inset, tab.top);
        plat::LineTo(dc, tab.right - 1, tab.bottom - 1);
        // The previous pen is put back before the fill pen is deleted, so a selected pen is never
        // deleted; black is reselected on each pass.
        plat::SelectObject(dc, oldPen);
        plat::DeleteObject(pen);
        plat::SetBkMode(dc, TRANSPARENT);
        // Black or white, whichever reads on the fill (a family colour such as navy).
        plat::SetTextColor(dc, text_color_on(fill));
        // The label is centred on the whole rectangle, not on the narrower top of the trapezoid;
        // DT_NOPREFIX keeps '&' literal.
        plat::DrawText(dc, m_labels[i], -1, &tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    plat::SelectObject(dc, oldFont);
    plat::DeleteObject(font);
    plat::DeleteObject(black);
}

void CTabBar::OnLButtonDown(UINT, POINT pt)
{
    // Hit testing uses the same half-open rects as painting, so clicks in a tab's unfilled corners
    // still select it and the left remainder pixels select nothing. The parent is notified
    // synchronously with the tab index in wParam and the control id in lParam.
    for (int i = 0; i < m_tabCount; ++i) {
        RECT tab{};
        GetTabRect(i, &tab);
        if (pt.x >= tab.left && pt.x < tab.right && pt.y >= tab.top && pt.y < tab.bottom) {
            SetCurTab(i);
            plat::SendMessage(m_parent, WM_TAB_SELECTED, static_cast<WPARAM>(i), static_cast<LPARAM>(m_controlId));
            return;
        }
    }
}

void CTabBar::OnMouseMove(UINT, POINT)
{
    // The cursor is reset to the arrow on every move over the bar, whatever was set before.
    plat::SetCursor(LoadCursor(0, IDC_ARROW));
}
