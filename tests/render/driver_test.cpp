// Polvex on scenes built in memory: which objects and polygons reach the list, the point
// callback, the limits, and the count it returns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/state.h"
#include "render/lighting_frame.h"
#include "render/polygon_entry.h"
#include "render/render_scene.h"
#include "support/pixel_picture.h"

namespace pvtest {
namespace {

// Every index the point callback received, in call order, across all frames rendered in a test.
std::vector<int32_t> g_calls;
// Only the points of the most recent callback, since each call clears them before copying.
std::vector<pv::ScreenPoint> g_points;
// The vertices of the model drawn: the callback's arrays hold no more than that.
int32_t g_vertices = 0;

// Vertices the callback marks unused are stored as (-7, -7), so a test can tell them from
// projected points.
void RecordCall(int32_t index, uint8_t *used, int32_t *points) {
    g_calls.push_back(index);
    g_points.clear();
    for (int32_t k = 0; k < g_vertices; ++k)
        g_points.push_back({used[k] ? points[2 * k] : -7, used[k] ? points[2 * k + 1] : -7});
}

class DriverTest : public RenderTest {
protected:
    // The globals are shared by every test in the file, so each test starts with them emptied and
    // the vertex count set back to the square's.
    void SetUp() override {
        g_calls.clear();
        g_points.clear();
        g_vertices = 4;  // the square's corners
    }
    ObjectData *Square() { return Keep(MakeSquareFacingCamera(10, 200, 100, 50)); }
    // The facing value of every polygon of object as seen from the camera; the query shares
    // the renderer's test (checked in the query tests).
    std::vector<float> Facing(const ObjectStruct &object) {
        // The camera record goes first and the object at index 1, and entries the query leaves
        // alone stay at -1.
        const ObjectStruct array[2] = {camera, object};
        std::vector<float> out(static_cast<size_t>(object.objectData->plnNum), -1.0f);
        // The query must report exactly one object handled.
        EXPECT_EQ(IsObversePolygon(array, 1, out.data()), 1);
        return out;
    }
};

TEST_F(DriverTest, InvisibleRecordsAndNullModelsAreSkippedAndNotPassedToTheCallback) {
    OpenFrame();
    SetModelMode(PV_MODE_NONE);
    Set2DObjectPointProc(RecordCall);
    ObjectData *square = Square();
    ObjectStruct hidden = Placed(square, 100, 0, 0);
    hidden.visible = 0;
    const ObjectStruct empty = Placed(nullptr, 100, 0, 0);
    // Of four records only the two squares are drawn, and the callback indices count the camera
    // record as 0, so the squares in third and fourth place report 3 and 4.
    EXPECT_EQ(Render({hidden, empty, Placed(square, 100, 0, 0), Placed(square, 200, 0, 0)}), 2);
    EXPECT_EQ(g_calls, (std::vector<int32_t>{3, 4}));

    // Without a callback the square is still drawn and counted, and nothing is recorded.
    Set2DObjectPointProc(nullptr);
    g_calls.clear();
    EXPECT_EQ(Render({Placed(square, 100, 0, 0)}), 1);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(DriverTest, TheCameraRecordsOwnModelIsNeverDrawn) {
    OpenFrame();
    SetModelMode(PV_MODE_NONE);
    camera = Placed(Square(), 0, 0, 0);
    camera.x = -100;
    // The camera record carries the square's model, yet an empty list draws nothing; the same
    // model placed as an object 100 units ahead is drawn once.
    EXPECT_EQ(Render({}), 0);
    EXPECT_EQ(Render({Placed(camera.objectData, 0, 0, 0)}), 1);
}

TEST_F(DriverTest, CountZeroOrNegativeListsNothing) {
    OpenFrame();
    std::vector<ObjectStruct> array = {camera, Placed(Square(), 100, 0, 0)};
    // Both counts return 0 straight away and raise no message box.
    EXPECT_EQ(Polvex(0, array.data()), 0);
    EXPECT_EQ(Polvex(-3, array.data()), 0);
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(DriverTest, BoundingSphereExactlyAtTheClipDistanceCrossesAndGoesThroughTheClipper) {
    OpenFrame();
    SetModelMode(PV_MODE_NONE);
    // The model claims a radius of 10 but reaches 30 behind its origin, so whether it went
    // through the clipper shows in the corner count: cut, the triangle gains a corner.
    auto model = MakePolygonModel({{-30, 0, 5}, {0, 5, 0}, {0, -5, 0}});
    ObjectData *data = Keep(std::move(model));
    data->radius = 10;
    // At 40 the sphere's near side sits at 40 - 10 = 30, the clip distance, which counts as
    // crossing, so the cut triangle gains a fourth corner; at 40.001 it stays a triangle even
    // though its first vertex lies at x 10.001.
    EXPECT_EQ(Render({Placed(data, 40.0f, 0, 0)}), 1);
    EXPECT_EQ(pv::g_state.polygonList[0].cornerNum, 4);
    EXPECT_EQ(Render({Placed(data, 40.001f, 0, 0)}), 1);
    EXPECT_EQ(pv::g_state.polygonList[0].cornerNum, 3);
}

TEST_F(DriverTest, ObjectMoreThanItsRadiusBehindTheNearPlaneIsSkipped) {
    OpenFrame();
    SetModelMode(PV_MODE_NONE);
    Set2DObjectPointProc(RecordCall);
    ObjectData *square = Square();
    const float radius = square->radius;
    // At 0.01 beyond radius plus clip distance the square is skipped without a callback; 0.02
    // nearer it is drawn and reported as index 1.
    EXPECT_EQ(Render({Placed(square, 30 - radius - 0.01f, 0, 0)}), 0);
    EXPECT_TRUE(g_calls.empty());
    Render({Placed(square, 30 - radius + 0.01f, 0, 0)});
    EXPECT_EQ(g_calls, (std::vector<int32_t>{1}));
    // An object far behind the camera is skipped as well.
    EXPECT_EQ(Render({Placed(square, -500, 0, 0)}), 0);
}

TEST_F(DriverTest, FacingValueZeroIsDrawnAndOnlyPositiveValuesFaceAway) {
    EXPECT_FALSE(pv::FacesAway(0.0f));
    EXPECT_FALSE(pv::FacesAway(-0.0f));
    EXPECT_FALSE(pv::FacesAway(-1.0f));
    // Every comparison with NaN is false, so a NaN facing value is drawn.
    EXPECT_FALSE(pv::FacesAway(std::nanf("")));
    // Even the smallest positive float faces away: the test is strictly greater than zero.
    EXPECT_TRUE(pv::FacesAway(1e-45f));

    OpenFrame();
    SetModelMode(PV_MODE_NONE);
    // A triangle in the plane z = 0 seen from a camera in that plane: facing value exactly 0.
    ObjectData *flat = Keep(MakePolygonModel({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}));
    EXPECT_EQ(Render({Placed(flat, 100, 0, 0)}), 1);
    // The polygon is drawn although its facing value is exactly 0.
    EXPECT_EQ(Facing(Placed(flat, 100, 0, 0))[0], 0.0f);
}

TEST_F(DriverTest, MinimalTriangleIsDrawnOnlyFromItsFrontSide) {
    OpenFrame();
    SetModelMode(PV_MODE_NONE);
    ObjectData *minimal = Keep(MakePolygonModel({{0, 0, 0}, {0, 100, 0}, {0, 0, 100}}));
    camera.x = -500;
    // From x -500 the facing value is +500 and the triangle is skipped; from x 500, turned around,
    // it is -500 and drawn.
    EXPECT_EQ(Render({Placed(minimal, 0, 0, 0)}), 0);
    EXPECT_EQ(Facing(Placed(minimal, 0, 0, 0))[0], 500.0f);
    camera.x = 500;
    camera.yaw = 2048;  // looking back along -x
    EXPECT_EQ(Render({Placed(minimal, 0, 0, 0)}), 1);
    EXPECT_EQ(Facing(Placed(minimal, 0, 0, 0))[0], -500.0f);
}

TEST_F(DriverTest, ListBeyond5000PolygonsDropsEachExtraOneWithAReport) {
    OpenFrame();
    SetModelMode(PV_MODE_NONE);
    // Two objects of small facing triangles on a shared grid: 3000 + 2001 = 5001 listed.
    auto build = [](int count) {
        auto model = std::make_unique<TestModel>();
        model->AddMaterial(10, 20, 30);
        // Columns of 50 cells hold 100 triangles per row, so 3000 triangles need (3000 + 99) / 100
        // = 30 rows and 2001 need 21.
        const int columns = 50, rows = (count + 2 * columns - 1) / (2 * columns);
        for (int r = 0; r <= rows; ++r) {
            // The grid points lie in the plane x = 0, one unit apart, with y running from 25 down
            // to -25 across the columns.
            for (int c = 0; c <= columns; ++c) model->AddPoint(0, 25.0f - c, r - 15.0f);
        }
        auto at = [&](int c, int r) { return r * (columns + 1) + c; };
        for (int k = 0; k < count; ++k) {
            // Each grid cell yields two triangles, the even k its lower-left half and the odd k
            // its upper-right half.
            const int cell = k / 2, c = cell % columns, r = cell / columns;
            if (k % 2 == 0) {
                model->AddPolygon({at(c, r), at(c + 1, r), at(c, r + 1)});
            } else {
                model->AddPolygon({at(c + 1, r), at(c + 1, r + 1), at(c, r + 1)});
            }
        }
        return model;
    };
    ObjectData *first = Keep(build(3000));
    ObjectData *second = Keep(build(2001));
    messages.clear();
    // The first object fills 3000 entries and the second only 2000 of its 2001, and the one
    // dropped polygon raises exactly one report.
    EXPECT_EQ(Render({Placed(first, 300, 0, 0), Placed(second, 300, 0, 0)}), 5000);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"１画面に表示できる最大ポリゴン数\n5000を越えました。"});
}

TEST_F(DriverTest, ModelBeyondTheWorkArraysIsSkippedWithAReport) {
    OpenFrame();
    SetModelMode(PV_MODE_NONE);
    Set2DObjectPointProc(RecordCall);
    auto model = MakePolygonModel({{0, 0, 0}, {0, -5, 0}, {0, 0, 5}});
    // Points are added until AddPoint's result reaches kMaxObjectVertices; the model then holds
    // 5001 points.
    while (model->AddPoint(0, 1, 1) < pv::kMaxObjectVertices) {
    }
    ObjectData *big = Keep(std::move(model));
    ASSERT_EQ(big->pntNum, 5001);
    messages.clear();
    // The oversized model is skipped whole: count 0, no callback and one report.
    EXPECT_EQ(Render({Placed(big, 100, 0, 0)}), 0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{
                  "頂点数またはポリゴン数が5000を越えるオブジェクトは\n表示できません。"});
}

TEST_F(DriverTest, HostPolygonOfMoreThanEightCornersIsNotListed) {
    OpenFrame();
    SetModelMode(PV_MODE_NONE);
    std::vector<Vector3> nine;
    for (int k = 0; k < 9; ++k) {
        // The nine corners lie on a circle of radius 10 in the plane x = 0, spaced a ninth of a
        // full turn apart.
        const float a = 6.2831853f * static_cast<float>(k) / 9;
        nine.push_back({0, -10 * std::cos(a), 10 * std::sin(a)});
    }
    ObjectData *polygon = Keep(MakePolygonModel(nine));
    ASSERT_LE(polygon->pln[0].normal.x, 0.0f) << "faces the camera";
    // Cut by the near plane such an outline could need more corners than an entry holds.
    EXPECT_EQ(Render({Placed(polygon, 100, 0, 0)}), 0);
    EXPECT_EQ(Render({Placed(Keep(MakeSquareFacingCamera(10, 1, 2, 3)), 100, 0, 0)}), 1);
}

TEST_F(DriverTest, ProjectionBeyondTheInt32RangeIsClamped) {
    OpenFrame();
    SetModelMode(PV_MODE_NONE);
    Set2DObjectPointProc(RecordCall);
    ObjectData *wide = Keep(MakePolygonModel({{0, 0, 0}, {0, -5, 0}, {0, 3e9f, 5}}));
    // The callback must copy all three vertices so that the far one can be read back.
    g_vertices = wide->pntNum;
    Render({Placed(wide, 30, 0, 0)});
    ASSERT_EQ(g_points.size(), 3u);
    // The world y of 3e9 projects far beyond the int32 range on screen x, and the test expects the
    // fixed clamped value there with the screen y left at 190.
    EXPECT_EQ(g_points[2].x, -536870912);
    EXPECT_EQ(g_points[2].y, 190);
}

TEST_F(DriverTest, GouraudPolygonCutByTheNearPlaneIsCountedOnce) {
    OpenFrame();
    ObjectData *triangle = Keep(MakePolygonModel({{-20, 0, 20}, {20, 20, -10}, {20, -20, -10}}));
    for (int mode : {PV_MODE_GOURAUD, PV_MODE_HALFTONE}) {
        SetModelMode(mode);
        // In both modes the triangle cut by the near plane adds one entry with four corners, not
        // one entry per piece.
        EXPECT_EQ(Render({Placed(triangle, 40, 0, 0)}), 1) << "mode " << mode;
        EXPECT_EQ(pv::g_state.polygonList[0].cornerNum, 4) << "mode " << mode;
    }
}

TEST_F(DriverTest, UnknownModelModeIsShownPerPolygonAndPerFrameWhateverTheMessageFlag) {
    OpenFrame(64, 48);
    // PV_MODE_DUMP + 1 lies between the named modes, so the renderer treats it as unknown.
    SetModelMode(PV_MODE_DUMP + 1);  // between the named modes
    pv::g_state.messageFlag = 0;
    ObjectData *square = Square();
    messages.clear();
    EXPECT_EQ(Render({Placed(square, 100, 0, 0), Placed(square, 200, 0, 0)}), 2);
    // Two drawn squares give three boxes, all with the same text, caption and warning icon,
    // although messageFlag is 0.
    ASSERT_EQ(messages.boxes().size(), 3u);
    for (const CapturedBox &box : messages.boxes()) {
        EXPECT_EQ(box.text, "ModelModeが不正です。");
        EXPECT_EQ(box.caption, "POLVEX");
        EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONWARNING));
    }
    // Nothing is painted: every pixel keeps the background index.
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) ASSERT_EQ(Pixel(x, y), IndexOf(0)) << x << "," << y;
    }
}

TEST_F(DriverTest, ModelMode999CountsEveryFrontFacingPolygonAndDrawsNothing) {
    OpenFrame(64, 48);
    SetModelMode(PV_MODE_NONE);
    ObjectData *sphere = Keep(MakeSphere(20, 8, 12, 255, 255, 255));
    const int32_t drawn = Render({Placed(sphere, 100, 0, 0)});
    int front = 0;
    // Counting !(facing > 0) matches FacesAway, so zero and NaN values count as front-facing here
    // too.
    for (float facing : Facing(Placed(sphere, 100, 0, 0))) front += !(facing > 0);
    EXPECT_EQ(drawn, front);
    EXPECT_GT(drawn, 0);
    // The sphere shows some but not all of its polygons to the camera, so the count lies strictly
    // between 0 and plnNum.
    EXPECT_LT(drawn, sphere->plnNum);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) ASSERT_EQ(Pixel(x, y), IndexOf(0)) << x << "," << y;
    }
}

TEST_F(DriverTest, TopDownFrameBufferProjectsAboutItsMiddleLine) {
    // A negative height opens a top-down buffer, and the frame state keeps the sign.
    OpenFrame(64, -48);
    ASSERT_EQ(pv::g_state.frameHeight, -48);
    SetModelMode(PV_MODE_SOLID);
    // A square reaching 300 x 1 / 150 = 2 pixels to each side of the centre (32, 24).
    Render({Placed(Keep(MakeSquareFacingCamera(1, 255, 255, 255)), 150, 0, 0, 0)});
    const std::string painted =
        ShapePicture({28, 20, 36, 28}, [&](int x, int y) { return Pixel(x, y) != IndexOf(0); });
    EXPECT_EQ(painted,
              "\n"
              "........\n"
              "........\n"
              "..#####.\n"
              "..#####.\n"
              "..#####.\n"
              "..#####.\n"
              "..#####.\n"
              "........\n");
}

}  // namespace
}  // namespace pvtest
