// A DIB section selected into a memory DC for one test, with pixel access by screen line
// whatever the row order, released at the end of its scope.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/control.h"
#include "support/pixel_picture.h"

namespace pvtest {

// A bitmap description with room for a full colour table. As in the header, a positive height
// stores the bottom line first and a negative one the top line first.
struct DibInfo {
    BITMAPINFOHEADER header{};
    RGBQUAD colors[256]{};

    DibInfo(int width, int height, int bitCount);
    const BITMAPINFO *info() const { return reinterpret_cast<const BITMAPINFO *>(this); }
};

// The pixel reads and writes handle 8, 24 and 32 bits per pixel; on 8 bits colours go through
// the description's colour table.
class DibCanvas {
public:
    explicit DibCanvas(const DibInfo &description);
    // With every byte of the section, row padding included, set to everyByte instead of zero,
    // so that a test sees each byte that drawing writes.
    DibCanvas(const DibInfo &description, uint8_t everyByte);
    ~DibCanvas();
    DibCanvas(const DibCanvas &) = delete;
    DibCanvas &operator=(const DibCanvas &) = delete;

    // True when the DC, the section and its pixels were all made.
    bool ready() const { return dc_ != nullptr && bitmap_ != nullptr && bits_ != nullptr; }
    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    // The section's first byte in memory: the bottom line's when bottom-up.
    uint8_t *bits() const { return bits_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    PixelBox area() const { return {0, 0, width_, height_}; }

    // First byte of pixel (x, y), y counted down from the top line whatever the row order: the
    // index on 8 bits, blue on 24 and 32.
    uint8_t *At(int x, int y) const;
    // The stored index on 8 bits; the colour as 0x00BBGGRR otherwise.
    uint32_t Raw(int x, int y) const;
    COLORREF Color(int x, int y) const;

    // On 8 bits stores the first table entry of exactly that colour, and fails the test when
    // the table has none.
    void Put(int x, int y, COLORREF color);
    void Fill(COLORREF color);

    // True when every byte after the last pixel of each row still holds value.
    bool PaddingHolds(uint8_t value) const;
    // The smallest box holding every pixel whose colour is not background.
    PixelBox Changed(COLORREF background) const;
    int Count(const PixelBox &box, COLORREF color) const;
    std::set<COLORREF> Colors(const PixelBox &box) const;
    // The shape picture of box: '#' where the pixel has colour color.
    std::string Picture(const PixelBox &box, COLORREF color) const;

private:
    DibInfo description_;
    int width_, height_, bitCount_, stride_;
    bool bottomUp_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint8_t *bits_ = nullptr;
};

}  // namespace pvtest
