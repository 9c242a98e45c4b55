// Guarded frames and pictures for the filler tests.
#include "raster/raster_fixture.h"

#include "core/state.h"
#include "polvex/polvex.h"

namespace rastertest {

// The stride rounds width plus padding up to a multiple of 4, e.g. 8 + 3 becomes 12, and storage
// holds the lines plus guardRows rows above and below, every byte kUntouched.
GuardedFrame::GuardedFrame(int width, int lines, bool bottomUp, int padding, int guardRows)
    : width_(width),
      lines_(lines),
      stride_(((width + padding + 3) / 4) * 4),
      guardRows_(guardRows),
      bottomUp_(bottomUp),
      storage_(static_cast<size_t>(lines + 2 * guardRows) * stride_, kUntouched) {}

void GuardedFrame::Attach() const {
    // frameBits skips the top guard rows; the const_cast lets a const frame be attached even
    // though the library writes through the pointer.
    pv::g_state.frameBits = const_cast<uint8_t *>(storage_.data()) + guardBytes();
    pv::g_state.frameWidth = width_;
    // A positive height marks a bottom-up buffer and a negative one a top-down buffer.
    pv::g_state.frameHeight = bottomUp_ ? lines_ : -lines_;
    pv::g_state.frameStride = stride_;
}

uint8_t GuardedFrame::AtBufferRow(int x, int row) const {
    return storage_[guardBytes() + static_cast<size_t>(row) * stride_ + x];
}

uint8_t GuardedFrame::At(int x, int line) const {
    return AtBufferRow(x, BufferRow(line));
}

// Offsets count from the first pixel byte, so top guard bytes come out negative; a byte is a pixel
// only inside lines * stride and in a column below width, so padding bytes count as outside.
std::vector<long> GuardedFrame::TouchedOutside(size_t max) const {
    std::vector<long> touched;
    const long first = static_cast<long>(guardBytes());
    for (size_t i = 0; i < storage_.size() && touched.size() < max; ++i) {
        const long offset = static_cast<long>(i) - first;
        const bool inPixels = offset >= 0 && offset < static_cast<long>(lines_) * stride_ &&
                              offset % stride_ < width_;
        if (!inPixels && storage_[i] != kUntouched) touched.push_back(offset);
    }
    return touched;
}

std::string GuardedFrame::Numbers() const {
    // At maps each screen line to its buffer row, so the picture reads top line first in either
    // buffer order.
    const auto number = [&](int x, int y) {
        const uint8_t v = At(x, y);
        return v == kUntouched ? std::string(".") : std::to_string(v);
    };
    return pvtest::PixelPicture({0, 0, width_, lines_}, number, " ");
}

std::string GuardedFrame::Shape() const {
    return pvtest::ShapePicture({0, 0, width_, lines_},
                                [&](int x, int y) { return At(x, y) != kUntouched; });
}

// Only pixel bytes in screen coordinates are counted; writes into padding or guards are left to
// TouchedOutside.
int GuardedFrame::CountWritten() const {
    int count = 0;
    for (int y = 0; y < lines_; ++y)
        for (int x = 0; x < width_; ++x) count += At(x, y) != kUntouched;
    return count;
}

void RasterTest::OpenPalette(int layout) {
    Open(layout ? PLATFORM_DISPLAY_PALETTE_ALT : PLATFORM_DISPLAY_PALETTE);
}

namespace {

// The library must never free or write a buffer the test owns once the test lets go of it.
void DetachFrame() {
    // Zeroing width, height and stride along with the pointer leaves no stale geometry for a later
    // fill to use.
    pv::g_state.frameBits = nullptr;
    pv::g_state.frameWidth = pv::g_state.frameHeight = pv::g_state.frameStride = 0;
}

}  // namespace

void RasterTest::ClosePalette() {
    DetachFrame();
    // DetachFrame has already run, so a test that never opened the library or closed it already
    // still gets its frame detached.
    if (!pv::g_state.opened) return;
    // Clearing first means only the boxes raised while closing are checked below.
    messages.clear();
    ClosePolvex();
    EXPECT_EQ(messages.boxes().size(), 0u)
        << "closing reported: " << (messages.boxes().empty() ? "" : messages.boxes()[0].text);
}

void RasterTest::TearDown() {
    // Detaching before the base teardown keeps the library from pointing at storage that dies with
    // the test's frames.
    DetachFrame();
    LibraryTest::TearDown();
}

std::string ShapeOf(int width, int lines, const std::vector<std::vector<int>> &runsPerLine) {
    const auto inRun = [&](int x, int y) {
        if (y >= static_cast<int>(runsPerLine.size())) return false;
        const std::vector<int> &runs = runsPerLine[y];
        // Runs are read in pairs, so a trailing odd value is ignored, and lines past the end of
        // runsPerLine have no run.
        for (size_t k = 0; k + 1 < runs.size(); k += 2) {
            if (runs[k] <= x && x <= runs[k + 1]) return true;
        }
        return false;
    };
    return pvtest::ShapePicture({0, 0, width, lines}, inRun);
}

}  // namespace rastertest
