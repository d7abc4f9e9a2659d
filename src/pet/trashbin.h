// The recycle-bin gag: a mascot thrown onto the desktop's Recycle Bin icon vanishes into it and
// jumps out again with a paper ball on its head.
#pragma once
#include <windows.h>

#include <string>

#include "mascot/state.h"

// "inside" while the mascot sits in the Recycle Bin, "" otherwise (kept in the mascot's record).
inline std::string& binGagPhase = mascot.binGag;
// The bin icon's rectangle (screen px) grown by 10 px on every side; empty while unknown.
extern RECT binRect;

// Refreshes binRect from the desktop's icon list (at most every 20 s); whether the bin is known.
bool locateRecycleBin();
// The thrown or dropped mascot reached the bin: it vanishes into it.
void startBinGag();
// Per frame: the recycle-bin gag. Whether it runs or its paper ball still shows.
void updateBinGag();
bool binGagActive();
// The paper ball on the mascot's head for a while after the gag.
void drawBinHat(HDC dc, POINT body, int px);
