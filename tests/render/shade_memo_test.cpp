// The lit colours an object pass remembers, by normal and material and, for corners, by vertex:
// on random normals, often repeated (as a wall's tiles and a vertex's corners repeat them), with
// either zero, materials with and without highlights, every flat and corner colour equals the
// lighting rule's colour made afresh.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "data/lighting_rule.h"
#include "render/lighting_frame.h"
#include "render/render_scene.h"

namespace pvtest {
namespace {

using ShadeMemoTest = RenderTest;

// Rejects draws of length 0.1 or less before normalising, so the division never meets a near-zero
// length.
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
    // These replace the model's one material: no highlight, highlight 0.6 and highlight 1, all
    // read through the vector's storage.
    std::vector<MaterialData> materials = {
        {{200, 90, 40}, 0.0f}, {{30, 220, 140}, 0.6f}, {{255, 255, 255}, 1.0f}};
    model->material = materials.data();
    model->materialNum = static_cast<int32_t>(materials.size());
    std::vector<Vector3> pool;
    for (int k = 0; k < 12; ++k) pool.push_back(RandomUnit(random));
    pool.push_back({0.0f, 1.0f, 0.0f});
    pool.push_back({-0.0f, 1.0f, 0.0f});  // equal to the one before, other bits
    // Lit and unlit records, each with and without a half length. Each of the four combinations
    // draws a fresh half vector.
    for (const int lit : {1, 0}) {
        for (const float halfLength : {1.0f, 0.0f}) {
            ObjectStruct record = Placed(model, 0, 0, 0, lit);
            pv::LightingFrame frame{
                {-500, 20, 10}, {light[0], light[1], light[2]}, RandomUnit(random)};
            const pv::ObjectPass pass{&record, model, frame, halfLength};
            for (int trial = 0; trial < 3000; ++trial) {
                PlaneData &polygon = model->pln[0];
                polygon.materialNo = static_cast<int32_t>(random() % materials.size());
                // Three normals in four come from the pool of 14, so the memo meets repeats; the
                // rest are new.
                polygon.normal = random() % 4 ? pool[random() % pool.size()] : RandomUnit(random);
                const MaterialData &material = materials[static_cast<size_t>(polygon.materialNo)];
                // The rule gets a highlight only when both the material's highlight and the half
                // length are nonzero.
                const bool highlight = material.highlight != 0.0f && halfLength != 0.0f;
                const uint32_t flat = pv::ShadePolygonFlat(pass, polygon);
                // An unlit record's flat colour is the pre-lit one, so only lit colours are
                // checked against the rule.
                if (lit) {
                    const float intensity = pv::ShadeIntensity(
                        polygon.normal, frame.lightDir, frame.half, highlight, material.highlight);
                    ASSERT_EQ(flat, pv::ShadeColor(intensity, material.color)) << "trial " << trial;
                }
            }
        }
    }
}

// Corner colours within one object pass, remembered by vertex: corners drawn from more vertices
// than the memo has slots (so vertices share slots), materials changing from polygon to
// polygon, shading vectors often repeated; and a new pass after the shading vectors change.
TEST_F(ShadeMemoTest, CornerColoursEqualTheRuleMadeAfresh) {
    OpenFrame(64, 48);
    std::mt19937 random(71);
    const float light[3] = {0.4f, -0.2f, -0.9f};
    SetLight(light, 0.25f);
    auto built = std::make_unique<TestModel>();
    built->AddMaterial(200, 90, 40);
    built->AddMaterial(30, 220, 140, 0.6f);
    built->AddMaterial(255, 255, 255, 1.0f);
    // With 700 vertices, random corners land on more distinct vertices than the memo has slots.
    constexpr int kVertices = 700;
    for (int k = 0; k < kVertices; ++k) built->AddPoint(k * 1.0f, (k % 7) * 3.0f, (k % 5) * 2.0f);
    // The polygon is built with 8 corners so that corner counts up to 8 fit its corner array and
    // corners[8].
    built->AddPolygon({0, 1, 2, 3, 4, 5, 6, 7});
    ObjectData *model = Keep(std::move(built));
    std::vector<Vector3> pool;
    for (int k = 0; k < 20; ++k) pool.push_back(RandomUnit(random));
    PlaneData &polygon = model->pln[0];
    for (const int lit : {1, 0}) {
        for (const float halfLength : {1.0f, 0.0f}) {
            // Each pass rewrites every shading vector before making a new ObjectPass. A colour
            // kept from the earlier pass would then disagree with the rule.
            for (int pass = 0; pass < 2; ++pass) {
                for (int k = 0; k < kVertices; ++k) {
                    model->shadingVector[k] =
                        random() % 3 ? pool[random() % pool.size()] : RandomUnit(random);
                }
                ObjectStruct record = Placed(model, 0, 0, 0, lit);
                const pv::LightingFrame frame{
                    {-500, 20, 10}, {light[0], light[1], light[2]}, RandomUnit(random)};
                const pv::ObjectPass objectPass{&record, model, frame, halfLength};
                for (int trial = 0; trial < 3000; ++trial) {
                    polygon.materialNo = static_cast<int32_t>(random() % 3);
                    polygon.cornerNum = 3 + static_cast<int32_t>(random() % 6);
                    for (int32_t c = 0; c < polygon.cornerNum; ++c) {
                        // Corners may repeat a vertex within one polygon, and the material may
                        // change between polygons.
                        polygon.corner[c] = static_cast<int32_t>(random() % kVertices);
                    }
                    const MaterialData &material = model->material[polygon.materialNo];
                    const bool highlight = material.highlight != 0.0f && halfLength != 0.0f;
                    uint32_t corners[8];
                    pv::ShadeCorners(objectPass, polygon, corners);
                    // Corners are checked for unlit records too, since corner colours are always
                    // lit from the shading vectors.
                    for (int32_t c = 0; c < polygon.cornerNum; ++c) {
                        const float intensity = pv::ShadeIntensity(
                            model->shadingVector[polygon.corner[c]], frame.lightDir, frame.half,
                            highlight, material.highlight);
                        ASSERT_EQ(corners[c], pv::ShadeColor(intensity, material.color))
                            << "pass " << pass << " trial " << trial << " corner " << c
                            << (lit ? "" : " unlit") << " half " << halfLength;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace pvtest
