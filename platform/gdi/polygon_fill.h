// The interior fill of Polygon, for Polygon and for the tests that hold its stepped edge walks
// against the row-by-row form.
#pragma once

#include "surface.h"

namespace platform {

// Fills the alternate-rule interior of the closed outline through count >= 2 points with pixel,
// clipped to surface: each edge's crossing stepped from row to row, or, with byRows, formed
// anew on every row (the plain form of the same rule).
void FillPolygonInterior(const Surface &surface, const POINT *points, int count, PixelValue pixel,
                         bool byRows);

// The fast form FillPolygonInterior takes first: fills as it does when the outline goes down
// once and up once in y (counted cyclically, level edges left out) and returns true; leaves
// the surface alone and returns false for any other outline.
bool FillMonotoneInterior(const Surface &surface, const POINT *points, int count, PixelValue pixel);

}  // namespace platform
