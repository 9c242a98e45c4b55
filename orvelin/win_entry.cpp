// Orvelin's entry point on Windows: the system's WinMain hands over to the game's. The menu
// resource is in the program file (orvelin.rc).
#include "orvelin/game.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    return orvelin::WinMain(instance, previous, commandLine, showCommand);
}
