// Polygon on 8-, 24- and 32-bit DIB sections: the platform's coverage rule (pixels sampled at
// their top-left corners, as Wine's GDI does), clipping, the pen
// outline and the nearest colour-table entry on 8 bits.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "support/dib_canvas.h"

namespace {

using pvtest::DibCanvas;
using pvtest::DibInfo;

constexpr uint8_t kUnpainted = 0xEE;

// A top-down DIB section of the given depth; on 8 bits the colour table is a grey ramp with pure
// red at entry 200.
DibInfo GreyRamp(int width, int height, int bits) {
    DibInfo description(width, -height, bits);
    for (int i = 0; i < 256; ++i) description.colors[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    description.colors[200] = {0, 0, 255, 0};
    return description;
}

// '#' for each pixel whose first byte drawing wrote.
std::string Shape(const DibCanvas &dib) {
    return pvtest::ShapePicture(dib.area(),
                                [&](int x, int y) { return *dib.At(x, y) != kUnpainted; });
}

void Draw(DibCanvas &dib, const POINT *points, int count, COLORREF brushColor, bool pen) {
    HBRUSH brush = CreateSolidBrush(brushColor);
    HGDIOBJ oldBrush = SelectObject(dib.dc(), brush);
    HGDIOBJ oldPen = SelectObject(dib.dc(), GetStockObject(pen ? WHITE_PEN : NULL_PEN));
    EXPECT_TRUE(Polygon(dib.dc(), points, count));
    SelectObject(dib.dc(), oldPen);
    SelectObject(dib.dc(), oldBrush);
    DeleteObject(brush);
}

TEST(Polygon, FillsPixelCentresInsideWithoutRightAndBottomBorders) {
    for (const int bits : {8, 24, 32}) {
        DibCanvas dib(GreyRamp(8, 6, bits), kUnpainted);
        ASSERT_TRUE(dib.ready());
        const POINT square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
        Draw(dib, square, 4, RGB(255, 0, 0), false);
        EXPECT_EQ(Shape(dib), "\n........\n.####...\n.####...\n.####...\n........\n........\n")
            << bits << " bits";
        EXPECT_TRUE(dib.PaddingHolds(kUnpainted));
    }
}

// Each pixel is sampled at its top-left corner: a sample exactly on a left or top edge is
// inside, one exactly on a right or bottom edge is outside.
TEST(Polygon, SamplesTopLeftCornersAndMapsColourPerDepth) {
    struct Case {
        const char *name;
        std::vector<POINT> corners;
        const char *shape;
        POINT inside;
    };
    const Case cases[] = {
        // Row y holds the samples x < 6 - y: the diagonal is a right edge.
        {"diagonal on the right",
         {{0, 0}, {6, 0}, {0, 6}},
         "\n######..\n#####...\n####....\n###.....\n##......\n#.......\n",
         {1, 4}},
        // Row y holds the samples 6 - y <= x < 6: the diagonal is a left edge.
        {"diagonal on the left",
         {{6, 0}, {6, 6}, {0, 6}},
         "\n........\n.....#..\n....##..\n...###..\n..####..\n.#####..\n",
         {5, 1}},
        // Crossings between samples round up: x >= 4 y / 5 on the left, x < 7 on the right; the
        // bottom row, y = 5, is outside.
        {"steep left edge",
         {{0, 0}, {7, 0}, {7, 5}, {4, 5}},
         "\n#######.\n.######.\n..#####.\n...####.\n....###.\n........\n",
         {6, 4}},
    };
    for (const int bits : {8, 24, 32}) {
        for (const Case &c : cases) {
            DibCanvas dib(GreyRamp(8, 6, bits), kUnpainted);
            Draw(dib, c.corners.data(), static_cast<int>(c.corners.size()), RGB(250, 3, 2), false);
            EXPECT_EQ(Shape(dib), c.shape) << c.name << ", " << bits << " bits";
            EXPECT_EQ(*dib.At(c.inside.x, c.inside.y), bits == 8 ? 200 : 2)
                << c.name << ": nearest entry / stored blue";
        }
    }
}

TEST(Polygon, AlternateFillLeavesTheOverlapOfAFoldedOutlineEmpty) {
    DibCanvas dib(GreyRamp(10, 4, 32), kUnpainted);
    // Two squares traced as one outline through a shared corner path: the region covered twice
    // is outside under the alternate rule.
    const POINT folded[] = {{0, 0}, {6, 0}, {6, 4}, {4, 4}, {4, 0}, {10, 0}, {10, 4}, {0, 4}};
    Draw(dib, folded, 8, RGB(255, 255, 255), false);
    EXPECT_EQ(Shape(dib), "\n####..####\n####..####\n####..####\n####..####\n");
}

TEST(Polygon, OutlineWithThePenIncludesRightAndBottomEdges) {
    DibCanvas dib(GreyRamp(7, 6, 24), kUnpainted);
    const POINT square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    HGDIOBJ oldBrush = SelectObject(dib.dc(), GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = SelectObject(dib.dc(), GetStockObject(WHITE_PEN));
    EXPECT_TRUE(Polygon(dib.dc(), square, 4));
    SelectObject(dib.dc(), oldPen);
    SelectObject(dib.dc(), oldBrush);
    EXPECT_EQ(Shape(dib), "\n.......\n.#####.\n.#...#.\n.#...#.\n.#####.\n.......\n");
}

TEST(Polygon, ExtremePointsAreClippedToTheBitmap) {
    for (const int bits : {8, 24, 32}) {
        DibCanvas dib(GreyRamp(9, 5, bits), kUnpainted);
        const POINT huge[] = {
            {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
        Draw(dib, huge, 4, RGB(0, 0, 255), true);
        EXPECT_EQ(Shape(dib), "\n#########\n#########\n#########\n#########\n#########\n") << bits;
        EXPECT_TRUE(dib.PaddingHolds(kUnpainted));
        const POINT outside[] = {{-50, -50}, {-1, -50}, {-1, 50}};
        DibCanvas empty(GreyRamp(9, 5, bits), kUnpainted);
        Draw(empty, outside, 3, RGB(0, 0, 255), true);
        EXPECT_EQ(Shape(empty), "\n.........\n.........\n.........\n.........\n.........\n");
    }
}

// The stock DC brush paints the colour its DC holds, set by SetDCBrushColor (white in a new
// DC), in Polygon and PatBlt alike; other DCs and the solid brushes keep their own colours.
TEST(Polygon, DcBrushPaintsTheColourItsDcHolds) {
    for (const int bits : {8, 32}) {
        DibCanvas dib(GreyRamp(8, 6, bits), kUnpainted), other(GreyRamp(8, 6, bits), kUnpainted);
        ASSERT_TRUE(dib.ready() && other.ready());
        HGDIOBJ oldBrush = SelectObject(dib.dc(), GetStockObject(DC_BRUSH));
        HGDIOBJ oldPen = SelectObject(dib.dc(), GetStockObject(NULL_PEN));
        ASSERT_NE(oldBrush, nullptr);
        const POINT left[] = {{0, 0}, {3, 0}, {3, 6}, {0, 6}};
        const POINT right[] = {{3, 0}, {8, 0}, {8, 6}, {3, 6}};
        EXPECT_TRUE(Polygon(dib.dc(), left, 4));  // the new DC's white
        EXPECT_EQ(SetDCBrushColor(dib.dc(), RGB(255, 0, 0)), RGB(255, 255, 255));
        EXPECT_EQ(SetDCBrushColor(other.dc(), RGB(0, 0, 255)), RGB(255, 255, 255));
        EXPECT_TRUE(Polygon(dib.dc(), right, 4));
        EXPECT_EQ(dib.Color(1, 2), RGB(255, 255, 255)) << bits << " bits";
        EXPECT_EQ(dib.Color(5, 2), RGB(255, 0, 0)) << bits << " bits";
        EXPECT_EQ(SetDCBrushColor(dib.dc(), RGB(128, 128, 128)), RGB(255, 0, 0));
        EXPECT_TRUE(PatBlt(dib.dc(), 0, 5, 8, 1, PATCOPY));
        EXPECT_EQ(dib.Color(6, 5), RGB(128, 128, 128)) << bits << " bits";
        // A solid brush is not the DC brush, whatever the DC's colour.
        Draw(dib, left, 4, RGB(0, 0, 0), false);
        EXPECT_EQ(dib.Color(1, 2), RGB(0, 0, 0)) << bits << " bits";
        SelectObject(dib.dc(), oldPen);
        SelectObject(dib.dc(), oldBrush);
    }
    EXPECT_EQ(SetDCBrushColor(nullptr, RGB(1, 2, 3)), 0xFFFFFFFFu);
}

TEST(Polygon, RefusesBadArguments) {
    DibCanvas dib(GreyRamp(4, 4, 32), kUnpainted);
    const POINT one[] = {{1, 1}};
    EXPECT_FALSE(Polygon(dib.dc(), one, 1));
    EXPECT_FALSE(Polygon(dib.dc(), nullptr, 3));
    EXPECT_FALSE(Polygon(nullptr, one, 1));
}

}  // namespace
