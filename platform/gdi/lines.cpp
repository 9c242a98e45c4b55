// The clipped cosmetic line rasteriser.
#include "lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Offsets along the minor axis, for major steps i = first, first + 1, ...: the nearest integer
// to i * minorLength / majorLength. An exact half goes to the lower coordinate, whichever way
// the line runs: toward the start when the minor coordinate grows, away from it when it
// shrinks. So the offset is (2 i minorLength + majorLength - 1) div (2 majorLength) in the
// first case and (2 i minorLength + majorLength) div (2 majorLength) in the second. The first
// value needs 66 bits; then the remainder only grows by 2 minorLength per step.
struct MinorWalk {
    int64_t offset;
    int64_t remainder;
    int64_t twiceMinor;
    int64_t twiceMajor;

    MinorWalk(int64_t first, int64_t majorLength, int64_t minorLength, bool minorGrows)
        : twiceMinor(2 * minorLength), twiceMajor(2 * majorLength) {
        const __int128 numerator =
            static_cast<__int128>(2 * first) * minorLength + majorLength - (minorGrows ? 1 : 0);
        offset = static_cast<int64_t>(numerator / twiceMajor);
        remainder = static_cast<int64_t>(numerator % twiceMajor);
    }
    void Step() {
        remainder += twiceMinor;
        if (remainder >= twiceMajor) {
            remainder -= twiceMajor;
            ++offset;
        }
    }
};

// Calls put(x, y) for every pixel of the line that lies on the surface, in order from `from`.
template <typename Put>
inline void WalkLine(const Surface &surface, POINT from, POINT to, Put put) {
    const int64_t dx = int64_t{to.x} - from.x, dy = int64_t{to.y} - from.y;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int64_t majorStart = xMajor ? from.x : from.y, minorStart = xMajor ? from.y : from.x;
    const int64_t majorDelta = xMajor ? dx : dy, minorDelta = xMajor ? dy : dx;
    const int64_t majorLength = majorDelta < 0 ? -majorDelta : majorDelta;
    const int64_t minorLength = minorDelta < 0 ? -minorDelta : minorDelta;
    if (majorLength == 0) return;
    const int64_t majorSign = majorDelta < 0 ? -1 : 1, minorSign = minorDelta < 0 ? -1 : 1;
    const int64_t majorExtent = xMajor ? surface.width : surface.height;
    const int64_t minorExtent = xMajor ? surface.height : surface.width;

    // Steps i in [first, last) keep the major coordinate on the surface.
    int64_t first = 0, last = majorLength;
    if (majorSign > 0) {
        first = std::max<int64_t>(first, -majorStart);
        last = std::min<int64_t>(last, majorExtent - majorStart);
    } else {
        first = std::max<int64_t>(first, majorStart - (majorExtent - 1));
        last = std::min<int64_t>(last, majorStart + 1);
    }
    if (first >= last) return;
    MinorWalk walk(first, majorLength, minorLength, minorSign > 0);
    for (int64_t i = first; i < last; ++i, walk.Step()) {
        const int64_t minor = minorStart + minorSign * walk.offset;
        // The minor coordinate only moves one way: once past the far side nothing follows.
        if ((minorSign > 0 && minor >= minorExtent) || (minorSign < 0 && minor < 0)) break;
        if (minor < 0 || minor >= minorExtent) continue;
        const int64_t major = majorStart + majorSign * i;
        put(static_cast<int>(xMajor ? major : minor), static_cast<int>(xMajor ? minor : major));
    }
}

}  // namespace

void DrawLineByPixels(const Surface &surface, POINT from, POINT to, PixelValue pixel) {
    if (!surface.valid()) return;
    WalkLine(surface, from, to, [&](int x, int y) { PutPixel(surface, x, y, pixel); });
}

// 8- and 32-bit surfaces get their bytes written in place; the walk already keeps every pixel
// on the surface, so no pixel is checked twice.
void DrawLine(const Surface &surface, POINT from, POINT to, PixelValue pixel) {
    if (!surface.valid()) return;
    uint8_t *const top = surface.top;
    const ptrdiff_t pitch = surface.pitch;
    switch (surface.bitCount) {
        case 8: {
            const uint8_t index = static_cast<uint8_t>(pixel.value);
            WalkLine(surface, from, to, [=](int x, int y) { top[pitch * y + x] = index; });
            break;
        }
        case 32: {
            const uint32_t value = pixel.value;
            WalkLine(surface, from, to,
                     [=](int x, int y) { std::memcpy(top + pitch * y + 4 * x, &value, 4); });
            break;
        }
        default:
            DrawLineByPixels(surface, from, to, pixel);
            break;
    }
}

}  // namespace platform
