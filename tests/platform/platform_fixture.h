// The fixture of the platform tests; their DIB sections come from support/dib_canvas.h.
#pragma once

#include <gtest/gtest.h>

#include "platform/control.h"
#include "support/dib_canvas.h"

namespace pvtest {

// Restores the emulated display and clears injected faults after the test, and checks that the
// test gives back every GDI object it made.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDisplay_ = PlatformGetDisplay();
        liveAtStart_ = PlatformLiveGdiObjects();
    }
    void TearDown() override {
        PlatformInjectFault(PLATFORM_FAULT_NONE);
        PlatformSetDisplay(savedDisplay_);
        EXPECT_EQ(PlatformLiveGdiObjects(), liveAtStart_) << "GDI objects leaked by the test";
    }

private:
    PlatformDisplay savedDisplay_ = PLATFORM_DISPLAY_PALETTE;
    int liveAtStart_ = 0;
};

}  // namespace pvtest
