// Reads a model in any format that Assimp knows into one triangle mesh: every mesh of the
// scene placed by its node transforms, each triangle facing the way the source says.
#pragma once

#include <cstddef>
#include <string>

#include "mesh.h"

namespace pvimport {

struct ReadOptions {
    bool yUp = false;  // the source's up axis is +y: turn it to the object format's +z
};

struct SourceCounts {
    size_t meshes = 0;          // mesh instances placed by the scene's nodes
    size_t triangles = 0;       // triangles taken
    size_t vertices = 0;        // vertices of the placed meshes, before welding
    size_t otherFaces = 0;      // points and lines, which the format cannot hold
    size_t turnedByNormal = 0;  // triangles whose winding disagreed with all three normals
};

// Fills mesh (positions unwelded, one material per source material); false with a reason in
// error when the file cannot be read.
bool ReadScene(const std::string &path, const ReadOptions &options, TriangleMesh &mesh,
               SourceCounts &counts, std::string &error);

}  // namespace pvimport
