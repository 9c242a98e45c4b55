// Tests of the game frame: parking, restarting, countdown, speed, walls, status line, frame rate.
#include <cstring>
#include <string>

#include "core/state.h"
#include "game/game_fixture.h"

namespace gametest {
namespace {

std::string StatusLine() {
    return orvelin::game.buf;
}

// The time is shown truncated, so kGameLength appears as 40 before the start.
TEST_F(GameTest, NothingMovesAndTheTimeShowsFortyUntilSpaceThenBothStartAt290) {
    Frames(30);
    EXPECT_FLOAT_EQ(Camera().x, -2350.0f);
    EXPECT_FLOAT_EQ(Camera().y, -2250.0f);
    EXPECT_FLOAT_EQ(Ball().x, -2350.0f);
    EXPECT_FLOAT_EQ(Ball().y, -2050.0f);
    EXPECT_FLOAT_EQ(Ball().z, orvelin::kBand);
    EXPECT_EQ(orvelin::game.timeLeft, orvelin::kGameLength);
    EXPECT_EQ(StatusLine(), "FPS 0, Time 40, Score 0");

    Send(WM_KEYDOWN, VK_SPACE);
    // This restart frame only places camera and ball at height 290. The frame after it moves them.
    Frame();
    EXPECT_EQ(Camera().z, 290.0f);
    EXPECT_EQ(Ball().z, 290.0f);
    EXPECT_EQ(orvelin::game.restartRequest, 0);
    EXPECT_EQ(orvelin::game.bounceCounter, 1);
    // The restart frame itself does not move; the next one flies, falling first.
    EXPECT_FLOAT_EQ(Ball().y, -2050.0f);
    Frame();
    // A step at full time is 200/12 along +y, about 16.67, and the fall lowers the ball by one
    // unit. The first flying frame scores 1 and takes 0.017 s off the time.
    EXPECT_FLOAT_EQ(Ball().y, -2050.0f + 200.0f / 12.0f);
    EXPECT_EQ(Ball().z, 289.0f);
    EXPECT_EQ(orvelin::game.score, 1);
    EXPECT_DOUBLE_EQ(orvelin::game.timeLeft, orvelin::kGameLength - 0.017);
}

TEST_F(GameTest, SpeedDivisorFollowsTheTimeLeft) {
    struct Case {
        double timeLeft;
        double divisor;
    };
    // The divisor is 12 above 20 s left, 10 at exactly 20 s, and 8 at 10 s and below. Each case
    // moves the camera 200 divided by its divisor along +y, and Fly() resets the position before
    // every case.
    for (const Case c : {Case{20.5, 12.0}, Case{20.0, 10.0}, Case{10.0, 8.0}, Case{0.5, 8.0}}) {
        Fly(-2200.0f, -1000.0f, 0.0f);
        orvelin::game.timeLeft = c.timeLeft;
        Frame();
        EXPECT_EQ(orvelin::game.accel, c.divisor) << "time left " << c.timeLeft;
        EXPECT_FLOAT_EQ(Camera().y, -1000.0f + static_cast<float>(200.0 / c.divisor))
            << "time left " << c.timeLeft;
        EXPECT_EQ(orvelin::game.timeLeft, c.timeLeft) << "the clock stood still in this frame";
    }
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(GameTest, TheGameEndsAtZeroWithItsMessageAndParksTheBall) {
    Fly(-2200.0f, -1000.0f, 0.0f);
    orvelin::game.score = 123;
    orvelin::game.timeLeft = 0.0;
    // At 0 s left a single OK box is shown. Time and score are reset, camera and ball are parked
    // at kBand, and no step is taken.
    Frame();
    ASSERT_EQ(messages.boxes().size(), 1u);
    const pvtest::CapturedBox &box = messages.boxes()[0];
    EXPECT_EQ(box.text, "終了します");
    EXPECT_EQ(box.caption, "メッセージ");
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(orvelin::game.timeLeft, orvelin::kGameLength);
    EXPECT_EQ(orvelin::game.score, 0);
    EXPECT_EQ(Camera().z, orvelin::kBand);
    EXPECT_EQ(Ball().z, orvelin::kBand);
    // Parked: the ball did not fly in that frame.
    EXPECT_FLOAT_EQ(Camera().y, -1000.0f);
}

TEST_F(GameTest, CrossingTheOuterWallTakesTheStepBackAndCostsNine) {
    orvelin::game.steerAngle = 1.5707964f;  // heading +x
    Fly(2195.0f, 0.0f, 0.0f);
    orvelin::game.score = 0;
    // The step from 2195 crosses the outer wall, so it is taken back. The camera stays at 2195,
    // the ball at 2395, and the score drops to -9 instead of rising to 1.
    Frame();
    EXPECT_EQ(orvelin::game.score, -9);
    EXPECT_NEAR(Ball().x, 2395.0f, 0.01f);
    EXPECT_NEAR(Camera().x, 2195.0f, 0.01f);
    // Without the wall the same frame scores 1.
    Fly(2000.0f, 0.0f, 0.0f);
    orvelin::game.score = 0;
    Frame();
    EXPECT_EQ(orvelin::game.score, 1);
    EXPECT_NEAR(Ball().x, 2200.0f + 200.0f / 12.0f, 0.01f);
}

TEST_F(GameTest, InnerBlockPushesBackTheStepIntoIt) {
    orvelin::game.steerAngle = 1.5707964f;  // heading +x, from the west corridor into the block
    Fly(-2210.0f, 0.0f, 0.0f);
    orvelin::game.score = 0;
    Frame();
    EXPECT_EQ(orvelin::game.score, -9);
    EXPECT_NEAR(Camera().x, -2210.0f, 0.01f);
}

TEST_F(GameTest, TheTimeShownIsTruncated) {
    orvelin::game.timeLeft = 39.99;
    Frame();
    EXPECT_EQ(StatusLine(), "FPS 0, Time 39, Score 0");
    // The status line and the mode label are drawn in white over the black frame.
    const pv::LibraryState &s = pv::g_state;
    // The helper counts bytes of 255 in the first 200 columns. Each byte is one pixel of the
    // palette frame, and a positive frameHeight means the rows are stored bottom-up, hence the
    // flip.
    auto whiteInRows = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            const int row = s.frameHeight > 0 ? s.frameHeight - 1 - y : y;
            const uint8_t *line = static_cast<const uint8_t *>(s.frameBits) + row * s.frameStride;
            for (int x = 0; x < 200; ++x) count += line[x] == 255;
        }
        return count;
    };
    EXPECT_GT(whiteInRows(0, 12), 50) << "status line";
    EXPECT_GT(whiteInRows(14, 26), 50) << "mode label";
}

TEST_F(GameTest, HoldingDownSinksTheBallOutOfTheBandAndSpaceReturnsItToMinus200) {
    Send(WM_KEYDOWN, VK_SPACE);
    Frame();
    Send(WM_KEYDOWN, VK_DOWN);
    // Holding Down switches to the long bounce length, and the key-up below restores the normal
    // one.
    EXPECT_EQ(orvelin::game.bounceFrames, orvelin::kLongBounceFrames);
    int frames = 0;
    // The 1000-frame cap stops the loop if the ball never leaves the band.
    while (Ball().z > -orvelin::kBand && frames < 1000) {
        Frame();
        ++frames;
    }
    ASSERT_LE(Ball().z, -orvelin::kBand) << "still in the band after " << frames << " frames";
    const float parked = Ball().z;
    const double timeLeft = orvelin::game.timeLeft;
    // Once below the band, neither the ball's height nor the time changes.
    Frames(5);
    EXPECT_EQ(Ball().z, parked);
    EXPECT_EQ(orvelin::game.timeLeft, timeLeft);
    Send(WM_KEYUP, VK_DOWN);
    EXPECT_EQ(orvelin::game.bounceFrames, orvelin::kNormalBounceFrames);
    Send(WM_KEYDOWN, VK_SPACE);
    Frame();
    // Space restarts at -200 with a fall speed of 0.
    EXPECT_EQ(Camera().z, -200.0f);
    EXPECT_EQ(Ball().z, -200.0f);
    EXPECT_EQ(orvelin::game.fallSpeed, 0.0f);
}

TEST_F(GameTest, FrameRateStaysZeroDuringTheFirstSecond) {
    // Frame k ends at 17 k ms; the first window of more than 1000 ms closes at frame 59.
    for (int k = 1; k < 59; ++k) {
        Frame();
        ASSERT_EQ(orvelin::game.fps, 0) << "frame " << k;
    }
    EXPECT_EQ(StatusLine().rfind("FPS 0,", 0), 0u);
    Frame();
    // The count is in integer arithmetic, 58 * 1000 / 1003 = 57, which matches the status line.
    EXPECT_EQ(orvelin::game.fps, 58 * 1000 / 1003);
    EXPECT_EQ(StatusLine().rfind("FPS 57,", 0), 0u);
}

TEST_F(GameTest, FrameLimiterWaitsSeventeenMilliseconds) {
    // A clock that advances one millisecond a reading shows how long the limiter spins.
    struct Ticking {
        // The current tick is returned, and then the counter moves on by one.
        static uint32_t Read(void *context) { return (*static_cast<uint32_t *>(context))++; }
    };
    uint32_t ticks = 1000;
    PlatformSetTimeSource(&Ticking::Read, &ticks);
    orvelin::WaitFrame(60.0, 1000);
    // Readings start at 1000 and the wait returns on the reading 17 ms later.
    EXPECT_EQ(ticks, 1018u) << "the last reading was 1017";
    // The fixture's clock is restored, so later frames and TearDown read now again.
    PlatformSetTimeSource(&GameTest::Clock, this);
}

}  // namespace
}  // namespace gametest
