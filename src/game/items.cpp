#include "game/items.h"

std::map<std::string, wItem> worldItems;

std::string wornIn(const std::string&, const Config&) { return ""; }
std::string furName(const std::string&) { return "Orange"; }
std::pair<unsigned long, bool> worldPattern(int, int, unsigned long base) { return {base, false}; }
void applyFur(const Config&) {}

std::vector<std::string> lockRuleIDs() { return {}; }
bool lookLockedLegacy(const std::string&, const std::string&, const Config&) { return true; }
