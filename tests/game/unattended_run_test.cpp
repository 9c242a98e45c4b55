// Tests that unattended headless runs end: at the end of the script, at the frame limit, and
// when the window has no client area to paint.
#include <filesystem>
#include <string>

#include "core/state.h"
#include "game/game_fixture.h"
#include "platform/headless.h"
#include "support/library_fixture.h"
#include "user/window.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

class UnattendedRunTest : public ::testing::Test {
protected:
    pvtest::TestFolder folder;  // the program reads try.q3d and writes pvdebug.txt here

    void TearDown() override {
        PlatformHeadlessSetFrameLimit(0);
        PlatformSetTimeSource(nullptr, nullptr);
        platform::ResetWindowSystem();
    }
    // The run closed the library without a leak report and left nothing open.
    void ExpectCleanEnd(const std::string &what) {
        EXPECT_FALSE(pv::g_state.opened) << what;
        EXPECT_EQ(pv::g_state.allocTable, nullptr) << what;
        EXPECT_FALSE(fs::exists("pvdebug.txt")) << what;
        EXPECT_TRUE(platform::LiveWindows().empty()) << what;
    }
    pvtest::MessageCapture messages;
};

// A clock that moves on a millisecond each time it is read, as the scripted runs' clock does.
uint32_t SteppingClock(void *context) {
    return (*static_cast<uint32_t *>(context))++;
}

TEST_F(UnattendedRunTest, ScriptWithoutCloseEndsAfterItsLastEvent) {
    struct Case {
        const char *script;
        int frames;  // shown when the program ended
    };
    // Active, the last event's frame is the last one painted; deactivated, the program waits
    // and nothing more can come. Saving does not need another frame. A small window keeps the
    // frames quick.
    for (const Case c : {Case{"", 0}, Case{"3 key space\n", 3},
                         Case{"1 resize 80 60\n3 key space\n20 keydown down\n30 keyup down\n", 30},
                         Case{"3 key space\n12 deactivate\n", 12},
                         Case{"1 resize 80 60\n3 key space\n16 save last\n", 16}}) {
        messages.clear();
        int frames = -1;
        EXPECT_EQ(RunProgram(c.script, fs::current_path().string(), &frames), 0) << c.script;
        EXPECT_EQ(frames, c.frames) << c.script;
        EXPECT_TRUE(messages.boxes().empty()) << c.script << messages.boxes()[0].text;
        ExpectCleanEnd(c.script);
    }
    EXPECT_TRUE(fs::exists("last.png")) << "the last event ran before the close";
}

TEST_F(UnattendedRunTest, FrameLimitEndsTheRunWithAndWithoutKeepRunning) {
    struct Case {
        const char *script;
        int limit;
        int frames;
    };
    // keep lets the program go on past its last event until the limit; events after the limit
    // never come; a limit beyond the script's close changes nothing.
    for (const Case c : {Case{"0 keep\n1 resize 80 60\n3 key space\n", 45, 45},
                         Case{"1 resize 80 60\n3 key space\n10 keep\n20 keydown up\n", 32, 32},
                         Case{"1 resize 80 60\n3 key space\n500 close\n", 25, 25},
                         Case{"1 resize 80 60\n3 key space\n15 close\n", 60, 15}}) {
        PlatformHeadlessSetFrameLimit(c.limit);
        int frames = -1;
        EXPECT_EQ(RunProgram(c.script, "", &frames), 0) << c.script;
        EXPECT_EQ(frames, c.frames) << c.script;
        ExpectCleanEnd(c.script);
    }
    EXPECT_TRUE(messages.boxes().empty()) << messages.boxes()[0].text;
}

TEST_F(UnattendedRunTest, FrameLimitEndsARunWithoutAScript) {
    CopyModels();
    pvtest::ResetLibraryState();
    platform::ResetWindowSystem();
    orvelin::ResetGame();
    orvelin::RegisterMenuResource();
    ASSERT_TRUE(PlatformHeadlessSetScript(nullptr));
    uint32_t now = 0;
    PlatformSetTimeSource(SteppingClock, &now);
    PlatformHeadlessSetFrameLimit(12);
    static char instance;
    EXPECT_EQ(orvelin::WinMain(reinterpret_cast<HINSTANCE>(&instance), nullptr,
                               const_cast<char *>(""), SW_SHOWNORMAL),
              0);
    EXPECT_EQ(PlatformHeadlessFrameCount(), 12);
    ExpectCleanEnd("no script");
}

// A window without a client area is never painted, yet the program keeps polling: its later
// events still come, and the run still ends.
TEST_F(UnattendedRunTest, RunsWithAWindowOfNoSizeStillReachTheirLaterEventsAndEnd) {
    struct Case {
        const char *script;
        int limit;
        int frames;
        int finalWidth;
    };
    for (const Case c : {Case{"3 key space\n10 resize 0 0\n20 resize 200 150\n", 0, 20, 200},
                         Case{"3 key space\n10 resize 0 0\n", 0, 10, 0},
                         Case{"0 keep\n3 key space\n10 resize 300 0\n", 30, 30, 300}}) {
        messages.clear();
        PlatformHeadlessSetFrameLimit(c.limit);
        int frames = -1;
        EXPECT_EQ(RunProgram(c.script, "", &frames), 0) << c.script;
        EXPECT_EQ(frames, c.frames) << c.script;
        EXPECT_EQ(orvelin::game.screenWidth, c.finalWidth) << c.script;
        ExpectCleanEnd(c.script);
        // The library says once that it cannot make a frame buffer of no size.
        ASSERT_EQ(messages.boxes().size(), 1u) << c.script;
        EXPECT_EQ(messages.boxes()[0].text,
                  "CreateDIBSection()でビットマップが生成できませんでした。")
            << c.script;
    }
}

TEST_F(UnattendedRunTest, KeepIsAnEventWithoutArguments) {
    EXPECT_TRUE(PlatformHeadlessSetScript("0 keep\n"));
    EXPECT_FALSE(PlatformHeadlessSetScript("0 keep going\n"));
    PlatformHeadlessSetScript(nullptr);
}

}  // namespace
}  // namespace gametest
