// The one place that writes pixels: colour mapping and span fills for 8-, 24- and 32-bit
// surfaces. Drawing calls reduce themselves to clipped spans and call these.
#pragma once

#include <cstdint>
#include <cstring>

#include "gdi_objects.h"

namespace platform {

// A colour converted once for one surface: a colour-table index on 8 bits, 0x00RRGGBB as
// stored (blue in the lowest byte) on 24 and 32 bits.
struct PixelValue {
    uint32_t value = 0;
};

// The colour-table entry nearest to color (squared distance in RGB, lowest index on ties).
uint8_t NearestColorIndex(const RGBQUAD *table, COLORREF color);

PixelValue MapColor(const Surface &surface, COLORREF color);

// MapColor for surface = DcSurface(dc); a memory DC's bitmap remembers its last colour.
PixelValue MapDcColor(HDC dc, const Surface &surface, COLORREF color);

// Paints pixels x0 to x1 - 1 of line y; everything outside the surface is ignored.
void FillSpan(const Surface &surface, int y, int x0, int x1, PixelValue pixel);

// Sets count >= 1 32-bit pixels from p on (p needs no alignment): single stores below four,
// otherwise 16-byte stores, the last one overlapping the one before.
inline void FillPixels32(uint8_t *p, uint32_t value, int64_t count) {
    typedef uint32_t Words4 __attribute__((vector_size(16), aligned(1), may_alias));
    if (count < 4) {
        std::memcpy(p, &value, 4);
        if (count > 1) std::memcpy(p + 4, &value, 4);
        if (count > 2) std::memcpy(p + 8, &value, 4);
        return;
    }
    const Words4 four = {value, value, value, value};
    uint8_t *const last = p + 4 * (count - 4);
    for (; p < last; p += 16) *reinterpret_cast<Words4 *>(p) = four;
    *reinterpret_cast<Words4 *>(last) = four;
}

// Paints the rectangle [left, right) x [top, bottom), clipped to the surface.
void FillRect(const Surface &surface, RECT rect, PixelValue pixel);

// Paints one pixel if it lies on the surface.
void PutPixel(const Surface &surface, int x, int y, PixelValue pixel);

// The colour of one pixel (through the colour table on 8 bits); 0 outside the surface.
COLORREF GetPixelColor(const Surface &surface, int x, int y);

}  // namespace platform
