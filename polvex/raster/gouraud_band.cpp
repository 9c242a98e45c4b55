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
// With AVX-512 (BW and VL, with BMI2 and FMA) the run is painted 64 pixels a step, and a block
// never needs the rule: the stretch before a band's end is written by one masked store and the
// next block starts there.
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

// A falling channel shows lo + 1 where its comparison is false: its code bit is flipped by
// ordering the band's eight colours accordingly, once, when the tables are built.
//
// The eight palette indices of each band of three channels, for each set of falling channels
// (bit c for channel c): entry [falling][b + 1][g + 1][r + 1] holds in byte c the index of
// levels (r + (f & 1), g + (f >> 1 & 1), b + (f >> 2)) with f = c ^ falling, levels beyond 0..5
// clamped (bands at -1 or reaching 6 never show those levels). A band's table is then one
// 8-byte load broadcast to every lane, which takes no shuffle port.
struct BandColors {
    uint64_t entry[8][7][7][7];
    explicit BandColors(const uint8_t *lookup) {
        auto clamp = [](int level) { return level < 0 ? 0 : (level > 5 ? 5 : level); };
        for (int falling = 0; falling < 8; ++falling)
            for (int b = -1; b <= 5; ++b)
                for (int g = -1; g <= 5; ++g)
                    for (int r = -1; r <= 5; ++r) {
                        uint64_t word = 0;
                        for (int c = 0; c < 8; ++c) {
                            const int f = c ^ falling;
                            const int index = 64 * clamp(b + (f >> 2)) +
                                              8 * clamp(g + ((f >> 1) & 1)) + clamp(r + (f & 1));
                            word |= static_cast<uint64_t>(lookup[index]) << (8 * c);
                        }
                        entry[falling][b + 1][g + 1][r + 1] = word;
                    }
    }
};

const BandColors *BandColorsOf(const uint8_t *lookup) {
    static const BandColors layouts[2] = {BandColors(PixelLookup(0)), BandColors(PixelLookup(1))};
    if (lookup == PixelLookup(0)) return &layouts[0];
    if (lookup == PixelLookup(1)) return &layouts[1];
    return nullptr;
}

// The bands' tables for one set of falling channels.
using BandSet = uint64_t[7][7][7];

// The eight colours of the bands whose lower levels are lo[0] (red) to lo[2] (blue), in every
// 8-byte lane.
inline uint64_t BandWord(const BandSet &bands, const int32_t lo[3]) {
    return bands[lo[2] + 1][lo[1] + 1][lo[0] + 1];
}

// K(m) with its slack K r - (m n + 1), 0 <= slack < r, for r > 0; K may be 0 or negative for
// m < 0, and is 1 for m = 0, which only pixel 0 could see (it is painted from the rule).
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

// Every instruction set that PV_WIDE_BAND_TARGET enables.
bool CpuHasWideBands() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                            __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2");
    return has;
}

#define PV_WIDE_BAND_TARGET __attribute__((target("avx2,fma,avx512f,avx512bw,avx512vl,bmi2")))

// The 64-pixel painter keeps the crossings of all three channels in one register of sixteen
// 32-bit lanes: lanes 4 c to 4 c + 3 hold channel c's four column phases, lane 12 + c its
// expiry, lane 15 nothing.
constexpr __mmask16 kExpiryLanes = 0x7000;

// For each threshold row and start phase: the lanes' m less the channel's base (see
// StartWideRun) when the channel rises and when it falls, and the lowest and highest bias.
struct WideOffsets {
    alignas(64) int32_t rising[16] = {};
    alignas(64) int32_t falling[16] = {};
    int32_t low = 0, high = 0;
};
struct WideOffsetTable {
    WideOffsets of[4][4];
    constexpr WideOffsetTable() {
        for (int row = 0; row < 4; ++row)
            for (int phase = 0; phase < 4; ++phase) {
                WideOffsets &o = of[row][phase];
                o.low = o.high = LevelBias(row, phase);
                for (int j = 0; j < 4; ++j) {
                    const int32_t bias = LevelBias(row, phase + j);
                    o.low = bias < o.low ? bias : o.low;
                    o.high = bias > o.high ? bias : o.high;
                    for (int c = 0; c < 3; ++c) {
                        o.rising[4 * c + j] = -bias;
                        o.falling[4 * c + j] = bias;
                    }
                }
                for (int c = 0; c < 3; ++c) {
                    o.rising[12 + c] = 16 - o.high;
                    o.falling[12 + c] = 16 + o.low;
                }
            }
    }
};
constexpr WideOffsetTable kWideOffsets{};

// The channel of each lane, and for channel c the lanes of its four phases repeated over 32
// 16-bit lanes.
alignas(64) constexpr int32_t kChannelOfLane[16] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 1, 2, 3};
struct PhaseLanes {
    alignas(64) int16_t of[3][32] = {};
    constexpr PhaseLanes() {
        for (int c = 0; c < 3; ++c)
            for (int l = 0; l < 32; ++l) of[c][l] = static_cast<int16_t>(8 * c + (l & 3));
    }
};
constexpr PhaseLanes kPhaseLanes{};

// Channel c's thresholds (crossings saturated to 16 bits) over 32 lanes, lane l for column
// phase l mod 4. The saturating pack leaves lane 4 c + j in 16-bit lane 8 c + j. A crossing
// beyond 16 bits stays beyond every pixel of a run, which has at most 32767.
PV_WIDE_BAND_TARGET inline __m512i WideThresholds(__m512i at, int c) {
    return _mm512_maskz_permutexvar_epi16(~0u, _mm512_load_si512(kPhaseLanes.of[c]),
                                          _mm512_packs_epi32(at, at));
}

// Lane l of the result is lane kChannelOfLane[l] of perChannel.
PV_WIDE_BAND_TARGET inline __m512i ChannelLanes(__m128i perChannel) {
    return _mm512_maskz_permutexvar_epi32(0xFFFF, _mm512_load_si512(kChannelOfLane),
                                          _mm512_maskz_broadcast_i32x4(0xFFFF, perChannel));
}

// Byte j holds j.
struct BytePositions {
    alignas(64) int8_t of[64] = {};
    constexpr BytePositions() {
        for (int j = 0; j < 64; ++j) of[j] = static_cast<int8_t>(j);
    }
};
constexpr BytePositions kBytePositionTable{};
constexpr const int8_t *kBytePositions = kBytePositionTable.of;

PV_WIDE_BAND_TARGET inline __m256i HalfOf(__m512i v, int h) {
    return h == 0 ? _mm512_maskz_extracti64x4_epi64(0xF, v, 0)
                  : _mm512_maskz_extracti64x4_epi64(0xF, v, 1);
}

PV_WIDE_BAND_TARGET inline __m512i JoinHalves(const __m256i half[2]) {
    return _mm512_maskz_inserti64x4(
        0xFF, _mm512_maskz_inserti64x4(0xFF, _mm512_setzero_si512(), half[0], 0), half[1], 1);
}

// A run set up to be painted 64 pixels a step: the band painter's rule and codes with
// AVX-512BW, every channel's crossings found at once (lanes 4 c to 4 c + 3 and 12 + c of at
// and slack, with each lane's step, step slack and |d|).
struct WideRun {
    __m512i at, slack, stepLanes, stepSlackLanes, magnitudeLanes;
    __m512i thresholds[3];  // each channel's crossings in 16 bits, lane l for phase l mod 4
    const BandSet *bands;   // the tables of the run's falling channels
    uint8_t *out;
    int32_t n;
    int32_t r[3], lo[3], step[3], stepSlack[3];
    Crossing expiry[3];
    uint32_t risingLanes;
    uint8_t firstPixel;  // pixel 0 from the rule
};

PV_WIDE_BAND_TARGET __attribute__((always_inline)) inline void StartWideRun(
    WideRun &w, uint8_t *out, int32_t xa, int32_t row, int32_t n, RunColor a, RunColor b,
    const BandColors &colors, const uint8_t *lookup) {
    const WideOffsets &offsets = kWideOffsets.of[row & 3][xa & 3];
    const int32_t v0[3] = {a.red, a.green, a.blue}, v1[3] = {b.red, b.green, b.blue};
    // Per channel: r = |d|, the band lo and the base from which the lanes' m are offset: for a
    // rising channel m = 16 (lo + 1) - bias - v0 (16 (lo + 2) - high - v0 at the expiry), for
    // a falling one m = v0 + bias - 16 (lo + 1) + 1 (v0 - 16 lo + low + 1 at the expiry).
    int32_t *r = w.r, *lo = w.lo, base[3];
    uint32_t risingLanes = 0, flatLanes = 0;
    for (int c = 0; c < 3; ++c) {
        const int32_t d = v1[c] - v0[c];
        r[c] = d < 0 ? -d : d;
        const uint32_t lanes = 0xFu << (4 * c) | 1u << (12 + c);
        if (d >= 0) {
            lo[c] = (v0[c] + offsets.low) >> 4;
            base[c] = 16 * (lo[c] + 1) - v0[c];
            risingLanes |= lanes;
        } else {
            lo[c] = ((v0[c] + offsets.high) >> 4) - 1;
            base[c] = v0[c] - 16 * (lo[c] + 1) + 1;
        }
        if (d == 0) flatLanes |= lanes;
    }
    const __m512i m = _mm512_add_epi32(ChannelLanes(_mm_setr_epi32(base[0], base[1], base[2], 0)),
                                       _mm512_mask_blend_epi32(static_cast<__mmask16>(risingLanes),
                                                               _mm512_load_si512(offsets.falling),
                                                               _mm512_load_si512(offsets.rising)));
    // K(m) = ceil((m n + 1) / r) by the rounded reciprocal (see CrossingsOf) and the steps
    // 16 n div r = floor(16 n / r + 2^-20) by the same (exact for the same reason), in two
    // halves of eight doubles converted with the rounding they need; the slacks
    // K r - (m n + 1) and 16 n mod r in integers, off the way to the first block. Lanes 0 to 7
    // belong to channels 0, 0, 0, 0, 1, 1, 1, 1, lanes 8 to 15 to channels 2, 2, 2, 2, 0, 1, 2
    // and none.
    w.magnitudeLanes = ChannelLanes(_mm_setr_epi32(r[0], r[1], r[2], 0));
    const __m512d inverse0 = _mm512_set1_pd(kInverses.of[r[0]]),
                  inverse1 = _mm512_set1_pd(kInverses.of[r[1]]),
                  inverse2 = _mm512_set1_pd(kInverses.of[r[2]]);
    const __m512d inverses[2] = {
        _mm512_mask_blend_pd(0xF0, inverse0, inverse1),
        _mm512_mask_mov_pd(_mm512_mask_mov_pd(inverse2, 0x10, inverse0), 0x20, inverse1)};
    const __m512d length = _mm512_set1_pd(n), sixteenN = _mm512_set1_pd(16.0 * n),
                  one = _mm512_set1_pd(1.0), less = _mm512_set1_pd(0x1p-20);
    __m256i atHalf[2], stepHalf[2];
    for (int h = 0; h < 2; ++h) {
        const __m512d dividend =
            _mm512_fmadd_pd(_mm512_maskz_cvtepi32_pd(0xFF, HalfOf(m, h)), length, one);
        atHalf[h] =
            _mm512_maskz_cvt_roundpd_epi32(0xFF, _mm512_fmsub_pd(dividend, inverses[h], less),
                                           _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
        stepHalf[h] =
            _mm512_maskz_cvt_roundpd_epi32(0xFF, _mm512_fmadd_pd(sixteenN, inverses[h], less),
                                           _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    }
    // A channel with d = 0 never moves: a phase is in the upper level from the start (m <= 0)
    // or never, and the band never expires.
    const __mmask16 upper = _mm512_cmpgt_epi32_mask(m, _mm512_setzero_si512()) | kExpiryLanes;
    const __m256i never = _mm256_set1_epi32(kFar);
    for (int h = 0; h < 2; ++h) {
        atHalf[h] = _mm256_mask_blend_epi32(
            static_cast<__mmask8>(flatLanes >> (8 * h)), atHalf[h],
            _mm256_maskz_mov_epi32(static_cast<__mmask8>(upper >> (8 * h)), never));
    }
    w.at = JoinHalves(atHalf);
    w.stepLanes = JoinHalves(stepHalf);
    const __m512i dividend =
        _mm512_add_epi32(_mm512_mullo_epi32(m, _mm512_set1_epi32(n)), _mm512_set1_epi32(1));
    w.slack = _mm512_sub_epi32(_mm512_mullo_epi32(w.at, w.magnitudeLanes), dividend);
    w.stepSlackLanes = _mm512_sub_epi32(_mm512_set1_epi32(16 * n),
                                        _mm512_mullo_epi32(w.stepLanes, w.magnitudeLanes));
    // The expiries, their steps and slacks as numbers, from lanes 12 to 14.
    alignas(64) int32_t atOut[16], slackOut[16], stepOut[16], stepSlackOut[16];
    _mm512_store_si512(atOut, w.at);
    _mm512_store_si512(slackOut, w.slack);
    _mm512_store_si512(stepOut, w.stepLanes);
    _mm512_store_si512(stepSlackOut, w.stepSlackLanes);
    for (int c = 0; c < 3; ++c) {
        w.expiry[c] = {atOut[12 + c], slackOut[12 + c]};
        w.step[c] = stepOut[12 + c];
        w.stepSlack[c] = stepSlackOut[12 + c];
    }

    w.bands = &colors.entry[((risingLanes & 1) ? 0 : 1) | ((risingLanes & 0x10) ? 0 : 2) |
                            ((risingLanes & 0x100) ? 0 : 4)];
    // The first thresholds straight from the halves, the sooner to paint: each channel's four
    // 16-bit thresholds are one quadword, repeated.
    const __m256i packedLow = _mm256_packs_epi32(atHalf[0], atHalf[0]);
    const __m256i packedHigh = _mm256_packs_epi32(atHalf[1], atHalf[1]);
    w.thresholds[0] = _mm512_maskz_broadcastq_epi64(0xFF, _mm256_castsi256_si128(packedLow));
    w.thresholds[1] = _mm512_maskz_broadcastq_epi64(0xFF, _mm256_extracti128_si256(packedLow, 1));
    w.thresholds[2] = _mm512_maskz_broadcastq_epi64(0xFF, _mm256_castsi256_si128(packedHigh));
    w.risingLanes = risingLanes;
    w.out = out;
    w.n = n;
    // Pixel 0 is the one place where K(0) = 1 differs from the rule's w(0) = 0.
    w.firstPixel = DitheredPixel(a.red, a.green, a.blue, LevelBias(row, xa), lookup);
}

// The eight colours of the run's current bands in every 8-byte lane of a register.
PV_WIDE_BAND_TARGET inline __m512i WideBandTable(const WideRun &w) {
    return _mm512_set1_epi64(static_cast<int64_t>(BandWord(*w.bands, w.lo)));
}

// Paints a started run. The bands hold up to the first expiry; the stretch up to it ends with
// one masked store, the channel that expires there moves to its next band, and painting goes
// on from that pixel, so no block is ever painted from the rule. One move is always enough: a
// channel's next band holds from where its level lo vanishes, which is no later than where
// lo + 2 appears since the biases of a row lie within 14 of each other, and it holds for at
// least 16 n / r > 16 pixels.
PV_WIDE_BAND_TARGET __attribute__((always_inline)) inline void PaintWideRun(WideRun &w) {
    uint8_t *const out = w.out;
    const int32_t n = w.n;
    __m512i table = WideBandTable(w);
    const __m512i bit0 = _mm512_set1_epi8(1), bit1 = _mm512_set1_epi8(2),
                  bit2 = _mm512_set1_epi8(4);
    // A block's comparisons are made in bytes, relative to its first pixel: the crossings less
    // that pixel, saturated to 16 bits and packed to bytes with saturation, which keeps every
    // comparison with the block's positions 0 to 63 (a pixel is in the upper level from its
    // phase's crossing on). The pack of a 4-periodic register with itself stays 4-periodic.
    const __m512i positions = _mm512_load_si512(kBytePositions);
    const __m512i blockStep = _mm512_set1_epi16(64);
    auto crossed = [&](__m512i threshold, __m512i origin) PV_WIDE_BAND_TARGET {
        const __m512i relative = _mm512_subs_epi16(threshold, origin);
        return _mm512_cmpge_epi8_mask(positions, _mm512_packs_epi16(relative, relative));
    };
    auto paint = [&](int32_t start, __m512i origin, uint64_t mask) PV_WIDE_BAND_TARGET {
        __m512i code = _mm512_maskz_mov_epi8(crossed(w.thresholds[0], origin), bit0);
        code = _mm512_mask_add_epi8(code, crossed(w.thresholds[1], origin), code, bit1);
        code = _mm512_mask_add_epi8(code, crossed(w.thresholds[2], origin), code, bit2);
        _mm512_mask_storeu_epi8(out + start, mask, _mm512_shuffle_epi8(table, code));
    };
    int32_t first = 0;
    for (;;) {
        int32_t end = w.expiry[0].at < w.expiry[1].at ? w.expiry[0].at : w.expiry[1].at;
        end = w.expiry[2].at < end ? w.expiry[2].at : end;
        end = n < end ? n : end;
        // Blocks start on a multiple of 4, where lane j has column phase j mod 4 as the
        // thresholds do; lanes before first are left alone.
        int32_t start = first & ~3;
        uint64_t keep = ~((1ull << (first - start)) - 1);
        __m512i origin = _mm512_set1_epi16(static_cast<int16_t>(start));
        for (; start + 64 <= end; start += 64, keep = ~0ull) {
            paint(start, origin, keep);
            origin = _mm512_add_epi16(origin, blockStep);
        }
        if (start < end) paint(start, origin, keep & RowMask(static_cast<uint32_t>(end - start)));
        first = end;
        if (first >= n) break;
        for (int c = 0; c < 3; ++c) {
            if (w.expiry[c].at > first) continue;
            w.lo[c] += (w.risingLanes >> (4 * c)) & 1 ? 1 : -1;
            w.expiry[c].at += w.step[c];
            w.expiry[c].slack -= w.stepSlack[c];
            if (w.expiry[c].slack < 0) {
                w.expiry[c].slack += w.r[c];
                w.expiry[c].at += 1;
            }
            const __mmask16 phases = static_cast<__mmask16>(0xFu << (4 * c));
            w.at = _mm512_mask_add_epi32(w.at, phases, w.at, w.stepLanes);
            w.slack = _mm512_mask_sub_epi32(w.slack, phases, w.slack, w.stepSlackLanes);
            const __mmask16 wrapped =
                _mm512_mask_cmplt_epi32_mask(phases, w.slack, _mm512_setzero_si512());
            w.slack = _mm512_mask_add_epi32(w.slack, wrapped, w.slack, w.magnitudeLanes);
            w.at = _mm512_mask_add_epi32(w.at, wrapped, w.at, _mm512_set1_epi32(1));
            w.thresholds[c] = WideThresholds(w.at, c);
        }
        table = WideBandTable(w);
    }
    out[0] = w.firstPixel;
}

PV_WIDE_BAND_TARGET void PaintRunWide(uint8_t *out, int32_t xa, int32_t row, int32_t n, RunColor a,
                                      RunColor b, const BandColors &colors, const uint8_t *lookup) {
    WideRun w;
    StartWideRun(w, out, xa, row, n, a, b, colors, lookup);
    PaintWideRun(w);
}

// Rows of long runs in one call: the constants stay in registers from row to row, and a row's
// set-up starts without a call and a check per row. (Two rows set up side by side, or the next
// row set up before the current one is painted, were slower: the runs' state no longer fits in
// registers.)
PV_WIDE_BAND_TARGET void PaintRowsWide(uint8_t *rowStart, ptrdiff_t stride, int32_t row,
                                       int32_t rows, const GouraudEnd *down, const GouraudEnd *up,
                                       const BandColors &colors, const uint8_t *lookup) {
    auto start = [&](WideRun &w, int32_t i) PV_WIDE_BAND_TARGET {
        const bool leftward = up[i].x < down[i].x;
        const GouraudEnd &a = leftward ? up[i] : down[i];
        const GouraudEnd &b = leftward ? down[i] : up[i];
        StartWideRun(w, rowStart + i * stride + a.x, a.x, row + i, b.x - a.x + 1,
                     RunColor{a.red, a.green, a.blue}, RunColor{b.red, b.green, b.blue}, colors,
                     lookup);
    };
    for (int32_t i = 0; i < rows; ++i) {
        WideRun run;
        start(run, i);
        PaintWideRun(run);
    }
}

}  // namespace

bool PaintGouraudRunAvx512(uint8_t *out, int32_t xa, int32_t row, int32_t n, RunColor a, RunColor b,
                           const uint8_t *lookup) {
    const BandColors *colors = BandColorsOf(lookup);
    if (colors == nullptr || n <= kBandRunMin || n > kBandRunMax || !CpuHasWideBands()) {
        return false;
    }
    PaintRunWide(out, xa, row, n, a, b, *colors, lookup);
    return true;
}

bool PaintGouraudLongRowsAvx512(uint8_t *rowStart, ptrdiff_t stride, int32_t row, int32_t rows,
                                const GouraudEnd *down, const GouraudEnd *up,
                                const uint8_t *lookup) {
    const BandColors *colors = BandColorsOf(lookup);
    if (colors == nullptr || !CpuHasWideBands()) return false;
    PaintRowsWide(rowStart, stride, row, rows, down, up, *colors, lookup);
    return true;
}

__attribute__((target("avx2"))) bool PaintGouraudRunAvx2(uint8_t *out, int32_t xa, int32_t row,
                                                         int32_t n, RunColor a, RunColor b,
                                                         const uint8_t *lookup) {
    const BandColors *colors = BandColorsOf(lookup);
    if (colors == nullptr || n <= kBandRunMin || n > kBandRunMax) return false;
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

    const BandSet &bands =
        colors->entry[(ch[0].rising ? 0 : 1) | (ch[1].rising ? 0 : 2) | (ch[2].rising ? 0 : 4)];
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
        const int32_t lo[3] = {ch[0].lo, ch[1].lo, ch[2].lo};
        const __m256i table = _mm256_set1_epi64x(static_cast<int64_t>(BandWord(bands, lo)));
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

bool PaintGouraudRunAvx2(uint8_t *, int32_t, int32_t, int32_t, RunColor, RunColor,
                         const uint8_t *) {
    return false;
}

bool PaintGouraudRunAvx512(uint8_t *, int32_t, int32_t, int32_t, RunColor, RunColor,
                           const uint8_t *) {
    return false;
}

bool PaintGouraudLongRowsAvx512(uint8_t *, ptrdiff_t, int32_t, int32_t, const GouraudEnd *,
                                const GouraudEnd *, const uint8_t *) {
    return false;
}

bool CpuHasAvx2() {
    return false;
}

#endif

}  // namespace pv
