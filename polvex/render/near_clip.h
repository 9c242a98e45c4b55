// Near-plane clipping of the polygons of an object whose bounding sphere reaches the plane:
// the part at or beyond clipDistance is kept, new corners are projected at the clip depth.
#pragma once

#include <cstdint>

#include "polvex/polvex.h"
#include "render/frame_context.h"

namespace pv {

// Both clippers fill entry with polygon, whole or cut at the plane, and return its corner
// count; 0 when it lies wholly behind the plane (nothing written). The caller completes the
// entry with AddPolygon and counts it, as for a polygon listed by ListPolygon.

// Outlines only; the flat colour is AddPolygon's.
int ClipPolygonFlat(const PlaneData &polygon, const VertexWork &work, const Projection &projection,
                    PolygonEntry &entry);

// Outlines with a colour per corner: a cut outline gets its corner colours here, crossings
// interpolated, and cornerColorsDone set; a whole one is left to AddPolygon to colour.
int ClipPolygonGouraud(const ObjectPass &object, const PlaneData &polygon, const VertexWork &work,
                       const Projection &projection, PolygonEntry &entry);

// The colour of a crossing, measured from the corner in front toward the corner behind it at
// the fraction t of that edge: per channel inFront + (behind - inFront) x t, truncated.
uint32_t CrossingColor(uint32_t inFront, uint32_t behind, float t);

}  // namespace pv
