// Limits of the model records that the object reader enforces and the renderer relies on.
#pragma once

#include <cstdint>

namespace pv {

// Corners of one model polygon. The reader refuses a polygon outside this range, so every
// loaded model fits the renderer's per-polygon arrays, which are sized for kMaxModelCorners
// corners (plus the crossings the near-plane clipper adds).
constexpr int32_t kMinModelCorners = 3;
constexpr int32_t kMaxModelCorners = 8;

}  // namespace pv
