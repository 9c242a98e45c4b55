// The model's material list brought into the object data format's terms: only materials
// that triangles use, each distinct material once, and no more than the format allows.
#pragma once

#include <cstddef>

#include "mesh.h"

namespace pvimport {

struct MaterialCounts {
    size_t before = 0;  // materials in the source
    size_t used = 0;    // distinct materials that triangles use
    size_t after = 0;   // after joining similar colours to fit the limit
};

// Highlights are kept to three decimals (as written); materials equal after that are one.
// Beyond limit, colours are joined by dropping low bits of each channel until the count fits,
// each joined material taking the triangle-weighted mean of its members.
TriangleMesh UniteMaterials(const TriangleMesh &in, size_t limit, MaterialCounts &counts);

}  // namespace pvimport
