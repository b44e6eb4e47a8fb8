// Every window a student opens from a department's menus, on a plant larger
// than the sample's (five machines), with customer and supplier names of the
// longest length a scenario may give and seven-digit money: no control lies
// over another, no text is cut (measured with the layer's text extents in
// the control's own font), every control stays inside its window. Each
// window's picture is kept for people to look at.
#include "appgui/vorn_gui.h"
#include "app/panes.h"
#include "foundation/lang.h"
#include "marketing/contract_dialogs.h"
#include "marketing/marketing_ids.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/menu.h"
#include "plat/testing.h"
#include "plat/testing_controls.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "finance/finance_dept.h"
#include "finance/finance_wnd.h"
#include "marketing/marketing_dept.h"
#include "marketing/marketing_wnd.h"
#include "production/production_dept.h"
#include "production/info_dialogs.h"
#include "production/production_ids.h"
#include "production/production_wnd.h"
#include "purchasing/purchasing_dept.h"
#include "purchasing/purchasing_ids.h"
#include "support/sample_program.h"
#include "support/scenario.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace plat;

namespace {

// Names of the longest length the scenario loader takes (29 characters).
const std::string kCustomer1 = "Northwestern Heavy Industries";
const std::string kCustomer2 = "Southern Agricultural Machine";
const std::string kSupplier1 = "International Metal Supply Co";
const std::string kSupplier2 = "Precision Castings and Forges";

void replace_all(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The sample made larger: M1's record copied as M3, M4 and M5 at places of
// their own, the two customers and two suppliers renamed to 29 characters,
// the opening cash at seven digits.
std::string large_plant(const std::string& folder)
{
    std::ifstream in(folder + "/SAMPLE.VNB", std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    const size_t machines = text.find("[RMachines]\n^2^@\n");
    const size_t jobs = text.find("[RJobs]");
    const size_t m1 = text.find("^20^40^7^0^14^0^10^2^100^1^M1^");
    const size_t m2 = text.find("^260^40^7^0^14^0^5^1^100^2^M2^");
    if (machines == std::string::npos || jobs == std::string::npos || m1 == std::string::npos ||
        m2 == std::string::npos || m1 > m2 || m2 > jobs)
        return {};
    const std::string record = text.substr(m1, m2 - m1);
    std::string copies;
    const struct {
        const char* at;
        const char* name;
    } more[] = {{"^500^40^", "^M3^"}, {"^20^220^", "^M4^"}, {"^260^220^", "^M5^"}};
    for (const auto& m : more) {
        std::string r = record;
        r.replace(0, std::string("^20^40^").size(), m.at);
        replace_all(r, "^M1^", m.name);
        copies += r;
    }
    text.insert(jobs, copies);
    text.replace(machines, std::string("[RMachines]\n^2^@\n").size(), "[RMachines]\n^5^@\n");
    replace_all(text, "^C1^", "^" + kCustomer1 + "^");
    replace_all(text, "^C2^", "^" + kCustomer2 + "^");
    replace_all(text, "^Alpha Metals^", "^" + kSupplier1 + "^");
    replace_all(text, "^Beta Supply^", "^" + kSupplier2 + "^");
    replace_all(text, "[FINANCE]\n^300000^", "[FINANCE]\n^3000000^");
    const std::string path = folder + "/LARGE.VNB";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string text_of(HWND h)
{
    char text[512] = {};
    GetWindowText(h, text, sizeof text);
    return text;
}

std::string class_of(HWND h)
{
    char name[32] = {};
    GetClassName(h, name, sizeof name);
    return name;
}

RECT client_rect_of(HWND dlg, HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(0, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// A text's size in a control's own font.
SIZE extent_in(HWND control, std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    SIZE size{};
    if (text.empty())
        return size;
    const HDC dc = GetDC(control);
    const HGDIOBJ font = static_cast<HGDIOBJ>(SendMessage(control, WM_GETFONT, 0, 0));
    const HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (old != 0)
        SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

std::string describe(HWND h)
{
    std::ostringstream s;
    const RECT r = client_rect_of(GetParent(h), h);
    s << class_of(h) << " " << GetDlgCtrlID(h) << " \"" << text_of(h) << "\" (" << r.left << "," << r.top << ")-("
      << r.right << "," << r.bottom << ")";
    return s.str();
}

// What is wrong with the layout of a window as it is shown: one line each.
std::vector<std::string> layout_faults(HWND dlg)
{
    std::vector<std::string> faults;
    RECT client{};
    GetClientRect(dlg, &client);
    std::vector<HWND> shown;
    for (HWND h = GetWindow(dlg, GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h))
            shown.push_back(h);
    auto is_frame = [](HWND h) {
        const LONG style = GetWindowLong(h, GWL_STYLE);
        const std::string cls = class_of(h);
        if (cls == "BUTTON")
            return (style & 0x0F) == BS_GROUPBOX;
        if (cls == "STATIC") {
            const LONG type = style & 0x1F;
            return type >= 4 && type <= 0x12 && type != 0xC; // frames, rectangles, pictures
        }
        return false;
    };
    for (HWND h : shown) {
        const RECT r = client_rect_of(dlg, h);
        if (!contains(client, r))
            faults.push_back("outside the window: " + describe(h));
        if (is_frame(h))
            continue;
        for (HWND o : shown)
            if (o < h && !is_frame(o) && overlaps(r, client_rect_of(dlg, o)))
                faults.push_back("overlap: " + describe(h) + " and " + describe(o));
        // Texts whole: a one-line control holds its text's width, a
        // wrapping static as many lines as its text takes.
        const std::string cls = class_of(h);
        const std::string text = text_of(h);
        if (text.empty())
            continue;
        const SIZE size = extent_in(h, text);
        const int width = r.right - r.left, height = r.bottom - r.top;
        const LONG style = GetWindowLong(h, GWL_STYLE);
        if (cls == "BUTTON") {
            const LONG kind = style & 0x0F;
            const bool box = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
                             kind == BS_AUTORADIOBUTTON || kind == BS_3STATE || kind == BS_AUTO3STATE;
            const int need = size.cx + (box ? 18 : 6);
            if (need > width || size.cy > height)
                faults.push_back("text cut: " + describe(h));
        } else if (cls == "STATIC") {
            const LONG type = style & 0x1F;
            if (type > 2 && type != 0xC)
                continue;
            if (text.find('\n') != std::string::npos)
                continue;
            if (type == 0 && width > 0) {
                // Wrapped at the width: rough count of the lines it takes.
                const int lines = static_cast<int>((size.cx + width - 1) / width);
                if (size.cx > width && lines * size.cy > height)
                    faults.push_back("text cut: " + describe(h));
                if (size.cy > height)
                    faults.push_back("text cut: " + describe(h));
            } else if (size.cx > width || size.cy > height) {
                faults.push_back("text cut: " + describe(h));
            }
        }
    }
    // A list's rows whole. Under a row of column titles (the texts just
    // above the list), each field of a row between its title and the next
    // (the last one within the list, its scroll bar aside); a list without
    // titles holds a row's fields side by side with the least gap.
    for (HWND h : shown) {
        if (class_of(h) != "LISTBOX")
            continue;
        const RECT list = client_rect_of(dlg, h);
        std::vector<LONG> titles;
        for (HWND t : shown) {
            const RECT r = client_rect_of(dlg, t);
            if (class_of(t) == "STATIC" && !text_of(t).empty() && r.bottom <= list.top && r.bottom >= list.top - 6 &&
                r.left >= list.left && r.left < list.right)
                titles.push_back(r.left - 2);
        }
        std::sort(titles.begin(), titles.end());
        RECT inside{};
        GetClientRect(h, &inside);
        const int rows = static_cast<int>(SendMessage(h, LB_GETCOUNT, 0, 0));
        std::vector<std::vector<std::string>> table;
        bool first_empty = true;
        size_t widest = 0;
        for (int i = 0; i < rows && i < 200; ++i) {
            char row[512] = {};
            SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
            std::vector<std::string> fields;
            std::istringstream in(row);
            for (std::string field; std::getline(in, field, '\t');)
                fields.push_back(field);
            // A row of one field (a heading across the columns) holds no
            // column.
            if (std::count_if(fields.begin(), fields.end(), [](const std::string& f) { return !f.empty(); }) < 2)
                continue;
            first_empty = first_empty && fields[0].empty();
            widest = std::max(widest, fields.size());
            table.push_back(fields);
        }
        const size_t skip = first_empty ? 1 : 0;
        const bool titled = !titles.empty() && widest - skip == titles.size();
        for (const auto& fields : table) {
            int need = 0;
            for (size_t f = 0; f < fields.size(); ++f) {
                const int width = static_cast<int>(extent_in(h, fields[f]).cx);
                need += (need > 0 ? 4 : 0) + width;
                if (!titled || f < skip || fields[f].empty())
                    continue;
                const size_t k = f - skip;
                const LONG room = (k + 1 < titles.size() ? titles[k + 1] : list.right - 20) - titles[k];
                if (width > room)
                    faults.push_back("field cut: \"" + fields[f] + "\" needs " + std::to_string(width) + " of " +
                                     std::to_string(room) + " in " + describe(h));
            }
            if (need > inside.right - 20)
                faults.push_back("row cut: \"" + fields[2 < fields.size() ? 2 : 0] + "\" needs " +
                                 std::to_string(need) + " in " + describe(h));
        }
    }
    // Its caption whole in the title bar across the window's width: the
    // caption in the title font (the system font), beside the icon and the
    // three title buttons, within the frame.
    if (const std::string caption = text_of(dlg); !caption.empty()) {
        const HDC dc = GetDC(dlg);
        const HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SIZE size{};
        GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(dlg, dc);
        RECT window{};
        GetWindowRect(dlg, &window);
        const int room = static_cast<int>(window.right - window.left) - 2 * GetSystemMetrics(SM_CXFRAME) -
                         GetSystemMetrics(SM_CXSMICON) - 3 * GetSystemMetrics(SM_CXSIZE);
        if (size.cx > room)
            faults.push_back("caption cut: \"" + caption + "\" takes " + std::to_string(size.cx) + " of " +
                             std::to_string(room) + " px");
    }
    // The window itself on the screen.
    RECT outer{}, desktop{};
    GetWindowRect(dlg, &outer);
    GetWindowRect(GetDesktopWindow(), &desktop);
    if (!contains(desktop, outer))
        faults.push_back("window off the screen");
    return faults;
}

// A diagram drawn on a dialog's face lies about the middle of its canvas
// (the face above the button row): empty when it does, else what is wrong.
std::string off_centre(HWND d)
{
    UpdateWindow(d);
    RECT rc{};
    GetClientRect(d, &rc);
    const std::vector<COLORREF> pixels = testkit::surface_of(d);
    const int width = rc.right, height = rc.bottom - 50;
    const COLORREF back = pixels.empty() ? 0 : pixels[0];
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<size_t>(y * rc.right + x)] != back) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return "diagram: nothing drawn";
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    std::ostringstream s;
    if (std::abs(cx - width / 2) > width / 8 || std::abs(cy - height / 2) > height / 8)
        s << "diagram off the middle: drawn over (" << left << "," << top << ")-(" << right << "," << bottom
          << ") of " << width << "x" << height;
    return s.str();
}

bool push_button(HWND h)
{
    const LONG kind = GetWindowLong(h, GWL_STYLE) & 0x0F;
    return class_of(h) == "BUTTON" && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}

// What a report leaves empty: a band wider than a row (22) between its
// content and its right edge, or between its content and the buttons below
// it (or its bottom edge). A left-aligned text counts as far as its text
// reaches; a face that holds nothing but buttons (a diagram drawn on it)
// is no report of figures.
std::vector<std::string> empty_bands(HWND dlg)
{
    constexpr int ROW = 22;
    std::vector<std::string> faults;
    RECT client{};
    GetClientRect(dlg, &client);
    std::vector<HWND> content, buttons;
    for (HWND h = GetWindow(dlg, GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h))
            (push_button(h) ? buttons : content).push_back(h);
    if (content.empty())
        return faults;
    LONG right = 0, bottom = 0;
    for (HWND h : content) {
        RECT r = client_rect_of(dlg, h);
        if (class_of(h) == "STATIC" && (GetWindowLong(h, GWL_STYLE) & 0x1F) == 0 && !text_of(h).empty())
            r.right = std::min<LONG>(r.right, r.left + extent_in(h, text_of(h)).cx + 2);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
    LONG row_top = client.bottom;
    for (HWND h : buttons) {
        const RECT r = client_rect_of(dlg, h);
        right = std::max(right, r.right);
        if (r.top >= bottom)
            row_top = std::min(row_top, r.top);
        else
            bottom = std::max(bottom, r.bottom);
    }
    // A window no wider than its caption needs in the title bar leaves the
    // room at its right for the caption.
    bool caption_wide = false;
    if (const std::string caption = text_of(dlg); !caption.empty()) {
        const HDC dc = GetDC(dlg);
        const HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SIZE size{};
        GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(dlg, dc);
        RECT window{};
        GetWindowRect(dlg, &window);
        const int need = static_cast<int>(size.cx) + 2 * GetSystemMetrics(SM_CXFRAME) +
                         GetSystemMetrics(SM_CXSMICON) + 3 * GetSystemMetrics(SM_CXSIZE);
        caption_wide = window.right - window.left <= need + ROW;
    }
    std::ostringstream s;
    if (client.right - right > ROW && !caption_wide)
        s << "empty band of " << client.right - right << " at the right of " << client.right << "; ";
    if (row_top - bottom > ROW)
        s << "empty band of " << row_top - bottom << " below the content (" << bottom << " to " << row_top << ")";
    if (!s.str().empty())
        faults.push_back(s.str());
    return faults;
}

bool has_figures(HWND dlg)
{
    for (HWND h = GetWindow(dlg, GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h) && !push_button(h))
            return true;
    return false;
}

struct Seen {
    int id;
    std::string caption;
    std::vector<std::string> faults;
    bool bands_checked = false;
};

void press(HWND d, int id)
{
    SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(d, id)));
}

std::string picture_folder()
{
    const char* out = std::getenv("VORN_TEST_OUTPUT");
    return std::string(out != nullptr ? out : ".") + "/layout";
}

// The larger plant open in the windowed program; every dialog it shows is
// looked at, then ended as a student who only looks would end it.
struct LargePlant : vorn_test::SampleProgram {
    std::vector<Seen> seen;

    LargePlant() : SampleProgram("layout", "layout-", large_plant) {}
    LargePlant(const char* prefix, std::string (*scenario)(const std::string&))
        : SampleProgram("layout", prefix, scenario != nullptr ? ScenarioMaker(scenario) : ScenarioMaker{})
    {
    }
    // The reports' windows are also looked at for the room they leave empty.
    bool check_bands = false;

    void look(HWND d, int id)
    {
        Seen s{id, text_of(d), layout_faults(d)};
        // A graph's face is its chart's, drawn to the size it is given.
        if (check_bands && id != IDD_SALES_SUMMARY_GRAPH && has_figures(d)) {
            for (std::string& f : empty_bands(d))
                s.faults.push_back(std::move(f));
            s.bands_checked = true;
        }
        if (id == IDD_WO_DIAGRAM || id == IDD_ROUTING_DIAGRAM)
            if (const std::string off = off_centre(d); !off.empty())
                s.faults.push_back(off);
        std::string name = "dialog-" + std::to_string(id) + ".png";
        SaveWindowPng(d, testkit::png_in(picture_folder(), name).c_str());
        seen.push_back(std::move(s));
    }

    // Every template id the departments use: looked at, then ended. The
    // choosers are answered so that the report behind them opens; the
    // decision windows as the headless session answers them.
    void watch_every_dialog()
    {
        for (int id = 100; id < 600; ++id)
            host.OnDialog(id, [this, id](HWND d) {
                look(d, id);
                if (id == IDD_GET_MACHINE_NAME) {
                    SetDlgItemText(d, 1112, "M1");
                    press(d, IDOK);
                } else if (id == IDD_MRK_GET_PRODUCT_NAME) {
                    SetDlgItemText(d, 1088, "A1");
                    press(d, IDOK);
                } else if (id == IDD_MRK_NEW_CONTRACTS) {
                    press(d, IDC_MRK_YES_ALL);
                    press(d, IDOK);
                } else if (id == IDD_MRK_CONTRACT_END) {
                    SendMessage(GetDlgItem(d, IDC_MRK_RENEW_YES), BM_CLICK, 0, 0);
                    press(d, IDC_MRK_CONTINUE);
                } else if (id == IDD_MRK_CONTRACT_CANCELED) {
                    press(d, IDC_MRK_CONTINUE);
                } else if (GetDlgItem(d, IDCANCEL) != 0) {
                    press(d, IDCANCEL);
                } else if (GetDlgItem(d, IDOK) != 0) {
                    press(d, IDOK);
                } else {
                    SendMessage(d, WM_CLOSE, 0, 0);
                }
            });
        // Questions are answered No: looking changes nothing.
        host.Answer(IDNO, "");
    }

    // Each item of the department's Information, Actions and Policies menus
    // chosen as the user chooses it.
    void choose_every_item(int department, int first_popup = 1, int last_popup = 3)
    {
        view->ExecuteCommand(department);
        const HMENU bar = GetMenu(frame->m_hWnd);
        std::vector<UINT> items;
        for (int popup = first_popup; popup <= last_popup && popup < GetMenuItemCount(bar); ++popup) {
            const HMENU menu = GetSubMenu(bar, popup);
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                const UINT item = GetMenuItemID(menu, i);
                if (item != 0 && item != static_cast<UINT>(-1))
                    items.push_back(item);
            }
        }
        for (UINT item : items)
            SendMessage(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(item, 0), 0);
    }
};

std::string report(const std::vector<Seen>& seen)
{
    std::ostringstream s;
    for (const Seen& v : seen)
        for (const std::string& f : v.faults)
            s << "  " << v.id << " \"" << v.caption << "\": " << f << "\n";
    return s.str();
}

} // namespace

TEST(Layout, EveryDepartmentWindowHoldsItsContent)
{
    LargePlant p;
    ASSERT_NE(p.session, nullptr) << "the larger plant opens";
    p.watch_every_dialog();
    for (int department : {ID_PRODUCTION, ID_MARKETING, ID_PURCHASING, ID_FINANCE})
        p.choose_every_item(department);
    std::set<int> ids;
    for (const Seen& s : p.seen)
        ids.insert(s.id);
    std::ostringstream list;
    for (const Seen& s : p.seen)
        list << s.id << " \"" << s.caption << "\"\n";
    std::printf("%s", list.str().c_str());
    // The windows the student meets from the menus: at least the reports
    // named here are among them.
    for (int id : {IDD_MACHINES_UTILIZATION, IDD_MACHINE_TOTAL_LOAD, IDD_ROUGH_CUT_CAPACITY, IDD_WO_DIAGRAM,
                   IDD_SET_MACHINE_POLICY, IDD_PRODUCT_PRIORITY})
        EXPECT_EQ(ids.count(id), 1u) << "window " << id << " was not opened";
    EXPECT_EQ(report(p.seen), "") << "pictures in " << picture_folder();
}

namespace {

// Whether the entry of the bar's popup (1 Information, 2 Actions, 3
// Policies) at that position shows grey once the popup opens.
bool grey_when_opened(vorn_test::SampleProgram& p, int popup, int position)
{
    const HMENU bar = GetMenu(p.frame->m_hWnd);
    const HMENU menu = GetSubMenu(bar, popup);
    SendMessage(p.frame->m_hWnd, WM_INITMENUPOPUP, static_cast<WPARAM>(menu), MAKELPARAM(popup, 0));
    return (GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_GRAYED) != 0;
}

int position_of(vorn_test::SampleProgram& p, int popup, const std::string& text)
{
    const HMENU menu = GetSubMenu(GetMenu(p.frame->m_hWnd), popup);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char shown[128] = {};
        GetMenuString(menu, static_cast<UINT>(i), shown, sizeof shown, MF_BYPOSITION);
        if (text == shown)
            return i;
    }
    return -1;
}

} // namespace

// An entry that does nothing in the present mode is grey, and comes back
// when its mode is on: Forecast range and Edit forecast with production
// following the forecast, MRP lead time under an MRP release policy;
// Finance's blank Actions and Policies entries always.
TEST(Layout, EntriesThatDoNothingAreGrey)
{
    vorn_test::SampleProgram p("layout", "grey-");
    ASSERT_NE(p.session, nullptr);
    auto* production = dynamic_cast<ProductionDepartment*>(p.session->production);
    auto* marketing = dynamic_cast<MarketingDepartment*>(p.session->marketing);
    ASSERT_NE(production, nullptr);
    ASSERT_NE(marketing, nullptr);
    p.view->ExecuteCommand(ID_PRODUCTION);
    const int range = position_of(p, 2, "&Forecast range");
    const int edit = position_of(p, 2, "&Edit forecast");
    const int lead = position_of(p, 2, "&MRP lead time");
    const int order = position_of(p, 2, "Production &order");
    ASSERT_GE(range, 0);
    ASSERT_GE(edit, 0);
    ASSERT_GE(lead, 0);
    ASSERT_GE(order, 0);

    CProductionWnd& plant = production->engine();
    CMarketingWnd& market = marketing->engine();
    // A change of link mode tells what it changed in boxes.
    p.host.Answer(IDOK, "");
    struct Case {
        int link;
        int release;
        bool forecast_grey, lead_grey;
    };
    for (const Case& c : {Case{LINK_FORECAST, 0, false, true}, Case{LINK_MAKE_TO_ORDER, 1, true, false},
                          Case{LINK_FORECAST, 2, false, false}}) {
        SCOPED_TRACE(testing::Message() << "link " << c.link << " release " << c.release);
        market.change_link_mode(c.link, [] {});
        plant.release_policy = static_cast<int16_t>(c.release);
        EXPECT_EQ(grey_when_opened(p, 2, range), c.forecast_grey);
        EXPECT_EQ(grey_when_opened(p, 2, edit), c.forecast_grey);
        EXPECT_EQ(grey_when_opened(p, 2, lead), c.lead_grey);
        EXPECT_FALSE(grey_when_opened(p, 2, order)) << "an entry that acts stays black";
    }

    p.view->ExecuteCommand(ID_FINANCE);
    EXPECT_FALSE(grey_when_opened(p, 1, 0)) << "Finance's reports act";
    EXPECT_TRUE(grey_when_opened(p, 2, 0)) << "the blank Actions entry";
    EXPECT_TRUE(grey_when_opened(p, 3, 0)) << "the blank Policies entry";
}

// Finance first shown two months into the run shows the books as they stand
// then: the statement's Sales line holds the period's sales, not 0.
TEST(Layout, FinanceShowsTheCurrentFiguresFromTheStart)
{
    vorn_test::SampleProgram p("layout", "finance-");
    ASSERT_NE(p.session, nullptr);
    auto* finance = dynamic_cast<FinanceDepartment*>(p.session->finance);
    ASSERT_NE(finance, nullptr);
    p.host.Answer(IDOK, "Contract");
    p.host.Answer(IDOK, "");
    // Two months on the clock.
    const int start = p.session->clock.current.year * 12 + p.session->clock.current.month;
    for (int guard = 0; guard < 400000 && p.session->clock.current.year * 12 + p.session->clock.current.month < start + 2;
         ++guard)
        p.session->SimulationTick(RESTART_NONE);
    ASSERT_GE(p.session->clock.current.year * 12 + p.session->clock.current.month, start + 2);
    p.view->ExecuteCommand(ID_FINANCE);
    const std::vector<StatementLine> lines = finance->engine().statement_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].label, "Sales");
    EXPECT_NE(lines[0].value, "0") << "the sample sells in its first months";
}

// The main window's own dialogs on the larger plant: Run, General
// Information, Change Seed Number, Machine work percent, Policy Decisions,
// Intermission, and Simulation Over with a seven-digit profit.
TEST(Layout, MainWindowDialogsHoldTheirContent)
{
    LargePlant p;
    ASSERT_NE(p.session, nullptr) << "the larger plant opens";
    p.watch_every_dialog();
    for (int command : {ID_RUN, ID_INFORMATION, ID_CHANGE_SEED, ID_SET_MACHINE_WORK_PERCENT, ID_POLICY_DECISIONS,
                        ID_INTERMISSION})
        SendMessage(p.frame->m_hWnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    p.view->show_learn_result(LearnOutcome{"1234567$", "87", "The plant kept its promises; stock ran short twice."});
    std::set<int> ids;
    for (const Seen& s : p.seen)
        ids.insert(s.id);
    for (int id : {IDD_RUN, IDD_GENERAL_INFORMATION, IDD_CHANGE_SEED, IDD_SIMULATION_OVER})
        EXPECT_EQ(ids.count(id), 1u) << "window " << id << " was not opened";
    EXPECT_EQ(report(p.seen), "") << "pictures in " << picture_folder();
}

namespace {

// A machine of a generated plant: its design place and its units.
struct Spot {
    int x, y, units;
};

// The sample's text with its two machines replaced by one machine at each
// spot (named M1 to M9, then MX, and past ten N0 to N9, O0 to O9, P0 to
// P9), each with M2's tables, the panel, title and row colours across the
// whole palette; empty when the sample is not as expected.
std::string with_machines(std::string text, const std::vector<Spot>& spots)
{
    const size_t machines = text.find("[RMachines]\n^2^@\n");
    const size_t m2 = text.find("^260^40^7^0^14^0^5^1^100^2^M2^");
    const size_t jobs = text.find("[RJobs]");
    if (machines == std::string::npos || m2 == std::string::npos || jobs == std::string::npos || m2 > jobs ||
        spots.size() > 40)
        return {};
    // M2's record after its two unit lines: the machine's tables.
    std::string tables = text.substr(m2, jobs - m2);
    tables = tables.substr(tables.find("\n^1^@\n^1^@\n") + std::string("\n^1^@\n^1^@\n").size());
    const char* names[10] = {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9", "MX"};
    std::string plant;
    for (size_t i = 0; i < spots.size(); ++i) {
        const std::string name = i < 10 ? std::string(names[i])
                                        : std::string{static_cast<char>('N' + (i - 10) / 10),
                                                      static_cast<char>('0' + i % 10)};
        std::ostringstream r;
        r << "^" << spots[i].x << "^" << spots[i].y << "^" << (i * 5 + 3) % 16 << "^" << i % 16 << "^"
          << (9 + i) % 16 << "^0^5^1^100^" << spots[i].units << "^" << name << "^45^1^2^2^80000^4^4^5^-1^@\n";
        for (int u = 0; u < spots[i].units; ++u)
            r << "^1^@\n";
        plant += r.str() + tables;
    }
    return text.substr(0, machines) + "[RMachines]\n^" + std::to_string(spots.size()) + "^@\n$\n" + plant +
           text.substr(jobs);
}

std::string sample_text(const std::string& folder)
{
    std::ifstream in(folder + "/SAMPLE.VNB", std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
}

// A teacher's plant: ten machines in three columns (design x 20, 230 and
// 440, nearer than a box is wide), one to four units each, the machines'
// panel, title and row colours across the whole palette (a saturated blue
// row among them), the product family in bright green and a colour
// reference, the material families in blue and yellow, a product named
// "Compact pump".
std::string plant_of(const std::string& folder, int count, const std::string& file);

std::string teachers_plant(const std::string& folder) { return plant_of(folder, 10, "TEACHER.VNB"); }

// The teacher's plant with ten more machines below its three columns: more
// machines than a grid of a report holds rows.
std::string twenty_machines(const std::string& folder) { return plant_of(folder, 20, "TWENTY.VNB"); }

// Forty machines: a report of a row each is taller than the screen.
std::string forty_machines(const std::string& folder) { return plant_of(folder, 40, "FORTY.VNB"); }

std::string plant_of(const std::string& folder, int count, const std::string& file)
{
    const int xs[3] = {20, 230, 440};
    const int ys[4] = {40, 150, 260, 370};
    std::vector<Spot> spots;
    for (int i = 0; i < count && i < 40; ++i) {
        if (i >= 10) {
            // Those past the teacher's ten along the plant's lowest line.
            spots.push_back(Spot{20 + 62 * (i % 10), 480, 1 + i % 4});
            continue;
        }
        const int column = i < 4 ? 0 : i < 7 ? 1 : 2, row = i < 4 ? i : i < 7 ? i - 4 : i - 7;
        spots.push_back(Spot{xs[column], ys[row], 1 + i % 4});
    }
    std::string text = with_machines(sample_text(folder), spots);
    if (text.empty())
        return {};
    replace_all(text, "^A^1^2^@", "^A^10^2^@");
    replace_all(text, "^1-Alpha^", "^1-Compact pump^");
    replace_all(text, "^X^9^2^@", "^X^9^2^@");
    replace_all(text, "^Y^12^1^@", "^Y^14^1^@");
    replace_all(text, "^C1^", "^" + kCustomer1 + "^");
    replace_all(text, "^Alpha Metals^", "^" + kSupplier1 + "^");
    const std::string path = folder + "/" + file;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The plant at the far ends of the design grid the loader takes (x 0 to
// 640, y 0 to 480), four units to every machine: wider and taller than the
// window can hold even squeezed.
std::string widest_plant(const std::string& folder)
{
    std::vector<Spot> spots;
    for (int y : {0, 240, 480})
        for (int x : {0, 320, 640})
            spots.push_back(Spot{x, y, 4});
    spots.push_back(Spot{160, 120, 4});
    const std::string text = with_machines(sample_text(folder), spots);
    if (text.empty())
        return {};
    const std::string path = folder + "/WIDEST.VNB";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Relative luminance and contrast as the accessibility guidelines define
// them, worked here on their own.
double luminance_of(COLORREF c)
{
    auto lin = [](unsigned v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c & 0xFF) + 0.7152 * lin((c >> 8) & 0xFF) + 0.0722 * lin((c >> 16) & 0xFF);
}

double contrast_of(COLORREF a, COLORREF b)
{
    const double x = luminance_of(a), y = luminance_of(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

std::string hex(COLORREF c)
{
    char s[16];
    std::snprintf(s, sizeof s, "%06X", static_cast<unsigned>(c));
    return s;
}

std::string cell_of(const DrawnText& t)
{
    std::ostringstream s;
    s << "\"" << t.text << "\" at (" << t.cell.left << "," << t.cell.top << ")-(" << t.cell.right << ","
      << t.cell.bottom << ")";
    return s.str();
}

// What is wrong with the texts a window's last full paint drew: one line
// each. Each text reads on its ground (4.5:1), lies whole in the window on
// one ground (not across a box's edge or line), and meets no other text.
std::vector<std::string> text_faults(HWND w, const std::vector<DrawnText>& drawn)
{
    std::vector<std::string> faults;
    RECT client{};
    GetClientRect(w, &client);
    std::vector<DrawnText> texts;
    for (const DrawnText& t : drawn) {
        if (t.text.find_first_not_of(' ') == std::string::npos)
            continue;
        // A text drawn again at its place counts once, as last drawn.
        std::erase_if(texts, [&](const DrawnText& o) {
            return o.cell.left == t.cell.left && o.cell.top == t.cell.top && o.text == t.text;
        });
        texts.push_back(t);
    }
    // An engraved title is drawn twice, a pixel apart: its face is judged,
    // with the shadow's pixels belonging to it.
    std::vector<bool> shadow(texts.size(), false);
    std::map<size_t, COLORREF> shadow_of;
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].text == texts[j].text && std::abs(texts[i].cell.left - texts[j].cell.left) <= 2 &&
                std::abs(texts[i].cell.top - texts[j].cell.top) <= 2) {
                shadow[i] = true;
                shadow_of[j] = texts[i].color;
            }
    for (size_t i = 0; i < texts.size(); ++i) {
        const DrawnText& t = texts[i];
        if (shadow[i])
            continue;
        if (!contains(client, t.cell)) {
            faults.push_back("outside the window: " + cell_of(t));
            continue;
        }
        // The ground: what the cell shows besides the ink.
        std::map<COLORREF, int> ground;
        int ink = 0;
        for (int y = t.cell.top; y < t.cell.bottom; ++y)
            for (int x = t.cell.left; x < t.cell.right; ++x) {
                const COLORREF c = GetSurfacePixel(w, x, y);
                if (c == t.color)
                    ++ink;
                else if (shadow_of.count(i) != 0 && c == shadow_of[i])
                    continue;
                else
                    ++ground[c];
            }
        COLORREF back = t.opaque ? t.back : 0;
        int most = 0;
        for (const auto& [c, n] : ground)
            if (n > most) {
                most = n;
                if (!t.opaque)
                    back = c;
            }
        // The departments' headings keep the grey they are given on the
        // window's own grey: no scenario colour is in them.
        const bool heading = t.color == 0x808080 && back == 0xC0C0C0;
        if (ink > 0 && !heading && contrast_of(t.color, back) < 4.5)
            faults.push_back("unreadable: " + cell_of(t) + " " + hex(t.color) + " on " + hex(back));
        if (ground.size() > 1) {
            std::string others;
            for (const auto& [c, n] : ground)
                if (c != back)
                    others += " " + hex(c) + "x" + std::to_string(n);
            faults.push_back("across an edge: " + cell_of(t) + " on " + hex(back) + " and" + others);
        }
        for (size_t j = 0; j < i; ++j)
            if (!shadow[j] && overlaps(t.cell, texts[j].cell))
                faults.push_back("texts meet: " + cell_of(t) + " and " + cell_of(texts[j]));
    }
    return faults;
}

std::string lines_of(const std::vector<std::string>& faults)
{
    std::string s;
    for (const std::string& f : faults)
        s += "  " + f + "\n";
    return s;
}

} // namespace

namespace {

// The machines the Production window last painted whole below its title
// band: a machine's title and its box (from the title's place, at the box's
// size as drawn) inside the client area.
std::set<std::string> machines_shown_whole(HWND w, const std::vector<DrawnText>& drawn, CProductionWnd& plant,
                                           float fit_x, float fit_y)
{
    RECT client{};
    GetClientRect(w, &client);
    RECT plant_area = client;
    plant_area.top = 30;
    std::set<std::string> whole;
    for (const auto& m : plant.Machines) {
        const std::string name = m->name;
        const auto title = std::find_if(drawn.begin(), drawn.end(),
                                        [&](const DrawnText& t) { return t.text.rfind(name + " ", 0) == 0; });
        if (title == drawn.end())
            continue;
        // The box: the title stands 8 right of and 2 below its left top.
        const int left = title->cell.left - 8, top = title->cell.top - 2;
        const RECT box{left, top, left + static_cast<int>(RMachine::BOX_WIDTH * fit_x),
                       top + RMachine::BOX_TITLE_HEIGHT +
                           m->active_units * static_cast<int>(RMachine::UNIT_ROW_HEIGHT * fit_y)};
        const bool ok = contains(plant_area, box) && contains(plant_area, title->cell);
        if (ok)
            whole.insert(name);
    }
    return whole;
}

// The Production window painted at every place its scroll bars and keys
// reach, down by the arrow key, across by the bar's arrows: the machines
// seen whole at one place at least.
std::set<std::string> machines_reached_whole(vorn_test::SampleProgram& p, ProductionDepartment& production,
                                             TextRecorder& recorder)
{
    const HWND w = production.window_handle();
    CProductionWnd& plant = production.engine();
    SimulateSystemActivation(p.frame->m_hWnd);
    SetFocus(w);
    EXPECT_EQ(GetSystemFocusForTest(), w) << "the window holds the keyboard";
    std::set<std::string> seen;
    for (int down = 0; down < 200; ++down) {
        SimulateScroll(w, SB_HORZ, SB_TOP);
        for (int across = 0; across < 200; ++across) {
            recorder.clear();
            InvalidateRect(w, nullptr, TRUE);
            UpdateWindow(w);
            const std::vector<DrawnText> drawn = recorder.drawn_on(w);
            for (const std::string& name :
                 machines_shown_whole(w, drawn, plant, production.fit_scale_x(), production.fit_scale_y()))
                seen.insert(name);
            const int was = GetScrollPos(w, SB_HORZ);
            SimulateScroll(w, SB_HORZ, SB_LINEDOWN);
            if (GetScrollPos(w, SB_HORZ) == was)
                break;
        }
        const int was = GetScrollPos(w, SB_VERT);
        if (!SimulateKeyToFocus(VK_DOWN)) {
            ADD_FAILURE() << "the key went nowhere";
            break;
        }
        if (GetScrollPos(w, SB_VERT) == was)
            break;
    }
    return seen;
}

// A product name of the most characters the loader keeps (40).
const std::string kLongProduct = "Heavy duty centrifugal pump, stainless 2";

// The sample with product A1 named `name` and needing 12,346 units of XA
// (its first job takes 12,345 a part, U1's job in it one more); A2 keeps
// its name Beta and its one unit.
std::string named_product_plant(const std::string& folder, const std::string& name)
{
    std::string text = sample_text(folder);
    const size_t jobs = text.find("[RJobs]");
    const size_t input = text.find("\n^0^0^1^f^2^0^@\n", jobs);
    if (jobs == std::string::npos || input == std::string::npos || text.find("^1-Alpha^") == std::string::npos)
        return {};
    text.replace(input, std::string("\n^0^0^1^f^2^0^@\n").size(), "\n^0^0^12345^f^2^0^@\n");
    replace_all(text, "^1-Alpha^", "^1-" + name + "^");
    const std::string path = folder + "/LONGNAME.VNB";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

bool dark(COLORREF c)
{
    return c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 0x60;
}

// Where a list row's ink lies as the screen shows it: the columns holding
// dark pixels within the row's height.
std::vector<int> ink_columns(HWND list, int row, int row_height, int width)
{
    std::vector<int> columns;
    for (int x = 0; x < width; ++x)
        for (int y = row * row_height; y < (row + 1) * row_height; ++y)
            if (dark(GetShownPixel(list, x, y))) {
                columns.push_back(x);
                break;
            }
    return columns;
}

// What is wrong with Material Information's Uses list as the screen shows
// it: each row's units after its name with a gap, whole inside the list,
// and every row's units in one column.
std::string uses_faults(HWND d)
{
    const HWND list = GetDlgItem(d, IDC_PRC_INFO_USES);
    const std::vector<std::string> lines = testkit::list_rows(d, IDC_PRC_INFO_USES);
    std::string faults;
    RECT client{};
    GetClientRect(list, &client);
    const int height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    std::vector<int> starts;
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        const std::string& line = lines[static_cast<size_t>(row)];
        const std::string name = line.substr(0, line.find('\t'));
        const std::string units = line.substr(line.find('\t') + 1);
        const std::vector<int> ink = ink_columns(list, row, height, client.right);
        if (ink.empty()) {
            faults += "row " + std::to_string(row) + " shows nothing\n";
            continue;
        }
        // The name's ink ends within its measured width from its first
        // ink; the units' ink is what lies beyond.
        const int name_end = ink.front() + extent_in(list, name).cx;
        const auto first = std::find_if(ink.begin(), ink.end(), [&](int x) { return x >= name_end; });
        if (first == ink.end()) {
            faults += "\"" + line + "\": no units after the name\n";
            continue;
        }
        std::ostringstream s;
        if (*first - name_end < 4)
            s << "\"" << line << "\": the units start " << *first - name_end << " px after the name\n";
        const int shown = ink.back() - *first + 1, wide = extent_in(list, units).cx;
        if (shown < wide - 3 || ink.back() >= client.right - 1)
            s << "\"" << line << "\": the units are cut (" << shown << " of " << wide << " px)\n";
        faults += s.str();
        starts.push_back(*first);
    }
    if (!starts.empty() && *std::max_element(starts.begin(), starts.end()) -
                                   *std::min_element(starts.begin(), starts.end()) > 2)
        faults += "the units are not in one column\n";
    return faults;
}

} // namespace

// The department windows on a teacher's plant and colours, drawn whole: the
// texts of each read on their ground, stay whole on it and apart, and every
// machine's box is drawn whole in the Production window.
TEST(Layout, DepartmentWindowsReadAndFitOnATeachersPlant)
{
    vorn_test::SampleProgram p("layout", "teacher-", teachers_plant);
    ASSERT_NE(p.session, nullptr) << "the teacher's plant opens";
    auto* production = dynamic_cast<ProductionDepartment*>(p.session->production);
    ASSERT_NE(production, nullptr);
    ASSERT_EQ(production->engine().Machines.size(), 10u);
    TextRecorder recorder;
    const struct {
        int command;
        const char* name;
        CDepartmentWnd* department;
    } windows[] = {{ID_PRODUCTION, "production", p.session->production},
                   {ID_MARKETING, "marketing", p.session->marketing},
                   {ID_PURCHASING, "purchasing", p.session->purchasing}};
    for (const auto& d : windows) {
        SCOPED_TRACE(d.name);
        p.view->ExecuteCommand(d.command);
        const HWND w = d.department->window_handle();
        ASSERT_NE(w, 0u);
        recorder.clear();
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
        SaveWindowPng(w, testkit::png_in(picture_folder(), std::string("teacher-") + d.name + ".png").c_str());
        const std::vector<DrawnText> drawn = recorder.drawn_on(w);
        EXPECT_FALSE(drawn.empty()) << "the window drew its texts";
        EXPECT_EQ(lines_of(text_faults(w, drawn)), "") << "pictures in " << picture_folder();
        if (d.command == ID_PRODUCTION) {
            // Each machine's title whole in the window.
            RECT client{};
            GetClientRect(w, &client);
            for (const auto& m : production->engine().Machines) {
                const std::string name = m->name;
                const bool whole = std::any_of(drawn.begin(), drawn.end(), [&](const DrawnText& t) {
                    return t.text.rfind(name + " ", 0) == 0 && contains(client, t.cell);
                });
                EXPECT_TRUE(whole) << "machine " << name << "'s title is not drawn whole";
            }
        }
    }

    // Material Information as the student opens it: its Uses list keeps the
    // units apart from the names, the window holds its content and caption.
    std::string faults;
    p.host.OnDialog(IDD_PRC_MATERIAL_INFO, [&](HWND d) {
        UpdateWindow(d);
        PumpEvents();
        SaveWindowPng(d, testkit::png_in(picture_folder(), "teacher-material-information.png").c_str());
        faults += uses_faults(d) + lines_of(layout_faults(d));
        press(d, GetDlgItem(d, IDCANCEL) != 0 ? IDCANCEL : IDOK);
    });
    p.session->purchasing->on_menu_command(CMD_PRC_MATERIAL_INFORMATION);
    EXPECT_EQ(faults, "") << "pictures in " << picture_folder();

    // In a window as small as a student's screen may make it, the plant's
    // scroll bars and keys reach every machine whole.
    MoveWindow(p.frame->m_hWnd, 0, 0, 700, 500, TRUE);
    PumpEvents();
    p.view->ExecuteCommand(ID_PRODUCTION);
    const std::set<std::string> seen = machines_reached_whole(p, *production, recorder);
    for (const auto& m : production->engine().Machines)
        EXPECT_EQ(seen.count(m->name), 1u) << "machine " << m->name << " is never shown whole";
}


// A plant at the far ends of the design grid does not fit the Production
// window however squeezed: its scroll bars and the keys reach every machine
// whole, and a click on a machine scrolled into view finds that machine.
TEST(Layout, TheWidestPlantScrollsToEveryMachine)
{
    vorn_test::SampleProgram p("layout", "widest-", widest_plant);
    ASSERT_NE(p.session, nullptr) << "the widest plant opens";
    auto* production = dynamic_cast<ProductionDepartment*>(p.session->production);
    ASSERT_NE(production, nullptr);
    CProductionWnd& plant = production->engine();
    ASSERT_EQ(plant.Machines.size(), 10u);
    // The program's window as small as a student's screen may make it.
    MoveWindow(p.frame->m_hWnd, 0, 0, 760, 560, TRUE);
    PumpEvents();
    p.view->ExecuteCommand(ID_PRODUCTION);
    const HWND w = production->window_handle();
    ASSERT_NE(w, 0u);
    TextRecorder recorder;
    auto paint = [&] {
        recorder.clear();
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
        return recorder.drawn_on(w);
    };
    paint();
    int least = 0, most_x = 0, most_y = 0;
    GetScrollRange(w, SB_HORZ, &least, &most_x);
    GetScrollRange(w, SB_VERT, &least, &most_y);
    ASSERT_GT(most_x, 0) << "the plant is wider than the window";
    ASSERT_GT(most_y, 0) << "the plant is taller than the window";
    SaveWindowPng(w, testkit::png_in(picture_folder(), "widest-top-left.png").c_str());

    // Every machine reached whole by the keys and the bar.
    const std::set<std::string> seen = machines_reached_whole(p, *production, recorder);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), most_y) << "the keys reach the plant's bottom";
    for (const auto& m : plant.Machines)
        EXPECT_EQ(seen.count(m->name), 1u) << "machine " << m->name << " is never shown whole";
    const float fx = production->fit_scale_x(), fy = production->fit_scale_y();

    // The last machine (the grid's far corner) scrolled into view by Page
    // Down and the bar: shown whole, and a click on its title finds it.
    SimulateScroll(w, SB_HORZ, SB_BOTTOM);
    for (int i = 0; i < 20; ++i)
        SimulateKeyToFocus(VK_NEXT);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), most_x);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), most_y);
    const std::vector<DrawnText> drawn = paint();
    SaveWindowPng(w, testkit::png_in(picture_folder(), "widest-bottom-right.png").c_str());
    const RMachine& last = *plant.Machines[8];
    ASSERT_EQ(std::string(last.name), "M9");
    EXPECT_EQ(machines_shown_whole(w, drawn, plant, fx, fy).count("M9"), 1u);
    const auto title = std::find_if(drawn.begin(), drawn.end(),
                                    [](const DrawnText& t) { return t.text.rfind("M9 ", 0) == 0; });
    ASSERT_NE(title, drawn.end());
    EXPECT_EQ(production->machine_at(title->cell.left + 2, title->cell.top + 2), 8);
    // Page Up and the arrows back to the left top.
    for (int i = 0; i < 20; ++i)
        SimulateKeyToFocus(VK_PRIOR);
    for (int i = 0; i < 100; ++i)
        SimulateKeyToFocus(VK_LEFT);
    EXPECT_EQ(GetScrollPos(w, SB_HORZ), 0);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
}

// Material Information's Uses list: a product's units stand in a column of
// their own, apart from the longest name the loader admits, whole inside the
// list, and in the same column on every row.
// The window as a whole holds it too: no other text cut, nothing over
// another, the window on the screen. The longest name in words, then in
// the widest letter.
TEST(Layout, MaterialUsesKeepsNamesAndUnitsApart)
{
    const struct {
        std::string name, picture;
    } cases[] = {{kLongProduct, "material-uses.png"}, {std::string(40, 'W'), "material-uses-widest.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vorn_test::SampleProgram p("layout", "uses-",
                                   [&](const std::string& folder) { return named_product_plant(folder, c.name); });
        ASSERT_NE(p.session, nullptr) << "the plant with a long product name opens";
        p.view->ExecuteCommand(ID_PURCHASING);
        std::vector<std::string> lines;
        std::string faults;
        int opened = 0;
        p.host.OnDialog(IDD_PRC_MATERIAL_INFO, [&](HWND d) {
            ++opened;
            UpdateWindow(d);
            PumpEvents();
            SaveWindowPng(d, testkit::png_in(picture_folder(), c.picture).c_str());
            lines = testkit::list_rows(d, IDC_PRC_INFO_USES);
            faults = uses_faults(d) + lines_of(layout_faults(d));
            press(d, GetDlgItem(d, IDCANCEL) != 0 ? IDCANCEL : IDOK);
        });
        p.session->purchasing->on_menu_command(CMD_PRC_MATERIAL_INFORMATION);
        ASSERT_EQ(opened, 1);
        EXPECT_EQ(lines, (std::vector<std::string>{c.name + "\t12346", "Beta\t1"}));
        EXPECT_EQ(faults, "") << "picture in " << picture_folder();
    }
}

namespace {

// The Materials (302) and Orders (301) buttons each department window shows.
std::string link_buttons(vorn_test::SampleProgram& p)
{
    std::string shown;
    const struct {
        int command;
        const char* name;
    } windows[] = {{ID_MARKETING, "Marketing"}, {ID_PRODUCTION, "Production"}, {ID_PURCHASING, "Purchasing"}};
    for (const auto& d : windows) {
        p.view->ExecuteCommand(d.command);
        PumpEvents();
        const HWND w = p.session->department_by_command(d.command)->window_handle();
        shown += std::string(d.name) + ":";
        if (const HWND b = GetDlgItem(w, 302); b != 0 && IsWindowVisible(b))
            shown += " Materials";
        if (const HWND b = GetDlgItem(w, 301); b != 0 && IsWindowVisible(b))
            shown += " Orders";
        shown += "\n";
    }
    return shown;
}

} // namespace

// A session saved while a product or material stands in its red line shows
// the same Orders and Materials buttons in every window once reopened as it
// showed before the save.
TEST(Layout, TheToolbarIsTheSameAfterAReopen)
{
    vorn_test::SampleProgram p("layout", "links-");
    ASSERT_NE(p.session, nullptr);
    p.host.Answer(IDNO, "", "has run since");
    p.host.Answer(IDOK, "Save Session", "saved successfully");
    std::string before;
    for (int day = 0; day < 120 && before.find(" Orders") == std::string::npos &&
                      before.find(" Materials") == std::string::npos;
         ++day) {
        const int at = p.session->clock.current.day;
        for (int guard = 0; guard < 100000 && p.session->clock.current.day == at; ++guard)
            p.session->SimulationTick(RESTART_NONE);
        before = link_buttons(p);
    }
    ASSERT_TRUE(before.find(" Orders") != std::string::npos || before.find(" Materials") != std::string::npos)
        << "the sample comes to a red line:\n" << before;
    const std::string saved = p.folder + "/LINKS.VNB";
    p.host.ChoosePath(saved);
    p.view->ExecuteCommand(ID_SAVE);
    CVornView* was = p.session;
    p.host.ChoosePath(saved);
    p.view->ExecuteCommand(ID_OPEN);
    PumpEvents();
    p.session = p.view->session();
    ASSERT_NE(p.session, was) << "Open reopened nothing";
    EXPECT_EQ(link_buttons(p), before);
}

namespace {

// The teacher's plant with every name at the longest its loader keeps, in
// the widest letter: the products' long names at 40 characters, the
// customers' and suppliers' at 29.
std::string longest_names(const std::string& folder)
{
    if (teachers_plant(folder).empty())
        return {};
    std::ifstream in(folder + "/TEACHER.VNB", std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    const std::string product = std::string(39, 'W');
    const std::string party = std::string(28, 'W');
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"^1-Compact pump^", "^1-" + product + "A^"},
             {"^2-Beta^", "^2-" + product + "B^"},
             {"^3-Gamma^", "^3-" + product + "G^"},
             {"^" + kCustomer1 + "^", "^" + party + "C^"},
             {"^C2^", "^" + party + "D^"},
             {"^" + kSupplier1 + "^", "^" + party + "E^"},
             {"^Beta Supply^", "^" + party + "F^"}}) {
        if (text.find(from) == std::string::npos)
            return {};
        replace_all(text, from, to);
    }
    const std::string path = folder + "/LONGEST.VNB";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace

// Every report of the departments' Information menus, on the sample (a
// few rows) and on a teacher's plant (ten machines, the longest names):
// the window takes the size its content needs, no empty band right of it
// or below it, and nothing in it cut or off the screen.
TEST(Layout, ReportsTakeTheSizeOfTheirContent)
{
    for (auto scenario : {static_cast<std::string (*)(const std::string&)>(nullptr), &longest_names}) {
        SCOPED_TRACE(scenario == nullptr ? "the sample" : "the teacher's plant with the longest names");
        std::unique_ptr<LargePlant> p =
            scenario == nullptr ? std::make_unique<LargePlant>("reports-", nullptr)
                                : std::make_unique<LargePlant>("reports-long-", scenario);
        ASSERT_NE(p->session, nullptr) << "the scenario opens";
        p->watch_every_dialog();
        p->check_bands = true;
        size_t reports = 0;
        for (int department : {ID_PRODUCTION, ID_MARKETING, ID_PURCHASING, ID_FINANCE}) {
            const size_t first = p->seen.size();
            p->choose_every_item(department, 1, 1);
            for (size_t i = first; i < p->seen.size(); ++i)
                if (p->seen[i].bands_checked)
                    ++reports;
        }
        EXPECT_GE(reports, 20u) << "the Information menus' reports were opened";
        EXPECT_EQ(report(p->seen), "") << "pictures in " << picture_folder();
    }
}

// Every window reachable from the menus, on the teacher's plant with every
// name at the longest its loader keeps in the widest letter: no name, nor
// any other text, cut by its cell or control, nothing over another, every
// window on the screen.
TEST(Layout, TheLongestNamesAreShownWholeEverywhere)
{
    LargePlant p("longest-", longest_names);
    ASSERT_NE(p.session, nullptr) << "the scenario opens";
    p.watch_every_dialog();
    for (int department : {ID_PRODUCTION, ID_MARKETING, ID_PURCHASING, ID_FINANCE})
        p.choose_every_item(department);
    for (int command : {ID_RUN, ID_INFORMATION, ID_CHANGE_SEED, ID_SET_MACHINE_WORK_PERCENT, ID_POLICY_DECISIONS,
                        ID_INTERMISSION})
        SendMessage(p.frame->m_hWnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    // The windows the run brings: the contracts offered, ended and renewed,
    // the new product, into April of the first year.
    p.host.Answer(IDOK, "");
    const int april = p.session->clock.current.year * 12 + 4;
    for (int guard = 0; guard < 400000 && (p.session->clock.current.year * 12 + p.session->clock.current.month < april ||
                                           p.session->clock.current.day < 10);
         ++guard)
        p.session->SimulationTick(RESTART_NONE);
    auto* purchasing = dynamic_cast<PurchasingDepartment*>(p.session->purchasing);
    ASSERT_NE(purchasing, nullptr);
    // An order open with each supplier, so the list of open orders names
    // them.
    for (int16_t supplier : {0, 1}) {
        VendorOrder o;
        o.material = supplier;
        o.quantity = 32000;
        o.supplier = supplier;
        o.order_date = o.arrival = o.quoted_due = p.session->clock.current;
        purchasing->engine().orders.push_back(o);
    }
    // The lists again, now holding the orders, contracts and shipments of
    // the months run.
    for (int department : {ID_PRODUCTION, ID_MARKETING, ID_PURCHASING, ID_FINANCE})
        p.choose_every_item(department, 1, 1);
    std::set<int> ids;
    for (const Seen& s : p.seen)
        ids.insert(s.id);
    for (int id : {IDD_MRK_NEW_CONTRACTS, IDD_MRK_CONTRACT_END, IDD_MRK_NEW_PRODUCT})
        EXPECT_EQ(ids.count(id), 1u) << "window " << id << " was not opened";
    EXPECT_GE(p.seen.size(), 60u) << "the menus' windows were opened";
    EXPECT_EQ(report(p.seen), "") << "pictures in " << picture_folder();
}

// A plant of more machines than a report's grid holds rows: each machine's
// report shows every machine, the rows past the first grid in grids below
// it, and the window still holds its content on the screen.
TEST(Layout, MachineReportsShowEveryMachineOfALargerPlant)
{
    LargePlant p("twenty-", twenty_machines);
    ASSERT_NE(p.session, nullptr) << "the plant of twenty machines opens";
    auto* production = dynamic_cast<ProductionDepartment*>(p.session->production);
    ASSERT_NE(production, nullptr);
    ASSERT_EQ(production->engine().Machines.size(), 20u);
    p.watch_every_dialog();
    p.check_bands = true;
    TextRecorder recorder;
    std::map<int, std::vector<DrawnText>> drawn;
    for (int id : {IDD_MACHINE_TOTAL_LOAD, IDD_MACHINES_UTILIZATION})
        p.host.OnDialog(id, [&, id](HWND d) {
            recorder.clear();
            InvalidateRect(d, nullptr, TRUE);
            UpdateWindow(d);
            drawn[id] = recorder.drawn_on(d);
            p.look(d, id);
            press(d, IDCANCEL);
        });
    // Rough Cut Capacity's machines grid runs down past its Help button:
    // its buttons stay one row below it.
    LONG close_top = -1, help_top = -2;
    p.host.OnDialog(IDD_ROUGH_CUT_CAPACITY, [&](HWND d) {
        close_top = client_rect_of(d, GetDlgItem(d, IDCANCEL)).top;
        help_top = client_rect_of(d, GetDlgItem(d, IDC_PRD_HELP)).top;
        p.look(d, IDD_ROUGH_CUT_CAPACITY);
        press(d, IDCANCEL);
    });
    p.choose_every_item(ID_PRODUCTION, 1, 1);
    EXPECT_EQ(close_top, help_top) << "Rough Cut Capacity's Close and Help on one row";
    for (int id : {IDD_MACHINE_TOTAL_LOAD, IDD_MACHINES_UTILIZATION}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(drawn.count(id), 1u) << "the report was opened";
        for (const auto& m : production->engine().Machines) {
            const std::string name = m->name;
            EXPECT_TRUE(std::any_of(drawn[id].begin(), drawn[id].end(), [&](const DrawnText& t) {
                return t.text == name;
            })) << "machine " << name << " has no row";
        }
    }
    EXPECT_EQ(report(p.seen), "") << "pictures in " << picture_folder();
}

// A report taller than the screen (forty machines, a row each) stands on the
// screen with a scroll bar: its buttons stay at its foot, the rows scroll
// under them, and scrolled to its end the last machine's row is in view.
TEST(Layout, AReportTallerThanTheScreenScrolls)
{
    LargePlant p("forty-", forty_machines);
    ASSERT_NE(p.session, nullptr) << "the plant of forty machines opens";
    auto* production = dynamic_cast<ProductionDepartment*>(p.session->production);
    ASSERT_NE(production, nullptr);
    ASSERT_EQ(production->engine().Machines.size(), 40u);
    p.watch_every_dialog();
    TextRecorder recorder;
    // Where the machine's row title is drawn, and the Close button's top.
    auto row_of = [&](HWND d, const std::string& name, RECT* cell) {
        recorder.clear();
        InvalidateRect(d, nullptr, TRUE);
        UpdateWindow(d);
        for (const DrawnText& t : recorder.drawn_on(d))
            if (t.text == name) {
                *cell = t.cell;
                return true;
            }
        return false;
    };
    bool opened = false, bar = false, first_in_view = false, last_hidden = false, last_in_view = false;
    std::vector<std::string> faults, scrolled_faults;
    p.host.OnDialog(IDD_MACHINE_TOTAL_LOAD, [&](HWND d) {
        opened = true;
        faults = layout_faults(d);
        bar = (static_cast<DWORD>(GetWindowLong(d, GWL_STYLE)) & WS_VSCROLL) != 0;
        const LONG foot = client_rect_of(d, GetDlgItem(d, IDCANCEL)).top;
        RECT cell{};
        first_in_view = row_of(d, "M1", &cell) && cell.top >= 0 && cell.bottom <= foot;
        last_hidden = !row_of(d, "P9", &cell) || cell.top >= foot;
        SimulateScroll(d, SB_VERT, SB_BOTTOM);
        PumpEvents();
        last_in_view = row_of(d, "P9", &cell) && cell.top >= 0 && cell.bottom <= foot;
        scrolled_faults = layout_faults(d);
        SaveWindowPng(d, testkit::png_in(picture_folder(), "forty-total-load.png").c_str());
        press(d, IDCANCEL);
    });
    p.choose_every_item(ID_PRODUCTION, 1, 1);
    ASSERT_TRUE(opened) << "Machine Total Load was opened";
    EXPECT_EQ(lines_of(faults), "") << "on the screen and whole, as opened";
    EXPECT_TRUE(bar) << "the window has its scroll bar";
    EXPECT_TRUE(first_in_view) << "the first machine's row is in view at the opening";
    EXPECT_TRUE(last_hidden) << "the last machine's row is not drawn over the buttons";
    EXPECT_TRUE(last_in_view) << "scrolled to the end, the last machine's row is in view";
    EXPECT_EQ(lines_of(scrolled_faults), "") << "whole and apart, scrolled";
}

namespace {

// The plant of twenty machines selling every product the market holds: A1
// and A2 and three more families of four, each made by A2's route, fourteen
// rows of products and twenty of machines. The introduced A3 stays last,
// its job following it.
std::string twenty_machines_and_products(const std::string& folder)
{
    if (twenty_machines(folder).empty())
        return {};
    std::ifstream in(folder + "/TWENTY.VNB", std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    auto line_at = [&](const std::string& from) {
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) + 1 - at);
    };
    const std::string beta = line_at("^2-Beta^"), a2 = "^A2^3^0^0^0^1^480^0^0^@\n", a3_job = "^1^h^1^30^1^3^@";
    const std::string family_head = "^100^110^100^100^100^100^100^100^100^100^100^100^@\n^100^105^105^105^105^@\n";
    const size_t sales = text.find("[MARKET_SALES]\n"), products = text.find("[RProducts]\n^4^@\n");
    if (beta.empty() || text.find(a2) == std::string::npos || text.find(a3_job) == std::string::npos ||
        text.find(family_head) == std::string::npos || sales == std::string::npos || products == std::string::npos ||
        text.find("[MARKET_FIX_DEMANDS]\n^130^0^@") == std::string::npos)
        return {};
    // Three families of four products after A's, in MARKET, MARKET_SALES, MARKET_FIX_DEMANDS and RProducts.
    const std::string a2_sales = "^300^@\n^110^105^100^0^@\n^115^105^100^0^@\n^120^105^100^0^@\n^125^105^100^0^@\n"
                                 "^130^105^100^0^@\n$\n";
    std::string families, more_sales, more_products, fixed;
    for (char f : {'B', 'C', 'D'}) {
        families += "$\n" + family_head + "^" + f + "^1^4^@\n";
        for (char p = '1'; p <= '4'; ++p) {
            families += "^" + std::string(1, p) + "-Part " + f + p + beta.substr(beta.find('^', 1));
            more_sales += a2_sales;
            more_products += "^" + std::string{f, p} + "^3^0^0^0^1^480^0^0^@\n";
            fixed += "^0";
        }
    }
    text.insert(text.find("[MARKET_DEMANDS]"), families.substr(2) + "$\n");
    const std::string market = "[MARKET]\n^1^", fix = "[MARKET_FIX_DEMANDS]\n^130^0^@", plant = "[RProducts]\n^4^@\n";
    text.replace(text.find(market), market.size(), "[MARKET]\n^4^");
    const size_t sales_end = text.find("\n[", text.find("[MARKET_SALES]\n")) + 1;
    text.insert(sales_end, more_sales);
    text.replace(text.find(fix), fix.size(), "[MARKET_FIX_DEMANDS]\n^130^0" + fixed + "^@");
    text.insert(text.find(a2) + a2.size(), more_products);
    text.replace(text.find(plant), plant.size(), "[RProducts]\n^16^@\n");
    text.replace(text.find(a3_job), a3_job.size(), "^1^h^1^30^1^15^@");
    const std::string path = folder + "/MANY.VNB";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The cells on a row title's line right of it, left to right: what the row
// shows in view, the grid's cells being windows of the dialog.
struct Cell {
    RECT rect;
    std::string text;
};

std::vector<Cell> cells_right_of(HWND d, const RECT& title, size_t count)
{
    std::vector<Cell> cells;
    const LONG middle = (title.top + title.bottom) / 2;
    for (HWND h = GetWindow(d, GW_CHILD); h != 0; h = GetWindow(h, GW_HWNDNEXT)) {
        if (!IsWindowVisible(h))
            continue;
        const RECT r = client_rect_of(d, h);
        if (r.left >= title.right - 2 && r.top <= middle && r.bottom > middle)
            cells.push_back(Cell{r, text_of(h)});
    }
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.rect.left < b.rect.left; });
    if (cells.size() > count)
        cells.resize(count);
    return cells;
}

// Rough Cut Capacity's rows as the dialog shows them above its buttons, top
// to bottom: each product's quantity, each machine's name and loads; the
// last product's quantity cell.
struct RoughCutShown {
    std::vector<std::vector<std::string>> products, machines;
    RECT last_quantity{};
};

RoughCutShown rough_cut_shown(HWND d, TextRecorder& recorder, const RoughCut& want)
{
    recorder.clear();
    InvalidateRect(d, nullptr, TRUE);
    UpdateWindow(d);
    const LONG foot = client_rect_of(d, GetDlgItem(d, IDCANCEL)).top;
    std::vector<DrawnText> drawn = recorder.drawn_on(d);
    // Top to bottom, then left to right: the products' grids stand in one
    // column left of the machines'.
    std::sort(drawn.begin(), drawn.end(), [](const DrawnText& a, const DrawnText& b) {
        return a.cell.left / 100 != b.cell.left / 100 ? a.cell.left < b.cell.left : a.cell.top < b.cell.top;
    });
    RoughCutShown shown;
    for (const DrawnText& t : drawn) {
        if (t.cell.top < 0 || t.cell.bottom > foot)
            continue;
        if (std::find(want.products.begin(), want.products.end(), t.text) != want.products.end()) {
            std::vector<std::string> row;
            for (const Cell& c : cells_right_of(d, t.cell, 1)) {
                row.push_back(c.text);
                shown.last_quantity = c.rect;
            }
            shown.products.push_back(row);
        }
        if (std::find(want.machines.rows.begin(), want.machines.rows.end(), t.text) != want.machines.rows.end()) {
            std::vector<std::string> row{t.text};
            for (const Cell& c : cells_right_of(d, t.cell, 4))
                row.push_back(c.text);
            shown.machines.push_back(row);
        }
    }
    return shown;
}

// The same rows as the plant's figures give them.
RoughCutShown rough_cut_wanted(const RoughCut& want)
{
    RoughCutShown rows;
    for (int32_t q : want.quantities)
        rows.products.push_back({std::to_string(q)});
    for (size_t k = 0; k < want.machines.rows.size(); ++k) {
        std::vector<std::string> row{want.machines.rows[k]};
        for (const std::string& c : want.machines.cells[k])
            row.push_back(c);
        rows.machines.push_back(row);
    }
    return rows;
}

} // namespace

// Rough Cut Capacity on a plant of more products and machines than a grid
// holds rows: every product's row and every machine's row stands in view,
// with the figures the plant gives it (its quantity; its production, setup,
// break and total load), and the window holds its content on the screen. A
// quantity typed into the last product's row, in the grid below the first,
// is that product's and loads the machines with it.
TEST(Layout, RoughCutShowsEveryProductAndMachineOfALargerPlant)
{
    LargePlant p("roughcut-", twenty_machines_and_products);
    ASSERT_NE(p.session, nullptr) << "the plant of twenty machines and fourteen products sold opens";
    auto* production = dynamic_cast<ProductionDepartment*>(p.session->production);
    ASSERT_NE(production, nullptr);
    CProductionWnd& plant = production->engine();
    ASSERT_EQ(plant.Machines.size(), 20u);
    ASSERT_EQ(plant.Products.size(), 15u);
    // The figures the plant gives over the dialog's range, every held
    // contract counted: nothing typed, then 900 of the last product.
    std::vector<ContractSummary> held;
    for (ContractSummary& c : plant.marketing->contracts_for_analysis(true))
        if (c.held)
            held.push_back(std::move(c));
    const int days = 6 * std::max(1, plant.host->work_days_per_month());
    std::vector<int32_t> typed(plant.Products.size(), -1);
    const RoughCut want = rough_cut_capacity(plant, days, typed, held, std::vector<bool>(held.size(), true));
    ASSERT_EQ(want.products.size(), 14u);
    ASSERT_EQ(want.machines.rows.size(), 20u);
    typed[static_cast<size_t>(want.product_positions.back())] = 900;
    const RoughCut want_typed = rough_cut_capacity(plant, days, typed, held, std::vector<bool>(held.size(), true));
    ASSERT_NE(want_typed.machines.cells, want.machines.cells) << "the typed quantity changes the loads";

    TextRecorder recorder;
    RoughCutShown opened_rows, typed_rows;
    std::vector<std::string> faults;
    bool opened = false;
    p.host.OnDialog(IDD_ROUGH_CUT_CAPACITY, [&](HWND d) {
        opened = true;
        opened_rows = rough_cut_shown(d, recorder, want);
        SaveWindowPng(d, testkit::png_in(picture_folder(), "roughcut-many.png").c_str());
        faults = layout_faults(d);
        // The last product's quantity clicked, typed over and stored.
        const RECT& r = opened_rows.last_quantity;
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        SimulateMouseDown(d, Button::Left, x, y);
        SimulateMouseUp(d, Button::Left, x, y);
        const HWND editor = GetFocus();
        for (char ch : std::string("900")) {
            const char text[2] = {ch, 0};
            SimulateKeyDown(editor, static_cast<UINT>(ch), text);
            SimulateKeyUp(editor, static_cast<UINT>(ch));
        }
        SimulateKeyDown(editor, VK_RETURN);
        SimulateKeyUp(editor, VK_RETURN);
        PumpEvents();
        typed_rows = rough_cut_shown(d, recorder, want);
        press(d, IDCANCEL);
    });
    p.view->ExecuteCommand(ID_PRODUCTION);
    p.session->production->on_menu_command(CMD_PRD_ROUGH_CUT_CAPACITY);
    ASSERT_TRUE(opened) << "Rough Cut Capacity was opened";
    const RoughCutShown wanted = rough_cut_wanted(want), wanted_typed = rough_cut_wanted(want_typed);
    EXPECT_EQ(opened_rows.products, wanted.products) << "each product's row and quantity, in the plant's order";
    EXPECT_EQ(opened_rows.machines, wanted.machines) << "each machine's row and loads, in the plant's order";
    EXPECT_EQ(lines_of(faults), "") << "pictures in " << picture_folder();
    EXPECT_EQ(typed_rows.products, wanted_typed.products) << "the typed quantity stands in the last product's row";
    EXPECT_EQ(typed_rows.machines, wanted_typed.machines) << "the machines loaded with the typed quantity";
}

namespace {

// The text with the section `name` (its header line up to the next
// section's) holding `body` instead; the text unchanged when it has none.
std::string with_section(const std::string& text, const std::string& name, const std::string& body)
{
    const size_t at = text.find("[" + name + "]\n");
    if (at == std::string::npos)
        return text;
    const size_t from = at + name.size() + 3;
    size_t to = text.find("\n[", from);
    to = to == std::string::npos ? text.size() : to + 1;
    return text.substr(0, from) + body + text.substr(to);
}

std::string without_section(const std::string& text, const std::string& name)
{
    const size_t at = text.find("[" + name + "]\n");
    if (at == std::string::npos)
        return text;
    size_t to = text.find("\n[", at + 1);
    to = to == std::string::npos ? text.size() : to + 1;
    return text.substr(0, at) + text.substr(to);
}

// A market of the sample's make (its customers' contracts name the first
// family's first three products): `families` families (A, B, C, D) of
// `products` products each, product p of family f at places[f * products
// + p] on the design grid, every name `name` (with the product's code at its
// end, so that names differ); with `launch`, a product of the last family
// introduced on the run's first day, right of that family's last box.
// The plant makes every product by A2's route; the new one by A3's.
struct Catalogue {
    const char* file;
    int families, products;
    std::vector<std::pair<int, int>> places;
    std::string name;
    bool launch = false;
};

std::string catalogue_of(const std::string& folder, const Catalogue& c)
{
    std::string text = sample_text(folder);
    const std::string beta = "^2-Beta^170^60^";
    const size_t line = text.find(beta);
    if (line == std::string::npos || c.families < 1 || c.families > 4 || c.products < 1 || c.products > 4 ||
        c.places.size() != static_cast<size_t>(c.families * c.products))
        return {};
    // A2's record after its name and place, to its end.
    const size_t after = line + beta.size();
    const std::string rest = text.substr(after, text.find("\n", after) + 1 - after);
    const char letters[4] = {'A', 'B', 'C', 'D'};
    const int colours[4] = {1, 4, 5, 12};
    std::ostringstream market;
    market << "^" << c.families << "^0.3^10^@\n^1^0^5^@\n$\n";
    std::ostringstream sales, plant;
    for (int f = 0; f < c.families; ++f) {
        market << "^100^110^100^100^100^100^100^100^100^100^100^100^@\n^100^105^105^105^105^@\n^" << letters[f]
               << "^" << colours[f] << "^" << c.products << "^@\n";
        for (int p = 0; p < c.products; ++p) {
            const auto& [x, y] = c.places[static_cast<size_t>(f * c.products + p)];
            const std::string code = std::string(1, letters[f]) + std::to_string(p + 1);
            std::string name = c.name.empty() ? "Product " + code : c.name.substr(0, c.name.size() - 2) + code;
            market << "^" << p + 1 << "-" << name << "^" << x << "^" << y << "^" << rest;
            sales << "^300^@\n^110^105^100^0^@\n^115^105^100^0^@\n^120^105^100^0^@\n^125^105^100^0^@\n"
                     "^130^105^100^0^@\n$\n";
            if (code != "A1" && code != "A2")
                plant << "^" << code << "^3^0^0^0^1^480^0^0^@\n";
        }
        market << "$\n";
    }
    text = with_section(text, "MARKET", market.str());
    text = with_section(text, "MARKET_SALES", sales.str());
    text = without_section(text, "MARKET_FIX_DEMANDS");
    // The sample's campaigns name its own products: the general one is kept.
    text = with_section(text, "MARKET_ADVERTISING", "^1^@\n$\n^General^20^1000^3^@\n^5^10^20^@\n$\n");
    const std::string last(1, letters[c.families - 1]), launched = last + std::to_string(c.products + 1);
    text = with_section(text, "MARKET_NEW_PRODUCTS",
                        c.launch ? "^1^@\n$\n^header^@\n^" + last + "^" + std::to_string(c.products + 1) + "-" +
                                       (c.name.empty() ? "Product " + launched
                                                       : c.name.substr(0, c.name.size() - 2) + launched) +
                                       "^010195^4^80^40^10^10^150^520^1^0^20000^520^@\n$\n"
                                 : "^0^@\n$\n^header^@\n$\n");
    // The plant: A1, U1 and A2 as the sample has them, every other product
    // made as A2 is, and the introduced product last, made as A3 is.
    const std::string head = "[RProducts]\n^4^@\n", a2 = "^A2^3^0^0^0^1^480^0^0^@\n",
                      a3 = "^A3^4^0^0^0^1^480^0^0^1^@\n", a3_job = "^1^h^1^30^1^3^@";
    const size_t at = text.find(head), a2_at = text.find(a2), a3_at = text.find(a3), job = text.find(a3_job);
    if (at == std::string::npos || a2_at == std::string::npos || a3_at == std::string::npos ||
        job == std::string::npos)
        return {};
    const std::string others = plant.str();
    const int count = 3 + static_cast<int>(std::count(others.begin(), others.end(), '\n')) + 1;
    std::string introduced = a3;
    introduced.replace(1, 2, c.launch ? launched : std::string("Z9"));
    text.replace(job, a3_job.size(), "^1^h^1^30^1^" + std::to_string(count - 1) + "^@");
    text.replace(a3_at, a3.size(), others + introduced);
    text.replace(at, head.size(), "[RProducts]\n^" + std::to_string(count) + "^@\n");
    const std::string path = folder + "/" + c.file;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace


namespace {

// The texts a department window's full paint draws whole below its title
// band, where the student sees them.
std::vector<DrawnText> texts_in_view(HWND w, TextRecorder& recorder)
{
    recorder.clear();
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    RECT view{};
    GetClientRect(w, &view);
    view.top = 30;
    std::vector<DrawnText> shown;
    for (const DrawnText& t : recorder.drawn_on(w))
        if (contains(view, t.cell) && t.text.find_first_not_of(' ') != std::string::npos)
            shown.push_back(t);
    return shown;
}

// Whether the window shows its own scroll bar (SB_HORZ or SB_VERT).
bool has_bar(HWND w, int bar)
{
    const DWORD style = static_cast<DWORD>(GetWindowLong(w, GWL_STYLE));
    return (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// Gives the department window the keyboard as the student does, by a click
// on it (on the band's free edge below its buttons, where nothing opens).
void click_into(vorn_test::SampleProgram& p, HWND w)
{
    SimulateSystemActivation(p.frame->m_hWnd);
    RECT client{};
    GetClientRect(w, &client);
    SimulateMouseDown(w, Button::Left, client.right - 3, 31);
    SimulateMouseUp(w, Button::Left, client.right - 3, 31);
    EXPECT_EQ(GetSystemFocusForTest(), w) << "a click gives the window the keyboard";
}

// Every place the window's scroll bars reach, down by the key, across by
// the bar's arrow, looked at in turn.
void walk_every_place(HWND w, UINT down_key, const std::function<void()>& look)
{
    for (int row = 0; row < 500; ++row) {
        SimulateScroll(w, SB_HORZ, SB_TOP);
        for (int column = 0; column < 500; ++column) {
            look();
            const int was = GetScrollPos(w, SB_HORZ);
            SimulateScroll(w, SB_HORZ, SB_LINEDOWN);
            if (GetScrollPos(w, SB_HORZ) == was)
                break;
        }
        const int was = GetScrollPos(w, SB_VERT);
        if (!SimulateKeyToFocus(down_key)) {
            ADD_FAILURE() << "the key went nowhere";
            return;
        }
        if (GetScrollPos(w, SB_VERT) == was)
            return;
    }
}

// A product's figures as its box shows them, each with where it stands:
// the gauges and the units on order in the box, the expected demand above it.
struct Shown {
    std::string what, text;
    RECT area;
};

std::vector<Shown> product_figures(MarketingDepartment& m, ProductionDepartment& production, int f, int p)
{
    const MarketProduct& pr = m.engine().product(f, p);
    const RECT box = m.box_rect(f, p);
    const std::string code = {m.engine().family_letter(f), pr.letter};
    const auto text = [](const char* format, auto value) {
        char s[64];
        std::snprintf(s, sizeof s, format, value);
        return std::string(s);
    };
    return {
        {code + " code", code, box},
        {code + " FG", text("%3d", pr.stock), box},
        {code + " Firm Orders", text("%4d", pr.firm_orders), box},
        {code + " On Time", text("%3d%%", static_cast<int>(pr.service_pct)), box},
        {code + " Reputation",
         text("%4.0f", static_cast<double>(CReputationPane::ReputationPercent(pr.weighted_penalty))), box},
        {code + " WIP",
         text("%5d", production.get_on_order_units(static_cast<int16_t>(f), static_cast<int16_t>(p))), box},
        {code + " expected demand", m.demand_figure_text(f, p), m.demand_figure_rect(f, p)},
    };
}

// Which of the figures lie whole in view among the texts shown.
void note_reached(const std::vector<Shown>& figures, const std::vector<DrawnText>& shown,
                  std::set<std::string>& reached)
{
    for (const Shown& fig : figures)
        if (std::any_of(shown.begin(), shown.end(), [&](const DrawnText& t) {
                return t.text == fig.text && contains(fig.area, t.cell);
            }))
            reached.insert(fig.what);
}

// A grid of boxes as a teacher places them: a row a family, 150 apart
// across and `pitch` down from `top`.
std::vector<std::pair<int, int>> rows_of(int families, int products, int top, int pitch)
{
    std::vector<std::pair<int, int>> places;
    for (int f = 0; f < families; ++f)
        for (int p = 0; p < products; ++p)
            places.emplace_back(20 + 150 * p, top + pitch * f);
    return places;
}

} // namespace

// The Marketing window of every catalogue the loader admits at its largest,
// on the screens a student has: four families of four products with names of
// the longest length; boxes at the loader's bounds of the design grid's
// places; nine products in three rows and a tenth launched in play, which
// joins the last row. Whatever does not fit the window is reached by its
// scroll bars and keys: every figure of every product is drawn whole, on its
// own ground and apart from the others, at some place the bars reach; the
// wheel and Page Down reach the last row and Page Up the first; a click on a
// box scrolled into view finds its product.
TEST(Layout, EveryProductsFiguresAreInReachForTheLargestCatalogue)
{
    const std::string longest(40, 'W');
    const struct {
        const char* why;
        int width, height;
        Catalogue catalogue;
    } cases[] = {
        {"four families of four products, the longest names", 1024, 768,
         {"LARGEST.VNB", 4, 4, rows_of(4, 4, 40, 110), longest, false}},
        {"boxes at the loader's bounds", 1024, 768,
         {"BOUNDS.VNB", 2, 3, {{0, 0}, {32767, 0}, {16000, 16000}, {0, 32767}, {32767, 32767}, {640, 480}},
          longest, false}},
        {"nine products and a tenth launched in play", 1280, 1024,
         {"NINE.VNB", 3, 3, rows_of(3, 3, 60, 150), "", true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        SetDesktopSize(c.width, c.height);
        struct Restore {
            ~Restore() { SetDesktopSize(0, 0); }
        } restore;
        vorn_test::SampleProgram p("layout", "catalogue-",
                                   [&](const std::string& folder) { return catalogue_of(folder, c.catalogue); });
        ASSERT_NE(p.session, nullptr) << "the catalogue opens";
        auto* marketing = dynamic_cast<MarketingDepartment*>(p.session->marketing);
        auto* production = dynamic_cast<ProductionDepartment*>(p.session->production);
        ASSERT_NE(marketing, nullptr);
        ASSERT_NE(production, nullptr);
        CMarketingWnd& market = marketing->engine();
        int products = c.catalogue.families * c.catalogue.products;
        if (c.catalogue.launch) {
            // The first day offers the new product, which the student launches.
            const int last = c.catalogue.families - 1;
            for (int guard = 0; guard < 100000 && market.product_count(last) == c.catalogue.products; ++guard)
                p.session->SimulationTick(RESTART_NONE);
            ASSERT_EQ(market.product_count(last), c.catalogue.products + 1) << "the new product joined its family";
            ++products;
        }
        p.view->ExecuteCommand(ID_MARKETING);
        const HWND w = marketing->window_handle();
        ASSERT_NE(w, 0u);
        UpdateWindow(w);
        ASSERT_TRUE(has_bar(w, SB_VERT)) << "the catalogue is taller than the window";
        int least = 0, most_y = 0;
        GetScrollRange(w, SB_VERT, &least, &most_y);
        const std::string picture = std::string("catalogue-") + c.catalogue.file;
        SaveWindowPng(w, testkit::png_in(picture_folder(), picture + "-first.png").c_str());

        click_into(p, w);
        TextRecorder recorder;
        std::set<std::string> reached, faults;
        walk_every_place(w, VK_DOWN, [&] {
            const std::vector<DrawnText> shown = texts_in_view(w, recorder);
            for (int f = 0; f < market.family_count(); ++f)
                for (int q = 0; q < market.product_count(f); ++q)
                    note_reached(product_figures(*marketing, *production, f, q), shown, reached);
            for (const std::string& fault : text_faults(w, shown))
                faults.insert(fault);
        });
        int expected = 0;
        for (int f = 0; f < market.family_count(); ++f)
            for (int q = 0; q < market.product_count(f); ++q)
                for (const Shown& fig : product_figures(*marketing, *production, f, q)) {
                    ++expected;
                    EXPECT_EQ(reached.count(fig.what), 1u) << fig.what << " is never shown whole";
                }
        EXPECT_EQ(expected, products * 7);
        std::string lines;
        for (const std::string& fault : faults)
            lines += "  " + fault + "\n";
        EXPECT_EQ(lines, "") << "pictures in " << picture_folder();

        // The wheel down to the last row, Page Up back to the first, Page Down to the last.
        SimulateScroll(w, SB_HORZ, SB_TOP);
        SimulateScroll(w, SB_VERT, SB_TOP);
        for (int i = 0; i < 200 && GetScrollPos(w, SB_VERT) < most_y; ++i)
            SimulateWheel(w, 200, 200, -WHEEL_DELTA);
        EXPECT_EQ(GetScrollPos(w, SB_VERT), most_y) << "the wheel reaches the last row";
        for (int i = 0; i < 200 && GetScrollPos(w, SB_VERT) > 0; ++i)
            SimulateKeyToFocus(VK_PRIOR);
        EXPECT_EQ(GetScrollPos(w, SB_VERT), 0) << "Page Up reaches the first row";
        for (int i = 0; i < 200 && GetScrollPos(w, SB_VERT) < most_y; ++i)
            SimulateKeyToFocus(VK_NEXT);
        EXPECT_EQ(GetScrollPos(w, SB_VERT), most_y) << "Page Down reaches the last row";

        // The far corner's product, scrolled into view, is found by a click on its code.
        SimulateScroll(w, SB_HORZ, SB_BOTTOM);
        int last_f = 0, last_p = 0;
        for (int f = 0; f < market.family_count(); ++f)
            for (int q = 0; q < market.product_count(f); ++q) {
                const RECT r = marketing->box_rect(f, q), far = marketing->box_rect(last_f, last_p);
                if (r.right + r.bottom > far.right + far.bottom) {
                    last_f = f;
                    last_p = q;
                }
            }
        const std::vector<DrawnText> shown = texts_in_view(w, recorder);
        SaveWindowPng(w, testkit::png_in(picture_folder(), picture + "-last.png").c_str());
        const Shown code = product_figures(*marketing, *production, last_f, last_p)[0];
        const auto at = std::find_if(shown.begin(), shown.end(), [&](const DrawnText& t) {
            return t.text == code.text && contains(code.area, t.cell);
        });
        ASSERT_NE(at, shown.end()) << code.what << " is in view at the far corner";
        int f = -1, q = -1;
        EXPECT_TRUE(marketing->product_at(at->cell.left + 2, at->cell.top + 2, f, q));
        EXPECT_EQ(f, last_f);
        EXPECT_EQ(q, last_p);
    }
}

namespace {

// The sample with the most materials the loader takes, three families of
// four, spread over the design grid to its far corner.
std::string most_materials(const std::string& folder)
{
    std::ostringstream section;
    section << "^3^@\n$\n";
    const char families[3] = {'X', 'Y', 'Z'};
    const int colours[3] = {9, 12, 2};
    for (int f = 0; f < 3; ++f) {
        section << "^" << families[f] << "^" << colours[f] << "^4^@\n";
        for (int m = 0; m < 4; ++m)
            section << "^" << static_cast<char>('A' + m) << "^" << (m == 3 ? 640 : 20 + 200 * m) << "^"
                    << (f == 2 ? 480 : 60 + 200 * f) << "^400^800^350^100^0^0.1^0.05^0^0.2^0.1^0"
                    << "^80^90^85^100^95^70^60^75^80^90^100^110^@\n";
        section << "$\n";
    }
    // The first supplier sells every one of them, its package as the sample has it.
    std::ostringstream suppliers;
    suppliers << "^2^@\n$\n^Alpha Metals^10^10^50^12^1^0^@\n";
    for (int f = 0; f < 3; ++f)
        for (int m = 0; m < 4; ++m)
            suppliers << "^" << f << "^" << m << "^" << 6 + m << "^@\n";
    suppliers << "^2^1^10^2^@\n^0^0^5^@\n^0^1^9^@\n$\n"
              << "^Beta Supply^5^5^30^2^1^0^@\n^0^1^9^@\n^1^0^4^@\n^4^2^20^1^@\n^1^0^3^@\n$\n";
    std::string text = with_section(sample_text(folder), "PURCHASING", section.str());
    text = with_section(text, "PURCHASING_SUPPLIERS", suppliers.str());
    const std::string path = folder + "/MATERIALS.VNB";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace

// Purchasing's window with the most materials, the last at the design
// grid's far corner, and Finance's statement, on a 1024 x 768 screen and on
// one of 800 x 600 (where the statement is taller than the window too): what
// does not fit is reached by the bars and keys, every material's code, stock
// and units on order and every line of the statement (its label and, on the
// same row, its figure) drawn whole, on its ground and apart, at some place
// the bars reach.
TEST(Layout, EveryMaterialAndEveryStatementLineIsInReach)
{
    for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{800, 600}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        SetDesktopSize(width, height);
        struct Restore {
            ~Restore() { SetDesktopSize(0, 0); }
        } restore;
        vorn_test::SampleProgram p("layout", "materials-", most_materials);
        ASSERT_NE(p.session, nullptr) << "the scenario of twelve materials opens";
        auto* purchasing = dynamic_cast<PurchasingDepartment*>(p.session->purchasing);
        auto* finance = dynamic_cast<FinanceDepartment*>(p.session->finance);
        ASSERT_NE(purchasing, nullptr);
        ASSERT_NE(finance, nullptr);
        CPurchasingWnd& stores = purchasing->engine();
        ASSERT_EQ(stores.family_count(), 3);
        TextRecorder recorder;
        const std::string screen = std::to_string(width) + ".png";

        p.view->ExecuteCommand(ID_PURCHASING);
        HWND w = purchasing->window_handle();
        ASSERT_NE(w, 0u);
        UpdateWindow(w);
        ASSERT_TRUE(has_bar(w, SB_VERT)) << "the materials reach below the window";
        click_into(p, w);
        std::set<std::string> reached, faults;
        auto materials = [&] {
            std::vector<Shown> figures;
            for (int f = 0; f < stores.family_count(); ++f)
                for (int m = 0; m < stores.material_count(f); ++m) {
                    const std::string code = {stores.family_letter(f), stores.material_letter(f, m)};
                    figures.push_back({code + " code", " " + code, purchasing->box_rect(f, m)});
                    for (const auto& [kind, what] :
                         {std::pair{REDRAW_STOCK, " stock"}, {REDRAW_ON_ORDER, " on order"}}) {
                        const PurchasingDepartment::Figure fig = purchasing->material_figure(kind, f, m);
                        figures.push_back({code + what, fig.text, fig.rect});
                    }
                }
            return figures;
        };
        walk_every_place(w, VK_NEXT, [&] {
            const std::vector<DrawnText> shown = texts_in_view(w, recorder);
            note_reached(materials(), shown, reached);
            for (const std::string& fault : text_faults(w, shown))
                faults.insert(fault);
        });
        SaveWindowPng(w, testkit::png_in(picture_folder(), "materials-last-" + screen).c_str());
        const std::vector<Shown> wanted = materials();
        EXPECT_EQ(wanted.size(), 36u);
        for (const Shown& fig : wanted)
            EXPECT_EQ(reached.count(fig.what), 1u) << fig.what << " is never shown whole";

        // The statement: each line's label, with its figure on its row where it has one.
        p.view->ExecuteCommand(ID_FINANCE);
        w = finance->window_handle();
        ASSERT_NE(w, 0u);
        UpdateWindow(w);
        if (width == 800) {
            ASSERT_TRUE(has_bar(w, SB_VERT)) << "the statement reaches below the window";
        }
        click_into(p, w);
        reached.clear();
        walk_every_place(w, VK_DOWN, [&] {
            const std::vector<DrawnText> shown = texts_in_view(w, recorder);
            for (const DrawnText& t : shown) {
                reached.insert(t.text);
                for (const DrawnText& u : shown)
                    if (u.cell.left > t.cell.right && std::abs(u.cell.top - t.cell.top) <= 2)
                        reached.insert(t.text + "\t" + u.text);
            }
            for (const std::string& fault : text_faults(w, shown))
                faults.insert(fault);
        });
        SaveWindowPng(w, testkit::png_in(picture_folder(), "statement-last-" + screen).c_str());
        size_t lines = 0;
        for (const StatementLine& l : finance->engine().statement_lines()) {
            ++lines;
            const std::string label = lang_translate(l.label.c_str());
            const std::string row = l.value.empty() ? label : label + "\t" + l.value;
            if (row.find_first_not_of(' ') != std::string::npos) {
                EXPECT_EQ(reached.count(row), 1u) << "\"" << row << "\" is never shown whole";
            }
        }
        EXPECT_GT(lines, 10u);
        std::string all;
        for (const std::string& fault : faults)
            all += "  " + fault + "\n";
        EXPECT_EQ(all, "") << "pictures in " << picture_folder();
    }
}

namespace {

// The teacher's plant with its first machine, the first product's box and
// the first material's box at the design grid's top.
std::string top_of_the_grid(const std::string& folder)
{
    std::vector<Spot> spots = {{20, 0, 1}, {20, 150, 2}, {20, 260, 3}, {230, 40, 4}, {230, 150, 1},
                               {440, 40, 2}, {440, 150, 3}};
    std::string text = with_machines(sample_text(folder), spots);
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"^1-Alpha^20^60^", "^1-Alpha^20^0^"}, {"^A^60^120^400^", "^A^20^0^400^"}}) {
        const size_t at = text.find(from);
        if (text.empty() || at == std::string::npos)
            return {};
        text.replace(at, from.size(), to);
    }
    const std::string path = folder + "/TOP.VNB";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace

// A machine, a product or a material the scenario places at the design
// grid's top stands below its window's heading: the heading ("Machines",
// "Products", "Materials") is drawn whole on the window's own grey, nothing
// drawn over it, and every text of the window reads on its ground apart
// from the others.
TEST(Layout, WhatStandsAtTheGridsTopLeavesTheHeadingWhole)
{
    vorn_test::SampleProgram p("layout", "top-", top_of_the_grid);
    ASSERT_NE(p.session, nullptr) << "the scenario opens";
    TextRecorder recorder;
    const struct {
        int command;
        const char* heading;
        CDepartmentWnd* department;
    } windows[] = {{ID_PRODUCTION, "Machines", p.session->production},
                   {ID_MARKETING, "Products", p.session->marketing},
                   {ID_PURCHASING, "Materials", p.session->purchasing}};
    for (const auto& d : windows) {
        SCOPED_TRACE(d.heading);
        p.view->ExecuteCommand(d.command);
        const HWND w = d.department->window_handle();
        ASSERT_NE(w, 0u);
        recorder.clear();
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
        SaveWindowPng(w, testkit::png_in(picture_folder(), std::string("top-") + d.heading + ".png").c_str());
        const std::vector<DrawnText> drawn = recorder.drawn_on(w);
        const auto heading = std::find_if(drawn.begin(), drawn.end(),
                                          [&](const DrawnText& t) { return t.text == d.heading; });
        ASSERT_NE(heading, drawn.end()) << "the heading is drawn";
        std::map<COLORREF, int> colours;
        for (int y = heading->cell.top; y < heading->cell.bottom; ++y)
            for (int x = heading->cell.left; x < heading->cell.right; ++x)
                ++colours[GetSurfacePixel(w, x, y)];
        EXPECT_GT(colours[0x808080], 0) << "the heading's letters show";
        std::string others;
        for (const auto& [c, n] : colours)
            if (c != 0x808080 && c != 0xC0C0C0)
                others += " " + hex(c) + "x" + std::to_string(n);
        EXPECT_EQ(others, "") << "drawn over the heading";
        EXPECT_EQ(lines_of(text_faults(w, drawn)), "") << "pictures in " << picture_folder();
    }
}

// Edit Product Parameters takes the size of its content, as the reports do:
// for the sample's two products and for the largest catalogue's sixteen
// with their longest names, no empty band right of its grid or below it,
// nothing cut, on the screen; and the grid so sized takes a figure typed
// into the last product's price as the student types it.
TEST(Layout, ProductParametersTakeTheSizeOfTheirContent)
{
    const Catalogue largest{"LARGEST.VNB", 4, 4, rows_of(4, 4, 40, 110), std::string(40, 'W'), false};
    for (const bool sample : {true, false}) {
        SCOPED_TRACE(sample ? "the sample" : "the largest catalogue");
        vorn_test::SampleProgram p("layout", "parameters-", sample ? vorn_test::SampleProgram::ScenarioMaker{}
                                                                   : [&](const std::string& folder) {
                                                                         return catalogue_of(folder, largest);
                                                                     });
        ASSERT_NE(p.session, nullptr) << "the scenario opens";
        auto* marketing = dynamic_cast<MarketingDepartment*>(p.session->marketing);
        ASSERT_NE(marketing, nullptr);
        CMarketingWnd& market = marketing->engine();
        const int last_f = market.family_count() - 1, last_p = market.product_count(last_f) - 1;
        const std::string code = {market.family_letter(last_f), market.product(last_f, last_p).letter};
        const int price = market.product(last_f, last_p).price;
        ASSERT_NE(price, 321);
        TextRecorder recorder;
        bool opened = false;
        std::string faults, typed_into;
        p.host.OnDialog(IDD_MRK_PRODUCT_PARAMETERS, [&](HWND d) {
            opened = true;
            recorder.clear();
            InvalidateRect(d, nullptr, TRUE);
            UpdateWindow(d);
            PumpEvents();
            SaveWindowPng(d, testkit::png_in(picture_folder(), std::string("parameters-") +
                                                                   (sample ? "sample" : "largest") + ".png")
                                 .c_str());
            faults = lines_of(empty_bands(d)) + lines_of(layout_faults(d));
            const std::vector<DrawnText> drawn = recorder.drawn_on(d);
            const auto title =
                std::find_if(drawn.begin(), drawn.end(), [&](const DrawnText& t) { return t.text == code; });
            if (title == drawn.end()) {
                press(d, IDCANCEL);
                return;
            }
            const std::vector<Cell> cells = cells_right_of(d, title->cell, 2);
            if (cells.size() < 2) {
                press(d, IDCANCEL);
                return;
            }
            typed_into = cells[1].text;
            const RECT& r = cells[1].rect;
            SimulateMouseDown(d, Button::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            SimulateMouseUp(d, Button::Left, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            const HWND editor = GetFocus();
            for (char ch : std::string("321")) {
                const char text[2] = {ch, 0};
                SimulateKeyDown(editor, static_cast<UINT>(ch), text);
                SimulateKeyUp(editor, static_cast<UINT>(ch));
            }
            SimulateKeyDown(editor, VK_RETURN);
            SimulateKeyUp(editor, VK_RETURN);
            PumpEvents();
            if (IsWindow(d))
                press(d, IDOK);
        });
        marketing->edit_policy(POLICY_PRODUCT_PARAMETERS);
        ASSERT_TRUE(opened);
        EXPECT_EQ(faults, "") << "pictures in " << picture_folder();
        EXPECT_EQ(typed_into, std::to_string(price)) << "the price's cell";
        EXPECT_EQ(market.product(last_f, last_p).price, 321) << code << "'s price typed in its row";
    }
}

namespace {

// What a session of the nine products saves, file by file, after five
// working days from seed 7 with its Marketing window shown (and Production
// for a moment each day); with `scrolling`, the shown windows are moved
// about by bars, wheel and keys between the days and at every tick of the
// first day.
struct SavedRun {
    std::map<std::string, std::vector<uint8_t>> files;
    bool moved = false;  // a window was shown scrolled
};

SavedRun saved_after_days(bool scrolling)
{
    const Catalogue nine{"NINE.VNB", 3, 3, rows_of(3, 3, 60, 150), "", true};
    SetDesktopSize(1024, 768);
    vorn_test::SampleProgram p("layout", scrolling ? "scrolled-" : "still-",
                               [&](const std::string& folder) { return catalogue_of(folder, nine); });
    SavedRun run;
    if (p.session == nullptr)
        return run;
    p.session->ChangeSeed(7);
    p.host.Answer(IDOK, "Save Session", "saved successfully");
    const UINT keys[] = {VK_NEXT, VK_DOWN, VK_RIGHT, VK_PRIOR, VK_LEFT, VK_UP};
    int turn = 0;
    auto move_about = [&](CDepartmentWnd* d) {
        const HWND w = d->window_handle();
        if (!scrolling || w == 0)
            return;
        SimulateSystemActivation(p.frame->m_hWnd);
        SetFocus(w);
        SimulateKeyToFocus(keys[turn % 6]);
        SimulateWheel(w, 100, 100, turn % 2 == 0 ? -WHEEL_DELTA : WHEEL_DELTA / 2);
        SimulateScroll(w, turn % 3 == 0 ? SB_HORZ : SB_VERT, turn % 2 == 0 ? SB_PAGEDOWN : SB_LINEUP);
        ++turn;
        UpdateWindow(w);
        run.moved = run.moved || GetScrollPos(w, SB_HORZ) > 0 || GetScrollPos(w, SB_VERT) > 0;
    };
    for (int day = 0; day < 5; ++day) {
        p.view->ExecuteCommand(ID_PRODUCTION);
        move_about(p.session->production);
        p.view->ExecuteCommand(ID_MARKETING);
        move_about(p.session->marketing);
        const int at = p.session->clock.current.day;
        for (int guard = 0; guard < 100000 && p.session->clock.current.day == at; ++guard) {
            p.session->SimulationTick(RESTART_NONE);
            if (day == 0)
                move_about(p.session->marketing);
        }
        UpdateWindow(p.session->marketing->window_handle());
    }
    p.host.ChoosePath(p.folder + "/RUN.VNB");
    p.view->ExecuteCommand(ID_SAVE);
    for (const auto& entry : std::filesystem::directory_iterator(p.folder))
        if (entry.path().filename().string().rfind("RUN.", 0) == 0)
            run.files[entry.path().filename().string()] = read_bytes(entry.path().string());
    SetDesktopSize(0, 0);
    return run;
}

} // namespace

// The run never depends on what is shown: a session whose windows are
// scrolled about all along saves the same bytes as the same session left
// still.
TEST(Layout, ScrollingTheWindowsChangesNothingInTheRun)
{
    const std::map<std::string, std::vector<uint8_t>> still = saved_after_days(false).files;
    const SavedRun moved = saved_after_days(true);
    const std::map<std::string, std::vector<uint8_t>>& scrolled = moved.files;
    ASSERT_TRUE(moved.moved) << "the windows were scrolled";
    ASSERT_GE(still.size(), 5u) << "the session was saved";
    ASSERT_EQ(scrolled.size(), still.size());
    for (const auto& [name, bytes] : still) {
        SCOPED_TRACE(name);
        ASSERT_EQ(scrolled.count(name), 1u);
        EXPECT_TRUE(scrolled.at(name) == bytes) << "the saved file differs";
    }
}
