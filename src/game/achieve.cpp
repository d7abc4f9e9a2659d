/*
 * Defines an empty achievement table and hooks that do nothing; no id counts as held.
 */
#include "game/achieve.h"

const std::vector<achievement> achievementTable;

bool hasAch(const std::string&, const Config&) { return false; }
void unlockAch(const std::string&) {}
void checkAchievements(const std::vector<Session>&) {}
void onPromptTime() {}
void countDay() {}
