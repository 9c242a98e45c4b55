// Windows: creation with the outer-size metrics, showing, activation, resizing, destruction,
// the default window procedure, and the client-area backing store that window DCs draw into.
#include "user/window.h"

#include <algorithm>
#include <memory>

#include "backends/backend.h"
#include "user/window_class.h"

namespace platform {
namespace {

// Live windows in creation order. IsLiveWindow searches this list, so removing a window from it in
// DestroyWindow is what makes its handle dead. FocusWindow scans it from the end.
std::vector<HWND> g_windows;
// Destroyed windows stay allocated, so that a handle used after destruction (a window
// procedure still returning, a stale MSG) is recognised as dead instead of dangling.
std::vector<std::unique_ptr<HWND__>> g_records;
// Whether the program has focus. SetApplicationActive sends messages only when this flips.
bool g_active = false;

void SizeBackingStore(HWND window, int width, int height) {
    // Negative sizes become 0. The store is reallocated and zeroed (black) on every call, so
    // earlier drawing is lost. The product is taken in size_t so it cannot overflow int.
    window->clientWidth = std::max(0, width);
    window->clientHeight = std::max(0, height);
    window->pixels.assign(static_cast<size_t>(window->clientWidth) * window->clientHeight, 0);
}

// Client size of an outer size under the window's style and menu.
void ClientFromOuter(HWND window, int width, int height) {
    // A sizing frame takes precedence over the thin border. Either WS_CAPTION bit alone still
    // gives the thin border, but the caption height is added only when both bits are set. Example:
    // 640 x 480 with WS_THICKFRAME, WS_CAPTION and a 19-pixel menu bar gives 640 - 8 = 632 by 480
    // - 8 - 19 - 19 = 434.
    int frame = 0;
    if (window->style & WS_THICKFRAME) {
        frame = kFrameWidth;
    } else if ((window->style & WS_CAPTION) != 0) {
        frame = kBorderWidth;
    }
    int chrome = 2 * frame;
    if ((window->style & WS_CAPTION) == WS_CAPTION) chrome += kCaptionHeight;
    SizeBackingStore(window, width - 2 * frame, height - chrome - MenuBarHeight(window));
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(window, message, wParam, lParam);
}

void SendSize(HWND window) {
    // wParam is 0. The client width goes in the low word of lParam and the height in the high
    // word.
    Send(window, WM_SIZE, 0, MAKELPARAM(window->clientWidth, window->clientHeight));
}

// Focus arriving on a palette display: the window may realise its palette, and when that
// changed the system palette every window hears who changed it.
void PaletteMessages(HWND focus) {
    // FocusWindow may return null, so the liveness check covers that case too.
    if (!DisplayHasPalette() || !IsLiveWindow(focus)) return;
    // A result of 0 or less means realising the palette changed nothing, so no WM_PALETTECHANGED
    // is sent.
    if (Send(focus, WM_QUERYNEWPALETTE, 0, 0) <= 0) return;
    // Iterates over a copy because a handler may create or destroy windows. The IsLiveWindow check
    // skips windows destroyed during the loop.
    const std::vector<HWND> windows = g_windows;
    for (HWND w : windows) {
        if (IsLiveWindow(w)) Send(w, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(focus), 0);
    }
}

HWND FocusWindow() {
    // Picks the most recently created visible window, or returns null when none is visible.
    for (auto it = g_windows.rbegin(); it != g_windows.rend(); ++it) {
        if ((*it)->visible) return *it;
    }
    return nullptr;
}

LRESULT EraseBackground(HWND window, HDC dc) {
    // Returning 0 without a class brush makes BeginPaint report fErase as TRUE. Otherwise the
    // whole client area is filled with the brush, and the DC's previous selection is restored
    // afterwards.
    if (window->background == nullptr) return 0;
    RECT rect{0, 0, window->clientWidth, window->clientHeight};
    HGDIOBJ previous = SelectObject(dc, window->background);
    PatBlt(dc, 0, 0, rect.right, rect.bottom, PATCOPY);
    SelectObject(dc, previous);
    return 1;
}

}  // namespace

const std::vector<HWND> &LiveWindows() {
    return g_windows;
}

bool IsLiveWindow(HWND window) {
    return window != nullptr &&
           std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end();
}

Surface WindowSurface(HWND window) {
    // Returns an empty surface for a dead window or a zero-sized client. The pitch is width * 4
    // bytes, because rows are unpadded 32-bit pixels.
    if (!IsLiveWindow(window) || window->pixels.empty()) return {};
    Surface surface;
    surface.top = reinterpret_cast<uint8_t *>(window->pixels.data());
    surface.pitch = static_cast<ptrdiff_t>(window->clientWidth) * 4;
    surface.width = window->clientWidth;
    surface.height = window->clientHeight;
    surface.bitCount = 32;
    return surface;
}

void ResizeClient(HWND window, int width, int height) {
    if (!IsLiveWindow(window)) return;
    // An unchanged size sends no WM_SIZE. The store is resized before WM_SIZE, so the handler
    // already sees the new size.
    if (width == window->clientWidth && height == window->clientHeight) return;
    SizeBackingStore(window, width, height);
    SendSize(window);
    if (window->classStyle & (CS_HREDRAW | CS_VREDRAW)) InvalidateRect(window, nullptr, TRUE);
}

bool ApplicationActive() {
    return g_active;
}

void SetApplicationActive(bool active) {
    if (active == g_active) return;
    g_active = active;
    const std::vector<HWND> windows = g_windows;
    for (HWND w : windows) {
        if (IsLiveWindow(w)) Send(w, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
    }
    if (active) PaletteMessages(FocusWindow());
}

void ResetWindowSystem() {
    // The backend drops each window first. Clearing g_records then frees every record, and the
    // HWND__ destructor deletes any menu still owned.
    for (HWND w : g_windows) ActiveBackend().DestroyWindow(w);
    g_windows.clear();
    g_records.clear();
    g_active = false;
    ResetQueue();
    ResetClasses();
}

}  // namespace platform

extern "C" {

// The extended style, position, parent and creation parameter are ignored. An unregistered class
// name gives null.
PLATFORM_API HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int, int,
                                  int width, int height, HWND, HMENU menu, HINSTANCE instance,
                                  void *) {
    using namespace platform;
    const WindowClass *windowClass = FindClass(className);
    if (windowClass == nullptr) return nullptr;
    auto record = std::make_unique<HWND__>();
    HWND window = record.get();
    window->className = windowClass->name;
    window->title = windowName != nullptr ? windowName : "";
    window->proc = windowClass->proc;
    window->classStyle = windowClass->style;
    window->style = style;
    window->background = windowClass->background;
    window->menu = menu;
    // An explicit menu wins. Otherwise the class's menu resource is loaded as a fresh copy that
    // the window owns.
    if (window->menu == nullptr && !windowClass->menuName.empty()) {
        window->menu = LoadMenuA(instance, windowClass->menuName.c_str());
    }
    if (width == CW_USEDEFAULT) width = 640;
    if (height == CW_USEDEFAULT) height = 480;
    ClientFromOuter(window, width, height);
    // On backend failure the unique_ptr frees the record (and its menu) when the function returns.
    if (!ActiveBackend().CreateWindow(window)) return nullptr;
    // The window is registered as live before WM_CREATE, so its procedure can use the handle. If
    // WM_CREATE returns -1, DestroyWindow runs and null is returned, while the record stays
    // allocated.
    g_records.push_back(std::move(record));
    g_windows.push_back(window);
    if (SendMessageA(window, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

// Returns whether the window was visible before. The first showing sends WM_SIZE (the
// program learns its client size here) and then activates the program.
PLATFORM_API BOOL ShowWindow(HWND window, int command) {
    using namespace platform;
    if (!IsLiveWindow(window)) return FALSE;
    const bool wasVisible = window->visible;
    const bool show = command != SW_HIDE;
    // Showing an already-shown window, or hiding a hidden one, changes nothing.
    if (show == wasVisible) return wasVisible ? TRUE : FALSE;
    window->visible = show;
    ActiveBackend().ShowWindow(window, show);
    SendMessageA(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!show) return TRUE;
    if (!window->everShown) {
        window->everShown = true;
        SendSize(window);
    }
    // Each showing queues a full repaint with erase.
    InvalidateRect(window, nullptr, TRUE);
    // The first activation sends WM_ACTIVATEAPP to every window and then the palette messages.
    // Later showings only offer the palette to this window.
    if (!ApplicationActive()) {
        SetApplicationActive(true);
    } else {
        PaletteMessages(window);
    }
    return FALSE;
}

// WM_DESTROY runs while the window is still live, so that its procedure can use it; after
// that its queued messages are dropped and the handle is dead.
PLATFORM_API BOOL DestroyWindow(HWND window) {
    using namespace platform;
    // The destroying flag refuses a nested DestroyWindow from a WM_DESTROY handler.
    if (!IsLiveWindow(window) || window->destroying) return FALSE;
    window->destroying = true;
    SendMessageA(window, WM_DESTROY, 0, 0);
    ActiveBackend().DestroyWindow(window);
    g_windows.erase(std::find(g_windows.begin(), g_windows.end(), window));
    DropQueuedMessages(window);
    // The menu is nulled after deletion so the record's destructor does not free it again. The
    // record itself stays in g_records.
    delete window->menu;
    window->menu = nullptr;
    window->pixels.clear();
    return TRUE;
}

PLATFORM_API LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace platform;
    if (!IsLiveWindow(window)) return 0;
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        // WM_PAINT validates the window without drawing anything. EndPaint then presents the
        // backing store.
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return EraseBackground(window, reinterpret_cast<HDC>(wParam));
        case WM_SYSKEYDOWN:
            if (wParam == 0x73) SendMessageA(window, WM_CLOSE, 0, 0);  // Alt+F4
            return 0;
        case WM_SYSCHAR:
            MenuMnemonic(window, wParam);
            return 0;
        case WM_NCLBUTTONDOWN:
            // Casting to int16_t keeps a negative x coordinate from the low word.
            MenuBarClick(window, static_cast<int16_t>(LOWORD(lParam)));
            return 0;
        default:
            return 0;
    }
}

PLATFORM_API BOOL GetClientRect(HWND window, RECT *rect) {
    using namespace platform;
    if (!IsLiveWindow(window) || rect == nullptr) return FALSE;
    *rect = RECT{0, 0, window->clientWidth, window->clientHeight};
    return TRUE;
}

}  // extern "C"
