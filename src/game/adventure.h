// Adventures of the mascot (the UFO trip).
#pragma once
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "mascot/state.h"
#include "overlay/menu.h"

// The running adventure, kept in the mascot's record.
inline std::string& adventureKind = mascot.adventureKind;  // "ufo" or ""
inline int& adventurePhase = mascot.adventurePhase;         // 1..5 while the mascot is away in the UFO

// Time since the user's last keyboard or mouse input anywhere in the session; 0 when unknown.
std::chrono::milliseconds idleFor();

// Starts that adventure at once ("ufo" from the menu).
void startAdventure(const std::string& kind);

// The UFO adventure's rows while it runs; otherwise none.
std::vector<mItem> adventureMenuItems();

// Per frame: the running adventure. Whether one runs.
void updateAdventure();
bool adventureRunning();
// Paints the running adventure into the effects window's frame; nothing while none runs.
void drawAdventure(HDC dc, steadyTime now);
