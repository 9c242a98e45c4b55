// Helpers of the text tests: DIB sections with a small readable colour table, and a fixture that
// checks that each test gives back every GDI object it made.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/control.h"
#include "support/dib_canvas.h"

namespace pvtest {

// Colour-table indices of the 8-bit canvases; every other entry is a dark grey.
enum TableIndex : uint8_t { kBlackIndex = 0, kWhiteIndex = 1, kRedIndex = 2, kBlueIndex = 3 };

// A top-down canvas of bitCount bits; on 8 bits with the table of TableIndex.
inline DibInfo TextDib(int width, int height, int bitCount) {
    DibInfo description(width, -height, bitCount);
    for (RGBQUAD &entry : description.colors) entry = RGBQUAD{64, 64, 64, 0};
    description.colors[kBlackIndex] = RGBQUAD{0, 0, 0, 0};
    description.colors[kWhiteIndex] = RGBQUAD{255, 255, 255, 0};
    description.colors[kRedIndex] = RGBQUAD{0, 0, 255, 0};
    description.colors[kBlueIndex] = RGBQUAD{255, 0, 0, 0};
    return description;
}

// Clears injected faults and checks that a test gives back every GDI object it made.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override { liveAtStart_ = PlatformLiveGdiObjects(); }
    void TearDown() override {
        PlatformInjectFault(PLATFORM_FAULT_NONE);
        EXPECT_EQ(PlatformLiveGdiObjects(), liveAtStart_) << "GDI objects leaked by the test";
    }

private:
    int liveAtStart_ = 0;
};

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kGrey = RGB(64, 64, 64);

}  // namespace pvtest
