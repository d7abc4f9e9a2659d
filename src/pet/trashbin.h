// The recycle-bin gag: a mascot thrown onto the desktop's Recycle Bin icon vanishes into it and
// jumps out again with a paper ball on its head. GUI thread only.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "mascot/state.h"

// The bin icon's rectangle (screen px) grown by 10 px on every side; empty while unknown.
extern RECT binRect;

// The bin's display name, asked of the shell once ("Papierkorb" when it names none).
std::string recycleBinName();
// The desktop's icon list view, or 0.
HWND desktopListView();
// The icon rectangle (screen px) of the item labelled `name`, "Papierkorb" or "Recycle Bin" (any
// letter case) among the first 500 items of list view lv, which may belong to another process;
// none when it is not there or its rectangle cannot be read.
std::optional<RECT> binIconIn(HWND lv, const std::string& name);
// Refreshes binRect from the desktop's icon list (at most every 20 s); whether the bin is known.
bool locateRecycleBin();
// The thrown or dropped mascot reached the bin: it vanishes into it.
void startBinGag();
// Per frame: the recycle-bin gag. Whether it runs or its paper ball still shows.
void updateBinGag();
bool binGagActive();
// The paper ball on the mascot's head for a while after the gag.
void drawBinHat(HDC dc, POINT body, int px);
