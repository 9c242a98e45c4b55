// Parsing the tools' option values; anything not wholly of the expected form is rejected.
#include "common/option_values.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace pvtool {

namespace {

// A decimal integer filling text[begin, end) exactly, within 1 to kMaxFrameSide.
std::optional<int> ParseSide(const std::string &text, size_t begin, size_t end) {
    if (begin >= end || end - begin > 5) return std::nullopt;
    int value = 0;
    for (size_t k = begin; k < end; ++k) {
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
        value = value * 10 + (text[k] - '0');
    }
    if (value < 1 || value > kMaxFrameSide) return std::nullopt;
    return value;
}

}  // namespace

std::optional<FrameSize> ParseFrameSize(const std::string &text) {
    const size_t cross = text.find('x');
    if (cross == std::string::npos) return std::nullopt;
    const std::optional<int> width = ParseSide(text, 0, cross);
    const std::optional<int> height = ParseSide(text, cross + 1, text.size());
    if (!width || !height) return std::nullopt;
    return FrameSize{*width, *height};
}

std::optional<PlatformDisplay> ParseDisplay(const std::string &text) {
    if (text == "palette") return PLATFORM_DISPLAY_PALETTE;
    if (text == "palette-alt") return PLATFORM_DISPLAY_PALETTE_ALT;
    if (text == "truecolor") return PLATFORM_DISPLAY_TRUECOLOR;
    return std::nullopt;
}

std::optional<std::array<float, 3>> ParseTriple(const std::string &text) {
    std::array<float, 3> values{};
    const char *at = text.c_str();
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (*at != ',') return std::nullopt;
            ++at;
        }
        // strtof would skip leading blanks; a value must start right after the comma.
        if (*at == ' ' || *at == '\t' || *at == '\0') return std::nullopt;
        char *end = nullptr;
        errno = 0;
        values[k] = std::strtof(at, &end);
        if (end == at || errno == ERANGE || !std::isfinite(values[k])) return std::nullopt;
        at = end;
    }
    if (*at != '\0') return std::nullopt;
    return values;
}

}  // namespace pvtool
