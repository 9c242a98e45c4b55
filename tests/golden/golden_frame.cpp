// Reading the frame buffer through the frame's own description: its DC's depth, its palette,
// and the row order of the height given to ResizePolvex.
#include "golden/golden_frame.h"

#include "core/state.h"
#include "platform/control.h"
#include "polvex/polvex.h"

namespace golden {

namespace {

// With a null palette the table stays empty. Otherwise it holds as many entries as
// GetPaletteEntries reports, at most 256.
void ReadPalette(HPALETTE palette, Image &image) {
    PALETTEENTRY entries[256];
    const UINT count = palette != nullptr ? GetPaletteEntries(palette, 0, 256, entries) : 0;
    for (UINT i = 0; i < count; ++i)
        image.palette.push_back({entries[i].peRed, entries[i].peGreen, entries[i].peBlue});
}

}  // namespace

Image CaptureFrame() {
    Image image;
    HDC dc = nullptr;
    void *bits = nullptr;
    HPALETTE palette = nullptr;
    GetVirtualScreen(&dc, &bits, nullptr, &palette);
    // Without a DC or bits there is no frame, so the default image, with width 0, is returned.
    if (bits == nullptr || dc == nullptr) return image;
    const int bitCount = GetDeviceCaps(dc, BITSPIXEL);
    image.width = pv::g_state.frameWidth;
    // The line count comes from FrameLines, while frameHeight is read only for its sign.
    image.height = pv::FrameLines();
    image.indexed = bitCount == 8;
    // A negative frame height means the buffer holds the top line first. Otherwise the bottom line
    // comes first and rows are read in reverse.
    const bool topDown = pv::g_state.frameHeight < 0;
    // Rows are padded to a multiple of four bytes: at 8 bits a width of 250 gives (2000 + 31) / 32
    // * 4 = 252 bytes.
    const int stride = (bitCount * image.width + 31) / 32 * 4;
    const auto *frame = static_cast<const uint8_t *>(bits);
    if (image.indexed) ReadPalette(palette, image);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t *row =
            frame + static_cast<size_t>(topDown ? y : image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x) {
            if (image.indexed) {
                image.indices.push_back(row[x]);
            } else {
                // 32 bits a pixel, blue in the lowest byte.
                const uint8_t *p = row + 4 * x;
                image.pixels.push_back({p[2], p[1], p[0]});
            }
        }
    }
    return image;
}

const char *DisplayName(int display) {
    switch (display) {
        case PLATFORM_DISPLAY_PALETTE:
            return "palette";
        case PLATFORM_DISPLAY_PALETTE_ALT:
            return "palette-alt";
        case PLATFORM_DISPLAY_TRUECOLOR:
            return "truecolor";
        default:
            // Unknown values still yield a name, so an expectation name can always be built.
            return "unknown-display";
    }
}

const char *ModeName(int mode) {
    switch (mode) {
        case PV_MODE_WIREFRAME:
            return "wireframe";
        case PV_MODE_SOLID:
            return "solid";
        case PV_MODE_HALFTONE:
            return "halftone";
        case PV_MODE_GOURAUD:
            return "gouraud";
        default:
            return "unknown-mode";
    }
}

}  // namespace golden
