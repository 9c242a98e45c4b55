// The per-object lighting frame, back-face test, vertex projection and polygon colours.
#include "render/lighting_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/lighting_rule.h"
#include "render/projection.h"

// Vertices are projected eight at a time on x86 processors with AVX2, where the scalar code is
// SSE code too (the same single-precision operations; not the x87 unit of some 32-bit builds).
#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2_MATH__)
#define PV_WIDE_PROJECTION 1
#include <immintrin.h>
#endif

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

namespace {

// The matrix entries and the projection in locals: the stores into the work arrays would
// otherwise make the compiler read all twelve of them again for every vertex.
struct ProjectionTerms {
    float clip, distance, cx, cy;
    float m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32;
    ProjectionTerms(const Matrix4 &m, const Projection &projection)
        : clip(projection.clipDistance),
          distance(projection.screenDistance),
          cx(projection.centerX),
          cy(projection.centerY),
          m00(m(0, 0)),
          m10(m(1, 0)),
          m20(m(2, 0)),
          m30(m(3, 0)),
          m01(m(0, 1)),
          m11(m(1, 1)),
          m21(m(2, 1)),
          m31(m(3, 1)),
          m02(m(0, 2)),
          m12(m(1, 2)),
          m22(m(2, 2)),
          m32(m(3, 2)) {}
};

// Vertices first to end - 1, one at a time.
void ProjectRange(const ObjectData &model, const ProjectionTerms &t, const VertexWork &work,
                  int32_t first, int32_t end) {
    const uint8_t *const used = work.used;
    const Vector3 *const points = model.pnt;
    float *const depths = work.depth;
    float *const horzs = work.horz;
    float *const verts = work.vert;
    ScreenPoint *const screen = work.screen;
    for (int32_t k = first; k < end; ++k) {
        if (!used[k]) continue;
        const Vector3 p = points[k];
        const float depth = p.x * t.m00 + p.y * t.m10 + p.z * t.m20 + t.m30;
        const float horz = p.x * t.m01 + p.y * t.m11 + p.z * t.m21 + t.m31;
        const float vert = p.x * t.m02 + p.y * t.m12 + p.z * t.m22 + t.m32;
        depths[k] = depth;
        horzs[k] = horz;
        verts[k] = vert;
        // Nearer vertices keep their old screen point: only the clipper's crossings replace them.
        if (depth >= t.clip) {
            screen[k].x = TruncToPixel(t.cx - t.distance * horz / depth);
            screen[k].y = TruncToPixel(t.cy - t.distance * vert / depth);
        }
    }
}

#ifdef PV_WIDE_PROJECTION
#define PV_PROJECT_TARGET __attribute__((target("avx2")))

bool CpuHasWideProjection() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// TruncToPixel in eight lanes: the conversion gives 0x80000000 beyond the int32 range and for
// not-a-number, and the comparisons put the clamped values and 0 in their place.
PV_PROJECT_TARGET inline __m256i TruncToPixels(__m256 value) {
    const __m256 limit = _mm256_set1_ps(kPixelLimit);
    const __m256i limitInt = _mm256_set1_epi32(static_cast<int32_t>(kPixelLimit));
    __m256i pixel = _mm256_cvttps_epi32(value);
    pixel = _mm256_blendv_epi8(pixel, limitInt,
                               _mm256_castps_si256(_mm256_cmp_ps(value, limit, _CMP_GE_OQ)));
    pixel = _mm256_blendv_epi8(pixel, _mm256_sub_epi32(_mm256_setzero_si256(), limitInt),
                               _mm256_castps_si256(_mm256_cmp_ps(
                                   value, _mm256_sub_ps(_mm256_setzero_ps(), limit), _CMP_LE_OQ)));
    return _mm256_andnot_si256(_mm256_castps_si256(_mm256_cmp_ps(value, value, _CMP_UNORD_Q)),
                               pixel);
}

// ProjectRange eight vertices at a time with the same operations in the same order, so the same
// values: every lane is computed and the marked lanes (and, for the screen points, the marked
// lanes at or beyond the near plane) are blended into what the arrays held, which leaves the
// others as they were. Blocks without a marked vertex are skipped; the last count mod 8
// vertices go one at a time.
PV_PROJECT_TARGET void ProjectWide(const ObjectData &model, const ProjectionTerms &t,
                                   const VertexWork &work) {
    const uint8_t *const used = work.used;
    const float *const points = reinterpret_cast<const float *>(model.pnt);
    float *const depths = work.depth;
    float *const horzs = work.horz;
    float *const verts = work.vert;
    int32_t *const screen = reinterpret_cast<int32_t *>(work.screen);
    const int32_t count = model.pntNum;
    const __m256 m00 = _mm256_set1_ps(t.m00), m10 = _mm256_set1_ps(t.m10),
                 m20 = _mm256_set1_ps(t.m20), m30 = _mm256_set1_ps(t.m30);
    const __m256 m01 = _mm256_set1_ps(t.m01), m11 = _mm256_set1_ps(t.m11),
                 m21 = _mm256_set1_ps(t.m21), m31 = _mm256_set1_ps(t.m31);
    const __m256 m02 = _mm256_set1_ps(t.m02), m12 = _mm256_set1_ps(t.m12),
                 m22 = _mm256_set1_ps(t.m22), m32 = _mm256_set1_ps(t.m32);
    const __m256 clip = _mm256_set1_ps(t.clip), distance = _mm256_set1_ps(t.distance),
                 cx = _mm256_set1_ps(t.cx), cy = _mm256_set1_ps(t.cy);
    int32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i marks =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(used + k)));
        const __m256 marked = _mm256_castsi256_ps(_mm256_xor_si256(
            _mm256_cmpeq_epi32(marks, _mm256_setzero_si256()), _mm256_set1_epi32(-1)));
        if (_mm256_testz_ps(marked, marked)) continue;
        // The eight points' coordinates, lanes 0 to 3 from the first four points and 4 to 7
        // from the next four: three 16-byte loads per half, then shuffles within each half.
        const float *p = points + 3 * k;
        const __m256 a = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)),
                                              _mm_loadu_ps(p + 12), 1);  // x0 y0 z0 x1
        const __m256 b = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p + 4)),
                                              _mm_loadu_ps(p + 16), 1);  // y1 z1 x2 y2
        const __m256 c = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p + 8)),
                                              _mm_loadu_ps(p + 20), 1);      // z2 x3 y3 z3
        const __m256 xy = _mm256_shuffle_ps(b, c, _MM_SHUFFLE(2, 1, 3, 2));  // x2 y2 x3 y3
        const __m256 yz = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 2, 1));  // y0 z0 y1 z1
        const __m256 x = _mm256_shuffle_ps(a, xy, _MM_SHUFFLE(2, 0, 3, 0));
        const __m256 y = _mm256_shuffle_ps(yz, xy, _MM_SHUFFLE(3, 1, 2, 0));
        const __m256 z = _mm256_shuffle_ps(yz, c, _MM_SHUFFLE(3, 0, 3, 1));
        auto row = [&](__m256 mx, __m256 my, __m256 mz, __m256 mw) PV_PROJECT_TARGET {
            return _mm256_add_ps(
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, mx), _mm256_mul_ps(y, my)),
                              _mm256_mul_ps(z, mz)),
                mw);
        };
        const __m256 depth = row(m00, m10, m20, m30);
        const __m256 horz = row(m01, m11, m21, m31);
        const __m256 vert = row(m02, m12, m22, m32);
        _mm256_storeu_ps(depths + k, _mm256_blendv_ps(_mm256_loadu_ps(depths + k), depth, marked));
        _mm256_storeu_ps(horzs + k, _mm256_blendv_ps(_mm256_loadu_ps(horzs + k), horz, marked));
        _mm256_storeu_ps(verts + k, _mm256_blendv_ps(_mm256_loadu_ps(verts + k), vert, marked));
        const __m256i placed =
            _mm256_castps_si256(_mm256_and_ps(marked, _mm256_cmp_ps(depth, clip, _CMP_GE_OQ)));
        const __m256i sx =
            TruncToPixels(_mm256_sub_ps(cx, _mm256_div_ps(_mm256_mul_ps(distance, horz), depth)));
        const __m256i sy =
            TruncToPixels(_mm256_sub_ps(cy, _mm256_div_ps(_mm256_mul_ps(distance, vert), depth)));
        // x and y side by side: the unpacks give points 0, 1, 4, 5 and 2, 3, 6, 7.
        const __m256i low = _mm256_unpacklo_epi32(sx, sy), high = _mm256_unpackhi_epi32(sx, sy);
        const __m256i lowMask = _mm256_unpacklo_epi32(placed, placed),
                      highMask = _mm256_unpackhi_epi32(placed, placed);
        __m256i *const out = reinterpret_cast<__m256i *>(screen + 2 * k);
        _mm256_storeu_si256(
            out,
            _mm256_blendv_epi8(_mm256_loadu_si256(out), _mm256_permute2x128_si256(low, high, 0x20),
                               _mm256_permute2x128_si256(lowMask, highMask, 0x20)));
        _mm256_storeu_si256(out + 1,
                            _mm256_blendv_epi8(_mm256_loadu_si256(out + 1),
                                               _mm256_permute2x128_si256(low, high, 0x31),
                                               _mm256_permute2x128_si256(lowMask, highMask, 0x31)));
    }
    // The rest of the library is legacy SSE code, which the upper halves left in use would slow
    // down (the compiler does not clear them before the tail call here).
    _mm256_zeroupper();
    ProjectRange(model, t, work, k, count);
}
#undef PV_PROJECT_TARGET
#endif

}  // namespace

void ProjectMarkedVerticesOneByOne(const ObjectData &model, const Matrix4 &m,
                                   const Projection &projection, const VertexWork &work) {
    ProjectRange(model, ProjectionTerms(m, projection), work, 0, model.pntNum);
}

void ProjectMarkedVertices(const ObjectData &model, const Matrix4 &m, const Projection &projection,
                           const VertexWork &work) {
#ifdef PV_WIDE_PROJECTION
    if (CpuHasWideProjection()) {
        ProjectWide(model, ProjectionTerms(m, projection), work);
        return;
    }
#endif
    ProjectMarkedVerticesOneByOne(model, m, projection, work);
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
