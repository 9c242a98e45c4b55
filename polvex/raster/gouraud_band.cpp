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

// K(m) for four m at once. |m n + 1| stays below 2^23 and r <= 80, so the quotient in double
// precision is either exact or at least 1/80 from the next integer, and its ceiling is exact.
__attribute__((target("avx2"))) inline void CrossingsOf(__m128i m, int32_t n, int32_t r,
                                                        __m128i &at, __m128i &slack) {
    const __m128i a = _mm_add_epi32(_mm_mullo_epi32(m, _mm_set1_epi32(n)), _mm_set1_epi32(1));
    const __m256d quotient =
        _mm256_div_pd(_mm256_cvtepi32_pd(a), _mm256_set1_pd(static_cast<double>(r)));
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

__attribute__((target("avx2"))) void MoveBand(BandChannel &ch) {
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

// The blocks of 64 pixels from first on that lie wholly before end (where the first of the
// current bands expires), with AVX-512BW: each comparison gives a mask of 32 pixels, two make
// one of 64, and three masked byte operations turn the masks into the three code bits. The same
// codes and the same eight colours as the 32-pixel blocks. Returns the first pixel not painted.
__attribute__((target("avx2,avx512f,avx512bw"))) int32_t PaintBlocks64(uint8_t *out, int32_t first,
                                                                       int32_t end, __m128i redAt,
                                                                       __m128i greenAt,
                                                                       __m128i blueAt,
                                                                       __m256i table256) {
    const __m512i red = _mm512_maskz_broadcast_i32x4(0xFFFF, redAt);
    const __m512i green = _mm512_maskz_broadcast_i32x4(0xFFFF, greenAt);
    const __m512i blue = _mm512_maskz_broadcast_i32x4(0xFFFF, blueAt);
    const __m512i table = _mm512_maskz_broadcast_i64x4(0xFF, table256);
    const __m512i one = _mm512_set1_epi8(1), two = _mm512_set1_epi8(2), four = _mm512_set1_epi8(4);
    const __m512i half = _mm512_set1_epi16(32), step = _mm512_set1_epi16(64);
    __m512i k0 = _mm512_add_epi16(_mm512_set1_epi16(static_cast<int16_t>(first)),
                                  _mm512_load_si512(kLanes32));
    __m512i k1 = _mm512_add_epi16(k0, half);
    for (; first + 63 < end; first += 64) {
        const __mmask64 r =
            _mm512_kunpackd(_mm512_cmpgt_epi16_mask(k1, red), _mm512_cmpgt_epi16_mask(k0, red));
        const __mmask64 g =
            _mm512_kunpackd(_mm512_cmpgt_epi16_mask(k1, green), _mm512_cmpgt_epi16_mask(k0, green));
        const __mmask64 b =
            _mm512_kunpackd(_mm512_cmpgt_epi16_mask(k1, blue), _mm512_cmpgt_epi16_mask(k0, blue));
        __m512i code = _mm512_maskz_mov_epi8(r, one);
        code = _mm512_mask_add_epi8(code, g, code, two);
        code = _mm512_mask_add_epi8(code, b, code, four);
        _mm512_storeu_si512(out + first, _mm512_shuffle_epi8(table, code));
        k0 = _mm512_add_epi16(k0, step);
        k1 = _mm512_add_epi16(k1, step);
    }
    return first;
}

bool CpuHasAvx512Bw() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}

}  // namespace

__attribute__((target("avx2"))) bool PaintGouraudRunAvx2(uint8_t *out, int32_t xa, int32_t row,
                                                         int32_t n, RunColor a, RunColor b,
                                                         const uint8_t *lookup, bool wideBlocks) {
    const BandColors *colors = BandColorsOf(lookup);
    if (colors == nullptr || n <= kBandRunMin || n > kBandRunMax) return false;
    if (wideBlocks && !CpuHasAvx512Bw()) return false;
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
        if (wideBlocks && first + 63 < end) {
            first = PaintBlocks64(out, first, end, ch[0].thresholds(), ch[1].thresholds(),
                                  ch[2].thresholds(), table);
            if (first >= n || (first + 31 < n ? first + 31 : n - 1) >= end) continue;
        }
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
