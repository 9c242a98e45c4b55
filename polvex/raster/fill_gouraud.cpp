// PvFillPolygonGouraudShading: corner colours interpolated along the edges and along each run,
// dithered per pixel onto the colour cube of the 8-bit frame buffer.
#include <cstring>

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

// x and the three channels of an edge end, one per lane: every lane operation is one SSE2 or
// NEON instruction.
typedef int32_t Quad __attribute__((vector_size(16)));
typedef double QuadDouble __attribute__((vector_size(32)));

inline Quad EndOf(const POINT &vertex, uint32_t packed) {
    return Quad{vertex.x, static_cast<int32_t>(packed & 0xFF),
                static_cast<int32_t>((packed >> 8) & 0xFF), static_cast<int32_t>(packed >> 16)};
}

inline void Store(GouraudEnd &end, Quad value) {
    std::memcpy(&end, &value, sizeof end);
}

// WalkEdge for x and the three channels of one edge at once, lane by lane: row y0 + k receives
// each value's start plus the nearest integer to k d / n, exact halves toward the start, and row
// y1 the end values. The quotients come from one double division per lane, exact as in
// DivideEdge (x lies in the frame and channels in 0..80, so every difference fits 32 bits).
void WalkGouraudEdge(int y0, int y1, Quad u0, Quad u1, GouraudEnd *table) {
    const int step = y1 > y0 ? 1 : -1;
    const int32_t n = y1 > y0 ? y1 - y0 : y0 - y1;
    const Quad d = u1 - u0;
    const Quad negative = d >> 31;  // -1 where d < 0
    const Quad magnitude = (d ^ negative) - negative;
    const Quad s = ((u1 > u0) * -2) - 1;  // 1 where u1 > u0, else -1
    const Quad q = __builtin_convertvector(
        __builtin_convertvector(magnitude, QuadDouble) / static_cast<double>(n), Quad);
    const Quad sq = s * q;
    const Quad r = magnitude - q * n;
    const Quad nLanes = Quad{n, n, n, n};
    Quad e = nLanes / 2;
    Quad u = u0;
    int y = y0;
    for (int32_t i = 0; i < n; ++i, y += step) {
        Store(table[y], u);
        u += sq;
        e -= r;
        const Quad carry = e >> 31;  // -1 where e < 0, without a branch
        u += s & carry;
        e += nLanes & carry;
    }
    Store(table[y1], u1);
}

RowRange WalkGouraudEdges(const POINT *vertices, int count, const uint32_t *packed,
                          SpanColumn<GouraudEnd> &ends) {
    return WalkSlantedEdges(vertices, count, [&](int k, int next, int y0, int y1) {
        WalkGouraudEdge(y0, y1, EndOf(vertices[k], packed[k]), EndOf(vertices[next], packed[next]),
                        y1 > y0 ? ends.down : ends.up);
    });
}

}  // namespace

// Coverage: that of FillSpansSolid, every row between the top and bottom vertex and both ends
// of each run. Rounding: along edges x and each channel's sixteenths take the nearest integer,
// exact halves toward the edge's start; along a run the colour lags (error starting at n).
// Dither anchor: threshold row = buffer row mod 4 in memory order, column = x mod 4.
void FillSpansGouraud(uint8_t *pixels, ptrdiff_t stride, const POINT *vertices, int count,
                      const uint32_t *packed, const uint8_t *lookup) {
    if (CurrentGouraudPath() == GouraudPath::Avx512 && LookupVariant(lookup) >= 0) {
        FillSpansGouraudAvx512(pixels, stride, vertices, count, packed, lookup);
        return;
    }
    SpanColumn<GouraudEnd> ends;
    const RowRange range = WalkGouraudEdges(vertices, count, packed, ends);
    if (range.empty()) return;
    uint8_t *rowStart = pixels + static_cast<ptrdiff_t>(range.top) * stride;
    for (int row = range.top; row <= range.bottom; ++row, rowStart += stride) {
        const GouraudEnd &down = ends.down[row], &up = ends.up[row];
        FillGouraudRow(rowStart, row, down.x, up.x, PackChannels(down), PackChannels(up), lookup);
    }
}

}  // namespace pv

// Displays without a palette have no Gouraud path, so such a call paints nothing (the renderer
// never makes it).
namespace pv {

namespace {

void FillClippedGouraud(const FrameTarget &target, ClippedPolygon &clipped, int n) {
    for (int i = 0; i < n; ++i) clipped.colors[i] = PackSixteenths(clipped.colors[i]);
    FillSpansGouraud(target.bits, target.stride, clipped.points, n, clipped.colors,
                     PixelLookup(target.variant));
}

}  // namespace

void FillPolygonGouraud(const FrameTarget &target, const POINT *points, int32_t count,
                        const uint32_t *colors) {
    ClipIntoFrame(target, points, count, CornerColors{colors}, FillClippedGouraud);
}

}  // namespace pv

extern "C" POLVEX_API void PvFillPolygonGouraudShading(const POINT *points, int32_t count,
                                                       const uint32_t *colors) {
    using namespace pv;
    EnterFill(points, count, CornerColors{colors}, FillClippedGouraud);
}
