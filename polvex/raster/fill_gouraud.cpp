// PvFillPolygonGouraudShading: corner colours interpolated along the edges and along each run,
// dithered per pixel onto the colour cube of the 8-bit frame buffer.
#include "polvex/polvex.h"
#include "raster/dither.h"
#include "raster/fill_entry.h"
#include "raster/fillers.h"
#include "raster/span_table.h"

namespace pv {

namespace {

// Sixteenths of the three channels in bytes: red bits 0-7, green 8-15, blue 16-23.
uint32_t PackSixteenths(uint32_t color) {
    return kColorSixteenths[color & 0xFF] |
           static_cast<uint32_t>(kColorSixteenths[(color >> 8) & 0xFF]) << 8 |
           static_cast<uint32_t>(kColorSixteenths[(color >> 16) & 0xFF]) << 16;
}

// WalkEdge's nearest-integer analyser for one value along an edge of n rows.
struct EdgeStep {
    int32_t u, sq, s, r, e;
    EdgeStep(int32_t u0, int32_t u1, int32_t n) {
        const int64_t span = static_cast<int64_t>(u1) - u0;
        const int32_t d = static_cast<int32_t>(span < 0 ? -span : span);
        s = u1 > u0 ? 1 : -1;
        sq = s * (d / n);
        r = d % n;
        e = n / 2;
        u = u0;
    }
    void Step(int32_t n) {
        u += sq;
        e -= r;
        const int32_t carry = e >> 31;  // -1 when e < 0, without a branch
        u += s & carry;
        e += n & carry;
    }
};

// The walk of WalkEdges for x and the three channels in one pass per edge: x into xs, the
// channels' sixteenths packed like the corner colours into colors.
void WalkGouraudEdges(const POINT *vertices, int count, const uint32_t *packed,
                      SpanColumn<int32_t> &xs, SpanColumn<uint32_t> &colors) {
    for (int k = 0; k < count; ++k) {
        const int next = k + 1 == count ? 0 : k + 1;
        const int y0 = vertices[k].y, y1 = vertices[next].y;
        if (y0 == y1) continue;
        const bool down = y1 > y0;
        int32_t *xTable = down ? xs.down : xs.up;
        uint32_t *colorTable = down ? colors.down : colors.up;
        const int step = down ? 1 : -1;
        const int32_t n = down ? y1 - y0 : y0 - y1;
        const uint32_t c0 = packed[k], c1 = packed[next];
        EdgeStep x(vertices[k].x, vertices[next].x, n);
        EdgeStep red(c0 & 0xFF, c1 & 0xFF, n);
        EdgeStep green((c0 >> 8) & 0xFF, (c1 >> 8) & 0xFF, n);
        EdgeStep blue(c0 >> 16, c1 >> 16, n);
        int y = y0;
        for (int32_t i = 0; i < n; ++i, y += step) {
            xTable[y] = x.u;
            colorTable[y] = static_cast<uint32_t>(red.u) | static_cast<uint32_t>(green.u) << 8 |
                            static_cast<uint32_t>(blue.u) << 16;
            x.Step(n);
            red.Step(n);
            green.Step(n);
            blue.Step(n);
        }
        xTable[y1] = vertices[next].x;
        colorTable[y1] = c1;
    }
}

}  // namespace

// Coverage: that of FillSpansSolid, every row between the top and bottom vertex and both ends
// of each run. Rounding: along edges x and each channel's sixteenths take the nearest integer,
// exact halves toward the edge's start; along a run the colour lags (error starting at n).
// Dither anchor: threshold row = buffer row mod 4 in memory order, column = x mod 4.
void FillSpansGouraud(uint8_t *pixels, ptrdiff_t stride, const POINT *vertices, int count,
                      const uint32_t *packed, const uint8_t *lookup) {
    SpanColumn<int32_t> xs;
    SpanColumn<uint32_t> colors;
    WalkGouraudEdges(vertices, count, packed, xs, colors);
    const RowRange range = FindRowRange(vertices, count);
    if (range.empty()) return;
    uint8_t *rowStart = pixels + static_cast<ptrdiff_t>(range.top) * stride;
    for (int row = range.top; row <= range.bottom; ++row, rowStart += stride) {
        FillGouraudRow(rowStart, row, xs.down[row], xs.up[row], colors.down[row], colors.up[row],
                       lookup);
    }
}

}  // namespace pv

// Displays without a palette have no Gouraud path, so such a call paints nothing (the renderer
// never makes it).
extern "C" POLVEX_API void PvFillPolygonGouraudShading(const POINT *points, int32_t count,
                                                       const uint32_t *colors) {
    using namespace pv;
    EnterFill(points, count, CornerColors{colors},
              [](const FrameTarget &target, ClippedPolygon &clipped, int n) {
                  for (int i = 0; i < n; ++i) clipped.colors[i] = PackSixteenths(clipped.colors[i]);
                  FillSpansGouraud(target.bits, target.stride, clipped.points, n, clipped.colors,
                                   PixelLookup(target.variant));
              });
}
