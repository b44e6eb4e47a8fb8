// The Finance department in a session, over the view's clock and panes.
#include "finance/finance_dept.h"
#include "finance/finance_datafile.h"
#include "finance_host.h"
#include "app/view.h"
#include "foundation/binfile.h"
#include "foundation/datafile.h"
#include "foundation/lang.h"
#include "foundation/msgbox.h"
#include "plat/help.h"
#include "plat/uihost.h"
#include "ports/department_windows.h"
#include <cmath>
#include <iterator>
#include <vector>

class FinanceDepartment::SessionUi : public FinanceUi {
public:
    SessionUi(FinanceDepartment& dept, CVornView& view) : dept_(dept), view_(view) {}
    void update_cash() override
    {
        view_.notify_panes(PANE_CASH);
        if (dept_.hooks.cash_changed)
            dept_.hooks.cash_changed();
    }
    void repaint_statement() override
    {
        dept_.repaint_statement();
        if (dept_.hooks.statement_changed)
            dept_.hooks.statement_changed();
    }
    void repaint_profit_pane() override
    {
        view_.notify_panes(PANE_PROFIT);
        if (dept_.hooks.profit_pane_changed)
            dept_.hooks.profit_pane_changed();
    }
    void beep(int frequency, int ms) override { ::beep(frequency, ms); }
    void box(std::string_view text, std::string_view caption) override
    {
        if (dept_.hooks.message) {
            dept_.hooks.message(text, caption);
            return;
        }
        lang_message_box(0, std::string(text).c_str(), std::string(caption).c_str(), plat::MB_OK);
    }
    bool shown() const override { return view_.current_department == &dept_; }
    void show_finance() override { view_.SwitchDepartment(ID_FINANCE); }
    void daily_points(const double values[7]) override
    {
        dept_.feed_graphs();
        if (dept_.hooks.daily_points)
            dept_.hooks.daily_points(values);
    }
    void month_points(int64_t profit, int ddp) override
    {
        dept_.feed_graphs();
        if (dept_.hooks.month_points)
            dept_.hooks.month_points(profit, ddp);
    }

private:
    FinanceDepartment& dept_;
    CVornView& view_;
};

FinanceDepartment::FinanceDepartment(CVornView& view)
    : host_(std::make_unique<ViewFinanceHost>(view)),
      ui_(std::make_unique<SessionUi>(*this, view)),
      engine_(std::make_unique<CFinanceWnd>(*host_, *ui_))
{
    set_view(&view);
}

FinanceDepartment::~FinanceDepartment()
{
    // The Profit window is a window of its own, owned by the frame rather
    // than a child of the department's panel: it goes with the department.
    if (CProfitGraphDlg* profit = profit_graph_.get()) {
        profit->closed = nullptr;
        if (profit->m_hWnd != 0 && plat::IsWindow(profit->m_hWnd))
            profit->DestroyWindow();
    }
}

void FinanceDepartment::connect(const DepartmentLinks& links)
{
    engine_->set_neighbours(links.marketing, links.purchasing, links.production);
    marketing_ = links.marketing;
}

void FinanceDepartment::on_new_year() { engine_->on_new_year(); }
void FinanceDepartment::on_new_month() { engine_->on_new_month(); }

BOOL16 FinanceDepartment::daily_step(RestartCode)
{
    engine_->daily_step();
    return 1;
}

void FinanceDepartment::on_minute() { engine_->on_minute(); }

void FinanceDepartment::build_menus(DepartmentMenus& menus)
{
    static const char* const information[] = {
        "&Product cost analysis", "C&ontract cost analysis", "Co&ntracts list (market)",
        "&Current year report", "&Last year report", "&Accumulative report",
        "Al&ternative profit calculation", "&Global performances measurements", "&Marginal profits summary",
        "P&roducts throughput summary", "Contracts t&hroughput summary", "&EVA measurement",
    };
    fill_menu_table(menus.tables[MENU_INFORMATION], information, static_cast<int>(std::size(information)));
    // Finance has no actions or policies: one blank entry each, which does nothing.
    for (int menu : {MENU_ACTIONS, MENU_POLICIES}) {
        menus.tables[static_cast<size_t>(menu)].texts[1] = "          ";
        menus.tables[static_cast<size_t>(menu)].count = 1;
    }
}

// The blank Actions and Policies entries do nothing: greyed.
bool FinanceDepartment::menu_command_available(int command_id) const { return command_id / 100 == 3; }

// `id` is the option's own id (the frame has translated the menu position).
void FinanceDepartment::on_menu_command(int id)
{
    switch (id) {
    case CMD_FIN_CURRENT_YEAR_REPORT: engine_->show_report('C'); return;
    case CMD_FIN_LAST_YEAR_REPORT: engine_->show_report('L'); return;
    case CMD_FIN_ACCUMULATIVE_REPORT: engine_->show_report('A'); return;
    case CMD_FIN_ALTERNATIVE_PROFIT: not_implemented("dlg_financial_status"); return;
    case CMD_FIN_PRODUCT_COST_ANALYSIS: CProductAnalysisDlg(*engine_, nullptr).DoModal(); return;
    case CMD_FIN_CONTRACT_COST_ANALYSIS: CContractAnalysisDlg(*engine_, nullptr).DoModal(); return;
    case CMD_FIN_GLOBAL_PERFORMANCES: CGlobalMeasuresDlg(*engine_, nullptr).DoModal(); return;
    case CMD_FIN_MARGINAL_PROFITS_SUMMARY:
        CSummaryGridDlg(CSummaryGridDlg::MARGINAL_PROFIT, *engine_, nullptr).DoModal();
        return;
    case CMD_FIN_PRODUCTS_THROUGHPUT_SUMMARY:
        CSummaryGridDlg(CSummaryGridDlg::PRODUCT_THROUGHPUT, *engine_, nullptr).DoModal();
        return;
    case CMD_FIN_CONTRACTS_THROUGHPUT_SUMMARY:
        CSummaryGridDlg(CSummaryGridDlg::CONTRACT_THROUGHPUT, *engine_, nullptr).DoModal();
        return;
    case CMD_FIN_EVA_MEASUREMENT: CEvaMeasurementDlg(*engine_, nullptr).DoModal(); return;
    default: break;
    }
    // Marketing's contract list is Marketing's own dialog.
    if (id == CMD_FIN_CONTRACTS_LIST) {
        if (hooks.menu_command)
            hooks.menu_command(id);
        else if (auto* marketing = windows_of<MarketingWindows>(marketing_))
            marketing->show_contract_list();
    }
}

void FinanceDepartment::show_help()
{
    help_context = summary_graphs_ ? HELP_FIN_FINANCE_GRAPHS : HELP_FIN_FINANCE_STATEMENT;
    if (window_handle() != 0)
        plat::WinHelp(window_handle(), "vorn.hlp", plat::HELP_CONTEXT, static_cast<uintptr_t>(help_context));
}

void FinanceDepartment::save_state(BinFile& file)
{
    const std::vector<uint8_t> bytes = engine_->save_state();
    // A short write leaves the file's error set; its Close reports it.
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

bool FinanceDepartment::load_state(BinFile& file)
{
    return read_rest(file, [&](const std::vector<uint8_t>& bytes, size_t&) { return engine_->load_state(bytes); });
}

bool FinanceDepartment::state_would_load(BinFile& file)
{
    return read_rest(file, [&](const std::vector<uint8_t>& bytes, size_t&) { return engine_->state_loads(bytes); });
}

void FinanceDepartment::load_data()
{
    DataFile* file = view_ != nullptr ? view_->data_file() : nullptr;
    if (file == nullptr)
        return;
    DataFileFinanceData data(*file);
    engine_->load_data(data);
}

void FinanceDepartment::after_load()
{
    engine_->init_accounts();
    feed_graphs();
}

// The graphs draw the engine's points: what they lack is added in order, so
// a resumed session's graphs show the days and months before its save. The
// summary graphs take their points only while they are shown (adding a point
// to the chart costs as much as a day's ticks): hidden, they are brought up
// to date the moment they are shown, by the same calls in the same order.
void FinanceDepartment::feed_graphs()
{
    if (CSummaryGraphWnd* graph = summary_graph(); graph != nullptr && summary_graphs_)
        for (size_t i = static_cast<size_t>(graph->day_count()); i < engine_->graph_days.size(); ++i)
            graph->add_day(engine_->graph_days[i].values.data());
    if (CProfitGraphDlg* graph = profit_graph())
        for (size_t i = static_cast<size_t>(graph->month_count()); i < engine_->graph_months.size(); ++i)
            graph->add_month(engine_->graph_months[i].profit, engine_->graph_months[i].ddp);
}

// The view asks before showing; the selected report stays as it is. Its
// figures are brought to the present by the month's start, whether the
// window is shown or not: what is saved never depends on what was shown.
void FinanceDepartment::prepare_show() {}

void FinanceDepartment::hold_entered(bool current)
{
    if (current)
        engine_->show_report('C');
    else
        engine_->select_report('C');
}

bool FinanceDepartment::profit_figures(char letter, ProfitFigures& out)
{
    const FinanceReport* r = engine_->stored_report(letter);
    if (r == nullptr)
        return false;
    out.report_first = r->v[0];
    out.with_added_value = engine_->net_profit_of(*r, true, 1);
    out.without_added_value = engine_->net_profit_of(*r, false, 1);
    return true;
}

int64_t FinanceDepartment::net_profit(char letter) { return engine_->get_net_profit(letter, 1); }
bool FinanceDepartment::profit_with_added_value() { return engine_->with_added_value != 0; }
int64_t FinanceDepartment::last_net_profit() { return engine_->last_net_profit; }
void FinanceDepartment::session_over() { engine_->show_result_year(); }

// A unit's minutes (under 2^31) over the month's available minutes (at least one) times the
// month's labour and production expenses (under 2^26): under 2^57, whole dollars in 64 bits.
int64_t FinanceDepartment::unit_added_value(int16_t family, int16_t product)
{
    return whole_dollars(engine_->unit_added_value(family, product));
}

int64_t FinanceDepartment::fg_value(bool with_added_value)
{
    return with_added_value ? engine_->fg_value_with_added_value() : engine_->fg_value_at_material_cost();
}
