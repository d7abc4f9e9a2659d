// The mascot's needs (hunger, energy, fun), the nap, the spin, the coin pops and the level
// lines. GUI thread, except the nap's delayed energy bonus.
#pragma once
#include <string>
#include <vector>

#include "kit/panel.h"

struct Config;

// Sets the needs up on c when they are not yet (all 85, accounted from now).
void needsInit(Config& c);
// Decays the needs for the minutes passed (every tenth tick) and speaks about a low one.
void needsTick();
// Speaks about the first low need, at most every 12 minutes.
void needsSignal(const Config& c);
// Feeding: hunger + n (a cookie gives 30). Play: fun + n.
void needsFeed(int n);
void needsFun(int n);

// A one-minute nap: +40 energy after 61 s, and 10 per minute accounted while it lasts.
void startNap();
bool napping();

// The needs' rows of the pet menu: a dots line, the feed row and the nap row (none when no
// need is low or the needs are off).
std::vector<mItem> needsMenuItems();

// One of the lines open at the play level; "" below level 2.
std::string levelLine();
// Idle chatter: sometimes says a level line; true when it did.
bool worldIdleSay();

// The mascot turns once on the spot (1.2 s) with a sparkle.
void startSpin();
// Coins rise over the mascot for a win of n coins.
void coinPop(int n);
