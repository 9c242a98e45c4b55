// The platform's Polyline, which draws the wireframe: the selected pen, open ends, clipping.
#include <string>

#include "gdi/gdi_objects.h"
#include "platform_fixture.h"

namespace {

using pvtest::DibCanvas;
using pvtest::DibInfo;

constexpr COLORREF kBlack = RGB(0, 0, 0);

class PolylineTest : public pvtest::PlatformTest {};

// A black 16x8 frame like the library's: bottom-up, on 8 bits with the first layout of the
// system halftone palette, whose entries all differ.
DibInfo Frame(int bitCount) {
    DibInfo description(16, 8, bitCount);
    const auto &palette = platform::HalftonePalette(0);
    for (int i = 0; i < 256; ++i)
        description.colors[i] = {palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0};
    return description;
}

// '#' where the pixel differs from black.
std::string Picture(const DibCanvas &frame) {
    return pvtest::ShapePicture(frame.area(),
                                [&](int x, int y) { return frame.Color(x, y) != kBlack; });
}

// The last point (1, 6) stays unpainted; (6, 1) and (6, 5) are painted once, by the segment
// that starts there.
TEST_F(PolylineTest, SegmentsLeaveOutTheirLastPixelAndTheNullPenDrawsNothing) {
    for (const int bitCount : {8, 32}) {
        DibCanvas frame(Frame(bitCount));
        ASSERT_TRUE(frame.ready());
        frame.Fill(kBlack);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        HGDIOBJ previous = SelectObject(frame.dc(), pen);
        const POINT corner[] = {{2, 1}, {6, 1}, {6, 5}, {1, 6}};
        EXPECT_TRUE(Polyline(frame.dc(), corner, 4));
        EXPECT_FALSE(Polyline(frame.dc(), corner, 1));
        SelectObject(frame.dc(), GetStockObject(NULL_PEN));
        const POINT across[] = {{0, 7}, {15, 7}};
        EXPECT_TRUE(Polyline(frame.dc(), across, 2));
        EXPECT_EQ(Picture(frame),
                  "\n"
                  "................\n"
                  "..#####.........\n"
                  "......#.........\n"
                  "......#.........\n"
                  "......#.........\n"
                  "....###.........\n"
                  "..##............\n"
                  "................\n")
            << bitCount << " bits";
        SelectObject(frame.dc(), previous);
        DeleteObject(pen);
    }
}

// Where the exact line passes midway between two pixels, the upper or the left one is painted,
// whichever way the line runs, so a segment and its reverse can differ by their ends only.
TEST_F(PolylineTest, ExactHalvesGoUpOrLeftInEveryDirection) {
    struct Case {
        POINT from, to;
        const char *picture;
    };
    const Case cases[] = {
        {{0, 0}, {6, 3}, "\n##......\n..##....\n....##..\n........\n"},
        {{6, 3}, {0, 0}, "\n.#......\n..##....\n....##..\n......#.\n"},
        {{0, 3}, {6, 0}, "\n.....#..\n...##...\n.##.....\n#.......\n"},
        {{6, 0}, {0, 3}, "\n.....##.\n...##...\n.##.....\n........\n"},
        {{0, 0}, {3, 6}, "\n#.......\n#.......\n.#......\n.#......\n"},
        {{3, 6}, {0, 0}, "\n........\n#.......\n.#......\n.#......\n"},
    };
    for (const Case &c : cases) {
        DibCanvas frame(DibInfo(8, -4, 32));
        ASSERT_TRUE(frame.ready());
        HGDIOBJ previous = SelectObject(frame.dc(), GetStockObject(WHITE_PEN));
        const POINT line[] = {c.from, c.to};
        EXPECT_TRUE(Polyline(frame.dc(), line, 2));
        SelectObject(frame.dc(), previous);
        EXPECT_EQ(Picture(frame), c.picture)
            << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")";
    }
}

TEST_F(PolylineTest, EightBitPenIsTheNearestColourTableEntryAndLinesAreClipped) {
    DibCanvas frame(Frame(8));
    ASSERT_TRUE(frame.ready());
    frame.Fill(kBlack);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(250, 6, 4));
    HGDIOBJ previous = SelectObject(frame.dc(), pen);
    const POINT far[] = {{-2000000000, 3}, {2000000000, 3}, {2000000000, -2000000000}};
    EXPECT_TRUE(Polyline(frame.dc(), far, 3));
    SelectObject(frame.dc(), previous);
    DeleteObject(pen);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(frame.Color(x, 3), RGB(255, 0, 0)) << x;
    EXPECT_EQ(Picture(frame),
              "\n"
              "................\n"
              "................\n"
              "................\n"
              "################\n"
              "................\n"
              "................\n"
              "................\n"
              "................\n");
}

// PolyPolyline draws each series as its own Polyline would (no segment joins one series to the
// next), and a series of fewer than two points fails the whole call before anything is drawn.
TEST_F(PolylineTest, PolyPolylineDrawsEachSeriesAsPolylineDoes) {
    const POINT points[] = {{1, 1},  {5, 1},  {5, 3},            // an open corner
                            {-3, 7}, {20, 4},                    // crosses the frame and leaves it
                            {9, 6},  {12, 6}, {12, 0}, {9, 6}};  // a closed triangle
    const DWORD counts[] = {3, 2, 4};
    for (const int bitCount : {8, 32}) {
        DibCanvas together(Frame(bitCount)), apart(Frame(bitCount));
        ASSERT_TRUE(together.ready() && apart.ready());
        together.Fill(kBlack);
        apart.Fill(kBlack);
        SelectObject(together.dc(), GetStockObject(WHITE_PEN));
        SelectObject(apart.dc(), GetStockObject(WHITE_PEN));
        EXPECT_TRUE(PolyPolyline(together.dc(), points, counts, 3));
        const POINT *series = points;
        for (const DWORD count : counts) {
            EXPECT_TRUE(Polyline(apart.dc(), series, static_cast<int>(count)));
            series += count;
        }
        EXPECT_EQ(Picture(together), Picture(apart)) << bitCount << " bits";
        EXPECT_EQ(Picture(together),
                  "\n"
                  "............#...\n"
                  ".#####.....##...\n"
                  ".....#.....##...\n"
                  "..........#.#...\n"
                  "..........#.#...\n"
                  ".........#######\n"
                  ".############...\n"
                  "#...............\n")
            << bitCount << " bits";

        const DWORD shortSeries[] = {3, 1, 5};
        together.Fill(kBlack);
        EXPECT_FALSE(PolyPolyline(together.dc(), points, shortSeries, 3));
        EXPECT_FALSE(PolyPolyline(nullptr, points, counts, 3));
        EXPECT_FALSE(PolyPolyline(together.dc(), nullptr, counts, 3));
        EXPECT_TRUE(PolyPolyline(together.dc(), points, counts, 0));
        SelectObject(together.dc(), GetStockObject(NULL_PEN));
        EXPECT_TRUE(PolyPolyline(together.dc(), points, counts, 3));
        EXPECT_EQ(Picture(together).find('#'), std::string::npos) << bitCount << " bits";
    }
}

}  // namespace
