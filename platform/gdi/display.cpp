// The emulated display: which kind of device the screen is, chosen by a platform call or, when
// no call has chosen, by the POLVEX_DISPLAY environment setting read once.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "display_state.h"
#include "gdi_objects.h"
#include "platform/control.h"

namespace platform {
namespace {

// Empty until the first query or an accepted PlatformSetDisplay; once filled, the environment is
// not read again.
std::optional<PlatformDisplay> g_display;
// Grows by one with each accepted PlatformSetDisplay call; filling the display from the
// environment leaves it unchanged.
int g_generation = 0;

// An unset or empty value, or "palette", gives the palette display. Any other unknown value prints
// a warning to stderr and also falls back to palette.
PlatformDisplay DisplayFromEnvironment() {
    const char *value = std::getenv("POLVEX_DISPLAY");
    if (value == nullptr || *value == '\0' || std::strcmp(value, "palette") == 0) {
        return PLATFORM_DISPLAY_PALETTE;
    }
    if (std::strcmp(value, "palette-alt") == 0) return PLATFORM_DISPLAY_PALETTE_ALT;
    if (std::strcmp(value, "truecolor") == 0) return PLATFORM_DISPLAY_TRUECOLOR;
    std::fprintf(stderr,
                 "POLVEX_DISPLAY=%s is not a display (palette, palette-alt, truecolor); "
                 "using palette\n",
                 value);
    return PLATFORM_DISPLAY_PALETTE;
}

PlatformDisplay CurrentDisplay() {
    if (!g_display) g_display = DisplayFromEnvironment();
    return *g_display;
}

}  // namespace

int DisplayBitsPerPixel() {
    return CurrentDisplay() == PLATFORM_DISPLAY_TRUECOLOR ? 32 : 8;
}

bool DisplayHasPalette() {
    return CurrentDisplay() != PLATFORM_DISPLAY_TRUECOLOR;
}

int DisplayGeneration() {
    return g_generation;
}

// 1 only on the palette-alt display, 0 on both others.
int DisplayHalftoneLayout() {
    return CurrentDisplay() == PLATFORM_DISPLAY_PALETTE_ALT ? 1 : 0;
}

}  // namespace platform

extern "C" {

PLATFORM_API void PlatformSetDisplay(PlatformDisplay display) {
    // Values outside PALETTE..TRUECOLOR are ignored and leave both the display and the generation
    // unchanged.
    if (display < PLATFORM_DISPLAY_PALETTE || display > PLATFORM_DISPLAY_TRUECOLOR) return;
    platform::g_display = display;
    ++platform::g_generation;
}

// The first query may be the one that reads POLVEX_DISPLAY.
PLATFORM_API PlatformDisplay PlatformGetDisplay(void) {
    return platform::CurrentDisplay();
}

}  // extern "C"
