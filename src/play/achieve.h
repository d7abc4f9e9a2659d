// Achievements: the table, unlocking, the periodic check and the days of use.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "bridge/state.h"

struct Config;

struct achievement {
  std::string id, title, desc;  // German texts
  // Unlocked when this holds for the configuration; null for the rows that other code unlocks.
  bool (*holds)(const Config&) = nullptr;
};
// The 23 rows in their fixed order. "dancer" stands on two rows: one unlock marks both.
extern const std::vector<achievement> achTable;

// The id is among the comma-separated ids of `achievements`.
bool hasAch(const std::string& id, const Config& c);
// Rows of the table whose id is unlocked ("dancer" counts twice).
int achCount(const Config& c);
// Title of the last row with that id; the id itself when no row has it.
std::string achTitle(const std::string& id);
// What an unlock asks of the floors above: sharing the title with the team and the toast (on the
// GUI thread).
// wirePlayHooks (app/playwire.h) fills them at start-up; until then an unlock is saved and logged.
struct achHooks {
  std::function<void(const std::string& title)> share = [](const std::string&) {};
  std::function<void(const std::string& text)> toast = [](const std::string&) {};
};
achHooks& achCalls();

// Unlocks once: saved, logged, shared with the team, toasted and celebrated. Any thread; racing
// calls for one id unlock it once.
void unlockAch(const std::string& id);
// Unlocks what now holds (every 8 ticks). GUI thread.
void checkAchievements(const std::vector<Session>& sessions);
// "owl", "early", "weekend" by the local time of a prompt.
void onPromptTime();
// Counts a new local day in daysUsed (every 8 ticks). GUI thread.
void countDay();
