// Frame checks and frame clipping shared by the three 8-bit fillers.
#include "raster/frame_target.h"

#include <climits>
#include <cstring>

#include "core/state.h"
#include "raster/span_table.h"

namespace pv {

bool PaletteFrame(FrameTarget *target) {
    const LibraryState &s = g_state;
    if (s.frameBits == nullptr || s.frameWidth <= 0 || s.frameHeight == 0 ||
        s.frameHeight == INT_MIN || s.frameStride < s.frameWidth) {
        return false;
    }
    const int32_t lines = s.frameHeight < 0 ? -s.frameHeight : s.frameHeight;
    if (lines > kSpanRows) return false;
    *target = FrameTarget{s.frameBits, s.frameStride,     s.frameWidth,
                          lines,       s.frameHeight > 0, s.halftoneVariant != 0 ? 1 : 0};
    return true;
}

int ClipPolygonToFrame(const FrameTarget &target, const POINT *points, const uint32_t *colors,
                       int count, ClippedPolygon &clipped) {
    if (count < 1 || points == nullptr) return 0;
    const bool carry = colors != nullptr;
    if (count <= kClipCapacity) {
        // The points are copied into buffer rows while they are checked against the frame:
        // when every one lies in columns 0..width-1 and lines 0..lines-1, both clip stages would
        // emit each point as it comes, in order, so the copy is the clip. Otherwise the stages
        // below write over it.
        const uint32_t width = static_cast<uint32_t>(target.width);
        const uint32_t lines = static_cast<uint32_t>(target.lines);
        // The row in unsigned arithmetic (modulo 2^32): a point outside the frame, whose copy is
        // not used, may lie anywhere in the int32 range, where the signed form would overflow.
        const uint32_t flip = target.bottomUp ? lines - 1 : 0;
        const uint32_t sign = target.bottomUp ? ~0u : 1u;
        bool inside = true;
        for (int i = 0; i < count; ++i) {
            const POINT p = points[i];
            inside &= static_cast<uint32_t>(p.x) < width;
            inside &= static_cast<uint32_t>(p.y) < lines;
            clipped.points[i].x = p.x;
            clipped.points[i].y = static_cast<LONG>(flip + sign * static_cast<uint32_t>(p.y));
        }
        if (inside) {
            // Corner by corner: a block copy of these few words (a string move) costs more than
            // the whole loop.
            if (carry) {
                for (int i = 0; i < count; ++i) clipped.colors[i] = colors[i];
            }
            return count;
        }
    }
    const int inX = ClipToFrame(points, colors, count, ClipAxis::X, target.width - 1,
                                {clipped.stageX, carry ? clipped.colorsX : nullptr, kClipCapacity});
    if (inX <= 0) return 0;
    const int inY = ClipToFrame(clipped.stageX, carry ? clipped.colorsX : nullptr, inX, ClipAxis::Y,
                                target.lines - 1,
                                {clipped.points, carry ? clipped.colors : nullptr, kClipCapacity});
    if (inY <= 0) return 0;
    if (target.bottomUp) {
        for (int i = 0; i < inY; ++i) clipped.points[i].y = target.lines - 1 - clipped.points[i].y;
    }
    return inY;
}

}  // namespace pv
