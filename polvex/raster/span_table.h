// The span table of the 8-bit fillers and its integer edge walk, shared by the solid, halftone
// and Gouraud fills: each buffer row gets one x from a downward edge and one from an upward
// edge, and a pixel kernel chosen per polygon paints the row between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "polvex/polvex.h"

namespace pv {

// Rows of the span tables, and so the tallest frame buffer that the 8-bit fills draw into;
// taller buffers are left untouched rather than drawn in part.
constexpr int kSpanRows = 4096;

// One x (or one channel value) per row for downward and for upward edges. Not cleared: every
// row between the topmost and the bottommost vertex is written by both directions first.
template <typename Entry>
struct SpanColumn {
    Entry down[kSpanRows];
    Entry up[kSpanRows];
};

// The rows a polygon paints: from the smallest to the largest start row of its
// non-horizontal edges, both included. A polygon lying on one row has none and comes out
// empty. The edge walks gather it as they go.
struct RowRange {
    int top = kSpanRows;
    int bottom = 0;
    bool empty() const { return bottom - top <= 0; }
    // Widens the range to take in y, the start row of a non-horizontal edge.
    void Take(int y) {
        top = y < top ? y : top;
        bottom = y > bottom ? y : bottom;
    }
};

struct EdgeStep {
    int32_t quotient;
    int32_t remainder;
};

// d / n and d % n as the integer operators give them (quotient toward zero), n >= 1, through
// one double division: both operands are integers of at most 2^31 in magnitude, so the rounded
// quotient lies within 2^-52 (|d| + n) / n of the exact one, closer than 1/n, and never reaches
// the next integer; its truncation is the integer quotient. On the short edges of small
// polygons this costs less than an integer division, which dominated their walk.
inline EdgeStep DivideEdge(int32_t d, int32_t n) {
    const int32_t q = static_cast<int32_t>(static_cast<double>(d) / static_cast<double>(n));
    return {q, d - q * n};
}

// Edges shorter than this many rows with a difference below kEdgeReciprocalDividend divide by
// a multiplication with ceil(2^32 / n).
constexpr int32_t kEdgeReciprocalRows = 256;
constexpr int32_t kEdgeReciprocalDividend = 1 << 24;

struct EdgeReciprocals {
    uint64_t m[kEdgeReciprocalRows] = {};
    constexpr EdgeReciprocals() {
        for (int32_t n = 1; n < kEdgeReciprocalRows; ++n) {
            m[n] = ((uint64_t{1} << 32) + static_cast<uint64_t>(n) - 1) / static_cast<uint64_t>(n);
        }
    }
};
inline constexpr EdgeReciprocals kEdgeReciprocals{};

// d / n and d % n for 0 <= d and 1 <= n, as DivideEdge. With m = ceil(2^32 / n) = (2^32 + e) / n,
// 0 <= e < n, the product d m / 2^32 exceeds d / n by d e / (n 2^32), less than 1 / n while
// d e < 2^32, which d < 2^24 and n < 2^8 ensure: the fraction of d / n is at most 1 - 1 / n, so
// the floor is the quotient. Its latency is a load and two multiplications instead of a
// division and two conversions, which the short edges of small polygons wait for.
inline EdgeStep DivideEdgeMagnitude(int32_t d, int32_t n) {
    if (n < kEdgeReciprocalRows && d < kEdgeReciprocalDividend) {
        const int32_t q =
            static_cast<int32_t>((static_cast<uint64_t>(d) * kEdgeReciprocals.m[n]) >> 32);
        return {q, d - q * n};
    }
    return DivideEdge(d, n);
}

// Edges of at least this many rows without carries take a loop of their own.
constexpr int32_t kCarryFreeEdgeRows = 8;

// Walks one edge from (y0, u0) to (y1, u1), y0 != y1, into table: row y0 + k receives u0 plus
// the nearest integer to k (u1 - u0) / n, exact halves toward u0, and row y1 receives u1.
template <typename Entry>
inline void WalkEdge(int y0, int y1, int32_t u0, int32_t u1, Entry *table) {
    const int step = y1 > y0 ? 1 : -1;
    const int32_t n = y1 > y0 ? y1 - y0 : y0 - y1;
    const int64_t span = static_cast<int64_t>(u1) - u0;
    const int32_t d = static_cast<int32_t>(span < 0 ? -span : span);
    const int32_t s = u1 > u0 ? 1 : -1;
    const EdgeStep qr = DivideEdgeMagnitude(d, n);
    const int32_t sq = s * qr.quotient;
    const int32_t r = qr.remainder;
    int32_t e = n / 2;
    int32_t u = u0;
    int y = y0;
    if (n >= kCarryFreeEdgeRows && r == 0) {
        // No carries, on upright edges and those whose difference the row count divides: a
        // loop without the error's chain, which costs the walk of a tall edge four cycles a
        // row. Short edges stay in the loop below, where the test would go either way (no edge
        // of one row has carries) and be mispredicted; the row count is tested first.
        for (int32_t i = 0; i < n; ++i, y += step, u += sq) table[y] = static_cast<Entry>(u);
        table[y1] = static_cast<Entry>(u1);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        table[y] = static_cast<Entry>(u);
        y += step;
        u += sq;
        e -= r;
        // Without a branch: the carry comes about as often as not on slanted edges.
        const int32_t carry = e >> 31;  // -1 when e < 0
        u += s & carry;
        e += n & carry;
    }
    table[y1] = static_cast<Entry>(u1);
}

// Calls walk(k, next, y0, y1) for every edge that is not horizontal, vertex k to next = k + 1
// and last the closing one, in that order, and returns the rows to paint (RowRange) gathered on
// the way: a second pass over the vertices cost small polygons a few per cent of their fill.
// Always inlined, so that a walk compiled for other instructions (the AVX-512 fill's) is
// inlined through it as well.
template <typename Walk>
[[gnu::always_inline]] inline RowRange WalkSlantedEdges(const POINT *vertices, int count,
                                                        Walk &&walk) {
    RowRange range;
    for (int k = 0; k < count; ++k) {
        const int next = k + 1 == count ? 0 : k + 1;
        const int y0 = vertices[k].y, y1 = vertices[next].y;
        if (y0 == y1) continue;
        range.Take(y0);
        walk(k, next, y0, y1);
    }
    return range;
}

// Walks every edge with the value valueOf(i) of vertex i: edges whose row grows write down
// entries, the others up entries.
template <typename Entry, typename ValueOf>
inline RowRange WalkEdges(const POINT *vertices, int count, ValueOf valueOf,
                          SpanColumn<Entry> &column) {
    return WalkSlantedEdges(vertices, count, [&](int k, int next, int y0, int y1) {
        WalkEdge(y0, y1, valueOf(k), valueOf(next), y1 > y0 ? column.down : column.up);
    });
}

// Sets the n >= 1 bytes from p on to value. Runs shorter than 32 bytes take two to four
// overlapping stores that stay inside the run, which costs less than a call; longer runs go to
// memset.
inline void FillRun(uint8_t *p, uint8_t value, size_t n) {
    if (n >= 32) {
        std::memset(p, value, n);
        return;
    }
    const uint64_t word = 0x0101010101010101ull * value;
    if (n >= 8) {
        std::memcpy(p, &word, 8);
        if (n > 16) {
            std::memcpy(p + 8, &word, 8);
            std::memcpy(p + n - 16, &word, 8);
        }
        std::memcpy(p + n - 8, &word, 8);
        return;
    }
    if (n >= 4) {
        const uint32_t half = static_cast<uint32_t>(word);
        std::memcpy(p, &half, 4);
        std::memcpy(p + n - 4, &half, 4);
        return;
    }
    p[0] = value;
    p[n / 2] = value;
    p[n - 1] = value;
}

// Paints rows top to bottom inclusive: kernel(rowStart, row, downX, upX) for each.
template <typename Kernel>
inline void PaintRows(uint8_t *pixels, ptrdiff_t stride, const SpanColumn<int32_t> &xs,
                      RowRange range, Kernel &kernel) {
    uint8_t *rowStart = pixels + static_cast<ptrdiff_t>(range.top) * stride;
    for (int row = range.top; row <= range.bottom; ++row, rowStart += stride) {
        kernel(rowStart, row, xs.down[row], xs.up[row]);
    }
}

}  // namespace pv
