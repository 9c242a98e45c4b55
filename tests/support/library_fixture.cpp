// Library fixture: open on an emulated display, close and check for leaks.
#include "support/library_fixture.h"

#include <cstdio>

#include "core/frame_buffer.h"
#include "polvex/polvex.h"

namespace pvtest {

// Earlier state is cleared first, so a leftover setting or failed close from another test cannot
// leak in. A failed ASSERT returns from Open alone, not from the test.
void LibraryTest::Open(PlatformDisplay display, int width, int height) {
    ResetLibraryState();
    PlatformSetDisplay(display);
    ASSERT_EQ(OpenPolvex(1), 1);
    if (width != 0) {
        frameDC = ResizePolvex(nullptr, width, height);
        ASSERT_NE(frameDC, nullptr);
    }
}

void LibraryTest::TearDown() {
    if (pv::g_state.opened) {
        // Cleared so that only boxes shown while closing are counted.
        messages.clear();
        ClosePolvex();
        EXPECT_EQ(messages.boxes().size(), 0u)
            << "closing reported: " << (messages.boxes().empty() ? "" : messages.boxes()[0].text);
        std::remove("pvdebug.txt");
    }
    // Runs even when the test never opened, and leaves the palette display as the default for the
    // next test.
    ResetLibraryState();
    PlatformSetDisplay(PLATFORM_DISPLAY_PALETTE);
}

}  // namespace pvtest

namespace pvtest {

void ResetLibraryState() {
    if (pv::g_state.opened) ClosePolvex();
    // The frame buffer is released separately, since closing may not have run or released it.
    pv::ReleaseFrameBuffer();
    pv::g_state = pv::MakeDefaultState();
}

}  // namespace pvtest
