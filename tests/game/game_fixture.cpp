// Fixtures of the game's tests.
#include "game/game_fixture.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/headless.h"
#include "support/library_fixture.h"
#include "user/window.h"

namespace gametest {

// The file is overwritten, so a model left by an earlier test never survives into this one.
void CopyModels() {
    std::filesystem::copy_file(POLVEX_SOURCE_DIR "/orvelin/try.q3d", "try.q3d",
                               std::filesystem::copy_options::overwrite_existing);
}

void GameTest::SetUp() {
    CopyModels();
    // The file is removed up front, so the existence check in TearDown sees only what the test
    // itself wrote.
    std::remove("pvdebug.txt");
    pvtest::ResetLibraryState();
    platform::ResetWindowSystem();
    PlatformSetDisplay(PLATFORM_DISPLAY_PALETTE);
    // Time reads come from this fixture's now, which moves only when Frame() advances it.
    PlatformSetTimeSource(&GameTest::Clock, this);
    orvelin::ResetGame();
    // A hidden window of the game's class, so that the procedure sees its own window.
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = orvelin::MainWndProc;
    windowClass.lpszClassName = "GameTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    orvelin::game.mainWindow = CreateWindowA(
        "GameTest", "GameTest", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, orvelin::kWindowWidth,
        orvelin::kWindowHeight, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(orvelin::game.mainWindow, nullptr);
    ASSERT_EQ(orvelin::SetupScene(), 1);
    // The client size is packed as low and high words. After this message the frame DC must exist.
    Send(WM_SIZE, 0, MAKELPARAM(632, 434));
    ASSERT_NE(orvelin::game.frameDC, nullptr);
    // The streamed text is evaluated only when the assertion fails, which is when at least one box
    // exists.
    ASSERT_TRUE(messages.boxes().empty()) << messages.boxes()[0].text;
}

void GameTest::TearDown() {
    // The capture is cleared first, so only boxes raised while closing fail the check below.
    messages.clear();
    Send(WM_DESTROY);
    EXPECT_TRUE(messages.boxes().empty()) << "closing reported: " << messages.boxes()[0].text;
    EXPECT_FALSE(std::filesystem::exists("pvdebug.txt"));
    PlatformSetTimeSource(nullptr, nullptr);
    platform::ResetWindowSystem();
    pvtest::ResetLibraryState();
}

void GameTest::Frame() {
    // The clock moves on 17 ms before the frame reads it.
    now += 17;
    orvelin::GameFrame(nullptr);
}

void GameTest::Fly(float x, float y, float height) {
    Camera().x = x;
    Camera().y = y;
    Camera().z = height;
    // The ball goes 200 units along steerAngle, x by sine and y by cosine. Angle 0 heads +y, and
    // about 1.5708 heads +x, as the wall tests use.
    Ball().x = x + 200.0f * std::sin(orvelin::game.steerAngle);
    Ball().y = y + 200.0f * std::cos(orvelin::game.steerAngle);
    Ball().z = height;
    // Falling at speed 0: the height stays put in the next frame.
    orvelin::game.bounceCounter = 1;
    orvelin::game.fallSpeed = 0.0f;
    // This is the time the next Frame() will read (now + 17), so that frame sees no elapsed time
    // and timeLeft stays put.
    orvelin::game.lastTimeClock = static_cast<int32_t>(now + 17);
}

int RunProgram(const std::string &script, const std::string &directory, int *frames,
               PlatformTimeSource clock, void *clockContext) {
    CopyModels();
    std::remove("pvdebug.txt");
    pvtest::ResetLibraryState();
    platform::ResetWindowSystem();
    PlatformSetDisplay(PLATFORM_DISPLAY_PALETTE);
    orvelin::ResetGame();
    orvelin::RegisterMenuResource();
    PlatformHeadlessSetFramesDirectory(directory.empty() ? nullptr : directory.c_str());
    // The test fails if the headless backend rejects the script.
    EXPECT_TRUE(PlatformHeadlessSetScript(script.c_str()));
    if (clock != nullptr) PlatformSetTimeSource(clock, clockContext);
    // A static object gives WinMain an instance handle that is unique and not null.
    static char instance;
    const int code = orvelin::WinMain(reinterpret_cast<HINSTANCE>(&instance), nullptr,
                                      const_cast<char *>(""), SW_SHOWNORMAL);
    // The frame count is read before the script is cleared below.
    if (frames != nullptr) *frames = PlatformHeadlessFrameCount();
    // Script and directory are cleared, so a later run or test starts without them.
    PlatformHeadlessSetScript(nullptr);
    PlatformHeadlessSetFramesDirectory(nullptr);
    return code;
}

bool ReadPng(const std::string &path, Picture &picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // With BGRA output on a little-endian machine, each uint32_t reads as 0xAARRGGBB. The mask at
    // the end drops alpha, leaving 0x00RRGGBB.
    image.format = PNG_FORMAT_BGRA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    // A row stride of 0 lets libpng use tightly packed rows of width pixels.
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) return false;
    for (uint32_t &p : picture.pixels) p &= 0x00FFFFFF;
    return true;
}

}  // namespace gametest
