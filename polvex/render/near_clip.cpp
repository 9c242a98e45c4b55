// The two near-plane clippers: outlines only, and outlines with a colour per corner.
#include "render/near_clip.h"

#include "render/lighting_frame.h"
#include "render/polygon_entry.h"
#include "render/polygon_list.h"
#include "render/projection.h"

namespace pv {

uint32_t CrossingColor(uint32_t inFront, uint32_t behind, float t) {
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((inFront >> shift) & 0xFF);
        const int b = static_cast<int>((behind >> shift) & 0xFF);
        float channel = static_cast<float>(a) + static_cast<float>(b - a) * t;
        // t lies in [0, 1] up to rounding; keep the byte in range all the same.
        if (!(channel >= 0.0f)) channel = 0.0f;
        if (channel > 255.0f) channel = 255.0f;
        result |= static_cast<uint32_t>(channel) << shift;
    }
    return result;
}

namespace {

// Where a polygon lies relative to the near plane.
enum class Side { Front, Behind, Cut };

// Classifies polygon by its corner depths and finds its largest depth. A depth that is not a
// number counts as behind the plane and never becomes the largest.
Side Classify(const PlaneData &polygon, const float *depth, float clip, float &largest) {
    bool allFront = true;
    bool anyBeyond = false;
    largest = -3.4e38f;
    for (int32_t k = 0; k < polygon.cornerNum; ++k) {
        const float z = depth[polygon.corner[k]];
        if (!(z >= clip)) allFront = false;
        if (z > clip) anyBeyond = true;
        if (z > largest) largest = z;
    }
    if (allFront) return Side::Front;
    // Touching the plane from behind is not enough to be kept.
    return anyBeyond ? Side::Cut : Side::Behind;
}

// The outline cut at the plane, written into entry; with colours (one per corner of the uncut
// polygon) the crossings get interpolated colours too. Returns the number of corners emitted.
int CutOutline(const PlaneData &polygon, const VertexWork &work, const Projection &projection,
               const uint32_t *colors, PolygonEntry &entry) {
    const float *z = work.depth;
    const float *h = work.horz;
    const float *v = work.vert;
    const float clip = projection.clipDistance;
    const float distance = projection.screenDistance;
    const float cx = projection.centerX;
    const float cy = projection.centerY;
    const int corners = polygon.cornerNum;
    int out = 0;
    int prevCorner = corners - 1;
    int32_t p = polygon.corner[prevCorner];
    bool pFront = z[p] >= clip;
    for (int k = 0; k < corners; ++k) {
        const int32_t q = polygon.corner[k];
        const bool qFront = z[q] >= clip;
        if (pFront != qFront) {
            // The crossing is measured from the previous corner, whichever side it is on.
            const float s = (clip - z[p]);
            const float hc = h[p] + (h[q] - h[p]) / (z[q] - z[p]) * s;
            const float vc = v[p] + (v[q] - v[p]) / (z[q] - z[p]) * s;
            entry.points[out].x = TruncToPixel(cx - hc / clip * distance);
            entry.points[out].y = TruncToPixel(cy - vc / clip * distance);
            if (colors) {
                // Its colour is measured from the corner in front instead.
                const int32_t in = pFront ? p : q;
                const int32_t behind = pFront ? q : p;
                const float t = (clip - z[in]) / (z[behind] - z[in]);
                entry.cornerColors[out] = CrossingColor(colors[pFront ? prevCorner : k],
                                                        colors[pFront ? k : prevCorner], t);
            }
            ++out;
        }
        if (qFront) {
            entry.points[out].x = work.screen[q].x;
            entry.points[out].y = work.screen[q].y;
            if (colors) entry.cornerColors[out] = colors[k];
            ++out;
        }
        p = q;
        pFront = qFront;
        prevCorner = k;
    }
    return out;
}

}  // namespace

int ClipPolygonFlat(const PlaneData &polygon, const VertexWork &work, const Projection &projection,
                    PolygonEntry &entry) {
    float largest;
    switch (Classify(polygon, work.depth, projection.clipDistance, largest)) {
        case Side::Front:
            return ListPolygon(polygon, work, entry);
        case Side::Behind:
            return 0;
        case Side::Cut:
            break;
    }
    entry.cornerNum = CutOutline(polygon, work, projection, nullptr, entry);
    entry.depth = largest;
    entry.cornerColorsDone = 0;
    return entry.cornerNum;
}

int ClipPolygonGouraud(const ObjectPass &object, const PlaneData &polygon, const VertexWork &work,
                       const Projection &projection, PolygonEntry &entry) {
    float largest;
    switch (Classify(polygon, work.depth, projection.clipDistance, largest)) {
        case Side::Front:
            return ListPolygon(polygon, work, entry);
        case Side::Behind:
            return 0;
        case Side::Cut:
            break;
    }
    uint32_t colors[kMaxModelCorners];
    ShadeCorners(object, polygon, colors);
    entry.cornerNum = CutOutline(polygon, work, projection, colors, entry);
    entry.depth = largest;
    entry.cornerColorsDone = 1;
    return entry.cornerNum;
}

}  // namespace pv
