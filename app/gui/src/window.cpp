// The view window: it owns the sessions and shows them through the toolbar,
// the indicator panes, the status line and the shown department's window.
#include "appgui/vorn_gui.h"
#include "appgui/tutor.h"
#include "plat/loop.h"
#include "plat/uihost.h"
#include "app/learn_file.h"
#include "app/run_log.h"
#include "foundation/draw.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "foundation/simdate.h"
#include "plat/dialog.h"
#include "plat/fw/app.h"
#include "plat/gdi.h"
#include "plat/help.h"
#include "plat/menu.h"
#include "plat/module.h"
#include "plat/window.h"
#include "uikit/info_tip.h"
#include "uikit/uikit.h"
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

using namespace plat;

namespace {

// Layout bands in client pixels: the toolbar across the top, the status line across the bottom and
// the pane strip down the left; department_rect takes what the three leave.
constexpr int TOOLBAR_HEIGHT = 28;
constexpr int STATUS_HEIGHT = 24;
constexpr int STRIP_WIDTH = 125;
// A COLORREF holds 0x00BBGGRR, so with all three bytes at 0xC0 this equals RGB(192, 192, 192), the
// face shared by panes, panels and status fields.
constexpr COLORREF LIGHT_GREY = 0xC0C0C0;

// The height sets each pane's window height, and ShowSessionFurniture reads kPanes[i] for
// m_panes[i], so the table order must match the order CreatePanes fills m_panes in.
struct PaneSpec {
    int id;
    const char* title;
    const char* tip;
    int height;
};
// In creation order; Status, Session End and Profit move up 50 pixels
// when the timer is off.
constexpr PaneSpec kPanes[7] = {
    {IDC_PANE_CLOCK, "Clock", "Simulation date and time", 80},
    {IDC_PANE_REPUTATION, "Reputation", "Customer satisfaction meter. Based on the on-time delivery", 45},
    {IDC_PANE_CASH, "Cash", "Current cash meter", 45},
    {IDC_PANE_TIMER, "Timer", "Time left for simulation", 45},
    {IDC_PANE_STATUS, "Status", "Show company measurements in graphs", 45},
    {IDC_PANE_SESSION_END, "Session End", "End date for this scenario", 45},
    {IDC_PANE_PROFIT, "Profit", "Profit generated up to last month", 58},
};

// A linear search by pane id; an id the table lacks gets empty text rather than a null pointer, so
// callers can still build a std::string from the result.
const char* pane_tip(int id)
{
    for (const PaneSpec& s : kPanes)
        if (s.id == id)
            return s.tip;
    return "";
}

// The Clock pane sits at 8 and is 80 high, so the others start at 88 on a 50-pixel pitch. With the
// timer off, each pane below Timer takes the slot above: Status 188, Session End 238, and Profit
// (the default, which also catches any other id) 288.
int pane_y(int id, bool timerOn)
{
    switch (id) {
    case IDC_PANE_CLOCK: return 8;
    case IDC_PANE_REPUTATION: return 88;
    case IDC_PANE_CASH: return 138;
    case IDC_PANE_TIMER: return 188;
    case IDC_PANE_STATUS: return timerOn ? 238 : 188;
    case IDC_PANE_SESSION_END: return timerOn ? 288 : 238;
    default: return timerOn ? 338 : 288;
    }
}

// The width sizes the toolbar button and is also used to centre its label in CreateToolbar.
struct ToolSpec {
    int id;
    const char* label;
    const char* tip;
    int width;
};
// Each entry becomes one button in CreateToolbar and is looked up again by id in
// ShowSessionFurniture; only Open is visible before a session is shown.
constexpr ToolSpec kTools[] = {
    {ID_OPEN, "Open", "(re)Open a scenario", 52},
    {ID_RUN, "Run", "Run the company until a specified date", 45},
    {ID_STOP, "Stop", "Stop Running", 45},
    {ID_MARKETING, "Marketing", "Visit the Marketing department", 85},
    {ID_PRODUCTION, "Production", "Visit the Production department", 85},
    {ID_PURCHASING, "Purchasing", "Visit the Purchasing department", 85},
    {ID_FINANCE, "Finance", "Visit the Finance department", 85},
    {ID_RESTORE_HOLD, "Restore hold", "Restore From Hold state", 87},
};

// This relies on the four department command ids lying in one contiguous range, Marketing to
// Finance; department_switched loops over the same range.
bool is_department(int id) { return id >= ID_MARKETING && id <= ID_FINANCE; }

// The length is passed explicitly, so TextOut draws exactly the string's characters.
void draw_text(HDC dc, int x, int y, const std::string& text)
{
    TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// The engraved frame around a pane's white inner area.
void draw_pane_frame(HDC dc, const RECT& r)
{
    // Dark lines run up the left edge and along the top, light ones down the right and along the
    // bottom, all one pixel outside the rectangle, which gives the inset look. The pens are made
    // and freed on each call.
    HPEN dark = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HPEN light = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, dark);
    MoveToEx(dc, r.left - 1, r.bottom, nullptr);
    LineTo(dc, r.left - 1, r.top - 1);
    LineTo(dc, r.right, r.top - 1);
    SelectObject(dc, light);
    MoveToEx(dc, r.right, r.top - 1, nullptr);
    LineTo(dc, r.right, r.bottom);
    // LineTo stops short of its end point, so ending at left - 2 still paints the corner pixel at
    // left - 1 that the dark stroke began on.
    LineTo(dc, r.left - 2, r.bottom);
    // The old pen goes back into the DC before the two pens are deleted, so no deleted pen stays
    // selected.
    SelectObject(dc, old);
    DeleteObject(dark);
    DeleteObject(light);
}

// The department window's buttons; Orders and Materials link to the
// departments that hold them and start hidden.
constexpr int BUTTON_LEGEND = 102;
// These ids are child-window ids: GetDlgItem in apply_link_buttons finds the Orders and Materials
// buttons through them, and the panel's OnMessage passes only ids from BUTTON_LEGEND to
// BUTTON_RED_WARNINGS on to the owner.
constexpr int BUTTON_ORDERS = 301;
constexpr int BUTTON_MATERIALS = 302;
constexpr int BUTTON_RED_WARNINGS = 306;
// Besides its height, this sets the paint-rectangle test in PanelWindow::OnPaint that decides
// whether the title is redrawn.
constexpr int TITLE_BAND_HEIGHT = 30;
// The timer that brings the Orders and Materials buttons up to date at the
// display's pace while a run goes at full speed, and how often.
constexpr plat::UINT_PTR LINK_BUTTONS_TIMER = 0x4C42;
// At 16 ms the timer fires roughly sixty times a second.
constexpr plat::UINT LINK_BUTTONS_PACE_MS = 16;

// The title band across the top: a raised frame and the title, engraved.
void draw_title_band(HDC dc, int width, const std::string& title)
{
    draw_3d_frame(dc, 0, 0, width, TITLE_BAND_HEIGHT, 1, 1);
    // If the font cannot be made, the text is drawn in whatever font the DC already holds, and
    // nothing is restored or deleted afterwards.
    HFONT font = make_font(lang_font("Times New Roman"), 13, true, false, false, false, false);
    HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
    SetBkMode(dc, TRANSPARENT);
    RECT band{0, 0, width, TITLE_BAND_HEIGHT};
    SetTextColor(dc, RGB(255, 255, 255));
    // The white pass comes first. The black pass is then laid one pixel down and right, so only a
    // white fringe shows along the upper left edges of each letter.
    DrawText(dc, title.c_str(), -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RECT shadow{1, 1, width + 1, TITLE_BAND_HEIGHT + 1};
    SetTextColor(dc, RGB(0, 0, 0));
    DrawText(dc, title.c_str(), -1, &shadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (font != 0) {
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

// The panel's window: the background, the title band with its buttons, and
// everything else handed to the department through its content seam.
class PanelWindow : public CPanelWnd {
public:
    // The panel keeps a reference to the department, so the department must outlive it. It reports
    // button presses through pressed and the firing of the link-buttons timer through links_due.
    PanelWindow(CDepartmentWnd& department, std::function<void(int)> pressed, std::function<void()> links_due)
        : m_department(department), m_pressed(std::move(pressed)), m_linksDue(std::move(links_due))
    {
    }
    const char* GetRuntimeClassName() const override { return "DepartmentWindow"; }
    // Set while the panel goes with its department: nothing is handed over.
    bool detached = false;

    // The three band buttons are made before the department's controls, which are created as
    // children of this window. Orders and Materials start hidden until apply_link_buttons shows
    // them.
    int OnCreate(CREATESTRUCT* cs) override
    {
        if (CPanelWnd::OnCreate(cs) == -1)
            return -1;
        const struct {
            int id, bitmap;
            RECT rect;
            const char* caption;
            const char* tip;
            int offset;
            bool shown;
        } buttons[] = {
            {BUTTON_LEGEND, IDB_FACE_LEGEND, {3, 5, 73, 25}, "Legend", "Get help to current screen", 15, true},
            {BUTTON_MATERIALS, IDB_FACE_MATERIALS, {80, 5, 145, 25}, "Materials", "View Materials", 20, false},
            {BUTTON_ORDERS, IDB_FACE_ORDERS, {145, 5, 210, 25}, "Orders", "View Orders", 20, false}};
        // Materials spans x 80–145 and Orders 145–210, so the two share an edge. The legend button
        // starts at x 3.
        for (const auto& b : buttons) {
            auto button = std::make_unique<CBarButton>();
            button->Create(this, b.id, b.rect, lang_translate(b.caption), lang_translate(b.tip), b.offset);
            button->SetBitmap(b.bitmap);
            if (!b.shown)
                button->ShowWindow(SW_HIDE);
            m_buttons.push_back(std::move(button));
        }
        // The department creates its controls only once the window handle exists, because they are
        // parented to it.
        m_department.create_controls(m_hWnd);
        return 0;
    }
    BOOL OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        // A press from outside the id range is still swallowed here; it is simply not passed on.
        if (msg == WM_BUTTON_PRESSED) {
            const int id = static_cast<int>(wParam);
            if (id >= BUTTON_LEGEND && id <= BUTTON_RED_WARNINGS && m_pressed)
                m_pressed(id);
            result = 0;
            return TRUE;
        }
        // Only this timer id is claimed here; any other WM_TIMER goes on to the base class.
        if (msg == WM_TIMER && wParam == LINK_BUTTONS_TIMER) {
            if (m_linksDue)
                m_linksDue();
            result = 0;
            return TRUE;
        }
        // Wheel messages are always consumed, even when detached, so they never reach the base
        // class.
        if (msg == WM_MOUSEWHEEL) {
            if (!detached)
                m_department.wheel(GET_WHEEL_DELTA_WPARAM(wParam));
            result = 0;
            return TRUE;
        }
        return CPanelWnd::OnMessage(msg, wParam, lParam, result);
    }
    // When detached the command is reported as unhandled. Otherwise the control id, notification
    // code and control handle are split out of the message for the department.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (detached)
            return FALSE;
        return m_department.command(LOWORD(wParam), HIWORD(wParam), static_cast<HWND>(lParam)) ? TRUE : FALSE;
    }
    // A department that returns no brush leaves the colour to the base class.
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT type) override
    {
        if (!detached)
            if (HBRUSH brush = m_department.control_colour(dc, control); brush != 0)
                return brush;
        return CPanelWnd::OnCtlColor(dc, control, type);
    }
    // The department's controls are torn down first, unless the department is itself being
    // destroyed. The band buttons go after them, and the vector is cleared so the unique_ptrs
    // release the button objects.
    void OnDestroy() override
    {
        if (!detached)
            m_department.destroy_controls();
        for (const auto& b : m_buttons)
            b->DestroyWindow();
        m_buttons.clear();
        CPanelWnd::OnDestroy();
    }
    // The paint fills all it repaints with the panel's face: an erase
    // before it would fill the same pixels twice.
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
    // The whole client area gets the grey face, and the band is redrawn only when the dirty
    // rectangle reaches into it. Department figures are skipped while the view holds painting
    // (paint_hold non-zero). With no view they are drawn at scale 1.0.
    void OnPaint() override
    {
        PAINTSTRUCT ps;
        HDC dc = plat::BeginPaint(m_hWnd, &ps);
        RECT rc;
        plat::GetClientRect(m_hWnd, &rc);
        HBRUSH face = CreateSolidBrush(LIGHT_GREY);
        FillRect(dc, &rc, face);
        DeleteObject(face);
        // A paint of the figures below the band leaves the title alone.
        if (ps.rcPaint.top < TITLE_BAND_HEIGHT)
            draw_title_band(dc, rc.right, lang_translate(m_department.title().c_str()));
        CVornView* view = m_department.view();
        if (!detached && (view == nullptr || view->paint_hold == 0)) {
            // SaveDC and RestoreDC undo whatever pens, fonts and modes the department selects, so
            // the next paint starts from a clean DC.
            const int saved = SaveDC(dc);
            m_department.paint(dc, view != nullptr ? view->scale_x : 1.0f, view != nullptr ? view->scale_y : 1.0f);
            RestoreDC(dc, saved);
        }
        plat::EndPaint(m_hWnd, &ps);
    }
    // The base class sizes the window first; then the department learns the new client width and
    // height.
    void OnSize(UINT type, int cx, int cy) override
    {
        CPanelWnd::OnSize(type, cx, cy);
        if (!detached)
            m_department.size(cx, cy);
    }
    // A zero cursor from the department means none of its own, and the standard arrow is used.
    void OnMouseMove(UINT keys, POINT pt) override
    {
        if (detached)
            return;
        const HCURSOR cursor = m_department.cursor_at(pt.x, pt.y);
        SetCursor(cursor != 0 ? cursor : LoadCursor(0, IDC_ARROW));
        m_department.mouse_move(pt.x, pt.y, keys);
    }
    // Returning TRUE over the client area stops the system from putting back the class cursor over
    // the shape set in OnMouseMove.
    BOOL OnSetCursor(HWND hwnd, UINT hitTest, UINT message) override
    {
        // The pointer's shape is chosen on every move, over the client area.
        if (hitTest == HTCLIENT)
            return TRUE;
        return CPanelWnd::OnSetCursor(hwnd, hitTest, message);
    }
    // The scroll code and thumb position are passed on with SB_HORZ or SB_VERT, so one department
    // method serves both bars.
    void OnHScroll(UINT code, UINT pos, HWND) override
    {
        if (!detached)
            m_department.scroll(SB_HORZ, static_cast<int>(code), static_cast<int>(pos));
    }
    void OnVScroll(UINT code, UINT pos, HWND) override
    {
        if (!detached)
            m_department.scroll(SB_VERT, static_cast<int>(code), static_cast<int>(pos));
    }
    // Keys the department does not take, and every key while detached, go to the base class.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override
    {
        if (detached || !m_department.key_down(key))
            CPanelWnd::OnKeyDown(key, repeat, flags);
    }
    void OnLButtonDown(UINT keys, POINT pt) override
    {
        // A click gives the window the keyboard, whose arrow and page keys
        // then scroll what it shows.
        if (!detached)
            plat::SetFocus(m_hWnd);
        // The focus is taken before the department sees the press.
        hand(&DepartmentContent::left_down, keys, pt);
    }
    // Each mouse handler sends its event through hand to the matching DepartmentContent method.
    void OnLButtonUp(UINT keys, POINT pt) override { hand(&DepartmentContent::left_up, keys, pt); }
    void OnLButtonDblClk(UINT keys, POINT pt) override { hand(&DepartmentContent::double_click, keys, pt); }
    void OnRButtonDown(UINT keys, POINT pt) override { hand(&DepartmentContent::right_down, keys, pt); }
    void OnRButtonUp(UINT keys, POINT pt) override { hand(&DepartmentContent::right_up, keys, pt); }

private:
    // The member-function pointer lets all five button handlers share one detached check.
    void hand(void (DepartmentContent::*event)(int, int, UINT), UINT keys, POINT pt)
    {
        if (!detached)
            (m_department.*event)(pt.x, pt.y, keys);
    }
    // These are not owned. The department is kept by reference, and the two callbacks capture the
    // CDepartmentPanel that made this window.
    CDepartmentWnd& m_department;
    std::function<void(int)> m_pressed;
    std::function<void()> m_linksDue;
    // Owned by the panel object: a panel deleted with its window still up (the
    // window then goes without its OnDestroy) takes its buttons along.
    std::vector<std::unique_ptr<CBarButton>> m_buttons;
};

} // namespace

// ---- indicator panes -----------------------------------------------------------

std::string CIndicatorPane::value_text() const
{
    // Returns the text each pane shows for the current session, and nothing when no session is
    // open. The Clock pane falls to the default and is drawn separately in OnPaint.
    CVornView* v = m_owner.session();
    if (v == nullptr)
        return {};
    switch (m_kind) {
    case IDC_PANE_REPUTATION:
        return reputation_text(v->reputation.displayed);
    case IDC_PANE_CASH:
        // A session without a Finance department shows cash as 0.
        return cash_text(v->finance != nullptr ? v->finance->cash() : 0);
    case IDC_PANE_TIMER:
        return timer_text(v->timer.remaining);
    case IDC_PANE_STATUS:
        return lang_translate(status_look(v->run_state).text);
    case IDC_PANE_SESSION_END:
        return date_text(v->clock.session_end, v->clock.date_order);
    case IDC_PANE_PROFIT: {
        if (v->finance == nullptr)
            return {};
        // net_profit receives 'L' when the clock reports IsNewYear and 'C' otherwise. The text is
        // paired with the end date of the last closed month.
        const char letter = v->clock.IsNewYear() ? 'L' : 'C';
        return profit_text(v->finance->net_profit(letter),
                           date_text(v->clock.LastClosedMonthEnd(v->clock.current), v->clock.date_order));
    }
    default:
        return {};
    }
}

// The bool argument is ignored. Every part marks the whole pane for repainting without erasing,
// since OnPaint fills the whole pane itself.
void CIndicatorPane::show_part(int part, bool)
{
    if (m_hWnd != 0)
        plat::InvalidateRect(m_hWnd, nullptr, FALSE);
    // The Profit pane names the last closed month: a new day may close one.
    if (part == 0)
        if (CIndicatorPane* profit = m_owner.pane(IDC_PANE_PROFIT); profit != nullptr && profit->m_hWnd != 0)
            profit->InvalidateRect(nullptr, FALSE);
}

// The title is drawn white one pixel down and right, then black over it, which gives an engraved
// look. The value area is a white rectangle with a sunken frame, 16 pixels below the top and 4 in
// from the other edges.
void CIndicatorPane::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = plat::BeginPaint(m_hWnd, &ps);
    RECT rc;
    plat::GetClientRect(m_hWnd, &rc);
    HBRUSH face = CreateSolidBrush(LIGHT_GREY);
    FillRect(dc, &rc, face);
    DeleteObject(face);
    // GetWindowText cuts a longer title to 63 characters plus the terminator.
    char title[64];
    plat::GetWindowText(m_hWnd, title, sizeof title);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    draw_text(dc, 4, 2, title);
    SetTextColor(dc, RGB(0, 0, 0));
    draw_text(dc, 3, 1, title);
    RECT inner{4, 16, rc.right - 4, rc.bottom - 4};
    FillRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw_pane_frame(dc, inner);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    // What is drawn here is recorded, so that panes_changed can skip a repaint that would show the
    // same text.
    m_painted = value_text();
    CVornView* v = m_owner.session();
    if (v != nullptr) {
        if (m_kind == IDC_PANE_CLOCK) {
            const SimDateTime& now = v->clock.current;
            draw_text(dc, 7, 23, date_text(now, v->clock.date_order));
            draw_text(dc, 7, 40, time_text(now));
            std::string day = lang_translate(day_name(weekday_of(now)));
            // The day name is forced to exactly 15 characters: longer names are cut and shorter
            // ones are padded with spaces.
            day.resize(15, ' ');
            draw_text(dc, 7, 56, day);
        } else if (m_kind == IDC_PANE_STATUS) {
            // The state's colour is the word's ground, as in the status line,
            // so white ("Pause") is the pane's own and green stays readable.
            const StatusLook look = status_look(v->run_state);
            SetBkColor(dc, look.colour);
            draw_text(dc, 7, 23, lang_translate(look.text));
        } else if (m_kind == IDC_PANE_PROFIT) {
            // The tip names which of Finance's two profits the figure is, as
            // its "With added value" box has it at this paint.
            if (v->finance != nullptr) {
                // The tip is rebuilt on every paint but sent to the tooltip only when it differs
                // from the last one sent.
                const std::string tip = std::string(lang_translate(pane_tip(IDC_PANE_PROFIT))) +
                                        profit_variant_text(v->finance->profit_with_added_value());
                if (tip != m_tip) {
                    UpdateToolTipText(tip);
                    m_tip = tip;
                }
            }
            // The profit and the month it closes: on two lines when one
            // would run past the pane's edge.
            const std::string text = value_text();
            SIZE size{};
            GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
            // The split point is the first " (". For "X (Y)" that is too wide for the pane, "X"
            // goes on the first line at y 20 and "(Y)" goes one text height lower; split + 1 drops
            // the space.
            const size_t split = text.find(" (");
            // The wrap applies only when the text is wider than the inner area less 6 pixels and
            // contains " (". Otherwise it stays on one line at y 23, even if it overflows.
            if (size.cx > inner.right - inner.left - 6 && split != std::string::npos) {
                draw_text(dc, 7, 20, text.substr(0, split));
                draw_text(dc, 7, 20 + size.cy, text.substr(split + 1));
            } else {
                draw_text(dc, 7, 23, text);
            }
        } else {
            // Reputation, Cash, Timer and Session End fall here. Session End is drawn at y 23 and
            // the rest at y 24.
            draw_text(dc, 7, m_kind == IDC_PANE_SESSION_END ? 23 : 24, value_text());
        }
    }
    plat::EndPaint(m_hWnd, &ps);
}

// ---- department panels ----------------------------------------------------------

CDepartmentPanel::CDepartmentPanel(CVornWindow& owner, CDepartmentWnd& department)
    : m_owner(owner), m_department(department)
{
}

// Setting detached first makes every handler of the dying window, OnDestroy included, keep its
// hands off the department. The department's controls then go down as children of the destroyed
// window.
CDepartmentPanel::~CDepartmentPanel()
{
    if (m_window && m_window->m_hWnd != 0) {
        // The department is going too: its controls die with the window.
        static_cast<PanelWindow*>(m_window.get())->detached = true;
        m_window->DestroyWindow();
    }
}

// Hiding keeps the window and its state for the next show. The window is made lazily on the first
// show, and only once the owner has a handle. Its lambdas capture this panel, whose destructor
// destroys the window before the panel goes.
void CDepartmentPanel::show(bool shown)
{
    if (!shown) {
        if (m_window)
            m_window->ShowWindow(SW_HIDE);
        return;
    }
    if (!m_window && m_owner.m_hWnd != 0) {
        auto w = std::make_unique<PanelWindow>(
            m_department, [this](int id) { m_owner.DepartmentButton(id); }, [this] { apply_link_buttons(); });
        if (w->Create(nullptr, m_department.name().c_str(), WS_CHILD, m_owner.department_rect(), &m_owner,
                      IDC_DEPARTMENT)) {
            m_window = std::move(w);
            // A window just made still has both link buttons hidden, so they are brought to the
            // recorded flags at once.
            apply_link_buttons();
        }
    }
    if (m_window) {
        RECT r = m_owner.department_rect();
        // The window is moved on every show because the owner may have been resized while this
        // department was hidden.
        m_window->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
        // The buttons as the red lines stand now: a hidden window's buttons
        // are not moved at every change.
        apply_link_buttons();
        m_window->ShowWindow(SW_SHOW);
    }
}

// Records whether Orders (kind 1) or Materials (kind 2) should show; any other kind is ignored.
// The flags are always stored, even when the window is hidden or missing, so show can apply them
// later.
void CDepartmentPanel::show_link_button(int show, int kind)
{
    if (kind == 1)
        m_ordersShown = show != 0;
    else if (kind == 2)
        m_materialsShown = show != 0;
    else
        return;
    // The red lines change daily in every department's window; a hidden one
    // takes them when it is shown.
    if (!m_window || (plat::GetWindowLong(m_window->m_hWnd, plat::GWL_STYLE) & plat::WS_VISIBLE) == 0)
        return;
    // At full speed a red line can be crossed and left again every simulated
    // day, hundreds of times a second, and each button shown or hidden
    // repaints the band and asks the display where the pointer is: the
    // buttons then follow at the display's pace, as the drawing does, and
    // stand as the red lines last stood.
    if (plat::IdleCallsRunOn()) {
        // The timer is set only when none is pending, so repeated changes within one pace interval
        // share a single timer. If SetTimer fails, m_linksDue stays false and the change is
        // applied at once below.
        if (!m_linksDue && plat::SetTimer(m_window->m_hWnd, LINK_BUTTONS_TIMER, LINK_BUTTONS_PACE_MS, nullptr) != 0)
            m_linksDue = true;
        if (m_linksDue)
            return;
    }
    apply_link_buttons();
}

// The flags are applied as they stand now, so only the latest state of the red lines reaches the
// buttons. A pending timer is killed first, which makes each timer one-shot: the next change has
// to arm it again.
void CDepartmentPanel::apply_link_buttons()
{
    if (!m_window)
        return;
    if (m_linksDue) {
        plat::KillTimer(m_window->m_hWnd, LINK_BUTTONS_TIMER);
        m_linksDue = false;
    }
    for (const auto& [id, shown] : {std::pair{BUTTON_ORDERS, m_ordersShown}, std::pair{BUTTON_MATERIALS, m_materialsShown}})
        if (HWND button = plat::GetDlgItem(m_window->m_hWnd, id))
            plat::ShowWindow(button, shown ? SW_SHOW : SW_HIDE);
}

HWND CDepartmentPanel::handle() const { return m_window ? m_window->m_hWnd : 0; }

// ---- the view window ------------------------------------------------------------

std::string main_window_title(const Configuration& config, const CVornView* session)
{
    // The configured title is cut to 100 characters. With a session, its file name follows: for
    // "data/a.scn" only "a.scn" is added, and a path with no '/' or '\' is added whole.
    std::string title = config.title.substr(0, 100) + " " + lang_translate("Application");
    if (session != nullptr) {
        const std::string& path = session->session_path;
        const size_t cut = path.find_last_of("/\\");
        title += " - " + (cut == std::string::npos ? path : path.substr(cut + 1));
    }
    return title;
}

namespace {
// The window made last, while it lives.
CVornWindow* g_window_made = nullptr;
} // namespace

// The session store gets a factory for each new view's departments. A given assembly builds them;
// otherwise the base departments get panels attached. Either way every department panel is a
// CDepartmentPanel belonging to this window.
CVornWindow::CVornWindow(Configuration config, DepartmentAssembly assembly)
    : m_sessions(std::move(config), [this, assembly = std::move(assembly)](CVornView& view) {
          const PanelMaker panels = [this](CDepartmentWnd& department) -> std::unique_ptr<DepartmentWindow> {
              return std::make_unique<CDepartmentPanel>(*this, department);
          };
          if (assembly)
              return assembly(view, panels);
          Departments d = base_departments(view);
          attach_panels(d, panels);
          return d;
      })
{
    g_window_made = this;
    m_sessions.set_ui(this);
    // open_dialogs reports how many dialogs are registered. close_dialogs posts WM_CLOSE to each,
    // newest first, so they close only when the message loop reaches them.
    m_sessions.open_dialogs = [this] { return static_cast<int>(m_dialogs.all().size()); };
    m_sessions.close_dialogs = [this] {
        const std::vector<HWND> open = m_dialogs.all();
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            plat::PostMessage(*it, WM_CLOSE, 0, 0);
    };
}

// The global is cleared only if it still points here, so a newer window's entry stays. The session
// store is unhooked from this UI before the window goes.
CVornWindow::~CVornWindow()
{
    if (g_window_made == this)
        g_window_made = nullptr;
    m_sessions.set_ui(nullptr);
}

// Comparing against the last-made window skips the dynamic_cast in the usual case. Any other view
// yields the cast's result, and a null view yields null.
CVornWindow* CVornWindow::of(CView* view)
{
    if (view != nullptr && view == g_window_made)
        return g_window_made;
    return dynamic_cast<CVornWindow*>(view);
}

// Returns the first pane of the given kind, or null when none matches or the panes are not yet
// made.
CIndicatorPane* CVornWindow::pane(int kind) const
{
    for (const auto& p : m_panes)
        if (p && p->kind() == kind)
            return p.get();
    return nullptr;
}

// GetWindowRect gives screen coordinates, so this is the lowest screen y of any visible pane. It
// is 0 when no pane is visible or none exists.
int CVornWindow::panes_bottom() const
{
    int bottom = 0;
    for (const auto& p : m_panes) {
        RECT r{};
        if (p && p->m_hWnd != 0 && plat::IsWindowVisible(p->m_hWnd) && plat::GetWindowRect(p->m_hWnd, &r))
            bottom = std::max(bottom, static_cast<int>(r.bottom));
    }
    return bottom;
}

// Client coordinates, kept at least one pixel wide and high. For a 100×40 client the rectangle is
// x 125–126 and y 28–29, because right and bottom are clamped to STRIP_WIDTH + 1 and
// TOOLBAR_HEIGHT + 1.
RECT CVornWindow::department_rect() const
{
    RECT rc{};
    plat::GetClientRect(m_hWnd, &rc);
    return RECT{STRIP_WIDTH, TOOLBAR_HEIGHT, std::max<LONG>(rc.right, STRIP_WIDTH + 1),
                std::max<LONG>(rc.bottom - STATUS_HEIGHT, TOOLBAR_HEIGHT + 1)};
}

namespace {
// The view that dialogs made without one are registered with.
CVornWindow* g_registry_window = nullptr;
// Dialogs look the registry up through this function at each registration, so they find whichever
// window is current, and null after OnDestroy has run.
DialogRegistry* registry_window() { return g_registry_window; }
} // namespace

// The language is loaded before the toolbar and panes so that their captions are translated. The
// status line starts empty, and ShowSessionFurniture rebuilds it when a session appears.
int CVornWindow::OnCreate(CREATESTRUCT* cs)
{
    if (CView::OnCreate(cs) == -1)
        return -1;
    g_registry_window = this;
    set_dialog_registry_source(&registry_window);
    // Texts made from here on are translated; the fonts and the About box
    // wait for the message loop.
    lang_load(0);
    CreateToolbar();
    CreatePanes();
    m_status = std::make_unique<CStatusLine>();
    m_status->Create(nullptr, "", WS_CHILD, RECT{0, 0, 10, STATUS_HEIGHT}, this, IDC_STATUS_LINE);
    // The program's fonts, then the start-up About box, once the loop runs.
    PostMessage(WM_SET_FONTS, 0, 0);
    return 0;
}

// The red warnings are hidden and the session closed before the panes, strip and status line are
// destroyed, because the departments' windows sit inside this one. Fonts go last.
void CVornWindow::OnDestroy()
{
    if (g_registry_window == this)
        g_registry_window = nullptr;
    show_red_warnings(false);
    // The session's departments own windows inside this one.
    m_sessions.CloseSession();
    m_shownSession = nullptr;
    for (auto& p : m_panes)
        if (p && p->m_hWnd != 0)
            p->DestroyWindow();
    if (m_strip && m_strip->m_hWnd != 0)
        m_strip->DestroyWindow();
    if (m_status && m_status->m_hWnd != 0)
        m_status->DestroyWindow();
    gfx_delete_fonts();
    CView::OnDestroy();
}

// The size is set before each AddButton, so each button takes its own width. Example: an 85-wide
// face with a 60-pixel caption gets an offset of 12, and a caption wider than the face gets 0.
// Every button except Open starts hidden; all but Restore hold also start disabled until a session
// is shown.
void CVornWindow::CreateToolbar()
{
    m_toolbar.Create(this, IDC_TOOLBAR);
    m_toolbar.SetButtonSize(45, 22);
    for (const ToolSpec& t : kTools) {
        m_toolbar.SetButtonSize(t.width, 22);
        // The buttons have no pictures: each label stands in the middle of its face.
        const char* label = lang_translate(t.label);
        const int offset = std::max(0, (t.width - CBarButton::CaptionWidth(label)) / 2);
        CBarButton* b = m_toolbar.AddButton(label, lang_translate(t.tip), t.id, 0, 0, 0, 2, offset);
        if (is_department(t.id))
            b->SetKind(CBarButton::TOGGLE, TRUE);
        if (t.id != ID_OPEN) {
            b->ShowWindow(SW_HIDE);
            if (t.id != ID_RESTORE_HOLD)
                b->SetState(CBarButton::DISABLED);
        }
    }
}

// The strip starts 400 high, and Reposition fits it later. Pane i is built from kPanes[i] at its
// timer-on position and 105 pixels wide, the same width ShowSessionFurniture gives it when it
// moves the panes.
void CVornWindow::CreatePanes()
{
    m_strip = std::make_unique<CPaneStrip>();
    m_strip->Create(nullptr, "", WS_CHILD, RECT{0, TOOLBAR_HEIGHT, STRIP_WIDTH, TOOLBAR_HEIGHT + 400}, this,
                    IDC_PANE_STRIP);
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const PaneSpec& s = kPanes[i];
        auto p = std::make_unique<CIndicatorPane>(*this, s.id);
        const int y = pane_y(s.id, true);
        p->Create(nullptr, lang_translate(s.title), WS_CHILD, RECT{10, y, 115, y + s.height}, m_strip.get(),
                  static_cast<UINT>(s.id));
        p->SetToolTip(s.tip);
        m_panes[i] = std::move(p);
    }
}

// The status line is placed at the client bottom, clamped to y 0 when the client is shorter than
// the line. The current department's window is moved through its raw handle to fill
// department_rect.
void CVornWindow::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (m_toolbar.m_hWnd != 0)
        m_toolbar.MoveWindow(0, 0, cx, TOOLBAR_HEIGHT);
    // The strip runs down to the bottom, beside the status line.
    if (m_strip && m_strip->m_hWnd != 0)
        m_strip->Reposition();
    if (m_status && m_status->m_hWnd != 0) {
        m_status->MoveWindow(0, std::max(cy - STATUS_HEIGHT, 0), cx, STATUS_HEIGHT);
        m_status->Reposition();
    }
    if (CVornView* v = session(); v != nullptr && v->current_department != nullptr) {
        if (const HWND w = v->current_department->window_handle(); w != 0) {
            RECT r = department_rect();
            plat::MoveWindow(w, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        }
    }
}

// Only the background is painted white here; the toolbar, strip, status line and department window
// draw themselves.
void CVornWindow::OnDraw(HDC hdc)
{
    RECT rc;
    plat::GetClientRect(m_hWnd, &rc);
    FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

// When shown is true, session() must not be null. When it is false the timer flag is never read,
// because the && stops first. Restore hold appears only while the run is on hold. Open is never
// touched here.
void CVornWindow::ShowSessionFurniture(bool shown)
{
    const bool timerOn = shown && session()->config().timer_enabled;
    for (const ToolSpec& t : kTools) {
        CBarButton* b = m_toolbar.FindButton(t.id);
        if (b == nullptr || t.id == ID_OPEN)
            continue;
        if (t.id == ID_RESTORE_HOLD) {
            b->ShowWindow(shown && session()->run_state == RUN_HOLD ? SW_SHOW : SW_HIDE);
            continue;
        }
        b->SetState(shown ? CBarButton::UP : CBarButton::DISABLED);
        b->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
    for (size_t i = 0; i < m_panes.size(); ++i) {
        CIndicatorPane* p = m_panes[i].get();
        if (p == nullptr || p->m_hWnd == 0)
            continue;
        // The Timer pane shows only with the timer on, and the panes below it move up 50 pixels
        // when it is off.
        const bool visible = shown && (p->kind() != IDC_PANE_TIMER || timerOn);
        const int y = pane_y(p->kind(), timerOn);
        p->MoveWindow(10, y, 105, kPanes[i].height);
        p->ShowWindow(visible ? SW_SHOW : SW_HIDE);
        p->InvalidateRect(nullptr, TRUE);
    }
    if (m_strip && m_strip->m_hWnd != 0) {
        m_strip->Reposition();
        m_strip->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }

    // The status line's fields depend on the timer flag: made anew.
    if (m_status && m_status->m_hWnd != 0)
        m_status->DestroyWindow();
    // The old line is destroyed and a new one made, because the timer fields exist only when the
    // timer is on. A hidden line gets no fields, so UpdateStatusFields does nothing until the next
    // show.
    m_status = std::make_unique<CStatusLine>();
    RECT rc;
    plat::GetClientRect(m_hWnd, &rc);
    m_status->Create(nullptr, "", shown ? WS_CHILD | WS_VISIBLE : WS_CHILD,
                     RECT{0, rc.bottom - STATUS_HEIGHT, rc.right, rc.bottom}, this, IDC_STATUS_LINE);
    if (shown) {
        m_status->AddField(1, lang_translate("Status:"), 50, 0, LIGHT_GREY);
        m_status->AddField(2, "", 80, 1, LIGHT_GREY);
        m_status->AddField(3, lang_translate("End:"), 50, 0, LIGHT_GREY);
        m_status->AddField(4, "", 80, 1, LIGHT_GREY);
        if (timerOn) {
            m_status->AddField(5, lang_translate("Timer:"), 50, 0, LIGHT_GREY);
            m_status->AddField(6, "", 80, 1, LIGHT_GREY);
        }
        m_status->Reposition();
        UpdateStatusFields();
    }
}

// Needs the four fields made only while a session is shown, and fills the timer field only when
// all six exist. A white state colour, which would vanish on grey, is shown as grey instead.
void CVornWindow::UpdateStatusFields()
{
    CVornView* v = session();
    if (v == nullptr || !m_status || m_status->GetFieldCount() < 4)
        return;
    // The state's own colour; white, the stopped state's, would vanish on
    // the line's grey.
    const StatusLook look = status_look(v->run_state);
    m_status->SetFieldText(1, lang_translate(look.text), look.colour == RGB(255, 255, 255) ? LIGHT_GREY : look.colour);
    m_status->SetFieldText(3, date_text(v->clock.session_end, v->clock.date_order).c_str(), LIGHT_GREY);
    if (m_status->GetFieldCount() >= 6)
        m_status->SetFieldText(5, timer_text(v->timer.remaining).c_str(), LIGHT_GREY);
}

// Returns at once while the same session is on view, so calling it on every idle step costs almost
// nothing. On a change, the clock is pointed at the Clock pane and the menu, title, furniture,
// department buttons and status are all rebuilt for the new session, or for none.
void CVornWindow::SyncSession()
{
    CVornView* v = session();
    if (v == m_shownSession)
        return;
    m_shownSession = v;
    if (v != nullptr)
        v->clock.set_display(pane(IDC_PANE_CLOCK));
    auto* frame = dynamic_cast<CMainFrame*>(GetParent());
    if (frame != nullptr) {
        frame->LoadMainMenu(v != nullptr ? IDR_SESSION_MENU : IDR_START_MENU);
        if (v != nullptr)
            TutorSessionMenu(*this, plat::GetMenu(frame->m_hWnd));
        // Only a scenario that names a story offers it again, in the fifth popup.
        if (v != nullptr && !v->story_file.empty())
            if (HMENU fifth = GetSubMenu(plat::GetMenu(frame->m_hWnd), 4); fifth != 0) {
                AppendMenu(fifth, MF_STRING, ID_BACKGROUND_STORY, lang_translate("&Background story"));
                plat::DrawMenuBar(frame->m_hWnd);
            }
        frame->SetWindowText(main_window_title(m_sessions.configuration(), v).c_str());
    }
    ShowSessionFurniture(v != nullptr);
    if (v != nullptr) {
        department_switched(v->shown_command);
        run_state_changed(v->run_state);
    }
    plat::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Pending session requests are processed first, so SyncSession sees any session just opened or
// closed.
void CVornWindow::IdleStep()
{
    m_sessions.IdleStep();
    SyncSession();
}

// Works only when the session menu is loaded. The second to fourth popups are rebuilt from the
// three menu tables, with position 0 of each table unused. The id is 300 + 100·k + pos: the fifth
// entry of the second table gets 405. Empty or "-" texts become separators.
void CVornWindow::FillDepartmentMenus()
{
    CVornView* v = session();
    auto* frame = dynamic_cast<CMainFrame*>(GetParent());
    if (v == nullptr || frame == nullptr || frame->loaded_menu != IDR_SESSION_MENU)
        return;
    HMENU bar = plat::GetMenu(frame->m_hWnd);
    for (int k = 0; k < 3; ++k) {
        HMENU popup = GetSubMenu(bar, 1 + k);
        if (popup == 0)
            continue;
        while (GetMenuItemCount(popup) > 0)
            DeleteMenu(popup, 0, MF_BYPOSITION);
        const MenuTable& table = v->menu_tables.tables[static_cast<size_t>(k)];
        for (int pos = 1; pos <= table.count && pos < MENU_TABLE_TEXTS; ++pos) {
            const std::string& text = table.texts[static_cast<size_t>(pos)];
            if (text.empty() || text == "-")
                AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
            else
                AppendMenu(popup, MF_STRING, static_cast<UINT_PTR>(300 + 100 * k + pos), text.c_str());
        }
    }
    plat::DrawMenuBar(frame->m_hWnd);
}

// ---- what the session tells the windows -------------------------------------------

void CVornWindow::run_state_changed(int16_t state)
{
    // The Status pane is invalidated on every state change.
    if (CIndicatorPane* p = pane(IDC_PANE_STATUS))
        p->InvalidateRect(nullptr, FALSE);
    // While running the clock is drawn by the hour; once the run stops it
    // shows the minute it stopped at.
    if (CIndicatorPane* p = pane(IDC_PANE_CLOCK); p != nullptr && state != RUN_RUNNING)
        p->InvalidateRect(nullptr, FALSE);
    UpdateStatusFields();
}

// Shows or hides only the Restore hold button; its enabled state is left as it is.
void CVornWindow::show_restore_hold(bool shown)
{
    if (CBarButton* b = m_toolbar.FindButton(ID_RESTORE_HOLD))
        b->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CVornWindow::timer_changed()
{
    if (CIndicatorPane* p = pane(IDC_PANE_TIMER))
        p->InvalidateRect(nullptr, FALSE);
    UpdateStatusFields();
}

// Of the notice bits, only reputation, cash and profit are mapped to panes; any other bit is
// ignored.
void CVornWindow::panes_changed(unsigned panes)
{
    const std::pair<unsigned, int> kinds[] = {
        {PANE_REPUTATION, IDC_PANE_REPUTATION}, {PANE_CASH, IDC_PANE_CASH}, {PANE_PROFIT, IDC_PANE_PROFIT}};
    for (const auto& [bit, kind] : kinds) {
        CIndicatorPane* p = (panes & bit) != 0 ? pane(kind) : nullptr;
        if (p == nullptr || p->m_hWnd == 0)
            continue;
        // A notice that leaves the pane's text as it was last drawn (a
        // reputation moved within its shown figure) has nothing to redraw.
        if (p->painted_text() == p->value_text())
            continue;
        // At once, as the figure changes, not when the message loop comes
        // round to the pane.
        p->InvalidateRect(nullptr, FALSE);
        // UpdateWindow paints the invalidated pane before returning, even in the middle of a run.
        plat::UpdateWindow(p->m_hWnd);
    }
}

// Disabled department buttons are left alone. Of the enabled ones, only the button for command_id
// is pressed in, and a command id outside the range presses none.
void CVornWindow::department_switched(int command_id)
{
    for (int id = ID_MARKETING; id <= ID_FINANCE; ++id)
        if (CBarButton* b = m_toolbar.FindButton(id); b != nullptr && b->GetState() != CBarButton::DISABLED)
            b->SetState(id == command_id ? CBarButton::DOWN : CBarButton::UP);
    FillDepartmentMenus();
}

// ---- commands ------------------------------------------------------------------------

void CVornWindow::RunCommand()
{
    // RunPrecheck may refuse the run before any dialog is offered.
    CVornView* v = session();
    if (v == nullptr || !v->RunPrecheck())
        return;
    std::optional<RunChoice> choice = run_dialog(this, v->clock.date_order);
    // The run starts only if the dialog was not cancelled and the same session is still current
    // when it returns.
    if (choice && session() == v)
        v->Run(*choice);
}

// The Run button becomes Continue when the session allows continuing. Any id not listed is shown
// in a plain message box.
void CVornWindow::OnButtonPressed(int id)
{
    switch (id) {
    case ID_OPEN:
    case ID_SAVE:
    case ID_MARKETING:
    case ID_PRODUCTION:
    case ID_PURCHASING:
    case ID_FINANCE:
    case ID_RESTORE_HOLD:
    case ID_STOP:
        ExecuteCommand(id);
        break;
    case ID_RUN:
        ExecuteCommand(session() != nullptr && session()->ContinueEnabled() ? ID_CONTINUE : ID_RUN);
        break;
    default: {
        char text[40];
        std::snprintf(text, sizeof text, "Button Id: %d", id);
        lang_message_box(m_hWnd, text, "Button pressed", MB_OK);
    }
    }
}

// Session commands quietly do nothing without a session. SyncSession runs after every command, so
// a session opened or closed here reaches the window at once. False is returned only by the
// default branch.
bool CVornWindow::ExecuteCommand(int id)
{
    CVornView* v = session();
    bool handled = true;
    switch (id) {
    case ID_OPEN:
        OnOpenSession(m_sessions, this, data_folder);
        break;
    case ID_SAVE:
        if (v != nullptr)
            SaveSessionAs(*v);
        break;
    case ID_RUN:
        RunCommand();
        break;
    case ID_RUN_ON_DAY:
        if (v != nullptr)
            v->RunOnDay();
        break;
    case ID_RUN_YEAR:
        if (v != nullptr)
            v->RunYear();
        break;
    case ID_CONTINUE:
        if (v != nullptr)
            v->Continue();
        break;
    case ID_STOP:
        if (v != nullptr)
            v->Stop();
        break;
    case ID_RESTORE_HOLD:
        if (v != nullptr && v->run_state == RUN_HOLD)
            v->RestoreHold();
        break;
    case ID_MARKETING:
    case ID_PRODUCTION:
    case ID_PURCHASING:
    case ID_FINANCE:
        if (v != nullptr)
            v->SwitchDepartment(id);
        break;
    case ID_TIMER_TEN_MINUTES:
        if (v != nullptr)
            v->AddTimerTenMinutes();
        break;
    case ID_LOGGING:
        if (v != nullptr)
            v->ToggleLogging();
        break;
    case ID_SAVE_POLICIES:
        if (v != nullptr)
            SavePoliciesCommand(*v);
        break;
    case ID_LOAD_POLICIES:
        if (v != nullptr)
            LoadPoliciesCommand(*v);
        break;
    case ID_BACKGROUND_STORY:
        if (v != nullptr)
            show_story(v->story_file);
        break;
    case ID_CHANGE_SEED:
        if (v != nullptr)
            if (std::optional<int32_t> seed = change_seed(v->random_seed))
                v->ChangeSeed(*seed);
        break;
    // MayCloseSession can veto the close. Otherwise the request is queued and processed straight
    // away, not at the next idle step.
    case ID_CLOSE_SESSION:
        if (!MayCloseSession(v, "Close Session"))
            break;
        m_sessions.RequestClose();
        m_sessions.ProcessRequests();
        break;
    case ID_HELP_CONTENTS:
        WinHelp(m_hWnd, "vorn.hlp", HELP_CONTENTS, 0);
        break;
    case ID_INFORMATION:
        if (v != nullptr)
            general_information_dialog(this);
        break;
    case ID_SET_MACHINE_WORK_PERCENT:
        if (v != nullptr && machine_work_percent_allowed(v->clock))
            machine_work_percent_dialog(this);
        break;
    case ID_INTERMISSION:
        intermission_dialog(this);
        break;
    case ID_POLICY_DECISIONS:
        if (v != nullptr)
            policy_decisions_dialog(this);
        break;
    case ID_SHOW_ID:
        if (v != nullptr)
            lang_message_box(m_hWnd, v->ToggleShowIds() ? "Show ID - ON" : "Show ID - OFF", v->config().title.c_str(),
                             MB_OK);
        break;
    case ID_PAUSE_EVENTS:
        if (v != nullptr)
            lang_message_box(m_hWnd, v->TogglePauseEvents() ? "Pause Events ON" : "Pause Events OFF",
                             v->config().title.c_str(), MB_OK);
        break;
    case ID_WRITE_LANG:
        if (v != nullptr)
            ToggleWriteLangs();
        break;
    case ID_COMPARE:
        StartCompare();
        break;
    case ID_SHOW_FG:
        // The figures make the text; its words are translated as it is built.
        if (v != nullptr) {
            const std::string text = finished_goods_text(*v);
            plat::MessageBox(m_hWnd, text.c_str(), std::string(lang_translate(v->config().title.c_str())).c_str(), MB_OK);
        }
        break;
    case ID_VERSION:
        lang_message_box(m_hWnd, VORN_VERSION_TEXT, "VORN Version", MB_OK | MB_ICONINFORMATION);
        break;
    case ID_VIEW_GRAPH:
        if (v != nullptr && v->marketing != nullptr)
            v->marketing->flip_sales_graph();
        break;
    case ID_VIEW_TOTAL_LOAD:
        if (v != nullptr && v->production != nullptr)
            v->production->flip_total_load();
        break;
    case ID_SUMMARY_GRAPHS:
        if (v != nullptr && v->finance != nullptr)
            v->finance->flip_summary_graphs();
        break;
    case ID_PROFIT_GRAPH:
        if (v != nullptr && v->finance != nullptr)
            v->finance->flip_show_profit();
        break;
    case ID_SEARCH_HELP:
        not_implemented("Search for help on");
        break;
    default:
        // The department menu ids reach the department through the frame.
        handled = handle_tutor_command(*this, id) || (id >= 301 && id <= 599);
    }
    // Opening, closing or switching sessions above is reflected in the window before returning.
    SyncSession();
    return handled;
}

// Does nothing without a session. Orders leads to Marketing and Materials to Purchasing, through
// the same path as the toolbar buttons.
void CVornWindow::DepartmentButton(int id)
{
    CVornView* v = session();
    if (v == nullptr)
        return;
    switch (id) {
    case BUTTON_LEGEND:
        // Help of the department on view, whichever window was pressed.
        if (v->current_department != nullptr)
            v->current_department->show_help();
        break;
    case BUTTON_ORDERS:
        ExecuteCommand(ID_MARKETING);
        break;
    case BUTTON_MATERIALS:
        ExecuteCommand(ID_PURCHASING);
        break;
    case BUTTON_RED_WARNINGS:
        v->ShowRedWarnings(TRUE);
        break;
    default:
        break;
    }
}

// Expects a session: ExecuteCommand checks for one before calling. The flag alternates between 0
// and 1, and the language is reloaded with the new value.
void CVornWindow::ToggleWriteLangs()
{
    CVornView* v = session();
    v->write_langs = v->write_langs != 0 ? 0 : 1;
    lang_load(v->write_langs);
    lang_message_box(m_hWnd, v->write_langs != 0 ? "Writing Langs ON" : "Writing Langs OFF", v->config().title.c_str(),
                     MB_OK);
}

// Only offered while a run log is written and the comparer is there; what
// it does with the log is its own affair, so its start is not checked.
void CVornWindow::StartCompare()
{
    // A run log name long enough to overflow the 1200-character buffer is cut off by snprintf.
    CVornView* v = session();
    if (v == nullptr || v->logging == 0 || v->compare_available == 0 || !v->run_log)
        return;
    char command[1200];
    std::snprintf(command, sizeof command, "%s %s", COMPARE_PROGRAM, v->run_log->name().c_str());
    WinExec(command, SW_SHOWNORMAL);
}

// The tutor is told of each dialog that goes, after it has left the registry.
void CVornWindow::remove_dialog(HWND dialog)
{
    m_dialogs.remove(dialog);
    TutorDialogGone(dialog);
}

// Only the low word, the command id, is used; the notification code and control handle are
// ignored.
BOOL CVornWindow::OnCommand(WPARAM wParam, LPARAM)
{
    return ExecuteCommand(static_cast<int>(LOWORD(wParam))) ? TRUE : FALSE;
}

// WM_SET_FONTS arrives once, posted from OnCreate, so the fonts and the start-up About box wait
// until the message loop runs. WM_RESUME_DEPARTMENT returns the session's answer, or 0 when there
// is no session.
BOOL CVornWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == WM_BUTTON_PRESSED) {
        OnButtonPressed(static_cast<int>(wParam));
        result = 0;
        return TRUE;
    }
    if (msg == WM_SET_FONTS) {
        gfx_create_fonts(lang_font("Ms Sans Serif"), lang_font("Ms Sans Serif"), lang_font("Ms Serif"));
        if (auto* app = dynamic_cast<CVornApp*>(AfxGetApp()); app != nullptr && app->about_at_start)
            show_about_box(this, app->configuration, true);
        result = 0;
        return TRUE;
    }
    if (msg == WM_RESUME_DEPARTMENT) {
        result = session() != nullptr ? session()->OnResumeDepartment() : 0;
        return TRUE;
    }
    return CView::OnMessage(msg, wParam, lParam, result);
}
