#include "game/items.h"

std::map<std::string, wItem> worldItems;

std::string wornIn(const std::string&, const Config&) { return ""; }
std::string furName(const std::string&) { return "Orange"; }
void applyFur(const Config&) {}

