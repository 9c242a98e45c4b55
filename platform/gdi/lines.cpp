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

    MinorWalk() = default;
    MinorWalk(int64_t first, int64_t majorLength, int64_t minorLength, bool minorGrows)
        : twiceMinor(2 * minorLength), twiceMajor(2 * majorLength) {
        // Lines that start on or near the surface need no 128-bit division.
        constexpr int64_t kNarrow = int64_t{1} << 30;
        if (first < kNarrow && minorLength < kNarrow && majorLength < kNarrow) {
            const int64_t numerator = 2 * first * minorLength + majorLength - (minorGrows ? 1 : 0);
            offset = numerator / twiceMajor;
            remainder = numerator % twiceMajor;
            return;
        }
        const __int128 numerator =
            static_cast<__int128>(2 * first) * minorLength + majorLength - (minorGrows ? 1 : 0);
        offset = static_cast<int64_t>(numerator / twiceMajor);
        remainder = static_cast<int64_t>(numerator % twiceMajor);
    }
    // The walk from step 0, where the offset is 0 and no division is needed: the numerator
    // majorLength - (minorGrows ? 1 : 0) lies below 2 majorLength.
    static MinorWalk FromStart(int64_t majorLength, int64_t minorLength, bool minorGrows) {
        MinorWalk walk;
        walk.twiceMinor = 2 * minorLength;
        walk.twiceMajor = 2 * majorLength;
        walk.offset = 0;
        walk.remainder = majorLength - (minorGrows ? 1 : 0);
        return walk;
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

// The walk of WalkLine writing kBytes bytes of value in place: the leading steps off
// the surface are skipped as in WalkLine, then one pointer moves along the major axis and
// across the minor one whenever the walk's offset grows, until the line leaves the surface.
template <int kBytes>
void WriteLine(const Surface &surface, POINT from, POINT to, uint32_t value) {
    const int64_t dx = int64_t{to.x} - from.x, dy = int64_t{to.y} - from.y;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int64_t majorStart = xMajor ? from.x : from.y, minorStart = xMajor ? from.y : from.x;
    const int64_t majorDelta = xMajor ? dx : dy, minorDelta = xMajor ? dy : dx;
    const int64_t majorLength = majorDelta < 0 ? -majorDelta : majorDelta;
    const int64_t minorLength = minorDelta < 0 ? -minorDelta : minorDelta;
    if (majorLength == 0) return;
    const int64_t majorSign = majorDelta < 0 ? -1 : 1, minorSign = minorDelta < 0 ? -1 : 1;
    const int64_t majorExtent = xMajor ? surface.width : surface.height;
    const uint64_t minorExtent = static_cast<uint64_t>(xMajor ? surface.height : surface.width);

    int64_t first = 0, last = majorLength;
    if (majorSign > 0) {
        first = std::max<int64_t>(first, -majorStart);
        last = std::min<int64_t>(last, majorExtent - majorStart);
    } else {
        first = std::max<int64_t>(first, majorStart - (majorExtent - 1));
        last = std::min<int64_t>(last, majorStart + 1);
    }
    if (first >= last) return;
    const MinorWalk walkStart = first == 0
                                    ? MinorWalk::FromStart(majorLength, minorLength, minorSign > 0)
                                    : MinorWalk(first, majorLength, minorLength, minorSign > 0);
    MinorWalk walk = walkStart;
    int64_t i = first;
    int64_t minor = minorStart + minorSign * walk.offset;
    for (; i < last; ++i) {
        if (static_cast<uint64_t>(minor) < minorExtent) break;
        if ((minorSign > 0 && minor >= static_cast<int64_t>(minorExtent)) ||
            (minorSign < 0 && minor < 0)) {
            return;
        }
        walk.Step();
        minor = minorStart + minorSign * walk.offset;
    }
    if (i >= last) return;
    const int64_t major = majorStart + majorSign * i;
    const int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
    uint8_t *p = surface.top + surface.pitch * y + kBytes * x;
    const ptrdiff_t majorStep = xMajor ? majorSign * kBytes : majorSign * surface.pitch;
    const ptrdiff_t minorStep = xMajor ? minorSign * surface.pitch : minorSign * kBytes;
    int64_t remainder = walk.remainder;
    const int64_t twiceMinor = walk.twiceMinor, twiceMajor = walk.twiceMajor;
    auto put = [&] {
        if constexpr (kBytes == 1) {
            *p = static_cast<uint8_t>(value);
        } else {
            std::memcpy(p, &value, kBytes);
        }
    };
    if (last - i > 32) {
        // Long lines: a branch predicts their steps across well enough and keeps them off the
        // loop's chain of dependent additions.
        for (;;) {
            put();
            if (++i >= last) return;
            p += majorStep;
            remainder += twiceMinor;
            if (remainder >= twiceMajor) {
                remainder -= twiceMajor;
                minor += minorSign;
                // The minor coordinate only moves one way: once off the surface, nothing
                // follows.
                if (static_cast<uint64_t>(minor) >= minorExtent) return;
                p += minorStep;
            }
        }
    }
    for (;;) {
        put();
        if (++i >= last) return;
        p += majorStep;
        remainder += twiceMinor;
        // Short lines: where their few steps across fall is not predictable, so they are taken
        // without a branch.
        const int64_t across = -static_cast<int64_t>(remainder >= twiceMajor);
        remainder -= twiceMajor & across;
        minor += minorSign & across;
        p += minorStep & across;
        if (static_cast<uint64_t>(minor) >= minorExtent) return;
    }
}

// WriteLine for a line whose ends both lie on the surface, and so every pixel between them:
// no steps to skip and no clipping, only the walk.
template <int kBytes>
inline void WriteLineOnSurface(const Surface &surface, POINT from, POINT to, uint32_t value) {
    const int64_t dx = int64_t{to.x} - from.x, dy = int64_t{to.y} - from.y;
    const int64_t width = dx < 0 ? -dx : dx, height = dy < 0 ? -dy : dy;
    const bool xMajor = width >= height;
    const int64_t majorLength = xMajor ? width : height, minorLength = xMajor ? height : width;
    if (majorLength == 0) return;
    const ptrdiff_t xStep = dx < 0 ? -kBytes : kBytes;
    const ptrdiff_t yStep = dy < 0 ? -surface.pitch : surface.pitch;
    const ptrdiff_t majorStep = xMajor ? xStep : yStep, minorStep = xMajor ? yStep : xStep;
    const bool minorGrows = (xMajor ? dy : dx) >= 0;
    uint8_t *p = surface.top + surface.pitch * from.y + kBytes * from.x;
    const MinorWalk walk = MinorWalk::FromStart(majorLength, minorLength, minorGrows);
    int64_t remainder = walk.remainder;
    const int64_t twiceMinor = walk.twiceMinor, twiceMajor = walk.twiceMajor;
    auto put = [&] {
        if constexpr (kBytes == 1) {
            *p = static_cast<uint8_t>(value);
        } else {
            std::memcpy(p, &value, kBytes);
        }
    };
    if (majorLength > 32) {
        // Long lines take their steps across by a branch, as in WriteLine.
        for (int64_t i = 1;; ++i) {
            put();
            if (i >= majorLength) return;
            p += majorStep;
            remainder += twiceMinor;
            if (remainder >= twiceMajor) {
                remainder -= twiceMajor;
                p += minorStep;
            }
        }
    }
    for (int64_t i = 1;; ++i) {
        put();
        if (i >= majorLength) return;
        p += majorStep;
        remainder += twiceMinor;
        const int64_t across = -static_cast<int64_t>(remainder >= twiceMajor);
        remainder -= twiceMajor & across;
        p += minorStep & across;
    }
}

template <int kBytes>
void WritePolyline(const Surface &surface, const POINT *points, int count, uint32_t value) {
    const uint32_t width = static_cast<uint32_t>(surface.width);
    const uint32_t height = static_cast<uint32_t>(surface.height);
    bool inside = true;
    for (int i = 0; i < count; ++i) {
        inside &= static_cast<uint32_t>(points[i].x) < width;
        inside &= static_cast<uint32_t>(points[i].y) < height;
    }
    if (inside) {
        for (int i = 0; i + 1 < count; ++i) {
            WriteLineOnSurface<kBytes>(surface, points[i], points[i + 1], value);
        }
    } else {
        for (int i = 0; i + 1 < count; ++i) {
            WriteLine<kBytes>(surface, points[i], points[i + 1], value);
        }
    }
}

}  // namespace

void DrawLineByPixels(const Surface &surface, POINT from, POINT to, PixelValue pixel) {
    if (!surface.valid()) return;
    WalkLine(surface, from, to, [&](int x, int y) { PutPixel(surface, x, y, pixel); });
}

void DrawLine(const Surface &surface, POINT from, POINT to, PixelValue pixel) {
    const POINT ends[] = {from, to};
    DrawPolyline(surface, ends, 2, pixel);
}

// 8- and 32-bit surfaces get their bytes written in place.
void DrawPolyline(const Surface &surface, const POINT *points, int count, PixelValue pixel) {
    if (!surface.valid()) return;
    switch (surface.bitCount) {
        case 8:
            WritePolyline<1>(surface, points, count, pixel.value);
            break;
        case 32:
            WritePolyline<4>(surface, points, count, pixel.value);
            break;
        default:
            for (int i = 0; i + 1 < count; ++i) {
                DrawLineByPixels(surface, points[i], points[i + 1], pixel);
            }
            break;
    }
}

}  // namespace platform
