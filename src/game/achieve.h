// Achievements.
#pragma once
#include <string>
#include <vector>

#include "bridge/state.h"

struct Config;

struct achievement {
  std::string id, title, desc, condition;
};
extern const std::vector<achievement> achievementTable;

// The id is among the comma-separated ids of `achievements`.
bool hasAch(const std::string& id, const Config& c);
// Unlocks once (saved, logged, shared, announced).
void unlockAch(const std::string& id);
// Unlocks what now holds (every 8 ticks).
void checkAchievements(const std::vector<Session>& sessions);
// "owl", "early", "weekend" by the local time of a prompt.
void onPromptTime();
// Counts a new local day in daysUsed (every 8 ticks).
void countDay();
