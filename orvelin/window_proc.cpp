// The main window's procedure: turns window messages into library calls and game input.
#include "orvelin/game.h"

namespace orvelin {
namespace {

constexpr float kSteerStep = 0.05f;  // radians a press of Left or Right turns

// The same for a key's code (WM_KEYDOWN) and a character (WM_CHAR): typing "%", "&", "'",
// "(" or a space acts like the arrow keys and Space, whose codes they share.
void Key(WPARAM code) {
    if (code == VK_RIGHT) {
        game.steerAngle += kSteerStep;
    } else if (code == VK_LEFT) {
        game.steerAngle -= kSteerStep;
    }
    if (code == VK_UP) game.bounceFrames = kShortBounceFrames;
    if (code == VK_DOWN) game.bounceFrames = kLongBounceFrames;
    const float height = game.objects[kCamera].z;
    if (code == VK_SPACE && (height >= kBand || height <= -kBand)) game.restartRequest = 1;
}

LRESULT RealizeInWindow(HWND window) {
    HDC dc = GetDC(window);
    const LRESULT realized = PvRealizePalette(dc);
    ReleaseDC(window, dc);
    return realized;
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    PvRealizePalette(dc);
    GameFrame(dc);
    EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            for (ObjectData &model : game.models) FreeObjectData(&model);
            ClosePolvex();
            PostQuitMessage(0);
            break;
        case WM_SIZE:
            game.screenWidth = LOWORD(lParam);
            game.screenHeight = HIWORD(lParam);
            game.frameDC = ResizePolvex(window, game.screenWidth, game.screenHeight);
            SetScreenDistance(static_cast<float>(game.screenWidth / 2));
            break;
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_ACTIVATEAPP:
            game.appActive = static_cast<int32_t>(wParam);
            break;
        case WM_KEYDOWN:
        case WM_CHAR:
            Key(wParam);
            break;
        case WM_KEYUP:
            if (wParam == VK_UP || wParam == VK_DOWN) game.bounceFrames = kNormalBounceFrames;
            break;
        case WM_LBUTTONDOWN:
            game.viewMode = (game.viewMode + 1) % kCycledModes;
            SetModelMode(game.viewMode);
            break;
        case WM_COMMAND:
            if (LOWORD(wParam) == kExitCommand) SendMessageA(window, WM_DESTROY, 0, 0);
            break;
        case WM_QUERYNEWPALETTE:
            return RealizeInWindow(window);
        case WM_PALETTECHANGED:
            if (reinterpret_cast<HWND>(wParam) == window) break;
            return RealizeInWindow(window);
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace orvelin
