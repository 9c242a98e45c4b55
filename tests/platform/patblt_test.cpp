// PatBlt on DIB sections of every depth: the clipped rectangle gets the brush, nothing else
// changes, and on 8 bits the brush becomes the nearest colour-table entry.
#include <string>
#include <vector>

#include "gdi/gdi_objects.h"
#include "platform_fixture.h"

namespace {

using pvtest::DibCanvas;
using pvtest::DibInfo;

class PatBltTest : public pvtest::PlatformTest {};

// Row r of memory as text, one character per byte: '.' for 0, '#' for the fill byte, '?' else.
std::string RowBytes(const uint8_t *bits, int stride, int row, uint8_t fill) {
    std::string out;
    for (int i = 0; i < stride; ++i) {
        const uint8_t v = bits[row * stride + i];
        out += v == 0 ? '.' : v == fill ? '#' : '?';
    }
    return out;
}

// The grey ramp maps index i to (i, i, i), so brush grey 0x40 matches index 0x40 on 8 bits. The
// fill byte is then 0x40 at every depth, which RowBytes can test for.
DibInfo GreyTable(int width, int height, int bitCount = 8) {
    DibInfo description(width, height, bitCount);
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<BYTE>(i);
        description.colors[i] = {v, v, v, 0};
    }
    return description;
}

// Memory rows of a 3-pixel-wide, 4-line bitmap after filling pixels 1-2 of lines 1-5: the
// rectangle is clipped at the right and bottom edges and the row padding is left alone.
TEST_F(PatBltTest, FillsTheClippedRectangleAtEveryDepth) {
    struct Case {
        int bitCount;
        int height;
        std::vector<std::string> rows;  // memory order
    };
    const Case cases[] = {
        {8, -4, {"....", ".##.", ".##.", ".##."}},
        {8, 4, {".##.", ".##.", ".##.", "...."}},
        {24, -4, {"............", "...######...", "...######...", "...######..."}},
        {32, -4, {"............", "....###.###.", "....###.###.", "....###.###."}},
        {32, 4, {"....###.###.", "....###.###.", "....###.###.", "............"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitCount << " bits, height " << c.height);
        const DibInfo description = GreyTable(3, c.height, c.bitCount);
        DibCanvas canvas(description);
        HBRUSH brush = CreateSolidBrush(RGB(0x40, 0x40, 0x40));
        HGDIOBJ previous = SelectObject(canvas.dc(), brush);
        EXPECT_TRUE(PatBlt(canvas.dc(), 1, 1, 10, 10, PATCOPY));
        // The expected row's length doubles as the stride in bytes.
        const int stride = static_cast<int>(c.rows[0].size());
        std::vector<std::string> rows;
        for (int r = 0; r < 4; ++r) rows.push_back(RowBytes(canvas.bits(), stride, r, 0x40));
        EXPECT_EQ(rows, c.rows);
        SelectObject(canvas.dc(), previous);
        DeleteObject(brush);
    }
}

TEST_F(PatBltTest, TrueColourPixelsAreBlueGreenRed) {
    for (const int bitCount : {24, 32}) {
        SCOPED_TRACE(bitCount);
        DibCanvas canvas(DibInfo(1, -1, bitCount));
        HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
        HGDIOBJ previous = SelectObject(canvas.dc(), brush);
        PatBlt(canvas.dc(), 0, 0, 1, 1, PATCOPY);
        // RGB(0x11, 0x22, 0x33) lands in memory as 0x33, 0x22, 0x11, blue first.
        EXPECT_EQ(canvas.bits()[0], 0x33);
        EXPECT_EQ(canvas.bits()[1], 0x22);
        EXPECT_EQ(canvas.bits()[2], 0x11);
        if (bitCount == 32) {
            EXPECT_EQ(canvas.bits()[3], 0);
        }
        // WHITENESS sets every bit, the fourth byte of a 32-bit pixel too; BLACKNESS clears it.
        PatBlt(canvas.dc(), 0, 0, 1, 1, WHITENESS);
        EXPECT_EQ(std::vector<uint8_t>(canvas.bits(), canvas.bits() + bitCount / 8),
                  std::vector<uint8_t>(bitCount / 8, 0xFF));
        PatBlt(canvas.dc(), 0, 0, 1, 1, BLACKNESS);
        EXPECT_EQ(std::vector<uint8_t>(canvas.bits(), canvas.bits() + bitCount / 8),
                  std::vector<uint8_t>(bitCount / 8, 0));
        SelectObject(canvas.dc(), previous);
        DeleteObject(brush);
    }
}

TEST_F(PatBltTest, EightBitsTakeTheNearestTableEntry) {
    DibInfo description(4, -1, 8);
    description.colors[0] = {0, 0, 0, 0};
    description.colors[1] = {0, 0, 200, 0};    // red 200
    description.colors[2] = {200, 0, 0, 0};    // blue 200
    description.colors[3] = {0, 200, 200, 0};  // yellow
    for (int i = 4; i < 256; ++i) description.colors[i] = {255, 255, 255, 0};
    DibCanvas canvas(description);
    struct Case {
        COLORREF color;
        uint8_t index;
    };
    // Each case paints its own pixel x, so earlier results stay in place for their checks.
    int x = 0;
    // (250, 10, 0) is nearest red 200 at index 1, and (0, 0, 120) is nearer blue 200 than black,
    // giving index 2. (180, 150, 20) is nearest yellow at 3. Near-white must pick 4, the lowest of
    // the identical white entries from 4 to 255.
    for (const Case c : {Case{RGB(250, 10, 0), 1}, Case{RGB(0, 0, 120), 2},
                         Case{RGB(180, 150, 20), 3}, Case{RGB(255, 255, 250), 4}}) {
        HBRUSH brush = CreateSolidBrush(c.color);
        HGDIOBJ previous = SelectObject(canvas.dc(), brush);
        PatBlt(canvas.dc(), x, 0, 1, 1, PATCOPY);
        EXPECT_EQ(canvas.bits()[x], c.index) << "colour 0x" << std::hex << c.color;
        SelectObject(canvas.dc(), previous);
        DeleteObject(brush);
        ++x;
    }
}

TEST_F(PatBltTest, RopsAndEdgeCases) {
    const DibInfo description = GreyTable(4, -2);
    DibCanvas canvas(description);
    const std::vector<uint8_t> zeros(8, 0);
    // The 4x2 bitmap at 8 bits has a 4-byte stride, so these 8 bytes are the whole image.
    const auto bytes = [&] { return std::vector<uint8_t>(canvas.bits(), canvas.bits() + 8); };

    EXPECT_TRUE(PatBlt(canvas.dc(), 0, 0, 4, 2, WHITENESS));
    EXPECT_EQ(bytes(), std::vector<uint8_t>(8, 255));
    EXPECT_TRUE(PatBlt(canvas.dc(), 0, 0, 4, 2, BLACKNESS));
    EXPECT_EQ(bytes(), zeros);

    // previous is the DC's original brush, restored once the brush checks are done.
    HGDIOBJ previous = SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(PatBlt(canvas.dc(), 0, 0, 4, 2, PATCOPY));
    EXPECT_EQ(bytes(), zeros) << "the null brush paints nothing";

    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    // A negative extent reaches back from the pixel after the origin: columns 1 and 2 of line 1.
    EXPECT_TRUE(PatBlt(canvas.dc(), 2, 1, -2, -1, PATCOPY)) << "negative extents turn around";
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 255, 255, 0}));
    // Rectangles wholly outside the bitmap still succeed and paint nothing, even one whose x plus
    // width exceeds INT32_MAX.
    EXPECT_TRUE(PatBlt(canvas.dc(), -5, -5, 4, 4, PATCOPY));
    EXPECT_TRUE(PatBlt(canvas.dc(), INT32_MAX - 1, 0, INT32_MAX, 2, PATCOPY));
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 255, 255, 0})) << "wholly outside";
    // SRCCOPY needs a source, so PatBlt refuses it and leaves the bits as they were.
    EXPECT_FALSE(PatBlt(canvas.dc(), 0, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 255, 255, 0}));
    SelectObject(canvas.dc(), previous);

    // A null DC fails.
    EXPECT_FALSE(PatBlt(nullptr, 0, 0, 1, 1, PATCOPY));
    HDC screen = GetDC(nullptr);
    EXPECT_TRUE(PatBlt(screen, 0, 0, 640, 480, PATCOPY))
        << "the bare screen accepts and paints nothing";
    ReleaseDC(nullptr, screen);
    // A memory DC with no bitmap selected accepts WHITENESS, yet DcSurface shows it still has no
    // valid surface afterwards.
    HDC fresh = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(PatBlt(fresh, 0, 0, 1, 1, WHITENESS));
    EXPECT_FALSE(platform::DcSurface(fresh).valid())
        << "the shared placeholder bitmap is never drawn into";
    DeleteDC(fresh);
}

}  // namespace
