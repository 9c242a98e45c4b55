// The platform's in-place writers against the plain forms of the same rules on random input:
// lines written straight into 8- and 32-bit pixels against lines put pixel by pixel, the
// polygon interior with stepped edge crossings against crossings formed anew on every row, and
// the remembered pen and brush colour of a memory DC against the colour-table search.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "gdi/gdi_objects.h"
#include "gdi/lines.h"
#include "gdi/polygon_fill.h"
#include "gdi/surface.h"
#include "platform_fixture.h"

namespace {

constexpr uint8_t kUnpainted = 0xEE;

// A surface over its own bytes, top-down or bottom-up (negative pitch, as DIB sections stored
// bottom line first are walked), with a guard row above and below.
struct Pixels {
    int width, height, bitCount;
    bool bottomUp;
    int stride;
    std::vector<uint8_t> bytes;
    std::vector<RGBQUAD> table = std::vector<RGBQUAD>(256);

    Pixels(int w, int h, int bits, bool upward)
        : width(w),
          height(h),
          bitCount(bits),
          bottomUp(upward),
          stride(((w * bits / 8) + 3 + 5) / 4 * 4),
          bytes(static_cast<size_t>(stride) * (h + 2), kUnpainted) {}

    platform::Surface surface() {
        platform::Surface s;
        uint8_t *first = bytes.data() + stride;
        s.top = bottomUp ? first + static_cast<ptrdiff_t>(stride) * (height - 1) : first;
        s.pitch = bottomUp ? -stride : stride;
        s.width = width;
        s.height = height;
        s.bitCount = bitCount;
        s.colorTable = bitCount == 8 ? table.data() : nullptr;
        return s;
    }
};

int32_t Coordinate(std::mt19937 &random, int extent) {
    switch (std::uniform_int_distribution<int>(0, 11)(random)) {
        case 0:
            return std::uniform_int_distribution<int32_t>(INT_MIN, INT_MAX)(random);
        case 1:
            return std::uniform_int_distribution<int32_t>(-100000, 100000)(random);
        case 2:
            return -1;
        case 3:
            return extent;
        default:
            return std::uniform_int_distribution<int32_t>(-extent / 2, extent + extent / 2)(random);
    }
}

TEST(InPlaceLines, MatchLinesPutPixelByPixel) {
    std::mt19937 random(41);
    for (const int bits : {8, 32, 24}) {
        for (const bool bottomUp : {false, true}) {
            for (const int width : {1, 7, 33, 101}) {
                const int height = width == 1 ? 5 : 29;
                Pixels fast(width, height, bits, bottomUp), plain(width, height, bits, bottomUp);
                for (int trial = 0; trial < 1500; ++trial) {
                    const POINT from{Coordinate(random, width), Coordinate(random, height)};
                    const POINT to{Coordinate(random, width), Coordinate(random, height)};
                    const platform::PixelValue pixel{static_cast<uint32_t>(random())};
                    platform::DrawLine(fast.surface(), from, to, pixel);
                    platform::DrawLineByPixels(plain.surface(), from, to, pixel);
                    ASSERT_EQ(fast.bytes, plain.bytes)
                        << bits << " bits, width " << width << (bottomUp ? " bottom-up" : "")
                        << ", line (" << from.x << "," << from.y << ")-(" << to.x << "," << to.y
                        << ") trial " << trial;
                }
                int painted = 0;
                for (const uint8_t b : fast.bytes) painted += b != kUnpainted;
                EXPECT_GT(painted, 0);
            }
        }
    }
}

TEST(SteppedPolygonEdges, MatchCrossingsFormedOnEveryRow) {
    std::mt19937 random(43);
    for (const int bits : {8, 32}) {
        for (const bool bottomUp : {false, true}) {
            for (const int width : {1, 9, 61, 131}) {
                const int height = width == 1 ? 6 : 37;
                Pixels fast(width, height, bits, bottomUp), plain(width, height, bits, bottomUp);
                for (int trial = 0; trial < 1500; ++trial) {
                    const int count =
                        std::uniform_int_distribution<int>(2, trial % 50 ? 9 : 80)(random);
                    std::vector<POINT> points(static_cast<size_t>(count));
                    for (POINT &p : points)
                        p = {Coordinate(random, width), Coordinate(random, height)};
                    const platform::PixelValue pixel{static_cast<uint32_t>(random())};
                    platform::FillPolygonInterior(fast.surface(), points.data(), count, pixel,
                                                  false);
                    platform::FillPolygonInterior(plain.surface(), points.data(), count, pixel,
                                                  true);
                    ASSERT_EQ(fast.bytes, plain.bytes)
                        << bits << " bits, width " << width << (bottomUp ? " bottom-up" : "")
                        << ", " << count << " points, trial " << trial;
                }
                int painted = 0;
                for (const uint8_t b : fast.bytes) painted += b != kUnpainted;
                EXPECT_GT(painted, 0);
            }
        }
    }
}

class RememberedColour : public pvtest::PlatformTest {};

// Pens and brushes of changing colours, several in a row of the same: every pixel they paint
// holds the colour table's nearest entry for its colour, never the one remembered before.
TEST_F(RememberedColour, FollowsEveryChangeOfPenAndBrush) {
    pvtest::DibInfo description(8, 4, 8);
    for (int i = 0; i < 256; ++i)
        description.colors[i] = {BYTE(i * 7), BYTE(255 - i), BYTE(i * 3), 0};
    pvtest::DibCanvas frame(description);
    ASSERT_TRUE(frame.ready());
    std::mt19937 random(47);
    std::vector<RGBQUAD> table(description.colors, description.colors + 256);
    const COLORREF colours[] = {RGB(10, 20, 30), RGB(10, 20, 31), RGB(250, 3, 90), RGB(0, 0, 0)};
    for (int trial = 0; trial < 200; ++trial) {
        const COLORREF colour = colours[random() % 4];
        const uint8_t expected = platform::NearestColorIndex(table.data(), colour);
        const bool usePen = trial % 2 == 0;
        HGDIOBJ tool = usePen ? static_cast<HGDIOBJ>(CreatePen(PS_SOLID, 1, colour))
                              : static_cast<HGDIOBJ>(CreateSolidBrush(colour));
        HGDIOBJ previous = SelectObject(frame.dc(), tool);
        HGDIOBJ otherPrevious =
            SelectObject(frame.dc(), GetStockObject(usePen ? NULL_BRUSH : NULL_PEN));
        frame.Fill(RGB(0, 255, 0));
        const POINT square[] = {{1, 0}, {7, 0}, {7, 3}, {1, 3}};
        if (usePen) {
            ASSERT_TRUE(Polyline(frame.dc(), square, 2));
        } else {
            ASSERT_TRUE(Polygon(frame.dc(), square, 4));
        }
        EXPECT_EQ(frame.Raw(1, 0), expected) << "trial " << trial;
        SelectObject(frame.dc(), otherPrevious);
        SelectObject(frame.dc(), previous);
        DeleteObject(tool);
    }
}

}  // namespace
