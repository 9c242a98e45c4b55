// Pixel writers for each depth, and colour-to-pixel mapping.
#include "surface.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Looks at up to 256 table entries, so the table must hold that many. Only a strictly smaller
// distance replaces the best, and an exact match ends the search early.
uint8_t NearestColorIndex(const RGBQUAD *table, COLORREF color) {
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const int dr = table[i].rgbRed - r, dg = table[i].rgbGreen - g, db = table[i].rgbBlue - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    return static_cast<uint8_t>(best);
}

// On 8 bits without a colour table every colour maps to index 0. Otherwise the bytes are reordered
// from 0x00BBGGRR to 0x00RRGGBB, e.g. RGB(1,2,3) = 0x030201 becomes 0x010203.
PixelValue MapColor(const Surface &surface, COLORREF color) {
    if (surface.bitCount == 8) {
        return {surface.colorTable ? NearestColorIndex(surface.colorTable, color) : 0u};
    }
    return {static_cast<uint32_t>(GetBValue(color)) |
            (static_cast<uint32_t>(GetGValue(color)) << 8) |
            (static_cast<uint32_t>(GetRValue(color)) << 16)};
}

PixelValue MapDcColor(HDC dc, const Surface &surface, COLORREF color) {
    // The cache is used only when the surface draws into the memory DC's own bitmap table. It is
    // keyed on the colour alone, so a later change to the table's entries is not noticed while
    // mapped stays set.
    if (surface.bitCount != 8 || dc->kind != DcKind::Memory || dc->bitmap == nullptr ||
        surface.colorTable != dc->bitmap->colors.data()) {
        return MapColor(surface, color);
    }
    Bitmap &bitmap = *dc->bitmap;
    if (!bitmap.mapped || bitmap.mappedColor != color) {
        bitmap.mappedIndex = MapColor(surface, color).value & 0xFF;
        bitmap.mappedColor = color;
        bitmap.mapped = true;
    }
    return {bitmap.mappedIndex};
}

void FillSpan(const Surface &surface, int y, int x0, int x1, PixelValue pixel) {
    // Rows outside the surface are dropped here. The columns are then clamped to [0, width), and a
    // span left empty by clamping writes nothing.
    if (!surface.valid() || y < 0 || y >= surface.height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, surface.width);
    if (x0 >= x1) return;
    uint8_t *row = surface.top + surface.pitch * y;
    // Any other bit count writes nothing.
    switch (surface.bitCount) {
        case 8:
            std::memset(row + x0, static_cast<int>(pixel.value & 0xFF),
                        static_cast<size_t>(x1 - x0));
            break;
        case 24:
            for (int x = x0; x < x1; ++x) {
                // Three bytes per pixel, blue first, matching the 0x00RRGGBB value's low byte.
                uint8_t *p = row + 3 * x;
                p[0] = static_cast<uint8_t>(pixel.value);
                p[1] = static_cast<uint8_t>(pixel.value >> 8);
                p[2] = static_cast<uint8_t>(pixel.value >> 16);
            }
            break;
        case 32:
            // All 32 bits as given: colours come with a zero top byte, WHITENESS with all ones.
            FillPixels32(row + 4 * x0, pixel.value, x1 - x0);
            break;
        default:
            break;
    }
}

void FillRect(const Surface &surface, RECT rect, PixelValue pixel) {
    // Only rows are clamped here; FillSpan clips the columns. An inverted rectangle paints
    // nothing.
    const int top = std::max<int>(rect.top, 0);
    const int bottom = std::min<int>(rect.bottom, surface.height);
    for (int y = top; y < bottom; ++y) FillSpan(surface, y, rect.left, rect.right, pixel);
}

void PutPixel(const Surface &surface, int x, int y, PixelValue pixel) {
    FillSpan(surface, y, x, x + 1, pixel);
}

COLORREF GetPixelColor(const Surface &surface, int x, int y) {
    // Pixels off the surface read as 0, as do 8-bit pixels without a table and any other depth.
    if (!surface.valid() || x < 0 || y < 0 || x >= surface.width || y >= surface.height) return 0;
    const uint8_t *row = surface.top + surface.pitch * y;
    switch (surface.bitCount) {
        case 8: {
            if (!surface.colorTable) return 0;
            const RGBQUAD &q = surface.colorTable[row[x]];
            return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
        }
        case 24:
            return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        case 32:
            // The top byte of a 32-bit pixel is ignored, so WHITENESS reads back as white.
            return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        default:
            return 0;
    }
}

}  // namespace platform
