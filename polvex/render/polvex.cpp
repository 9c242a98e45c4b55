// Polvex, the frame render driver: visibility of each object, its matrices, lighting frame and
// projected vertices, the point callback, listing or clipping its front-facing polygons, and
// the output pass.
#include "polvex/polvex.h"

#include <cstdint>

#include "core/lifecycle.h"
#include "core/report.h"
#include "core/state.h"
#include "geometry/matrix.h"
#include "render/frame_context.h"
#include "render/lighting_frame.h"
#include "render/near_clip.h"
#include "render/polygon_entry.h"
#include "render/polygon_list.h"

namespace pv {

namespace {

// An object larger than the per-object work arrays is not drawn at all rather than drawn in
// part or written past the arrays.
constexpr char kObjectTooLargeMessage[] =
    "頂点数またはポリゴン数が%dを越えるオブジェクトは\n表示できません。";

bool FitsWorkArrays(const ObjectData &model) {
    return model.pntNum <= kMaxObjectVertices && model.plnNum <= kMaxObjectPolygons;
}

// The library's work arrays as the passes see them.
VertexWork StateWork() {
    return {g_state.vertexUsed, g_state.viewDepth,    g_state.viewHorz,
            g_state.viewVert,   g_state.screenPoints, g_state.polygonFacing};
}

// Lists polygon of object, directly or through a clipper, and counts it when it is complete.
void ListOne(FrameContext &frame, const ObjectPass &object, const PlaneData &polygon,
             bool crossing) {
    if (frame.count >= kMaxFramePolygons) {
        ReportFormat(kListFullMessage, kMaxFramePolygons);
        return;
    }
    PolygonEntry &entry = frame.list[frame.count];
    int corners;
    if (!crossing) {
        corners = ListPolygon(polygon, frame.work, entry);
    } else if (frame.mode == PV_MODE_GOURAUD) {
        corners = ClipPolygonGouraud(object, polygon, frame.work, frame.projection, entry);
    } else {
        corners = ClipPolygonFlat(polygon, frame.work, frame.projection, entry);
    }
    if (corners == 0) return;
    if (AddPolygon(frame.mode, object, polygon, entry) != 0) ++frame.count;
}

// The object's placement against the near plane: whether it is drawn at all, and whether its
// polygons may cross the plane and go through a clipper.
enum class Reach { Behind, Crossing, Front };

Reach ReachOf(const FrameContext &frame, const ObjectStruct &camera, const ObjectStruct &object) {
    const Matrix4 &c = frame.camera;
    const float depth = (object.x - camera.x) * c(0, 0) + (object.y - camera.y) * c(1, 0) +
                        (object.z - camera.z) * c(2, 0);
    const float radius = object.objectData->radius;
    const float clip = frame.projection.clipDistance;
    // Written as a negated test so that a depth that is not a number also skips the object.
    if (!(depth + radius >= clip)) return Reach::Behind;
    return (depth - radius > clip) ? Reach::Front : Reach::Crossing;
}

void DrawObject(FrameContext &frame, const ObjectStruct *array, int32_t i) {
    const ObjectStruct &object = array[i];
    if (object.visible == 0 || object.objectData == nullptr) return;
    const ObjectData &model = *object.objectData;
    const Reach reach = ReachOf(frame, array[0], object);
    if (reach == Reach::Behind) return;
    if (!FitsWorkArrays(model)) {
        ReportFormat(kObjectTooLargeMessage, kMaxObjectVertices);
        return;
    }

    Matrix4 objectMatrix;
    ObjectMatrix(objectMatrix, array, i);
    Matrix4 modelToCamera;
    MultiplyMatrix(modelToCamera, objectMatrix, frame.camera);

    ObjectPass pass{&object, &model, {}, 0.0f};
    pass.halfLength =
        SetupLightingFrame(pass.lighting, array[0], object, objectMatrix, frame.worldLight);
    MarkFacingPolygons(model, pass.lighting.eye, frame.work);
    ProjectMarkedVertices(model, modelToCamera, frame.projection, frame.work);
    if (g_state.pointProc) {
        g_state.pointProc(i, frame.work.used, reinterpret_cast<int32_t *>(frame.work.screen));
    }

    // Locals, which the entries' stores cannot change: the loop need not read them again.
    const float *const facing = frame.work.facing;
    const PlaneData *const polygons = model.pln;
    const int32_t count = model.plnNum;
    for (int32_t j = 0; j < count; ++j) {
        if (FacesAway(facing[j])) continue;
        const PlaneData &polygon = polygons[j];
        // A host-built polygon of more corners could cut into more than an entry holds.
        if (polygon.cornerNum > kMaxModelCorners) continue;
        ListOne(frame, pass, polygon, reach == Reach::Crossing);
    }
}

}  // namespace

}  // namespace pv

extern "C" POLVEX_API int32_t Polvex(int32_t count, const ObjectStruct *array) {
    using namespace pv;
    if (CheckPolvexOpen() == 0) return 0;
    FrameContext frame;
    frame.mode = g_state.modelMode;
    // The centre of the picture's lines, whatever their order in memory: a top-down buffer has
    // a negative height.
    frame.projection = {static_cast<float>(g_state.frameWidth / 2) + g_state.centerX,
                        static_cast<float>(FrameLines() / 2) + g_state.centerY,
                        g_state.screenDistance, g_state.clipDistance};
    CameraMatrix(frame.camera, &array[0]);
    frame.worldLight = {g_state.light[0], g_state.light[1], g_state.light[2]};
    frame.work = StateWork();
    frame.list = g_state.polygonList;
    frame.count = 0;
    for (int32_t i = 1; i <= count; ++i) DrawObject(frame, array, i);
    OutputPolygons(frame.mode, frame.list, frame.count);
    return frame.count;
}
