// Cosmetic one-pixel lines, clipped to a surface: the outline of Polygon and the segments of
// Polyline.
#pragma once

#include "surface.h"

namespace platform {

// Paints the line from `from` towards `to`, leaving out the pixel at `to` so that joined
// segments paint each shared point once. Along the longer axis (x when the extents are equal)
// every pixel is painted; the other coordinate is the nearest integer to the exact line, an
// exact half rounded down (toward the left or the top), whichever way the line runs. Points may lie
// anywhere in the int32 range; only pixels on the surface are written.
void DrawLine(const Surface &surface, POINT from, POINT to, PixelValue pixel);

// DrawLine from each of the count points to the next; a polyline lying wholly on the surface
// is walked without clipping.
void DrawPolyline(const Surface &surface, const POINT *points, int count, PixelValue pixel);

// The same line painted pixel by pixel through PutPixel on any depth: the form DrawLine's
// in-place writers must agree with.
void DrawLineByPixels(const Surface &surface, POINT from, POINT to, PixelValue pixel);

}  // namespace platform
