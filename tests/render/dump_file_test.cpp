// The frame dump of ModelMode 4: the file's exact bytes, its order against the fills, and the
// fall-back when it cannot be created.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/state.h"
#include "render/render_scene.h"

namespace pvtest {
namespace {

// Reads the whole dump from the working directory in binary; a missing file gives an empty vector.
std::vector<uint8_t> ReadDump() {
    std::ifstream in("POLVEX.3DQ", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Turns bytes from index from onward into upper-case hex pairs separated by single spaces, so
// {0x03, 0xFF} gives "03 FF"; a from at or past the end gives an empty string.
std::string Hex(const std::vector<uint8_t> &bytes, size_t from = 0) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t k = from; k < bytes.size(); ++k) {
        if (k > from) text += ' ';
        text += digits[bytes[k] >> 4];
        text += digits[bytes[k] & 15];
    }
    return text;
}

const char kTag[] =
    "51 75 6F 72 76 61 6E 74 69 63 33 44 20 46 72 61 6D 65 73 00";  // "Quorvantic3D Frames"

class DumpFileTest : public RenderTest {
protected:
    // remove_all also deletes the directory that the fall-back test puts in the file's place, so
    // each test starts with no file of that name.
    void SetUp() override { std::filesystem::remove_all("POLVEX.3DQ"); }
    void TearDown() override {
        RenderTest::TearDown();
        std::filesystem::remove_all("POLVEX.3DQ");
    }
    // The library writes through a buffer that only its close flushes.
    static std::vector<uint8_t> FlushAndRead() {
        // Flushes only while a file is open; after a failed open or a close the pointer is null,
        // and whatever is on disk is read.
        if (pv::g_state.dumpFile) std::fflush(pv::g_state.dumpFile);
        return ReadDump();
    }
};

TEST_F(DumpFileTest, EmptyFramesWriteTheTagOnceAndOneEndMarkerEach) {
    OpenFrame(64, 48);
    SetModelMode(PV_MODE_DUMP);
    EXPECT_EQ(Render({}), 0);
    EXPECT_EQ(Render({}), 0);
    // Two frames with no polygons: the tag is written only once, and each frame then adds its own
    // FF FF end marker.
    EXPECT_EQ(Hex(FlushAndRead()), std::string(kTag) + " FF FF FF FF");
    // Closing flushes and closes the file; nothing more is written.
    ClosePolvex();
    EXPECT_EQ(pv::g_state.dumpFile, nullptr);
    // The bytes on disk after closing match those read before it.
    EXPECT_EQ(Hex(ReadDump()), std::string(kTag) + " FF FF FF FF");
}

TEST_F(DumpFileTest, OneTriangleIsOneRecordOfCornersAndColour) {
    OpenFrame(64, 48);
    SetModelMode(PV_MODE_DUMP);
    // Unlit, so the record carries the pre-lit colour; corners (32,24) (42,24) (32,14).
    ObjectData *triangle = Keep(MakePolygonModel({{0, 0, 0}, {0, 10, 0}, {0, 0, 10}}, 255, 0, 0));
    camera.x = -300;
    // Seen from -x the minimal triangle faces away; turned round it faces the camera.
    ObjectStruct turned = Placed(triangle, 0, 0, 0, 0);
    turned.yaw = 2048;
    EXPECT_EQ(Render({turned}), 1);
    const ColorBytes c = triangle->pln[0].color;
    char colour[16];
    std::snprintf(colour, sizeof colour, "%02X %02X %02X", c.red, c.green, c.blue);
    // The first 20 bytes are the tag. The record is the corner count 03, three colour bytes, then
    // each corner as two 4-byte little-endian integers: 20 00 00 00 is 32, 18 is 24, 2A is 42 and
    // 0E is 14. FF FF ends the frame.
    EXPECT_EQ(Hex(FlushAndRead(), 20), std::string("03 ") + colour +
                                           " 20 00 00 00 18 00 00 00"
                                           " 2A 00 00 00 18 00 00 00"
                                           " 20 00 00 00 0E 00 00 00"
                                           " FF FF");
}

TEST_F(DumpFileTest, RecordsFollowTheDrawingOrderFarthestFirst) {
    OpenFrame(64, 48);
    SetModelMode(PV_MODE_DUMP);
    // Three overlapping squares listed nearest first; the record order must be the reverse,
    // and replaying the records as halftone fills must give the same picture.
    ObjectData *red = Keep(MakeSquareFacingCamera(10, 255, 0, 0));
    ObjectData *green = Keep(MakeSquareFacingCamera(10, 0, 255, 0));
    ObjectData *blue = Keep(MakeSquareFacingCamera(10, 0, 0, 255));
    EXPECT_EQ(Render({Placed(red, 100, 0, 0, 0), Placed(green, 200, 8, 0, 0),
                      Placed(blue, 300, 16, 0, 0)}),
              3);
    // Keeps the rendered picture so that it can be compared with the replayed fills below.
    std::vector<uint8_t> frame(pv::g_state.frameBits,
                               pv::g_state.frameBits + pv::g_state.frameStride * 48);
    PvPatBlt(0);

    const std::vector<uint8_t> dump = FlushAndRead();
    std::vector<uint32_t> colours;
    // Parsing starts at 20, just past the tag.
    size_t at = 20;
    // A count byte of FF is the frame's end marker, which stops the replay.
    while (at < dump.size() && dump[at] != 0xFF) {
        const int n = dump[at];
        // Colours are packed as red | green << 8 | blue << 16, so the shifts 16, 8 and 0 below
        // pick out blue, green and red.
        colours.push_back(dump[at + 1] | dump[at + 2] << 8 | dump[at + 3] << 16);
        std::vector<POINT> points(n);
        for (int k = 0; k < n; ++k) {
            std::memcpy(&points[k].x, &dump[at + 4 + 8 * k], 4);
            std::memcpy(&points[k].y, &dump[at + 8 + 8 * k], 4);
        }
        PvFillPolygonHalftone(points.data(), n, colours.back());
        // Each record takes 4 bytes plus 8 per corner: a triangle's record is 4 + 24 = 28 bytes.
        at += 4 + 8 * n;
    }
    // Only the two marker bytes may follow the last record, which proves the file holds exactly
    // one frame.
    EXPECT_EQ(at + 2, dump.size());
    ASSERT_EQ(colours.size(), 3u);
    auto channel = [](uint32_t colour, int shift) { return (colour >> shift) & 0xFF; };
    EXPECT_GT(channel(colours[0], 16), 0u) << "blue, farthest, first";
    EXPECT_GT(channel(colours[1], 8), 0u) << "green second";
    EXPECT_GT(channel(colours[2], 0), 0u) << "red, nearest, last";
    // The fills replayed in file order must reproduce the captured picture byte for byte.
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), pv::g_state.frameBits));
}

TEST_F(DumpFileTest, FileThatCannotBeCreatedFallsBackToHalftone) {
    // A directory with the dump's name makes creating the file fail.
    std::filesystem::create_directory("POLVEX.3DQ");
    OpenFrame(64, 48);
    ObjectData *square = Keep(MakeSquareFacingCamera(10, 0, 200, 0));
    SetModelMode(PV_MODE_HALFTONE);
    Render({Placed(square, 100, 0, 0)});
    // The halftone picture of the same scene, for comparison with the fall-back frame.
    std::vector<uint8_t> halftone(pv::g_state.frameBits,
                                  pv::g_state.frameBits + pv::g_state.frameStride * 48);
    PvPatBlt(0);

    SetModelMode(PV_MODE_DUMP);
    messages.clear();
    EXPECT_EQ(Render({Placed(square, 100, 0, 0)}), 1);
    // Exactly one message is reported for the failed open.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"'POLVEX.3DQ'がオープンできません。"});
    EXPECT_EQ(GetModelMode(), PV_MODE_HALFTONE);
    // The fall-back frame must match the halftone picture captured above.
    EXPECT_TRUE(std::equal(halftone.begin(), halftone.end(), pv::g_state.frameBits));
    EXPECT_EQ(pv::g_state.dumpFile, nullptr);

    // Selecting the dump again retries the file.
    std::filesystem::remove_all("POLVEX.3DQ");
    SetModelMode(PV_MODE_DUMP);
    // A frame with no polygons is enough to make the renderer open the file again.
    Render({});
    EXPECT_NE(pv::g_state.dumpFile, nullptr);
}

TEST_F(DumpFileTest, FramesOfOtherModesInBetweenLeaveTheFileOpenAndUntouched) {
    OpenFrame(64, 48);
    SetModelMode(PV_MODE_DUMP);
    Render({});
    SetModelMode(PV_MODE_SOLID);
    Render({Placed(Keep(MakeSquareFacingCamera(10, 0, 200, 0)), 100, 0, 0)});
    SetModelMode(PV_MODE_DUMP);
    Render({});
    // Only the two dump frames wrote end markers. The tag appears once, so the file stayed open
    // across the solid frame, and that frame added nothing to it.
    EXPECT_EQ(Hex(FlushAndRead()), std::string(kTag) + " FF FF FF FF");
}

}  // namespace
}  // namespace pvtest
