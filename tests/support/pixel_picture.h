// Text pictures of pixel areas: what the tests compare exactly and print on failure, so that a
// wrong drawing can be read in the message.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace pvtest {

// A rectangle of pixels, right and bottom exclusive; empty when it holds no pixel.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const PixelBox &) const = default;
};

std::ostream &operator<<(std::ostream &out, const PixelBox &box);

// How a picture shows the pixel at column x of screen line y (lines counted down from the top).
using PixelCell = std::function<std::string(int x, int y)>;

// The picture of box: a newline, so that the picture starts on a line of its own wherever it is
// streamed, then one text line per screen line from top to bottom, each ending in '\n', made of
// the cells of the line's pixels from left to right joined by separator.
std::string PixelPicture(const PixelBox &box, const PixelCell &cell,
                         const std::string &separator = "");

// The picture of which pixels of box are painted: '#' where painted(x, y) holds, '.' elsewhere.
std::string ShapePicture(const PixelBox &box, const std::function<bool(int x, int y)> &painted);

}  // namespace pvtest
