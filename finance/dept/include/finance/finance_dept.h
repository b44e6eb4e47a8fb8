// The Finance department in a session: the view drives it through the
// department interface, the other departments post through the Finance port
// to the engine it owns, and the windowed program listens to what it tells
// its window.
#pragma once
#include "app/department.h"
#include "finance/finance_dialogs.h"
#include "finance/finance_graphs.h"
#include "finance/finance_wnd.h"
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

class FinanceDepartment : public CDepartmentWnd, public FinanceDept {
public:
    explicit FinanceDepartment(CVornView& view);
    ~FinanceDepartment() override;

    // Marketing, Purchasing and Production, or a test's fakes of them.
    void connect(const DepartmentLinks& links);
    CFinanceWnd& engine() { return *engine_; }

    // FinanceDept: what every department posts through.
    bool add_machine(int64_t amount, int months) override { return engine_->add_machine(amount, months); }
    void post_cash(int64_t amount, PostingKind kind) override { engine_->post_cash(amount, kind); }
    int16_t receivable_terms() const override { return engine_->receivable_terms(); }
    int16_t payable_terms() const override { return engine_->payable_terms(); }
    void add_cash_receipts(int64_t amount) override { engine_->add_cash_receipts(amount); }
    void add_cash_payments(int64_t amount) override { engine_->add_cash_payments(amount); }
    void add_sales(int64_t amount) override { engine_->add_sales(amount); }
    void add_marketing_expenses(int64_t amount) override { engine_->add_marketing_expenses(amount); }
    void add_promotion_expenses(int64_t amount) override { engine_->add_promotion_expenses(amount); }
    void add_inventory_written_off(int64_t amount) override { engine_->add_inventory_written_off(amount); }
    void add_materials_consumed(int64_t amount) override { engine_->add_materials_consumed(amount); }
    void keep_materials_consumed_copy() override { engine_->keep_materials_consumed_copy(); }
    float machine_work_percent() const override { return engine_->machine_work_percent(); }
    int64_t monthly_direct_labour() const override { return engine_->monthly_direct_labour(); }
    int64_t monthly_production_expenses() const override { return engine_->monthly_production_expenses(); }
    int64_t monthly_marketing_expenses() const override { return engine_->monthly_marketing_expenses(); }
    int64_t monthly_management_expenses() const override { return engine_->monthly_management_expenses(); }
    int64_t asset_value() const override { return engine_->asset_value(); }
    int64_t machine_investment_value() const override { return engine_->machine_investment_value(); }

    void on_new_year() override;
    void on_new_month() override;
    BOOL16 daily_step(RestartCode restart_code) override;
    void on_minute() override;
    void build_menus(DepartmentMenus& menus) override;
    void save_state(BinFile& file) override;
    bool load_state(BinFile& file) override;
    bool state_would_load(BinFile& file) override;
    int64_t largest_state_bytes() const override { return CFinanceWnd::largest_state_bytes(); }
    void on_menu_command(int id) override;
    bool menu_command_available(int command_id) const override;
    void show_help() override;
    void load_data() override;
    void after_load() override;
    void prepare_show() override;
    void hold_entered(bool current) override;
    bool profit_figures(char letter, ProfitFigures& out) override;
    int64_t net_profit(char letter) override;
    bool profit_with_added_value() override;
    int64_t last_net_profit() override;
    void session_over() override;
    int64_t unit_added_value(int16_t family, int16_t product) override;
    int64_t fg_value(bool with_added_value) override;
    int64_t cash() override { return engine_->cash; }
    int64_t bank_credit_line() override { return engine_->limit; }
    int32_t client_credit_days() override { return engine_->receivable_terms(); }
    int32_t supplier_credit_days() override { return engine_->payable_terms(); }
    int64_t building_value() override { return engine_->building_book_value(); }
    int64_t machine_value() override { return engine_->machine_book_value(); }
    // The view's copy of the same figure (the department interface's own).
    float machine_work_percent() override { return engine_->machine_work_percent(); }
    void set_machine_work_percent(float percent) override { engine_->set_machine_work_percent(percent); }
    void flip_summary_graphs() override;
    void flip_show_profit() override;

    // The window: the statement, or the summary graphs, and the boxes and
    // button of its title band.
    void create_controls(plat::HWND parent) override;
    void destroy_controls() override;
    void paint(plat::HDC dc, float scale_x, float scale_y) override;
    void size(int cx, int cy) override;
    bool command(int id, int code, plat::HWND control) override;
    plat::HBRUSH control_colour(plat::HDC dc, plat::HWND control) override;
    // A box or the button of the title band by its id (FIN_ADDED_VALUE_BOX ..
    // FIN_PROFIT_BOX); the band's own buttons share the panel, so an id alone
    // does not find them.
    plat::HWND control(int id) const;
    // The check boxes' states.
    bool summary_graphs() const { return summary_graphs_; }
    bool show_profit() const { return show_profit_; }
    void on_summary_graphs(bool on);
    void on_show_profit(bool on);
    // "Select graphs"; the choice is kept when OK takes it.
    void select_graphs();
    const GraphChoice& graph_choice() const { return graph_choice_; }
    // The charts while the window exists (null headless).
    CSummaryGraphWnd* summary_graph() const { return summary_graph_.get(); }
    CProfitGraphDlg* profit_graph() const { return profit_graph_.get(); }
    // Brings both graphs up to the engine's points.
    void feed_graphs();

    // What a window or a test hears instead of the headless answers.
    struct Hooks {
        std::function<void()> cash_changed;
        std::function<void()> statement_changed;
        std::function<void()> profit_pane_changed;
        std::function<void(std::string_view text, std::string_view caption)> message;
        std::function<void(const double values[7])> daily_points;
        std::function<void(int64_t profit, int ddp)> month_points;
        std::function<void(int command_id)> menu_command;   // the dialogs of the Information menu
    } hooks;
    int32_t help_context = 0;   // the last help page asked for

private:
    // The statement's reach in unscrolled client coordinates (nothing while
    // the summary graphs cover the window), and the bars set to reach it.
    plat::POINT statement_reach() const;
    void fit_statement();
    // Draws the statement again: its area alone while the statement is
    // shown, the whole window under the summary graphs.
    void repaint_statement();
    // How far right and down the last paint's statement went, in unscrolled
    // client coordinates; 0 while nothing of it was drawn.
    plat::POINT statement_drawn_{0, 0};
    // What the statement shows once the paints asked for are done, row by
    // row, so that a refresh draws again only the figures that changed
    // (a month's refresh changes most figures, not the labels, headings and
    // the space around them). Coordinates are unscrolled client ones.
    struct ShownRow {
        std::string label, value;
        int label_right = 0; // where the label ends
        int value_left = 0;  // the leftmost any figure drawn there may reach
        bool known = false;  // false: the whole row is drawn again at a change
    };
    // What the statement's place and look hang on besides its rows: a
    // change of any of them draws the whole statement again.
    struct StatementLayout {
        float sx = 0, sy = 0;
        int scroll_x = 0, scroll_y = 0;
        std::string heading, variant;
        size_t lines = 0;
        bool operator==(const StatementLayout&) const = default;
    };
    StatementLayout statement_layout(float sx, float sy, size_t lines) const;
    struct ShownStatement {
        std::optional<StatementLayout> layout; // none: nothing of it learnt
        std::string period;
        int period_right = 0;
        std::vector<ShownRow> rows;
    } statement_shown_;
    // The leftmost any figure of the statement reached since its whole area
    // was last drawn (a figure longer than its column reaches past its left).
    int statement_left_ = std::numeric_limits<int>::max();
    // Which of the two profits the statement shows, in the Profit pane's words.
    std::string statement_variant() const;
    plat::HFONT statement_font(float sy) const;
    class SessionUi;
    std::unique_ptr<FinanceHost> host_;
    std::unique_ptr<SessionUi> ui_;
    std::unique_ptr<CFinanceWnd> engine_;
    MarketingDept* marketing_ = nullptr;
    plat::HWND added_value_box_ = 0, summary_box_ = 0, select_button_ = 0, profit_box_ = 0;
    bool summary_graphs_ = false, show_profit_ = false;
    std::unique_ptr<CSummaryGraphWnd> summary_graph_;
    ModelessPtr<CProfitGraphDlg> profit_graph_;
    void show_graphs();
    GraphChoice graph_choice_{{true, true, true, false, false, false, false, false}};
};

