// The benchmark scenes shared by the renderer and OSMesa benchmarks, and a frame of ours.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/state.h"
#include "platform/control.h"
#include "polvex/polvex.h"
#include "render/polygon_list.h"
#include "scenes/scene_models.h"

namespace pvbench {

enum SceneId { kSpheres, kCorridor, kTeapot, kQuads, kSceneCount };

inline const char *SceneName(int id) {
    switch (id) {
        case kSpheres:
            return "spheres";
        case kCorridor:
            return "corridor";
        case kTeapot:
            return "teapot";
        default:
            return "quads";
    }
}

// Gives the vertices of a flat model facing the camera shading vectors that lean with their
// place on the screen, so that Gouraud frames of flat walls show gradients across them.
inline void LeanShadingVectors(ObjectData &model, float reach) {
    for (int k = 0; k < model.pntNum; ++k) {
        const Vector3 &p = model.pnt[k];
        const float y = 0.9f * p.y / reach, z = 0.9f * p.z / reach;
        const float length = std::sqrt(1.0f + y * y + z * z);
        model.shadingVector[k] = {-1.0f / length, y / length, z / length};
    }
}

// A grid of cols x rows quads in the plane x = 0 facing the camera (on the -x side), covering
// |y| <= halfWidth and |z| <= halfHeight, one model per band of rows so that no model passes
// the library's per-object limits.
inline void AddGrid(pvscene::Scene &scene, float depth, float halfWidth, float halfHeight, int cols,
                    int rows, pvscene::Rgb a, pvscene::Rgb b) {
    constexpr int kBandQuads = 1000;
    const int bandRows = std::max(1, kBandQuads / cols);
    for (int top = 0; top < rows; top += bandRows) {
        const int bottom = std::min(rows, top + bandRows);
        auto model = std::make_unique<pvscene::SceneModel>();
        const int first = model->AddMaterial(a.red, a.green, a.blue, 0.3f);
        const int second = model->AddMaterial(b.red, b.green, b.blue, 0.3f);
        for (int r = top; r <= bottom; ++r) {
            for (int c = 0; c <= cols; ++c) {
                model->AddPoint(0.0f, halfWidth - 2.0f * halfWidth * c / cols,
                                halfHeight - 2.0f * halfHeight * r / rows);
            }
        }
        for (int r = 0; r < bottom - top; ++r) {
            for (int c = 0; c < cols; ++c) {
                const int p = r * (cols + 1) + c;
                model->AddPolygon({p, p + cols + 1, p + cols + 2, p + 1},
                                  (r + c) % 2 ? second : first);
            }
        }
        ObjectData *data = scene.Keep(std::move(model));
        LeanShadingVectors(*data, std::max(halfWidth, halfHeight));
        scene.Add(data, depth, 0, 0);
    }
}

// Half extents at depth of the whole 640 x 480 picture (screen distance 300), a little beyond
// its edges.
constexpr float kScreenHalfWidth = 1.08f * 320.0f / 300.0f;
constexpr float kScreenHalfHeight = 1.08f * 240.0f / 300.0f;

// Five quads that each cover the whole picture, listed far to near.
inline pvscene::Scene QuadsScene() {
    pvscene::Scene scene;
    scene.name = "quads";
    scene.records.push_back(ObjectStruct{});
    const pvscene::Rgb colors[5] = {
        {230, 60, 50}, {60, 200, 90}, {70, 110, 240}, {240, 200, 60}, {200, 90, 220}};
    for (int k = 0; k < 5; ++k) {
        const float depth = 900.0f - 100.0f * k;
        AddGrid(scene, depth, kScreenHalfWidth * depth, kScreenHalfHeight * depth, 1, 1, colors[k],
                colors[k]);
    }
    return scene;
}

// The sweep: about `polygons` small quads covering `screens` pictures' worth of pixels, in
// layers of at most one picture each, farthest first.
inline pvscene::Scene SweepScene(int polygons, double screens) {
    pvscene::Scene scene;
    scene.name = "sweep";
    scene.records.push_back(ObjectStruct{});
    const int layers = std::max(1, static_cast<int>(std::ceil(screens - 1e-9)));
    const double share = std::sqrt(screens / layers);  // side of each layer's picture share
    const int perLayer = polygons / layers;
    const int cols = std::max(1, static_cast<int>(std::lround(std::sqrt(perLayer * 4.0 / 3.0))));
    const int rows = std::max(1, perLayer / cols);
    for (int l = 0; l < layers; ++l) {
        const float depth = 1200.0f - 150.0f * l;
        AddGrid(scene, depth, static_cast<float>(kScreenHalfWidth / 1.08 * share * depth),
                static_cast<float>(kScreenHalfHeight / 1.08 * share * depth), cols, rows,
                {200, 180, 150}, {90, 120, 170});
    }
    return scene;
}

// This file's path, in a buffer of fixed size that is read at run time. A path literal copied
// into a string compiles to stores of its length, so the benchmarks' code, and with it the
// alignment of the library's loops linked after it, changed with where the checkout lies: one
// commit ran the spheres' solid frame 3 % apart from two checkouts.
inline char g_setupPath[4096] = __FILE__;

inline std::string TeapotPath() {
    const std::string here = g_setupPath;
    return here.substr(0, here.rfind('/')) + "/../models/utah_teapot.q3d";
}

// Opens the library once with a 640 x 480 frame buffer: on the 8-bit palette display, or on
// the true-colour display when POLVEX_BENCH_DISPLAY is "truecolor".
inline void OpenOnce() {
    static bool opened = false;
    if (opened) return;
    opened = true;
    const char *display = std::getenv("POLVEX_BENCH_DISPLAY");
    PlatformSetDisplay(display != nullptr && std::string(display) == "truecolor"
                           ? PLATFORM_DISPLAY_TRUECOLOR
                           : PLATFORM_DISPLAY_PALETTE);
    OpenPolvex(0);
    ResizePolvex(nullptr, 640, 480);
}

// Sweep scenes by polygon count and covered area in quarter pictures, built once each.
inline pvscene::Scene &GetSweepScene(int polygons, int quarters) {
    static std::map<std::pair<int, int>, pvscene::Scene> scenes;
    OpenOnce();
    const auto key = std::make_pair(polygons, quarters);
    auto found = scenes.find(key);
    if (found == scenes.end())
        found = scenes.emplace(key, SweepScene(polygons, quarters / 4.0)).first;
    return found->second;
}

// Built once per scene and kept for the whole run.
inline pvscene::Scene &GetScene(int id) {
    static pvscene::Scene scenes[kSceneCount];
    static bool built[kSceneCount] = {};
    OpenOnce();
    if (!built[id]) {
        built[id] = true;
        scenes[id] = id == kSpheres    ? pvscene::SpheresScene()
                     : id == kCorridor ? pvscene::CorridorScene()
                     : id == kTeapot   ? pvscene::TeapotScene(TeapotPath())
                                       : QuadsScene();
    }
    return scenes[id];
}

// One whole frame of ours: clear, render. Returns the polygons drawn.
inline int32_t OurFrame(pvscene::Scene &scene, int mode) {
    SetModelMode(mode);
    PvPatBlt(0);
    return Polvex(scene.count(), scene.records.data());
}

inline double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Average seconds of our whole frame over about a quarter of a second.
inline double OurFrameSeconds(pvscene::Scene &scene, int mode) {
    using Clock = std::chrono::steady_clock;
    OurFrame(scene, mode);
    int frames = 0;
    const Clock::time_point start = Clock::now();
    do {
        OurFrame(scene, mode);
        ++frames;
    } while (Seconds(Clock::now() - start) < 0.25);
    return Seconds(Clock::now() - start) / frames;
}

}  // namespace pvbench
