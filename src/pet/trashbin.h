// The recycle-bin gag.
#pragma once
#include <windows.h>

#include <string>

#include "mascot/state.h"

// "inside" while the mascot sits in the Recycle Bin, "" otherwise (kept in the mascot's record).
inline std::string& binGagPhase = mascot.binGag;

// Per frame: the recycle-bin gag. Whether it runs or its paper ball still shows.
void updateBinGag();
bool binGagActive();
// The bin lid on the mascot's head for a while after the gag.
void drawBinHat(HDC dc, POINT body, int px);
