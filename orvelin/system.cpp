// The game's calls that the system provides differently on Windows and on the platform layer.
// Message boxes: the texts are UTF-8 in the sources; the platform layer shows them as they are,
// and Windows gets them as UTF-16 through MessageBoxW, so that they read the same whatever the
// system's code page. The clock: the platform layer keeps the program clock (so that tests can
// drive it); on Windows it is the C runtime's clock().
#include "orvelin/game.h"

#ifdef _WIN32
#include <ctime>
#include <string>
#else
#include "platform/control.h"
#endif

namespace orvelin {

#ifdef _WIN32

namespace {

std::wstring Wide(const char *text) {
    if (text == nullptr) return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1));  // without the terminator
    return wide;
}

}  // namespace

int ShowMessage(HWND owner, const char *text, const char *caption, UINT type) {
    return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), type);
}

int32_t ProgramClock() {
    return static_cast<int32_t>(std::clock() * 1000 / CLOCKS_PER_SEC);
}

#else

int ShowMessage(HWND owner, const char *text, const char *caption, UINT type) {
    return MessageBoxA(owner, text, caption, type);
}

int32_t ProgramClock() {
    return PlatformProgramClock();
}

#endif

}  // namespace orvelin
