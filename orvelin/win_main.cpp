// The program's start: the window class, the hidden window, the scene, and the message loop.
#include "orvelin/game.h"

namespace orvelin {
namespace {

constexpr UINT kClassStyle = CS_BYTEALIGNCLIENT | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;

bool RegisterMainClass(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    windowClass.style = kClassStyle;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszMenuName = kMenuName;
    windowClass.lpszClassName = kAppName;
    return RegisterClassA(&windowClass) != 0;
}

// Runs until WM_QUIT and returns its exit code. Idle moments invalidate the window, which
// makes the system send the WM_PAINT that renders the next frame; while another application
// is active the loop sleeps instead of rendering.
int MessageLoop() {
    MSG msg;
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else if (game.appActive != 0) {
            InvalidateRect(game.mainWindow, nullptr, TRUE);
        } else {
            WaitMessage();
        }
    }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, char *, int showCommand) {
    game.appInstance = instance;
    if (previous == nullptr && !RegisterMainClass(instance)) {
        ShowMessage(nullptr, "ウインドウクラスが登録できません。", kAppName, MB_ICONWARNING);
        return 0;
    }
    // The window stays hidden until the scene is ready, so a failed start shows only its box.
    game.screenWidth = kWindowWidth;
    game.screenHeight = kWindowHeight;
    game.mainWindow =
        CreateWindowA(kAppName, kAppName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, game.screenWidth,
                      game.screenHeight, nullptr, nullptr, instance, nullptr);
    if (SetupScene() == 0) return 0;
    ShowWindow(game.mainWindow, showCommand);
    return MessageLoop();
}

}  // namespace orvelin
