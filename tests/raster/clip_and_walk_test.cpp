// The frame clipper and the span table's edge walk, checked against their defining formulas.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>

#include "raster/clip_to_frame.h"
#include "raster/span_table.h"

namespace rastertest {
namespace {

std::string Text(const POINT *points, const uint32_t *colors, int count) {
    std::ostringstream out;
    for (int i = 0; i < count; ++i) {
        out << "(" << points[i].x << "," << points[i].y;
        if (colors) out << " #" << std::hex << colors[i] << std::dec;
        out << ") ";
    }
    return out.str();
}

struct ClipCase {
    const char *name;
    std::vector<POINT> input;
    pv::ClipAxis axis;
    int hi;
    const char *expected;
};

TEST(ClipToFrame, EmitsCrossingsMeasuredFromThePreviousPoint) {
    const ClipCase cases[] = {
        {"edge (-10,0)-(10,20) cut at (0,10)",
         {{-10, 0}, {10, 20}, {10, 0}},
         pv::ClipAxis::X,
         31,
         "(0,0) (0,10) (10,20) (10,0) "},
        {"high bound",
         {{5, 0}, {45, 40}, {5, 40}},
         pv::ClipAxis::X,
         25,
         "(5,0) (25,20) (25,40) (5,40) "},
        {"jump over the band: low then high",
         {{-10, 0}, {40, 5}, {40, 9}, {-10, 9}},
         pv::ClipAxis::X,
         9,
         "(0,1) (9,2) (9,9) (0,9) "},
        {"y stage",
         {{0, -10}, {20, 10}, {0, 10}},
         pv::ClipAxis::Y,
         5,
         "(0,5) (0,0) (10,0) (15,5) "},
        {"wholly below", {{-5, 0}, {-1, 9}, {-9, 3}}, pv::ClipAxis::X, 9, ""},
        {"wholly above", {{15, 0}, {11, 9}, {99, 3}}, pv::ClipAxis::X, 9, ""},
        {"enclosing comes out as the band",
         {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}},
         pv::ClipAxis::X,
         9,
         "(0,-100) (9,-100) (9,100) (0,100) "},
    };
    for (const ClipCase &c : cases) {
        POINT out[pv::kClipCapacity];
        const int n = pv::ClipToFrame(c.input.data(), nullptr, static_cast<int>(c.input.size()),
                                      c.axis, c.hi, {out, nullptr, pv::kClipCapacity});
        EXPECT_EQ(Text(out, nullptr, n), c.expected) << c.name;
    }
}

// Black at (-10, 5) to white at (10, 5) crosses x = 0 at 128; walked the other way the
// crossing is measured from white and MulDiv's halves away from zero give 127.
TEST(ClipToFrame, CarriesColoursMixedLikeTheCoordinate) {
    const POINT forward[] = {{-10, 5}, {10, 5}, {10, 9}};
    const uint32_t forwardColors[] = {0x000000, 0xFFFFFF, 0xFFFFFF};
    POINT out[8];
    uint32_t colors[8];
    int n = pv::ClipToFrame(forward, forwardColors, 3, pv::ClipAxis::X, 31, {out, colors, 8});
    EXPECT_EQ(Text(out, colors, n), "(0,7 #7f7f7f) (0,5 #808080) (10,5 #ffffff) (10,9 #ffffff) ");
    const POINT backward[] = {{10, 5}, {-10, 5}, {10, 9}};
    const uint32_t backwardColors[] = {0xFFFFFF, 0x000000, 0xFFFFFF};
    n = pv::ClipToFrame(backward, backwardColors, 3, pv::ClipAxis::X, 31, {out, colors, 8});
    EXPECT_EQ(Text(out, colors, n), "(10,5 #ffffff) (0,5 #7f7f7f) (0,7 #808080) (10,9 #ffffff) ");
    EXPECT_EQ(pv::MixColor(0x00FF00, 0x0000FF, -1, 4), 0x00BF40u);
}

TEST(ClipToFrame, RefusesOutputThatWouldNotFit) {
    const POINT zigzag[] = {{-1, 0}, {20, 1}, {-1, 2}, {20, 3}};
    POINT out[7];
    EXPECT_EQ(pv::ClipToFrame(zigzag, nullptr, 4, pv::ClipAxis::X, 9, {out, nullptr, 7}), -1);
    POINT room[8];
    EXPECT_EQ(pv::ClipToFrame(zigzag, nullptr, 4, pv::ClipAxis::X, 9, {room, nullptr, 8}), 8);
}

// Extreme points: the crossing's other coordinate stays between the edge's ends and fits.
TEST(ClipToFrame, ExtremeCoordinatesCrossWithoutOverflow) {
    const POINT points[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    POINT out[8];
    const int n = pv::ClipToFrame(points, nullptr, 3, pv::ClipAxis::X, 99, {out, nullptr, 8});
    // The diagonal y = x from -2^31 to 2^31 - 1 meets x = 0 at y = 0 and x = 99 at y = 99.
    EXPECT_EQ(Text(out, nullptr, n), "(0,0) (99,99) (99,2147483647) (0,2147483647) ");
    EXPECT_EQ(pv::MulDiv64(-5, 1, 2), -3);
    EXPECT_EQ(pv::MulDiv64(5, 1, 2), 3);
    EXPECT_EQ(pv::MulDiv64(int64_t{1} << 32, int64_t{1} << 32, int64_t{1} << 33), int64_t{1} << 31);
}

struct MulDivCase {
    int64_t number, numerator, denominator, result;
};

// Both forms give the nearest integer, exact halves away from zero, also where the product
// needs more than 64 bits; the two agree on random operands of up to 34 bits.
TEST(ClipToFrame, MulDiv64RoundsTheWideProductInBothForms) {
    const MulDivCase cases[] = {
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {5, -1, 2, -3},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {7, 3, 2, 11},
        {-7, 3, 2, -11},
        {int64_t{1} << 32, int64_t{1} << 32, int64_t{1} << 33, int64_t{1} << 31},
        {4294967295, 4294967295, 3, 6148914688373205675},
        {-4294967295, 4294967295, 7, -2635249152159945289},
        {8589934592, -8589934592, 17179869185, -4294967296},
        {-4294967296, 4294967294, -4294967296, 4294967294},
        {4294967295, 4294967295, 2147483647, 8589934592},
        {123456789012, 987654321, -1000003, -121932265327691},
        {0, int64_t{1} << 40, -5, 0},
        // Divisors of the largest magnitudes, 2^63 - 1 and 2^63.
        {INT64_MIN, 3, INT64_MIN, 3},
        {INT64_MIN, -5, INT64_MIN, -5},
        {INT64_MAX, 2, INT64_MIN, -2},
        {INT64_MAX, INT64_MAX, INT64_MIN, -9223372036854775806},
        {1099511627783, 1073741827, INT64_MIN + 1, -128},
    };
    for (const MulDivCase &c : cases) {
        EXPECT_EQ(pv::MulDiv64(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
        EXPECT_EQ(pv::MulDiv64Halves(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator << " (halves)";
    }
    std::mt19937_64 random(11);
    for (int trial = 0; trial < 20000; ++trial) {
        // Operands of 1 to 34 bits, as coordinate differences have, with random signs.
        const auto operand = [&random] {
            const int bits = 1 + static_cast<int>(random() % 34);
            const int64_t value = static_cast<int64_t>(random() >> (64 - bits));
            return random() % 2 != 0 ? -value : value;
        };
        const int64_t number = operand(), numerator = operand();
        int64_t denominator = operand();
        if (denominator == 0) denominator = 1;
        ASSERT_EQ(pv::MulDiv64Halves(number, numerator, denominator),
                  pv::MulDiv64(number, numerator, denominator))
            << number << " * " << numerator << " / " << denominator;
    }
}

// Row y0 + k of an edge holds u0 plus the nearest integer to k (u1 - u0) / n, exact halves
// toward u0; both end rows are written.
TEST(EdgeWalk, MatchesTheNearestIntegerRule) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> row(0, 99), value(-300, 300);
    pv::SpanColumn<int32_t> column;
    for (int trial = 0; trial < 2000; ++trial) {
        const int y0 = row(random), y1 = row(random), u0 = value(random), u1 = value(random);
        if (y0 == y1) continue;
        pv::WalkEdge(y0, y1, u0, u1, column.down);
        const int n = std::abs(y1 - y0);
        for (int k = 0; k <= n; ++k) {
            const long twice = 2L * k * (u1 - u0);  // 2 k d; nearest of k d / n, halves toward 0
            long offset = (std::abs(twice) + n - 1) / (2L * n);
            if (twice < 0) offset = -offset;
            const int y = y1 > y0 ? y0 + k : y0 - k;
            ASSERT_EQ(column.down[y], u0 + offset)
                << "edge (" << u0 << "," << y0 << ")-(" << u1 << "," << y1 << ") k " << k;
        }
    }
}

// The edge step's quotient and remainder through a double division equal the integer
// operators' on every operand: random ones over the whole 32-bit range, small divisors (the
// rows of short edges), quotients just below and at whole numbers, and the extremes.
TEST(EdgeWalk, DivisionOfTheStepMatchesTheIntegerOperators) {
    auto check = [](int32_t d, int32_t n) {
        const pv::EdgeStep step = pv::DivideEdge(d, n);
        ASSERT_EQ(step.quotient, d / n) << d << " / " << n;
        ASSERT_EQ(step.remainder, d % n) << d << " % " << n;
    };
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX), positive(1, INT32_MAX),
        rows(1, 4096);
    for (int trial = 0; trial < 200000; ++trial) {
        check(any(random), positive(random));
        check(any(random), rows(random));
        const int32_t n = rows(random);
        const int32_t k = any(random) / n;
        for (int32_t offset = -1; offset <= 1; ++offset) {
            const int64_t d = static_cast<int64_t>(k) * n + offset;
            if (d >= INT32_MIN && d <= INT32_MAX) check(static_cast<int32_t>(d), n);
        }
    }
    const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
    for (int32_t d : extremes) {
        for (int32_t n : {1, 2, 3, 4095, 4096, INT32_MAX - 1, INT32_MAX}) check(d, n);
    }
    // Magnitudes: the reciprocal form for short edges, all of its divisors at multiples and
    // their neighbours up to its largest dividend, and the division past either bound.
    auto checkMagnitude = [](int32_t d, int32_t n) {
        const pv::EdgeStep step = pv::DivideEdgeMagnitude(d, n);
        ASSERT_EQ(step.quotient, d / n) << d << " / " << n;
        ASSERT_EQ(step.remainder, d % n) << d << " % " << n;
    };
    std::uniform_int_distribution<int32_t> small(0, pv::kEdgeReciprocalDividend - 1);
    for (int32_t n = 1; n <= pv::kEdgeReciprocalRows; ++n) {
        for (int32_t d = 0; d < 4 * n + 2; ++d) checkMagnitude(d, n);
        for (int trial = 0; trial < 2000; ++trial) {
            const int32_t d = small(random);
            checkMagnitude(d, n);
            const int32_t multiple = d / n * n;
            checkMagnitude(multiple, n);
            if (multiple > 0) checkMagnitude(multiple - 1, n);
        }
        for (int32_t d :
             {pv::kEdgeReciprocalDividend - 1, pv::kEdgeReciprocalDividend, INT32_MAX}) {
            checkMagnitude(d, n);
        }
    }
}

// The walk on long edges with ends far apart, where the step's quotient and remainder are
// large: every row against the nearest-integer rule.
TEST(EdgeWalk, LongEdgesWithFarEndsMatchTheNearestIntegerRule) {
    std::mt19937 random(13);
    std::uniform_int_distribution<int> row(0, pv::kSpanRows - 1);
    std::uniform_int_distribution<int32_t> value(-1000000000, 1000000000);
    pv::SpanColumn<int32_t> column;
    for (int trial = 0; trial < 300; ++trial) {
        const int y0 = row(random), y1 = row(random);
        const int32_t u0 = value(random), u1 = value(random);
        if (y0 == y1) continue;
        pv::WalkEdge(y0, y1, u0, u1, column.up);
        const int n = std::abs(y1 - y0);
        for (int k = 0; k <= n; ++k) {
            const int64_t twice = 2LL * k * (static_cast<int64_t>(u1) - u0);
            int64_t offset = (std::abs(twice) + n - 1) / (2LL * n);
            if (twice < 0) offset = -offset;
            const int y = y1 > y0 ? y0 + k : y0 - k;
            ASSERT_EQ(column.up[y], u0 + offset)
                << "edge (" << u0 << "," << y0 << ")-(" << u1 << "," << y1 << ") k " << k;
        }
    }
}

TEST(EdgeWalk, RowRangeComesFromStartRowsOfSlantedEdges) {
    const auto x = [](const POINT *v) { return [v](int i) { return v[i].x; }; };
    auto column = std::make_unique<pv::SpanColumn<int32_t>>();
    const POINT triangle[] = {{0, 3}, {9, 3}, {4, 8}};
    const pv::RowRange range = pv::WalkEdges(triangle, 3, x(triangle), *column);
    EXPECT_EQ(range.top, 3);
    EXPECT_EQ(range.bottom, 8);
    const POINT flat[] = {{0, 3}, {9, 3}, {4, 3}};
    EXPECT_TRUE(pv::WalkEdges(flat, 3, x(flat), *column).empty());
}

}  // namespace
}  // namespace rastertest
