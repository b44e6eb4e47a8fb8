// The Production department's window: the title "Machines", one box per
// machine drawn by the machine itself, and the "View total load" check box.
// The panel of the windowed program serves it; headless none of this runs.
#include "app/view.h"
#include "foundation/draw.h"
#include "foundation/lang.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/msg.h"
#include "plat/window.h"
#include "production/production_dept.h"
#include "production/dc_painter.h"
#include "production/production_dialogs.h"
#include "production/route_dialogs.h"
#include "production/work_order_lists.h"
#include "uikit/info_tip.h"
#include "plat/fw/app.h"
#include "production/production_wnd.h"
#include "session_ui.h"
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

using namespace plat;

namespace {

struct Box {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// A machine's box: at its screen position, the machine's box width wide and
// 20 plus a unit row for each unit high, scaled.
Box box_of(const RMachine& m, float sx, float sy)
{
    const int w = static_cast<int>(RMachine::BOX_WIDTH * sx);
    const int h = 20 + static_cast<int>(m.active_units * RMachine::UNIT_ROW_HEIGHT * sy);
    return Box{m.panel_x, m.panel_y, m.panel_x + w, m.panel_y + h};
}

// The machine's box as the plant is fitted: its left top and its size.
struct Placed {
    int x, y, w, h;
};

} // namespace

namespace {
// Room kept right of and below the last box: its outline reaches past it.
constexpr int PLANT_MARGIN = 6;
// The heading's place and font.
constexpr int HEADING_X = 5, HEADING_Y = 34, HEADING_POINTS = 14;
} // namespace

void ProductionDepartment::fit_plant()
{
    if (!engine_ || engine_->Machines.empty())
        return;
    content_.fit(window_handle(), [this] {
        place_machines();
        return POINT{plant_right_, plant_bottom_};
    });
}

RECT ProductionDepartment::heading_rect() const
{
    const std::string title = lang_translate("Machines");
    SIZE size{};
    const HWND w = window_handle();
    if (HDC dc = w != 0 ? GetDC(w) : 0; dc != 0) {
        HFONT font = make_font(lang_font("Ms Sans Serif"), HEADING_POINTS, true, true, false, false, false);
        HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
        GetTextExtentPoint32(dc, title.c_str(), static_cast<int>(title.size()), &size);
        if (font != 0) {
            SelectObject(dc, old);
            DeleteObject(font);
        }
        ReleaseDC(w, dc);
    }
    return RECT{HEADING_X, HEADING_Y, HEADING_X + size.cx, HEADING_Y + size.cy};
}

void ProductionDepartment::place_machines()
{
    const HWND w = window_handle();
    RECT client{};
    GetClientRect(w, &client);
    if (client.right <= 0 || client.bottom <= 0)
        return;
    const float sx = view_ != nullptr ? view_->scale_x : 1.0f;
    const float sy = view_ != nullptr ? view_->scale_y : 1.0f;
    constexpr int GAP = 4;
    // The texts keep their font whatever the scale: a box narrower than
    // this, or a unit row lower, would run its texts into each other.
    constexpr float LEAST_X = 0.85f, LEAST_Y = 0.95f;
    const auto& machines = engine_->Machines;
    auto height_of = [](const RMachine& m, float fy) {
        return RMachine::BOX_TITLE_HEIGHT + static_cast<int>(m.active_units * RMachine::UNIT_ROW_HEIGHT * fy);
    };
    // The whole plant across the window: the scenario may place a machine
    // anywhere on its grid, so its box can reach past the window's edge.
    // Places and widths shrink together.
    float reach_x = 1;
    for (const auto& m : machines)
        reach_x = std::max(reach_x, static_cast<float>(m->grid_x) * sx + RMachine::BOX_WIDTH * sx + GAP);
    float fx = std::max(std::min(LEAST_X, sx), sx * std::min(1.0f, static_cast<float>(client.right) / reach_x));
    std::vector<Placed> placed(machines.size());
    for (size_t i = 0; i < machines.size(); ++i)
        placed[i].x = static_cast<int>(static_cast<float>(machines[i]->grid_x) * fx);
    // Each box no wider than the room to the next one on its right, so that
    // no box draws its units under another's.
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = 0; j < placed.size(); ++j) {
            const int dx = placed[j].x - placed[i].x;
            const int dy = std::abs(static_cast<int>(machines[j]->grid_y) - static_cast<int>(machines[i]->grid_y));
            if (i == j || dx <= GAP || static_cast<float>(dy) * sy >= static_cast<float>(height_of(*machines[i], sy)))
                continue;
            fx = std::min(fx, std::max(std::min(LEAST_X, sx), static_cast<float>(dx - GAP) / RMachine::BOX_WIDTH));
        }
    // Down the window: places at the window's scale, rows as low as their
    // texts allow where the plant is taller than the window, and, top to
    // bottom, a box that meets one above it moved below it.
    std::vector<size_t> order(placed.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return machines[a]->grid_y < machines[b]->grid_y; });
    const float lowest = std::min(LEAST_Y, sy);
    // The top row stays where the scenario puts it.
    float top = static_cast<float>(client.bottom);
    for (const auto& m : machines)
        top = std::min(top, static_cast<float>(m->grid_y) * sy);
    // A machine placed at the grid's top would lie under the title band or
    // over the heading: the whole plant moves down clear of them.
    const RECT heading = heading_rect();
    std::vector<RECT> areas(placed.size());
    float fy = sy;
    for (float ky = 1.0f;; ky *= 0.95f) {
        fy = std::max(lowest, sy * ky);
        int bottom = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            Placed& b = placed[order[k]];
            b.w = static_cast<int>(RMachine::BOX_WIDTH * fx);
            b.h = height_of(*machines[order[k]], fy);
            b.y = static_cast<int>(top + (static_cast<float>(machines[order[k]]->grid_y) * sy - top) * ky);
            for (size_t q = 0; q < k; ++q) {
                const Placed& a = placed[order[q]];
                if (a.x + a.w + GAP <= b.x || b.x + b.w + GAP <= a.x)
                    continue;
                b.y = std::max(b.y, a.y + a.h + GAP);
            }
        }
        // Each box with the outline its machine draws round it.
        for (size_t i = 0; i < placed.size(); ++i)
            areas[i] = RECT{placed[i].x - 2, placed[i].y - 2, placed[i].x + placed[i].w + 2,
                            placed[i].y + placed[i].h + 5};
        const int down = ContentScroll::clearance(areas, heading);
        for (Placed& b : placed) {
            b.y += down;
            bottom = std::max(bottom, b.y + b.h);
        }
        if (bottom <= client.bottom || ky < 0.05f)
            break;
    }
    ui_->fit_x = fx;
    ui_->fit_y = fy;
    plant_right_ = 0;
    plant_bottom_ = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        machines[i]->panel_x = static_cast<uint16_t>(std::clamp(placed[i].x, 0, 0xFFFF));
        machines[i]->panel_y = static_cast<uint16_t>(std::clamp(placed[i].y, 0, 0xFFFF));
        plant_right_ = std::max(plant_right_, placed[i].x + placed[i].w + PLANT_MARGIN);
        plant_bottom_ = std::max(plant_bottom_, placed[i].y + placed[i].h + PLANT_MARGIN);
    }
}

void ProductionDepartment::create_controls(HWND parent)
{
    // The dialogs exist only where there is a window to open them from.
    register_production_templates(AfxGetResourceHandle());
    // The program's one information popup belongs to the Production window.
    info_tip_ = std::make_unique<CInfoTipWnd>();
    if (info_tip_->Create(CWnd::FromHandle(parent)))
        set_program_info_tip(info_tip_.get());
    else
        info_tip_.reset();
    load_box_ = CreateWindow("BUTTON", lang_translate("View total load"), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                             0, 5, 95, 20, parent, static_cast<HMENU>(IDC_PRD_TOTAL_LOAD_BOX), 0, nullptr);
    if (load_box_ == 0)
        return;
    if (HFONT font = gfx_font(1); font != 0)
        SendMessage(load_box_, WM_SETFONT, static_cast<WPARAM>(font), 0);
    if (engine_)
        SendMessage(load_box_, BM_SETCHECK, engine_->show_load != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ProductionDepartment::destroy_controls()
{
    load_box_ = 0;
    if (info_tip_) {
        if (program_info_tip() == info_tip_.get())
            set_program_info_tip(nullptr);
        if (info_tip_->m_hWnd != 0)
            info_tip_->DestroyWindow();
        info_tip_.reset();
    }
}

void ProductionDepartment::size(int cx, int)
{
    if (load_box_ != 0)
        MoveWindow(load_box_, cx - 100, 5, 95, 20, TRUE);
    fit_plant();
}

HBRUSH ProductionDepartment::control_colour(HDC dc, HWND control)
{
    if (control != load_box_ || load_box_ == 0)
        return 0;
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

bool ProductionDepartment::command(int id, int code, HWND)
{
    if (id == POSTED_COMMAND_ID) {
        run_posted_commands();
        return true;
    }
    if (id != IDC_PRD_TOTAL_LOAD_BOX || code != BN_CLICKED || load_box_ == 0)
        return false;
    set_total_load(SendMessage(load_box_, BM_GETCHECK, 0, 0) == BST_CHECKED);
    return true;
}

void ProductionDepartment::flip_total_load()
{
    if (!engine_)
        return;
    const bool shown = engine_->show_load == 0;
    if (load_box_ != 0)
        SendMessage(load_box_, BM_SETCHECK, shown ? BST_CHECKED : BST_UNCHECKED, 0);
    set_total_load(shown);
}

void ProductionDepartment::refresh_link_buttons()
{
    if (engine_)
        engine_->update_link_buttons();
}

void ProductionDepartment::set_total_load(bool shown)
{
    engine_->show_load = shown ? 1 : 0;
    if (shown)
        engine_->refresh_machine_loads();
    else
        Repaint();
}

void ProductionDepartment::paint(HDC dc, float, float)
{
    if (engine_)
        fit_plant();
    // The heading and the plant below the title band, moved back by what is
    // scrolled.
    ContentScroll::clip_below_band(dc, window_handle());
    SetViewportOrgEx(dc, -content_.x(), -content_.y(), nullptr);
    HFONT font = make_font(lang_font("Ms Sans Serif"), HEADING_POINTS, true, true, false, false, false);
    HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(128, 128, 128));
    const std::string title = lang_translate("Machines");
    TextOut(dc, HEADING_X, HEADING_Y, title.c_str(), static_cast<int>(title.size()));
    if (font != 0) {
        SelectObject(dc, old);
        DeleteObject(font);
    }
    if (!engine_ || (view_ != nullptr && view_->machine_drawing_suspended != 0))
        return;
    DcPainter painter(dc);
    ui_->painting = &painter;
    struct Done {
        SessionUi& ui;
        ~Done() { ui.painting = nullptr; }
    } done{*ui_};
    for (const auto& m : engine_->Machines)
        m->draw();
}

float ProductionDepartment::fit_scale_x() const { return ui_ ? ui_->scale_x() : 1.0f; }

float ProductionDepartment::fit_scale_y() const { return ui_ ? ui_->scale_y() : 1.0f; }

int ProductionDepartment::machine_at(int x, int y) const
{
    // A box scrolled under the title band is not there to be clicked.
    if (!engine_ || y < ContentScroll::TITLE_BAND)
        return -1;
    const float sx = ui_->scale_x(), sy = ui_->scale_y();
    x += content_.x();
    y += content_.y();
    for (size_t i = 0; i < engine_->Machines.size(); ++i)
        if (box_of(*engine_->Machines[i], sx, sy).holds(x, y))
            return static_cast<int>(i);
    return -1;
}

HCURSOR ProductionDepartment::cursor_at(int x, int y)
{
    return machine_at(x, y) >= 0 && view_ != nullptr ? view_->hand_cursor : 0;
}

void ProductionDepartment::left_down(int x, int y, UINT)
{
    if (!engine_ || window_handle() == 0)
        return;
    if (const int machine = machine_at(x, y); machine >= 0) {
        CWaitingWOsDlg dlg(*engine_, machine, nullptr);
        dlg.DoModal();
        return;
    }
    constexpr int BAND = 30;
    if (view_ != nullptr && view_->management_feature != 0 && y >= BAND)
        view_->SwitchDepartment(ID_MANAGEMENT);
}

void ProductionDepartment::draw_machine_at(HDC dc, int machine, const plat::RECT& frame)
{
    if (!engine_ || machine < 0 || static_cast<size_t>(machine) >= engine_->Machines.size())
        return;
    RMachine& m = *engine_->Machines[static_cast<size_t>(machine)];
    struct Kept {
        RMachine& m;
        uint16_t x, y;
        std::vector<std::array<int16_t, 5>> drawn;
        Painter* painting;
        SessionUi& ui;
        float fit_x, fit_y;
        ~Kept()
        {
            m.panel_x = x;
            m.panel_y = y;
            for (size_t i = 0; i < drawn.size() && i < m.Units.size(); ++i)
                std::copy(drawn[i].begin(), drawn[i].end(), m.Units[i]->drawn);
            ui.painting = painting;
            ui.fit_x = fit_x;
            ui.fit_y = fit_y;
        }
    } kept{m, m.panel_x, m.panel_y, {}, ui_->painting, *ui_, ui_->fit_x, ui_->fit_y};
    for (const auto& u : m.Units) {
        std::array<int16_t, 5> d{};
        std::copy(std::begin(u->drawn), std::end(u->drawn), d.begin());
        kept.drawn.push_back(d);
        // Drawn in full whatever the window last showed.
        std::fill(std::begin(u->drawn), std::end(u->drawn), static_cast<int16_t>(-1));
    }
    // The window's scale follows the screen; the dialog's frame does not: a
    // machine drawn at the window's scale would run over the controls beside it.
    const float units = static_cast<float>(std::max<int>(1, m.active_units));
    const float fit_x = static_cast<float>(frame.right - frame.left) / RMachine::BOX_WIDTH;
    const float fit_y = (static_cast<float>(frame.bottom - frame.top) - RMachine::BOX_TITLE_HEIGHT) /
                        (RMachine::UNIT_ROW_HEIGHT * units);
    ui_->fit_x = std::max(0.1f, std::min(ui_->scale_x(), fit_x));
    ui_->fit_y = std::max(0.1f, std::min(ui_->scale_y(), fit_y));
    m.panel_x = static_cast<uint16_t>(std::max(0, static_cast<int>(frame.left)));
    m.panel_y = static_cast<uint16_t>(std::max(0, static_cast<int>(frame.top)));
    DcPainter painter(dc);
    ui_->painting = &painter;
    m.draw();
}

void ProductionDepartment::draw_into(HDC dc, const std::function<void()>& drawing)
{
    if (!engine_ || dc == 0 || !drawing)
        return;
    struct Restore {
        SessionUi& ui;
        Painter* was;
        ~Restore() { ui.painting = was; }
    } restore{*ui_, ui_->painting};
    DcPainter painter(dc);
    ui_->painting = &painter;
    drawing();
}

void ProductionDepartment::invalidate_machine(int machine)
{
    if (!engine_ || machine < 0 || static_cast<size_t>(machine) >= engine_->Machines.size())
        return;
    const RMachine& m = *engine_->Machines[static_cast<size_t>(machine)];
    // The outline the machine draws reaches past its box by a few pixels.
    const int w = static_cast<int>(RMachine::BOX_WIDTH * ui_->scale_x());
    const int h = 25 + m.active_units * static_cast<int>(RMachine::UNIT_ROW_HEIGHT * ui_->scale_y());
    invalidate_area(m.panel_x, m.panel_y, w + 1, h);
}

void ProductionDepartment::draw_notice(std::string_view text)
{
    const HWND w = window_handle();
    if (w == 0)
        return;
    HDC dc = GetDC(w);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(192, 192, 192));
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, 30, 30, text.data(), static_cast<int>(text.size()));
    ReleaseDC(w, dc);
}

void ProductionDepartment::invalidate_area(int x, int y, int w, int h)
{
    // The plant's places, drawn moved back by what is scrolled.
    const RECT r{x - content_.x(), y - content_.y(), x - content_.x() + w, y - content_.y() + h};
    invalidate(&r, false);
}
