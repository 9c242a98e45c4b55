// polvex-render run as a program: pictures of small models made here and of the real models,
// compared exactly with stored expectations; the layout of --all, the framing of the default
// camera, and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "polvex/polvex.h"
#include "support/library_fixture.h"
#include "tools/model_files.h"
#include "tools/tool_run.h"

namespace pvtest {
namespace {

namespace fs = std::filesystem;

// Build-time macros give the tool's path and the model folders. The teapot and the game file are
// read where they lie; the small models are written fresh into the working folder.
const std::string kTool = POLVEX_RENDER_TOOL;
const std::string kTeapot = std::string(POLVEX_MODELS_DIR) + "/utah_teapot.q3d";
const std::string kGame = std::string(POLVEX_SOURCE_DIR) + "/orvelin/try.q3d";

// The models of the tests: cube.q3d (cube), shapes.q3d (cube, pyramid, slab), broken.q3d.
void WriteModels() {
    // shapes.q3d holds cube, pyramid and slab in that order, and the --all grid test relies on
    // that order for its cells.
    WriteModelFile("cube.q3d", kCubeObject);
    WriteModelFile("shapes.q3d", std::string(kCubeObject) + kPyramidObject + kSlabObject);
    WriteModelFile("broken.q3d", kBrokenObject);
}

// EXPECT rather than ASSERT: a failed read records a failure but still returns an empty 0x0
// picture, so the caller goes on and reports its own differences.
PngPicture Read(const fs::path &path) {
    PngPicture picture;
    std::string error;
    EXPECT_TRUE(ReadPng(path, &picture, &error)) << error;
    return picture;
}

// The w x h part of picture with its top-left pixel at (left, top).
PngPicture Crop(const PngPicture &picture, int left, int top, int w, int h) {
    // Copying the whole picture keeps indexed and the palette, and only the pixels are rebuilt.
    // The w x h box must lie inside picture. For a 40x30 crop at (40,30) of an 80x60 RGB picture,
    // the first row starts at byte (30*80+40)*3 = 7320.
    PngPicture out = picture;
    out.width = w;
    out.height = h;
    const int bytes = picture.indexed ? 1 : 3;
    out.pixels.clear();
    for (int y = top; y < top + h; ++y) {
        const auto row =
            picture.pixels.begin() + (static_cast<size_t>(y) * picture.width + left) * bytes;
        out.pixels.insert(out.pixels.end(), row, row + static_cast<size_t>(w) * bytes);
    }
    return out;
}

// Smallest box holding every pixel whose colour differs from the top-left pixel's.
struct Box {
    // With these start values, the first painted pixel sets all four edges. When no pixel differs
    // from the background, right stays -1, and the --all test checks for that in its empty cell.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
};

Box PaintedBox(const PngPicture &picture) {
    Box box;
    // The top-left pixel is taken as the background, so this works only when the picture's corner
    // is left unpainted.
    const auto background = picture.ColorAt(0, 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.ColorAt(x, y) == background) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

class RenderToolTest : public LibraryTest {
protected:
    // Every test starts with the three model files written afresh.
    void SetUp() override { WriteModels(); }
};

struct PictureCase {
    // It is both the gtest case name and the file name of the expectation, expected/<name>.png.
    const char *name;
    std::vector<std::string> args;  // all but -o
};

// gtest prints a parameter through PrintTo in its messages, and this shows the case name instead
// of raw bytes.
void PrintTo(const PictureCase &c, std::ostream *out) {
    *out << c.name;
}

class RenderToolPictureTest : public RenderToolTest,
                              public ::testing::WithParamInterface<PictureCase> {};

TEST_P(RenderToolPictureTest, DrawsTheExpectedPicture) {
    const PictureCase &c = GetParam();
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "picture.png"});
    const ToolRun run = RunTool(kTool, args);
    // ASSERT stops a failed run before it compares a picture that was never written. A good run
    // must also leave stderr empty.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ExpectPictureMatches("picture.png", c.name);
}

// The generator uses each case name as the test's name, so names must stay unique and made of
// letters, digits and underscores only. cube_halftone passes no --mode, so it pins whatever the
// tool draws by default.
INSTANTIATE_TEST_SUITE_P(
    Pictures, RenderToolPictureTest,
    ::testing::Values(
        PictureCase{"cube_wireframe", {"cube.q3d", "cube", "--size", "64x48", "--mode", "0"}},
        PictureCase{"cube_solid", {"cube.q3d", "cube", "--size", "64x48", "--mode", "1"}},
        PictureCase{"cube_halftone", {"cube.q3d", "cube", "--size", "64x48"}},
        PictureCase{"cube_gouraud", {"cube.q3d", "cube", "--size", "64x48", "--mode", "3"}},
        PictureCase{"cube_truecolor",
                    {"cube.q3d", "cube", "--size", "64x48", "--display", "truecolor"}},
        PictureCase{
            "cube_palette_alt",
            {"cube.q3d", "cube", "--size", "64x48", "--display", "palette-alt", "--mode", "3"}},
        PictureCase{
            "cube_camera_light",
            {"cube.q3d", "cube", "--size", "64x48", "--mode", "1", "--yaw", "-150", "--pitch",
             "-20", "--distance", "300", "--light", "1,1,0", "--ambient", "0.3"}},
        PictureCase{"shapes_all", {"shapes.q3d", "--all", "--size", "40x30", "--mode", "3"}},
        PictureCase{"teapot_gouraud", {kTeapot, "utah_teapot", "--size", "160x120", "--mode", "3"}},
        PictureCase{"stage_halftone", {kGame, "stage", "--size", "160x120"}},
        PictureCase{"ball_solid", {kGame, "ball", "--size", "96x72", "--mode", "1"}}),
    [](const ::testing::TestParamInfo<PictureCase> &param) { return param.param.name; });

TEST_F(RenderToolTest, TurntableWritesOneNumberedPicturePerTurn) {
    // --turntable 3 with -o spin.png must write spin-0001.png to spin-0003.png and no file under
    // the plain name.
    const ToolRun run = RunTool(
        kTool, {"cube.q3d", "cube", "--size", "48x36", "--turntable", "3", "-o", "spin.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists("spin.png"));
    EXPECT_FALSE(fs::exists("spin-0004.png"));
    for (const char *name : {"spin-0001", "spin-0002", "spin-0003"}) {
        ASSERT_TRUE(fs::exists(std::string(name) + ".png")) << name;
        // name + 4 skips "spin", so spin-0002 is compared with the expectation
        // cube_turntable-0002.
        ExpectPictureMatches(std::string(name) + ".png",
                             std::string("cube_turntable") + (name + 4));
    }
    // Three turns of a third: no two pictures alike.
    EXPECT_NE(PictureDifference(Read("spin-0001.png"), Read("spin-0002.png")), "");
    EXPECT_NE(PictureDifference(Read("spin-0002.png"), Read("spin-0003.png")), "");
}

TEST_F(RenderToolTest, AllLaysTheObjectsOutInAGridOfTheirOwnPictures) {
    // Every render shares size, mode and yaw, so each cell of the --all picture can be compared
    // byte for byte with the single picture of its object.
    const std::vector<std::string> common = {"--size", "40x30", "--mode", "1", "--yaw", "20"};
    // args is taken by value so the lambda can append to its own copy.
    auto render = [&](std::vector<std::string> args, const std::string &out) {
        args.insert(args.end(), common.begin(), common.end());
        args.insert(args.end(), {"-o", out});
        const ToolRun run = RunTool(kTool, args);
        EXPECT_EQ(run.status, 0) << run.err;
        return Read(out);
    };
    const PngPicture all = render({"shapes.q3d", "--all"}, "all.png");
    const PngPicture cube = render({"shapes.q3d", "cube"}, "cube.png");
    const PngPicture pyramid = render({"shapes.q3d", "pyramid"}, "pyramid.png");
    const PngPicture slab = render({"shapes.q3d", "slab"}, "slab.png");
    // Three objects: two columns, two rows, in file order; the fourth place stays empty.
    ASSERT_EQ(all.width, 80);
    ASSERT_EQ(all.height, 60);
    EXPECT_EQ(PictureDifference(Crop(all, 0, 0, 40, 30), cube), "");
    EXPECT_EQ(PictureDifference(Crop(all, 40, 0, 40, 30), pyramid), "");
    EXPECT_EQ(PictureDifference(Crop(all, 0, 30, 40, 30), slab), "");
    const PngPicture empty = Crop(all, 40, 30, 40, 30);
    // right still at -1 means no pixel of the cell differs from its top-left pixel. The next line
    // checks that this pixel has the same background colour as a single picture.
    EXPECT_EQ(PaintedBox(empty).right, -1) << "the place after the last object is painted";
    EXPECT_EQ(empty.ColorAt(0, 0), cube.ColorAt(0, 0));
}

struct FramingCase {
    const char *label;
    std::vector<std::string> args;  // all but -o; the picture's size comes last
    // Both are appended as --size WIDTHxHEIGHT after args.
    int width, height;
};

void PrintTo(const FramingCase &c, std::ostream *out) {
    *out << c.label;
}

class RenderToolFramingTest : public RenderToolTest,
                              public ::testing::WithParamInterface<FramingCase> {};

// Without a distance the model's extent takes nine tenths of the picture's width or height
// (whichever binds) and sits in its middle.
TEST_P(RenderToolFramingTest, DefaultCameraFillsMostOfThePictureAndCentresTheModel) {
    const FramingCase &c = GetParam();
    std::vector<std::string> args = c.args;
    args.insert(args.end(),
                {"--mode", "1", "--size", std::to_string(c.width) + "x" + std::to_string(c.height),
                 "-o", "framed.png"});
    const ToolRun run = RunTool(kTool, args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Box box = PaintedBox(Read("framed.png"));
    // These are the fractions of the picture that the painted box spans. For the cube at 64x48, a
    // box from x = 3 to 60 gives 58/64 = 0.906 across, inside the band of 0.86 to 0.93 around nine
    // tenths.
    const double across = (box.right - box.left + 1.0) / c.width;
    const double down = (box.bottom - box.top + 1.0) / c.height;
    // Only the larger fraction is tested, since only the side that binds has to reach nine tenths.
    EXPECT_GE(std::max(across, down), 0.86) << across << " x " << down;
    EXPECT_LE(std::max(across, down), 0.93) << across << " x " << down;
    // The left and right margins may differ by at most two pixels. With left 3 and right 60 in a
    // 64-wide picture, both margins are 3.
    EXPECT_LE(std::abs(box.left - (c.width - 1 - box.right)), 2) << box.left << ".." << box.right;
    EXPECT_LE(std::abs(box.top - (c.height - 1 - box.bottom)), 2) << box.top << ".." << box.bottom;
}

// The pictures here are wider than tall, taller than wide and square, and the models include flat,
// small-file and real ones.
INSTANTIATE_TEST_SUITE_P(
    Models, RenderToolFramingTest,
    ::testing::Values(FramingCase{"cube", {"cube.q3d", "cube"}, 64, 48},
                      FramingCase{"cube_from_above",
                                  {"cube.q3d", "cube", "--yaw", "10", "--pitch", "60"},
                                  48,
                                  64},
                      FramingCase{"slab_side_on", {"shapes.q3d", "slab", "--yaw", "0"}, 80, 40},
                      FramingCase{"teapot", {kTeapot, "utah_teapot"}, 120, 90},
                      FramingCase{"ball", {kGame, "ball"}, 60, 60},
                      FramingCase{"stage", {kGame, "stage"}, 100, 50}),
    [](const ::testing::TestParamInfo<FramingCase> &param) { return param.param.label; });

// The regex \b50\b matches only the whole number 50, so every 50 and -50 coordinate of the cube
// becomes 500 or -500. The material lines and counts are left alone.
TEST_F(RenderToolTest, DistanceIsInModelUnits) {
    // The same cube ten times larger, seen from ten times as far, is the same picture.
    WriteModelFile("large.q3d", std::regex_replace(kCubeObject, std::regex("\\b50\\b"), "500"));
    const std::vector<std::string> view = {"--size", "160x120", "--mode", "1"};
    auto render = [&](std::vector<std::string> args, const std::string &out) {
        args.insert(args.end(), view.begin(), view.end());
        args.insert(args.end(), {"-o", out});
        const ToolRun run = RunTool(kTool, args);
        EXPECT_EQ(run.status, 0) << run.err;
        return Read(out);
    };
    // 600 and 6000 are both twelve times the half side of their cube, so the two pictures must
    // match exactly.
    const PngPicture near = render({"cube.q3d", "cube", "--distance", "600"}, "near.png");
    const PngPicture large_near = render({"large.q3d", "cube", "--distance", "6000"}, "large.png");
    const PngPicture far = render({"cube.q3d", "cube", "--distance", "1200"}, "far.png");
    EXPECT_EQ(PictureDifference(near, large_near), "");
    // Twice as far, about half as wide.
    const Box a = PaintedBox(near), b = PaintedBox(far);
    // This is the painted width far over near. Twice the distance should give about one half, and
    // the band of 0.4 to 0.6 allows for rounding to whole pixels.
    const double ratio = (b.right - b.left + 1.0) / (a.right - a.left + 1.0);
    EXPECT_GT(ratio, 0.4);
    EXPECT_LT(ratio, 0.6);
}

struct ReadFailureCase {
    // The library's own read and the tool both get the file and object unchanged.
    const char *label;
    const char *file;
    const char *object;
};

void PrintTo(const ReadFailureCase &c, std::ostream *out) {
    *out << c.label;
}

class RenderToolReadFailureTest : public RenderToolTest,
                                  public ::testing::WithParamInterface<ReadFailureCase> {};

// The tool's standard error carries exactly what the library says about the same read.
TEST_P(RenderToolReadFailureTest, ExitsWithTheLibrarysMessage) {
    const ReadFailureCase &c = GetParam();
    Open();
    // The library is asked first for the message it gives on this read. The read must fail with 0
    // and leave exactly one message box, whose text the tool must repeat.
    ObjectData data{};
    EXPECT_EQ(ReadObjectData(&data, c.file, c.object), 0);
    FreeObjectData(&data);
    ASSERT_EQ(messages.boxes().size(), 1u);
    const std::string said = messages.boxes()[0].text;

    // Status 1 is a read failure, apart from status 2 for bad usage. The library's text only has
    // to appear somewhere in stderr.
    const ToolRun run = RunTool(kTool, {c.file, c.object, "-o", "never.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(said), std::string::npos)
        << "stderr: " << run.err << "\nlibrary: " << said;
    EXPECT_FALSE(fs::exists("never.png"));
    EXPECT_FALSE(fs::exists("pvdebug.txt")) << "the tool leaked library memory";
}

// object_in_another_file names pyramid, which exists in shapes.q3d but not in cube.q3d.
INSTANTIATE_TEST_SUITE_P(
    Reads, RenderToolReadFailureTest,
    ::testing::Values(ReadFailureCase{"missing_file", "nothing.q3d", "cube"},
                      ReadFailureCase{"missing_object", "cube.q3d", "sphere"},
                      ReadFailureCase{"object_in_another_file", "cube.q3d", "pyramid"},
                      ReadFailureCase{"broken_object", "broken.q3d", "broken"}),
    [](const ::testing::TestParamInfo<ReadFailureCase> &param) { return param.param.label; });

TEST_F(RenderToolTest, AllNamesTheFileItCannotListAndOneWithoutObjects) {
    // No line of this text starts with an asterisk, so the file opens but holds no object.
    WriteText("empty.q3d", "; no objects here\n1 2 3\nword *notatag\n");
    // A missing file must be named in the error, and an empty one must be reported with the words
    // "no object".
    const struct {
        const char *file;
        const char *says;
    } cases[] = {{"nothing.q3d", "nothing.q3d"}, {"empty.q3d", "no object"}};
    for (const auto &c : cases) {
        const ToolRun run = RunTool(kTool, {c.file, "--all", "-o", "never.png"});
        EXPECT_EQ(run.status, 1) << c.file;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists("never.png"));
    }
}

struct UsageCase {
    std::vector<std::string> args;
    const char *named;  // what the message must name
};

// Status 2 marks bad usage. Each case must name the option or argument at fault, and no picture
// may be written. The last four cases leave out the output, add an object to --all, leave out the
// object, and leave out every argument.
TEST_F(RenderToolTest, BadUsageExitsWithStatus2AndSaysWhy) {
    const UsageCase cases[] = {
        {{"cube.q3d", "cube", "-o", "x.png", "--mode", "5"}, "--mode"},
        {{"cube.q3d", "cube", "-o", "x.png", "--mode", "two"}, "--mode"},
        {{"cube.q3d", "cube", "-o", "x.png", "--size", "0x48"}, "--size"},
        {{"cube.q3d", "cube", "-o", "x.png", "--size", "64"}, "--size"},
        {{"cube.q3d", "cube", "-o", "x.png", "--size", "64x48x2"}, "--size"},
        {{"cube.q3d", "cube", "-o", "x.png", "--size", "5000x10"}, "--size"},
        {{"cube.q3d", "cube", "-o", "x.png", "--display", "cga"}, "--display"},
        {{"cube.q3d", "cube", "-o", "x.png", "--light", "1,2"}, "--light"},
        {{"cube.q3d", "cube", "-o", "x.png", "--light", "0,0,0"}, "--light"},
        {{"cube.q3d", "cube", "-o", "x.png", "--ambient", "1.5"}, "--ambient"},
        {{"cube.q3d", "cube", "-o", "x.png", "--pitch", "91"}, "--pitch"},
        {{"cube.q3d", "cube", "-o", "x.png", "--distance", "-1"}, "--distance"},
        {{"cube.q3d", "cube", "-o", "x.png", "--turntable", "0"}, "--turntable"},
        {{"cube.q3d", "cube", "-o", "x.png", "--frobnicate"}, "--frobnicate"},
        {{"cube.q3d", "cube"}, "--output"},
        {{"cube.q3d", "cube", "--all", "-o", "x.png"}, "--all"},
        {{"cube.q3d", "-o", "x.png"}, "OBJECT"},
        {{}, "FILE"},
    };
    for (const UsageCase &c : cases) {
        std::string line;
        // The command line is joined only for the failure messages.
        for (const std::string &a : c.args) line += a + " ";
        const ToolRun run = RunTool(kTool, c.args);
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << line << "\nstderr: " << run.err;
        EXPECT_FALSE(fs::exists("x.png")) << line;
    }
}

TEST_F(RenderToolTest, HelpListsTheOptions) {
    // Help goes to stdout with status 0, while usage errors go to stderr with status 2.
    const ToolRun run = RunTool(kTool, {"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char *option : {"Usage: polvex-render", "--all", "--mode", "--size", "--display",
                               "--yaw", "--pitch", "--distance", "--light", "--turntable"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

TEST_F(RenderToolTest, APictureThatCannotBeWrittenFails) {
    // no-folder does not exist in the working folder, so writing fails with status 1, and the
    // message must name the path.
    const ToolRun run = RunTool(kTool, {"cube.q3d", "cube", "-o", "no-folder/x.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no-folder/x.png"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace pvtest
