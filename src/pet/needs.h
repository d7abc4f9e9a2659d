// The mascot's needs: hunger, energy, fun.
#pragma once

// Decays the needs for the minutes passed (every 10 ticks).
void needsTick();

// The mascot naps.
bool napping();

// Play raises the fun need by n.
void needsFun(int n);
