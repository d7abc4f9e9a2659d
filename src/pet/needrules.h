// The rules of the mascot's needs (hunger, energy, fun) without a window: how they fall with the
// clock's minutes, when they are spoken about, the menu's dots, the coin pops and level lines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int64_t needMin = 20, needMax = 100;
inline int64_t needClamp(int64_t v) { return v < needMin ? needMin : (v > needMax ? needMax : v); }

struct needsState {
  int64_t hunger = 0, energy = 0, fun = 0;
  int64_t needsAt = 0;  // Unix seconds up to which the needs are accounted; 0 = not yet
};

// First use: all three at 85 when any is unset, and the accounting starts now. True when it
// changed anything.
bool needsInitAt(needsState& s, int64_t nowUnix);

enum class needsAct {
  none,   // less than a minute since needsAt
  init,   // the needs were not set up yet: initialised
  skip,   // a gap (computer off, night, user away): needsAt moves to now, nothing falls
  decay   // whole minutes accounted, the rest carried over
};
// One look at the needs: nowUnix the wall clock, localHour 0..23, idleSec the user's idle time.
// Hunger falls on every Unix minute divisible by 6, fun by 4, energy by 8; napping adds 10
// energy per minute instead.
needsAct needsDecay(needsState& s, int64_t nowUnix, int localHour, double idleSec, bool napping);

enum class needKind { none, hunger, energy, fun };
// The first need below 35 in the order hunger, energy, fun.
needKind lowNeed(const needsState& s);
// "○○○" below 35, "●○○" to 49, "●●○" to 74, "●●●" from 75.
std::string needDots(int64_t v);

// Coins that rise for a win of n coins: 2 for none, 3 below 40, 5 below 100, else 6.
int coinPopCount(int64_t n);

// The level lines open at the given play level (empty below 2).
std::vector<std::string> levelLinesFor(int64_t level);
