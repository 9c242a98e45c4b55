// polvex-dump run as a program: frames recorded by the library in rendering mode 4 come back
// as the very pictures the renderer drew; files cut short or damaged keep the frames before
// the damage and say where it is; the summary; bad usage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/state.h"
#include "polvex/polvex.h"
#include "support/library_fixture.h"
#include "tools/model_files.h"
#include "tools/tool_run.h"

namespace pvtest {
namespace {

namespace fs = std::filesystem;

// POLVEX_DUMP_TOOL is a macro supplied by the build that names the tool program to run.
const std::string kTool = POLVEX_DUMP_TOOL;
constexpr int kWidth = 64;
constexpr int kHeight = 48;
const std::string kSize = "64x48";

// Returns the word the tool's --display option takes for each display. It also forms the test-name
// suffix, and is empty for any other value.
const char *DisplayName(PlatformDisplay display) {
    switch (display) {
        case PLATFORM_DISPLAY_PALETTE:
            return "palette";
        case PLATFORM_DISPLAY_PALETTE_ALT:
            return "palette-alt";
        case PLATFORM_DISPLAY_TRUECOLOR:
            return "truecolor";
    }
    return "";
}

// The library's frame buffer as a picture, read through the library's own state: indices and
// palette on palette displays, RGB otherwise; the buffer is bottom-up.
PngPicture FrameNow() {
    const pv::LibraryState &s = pv::g_state;
    HPALETTE palette = nullptr;
    // Only the palette is asked for. A null handle means a display without a palette, which
    // selects the RGB form below.
    GetVirtualScreen(nullptr, nullptr, nullptr, &palette);
    PngPicture picture;
    picture.width = s.frameWidth;
    picture.height = s.frameHeight;
    picture.indexed = palette != nullptr;
    if (picture.indexed) {
        PALETTEENTRY entries[256];
        // All 256 entries are copied, so the picture's palette can be compared entry for entry
        // with the tool's output.
        EXPECT_EQ(GetPaletteEntries(palette, 0, 256, entries), 256u);
        for (const PALETTEENTRY &e : entries)
            picture.palette.push_back({e.peRed, e.peGreen, e.peBlue});
    }
    for (int y = 0; y < picture.height; ++y) {
        // The buffer is bottom-up, so picture row y comes from buffer row height-1-y; with a
        // height of 48, picture row 0 is buffer row 47.
        const uint8_t *row =
            s.frameBits + static_cast<size_t>(picture.height - 1 - y) * s.frameStride;
        for (int x = 0; x < picture.width; ++x) {
            if (picture.indexed) {
                picture.pixels.push_back(row[x]);
            } else {
                // Each pixel takes 4 bytes in blue, green, red order. The order is reversed to
                // red, green, blue, and the fourth byte is dropped.
                picture.pixels.insert(picture.pixels.end(),
                                      {row[4 * x + 2], row[4 * x + 1], row[4 * x]});
            }
        }
    }
    return picture;
}

PngPicture Read(const fs::path &path) {
    PngPicture picture;
    std::string error;
    EXPECT_TRUE(ReadPng(path, &picture, &error)) << error;
    return picture;
}

std::string FramePath(int frame) {
    char name[32];
    // Frames are numbered from 1 with four digits, for example frames/frame-0003.png.
    std::snprintf(name, sizeof name, "frames/frame-%04d.png", frame);
    return name;
}

class DumpToolTest : public LibraryTest {
protected:
    // Three frames in mode 4 into POLVEX.3DQ: the cube; nothing (the cube not visible); the cube
    // turned and moved so that it crosses the frame's left edge. Keeps what each frame drew,
    // Polvex's count and the file's size after each frame.
    void Record(PlatformDisplay display) {
        Open(display, kWidth, kHeight);
        WriteModelFile("cube.q3d", kCubeObject);
        ObjectData cube{};
        // ReadObjectData must return 1 before the cube can be used in any record.
        ASSERT_EQ(ReadObjectData(&cube, "cube.q3d", "cube"), 1);
        // Dump mode is switched on before any frame is drawn, so each Polvex call below writes its
        // frame to POLVEX.3DQ.
        SetModelMode(PV_MODE_DUMP);
        ObjectStruct records[2] = {};
        // records[0] is placed at (-1400, -800, 700) and turned toward the origin with LookAt.
        SetObjectStruct(&records[0], 1, 0, -1400.0f, -800.0f, 700.0f, 0, 0, 0, nullptr);
        const float target[3] = {0.0f, 0.0f, 0.0f};
        LookAt(&records[0], target);
        const struct {
            int32_t visible;
            float y;
            int32_t yaw;
        } frames[3] = {{1, 0.0f, 0}, {0, 0.0f, 0}, {1, 150.0f, 300}};
        for (const auto &f : frames) {
            // Only the cube's visibility, height and yaw change between frames; the camera record
            // stays as set above.
            SetObjectStruct(&records[1], f.visible, 1, 0.0f, f.y, 0.0f, f.yaw, 0, 0, &cube);
            // Clearing before each frame keeps every picture to a single frame.
            PvPatBlt(0);
            drawn.push_back(Polvex(1, records));
            pictures.push_back(FrameNow());
            // The library writes through a buffer that only closing flushes.
            std::fflush(pv::g_state.dumpFile);
            // After the flush, ends[k] is the file's size once frame k+1 is written, which is also
            // the first byte of the next frame.
            ends.push_back(fs::file_size("POLVEX.3DQ"));
        }
        FreeObjectData(&cube);
        ClosePolvex();
        // These checks guard the recording itself: frame 2 must draw nothing and the others
        // something.
        ASSERT_GT(drawn[0], 0);
        ASSERT_EQ(drawn[1], 0);
        ASSERT_GT(drawn[2], 0);
        // The third frame's cube is cut by the frame's left edge.
        bool edge = false;
        // Frame 2 is empty, so any pixel in column 0 that differs from it shows that frame 3's
        // cube reaches the left edge.
        for (int y = 0; y < kHeight; ++y)
            edge = edge || pictures[2].ColorAt(0, y) != pictures[1].ColorAt(0, y);
        ASSERT_TRUE(edge);
        // The streamed message is evaluated only on failure, when boxes() is not empty, so
        // indexing element 0 there is reached only when a box exists.
        ASSERT_EQ(messages.boxes().size(), 0u) << messages.boxes()[0].text;
    }

    ToolRun Replay(const std::string &file, const std::vector<std::string> &extra = {},
                   const char *display = "palette") {
        // Frames go into the directory "frames" at the recording's 64x48 size. Options in extra
        // are appended after these.
        std::vector<std::string> args = {file,  "-o",        "frames", "--size",
                                         kSize, "--display", display};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunTool(kTool, args);
    }

    // Frames 1 to kept came back exactly and nothing after them was written.
    void ExpectFramesKept(int kept) {
        for (int k = 1; k <= kept; ++k) {
            ASSERT_TRUE(fs::exists(FramePath(k))) << FramePath(k);
            EXPECT_EQ(PictureDifference(Read(FramePath(k)), pictures[k - 1]), "") << "frame " << k;
        }
        // Checking that frame kept+1 is missing shows the tool writes no picture for a partial or
        // damaged frame.
        EXPECT_FALSE(fs::exists(FramePath(kept + 1))) << FramePath(kept + 1);
    }

    std::vector<int32_t> drawn;
    std::vector<PngPicture> pictures;
    std::vector<uintmax_t> ends;
};

class DumpToolDisplayTest : public DumpToolTest,
                            public ::testing::WithParamInterface<PlatformDisplay> {};

TEST_P(DumpToolDisplayTest, DrawsEachRecordedFrameExactlyAsTheRendererDid) {
    Record(GetParam());
    const ToolRun run = Replay("POLVEX.3DQ", {"--summary"}, DisplayName(GetParam()));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ExpectFramesKept(3);
    EXPECT_NE(run.out.find("POLVEX.3DQ: 3 frames"), std::string::npos) << run.out;
    for (int k = 0; k < 3; ++k) {
        // The count is singular only when exactly one polygon was drawn.
        const std::string line = "frame " + std::to_string(k + 1) + ": " +
                                 std::to_string(drawn[k]) +
                                 (drawn[k] == 1 ? " polygon\n" : " polygons\n");
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "in\n" << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, DumpToolDisplayTest,
                         ::testing::Values(PLATFORM_DISPLAY_PALETTE, PLATFORM_DISPLAY_PALETTE_ALT,
                                           PLATFORM_DISPLAY_TRUECOLOR),
                         [](const ::testing::TestParamInfo<PlatformDisplay> &param) {
                             std::string name = DisplayName(param.param);
                             // gtest allows only letters, digits and underscores in parameter
                             // names, so palette-alt becomes palette_alt.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_F(DumpToolTest, AFileCutShortKeepsTheWholeFramesAndSaysWhereItStopped) {
    Record(PLATFORM_DISPLAY_PALETTE);
    const std::vector<uint8_t> whole = ReadBytes("POLVEX.3DQ");
    // The whole file ends exactly where frame 3 ended.
    ASSERT_EQ(whole.size(), ends[2]);
    // Inside frame 3: just after its first byte, in its middle, between the two bytes of its
    // end marker.
    const uintmax_t cuts[] = {ends[1] + 1, (ends[1] + ends[2]) / 2, ends[2] - 1};
    // For example, with ends[1] = 1000 and ends[2] = 1400 the cuts fall at 1001, 1200 and 1399.
    // Each must keep frames 1 and 2 and report the cut inside frame 3, which begins at 1000.
    for (const uintmax_t cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        // Frames from the previous cut are removed so ExpectFramesKept sees only this run's
        // output.
        fs::remove_all("frames");
        WriteBytes("cut.3dq", {whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)});
        const ToolRun run = Replay("cut.3dq");
        EXPECT_EQ(run.status, 1);
        ExpectFramesKept(2);
        const std::string where = "stopped at byte " + std::to_string(cut) + " in frame 3 " +
                                  "(which began at byte " + std::to_string(ends[1]) + ")";
        EXPECT_NE(run.err.find(where), std::string::npos) << where << "\nstderr: " << run.err;
    }
}

TEST_F(DumpToolTest, ADamagedRecordStopsTheFileThere) {
    Record(PLATFORM_DISPLAY_PALETTE);
    const std::vector<uint8_t> whole = ReadBytes("POLVEX.3DQ");
    const struct {
        uintmax_t at;
        uint8_t value;
        int frame;
        // The error is expected to name the first byte of the damaged record or marker, which for
        // a marker is not the byte that was changed.
        uintmax_t stop;  // the damaged record's or marker's first byte
    } cases[] = {
        {ends[1], 2, 3, ends[1]},         // frame 3's first record: 2 corners
        {ends[1], 13, 3, ends[1]},        // 13 corners
        {ends[0] + 1, 0x00, 2, ends[0]},  // frame 2's end marker: 0xFF 0x00
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("byte " + std::to_string(c.at) + " = " + std::to_string(c.value));
        fs::remove_all("frames");
        std::vector<uint8_t> damaged = whole;
        // A record's first byte is its corner count, as Write lays out, so 2 and 13 are counts the
        // tool must refuse. In the third case the second byte of frame 2's 0xFF 0xFF marker
        // becomes 0x00, and frame 2 is lost.
        damaged[c.at] = c.value;
        WriteBytes("damaged.3dq", damaged);
        const ToolRun run = Replay("damaged.3dq");
        EXPECT_EQ(run.status, 1);
        // Damage in frame n keeps frames 1 to n-1.
        ExpectFramesKept(c.frame - 1);
        const std::string where =
            "stopped at byte " + std::to_string(c.stop) + " in frame " + std::to_string(c.frame);
        EXPECT_NE(run.err.find(where), std::string::npos) << where << "\nstderr: " << run.err;
    }
}

TEST_F(DumpToolTest, AFileWithoutTheTagIsNoFrameDump) {
    Record(PLATFORM_DISPLAY_PALETTE);
    std::vector<uint8_t> bytes = ReadBytes("POLVEX.3DQ");
    bytes[0] = 'q';
    WriteBytes("wrong.3dq", bytes);
    // short.3dq holds bytes 1 to 5, five bytes in all, so the tool runs out at byte 5. It is still
    // inside the 20-byte tag, which is Write's 19 characters plus the zero it appends.
    WriteBytes("short.3dq", {bytes.begin() + 1, bytes.begin() + 6});
    const struct {
        const char *file;
        const char *says;
    } cases[] = {{"wrong.3dq", "stopped at byte 0: not a frame dump"},
                 {"short.3dq", "stopped at byte 5: the file ends inside the 20-byte tag"}};
    for (const auto &c : cases) {
        const ToolRun run = Replay(c.file);
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(FramePath(1))) << c.file;
    }
}

// A file made here: frame 1 a red triangle reaching far outside the frame (negative and large
// corners) and a blue quadrilateral over it, frame 2 empty, frame 3 the red triangle again.
class HandMadeDumpToolTest : public DumpToolTest {
protected:
    struct DumpRecord {
        uint8_t red, green, blue;
        std::vector<POINT> corners;
    };

    static void Put(std::vector<uint8_t> &out, int32_t value) {
        // Writes value as four bytes, lowest first, two's complement for negatives. For example,
        // -5 becomes FB FF FF FF.
        const uint32_t bits = static_cast<uint32_t>(value);
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(bits >> (8 * k)));
    }

    void Write(const std::string &path) {
        // The layout is the tag and a zero byte, then for each record its corner count, red, green
        // and blue, then each corner's x and y. Each frame ends with 0xFF 0xFF, so an empty frame
        // is only that marker.
        const std::string tag = "Quorvantic3D Frames";
        std::vector<uint8_t> bytes(tag.begin(), tag.end());
        bytes.push_back(0);
        for (const std::vector<DumpRecord> &frame : frames) {
            for (const DumpRecord &r : frame) {
                bytes.insert(bytes.end(),
                             {static_cast<uint8_t>(r.corners.size()), r.red, r.green, r.blue});
                for (const POINT &p : r.corners) {
                    Put(bytes, p.x);
                    Put(bytes, p.y);
                }
            }
            bytes.insert(bytes.end(), {0xFF, 0xFF});
        }
        WriteBytes(path, bytes);
    }

    // Corners at -100000 and 3000000 lie far outside the 64x48 frame in both directions, so
    // replaying the triangle must clip it.
    const DumpRecord triangle{255, 0, 0, {{-100000, -5}, {60, 3000000}, {50, 10}}};
    // The quadrilateral lies inside the frame and is written after the triangle, so it is drawn
    // over it.
    const DumpRecord quad{0, 0, 255, {{5, 5}, {30, 8}, {40, 40}, {8, 30}}};
    const std::vector<std::vector<DumpRecord>> frames{{triangle, quad}, {}, {triangle}};
};

// Totals are 2 + 0 + 1 = 3 polygons: red appears twice (the triangle in frames 1 and 3) and blue
// once. Without -o the summary run must create no frames directory.
TEST_F(HandMadeDumpToolTest, SummaryCountsFramesPolygonsAndColours) {
    Write("made.3dq");
    const ToolRun run = RunTool(kTool, {"made.3dq", "--summary"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "made.3dq: 3 frames, 3 polygons\n"
              "frame 1: 2 polygons\n"
              "frame 2: 0 polygons\n"
              "frame 3: 1 polygon\n"
              "colours: 2\n"
              "  #ff0000 2 polygons\n"
              "  #0000ff 1 polygon\n");
    EXPECT_FALSE(fs::exists("frames"));
}

TEST_F(HandMadeDumpToolTest, RecordsAreDrawnByTheHalftoneFillerInFileOrder) {
    Write("made.3dq");
    Open(PLATFORM_DISPLAY_PALETTE, kWidth, kHeight);
    for (const std::vector<DumpRecord> &frame : frames) {
        PvPatBlt(0);
        for (const DumpRecord &r : frame) {
            PvFillPolygonHalftone(r.corners.data(), static_cast<int32_t>(r.corners.size()),
                                  r.red | r.green << 8 | static_cast<uint32_t>(r.blue) << 16);
        }
        pictures.push_back(FrameNow());
    }
    // The quadrilateral covers part of the triangle: the order shows.
    EXPECT_NE(PictureDifference(pictures[0], pictures[2]), "");
    const ToolRun run = Replay("made.3dq");
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectFramesKept(3);
}

// Usage errors exit with 2 and name the offending option or FILE. A file that cannot be read exits
// with 1 and names the file. In every case no frame is written.
TEST_F(DumpToolTest, BadUsageAndMissingFiles) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char *says;
    } cases[] = {
        {{"x.3dq"}, 2, "--output"},
        {{"x.3dq", "-o", "frames", "--size", "64by48"}, 2, "--size"},
        {{"x.3dq", "-o", "frames", "--display", "vga"}, 2, "--display"},
        {{"x.3dq", "-o", "frames", "--frames"}, 2, "--frames"},
        {{}, 2, "FILE"},
        {{"x.3dq", "-o", "frames"}, 1, "x.3dq"},
    };
    for (const auto &c : cases) {
        std::string line;
        for (const std::string &a : c.args) line += a + " ";
        // The joined arguments only label failures; the tool gets them as separate arguments.
        const ToolRun run = RunTool(kTool, c.args);
        EXPECT_EQ(run.status, c.status) << line;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << line << "\nstderr: " << run.err;
        EXPECT_FALSE(fs::exists(FramePath(1))) << line;
    }
    // --help succeeds on its own and prints the usage line to standard output.
    const ToolRun help = RunTool(kTool, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: polvex-dump"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace pvtest
