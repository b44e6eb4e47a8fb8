// Production's read-only reports on the plant: machines, jobs, times and
// loads, their figures apart from their windows.
#pragma once
#include "production/production_ids.h"
#include "production/production_wnd.h"
#include "uikit/sim_dialog.h"
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A table of figures as the report grids show it: column titles, row titles
// and the cells' texts row by row.
struct ReportGrid {
    std::vector<std::string> columns;
    std::vector<std::string> rows;
    std::vector<std::vector<std::string>> cells;
};

// The reports' figures, apart from their windows.
std::vector<std::string> machine_information_lines(const CProductionWnd& plant, int machine);
std::string machine_rule_name(int rule);
std::vector<std::string> jobs_information_lines(const CProductionWnd& plant);
// This month's shares when more than 10 minutes were counted, else the last
// stored month's; then the month before those.
ReportGrid machines_utilization(const CProductionWnd& plant);
// The month (1-12) of the utilisation's first group, given this month: the
// group's headers name the months whose figures it shows.
int utilization_first_month(const CProductionWnd& plant, int month);
ReportGrid machine_total_load(CProductionWnd& plant);
ReportGrid production_times(CProductionWnd& plant);
ReportGrid wo_lead_time_statistics(const CProductionWnd& plant);

// A read-only report shown as lines of a list box with tab stops.
class CReportListDlg : public CSimDialog {
public:
    static constexpr int LIST_ID = IDC_PRD_REPORT_LIST;

    CReportListDlg(int template_id, int help_context, std::string caption, std::vector<std::string> lines,
                   std::vector<int> tab_stops, plat::CWnd* parent);
    const char* GetRuntimeClassName() const override { return "CReportListDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;

    // Static texts set at opening: control id, text.
    std::vector<std::pair<int, std::string>> statics;
    int list_id = LIST_ID;

private:
    int m_help;
    std::string m_caption;
    std::vector<std::string> m_lines;
    std::vector<int> m_stops;
};

// A read-only report shown as a grid of figures.
class CReportGridDlg : public CSimDialog {
public:
    CReportGridDlg(int template_id, int help_context, ReportGrid figures, plat::CWnd* parent);
    ~CReportGridDlg() override;
    const char* GetRuntimeClassName() const override { return "CReportGridDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
    void OnPaint() override;
    CGrid& grid() { return *m_grid; }
    // The grids below the first, each with the next rows.
    const std::vector<std::unique_ptr<CGrid>>& more_grids() const { return m_more; }

    // Boxes over groups of columns (the utilisation's two months): title,
    // colour, columns in each.
    struct GroupBox {
        std::string title;
        plat::COLORREF colour;
    };
    std::vector<GroupBox> groups;
    int columns_per_group = 0;
    // Row height of the grid's area (22 for most reports).
    int row_pitch = 22;
    int extra_height = 30;
    // Whether the window is fitted to its rows, its buttons at the bottom right.
    bool fit_to_rows = false;
    int fit_base = 100;

private:
    int m_template;
    int m_help;
    ReportGrid m_figures;
    std::unique_ptr<CGrid> m_grid;
    // The rows past a grid's most, in grids of their own below it.
    std::vector<std::unique_ptr<CGrid>> m_more;
};


// The stock lying at every machine's jobs, each machine summed up by its
// available and finishing times; stock of no work order listed again at the end.
std::vector<std::string> machine_materials_lines(CProductionWnd& plant);
// The transport jobs not yet released: material, destination, quantity, when, product, work order.
std::vector<std::string> raw_material_release_lines(const CProductionWnd& plant, int date_order);
// The common parts' finished units that belong to no work order.
ReportGrid unassigned_common_parts(const CProductionWnd& plant);

// A machine's planned load day by day from today's start: the percentage of
// each working day its plan fills. Empty with the box's text in message when
// there is nothing to show.
std::vector<float> mrp_load_profile(CProductionWnd& plant, int machine, std::string& message);

// The rough-cut load of a demand over a range of working days: a quantity
// per product (typed, else Marketing's plan for the range and the held
// contracts checked), its route's minutes on each machine against the
// machine's capacity over the range.
struct RoughCut {
    std::vector<std::string> products;           // codes, in Products order
    std::vector<int> product_positions;
    std::vector<int64_t> quantities;
    ReportGrid machines;                         // Production, Setup, Break, Total
};
// typed: per Products position, -1 where nothing was typed; checked: per held contract.
RoughCut rough_cut_capacity(CProductionWnd& plant, int range_days, const std::vector<int32_t>& typed,
                            const std::vector<ContractSummary>& held, const std::vector<bool>& checked);

// "Rough Cut Capacity": the range, the held contracts to count, the
// products' quantities (editable) and the machines' load.
class CRoughCutCapacityDlg : public CSimDialog {
public:
    static constexpr int HELP_CONTEXT_ID = HELP_PRD_ROUGH_CUT_CAPACITY;
    static constexpr int RANGE = IDC_PRD_RCC_RANGE;
    static constexpr int DAYS = IDC_PRD_RCC_DAYS;
    static constexpr int MONTHS = IDC_PRD_RCC_MONTHS;
    static constexpr int FIRST_CONTRACT = IDC_PRD_RCC_FIRST_CONTRACT;

    CRoughCutCapacityDlg(CProductionWnd& plant, plat::CWnd* parent);
    ~CRoughCutCapacityDlg() override;
    const char* GetRuntimeClassName() const override { return "CRoughCutCapacityDlg"; }
    plat::BOOL OnInitDialog() override;
    plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
    void OnPaint() override;
    // The first grid of each; a plant of more products or machines than a
    // grid holds rows shows the rest in grids below it.
    CGrid& products_grid() { return *m_products.front(); }
    CGrid& machines_grid() { return *m_machines.front(); }
    const std::vector<std::unique_ptr<CGrid>>& product_grids() const { return m_products; }
    const std::vector<std::unique_ptr<CGrid>>& machine_grids() const { return m_machines; }
    // Reads the range, boxes and cells, and shows the figures again.
    void recompute();
    int range_days() const { return m_days; }

private:
    CProductionWnd& m_plant;
    std::vector<ContractSummary> m_held;
    std::vector<std::unique_ptr<CGrid>> m_products, m_machines;
    std::vector<int32_t> m_typed;
    // Each row's place in the plant's product list (common parts and
    // retired products have no row).
    std::vector<int> m_positions;
    std::vector<std::string> m_shown;
    int m_days = 0;
    bool m_ready = false;
};
