// The Gouraud run painter for long runs on AVX2: 32 pixels a step from one table lookup per
// step, with no per-pixel colour arithmetic.
//
// On a run of n > 80 pixels every channel moves by at most one sixteenth per pixel: after k
// steps it has moved by w(k) = floor((k r - 1) / n) toward its end value (r = |d|, w(0) = 0), so
// w rises monotonically and reaches m first at K(m) = ceil((m n + 1) / r). A pixel's level in a
// channel is (v + bias) div 16 with the bias of its threshold cell; the four biases of one row
// lie within 14 of each other. So wherever a block of 32 pixels keeps a channel inside two
// neighbouring levels lo and lo + 1 (its band), the level of pixel k is lo or lo + 1 by one
// comparison of k with the position where that pixel's column phase crosses into the upper
// level: four positions per channel, one per phase. Three comparisons make a three-bit code per
// pixel, and one byte shuffle turns the codes into palette indices through the eight colours of
// the band. The crossing positions move on by exact integer steps when a band is left, and a
// block that spans three levels of a channel is painted pixel by pixel from the rule instead.
// With AVX-512BW the run is painted 64 pixels a step, and a block never needs the rule: the
// stretch before a band's end is written by one masked store and the next block starts there.
#include <climits>
#include <cstring>

#include "raster/dither.h"
#include "raster/fillers.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace pv {

#if defined(__x86_64__) || defined(__i386__)

namespace {

constexpr int32_t kFar = INT32_MAX / 2;  // a crossing that no pixel of a run reaches

alignas(64) constexpr int16_t kLanes32[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                              11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                              22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

// The eight palette indices of each band of three channels: entry [b + 1][g + 1][r + 1] holds
// in byte c the index of levels (r + (c & 1), g + (c >> 1 & 1), b + (c >> 2)), levels beyond
// 0..5 clamped (bands at -1 or reaching 6 never show those levels).
struct BandColors {
    uint64_t entry[7][7][7];
    explicit BandColors(const uint8_t *lookup) {
        auto clamp = [](int level) { return level < 0 ? 0 : (level > 5 ? 5 : level); };
        for (int b = -1; b <= 5; ++b)
            for (int g = -1; g <= 5; ++g)
                for (int r = -1; r <= 5; ++r) {
                    uint64_t word = 0;
                    for (int c = 0; c < 8; ++c) {
                        const int index = 64 * clamp(b + (c >> 2)) + 8 * clamp(g + ((c >> 1) & 1)) +
                                          clamp(r + (c & 1));
                        word |= static_cast<uint64_t>(lookup[index]) << (8 * c);
                    }
                    entry[b + 1][g + 1][r + 1] = word;
                }
    }
};

const BandColors *BandColorsOf(const uint8_t *lookup) {
    static const BandColors layouts[2] = {BandColors(PixelLookup(0)), BandColors(PixelLookup(1))};
    if (lookup == PixelLookup(0)) return &layouts[0];
    if (lookup == PixelLookup(1)) return &layouts[1];
    return nullptr;
}

// K(m) with its slack K r - (m n + 1), 0 <= slack < r, for r > 0; K may be 0 or negative for
// m <= 0 (and is 1 for m = 0, which only pixel 0 could see: it is painted from the rule).
struct Crossing {
    int32_t at, slack;
};

// 1 / r for r = 1 to 80, rounded to double precision.
struct Inverses {
    double of[81] = {};
    constexpr Inverses() {
        for (int r = 1; r <= 80; ++r) of[r] = 1.0 / r;
    }
};
constexpr Inverses kInverses{};

// K(m) for four m at once. |m n + 1| stays below 2^23 and r <= 80, so the quotient is either
// an integer or at least 1/80 from one, and the product with the rounded 1 / r is within 2^-29
// of it: less 2^-20, its ceiling is exact.
__attribute__((target("avx2"))) inline void CrossingsOf(__m128i m, int32_t n, int32_t r,
                                                        __m128i &at, __m128i &slack) {
    const __m128i a = _mm_add_epi32(_mm_mullo_epi32(m, _mm_set1_epi32(n)), _mm_set1_epi32(1));
    const __m256d quotient =
        _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(a), _mm256_set1_pd(kInverses.of[r])),
                      _mm256_set1_pd(0x1p-20));
    at = _mm256_cvtpd_epi32(_mm256_ceil_pd(quotient));
    slack = _mm_sub_epi32(_mm_mullo_epi32(at, _mm_set1_epi32(r)), a);
}

// One channel of the run: its band, the crossing positions of the four column phases of the
// lanes (lane j has phase (xa + j) mod 4), where the band stops holding (expiry) and where the
// next band may start. Every one of them moves by m + 16 when the band moves on.
struct BandChannel {
    int32_t r, n;
    int32_t step, stepSlack;  // 16 n div r, 16 n mod r
    bool rising;              // the level grows along the run (or stays)
    int32_t lo;               // the band: levels lo and lo + 1
    Crossing expiry, next;
    __m128i at, slack;  // 32-bit lanes, the four phases' crossings
    __m128i thresholds() const {
        const __m128i before = _mm_sub_epi32(at, _mm_set1_epi32(1));
        return _mm_packs_epi32(before, before);  // saturates to the 16-bit lanes
    }
};

__attribute__((target("avx2"))) inline void Advance(Crossing &c, const BandChannel &ch) {
    c.at += ch.step;
    c.slack -= ch.stepSlack;
    if (c.slack < 0) {
        c.slack += ch.r;
        c.at += 1;
    }
}

__attribute__((target("avx2"))) void StartChannel(BandChannel &ch, int32_t v0, int32_t v1,
                                                  int32_t n, const int32_t bias[4], int32_t low,
                                                  int32_t high) {
    const int32_t d = v1 - v0;
    ch.n = n;
    ch.r = d < 0 ? -d : d;
    ch.rising = d >= 0;
    int32_t m[4], mExpiry, mNext;
    if (ch.rising) {
        ch.lo = (v0 + low) >> 4;
        for (int j = 0; j < 4; ++j) m[j] = 16 * (ch.lo + 1) - bias[j] - v0;
        mExpiry = 16 * (ch.lo + 2) - high - v0;
        mNext = 16 * (ch.lo + 1) - low - v0;
    } else {
        ch.lo = ((v0 + high) >> 4) - 1;
        for (int j = 0; j < 4; ++j) m[j] = v0 + bias[j] - 16 * (ch.lo + 1) + 1;
        mExpiry = v0 - 16 * ch.lo + low + 1;
        mNext = v0 + high - 16 * ch.lo - 15;
    }
    const __m128i phases = _mm_setr_epi32(m[0], m[1], m[2], m[3]);
    if (ch.r == 0) {
        ch.step = ch.stepSlack = 0;
        ch.r = 1;  // slack stays 0 and nothing ever moves
        // w stays 0: a phase is in the upper level from the start (m <= 0) or never.
        const __m128i upper = _mm_cmpgt_epi32(phases, _mm_setzero_si128());
        ch.at = _mm_and_si128(upper, _mm_set1_epi32(kFar));
        ch.slack = _mm_setzero_si128();
        ch.expiry = {kFar, 0};
        ch.next = {kFar, 0};
        return;
    }
    ch.step = 16 * n / ch.r;
    ch.stepSlack = 16 * n % ch.r;
    CrossingsOf(phases, n, ch.r, ch.at, ch.slack);
    __m128i at, slack;
    CrossingsOf(_mm_setr_epi32(mExpiry, mNext, 0, 0), n, ch.r, at, slack);
    alignas(16) int32_t atOut[4], slackOut[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(atOut), at);
    _mm_store_si128(reinterpret_cast<__m128i *>(slackOut), slack);
    ch.expiry = {atOut[0], slackOut[0]};
    ch.next = {atOut[1], slackOut[1]};
}

__attribute__((target("avx2"), always_inline)) inline void MoveBand(BandChannel &ch) {
    ch.lo += ch.rising ? 1 : -1;
    Advance(ch.expiry, ch);
    Advance(ch.next, ch);
    ch.at = _mm_add_epi32(ch.at, _mm_set1_epi32(ch.step));
    ch.slack = _mm_sub_epi32(ch.slack, _mm_set1_epi32(ch.stepSlack));
    const __m128i wrapped = _mm_cmpgt_epi32(_mm_setzero_si128(), ch.slack);
    ch.slack = _mm_add_epi32(ch.slack, _mm_and_si128(wrapped, _mm_set1_epi32(ch.r)));
    ch.at = _mm_sub_epi32(ch.at, wrapped);
}

// Pixel k of the run from the rule, for blocks that leave their bands: the channel value after
// k steps of the lagging analyser, with q = 0 on a long run.
inline int32_t ValueAt(int32_t v0, int32_t v1, int32_t n, int32_t k) {
    const int32_t d = v1 - v0;
    const int32_t r = d < 0 ? -d : d;
    if (k == 0 || r == 0) return v0;
    const int32_t w = (k * r - 1) / n;
    return d < 0 ? v0 - w : v0 + w;
}

#define PV_BAND64_TARGET __attribute__((target("avx2,avx512f,avx512bw,bmi2")))

// The eight colours of the current bands, the falling channels' bits flipped, in every 32-byte
// half of a register.
PV_BAND64_TARGET inline __m512i BandTable(const BandColors &colors, const BandChannel ch[3],
                                          __m256i flip) {
    const __m256i table = _mm256_shuffle_epi8(
        _mm256_set1_epi64x(
            static_cast<int64_t>(colors.entry[ch[2].lo + 1][ch[1].lo + 1][ch[0].lo + 1])),
        flip);
    return _mm512_maskz_broadcast_i64x4(0xFF, table);
}

PV_BAND64_TARGET inline __m512i Thresholds64(const BandChannel &c) {
    return _mm512_maskz_broadcast_i32x4(0xFFFF, c.thresholds());
}

// The run from pixel 1 on, 64 pixels a step, with AVX-512BW: each comparison gives a mask of 32
// pixels, two make one of 64, and three masked byte operations turn the masks into the three
// code bits, the same codes and the same eight colours as the 32-pixel blocks. The bands hold
// up to the first expiry; the stretch up to it ends with one masked store, the channel that
// expires there moves to its next band, and painting goes on from that pixel. One move is
// always enough: a channel's next band holds from where its level lo vanishes, which is no
// later than where lo + 2 appears since the biases of a row lie within 14 of each other, and it
// holds for at least 16 n / r > 16 pixels.
PV_BAND64_TARGET void PaintBands64(uint8_t *out, int32_t n, BandChannel ch[3],
                                   const BandColors &colors, __m256i flip) {
    const __m512i one = _mm512_set1_epi8(1), two = _mm512_set1_epi8(2), four = _mm512_set1_epi8(4);
    const __m512i half = _mm512_set1_epi16(32), step = _mm512_set1_epi16(64);
    const __m512i lanes = _mm512_load_si512(kLanes32);
    __m512i red = Thresholds64(ch[0]), green = Thresholds64(ch[1]), blue = Thresholds64(ch[2]);
    __m512i table = BandTable(colors, ch, flip);
    auto paint = [&](int32_t at, __m512i k0, uint64_t mask) PV_BAND64_TARGET {
        const __m512i k1 = _mm512_add_epi16(k0, half);
        const __mmask64 r =
            _mm512_kunpackd(_mm512_cmpgt_epi16_mask(k1, red), _mm512_cmpgt_epi16_mask(k0, red));
        const __mmask64 g =
            _mm512_kunpackd(_mm512_cmpgt_epi16_mask(k1, green), _mm512_cmpgt_epi16_mask(k0, green));
        const __mmask64 b =
            _mm512_kunpackd(_mm512_cmpgt_epi16_mask(k1, blue), _mm512_cmpgt_epi16_mask(k0, blue));
        __m512i code = _mm512_maskz_mov_epi8(r, one);
        code = _mm512_mask_add_epi8(code, g, code, two);
        code = _mm512_mask_add_epi8(code, b, code, four);
        _mm512_mask_storeu_epi8(out + at, mask, _mm512_shuffle_epi8(table, code));
    };
    int32_t first = 0;
    for (;;) {
        int32_t end = ch[0].expiry.at < ch[1].expiry.at ? ch[0].expiry.at : ch[1].expiry.at;
        end = ch[2].expiry.at < end ? ch[2].expiry.at : end;
        end = n < end ? n : end;
        // Blocks start on a multiple of 4, where lane j has column phase j mod 4 as the
        // thresholds do; lanes before first are left alone.
        int32_t base = first & ~3;
        uint64_t keep = ~((1ull << (first - base)) - 1);
        __m512i k0 = _mm512_add_epi16(_mm512_set1_epi16(static_cast<int16_t>(base)), lanes);
        for (; base + 64 <= end; base += 64, keep = ~0ull) {
            paint(base, k0, keep);
            k0 = _mm512_add_epi16(k0, step);
        }
        if (base < end) paint(base, k0, keep & RowMask(static_cast<uint32_t>(end - base)));
        first = end;
        if (first >= n) return;
        if (ch[0].expiry.at <= first) {
            MoveBand(ch[0]);
            red = Thresholds64(ch[0]);
        }
        if (ch[1].expiry.at <= first) {
            MoveBand(ch[1]);
            green = Thresholds64(ch[1]);
        }
        if (ch[2].expiry.at <= first) {
            MoveBand(ch[2]);
            blue = Thresholds64(ch[2]);
        }
        table = BandTable(colors, ch, flip);
    }
}

bool CpuHasAvx512BwBmi2() {
    static const bool has = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2");
    return has;
}

}  // namespace

__attribute__((target("avx2"))) bool PaintGouraudRunAvx2(uint8_t *out, int32_t xa, int32_t row,
                                                         int32_t n, RunColor a, RunColor b,
                                                         const uint8_t *lookup, bool wideBlocks) {
    const BandColors *colors = BandColorsOf(lookup);
    if (colors == nullptr || n <= kBandRunMin || n > kBandRunMax) return false;
    if (wideBlocks && !CpuHasAvx512BwBmi2()) return false;
    int32_t bias[4];
    for (int j = 0; j < 4; ++j) bias[j] = LevelBias(row, xa + j);
    int32_t low = bias[0], high = bias[0];
    for (int j = 1; j < 4; ++j) {
        low = bias[j] < low ? bias[j] : low;
        high = bias[j] > high ? bias[j] : high;
    }
    const int32_t v0[3] = {a.red, a.green, a.blue}, v1[3] = {b.red, b.green, b.blue};
    BandChannel ch[3];
    for (int c = 0; c < 3; ++c) StartChannel(ch[c], v0[c], v1[c], n, bias, low, high);

    // A falling channel shows lo + 1 where its comparison is false: its code bit is flipped by
    // reordering the band's eight colours once, when the band is built.
    const int flipBits = (ch[0].rising ? 0 : 1) | (ch[1].rising ? 0 : 2) | (ch[2].rising ? 0 : 4);
    const __m256i flip =
        _mm256_xor_si256(_mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0,
                                          1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                         _mm256_set1_epi8(static_cast<char>(flipBits)));
    const __m256i bit0 = _mm256_set1_epi8(1), bit1 = _mm256_set1_epi8(2),
                  bit2 = _mm256_set1_epi8(4);
    const __m256i lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m256i half = _mm256_set1_epi16(16), blockStep = _mm256_set1_epi16(32);

    if (wideBlocks) {
        PaintBands64(out, n, ch, *colors, flip);
        out[0] = DitheredPixel(a.red, a.green, a.blue, bias[0], lookup);
        return true;
    }
    int32_t first = 0;
    while (first < n) {
        const int32_t last = first + 31 < n ? first + 31 : n - 1;
        bool banded = true;
        int32_t expiry = kFar;
        for (BandChannel &c : ch) {
            while (last >= c.expiry.at && first >= c.next.at) MoveBand(c);
            if (last >= c.expiry.at) banded = false;
            expiry = c.expiry.at < expiry ? c.expiry.at : expiry;
        }
        if (!banded) {
            uint8_t *p = out + first;
            for (int32_t k = first; k <= last; ++k) {
                p[k - first] =
                    DitheredPixel(ValueAt(a.red, b.red, n, k), ValueAt(a.green, b.green, n, k),
                                  ValueAt(a.blue, b.blue, n, k), bias[k & 3], lookup);
            }
            first += 32;
            continue;
        }
        const __m256i red = _mm256_broadcastsi128_si256(ch[0].thresholds());
        const __m256i green = _mm256_broadcastsi128_si256(ch[1].thresholds());
        const __m256i blue = _mm256_broadcastsi128_si256(ch[2].thresholds());
        const __m256i table = _mm256_shuffle_epi8(
            _mm256_set1_epi64x(
                static_cast<int64_t>(colors->entry[ch[2].lo + 1][ch[1].lo + 1][ch[0].lo + 1])),
            flip);
        // Blocks from first on whose last pixel comes before the expiry keep these bands.
        const int32_t end = expiry < n ? expiry : n;  // pixels before end are in band
        __m256i k0 = _mm256_add_epi16(_mm256_set1_epi16(static_cast<int16_t>(first)), lanes);
        __m256i k1 = _mm256_add_epi16(k0, half);
        do {
            const __m256i r =
                _mm256_packs_epi16(_mm256_cmpgt_epi16(k0, red), _mm256_cmpgt_epi16(k1, red));
            const __m256i g =
                _mm256_packs_epi16(_mm256_cmpgt_epi16(k0, green), _mm256_cmpgt_epi16(k1, green));
            const __m256i bl =
                _mm256_packs_epi16(_mm256_cmpgt_epi16(k0, blue), _mm256_cmpgt_epi16(k1, blue));
            const __m256i code = _mm256_permute4x64_epi64(
                _mm256_or_si256(
                    _mm256_or_si256(_mm256_and_si256(r, bit0), _mm256_and_si256(g, bit1)),
                    _mm256_and_si256(bl, bit2)),
                0xD8);
            const __m256i pixels = _mm256_shuffle_epi8(table, code);
            uint8_t *p = out + first;
            if (n - first >= 32) {
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), pixels);
            } else {
                alignas(32) uint8_t tail[32];
                _mm256_store_si256(reinterpret_cast<__m256i *>(tail), pixels);
                std::memcpy(p, tail, static_cast<size_t>(n - first));
            }
            first += 32;
            k0 = _mm256_add_epi16(k0, blockStep);
            k1 = _mm256_add_epi16(k1, blockStep);
        } while (first < n && first + 31 < end);
    }
    // Pixel 0 is the one place where K(0) = 1 differs from the rule's w(0) = 0.
    out[0] = DitheredPixel(a.red, a.green, a.blue, bias[0], lookup);
    return true;
}

bool CpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#else

bool PaintGouraudRunAvx2(uint8_t *, int32_t, int32_t, int32_t, RunColor, RunColor, const uint8_t *,
                         bool) {
    return false;
}

bool CpuHasAvx2() {
    return false;
}

#endif

}  // namespace pv
