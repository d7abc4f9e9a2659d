// Mouse mode, click-through and the z-order upkeep of the program's windows.
#pragma once
#include <cstdint>

struct painter;

extern bool mouseMode;
extern bool shieldUp;
extern int64_t raiseUntilTick;  // the tick up to which our windows are raised every tick

void raiseOurWindows();
void applyClickThrough();
// The mouse-mode card at y; returns its height.
int renderMouseCard(const painter& p, int lm, int y, int w);
