// The Gouraud row painter for processors with AVX-512 byte permutes (VBMI): the runs of a
// polygon painted row after row in one function, short runs 32 pixels a step with no
// per-pixel table walk.
//
// Most Gouraud runs are short: in a scene seen down a corridor more than half of them are one
// or two pixels long, so what a run costs before its first pixel matters as much as what each
// pixel costs. A run of n <= kShortCount pixels is painted in closed form (see ShortChannel in
// gouraud_span.cpp): pixel k shows v + s ((k |d| - lag) div n) in each channel, where lag is 1
// when |d| mod n > 0, the division through the reciprocal table. Thirty-two pixels are worked
// in 16-bit lanes, their levels (v + bias) div 16 combined into the dense cube index
// 36 blue + 6 green + red and turned into palette indices by two byte permutes over the 216
// entries held in four registers for the whole polygon; one masked store writes the run. Runs
// of one or two pixels are one scalar lookup each. Longer runs go to the band painter, called
// directly (64 pixels a step): through the portable run entry, whose legacy SSE instructions run
// right after the 512-bit blocks, a full-screen fill took three times as long.
#include "raster/dither.h"
#include "raster/fillers.h"
#include "raster/short_divide.h"
#include "raster/span_table.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace pv {

#if defined(__x86_64__) || defined(__i386__)

namespace {

constexpr int kWideLanes = 32;

constexpr LaneBiases<kWideLanes> kWideBias{};

// Byte 2 j of a register in byte j (and again in byte 32 + j).
struct EvenBytes {
    alignas(64) uint8_t bytes[64] = {};
    constexpr EvenBytes() {
        for (int j = 0; j < 64; ++j) bytes[j] = static_cast<uint8_t>((2 * j) & 63);
    }
};
constexpr EvenBytes kEvenBytesTable{};
constexpr const uint8_t *kEvenBytes = kEvenBytesTable.bytes;

alignas(64) constexpr int16_t kLaneIndex[kWideLanes] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                        11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                                        22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

#define PV_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,bmi2")))

// One channel of a short run: the lanes' start values with their biases (less the sign, see
// Levels), |d|, lag and the sign as 0 or -1 in every lane.
struct WideChannel {
    __m512i base, magnitude, lag, sign;
};

PV_WIDE_TARGET inline WideChannel StartWide(int32_t start, int32_t end, int32_t n, __m512i bias) {
    const int32_t d = end - start;
    const int32_t magnitude = d < 0 ? -d : d;
    const int32_t quotient = ShortDivide(magnitude, n);
    const int32_t sign = d < 0 ? -1 : 0;
    return WideChannel{
        _mm512_add_epi16(bias, _mm512_set1_epi16(static_cast<int16_t>(start - sign))),
        _mm512_set1_epi16(static_cast<int16_t>(magnitude)),
        _mm512_set1_epi16(static_cast<int16_t>(magnitude - quotient * n > 0 ? 1 : 0)),
        _mm512_set1_epi16(static_cast<int16_t>(sign))};
}

// Levels of the lanes at positions k: ((moved xor sign) - sign) + start + bias, div 16, where
// moved = (k |d| - lag) div n, and k |d| - lag saturates at 0 for k = 0.
PV_WIDE_TARGET inline __m512i Levels(const WideChannel &c, __m512i k, __m512i reciprocal,
                                     __m128i shift) {
    const __m512i x = _mm512_subs_epu16(_mm512_mullo_epi16(k, c.magnitude), c.lag);
    const __m512i moved = _mm512_srl_epi16(_mm512_mulhi_epu16(x, reciprocal), shift);
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_xor_si512(moved, c.sign), c.base), 4);
}

// Paints the first of rows rows from rowStart (buffer row row) on, longer than kShortCount
// pixels, and the long ones that directly follow it, to the band painter at once; a run too
// long for its 16-bit positions alone, and all of them where it cannot run, row by row on the
// AVX2 path. Returns how many rows it painted. Kept out of the row loop, whose short runs are
// the most and whose registers it would take.
PV_WIDE_TARGET __attribute__((noinline)) int32_t PaintLongRows(uint8_t *rowStart, ptrdiff_t stride,
                                                               int32_t row, int32_t rows,
                                                               const GouraudEnd *down,
                                                               const GouraudEnd *up,
                                                               const uint8_t *lookup) {
    static_assert(kShortCount >= kBandRunMin, "short runs end where band runs begin");
    auto fits = [](int32_t length) {  // length = the run's pixels less one, either sign
        return (length >= kShortCount || length <= -kShortCount) && length < kBandRunMax &&
               length > -kBandRunMax;
    };
    if (!fits(up[0].x - down[0].x)) {
        FillGouraudRowOn(GouraudPath::Avx2, rowStart, row, down[0].x, up[0].x,
                         PackChannels(down[0]), PackChannels(up[0]), lookup);
        return 1;
    }
    int32_t count = 1;
    while (count < rows && fits(up[count].x - down[count].x)) ++count;
    if (!PaintGouraudLongRowsAvx512(rowStart, stride, row, count, down, up, lookup)) {
        for (int32_t k = 0; k < count; ++k) {
            FillGouraudRowOn(GouraudPath::Avx2, rowStart + k * stride, row + k, down[k].x, up[k].x,
                             PackChannels(down[k]), PackChannels(up[k]), lookup);
        }
    }
    return count;
}

}  // namespace

PV_WIDE_TARGET void PaintGouraudRowsAvx512(uint8_t *rowStart, ptrdiff_t stride, int32_t row,
                                           int32_t rows, const GouraudEnd *down,
                                           const GouraudEnd *up, const uint8_t *lookup) {
    const uint8_t *dense = DenseLookup(LookupVariant(lookup) == 1 ? 1 : 0);
    const __m512i table0 = _mm512_load_si512(dense), table1 = _mm512_load_si512(dense + 64);
    const __m512i table2 = _mm512_load_si512(dense + 128), table3 = _mm512_load_si512(dense + 192);
    const __m512i six = _mm512_set1_epi16(6), blockStep = _mm512_set1_epi16(kWideLanes);
    const __m512i laneIndex = _mm512_load_si512(kLaneIndex);
    const __m512i evenBytes = _mm512_load_si512(kEvenBytes);
    for (int32_t i = 0; i < rows; ++i, ++row, rowStart += stride) {
        const bool leftward = up[i].x < down[i].x;
        const GouraudEnd &a = leftward ? up[i] : down[i];
        const GouraudEnd &b = leftward ? down[i] : up[i];
        const int32_t xa = a.x, n = b.x - a.x + 1;
        if (n > kShortCount) {
            const int32_t painted =
                PaintLongRows(rowStart, stride, row, rows - i, down + i, up + i, lookup);
            i += painted - 1;
            row += painted - 1;
            rowStart += (painted - 1) * stride;
            continue;
        }
        uint8_t *out = rowStart + xa;
        if (n <= 2) {
            // One or two pixels from the rule directly: the second moves each channel by
            // |d| div 2 (k = 1: (|d| - lag) div 2 with lag = |d| mod 2).
            out[0] = DitheredPixel(a.red, a.green, a.blue, LevelBias(row, xa), lookup);
            if (n == 2) {
                out[1] =
                    DitheredPixel(a.red + (b.red - a.red) / 2, a.green + (b.green - a.green) / 2,
                                  a.blue + (b.blue - a.blue) / 2, LevelBias(row, xa + 1), lookup);
            }
            continue;
        }
        const __m512i bias = _mm512_load_si512(kWideBias.lanes[row & 3][xa & 3]);
        const WideChannel red = StartWide(a.red, b.red, n, bias);
        const WideChannel green = StartWide(a.green, b.green, n, bias);
        const WideChannel blue = StartWide(a.blue, b.blue, n, bias);
        const __m512i reciprocal = _mm512_set1_epi16(static_cast<int16_t>(kShortReciprocals.m[n]));
        const __m128i shift = _mm_cvtsi32_si128(kShortReciprocals.shift[n]);
        __m512i k = laneIndex;
        for (int32_t done = 0;; done += kWideLanes) {
            const __m512i index = _mm512_add_epi16(
                Levels(red, k, reciprocal, shift),
                _mm512_mullo_epi16(
                    _mm512_add_epi16(Levels(green, k, reciprocal, shift),
                                     _mm512_mullo_epi16(Levels(blue, k, reciprocal, shift), six)),
                    six));
            // The low bytes of the 16-bit indices gathered into the first 32 bytes.
            const __m512i bytes = _mm512_maskz_permutexvar_epi8(~0ull, evenBytes, index);
            const __m512i lower = _mm512_permutex2var_epi8(table0, bytes, table1);
            const __m512i upper = _mm512_permutex2var_epi8(table2, bytes, table3);
            const __m512i pixels = _mm512_mask_mov_epi8(lower, _mm512_movepi8_mask(bytes), upper);
            const int32_t left = n - done;
            _mm512_mask_storeu_epi8(out + done, _bzhi_u32(~0u, static_cast<uint32_t>(left)),
                                    pixels);
            if (left <= kWideLanes) break;
            k = _mm512_add_epi16(k, blockStep);
        }
    }
}

namespace {

inline __m128i EndOf(const POINT &vertex, uint32_t packed) {
    return _mm_setr_epi32(vertex.x, static_cast<int32_t>(packed & 0xFF),
                          static_cast<int32_t>((packed >> 8) & 0xFF),
                          static_cast<int32_t>(packed >> 16));
}

// The edge walk of FillSpansGouraud (x and the three channels, one per lane, each by its
// nearest-integer analyser), with the error's wrap found by an unsigned minimum: after
// e -= r the error is e when e >= 0 and e + n when e < 0, and as unsigned numbers e + n is the
// smaller of the two exactly when e < 0. Each row's step then waits on two operations of the
// row before instead of four.
PV_WIDE_TARGET inline void WalkEdgeAvx512(int y0, int y1, __m128i u0, __m128i u1,
                                          GouraudEnd *table) {
    const int step = y1 > y0 ? 1 : -1;
    const int32_t n = y1 > y0 ? y1 - y0 : y0 - y1;
    const __m128i d = _mm_sub_epi32(u1, u0);
    if (n <= 2) {
        // The edges of small polygons, without the division: a one-row edge has only its ends,
        // and the middle row of a two-row edge is u0 + (|d| div 2) toward u1 (quotient |d| div 2,
        // remainder |d| mod 2 <= the starting error 1, so no carry).
        _mm_storeu_si128(reinterpret_cast<__m128i *>(&table[y0]), u0);
        if (n == 2) {
            _mm_storeu_si128(
                reinterpret_cast<__m128i *>(&table[y0 + step]),
                _mm_add_epi32(u0, _mm_sign_epi32(_mm_srli_epi32(_mm_abs_epi32(d), 1), d)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(&table[y1]), u1);
        return;
    }
    const __m128i magnitude = _mm_abs_epi32(d);
    const __m128i rising = _mm_cmpgt_epi32(u1, u0);  // -1 where u1 > u0
    const __m128i s = _mm_or_si128(_mm_xor_si128(rising, _mm_set1_epi32(-1)),
                                   _mm_set1_epi32(1));  // 1 where u1 > u0, else -1
    // Quotients exact in double precision, as in DivideEdge.
    const __m128i q = _mm256_cvttpd_epi32(
        _mm256_div_pd(_mm256_cvtepi32_pd(magnitude), _mm256_set1_pd(static_cast<double>(n))));
    const __m128i nLanes = _mm_set1_epi32(n);
    const __m128i r = _mm_sub_epi32(magnitude, _mm_mullo_epi32(q, nLanes));
    const __m128i sq = _mm_sign_epi32(q, s);
    const __m128i nLessR = _mm_sub_epi32(nLanes, r);
    __m128i e = _mm_set1_epi32(n / 2);
    __m128i u = u0;
    int y = y0;
    for (int32_t i = 0; i < n; ++i, y += step) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(&table[y]), u);
        const __m128i lowered = _mm_sub_epi32(e, r);
        const __m128i carry = _mm_srai_epi32(lowered, 31);  // -1 where the error wrapped
        e = _mm_min_epu32(lowered, _mm_add_epi32(e, nLessR));
        u = _mm_add_epi32(_mm_add_epi32(u, sq), _mm_and_si128(s, carry));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&table[y1]), u1);
}

}  // namespace

PV_WIDE_TARGET void FillSpansGouraudAvx512(uint8_t *pixels, ptrdiff_t stride, const POINT *vertices,
                                           int count, const uint32_t *packed,
                                           const uint8_t *lookup) {
    SpanColumn<GouraudEnd> ends;
    const RowRange range =
        WalkSlantedEdges(vertices, count, [&](int k, int next, int y0, int y1) PV_WIDE_TARGET {
            WalkEdgeAvx512(y0, y1, EndOf(vertices[k], packed[k]),
                           EndOf(vertices[next], packed[next]), y1 > y0 ? ends.down : ends.up);
        });
    if (range.empty()) return;
    const int top = range.top;
    PaintGouraudRowsAvx512(pixels + static_cast<ptrdiff_t>(top) * stride, stride, top,
                           range.bottom - top + 1, ends.down + top, ends.up + top, lookup);
}

bool CpuHasAvx512Vbmi() {
    static const bool has = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2");
    return has;
}

#else

void PaintGouraudRowsAvx512(uint8_t *, ptrdiff_t, int32_t, int32_t, const GouraudEnd *,
                            const GouraudEnd *, const uint8_t *) {}

void FillSpansGouraudAvx512(uint8_t *, ptrdiff_t, const POINT *, int, const uint32_t *,
                            const uint8_t *) {}

bool CpuHasAvx512Vbmi() {
    return false;
}

#endif

}  // namespace pv
