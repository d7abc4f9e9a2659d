// The ladder the mascot climbs, the freeze of a walk for news, and breaking a walk off.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

struct ladderRecord {
  HWND wnd = nullptr;  // class "OrviskLadder"; 0 until created
  bool up = false;     // the ladder shows (the panel sits right below it)
};
extern ladderRecord ladderWin;

void createLadder();

// Shows the ladder centred on cx from top to bottom (cut at the work area's bottom), right
// under the walker.
void showLadder(int32_t cx, int32_t top, int32_t bottom);
void hideLadder();
// Per frame with the walk's segment i: shows, counts and announces the ladder; true while a
// ladder climb moves.
bool ladderPhase(size_t i, bool moveDone);

// Ends the walk (its callback never runs), window play and a ball in play.
void stopWalkForGrab();
// Forgets a freeze of the walk that ran before (a new walk starts unfrozen).
void endNewsPause();

// The news sign counts as showing (4 s from the cue).
bool importantShowing();
// Per frame, first: true while the walk stands frozen for news or the free pet's speech.
bool importantPause();
