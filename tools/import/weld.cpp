// Welding on a hash grid of cells one tolerance wide: a vertex can only meet its match in its
// own cell or one of the 26 around it.
#include "weld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace pvimport {
namespace {

struct Cell {
    int64_t x, y, z;
    bool operator==(const Cell &other) const {
        return x == other.x && y == other.y && z == other.z;
    }
};

struct CellHash {
    size_t operator()(const Cell &c) const {
        uint64_t h = static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

Cell CellOf(const Vec3 &p, double size) {
    return {static_cast<int64_t>(std::floor(p.x / size)),
            static_cast<int64_t>(std::floor(p.y / size)),
            static_cast<int64_t>(std::floor(p.z / size))};
}

// The vertex in cell, chained through next, no farther than tolerance from p; UINT32_MAX when
// there is none.
uint32_t FindNear(const std::unordered_map<Cell, uint32_t, CellHash> &grid,
                  const std::vector<uint32_t> &next, const std::vector<Vec3> &positions,
                  const Cell &cell, const Vec3 &p, double tolerance) {
    const auto found = grid.find(cell);
    if (found == grid.end()) return UINT32_MAX;
    for (uint32_t v = found->second; v != UINT32_MAX; v = next[v]) {
        if (Length(positions[v] - p) <= tolerance) return v;
    }
    return UINT32_MAX;
}

// For each vertex, the vertex that stands for it: itself, or an earlier one within tolerance.
// Each cell keeps a chain of the vertices that stand for themselves. Most matches are exact
// copies in the vertex's own cell, so that cell is tried before its 26 neighbours.
std::vector<uint32_t> WeldMap(const std::vector<Vec3> &positions, double tolerance) {
    std::vector<uint32_t> map(positions.size());
    std::vector<uint32_t> next(positions.size(), UINT32_MAX);
    std::unordered_map<Cell, uint32_t, CellHash> grid;
    grid.reserve(positions.size() / 2);
    for (uint32_t v = 0; v < positions.size(); ++v) {
        const Vec3 &p = positions[v];
        const Cell home = CellOf(p, tolerance);
        uint32_t found = FindNear(grid, next, positions, home, p, tolerance);
        for (int k = 0; k < 27 && found == UINT32_MAX; ++k) {
            if (k == 13) continue;  // the home cell
            const Cell cell = {home.x + k % 3 - 1, home.y + k / 3 % 3 - 1, home.z + k / 9 - 1};
            found = FindNear(grid, next, positions, cell, p, tolerance);
        }
        if (found != UINT32_MAX) {
            map[v] = found;
            continue;
        }
        map[v] = v;
        auto [it, inserted] = grid.try_emplace(home, v);
        if (!inserted) {
            next[v] = it->second;
            it->second = v;
        }
    }
    return map;
}

bool CoversNoArea(const TriangleMesh &mesh, const Triangle &t, double tolerance) {
    if (t.v[0] == t.v[1] || t.v[1] == t.v[2] || t.v[2] == t.v[0]) return true;
    const Vec3 &a = mesh.positions[t.v[0]];
    const Vec3 &b = mesh.positions[t.v[1]];
    const Vec3 &c = mesh.positions[t.v[2]];
    const double twiceArea = Length(Cross(b - a, c - a));
    const double longest = std::max({Length(b - a), Length(c - b), Length(a - c)});
    const double height = twiceArea / longest;
    // Lower than the weld tolerance, or so flat that single-precision corners could not say
    // which way it faces.
    return height <= tolerance || height < 1e-5 * longest;
}

}  // namespace

TriangleMesh Clean(const TriangleMesh &in, double tolerance, CleanCounts &counts) {
    TriangleMesh out;
    out.materials = in.materials;
    // Each triangle with area, keyed by its corners in the same turn from the lowest; sorted
    // by key, a repeat comes right after the first triangle with its corners.
    using Keyed = std::pair<std::array<uint32_t, 3>, uint32_t>;
    std::vector<Keyed> keyed;
    keyed.reserve(in.triangles.size());
    for (uint32_t k = 0; k < in.triangles.size(); ++k) {
        const Triangle &t = in.triangles[k];
        if (CoversNoArea(in, t, tolerance)) {
            ++counts.degenerate;
            continue;
        }
        const int first = static_cast<int>(std::min_element(t.v, t.v + 3) - t.v);
        keyed.push_back({{t.v[first], t.v[(first + 1) % 3], t.v[(first + 2) % 3]}, k});
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<bool> keep(in.triangles.size(), false);
    for (size_t k = 0; k < keyed.size(); ++k) {
        if (k > 0 && keyed[k].first == keyed[k - 1].first) {
            ++counts.repeated;
        } else {
            keep[keyed[k].second] = true;
        }
    }
    std::vector<Triangle> kept;
    for (uint32_t k = 0; k < in.triangles.size(); ++k) {
        if (keep[k]) kept.push_back(in.triangles[k]);
    }
    std::vector<uint32_t> index(in.positions.size(), UINT32_MAX);
    for (const Triangle &t : kept) {
        for (uint32_t v : t.v) index[v] = 0;
    }
    for (uint32_t v = 0; v < index.size(); ++v) {
        if (index[v] == UINT32_MAX) continue;
        index[v] = static_cast<uint32_t>(out.positions.size());
        out.positions.push_back(in.positions[v]);
    }
    for (Triangle t : kept) {
        for (uint32_t &v : t.v) v = index[v];
        out.triangles.push_back(t);
    }
    return out;
}

TriangleMesh Weld(const TriangleMesh &in, double tolerance, CleanCounts &counts) {
    if (!(tolerance > 0.0)) return Clean(in, tolerance, counts);
    const std::vector<uint32_t> map = WeldMap(in.positions, tolerance);
    TriangleMesh joined = in;
    for (Triangle &t : joined.triangles) {
        for (uint32_t &v : t.v) v = map[v];
    }
    return Clean(joined, tolerance, counts);
}

}  // namespace pvimport
