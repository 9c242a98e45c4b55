// Per-material reduction: each material's triangles are simplified on their own vertices.
#include "simplify.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "weld.h"

namespace pvimport {
namespace {

// Large enough that only the triangle target stops the simplifier (errors are relative to
// the mesh's extent, so 1 allows moving by the whole mesh).
constexpr float kAnyError = 1.0f;

// Gives the group's vertices local numbers in order of first use, so the simplifier sees only this
// material's vertices; local maps a mesh vertex to its number here and global maps back, and each
// kept triangle is appended to out through global, tagged with material.
void SimplifyGroup(const TriangleMesh &in, const std::vector<uint32_t> &group, uint32_t material,
                   double ratio, bool sloppy, bool lockBorder, std::vector<Triangle> &out) {
    std::vector<uint32_t> local(in.positions.size(), UINT32_MAX);
    std::vector<uint32_t> global;
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    for (uint32_t t : group) {
        for (uint32_t v : in.triangles[t].v) {
            if (local[v] == UINT32_MAX) {
                local[v] = static_cast<uint32_t>(global.size());
                global.push_back(v);
                const Vec3 &p = in.positions[v];
                positions.insert(positions.end(), {static_cast<float>(p.x), static_cast<float>(p.y),
                                                   static_cast<float>(p.z)});
            }
            indices.push_back(local[v]);
        }
    }
    // Target is an index count, at least one triangle: 10 triangles at ratio 0.25 give round(2.5)
    // = 3 triangles, so 9 indices.
    const auto target = static_cast<size_t>(
        std::max(1.0, std::round(static_cast<double>(group.size()) * ratio)) * 3);
    // Sized to the input index count, the most the simplifier can keep.
    std::vector<uint32_t> result(indices.size());
    size_t kept = 0;
    if (sloppy) {
        kept =
            meshopt_simplifySloppy(result.data(), indices.data(), indices.size(), positions.data(),
                                   global.size(), sizeof(float) * 3, target, kAnyError, nullptr);
    } else {
        kept = meshopt_simplify(result.data(), indices.data(), indices.size(), positions.data(),
                                global.size(), sizeof(float) * 3, target, kAnyError,
                                lockBorder ? meshopt_SimplifyLockBorder : 0, nullptr);
    }
    // Kept counts indices, so the loop takes them three at a time.
    for (size_t k = 0; k + 2 < kept; k += 3) {
        out.push_back(
            {{global[result[k]], global[result[k + 1]], global[result[k + 2]]}, material});
    }
}

}  // namespace

// Every triangle's material must be below the material count, as it indexes groups.
TriangleMesh Simplify(const TriangleMesh &in, double ratio, bool sloppy, double tolerance) {
    std::vector<std::vector<uint32_t>> groups(in.materials.size());
    for (uint32_t t = 0; t < in.triangles.size(); ++t) {
        groups[in.triangles[t].material].push_back(t);
    }
    size_t used = 0;
    for (const auto &group : groups) used += !group.empty();
    TriangleMesh reduced;
    // All positions are kept, so the global numbers from SimplifyGroup stay valid; Clean then
    // drops the unused ones.
    reduced.positions = in.positions;
    reduced.materials = in.materials;
    for (uint32_t m = 0; m < groups.size(); ++m) {
        if (groups[m].empty()) continue;
        // Borders are locked only when another material shares the mesh, keeping seams closed.
        SimplifyGroup(in, groups[m], m, ratio, sloppy, used > 1, reduced.triangles);
    }
    CleanCounts ignored;
    return Clean(reduced, tolerance, ignored);
}

}  // namespace pvimport
