// A picture in memory as the tools write it: 8-bit palette indices with their colour table,
// or RGB triples, rows top first.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pvtool {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb &) const = default;
};

struct Picture {
    int width = 0;
    int height = 0;
    bool indexed = false;            // true: one index per pixel; false: three bytes (R, G, B)
    std::vector<uint8_t> pixels;     // width x height pixels, top row first, no padding
    std::array<Rgb, 256> palette{};  // the colour of each index; indexed pictures only

    int BytesPerPixel() const { return indexed ? 1 : 3; }
};

// A picture of columns x rows tiles of tile's size and kind, every tile a copy of tile.
Picture TiledPicture(const Picture &tile, int columns, int rows);

// Copies source into target with its top-left pixel at (left, top); both of one kind, source
// wholly inside target. An indexed target keeps its own colour table.
void Paste(Picture &target, const Picture &source, int left, int top);

}  // namespace pvtool
