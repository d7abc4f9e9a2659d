// Adventures of the mascot (the UFO trip).
#pragma once
#include <string>
#include <vector>

#include "overlay/menu.h"

extern std::string adventureKind;  // "ufo" or ""
extern int adventurePhase;         // 1..5 while the mascot is away in the UFO

// Starts that adventure at once ("ufo" from the menu).
void startAdventure(const std::string& kind);

// The UFO adventure's rows while it runs; otherwise none.
std::vector<mItem> adventureMenuItems();

// Per frame: the running adventure. Whether one runs.
void updateAdventure();
bool adventureRunning();
