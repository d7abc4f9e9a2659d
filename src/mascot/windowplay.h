// The free pet playing on other windows: climb a big window's side, perch on its top edge, hang
// from its corner and fall back to the floor. GUI thread.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "mascot/mascot.h"
#include "mascot/winplayrules.h"

// The rest of the play: the window, its last rectangle, the side, the times and the fall speed.
extern winPlayState winPlay;
// The climbable windows of the last attempt, topmost first (at most eight).
extern std::vector<const void*> climbCandidates;

// The window's frame rectangle and whether the pet may climb it (visible, not minimised, with a
// caption, not cloaked, at least sc(300) × sc(200)); all zero when it may not.
std::pair<RECT, bool> climbableRect(HWND w);
// EnumWindows callback: collects climbable windows other than the program's own mascot
// windows into climbCandidates; stops at the eighth.
BOOL CALLBACK winEnum(HWND w, LPARAM);
// Whether no window above climbCandidates[i] covers r extended upward by the walker's height
// (refreshes the window lists).
bool windowInFront(int i, const RECT& r);
// Picks one of the eight topmost climbable windows in front and walks to its side.
bool tryWindowClimb();
// Per frame: the window play.
void updateWindowPlay();
// The pet lets go and falls to the floor, saying text.
void startWinFall(const std::string& text);
// The figure's pose for the current mode.
void winPlayPose(petFX& fx, int& pose);
