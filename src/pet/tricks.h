// Tricks the mascot performs.
#pragma once
#include <windows.h>

bool trickActive();
// The running trick's frame in place of the mascot.
void drawTrickFrame(HDC dc, int x, int y, int px);
