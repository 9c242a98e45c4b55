// The game: the scene set up once, and the frame that flies, scores, renders and shows status.
#include "orvelin/game.h"

#include <cmath>
#include <cstdio>

namespace orvelin {

GameState game;

namespace {

// Indexed by the rendering mode; the names below fix the order the table relies on.
static_assert(PV_MODE_WIREFRAME == 0 && PV_MODE_SOLID == 1 && PV_MODE_HALFTONE == 2 &&
              PV_MODE_GOURAUD == 3);
const char *const kModeLabels[kLabelledModes] = {"Wireframe", "Solid Paint", "Halftone Paint",
                                                 "Gouraud Shading"};
// The object names in the data file, in the order of GameState::models.
const char *const kObjectNames[kModelCount] = {"ball", "stage"};
constexpr const char *kDataFile = "try.q3d";

constexpr double kFrameRate = 60.0;  // frames a second the limiter allows at most
constexpr double kLead = 200.0;      // the ball flies this far ahead of the camera
constexpr float kStartX = -2350.0f;  // the camera's start, in the west corridor facing +y
constexpr float kStartY = -2250.0f;
constexpr float kOuterWall = 2400.0f;  // the corridor lies between these two squares
constexpr float kInnerBlock = 2000.0f;
constexpr float kRise = 60.0f;             // height gained on the first frame of a bounce
constexpr float kFallAcceleration = 0.3f;  // added to the fall speed every later frame
constexpr float kRestartAbove = kBand - 10.0f;
constexpr float kRestartBelow = -200.0f;
constexpr int32_t kWallPenalty = 10;
constexpr uint32_t kWhite = 0xFFFFFF;

ObjectStruct &Camera() {
    return game.objects[kCamera];
}
ObjectStruct &Ball() {
    return game.objects[kBall];
}

bool Flying(float height) {
    return height > -kBand && height < kBand;
}

void SetHeights(float height) {
    Camera().z = height;
    Ball().z = height;
}

// Parked time is free: the clock only counts down in flight. The speed divisor shrinks as time
// runs out, so the ball speeds up towards the end. The frame that ends the game chooses no
// divisor, so its wall corrections use the divisor of the frame before.
void Countdown() {
    if (Flying(Ball().z)) game.timeLeft -= (ProgramClock() - game.lastTimeClock) / 1000.0;
    game.lastTimeClock = ProgramClock();
    if (game.timeLeft > 20) {
        game.accel = kOpeningDivisor;
    } else if (game.timeLeft > 10) {
        game.accel = kMiddleDivisor;
    } else if (game.timeLeft > 0) {
        game.accel = kClosingDivisor;
    } else {
        ShowMessage(nullptr, "終了します", "メッセージ", MB_OK);
        game.timeLeft = kGameLength;
        game.score = 0;
        SetHeights(kBand);
    }
}

// Both move by the step of the frame before, scaled down by the divisor, and each frame flown
// scores. The bounce rises at once on the first frame of a cycle and then falls faster and
// faster, so longer cycles end lower.
void Fly(double dx, double dy) {
    Camera().x += dx / game.accel;
    Ball().x += dx / game.accel;
    Camera().y += dy / game.accel;
    Ball().y += dy / game.accel;
    ++game.score;
    if (game.bounceCounter == 0) {
        Camera().z += kRise;
        Ball().z += kRise;
    } else {
        Camera().z -= game.fallSpeed;
        Ball().z -= game.fallSpeed;
        game.fallSpeed += kFallAcceleration;
    }
    ++game.bounceCounter;
    if (static_cast<float>(game.bounceCounter) >= game.bounceFrames) {
        game.bounceCounter = 0;
        game.fallSpeed = 0.0f;
    }
}

void TakeBackX(double dx) {
    Camera().x -= dx / game.accel;
    Ball().x -= dx / game.accel;
    game.score -= kWallPenalty;
}

void TakeBackY(double dy) {
    Camera().y -= dy / game.accel;
    Ball().y -= dy / game.accel;
    game.score -= kWallPenalty;
}

// A step that carried the ball through an outer wall is taken back on that axis, at a cost.
// Inside the block, the axis to take back is the one on which the camera is still outside it:
// the ball crossed the block's face that the camera looks at.
void Walls(double dx, double dy) {
    if (Ball().x > kOuterWall || Ball().x < -kOuterWall) TakeBackX(dx);
    if (Ball().y > kOuterWall || Ball().y < -kOuterWall) TakeBackY(dy);
    const bool insideBlock = Ball().x > -kInnerBlock && Ball().x < kInnerBlock &&
                             Ball().y > -kInnerBlock && Ball().y < kInnerBlock;
    if (!insideBlock) return;
    if (Camera().y <= -kInnerBlock || Camera().y >= kInnerBlock) TakeBackY(dy);
    if (Camera().x <= -kInnerBlock || Camera().x >= kInnerBlock) TakeBackX(dx);
}

// Space while parked puts both back inside the band part-way through a bounce cycle, so they
// fall first: from above already falling, from below starting at rest.
void Restart() {
    if (game.restartRequest != 1) return;
    if (Camera().z >= kBand) {
        SetHeights(kRestartAbove);
        game.fallSpeed = 1.0f;
    }
    if (Camera().z <= -kBand) {
        SetHeights(kRestartBelow);
        game.fallSpeed = 0.0f;
    }
    game.restartRequest = 0;
    game.bounceCounter = 1;
}

// The frame rate is counted over windows of more than a second, so the figure shown stays
// readable. The first line's measured height places the mode label right under it.
void StatusLine() {
    const uint32_t delta = GetTickCount() - game.lastFpsTick;
    if (delta > 1000) {
        game.fps = static_cast<int32_t>(static_cast<uint32_t>(game.fpsFrames) * 1000u / delta);
        game.lastFpsTick += delta;
        game.fpsFrames = 0;
    }
    std::snprintf(game.buf, sizeof game.buf - 1, "FPS %ld, Time %d, Score %d",
                  static_cast<long>(game.fps), static_cast<int>(game.timeLeft), game.score);
    const uint64_t ret =
        Font(game.frameDC, 1, 0, "tl", game.buf, static_cast<int32_t>(kWhite), 0, nullptr, 0);
    ++game.fpsFrames;
    const int32_t height = static_cast<int32_t>(ret >> 32);
    Font(game.frameDC, 1, height, "tl", kModeLabels[game.viewMode], static_cast<int32_t>(kWhite),
         -1, nullptr, 0);
}

}  // namespace

int32_t SetupScene() {
    if (OpenPolvex(1) == 0) {
        ShowMessage(game.mainWindow, "Polvexがオープンできません。", kAppName, MB_ICONWARNING);
        return 0;
    }
    SetModelMode(game.viewMode);
    for (int i = 0; i < kModelCount; ++i) {
        if (ReadObjectData(&game.models[i], kDataFile, kObjectNames[i]) == 0) return 0;
    }
    // Both start parked on the band's top edge, the ball ahead of the camera; Space starts.
    const float ballY = kStartY + static_cast<float>(kLead);
    SetObjectStruct(&Camera(), 1, 1, kStartX, kStartY, kBand, 0, 0, 0, nullptr);
    SetObjectStruct(&Ball(), 1, 1, kStartX, ballY, kBand, 0, 0, 0, &game.models[0]);
    SetObjectStruct(&game.objects[kStage], 1, 1, 0.0f, 0.0f, 0.0f, 0, 0, 0, &game.models[1]);
    return 1;
}

void GameFrame(HDC paintDC) {
    PvPatBlt(0);
    Ball().yaw = Ball().pitch = Ball().roll = 0;
    // This frame's step is the ball's offset from the camera as the last frame left it; the
    // steering then sets the offset for the next frame.
    const double dx = Ball().x - Camera().x;
    const double dy = Ball().y - Camera().y;
    const double angle = static_cast<double>(game.steerAngle);
    Ball().x = static_cast<float>(Camera().x + kLead * std::sin(angle));
    Ball().y = static_cast<float>(Camera().y + kLead * std::cos(angle));
    Countdown();
    if (Flying(Ball().z)) Fly(dx, dy);
    Walls(dx, dy);
    Restart();
    WaitFrame(kFrameRate, game.lastFrameClock);
    game.lastFrameClock = ProgramClock();
    const float target[3] = {Ball().x, Ball().y, Ball().z};
    LookAt(&Camera(), target);
    Polvex(kSceneObjects, game.objects);
    StatusLine();
    BitBlt(paintDC, 0, 0, game.screenWidth, game.screenHeight, game.frameDC, 0, 0, SRCCOPY);
    GdiFlush();
}

void WaitFrame(double rate, int32_t since) {
    int32_t now = ProgramClock();
    while (1.0 / rate > (now - since) / 1000.0) now = ProgramClock();
}

// Every piece of state lives in the record, so its initialisers are the one list of start values.
void ResetGame() {
    game = GameState{};
}

}  // namespace orvelin
