// The mascot's needs: hunger, energy, fun.
#pragma once
#include <vector>

#include "overlay/menu.h"

// Decays the needs for the minutes passed (every 10 ticks).
void needsTick();

// The mascot naps.
bool napping();

// Play raises the fun need by n.
void needsFun(int n);

// Feeding raises hunger by n.
void needsFeed(int n);
// The mascot spins once (a streak of strokes, an idle turn).
void startSpin();
// An idle remark about the mascot's needs or its world.
void worldIdleSay();
// The needs rows of the pet's menu.
std::vector<mItem> needsMenuItems();
