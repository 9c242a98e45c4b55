// The per-object lighting frame, back-face test, vertex projection and polygon colours.
#include "render/lighting_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/lighting_rule.h"
#include "render/projection.h"

namespace pv {

void InvertRotation(Matrix4 &out, const Matrix4 &in) {
    const float a00 = in(0, 0), a01 = in(0, 1), a02 = in(0, 2);
    const float a10 = in(1, 0), a11 = in(1, 1), a12 = in(1, 2);
    const float a20 = in(2, 0), a21 = in(2, 1), a22 = in(2, 2);
    float b[9] = {
        a11 * a22 - a21 * a12,    -(a01 * a22 - a21 * a02), a01 * a12 - a11 * a02,
        -(a10 * a22 - a12 * a20), a00 * a22 - a02 * a20,    -(a00 * a12 - a02 * a10),
        a10 * a21 - a11 * a20,    -(a00 * a21 - a01 * a20), a00 * a11 - a01 * a10,
    };
    const float det = b[1] * a10 + b[2] * a20 + a00 * b[0];
    // A singular block keeps its adjugate: still a usable direction map, and no division by 0.
    if (det != 0.0f) {
        for (float &v : b) v /= det;
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out(r, c) = b[3 * r + c];
    }
}

void RotateVectors(const Matrix4 &m, const Vector3 *in, Vector3 *out, int n) {
    for (int k = 0; k < n; ++k) {
        const Vector3 s = in[k];
        out[k].x = s.x * m(0, 0) + s.y * m(1, 0) + s.z * m(2, 0);
        out[k].y = s.x * m(0, 1) + s.y * m(1, 1) + s.z * m(2, 1);
        out[k].z = s.x * m(0, 2) + s.y * m(1, 2) + s.z * m(2, 2);
    }
}

namespace {

float Length(const Vector3 &v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Red in bits 0 to 7, green 8 to 15, blue 16 to 23.
uint32_t PackColor(ColorBytes c) {
    return static_cast<uint32_t>(c.blue) << 16 | static_cast<uint32_t>(c.green) << 8 | c.red;
}

}  // namespace

float SetupLightingFrame(LightingFrame &frame, const ObjectStruct &camera,
                         const ObjectStruct &object, const Matrix4 &objectMatrix,
                         const Vector3 &worldLight) {
    // The model's axes are the rows of the block, so its inverse takes world directions into
    // model coordinates; only these two vectors are turned instead of every normal.
    const Vector3 world[2] = {{camera.x - object.x, camera.y - object.y, camera.z - object.z},
                              worldLight};
    Matrix4 inverse{};
    InvertRotation(inverse, objectMatrix);
    Vector3 rotated[2];
    RotateVectors(inverse, world, rotated, 2);
    frame.eye = rotated[0];
    frame.lightDir = rotated[1];

    Vector3 view = {-frame.eye.x, -frame.eye.y, -frame.eye.z};
    const float viewLength = Length(view);
    if (viewLength != 0.0f) {
        view = {view.x / viewLength, view.y / viewLength, view.z / viewLength};
    }
    const Vector3 h = {-(frame.lightDir.x + view.x), -(frame.lightDir.y + view.y),
                       -(frame.lightDir.z + view.z)};
    const float halfLength = Length(h);
    frame.half =
        halfLength != 0.0f ? Vector3{h.x / halfLength, h.y / halfLength, h.z / halfLength} : h;
    return halfLength;
}

// The arrays and the eye are read into locals first: the marks are byte stores, which the
// compiler must otherwise assume may change any of them, and so reload them for every corner.
void MarkFacingPolygons(const ObjectData &model, const Vector3 &eye, const VertexWork &work) {
    uint8_t *const used = work.used;
    float *const facing = work.facing;
    const PlaneData *const polygons = model.pln;
    const Vector3 *const points = model.pnt;
    const int32_t count = model.plnNum;
    const Vector3 from = eye;
    if (model.pntNum > 0) std::memset(used, 0, static_cast<size_t>(model.pntNum));
    for (int32_t j = 0; j < count; ++j) {
        const PlaneData &polygon = polygons[j];
        const float value = FacingValue(points, polygon, from);
        facing[j] = value;
        if (FacesAway(value)) continue;
        const int32_t *const corner = polygon.corner;
        const int32_t corners = polygon.cornerNum;
        for (int32_t k = 0; k < corners; ++k) used[corner[k]] = 1;
    }
}

// As above, the matrix and the projection are held in locals: the stores into the work arrays
// would otherwise make the compiler read all twelve matrix entries again for every vertex.
void ProjectMarkedVertices(const ObjectData &model, const Matrix4 &m, const Projection &projection,
                           const VertexWork &work) {
    const float clip = projection.clipDistance;
    const float distance = projection.screenDistance;
    const float cx = projection.centerX;
    const float cy = projection.centerY;
    const float m00 = m(0, 0), m10 = m(1, 0), m20 = m(2, 0), m30 = m(3, 0);
    const float m01 = m(0, 1), m11 = m(1, 1), m21 = m(2, 1), m31 = m(3, 1);
    const float m02 = m(0, 2), m12 = m(1, 2), m22 = m(2, 2), m32 = m(3, 2);
    const uint8_t *const used = work.used;
    const Vector3 *const points = model.pnt;
    float *const depths = work.depth;
    float *const horzs = work.horz;
    float *const verts = work.vert;
    ScreenPoint *const screen = work.screen;
    const int32_t count = model.pntNum;
    for (int32_t k = 0; k < count; ++k) {
        if (!used[k]) continue;
        const Vector3 p = points[k];
        const float depth = p.x * m00 + p.y * m10 + p.z * m20 + m30;
        const float horz = p.x * m01 + p.y * m11 + p.z * m21 + m31;
        const float vert = p.x * m02 + p.y * m12 + p.z * m22 + m32;
        depths[k] = depth;
        horzs[k] = horz;
        verts[k] = vert;
        // Nearer vertices keep their old screen point: only the clipper's crossings replace them.
        if (depth >= clip) {
            screen[k].x = TruncToPixel(cx - distance * horz / depth);
            screen[k].y = TruncToPixel(cy - distance * vert / depth);
        }
    }
}

namespace {

// A zero of either sign in the material's strength or in the half vector's length turns the
// highlight off.
bool TakesHighlight(const MaterialData &material, float halfLength) {
    return material.highlight != 0.0f && halfLength != 0.0f;
}

// The lit colour of normal in material materialNo, from the object's memo or made and kept in
// the memo's oldest slot.
uint32_t LitColor(const ObjectPass &object, const Vector3 &normal, int32_t materialNo) {
    constexpr int kTrial = 32;
    ShadeMemo &memo = object.memo;
    const bool used = memo.hits > 0 || memo.lookups < kTrial;
    uint32_t bits[3];
    std::memcpy(bits, &normal, sizeof bits);
    if (used) {
        ++memo.lookups;
        for (int k = 0; k < ShadeMemo::kSlots; ++k) {
            if (memo.normal[k][0] == bits[0] && memo.normal[k][1] == bits[1] &&
                memo.normal[k][2] == bits[2] && memo.material[k] == materialNo) {
                ++memo.hits;
                return memo.color[k];
            }
        }
    }
    const MaterialData &material = object.model->material[materialNo];
    const LightingFrame &frame = object.lighting;
    const float intensity =
        ShadeIntensity(normal, frame.lightDir, frame.half,
                       TakesHighlight(material, object.halfLength), material.highlight);
    const uint32_t color = ShadeColor(intensity, material.color);
    if (!used) return color;
    const int slot = memo.next;
    memo.next = (slot + 1) % ShadeMemo::kSlots;
    std::memcpy(memo.normal[slot], bits, sizeof bits);
    memo.material[slot] = materialNo;
    memo.color[slot] = color;
    return color;
}

}  // namespace

uint32_t ShadePolygonFlat(const ObjectPass &object, const PlaneData &polygon) {
    if (object.record->lighting == 0) return PackColor(polygon.color);
    return LitColor(object, polygon.normal, polygon.materialNo);
}

void ShadeCorners(const ObjectPass &object, const PlaneData &polygon, uint32_t *out) {
    const ObjectData &model = *object.model;
    // A model built by its host without shading vectors is lit flat rather than read through a
    // null array.
    if (model.shadingVector == nullptr) {
        for (int32_t k = 0; k < polygon.cornerNum; ++k) {
            out[k] = LitColor(object, polygon.normal, polygon.materialNo);
        }
        return;
    }
    CornerMemo &memo = object.corners;
    if (!memo.ready) {
        std::fill(memo.vertex, memo.vertex + CornerMemo::kSlots, -1);
        memo.ready = true;
    }
    for (int32_t k = 0; k < polygon.cornerNum; ++k) {
        const int32_t vertex = polygon.corner[k];
        // Materials take different slots for one vertex: tiles of alternating materials share
        // their vertices.
        const int slot = static_cast<int>(
            (static_cast<uint32_t>(vertex) ^ static_cast<uint32_t>(polygon.materialNo) * 151u) %
            CornerMemo::kSlots);
        if (memo.vertex[slot] != vertex || memo.material[slot] != polygon.materialNo) {
            memo.color[slot] = LitColor(object, model.shadingVector[vertex], polygon.materialNo);
            memo.vertex[slot] = vertex;
            memo.material[slot] = polygon.materialNo;
        }
        out[k] = memo.color[slot];
    }
}

}  // namespace pv
