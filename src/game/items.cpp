#include "game/items.h"

std::map<std::string, wItem> worldItems;

std::string wornIn(const std::string&, const Config&) { return ""; }
std::string furName(const std::string&) { return "Orange"; }
void applyFur(const Config&) {}

std::vector<std::string> lockRuleIDs() { return {}; }
bool lookLockedLegacy(const std::string&, const std::string&, const Config&) { return true; }
