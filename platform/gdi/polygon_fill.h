// The interior fill of Polygon, for Polygon and for the tests that hold its stepped edge walk
// against the row-by-row form.
#pragma once

#include "surface.h"

namespace platform {

// Fills the alternate-rule interior of the closed outline through count >= 2 points with pixel,
// clipped to surface: each edge's crossing stepped from row to row, or, with byRows, formed
// anew on every row (the plain form of the same rule).
void FillPolygonInterior(const Surface &surface, const POINT *points, int count, PixelValue pixel,
                         bool byRows);

}  // namespace platform
