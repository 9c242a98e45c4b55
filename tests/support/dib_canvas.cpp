// DIB sections in memory DCs for tests.
#include "support/dib_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pvtest {

// The colour table stays all zero, so an 8-bit test fills the entries it needs before making a
// canvas; BI_RGB means the rows hold uncompressed pixels.
DibInfo::DibInfo(int width, int height, int bitCount) {
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitCount);
    header.biCompression = BI_RGB;
}

// Height is taken as absolute, with its sign kept only in bottomUp_. Rows are padded to a multiple
// of 4 bytes: at 24 bits and width 5, (120 + 31) / 32 * 4 = 16 bytes, of which 15 hold pixels.
DibCanvas::DibCanvas(const DibInfo &description)
    : description_(description),
      width_(description.header.biWidth),
      height_(std::abs(description.header.biHeight)),
      bitCount_(description.header.biBitCount),
      stride_((bitCount_ * width_ + 31) / 32 * 4),
      bottomUp_(description.header.biHeight > 0) {
    // No step checks for failure; a null DC, section or pixel pointer shows up through ready().
    dc_ = CreateCompatibleDC(nullptr);
    void *pixels = nullptr;
    // DIB_RGB_COLORS makes the description's table hold RGB values, not palette indices; the
    // system allocates the pixels and returns their address through pixels.
    bitmap_ = CreateDIBSection(dc_, description.info(), DIB_RGB_COLORS, &pixels, nullptr, 0);
    bits_ = static_cast<uint8_t *>(pixels);
    // Selecting the section makes drawing through dc_ land in bits_; the bitmap it replaces is
    // kept so the destructor can put it back.
    previous_ = SelectObject(dc_, bitmap_);
}

// Fills stride_ * height_ bytes, padding included; skipped when the section was not made.
DibCanvas::DibCanvas(const DibInfo &description, uint8_t everyByte) : DibCanvas(description) {
    if (bits_ != nullptr) std::memset(bits_, everyByte, static_cast<size_t>(stride_) * height_);
}

// The section is deselected before it is deleted, and the DC is deleted last.
DibCanvas::~DibCanvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

// Bottom-up rows are flipped: at height 4, y 0 is row 3 in memory. There is no bounds check, so
// callers keep x and y inside width_ and height_.
uint8_t *DibCanvas::At(int x, int y) const {
    const int row = bottomUp_ ? height_ - 1 - y : y;
    return bits_ + static_cast<size_t>(row) * stride_ + static_cast<size_t>(x) * (bitCount_ / 8);
}

// Stored bytes run blue, green, red, so RGB(p[2], p[1], p[0]) gives the same 0x00BBGGRR value as a
// COLORREF.
uint32_t DibCanvas::Raw(int x, int y) const {
    const uint8_t *p = At(x, y);
    return bitCount_ == 8 ? *p : RGB(p[2], p[1], p[0]);
}

COLORREF DibCanvas::Color(int x, int y) const {
    if (bitCount_ != 8) return Raw(x, y);
    // The stored byte indexes the description's table, not the section's own copy.
    const RGBQUAD &entry = description_.colors[Raw(x, y)];
    return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
}

void DibCanvas::Put(int x, int y, COLORREF color) {
    uint8_t *p = At(x, y);
    // On 32 bits the fourth byte is left as it was.
    if (bitCount_ != 8) {
        p[0] = GetBValue(color);
        p[1] = GetGValue(color);
        p[2] = GetRValue(color);
        return;
    }
    // Linear search, so when two entries hold the colour the lower index is stored.
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD &entry = description_.colors[i];
        if (RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue) == color) {
            *p = static_cast<uint8_t>(i);
            return;
        }
    }
    // The pixel is left unchanged.
    ADD_FAILURE() << "no colour-table entry holds colour 0x" << std::hex << color;
}

void DibCanvas::Fill(COLORREF color) {
    for (int y = 0; y < height_; ++y) {
        // On 8 bits, a colour missing from the table adds one failure per pixel.
        for (int x = 0; x < width_; ++x) Put(x, y, color);
    }
}

bool DibCanvas::PaddingHolds(uint8_t value) const {
    // This is the byte count of the pixels in one row: at 8 bits and width 5, bytes 5 to 7 of an
    // 8-byte stride are checked.
    const int used = width_ * bitCount_ / 8;
    for (int row = 0; row < height_; ++row) {
        for (int i = used; i < stride_; ++i) {
            if (bits_[static_cast<size_t>(row) * stride_ + i] != value) return false;
        }
    }
    return true;
}

PixelBox DibCanvas::Changed(COLORREF background) const {
    // The box starts inverted, so the first differing pixel sets all four edges.
    PixelBox box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (Color(x, y) == background) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    // When every pixel matches, right stays 0 and the box is empty; returning PixelBox{} makes
    // every empty result compare equal.
    return box.empty() ? PixelBox{} : box;
}

int DibCanvas::Count(const PixelBox &box, COLORREF color) const {
    int count = 0;
    // The box is not clipped, so it must lie inside the canvas.
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) count += Color(x, y) == color ? 1 : 0;
    }
    return count;
}

std::set<COLORREF> DibCanvas::Colors(const PixelBox &box) const {
    std::set<COLORREF> colors;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) colors.insert(Color(x, y));
    }
    return colors;
}

std::string DibCanvas::Picture(const PixelBox &box, COLORREF color) const {
    return ShapePicture(box, [&](int x, int y) { return Color(x, y) == color; });
}

}  // namespace pvtest
