// Pictures of the toolkit's controls, for a person to look at, and what they
// show checked: every text where its control puts it, in its place among the
// others, and drawn so it can be read.
#include "support/ui_support.h"
#include "uikit/button_bar.h"
#include "uikit/chart_wnd.h"
#include "uikit/graph_dialog.h"
#include "uikit/grid.h"
#include "uikit/lists.h"
#include "uikit/sim_dialog.h"
#include "uikit/status_line.h"
#include "uikit/tab_bar.h"
#include "uikit/uikit.h"
#include "foundation/draw.h"
#include "plat/controls.h"
#include "plat/fw/wrappers.h"
#include "plat/trace.h"
#include "plat/window.h"
#include "qxi32/qxi32.h"
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <filesystem>
#include <gtest/gtest.h>

using namespace plat;

namespace {

class DemoDialog : public CSimDialog {
public:
    DemoDialog() : CSimDialog(TPL_GRID, nullptr, nullptr) {}
    CGrid grid;
    void OnPaint() override
    {
        CPaintDC dc(this);
        grid.Draw(dc);
    }
    void OnLButtonDown(UINT, POINT pt) override { grid.OnLButtonDown(pt); }
};

// The pixels of the window's surface inside the cell that have the colour.
int pixels_of(HWND w, const RECT& cell, COLORREF color)
{
    int n = 0;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            n += GetSurfacePixel(w, x, y) == color ? 1 : 0;
    return n;
}

// A text can be read: its glyphs put its colour into a fair part of its cell,
// but not all of it (a solid block, or a colour the same as what it is on).
void expect_legible(HWND w, const DrawnText& t)
{
    const int area = (t.cell.right - t.cell.left) * (t.cell.bottom - t.cell.top);
    const int ink = pixels_of(w, t.cell, t.color);
    EXPECT_GT(ink, area / 20) << "\"" << t.text << "\" is not drawn where it is said to be";
    EXPECT_LT(ink, area * 7 / 10) << "\"" << t.text << "\" is a block, not letters";
}

// The texts drawn into the window, by their text; a case fails for one drawn
// other than once.
std::map<std::string, DrawnText> texts_of(const TextRecorder& recorder, HWND w)
{
    std::map<std::string, DrawnText> out;
    for (const DrawnText& t : recorder.drawn_on(w)) {
        EXPECT_EQ(out.count(t.text), 0u) << "\"" << t.text << "\" drawn twice";
        out[t.text] = t;
    }
    return out;
}

// A child's rectangle in its parent's client coordinates.
RECT rect_in_parent(HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(0, GetParent(child), corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

bool inside(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool holds(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

} // namespace

TEST(Render, DialogWithGridCheckListTabBarAndButtonBar)
{
    TextRecorder recorder;
    DemoDialog dlg;
    ASSERT_TRUE(dlg.Create(TPL_GRID, nullptr));
    dlg.SetWindowText("Purchasing policies");
    for (const char* c : {"Week 1", "Week 2", "Week 3", "Week 4"})
        dlg.grid.AddColumn(c, SS_RIGHT);
    for (const char* r : {"Steel", "Paint", "Bolts", "Crates", "Glue"})
        dlg.grid.AddRow(r);
    dlg.grid.SetCornerText("Part");
    dlg.grid.Create(0, &dlg, 10, 10, 460, 130, 0);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            dlg.grid.SetCellInt(r, c, static_cast<int16_t>(100 * (r + 1) + 10 * c));
    dlg.grid.BeginEdit(1, 2);

    CSelectCheckList checks;
    ASSERT_TRUE(checks.Create(200, &dlg, 10, 150, 300, 262));
    int32_t tabs[2] = {22, 150};
    checks.SetTabStops(2, tabs);
    checks.AddRow("h\tOffered contracts", FALSE);
    checks.AddRow("1\tBike A, 200 units\t12/03", TRUE);
    checks.AddRow("2\tBike B, 50 units\t19/03", TRUE);
    checks.AddRow("3\tTrailer, 10 units\t02/04", TRUE);
    checks.SetCheck(1, 2, FALSE);
    checks.SetCheck(2, 1, FALSE);
    checks.SetCurSel(3, TRUE);

    CTabBar tabs_bar(dlg, RECT{320, 150, 620, 176}, 300, RGB(255, 255, 128));
    for (const char* t : {"Products", "Orders", "Prices"})
        tabs_bar.AddTab(t);
    tabs_bar.SetCurTab(1);

    CButtonBar bar;
    ASSERT_TRUE(bar.Create(&dlg, 400));
    bar.MoveWindow(0, 360, 640, 28);
    bar.SetButtonSize(70, 22);
    bar.AddButton("Legend", "Help", 102, IDB_FACE_LEGEND, 0, 0, 5, 20);
    bar.AddButton("Orders", "Orders", 301, IDB_FACE_ORDERS, 0, 0, 5, 20);
    CBarButton* m = bar.AddButton("Materials", "Materials", 302, IDB_FACE_MATERIALS, 0, 0, 5, 20);
    m->SetState(CBarButton::DOWN);

    CStatusLine line;
    ASSERT_TRUE(line.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{320, 200, 620, 224}, &dlg, 500));
    line.AddField(1, "Run", 50, 1, 0x00FF00);
    line.AddField(2, "12/03/1999", 90, 0, 0xC0C0C0);
    line.AddField(3, "Hold", 50, 1, 0x0000FF);

    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    settle();
    const std::string path = png_path("dialog_controls.png");
    ASSERT_TRUE(SaveWindowPng(dlg, path.c_str()));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);

    // The grid, in its rectangle: the corner, the column heads left to right on one line, the
    // row names top to bottom in one column, each figure in the cell under its head and beside
    // its row's name.
    const RECT grid_area{10, 10, 470, 140};
    const std::map<std::string, DrawnText> on_dialog = texts_of(recorder, dlg.m_hWnd);
    const char* const heads[] = {"Week 1", "Week 2", "Week 3", "Week 4"};
    const char* const rows[] = {"Steel", "Paint", "Bolts", "Crates", "Glue"};
    ASSERT_EQ(on_dialog.count("Part"), 1u);
    const RECT corner = on_dialog.at("Part").cell;
    for (const char* h : heads)
        ASSERT_EQ(on_dialog.count(h), 1u) << h;
    for (const char* r : rows)
        ASSERT_EQ(on_dialog.count(r), 1u) << r;
    for (const auto& [text, t] : on_dialog) {
        EXPECT_TRUE(inside(grid_area, t.cell)) << text;
        expect_legible(dlg.m_hWnd, t);
    }
    for (int c = 0; c < 4; ++c) {
        const RECT head = on_dialog.at(heads[c]).cell;
        EXPECT_EQ(head.top, corner.top) << heads[c];
        EXPECT_GT(head.left, c == 0 ? corner.right : on_dialog.at(heads[c - 1]).cell.right) << heads[c];
    }
    for (int r = 0; r < 5; ++r) {
        const RECT name = on_dialog.at(rows[r]).cell;
        const RECT first_name = on_dialog.at(rows[0]).cell;
        EXPECT_LT(std::abs((name.left + name.right) - (first_name.left + first_name.right)), 2) << rows[r];
        EXPECT_LT(name.right, on_dialog.at(heads[0]).cell.left) << rows[r];
        EXPECT_GT(name.top, r == 0 ? corner.bottom : on_dialog.at(rows[r - 1]).cell.bottom - 1) << rows[r];
    }
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(std::string(rows[r]) + " / " + heads[c]);
            const HWND cell = GetDlgItem(dlg.m_hWnd, 1000 + 100 * r + c);
            ASSERT_NE(cell, 0u);
            char text[16] = {};
            GetWindowText(cell, text, sizeof text);
            EXPECT_EQ(std::string(text), std::to_string(100 * (r + 1) + 10 * c));
            const RECT at = rect_in_parent(cell);
            EXPECT_TRUE(inside(grid_area, at));
            const RECT head = on_dialog.at(heads[c]).cell;
            const RECT name = on_dialog.at(rows[r]).cell;
            EXPECT_TRUE(holds(at, (head.left + head.right) / 2, (name.top + name.bottom) / 2));
            EXPECT_GT(at.left, corner.right);
        }
    // The edited cell is hidden under the editor holding its text.
    ASSERT_NE(dlg.grid.GetEditor(), nullptr);
    EXPECT_EQ(dlg.grid.GetEditor()->GetWindowText(), "220");
    {
        const RECT editor = rect_in_parent(dlg.grid.GetEditor()->m_hWnd);
        const RECT cell = rect_in_parent(GetDlgItem(dlg.m_hWnd, 1102));
        EXPECT_TRUE(holds(editor, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    }

    // The check list: a row under the other, each column of text at its tab stop; the
    // selected row in white on its black highlight, the others in black.
    const std::map<std::string, DrawnText> in_list = texts_of(recorder, checks.m_hWnd);
    const char* const list_rows[][2] = {{"Offered contracts", nullptr},
                                        {"Bike A, 200 units", "12/03"},
                                        {"Bike B, 50 units", "19/03"},
                                        {"Trailer, 10 units", "02/04"}};
    int last_top = -1;
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(list_rows[r][0]);
        for (const char* text : list_rows[r]) {
            if (text == nullptr)
                continue;
            ASSERT_EQ(in_list.count(text), 1u) << text;
            const DrawnText& t = in_list.at(text);
            EXPECT_EQ(t.cell.left, text == list_rows[r][0] ? tabs[0] : tabs[1]) << text;
            EXPECT_EQ(t.cell.top, in_list.at(list_rows[r][0]).cell.top) << text;
            EXPECT_EQ(t.color, r == 3 ? RGB(255, 255, 255) : RGB(0, 0, 0)) << text;
            expect_legible(checks.m_hWnd, t);
        }
        const RECT first = in_list.at(list_rows[r][0]).cell;
        EXPECT_GT(first.top, last_top);
        last_top = first.bottom - 1;
        if (r == 3) {
            const int area = (first.right - first.left) * (first.bottom - first.top);
            EXPECT_GT(pixels_of(checks.m_hWnd, first, RGB(0, 0, 0)), area / 2) << "the selection is highlighted";
        }
    }

    // The tab bar: three tabs of a third each, the current one (the second) alone in its colour,
    // each with its name in black.
    const HWND tab_window = GetDlgItem(dlg.m_hWnd, 300);
    ASSERT_NE(tab_window, 0u);
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        const RECT third{tab * 100 + 2, 2, tab * 100 + 98, 24};
        const int coloured = pixels_of(tab_window, third, RGB(255, 255, 128));
        if (tab == 1) {
            EXPECT_GT(coloured, (third.right - third.left) * (third.bottom - third.top) / 2);
        } else {
            EXPECT_EQ(coloured, 0);
        }
        EXPECT_GT(pixels_of(tab_window, RECT{tab * 100 + 20, 6, tab * 100 + 80, 20}, RGB(0, 0, 0)), 20);
    }

    // The button bar: three buttons of the size asked, left to right, each with its label
    // inside; the pressed one's label sits lower.
    std::vector<HWND> buttons;
    for (HWND c = GetWindow(bar.m_hWnd, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT))
        buttons.push_back(c);
    ASSERT_EQ(buttons.size(), 3u);
    const char* const labels[] = {"Legend", "Orders", "Materials"};
    int tops[3] = {};
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(labels[b]);
        const RECT at = rect_in_parent(buttons[static_cast<size_t>(b)]);
        EXPECT_EQ(at.right - at.left, 70);
        EXPECT_EQ(at.bottom - at.top, 22);
        if (b > 0) {
            EXPECT_GT(at.left, rect_in_parent(buttons[static_cast<size_t>(b - 1)]).right - 1);
        }
        const std::map<std::string, DrawnText> on_button = texts_of(recorder, buttons[static_cast<size_t>(b)]);
        ASSERT_EQ(on_button.count(labels[b]), 1u);
        const DrawnText& t = on_button.at(labels[b]);
        EXPECT_TRUE(inside(RECT{0, 0, 70, 22}, t.cell));
        expect_legible(buttons[static_cast<size_t>(b)], t);
        tops[b] = t.cell.top;
    }
    EXPECT_EQ(tops[0], tops[1]);
    EXPECT_GT(tops[2], tops[0]) << "the pressed button's label moves down";

    // The status line: its fields left to right, each text within its field's width.
    const std::map<std::string, DrawnText> on_line = texts_of(recorder, line.m_hWnd);
    struct Field {
        const char* text;
        RECT area;
        COLORREF back;
    };
    const Field fields[] = {{"Run", RECT{0, 0, 50, 24}, 0x00FF00},
                            {"12/03/1999", RECT{50, 0, 140, 24}, 0xC0C0C0},
                            {"Hold", RECT{140, 0, 190, 24}, 0x0000FF}};
    for (const Field& f : fields) {
        SCOPED_TRACE(f.text);
        ASSERT_EQ(on_line.count(f.text), 1u);
        EXPECT_TRUE(inside(f.area, on_line.at(f.text).cell));
        expect_legible(line.m_hWnd, on_line.at(f.text));
        // Each field on its own colour.
        EXPECT_GT(pixels_of(line.m_hWnd, f.area, f.back), (f.area.right - f.area.left) * 8);
    }
    EXPECT_EQ(pixels_of(line.m_hWnd, RECT{50, 0, 300, 24}, 0x00FF00), 0) << "the first field's colour stays in it";
    dlg.grid.EndEdit();
    dlg.DestroyWindow();
    settle();
}

TEST(Render, ChartWindowWithTwoSeries)
{
    SpyParent parent(520, 320);
    CChartWnd chart;
    ASSERT_TRUE(chart.Create(&parent, RECT{10, 10, 510, 310}, 700));
    ASSERT_NE(chart.GetGraph(), 0u);
    // The owner lays out the slots; each series gets its own.
    QXISetGraphSlots(chart.GetGraph(), 2, 0);
    chart.SetSeriesCount(2);
    chart.AddSeries(0, 1, 0, RGB(0, 0, 255), "Cash", 0, 0, 0, 0, 0, 0, FALSE, FALSE);
    chart.AddSeries(1, 2, 1, RGB(200, 0, 0), "Sales", 0, 0, 0, 0, 0, 0, FALSE, FALSE);
    chart.SetViewXRange(0, 60);
    for (int day = 0; day < 45; ++day) {
        chart.AddPoint(0, 500 + 300 * std::sin(day / 6.0));
        chart.AddPoint(1, 200 + 8 * day);
        chart.ScrollToX(day);
    }
    chart.UpdateWindow();
    settle();
    const std::string path = png_path("chart_window.png");
    ASSERT_TRUE(SaveWindowPng(chart, path.c_str()));
    EXPECT_DOUBLE_EQ(chart.GetSeries(1)->yMax, 600); // 552 after 44 days: step 100
}

TEST(Render, MonthGraphDialog)
{
    gfx_create_fonts("Arial", "Arial", "Arial");
    CMonthGraphDialog dlg(TPL_GRID, nullptr);
    dlg.SetTitle("Consumed Units Graph");
    dlg.SetYCaption("Units");
    static const float used[12] = {120, 340, 560, 610, 480, 900, 1234, 1100, 700, 650, 300, 150};
    static const float planned[12] = {200, 300, 500, 700, 700, 800, 1000, 1000, 800, 600, 400, 200};
    const int32_t months[12] = {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
    dlg.SetMonths(months);
    ASSERT_TRUE(dlg.Create(TPL_GRID, nullptr));
    dlg.AddMonthSeries(used, FALSE, RGB(0, 0, 255), 2, 3);
    dlg.AddMonthSeries(planned, FALSE, RGB(200, 0, 0), 1, 2);
    dlg.AddLegend("Used", RGB(0, 0, 255));
    dlg.AddLegend("Planned", RGB(200, 0, 0));
    dlg.ShowWindow(SW_SHOW);
    dlg.Invalidate();
    dlg.UpdateWindow();
    settle();
    ASSERT_TRUE(SaveWindowPng(dlg, png_path("month_graph.png").c_str()));
    EXPECT_FLOAT_EQ(dlg.y_max(), 1400);
    // The plot's inside is the white background, its outline black.
    const RECT& p = dlg.plot();
    EXPECT_EQ(pixel(dlg, p.left + 5, p.top + 3), 0xFFFFFFu);
    EXPECT_EQ(pixel(dlg, p.left, (p.top + p.bottom) / 2), 0x000000u);
    dlg.DestroyWindow();
    settle();
    gfx_delete_fonts();
}
