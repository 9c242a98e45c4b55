// The flat fillers on a true-colour display: the platform paints the polygon with a null pen into
// the memory DC, which the host shares, and the DC keeps the pen and brush the host selected.
#include <cstdint>
#include <cstring>
#include <string>

#include "polvex/polvex.h"
#include "support/library_fixture.h"
#include "support/pixel_picture.h"

namespace {

using pvtest::LibraryTest;

class PlatformFillTest : public LibraryTest {};

using FlatFiller = void (*)(const POINT *, int32_t, uint32_t);

// An 8 x 8 bottom-up frame, top line first: '#' for red (0x00FF0000), '.' for the black
// background, '?' for anything else.
std::string Picture(const void *bits) {
    const auto cell = [&](int x, int line) {
        uint32_t pixel;
        std::memcpy(&pixel, static_cast<const uint8_t *>(bits) + (7 - line) * 32 + 4 * x, 4);
        pixel &= 0xFFFFFF;
        return std::string(pixel == 0xFF0000 ? "#" : (pixel == 0 ? "." : "?"));
    };
    return pvtest::PixelPicture({0, 0, 8, 8}, cell);
}

TEST_F(PlatformFillTest, HostPenAndBrushStaySelectedAndOnlyTheInteriorIsPainted) {
    const struct {
        const char *name;
        FlatFiller fill;
        int hostPen;  // stock pen the host selects, or -1 for a pen of its own
    } cases[] = {{"solid", PvFillPolygon, WHITE_PEN},
                 {"solid", PvFillPolygon, -1},
                 {"halftone", PvFillPolygonHalftone, BLACK_PEN},
                 {"halftone", PvFillPolygonHalftone, -1}};
    // The platform's coverage: right and bottom borders excluded, no outline from a null pen.
    const std::string expected =
        "\n"
        "........\n"
        ".####...\n"
        ".####...\n"
        ".####...\n"
        ".####...\n"
        "........\n"
        "........\n"
        "........\n";
    const POINT square[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.hostPen < 0 ? ", own pen" : ", stock pen"));
        Open(PLATFORM_DISPLAY_TRUECOLOR, 8, 8);
        HDC dc = nullptr;
        void *bits = nullptr;
        GetVirtualScreen(&dc, &bits, nullptr, nullptr);
        ASSERT_NE(dc, nullptr);
        ASSERT_NE(bits, nullptr);
        PvPatBlt(0);

        HGDIOBJ pen =
            c.hostPen < 0 ? CreatePen(PS_SOLID, 1, RGB(0, 255, 0)) : GetStockObject(c.hostPen);
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        const HGDIOBJ originalPen = SelectObject(dc, pen);
        const HGDIOBJ originalBrush = SelectObject(dc, brush);
        const int liveObjects = PlatformLiveGdiObjects();

        c.fill(square, 4, RGB(255, 0, 0));

        EXPECT_EQ(Picture(bits), expected);
        EXPECT_EQ(PlatformLiveGdiObjects(), liveObjects) << "the fill's brush is deleted";
        // Selecting the originals back hands out what the DC holds now: the host's own objects.
        EXPECT_EQ(SelectObject(dc, originalPen), pen);
        EXPECT_EQ(SelectObject(dc, originalBrush), brush);
        DeleteObject(brush);
        if (c.hostPen < 0) DeleteObject(pen);
        ClosePolvex();
    }
}

}  // namespace
