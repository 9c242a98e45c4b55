// The library as a command-line tool uses it: the headless backend unless one was chosen, the
// emulated display picked before opening, the library's messages printed on standard error,
// one frame buffer, and the frame read back as a picture.
#pragma once

#include <optional>
#include <string>

#include "common/picture.h"
#include "platform/control.h"

namespace pvtool {

class LibrarySession {
public:
    // program prefixes every message printed. Without a display the platform's own setting
    // (POLVEX_DISPLAY, else the palette display) stands.
    LibrarySession(std::string program, std::optional<PlatformDisplay> display);
    // Closes the library when it was opened.
    ~LibrarySession();
    LibrarySession(const LibrarySession &) = delete;
    LibrarySession &operator=(const LibrarySession &) = delete;

    // Opens the library with messages on and makes a width x height frame buffer (bottom-up,
    // as the game makes it). False, after the library's message, when either fails.
    bool Open(int width, int height);

    // The frame buffer as a picture: indexed with the library's palette on palette displays,
    // RGB elsewhere.
    Picture Capture() const;

    // Number of library messages printed so far.
    int messages() const { return messages_; }

private:
    static int OnMessage(HWND owner, const char *text, const char *caption, UINT type,
                         void *context);

    std::string program_;
    bool open_ = false;
    int width_ = 0;
    int height_ = 0;
    int messages_ = 0;
};

}  // namespace pvtool
