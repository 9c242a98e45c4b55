// PNG output through libpng.
#include "scenes/png_output.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "polvex/polvex.h"

namespace pvscene {

namespace {

// Writes rgb (width * 3 bytes per row, top row first) as an 8-bit RGB PNG. On any failure it
// returns false and leaves whatever part of the file was already written.
bool WriteRgbRows(const std::string &path, const std::vector<uint8_t> &rgb, int width, int height) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // When a later libpng call fails, libpng jumps back here with setjmp returning nonzero, and
    // this branch frees the structures and closes the file.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * width * 3));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The result of fclose is checked, so an error when flushing the last bytes still counts as a
    // failure.
    return std::fclose(file) == 0;
}

}  // namespace

bool WritePng8(const std::string &path, const uint8_t *bits, int width, int height, int stride,
               bool topDown, const RGBQUAD *colors) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // A bottom-up image is read from its last row first. For example, with height 480, output
        // row 0 comes from source row 479.
        const uint8_t *row = bits + static_cast<ptrdiff_t>(topDown ? y : height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            // Each byte indexes colors, so colors needs all 256 entries.
            const RGBQUAD &q = colors[row[x]];
            uint8_t *out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            out[0] = q.rgbRed;
            out[1] = q.rgbGreen;
            out[2] = q.rgbBlue;
        }
    }
    return WriteRgbRows(path, rgb, width, height);
}

bool WritePng32(const std::string &path, const uint32_t *pixels, int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        // Red comes from bits 16 to 23, green from 8 to 15 and blue from the low byte; the top
        // byte is dropped.
        rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    return WriteRgbRows(path, rgb, width, height);
}

bool WriteFramePng(const std::string &path, int width, int height) {
    HDC dc = nullptr;
    void *bits = nullptr;
    HPALETTE palette = nullptr;
    GetVirtualScreen(&dc, &bits, nullptr, &palette);
    // A negative height marks a top-down frame, as in a DIB header.
    const bool topDown = height < 0;
    const int lines = topDown ? -height : height;
    if (bits == nullptr || width <= 0 || lines <= 0) return false;
    const uint8_t *frame = static_cast<const uint8_t *>(bits);
    // The frame is a DIB section of the display's depth, rows padded to whole 32-bit words.
    const int bitCount = GetDeviceCaps(dc, BITSPIXEL);
    // Example: 8 bits per pixel with width 641 gives (5128 + 31) / 32 * 4 = 644 bytes per row; 32
    // bits with width 640 gives 2560.
    const int stride = (bitCount * width + 31) / 32 * 4;
    if (bitCount == 8) {
        // The frame's colour table is the library's palette.
        PALETTEENTRY entries[256];
        if (palette == nullptr || GetPaletteEntries(palette, 0, 256, entries) != 256) return false;
        RGBQUAD colors[256];
        for (int i = 0; i < 256; ++i) {
            colors[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed,
                         entries[i].peFlags};
        }
        return WritePng8(path, frame, width, lines, stride, topDown, colors);
    }
    // Any depth other than 8 is copied as 4 bytes per pixel, reordered so the top row comes first.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * lines);
    for (int y = 0; y < lines; ++y) {
        const int row = topDown ? y : lines - 1 - y;
        std::memcpy(&pixels[static_cast<size_t>(y) * width],
                    frame + static_cast<size_t>(row) * stride, static_cast<size_t>(width) * 4);
    }
    return WritePng32(path, pixels.data(), width, lines);
}

}  // namespace pvscene
