// Dialog bases: font, centring, translation, the view's dialog stack.
#include "uikit/sim_dialog.h"
#include "uikit/uikit.h"
#include "uikit/grid.h"
#include "foundation/draw.h"
#include "foundation/lang.h"
#include "plat/gdi.h"
#include "plat/window.h"
#include "plat/dialog.h"
#include "plat/uihost.h"
#include <algorithm>
#include <cstdlib>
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

RECT child_rect_in(HWND parent, HWND child)
{
    RECT r{};
    plat::GetWindowRect(child, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    plat::ScreenToClient(parent, &tl);
    plat::ScreenToClient(parent, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

void move_child_by(HWND parent, HWND child, int dx, int dy)
{
    const RECT r = child_rect_in(parent, child);
    plat::MoveWindow(child, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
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

// The outer width a window needs for its caption to stand whole in its
// title bar: the caption in the title bar's font (the system font, bold),
// the window's icon and three title buttons, the frame on both sides and a
// margin either side of the text.
int caption_room(HWND w, const std::string& caption)
{
    if (caption.empty())
        return 0;
    const HDC dc = plat::GetDC(w);
    if (dc == 0)
        return 0;
    const HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, old);
    plat::ReleaseDC(w, dc);
    constexpr int MARGINS = 16;
    return static_cast<int>(size.cx) + GetSystemMetrics(SM_CXSMICON) + 3 * GetSystemMetrics(SM_CXSIZE) +
           2 * GetSystemMetrics(SM_CXFRAME) + MARGINS;
}

std::string class_of(HWND h)
{
    char name[32] = {};
    GetClassName(h, name, sizeof name);
    return name;
}

bool is_push_button(HWND h)
{
    if (class_of(h) != "BUTTON")
        return false;
    const LONG kind = GetWindowLong(h, GWL_STYLE) & 0x0F;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

bool is_shown(const Block& b)
{
    return b.control == 0 || (static_cast<DWORD>(GetWindowLong(b.control, GWL_STYLE)) & WS_VISIBLE) != 0;
}

// A report's face laid out round its content: a left-aligned one-line text
// as wide as its text, the push buttons below everything else (the button
// row) brought up under the content, those in the right half kept at the
// same distance from the right edge, those in the left half where they
// are. Answers the client size that holds it all with a margin, and the
// caption. A face with nothing but buttons (a diagram drawn on it) keeps
// its size.
struct ReportLayout {
    SIZE size{};
    LONG row_top = 0; // the button row's top, the height when there is none
    std::vector<HWND> row;
};

template <class Width>
ReportLayout report_layout(std::vector<Block>& blocks, const RECT& client, int caption, const Width& text_width)
{
    constexpr int MARGIN = 10;
    LONG content_right = 0, content_bottom = 0;
    bool content = false;
    for (Block& b : blocks) {
        if (!is_shown(b) || (b.control != 0 && is_push_button(b.control)))
            continue;
        if (b.control != 0 && class_of(b.control) == "STATIC" && (GetWindowLong(b.control, GWL_STYLE) & 0x1F) == 0) {
            char text[256] = {};
            plat::GetWindowText(b.control, text, sizeof text);
            std::string shown = text;
            shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
            if (!shown.empty() && shown.find('\n') == std::string::npos) {
                const LONG right = b.rect.left + text_width(shown) + 2;
                if (right < b.rect.right) {
                    b.rect.right = right;
                    MoveWindow(b.control, b.rect.left, b.rect.top, b.rect.right - b.rect.left,
                               b.rect.bottom - b.rect.top, TRUE);
                }
            }
        }
        content = true;
        content_right = std::max(content_right, b.rect.right);
        content_bottom = std::max(content_bottom, b.rect.bottom);
    }
    if (!content)
        return ReportLayout{SIZE{client.right, client.bottom}, client.bottom, {}};
    std::vector<Block*> row;
    for (Block& b : blocks)
        if (is_shown(b) && b.control != 0 && is_push_button(b.control) && b.rect.top >= content_bottom)
            row.push_back(&b);
    // What lies beside the content (buttons in a column at its right) is
    // content too.
    for (Block& b : blocks)
        if (is_shown(b) && std::find(row.begin(), row.end(), &b) == row.end()) {
            content_right = std::max(content_right, b.rect.right);
            content_bottom = std::max(content_bottom, b.rect.bottom);
        }
    // The row in clusters (buttons less than 40 apart), each kept at the
    // edge it stands nearer to, or in the middle when it stood there.
    std::sort(row.begin(), row.end(), [](const Block* x, const Block* y) { return x->rect.left < y->rect.left; });
    enum Anchor { LEFT, MIDDLE, RIGHT };
    struct Cluster {
        LONG left, right;
        Anchor anchor = LEFT;
    };
    std::vector<Cluster> clusters;
    for (const Block* b : row) {
        if (clusters.empty() || b->rect.left - clusters.back().right >= 40)
            clusters.push_back(Cluster{b->rect.left, b->rect.right});
        else
            clusters.back().right = std::max(clusters.back().right, b->rect.right);
    }
    LONG left_end = 0, right_span = 0, middle = 0, row_top = std::numeric_limits<LONG>::max();
    for (Cluster& c : clusters) {
        const LONG before = c.left, after = client.right - c.right;
        if (std::abs((c.left + c.right) / 2 - client.right / 2) <= 20) {
            c.anchor = MIDDLE;
            middle = std::max<LONG>(middle, c.right - c.left + 2 * MARGIN);
        } else if (before <= after) {
            left_end = std::max(left_end, c.right);
        } else {
            c.anchor = RIGHT;
            right_span = std::max<LONG>(right_span, client.right - c.left);
        }
    }
    for (const Block* b : row)
        row_top = std::min(row_top, b->rect.top);
    LONG width = std::max<LONG>(content_right + MARGIN, caption);
    width = std::max<LONG>(width, std::max<LONG>(middle, left_end + MARGIN + right_span));
    LONG height = content_bottom + MARGIN;
    const int dy = row.empty() ? 0 : static_cast<int>(content_bottom + MARGIN - row_top);
    for (Block* b : row) {
        int dx = 0;
        for (const Cluster& c : clusters)
            if (b->rect.left >= c.left && b->rect.right <= c.right)
                dx = c.anchor == RIGHT    ? static_cast<int>(width - client.right)
                     : c.anchor == MIDDLE ? static_cast<int>((width - (c.right - c.left)) / 2 - c.left)
                                          : 0;
        move_block(*b, dx, dy);
        height = std::max<LONG>(height, b->rect.bottom + MARGIN);
    }
    ReportLayout out{SIZE{width, height}, height, {}};
    for (const Block* b : row) {
        out.row_top = std::min(out.row_top, b->rect.top);
        out.row.push_back(b->control);
    }
    return out;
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

    // A dialog of grids that only show figures, or closed without an OK (a
    // report that takes a figure or two to work out what it shows), or one
    // that asks for it, takes the size its content needs, its shown grids
    // sized to their texts whether they were made wider or narrower.
    const bool report =
        !grids.empty() && (m_sizedToContent || m_grids.empty() || plat::GetDlgItem(m_hWnd, IDOK) == 0);

    // Each grid in turn, top to bottom: fitted to its texts, then what lies
    // right of it moves right by its growth and what it covers or what lies
    // below it moves down clear of it.
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].grid == nullptr)
            continue;
        const RECT before = blocks[i].rect;
        const bool edited = std::find(m_grids.begin(), m_grids.end(), blocks[i].grid) != m_grids.end();
        // A grid of choices keeps the room its drop-down lists were fitted to.
        const bool sized = !edited || (m_sizedToContent && blocks[i].grid->GetCellKind() == CGrid::TEXT_CELLS);
        if (report && sized)
            blocks[i].grid->SizeToText();
        else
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
        if (dy > 0) {
            std::vector<LONG> moved_rows;
            std::vector<bool> moved(blocks.size(), false);
            for (size_t j = 0; j < blocks.size(); ++j) {
                const RECT& r = blocks[j].rect;
                if (j == i || r.top < threshold)
                    continue;
                // Beside the grid and clear of it (a column of labels to its
                // left): stays where it is.
                const bool beside = r.right <= after.left || r.left >= after.right;
                if (!beside || r.top >= before.bottom - 2) {
                    if (blocks[j].control != 0 && is_push_button(blocks[j].control))
                        moved_rows.push_back(r.top);
                    move_block(blocks[j], 0, dy);
                    moved[j] = true;
                }
            }
            // A row of buttons moves as one: those beside the grid go down
            // with the ones below it.
            for (size_t j = 0; j < blocks.size(); ++j)
                if (!moved[j] && j != i && blocks[j].control != 0 && is_push_button(blocks[j].control) &&
                    std::find(moved_rows.begin(), moved_rows.end(), blocks[j].rect.top) != moved_rows.end())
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

    RECT client{};
    plat::GetClientRect(m_hWnd, &client);
    if (report) {
        // The caption whole in the title bar, which spans the window's width.
        RECT before{};
        GetWindowRect(&before);
        const int caption = std::max<int>(text_width(GetWindowText()) + 60,
                                          caption_room(m_hWnd, GetWindowText()) -
                                              static_cast<int>((before.right - before.left) - client.right));
        const ReportLayout laid = report_layout(blocks, client, caption, text_width);
        SIZE need = laid.size;
        RECT outer{}, desktop{};
        GetWindowRect(&outer);
        plat::GetWindowRect(GetDesktopWindow(), &desktop);
        const LONG frame_h = (outer.bottom - outer.top) - client.bottom;
        const LONG room = desktop.bottom - desktop.top - frame_h - 20;
        if (need.cy > room) {
            // Taller than the screen: the button row comes up to the
            // screen's foot and the content above it scrolls.
            const int cut = static_cast<int>(need.cy - room);
            for (HWND b : laid.row)
                move_child_by(m_hWnd, b, 0, -cut);
            m_pinned = laid.row;
            m_viewBottom = static_cast<int>(laid.row_top) - cut - 10;
            m_scrollMax = cut;
            m_scrollPos = 0;
            for (HWND h = GetWindow(m_hWnd, GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT))
                if ((static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & WS_VISIBLE) != 0 &&
                    std::find(m_pinned.begin(), m_pinned.end(), h) == m_pinned.end())
                    m_scrolled.push_back(h);
            need.cy = room;
            plat::SetScrollRange(m_hWnd, SB_VERT, 0, m_scrollMax, FALSE);
            plat::SetScrollPos(m_hWnd, SB_VERT, 0, TRUE);
            show_in_view();
        }
        // The client's size as laid out, whatever the bar took of it.
        GetWindowRect(&outer);
        plat::GetClientRect(m_hWnd, &client);
        if (need.cx != client.right || need.cy != client.bottom) {
            SetWindowPos(0, 0, 0, outer.right - outer.left + (need.cx - client.right),
                         outer.bottom - outer.top + (need.cy - client.bottom), SWP_NOMOVE | SWP_NOZORDER);
            CenterOnScreen();
        }
        if (oldFont != 0)
            SelectObject(dc, oldFont);
        if (dc != 0)
            plat::ReleaseDC(m_hWnd, dc);
        Invalidate();
        return;
    }

    // The dialog grows to hold everything with a margin, and its caption.
    LONG right = client.right, bottom = client.bottom;
    for (const Block& b : blocks) {
        if (b.control != 0 && (static_cast<DWORD>(GetWindowLong(b.control, GWL_STYLE)) & WS_VISIBLE) == 0)
            continue;
        right = std::max<LONG>(right, b.rect.right + 10);
        bottom = std::max<LONG>(bottom, b.rect.bottom + 10);
    }
    if (oldFont != 0)
        SelectObject(dc, oldFont);
    if (dc != 0)
        plat::ReleaseDC(m_hWnd, dc);
    {
        // The caption whole in the title bar, which spans the window's width.
        RECT outer{};
        GetWindowRect(&outer);
        const int more = caption_room(m_hWnd, GetWindowText()) - static_cast<int>(outer.right - outer.left);
        right = std::max<LONG>(right, client.right + std::max(0, more));
    }
    if (right > client.right || bottom > client.bottom) {
        RECT outer{};
        GetWindowRect(&outer);
        SetWindowPos(0, 0, 0, outer.right - outer.left + (right - client.right),
                     outer.bottom - outer.top + (bottom - client.bottom), SWP_NOMOVE | SWP_NOZORDER);
        CenterOnScreen();
    }
    Invalidate();
}

void CSimDialog::show_in_view()
{
    for (HWND h : m_scrolled) {
        const RECT r = child_rect_in(m_hWnd, h);
        const bool inside = r.top >= 0 && r.bottom <= m_viewBottom;
        plat::ShowWindow(h, inside ? SW_SHOWNA : SW_HIDE);
    }
}

void CSimDialog::scroll_content(int to)
{
    const int next = std::clamp(to, 0, m_scrollMax);
    const int dy = m_scrollPos - next;
    if (dy == 0)
        return;
    m_scrollPos = next;
    std::vector<CGrid*> grids;
    for (const auto& token : m_layoutGrids)
        if (const auto alive = token.lock())
            grids.push_back(*alive);
    for (CGrid* g : grids)
        g->MoveBy(0, dy);
    for (HWND h : m_scrolled) {
        if (std::any_of(grids.begin(), grids.end(), [h](const CGrid* g) { return g->OwnsWindow(h); }))
            continue;
        move_child_by(m_hWnd, h, 0, dy);
    }
    show_in_view();
    plat::SetScrollPos(m_hWnd, SB_VERT, m_scrollPos, TRUE);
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
    if (msg == WM_VSCROLL && lParam == 0 && m_scrollMax > 0) {
        const int line = 22, page = std::max(line, m_viewBottom - line);
        int to = m_scrollPos;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: to -= line; break;
        case SB_LINEDOWN: to += line; break;
        case SB_PAGEUP: to -= page; break;
        case SB_PAGEDOWN: to += page; break;
        case SB_TOP: to = 0; break;
        case SB_BOTTOM: to = m_scrollMax; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: to = static_cast<int16_t>(HIWORD(wParam)); break;
        default: break;
        }
        scroll_content(to);
        result = 0;
        return TRUE;
    }
    if (msg == WM_PAINT && m_scrollMax > 0) {
        // The dialog's own painting (its grids) first; then the band of the
        // button row is cleared of what scrolled under it.
        const BOOL handled = CDialog::OnMessage(msg, wParam, lParam, result);
        RECT client{};
        plat::GetClientRect(m_hWnd, &client);
        const RECT band{0, m_viewBottom, client.right, client.bottom};
        const HDC dc = plat::GetDC(m_hWnd);
        if (dc != 0) {
            FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
            plat::ReleaseDC(m_hWnd, dc);
        }
        return handled;
    }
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
