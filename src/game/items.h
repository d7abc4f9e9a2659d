// Code-drawn world items and lookups of what the mascot wears.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

struct Config;

struct wItem {
  std::string id, slot, key, name, rarity, earn;
  int tier = 0;
  std::string ref;
};
// Item id ("head:tophat") to its row of the built-in table.
extern std::map<std::string, wItem> worldItems;

// Key of the item worn in that slot, "" when none (or locked).
std::string wornIn(const std::string& slot, const Config& c);
// Display name of a fur key ("Orange" for an unknown key).
std::string furName(const std::string& key);
// Colour of body cell (col, row) under a code-drawn world pattern of the current fur, and true;
// base and false when the pattern is none of them.
std::pair<unsigned long, bool> worldPattern(int col, int row, unsigned long base);
// Applies fur, species and pixel body of the configuration to the mascot (the default fur and
// species where the configured one is locked) and drops a team mate's hat. GUI thread.
void applyFur(const Config& c);
// Applies the fur of that key alone (the first built-in fur for an unknown key) and turns the
// pixel body off. GUI thread.
void applyFurKey(const std::string& key);
// Whether the look item slot:key is locked for this configuration.
bool lookLocked(const std::string& slot, const std::string& key, const Config& c);

#include "game/shopsign.h"
// Item ids of the lock-rule table, in table order.
std::vector<std::string> lockRuleIDs();
// Whether the older local unlock rules keep that item locked for this configuration.
bool lookLockedLegacy(const std::string& slot, const std::string& key, const Config& c);
