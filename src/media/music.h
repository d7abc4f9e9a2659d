// What Windows plays, and the mascot's dance to it. Not built: nothing plays as far as the program
// knows, so the mascot never dances to it.
#pragma once
#include <windows.h>

#include <mutex>
#include <string>

#include "mascot/mascot.h"

extern std::mutex musicMu;
extern std::string musicTitle;  // under musicMu; "" when nothing plays
extern bool musicDancing;

// The watch on what Windows plays. Not built: returns at once.
void musicLoop();
// While the mascot dances: mood 3, bounce and pose.
void danceFx(petFX& fx, int& mood, int tick);
// Music notes right of the mascot while it dances.
void drawNotes(HDC dc, int x, int y, int unit);
