// The Purchasing reports' dialogs and their templates.
#include "foundation/lang.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/help.h"
#include "plat/res.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "purchasing/purchasing_reports.h"
#include <algorithm>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <iterator>

using namespace plat;

namespace {

constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;
constexpr DWORD DLG = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
constexpr DWORD BUTTON = CHILD | WS_TABSTOP;
// The button size is shared by the templates and by the grid dialog when it moves its buttons.
constexpr int BUTTON_W = 75, BUTTON_H = 23;
// The height of one grid row. A grid is this per row, plus 30.
constexpr int GRID_ROW = 22;
// The least width of a grid's row titles.
constexpr int GRID_HEADER = 50;

// A template's controls, built once and kept for as long as the program
// runs (the module's table points at them).
class Items {
public:
    Items& add(const char* cls, int id, const char* text, DWORD style, int x, int y, int w, int h)
    {
        // Controls are appended in call order, which is their order in the template.
        items_.push_back({cls, id, text, style, 0, x, y, w, h});
        return *this;
    }
    // Captions take ids from next_label_ in turn, so each gets its own id counting up from
    // IDC_PRC_LABEL_FIRST.
    Items& label(const char* text, int x, int y, int w) { return add("STATIC", next_label_++, text, CHILD, x, y, w, 18); }
    Items& value(int id, int x, int y, int w) { return add("STATIC", id, "", CHILD | SS_LEFT, x, y, w, 18); }
    // A caption, the static that shows its value and its unit, on one line.
    Items& row(const char* text, int value_id, int x, int y, int label_w, int value_w, const char* unit = nullptr)
    {
        label(text, x, y, label_w);
        // The value starts 6 past the caption and the unit 4 past the value. At x 10 with widths
        // 210 and 90, the value stands at 226 and the unit at 320.
        value(value_id, x + label_w + 6, y, value_w);
        if (unit != nullptr)
            label(unit, x + label_w + 6 + value_w + 4, y, 60);
        return *this;
    }
    Items& group(const char* text, int x, int y, int w, int h)
    {
        // Group boxes also draw their ids from the caption counter.
        return add("BUTTON", next_label_++, text, CHILD | BS_GROUPBOX, x, y, w, h);
    }
    // Close (the default) and Help side by side, Help at the right edge.
    Items& close_help(int right, int y)
    {
        // Close carries IDCANCEL and Help carries IDC_PRC_HELP, the id each report's OnCommand
        // answers. With right at 350, Close spans 190 to 265 and Help spans 275 to 350.
        add("BUTTON", IDCANCEL, "&Close", BUTTON | BS_DEFPUSHBUTTON, right - 2 * BUTTON_W - 10, y, BUTTON_W, BUTTON_H);
        return add("BUTTON", IDC_PRC_HELP, "&Help", BUTTON, right - BUTTON_W, y, BUTTON_W, BUTTON_H);
    }
    // Column titles over a list box at (x, y), each at its offset.
    Items& list(std::initializer_list<std::pair<const char*, int>> titles, int x, int y, int w, int h)
    {
        // Title ids run up from IDC_PRC_HEADER_FIRST in column order, and fitted_stops finds the
        // titles by that range.
        int id = IDC_PRC_HEADER_FIRST;
        // Each title as wide as its column, the last one ending with the
        // list: none reaches past it to widen the window.
        for (auto t = titles.begin(); t != titles.end(); ++t) {
            const int end = std::next(t) != titles.end() ? std::next(t)->second : w - 2;
            // Each title starts 2 right of its offset, the spot fitted_stops looks for. For the
            // MRP list (w 340) the titles at 20, 110 and 200 are each 90 wide; the last is capped
            // from 138.
            add("STATIC", id++, t->first, CHILD, x + t->second + 2, y, std::min(90, end - t->second), 16);
        }
        // The list sits 18 below its titles. LBS_USETABSTOPS lets the tab stops set later place
        // its fields.
        return add("LISTBOX", IDC_PRC_LIST, "", BUTTON | WS_BORDER | WS_VSCROLL | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT,
                   x, y + 18, w, h);
    }
    // The span views items_ directly. No control may be added after a dialog takes it, or the
    // template's view would no longer match the storage.
    std::span<const DlgItemTemplate> span() const { return items_; }

private:
    std::vector<DlgItemTemplate> items_;
    int next_label_ = IDC_PRC_LABEL_FIRST;
};

// The column offsets of the list reports: the tab stops in pixels.
const std::vector<int> kMrpStops = {20, 110, 200};
const std::vector<int> kOrderStops = {20, 90, 150, 280, 380};
const std::vector<int> kPackageStops = {40, 130, 220, 300, 370};

// Maps a list template to its base stops. Any other id gets an empty list, which fitted_stops
// returns unchanged and set_tab_stops does not send.
const std::vector<int>& stops_of(int id)
{
    // Static, so the returned reference outlives the call.
    static const std::vector<int> none;
    switch (id) {
    case IDD_PRC_MRP_LIST: return kMrpStops;
    case IDD_PRC_OPEN_ORDERS: return kOrderStops;
    case IDD_PRC_PACKAGES_LIST: return kPackageStops;
    default: return none;
    }
}

struct Templates {
    // A deque keeps each Items at one address as more are added. The references make() returns,
    // and the spans taken from them, therefore stay valid.
    std::deque<Items> items;
    // Passed whole to RegisterDialogTemplates.
    std::vector<DlgTemplate> dialogs;

    Items& make() { return items.emplace_back(); }
    void dialog(int id, const char* caption, int w, int h, const Items& i)
    {
        // Every dialog shares the same popup style. The template keeps a view of i's controls, not
        // a copy.
        dialogs.push_back({id, caption, DLG, 0, 0, w, h, nullptr, 0, i.span()});
    }

    Templates()
    {
        // Material Information holds a material selector, the level and supplier boxes, the stock
        // figures, the red-line grades and the Uses list. show() fills the ids these controls
        // carry.
        Items& info = make();
        info.label("Material:", 10, 12, 60)
            .add("COMBOBOX", IDC_PRC_INFO_MATERIAL, "", BUTTON | CBS_DROPDOWNLIST | WS_VSCROLL, 75, 8, 80, 160)
            .group("Levels", 10, 38, 260, 96);
        for (int i = 0; i < 3; ++i) {
            // The level captions get fixed ids rather than counter ids, because show() rewrites
            // their text according to the policy.
            info.add("STATIC", IDC_PRC_INFO_LEVEL_LABEL1 + i, "", CHILD, 18, 58 + 24 * i, 120, 18);
            info.value(IDC_PRC_INFO_LEVEL1 + i, 144, 58 + 24 * i, 56);
        }
        info.value(IDC_PRC_INFO_LEVEL_UNIT, 204, 58, 60)
            .group("Current supplier", 280, 38, 270, 96)
            .row("Name:", IDC_PRC_INFO_SUPPLIER, 288, 58, 50, 200)
            .row("Price:", IDC_PRC_INFO_PRICE, 288, 82, 50, 60, "($)")
            .row("QLT:", IDC_PRC_INFO_QLT, 288, 106, 50, 60, "(Days)")
            .row("Exist in system:", IDC_PRC_INFO_HELD, 10, 146, 160, 90)
            .row("Consumed in Current month:", IDC_PRC_INFO_CONSUMED, 10, 168, 160, 90)
            .row("Consumed in last month:", IDC_PRC_INFO_CONSUMED_LAST, 10, 190, 160, 90)
            .add("STATIC", IDC_PRC_INFO_MRP_LABEL, "Total MRP:", CHILD, 10, 212, 160, 18)
            .value(IDC_PRC_INFO_MRP, 176, 212, 90)
            .group("Red line grades", 280, 142, 270, 70)
            .row("Current month:", IDC_PRC_INFO_GRADE_CURRENT, 288, 162, 150, 90)
            .row("Last month:", IDC_PRC_INFO_GRADE_LAST, 288, 186, 150, 90)
            // Across the window's width below the rest: a product's name at
            // the longest the plant keeps, in wide letters, and its units
            // both stand whole on their line.
            .group("Uses", 10, 238, 540, 150)
            .add("LISTBOX", IDC_PRC_INFO_USES, "", BUTTON | WS_BORDER | WS_VSCROLL | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT,
                 18, 258, 524, 120)
            .close_help(550, 398);
        dialog(IDD_PRC_MATERIAL_INFO, "Material Information", 560, 431, info);

        Items& mrp = make();
        // The titles stand at the same offsets as the list's base stops. That is how fitted_stops
        // matches each title to its column.
        mrp.list({{"Material", kMrpStops[0]}, {"Quantity", kMrpStops[1]}, {"Need Date", kMrpStops[2]}}, 10, 10, 340, 240)
            .close_help(350, 278);
        dialog(IDD_PRC_MRP_LIST, "MRP List", 360, 311, mrp);

        Items& orders = make();
        orders
            .list({{"Material", kOrderStops[0]}, {"Quantity", kOrderStops[1]}, {"Vendor", kOrderStops[2]},
                   {"Order Date", kOrderStops[3]}, {"Due Date", kOrderStops[4]}},
                  10, 10, 480, 240)
            .close_help(490, 278);
        dialog(IDD_PRC_OPEN_ORDERS, "Open Orders From Vendors", 500, 311, orders);

        Items& packages = make();
        packages
            .list({{"ID", 0}, {"Start", kPackageStops[0]}, {"End", kPackageStops[1]}, {"Material", kPackageStops[2]},
                   {"Qty.", kPackageStops[3]}, {"Price", kPackageStops[4]}},
                  10, 10, 440, 240)
            .close_help(450, 278);
        dialog(IDD_PRC_PACKAGES_LIST, "Packages List", 460, 311, packages);

        Items& measures = make();
        // The value rows take IDC_PRC_VALUE_FIRST through IDC_PRC_VALUE_FIRST + 4 in order, the
        // order the measurement texts arrive in.
        measures.row("Raw material total value:", IDC_PRC_VALUE_FIRST, 10, 14, 210, 90, "($)")
            .row("Cost index:", IDC_PRC_VALUE_FIRST + 1, 10, 40, 210, 90)
            .row("Unsupplied material (Monthly):", IDC_PRC_VALUE_FIRST + 2, 10, 66, 210, 90, "(Units)")
            .row("Unsupplied material (Last month):", IDC_PRC_VALUE_FIRST + 3, 10, 92, 210, 90, "(Units)")
            .row("Unsupplied material (Anually):", IDC_PRC_VALUE_FIRST + 4, 10, 118, 210, 90, "(Units)")
            .close_help(380, 152);
        dialog(IDD_PRC_MEASUREMENTS, "Measurements Summary", 390, 185, measures);

        // The grid reports lay their grids out and size themselves when they open.
        Items& grid = make();
        // One set of controls, just the two buttons, serves all six grid dialogs. OnInitDialog
        // moves the buttons below the grids.
        grid.close_help(300, 60);
        for (const auto& [id, caption] : std::initializer_list<std::pair<int, const char*>>{
                 {IDD_PRC_SUPPLIER_LEAD, "Suppliers Average Lead Time (Last month)"},
                 {IDD_PRC_FORECAST, "Purchasing Forecast"},
                 {IDD_PRC_CONSUMPTION, "Consumption Summary"},
                 {IDD_PRC_RED_LINE, "Red Line Statistics"},
                 {IDD_PRC_DAILY_UNSUPPLIED, "Daily unsupplied material"},
                 {IDD_PRC_UNSUPPLIED_HISTORY, "Unsupplied Material History"}})
            dialog(id, caption, 310, 93, grid);
    }
};

void help(HWND dlg, int context)
{
    // A context of zero or less opens nothing.
    if (context > 0)
        WinHelp(dlg, "vorn.hlp", HELP_CONTEXT, static_cast<uintptr_t>(context));
}

void set_text(HWND dlg, int id, const std::string& text) { plat::SetDlgItemText(dlg, id, text.c_str()); }

// Pixel offsets into the list's tab stops, in the dialog units it counts in.
void set_tab_stops(HWND dlg, HWND list, const std::vector<int>& pixels)
{
    // MapDialogRect turns 4 horizontal dialog units into pixels. If that comes to 7, a stop at 110
    // pixels becomes 110 * 4 / 7 = 62 dialog units.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(dlg, &unit);
    // At least 1, so the division below is never by zero.
    const int bx = std::max<int>(1, unit.right);
    std::vector<int> dlu;
    for (int px : pixels)
        dlu.push_back(px * 4 / bx);
    if (!dlu.empty())
        plat::SendMessage(list, LB_SETTABSTOPS, dlu.size(), reinterpret_cast<LPARAM>(dlu.data()));
}

// The columns' starts moved right as far as the longest field before each
// needs (a supplier's name of the longest length the scenario gives), so no
// field runs past its column into the next stop; the titles over the list
// move with their columns and the list widens to hold its last column (the
// dialog grows round it when it is first shown).
std::vector<int> fitted_stops(HWND dlg, HWND list, const std::vector<int>& pixels, const std::vector<std::string>& lines)
{
    constexpr int GAP = 10;
    // With no stops or no list there is nothing to fit, and the base stops come back unchanged.
    if (pixels.empty() || list == 0)
        return pixels;
    const HDC dc = plat::GetDC(list);
    const HGDIOBJ font = static_cast<HGDIOBJ>(plat::SendMessage(list, WM_GETFONT, 0, 0));
    // Fields are measured in the list's own font, and the old font is put back before the DC is
    // released.
    const HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
    // Field i of a line stands at stop i - 1 (field 0 at the list's left).
    std::vector<int> widest(pixels.size() + 1, 0);
    for (const std::string& line : lines) {
        // A line of one field says something across the list ("No packages
        // ordered"): it holds no column.
        if (line.find('\t') == std::string::npos)
            continue;
        size_t from = 0;
        // The line is walked tab by tab, one field per slot. Text past the last slot's field is
        // not measured.
        for (size_t i = 0; i < widest.size(); ++i) {
            const size_t tab = line.find('\t', from);
            const std::string field = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
            SIZE size{};
            // An empty field, such as the leading one of a line that starts with a tab, measures
            // zero and moves nothing.
            if (!field.empty())
                GetTextExtentPoint32(dc, field.c_str(), static_cast<int>(field.size()), &size);
            widest[i] = std::max<int>(widest[i], size.cx);
            if (tab == std::string::npos)
                break;
            from = tab + 1;
        }
    }
    if (old != 0)
        SelectObject(dc, old);
    plat::ReleaseDC(list, dc);
    std::vector<int> stops = pixels;
    for (size_t k = 0; k < stops.size(); ++k) {
        const int before = k == 0 ? 0 : stops[k - 1];
        // Example: with stops 20, 110 and 200 and field 1 measuring 120 pixels, stop 1 moves to 20
        // + 120 + 10 = 150. Stop 2 then moves by at least the same 40, to 240.
        if (widest[k] > 0)
            stops[k] = std::max(stops[k], before + widest[k] + GAP);
        // A column never moves less than the one before it, so the titles
        // keep their order and spacing.
        if (k > 0)
            stops[k] = std::max(stops[k], pixels[k] + (stops[k - 1] - pixels[k - 1]));
    }
    RECT r{};
    // The list's top-left corner in dialog client coordinates, the reference for matching the
    // titles.
    plat::GetWindowRect(list, &r);
    POINT tl{r.left, r.top};
    plat::ScreenToClient(dlg, &tl);
    // The titles: each stands 2 right of its column's stop.
    for (int id = IDC_PRC_HEADER_FIRST; id < IDC_PRC_HEADER_FIRST + static_cast<int>(stops.size()) + 1; ++id) {
        const HWND title = plat::GetDlgItem(dlg, id);
        if (title == 0)
            continue;
        RECT t{};
        plat::GetWindowRect(title, &t);
        POINT at{t.left, t.top};
        plat::ScreenToClient(dlg, &at);
        // A title moves only if it stands where Items::list placed it for stop k and that stop has
        // changed. It moves by the same amount and keeps its size.
        for (size_t k = 0; k < stops.size(); ++k)
            if (at.x == tl.x + pixels[k] + 2 && stops[k] != pixels[k])
                plat::MoveWindow(title, at.x + stops[k] - pixels[k], at.y, t.right - t.left, t.bottom - t.top, TRUE);
    }
    // Room for the last field, the list's border and its scroll bar.
    const int need = stops.back() + widest.back() + GAP + 2 + 24;
    // The list only grows, keeping its position and height. A last stop of 380 with a widest last
    // field of 60 needs 380 + 60 + 10 + 2 + 24 = 476.
    if (need > r.right - r.left)
        plat::MoveWindow(list, tl.x, tl.y, need, r.bottom - r.top, TRUE);
    return stops;
}

void move_by(HWND dlg, int id, int x, int y)
{
    // A control the template lacks is skipped.
    const HWND w = plat::GetDlgItem(dlg, id);
    if (w == 0)
        return;
    RECT r{};
    plat::GetWindowRect(w, &r);
    // x and y are taken in the dialog's client coordinates, and the control keeps its size.
    plat::MoveWindow(w, x, y, r.right - r.left, r.bottom - r.top, TRUE);
}

// The width of a text in the dialog's font.
int text_width(HWND dlg, const std::string& text, HFONT font)
{
    HDC dc = plat::GetDC(dlg);
    // With no font given, the text is measured in the DC's default font.
    HGDIOBJ old = font != 0 ? plat::SelectObject(dc, font) : 0;
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (font != 0)
        plat::SelectObject(dc, old);
    plat::ReleaseDC(dlg, dc);
    return size.cx;
}

// The Uses list in two columns: each product's name, then its units at one
// tab stop past the widest name shown, so that no quantity runs into a name
// whatever its length. The stop is in the list's dialog units, counted from
// its own font as the list counts them.
void set_uses_column(HWND list, const std::vector<std::string>& lines)
{
    const HDC dc = plat::GetDC(list);
    // With no DC the stops are left as they were.
    if (dc == 0)
        return;
    const HGDIOBJ font = static_cast<HGDIOBJ>(plat::SendMessage(list, WM_GETFONT, 0, 0));
    const HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE letters{};
    GetTextExtentPoint32(dc, kLetters, 52, &letters);
    // Average character width: the 52 letters' width over 26, then halved with rounding. A width
    // of 364 pixels gives (14 + 1) / 2 = 7.
    const int unit = std::max(1, static_cast<int>((letters.cx / 26 + 1) / 2));
    int widest = 0, widest_units = 0;
    for (const std::string& line : lines) {
        const size_t tab = line.find('\t');
        // A line without a tab is all name and no units.
        const std::string name = line.substr(0, tab);
        const std::string units = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        SIZE size{};
        GetTextExtentPoint32(dc, name.c_str(), static_cast<int>(name.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
        GetTextExtentPoint32(dc, units.c_str(), static_cast<int>(units.size()), &size);
        widest_units = std::max(widest_units, static_cast<int>(size.cx));
    }
    if (old != 0)
        SelectObject(dc, old);
    plat::ReleaseDC(list, dc);
    // Three average characters of space between the columns, less where the
    // units would otherwise run past the list's right edge, never below one.
    RECT room{};
    plat::GetClientRect(list, &room);
    // Example: a client width of 400, with names up to 200 and units up to 40, leaves 152, which
    // is clamped to 3 * 7 = 21.
    const int gap = std::clamp(static_cast<int>(room.right) - 8 - widest_units - widest, unit, 3 * unit);
    // Converts pixels to the list's dialog units, 4 per average character. The + 1 offsets the
    // truncating division, so the stop never falls short of the pixels: (200 + 21) * 4 / 7 + 1 =
    // 127.
    const int stop = (widest + gap) * 4 / unit + 1;
    plat::SendMessage(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
}

} // namespace

void register_purchasing_report_templates(HINSTANCE module)
{
    // A module that already holds the Material Information template counts as registered, and
    // nothing is added again.
    if (FindDialogTemplate(module, IDD_PRC_MATERIAL_INFO) != nullptr)
        return;
    // Built on the first call and kept for the program's run, since the registered templates point
    // into it.
    static const Templates templates;
    RegisterDialogTemplates(module, templates.dialogs);
}

// ---- grids -------------------------------------------------------------------------

CPrcGridReportDlg::CPrcGridReportDlg(int template_id, int help_context, std::vector<Part> parts, CWnd* parent)
    : CSimDialog(template_id, current_dialog_registry(), parent), m_help(help_context), m_parts(std::move(parts))
{
}

CPrcGridReportDlg::~CPrcGridReportDlg() = default;

BOOL CPrcGridReportDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // Columns as wide as their widest text, the rows' titles likewise.
    int column_w = 60, header_w = GRID_HEADER;
    for (const Part& p : m_parts) {
        for (const std::string& c : p.figures.columns)
            column_w = std::max(column_w, text_width(m_hWnd, c, dialog_font()) + 14);
        for (const auto& row : p.figures.cells)
            for (const std::string& c : row)
                column_w = std::max(column_w, text_width(m_hWnd, c, dialog_font()) + 14);
        for (const std::string& r : p.figures.rows)
            header_w = std::max(header_w, text_width(m_hWnd, r, dialog_font()) + 14);
    }
    // The dialog is at least 310 wide, or as wide as the widest part's titles, columns and
    // margins. Columns past CGrid::MAX_COLUMNS are neither shown nor counted.
    int width = 310;
    for (const Part& p : m_parts) {
        const int columns = static_cast<int>(std::min<size_t>(p.figures.columns.size(), CGrid::MAX_COLUMNS));
        width = std::max(width, 20 + header_w + columns * column_w + 4);
    }
    int y = 10;
    for (const Part& p : m_parts) {
        if (!p.title.empty()) {
            m_titles.emplace_back(POINT{10, y}, p.title);
            y += 20;
        }
        const size_t columns = std::min<size_t>(p.figures.columns.size(), CGrid::MAX_COLUMNS);
        const size_t rows = p.figures.rows.size();
        // An empty table still shows its column titles.
        const size_t grids = rows == 0 ? 1 : (rows + CGrid::MAX_ROWS - 1) / CGrid::MAX_ROWS;
        for (size_t g = 0; g < grids; ++g) {
            const size_t first = g * CGrid::MAX_ROWS;
            // With no rows, first and count are both 0, giving one grid of column titles only.
            const size_t count = std::min(rows - first, static_cast<size_t>(CGrid::MAX_ROWS));
            auto grid = std::make_unique<CGrid>();
            grid->SetHeaderWidth(header_w);
            grid->SetColumnWidth(column_w);
            for (size_t c = 0; c < columns; ++c)
                grid->AddColumn(p.figures.columns[c].c_str(), SS_CENTER);
            for (size_t r = 0; r < count; ++r)
                grid->AddRow(p.figures.rows[first + r].c_str());
            // For example, 5 rows make a grid 5 * 22 + 30 = 140 pixels tall.
            const int height = static_cast<int>(count) * GRID_ROW + 30;
            // Grid ids start at 20 and count up across all parts. The grid's right edge sits 10
            // short of the dialog width worked out above.
            grid->Create(static_cast<int32_t>(20 + m_grids.size()), this, 10, y,
                         10 + header_w + static_cast<int>(columns) * column_w + 4, y + height, 0);
            for (size_t r = 0; r < count; ++r) {
                const auto& cells = p.figures.cells[first + r];
                // A row with fewer cells than columns leaves the rest blank, and cells past the
                // shown columns are skipped.
                for (size_t c = 0; c < columns && c < cells.size(); ++c)
                    grid->SetCellText(static_cast<int>(r), static_cast<int>(c), cells[c].c_str());
            }
            // The next grid goes 10 below this one. After the last grid, y is where the buttons
            // go.
            y += height + 10;
            m_grids.push_back(std::move(grid));
        }
    }
    // The dialog holds the grids and the buttons below them.
    RECT outer{}, client{};
    plat::GetWindowRect(m_hWnd, &outer);
    plat::GetClientRect(m_hWnd, &client);
    // The frame size is the outer size minus the client size. Adding it makes the client area
    // exactly width by height.
    const int frame_w = (outer.right - outer.left) - client.right;
    const int frame_h = (outer.bottom - outer.top) - client.bottom;
    const int height = y + BUTTON_H + 10;
    plat::SetWindowPos(m_hWnd, 0, 0, 0, width + frame_w, height + frame_h, SWP_NOMOVE | SWP_NOZORDER);
    // Close and Help sit under the grids, 10 apart, with Help 10 from the right edge.
    move_by(m_hWnd, IDCANCEL, width - 2 * BUTTON_W - 20, y);
    move_by(m_hWnd, IDC_PRC_HELP, width - BUTTON_W - 10, y);
    // The dialog is recentred after it has been resized.
    CenterOnScreen();
    return TRUE;
}

BOOL CPrcGridReportDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PRC_HELP) {
        help(m_hWnd, m_help);
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

void CPrcGridReportDlg::OnPaint()
{
    PAINTSTRUCT ps{};
    HDC dc = plat::BeginPaint(m_hWnd, &ps);
    // Part titles are drawn in the dialog's font on a transparent background, and then each grid
    // draws itself.
    HGDIOBJ old = dialog_font() != 0 ? plat::SelectObject(dc, dialog_font()) : 0;
    plat::SetBkMode(dc, TRANSPARENT);
    for (const auto& [at, title] : m_titles)
        plat::TextOut(dc, at.x, at.y, title.c_str(), static_cast<int>(title.size()));
    if (dialog_font() != 0)
        plat::SelectObject(dc, old);
    for (const auto& g : m_grids)
        g->Draw(dc);
    plat::EndPaint(m_hWnd, &ps);
}

// ---- lists -------------------------------------------------------------------------

CPrcListReportDlg::CPrcListReportDlg(int template_id, int help_context, std::vector<std::string> lines, CWnd* parent)
    : CSimDialog(template_id, current_dialog_registry(), parent), m_help(help_context), m_lines(std::move(lines))
{
}

BOOL CPrcListReportDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // The stops are fitted to these lines and set before any line is added. The template id
    // chooses the base stops.
    const HWND list = plat::GetDlgItem(m_hWnd, IDC_PRC_LIST);
    set_tab_stops(m_hWnd, list, fitted_stops(m_hWnd, list, stops_of(m_nIDTemplate), m_lines));
    for (const std::string& line : m_lines)
        plat::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    return TRUE;
}

BOOL CPrcListReportDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PRC_HELP) {
        help(m_hWnd, m_help);
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

// ---- values ------------------------------------------------------------------------

CPrcValuesDlg::CPrcValuesDlg(int template_id, int help_context, std::vector<std::string> values, CWnd* parent)
    : CSimDialog(template_id, current_dialog_registry(), parent), m_help(help_context), m_values(std::move(values))
{
}

BOOL CPrcValuesDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // Value i goes to IDC_PRC_VALUE_FIRST + i, so the values must come in the template's row
    // order.
    for (size_t i = 0; i < m_values.size(); ++i)
        set_text(m_hWnd, IDC_PRC_VALUE_FIRST + static_cast<int>(i), m_values[i]);
    return TRUE;
}

BOOL CPrcValuesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PRC_HELP) {
        help(m_hWnd, m_help);
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

// ---- Material Information -----------------------------------------------------------

CMaterialInfoDlg::CMaterialInfoDlg(CPurchasingWnd& engine, int family, int material, CWnd* parent)
    : CSimDialog(IDD_PRC_MATERIAL_INFO, current_dialog_registry(), parent), m_engine(engine)
{
    // Materials are listed in the engine's table order, the same order the combo box is filled in,
    // so a combo index is an index here. m_first records where the requested material lands.
    for (int f = 0; f < engine.family_count(); ++f)
        for (int m = 0; m < engine.material_count(f); ++m) {
            if (f == family && m == material)
                m_first = static_cast<int>(m_materials.size());
            m_materials.emplace_back(f, m);
        }
}

BOOL CMaterialInfoDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    const HWND combo = plat::GetDlgItem(m_hWnd, IDC_PRC_INFO_MATERIAL);
    for (const auto& [f, m] : m_materials) {
        // The two-character code is built directly from the two letters.
        const std::string code{m_engine.family_letter(f), m_engine.material_letter(f, m)};
        plat::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(code.c_str()));
    }
    // A first Uses stop only. show() refits it to each material's names.
    set_tab_stops(m_hWnd, plat::GetDlgItem(m_hWnd, IDC_PRC_INFO_USES), {60});
    // The combo selection and the shown figures start on the same entry.
    plat::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(m_first), 0);
    show(m_first);
    return TRUE;
}

BOOL CMaterialInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PRC_INFO_MATERIAL && HIWORD(wParam) == CBN_SELCHANGE) {
        // CB_GETCURSEL gives -1 when nothing is selected, and show() ignores that.
        show(static_cast<int>(plat::SendDlgItemMessage(m_hWnd, IDC_PRC_INFO_MATERIAL, CB_GETCURSEL, 0, 0)));
        return TRUE;
    }
    if (LOWORD(wParam) == IDC_PRC_HELP) {
        // Help in this dialog always passes HELP_PRC_NONE rather than a context of its own.
        help(m_hWnd, HELP_PRC_NONE);
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

void CMaterialInfoDlg::show(int n)
{
    // An out-of-range index changes nothing.
    if (n < 0 || n >= static_cast<int>(m_materials.size()))
        return;
    const auto [f, m] = m_materials[static_cast<size_t>(n)];
    // The figures are recomputed from the engine on each selection, so they show its state at that
    // moment.
    const MaterialInfoFigures v = material_information(m_engine, f, m);
    SetWindowText(v.caption.c_str());
    for (size_t i = 0; i < 3; ++i) {
        set_text(m_hWnd, IDC_PRC_INFO_LEVEL_LABEL1 + static_cast<int>(i), v.level_labels[i]);
        set_text(m_hWnd, IDC_PRC_INFO_LEVEL1 + static_cast<int>(i), v.levels[i]);
    }
    const bool third = v.third_level_shown;
    // The third level's caption and value are shown only when the figures ask for them.
    plat::ShowWindow(plat::GetDlgItem(m_hWnd, IDC_PRC_INFO_LEVEL_LABEL1 + 2), third ? SW_SHOW : SW_HIDE);
    plat::ShowWindow(plat::GetDlgItem(m_hWnd, IDC_PRC_INFO_LEVEL1 + 2), third ? SW_SHOW : SW_HIDE);
    set_text(m_hWnd, IDC_PRC_INFO_LEVEL_UNIT, v.level_unit);
    set_text(m_hWnd, IDC_PRC_INFO_SUPPLIER, v.supplier);
    set_text(m_hWnd, IDC_PRC_INFO_PRICE, v.price);
    set_text(m_hWnd, IDC_PRC_INFO_QLT, v.qlt);
    const HWND uses = plat::GetDlgItem(m_hWnd, IDC_PRC_INFO_USES);
    // The old uses are cleared and the tab stop is refitted before the new lines are added.
    plat::SendMessage(uses, LB_RESETCONTENT, 0, 0);
    set_uses_column(uses, v.uses);
    for (const std::string& u : v.uses)
        plat::SendMessage(uses, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u.c_str()));
    set_text(m_hWnd, IDC_PRC_INFO_GRADE_CURRENT, v.grade_current);
    set_text(m_hWnd, IDC_PRC_INFO_GRADE_LAST, v.grade_last);
    set_text(m_hWnd, IDC_PRC_INFO_HELD, v.held);
    set_text(m_hWnd, IDC_PRC_INFO_CONSUMED, v.consumed_month);
    set_text(m_hWnd, IDC_PRC_INFO_CONSUMED_LAST, v.consumed_last_month);
    set_text(m_hWnd, IDC_PRC_INFO_MRP, v.total_mrp);
    // The Total MRP caption and value are shown or hidden together.
    plat::ShowWindow(plat::GetDlgItem(m_hWnd, IDC_PRC_INFO_MRP_LABEL), v.total_mrp_shown ? SW_SHOW : SW_HIDE);
    plat::ShowWindow(plat::GetDlgItem(m_hWnd, IDC_PRC_INFO_MRP), v.total_mrp_shown ? SW_SHOW : SW_HIDE);
}
