// Polygon: a filled polygon with the DC's brush (alternate fill, pixels sampled at their
// top-left corners, left and top borders included, right and bottom ones excluded) outlined
// with its pen, clipped to the DC's surface.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "gdi_registry.h"
#include "lines.h"
#include "polygon_fill.h"
#include "surface.h"

namespace platform {

namespace {

// First column at or right of where the edge crosses row y, the row's sample line through the
// pixels' top-left corners: ceil(x0 + (y - y0) (x1 - x0) / (y1 - y0)) with y0 < y1, formed over
// y1 - y0 in 128 bits because the points may lie anywhere in the int32 range.
int64_t CrossingColumn(POINT p0, POINT p1, int64_t y) {
    const int64_t dy = int64_t{p1.y} - p0.y, dx = int64_t{p1.x} - p0.x;
    const __int128 numerator =
        static_cast<__int128>(p0.x) * dy + static_cast<__int128>(y - int64_t{p0.y}) * dx;
    __int128 quotient = numerator / dy;
    if (numerator % dy != 0 && numerator > 0) ++quotient;
    return static_cast<int64_t>(std::clamp<__int128>(quotient, INT32_MIN, INT32_MAX));
}

}  // namespace

// Alternate (even-odd) fill: each pixel is sampled at its top-left corner, the integer point
// (x, y). An edge covers the rows from its upper end to just above its lower end; on each row
// the crossings, sorted, pair up into runs [left, right). So a sample exactly on a left edge or
// a top edge is inside, one exactly on a right edge or a bottom edge is outside. Here each
// crossing is formed on its own with CrossingColumn: the form the stepped walk below must agree
// with.
static void FillAlternateByRows(const Surface &surface, const POINT *points, int count,
                                PixelValue pixel, int64_t *crossings) {
    int64_t top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min<int64_t>(top, points[i].y);
        bottom = std::max<int64_t>(bottom, points[i].y);
    }
    top = std::max<int64_t>(top, 0);
    bottom = std::min<int64_t>(bottom, surface.height);
    for (int64_t y = top; y < bottom; ++y) {
        int found = 0;
        for (int i = 0; i < count; ++i) {
            POINT p0 = points[i], p1 = points[i + 1 == count ? 0 : i + 1];
            if (p0.y == p1.y) continue;
            if (p0.y > p1.y) std::swap(p0, p1);
            if (y < p0.y || y >= p1.y) continue;
            crossings[found++] = CrossingColumn(p0, p1, y);
        }
        std::sort(crossings, crossings + found);
        for (int k = 0; k + 1 < found; k += 2) {
            const int64_t left = std::max<int64_t>(crossings[k], 0);
            const int64_t right = std::min<int64_t>(crossings[k + 1], surface.width);
            if (left < right)
                FillSpan(surface, static_cast<int>(y), static_cast<int>(left),
                         static_cast<int>(right), pixel);
        }
    }
}

namespace {

// One edge of the stepped walk: its rows [first, end) on the surface, and its crossing
// ceil(N / dy) for N = x0 dy + (y - y0) dx kept as floor quotient and remainder, N growing by
// dx per row. On its rows the crossing lies between the edge's two x values, so it never needs
// the clamp of CrossingColumn.
struct EdgeWalk {
    int64_t first, end;
    int64_t quotient, remainder;              // floor(N / dy), N - quotient dy in [0, dy)
    int64_t dy, stepQuotient, stepRemainder;  // floor(dx / dy), dx - that dy
    int64_t Crossing() const { return quotient + (remainder != 0); }
    // The carry of the remainder comes about as often as not on slanted edges: taken as a mask
    // rather than a branch.
    void Step() {
        remainder += stepRemainder;
        const int64_t carry = -static_cast<int64_t>(remainder >= dy);  // all ones or zero
        remainder -= dy & carry;
        quotient += stepQuotient - carry;
    }
};

inline int64_t FloorDivide(__int128 n, int64_t d, int64_t &rest) {
    if (n >= INT64_MIN && n <= INT64_MAX) {  // the usual case, without a 128-bit division
        const int64_t narrow = static_cast<int64_t>(n);
        int64_t q = narrow / d;
        if (narrow % d < 0) --q;
        rest = narrow - q * d;
        return q;
    }
    __int128 q = n / d;
    if (n % d < 0) --q;
    rest = static_cast<int64_t>(n - q * d);
    return static_cast<int64_t>(q);
}

// The fill of FillAlternateByRows with every edge's crossing stepped from row to row: one
// 128-bit division per edge instead of one per edge and row. walks holds count entries.
void FillAlternate(const Surface &surface, const POINT *points, int count, PixelValue pixel,
                   int64_t *crossings, EdgeWalk *walks) {
    int64_t top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min<int64_t>(top, points[i].y);
        bottom = std::max<int64_t>(bottom, points[i].y);
    }
    top = std::max<int64_t>(top, 0);
    bottom = std::min<int64_t>(bottom, surface.height);
    if (top >= bottom) return;
    int edges = 0;
    for (int i = 0; i < count; ++i) {
        POINT p0 = points[i], p1 = points[i + 1 == count ? 0 : i + 1];
        if (p0.y == p1.y) continue;
        if (p0.y > p1.y) std::swap(p0, p1);
        EdgeWalk &w = walks[edges];
        w.first = std::max<int64_t>(p0.y, top);
        w.end = std::min<int64_t>(p1.y, bottom);
        if (w.first >= w.end) continue;
        w.dy = int64_t{p1.y} - p0.y;
        const int64_t dx = int64_t{p1.x} - p0.x;
        w.stepQuotient = FloorDivide(dx, w.dy, w.stepRemainder);
        const __int128 n = static_cast<__int128>(p0.x) * w.dy +
                           static_cast<__int128>(w.first - int64_t{p0.y}) * dx;
        w.quotient = FloorDivide(n, w.dy, w.remainder);
        ++edges;
    }
    for (int64_t y = top; y < bottom; ++y) {
        int found = 0;
        for (int e = 0; e < edges; ++e) {
            EdgeWalk &w = walks[e];
            if (static_cast<uint64_t>(y - w.first) >= static_cast<uint64_t>(w.end - w.first)) {
                continue;
            }
            // Insertion keeps the row's crossings sorted; rows rarely have more than two.
            const int64_t x = w.Crossing();
            int k = found++;
            for (; k > 0 && crossings[k - 1] > x; --k) crossings[k] = crossings[k - 1];
            crossings[k] = x;
            w.Step();
        }
        for (int k = 0; k + 1 < found; k += 2) {
            const int64_t left = std::max<int64_t>(crossings[k], 0);
            const int64_t right = std::min<int64_t>(crossings[k + 1], surface.width);
            if (left < right)
                FillSpan(surface, static_cast<int>(y), static_cast<int>(left),
                         static_cast<int>(right), pixel);
        }
    }
}

// Sets up the walk of the edge p0-p1 (p0.y < p1.y) over its rows in [top, bottom); false when
// it has none there.
bool StartEdge(POINT p0, POINT p1, int64_t top, int64_t bottom, EdgeWalk &w) {
    w.first = std::max<int64_t>(p0.y, top);
    w.end = std::min<int64_t>(p1.y, bottom);
    if (w.first >= w.end) return false;
    w.dy = int64_t{p1.y} - p0.y;
    const int64_t dx = int64_t{p1.x} - p0.x;
    w.stepQuotient = FloorDivide(dx, w.dy, w.stepRemainder);
    if (w.first == p0.y) {  // N = x0 dy: no division needed
        w.quotient = p0.x;
        w.remainder = 0;
        return true;
    }
    const __int128 n =
        static_cast<__int128>(p0.x) * w.dy + static_cast<__int128>(w.first - int64_t{p0.y}) * dx;
    w.quotient = FloorDivide(n, w.dy, w.remainder);
    return true;
}

// An outline whose y grows once and shrinks once (counted cyclically, level edges left out) is
// crossed by exactly one edge of the way down and one of the way up on every row between its
// top and its bottom, so each row's crossings are those two, with no edge list to search or
// sort. Convex polygons, and so every triangle, are such outlines.
// walks holds count entries: the edges going down from its start, those coming up from its end.
bool FillMonotone(const Surface &surface, const POINT *points, int count, PixelValue pixel,
                  EdgeWalk *walks) {
    int turns = 0, lowest = 0, lastSign = 0, firstSign = 0;
    for (int i = 0; i < count; ++i) {
        if (points[i].y < points[lowest].y) lowest = i;
        const int next = i + 1 == count ? 0 : i + 1;
        const int sign = (points[next].y > points[i].y) - (points[next].y < points[i].y);
        if (sign == 0) continue;
        if (firstSign == 0) firstSign = sign;
        turns += lastSign != 0 && sign != lastSign;
        lastSign = sign;
    }
    turns += lastSign != 0 && firstSign != lastSign;
    if (turns != 2) return turns == 0;  // no turn at all: every edge level, nothing to fill
    const int64_t top = std::max<int64_t>(points[lowest].y, 0);
    int64_t bottom = points[lowest].y;
    for (int i = 0; i < count; ++i) bottom = std::max<int64_t>(bottom, points[i].y);
    bottom = std::min<int64_t>(bottom, surface.height);
    if (top >= bottom || !surface.valid()) return true;
    // From the lowest point on, the edges going down come first, in the order of their rows;
    // the edges coming back up then follow in the reverse order of theirs.
    EdgeWalk *down = walks, *up = walks + count;
    int downs = 0, ups = 0;
    for (int k = 0; k < count; ++k) {
        const int i = lowest + k < count ? lowest + k : lowest + k - count;
        const POINT p0 = points[i], p1 = points[i + 1 == count ? 0 : i + 1];
        if (p0.y < p1.y) {
            downs += StartEdge(p0, p1, top, bottom, down[downs]);
        } else if (p0.y > p1.y && StartEdge(p1, p0, top, bottom, up[-1 - ups])) {
            ++ups;
        }
    }
    up -= ups;
    const EdgeWalk *downLast = down + downs - 1, *upLast = up + ups - 1;
    const bool words = surface.bitCount == 32;
    const int64_t width = surface.width;
    const ptrdiff_t pitch = surface.pitch;
    uint8_t *row = surface.top + pitch * top;
    // The two edges of the rows up to the nearer of their ends, walked in locals.
    EdgeWalk left = *down, right = *up;
    for (int64_t y = top;;) {
        for (const int64_t stop = std::min(left.end, right.end); y < stop; ++y, row += pitch) {
            const int64_t a = left.Crossing(), b = right.Crossing();
            left.Step();
            right.Step();
            const int64_t x0 = std::max<int64_t>(std::min(a, b), 0);
            const int64_t x1 = std::min(std::max(a, b), width);
            if (x0 >= x1) continue;
            if (words) {
                FillPixels32(row + 4 * x0, pixel.value, x1 - x0);
            } else {
                FillSpan(surface, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1),
                         pixel);
            }
        }
        if (y >= bottom) break;
        if (left.end <= y) {
            if (down == downLast) break;
            left = *++down;
        }
        if (right.end <= y) {
            if (up == upLast) break;
            right = *++up;
        }
    }
    return true;
}

}  // namespace

bool FillMonotoneInterior(const Surface &surface, const POINT *points, int count,
                          PixelValue pixel) {
    std::vector<EdgeWalk> walks(static_cast<size_t>(count));
    return FillMonotone(surface, points, count, pixel, walks.data());
}

void FillPolygonInterior(const Surface &surface, const POINT *points, int count, PixelValue pixel,
                         bool byRows) {
    // Each edge crosses a row at most once; small polygons keep their crossings on the stack.
    constexpr int kStackCrossings = 64;
    int64_t onStack[kStackCrossings];
    EdgeWalk walksOnStack[kStackCrossings];
    std::vector<int64_t> onHeap;
    std::vector<EdgeWalk> walksOnHeap;
    int64_t *crossings = onStack;
    EdgeWalk *walks = walksOnStack;
    if (count > kStackCrossings) {
        onHeap.resize(static_cast<size_t>(count));
        walksOnHeap.resize(static_cast<size_t>(count));
        crossings = onHeap.data();
        walks = walksOnHeap.data();
    }
    if (byRows) {
        FillAlternateByRows(surface, points, count, pixel, crossings);
    } else if (!FillMonotone(surface, points, count, pixel, walks)) {
        FillAlternate(surface, points, count, pixel, crossings, walks);
    }
}

}  // namespace platform

// Needs at least two points. The interior is filled with the brush unless it is the null
// brush, then the closed outline is drawn with the pen unless it is the null pen.
extern "C" PLATFORM_API BOOL Polygon(HDC dc, const POINT *points, int count) {
    using namespace platform;
    if (!IsLiveDc(dc) || points == nullptr || count < 2) return FALSE;
    const Surface surface = LiveDcSurface(dc);
    if (!surface.valid()) return TRUE;
    if (dc->brush != nullptr && !dc->brush->null) {
        FillPolygonInterior(surface, points, count, MapDcColor(dc, surface, BrushColor(dc)), false);
    }
    if (dc->pen != nullptr && !dc->pen->null) {
        const PixelValue pen = MapDcColor(dc, surface, dc->pen->color);
        for (int i = 0; i < count; ++i)
            DrawLine(surface, points[i], points[i + 1 == count ? 0 : i + 1], pen);
    }
    return TRUE;
}
