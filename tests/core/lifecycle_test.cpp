// Opening and closing: work buffers, tables, light, display flags, failed and repeated opens.
#include "core/lifecycle.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/heap.h"
#include "support/library_fixture.h"

namespace {

using pvtest::LibraryTest;

class LifecycleTest : public LibraryTest {};

// The table angle is in units where 1024 is a quarter turn and 2048 a half turn, which makes
// FSin(1024) equal 1 and FCos(2048) equal -1. Open also scales the light vector to unit length.
TEST_F(LifecycleTest, OpenBuildsTablesAndNormalisesLight) {
    Open();
    EXPECT_EQ(pv::g_state.opened, 1);
    EXPECT_EQ(FSin(0), 0.0f);
    EXPECT_FLOAT_EQ(FSin(1024), 1.0f);
    EXPECT_FLOAT_EQ(FCos(2048), -1.0f);
    const float *l = pv::g_state.light;
    EXPECT_NEAR(std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]), 1.0, 1e-6);
    EXPECT_NEAR(l[0], 0.6462, 1e-4);
    EXPECT_NEAR(l[1], 0.1469, 1e-4);
    EXPECT_NEAR(l[2], -0.7489, 1e-4);
    EXPECT_EQ(pv::g_state.pointProc, nullptr);
    EXPECT_EQ(LiveBlocks(), 9);  // the work buffers
}

// A second open returns 1 and keeps messageFlag from the first, ignoring its own argument.
TEST_F(LifecycleTest, SecondOpenKeepsTheFirstMessageFlag) {
    Open();
    EXPECT_EQ(OpenPolvex(0), 1);
    EXPECT_EQ(pv::g_state.messageFlag, 1);
}

TEST_F(LifecycleTest, DisplayFlagsFollowTheDisplay) {
    const struct {
        PlatformDisplay display;
        int paletteDevice;
        int variant;
    } cases[] = {{PLATFORM_DISPLAY_PALETTE, 1, 0},
                 {PLATFORM_DISPLAY_PALETTE_ALT, 1, 1},
                 {PLATFORM_DISPLAY_TRUECOLOR, 0, 0}};
    // paletteDevice is 1 on both palette displays, and halftoneVariant tells their two layouts
    // apart.
    for (const auto &c : cases) {
        Open(c.display);
        EXPECT_EQ(pv::g_state.paletteDevice, c.paletteDevice) << c.display;
        EXPECT_EQ(pv::g_state.halftoneVariant, c.variant) << c.display;
        ClosePolvex();
    }
}

TEST_F(LifecycleTest, CloseWithoutOpenDoesNothing) {
    pvtest::ResetLibraryState();
    ClosePolvex();
    EXPECT_TRUE(messages.boxes().empty());
    EXPECT_EQ(pv::g_state.opened, 0);
}

// Before any open, the check shows its message and returns 0. Once opened, it returns 1 without
// showing anything.
TEST_F(LifecycleTest, CheckBeforeOpenReportsAndFails) {
    pvtest::ResetLibraryState();
    EXPECT_EQ(pv::CheckPolvexOpen(), 0);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"OpenPolvex()を呼ぶ前にPolvex()を呼び出しています。"});
    Open();
    messages.clear();
    EXPECT_EQ(pv::CheckPolvexOpen(), 1);
    EXPECT_TRUE(messages.boxes().empty());
}

// Distances set while closed survive both a later open and the close after it.
TEST_F(LifecycleTest, SettingsSurviveOpenAndClose) {
    Open();
    ClosePolvex();
    SetScreenDistance(123.0f);
    SetClipDistance(12.0f);
    ASSERT_EQ(OpenPolvex(1), 1);
    EXPECT_EQ(GetScreenDistance(), 123.0f);
    ClosePolvex();
    EXPECT_EQ(GetClipDistance(), 12.0f);
    EXPECT_EQ(GetScreenDistance(), 123.0f);
}

// The heap fails after a given number of successful allocations.
int g_allocationsLeft = 0;
// Because of the post-decrement, a count of n lets the first n calls succeed, and every later call
// returns null.
void *CountingAlloc(size_t size) {
    return g_allocationsLeft-- > 0 ? std::malloc(size) : nullptr;
}

// Only alloc is replaced, so frees during cleanup still work. Each failure must show exactly one
// message and leave no table. Restoring the saved heap before reopening lets the retry succeed
// with the nine work buffers.
TEST_F(LifecycleTest, FailedOpenLeavesNothingHalfOpenAndALaterOpenSucceeds) {
    // 0: the block table itself; 1 to 9: each work buffer in turn.
    for (int failAt = 0; failAt <= 9; ++failAt) {
        pvtest::ResetLibraryState();
        const pv::Heap saved = pv::g_heap;
        pv::g_heap.alloc = CountingAlloc;
        g_allocationsLeft = failAt;
        EXPECT_EQ(OpenPolvex(1), 0) << failAt;
        pv::g_heap = saved;
        EXPECT_EQ(pv::g_state.opened, 0) << failAt;
        EXPECT_EQ(pv::g_state.allocTable, nullptr) << failAt;
        EXPECT_EQ(pv::g_state.sinTable, nullptr) << failAt;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"メモリが足りません。"}) << failAt;
        messages.clear();
        EXPECT_EQ(OpenPolvex(1), 1) << failAt;
        EXPECT_EQ(LiveBlocks(), 9);
    }
}

TEST_F(LifecycleTest, ReopenedLibraryGetsAWorkingFrameBuffer) {
    // The first session's frame buffer must not leak into the second: close clears memoryDC, and
    // the reopened library builds a new palette and DC.
    Open(PLATFORM_DISPLAY_PALETTE, 16, -4);
    ClosePolvex();
    EXPECT_EQ(pv::g_state.memoryDC, nullptr);
    ASSERT_EQ(OpenPolvex(1), 1);
    HDC dc = ResizePolvex(nullptr, 8, -2);
    ASSERT_NE(dc, nullptr);
    ASSERT_NE(pv::g_state.palette, nullptr);
    PvPatBlt(0x0000FF);  // pure red
    // Width 8 and height -2 at 8 bits make 16 bytes, all of them filled.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pv::g_state.frameBits[i], 249) << i;
    // Any result of zero or more passes.
    EXPECT_GT(PvRealizePalette(dc) + 1, 0);
    EXPECT_EQ(PlatformLiveGdiObjects(), 2);  // bitmap and palette
}

}  // namespace
