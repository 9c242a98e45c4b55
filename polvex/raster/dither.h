// Ordered-dither tables of the halftone and Gouraud fills.
#pragma once

#include <array>
#include <cstdint>

namespace pv {

// 4 x 4 threshold matrix, row by row, values 1 to 16. Its rows follow buffer rows in memory
// order and its columns the pixel columns, so the pattern is anchored to the frame buffer.
inline constexpr uint8_t kDitherThreshold[16] = {1, 11, 3, 9,  15, 5, 13, 7,
                                                 4, 10, 2, 12, 14, 8, 16, 6};

// The level bias of threshold cell (row, column), rows and columns taken mod 4. A Gouraud
// channel of v sixteenths shows level v div 16 plus one when v mod 16 exceeds the cell's
// threshold t, which is (v + LevelBias) div 16 with LevelBias = 15 - min(t, 15): t = 16 never
// raises since fractions stop at 15, and v <= 80 keeps the sum below 96, so no level passes 5.
constexpr int32_t LevelBias(int row, int column) {
    const int t = kDitherThreshold[4 * (row & 3) + (column & 3)];
    return 15 - (t < 15 ? t : 15);
}

// LevelBias of each lane of a run painted kLanes pixels at a time, for each threshold row and
// each start column, so that a run can begin at any column: lane j is column (x + j) mod 4.
template <int kLanes>
struct LaneBiases {
    alignas(64) int16_t lanes[4][4][kLanes] = {};
    constexpr LaneBiases() {
        for (int row = 0; row < 4; ++row)
            for (int phase = 0; phase < 4; ++phase)
                for (int j = 0; j < kLanes; ++j)
                    lanes[row][phase][j] = static_cast<int16_t>(LevelBias(row, phase + j));
    }
};

// Entry v: ((v mod 51) * 16) div 51, where v lies between its cube level and the next, in
// sixteenths.
inline constexpr std::array<uint8_t, 256> kColorFraction = [] {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>(((v % 51) * 16) / 51);
    return t;
}();

// Entry v: (81 v + 128) div 256, at most 80 (only 255 needs the cap): a channel on the Gouraud
// scale of sixteenths of a cube step, whose level is w div 16 and fraction w mod 16.
inline constexpr std::array<uint8_t, 256> kColorSixteenths = [] {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        const int w = (81 * v + 128) / 256;
        t[v] = static_cast<uint8_t>(w > 80 ? 80 : w);
    }
    return t;
}();

// The colour cube laid out for shifts: entry 64 blue + 8 green + red of the given layout's
// 512 entries is the palette index of those levels (levels 0 to 5; 6 and 7 are never read).
const uint8_t *PixelLookup(int variant);

// The palette index of one Gouraud pixel: channels in sixteenths, the bias of its threshold
// cell (LevelBias), lookup a PixelLookup table.
inline uint8_t DitheredPixel(int32_t red, int32_t green, int32_t blue, int32_t bias,
                             const uint8_t *lookup) {
    return lookup[64 * ((blue + bias) >> 4) + 8 * ((green + bias) >> 4) + ((red + bias) >> 4)];
}

// The same cube packed densely for byte lookups: entry 36 blue + 6 green + red (levels 0 to 5)
// is the palette index, entries 216 to 255 are 0. 64-byte aligned.
const uint8_t *DenseLookup(int variant);

// Layout (0 or 1) of a table that PixelLookup returned, -1 for any other table.
int LookupVariant(const uint8_t *lookup);

}  // namespace pv
