#include "game/adventure.h"

void startAdventure(const std::string&) {}
std::vector<mItem> adventureMenuItems() { return {}; }

void updateAdventure() {}
bool adventureRunning() { return false; }
void drawAdventure(HDC, steadyTime) {}
