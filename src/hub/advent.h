// The advent calendar of December 2026: the date rule, the 24 doors in their fixed order, the
// opening scene and the claim of a door. The today page shows its card; the frame badges and
// repaints by it. GUI thread only.
#pragma once
#include <array>
#include <map>
#include <string>

#include "base/clock.h"
#include "kit/widgets.h"

struct Config;
struct playOutcome;

inline constexpr std::array<int, 24> adventDoorOrder = {7,  15, 1,  22, 10, 18, 3,  24, 12, 5,  20, 9,
                                                        14, 2,  17, 11, 23, 6,  19, 4,  13, 21, 8,  16};

// Today's door: the service's "today" when sent, else the day of December 2026 (at most 24), else 0.
int adventToday();
bool adventVisible();
bool adventOpened(int door);
// When the door opened last started to open; none before any.
steadyStamp adventAnimAt();
int adventAnimDoor();
// The today page shows every door.
bool showAllDoors();
extern bool adventAllDoors;

// The reward of every door: the catalogue's days, then the built-in advent items.
struct adventReward {
  int64_t coins = 0;
  std::string item;
};
std::map<int, adventReward> adventRewards();

void worldAdvent(pagePainter& p, const Config& c);
void hubAdventBanner(pagePainter& p, const Config& c);
// Plays the opening scene and claims the door, unless its claim is still under way.
void openAdventDoor(int door, const std::string& reward);
// The end of a claim: a failed door closes again; others are no longer under way.
void adventClaimDone(const playOutcome& o);
// Forgets the animation and the claims under way (tests).
void resetAdvent();
