// Dither tables and the shift-indexed copy of the colour cube.
#include "raster/dither.h"

#include "core/color_cube.h"

namespace pv {

namespace {

// Each variant gets two copies of the same 216 indices: entries spaced by three bits per channel
// (levels 6 and 7 stay 0), and dense packs base 6 with entries 216 to 255 left 0; for example, r
// 1, g 2, b 3 lands at 209 in entries and at 121 in dense.
struct ShiftedCube {
    uint8_t entries[2][512] = {};
    alignas(64) uint8_t dense[2][256] = {};
    ShiftedCube() {
        for (int variant = 0; variant < 2; ++variant)
            for (int b = 0; b < 6; ++b)
                for (int g = 0; g < 6; ++g)
                    for (int r = 0; r < 6; ++r) {
                        // Variant 1's cube starts 216 entries into kCubeToPalette.
                        const uint8_t index = kCubeToPalette[216 * variant + CubeIndex(r, g, b)];
                        entries[variant][64 * b + 8 * g + r] = index;
                        dense[variant][36 * b + 6 * g + r] = index;
                    }
    }
};

// The function-local static builds the tables once, on first use.
const ShiftedCube &Cube() {
    static const ShiftedCube cube;
    return cube;
}

}  // namespace

// Any non-zero variant selects layout 1.
const uint8_t *PixelLookup(int variant) {
    return Cube().entries[variant != 0 ? 1 : 0];
}

const uint8_t *DenseLookup(int variant) {
    return Cube().dense[variant != 0 ? 1 : 0];
}

// Compares start pointers, so a pointer into the middle of a table also gives -1.
int LookupVariant(const uint8_t *lookup) {
    if (lookup == PixelLookup(0)) return 0;
    if (lookup == PixelLookup(1)) return 1;
    return -1;
}

}  // namespace pv
