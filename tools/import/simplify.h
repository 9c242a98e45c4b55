// Mesh reduction with meshoptimizer, for models beyond what the object data format holds.
#pragma once

#include "mesh.h"

namespace pvimport {

// Reduces each material's triangles to about ratio of their number. The careful simplifier
// keeps the surface's shape and, when there are several materials, the seams between them
// (so no cracks open); sloppy uses the simplifier that merges nearby vertices regardless of
// the surface, for meshes whose seams leave the careful one stuck. Triangles left without
// area (as Clean judges it with tolerance) and vertices no longer used are dropped.
TriangleMesh Simplify(const TriangleMesh &in, double ratio, bool sloppy, double tolerance);

}  // namespace pvimport
