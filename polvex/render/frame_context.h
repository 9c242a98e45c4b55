// The records that carry one frame through the renderer: what the frame reads once when it
// starts, the work arrays that each object's passes fill, and the object being drawn. Every
// pass takes the records it reads and writes, so its signature shows the data flow.
#pragma once

#include <cstdint>

#include "core/state.h"
#include "geometry/matrix.h"
#include "polvex/polvex.h"
#include "render/polygon_entry.h"

namespace pv {

// How camera-space points become pixels in this frame.
struct Projection {
    float centerX;         // pixel column of the view axis
    float centerY;         // pixel line of the view axis
    float screenDistance;  // projection distance in pixels
    float clipDistance;    // depth of the near plane
};

// The per-vertex and per-polygon results of the object being drawn. The arrays belong to the
// library state (allocated at open, kMaxObjectVertices or kMaxObjectPolygons entries) and are
// reused by every object; a vertex's entries are valid only when used[vertex] is 1.
struct VertexWork {
    uint8_t *used;        // per vertex: 1 when it belongs to a polygon that faces the camera
    float *depth;         // per vertex: camera-space depth
    float *horz;          // per vertex: camera-space horizontal, left positive
    float *vert;          // per vertex: camera-space vertical, up positive
    ScreenPoint *screen;  // per vertex: pixel, written only at or beyond the near plane
    float *facing;        // per polygon: facing value, > 0 faces away
};

// The viewer and the light of one object, in its model coordinates.
struct LightingFrame {
    Vector3 eye;       // camera position relative to the object's origin (not normalised)
    Vector3 lightDir;  // the library's light direction
    Vector3 half;      // unit half vector between the directions to the light and the viewer
};

// The last few lit colours of one object, by the bits of the normal and the material they were
// made from: polygons and corners that share a normal (a wall's tiles, a vertex's corners) get
// the colour once. The same bits give the same colour, so nothing drawn changes. Objects whose
// normals never repeat (a faceted sphere) give up on it after a few lookups.
struct ShadeMemo {
    static constexpr int kSlots = 8;
    uint32_t normal[kSlots][3] = {};
    int32_t material[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
    uint32_t color[kSlots] = {};
    int next = 0;
    int lookups = 0, hits = 0;  // an object whose first lookups all miss stops looking
};

// The lit colours of the vertices shaded by corner so far in one object pass, one slot per
// vertex and material (hashed into kSlots): the corners of neighbouring polygons share their
// vertices, so most corners are lit once. A vertex's shading vector cannot change while its object
// is listed (no host code runs then), so the same vertex and material give the same colour.
struct CornerMemo {
    static constexpr int kSlots = 256;
    CornerMemo() {}      // the slots are left as they are until first use
    bool ready = false;  // the vertex slots have been cleared
    int32_t vertex[kSlots];
    int32_t material[kSlots];
    uint32_t color[kSlots];
};

// One object on its way through the frame.
struct ObjectPass {
    const ObjectStruct *record;  // its placement record
    const ObjectData *model;     // record->objectData, never null here
    LightingFrame lighting;      // viewer and light in model coordinates
    float halfLength;            // half vector length before normalising; 0: no highlight
    mutable ShadeMemo memo{};    // lit colours made so far for this object
    mutable CornerMemo corners;  // lit colours of its vertices, for corner colours
};

// One call of Polvex: its settings, the polygon list and the number of entries listed so far.
struct FrameContext {
    int32_t mode;           // rendering mode, read once so that listing and output agree
    Projection projection;  // read once from the settings and the frame buffer size
    Matrix4 camera;         // world to camera space
    Vector3 worldLight;     // the light's direction of travel in world space
    VertexWork work;        // the current object's arrays
    PolygonEntry *list;     // kMaxFramePolygons entries
    int32_t count;          // entries that count
};

}  // namespace pv
