// The recycle-bin gag.
#pragma once
#include <windows.h>

#include <string>

// "inside" while the mascot sits in the Recycle Bin, "" otherwise.
extern std::string binGagPhase;

// Per frame: the recycle-bin gag. Whether it runs or its paper ball still shows.
void updateBinGag();
bool binGagActive();
// The bin lid on the mascot's head for a while after the gag.
void drawBinHat(HDC dc, POINT body, int px);
