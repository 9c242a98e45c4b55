// Filling and completing polygon list entries, and the depth order of the list.
#include "render/polygon_list.h"

#include <cstring>

#include "core/report.h"
#include "core/state.h"
#include "render/lighting_frame.h"

namespace pv {

// The corner list, its length and the work arrays are read into locals first: the entry's
// point stores are of the same integer type, so the compiler would otherwise read them again
// for every corner.
int ListPolygon(const PlaneData &polygon, const VertexWork &work, PolygonEntry &entry) {
    const int32_t *const corner = polygon.corner;
    const int32_t corners = polygon.cornerNum;
    const ScreenPoint *const screen = work.screen;
    const float *const depths = work.depth;
    float depth = -3.4e38f;
    for (int32_t k = 0; k < corners; ++k) {
        const int32_t v = corner[k];
        entry.points[k].x = screen[v].x;
        entry.points[k].y = screen[v].y;
        if (depths[v] > depth) depth = depths[v];
    }
    entry.depth = depth;
    entry.cornerNum = corners;
    entry.cornerColorsDone = 0;
    return corners;
}

int AddPolygon(int32_t mode, const ObjectPass &object, const PlaneData &polygon,
               PolygonEntry &entry) {
    if (entry.cornerNum < 3) return 0;
    switch (mode) {
        case PV_MODE_WIREFRAME:
        case PV_MODE_NONE:
            return 1;
        case PV_MODE_SOLID:
        case PV_MODE_HALFTONE:
        case PV_MODE_DUMP:
            entry.color = ShadePolygonFlat(object, polygon);
            return 1;
        case PV_MODE_GOURAUD:
            // A polygon cut at the near plane brings colours interpolated at its crossings.
            if (entry.cornerColorsDone == 0) ShadeCorners(object, polygon, entry.cornerColors);
            return 1;
        default:
            // The entry still counts; the output pass draws nothing in an unknown mode.
            ReportAlways(kBadModelModeMessage);
            return 1;
    }
}

int DepthOrder(const PolygonEntry &a, const PolygonEntry &b) {
    const float difference = b.depth - a.depth;
    // Truncation toward zero, kept defined for differences beyond int and for not-a-number.
    if (difference >= 2147483648.0f) return INT32_MAX;
    if (difference <= -2147483648.0f) return INT32_MIN;
    if (!(difference == difference)) return 0;
    return static_cast<int>(difference);
}

namespace {

// A key that orders depths farthest first as unsigned integers: the float's bits turned into
// an ascending unsigned order, then inverted. Both zeros share one key; every not-a-number gets
// key 0, ahead of everything else.
uint32_t FarFirstKey(float depth) {
    if (!(depth == depth)) return 0;
    if (depth == 0.0f) depth = 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &depth, sizeof bits);
    const uint32_t ascending = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
    return ~ascending;
}

}  // namespace

// A least-significant-digit radix sort: stable, linear, and independent of how the depths
// compare, so ties keep their list order and frames are reproducible. Each entry travels as one
// word, its key above its index, so a pass reads the words in order instead of looking keys up
// by index; three passes of 11, 11 and 10 bits cover the key. Passes whose digit is the same
// for every entry are skipped.
void SortByDepth(const PolygonEntry *list, int32_t count, uint16_t *order) {
    if (count <= 0) return;
    constexpr int kPasses = 3;
    constexpr int kBits[kPasses] = {11, 11, 10};
    constexpr int kShift[kPasses] = {16, 27, 38};  // the key sits in bits 16 to 47
    uint64_t words[kMaxFramePolygons], scratch[kMaxFramePolygons];
    uint32_t histogram[kPasses][2048] = {};
    for (int32_t k = 0; k < count; ++k) {
        const uint64_t word =
            static_cast<uint64_t>(FarFirstKey(list[k].depth)) << 16 | static_cast<uint64_t>(k);
        words[k] = word;
        for (int pass = 0; pass < kPasses; ++pass) {
            ++histogram[pass][(word >> kShift[pass]) & ((1u << kBits[pass]) - 1)];
        }
    }
    uint64_t *from = words;
    uint64_t *to = scratch;
    for (int pass = 0; pass < kPasses; ++pass) {
        uint32_t *counts = histogram[pass];
        const int shift = kShift[pass];
        const uint64_t mask = (1u << kBits[pass]) - 1;
        if (counts[(from[0] >> shift) & mask] == static_cast<uint32_t>(count)) continue;
        uint32_t start = 0;
        for (int b = 0; b < (1 << kBits[pass]); ++b) {
            const uint32_t c = counts[b];
            counts[b] = start;
            start += c;
        }
        for (int32_t k = 0; k < count; ++k) {
            const uint64_t word = from[k];
            to[counts[(word >> shift) & mask]++] = word;
        }
        uint64_t *swap = from;
        from = to;
        to = swap;
    }
    for (int32_t k = 0; k < count; ++k) order[k] = static_cast<uint16_t>(from[k] & 0xFFFF);
}

}  // namespace pv
