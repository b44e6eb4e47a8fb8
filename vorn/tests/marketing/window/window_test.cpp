// The Marketing department in the windowed program: its product boxes and
// their figures, the daily-sales graph that replaces them, the mouse over a
// box, and its menus' commands with the dialogs they open, driven through
// the layer.
#include "vorn_test_paths.h"
#include "appdialogs/app_dialogs.h"
#include "appgui/vorn_gui.h"
#include "foundation/draw.h"
#include "marketing/market_summary.h"
#include "marketing/marketing_dept.h"
#include "marketing/marketing_dialogs.h"
#include "marketing/marketing_wnd.h"
#include "plat/clock.h"
#include "plat/config.h"
#include "plat/controls.h"
#include "plat/gdi.h"
#include "plat/help.h"
#include "plat/menu.h"
#include "plat/testing.h"
#include "plat/testing_controls.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "support/no_graph.h"
#include "support/sample_program.h"
#include "uikit/chart_wnd.h"
#include "vorn/assembly.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

using namespace plat;
namespace fs = std::filesystem;

namespace {

std::string png(const std::string& name)
{
    const fs::path pictures = test_output_dir("marketing-png");
    fs::create_directories(pictures);
    return (pictures / name).string();
}

COLORREF pixel(HWND w, int x, int y)
{
    HDC dc = GetDC(w);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(w, dc);
    return c;
}

std::string text_of(HWND w)
{
    char text[256] = {};
    GetWindowText(w, text, sizeof text);
    return text;
}

void click(HWND dlg, int id)
{
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// The program with the sample open and the Marketing window shown.
struct Program : vorn_test::SampleProgram {
    MarketingDepartment* marketing = nullptr;
    HWND panel = 0;

    Program() : SampleProgram("marketing-work", "window-")
    {
        if (session == nullptr)
            throw std::runtime_error("the sample did not open");
        marketing = dynamic_cast<MarketingDepartment*>(session->marketing);
        if (marketing == nullptr)
            throw std::runtime_error("no Marketing department");
        view->ExecuteCommand(ID_MARKETING);
        panel = marketing->window_handle();
        // Every decision the department writes, logged or not.
        session->decision_hook = [this](const char* dept, const char* key, const std::string& item,
                                        const std::string& old_value, const std::string& new_value, int, int) {
            decisions.push_back(std::string(dept) + "|" + key + "|" + item + "|" + old_value + "|" + new_value);
        };
    }
    CMarketingWnd& engine() { return marketing->engine(); }
    std::vector<std::string> decisions;
};

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

} // namespace

// The sample's two products each get a box in family A's colour at its
// scenario position, with the heading above; the check box sits in the
// title band at the right.
TEST(MarketingWindow, BoxesInTheFamilyColourAndTheGraphBox)
{
    Program p;
    ASSERT_NE(p.panel, 0u);
    EXPECT_TRUE(IsWindowVisible(p.panel));
    CMarketingWnd& m = p.engine();
    ASSERT_EQ(m.family_count(), 1);
    ASSERT_EQ(m.product_count(0), 2);

    const HWND box = GetDlgItem(p.panel, 521);
    ASSERT_NE(box, 0u);
    EXPECT_EQ(box, p.marketing->graph_box());
    EXPECT_EQ(text_of(box), "View graph");
    EXPECT_TRUE(IsWindowVisible(box));
    RECT client{}, at{};
    GetClientRect(p.panel, &client);
    GetWindowRect(box, &at);
    POINT corner{at.left, at.top};
    ScreenToClient(p.panel, &corner);
    EXPECT_EQ(corner.x, client.right - 100);
    EXPECT_EQ(corner.y, 5);

    UpdateWindow(p.panel);
    const COLORREF family = index_to_color(m.families[0].colour);
    for (int prod = 0; prod < 2; ++prod) {
        const RECT r = p.marketing->box_rect(0, prod);
        EXPECT_EQ(r.left, static_cast<int>(m.product(0, prod).box_x * p.session->scale_x));
        // 120 x 90 design units at the view's scale.
        EXPECT_EQ(r.right - r.left, static_cast<int>(120 * p.session->scale_x));
        EXPECT_EQ(r.bottom - r.top, static_cast<int>(90 * p.session->scale_y));
        // The lower right cell's inside, away from its figure.
        EXPECT_EQ(pixel(p.panel, r.right - 3, r.bottom - 3), family) << "product " << prod;
        // The frame is black, the row line at a third of the height white.
        EXPECT_EQ(pixel(p.panel, r.left, r.top + 45), RGB(0, 0, 0));
        EXPECT_EQ(pixel(p.panel, r.right - 5, r.top + (r.bottom - r.top) / 3), RGB(255, 255, 255));
    }
    EXPECT_TRUE(SaveWindowPng(p.frame->m_hWnd, png("marketing_shown.png").c_str()));

    // A retired product's box is crossed out and nothing else of it drawn.
    m.product(0, 1).retired = 1;
    p.marketing->Repaint();
    UpdateWindow(p.panel);
    const RECT retired = p.marketing->box_rect(0, 1);
    EXPECT_NE(pixel(p.panel, retired.right - 3, retired.bottom - 3), family);
    // The diagonals cross at the box's centre.
    bool crossed = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            crossed = crossed || pixel(p.panel, centre(retired).x + dx, centre(retired).y + dy) == RGB(0, 0, 0);
    EXPECT_TRUE(crossed);
    int f = -1, prod = -1;
    EXPECT_FALSE(p.marketing->product_at(retired.left + 20, retired.top + 40, f, prod));
    EXPECT_TRUE(SaveWindowPng(p.panel, png("marketing_retired.png").c_str()));
}

// The figures of the box: firm orders, stock, the service percentage and the
// red-line cell follow the product.
TEST(MarketingWindow, TheBoxShowsTheProductsFigures)
{
    Program p;
    CMarketingWnd& m = p.engine();
    MarketProduct& a1 = m.product(0, 0);
    a1.stock = 3;
    a1.firm_orders = 42;
    a1.service_pct = 100;
    a1.red_status = 2;
    m.red_line_active = 1;
    p.marketing->Repaint();
    UpdateWindow(p.panel);
    const RECT r = p.marketing->box_rect(0, 0);
    // Upper-left cell red by the status.
    EXPECT_EQ(pixel(p.panel, r.left + 3, r.top + 3 + 10), RGB(255, 0, 0));
    a1.red_status = 0;
    p.marketing->Repaint();
    UpdateWindow(p.panel);
    EXPECT_EQ(pixel(p.panel, r.left + 3, r.top + 13), RGB(0, 192, 0));
    // Make to order: the cell stays in the family colour.
    m.change_link_mode(LINK_MAKE_TO_ORDER, nullptr);
    p.marketing->Repaint();
    UpdateWindow(p.panel);
    EXPECT_EQ(pixel(p.panel, r.left + 3, r.top + 13), index_to_color(m.families[0].colour));
    EXPECT_TRUE(SaveWindowPng(p.panel, png("marketing_figures.png").c_str()));
}

// A daily-sales graph the chart library cannot make: the box "Fail to
// create graph" over the Marketing graph window, which stays empty when the
// check box shows it and while days run; the library is not called for it.
TEST(MarketingWindow, AGraphThatCannotBeMadeLeavesItsWindowEmpty)
{
    NoGraphCalls calls;
    struct Restore {
        ~Restore() { CChartWnd::SetChartCalls(nullptr); }
    } restore;
    // The maker runs once the program is up, before the sample opens.
    vorn_test::SampleProgram p("marketing-work", "nograph-", [&](const std::string& folder) {
        CChartWnd::SetChartCalls(&calls);
        p.host.Answer(IDOK, "", "Fail to create graph");
        return folder + "/SAMPLE.VNB";
    });
    auto* marketing = dynamic_cast<MarketingDepartment*>(p.session->marketing);
    ASSERT_NE(marketing, nullptr);
    p.view->ExecuteCommand(ID_MARKETING);
    CChartWnd* graph = marketing->sales_graph_window();
    ASSERT_NE(graph, nullptr);
    bool told = false;
    for (const BoxRecord& b : p.host.boxes())
        told = told || (b.text == "Fail to create graph" && b.owner == graph->m_hWnd);
    EXPECT_TRUE(told) << "the box over the Marketing graph window";
    EXPECT_EQ(graph->GetGraph(), 0u);
    const HWND box = marketing->graph_box();
    SimulateMouseDown(box, Button::Left, 5, 5);
    SimulateMouseUp(box, Button::Left, 5, 5);
    EXPECT_TRUE(marketing->graph_shown());
    for (int d = 0; d < 3; ++d) {
        const int16_t day = p.session->clock.current.day;
        for (int guard = 0; guard < 5000 && p.session->clock.current.day == day; ++guard)
            p.session->SimulationTick(RESTART_NONE);
    }
    UpdateWindow(graph->m_hWnd);
    EXPECT_EQ(calls.made, 0);
}

// The units on order in production stand in the upper right cell in the
// family's colour on a white ground: in the figure's first 28 pixels the
// white ground outweighs the family colour, which the digit still shows.
TEST(MarketingWindow, TheOnOrderFigureIsInTheFamilyColour)
{
    Program p;
    UpdateWindow(p.panel);
    const COLORREF family = index_to_color(p.engine().families[0].colour);
    const RECT r = p.marketing->box_rect(0, 0);
    const int x0 = r.left + static_cast<int>((120 - 40) * p.session->scale_x);
    const int y0 = r.top + static_cast<int>((90 / 3 - 16) * p.session->scale_y);
    int white = 0, coloured = 0;
    for (int x = x0 + 1; x < x0 + 28; ++x)
        for (int y = y0 + 2; y < y0 + 10; ++y) {
            const COLORREF c = pixel(p.panel, x, y);
            white += c == RGB(255, 255, 255);
            coloured += c == family;
        }
    EXPECT_GT(white, coloured) << "white " << white << ", family " << coloured;
    EXPECT_GT(coloured, 0);
    EXPECT_TRUE(SaveWindowPng(p.panel, png("marketing_on_order.png").c_str()));
}

namespace {

// The test host in the program's place while a day runs: it answers as the
// program's own and looks at the window when the program beeps.
struct BeepWatch : ScriptedHost {
    std::function<void()> on_beep;
    std::vector<UINT> beep_types;
    BeepWatch()
    {
        Answer(IDOK, "");
        vorn_test::answer_decision_windows(*this);
    }
    void Beep(UINT type, DWORD freq, DWORD ms) override
    {
        beep_types.push_back(type);
        if (on_beep)
            on_beep();
        ScriptedHost::Beep(type, freq, ms);
    }
};

} // namespace

// Orders turned away flash on their box: while the day's beep sounds, the
// lower sixth of the box's left half is red with "Reject n" in white on it;
// a second later the box is drawn again without it. A1 made to stock with no
// lead time and nothing in stock turns the day's orders away.
TEST(MarketingWindow, RejectedOrdersFlashOnTheirBox)
{
    Program p;
    CMarketingWnd& m = p.engine();
    MarketProduct& a1 = m.product(0, 0);
    ASSERT_EQ(m.link_mode(), LINK_MAKE_TO_STOCK);
    a1.qlt = 0;
    a1.lots.clear();
    a1.stock = 0;
    UpdateWindow(p.panel);
    const COLORREF family = index_to_color(m.families[0].colour);
    const RECT r = p.marketing->box_rect(0, 0);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The bar's right end, past its text.
    const POINT bar{r.left + w / 2 - 3, r.bottom - 3};
    COLORREF during = CLR_INVALID;
    int text = -1, seen = 0;
    FakeClock clock(0, 0);
    clock.step_on_read(50);
    {
        BeepWatch watch;
        watch.on_beep = [&] {
            if (seen++ > 0)
                return;
            during = GetSurfacePixel(p.panel, bar.x, bar.y);
            text = 0;
            for (int x = r.left + 2; x < r.left + w / 2 - 1; ++x)
                for (int y = r.bottom - h / 6; y < r.bottom - 1; ++y)
                    text += GetSurfacePixel(p.panel, x, y) == RGB(0, 0, 0);
        };
        const int16_t day = p.session->clock.current.day;
        for (int guard = 0; guard < 5000 && p.session->clock.current.day == day; ++guard)
            p.session->SimulationTick(RESTART_NONE);
        for (int guard = 0; guard < 5000 && a1.rejected_today == 0; ++guard)
            p.session->SimulationTick(RESTART_NONE);
        ASSERT_GT(a1.rejected_today, 0) << "the day's orders of A1 were turned away";
        EXPECT_NE(std::find(watch.beep_types.begin(), watch.beep_types.end(), 0u), watch.beep_types.end());
    }
    EXPECT_EQ(during, RGB(255, 0, 0)) << "the marker while the beep sounds";
    // Black reads on the red at 5.3:1; white would at 4.0:1.
    EXPECT_GT(text, 10) << "its text in black";
    EXPECT_EQ(GetSurfacePixel(p.panel, bar.x, bar.y), family) << "the box drawn again without it";
}

// The code and name stand on the status cell in letters that read on it
// (4.5:1 at least): dark on the light green, yellow and red (white on
// pure red reads at 4.0:1, black at 5.3:1).
TEST(MarketingWindow, TheCodeAndNameReadOnEveryStatusColour)
{
    Program p;
    CMarketingWnd& m = p.engine();
    ASSERT_NE(m.link_mode(), LINK_MAKE_TO_ORDER);
    MarketProduct& a1 = m.product(0, 0);
    a1.red_level = 10;
    m.red_line_active = 1;
    const RECT r = p.marketing->box_rect(0, 0);
    struct Case {
        int16_t status;
        COLORREF fill, letters;
    };
    const COLORREF black = RGB(0, 0, 0);
    for (const Case c : {Case{0, RGB(0, 192, 0), black}, Case{1, RGB(255, 255, 0), black}, Case{2, RGB(255, 0, 0), black}}) {
        SCOPED_TRACE(c.status);
        a1.red_status = c.status;
        p.marketing->Repaint();
        UpdateWindow(p.panel);
        int letters = 0, fill = 0;
        for (int y = r.top + 2; y < r.top + (r.bottom - r.top) / 3 - 1; ++y)
            for (int x = r.left + 2; x < (r.left + r.right) / 2 - 1; ++x) {
                const COLORREF px = pixel(p.panel, x, y);
                letters += px == c.letters;
                fill += px == c.fill;
            }
        EXPECT_GT(letters, 20) << "the code's and name's letters";
        EXPECT_GT(fill, letters) << "the cell's status colour";
    }
}

// The check box shows the graph over the client area below the band and no
// box is drawn or clicked while it shows; unticked, the boxes come back.
TEST(MarketingWindow, TheGraphReplacesTheBoxes)
{
    Program p;
    const HWND box = p.marketing->graph_box();
    ASSERT_NE(box, 0u);
    CChartWnd* graph = p.marketing->sales_graph_window();
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(IsWindowVisible(graph->m_hWnd));
    EXPECT_EQ(GetDlgCtrlID(graph->m_hWnd), 304);
    p.engine().sales_graph.add_day(4321);
    p.engine().sales_graph.add_day(800);
    const size_t days = p.engine().sales_graph.daily.size();

    SimulateMouseDown(box, Button::Left, 5, 5);
    SimulateMouseUp(box, Button::Left, 5, 5);
    EXPECT_TRUE(p.marketing->graph_shown());
    EXPECT_TRUE(IsWindowVisible(graph->m_hWnd));
    RECT client{}, at{};
    GetClientRect(p.panel, &client);
    GetWindowRect(graph->m_hWnd, &at);
    POINT corner{at.left, at.top};
    ScreenToClient(p.panel, &corner);
    EXPECT_EQ(corner.x, -1);
    EXPECT_EQ(corner.y, 29);
    EXPECT_EQ(at.right - at.left, client.right + 3);
    EXPECT_EQ(at.bottom - at.top, client.bottom - 27);
    // The graph carries the run's days.
    ASSERT_NE(graph->GetSeries(0), nullptr);
    EXPECT_EQ(graph->GetSeries(0)->values.size(), days);
    const RECT r = p.marketing->box_rect(0, 0);
    int f = -1, prod = -1;
    EXPECT_FALSE(p.marketing->product_at(centre(r).x, centre(r).y, f, prod));
    UpdateWindow(p.panel);
    EXPECT_TRUE(SaveWindowPng(p.frame->m_hWnd, png("marketing_graph.png").c_str()));

    // The view's command flips it back.
    p.marketing->flip_sales_graph();
    EXPECT_FALSE(p.marketing->graph_shown());
    EXPECT_FALSE(IsWindowVisible(graph->m_hWnd));
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(p.marketing->product_at(centre(r).x, centre(r).y, f, prod));
}

// Over a box the hand cursor; a click on a box opens that product's
// information; the boxes grow with the view's scale.
TEST(MarketingWindow, ClickingABoxOpensItsProduct)
{
    Program p;
    const RECT a2 = p.marketing->box_rect(0, 1);
    SimulateMouseMove(p.panel, centre(a2).x, centre(a2).y);
    EXPECT_EQ(GetCursor(), p.session->hand_cursor);
    SimulateMouseMove(p.panel, a2.right + 5, a2.bottom + 40);
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_ARROW));

    std::string caption, chosen, price;
    p.host.OnDialog(IDD_MRK_PRODUCT_INFO, [&](HWND d) {
        caption = text_of(d);
        const HWND list = GetDlgItem(d, IDC_MRK_INFO_LIST);
        char row[16] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(SendMessage(list, LB_GETCURSEL, 0, 0)),
                    reinterpret_cast<LPARAM>(row));
        chosen = row;
        price = text_of(GetDlgItem(d, IDC_MRK_INFO_PRICE));
        UpdateWindow(d);
        SaveWindowPng(d, png("product_information.png").c_str());
        click(d, IDCANCEL);
    });
    SimulateMouseDown(p.panel, Button::Left, centre(a2).x, centre(a2).y);
    SimulateMouseUp(p.panel, Button::Left, centre(a2).x, centre(a2).y);
    EXPECT_EQ(caption, "Product Information");
    EXPECT_EQ(chosen, "A2");
    EXPECT_EQ(price, "$" + std::to_string(p.engine().product(0, 1).price));

    // Between the boxes nothing opens.
    const size_t opened = p.host.dialogs().size();
    SimulateMouseDown(p.panel, Button::Left, centre(a2).x, a2.bottom + 20);
    SimulateMouseUp(p.panel, Button::Left, centre(a2).x, a2.bottom + 20);
    EXPECT_EQ(p.host.dialogs().size(), opened);

    p.session->scale_x = 2.0f;
    p.session->scale_y = 2.5f;
    const RECT big = p.marketing->box_rect(0, 1);
    EXPECT_EQ(big.right - big.left, 240);
    EXPECT_EQ(big.bottom - big.top, 225);
    int f = -1, prod = -1;
    EXPECT_TRUE(p.marketing->product_at(big.right - 2, big.bottom - 2, f, prod));
    EXPECT_EQ(prod, 1);
    EXPECT_FALSE(p.marketing->product_at(big.right, big.bottom, f, prod));
}

// Ids outside the table, or without an entry, do nothing; the placeholders
// show their box captioned with the feature's name.
TEST(MarketingCommands, PlaceholdersAndIdsWithoutAnEntry)
{
    Program p;
    p.host.Answer(IDOK, "", "Not implemented yet");
    p.host.clear_records();
    for (int id : {300, 504, 321, 400, 406, 500})
        p.marketing->on_menu_command(id);
    EXPECT_TRUE(p.host.boxes().empty());
    EXPECT_TRUE(p.host.dialogs().empty());

    struct Case {
        int id;
        const char* caption;
    };
    for (const Case& c : {Case{308, "dlg_customers"}, Case{403, "dlg_cancel_product"},
                          Case{503, "dlg_export_shipments_policy"}}) {
        p.host.clear_records();
        p.marketing->on_menu_command(c.id);
        ASSERT_EQ(p.host.boxes().size(), 1u) << c.id;
        EXPECT_EQ(p.host.boxes()[0].caption, c.caption);
    }
    // Help is no placeholder: it opens the window's page (its Legend).
    const fs::path here = fs::path(p.folder);
    fs::copy(fs::path(VORN_BINARY_DIR) / "data" / "vorn.help", here / "vorn.help",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path before = fs::current_path();
    fs::current_path(here);
    p.host.clear_records();
    p.marketing->show_help();
    const std::string page = HelpViewerPage();
    WinHelp(0, "vorn.hlp", HELP_QUIT, 0);
    fs::current_path(before);
    EXPECT_TRUE(p.host.boxes().empty()) << p.host.boxes().front().caption;
    EXPECT_EQ(fs::path(page).filename(), "11.html") << page;
}

// The links command: refused in job-shop mode; otherwise the dialog's
// choice becomes the link mode with its red-line checks and one decision.
TEST(MarketingCommands, LinksChangeTheModeOnce)
{
    Program p;
    CMarketingWnd& m = p.engine();
    ASSERT_EQ(m.link_mode(), LINK_MAKE_TO_STOCK);

    p.session->job_shop = 1;
    p.host.clear_records();
    p.host.Answer(IDOK, "Marketing-production links", "Not available in Job shop");
    p.marketing->on_menu_command(502);
    EXPECT_EQ(m.link_mode(), LINK_MAKE_TO_STOCK);
    ASSERT_EQ(p.host.boxes().size(), 1u);
    EXPECT_TRUE(p.host.dialogs().empty());
    p.session->job_shop = 0;

    bool stock_checked = false;
    p.host.OnDialog(IDD_MRK_LINKS, [&](HWND d) {
        stock_checked = IsDlgButtonChecked(d, IDC_MRK_STOCK) == BST_CHECKED;
        SaveWindowPng(d, png("links.png").c_str());
        CheckDlgButton(d, IDC_MRK_STOCK, BST_UNCHECKED);
        CheckDlgButton(d, IDC_MRK_ORDER, BST_CHECKED);
        click(d, IDOK);
    });
    p.marketing->on_menu_command(502);
    EXPECT_TRUE(stock_checked);
    EXPECT_EQ(m.link_mode(), LINK_MAKE_TO_ORDER);
    EXPECT_EQ(m.red_line_active, 0);
    ASSERT_EQ(p.decisions.size(), 1u);
    EXPECT_EQ(p.decisions[0], "Mrk|Mrk-Prd Links||Make to stock|Make to order");

    // OK on the same mode writes nothing; Cancel changes nothing.
    p.host.OnDialog(IDD_MRK_LINKS, [&](HWND d) { click(d, IDOK); });
    p.marketing->on_menu_command(502);
    EXPECT_EQ(p.decisions.size(), 1u);
    p.host.OnDialog(IDD_MRK_LINKS, [&](HWND d) {
        CheckDlgButton(d, IDC_MRK_ORDER, BST_UNCHECKED);
        CheckDlgButton(d, IDC_MRK_STOCK, BST_CHECKED);
        click(d, IDCANCEL);
    });
    p.marketing->on_menu_command(502);
    EXPECT_EQ(m.link_mode(), LINK_MAKE_TO_ORDER);
    // Back to stock: the check is active again.
    p.host.OnDialog(IDD_MRK_LINKS, [&](HWND d) {
        CheckDlgButton(d, IDC_MRK_ORDER, BST_UNCHECKED);
        CheckDlgButton(d, IDC_MRK_STOCK, BST_CHECKED);
        click(d, IDOK);
    });
    p.marketing->on_menu_command(502);
    EXPECT_EQ(m.link_mode(), LINK_MAKE_TO_STOCK);
    EXPECT_EQ(m.red_line_active, 1);
    EXPECT_EQ(p.decisions.size(), 2u);
}

// The sales summary table: the chooser's text picks a product, a family or
// all; an unknown text is refused and the chooser stays; the table shows
// the latest month first.
TEST(MarketingCommands, SalesSummaryTableByTheChoosersText)
{
    Program p;
    CMarketingWnd& m = p.engine();
    m.month_count = 12;
    for (size_t i = 0; i < 12; ++i) {
        m.product(0, 0).revenue_series[i] = static_cast<float>(100 + i);
        m.product(0, 1).revenue_series[i] = static_cast<float>(10 * i);
        m.product(0, 0).order_sales_series[i] = 7;
        m.product(0, 1).contract_sales_series[i] = 3;
    }
    struct Case {
        const char* text;
        const char* title;
        float latest_total;
    };
    const Case cases[] = {
        {"A1", "Product Sales - A1", 111},
        {"A2", "Product Sales - A2", 110},
        {"A", "Family Sales - A", 221},
        {"Total", "Total sales", 221},
    };
    for (const Case& c : cases) {
        std::string label, caption, cell0, cell1, row0;
        p.host.OnDialog(IDD_MRK_GET_PRODUCT_NAME, [&](HWND d) {
            label = text_of(GetDlgItem(d, IDC_MRK_NAME_LABEL));
            SetDlgItemText(d, IDC_MRK_NAME_COMBO, c.text);
            click(d, IDOK);
        });
        p.host.OnDialog(IDD_MRK_SALE_SUMMARY, [&](HWND d) {
            caption = text_of(d);
            UpdateWindow(d);
            if (std::string(c.text) == "Total")
                SaveWindowPng(d, png("sale_summary_table.png").c_str());
            click(d, IDCANCEL);
        });
        p.marketing->on_menu_command(305);
        EXPECT_EQ(label, "Enter product name:");
        EXPECT_EQ(caption, c.title) << c.text;
        EXPECT_EQ(p.marketing->sales_summary().title, c.title);
        EXPECT_FLOAT_EQ(p.marketing->sales_summary().series[0][11], c.latest_total) << c.text;
    }
    EXPECT_FLOAT_EQ(p.marketing->sales_summary().series[1][0], 7 + m.product(0, 1).order_sales_series[0]);
    EXPECT_FLOAT_EQ(p.marketing->sales_summary().series[2][0], 3 + m.product(0, 0).contract_sales_series[0]);

    // An unknown name: the box, the chooser stays, then Cancel ends the command.
    p.host.clear_records();
    p.host.Answer(IDOK, "", "Invalid value!");
    bool stayed = false;
    p.host.OnDialog(IDD_MRK_GET_PRODUCT_NAME, [&](HWND d) {
        SetDlgItemText(d, IDC_MRK_NAME_COMBO, "ZZ");
        click(d, IDOK);
        stayed = IsWindow(d) && IsWindowVisible(d);
        click(d, IDCANCEL);
    });
    p.marketing->on_menu_command(305);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(p.host.boxes().size(), 1u);
    EXPECT_EQ(p.host.boxes()[0].caption, "Sales Summary Table");
    for (const auto& [hwnd, id] : p.host.dialogs())
        EXPECT_NE(id, IDD_MRK_SALE_SUMMARY) << "a cancelled choice opens no table";
}

// In the third month of a run (two months passed) the ten slots before the
// run are zeros; from the twelfth month on nothing is cleared.
TEST(MarketingCommands, SummaryMonthsBeforeTheRunAreZero)
{
    SummarySeries s{};
    for (auto& one : s)
        one.fill(5);
    zero_months_before_run(s, 2);
    for (size_t k = 0; k < 5; ++k)
        for (size_t i = 0; i < 12; ++i)
            EXPECT_EQ(s[k][i], i <= 9 ? 0.0f : 5.0f) << k << " " << i;
    for (int count : {12, 30}) {
        SummarySeries full{};
        full[0].fill(5);
        zero_months_before_run(full, count);
        EXPECT_EQ(full[0][0], 5.0f);
    }
    SummarySeries first{};
    first[3].fill(1);
    zero_months_before_run(first, 0);
    for (float v : first[3])
        EXPECT_EQ(v, 0.0f);
}

// The sales summary graph: a page for the company, then one per product,
// each with customers, clients and total; the chooser is labelled "Product:".
TEST(MarketingCommands, SalesSummaryGraphPages)
{
    Program p;
    int sets = 0;
    std::string label, first, second;
    p.host.OnDialog(IDD_SALES_SUMMARY_GRAPH, [&](HWND d) {
        label = text_of(GetDlgItem(d, IDC_GRAPH_SET_LABEL));
        sets = static_cast<int>(SendDlgItemMessage(d, IDC_GRAPH_SET, CB_GETCOUNT, 0, 0));
        char row[32] = {};
        SendDlgItemMessage(d, IDC_GRAPH_SET, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(row));
        first = row;
        SendDlgItemMessage(d, IDC_GRAPH_SET, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(row));
        second = row;
        UpdateWindow(d);
        SaveWindowPng(d, png("sales_summary_graph.png").c_str());
        click(d, IDOK);
    });
    p.marketing->on_menu_command(306);
    EXPECT_EQ(label, "Product:");
    EXPECT_EQ(sets, 3);
    EXPECT_EQ(first, "Total");
    EXPECT_EQ(second, "A1");

    // The throughput graph has the same pages.
    sets = 0;
    p.marketing->on_menu_command(315);
    EXPECT_EQ(sets, 3);
}

// The forecast range is kept when one is given; cancelled, nothing changes.
TEST(MarketingCommands, ForecastRangeIsKept)
{
    Program p;
    p.engine().held_contracts = {1, 2};
    p.host.OnDialog(IDD_FORECAST_RANGE, [](HWND d) {
        SetDlgItemText(d, IDC_RANGE, "2");
        click(d, IDOK);
    });
    int forecasts = 0;
    p.host.OnDialog(128, [&](HWND d) {
        ++forecasts;
        click(d, IDCANCEL);
    });
    p.marketing->on_menu_command(307);
    EXPECT_EQ(p.marketing->forecast_range(), 44);
    EXPECT_EQ(forecasts, 1) << "the Marketing Forecast follows the range";
    EXPECT_TRUE(p.engine().held_contracts.empty());
    p.engine().held_contracts = {3};
    p.host.OnDialog(IDD_FORECAST_RANGE, [](HWND d) { click(d, IDCANCEL); });
    p.marketing->on_menu_command(307);
    EXPECT_EQ(p.marketing->forecast_range(), 44);
    EXPECT_EQ(forecasts, 1) << "no forecast without a range";
    EXPECT_EQ(p.engine().held_contracts.size(), 1u);
}

// The month's first day gives Marketing's reputation figure a new period:
// the Reputation pane shows the new average at once, as a repaint of its
// own would.
TEST(MarketingWindow, TheReputationPaneShowsTheMonthsNewFigureAtOnce)
{
    vorn_test::SampleProgram p("marketing-work", "reputation-");
    ASSERT_NE(p.session, nullptr);
    CIndicatorPane* pane = p.view->pane(IDC_PANE_REPUTATION);
    ASSERT_NE(pane, nullptr);
    UpdateWindow(pane->m_hWnd);
    const std::string before = pane->value_text();
    const float figure = p.session->reputation.displayed;
    const int month = p.session->clock.current.month;
    for (int guard = 0; guard < 20000 && p.session->clock.current.month == month; ++guard)
        p.session->SimulationTick(RESTART_NONE);
    ASSERT_NE(p.session->clock.current.month, month);
    ASSERT_NE(p.session->reputation.displayed, figure) << "the sample's first month moves the figure";
    ASSERT_NE(pane->value_text(), before);
    const std::vector<COLORREF> shown = testkit::surface_of(pane->m_hWnd);
    EXPECT_TRUE(SaveWindowPng(p.frame->m_hWnd, png("reputation_new_month.png").c_str()));
    pane->InvalidateRect(nullptr, TRUE);
    UpdateWindow(pane->m_hWnd);
    EXPECT_TRUE(shown == testkit::surface_of(pane->m_hWnd)) << "the pane still showed " << before << ", not "
                                                     << pane->value_text();
}

// The engine asks for a redraw whenever it touched a product (the plant's
// units reaching stock, orders placed): the window draws again only the box
// whose figures changed, and nothing when none did.
TEST(MarketingWindow, ARedrawRepaintsOnlyTheBoxesWhoseFiguresChanged)
{
    Program p;
    CMarketingWnd& m = p.engine();
    ASSERT_GE(m.family_count(), 1);
    ASSERT_GE(m.product_count(0), 2) << "the sample's two products";
    UpdateWindow(p.panel);
    RECT dirty{};
    ASSERT_FALSE(GetUpdateRect(p.panel, &dirty, FALSE));

    // Nothing changed: the first redraw learns the boxes, the next ones
    // leave the window alone.
    m.draw_on_order_units(0, 0);
    UpdateWindow(p.panel);
    for (int i = 0; i < 3; ++i) {
        m.draw_on_order_units(0, 0);
        EXPECT_FALSE(GetUpdateRect(p.panel, &dirty, FALSE))
            << "invalid " << dirty.left << "," << dirty.top << " - " << dirty.right << "," << dirty.bottom;
        UpdateWindow(p.panel);
    }

    // Five units of A2 reach its stock: A2's box is drawn again, A1's not.
    const int before = m.product(0, 1).stock;
    m.update_product_stock(0, 1, 5, 0, 0);
    ASSERT_EQ(m.product(0, 1).stock, before + 5);
    ASSERT_TRUE(GetUpdateRect(p.panel, &dirty, FALSE));
    const RECT a1 = p.marketing->box_rect(0, 0), a2 = p.marketing->box_rect(0, 1);
    const auto overlaps = [](const RECT& a, const RECT& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    EXPECT_TRUE(overlaps(dirty, a2));
    EXPECT_FALSE(overlaps(dirty, a1));
    UpdateWindow(p.panel);
    EXPECT_FALSE(GetUpdateRect(p.panel, &dirty, FALSE));
}

// A month run in the program's own loop with Marketing on view: once it
// pauses, the window shows what a repaint of its own would, every box with
// the month's last figures, and nothing is left for a later repaint to mend.
TEST(MarketingWindow, AfterAMonthsRunTheWindowShowsWhatARepaintWould)
{
    Program p;
    CMarketingWnd& m = p.engine();
    UpdateWindow(p.frame->m_hWnd);
    const int stock = m.product(0, 0).stock, firm = m.product(0, 0).firm_orders;
    RunChoice month;
    month.month = true;
    ASSERT_TRUE(p.session->Run(month));
    // What is still waiting to be painted at the pause is painted: a lost
    // paint is not.
    p.run_in_program_loop();
    ASSERT_EQ(p.session->run_state, RUN_STOPPED) << "the month ran to its end (shown as Pause)";
    ASSERT_EQ(p.session->clock.current.month, 2);
    ASSERT_TRUE(m.product(0, 0).stock != stock || m.product(0, 0).firm_orders != firm)
        << "A1's figures moved over the month";
    EXPECT_TRUE(SaveWindowPng(p.frame->m_hWnd, png("after_month.png").c_str()));
    RECT dirty{};
    EXPECT_FALSE(GetUpdateRect(p.panel, &dirty, FALSE));

    const std::vector<COLORREF> shown = testkit::surface_of(p.panel);
    p.marketing->Repaint();
    UpdateWindow(p.panel);
    EXPECT_TRUE(shown == testkit::surface_of(p.panel)) << "the window differed from its own repaint";
}

// While another department is on the screen the Marketing window looks at
// none of its boxes (a unit reaching stock invalidates nothing); shown
// again, it shows every box's figures as they are then.
TEST(MarketingWindow, AHiddenWindowShowsTheFiguresOfTheMomentItIsShownAgain)
{
    Program p;
    CMarketingWnd& m = p.engine();
    ASSERT_GE(m.product_count(0), 2) << "the sample's two products";
    m.draw_on_order_units(0, 0);
    UpdateWindow(p.panel);
    const std::vector<COLORREF> before = testkit::surface_of(p.panel);

    p.view->ExecuteCommand(ID_PRODUCTION);
    ASSERT_FALSE(IsWindowVisible(p.panel));
    RECT dirty{};
    const int stock = m.product(0, 1).stock;
    for (int i = 0; i < 3; ++i)
        m.update_product_stock(0, 1, 5, 0, 0);
    ASSERT_EQ(m.product(0, 1).stock, stock + 15);
    EXPECT_FALSE(GetUpdateRect(p.panel, &dirty, FALSE))
        << "hidden, yet invalid " << dirty.left << "," << dirty.top << " - " << dirty.right << "," << dirty.bottom;

    p.view->ExecuteCommand(ID_MARKETING);
    ASSERT_TRUE(IsWindowVisible(p.panel));
    PumpEvents(50);
    UpdateWindow(p.panel);
    const std::vector<COLORREF> shown = testkit::surface_of(p.panel);
    EXPECT_TRUE(shown != before) << "A2's stock went up by 15 while hidden";
    InvalidateRect(p.panel, nullptr, TRUE);
    UpdateWindow(p.panel);
    EXPECT_TRUE(shown == testkit::surface_of(p.panel)) << "shown again with the figures of before";
    EXPECT_TRUE(SaveWindowPng(p.panel, png("shown_again.png").c_str()));

    // Shown, a change repaints its box again.
    m.update_product_stock(0, 1, 5, 0, 0);
    EXPECT_TRUE(GetUpdateRect(p.panel, &dirty, FALSE));
}
