// Object data files: counting values against the limits, tag names, single-precision corners
// checked the way the library computes normals, and the file's text.
#include "object_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pvimport {
namespace {

struct Vec3f {
    float x, y, z;
};

// The library's lengths: squares summed in double, the root taken back to float.
float LengthOf(const Vec3f &v) {
    return static_cast<float>(std::sqrt(static_cast<double>(v.x) * v.x +
                                        static_cast<double>(v.y) * v.y +
                                        static_cast<double>(v.z) * v.z));
}

// The normal that the library takes from the first three corners, in its own single-precision
// steps; false where it would find none. The result is left unnormalised: its length is the
// sine of the turn at the middle corner, the measure of how reliable it is.
bool LibraryNormal(const Vec3f &p0, const Vec3f &p1, const Vec3f &p2, Vec3 &normal) {
    const Vec3f e1 = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const Vec3f e2 = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    const float l1 = LengthOf(e1), l2 = LengthOf(e2);
    if (l1 == 0.0f || l2 == 0.0f) return false;
    const Vec3f a = {e1.x / l1, e1.y / l1, e1.z / l1};
    const Vec3f b = {e2.x / l2, e2.y / l2, e2.z / l2};
    const Vec3f n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    if (LengthOf(n) == 0.0f) return false;
    normal = {n.x, n.y, n.z};
    return true;
}

// Picks the first corner for the polygon: the one after which the library's normal is the
// longest of those pointing the polygon's way. False when no start gives such a normal.
bool StartCorner(const std::vector<Vec3f> &points, std::vector<uint32_t> &corners) {
    const size_t n = corners.size();
    Vec3 newell;
    for (size_t i = 0; i < n; ++i) {
        const Vec3f &a = points[corners[i]];
        const Vec3f &b = points[corners[(i + 1) % n]];
        newell = newell + Cross({a.x, a.y, a.z}, {b.x, b.y, b.z});
    }
    const Vec3 facing = Normalized(newell);
    size_t best = n;
    double bestLength = 0.0;
    for (size_t i = 0; i < n; ++i) {
        Vec3 normal;
        if (!LibraryNormal(points[corners[i]], points[corners[(i + 1) % n]],
                           points[corners[(i + 2) % n]], normal)) {
            continue;
        }
        const double length = Length(normal);
        if (Dot(normal, facing) > 0.9 * length && length > bestLength) {
            best = i;
            bestLength = length;
        }
    }
    if (best == n) return false;
    std::rotate(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(best),
                corners.end());
    return true;
}

template <typename T>
void Append(std::string &text, T value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, ec == std::errc() ? end : buffer);
}

void AppendCoordinate(std::string &text, double value) {
    const float single = static_cast<float>(value);
    Append(text, single == 0.0f ? 0.0f : single);  // no "-0"
}

// Text for a comment: printable ASCII only, cut to at most length characters, so that no
// line comes near the 78 characters after which the reader would scan on as if a new line
// began.
std::string CommentText(std::string_view text, size_t length) {
    std::string out;
    for (char c : text) {
        if (out.size() == length) break;
        out += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return out;
}

}  // namespace

size_t ValueCount(const PolygonMesh &mesh) {
    size_t values = 3 + 4 * mesh.materials.size() + 3 * mesh.positions.size();
    for (const Polygon &p : mesh.polygons) values += 2 + p.corners.size();
    return values;
}

bool FitsFormat(const PolygonMesh &mesh) {
    return !mesh.polygons.empty() && mesh.positions.size() <= kMaxVertices &&
           mesh.polygons.size() <= kMaxPolygons && !mesh.materials.empty() &&
           mesh.materials.size() <= kMaxMaterials && ValueCount(mesh) <= kMaxTagValues;
}

std::string TagNameFrom(std::string_view stem) {
    std::string name;
    for (char c : stem) {
        if (name.size() == 64) break;
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '-';
        name += keep ? c : '_';
    }
    return name.empty() ? "model" : name;
}

std::string TagNameProblem(std::string_view name) {
    if (name.empty()) return "it is empty";
    if (name.size() > kMaxTagName) {
        return "it is longer than " + std::to_string(kMaxTagName) + " bytes";
    }
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return "it holds white space or a control character";
        if (c == '*' || c == ';') return "it holds '*' or ';', which the file syntax reserves";
    }
    return "";
}

PolygonMesh ToSinglePrecision(const PolygonMesh &mesh, size_t &dropped) {
    std::vector<Vec3f> points;
    for (const Vec3 &p : mesh.positions) {
        points.push_back(
            {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    }
    PolygonMesh out;
    out.materials = mesh.materials;
    std::vector<uint32_t> index(points.size(), UINT32_MAX);
    dropped = 0;
    for (Polygon polygon : mesh.polygons) {
        if (!StartCorner(points, polygon.corners)) {
            ++dropped;
            continue;
        }
        for (uint32_t &v : polygon.corners) {
            if (index[v] == UINT32_MAX) {
                index[v] = static_cast<uint32_t>(out.positions.size());
                out.positions.push_back({points[v].x, points[v].y, points[v].z});
            }
            v = index[v];
        }
        out.polygons.push_back(std::move(polygon));
    }
    return out;
}

std::string ObjectText(const PolygonMesh &mesh, const std::string &name,
                       const std::string &source) {
    std::string text;
    text += "; " + CommentText(name, 40) + ", converted by polvex-import from\n";
    text += "; " + CommentText(source, 70) + "\n";
    text += "; " + std::to_string(mesh.materials.size()) + " materials, " +
            std::to_string(mesh.positions.size()) + " vertices, " +
            std::to_string(mesh.polygons.size()) + " polygons, " +
            std::to_string(ValueCount(mesh)) + " values\n";
    text += "*" + name + "\n; materials: red green blue highlight\n";
    Append(text, mesh.materials.size());
    text += '\n';
    for (const Material &m : mesh.materials) {
        Append(text, static_cast<int>(m.red));
        text += ' ';
        Append(text, static_cast<int>(m.green));
        text += ' ';
        Append(text, static_cast<int>(m.blue));
        text += ' ';
        Append(text, m.highlight);
        if (!m.name.empty()) text += "   ; " + CommentText(m.name, 40);
        text += '\n';
    }
    text += "; vertices: x y z\n";
    Append(text, mesh.positions.size());
    text += '\n';
    for (const Vec3 &p : mesh.positions) {
        AppendCoordinate(text, p.x);
        text += ' ';
        AppendCoordinate(text, p.y);
        text += ' ';
        AppendCoordinate(text, p.z);
        text += '\n';
    }
    text += "; polygons: corners, vertices anticlockwise from the front, material\n";
    Append(text, mesh.polygons.size());
    text += '\n';
    for (const Polygon &p : mesh.polygons) {
        Append(text, p.corners.size());
        for (uint32_t v : p.corners) {
            text += ' ';
            Append(text, v);
        }
        text += ' ';
        Append(text, p.material);
        text += '\n';
    }
    return text;
}

bool WriteTextFile(const std::string &path, const std::string &text, std::string &error) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    error = std::strerror(written ? errno : writeErrno);
    std::remove(path.c_str());
    return false;
}

}  // namespace pvimport
