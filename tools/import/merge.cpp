// Coplanar merging in two steps: triangles are gathered into patches (connected, same
// material, in one plane); a patch whose outline is already a convex polygon of at most eight
// corners becomes that polygon, any other patch is covered greedily, each polygon growing one
// neighbouring triangle at a time while it stays convex.
#include "merge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace pvimport {
namespace {

constexpr uint32_t kNone = UINT32_MAX;
constexpr uint32_t kShared = UINT32_MAX - 1;  // an edge listed by more than one triangle
// Sine of the turn at a corner below which the corner counts as lying on a straight line.
constexpr double kStraightSine = 1e-5;
constexpr double kPi = 3.14159265358979323846;
constexpr size_t kLongestOutline = 4096;

uint64_t EdgeKey(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(a) << 32) | b;
}

// Two axes in a plane, turning anticlockwise seen from the side that its normal points to.
struct PlaneFrame {
    Vec3 u, w;

    explicit PlaneFrame(const Vec3 &normal) {
        const Vec3 n = Normalized(normal);
        const Vec3 axis = std::fabs(n.x) < 0.6 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        u = Normalized(Cross(axis, n));
        w = Cross(n, u);
    }
};

enum class Turn { kLeft, kStraight, kOther };

Vec3 NewellNormal(const std::vector<Vec3> &positions, const std::vector<uint32_t> &corners) {
    Vec3 sum;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vec3 &a = positions[corners[i]];
        const Vec3 &b = positions[corners[(i + 1) % corners.size()]];
        sum = sum + Cross(a, b);
    }
    return sum;
}

class Merger {
public:
    Merger(const TriangleMesh &mesh, const MergeOptions &options)
        : mesh_(mesh),
          valence_(mesh.positions.size(), 0),
          inside_(mesh.positions.size(), 0),
          patchOf_(mesh.triangles.size(), kNone),
          assigned_(mesh.triangles.size(), false),
          cosLimit_(std::cos(options.maxAngleDegrees * kPi / 180.0)),
          planeTolerance_(options.planeTolerance) {
        edges_.reserve(mesh.triangles.size() * 3);
        for (uint32_t t = 0; t < mesh.triangles.size(); ++t) {
            const Triangle &tri = mesh.triangles[t];
            const Vec3 &a = mesh.positions[tri.v[0]];
            normals_.push_back(
                Normalized(Cross(mesh.positions[tri.v[1]] - a, mesh.positions[tri.v[2]] - a)));
            for (int k = 0; k < 3; ++k) {
                ++valence_[tri.v[k]];
                auto [it, inserted] = edges_.emplace(EdgeKey(tri.v[k], tri.v[(k + 1) % 3]), t);
                if (!inserted) it->second = kShared;
            }
        }
    }

    std::vector<Polygon> Run() {
        std::vector<Polygon> polygons;
        for (uint32_t seed = 0; seed < mesh_.triangles.size(); ++seed) {
            if (patchOf_[seed] != kNone) continue;
            const std::vector<uint32_t> patch = GrowPatch(seed);
            const PlaneFrame frame(normals_[seed]);
            Polygon whole;
            if (WholePatch(patch, frame, whole)) {
                polygons.push_back(whole);
            } else {
                CoverGreedily(patch, frame, polygons);
            }
        }
        DropStraightCornersEverywhere(polygons);
        return polygons;
    }

private:
    // The triangle on the other side of the edge a to b, which one triangle lists as a to b
    // and one other as b to a; kNone for a border or an edge that more triangles meet at.
    uint32_t Across(uint32_t a, uint32_t b) const {
        const auto forward = edges_.find(EdgeKey(a, b));
        if (forward == edges_.end() || forward->second == kShared) return kNone;
        const auto back = edges_.find(EdgeKey(b, a));
        if (back == edges_.end() || back->second == kShared) return kNone;
        return back->second;
    }

    void Count(uint32_t t, int delta) {
        for (uint32_t v : mesh_.triangles[t].v) inside_[v] += delta;
    }
    // Every triangle that uses v belongs to the polygon or patch being counted.
    bool Free(uint32_t v) const { return inside_[v] == valence_[v]; }

    Turn TurnAt(const PlaneFrame &frame, uint32_t a, uint32_t b, uint32_t c) const {
        const Vec3 e1 = mesh_.positions[b] - mesh_.positions[a];
        const Vec3 e2 = mesh_.positions[c] - mesh_.positions[b];
        const double x1 = Dot(e1, frame.u), y1 = Dot(e1, frame.w);
        const double x2 = Dot(e2, frame.u), y2 = Dot(e2, frame.w);
        const double scale = std::hypot(x1, y1) * std::hypot(x2, y2);
        const double sine = scale > 0.0 ? (x1 * y2 - y1 * x2) / scale : 0.0;
        if (sine > kStraightSine) return Turn::kLeft;
        if (sine >= -kStraightSine && x1 * x2 + y1 * y2 > 0.0) return Turn::kStraight;
        return Turn::kOther;  // a right turn, or back along the same line
    }

    // Sum of the turning angles of the outline, 2 pi for a polygon that goes round once.
    double TotalTurn(const PlaneFrame &frame, const std::vector<uint32_t> &corners) const {
        double total = 0.0;
        const size_t n = corners.size();
        for (size_t i = 0; i < n; ++i) {
            const Vec3 e1 = mesh_.positions[corners[(i + 1) % n]] - mesh_.positions[corners[i]];
            const Vec3 e2 =
                mesh_.positions[corners[(i + 2) % n]] - mesh_.positions[corners[(i + 1) % n]];
            const double x1 = Dot(e1, frame.u), y1 = Dot(e1, frame.w);
            const double x2 = Dot(e2, frame.u), y2 = Dot(e2, frame.w);
            total += std::atan2(x1 * y2 - y1 * x2, x1 * x2 + y1 * y2);
        }
        return total;
    }

    bool Convex(const PlaneFrame &frame, const std::vector<uint32_t> &corners) const {
        const size_t n = corners.size();
        if (n < 3 || n > kMaxPolygonCorners) return false;
        size_t left = 0;
        for (size_t i = 0; i < n; ++i) {
            const Turn turn =
                TurnAt(frame, corners[(i + n - 1) % n], corners[i], corners[(i + 1) % n]);
            if (turn == Turn::kOther) return false;
            left += turn == Turn::kLeft;
        }
        return left >= 3 && std::fabs(TotalTurn(frame, corners) - 2.0 * kPi) < 1e-3;
    }

    // Removes corners on a straight stretch of the outline whose vertex no other polygon
    // uses: they add nothing to the shape, and nothing elsewhere meets the edge there.
    void DropFreeStraightCorners(const PlaneFrame &frame, std::vector<uint32_t> &corners) const {
        for (bool dropped = true; dropped;) {
            dropped = false;
            for (size_t i = 0; i < corners.size() && corners.size() > 3;) {
                const size_t n = corners.size();
                const uint32_t b = corners[i];
                if (Free(b) && TurnAt(frame, corners[(i + n - 1) % n], b, corners[(i + 1) % n]) ==
                                   Turn::kStraight) {
                    corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(i));
                    dropped = true;
                } else {
                    ++i;
                }
            }
        }
    }

    bool InPlane(uint32_t t, const Vec3 &normal, double offset) const {
        for (uint32_t v : mesh_.triangles[t].v) {
            if (std::fabs(Dot(mesh_.positions[v], normal) - offset) > planeTolerance_) {
                return false;
            }
        }
        return true;
    }

    // The seed and every triangle reachable from it through shared edges that has its
    // material and lies in its plane (normals compared with the seed's, so that a gently
    // curved surface cannot drift into one patch).
    std::vector<uint32_t> GrowPatch(uint32_t seed) {
        const auto id = static_cast<uint32_t>(patches_++);
        const Vec3 normal = normals_[seed];
        const double offset = Dot(mesh_.positions[mesh_.triangles[seed].v[0]], normal);
        std::vector<uint32_t> patch = {seed};
        patchOf_[seed] = id;
        for (size_t next = 0; next < patch.size(); ++next) {
            const Triangle &tri = mesh_.triangles[patch[next]];
            for (int k = 0; k < 3; ++k) {
                const uint32_t other = Across(tri.v[k], tri.v[(k + 1) % 3]);
                if (other == kNone || patchOf_[other] != kNone) continue;
                if (mesh_.triangles[other].material != tri.material) continue;
                if (Dot(normals_[other], normal) < cosLimit_) continue;
                if (!InPlane(other, normal, offset)) continue;
                patchOf_[other] = id;
                patch.push_back(other);
            }
        }
        return patch;
    }

    // The patch as one polygon: its outline, when that is a single loop, convex, within the
    // corner limit and covering exactly the patch's area (no overlaps, no holes).
    bool WholePatch(const std::vector<uint32_t> &patch, const PlaneFrame &frame, Polygon &out) {
        const Triangle &first = mesh_.triangles[patch.front()];
        out.material = first.material;
        if (patch.size() == 1) {
            out.corners.assign(first.v, first.v + 3);
            assigned_[patch.front()] = true;
            return true;
        }
        std::unordered_map<uint32_t, uint32_t> next;
        uint32_t start = kNone;
        double area = 0.0;
        for (uint32_t t : patch) {
            const Triangle &tri = mesh_.triangles[t];
            const Vec3 &a = mesh_.positions[tri.v[0]];
            const Vec3 twice = Cross(mesh_.positions[tri.v[1]] - a, mesh_.positions[tri.v[2]] - a);
            area += Dot(twice, Cross(frame.u, frame.w)) * 0.5;
            for (int k = 0; k < 3; ++k) {
                const uint32_t a0 = tri.v[k], b0 = tri.v[(k + 1) % 3];
                const uint32_t other = Across(a0, b0);
                if (other != kNone && patchOf_[other] == patchOf_[t]) continue;
                if (!next.emplace(a0, b0).second) return false;  // outline touches itself
                if (start == kNone) start = a0;
            }
        }
        // Outlines longer than this are not worth walking: they would need thousands of free
        // straight corners to come down to eight.
        if (start == kNone || next.size() > kLongestOutline) return false;
        std::vector<uint32_t> corners;
        for (uint32_t v = start; corners.size() <= next.size();) {
            corners.push_back(v);
            const auto it = next.find(v);
            if (it == next.end()) return false;
            v = it->second;
            if (v == start) break;
        }
        if (corners.size() != next.size()) return false;  // more than one loop

        for (uint32_t t : patch) Count(t, +1);
        DropFreeStraightCorners(frame, corners);
        for (uint32_t t : patch) Count(t, -1);
        if (!Convex(frame, corners)) return false;
        const double outline = Dot(NewellNormal(mesh_.positions, corners), Cross(frame.u, frame.w));
        if (std::fabs(outline * 0.5 - area) > 1e-6 * std::fabs(area)) return false;
        out.corners = corners;
        for (uint32_t t : patch) assigned_[t] = true;
        return true;
    }

    // Grows a polygon from each triangle not yet taken: a neighbour across one of its edges
    // joins when the polygon with the neighbour's third corner added is still convex and
    // within the corner limit.
    void CoverGreedily(const std::vector<uint32_t> &patch, const PlaneFrame &frame,
                       std::vector<Polygon> &polygons) {
        for (uint32_t seed : patch) {
            if (assigned_[seed]) continue;
            const Triangle &tri = mesh_.triangles[seed];
            Polygon polygon{{tri.v[0], tri.v[1], tri.v[2]}, tri.material};
            std::vector<uint32_t> members = {seed};
            assigned_[seed] = true;
            Count(seed, +1);
            while (GrowOnce(frame, patchOf_[seed], polygon.corners, members)) {
            }
            for (uint32_t t : members) Count(t, -1);
            polygons.push_back(std::move(polygon));
        }
    }

    bool GrowOnce(const PlaneFrame &frame, uint32_t patch, std::vector<uint32_t> &corners,
                  std::vector<uint32_t> &members) {
        const size_t n = corners.size();
        for (size_t i = 0; i < n; ++i) {
            const uint32_t u = corners[i], v = corners[(i + 1) % n];
            const uint32_t other = Across(u, v);
            if (other == kNone || assigned_[other] || patchOf_[other] != patch) continue;
            const Triangle &tri = mesh_.triangles[other];
            uint32_t apex = tri.v[0];
            for (uint32_t x : tri.v) {
                if (x != u && x != v) apex = x;
            }
            if (std::find(corners.begin(), corners.end(), apex) != corners.end()) continue;
            std::vector<uint32_t> candidate = corners;
            candidate.insert(candidate.begin() + static_cast<std::ptrdiff_t>(i + 1), apex);
            Count(other, +1);
            DropFreeStraightCorners(frame, candidate);
            if (Convex(frame, candidate)) {
                corners = std::move(candidate);
                members.push_back(other);
                assigned_[other] = true;
                return true;
            }
            Count(other, -1);
        }
        return false;
    }

    // A vertex that lies on a straight stretch of every polygon that has it as a corner
    // shapes none of them: taking it out of all of them leaves their shared edges matched.
    void DropStraightCornersEverywhere(std::vector<Polygon> &polygons) const {
        std::vector<uint32_t> cornerUses(mesh_.positions.size(), 0);
        std::vector<uint32_t> straightUses(mesh_.positions.size(), 0);
        std::vector<std::vector<bool>> straight(polygons.size());
        for (size_t p = 0; p < polygons.size(); ++p) {
            const std::vector<uint32_t> &c = polygons[p].corners;
            const PlaneFrame frame(NewellNormal(mesh_.positions, c));
            const size_t n = c.size();
            straight[p].resize(n);
            for (size_t i = 0; i < n; ++i) {
                straight[p][i] =
                    TurnAt(frame, c[(i + n - 1) % n], c[i], c[(i + 1) % n]) == Turn::kStraight;
                ++cornerUses[c[i]];
                straightUses[c[i]] += straight[p][i];
            }
        }
        for (size_t p = 0; p < polygons.size(); ++p) {
            std::vector<uint32_t> kept;
            const std::vector<uint32_t> &c = polygons[p].corners;
            for (size_t i = 0; i < c.size(); ++i) {
                if (!straight[p][i] || straightUses[c[i]] != cornerUses[c[i]]) {
                    kept.push_back(c[i]);
                }
            }
            if (kept.size() >= 3) polygons[p].corners = std::move(kept);
        }
    }

    const TriangleMesh &mesh_;
    std::vector<Vec3> normals_;
    std::unordered_map<uint64_t, uint32_t> edges_;  // directed edge to the triangle listing it
    std::vector<uint32_t> valence_;                 // triangles that use each vertex
    std::vector<uint32_t> inside_;  // of those, the ones in the polygon or patch being built
    std::vector<uint32_t> patchOf_;
    std::vector<bool> assigned_;  // the triangle belongs to a finished or growing polygon
    size_t patches_ = 0;
    double cosLimit_;
    double planeTolerance_;
};

}  // namespace

PolygonMesh MergeCoplanar(const TriangleMesh &mesh, const MergeOptions &options,
                          MergeCounts &counts) {
    std::vector<Polygon> polygons = Merger(mesh, options).Run();
    PolygonMesh out;
    out.materials = mesh.materials;
    std::vector<uint32_t> index(mesh.positions.size(), kNone);
    for (const Polygon &p : polygons) {
        for (uint32_t v : p.corners) index[v] = 0;
    }
    for (uint32_t v = 0; v < index.size(); ++v) {
        if (index[v] == kNone) continue;
        index[v] = static_cast<uint32_t>(out.positions.size());
        out.positions.push_back(mesh.positions[v]);
    }
    counts = MergeCounts{};
    counts.triangles = mesh.triangles.size();
    for (Polygon &p : polygons) {
        for (uint32_t &v : p.corners) v = index[v];
        ++counts.byCorners[p.corners.size()];
    }
    counts.polygons = polygons.size();
    out.polygons = std::move(polygons);
    return out;
}

}  // namespace pvimport
