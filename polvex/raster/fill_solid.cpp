// PvFillPolygon: one polygon in one colour, into the 8-bit frame buffer or through the platform.
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "core/color_cube.h"
#include "polvex/polvex.h"
#include "raster/fill_entry.h"
#include "raster/fillers.h"
#include "raster/span_table.h"

namespace pv {

namespace {

struct SolidKernel {
    uint8_t index;
    void operator()(uint8_t *rowStart, int, int32_t down, int32_t up) const {
        const int32_t left = down < up ? down : up;
        const int32_t right = down < up ? up : down;
        FillRun(rowStart + left, index, static_cast<size_t>(right - left) + 1);
    }
};

// Runs of up to 64 bytes in one masked store, longer ones by memset: no branch on the run's
// length for the short rows that small polygons are made of.
#if defined(__x86_64__) || defined(__i386__)
// The rows are painted here rather than through PaintRows, so that the masked stores are
// compiled into this function and never called row by row.
__attribute__((target("avx512bw,bmi2"))) void FillSpansSolid512(uint8_t *pixels, ptrdiff_t stride,
                                                                const POINT *vertices, int count,
                                                                uint8_t index) {
    SpanColumn<int32_t> xs;
    const RowRange range = WalkEdges(
        vertices, count, [vertices](int i) { return vertices[i].x; }, xs);
    if (range.empty()) return;
    const __m512i value = _mm512_set1_epi8(static_cast<char>(index));
    uint8_t *rowStart = pixels + static_cast<ptrdiff_t>(range.top) * stride;
    for (int row = range.top; row <= range.bottom; ++row, rowStart += stride) {
        const int32_t down = xs.down[row], up = xs.up[row];
        const int32_t left = down < up ? down : up;
        const int32_t n = (down < up ? up : down) - left + 1;
        if (n <= 64) {
            _mm512_mask_storeu_epi8(rowStart + left, RowMask(static_cast<uint32_t>(n)), value);
        } else {
            std::memset(rowStart + left, index, static_cast<size_t>(n));
        }
    }
}

bool HasMaskedStores() {
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2");
}
#else
bool HasMaskedStores() {
    return false;
}
#endif

bool g_maskedSpans = HasMaskedStores();

}  // namespace

bool UseMaskedSpans(bool use) {
    if (use && !HasMaskedStores()) return false;
    g_maskedSpans = use;
    return true;
}

bool MaskedSpans() {
    return g_maskedSpans;
}

// Coverage: every buffer row from the topmost to the bottommost vertex, each from its leftmost
// to its rightmost edge position, both ends included (so polygons sharing an edge both paint
// it). Rounding: edge x values are the nearest integers along the edge, exact halves toward the
// edge's start vertex. No dither: one palette index from the colour cube.
void FillSpansSolid(uint8_t *pixels, ptrdiff_t stride, const POINT *vertices, int count,
                    uint8_t index) {
    SpanColumn<int32_t> xs;
    const RowRange range = WalkEdges(
        vertices, count, [vertices](int i) { return vertices[i].x; }, xs);
    if (range.empty()) return;
    SolidKernel kernel{index};
    PaintRows(pixels, stride, xs, range, kernel);
}

namespace {

void FillClippedSolid(const FrameTarget &target, const POINT *points, int n, uint32_t color) {
    const uint8_t index = PaletteIndex(color, target.variant);
#if defined(__x86_64__) || defined(__i386__)
    if (g_maskedSpans) {
        FillSpansSolid512(target.bits, target.stride, points, n, index);
        return;
    }
#endif
    FillSpansSolid(target.bits, target.stride, points, n, index);
}

}  // namespace

void FillPolygonSolid(const FrameTarget &target, const POINT *points, int32_t count,
                      uint32_t color) {
    ClipIntoFrame(target, points, count, FlatColor{color},
                  [color](const FrameTarget &frame, ClippedPolygon &clipped, int n) {
                      FillClippedSolid(frame, clipped.points, n, color);
                  });
}

}  // namespace pv

extern "C" POLVEX_API void PvFillPolygon(const POINT *points, int32_t count, uint32_t color) {
    using namespace pv;
    EnterFill(points, count, FlatColor{color},
              [color](const FrameTarget &target, ClippedPolygon &clipped, int n) {
                  FillClippedSolid(target, clipped.points, n, color);
              });
}
