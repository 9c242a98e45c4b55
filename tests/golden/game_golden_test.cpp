// Golden pictures of the game: its frame buffer at fixed frame numbers, driven frame by frame on
// a stepped clock in each rendering mode and display, and the whole program's window as the
// headless backend saves it. The status line's text comes from the fonts the project installs
// (tools/install-deps.sh), so these pictures hold for that font set.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "golden/golden_cases.h"
#include "golden/golden_frame.h"
#include "golden/golden_store.h"
#include "orvelin/game.h"
#include "platform/control.h"
#include "platform/headless.h"
#include "support/library_fixture.h"
#include "support/message_capture.h"
#include "support/test_folder.h"
#include "user/window.h"

namespace golden {
namespace {

namespace fs = std::filesystem;

// A game frame is the window resized to this client area: big enough for the status line and
// the mode label, small enough to keep the expectations small.
constexpr int kGameWidth = 320, kGameHeight = 240;

void CopyModels() {
    fs::copy_file(POLVEX_SOURCE_DIR "/orvelin/try.q3d", "try.q3d",
                  fs::copy_options::overwrite_existing);
}

// How the game is played up to the frame that is kept.
struct GameShot {
    const char *name;
    void (*play)(class GameGolden &game);
    std::vector<ModeOnDisplay> (*shots)();
};

struct GameCase {
    const GameShot *game;
    ModeOnDisplay shot;
};

// The test's own name, for listings instead of the bytes of the record.
void PrintTo(const GameCase &c, std::ostream *out) {
    *out << TestName(c.game->name, c.shot);
}

// The game in a hidden window of its class, as the game's own tests set it up, on the chosen
// display and in the chosen mode. Each frame moves the clock on by 17 ms first, so the frame
// limiter returns at once and the status line's figures depend on the frame number only.
class GameGolden : public ::testing::TestWithParam<GameCase> {
public:
    void Frame() {
        now += 17;
        orvelin::GameFrame(nullptr);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    void Key(WPARAM key) { Send(WM_KEYDOWN, key); }

protected:
    pvtest::TestFolder folder;  // the game reads try.q3d and would write pvdebug.txt here

    void Start(const ModeOnDisplay &shot) {
        CopyModels();
        pvtest::ResetLibraryState();
        platform::ResetWindowSystem();
        PlatformSetDisplay(shot.display);
        PlatformSetTimeSource(&GameGolden::Clock, this);
        orvelin::ResetGame();
        orvelin::game.viewMode = shot.mode;  // SetupScene passes it to SetModelMode
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = orvelin::MainWndProc;
        windowClass.lpszClassName = "GameGolden";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        orvelin::game.mainWindow = CreateWindowA(
            "GameGolden", "GameGolden", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
            orvelin::kWindowWidth, orvelin::kWindowHeight, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(orvelin::game.mainWindow, nullptr);
        ASSERT_EQ(orvelin::SetupScene(), 1);
        Send(WM_SIZE, 0, MAKELPARAM(kGameWidth, kGameHeight));
        ASSERT_NE(orvelin::game.frameDC, nullptr);
    }

    void TearDown() override {
        if (orvelin::game.mainWindow != nullptr) {
            messages.clear();
            Send(WM_DESTROY);
            EXPECT_TRUE(messages.boxes().empty())
                << "closing reported: " << messages.boxes()[0].text;
        }
        PlatformSetTimeSource(nullptr, nullptr);
        platform::ResetWindowSystem();
        pvtest::ResetLibraryState();
        PlatformSetDisplay(PLATFORM_DISPLAY_PALETTE);
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return orvelin::MainWndProc(orvelin::game.mainWindow, message, wParam, lParam);
    }
    static uint32_t Clock(void *context) { return static_cast<GameGolden *>(context)->now; }

    uint32_t now = 0;
    pvtest::MessageCapture messages;
};

// The first frame: parked at the start of the west corridor, looking north at the ball.
void FirstFrame(GameGolden &game) {
    game.Frame();
}

// Started with Space, flown 20 frames north, then turned left towards the outer wall and flown
// 6 more: the ball mid-bounce at the west wall, with a score and less time on the line.
void TurnToTheWall(GameGolden &game) {
    game.Frame();
    game.Key(VK_SPACE);
    game.Frames(20);
    for (int i = 0; i < 6; ++i) game.Key(VK_LEFT);
    game.Frames(6);
}

// The first frame shows every mode on every display; a frame of play needs fewer.
std::vector<ModeOnDisplay> ThreeShots() {
    return {{PV_MODE_HALFTONE, PLATFORM_DISPLAY_PALETTE},
            {PV_MODE_GOURAUD, PLATFORM_DISPLAY_PALETTE_ALT},
            {PV_MODE_SOLID, PLATFORM_DISPLAY_TRUECOLOR}};
}

const GameShot kGameShots[] = {
    {"game-first-frame", FirstFrame, EveryModeOnEveryDisplay},
    {"game-turn-to-the-wall", TurnToTheWall, ThreeShots},
};

std::vector<GameCase> AllCases() {
    std::vector<GameCase> cases;
    for (const GameShot &game : kGameShots) {
        for (const ModeOnDisplay &shot : game.shots()) cases.push_back({&game, shot});
    }
    return cases;
}

TEST_P(GameGolden, FrameMatchesItsExpectation) {
    const GameCase &c = GetParam();
    Start(c.shot);
    c.game->play(*this);
    EXPECT_TRUE(messages.boxes().empty()) << messages.boxes()[0].text;
    const Image frame = CaptureFrame();
    ASSERT_EQ(frame.width, kGameWidth);
    // Each keeps its own expectation: the game labels the mode it chose, Gouraud shading included,
    // even where the renderer falls back to halftone.
    EXPECT_TRUE(
        MatchesExpectation(Store::FromBuild(), ExpectationName(c.game->name, c.shot), frame));
}

INSTANTIATE_TEST_SUITE_P(Game, GameGolden, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<GameCase> &tested) {
                             return TestName(tested.param.game->name, tested.param.shot);
                         });

// The whole program on the headless backend at its own window size, on the default palette
// display and in its default mode: the client area as the backend saves it (RGB), after the
// frames a person sees first.
class ProgramGolden : public ::testing::Test {
protected:
    pvtest::TestFolder folder;
    pvtest::MessageCapture messages;

    void TearDown() override {
        PlatformHeadlessSetScript(nullptr);
        PlatformHeadlessSetFramesDirectory(nullptr);
        platform::ResetWindowSystem();
        pvtest::ResetLibraryState();
        std::remove("pvdebug.txt");
    }
};

TEST_F(ProgramGolden, WindowAfterTheFirstFramesMatchesItsExpectation) {
    CopyModels();
    pvtest::ResetLibraryState();
    platform::ResetWindowSystem();
    PlatformSetDisplay(PLATFORM_DISPLAY_PALETTE);
    orvelin::ResetGame();
    orvelin::RegisterMenuResource();
    const fs::path frames = fs::absolute("frames");
    fs::create_directories(frames);
    PlatformHeadlessSetFramesDirectory(frames.string().c_str());
    ASSERT_TRUE(PlatformHeadlessSetScript("3 save program\n4 close\n"));
    static char instance;
    EXPECT_EQ(orvelin::WinMain(reinterpret_cast<HINSTANCE>(&instance), nullptr,
                               const_cast<char *>(""), SW_SHOWNORMAL),
              0);
    EXPECT_TRUE(messages.boxes().empty()) << messages.boxes()[0].text;
    Image window;
    std::string error;
    ASSERT_TRUE(ReadPng((frames / "program.png").string(), window, error)) << error;
    EXPECT_EQ(window.width, orvelin::kWindowWidth - 2 * platform::kFrameWidth);
    EXPECT_TRUE(MatchesExpectation(Store::FromBuild(), "program-halftone-palette", window));
}

}  // namespace
}  // namespace golden
