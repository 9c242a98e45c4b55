// The platform's in-place writers against the plain forms of the same rules on random input:
// lines and polylines written straight into 8- and 32-bit pixels against lines put pixel by
// pixel, runs of
// 32-bit pixels in 16-byte stores against one store per pixel, the polygon interior with
// stepped edge crossings (the general walk and the two-edge walk of outlines that go down once
// and up once) against crossings formed anew on every row, the registry's handle set against
// the standard set, and the remembered pen and brush colour of a memory DC against the
// colour-table search.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <unordered_set>
#include <vector>

#include "gdi/gdi_objects.h"
#include "gdi/handle_set.h"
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

    // Bytes written so far, guard rows and row padding included.
    int Painted() const {
        return static_cast<int>(
            std::count_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b != kUnpainted; }));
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
                EXPECT_GT(fast.Painted(), 0);
            }
        }
    }
}

// Polylines take an unclipped walk when all their points lie on the surface: half of these lie
// wholly on it (corners and edges included), the others reach off it.
TEST(InPlaceLines, PolylinesMatchLinesPutPixelByPixel) {
    std::mt19937 random(47);
    for (const int bits : {8, 32, 24}) {
        for (const bool bottomUp : {false, true}) {
            for (const int width : {1, 7, 33, 101}) {
                const int height = width == 1 ? 5 : 29;
                Pixels fast(width, height, bits, bottomUp), plain(width, height, bits, bottomUp);
                for (int trial = 0; trial < 800; ++trial) {
                    const int count = std::uniform_int_distribution<int>(2, 6)(random);
                    std::vector<POINT> points(static_cast<size_t>(count));
                    for (POINT &p : points) {
                        if (trial % 2 == 0) {
                            p = {std::uniform_int_distribution<int32_t>(0, width - 1)(random),
                                 std::uniform_int_distribution<int32_t>(0, height - 1)(random)};
                        } else {
                            p = {Coordinate(random, width), Coordinate(random, height)};
                        }
                    }
                    const platform::PixelValue pixel{static_cast<uint32_t>(random())};
                    platform::DrawPolyline(fast.surface(), points.data(), count, pixel);
                    for (int i = 0; i + 1 < count; ++i) {
                        platform::DrawLineByPixels(plain.surface(), points[i], points[i + 1],
                                                   pixel);
                    }
                    ASSERT_EQ(fast.bytes, plain.bytes)
                        << bits << " bits, width " << width << (bottomUp ? " bottom-up" : "")
                        << ", " << count << " points, trial " << trial;
                }
                EXPECT_GT(fast.Painted(), 0);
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
                EXPECT_GT(fast.Painted(), 0);
            }
        }
    }
}

// The 16-byte stores of 32-bit runs against one store per pixel: every length from 1 to 130 at
// every byte offset within 16, with guard bytes on both sides left alone.
TEST(FillPixels32, SetsExactlyTheRunAtAnyLengthAndOffset) {
    std::mt19937 random(61);
    for (int count = 1; count <= 130; ++count) {
        for (int offset = 0; offset < 16; ++offset) {
            const uint32_t value = static_cast<uint32_t>(random());
            std::vector<uint8_t> fast(static_cast<size_t>(4 * count + 64), kUnpainted);
            std::vector<uint8_t> plain(fast);
            platform::FillPixels32(fast.data() + 16 + offset, value, count);
            for (int x = 0; x < count; ++x)
                std::memcpy(plain.data() + 16 + offset + 4 * x, &value, 4);
            ASSERT_EQ(fast, plain) << count << " pixels at offset " << offset;
        }
    }
}

// Outlines going down once and up once in y, in any rotation and either direction: the lowest
// point, then points down one side to the highest, then back up the other.
std::vector<POINT> MonotoneOutline(std::mt19937 &random, int width, int height) {
    const int count = std::uniform_int_distribution<int>(2, 12)(random);
    std::vector<int32_t> ys(static_cast<size_t>(count));
    for (int32_t &y : ys) y = Coordinate(random, height);
    std::sort(ys.begin(), ys.end());
    std::vector<POINT> oneSide, otherSide;
    oneSide.push_back({Coordinate(random, width), ys.front()});
    for (int i = 1; i + 1 < count; ++i) {
        const POINT p{Coordinate(random, width), ys[static_cast<size_t>(i)]};
        (random() % 2 ? oneSide : otherSide).push_back(p);
    }
    oneSide.push_back({Coordinate(random, width), ys.back()});
    std::vector<POINT> points(oneSide);
    points.insert(points.end(), otherSide.rbegin(), otherSide.rend());
    if (random() % 2) std::reverse(points.begin(), points.end());
    std::rotate(points.begin(), points.begin() + random() % points.size(), points.end());
    return points;
}

// The two-edge walk of outlines that go down once and up once against crossings formed anew on
// every row: monotone outlines must all take it and fill alike; any other outline must be left
// to the general walk without a pixel painted.
TEST(MonotonePolygonWalk, MatchesCrossingsFormedOnEveryRow) {
    std::mt19937 random(53);
    for (const int bits : {8, 24, 32}) {
        for (const bool bottomUp : {false, true}) {
            for (const int width : {1, 5, 61, 131}) {
                const int height = width == 1 ? 6 : 41;
                Pixels fast(width, height, bits, bottomUp), plain(width, height, bits, bottomUp);
                for (int trial = 0; trial < 3000; ++trial) {
                    const bool monotone = trial % 2 == 0;
                    std::vector<POINT> points;
                    if (monotone) {
                        points = MonotoneOutline(random, width, height);
                    } else {
                        points.resize(std::uniform_int_distribution<size_t>(2, 9)(random));
                        for (POINT &p : points)
                            p = {Coordinate(random, width), Coordinate(random, height)};
                    }
                    const int count = static_cast<int>(points.size());
                    const platform::PixelValue pixel{static_cast<uint32_t>(random())};
                    const std::vector<uint8_t> before = fast.bytes;
                    const bool took =
                        platform::FillMonotoneInterior(fast.surface(), points.data(), count, pixel);
                    if (monotone) {
                        ASSERT_TRUE(took) << "trial " << trial;
                    }
                    if (!took) {
                        ASSERT_EQ(fast.bytes, before) << "trial " << trial;
                        continue;
                    }
                    platform::FillPolygonInterior(plain.surface(), points.data(), count, pixel,
                                                  true);
                    ASSERT_EQ(fast.bytes, plain.bytes)
                        << bits << " bits, width " << width << (bottomUp ? " bottom-up" : "")
                        << ", " << count << " points, trial " << trial;
                }
                EXPECT_GT(fast.Painted(), 0);
            }
        }
    }
}

// Which outlines take the two-edge walk.
TEST(MonotonePolygonWalk, TakesExactlyTheOutlinesThatGoDownOnceAndUpOnce) {
    const struct {
        const char *name;
        std::vector<POINT> points;
        bool monotone;
    } cases[] = {
        {"triangle", {{1, 1}, {9, 3}, {4, 8}}, true},
        {"square", {{1, 1}, {8, 1}, {8, 8}, {1, 8}}, true},
        {"square backwards", {{1, 8}, {8, 8}, {8, 1}, {1, 1}}, true},
        {"two points", {{1, 1}, {7, 7}}, true},
        {"all level", {{1, 4}, {5, 4}, {9, 4}}, true},
        {"notch on a side", {{1, 1}, {8, 1}, {4, 4}, {8, 8}, {1, 8}}, true},
        {"bow tie", {{0, 0}, {9, 9}, {9, 0}, {0, 9}}, false},
        {"notch in the top", {{1, 1}, {4, 5}, {8, 1}, {8, 8}, {1, 8}}, false},
        {"zigzag", {{0, 0}, {2, 8}, {4, 2}, {6, 8}, {8, 0}, {8, 9}, {0, 9}}, false},
    };
    for (const auto &c : cases) {
        Pixels pixels(11, 11, 32, false);
        const std::vector<uint8_t> before = pixels.bytes;
        const bool took = platform::FillMonotoneInterior(
            pixels.surface(), c.points.data(), static_cast<int>(c.points.size()), {0x123456});
        EXPECT_EQ(took, c.monotone) << c.name;
        if (!took) {
            EXPECT_EQ(pixels.bytes, before) << c.name;
        }
    }
}

// The registry's open-addressed handle set against the standard set, through random inserts
// and erases of addresses that share their low bits and runs of neighbouring slots.
TEST(HandleSet, AgreesWithTheStandardSet) {
    std::mt19937 random(59);
    platform::HandleSet set;
    std::unordered_set<const void *> reference;
    std::vector<const void *> pool;
    for (int i = 1; i <= 3000; ++i)
        pool.push_back(reinterpret_cast<const void *>(uintptr_t{0x10000} + 16u * i));
    for (int step = 0; step < 200000; ++step) {
        // Phases of mostly inserting and mostly erasing, so that the set grows and empties.
        const bool inserting = (step / 20000) % 2 == 0 ? random() % 4 != 0 : random() % 4 == 0;
        const void *handle = pool[random() % pool.size()];
        if (inserting) {
            ASSERT_EQ(set.Insert(handle), reference.insert(handle).second) << "step " << step;
        } else {
            ASSERT_EQ(set.Erase(handle), reference.erase(handle) == 1) << "step " << step;
        }
        ASSERT_EQ(set.size(), reference.size()) << "step " << step;
        const void *probe = pool[random() % pool.size()];
        ASSERT_EQ(set.Contains(probe), reference.contains(probe)) << "step " << step;
    }
    for (const void *handle : pool) ASSERT_EQ(set.Contains(handle), reference.contains(handle));
    std::unordered_set<const void *> listed;
    set.ForEach([&listed](const void *handle) { listed.insert(handle); });
    EXPECT_EQ(listed, reference);
    EXPECT_FALSE(set.Contains(nullptr));
    EXPECT_FALSE(set.Erase(nullptr));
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
