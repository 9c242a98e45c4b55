// Palette and RGB PNG files through libpng's row interface, which keeps palette indices as
// stored (the simplified interface may reorder or merge a colour map).
#include "golden/golden_image.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace golden {

namespace {

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Buffers live in the caller of the functions that set a jump point, so that a jump out of
// libpng skips no destructor.
struct Buffers {
    std::vector<png_byte> row;
    std::vector<png_color> table;
};

// One row of the image as the PNG stores it: indices, or red, green, blue per pixel.
void FillRow(const Image &image, int y, std::vector<png_byte> &row) {
    row.clear();
    for (int x = 0; x < image.width; ++x) {
        if (image.indexed) {
            row.push_back(image.indices[image.At(x, y)]);
        } else {
            const Rgb &c = image.pixels[image.At(x, y)];
            row.insert(row.end(), {c.red, c.green, c.blue});
        }
    }
}

bool WriteRows(png_structp png, png_infop info, std::FILE *file, const Image &image,
               Buffers &buffers) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    // Dithered frames repeat short patterns along a line; the strongest compression keeps the
    // stored expectations small.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8,
                 image.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.indexed) {
        for (const Rgb &c : image.palette) buffers.table.push_back({c.red, c.green, c.blue});
        png_set_PLTE(png, info, buffers.table.data(), static_cast<int>(buffers.table.size()));
    }
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        FillRow(image, y, buffers.row);
        png_write_row(png, buffers.row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

// Reads the header, table and rows into image; false (with error) on what this reader does not
// take. libpng's own errors jump back here.
bool ReadRows(png_structp png, png_infop info, std::FILE *file, Image &image, std::string &error,
              std::vector<png_byte> &row) {
    if (setjmp(png_jmpbuf(png))) {
        if (error.empty()) error = "libpng could not decode it";
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_interlace_type(png, info) != 0 ||
        (colorType != PNG_COLOR_TYPE_PALETTE && colorType != PNG_COLOR_TYPE_RGB)) {
        error = "not an 8-bit palette or RGB PNG without interlacing";
        return false;
    }
    image = Image{};
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.indexed = colorType == PNG_COLOR_TYPE_PALETTE;
    if (image.indexed) {
        png_colorp table = nullptr;
        int entries = 0;
        if (png_get_PLTE(png, info, &table, &entries) != PNG_INFO_PLTE) {
            error = "palette PNG without a colour table";
            return false;
        }
        for (int i = 0; i < entries; ++i)
            image.palette.push_back({table[i].red, table[i].green, table[i].blue});
    }
    row.resize(png_get_rowbytes(png, info));
    for (int y = 0; y < image.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < image.width; ++x) {
            if (image.indexed) {
                image.indices.push_back(row[x]);
            } else {
                image.pixels.push_back({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
            }
        }
    }
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

Rgb Image::Color(int x, int y) const {
    if (!indexed) return pixels[At(x, y)];
    const uint8_t index = indices[At(x, y)];
    return index < palette.size() ? palette[index] : Rgb{};
}

bool WritePng(const std::string &path, const Image &image) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    Buffers buffers;
    const bool written = info != nullptr && WriteRows(png, info, file.get(), image, buffers);
    png_destroy_write_struct(&png, &info);
    return written && std::fclose(file.release()) == 0;
}

bool ReadPng(const std::string &path, Image &image, std::string &error) {
    error.clear();
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot be opened";
        return false;
    }
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        error = "not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "libpng could not start";
        return false;
    }
    png_set_sig_bytes(png, sizeof signature);
    std::vector<png_byte> row;
    const bool read = ReadRows(png, info, file.get(), image, error, row);
    png_destroy_read_struct(&png, &info, nullptr);
    return read;
}

}  // namespace golden
