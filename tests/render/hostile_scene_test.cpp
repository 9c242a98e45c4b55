// Seeded random scenes with hostile values through the public API: extreme angles, positions
// and vectors that are not finite or huge, every orientation and rendering mode (and invalid
// ones), odd radii, materials and settings. On palette displays the frame is the test's own,
// with guard bytes around it and padding at each row's end, so any stray write shows.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "render/polygon_list.h"
#include "render/render_scene.h"

namespace pvtest {
namespace {

constexpr int kWidth = 64, kLines = 48, kStride = 72, kGuard = 512;
constexpr uint8_t kGuardByte = 0xA7, kPadByte = 0x5C, kBlank = 0x77;
constexpr int kScenesPerDisplay = 150;
// Projected points are clamped to this many pixels either way before the frame half is added.
constexpr int32_t kPixelLimit = 536870912;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The host's frame: guard | kLines rows of kStride bytes (kWidth pixels, then padding) | guard.
class GuardedFrame {
public:
    GuardedFrame() : bytes_(2 * kGuard + kStride * kLines, kGuardByte) {
        for (int row = 0; row < kLines; ++row) {
            std::memset(bits() + row * kStride + kWidth, kPadByte, kStride - kWidth);
        }
        Blank();
    }
    uint8_t *bits() { return bytes_.data() + kGuard; }
    void Blank() {
        for (int row = 0; row < kLines; ++row) std::memset(bits() + row * kStride, kBlank, kWidth);
    }

    // Where the first byte outside the pixels lost its marker; empty when none did.
    std::string StrayWrite() const {
        for (long i = 0; i < static_cast<long>(bytes_.size()); ++i) {
            const long offset = i - kGuard;
            const bool inRows = offset >= 0 && offset < kStride * kLines;
            if (inRows && offset % kStride < kWidth) continue;
            if (bytes_[i] != (inRows ? kPadByte : kGuardByte)) {
                return "byte " + std::to_string(offset) + " from the first row written";
            }
        }
        return "";
    }
    bool Painted() const {
        for (int row = 0; row < kLines; ++row) {
            for (int x = 0; x < kWidth; ++x) {
                if (bytes_[kGuard + row * kStride + x] != kBlank) return true;
            }
        }
        return false;
    }

private:
    std::vector<uint8_t> bytes_;
};

// Mostly ordinary values, so that polygons reach the fillers, and often extreme ones.
class Hostile {
public:
    explicit Hostile(uint32_t seed) : rng_(seed) {}
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(int percent) { return Below(100) < percent; }
    float Between(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng_);
    }
    template <typename T, size_t N>
    T Pick(const T (&values)[N]) {
        return values[Below(static_cast<int>(N))];
    }
    float Extreme() {
        static const float kValues[] = {kNan,   -kNan, kInf,  -kInf,  FLT_MAX, -FLT_MAX, 1e30f,
                                        -1e30f, 3e9f,  -3e9f, 1e-45f, -0.0f,   0.0f,     1e-30f};
        return Pick(kValues);
    }
    float Value(float lo, float hi, int extremePercent = 20) {
        return Chance(extremePercent) ? Extreme() : Between(lo, hi);
    }
    Vector3 Vector(float lo, float hi, int extremePercent = 20) {
        return {Value(lo, hi, extremePercent), Value(lo, hi, extremePercent),
                Value(lo, hi, extremePercent)};
    }
    int32_t Angle() {
        static const int32_t kValues[] = {INT_MIN, INT_MAX, INT_MIN + 1, -1, 4096, -4096 * 5 + 7};
        if (Chance(30)) return Pick(kValues);
        return Chance(50) ? static_cast<int32_t>(rng_()) : Below(8192) - 4096;
    }
    int32_t DirMode() {
        static const int32_t kInvalid[] = {9, -1, INT_MIN, INT_MAX, 1000};
        return Chance(8) ? Pick(kInvalid) : Below(9);
    }
    int32_t Flag() {
        static const int32_t kValues[] = {0, 1, 1, 1, -1, INT_MIN, 12345};
        return Pick(kValues);
    }

private:
    std::mt19937 rng_;
};

// A model whose arrays the test owns, with random polygons of 3 to 8 valid corners.
struct HostModel {
    std::vector<Vector3> points, shading;
    std::vector<std::vector<int32_t>> corners;
    std::vector<PlaneData> planes;
    std::vector<MaterialData> materials;
    ObjectData data{};
    float radius = 0;  // what SetObjectDataColor found, before a scene overrides it

    // hostilePercent of the vertices, normals, shading vectors and highlights are extreme.
    HostModel(Hostile &h, int vertices, int polygons, int hostilePercent) {
        for (int v = 0; v < vertices; ++v) points.push_back(h.Vector(-25, 25, hostilePercent));
        for (int v = 0; v < vertices; ++v) shading.push_back(h.Vector(-1, 1, hostilePercent));
        for (int k = 0; k < 3; ++k) {
            const uint8_t r = static_cast<uint8_t>(h.Below(256));
            const float highlight = h.Chance(hostilePercent) ? h.Extreme() : h.Between(0, 1);
            materials.push_back({{0, r, static_cast<uint8_t>(255 - r), 128}, highlight});
        }
        for (int j = 0; j < polygons; ++j) {
            std::vector<int32_t> list(static_cast<size_t>(3 + h.Below(6)));
            for (int32_t &c : list) c = h.Below(vertices);
            corners.push_back(list);
        }
        for (int j = 0; j < polygons; ++j) {
            PlaneData plane{};
            plane.materialNo = h.Below(3);
            plane.cornerNum = static_cast<int32_t>(corners[j].size());
            plane.corner = corners[j].data();
            planes.push_back(plane);
        }
        data = {vertices, points.data(),    polygons,      planes.data(), 0.0f,
                3,        materials.data(), shading.data()};
        SetObjectDataColor(&data);
        radius = data.radius;
        // Some normals as a host might leave them: not unit, or not numbers at all.
        for (PlaneData &plane : planes) {
            if (h.Chance(hostilePercent)) plane.normal = h.Vector(-2, 2, 50);
        }
    }
};

// The point callback: called only for drawn records, with a used flag per vertex of their
// model. (The points of vertices nearer than the clip distance are left over from earlier
// objects by design, so they are not checked here; the queries below check the clamp.)
const ObjectStruct *g_array = nullptr;
int g_arraySize = 0;
int g_badCalls = 0;
int g_callbacks = 0;

void CheckCall(int32_t index, uint8_t *used, int32_t * /*points*/) {
    ++g_callbacks;
    if (index < 1 || index >= g_arraySize || g_array[index].objectData == nullptr ||
        g_array[index].visible == 0) {
        ++g_badCalls;
        return;
    }
    const ObjectData &model = *g_array[index].objectData;
    for (int32_t v = 0; v < model.pntNum; ++v) g_badCalls += used[v] > 1;
}

class HostileSceneTest : public RenderTest {
protected:
    void SetUp() override {
        g_badCalls = 0;
        g_callbacks = 0;
    }

    void TearDown() override {
        Set2DObjectPointProc(nullptr);
        g_array = nullptr;
        RenderTest::TearDown();
    }

    // Scene settings: the defaults most of the time, so that something is drawn.
    static void ChooseSettings(Hostile &h) {
        static const int32_t kModes[] = {PV_MODE_WIREFRAME, PV_MODE_SOLID,    PV_MODE_HALFTONE,
                                         PV_MODE_GOURAUD,   PV_MODE_DUMP,     PV_MODE_NONE,
                                         PV_MODE_SOLID,     PV_MODE_HALFTONE, PV_MODE_GOURAUD};
        static const int32_t kInvalidModes[] = {5, -1, 998, INT_MIN, INT_MAX};
        SetModelMode(h.Chance(5) ? h.Pick(kInvalidModes) : h.Pick(kModes));
        SetScreenDistance(h.Chance(25) ? h.Value(1, 2000, 60) : 60.0f);
        SetClipDistance(h.Chance(25) ? h.Value(0.001f, 100, 60) : 10.0f);
        if (h.Chance(25)) {
            const float x = h.Value(-100, 100, 50);
            SetCenter(x, h.Value(-100, 100, 50));
        } else {
            SetCenter(0, 0);
        }
        const Vector3 light = h.Vector(-1, 1, h.Chance(20) ? 50 : 0);
        const float direction[3] = {light.x, light.y, light.z};
        SetLight(direction, h.Chance(20) ? h.Value(0, 1, 50) : 0.3f);
    }

    static ObjectStruct Camera(Hostile &h) {
        ObjectStruct camera{};
        camera.dirMode = h.Chance(50) ? 0 : h.DirMode();
        camera.x = h.Value(-20, 20, 15);
        camera.y = h.Value(-20, 20, 15);
        camera.z = h.Value(-20, 20, 15);
        if (h.Chance(50)) {
            camera.yaw = h.Angle(), camera.pitch = h.Angle(), camera.roll = h.Angle();
        }
        camera.dir = h.Chance(50) ? Vector3{1, 0, 0} : h.Vector(-10, 10);
        camera.up = h.Chance(50) ? Vector3{0, 0, 1} : h.Vector(-10, 10);
        camera.twist = h.Angle();
        return camera;
    }

    // Mostly in front of a camera at the origin looking along +x.
    static ObjectStruct Object(Hostile &h, std::vector<HostModel> &pool) {
        ObjectStruct e{};
        const int pick = h.Below(static_cast<int>(pool.size()) + 1);
        // One draw per statement: the order of a call's arguments is up to the compiler.
        const int32_t visible = h.Flag(), lighting = h.Flag();
        const Vector3 p = {h.Value(20, 300, 15), h.Value(-40, 40, 15), h.Value(-30, 30, 15)};
        const int32_t yaw = h.Angle(), pitch = h.Angle(), roll = h.Angle();
        SetObjectStruct(&e, visible, lighting, p.x, p.y, p.z, yaw, pitch, roll,
                        pick < static_cast<int>(pool.size()) ? &pool[pick].data : nullptr);
        e.dirMode = h.DirMode();
        e.dir = h.Vector(-10, 10);
        e.up = h.Vector(-10, 10);
        e.twist = h.Angle();
        return e;
    }

    static void ChooseRadii(Hostile &h, std::vector<HostModel> &pool) {
        static const float kRadii[] = {0.0f, kNan, kInf, -5.0f, 1e30f, FLT_MAX, 1e-45f};
        for (HostModel &m : pool) m.data.radius = h.Chance(25) ? h.Pick(kRadii) : m.radius;
    }

    // The free-point and object queries on the same hostile records: their pixels obey the
    // same clamp as the renderer's.
    static void Query(Hostile &h, const std::vector<ObjectStruct> &array) {
        const Vector3 p = h.Vector(-200, 200);
        const float point[3] = {p.x, p.y, p.z};
        int32_t out[2] = {0, 0};
        if (Get2DPoint(&array[0], point, out) == 1) {
            EXPECT_LE(std::abs(static_cast<int64_t>(out[0])), kPixelLimit + kWidth);
            EXPECT_LE(std::abs(static_cast<int64_t>(out[1])), kPixelLimit + kLines);
        }
        const ObjectStruct &object = array[1];
        if (object.objectData == nullptr) return;
        if (Get2DObjectPoint(array.data(), 1, 0, out) == 1) {
            EXPECT_LE(std::abs(static_cast<int64_t>(out[0])), kPixelLimit + kWidth);
            EXPECT_LE(std::abs(static_cast<int64_t>(out[1])), kPixelLimit + kLines);
        }
        std::vector<float> facing(static_cast<size_t>(object.objectData->plnNum));
        IsObversePolygon(array.data(), 1, facing.data());
        Vector3 world;
        GetRotatedObjectPoint(&object, object.objectData->pntNum - 1, &world);
    }

    struct Tally {
        int listed = 0;   // scenes that listed a polygon
        int painted = 0;  // scenes that changed a pixel of the guarded frame
    };
    // Renders kScenesPerDisplay scenes on display, into frame when there is one.
    void RunScenes(PlatformDisplay display, uint32_t seed, GuardedFrame *frame, Tally &tally);
};

void HostileSceneTest::RunScenes(PlatformDisplay display, uint32_t seed, GuardedFrame *frame,
                                 Tally &tally) {
    Open(display, kWidth, kLines);
    if (frame != nullptr) {
        SetVirtualScreen(nullptr, frame->bits(), nullptr, nullptr, kWidth, kLines, kStride);
    }
    Set2DObjectPointProc(CheckCall);
    const int liveAfterOpen = LiveBlocks();
    Hostile h(seed);
    std::vector<HostModel> hostModels;
    hostModels.reserve(3);
    hostModels.emplace_back(h, 12, 24, 0);
    hostModels.emplace_back(h, 10, 16, 25);
    hostModels.emplace_back(h, 3, 1, 0);
    const std::set<std::string> expected = {"カメラのdirModeが不正です。",
                                            "オブジェクトのdirModeが不正です。",
                                            pv::kBadModelModeMessage, pv::kDumpOpenMessage};
    for (int scene = 0; scene < kScenesPerDisplay; ++scene) {
        ChooseSettings(h);
        ChooseRadii(h, hostModels);
        std::vector<ObjectStruct> array = {Camera(h)};
        const int objects = 1 + h.Below(5);
        for (int k = 0; k < objects; ++k) array.push_back(Object(h, hostModels));
        g_array = array.data();
        g_arraySize = static_cast<int>(array.size());
        const int32_t count = Polvex(objects, array.data());
        const std::string where = "display " + std::to_string(display) + ", seed " +
                                  std::to_string(seed) + ", scene " + std::to_string(scene);
        EXPECT_GE(count, 0) << where;
        EXPECT_LE(count, pv::kMaxFramePolygons) << where;
        tally.listed += count > 0;
        if (frame != nullptr) {
            ASSERT_EQ(frame->StrayWrite(), "") << where;
            tally.painted += frame->Painted();
            frame->Blank();
        }
        ASSERT_EQ(g_badCalls, 0) << where;
        Query(h, array);
        for (const std::string &text : messages.texts()) {
            EXPECT_EQ(expected.count(text), 1u) << where << ": " << text;
        }
        messages.clear();
    }
    // Rendering allocates nothing, and closing finds nothing left to report.
    EXPECT_EQ(LiveBlocks(), liveAfterOpen);
    ClosePolvex();
    EXPECT_TRUE(messages.boxes().empty()) << messages.boxes()[0].text;
}

TEST_F(HostileSceneTest, RandomHostileScenesStayInsideTheFrameAndTheLimits) {
    GuardedFrame palette, alternate;
    Tally first, second, trueColor;
    RunScenes(PLATFORM_DISPLAY_PALETTE, 20240611u, &palette, first);
    RunScenes(PLATFORM_DISPLAY_PALETTE_ALT, 7u, &alternate, second);
    RunScenes(PLATFORM_DISPLAY_TRUECOLOR, 99u, nullptr, trueColor);
    // The scenes must reach the fillers and the callback, or the checks above prove little.
    for (const Tally &t : {first, second, trueColor}) EXPECT_GT(t.listed, kScenesPerDisplay / 3);
    EXPECT_GT(first.painted, kScenesPerDisplay / 6);
    EXPECT_GT(second.painted, kScenesPerDisplay / 6);
    EXPECT_GT(g_callbacks, kScenesPerDisplay);
}

}  // namespace
}  // namespace pvtest
