// Which rendering modes and displays each golden picture is drawn in, and the names its test and
// its expectation take.
#pragma once

#include <string>
#include <vector>

#include "platform/control.h"

namespace golden {

struct ModeOnDisplay {
    int mode;
    PlatformDisplay display;
};

// Every mode (wireframe, solid, halftone, Gouraud) on each of the three displays.
std::vector<ModeOnDisplay> EveryModeOnEveryDisplay();
// Every mode on the first palette layout, the two dithered modes on the second, and halftone
// on the true-colour display.
std::vector<ModeOnDisplay> EveryModeOnThePalette();

// What the renderer draws for shot: on the true-colour display Gouraud shading falls back to
// halftone, so a rendered Gouraud picture there is held to the halftone test's expectation.
ModeOnDisplay Drawn(const ModeOnDisplay &shot);

// The expectation of picture in mode on display: "<picture>-<mode>-<display>".
std::string ExpectationName(const std::string &picture, const ModeOnDisplay &shot);
// The same name with '_' for '-', as test names allow.
std::string TestName(const std::string &picture, const ModeOnDisplay &shot);

}  // namespace golden
