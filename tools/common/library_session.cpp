// Opening and closing the library for a tool, its messages, and reading the frame back.
#include "common/library_session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "polvex/polvex.h"

namespace pvtool {

LibrarySession::LibrarySession(std::string program, std::optional<PlatformDisplay> display)
    : program_(std::move(program)) {
    // A tool never needs a window; without this a reachable X display would make the platform
    // start its SDL backend for nothing.
    setenv("POLVEX_BACKEND", "headless", 0);
    if (display) PlatformSetDisplay(*display);
    PlatformSetMessageBoxHook(&LibrarySession::OnMessage, this);
}

LibrarySession::~LibrarySession() {
    if (open_) ClosePolvex();
    PlatformSetMessageBoxHook(nullptr, nullptr);
}

int LibrarySession::OnMessage(HWND, const char *text, const char *, UINT, void *context) {
    auto *session = static_cast<LibrarySession *>(context);
    ++session->messages_;
    std::fprintf(stderr, "%s: %s\n", session->program_.c_str(), text ? text : "");
    return IDOK;
}

bool LibrarySession::Open(int width, int height) {
    if (!OpenPolvex(1)) return false;
    open_ = true;
    width_ = width;
    height_ = height;
    return ResizePolvex(nullptr, width, height) != nullptr;
}

Picture LibrarySession::Capture() const {
    void *bits = nullptr;
    HPALETTE palette = nullptr;
    GetVirtualScreen(nullptr, &bits, nullptr, &palette);
    Picture picture;
    picture.width = width_;
    picture.height = height_;
    // The library makes a palette exactly on palette displays, and its frame is then 8 bits
    // deep; elsewhere the frame is 32 bits deep. Rows are padded to whole 32-bit words.
    picture.indexed = palette != nullptr;
    const int depth = picture.indexed ? 8 : 32;
    const size_t stride = (static_cast<size_t>(depth) * width_ + 31) / 32 * 4;
    picture.pixels.resize(static_cast<size_t>(width_) * height_ * picture.BytesPerPixel());
    if (bits == nullptr) return picture;
    const auto *frame = static_cast<const uint8_t *>(bits);
    if (picture.indexed) {
        PALETTEENTRY entries[256] = {};
        GetPaletteEntries(palette, 0, 256, entries);
        for (int i = 0; i < 256; ++i) {
            picture.palette[i] = {entries[i].peRed, entries[i].peGreen, entries[i].peBlue};
        }
    }
    for (int y = 0; y < height_; ++y) {
        // A frame of positive height is bottom-up: its first row in memory is the bottom line.
        const uint8_t *row = frame + static_cast<size_t>(height_ - 1 - y) * stride;
        uint8_t *out =
            picture.pixels.data() + static_cast<size_t>(y) * width_ * picture.BytesPerPixel();
        if (picture.indexed) {
            std::memcpy(out, row, static_cast<size_t>(width_));
            continue;
        }
        // 32-bit pixels are blue, green, red, unused in memory.
        for (int x = 0; x < width_; ++x) {
            out[3 * x] = row[4 * x + 2];
            out[3 * x + 1] = row[4 * x + 1];
            out[3 * x + 2] = row[4 * x];
        }
    }
    return picture;
}

}  // namespace pvtool
