// Values of the tools' command-line options: picture sizes, display names, number triples.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/control.h"

namespace pvtool {

struct FrameSize {
    int width = 0;
    int height = 0;
};

// The largest width and height the tools accept: the 8-bit fillers draw into frames of at most
// 4096 rows.
constexpr int kMaxFrameSide = 4096;

// "WxH" with 1 <= W, H <= kMaxFrameSide, e.g. "640x480"; nothing when text is not one.
std::optional<FrameSize> ParseFrameSize(const std::string &text);

// "palette", "palette-alt" or "truecolor", as the platform's POLVEX_DISPLAY setting names them.
std::optional<PlatformDisplay> ParseDisplay(const std::string &text);

// Three finite numbers separated by commas, e.g. "1,-2,0.5".
std::optional<std::array<float, 3>> ParseTriple(const std::string &text);

}  // namespace pvtool
