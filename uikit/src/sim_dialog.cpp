// Dialog bases: font, centring, translation, the view's dialog stack.
#include "uikit/sim_dialog.h"
#include "uikit/uikit.h"
#include "uikit/grid.h"
#include "foundation/draw.h"
#include "foundation/lang.h"
#include "plat/window.h"
#include "plat/dialog.h"
#include "plat/uihost.h"
#include <algorithm>
#include <limits>
#include <string>

using namespace plat;

namespace {
DialogRegistry* (*g_source)() = nullptr;

BOOL set_font_proc(HWND child, LPARAM font)
{
    plat::SendMessage(child, WM_SETFONT, static_cast<WPARAM>(font), 0);
    return TRUE;
}
} // namespace

void DialogStack::push(HWND dialog)
{
    if (dialog != 0 && !contains(dialog))
        m_dialogs.push_back(dialog);
}

void DialogStack::remove(HWND dialog)
{
    m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), dialog), m_dialogs.end());
}

bool DialogStack::contains(HWND dialog) const
{
    return std::find(m_dialogs.begin(), m_dialogs.end(), dialog) != m_dialogs.end();
}

void set_dialog_registry_source(DialogRegistry* (*source)())
{
    g_source = source;
}

DialogRegistry* current_dialog_registry()
{
    return g_source != nullptr ? g_source() : nullptr;
}

POINT sim_dialog_position(const RECT& desktop, int w, int h, bool sessionOpen)
{
    POINT p{};
    if (sessionOpen) {
        // The indicator panes take the first 130 pixels of the main window.
        p.x = (desktop.right + 130) / 2 - w / 2;
        if (p.x + w > desktop.right)
            p.x = desktop.right - w - 10;
    } else {
        p.x = (desktop.right - desktop.left) / 2 - w / 2;
    }
    p.y = (desktop.bottom - desktop.top) / 2 - h / 2;
    return p;
}

// ---- CSimDialog ------------------------------------------------------------------

CSimDialog::CSimDialog(int templateId, DialogRegistry* view, CWnd* parent)
    : CDialog(templateId, parent), m_view(view)
{
}

CSimDialog::~CSimDialog()
{
    if (m_font != 0) {
        DeleteObject(m_font);
        m_font = 0;
    }
}

BOOL CSimDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterOnScreen();
    if (m_font == 0)
        m_font = uikit_make_dialog_font();
    EnumChildWindows(m_hWnd, set_font_proc, static_cast<LPARAM>(m_font));
    lang_translate_dialog(m_hWnd);
    if (m_view != nullptr) {
        const std::string caption = GetWindowText();
        SetWindowText(lang_translate(caption.c_str()));
        PostMessage(WM_SHOW_IDS, 0, 0);
        m_view->push_dialog(m_hWnd);
    }
    return TRUE;
}

void CSimDialog::CenterOnScreen()
{
    RECT desktop{}, w{};
    plat::GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(&w);
    const bool session = m_view != nullptr && m_view->session_open();
    const POINT p = sim_dialog_position(desktop, w.right - w.left, w.bottom - w.top, session);
    SetWindowPos(0, p.x, p.y, 0, 0, SWP_NOSIZE);
}

void CSimDialog::AddTextId(int32_t id)
{
    if (m_textIdCount >= MAX_IDS)
        return;
    m_textIds[m_textIdCount++] = id;
}

void CSimDialog::AddActionId(int32_t id)
{
    if (m_actionIdCount >= MAX_IDS)
        return;
    m_actionIds[m_actionIdCount++] = id;
}

BOOL CSimDialog::HasActionId(int32_t id) const
{
    return std::find(m_actionIds, m_actionIds + m_actionIdCount, id) != m_actionIds + m_actionIdCount;
}

void CSimDialog::AddGrid(CGrid* grid)
{
    if (grid != nullptr && std::find(m_grids.begin(), m_grids.end(), grid) == m_grids.end()) {
        m_grids.push_back(grid);
        grid->JoinTabOrder();
    }
}

void CSimDialog::AddLayoutGrid(CGrid* grid)
{
    if (grid != nullptr)
        m_layoutGrids.push_back(grid->life_token());
}

namespace {

// One thing on the dialog's face that the fitting moves: a grid as a whole,
// or a control that is no part of a grid.
struct Block {
    RECT rect;
    CGrid* grid = nullptr;
    HWND control = 0;
};

bool overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void move_block(Block& b, int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    b.rect.left += dx;
    b.rect.right += dx;
    b.rect.top += dy;
    b.rect.bottom += dy;
    if (b.grid != nullptr) {
        b.grid->MoveBy(dx, dy);
    } else {
        MoveWindow(b.control, b.rect.left, b.rect.top, b.rect.right - b.rect.left, b.rect.bottom - b.rect.top, TRUE);
    }
}

std::string class_of(HWND h)
{
    char name[32] = {};
    GetClassName(h, name, sizeof name);
    return name;
}

} // namespace

void CSimDialog::FitToContent()
{
    m_fitted = true;
    for (HWND h = GetWindow(m_hWnd, GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT))
        plat::SendMessage(h, WM_FIT_CONTENT, 0, 0);
    std::vector<CGrid*> grids;
    for (const auto& token : m_layoutGrids)
        if (const auto alive = token.lock())
            grids.push_back(*alive);
    std::vector<Block> blocks;
    for (CGrid* g : grids)
        blocks.push_back(Block{g->GetArea(), g, 0});
    for (HWND h = GetWindow(m_hWnd, GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT)) {
        if (std::any_of(grids.begin(), grids.end(), [h](const CGrid* g) { return g->OwnsWindow(h); }))
            continue;
        RECT r{};
        plat::GetWindowRect(h, &r);
        MapWindowPoints(0, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        blocks.push_back(Block{r, nullptr, h});
    }
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
        return a.rect.top != b.rect.top ? a.rect.top < b.rect.top : a.rect.left < b.rect.left;
    });

    // Each grid in turn, top to bottom: fitted to its texts, then what lies
    // right of it moves right by its growth and what it covers or what lies
    // below it moves down clear of it.
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].grid == nullptr)
            continue;
        const RECT before = blocks[i].rect;
        blocks[i].grid->FitToText();
        const RECT after = blocks[i].grid->GetArea();
        blocks[i].rect = after;
        const int dx = after.right - before.right;
        if (dx > 0)
            for (size_t j = 0; j < blocks.size(); ++j)
                if (j != i && blocks[j].rect.left >= before.right - 2 && blocks[j].rect.top < after.bottom &&
                    blocks[j].rect.bottom > after.top)
                    move_block(blocks[j], dx, 0);
        // The first thing at or below the grid's top that it now covers,
        // or the first thing below its old bottom when it grew down.
        LONG threshold = std::numeric_limits<LONG>::max();
        int dy = 0;
        for (size_t j = 0; j < blocks.size(); ++j) {
            if (j == i || blocks[j].rect.top < after.top)
                continue;
            const RECT& r = blocks[j].rect;
            const RECT margin{after.left, after.top, after.right, after.bottom + 6};
            if (overlaps(r, margin)) {
                threshold = std::min(threshold, r.top);
                dy = std::max<int>(dy, after.bottom + 8 - r.top);
            } else if (after.bottom > before.bottom && r.top >= before.bottom - 2) {
                threshold = std::min<LONG>(threshold, r.top);
                dy = std::max<int>(dy, after.bottom - before.bottom);
            }
        }
        if (dy > 0)
            for (size_t j = 0; j < blocks.size(); ++j) {
                const RECT& r = blocks[j].rect;
                if (j == i || r.top < threshold)
                    continue;
                // Beside the grid and clear of it (a column of labels to its
                // left): stays where it is.
                const bool beside = r.right <= after.left || r.left >= after.right;
                if (!beside || r.top >= before.bottom - 2)
                    move_block(blocks[j], 0, dy);
            }
    }

    // A static text cut at its right edge takes the width of its text where
    // nothing else lies there.
    const HDC dc = plat::GetDC(m_hWnd);
    const HFONT font = m_font;
    const HGDIOBJ oldFont = dc != 0 && font != 0 ? SelectObject(dc, font) : 0;
    auto text_width = [dc](const std::string& text) {
        SIZE size{};
        if (dc != 0 && !text.empty())
            GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    // A left-aligned static text whose box runs under the next control on
    // its line ends where that control begins, when its text still fits.
    for (Block& b : blocks) {
        if (b.control == 0 || class_of(b.control) != "STATIC" || (GetWindowLong(b.control, GWL_STYLE) & 0x1F) != 0)
            continue;
        char text[256] = {};
        plat::GetWindowText(b.control, text, sizeof text);
        std::string shown = text;
        shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
        for (const Block& o : blocks) {
            if (&o == &b || !overlaps(o.rect, b.rect) || o.rect.left <= b.rect.left)
                continue;
            if (text_width(shown) + 2 <= o.rect.left - b.rect.left) {
                b.rect.right = o.rect.left;
                plat::MoveWindow(b.control, b.rect.left, b.rect.top, b.rect.right - b.rect.left,
                                 b.rect.bottom - b.rect.top, TRUE);
            }
        }
    }
    for (Block& b : blocks) {
        // Left-aligned texts only: a centred or right-aligned one would
        // move its text by growing to the right.
        if (b.control == 0 || class_of(b.control) != "STATIC" || (GetWindowLong(b.control, GWL_STYLE) & 0x1F) != 0)
            continue;
        char text[256] = {};
        plat::GetWindowText(b.control, text, sizeof text);
        std::string shown = text;
        if (shown.find('\n') != std::string::npos)
            continue;
        shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
        const int need = text_width(shown) + 2;
        if (need <= b.rect.right - b.rect.left)
            continue;
        // A left-aligned static high enough for two lines wraps its text
        // onto them: it is not widened.
        SIZE line{};
        if (dc != 0)
            GetTextExtentPoint32(dc, "Ag", 2, &line);
        if ((GetWindowLong(b.control, GWL_STYLE) & 0x1F) == 0 && b.rect.bottom - b.rect.top >= 2 * line.cy)
            continue;
        RECT wider = b.rect;
        wider.right = wider.left + need;
        const bool clear = std::none_of(blocks.begin(), blocks.end(), [&](const Block& o) {
            return &o != &b && overlaps(o.rect, wider) && !overlaps(o.rect, b.rect);
        });
        if (clear) {
            b.rect = wider;
            plat::MoveWindow(b.control, wider.left, wider.top, wider.right - wider.left, wider.bottom - wider.top, TRUE);
        }
    }

    // The dialog grows to hold everything with a margin, and its caption.
    RECT client{};
    plat::GetClientRect(m_hWnd, &client);
    LONG right = client.right, bottom = client.bottom;
    for (const Block& b : blocks) {
        if (b.control != 0 && (static_cast<DWORD>(GetWindowLong(b.control, GWL_STYLE)) & WS_VISIBLE) == 0)
            continue;
        right = std::max<LONG>(right, b.rect.right + 10);
        bottom = std::max<LONG>(bottom, b.rect.bottom + 10);
    }
    right = std::max<LONG>(right, text_width(GetWindowText()) + 60);
    if (oldFont != 0)
        SelectObject(dc, oldFont);
    if (dc != 0)
        plat::ReleaseDC(m_hWnd, dc);
    if (right > client.right || bottom > client.bottom) {
        RECT outer{};
        GetWindowRect(&outer);
        SetWindowPos(0, 0, 0, outer.right - outer.left + (right - client.right),
                     outer.bottom - outer.top + (bottom - client.bottom), SWP_NOMOVE | SWP_NOZORDER);
        CenterOnScreen();
    }
    Invalidate();
}

void CSimDialog::SelectGraphicsView()
{
    gfx_select_window(m_hWnd);
}

int CSimDialog::OnCreate(CREATESTRUCT* cs)
{
    if (CDialog::OnCreate(cs) == -1)
        return -1;
    if (m_view != nullptr)
        m_view->push_dialog(m_hWnd);
    return 0;
}

void CSimDialog::OnDestroy()
{
    if (m_font != 0) {
        DeleteObject(m_font);
        m_font = 0;
    }
    if (m_view != nullptr)
        m_view->remove_dialog(m_hWnd);
    gfx_release_window(m_hWnd);
    m_grids.clear();
    m_layoutGrids.clear();
    CDialog::OnDestroy();
}

void CSimDialog::OnMouseMove(UINT, POINT)
{
    plat::SetCursor(LoadCursor(0, IDC_ARROW));
}

BOOL CSimDialog::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == WM_SHOWWINDOW && wParam != 0 && !m_fitted)
        FitToContent();
    if (msg == WM_SHOW_IDS) {
        if (m_view != nullptr && m_view->show_ids())
            show_control_ids(m_hWnd);
        result = 0;
        return TRUE;
    }
    if (msg == WM_INITDIALOG) {
        // The derived dialog's own initialisation (through the dialog
        // manager), then the keyboard to the first cell unless a control
        // already has it from there (an editor it opened itself).
        result = Default();
        // Fitted before the first cell's editor opens, so that the editor
        // stands over its cell as the fitted grid draws it.
        if (m_firstCellEdited && !m_grids.empty() && !m_fitted && plat::IsWindow(m_hWnd))
            FitToContent();
        // Asked to open with no cell edited, the keyboard starts on the
        // first control that is no grid cell (the cells are tab stops).
        if (!m_firstCellEdited && result != FALSE && plat::IsWindow(m_hWnd)) {
            for (HWND h = GetWindow(m_hWnd, GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT)) {
                const bool cell = std::any_of(m_grids.begin(), m_grids.end(),
                                              [h](const CGrid* g) { return g->OwnsWindow(h); });
                const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
                if (!cell && (style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && plat::IsWindowEnabled(h)) {
                    plat::SetFocus(h);
                    result = FALSE;
                    break;
                }
            }
        }
        if (m_firstCellEdited && plat::IsWindow(m_hWnd)) {
            for (CGrid* g : m_grids) {
                if (g->GetEditor() != nullptr)
                    break;
                if (g->FocusFirstCell()) {
                    result = FALSE;
                    break;
                }
            }
        }
        return TRUE;
    }
    // The grids see the dialog's input first; the dialog's own handlers
    // still run after them.
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        for (CGrid* g : m_grids)
            g->OnLButtonDown(pt);
        break;
    }
    case WM_KEYDOWN:
        for (CGrid* g : m_grids)
            g->OnKeyDown();
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // A figure no column takes keeps the dialog open on its cell.
            for (CGrid* g : m_grids)
                if (!g->CheckCells()) {
                    result = 0;
                    return TRUE;
                }
        } else if (LOWORD(wParam) == IDCANCEL) {
            for (CGrid* g : m_grids)
                g->CancelEdit();
        }
        break;
    default:
        break;
    }
    return CDialog::OnMessage(msg, wParam, lParam, result);
}

// ---- CModelessDialog ------------------------------------------------------------------

CModelessDialog::CModelessDialog(int templateId, CWnd* parent) : CDialog(templateId, parent)
{
    Create(templateId, parent);
}

void CModelessDialog::PostNcDestroy()
{
    m_alive.reset();
    delete this;
}

void CModelessDialog::OnCancel()
{
    DestroyWindow();
}
