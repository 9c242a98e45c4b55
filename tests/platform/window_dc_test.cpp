// Window device contexts: GetDC of a live window draws into its client area's backing store.
#include "gdi/gdi_objects.h"
#include "platform_fixture.h"
#include "user/window.h"

namespace {

// Checks that GetDC on a live window returns a DC sized to the window's client area, whose PatBlt
// writes land in the window's pixels array row by row. The fixture checks afterwards that no GDI
// objects were leaked, so the test selects the old brush back and deletes its own before it ends.
class WindowDcTest : public pvtest::PlatformTest {};

TEST_F(WindowDcTest, DrawsIntoTheClientAreaUntilReleased) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "WindowDcTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowA("WindowDcTest", "dc", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), window->clientWidth);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), window->clientHeight);
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    HGDIOBJ previous = SelectObject(dc, brush);
    // Three pixels wide and one high: x 1 to 3 on row 2, so (4, 2) and row 1 stay unpainted.
    EXPECT_TRUE(PatBlt(dc, 1, 2, 3, 1, PATCOPY));
    const auto pixel = [&](int x, int y) {
        // Pixels hold red in bits 16 to 23, so RGB(0x12, 0x34, 0x56) reads back as 0x123456; the
        // mask drops the top byte.
        return window->pixels[y * window->clientWidth + x] & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(1, 2), 0x123456u);
    EXPECT_EQ(pixel(3, 2), 0x123456u);
    EXPECT_NE(pixel(4, 2), 0x123456u);
    EXPECT_NE(pixel(1, 1), 0x123456u);
    SelectObject(dc, previous);
    DeleteObject(brush);

    // Releasing succeeds only against the window that owns the DC.
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0) << "released against the wrong window";
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    DestroyWindow(window);
    EXPECT_EQ(GetDC(window), nullptr) << "no DC for a destroyed window";
}

}  // namespace
