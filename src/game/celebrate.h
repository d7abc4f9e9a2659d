// Celebrating rewards of the game service, one at a time, 3.5 s apart.
#pragma once
#include <cstdint>
#include <string>

#include "play/play.h"

// What the mascot does for one reward (decided before anything is shown).
struct celebration {
  bool hop = false, confetti = false, fireworks = false, sound = false, spin = false;
  int hearts = 0;
  int sparkleMs = 0, happyMs = 0;  // emotion "sparkle", happy eyes
  bool coins = false;              // coins pop with coinN
  int64_t coinN = 0;
  std::string title, line;         // a sign in pet mode, else spoken as title and line
  std::string speech;              // spoken on its own for speechMs
  int speechMs = 0;
  std::string toast;               // an overlay toast in colOk
};
// The celebration of r. For an item: name is its display name, rarity the tier shown.
celebration celebrationOf(const playReward& r, const std::string& name, const std::string& rarity);

// Rewards still waiting go into the configuration (at exit); the next start celebrates them.
void keepQueuedRewards();
void celebrateKeptRewards();
