// Tests of the window procedure: mouse, keys, resizing and the palette messages.
#include "game/game_fixture.h"

namespace gametest {
namespace {

using orvelin::kBand;

TEST_F(GameTest, ThreeClicksCycleTheModelModeFromHalftone) {
    EXPECT_EQ(GetModelMode(), PV_MODE_HALFTONE);
    for (int32_t expected : {PV_MODE_WIREFRAME, PV_MODE_SOLID, PV_MODE_HALFTONE}) {
        Send(WM_LBUTTONDOWN, 1, MAKELPARAM(10, 10));
        EXPECT_EQ(GetModelMode(), expected);
        EXPECT_EQ(orvelin::game.viewMode, expected);
        Frame();
        EXPECT_TRUE(messages.boxes().empty()) << messages.boxes()[0].text;
    }
}

// An odd width shows that the distance keeps only the whole part of half the width: 801 gives 400,
// not 400.5. The resize also builds a frame buffer, and the next frame must paint without a
// library message.
TEST_F(GameTest, ClientWidth801GivesScreenDistance400) {
    Send(WM_SIZE, 0, MAKELPARAM(801, 300));
    EXPECT_EQ(GetScreenDistance(), 400.0f);
    EXPECT_EQ(orvelin::game.screenWidth, 801);
    EXPECT_EQ(orvelin::game.screenHeight, 300);
    EXPECT_NE(orvelin::game.frameDC, nullptr);
    Frame();
    EXPECT_TRUE(messages.boxes().empty());
}

// The band's edges count as outside: a height of exactly kBand or -kBand sets a request. Heights
// strictly inside do not, even 0.1 short of either edge. Both the key and the character form of
// Space are checked.
TEST_F(GameTest, SpaceSetsARequestOnlyOutsideTheBand) {
    struct Case {
        float height;
        int request;
    };
    for (UINT message : {WM_KEYDOWN, WM_CHAR}) {
        for (const Case c : {Case{0.0f, 0}, Case{kBand - 0.1f, 0}, Case{-kBand + 0.1f, 0},
                             Case{kBand, 1}, Case{-kBand, 1}, Case{1000.0f, 1}}) {
            // Cleared for each case so that a request left by the previous case cannot make this
            // one pass.
            orvelin::game.restartRequest = 0;
            Camera().z = c.height;
            Send(message, VK_SPACE);
            EXPECT_EQ(orvelin::game.restartRequest, c.request)
                << "height " << c.height << " message " << message;
        }
    }
}

// Each tap moves the angle by 0.05. Right twice gives 0.10, then Left and two '%' (Left's code as
// a character) give 0.05, 0.0 and -0.05.
TEST_F(GameTest, ArrowKeysAndTheirCharactersSteerAndSetTheBounce) {
    Send(WM_KEYDOWN, VK_RIGHT);
    EXPECT_FLOAT_EQ(orvelin::game.steerAngle, 0.05f);
    Send(WM_CHAR, '\'');  // the character with the Right arrow's code
    EXPECT_FLOAT_EQ(orvelin::game.steerAngle, 0.10f);
    Send(WM_KEYDOWN, VK_LEFT);
    Send(WM_CHAR, '%');
    Send(WM_CHAR, '%');
    EXPECT_FLOAT_EQ(orvelin::game.steerAngle, -0.05f);
    // Holding Up gives the short bounce, releasing it restores the normal one, and '(' (Down's
    // code as a character) gives the long one.
    Send(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(orvelin::game.bounceFrames, orvelin::kShortBounceFrames);
    Send(WM_KEYUP, VK_LEFT);
    EXPECT_EQ(orvelin::game.bounceFrames, orvelin::kShortBounceFrames)
        << "only Up and Down reset the bounce";
    Send(WM_KEYUP, VK_UP);
    EXPECT_EQ(orvelin::game.bounceFrames, orvelin::kNormalBounceFrames);
    Send(WM_CHAR, '(');
    EXPECT_EQ(orvelin::game.bounceFrames, orvelin::kLongBounceFrames);
}

// The wParam of WM_PALETTECHANGED names the window that changed the palette, so `other` stands for
// any window that is not the game's.
TEST_F(GameTest, PaletteChangedByTheWindowItselfDoesNotRealiseAgain) {
    HWND other = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    // Choosing the display again restarts the system palette, so a realisation changes it.
    PlatformSetDisplay(PLATFORM_DISPLAY_PALETTE);
    // When the changer is the game's own window, the procedure returns 0 and realises nothing.
    EXPECT_EQ(Send(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(orvelin::game.mainWindow)), 0);
    const LRESULT realised = Send(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(other));
    EXPECT_GT(realised, 0) << "the system palette was still to be realised";
    EXPECT_EQ(Send(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(other)), 0)
        << "a second realisation changes nothing";
    // Restarting the system palette again makes WM_QUERYNEWPALETTE realise the same entries as the
    // first foreign change did, so it must report the same count.
    PlatformSetDisplay(PLATFORM_DISPLAY_PALETTE);
    EXPECT_EQ(Send(WM_QUERYNEWPALETTE), realised);
}

// With no system palette to realise, the query returns 0. The palette display is chosen again
// afterwards so that later tests start from it.
TEST_F(GameTest, PaletteMessagesRealiseNothingOnTrueColour) {
    PlatformSetDisplay(PLATFORM_DISPLAY_TRUECOLOR);
    EXPECT_EQ(Send(WM_QUERYNEWPALETTE), 0);
    PlatformSetDisplay(PLATFORM_DISPLAY_PALETTE);
}

}  // namespace
}  // namespace gametest
