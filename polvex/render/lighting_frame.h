// Per-object lighting and back-face steps of the renderer: the camera and the light turned into
// model coordinates, the facing test that marks the vertices in use, their projection, and the
// flat and per-corner colours of a listed polygon.
#pragma once

#include <cstdint>

#include "geometry/matrix.h"
#include "polvex/polvex.h"
#include "render/frame_context.h"

namespace pv {

// The 3x3 block of out becomes the inverse of in's (the adjugate when the determinant is 0);
// the other entries of out are not written.
void InvertRotation(Matrix4 &out, const Matrix4 &in);

// out[k] = in[k] as a row vector times m's 3x3 block; out may not alias in.
void RotateVectors(const Matrix4 &m, const Vector3 *in, Vector3 *out, int n);

// Fills frame for object, placed by objectMatrix (only its 3x3 block is used) and seen from
// camera, with the light travelling along worldLight. Returns the length of the half vector
// before normalisation; 0 switches the highlight off.
float SetupLightingFrame(LightingFrame &frame, const ObjectStruct &camera,
                         const ObjectStruct &object, const Matrix4 &objectMatrix,
                         const Vector3 &worldLight);

// The facing value of polygon j: greater than 0 when the camera is behind its plane.
inline float FacingValue(const Vector3 *points, const PlaneData &polygon, const Vector3 &eye) {
    const Vector3 &p = points[polygon.corner[0]];
    return (p.x - eye.x) * polygon.normal.x + (p.y - eye.y) * polygon.normal.y +
           (p.z - eye.z) * polygon.normal.z;
}
inline float FacingValue(const ObjectData &model, const PlaneData &polygon, const Vector3 &eye) {
    return FacingValue(model.pnt, polygon, eye);
}

// True when a stored facing value means the polygon faces away. Zero of either sign is seen
// edge-on and drawn; a value that is not a number is drawn too, as its vertices are marked.
inline bool FacesAway(float facing) {
    return facing > 0.0f;
}

// Writes work.facing for every polygon of model seen from eye, and sets work.used for the
// vertices of the polygons that are drawn (clearing it for the others).
void MarkFacingPolygons(const ObjectData &model, const Vector3 &eye, const VertexWork &work);

// Transforms every vertex marked in work.used by modelToCamera into work.depth, horz and vert
// and, when it is at or beyond the near plane, projects it into work.screen.
// Vertices are taken eight at a time where the processor has the vector instructions for it,
// with the same values as ProjectMarkedVerticesOneByOne, the plain rule.
void ProjectMarkedVertices(const ObjectData &model, const Matrix4 &modelToCamera,
                           const Projection &projection, const VertexWork &work);
void ProjectMarkedVerticesOneByOne(const ObjectData &model, const Matrix4 &modelToCamera,
                                   const Projection &projection, const VertexWork &work);

// The colour of a flat polygon: lit when the record's lighting flag is set, else pre-lit.
uint32_t ShadePolygonFlat(const ObjectPass &object, const PlaneData &polygon);

// One lit colour per corner, in corner order, from the vertex shading vectors.
void ShadeCorners(const ObjectPass &object, const PlaneData &polygon, uint32_t *out);

}  // namespace pv
