// The player's frame: its controls and their layout, placement, painting,
// cursor clipping, the step timer and closing; playback and the decision
// browser run from here.
#include "steplay/player.h"
#include "tutor/command_file.h"
#include "plat/commctl.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/link.h"
#include "plat/menu.h"
#include "plat/msg.h"
#include "plat/window.h"
#include "uikit/uikit.h"
#include <algorithm>
#include <vector>

using namespace plat;

namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The Windows integer multiply-divide, rounded half away from zero.
int mul_div(int a, int b, int c)
{
    const long long p = static_cast<long long>(a) * b;
    // Half of c is added before dividing, or subtracted for a negative product. Example: 8*96/72
    // is (768+36)/72 = 11, where plain division would give 10.
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

void fill(HDC hdc, int x, int y, int cx, int cy, COLORREF colour)
{
    const RECT r{x, y, x + cx, y + cy};
    // A brush is created and deleted on every call, so no GDI object is held between paints.
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

void move_child(CWnd& child, int x, int y, int cx, int cy)
{
    // Controls not created in the current mode have no handle and are skipped, so OnSize can move
    // all four controls in either mode.
    if (child.m_hWnd != 0)
        ::plat::SetWindowPos(child.m_hWnd, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

CMainFrame::CMainFrame(std::string commandLine) : m_commandLine(std::move(commandLine)) {}

CMainFrame::~CMainFrame()
{
    if (m_font != 0)
        DeleteObject(m_font);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // The mode is fixed before the window exists.
    m_browserMode = m_commandLine.empty();
    return CFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(CREATESTRUCT* cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    const HDC screen = ::plat::GetDC(0);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ::plat::ReleaseDC(0, screen);
    // A negative height asks for an 8-point character height at the screen's vertical dpi; at 96
    // dpi that is -11 pixels.
    m_font = CreateFont(-mul_div(8, dpi, 72), 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    // The frame is placed before its controls exist. The OnSize call at the end of OnCreate lays
    // the controls out once the client size is known.
    default_place();

    const RECT none{};
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // Only the current mode's controls are created. The others keep a zero handle, which OnPaint
    // and the PlayerWindow calls test.
    if (m_browserMode) {
        m_close.Create("&Close", child | BS_PUSHBUTTON, none, this, ID_TUTOR_CLOSE);
        m_close.SendMessage(WM_SETFONT, static_cast<WPARAM>(m_font), 0);
        m_tree.Create(child | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, none, this,
                      IDC_DECISION_TREE);
        // Six 16x16 bitmaps with magenta as the transparent colour. load_decision_menu uses images
        // 0 to 2 for the group roots by index, 3 for entries, and 4 and 5 for the actions and
        // policies labels.
        m_images.Create(16, 16, ILC_MASK | ILC_COLOR24, 1, 1);
        for (int i = 0; i < 6; ++i) {
            CBitmap bitmap;
            bitmap.Attach(LoadBitmap(AfxGetResourceHandle(), IDB_TREE_FIRST + i));
            m_images.Add(&bitmap, kMagenta);
        }
        m_tree.SetImageList(&m_images, TVSIL_NORMAL);
        load_decision_menu();
    } else {
        clip_cursor();
        SetWindowText(TUTOR_WINDOW_TITLE);
        m_close.Create("&Exit", child | BS_PUSHBUTTON, none, this, ID_TUTOR_CLOSE);
        m_close.SendMessage(WM_SETFONT, static_cast<WPARAM>(m_font), 0);
        m_continue.Create("Continue", child | WS_DISABLED | BS_PUSHBUTTON, none, this, ID_TUTOR_CONTINUE);
        m_continue.SendMessage(WM_SETFONT, static_cast<WPARAM>(m_font), 0);
        m_text.Create("Text", child | SS_LEFT, none, this, IDC_TUTOR_TEXT);
        m_text.SendMessage(WM_SETFONT, static_cast<WPARAM>(m_font), 0);
        m_text.SetWindowText("");
        std::vector<CommandRecord> records;
        // A file that cannot be read leaves the window open and empty.
        load_command_file(m_commandLine, records);
        // A failed load leaves records empty, so playback starts with no commands.
        m_playback.set_commands(std::move(records));
    }
    RECT client{};
    ::plat::GetClientRect(m_hWnd, &client);
    // The controls were created with empty rectangles; this sizes them to the current client area.
    OnSize(0, client.right, client.bottom);
    return 0;
}

// The menu is detached with SetMenu before it is destroyed. A menu held by m_menu is destroyed
// through m_menu, so that its handle is cleared; any other menu is destroyed directly.
void CMainFrame::drop_menu()
{
    const HMENU menu = ::plat::GetMenu(m_hWnd);
    if (menu == 0)
        return;
    ::plat::SetMenu(m_hWnd, 0);
    if (CFrameWnd::m_menu.m_hMenu == menu)
        CFrameWnd::m_menu.DestroyMenu();
    else
        ::plat::DestroyMenu(menu);
}

void CMainFrame::default_place()
{
    place(default_placement(desktop(), m_browserMode));
}

void CMainFrame::load_decision_menu()
{
    // The menu our simulator wrote for its session, not another's.
    m_decisions = load_browser_menu(::plat::LinkGroupFile(DECISION_MENU_FILE));
    // With an empty caption the button keeps "&Close".
    if (!m_decisions.close_caption.empty())
        m_close.SetWindowText(m_decisions.close_caption.c_str());
    HTREEITEM first = 0;
    for (size_t g = 0; g < DECISION_SHOWN_GROUPS; ++g) {
        const DecisionGroup& group = m_decisions.groups[g];
        const HTREEITEM root = m_tree.InsertItem(TVI_ROOT, group.name.c_str(), static_cast<int>(g));
        const HTREEITEM actions = m_tree.InsertItem(root, m_decisions.actions_label.c_str(), 4);
        // A decision the simulator greys is shown grey and cannot be selected.
        const auto add = [&](HTREEITEM parent, const DecisionEntry& e) {
            const HTREEITEM item = m_tree.InsertItem(parent, e.text.c_str(), 3);
            if (e.greyed)
                m_tree.SetItemState(item, TVIS_CUT, TVIS_CUT);
        };
        for (const DecisionEntry& e : group.actions)
            add(actions, e);
        const HTREEITEM policies = m_tree.InsertItem(root, m_decisions.policies_label.c_str(), 5);
        for (const DecisionEntry& e : group.policies)
            add(policies, e);
        // Every root and both of its sublists are expanded, so each decision is visible without a
        // click.
        m_tree.Expand(root, TVE_EXPAND);
        m_tree.Expand(policies, TVE_EXPAND);
        m_tree.Expand(actions, TVE_EXPAND);
        if (g == 0)
            first = root;
    }
    // first is group 0's root, so the tree is scrolled to its top.
    m_tree.EnsureVisible(first);
    // Called after every item is inserted and expanded, since TreeView_GetItemRect fails for items
    // hidden inside collapsed parents.
    fit_labels();
}

// A label wider than the tree would be cut, or read only by scrolling
// sideways: the browser widens until its widest label shows whole.
void CMainFrame::fit_labels()
{
    const HWND tree = m_tree.m_hWnd;
    int widest = 0;
    std::vector<HTREEITEM> todo;
    // A depth-first walk over every item of every root, using an explicit stack.
    for (HTREEITEM r = TreeView_GetNextItem(tree, 0, TVGN_ROOT); r != 0; r = TreeView_GetNextItem(tree, r, TVGN_NEXT))
        todo.push_back(r);
    while (!todo.empty()) {
        const HTREEITEM item = todo.back();
        todo.pop_back();
        RECT label{};
        // With TRUE only the text rectangle is returned. Its right edge, in tree coordinates, is
        // the width the label needs.
        if (TreeView_GetItemRect(tree, item, &label, TRUE))
            widest = std::max(widest, static_cast<int>(label.right));
        for (HTREEITEM c = TreeView_GetNextItem(tree, item, TVGN_CHILD); c != 0; c = TreeView_GetNextItem(tree, c, TVGN_NEXT))
            todo.push_back(c);
    }
    RECT client{}, frame{};
    ::plat::GetClientRect(m_hWnd, &client);
    // The tree's width as the layout gives it, less its border and the
    // vertical scroll bar it shows when it is long.
    const int room = client.right - 10 - 8 - ::plat::GetSystemMetrics(SM_CXVSCROLL);
    // The frame only ever widens; nothing changes when the labels fit or the frame rect cannot be
    // read.
    if (widest <= room || !::plat::GetWindowRect(m_hWnd, &frame))
        return;
    ::plat::SetWindowPos(m_hWnd, 0, 0, 0, frame.right - frame.left + widest - room, frame.bottom - frame.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    RECT client{};
    ::plat::GetClientRect(m_hWnd, &client);
    const int w = client.right;
    const int h = client.bottom;
    // Example at a 400x300 client: Continue at (315,273). Close at (230,273) in tutorial mode or
    // (5,273) in the browser. The tree is 390x263 and the text 385x258.
    move_child(m_continue, w - 85, h - 27, 80, 22);
    move_child(m_tree, 5, 5, w - 10, h - 37);
    move_child(m_close, m_browserMode ? 5 : w - 170, h - 27, 80, 22);
    move_child(m_text, 5, 5, w - 15, h - 42);
    // Skipped while closing, so the moves of teardown do not clip the cursor again after OnDestroy
    // has released it.
    if (!m_closing)
        clip_cursor();
    ::plat::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CMainFrame::OnMove(int x, int y)
{
    CFrameWnd::OnMove(x, y);
    if (!m_closing)
        clip_cursor();
}

void CMainFrame::OnPaint()
{
    PAINTSTRUCT ps{};
    const HDC hdc = ::plat::BeginPaint(m_hWnd, &ps);
    RECT client{};
    ::plat::GetClientRect(m_hWnd, &client);
    const int w = client.right;
    const int h = client.bottom;
    fill(hdc, 0, 0, w, h, kGrey);
    // The text panel's border and shadow; none when the window is only as
    // high as its buttons (ConfirmContinue's corner) and the panel has no room.
    if (m_tree.m_hWnd == 0 && h - 42 > 0) {
        // The black frame sits one pixel outside the text control, which spans 5 to w-10 across
        // and 5 to h-37 down. 5-pixel shadows run along its right side and below it.
        const RECT frame{4, 4, w - 9, h - 36};
        FrameRect(hdc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        fill(hdc, w - 9, 7, 5, h - 40, kShadow);
        fill(hdc, 7, h - 36, w - 11, 5, kShadow);
    }
    ::plat::EndPaint(m_hWnd, &ps);
}

HBRUSH CMainFrame::OnCtlColor(HDC hdc, HWND ctl, UINT ctlType)
{
    // ctlType is an offset from WM_CTLCOLORMSGBOX, so this matches static controls and gives the
    // text panel a white background.
    if (ctlType == WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX)
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return CFrameWnd::OnCtlColor(hdc, ctl, ctlType);
}

void CMainFrame::exit_player()
{
    // Set before DestroyWindow, so the OnSize and OnMove calls made during teardown do not clip
    // the cursor again.
    m_closing = true;
    DestroyWindow();
}

void CMainFrame::continue_player()
{
    // The button goes grey at once. The frame turns it back on only through enable_continue.
    if (m_continue.m_hWnd != 0)
        ::plat::EnableWindow(m_continue.m_hWnd, FALSE);
    m_playback.on_continue();
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case ID_TUTOR_CLOSE:
    case ID_TUTOR_EXIT:
        exit_player();
        return TRUE;
    case ID_TUTOR_NEXT:
        // The browser's one button reads "&Close": its Alt+C closes.
        if (m_browserMode) {
            exit_player();
            return TRUE;
        }
        // Alt+C goes on even while the button is disabled.
        continue_player();
        return TRUE;
    case ID_TUTOR_CONTINUE:
        continue_player();
        return TRUE;
    default:
        return CFrameWnd::OnCommand(wParam, lParam);
    }
}

void CMainFrame::OnClose()
{
    // Marked as closing before the base class destroys the window.
    m_closing = true;
    CFrameWnd::OnClose();
}

void CMainFrame::OnDestroy()
{
    m_closing = true;
    // Zero kills any running timer and starts none. Emptying the commands leaves playback with
    // nothing to run.
    set_step_timer(0);
    m_playback.set_commands({});
    if (!m_browserMode) {
        // Clipping to the whole desktop releases the tutorial's clip. A known simulator is then
        // told that the player has closed.
        RECT desk = desktop();
        ::plat::ClipCursor(&desk);
        if (m_playback.simulator() != 0)
            ::plat::PostMessage(m_playback.simulator(), WM_TUTOR_REQUEST, TUTOR_REQUEST_CLOSED, 0);
    }
    CFrameWnd::OnDestroy();
}

void CMainFrame::OnTimer(UINT_PTR)
{
    // The timer id is not checked; TUTOR_STEP_TIMER is the only timer the frame sets.
    m_playback.on_timer();
}

BOOL CMainFrame::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == WM_TUTOR_CONTROL) {
        m_playback.on_control(wParam, lParam);
        result = 0;
        return TRUE;
    }
    if (msg == WM_TREE_NOTIFY) {
        on_tree_notify(wParam, lParam);
        result = 0;
        return TRUE;
    }
    return CFrameWnd::OnMessage(msg, wParam, lParam, result);
}

void CMainFrame::on_tree_notify(WPARAM code, LPARAM item)
{
    // Anything other than code 2 with a non-null item is ignored.
    if (code != 2 || item == 0)
        return;
    const HTREEITEM selected = static_cast<HTREEITEM>(item);
    // Greyed entries were marked TVIS_CUT by load_decision_menu, so selecting one stops here,
    // before the simulator is touched.
    if (m_tree.GetItemState(selected, TVIS_CUT) != 0)
        return;
    HTREEITEM root = selected;
    // Climbs to the top-level item, whose label is the group name. If the root or a label item is
    // selected, its own text is passed as the item, so only the department command is posted
    // unless an entry has that same text.
    for (HTREEITEM up = m_tree.GetParentItem(root); up != 0; up = m_tree.GetParentItem(root))
        root = up;
    select_decision(m_link, m_playback.simulator(), m_decisions, m_tree.GetItemText(root), m_tree.GetItemText(selected));
}

void CMainFrame::set_step_timer(unsigned ms)
{
    // m_timerRunning is set only when SetTimer succeeds, so KillTimer is never called for a timer
    // that failed to start.
    if (m_timerRunning)
        ::plat::KillTimer(m_hWnd, TUTOR_STEP_TIMER);
    m_timerRunning = false;
    // A zero interval only stops the timer.
    if (ms != 0)
        m_timerRunning = ::plat::SetTimer(m_hWnd, TUTOR_STEP_TIMER, ms, nullptr) != 0;
}

void CMainFrame::show_text(const std::string& text)
{
    if (m_text.m_hWnd != 0)
        m_text.SetWindowText(text.c_str());
}

void CMainFrame::enable_continue()
{
    if (m_continue.m_hWnd != 0)
        ::plat::EnableWindow(m_continue.m_hWnd, TRUE);
}

RECT CMainFrame::desktop()
{
    RECT r{};
    ::plat::GetWindowRect(::plat::GetDesktopWindow(), &r);
    return r;
}

void CMainFrame::place(const RECT& where)
{
    ::plat::SetWindowPos(m_hWnd, HWND_TOPMOST, where.left, where.top, where.right - where.left, where.bottom - where.top,
                 SWP_NOACTIVATE);
}

RECT CMainFrame::window_rect()
{
    RECT r{};
    ::plat::GetWindowRect(m_hWnd, &r);
    return r;
}

void CMainFrame::clip_cursor()
{
    // The cursor is never clipped in the browser, nor before the frame window exists.
    if (m_browserMode || m_hWnd == 0)
        return;
    const CWinApp* app = AfxGetApp();
    // The profile value General/ClipCursor defaults to 1, and 0 turns clipping off. With no
    // application object, the clip is applied.
    if (app != nullptr && app->GetProfileInt("General", "ClipCursor", 1) == 0)
        return;
    // The cursor is held inside the whole window rectangle, frame included, in screen coordinates.
    RECT r = window_rect();
    ::plat::ClipCursor(&r);
}
