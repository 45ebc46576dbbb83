/*
 * Enters the program through RunTallix, whose result becomes the exit code.
 */
#include <windows.h>

#include "app/Startup_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return RunTallix(instance); }
