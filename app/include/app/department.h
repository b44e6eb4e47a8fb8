// The department interface: the hooks through which the view drives each
// department, in slot order, and the department's menu options as the
// scenario's "%s Menus" section selects them. The windowed furniture (title
// band, Legend / Materials / Orders buttons) is added by the window class.
#pragma once
#include "app/app_types.h"
#include "app/content_scroll.h"
#include "plat/types.h"
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BinFile;
class DataFile;
class CVornView;
class RecordReader;
class RecordWriter;

// One of the view's three department menu tables: a title, texts at
// positions 1..MENU_TABLE_TEXTS-1 and a count.
struct MenuTable {
    std::string title;
    std::array<std::string, MENU_TABLE_TEXTS> texts;
    int16_t count = 0;
};

// Information, Actions, Policies.
struct DepartmentMenus {
    std::array<MenuTable, 3> tables;
};

// A department's full list of entries into one of its tables: `count` texts,
// translated, at positions 1.. as far as the table holds; its count the
// number put in.
void fill_menu_table(MenuTable& table, const char* const* texts, int count);

struct MenuOptionList {
    std::array<int16_t, MAX_MENU_OPTIONS + 1> entries{};  // 1..count
    int16_t count = 0;
};

// The figures of a profit-and-loss report that the run logs record.
struct ProfitFigures {
    int64_t report_first = 0;          // the report's first value
    int64_t with_added_value = 0;      // net profit, finished goods and WIP at added value
    int64_t without_added_value = 0;   // net profit, at material cost
};

struct ProductMark {
    std::string code;   // family letter, product letter
    float lateness = 0;
};

// One product of the finished-goods check (Marketing's records).
struct FinishedGoodsRow {
    int16_t family = 0;
    int16_t product = 0;
    std::string code;
    bool retired = false;
    int32_t inventory = 0;
    float material_cost = 0;
};

// The policy dialogs that the Policy Decisions shortcut opens.
enum PolicyDialog : int {
    POLICY_PRODUCT_PARAMETERS = 1,   // Marketing
    POLICY_MACHINE = 2,              // Production (option -1)
    POLICY_WORK_ORDER_PLANNING = 3,  // Production
    POLICY_RED_LEVEL = 4,            // Production
    POLICY_MATERIAL_PARAMETERS = 5,  // Purchasing
};

// What a department draws in its window and takes from it. The windowed
// program's panel serves it for every department: it paints the background
// and the title band with its link buttons, then hands over. Points are the
// panel's client coordinates (the band included); the scale factors are the
// view's. Headless there is no panel and none of this is called.
class DepartmentContent {
public:
    virtual ~DepartmentContent() = default;
    // The panel's window was made: the department's child controls go under
    // `parent`, which also receives their notifications (command below).
    virtual void create_controls(plat::HWND parent) { (void)parent; }
    // The panel's window is going and its children with it.
    virtual void destroy_controls() {}
    virtual void paint(plat::HDC dc, float scale_x, float scale_y)
    {
        (void)dc;
        (void)scale_x;
        (void)scale_y;
    }
    virtual void size(int cx, int cy)
    {
        (void)cx;
        (void)cy;
    }
    // `keys` are the mouse message's MK_ flags.
    virtual void left_down(int x, int y, plat::UINT keys) { (void)x, (void)y, (void)keys; }
    virtual void left_up(int x, int y, plat::UINT keys) { (void)x, (void)y, (void)keys; }
    virtual void double_click(int x, int y, plat::UINT keys) { (void)x, (void)y, (void)keys; }
    virtual void mouse_move(int x, int y, plat::UINT keys) { (void)x, (void)y, (void)keys; }
    virtual void right_down(int x, int y, plat::UINT keys) { (void)x, (void)y, (void)keys; }
    virtual void right_up(int x, int y, plat::UINT keys) { (void)x, (void)y, (void)keys; }
    // The panel's own scroll bars moved (bar SB_HORZ or SB_VERT, an SB_
    // code, the thumb's place for SB_THUMBTRACK and SB_THUMBPOSITION).
    virtual void scroll(int bar, int code, int thumb) { (void)bar, (void)code, (void)thumb; }
    // A key pressed while the panel holds the keyboard; true when taken.
    virtual bool key_down(plat::UINT key)
    {
        (void)key;
        return false;
    }
    // The mouse wheel turned over the panel (WHEEL_DELTA a notch, positive
    // away from the user).
    virtual void wheel(int delta) { (void)delta; }
    // The cursor the pointer shows over the point; 0: the standard arrow.
    virtual plat::HCURSOR cursor_at(int x, int y)
    {
        (void)x;
        (void)y;
        return 0;
    }
    // A child control's WM_COMMAND; true when the department took it.
    virtual bool command(int id, int code, plat::HWND control)
    {
        (void)id, (void)code, (void)control;
        return false;
    }
    // A child control's colours (WM_CTLCOLOR*): its background brush, or 0
    // for the default.
    virtual plat::HBRUSH control_colour(plat::HDC dc, plat::HWND control)
    {
        (void)dc;
        (void)control;
        return 0;
    }
};

// The panel behind a department in the windowed program. The department
// shows and hides it with itself; its window exists from the first show.
class DepartmentWindow {
public:
    virtual ~DepartmentWindow() = default;
    virtual void show(bool shown) = 0;
    // Kind 1 the Orders button, 2 the Materials button.
    virtual void show_link_button(int show, int kind) = 0;
    // 0 until the window exists.
    virtual plat::HWND handle() const = 0;
};

class CDepartmentWnd;
// Makes the panel behind a department (the windowed program's); headless
// callers pass none.
using PanelMaker = std::function<std::unique_ptr<DepartmentWindow>(CDepartmentWnd& department)>;

class CDepartmentWnd : public DepartmentContent {
public:
    CDepartmentWnd();
    virtual ~CDepartmentWnd();
    CDepartmentWnd(const CDepartmentWnd&) = delete;
    CDepartmentWnd& operator=(const CDepartmentWnd&) = delete;

    // The hooks, in slot order.
    virtual void show();
    virtual void hide();
    virtual void on_new_year() {}
    virtual void on_new_month() {}
    virtual void on_new_week() {}
    // FALSE: the department has entered HOLD; the tick's chain stops here.
    virtual BOOL16 daily_step(RestartCode restart_code);
    virtual void on_minute() {}
    virtual void resume_step() {}
    // Puts the department's full lists of menu texts into the tables.
    virtual void build_menus(DepartmentMenus& menus);
    // Writes the fields a file of the version being written holds: the
    // view's CheckVersionId answers for that file during a save, as it
    // answers for the file being read during a load.
    virtual void save_state(BinFile& file);
    // False when the file does not hold this department's state.
    virtual bool load_state(BinFile& file);
    // The department's part of its state file's tail (from BG_1038 on):
    // written right after save_state's records; read right after
    // load_state's, and only when the file carries the tail (a file of an
    // older version leaves the fields as the scenario's load set them).
    // False when the tail is not this department's.
    virtual void save_tail(BinFile& file);
    virtual bool load_tail(BinFile& file);
    // Whether load_state would take the file's state (read from where the file stands), changing
    // nothing: a save asks it of the file it wrote before putting that file in place.
    virtual bool state_would_load(BinFile& file);
    // The most bytes save_state and save_tail write together, in any version's layout, worked
    // out from the department's record tables and the largest count each list is read with: a
    // longer file is refused before any of it is read. A department whose layout can hold more
    // than a file's 32-bit offsets reach keeps that bound (the base's).
    virtual int64_t largest_state_bytes() const;
    virtual BOOL16 policies_consistent() { return 1; }
    virtual void on_menu_command(int command_id);
    // Whether the command (the option's own id, as on_menu_command takes it)
    // does anything now: its menu entry is greyed when it does not.
    virtual bool menu_command_available(int command_id) const
    {
        (void)command_id;
        return true;
    }
    virtual void post_load() {}
    virtual void show_help() {}

    // Declared by every department after the interface's own hooks.
    virtual void on_hour(int hour);

    // What the view asks of a particular department; the base does nothing.
    // The department's scenario sections (Purchasing, Marketing, Production,
    // Finance in this order), read through the view's open data file.
    virtual void load_data() {}
    // The named random tables the department draws from while running. The
    // view asks once every department has loaded (Marketing's scenario
    // section may replace the tables file), so a missing one refuses the
    // scenario instead of ending the run at its first draw.
    virtual void needed_rand_tables(std::vector<const char*>& names) const { (void)names; }
    // Then, with the tables there, the scenario's figures that a table's draw multiplies
    // are checked against what the run holds; a failure refuses the load with its box.
    virtual void check_drawn_figures() {}
    // The after-load step (Marketing, Finance, Production in this order).
    virtual void after_load() {}
    // Refresh before the department is shown; after it is shown.
    virtual void prepare_show() {}
    virtual void after_show() {}
    // The clock's display frequency while this department is shown.
    virtual int16_t display_frequency() { return 1; }
    // A department entered HOLD; `current` when this one is shown.
    virtual void hold_entered(bool current);
    // "Restore hold" clears a pending decision before resume_step.
    virtual void clear_pending_decision() {}
    // Policies file: this department's block, its exact size, and the
    // re-application after every block was read.
    virtual int32_t policies_size() { return 0; }
    virtual void write_policies(RecordWriter& out);
    virtual void read_policies(RecordReader& in);
    // Whether this department would take its block as the file holds it;
    // reads the block and changes nothing. The file loads all or nothing.
    virtual bool policies_acceptable(RecordReader& in);
    virtual void apply_loaded_policies() {}
    // Finance: report 'C' (current year) or 'L' (last year); false when the
    // department keeps no reports.
    virtual bool profit_figures(char letter, ProfitFigures& out);
    // Finance: the stored net profit of a report (the Profit pane's figure).
    virtual int64_t net_profit(char letter);
    // Finance: whether that figure, and the statement beside it, count the
    // finished goods and WIP at added value ("With added value on FG and
    // WIP" ticked) or at material cost.
    virtual bool profit_with_added_value() { return true; }
    // Finance: the net profit it keeps as the result so far: the year just
    // closed from the new-year minute on, else the current year's at its
    // last new month.
    virtual int64_t last_net_profit() { return 0; }
    // Finance: the session is over; its statement shows the year whose
    // profit is the session's result.
    virtual void session_over() {}
    // Marketing: every product's code and lateness figure, in family order.
    virtual void product_marks(std::vector<ProductMark>& out);
    // Marketing: every product of every family for the finished-goods check.
    virtual void finished_goods(std::vector<FinishedGoodsRow>& out);
    // Finance: a product's unit added value; the finished goods' value
    // with or without added value.
    virtual int64_t unit_added_value(int16_t family, int16_t product);
    virtual int64_t fg_value(bool with_added_value);

    // What the view's information dialogs and commands read or flip of a
    // particular department; the base stands in with neutral answers.
    // Finance: the cash balance (the Cash pane), the bank credit line, the
    // client and supplier credit lines in days, the building and machine
    // values (net of what has been written off), the machine work percent.
    virtual int64_t cash() { return 0; }
    virtual int64_t bank_credit_line() { return 0; }
    virtual int32_t client_credit_days() { return 0; }
    virtual int32_t supplier_credit_days() { return 0; }
    virtual int64_t building_value() { return 0; }
    virtual int64_t machine_value() { return 0; }
    virtual float machine_work_percent() { return 0.0f; }
    virtual void set_machine_work_percent(float) {}
    // Finance: flip the "Summary graphs" / "Show profit" check box and act
    // on the new state (on_summary_graphs / on_show_profit).
    virtual void flip_summary_graphs() {}
    virtual void flip_show_profit() {}
    // Marketing: the demand's exponential smoothing factor; flip the
    // daily-sales graph check box, refit and show or hide the graph.
    virtual float smoothing_factor() { return 0.0f; }
    virtual void flip_sales_graph() {}
    // Production: the utilisation factor; flip the total-load check box and
    // act on it as command 303 does.
    virtual float utilization_factor() { return 0.0f; }
    virtual void flip_total_load() {}
    // Production: shows the departments' Orders and Materials buttons as the
    // red lines stand now (as each day's end does), so that a window shows
    // the same buttons whether the session ran to it or was reopened.
    virtual void refresh_link_buttons() {}
    // Runs one of the department's policy dialogs (PolicyDialog) as the
    // Policy Decisions shortcut asks; a department without it ignores it.
    virtual void edit_policy(int which) { (void)which; }
    // Shows or hides a link button on the panel: kind 1 Orders, 2 Materials.
    virtual void ShowLinkButton(int show, int kind);

    // Reads "%s Menus" (the department name); a missing section leaves the
    // lists alone. A list above 21 entries or an option outside the texts
    // that build_menus gives is a Data Loading Error (ITEM).
    void LoadMenuOptions(DataFile& file);
    // Narrows the tables (filled by build_menus) to the option lists.
    void SelectMenuTexts(DepartmentMenus& menus) const;
    // A position id (301..., 401..., 501...) -> the option id.
    int translate_menu_options(int command_id) const;

    void set_view(CVornView* view) { view_ = view; }
    CVornView* view() const { return view_; }
    void set_names(const std::string& name, const std::string& title);
    const std::string& name() const { return name_; }
    const std::string& title() const { return title_; }
    int visible() const { return visible_; }
    // The panel behind the department (none headless); show and hide show
    // and hide it.
    void set_window(std::unique_ptr<DepartmentWindow> window);
    DepartmentWindow* window() const { return window_.get(); }
    // The panel's window, 0 headless and before the first show.
    plat::HWND window_handle() const { return window_ ? window_->handle() : 0; }
    // Repaints part of the window through paint (null: all of it); nothing
    // without a window.
    void invalidate(const plat::RECT* area, bool erase = true);
    // The whole window, background erased.
    void Repaint() { invalidate(nullptr, true); }
    const MenuOptionList& option_list(int menu) const { return options_[menu]; }

    // What the window shows below its title band, scrolled by the panel's
    // bars, the wheel and the arrow and page keys when the department's fit
    // (content_scroll().fit) finds it larger than the window.
    void scroll(int bar, int code, int thumb) override;
    bool key_down(plat::UINT key) override;
    void wheel(int delta) override;
    const ContentScroll& content_scroll() const { return content_; }

protected:
    ContentScroll content_;
    // The content moved: the whole window is painted again.
    virtual void content_moved() { invalidate(nullptr, false); }

    CVornView* view_ = nullptr;
    std::string name_ = "Unknown";
    std::string title_;
    int visible_ = 0;
    std::array<MenuOptionList, 3> options_{};
    std::unique_ptr<DepartmentWindow> window_;
};
