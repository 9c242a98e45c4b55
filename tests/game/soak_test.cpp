// A soak of the whole game on the headless backend: thousands of frames of random keys, clicks
// and resizes (down to no client area, up to 1280 x 960), then the close. Nothing may grow.
#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "core/state.h"
#include "game/game_fixture.h"
#include "platform/headless.h"
#include "user/window.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

constexpr int kSoakFrames = 3000;
constexpr int kSampleFrame = 1000;  // growth is measured from here to the end

struct Size {
    int width, height;
};

// Sizes without a client area, tiny ones, and the large ones that are held only briefly so
// that the soak stays quick.
constexpr Size kTinySizes[] = {{0, 0}, {1, 1}, {0, 40}, {40, 0}, {1, 7}, {2, 2}, {13, 9}};
constexpr Size kLargeSizes[] = {{1280, 960}, {1024, 768}, {800, 600}};

// A random game of frames frames: taps of the arrows and Space, Up and Down held and released,
// clicks that change the mode, and resizes; closed at the last frame.
std::string SoakScript(uint32_t seed, int frames) {
    std::mt19937 rng(seed);
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    std::string script = "1 resize 160 120\n2 key space\n";
    const char *held = nullptr;
    int shrinkAt = -1;  // frame at which a large window goes back to a moderate size
    for (int f = 3; f < frames; ++f) {
        const std::string at = std::to_string(f) + " ";
        const int roll = below(100);
        if (f == shrinkAt || (roll >= 16 && roll < 18)) {
            const int kind = f == shrinkAt ? 1 : below(20);
            Size size{16 + below(145), 16 + below(105)};
            if (kind < 6) size = kTinySizes[below(std::size(kTinySizes))];
            if (kind >= 17) {
                size = kLargeSizes[below(std::size(kLargeSizes))];
                shrinkAt = f + 2 + below(2);
            }
            script += at + "resize " + std::to_string(size.width) + " " +
                      std::to_string(size.height) + "\n";
        } else if (roll < 8) {
            script += at + (roll < 4 ? "key left\n" : "key right\n");
        } else if (roll < 10) {
            script += at + "key space\n";
        } else if (roll < 14) {
            if (held != nullptr) {
                script += at + "keyup " + held + "\n";
                held = nullptr;
            } else {
                held = roll < 12 ? "up" : "down";
                script += at + "keydown " + held + "\n";
            }
        } else if (roll < 16) {
            script += at + "click " + std::to_string(below(300)) + " " +
                      std::to_string(below(200)) + "\n";
        }
    }
    return script + std::to_string(frames) + " close\n";
}

// The script's clock (a millisecond a reading), which also samples the library's tracked
// blocks and the live GDI objects on the first reading of every frame, outside painting.
struct Sampler {
    uint32_t now = 0;
    int frame = -1;
    int blocksAtSample = -1, gdiAtSample = -1;  // at kSampleFrame
    int blocksLater = 0, gdiLater = 0;          // the most after kSampleFrame
    int lastFrame = 0;                          // the last frame sampled

    static uint32_t Clock(void *context) {
        auto *s = static_cast<Sampler *>(context);
        const int frame = PlatformHeadlessFrameCount();
        if (frame != s->frame) s->Sample(frame);
        return s->now++;
    }
    void Sample(int at) {
        frame = at;
        const int blocks = pv::g_state.allocCount, gdi = PlatformLiveGdiObjects();
        if (at >= kSampleFrame && blocksAtSample < 0) {
            blocksAtSample = blocks;
            gdiAtSample = gdi;
        } else if (at > kSampleFrame) {
            blocksLater = std::max(blocksLater, blocks);
            gdiLater = std::max(gdiLater, gdi);
            lastFrame = at;
        }
    }
};

class SoakTest : public ::testing::Test {
protected:
    pvtest::TestFolder folder;  // the program reads try.q3d and writes pvdebug.txt here

    void TearDown() override { platform::ResetWindowSystem(); }
    pvtest::MessageCapture messages;
};

TEST_F(SoakTest, ThousandsOfRandomFramesEndCleanlyAndNothingGrows) {
    const std::string script = SoakScript(20240611u, kSoakFrames);
    Sampler sampler;
    int frames = 0;
    EXPECT_EQ(RunProgram(script, "", &frames, &Sampler::Clock, &sampler), 0);
    EXPECT_EQ(frames, kSoakFrames);
    EXPECT_FALSE(fs::exists("pvdebug.txt"));
    EXPECT_FALSE(pv::g_state.opened);
    EXPECT_TRUE(platform::LiveWindows().empty());

    ASSERT_GT(sampler.blocksAtSample, 0) << "frame " << kSampleFrame << " was sampled";
    EXPECT_GT(sampler.lastFrame, kSoakFrames - 10) << "the last frames were sampled";
    EXPECT_LE(sampler.blocksLater, sampler.blocksAtSample) << "tracked blocks grew";
    EXPECT_LE(sampler.gdiLater, sampler.gdiAtSample) << "live GDI objects grew";

    // A frame buffer of no size cannot be made, and a 40-second game may end: nothing else.
    const std::string noBuffer = "CreateDIBSection()でビットマップが生成できませんでした。";
    const std::set<std::string> expected = {noBuffer, "終了します"};
    std::set<std::string> shown;
    for (const pvtest::CapturedBox &box : messages.boxes()) shown.insert(box.text);
    EXPECT_TRUE(shown.count(noBuffer)) << "the windows without a client area were reached";
    for (const std::string &text : shown) EXPECT_TRUE(expected.count(text)) << text;
}

}  // namespace
}  // namespace gametest
