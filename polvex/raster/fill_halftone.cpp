// PvFillPolygonHalftone: one colour approximated by a 4 x 4 ordered dither of the cube's two
// nearest levels in each channel.
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "core/color_cube.h"
#include "polvex/polvex.h"
#include "raster/dither.h"
#include "raster/fill_entry.h"
#include "raster/fillers.h"
#include "raster/span_table.h"

namespace pv {

namespace {

static_assert(std::endian::native == std::endian::little,
              "pattern words assume little-endian bytes");

typedef uint8_t Bytes16 __attribute__((vector_size(16)));

// The pattern row of a start phase, doubled to 16 bytes.
inline Bytes16 Wide(uint64_t word) {
    typedef uint64_t Words2 __attribute__((vector_size(16)));
    return reinterpret_cast<Bytes16>(Words2{word, word});
}

// Writes a run of n >= 64 bytes from p on, whose first byte has phase x mod 4: one 64-byte
// block at p, then blocks at 64-byte aligned addresses, then one more ending at the run's end.
// The blocks may overlap; each takes the words of its own start phase, so overlapped bytes get
// the same values. Aligned blocks never straddle a cache line, and where the processor has 64-
// or 32-byte stores they cut the store count, which is what bounds long runs.
template <typename Store>
inline void StoreAligned(uint8_t *p, int32_t n, const uint64_t phases[4], int32_t x, Store store) {
    store(p, phases[x & 3]);
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const int32_t skip = static_cast<int32_t>(64 - (start & 63));  // 1..64
    const uint64_t aligned = phases[(x + skip) & 3];
    int32_t done = skip;
    for (; n - done >= 64; done += 64) store(p + done, aligned);
    if (done < n) store(p + n - 64, phases[(x + n) & 3]);
}

void StoreLong16(uint8_t *p, int32_t n, const uint64_t phases[4], int32_t x) {
    StoreAligned(p, n, phases, x, [](uint8_t *q, uint64_t word) {
        const Bytes16 wide = Wide(word);
        std::memcpy(q, &wide, 16);
        std::memcpy(q + 16, &wide, 16);
        std::memcpy(q + 32, &wide, 16);
        std::memcpy(q + 48, &wide, 16);
    });
}

#if defined(__x86_64__) || defined(__i386__)
typedef uint64_t Words4 __attribute__((vector_size(32)));
typedef uint64_t Words8 __attribute__((vector_size(64)));

__attribute__((target("avx2"))) void StoreLong32(uint8_t *p, int32_t n, const uint64_t phases[4],
                                                 int32_t x) {
    StoreAligned(
        p, n, phases, x, [](uint8_t * q, uint64_t word) __attribute__((target("avx2"))) {
            const Words4 wide = {word, word, word, word};
            std::memcpy(q, &wide, 32);
            std::memcpy(q + 32, &wide, 32);
        });
}

__attribute__((target("avx512f"))) void StoreLong64(uint8_t *p, int32_t n, const uint64_t phases[4],
                                                    int32_t x) {
    StoreAligned(
        p, n, phases, x, [](uint8_t * q, uint64_t word) __attribute__((target("avx512f"))) {
            const Words8 wide = {word, word, word, word, word, word, word, word};
            std::memcpy(q, &wide, 64);
        });
}

using StoreLong = void (*)(uint8_t *, int32_t, const uint64_t *, int32_t);

StoreLong StoreLongOf(int bytes) {
    if (bytes == 64 && __builtin_cpu_supports("avx512f")) return StoreLong64;
    if (bytes == 32 && __builtin_cpu_supports("avx2")) return StoreLong32;
    return bytes == 16 ? StoreLong16 : nullptr;
}

StoreLong kStoreLong = __builtin_cpu_supports("avx512f")
                           ? StoreLong64
                           : (__builtin_cpu_supports("avx2") ? StoreLong32 : StoreLong16);
#else
using StoreLong = void (*)(uint8_t *, int32_t, const uint64_t *, int32_t);

StoreLong StoreLongOf(int bytes) {
    return bytes == 16 ? StoreLong16 : nullptr;
}

StoreLong kStoreLong = StoreLong16;
#endif

// Each pattern row doubled into 8 bytes (cell column c in byte c and c + 4) and rotated for
// each start phase x mod 4, once per polygon, so that a run takes its row ready-made and stores
// it 4, 8, 16 or more bytes at a time: the period 4 divides those widths, so every byte is still
// cell (x mod 4) of the row. A run's last store may overlap the one before it; it takes the
// word of its own start phase, so the overlapped bytes are written with the same values.
struct HalftoneKernel {
    uint64_t words[4][4];

    explicit HalftoneKernel(const uint8_t pattern[16]) {
        for (int r = 0; r < 4; ++r) {
            uint32_t row;
            std::memcpy(&row, pattern + 4 * r, 4);
            const uint64_t doubled = row | static_cast<uint64_t>(row) << 32;
            words[r][0] = doubled;
            for (int phase = 1; phase < 4; ++phase)
                words[r][phase] = (doubled >> (8 * phase)) | (doubled << (64 - 8 * phase));
        }
    }

    void operator()(uint8_t *rowStart, int row, int32_t down, int32_t up) const {
        const int32_t x = down < up ? down : up;
        const int32_t n = (down < up ? up : down) - x + 1;
        const uint64_t *phases = words[row & 3];
        const uint64_t word = phases[x & 3];
        const uint64_t last = phases[(x + n) & 3];  // phase of x + n - 4, - 8 and - 16
        uint8_t *p = rowStart + x;
        if (n >= 64) {
            kStoreLong(p, n, phases, x);
        } else if (n >= 16) {
            const Bytes16 pattern = Wide(word);
            int32_t done = 0;
            for (; n - done >= 16; done += 16) std::memcpy(p + done, &pattern, 16);
            if (done < n) {
                const Bytes16 end = Wide(last);
                std::memcpy(p + n - 16, &end, 16);
            }
        } else if (n >= 8) {
            std::memcpy(p, &word, 8);
            std::memcpy(p + n - 8, &last, 8);
        } else if (n >= 4) {
            const uint32_t first = static_cast<uint32_t>(word), end = static_cast<uint32_t>(last);
            std::memcpy(p, &first, 4);
            std::memcpy(p + n - 4, &end, 4);
        } else {
            for (int32_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(word >> (8 * i));
        }
    }
};

// The patterns of the colours filled last, by colour and layout: neighbouring polygons of a
// model often share their lit colour.
struct PatternCache {
    static constexpr int kSlots = 64;
    uint32_t keys[kSlots];
    uint8_t patterns[kSlots][16];
    PatternCache() {
        for (uint32_t &key : keys) key = UINT32_MAX;  // no colour has bit 31 set
    }
};

}  // namespace

bool UseHalftoneStores(int bytes) {
    const StoreLong chosen = StoreLongOf(bytes);
    if (chosen == nullptr) return false;
    kStoreLong = chosen;
    return true;
}

namespace {

// Cell by cell: each channel's level, raised by one where its fraction exceeds the cell's
// threshold, and the cube's palette index of the three levels.
void BuildPatternByCell(uint32_t color, int variant, uint8_t pattern[16]) {
    const uint8_t red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    const int levels[3] = {kColorLevel[red], kColorLevel[green], kColorLevel[blue]};
    const int fractions[3] = {kColorFraction[red], kColorFraction[green], kColorFraction[blue]};
    for (int k = 0; k < 16; ++k) {
        const int t = kDitherThreshold[k];
        const int r = levels[0] + (fractions[0] > t), g = levels[1] + (fractions[1] > t),
                  b = levels[2] + (fractions[2] > t);
        pattern[k] = kCubeToPalette[216 * variant + CubeIndex(r, g, b)];
    }
}

#if defined(__x86_64__) || defined(__i386__)
// All sixteen cells at once. Each channel shows its level or the next, so the cells take at
// most eight palette indices, those of the band's corners: corner c raises red when bit 0 of c
// is set, green with bit 1 and blue with bit 2. Three comparisons with the thresholds give each
// cell's corner and one byte shuffle its index. The corners are read from the shift-indexed
// cube two at a time (a corner and the one with red raised sit side by side); a level of 6
// (only in corners that no cell takes, as level 5 has fraction 0) reads a zero entry of that
// table.
__attribute__((target("ssse3"))) void BuildPatternByShuffle(uint32_t color, int variant,
                                                            uint8_t pattern[16]) {
    const uint8_t red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    const uint8_t *corner =
        PixelLookup(variant) + 64 * kColorLevel[blue] + 8 * kColorLevel[green] + kColorLevel[red];
    uint16_t pairs[4];
    std::memcpy(&pairs[0], corner, 2);
    std::memcpy(&pairs[1], corner + 8, 2);
    std::memcpy(&pairs[2], corner + 64, 2);
    std::memcpy(&pairs[3], corner + 72, 2);
    const __m128i corners =
        _mm_set_epi32(0, 0, static_cast<int32_t>(pairs[2] | static_cast<uint32_t>(pairs[3]) << 16),
                      static_cast<int32_t>(pairs[0] | static_cast<uint32_t>(pairs[1]) << 16));
    const __m128i thresholds = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kDitherThreshold));
    const auto raised = [thresholds](uint8_t value, char bit) __attribute__((target("ssse3"))) {
        return _mm_and_si128(
            _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(kColorFraction[value])), thresholds),
            _mm_set1_epi8(bit));
    };
    const __m128i codes =
        _mm_or_si128(_mm_or_si128(raised(red, 1), raised(green, 2)), raised(blue, 4));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pattern), _mm_shuffle_epi8(corners, codes));
}

bool HasShuffle() {
    return __builtin_cpu_supports("ssse3");
}
#else
bool HasShuffle() {
    return false;
}
#endif

bool g_shuffledPatterns = HasShuffle();

}  // namespace

bool UseShuffledPatterns(bool use) {
    if (use && !HasShuffle()) return false;
    g_shuffledPatterns = use;
    return true;
}

void BuildHalftonePattern(uint32_t color, int variant, uint8_t pattern[16]) {
#if defined(__x86_64__) || defined(__i386__)
    if (g_shuffledPatterns) {
        BuildPatternByShuffle(color, variant, pattern);
        return;
    }
#endif
    BuildPatternByCell(color, variant, pattern);
}

// Coverage and rounding: those of FillSpansSolid (every row between the top and bottom vertex,
// both ends of each run, edge x nearest along the edge with halves toward its start). Dither
// anchor: pixel (x, buffer row r) takes cell 4 (r mod 4) + (x mod 4), rows counted in memory
// order, so on a bottom-up buffer screen line y uses pattern row (height - 1 - y) mod 4 and
// neighbouring polygons of one colour join without seams.
void FillSpansHalftone(uint8_t *pixels, ptrdiff_t stride, const POINT *vertices, int count,
                       const uint8_t pattern[16]) {
    SpanColumn<int32_t> xs;
    const RowRange range = WalkEdges(
        vertices, count, [vertices](int i) { return vertices[i].x; }, xs);
    if (range.empty()) return;
    HalftoneKernel kernel(pattern);
    PaintRows(pixels, stride, xs, range, kernel);
}

#if defined(__x86_64__) || defined(__i386__)
namespace {

// FillSpansHalftone with each row of up to 64 bytes set by one masked store of its start
// phase's word repeated (the period 4 divides 8, so byte i is still cell (x + i) mod 4): no
// branch on the length of the short rows that small polygons are made of. Longer rows are
// stored in aligned blocks as the kernel stores them (called directly: through the kernel the
// full-screen quads' halftone frame took 15 % longer in the release build).
__attribute__((target("avx512bw,bmi2"))) void FillSpansHalftone512(uint8_t *pixels,
                                                                   ptrdiff_t stride,
                                                                   const POINT *vertices, int count,
                                                                   const uint8_t pattern[16]) {
    SpanColumn<int32_t> xs;
    const RowRange range = WalkEdges(
        vertices, count, [vertices](int i) { return vertices[i].x; }, xs);
    if (range.empty()) return;
    const HalftoneKernel kernel(pattern);
    uint8_t *rowStart = pixels + static_cast<ptrdiff_t>(range.top) * stride;
    for (int row = range.top; row <= range.bottom; ++row, rowStart += stride) {
        const int32_t down = xs.down[row], up = xs.up[row];
        const int32_t x = down < up ? down : up;
        const int32_t n = (down < up ? up : down) - x + 1;
        if (n <= 64) {
            const __m512i word =
                _mm512_set1_epi64(static_cast<long long>(kernel.words[row & 3][x & 3]));
            _mm512_mask_storeu_epi8(rowStart + x, RowMask(static_cast<uint32_t>(n)), word);
        } else {
            kStoreLong(rowStart + x, n, kernel.words[row & 3], x);
        }
    }
}

}  // namespace
#endif

}  // namespace pv

namespace pv {

namespace {

void FillClippedHalftone(const FrameTarget &target, const POINT *points, int n, uint32_t color) {
    static PatternCache cache;
    const uint32_t key = (color & 0xFFFFFF) | static_cast<uint32_t>(target.variant) << 24;
    const uint32_t slot = (key ^ (key >> 7) ^ (key >> 15)) % PatternCache::kSlots;
    if (cache.keys[slot] != key) {
        BuildHalftonePattern(color, target.variant, cache.patterns[slot]);
        cache.keys[slot] = key;
    }
#if defined(__x86_64__) || defined(__i386__)
    if (MaskedSpans()) {
        FillSpansHalftone512(target.bits, target.stride, points, n, cache.patterns[slot]);
        return;
    }
#endif
    FillSpansHalftone(target.bits, target.stride, points, n, cache.patterns[slot]);
}

}  // namespace

void FillPolygonHalftone(const FrameTarget &target, const POINT *points, int32_t count,
                         uint32_t color) {
    ClipIntoFrame(target, points, count, FlatColor{color},
                  [color](const FrameTarget &frame, ClippedPolygon &clipped, int n) {
                      FillClippedHalftone(frame, clipped.points, n, color);
                  });
}

}  // namespace pv

extern "C" POLVEX_API void PvFillPolygonHalftone(const POINT *points, int32_t count,
                                                 uint32_t color) {
    using namespace pv;
    EnterFill(points, count, FlatColor{color},
              [color](const FrameTarget &target, ClippedPolygon &clipped, int n) {
                  FillClippedHalftone(target, clipped.points, n, color);
              });
}
