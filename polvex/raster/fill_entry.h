// The opening shared by the three exported fillers: the display check, the frame check and the
// clip into buffer rows, after which each filler takes its one distinct step.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/state.h"
#include "polvex/polvex.h"
#include "raster/fillers.h"
#include "raster/frame_target.h"

namespace pv {

// One colour for the whole polygon (solid and halftone fills). Displays without a palette get
// the polygon from the platform in that colour.
struct FlatColor {
    uint32_t color;
};

// One colour per corner (Gouraud fill), carried through the clip. Displays without a palette
// get nothing: 8-bit indices in a frame of another depth would be no picture.
struct CornerColors {
    const uint32_t *colors;
};

// Runs fill(target, clipped, n) with the polygon clipped into target, n points in
// clipped.points (and clipped.colors for corner colours), when enough points are left to
// paint: one for a flat colour, three for corner colours. The clip buffers live in this call's
// automatic storage, so fill may rewrite them in place.
template <typename Colors, typename Fill>
void ClipIntoFrame(const FrameTarget &target, const POINT *points, int32_t count, Colors colors,
                   Fill &&fill) {
    constexpr bool kCorners = std::is_same_v<Colors, CornerColors>;
    static_assert(kCorners || std::is_same_v<Colors, FlatColor>, "FlatColor or CornerColors");
    const uint32_t *carried = nullptr;
    if constexpr (kCorners) {
        if (colors.colors == nullptr) return;
        carried = colors.colors;
    }
    ClippedPolygon clipped;
    const int n = ClipPolygonToFrame(target, points, carried, count, clipped);
    if (n < (kCorners ? 3 : 1)) return;
    fill(target, clipped, n);
}

// ClipIntoFrame into the current 8-bit frame, when the display has a palette and the frame takes
// 8-bit fills. Displays without a palette get a flat colour through the platform and nothing
// for corner colours: 8-bit indices in a frame of another depth would be no picture.
template <typename Colors, typename Fill>
void EnterFill(const POINT *points, int32_t count, Colors colors, Fill &&fill) {
    if (!g_state.paletteDevice) {
        if constexpr (std::is_same_v<Colors, FlatColor>) {
            FillThroughPlatform(points, count, colors.color);
        }
        return;
    }
    FrameTarget target;
    if (!PaletteFrame(&target)) return;
    ClipIntoFrame(target, points, count, colors, fill);
}

}  // namespace pv
