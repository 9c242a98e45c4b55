// The lit colours an object pass remembers by normal and material: on random normals, often
// repeated (as a wall's tiles and a vertex's corners repeat them), with either zero, materials
// with and without highlights, every flat and corner colour equals the lighting rule's colour
// made afresh.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "data/lighting_rule.h"
#include "render/lighting_frame.h"
#include "render/render_scene.h"

namespace pvtest {
namespace {

using ShadeMemoTest = RenderTest;

Vector3 RandomUnit(std::mt19937 &random) {
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    for (;;) {
        const Vector3 v{coordinate(random), coordinate(random), coordinate(random)};
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (length > 0.1f) return {v.x / length, v.y / length, v.z / length};
    }
}

TEST_F(ShadeMemoTest, RememberedColoursEqualTheRuleMadeAfresh) {
    OpenFrame(64, 48);
    std::mt19937 random(53);
    const float light[3] = {-0.3f, 0.5f, -0.8f};
    SetLight(light, 0.3f);
    ObjectData *model = Keep(MakePolygonModel({{0, 0, 0}, {0, 0, 100}, {0, 100, 0}}, 200, 90, 40));
    std::vector<MaterialData> materials = {
        {{200, 90, 40}, 0.0f}, {{30, 220, 140}, 0.6f}, {{255, 255, 255}, 1.0f}};
    model->material = materials.data();
    model->materialNum = static_cast<int32_t>(materials.size());
    std::vector<Vector3> pool;
    for (int k = 0; k < 12; ++k) pool.push_back(RandomUnit(random));
    pool.push_back({0.0f, 1.0f, 0.0f});
    pool.push_back({-0.0f, 1.0f, 0.0f});  // equal to the one before, other bits
    for (const int lit : {1, 0}) {
        for (const float halfLength : {1.0f, 0.0f}) {
            ObjectStruct record = Placed(model, 0, 0, 0, lit);
            pv::LightingFrame frame{
                {-500, 20, 10}, {light[0], light[1], light[2]}, RandomUnit(random)};
            const pv::ObjectPass pass{&record, model, frame, halfLength};
            for (int trial = 0; trial < 3000; ++trial) {
                PlaneData &polygon = model->pln[0];
                polygon.materialNo = static_cast<int32_t>(random() % materials.size());
                polygon.normal = random() % 4 ? pool[random() % pool.size()] : RandomUnit(random);
                const MaterialData &material = materials[static_cast<size_t>(polygon.materialNo)];
                const bool highlight = material.highlight != 0.0f && halfLength != 0.0f;
                const uint32_t flat = pv::ShadePolygonFlat(pass, polygon);
                if (lit) {
                    const float intensity = pv::ShadeIntensity(
                        polygon.normal, frame.lightDir, frame.half, highlight, material.highlight);
                    ASSERT_EQ(flat, pv::ShadeColor(intensity, material.color)) << "trial " << trial;
                }
                for (int c = 0; c < 3; ++c) model->shadingVector[c] = pool[random() % pool.size()];
                uint32_t corners[3];
                pv::ShadeCorners(pass, polygon, corners);
                for (int c = 0; c < 3; ++c) {
                    const float intensity =
                        pv::ShadeIntensity(model->shadingVector[c], frame.lightDir, frame.half,
                                           highlight, material.highlight);
                    ASSERT_EQ(corners[c], pv::ShadeColor(intensity, material.color))
                        << "trial " << trial << " corner " << c;
                }
            }
        }
    }
}

}  // namespace
}  // namespace pvtest
