// Tests of the window layer as the game relies on it: messages, keys, closing, painting, copies.
#include <algorithm>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "platform/headless.h"
#include "platform/resources.h"
#include "user/window.h"

namespace gametest {
namespace {

// Each message LoggingProc recognises, in arrival order. SetUp clears it, and tests clear it again
// before the part they check.
std::vector<std::string> g_log;

// Logs the messages the tests look at and then passes every message, logged or not, to
// DefWindowProcA. Default behaviour such as destroying the window on WM_CLOSE therefore still
// runs.
LRESULT LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            g_log.push_back("size " + std::to_string(LOWORD(lParam)) + "x" +
                            std::to_string(HIWORD(lParam)));
            break;
        case WM_ACTIVATEAPP:
            g_log.push_back("activateapp " + std::to_string(wParam));
            break;
        case WM_KEYDOWN:
            g_log.push_back("keydown " + std::to_string(wParam));
            break;
        case WM_KEYUP:
            g_log.push_back("keyup " + std::to_string(wParam));
            break;
        case WM_CHAR:
            g_log.push_back("char " + std::to_string(wParam));
            break;
        case WM_CLOSE:
            g_log.push_back("close");
            break;
        case WM_DESTROY:
            g_log.push_back("destroy");
            break;
        case WM_PAINT:
            g_log.push_back("paint");
            break;
        case WM_COMMAND:
            g_log.push_back("command " + std::to_string(LOWORD(wParam)));
            break;
        case WM_QUERYNEWPALETTE:
            g_log.push_back("querynewpalette");
            // Returns 1 without the default handling, as a window that realised its palette does.
            return 1;
        case WM_PALETTECHANGED:
            g_log.push_back("palettechanged");
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Each test starts from a reset window system on the palette display, with one hidden 640 by 480
// overlapped window of the logging class.
class WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetWindowSystem();
        // The palette display is what makes ShowWindow send querynewpalette and palettechanged,
        // which the first test expects.
        PlatformSetDisplay(PLATFORM_DISPLAY_PALETTE);
        g_log.clear();
        WNDCLASSA c{};
        c.style = CS_HREDRAW | CS_VREDRAW;
        c.lpfnWndProc = LoggingProc;
        c.lpszClassName = "Logging";
        ASSERT_NE(RegisterClassA(&c), 0);
        window = CreateWindowA("Logging", "Logging", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                               orvelin::kWindowWidth, orvelin::kWindowHeight, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        PlatformHeadlessSetScript(nullptr);
        platform::ResetWindowSystem();
    }
    // Retrieves and dispatches until nothing is left but paints; returns how many ran.
    void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A WM_QUIT is logged with its exit code and stops the pump, leaving any later
            // messages in the queue.
            if (msg.message == WM_QUIT) {
                g_log.push_back("quit " + std::to_string(msg.wParam));
                return;
            }
            // TranslateMessage is what turns key presses into WM_CHAR, so without it the key tests
            // would log no characters.
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    HWND window = nullptr;
};

TEST_F(WindowSystemTest, ShowingSendsTheClientSizeThenActivatesAndPaintsWhenTheQueueIsEmpty) {
    ShowWindow(window, SW_SHOWNORMAL);
    // Without a menu bar the client area is 640 - 2 x 4 by 480 - 2 x 4 - 19 (the caption).
    EXPECT_EQ(g_log, (std::vector<std::string>{"size 632x453", "activateapp 1", "querynewpalette",
                                               "palettechanged"}));
    g_log.clear();
    // The two posted commands are handled in the order they were posted, before the paint that
    // showing the window left pending.
    PostMessageA(window, WM_COMMAND, 7, 0);
    PostMessageA(window, WM_COMMAND, 8, 0);
    Pump();
    EXPECT_EQ(g_log, (std::vector<std::string>{"command 7", "command 8", "paint"}))
        << "WM_PAINT comes only once the queue is empty, and once painted it stops";
}

TEST_F(WindowSystemTest, KeysGiveCharactersBeforeTheirRelease) {
    ShowWindow(window, SW_SHOWNORMAL);
    PostMessageA(window, WM_NULL, 0, 0);
    g_log.clear();
    // Only presses of printable keys give a character. Space gives 32, Left gives none, and 'A'
    // without Shift types 'a' (97).
    platform::PostKey(window, VK_SPACE, true);
    platform::PostKey(window, VK_SPACE, false);
    platform::PostKey(window, VK_LEFT, true);
    platform::PostKey(window, 'A', true);
    Pump();
    EXPECT_EQ(g_log, (std::vector<std::string>{"keydown 32", "char 32", "keyup 32", "keydown 37",
                                               "keydown 65", "char 97", "paint"}));
}

// With Shift held, 5, 7 and 9 type '%', '&' and '('; the quote key types '\''. Their character
// codes are the arrow keys' virtual keys, which the game's window procedure relies on.
TEST_F(WindowSystemTest, ShiftedDigitsAndTheQuoteKeyTypeTheirSymbols) {
    ShowWindow(window, SW_SHOWNORMAL);
    PostMessageA(window, WM_NULL, 0, 0);
    g_log.clear();
    // 0x10 is the Shift key, logged as keydown 16 and held across the three digits.
    platform::PostKey(window, 0x10, true);
    for (const UINT digit : {'5', '7', '9'}) platform::PostKey(window, digit, true);
    platform::PostKey(window, 0x10, false);
    platform::PostKey(window, 0xDE, true);
    Pump();
    EXPECT_EQ(g_log, (std::vector<std::string>{"keydown 16", "keydown 53", "char 37", "keydown 55",
                                               "char 38", "keydown 57", "char 40", "keyup 16",
                                               "keydown 222", "char 39", "paint"}));
}

TEST_F(WindowSystemTest, ClosingRunsCloseThenDestroyAndTheHandleDies) {
    ShowWindow(window, SW_SHOWNORMAL);
    Pump();
    g_log.clear();
    // PostClose queues a WM_CLOSE, and DefWindowProcA answers it by destroying the window. The
    // dead handle then gives no DC, and sending to it returns 0.
    platform::PostClose(window);
    Pump();
    EXPECT_EQ(g_log, (std::vector<std::string>{"close", "destroy"}));
    EXPECT_FALSE(platform::IsLiveWindow(window));
    EXPECT_EQ(GetDC(window), nullptr);
    EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
}

TEST_F(WindowSystemTest, HiddenWindowsAreNotPaintedAndResizingRepaints) {
    // Invalidating a window that is still hidden queues no paint at all.
    InvalidateRect(window, nullptr, TRUE);
    Pump();
    EXPECT_TRUE(g_log.empty()) << "a hidden window gets no WM_PAINT";
    ShowWindow(window, SW_SHOWNORMAL);
    Pump();
    g_log.clear();
    // The class has CS_HREDRAW and CS_VREDRAW, so a resize invalidates the window and a paint
    // follows the WM_SIZE.
    platform::ResizeClient(window, 801, 300);
    Pump();
    EXPECT_EQ(g_log, (std::vector<std::string>{"size 801x300", "paint"}));
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 801);
    EXPECT_EQ(client.bottom, 300);
}

TEST_F(WindowSystemTest, AltFThenXChoosesTheMenuItem) {
    // The letter after & is the mnemonic: F opens the popup and X chooses the item.
    static const PlatformMenuItem items[] = {{"終了(&X)", orvelin::kExitCommand}};
    static const PlatformMenuPopup bar[] = {{"ファイル(&F)", items, 1}};
    ASSERT_TRUE(PlatformRegisterMenu("LOGMENU", bar, 1));
    WNDCLASSA c{};
    c.lpfnWndProc = LoggingProc;
    c.lpszClassName = "WithMenu";
    c.lpszMenuName = "LOGMENU";
    ASSERT_NE(RegisterClassA(&c), 0);
    HWND withMenu = CreateWindowA("WithMenu", "", WS_OVERLAPPEDWINDOW, 0, 0, orvelin::kWindowWidth,
                                  orvelin::kWindowHeight, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(withMenu, SW_SHOWNORMAL);
    Pump();
    g_log.clear();
    // Alt is pressed before F and released after it, so the menu opens on F; X then picks the item
    // while the popup is open.
    platform::PostKey(withMenu, VK_MENU, true);
    platform::PostKey(withMenu, 'F', true);
    platform::PostKey(withMenu, 'F', false);
    platform::PostKey(withMenu, VK_MENU, false);
    platform::PostKey(withMenu, 'X', true);
    platform::PostKey(withMenu, 'X', false);
    Pump();
    // The menu takes the keys up to X and posts the command; X's release, queued before the
    // command, reaches the window after the menu has closed.
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "keyup 88", "command " + std::to_string(orvelin::kExitCommand)}));
    // The menu bar takes 19 more rows: 480 - 2 x 4 - 19 for the caption - 19 for the bar = 434.
    EXPECT_EQ(withMenu->clientHeight, 434);
}

TEST_F(WindowSystemTest, CopyToTheWindowMapsIndicesThroughTheColourTable) {
    ShowWindow(window, SW_SHOWNORMAL);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = 4;
    info.header.biHeight = 2;  // bottom-up
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.colors[1] = RGBQUAD{0x30, 0x20, 0x10, 0};  // blue, green, red
    info.colors[2] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    ASSERT_NE(bits, nullptr);
    uint8_t *rows = static_cast<uint8_t *>(bits);
    // The bitmap is bottom-up, so the first row in memory is the lower row on screen. The top row
    // 2 0 0 1 lands on client row 0, and the bottom row 1 1 2 2 on client row 1.
    const uint8_t bottom[4] = {1, 1, 2, 2}, top[4] = {2, 0, 0, 1};
    std::copy(bottom, bottom + 4, rows);
    std::copy(top, top + 4, rows + 4);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC dc = GetDC(window);
    // The client is 632 wide, so only x 630 and 631 fit, and they take source columns 0 and 1 of
    // each row.
    EXPECT_TRUE(BitBlt(dc, 630, 0, 4, 2, memory, 0, 0, SRCCOPY)) << "clipped at the right edge";
    const std::vector<uint32_t> &p = window->pixels;
    const int w = window->clientWidth;
    // Top row, columns 0 and 1, hold indices 2 and 0: white, and the zeroed entry 0, black.
    EXPECT_EQ(p[630], 0xFFFFFFu);
    EXPECT_EQ(p[631], 0x000000u);
    // Bottom row, columns 0 and 1, hold index 1. Its blue, green and red bytes 0x30, 0x20 and 0x10
    // read as 0x102030 in the window's red-green-blue pixels.
    EXPECT_EQ(p[w + 630], 0x102030u);
    EXPECT_EQ(p[w + 631], 0x102030u);
    EXPECT_FALSE(BitBlt(dc, 0, 0, 4, 2, memory, 0, 0, PATCOPY)) << "only SRCCOPY";
    ReleaseDC(window, dc);
    // The original bitmap is selected back into the memory DC before the DIB section is deleted,
    // and the DCs are freed after their objects.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// Three kinds of line are refused: an unknown event name, a frame that is not a number, and an
// unknown key name. Lines starting with #, trailing # comments and blank lines are accepted.
TEST_F(WindowSystemTest, ScriptsWithUnknownEventsAreRefused) {
    EXPECT_FALSE(PlatformHeadlessSetScript("5 jump\n"));
    EXPECT_FALSE(PlatformHeadlessSetScript("x key space\n"));
    EXPECT_FALSE(PlatformHeadlessSetScript("5 key nokey\n"));
    EXPECT_TRUE(PlatformHeadlessSetScript("# a comment\n\n5 key space # trailing\n10 close\n"));
}

}  // namespace
}  // namespace gametest
