// Putting pictures together: tiles of one size side by side.
#include "common/picture.h"

#include <cstring>

namespace pvtool {

// The sheet is the tile's size times the counts: a 16x16 tile in 4 columns and 2 rows gives a
// 64x32 sheet. The tile's colour table is copied, so an indexed sheet shows the tile's colours.
Picture TiledPicture(const Picture &tile, int columns, int rows) {
    Picture sheet;
    sheet.width = tile.width * columns;
    sheet.height = tile.height * rows;
    sheet.indexed = tile.indexed;
    sheet.palette = tile.palette;
    // The cast to size_t comes before the multiplications, so the whole product is taken in
    // size_t. A 64x32 RGB sheet needs 64 * 32 * 3 = 6144 bytes.
    sheet.pixels.resize(static_cast<size_t>(sheet.width) * sheet.height * sheet.BytesPerPixel());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            Paste(sheet, tile, column * tile.width, row * tile.height);
        }
    }
    return sheet;
}

// Paste copies row by row, because each target row starts at a stride of target.width. Nothing is
// clipped.
void Paste(Picture &target, const Picture &source, int left, int top) {
    const size_t bytes = static_cast<size_t>(source.BytesPerPixel());
    const size_t rowBytes = static_cast<size_t>(source.width) * bytes;
    for (int y = 0; y < source.height; ++y) {
        const uint8_t *from = source.pixels.data() + static_cast<size_t>(y) * rowBytes;
        uint8_t *to =
            target.pixels.data() + (static_cast<size_t>(top + y) * target.width + left) * bytes;
        std::memcpy(to, from, rowBytes);
    }
}

}  // namespace pvtool
