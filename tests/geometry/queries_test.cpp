// The exported point queries on a 640x480 frame with the default settings: screen distance
// 300, clip distance 30, the camera at the origin looking along +x.
#include <gtest/gtest.h>

#include <vector>

#include "core/state.h"
#include "polvex/polvex.h"
#include "support/library_fixture.h"

namespace pvtest {
namespace {

// A model whose arrays live in the test; normals come from the library.
struct Model {
    std::vector<Vector3> points;
    std::vector<std::vector<int32_t>> corners;
    std::vector<PlaneData> planes;
    MaterialData material{{0, 200, 200, 200}, 0.0f};
    ObjectData data{};

    // Builds one PlaneData per corner list, each pointing into that list's storage, then points
    // the ObjectData at these vectors. The returned pointer is only valid while this Model stays
    // in place and its vectors are not changed. SetObjectDataColor comes last, once the arrays are
    // in place.
    ObjectData *Finish() {
        for (size_t j = 0; j < corners.size(); ++j) {
            PlaneData plane{};
            plane.cornerNum = static_cast<int32_t>(corners[j].size());
            plane.corner = corners[j].data();
            planes.push_back(plane);
        }
        data.pntNum = static_cast<int32_t>(points.size());
        data.pnt = points.data();
        data.plnNum = static_cast<int32_t>(planes.size());
        data.pln = planes.data();
        data.materialNum = 1;
        data.material = &material;
        SetObjectDataColor(&data);
        return &data;
    }
};

// A unit cube of side 2 * half about the origin, every face anticlockwise from outside.
Model Cube(float half) {
    Model m;
    for (int k = 0; k < 8; ++k) {
        // Bits 0, 1 and 2 of k choose the sign of x, y and z, so k = 5 gives (half, -half, half).
        m.points.push_back({k & 1 ? half : -half, k & 2 ? half : -half, k & 4 ? half : -half});
    }
    m.corners = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    return m;
}

// Visible, lighting 1 and all three angles zero, so the model keeps its own orientation.
ObjectStruct Record(ObjectData *model, float x, float y, float z) {
    ObjectStruct r{};
    SetObjectStruct(&r, 1, 1, x, y, z, 0, 0, 0, model);
    return r;
}

class QueriesTest : public LibraryTest {
protected:
    void SetUp() override { Open(PLATFORM_DISPLAY_PALETTE, 640, 480); }
    // Zero-initialised, so it stands at the origin with no rotation, looking along +x.
    ObjectStruct camera{};
};

TEST_F(QueriesTest, FreePointsProjectAboutTheCentreAndNearPointsAreNotVisible) {
    struct Case {
        Vector3 point;
        int32_t result, x, y;
    };
    // At depth 300 the scale is 1: (300, 30, 15) lands at 320 - 30 = 290 and 240 - 15 = 225. y =
    // 1.5 gives 318.5, which rounds to 319. Depth 29.9 is inside the clip distance of 30, so it
    // returns 0.
    const Case cases[] = {
        {{300, 0, 0}, 1, 320, 240},    {{300, 30, 15}, 1, 290, 225}, {{300, -1.5f, 0}, 1, 321, 240},
        {{300, 1.5f, 0}, 1, 319, 240},  // the renderer draws it at 318
        {{29.9f, 0, 0}, 0, -9, -9},
    };
    for (const Case &c : cases) {
        // The -9 sentinel shows whether the query wrote anything.
        int32_t out[2] = {-9, -9};
        EXPECT_EQ(Get2DPoint(&camera, &c.point.x, out), c.result) << c.point.x << "," << c.point.y;
        EXPECT_EQ(out[0], c.x) << c.point.y;
        EXPECT_EQ(out[1], c.y) << c.point.z;
    }
}

TEST_F(QueriesTest, BatchMarksPointsNearerThanTheClipDistanceAndGoesOn) {
    // Three xyz triples. The middle point, at depth 10, is nearer than the clip distance and gets
    // -1, -1, while the third point is still projected.
    const float points[] = {300, 30, 15, 10, 0, 0, 300, 0, 0};
    int32_t out[6] = {};
    Get2DPoints(&camera, points, 3, out);
    EXPECT_EQ(std::vector<int32_t>(out, out + 6),
              (std::vector<int32_t>{290, 225, -1, -1, 320, 240}));
}

TEST_F(QueriesTest, VertexQueryRoundsOneAboveTheRendererLeftOfTheCentre) {
    Model m;
    // Point 2 sits at depth 20, inside the clip distance. Point 3 has z = 1.5, which gives 240 -
    // 1.5 = 238.5 and rounds to 239.
    m.points = {{300, 1.5f, 0}, {300, -1.5f, 0}, {20, 0, 0}, {300, 0, 1.5f}};
    m.corners = {{0, 1, 3}};
    // Element 0 is the camera and element 1 is the object that the queries name by index.
    ObjectStruct array[2] = {camera, Record(m.Finish(), 0, 0, 0)};
    int32_t out[2] = {-9, -9};
    ASSERT_EQ(Get2DObjectPoint(array, 1, 0, out), 1);
    EXPECT_EQ(out[0], 319);
    ASSERT_EQ(Get2DObjectPoint(array, 1, 1, out), 1);
    EXPECT_EQ(out[0], 321);
    ASSERT_EQ(Get2DObjectPoint(array, 1, 3, out), 1);
    EXPECT_EQ(out[1], 239);
    out[0] = out[1] = -9;
    EXPECT_EQ(Get2DObjectPoint(array, 1, 2, out), 0);
    EXPECT_EQ(out[0], -9);
}

TEST_F(QueriesTest, TopDownFrameBufferCentresOnItsMiddleLine) {
    // A negative height selects a top-down buffer, yet the centre row stays at 240, so the results
    // match the bottom-up case.
    ASSERT_NE(ResizePolvex(nullptr, 640, -480), nullptr);
    ASSERT_EQ(pv::g_state.frameHeight, -480);
    const float point[3] = {300, 30, 15};
    int32_t out[2] = {};
    ASSERT_EQ(Get2DPoint(&camera, point, out), 1);
    EXPECT_EQ(out[0], 290);
    EXPECT_EQ(out[1], 225);
}

TEST_F(QueriesTest, RotatedObjectPointsAreWorldPositions) {
    Model m;
    m.points = {{1, 0, 0}, {0, 0, 0}, {0, 0, 2}};
    m.corners = {{0, 1, 2}};
    ObjectStruct record = Record(m.Finish(), 10, 20, 30);
    // A yaw of 1024 is a quarter turn, so (1, 0, 0) becomes (0, 1, 0) before the offset (10, 20,
    // 30) is added. x only comes out near 10, because the rotated x component is not exactly zero.
    record.yaw = 1024;
    Vector3 one{};
    GetRotatedObjectPoint(&record, 0, &one);
    EXPECT_NEAR(one.x, 10, 1e-5);
    EXPECT_EQ(one.y, 21);
    EXPECT_EQ(one.z, 30);

    Vector3 out[3];
    out[2] = {-7, -7, -7};
    // Indices 0 and 2 are written, then -1 stops the list, so index 1 is never read.
    const int32_t list[] = {0, 2, -1, 1};
    GetRotatedObjectPoints(&record, list, out);
    EXPECT_EQ(out[0].y, 21);
    EXPECT_EQ(out[1].z, 32);
    EXPECT_EQ(out[2].x, -7) << "the list ends at the first negative value";

    const int32_t none[] = {-1, 0};
    out[0] = {-7, -7, -7};
    GetRotatedObjectPoints(&record, none, out);
    EXPECT_EQ(out[0].x, -7);
}

TEST_F(QueriesTest, ObverseQueryAgreesWithWhatTheRendererDraws) {
    Model cube = Cube(10);
    // Element 1 is the cube 100 units ahead, with its three angles set below.
    ObjectStruct array[2] = {camera, Record(cube.Finish(), 100, 20, -15)};
    array[1].yaw = 300;
    array[1].pitch = 200;
    array[1].roll = 100;
    std::vector<float> facing(6, -99.0f);
    // Writes one value per face; a value of zero or less counts as obverse.
    ASSERT_EQ(IsObversePolygon(array, 1, facing.data()), 1);
    SetModelMode(PV_MODE_NONE);
    // PV_MODE_NONE still records polygonFacing, and Polvex returns the number of faces it drew.
    const int32_t drawn = Polvex(1, array);
    int obverse = 0;
    for (int j = 0; j < 6; ++j) {
        obverse += facing[j] <= 0;
        EXPECT_EQ(facing[j], pv::g_state.polygonFacing[j]) << "polygon " << j;
    }
    EXPECT_EQ(drawn, obverse);
    EXPECT_EQ(obverse, 3) << "a turned cube seen from outside shows three faces";

    // Wholly nearer than the near plane: nothing written.
    array[1].x = 30 - cube.data.radius - 1;
    facing.assign(6, -99.0f);
    // At x = 29 - radius, the far side of the bounding sphere is at 29, nearer than the clip
    // distance of 30, so the call returns 0.
    EXPECT_EQ(IsObversePolygon(array, 1, facing.data()), 0);
    EXPECT_EQ(facing[0], -99.0f);
}

}  // namespace
}  // namespace pvtest
