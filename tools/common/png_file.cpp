// PNG output through libpng.
#include "common/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pvtool {

namespace {

// libpng reports through longjmp; the text of its last complaint is kept for the caller.
void OnPngError(png_structp png, png_const_charp message) {
    // The pointer is the one Encode handed to png_create_write_struct. After storing the message,
    // control must go back to Encode's setjmp, since libpng does not expect this handler to
    // return.
    auto *error = static_cast<std::string *>(png_get_error_ptr(png));
    if (error != nullptr) *error = message;
    png_longjmp(png, 1);
}

// Warnings are dropped, and the write goes on.
void OnPngWarning(png_structp, png_const_charp) {}

bool Encode(std::FILE *file, const Picture &picture, std::string *error) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        *error = "out of memory";
        return false;
    }
    // A nonzero return means OnPngError jumped back here. *error already holds libpng's message,
    // and only the structs are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    const int colorType = picture.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
    // Both kinds use a bit depth of 8: one index byte per pixel, or one byte per channel.
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (picture.indexed) {
        png_color colors[256];
        for (int i = 0; i < 256; ++i) {
            colors[i] = {picture.palette[i].red, picture.palette[i].green, picture.palette[i].blue};
        }
        // All 256 entries are written, used or not, so every index byte in pixels has a colour.
        png_set_PLTE(png, info, colors, 256);
    }
    png_write_info(png, info);
    // Picture rows have no padding, so row y begins at y * rowBytes.
    const size_t rowBytes = static_cast<size_t>(picture.width) * picture.BytesPerPixel();
    for (int y = 0; y < picture.height; ++y) {
        png_write_row(png, const_cast<png_bytep>(picture.pixels.data() + y * rowBytes));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string &path, const Picture &picture, std::string *error) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = std::strerror(errno);
        return false;
    }
    const bool encoded = Encode(file, picture, error);
    // An fclose failure is reported only when encoding succeeded, so libpng's message is not
    // overwritten. The file is closed on both paths.
    if (std::fclose(file) != 0 && encoded) {
        *error = std::strerror(errno);
        return false;
    }
    return encoded;
}

}  // namespace pvtool
