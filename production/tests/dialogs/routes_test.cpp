// The route diagrams over the sample plant: what the plant draws for a
// product and for a work order in progress, and the windows that show them.
#include "dialog_support.h"
#include "plat/msg.h"
#include "production/dc_painter.h"
#include "production/route_dialogs.h"
#include <algorithm>

using namespace plat;
using namespace dialog_support;

namespace {

// Records what the plant draws, in design coordinates.
struct Recorder : Painter {
    struct Text {
        int x, y;
        std::string s;
    };
    struct Rect {
        int x, y, w, h;
        int32_t fill;
    };
    std::vector<Text> texts;
    std::vector<Rect> rects;
    int lines = 0;
    // Where the drawing also goes (the window's painter), if anywhere.
    Painter* also = nullptr;
    void rect(int x, int y, int w, int h, int32_t fill, bool frame) override
    {
        rects.push_back({x, y, w, h, fill});
        if (also)
            also->rect(x, y, w, h, fill, frame);
    }
    void line(int x1, int y1, int x2, int y2) override
    {
        ++lines;
        if (also)
            also->line(x1, y1, x2, y2);
    }
    void text(int x, int y, std::string_view s, uint32_t colour) override
    {
        texts.push_back({x, y, std::string(s)});
        if (also)
            also->text(x, y, s, colour);
    }
    int text_width(std::string_view s) override { return also ? also->text_width(s) : 6 * static_cast<int>(s.size()); }
    bool has_text(const std::string& s) const
    {
        return std::any_of(texts.begin(), texts.end(), [&](const Text& t) { return t.s == s; });
    }
    bool has_text_at(const std::string& s, int x, int y) const
    {
        return std::any_of(texts.begin(), texts.end(), [&](const Text& t) { return t.s == s && t.x == x && t.y == y; });
    }
};

std::vector<RouteInfo> route_of(CProductionWnd& plant, int product, const RWork_Order* wo = nullptr)
{
    std::vector<RouteInfo> list;
    plant.collect_route_info({KIND_PRODUCT, static_cast<uint8_t>(product), 1}, list, 0, wo != nullptr ? 25 : 0, false, wo);
    return list;
}

} // namespace

TEST_F(ProductionDialogs, RouteDrawingShowsEachBoxItsGridAndBufferLimits)
{
    Sim sim;
    Recorder rec;
    sim.ui.paint = &rec;
    const std::vector<RouteInfo> list = route_of(sim.prod, 0);
    ASSERT_FALSE(list.empty());
    sim.prod.draw_route(list, true, 0);
    // Nine column bars and seven level bars, one pixel wide, grey.
    int bars = 0;
    for (const auto& r : rec.rects)
        if (r.fill == 0x808080 && (r.w == 1 || r.h == 1))
            ++bars;
    EXPECT_EQ(bars, 16);
    for (char c = 'a'; c <= 'i'; ++c)
        EXPECT_TRUE(rec.has_text_at(std::string(1, c), (c - 'a') * 55 + 41, 9)) << c;
    EXPECT_TRUE(rec.has_text_at("6", 6, 49));
    EXPECT_TRUE(rec.has_text_at("1", 6, 5 * 55 + 49));
    // Every job of A1's route is drawn, with one link per box that feeds another.
    for (const RouteInfo& r : list) {
        if (r.item.kind == KIND_JOB) {
            EXPECT_TRUE(rec.has_text(sim.prod.job(r.item.index)->name));
        }
    }
    const auto fed = std::count_if(list.begin(), list.end(), [](const RouteInfo& r) {
        return r.item.kind == KIND_PRODUCT ? r.parent_x > 0 : r.parent_x >= 0;
    });
    EXPECT_GT(rec.lines, 0);
    EXPECT_GE(rec.lines, static_cast<int>(fed));

    // A buffer-limited machine's limit beside each of its job boxes; with the
    // two-figure label, the content above it.
    RMachine& m2 = *sim.prod.Machines[1];
    m2.buffer_capacity = 77;
    m2.buffer_count = 123;
    rec = Recorder{};
    sim.prod.draw_route(list, false, 0);
    EXPECT_TRUE(rec.has_text("77"));
    EXPECT_FALSE(rec.has_text("123"));
    sim.prod.selection[2] = 1;
    rec = Recorder{};
    sim.prod.draw_route(list, false, 0);
    EXPECT_TRUE(rec.has_text("77"));
    EXPECT_TRUE(rec.has_text("123"));
    sim.ui.paint = nullptr;
}

TEST_F(ProductionDialogs, WoDiagramShowsProgressAndTheJobsInputsOnAPress)
{
    Floor f;
    ASSERT_TRUE(f.run_until_waiting(0, 1));
    ASSERT_FALSE(f.prod.Work_Orders.empty());
    RWork_Order* wo = f.prod.Work_Orders.front().get();
    std::vector<RouteInfo> list = route_of(f.prod, wo->product_position(), wo);
    Recorder rec;
    f.ui.paint = &rec;
    f.prod.draw_route_wo_status(list, wo);
    f.ui.paint = nullptr;
    // The request's quantity above each job box the work order waits at.
    const RouteInfo* waiting = nullptr;
    for (const RouteInfo& r : list)
        if (r.item.kind == KIND_JOB)
            for (const auto& q : f.prod.job(r.item.index)->requests)
                if (q->wo == wo && waiting == nullptr)
                    waiting = &r;
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(rec.has_text(std::to_string(wo->quantity)));
    std::string text;
    ASSERT_TRUE(f.prod.route_hit_test(list, wo, waiting->x + 10, waiting->y, 1.0f, 1.0f, text));
    EXPECT_EQ(text.rfind(std::string(f.prod.job(waiting->item.index)->name) + " Inputs:\n", 0), 0u) << text;
    EXPECT_FALSE(f.prod.route_hit_test(list, wo, 2, 2, 1.0f, 1.0f, text));

    // The window: titled, the work orders' numbers listed, a press on the box
    // shows its inputs until the button is released.
    ScriptedHost host;
    Recorder seen;
    PaintScope scope = [&](Painter& p, const std::function<void()>& draw) {
        seen.also = &p;
        f.ui.paint = &seen;
        draw();
        f.ui.paint = nullptr;
        seen.also = nullptr;
    };
    CRouteDiagramDlg dlg(f.prod, -1, 0, scope, nullptr);
    std::string caption, popup, after;
    std::vector<std::string> numbers;
    host.OnDialog(IDD_WO_DIAGRAM, [&](HWND d) {
        char t[64] = {};
        GetWindowText(d, t, sizeof t);
        caption = t;
        numbers = list_rows(d, CRouteDiagramDlg::WO_LIST, CB_GETCOUNT, CB_GETLBTEXT);
        EXPECT_TRUE(SaveWindowPng(d, png("wo_diagram.png").c_str()));
        RECT client{};
        GetClientRect(d, &client);
        float sx = 1, sy = 1;
        route_diagram_scale(client.right, client.bottom - 40, sx, sy);
        // The box where the window draws it: the route shifted to the canvas's middle.
        const POINT shift = dlg.drawn_shift();
        const int x = static_cast<int>((waiting->x + 10) * sx) + static_cast<int>(static_cast<float>(shift.x) * sx);
        const int y = static_cast<int>(waiting->y * sy) + static_cast<int>(static_cast<float>(shift.y) * sy);
        SendMessage(d, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
        popup = dlg.popup_text();
        SendMessage(d, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        click(d, IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(caption, "WO Diagram");
    ASSERT_EQ(numbers.size(), f.prod.Work_Orders.size());
    EXPECT_EQ(numbers[0], std::to_string(wo->number));
    EXPECT_EQ(popup.rfind(std::string(f.prod.job(waiting->item.index)->name) + " Inputs:", 0), 0u) << popup;
    EXPECT_TRUE(seen.has_text(std::to_string(wo->quantity))) << "the window drew the work order's progress";
    // The figures' boxes (13 high) sit clear of the 30-wide boxes of the route.
    int labels = 0, boxes = 0;
    for (const Recorder::Rect& l : seen.rects) {
        if (l.h != 13)
            continue;
        ++labels;
        for (const Recorder::Rect& b : seen.rects) {
            if (b.w != 30)
                continue;
            ++boxes;
            const bool apart = l.x + l.w <= b.x || b.x + b.w <= l.x || l.y + l.h <= b.y || b.y + b.h <= l.y;
            EXPECT_TRUE(apart) << "figure at (" << l.x << "," << l.y << ") over the box at (" << b.x << "," << b.y
                               << ") " << b.h << " high";
        }
    }
    EXPECT_GE(labels, 4);
    EXPECT_GT(boxes, 0);
    EXPECT_EQ(f.prod.selection[2], 1) << "the work order's route in its short form";
}

TEST_F(ProductionDialogs, RoutingWindowsDrawTheProductsRoutes)
{
    Sim sim;
    ScriptedHost host;
    Recorder one;
    PaintScope scope = [&](Painter& p, const std::function<void()>& draw) {
        one.also = &p;
        sim.ui.paint = &one;
        draw();
        sim.ui.paint = nullptr;
        one.also = nullptr;
    };
    CRouteDiagramDlg dlg(sim.prod, 0, -1, scope, nullptr);
    std::string caption;
    host.OnDialog(IDD_ROUTING_DIAGRAM, [&](HWND d) {
        char t[64] = {};
        GetWindowText(d, t, sizeof t);
        caption = t;
        InvalidateRect(d, nullptr, TRUE);
        UpdateWindow(d);
        EXPECT_TRUE(SaveWindowPng(d, png("routing_diagram.png").c_str()));
        click(d, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(caption, "Routing Diagram");
    ASSERT_FALSE(dlg.route().empty());
    for (const RouteInfo& r : dlg.route()) {
        if (r.item.kind == KIND_JOB) {
            EXPECT_TRUE(one.has_text(sim.prod.job(r.item.index)->name));
        }
    }

    // Every product's diagram; the sample's two are shorter than the area: no scroll bar.
    Recorder all;
    PaintScope into_all = [&](Painter& p, const std::function<void()>& draw) {
        all.also = &p;
        sim.ui.paint = &all;
        draw();
        sim.ui.paint = nullptr;
        all.also = nullptr;
    };
    CAllProductsRoutingDlg every(sim.prod, into_all, nullptr);
    bool bar_shown = true;
    host.OnDialog(IDD_ALL_PRODUCTS_ROUTING, [&](HWND d) {
        InvalidateRect(d, nullptr, TRUE);
        UpdateWindow(d);
        EXPECT_TRUE(SaveWindowPng(d, png("all_products_routing.png").c_str()));
        bar_shown = IsWindowVisible(GetDlgItem(d, CAllProductsRoutingDlg::SCROLL_BAR)) != 0;
        click(d, IDCANCEL);
    });
    every.DoModal();
    EXPECT_GT(every.total_height(), 0);
    EXPECT_EQ(every.scroll_range(), 0);
    EXPECT_FALSE(bar_shown);
    EXPECT_TRUE(all.has_text("U1"));
}

// More products than the window holds: the scroll bar shows, and scrolling to
// the bottom brings the last product's diagram into view whole, drawn as the
// same product's diagram is drawn when it stands at the top.
TEST_F(ProductionDialogs, AllProductsRoutingScrollsToTheLastProduct)
{
    Sim sim;
    // After A1, U1 and A2, copies of A1, then U1 again last: the last block is U1's diagram.
    for (int n = 0; n < 8; ++n) {
        auto copy = std::make_unique<RProduct>(*sim.prod.Products[n == 7 ? 1 : 0]);
        copy->position = static_cast<uint16_t>(sim.prod.Products.size());
        sim.prod.Products.push_back(std::move(copy));
    }
    // A block: what its diagram reaches, boxes and lines, with a margin
    // above and below.
    const auto block_height = [&](int product) {
        int top = 0, bottom = 0;
        sim.prod.route_extent(route_of(sim.prod, product), top, bottom);
        return bottom - top + 2 * CAllProductsRoutingDlg::BLOCK_MARGIN;
    };
    const int a1 = block_height(0), u1 = block_height(1), a2 = block_height(2);
    ASSERT_GT(a1, 40);

    ScriptedHost host;
    PaintScope into_window = [&](Painter& p, const std::function<void()>& draw) {
        sim.ui.paint = &p;
        draw();
        sim.ui.paint = nullptr;
    };
    CAllProductsRoutingDlg every(sim.prod, into_window, nullptr);
    bool bar_shown = false;
    int bar_pos = -1, area_height = 0, range = 0;
    std::vector<COLORREF> at_top, at_bottom;
    host.OnDialog(IDD_ALL_PRODUCTS_ROUTING, [&](HWND d) {
        InvalidateRect(d, nullptr, TRUE);
        UpdateWindow(d);
        bar_shown = IsWindowVisible(GetDlgItem(d, CAllProductsRoutingDlg::SCROLL_BAR)) != 0;
        range = every.scroll_range();
        RECT client{};
        GetClientRect(d, &client);
        area_height = client.bottom - 50;
        const int width = client.right - 30;
        const auto band = [&](int top) {
            std::vector<COLORREF> px;
            HDC dc = GetDC(d);
            for (int y = top; y < top + u1; y += 2)
                for (int x = 0; x < width; x += 2)
                    px.push_back(GetPixel(dc, x, y));
            ReleaseDC(d, dc);
            return px;
        };
        // U1 is the second block at the top.
        at_top = band(a1);
        EXPECT_TRUE(SaveWindowPng(d, png("all_products_routing_top.png").c_str()));
        SendMessage(d, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0),
                    static_cast<LPARAM>(GetDlgItem(d, CAllProductsRoutingDlg::SCROLL_BAR)));
        UpdateWindow(d);
        bar_pos = static_cast<int>(SendMessage(GetDlgItem(d, CAllProductsRoutingDlg::SCROLL_BAR), SBM_GETPOS, 0, 0));
        at_bottom = band(area_height - u1);
        EXPECT_TRUE(SaveWindowPng(d, png("all_products_routing_bottom.png").c_str()));
        // Further down stays at the end; back to the top returns to the start.
        SendMessage(d, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
        EXPECT_EQ(every.scroll_position(), range);
        SendMessage(d, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
        EXPECT_EQ(every.scroll_position(), 0);
        click(d, IDCANCEL);
    });
    every.DoModal();
    EXPECT_TRUE(bar_shown);
    EXPECT_EQ(every.total_height(), 8 * a1 + 2 * u1 + a2);
    ASSERT_GT(range, 0);
    EXPECT_EQ(range, every.total_height() - area_height);
    EXPECT_EQ(bar_pos, range);
    ASSERT_FALSE(at_top.empty());
    const COLORREF background = at_top.front();
    EXPECT_TRUE(std::any_of(at_top.begin(), at_top.end(), [&](COLORREF c) { return c != background; }));
    EXPECT_EQ(at_bottom, at_top);
}

namespace {

// What a route diagram draws, where it lands: each line segment, and each
// box (the framed rectangles), at the window's place when the drawing goes
// through a scaling painter, at design coordinates otherwise.
struct Placed : Painter {
    struct Segment {
        int x1, y1, x2, y2;
    };
    std::vector<Segment> segments;
    std::vector<RECT> boxes;
    Painter* also = nullptr;
    int X(int x) const
    {
        const auto* s = dynamic_cast<const ScaledPainter*>(also);
        return s != nullptr ? s->X(x) : x;
    }
    int Y(int y) const
    {
        const auto* s = dynamic_cast<const ScaledPainter*>(also);
        return s != nullptr ? s->Y(y) : y;
    }
    void rect(int x, int y, int w, int h, int32_t fill, bool frame) override
    {
        if (frame)
            boxes.push_back(RECT{X(x), Y(y), X(x + w), Y(y + h)});
        if (also)
            also->rect(x, y, w, h, fill, frame);
    }
    void line(int x1, int y1, int x2, int y2) override
    {
        segments.push_back({X(x1), Y(y1), X(x2), Y(y2)});
        if (also)
            also->line(x1, y1, x2, y2);
    }
    void text(int x, int y, std::string_view s, uint32_t colour) override
    {
        if (also)
            also->text(x, y, s, colour);
    }
    int text_width(std::string_view s) override { return also ? also->text_width(s) : 6 * static_cast<int>(s.size()); }
};

std::string describe(const RECT& b)
{
    return "(" + std::to_string(b.left) + "," + std::to_string(b.top) + ")-(" + std::to_string(b.right) + "," +
           std::to_string(b.bottom) + ")";
}

// Each segment that passes through the inside of a box (a line ends on its
// boxes' edges, so no box is an exception), and boxes drawn over each other.
std::string crossings(const Placed& d)
{
    std::string faults;
    for (const auto& s : d.segments)
        for (const RECT& b : d.boxes) {
            const int left = std::min(s.x1, s.x2), right = std::max(s.x1, s.x2);
            const int top = std::min(s.y1, s.y2), bottom = std::max(s.y1, s.y2);
            if (left < b.right && right > b.left && top < b.bottom && bottom > b.top)
                faults += "line (" + std::to_string(s.x1) + "," + std::to_string(s.y1) + ")-(" + std::to_string(s.x2) +
                          "," + std::to_string(s.y2) + ") through the box at " + describe(b) + "\n";
        }
    return faults;
}

bool boxes_overlap(const Placed& d)
{
    for (size_t i = 0; i < d.boxes.size(); ++i)
        for (size_t j = i + 1; j < d.boxes.size(); ++j) {
            const RECT& a = d.boxes[i];
            const RECT& b = d.boxes[j];
            if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                return true;
        }
    return false;
}

// All Products Routing as the department opens it (every product expanded
// on its own), painted once: what it drew where, and its canvas (the client
// area above the button row, left of the scroll bar).
struct AllProductsSeen {
    Placed drawn;
    RECT canvas{};
};

AllProductsSeen all_products_routing(Sim& sim, ScriptedHost& host, const std::string& picture)
{
    AllProductsSeen seen;
    PaintScope into = [&](Painter& p, const std::function<void()>& draw) {
        seen.drawn.also = &p;
        sim.ui.paint = &seen.drawn;
        draw();
        sim.ui.paint = nullptr;
        seen.drawn.also = nullptr;
    };
    sim.prod.all_products_routing = 1;
    CAllProductsRoutingDlg every(sim.prod, into, nullptr);
    host.OnDialog(IDD_ALL_PRODUCTS_ROUTING, [&](HWND d) {
        seen.drawn = Placed{};
        InvalidateRect(d, nullptr, TRUE);
        UpdateWindow(d);
        EXPECT_TRUE(SaveWindowPng(d, png(picture).c_str()));
        RECT client{};
        GetClientRect(d, &client);
        seen.canvas = RECT{0, 0, client.right - 30, client.bottom - 50};
        click(d, IDCANCEL);
    });
    every.DoModal();
    sim.prod.all_products_routing = 0;
    return seen;
}

// Every box and line of the blocks the canvas shows lies inside it, clear
// of the title bar above it by a gap, none past its sides.
std::string outside(const AllProductsSeen& seen)
{
    std::string faults;
    constexpr int GAP = 8;
    const RECT c{seen.canvas.left, seen.canvas.top + GAP, seen.canvas.right, seen.canvas.bottom};
    for (const RECT& b : seen.drawn.boxes)
        if (b.top < c.bottom && (b.top < c.top || b.left < c.left || b.right > c.right))
            faults += "box at " + describe(b) + " outside the canvas " + describe(c) + "\n";
    for (const auto& s : seen.drawn.segments)
        if (std::min(s.y1, s.y2) < c.bottom &&
            (std::min(s.y1, s.y2) < c.top || std::min(s.x1, s.x2) < c.left || std::max(s.x1, s.x2) > c.right))
            faults += "line (" + std::to_string(s.x1) + "," + std::to_string(s.y1) + ")-(" + std::to_string(s.x2) +
                      "," + std::to_string(s.y2) + ") outside the canvas\n";
    return faults;
}

} // namespace

// The sample's diagrams: U1 feeds J2 from beside XB, so its line goes around
// XB; every block stands inside the canvas, the first one's lines included.
TEST_F(ProductionDialogs, AllProductsRoutingLinesGoAroundBoxesBelowTheTop)
{
    Sim sim;
    ScriptedHost host;
    const AllProductsSeen seen = all_products_routing(sim, host, "all_products_routing_sample.png");
    ASSERT_FALSE(seen.drawn.boxes.empty());
    ASSERT_FALSE(seen.drawn.segments.empty());
    EXPECT_EQ(crossings(seen.drawn), "");
    EXPECT_EQ(outside(seen), "");
    // The single product's diagram and the work order's draw the same lines.
    for (size_t product = 0; product < sim.prod.Products.size(); ++product) {
        Placed one;
        sim.ui.paint = &one;
        sim.prod.draw_route(route_of(sim.prod, static_cast<int>(product)), false, 0);
        sim.ui.paint = nullptr;
        EXPECT_EQ(crossings(one), "") << "product " << product;
    }
}

// Plants whose raw materials stand anywhere left of the jobs they feed, at
// any level (each kept where no two boxes of a diagram meet): no line goes
// through a box, every block inside the canvas.
TEST_F(ProductionDialogs, GeneratedRoutesKeepTheirLinesOutOfBoxes)
{
    int plants = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Sim sim;
        uint32_t state = seed;
        auto next = [&](int n) {
            state = state * 1103515245u + 12345u;
            return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
        };
        for (auto& j : sim.prod.Jobs)
            for (size_t n = 0; j && n < j->inputs.size() && n < j->input_positions.size(); ++n)
                if (j->inputs[n].kind == KIND_RAW && j->letter > 'a') {
                    j->input_positions[n].letter = static_cast<char>('a' + next(j->letter - 'a'));
                    j->input_positions[n].level = static_cast<uint8_t>(1 + next(6));
                }
        // A plant whose boxes meet in some diagram is no plant a teacher draws.
        bool apart = true;
        std::vector<Placed> diagrams(sim.prod.Products.size());
        for (size_t product = 0; product < sim.prod.Products.size(); ++product) {
            sim.ui.paint = &diagrams[product];
            sim.prod.draw_route(route_of(sim.prod, static_cast<int>(product)), false, 0);
            sim.ui.paint = nullptr;
            apart = apart && !boxes_overlap(diagrams[product]);
        }
        if (!apart)
            continue;
        ++plants;
        for (size_t product = 0; product < diagrams.size(); ++product)
            EXPECT_EQ(crossings(diagrams[product]), "") << "product " << product;
        ScriptedHost host;
        const AllProductsSeen seen =
            all_products_routing(sim, host, "all_products_routing_" + std::to_string(seed) + ".png");
        EXPECT_EQ(crossings(seen.drawn), "");
        EXPECT_EQ(outside(seen), "");
    }
    EXPECT_GE(plants, 20) << "too few of the generated plants keep their boxes apart";
}
