// Read-only reports on the plant: machines, jobs, times and loads.
#include "foundation/lang.h"
#include "foundation/simdate.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/gdi.h"
#include "plat/help.h"
#include "plat/uihost.h"
#include "plat/window.h"
#include "production/info_dialogs.h"
#include "production/work_order_lists.h"
#include "uikit/grid.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>

using namespace plat;

namespace {

// Marks a lead-time figure that has no value; wo_lead_time_statistics prints dashes for it.
constexpr uint32_t NO_DATA = 2147483647u;

// Formats one number into a 40-byte buffer; longer output is cut.
std::string printed(const char* format, double value)
{
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Splits minutes into hours and two-digit minutes: 135 gives "2:15".
std::string hours_minutes(int64_t minutes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
    return text;
}

// Jobs without a product show "***".
const char* product_code(const RJob& job) { return job.product != nullptr ? job.product->code : "***"; }

} // namespace

std::string machine_rule_name(int rule)
{
    static const char* const names[5] = {"FIFO", "Current Job", "Schedule", "EDD", "Product Priority"};
    // Rules 0 to 4 map to translated names; any other number gives an empty string.
    return rule >= 0 && rule < 5 ? lang_translate(names[rule]) : "";
}

// Lists the jobs assigned to the machine in Jobs order. time_kind 1 reads as per batch, and
// anything else as per part. A machine with no jobs gets one "No jobs found" line, but an
// out-of-range index gets no lines at all.
std::vector<std::string> machine_information_lines(const CProductionWnd& plant, int machine)
{
    std::vector<std::string> out;
    if (machine < 0 || static_cast<size_t>(machine) >= plant.Machines.size())
        return out;
    const RMachine* m = plant.Machines[static_cast<size_t>(machine)].get();
    for (const auto& job : plant.Jobs) {
        if (!job || job->machine != m)
            continue;
        char line[128];
        std::snprintf(line, sizeof line, "\t%s\t%s\t%d\t%s", product_code(*job), job->name, static_cast<int>(job->time),
                      lang_translate(job->time_kind == 1 ? "time per batch" : "time per part"));
        out.emplace_back(line);
    }
    if (out.empty())
        out.emplace_back(lang_translate("No jobs found"));
    return out;
}

std::vector<std::string> jobs_information_lines(const CProductionWnd& plant)
{
    std::vector<std::string> out;
    // Every non-null job, with its machine's name or stars, its time in minutes and TPB or TPP by
    // the same time_kind test.
    for (const auto& job : plant.Jobs) {
        if (!job)
            continue;
        char line[128];
        std::snprintf(line, sizeof line, "\t%s\t%s\t%s\t%d\t%s\t%s", job->name, product_code(*job),
                      job->machine != nullptr ? job->machine->name : "***", static_cast<int>(job->time),
                      lang_translate("min"), job->time_kind == 1 ? "TPB" : "TPP");
        out.emplace_back(line);
    }
    return out;
}

static uint64_t minutes_this_month(const RMachine& m)
{
    // The first counter is widened before the additions, so the four are summed in 64 bits without
    // overflow.
    return static_cast<uint64_t>(m.minutes[0]) + m.minutes[1] + m.minutes[2] + m.minutes[3];
}

// The same four titles appear twice. The first four columns show this month from the minute
// counters when more than 10 minutes were counted, and otherwise entry 11 of each percentage
// series; the last four then show entry 11, or entry 10 in the second case. Minutes of 300, 60, 40
// and 100 read 60.0%, 12.0%, 8.0% and 20.0%.
ReportGrid machines_utilization(const CProductionWnd& plant)
{
    ReportGrid g;
    for (int twice = 0; twice < 2; ++twice)
        for (const char* title : {"Prod.", "Setup", "Break", "Idle"})
            g.columns.emplace_back(lang_translate(title));
    for (const auto& m : plant.Machines) {
        g.rows.emplace_back(m->name);
        std::vector<std::string> row;
        const uint64_t total = minutes_this_month(*m);
        const float* series[4] = {m->production_pct, m->setup_pct, m->break_pct, m->idle_pct};
        // The second group is the month before the first.
        int before = 11;
        if (total > 10) {
            for (int k = 0; k < 4; ++k)
                row.push_back(printed("%0.1f%%", static_cast<double>(m->minutes[k]) * 100.0 / static_cast<double>(total)));
        } else {
            for (int k = 0; k < 4; ++k)
                row.push_back(printed("%0.1f%%", static_cast<double>(series[k][11])));
            before = 10;
        }
        for (int k = 0; k < 4; ++k)
            row.push_back(printed("%2.1f%%", static_cast<double>(series[k][before])));
        g.cells.push_back(std::move(row));
    }
    return g;
}

int utilization_first_month(const CProductionWnd& plant, int month)
{
    // The machines count the same minutes of the month; the first stands for all.
    if (!plant.Machines.empty() && minutes_this_month(*plant.Machines.front()) > 10)
        return month;
    // Otherwise the first group shows the month before, with January going back to 12.
    return month > 1 ? month - 1 : 12;
}

ReportGrid machine_total_load(CProductionWnd& plant)
{
    // Loads are refreshed before they are read. compute_machine_load fills available and then
    // existing, and the columns show them in the reverse order.
    plant.refresh_machine_loads_hidden();
    ReportGrid g;
    g.columns = {lang_translate("Time to finish existing WO"), lang_translate("Time to finish available work")};
    for (size_t i = 0; i < plant.Machines.size(); ++i) {
        int64_t available = 0, existing = 0;
        plant.compute_machine_load(static_cast<int>(i), available, existing);
        g.rows.emplace_back(plant.Machines[i]->name);
        g.cells.push_back({hours_minutes(existing), hours_minutes(available)});
    }
    return g;
}

ReportGrid production_times(CProductionWnd& plant)
{
    ReportGrid g;
    g.columns = {lang_translate("Time (min)")};
    for (size_t i = 0; i < plant.Products.size(); ++i) {
        // The product's index goes in as an 8-bit field, and the evaluated figure is cut to a
        // 32-bit whole number.
        const auto minutes =
            static_cast<int32_t>(plant.evaluate_item({KIND_PRODUCT, static_cast<uint8_t>(i), 1}, 3, 0));
        g.rows.emplace_back(plant.Products[i]->code);
        g.cells.push_back({std::to_string(minutes)});
    }
    return g;
}

ReportGrid wo_lead_time_statistics(const CProductionWnd& plant)
{
    ReportGrid g;
    g.columns = {lang_translate("Average WO (hours)"), lang_translate("Standard Deviation")};
    auto figure = [](uint32_t v) { return v == NO_DATA ? std::string("--------") : std::to_string(v); };
    for (const auto& p : plant.Products) {
        g.rows.emplace_back(p->code);
        g.cells.push_back({figure(p->lead_time_mean), figure(p->lead_time_std)});
    }
    return g;
}

// ---- the report windows --------------------------------------------------------------

CReportListDlg::CReportListDlg(int template_id, int help_context, std::string caption, std::vector<std::string> lines,
                               std::vector<int> tab_stops, CWnd* parent)
    : CSimDialog(template_id, current_dialog_registry(), parent), m_help(help_context), m_caption(std::move(caption)),
      m_lines(std::move(lines)), m_stops(std::move(tab_stops))
{
}

BOOL CReportListDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // An empty caption keeps the template's title. Tab stops are set before any line is added, and
    // lines go in their given order.
    if (!m_caption.empty())
        SetWindowText(m_caption.c_str());
    for (const auto& [id, text] : statics)
        plat::SetDlgItemText(m_hWnd, id, text.c_str());
    const HWND list = plat::GetDlgItem(m_hWnd, list_id);
    if (!m_stops.empty())
        plat::SendMessage(list, LB_SETTABSTOPS, m_stops.size(), reinterpret_cast<LPARAM>(m_stops.data()));
    for (const std::string& line : m_lines)
        plat::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    return TRUE;
}

BOOL CReportListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PRD_HELP) {
        // Help is always handled here and never reaches the base class, even when there is no
        // context to show.
        if (m_help > 0)
            WinHelp(m_hWnd, "vorn.hlp", HELP_CONTEXT, static_cast<uintptr_t>(m_help));
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

// The first grid is made here so that OnPaint always has one to draw.
CReportGridDlg::CReportGridDlg(int template_id, int help_context, ReportGrid figures, CWnd* parent)
    : CSimDialog(template_id, current_dialog_registry(), parent), m_template(template_id), m_help(help_context),
      m_figures(std::move(figures)), m_grid(std::make_unique<CGrid>())
{
}

CReportGridDlg::~CReportGridDlg() = default;

BOOL CReportGridDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    RECT client{};
    plat::GetClientRect(m_hWnd, &client);
    // The first grid is sized by at most one grid's worth of rows, and it starts lower when group
    // titles are painted above it.
    const int n = static_cast<int>(std::min<size_t>(m_figures.rows.size(), CGrid::MAX_ROWS));
    const int top = groups.empty() ? 10 : 32;
    const int height = n * row_pitch + extra_height;
    // When fitting, the window's height becomes 22 per row plus fit_base plus the frame, which is
    // the outer height less the client height (300 outer and 270 client give 30). Help then goes
    // rightmost and Close to its left, 10 apart.
    if (fit_to_rows) {
        RECT outer{};
        plat::GetWindowRect(m_hWnd, &outer);
        const int frame_h = (outer.bottom - outer.top) - (client.bottom - client.top);
        plat::SetWindowPos(m_hWnd, 0, 0, 0, outer.right - outer.left, n * 22 + fit_base + frame_h,
                     SWP_NOMOVE | SWP_NOZORDER);
        plat::GetClientRect(m_hWnd, &client);
        // Close and Help at the bottom right, 10 from the edges.
        int right = client.right - 10;
        for (int id : {IDC_PRD_HELP, static_cast<int>(IDCANCEL)}) {
            const HWND b = plat::GetDlgItem(m_hWnd, id);
            if (b == 0)
                continue;
            RECT r{};
            plat::GetWindowRect(b, &r);
            const int w = r.right - r.left, h = r.bottom - r.top;
            plat::MoveWindow(b, right - w, client.bottom - 10 - h, w, h, TRUE);
            right -= w + 10;
        }
    }
    // The grid spans the client width less 10 on each side.
    const int width = client.right - 10 - 10;
    const int columns = static_cast<int>(std::max<size_t>(1, m_figures.columns.size()));
    // A grid holds so many rows; the rows after them (a plant of more
    // machines) follow in grids of their own below, each under the titles.
    const size_t rows = m_figures.rows.size();
    int y = top;
    // The first == 0 test runs the loop once even with no rows, so the first grid is always made.
    // With MAX_ROWS + 3 rows there are two grids, the second holding 3.
    for (size_t first = 0; first == 0 || first < rows; first += CGrid::MAX_ROWS) {
        const int count = static_cast<int>(std::min<size_t>(rows - first, CGrid::MAX_ROWS));
        if (first > 0)
            m_more.push_back(std::make_unique<CGrid>());
        CGrid& g = first == 0 ? *m_grid : *m_more.back();
        g.SetHeaderWidth(50);
        // The columns share what the 50-wide header leaves, at least 30 each: a width of 500 with
        // 4 columns gives 112.
        g.SetColumnWidth(std::max(30, (width - 50) / columns));
        for (const std::string& c : m_figures.columns)
            g.AddColumn(c.c_str(), SS_CENTER);
        for (int r = 0; r < count; ++r)
            g.AddRow(m_figures.rows[first + static_cast<size_t>(r)].c_str());
        // The grids below keep the first one's row height.
        const int h = first == 0 ? height : 20 + count * m_grid->GetRowHeight();
        // The id is the template id plus 1000 times the number of extra grids so far: the first
        // grid gets the template id and the second gets that plus 1000.
        g.Create(m_template + static_cast<int>(m_more.size()) * 1000, this, 10, y, 10 + width, y + h, 0);
        for (int r = 0; r < count; ++r) {
            const auto& cells = m_figures.cells[first + static_cast<size_t>(r)];
            // A row may have fewer cells than columns; only the cells given are filled.
            for (size_t c = 0; c < cells.size(); ++c)
                g.SetCellText(r, static_cast<int>(c), cells[c].c_str());
        }
        y += h + 10;
    }
    // The buttons below the last grid.
    for (int id : {IDC_PRD_HELP, static_cast<int>(IDCANCEL)}) {
        const HWND b = plat::GetDlgItem(m_hWnd, id);
        if (b == 0 || m_more.empty())
            continue;
        const int top = child_rect_in(m_hWnd, b).top;
        if (top < y)
            move_child_by(m_hWnd, b, 0, y - top);
    }
    // Only shown, never edited (the grid is not handed the dialog's input):
    // its figures stay enabled so they are drawn in ink, not greyed.
    return TRUE;
}

BOOL CReportGridDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PRD_HELP) {
        if (m_help > 0)
            WinHelp(m_hWnd, "vorn.hlp", HELP_CONTEXT, static_cast<uintptr_t>(m_help));
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

void CReportGridDlg::OnPaint()
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hWnd, &ps);
    // Group titles are painted only when columns_per_group is set. The bands start at x 60, which
    // is the first grid's left edge of 10 plus its 50-wide header, and run from 8 to 30 down. That
    // space is clear because the grid then starts at 32.
    if (columns_per_group > 0) {
        // Over its columns, each as wide as the grid made it.
        LONG left = 60;
        for (size_t i = 0; i < groups.size(); ++i) {
            LONG w = 0;
            for (int c = 0; c < columns_per_group; ++c)
                w += m_grid->GetColumnWidth(static_cast<int>(i) * columns_per_group + c);
            RECT r{left, 8, left + w, 30};
            left += w;
            HBRUSH brush = CreateSolidBrush(groups[i].colour);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            SetBkMode(dc, TRANSPARENT);
            DrawText(dc, groups[i].title.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    // The first grid and then any extra ones are drawn on every paint.
    m_grid->Draw(dc);
    for (const auto& g : m_more)
        g->Draw(dc);
    EndPaint(m_hWnd, &ps);
}

// ---- what lies where ----------------------------------------------------------------

namespace {

// One tab-separated row: machine, job, quantity, material, work order or stars, and the translated
// place.
std::string material_line(const char* machine, const char* job, int64_t quantity, const std::string& material,
                          const RWork_Order* wo, const char* where)
{
    char line[160];
    std::snprintf(line, sizeof line, "\t%s\t%s\t%lld\t%s\t%s\t%s", machine, job, static_cast<long long>(quantity), material.c_str(),
                  wo != nullptr ? wo->name : "***", lang_translate(where));
    return line;
}

} // namespace

// For each machine, lists every input stock and finished output of its jobs, then a line of
// available and finish time, then dashes. Rows with no work order are also set aside and repeated
// at the end in reverse order when there are at least two. With no materials at any machine, only
// a message line comes back and the time lines are dropped.
std::vector<std::string> machine_materials_lines(CProductionWnd& plant)
{
    std::vector<std::string> out, unowned;
    bool any = false;
    for (size_t m = 0; m < plant.Machines.size(); ++m) {
        RMachine& machine = *plant.Machines[m];
        for (const auto& job : plant.Jobs) {
            if (!job || job->machine != &machine)
                continue;
            for (const Input_Stock& s : job->input_stock) {
                out.push_back(material_line(machine.name, job->name, s.quantity,
                                            plant.item_name(static_cast<int16_t>(s.kind), s.index), s.wo, "INPUT"));
                if (s.wo == nullptr)
                    unowned.push_back(out.back());
                any = true;
            }
            for (const Finished_Output& o : job->outputs) {
                out.push_back(material_line(machine.name, job->name, o.quantity, job->name, o.wo, "OUTPUT"));
                if (o.wo == nullptr)
                    unowned.push_back(out.back());
                any = true;
            }
        }
        int64_t available = 0;
        for (const auto& e : machine.Waiting_WOs_Data)
            available += available_work_minutes(plant, static_cast<int>(m), *e);
        if (!machine.Units.empty())
            available /= static_cast<int64_t>(machine.Units.size());
        int64_t free_minutes = 0, finish = 0;
        // Only the second figure is used, the one machine_total_load shows as the time to finish
        // existing work orders.
        plant.compute_machine_load(static_cast<int>(m), free_minutes, finish);
        char line[200];
        std::snprintf(line, sizeof line, "\t%s - %s - %4lld:%02lld , %s - %4lld:%02lld", machine.name,
                      lang_translate("Avail. Time"), static_cast<long long>(available / 60), static_cast<long long>(available % 60),
                      lang_translate("Finish Time"), static_cast<long long>(finish / 60), static_cast<long long>(finish % 60));
        out.emplace_back(line);
        out.emplace_back(120, '-');
    }
    if (!any)
        return {lang_translate("No Materials Near Machine")};
    if (unowned.size() >= 2) {
        out.emplace_back(120, '-');
        out.emplace_back();
        out.insert(out.end(), unowned.rbegin(), unowned.rend());
    }
    return out;
}

std::vector<std::string> raw_material_release_lines(const CProductionWnd& plant, int date_order)
{
    std::vector<std::string> out;
    // Without a transport department there is nothing to list.
    if (!plant.transport)
        return out;
    // Work minutes per day for shift modes 0, 1 and 2, that is 8, 24 and 16 hours; any other mode
    // counts as 8 hours.
    static constexpr int32_t day_minutes[3] = {480, 1440, 960};
    const int mode = plant.host->shift_mode();
    const int32_t per_day = day_minutes[mode >= 0 && mode < 3 ? mode : 0];
    const auto now = static_cast<int32_t>(plant.host->tick());
    for (const auto& t : plant.transport->Trans_Jobs) {
        // A release of -1 hides a job and -2 shows stars; a release already reached shows
        // "Immediate".
        if (t->release == -1)
            continue;
        std::string when;
        if (t->release == -2)
            when = "*********";
        else if (t->release <= now)
            when = lang_translate("Immediate");
        else {
            // A later release becomes whole work days after today's work start, with the remainder
            // dropped: 1000 minutes ahead at 480 a day is 2 days.
            const SimDateTime d = plant.host->add_work_days(plant.host->work_day_start(), (t->release - now) / per_day);
            when = date_text(d, date_order);
        }
        const RJob* dest = plant.job(t->dest_index);
        const RWork_Order* wo = t->requesting_wo;
        const int position = wo != nullptr ? wo->product_position() : -1;
        // The product is named from the requesting work order's position; no order, no position or
        // an empty name shows stars.
        const std::string product = position >= 0 ? plant.item_name(KIND_PRODUCT, position) : "***";
        char line[160];
        std::snprintf(line, sizeof line, "\t%s\t%s\t%d\t%s\t%s\t%s",
                      plant.item_name(t->material_kind, t->material_index).c_str(), dest != nullptr ? dest->name : "***",
                      static_cast<int>(t->quantity), when.c_str(), product.empty() ? "***" : product.c_str(),
                      wo != nullptr ? wo->name : "***");
        out.emplace_back(line);
    }
    return out;
}

ReportGrid unassigned_common_parts(const CProductionWnd& plant)
{
    ReportGrid g;
    g.columns = {lang_translate("Unassigned units")};
    for (const auto& p : plant.Products) {
        // Only products whose code begins with U or V are listed, each with its free stock at its
        // final job.
        if (p->code[0] != 'U' && p->code[0] != 'V')
            continue;
        g.rows.emplace_back(p->code);
        g.cells.push_back({std::to_string(p->free_stock_at_final_job(plant))});
    }
    return g;
}

// ---- MRP load profile ----------------------------------------------------------------

std::vector<float> mrp_load_profile(CProductionWnd& plant, int machine, std::string& message)
{
    message.clear();
    std::vector<float> points;
    if (machine < 0 || static_cast<size_t>(machine) >= plant.Machines.size())
        return points;
    static constexpr int32_t day_minutes[3] = {480, 1440, 960};
    const int mode = plant.host->shift_mode();
    const int32_t per_day = day_minutes[mode >= 0 && mode < 3 ? mode : 0];
    const auto tick = static_cast<int32_t>(plant.host->tick());
    // The plan starts at the beginning of the current day: tick 1000 at 480 a day gives 960.
    const int32_t start = tick / per_day * per_day;
    RParallelFPT table(plant, machine);
    for (const auto& e : plant.Machines[static_cast<size_t>(machine)]->Waiting_WOs_Data)
        table.add_waiting_data(e.get());
    const int32_t end = table.plan_end();
    // Counted in 32 bits: a long plan would wrap a 16-bit count.
    const int64_t count = 2 * (static_cast<int64_t>(end) - start) / per_day + 2;
    // count falls below 1 only when the plan ends more than a day before that start: at 480 a day
    // with the end 720 before it, 2 * -720 / 480 + 2 is -1.
    if (count < 1) {
        message = "No data collected yet for displaying the MRP load";
        return points;
    }
    bool any = false;
    // One point per day from the start up to the plan's end, each the load over that day's
    // minutes; the day length fits 16 bits because it is at most 1440. A plan ending at or before
    // the start gives no points, and so "No MRP Load".
    for (int64_t t = start; t < end; t += per_day) {
        const float y = table.load_percent(static_cast<int32_t>(t), static_cast<uint16_t>(per_day));
        any = any || y > 0;
        points.push_back(y);
    }
    // Loads that are all zero are reported as a message rather than drawn.
    if (!any) {
        points.clear();
        message = "No MRP Load";
    }
    return points;
}

// ---- Rough Cut Capacity --------------------------------------------------------------

RoughCut rough_cut_capacity(CProductionWnd& plant, int range_days, const std::vector<int32_t>& typed,
                            const std::vector<ContractSummary>& held, const std::vector<bool>& checked)
{
    RoughCut rc;
    MarketingDept& market = *plant.marketing;
    const int month_days = std::max(1, plant.host->work_days_per_month());
    std::vector<int64_t> minutes(plant.Machines.size(), 0);
    for (size_t i = 0; i < plant.Products.size(); ++i) {
        uint16_t family = NONE16, product = NONE16;
        plant.product_pair_of(static_cast<int>(i), family, product);
        // Products without a family and retired ones get no row, so the rows are a subset of
        // Products, and product_positions maps them back.
        if (family == NONE16 || market.is_product_retired(family, product))
            continue;
        int64_t quantity = 0;
        // A typed quantity of 0 or more replaces the forecast; -1 means nothing was typed.
        if (i < typed.size() && typed[i] >= 0) {
            quantity = typed[i];
        } else {
            // What the market is forecast to need over the range, whatever the link mode (a plan
            // is empty when making to stock), and the offered contracts the user keeps ticked.
            int64_t planned = market.product_forecast(family, product, range_days);
            for (size_t c = 0; c < held.size(); ++c)
                if (c < checked.size() && checked[c])
                    for (const ContractLine& line : held[c].lines)
                        if (line.family == family && line.product == product)
                            planned += line.quantity;
            quantity = planned;
        }
        // Quantities round up to whole steps of the batch size, or of the minimum work-order
        // quantity when there is no batch size: 23 with a step of 10 becomes 30. A step of 0
        // leaves the quantity as it is.
        const int64_t step = plant.batch_size >= 1 ? plant.batch_size : plant.min_wo_quantity;
        if (step > 0 && quantity % step != 0)
            quantity += step - quantity % step;
        // The whole quantity loads the machines: a forecast (up to 2^31 - 1) and the ticked
        // contracts on top of it are not held to an order's size; the route's lines carry it
        // exactly (a double holds any 64-bit sum of these) and their minutes are read as 64 bits.
        rc.products.emplace_back(plant.Products[i]->code);
        rc.product_positions.push_back(static_cast<int>(i));
        rc.quantities.push_back(quantity);
        std::vector<std::string> lines;
        plant.route_lines(KIND_PRODUCT, static_cast<uint8_t>(i), static_cast<double>(quantity), lines);
        for (const std::string& line : lines) {
            // "Job %3s : ... = minutes": the job read back by its name.
            char name[8] = {};
            // The job name is read up to 7 characters and the minutes from after the last '='; a
            // line that fails either is skipped. The minutes go to the machine of every job
            // bearing that name.
            if (std::sscanf(line.c_str(), "Job %7s", name) != 1)
                continue;
            const size_t eq = line.rfind('=');
            if (eq == std::string::npos)
                continue;
            const long long m = std::strtoll(line.c_str() + eq + 1, nullptr, 10);
            for (const auto& job : plant.Jobs)
                if (job && std::string(job->name) == name && job->machine != nullptr)
                    for (size_t k = 0; k < plant.Machines.size(); ++k)
                        if (plant.Machines[k].get() == job->machine)
                            minutes[k] += m;
        }
    }
    static constexpr int32_t day_minutes[3] = {480, 1440, 960};
    const int mode = plant.host->shift_mode();
    const int64_t per_day = day_minutes[mode >= 0 && mode < 3 ? mode : 0];
    rc.machines.columns = {lang_translate("Production"), lang_translate("Setup"), lang_translate("Break"),
                           lang_translate("Total")};
    for (size_t k = 0; k < plant.Machines.size(); ++k) {
        const RMachine& m = *plant.Machines[k];
        // A unit on its way counts from its delivery on; a delivery past the range adds nothing.
        int64_t e = 0;
        // e is range_days less the unit's minutes_left times the work days per month, and never
        // below 0: a range of 120, 2 left and 20 days a month give 80.
        for (const auto& u : m.Units)
            if (u->state == UNIT_ON_DELIVERY)
                e = std::max<int64_t>(0, range_days - static_cast<int64_t>(u->minutes_left) * month_days);
        // Capacity is range days times active units plus e, all times the day's minutes: 120 days,
        // 2 units, e of 0 and 480 a day give 115200. Production is the route minutes as a
        // percentage of it, or 0 without capacity.
        const int64_t capacity = (static_cast<int64_t>(range_days) * m.active_units + e) * per_day;
        const double production =
            capacity > 0 ? static_cast<double>(minutes[k]) * 100.0 / static_cast<double>(capacity) : 0.0;
        const double base = m.production_pct_last;
        // Setup and breaks keep last month's ratio to production: setup_pct_last 10 against
        // production_pct_last 50 makes setup a fifth of production. Without last production, both
        // are 0.
        const double setup = base != 0 ? m.setup_pct_last / base * production : 0.0;
        const double breaks = base != 0 ? m.break_pct_last / base * production : 0.0;
        rc.machines.rows.emplace_back(m.name);
        rc.machines.cells.push_back({printed("%0.1f%%", production), printed("%0.1f%%", setup),
                                     printed("%0.1f%%", breaks), printed("%5.1f%%", production + setup + breaks)});
    }
    return rc;
}

CRoughCutCapacityDlg::CRoughCutCapacityDlg(CProductionWnd& plant, CWnd* parent)
    : CSimDialog(IDD_ROUGH_CUT_CAPACITY, current_dialog_registry(), parent), m_plant(plant)
{
    // One grid of each kind exists from the start, so OnInitDialog can fill back() of each.
    m_products.push_back(std::make_unique<CGrid>());
    m_machines.push_back(std::make_unique<CGrid>());
}

CRoughCutCapacityDlg::~CRoughCutCapacityDlg() = default;

BOOL CRoughCutCapacityDlg::OnInitDialog()
{
    CSimDialog::OnInitDialog();
    // Only held contracts are kept. The first 10 get a ticked check box, 45 apart from x 140, with
    // ids from FIRST_CONTRACT.
    for (ContractSummary& c : m_plant.marketing->contracts_for_analysis(true))
        if (c.held)
            m_held.push_back(std::move(c));
    for (size_t i = 0; i < m_held.size() && i < 10; ++i) {
        const std::string label = std::to_string(m_held[i].number);
        const HWND box = CreateWindow("BUTTON", label.c_str(), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                      static_cast<int>(i) * 45 + 140, 44, 35, 20, m_hWnd,
                                      static_cast<HMENU>(FIRST_CONTRACT + i), 0, nullptr);
        plat::SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
    }
    // The range starts at 6 months, set in days to match the text and the Months button.
    m_days = 6 * std::max(1, m_plant.host->work_days_per_month());
    plat::SetDlgItemText(m_hWnd, RANGE, "6");
    plat::CheckRadioButton(m_hWnd, DAYS, MONTHS, MONTHS);
    // -1 for every product: nothing has been typed yet.
    m_typed.assign(m_plant.Products.size(), -1);
    // This first computation, with all contracts ticked, fixes the rows; m_positions maps each row
    // to its product's index for recompute.
    const RoughCut first = rough_cut_capacity(m_plant, m_days, m_typed, m_held, std::vector<bool>(m_held.size(), true));
    m_positions = first.product_positions;
    // A grid holds so many rows: the products and machines past them follow
    // in grids of their own below the first, each under its titles.
    int y = 74;
    for (size_t at = 0; at == 0 || at < first.products.size(); at += CGrid::MAX_ROWS) {
        const int count = static_cast<int>(std::min<size_t>(first.products.size() - at, CGrid::MAX_ROWS));
        if (at > 0)
            m_products.push_back(std::make_unique<CGrid>());
        CGrid& p = *m_products.back();
        p.AddColumn(lang_translate("Quantity"), SS_CENTER);
        for (int r = 0; r < count; ++r)
            p.AddRow(first.products[at + static_cast<size_t>(r)].c_str());
        p.SetColumnWidth(70);
        // Any whole quantity the student can type (32 bits): the figure the dialog itself shows
        // must pass the cell's check when the cell is left as it stands.
        p.SetColumnRange(0, FigureRange{0, INT32_MAX});
        // The grids below keep the first one's row height.
        const int h = at == 0 ? count * 22 + 30 : 20 + count * m_products.front()->GetRowHeight();
        // The product grids share one control id and are added as input grids so their quantities
        // can be edited; the machine grids below are only shown.
        p.Create(IDD_ROUGH_CUT_CAPACITY, this, 10, y, 140, y + h, 0);
        AddGrid(&p);
        // A quantity typed and stored (Enter, Tab, another cell) loads the
        // machines with it at once.
        p.SetOnCellStored([this](int, int) { recompute(); });
        y += h + 10;
    }
    const int products_end = y;
    y = 74;
    for (size_t at = 0; at == 0 || at < first.machines.rows.size(); at += CGrid::MAX_ROWS) {
        const int count = static_cast<int>(std::min<size_t>(first.machines.rows.size() - at, CGrid::MAX_ROWS));
        if (at > 0)
            m_machines.push_back(std::make_unique<CGrid>());
        CGrid& m = *m_machines.back();
        m.SetColumnWidth(80);
        for (const std::string& c : first.machines.columns)
            m.AddColumn(c.c_str(), SS_CENTER);
        for (int r = 0; r < count; ++r)
            m.AddRow(first.machines.rows[at + static_cast<size_t>(r)].c_str());
        const int h = at == 0 ? count * 22 + 30 : 20 + count * m_machines.front()->GetRowHeight();
        // Each machine grid is 50 for the header plus four columns 80 wide.
        m.Create(IDD_ROUGH_CUT_CAPACITY + 1, this, 160, y, 160 + 50 + 4 * 80, y + h, 0);
        y += h + 10;
    }
    // With grids below the first ones, Close and Help go below the last of
    // them, so that the window's fitting keeps every grid above its buttons.
    const int bottom = std::max(products_end, y);
    for (int id : {static_cast<int>(IDCANCEL), IDC_PRD_HELP}) {
        const HWND b = plat::GetDlgItem(m_hWnd, id);
        // With one grid of each kind, the buttons stay where the template put them.
        if (b == 0 || (m_products.size() == 1 && m_machines.size() == 1))
            continue;
        const int top = child_rect_in(m_hWnd, b).top;
        if (top < bottom)
            move_child_by(m_hWnd, b, 0, bottom - top);
    }
    // m_ready is set only now, and recompute returns at once before it. Notices that arrive during
    // set-up therefore can't read half-built grids, and this call fills every cell.
    m_ready = true;
    recompute();
    return TRUE;
}

void CRoughCutCapacityDlg::recompute()
{
    if (!m_ready)
        return;
    char text[16] = {};
    plat::GetDlgItemText(m_hWnd, RANGE, text, sizeof text);
    char* end = nullptr;
    // The range is read as days, or as months times the work days per month: 6 months at 20 days
    // is 120.
    long n = std::strtol(text, &end, 10);
    if (plat::IsDlgButtonChecked(m_hWnd, MONTHS) == BST_CHECKED)
        n *= std::max(1, m_plant.host->work_days_per_month());
    // Only 1 to 999 days are taken; anything else leaves the figures as they were.
    if (end != text && n >= 1 && n <= 999)
        m_days = static_cast<int>(n);
    // Ending any edit first stores a half-typed cell, so it is read below.
    for (const auto& g : m_products)
        g->EndEdit();
    // The grids' rows in turn, each the product of its place in the list.
    std::vector<std::pair<CGrid*, int>> product_rows, machine_rows;
    for (const auto& g : m_products)
        for (int r = 0; r < g->GetRowCount(); ++r)
            product_rows.emplace_back(g.get(), r);
    for (const auto& g : m_machines)
        for (int r = 0; r < g->GetRowCount(); ++r)
            machine_rows.emplace_back(g.get(), r);
    for (size_t r = 0; r < product_rows.size() && r < m_positions.size(); ++r) {
        const size_t at = static_cast<size_t>(m_positions[r]);
        const std::string cell = product_rows[r].first->GetCellText(product_rows[r].second, 0);
        char* stop = nullptr;
        const long v = std::strtol(cell.c_str(), &stop, 10);
        // A number of 0 or more typed over the shown figure fixes the product's quantity; one
        // past the cell's range was refused by the grid and fixes nothing.
        const bool edited = r >= m_shown.size() || cell != m_shown[r];
        if (edited && !cell.empty() && stop != cell.c_str() && v >= 0 && v <= INT32_MAX && at < m_typed.size())
            m_typed[at] = static_cast<int32_t>(v);
    }
    // Contracts past the tenth have no box and stay counted as ticked.
    std::vector<bool> checked(m_held.size(), true);
    for (size_t i = 0; i < m_held.size() && i < 10; ++i)
        checked[i] = plat::IsDlgButtonChecked(m_hWnd, FIRST_CONTRACT + static_cast<int>(i)) == BST_CHECKED;
    const RoughCut rc = rough_cut_capacity(m_plant, m_days, m_typed, m_held, checked);
    // The figures written are kept in m_shown so the next call can tell a typed cell from one
    // still showing the computed figure, which then keeps following range and contract changes.
    m_shown.clear();
    for (size_t r = 0; r < rc.quantities.size() && r < product_rows.size(); ++r) {
        m_shown.push_back(std::to_string(rc.quantities[r]));
        product_rows[r].first->SetCellText(product_rows[r].second, 0, m_shown.back().c_str());
    }
    for (size_t r = 0; r < rc.machines.cells.size() && r < machine_rows.size(); ++r)
        for (size_t c = 0; c < 4; ++c)
            machine_rows[r].first->SetCellText(machine_rows[r].second, static_cast<int>(c),
                                               rc.machines.cells[r][c].c_str());
}

BOOL CRoughCutCapacityDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_PRD_HELP) {
        WinHelp(m_hWnd, "vorn.hlp", HELP_CONTEXT, HELP_CONTEXT_ID);
        return TRUE;
    }
    // A new range text, a Days or Months click, or a click on a contract box recomputes at once.
    if ((id == RANGE && code == EN_CHANGE) || ((id == DAYS || id == MONTHS) && code == BN_CLICKED) ||
        (id >= FIRST_CONTRACT && id < FIRST_CONTRACT + 10 && code == BN_CLICKED)) {
        recompute();
        return TRUE;
    }
    return CSimDialog::OnCommand(wParam, lParam);
}

void CRoughCutCapacityDlg::OnPaint()
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hWnd, &ps);
    // Every grid is drawn on each paint, product grids first.
    for (const auto& g : m_products)
        g->Draw(dc);
    for (const auto& g : m_machines)
        g->Draw(dc);
    EndPaint(m_hWnd, &ps);
}
