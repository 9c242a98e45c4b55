// The pictures the golden tests keep: an 8-bit frame as palette indices with its colour table,
// or a true-colour frame as RGB pixels, read from and written to PNG files as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace golden {

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb &) const = default;
};

// Pixels run from the top line down, left to right within a line.
struct Image {
    int width = 0, height = 0;
    bool indexed = false;          // palette indices with a colour table, else RGB pixels
    std::vector<uint8_t> indices;  // indexed: width * height palette indices
    std::vector<Rgb> palette;      // indexed: the colour table, as many entries as the frame's
    std::vector<Rgb> pixels;       // RGB: width * height colours

    size_t At(int x, int y) const { return static_cast<size_t>(y) * width + x; }
    // The colour shown at (x, y), through the colour table when indexed; black for an index
    // beyond the table.
    Rgb Color(int x, int y) const;
};

// An indexed image becomes a palette PNG holding the whole colour table and the indices as
// they are, an RGB image an 8-bit RGB PNG. False when the file cannot be written.
bool WritePng(const std::string &path, const Image &image);

// Reads what WritePng writes, and any 8-bit palette or RGB PNG without interlacing (the
// headless backend's saved frames among them). On failure error says why.
bool ReadPng(const std::string &path, Image &image, std::string &error);

}  // namespace golden
