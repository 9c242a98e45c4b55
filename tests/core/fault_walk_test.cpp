// Every allocation refused in turn through a host's whole session: open, read a model, make a
// frame buffer, render in every mode, free the model, close. Each refusal must end without a
// crash, without a tracked block left, with the library's own message, and leave the library
// able to open again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "core/heap.h"
#include "core/state.h"
#include "support/library_fixture.h"

namespace {

// The allocation source refused by the walk. Only one is armed at a time, and only while the
// session runs, so that the test's own bookkeeping never meets a refusal.
enum class Source { None, Heap, PlatformObject };

Source g_armed = Source::None;
int g_calls = 0;     // allocations of the armed source since it was armed
int g_refuseAt = 0;  // the call to refuse, 1-based
bool g_refused = false;
int g_throwingNews = 0;  // plain operator new calls while a source is armed

bool Refuse(Source source) {
    if (g_armed != source) return false;
    if (++g_calls != g_refuseAt) return false;
    g_refused = true;
    return true;
}

}  // namespace

// Plain and array operator new, all on malloc and free so that sanitizer builds see matching
// pairs; the aligned forms keep the runtime's own pair. Kept out of line so that the compiler
// does not pair them with its own. The platform creates the records of its GDI objects with
// the nothrow form and gives null when that fails, as the original platform does; those are
// the platform allocations the walk refuses. The throwing form is only counted.
namespace {
void *NewBlock(size_t size, bool nothrow) noexcept {
    if (nothrow && Refuse(Source::PlatformObject)) return nullptr;
    if (!nothrow && g_armed != Source::None) ++g_throwingNews;
    return std::malloc(size != 0 ? size : 1);
}
}  // namespace

#define PV_NOINLINE __attribute__((noinline))
PV_NOINLINE void *operator new(size_t size) {
    if (void *block = NewBlock(size, false)) return block;
    throw std::bad_alloc();
}
PV_NOINLINE void *operator new[](size_t size) {
    if (void *block = NewBlock(size, false)) return block;
    throw std::bad_alloc();
}
PV_NOINLINE void *operator new(size_t size, const std::nothrow_t &) noexcept {
    return NewBlock(size, true);
}
PV_NOINLINE void *operator new[](size_t size, const std::nothrow_t &) noexcept {
    return NewBlock(size, true);
}
PV_NOINLINE void operator delete(void *block) noexcept {
    std::free(block);
}
PV_NOINLINE void operator delete(void *block, size_t) noexcept {
    std::free(block);
}
PV_NOINLINE void operator delete(void *block, const std::nothrow_t &) noexcept {
    std::free(block);
}
PV_NOINLINE void operator delete[](void *block) noexcept {
    std::free(block);
}
PV_NOINLINE void operator delete[](void *block, size_t) noexcept {
    std::free(block);
}
PV_NOINLINE void operator delete[](void *block, const std::nothrow_t &) noexcept {
    std::free(block);
}
#undef PV_NOINLINE

namespace {

// The library's heap with a count of the blocks it holds, so that a block lost by a failure
// path shows even when the tracked table lost it too.
int g_heapLive = 0;

void *HeapAlloc(size_t size) {
    if (Refuse(Source::Heap)) return nullptr;
    void *block = std::malloc(size);
    g_heapLive += block != nullptr;
    return block;
}
void *HeapRealloc(void *block, size_t size) {
    if (Refuse(Source::Heap)) return nullptr;
    void *resized = std::realloc(block, size);
    g_heapLive += block == nullptr && resized != nullptr;
    return resized;
}
void HeapFree(void *block) {
    g_heapLive -= block != nullptr;
    std::free(block);
}

// Every failure text that a step of the session may show.
const std::set<std::string> &KnownFailureTexts() {
    static const std::set<std::string> texts = {
        "メモリが足りません。",
        "CreateDIBSection()でビットマップが生成できませんでした。",
        "CreateDIBSection()でビットマップのアドレスが取得できませんでした。",
    };
    return texts;
}

constexpr int32_t kModes[] = {PV_MODE_WIREFRAME, PV_MODE_SOLID, PV_MODE_HALFTONE,
                              PV_MODE_GOURAUD,   PV_MODE_DUMP,  PV_MODE_NONE};

// What one session did.
struct Session {
    int32_t opened = 0;
    int32_t read = 0;
    bool frameBuffer = false;
    int32_t drawn = 0;  // polygons drawn over all modes
};

class FaultWalkTest : public pvtest::LibraryTest {
protected:
    void SetUp() override {
        std::filesystem::copy_file(POLVEX_SOURCE_DIR "/orvelin/try.q3d", "try.q3d");
        pvtest::ResetLibraryState();
        saved = pv::g_heap;
        pv::g_heap = {HeapAlloc, HeapRealloc, HeapFree};
    }
    void TearDown() override {
        g_armed = Source::None;
        pv::g_heap = saved;
        PlatformInjectFault(PLATFORM_FAULT_NONE);
        LibraryTest::TearDown();
    }

    // The session a host runs: the ball of the game's data file seen from 150 units away.
    static Session Run() {
        Session s;
        s.opened = OpenPolvex(1);
        if (s.opened == 0) return s;
        ObjectData model{};
        s.read = ReadObjectData(&model, "try.q3d", "ball");
        s.frameBuffer = ResizePolvex(nullptr, 64, 48) != nullptr;
        ObjectStruct scene[2] = {};
        SetObjectStruct(&scene[1], 1, 1, 150.0f, 0.0f, 0.0f, 0, 0, 0, &model);
        for (int32_t mode : kModes) {
            SetModelMode(mode);
            PvPatBlt(0);
            s.drawn += Polvex(1, scene);
        }
        FreeObjectData(&model);
        ClosePolvex();
        return s;
    }

    // Runs the session with the k-th allocation of source refused; false once the session
    // asked for fewer than k.
    bool RunRefusing(Source source, int k, Session &session) {
        g_throwingNews = 0;
        g_calls = 0;
        g_refuseAt = k;
        g_refused = false;
        g_armed = source;
        session = Run();
        g_armed = Source::None;
        return g_refused;
    }

    pv::Heap saved{};
};

// Checks everything a refusal must leave behind: nothing open, nothing held, no leak report,
// only known failure texts, and a library that opens and closes cleanly again.
void ExpectCleanAftermath(const std::vector<std::string> &texts, const std::string &what) {
    EXPECT_EQ(pv::g_state.opened, 0) << what;
    EXPECT_EQ(pv::g_state.allocTable, nullptr) << what;
    EXPECT_EQ(pv::g_state.allocCount, 0) << what;
    EXPECT_EQ(g_heapLive, 0) << what << ": blocks left on the library's heap";
    EXPECT_EQ(PlatformLiveGdiObjects(), 0) << what;
    EXPECT_FALSE(std::filesystem::exists("pvdebug.txt")) << what;
    for (const std::string &text : texts) {
        EXPECT_EQ(KnownFailureTexts().count(text), 1u) << what << ": " << text;
    }
    ASSERT_EQ(OpenPolvex(1), 1) << what;
    ClosePolvex();
    EXPECT_EQ(g_heapLive, 0) << what;
}

TEST_F(FaultWalkTest, EveryRefusedHeapAllocationFailsCleanly) {
    for (PlatformDisplay display : {PLATFORM_DISPLAY_PALETTE, PLATFORM_DISPLAY_TRUECOLOR}) {
        PlatformSetDisplay(display);
        Session clean;
        int k = 1;
        for (;; ++k) {
            ASSERT_LT(k, 5000) << "the session never ran out of allocations";
            const std::string what =
                "display " + std::to_string(display) + ", heap allocation " + std::to_string(k);
            messages.clear();
            Session s;
            if (!RunRefusing(Source::Heap, k, s)) {
                clean = s;
                break;
            }
            // One step failed, said so once in the library's words, and the rest went on.
            EXPECT_TRUE(s.opened == 0 || s.read == 0) << what;
            EXPECT_EQ(messages.texts(), std::vector<std::string>{"メモリが足りません。"}) << what;
            ExpectCleanAftermath(messages.texts(), what);
        }
        EXPECT_EQ(clean.opened, 1);
        EXPECT_EQ(clean.read, 1);
        EXPECT_TRUE(clean.frameBuffer);
        EXPECT_GT(clean.drawn, 0);
        EXPECT_TRUE(messages.boxes().empty()) << messages.boxes()[0].text;
        std::printf("display %d: %d library heap allocations refused in turn\n", display, k - 1);
    }
}

// The records of the frame buffer's palette and bitmap, and on a true-colour display the brush
// of every platform fill: a refusal may cost the picture, never memory or the next session.
TEST_F(FaultWalkTest, EveryRefusedPlatformObjectFailsCleanly) {
    for (PlatformDisplay display : {PLATFORM_DISPLAY_PALETTE, PLATFORM_DISPLAY_TRUECOLOR}) {
        PlatformSetDisplay(display);
        int k = 1;
        for (;; ++k) {
            ASSERT_LT(k, 5000) << "the session never ran out of platform objects";
            const std::string what =
                "display " + std::to_string(display) + ", platform object " + std::to_string(k);
            messages.clear();
            Session s;
            if (!RunRefusing(Source::PlatformObject, k, s)) break;
            EXPECT_EQ(s.opened, 1) << what;
            EXPECT_EQ(s.read, 1) << what;
            ExpectCleanAftermath(messages.texts(), what);
        }
        EXPECT_GT(k, 1) << "the session creates platform objects";
        EXPECT_TRUE(messages.boxes().empty()) << messages.boxes()[0].text;
        std::printf(
            "display %d: %d platform objects refused in turn (%d plain operator new calls "
            "not refused)\n",
            display, k - 1, g_throwingNews);
    }
}

// The session's one frame buffer bitmap, refused as a whole or given without its bits.
TEST_F(FaultWalkTest, RefusedFrameBufferBitmapFailsCleanly) {
    const struct {
        PlatformFault fault;
        const char *message;
    } cases[] = {
        {PLATFORM_FAULT_DIB_SECTION, "CreateDIBSection()でビットマップが生成できませんでした。"},
        {PLATFORM_FAULT_DIB_SECTION_BITS,
         "CreateDIBSection()でビットマップのアドレスが取得できませんでした。"}};
    for (PlatformDisplay display : {PLATFORM_DISPLAY_PALETTE, PLATFORM_DISPLAY_TRUECOLOR}) {
        PlatformSetDisplay(display);
        for (const auto &c : cases) {
            const std::string what =
                "display " + std::to_string(display) + ", fault " + std::to_string(c.fault);
            messages.clear();
            PlatformInjectFault(c.fault);
            const Session s = Run();
            EXPECT_EQ(s.read, 1) << what;
            EXPECT_FALSE(s.frameBuffer) << what;
            EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message}) << what;
            ExpectCleanAftermath(messages.texts(), what);
        }
    }
}

// Without its brush a platform fill or clear draws nothing, rather than painting with
// whatever brush the memory DC holds (the host's, or the white stock brush).
TEST_F(FaultWalkTest, RefusedBrushDrawsNothing) {
    const struct {
        const char *name;
        void (*draw)();
    } cases[] = {{"PvPatBlt", [] { PvPatBlt(0x0000FF); }},
                 {"PvFillPolygon", [] {
                      const POINT square[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
                      PvFillPolygon(square, 4, 0x00FF00);
                  }}};
    for (const auto &c : cases) {
        Open(PLATFORM_DISPLAY_TRUECOLOR, 8, 8);
        PvPatBlt(0);
        g_calls = 0;
        g_refuseAt = 1;
        g_refused = false;
        g_armed = Source::PlatformObject;
        c.draw();
        g_armed = Source::None;
        EXPECT_TRUE(g_refused) << c.name;
        const uint8_t *bits = pv::g_state.frameBits;
        const int bytes = pv::g_state.frameStride * 8;
        EXPECT_EQ(std::count(bits, bits + bytes, 0), bytes) << c.name << ": the frame changed";
        EXPECT_TRUE(messages.boxes().empty()) << c.name;
        ClosePolvex();
        EXPECT_EQ(PlatformLiveGdiObjects(), 0) << c.name;
    }
}

}  // namespace
