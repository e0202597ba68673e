// Ambrin Tesk: one window with the game's page, served from the program.
#include <windows.h>

#include "windows/start.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return ambrin::windows::start({}); }
