// The converter's in-memory models: a triangle mesh as read from the source file, and the
// polygon mesh that is written out, both with their materials, all in double precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace pvimport {

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

inline Vec3 operator+(const Vec3 &a, const Vec3 &b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(const Vec3 &a, const Vec3 &b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(const Vec3 &a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline double Dot(const Vec3 &a, const Vec3 &b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3 &a, const Vec3 &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vec3 &a) {
    return std::sqrt(Dot(a, a));
}
inline Vec3 Normalized(const Vec3 &a) {
    const double length = Length(a);
    return length > 0.0 ? a * (1.0 / length) : Vec3{};
}

// A material as the object data format holds it: colour bytes and a highlight strength 0..1.
struct Material {
    std::string name;  // from the source, for the comment next to it in the written file
    uint8_t red = 0, green = 0, blue = 0;
    double highlight = 0.0;
};

// Corners listed anticlockwise seen from the front, as in the object data format.
struct Triangle {
    uint32_t v[3];
    uint32_t material;
};

struct TriangleMesh {
    std::vector<Vec3> positions;
    std::vector<Triangle> triangles;
    std::vector<Material> materials;
};

struct Polygon {
    std::vector<uint32_t> corners;  // anticlockwise seen from the front
    uint32_t material = 0;
};

struct PolygonMesh {
    std::vector<Vec3> positions;
    std::vector<Polygon> polygons;
    std::vector<Material> materials;
};

// The smallest box around the positions; empty (min > max) for no positions.
struct Bounds {
    Vec3 min{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    Vec3 max{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

    void Add(const Vec3 &p) {
        min = {std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z)};
        max = {std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z)};
    }
    Vec3 Center() const { return (min + max) * 0.5; }
    double Diagonal() const { return min.x <= max.x ? Length(max - min) : 0.0; }
};

inline Bounds BoundsOf(const std::vector<Vec3> &positions) {
    Bounds bounds;
    for (const Vec3 &p : positions) bounds.Add(p);
    return bounds;
}

}  // namespace pvimport
