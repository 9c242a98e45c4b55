// Fuzzer of the renderer through the public API: settings, a model and placement records
// decoded from the input are drawn in every rendering mode into a small frame, then a few
// polygons go straight to the fillers. It aborts on a write outside the frame's pixels, a
// count outside 0 to 5000, an allocation during a frame, a tracked block or GDI object left
// after ClosePolvex, or a message that does not fit its buffer.
//
// Input layout, read front to back (past the end every read gives zeros):
//   display and frame: flags, width, lines, row padding
//   settings: screen distance, clip distance, centre, light and ambient, rendering mode
//   model: vertices, materials, polygons (3 to 8 valid corners), then either derived by the
//          library (SetObjectDataColor, SetObjectDataShadingVector) or normals, pre-lit
//          colours, shading vectors and radius as given
//   records: camera and up to 7 objects, every field
//   direct fills: up to 3 polygons of up to 24 points with any coordinates
#include <sanitizer/asan_interface.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "fuzz_support.h"

namespace {

constexpr int kGuard = 64;
constexpr uint8_t kGuardByte = 0xA7, kPadByte = 0x5C;

// Reads the input front to back; past its end every read gives zero.
class Decoder {
public:
    Decoder(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint32_t Bits() {
        uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) bits |= static_cast<uint32_t>(Byte()) << (8 * k);
        return bits;
    }
    int32_t Int() { return static_cast<int32_t>(Bits()); }
    uint32_t Short() {
        const uint32_t low = Byte();
        return low | static_cast<uint32_t>(Byte()) << 8;
    }
    // 0 to max: one byte for the small counts that keep executions fast, three for any.
    int32_t Count(int32_t max) {
        const uint8_t b = Byte();
        const uint32_t value = b < 0xF0 ? b : Short();
        return static_cast<int32_t>(value % static_cast<uint32_t>(max + 1));
    }
    // Mostly one byte for a coordinate of a model or scene in view, else an extreme value or
    // any bit pattern.
    float Float() {
        static const float kSpecial[16] = {
            NAN,    -NAN,  INFINITY, -INFINITY, FLT_MAX, -FLT_MAX, 0.0f,         -0.0f,
            1e-45f, 1e30f, -1e30f,   3e9f,      -3e9f,   1e-30f,   536870912.0f, 4096.0f};
        const uint8_t b = Byte();
        if (b < 0xE0) return (static_cast<float>(b) - 112.0f) * 0.5f;
        if (b < 0xF0) return kSpecial[b - 0xE0];
        const uint32_t bits = Bits();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    Vector3 Vector() {
        const float x = Float(), y = Float();
        return {x, y, Float()};
    }
    // An angle: steps of 1/128 turn, an extreme value or any int32.
    int32_t Angle() {
        static const int32_t kSpecial[8] = {INT_MIN, INT_MAX, INT_MIN + 1, -1,
                                            4096,    -4096,   1,           2048};
        const uint8_t b = Byte();
        if (b < 0xC0) return (static_cast<int32_t>(b) - 0x60) * 32;
        if (b < 0xF8) return kSpecial[b & 7];
        return Int();
    }
    // 0 to 8 mostly, any int32 sometimes.
    int32_t DirMode() {
        const uint8_t b = Byte();
        return b < 0xF0 ? b % 9 : Int();
    }
    // A screen coordinate: near the frame mostly, any int32 sometimes.
    int32_t Coordinate() {
        const uint8_t b = Byte();
        return b < 0xF0 ? static_cast<int32_t>(b) - 64 : Int();
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// The library is opened and closed on every input, so that no setting or file carries over
// from one input to the next. Its work buffers (about a megabyte) would then come fresh from
// the system each time, and faulting their pages in would take half of every execution; this
// heap keeps freed blocks for the next allocation of the same size instead. A kept block is
// poisoned, so a use after free still stops AddressSanitizer, and a reused one starts with
// the same fill pattern as a new one.
class RecyclingHeap {
public:
    static void *Alloc(size_t size) {
        for (size_t k = 0; k < kept().size(); ++k) {
            if (kept()[k].size != size) continue;
            void *block = kept()[k].block;
            kept().erase(kept().begin() + static_cast<long>(k));
            ASAN_UNPOISON_MEMORY_REGION(block, size);
            std::memset(block, 0xBE, size < 4096 ? size : 4096);
            live()[block] = size;
            return block;
        }
        void *block = std::malloc(size);
        if (block != nullptr) live()[block] = size;
        return block;
    }
    static void Free(void *block) {
        const auto found = live().find(block);
        if (found == live().end()) return std::free(block);
        const size_t size = found->second;
        live().erase(found);
        if (kept().size() >= 32) return std::free(block);
        ASAN_POISON_MEMORY_REGION(block, size);
        kept().push_back({block, size});
    }
    static void *Realloc(void *block, size_t size) {
        if (block == nullptr) return Alloc(size);
        void *resized = Alloc(size);
        if (resized == nullptr) return nullptr;
        const size_t old = live()[block];
        std::memcpy(resized, block, old < size ? old : size);
        Free(block);
        return resized;
    }

private:
    struct Kept {
        void *block;
        size_t size;
    };
    // Never destroyed, so that the kept blocks stay reachable for the leak check at exit.
    static std::vector<Kept> &kept() {
        static auto *blocks = new std::vector<Kept>;
        return *blocks;
    }
    static std::unordered_map<void *, size_t> &live() {
        static auto *blocks = new std::unordered_map<void *, size_t>;
        return *blocks;
    }
};

// A model whose arrays the harness owns; only shading vectors derived by the library are
// tracked blocks (released before closing).
struct Model {
    std::vector<Vector3> points, shading;
    std::vector<int32_t> corners;
    std::vector<PlaneData> planes;
    std::vector<MaterialData> materials;
    ObjectData data{};
    Vector3 *libraryShading = nullptr;

    void Decode(Decoder &in) {
        const int32_t vertices = 1 + in.Count(4999);
        const int32_t materialCount = 1 + in.Count(499);
        const int32_t polygons = in.Count(5000);
        points.resize(static_cast<size_t>(vertices));
        for (Vector3 &p : points) p = in.Vector();
        materials.resize(static_cast<size_t>(materialCount));
        for (MaterialData &m : materials) {
            m.color = {0, in.Byte(), in.Byte(), in.Byte()};
            m.highlight = in.Float();
        }
        planes.resize(static_cast<size_t>(polygons));
        std::vector<int32_t> counts(static_cast<size_t>(polygons));
        for (int32_t j = 0; j < polygons; ++j) {
            const uint8_t b = in.Byte();
            counts[j] = 3 + b % 6;
            planes[j] = PlaneData{};
            planes[j].cornerNum = counts[j];
            planes[j].materialNo = static_cast<int32_t>(in.Byte()) % materialCount;
            for (int32_t k = 0; k < counts[j]; ++k) {
                const uint32_t index = vertices > 256 ? in.Short() : in.Byte();
                corners.push_back(static_cast<int32_t>(index % static_cast<uint32_t>(vertices)));
            }
        }
        size_t first = 0;
        for (int32_t j = 0; j < polygons; ++j) {
            planes[j].corner = corners.data() + first;
            first += static_cast<size_t>(counts[j]);
        }
        shading.resize(static_cast<size_t>(vertices));
        data = {vertices, points.data(), polygons,         planes.data(),
                0.0f,     materialCount, materials.data(), shading.data()};
        if (in.Byte() & 1) {
            // Without polygons the polygon array may be null, which SetObjectDataColor reports.
            SetObjectDataColor(&data);
            if (SetObjectDataShadingVector(&data) == 1 && data.shadingVector != shading.data()) {
                libraryShading = data.shadingVector;
            }
        } else {
            for (PlaneData &plane : planes) {
                plane.normal = in.Vector();
                plane.color = {0, in.Byte(), in.Byte(), in.Byte()};
            }
            for (Vector3 &v : shading) v = in.Vector();
            data.radius = in.Float();
        }
    }

    void Release() {
        if (libraryShading != nullptr) PvFree(libraryShading);
        libraryShading = nullptr;
    }
};

// The host's 8-bit frame: guard | lines rows of stride bytes (width pixels, then padding) |
// guard.
class GuardedFrame {
public:
    GuardedFrame(int32_t width, int32_t lines, int32_t stride)
        : width_(width),
          lines_(lines),
          stride_(stride),
          bytes_(static_cast<size_t>(2 * kGuard + stride * lines), kGuardByte),
          padding_(static_cast<size_t>(stride - width) + 1, kPadByte) {
        for (int32_t row = 0; row < lines; ++row) {
            std::memset(bits() + row * stride, 0, static_cast<size_t>(width));
            std::memset(bits() + row * stride + width, kPadByte,
                        static_cast<size_t>(stride - width));
        }
        guard_.assign(kGuard, kGuardByte);
    }
    uint8_t *bits() { return bytes_.data() + kGuard; }

    // Compared region by region with memcmp: a byte loop here would dominate the execution.
    void Check() const {
        const uint8_t *rows = bytes_.data() + kGuard;
        bool intact = std::memcmp(bytes_.data(), guard_.data(), kGuard) == 0 &&
                      std::memcmp(rows + stride_ * lines_, guard_.data(), kGuard) == 0;
        for (int32_t row = 0; intact && row < lines_; ++row) {
            intact = std::memcmp(rows + row * stride_ + width_, padding_.data(),
                                 static_cast<size_t>(stride_ - width_)) == 0;
        }
        if (!intact) {
            std::fprintf(stderr, "a byte outside the frame's pixels was written\n");
            std::abort();
        }
    }

private:
    int32_t width_, lines_, stride_;
    std::vector<uint8_t> bytes_, padding_, guard_;
};

// Message boxes are swallowed; closing must show none (it shows one for leaked blocks).
bool g_closing = false;
int BoxHook(HWND owner, const char *text, const char *caption, UINT type, void *context) {
    if (g_closing) {
        std::fprintf(stderr, "ClosePolvex reported: %s\n", text ? text : "");
        std::abort();
    }
    return pvfuzz::CheckBox(owner, text, caption, type, context);
}

// The point callback sees only drawn records, with a 0 or 1 for each vertex of their model.
const ObjectStruct *g_records = nullptr;
int32_t g_recordCount = 0;
void CheckCall(int32_t index, uint8_t *used, int32_t *points) {
    if (index < 1 || index >= g_recordCount) std::abort();
    const ObjectStruct &record = g_records[index];
    if (record.visible == 0 || record.objectData == nullptr) std::abort();
    // Reading each used vertex's point shows an array shorter than the model. The points of
    // vertices nearer than the clip distance are left over from earlier objects, any values.
    volatile int32_t sink = 0;
    for (int32_t v = 0; v < record.objectData->pntNum; ++v) {
        if (used[v] > 1) std::abort();
        if (used[v]) sink = points[2 * v] ^ points[2 * v + 1];
    }
    (void)sink;
}

void ChooseSettings(Decoder &in) {
    SetScreenDistance(in.Float());
    SetClipDistance(in.Float());
    const float cx = in.Float();
    SetCenter(cx, in.Float());
    const Vector3 light = in.Vector();
    const float direction[3] = {light.x, light.y, light.z};
    SetLight(direction, in.Float());
}

ObjectStruct DecodeRecord(Decoder &in, ObjectData *model) {
    ObjectStruct e{};
    e.visible = in.Byte() % 4 == 0 ? 0 : 1;
    e.lighting = in.Byte() & 1;
    e.dirMode = in.DirMode();
    e.x = in.Float();
    e.y = in.Float();
    e.z = in.Float();
    e.yaw = in.Angle();
    e.pitch = in.Angle();
    e.roll = in.Angle();
    e.dir = in.Vector();
    e.up = in.Vector();
    e.twist = in.Angle();
    e.objectData = in.Byte() % 5 == 0 ? nullptr : model;
    return e;
}

// The point queries on each object, which share the renderer's matrices.
void Query(const std::vector<ObjectStruct> &records) {
    std::vector<float> facing;
    for (int32_t i = 1; i < static_cast<int32_t>(records.size()); ++i) {
        const ObjectStruct &e = records[i];
        if (e.objectData == nullptr) continue;
        int32_t out[2];
        Get2DObjectPoint(records.data(), i, e.objectData->pntNum - 1, out);
        facing.resize(static_cast<size_t>(e.objectData->plnNum) + 1);
        IsObversePolygon(records.data(), i, facing.data());
        Vector3 world;
        GetRotatedObjectPoint(&e, 0, &world);
        const float point[3] = {e.x, e.y, e.z};
        Get2DPoint(&records[0], point, out);
    }
}

void DirectFills(Decoder &in, const GuardedFrame *frame) {
    for (int call = 0; call < 3; ++call) {
        const int32_t count = in.Count(24);
        std::vector<POINT> points(static_cast<size_t>(count) + 1);
        std::vector<uint32_t> colors(static_cast<size_t>(count) + 1);
        for (int32_t k = 0; k < count; ++k) {
            points[k].x = in.Coordinate();
            points[k].y = in.Coordinate();
            colors[k] = in.Bits();
        }
        switch (in.Byte() % 3) {
            case 0:
                PvFillPolygon(points.data(), count, colors[0]);
                break;
            case 1:
                PvFillPolygonHalftone(points.data(), count, colors[0]);
                break;
            default:
                PvFillPolygonGouraudShading(points.data(), count, colors.data());
                break;
        }
        if (frame != nullptr) frame->Check();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Decoder in(data, size);
    const uint8_t flags = in.Byte();
    static const PlatformDisplay kDisplays[3] = {
        PLATFORM_DISPLAY_PALETTE, PLATFORM_DISPLAY_PALETTE_ALT, PLATFORM_DISPLAY_TRUECOLOR};
    const PlatformDisplay display = kDisplays[(flags & 3) % 3];
    const int32_t width = 1 + in.Byte() % 80;
    const int32_t lines = 1 + in.Byte() % 60;
    const int32_t stride = width + in.Byte() % 9;

    pv::g_heap = {&RecyclingHeap::Alloc, &RecyclingHeap::Realloc, &RecyclingHeap::Free};
    const int gdiBefore = PlatformLiveGdiObjects();
    PlatformSetMessageBoxHook(&BoxHook, nullptr);
    PlatformSetDisplay(display);
    if (OpenPolvex(1) != 1) std::abort();
    // A negative height asks the library for a top-down frame of its own.
    if (ResizePolvex(nullptr, width, (flags & 8) ? -lines : lines) == nullptr) std::abort();
    PvPatBlt(in.Bits());
    const int32_t opened = pv::g_state.allocCount;  // the work buffers
    std::vector<GuardedFrame> host;
    if ((flags & 4) && display != PLATFORM_DISPLAY_TRUECOLOR) {
        host.emplace_back(width, lines, stride);
        SetVirtualScreen(nullptr, host[0].bits(), nullptr, nullptr, width, lines, stride);
    }
    const GuardedFrame *frame = host.empty() ? nullptr : &host[0];

    ChooseSettings(in);
    static const int32_t kModes[8] = {PV_MODE_WIREFRAME,
                                      PV_MODE_SOLID,
                                      PV_MODE_HALFTONE,
                                      PV_MODE_GOURAUD,
                                      PV_MODE_DUMP,
                                      PV_MODE_NONE,
                                      5,
                                      -1};
    const uint8_t modeByte = in.Byte();
    const int32_t chosen = modeByte < 0xF8 ? kModes[modeByte % 8] : in.Int();

    Model model;
    model.Decode(in);
    std::vector<ObjectStruct> records;
    const int32_t recordCount = 1 + in.Byte() % 8;
    for (int32_t i = 0; i < recordCount; ++i) records.push_back(DecodeRecord(in, &model.data));
    g_records = records.data();
    g_recordCount = recordCount;
    if (flags & 16) Set2DObjectPointProc(&CheckCall);

    const int32_t live = pv::g_state.allocCount;
    for (const int32_t mode :
         {chosen, kModes[0], kModes[1], kModes[2], kModes[3], kModes[4], kModes[5]}) {
        SetModelMode(mode);
        const int32_t count = Polvex(recordCount - 1, records.data());
        if (count < 0 || count > 5000) std::abort();
        if (pv::g_state.allocCount != live) std::abort();  // a frame allocates nothing
        if (frame != nullptr) frame->Check();
    }
    Query(records);
    DirectFills(in, frame);

    model.Release();
    // Only the work buffers opened with the library may be left.
    if (pv::g_state.allocCount != opened) {
        std::fprintf(stderr, "%d tracked blocks besides the work buffers\n",
                     pv::g_state.allocCount - opened);
        std::abort();
    }
    g_closing = true;
    ClosePolvex();
    g_closing = false;
    if (pv::g_state.allocCount != 0 || PlatformLiveGdiObjects() != gdiBefore) {
        std::fprintf(stderr, "left after closing: %d tracked blocks, %d GDI objects\n",
                     pv::g_state.allocCount, PlatformLiveGdiObjects() - gdiBefore);
        std::abort();
    }
    return 0;
}
