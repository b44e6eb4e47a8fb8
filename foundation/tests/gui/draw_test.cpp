/*
 * Checks the drawing helpers by reading back pixels from Canvas windows after each call. The
 * palette tests pin index and colour mappings and require every candidate fill to get text that
 * reaches 4.5:1 contrast. The label tests check the parsing of # directives and that measuring
 * draws nothing. The gfx_ tests run in order: create fonts, open or select a view, draw, release
 * the window, then delete the fonts. Without an open view the primitives do nothing.
 */
#include "foundation/draw.h"
#include "gui/gui_support.h"
#include "plat/window.h"
#include <gtest/gtest.h>
#include <vector>

using namespace plat;

namespace {

// COLORREF packs red in the low byte (0x00BBGGRR), so 0x0000FF is red and 0xFF0000 is blue.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kLight = 0xC0C0C0;

} // namespace

TEST(Palette, IndexesAndColours)
{
    EXPECT_EQ(index_to_color(9), 0xFF0000u);
    EXPECT_EQ(index_to_color(7), 0xC0C0C0u);
    // Indexes outside 0..15 map to 0, and a colour outside the palette maps back to index 0.
    EXPECT_EQ(index_to_color(16), 0u);
    EXPECT_EQ(index_to_color(-1), 0u);
    EXPECT_EQ(color_to_index(0xFF0000), 9);
    EXPECT_EQ(color_to_index(0x00FFFF), 14);
    EXPECT_EQ(color_to_index(0x123456), 0);
}

// Ratios worked by hand from the sRGB relative luminance: black on white
// 21:1; pure red (L 0.2126) 5.25:1 with black and 4.0:1 with white.
TEST(Palette, TextReadsOnEveryFill)
{
    // contrast_ratio works as (lighter L + 0.05) / (darker L + 0.05): (1 + 0.05) / (0 + 0.05)
    // gives 21.
    EXPECT_NEAR(contrast_ratio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(contrast_ratio(kWhite, kRed), 1.05 / 0.2626, 1e-3);
    EXPECT_NEAR(contrast_ratio(0x000000, kRed), 0.2626 / 0.05, 1e-3);
    EXPECT_EQ(text_color_on(kRed), 0x000000u) << "black reads better on red than white does";
    EXPECT_EQ(text_color_on(0xFF0000), 0xFFFFFFu) << "white on saturated blue";
    EXPECT_EQ(text_color_on(0x00FF00), 0x000000u) << "black on bright green";
    EXPECT_EQ(text_color_on(0x008080), 0x000000u) << "black on olive (white gives 4.2:1)";
    // A wanted colour is kept where it reads, else black or white.
    EXPECT_EQ(text_color_on(kLight, 0x00FF00), 0x000000u) << "green on grey is 1.3:1";
    EXPECT_EQ(text_color_on(kWhite, 0x800000), 0x800000u) << "navy on white reads";
    // Every fill a scenario can give: the palette's sixteen, every 16-bit
    // colour reference a family may carry, and the colour cube in steps.
    std::vector<COLORREF> fills;
    for (int i = 0; i < 16; ++i)
        fills.push_back(index_to_color(i));
    // Every value up to 0xFFFF covers all red and green pairs with the blue byte at zero.
    for (COLORREF c = 0; c <= 0xFFFF; ++c)
        fills.push_back(c);
    // Steps of 15 reach 255 exactly, giving 18 levels per channel. That makes 5832 cube colours
    // and 71384 fills in all.
    for (COLORREF r = 0; r < 256; r += 15)
        for (COLORREF g = 0; g < 256; g += 15)
            for (COLORREF b = 0; b < 256; b += 15)
                fills.push_back(r | g << 8 | b << 16);
    int unreadable = 0;
    for (COLORREF fill : fills) {
        // ++unreadable counts every failure but only the first four print. The final EXPECT_EQ
        // still fails on any count.
        if (contrast_ratio(fill, text_color_on(fill)) < 4.5 && ++unreadable < 5)
            ADD_FAILURE() << std::hex << "text on 0x" << fill << " reads at "
                          << contrast_ratio(fill, text_color_on(fill));
        if (contrast_ratio(fill, text_color_on(fill, 0x00FF00)) < 4.5 && ++unreadable < 5)
            ADD_FAILURE() << std::hex << "green wanted on 0x" << fill;
    }
    EXPECT_EQ(unreadable, 0);
}

TEST(Labels, DirectivesParse)
{
    // #12 sets the size and #B sets bold. #C-9 gives the same colour as palette index 9, which is
    // 0xFF0000.
    const LabelStyle s = parse_label("Units#12 #B#C-9");
    EXPECT_EQ(s.text, "Units");
    EXPECT_EQ(s.points, 12);
    EXPECT_TRUE(s.bold);
    EXPECT_FALSE(s.italic);
    EXPECT_EQ(s.color, 0xFF0000u);
    const LabelStyle plain = parse_label("Plain text");
    EXPECT_EQ(plain.text, "Plain text");
    // With no directives the size is 8 and the colour 0.
    EXPECT_EQ(plain.points, 8);
    EXPECT_EQ(plain.color, 0u);
    EXPECT_TRUE(parse_label("x#I").italic);
}

TEST(Labels, MeasureTheTextFieldOnly)
{
    Canvas c(200, 60);
    const HDC dc = GetDC(c.hwnd());
    const uint32_t bare = draw_label(dc, "Sales", 0, 0, true);
    // #8 is the default size and a colour does not change the extent, so this measures the same as
    // the bare text.
    const uint32_t with_default_size = draw_label(dc, "Sales#8#C-4", 0, 0, true);
    EXPECT_EQ(with_default_size, bare);
    const SIZE s = unpack_extent(bare);
    EXPECT_GT(s.cx, 10);
    EXPECT_GE(s.cy, 8);
    EXPECT_GT(unpack_extent(draw_label(dc, "Sales#14", 0, 0, true)).cx, s.cx);
    // The last argument true asks only for the packed extent; the canvas stays white.
    EXPECT_EQ(c.pixel(2, 5), kWhite);  // measuring draws nothing
    ReleaseDC(c.hwnd(), dc);
}

TEST(Stateless, DottedLinesAndArrows)
{
    Canvas c(40, 20);
    const HDC dc = GetDC(c.hwnd());
    draw_dotted_line(dc, 10, 5, 16, 5, kRed);
    draw_dotted_line(dc, 3, 3, 9, 9, kRed);  // diagonal: nothing
    draw_dotted_line(dc, 30, 12, 30, 6, kRed);
    draw_small_arrow(dc, 20, 12, kRed);
    ReleaseDC(c.hwnd(), dc);
    // A dot on every other pixel from x = 10, with the end point 16 left out: 10, 12 and 14.
    EXPECT_EQ(c.row(5, 8, 18, kRed), "..#.#.#...");
    EXPECT_EQ(c.row(4, 3, 10, kRed) + c.row(6, 3, 10, kRed), std::string(14, '.'));
    // The upward line dots 6, 8 and 10 and leaves out its start at 12, so 11 stays white.
    EXPECT_EQ(c.pixel(30, 6), kRed);
    EXPECT_EQ(c.pixel(30, 8), kRed);
    EXPECT_EQ(c.pixel(30, 11), kWhite);
    // Line i from (x + i - 2, y + i) up to, not including, (x + 5 - i, y + i).
    EXPECT_EQ(c.row(12, 16, 27, kRed), "..#######..");
    EXPECT_EQ(c.row(13, 16, 27, kRed), "...#####...");
    EXPECT_EQ(c.row(14, 16, 27, kRed), "....###....");
    EXPECT_EQ(c.row(15, 16, 27, kRed), ".....#.....");
}

TEST(Stateless, BevelsAndFrames)
{
    Canvas c(60, 30);
    const HDC dc = GetDC(c.hwnd());
    draw_3d_border(dc, 2, 2, 12, 12, 1, 0);   // sunken
    draw_3d_border(dc, 20, 2, 30, 12, 2, 1);  // raised, two bevels
    draw_frame(dc, RECT{40, 2, 50, 12}, kRed, 2);
    ReleaseDC(c.hwnd(), dc);
    // The rectangle's right and bottom are exclusive, so the right and bottom edges sit at 11, not
    // 12.
    EXPECT_EQ(c.pixel(5, 2), kGrey);    // sunken top
    EXPECT_EQ(c.pixel(2, 5), kGrey);    // sunken left
    EXPECT_EQ(c.pixel(5, 11), kWhite);  // bottom
    EXPECT_EQ(c.pixel(11, 5), kWhite);  // right
    EXPECT_EQ(c.pixel(2, 11), kLight);  // bottom-left corner
    EXPECT_EQ(c.pixel(11, 2), kLight);  // top-right corner
    EXPECT_EQ(c.pixel(25, 3), kWhite);  // second raised bevel
    EXPECT_EQ(c.pixel(25, 10), kGrey);
    // The width-2 frame fills columns 40-41 and 48-49 inside {40, 50}.
    EXPECT_EQ(c.row(6, 39, 51, kRed), ".##......##.");
}

TEST(GraphicsLayer, PrimitivesNeedAView)
{
    ASSERT_EQ(gfx_view(), nullptr);
    gfx_set_line_color(kRed);  // nothing without a view
    gfx_line(0, 0, 10, 10);
    // The move is dropped as well, so the current position stays at its start.
    EXPECT_EQ(gfx_current_x(), 0);
}

TEST(GraphicsLayer, ThickLinesAndTheKeptView)
{
    Canvas c(40, 30);
    gfx_create_fonts("MS Sans Serif", "MS Sans Serif", "Small Fonts");
    GraphicsView* view = gfx_open_view(c.hwnd());
    ASSERT_NE(view, nullptr);
    gfx_set_line_color(kRed);
    // Selecting the window that already has the view keeps that view and its line colour.
    gfx_select_window(c.hwnd());
    EXPECT_EQ(gfx_view(), view);
    EXPECT_EQ(gfx_view()->line_color, kRed);  // not reset
    gfx_move_to(5, 10);
    gfx_thick_line_to(15, 10, 1);
    gfx_move_to(5, 20);
    gfx_thick_line_to(15, 20, 4);
    EXPECT_EQ(gfx_current_x(), 15);
    EXPECT_EQ(gfx_current_y(), 20);
    gfx_release_window(c.hwnd());
    EXPECT_EQ(gfx_view(), nullptr);
    gfx_delete_fonts();
    std::string column1;
    std::string column4;
    for (int y = 7; y < 14; ++y)
        column1 += c.pixel(10, y) == kRed ? '#' : '.';
    for (int y = 16; y < 25; ++y)
        column4 += c.pixel(10, y) == kRed ? '#' : '.';
    EXPECT_EQ(column1, "...#...");
    // Thickness 1 gives only row 10. Thickness 4 at y = 20 covers rows 18 to 22, two either side.
    EXPECT_EQ(column4, "..#####..");
}

TEST(GraphicsLayer, BoxesPaneFrameAndAPicture)
{
    Canvas c(240, 120);
    gfx_create_fonts("MS Sans Serif", "MS Sans Serif", "Small Fonts");
    ASSERT_NE(gfx_open_view(c.hwnd()), nullptr);
    const HDC dc = gfx_view()->dc;
    {
        const HBRUSH face = CreateSolidBrush(kLight);
        const RECT all{0, 0, 240, 120};
        // A light grey ground makes black outlines and untouched interiors tell apart from the
        // window's white background.
        FillRect(dc, &all, face);
        DeleteObject(face);
    }
    gfx_draw_box(4, 4, 10, 6, kRed);
    gfx_draw_pane_frame(20, 4, 100, 50);
    gfx_draw_text("Cash", 26, 6, 0x000000, GFX_TRANSPARENT, 0);
    gfx_draw_text("1,234", 26, 24, 0x000000, kWhite, 80);
    draw_styled_frame(dc, 130, 4, 170, 30, 3, 2);
    draw_button_frame(dc, 180, 4, 230, 30, false);
    draw_push_face(dc, 130, 40, 170, 64, false, true);
    draw_push_face(dc, 180, 40, 230, 64, true, false);
    draw_tab_edge(dc, 20, 100, 70, 80);
    draw_filled_rect(dc, 80, 80, 30, 20, 0x00FFFF, 0x000000);
    draw_line(dc, 120, 80, 200, 110, 0x008000, 3);
    draw_label(dc, "Label#10#B#C-12", 130, 70, false);
    gfx_set_fill(1, 0xFF0000);
    gfx_fill_rect(210, 70, 230, 90);
    gfx_set_line_color(0x000000);
    gfx_frame_rect(205, 95, 235, 115);
    // The box's outline takes columns 4 and 14, rows 4 and 10.
    EXPECT_EQ(c.pixel(4, 4), 0u);
    EXPECT_EQ(c.pixel(14, 10), 0u);
    EXPECT_EQ(c.pixel(5, 5), kRed);
    EXPECT_EQ(c.pixel(13, 9), kRed);
    // The pane frame: grey outside, white beside it, inner top at y + 16.
    EXPECT_EQ(c.pixel(60, 4), kGrey);
    EXPECT_EQ(c.pixel(60, 5), kWhite);
    EXPECT_EQ(c.pixel(60, 20), kGrey);
    // gfx_set_fill with 0xFF0000 fills blue from its top-left corner inclusive.
    EXPECT_EQ(c.pixel(210, 70), 0xFF0000u);
    EXPECT_EQ(c.pixel(220, 95), 0u);
    EXPECT_EQ(c.pixel(220, 100), kLight);  // frame only
    // Written to the test output folder for a look by eye; the checks above do not read it.
    c.save_png("drawing_helpers.png");
    gfx_release_window(c.hwnd());
    gfx_delete_fonts();
}

TEST(Fonts, HeightsWeightsAndPoints)
{
    const HFONT f = make_font("MS Sans Serif", 8, false, true, false, false, true);
    LOGFONT lf{};
    ASSERT_EQ(GetObject(f, sizeof lf, &lf), static_cast<int>(sizeof lf));
    // Height is stored negative: 8 points at 96 dpi is 10.67 pixels, truncated to 10.
    EXPECT_EQ(lf.lfHeight, -10);  // 8 x 96 / 72 = 10.67, cut
    EXPECT_EQ(lf.lfWeight, 100);
    EXPECT_EQ(lf.lfItalic, 1);
    // The escapement is in tenths of a degree, so 1800 turns the text half round.
    EXPECT_EQ(lf.lfEscapement, 1800);
    EXPECT_EQ(font_points_of(lf), 8);  // 10 x 72 / 96 = 7.5, half up
    DeleteObject(f);
    const HFONT b = create_font("Arial", 12, true, false, false, false);
    ASSERT_EQ(GetObject(b, sizeof lf, &lf), static_cast<int>(sizeof lf));
    // 12 x 96 / 72 is exactly 16.
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfEscapement, 0);
    DeleteObject(b);
    // The low word is the width and the high word is the height.
    EXPECT_EQ(unpack_extent(0x000C0030).cx, 0x30);
    EXPECT_EQ(unpack_extent(0x000C0030).cy, 0x0C);
}
