// Golden pictures of the renderer: the scenes of the picture tool and the benchmarks, shapes
// from the in-memory builders, the teapot model and the game's two models, each drawn in the
// rendering modes on the palette layouts and the true-colour display, compared exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "golden/golden_cases.h"
#include "golden/golden_frame.h"
#include "golden/golden_store.h"
#include "polvex/polvex.h"
#include "scenes/scene_models.h"
#include "support/library_fixture.h"

namespace golden {
namespace {

using pvscene::Scene;

// The teapot near, the game's ball and its stage, as the scene builders place them.
Scene Teapot() {
    return pvscene::NearTeapotScene(POLVEX_MODELS_DIR "/utah_teapot.q3d");
}
Scene Ball() {
    return pvscene::BallScene(POLVEX_SOURCE_DIR "/orvelin/try.q3d");
}
Scene Stage() {
    return pvscene::StageScene(POLVEX_SOURCE_DIR "/orvelin/try.q3d");
}

// Small readable shapes of the in-memory builders: a triangle and a square facing the camera,
// a box turned on two axes, a coarse sphere, and a wall crossing the near plane at the left.
Scene Shapes() {
    Scene scene;
    scene.name = "shapes";
    scene.records.push_back(ObjectStruct{});
    auto triangle = std::make_unique<pvscene::SceneModel>();
    triangle->AddMaterial(230, 120, 40);
    triangle->AddPolygon({triangle->AddPoint(0, 40, -30), triangle->AddPoint(0, -25, -20),
                          triangle->AddPoint(0, 0, 35)});
    scene.Add(scene.Keep(std::move(triangle)), 260, 70, 10);
    auto square = std::make_unique<pvscene::SceneModel>();
    square->AddMaterial(60, 150, 220, 0.3f);
    square->AddPolygon({square->AddPoint(0, -30, -30), square->AddPoint(0, -30, 30),
                        square->AddPoint(0, 30, 30), square->AddPoint(0, 30, -30)});
    scene.Add(scene.Keep(std::move(square)), 300, -70, 30);
    scene.Add(scene.Keep(pvscene::Box(25, 35, 20, {120, 210, 90}, 0.5f)), 240, -40, -50, 350, 250);
    scene.Add(scene.Keep(pvscene::Sphere(35, 8, 12, {200, 80, 200}, 0.7f)), 200, 20, -10);
    auto wall = std::make_unique<pvscene::SceneModel>();
    wall->AddMaterial(200, 200, 170, 0.2f);
    // Running from behind the camera to depth 300 on its left, facing the camera's side.
    wall->AddPolygon({wall->AddPoint(-40, 0, -60), wall->AddPoint(300, 0, -60),
                      wall->AddPoint(300, 0, 60), wall->AddPoint(-40, 0, 60)});
    scene.Add(scene.Keep(std::move(wall)), 0, 110, 0);
    return scene;
}

struct SceneSpec {
    const char *name;
    int width, height;
    Scene (*build)();
    std::vector<ModeOnDisplay> (*shots)();
};

// The first three are drawn in every mode on every display, the others in every mode on the
// first palette layout and in a few modes elsewhere.
const SceneSpec kScenes[] = {
    {"picture", 160, 120, pvscene::PictureScene, EveryModeOnEveryDisplay},
    {"teapot", 160, 120, Teapot, EveryModeOnEveryDisplay},
    {"stage", 160, 120, Stage, EveryModeOnEveryDisplay},
    {"spheres", 160, 120, pvscene::SpheresScene, EveryModeOnThePalette},
    {"corridor", 160, 120, pvscene::CorridorScene, EveryModeOnThePalette},
    {"shapes", 128, 96, Shapes, EveryModeOnThePalette},
    {"ball", 96, 72, Ball, EveryModeOnThePalette},
};

struct SceneCase {
    const SceneSpec *scene;
    ModeOnDisplay shot;
};

std::vector<SceneCase> AllCases() {
    std::vector<SceneCase> cases;
    for (const SceneSpec &scene : kScenes) {
        for (const ModeOnDisplay &shot : scene.shots()) cases.push_back({&scene, shot});
    }
    return cases;
}

// The test's own name, for listings instead of the bytes of the record.
void PrintTo(const SceneCase &c, std::ostream *out) {
    *out << TestName(c.scene->name, c.shot);
}

class SceneGolden : public pvtest::LibraryTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(SceneGolden, MatchesItsExpectation) {
    const SceneCase &c = GetParam();
    Open(c.shot.display, c.scene->width, c.scene->height);
    // The picture tool's field of view (distance 300 across 640 pixels) at this width.
    SetScreenDistance(static_cast<float>(c.scene->width) * 300.0f / 640.0f);
    SetModelMode(c.shot.mode);
    Scene scene = c.scene->build();
    ASSERT_GT(scene.count(), 0) << "the scene has no objects";
    PvPatBlt(0);
    const int32_t listed = Polvex(scene.count(), scene.records.data());
    scene.Release();
    EXPECT_GT(listed, 0);
    EXPECT_TRUE(messages.boxes().empty()) << messages.boxes()[0].text;
    const Image frame = CaptureFrame();
    ASSERT_EQ(frame.width, c.scene->width);
    const ModeOnDisplay drawn = Drawn(c.shot);
    EXPECT_TRUE(MatchesExpectation(Store::FromBuild(), ExpectationName(c.scene->name, drawn), frame,
                                   drawn.mode == c.shot.mode));
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneGolden, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<SceneCase> &tested) {
                             return TestName(tested.param.scene->name, tested.param.shot);
                         });

}  // namespace
}  // namespace golden
