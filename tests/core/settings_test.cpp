// Scene settings: accepted and rejected values, getters, angle tables, virtual screen.
#include <cmath>
#include <limits>

#include "support/library_fixture.h"

namespace {

using pvtest::LibraryTest;

// Adds nothing to LibraryTest; each test calls Open itself, so it can choose the display kind or
// the frame size.
class SettingsTest : public LibraryTest {};

// Zero, negative zero, a negative value and NaN are each ignored by both setters. Negative zero
// compares equal to zero, and NaN fails every comparison, so both fall outside a positive-only
// range.
TEST_F(SettingsTest, DistancesAcceptOnlyPositiveValues) {
    Open();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float rejected : {0.0f, -5.0f, -0.0f, nan}) {
        SetScreenDistance(rejected);
        SetClipDistance(rejected);
    }
    // These are the distances Open leaves; none of the rejected values in the loop may have
    // replaced them.
    EXPECT_EQ(GetScreenDistance(), 300.0f);
    EXPECT_EQ(GetClipDistance(), 30.0f);
    SetScreenDistance(320.0f);
    SetClipDistance(10.0f);
    EXPECT_EQ(GetScreenDistance(), 320.0f);
    EXPECT_EQ(GetClipDistance(), 10.0f);
}

// Neither a negative coordinate nor one as large as 1e9 is refused or clamped; both read back
// exactly.
TEST_F(SettingsTest, CenterIsStoredWithoutChecks) {
    Open();
    SetCenter(-12.5f, 1e9f);
    float x = 0, y = 0;
    GetCenter(&x, &y);
    EXPECT_EQ(x, -12.5f);
    EXPECT_EQ(y, 1e9f);
}

TEST_F(SettingsTest, LightDirectionIsNormalisedAndAmbientRangeChecked) {
    Open();
    const float zero[3] = {0, 0, 0};
    // A zero vector cannot be normalised, so the direction keeps its earlier value while the
    // ambient 0.5 is still stored.
    SetLight(zero, 0.5f);
    float direction[3];
    float ambient = -1;
    GetLight(direction, &ambient);
    EXPECT_NEAR(direction[0], 0.6462, 1e-4);  // unchanged default
    EXPECT_EQ(ambient, 0.5f);

    const float slanted[3] = {3, 0, 4};
    // (3, 0, 4) has length 5 and is stored as (0.6, 0, 0.8). The ambient 1.5 lies above the
    // accepted range, so it stays 0.5.
    SetLight(slanted, 1.5f);
    GetLight(direction, &ambient);
    EXPECT_FLOAT_EQ(direction[0], 0.6f);
    EXPECT_EQ(direction[1], 0.0f);
    EXPECT_FLOAT_EQ(direction[2], 0.8f);
    EXPECT_EQ(ambient, 0.5f);

    // A null direction changes only the ambient; the direction set by the previous call is kept.
    SetLight(nullptr, 0.0f);
    GetLight(direction, &ambient);
    EXPECT_EQ(ambient, 0.0f);
    EXPECT_FLOAT_EQ(direction[0], 0.6f);

    // Negative zero is accepted as an ambient (EXPECT_EQ treats it as equal to 0), while NaN is
    // refused and leaves the 0 in place.
    SetLight(nullptr, -0.0f);
    GetLight(nullptr, &ambient);
    EXPECT_EQ(ambient, 0.0f);
    SetLight(nullptr, std::numeric_limits<float>::quiet_NaN());
    GetLight(nullptr, &ambient);
    EXPECT_EQ(ambient, 0.0f);
    // With both outputs null the getter must simply return.
    GetLight(nullptr, nullptr);
}

// 4096 angle units make a full turn: 1024 is a quarter turn with sine 1, and -2048 is a half turn
// with cosine -1. Only the low 12 bits count, so -1 acts as 4095, and INT32_MIN, whose low 12 bits
// are zero, acts as 0.
TEST_F(SettingsTest, AnglesWrapToTheirLowTwelveBits) {
    Open();
    EXPECT_FLOAT_EQ(FSin(1024), 1.0f);
    EXPECT_FLOAT_EQ(FCos(-2048), -1.0f);
    EXPECT_EQ(FSin(4096 + 512), FSin(512));
    EXPECT_EQ(FSin(-1), FSin(4095));
    EXPECT_EQ(FCos(INT32_MIN), FCos(0));
}

// On a true-colour display a Gouraud request is stored as halftone, while an unrelated value such
// as 7 is kept as given. After ClosePolvex and a reopen with a palette, Gouraud is kept.
TEST_F(SettingsTest, GouraudModeFallsBackToHalftoneWithoutPalette) {
    Open(PLATFORM_DISPLAY_TRUECOLOR);
    SetModelMode(PV_MODE_GOURAUD);
    EXPECT_EQ(GetModelMode(), PV_MODE_HALFTONE);
    SetModelMode(7);
    EXPECT_EQ(GetModelMode(), 7);
    ClosePolvex();
    Open(PLATFORM_DISPLAY_PALETTE);
    SetModelMode(PV_MODE_GOURAUD);
    EXPECT_EQ(GetModelMode(), PV_MODE_GOURAUD);
}

// When the library has never been opened, a Gouraud request is still stored as halftone.
TEST_F(SettingsTest, GouraudModeBeforeOpenIsStoredAsHalftone) {
    pvtest::ResetLibraryState();
    SetModelMode(PV_MODE_GOURAUD);
    EXPECT_EQ(GetModelMode(), PV_MODE_HALFTONE);
}

TEST_F(SettingsTest, VirtualScreenReplacesOnlyGivenFields) {
    Open(PLATFORM_DISPLAY_PALETTE, 8, 4);
    HDC dc = nullptr;
    void *bits = nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    GetVirtualScreen(&dc, &bits, &bitmap, &palette);
    EXPECT_EQ(dc, frameDC);
    EXPECT_EQ(bits, pv::g_state.frameBits);
    EXPECT_NE(palette, nullptr);

    uint8_t mine[64];
    // A null argument keeps the current DC, bitmap and palette. A zero height and a negative
    // stride also count as not given, so only the bits and the width 16 are replaced, while the
    // height stays 4 and the stride stays 8.
    SetVirtualScreen(nullptr, mine, nullptr, nullptr, 16, 0, -4);
    EXPECT_EQ(pv::g_state.frameBits, mine);
    EXPECT_EQ(pv::g_state.memoryDC, frameDC);
    EXPECT_EQ(pv::g_state.frameBitmap, bitmap);
    EXPECT_EQ(pv::g_state.frameWidth, 16);
    EXPECT_EQ(pv::g_state.frameHeight, 4);
    EXPECT_EQ(pv::g_state.frameStride, 8);
    // This puts the library's own buffer back, so the library is not left pointing at the stack
    // array mine once the test returns.
    SetVirtualScreen(nullptr, bits, nullptr, nullptr, 8, 4, 8);  // back to the library's buffer
    GetVirtualScreen(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
