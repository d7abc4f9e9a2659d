#include "game/adventure.h"

std::string adventureKind;
int adventurePhase = 0;

void startAdventure(const std::string&) {}
std::vector<mItem> adventureMenuItems() { return {}; }

void updateAdventure() {}
bool adventureRunning() { return false; }
