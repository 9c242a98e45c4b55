// The near-plane clippers on corners whose view coordinates are set by hand: clip distance 30,
// screen distance 300, projection centre (320, 240).
#include "render/near_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "render/lighting_frame.h"
#include "render/polygon_entry.h"
#include "render/polygon_list.h"
#include "render/render_scene.h"

namespace pvtest {
namespace {

using pv::PolygonEntry;

struct CornerView {
    float depth, horz, vert;
};

class NearClipTest : public RenderTest {
protected:
    // A polygon of the given corners; corners in front get the stored screen point
    // (100 + k, 200 + k), so that a copied point is told apart from a projected one.
    void MakePolygon(const std::vector<CornerView> &corners) {
        auto built = std::make_unique<TestModel>();
        built->AddMaterial(200, 100, 0, 10.0f);
        std::vector<int32_t> list;
        for (size_t k = 0; k < corners.size(); ++k) {
            // Model positions only need to give the polygon a normal; the clipper reads the views.
            const float angle =
                6.2831853f * static_cast<float>(k) / static_cast<float>(corners.size());
            list.push_back(built->AddPoint(0, std::cos(angle), std::sin(angle)));
        }
        built->AddPolygon(list);
        model = Keep(std::move(built));
        record = Placed(model, 0, 0, 0);
        work = TestWork(corners.size());
        for (size_t k = 0; k < corners.size(); ++k) {
            work.used[k] = 1;
            work.depth[k] = corners[k].depth;
            work.horz[k] = corners[k].horz;
            work.vert[k] = corners[k].vert;
            work.screen[k] = {static_cast<int32_t>(100 + k), static_cast<int32_t>(200 + k)};
        }
        std::memset(&entry, 0xAB, sizeof entry);
    }

    int ClipFlat() {
        return pv::ClipPolygonFlat(model->pln[0], work.View(), kDefaultProjection, entry);
    }
    int ClipGouraud(const pv::LightingFrame &lighting) {
        const pv::ObjectPass pass{&record, model, lighting, 1.0f};
        return pv::ClipPolygonGouraud(pass, model->pln[0], work.View(), kDefaultProjection, entry);
    }

    static std::string Points(const PolygonEntry &e) {
        std::string text;
        for (int k = 0; k < e.cornerNum; ++k) {
            text += "(" + std::to_string(e.points[k].x) + "," + std::to_string(e.points[k].y) + ")";
        }
        return text;
    }

    ObjectData *model = nullptr;
    ObjectStruct record{};
    TestWork work{0};
    PolygonEntry entry{};
};

TEST_F(NearClipTest, TriangleCutAtThePlaneGainsTwoCrossingsMeasuredFromThePreviousCorner) {
    MakePolygon({{20, 10, -5}, {40, 20, -10}, {40, 0, 0}});
    EXPECT_EQ(ClipFlat(), 4);
    EXPECT_EQ(Points(entry), "(270,265)(170,315)(101,201)(102,202)");
    EXPECT_EQ(entry.depth, 40.0f);
}

TEST_F(NearClipTest, GouraudCutColoursCrossingsFromTheCornerInFront) {
    OpenFrame();
    MakePolygon({{20, 10, -5}, {40, 20, -10}, {40, 0, 0}});
    // With no ambient light and the light travelling along +z: corner 0 faces away from the
    // light (black), corner 1 faces it (intensity 1: the material's own (200, 100, 0)), and
    // corner 2 lies edge-on with the half vector along its normal (highlight 10: white).
    SetLight(nullptr, 0.0f);
    Vector3 *shading = model->shadingVector;
    shading[0] = {0, 0, 1};
    shading[1] = {0, 0, -1};
    shading[2] = {1, 0, 0};
    EXPECT_EQ(ClipGouraud({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}), 4);
    EXPECT_EQ(Points(entry), "(270,265)(170,315)(101,201)(102,202)");
    EXPECT_EQ(entry.cornerColorsDone, 1) << "AddPolygon must keep the interpolated colours";
    EXPECT_EQ(entry.cornerColors[0], 0x7F7F7Fu);  // (127, 127, 127) from white toward black
    EXPECT_EQ(entry.cornerColors[1], 0x003264u);  // (100, 50, 0) from (200, 100, 0)
    EXPECT_EQ(entry.cornerColors[2], 0x0064C8u);
    EXPECT_EQ(entry.cornerColors[3], 0xFFFFFFu);
}

TEST_F(NearClipTest, AddPolygonKeepsTheColoursOfACutEntryAndShadesAWholeOne) {
    OpenFrame();
    MakePolygon({{20, 10, -5}, {40, 20, -10}, {40, 0, 0}});
    SetLight(nullptr, 0.0f);
    model->shadingVector[0] = {0, 0, 1};  // black, full colour and white, as above
    model->shadingVector[1] = {0, 0, -1};
    model->shadingVector[2] = {1, 0, 0};
    const pv::LightingFrame lighting{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    ASSERT_EQ(ClipGouraud(lighting), 4);
    uint32_t cut[4];
    std::memcpy(cut, entry.cornerColors, sizeof cut);
    const pv::ObjectPass pass{&record, model, lighting, 1.0f};
    EXPECT_EQ(pv::AddPolygon(PV_MODE_GOURAUD, pass, model->pln[0], entry), 1);
    EXPECT_EQ(std::memcmp(cut, entry.cornerColors, sizeof cut), 0);

    // The same entry as if listed whole: its corners are shaded from the vertex normals.
    entry.cornerColorsDone = 0;
    EXPECT_EQ(pv::AddPolygon(PV_MODE_GOURAUD, pass, model->pln[0], entry), 1);
    uint32_t shaded[3];
    pv::ShadeCorners(pass, model->pln[0], shaded);
    EXPECT_EQ(std::memcmp(shaded, entry.cornerColors, sizeof shaded), 0);
    EXPECT_NE(std::memcmp(cut, entry.cornerColors, sizeof shaded), 0);
}

TEST_F(NearClipTest, CrossingColourTruncatesEachChannel) {
    EXPECT_EQ(pv::CrossingColor(0xFFFFFF, 0x000000, 0.5f), 0x7F7F7Fu);
    EXPECT_EQ(pv::CrossingColor(0x0064C8, 0x000000, 0.5f), 0x003264u);
    EXPECT_EQ(pv::CrossingColor(0x000000, 0x0A0A0A, 0.99f), 0x090909u);
}

TEST_F(NearClipTest, PolygonWhollyInFrontIsCopiedAndLeftToAddPolygon) {
    MakePolygon({{30, 1, 1}, {40, 2, 2}, {35, 3, 3}});
    EXPECT_EQ(ClipFlat(), 3);
    EXPECT_EQ(Points(entry), "(100,200)(101,201)(102,202)");
    EXPECT_EQ(entry.depth, 40.0f);

    entry.cornerColorsDone = 7;
    EXPECT_EQ(ClipGouraud(pv::LightingFrame{}), 3);
    EXPECT_EQ(entry.cornerColorsDone, 0) << "AddPolygon colours the corners";
    EXPECT_EQ(Points(entry), "(100,200)(101,201)(102,202)");
}

TEST_F(NearClipTest, PolygonBehindOrOnlyTouchingThePlaneWritesNothing) {
    for (const auto &depths : {std::vector<float>{30, 20, 25}, std::vector<float>{30, 30, 10}}) {
        MakePolygon({{depths[0], 1, 1}, {depths[1], 2, 2}, {depths[2], 3, 3}});
        PolygonEntry before;
        std::memcpy(&before, &entry, sizeof before);
        EXPECT_EQ(ClipFlat(), 0);
        EXPECT_EQ(ClipGouraud(pv::LightingFrame{}), 0);
        EXPECT_EQ(std::memcmp(&before, &entry, sizeof before), 0) << "depth " << depths[1];
    }
}

TEST_F(NearClipTest, QuadrilateralsBecomeTriangleQuadrilateralOrPentagon) {
    struct Case {
        std::vector<float> depths;
        int corners;
        const char *points;
    };
    // Crossings at the plane: horz and vert 0 on every corner project to the centre.
    const Case cases[] = {
        {{40, 40, 20, 20}, 4, "(320,240)(100,200)(101,201)(320,240)"},
        {{40, 20, 20, 20}, 3, "(320,240)(100,200)(320,240)"},
        {{40, 40, 40, 20}, 5, "(320,240)(100,200)(101,201)(102,202)(320,240)"},
    };
    for (const Case &c : cases) {
        MakePolygon(
            {{c.depths[0], 0, 0}, {c.depths[1], 0, 0}, {c.depths[2], 0, 0}, {c.depths[3], 0, 0}});
        EXPECT_EQ(ClipFlat(), c.corners);
        EXPECT_EQ(Points(entry), c.points);
    }
}

TEST_F(NearClipTest, CrossingFarToTheSideIsClampedToThePixelRange) {
    MakePolygon({{20, 4e9f, -4e9f}, {40, 0, 0}, {40, 1, 0}});
    EXPECT_EQ(ClipFlat(), 4);
    EXPECT_EQ(Points(entry), "(-536870912,536870912)(-536870912,536870912)(101,201)(102,202)");
}

}  // namespace
}  // namespace pvtest
