/*
 * Windows entry point: runs orviskMain on commandArgs() and returns its result.
 */
#include <windows.h>

#include "app/main.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return orviskMain(commandArgs()); }
