// Orvelin's constants, its one record of mutable state, and the entry points that share it.
#pragma once

#include <cstdint>

#include "orvelin/resource.h"
#include "polvex/polvex.h"

namespace orvelin {

// ---- Program and window ----

constexpr const char *kAppName = "Orvelin ver0.10";  // window class name, caption, box caption
constexpr const char *kMenuName = "MAINMENU";        // the menu resource of the window class
constexpr UINT kExitCommand = IDM_EXIT;              // File → Exit
constexpr int32_t kWindowWidth = 640;                // outer size of the window, pixels
constexpr int32_t kWindowHeight = 480;

// ---- Scene ----

constexpr int kModelCount = 2;  // models read from the data file: ball and stage
// Records Polvex draws after the camera: the ball, the stage and ten left empty.
constexpr int32_t kSceneObjects = 12;
// Indices into GameState::objects; the camera is always entry 0 of a Polvex array.
constexpr int kCamera = 0, kBall = 1, kStage = 2;

// ---- Rules ----

// The ball flies, and the countdown runs, only while -kBand < height < kBand; on the edge or
// beyond it is parked until Space.
constexpr float kBand = 300.0f;
// Frames per bounce cycle: the normal rhythm climbs slowly out of the band; Up (short cycles)
// climbs faster, Down (long cycles, longer falls) sinks.
constexpr float kNormalBounceFrames = 20.0f;
constexpr float kShortBounceFrames = kNormalBounceFrames / 2;
constexpr float kLongBounceFrames = kNormalBounceFrames * 2;
constexpr double kGameLength = 40.0;  // seconds of flight in one game
// Each frame's step is divided by these; smaller divisors towards the end speed the ball up.
constexpr double kOpeningDivisor = 12.0;  // while more than 20 s are left
constexpr double kMiddleDivisor = 10.0;   // while more than 10 s are left
constexpr double kClosingDivisor = 8.0;   // to the end

// ---- Rendering modes ----

// The click cycles through wireframe, solid and halftone (0 up to kCycledModes - 1). Gouraud
// shading has a label too, but the game never selects it.
constexpr int32_t kCycledModes = PV_MODE_HALFTONE + 1;
constexpr int32_t kLabelledModes = PV_MODE_GOURAUD + 1;

// ---- State ----

// Everything the game changes while it runs, with its value at program start. The window
// procedure and the frame share it, so it is one global instance; tests drive the same functions.
struct GameState {
    // Program and window
    HINSTANCE appInstance = nullptr;            // as given to WinMain
    int32_t appActive = 1;                      // non-zero while the program is the active app
    HWND mainWindow = nullptr;                  // the game's window, hidden until the scene is set
    HDC frameDC = nullptr;                      // memory DC returned by the last ResizePolvex
    int32_t screenWidth = 0, screenHeight = 0;  // client area and frame buffer, pixels

    // Input
    int32_t viewMode = PV_MODE_HALFTONE;       // rendering mode shown; the click cycles it
    float steerAngle = 0.0f;                   // heading, radians from +y towards +x
    float bounceFrames = kNormalBounceFrames;  // frames per bounce cycle, set by Up and Down
    int32_t restartRequest = 0;                // 1 from Space while parked to the next frame

    // Scene
    ObjectData models[kModelCount] = {};           // ball, stage
    ObjectStruct objects[1 + kSceneObjects] = {};  // camera, then the records Polvex draws

    // Play
    double timeLeft = kGameLength;   // seconds of flight left in this game
    int32_t score = 0;               // frames flown, less the wall penalties
    int32_t bounceCounter = 0;       // frames into the bounce cycle; 0 rises
    float fallSpeed = 0.0f;          // world units a frame, growing while falling
    double accel = kOpeningDivisor;  // speed divisor of the latest frame that chose one

    // Clocks and the status line
    int32_t lastFrameClock = 0;  // program clock when the last wait ended, ms
    int32_t lastTimeClock = 0;   // program clock of the last countdown, ms
    uint32_t lastFpsTick = 0;    // tick count where the rate window began, ms
    int32_t fpsFrames = 0;       // frames shown in the open rate window
    int32_t fps = 0;             // frames a second over the last closed window
    char buf[256] = {};          // the status line of the latest frame
};

extern GameState game;

// ---- Game (game.cpp) ----

// Opens the library, loads both models and places camera, ball and stage; 1 when ready.
int32_t SetupScene();
// One frame: moves the game on, renders, draws the status line and shows it in paintDC.
void GameFrame(HDC paintDC);
// Spins on the program clock until 1 / rate seconds have passed since since.
void WaitFrame(double rate, int32_t since);
// Puts every game and program variable back to its value at program start.
void ResetGame();

// ---- Window (window_proc.cpp, win_main.cpp, menu_resource.cpp) ----

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the kMenuName resource with the platform (on Windows it is in the program file).
void RegisterMenuResource();
int WinMain(HINSTANCE instance, HINSTANCE previous, char *commandLine, int showCommand);

// ---- What the system provides differently on Windows (system.cpp) ----

// A modal message box of UTF-8 text and caption; the box's result.
int ShowMessage(HWND owner, const char *text, const char *caption, UINT type);
// The processor clock of the original program: milliseconds since the program started.
int32_t ProgramClock();

}  // namespace orvelin
