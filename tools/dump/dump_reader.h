// Reading a frame dump file ("POLVEX.3DQ", written by the library in rendering mode 4): the
// 20-byte tag, then per frame its polygon records in drawing order and an end marker.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "polvex/polvex.h"

namespace pvtool {

// One drawn polygon: its corner count is corners.size(), 3 to 12.
struct DumpPolygon {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    std::vector<POINT> corners;

    // As the fillers take it: 0x00BBGGRR.
    uint32_t color() const { return red | green << 8 | static_cast<uint32_t>(blue) << 16; }
};

struct DumpFrame {
    std::vector<DumpPolygon> polygons;
};

// Reads frames one at a time from an open file, which it does not own.
class DumpReader {
public:
    enum class Result {
        kFrame,    // a whole frame was read
        kEnd,      // the file ended after the last whole frame
        kStopped,  // the file is cut short or not what it should be: see stop()
    };

    explicit DumpReader(std::FILE *file) : file_(file) {}

    // Reads the tag; kStopped when it is missing or wrong, else kFrame.
    Result Start();
    // Reads the next frame into *frame.
    Result Next(DumpFrame *frame);

    // Why and where reading stopped: a sentence, the byte offset of the first byte that could
    // not be used (the file's size when it ends too early), the 1-based number of the frame it
    // belongs to (0 for the tag), and the offset at which that frame began.
    const std::string &reason() const { return reason_; }
    uint64_t stopOffset() const { return stopOffset_; }
    int stopFrame() const { return stopFrame_; }
    uint64_t frameStart() const { return frameStart_; }

private:
    // Reads count bytes; false (having set the stop) when the file ends first.
    bool ReadBytes(uint8_t *out, size_t count, const char *what);
    Result Stop(uint64_t offset, const std::string &reason);

    std::FILE *file_;
    uint64_t offset_ = 0;
    int frames_ = 0;
    std::string reason_;
    uint64_t stopOffset_ = 0;
    int stopFrame_ = 0;
    uint64_t frameStart_ = 0;
};

}  // namespace pvtool
