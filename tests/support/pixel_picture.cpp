// Text pictures of pixel areas.
#include "support/pixel_picture.h"

namespace pvtest {

std::ostream &operator<<(std::ostream &out, const PixelBox &box) {
    // Every empty box prints alike; otherwise {1, 0, 3, 2} prints "[1, 3) x [0, 2)".
    if (box.empty()) return out << "(empty)";
    return out << "[" << box.left << ", " << box.right << ") x [" << box.top << ", " << box.bottom
               << ")";
}

// An empty box gives just "\n". The separator goes only between cells, so a two-pixel line with "
// " reads "# .".
std::string PixelPicture(const PixelBox &box, const PixelCell &cell, const std::string &separator) {
    std::string text = "\n";
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (x != box.left) text += separator;
            text += cell(x, y);
        }
        text += '\n';
    }
    return text;
}

std::string ShapePicture(const PixelBox &box, const std::function<bool(int x, int y)> &painted) {
    // This is a thin wrapper over PixelPicture that maps each pixel to "#" when painted(x, y)
    // holds and "." otherwise.
    return PixelPicture(box, [&](int x, int y) { return std::string(painted(x, y) ? "#" : "."); });
}

}  // namespace pvtest
