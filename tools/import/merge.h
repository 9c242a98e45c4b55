// Joining of adjacent coplanar triangles into the convex polygons of up to eight corners that
// the object data format holds.
#pragma once

#include <array>
#include <cstddef>

#include "mesh.h"

namespace pvimport {

inline constexpr size_t kMaxPolygonCorners = 8;

struct MergeOptions {
    double maxAngleDegrees = 1.0;  // between the normals of triangles joined into one polygon
    double planeTolerance = 0.0;   // farthest a joined corner may lie off the polygon's plane
};

struct MergeCounts {
    size_t triangles = 0;
    size_t polygons = 0;
    std::array<size_t, kMaxPolygonCorners + 1> byCorners{};  // polygons with n corners
};

// Triangles join when they share an edge (listed in opposite directions, so both face the
// same way), have the same material, and lie in the plane of the first triangle of their
// patch. Each polygon stays convex, keeps the triangles' anticlockwise order, and keeps a
// corner on a straight stretch of its border only where another polygon needs that vertex.
// Vertices that no polygon uses any more are dropped.
PolygonMesh MergeCoplanar(const TriangleMesh &mesh, const MergeOptions &options,
                          MergeCounts &counts);

}  // namespace pvimport
