// The Finance department in the windowed program: the statement painted on
// its panel, the boxes of the title band and what they switch, the reports
// of the Information menu and one analysis opened from it.
#include "vorn_test_paths.h"
#include "appgui/vorn_gui.h"
#include "app/commands.h"
#include "app/panes.h"
#include "finance/finance_dept.h"
#include "marketing/action_dialogs.h"
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/help.h"
#include "plat/fw/app.h"
#include "plat/testing.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "app/view.h"
#include "plat/testing_controls.h"
#include "support/sample_program.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace plat;
namespace fs = std::filesystem;

namespace {

std::string png(const std::string& name)
{
    const fs::path folder = test_output_dir("finance-png");
    fs::create_directories(folder);
    return (folder / name).string();
}

bool visible(HWND h) { return h != 0 && IsWindowVisible(h); }

void click(HWND box)
{
    // An auto check box flips itself on a click, then tells its parent.
    SendMessage(box, BM_CLICK, 0, 0);
}

// The program with the sample open, stopped.
struct Program : vorn_test::SampleProgram {
    Program() : SampleProgram("finance-work", "window-") {}
};

// Finance shown with its statement drawn; null when the sample did not give
// a Finance department or its window.
FinanceDepartment* show_statement(Program& p)
{
    auto* finance = p.session != nullptr ? dynamic_cast<FinanceDepartment*>(p.session->finance) : nullptr;
    if (finance == nullptr)
        return nullptr;
    p.view->ExecuteCommand(ID_FINANCE);
    if (finance->window_handle() == 0)
        return nullptr;
    UpdateWindow(finance->window_handle());
    return finance;
}

// Finance shown with its summary graphs ticked; null when the sample did not
// give a Finance department.
FinanceDepartment* show_summary_graphs(Program& p)
{
    auto* finance = p.session != nullptr ? dynamic_cast<FinanceDepartment*>(p.session->finance) : nullptr;
    if (finance == nullptr)
        return nullptr;
    p.view->ExecuteCommand(ID_FINANCE);
    click(finance->control(102));
    return finance;
}

// The page the help viewer opens for the window, the bundled help pages
// beside the session as the data folder has them.
std::string help_page(FinanceDepartment& finance)
{
    const fs::path here = test_work_dir("finance-work") /
                          (std::string("window-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::copy(fs::path(VORN_BINARY_DIR) / "data" / "vorn.help", here / "vorn.help",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path before = fs::current_path();
    fs::current_path(here);
    finance.show_help();
    const std::string page = HelpViewerPage();
    WinHelp(0, "vorn.hlp", HELP_QUIT, 0);
    fs::current_path(before);
    return fs::path(page).filename().string();
}

} // namespace

TEST(FinanceWindow, StatementBoxesAndTheirSwitches)
{
    Program p;
    ASSERT_NE(p.session, nullptr);
    auto* finance = dynamic_cast<FinanceDepartment*>(p.session->finance);
    ASSERT_NE(finance, nullptr);
    p.view->ExecuteCommand(ID_FINANCE);
    EXPECT_EQ(p.session->current_department, p.session->finance);
    const HWND panel = finance->window_handle();
    ASSERT_NE(panel, 0u);

    const HWND added = finance->control(101), summary = finance->control(102), select = finance->control(103),
               profit = finance->control(104);
    for (HWND h : {added, summary, select, profit})
        EXPECT_EQ(GetParent(h), panel);
    ASSERT_NE(added, 0u);
    ASSERT_NE(summary, 0u);
    ASSERT_NE(select, 0u);
    ASSERT_NE(profit, 0u);
    EXPECT_TRUE(visible(added));
    EXPECT_TRUE(visible(summary));
    EXPECT_FALSE(visible(select));
    EXPECT_FALSE(visible(profit));
    EXPECT_EQ(SendMessage(added, BM_GETCHECK, 0, 0), BST_CHECKED);

    // "Summary graphs" 110 and "Show profit" 200 from the right edge, 5 from the top.
    RECT client{}, at{};
    GetClientRect(panel, &client);
    GetWindowRect(summary, &at);
    POINT corner{at.left, at.top};
    ScreenToClient(panel, &corner);
    EXPECT_EQ(corner.x, client.right - 110);
    EXPECT_EQ(corner.y, 5);
    GetWindowRect(profit, &at);
    corner = {at.left, at.top};
    ScreenToClient(panel, &corner);
    EXPECT_EQ(corner.x, client.right - 200);
    EXPECT_TRUE(SaveWindowPng(p.frame->m_hWnd, png("finance_statement.png").c_str()));

    // The statement of the last year's report, then the current one again.
    finance->on_menu_command(305);
    EXPECT_EQ(finance->engine().report_letter, 'L');
    finance->on_menu_command(304);
    EXPECT_EQ(finance->engine().report_letter, 'C');
    finance->on_menu_command(306);
    EXPECT_EQ(finance->engine().report_letter, 'A');

    click(added);
    EXPECT_EQ(finance->engine().with_added_value, 0);
    click(added);
    EXPECT_EQ(finance->engine().with_added_value, 1);

    // Summary graphs: the first box hides, "Show profit" and "Select" show.
    click(summary);
    EXPECT_TRUE(finance->summary_graphs());
    EXPECT_FALSE(visible(added));
    EXPECT_TRUE(visible(select));
    EXPECT_TRUE(visible(profit));
    EXPECT_EQ(help_page(*finance), "17.html");
    click(profit);
    EXPECT_TRUE(finance->show_profit());
    EXPECT_TRUE(SaveWindowPng(p.frame->m_hWnd, png("finance_summary_mode.png").c_str()));

    // "Select" opens the graph choice; Cancel keeps what was chosen.
    bool asked = false;
    p.host.OnDialog(IDD_SELECT_GRAPHS, [&](HWND d) {
        asked = true;
        CheckDlgButton(d, FIN_GRAPH_BOX_FIRST + 4, BST_CHECKED);
        CheckDlgButton(d, FIN_GRAPH_BOX_FIRST + 2, BST_UNCHECKED);
        SaveWindowPng(d, png("select_graphs.png").c_str());
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    SendMessage(select, BM_CLICK, 0, 0);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(finance->graph_choice().box[4]);
    EXPECT_FALSE(finance->graph_choice().box[2]);
    // The graphs follow: Cash, Sales, then WIP in the third slot.
    ASSERT_NE(finance->summary_graph(), nullptr);
    EXPECT_EQ(finance->summary_graph()->GetSeries(4)->slot, 2);
    EXPECT_EQ(finance->summary_graph()->GetSeries(2)->slot, -1);
    EXPECT_EQ(finance->summary_graph()->slot_title(2), "WIP");

    // The view's Summary Graphs command flips the box back.
    finance->flip_summary_graphs();
    EXPECT_FALSE(finance->summary_graphs());
    EXPECT_EQ(SendMessage(summary, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(visible(added));
    EXPECT_EQ(help_page(*finance), "14.html");
}

// The title band holds the panel's Legend button and the link buttons to
// Marketing's orders and Purchasing's materials, shown while a product or a
// material is in the red line; the Finance boxes and "Select" stand clear of
// them in both modes, so neither covers the other's caption.
TEST(FinanceWindow, BandControlsStandClearOfTheLinkButtons)
{
    Program p;
    ASSERT_NE(p.session, nullptr);
    auto* finance = dynamic_cast<FinanceDepartment*>(p.session->finance);
    ASSERT_NE(finance, nullptr);
    p.view->ExecuteCommand(ID_FINANCE);
    const HWND panel = finance->window_handle();
    ASSERT_NE(panel, 0u);
    p.session->ShowDepartmentLinkButtons(1, 1);
    p.session->ShowDepartmentLinkButtons(1, 2);
    const struct {
        int id;
        const char* name;
    } band[] = {{102, "Legend"}, {301, "Orders"}, {302, "Materials"}};
    auto rect_in_panel = [&](HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ScreenToClient(panel, &a);
        ScreenToClient(panel, &b);
        return RECT{a.x, a.y, b.x, b.y};
    };
    auto check = [&](const char* mode, const char* picture) {
        UpdateWindow(p.frame->m_hWnd);
        EXPECT_TRUE(SaveWindowPng(p.frame->m_hWnd, png(picture).c_str()));
        int shown = 0;
        for (int id : {101, 102, 103, 104}) {
            const HWND h = finance->control(id);
            if (!visible(h))
                continue;
            ++shown;
            const RECT c = rect_in_panel(h);
            for (const auto& b : band) {
                const HWND button = GetDlgItem(panel, b.id);
                ASSERT_TRUE(visible(button)) << b.name;
                const RECT r = rect_in_panel(button);
                const bool apart = c.right <= r.left || r.right <= c.left || c.bottom <= r.top || r.bottom <= c.top;
                EXPECT_TRUE(apart) << mode << ": control " << id << " [" << c.left << ", " << c.right
                                   << ") covers " << b.name << " [" << r.left << ", " << r.right << ")";
            }
        }
        EXPECT_GE(shown, 2) << mode;
    };
    check("statement", "finance_band_links.png");
    click(finance->control(102));
    ASSERT_TRUE(finance->summary_graphs());
    check("summary graphs", "finance_band_links_graphs.png");
    click(finance->control(102));
}

namespace {

std::string field_text(HWND d, int id)
{
    char text[64] = {};
    GetWindowText(GetDlgItem(d, id), text, sizeof text);
    return text;
}

// The figure a field shows, its thousands separators and sign suffixes aside.
double field_number(HWND d, int id)
{
    std::string digits;
    for (char c : field_text(d, id))
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            digits += c;
    return digits.empty() ? 0.0 : std::stod(digits);
}

// A bundled help page as the program's data folder has it.
std::string help_text(int page)
{
    std::ifstream in(fs::path(VORN_BINARY_DIR) / "data" / "vorn.help" / (std::to_string(page) + ".html"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The analyses as their help pages describe them. Product Analysis and the
// Marginal Profit Summary (pages 301 and 306): the percentage is the price
// less a standard cost that holds the shared indirect cost, so the pages may
// not call it free of fixed costs. Global Performance Measures (page 307):
// the total assets leave the cash out, whatever the cash.
TEST(FinanceWindow, AnalysesShowWhatTheirHelpPagesSay)
{
    Program p;
    ASSERT_NE(p.session, nullptr);
    auto* finance = dynamic_cast<FinanceDepartment*>(p.session->finance);
    ASSERT_NE(finance, nullptr);
    p.view->ExecuteCommand(ID_FINANCE);

    double sale = 0, material = 0, labour = 0, standard = 0, percent = 0;
    p.host.OnDialog(IDD_PRODUCT_ANALYSIS, [&](HWND d) {
        sale = field_number(d, FIN_SALE_PRICE);
        material = field_number(d, FIN_MATERIAL);
        labour = field_number(d, FIN_LABOUR);
        standard = field_number(d, FIN_STANDARD_COST);
        percent = field_number(d, FIN_MARGINAL_PERCENT);
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    finance->on_menu_command(CMD_FIN_PRODUCT_COST_ANALYSIS);
    ASSERT_GT(sale, 0);
    EXPECT_GT(standard, material + labour) << "the sample's first product bears a share of the indirect cost";
    EXPECT_NEAR(percent, (sale - standard) / sale * 100.0, 0.01) << "price less the standard cost, of the price";
    std::string summary;
    p.host.OnDialog(IDD_MARGINAL_PROFIT, [&](HWND d) {
        auto* dlg = dynamic_cast<CSummaryGridDlg*>(CWnd::FromHandle(d));
        if (dlg != nullptr && dlg->grid() != nullptr)
            summary = dlg->grid()->GetCellText(0, 0);
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    finance->on_menu_command(CMD_FIN_MARGINAL_PROFITS_SUMMARY);
    ASSERT_FALSE(summary.empty());
    EXPECT_NEAR(std::stod(summary), percent, 0.005) << "the summary shows Product Analysis's last line";
    for (int page : {301, 306}) {
        const std::string text = help_text(page);
        SCOPED_TRACE(page);
        EXPECT_NE(text.find("price less the standard cost, as a percentage of the price"), std::string::npos);
        EXPECT_NE(text.find("indirect cost"), std::string::npos);
        EXPECT_EQ(text.find("not in it"), std::string::npos) << "calls the margin free of fixed costs";
    }

    std::vector<std::string> assets;
    p.host.OnDialog(IDD_GLOBAL_MEASURES, [&](HWND d) {
        assets.push_back(field_text(d, FIN_TOTAL_ASSETS));
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    finance->on_menu_command(CMD_FIN_GLOBAL_PERFORMANCES);
    finance->engine().cash += 100000;
    finance->on_menu_command(CMD_FIN_GLOBAL_PERFORMANCES);
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_FALSE(assets[0].empty());
    EXPECT_EQ(assets[1], assets[0]) << "the cash moves the total assets";
    EXPECT_NE(help_text(307).find("cash is not counted"), std::string::npos);
}

TEST(FinanceWindow, InformationMenuOpensTheAnalyses)
{
    Program p;
    ASSERT_NE(p.session, nullptr);
    auto* finance = dynamic_cast<FinanceDepartment*>(p.session->finance);
    ASSERT_NE(finance, nullptr);
    p.view->ExecuteCommand(ID_FINANCE);

    struct Opened {
        int command, dialog;
    };
    const Opened cases[] = {{301, IDD_PRODUCT_ANALYSIS}, {308, IDD_GLOBAL_MEASURES}, {309, IDD_MARGINAL_PROFIT},
                            {310, IDD_PRODUCT_THROUGHPUT}, {311, IDD_CONTRACT_THROUGHPUT}};
    for (const Opened& c : cases) {
        SCOPED_TRACE(c.command);
        bool opened = false;
        p.host.OnDialog(c.dialog, [&](HWND d) {
            opened = true;
            SaveWindowPng(d, png("menu_" + std::to_string(c.command) + ".png").c_str());
            SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        finance->on_menu_command(c.command);
        EXPECT_TRUE(opened);
    }
    // The blank Actions and Policies entries and ids past the table do nothing.
    const size_t boxes = p.host.boxes().size();
    for (int id : {313, 401, 501})
        finance->on_menu_command(id);
    EXPECT_EQ(p.host.boxes().size(), boxes);
}

// A month of the sample with the summary graphs and the profit graph shown:
// each working day's points are the books' figures at that day's start, and
// the new month's profit point is the current year's net profit then.
TEST(FinanceWindow, GraphsPlotTheBooksDayByDayAndTheMonthsProfit)
{
    Program p;
    FinanceDepartment* finance = show_summary_graphs(p);
    ASSERT_NE(finance, nullptr);
    click(finance->control(104));
    CSummaryGraphWnd* graph = finance->summary_graph();
    CProfitGraphDlg* profit = finance->profit_graph();
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(profit, nullptr);
    EXPECT_TRUE(visible(graph->m_hWnd));
    EXPECT_TRUE(visible(profit->m_hWnd));

    struct Day {
        Money cash;
        int64_t backlog;
    };
    std::vector<Day> days;
    std::vector<std::pair<Money, int>> months;
    CFinanceWnd& books = finance->engine();
    finance->hooks.daily_points = [&](const double*) {
        days.push_back({books.cash, books.marketing() != nullptr ? books.marketing()->get_backlog_value() : 0});
    };
    finance->hooks.month_points = [&](int64_t, int) {
        months.push_back({books.get_net_profit('C', 1),
                          static_cast<int>(CReputationPane::ReputationPercent(p.session->reputation.displayed))});
    };
    // The market's notices on the way.
    p.host.Answer(IDOK, "Contract");
    const int points_before = graph->day_count();
    const int months_before = profit->month_count();
    const int16_t month = p.session->clock.current.month;
    for (int guard = 0; guard < 60000 && (p.session->clock.current.month == month || days.size() < 3); ++guard)
        p.session->SimulationTick(RESTART_NONE);
    // Past the month's first 08:00 as well.
    for (int guard = 0; guard < 600 && months.empty(); ++guard)
        p.session->SimulationTick(RESTART_NONE);
    ASSERT_GE(days.size(), 3u);
    ASSERT_EQ(months.size(), 1u);

    EXPECT_EQ(graph->day_count(), points_before + static_cast<int>(days.size()));
    const auto* cash = graph->GetSeries(0);
    const auto* backlog = graph->GetSeries(2);
    ASSERT_EQ(cash->values.size(), static_cast<size_t>(graph->day_count()));
    for (size_t i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(i);
        const size_t at = static_cast<size_t>(points_before) + i;
        EXPECT_EQ(cash->values[at], days[i].cash);
        EXPECT_EQ(backlog->values[at], days[i].backlog);
    }
    // Cash in the bank never leaves its slot.
    for (int32_t v : cash->values) {
        EXPECT_LE(v, graph->GetSlotYMax(0));
        EXPECT_GE(v, graph->GetSlotYMin(0));
    }
    ASSERT_EQ(profit->month_count(), months_before + 1);
    EXPECT_EQ(profit->points(0).back(), months[0].first);
    EXPECT_EQ(profit->points(1).back(), months[0].second);
    EXPECT_LE(profit->points(0).back(), profit->slot_max(0));
    EXPECT_GE(profit->points(0).back(), profit->slot_min(0));
    EXPECT_TRUE(SaveWindowPng(p.frame->m_hWnd, png("finance_graphs_month.png").c_str()));
    SaveWindowPng(profit->m_hWnd, png("finance_profit_month.png").c_str());

    // Closing the profit graph clears its box; the statement brings both away.
    SendMessage(profit->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(finance->show_profit());
    EXPECT_EQ(SendMessage(finance->control(104), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    click(finance->control(104));
    EXPECT_TRUE(visible(profit->m_hWnd));
    click(finance->control(102));
    EXPECT_FALSE(visible(graph->m_hWnd));
    EXPECT_FALSE(visible(profit->m_hWnd));
    finance->hooks = {};
}

// Days run while the statement is shown are on the summary graphs once
// they are ticked, each day once and in order, and the days after go on
// from there; a second showing adds nothing twice.
TEST(FinanceWindow, SummaryGraphsTickedLateHoldEveryDayRunBefore)
{
    Program p;
    auto* finance = p.session != nullptr ? dynamic_cast<FinanceDepartment*>(p.session->finance) : nullptr;
    ASSERT_NE(finance, nullptr);
    p.view->ExecuteCommand(ID_FINANCE);
    ASSERT_FALSE(finance->summary_graphs());
    CSummaryGraphWnd* graph = finance->summary_graph();
    ASSERT_NE(graph, nullptr);
    CFinanceWnd& books = finance->engine();
    std::vector<Money> cash_by_day;
    finance->hooks.daily_points = [&](const double*) { cash_by_day.push_back(books.cash); };
    p.host.Answer(IDOK, "Contract");
    auto run_days = [&](size_t days) {
        for (int guard = 0; guard < 60000 && cash_by_day.size() < days; ++guard)
            p.session->SimulationTick(RESTART_NONE);
    };
    run_days(4);
    ASSERT_EQ(cash_by_day.size(), 4u);
    // The days before the run (the session's first) stand before these.
    const size_t before = books.graph_days.size() - cash_by_day.size();

    click(finance->control(102));
    ASSERT_TRUE(visible(graph->m_hWnd));
    auto check = [&] {
        ASSERT_EQ(graph->day_count(), static_cast<int>(before + cash_by_day.size()));
        const auto* cash = graph->GetSeries(0);
        ASSERT_EQ(cash->values.size(), before + cash_by_day.size());
        for (size_t i = 0; i < cash_by_day.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(cash->values[before + i], cash_by_day[i]);
        }
    };
    check();
    run_days(6);
    ASSERT_EQ(cash_by_day.size(), 6u);
    check();
    // Hidden and shown again: nothing doubled, nothing lost.
    click(finance->control(102));
    run_days(7);
    click(finance->control(102));
    check();
    finance->hooks = {};
}

// While the run goes on each day's points are drawn straight onto the
// summary graphs, with no repaint between (a decision box may hold the run
// for long): what stands on the screen then is what a repaint draws.
TEST(FinanceWindow, TheRunDrawsTheSummaryGraphsAsARepaintWould)
{
    Program p;
    FinanceDepartment* finance = show_summary_graphs(p);
    ASSERT_NE(finance, nullptr);
    CSummaryGraphWnd* graph = finance->summary_graph();
    ASSERT_NE(graph, nullptr);
    const HWND w = graph->m_hWnd;
    RECT client{};
    GetClientRect(w, &client);
    auto surface = [&] {
        std::vector<COLORREF> px;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                px.push_back(GetSurfacePixel(w, x, y));
        return px;
    };
    int days = 0;
    finance->hooks.daily_points = [&](const double*) { ++days; };
    p.host.Answer(IDOK, "Contract");
    UpdateWindow(w);
    // Day by day; a day whose point widens a slot's range repaints the
    // graph whole and shows nothing of the direct draws, so it is passed.
    int compared = 0;
    for (int day = 1; day <= 20; ++day) {
        SCOPED_TRACE(day);
        for (int guard = 0; guard < 20000 && days < day; ++guard)
            p.session->SimulationTick(RESTART_NONE);
        ASSERT_EQ(days, day);
        if (GetUpdateRect(w, nullptr, FALSE)) {
            UpdateWindow(w);
            continue;
        }
        const std::vector<COLORREF> drawn = surface();
        InvalidateRect(w, nullptr, FALSE);
        UpdateWindow(w);
        const std::vector<COLORREF> repainted = surface();
        // A line's end pixel may fall either way between one segment and a
        // whole line: a pixel counts when the repaint has its colour nowhere
        // next to it.
        const int width = client.right, height = client.bottom;
        size_t stray = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = drawn[static_cast<size_t>(y * width + x)];
                if (c == repainted[static_cast<size_t>(y * width + x)])
                    continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        near = nx >= 0 && ny >= 0 && nx < width && ny < height &&
                               repainted[static_cast<size_t>(ny * width + nx)] == c;
                    }
                stray += !near;
            }
        EXPECT_EQ(stray, 0u);
        ++compared;
    }
    EXPECT_GE(compared, 5) << "too few days drawn without a whole repaint to compare";
    finance->hooks = {};
}

// A day's refresh draws the statement's area again, not the whole window
// (its background filled at every refresh, many times a second at full
// speed): what stands then is what a whole repaint draws, day after day and
// when the figures shown next are shorter than the last (their digits wiped).
TEST(FinanceWindow, ARefreshDrawsTheStatementsAreaAsAWholeRepaintWould)
{
    Program p;
    FinanceDepartment* finance = show_statement(p);
    ASSERT_NE(finance, nullptr);
    const HWND panel = finance->window_handle();
    RECT client{};
    GetClientRect(panel, &client);
    int refreshes = 0;
    finance->hooks.statement_changed = [&] { ++refreshes; };
    p.host.Answer(IDOK, "Contract").Answer(IDOK, "dlg_blanket_shipment");
    auto compare = [&](const std::string& what) {
        SCOPED_TRACE(what);
        RECT due{};
        ASSERT_TRUE(GetUpdateRect(panel, &due, FALSE)) << "the statement was not drawn again";
        EXPECT_LT(due.right, client.right) << "the whole width, more than the statement's area";
        EXPECT_GE(due.right, static_cast<LONG>(440 * p.session->scale_x)) << "the figures end 440 across from the left";
        UpdateWindow(panel);
        const std::vector<COLORREF> drawn = testkit::surface_of(panel);
        InvalidateRect(panel, nullptr, TRUE);
        UpdateWindow(panel);
        EXPECT_TRUE(drawn == testkit::surface_of(panel)) << "a whole repaint draws otherwise";
    };
    for (int day = 1; day <= 8; ++day) {
        for (int guard = 0; guard < 20000 && refreshes < day; ++guard)
            p.session->SimulationTick(RESTART_NONE);
        ASSERT_EQ(refreshes, day);
        compare("day " + std::to_string(day));
    }
    // Narrowed across, the column ends before its texts do: what they reach
    // past it is drawn again too.
    p.session->scale_x = 0.5f;
    InvalidateRect(panel, nullptr, TRUE);
    UpdateWindow(panel);
    for (int day = refreshes + 1, last = refreshes + 3; day <= last; ++day) {
        for (int guard = 0; guard < 20000 && refreshes < day; ++guard)
            p.session->SimulationTick(RESTART_NONE);
        ASSERT_EQ(refreshes, day);
        compare("narrowed, day " + std::to_string(day));
    }
    p.session->scale_x = 1.0f;
    InvalidateRect(panel, nullptr, TRUE);
    UpdateWindow(panel);
    // Last year's report, of other and shorter figures at the sample's start.
    const std::vector<StatementLine> before = finance->engine().statement_lines();
    finance->on_menu_command(305);
    const std::vector<StatementLine> after = finance->engine().statement_lines();
    ASSERT_EQ(after.size(), before.size());
    ASSERT_LT(after[0].value.size(), before[0].value.size()) << "the sales figure";
    compare("last year's report over this year's");
    finance->hooks = {};
}

// A refresh draws again only the figures that changed and the period: the
// labels, the headings and the space between stay as they were drawn. A
// paint of part of a row after a change no refresh told of leaves the row to
// be drawn whole at its next refresh, so the window ends as a whole repaint
// draws it.
TEST(FinanceWindow, ARefreshDrawsAgainOnlyTheFiguresThatChanged)
{
    Program p;
    FinanceDepartment* finance = show_statement(p);
    ASSERT_NE(finance, nullptr);
    const HWND panel = finance->window_handle();
    int refreshes = 0;
    finance->hooks.statement_changed = [&] { ++refreshes; };
    p.host.Answer(IDOK, "Contract").Answer(IDOK, "dlg_blanket_shipment");
    const float sx = p.session->scale_x, sy = p.session->scale_y;
    const int x = static_cast<int>(90 * sx), line = static_cast<int>(17 * sy);
    const int first = static_cast<int>(60 * sy) + 2 * line, value_right = static_cast<int>(440 * sx);
    const auto next_refresh = [&] {
        const int want = refreshes + 1;
        for (int guard = 0; guard < 20000 && refreshes < want; ++guard)
            p.session->SimulationTick(RESTART_NONE);
        ASSERT_EQ(refreshes, want);
    };
    const auto as_a_whole_repaint = [&] {
        UpdateWindow(panel);
        const std::vector<COLORREF> drawn = testkit::surface_of(panel);
        InvalidateRect(panel, nullptr, TRUE);
        UpdateWindow(panel);
        return drawn == testkit::surface_of(panel);
    };
    for (int day = 0; day < 2; ++day) {
        next_refresh();
        EXPECT_TRUE(as_a_whole_repaint()) << "day " << day;
    }
    const std::vector<StatementLine> before = finance->engine().statement_lines();
    next_refresh();
    const std::vector<StatementLine> after = finance->engine().statement_lines();
    ASSERT_EQ(after.size(), before.size());
    HRGN due = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetUpdateRgn(panel, due, FALSE), NULLREGION);
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(after[i].label);
        const int y = first + static_cast<int>(i) * line + line / 2;
        EXPECT_FALSE(PtInRegion(due, x + 2, y)) << "the label";
        if (after[i].value.empty())
            continue;
        const bool now = PtInRegion(due, value_right - 2, y) != FALSE;
        EXPECT_EQ(now, before[i].value != after[i].value) << before[i].value << " then " << after[i].value;
        changed += before[i].value != after[i].value ? 1 : 0;
    }
    DeleteObject(due);
    ASSERT_GT(changed, 0) << "a day of the sample changes some figure";
    EXPECT_TRUE(as_a_whole_repaint());

    // Every figure changed behind the window's back, the right end of the
    // sales figure painted so, then the figures put back and refreshed.
    FinanceReport& shown = finance->engine().displayed;
    const FinanceReport kept = shown;
    for (size_t k = 0; k < shown.v.size(); ++k)
        if (k != 4)
            shown.v[k] += 1111111;
    ASSERT_NE(finance->engine().statement_lines()[0].value, after[0].value);
    const RECT part{value_right - 6, first + line / 4, value_right, first + 3 * line / 4};
    InvalidateRect(panel, &part, TRUE);
    UpdateWindow(panel);
    shown = kept;
    finance->engine().show_report(finance->engine().report_letter);
    EXPECT_TRUE(as_a_whole_repaint()) << "the part painted with the other figure stayed";
    finance->hooks = {};
}

// A month run in the program's own loop: the shipments change the cash
// many times a second, and the Cash pane is painted at the display's pace
// (about 60 times a second at most), not once a posting; paused, it shows
// the month's last figure, as a repaint of its own would.
TEST(FinanceWindow, WhileTheSessionRunsTheCashPaneIsPaintedAtTheDisplaysPace)
{
    Program p;
    CIndicatorPane* cash = p.view->pane(IDC_PANE_CASH);
    ASSERT_NE(cash, nullptr);
    UpdateWindow(p.frame->m_hWnd);
    MessageTracer tracer;
    tracer.Watch(cash->m_hWnd);
    RunChoice month;
    month.month = true;
    ASSERT_TRUE(p.session->Run(month));
    auto* finance = dynamic_cast<FinanceDepartment*>(p.session->finance);
    ASSERT_NE(finance, nullptr);
    // Each posting that leaves the pane another figure than it shows.
    int changes = 0;
    std::string last = cash->value_text();
    finance->hooks.cash_changed = [&] {
        changes += cash->value_text() != last;
        last = cash->value_text();
    };
    const auto start = std::chrono::steady_clock::now();
    p.run_in_program_loop();
    const auto ran = std::chrono::steady_clock::now() - start;
    const std::vector<UINT> during = tracer.messages(cash->m_hWnd);
    finance->hooks = {};
    ASSERT_EQ(p.session->run_state, RUN_STOPPED) << "the month ran to its end";
    const long paints = std::count(during.begin(), during.end(), static_cast<UINT>(WM_PAINT));
    const long frames = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(ran).count() / 16);
    EXPECT_GT(changes, 200) << "the sample's first month ships orders every day, each paid for";
    EXPECT_LE(paints, frames + 5) << changes << " changes of the figure in " << frames << " frames";

    EXPECT_EQ(cash->painted_text(), std::optional<std::string>(cash->value_text()));
    const std::vector<COLORREF> shown = testkit::surface_of(cash->m_hWnd);
    cash->InvalidateRect(nullptr, TRUE);
    UpdateWindow(cash->m_hWnd);
    EXPECT_TRUE(shown == testkit::surface_of(cash->m_hWnd)) << "the pane showed another figure than "
                                                             << cash->value_text();
}

// Set Machine Work Percent over the real books, on the sample's first day
// (early January, when it is allowed): the refused entries leave Finance's
// percent alone, the accepted one is what Marketing reads after.
TEST(FinanceWindow, MachineWorkPercentReachesTheBooksOnlyWhenAboveZero)
{
    Program p;
    ASSERT_NE(p.session, nullptr);
    auto* finance = dynamic_cast<FinanceDepartment*>(p.session->finance);
    ASSERT_NE(finance, nullptr);
    ASSERT_FLOAT_EQ(finance->engine().machine_work_percent(), 0.85f);
    const size_t boxes = p.host.boxes().size();
    p.host.Answer(IDOK, "Set Machine Work Percent", "The machine work percent must be a number above 0");
    std::vector<float> seen;
    bool opened = false;
    p.host.OnDialog(IDD_MACHINE_WORK_PERCENT, [&](HWND d) {
        opened = true;
        for (const char* typed : {"0", "-1", "x"}) {
            SetDlgItemText(d, IDC_WORK_PERCENT_NEW, typed);
            SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            seen.push_back(finance->engine().machine_work_percent());
        }
        SetDlgItemText(d, IDC_WORK_PERCENT_NEW, "0.5");
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    p.view->ExecuteCommand(ID_SET_MACHINE_WORK_PERCENT);
    ASSERT_TRUE(opened);
    EXPECT_EQ(seen, (std::vector<float>{0.85f, 0.85f, 0.85f}));
    EXPECT_EQ(p.host.boxes().size() - boxes, 3u);
    EXPECT_FLOAT_EQ(finance->engine().machine_work_percent(), 0.5f);
    EXPECT_FLOAT_EQ(finance->machine_work_percent(), 0.5f);
}

// Finance's contract list entry opens Marketing's Contract List over the
// sample's contracts: the program's own assembly wires the two.
TEST(FinanceWindow, ContractsListOpensMarketingsContractList)
{
    Program p;
    ASSERT_NE(p.session, nullptr);
    p.view->ExecuteCommand(ID_FINANCE);
    ASSERT_EQ(p.session->current_department, p.session->finance);
    int opened = 0;
    std::string caption;
    p.host.OnDialog(IDD_MRK_CONTRACT_LIST, [&](HWND d) {
        ++opened;
        char text[64] = {};
        GetWindowText(d, text, sizeof text);
        caption = text;
        SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    p.session->finance->on_menu_command(303);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(caption, "Contract List");
    EXPECT_EQ(p.session->current_department, p.session->finance) << "Finance stays shown";
}
