// Welding of coincident vertices and the clean-up of the triangles that it leaves behind.
#pragma once

#include <cstddef>

#include "mesh.h"

namespace pvimport {

struct CleanCounts {
    size_t degenerate = 0;  // triangles dropped: corners welded together or on one line
    size_t repeated = 0;    // triangles dropped: the same corners in the same turn as another
};

// Joins every vertex to an earlier one no farther than tolerance away, then cleans up.
TriangleMesh Weld(const TriangleMesh &in, double tolerance, CleanCounts &counts);

// Drops the triangles that cover no area (no corner farther than tolerance from the line of
// the other two, or all three nearly on one line) and repeats of a triangle, then the vertices
// that no triangle uses; the vertices kept keep their order.
TriangleMesh Clean(const TriangleMesh &in, double tolerance, CleanCounts &counts);

}  // namespace pvimport
