// Parsing frame dump records.
#include "dump/dump_reader.h"

#include <cstring>
#include <string>
#include <utility>

namespace pvtool {

namespace {

// The library's maker tag: these 19 characters and a zero byte open every dump file.
constexpr char kTag[20] = "Quorvantic3D Frames";
// A record's first byte is its corner count; 0xFF there opens the end-of-frame marker.
constexpr uint8_t kEndByte = 0xFF;
constexpr int kMinCorners = 3;
// The first byte of a record is its corner count, and it must lie in this range.
constexpr int kMaxCorners = 12;

// The value is read little-endian. The top byte is widened to uint32_t before the shift by 24, so
// it does not shift into an int's sign bit. FF FF FF FF gives -1.
int32_t Int32At(const uint8_t *bytes) {
    const uint32_t bits =
        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(bits);
}

}  // namespace

DumpReader::Result DumpReader::Stop(uint64_t offset, const std::string &reason) {
    stopOffset_ = offset;
    // Once past the tag, the stop belongs to the frame after those already finished: after two
    // whole frames, damage anywhere gives frame 3. Inside the tag it is 0.
    stopFrame_ = frames_ + (offset >= sizeof kTag ? 1 : 0);
    reason_ = reason;
    return Result::kStopped;
}

bool DumpReader::ReadBytes(uint8_t *out, size_t count, const char *what) {
    const size_t got = std::fread(out, 1, count, file_);
    // The offset advances by the bytes actually read, so a short read stops at the file's size.
    offset_ += got;
    if (got == count) return true;
    Stop(offset_, std::string("the file ends inside ") + what);
    return false;
}

DumpReader::Result DumpReader::Start() {
    uint8_t tag[sizeof kTag];
    if (!ReadBytes(tag, sizeof tag, "the 20-byte tag")) return Result::kStopped;
    if (std::memcmp(tag, kTag, sizeof tag) != 0) {
        return Stop(0, "not a frame dump: it does not begin with the tag \"Quorvantic3D Frames\"");
    }
    return Result::kFrame;
}

DumpReader::Result DumpReader::Next(DumpFrame *frame) {
    frame->polygons.clear();
    frameStart_ = offset_;
    const int first = std::fgetc(file_);
    // End of file is a clean end only at the first byte of a frame.
    if (first == EOF) return Result::kEnd;
    uint8_t lead = static_cast<uint8_t>(first);
    ++offset_;
    for (;;) {
        // The lead byte has already been counted in offset_, so the record began one byte earlier.
        const uint64_t recordStart = offset_ - 1;
        if (lead == kEndByte) {
            uint8_t second = 0;
            if (!ReadBytes(&second, 1, "an end-of-frame marker")) return Result::kStopped;
            if (second != kEndByte) {
                return Stop(recordStart, "an end-of-frame marker is 0xFF 0xFF, not 0xFF " +
                                             std::to_string(second));
            }
            ++frames_;
            return Result::kFrame;
        }
        if (lead < kMinCorners || lead > kMaxCorners) {
            return Stop(recordStart,
                        "a polygon record has " + std::to_string(lead) + " corners, not 3 to 12");
        }
        // The buffer fits the largest record, 3 + 8 * 12 = 99 bytes. lead was range-checked above,
        // so the read below fits.
        uint8_t body[3 + 8 * kMaxCorners];
        // A record is three colour bytes and then eight bytes per corner: a triangle takes 3 + 24
        // = 27 bytes.
        if (!ReadBytes(body, 3 + 8 * static_cast<size_t>(lead), "a polygon record")) {
            return Result::kStopped;
        }
        DumpPolygon polygon;
        polygon.red = body[0];
        polygon.green = body[1];
        polygon.blue = body[2];
        for (int k = 0; k < lead; ++k) {
            // Corner k has its x at byte 3 + 8k and its y at byte 7 + 8k.
            polygon.corners.push_back({Int32At(body + 3 + 8 * k), Int32At(body + 7 + 8 * k)});
        }
        frame->polygons.push_back(std::move(polygon));
        uint8_t next = 0;
        // A frame must end with a marker, so another lead byte is required after each polygon.
        if (!ReadBytes(&next, 1, "a frame (no end-of-frame marker)")) return Result::kStopped;
        lead = next;
    }
}

}  // namespace pvtool
