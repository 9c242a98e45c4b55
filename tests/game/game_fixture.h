// Fixtures of the game's tests: the game on a hand-stepped clock, and whole headless runs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvelin/game.h"
#include "platform/control.h"
#include "support/message_capture.h"
#include "support/test_folder.h"

namespace gametest {

// The camera's and the ball's placement records in the game's state.
inline ObjectStruct &Camera() {
    return orvelin::game.objects[orvelin::kCamera];
}
inline ObjectStruct &Ball() {
    return orvelin::game.objects[orvelin::kBall];
}

// Copies the game's model file into the working directory, where the game looks for it.
void CopyModels();

// The game after SetupScene and a first WM_SIZE of 632 x 434 (the client size of the 640 x 480
// window), on the palette display. The clock stands still inside a frame; Frame() moves it on by
// 17 ms first, so the frame limiter returns at once and each flight frame takes 0.017 s.
class GameTest : public ::testing::Test {
protected:
    pvtest::TestFolder folder;  // the game reads try.q3d and writes pvdebug.txt here

    void SetUp() override;
    void TearDown() override;

    void Frame();
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return orvelin::MainWndProc(orvelin::game.mainWindow, message, wParam, lParam);
    }
    // Puts camera and ball in flight at height, the ball 200 ahead in the steering direction.
    void Fly(float x, float y, float height);

    static uint32_t Clock(void *context) { return static_cast<GameTest *>(context)->now; }

    uint32_t now = 0;
    pvtest::MessageCapture messages;
};

// Runs WinMain on the headless backend with script and returns its exit code; the frames it
// saves go to directory, and frames receives the number of frames shown. A clock given here
// replaces the script's virtual one (it should move on as that one does, a step a reading).
int RunProgram(const std::string &script, const std::string &directory = "", int *frames = nullptr,
               PlatformTimeSource clock = nullptr, void *clockContext = nullptr);

// A PNG written by the headless backend, as 0x00RRGGBB pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
bool ReadPng(const std::string &path, Picture &picture);

}  // namespace gametest
