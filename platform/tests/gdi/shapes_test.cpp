// Golden pixels for lines, shapes, fills, ROP2, flood fill, clipping and
// mapping, drawn into memory-DC bitmaps.
#include "gdi_fixture.h"
#include <ostream>

using namespace gditest;

namespace {

// A line from from to to, and the rows expected afterwards, with '#' for black and '.' for white.
struct LineCase {
    const char* name;
    POINT from, to;
    std::vector<std::string> grid;
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineEnds : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEnds, LastPixelIsNotDrawn)
{
    const LineCase& c = GetParam();
    Canvas cv(7, 5);
    MoveToEx(cv.dc, c.from.x, c.from.y, nullptr);
    LineTo(cv.dc, c.to.x, c.to.y);
    EXPECT_EQ(Joined(cv.Grid()), Joined(c.grid)) << c.name;
    POINT cp;
    // The current position moves to the end point, even though that pixel is not drawn.
    GetCurrentPositionEx(cv.dc, &cp);
    EXPECT_EQ(cp.x, c.to.x);
    EXPECT_EQ(cp.y, c.to.y);
}

// In "shallow", (0,0) to (6,2) steps down twice and leaves (6,2) blank. "off the bitmap" and the
// two huge cases run past every edge, and each shows whole rows or columns clipped to the bitmap.
INSTANTIATE_TEST_SUITE_P(
    Gdi, LineEnds,
    ::testing::Values(
        LineCase{"right", {1, 1}, {5, 1}, {".......", ".####..", ".......", ".......", "......."}},
        LineCase{"left", {5, 1}, {1, 1}, {".......", "..####.", ".......", ".......", "......."}},
        LineCase{"down", {2, 0}, {2, 4}, {"..#....", "..#....", "..#....", "..#....", "......."}},
        LineCase{"up", {2, 4}, {2, 0}, {".......", "..#....", "..#....", "..#....", "..#...."}},
        LineCase{"diagonal", {0, 0}, {4, 4}, {"#......", ".#.....", "..#....", "...#...", "......."}},
        LineCase{"diagonal back", {4, 4}, {0, 0}, {".......", ".#.....", "..#....", "...#...", "....#.."}},
        LineCase{"anti-diagonal", {5, 0}, {1, 4}, {".....#.", "....#..", "...#...", "..#....", "......."}},
        LineCase{"shallow", {0, 0}, {6, 2}, {"##.....", "..###..", ".....#.", ".......", "......."}},
        LineCase{"zero length", {3, 2}, {3, 2}, {".......", ".......", ".......", ".......", "......."}},
        LineCase{"off the bitmap", {-3, 2}, {20, 2}, {".......", ".......", "#######", ".......", "......."}},
        LineCase{"huge", {-2000000000, 2}, {2000000000, 2}, {".......", ".......", "#######", ".......", "......."}},
        LineCase{"huge steep", {3, -2000000000}, {3, 2000000000}, {"...#...", "...#...", "...#...", "...#...", "...#..."}}),
    [](const auto& info) {
        // Test names accept only letters, digits and '_', so spaces and dashes become '_'.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ' || ch == '-')
                ch = '_';
        return n;
    });

TEST(GdiLines, PolylineJoinsDrawEachPixelOnceSoXorKeepsThem)
{
    Canvas cv(6, 4);
    SetROP2(cv.dc, R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255)); // white XOR white = black
    SelectObject(cv.dc, pen);
    cv.Clear(WHITE);
    // The corners (4,0) and (4,3) end one segment and start the next. The last point, (0,3), is
    // not drawn.
    const POINT pts[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    Polyline(cv.dc, pts, 4);
    // A joint drawn twice would XOR back to white.
    EXPECT_GRID(cv.Grid(), {"#####.", "....#.", "....#.", ".####."});
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(GdiLines, XorLineDrawnTwiceRestoresThePicture)
{
    Canvas cv(12, 8);
    HBRUSH blue = CreateSolidBrush(BLUE);
    RECT r{3, 2, 9, 6};
    FillRect(cv.dc, &r, blue);
    const auto before = cv.Grid();

    HPEN pen = CreatePen(PS_SOLID, 1, RED);
    SelectObject(cv.dc, pen);
    SetROP2(cv.dc, R2_XORPEN);
    MoveToEx(cv.dc, 0, 7, nullptr);
    LineTo(cv.dc, 12, 0);
    // Drawn once: white ^ red is cyan, blue ^ red is magenta.
    EXPECT_EQ(GetPixel(cv.dc, 0, 7), RGB(0, 255, 255));
    EXPECT_EQ(cv.Count(RGB(255, 0, 255)) > 0, true);
    // Drawing the same line again XORs every pixel back to its colour before the first draw.
    MoveToEx(cv.dc, 0, 7, nullptr);
    LineTo(cv.dc, 12, 0);
    EXPECT_EQ(Joined(cv.Grid()), Joined(before));

    // R2_NOT ignores the pen colour and inverts.
    SetROP2(cv.dc, R2_NOT);
    // (0,0) was white and is inverted to black. (4,0) is the end point, so it is not drawn and
    // stays white.
    MoveToEx(cv.dc, 0, 0, nullptr);
    LineTo(cv.dc, 4, 0);
    EXPECT_EQ(GetPixel(cv.dc, 0, 0), BLACK);
    EXPECT_EQ(GetPixel(cv.dc, 4, 0), WHITE);
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    DeleteObject(blue);
}

// row has one character per pixel: 'r' is the red background in gaps and '.' is untouched white.
struct StyleCase {
    int style;
    int bkMode;
    int length;
    std::string row;
};

void PrintTo(const StyleCase& c, std::ostream* os) { *os << "style " << c.style << " mode " << c.bkMode << " length " << c.length; }

class PenStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(PenStyles, OnOffPatternWithGapsInTheBackgroundWhenOpaque)
{
    const StyleCase& c = GetParam();
    // The canvas is one pixel wider than length. The end pixel, never drawn, is always the final
    // '.'.
    Canvas cv(static_cast<int>(c.row.size()), 1);
    HPEN pen = CreatePen(c.style, 1, BLACK);
    SelectObject(cv.dc, pen);
    SetBkColor(cv.dc, RED);
    SetBkMode(cv.dc, c.bkMode);
    MoveToEx(cv.dc, 0, 0, nullptr);
    LineTo(cv.dc, c.length, 0);
    EXPECT_EQ(cv.Grid()[0], c.row);
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// The patterns, in on and off pixels, are: dot 3 on and 3 off; dash 18 on and 6 off; dash-dot 9,
// 6, 3, 6; dash-dot-dot 9, 3, 3, 3, 3, 3. Each starts again at pixel 24 where the line is long
// enough. PS_NULL draws nothing even when opaque.
INSTANTIATE_TEST_SUITE_P(
    Gdi, PenStyles,
    ::testing::Values(
        StyleCase{PS_DOT, OPAQUE, 14, "###rrr###rrr##."},
        StyleCase{PS_DOT, TRANSPARENT, 14, "###...###...##."},
        StyleCase{PS_DASH, TRANSPARENT, 28, "##################......####.."},
        StyleCase{PS_DASHDOT, OPAQUE, 26, "#########rrrrrr###rrrrrr##."},
        StyleCase{PS_DASHDOTDOT, TRANSPARENT, 26, "#########...###...###...##."},
        StyleCase{PS_NULL, OPAQUE, 5, "......"}));

TEST(GdiLines, StyledPatternContinuesAcrossConnectedSegments)
{
    Canvas cv(10, 1);
    HPEN pen = CreatePen(PS_DOT, 1, BLACK);
    SelectObject(cv.dc, pen);
    SetBkMode(cv.dc, TRANSPARENT);
    MoveToEx(cv.dc, 0, 0, nullptr);
    // The first segment draws pixels 0 and 1. The second starts at pixel 2 as the third 'on' of
    // the pattern, so the gap begins at pixel 3.
    LineTo(cv.dc, 2, 0);
    LineTo(cv.dc, 9, 0);
    EXPECT_EQ(cv.Grid()[0], "###...###.");
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(GdiLines, WidePenIsSolidWithSquareCaps)
{
    Canvas cv(10, 7);
    HPEN pen = CreatePen(PS_DOT, 3, BLACK); // styles exist only on 1-px pens
    SelectObject(cv.dc, pen);
    // A 3-pixel pen reaches one pixel past each end and on each side, so it covers columns 1 to 8
    // and rows 2 to 4.
    MoveToEx(cv.dc, 2, 3, nullptr);
    LineTo(cv.dc, 7, 3);
    // Half the width past each end, centred on the line.
    EXPECT_GRID(cv.Grid(), {"..........", "..........", ".########.", ".########.", ".########.",
                            "..........", ".........."});
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

struct RectCase {
    const char* name;
    // Width 0 is never used. A negative value selects NULL_PEN instead of creating a pen.
    int pen; // -1 = NULL_PEN, else width
    RECT box;
    std::vector<std::string> grid;
};

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

class RectangleRules : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectangleRules, PenInsideBrushInsideThePen)
{
    const RectCase& c = GetParam();
    Canvas cv(7, 6);
    HPEN pen = c.pen < 0 ? 0 : CreatePen(PS_SOLID, c.pen, BLACK);
    SelectObject(cv.dc, pen ? pen : GetStockObject(NULL_PEN));
    HBRUSH red = CreateSolidBrush(RED);
    SelectObject(cv.dc, red);
    Rectangle(cv.dc, c.box.left, c.box.top, c.box.right, c.box.bottom);
    EXPECT_EQ(Joined(cv.Grid()), Joined(c.grid)) << c.name;
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    if (pen)
        DeleteObject(pen);
}

// With a pen, the outline covers the box up to one pixel before right and bottom. Without a pen,
// the fill also stops one short, so columns 1 to 4 and rows 1 to 3 are drawn. Swapped corners give
// the same box, and a width of 0 draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Gdi, RectangleRules,
    ::testing::Values(
        RectCase{"one pixel pen", 1, {1, 1, 6, 5}, {".......", ".#####.", ".#rrr#.", ".#rrr#.", ".#####.", "......."}},
        RectCase{"null pen stops short", -1, {1, 1, 6, 5}, {".......", ".rrrr..", ".rrrr..", ".rrrr..", ".......", "......."}},
        RectCase{"wide pen inside", 2, {0, 0, 7, 6}, {"#######", "#######", "##rrr##", "##rrr##", "#######", "#######"}},
        RectCase{"corners swapped", 1, {6, 5, 1, 1}, {".......", ".#####.", ".#rrr#.", ".#rrr#.", ".#####.", "......."}},
        RectCase{"empty", 1, {2, 2, 2, 4}, {".......", ".......", ".......", ".......", ".......", "......."}}));

TEST(GdiShapes, StyledRectangleOutlineRunsOnePatternRoundTheBox)
{
    Canvas cv(8, 4);
    HPEN dot = CreatePen(PS_DOT, 1, BLACK);
    SelectObject(cv.dc, dot);
    SelectObject(cv.dc, GetStockObject(NULL_BRUSH));
    SetBkMode(cv.dc, TRANSPARENT);
    Rectangle(cv.dc, 0, 0, 8, 4);
    // Clockwise from the top left: 3 on, 3 off, carried across the corners.
    EXPECT_GRID(cv.Grid(), {"###...##", "#......#", "#.......", "...###.."});
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(dot);
}

// The fill covers columns 1 to 3 and rows 1 and 2 only. The frame sits just inside the 7×5 box.
TEST(GdiShapes, FillRectFrameRectAreExactlyHalfOpen)
{
    Canvas cv(7, 5);
    HBRUSH red = CreateSolidBrush(RED);
    RECT fill{1, 1, 4, 3};
    // The fill stays plain red although XOR is set, which shows that FillRect ignores the ROP2.
    SetROP2(cv.dc, R2_XORPEN); // FillRect paints whatever the ROP2
    FillRect(cv.dc, &fill, red);
    RECT frame{0, 0, 7, 5};
    FrameRect(cv.dc, &frame, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_GRID(cv.Grid(), {"#######", "#rrr..#", "#rrr..#", "#.....#", "#######"});
    DeleteObject(red);
}

TEST(GdiShapes, SystemColourIndexPlusOneIsABrush)
{
    Canvas cv(3, 1);
    RECT r{0, 0, 2, 1};
    EXPECT_NE(FillRect(cv.dc, &r, static_cast<HBRUSH>(COLOR_BTNFACE + 1)), 0);
    EXPECT_EQ(GetPixel(cv.dc, 1, 0), RGB(192, 192, 192));
    // The fill's right edge is 2, so column 2 stays white.
    EXPECT_EQ(GetPixel(cv.dc, 2, 0), WHITE);
}

TEST(GdiShapes, EllipseFitsItsBoxAndIsSymmetric)
{
    Canvas cv(10, 8);
    HBRUSH red = CreateSolidBrush(RED);
    SelectObject(cv.dc, red);
    Ellipse(cv.dc, 1, 1, 9, 7);
    // With a pen, the outline touches columns 1 and 8 and rows 1 and 6, inside the box's exclusive
    // right and bottom edges.
    EXPECT_GRID(cv.Grid(), {"..........", "...####...", "..#rrrr#..", ".#rrrrrr#.", ".#rrrrrr#.",
                            "..#rrrr#..", "...####...", ".........."});

    // Without a pen the fill stops one pixel short right and bottom.
    cv.Clear(WHITE);
    SelectObject(cv.dc, GetStockObject(NULL_PEN));
    Ellipse(cv.dc, 1, 1, 9, 7);
    // Ink gives a half-open box, so right 8 and bottom 6 mean the last inked column is 7 and the
    // last inked row is 5.
    const RECT ink = cv.Ink();
    EXPECT_EQ(ink.left, 1);
    EXPECT_EQ(ink.top, 1);
    EXPECT_EQ(ink.right, 8);
    EXPECT_EQ(ink.bottom, 6);
    EXPECT_EQ(cv.Count(BLACK), 0);
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST(GdiShapes, RoundRectAndPolygonStayInTheirBoxes)
{
    Canvas cv(12, 10);
    HBRUSH red = CreateSolidBrush(RED);
    SelectObject(cv.dc, red);
    RoundRect(cv.dc, 1, 1, 11, 9, 4, 4);
    RECT ink = cv.Ink();
    EXPECT_EQ(ink.left, 1);
    EXPECT_EQ(ink.top, 1);
    EXPECT_EQ(ink.right, 11);
    EXPECT_EQ(ink.bottom, 9);
    // With a corner size of 4, the corner pixel stays white, while the middle of the top edge is
    // outline.
    EXPECT_EQ(GetPixel(cv.dc, 1, 1), WHITE); // rounded corner
    EXPECT_EQ(GetPixel(cv.dc, 5, 1), BLACK); // straight top edge
    EXPECT_EQ(GetPixel(cv.dc, 5, 5), RED);

    cv.Clear(WHITE);
    // A square given by its corners: the outline passes through every vertex.
    const POINT sq[] = {{2, 2}, {8, 2}, {8, 7}, {2, 7}};
    // Unlike Rectangle, the polygon's outline reaches the vertices at x 8 and y 7, so it covers
    // columns 2 to 8 and rows 2 to 7.
    Polygon(cv.dc, sq, 4);
    EXPECT_GRID(cv.Grid(0, 1, 10, 8), {"..........", "..#######.", "..#rrrrr#.", "..#rrrrr#.", "..#rrrrr#.",
                                       "..#rrrrr#.", "..#######.", ".........."});
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST(GdiShapes, HugeShapesAreClippedNotWrapped)
{
    Canvas cv(6, 4);
    SelectObject(cv.dc, GetStockObject(BLACK_BRUSH));
    Ellipse(cv.dc, -2000000000, -2000000000, 2000000000, 2000000000);
    RoundRect(cv.dc, -2000000000, -2000000000, 2000000000, 2000000000, 2000000000, 2000000000);
    // The 6×4 canvas has 24 pixels. Each huge shape must blacken all of them without its
    // coordinates wrapping round.
    EXPECT_EQ(cv.Count(BLACK), 24);
    cv.Clear(WHITE);
    Rectangle(cv.dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    EXPECT_EQ(cv.Count(BLACK), 24);
    cv.Clear(WHITE);
    HPEN wide = CreatePen(PS_SOLID, 2000000000, BLACK);
    SelectObject(cv.dc, wide);
    MoveToEx(cv.dc, 0, 0, nullptr);
    LineTo(cv.dc, 1, 1);
    EXPECT_EQ(cv.Count(BLACK), 24);
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
    // The destination runs far beyond any int range, yet the call must still report success.
    EXPECT_TRUE(BitBlt(cv.dc, INT32_MAX - 1, 0, INT32_MAX, 4, cv.dc, 0, 0, SRCCOPY));
    SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, PolygonFillIsAlternateByDefault)
{
    Canvas cv(10, 10);
    SelectObject(cv.dc, GetStockObject(NULL_PEN));
    SelectObject(cv.dc, GetStockObject(BLACK_BRUSH));
    // Two nested squares as one self-overlapping outline: the inner one is a hole.
    const POINT pts[] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}, {3, 3}, {6, 3}, {6, 6}, {3, 6}, {3, 3}};
    // Under alternate filling, the inner square has been crossed twice, so it stays empty.
    Polygon(cv.dc, pts, 10);
    EXPECT_EQ(GetPixel(cv.dc, 1, 1), BLACK);
    EXPECT_EQ(GetPixel(cv.dc, 4, 4), WHITE);
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
}

TEST(GdiShapes, FloodFillBorderAndSurface)
{
    Canvas cv(9, 7);
    SelectObject(cv.dc, GetStockObject(NULL_BRUSH));
    Rectangle(cv.dc, 1, 1, 7, 6);
    HBRUSH red = CreateSolidBrush(RED);
    SelectObject(cv.dc, red);
    // The outline covers columns 1 to 6 and rows 1 to 5. NULL_BRUSH leaves the inside white, so
    // the fill stops at the black border.
    EXPECT_TRUE(FloodFill(cv.dc, 3, 3, BLACK));
    EXPECT_GRID(cv.Grid(), {".........", ".######..", ".#rrrr#..", ".#rrrr#..", ".#rrrr#..", ".######..", "........."});

    // Surface: everything white connected to (0, 0), outside the box only.
    HBRUSH blue = CreateSolidBrush(BLUE);
    SelectObject(cv.dc, blue);
    // Only white pixels that connect to (0,0) turn blue. The red inside is a different colour, so
    // the outline cuts it off.
    EXPECT_TRUE(ExtFloodFill(cv.dc, 0, 0, WHITE, FLOODFILLSURFACE));
    EXPECT_GRID(cv.Grid(), {"bbbbbbbbb", "b######bb", "b#rrrr#bb", "b#rrrr#bb", "b#rrrr#bb", "b######bb", "bbbbbbbbb"});

    // Starting on the border colour, or on another colour for SURFACE, fills nothing.
    EXPECT_FALSE(FloodFill(cv.dc, 1, 1, BLACK));
    // (3,3) is red by now, so a surface fill of white has nothing to start on.
    EXPECT_FALSE(ExtFloodFill(cv.dc, 3, 3, WHITE, FLOODFILLSURFACE));

    // The fill never leaves the clip.
    cv.Clear(WHITE);
    IntersectClipRect(cv.dc, 0, 0, 4, 7);
    SelectObject(cv.dc, red);
    // The white area continues past column 3, yet the fill stops at the clip. Starting at (6,0),
    // outside the clip, fails.
    EXPECT_TRUE(ExtFloodFill(cv.dc, 0, 0, WHITE, FLOODFILLSURFACE));
    EXPECT_GRID(cv.Grid(), {"rrrr.....", "rrrr.....", "rrrr.....", "rrrr.....", "rrrr.....", "rrrr.....", "rrrr....."});
    EXPECT_FALSE(ExtFloodFill(cv.dc, 6, 0, WHITE, FLOODFILLSURFACE));
    // A null region removes the clip, and the canvas is left without one for the cleanup.
    SelectClipRgn(cv.dc, 0);
    SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    DeleteObject(blue);
}

TEST(GdiClip, RegionsLimitEveryPrimitive)
{
    Canvas cv(8, 5);
    HRGN a = CreateRectRgn(0, 0, 2, 2);
    HRGN b = CreateRectRgn(5, 3, 8, 5);
    HRGN both = CreateRectRgn(0, 0, 0, 0);
    // The two rectangles do not touch, so their union is a complex region.
    EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(SelectClipRgn(cv.dc, both), COMPLEXREGION);
    DeleteObject(both); // the DC keeps its own copy

    HBRUSH red = CreateSolidBrush(RED);
    RECT all{0, 0, 8, 5};
    FillRect(cv.dc, &all, red);
    MoveToEx(cv.dc, 0, 4, nullptr);
    // The line along row 4 appears only where it crosses b, in columns 5 to 7.
    LineTo(cv.dc, 8, 4);
    // (3,0) lies outside both pieces of the clip, so reading and writing it both give CLR_INVALID.
    EXPECT_EQ(SetPixel(cv.dc, 3, 0, BLUE), CLR_INVALID);
    EXPECT_EQ(GetPixel(cv.dc, 3, 0), CLR_INVALID);
    EXPECT_GRID(cv.Grid(), {"rr......", "rr......", "........", ".....rrr", ".....###"});

    RECT box;
    // The clip box bounds both pieces together.
    EXPECT_EQ(GetClipBox(cv.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 5);

    // Intersecting with columns 6 and 7 keeps only part of b, whose box starts at (6,3).
    // Intersecting that with the top-left pixel leaves an empty clip.
    EXPECT_EQ(IntersectClipRect(cv.dc, 6, 0, 8, 5), SIMPLEREGION);
    EXPECT_EQ(GetClipBox(cv.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 6);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(IntersectClipRect(cv.dc, 0, 0, 1, 1), NULLREGION);

    // No clip: the whole bitmap.
    EXPECT_EQ(SelectClipRgn(cv.dc, 0), SIMPLEREGION);
    // With the clip removed, the clip box is the whole bitmap.
    EXPECT_EQ(GetClipBox(cv.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 5);

    HRGN diff = CreateRectRgn(0, 0, 0, 0);
    // a minus a is empty. RGN_COPY ignores the second region. a and b are disjoint, so their
    // intersection is empty.
    EXPECT_EQ(CombineRgn(diff, a, a, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(diff, a, 0, RGN_COPY), SIMPLEREGION);
    EXPECT_EQ(CombineRgn(diff, a, b, RGN_AND), NULLREGION);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(diff);
    DeleteObject(red);
}

TEST(GdiClip, ClipRectanglesAreDeviceUnitsWhateverTheMapping)
{
    Canvas cv(8, 4);
    SetViewportOrgEx(cv.dc, 2, 0, nullptr);
    // With the viewport origin at 2, the fill's logical -2..5 becomes device 0..7. The device clip
    // keeps only columns 0 to 3.
    IntersectClipRect(cv.dc, 0, 0, 4, 4); // device 0..3, not logical
    HBRUSH red = CreateSolidBrush(RED);
    RECT all{-2, 0, 6, 4};
    FillRect(cv.dc, &all, red);
    EXPECT_EQ(cv.Grid(0, 0, 8, 1)[0], "rrrr....");
    DeleteObject(red);
}

TEST(GdiState, SaveAndRestoreBringBackObjectsColoursClipAndMapping)
{
    Canvas cv(6, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, RED);
    const int level = SaveDC(cv.dc);
    EXPECT_EQ(level, 1);
    SelectObject(cv.dc, pen);
    SetTextColor(cv.dc, BLUE);
    SetBkMode(cv.dc, TRANSPARENT);
    SetROP2(cv.dc, R2_XORPEN);
    IntersectClipRect(cv.dc, 0, 0, 1, 1);
    SetViewportOrgEx(cv.dc, 3, 0, nullptr);
    EXPECT_EQ(SaveDC(cv.dc), 2);
    SetTextColor(cv.dc, GREEN);

    // -1 restores the latest save, level 2. Restoring level 1 then undoes everything since the
    // first save, and leaves no saved state.
    EXPECT_TRUE(RestoreDC(cv.dc, -1));
    EXPECT_EQ(GetTextColor(cv.dc), BLUE);
    EXPECT_TRUE(RestoreDC(cv.dc, level));
    EXPECT_EQ(GetTextColor(cv.dc), BLACK);
    EXPECT_EQ(GetBkMode(cv.dc), OPAQUE);
    EXPECT_EQ(GetROP2(cv.dc), R2_COPYPEN);
    // The previous pen returned is the black stock pen, which shows that the pen selection was
    // restored too.
    EXPECT_EQ(SelectObject(cv.dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
    MoveToEx(cv.dc, 0, 0, nullptr);
    LineTo(cv.dc, 6, 0); // no clip, no offset after the restore
    EXPECT_EQ(cv.Grid()[0], "######");
    EXPECT_FALSE(RestoreDC(cv.dc, -1)); // nothing left to restore
    // Level 3 was never saved, so RestoreDC refuses it.
    EXPECT_FALSE(RestoreDC(cv.dc, 3));
    DeleteObject(pen);
}

TEST(GdiMapping, AnisotropicScalesAndMovesARectangle)
{
    Canvas cv(12, 10);
    // SetMapMode returns the mode it replaced.
    EXPECT_EQ(SetMapMode(cv.dc, MM_ANISOTROPIC), MM_TEXT);
    SetWindowExtEx(cv.dc, 100, 100, nullptr);
    SetViewportExtEx(cv.dc, 10, 10, nullptr);
    SetViewportOrgEx(cv.dc, 1, 1, nullptr);
    SetWindowOrgEx(cv.dc, 0, 0, nullptr);
    // Logical (0,0)-(60,50) is device (1,1)-(7,6).
    Rectangle(cv.dc, 0, 0, 60, 50);
    const RECT ink = cv.Ink();
    // x = 1 + 60 × 10 / 100 = 7 and y = 1 + 50 × 10 / 100 = 6.
    EXPECT_EQ(ink.left, 1);
    EXPECT_EQ(ink.top, 1);
    EXPECT_EQ(ink.right, 7);
    EXPECT_EQ(ink.bottom, 6);

    // A flipped y axis (extent negative) still gives the same box.
    cv.Clear(WHITE);
    SetViewportExtEx(cv.dc, 10, -10, nullptr);
    // Device y = 9 − logical y × 10 / 100, so 0 maps to 9 and 50 maps to 4. The ink covers rows 4
    // to 8.
    SetViewportOrgEx(cv.dc, 1, 9, nullptr);
    Rectangle(cv.dc, 0, 0, 60, 50); // device y from 9 up to 4
    const RECT flipped = cv.Ink();
    EXPECT_EQ(flipped.top, 4);
    EXPECT_EQ(flipped.bottom, 9);
}

// SetPixels sets exactly the pixels SetPixel would, one by one: under an
// origin shift, a clip of two pieces, a scaling map, points far off the
// bitmap; and it answers how many it set.
TEST(GdiPixels, ManyAtOnceAsOneByOne)
{
    // The points include some off each edge and two far off the bitmap, so SetPixel refuses some
    // under every setting.
    const std::vector<POINT> pts = {{0, 0},   {6, 4},  {3, 2},          {-1, 2},       {7, 0},
                                    {2, 5},   {1, 1},  {2000000000, 1}, {1, -2000000000}, {5, 3},
                                    {4, 1},   {2, 3}};
    struct Setting {
        const char* name;
        // A plain function pointer is enough, because none of these lambdas captures anything.
        void (*apply)(HDC);
    };
    const Setting settings[] = {
        {"plain", [](HDC) {}},
        {"origins",
         [](HDC dc) {
             SetWindowOrgEx(dc, 1, -1, nullptr);
             SetViewportOrgEx(dc, 2, 0, nullptr);
         }},
        {"clip of two pieces",
         [](HDC dc) {
             // Two pieces with a gap at column 3, so points such as (3,2) fall outside the clip.
             HRGN a = CreateRectRgn(0, 0, 3, 5), b = CreateRectRgn(4, 1, 7, 4);
             CombineRgn(a, a, b, RGN_OR);
             SelectClipRgn(dc, a);
             DeleteObject(a);
             DeleteObject(b);
         }},
        {"scaled",
         [](HDC dc) {
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 2, 2, nullptr);
             // Window extent 2 over viewport extent 1 halves each coordinate, so (6,4) lands on
             // device (3,2).
             SetViewportExtEx(dc, 1, 1, nullptr);
         }},
    };
    for (const Setting& st : settings) {
        Canvas one(7, 5), many(7, 5);
        st.apply(one.dc);
        st.apply(many.dc);
        int expected = 0;
        // Counts the pixels SetPixel actually set, which is the number SetPixels must return.
        for (const POINT& p : pts)
            if (SetPixel(one.dc, p.x, p.y, RED) != CLR_INVALID)
                ++expected;
        EXPECT_EQ(SetPixels(many.dc, pts.data(), int(pts.size()), RED), expected) << st.name;
        EXPECT_EQ(Joined(many.Grid()), Joined(one.Grid())) << st.name;
        // At least one pixel must be set under each setting, so matching grids cannot both be
        // blank.
        EXPECT_GT(expected, 0) << st.name;
    }
    Canvas cv(3, 3);
    // A null point list, a count of 0 and DC 0 each give 0 and leave the canvas without red.
    EXPECT_EQ(SetPixels(cv.dc, nullptr, 3, RED), 0);
    EXPECT_EQ(SetPixels(cv.dc, pts.data(), 0, RED), 0);
    EXPECT_EQ(SetPixels(0, pts.data(), 1, RED), 0);
    EXPECT_EQ(cv.Count(RED), 0);
}

} // namespace
