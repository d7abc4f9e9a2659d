// The mascot's needs: hunger, energy, fun.
#pragma once
#include <cstdint>

// Decays the needs for the minutes passed (every 10 ticks).
void needsTick();

// The mascot naps.
bool napping();

// Play raises the fun need by n.
void needsFun(int n);

// The mascot turns once (1.2 s).
void startSpin();
// Coins pop over the mascot for a win of n coins.
void coinPop(int64_t n);
