// Device contexts and the object registry: stock objects, selection, deletion and capabilities.
#include "gdi/gdi_objects.h"
#include "platform_fixture.h"

namespace {

using pvtest::DibInfo;

class DeviceContextTest : public pvtest::PlatformTest {};

// Each of the eight stock indices must give one fixed non-null handle. DeleteObject reports
// success on it yet leaves it in place, and none of them adds to the live object count.
TEST_F(DeviceContextTest, StockObjectsAreSharedAndSurviveDeletion) {
    const int indices[] = {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH,  WHITE_PEN,
                           BLACK_PEN,   NULL_PEN,    SYSTEM_FONT, DEFAULT_PALETTE};
    const int live = PlatformLiveGdiObjects();
    for (const int index : indices) {
        SCOPED_TRACE(index);
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(GetStockObject(index), stock);
        EXPECT_TRUE(DeleteObject(stock));
        EXPECT_EQ(GetStockObject(index), stock);
    }
    EXPECT_EQ(PlatformLiveGdiObjects(), live) << "stock objects are not counted";
    // Index 1 is not among the stock objects this platform hands out, so it gives null rather than
    // another stock handle.
    EXPECT_EQ(GetStockObject(1), nullptr);

    // LiveObject maps a handle to the registry's object behind it; the casts hold because each
    // index used here names a brush or a pen.
    auto *white = static_cast<platform::Brush *>(platform::LiveObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(white->color, RGB(255, 255, 255));
    EXPECT_TRUE(
        static_cast<platform::Brush *>(platform::LiveObject(GetStockObject(NULL_BRUSH)))->null);
    EXPECT_TRUE(static_cast<platform::Pen *>(platform::LiveObject(GetStockObject(NULL_PEN)))->null);
    auto *whitePen = static_cast<platform::Pen *>(platform::LiveObject(GetStockObject(WHITE_PEN)));
    EXPECT_FALSE(whitePen->null);
    EXPECT_EQ(whitePen->color, RGB(255, 255, 255));
}

TEST_F(DeviceContextTest, SelectObjectReturnsWhatWasSelected) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));

    // A fresh memory DC starts with the white brush, the black pen and the system font selected,
    // so the first selection of each kind returns that stock object, and selecting the system font
    // again returns the system font itself.
    EXPECT_EQ(SelectObject(dc, red), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, blue), static_cast<HGDIOBJ>(red));
    EXPECT_EQ(SelectObject(dc, red), static_cast<HGDIOBJ>(blue));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), static_cast<HGDIOBJ>(pen));
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_PALETTE)), nullptr)
        << "palettes use SelectPalette";
    EXPECT_EQ(SelectObject(nullptr, red), nullptr);

    // The red brush is deselected before it is deleted, so the deletion frees it at once instead
    // of leaving it held by the DC.
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), static_cast<HGDIOBJ>(red));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(DeviceContextTest, BitmapsGoIntoOneMemoryDcAtATime) {
    const DibInfo description(4, 4, 32);
    HBITMAP bitmap =
        CreateDIBSection(nullptr, description.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(first);
    HDC screen = GetDC(nullptr);

    // The stock bitmap handed back is kept; putting it back later is what frees the section for
    // another DC.
    HGDIOBJ placeholder = SelectObject(first, bitmap);
    ASSERT_NE(placeholder, nullptr) << "a fresh memory DC holds the 1x1 stock bitmap";
    // While the first DC holds the bitmap, another memory DC is refused and gets null.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_EQ(SelectObject(screen, bitmap), nullptr) << "only memory DCs take bitmaps";
    // Reselecting into the DC that already holds it is allowed and returns the bitmap itself.
    EXPECT_EQ(SelectObject(first, bitmap), static_cast<HGDIOBJ>(bitmap));
    EXPECT_EQ(SelectObject(first, placeholder), static_cast<HGDIOBJ>(bitmap));
    // Once released, the second DC takes it and hands back the same stock bitmap the first DC
    // gave, so both DCs share one placeholder handle.
    EXPECT_EQ(SelectObject(second, bitmap), placeholder);

    EXPECT_EQ(SelectObject(second, placeholder), static_cast<HGDIOBJ>(bitmap));
    // Both DCs are back on the stock bitmap, so deleting the section frees it at once.
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_TRUE(DeleteDC(second));
}

TEST_F(DeviceContextTest, StaleAndForeignHandlesAreRefused) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_TRUE(DeleteObject(brush));
    // A deleted handle is no longer in the registry, so a second deletion fails; the same holds
    // for any address the registry never issued, and for null.
    EXPECT_FALSE(DeleteObject(brush));
    int notAnObject = 0;
    EXPECT_FALSE(DeleteObject(&notAnObject));
    EXPECT_FALSE(DeleteObject(nullptr));

    HDC dc = CreateCompatibleDC(nullptr);
    // SelectObject and SelectPalette both refuse an address the registry never issued.
    EXPECT_EQ(SelectObject(dc, &notAnObject), nullptr);
    EXPECT_EQ(SelectPalette(dc, reinterpret_cast<HPALETTE>(&notAnObject), FALSE), nullptr);
    // ReleaseDC refuses a memory DC and leaves it live, which is why the DeleteDC that follows
    // still succeeds.
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0) << "memory DCs are deleted, not released";
    EXPECT_TRUE(DeleteDC(dc));
    // After deletion the DC handle is stale: a second DeleteDC fails and capability queries return
    // 0.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0);
    EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(&notAnObject)), nullptr);
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(&notAnObject)), nullptr) << "not a live window";
}

// Deleting a selected object takes effect at once for its handle; the object itself goes when
// its DC lets go of it.
TEST_F(DeviceContextTest, DeletingASelectedObjectFreesItOnDeselection) {
    // The bitmap and brush below raise this count by two; it must fall back only as the DC lets go
    // of each.
    const int live = PlatformLiveGdiObjects();
    HDC dc = CreateCompatibleDC(nullptr);
    const DibInfo description(2, 2, 8);
    HBITMAP bitmap = CreateDIBSection(dc, description.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HGDIOBJ placeholder = SelectObject(dc, bitmap);
    SelectObject(dc, brush);

    // Both deletions succeed while the objects are still selected, but only their handles die at
    // once.
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)) << "already deleted";
    EXPECT_EQ(PlatformLiveGdiObjects(), live + 2) << "still selected, so still held";
    EXPECT_TRUE(platform::DcSurface(dc).valid()) << "the DC keeps drawing into its bitmap";

    HDC other = CreateCompatibleDC(nullptr);
    // The brush object still lives inside the first DC, yet its deleted handle is refused
    // everywhere else.
    EXPECT_EQ(SelectObject(other, brush), nullptr);
    EXPECT_TRUE(DeleteDC(other));

    // Swapping the stock brush in frees the deleted brush, so the count drops by one; restoring
    // the placeholder then frees the bitmap.
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(PlatformLiveGdiObjects(), live + 1);
    SelectObject(dc, placeholder);
    EXPECT_EQ(PlatformLiveGdiObjects(), live);

    // A deleted object still selected when its DC is deleted is freed together with the DC.
    HBRUSH held = CreateSolidBrush(RGB(1, 1, 1));
    SelectObject(dc, held);
    DeleteObject(held);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(PlatformLiveGdiObjects(), live) << "deleting the DC lets go of its objects";
}

TEST_F(DeviceContextTest, CapabilitiesFollowTheDisplay) {
    struct Case {
        PlatformDisplay display;
        int bits, rasterCaps, paletteSize;
    };
    // Both palette layouts report 8 bits, a 256-entry palette and the RC_PALETTE raster bit; the
    // true-colour display reports 32 bits with neither.
    for (const Case c : {Case{PLATFORM_DISPLAY_PALETTE, 8, RC_PALETTE, 256},
                         Case{PLATFORM_DISPLAY_PALETTE_ALT, 8, RC_PALETTE, 256},
                         Case{PLATFORM_DISPLAY_TRUECOLOR, 32, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "display " << c.display);
        PlatformSetDisplay(c.display);
        EXPECT_EQ(PlatformGetDisplay(), c.display);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        for (HDC dc : {screen, memory}) {
            EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bits);
            EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
            EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, c.rasterCaps);
            EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), c.paletteSize);
        }
        // The screen is 640 by 480, while a memory DC reports the size of its selected bitmap, at
        // first the 1x1 stock one.
        EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
        EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 480);
        EXPECT_EQ(GetDeviceCaps(memory, HORZRES), 1);

        // A negative height means top-down rows; VERTRES still reports 17 lines.
        const DibInfo description(33, -17, 24);
        HBITMAP bitmap =
            CreateDIBSection(memory, description.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
        HGDIOBJ placeholder = SelectObject(memory, bitmap);
        EXPECT_EQ(GetDeviceCaps(memory, HORZRES), 33);
        EXPECT_EQ(GetDeviceCaps(memory, VERTRES), 17);
        EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), c.bits) << "a memory DC reports the display";
        // The section is deselected before deletion and the screen DC released, so each pass of
        // the loop leaves nothing held for the next display.
        SelectObject(memory, placeholder);
        DeleteObject(bitmap);
        DeleteDC(memory);
        EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    }
}

TEST_F(DeviceContextTest, ScreenDcsAreReleasedOnceAndDrawNowhere) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    // A screen DC has no pixel surface, so drawing through it reaches nothing.
    EXPECT_FALSE(platform::DcSurface(screen).valid());
    // Screen DCs are never deleted: DeleteDC fails, and ReleaseDC succeeds once, only with the
    // null window they came from, then returns 0.
    EXPECT_FALSE(DeleteDC(screen));
    EXPECT_EQ(ReleaseDC(reinterpret_cast<HWND>(screen), screen), 0) << "wrong window";
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    EXPECT_TRUE(GdiFlush());
}

TEST_F(DeviceContextTest, PensKeepStyleAndWidth) {
    // A null pen keeps its null flag whatever its width; a solid pen asked for with width 0 is
    // stored as width 1.
    HPEN null = CreatePen(PS_NULL, 0, 0);
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    HPEN thin = CreatePen(PS_SOLID, 0, 0);
    EXPECT_TRUE(static_cast<platform::Pen *>(platform::LiveObject(null))->null);
    EXPECT_EQ(static_cast<platform::Pen *>(platform::LiveObject(wide))->width, 3);
    EXPECT_EQ(static_cast<platform::Pen *>(platform::LiveObject(wide))->color, RGB(1, 2, 3));
    EXPECT_EQ(static_cast<platform::Pen *>(platform::LiveObject(thin))->width, 1);
    EXPECT_EQ(CreatePen(1, 1, 0), nullptr) << "dashed pens are not supported";
    for (HPEN pen : {null, wide, thin}) EXPECT_TRUE(DeleteObject(pen));
}

}  // namespace
