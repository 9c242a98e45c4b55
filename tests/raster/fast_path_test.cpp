// The fast paths of the 8-bit fillers against plain forms of the same rules, on random input:
// every Gouraud run painter the processor has, the short-run byte stores, the clip of polygons
// that lie inside the frame, and whole polygons through the exported fillers against a
// pixel-by-pixel filler built here from the library's clip stages and edge walk, on both
// palette layouts, both buffer row orders and odd frame widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/color_cube.h"
#include "core/state.h"
#include "polvex/polvex.h"
#include "raster/clip_to_frame.h"
#include "raster/dither.h"
#include "raster/fillers.h"
#include "raster/frame_target.h"
#include "raster/raster_fixture.h"
#include "raster/span_table.h"

namespace rastertest {
namespace {

const char *PathName(pv::GouraudPath path) {
    switch (path) {
        case pv::GouraudPath::Portable:
            return "portable";
        case pv::GouraudPath::Sse2:
            return "SSE2";
        case pv::GouraudPath::Avx2:
            return "AVX2";
        case pv::GouraudPath::Avx512:
            return "AVX-512";
    }
    return "?";
}

std::vector<pv::GouraudPath> AvailablePaths() {
    std::vector<pv::GouraudPath> paths;
    for (const pv::GouraudPath path : {pv::GouraudPath::Portable, pv::GouraudPath::Sse2,
                                       pv::GouraudPath::Avx2, pv::GouraudPath::Avx512}) {
        if (pv::GouraudPathAvailable(path)) paths.push_back(path);
    }
    return paths;
}

// Lengths 1 to 130 in turn, then lengths up to a few thousand pixels; colours anywhere on the
// scale, often equal or one apart in a channel, often at the ends of the scale.
struct RunCase {
    int xa, xb, row;
    pv::RunColor a, b;
    bool reversed;
};

RunCase RandomRun(std::mt19937 &random, int trial) {
    std::uniform_int_distribution<int> pick(0, 99), start(0, 40), row(0, 3), value(0, 80);
    auto channel = [&](int other) {
        const int kind = pick(random);
        if (kind < 10) return other;
        if (kind < 20) return std::clamp(other + (kind & 1 ? 1 : -1), 0, 80);
        if (kind < 30) return kind & 1 ? 80 : 0;
        return value(random);
    };
    const int length =
        trial < 1300
            ? 1 + trial % 130
            : (pick(random) < 50 ? 96 + pick(random) * 7
                                 : 1 + std::uniform_int_distribution<int>(0, 3000)(random));
    RunCase c;
    c.xa = start(random);
    c.xb = c.xa + length - 1;
    c.row = row(random);
    c.a = {value(random), value(random), value(random)};
    c.b = {channel(c.a.red), channel(c.a.green), channel(c.a.blue)};
    c.reversed = length > 1 && pick(random) < 50;
    return c;
}

TEST(GouraudPaths, EveryPathPaintsTheRuleExactly) {
    constexpr int kStride = 3100;
    std::mt19937 random(29);
    std::vector<uint8_t> fast(kStride * 4), reference(kStride * 4);
    const std::vector<pv::GouraudPath> paths = AvailablePaths();
    ASSERT_FALSE(paths.empty());
    for (int trial = 0; trial < 6000; ++trial) {
        const RunCase c = RandomRun(random, trial);
        const uint8_t *lookup = pv::PixelLookup(trial & 1);
        std::fill(reference.begin(), reference.end(), kUntouched);
        pv::FillGouraudSpanReference(reference.data(), kStride, c.xa, c.row, c.xb, c.a, c.b,
                                     lookup);
        for (const pv::GouraudPath path : paths) {
            std::fill(fast.begin(), fast.end(), kUntouched);
            pv::FillGouraudSpanOn(path, fast.data(), kStride, c.reversed ? c.xb : c.xa, c.row,
                                  c.reversed ? c.xa : c.xb, c.reversed ? c.b : c.a,
                                  c.reversed ? c.a : c.b, lookup);
            const auto differs = std::mismatch(fast.begin(), fast.end(), reference.begin());
            ASSERT_TRUE(differs.first == fast.end())
                << PathName(path) << ": byte " << (differs.first - fast.begin()) << " is "
                << int(*differs.first) << ", rule gives " << int(*differs.second) << "; run "
                << c.xa << ".." << c.xb << " row " << c.row << " layout " << (trial & 1)
                << " from (" << c.a.red << "," << c.a.green << "," << c.a.blue << ") to ("
                << c.b.red << "," << c.b.green << "," << c.b.blue << ")"
                << (c.reversed ? " given reversed" : "");
        }
    }
}

// The band painters must take every long run they are given (so that the test above exercises
// them rather than the lane painter behind them), paint it as the rule does up to the longest,
// whose pixel positions fill 16 bits, at every start phase and for flat, one-apart, end-to-end
// and level-edge channels, and refuse the others untouched.
TEST(GouraudPaths, BandPaintersTakeExactlyTheLongRuns) {
    using Painter =
        bool (*)(uint8_t *, int32_t, int32_t, int32_t, pv::RunColor, pv::RunColor, const uint8_t *);
    const struct {
        const char *name;
        Painter paint;
    } painters[] = {{"32-pixel blocks", pv::PaintGouraudRunAvx2},
                    {"64-pixel blocks", pv::PaintGouraudRunAvx512}};
    const struct {
        pv::RunColor a, b;
    } colors[] = {{{3, 40, 80}, {80, 41, 0}},
                  {{40, 40, 40}, {40, 40, 40}},
                  {{16, 31, 0}, {17, 32, 80}},
                  {{80, 0, 79}, {0, 80, 80}},
                  {{47, 48, 63}, {48, 47, 64}}};
    const pv::RunColor a = colors[0].a, b = colors[0].b;
    std::vector<uint8_t> row(40000), reference(40000);
    int taken = 0;
    for (const auto &painter : painters) {
        if (!painter.paint(row.data(), 0, 0, 640, a, b, pv::PixelLookup(0))) continue;  // CPU
        ++taken;
        std::fill(row.begin(), row.end(), kUntouched);
        for (const int n : {1, 50, pv::kBandRunMin}) {
            EXPECT_FALSE(painter.paint(row.data(), 0, 0, n, a, b, pv::PixelLookup(0)))
                << painter.name << ", " << n;
        }
        EXPECT_FALSE(
            painter.paint(row.data(), 0, 0, pv::kBandRunMax + 1, a, b, pv::PixelLookup(0)));
        const uint8_t other[512] = {};
        EXPECT_FALSE(painter.paint(row.data(), 0, 0, 640, a, b, other));
        EXPECT_EQ(std::count(row.begin(), row.end(), kUntouched), 40000) << painter.name;
        for (const int n : {pv::kBandRunMin + 1, 640, 4096, 32704, 32705, pv::kBandRunMax}) {
            for (const auto &c : colors) {
                for (int xa = 0; xa < 4; ++xa) {
                    const int buffered = xa + 2 * (&c - colors);  // threshold rows vary too
                    std::fill(row.begin(), row.end(), kUntouched);
                    std::fill(reference.begin(), reference.end(), kUntouched);
                    ASSERT_TRUE(painter.paint(row.data() + xa, xa, buffered, n, c.a, c.b,
                                              pv::PixelLookup(xa & 1)))
                        << painter.name << ", " << n;
                    pv::FillGouraudSpanReference(reference.data(), 0, xa, buffered, xa + n - 1, c.a,
                                                 c.b, pv::PixelLookup(xa & 1));
                    ASSERT_EQ(row, reference)
                        << painter.name << ", " << n << " pixels from column " << xa << ", ("
                        << c.a.red << "," << c.a.green << "," << c.a.blue << ") to (" << c.b.red
                        << "," << c.b.green << "," << c.b.blue << ")";
                }
            }
        }
    }
    if (taken == 0) GTEST_SKIP() << "no AVX2 on this processor";
}

// The AVX-512 row painter sends runs of up to 95 pixels to its closed form, groups consecutive
// longer ones for the band painter and paints runs too long for 16-bit positions row by row:
// rows of every kind mixed in random order, ends given either way round, against the rule row
// by row.
TEST(GouraudPaths, RowPainterGroupsLongRowsAndMatchesTheRule) {
    if (!pv::CpuHasAvx512Vbmi()) GTEST_SKIP() << "no AVX-512 VBMI on this processor";
    constexpr int kRows = 12, kStride = 40008;
    const int lengths[] = {1, 2, 94, 95, 96, 97, 640, 32767, 32768, 40000};
    std::mt19937 random(41);
    std::uniform_int_distribution<int> value(0, 80), pick(0, 9);
    std::vector<uint8_t> fast(static_cast<size_t>(kRows + 3) * kStride),
        reference(static_cast<size_t>(kRows + 3) * kStride);
    for (int trial = 0; trial < 40; ++trial) {
        const int first = trial % 4;  // the buffer row of the first run: every threshold row
        pv::GouraudEnd down[kRows], up[kRows];
        for (int i = 0; i < kRows; ++i) {
            // Long rows in runs of several, so that groups form and break.
            const int length =
                lengths[(i / 3 + trial) % 2 == 0 ? pick(random) : 6 + pick(random) % 4];
            const int x = std::uniform_int_distribution<int>(0, kStride - 1 - length)(random);
            pv::GouraudEnd left{x, value(random), value(random), value(random)};
            pv::GouraudEnd right{x + length - 1, value(random), value(random), value(random)};
            if (pick(random) < 3)
                right = {right.x, left.red, left.green + 1 > 80 ? 79 : left.green + 1, left.blue};
            const bool leftward = pick(random) < 5;
            down[i] = leftward ? right : left;
            up[i] = leftward ? left : right;
        }
        const uint8_t *lookup = pv::PixelLookup(trial & 1);
        std::fill(fast.begin(), fast.end(), kUntouched);
        std::fill(reference.begin(), reference.end(), kUntouched);
        pv::PaintGouraudRowsAvx512(fast.data() + static_cast<ptrdiff_t>(first) * kStride, kStride,
                                   first, kRows, down, up, lookup);
        for (int i = 0; i < kRows; ++i) {
            pv::FillGouraudSpanReference(reference.data(), kStride, down[i].x, first + i, up[i].x,
                                         {down[i].red, down[i].green, down[i].blue},
                                         {up[i].red, up[i].green, up[i].blue}, lookup);
        }
        for (int line = 0; line < kRows + 3; ++line) {  // the rows around stay untouched
            const auto at = static_cast<ptrdiff_t>(line) * kStride;
            const int i = std::clamp(line - first, 0, kRows - 1);
            ASSERT_TRUE(
                std::equal(fast.begin() + at, fast.begin() + at + kStride, reference.begin() + at))
                << "trial " << trial << ", buffer row " << line << " (run " << down[i].x << " to "
                << up[i].x << ")";
        }
    }
}

// Short runs are set by overlapping word stores: every length to 130 at every alignment sets
// exactly its bytes.
TEST(FillRun, SetsExactlyTheRunAtAnyLengthAndAlignment) {
    std::vector<uint8_t> fast(200), plain(200);
    for (int start = 0; start < 9; ++start) {
        for (int n = 1; n <= 130; ++n) {
            std::fill(fast.begin(), fast.end(), kUntouched);
            std::fill(plain.begin(), plain.end(), kUntouched);
            const uint8_t value = static_cast<uint8_t>(n * 7 + start);
            pv::FillRun(fast.data() + start, value, static_cast<size_t>(n));
            std::memset(plain.data() + start, value, static_cast<size_t>(n));
            ASSERT_EQ(fast, plain) << "start " << start << " length " << n;
        }
    }
}

int32_t RandomCoordinate(std::mt19937 &random, int extent) {
    std::uniform_int_distribution<int> kind(0, 19);
    switch (kind(random)) {
        case 0:
            return std::uniform_int_distribution<int32_t>(-100000, 100000)(random);
        case 1:
            return -1;
        case 2:
            return extent;
        case 3:
        case 4:
            return std::uniform_int_distribution<int32_t>(-extent, 2 * extent)(random);
        default:
            return std::uniform_int_distribution<int32_t>(0, extent - 1)(random);
    }
}

// The clip through both stages, as the frame clipper did for every polygon.
int TwoStageClip(const pv::FrameTarget &target, const POINT *points, const uint32_t *colors,
                 int count, pv::ClippedPolygon &out) {
    const bool carry = colors != nullptr;
    const int inX = pv::ClipToFrame(points, colors, count, pv::ClipAxis::X, target.width - 1,
                                    {out.stageX, carry ? out.colorsX : nullptr, pv::kClipCapacity});
    if (inX <= 0) return 0;
    const int inY = pv::ClipToFrame(out.stageX, carry ? out.colorsX : nullptr, inX, pv::ClipAxis::Y,
                                    target.lines - 1,
                                    {out.points, carry ? out.colors : nullptr, pv::kClipCapacity});
    if (inY <= 0) return 0;
    if (target.bottomUp) {
        for (int i = 0; i < inY; ++i) out.points[i].y = target.lines - 1 - out.points[i].y;
    }
    return inY;
}

TEST(FrameClip, PolygonsInsideTheFrameKeepTheirPointsLikeTheTwoStages) {
    std::mt19937 random(5);
    int inside = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const int width = 1 + static_cast<int>(random() % 70),
                  lines = 1 + static_cast<int>(random() % 50);
        const pv::FrameTarget target{nullptr, width, width, lines, (trial & 1) != 0, 0};
        const int count = 1 + static_cast<int>(random() % 12);
        std::vector<POINT> points(static_cast<size_t>(count));
        std::vector<uint32_t> colors(static_cast<size_t>(count));
        bool allInside = true;
        for (int i = 0; i < count; ++i) {
            points[i] = {RandomCoordinate(random, width), RandomCoordinate(random, lines)};
            colors[i] = static_cast<uint32_t>(random() & 0xFFFFFF);
            allInside &=
                points[i].x >= 0 && points[i].x < width && points[i].y >= 0 && points[i].y < lines;
        }
        inside += allInside;
        const uint32_t *carried = trial % 3 ? colors.data() : nullptr;
        pv::ClippedPolygon fast, plain;
        const int n = pv::ClipPolygonToFrame(target, points.data(), carried, count, fast);
        const int expected = TwoStageClip(target, points.data(), carried, count, plain);
        ASSERT_EQ(n, expected) << "trial " << trial;
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(fast.points[i].x, plain.points[i].x) << "trial " << trial << " point " << i;
            ASSERT_EQ(fast.points[i].y, plain.points[i].y) << "trial " << trial << " point " << i;
            if (carried) {
                ASSERT_EQ(fast.colors[i], plain.colors[i]) << "trial " << trial;
            }
        }
    }
    EXPECT_GT(inside, 2000);  // the copy path was taken often
}

// Pixel-by-pixel fills from the rules: the two clip stages, the edge walk, then every pixel of
// every row between the walked ends set one at a time.
enum class Kind { Solid, Halftone, Gouraud };

void ReferenceFill(Kind kind, GuardedFrame &frame, int layout, const POINT *points, int count,
                   const uint32_t *colors) {
    const pv::FrameTarget target{frame.bits(),  frame.stride(),          frame.width(),
                                 frame.lines(), frame.BufferRow(0) != 0, layout};
    pv::ClippedPolygon clipped;
    const int n =
        TwoStageClip(target, points, kind == Kind::Gouraud ? colors : nullptr, count, clipped);
    if (n < (kind == Kind::Gouraud ? 3 : 1)) return;
    const POINT *v = clipped.points;
    pv::SpanColumn<int32_t> xs;
    pv::WalkEdges(
        v, n, [v](int i) { return v[i].x; }, xs);
    // The rows: from the smallest to the largest start row of a non-horizontal edge; none when
    // every edge is horizontal.
    int top = INT_MAX, bottom = INT_MIN;
    for (int k = 0; k < n; ++k) {
        const int y0 = v[k].y;
        if (y0 == v[(k + 1) % n].y) continue;
        top = std::min(top, y0);
        bottom = std::max(bottom, y0);
    }
    if (bottom <= top) return;
    const pv::RowRange range{top, bottom};
    uint8_t pattern[16];
    pv::BuildHalftonePattern(colors[0], layout, pattern);
    pv::SpanColumn<int32_t> channel[3];
    if (kind == Kind::Gouraud) {
        for (int c = 0; c < 3; ++c) {
            pv::WalkEdges(
                v, n,
                [&](int i) {
                    return static_cast<int32_t>(
                        pv::kColorSixteenths[(clipped.colors[i] >> (8 * c)) & 0xFF]);
                },
                channel[c]);
        }
    }
    for (int row = range.top; row <= range.bottom; ++row) {
        uint8_t *line = frame.bits() + static_cast<ptrdiff_t>(row) * frame.stride();
        const int32_t left = std::min(xs.down[row], xs.up[row]);
        const int32_t right = std::max(xs.down[row], xs.up[row]);
        switch (kind) {
            case Kind::Solid:
                for (int x = left; x <= right; ++x) line[x] = pv::PaletteIndex(colors[0], layout);
                break;
            case Kind::Halftone:
                for (int x = left; x <= right; ++x) line[x] = pattern[4 * (row & 3) + (x & 3)];
                break;
            case Kind::Gouraud:
                pv::FillGouraudSpanReference(
                    frame.bits(), frame.stride(), xs.down[row], row, xs.up[row],
                    {channel[0].down[row], channel[1].down[row], channel[2].down[row]},
                    {channel[0].up[row], channel[1].up[row], channel[2].up[row]},
                    pv::PixelLookup(layout));
                break;
        }
    }
}

class FastFills : public RasterTest {
protected:
    void WholePolygons();
    void RunsOfEveryLength();
};

// The two frames hold the same pixels (compared byte by byte; the pictures are made only for
// the failure message).
::testing::AssertionResult SamePixels(GuardedFrame &fast, GuardedFrame &plain) {
    for (int row = 0; row < fast.lines(); ++row) {
        const uint8_t *a = fast.bits() + static_cast<ptrdiff_t>(row) * fast.stride();
        const uint8_t *b = plain.bits() + static_cast<ptrdiff_t>(row) * plain.stride();
        if (std::memcmp(a, b, static_cast<size_t>(fast.width())) != 0) {
            return ::testing::AssertionFailure()
                   << "buffer row " << row << " differs; fast:" << fast.Numbers()
                   << "rule:" << plain.Numbers();
        }
    }
    return ::testing::AssertionSuccess();
}

// Runs body once with each Gouraud run painter the processor has, and with each solid row
// writer (word stores, and masked stores where there is AVX-512BW) taken in turn alongside,
// then leaves the best of both on.
template <typename Body>
void WithEachWriter(Body body) {
    const std::vector<pv::GouraudPath> paths = AvailablePaths();
    const pv::GouraudPath best = pv::CurrentGouraudPath();
    for (size_t i = 0; i < std::max<size_t>(paths.size(), 2); ++i) {
        const bool masked = pv::UseMaskedSpans(i % 2 == 1);
        const pv::GouraudPath path = paths[std::min(i, paths.size() - 1)];
        ASSERT_TRUE(pv::UseGouraudPath(path));
        SCOPED_TRACE(std::string(masked ? "masked" : "word-stored") + " solid and halftone rows, " +
                     PathName(path) + " Gouraud runs");
        body();
    }
    pv::UseMaskedSpans(true);
    pv::UseGouraudPath(best);
}

TEST_F(FastFills, WholePolygonsMatchThePixelByPixelRules) {
    WithEachWriter([this] { WholePolygons(); });
}

void FastFills::WholePolygons() {
    std::mt19937 random(77);
    for (int layout = 0; layout < 2; ++layout) {
        OpenPalette(layout);
        for (const bool bottomUp : {false, true}) {
            for (const int width : {1, 37, 131, 301}) {
                const int lines = width == 1 ? 9 : 41;
                GuardedFrame fast(width, lines, bottomUp), plain(width, lines, bottomUp);
                for (int trial = 0; trial < 600; ++trial) {
                    const Kind kind = static_cast<Kind>(trial % 3);
                    const int count = 1 + static_cast<int>(random() % 9);
                    std::vector<POINT> points(static_cast<size_t>(count));
                    std::vector<uint32_t> colors(static_cast<size_t>(count));
                    for (int i = 0; i < count; ++i) {
                        points[i] = {RandomCoordinate(random, width),
                                     RandomCoordinate(random, lines)};
                        colors[i] = static_cast<uint32_t>(random() & 0xFFFFFF);
                    }
                    fast.Attach();
                    switch (kind) {
                        case Kind::Solid:
                            PvFillPolygon(points.data(), count, colors[0]);
                            break;
                        case Kind::Halftone:
                            PvFillPolygonHalftone(points.data(), count, colors[0]);
                            break;
                        case Kind::Gouraud:
                            PvFillPolygonGouraudShading(points.data(), count, colors.data());
                            break;
                    }
                    ReferenceFill(kind, plain, layout, points.data(), count, colors.data());
                    ASSERT_TRUE(SamePixels(fast, plain))
                        << "layout " << layout << (bottomUp ? " bottom-up" : " top-down")
                        << " width " << width << " trial " << trial << " filler "
                        << static_cast<int>(kind);
                }
                ASSERT_TRUE(fast.TouchedOutside().empty());
                EXPECT_GT(fast.CountWritten(), 0);
            }
        }
        ClosePalette();
    }
}

// Edges of every height up to the tallest frame: the three channels of an edge are walked
// together, which must give each channel's own nearest-integer walk, whatever the colours'
// directions and the edge's length (quotients of short edges, remainders of long ones).
TEST_F(FastFills, TallGouraudPolygonsMatchThePixelByPixelRule) {
    std::mt19937 random(5);
    OpenPalette(1);
    for (const bool bottomUp : {false, true}) {
        GuardedFrame fast(23, pv::kSpanRows, bottomUp), plain(23, pv::kSpanRows, bottomUp);
        for (int trial = 0; trial < 150; ++trial) {
            const int32_t top = static_cast<int32_t>(random() % 200);
            const int32_t height =
                trial < 100 ? 2 + trial : static_cast<int32_t>(random() % (pv::kSpanRows - top));
            const POINT points[3] = {{static_cast<LONG>(random() % 23), top},
                                     {static_cast<LONG>(random() % 23), top + height},
                                     {static_cast<LONG>(random() % 23), top + height / 3}};
            uint32_t colors[3];
            for (uint32_t &color : colors) {
                color = static_cast<uint32_t>(random() & 0xFFFFFF);
                if (random() % 3 == 0) color = random() % 2 ? 0xFFFFFF : 0;
            }
            fast.Attach();
            PvFillPolygonGouraudShading(points, 3, colors);
            ReferenceFill(Kind::Gouraud, plain, 1, points, 3, colors);
            ASSERT_TRUE(SamePixels(fast, plain)) << (bottomUp ? "bottom-up" : "top-down")
                                                 << " trial " << trial << " height " << height;
        }
        ASSERT_TRUE(fast.TouchedOutside().empty());
    }
    ClosePalette();
}

// Long halftone runs with each store width the processor has, at every start alignment and
// column phase: the same bytes as the pixel rule.
TEST_F(FastFills, HalftoneStoresOfEveryWidthMatchTheRule) {
    int widths = 0;
    for (int layout = 0; layout < 2; ++layout) {
        OpenPalette(layout);
        for (const int bytes : {16, 32, 64}) {
            if (!pv::UseHalftoneStores(bytes)) continue;
            widths += layout == 0;
            for (const bool bottomUp : {false, true}) {
                GuardedFrame fast(333, 6, bottomUp), plain(333, 6, bottomUp);
                for (int length = 60; length <= 270; length += 3) {
                    for (int start = 0; start < 64; start += 5) {
                        const int right = start + length - 1;
                        const POINT shape[4] = {{start, 0}, {right, 0}, {right, 5}, {start, 5}};
                        const uint32_t color = 0x305070u + 0x030201u * static_cast<uint32_t>(start);
                        fast.Attach();
                        PvFillPolygonHalftone(shape, 4, color);
                        ReferenceFill(Kind::Halftone, plain, layout, shape, 4, &color);
                        ASSERT_TRUE(SamePixels(fast, plain))
                            << bytes << "-byte stores, layout " << layout << " length " << length
                            << " start " << start << (bottomUp ? " bottom-up" : " top-down");
                    }
                }
                ASSERT_TRUE(fast.TouchedOutside().empty());
            }
        }
        ClosePalette();
    }
    pv::UseHalftoneStores(64) || pv::UseHalftoneStores(32) || pv::UseHalftoneStores(16);
    EXPECT_GE(widths, 1);
}

// Runs of every length from 1 to 130 at every start column phase and row phase: rectangles
// and slanted quadrilaterals whose rows are those runs, in all three fillers.
TEST_F(FastFills, RunsOfEveryLengthMatchThePixelByPixelRules) {
    WithEachWriter([this] { RunsOfEveryLength(); });
}

void FastFills::RunsOfEveryLength() {
    for (int layout = 0; layout < 2; ++layout) {
        OpenPalette(layout);
        for (const bool bottomUp : {false, true}) {
            GuardedFrame fast(141, 9, bottomUp), plain(141, 9, bottomUp);
            for (int length = 1; length <= 130; ++length) {
                for (int start = 0; start < 8; ++start) {
                    const int right = start + length - 1;
                    const POINT shapes[2][4] = {
                        {{start, 1}, {right, 1}, {right, 7}, {start, 7}},
                        {{start, 0}, {right, 0}, {right + 3, 8}, {start + 2, 8}}};
                    const uint32_t colors[4] = {
                        0x2060C0u + 0x10101u * static_cast<uint32_t>(length), 0xF0F0F0, 0x0000FF,
                        0x10A040};
                    for (const auto &shape : shapes) {
                        for (const Kind kind : {Kind::Solid, Kind::Halftone, Kind::Gouraud}) {
                            fast.Attach();
                            switch (kind) {
                                case Kind::Solid:
                                    PvFillPolygon(shape, 4, colors[0]);
                                    break;
                                case Kind::Halftone:
                                    PvFillPolygonHalftone(shape, 4, colors[0]);
                                    break;
                                case Kind::Gouraud:
                                    PvFillPolygonGouraudShading(shape, 4, colors);
                                    break;
                            }
                            ReferenceFill(kind, plain, layout, shape, 4, colors);
                            ASSERT_TRUE(SamePixels(fast, plain))
                                << "layout " << layout << (bottomUp ? " bottom-up" : " top-down")
                                << " length " << length << " start " << start << " filler "
                                << static_cast<int>(kind);
                        }
                    }
                }
            }
            ASSERT_TRUE(fast.TouchedOutside().empty());
        }
        ClosePalette();
    }
}

}  // namespace
}  // namespace rastertest
