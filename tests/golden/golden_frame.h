// The library's current frame buffer as a golden picture: palette indices with the frame's
// palette on 8-bit displays, RGB on the true-colour display.
#pragma once

#include "golden/golden_image.h"

namespace golden {

// An empty image (width 0) when the library has no frame.
Image CaptureFrame();

// The display names used in expectation names: palette, palette-alt, truecolor.
const char *DisplayName(int display);
// The rendering mode names used in expectation names: wireframe, solid, halftone, gouraud.
const char *ModeName(int mode);

}  // namespace golden
