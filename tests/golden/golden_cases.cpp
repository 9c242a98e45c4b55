// The mode and display tables of the golden pictures, and their names.
#include "golden/golden_cases.h"

#include <algorithm>

#include "golden/golden_frame.h"
#include "polvex/polvex.h"

namespace golden {

namespace {

// Both shot lists take their modes from this array, so its order sets the order of modes within
// each display.
constexpr int kModes[] = {PV_MODE_WIREFRAME, PV_MODE_SOLID, PV_MODE_HALFTONE, PV_MODE_GOURAUD};

}  // namespace

// Builds twelve shots, display by display, with the four modes in kModes order within each. The
// Gouraud shot on the true-colour display is included too, although Drawn maps it to halftone.
std::vector<ModeOnDisplay> EveryModeOnEveryDisplay() {
    std::vector<ModeOnDisplay> shots;
    for (PlatformDisplay display :
         {PLATFORM_DISPLAY_PALETTE, PLATFORM_DISPLAY_PALETTE_ALT, PLATFORM_DISPLAY_TRUECOLOR}) {
        for (int mode : kModes) shots.push_back({mode, display});
    }
    return shots;
}

// Builds seven shots: the four modes on the first palette layout plus three chosen pairs. Gouraud
// on the true-colour display is not among them.
std::vector<ModeOnDisplay> EveryModeOnThePalette() {
    std::vector<ModeOnDisplay> shots;
    for (int mode : kModes) shots.push_back({mode, PLATFORM_DISPLAY_PALETTE});
    shots.push_back({PV_MODE_HALFTONE, PLATFORM_DISPLAY_PALETTE_ALT});
    shots.push_back({PV_MODE_GOURAUD, PLATFORM_DISPLAY_PALETTE_ALT});
    shots.push_back({PV_MODE_HALFTONE, PLATFORM_DISPLAY_TRUECOLOR});
    return shots;
}

// Only the Gouraud and true-colour pair changes, so {GOURAUD, TRUECOLOR} becomes {HALFTONE,
// TRUECOLOR}. Every other shot comes back as given.
ModeOnDisplay Drawn(const ModeOnDisplay &shot) {
    const bool fallsBack =
        shot.mode == PV_MODE_GOURAUD && shot.display == PLATFORM_DISPLAY_TRUECOLOR;
    return {fallsBack ? PV_MODE_HALFTONE : shot.mode, shot.display};
}

std::string ExpectationName(const std::string &picture, const ModeOnDisplay &shot) {
    return picture + "-" + ModeName(shot.mode) + "-" + DisplayName(shot.display);
}

// Every '-' is replaced, including the one inside a display name, so cube-halftone-palette-alt
// becomes cube_halftone_palette_alt.
std::string TestName(const std::string &picture, const ModeOnDisplay &shot) {
    std::string name = ExpectationName(picture, shot);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

}  // namespace golden
