// The per-object lighting frame, vertex projection and polygon colours.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "geometry/matrix.h"
#include "render/lighting_frame.h"
#include "render/render_scene.h"

namespace pvtest {
namespace {

pv::Matrix4 Block(std::initializer_list<float> rows) {
    pv::Matrix4 m{};
    auto it = rows.begin();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m(r, c) = *it++;
    }
    m(3, 3) = 1;
    return m;
}

TEST(InvertRotationTest, InvertsTheBlockAndKeepsTheAdjugateOfASingularOne) {
    pv::Matrix4 out{};
    out(3, 0) = 7;
    pv::InvertRotation(out, Block({0, 1, 0, -1, 0, 0, 0, 0, 1}));  // a quarter turn about z
    EXPECT_EQ(out(0, 1), -1.0f);
    EXPECT_EQ(out(1, 0), 1.0f);
    EXPECT_EQ(out(2, 2), 1.0f);
    EXPECT_EQ(out(3, 0), 7.0f) << "only the block is written";

    pv::InvertRotation(out, Block({2, 0, 0, 0, 4, 0, 0, 0, 8}));
    EXPECT_EQ(out(0, 0), 0.5f);
    EXPECT_EQ(out(1, 1), 0.25f);
    EXPECT_EQ(out(2, 2), 0.125f);

    // Rank 1: determinant 0, the adjugate is all zero here.
    pv::InvertRotation(out, Block({1, 2, 3, 2, 4, 6, 3, 6, 9}));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(out(r, c), 0.0f);
    }
}

class LightingTest : public RenderTest {};

TEST_F(LightingTest, FrameTurnsCameraAndLightIntoModelCoordinates) {
    OpenFrame(64, 48);
    ObjectStruct array[2] = {camera, Placed(nullptr, 0, 0, 0)};
    array[0].x = 10;
    array[0].y = 20;
    array[1].yaw = 1024;  // model x along world y
    pv::Matrix4 o;
    pv::ObjectMatrix(o, array, 1);
    pv::LightingFrame frame;
    const float halfLength = pv::SetupLightingFrame(frame, array[0], array[1], o, {0, 1, 0});
    EXPECT_NEAR(frame.eye.x, 20, 1e-5);
    EXPECT_NEAR(frame.eye.y, -10, 1e-5);
    EXPECT_NEAR(frame.lightDir.x, 1, 1e-6);
    EXPECT_NEAR(frame.lightDir.y, 0, 1e-6);
    // v = -eye / |eye|; h = -(lightDir + v).
    const float n = std::sqrt(500.0f);
    const float hx = -(1 - 20 / n), hy = -(10 / n);
    EXPECT_NEAR(halfLength, std::sqrt(hx * hx + hy * hy), 1e-5);
    EXPECT_NEAR(frame.half.x, hx / halfLength, 1e-5);
    EXPECT_NEAR(frame.half.y, hy / halfLength, 1e-5);
}

TEST_F(LightingTest, CameraAtTheOriginOrLightTowardsTheCameraLeaveNoHighlightDirection) {
    OpenFrame(64, 48);
    ObjectStruct array[2] = {camera, Placed(nullptr, 0, 0, 0)};
    pv::Matrix4 o;
    pv::ObjectMatrix(o, array, 1);
    pv::LightingFrame frame;
    // The camera at the object's origin: the view stays zero and half = -lightDir.
    EXPECT_NEAR(pv::SetupLightingFrame(frame, array[0], array[1], o, {0.6f, 0, -0.8f}), 1.0f, 1e-6);
    EXPECT_NEAR(frame.half.x, -0.6f, 1e-6);
    EXPECT_EQ(frame.half.y, 0.0f);
    EXPECT_NEAR(frame.half.z, 0.8f, 1e-6);

    // The object straight ahead along +x and the light travelling back along -x.
    array[1].x = 50;
    pv::ObjectMatrix(o, array, 1);
    EXPECT_EQ(pv::SetupLightingFrame(frame, array[0], array[1], o, {-1, 0, 0}), 0.0f);
}

TEST_F(LightingTest, UnlitRecordsKeepTheirPreLitColourWhateverTheLightButCornersAreAlwaysLit) {
    OpenFrame(64, 48);
    ObjectData *model = Keep(MakePolygonModel({{0, 0, 0}, {0, 0, 100}, {0, 100, 0}}, 255, 0, 0));
    const ColorBytes prelit = model->pln[0].color;
    const float newLight[3] = {-1, 0, 0};
    SetLight(newLight, 0.4f);
    pv::LightingFrame frame{{-500, 0, 0}, {-1, 0, 0}, {1, 0, 0}};
    const PlaneData &polygon = model->pln[0];

    ObjectStruct unlitRecord = Placed(model, 0, 0, 0, 0);
    const pv::ObjectPass unlit{&unlitRecord, model, frame, 1.0f};
    EXPECT_EQ(pv::ShadePolygonFlat(unlit, polygon), static_cast<uint32_t>(prelit.red));
    ObjectStruct litRecord = Placed(model, 0, 0, 0, 1);
    const pv::ObjectPass lit{&litRecord, model, frame, 1.0f};
    // Normal (-1, 0, 0) against the light travelling along -x: turned away, ambient only.
    EXPECT_EQ(pv::ShadePolygonFlat(lit, polygon), 102u);

    uint32_t corners[3];
    model->shadingVector[0] = {1, 0, 0};
    pv::ShadeCorners(unlit, polygon, corners);
    EXPECT_EQ(corners[0], 255u) << "facing the light: intensity 1";
    EXPECT_EQ(corners[1], 102u) << "the polygon's own normal: turned away, ambient only";
}

TEST_F(LightingTest, VertexNearerThanTheClipDistanceKeepsItsOldScreenPoint) {
    OpenFrame(640, 480);
    auto built = MakePolygonModel({{20, 0, 0}, {300, 30, 15}, {300, 1.5f, 0}});
    built->AddPoint(300, 0, 0);  // used by no polygon
    ObjectData *model = Keep(std::move(built));
    ObjectStruct array[2] = {camera, Placed(model, 0, 0, 0)};
    pv::Matrix4 m;
    pv::ObjectMatrix(m, array, 1);
    TestWork work(4);
    work.screen[0] = {-5, -6};
    work.screen[3] = {-7, -8};
    std::memset(work.used.data(), 1, 3);
    work.used[3] = 0;
    pv::ProjectMarkedVertices(*model, m, kDefaultProjection, work.View());
    EXPECT_EQ(work.depth[0], 20.0f);
    EXPECT_EQ(work.screen[0].x, -5);
    EXPECT_EQ(work.screen[0].y, -6);
    EXPECT_EQ(work.screen[1].x, 290);
    EXPECT_EQ(work.screen[1].y, 225);
    EXPECT_EQ(work.screen[2].x, 318) << "truncated toward zero from 318.5";
    EXPECT_EQ(work.screen[3].x, -7) << "unmarked vertices are not touched";
    EXPECT_EQ(work.depth[3], -1.0f) << "nor their view coordinates";
}

// The projection that takes vertices eight at a time against the plain rule, on random points
// (in view, nearer than the clip distance, behind the camera, projecting past the pixel limit,
// infinite or not a number), marks of 0, 1 and other bytes in blocks unmarked, mixed and fully
// marked, counts with and without a tail of fewer than eight, and work arrays holding earlier
// values that unmarked and near vertices must keep. Compared bit for bit.
TEST(ProjectionTest, VerticesTakenEightAtATimeMatchTheRule) {
    std::mt19937 random(20261213);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto coordinate = [&](int kind) {
        switch (kind) {
            case 0:
                return 31.0f + 1000.0f * (unit(random) + 1.0f);  // in view
            case 1:
                return 30.0f + unit(random);  // about the clip distance
            case 2:
                return -500.0f * (unit(random) + 1.0f);  // behind
            case 3:
                return 3e9f * unit(random);  // past the pixel limit once projected
            case 4:
                return unit(random) < 0 ? -inf : inf;
            default:
                return nan;
        }
    };
    for (int trial = 0; trial < 300; ++trial) {
        const int count = trial % 37 + 8 * (trial % 5);
        std::vector<Vector3> points(static_cast<size_t>(count));
        for (Vector3 &p : points) {
            const int kind = static_cast<int>(random() % 16);
            p.x = coordinate(kind < 10 ? 0 : kind - 9);
            p.y = kind == 13 ? coordinate(3) : 400.0f * unit(random);
            p.z = kind == 14 ? coordinate(5) : 400.0f * unit(random);
        }
        ObjectData model{};
        model.pnt = points.data();
        model.pntNum = count;
        // Mostly the camera's own axes (depth = x), sometimes a turned and moved block.
        pv::Matrix4 m = Block({0, 1, 0, 0, 0, 1, 1, 0, 0});
        if (trial % 3 == 0) {
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 3; ++c) m(r, c) = (r == 3 ? 100.0f : 1.0f) * unit(random);
            }
        }
        TestWork rule(static_cast<size_t>(count)), wide(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) {
            const int block = (k / 8 + trial) % 3;  // unmarked, mixed, marked
            const uint8_t mark = static_cast<uint8_t>(random() % 3 == 0 ? 0xAB : 1);
            rule.used[k] = block == 0 ? 0 : (block == 2 || random() % 2 ? mark : 0);
            rule.depth[k] = unit(random);
            rule.horz[k] = unit(random);
            rule.vert[k] = unit(random);
            rule.screen[k] = {static_cast<int32_t>(random()), static_cast<int32_t>(random())};
        }
        wide.used = rule.used;
        wide.depth = rule.depth;
        wide.horz = rule.horz;
        wide.vert = rule.vert;
        wide.screen = rule.screen;
        pv::ProjectMarkedVerticesOneByOne(model, m, kDefaultProjection, rule.View());
        pv::ProjectMarkedVertices(model, m, kDefaultProjection, wide.View());
        auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
        for (int k = 0; k < count; ++k) {
            ASSERT_EQ(bits(rule.depth[k]), bits(wide.depth[k])) << trial << " vertex " << k;
            ASSERT_EQ(bits(rule.horz[k]), bits(wide.horz[k])) << trial << " vertex " << k;
            ASSERT_EQ(bits(rule.vert[k]), bits(wide.vert[k])) << trial << " vertex " << k;
            ASSERT_EQ(rule.screen[k].x, wide.screen[k].x) << trial << " vertex " << k;
            ASSERT_EQ(rule.screen[k].y, wide.screen[k].y) << trial << " vertex " << k;
        }
    }
}

}  // namespace
}  // namespace pvtest
